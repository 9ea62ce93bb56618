#pragma once

#include "UI/Foundation/SkinColourScheme.h"

#include <juce_graphics/juce_graphics.h>

#include <array>

/*  How strongly the elements of a modulatable knob's rings are drawn. Each route that targets
    the knob is a ring around its dial: an arc from the knob's value to the value at the
    route's full depth ending in a round depth handle, a small dot at the value the route
    produces now, and a soft glow behind the knob while the ring is hovered or dragged. While a
    source is dragged over the knob, a drop highlight fills the disc inside the outermost ring.

    These routines are stateless: the knob builds the geometry and the flags on every paint,
    and the look-and-feel (CustomLookAndFeel::drawModulationRings) reads the style record.
    Message thread, inside paint calls.
*/

/** The state of one ring, filled by the knob on every paint. */
struct ModKnobRingFlags
{
    bool hovered = false;    // the ring under the mouse pointer
    bool dragged = false;    // the ring whose depth is being dragged
    bool dropTarget = false; // set only for the drop highlight
    bool active = true;      // the knob is enabled and the route's destination resolves

    bool operator== (const ModKnobRingFlags&) const = default;
};

/** Alphas, widths and sizes of a ring's elements. An alpha replaces the colour's alpha. */
struct ModKnobRingStyle
{
    float arcAlpha = 0.76f;
    float arcWidthScale = 1.0f;          // arc width as a multiple of ringStroke
    float liveCoreAlpha = 0.82f;
    float liveHaloAlpha = 0.12f;
    float handleFillAlpha = 0.9f;
    float handleGrowth = 0.0f;           // pixels added to the handle's radius
    float handleOutlineAlpha = 0.42f;
    float handleInnerOutlineAlpha = 0.12f;
    float dropFillAlpha = 0.1f;
    float dropOutlineAlpha = 0.56f;      // 0 or less: no drop highlight
    float dropOutlineWidth = 1.5f;
    float glowAlpha = 0.0f;              // 0 or less: no glow
    float glowRimAlpha = 0.0f;
    float glowInnerRingAlpha = 0.0f;
    float glowRimWidth = 1.0f;
    float glowEdgeMargin = 1.5f;         // extra distance the glow keeps from the knob's edges

    bool operator== (const ModKnobRingStyle&) const = default;
};

/** The geometry of a knob's rings, in the knob's local coordinates. */
struct ModKnobRingGeometry
{
    juce::Rectangle<float> bounds;    // the knob's local bounds
    juce::Rectangle<float> ringArea;  // the outermost ring (ring 0)
    juce::Point<float> centre;        // centre of the dial
    float ringStroke = 0.0f;          // stroke width of a route arc
    float trackStroke = 0.0f;         // stroke width of a ring's faint track
    float ringGap = 0.0f;             // free space between two rings
    float ringPitch = 0.0f;           // ringGap + ringStroke: inset from one ring to the next

    static constexpr float handleBaseRadius = 4.0f;
    static constexpr float ringMargin = 6.0f;
    static constexpr float liveDotCoreRadius = 2.4f;
    static constexpr float liveDotHaloRadius = 4.0f;
    static constexpr float edgeInset = 1.0f;

    /** The geometry for a knob of that size whose dial square is `dial`: with d the distance
        from the dial's centre to the nearest edge and h = max (d - 7, 0), rings of stroke
        0.1 h (2..4) spaced by a gap of 0.05 h (1.5..3), the outermost of side 2 h. A knob with
        no area gets an empty geometry.
    */
    static ModKnobRingGeometry forKnob (juce::Rectangle<float> dial, float width, float height) noexcept;

    /** Ring i: ringArea reduced by i * ringPitch on every side; empty for a negative index or an
        empty geometry.
    */
    juce::Rectangle<float> ringRect (int index) const noexcept;

    /** ringRect, under the name the modulation UI's knob code uses. */
    juce::Rectangle<float> ringBounds (int ringIndex) const noexcept { return ringRect (ringIndex); }

    /** False when bounds, ringArea, ringStroke or ringPitch is empty or zero. */
    bool isUsable() const noexcept;

    /** True while ring i is wider and taller than four ring strokes (routes beyond stop). */
    bool ringFits (int index) const noexcept;
};

/** What the knob hands the ring painter for one route (route i uses ring i). */
struct ModRingRouteDisplay
{
    float sourceValue = 0.0f;     // the source's current output
    float depth = 0.0f;           // signed route depth
    juce::Colour colour { 0xFFFF00FF };
    ModKnobRingFlags flags;

    bool hasLive = false;         // use the three positions below instead of computing them
    float liveValue = 0.0f;       // 0..1 along the travel: the knob's value
    float liveEnd = 0.0f;         // the value at full depth
    float liveModulated = 0.0f;   // the value the route produces now

    bool hasSweep = false;        // range of the whole sweep, 0..1
    float sweepStart = 0.0f, sweepEnd = 0.0f;
    bool subdued = false;         // sources without a declared output range

    bool hasPositiveLobe = false; // bipolar source: the positive side of the sweep
    float positiveStart = 0.0f, positiveEnd = 0.0f;
    bool hasNegativeLobe = false; // bipolar source: the negative side
    float negativeStart = 0.0f, negativeEnd = 0.0f;
    juce::Colour negativeColour { 0xFF36CEFF };

    bool operator== (const ModRingRouteDisplay&) const = default;
};

/** The ring a sweep segment is painted on, and the knob's rotary travel. */
struct ModRingSegmentContext
{
    juce::Graphics& g;
    juce::Rectangle<float> ring;
    float startAngle = 0.0f;    // radians, clockwise from 12 o'clock
    float travel = 0.0f;        // end angle minus start angle
    float ringStroke = 0.0f;
};

//==============================================================================
/** The style of a ring with these flags: the base values, then the hovered, dragged and drop
    values in that order, then, for an inactive ring, dimmed alphas and no glow or drop.
*/
ModKnobRingStyle makeModKnobRingStyle (const ModKnobRingFlags& flags) noexcept;

/** Paints the glow of one ring: a radial disc around the dial centre reaching the outside of
    the outermost ring (but kept off the knob's edges), with an inner ring and a bright rim.
    Nothing when the style has no glow or the outermost ring is not larger than four strokes.
*/
void drawModKnobGlow (juce::Graphics& g, const ModKnobRingGeometry& geometry, juce::Colour colour,
                      const ModKnobRingStyle& style);

/** The largest square around `centre` whose circle keeps `margin` inside `area`, capped at
    maxRadius; empty (0, 0, 0, 0) when none fits.
*/
juce::Rectangle<float> getGlowCircleBounds (juce::Point<float> centre, juce::Rectangle<float> area, float maxRadius,
                                            float margin) noexcept;

/** The scheme's panel outline with its alpha multiplied by the factor kept within 0..1. */
juce::Colour scaleColourAlpha (const SkinColourScheme& scheme, float factor) noexcept;

//==============================================================================
/*  The same routines under the names the knob's painting code also uses. */

using ModRingLayout = ModKnobRingGeometry;
using ModKnobRingLayout = ModKnobRingGeometry;

/** The style from the six state bytes of a route ([0] shown, [1] hovered, [2] dragged,
    [3] drop emphasis, [4] handle emphasis, [5] knob enabled). Handle emphasis raises the handle
    outline alphas to at least 0.58 and 0.16 before an inactive ring is dimmed.
*/
ModKnobRingStyle getModRingStyle (const std::array<juce::uint8, 6>& stateFlags) noexcept;

/** drawModKnobGlow. */
void drawModRingGlow (juce::Graphics& g, const ModRingLayout& layout, juce::Colour colour,
                      const ModKnobRingStyle& style);
