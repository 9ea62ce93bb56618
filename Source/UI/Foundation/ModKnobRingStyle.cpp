/*
 * Computes how a knob's modulation rings look and where they lie, and paints the glow behind them.
 * Flags or state bytes become a ModKnobRingStyle by overwriting default values and dimming last,
 * while ModKnobRingGeometry::forKnob turns the dial and knob size into ring measurements.
 * drawModKnobGlow combines the two. An unusable geometry leads to empty rings and no glow, so
 * callers need no separate size check.
 */
#include "UI/Foundation/ModKnobRingStyle.h"

#include "UI/Foundation/SaturatingColour.h"

namespace
{
void applyHovered (ModKnobRingStyle& s) noexcept
{
    s.arcAlpha = 0.9f;
    s.arcWidthScale = 1.06f;
    s.handleFillAlpha = 1.0f;
    s.handleGrowth = 1.05f;
    s.handleOutlineAlpha = 0.64f;
    s.handleInnerOutlineAlpha = 0.2f;
    s.glowAlpha = 0.12f;
    s.glowRimAlpha = 0.22f;
    s.glowInnerRingAlpha = 0.08f;
    s.glowRimWidth = 1.05f;
}

// Sets every field that applyHovered sets, and liveCoreAlpha too, so a ring both hovered and
// dragged looks purely dragged.
void applyDragged (ModKnobRingStyle& s) noexcept
{
    s.arcAlpha = 0.98f;
    s.arcWidthScale = 1.1f;
    s.liveCoreAlpha = 0.86f;
    s.handleFillAlpha = 1.0f;
    s.handleGrowth = 1.55f;
    s.handleOutlineAlpha = 0.78f;
    s.handleInnerOutlineAlpha = 0.25f;
    s.glowAlpha = 0.22f;
    s.glowRimAlpha = 0.36f;
    s.glowInnerRingAlpha = 0.14f;
    s.glowRimWidth = 1.35f;
}

// Touches only the drop fields, so it combines with hovered or dragged without changing them.
void applyDropTarget (ModKnobRingStyle& s) noexcept
{
    s.dropFillAlpha = 0.11f;
    s.dropOutlineAlpha = 0.6f;
    s.dropOutlineWidth = 1.6f;
}

// Must run last. The factors scale whatever the earlier steps chose, so a hovered inactive arc
// (0.9 to 0.45) still stands out from a plain one (0.76 to 0.38), and the zeros remove any glow or
// drop highlight set before.
void dimInactive (ModKnobRingStyle& s) noexcept
{
    s.arcAlpha *= 0.5f;
    s.liveCoreAlpha *= 0.45f;
    s.handleFillAlpha *= 0.55f;
    s.handleOutlineAlpha *= 0.45f;
    s.handleInnerOutlineAlpha *= 0.35f;
    s.liveHaloAlpha = 0.042f;
    s.dropFillAlpha = 0.0f;
    s.dropOutlineAlpha = 0.0f;
    s.glowAlpha = 0.0f;
    s.glowRimAlpha = 0.0f;
    s.glowInnerRingAlpha = 0.0f;
}

// Leaves flags.active unread; the callers dim the result themselves, which lets getModRingStyle
// adjust it first.
ModKnobRingStyle makeActiveStyle (const ModKnobRingFlags& flags) noexcept
{
    ModKnobRingStyle style;

    if (flags.hovered)
        applyHovered (style);

    if (flags.dragged)
        applyDragged (style);

    if (flags.dropTarget)
        applyDropTarget (style);

    return style;
}

juce::Colour at (juce::Colour c, float alpha) noexcept
{
    return SaturatingColour::withAlpha (c, alpha);
}
} // namespace

//==============================================================================
ModKnobRingGeometry ModKnobRingGeometry::forKnob (juce::Rectangle<float> dial, float width, float height) noexcept
{
    ModKnobRingGeometry geometry;

    if (width <= 0.0f || height <= 0.0f)
        return geometry;

    geometry.bounds = { 0.0f, 0.0f, width, height };
    geometry.centre = dial.getCentre();

    const auto c = geometry.centre;
    // The smallest distance to any side limits the rings, so they stay round and inside the knob
    // even when the dial is off centre.
    const auto nearestEdge = juce::jmin (c.x, width - c.x, c.y, height - c.y);
    const auto h = juce::jmax (nearestEdge - ringMargin - edgeInset, 0.0f);

    // Example: a 100 by 100 knob with a centred dial has h = 43, giving a ring stroke of 4 (4.3
    // capped), a track of 1.6, a gap of 2.15 and a pitch of 6.15.
    geometry.ringStroke = juce::jlimit (2.0f, 4.0f, 0.1f * h);
    geometry.trackStroke = juce::jlimit (1.0f, 1.6f, 0.04f * h);
    geometry.ringGap = juce::jlimit (1.5f, 3.0f, 0.05f * h);
    geometry.ringPitch = geometry.ringGap + geometry.ringStroke;

    // Strokes are at most 4 wide, so half a stroke never exceeds 2 and ringMargin (6) decides:
    // side equals 2 h, or 86 for that knob.
    const auto halfStroke = juce::jmax (geometry.trackStroke, geometry.ringStroke) / 2.0f;
    const auto side = 2.0f * juce::jmax (nearestEdge - juce::jmax (halfStroke, ringMargin) - edgeInset, 0.0f);
    geometry.ringArea = juce::Rectangle<float> (side, side).withCentre (c);
    return geometry;
}

bool ModKnobRingGeometry::isUsable() const noexcept
{
    // The strokes have lower limits above zero, so a knob too small for rings shows up here
    // through its empty ringArea.
    return ! bounds.isEmpty() && ! ringArea.isEmpty() && ringStroke > 0.0f && ringPitch > 0.0f;
}

juce::Rectangle<float> ModKnobRingGeometry::ringRect (int index) const noexcept
{
    if (index < 0 || ! isUsable())
        return {};

    return ringArea.reduced ((float) index * ringPitch);
}

bool ModKnobRingGeometry::ringFits (int index) const noexcept
{
    const auto ring = ringRect (index);
    // With a side of 86, a pitch of 6.15 and a stroke of 4 the limit is 16: ring 5 is 24.5 wide
    // and fits, ring 6 is 12.2 wide and does not.
    return ring.getWidth() > 4.0f * ringStroke && ring.getHeight() > 4.0f * ringStroke;
}

//==============================================================================
ModKnobRingStyle makeModKnobRingStyle (const ModKnobRingFlags& flags) noexcept
{
    auto style = makeActiveStyle (flags);

    if (! flags.active)
        dimInactive (style);

    return style;
}

juce::Rectangle<float> getGlowCircleBounds (juce::Point<float> c, juce::Rectangle<float> b, float maxRadius,
                                            float margin) noexcept
{
    if (b.getWidth() <= 0.0f || b.getHeight() <= 0.0f || maxRadius <= 0.0f)
        return {};

    // Negative when the centre lies outside the area or closer to an edge than the margin; the
    // result is then empty.
    const auto d = juce::jmin (c.x - b.getX(), b.getRight() - c.x, c.y - b.getY(), b.getBottom() - c.y) - margin;
    const auto r = juce::jmin (juce::jmax (d, 0.0f), maxRadius);

    if (r <= 0.0f)
        return {};

    return { c.x - r, c.y - r, 2.0f * r, 2.0f * r };
}

void drawModKnobGlow (juce::Graphics& g, const ModKnobRingGeometry& geometry, juce::Colour colour,
                      const ModKnobRingStyle& style)
{
    if (style.glowAlpha <= 0.0f || ! geometry.isUsable())
        return;

    const auto outer = geometry.ringArea;

    if (! (outer.getWidth() > 4.0f * geometry.ringStroke && outer.getHeight() > 4.0f * geometry.ringStroke))
        return;

    // The radius cap is the outer edge of ring 0's stroke. For a side of 86 and a stroke of 4 that
    // is 45, within the 48 that a margin of 2 leaves on a 100-pixel knob.
    const auto disc = getGlowCircleBounds (geometry.centre, geometry.bounds,
                                           0.5f * geometry.ringStroke + 0.5f * outer.getWidth(),
                                           0.5f * ModKnobRingGeometry::edgeInset + style.glowEdgeMargin);

    if (disc.getWidth() <= 0.0f || disc.getHeight() <= 0.0f)
        return;

    const auto centre = disc.getCentre();
    // The gradient's second point lies on the disc's edge, so the glow fades outwards to a tenth
    // of its alpha, for example from 0.22 to 0.022.
    g.setGradientFill (juce::ColourGradient (at (colour, style.glowAlpha), centre,
                                             at (colour, 0.1f * style.glowAlpha),
                                             centre.translated (0.0f, disc.getWidth() / 2.0f), true));
    g.fillEllipse (disc);

    if (style.glowInnerRingAlpha > 0.0f)
    {
        g.setColour (at (colour, style.glowInnerRingAlpha));
        g.drawEllipse (disc.reduced (geometry.ringStroke + 1.0f), 1.0f);
    }

    if (style.glowRimAlpha > 0.0f)
    {
        g.setColour (at (colour.brighter (0.18f), style.glowRimAlpha));
        // The inset of 0.75 exceeds half of each rim width set here (at most 1.35), so the rim
        // stays within the disc.
        g.drawEllipse (disc.reduced (0.75f), style.glowRimWidth);
    }
}

juce::Colour scaleColourAlpha (const SkinColourScheme& scheme, float factor) noexcept
{
    return SaturatingColour::withMultipliedAlpha (scheme.panel.outline, factor);
}

//==============================================================================
ModKnobRingStyle getModRingStyle (const std::array<juce::uint8, 6>& stateFlags) noexcept
{
    ModKnobRingFlags flags;
    flags.hovered = stateFlags[1] != 0;
    flags.dragged = stateFlags[2] != 0;
    flags.dropTarget = stateFlags[3] != 0;

    auto style = makeActiveStyle (flags);

    if (stateFlags[4] != 0)
    {
        // Raises but never lowers: a dragged ring keeps its 0.78. Doing this before dimming means
        // an inactive emphasised outline ends at 0.58 * 0.45 = 0.261.
        style.handleOutlineAlpha = juce::jmax (style.handleOutlineAlpha, 0.58f);
        style.handleInnerOutlineAlpha = juce::jmax (style.handleInnerOutlineAlpha, 0.16f);
    }

    if (stateFlags[5] == 0)
        dimInactive (style);

    return style;
}

void drawModRingGlow (juce::Graphics& g, const ModRingLayout& layout, juce::Colour colour, const ModKnobRingStyle& style)
{
    drawModKnobGlow (g, layout, colour, style);
}
