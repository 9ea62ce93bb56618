/*
 * Turns mouse events into selections, shape edits and view changes. mouseDown decides what a press
 * means, in a fixed order: step highlight, menu, brush, curve or tension drag, point drag, segment
 * selection and last the selection box. For a drag it stores dragMode and the values at the press;
 * mouseDrag works from those, and mouseUp commits and clears the mode. Double clicks insert or
 * delete a point, and the wheel pans or zooms. Edits have to keep the points in time order and the
 * segments one fewer than the points.
 */
#include "GraphicalEnvelopeDisplay.h"

#include <algorithm>
#include <cmath>
#include <numeric>

/*  Mouse editing of the MSEG shape. Every gesture that changes the shape pushes the shape as
    it was at the press and commits at the release, so a gesture is one undo step.
*/
namespace
{
using ORVANE::Envelopes::SegmentShape;

constexpr float dragFactor = 0.01f; // 100 pixels of vertical drag move a curve or tension by 1
// Pixels a Shift drag has to cover before its direction is taken as the axis.
constexpr int axisLockDistance = 5;
// The time that dragPoints leaves between neighbours at least, so that no two points end up at the
// same time.
constexpr double minPointSpacing = 0.0001;
// How much longer one drag can make the shape when autoFit is off; the next press starts from the
// new length.
constexpr double maxDragGrowthSeconds = 4.0;
// Level changes up to this size are ignored, so a pointer resting on a step does not refresh the
// display with every event.
constexpr double stepPaintDeadBand = 0.005;

// The middle button counts as a modifier, so a middle drag bends curves without any key.
bool isCurveModifier (const juce::MouseEvent& e)
{
    return e.mods.isAltDown() || e.mods.isShiftDown() || e.mods.isMiddleButtonDown();
}

// Ranges exclude their end, so { index, index + 1 } stands for a single entry.
void toggle (juce::SparseSet<int>& set, int index)
{
    if (set.contains (index))
        set.removeRange ({ index, index + 1 });
    else
        set.addRange ({ index, index + 1 });
}

void select (juce::SparseSet<int>& set, int index)
{
    set.addRange ({ index, index + 1 });
}
} // namespace

// An LFO counts as a step shape when its grid is on, or without a grid as soon as one segment has
// the Step shape.
bool GraphicalEnvelopeDisplay::isStepShape() const noexcept
{
    return lfoMode == 1 && (stepGridEnabled || std::any_of (segments.begin(), segments.end(), [] (const MsegSegment& s) {
                                return s.shape == (int) SegmentShape::Step;
                            }));
}

// Takes any index, so the negative result of a missed hit test can be passed straight in and gives
// false.
bool GraphicalEnvelopeDisplay::isStepSegment (int index) const noexcept
{
    return juce::isPositiveAndBelow (index, (int) segments.size()) && segments[(size_t) index].shape == (int) SegmentShape::Step;
}

void GraphicalEnvelopeDisplay::clearSelection()
{
    selectedPoints.clear();
    selectedSegments.clear();
}

// Closes an edit. The drag handlers refresh with resized() while the button is down and leave this
// call to the release.
void GraphicalEnvelopeDisplay::commit()
{
    notifyShapeChanged();
    resized();
}

// An additive pick flips this one segment and keeps the rest, so it can also deselect. A plain
// pick drops all selected points and segments first.
void GraphicalEnvelopeDisplay::pickSegment (int segment, bool additive)
{
    if (additive)
    {
        toggle (selectedSegments, segment);
    }
    else
    {
        clearSelection();
        select (selectedSegments, segment);
    }

    repaint();
}

//==============================================================================
void GraphicalEnvelopeDisplay::mouseMove (const juce::MouseEvent& e)
{
    if (! msegEditable)
        return;

    lastMousePosition = e.position;
    const auto p = hitTestPoint (e.getPosition());
    // A point wins over the segment beneath it, so at most one of the two is hovered.
    const auto s = p < 0 ? hitTestSegment (e.getPosition()) : -1;

    stepPreviewActive = false;
    stepPreviewSegment = -1;

    if (lfoMode == 1 && isStepShape() && e.mods.isAltDown() && isStepSegment (s))
    {
        stepPreviewActive = true;
        stepPreviewSegment = s;
        stepPreviewLevel = screenYToLevel (e.position.y);
    }

    // The preview level follows the pointer, so it needs a repaint even while the hovered point
    // and segment stay the same.
    if (p == hoveredPointIndex && s == hoveredSegmentIndex && ! stepPreviewActive)
        return;

    hoveredPointIndex = p;
    hoveredSegmentIndex = s;
    repaint();
}

void GraphicalEnvelopeDisplay::mouseExit (const juce::MouseEvent&)
{
    hoveredPointIndex = hoveredSegmentIndex = -1;
    stepPreviewActive = false;
    stepPreviewSegment = -1;
    repaint();
}

// Each branch that takes the press returns, so the order of the tests is the order of priority.
// Highlighting and the menu come before the msegEditable test; the shape gestures come after it.
void GraphicalEnvelopeDisplay::mouseDown (const juce::MouseEvent& e)
{
    const auto position = e.getPosition();
    // isCommandDown means Ctrl on Windows and Linux and Cmd on macOS.
    const auto ctrl = e.mods.isCommandDown();

    // Ctrl+click on a step highlights it.
    if (lfoMode == 1 && stepGridEnabled && ! segments.empty() && segments.size() + 1 == points.size() && e.mods.isLeftButtonDown() && ctrl)
    {
        // A Ctrl+click that hits no step falls through and is treated like any other press.
        const auto s = hitTestSegment (position);

        if (isStepSegment (s))
        {
            if (highlightedSteps.contains (s))
                highlightedSteps.removeFirstMatchingValue (s);
            else
                highlightedSteps.add (s);

            repaint();
            return;
        }
    }

    if (e.mods.isRightButtonDown())
    {
        additiveSelection = ctrl;
        const auto p = hitTestPoint (position);

        if (p >= 0)
        {
            // A right-click on a selected point keeps the other selected points, so the menu acts
            // on all of them. On an unselected point it replaces the selection, unless Ctrl adds
            // to it.
            if (selectedPoints.contains (p))
            {
                if (! ctrl)
                    selectedSegments.clear();
            }
            else
            {
                if (! ctrl)
                    clearSelection();

                select (selectedPoints, p);
            }

            repaint();
            showEditMenu (false);
            return;
        }

        const auto s = hitTestSegment (position);

        if (s < 0)
        {
            showEditMenu (false);
            return;
        }

        pickSegment (s, ctrl);
        showEditMenu (true);
        return;
    }

    if (! msegEditable)
        return;

    const auto p = hitTestPoint (position);
    additiveSelection = ctrl;
    const auto curveModifier = isCurveModifier (e);

    // The brushes act once, on the press, and start no drag. With a curve modifier held the press
    // goes on to the curve editing below, whatever the tool.
    if (lfoMode == 1 && e.mods.isLeftButtonDown() && ! curveModifier && activeTool != (int) EnvelopeTool::Selection)
    {
        if (points.size() < 2)
            return;

        const auto t = screenXToTime (e.position.x);
        // At or beyond the ends the span is the whole shape. Inside, b is the first point later
        // than t and a the one before it: with points at 0, 0.5 and 1, a click at 0.6 gives 1 and
        // 2. The search always finds a point, because t is less than the last time.
        int a = 0, b = (int) points.size() - 1;

        if (t > points.front().t && t < points.back().t)
        {
            b = (int) (std::find_if (points.begin(), points.end(), [t] (const ModPoint& point) { return point.t > t; }) - points.begin());
            a = b - 1;
        }

        if (activeTool == (int) EnvelopeTool::ShapeBrush)
            applyBrushToSpan (a, b);
        else if (activeTool == (int) EnvelopeTool::StepBrush)
            applyStepBrushToSpan (a, b);

        return;
    }

    if (curveModifier)
    {
        if (p >= 0)
        {
            pushUndoState();
            dragMode = EnvelopeDragMode::PointCurve;
            dragPointIndex = p;
            dragStartPosition = position;
            dragStartPoint = points[(size_t) p];
            repaint();
            return;
        }

        if (const auto s = hitTestSegment (position); s >= 0)
        {
            // Must come before the shape id is changed below, or undo would bring back the altered
            // segment.
            pushUndoState();
            dragSegmentIndex = s;
            dragStartPosition = position;

            // Alt on a step of the grid paints step levels; the step stays a step.
            if (e.mods.isAltDown() && lfoMode == 1 && stepGridEnabled && isStepSegment (s))
            {
                dragMode = EnvelopeDragMode::PaintSteps;
            }
            else
            {
                dragMode = EnvelopeDragMode::SegmentTension;
                dragStartTension = segments[(size_t) s].tension;
                // Tension shows only in the CustomCurve case of addSegmentLines, so the segment
                // becomes one at the press, and the path is rebuilt to show it before the first
                // movement.
                segments[(size_t) s].shape = (int) SegmentShape::CustomCurve;
                rebuildCurvePath();
            }

            repaint();
            return;
        }
    }

    if (p >= 0)
    {
        pushUndoState();
        dragMode = EnvelopeDragMode::MovePoints;
        dragPointIndex = p;
        dragStartPosition = position;
        dragStartPoint = points[(size_t) p];
        dragStartShapeLength = shapeLength;

        // Grabbing a selected point, or holding Ctrl, moves the whole selection. Grabbing any
        // other point makes it the only one selected.
        if (! ctrl && ! selectedPoints.contains (p))
            clearSelection();

        select (selectedPoints, p);
        // The points are kept as they were at the press. Each drag event starts from these copies,
        // so rounding and clamping do not add up over a long drag.
        dragOriginals.clear();

        for (int r = 0; r < selectedPoints.getNumRanges(); ++r)
            for (auto i = selectedPoints.getRange (r).getStart(); i < selectedPoints.getRange (r).getEnd(); ++i)
                dragOriginals.push_back ({ i, juce::isPositiveAndBelow (i, (int) points.size()) ? points[(size_t) i] : ModPoint {} });

        dragAxisLock = 0;
        repaint();
        return;
    }

    if (const auto s = hitTestSegment (position); s >= 0)
    {
        pickSegment (s, ctrl);
        return;
    }

    boxSelectActive = true;
    dragMode = EnvelopeDragMode::None;
    dragStartPosition = position;
    boxSelectRect = { position.x, position.y, 0, 0 };

    if (! ctrl)
        clearSelection();

    repaint();
}

void GraphicalEnvelopeDisplay::mouseDrag (const juce::MouseEvent& e)
{
    const auto position = e.getPosition();

    if (boxSelectActive)
    {
        // Taking the smaller corner and the absolute size lets the box be pulled in any direction
        // from the press.
        boxSelectRect = { std::min (position.x, dragStartPosition.x), std::min (position.y, dragStartPosition.y),
                          std::abs (position.x - dragStartPosition.x), std::abs (position.y - dragStartPosition.y) };

        // Without Ctrl a point leaves the selection again when the box shrinks past it. With Ctrl
        // points outside the box keep their state. The box selects points only, not segments.
        for (int i = 0; i < (int) points.size(); ++i)
        {
            const auto screen = toScreen (points[(size_t) i].t, points[(size_t) i].l);
            const auto inside = boxSelectRect.contains ((int) screen.x, (int) screen.y);

            if (inside)
                select (selectedPoints, i);
            else if (! additiveSelection)
                selectedPoints.removeRange ({ i, i + 1 });
        }

        repaint();
        return;
    }

    if (! msegEditable || dragMode == EnvelopeDragMode::None)
    {
        // With no drag under way the hover and the step preview still follow the pointer.
        mouseMove (e);
        return;
    }

    // Alt is read anew at each event. If it is released during a paint gesture, painting pauses,
    // because PaintSteps does nothing in the switch below.
    if (lfoMode == 1 && stepGridEnabled && stepGridSteps > 0 && e.mods.isAltDown() && points.size() >= 2)
    {
        paintStepLevel (e);
        return;
    }

    // Screen y grows downwards, so the difference is taken this way round to make an upward drag
    // positive: 50 pixels up give 0.5.
    const auto verticalDrag = (float) (dragStartPosition.y - position.y) * dragFactor;

    switch (dragMode)
    {
        case EnvelopeDragMode::SegmentTension:
            if (juce::isPositiveAndBelow (dragSegmentIndex, (int) segments.size()))
            {
                // Added to the tension at the press, not to the current one. A start of 0.2
                // becomes 0.7 after 50 pixels up and stops at 1 after 80.
                segments[(size_t) dragSegmentIndex].tension = std::clamp (verticalDrag + dragStartTension, -1.0f, 1.0f);
                resized();
            }
            return;

        case EnvelopeDragMode::PointCurve:
            if (juce::isPositiveAndBelow (dragPointIndex, (int) points.size()))
            {
                points[(size_t) dragPointIndex].c = std::clamp (verticalDrag + dragStartPoint.c, -1.0f, 1.0f);

                // A point's c works through pointTangent, which only CustomCurve uses. A Linear
                // segment starting at this point would not show the change, so it is converted;
                // the last point starts no segment.
                if (juce::isPositiveAndBelow (dragPointIndex, (int) segments.size()) && segments[(size_t) dragPointIndex].shape == (int) SegmentShape::Linear)
                    segments[(size_t) dragPointIndex].shape = (int) SegmentShape::CustomCurve;

                resized();
            }
            return;

        case EnvelopeDragMode::MovePoints:
            if (juce::isPositiveAndBelow (dragPointIndex, (int) points.size()))
                dragPoints (e);
            return;

        case EnvelopeDragMode::PaintSteps:
        case EnvelopeDragMode::None:
            return;
    }
}

// Moves the selected points from their stored originals, then restores the time order, the minimum
// spacing and finally the length. The order counts: the spacing pass compares neighbours and needs
// them sorted, and the length is read from the last point once all times are final.
void GraphicalEnvelopeDisplay::dragPoints (const juce::MouseEvent& e)
{
    pointDragActive = true;
    const auto offset = e.getPosition() - dragStartPosition;
    auto dx = offset.x, dy = offset.y;

    // The axis is chosen once and stays until the next press. 1 moves time only and 2 level only,
    // with a tie going to level: an offset of 4 by 5 pixels rounds to a distance of 6 and locks to
    // 2. Shift has to come after the press, because at the press it starts a curve drag.
    if (dragAxisLock == 0 && juce::roundToInt (std::hypot ((double) dx, (double) dy)) > axisLockDistance && e.mods.isShiftDown())
        dragAxisLock = std::abs (dx) <= std::abs (dy) ? 2 : 1;

    if (dragAxisLock == 1)
        dy = 0;
    else if (dragAxisLock == 2)
        dx = 0;

    // Measured from the grabbed point's own position, not from the pixel clicked, so the point
    // comes to lie under the pointer even if it was grabbed off centre.
    const auto deltaTime = screenXToTime ((float) (dragStartPosition.x + dx)) - dragStartPoint.t;
    const auto deltaLevel = screenYToLevel ((float) (dragStartPosition.y + dy)) - dragStartPoint.l;
    const auto last = (int) points.size() - 1;
    // With autoFit the shape cannot outgrow its length at the press. Otherwise a 2 second shape
    // can reach 6 seconds in one drag, unless maxPlayedDuration is smaller.
    const auto timeLimit = autoFit ? dragStartShapeLength : std::min (dragStartShapeLength + maxDragGrowthSeconds, (double) maxPlayedDuration);
    dragTimeReadout = -1.0;

    for (auto& [i, original] : dragOriginals)
    {
        if (! juce::isPositiveAndBelow (i, (int) points.size()))
            continue;

        auto& point = points[(size_t) i];
        point.l = std::clamp (original.l + deltaLevel, 0.0, 1.0);

        // In LFO mode the first and last points are the same place in the cycle, so moving one
        // gives the other its level and curve. Their times stay their own.
        if (lfoMode == 1 && i == 0)
            points[(size_t) last] = { points[(size_t) last].t, point.l, point.c };
        else if (lfoMode == 1 && i == last)
            points[0] = { points[0].t, point.l, point.c };

        // Grid times are fixed and the first point stays at 0, so these branches ignore the
        // horizontal drag. The time readout is set only when the grabbed point itself can move in
        // time.
        if (stepGridEnabled)
            point.t = original.t;
        else if (lfoMode == 1 && i == last)
            ; // the cycle's length stays
        else if (i == 0)
            point.t = 0.0;
        else
        {
            const auto t = std::min (std::max (original.t + deltaTime, 0.0), timeLimit);
            point.t = snapTime (t, e.mods.isCommandDown(), false);

            if (i == dragPointIndex)
                dragTimeReadout = point.t;
        }
    }

    sortPointsFollowingDrag();

    // Runs from left to right, so one push can carry on through later points: three points at 1
    // end up at 1, 1.0001 and 1.0002.
    for (size_t i = 1; i < points.size(); ++i)
        if (points[i - 1].t + minPointSpacing > points[i].t)
            points[i].t = points[i - 1].t + minPointSpacing;

    if (! autoFit)
    {
        shapeLength = (float) points.back().t;
        // The scale stretches the new length to the played duration: a 2 second shape played over
        // 4 seconds gives 2. A zero length gives 1 instead of a division by zero.
        setTimeScale (shapeLength > 0.0f ? playedDuration / shapeLength : 1.0f);
    }
    else
    {
        resized();
    }
}

void GraphicalEnvelopeDisplay::sortPointsFollowingDrag()
{
    // All points but the first, by time; the selection, the grabbed point and the originals
    // follow the points they name, while the segments keep their order.
    std::vector<int> order (points.size());
    std::iota (order.begin(), order.end(), 0);
    // The sort is stable, so points at equal times do not swap back and forth during a drag.
    std::stable_sort (order.begin() + (order.empty() ? 0 : 1), order.end(), [this] (int a, int b) { return points[(size_t) a].t < points[(size_t) b].t; });

    if (std::is_sorted (order.begin(), order.end()))
        return;

    std::vector<int> newIndexOf (points.size());
    auto sorted = points;

    // order maps new places to old indices, and newIndexOf is its inverse. If points 1 and 2 swap,
    // order is 0, 2, 1 and old index 2 becomes 1.
    for (size_t k = 0; k < order.size(); ++k)
    {
        sorted[k] = points[(size_t) order[k]];
        newIndexOf[(size_t) order[k]] = (int) k;
    }

    points = std::move (sorted);
    const auto remap = [&newIndexOf] (int i) { return juce::isPositiveAndBelow (i, (int) newIndexOf.size()) ? newIndexOf[(size_t) i] : i; };

    juce::SparseSet<int> remapped;
    for (int r = 0; r < selectedPoints.getNumRanges(); ++r)
        for (auto i = selectedPoints.getRange (r).getStart(); i < selectedPoints.getRange (r).getEnd(); ++i)
            select (remapped, remap (i));

    selectedPoints = remapped;
    dragPointIndex = remap (dragPointIndex);

    // The originals must be renumbered along with the points, or the next drag event would move
    // the wrong ones.
    for (auto& original : dragOriginals)
        original.first = remap (original.first);
}

void GraphicalEnvelopeDisplay::paintStepLevel (const juce::MouseEvent& e)
{
    if (lfoMode != 1 || ! stepGridEnabled || stepGridSteps <= 0 || points.size() < 2)
        return;

    const auto length = points.back().t;
    const auto level = std::clamp (screenYToLevel (e.position.y), 0.0, 1.0);
    const auto t = std::clamp (screenXToTime (e.position.x), 0.0, length);

    // The step whose span holds the pointer; the end of the cycle belongs to the last step.
    auto i = (int) (std::upper_bound (points.begin(), points.end(), t, [] (double time, const ModPoint& p) { return time < p.t; }) - points.begin()) - 1;
    // At the very end of the cycle the search gives the last point, which starts no segment, so
    // the index is brought back by one.
    i = std::clamp (i, 0, (int) points.size() - 2);

    if (std::abs (points[(size_t) i].l - level) <= stepPaintDeadBand)
        return;

    // A step holds the level of its start point, so only that point is written. The segment is set
    // to Step below so that the level is really held.
    points[(size_t) i].l = level;
    points[(size_t) i].c = 0.0f;

    if (juce::isPositiveAndBelow (i, (int) segments.size()))
        segments[(size_t) i] = { (int) SegmentShape::Step, 0.0f };

    // The last point repeats the first step's level, which keeps the two ends of the cycle equal.
    if (i == 0)
        points.back() = { points.back().t, level, 0.0f };

    resized();
}

void GraphicalEnvelopeDisplay::mouseUp (const juce::MouseEvent& e)
{
    dragTimeReadout = -1.0;
    pointDragActive = false;

    // A box changes only the selection, so it returns before any commit.
    if (boxSelectActive)
    {
        boxSelectActive = false;
        boxSelectRect = {};
        repaint();
        return;
    }

    if (! msegEditable)
        return;

    if (dragMode != EnvelopeDragMode::None)
        commit();

    if (e.mods.isAltDown())
        commit();

    dragMode = EnvelopeDragMode::None;
    dragPointIndex = dragSegmentIndex = -1;
    repaint();
}

void GraphicalEnvelopeDisplay::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (! msegEditable)
        return;

    const auto p = hitTestPoint (e.getPosition());
    const auto count = (int) points.size();

    // Only inner points can be deleted, so the shape keeps both its ends and never falls below two
    // points.
    if (p >= 1 && p < count - 1 && count >= 3)
    {
        pushUndoState();

        // Removes the segment that starts at the deleted point, so the one before it now reaches
        // to the following point with its own shape.
        if (juce::isPositiveAndBelow (p, (int) segments.size()))
            segments.erase (segments.begin() + p);

        points.erase (points.begin() + p);

        if (segments.size() + 1 != points.size())
            segments.resize (points.empty() ? 0 : points.size() - 1);

        // Selection and hover are kept as indices, which name other points after the removal.
        clearSelection();
        hoveredPointIndex = hoveredSegmentIndex = -1;
    }
    else
    {
        pushUndoState();
        const auto t = snapTime (screenXToTime (e.position.x), e.mods.isCommandDown(), e.mods.isShiftDown());
        const auto level = std::clamp (screenYToLevel (e.position.y), 0.0, 1.0);
        int k = -1;

        // The segment is looked up before the insertion shifts the indices. At a time shared by
        // two segments the earlier one is taken, and k stays -1 if none holds t.
        for (size_t i = 0; i + 1 < points.size() && i < segments.size(); ++i)
        {
            if (points[i].t <= t && t <= points[i + 1].t)
            {
                k = (int) i;
                break;
            }
        }

        points.push_back ({ t, level, 0.0f });
        std::stable_sort (points.begin(), points.end(), [] (const ModPoint& a, const ModPoint& b) { return a.t < b.t; });

        if (k >= 0)
            segments.insert (segments.begin() + k + 1, segments[(size_t) k]);
        else
            segments.resize (points.size() - 1);
    }

    commit();
}

void GraphicalEnvelopeDisplay::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (msegMode != 1 || autoFit || (std::abs (wheel.deltaX) < 0.00001f && std::abs (wheel.deltaY) < 0.00001f))
        return;

    const auto width = (double) std::max (getWidth(), 1);
    userZoomed = true;

    if (! e.mods.isCommandDown())
    {
        // A full horizontal unit pans by a quarter of the view and a vertical one by a tenth. On a
        // 400 pixel view a deltaY of 0.5 moves the centre 20 pixels' worth of time towards the
        // start.
        viewCentre += (-wheel.deltaX * width * 0.25 - wheel.deltaY * width * 0.1) * secondsPerPixel;
    }
    else
    {
        const auto t = screenXToTime (e.position.x);
        const auto factor = 1.0 - wheel.deltaY * 0.2;

        // Reached when deltaY is 5 or more; the division below needs a positive factor.
        if (factor <= 0.0)
            return;

        const auto old = secondsPerPixel;
        secondsPerPixel = std::clamp (old / factor, minSecondsPerPixel, maxSecondsPerPixel);
        // Scales the centre's distance from the time under the pointer, so that time stays where
        // it is on screen. The ratio uses the clamped value, so the view does not drift once a
        // zoom limit is reached.
        viewCentre = t + (secondsPerPixel / old) * (viewCentre - t);
    }

    // Keeps time 0 at or beyond the left edge: 400 pixels at 0.01 seconds each hold the centre at
    // 2 seconds or later.
    viewCentre = std::max (viewCentre, width * secondsPerPixel / 2.0);
    rebuildCurvePath();
    repaint();
}
