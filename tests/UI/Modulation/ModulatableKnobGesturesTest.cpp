/*
 * Plays mouse gestures and menu choices on single modulation knobs and checks what reaches the
 * parameters, the host and the undo history. Routes are written to slots, the manager rebuilds its
 * list and the knob refreshes from it; only then do handle positions and route indices hold.
 * Presses, drags and releases are sent straight to the knob's handlers, while a listener counts
 * the gestures they open and close. The menu tests build on the same helpers and capture the menu
 * instead of showing it, so an answer can come late or name an invalid item.
 */
#include "UI/Modulation/ModulatableKnob.h"

#include "ModulatableKnobTestSupport.h"
#include "Support/MessagePump.h"
#include "UI/Editor/ControlContextMenu.h"
#include "UI/Editor/MenuWalk.h"
#include "UI/Foundation/MouseEvents.h"
#include "UI/Foundation/NoteDnaInteractionService.h"
#include "UI/Foundation/NoteDnaWriteGesture.h"
#include "UI/Foundation/ReadoutTestSupport.h"
#include "Parameters/ModulationDepth.h"
#include "UI/Modulation/ModSlotState.h"

#include <gtest/gtest.h>

#include <thread>

using namespace orvane::test;

namespace
{
/** Counts the change gestures a host sees, per parameter index. */
struct GestureCounter final : juce::AudioProcessorListener
{
    // Keyed by parameter index. Asking for an index that had no gesture yields 0, which the tests
    // rely on when they expect none.
    std::map<int, int> begins, ends;

    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { ++begins[index]; }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { ++ends[index]; }
};

// The name host_ keeps the listener apart from the context's own host component, which the Note
// DNA tests use.
struct KnobGestures : KnobContext
{
    GestureCounter host_;

    KnobGestures() { processor.addListener (&host_); }
    // The counter is a member here and the processor belongs to the base, so the counter would be
    // destroyed first. It must be unregistered before that.
    ~KnobGestures() override { processor.removeListener (&host_); }

    // The id has to exist, since the result of the lookup is used directly.
    int indexOf (const juce::String& id) { return parameters.getParameter (id)->getParameterIndex(); }
    float depth (int slot) { return plain (slot, "_DEPTH"); }


    // The press point serves as both the current position and the mouse-down origin.
    static void press (juce::Component& c, juce::Point<float> at, juce::ModifierKeys mods = leftButton)
    {
        c.mouseDown (mouseEvent (c, at, mods, at));
    }

    // The distance is measured from the press, not from the previous drag, and negative is up. A
    // drag by -200 followed by one by -400 therefore ends 400 px up, not 600.
    static void dragBy (juce::Component& c, juce::Point<float> from, float dy, juce::ModifierKeys mods = leftButton)
    {
        c.mouseDrag (mouseEvent (c, from.translated (0.0f, dy), mods, from));
    }

    static void release (juce::Component& c, juce::Point<float> from, float dy = 0.0f)
    {
        c.mouseUp (mouseEvent (c, from.translated (0.0f, dy), leftButton, from));
    }

    // Undo steps are committed with a delay, so the history may be counted only after this has
    // returned.
    void waitForUndoCommit()
    {
        ASSERT_TRUE (pumpMessagesUntil ([this] { return ! processor.getUndoHistory().isCommitPending(); }));
    }
};
} // namespace

//==============================================================================
TEST_F (KnobGestures, DepthDragsGrabTheHandleAndWriteOneGestureAndOneUndoStep)
{
    auto knob = makeKnob (9, -1, "FILTER1_RESONANCE");
    knob->setRange (0.0, 1.0);
    knob->setValue (0.25, juce::dontSendNotification);
    route (4, 1, 9, 0.0f);
    manager.rebuildNow();
    knob->refreshRoutes();
    ASSERT_EQ (knob->getRoutes().size(), 1u);

    // At depth 0 the handle sits on ring 0 at the knob's own position (a quarter of the
    // default rotary travel from 1.2 pi to 2.8 pi); the hit radius is 10 px around it.
    const auto handle = knob->getRouteHandlePosition (0);
    const auto layout = knob->computeRingLayout();
    // The knob at 0.25 gives 1.2 pi + 0.25 * 1.6 pi = 1.6 pi. JUCE measures rotary angles
    // clockwise from the top, hence sine for x and minus cosine for y.
    const auto r = layout.ringBounds (0).getWidth() * 0.5f, angle = 1.6f * juce::MathConstants<float>::pi;
    EXPECT_NEAR (handle.x, layout.centre.x + r * std::sin (angle), 1.0e-3f);
    EXPECT_NEAR (handle.y, layout.centre.y - r * std::cos (angle), 1.0e-3f);
    // A unit vector away from the centre, so the two probes lie exactly 9.5 and 10.5 px from the
    // handle, one on each side of the limit.
    const auto outward = (handle - knob->computeRingLayout().centre) / handle.getDistanceFrom (knob->computeRingLayout().centre);
    EXPECT_EQ (knob->hitTestRoute (handle + outward * 9.5f), 0);
    EXPECT_EQ (knob->hitTestRoute (handle + outward * 10.5f), -1);

    // Setting up the route may still have a commit pending; it must not be counted as the drag's
    // step.
    waitForUndoCommit();
    const auto undoBefore = processor.getUndoHistory().getNumUndoSteps();
    // Parameter names count slots from 1, so slot 4 is MOD5.
    const auto depthIndex = indexOf ("MOD5_DEPTH");

    // 400 px up from base 0.25 at depth 0: depth +1; 100 px down: -1 (end position 0).
    press (*knob, handle);
    EXPECT_TRUE (knob->isDepthDragActive());
    EXPECT_EQ (knob->getActiveRouteIndex(), 0);
    dragBy (*knob, handle, -200.0f);
    // 400 px cover the whole range, so 200 px move the end from 0.25 to 0.75. Depth is that
    // movement divided by the room above the base: 0.5 / 0.75 = 0.667, stored as 0.67.
    EXPECT_NEAR (depth (4), (0.75f - 0.25f) / 0.75f, 0.005f) << "the depth parameter's step is 0.01";
    dragBy (*knob, handle, -400.0f);
    // The end would be at 1.25 and is held at 1, which uses all the room above: depth 1.
    EXPECT_NEAR (depth (4), 1.0f, 1.0e-5f);
    EXPECT_NEAR (parameters.getParameter ("MOD5_DEPTH")->getValue(), 1.0f, 1.0e-6f);
    dragBy (*knob, handle, 100.0f);
    // Downwards the room is 0.25 instead of 0.75, so 100 px already use it up and give -1.
    EXPECT_NEAR (depth (4), -1.0f, 1.0e-5f);
    EXPECT_NEAR (knob->getValue(), 0.25, 1.0e-9) << "the knob's own value never moves";

    // Shift: a tenth of the travel per pixel.
    dragBy (*knob, handle, -100.0f, leftButtonWithShift);
    // 100 px at a tenth of the speed move the end by 0.025, and 0.025 / 0.75 = 0.033 is stored as
    // 0.03. The start is still the depth at the press, 0, not the -1 reached just before.
    EXPECT_NEAR (depth (4), 0.025f / 0.75f, 0.005f);
    release (*knob, handle, -100.0f);
    EXPECT_FALSE (knob->isDepthDragActive());
    EXPECT_EQ (knob->getActiveRouteIndex(), -1);

    // The five drags belong to one press, so the host sees a single begin and end.
    EXPECT_EQ (host_.begins[depthIndex], 1);
    EXPECT_EQ (host_.ends[depthIndex], 1);
    waitForUndoCommit();
    EXPECT_EQ (processor.getUndoHistory().getNumUndoSteps(), undoBefore + 1);

    // At the top of its travel a handle dragged upwards stays at depth 0.
    knob->setValue (1.0, juce::dontSendNotification);
    set (4, "_DEPTH", 0.0f);
    const auto top = knob->getRouteHandlePosition (0);
    press (*knob, top);
    dragBy (*knob, top, -300.0f);
    EXPECT_NEAR (depth (4), 0.0f, 1.0e-6f);
    release (*knob, top);
}

TEST_F (KnobGestures, SemitoneRoutesSnapToWholeSemitonesUnlessFine)
{
    auto knob = makeKnob (1);
    knob->setRange (-24.0, 24.0);
    knob->setValue (0.0, juce::dontSendNotification);
    route (0, 1, 1, 0.0f);
    manager.rebuildNow();
    knob->refreshRoutes();
    ASSERT_EQ (knob->getRoutes().size(), 1u);

    const auto travel = getModulationTravel (1, -1, {});
    const auto handle = knob->getRouteHandlePosition (0);

    // A semitone is 1/24 of the depth here, and the depth parameter steps by 0.01: whole
    // semitones are reached to within half a step (0.12 st). Unsnapped, these drags would
    // end 0.4 st or more from a whole semitone.
    for (const auto dy : { -37.0f, -61.0f, 53.0f })
    {
        press (*knob, handle);
        dragBy (*knob, handle, dy);
        // Turns the stored depth back into the value the modulation reaches from base 0, in
        // semitones.
        const auto reached = applyTravel (travel, 0.0f, depth (0), *knob);
        EXPECT_NEAR (reached, std::round (reached), 0.125f) << dy;
        // Guards the check above: a drag that did nothing would end at 0, which is a whole
        // semitone too.
        EXPECT_GT (std::abs (reached), 0.5f) << dy;
        release (*knob, handle, dy);
        // The handle position was taken once, at depth 0, so the depth is put back before the next
        // press there.
        set (0, "_DEPTH", 0.0f);
    }

    press (*knob, handle);
    dragBy (*knob, handle, -37.0f, leftButtonWithShift);
    const auto fine = applyTravel (travel, 0.0f, depth (0), *knob);
    // A snapped depth lies within 0.12 of a whole semitone, so a distance above 0.25 cannot come
    // from snapping.
    EXPECT_GT (std::abs (fine - std::round (fine)), 0.25f) << "Shift leaves the depth unsnapped: " << fine;
    release (*knob, handle);
}

TEST_F (KnobGestures, ADragKeepsWritingTheSlotItGrabbedThroughRebuilds)
{
    auto knob = makeKnob (9, -1, "FILTER1_RESONANCE");
    knob->setRange (0.0, 1.0);
    knob->setValue (0.25, juce::dontSendNotification);
    route (6, 1, 9, 0.0f);
    // This route goes to destination 12, not to the knob's 9. It gives the automation below a slot
    // in use that the knob does not show.
    route (9, 2, 12, 0.3f);
    manager.rebuildNow();
    knob->refreshRoutes();

    const auto handle = knob->getRouteHandlePosition (0);
    press (*knob, handle);
    ASSERT_TRUE (knob->isDepthDragActive());

    // Another slot now routes here before the grabbed one: the list shifts under the drag.
    route (2, 3, 9, 0.5f);
    manager.rebuildNow();
    // The knob is not refreshed by hand this time; the new route has to reach it through the
    // message queue.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return knob->getRoutes().size() == 2u; }));
    EXPECT_EQ (knob->getRoutes()[0].slotIndex, 2);
    EXPECT_EQ (knob->getActiveRouteIndex(), 1) << "the ring of the grabbed slot stays the dragged one";

    // A depth automated from another thread rebuilds nothing and is left alone.
    std::thread automation ([this] {
        auto* other = parameters.getParameter ("MOD10_DEPTH");
        // Runs the normalised value from 0 to 20 / 40 = 0.5, the value checked after the drag.
        for (int i = 0; i <= 20; ++i)
            other->setValueNotifyingHost ((float) i / 40.0f);
    });
    // Joined before the drag goes on, so the last automated value is settled when it is compared.
    automation.join();
    ASSERT_TRUE (pumpMessagesUntil ([this] { return true; }));

    dragBy (*knob, handle, -400.0f);
    EXPECT_NEAR (depth (6), 1.0f, 1.0e-5f);
    // If the drag held on to an index instead of a slot, it would now write to slot 2.
    EXPECT_NEAR (depth (2), 0.5f, 1.0e-6f) << "the route that moved into index 0 keeps its depth";
    EXPECT_NEAR (parameters.getParameter ("MOD10_DEPTH")->getValue(), 0.5f, 1.0e-6f);
    release (*knob, handle, -400.0f);

    EXPECT_EQ (host_.begins[indexOf ("MOD7_DEPTH")], 1);
    EXPECT_EQ (host_.ends[indexOf ("MOD7_DEPTH")], 1);
    // Slot 2 took over index 0 in mid-drag and must not have received a begin or an end.
    EXPECT_EQ (host_.begins[indexOf ("MOD3_DEPTH")], 0);
    EXPECT_EQ (host_.ends[indexOf ("MOD3_DEPTH")], 0);

    // The grabbed slot emptied by another writer mid-drag: nothing more is written, and the
    // release still ends its gesture.
    press (*knob, knob->getRouteHandlePosition (1));
    ASSERT_TRUE (knob->isDepthDragActive());
    processor.clearModulationSlot (6);
    manager.rebuildNow();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return knob->getRoutes().size() == 1u; }));
    const auto cleared = depth (6);
    dragBy (*knob, handle, -100.0f);
    EXPECT_EQ (depth (6), cleared);
    release (*knob, handle, -100.0f);
    // The second press adds one begin and one end, although the route was gone by the time of the
    // release. A begin without its end would leave the host believing the control is still held.
    EXPECT_EQ (host_.begins[indexOf ("MOD7_DEPTH")], 2);
    EXPECT_EQ (host_.ends[indexOf ("MOD7_DEPTH")], 2);
}

TEST_F (KnobGestures, CutoffKnobsDragAlongTheCutoffLaw)
{
    auto knob = makeKnob (8); // no parameter id: FILTER1_CUTOFF
    auto* cutoff = parameters.getParameter ("FILTER1_CUTOFF");
    ASSERT_EQ (knob->getCutoffParameter(), cutoff);
    cutoff->setValueNotifyingHost (cutoff->convertTo0to1 (1000.0f));
    const auto hz = [cutoff] { return cutoff->convertFrom0to1 (cutoff->getValue()); };
    // Drags are linear in this normalised position, not in hertz, so expected values are worked
    // out there and converted back.
    const auto start = cutoffHzToNormalised (hz());
    const auto centre = centreOf (*knob);
    // The tolerance is relative, 2 Hz at 1000 Hz, because the range runs from 20 to 20000.
    const auto expectHz = [&] (float expected) { EXPECT_NEAR (hz(), expected, expected * 2.0e-3f); };

    press (*knob, centre);
    EXPECT_TRUE (knob->isCutoffDragActive());
    dragBy (*knob, centre, -50.0f);
    // 50 px move the position by 0.25, so 200 px cover the full travel, half as many as a depth
    // drag needs.
    expectHz (normalisedToCutoffHz (start + 0.25f));
    dragBy (*knob, centre, -50.0f, leftButtonWithShift);
    // Shift gives 0.0625 for the same 50 px, a quarter of the normal speed rather than the tenth
    // used for depth drags.
    expectHz (normalisedToCutoffHz (start + 0.0625f));
    dragBy (*knob, centre, -200.0f);
    // 200 px up from a start above 0 would pass the top, so the result is held at the end of the
    // range; 400 px down does the same at the bottom.
    expectHz (20000.0f);
    dragBy (*knob, centre, 400.0f);
    expectHz (20.0f);
    release (*knob, centre, 400.0f);
    EXPECT_FALSE (knob->isCutoffDragActive());
    EXPECT_EQ (host_.begins[cutoff->getParameterIndex()], 1);
    EXPECT_EQ (host_.ends[cutoff->getParameterIndex()], 1);

    // Filter 2 with its own id drives its own cutoff.
    auto second = makeKnob (11, -1, "FILTER2_CUTOFF");
    EXPECT_EQ (second->getCutoffParameter(), parameters.getParameter ("FILTER2_CUTOFF"));
    EXPECT_EQ (makeKnob (9)->getCutoffParameter(), nullptr);
}

TEST_F (KnobGestures, DoubleClicksRemoveTheRouteUnderThePointerElseTheLockElseResetTheKnob)
{
    // A plain route, a grain route and an EQ-band route, each removed by its writer.
    auto plainKnob = makeKnob (9, -1, "FILTER1_RESONANCE");
    route (3, 1, 9, 0.4f);
    manager.rebuildNow();
    plainKnob->refreshRoutes();
    const auto plainHandle = plainKnob->getRouteHandlePosition (0);
    // The last argument is the click count. The pointer is on the handle, which is what turns the
    // double click into a removal.
    plainKnob->mouseDoubleClick (mouseEvent (*plainKnob, plainHandle, leftButton, plainHandle, 2));
    EXPECT_TRUE (readModSlotState (parameters, 3).isFree);
    // There was no rebuild or refresh by the test after the click, so the knob has to drop the
    // route from its list itself.
    EXPECT_TRUE (plainKnob->getRoutes().empty());

    auto grainKnob = makeKnob (33, -1, "OSC1_GRAIN_SPRAY", 5);
    const auto grainSlot = grainKnob->writeRouteFromSource (2);
    ASSERT_GE (grainSlot, 0);
    // The handle's position depends on the depth, so the depth is set before the knob is refreshed
    // and the handle looked up.
    set (grainSlot, "_DEPTH", 0.5f);
    manager.rebuildNow();
    grainKnob->refreshRoutes();
    const auto grainHandle = grainKnob->getRouteHandlePosition (0);
    grainKnob->mouseDoubleClick (mouseEvent (*grainKnob, grainHandle, leftButton, grainHandle, 2));
    EXPECT_TRUE (readModSlotState (parameters, grainSlot).isFree);
    EXPECT_EQ (plain (grainSlot, "_GRAIN_DST"), 0.0f);

    auto band = makeKnob (0, 2);
    band->setOeqBandTarget (3, "");
    const auto bandSlot = band->writeRouteFromSource (4);
    ASSERT_GE (bandSlot, 0);
    set (bandSlot, "_DEPTH", 0.5f);
    manager.rebuildNow();
    band->refreshRoutes();
    ASSERT_EQ (band->getRoutes().size(), 1u);
    const auto bandHandle = band->getRouteHandlePosition (0);
    band->mouseDoubleClick (mouseEvent (*band, bandHandle, leftButton, bandHandle, 2));
    EXPECT_TRUE (readModSlotState (parameters, bandSlot).isFree);
    // The stored instance id has to go as well: an id left on its own makes a slot read as
    // incomplete instead of free.
    EXPECT_FALSE (hasProperty (bandSlot, "_OEQ_INSTANCE_ID"));

    // No route under the pointer: the knob's double-click value, or with WRITE armed the
    // selected note's lock goes instead.
    auto fine = makeKnob (5, -1, "OSC1_FINE");
    fine->setRange (-100.0, 100.0);
    fine->setDoubleClickReturnValue (true, 0.0);
    fine->setValue (40.0, juce::dontSendNotification);
    const auto centre = centreOf (*fine);
    fine->mouseDoubleClick (mouseEvent (*fine, centre, leftButton, centre, 2));
    EXPECT_EQ (fine->getValue(), 0.0);

    NoteDnaInteractionService service (processor, &host);
    service.toggleWrite();
    service.setSelectedNote (64);
    auto& gesture = service.getGesture();
    // WRITE is armed and a note selected before the gesture begins; the value written in it
    // becomes that note's lock for the parameter.
    ASSERT_EQ (gesture.begin (fine.get(), { "OSC1_FINE" }, {}), NoteDnaWriteGesture::Capturing);
    gesture.writeValue ("OSC1_FINE", 60.0f);
    gesture.end();
    // The lock was made by the gesture directly, so the service's view of the note is refreshed
    // before it is queried.
    service.refreshCurrentNoteTargets();
    NoteDnaTargetState target;
    ASSERT_TRUE (service.queryTarget ("OSC1_FINE", target));
    ASSERT_TRUE (target.lockedOnSelectedNote);

    // 40 differs from the double-click value 0, so an unwanted reset would show.
    fine->setValue (40.0, juce::dontSendNotification);
    fine->mouseDoubleClick (mouseEvent (*fine, centre, leftButton, centre, 2));
    ASSERT_TRUE (service.queryTarget ("OSC1_FINE", target));
    EXPECT_FALSE (target.lockedOnSelectedNote);
    EXPECT_EQ (fine->getValue(), 40.0) << "the lock went, the knob stayed";
}

TEST_F (KnobGestures, WriteArmedDragsWriteTheNotesLockAndMouseUpEndsOnlyItsOwnGesture)
{
    auto knob = makeKnob (5, -1, "OSC1_FINE");
    knob->setRange (-100.0, 100.0);
    knob->setValue (0.0, juce::dontSendNotification);
    NoteDnaInteractionService service (processor, &host);
    service.toggleWrite();
    service.setSelectedNote (62);
    const auto centre = centreOf (*knob);

    press (*knob, centre);
    ASSERT_TRUE (knob->isNoteDnaGestureActive());
    EXPECT_EQ (knob->getReadoutState(), ModulatableKnob::readoutNoteDna);
    // JUCE's drag sensitivity is the number of pixels for the full range, so a quarter of it is a
    // quarter of 200, or 50.
    const auto pixels = (float) knob->getMouseDragSensitivity();
    dragBy (*knob, centre, -pixels * 0.25f);
    EXPECT_NEAR (service.getGesture().findBinding ("OSC1_FINE")->currentValue, 50.0f, 0.6f);
    EXPECT_EQ (plainOf (processor, "OSC1_FINE"), 0.0f) << "the parameter is not written";
    EXPECT_EQ (knob->getValue(), 0.0);
    // Released at the press point, not where the drag ended. The lock checked below is still 50,
    // so the release itself must not write a value.
    release (*knob, centre);
    EXPECT_FALSE (knob->isNoteDnaGestureActive());
    EXPECT_FALSE (service.getGesture().isActive());

    NoteDnaTargetState target;
    ASSERT_TRUE (service.queryTarget ("OSC1_FINE", target));
    EXPECT_TRUE (target.lockedOnSelectedNote);
    EXPECT_NEAR (target.noteValue, 50.0f, 0.6f);

    // Another control's open gesture is not ended by this knob's release.
    press (*knob, centre);
    juce::Component other;
    // The gesture this press opened is cancelled behind the knob's back and the service's gesture
    // handed to another control. The knob must compare owners at release, not merely see that a
    // gesture is open.
    service.getGesture().cancel();
    ASSERT_EQ (service.getGesture().begin (&other, { "OSC1_FINE" }, {}), NoteDnaWriteGesture::Capturing);
    release (*knob, centre);
    EXPECT_TRUE (service.getGesture().isActive());
    EXPECT_EQ (service.getGesture().getControl(), &other);
    // The other control is destroyed before the service, so the gesture must not be left pointing
    // at it.
    service.getGesture().cancel();
}

TEST_F (KnobGestures, AKnobDestroyedOrHiddenMidGestureClosesWhatItOpened)
{
    route (0, 1, 9, 0.0f);
    manager.rebuildNow();
    const auto depthIndex = indexOf ("MOD1_DEPTH");

    {
        auto knob = makeKnob (9, -1, "FILTER1_RESONANCE");
        const auto handle = knob->getRouteHandlePosition (0);
        press (*knob, handle);
        dragBy (*knob, handle, -40.0f);
        // The drag is left open on purpose: the knob is destroyed at the end of this block without
        // a mouse-up.
        ASSERT_EQ (host_.begins[depthIndex], 1);
    }
    EXPECT_EQ (host_.ends[depthIndex], 1) << "destroyed mid-drag";

    auto cutoffKnob = makeKnob (8);
    const auto cutoffIndex = indexOf ("FILTER1_CUTOFF");
    press (*cutoffKnob, centreOf (*cutoffKnob));
    // Hiding takes the place of the mouse-up, which may never arrive for a hidden component.
    cutoffKnob->setVisible (false);
    EXPECT_FALSE (cutoffKnob->isCutoffDragActive());
    EXPECT_EQ (host_.begins[cutoffIndex], 1);
    EXPECT_EQ (host_.ends[cutoffIndex], 1) << "hidden mid-drag";

    // A Note DNA write of a knob that goes is cancelled: the note's earlier lock comes back.
    NoteDnaInteractionService service (processor, &host);
    service.toggleWrite();
    service.setSelectedNote (66);
    auto& gesture = service.getGesture();
    // An earlier lock of 30 is written first, under another control, so there is something to go
    // back to.
    ASSERT_EQ (gesture.begin (&host, { "OSC1_FINE" }, {}), NoteDnaWriteGesture::Capturing);
    gesture.writeValue ("OSC1_FINE", 30.0f);
    gesture.end();

    {
        auto knob = makeKnob (5, -1, "OSC1_FINE");
        knob->setRange (-100.0, 100.0);
        const auto centre = centreOf (*knob);
        press (*knob, centre);
        ASSERT_TRUE (knob->isNoteDnaGestureActive());
        dragBy (*knob, centre, -60.0f);
        // The unfinished drag has moved clearly past 30, so finding 30 afterwards proves a restore
        // and not a drag that had no effect.
        ASSERT_GT (gesture.findBinding ("OSC1_FINE")->currentValue, 31.0f);
    }

    EXPECT_FALSE (gesture.isActive());
    service.refreshCurrentNoteTargets();
    NoteDnaTargetState target;
    ASSERT_TRUE (service.queryTarget ("OSC1_FINE", target));
    EXPECT_TRUE (target.lockedOnSelectedNote);
    EXPECT_NEAR (target.noteValue, 30.0f, 1.0e-3f);
}

//==============================================================================
namespace
{
// Opens the knob's menu by a right click and holds on to it together with its answer function.
struct KnobMenu : KnobGestures
{
    CapturedMenu captured;

    void open (ModulatableKnob& knob)
    {
        // Each call replaces what was captured before, so the menu must be opened again to see a
        // changed state.
        knob.launchMenu = [this] (juce::PopupMenu m, std::function<void (int)> answer) { captured.take (std::move (m), std::move (answer)); };
        const auto centre = centreOf (knob);
        knob.mouseDown (mouseEvent (knob, centre, rightButton, centre));
        knob.mouseUp (mouseEvent (knob, centre, rightButton, centre));
    }

    /** The menu's entries after the readout section. */
    juce::StringArray entries()
    {
        auto lines = describeMenu (captured.menu);
        // The readout section takes up the first five lines. A change in its length has to be
        // matched here.
        lines.removeRange (0, 5);
        return lines;
    }

    /** Learns a controller for the parameter the way the audio side does. */
    void feedController (int channel, int controller)
    {
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::controllerEvent (channel, controller, 64), 0);
        // Hands the controller straight to the learn manager, with no audio block being processed.
        processor.getMidiLearnManager()->processMidi (midi);
    }
};
} // namespace

TEST_F (KnobMenu, TheMenuOffersReadoutsSourcesRemovalAndMidiLearn)
{
    ManualReadoutClock clock;
    // The labels hold characters beyond ASCII, which juce::String takes correctly only when told
    // that the bytes are UTF-8.
    const juce::String waiting (juce::CharPointer_UTF8 ("MIDI Learn \xe2\x80\x94 Waiting\xe2\x80\xa6"));
    const juce::String dot (juce::CharPointer_UTF8 ("\xc2\xb7"));
    auto knob = makeKnob (9, -1, "FILTER1_RESONANCE");

    // No routes, MIDI learn idle.
    open (*knob);
    EXPECT_EQ (describeMenu (captured.menu)[0], "[READOUTS]");
    EXPECT_EQ (entries(), juce::StringArray ({ "Add Modulation >", "---", "No active modulations", "---", "MIDI Learn" }));
    const auto& sources = findSubMenu (captured.menu, "Add Modulation");
    const auto sourceNames = describeMenu (sources);
    // Item ids equal source numbers from 1 to 25. Source 0, "Off", is no choice here, as it would
    // make a route without a source.
    EXPECT_EQ (sourceNames.size(), 25);
    EXPECT_EQ (sourceNames[0], "LFO1");
    EXPECT_FALSE (sourceNames.contains ("Off"));

    // "Add Modulation" writes a route from the chosen source.
    captured.choose (3);
    ASSERT_EQ (knob->getRoutes().size(), 1u);
    EXPECT_EQ (knob->getRoutes()[0].source, 3);

    // Three routes: one removal item each; removing the second takes its slot.
    knob->writeRouteFromSource (1);
    knob->writeRouteFromSource (13);
    manager.rebuildNow();
    knob->refreshRoutes();
    open (*knob);
    EXPECT_EQ (entries(), juce::StringArray ({ "Add Modulation >", "---", "Remove 'LFO3'", "Remove 'LFO1'", "Remove 'Velocity'", "---",
                                               "MIDI Learn" }));
    // The slot is read before the choice, because the list closes up once the route is gone.
    const auto second = knob->getRoutes()[1].slotIndex;
    // Removal ids are the first id plus the route's index, so + 1 means 'LFO1', the second entry.
    captured.choose (ModulatableKnob::firstRemoveRouteItem + 1);
    EXPECT_TRUE (readModSlotState (parameters, second).isFree);
    EXPECT_EQ (knob->getRoutes().size(), 2u);

    // A removal id for a route that is gone, or a source past 25, changes nothing.
    const auto before = stateText();
    // Two routes remain, so index 7 is past the end; 26 is the first number after the sources.
    knob->handleMenuResult (ModulatableKnob::firstRemoveRouteItem + 7);
    knob->handleMenuResult (26);
    knob->handleMenuResult (999);
    EXPECT_EQ (stateText(), before);

    // Drops off: "Add Modulation" is shown but disabled, and its ids write nothing.
    knob->setAcceptsModulationDrops (false);
    open (*knob);
    EXPECT_FALSE (findMenuItem (captured.menu, "Add Modulation")->isEnabled);
    // The captured answer can still be given for a disabled entry, so the handler has to refuse
    // the id itself.
    captured.choose (5);
    EXPECT_EQ (stateText(), before);
    knob->setAcceptsModulationDrops (true);

    // MIDI learn: waiting, then bound; the results act on the processor's MidiLearnManager.
    knob->timerCallback();
    open (*knob);
    captured.choose (MidiLearnMenuId::Learn);
    EXPECT_TRUE (processor.getMidiLearnBinding ("FILTER1_RESONANCE").learning);
    EXPECT_TRUE (knob->isMidiLearnWaiting());
    open (*knob);
    // Takes the text after the last separator, which is the MIDI part whatever number of routes is
    // listed above it.
    EXPECT_EQ (entries().joinIntoString ("|").fromLastOccurrenceOf ("---|", false, false), waiting + " *|Cancel MIDI Learn");
    captured.choose (MidiLearnMenuId::CancelLearn);
    EXPECT_FALSE (processor.getMidiLearnBinding ("FILTER1_RESONANCE").learning);
    EXPECT_FALSE (knob->isMidiLearnWaiting());

    open (*knob);
    captured.choose (MidiLearnMenuId::Learn);
    feedController (3, 21);
    // The controller is fed in first and the manager's timer then ticked by hand, so the binding
    // can be checked without waiting.
    processor.getMidiLearnManager()->timerCallback();
    ASSERT_TRUE (processor.getMidiLearnBinding ("FILTER1_RESONANCE").bound);
    open (*knob);
    EXPECT_EQ (entries().joinIntoString ("|").fromLastOccurrenceOf ("---|", false, false),
               "MIDI: CC 21 " + dot + " Ch 3|MIDI Re-Learn|Remove MIDI CC");
    captured.choose (MidiLearnMenuId::RemoveCc);
    EXPECT_FALSE (processor.getMidiLearnBinding ("FILTER1_RESONANCE").bound);

    // The readout section acts on its own.
    open (*knob);
    // The item is run from the menu itself and not through the captured answer, so the knob's
    // result handler has no part in it.
    EXPECT_TRUE (chooseMenuItem (captured.menu, "Off"));
    EXPECT_EQ (getReadoutMode(), ReadoutMode::Off);
    // The mode is read and set through free functions rather than this knob, so it is put back for
    // the tests that follow.
    setReadoutMode (ReadoutMode::Native);
}

TEST_F (KnobMenu, AMenuAnsweredAfterItsKnobWentRunsNothing)
{
    auto knob = makeKnob (9, -1, "FILTER1_RESONANCE");
    open (*knob);
    knob.reset();
    const auto before = stateText();
    // With a living knob item 3 would write a route from source 3, so the unchanged state shows
    // that the late answer did nothing.
    captured.choose (3);
    EXPECT_EQ (stateText(), before);
}
