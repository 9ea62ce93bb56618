/*
 * Maps each route's value, depth end and live position to angles along the knob's travel and
 * paints them on that route's ring. ringAngles is the common step: body, live dot and handle each
 * call it afresh, so they agree even when a knob paints them at different times. The geometry
 * gives ring rectangles and stroke width, makeModKnobRingStyle turns a route's flags into alphas
 * and sizes, and neither is stored here. drawModulationRings fixes the order, and its parts expect
 * a ring index that countModulationRings has let through.
 */
#include "UI/Foundation/CustomLookAndFeel.h"

#include "UI/Foundation/SaturatingColour.h"

#include <cmath>

/*  The modulation-ring members of CustomLookAndFeel: a knob's routes drawn as concentric rings
    around its dial (ring 0 outermost), and the drop highlight while a source is dragged over.
*/

namespace
{
juce::Colour at (juce::Colour c, float alpha) noexcept
{
    return SaturatingColour::withAlpha (c, alpha);
}

// Angle 0 points up and angles grow clockwise, matching addCentredArc: radius 10 at a quarter turn
// lands 10 px right of the centre. Dots and handles placed here therefore sit on the arcs.
juce::Point<float> pointAt (juce::Point<float> centre, float radius, float angle) noexcept
{
    return { centre.x + radius * std::sin (angle), centre.y - radius * std::cos (angle) };
}

// The ring rectangle is the centre line of the stroke, so half the width falls on either side of
// it, and the rounded caps run half a width past both angles.
void strokeRingArc (juce::Graphics& g, juce::Rectangle<float> ring, float from, float to, float width)
{
    juce::Path arc;
    const auto c = ring.getCentre();
    arc.addCentredArc (c.x, c.y, ring.getWidth() / 2.0f, ring.getHeight() / 2.0f, 0.0f, from, to, true);
    g.strokePath (arc, juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

struct Travel
{
    float startAngle, angleSpan;
    double minimum, maximum, value;
};

Travel readTravel (const juce::Slider& knob)
{
    const auto rotary = knob.getRotaryParameters();
    const auto minimum = knob.getMinimum();
    // The maximum is raised to the minimum if it lies below, because proportionOf uses the pair as
    // jlimit bounds.
    return { rotary.startAngleRadians, rotary.endAngleRadians - rotary.startAngleRadians, minimum,
             juce::jmax (knob.getMaximum(), minimum), knob.getValue() };
}

float proportionOf (juce::Slider& knob, const Travel& t, double value)
{
    // The slider's own mapping is used so that a skewed range lands where the knob draws it. That
    // call is not const, which is why the knob is passed as a mutable reference.
    return (float) knob.valueToProportionOfLength (juce::jlimit (t.minimum, t.maximum, value));
}

/** Where route's value, depth end and live dot sit on its ring, as angles. */
struct RingAngles
{
    float value, end, live;
};

RingAngles ringAngles (juce::Slider& knob, const ModRingRouteDisplay& route)
{
    const auto travel = readTravel (knob);
    float valuePos, endPos, livePos;

    // With live data the positions are already proportions of the travel and are only clamped; the
    // knob's value and the route's depth are not consulted.
    if (route.hasLive)
    {
        valuePos = juce::jlimit (0.0f, 1.0f, route.liveValue);
        endPos = juce::jlimit (0.0f, 1.0f, route.liveEnd);
        livePos = juce::jlimit (0.0f, 1.0f, route.liveModulated);
    }
    else
    {
        // Depth is a fraction of the whole range in value units. On a linear 0..10 knob at 4,
        // depth 0.5 and source 0.5 give an offset of 5, the end at 9 (0.9) and the live dot at 6.5
        // (0.65). Sums beyond the range stop at its limits.
        const auto offset = (double) route.depth * (travel.maximum - travel.minimum);
        endPos = proportionOf (knob, travel, travel.value + offset);
        livePos = proportionOf (knob, travel, travel.value + (double) route.sourceValue * offset);
        valuePos = proportionOf (knob, travel, travel.value);
    }

    return { travel.startAngle + travel.angleSpan * valuePos, travel.startAngle + travel.angleSpan * endPos,
             travel.startAngle + travel.angleSpan * livePos };
}

float ringRadius (const ModKnobRingGeometry& geometry, int ringIndex) noexcept
{
    const auto ring = geometry.ringRect (ringIndex);
    return juce::jmin (ring.getWidth(), ring.getHeight()) / 2.0f;
}
} // namespace

int CustomLookAndFeel::countModulationRings (const ModKnobRingGeometry& geometry, size_t routes) noexcept
{
    int shown = 0;

    // Counts an unbroken run from the outermost ring: with five routes and ring 3 the first not to
    // fit, the result is 3. It never exceeds routes, which keeps the subspan and indexing in
    // drawModulationRings valid.
    while ((size_t) shown < routes && geometry.ringFits (shown))
        ++shown;

    return geometry.isUsable() ? shown : 0;
}

void CustomLookAndFeel::drawModulationRings (juce::Graphics& g, const ModKnobRingGeometry& geometry,
                                             juce::Slider& knob, std::span<const ModRingRouteDisplay> routes)
{
    const auto shown = countModulationRings (geometry, routes.size());
    // All glows come first, so the glow of a later route cannot wash over the arcs and handles of
    // an earlier one.
    drawModulationRingGlows (g, geometry, routes.first ((size_t) shown));

    for (int j = 0; j < shown; ++j)
    {
        drawModulationRingBody (g, geometry, knob, routes[(size_t) j], j);
        drawModulationRingLiveDot (g, geometry, knob, routes[(size_t) j], j);
        drawModulationRingHandle (g, geometry, knob, routes[(size_t) j], j);
    }
}

void CustomLookAndFeel::drawModulationRingGlows (juce::Graphics& g, const ModKnobRingGeometry& geometry,
                                                 std::span<const ModRingRouteDisplay> routes)
{
    for (const auto& route : routes)
        drawModKnobGlow (g, geometry, route.colour, makeModKnobRingStyle (route.flags));
}

void CustomLookAndFeel::drawModulationRingBody (juce::Graphics& g, const ModKnobRingGeometry& geometry, juce::Slider& knob,
                                                const ModRingRouteDisplay& route, int ringIndex)
{
    const auto travel = readTravel (knob);
    const auto style = makeModKnobRingStyle (route.flags);
    const auto ring = geometry.ringRect (ringIndex);
    const auto angles = ringAngles (knob, route);
    const ModRingSegmentContext segment { g, ring, travel.startAngle, travel.angleSpan, geometry.ringStroke };

    // The lobes take precedence over the plain sweep, which is drawn only when neither exists.
    // With both lobes the negative one goes down first, so the positive one lies on top where they
    // meet.
    if (route.hasPositiveLobe)
    {
        if (route.hasNegativeLobe)
            drawModulationRingSegment (segment, route.negativeStart, route.negativeEnd, route.negativeColour,
                                       route.subdued ? 0.18f : 0.3f);

        drawModulationRingSegment (segment, route.positiveStart, route.positiveEnd, route.colour,
                                   route.subdued ? 0.15f : 0.24f);
    }
    else if (route.hasNegativeLobe)
    {
        drawModulationRingSegment (segment, route.negativeStart, route.negativeEnd, route.negativeColour,
                                   route.subdued ? 0.18f : 0.3f);
    }
    else if (route.hasSweep)
    {
        drawModulationRingSegment (segment, route.sweepStart, route.sweepEnd, route.colour, route.subdued ? 0.1f : 0.16f);
    }

    // Compares the clamped angles, so zero depth draws no arc, and neither does a depth pushing
    // further out from a value already at its limit.
    if (angles.value != angles.end)
    {
        g.setColour (at (route.colour, style.arcAlpha));
        // A negative depth puts the end below the value, so the two are swapped to run the path
        // forwards: value 0.6 and end 0.3 are drawn from 0.3 to 0.6.
        strokeRingArc (g, ring, route.depth >= 0.0f ? angles.value : angles.end, route.depth >= 0.0f ? angles.end : angles.value,
                       style.arcWidthScale * geometry.ringStroke);
    }
}

void CustomLookAndFeel::drawModulationRingLiveDot (juce::Graphics& g, const ModKnobRingGeometry& geometry, juce::Slider& knob,
                                                   const ModRingRouteDisplay& route, int ringIndex)
{
    const auto style = makeModKnobRingStyle (route.flags);
    const auto live = pointAt (geometry.centre, ringRadius (geometry, ringIndex), ringAngles (knob, route).live);
    g.setColour (at (route.colour, style.liveHaloAlpha));
    // An empty rectangle centred on the point and expanded by a radius gives a circle of that
    // radius. The halo is filled before the brighter core so that the core stays visible.
    g.fillEllipse (juce::Rectangle<float>().withCentre (live).expanded (ModKnobRingGeometry::liveDotHaloRadius));
    g.setColour (at (route.colour.brighter (0.2f), style.liveCoreAlpha));
    g.fillEllipse (juce::Rectangle<float>().withCentre (live).expanded (ModKnobRingGeometry::liveDotCoreRadius));
}

void CustomLookAndFeel::drawModulationRingHandle (juce::Graphics& g, const ModKnobRingGeometry& geometry, juce::Slider& knob,
                                                  const ModRingRouteDisplay& route, int ringIndex)
{
    const auto style = makeModKnobRingStyle (route.flags);
    const auto handle = pointAt (geometry.centre, ringRadius (geometry, ringIndex), ringAngles (knob, route).end);
    const auto handleRadius = style.handleGrowth + ModKnobRingGeometry::handleBaseRadius;

    if (style.glowAlpha > 0.0f)
    {
        const auto b = geometry.bounds;
        const auto toEdge = juce::jmin (handle.x - b.getX(), b.getRight() - handle.x, handle.y - b.getY(),
                                        b.getBottom() - handle.y);
        // The halo is kept 1 px inside the geometry's bounds. A handle of radius 4 being dragged
        // asks for 7, but 6 px from the nearest edge it gets 5; at the very edge it gets none. The
        // disc itself is not limited.
        const auto haloRadius = juce::jmax (0.0f, juce::jmin (handleRadius + (route.flags.dragged ? 3.0f : 2.0f), toEdge - 1.0f));

        if (haloRadius > 0.0f)
        {
            g.setColour (at (route.colour, 0.55f * style.glowAlpha));
            g.fillEllipse (juce::Rectangle<float>().withCentre (handle).expanded (haloRadius));
        }
    }

    const auto handleDisc = juce::Rectangle<float>().withCentre (handle).expanded (handleRadius);
    g.setColour (at (route.colour, style.handleFillAlpha));
    g.fillEllipse (handleDisc);
    g.setColour (at (skinPalette.background, style.handleOutlineAlpha));
    g.drawEllipse (handleDisc, route.flags.dragged ? 1.6f : 1.1f);

    if (style.handleInnerOutlineAlpha > 0.0f)
    {
        // Sits 1 px inside the disc's edge: a radius of 3 gives a diameter of 4, and radii of 1 or
        // less give 0.
        const auto innerDiameter = juce::jmax (2.0f * handleRadius - 2.0f, 0.0f);
        g.setColour (at (juce::Colours::white, style.handleInnerOutlineAlpha));
        g.drawEllipse (juce::Rectangle<float> (innerDiameter, innerDiameter).withCentre (handle), 1.0f);
    }
}

void CustomLookAndFeel::drawModulationRingSegment (const ModRingSegmentContext& context, float start, float end,
                                                   juce::Colour colour, float alpha)
{
    start = juce::jlimit (0.0f, 1.0f, start);
    end = juce::jlimit (0.0f, 1.0f, end);

    // Spans of up to 0.2% of the travel are skipped; otherwise the rounded caps would turn them
    // into a visible dot.
    if (std::abs (end - start) <= 0.002f)
        return;

    // Start and end may come in either order; the smaller always becomes the first angle.
    const auto from = context.startAngle + context.travel * juce::jmin (start, end);
    const auto to = context.startAngle + context.travel * juce::jmax (start, end);
    const auto a = juce::jlimit (0.0f, 1.0f, alpha);

    // A wide stroke at 48% of the alpha goes under a narrower one at full alpha, giving soft
    // edges. An alpha of 0.24 paints about 0.115, then 0.24 over it.
    context.g.setColour (at (colour, a * 0.48f));
    strokeRingArc (context.g, context.ring, from, to, 2.45f * context.ringStroke);
    context.g.setColour (at (colour, a));
    strokeRingArc (context.g, context.ring, from, to, 1.35f * context.ringStroke);
}

void CustomLookAndFeel::drawModulationDropHalo (juce::Graphics& g, const ModKnobRingGeometry& geometry, bool knobEnabled)
{
    ModKnobRingFlags flags;
    flags.dropTarget = true;
    flags.active = knobEnabled;
    // Only the drop-target and active flags are set, so the halo's look comes from the shared ring
    // style and the disabled state shows up as an outline alpha of 0.
    const auto style = makeModKnobRingStyle (flags);

    if (style.dropOutlineAlpha <= 0.0f || ! geometry.isUsable())
        return;

    const auto outer = geometry.ringRect (0);
    const auto w = geometry.ringStroke;
    const auto thumb = findColour (juce::Slider::thumbColourId);
    // Half the stroke plus half a pixel leaves the fill just clear of ring 0's band. With a stroke
    // of 4 and a 60 px ring, the disc is 55 px wide and the outline below is 64 px.
    const auto inset = w / 2.0f + 0.5f;
    const juce::Rectangle<float> disc (outer.getX() + inset, outer.getY() + inset,
                                       juce::jmax (0.0f, outer.getWidth() - 2.0f * inset),
                                       juce::jmax (0.0f, outer.getHeight() - 2.0f * inset));

    if (! disc.isEmpty())
    {
        g.setColour (at (thumb, style.dropFillAlpha));
        g.fillEllipse (disc);
    }

    g.setColour (at (thumb, style.dropOutlineAlpha));
    g.drawEllipse (outer.expanded (w / 2.0f), style.dropOutlineWidth);
}
