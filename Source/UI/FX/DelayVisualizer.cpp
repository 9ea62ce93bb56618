/*
 * Draws the taps of a delay over a scrolling time grid and animates the picture from a timer. The
 * owner writes the settings straight into the public members. Each tick moves the grid, fades the
 * pulse and asks for a repaint only when one is pending or the pulse was lit. Painting takes the
 * frame from a cached picture and then draws the trace, the grid, the taps and the input edge over
 * it. Grid and taps share the plot rectangle and the window length, so both use the same scale of
 * pixels per second.
 */
#include "DelayVisualizer.h"

#include "FxVisualizerRoles.h"
#include "RorizorozFXModuleBase.h"

#include <cmath>

namespace Rorizoroz
{
namespace
{
constexpr int timerIntervalMs = 16;
constexpr float scrollPerTick = 0.5f;
constexpr float pulseDecayPerTick = 0.04f;
constexpr double minimumWindowSeconds = 0.01;

// The window is a divisor for both grid and taps. A non-finite value becomes 0.01 s, and so does
// anything smaller, zero and negative values included.
double usableWindow (double seconds) noexcept
{
    return std::isfinite (seconds) ? juce::jmax (seconds, minimumWindowSeconds) : minimumWindowSeconds;
}

// Without a finite tempo above zero the grid falls back to its unsynced step, so 60 / bpm never
// divides by zero.
bool hasTempo (bool synced, double bpm) noexcept
{
    return synced && std::isfinite (bpm) && bpm > 0.0;
}
} // namespace

DelayVisualizer::DelayVisualizer()
{
    setOpaque (false);
    setInterceptsMouseClicks (false, false);
    startTimer (timerIntervalMs);
}

DelayVisualizer::~DelayVisualizer()
{
    stopTimer();
}

void DelayVisualizer::setLayoutMode (int mode)
{
    layoutMode = mode;
    repaint();
}

juce::Rectangle<float> DelayVisualizer::getPlotArea() const noexcept
{
    // The frame is inset by 3 pixels and the plot by 11 more, so the plot starts at 14 and loses
    // 28 pixels in each direction. A 300 by 100 display has a plot of 272 by 72, and anything
    // under 28 pixels gives a size of zero.
    const auto pw = juce::jmax (0, juce::jmax (0, getWidth() - 6) - 22);
    const auto ph = juce::jmax (0, juce::jmax (0, getHeight() - 6) - 22);
    return { 14.0f, 14.0f, (float) pw, (float) ph };
}

float DelayVisualizer::getGridSpacing() const noexcept
{
    // A quarter of a beat when synced. At 120 bpm that is 60 / 120 * 0.25 = 0.125 s, or 34 pixels
    // on a 272 pixel plot with a window of 1 s.
    const auto step = hasTempo (tempoSynced, tempoBpm) ? 60.0 / tempoBpm * 0.25 : 0.1;
    return (float) (getPlotArea().getWidth() / usableWindow (windowSeconds) * step);
}

void DelayVisualizer::tick()
{
    // The phase wraps at the grid spacing, so the lines move evenly in both modes; a plot
    // without width has no grid to move.
    if (! std::isfinite (gridPhase))
        gridPhase = 0.0f;

    // The spacing is read afresh on each tick, so after a resize or tempo change has made it
    // smaller, fmod brings the phase back into range.
    if (const auto wrap = getGridSpacing(); std::isfinite (wrap) && wrap > 0.0f)
        gridPhase = std::fmod (gridPhase + scrollPerTick, wrap);

    if (! std::isfinite (pulse))
        pulse = 0.0f;

    // The repaint is requested before the fade, so the tick that takes the pulse to zero still
    // repaints and clears the flash. A pulse of 1 lasts about 25 ticks, or 0.4 s.
    if (pulse > 0.0f)
    {
        repaintPending = true;
        pulse = juce::jmax (0.0f, pulse - pulseDecayPerTick);
    }

    // Requests made between two ticks collapse into one repaint.
    if (repaintPending)
    {
        repaintPending = false;
        ++repaintsAsked;
        repaint();
    }
}

void DelayVisualizer::paintFrame (juce::Graphics& g, bool light) const
{
    const auto& scheme = getComponentSkinColourScheme (this);
    const auto w = (float) getWidth(), h = (float) getHeight();
    const juce::Rectangle<float> area (3.0f, 3.0f, juce::jmax (0.0f, w - 6.0f), juce::jmax (0.0f, h - 6.0f));
    const auto plot = getPlotArea();

    juce::Path framePath;
    framePath.addRoundedRectangle (area, 7.0f);

    const auto gradientOver = [] (juce::Rectangle<float> r, juce::Colour from, juce::Colour to) {
        return juce::ColourGradient (from, r.getTopLeft(), to, r.getBottomRight(), false);
    };

    if (light)
        juce::DropShadow (FxVisualizerRoles::shadow (scheme).withAlpha (0.22f), 5, { 0, 2 }).drawForPath (g, framePath);
    else
        juce::DropShadow (juce::Colours::black.withAlpha (0.8f), 7, { 0, 3 }).drawForPath (g, framePath);

    g.setGradientFill (light ? gradientOver (area, FxVisualizerRoles::background (scheme), FxVisualizerRoles::backgroundShade (scheme))
                             : gradientOver (area, juce::Colour (0xFF131721), juce::Colour (0xFF222837)));
    g.fillPath (framePath);

    if (light)
        g.setColour (FxVisualizerRoles::frame (scheme).withAlpha (0.72f));
    else
        g.setColour (juce::Colour (0xFF384272).interpolatedWith (juce::Colour (0xFF00DCFF), 0.45f).withAlpha (0.6f));

    g.strokePath (framePath, juce::PathStrokeType (light ? 1.25f : 1.2f));

    g.setGradientFill (light ? gradientOver (plot, FxVisualizerRoles::panel (scheme), FxVisualizerRoles::panelShade (scheme))
                             : gradientOver (plot, juce::Colour (0xFF040507), juce::Colour (0xFF0A0B0E)));
    g.fillRect (plot);

    g.setColour (light ? FxVisualizerRoles::outline (scheme).withAlpha (0.42f) : juce::Colours::white.withAlpha (0.07f));
    g.drawRect (plot.toNearestInt(), 1);
}

void DelayVisualizer::paint (juce::Graphics& g)
{
    if (getWidth() <= 0 || getHeight() <= 0)
        return;

    const auto& scheme = getComponentSkinColourScheme (this);
    const bool light = scheme.isLightScheme();
    const auto plot = getPlotArea();
    const auto px = plot.getX(), py = plot.getY(), pw = plot.getWidth(), ph = plot.getHeight();

    // The frame's shadow is a blur; it is kept as a picture until the size or the skin changes.
    CachedLayerImage::Key key;
    // The key must hold every skin colour that paintFrame reads. A colour used there but not added
    // here would leave the old picture on screen after a skin change.
    key.add (light).add (FxVisualizerRoles::shadow (scheme)).add (FxVisualizerRoles::background (scheme)).add (FxVisualizerRoles::backgroundShade (scheme)).add (FxVisualizerRoles::frame (scheme)).add (FxVisualizerRoles::panel (scheme)).add (FxVisualizerRoles::panelShade (scheme)).add (FxVisualizerRoles::outline (scheme));
    frame.draw (g, getWidth(), getHeight(), key.get(), [this, light] (juce::Graphics& layer) { paintFrame (layer, light); });

    // The centre trace.
    juce::Path trace;

    for (size_t i = 0; i < levelBuffer.size(); ++i)
    {
        // The divisor is the last index of the 256 values, so the trace ends exactly on the right
        // edge of the plot.
        const juce::Point<float> point (px + (float) i / 255.0f * pw, py + ph / 2.0f - ph * 0.4f * levelBuffer[i]);

        if (i == 0)
            trace.startNewSubPath (point);
        else
            trace.lineTo (point);
    }

    g.setColour (light ? FxVisualizerRoles::primary (scheme).withAlpha (0.82f) : accentColour.withAlpha (0.35f));
    g.strokePath (trace, juce::PathStrokeType (light ? 1.45f : 1.15f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));

    // The grid.
    g.setColour (light ? FxVisualizerRoles::centreLine (scheme) : accentColour.withAlpha (0.25f));
    g.fillRect (px, (float) (int) (py + ph * 0.5f), pw, 1.0f);

    // Lines closer than 4 pixels are left out. The lower bound also guarantees that the loop below
    // advances and ends.
    if (const auto spacing = getGridSpacing(); std::isfinite (spacing) && spacing >= 4.0f && std::isfinite (gridPhase))
    {
        g.setColour (light ? FxVisualizerRoles::gridLine (scheme) : accentColour.withAlpha (0.16f));

        for (auto x = px + gridPhase; x < px + pw; x += spacing)
            g.fillRect ((float) (int) x, py, 1.0f, ph);
    }

    // The taps.
    const auto window = usableWindow (windowSeconds);
    // The rotation is counted in whole turns, so a hueShift of 1 moves the hue by a fifth of the
    // colour circle.
    const auto hue = std::isfinite (hueShift) ? hueShift * 0.2f : 0.0f;
    const auto tapColour = (light ? FxVisualizerRoles::primary (scheme) : accentColour).withRotatedHue (hue);

    for (const auto& tap : taps)
    {
        if (! std::isfinite (tap.time) || ! std::isfinite (tap.level) || ! std::isfinite (tap.pan))
            continue;

        const auto level = juce::jlimit (0.0f, 1.0f, tap.level);

        // Nearly silent taps are skipped because the size formula below would still give them a
        // dot of 6 pixels.
        if (level <= 0.01f)
            continue;

        // Taps later than the window are pinned to the right edge and negative times to the left.
        // With a 1 s window a tap at 0.25 s lies a quarter of the way across.
        const auto position = (float) juce::jlimit (0.0, 1.0, tap.time / window);
        const auto x = px + position * pw;
        const auto y = py + ph / 2.0f - ph * 0.45f * tap.pan;
        // Level 1 gives a dot of 20 pixels at alpha 0.9, level 0.5 one of 13 pixels at 0.625.
        const auto diameter = level * 14.0f + 6.0f;
        const auto alpha = level * 0.55f + 0.35f;

        g.setColour (tapColour.withAlpha (0.6f * alpha));
        // The halo goes first, 3 pixels wider on each side and fainter, so that the dot lies on
        // top of it.
        g.fillEllipse (x - diameter / 2.0f - 3.0f, y - diameter / 2.0f - 3.0f, diameter + 6.0f, diameter + 6.0f);
        g.setColour (tapColour.withAlpha (alpha));
        g.fillEllipse (x - diameter / 2.0f, y - diameter / 2.0f, diameter, diameter);
        g.setColour (tapColour.withAlpha (0.35f));
        g.fillRect ((float) (int) x, py + ph - 6.0f, 1.0f, 6.0f);
    }

    // The input edge and its flash.
    const auto edge = light ? FxVisualizerRoles::secondary (scheme).withAlpha (0.76f) : accentColour.withAlpha (0.35f);
    g.setColour (edge);
    g.fillRect ((float) (int) px, py, 1.0f, ph);

    if (pulse > 0.0f)
    {
        // The clamp applies to the drawn alpha only. A pulse set above 1 therefore stays at full
        // strength until the ticks have brought it below 1.
        g.setGradientFill (juce::ColourGradient (edge.withAlpha (juce::jmin (1.0f, pulse)), px, py, edge.withAlpha (0.0f), px + 18.0f, py, false));
        g.fillRect (px, py, 18.0f, ph);
    }
}
} // namespace Rorizoroz
