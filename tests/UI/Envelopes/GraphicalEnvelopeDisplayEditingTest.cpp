/*
 * Drives the graphical envelope display through synthetic mouse events, its edit menu and direct
 * calls, then compares its points, segments, selection, undo stack and reported shapes. The Editor
 * helper fixes the view, so a pixel converts to a known time and level, and collects each text the
 * display passes to onShapeChanged. StepSequence builds on it for step editing. Tests write the
 * display's fields directly to set up a case, so those that compare drawn curves rebuild the path
 * first.
 */
#include "UI/Envelopes/GraphicalEnvelopeDisplay.h"

#include "UI/Editor/MenuWalk.h"
#include "UI/Foundation/MouseEvents.h"

#include <gtest/gtest.h>

using namespace orvane::test;
using ORVANE::Envelopes::ModPoint;
using ORVANE::Envelopes::SegmentShape;

namespace
{
const juce::ModifierKeys none {};
const juce::ModifierKeys left { juce::ModifierKeys::leftButtonModifier };
const juce::ModifierKeys leftShift { juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier };
const juce::ModifierKeys leftAlt { juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier };

/** An MSEG display 206 pixels high, time 0 at x 0, `pixelsPerSecond` wide per second, with
    autoFit off unless asked; level 0.5 lies at y 106.
*/
struct Editor
{
    GraphicalEnvelopeDisplay display;
    // One entry for each onShapeChanged call, so its size tells how often an edit was reported.
    juce::StringArray commits;

    // The points must not be empty, as the last one gives the shape length. They are assigned
    // directly, so the length and the curve path are updated by hand. The callback is set last,
    // which keeps the setup out of the commits, and it captures this, so the Editor must stay
    // where it was built.
    explicit Editor (std::vector<ModPoint> points, int lfoMode = 0, double pixelsPerSecond = 100.0, int width = 600)
    {
        display.setSize (width, 206);
        display.fitPending = false;
        display.setMsegMode (true);
        display.setLfoMode (lfoMode);
        display.autoFit = false;
        display.secondsPerPixel = 1.0 / pixelsPerSecond;
        // Half the visible time puts time 0 at the left edge: 600 pixels at 0.01 s each show 6 s,
        // centred on 3 s.
        display.viewCentre = width * display.secondsPerPixel / 2.0;
        display.points = std::move (points);
        display.shapeLength = (float) display.points.back().t;
        display.rebuildCurvePath();
        display.onShapeChanged = [this] (const juce::String& text) { commits.add (text); };
    }

    juce::Point<float> at (double time, double level) const { return display.toScreen (time, level); }

    /** A press, drags through the given positions and a release, all with the same keys. */
    void gesture (juce::Point<float> from, std::initializer_list<juce::Point<float>> through, juce::ModifierKeys mods)
    {
        display.mouseDown (mouseEvent (display, from, mods, from));
        // With no drag positions the release happens at the press itself.
        auto last = from;

        for (const auto p : through)
            display.mouseDrag (mouseEvent (display, last = p, mods, from));

        // At the release the modifier keys are still held but the button is up.
        display.mouseUp (mouseEvent (display, last, mods.withoutMouseButtons(), from));
    }
};

// The times must be given in ascending order, as nothing here sorts them.
std::vector<ModPoint> flat (std::initializer_list<double> times, double level = 0.5)
{
    std::vector<ModPoint> points;
    for (const auto t : times)
        points.push_back ({ t, level, 0.0f });
    return points;
}

//==============================================================================
TEST (EnvelopeDisplayMouse, PointDragsKeepOrderSpacingAndLimits)
{
    // One drag of one point, with the whole list of times expected afterwards. The scale is the
    // last member, so only cases that need another one have to name it.
    struct DragCase
    {
        const char* name;
        std::vector<ModPoint> points;
        bool autoFit;
        int grabbed;
        std::vector<double> dragTimes; // the pointer's times along the drag
        std::vector<double> expected;  // the times after the release
        double pixelsPerSecond = 100.0;
    };

    // A drop on 1.5 pushes the neighbour to 1.5001. With autoFit on, the 2 s length at the press
    // is the limit, so 3.5 becomes 2.0. Without it the last point may gain 4 s, from 2 to 6, but
    // stops at 30 even though 28 + 4 is 32. At 19 pixels per second the 600 pixels show about 31.6
    // s, so pointer times up to 31 lie inside the display.
    const DragCase cases[] {
        { "onto a neighbour's time", flat ({ 0.0, 1.0, 1.5, 2.0 }), false, 1, { 1.5 }, { 0.0, 1.5, 1.5001, 2.0 } },
        { "autoFit holds the press-time length", flat ({ 0.0, 1.0, 2.0 }), true, 1, { 3.5 }, { 0.0, 2.0, 2.0001 } },
        { "4 s more per drag", flat ({ 0.0, 1.0, 2.0 }), false, 2, { 7.0 }, { 0.0, 1.0, 6.0 }, 19.0 },
        { "never past 30 s", flat ({ 0.0, 1.0, 28.0 }), false, 2, { 29.0, 31.0 }, { 0.0, 1.0, 30.0 }, 19.0 },
        { "crossing a neighbour", flat ({ 0.0, 1.0, 1.5, 2.0 }), false, 1, { 1.7, 1.8 }, { 0.0, 1.5, 1.8, 2.0 } },
        { "the first point stays at 0", flat ({ 0.0, 1.0, 2.0 }), false, 0, { 0.5 }, { 0.0, 1.0, 2.0 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Editor editor (c.points, 0, c.pixelsPerSecond);
        editor.display.autoFit = c.autoFit;
        const auto& grabbed = c.points[(size_t) c.grabbed];
        std::vector<juce::Point<float>> path;

        for (const auto t : c.dragTimes)
            path.push_back (editor.at (t, grabbed.l));

        // The events are sent one by one because gesture takes an initializer list and this path
        // is built at run time.
        editor.display.mouseDown (mouseEvent (editor.display, editor.at (grabbed.t, grabbed.l), left, editor.at (grabbed.t, grabbed.l)));
        for (const auto p : path)
            editor.display.mouseDrag (mouseEvent (editor.display, p, left, editor.at (grabbed.t, grabbed.l)));
        editor.display.mouseUp (mouseEvent (editor.display, path.back(), none, editor.at (grabbed.t, grabbed.l)));

        ASSERT_EQ (editor.display.points.size(), c.expected.size());
        // The tolerance is about half a pixel at the coarsest scale, 1 / 19 / 2 = 0.026 s. It
        // can't tell 1.5 from 1.5001; the next test checks that spacing closely.
        for (size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_NEAR (editor.display.points[i].t, c.expected[i], 0.03) << i;

        // A drag counts as one edit, however many move events it had.
        EXPECT_EQ (editor.commits.size(), 1);
        EXPECT_EQ (editor.display.undoStack.size(), 1u);
    }
}

TEST (EnvelopeDisplayMouse, TwoPointsOnOneTimeEndATenthOfAMillisecondApart)
{
    Editor editor (flat ({ 0.0, 1.0, 1.5, 2.0 }));
    editor.gesture (editor.at (1.0, 0.5), { editor.at (1.5, 0.5) }, left);
    // The grabbed point takes the pointer's time exactly, and the other point gives way.
    EXPECT_DOUBLE_EQ (editor.display.points[1].t, 1.5);
    EXPECT_NEAR (editor.display.points[2].t - editor.display.points[1].t, 0.0001, 1.0e-9);
}

TEST (EnvelopeDisplayMouse, ADragThatCrossesANeighbourKeepsMovingTheGrabbedPoint)
{
    Editor editor (flat ({ 0.0, 1.0, 1.5, 2.0 }));
    const auto press = editor.at (1.0, 0.5);
    editor.display.mouseDown (mouseEvent (editor.display, press, left, press));
    editor.display.mouseDrag (mouseEvent (editor.display, editor.at (1.7, 0.5), left, press));
    // Passing 1.5 turns the grabbed point from index 1 into index 2. The drag index and the
    // selection must follow, or the next drag would move the neighbour.
    EXPECT_EQ (editor.display.dragPointIndex, 2);
    EXPECT_TRUE (editor.display.selectedPoints.contains (2));
    EXPECT_FALSE (editor.display.selectedPoints.contains (1));

    editor.display.mouseDrag (mouseEvent (editor.display, editor.at (1.8, 0.25), left, press));
    EXPECT_NEAR (editor.display.points[2].t, 1.8, 1.0e-9);
    EXPECT_NEAR (editor.display.points[2].l, 0.25, 0.01);
    // The neighbour now has index 1 and keeps its own time and level.
    EXPECT_DOUBLE_EQ (editor.display.points[1].t, 1.5);
    EXPECT_DOUBLE_EQ (editor.display.points[1].l, 0.5);
}

TEST (EnvelopeDisplayMouse, ShiftLocksTheAxisOnlyBeyondFivePixels)
{
    Editor editor (flat ({ 0.0, 1.0, 2.0 }));
    const auto press = editor.at (1.0, 0.5);
    auto& d = editor.display;
    d.mouseDown (mouseEvent (d, press, left, press)); // Shift at the press would bend the curve
    // An offset of 3 and 4 pixels is exactly 5 pixels long, which is not yet beyond the limit.
    // Both axes still move: 3 pixels are 0.03 s and, at 200 pixels per level unit, 4 pixels are
    // 0.02.
    d.mouseDrag (mouseEvent (d, press + juce::Point<float> (3.0f, 4.0f), leftShift, press));
    EXPECT_EQ (d.dragAxisLock, 0);
    EXPECT_NEAR (d.points[1].t, 1.03, 1.0e-9);
    EXPECT_NEAR (d.points[1].l, 0.48, 1.0e-9);

    // The move is mostly horizontal, so lock 1 lets the time change and holds the level.
    d.mouseDrag (mouseEvent (d, press + juce::Point<float> (10.0f, 1.0f), leftShift, press));
    EXPECT_EQ (d.dragAxisLock, 1);
    // The lock lasts after Shift is let go: 20 pixels give 1.2 s, while the 40 pixels down are
    // ignored and the level returns to its value at the press.
    d.mouseDrag (mouseEvent (d, press + juce::Point<float> (20.0f, 40.0f), left, press));
    EXPECT_NEAR (d.points[1].t, 1.2, 1.0e-9);
    EXPECT_DOUBLE_EQ (d.points[1].l, 0.5);
}

TEST (EnvelopeDisplayMouse, DoubleClickDeletesInnerPointsAndInsertsElsewhere)
{
    Editor inner (flat ({ 0.0, 1.0, 2.0 }));
    // There is one segment fewer than points, so removing a point must also remove a segment.
    inner.display.segments = { { (int) SegmentShape::Sine, 0.0f }, { (int) SegmentShape::Square, 0.0f } };
    inner.display.mouseDoubleClick (mouseEvent (inner.display, inner.at (1.0, 0.5), left, inner.at (1.0, 0.5), 2));
    EXPECT_EQ (inner.display.points.size(), 2u);
    EXPECT_EQ (inner.display.segments.size(), 1u);
    EXPECT_EQ (inner.commits.size(), 1);

    Editor end (flat ({ 0.0, 1.0, 2.0 }));
    end.display.segments = { { (int) SegmentShape::Sine, 0.0f }, { (int) SegmentShape::Square, 0.0f } };
    // An end point can't be deleted, so a double click on it inserts instead. Four pixels to the
    // left of 2.0 is 1.96 s.
    end.display.mouseDoubleClick (mouseEvent (end.display, end.at (2.0, 0.5).translated (-4.0f, 0.0f), left, end.at (2.0, 0.5), 2));
    ASSERT_EQ (end.display.points.size(), 4u);
    // The new point splits the Square segment, and both halves keep its shape, 4.
    EXPECT_EQ (end.display.segments, (std::vector<MsegSegment> { { 2, 0.0f }, { 4, 0.0f }, { 4, 0.0f } }));
    EXPECT_NEAR (end.display.points[2].t, 1.96, 1.0e-9);
}

/** A flat LFO step sequence of `steps` equal steps, one cycle across 640 pixels. */
struct StepSequence : Editor
{
    explicit StepSequence (int steps) : Editor (flat ({ 0.0, 1.0 }), 1, 640.0, 640)
    {
        display.convertToStepSequencer (steps);
        // Only the reported text of the conversion is dropped. Its undo entry stays and counts in
        // later checks.
        commits.clear();
    }
};

TEST (EnvelopeDisplayMouse, AltOnAStepPaintsEveryStepAndKeepsItAStep)
{
    for (const auto steps : { 4, 32 })
    {
        SCOPED_TRACE (steps);
        StepSequence editor (steps);
        auto& d = editor.display;
        const auto width = 640.0f / (float) steps;

        // Pressed just below the middle of the second step's chord.
        const auto press = juce::Point<float> (1.5f * width, 113.0f);
        // The stroke relies on starting on segment 1, so the test stops here if the press would
        // hit something else.
        ASSERT_EQ (d.hitTestSegment (press.toInt()), 1);
        d.mouseDown (mouseEvent (d, press, leftAlt, press));
        EXPECT_EQ (d.segments[1].shape, (int) SegmentShape::Step);

        // A stride of 3 pixels is far below the narrowest step, 640 / 32 = 20 pixels, so no step
        // is jumped over.
        for (float x = 0.0f; x < 640.0f; x += 3.0f)
            d.mouseDrag (mouseEvent (d, { x, 56.0f }, leftAlt, press)); // level 0.75

        d.mouseUp (mouseEvent (d, { 639.0f, 56.0f }, juce::ModifierKeys (juce::ModifierKeys::altModifier), press));

        for (int i = 0; i < steps; ++i)
        {
            EXPECT_DOUBLE_EQ (d.points[(size_t) i].l, 0.75) << i;
            EXPECT_EQ (d.segments[(size_t) i].shape, (int) SegmentShape::Step) << i;
        }

        EXPECT_DOUBLE_EQ (d.points.back().l, 0.75); // the cycle's end follows its start
        EXPECT_EQ (d.undoStack.size(), 2u);         // the conversion and the stroke
        EXPECT_GE (editor.commits.size(), 1);
    }
}

TEST (EnvelopeDisplayMouse, StepLevelChangesWithinTheDeadBandAreIgnored)
{
    StepSequence editor (4);
    auto& d = editor.display;
    const auto press = juce::Point<float> (240.0f, 113.0f);
    d.mouseDown (mouseEvent (d, press, leftAlt, press));
    // The pointer is 0.8 pixels above the middle line, and 0.8 / 200 = 0.004 is too small a change
    // to be written.
    d.mouseDrag (mouseEvent (d, { 240.0f, 105.2f }, leftAlt, press)); // 0.504 against 0.5
    EXPECT_DOUBLE_EQ (d.points[1].l, 0.5);
}

TEST (EnvelopeDisplayMouse, TheWheelPansAndZoomsOnlyWithoutAutoFit)
{
    Editor editor (flat ({ 0.0, 1.0, 2.0 }));
    auto& d = editor.display;
    const auto centre = d.viewCentre;

    // While autoFit is on the view follows the shape, so the wheel must leave both the centre and
    // the zoom flag alone.
    d.autoFit = true;
    d.mouseWheelMove (mouseEvent (d, { 300.0f, 100.0f }, none, { 300.0f, 100.0f }), wheelNotch (-1.0f));
    EXPECT_EQ (d.viewCentre, centre);
    EXPECT_FALSE (d.userZoomed);

    d.autoFit = false;
    d.mouseWheelMove (mouseEvent (d, { 300.0f, 100.0f }, none, { 300.0f, 100.0f }), wheelNotch (-1.0f));
    // One notch down pans by 60 pixels, which is 0.6 s at this scale.
    EXPECT_NEAR (d.viewCentre, centre + 60.0 * d.secondsPerPixel, 1.0e-9);
    EXPECT_TRUE (d.userZoomed);

    // Read after the pan, so it is the time that must stay under the pointer during the zoom.
    const auto before = d.screenXToTime (150.0f);
    d.mouseWheelMove (mouseEvent (d, { 150.0f, 100.0f }, juce::ModifierKeys (juce::ModifierKeys::commandModifier), { 150.0f, 100.0f }), wheelNotch (0.5f));
    EXPECT_NEAR (d.secondsPerPixel, 0.01 / 0.9, 1.0e-12);
    EXPECT_NEAR (d.screenXToTime (150.0f), before, 1.0e-9); // zoomed about the pointer
}

TEST (EnvelopeDisplayMouse, BoxSelectionAndCurveDragsMakeTheirUndoSteps)
{
    Editor editor (flat ({ 0.0, 1.0, 2.0, 3.0 }));
    auto& d = editor.display;

    // The press lies away from the curve at y 106, so it opens a box. From x 50 to 250 the box
    // takes in the points at x 100 and 200 but not those at 0 and 300. Selecting changes no shape
    // and so adds no undo step.
    editor.gesture ({ 50.0f, 50.0f }, { { 250.0f, 150.0f } }, left);
    EXPECT_EQ (d.selectedPoints.size(), 2);
    EXPECT_TRUE (d.selectedPoints.contains (1) && d.selectedPoints.contains (2));
    EXPECT_TRUE (d.undoStack.empty());

    // Shift on a segment: at once a custom curve, its tension following the drag.
    const auto middle = editor.at (1.5, 0.5);
    // A drag of 50 pixels upwards gives a tension of 0.5.
    editor.gesture (middle, { middle.translated (0.0f, -50.0f) }, leftShift);
    EXPECT_EQ (d.segments[1], (MsegSegment { (int) SegmentShape::CustomCurve, 0.5f }));
    EXPECT_EQ (d.undoStack.size(), 1u);
    EXPECT_EQ (editor.commits.size(), 1);
}

//==============================================================================
TEST (EnvelopeDisplayMenu, OffersTheItemsOfItsMode)
{
    Editor lfo (flat ({ 0.0, 1.0 }), 1);
    lfo.display.convertToStepSequencer (8);
    const auto lfoItems = describeMenu (lfo.display.buildEditMenu (false));
    EXPECT_TRUE (lfoItems.contains ("Tools >"));
    EXPECT_TRUE (lfoItems.contains ("Step Visuals >"));
    EXPECT_FALSE (lfoItems.contains ("Mirror Vertically"));
    EXPECT_FALSE (lfoItems.contains ("Distribute Times Horizontally"));
    EXPECT_FALSE (lfoItems.contains ("Full Screen Editor"));

    Editor envelope (flat ({ 0.0, 2.0 }));
    // Only point 1 is selected, as the range excludes 2. It is the last of the two points and
    // can't be deleted, so the delete item is disabled, while mirroring still works on it.
    envelope.display.selectedPoints.addRange ({ 1, 2 });
    const auto menu = envelope.display.buildEditMenu (false);
    const auto items = describeMenu (menu);
    EXPECT_EQ (items.joinIntoString ("|"),
               "Undo|Redo|---|Copy Shape|Paste Shape|---|Reset Envelope|---|Insert Point|Delete Selected Points|---|Insert Shape >|---|"
               "Convert to Step Sequencer >|---|Mirror Vertically|Reverse Horizontally|Flatten Levels|Flatten Tension (Linear)|---|"
               "Distribute Times Horizontally|---|Show Status Badge|Set Snap Grid >");
    EXPECT_FALSE (findMenuItem (menu, "Delete Selected Points")->isEnabled);
    EXPECT_TRUE (findMenuItem (menu, "Mirror Vertically")->isEnabled);

    // The segment menu holds the shapes instead.
    envelope.display.selectedSegments.addRange ({ 0, 1 });
    const auto segmentMenu = envelope.display.buildEditMenu (true);
    EXPECT_EQ (describeMenu (findSubMenu (segmentMenu, "Segment Shape")).size(), 21);
    // Running the item's action stands in for choosing it, and it applies to the selected segment.
    findMenuItem (segmentMenu, "Segment Shape/Bounce")->action();
    EXPECT_EQ (envelope.display.segments[0].shape, (int) SegmentShape::Bounce);
}

TEST (EnvelopeDisplayMenu, SnapGridAndFullScreenItems)
{
    Editor editor (flat ({ 0.0, 2.0 }));
    auto& d = editor.display;
    findMenuItem (d.buildEditMenu (false), "Set Snap Grid/4 Bars")->action();
    // The grid is kept in beats: 4 bars of 4 beats are 16.
    EXPECT_EQ (d.snapBeats, 16.0f);
    // The menu is built again because the tick, shown here as an asterisk, reflects the state at
    // the time of building.
    const auto snap = describeMenu (findSubMenu (d.buildEditMenu (false), "Set Snap Grid"));
    EXPECT_EQ (snap.joinIntoString ("|"), "4 Bars *|2 Bars|1 Bar|---|1/2|1/4|1/8|1/16|1/32");

    int requests = 0;
    // The item needs both the flag and a callback; with either one absent it is not in the menu.
    d.fullScreenMenuEnabled = true;
    EXPECT_EQ (findMenuItem (d.buildEditMenu (false), "Full Screen Editor"), nullptr);
    d.onFullScreenRequested = [&requests] { ++requests; };
    findMenuItem (d.buildEditMenu (false), "Full Screen Editor")->action();
    EXPECT_EQ (requests, 1);
    d.fullScreenMenuEnabled = false;
    EXPECT_EQ (findMenuItem (d.buildEditMenu (false), "Full Screen Editor"), nullptr);
}

//==============================================================================
TEST (EnvelopeDisplayOperations, ConvertsToAStepSequence)
{
    // A triangle from 0 up to 1 at 0.5 s and back down, so that the sampled step levels differ.
    Editor editor ({ { 0.0, 0.0 }, { 0.5, 1.0 }, { 1.0, 0.0 } });
    // Starts in the other look to show that the conversion sets it back to Classic.
    editor.display.stepVisualStyle = StepVisualStyle::Sequencer;
    findMenuItem (editor.display.buildEditMenu (false), "Convert to Step Sequencer/16 Steps")->action();

    const auto& d = editor.display;
    ASSERT_EQ (d.points.size(), 17u);
    for (size_t i = 0; i < 17; ++i)
    {
        EXPECT_DOUBLE_EQ (d.points[i].t, (double) i / 16.0);
        // Each step takes the triangle's level at its start: step 4 begins at 0.25 s, halfway up,
        // so it gets 0.5.
        EXPECT_DOUBLE_EQ (d.points[i].l, 0.125 * (double) (i <= 8 ? i : 16 - i));
    }

    EXPECT_EQ (d.segments, std::vector<MsegSegment> (16, MsegSegment { (int) SegmentShape::Step, 0.0f }));
    EXPECT_TRUE (d.stepGridEnabled);
    EXPECT_EQ (d.stepGridSteps, 16);
    EXPECT_EQ (d.stepVisualStyle, StepVisualStyle::Classic);
    EXPECT_TRUE (findMenuItem (editor.display.buildEditMenu (false), "Convert to Step Sequencer/16 Steps")->isTicked);
    EXPECT_EQ (editor.commits.size(), 1);
}

TEST (EnvelopeDisplayOperations, InsertShapeGivesAFlatSpanADirection)
{
    struct Case
    {
        int brush;
        double first, last;
    };
    for (const auto c : { Case { (int) BrushShape::RampDown, 1.0, 0.0 }, Case { (int) BrushShape::RampUp, 0.0, 1.0 } })
    {
        Editor editor (flat ({ 0.0, 1.0, 2.0 }, 0.3));
        // Points 0 and 1 are selected. Both have level 0.3, so the brush must supply the direction
        // itself: down sets 1 and 0, up sets 0 and 1. Point 2 lies outside and keeps 0.3.
        editor.display.selectedPoints.addRange ({ 0, 2 });
        editor.display.applyShapeToSelection (c.brush);
        EXPECT_EQ (editor.display.points[0].l, c.first);
        EXPECT_EQ (editor.display.points[1].l, c.last);
        // Brush numbers lie two below the matching segment shape numbers.
        EXPECT_EQ (editor.display.segments[0].shape, c.brush + 2);
        EXPECT_EQ (editor.display.points[2].l, 0.3);
    }

    // Selected inner points go; unselected ones between the ends stay and take the shape.
    Editor six (flat ({ 0.0, 1.0, 2.0, 3.0, 4.0, 5.0 }));
    six.display.segments.assign (5, { (int) SegmentShape::Sine, 0.0f });
    // Points 1 to 4 are selected. The inner points 2 and 3 go, which leaves four points and one
    // Bounce segment, 11, between the two old Sine segments.
    six.display.selectedPoints.addRange ({ 1, 5 });
    six.display.applyShapeToSelection ((int) BrushShape::Bounce);
    EXPECT_EQ (six.display.points.size(), 4u);
    EXPECT_EQ (six.display.segments, (std::vector<MsegSegment> { { 2, 0.0f }, { 11, 0.0f }, { 2, 0.0f } }));

    // A partial span of an LFO cycle keeps the points outside it.
    Editor cycle (flat ({ 0.0, 0.25, 0.5, 0.75, 1.0 }), 1);
    // Of the selected points 1 to 3 only the middle one goes. The cycle must keep its ends at 0
    // and 1.
    cycle.display.selectedPoints.addRange ({ 1, 4 });
    cycle.display.applyShapeToSelection ((int) BrushShape::Sine);
    EXPECT_EQ (cycle.display.points.size(), 4u);
    EXPECT_DOUBLE_EQ (cycle.display.points.front().t, 0.0);
    EXPECT_DOUBLE_EQ (cycle.display.points.back().t, 1.0);

    Editor whole (flat ({ 0.0, 0.25, 0.5, 0.75, 1.0 }), 1);
    // Here no selection is needed: just the two ends remain, joined by one segment.
    whole.display.applyShapeToWholeEnvelope ((int) BrushShape::Sine);
    EXPECT_EQ (whole.display.points.size(), 2u);
}

TEST (EnvelopeDisplayOperations, TransformsTheSelection)
{
    Editor editor (flat ({ 0.0, 0.1, 0.7, 1.0 }));
    auto& d = editor.display;
    d.points[1].l = 0.2;
    d.points[2].l = 0.6;
    d.selectedPoints.addRange ({ 0, 4 });

    // The first and last selected points stay at 0 and 1, and the two between them move to equal
    // thirds.
    d.distributeSelectedTimes();
    EXPECT_NEAR (d.points[1].t, 1.0 / 3.0, 1.0e-12);
    EXPECT_NEAR (d.points[2].t, 2.0 / 3.0, 1.0e-12);

    d.mirrorSelectionVertically();
    // Mirroring turns a level into 1 minus itself, so 0.2 becomes 0.8.
    EXPECT_DOUBLE_EQ (d.points[1].l, 0.8);

    d.flattenSelectedLevels();
    EXPECT_DOUBLE_EQ (d.points[0].l, d.points[3].l);
    // Each of the three operations makes one undo step and one commit.
    EXPECT_EQ (d.undoStack.size(), 3u);
    EXPECT_EQ (editor.commits.size(), 3);
}

TEST (EnvelopeDisplayOperations, AReversedShapeDrawsTheSameAfterSavingAndLoading)
{
    Editor editor ({ { 0.0, 0.0 }, { 0.3, 0.9, 0.5f }, { 1.0, 0.4 }, { 2.0, 0.1 } });
    auto& d = editor.display;
    d.segments = { { (int) SegmentShape::ExpUp, 0.0f }, { (int) SegmentShape::CustomCurve, 0.6f }, { (int) SegmentShape::Stair, 0.0f } };
    // Points 1 to 3 are reversed within their own span from 0.3 to 2.0, so the point at 1.0 lands
    // on 1.3. Segment 0 lies outside and stays.
    d.selectedPoints.addRange ({ 1, 4 });
    d.reverseSelectionHorizontally();

    EXPECT_TRUE (std::is_sorted (d.points.begin(), d.points.end(), [] (auto& a, auto& b) { return a.t < b.t; }));
    // The segments swap along with the points: Stair was last and now comes first in the span.
    EXPECT_EQ (d.segments[1].shape, (int) SegmentShape::Stair);
    EXPECT_EQ (d.points[3].c, 0.5f); // the point from 0.3 moved to 2.0 with its curve
    d.rebuildCurvePath();
    const auto drawn = d.curvePath;

    // This editor has the same size and view as the first, so the two paths can be compared pixel
    // for pixel. Its own two points are replaced by the load.
    Editor reloaded (flat ({ 0.0, 1.0 }));
    ASSERT_TRUE (reloaded.display.loadShapeJson (d.shapeToJson()));
    reloaded.display.rebuildCurvePath();
    EXPECT_EQ (reloaded.display.curvePath, drawn);
}

TEST (EnvelopeDisplayOperations, PastesOnlyTextsThatLoad)
{
    Editor editor (flat ({ 0.0, 1.0 }));
    auto& d = editor.display;
    juce::String clipboard;
    // Both clipboard functions use a local string, which keeps the system clipboard out of the
    // test.
    d.readClipboard = [&clipboard] { return clipboard; };
    d.writeClipboard = [&clipboard] (const juce::String& text) { clipboard = text; };

    // Marker entries show whether a rejected paste touches either stack.
    d.undoStack = { "older" };
    d.redoStack = { "newer" };
    const auto before = d.shapeToJson();

    // In turn an empty text, blanks, valid JSON that is not an object, and a shape with a single
    // point.
    for (const auto* text : { "", "  ", "[1]", R"({"points": [{"t": 0}]})" })
    {
        clipboard = text;
        d.pasteShapeFromClipboard();
        EXPECT_EQ (d.undoStack, std::vector<juce::String> { "older" });
        EXPECT_EQ (d.redoStack, std::vector<juce::String> { "newer" });
        EXPECT_EQ (d.shapeToJson(), before);
    }

    Editor source (flat ({ 0.0, 0.5, 3.0 }, 0.2));
    source.display.writeClipboard = d.writeClipboard;
    source.display.copyShapeToClipboard();
    d.pasteShapeFromClipboard();
    EXPECT_EQ (d.points.size(), 3u);
    // The accepted paste stores the shape from before it as the undo step and drops the redo
    // entries, which no longer follow from the current shape.
    EXPECT_EQ (d.undoStack.back(), before);
    EXPECT_TRUE (d.redoStack.empty());
    EXPECT_EQ (editor.commits.size(), 1);
}

TEST (EnvelopeDisplayOperations, InsertsAndDeletesPointsByMenu)
{
    Editor editor ({ { 0.0, 0.0 }, { 1.0, 1.0 }, { 2.0, 0.0 } });
    auto& d = editor.display;
    d.segments = { { (int) SegmentShape::Sine, 0.0f }, { (int) SegmentShape::Bounce, 0.0f } };

    // Right of the last point the copy of the last segment is appended.
    d.pointerPosition = [] { return juce::Point<int> (250, 106); };
    findMenuItem (d.buildEditMenu (false), "Insert Point")->action();
    ASSERT_EQ (d.points.size(), 4u);
    EXPECT_DOUBLE_EQ (d.points.back().t, 2.5);
    EXPECT_EQ (d.segments, (std::vector<MsegSegment> { { 2, 0.0f }, { 11, 0.0f }, { 11, 0.0f } }));

    // x 50 is 0.5 s, inside the first segment. The split gives both halves the Sine shape, so
    // segment 1 is now Sine too.
    d.pointerPosition = [] { return juce::Point<int> (50, 106); };
    d.insertPointAtMouse();
    EXPECT_EQ (d.points.size(), 5u);
    EXPECT_EQ (d.segments[1], (MsegSegment { 2, 0.0f }));

    // All five points are selected, yet the two ends survive the delete and one segment joins
    // them.
    d.selectedPoints.addRange ({ 0, 5 });
    d.deleteSelectedPoints();
    EXPECT_EQ (d.points.size(), 2u);
    EXPECT_DOUBLE_EQ (d.points.back().t, 2.5);
    EXPECT_EQ (d.segments.size(), 1u);
}

TEST (EnvelopeDisplayOperations, LoadsThePublishedShapeAndRecognisesSteps)
{
    GraphicalEnvelopeDisplay display;
    std::vector<SegmentShape> steps (8, SegmentShape::Step);
    std::vector<ModPoint> even;
    // Eight steps need nine points, each 0.125 after the last.
    for (int i = 0; i <= 8; ++i)
        even.push_back ({ i * 0.125, 0.5, 0.0f });

    display.loadRuntimeShape (even, steps);
    EXPECT_TRUE (display.stepGridEnabled);
    EXPECT_EQ (display.stepGridSteps, 8);

    // Moving one point from 0.625 to 0.635 makes the steps unequal, so the shape no longer counts
    // as a step grid although its segments are still steps.
    even[5].t += 0.01;
    display.loadRuntimeShape (even, steps);
    EXPECT_FALSE (display.stepGridEnabled);
    // Shapes loaded this way are not user edits and leave nothing to undo.
    EXPECT_TRUE (display.undoStack.empty());
}
} // namespace
