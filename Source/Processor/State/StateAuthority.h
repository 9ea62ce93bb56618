#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

/** Why a lease is taken. */
enum class StateLeaseReason : int32_t
{
    StateRead = 0,
    HostRestore = 1,
    InitPreset = 2,
    IntentLivePreview = 3,
    IntentTransactionRestore = 4,   // may nest in an IntentLivePreview lease
    PresetLoad = 5,
    Undo = 6,
    Redo = 7,
    IntentFullPreview = 8,
    IntentFullPreviewRestore = 9
};

/** The right to replace (or read) the whole state once. Passed by value; serial 0 means no
    lease (refused, or no authority). A nested lease belongs to the holder's own lease and
    releasing it does nothing.
*/
struct StateLease
{
    uint64_t serial = 0;
    bool nested = false;
    bool routeTableWriteHeld = false;   // the caller began a whole-table write for this lease

    bool isEmpty() const noexcept { return serial == 0; }
};

static_assert (sizeof (StateLease) == 16);

/*  Lets exactly one whole-state replacement (host restore, preset load, init preset, undo,
    redo, Genesis previews and restores) or consistent state read run at a time.

    A path acquires a lease for its reason, does its work and releases it. At grant time the
    authority takes a snapshot of the state as it was (so that the holder's own thread can
    still answer the host with a consistent whole). A host blob that arrives on the holder's
    thread is queued, marks the running lease superseded, and is applied by release() before
    the lease ends; a newer queued blob replaces an older one. MIDI learn is suspended while a
    lease is being granted or held, and its intake paused for leases that replace the state.

    Threads: any thread may acquire; acquisitions on other threads wait. The mutex is never
    held while the owner serialises, restores or talks to MIDI learn. To keep waits free of
    cycles, an acquisition made from inside a MIDI learn operation (the manager's marked
    thread) is refused instead of waiting, and a queued blob is only applied on the thread the
    owner allows to write state; elsewhere it is handed back to the owner to apply later.
*/
class StateAuthority
{
public:
    /** What the authority needs of MIDI learn. */
    class MidiLearnControl
    {
    public:
        virtual ~MidiLearnControl() = default;

        /** Makes MIDI learn refuse new accesses (and, with pauseIntake, ignore controllers on
            the audio thread), then waits until no access is in progress unless the calling
            thread is inside one. Balanced by resume with the same argument.
        */
        virtual void suspend (bool pauseIntake) = 0;
        virtual void resume (bool pauseIntake) = 0;

        /** True on the thread currently working on the manager's behalf. */
        virtual bool isCurrentThreadMarked() const = 0;

        /** Ends every change gesture MIDI learn opened. */
        virtual void closeOpenGestures() = 0;

        /** Replaces the bindings by a stored "MidiLearnMap". */
        virtual void applyMap (const juce::ValueTree& map) = 0;

        /** Keeps every binding's controller, gives it a new generation and clears the learn
            words, so values and learns of the replaced state are dropped.
        */
        virtual void renewGenerations() = 0;
    };

    /** What the authority needs of its processor. */
    class Owner
    {
    public:
        virtual ~Owner() = default;

        /** The whole state with the MIDI learn map, as the host would save it. */
        virtual juce::MemoryBlock serializeStateWithMidiLearn() = 0;

        /** Restores a host blob queued during the lease, under that lease. */
        virtual void restoreQueuedHostBlob (const void* data, size_t size, StateLease lease) = 0;

        /** True when the calling thread may write the live state (the message thread, or a
            host restore's thread when the message thread could not be reached).
        */
        virtual bool isStateWriterThread() const = 0;

        /** Takes a queued host blob that release() could not apply on its thread. */
        virtual void deferHostBlob (juce::MemoryBlock blob) = 0;

        /** A host state was applied under the ending lease: forget any Genesis pre-preview
            restore point.
        */
        virtual void dropIntentPrePreviewSnapshot() {}

        /** The MIDI learn manager, or nullptr when there is none. */
        virtual MidiLearnControl* getMidiLearnControl() = 0;
    };

    explicit StateAuthority (Owner& owner);
    ~StateAuthority();

    //==============================================================================
    /** Grants a lease, waiting while another thread's lease is being granted or held (at most
        maxWaitMs when that is not negative). Returns the empty lease when refused (a second
        acquisition on the holder's thread, except an IntentTransactionRestore inside an
        IntentLivePreview, which gets the holder's serial marked nested; a call from inside a
        MIDI learn operation that would have to wait; a wait that ran out; or a lease superseded
        while its MIDI learn gestures were being ended). Any thread.
    */
    StateLease acquire (StateLeaseReason reason, int maxWaitMs = -1);

    /** Applies queued host blobs, settles MIDI learn and ends the lease. Nothing happens for
        an empty or nested lease. The holder's thread.
    */
    void release (StateLease lease);

    //==============================================================================
    /** When the calling thread holds the active lease (or is MIDI learn's marked thread while
        a lease is active), queues a copy of the blob for release under a new ticket, marks the
        lease superseded and returns true. Otherwise returns false and changes nothing.
    */
    bool queueHostBlobIfHolder (const void* data, size_t size);

    /** When the calling thread holds the active lease (or is MIDI learn's marked thread while
        a lease is active), copies the pre-session snapshot into destination and returns true.
    */
    bool copyPreSessionSnapshotIfHolder (juce::MemoryBlock& destination);

    /** Copies the active lease's pre-session snapshot when the lease is still active and the
        snapshot is not empty.
    */
    bool copyPreSessionSnapshot (StateLease lease, juce::MemoryBlock& destination);

    //==============================================================================
    /** Starts a restore under the lease: false when the lease is not the active one.
        Otherwise only blobs queued from now on supersede the restore, and release will settle
        MIDI learn.
    */
    bool beginTicketedRestore (StateLease lease);

    /** Marks a restore of a queued blob (ticket 0: the latest ticket) under the active lease. */
    void beginQueuedApply (StateLease lease, uint64_t ticket);

    /** Ends the mark of beginTicketedRestore or beginQueuedApply. */
    void endQueuedApply (StateLease lease);

    /** Keeps a deep copy of the restored tree's "MidiLearnMap" child (or its absence) for the
        active lease; release applies it.
    */
    void stashMidiLearnMap (StateLease lease, bool present, const juce::ValueTree& map);

    //==============================================================================
    /** True when the lease is the active one and not superseded. */
    bool isLeaseCurrent (StateLease lease) const;

    /** True when the lease may no longer commit: it is not the active one, or a blob newer
        than the one being applied was queued, or (outside a ticketed restore) it was superseded.
    */
    bool isLeaseSuperseded (StateLease lease) const;

    /** True while any lease is held or being granted. */
    bool isBusy() const;

private:
    bool isHolderLocked (std::thread::id thread) const;
    void clearLeaseLocked();

    Owner& owner;

    mutable std::mutex mutex;
    std::condition_variable released;

    bool active = false;
    bool capturing = false;
    std::thread::id captureThread, holderThread;
    StateLeaseReason reason = StateLeaseReason::StateRead;
    uint64_t serial = 0;
    uint64_t nextSerial = 1;
    bool superseded = false;
    bool midiLearnRelated = false;
    bool midiLearnSuspended = false;    // the grant paused MIDI learn's intake
    bool queuedApplyPaused = false;     // a queued blob paused it under a lease that had not
    bool hostRestoreApplied = false;
    juce::MemoryBlock preSessionSnapshot;
    juce::MemoryBlock queuedBlob;
    uint64_t queuedTicket = 0;
    uint64_t latestTicket = 0;
    bool applyingTicketed = false;
    uint64_t ticketBeingApplied = 0;
    bool stashedMapPresent = false;
    juce::ValueTree stashedMap;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StateAuthority)
};
