/*
 * Runs the interaction service against a real processor and checks which note it selects, what
 * WRITE state follows and how an open write ends. Notes and state restores enter through the
 * processor and are followed up when a test calls timerCallback(), so the order is event, tick,
 * expectation. Page visibility, WRITE and the selection act on each other inside the service, and
 * the tests read its fields directly. Locks live in the processor's authoring model; the service
 * mirrors them as bits per note and, for the selected note, per target.
 */
#include "UI/Foundation/NoteDnaInteractionService.h"

#include "Processor/CopperWrenAudioProcessor.h"
#include "ReadoutTestSupport.h"
#include "UI/Foundation/NoteDnaTargetValues.h"
#include "UI/Foundation/NoteDnaWriteGesture.h"

#include <gtest/gtest.h>

namespace
{
using namespace ORVANE::NoteDNA;
using Service = NoteDnaInteractionService;

TargetId targetOf (const char* parameterId)
{
    // The id must name a target, since the lookup gives null for others such as MASTER_LEVEL.
    return findNoteDnaTarget (parameterId)->id;
}

/** A prepared processor, a host with one knob, and the service over both. Notes are played
    through the processing block, as a host would send them; whole-state replacements are host
    restores. The service's 16 ms timer is run by hand.
*/
struct ServiceFixture : ::testing::Test
{
    // Declared first, so it is built before the processor and the service and outlives them both.
    orvane::test::ManualReadoutClock clock;
    CopperWrenAudioProcessor processor;
    juce::Component host, knob;
    // Held by pointer because tests destroy and rebuild the service while the processor lives on.
    std::unique_ptr<Service> service;
    AuthoringController& model = processor.getNoteDnaAuthoring();
    int notifications = 0;

    ServiceFixture()
    {
        processor.prepareToPlay (48000.0, 64);
        host.setSize (900, 600);
        knob.setBounds (100, 100, 40, 40);
        host.addAndMakeVisible (knob);
        service = std::make_unique<Service> (processor, &host);
        service->onStateChanged = [this] { ++notifications; };
    }

    ~ServiceFixture() override
    {
        // Members are destroyed only after this body, so without the reset the service would still
        // be there when the processor releases its resources.
        service.reset();
        processor.releaseResources();
    }

    // Sends one block with a note-on at sample 0 and no note-off. Tests tick the service
    // afterwards, which is when they expect it to follow the note.
    void playNote (int note)
    {
        juce::AudioBuffer<float> buffer (2, 64);
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);
        processor.processBlock (buffer, midi);
    }

    // Loads the state just saved, so no value needs to differ for the service to treat it as a
    // replacement.
    void replaceWholeState()
    {
        juce::MemoryBlock state;
        processor.getStateInformation (state);
        processor.setStateInformation (state.getData(), (int) state.getSize());
    }

    // Fetched anew on each call, because a reference kept across service.reset() would dangle.
    NoteDnaWriteGesture& gesture() { return service->getGesture(); }
};

TEST_F (ServiceFixture, PlayedNotesAndStateReplacementsDriveTheWriteArm)
{
    // Each value but off toggles WRITE on. armedOnPage shows the page before that, and capturing
    // goes on to open a write on note 60.
    enum Arm
    {
        off,
        armed,
        armedOnPage,
        capturing
    };

    struct Case
    {
        const char* what;
        Arm arm;
        int notePlayed; // -1: no note-on before the tick
        bool stateReplaced;
        Service::WriteState state;
        int selected;
    };

    // Where a replacement and a note fall in one tick the replacement wins: 64 was played, yet the
    // row expects Off and -1. In the last row 72 is played during a write on 60, so the selection
    // stays at 60.
    const Case cases[] = {
        { "armed, waiting: a played note is selected", armed, 64, false, Service::NoteSelected, 64 },
        { "armed, nothing happened", armed, -1, false, Service::WaitingForNote, -1 },
        { "off, page hidden: notes are not followed", off, 64, false, Service::Off, -1 },
        { "armed on the page: the model's note, then the played one", armedOnPage, 70, false, Service::NoteSelected, 70 },
        { "armed: a state replacement disarms", armed, -1, true, Service::Off, -1 },
        { "armed: replaced state and a note in one tick", armed, 64, true, Service::Off, -1 },
        { "capturing: the note waits for the write", capturing, 72, false, Service::Capturing, 60 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // A new service starts each row with WRITE off and no note, but the processor and its
        // model carry over. The second row needs this: 64 was played to the service before it and
        // must not be selected here. The reset comes first so that the old service is gone before
        // the new one is built.
        service.reset();
        service = std::make_unique<Service> (processor, &host);

        if (c.arm == armedOnPage)
            service->setNotePageActive (true);

        if (c.arm != off)
            service->toggleWrite();

        if (c.arm == capturing)
        {
            service->setSelectedNote (60);
            ASSERT_EQ (gesture().begin (&knob, { "OSC1_FINE" }, {}), NoteDnaWriteGesture::Capturing);
        }

        if (c.notePlayed >= 0)
            playNote (c.notePlayed);

        if (c.stateReplaced)
            replaceWholeState();

        service->timerCallback();
        EXPECT_EQ (service->writeState, c.state);
        EXPECT_EQ (service->selectedNote, c.selected);

        if (c.arm == capturing)
        {
            EXPECT_EQ (service->pendingNote, c.notePlayed);
            gesture().end();
            EXPECT_EQ (service->selectedNote, c.notePlayed) << "the waiting note is taken when the write ends";
            EXPECT_EQ (service->writeState, Service::NoteSelected);
        }
    }
}

TEST_F (ServiceFixture, ArmingFollowsThePage)
{
    // Set in the model instead of played, so arming or showing the page is all that can select it.
    // Off the page, arming alone leaves the selection empty.
    model.currentNote = 48;
    service->toggleWrite();
    EXPECT_EQ (service->writeState, Service::WaitingForNote);
    EXPECT_EQ (service->selectedNote, -1);

    // Showing the page selects the model's note at once.
    service->setNotePageActive (true);
    EXPECT_EQ (service->writeState, Service::NoteSelected);
    EXPECT_EQ (service->selectedNote, 48);

    // Toggling disarms; on the page the selection stays.
    service->toggleWrite();
    EXPECT_EQ (service->writeState, Service::Off);
    EXPECT_EQ (service->selectedNote, 48);

    // Leaving the page with WRITE off forgets the note.
    service->setNotePageActive (false);
    EXPECT_EQ (service->selectedNote, -1);

    // Arming with the page shown selects the model's current note.
    model.currentNote = 200;
    // WRITE is still off here, so showing the page alone selects the note; 200 becomes 127, the
    // highest MIDI note.
    service->setNotePageActive (true);
    EXPECT_EQ (service->selectedNote, 127) << "the model's note is clamped";
}

TEST_F (ServiceFixture, FollowingSlowsDownOnlyWhileNoPlayedNoteCanSelectAnything)
{
    constexpr int fast = 16, slow = 50;

    // The slow rate is checked after a tick each time, while arming or showing the page is
    // expected to bring the fast rate back without one.
    service->timerCallback();
    EXPECT_EQ (service->getTimerInterval(), slow) << "disarmed, off the page";

    service->toggleWrite();
    EXPECT_EQ (service->getTimerInterval(), fast) << "armed";
    playNote (64);
    service->timerCallback();
    EXPECT_EQ (service->selectedNote, 64);
    EXPECT_EQ (service->getTimerInterval(), fast);

    service->toggleWrite();
    service->timerCallback();
    EXPECT_EQ (service->getTimerInterval(), slow);

    service->setNotePageActive (true);
    EXPECT_EQ (service->getTimerInterval(), fast) << "on the page";
    playNote (70);
    service->timerCallback();
    EXPECT_EQ (service->selectedNote, 70);
    EXPECT_EQ (service->getTimerInterval(), fast);

    service->setNotePageActive (false);
    service->timerCallback();
    EXPECT_EQ (service->getTimerInterval(), slow);
}

TEST_F (ServiceFixture, ANoteSelectedDuringAPageEditWaitsForTheEditToEnd)
{
    service->toggleWrite();
    service->setSelectedNote (60);
    service->noteHold = true;

    service->setSelectedNote (-5);
    EXPECT_EQ (service->selectedNote, 60);
    EXPECT_EQ (service->pendingNote, 0) << "notes are clamped before they wait";

    // Ending the hold applies the waiting note to the service and to the model's current note.
    service->endNoteHold();
    EXPECT_FALSE (service->noteHold);
    EXPECT_EQ (service->selectedNote, 0);
    EXPECT_EQ (model.currentNote, 0);
}

TEST_F (ServiceFixture, TogglingWriteDuringAWriteCancelsItAndRestoresTheLocks)
{
    ASSERT_TRUE (model.setLock (60, targetOf ("OSC1_PW"), LockMode::Absolute, 0.25f));
    const auto before = model.getNoteLocks (60);

    service->toggleWrite();
    service->setSelectedNote (60);
    // One target already has a lock and the other has none, so the cancel must restore the first
    // and remove the second.
    ASSERT_EQ (gesture().begin (&knob, { "OSC1_PW", "OSC1_FINE" }, {}), NoteDnaWriteGesture::Capturing);
    ASSERT_TRUE (gesture().writeValues ({ { "OSC1_PW", 0.8f }, { "OSC1_FINE", 40.0f } }));

    service->toggleWrite();

    EXPECT_EQ (service->writeState, Service::Off);
    EXPECT_FALSE (gesture().isActive());
    const auto after = model.getNoteLocks (60);
    // Stops before index 0 is read if the lists differ in length; equal length also means that no
    // OSC1_FINE lock was left behind.
    ASSERT_EQ (after.size(), before.size());
    EXPECT_EQ (after[0].targetId, before[0].targetId);
    EXPECT_FLOAT_EQ (after[0].value, before[0].value);
}

TEST_F (ServiceFixture, AStateReplacementDuringAWriteAbandonsItOnTheNextTick)
{
    service->toggleWrite();
    service->setSelectedNote (60);
    ASSERT_EQ (gesture().begin (&knob, { "OSC1_FINE" }, {}), NoteDnaWriteGesture::Capturing);
    ASSERT_TRUE (gesture().writeValue ("OSC1_FINE", 30.0f));

    replaceWholeState();
    service->timerCallback();

    EXPECT_FALSE (gesture().isActive());
    // A restore takes the armed state with it: the service ends Off, where a vanished control
    // leaves it at NoteSelected.
    EXPECT_EQ (service->writeState, Service::Off);
    EXPECT_EQ (service->activeGesture, nullptr);
}

TEST_F (ServiceFixture, AControlThatVanishesMidWriteHasItsWriteCancelled)
{
    auto transient = std::make_unique<juce::Component>();
    host.addAndMakeVisible (*transient);
    service->toggleWrite();
    service->setSelectedNote (60);
    ASSERT_EQ (gesture().begin (transient.get(), { "OSC1_FINE" }, {}), NoteDnaWriteGesture::Capturing);
    ASSERT_TRUE (gesture().writeValue ("OSC1_FINE", 30.0f));

    // The component's destructor also takes it out of the host; the tick then finds the write
    // without its control.
    transient.reset();
    service->timerCallback();

    EXPECT_FALSE (gesture().isActive());
    EXPECT_TRUE (model.getNoteLocks (60).empty()) << "the half-made write is taken back";
    EXPECT_EQ (service->writeState, Service::NoteSelected);
}

TEST_F (ServiceFixture, QueryTargetReportsBaseAndNoteValues)
{
    auto* fine = processor.getValueTreeState().getParameter ("OSC1_FINE");
    // The parameter takes a normalised value: 20 cents in -100..100 is 0.6.
    fine->setValueNotifyingHost (fine->convertTo0to1 (20.0f));
    ASSERT_TRUE (model.setLock (60, targetOf ("OSC1_FINE"), LockMode::Absolute, 0.75f)); // 0.75 of -100..100: +50
    ASSERT_TRUE (model.setDiscreteLock (60, targetOf ("SYNC_MODE"), 3));

    NoteDnaTargetState state;
    state.targetId = 999;
    EXPECT_FALSE (service->queryTarget ("MASTER_LEVEL", state));
    EXPECT_EQ (state.targetId, 999) << "an unknown id leaves the record alone";

    // No note selected: the note value is the base value, nothing is locked.
    ASSERT_TRUE (service->queryTarget ("OSC1_FINE", state));
    EXPECT_TRUE (state.found);
    EXPECT_TRUE (state.canAuthor);
    EXPECT_FALSE (state.discrete);
    EXPECT_FALSE (state.lockedOnSelectedNote);
    EXPECT_EQ (state.targetId, 0);
    EXPECT_NEAR (state.baseValue, 20.0f, 1.0e-3f);
    EXPECT_NEAR (state.noteValue, 20.0f, 1.0e-3f);

    service->setNotePageActive (true);
    service->setSelectedNote (60);
    ASSERT_TRUE (service->queryTarget ("OSC1_FINE", state));
    EXPECT_TRUE (state.lockedOnSelectedNote);
    EXPECT_NEAR (state.noteValue, 50.0f, 1.0e-3f);

    ASSERT_TRUE (service->queryTarget ("SYNC_MODE", state));
    EXPECT_TRUE (state.discrete);
    EXPECT_EQ (state.baseIndex, 0);
    EXPECT_EQ (state.noteIndex, 3);
    EXPECT_FLOAT_EQ (state.noteValue, 3.0f);
    EXPECT_TRUE (service->isTargetLockedOnSelectedNote (toIndex (targetOf ("SYNC_MODE"))));
    EXPECT_FALSE (service->isTargetLockedOnSelectedNote (296));
    EXPECT_FALSE (service->isTargetLockedOnSelectedNote (-1));
}

TEST_F (ServiceFixture, LockBitsFollowTheModelAndIgnoreNumbersOutOfRange)
{
    ASSERT_TRUE (model.setLock (12, targetOf ("OSC1_PW"), LockMode::Absolute, 0.5f));
    service->rebuildLockedNoteBits (true);
    EXPECT_TRUE (service->lockedNotes[12]);
    EXPECT_EQ (service->lockedNotes.count(), 1u);

    service->setNotePageActive (true);
    // lockedTargets describes the selected note, so 12 has to be selected before its target bit
    // can show.
    service->setSelectedNote (12);
    EXPECT_TRUE (service->lockedTargets[(size_t) toIndex (targetOf ("OSC1_PW"))]);

    // A removal recomputes the note's bit from what is left.
    ASSERT_TRUE (model.removeLock (12, targetOf ("OSC1_PW")));
    // Earlier calls may have notified already, so the count is compared with this baseline.
    const auto before = notifications;
    service->markLock (12, toIndex (targetOf ("OSC1_PW")), false);
    EXPECT_FALSE (service->lockedNotes[12]);
    EXPECT_FALSE (service->lockedTargets.any());
    EXPECT_EQ (notifications, before + 1);

    // Note and target are checked separately. Note 128 is out of range; target 296 sets no target
    // bit, yet note 12 is still marked.
    service->markLock (128, 0, true);
    service->markLock (12, 296, true);
    EXPECT_FALSE (service->lockedTargets.any());
    EXPECT_TRUE (service->lockedNotes[12]);
}

TEST_F (ServiceFixture, TheRegistryFindsTheFirstServiceOfAProcessor)
{
    auto second = std::make_unique<Service> (processor, &host);
    // With two services on one processor the older one is found; when it goes, the lookup moves to
    // the younger.
    EXPECT_EQ (Service::findForProcessor (&processor), service.get());

    service.reset();
    EXPECT_EQ (Service::findForProcessor (&processor), second.get());

    second.reset();
    EXPECT_EQ (Service::findForProcessor (&processor), nullptr);
}

TEST_F (ServiceFixture, StatusReadoutsMapTheirKindToAReadoutPhase)
{
    NativeReadoutContent content;
    content.title = "Note DNA";
    content.value = "CHOOSE A NOTE";

    for (const auto& [kind, phase] : { std::pair { 0, -1 }, std::pair { 2, 2 }, std::pair { 4, 4 }, std::pair { 7, 1 } })
    {
        service->getOverlay()->hideNow();
        service->showStatusReadout (&knob, { 20.0f, 20.0f }, knob.getLocalBounds().toFloat(), content, kind, true);
        EXPECT_EQ (service->getOverlay()->getLastPhase(), phase) << "kind " << kind;
    }

    // Kind 0 is a hover request: it waits instead of showing.
    service->showStatusReadout (&knob, { 20.0f, 20.0f }, knob.getLocalBounds().toFloat(), content, 0, true);
    EXPECT_TRUE (service->getOverlay()->hasPendingRequest());
}
} // namespace
