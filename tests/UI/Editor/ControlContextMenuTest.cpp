/*
 * Tests the readout and MIDI learn sections that are added to a control's context menu. Menus are
 * turned into one line of text and compared whole, so a changed order, id, tick or separator fails
 * a test. Actions run either through the item's own callback or by passing a menu id to
 * handleMidiLearnMenuResult. The readout mode and the installed menu services belong to the whole
 * process, so the tests that change them put them back at the end.
 */
#include "UI/Editor/ControlContextMenu.h"

#include "Processor/CopperWrenAudioProcessor.h"
#include "UI/Foundation/ControlContextMenuServices.h"
#include "UI/Foundation/NoteDnaInteractionService.h"
#include "UI/Foundation/ReadoutMode.h"

#include <gtest/gtest.h>

namespace
{
/** The items of a menu as "id:text" (":text" without an id), with "[x]" for ticked and "(off)"
    for disabled items, "---" for separators.
*/
juce::String describe (const juce::PopupMenu& menu)
{
    juce::StringArray items;

    // The iterator stays on the top level, so the items of a submenu are not described. next() has
    // to succeed before getItem() is valid.
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();

        if (item.isSeparator)
        {
            items.add ("---");
            continue;
        }

        if (item.isSectionHeader)
        {
            items.add ("#" + item.text);
            continue;
        }

        // Only a positive id is printed: an item with id 5001 gives "5001:MIDI Learn", while one
        // with id 0 starts with the bare colon.
        items.add ((item.itemID > 0 ? juce::String (item.itemID) : juce::String()) + ":" + item.text
                   + (item.isTicked ? " [x]" : "") + (item.isEnabled ? "" : " (off)"));
    }

    return items.joinIntoString ("|");
}

/** Runs the action of the item with that text. */
void choose (const juce::PopupMenu& menu, const juce::String& text)
{
    // An item without an action is passed over even if its text matches. Returning the call ends
    // the search at the first match.
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (it.getItem().text == text && it.getItem().action)
            return it.getItem().action();

    // FAIL leaves only this function, which must return void for it; the calling test carries on.
    FAIL() << "no item " << text;
}

TEST (ReadoutModeSection, SwitchesTheStyleOfTheWholeProcessAndTicksIt)
{
    // The mode outlasts a single test, so the starting point is set here instead of being assumed.
    setReadoutMode (ReadoutMode::Native);
    setNativeReadoutVisible (true);

    auto control = std::make_unique<juce::Component>();
    juce::PopupMenu menu;
    addReadoutModeSection (menu, control.get());
    EXPECT_EQ (describe (menu), "#READOUTS|:Native [x]|:Legacy|:Off|---");

    choose (menu, "Native");
    EXPECT_TRUE (isNativeReadoutVisible()) << "Native leaves the visible flag alone";

    choose (menu, "Legacy");
    EXPECT_EQ (getReadoutMode(), ReadoutMode::Legacy);
    EXPECT_FALSE (isNativeReadoutVisible());

    juce::PopupMenu next;
    // A null component is accepted when there is no control to refer to.
    addReadoutModeSection (next, nullptr);
    EXPECT_EQ (describe (next), "#READOUTS|:Native|:Legacy [x]|:Off|---");

    control.reset();   // the control went while its menu was open
    setNativeReadoutVisible (true);
    // This picks from the first menu, not from next, because only the first was built with the
    // control that is now destroyed.
    choose (menu, "Off");
    EXPECT_EQ (getReadoutMode(), ReadoutMode::Off);
    EXPECT_FALSE (isNativeReadoutVisible());

    setReadoutMode (ReadoutMode::Native);
}

// Gives each test its own processor. The manager reference is taken from it during construction,
// so the processor has to stay declared first.
struct MidiLearnMenuFixture : ::testing::Test
{
    CopperWrenAudioProcessor processor;
    MidiLearnManager& manager = *processor.getMidiLearnManager();

    juce::String menuFor (const juce::String& id, bool separatorFirst = false)
    {
        juce::PopupMenu menu;
        showMidiLearnMenu (menu, processor, id, separatorFirst);
        return describe (menu);
    }

    /** Learns a controller for the parameter the way the audio side does. */
    void bind (const juce::String& id, int channel, int controller)
    {
        // A failed assertion here ends bind() alone, not the test that called it.
        ASSERT_EQ (handleMidiLearnMenuResult (MidiLearnMenuId::Learn, processor, id), MidiLearnMenuResult::LearnArmed);
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::controllerEvent (channel, controller, 64), 0);
        manager.processMidi (midi);
        // The timer is run by hand after the controller event, so the binding can be checked at
        // once without a running message loop.
        manager.timerCallback();
        ASSERT_TRUE (processor.getMidiLearnBinding (id).bound);
    }
};

TEST_F (MidiLearnMenuFixture, TheItemsFollowTheParametersLearnState)
{
    // The dash and the ellipsis are written as UTF-8 bytes and need CharPointer_UTF8, because a
    // plain char literal is taken as ASCII by juce::String.
    const juce::String waiting (juce::CharPointer_UTF8 ("MIDI Learn \xe2\x80\x94 Waiting\xe2\x80\xa6"));
    const juce::String dot (juce::CharPointer_UTF8 ("\xc2\xb7"));

    EXPECT_EQ (menuFor ("FILTER1_CUTOFF"), "5001:MIDI Learn");
    EXPECT_EQ (menuFor ("NOT_A_PARAMETER"), ":MIDI Learn (off)");
    EXPECT_EQ (menuFor ("OSC1_GRAIN_DENSITY"), ":MIDI Learn (off)") << "grain controls learn only while grains play";

    handleMidiLearnMenuResult (MidiLearnMenuId::Learn, processor, "FILTER1_CUTOFF");
    EXPECT_EQ (menuFor ("FILTER1_CUTOFF"), ":" + waiting + " [x] (off)|5004:Cancel MIDI Learn");

    // The parameter is still waiting from the call above, and arming it again is accepted, so
    // bind() works from that state too.
    bind ("FILTER1_CUTOFF", 1, 74);
    EXPECT_EQ (menuFor ("FILTER1_CUTOFF"), ":MIDI: CC 74 " + dot + " Ch 1 (off)|5002:MIDI Re-Learn|5003:Remove MIDI CC");

    // Bound and waiting at once: only the waiting items.
    handleMidiLearnMenuResult (MidiLearnMenuId::ReLearn, processor, "FILTER1_CUTOFF");
    EXPECT_EQ (menuFor ("FILTER1_CUTOFF"), ":" + waiting + " [x] (off)|5004:Cancel MIDI Learn");

    // A leading separator when asked; the menu drops one that would open it.
    juce::PopupMenu withOwnItems;
    withOwnItems.addItem (1, "Reset");
    showMidiLearnMenu (withOwnItems, processor, "MACRO1", true);
    EXPECT_EQ (describe (withOwnItems), "1:Reset|---|5001:MIDI Learn");
}

TEST_F (MidiLearnMenuFixture, ActionsLearnRemoveAndCancelBindings)
{
    // Arming a second parameter moves the waiting state to it.
    EXPECT_EQ (handleMidiLearnMenuResult (MidiLearnMenuId::Learn, processor, "MACRO1"), MidiLearnMenuResult::LearnArmed);
    // One parameter waits at a time: MACRO1 stops learning without being cancelled.
    EXPECT_EQ (handleMidiLearnMenuResult (MidiLearnMenuId::Learn, processor, "MACRO2"), MidiLearnMenuResult::LearnArmed);
    EXPECT_FALSE (processor.getMidiLearnBinding ("MACRO1").learning);
    EXPECT_TRUE (processor.getMidiLearnBinding ("MACRO2").learning);

    EXPECT_EQ (handleMidiLearnMenuResult (MidiLearnMenuId::CancelLearn, processor, "MACRO2"), MidiLearnMenuResult::LearnCancelled);
    EXPECT_FALSE (processor.getMidiLearnBinding ("MACRO2").learning);

    bind ("MACRO3", 2, 20);
    // Re-learning leaves the old controller bound while the parameter waits, so the removal below
    // has two states to clear.
    handleMidiLearnMenuResult (MidiLearnMenuId::ReLearn, processor, "MACRO3");
    EXPECT_EQ (handleMidiLearnMenuResult (MidiLearnMenuId::RemoveCc, processor, "MACRO3"), MidiLearnMenuResult::BindingRemoved);
    const auto after = processor.getMidiLearnBinding ("MACRO3");
    EXPECT_FALSE (after.bound);
    EXPECT_FALSE (after.learning) << "removing the binding also ends its wait";

    EXPECT_EQ (handleMidiLearnMenuResult (MidiLearnMenuId::Learn, processor, "OSC1_GRAIN_DENSITY"), MidiLearnMenuResult::Refused);
    EXPECT_EQ (handleMidiLearnMenuResult (MidiLearnMenuId::RemoveCc, processor, "NOT_A_PARAMETER"), MidiLearnMenuResult::Refused);
    // Ids that are not learn ids are reported as not handled, which leaves them to the caller. A
    // JUCE menu returns 0 when it is dismissed.
    EXPECT_EQ (handleMidiLearnMenuResult (0, processor, "MACRO1"), MidiLearnMenuResult::NotHandled);
    EXPECT_EQ (handleMidiLearnMenuResult (1, processor, "MACRO1"), MidiLearnMenuResult::NotHandled);
}

TEST_F (MidiLearnMenuFixture, LearningDisarmsNoteDnaWriteEvenWhenRefused)
{
    juce::Component host;
    NoteDnaInteractionService service (processor, &host);

    service.toggleWrite();
    EXPECT_EQ (handleMidiLearnMenuResult (MidiLearnMenuId::Learn, processor, "OSC1_GRAIN_DENSITY"), MidiLearnMenuResult::Refused);
    EXPECT_FALSE (service.isArmed());

    // WRITE was switched off by the refused learn, so this toggle arms it again.
    service.toggleWrite();
    // Re-learn also arms a parameter that has no binding yet.
    EXPECT_EQ (handleMidiLearnMenuResult (MidiLearnMenuId::ReLearn, processor, "MACRO1"), MidiLearnMenuResult::LearnArmed);
    EXPECT_FALSE (service.isArmed());
}
TEST_F (MidiLearnMenuFixture, TheFoundationsControlsBuildAndActThroughTheseMenus)
{
    // A copy of the services is kept, then the table is emptied so that only the install call can
    // have filled what is used below.
    const auto saved = getControlContextMenuServices();
    getControlContextMenuServices() = {};
    installControlContextMenuServices();
    const auto& services = getControlContextMenuServices();

    juce::PopupMenu menu;
    services.addReadoutModeSection (menu, nullptr);
    services.addMidiLearnItems (menu, processor, "MACRO1", true);
    // The readout section ends with a separator and the learn items ask for one in front, yet a
    // single separator remains.
    EXPECT_TRUE (describe (menu).endsWith ("|:Off|---|5001:MIDI Learn")) << describe (menu);

    services.handleMidiLearnResult (MidiLearnMenuId::Learn, processor, "MACRO1");
    EXPECT_TRUE (processor.getMidiLearnBinding ("MACRO1").learning);

    getControlContextMenuServices() = saved;
}
} // namespace
