#pragma once

#include "StateAuthority.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <vector>

/** One recorded state: the serialised full state (never with the MIDI learn map) and the MD5
    of those bytes as 32 lowercase hexadecimal characters. Equal when the digests are equal; an
    empty state counts as absent.
*/
struct UndoSnapshot
{
    juce::MemoryBlock state;
    juce::String md5;

    bool isAbsent() const noexcept { return state.isEmpty(); }
};

/*  The processor's own undo history of whole states.

    A step is the state before an edit. An edit is a burst of knob gestures (recorded 150 ms
    after the last gesture ends), a named transaction the UI opens around a multi-parameter
    edit, or a preset load pushed by the preset manager. Undo and redo replace the whole state
    through the staged restore under a state lease. A step that changes nothing is never
    recorded: states are compared by their MD5. At most 50 steps are kept.

    While the state is being replaced (a restore's load guard is up, or an undo or redo runs)
    no gesture, transaction or commit is recorded.

    Message thread only; gesture callbacks from other threads are ignored.
*/
class UndoHistory : private juce::Timer
{
public:
    /** The processor's side of the history. */
    class Host
    {
    public:
        virtual ~Host() = default;

        /** The state without the MIDI learn map. */
        virtual juce::MemoryBlock serializeFullState() = 0;

        /** True while a restore's load guard is up. */
        virtual bool isStateLoadGuardRaised() = 0;

        /** Advances the state revision and takes a lease for a whole-state replacement (with
            the route table held for writing when not nested); empty when refused.
        */
        virtual StateLease acquireReplacementLease (StateLeaseReason reason) = 0;
        virtual void releaseReplacementLease (StateLease lease) = 0;
        virtual bool restoreStateUnderLease (const juce::MemoryBlock& state, StateLease lease) = 0;
        virtual bool isLeaseCurrent (StateLease lease) = 0;

        /** The history changed; the editor refreshes its undo and redo commands. */
        virtual void undoHistoryChanged() = 0;
    };

    static constexpr int maxSteps = 50;
    static constexpr int commitDelayMs = 150;

    explicit UndoHistory (Host& host);
    ~UndoHistory() override;

    /** Disarms the deferred commit so that nothing is recorded any more. */
    void shutdown();

    //==============================================================================
    UndoSnapshot captureSnapshot();

    /** A parameter gesture began or ended (the parameter listener). */
    void parameterGestureChanged (bool gestureIsStarting);

    /** Closes the current gesture burst: its step is committed commitDelayMs later unless
        another gesture starts first (which commits it at once).
    */
    void scheduleCommit();

    /** Records the pending gesture step now, when its state differs. */
    void commitPendingStep();

    /** Opens a transaction; nested ones only deepen it. */
    void beginTransaction (const juce::String& name);

    /** Closes one level; the outermost records the state before the transaction when the
        state changed.
    */
    void endTransaction();

    /** Discards every open level; nothing is recorded. */
    void abortTransaction();

    /** The caller has changed the state inside the open transaction (it wrote a value that
        differs from the one stored): the transaction's end records its step without taking the
        state again to compare. Ignored while no transaction is open.
    */
    void markTransactionChanged() noexcept;

    void undo();
    void redo();

    //==============================================================================
    /** Closes any pending gesture step and returns the state before a preset load. */
    UndoSnapshot capturePresetLoadSnapshot();

    /** Records a snapshot unless it is absent or equals the newest step. */
    void pushSnapshot (const UndoSnapshot& snapshot);

    /** Records the current state (before the init preset replaces it) unless it equals the
        newest step.
    */
    void pushCurrentStateAsStep();

    /** Drops the pending gesture step and every undo and redo step; the current state is where
        the history starts. An open transaction stays open.
    */
    void clear();

    //==============================================================================
    int getNumUndoSteps() const noexcept { return (int) undoStack.size(); }
    int getNumRedoSteps() const noexcept { return (int) redoStack.size(); }
    bool isTransactionOpen() const noexcept { return transactionOpen; }
    const juce::String& getTransactionName() const noexcept { return transactionName; }

    /** While at least one hold is in place, nothing is recorded, as while the state is being
        replaced: a Genesis preview's writes are not the user's edits. Balanced by
        releaseRecording.
    */
    void holdRecording() noexcept { ++recordingHolds; }
    void releaseRecording() noexcept { --recordingHolds; }

    /** True while a gesture step waits for its deferred commit. */
    bool isCommitPending() const noexcept { return commitPending.load(); }

private:
    void timerCallback() override;
    bool isStateBeingReplaced();
    void record (UndoSnapshot snapshot);
    void trim();
    void replay (StateLeaseReason reason);

    Host& host;

    std::vector<UndoSnapshot> undoStack, redoStack;
    bool gestureSnapshotPending = false;
    UndoSnapshot gestureBeforeSnapshot;
    bool transactionOpen = false;
    int32_t transactionDepth = 0;
    bool transactionChanged = false;
    UndoSnapshot transactionBeforeSnapshot;
    juce::String transactionName;
    std::atomic<bool> commitPending { false };
    std::atomic<uint64_t> changeGeneration { 0 };
    uint64_t armedGeneration = 0;
    bool applyingUndoRedo = false;
    int recordingHolds = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UndoHistory)
};

/** Opens a transaction for the life of a scope and ends it on the way out, unless aborted. */
class UndoTransaction
{
public:
    UndoTransaction (UndoHistory& history, const juce::String& name);
    ~UndoTransaction();

    /** Discards the open transaction (every level of it); the destructor then does nothing. */
    void abort();

private:
    UndoHistory& history;
    bool active = false;

    JUCE_DECLARE_NON_COPYABLE (UndoTransaction)
};
