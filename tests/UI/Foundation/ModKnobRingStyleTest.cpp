/*
 * Pins the numbers and pixels behind the modulation rings around a knob. Interaction flags become
 * a style, the knob's bounds become a geometry of concentric rings, and both are plain values
 * handed to the drawing calls, so a test can alter one and keep the other. The early tests check
 * those values against worked figures; the later ones paint glow, arcs, handles and drop halo and
 * probe the image. RingKnob joins the parts for a real slider and turns a ring number and a
 * position along the travel into the point to look at.
 */
#include "UI/Foundation/CustomLookAndFeel.h"
#include "UI/Foundation/ModKnobRingStyle.h"

#include "UI/Foundation/RenderProbe.h"

#include <gtest/gtest.h>

namespace
{
using namespace orvane::test;
using C = juce::Colour;

// Spells out all four flags, since default flags are not all false: the tests below show that they
// give the resting style of an active ring.
ModKnobRingFlags flagsOf (bool hovered, bool dragged, bool dropTarget, bool active)
{
    ModKnobRingFlags flags;
    flags.hovered = hovered;
    flags.dragged = dragged;
    flags.dropTarget = dropTarget;
    flags.active = active;
    return flags;
}

// Compares the fields in the order of the array below, and a failure reports the index into it.
// New style fields must be added there and in each expected list.
void expectStyle (const ModKnobRingStyle& s, std::initializer_list<float> expected)
{
    const float actual[] = { s.arcAlpha, s.arcWidthScale, s.liveCoreAlpha, s.liveHaloAlpha, s.handleFillAlpha,
                             s.handleGrowth, s.handleOutlineAlpha, s.handleInnerOutlineAlpha, s.dropFillAlpha,
                             s.dropOutlineAlpha, s.dropOutlineWidth, s.glowAlpha, s.glowRimAlpha, s.glowInnerRingAlpha,
                             s.glowRimWidth, s.glowEdgeMargin };
    // Guards the indexing below. ASSERT leaves only this helper, so the calling test goes on to
    // its next style.
    ASSERT_EQ (expected.size(), std::size (actual));
    size_t i = 0;

    for (auto e : expected)
    {
        EXPECT_NEAR (actual[i], e, 1.0e-6f) << "field " << i;
        ++i;
    }
}

TEST (ModKnobRingStyle, StepsApplyInOrderAndInactiveRingsDim)
{
    expectStyle (makeModKnobRingStyle (flagsOf (false, false, false, true)),
                 { 0.76f, 1.0f, 0.82f, 0.12f, 0.9f, 0.0f, 0.42f, 0.12f, 0.1f, 0.56f, 1.5f, 0.0f, 0.0f, 0.0f, 1.0f, 1.5f });
    // Dimming scales alphas by different factors and leaves widths alone. From the active style
    // above: arc 0.76 * 0.5 = 0.38, live core 0.82 * 0.45 = 0.369, halo 0.12 * 0.35 = 0.042,
    // handle fill 0.9 * 0.55 = 0.495. The drop alphas go to 0.
    expectStyle (makeModKnobRingStyle (flagsOf (false, false, false, false)),
                 { 0.38f, 1.0f, 0.369f, 0.042f, 0.495f, 0.0f, 0.189f, 0.042f, 0.0f, 0.0f, 1.5f, 0.0f, 0.0f, 0.0f, 1.0f, 1.5f });
    expectStyle (makeModKnobRingStyle (flagsOf (true, false, false, true)),
                 { 0.9f, 1.06f, 0.82f, 0.12f, 1.0f, 1.05f, 0.64f, 0.2f, 0.1f, 0.56f, 1.5f, 0.12f, 0.22f, 0.08f, 1.05f, 1.5f });
    // Dragging sets its values first and dimming follows: the handle outline is 0.78 * 0.45 =
    // 0.351. Handle growth and the width scales keep their dragged size, while the glow vanishes
    // with the ring inactive.
    expectStyle (makeModKnobRingStyle (flagsOf (false, true, false, false)),
                 { 0.49f, 1.1f, 0.387f, 0.042f, 0.55f, 1.55f, 0.351f, 0.0875f, 0.0f, 0.0f, 1.5f, 0.0f, 0.0f, 0.0f, 1.35f, 1.5f });

    // Dragging overrides hovering completely, so a knob dragged under the pointer looks the same
    // as one dragged with the pointer elsewhere.
    EXPECT_EQ (makeModKnobRingStyle (flagsOf (true, true, false, true)), makeModKnobRingStyle (flagsOf (false, true, false, true)));

    const auto drop = makeModKnobRingStyle (flagsOf (false, false, true, true));
    EXPECT_FLOAT_EQ (drop.dropFillAlpha, 0.11f);
    EXPECT_FLOAT_EQ (drop.dropOutlineAlpha, 0.6f);
    EXPECT_FLOAT_EQ (drop.dropOutlineWidth, 1.6f);
    // Being inactive wins over being a drop target: the outline is 0 and not a dimmed 0.6.
    EXPECT_FLOAT_EQ (makeModKnobRingStyle (flagsOf (false, false, true, false)).dropOutlineAlpha, 0.0f);
}

TEST (ModKnobRingStyle, StateBytesForwardToTheSameStyle)
{
    // Reading the cases together, the second to fourth bytes are hovered, dragged and drop target,
    // the fifth asks for emphasis and the last is active.
    EXPECT_EQ (getModRingStyle ({ 1, 0, 0, 0, 0, 1 }), makeModKnobRingStyle ({}));
    EXPECT_EQ (getModRingStyle ({ 1, 1, 1, 0, 0, 1 }), makeModKnobRingStyle (flagsOf (false, true, false, true)));
    EXPECT_EQ (getModRingStyle ({ 1, 0, 0, 1, 0, 0 }), makeModKnobRingStyle (flagsOf (false, false, true, false)));

    // Emphasis works as a floor on the handle outlines: 0.42 rises to 0.58 and 0.12 to 0.16, but
    // the dragged outline of 0.78 stays as it is.
    const auto emphasised = getModRingStyle ({ 1, 0, 0, 0, 1, 1 });
    EXPECT_FLOAT_EQ (emphasised.handleOutlineAlpha, 0.58f);
    EXPECT_FLOAT_EQ (emphasised.handleInnerOutlineAlpha, 0.16f);
    EXPECT_FLOAT_EQ (getModRingStyle ({ 1, 0, 1, 0, 1, 1 }).handleOutlineAlpha, 0.78f) << "dragged is already above";
    // The floor comes before the dimming. In the other order an inactive handle would be lifted
    // back to the full 0.58.
    EXPECT_FLOAT_EQ (getModRingStyle ({ 1, 0, 0, 0, 1, 0 }).handleOutlineAlpha, 0.58f * 0.45f);
}

TEST (ModKnobRingStyle, GlowCircleKeepsItsMarginInsideTheArea)
{
    const juce::Rectangle<float> area (0.0f, 0.0f, 100.0f, 60.0f);

    EXPECT_TRUE (getGlowCircleBounds ({ 120.0f, 30.0f }, area, 50.0f, 0.0f).isEmpty()) << "centre outside";
    // The centre is 10 from the left edge, and a margin of 10 leaves a radius of 0, which counts
    // as nothing to draw.
    EXPECT_TRUE (getGlowCircleBounds ({ 10.0f, 30.0f }, area, 50.0f, 10.0f).isEmpty()) << "margin reaches the edge";
    EXPECT_TRUE (getGlowCircleBounds ({ 50.0f, 30.0f }, area, 0.0f, 0.0f).isEmpty()) << "no radius";
    EXPECT_TRUE (getGlowCircleBounds ({ 0.0f, 0.0f }, {}, 5.0f, 0.0f).isEmpty()) << "no area";
    // The room is 10 - 2 = 8, more than the wanted radius of 5, so the radius stands and the
    // circle is 10 across.
    EXPECT_EQ (getGlowCircleBounds ({ 10.0f, 30.0f }, area, 5.0f, 2.0f), juce::Rectangle<float> (5.0f, 25.0f, 10.0f, 10.0f));
    // Here the room decides: the nearest edges are 30 away, less the margin of 4 gives a radius of
    // 26, so the box starts at (24, 4) and is 52 wide.
    EXPECT_EQ (getGlowCircleBounds ({ 50.0f, 30.0f }, area, 100.0f, 4.0f), juce::Rectangle<float> (24.0f, 4.0f, 52.0f, 52.0f));
}

TEST (ModKnobRingStyle, OutlineAlphaScalesWithinZeroToOne)
{
    const SkinColourScheme scheme;  // outline #24FFFFFF: alpha 36
    EXPECT_EQ (scaleColourAlpha (scheme, -1.0f).getAlpha(), 0);
    EXPECT_EQ (scaleColourAlpha (scheme, 5.0f).getAlpha(), 36);
    // The product is rounded, not cut: 36 * 0.9 = 32.4 gives 32, while 36 * 0.86 = 30.96 gives 31.
    // Factors outside 0 to 1 are clamped first, so 5 leaves the alpha at 36.
    EXPECT_EQ (scaleColourAlpha (scheme, 0.9f).getAlpha(), 32);
    EXPECT_EQ (scaleColourAlpha (scheme, 0.78f).getAlpha(), 28);
    EXPECT_EQ (scaleColourAlpha (scheme, 0.86f).getAlpha(), 31);
    // Restoring full alpha uncovers the colour beneath, which scaling must leave white.
    EXPECT_EQ (scaleColourAlpha (scheme, 0.5f).withAlpha ((juce::uint8) 0xFF), C (0xFFFFFFFF));
}

// A knob whose dial centre lies 27 px from its nearest edge.
ModKnobRingGeometry workedExampleGeometry()
{
    return ModKnobRingGeometry::forKnob ({ 10.0f, 10.0f, 34.0f, 34.0f }, 54.0f, 54.0f);
}

TEST (ModKnobRingGeometry, RingsShrinkByThePitchUntilTheyNoLongerFit)
{
    const auto g = workedExampleGeometry();
    EXPECT_FLOAT_EQ (g.ringStroke, 2.0f);
    EXPECT_FLOAT_EQ (g.ringPitch, 3.5f);
    EXPECT_FLOAT_EQ (g.trackStroke, 1.0f);
    // The outer ring's box reaches 3 px beyond the 34 px dial on each side.
    EXPECT_EQ (g.ringArea, juce::Rectangle<float> (7.0f, 7.0f, 40.0f, 40.0f));
    // Each ring is inset by one pitch per side: ring 2 moves in by 2 * 3.5 = 7, so 40 becomes 26.
    EXPECT_EQ (g.ringRect (2), juce::Rectangle<float> (14.0f, 14.0f, 26.0f, 26.0f));
    EXPECT_TRUE (g.ringRect (-1).isEmpty());
    EXPECT_TRUE (g.ringFits (4));   // 40 - 8 * 3.5 = 12 > 8
    EXPECT_FALSE (g.ringFits (5));  // 5 is not wider than 8
    EXPECT_FALSE (ModKnobRingGeometry::forKnob ({}, 0.0f, 40.0f).isUsable());
}

TEST (ModKnobRingStyle, GlowOfTheWorkedExample)
{
    const auto geometry = workedExampleGeometry();
    const C colour (0xFF20A0E0);

    // Draws on an otherwise empty canvas, so a pixel's alpha is what the glow alone put there.
    auto render = [&] (const ModKnobRingStyle& style, const ModKnobRingGeometry& g) {
        auto image = makeCanvas (54, 54);
        juce::Graphics graphics (image);
        drawModKnobGlow (graphics, g, colour, style);
        return image;
    };

    const auto hovered = render (makeModKnobRingStyle (flagsOf (true, false, false, true)), geometry);
    EXPECT_NEAR (hovered.getPixelAt (27, 27).getAlpha(), 0.12f * 255.0f, 3.0f) << "centre of the gradient";
    EXPECT_EQ (hovered.getPixelAt (27, 4).getAlpha(), 0) << "the disc of radius 21 stops at y = 6";
    EXPECT_GT (hovered.getPixelAt (27, 6).getAlpha(), hovered.getPixelAt (27, 10).getAlpha()) << "bright rim";
    // The inner ring's box has side 36, so its top edge lies at y = 27 - 18 = 9.
    EXPECT_GT (hovered.getPixelAt (27, 9).getAlpha(), hovered.getPixelAt (27, 11).getAlpha()) << "inner ring, side 36";

    EXPECT_EQ (countDifferentPixels (render (makeModKnobRingStyle ({}), geometry), { 0, 0, 54, 54 }, {}, 0), 0);

    auto small = geometry;
    // Four strokes of 2 px make 8, and the ring is exactly 8 wide, which is the boundary case: it
    // must be strictly wider for a glow.
    small.ringArea = juce::Rectangle<float> (8.0f, 8.0f).withCentre (geometry.centre);
    EXPECT_EQ (countDifferentPixels (render (makeModKnobRingStyle (flagsOf (true, false, false, true)), small),
                                     { 0, 0, 54, 54 }, {}, 0), 0) << "outer ring not wider than four strokes";

    auto nearEdge = geometry;
    nearEdge.centre = { 2.0f, 27.0f };
    EXPECT_EQ (countDifferentPixels (render (makeModKnobRingStyle (flagsOf (true, false, false, true)), nearEdge),
                                     { 0, 0, 54, 54 }, {}, 0), 0) << "centre within the glow's margin of the edge";
}

//==============================================================================
struct RingKnob
{
    RingKnob (int size = 80)
    {
        knob.setLookAndFeel (&lookAndFeel);
        knob.setRange (0.0, 1.0);
        knob.setValue (0.5, juce::dontSendNotification);
        knob.setSize (size, size);
        // Comes last because the dial bounds are read from the knob, which needs its look-and-feel
        // and size by then.
        geometry = ModKnobRingGeometry::forKnob (getModKnobDialBounds (knob), (float) size, (float) size);
    }

    ~RingKnob() { knob.setLookAndFeel (nullptr); }

    // Draws only rings and halo on black, never the knob itself, so colour found in the image
    // comes from the modulation drawing. The halo goes over the rings.
    juce::Image paint (const std::vector<ModRingRouteDisplay>& routes, bool dropHover = false, bool enabled = true)
    {
        auto image = makeCanvas (knob.getWidth(), knob.getHeight(), juce::Colours::black);
        juce::Graphics g (image);
        lookAndFeel.drawModulationRings (g, geometry, knob, routes);

        if (dropHover)
            lookAndFeel.drawModulationDropHalo (g, geometry, enabled);

        return image;
    }

    // Maps position 0 to 1 onto the slider's own rotary travel, at a radius of half the ring's
    // box. The value 0.5 is thus the middle of the travel.
    juce::Point<float> onRing (int ring, float position) const
    {
        const auto rotary = knob.getRotaryParameters();
        const auto r = geometry.ringRect (ring);
        return pointAtAngle (r.getCentre(), r.getWidth() / 2.0f,
                             rotary.startAngleRadians + position * (rotary.endAngleRadians - rotary.startAngleRadians));
    }

    // Declared before the knob so that it is destroyed after it.
    CustomLookAndFeel lookAndFeel;
    juce::Slider knob { juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox };
    ModKnobRingGeometry geometry;
};

// Leaves the live fields at their defaults, so positions follow from the knob's value, the depth
// and the source.
ModRingRouteDisplay route (C colour, float depth, float sourceValue)
{
    ModRingRouteDisplay r;
    r.colour = colour;
    r.depth = depth;
    r.sourceValue = sourceValue;
    return r;
}

const C orange (0xFFFF8000), cyan (0xFF00C0FF), green (0xFF00FF00);

// The distance limit is wide because arcs are translucent over black and come out darker than
// their route colour. The chroma floor keeps greys from passing.
bool looksLike (C pixel, C colour) { return colourDistance (pixel.withAlpha ((juce::uint8) 0xFF), colour) < 110 && chroma (pixel) > 60; }

TEST (ModulationRings, TwoRoutesDrawTheirArcsOnTheirOwnRings)
{
    RingKnob k;
    // Route 0 sweeps up from the value (0.5) to 1, route 1 down to 0 and sits at full output.
    const auto image = k.paint ({ route (orange, 0.5f, 0.0f), route (cyan, -0.5f, 1.0f) });

    EXPECT_TRUE (looksLike (image.getPixelAt (juce::roundToInt (k.onRing (0, 0.75f).x), juce::roundToInt (k.onRing (0, 0.75f).y)), orange));
    EXPECT_LT (peakChromaNear (image, k.onRing (0, 0.25f), 0), 10) << "nothing below the value on ring 0";
    EXPECT_TRUE (looksLike (image.getPixelAt (juce::roundToInt (k.onRing (1, 0.25f).x), juce::roundToInt (k.onRing (1, 0.25f).y)), cyan));
    EXPECT_LT (peakChromaNear (image, k.onRing (1, 0.75f), 0), 10) << "nothing above the value on ring 1";

    // Handles at the depth ends: route 0 at 1.0 on ring 0, route 1 at 0.0 on ring 1.
    EXPECT_GT (peakChromaNear (image, k.onRing (0, 1.0f), 1), 150);
    // The high threshold of 150 asks for the nearly solid handle; a faint halo or a blended edge
    // would not reach it.
    EXPECT_GT (peakChromaNear (image, k.onRing (1, 0.0f), 1), 150);
}

TEST (ModulationRings, RoutesStopWhereRingsNoLongerFit)
{
    RingKnob small (30);
    ASSERT_TRUE (small.geometry.ringFits (1));
    ASSERT_FALSE (small.geometry.ringFits (2));

    const auto image = small.paint ({ route (orange, 0.3f, 0.0f), route (cyan, 0.3f, 0.0f), route (green, 0.5f, 1.0f) });

    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x)
        {
            const auto p = image.getPixelAt (x, y);
            // Only the third route's green passes all three limits: orange is too red and cyan too
            // blue. A match would mean that a ring was drawn although it does not fit.
            ASSERT_FALSE (p.getGreen() > 150 && p.getRed() < 80 && p.getBlue() < 80) << x << "," << y;
        }
}

TEST (ModulationRings, ZeroDepthLeavesOnlyTheHandleOnTheValue)
{
    RingKnob k;
    // With no depth the source has nothing to scale: 0.5 + 0 * 0.7 is still 0.5, so the live dot
    // falls on the handle.
    const auto image = k.paint ({ route (orange, 0.0f, 0.7f) });

    EXPECT_GT (peakChromaNear (image, k.onRing (0, 0.5f), 1), 150) << "handle on the value";

    for (float p : { 0.1f, 0.3f, 0.7f, 0.9f })
        EXPECT_LT (peakChromaNear (image, k.onRing (0, p), 1), 10) << p;
}

TEST (ModulationRings, LivePositionsOverrideTheDepthAndAreClamped)
{
    RingKnob k;
    // A depth of 0.9 from 0.5 would fill the travel up to its end. The probe at 0.8 lies inside
    // that sweep but outside the live span of 0.25 to 0.6, which tells the two apart.
    auto r = route (orange, 0.9f, 0.0f);
    r.hasLive = true;
    r.liveValue = 0.25f;
    r.liveEnd = 0.6f;
    r.liveModulated = 1.7f;  // clamped to the end of the travel
    const auto image = k.paint ({ r });

    EXPECT_GT (peakChromaNear (image, k.onRing (0, 0.4f), 0), 60) << "arc between the live positions";
    EXPECT_LT (peakChromaNear (image, k.onRing (0, 0.8f), 1), 10) << "not where the depth would reach";
    EXPECT_GT (peakChromaNear (image, k.onRing (0, 1.0f), 1), 30) << "live dot at the clamped end";
}

TEST (ModulationRings, LiveDotMirrorsANegativeSourceAcrossTheValue)
{
    // Depth 0.4 from 0.5: the arc runs to 0.9; a source at -1 puts the live dot at 0.1.
    RingKnob k;
    EXPECT_GT (peakChromaNear (k.paint ({ route (orange, 0.4f, -1.0f) }), k.onRing (0, 0.1f), 1), 60);
    // The control case: with the source at 0 the dot stays at 0.5, so the colour found at 0.1
    // above is the dot and not part of the arc.
    EXPECT_LT (peakChromaNear (k.paint ({ route (orange, 0.4f, 0.0f) }), k.onRing (0, 0.1f), 1), 10);
}

TEST (ModulationRings, DropHaloTintsTheOuterRingOnlyOnEnabledKnobs)
{
    RingKnob k;
    const auto enabled = k.paint ({}, true, true);
    const auto disabled = k.paint ({}, true, false);

    // The halo also fills the middle of the knob, so the centre pixel shows its tint without
    // depending on the ring's position.
    EXPECT_GT (colourDistance (enabled.getPixelAt (40, 40), juce::Colours::black), 10);
    EXPECT_GT (enabled.getPixelAt (40, 40).getRed(), enabled.getPixelAt (40, 40).getBlue()) << "the thumb colour";
    EXPECT_GT (peakChromaNear (enabled, k.onRing (0, 0.3f), 2), 60) << "outline around the outer ring";
    EXPECT_EQ (countDifferentPixels (disabled, { 0, 0, 80, 80 }, juce::Colours::black, 0), 0);
}
} // namespace
