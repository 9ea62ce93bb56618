/*
 * Keeps two stacks of whole-state snapshots and moves between them on undo and redo. Gestures and
 * transactions each take a snapshot before the edit, and at the end the snapshot goes through
 * record if the state has changed. Gesture steps wait for a timer, whereas transactions record
 * when their outermost level closes. Replay first closes whatever is open, then restores the
 * newest step through the host and puts the replaced state on the opposite stack.
 * isStateBeingReplaced guards the recording entry points so that a restore's own parameter changes
 * do not become steps.
 */
#include "UndoHistory.h"

#include "Core/Digests.h"
#include "Platform/MessageThread.h"

UndoHistory::UndoHistory (Host& h) : host (h) {}

UndoHistory::~UndoHistory()
{
    shutdown();
}

// Raising the generation makes it differ from the armed one, so even a timer callback that has
// already read armedGeneration finds no match and commits nothing.
void UndoHistory::shutdown()
{
    stopTimer();
    commitPending = false;
    ++changeGeneration;
}

//==============================================================================
UndoSnapshot UndoHistory::captureSnapshot()
{
    UndoSnapshot snapshot;
    snapshot.state = host.serializeFullState();
    snapshot.md5 = orvane::md5HexOf (snapshot.state);
    return snapshot;
}

bool UndoHistory::isStateBeingReplaced()
{
    return applyingUndoRedo || recordingHolds > 0 || host.isStateLoadGuardRaised();
}

// A new step starts a new branch of history, so the redo steps, which followed from the old one,
// are dropped.
void UndoHistory::record (UndoSnapshot snapshot)
{
    undoStack.push_back (std::move (snapshot));
    trim();
    redoStack.clear();
    host.undoHistoryChanged();
}

void UndoHistory::trim()
{
    // Removes from the oldest end: with 51 steps, end() - 50 points at the second, and just the
    // first is erased.
    if (undoStack.size() > (size_t) maxSteps)
        undoStack.erase (undoStack.begin(), undoStack.end() - maxSteps);
}

//==============================================================================
void UndoHistory::parameterGestureChanged (bool gestureIsStarting)
{
    // Gestures a host reports from another thread, perhaps its audio thread, are not recorded.
    if (! orvane::platform::isMessageThread())
        return;

    if (! gestureIsStarting)
    {
        scheduleCommit();
        return;
    }

    if (isStateBeingReplaced())
        return;

    // A gesture starting within the commit delay closes the previous burst now.
    commitPendingStep();

    // When gestures overlap, the first snapshot is kept, so the step goes back to before the
    // earliest of them.
    if (! gestureSnapshotPending)
    {
        gestureBeforeSnapshot = captureSnapshot();
        gestureSnapshotPending = true;
    }
}

void UndoHistory::scheduleCommit()
{
    if (isStateBeingReplaced() || ! gestureSnapshotPending)
        return;

    // From here the step belongs to the pending commit, and the next gesture start can take a
    // fresh snapshot. The generation is stored before the timer starts so that the callback has a
    // matching value to compare.
    gestureSnapshotPending = false;
    commitPending = true;
    armedGeneration = ++changeGeneration;
    startTimer (commitDelayMs);
}

void UndoHistory::timerCallback()
{
    // JUCE timers repeat until stopped, so the timer is stopped at once to make this a single
    // shot.
    const auto remembered = armedGeneration;
    stopTimer();

    if (remembered == changeGeneration.load())
        commitPendingStep();
}

void UndoHistory::commitPendingStep()
{
    // Clearing the flag and testing it in one operation lets whichever caller comes first, the
    // timer or a direct call, take the step; later calls return here.
    if (! commitPending.exchange (false))
        return;

    if (isStateBeingReplaced() || gestureBeforeSnapshot.isAbsent())
        return;

    auto before = std::exchange (gestureBeforeSnapshot, {});

    // A knob turned and put back yields the same digest, and the snapshot is discarded without a
    // step.
    if (captureSnapshot().md5 != before.md5)
        record (std::move (before));
}

//==============================================================================
void UndoHistory::beginTransaction (const juce::String& name)
{
    if (isStateBeingReplaced())
        return;

    // A gesture waiting for its timer becomes its own step first; otherwise its change would be
    // compared together with the transaction's.
    commitPendingStep();

    if (transactionOpen)
    {
        // The outermost level's snapshot and name stay in force, so nested edits merge into one
        // step.
        ++transactionDepth;
        return;
    }

    transactionBeforeSnapshot = captureSnapshot();
    transactionName = name;
    transactionDepth = 1;
    transactionOpen = true;
}

void UndoHistory::endTransaction()
{
    // The snapshot no longer relates to the state being put in place, so all levels are discarded,
    // not just the innermost.
    if (isStateBeingReplaced())
    {
        abortTransaction();
        return;
    }

    if (! transactionOpen)
        return;

    // With two begins the depth is 2: the first end lowers it to 1 and returns, the second goes on
    // to record.
    if (transactionDepth >= 2)
    {
        --transactionDepth;
        return;
    }

    // The snapshot and the changed flag are taken out first because abortTransaction, used here to
    // reset the fields, clears both.
    auto before = std::exchange (transactionBeforeSnapshot, {});
    const auto changed = transactionChanged;
    abortTransaction();

    // A marked change skips the second serialisation, as the or-test stops before captureSnapshot.
    if (! before.isAbsent() && (changed || captureSnapshot().md5 != before.md5))
        record (std::move (before));
}

void UndoHistory::markTransactionChanged() noexcept
{
    if (transactionOpen)
        transactionChanged = true;
}

void UndoHistory::abortTransaction()
{
    if (! transactionOpen)
        return;

    transactionOpen = false;
    transactionDepth = 0;
    transactionChanged = false;
    transactionBeforeSnapshot = {};
    transactionName.clear();
}

//==============================================================================
void UndoHistory::undo()
{
    replay (StateLeaseReason::Undo);
}

void UndoHistory::redo()
{
    replay (StateLeaseReason::Redo);
}

void UndoHistory::replay (StateLeaseReason reason)
{
    if (isStateBeingReplaced())
        return;

    const auto lease = host.acquireReplacementLease (reason);

    if (lease.isEmpty())
        return;

    // Whatever is open becomes a step first, so that it is what gets undone.
    commitPendingStep();

    // A knob is still held down here. scheduleCommit turns its snapshot into a pending commit,
    // which is then made at once; the timer it started later finds nothing pending.
    if (gestureSnapshotPending)
    {
        scheduleCommit();
        commitPendingStep();
    }

    // Each pass lowers the depth or closes the transaction, so nested levels unwind into one
    // recorded step.
    while (transactionOpen)
        endTransaction();

    const bool isUndo = reason == StateLeaseReason::Undo;
    auto& from = isUndo ? undoStack : redoStack;
    auto& to = isUndo ? redoStack : undoStack;

    if (from.empty())
    {
        host.releaseReplacementLease (lease);
        return;
    }

    // Raised only now, because commitPendingStep, scheduleCommit and endTransaction above would
    // otherwise refuse to record.
    applyingUndoRedo = true;
    auto current = captureSnapshot();
    const auto target = from.back().state;

    // The step stays on its stack until the restore has succeeded and the lease is still current;
    // on failure both stacks keep their contents.
    if (host.restoreStateUnderLease (target, lease) && host.isLeaseCurrent (lease))
    {
        to.push_back (std::move (current));
        from.pop_back();

        // Only redo needs trimming, since it grows the undo stack. The redo stack is fed solely by
        // steps leaving the undo stack and stays within the same limit.
        if (! isUndo)
            trim();

        host.undoHistoryChanged();
    }

    host.releaseReplacementLease (lease);
    applyingUndoRedo = false;
}

//==============================================================================
UndoSnapshot UndoHistory::capturePresetLoadSnapshot()
{
    // A waiting step is recorded, but a gesture still in progress loses its own snapshot. Its
    // changes so far are part of the state returned here.
    commitPendingStep();
    gestureSnapshotPending = false;
    gestureBeforeSnapshot = {};
    return captureSnapshot();
}

void UndoHistory::pushSnapshot (const UndoSnapshot& snapshot)
{
    if (snapshot.isAbsent() || (! undoStack.empty() && undoStack.back().md5 == snapshot.md5))
        return;

    record (snapshot);
}

void UndoHistory::pushCurrentStateAsStep()
{
    if (isStateBeingReplaced())
        return;

    commitPendingStep();
    gestureSnapshotPending = false;
    gestureBeforeSnapshot = {};

    auto current = captureSnapshot();

    if (undoStack.empty() || undoStack.back().md5 != current.md5)
        record (std::move (current));
}

// Clearing commitPending as well as stopping the timer keeps a late commit from putting an old
// state into the emptied history.
void UndoHistory::clear()
{
    stopTimer();
    commitPending = false;
    gestureSnapshotPending = false;
    gestureBeforeSnapshot = {};
    undoStack.clear();
    redoStack.clear();
    host.undoHistoryChanged();
}

//==============================================================================
UndoTransaction::UndoTransaction (UndoHistory& h, const juce::String& name) : history (h)
{
    history.beginTransaction (name);
    active = true;
}

UndoTransaction::~UndoTransaction()
{
    if (active)
        history.endTransaction();
}

void UndoTransaction::abort()
{
    // Dropping active keeps the destructor from closing a level of some later transaction that
    // this object did not open.
    if (active)
    {
        history.abortTransaction();
        active = false;
    }
}
