/*
 * Keeps the editor's shape and its view: it maps time and level to pixels and back, snaps times,
 * finds what lies under the pointer, and turns the shape into text and back again. Pixel mappings
 * and hit tests read the view centre and the seconds per pixel, which fitting sets from the played
 * duration, so a change of size, scale or tail ends in a rebuilt curve path. Undo, redo and reset
 * build on the same text form: a snapshot is taken before the shape changes and restored through
 * the ordinary loader. Leaving MSEG mode wipes the interaction state, so the step grid is parked
 * in saved copies and brought back on return.
 */
#include "GraphicalEnvelopeDisplay.h"

#include "Core/JsonText.h"
#include "Processor/Modulation/MsegShapeJson.h"

#include <algorithm>
#include <cmath>

namespace
{
namespace Env = ORVANE::Envelopes;

const juce::Identifier pointsKey { "points" };
const juce::Identifier segmentsKey { "segments" };
const juce::Identifier segTensionKey { "segTension" };
const juce::Identifier stepGridEnabledKey { "stepGridEnabled" };
const juce::Identifier stepGridStepsKey { "stepGridSteps" };
const juce::Identifier stepVisualStyleKey { "stepVisualStyle" };

constexpr float topMargin = 6.0f;

/** Number of object elements of an array, and how many of them have finite "t", "l", "c". */
struct PointCount
{
    int objects = 0;
    int finite = 0;
};

// Works on the raw array, so a loader can compare what the text held with what is usable. A
// missing key reads as 0 and therefore counts as finite; elements that are not objects are in
// neither count.
PointCount countPoints (const juce::Array<juce::var>& elements)
{
    PointCount count;

    for (const auto& element : elements)
    {
        if (! orvane::json::isObject (element))
            continue;

        ++count.objects;
        const auto t = (double) element["t"], l = (double) element["l"], c = (double) element["c"];

        // The curve travels as a float: a finite double beyond float's range is no usable value.
        if (std::isfinite (t) && std::isfinite (l) && std::isfinite (c) && std::abs (c) <= (double) std::numeric_limits<float>::max())
            ++count.finite;
    }

    return count;
}

// The finite test comes first because clamping would let a NaN through. For example 3.5 becomes 1
// and NaN becomes 0.
float readTension (const juce::var& value)
{
    const auto tension = (double) value;
    return std::isfinite (tension) ? (float) std::clamp (tension, -1.0, 1.0) : 0.0f;
}
} // namespace

//==============================================================================
GraphicalEnvelopeDisplay::GraphicalEnvelopeDisplay()
{
    // Being opaque tells JUCE not to paint what lies behind, so painting has to cover the whole
    // area.
    setOpaque (true);
    setWantsKeyboardFocus (true);
    setInterceptsMouseClicks (true, true);

    readClipboard = [] { return juce::SystemClipboard::getTextFromClipboard(); };
    writeClipboard = [] (const juce::String& text) { juce::SystemClipboard::copyTextToClipboard (text); };
}

GraphicalEnvelopeDisplay::~GraphicalEnvelopeDisplay() = default;

//==============================================================================
juce::Point<float> GraphicalEnvelopeDisplay::toScreen (double time, double level) const noexcept
{
    if (msegMode != 1)
        return dahdsrToScreen (time, level);

    // Time is not clamped, so points outside the view get an x beyond the edges. With 500 pixels,
    // a centre of 0.5 s and 0.002 s per pixel the view starts at 0, and 0.25 s lands at x 125. For
    // a height of 206, level 0.5 gives y = 206 - 200 * 0.5 = 106.
    const auto width = (double) std::max (getWidth(), 1);
    const auto height = (double) getHeight();
    const auto viewStart = viewCentre - width * secondsPerPixel / 2.0;
    const auto x = (time - viewStart) / secondsPerPixel;
    const auto y = height + (topMargin - height) * std::clamp (level, 0.0, 1.0);
    return { (float) x, (float) y };
}

juce::Point<float> GraphicalEnvelopeDisplay::dahdsrToScreen (double time, double level) const noexcept
{
    // The lower bound keeps the division below valid when the total is 0. In a width of 404 with a
    // total of 4 s, 1 s lands at 2 + 400 / 4 = 102.
    const auto total = (double) std::max (dahdsrTotalTime, 0.1f);
    const auto x = 2.0 + (double) std::max (getWidth() - 4, 0) * std::clamp (time, 0.0, total) / total;
    const auto bottom = (double) (std::max (getHeight() - 8, 0) + 6);
    const auto y = bottom + ((double) topMargin - bottom) * std::clamp (level, 0.0, 1.0);
    return { (float) x, (float) y };
}

double GraphicalEnvelopeDisplay::screenXToTime (float x) const noexcept
{
    const auto width = (double) std::max (getWidth(), 1);
    const auto viewStart = viewCentre - width * secondsPerPixel / 2.0;
    return viewStart + std::clamp ((double) x, 0.0, (double) getWidth()) * secondsPerPixel;
}

double GraphicalEnvelopeDisplay::screenYToLevel (float y) const noexcept
{
    const auto height = (double) getHeight();

    // At this height or less the divisor below would be zero or change sign, so there is no level
    // to read.
    if (height <= (double) topMargin)
        return 0.0;

    const auto level = (std::clamp ((double) y, 0.0, height) - height) / ((double) topMargin - height);
    return std::clamp (level, 0.0, 1.0);
}

double GraphicalEnvelopeDisplay::niceGridStep (double spanSeconds) noexcept
{
    static constexpr double steps[] { 0.001, 0.002, 0.005, 0.01, 0.02, 0.05, 0.1, 0.2, 0.5, 1.0, 2.0, 5.0, 10.0, 20.0, 30.0, 60.0, 120.0 };

    // A tenth of the span is the smallest step allowed, which leaves about ten grid intervals or
    // fewer: 3 s needs at least 0.3 and gets 0.5. Spans above 1200 s fall through to 120.
    for (const auto step : steps)
        if (step >= spanSeconds / 10.0)
            return step;

    return 120.0;
}

double GraphicalEnvelopeDisplay::snapTime (double time, bool force, bool bypass) const noexcept
{
    time = std::max (time, 0.0);

    // LFO mode snaps whatever snapEnabled says; there only bypass turns it off. In the other modes
    // either snapEnabled or force is enough.
    if (bypass || (lfoMode != 1 && ! snapEnabled && ! force))
        return time;

    double grid = 0.0;

    if (lfoMode == 1)
    {
        if (lfoGridDivisions <= 0)
            return time;

        // The divisions cover the shape itself, not the view. With the last point at 1 s and 16
        // divisions the grid is 0.0625 s, so 0.2 s rounds to 3 divisions, 0.1875 s. An empty shape
        // or one of almost no length counts as 1 s, which keeps the grid above zero.
        const auto last = points.empty() ? 1.0 : points.back().t;
        grid = (last > 0.000001 ? last : 1.0) / lfoGridDivisions;
    }
    else if (tempoSyncEnabled && hostBpm > 0.0)
    {
        // Seconds per beat times the snap length: at 120 BPM a quarter beat is 0.125 s.
        grid = 60.0 / hostBpm * snapBeats;
    }
    else
    {
        grid = niceGridStep (std::max (getWidth(), 1) * secondsPerPixel);
    }

    // A grid of zero or less, as a snapBeats of 0 would give, leaves the time unsnapped instead of
    // dividing by it.
    return grid > 0.0 ? std::round (time / grid) * grid : time;
}

int GraphicalEnvelopeDisplay::hitTestPoint (juce::Point<int> position) const noexcept
{
    const auto p = position.toFloat();

    for (size_t i = 0; i < points.size(); ++i)
        if (toScreen (points[i].t, points[i].l).getDistanceFrom (p) < 9.0f)
            return (int) i;

    return -1;
}

int GraphicalEnvelopeDisplay::hitTestSegment (juce::Point<int> position) const noexcept
{
    if (points.size() < 2)
        return -1;

    const auto p = position.toFloat();

    // Tests the straight chord between the two points, not the drawn curve, so a strongly bent
    // segment is picked along its chord. The lowest matching index wins.
    for (size_t i = 0; i + 1 < points.size(); ++i)
    {
        const auto a = toScreen (points[i].t, points[i].l);
        const auto b = toScreen (points[i + 1].t, points[i + 1].l);
        const juce::Line<float> chord (a, b);

        if (chord.getLength() <= 0.0f)
            continue;

        juce::Point<float> nearest;
        chord.getDistanceFromPoint (p, nearest);

        // The 10 pixel clearance around both ends is wider than the 9 pixel radius of
        // hitTestPoint, so a press that hits one of this segment's own points never counts as a
        // hit on the segment.
        if (nearest.getDistanceFrom (p) < 8.0f && a.getDistanceFrom (p) > 10.0f && b.getDistanceFrom (p) > 10.0f)
            return (int) i;
    }

    return -1;
}

GraphicalEnvelopeDisplay::SelectionBounds GraphicalEnvelopeDisplay::getSelectionBounds() const noexcept
{
    if (selectedPoints.size() < 2)
        return {};

    // Starts inverted, with each minimum high and each maximum low, so the first point visited
    // replaces all four values.
    SelectionBounds bounds { 10000.0, -1.0, 10000.0, -1.0 };

    for (int r = 0; r < selectedPoints.getNumRanges(); ++r)
    {
        const auto range = selectedPoints.getRange (r);

        for (auto i = range.getStart(); i < range.getEnd(); ++i)
        {
            // The selection holds plain indices that do not follow changes to the vector, so any
            // beyond its end are skipped.
            if (! juce::isPositiveAndBelow (i, (int) points.size()))
                continue;

            const auto& point = points[(size_t) i];
            bounds.minTime = std::min (bounds.minTime, point.t);
            bounds.maxTime = std::max (bounds.maxTime, point.t);
            bounds.minLevel = std::min (bounds.minLevel, point.l);
            bounds.maxLevel = std::max (bounds.maxLevel, point.l);
        }
    }

    return bounds;
}

//==============================================================================
void GraphicalEnvelopeDisplay::setMsegMode (bool shouldShowMseg)
{
    if (shouldShowMseg)
    {
        msegEditable = true;
        msegMode = 1;
        // The live grid members were cleared when MSEG mode was left; the saved copies bring them
        // back.
        stepGridEnabled = savedStepGridEnabled;
        stepGridSteps = savedStepGridSteps;
        followActiveTool();
    }
    else
    {
        // Must run before resetInteractionState, which clears both members. The mode test keeps a
        // second call with false from overwriting the saved copies with those cleared values.
        if (msegMode == 1)
        {
            savedStepGridEnabled = stepGridEnabled;
            savedStepGridSteps = stepGridSteps;
        }

        resetInteractionState();
        msegEditable = false;
        msegMode = 0;
        setMouseCursor (juce::MouseCursor::NormalCursor);
    }

    rebuildCurvePath();
    repaint();
}

void GraphicalEnvelopeDisplay::followActiveTool()
{
    switch (activeTool)
    {
        case 0: setMouseCursor (juce::MouseCursor::NormalCursor); break;
        case 1: setMouseCursor (juce::MouseCursor::CrosshairCursor); break;
        case 2: setMouseCursor (juce::MouseCursor::CopyingCursor); break;
        default: break;
    }
}

void GraphicalEnvelopeDisplay::resetInteractionState()
{
    // Goes further than selections and drags: the tool, the LFO mode and the live step grid are
    // reset too. Points, segments, history and the saved grid copies stay.
    selectedPoints.clear();
    selectedSegments.clear();
    dragPointIndex = hoveredPointIndex = dragSegmentIndex = hoveredSegmentIndex = -1;
    stepPreviewSegment = -1;
    dragMode = EnvelopeDragMode::None;
    stepPreviewActive = false;
    boxSelectActive = false;
    boxSelectRect = {};
    additiveSelection = false;
    dragOriginals.clear();
    dragAxisLock = 0;
    dragTimeReadout = -1.0;
    pointDragActive = false;
    activeTool = 0;
    lfoMode = 0;
    stepGridEnabled = false;
    stepGridSteps = 0;
}

void GraphicalEnvelopeDisplay::setLfoMode (int mode)
{
    if (mode == lfoMode)
        return;

    lfoMode = mode;

    // The step grid exists only in LFO mode 1, so leaving it drops the live grid; the saved copies
    // are not touched.
    if (lfoMode != 1)
    {
        stepGridEnabled = false;
        stepGridSteps = 0;
    }

    repaint();
}

void GraphicalEnvelopeDisplay::setStepVisualStyle (StepVisualStyle style)
{
    if (style == stepVisualStyle)
        return;

    stepVisualStyle = style;
    repaint();
    // The style is part of the shape document, so the owner has to receive the new text. No undo
    // step is made here.
    notifyShapeChanged();
}

void GraphicalEnvelopeDisplay::setTimeScale (float scale)
{
    // The scale is bounded before the product is: a scale of 0.01 on a 4 s shape plays 0.05 * 4 =
    // 0.2 s, while 20 on a 2 s shape gives 40 and is cut to 30.
    const auto duration = std::clamp (std::max (scale, 0.05f) * shapeLength, minPlayedDuration, maxPlayedDuration);

    if (duration == playedDuration)
        return;

    playedDuration = duration;

    if (autoFit)
        fitView (true, true);
    else
        resized();
}

void GraphicalEnvelopeDisplay::setReleaseTail (float seconds)
{
    if (std::max (seconds, 0.0f) == releaseTail)
        return;

    releaseTail = std::max (seconds, 0.0f);

    // Asks the next refit to make room for the tail, unless the user has chosen a zoom. The
    // request is used up by that one fit.
    if (! userZoomed)
        tailFitPending = true;

    if (autoFit)
        fitView (true, true);
    else
        resized();
}

void GraphicalEnvelopeDisplay::fitView (bool shouldAutoFit, bool refit)
{
    // Stored before the mode test, so the choice is kept even in DAHDSR mode, where the rest is
    // skipped.
    autoFit = shouldAutoFit;

    if (msegMode != 1)
        return;

    if (shouldAutoFit && refit)
    {
        const auto width = (double) std::max (getWidth(), 1);
        const auto duration = playedDuration > 0.0f ? (double) playedDuration : (points.empty() ? 0.0 : points.back().t);
        // With 2 s played, a pending tail of 0.5 s and 500 pixels, this gives 2.5 * 1.05 / 500 =
        // 0.00525 s per pixel. The centre is then taken from the clamped zoom, 1.3125 s here, so
        // that the left edge stays at time 0.
        const auto span = (tailFitPending ? (double) releaseTail : 0.0) + (duration > 0.0 ? duration : 1.0);
        secondsPerPixel = std::clamp (span * 1.05 / width, minSecondsPerPixel, maxSecondsPerPixel);
        tailFitPending = false;
        userZoomed = false;
        viewCentre = secondsPerPixel * width / 2.0;
    }

    rebuildCurvePath();
    repaint();
}

void GraphicalEnvelopeDisplay::applySkin (const SkinDescriptor& skin)
{
    colours = resolveSkinColourScheme (skin);
    // Both kept pictures were painted in the previous colours.
    staticLayer.invalidate();
    wholeLayer.invalidate();
    repaint();
}

void GraphicalEnvelopeDisplay::lookAndFeelChanged()
{
    // A look-and-feel may draw the same colours in other fonts.
    staticLayer.invalidate();
    wholeLayer.invalidate();
    repaint();
}

//==============================================================================
juce::String GraphicalEnvelopeDisplay::shapeToJson() const
{
    // Sorts a copy, leaving the indices held by selections and drags valid. The sort is stable so
    // that points sharing a time, such as a vertical jump, keep their order.
    auto sorted = points;
    std::stable_sort (sorted.begin(), sorted.end(), [] (const ModPoint& a, const ModPoint& b) { return a.t < b.t; });

    std::vector<SegmentShape> shapes;
    juce::Array<juce::var> tensions;
    shapes.reserve (segments.size());
    tensions.ensureStorageAllocated ((int) segments.size());

    for (const auto& segment : segments)
    {
        shapes.push_back ((SegmentShape) segment.shape);
        tensions.add ((double) segment.tension);
    }

    auto document = Env::msegShapeToVar (sorted, shapes);
    auto* object = document.getDynamicObject();
    object->setProperty (segTensionKey, tensions);
    object->setProperty (stepGridEnabledKey, stepGridEnabled);
    object->setProperty (stepGridStepsKey, stepGridSteps);
    object->setProperty (stepVisualStyleKey, stepVisualStyle == StepVisualStyle::Sequencer ? "sequencer" : "classic");
    return juce::JSON::toString (document);
}

// Every check that can refuse the text comes before the first member is written, which is what
// lets undo and redo give up without harm. It does not call onShapeChanged, so callers notify
// where needed, and playedDuration stays until the next setTimeScale.
bool GraphicalEnvelopeDisplay::loadShapeJson (const juce::String& text)
{
    const auto root = Env::parseBoundedJson (text);

    if (! orvane::json::isObject (root))
        return false;

    const auto* pointArray = root[pointsKey].getArray();

    if (pointArray == nullptr || pointArray->isEmpty())
        return false;

    const auto count = countPoints (*pointArray);

    if (count.objects < 2 || count.finite < 2)
        return false;

    // The voices' own readers: what the editor holds is what a publication plays.
    std::vector<ModPoint> newPoints;
    std::vector<SegmentShape> shapes;
    Env::parseMsegShape (text, newPoints, shapes);
    Env::sanitiseMsegShape (newPoints, shapes);

    // Tensions belong to the text's segments only while those segments survived as they are.
    const auto* segmentArray = root[segmentsKey].getArray();
    const auto* tensionArray = root[segTensionKey].getArray();
    const bool segmentsKept = count.finite == count.objects && count.objects <= Env::maxShapePoints && segmentArray != nullptr
                              && segmentArray->size() == count.objects - 1;
    // All or nothing, because tensions are matched by index: five usable points need four segments
    // and four tensions, and with three tensions every segment gets 0.
    const bool tensionsFit = segmentsKept && tensionArray != nullptr && tensionArray->size() == segmentArray->size();

    std::vector<MsegSegment> newSegments;
    newSegments.reserve (shapes.size());

    for (size_t i = 0; i < shapes.size(); ++i)
        newSegments.push_back ({ (int) shapes[i], tensionsFit ? readTension (tensionArray->getReference ((int) i)) : 0.0f });

    points = std::move (newPoints);
    segments = std::move (newSegments);

    const auto grid = Env::readMsegStepGrid (text);
    stepGridEnabled = grid.enabled;
    stepGridSteps = grid.enabled ? grid.steps : 0;

    // A text without the style key keeps the current style, unless its step grid is on, which then
    // means Classic.
    if (auto* object = root.getDynamicObject(); object->hasProperty (stepVisualStyleKey))
        stepVisualStyle = object->getProperty (stepVisualStyleKey).toString() == "sequencer" ? StepVisualStyle::Sequencer
                                                                                             : StepVisualStyle::Classic;
    else if (stepGridEnabled)
        stepVisualStyle = StepVisualStyle::Classic;

    // The floor keeps the length above zero, as setTimeScale multiplies by it.
    shapeLength = std::max ((float) points.back().t, 0.01f);
    selectedPoints.clear();
    selectedSegments.clear();
    hoveredPointIndex = hoveredSegmentIndex = -1;
    // Without this a later setMsegMode (true) would bring back the grid of an earlier shape.
    savedStepGridEnabled = stepGridEnabled;
    savedStepGridSteps = stepGridSteps;
    resized();
    return true;
}

void GraphicalEnvelopeDisplay::notifyShapeChanged()
{
    // Calling an empty std::function would throw, so a display without a listener is skipped.
    if (onShapeChanged)
        onShapeChanged (shapeToJson());
}

// Call before changing the shape, since the text records it as it is now.
void GraphicalEnvelopeDisplay::pushUndoState()
{
    pushUndoText (shapeToJson());
}

void GraphicalEnvelopeDisplay::undo()
{
    if (undoStack.empty())
        return;

    // Taken before loading, which overwrites the shape. The entry is popped only after a
    // successful load, so a text that fails leaves both stacks as they were.
    auto current = shapeToJson();

    if (! loadShapeJson (undoStack.back()))
        return;

    undoStack.pop_back();
    redoStack.push_back (std::move (current));
    notifyShapeChanged();
}

void GraphicalEnvelopeDisplay::redo()
{
    if (redoStack.empty())
        return;

    // Mirrors undo: the shape being replaced goes to the undo stack once the load has succeeded.
    auto current = shapeToJson();

    if (! loadShapeJson (redoStack.back()))
        return;

    redoStack.pop_back();
    undoStack.push_back (std::move (current));
    notifyShapeChanged();
}

void GraphicalEnvelopeDisplay::clearRedo()
{
    redoStack.clear();
}

void GraphicalEnvelopeDisplay::clearHistory()
{
    undoStack.clear();
    redoStack.clear();
}

void GraphicalEnvelopeDisplay::resetShape()
{
    pushUndoState();

    const auto defaults = lfoMode == 1 ? Env::makeLfoDefaultShape() : Env::makeEnvelopeDefaultShape();
    points = defaults.points;
    // One segment fewer than points; the default shape must hold at least one point or the
    // subtraction would wrap around.
    segments.assign (points.size() - 1, MsegSegment { (int) SegmentShape::Linear, 0.0f });
    stepGridEnabled = false;
    stepGridSteps = 0;

    clearSelection();
    hoveredPointIndex = hoveredSegmentIndex = -1;
    shapeLength = (float) points.back().t;
    commit();
}

//==============================================================================
void GraphicalEnvelopeDisplay::resized()
{
    // The first fit waits until the display is in MSEG mode and has a real size, since the zoom is
    // derived from the width. fitView rebuilds and repaints itself, hence the early return.
    if (msegMode == 1 && fitPending && getWidth() > 0 && getHeight() > 0)
    {
        fitPending = false;
        fitView (true, true);
        return;
    }

    rebuildCurvePath();
    repaint();
}
