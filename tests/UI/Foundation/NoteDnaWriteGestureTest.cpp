/*
 * Exercises the write gesture from begin() through its writes to end(), cancel() or an abandoned
 * write, on a real processor. A test normally arms WRITE on a note, begins with a control and its
 * target ids, writes values and then closes. Accepted writes go into the processor's authoring
 * model at once, so cancel and rollback have to put earlier locks back, while end() leaves one
 * undo step for the whole drag. The gesture, the service and the overlay move together: the tests
 * check the model, the service's state and bits, and the readout text after the same call.
 */
#include "UI/Foundation/NoteDnaWriteGesture.h"

#include "Processor/CopperWrenAudioProcessor.h"
#include "UI/Foundation/NoteDnaInteractionService.h"
#include "UI/Foundation/NoteDnaTargetValues.h"
#include "UI/Foundation/ParameterValueFormatting.h"
#include "UI/Foundation/ReadoutTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace ORVANE::NoteDNA;
using Gesture = NoteDnaWriteGesture;
using Service = NoteDnaInteractionService;

// Built from UTF-8 bytes through CharPointer_UTF8, since a juce::String made from a plain char
// pointer expects ASCII.
const juce::String dot (juce::CharPointer_UTF8 ("\xc2\xb7"));
const juce::String delta (juce::CharPointer_UTF8 ("\xce\x94"));

TargetId targetOf (const char* parameterId)
{
    return findNoteDnaTarget (parameterId)->id;
}

/** A processor, an editor-like host with one control on it, and the service over both, with
    WRITE armed on note 60 (C4).
*/
struct GestureFixture : ::testing::Test
{
    // Moved by hand, so a test can step past the readout's limit on live updates.
    orvane::test::ManualReadoutClock clock;
    CopperWrenAudioProcessor processor;
    juce::Component host, knob, otherKnob;
    std::unique_ptr<Service> service;
    AuthoringController& model = processor.getNoteDnaAuthoring();

    GestureFixture()
    {
        host.setSize (900, 600);
        knob.setBounds (100, 100, 40, 40);
        otherKnob.setBounds (300, 100, 40, 40);
        host.addAndMakeVisible (knob);
        host.addAndMakeVisible (otherKnob);
        service = std::make_unique<Service> (processor, &host);
    }

    // Several tests end with a write still open. Destroying the service cancels it while the model
    // and the controls still exist.
    ~GestureFixture() override { service.reset(); }

    Gesture& gesture() { return service->getGesture(); }
    const NativeReadoutContent& readout() { return service->getOverlay()->getContent(); }
    bool readoutVisible() { return service->getOverlay()->isVisible(); }

    // WRITE must be off when this is called, because toggleWrite() on an armed service disarms it.
    void armOn (int note)
    {
        service->toggleWrite();
        service->setSelectedNote (note);
    }

    // The whole subtree as text, so one comparison catches a change to anything stored there.
    juce::String noteDnaXml() { return processor.getValueTreeState().state.getChildWithName ("NoteDNA").toXmlString(); }
    int undoSteps() { return processor.getUndoHistory().getNumUndoSteps(); }

    // Returns a pointer to one static copy, so a result holds only until the next successful
    // search; use it before looking up another target. Null means the note has no such lock.
    const LockInfo* findLock (int note, const char* parameterId)
    {
        static LockInfo found;

        for (const auto& lock : model.getNoteLocks (note))
            if (lock.known && lock.targetId == targetOf (parameterId))
                return &(found = lock);

        return nullptr;
    }

    void setParameter (const char* id, float plainValue)
    {
        auto* parameter = processor.getValueTreeState().getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
    }
};

TEST_F (GestureFixture, BeginStartsOnlyWhenArmedOverTargetsAndSaysWhyItRefuses)
{
    // WRITE off: the control edits its parameter as usual and nothing is shown.
    EXPECT_EQ (gesture().begin (&knob, { "OSC1_FINE" }, {}), Gesture::NotStarted);
    EXPECT_FALSE (readoutVisible());

    // Armed without a note: refused, asking for one.
    service->toggleWrite();
    // Rejected means the gesture took the press and explained why; NotStarted leaves it to the
    // control.
    EXPECT_EQ (gesture().begin (&knob, { "OSC1_FINE" }, {}), Gesture::Rejected);
    EXPECT_EQ (readout().value, "CHOOSE A NOTE");
    EXPECT_EQ (readout().detail, "Play or select a note after arming WRITE");
    EXPECT_EQ (readout().title, "NOTE DNA");
    EXPECT_EQ (readout().badge, "WRITE");
    EXPECT_FALSE (gesture().isActive());

    service->setSelectedNote (60);

    // One id that is not a target makes the whole press an ordinary edit.
    EXPECT_EQ (gesture().begin (&knob, { "OSC1_FINE", "MASTER_LEVEL" }, {}), Gesture::NotStarted);
    EXPECT_EQ (gesture().begin (&knob, { "", "" }, {}), Gesture::NotStarted);

    // Empty and repeated ids are skipped.
    ASSERT_EQ (gesture().begin (&knob, { "OSC1_FINE", "", "OSC1_FINE", "OSC1_PW" }, {}), Gesture::Capturing);
    // Four ids go in; the empty one and the second OSC1_FINE drop out, which leaves two bindings.
    EXPECT_EQ (gesture().getBindings().size(), 2u);
    EXPECT_EQ (gesture().getControl(), &knob);
    EXPECT_EQ (service->writeState, Service::Capturing);
    EXPECT_EQ (service->captureNote, 60);
    EXPECT_EQ (service->activeGesture, &gesture());

    // A second press while the write is open is refused. Another control's refusal leaves the
    // readout with the control whose write owns it; at that control it says why.
    EXPECT_EQ (gesture().begin (&otherKnob, { "OSC1_LEVEL" }, {}), Gesture::Rejected);
    EXPECT_EQ (readout().title, "OSC 1 FINE + 1");
    EXPECT_EQ (gesture().begin (&knob, { "OSC1_LEVEL" }, {}), Gesture::Rejected);
    EXPECT_EQ (readout().value, "GESTURE ACTIVE");
    EXPECT_EQ (readout().detail, "Finish the current Note DNA edit first");
    EXPECT_EQ (readout().badge, "C4");
    EXPECT_TRUE (gesture().isActive());
}

TEST_F (GestureFixture, ANoteWithSixteenLocksTakesNoSeventeenthTargetButRewritesItsOwn)
{
    std::vector<TargetId> held;

    // Row 0 is OSC1_FINE, the target that must come as the seventeenth, so the search starts at 1.
    // Discrete rows are skipped because they are locked through setDiscreteLock().
    for (int row = 1; (int) held.size() < 16; ++row)
        if (const auto& d = getTargetDescriptor (toTargetId (row)); ! d.discrete)
            held.push_back (d.id);

    for (auto id : held)
        ASSERT_TRUE (model.setLock (60, id, LockMode::Absolute, 0.5f));

    armOn (60);

    EXPECT_EQ (gesture().begin (&knob, { "OSC1_FINE" }, {}), Gesture::Rejected);
    EXPECT_EQ (readout().value, "16 / 16 LOCKS");
    EXPECT_EQ (readout().detail, "Remove one to add another");
    EXPECT_EQ (gesture().getNote(), -1);

    // held[3] already has its lock on this note, so writing it needs no further slot and the full
    // note accepts it.
    EXPECT_EQ (gesture().begin (&knob, { getTargetDescriptor (held[3]).parameterId }, {}), Gesture::Capturing);
}

TEST_F (GestureFixture, TheLiveReadoutShowsTheLocalAndParentValuesAndTheMode)
{
    setParameter ("OSC1_FINE", 0.0f);
    armOn (60);
    ASSERT_EQ (gesture().begin (&knob, { "OSC1_FINE" }, {}), Gesture::Capturing);

    const auto& binding = *gesture().findBinding ("OSC1_FINE");
    EXPECT_EQ (readout().title, "OSC 1 FINE");
    EXPECT_EQ (readout().badge, "C4 " + dot + " REL");
    EXPECT_TRUE (readoutVisible());

    // Updates during a drag reach the readout at most twelve times a second.
    clock.advance (100.0);
    // Twelve updates a second leave 83.3 ms between them, so after 100 ms this value is shown at
    // once.
    ASSERT_TRUE (gesture().writeValue ("OSC1_FINE", 50.0f));
    EXPECT_EQ (readout().value, "LOCAL " + gesture().formatContinuousValue (binding, 50.0f));
    // From position 0.5 to 0.75 is 0.25 of the 0.5 left below the top, hence +50%.
    EXPECT_EQ (readout().detail, "Parent " + gesture().formatContinuousValue (binding, 0.0f) + " " + dot + " " + delta + " +50%");
    EXPECT_EQ (service->getOverlay()->getLastPhase(), 2);

    gesture().end();
    // Phase 2 was the live display; end() moves to phase 4, where the readout is held before it
    // goes.
    EXPECT_EQ (service->getOverlay()->getLastPhase(), 4);
    EXPECT_TRUE (service->getOverlay()->isInReleaseHold());

    // With two targets the title names the first and counts the others.
    ASSERT_EQ (gesture().begin (&knob, { "FILTER1_CUTOFF", "FILTER1_RESONANCE" }, "Note DNA Advanced Filter Node Gesture"),
               Gesture::Capturing);
    EXPECT_EQ (readout().title, "FILTER 1 CUTOFF + 1");
}

TEST_F (GestureFixture, ADiscreteNextNoteTargetSaysWhenItTakesEffect)
{
    armOn (60);
    ASSERT_EQ (gesture().begin (&knob, { "OSC1_SAMPLE_MODE" }, {}), Gesture::Capturing);

    const auto& binding = *gesture().findBinding ("OSC1_SAMPLE_MODE");
    // A continuous target without a lock starts relative; a discrete one starts absolute, since
    // what it stores is an index.
    EXPECT_EQ (binding.mode, LockMode::Absolute);
    // Nothing has been written yet: begin() fills the readout by itself.
    EXPECT_TRUE (readout().value.startsWith ("NEXT NOTE "));
    EXPECT_TRUE (readout().detail.endsWith (dot + " Applies on next note trigger"));
    EXPECT_EQ (readout().badge, "C4 " + dot + " ABS");
}

TEST_F (GestureFixture, TheFilterCharacterIsNamedAfterTheFilterType)
{
    // The same index has another name under another type: 3 is Damping 600 Hz for type 7 but
    // Aggressive Tube / Diode for type 3.
    setParameter ("FILTER1_TYPE", 7.0f);
    armOn (60);
    ASSERT_EQ (gesture().begin (&knob, { "FILTER1_CHARACTER" }, {}), Gesture::Capturing);
    clock.advance (100.0);
    ASSERT_TRUE (gesture().writeDiscreteValue ("FILTER1_CHARACTER", 3));
    EXPECT_EQ (readout().value, "LOCAL Damping 600 Hz");
}

TEST_F (GestureFixture, LocksStoreRelativeOrAbsoluteValuesClampedAndSnapped)
{
    // Relative locks are measured from the parent value, so the parents are set to 0 to make the
    // stored numbers below predictable.
    setParameter ("OSC1_FINE", 0.0f);
    setParameter ("OSC1_SEMITONE", 0.0f);
    ASSERT_TRUE (model.setLock (60, targetOf ("OSC1_PW"), LockMode::Absolute, 0.2f));
    armOn (60);

    ASSERT_EQ (gesture().begin (&knob, { "OSC1_FINE", "OSC1_PW", "OSC1_SEMITONE", "FILTER1_CHARACTER" }, {}), Gesture::Capturing);
    EXPECT_EQ (gesture().findBinding ("OSC1_FINE")->mode, LockMode::Relative) << "a first lock is relative";
    EXPECT_EQ (gesture().findBinding ("OSC1_PW")->mode, LockMode::Absolute) << "an existing lock keeps its mode";
    EXPECT_EQ (gesture().findBinding ("FILTER1_CHARACTER")->mode, LockMode::Absolute);

    // Clamping and snapping come before storing: 150 cents becomes 100, and 3.6 semitones becomes
    // 4.
    ASSERT_TRUE (gesture().writeValues ({ { "OSC1_FINE", 150.0f }, { "OSC1_PW", 0.5f }, { "OSC1_SEMITONE", 3.6f } }));
    ASSERT_TRUE (gesture().writeDiscreteValue ("FILTER1_CHARACTER", 2));
    gesture().end();

    EXPECT_EQ (gesture().findBinding ("OSC1_FINE"), nullptr) << "the write is closed";

    const auto* fine = findLock (60, "OSC1_FINE");
    ASSERT_NE (fine, nullptr);
    EXPECT_FALSE (fine->absolute);
    EXPECT_NEAR (fine->value, 1.0f, 1.0e-6f);   // 150 cents stored as the top of the range

    const auto* pw = findLock (60, "OSC1_PW");
    ASSERT_NE (pw, nullptr);
    EXPECT_TRUE (pw->absolute);
    // The range runs from 0.05 to 0.95, so 0.5 is stored as 0.45 / 0.9 = 0.5.
    EXPECT_NEAR (pw->value, (0.5f - 0.05f) / 0.9f, 1.0e-5f);

    const auto* semitone = findLock (60, "OSC1_SEMITONE");
    ASSERT_NE (semitone, nullptr);
    // From a parent of 0, 48 semitones are left to the top, so 4 is stored as about 0.0833.
    EXPECT_NEAR (semitone->value, 4.0f / 48.0f, 1.0e-5f) << "3.6 semitones snap to 4";

    const auto* character = findLock (60, "FILTER1_CHARACTER");
    ASSERT_NE (character, nullptr);
    EXPECT_TRUE (character->absolute);
    EXPECT_EQ (character->nativeIndex, 2);

    EXPECT_TRUE (service->lockedNotes[60]);
    EXPECT_TRUE (service->lockedTargets[(size_t) toIndex (targetOf ("OSC1_SEMITONE"))]);
}

TEST_F (GestureFixture, BadValuesAreRefusedWithTheWriteStillOpen)
{
    armOn (60);
    ASSERT_EQ (gesture().begin (&knob, { "OSC1_FINE", "FILTER1_CHARACTER" }, {}), Gesture::Capturing);
    const auto before = noteDnaXml();

    EXPECT_FALSE (gesture().writeValue ("OSC1_FINE", std::nanf ("")));
    EXPECT_FALSE (gesture().writeValue ("OSC1_FINE", std::numeric_limits<float>::infinity()));
    // These fail for different reasons: a discrete target in the continuous call, a target the
    // write did not bind, a continuous target in the discrete call, and indices just outside 0..3.
    EXPECT_FALSE (gesture().writeValue ("FILTER1_CHARACTER", 1.0f));
    EXPECT_FALSE (gesture().writeValue ("OSC1_LEVEL", 0.5f));
    EXPECT_FALSE (gesture().writeDiscreteValue ("OSC1_FINE", 1));
    EXPECT_FALSE (gesture().writeDiscreteValue ("FILTER1_CHARACTER", 4));
    EXPECT_FALSE (gesture().writeDiscreteValue ("FILTER1_CHARACTER", -1));

    // One bad pair in a list writes none of the good ones.
    EXPECT_FALSE (gesture().writeValues ({ { "OSC1_FINE", 10.0f }, { "OSC1_FINE", std::nanf ("") } }));

    EXPECT_EQ (noteDnaXml(), before);
    EXPECT_TRUE (gesture().isActive());
    EXPECT_TRUE (gesture().writeValue ("OSC1_FINE", 10.0f));
}

TEST_F (GestureFixture, CancelPutsEveryLockBackAndRecordsNoUndoStep)
{
    ASSERT_TRUE (model.setLock (60, targetOf ("OSC1_PW"), LockMode::Absolute, 0.2f));
    ASSERT_TRUE (model.setDiscreteLock (60, targetOf ("FILTER1_CHARACTER"), 1));
    // Taken before arming, so cancel must undo the effects of begin() as well as the values.
    const auto before = noteDnaXml();
    const auto steps = undoSteps();

    armOn (60);
    ASSERT_EQ (gesture().begin (&knob, { "OSC1_PW", "OSC1_FINE", "FILTER1_CHARACTER" }, {}), Gesture::Capturing);

    // OSC1_PW and OSC1_FINE are written three times; cancel must return to the state before the
    // first write, not to the one before the last.
    for (float v : { -20.0f, 35.0f, 80.0f })
        ASSERT_TRUE (gesture().writeValues ({ { "OSC1_PW", 0.9f }, { "OSC1_FINE", v } }));

    ASSERT_TRUE (gesture().writeDiscreteValue ("FILTER1_CHARACTER", 3));
    // Shows that the writes did reach the model; without this the comparison after cancel could
    // pass with nothing changed.
    ASSERT_NE (noteDnaXml(), before);

    gesture().cancel();

    EXPECT_EQ (noteDnaXml(), before);
    EXPECT_EQ (undoSteps(), steps);
    EXPECT_FALSE (gesture().isActive());
    EXPECT_FALSE (readoutVisible());
    EXPECT_EQ (service->writeState, Service::NoteSelected);
    EXPECT_EQ (service->activeGesture, nullptr);
    EXPECT_FALSE (service->lockedTargets[(size_t) toIndex (targetOf ("OSC1_FINE"))]);
    // The scope count must be back at 0 once the write is closed, or the model would still have an
    // edit open.
    EXPECT_EQ (model.getEditScopeDepth(), 0);
}

TEST_F (GestureFixture, CancellingANotesFirstLockLeavesItMarkedBare)
{
    armOn (64);
    ASSERT_EQ (gesture().begin (&knob, { "OSC1_FINE" }, {}), Gesture::Capturing);
    ASSERT_TRUE (gesture().writeValue ("OSC1_FINE", 40.0f));
    // The first lock marks the note, so cancel has to clear this bit too, not just remove the
    // lock.
    EXPECT_TRUE (service->lockedNotes[64]);

    gesture().cancel();

    EXPECT_TRUE (model.getNoteLocks (64).empty());
    EXPECT_FALSE (service->lockedNotes[64]);
}

TEST_F (GestureFixture, EndMakesOneUndoStepNamedByTheControl)
{
    const auto steps = undoSteps();
    armOn (60);

    ASSERT_EQ (gesture().begin (&knob, { "OSC1_FINE" }, {}), Gesture::Capturing);
    EXPECT_EQ (processor.getUndoHistory().getTransactionName(), "Note DNA Write");

    for (float v : { 10.0f, 20.0f, 30.0f })
        ASSERT_TRUE (gesture().writeValue ("OSC1_FINE", v));

    gesture().end();
    EXPECT_EQ (undoSteps(), steps + 1);
    EXPECT_FALSE (processor.getUndoHistory().isTransactionOpen());
    EXPECT_EQ (service->writeState, Service::NoteSelected);

    ASSERT_EQ (gesture().begin (&knob, { "OSC1_LEVEL" }, "Note DNA Macro Write"), Gesture::Capturing);
    EXPECT_EQ (processor.getUndoHistory().getTransactionName(), "Note DNA Macro Write");
    gesture().end();
    EXPECT_EQ (undoSteps(), steps + 1) << "a write that wrote nothing records no step";

    processor.undo();
    EXPECT_TRUE (model.getNoteLocks (60).empty()) << "the one step takes back every value of the drag";
}

TEST_F (GestureFixture, AWholeStateReplacementAbandonsTheWriteAndDisarms)
{
    armOn (60);
    ASSERT_EQ (gesture().begin (&knob, { "OSC1_FINE" }, {}), Gesture::Capturing);
    ASSERT_TRUE (gesture().writeValue ("OSC1_FINE", 30.0f));

    processor.undo();   // replaces the whole state

    // No timer tick runs here: the gesture itself notices the replacement, refuses the value and
    // disarms the service.
    EXPECT_FALSE (gesture().writeValue ("OSC1_FINE", 40.0f));
    EXPECT_FALSE (gesture().isActive());
    EXPECT_FALSE (readoutVisible());
    EXPECT_EQ (service->writeState, Service::Off);
    EXPECT_EQ (service->selectedNote, -1);
    EXPECT_EQ (model.getEditScopeDepth(), 0);

    // The same holds for an end after the replacement.
    armOn (60);
    ASSERT_EQ (gesture().begin (&knob, { "OSC1_FINE" }, {}), Gesture::Capturing);
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    processor.setStateInformation (state.getData(), (int) state.getSize());
    // end() notices the replacement as writeValue() does, so it does not close the write as a
    // normal one, which would leave the service at NoteSelected.
    gesture().end();
    EXPECT_EQ (service->writeState, Service::Off);
}

TEST_F (GestureFixture, AModelRefusalRollsTheWholeWriteBack)
{
    armOn (60);
    ASSERT_EQ (gesture().begin (&knob, { "OSC1_FINE", "OSC1_PW" }, {}), Gesture::Capturing);
    // Puts one lock on the note, so fifteen more fill it to 16.
    ASSERT_TRUE (gesture().writeValue ("OSC1_FINE", 30.0f));

    // Another writer fills the note meanwhile, so the second target no longer fits.
    std::vector<TargetId> others;

    // Neither bound target may be among these fifteen, or OSC1_PW would not be the seventeenth.
    for (int row = 3; (int) others.size() < 15; ++row)
        if (const auto& d = getTargetDescriptor (toTargetId (row)); ! d.discrete)
            others.push_back (d.id);

    for (auto id : others)
        ASSERT_TRUE (model.setLock (60, id, LockMode::Absolute, 0.5f));

    // OSC1_FINE fits because it rewrites its own lock; OSC1_PW is the one refused, and that closes
    // the write and takes back the 30 from the earlier call too.
    EXPECT_FALSE (gesture().writeValues ({ { "OSC1_FINE", 40.0f }, { "OSC1_PW", 0.5f } }));

    EXPECT_FALSE (gesture().isActive());
    EXPECT_EQ (findLock (60, "OSC1_FINE"), nullptr) << "the first target's lock is taken back";
    EXPECT_EQ (readout().value, "EDIT NOT APPLIED");
    EXPECT_EQ (readout().detail, "This note already contains 16 locks.");
    EXPECT_EQ (readout().title, "THIS NOTE ALREADY CONTAINS 16 LOCKS.");
    EXPECT_EQ (service->writeState, Service::NoteSelected);
    EXPECT_EQ (model.getEditScopeDepth(), 0);
    EXPECT_FALSE (processor.getUndoHistory().isTransactionOpen());
}

TEST_F (GestureFixture, RemovingALockIsItsOwnUndoStep)
{
    // The return value tells whether the gesture handled the request, not whether a lock went:
    // false leaves the control to act, and true is also given when there was nothing to remove.
    EXPECT_FALSE (gesture().removeLock (&knob, "OSC1_FINE")) << "with WRITE off the control resets its parameter";

    armOn (60);
    EXPECT_FALSE (gesture().removeLock (&knob, "MASTER_LEVEL"));

    EXPECT_TRUE (gesture().removeLock (&knob, "OSC1_FINE"));
    EXPECT_EQ (readout().value, "NO LOCK");
    EXPECT_EQ (readout().detail, "Nothing to remove");
    EXPECT_EQ (readout().title, "OSC 1 FINE");
    EXPECT_EQ (readout().badge, "C4");

    ASSERT_TRUE (model.setLock (60, targetOf ("OSC1_FINE"), LockMode::Relative, 0.3f));
    // The lock was set directly in the model, so the service's bits are rebuilt; otherwise the
    // final check on lockedNotes could pass without any change.
    service->rebuildLockedNoteBits();
    const auto steps = undoSteps();

    EXPECT_TRUE (gesture().removeLock (&knob, "OSC1_FINE"));
    EXPECT_EQ (readout().value, "LOCK REMOVED");
    EXPECT_EQ (readout().detail, "Parent value restored for this note");
    EXPECT_EQ (findLock (60, "OSC1_FINE"), nullptr);
    EXPECT_EQ (undoSteps(), steps + 1);
    EXPECT_FALSE (service->lockedNotes[60]);
}

TEST_F (GestureFixture, AControlDestroyedMidWriteLeavesNothingDangling)
{
    auto transient = std::make_unique<juce::Component>();
    transient->setBounds (10, 10, 30, 30);
    host.addAndMakeVisible (*transient);

    armOn (60);
    ASSERT_EQ (gesture().begin (transient.get(), { "OSC1_FINE" }, {}), Gesture::Capturing);
    ASSERT_TRUE (gesture().writeValue ("OSC1_FINE", 30.0f));

    // The gesture's control turns null and the write goes on, as no tick follows to cancel it; the
    // service's timer would do that.
    transient.reset();
    EXPECT_EQ (gesture().getControl(), nullptr);

    EXPECT_TRUE (gesture().writeValue ("OSC1_FINE", 40.0f));
    gesture().end();
    EXPECT_FALSE (gesture().isActive());
    EXPECT_NE (findLock (60, "OSC1_FINE"), nullptr);
}

TEST_F (GestureFixture, DisarmingOrDestroyingTheServiceCancelsTheOpenWrite)
{
    const auto before = noteDnaXml();
    armOn (60);
    ASSERT_EQ (gesture().begin (&knob, { "OSC1_FINE" }, {}), Gesture::Capturing);
    ASSERT_TRUE (gesture().writeValue ("OSC1_FINE", 30.0f));

    service->toggleWrite();
    EXPECT_EQ (service->writeState, Service::Off);
    EXPECT_EQ (noteDnaXml(), before);

    armOn (60);
    ASSERT_EQ (gesture().begin (&knob, { "OSC1_FINE" }, {}), Gesture::Capturing);
    ASSERT_TRUE (gesture().writeValue ("OSC1_FINE", 30.0f));
    // From here gesture() must not be called, since it goes through the service.
    service.reset();
    EXPECT_EQ (noteDnaXml(), before);
    EXPECT_EQ (Service::findForProcessor (&processor), nullptr);
}
} // namespace
