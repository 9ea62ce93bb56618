/*
 * Keeps the selected note, the WRITE state and the lock bits that controls read, and brings them
 * up to date with the processor from a timer. Each tick runs follow(), which compares two
 * processor counters with the last values seen and turns a difference into a disarm or a note
 * selection. A selection goes to the authoring model first, then the target bits are read back for
 * it, then onStateChanged is called. The write gesture changes the same public fields directly, so
 * both sides must agree on them: activeGesture and captureNote are set only while a write runs,
 * and -1 stands for no note.
 */
#include "NoteDnaInteractionService.h"

#include "EditorActivity.h"
#include "NoteDnaTargetValues.h"
#include "NoteDnaWriteGesture.h"
#include "Platform/MessageThread.h"
#include "Processor/CopperWrenAudioProcessor.h"

using namespace ORVANE::NoteDNA;

namespace
{
constexpr int followIntervalMs = 16;
constexpr int idleFollowIntervalMs = 50;

int clampNote (int note) noexcept { return juce::jlimit (0, 127, note); }
} // namespace

NoteDnaInteractionService::NoteDnaInteractionService (CopperWrenAudioProcessor& p, juce::Component* hostComponent)
    : processor (p), host (hostComponent), overlay (std::make_unique<OrvaneNativeReadoutOverlay>())
{
    // The gesture keeps a reference to this service. It is declared after the overlay in the
    // class, so it is also destroyed before it.
    gesture = std::make_unique<NoteDnaWriteGesture> (*this, processor);
    getRegistry().emplace_back (&processor, this);
    // Without this the counters would start at 0, and the first tick would take earlier notes and
    // state changes for new ones.
    takeProcessorCounters();
    rebuildLockedNoteBits (true);
    startTimer (followIntervalMs);
}

NoteDnaInteractionService::~NoteDnaInteractionService()
{
    // Stopped first, so that no tick can follow the processor during the teardown.
    stopTimer();

    // The editor is going: restoring the locks of a running write must not call back into it.
    onStateChanged = nullptr;
    gesture->cancel();
    overlay->hideNow();

    auto& registry = getRegistry();
    // Matched on the service and not on the processor, so another service of the same processor
    // keeps its entry.
    registry.erase (std::remove_if (registry.begin(), registry.end(), [this] (const auto& entry) { return entry.second == this; }),
                    registry.end());
}

NoteDnaInteractionService::Registry& NoteDnaInteractionService::getRegistry()
{
    static Registry registry;
    return registry;
}

// Searches in registration order, so with two services on one processor the older one is returned
// until it unregisters.
NoteDnaInteractionService* NoteDnaInteractionService::findForProcessor (const CopperWrenAudioProcessor* p)
{
    for (const auto& [owner, service] : getRegistry())
        if (owner == p)
            return service;

    return nullptr;
}

//==============================================================================
void NoteDnaInteractionService::toggleWrite()
{
    if (writeState != Off)
    {
        disarm (true);
        return;
    }

    processor.cancelMidiLearn();

    // Off the page an earlier selection is forgotten and the next played note decides. On the page
    // a note is at hand, so WaitingForNote is skipped.
    if (! pageActive)
    {
        selectedNote = captureNote = pendingNote = -1;
        activeGesture = nullptr;
        lockedTargets.reset();
        writeState = WaitingForNote;
    }
    else
    {
        if (selectedNote < 0)
            selectedNote = modelSelectedNote();

        pushSelectedNoteToModel();
        writeState = NoteSelected;
    }

    rebuildLockedNoteBits (true);
    // A note played just before arming must not be selected by the next tick. The locks were
    // re-read above, so the current generation can be taken as seen too.
    takeProcessorCounters();
    // The timer may be on its idle pace; restarting it makes the faster following begin at once.
    startTimer (followIntervalMs);
    notifyStateChanged();
}

void NoteDnaInteractionService::disarm (bool cancel)
{
    if (writeState == Off)
        return;

    // This must run before the state is set to Off: cancelling passes through gestureEnded(),
    // which applies a waiting note and leaves the state at NoteSelected. Listeners may therefore
    // be notified more than once during one disarm.
    if (gesture->isActive())
    {
        if (cancel)
            gesture->cancel();
        else
            gesture->abandon();
    }

    writeState = Off;
    captureNote = pendingNote = -1;
    activeGesture = nullptr;

    // Only the page can show a selection without WRITE, so off the page the note and its target
    // bits go. On the page the note stays and its bits are read again.
    if (! pageActive)
    {
        selectedNote = -1;
        lockedTargets.reset();
    }
    else
    {
        refreshCurrentNoteTargets();
    }

    overlay->hideNow();
    notifyStateChanged();
}

void NoteDnaInteractionService::setNotePageActive (bool active)
{
    if (active == pageActive)
        return;

    pageActive = active;
    // A hold and a waiting note belong to the page visit in which they arose, so both are dropped
    // on entering and on leaving.
    noteHold = false;
    pendingNote = -1;

    if (active)
        startTimer (followIntervalMs);

    if (active)
    {
        if (selectedNote < 0)
            selectedNote = modelSelectedNote();

        pushSelectedNoteToModel();

        // Only the waiting state moves on, because a note now exists. A running capture keeps its
        // state until the gesture ends.
        if (writeState == WaitingForNote)
            writeState = NoteSelected;

        takeProcessorCounters();
        rebuildLockedNoteBits (true);
    }
    else if (writeState == Off)
    {
        // Reached only when leaving the page disarmed. With WRITE armed the selection survives the
        // page change, so controls elsewhere can write to the same note.
        selectedNote = -1;
        lockedTargets.reset();
    }

    notifyStateChanged();
}

void NoteDnaInteractionService::setSelectedNote (int note)
{
    note = clampNote (note);

    // The running edit must keep its note, so the new one waits. A later note overwrites an
    // earlier one: while 60 is written, playing 64 and then 67 selects 67 at the end.
    if (writeState == Capturing || noteHold)
    {
        pendingNote = note;
    }
    else
    {
        selectedNote = note;
        pendingNote = -1;
        pushSelectedNoteToModel();

        if (writeState != Off)
            writeState = NoteSelected;

        // The target bits describe the selected note alone, so they must follow each change of
        // selection.
        refreshCurrentNoteTargets();
    }

    notifyStateChanged();
}

// Does the work of an undeferred selection, in the same order. Callers must first clear what made
// the note wait, and they notify afterwards.
void NoteDnaInteractionService::applyPendingNote()
{
    if (pendingNote < 0)
        return;

    selectedNote = pendingNote;
    pendingNote = -1;
    pushSelectedNoteToModel();

    if (writeState != Off)
        writeState = NoteSelected;

    refreshCurrentNoteTargets();
}

void NoteDnaInteractionService::endNoteHold()
{
    if (! noteHold)
        return;

    noteHold = false;
    applyPendingNote();
    notifyStateChanged();
}

void NoteDnaInteractionService::gestureEnded (NoteDnaWriteGesture* ended, bool refresh)
{
    // A null gesture, or one that is no longer the registered one, must not end the write of
    // another.
    if (ended == nullptr || ended != activeGesture)
        return;

    activeGesture = nullptr;
    captureNote = -1;

    // This covers the case in which no note waits; applying a waiting note reads the bits again
    // for the new selection.
    if (refresh)
        refreshCurrentNoteTargets();

    applyPendingNote();
    settleStateAfterGesture();
    notifyStateChanged();
}

void NoteDnaInteractionService::rebuildLockedNoteBits (bool allNotes)
{
    if (allNotes)
    {
        lockedNotes.reset();
        auto& model = processor.getNoteDnaAuthoring();

        // Any entry counts here, even one whose target is not known. refreshCurrentNoteTargets()
        // leaves such entries out, so a note can be marked while no target is.
        for (int note = 0; note < (int) lockedNotes.size(); ++note)
            lockedNotes[(size_t) note] = ! model.getNoteLocks (note).empty();
    }

    refreshCurrentNoteTargets();
}

void NoteDnaInteractionService::refreshCurrentNoteTargets()
{
    lockedTargets.reset();

    if (selectedNote < 0)
        return;

    // std::bitset::set throws on a position past its end, so the index is compared with the size
    // first.
    for (const auto& lock : processor.getNoteDnaAuthoring().getNoteLocks (selectedNote))
        if (lock.known && toIndex (lock.targetId) < (int) lockedTargets.size())
            lockedTargets.set ((size_t) toIndex (lock.targetId));
}

void NoteDnaInteractionService::markLock (int note, int target, bool locked)
{
    // A written lock settles the bit by itself. After a removal the model is asked, because the
    // note may hold others: removing one of two locks leaves the bit set.
    if (juce::isPositiveAndBelow (note, (int) lockedNotes.size()))
        lockedNotes[(size_t) note] = locked || ! processor.getNoteDnaAuthoring().getNoteLocks (note).empty();

    if (note == selectedNote && juce::isPositiveAndBelow (target, (int) lockedTargets.size()))
        lockedTargets[(size_t) target] = locked;

    notifyStateChanged();
}

bool NoteDnaInteractionService::isTargetLockedOnSelectedNote (int target) const noexcept
{
    // The range test must come first, since the bitset's operator[] does not check its position.
    return juce::isPositiveAndBelow (target, (int) lockedTargets.size()) && lockedTargets[(size_t) target];
}

// Without a selected note the note's value equals the base value, so a caller can compare the two
// without a special case.
bool NoteDnaInteractionService::queryTarget (const juce::String& parameterId, NoteDnaTargetState& state) const
{
    const auto* descriptor = findNoteDnaTarget (parameterId);

    if (descriptor == nullptr)
        return false;

    const auto& model = processor.getNoteDnaAuthoring();
    const auto target = descriptor->id;
    const auto note = selectedNote;
    const auto hasNote = note >= 0;

    state = {};
    state.found = true;
    state.targetId = (uint16_t) toIndex (target);
    state.discrete = descriptor->discrete;

    // Without a selected note only a target filter could refuse; the model applies none.
    state.canAuthor = hasNote ? model.canAuthorTargetId (parameterId, note) : true;
    state.lockedOnSelectedNote = hasNote && isTargetLockedOnSelectedNote (state.targetId);

    if (state.discrete)
    {
        // Discrete targets fill both forms, so index 3 also appears as 3.0. Continuous targets
        // leave the indices at 0.
        state.baseIndex = model.getTargetBaseIndex (target);
        state.noteIndex = hasNote ? model.getNoteTargetIndex (note, target) : state.baseIndex;
        state.baseValue = (float) state.baseIndex;
        state.noteValue = (float) state.noteIndex;
    }
    else
    {
        state.baseValue = model.getTargetBaseValue (target);
        state.noteValue = hasNote ? model.getNoteTargetValue (note, target) : state.baseValue;
    }

    return true;
}

void NoteDnaInteractionService::showStatusReadout (juce::Component* control, juce::Point<float> anchor,
                                                   juce::Rectangle<float> targetArea, const NativeReadoutContent& content,
                                                   int kind, bool force)
{
    if (overlay == nullptr)
        return;

    const auto phase = (kind == 0 || kind == 2 || kind == 3 || kind == 4) ? kind : ReadoutPhase::begin;
    overlay->showReadout (control, host.getComponent(), anchor, targetArea, content, phase, force);
}

void NoteDnaInteractionService::notifyStateChanged()
{
    if (onStateChanged)
        onStateChanged();
}

void NoteDnaInteractionService::timerCallback()
{
    // Runs before the interval is chosen, because it can disarm WRITE or select a note.
    follow();

    // Disarmed, off the Note DNA page and with no write running, a played note selects
    // nothing: following only watches for state replacements, which can wait a little longer.
    const auto interval = writeState != Off || pageActive || gesture->isActive() ? followIntervalMs : idleFollowIntervalMs;

    // Once the editor's ornaments rest, that watch goes on the editor's slow tick.
    if (interval == idleFollowIntervalMs && host != nullptr && EditorActivity::slowDownWhileResting (*host, *this))
        return;

    orvane::platform::keepTimerEvery (*this, interval);
}

void NoteDnaInteractionService::follow()
{
    // A control destroyed mid-write can no longer end its write: the write is taken back.
    if (gesture->hasLostItsControl())
        gesture->cancel();

    // Tested for any difference, not for growth. The new value is stored before it is acted on, so
    // one replacement is handled once.
    if (const auto generation = readNoteDnaGeneration(); generation != lastNoteDnaGeneration)
    {
        lastNoteDnaGeneration = generation;

        // Abandoning also disarms WRITE, re-reads the bits and notifies, so this branch needs
        // nothing more.
        if (gesture->isActive())
        {
            // The state the write began on is gone: drop it without restoring anything.
            gesture->abandon();
        }
        else
        {
            // The lock value being edited belonged to the replaced state, so a note waiting for
            // that edit is dropped with it.
            if (noteHold)
            {
                noteHold = false;
                pendingNote = -1;
            }

            if (writeState != Off)
                disarm (false);

            if (pageActive)
            {
                // The new state brings its own current note, which replaces the selection the page
                // had.
                selectedNote = modelSelectedNote();
                rebuildLockedNoteBits (true);
                notifyStateChanged();
            }
            else
            {
                rebuildLockedNoteBits (true);
            }
        }
    }

    // The count is compared and not the note number, so playing the same note twice is noticed.
    // After several notes within one tick only the last is taken.
    if (const auto sequence = readNoteOnSequence(); sequence != lastNoteOnSequence)
    {
        lastNoteOnSequence = sequence;
        const auto note = processor.getPerformanceMidiState().lastNoteOn.load();

        // The range is checked here because setSelectedNote() clamps: a last note of -1 would
        // otherwise select note 0.
        if ((writeState != Off || pageActive) && juce::isPositiveAndBelow (note, 128))
            setSelectedNote (note);
    }
}

//==============================================================================
void NoteDnaInteractionService::pushSelectedNoteToModel()
{
    // A missing selection is not passed on, so the model keeps its last note and
    // modelSelectedNote() can return it later.
    if (selectedNote >= 0)
        processor.getNoteDnaAuthoring().currentNote = juce::jmin (selectedNote, 127);
}

void NoteDnaInteractionService::settleStateAfterGesture()
{
    // Off is left alone, so a write that ends after disarming cannot arm WRITE again.
    if (writeState != Off)
        writeState = selectedNote >= 0 ? NoteSelected : WaitingForNote;
}

void NoteDnaInteractionService::takeProcessorCounters()
{
    lastNoteOnSequence = readNoteOnSequence();
    lastNoteDnaGeneration = readNoteDnaGeneration();
}

int NoteDnaInteractionService::modelSelectedNote() const
{
    return clampNote (processor.getNoteDnaAuthoring().currentNote);
}

uint64_t NoteDnaInteractionService::readNoteDnaGeneration() const
{
    // The whole Note DNA state is only ever replaced with the whole state (restores, undo and
    // redo, preset loads), each of which advances the processor's state generation.
    return processor.getStateRevision().load();
}

uint64_t NoteDnaInteractionService::readNoteOnSequence() const
{
    return (uint64_t) processor.getPerformanceMidiState().noteOnCount.load();
}
