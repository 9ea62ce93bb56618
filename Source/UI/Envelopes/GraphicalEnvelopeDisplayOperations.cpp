/*
 * Rewrites the MSEG shape, held as two parallel lists in which segment i joins point i to point i
 * + 1, so n points go with n - 1 segments. Code that inserts or erases a point has to do the same
 * to the segments, or the two drift apart. The brush calls and the whole-envelope call set the
 * point selection and hand over to applyShapeToSelection(), which reads it back. Selections hold
 * indices, so they are cleared or rebuilt once points have been erased. The last method takes in a
 * shape from outside and resets selection, hover and step grid to fit.
 */
#include "GraphicalEnvelopeDisplay.h"

#include "Core/JsonText.h"
#include "Processor/Modulation/MsegShapeJson.h"

#include <algorithm>
#include <cmath>

/*  The shape operations behind the MSEG menu and the panel's shape buttons. Each one that
    changes the shape pushes the shape as it was first and commits at the end.
*/
namespace
{
using ORVANE::Envelopes::SegmentShape;

// Two levels closer than this count as equal, which is how applyShapeToSelection() recognises a
// flat span.
constexpr double sameLevel = 0.000001;

// Matters for a flat span alone, where the brush has to choose the direction; otherwise the levels
// of the two ends decide it.
bool isFallingBrush (int id) noexcept
{
    return id == (int) BrushShape::RampDown || id == (int) BrushShape::ExpDown || id == (int) BrushShape::LogDown;
}

// These brushes leave the step grid on when they cover the whole shape; other brushes switch it
// off.
bool isSteppedBrush (int id) noexcept
{
    return id == (int) BrushShape::Stair || id == (int) BrushShape::SampleAndHold || id == (int) BrushShape::StepSequencer;
}

// Relies on both enums listing their shapes in the same order, two places apart: id 0 becomes
// shape 2. An id below 0 or beyond StepSequencer falls back to Linear.
int segmentShapeOfBrush (int id) noexcept
{
    return juce::isPositiveAndNotGreaterThan (id, (int) BrushShape::StepSequencer) ? id + 2 : (int) SegmentShape::Linear;
}

// True for a shape made of Step segments of nearly equal width. With a first gap of 0.25 the
// tolerance is 0.0125, so a gap of 0.26 passes and one of 0.27 does not.
bool isStepSequence (const std::vector<ORVANE::Envelopes::ModPoint>& points, const std::vector<MsegSegment>& segments)
{
    if (points.size() < 2 || segments.size() + 1 != points.size())
        return false;

    for (const auto& segment : segments)
        if (segment.shape != (int) SegmentShape::Step)
            return false;

    const auto first = points[1].t - points[0].t;

    // A first gap of zero would leave no tolerance to measure the others by; the negated test also
    // turns away NaN.
    if (! (first > 0.0))
        return false;

    // Gaps are compared with the first one, not with their neighbour, so a slow drift in width
    // cannot slip through.
    for (size_t i = 1; i + 1 < points.size(); ++i)
        if (std::abs ((points[i + 1].t - points[i].t) - first) > 0.05 * first)
            return false;

    return true;
}
} // namespace

// The indices come out in ascending order, which callers use when they take front() and back() as
// the ends of the span. Indices beyond the point list are dropped, so a stale selection cannot
// read out of bounds.
std::vector<int> GraphicalEnvelopeDisplay::getSelectedPointIndices() const
{
    std::vector<int> indices;

    for (int r = 0; r < selectedPoints.getNumRanges(); ++r)
        for (auto i = selectedPoints.getRange (r).getStart(); i < selectedPoints.getRange (r).getEnd(); ++i)
            if (juce::isPositiveAndBelow (i, (int) points.size()))
                indices.push_back (i);

    return indices;
}

void GraphicalEnvelopeDisplay::pushUndoText (juce::String text)
{
    // A text equal to the newest entry is not stored twice, and the redo stack stays as it is in
    // that case.
    if (! undoStack.empty() && undoStack.back() == text)
        return;

    undoStack.push_back (std::move (text));

    // The oldest step makes room once the limit is passed.
    if ((int) undoStack.size() > maxUndoSteps)
        undoStack.erase (undoStack.begin());

    redoStack.clear();
}

//==============================================================================
void GraphicalEnvelopeDisplay::copyShapeToClipboard()
{
    if (writeClipboard)
        writeClipboard (shapeToJson());
}

void GraphicalEnvelopeDisplay::pasteShapeFromClipboard()
{
    // Without a clipboard reader the text is empty, and the next test ends the paste.
    const auto text = readClipboard ? readClipboard() : juce::String();

    if (text.trim().isEmpty() || ! orvane::json::isObject (ORVANE::Envelopes::parseBoundedJson (text)))
        return;

    // Only a text that loads becomes an undo step.
    auto before = shapeToJson();

    if (! loadShapeJson (text))
        return;

    pushUndoText (std::move (before));
    notifyShapeChanged();
}

void GraphicalEnvelopeDisplay::setSelectedSegmentShape (int shape)
{
    if (selectedSegments.isEmpty())
        return;

    pushUndoState();

    for (int r = 0; r < selectedSegments.getNumRanges(); ++r)
    {
        for (auto i = selectedSegments.getRange (r).getStart(); i < selectedSegments.getRange (r).getEnd(); ++i)
        {
            if (! juce::isPositiveAndBelow (i, (int) segments.size()))
                continue;

            segments[(size_t) i].shape = shape;

            // Tension is kept for CustomCurve alone, so a segment that leaves that shape and comes
            // back later starts again from 0.
            if (shape != (int) SegmentShape::CustomCurve)
                segments[(size_t) i].tension = 0.0f;
        }
    }

    commit();
}

void GraphicalEnvelopeDisplay::insertPointAtMouse()
{
    if (points.size() < 2)
        return;

    const auto mouse = pointerPosition ? pointerPosition() : getMouseXYRelative();
    const auto t = screenXToTime ((float) mouse.x);
    const auto level = screenYToLevel ((float) mouse.y);
    // Index of the first point strictly later than the pointer: with points at 0, 0.5 and 1, a
    // pointer at 0.7 gives 2. A pointer beyond the last point gives points.size(), which appends.
    const auto i = (int) (std::find_if (points.begin(), points.end(), [t] (const ModPoint& p) { return p.t > t; }) - points.begin());

    pushUndoState();
    clearRedo();
    points.insert (points.begin() + i, { t, level, 0.0f });

    if (! segments.empty())
    {
        // The new point splits the segment to its left, and both halves keep that segment's
        // settings. With i = 2 and two segments, segment 1 is copied and the copy becomes segment
        // 2. The clamps cover a pointer before the first or after the last point.
        const auto source = std::max (0, std::min (i - 1, (int) segments.size() - 1));
        // Copied by value, because the insertion below may move the vector's storage.
        const auto copy = segments[(size_t) source];
        segments.insert (segments.begin() + std::min (i, (int) segments.size()), copy);
    }

    curvePath = buildShapePath();
    notifyShapeChanged();
    repaint();
}

void GraphicalEnvelopeDisplay::deleteSelectedPoints()
{
    auto indices = getSelectedPointIndices();

    if (indices.empty() || points.size() <= 2)
        return;

    pushUndoState();
    // Highest index first, so that an erase does not shift the indices still to come.
    std::sort (indices.rbegin(), indices.rend());

    for (const auto b : indices)
    {
        // The two ends of the shape stay even when selected, so at least two points remain.
        if (b == 0 || b >= (int) points.size() - 1)
            continue;

        // The segment to the right goes with its point and the one to the left stretches over the
        // gap: deleting point 1 removes segment 1, and segment 0 then runs to the old point 2.
        if (b < (int) segments.size())
            segments.erase (segments.begin() + b);

        points.erase (points.begin() + b);
    }

    if (segments.size() + 1 != points.size())
        segments.resize (points.size() - 1);

    selectedPoints.clear();
    commit();
}

// Gives the span between the earliest and latest selected points one brush shape. Selected points
// in between are erased; unselected ones stay and their segments take the shape too, except that a
// whole LFO cycle is reduced to two points.
void GraphicalEnvelopeDisplay::applyShapeToSelection (int id)
{
    const auto selected = getSelectedPointIndices();

    if (selected.size() < 2)
        return;

    pushUndoState();

    auto a = selected.front(), d = selected.back();

    for (const auto i : selected)
    {
        if (points[(size_t) i].t < points[(size_t) a].t)
            a = i;
        if (points[(size_t) i].t > points[(size_t) d].t)
            d = i;
    }

    if (a > d)
        std::swap (a, d);

    // Copies, since the branches below replace or erase the points these came from.
    const auto first = points[(size_t) a], last = points[(size_t) d];
    const auto spansShape = a == 0 && d == (int) points.size() - 1;

    if (spansShape && ! isSteppedBrush (id))
    {
        stepGridEnabled = false;
        stepGridSteps = 0;
    }

    if (lfoMode == 1 && spansShape && d - a >= 2)
    {
        // A whole cycle collapses to its two ends.
        points = { { 0.0, first.l, first.c }, { (double) shapeLength, last.l, last.c } };
        segments.assign (1, MsegSegment {});
        selectedPoints.clear();
        selectedPoints.addRange ({ 0, 2 });
        a = 0;
        d = 1;
    }
    else if ((int) selected.size() > 2)
    {
        // Runs from the back so that the remaining indices stay valid while the inner points are
        // erased.
        for (auto it = selected.rbegin(); it != selected.rend(); ++it)
        {
            const auto i = *it;

            if (i == a || i == d)
                continue;

            if (i < (int) segments.size())
                segments.erase (segments.begin() + i);

            points.erase (points.begin() + i);
        }

        selectedPoints.clear();
        // Erasing has shifted the indices, so the ends are looked up again. Exact comparison works
        // here because first and last are unchanged copies.
        const auto find = [this] (const ModPoint& p) {
            const auto it = std::find_if (points.begin(), points.end(), [&p] (const ModPoint& q) { return q.t == p.t && q.l == p.l; });
            return it == points.end() ? -1 : (int) (it - points.begin());
        };
        a = find (first);
        d = find (last);

        if (a < 0 || d < 0)
            return;

        selectedPoints.addRange ({ a, a + 1 });
        selectedPoints.addRange ({ d, d + 1 });
    }

    // A flat span would hide the brush, so its ends are set to the full range: two points at 0.5
    // become 1 and 0 for RampDown, and 0 and 1 for a brush that does not fall.
    if (std::abs (points[(size_t) a].l - points[(size_t) d].l) < sameLevel)
    {
        const auto falling = isFallingBrush (id);
        points[(size_t) a] = { points[(size_t) a].t, falling ? 1.0 : 0.0, 0.0f };
        points[(size_t) d] = { points[(size_t) d].t, falling ? 0.0 : 1.0, 0.0f };
    }

    const auto shape = segmentShapeOfBrush (id);

    // Covers the segments between the two ends: a = 1 and d = 4 change segments 1, 2 and 3. The
    // curve value of their points is cleared so that it does not bend the new shape.
    for (auto j = std::min (a, d); j < std::max (a, d); ++j)
    {
        if (j >= (int) segments.size())
            break;

        segments[(size_t) j] = { shape, 0.0f };
        points[(size_t) j].c = 0.0f;
        points[(size_t) j + 1].c = 0.0f;
    }

    commit();
}

void GraphicalEnvelopeDisplay::applyShapeToWholeEnvelope (int id)
{
    if (points.size() < 2)
        return;

    // Selecting just the two ends is enough for applyShapeToSelection() to see a span over the
    // whole shape.
    selectedPoints.clear();
    selectedPoints.addRange ({ 0, 1 });
    selectedPoints.addRange ({ (int) points.size() - 1, (int) points.size() });
    applyShapeToSelection (id);
}

void GraphicalEnvelopeDisplay::applyBrushToSpan (int a, int b)
{
    applyBrush (a, b, brushShape);
}

void GraphicalEnvelopeDisplay::applyStepBrushToSpan (int a, int b)
{
    applyBrush (a, b, (int) BrushShape::StepSequencer);
}

void GraphicalEnvelopeDisplay::applyBrush (int a, int b, int id)
{
    if (a < 0 || b < 0 || a == b)
        return;

    selectedPoints.clear();
    selectedPoints.addRange ({ a, a + 1 });
    selectedPoints.addRange ({ b, b + 1 });
    applyShapeToSelection (id);
    // The selection has changed even if applyShapeToSelection() returned early, for instance on an
    // index past the last point.
    repaint();
}

// Samples the shape at equal distances and turns it into held steps. A rise from 0 to 1 over
// length 2 with 4 steps gives points at 0, 0.5, 1, 1.5 and 2 with levels 0, 0.25, 0.5, 0.75 and 1.
void GraphicalEnvelopeDisplay::convertToStepSequencer (int steps)
{
    if (points.size() < 2 || steps <= 0)
        return;

    const auto length = points.back().t;

    if (! (length > 0.0))
        return;

    pushUndoState();
    clearRedo();
    const auto source = points;

    // Reads straight lines between points; segment shapes and curve values play no part.
    const auto levelAt = [&source] (double t) {
        if (t <= source.front().t)
            return source.front().l;
        if (t >= source.back().t)
            return source.back().l;

        // The two returns above leave t strictly inside the shape, so there is a later point and
        // also one before it.
        const auto next = std::find_if (source.begin(), source.end(), [t] (const ModPoint& p) { return p.t > t; });
        const auto& b = *next;
        const auto& a = *(next - 1);
        const auto gap = b.t - a.t;
        return gap > 0.0 ? a.l + (b.l - a.l) * (t - a.t) / gap : b.l;
    };

    points.clear();

    for (int i = 0; i <= steps; ++i)
    {
        // Computed from i, not by adding up a step width, so rounding errors do not build up.
        const auto t = i * length / steps;
        points.push_back ({ t, std::clamp (levelAt (t), 0.0, 1.0), 0.0f });
    }

    segments.assign ((size_t) steps, MsegSegment { (int) SegmentShape::Step, 0.0f });
    stepGridEnabled = true;
    stepGridSteps = steps;
    stepVisualStyle = StepVisualStyle::Classic;
    curvePath = buildShapePath();
    commit();
}

//==============================================================================
void GraphicalEnvelopeDisplay::mirrorSelectionVertically()
{
    const auto selected = getSelectedPointIndices();

    if (selected.empty())
        return;

    pushUndoState();

    // Reflects about the middle level: 0.2 becomes 0.8.
    for (const auto i : selected)
        points[(size_t) i].l = 1.0 - points[(size_t) i].l;

    commit();
}

void GraphicalEnvelopeDisplay::reverseSelectionHorizontally()
{
    const auto selected = getSelectedPointIndices();

    if (selected.size() < 2)
        return;

    pushUndoState();
    const auto c = selected.front(), d = selected.back();
    // Read before the loop, which overwrites these times. Reflection about the middle of the span
    // turns 0.3 between 0.2 and 0.6 into 0.5.
    const auto t1 = points[(size_t) c].t, t2 = points[(size_t) d].t;

    for (const auto i : selected)
        points[(size_t) i].t = t1 + t2 - points[(size_t) i].t;

    if (selected.front() == 0)
        points[0].t = 0.0;

    // Memory keeps the order the text will have: points by time, the span's segments reversed.
    std::stable_sort (points.begin(), points.end(), [] (const ModPoint& a, const ModPoint& b) { return a.t < b.t; });
    // Segments c to d - 1 lie inside the span: c = 1 and d = 4 swap segments 1 and 3.
    std::reverse (segments.begin() + std::min (c, (int) segments.size()), segments.begin() + std::min (d, (int) segments.size()));
    commit();
}

void GraphicalEnvelopeDisplay::flattenSelectedLevels()
{
    const auto selected = getSelectedPointIndices();

    if (selected.empty())
        return;

    pushUndoState();
    double sum = 0.0;

    for (const auto i : selected)
        sum += points[(size_t) i].l;

    // Waits for the finished sum, so that the points share one mean: 0.2, 0.4 and 0.9 all become
    // 0.5.
    for (const auto i : selected)
        points[(size_t) i].l = sum / (double) selected.size();

    commit();
}

// Clears the curve value of the points; the tension stored in the segments is left alone.
void GraphicalEnvelopeDisplay::flattenSelectedTension()
{
    const auto selected = getSelectedPointIndices();

    if (selected.empty())
        return;

    pushUndoState();

    for (const auto i : selected)
        points[(size_t) i].c = 0.0f;

    commit();
}

void GraphicalEnvelopeDisplay::distributeSelectedTimes()
{
    const auto selected = getSelectedPointIndices();

    if (selected.size() < 3)
        return;

    pushUndoState();
    const auto start = points[(size_t) selected.front()].t, end = points[(size_t) selected.back()].t;
    // The number of inner points. The outer two stay put: four points from 0 to 0.9 have n = 2 and
    // put the inner ones at 0.3 and 0.6.
    const auto n = (int) selected.size() - 2;

    for (int k = 1; k <= n; ++k)
        points[(size_t) selected[(size_t) k]].t = start + k * (end - start) / (n + 1);

    commit();
}

//==============================================================================
void GraphicalEnvelopeDisplay::loadRuntimeShape (const std::vector<ModPoint>& newPoints, const std::vector<SegmentShape>& shapes)
{
    // Replaces the shape without pushing an undo step or calling commit().
    points = newPoints;
    segments.clear();

    if (points.size() >= 2)
    {
        // A shape list of the wrong length is ignored as a whole, and the segments take their
        // defaults.
        if (shapes.size() + 1 == points.size())
            for (const auto shape : shapes)
                segments.push_back ({ (int) shape, 0.0f });
        else
            segments.assign (points.size() - 1, MsegSegment {});
    }

    // The floor of 0.01 keeps the length above zero for points that all lie at time 0.
    shapeLength = points.empty() ? 1.0f : std::max ((float) points.back().t, 0.01f);
    clearSelection();
    hoveredPointIndex = hoveredSegmentIndex = -1;
    // The grid is worked out from the shape itself: 16 equal Step segments switch it on with 16
    // steps. The saved pair follows, so it does not hold values from the previous shape.
    stepGridEnabled = isStepSequence (points, segments);
    stepGridSteps = stepGridEnabled ? (int) segments.size() : 0;
    savedStepGridEnabled = stepGridEnabled;
    savedStepGridSteps = stepGridSteps;
    resized();
}
