/*
 * Drives controls that are tied both to a parameter, through a JUCE attachment, and to Note DNA,
 * through a binding, by calling their mouse handlers directly. With WRITE off the input works the
 * control in the ordinary way. With WRITE armed and a note selected, the same input becomes a lock
 * on that note in one undo step, and the parameter keeps its base value. Results are read back
 * from the model, the raw parameter and the undo history, while refused, cancelled or interrupted
 * writes must leave the NoteDNA state as it was.
 */
#include "UI/Foundation/NoteDnaDiscreteBinding.h"
#include "UI/Foundation/OrvaneNoteDnaDiscreteButtons.h"
#include "UI/Foundation/OrvaneNoteDnaDiscreteComboBox.h"
#include "UI/Foundation/OrvaneNoteDnaPlainSlider.h"

#include "MouseEvents.h"
#include "Processor/CopperWrenAudioProcessor.h"
#include "ReadoutTestSupport.h"
#include "UI/Foundation/NoteDnaInteractionService.h"
#include "UI/Foundation/NoteDnaTargetValues.h"
#include "UI/Foundation/NoteDnaWriteGesture.h"

#include <gtest/gtest.h>

namespace
{
using namespace ORVANE::NoteDNA;
using namespace orvane::test;
using Service = NoteDnaInteractionService;
using Apvts = juce::AudioProcessorValueTreeState;

/** A combo box whose Note DNA menu is kept for the test instead of shown. */
class CapturingComboBox final : public OrvaneNoteDnaDiscreteComboBox
{
public:
    CapturedMenu noteDnaMenu;

protected:
    // Takes the place of showing the menu, which needs a display. The menu and its callback stay
    // in noteDnaMenu until the test answers with choose, so the write remains open in between.
    void launchNoteDnaMenu (juce::PopupMenu m, std::function<void (int)> onResult) override
    {
        noteDnaMenu.take (std::move (m), std::move (onResult));
    }
};

struct MenuItem
{
    int id;
    juce::String text;
    bool ticked;
};

// Copies what the tests need out of the iterator, whose current item changes with each next().
std::vector<MenuItem> itemsOf (const juce::PopupMenu& menu)
{
    std::vector<MenuItem> items;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        items.push_back ({ it.getItem().itemID, it.getItem().text, it.getItem().isTicked });

    return items;
}

/** A processor with its parameter state, an editor-like host holding the controls, and the
    Note DNA service over both, with WRITE armed on note 60 unless a test says otherwise.
*/
struct ControlsFixture : ::testing::Test
{
    ManualReadoutClock clock;
    CopperWrenAudioProcessor processor;
    // The references point into the processor, so they have to be declared after it.
    Apvts& state = processor.getValueTreeState();
    AuthoringController& model = processor.getNoteDnaAuthoring();
    juce::Component host;
    std::unique_ptr<Service> service;

    ControlsFixture()
    {
        host.setSize (900, 600);
        service = std::make_unique<Service> (processor, &host);
    }

    // Runs after a derived fixture's controls are gone and before the host and processor are
    // destroyed, so the service never outlives what it was built on.
    ~ControlsFixture() override { service.reset(); }

    // WRITE is toggled, not set, so call this once per test; a second call would switch it off
    // again. A negative note leaves WRITE armed with nothing selected, the state in which presses
    // are refused.
    void arm (int note = 60)
    {
        service->toggleWrite();

        if (note >= 0)
            service->setSelectedNote (note);
    }

    // The host does not own the control. A component leaves its parent when destroyed, so a test
    // may delete one while the host lives on.
    void place (juce::Component& control, juce::Rectangle<int> bounds)
    {
        control.setBounds (bounds);
        host.addAndMakeVisible (control);
    }

    int undoSteps() { return processor.getUndoHistory().getNumUndoSteps(); }
    // The whole subtree as text, so that comparing two snapshots catches a change to any stored
    // lock and not only to the one under test.
    juce::String noteDnaXml() { return state.state.getChildWithName ("NoteDNA").toXmlString(); }
    // The id must name an existing parameter, as an unknown one yields a null pointer here.
    float raw (const char* id) { return state.getRawParameterValue (id)->load(); }

    // Tells a stored lock from a value that merely equals the base, and returns null when the note
    // has none. The result points at a static copy that the next match overwrites, so use it
    // before calling again.
    const LockInfo* findLock (int note, const char* parameterId)
    {
        static LockInfo found;

        for (const auto& lock : model.getNoteLocks (note))
            if (lock.known && lock.targetId == findNoteDnaTarget (parameterId)->id)
                return &(found = lock);

        return nullptr;
    }

    int noteIndex (int note, const char* id) { return model.getNoteTargetIndex (note, findNoteDnaTarget (id)->id); }
    float noteValue (int note, const char* id) { return model.getNoteTargetValue (note, findNoteDnaTarget (id)->id); }
};

//==============================================================================
struct ComboFixture : ControlsFixture
{
    CapturingComboBox combo;
    // Declared after the box so that it is destroyed first, while the box it listens to still
    // exists.
    std::unique_ptr<Apvts::ComboBoxAttachment> attachment;

    ComboFixture()
    {
        // Ids start at 1 because JUCE keeps 0 for no selection, so an id is the choice's index
        // plus one: "Soft" has id 4 and index 3. The items must be there before the attachment
        // selects one.
        combo.addItemList ({ "Off", "Legacy", "Hard", "Soft", "Windowed" }, 1);
        attachment = std::make_unique<Apvts::ComboBoxAttachment> (state, "SYNC_MODE", combo);
        combo.setNoteDnaBinding (&processor, &state, "SYNC_MODE");
        place (combo, { 100, 100, 160, 26 });
    }

    void press() { combo.mouseDown (mouseEvent (combo, centreOf (combo), leftButton, centreOf (combo))); }
    void wheel (float deltaY) { combo.mouseWheelMove (mouseEvent (combo, centreOf (combo), {}, centreOf (combo)), wheelNotch (deltaY)); }
};

TEST_F (ComboFixture, WithWriteOffTheBoxOpensItsOwnMenu)
{
    press();
    EXPECT_TRUE (combo.isPopupActive());
    EXPECT_EQ (combo.noteDnaMenu.opened, 0);
    // Closes the real pop-up before the box is destroyed.
    combo.hidePopup();
}

TEST_F (ComboFixture, AChosenItemBecomesTheNotesLockInOneUndoStepAndTheBoxShowsTheBase)
{
    arm();
    // Counted after arming, so the difference below covers the write alone.
    const auto steps = undoSteps();

    press();
    ASSERT_EQ (combo.noteDnaMenu.opened, 1);
    EXPECT_FALSE (combo.isPopupActive()) << "the normal menu stays shut";

    const auto items = itemsOf (combo.noteDnaMenu.menu);
    ASSERT_EQ (items.size(), 5u);
    EXPECT_EQ (items[3].id, 4);
    EXPECT_EQ (items[3].text, "Soft");
    // The note has no lock yet, so the tick marks the parameter's own choice, index 0.
    EXPECT_TRUE (items[0].ticked);

    combo.noteDnaMenu.choose (4);

    EXPECT_EQ (noteIndex (60, "SYNC_MODE"), 3);
    EXPECT_EQ (undoSteps(), steps + 1);
    EXPECT_EQ (raw ("SYNC_MODE"), 0.0f) << "the parameter itself is untouched";
    // The lock is index 3, yet the box is back on id 1: the note's choice lives in the model, and
    // the control returns to the base value once the write ends.
    EXPECT_EQ (combo.getSelectedId(), 1);
    EXPECT_FALSE (service->getGesture().isActive());
    EXPECT_EQ (combo.getNoteDnaBinding().getState(), NoteDnaDiscreteBinding::Idle);

    // The next menu ticks the note's choice; dismissing it writes nothing.
    press();
    EXPECT_TRUE (itemsOf (combo.noteDnaMenu.menu)[3].ticked);
    const auto before = noteDnaXml();
    // 0 is the answer of a dismissed menu. It has to end the open write without adding an undo
    // step.
    combo.noteDnaMenu.choose (0);
    EXPECT_EQ (noteDnaXml(), before);
    EXPECT_EQ (undoSteps(), steps + 1);
    EXPECT_FALSE (service->getGesture().isActive());
}

TEST_F (ComboFixture, ARefusedPressOpensNothingAndChangesNothing)
{
    arm (-1); // armed, no note selected yet
    press();

    EXPECT_EQ (combo.noteDnaMenu.opened, 0);
    EXPECT_FALSE (combo.isPopupActive());
    EXPECT_EQ (service->getOverlay()->getContent().value, "CHOOSE A NOTE");
    EXPECT_EQ (combo.getNoteDnaBinding().getState(), NoteDnaDiscreteBinding::Idle);
}

TEST_F (ComboFixture, AWheelNotchUpWritesThePreviousChoiceAndStopsAtTheFirst)
{
    // Starts from the middle choice so that there is room to step both ways.
    ASSERT_TRUE (model.setDiscreteLock (60, findNoteDnaTarget ("SYNC_MODE")->id, 2));
    arm();

    wheel (0.5f);
    EXPECT_EQ (noteIndex (60, "SYNC_MODE"), 1);
    wheel (-0.5f);
    EXPECT_EQ (noteIndex (60, "SYNC_MODE"), 2);

    // From index 2, three notches up give 1, then 0, then 0 again: the choice stops at the first
    // and does not wrap round to the last.
    for (int i = 0; i < 3; ++i)
        wheel (0.5f);

    EXPECT_EQ (noteIndex (60, "SYNC_MODE"), 0);
    EXPECT_FALSE (service->getGesture().isActive());
    EXPECT_EQ (combo.getSelectedId(), 1);
}

TEST_F (ComboFixture, CancellingTheWritePutsTheNotesLocksBackExactly)
{
    ASSERT_TRUE (model.setDiscreteLock (60, findNoteDnaTarget ("SYNC_MODE")->id, 2));
    const auto before = noteDnaXml();
    const auto steps = undoSteps();
    arm();

    // Opens the write and leaves its menu unanswered, so the binding can be driven by hand.
    press();
    auto& binding = combo.getNoteDnaBinding();
    ASSERT_TRUE (binding.writeValue (4));
    EXPECT_EQ (binding.getDisplayedValue(), 4);
    // Proves that the write reached the model while still open; without it, the restored state
    // below could be one that never changed.
    EXPECT_NE (noteDnaXml(), before);

    binding.cancelGesture();
    EXPECT_EQ (noteDnaXml(), before);
    EXPECT_EQ (undoSteps(), steps);

    // A write the gesture refuses (an index the parameter does not have) writes nothing.
    press();
    // Five choices have the indices 0 to 4, so 5 is the first one out of range. The refusal leaves
    // the write open, and it still has to be cancelled.
    EXPECT_FALSE (binding.writeValue (5));
    binding.cancelGesture();
    EXPECT_EQ (noteDnaXml(), before);
}

TEST_F (ComboFixture, ARefusedChoiceCancelsTheWriteAndALateAnswerToAGoneBoxDoesNothing)
{
    ASSERT_TRUE (model.setDiscreteLock (60, findNoteDnaTarget ("SYNC_MODE")->id, 2));
    const auto before = noteDnaXml();
    const auto steps = undoSteps();
    arm();

    // An item the parameter does not have: the write fails and is cancelled, not committed.
    press();
    // Id 9 stands for index 8, beyond the last index of 4.
    combo.noteDnaMenu.choose (9);
    EXPECT_EQ (noteDnaXml(), before);
    EXPECT_EQ (undoSteps(), steps);
    EXPECT_FALSE (service->getGesture().isActive());
    EXPECT_EQ (combo.getSelectedId(), 1) << "the box shows the parameter's choice again";

    // A box destroyed while its menu is open: the late answer is ignored and the write it
    // held is cancelled with it.
    auto gone = std::make_unique<CapturingComboBox>();
    gone->addItemList ({ "Off", "Legacy", "Hard", "Soft", "Windowed" }, 1);
    gone->setNoteDnaBinding (&processor, &state, "SYNC_MODE");
    place (*gone, { 100, 140, 160, 26 });
    gone->mouseDown (mouseEvent (*gone, centreOf (*gone), leftButton, centreOf (*gone)));
    ASSERT_EQ (gone->noteDnaMenu.opened, 1);
    EXPECT_TRUE (service->getGesture().isActive());

    // The callback is moved out first because noteDnaMenu is a member of the box and would be
    // destroyed with it.
    auto lateAnswer = std::move (gone->noteDnaMenu.answer);
    gone.reset();
    EXPECT_FALSE (service->getGesture().isActive()) << "destruction cancels the capture";
    // The callback must notice that its box is gone before touching it, and must not start a new
    // write.
    lateAnswer (4);
    EXPECT_EQ (noteDnaXml(), before);
    EXPECT_EQ (undoSteps(), steps);
}

//==============================================================================
struct ToggleFixture : ControlsFixture
{
    OrvaneNoteDnaDiscreteToggleButton toggle { "LINK" };
    std::unique_ptr<Apvts::ButtonAttachment> attachment;

    ToggleFixture()
    {
        attachment = std::make_unique<Apvts::ButtonAttachment> (state, "FILTER_LINK", toggle);
        toggle.setNoteDnaBinding (&processor, &state, "FILTER_LINK");
        place (toggle, { 100, 100, 80, 24 });
    }
};

TEST_F (ToggleFixture, WithWriteOffAClickTogglesTheParameter)
{
    // With WRITE off the click goes through the attachment to the parameter, from 0 to 1.
    click (toggle);
    EXPECT_EQ (raw ("FILTER_LINK"), 1.0f);
    EXPECT_TRUE (toggle.getToggleState());
}

TEST_F (ToggleFixture, ArmedAClickWritesTheOppositeForTheNoteAndShowsTheBase)
{
    arm();
    const auto steps = undoSteps();

    click (toggle);
    // The opposite of the base value 0.
    EXPECT_EQ (noteIndex (60, "FILTER_LINK"), 1);
    EXPECT_EQ (undoSteps(), steps + 1);
    EXPECT_EQ (raw ("FILTER_LINK"), 0.0f);
    EXPECT_FALSE (toggle.getToggleState());

    // A second click flips the note's value back.
    click (toggle);
    // The second click starts from the note's value of 1. Taking the opposite of the base would
    // have written 1 again.
    EXPECT_EQ (noteIndex (60, "FILTER_LINK"), 0);
    // The base is 0 as well, so the index alone proves little and the lock itself is looked up.
    EXPECT_NE (findLock (60, "FILTER_LINK"), nullptr) << "written as a lock of 0, not removed";
    EXPECT_FALSE (toggle.getToggleState());
}

TEST (NoteDnaTextButton, AnUnboundButtonIsAPlainButton)
{
    OrvaneNoteDnaDiscreteTextButton button ("HOLD");
    button.setClickingTogglesState (true);
    button.setBounds (0, 0, 60, 20);
    // A JUCE button enters its pressed state only while visible, and without that the release
    // would not count as a click.
    button.setVisible (true);
    click (button);
    EXPECT_TRUE (button.getToggleState());
}

//==============================================================================
struct SliderFixture : ControlsFixture
{
    // Held by pointer so that a test can destroy the slider in the middle of a write.
    std::unique_ptr<OrvaneNoteDnaPlainSlider> slider = std::make_unique<OrvaneNoteDnaPlainSlider>();
    std::unique_ptr<Apvts::SliderAttachment> attachment;

    SliderFixture()
    {
        slider->setSliderStyle (juce::Slider::LinearHorizontal);
        attachment = std::make_unique<Apvts::SliderAttachment> (state, "OSC1_FINE", *slider);
        slider->setNoteDnaBinding (&processor, &state, "OSC1_FINE");
        place (*slider, { 100, 100, 200, 30 });
    }

    ~SliderFixture() override
    {
        // The attachment goes first, since it listens to the slider. Both are gone before the base
        // fixture releases the service.
        attachment.reset();
        slider.reset();
    }

    juce::Point<float> pressPoint() { return centreOf (*slider); }
    void press (juce::ModifierKeys mods = leftButton) { slider->mouseDown (mouseEvent (*slider, pressPoint(), mods, pressPoint())); }

    // The offset is taken from the press point and not from the previous drag, just as the event's
    // own press position is.
    void dragBy (float dx, float dy, juce::ModifierKeys mods = leftButton)
    {
        slider->mouseDrag (mouseEvent (*slider, pressPoint() + juce::Point<float> (dx, dy), mods, pressPoint()));
    }

    void release() { slider->mouseUp (mouseEvent (*slider, pressPoint(), leftButton, pressPoint())); }
};

TEST_F (SliderFixture, DraggingWritesTheNoteValueTwoHundredPixelsToTheRange)
{
    arm();
    const auto steps = undoSteps();
    press();
    ASSERT_EQ (slider->getGestureState(), OrvaneNoteDnaPlainSlider::Capturing);

    // -100..100 starts at 0, halfway: 100 px right adds half the range.
    dragBy (100.0f, 0.0f);
    // 200 px stand for the whole range of 200 units, so 100 px add 100 to the starting 0.
    EXPECT_NEAR (noteValue (60, "OSC1_FINE"), 100.0f, 1.0e-3f);
    EXPECT_NEAR (slider->getValue(), 100.0, 1.0e-3) << "the slider shows the note's value while writing";

    // Each step is measured from the press: with Shift a fifth as far; up counts as right.
    dragBy (100.0f, 0.0f, leftButtonWithShift);
    // With Shift, 100 px count as 20, giving 20. Had drags added up, the value would have stayed
    // at the upper end.
    EXPECT_NEAR (noteValue (60, "OSC1_FINE"), 20.0f, 1.0e-3f);
    dragBy (0.0f, -50.0f);
    EXPECT_NEAR (noteValue (60, "OSC1_FINE"), 50.0f, 1.0e-3f);

    release();
    EXPECT_EQ (undoSteps(), steps + 1);
    EXPECT_FALSE (service->getGesture().isActive());
    // The parameter never moved during the drag, although the slider showed the note's value.
    EXPECT_EQ (raw ("OSC1_FINE"), 0.0f);
    EXPECT_EQ (slider->getValue(), 0.0) << "afterwards the slider shows the base value";
    EXPECT_EQ (slider->getGestureState(), OrvaneNoteDnaPlainSlider::Idle);
}

TEST_F (SliderFixture, AWheelNotchIsOneWholeWriteAndADoubleClickWritesTheDefault)
{
    arm();
    const auto steps = undoSteps();

    slider->mouseWheelMove (mouseEvent (*slider, pressPoint(), {}, pressPoint()), wheelNotch (1.0f));
    // 0.15 * 200 = 30. The notch opens, writes and commits by itself, so no release is needed.
    EXPECT_NEAR (noteValue (60, "OSC1_FINE"), 30.0f, 1.0e-3f) << "0.15 of the range per unit of wheel";
    EXPECT_EQ (undoSteps(), steps + 1);
    EXPECT_FALSE (service->getGesture().isActive());
    EXPECT_EQ (slider->getValue(), 0.0);

    press();
    slider->mouseDoubleClick (mouseEvent (*slider, pressPoint(), leftButton, pressPoint(), 2));
    release();
    // The default of 0 replaces the 30 that the wheel left on the note.
    EXPECT_NEAR (noteValue (60, "OSC1_FINE"), 0.0f, 1.0e-3f);
}

TEST_F (SliderFixture, WithWriteOffTheSliderDragsTheParameter)
{
    press();
    // Idle here means that the press was left to the ordinary slider, so the drag moves the
    // parameter.
    EXPECT_EQ (slider->getGestureState(), OrvaneNoteDnaPlainSlider::Idle);
    dragBy (50.0f, 0.0f);
    release();
    EXPECT_GT (raw ("OSC1_FINE"), 0.0f);
    EXPECT_TRUE (model.getNoteLocks (60).empty());
}

TEST_F (SliderFixture, ARightButtonPressNeverStartsAWrite)
{
    arm();
    press (rightButton);
    EXPECT_FALSE (service->getGesture().isActive());
    EXPECT_EQ (slider->getGestureState(), OrvaneNoteDnaPlainSlider::Idle);
    release();
}

TEST_F (SliderFixture, ARefusedPressWritesNothingWhileTheMouseMoves)
{
    arm (-1);
    press();
    // Rejected differs from Idle in what follows: an idle slider would let the drag move the
    // parameter, a rejected one swallows it until the release.
    EXPECT_EQ (slider->getGestureState(), OrvaneNoteDnaPlainSlider::Rejected);
    dragBy (80.0f, 0.0f);
    release();

    EXPECT_EQ (raw ("OSC1_FINE"), 0.0f);
    EXPECT_EQ (slider->getValue(), 0.0);
    EXPECT_EQ (service->getOverlay()->getContent().value, "CHOOSE A NOTE");
}

TEST_F (SliderFixture, DestroyingTheSliderMidWriteCancelsIt)
{
    // The note starts with a lock of its own, so cancelling has to restore the old value and not
    // just remove the new one.
    ASSERT_TRUE (model.setLock (60, findNoteDnaTarget ("OSC1_FINE")->id, LockMode::Absolute, 0.6f));
    const auto before = noteDnaXml();
    const auto steps = undoSteps();
    arm();

    press();
    dragBy (60.0f, 0.0f);
    // Makes sure that the drag changed the model, as otherwise the restored state would prove
    // nothing.
    ASSERT_NE (noteDnaXml(), before);

    attachment.reset();
    slider.reset();

    EXPECT_EQ (noteDnaXml(), before);
    EXPECT_EQ (undoSteps(), steps);
    EXPECT_FALSE (service->getGesture().isActive());
    // Only the open write is dropped; WRITE stays armed and the note stays selected for the next
    // control.
    EXPECT_EQ (service->writeState, Service::NoteSelected);
}
} // namespace
