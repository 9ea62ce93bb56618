/*
 * Plots what a distortion setting does to inputs from -1 to 1, as a straight line for the dry
 * signal and a curve for the blend of dry and distorted. The owner writes the public fields and
 * raises dirty. The timer's tick moves the phase and repaints when dirty is set, or each time in
 * the expanded view. Painting draws a cached card and then builds both curves on top, so a change
 * of drive alone leaves the card picture alone. Card and curves must derive the plot from the same
 * style, or the curves would slip off the grid.
 */
#include "DistortionScope.h"

#include <cmath>

namespace Rorizoroz
{
namespace
{
constexpr float twoPi = 6.2831855f;
constexpr float pi = 3.1415927f;

/** The numbers of the two drawings. */
struct ScopeStyle
{
    float cardInset, corner, shadowRadius, shadowOffset;
    juce::uint32 fillFrom, fillTo;
    juce::uint8 outlineAlpha;
    float outlineWidth;
    juce::uint32 plotFrom, plotTo;
    float gridAlpha, widthFactor;
    bool plotFrame;
};

// The values are positional, so a field added to or moved within ScopeStyle has to be matched in
// both lines.
constexpr ScopeStyle compactStyle { 2.0f, 6.0f, 6.0f, 3.0f, 0xff151821, 0xff202534, 0xb2, 1.1f, 0xff06060a, 0xff0c080e, 0.14f, 1.0f, false };
constexpr ScopeStyle expandedStyle { 4.0f, 8.0f, 8.0f, 4.0f, 0xff171a24, 0xff242b3c, 0xd9, 1.4f, 0xff040407, 0xff10080c, 0.12f, 1.3f, true };

// One entry for each numbered case of transferCurve. The limit of 7 in curveColour must follow the
// length of this table.
const juce::uint32 algorithmColours[] { 0xffde9744, 0xffcf4e32, 0xffec5e68, 0xfff2f2f2, 0xff32c0b0, 0xff96b3ff, 0xfffa7e3d };

juce::Rectangle<float> cardOf (juce::Rectangle<float> bounds, const ScopeStyle& style) noexcept
{
    return bounds.reduced (style.cardInset);
}

// A positive o shrinks the distance to 255 and a negative one shrinks the value itself, so neither
// leaves 0..255. For c = 155, o = 0.15 gives 255 - 100 / 1.15 = 168, and o = -0.15 gives 155 /
// 1.15, cut to 134.
juce::uint8 shade (juce::uint8 c, float o) noexcept
{
    if (o > 0.0f)
        return (juce::uint8) (int) (255.0f - (255.0f - (float) c) / (1.0f + o));

    if (o < 0.0f)
        return (juce::uint8) (int) ((float) c / (1.0f - o));

    return c;
}
} // namespace

DistortionScope::DistortionScope()
{
    setInterceptsMouseClicks (false, false);
    startTimer (timerIntervalMs);
}

DistortionScope::~DistortionScope()
{
    stopTimer();
}

float DistortionScope::transferCurve (int algorithm, float d, float x) noexcept
{
    // The gain runs from 1 at no drive to 5 at full drive.
    const auto b = 4.0f * d + 1.0f;

    switch (algorithm)
    {
        case 0: return tanhf (0.8f * b * x);
        // The squared term bends the two halves differently: the bracket is 1.2 at x = 1 but -0.8
        // at x = -1.
        case 1: return tanhf (1.2f * b * (x + 0.2f * x * x));
        // Only the positive half responds to the drive. The negative half stays a straight line of
        // slope 0.35.
        case 2: return x < 0.0f ? 0.35f * x : tanhf (1.4f * b * x);
        case 3:
        {
            // The clipping level falls while the gain rises: d = 0 clips at 0.4 with a gain of 1,
            // d = 1 clips at 0.15 with a gain of 3.
            const auto t = juce::jlimit (0.15f, 0.4f, 0.4f - 0.25f * d);
            return juce::jlimit (-t, t, (2.0f * d + 1.0f) * x);
        }
        case 4:
        {
            const auto q = powf (2.0f, 12.0f * d + 4.0f);
            return juce::jlimit (-1.0f, 1.0f, roundf (q * x) / q);
        }
        case 5:
        {
            // The input is moved to 0..1, floored to one of s steps and moved back. At d = 0 there
            // are 6 steps, so x = 0.5 gives floor (4.5) / 6 * 2 - 1 = 0.33 before the tanh.
            const auto s = 20.0f * d + 6.0f;
            return tanhf ((floorf ((x + 1.0f) * 0.5f * s) / s * 2.0f - 1.0f) * (3.0f * d + 1.0f));
        }
        // Past a quarter turn the sine folds back towards zero. At x = 1 the angle is 0.7 pi with
        // no drive and 3.15 pi at full drive, so more drive adds more folds.
        case 6: return juce::jlimit (-1.0f, 1.0f, sinf ((3.5f * d + 1.0f) * x * pi * 0.7f));
        default: return tanhf (b * x);
    }
}

juce::Colour DistortionScope::curveColour (int algorithm, float tone, float mix)
{
    const auto base = juce::Colour (juce::isPositiveAndBelow (algorithm, 7) ? algorithmColours[algorithm] : algorithmColours[0]);
    // A tone of 0.5 leaves the colour unshaded. Tones 0 and 1 give -0.15 and 0.15, and the limit
    // only matters for a tone outside that range.
    const auto o = juce::jlimit (-0.3f, 0.3f, 0.3f * tone - 0.15f);
    const auto shaded = juce::Colour (shade (base.getRed(), o), shade (base.getGreen(), o), shade (base.getBlue(), o), base.getAlpha());

    float hue = 0.0f, saturation = 0.0f, brightness = 0.0f;
    shaded.getHSB (hue, saturation, brightness);
    // The saturation is replaced, not scaled: a mix of 0 gives 0.5 and a mix of 1 gives full
    // saturation.
    return juce::Colour (hue, juce::jlimit (0.3f, 1.0f, 0.5f * mix + 0.5f), brightness, shaded.getAlpha());
}

void DistortionScope::tick()
{
    phase = fmodf (phase + 0.015f, twoPi);

    // The phase shows only in the width of the curve, so the compact view can wait for a change
    // while the expanded view has to repaint on each tick.
    if (dirty || expandedView)
    {
        dirty = false;
        repaint();
    }
}

void DistortionScope::paintCard (juce::Graphics& g, juce::Rectangle<float> bounds, juce::Colour colour) const
{
    const auto& style = expandedView ? expandedStyle : compactStyle;
    const auto cardArea = cardOf (bounds, style);
    juce::Path cardPath;
    cardPath.addRoundedRectangle (cardArea, style.corner);

    juce::DropShadow (juce::Colours::black.withAlpha ((juce::uint8) 0xbf), (int) style.shadowRadius,
                      { 0, (int) style.shadowOffset })
        .drawForPath (g, cardPath);
    g.setGradientFill ({ juce::Colour (style.fillFrom), cardArea.getTopLeft(), juce::Colour (style.fillTo), cardArea.getBottomRight(),
                         false });
    g.fillPath (cardPath);
    g.setColour (colour.withAlpha (style.outlineAlpha));
    g.strokePath (cardPath, juce::PathStrokeType (style.outlineWidth, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));

    const auto plot = cardArea.reduced (8.0f);

    // A card too small for the 8 pixel margin keeps its body but gets no plot or grid.
    if (plot.isEmpty())
        return;

    g.setGradientFill ({ juce::Colour (style.plotFrom), plot.getTopLeft(), juce::Colour (style.plotTo), plot.getBottomRight(), false });
    g.fillRect (plot);

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) juce::jlimit (0, 255, juce::roundToInt (style.gridAlpha * 255.0f))));

    // The lines stand at the quarters of the plot. The pair at i = 2 crosses where input and
    // output are both zero.
    for (int i = 1; i <= 3; ++i)
    {
        g.drawVerticalLine (juce::roundToInt (plot.getX() + (float) i * 0.25f * plot.getWidth()), plot.getY(), plot.getBottom());
        g.drawHorizontalLine (juce::roundToInt (plot.getY() + (float) i * 0.25f * plot.getHeight()), plot.getX(), plot.getRight());
    }

    if (style.plotFrame)
    {
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x0f));
        g.drawRect (plot.toNearestInt(), 1);
    }
}

void DistortionScope::drawCurves (juce::Graphics& g, juce::Rectangle<float> plot, float widthFactor, juce::Colour colour)
{
    dryPath.clear();
    mixedPath.clear();

    for (int i = 0; i < numPoints; ++i)
    {
        const auto u = (float) i / (float) (numPoints - 1);
        const auto x = 2.0f * u - 1.0f;
        const auto px = plot.getX() + u * plot.getWidth();
        const auto dryY = plot.getY() + (1.0f - (x + 1.0f) * 0.5f) * plot.getHeight();
        // The blend is clamped before it is placed, which keeps the curve inside the plot for a
        // mix outside 0..1. Since y grows downwards, an output of 1 lands on the top edge and -1
        // on the bottom.
        const auto v = (1.0f - mix) * x + mix * transferCurve (algorithm, drive, x);
        const auto mixedY = plot.getY() + (1.0f - (juce::jlimit (-1.0f, 1.0f, v) + 1.0f) * 0.5f) * plot.getHeight();

        if (i == 0)
        {
            dryPath.startNewSubPath (px, dryY);
            mixedPath.startNewSubPath (px, mixedY);
        }
        else
        {
            dryPath.lineTo (px, dryY);
            mixedPath.lineTo (px, mixedY);
        }
    }

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x24));
    g.strokePath (dryPath, juce::PathStrokeType (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    g.setColour (colour.withAlpha ((juce::uint8) (bypassed ? 102 : 230)));
    // The width swings between 1 and 2 pixels before the style's factor is applied.
    const auto width = (1.5f + 0.5f * sinf (1.7f * phase)) * widthFactor;
    g.strokePath (mixedPath, juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void DistortionScope::paint (juce::Graphics& g)
{
    if (getWidth() <= 0 || getHeight() <= 0)
        return;

    const auto& style = expandedView ? expandedStyle : compactStyle;
    const auto bounds = getLocalBounds().toFloat();
    const auto colour = curveColour (algorithm, tone, mix);

    CachedLayerImage::Key key;
    // Algorithm, tone and mix reach the card only through this colour, so the view and the colour
    // are enough for the key.
    key.add (expandedView).add (colour);
    card.draw (g, getWidth(), getHeight(), key.get(), [&] (juce::Graphics& layer) { paintCard (layer, bounds, colour); });

    const auto plot = cardOf (bounds, style).reduced (8.0f);

    if (! plot.isEmpty())
        drawCurves (g, plot, style.widthFactor, colour);
}
} // namespace Rorizoroz
