/*
 * Tests a bay of eight macro orbs by handing mouse events, menu results and clock times straight
 * to them, then reading back parameters, labels, readouts and repaint counts. Three things are
 * shared: the macro parameters, the label properties in the processor's state tree, and the
 * readout overlay. Parameter changes reach an orb when it is ticked, whereas labels arrive through
 * a listener, so label tests have to pump messages. Later fixtures add a note-writing service,
 * whose teardown order matters, and a probe that paints one orb into an image to sample its ring.
 */
#include "Processor/CopperWrenAudioProcessor.h"
#include "Processor/State/StateBlob.h"
#include "Support/MessagePump.h"
#include "UI/Editor/ControlContextMenu.h"
#include "UI/Editor/MasterMacroOverlay.h"
#include "UI/Foundation/CustomLookAndFeel.h"
#include "UI/Foundation/MouseEvents.h"
#include "UI/Foundation/NoteDnaInteractionService.h"
#include "UI/Foundation/NoteDnaTargetValues.h"
#include "UI/Foundation/NoteDnaWriteGesture.h"
#include "UI/Foundation/OrvaneNativeReadoutOverlay.h"
#include "UI/Foundation/ReadoutTestSupport.h"
#include "UI/Foundation/RepaintCounter.h"

#include <gtest/gtest.h>

namespace
{
using Orb = MasterMacroOverlay::MacroOrb;
using orvane::test::leftButton;
using orvane::test::mouseEvent;

/** A bay of the editor's size inside a host, on a processor of its own. */
struct MacroBayFixture : ::testing::Test
{
    // As the first member it is built before the processor and the bay and destroyed after them.
    orvane::test::ManualReadoutClock clock;
    CopperWrenAudioProcessor processor;
    juce::Component host;
    std::unique_ptr<MasterMacroOverlay> bay;

    MacroBayFixture()
    {
        host.setSize (600, 800);
        openBay();
    }

    ~MacroBayFixture() override
    {
        bay.reset();
    }

    void openBay()
    {
        // The new bay is built before the assignment destroys the old one, so a test that must not
        // have two at once resets bay first.
        bay = std::make_unique<MasterMacroOverlay> (processor);
        host.addAndMakeVisible (*bay);
        // This size gives the 77 pixel columns and 158.25 pixel rows the layout test expects.
        bay->setBounds (0, 0, 154, 665);
    }

    juce::RangedAudioParameter& macro (int index)
    {
        // The index counts from zero and the ID from one: macro (2) is "MACRO3". The result is
        // dereferenced unchecked, so the index must name an existing macro.
        return *processor.getValueTreeState().getParameter ("MACRO" + juce::String (index + 1));
    }

    juce::String labelProperty (int index)
    {
        // Names are kept as properties on the state tree's root, beside the parameters and not as
        // parameters themselves.
        return processor.getValueTreeState().state["MACRO" + juce::String (index + 1) + "_LABEL"].toString();
    }

    /** A press at the face centre, a drag by (dx, dy) and the release. */
    void drag (Orb& orb, float dx, float dy)
    {
        // The height is cut to the face, so the press lands in its middle and not on the name
        // strip below. Each event also carries start as the place of the press, which makes the
        // drag distance exactly (dx, dy).
        const auto start = orb.getLocalBounds().toFloat().withHeight (orb.getFaceHeight()).getCentre();
        const auto end = start.translated (dx, dy);
        orb.mouseDown (mouseEvent (orb, start, leftButton, start));
        orb.mouseDrag (mouseEvent (orb, end, leftButton, start));
        orb.mouseUp (mouseEvent (orb, end, leftButton, start));
    }

    void doubleClickFace (Orb& orb)
    {
        const auto centre = orb.getLocalBounds().toFloat().withHeight (orb.getFaceHeight()).getCentre();
        orb.mouseDoubleClick (mouseEvent (orb, centre, leftButton, centre, 2));
    }
};

TEST_F (MacroBayFixture, AStateWithoutNamesGainsTheDefaultsAndAStateWithNamesKeepsThem)
{
    for (int i = 0; i < MasterMacroOverlay::numMacros; ++i)
    {
        EXPECT_EQ (bay->getSlot (i).label, "MACRO " + juce::String (i + 1));
        EXPECT_EQ (labelProperty (i), "MACRO " + juce::String (i + 1));
    }

    // The old bay is closed before the edits, so it is the opening of the new one that meets these
    // names, not a live listener.
    bay.reset();
    auto state = processor.getValueTreeState().state;
    state.setProperty ("MACRO2_LABEL", "Wobble", nullptr);
    // An empty name is still a name: the property exists, so the default must not replace it.
    state.setProperty ("MACRO5_LABEL", "", nullptr);
    openBay();

    EXPECT_EQ (bay->getSlot (1).label, "Wobble");
    EXPECT_EQ (bay->getSlot (4).label, "");
    EXPECT_EQ (labelProperty (4), "");
}

TEST_F (MacroBayFixture, OrbsFillTwoColumnsOfFourRowsUnderTheTitle)
{
    // (665 - 24 - 8) / 4 = 158.25 per row, 77 per column.
    EXPECT_EQ (bay->getOrb (0).getBounds(), juce::Rectangle<int> (0, 24, 77, 158));
    EXPECT_EQ (bay->getOrb (1).getBounds(), juce::Rectangle<int> (77, 24, 77, 158));
    // Rows are placed from the unrounded height: 3 * 158.25 = 474.75 rounds to 475, where three
    // whole rows of 158 would give 474.
    EXPECT_EQ (bay->getOrb (7).getBounds(), juce::Rectangle<int> (77, 24 + 475, 77, 158));
    // 24 pixels square against the right edge: 154 - 24 = 130.
    EXPECT_EQ (bay->getHelpHotspot().getBounds(), juce::Rectangle<int> (130, 26, 24, 24));
    EXPECT_EQ (bay->getHelpHotspot().getHelpId(), "help.macro_bay");

    EXPECT_FALSE (bay->getHelpHotspot().isVisible());
    bay->setHelpHotspotVisible (true);
    EXPECT_TRUE (bay->getHelpHotspot().isVisible());
}

TEST_F (MacroBayFixture, TwoHundredPixelsOfVerticalDragCoverTheRange)
{
    struct Case { float start, dx, dy, expected; };
    // The result is start - dy / 200, held between 0 and 1. For example, 0.25 + 100 / 200 = 0.75,
    // while 0.9 + 300 / 200 = 2.4 stops at 1.
    const Case cases[] {
        { 0.25f, 0.0f, -100.0f, 0.75f },
        { 0.1f, 0.0f, -300.0f, 1.0f },
        { 0.9f, 0.0f, -300.0f, 1.0f },
        { 0.5f, 0.0f, 150.0f, 0.0f },
        { 0.5f, 80.0f, -20.0f, 0.6f },   // horizontal travel is ignored
    };

    auto& orb = bay->getOrb (2);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.start) + " by " + juce::String (c.dy));
        macro (2).setValueNotifyingHost (c.start);
        // Lets the orb take over the new parameter value, so the drag starts from it and not from
        // the end of the previous case.
        orb.tick (0.0);
        drag (orb, c.dx, c.dy);
        EXPECT_NEAR (macro (2).getValue(), c.expected, 1e-5f);
    }

    EXPECT_EQ (processor.getUndoHistory().getNumUndoSteps() > 0, true);
}

TEST_F (MacroBayFixture, AnIdleBayPollsSlowlyAndAMovedOrTouchedMacroBringsBackFrameSteps)
{
    orvane::test::RepaintCounter repaints (*bay);
    double now = 1000.0;

    auto step = [&]
    {
        // Time is advanced by hand, 16 ms a step, so the test does not depend on a running timer.
        now += 16.0;
        bay->tickOrbs (now);
    };

    /** Steps until the bay drops to its slow poll; the number of steps, or -1. */
    auto stepsUntilIdle = [&]
    {
        // The limit of 200 steps turns an orb that never settles into a -1 instead of an endless
        // loop.
        for (int i = 1; i <= 200; ++i)
        {
            step();

            if (bay->getOrbTickIntervalMs() == MasterMacroOverlay::orbIdlePollMs)
                return i;
        }

        return -1;
    };

    // With nothing moving, a single step is enough to drop to the slow poll.
    EXPECT_EQ (stepsUntilIdle(), 1);
    step();
    // take() is also used to empty the counter, so each check covers only the steps since the last
    // one.
    EXPECT_EQ (repaints.take(), 0);

    // A host moves a macro: the next poll eases the ring at frame rate until it arrives.
    macro (5).setValueNotifyingHost (0.8f);
    step();
    EXPECT_EQ (bay->getOrbTickIntervalMs(), MasterMacroOverlay::orbFrameMs);
    EXPECT_GT (repaints.take(), 0);
    // More than five steps shows that the ring eases towards 0.8 instead of jumping there.
    EXPECT_GT (stepsUntilIdle(), 5);
    EXPECT_NEAR (bay->getOrb (5).getDisplayValue(), 0.8f, 0.001f);
    repaints.take();
    step();
    EXPECT_EQ (repaints.take(), 0);

    // The pointer over an orb brings the frame steps back at once; leaving lets them go.
    auto& orb = bay->getOrb (1);
    const auto centre = orb.getLocalBounds().toFloat().getCentre();
    // The interval changes inside mouseEnter itself; no tick is needed before the check.
    orb.mouseEnter (mouseEvent (orb, centre, {}, centre));
    EXPECT_EQ (bay->getOrbTickIntervalMs(), MasterMacroOverlay::orbFrameMs);
    // Nothing moves any more, yet the step does not fall back to the slow poll while the pointer
    // stays over the orb.
    step();
    EXPECT_EQ (bay->getOrbTickIntervalMs(), MasterMacroOverlay::orbFrameMs);
    orb.mouseExit (mouseEvent (orb, centre, {}, centre));
    // Above 0 rules out the -1 of a bay that never goes idle.
    EXPECT_GT (stepsUntilIdle(), 0);
}

TEST_F (MacroBayFixture, DoubleClickOnTheFaceResetsTheMacroToZeroButNotOnTheHandle)
{
    auto& orb = bay->getOrb (0);
    macro (0).setValueNotifyingHost (0.7f);

    const auto handle = orb.getSourceHandle().getCentre();
    // The handle has its own use, so a double-click there must leave the 0.7 alone.
    orb.mouseDoubleClick (mouseEvent (orb, handle, leftButton, handle, 2));
    EXPECT_NEAR (macro (0).getValue(), 0.7f, 1e-6f);

    doubleClickFace (orb);
    EXPECT_EQ (macro (0).getValue(), 0.0f);
}

TEST_F (MacroBayFixture, APressOnTheSourceHandleNeverMovesTheMacro)
{
    auto& orb = bay->getOrb (3);
    macro (3).setValueNotifyingHost (0.4f);
    orb.tick (0.0);

    const auto handle = orb.getSourceHandle().getCentre();
    EXPECT_TRUE (orb.isOnSourceHandle (handle));
    // The handle's rectangle is larger than the area that reacts: its bottom right corner does not
    // count.
    EXPECT_FALSE (orb.isOnSourceHandle (orb.getSourceHandle().getBottomRight()));
    orb.mouseDown (mouseEvent (orb, handle, leftButton, handle));
    // On the face this drag would add 150 / 200 = 0.75 and push 0.4 up to 1, so an unchanged value
    // shows that the handle took the press.
    orb.mouseDrag (mouseEvent (orb, handle.translated (0.0f, -150.0f), leftButton, handle));
    orb.mouseUp (mouseEvent (orb, handle.translated (0.0f, -150.0f), leftButton, handle));

    EXPECT_NEAR (macro (3).getValue(), 0.4f, 1e-6f);
}

TEST_F (MacroBayFixture, ADragImageIsTheMacroColourInAWhiteRing)
{
    const auto image = bay->getOrb (1).createDragImage();
    EXPECT_EQ (image.getWidth(), 15);
    EXPECT_EQ (image.getPixelAt (7, 7), juce::Colour (macroColours[1]));
    // Near the top edge lies the ring. Brightness and saturation are tested instead of exact
    // white, which leaves room for antialiasing.
    EXPECT_EQ (image.getPixelAt (7, 2).getBrightness() > 0.9f && image.getPixelAt (7, 2).getSaturation() < 0.2f, true);
    // The corner lies outside the disc and stays transparent.
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0);
}

TEST_F (MacroBayFixture, NamesAreCappedTrimmedStoredAndReachEveryEditorOfTheProcessor)
{
    // A second bay on the same processor, standing for another open editor.
    MasterMacroOverlay other (processor);
    auto& orb = bay->getOrb (5);

    // Six pixels above the bottom edge lies the name strip, where a double-click opens the name
    // editor instead of resetting the macro.
    const auto strip = juce::Point<float> (38.0f, (float) orb.getHeight() - 6.0f);
    orb.mouseDoubleClick (mouseEvent (orb, strip, leftButton, strip, 2));
    ASSERT_TRUE (orb.getNameLabel().isVisible());
    auto* editor = orb.getNameLabel().getCurrentTextEditor();
    ASSERT_NE (editor, nullptr);

    // Selects the old name so that the insertion replaces it instead of adding to it.
    editor->selectAll();
    editor->insertTextAtCaret (" Sub Bass Swell Extra");
    // false means the typed text is not discarded, so closing the editor commits the name.
    orb.getNameLabel().hideEditor (false);

    EXPECT_EQ (labelProperty (5), "Sub Bass Sw");   // 12 typed characters, the leading blank trimmed
    EXPECT_EQ (bay->getSlot (5).label, "Sub Bass Sw");
    EXPECT_FALSE (orb.getNameLabel().isVisible());

    // The other bay hears of the change through the message queue, so the test has to pump it.
    EXPECT_TRUE (orvane::test::pumpMessagesUntil ([&other] { return other.getSlot (5).label == "Sub Bass Sw"; }));

    // A restored state reaches the orbs through the same listener.
    processor.getValueTreeState().state.setProperty ("MACRO6_LABEL", "Air", nullptr);
    EXPECT_TRUE (orvane::test::pumpMessagesUntil ([this] { return bay->getSlot (5).label == "Air"; }));
}

TEST_F (MacroBayFixture, AfterARestoreTheBayShowsTheRestoredNamesAndARenameReachesTheSavedState)
{
    processor.getValueTreeState().state.setProperty ("MACRO6_LABEL", "Air", nullptr);
    juce::MemoryBlock saved;
    processor.getStateInformation (saved);

    processor.getValueTreeState().state.setProperty ("MACRO6_LABEL", "Pad", nullptr);
    // Waiting until "Pad" is shown matters: the "Air" expected after the restore can then only
    // come from the restored state.
    ASSERT_TRUE (orvane::test::pumpMessagesUntil ([this] { return bay->getSlot (5).label == "Pad"; }));

    processor.setStateInformation (saved.getData(), (int) saved.getSize());
    EXPECT_TRUE (orvane::test::pumpMessagesUntil ([this] { return bay->getSlot (5).label == "Air"; }));

    // A name typed after the restore lands in the live state and so in the next save.
    auto& orb = bay->getOrb (5);
    const auto strip = juce::Point<float> (38.0f, (float) orb.getHeight() - 6.0f);
    orb.mouseDoubleClick (mouseEvent (orb, strip, leftButton, strip, 2));
    auto* editor = orb.getNameLabel().getCurrentTextEditor();
    ASSERT_NE (editor, nullptr);
    editor->selectAll();
    editor->insertTextAtCaret ("Lead");
    orb.getNameLabel().hideEditor (false);

    juce::MemoryBlock after;
    processor.getStateInformation (after);
    // The saved block is unpacked again, so the name is checked in what would be stored and not
    // only in the live tree.
    const auto xml = StateBlob::readXml (after.getData(), (int) after.getSize());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("MACRO6_LABEL"), "Lead");

    // Names set on the restored state by anything else still reach the orbs.
    processor.getValueTreeState().state.setProperty ("MACRO2_LABEL", "Wobble", nullptr);
    EXPECT_TRUE (orvane::test::pumpMessagesUntil ([this] { return bay->getSlot (1).label == "Wobble"; }));
}

TEST_F (MacroBayFixture, MidiLearnShowsWaitingThenTheAssignedControllerForOnePointSixSeconds)
{
    // Sets the readouts to the native kind for the length of this test; the content checks below
    // read that overlay.
    orvane::test::ReadoutModeScope native;
    auto& orb = bay->getOrb (0);

    orb.handleContextMenuResult (MidiLearnMenuId::Learn);
    ASSERT_TRUE (orb.isLearnWaiting());
    ASSERT_NE (orb.getReadout(), nullptr);
    EXPECT_EQ (orb.getReadout()->getContent().title, "MIDI LEARN");
    EXPECT_EQ (orb.getReadout()->getContent().badge, "WAITING");

    const auto t0 = OrvaneNativeReadoutOverlay::now();
    // No controller has arrived yet, so a tick alone must not end the waiting.
    orb.tick (t0);
    EXPECT_TRUE (orb.isLearnWaiting());

    juce::MidiBuffer midi;
    // Channel 3, controller 74, value 100: the first two are what the readout shows as "CC 74" and
    // "CH 3".
    midi.addEvent (juce::MidiMessage::controllerEvent (3, 74, 100), 0);
    processor.getMidiLearnManager()->processMidi (midi);
    // Called by hand in place of the running timer, so the learned controller is handled before
    // the next tick.
    processor.getMidiLearnManager()->timerCallback();

    // This tick notices the new binding and starts the display time at t0.
    orb.tick (t0);
    EXPECT_FALSE (orb.isLearnWaiting());
    EXPECT_TRUE (orb.isShowingAssignment (t0));
    EXPECT_EQ (orb.getReadout()->getContent().title, "MIDI ASSIGNED");
    EXPECT_EQ (orb.getReadout()->getContent().value, juce::String (juce::CharPointer_UTF8 ("CC 74 \xc2\xb7 CH 3")));
    EXPECT_EQ (orb.getReadout()->getContent().badge, "MIDI");

    // The assignment shows for less than 1600 ms: still there at 1599, gone at exactly 1600.
    orb.tick (t0 + 1599.0);
    EXPECT_TRUE (orb.isShowingAssignment (t0 + 1599.0));
    orb.tick (t0 + 1600.0);
    EXPECT_FALSE (orb.isShowingAssignment (t0 + 1600.0));
}

// The bay stands in the middle of a wider host here, with room on both sides.
TEST_F (MacroBayFixture, ReadoutsStandWholeBesideTheBayAndAReleasedValueLetsItsReadoutGo)
{
    orvane::test::ReadoutModeScope native;
    // The bay now covers x 300 to 454 of a host 600 wide, which leaves 300 pixels on the left and
    // 146 on the right for the readout.
    bay->setTopLeftPosition (300, 0);
    auto& orb = bay->getOrb (1);
    const auto start = orb.getLocalBounds().toFloat().withHeight (orb.getFaceHeight()).getCentre();

    orb.mouseEnter (mouseEvent (orb, start, {}, start));
    orb.mouseDown (mouseEvent (orb, start, leftButton, start));
    orb.mouseDrag (mouseEvent (orb, start.translated (0.0f, -40.0f), leftButton, start));
    ASSERT_NE (orb.getReadout(), nullptr);
    ASSERT_TRUE (orb.getReadout()->isVisible());
    EXPECT_FALSE (orb.getReadout()->getBounds().intersects (bay->getBounds())) << "it covers no orb";
    EXPECT_TRUE (host.getLocalBounds().contains (orb.getReadout()->getBounds()));

    orb.mouseUp (mouseEvent (orb, start.translated (0.0f, -40.0f), leftButton, start));

    // Still under the pointer, frame after frame: the readout is let go, not shown again.
    for (int frame = 0; frame < 10; ++frame)
        orb.tick (OrvaneNativeReadoutOverlay::now() + frame * 16.0);

    EXPECT_NE (OrvaneNativeReadoutOverlay::getReadoutOwner(), &orb);
    // Either state will do: the readout may still be in its short hold after the release or
    // already be hidden.
    EXPECT_TRUE (orb.getReadout()->isInReleaseHold() || ! orb.getReadout()->isVisible());

    // Waiting for a MIDI control: the whole text, on a panel of its full size.
    orb.mouseExit (mouseEvent (orb, start, {}, start));
    orb.handleContextMenuResult (MidiLearnMenuId::Learn);
    const auto& readout = *orb.getReadout();
    ASSERT_TRUE (readout.isVisible());
    // The width matches the measured panel, so the text was not squeezed to fit beside the bay.
    EXPECT_EQ (readout.getWidth(), OrvaneNativeReadoutOverlay::measurePanel (readout.getContent()).x);
    EXPECT_FALSE (readout.getBounds().intersects (bay->getBounds()));
    EXPECT_TRUE (host.getLocalBounds().contains (readout.getBounds()));
}

TEST_F (MacroBayFixture, ACancelledLearnShowsNoAssignment)
{
    orvane::test::ReadoutModeScope native;
    auto& orb = bay->getOrb (1);

    orb.handleContextMenuResult (MidiLearnMenuId::Learn);
    orb.handleContextMenuResult (MidiLearnMenuId::CancelLearn);
    EXPECT_FALSE (orb.isLearnWaiting());
    // A tick after the cancel gives the orb its chance to report an assignment; with no binding
    // made it must not.
    orb.tick (OrvaneNativeReadoutOverlay::now());
    EXPECT_FALSE (orb.isShowingAssignment (OrvaneNativeReadoutOverlay::now()));
    EXPECT_FALSE (processor.getMidiLearnBinding ("MACRO2").bound);
}

TEST_F (MacroBayFixture, TheMenusOfferVisualSettingsAndLegacyValuesOnlyInLegacyReadouts)
{
    auto find = [] (const juce::PopupMenu& menu, const juce::String& text) -> const juce::PopupMenu::Item*
    {
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            if (it.getItem().text == text)
                return &it.getItem();

        return nullptr;
    };

    for (const auto mode : { ReadoutMode::Native, ReadoutMode::Legacy, ReadoutMode::Off })
    {
        // The menus are built inside the scope, so each one reflects the readout mode of this
        // pass.
        orvane::test::ReadoutModeScope scope (mode);

        for (auto menu : { bay->createVisualSettingsMenu(), bay->getOrb (0).createContextMenu() })
        {
            const auto* legacy = find (menu, "Legacy Dynamic Values");
            ASSERT_NE (legacy, nullptr);
            EXPECT_EQ (legacy->isEnabled, mode == ReadoutMode::Legacy);
            ASSERT_NE (find (menu, "Show Colored Rings"), nullptr);
            EXPECT_TRUE (find (menu, "Show Colored Rings")->isTicked);
        }
    }

    const auto orbMenu = bay->getOrb (0).createContextMenu();
    EXPECT_NE (find (orbMenu, "MIDI Learn"), nullptr);

    // Runs the item's action directly, as choosing it would, and so turns off the rings that were
    // ticked until now.
    find (orbMenu, "Show Colored Rings")->action();
    EXPECT_FALSE (bay->isShowingColoredRings());
}

//==============================================================================
/** The bay inside an editor-like host with a Note DNA service that is armed on a note. */
struct MacroBayNoteDnaFixture : MacroBayFixture
{
    std::unique_ptr<NoteDnaInteractionService> service;

    // The base constructor has already opened the bay, so here the service arrives after the orbs
    // and they have to find it later.
    MacroBayNoteDnaFixture() { service = std::make_unique<NoteDnaInteractionService> (processor, &host); }

    ~MacroBayNoteDnaFixture() override
    {
        // The bay must go first, because an orb destroyed in mid-write cancels that write through
        // the service. Without these lines the service, a member of the derived fixture, would be
        // destroyed before the bay in the base.
        bay.reset();
        service.reset();
    }

    float noteValue (int note, const char* id)
    {
        // The ID must be a known target, as the result of the lookup is dereferenced unchecked.
        return processor.getNoteDnaAuthoring().getNoteTargetValue (note, findNoteDnaTarget (id)->id);
    }
};

TEST_F (MacroBayNoteDnaFixture, WithWriteArmedADragWritesTheNotesLockAndLeavesTheParameter)
{
    macro (0).setValueNotifyingHost (0.2f);
    auto& orb = bay->getOrb (0);
    orb.tick (0.0);

    service->toggleWrite();
    service->setSelectedNote (60);
    // Read before the drag, because the write starts from the note's own value, which need not
    // equal the macro's 0.2.
    const auto captured = noteValue (60, "MACRO1");

    drag (orb, 0.0f, -50.0f);   // a quarter of the range up from the note's own value

    // 50 / 200 = 0.25 is added to the captured value, with a ceiling of 1.
    EXPECT_NEAR (noteValue (60, "MACRO1"), juce::jmin (1.0f, captured + 0.25f), 1e-4f);
    EXPECT_NEAR (macro (0).getValue(), 0.2f, 1e-6f);
    EXPECT_NEAR (orb.getSlot().value, 0.2f, 1e-6f);
    // Back at 0 after the release, so no write is left open.
    EXPECT_EQ (orb.getNoteDnaWriteMode(), 0);

    doubleClickFace (orb);
    EXPECT_NEAR (macro (0).getValue(), 0.2f, 1e-6f) << "a double-click removes the note's lock, not the macro";
    EXPECT_FALSE (service->isTargetLockedOnSelectedNote ((int) findNoteDnaTarget ("MACRO1")->id));
}

TEST_F (MacroBayNoteDnaFixture, DestroyingAnOrbMidWriteCancelsTheWrite)
{
    service->toggleWrite();
    service->setSelectedNote (64);
    auto& orb = bay->getOrb (4);
    const auto centre = orb.getLocalBounds().toFloat().withHeight (orb.getFaceHeight()).getCentre();
    // There is no release on purpose: the gesture stays open until the orb is destroyed.
    orb.mouseDown (mouseEvent (orb, centre, leftButton, centre));
    ASSERT_TRUE (service->getGesture().isActive());

    bay.reset();
    EXPECT_FALSE (service->getGesture().isActive());
}

//==============================================================================
/** Paints one orb of a bay into an image in a skin; the ring is probed on its track circle. */
struct OrbPaintProbe
{
    CopperWrenAudioProcessor& processor;
    // Declared before root and so destroyed after it, as root refers to it.
    CustomLookAndFeel lookAndFeel;
    juce::Component root;
    MasterMacroOverlay bay { processor };

    OrbPaintProbe (CopperWrenAudioProcessor& p, const char* skinId) : processor (p)
    {
        lookAndFeel.applySkin (*findSkin (skinId));
        root.setLookAndFeel (&lookAndFeel);
        root.addAndMakeVisible (bay);
        // 24 for the title, 8 spare and four rows of 176, in two columns of 160, make each orb 160
        // by 176.
        bay.setBounds (0, 0, 320, 24 + 8 + 4 * 176);
    }

    ~OrbPaintProbe() { root.setLookAndFeel (nullptr); }

    juce::Image paint (int index, float value)
    {
        processor.getValueTreeState().getParameter ("MACRO" + juce::String (index + 1))->setValueNotifyingHost (value);
        auto& orb = bay.getOrb (index);

        // The ring eases towards its value, so it takes repeated ticks to arrive before painting.
        // A single tick would show it part of the way.
        for (int i = 0; i < 80; ++i)
            orb.tick (0.0);

        juce::Image image (juce::Image::ARGB, orb.getWidth(), orb.getHeight(), true);
        juce::Graphics g (image);
        orb.paintEntireComponent (g, true);
        return image;
    }

    /** The pixel on the track circle at a clock angle (radians clockwise from twelve). */
    static juce::Colour atAngle (const juce::Image& image, const Orb& orb, float angle)
    {
        const auto centre = juce::Point<float> ((float) orb.getWidth() / 2.0f, orb.getFaceHeight() / 2.0f);
        // The track runs at 0.82 of the ring radius, so the sample falls on the stroke and not
        // beside it.
        const auto p = centre.getPointOnCircumference (0.82f * orb.getRingRadius(), angle);
        return image.getPixelAt (juce::roundToInt (p.x), juce::roundToInt (p.y));
    }
};

float distance (juce::Colour a, juce::Colour b)
{
    // The sum of the three channel differences, from 0 for equal colours to 765 for black against
    // white. Alpha is left out.
    return (float) (std::abs (a.getRed() - b.getRed()) + std::abs (a.getGreen() - b.getGreen()) + std::abs (a.getBlue() - b.getBlue()));
}

TEST (MacroOrbPainting, TheRingFollowsTheValueInTheMacroColourOnDarkSkinsAndTheAccentOnTheLightSkin)
{
    constexpr auto pi = juce::MathConstants<float>::pi;
    CopperWrenAudioProcessor processor;

    struct Skin { const char* id; bool light; };

    for (const auto& skin : { Skin { "orvane.black", false }, Skin { "orvane.albino", true } })
    {
        SCOPED_TRACE (skin.id);
        OrbPaintProbe probe (processor, skin.id);
        const auto& scheme = probe.lookAndFeel.getColourScheme();
        ASSERT_EQ (scheme.isLightScheme(), skin.light);
        // The light skin uses one accent from its scheme for the ring; on the dark one each macro
        // has its own colour.
        const auto ring = skin.light ? scheme.master[8] : juce::Colour (macroColours[0]);
        auto& orb = probe.bay.getOrb (0);

        // Six o'clock lies a sixth of the way along the track, twelve o'clock five sixths.
        struct Probe { float value; bool bottomLit, topLit; };

        // At 0.5 the ring has covered three sixths of the track: past six o'clock at one sixth,
        // but short of twelve at five sixths. So the bottom is lit and the top is not.
        for (const auto& p : { Probe { 0.0f, false, false }, Probe { 0.5f, true, false }, Probe { 1.0f, true, true } })
        {
            SCOPED_TRACE (p.value);
            const auto image = probe.paint (0, p.value);
            const auto bottom = OrbPaintProbe::atAngle (image, orb, pi);
            const auto top = OrbPaintProbe::atAngle (image, orb, 2.0f * pi);

            // Comparing the two booleans checks both directions: a lit point must be near the ring
            // colour and an unlit one must not.
            EXPECT_EQ (distance (bottom, ring) < 90.0f, p.bottomLit) << bottom.toDisplayString (true);
            EXPECT_EQ (distance (top, ring) < 90.0f, p.topLit) << top.toDisplayString (true);

            if (! p.topLit)
            {
                EXPECT_LT (distance (top, scheme.master[23]), 90.0f) << "the bare track " << top.toDisplayString (true);
            }
        }
    }
}

TEST (MacroOrbPainting, ATinyOrbCollapsesWithoutPaintingOutsideItself)
{
    CopperWrenAudioProcessor processor;
    OrbPaintProbe probe (processor, "orvane.black");
    auto& orb = probe.bay.getOrb (0);
    orb.setSize (40, 16);
    // At 16 pixels high nothing is left for the face, and its height stops at 0 instead of going
    // negative.
    EXPECT_EQ (orb.getFaceHeight(), 0.0f);
    // With no face to sit on, the handle ends up above the orb's top edge, at y -10 to 0.
    EXPECT_EQ (orb.getSourceHandle(), juce::Rectangle<float> (10.0f, -10.0f, 10.0f, 10.0f));

    juce::Image image (juce::Image::ARGB, 40, 16, true);
    juce::Graphics g (image);
    // Painting has to cope with the zero face height and finish normally.
    orb.paintEntireComponent (g, true);
}
} // namespace
