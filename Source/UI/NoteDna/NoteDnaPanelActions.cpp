/*
 * Carries out the edits of the Note DNA page: adding, removing, copying, pasting and clearing
 * locks, switching a lock's mode and dragging its value. A command that writes goes through the
 * authoring controller and, once the write succeeds, updates the interaction service's lock marks,
 * reloads the list and sets the status. A value drag spans several calls: beginValueDrag opens an
 * edit scope and may hold the note, dragValue writes into that scope, and a release, a refused
 * write or a replaced state closes or abandons it and ends the hold.
 */
#include "NoteDnaPanel.h"

#include "Processor/CopperWrenAudioProcessor.h"
#include "Processor/NoteDna/NoteDnaAuthoringController.h"
#include "Processor/NoteDna/NoteDnaTreeEdits.h"
#include "UI/Foundation/NoteDnaInteractionService.h"
#include "UI/Foundation/NoteDnaTargetValues.h"

namespace
{
using namespace ORVANE::NoteDNA;

LockMode modeOf (const LockInfo& lock) noexcept
{
    return lock.absolute ? LockMode::Absolute : LockMode::Relative;
}
} // namespace

// Null when nothing is selected or the lock has no descriptor, so callers test the result before
// they index the list.
const TargetDescriptor* NoteDnaPanel::selectedTargetDescriptor() const noexcept
{
    const auto i = selectedLockIndex();
    return i < 0 ? nullptr : descriptorOf (locks[(size_t) i]);
}

uint64_t NoteDnaPanel::stateRevision() const noexcept
{
    return processor.getStateRevision().load();
}

void NoteDnaPanel::showActionError (const juce::String& title, const juce::String& detail)
{
    setStatus (detail.isEmpty() ? title : title + middleDotSeparator() + detail, true);
}

//==============================================================================
bool NoteDnaPanel::addLock (TargetId target)
{
    // The limit and the duplicate check read the loaded list, so it must be that of the current
    // note. Both refuse without a status text.
    if ((int) locks.size() >= maximumLocks)
        return false;

    for (const auto& lock : locks)
        if (lock.known && lock.targetId == target)
            return false;

    const auto note = currentNote();
    const auto& entry = getTargetDescriptor (target);
    juce::String error;
    bool written = false;

    if (entry.discrete)
    {
        // Starts from the target's base index; if this note may not use it, the lowest allowed
        // index is taken. With a range of 0 to 4, base 2 barred and 1 and 3 allowed, the lock gets
        // 1. If none is allowed, the base index is passed on and setDiscreteLock decides.
        auto index = authoring.getTargetBaseIndex (target);

        if (! authoring.isDiscreteIndexAllowed (target, note, index))
            for (auto i = entry.discreteMin; i <= entry.discreteMax; ++i)
                if (authoring.isDiscreteIndexAllowed (target, note, i))
                {
                    index = i;
                    break;
                }

        written = authoring.setDiscreteLock (note, target, index, &error);
    }
    else
    {
        if (! entry.allowsRelative && ! entry.allowsAbsolute)
        {
            showActionError ("ADD LOCK", "Target exposes no supported Note DNA mode.");
            return false;
        }

        // Relative wins when the target allows both modes. The stored value is worked out from
        // what the note has for this target now, measured against the base.
        const auto mode = entry.allowsRelative ? LockMode::Relative : LockMode::Absolute;
        const auto value = toNormalisedLockValue (entry, authoring.getTargetBaseValue (target), mode,
                                                  authoring.getNoteTargetValue (note, target));
        written = authoring.setLock (note, target, mode, value, &error);
    }

    if (! written)
    {
        showActionError ("ADD LOCK", error);
        return false;
    }

    interactionService.markLock (note, toIndex (target), true);
    // Set before the reload, which keeps a selection whose lock exists, so the new lock comes up
    // selected.
    selectedTargetId = entry.parameterId;
    refreshLockList (true);
    setStatus ("LOCK ADDED", false);
    return true;
}

void NoteDnaPanel::removeSelectedLock()
{
    const auto i = selectedLockIndex();

    if (i < 0)
        return;

    const auto lock = locks[(size_t) i];
    const auto note = currentNote();
    juce::String error;
    // A known lock is removed by its target id; a legacy one can only be found by its stored text,
    // so it goes through a named action on the state tree.
    const auto removed = lock.known ? authoring.removeLock (note, lock.targetId, &error)
                                    : authoring.performAction (
                                        "Remove Legacy Note DNA Lock",
                                        [note, text = lock.targetText] (juce::ValueTree& state, juce::String& e) {
                                            return removeLockByIdentity (state, note, text, e);
                                        },
                                        &error);

    if (! removed)
    {
        showActionError ("REMOVE LOCK", error);
        return;
    }

    // One known target can be unmarked directly. A legacy lock offers no target index to unmark,
    // so the bits are rebuilt.
    if (lock.known)
        interactionService.markLock (note, toIndex (lock.targetId), false);
    else
        interactionService.rebuildLockedNoteBits (true);

    selectedTargetId.clear();
    refreshLockList (true);
    setStatus ("LOCK REMOVED", false);
}

void NoteDnaPanel::copyCurrentNote()
{
    // The model empties its clipboard when it copies a note without locks: the earlier copy is
    // kept by not asking it to.
    if (locks.empty() || ! authoring.copyNote (currentNote()))
    {
        showActionError ("COPY NOTE", "Nothing to copy on this note.");
        return;
    }

    setStatus ("NOTE COPIED", false);
}

void NoteDnaPanel::pasteIntoCurrentNote()
{
    juce::String error;

    if (! authoring.pasteNote (currentNote(), &error))
    {
        showActionError ("PASTE NOTE", error);
        return;
    }

    // A paste can change many locks at once, so the marks are rebuilt instead of set one by one.
    interactionService.rebuildLockedNoteBits (true);
    selectedTargetId.clear();
    refreshLockList (true);
    setStatus ("NOTE PASTED", false);
}

void NoteDnaPanel::clearCurrentNote()
{
    const auto note = currentNote();
    juce::String error;

    if (! authoring.performAction (
            "Clear Note DNA Note", [note] (juce::ValueTree& state, juce::String& e) { return clearNoteNode (state, note, e); }, &error))
    {
        showActionError ("CLEAR NOTE", error);
        return;
    }

    interactionService.rebuildLockedNoteBits (true);
    selectedTargetId.clear();
    listOffset = 0;
    refreshLockList (true);
    setStatus ("NOTE CLEARED", false);
}

void NoteDnaPanel::setLockMode (bool absolute)
{
    const auto i = selectedLockIndex();
    const auto* entry = selectedTargetDescriptor();
    const auto mode = absolute ? LockMode::Absolute : LockMode::Relative;

    // The null test comes first: it also covers an index of -1, which must not reach the list.
    if (entry == nullptr || entry->discrete || locks[(size_t) i].absolute == absolute || ! entry->isModeAllowed (mode))
        return;

    const auto& lock = locks[(size_t) i];
    const auto base = authoring.getTargetBaseValue (lock.targetId);
    // The value the lock gives now, under its old mode, is computed and clamped first, then
    // expressed in the new mode, so switching modes keeps the resulting value.
    const auto sounding = clampToTargetRange (*entry, entry->applyLock (base, modeOf (lock), lock.value));
    const auto value = toNormalisedLockValue (*entry, base, mode, sounding);
    const auto target = lock.targetId;
    juce::String error;

    if (! authoring.setLock (currentNote(), target, mode, value, &error))
    {
        showActionError ("MODE CHANGE", error);
        return;
    }

    interactionService.markLock (currentNote(), toIndex (target), true);
    refreshLockList (true);
    setStatus (absolute ? "ABS MODE" : "REL MODE", false);
}

void NoteDnaPanel::jumpToSelectedControl()
{
    const auto* entry = selectedTargetDescriptor();

    // The callback is tested before the call because calling an empty std::function throws.
    if (entry == nullptr || ! jumpToControl || ! jumpToControl (entry->parameterId))
        showActionError ("JUMP TO CONTROL", "No stable visible production control is available for this target.");
}

//==============================================================================
void NoteDnaPanel::beginValueDrag (const juce::MouseEvent& e)
{
    const auto i = selectedLockIndex();
    const auto* entry = selectedTargetDescriptor();

    if (entry == nullptr || entry->discrete || valueDragActive)
        return;

    hideValueEditor();
    const auto& lock = locks[(size_t) i];
    valueDragActive = true;
    dragWroteValue = false;
    dragNote = currentNote();
    dragTargetId = lock.targetId;
    dragMode = modeOf (lock);
    dragStartY = e.position.y;
    // The drag works on the 0..1 position within the target's range, not on the native value, so
    // travel follows the range's own mapping.
    dragStartPosition = normaliseTargetValue (*entry, effectiveLockValue (lock));
    // Not renewed after the drag's own writes, so dragging relies on those leaving the revision
    // unchanged; a different number ends the drag.
    dragStateRevision = stateRevision();
    rollbackLock = lock;
    rollbackValid = true;
    authoring.beginEditScope ("Edit Note DNA Lock");

    if (interactionService.pageActive && ! interactionService.noteHold)
    {
        interactionService.noteHold = true;
        interactionService.pendingNote = -1;
    }
}

void NoteDnaPanel::dragValue (const juce::MouseEvent& e)
{
    if (! valueDragActive)
        return;

    if (stateRevision() != dragStateRevision)
    {
        cancelEditForReplacedState();
        return;
    }

    const auto& entry = getTargetDescriptor (dragTargetId);
    // Measured from the press, not from the last move, so rounding does not build up. Upward is
    // positive: 55 px up from 0.5 gives 55 / 220 = 0.25, hence 0.75; with Shift it is 0.045, hence
    // 0.545.
    const auto travel = (dragStartY - e.position.y) / dragTravelPixels * (e.mods.isShiftDown() ? fineDragShare : 1.0f);
    const auto position = juce::jlimit (0.0f, 1.0f, dragStartPosition + travel);
    const auto native = clampToTargetRange (entry, entry.range.convertFrom0to1 (position));
    const auto value = toNormalisedLockValue (entry, authoring.getTargetBaseValue (dragTargetId), dragMode, native);
    juce::String error;

    if (authoring.setLock (dragNote, dragTargetId, dragMode, value, &error))
    {
        dragWroteValue = true;
        interactionService.markLock (dragNote, toIndex (dragTargetId), true);
        refreshLockList (true);
        return;
    }

    // A refused write ends the drag, putting the lock back as it was when the drag began.
    auto detail = error;
    auto restored = false;

    if (rollbackValid && rollbackLock.known)
    {
        juce::String restoreError;
        restored = authoring.restoreLock (dragNote, rollbackLock.targetId, modeOf (rollbackLock), rollbackLock.value, &restoreError);

        if (restored)
            interactionService.markLock (dragNote, toIndex (rollbackLock.targetId), true);
        else if (restoreError.isNotEmpty())
            detail << middleDotSeparator() << "Rollback: " << restoreError;
    }

    // Abandoning keeps what was published and drops the step: only sound when the lock is back
    // as it was or nothing was written. Otherwise the step is closed, so that the edit the page
    // shows can still be undone.
    if (restored || ! dragWroteValue)
        authoring.abandonEditScope();
    else
        authoring.endEditScope();

    interactionService.endNoteHold();
    valueDragActive = dragWroteValue = rollbackValid = false;
    dragNote = -1;
    showActionError ("VALUE EDIT", detail);
    refreshLockList (true);
}

void NoteDnaPanel::endValueDrag()
{
    if (! valueDragActive)
        return;

    // Kept because the flag is cleared before releaseNoteHold needs it. A press that wrote nothing
    // abandons its scope and leaves no undo step.
    const auto wrote = dragWroteValue;

    if (wrote)
        authoring.endEditScope();
    else
        authoring.abandonEditScope();

    valueDragActive = dragWroteValue = rollbackValid = false;
    dragNote = -1;
    releaseNoteHold (wrote);
    refreshLockList (true);
}

void NoteDnaPanel::cancelEditForReplacedState()
{
    if (! valueDragActive)
        return;

    // No rollback here: the saved lock belongs to the state that was replaced, and restoring it
    // would write an old value into the new one.
    authoring.abandonEditScope();
    releaseNoteHold (false);
    valueDragActive = dragWroteValue = rollbackValid = false;
    dragNote = -1;
    refreshLockList (true);

    // Nothing stays selected after a replaced state (the reload would pick the first lock).
    selectedTargetId.clear();
    showActionError ("STATE REPLACED", "EDIT CANCELLED");
}

void NoteDnaPanel::releaseNoteHold (bool refreshTargets)
{
    if (! interactionService.noteHold)
        return;

    // Cleared before applyPendingNote, so that the pending note is applied with the hold no longer
    // in force.
    interactionService.noteHold = false;

    if (refreshTargets)
        interactionService.refreshCurrentNoteTargets();

    interactionService.applyPendingNote();
    interactionService.notifyStateChanged();
}
