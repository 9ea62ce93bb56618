/*
 * Draws small icons chosen by a kind number. Their shapes are built once, in coordinates centred
 * on the origin with y pointing down, and shared from then on by getUiGlyphPath. drawUiGlyph
 * copies the shape, scales, turns and moves it into the given bounds, and then layers strokes,
 * with a fill beneath for some kinds, in tints of one colour; two kinds go through drawBadge,
 * which adds a hexagon plate. A kind's number ties together its place in makeGlyphSet and its
 * cases in styleOf and rotationOf, so the three must change together.
 */
#include "UiGlyphs.h"

#include <array>
#include <cmath>
#include <initializer_list>

namespace
{
using Pt = juce::Point<float>;

// How a kind is painted: stroked lays two strokes, filled puts a dark fill under them, and badge
// hands over to drawBadge.
enum class Style
{
    stroked,
    filled,
    badge
};

// The numbers are positions in makeGlyphSet: 5 the bars, 6 the hexagon, 11 the hub, 12 the dots,
// 13 the stacked cards and 23 the circle are filled, while 15 and 16 are the back and close
// badges.
Style styleOf (int kind) noexcept
{
    switch (kind)
    {
        case 5:
        case 6:
        case 11:
        case 12:
        case 13:
        case 23: return Style::filled;
        case 15:
        case 16: return Style::badge;
        default: return Style::stroked;
    }
}

// Needs at least one point, as the first is read before the loop. It starts a sub-path of its own,
// so it never joins on to what p already holds.
void addPolyline (juce::Path& p, std::initializer_list<Pt> points, bool closed = false)
{
    auto it = points.begin();
    p.startNewSubPath (*it);

    for (++it; it != points.end(); ++it)
        p.lineTo (*it);

    if (closed)
        p.closeSubPath();
}

void addLine (juce::Path& p, Pt from, Pt to)
{
    p.startNewSubPath (from);
    p.lineTo (to);
}

void addCircle (juce::Path& p, Pt centre, float diameter)
{
    p.addEllipse (centre.x - diameter * 0.5f, centre.y - diameter * 0.5f, diameter, diameter);
}

/** An open (or closed) line through point (i) for i = 0 .. count - 1. */
template <typename PointAt>
juce::Path makePointPath (int count, PointAt pointAt, bool closed = false)
{
    juce::Path p;
    p.startNewSubPath (pointAt (0));

    for (int i = 1; i < count; ++i)
        p.lineTo (pointAt (i));

    if (closed)
        p.closeSubPath();

    return p;
}

juce::Path makeSine()
{
    // One full period over 32 points: dividing by 31 puts the first at x = -0.5 and the last at
    // 0.5. With y pointing down, the first half of the wave dips below the centre line.
    return makePointPath (32, [] (int i) { return Pt ((float) i / 31.0f - 0.5f, 0.28f * std::sin (juce::MathConstants<float>::twoPi * (float) i / 31.0f)); });
}

juce::Path makeCard()
{
    juce::Path p;
    addPolyline (p, { { -0.44f, -0.32f }, { 0.22f, -0.32f }, { 0.38f, -0.16f }, { 0.38f, 0.32f }, { -0.44f, 0.32f } }, true);
    p.startNewSubPath (-0.34f, 0.02f);
    p.cubicTo (-0.27f, -0.18f, -0.2f, -0.18f, -0.13f, 0.02f);
    p.cubicTo (-0.06f, 0.22f, 0.02f, 0.22f, 0.09f, 0.02f);
    p.cubicTo (0.14f, -0.1f, 0.2f, -0.1f, 0.25f, 0.02f);
    addPolyline (p, { { 0.02f, -0.18f }, { 0.02f, 0.18f }, { 0.25f, 0.0f } }, true);
    return p;
}

juce::Path makeRisingCurve()
{
    juce::Path p;
    p.startNewSubPath (-0.5f, 0.35f);
    p.quadraticTo (-0.35f, 0.15f, 0.1f, 0.05f);
    p.quadraticTo (0.22f, -0.13f, 0.35f, -0.25f);
    p.quadraticTo (0.45f, -0.05f, 0.33f, -0.2f);
    return p;
}

juce::Path makeDial()
{
    juce::Path p;
    // addCentredArc measures angles clockwise from twelve o'clock, so both arcs cover the half
    // turn between -72 and 108 degrees, the inner one drawn backwards. Each starts its own
    // sub-path, so closeSubPath joins the ends of the inner arc alone.
    p.addCentredArc (0.0f, 0.0f, 0.45f, 0.45f, 0.0f, -1.2566371f, 1.884956f, true);
    p.addCentredArc (0.0f, 0.0f, 0.27f, 0.27f, 0.0f, 1.884956f, -1.2566371f, true);
    p.closeSubPath();
    addLine (p, { 0.0f, 0.0f }, { 0.0f, -0.32f });
    return p;
}

juce::Path makeSpiral()
{
    return makePointPath (24, [] (int i) {
        // The angle grows by 2.5 pi, one and a quarter turns, while the radius grows evenly from
        // 0.12 to 0.45.
        const auto a = 1.0f + 7.853982f * (float) i / 23.0f;
        const auto r = 0.12f + 0.33f * (float) i / 23.0f;
        return Pt (r * std::cos (a), r * std::sin (a));
    });
}

juce::Path makeBars()
{
    juce::Path p;
    p.addRectangle (-0.35f, -0.22f, 0.12f, 0.44f);
    p.addRectangle (-0.06f, -0.36f, 0.12f, 0.72f);
    p.addRectangle (0.23f, -0.3f, 0.12f, 0.6f);
    return p;
}

/** Six corners at `radius` around the centre, the first at `firstAngle` (radians, standard
    orientation), closed.
*/
juce::Path makeHexagonPath (Pt centre, float radius, float firstAngle)
{
    return makePointPath (
        6, [=] (int i) {
            const auto a = firstAngle + (float) i * juce::MathConstants<float>::pi / 3.0f;
            return Pt (centre.x + radius * std::cos (a), centre.y + radius * std::sin (a));
        },
        true);
}

juce::Path makeHexagon()
{
    // Starting at half pi puts the first corner at (0, 0.42), straight below the centre, so this
    // hexagon stands on a point. The badge plate starts at 0 and has flat top and bottom sides
    // instead.
    return makeHexagonPath ({}, 0.42f, juce::MathConstants<float>::halfPi);
}

juce::Path makeTriangle()
{
    juce::Path p;
    const Pt corners[] { { -0.3f, 0.15f }, { 0.25f, 0.22f }, { 0.05f, -0.3f } };
    addPolyline (p, { corners[0], corners[1], corners[2] }, true);

    for (const auto& corner : corners)
        addCircle (p, corner, 0.12f);

    return p;
}

juce::Path makeArch()
{
    juce::Path p;
    addLine (p, { -0.25f, 0.4f }, { -0.25f, -0.1f });
    p.addCentredArc (0.0f, -0.1f, 0.25f, 0.25f, 0.0f, 3.71f, 5.71f, true);
    p.lineTo (0.25f, 0.4f);
    p.closeSubPath();
    addPolyline (p, { { -0.15f, 0.2f }, { 0.0f, -0.1f }, { 0.15f, 0.2f } });
    return p;
}

juce::Path makeSquareWave()
{
    juce::Path p;
    addPolyline (p, { { -0.4f, 0.2f }, { -0.2f, 0.2f }, { -0.2f, -0.2f }, { 0.0f, -0.2f }, { 0.0f, 0.2f }, { 0.2f, 0.2f }, { 0.2f, -0.2f }, { 0.4f, -0.2f }, { 0.4f, 0.2f }, { 0.6f, 0.2f } });
    return p;
}

juce::Path makeLoop()
{
    juce::Path p;
    p.startNewSubPath (-0.1f, -0.4f);
    p.cubicTo (0.5f, -0.4f, 0.5f, 0.1f, 0.0f, 0.0f);
    p.cubicTo (-0.5f, -0.1f, -0.5f, 0.4f, 0.1f, 0.4f);
    p.cubicTo (0.6f, 0.4f, 0.3f, -0.2f, -0.2f, -0.2f);
    return p;
}

juce::Path makeHub()
{
    juce::Path p;
    addCircle (p, { 0.0f, 0.0f }, 0.2f);
    p.addEllipse (-0.35f, -0.35f, 0.15f, 0.15f);
    p.addEllipse (0.2f, -0.35f, 0.15f, 0.15f);
    p.addEllipse (0.0f, 0.3f, 0.15f, 0.15f);
    // A two-point sub-path encloses no area, so the fill this kind gets does not show the spokes;
    // the strokes that follow draw them.
    addLine (p, { 0.0f, 0.0f }, { -0.28f, -0.28f });
    addLine (p, { 0.0f, 0.0f }, { 0.28f, -0.28f });
    addLine (p, { 0.0f, 0.0f }, { 0.0f, 0.3f });
    return p;
}

juce::Path makeDots()
{
    juce::Path p;
    p.addEllipse (-0.08f, -0.08f, 0.16f, 0.16f);
    p.addEllipse (-0.36f, -0.26f, 0.12f, 0.12f);
    p.addEllipse (0.25f, -0.35f, 0.1f, 0.1f);
    p.addEllipse (0.13f, 0.23f, 0.14f, 0.14f);
    p.addEllipse (-0.24f, 0.16f, 0.08f, 0.08f);
    p.addEllipse (-0.43f, 0.07f, 0.06f, 0.06f);
    p.addEllipse (0.37f, -0.03f, 0.06f, 0.06f);
    return p;
}

juce::Path makeStackedCards()
{
    juce::Path p;

    // Each card lies 0.1 further left and 0.1 lower than the one before. They form one path, so
    // the strokes show all three outlines, even where the cards overlap.
    for (const Pt corner : { Pt (-0.2f, -0.35f), Pt (-0.3f, -0.25f), Pt (-0.4f, -0.15f) })
        p.addRoundedRectangle (corner.x, corner.y, 0.5f, 0.6f, 0.05f);

    return p;
}

juce::Path makeHelix()
{
    // The second strand and the rungs are collected apart because lineTo continues the latest
    // sub-path: a rung added to p inside the loop would break the first strand.
    juce::Path p, strandB, rungs;

    for (int j = 0; j <= 17; ++j)
    {
        const auto t = (float) j / 17.0f;
        const auto y = 0.8f * t - 0.4f;
        // Three half waves down the height. The strands mirror each other at x = w - 0.22 and 0.22
        // - w, and as w stays within 0.12 they keep at least 0.2 apart and never cross.
        const auto w = 0.12f * std::sin (3.0f * juce::MathConstants<float>::pi * t);
        const Pt a (w - 0.22f, y), b (0.22f - w, y);

        if (j == 0)
        {
            p.startNewSubPath (a);
            strandB.startNewSubPath (b);
        }
        else
        {
            p.lineTo (a);
            strandB.lineTo (b);
        }

        // Rungs at j = 3, 6, 9, 12 and 15, leaving the ends of the strands free. At j = 3, w is
        // about 0.12, so that rung runs from about -0.1 to 0.1.
        if (j >= 3 && j <= 15 && j % 3 == 0)
            addLine (rungs, a, b);
    }

    p.addPath (strandB);
    p.addPath (rungs);
    return p;
}

juce::Path makeBackBadge()
{
    juce::Path p;
    addPolyline (p, { { -0.165f, 0.0f }, { 0.145f, -0.205f }, { 0.145f, 0.205f } }, true);
    return p;
}

juce::Path makeCloseBadge()
{
    juce::Path p;
    addLine (p, { -0.205f, -0.205f }, { 0.205f, 0.205f });
    addLine (p, { 0.205f, -0.205f }, { -0.205f, 0.205f });
    return p;
}

juce::Path makeBarAndChevron()
{
    juce::Path p;
    addLine (p, { -0.34f, -0.28f }, { -0.34f, 0.28f });
    addPolyline (p, { { -0.12f, -0.3f }, { 0.3f, 0.0f }, { -0.12f, 0.3f } });
    return p;
}

juce::Path makePulse()
{
    juce::Path p;
    addPolyline (p, { { -0.42f, 0.18f }, { -0.18f, 0.18f }, { -0.18f, -0.18f }, { 0.12f, -0.18f }, { 0.12f, 0.18f }, { 0.42f, 0.18f } });
    return p;
}

juce::Path makeCircularArrow()
{
    juce::Path p;
    // Clockwise from about 32 to 324 degrees, which leaves a gap of some 68 degrees at the top.
    p.addCentredArc (0.0f, 0.0f, 0.54f, 0.54f, 0.0f, 0.5654867f, 5.6548667f, true);
    addPolyline (p, { { 0.22f, -0.28f }, { 0.44f, -0.23f }, { 0.28f, -0.06f } }, true);
    return p;
}

// direction is 1 or -1 and multiplies each x: at 1 the chevron points right, towards its bar, and
// -1 gives the mirror image.
juce::Path makeChevronBar (float direction)
{
    juce::Path p;
    addPolyline (p, { { -0.26f * direction, -0.28f }, { 0.16f * direction, 0.0f }, { -0.26f * direction, 0.28f } });
    addLine (p, { 0.34f * direction, -0.24f }, { 0.34f * direction, 0.24f });
    return p;
}

juce::Path makeBook()
{
    juce::Path p;

    // Both pages run from the top of the spine to its bottom, with side mirroring the x values;
    // the spine itself is the line added after the loop.
    for (const auto side : { -1.0f, 1.0f })
    {
        p.startNewSubPath (0.0f, -0.3f);
        p.quadraticTo (0.17f * side, -0.38f, 0.42f * side, -0.29f);
        p.lineTo (0.42f * side, 0.25f);
        p.quadraticTo (0.18f * side, 0.18f, 0.0f, 0.32f);
    }

    addLine (p, { 0.0f, -0.3f }, { 0.0f, 0.32f });
    return p;
}

juce::Path makeCircle()
{
    juce::Path p;
    addCircle (p, { 0.0f, 0.0f }, 0.8f);
    return p;
}

using GlyphSet = std::array<juce::Path, UiGlyph::numKinds>;

// The order is the kind number, counted from 0 for the sine to 23 for the circle. A new glyph
// inserted in the middle would shift the later ones away from their cases in styleOf and
// rotationOf.
GlyphSet makeGlyphSet()
{
    return { makeSine(), makeCard(), makeRisingCurve(), makeDial(), makeSpiral(), makeBars(), makeHexagon(), makeTriangle(),
             makeArch(), makeSquareWave(), makeLoop(), makeHub(), makeDots(), makeStackedCards(), makeHelix(),
             makeBackBadge(), makeCloseBadge(), makeBarAndChevron(), makePulse(), makeCircularArrow(), makeChevronBar (1.0f),
             makeChevronBar (-1.0f), makeBook(), makeCircle() };
}

/** An alpha byte scaled by a factor, rounded and limited to 255. */
juce::uint8 scaledAlpha (int alpha, float factor) noexcept
{
    // For example, 255 at 0.18 gives 45.9, rounded to 46. Returning a byte makes withAlpha take
    // its 0..255 overload rather than the 0..1 one.
    return (juce::uint8) juce::jlimit (0, 255, juce::roundToInt ((float) alpha * factor));
}

void strokeIn (juce::Graphics& g, const juce::Path& p, juce::Colour colour, float width)
{
    g.setColour (colour);
    g.strokePath (p, juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

// The angle in radians at t seconds: kinds 10 and 12 turn steadily, once in about 21 seconds,
// while 6, 7 and 11 sway by up to 0.22, about 12.6 degrees, each way in a cycle of about 9
// seconds.
float rotationOf (int kind, double t) noexcept
{
    switch (kind)
    {
        case 10:
        case 12: return (float) (0.3 * t);
        case 6:
        case 7:
        case 11: return (float) (0.22 * std::sin (0.7 * t));
        default: return 0.0f;
    }
}

// The colours arrive with the opacity already in their alpha, so opacity itself is needed just for
// the black plate. No time is passed in: badges neither pulse nor turn.
void drawBadge (juce::Graphics& g, juce::Rectangle<float> bounds, int kind, juce::Colour base, juce::Colour light,
                juce::Colour dark, float opacity)
{
    const auto a = (int) base.getAlpha();
    const auto shorter = juce::jmin (bounds.getWidth(), bounds.getHeight());
    const auto area = bounds.reduced (0.06f * shorter);
    const auto centre = bounds.getCentre();
    // In bounds 100 wide and high, the margin of 6 on each side leaves 88, so the hexagon's radius
    // is 39.6.
    const auto radius = 0.45f * juce::jmin (area.getWidth(), area.getHeight());

    const auto hexagon = makeHexagonPath (centre, radius, 0.0f);
    g.setColour (juce::Colours::black.withAlpha (0.3f * opacity));
    g.fillPath (hexagon);
    // Widest and faintest first: the later, narrower strokes must land on top for the edge to fade
    // outwards from a bright core.
    strokeIn (g, hexagon, base.withAlpha (scaledAlpha (a, 0.18f)), 2.6f);
    strokeIn (g, hexagon, base.withAlpha (scaledAlpha (a, 0.72f)), 1.15f);
    strokeIn (g, hexagon, light.withAlpha (scaledAlpha (light.getAlpha(), 0.46f)), 0.55f);

    auto glyph = getUiGlyphPath (kind);
    glyph.applyTransform (juce::AffineTransform::scale (shorter * 0.5f * 0.78f).translated (centre));
    g.setColour (base.withAlpha (scaledAlpha (a, 0.2f)));
    // Fills the back badge's triangle; the close badge is two bare lines with no area, so its
    // cross comes from the strokes below.
    g.fillPath (glyph);
    strokeIn (g, glyph, dark.withAlpha (scaledAlpha (dark.getAlpha(), 0.42f)), 2.4f);
    strokeIn (g, glyph, base.withAlpha (scaledAlpha (a, 0.88f)), 1.65f);
    strokeIn (g, glyph, light.withAlpha (scaledAlpha (light.getAlpha(), 0.78f)), 0.78f);
}
} // namespace

const juce::Path& getUiGlyphPath (int kind)
{
    // Built on the first call and kept, so the returned reference stays good for later frames.
    // Negative kinds and those from fallbackKind up share the fallback's path.
    static const GlyphSet glyphs = makeGlyphSet();
    return glyphs[(size_t) (juce::isPositiveAndBelow (kind, UiGlyph::fallbackKind) ? kind : UiGlyph::fallbackKind)];
}

void drawUiGlyph (juce::Graphics& g, juce::Rectangle<float> bounds, int kind, juce::Colour colour, float opacity,
                  double timeSeconds)
{
    if (opacity <= 0.0f || bounds.getWidth() <= 0.0f || bounds.getHeight() <= 0.0f)
        return;

    const juce::Graphics::ScopedSaveState savedState (g);
    const auto visibility = juce::jmin (opacity, 1.0f);
    const auto a = juce::roundToInt ((float) colour.getAlpha() * visibility);
    // The cast picks withAlpha's byte overload; a plain int would be ambiguous between that one
    // and the float one.
    const auto base = colour.withAlpha ((juce::uint8) a);
    const auto light = base.brighter (0.35f).withAlpha (scaledAlpha (a, 0.95f));
    const auto dark = base.darker (0.65f).withAlpha (scaledAlpha (a, 0.65f));
    // Limits kind just as getUiGlyphPath does, so an unknown kind gets the fallback's style along
    // with its path.
    const auto style = styleOf (juce::isPositiveAndBelow (kind, UiGlyph::fallbackKind) ? kind : UiGlyph::fallbackKind);

    if (style == Style::badge)
    {
        drawBadge (g, bounds, kind, base, light, dark, visibility);
        return;
    }

    const auto pulse = (float) std::sin (0.9 * timeSeconds);
    // Half the shorter side times 0.8, swelling and shrinking by 5 percent about every 7 seconds:
    // for a shorter side of 100, the scale moves between 38 and 42.
    const auto size = juce::jmin (bounds.getWidth(), bounds.getHeight()) * 0.5f * 0.8f * (1.0f + 0.05f * pulse);
    // This has to be a copy: the transform below would otherwise change the shared glyph for every
    // later caller.
    auto glyph = getUiGlyphPath (kind);
    // The order matters: turning happens about the glyph's own origin, before the move to the
    // centre of the bounds. As the path is scaled here and not the context, the stroke widths
    // below do not grow with the bounds.
    glyph.applyTransform (juce::AffineTransform::scale (size).rotated (rotationOf (kind, timeSeconds)).translated (bounds.getCentre()));

    if (style == Style::filled)
    {
        g.setColour (dark);
        g.fillPath (glyph);
        strokeIn (g, glyph, base.withAlpha (scaledAlpha (a, 0.85f)), 1.1f);
        strokeIn (g, glyph, light, 0.7f);
        return;
    }

    strokeIn (g, glyph, base.withAlpha (scaledAlpha (a, 0.4f)), 1.9f);
    strokeIn (g, glyph, light, 1.1f);
}
