/*
 * Draws a block of audio as a turning rosette in a hexagon and decides when that drawing has to be
 * refreshed. A pushed block is resampled into a staging buffer and copied to the display buffer
 * only if it differs from what is shown. Between blocks the timer repaints the figure's area, and
 * paint passes the current clock reading to RosettePainter, so the motion depends on time and not
 * on the number of frames. Setters and skin schemes store the colours and flags that paint reads;
 * a style override is kept beside them and replaces nothing stored.
 */
#include "MandalaVisualizer.h"
#include "UI/Foundation/EditorActivity.h"

#include "RosettePainter.h"
#include "UI/Foundation/SharedUiTimestamp.h"

#include <algorithm>
#include <cmath>
#include "UI/Foundation/ScreenVisibility.h"

namespace
{

juce::Colour alphaOf (juce::Colour c, float alpha)
{
    return c.withAlpha (juce::jlimit (0.0f, 1.0f, alpha));
}

// The factor must lie in 0..1 for the result to fit eight bits. The halo passes 0.42 and 0.1, so
// an alpha of 200 becomes 84 and 20.
juce::uint8 scaledAlpha (juce::uint8 alpha, float factor)
{
    return (juce::uint8) juce::roundToInt ((float) alpha * factor);
}

juce::PathStrokeType miteredStroke (float width)
{
    return { width, juce::PathStrokeType::mitered, juce::PathStrokeType::butt };
}

juce::PathStrokeType roundedStroke (float width)
{
    return { width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded };
}
} // namespace

MandalaStyleOverride MandalaStyleOverride::clamped() const noexcept
{
    auto c = *this;
    c.lineFactor = juce::jlimit (0.0f, 2.0f, lineFactor);
    c.widthFactor = juce::jlimit (0.25f, 3.0f, widthFactor);
    c.glowFactor = juce::jlimit (0.0f, 2.0f, glowFactor);
    c.fillFactor = juce::jlimit (0.0f, 2.0f, fillFactor);
    c.overallFactor = juce::jlimit (0.0f, 1.5f, overallFactor);
    return c;
}

//==============================================================================
MandalaVisualizer::MandalaVisualizer()
{
    // AudioBuffer does not initialise its samples, so without this the buffer would hold arbitrary
    // values until the first block.
    display.clear();
    isOnScreen = [this] { return isShownOnScreen (*this); };
    clockMs = [] { return juce::Time::getMillisecondCounter(); };
    repaint();
    startTimer (frameIntervalMs);
}

MandalaVisualizer::~MandalaVisualizer()
{
    stopTimer();
}

void MandalaVisualizer::pushWaveform (const juce::AudioBuffer<float>& block)
{
    const auto n = block.getNumSamples();

    if (n <= 0 || block.getNumChannels() <= 0)
        return;

    if (throttledPush)
    {
        const auto now = SharedUiTimestamp::advance (clockMs ? clockMs() : juce::Time::getMillisecondCounter());

        // pushedOnce lets the first block through: lastPushMs starts at 0, so a clock still under
        // 30 ms would otherwise drop it.
        if (pushedOnce && now - lastPushMs < throttledPushIntervalMs)
            return;

        // The interval restarts here, before the comparison with the shown cycle, so a block that
        // turns out identical also holds back those that follow within 30 ms.
        lastPushMs = now;
        pushedOnce = true;
    }

    const auto length = pointsForResolution();
    // The arguments drop the old content, skip clearing and reuse the allocation where it is large
    // enough, as resampleCycle writes the points next.
    staging.setSize (1, length, false, false, true);

    RosettePainter::resampleCycle (block, staging.getWritePointer (0), length);

    // The same cycle again (a held patch) is left to the timer, which turns the figure.
    if (dataArrived.load() && display.getNumSamples() == length
        && std::equal (staging.getReadPointer (0), staging.getReadPointer (0) + length, display.getReadPointer (0)))
        return;

    display.makeCopyOf (staging, true);
    dataArrived = true;
    repaint();

    // Unfed, the timer stopped: the first block starts it.
    if (! isTimerRunning())
        startTimer (frameIntervalMs);
}

void MandalaVisualizer::mouseDown (const juce::MouseEvent&)
{
    if (onMouseDown)
        onMouseDown();
}

void MandalaVisualizer::setWaveformResolution (int mode)
{
    if (mode == resolution)
        return;

    resolution = mode;
    // Resizing without keeping the content leaves the samples undefined, hence the clear.
    // dataArrived stays set, so a view that was already fed paints a silent figure and does not go
    // blank.
    display.setSize (1, pointsForResolution(), false, false, true);
    display.clear();
    repaint();
}

void MandalaVisualizer::setFrameStyle (int style)
{
    if (style != frameStyle)
    {
        frameStyle = style;
        repaint();
    }
}

void MandalaVisualizer::setDisplayMode (int mode)
{
    if (mode != displayMode)
    {
        displayMode = mode;
        repaint();
    }
}

void MandalaVisualizer::setColours (juce::Colour newPrimary, juce::Colour newSecondary)
{
    if (coloursLocked || (newPrimary == primary && newSecondary == secondary))
        return;

    primary = newPrimary;
    secondary = newSecondary;
    repaint();
}

void MandalaVisualizer::setLockedColours (juce::Colour newPrimary, juce::Colour newSecondary)
{
    // Written directly, since setColours refuses new colours once they are locked; a second call
    // here can therefore replace the locked pair. Nothing in the class lifts the lock.
    primary = newPrimary;
    secondary = newSecondary;
    coloursLocked = true;
    repaint();
}

void MandalaVisualizer::setVisualState (const SkinColourScheme& scheme)
{
    palette = scheme.visualizer;
    accents = scheme.accents;
    lightScheme = scheme.isLightScheme();

    // Only a light scheme supplies the figure colours; a dark one leaves primary and secondary as
    // they stand.
    if (lightScheme && ! coloursLocked)
    {
        primary = accents.primary;
        secondary = accents.secondary;
    }

    repaint();
}

void MandalaVisualizer::setLightScheme (bool isLight)
{
    if (isLight != lightScheme)
    {
        lightScheme = isLight;
        repaint();
    }
}

void MandalaVisualizer::setStyleOverride (const MandalaStyleOverride& style)
{
    const auto clamped = style.clamped();

    // The flag is tested too: a default style equals the initial styleOverride, and comparing
    // alone would skip installing it the first time.
    if (overrideSet && clamped == styleOverride)
        return;

    styleOverride = clamped;
    overrideSet = true;
    repaint();
}

void MandalaVisualizer::clearStyleOverride()
{
    if (! overrideSet)
        return;

    styleOverride = {};
    overrideSet = false;
    repaint();
}

// Each tick stops the timer, hands it to EditorActivity to rest, or repaints. An empty isOnScreen
// counts as hidden.
void MandalaVisualizer::timerCallback()
{
    // Nothing to turn before the first block: the timer waits for it.
    if (! dataArrived.load())
        return stopTimer();

    // Hidden or at rest, the timer stops until the editor shows the view again or wakes it.
    if (! (isOnScreen && isOnScreen()))
        EditorActivity::rest (*this, *this, EditorActivity::Rest::hidden);
    else if (! EditorActivity::ornamentsMayMove (*this))
        EditorActivity::rest (*this, *this, EditorActivity::Rest::ornaments);
    else
        repaint (getFigureArea());
}

//==============================================================================
float MandalaVisualizer::getHexagonRadius (float width, float height) noexcept
{
    return juce::jmin (width, height) * 0.48f * 0.85f;
}

juce::Path MandalaVisualizer::makeHexagon (float width, float height)
{
    return RosettePainter::makeHexagon ({ width * 0.5f, height * 0.5f }, getHexagonRadius (width, height));
}

juce::Rectangle<int> MandalaVisualizer::getFigureArea() const
{
    // Everything paint draws lies in the hexagon but the frame's widest stroke (3 px, round),
    // which reaches half its width past it.
    constexpr int widestFrameStrokeReach = 2;
    // For a 170 by 170 component the hexagon spans 15.64..154.36 by 24.93..145.07. Rounded
    // outwards and widened by 2 on each side, that gives 144 by 126 pixels at (13, 22), so the
    // margins are not repainted on a tick.
    return makeHexagon ((float) getWidth(), (float) getHeight()).getBounds().getSmallestIntegerContainer().expanded (widestFrameStrokeReach).getIntersection (getLocalBounds());
}

// Paints back to front: backdrop, halo and outline, then the rosette, the core discs and the
// frame, each over what came before. The override is resolved into locals here, so clearing it
// brings the stored colours back without restoring anything.
void MandalaVisualizer::paint (juce::Graphics& g)
{
    if (! dataArrived.load())
        return;

    const auto w = (float) getWidth(), h = (float) getHeight();
    const auto cx = w * 0.5f, cy = h * 0.5f;
    const auto r2 = getHexagonRadius (w, h) * 0.92f;
    const auto t = (double) (clockMs ? clockMs() : juce::Time::getMillisecondCounter());
    const auto hexagon = makeHexagon (w, h);
    const auto lightBackdrop = lightScheme && displayMode != 0;
    const auto overrideApplies = overrideSet && lightScheme;

    auto p = primary, s = secondary;
    float line = 1.0f, width = 1.0f, glow = 1.0f, fill = 1.0f, overall = 1.0f;

    if (overrideApplies)
    {
        if (styleOverride.primary.getAlpha() > 0)
            p = styleOverride.primary;

        if (styleOverride.secondary.getAlpha() > 0)
            s = styleOverride.secondary;

        line = styleOverride.lineFactor;
        width = styleOverride.widthFactor;
        glow = styleOverride.glowFactor;
        fill = styleOverride.fillFactor;
        overall = styleOverride.overallFactor;
    }

    // The hexagon bounds everything inside the frame; what stays within its inner circle is
    // drawn without it.
    const auto clearRadius = getHexagonRadius (w, h) * std::cos (juce::MathConstants<float>::pi / 6.0f);
    // clearRadius is the hexagon's inscribed circle, 0.866 of its corner radius: about 60 px for a
    // 170 px square, where the figure's radius is 63.8. The saved state puts the clip back after
    // each part, so clipping one does not narrow the next.
    const auto withinHexagon = [&] (bool reachesOut, auto&& paintPart) {
        const juce::Graphics::ScopedSaveState clipped (g);

        if (reachesOut)
            g.reduceClipRegion (hexagon);

        paintPart();
    };

    if (lightBackdrop || overrideApplies)
        withinHexagon (true, [&] {
            if (lightBackdrop)
            {
                g.setGradientFill (juce::ColourGradient (palette.glowInner, 0.0f, 0.0f, palette.glowOuter, w, h, false));
                g.fillPath (hexagon);
                g.setColour (alphaOf (palette.sheenSoft, 0.13f));
                g.strokePath (hexagon, miteredStroke (0.9f));
            }

            if (overrideApplies)
            {
                if (const auto a = styleOverride.halo.getAlpha(); a > 0)
                {
                    // The halo fades in two stages: from 0.42 of its own alpha at the centre to
                    // 0.1 of it at 62% of the gradient's radius, then to nothing at the end.
                    juce::ColourGradient halo (styleOverride.halo.withAlpha (scaledAlpha (a, 0.42f)), cx, cy,
                                               juce::Colours::transparentBlack, cx + 0.98f * r2, cy, true);
                    halo.addColour (0.62, styleOverride.halo.withAlpha (scaledAlpha (a, 0.1f)));
                    g.setGradientFill (halo);
                    g.fillEllipse (cx - 0.96f * r2, cy - 0.74f * r2, 1.92f * r2, 1.48f * r2);
                }

                if (styleOverride.outline.getAlpha() > 0)
                {
                    g.setColour (styleOverride.outline);
                    g.strokePath (hexagon, roundedStroke (0.55f * width));
                }
            }
        });

    {
        RosettePainter::Style figure;
        figure.centre = { cx, cy };
        figure.radius = r2;
        figure.base = resolution == 1 ? 0.3f : 0.25f;
        figure.twoPassLines = resolution == 1;
        figure.lineFactor = line;
        figure.widthFactor = width;
        figure.glowFactor = glow;
        figure.fillFactor = fill;
        figure.overallFactor = overall;
        // The context carries this component's own transform (an owner may turn it) on top of
        // the parent's: that, in these coordinates, is the turn the figure's fills take back out.
        const auto position = getPosition().toFloat();
        const auto ownTurn = juce::AffineTransform::translation (position).followedBy (getTransform()).translated (-position);
        RosettePainter::paintLayers (g, display.getReadPointer (0), display.getNumSamples(), figure, p, s, t, layerScratch, ownTurn,
                                     { &hexagon, clearRadius });
    }

    if (overrideApplies && styleOverride.core.getAlpha() > 0)
    {
        // The lower limits keep both discs visible on small components. At 170 px d is about 4.6,
        // far inside clearRadius, so no clip is set; the inner disc is then about 2.2.
        const auto d = juce::jmax (0.072f * r2, 2.0f);
        withinHexagon (d + 1.0f > clearRadius, [&] {
            g.setColour (styleOverride.core);
            g.fillEllipse (cx - d, cy - d, 2.0f * d, 2.0f * d);

            if (styleOverride.innerCore.getAlpha() > 0)
            {
                const auto d2 = juce::jmax (0.48f * d, 1.0f);
                g.setColour (styleOverride.innerCore);
                g.fillEllipse (cx - d2, cy - d2, 2.0f * d2, 2.0f * d2);
            }
        });
    }

    if (frameStyle == 1)
    {
        // At 0.003 rad per millisecond the frame pulses about every 2.1 s, and q moves between 0.7
        // and 1.0, so it dims without vanishing.
        const auto q = 0.85f + 0.15f * (float) std::sin (std::fmod (0.003 * t, 2.0 * juce::MathConstants<double>::pi));
        const auto frame = lightBackdrop ? accents.primaryHalo : juce::Colour (0xff20a0e0);

        if (resolution == 1)
        {
            // The wide faint stroke goes first, so that the narrow strong one lies on top of it.
            g.setColour (alphaOf (frame, 0.4f * q));
            g.strokePath (hexagon, roundedStroke (3.0f));
            g.setColour (alphaOf (frame, q));
            g.strokePath (hexagon, roundedStroke (1.2f));
        }
        else
        {
            g.setColour (alphaOf (frame, q));
            g.strokePath (hexagon, miteredStroke (1.5f));
        }
    }
}
