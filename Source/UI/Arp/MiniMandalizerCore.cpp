/*
 * Animates a small ornament whose picture depends only on the bounds, the palette and one growing
 * phase. The timer hands the current time to tick, which turns the elapsed milliseconds into phase
 * and asks for a repaint; paint then draws that phase and keeps no state. While the component is
 * hidden or ornaments must rest, the phase stands still, so the motion resumes where it stopped.
 */
#include "MiniMandalizerCore.h"

#include <cmath>
#include "UI/Foundation/EditorActivity.h"
#include "UI/Foundation/ScreenVisibility.h"

namespace OrvaneUI::ArpCore
{
namespace
{
constexpr int tickIntervalMs = 41;
// Caps the step after a long pause: 250 ms adds at most 0.1375 to the phase, so the ornament does
// not leap when ticks resume. An ordinary 41 ms tick, about 24 a second, adds 0.0226.
constexpr double longestTickMs = 250.0;
constexpr double phasePerMs = 0.00055;

juce::PathStrokeType soft (float thickness)
{
    return { thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded };
}

juce::Colour withByte (juce::Colour c, int alpha) { return c.withAlpha ((juce::uint8) alpha); }
} // namespace

juce::Path makeMandalaRing (juce::Point<float> centre, float baseRadius, float scale, float rotation, float wobblePhase)
{
    juce::Path ring;

    for (int i = 0; i <= 72; ++i)
    {
        const auto d = (float) i / 72.0f * juce::MathConstants<float>::twoPi;
        // The radius stays between 0.535 and 0.945 of scale * baseRadius, so the ring never leaves
        // that circle. The wobble phase bends the six lobes, while rotation enters only where the
        // point is placed and turns the finished shape.
        const auto r = (0.74f + 0.16f * std::sin (6.0f * d + wobblePhase) + 0.045f * std::sin (12.0f * d - 0.55f * wobblePhase)) * scale
                       * baseRadius;
        const juce::Point<float> point { centre.x + std::cos (d + rotation) * r, centre.y + std::sin (d + rotation) * r };

        if (i == 0)
            ring.startNewSubPath (point);
        else
            ring.lineTo (point);
    }

    ring.closeSubPath();
    return ring;
}

void drawMiniMandala (juce::Graphics& g, juce::Rectangle<float> bounds, const ArpCorePalette& p, float t)
{
    const auto cut = 0.2f * bounds.getWidth();
    const auto tile = makeChamferedRect (bounds, cut);
    g.setGradientFill ({ p.wellBottom, bounds.getCentreX(), bounds.getY(), p.wellTop, bounds.getCentreX(), bounds.getBottom(), false });
    g.fillPath (tile);
    g.setColour (p.mutedLine);
    g.strokePath (tile, { 0.65f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt });
    drawChamferBevel (g, bounds, cut, p.highlight.withMultipliedAlpha (0.72f), p.innerShadow.withMultipliedAlpha (0.65f), 0.8f);

    const auto centre = bounds.getCentre();
    // In a 30 px tile the radius is 9 px, so the outer ring reaches 8.5 px at most.
    const auto radius = 0.3f * juce::jmin (bounds.getWidth(), bounds.getHeight());

    const auto outer = makeMandalaRing (centre, radius, 1.0f, 0.58f * t, 1.1f * t);
    g.setColour (withByte (p.coolAccentBright, 36));
    // A wide faint stroke under a thin bright one on the same path makes the line glow. The inner
    // ring does likewise and turns the other way.
    g.strokePath (outer, soft (2.35f));
    g.setColour (withByte (p.coolAccentBright, 240));
    g.strokePath (outer, soft (0.82f));

    const auto inner = makeMandalaRing (centre, radius, 0.62f, -0.34f * t, 0.9f - 0.76f * t);
    g.setColour (withByte (p.coolAccent, 33));
    g.strokePath (inner, soft (1.65f));
    g.setColour (withByte (p.coolAccent, 184));
    g.strokePath (inner, soft (0.68f));

    g.setColour (withByte (p.coolAccentBright, 87));

    for (int k = 0; k < 6; ++k)
    {
        const auto angle = juce::degreesToRadians (60.0f * (float) k) + 0.22f * t;
        const auto dx = std::cos (angle) * radius, dy = std::sin (angle) * radius;
        g.drawLine (centre.x + 0.22f * dx, centre.y + 0.22f * dy, centre.x + 0.72f * dx, centre.y + 0.72f * dy, 0.55f);
    }

    juce::Path hub;

    for (int j = 0; j < 6; ++j)
    {
        const auto angle = juce::degreesToRadians (60.0f * (float) j + 30.0f) - 0.28f * t;
        // The hub's 3.1 px radius is fixed, as is the dot's size, so neither grows with the tile
        // as the rings and spokes do.
        const juce::Point<float> vertex { centre.x + std::sin (angle) * 3.1f, centre.y - std::cos (angle) * 3.1f };

        if (j == 0)
            hub.startNewSubPath (vertex);
        else
            hub.lineTo (vertex);
    }

    hub.closeSubPath();
    g.setColour (withByte (p.coolAccentBright, 43));
    g.fillPath (hub);
    g.setColour (withByte (p.coolAccentBright, 199));
    g.strokePath (hub, { 0.55f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt });

    // The dot's alpha swings between 0.52 and 0.92, one breath in about six seconds at the normal
    // phase speed.
    g.setColour (p.warmAccent.withAlpha (juce::jlimit (0.0f, 1.0f, 0.72f + 0.2f * std::sin (1.9f * t))));
    g.fillEllipse (centre.x - 1.15f, centre.y - 1.15f, 2.3f, 2.3f);
}

//==============================================================================
MiniMandalizerCore::MiniMandalizerCore() : lastTickMs (juce::Time::getMillisecondCounterHiRes())
{
    setInterceptsMouseClicks (false, false);
    setOpaque (false);
    startTimer (tickIntervalMs);
}

MiniMandalizerCore::~MiniMandalizerCore()
{
    stopTimer();
}

void MiniMandalizerCore::tick (double nowMs)
{
    const auto elapsed = juce::jlimit (0.0, longestTickMs, nowMs - lastTickMs);
    // Stored before the early returns, so time spent resting is not added to the phase later. A
    // clock that steps back counts as 0 elapsed.
    lastTickMs = nowMs;

    if (! (showingTest ? showingTest() : isShownOnScreen (*this)))
    {
        EditorActivity::rest (*this, *this, EditorActivity::Rest::hidden);
        return;
    }

    if (! EditorActivity::ornamentsMayMove (*this))
    {
        EditorActivity::rest (*this, *this, EditorActivity::Rest::ornaments);
        return;
    }

    // The phase is not wrapped: the parts multiply it by different factors, so setting it back
    // would make them jump.
    phase += elapsed * phasePerMs;
    repaint();
}

void MiniMandalizerCore::timerCallback()
{
    tick (juce::Time::getMillisecondCounterHiRes());
}

void MiniMandalizerCore::paint (juce::Graphics& g)
{
    drawMiniMandala (g, { 0.5f, 0.5f, juce::jmax ((float) getWidth() - 1.0f, 0.0f), juce::jmax ((float) getHeight() - 1.0f, 0.0f) },
                     palette, (float) phase);
}
} // namespace OrvaneUI::ArpCore
