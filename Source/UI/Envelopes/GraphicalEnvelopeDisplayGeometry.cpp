/*
 * Turns the envelope state into screen paths and paints them over a grid. rebuildCurvePath picks
 * the MSEG or the DAHDSR outline by msegMode and keeps it in curvePath, which drawFilledCurve then
 * fills and strokes. For an MSEG, buildShapePath first matches the segment list to the points,
 * then walks the segments and lets addSegmentLines extend the path from each start point. Since
 * curvePath holds screen coordinates, it has to be rebuilt after a change of shape, size or zoom
 * and before the next paint.
 */
#include "GraphicalEnvelopeDisplay.h"

#include "Voice/MsegEnvelope.h"

#include <algorithm>
#include <cmath>

/*  The outlines of the envelope display: every segment shape sampled along the segment's
    on-screen length, with the voices' own formulas (evaluateMsegSegment) and random steps
    (hashedMsegStep), so drawn and played shapes agree.
*/
namespace
{
using ORVANE::Envelopes::SegmentShape;

// Segments this short or shorter, negative ones included, are drawn as a plain jump and never
// reach the shape formulas.
constexpr double zeroDuration = 1.0e-9;
// The caps are reached at 512 pixels for a custom curve and 256 for a formula; longer segments get
// longer pieces instead of more of them.
constexpr int maxCurvePieces = 256, maxFormulaPieces = 128, minPieces = 8;
// How far past the view's edges a segment still gets its full outline: more than half the
// widest stroke painted along the outline.
constexpr float offscreenMargin = 16.0f;

// False for the shapes that have a case of their own in addSegmentLines, true for those that end
// in its default branch. The two switches have to be kept in step when a shape is added.
bool isFormulaShape (int shape) noexcept
{
    switch (shape)
    {
        case (int) SegmentShape::CustomCurve:
        case (int) SegmentShape::Linear:
        case (int) SegmentShape::RampUp:
        case (int) SegmentShape::Square:
        case (int) SegmentShape::Stair:
        case (int) SegmentShape::SampleAndHold:
        case (int) SegmentShape::Step:
            return false;

        default:
            return true; // the curved formulas, and unknown ids drawn as a line
    }
}

/** Line pieces of a curved segment: one per two pixels, 8 at least and `most` at most. */
int pieceCount (juce::Point<float> a, juce::Point<float> b, int most) noexcept
{
    // The product is cut to a whole number: 100 pixels give 50 pieces, while 10 pixels give 5,
    // which is raised to 8.
    const auto n = (int) (a.getDistanceFrom (b) * 0.5f);
    return n <= 7 ? minPieces : std::min (n, most);
}
} // namespace

float GraphicalEnvelopeDisplay::hashedRandom (uint32_t k) noexcept
{
    return hashedMsegStep (k);
}

double GraphicalEnvelopeDisplay::pointTangent (int k) const noexcept
{
    const auto n = (int) points.size();

    if (! juce::isPositiveAndBelow (k, n))
        return 0.0;

    const auto next = points[(size_t) std::min (k + 1, n - 1)].l;
    const auto previous = points[(size_t) std::max (k - 1, 0)].l;
    return (1.0 - (double) points[(size_t) k].c) * (next - previous) / 2.0;
}

// Appends the outline of one segment without its start point, so the path must already stand at
// point `index`. The index is not checked here: callers ensure that segments[index] and
// points[index + 1] exist.
void GraphicalEnvelopeDisplay::addSegmentLines (juce::Path& path, int index) const
{
    const auto& a = points[(size_t) index];
    const auto& b = points[(size_t) index + 1];
    const auto t0 = a.t, l0 = a.l, l1 = b.l, dt = b.t - a.t;
    const auto screenA = toScreen (t0, l0);
    const auto screenB = toScreen (b.t, l1);
    const auto lineTo = [this, &path] (double time, double level) { path.lineTo (toScreen (time, level)); };

    if (dt <= zeroDuration)
    {
        path.lineTo (screenB);
        return;
    }

    const auto& segment = segments[(size_t) index];
    const auto shape = segment.shape;

    switch (shape)
    {
        case (int) SegmentShape::Linear:
        case (int) SegmentShape::RampUp:
            path.lineTo (screenB);
            return;

        case (int) SegmentShape::Square:
            lineTo (t0 + dt / 2.0, l0);
            lineTo (t0 + dt / 2.0, l1);
            path.lineTo (screenB);
            return;

        case (int) SegmentShape::Step:
            // The end's x with the start's y makes a level run up to the next point; the jump
            // comes only there.
            path.lineTo (screenB.x, screenA.y);
            path.lineTo (screenB);
            return;

        case (int) SegmentShape::Stair:
        case (int) SegmentShape::SampleAndHold:
        {
            const auto random = shape == (int) SegmentShape::SampleAndHold;
            const auto stairs = random ? 32 : 8;

            for (int j = 0; j < stairs; ++j)
            {
                // A stair from 0 to 1 holds 0, 0.125 and so on up to 0.875, and the line after the
                // loop makes the last jump to 1. For the random shape only the step number goes
                // into the hash, not the segment's index or its levels.
                const auto fraction = random ? (double) hashedRandom ((uint32_t) j) : (double) j / stairs;
                const auto level = l0 + fraction * (l1 - l0);
                lineTo (t0 + j * dt / stairs, level);
                lineTo (t0 + (j + 1) * dt / stairs, level);
            }

            path.lineTo (screenB);
            return;
        }

        case (int) SegmentShape::CustomCurve:
        {
            // Tension 0 keeps the tangents as they are, 1 flattens them to zero and -1 doubles
            // them.
            const auto scale = 1.0 - std::clamp ((double) segment.tension, -1.0, 1.0);
            // The Hermite tangents are the points' tangents times dt (evaluateMsegSegment scales them).
            const auto m0 = pointTangent (index) * scale, m1 = pointTangent (index + 1) * scale;
            const auto n = pieceCount (screenA, screenB, maxCurvePieces);

            // Starts at 1 because the path already stands at s = 0. The last piece has s = 1
            // exactly, so the outline ends at the next point's time. The clamp is needed because a
            // Hermite curve can overshoot its end levels.
            for (int j = 1; j <= n; ++j)
            {
                const auto s = (double) j / n;
                const auto level = evaluateMsegSegment ((int32_t) SegmentShape::CustomCurve, s, l0, l1, dt, m0, m1);
                lineTo (t0 + s * dt, std::clamp ((double) level, 0.0, 1.0));
            }

            return;
        }

        default:
        {
            // Unknown ids draw as a line, sampled like the formulas.
            const auto formula = juce::isPositiveAndNotGreaterThan (shape, (int) SegmentShape::Step) ? shape : (int) SegmentShape::Linear;
            const auto n = pieceCount (screenA, screenB, maxFormulaPieces);

            for (int j = 1; j <= n; ++j)
            {
                const auto s = (double) j / n;
                const auto level = evaluateMsegSegment ((int32_t) formula, s, l0, l1, dt, 0.0, 0.0);
                lineTo (t0 + s * dt, std::clamp ((double) level, 0.0, 1.0));
            }

            return;
        }
    }
}

juce::Path GraphicalEnvelopeDisplay::buildShapePath()
{
    juce::Path path;

    if (points.size() < 2)
        return path;

    // Restores one segment per gap between points, which the loop below and addSegmentLines index
    // without a check. Surplus segments are dropped from the end and missing ones are added there
    // with default values.
    segments.resize (points.size() - 1);
    path.startNewSubPath (toScreen (points.front().t, points.front().l));

    // A segment wholly beyond either edge of the view is outlined by a level run and a jump to
    // its end, so a deep zoom costs the few segments in sight rather than all the pieces of those
    // out of it. Level and upright lines are also what the renderer fills fastest: a long
    // slanted line costs it an edge for every few sub-rows it crosses.
    const auto left = -offscreenMargin, right = (float) getWidth() + offscreenMargin;

    for (size_t i = 0; i < segments.size(); ++i)
    {
        const auto& a = points[i];
        const auto& b = points[i + 1];
        const auto xa = toScreen (a.t, 0.0).x, xb = toScreen (b.t, 0.0).x;

        // Both ends must lie beyond the same edge. A long segment that starts left of the view and
        // ends right of it passes neither test and gets its full outline.
        if (std::max (xa, xb) < left || std::min (xa, xb) > right)
        {
            path.lineTo (toScreen (b.t, a.l));
            path.lineTo (toScreen (b.t, b.l));
        }
        else
        {
            addSegmentLines (path, (int) i);
        }
    }

    return path;
}

// Adds one segment as a sub-path of its own. Being const it cannot resize the segments as
// buildShapePath does, so it adds nothing when their number does not fit the points.
void GraphicalEnvelopeDisplay::appendSegmentPath (int index, juce::Path& path) const
{
    if (points.size() < 2 || segments.size() != points.size() - 1 || ! juce::isPositiveAndBelow (index, (int) segments.size()))
        return;

    const auto& a = points[(size_t) index];
    const auto& b = points[(size_t) index + 1];
    path.startNewSubPath (toScreen (a.t, a.l));
    addSegmentLines (path, index);

    const auto shape = segments[(size_t) index].shape;

    if (b.t - a.t > zeroDuration && shape != (int) SegmentShape::CustomCurve && ! isFormulaShape (shape))
        path.lineTo (toScreen (b.t, b.l));
}

juce::Path GraphicalEnvelopeDisplay::buildDahdsrPath() const
{
    juce::Path path;
    const auto total = (double) dahdsrTotalTime;

    if (total <= 0.0)
        return path;

    const auto delay = (double) dahdsr.delay, attack = (double) dahdsr.attack, hold = (double) dahdsr.hold;
    const auto decay = (double) dahdsr.decay, release = (double) dahdsr.release;
    const auto rawSustain = (double) dahdsr.sustain;
    const auto sustain = std::clamp (rawSustain, 0.0, 1.0);
    // Curve 0 gives 0.5, which puts both control points on the straight line between their ends,
    // so attack and release are straight. Curve 1 gives 0.1: the attack's control drops to 0.1,
    // and with a sustain of 0.8 the release's control rises to 0.72.
    const auto k = (double) (0.5f - dahdsr.curve * 0.4f);

    const auto attackControl = dahdsrToScreen (delay + attack * 0.5, std::clamp (k, 0.0, 1.0));
    const auto releaseControl = dahdsrToScreen (total - release * 0.5, std::clamp (rawSustain - k * rawSustain, 0.0, 1.0));

    path.startNewSubPath (dahdsrToScreen (0.0, 0.0));
    path.lineTo (dahdsrToScreen (delay, 0.0));
    path.quadraticTo (attackControl, dahdsrToScreen (delay + attack, 1.0));
    path.lineTo (dahdsrToScreen (delay + attack + hold, 1.0));
    path.lineTo (dahdsrToScreen (delay + attack + hold + decay, sustain));
    // The release is measured back from the total, so the sustain run takes whatever time is left
    // after the decay. With attack, decay and release of 1 each, no delay or hold and a total of
    // 4, it lasts from 2 to 3.
    path.lineTo (dahdsrToScreen (total - release, sustain));
    path.quadraticTo (releaseControl, dahdsrToScreen (total, 0.0));
    return path;
}

void GraphicalEnvelopeDisplay::rebuildCurvePath()
{
    curvePath = msegMode == 1 ? buildShapePath() : buildDahdsrPath();
}

void GraphicalEnvelopeDisplay::drawGrid (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour major, juce::Colour minor) const
{
    // The lines are placed by the component's own size, and `area` only sets how far they extend.
    // At a height of 200 the bottom line is at 198, the middle one at 102 and the top one at 6.
    const auto bottom = (float) (std::max (getHeight() - 8, 0) + 6);
    const auto innerWidth = (float) std::max (getWidth() - 4, 0);
    const auto colourOf = [major, minor] (int i) { return i % 4 == 0 ? major : minor; };

    for (int i = 0; i <= 8; ++i)
    {
        if (area.getWidth() <= 0.0f)
            break;

        g.setColour (colourOf (i));
        const auto y = (float) juce::roundToInt (bottom + (6.0f - bottom) * (float) i / 8.0f);
        g.fillRect (area.getX(), y, area.getWidth(), 1.0f);
    }

    for (int i = 0; i <= 8; ++i)
    {
        g.setColour (colourOf (i));
        const auto x = (float) juce::roundToInt (2.0f + innerWidth * (float) i / 8.0f);
        g.fillRect (x, area.getY(), 1.0f, area.getHeight());
    }
}

void GraphicalEnvelopeDisplay::drawFilledCurve (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour) const
{
    if (curvePath.isEmpty())
        return;

    // The copy takes the edges that close the shape along the bottom. Adding them to curvePath
    // itself would get them stroked below and leave them in the stored path.
    auto fill = curvePath;
    fill.lineTo (area.getBottomRight());
    fill.lineTo (area.getBottomLeft());
    fill.closeSubPath();

    g.setGradientFill (juce::ColourGradient (colour.withAlpha ((juce::uint8) 140), area.getTopLeft(),
                                             colour.withAlpha ((juce::uint8) 10), area.getBottomLeft(), false));
    g.fillPath (fill);

    const auto stroke = [&g, this] (juce::Colour c, float width) {
        g.setColour (c);
        g.strokePath (curvePath, juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    };

    // The wide faint strokes go first so that the narrow opaque one lies on top of its glow.
    stroke (colour.withAlpha ((juce::uint8) 31), 8.0f);
    stroke (colour.withAlpha ((juce::uint8) 46), 4.5f);
    stroke (colour, 2.6f);
}
