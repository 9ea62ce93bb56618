/*
 * Grants one thread at a time a lease on the plug-in's state and keeps a snapshot of the state
 * from before the lease. Host blobs that arrive from the holder meanwhile are queued, newest only,
 * and mark the lease superseded; release() applies or defers them before letting the next thread
 * in. Serials identify leases and tickets identify blobs, with 0 meaning none for both. The mutex
 * guards all of this but is released around the longer calls into the owner and the MIDI learn
 * control, so the lease is checked again after them.
 */
#include "StateAuthority.h"

#include <chrono>
#include <limits>
#include <utility>

StateAuthority::StateAuthority (Owner& ownerToUse) : owner (ownerToUse) {}

StateAuthority::~StateAuthority() = default;

//==============================================================================
StateLease StateAuthority::acquire (StateLeaseReason requestedReason, int maxWaitMs)
{
    const auto thread = std::this_thread::get_id();
    auto* midiLearn = owner.getMidiLearnControl();
    const bool replacesState = requestedReason != StateLeaseReason::StateRead;

    std::unique_lock lock (mutex);

    // The holder asking again would wait for itself forever. Only a transaction restore inside a
    // live preview gets a nested lease, which shares the serial and which release() ignores; other
    // requests get an empty lease.
    if (active && holderThread == thread)
    {
        if (reason == StateLeaseReason::IntentLivePreview && requestedReason == StateLeaseReason::IntentTransactionRestore)
            return { serial, true, false };

        return {};
    }

    if (capturing && captureThread == thread)
        return {};

    // A MIDI learn operation in progress is what a capturing thread waits for; waiting here
    // from inside one would never end.
    if ((active || capturing) && midiLearn != nullptr && midiLearn->isCurrentThreadMarked())
        return {};

    const auto isFree = [this] { return ! active && ! capturing; };

    // A negative wait has no limit, while 0 tests once and gives up.
    if (maxWaitMs < 0)
        released.wait (lock, isFree);
    else if (! released.wait_for (lock, std::chrono::milliseconds (maxWaitMs), isFree))
        return {};

    // Reserves the authority before the mutex is released for the snapshot. Until active is set
    // the thread does not count as holder, so a blob arriving during the capture is not queued.
    capturing = true;
    captureThread = holderThread = thread;
    reason = requestedReason;
    serial = nextSerial++;

    // After a wrap the serial would be 0, the mark of an empty lease, so numbering restarts at 1
    // with 2 next.
    if (serial == 0)
    {
        serial = 1;
        nextSerial = 2;
    }

    superseded = false;
    midiLearnRelated = midiLearnSuspended = replacesState;
    queuedApplyPaused = false;
    hostRestoreApplied = requestedReason == StateLeaseReason::HostRestore;
    queuedBlob.reset();
    queuedTicket = 0;
    applyingTicketed = false;
    // Blobs numbered before this grant must not count as newer than the work done under it.
    ticketBeingApplied = latestTicket;
    stashedMapPresent = false;
    stashedMap = {};
    preSessionSnapshot.reset();

    const auto granted = serial;
    lock.unlock();

    if (midiLearn != nullptr)
        midiLearn->suspend (replacesState);

    auto snapshot = owner.serializeStateWithMidiLearn();

    lock.lock();

    if (capturing && serial == granted && captureThread == thread)
    {
        preSessionSnapshot = std::move (snapshot);
        active = true;
        capturing = false;
        captureThread = {};
        lock.unlock();

        if (! replacesState)
            return { granted };

        if (midiLearn != nullptr)
            midiLearn->closeOpenGestures();

        lock.lock();

        // Closing gestures runs with the mutex free, so a blob may have been queued meanwhile. The
        // lease is then given back through release(), which deals with that blob, and the caller
        // gets an empty lease.
        if (active && serial == granted && ! superseded)
            return { granted };

        lock.unlock();
        release ({ granted });
        return {};
    }

    lock.unlock();

    if (midiLearn != nullptr)
        midiLearn->resume (replacesState);

    released.notify_all();
    return {};
}

void StateAuthority::release (StateLease lease)
{
    if (lease.serial == 0 || lease.nested)
        return;

    auto* midiLearn = owner.getMidiLearnControl();
    std::unique_lock lock (mutex);

    // Repeats until no blob is waiting, because applying one blob or closing gestures can queue
    // another.
    for (;;)
    {
        if (! active || serial != lease.serial)
            return;

        if (queuedTicket != 0)
        {
            auto blob = std::move (queuedBlob);
            queuedBlob.reset();
            // Taking the ticket before unlocking lets a blob that arrives during the apply set a
            // new one, which the next pass finds.
            const auto ticket = std::exchange (queuedTicket, 0);

            if (! owner.isStateWriterThread())
            {
                lock.unlock();
                owner.deferHostBlob (std::move (blob));
                lock.lock();
                continue;
            }

            hostRestoreApplied = true;
            midiLearnRelated = true;
            // Suspends at most once per lease, and only when the grant did not. A StateRead lease
            // is granted with suspend(false), gets suspend(true) at its first queued blob, and is
            // resumed with true and then false below.
            const bool pauseNow = ! midiLearnSuspended && ! queuedApplyPaused;
            queuedApplyPaused = queuedApplyPaused || pauseNow;
            lock.unlock();

            if (pauseNow && midiLearn != nullptr)
                midiLearn->suspend (true);

            beginQueuedApply (lease, ticket);
            owner.restoreQueuedHostBlob (blob.getData(), blob.getSize(), lease);
            endQueuedApply (lease);
            blob.reset();

            lock.lock();
            continue;
        }

        if (! midiLearnRelated || midiLearn == nullptr)
            break;

        lock.unlock();
        midiLearn->closeOpenGestures();
        lock.lock();

        // Gestures closed just now may have queued a blob. It has to be applied before the MIDI
        // learn map, since its restore may stash a different map.
        if (! active || serial != lease.serial)
            return;

        if (queuedTicket != 0)
            continue;

        const bool mapPresent = stashedMapPresent;
        const auto map = stashedMap;
        lock.unlock();

        if (mapPresent)
            midiLearn->applyMap (map);
        else
            midiLearn->renewGenerations();

        lock.lock();
        break;
    }

    if (! active || serial != lease.serial)
        return;

    if (hostRestoreApplied)
    {
        lock.unlock();
        owner.dropIntentPrePreviewSnapshot();
        lock.lock();

        if (! active || serial != lease.serial)
            return;
    }

    // Copied out first, because clearLeaseLocked() resets them and the resume calls need them
    // after unlocking. The snapshot is moved out so that its memory is freed outside the mutex.
    const bool grantPaused = midiLearnSuspended;
    const bool queuedPaused = queuedApplyPaused;
    auto snapshot = std::move (preSessionSnapshot);
    auto blob = std::move (queuedBlob);
    clearLeaseLocked();
    lock.unlock();

    if (midiLearn != nullptr)
    {
        if (queuedPaused)
            midiLearn->resume (true);

        midiLearn->resume (grantPaused);
    }

    released.notify_all();
}

// Call with the mutex held. The ticket and serial counters are left alone, so numbers from an
// ended lease are not handed out again at once.
void StateAuthority::clearLeaseLocked()
{
    active = false;
    holderThread = {};
    reason = StateLeaseReason::StateRead;
    serial = 0;
    superseded = midiLearnRelated = midiLearnSuspended = queuedApplyPaused = hostRestoreApplied = false;
    preSessionSnapshot.reset();
    queuedBlob.reset();
    queuedTicket = 0;
    applyingTicketed = false;
    ticketBeingApplied = 0;
    stashedMapPresent = false;
    stashedMap = {};
}

//==============================================================================
bool StateAuthority::isHolderLocked (std::thread::id thread) const
{
    if (! active)
        return false;

    if (holderThread == thread)
        return true;

    // A thread inside a MIDI learn operation counts as a holder too, so the blobs it brings are
    // queued like the holder's own.
    auto* midiLearn = owner.getMidiLearnControl();
    return midiLearn != nullptr && midiLearn->isCurrentThreadMarked();
}

bool StateAuthority::queueHostBlobIfHolder (const void* data, size_t size)
{
    const std::lock_guard lock (mutex);

    if (! isHolderLocked (std::this_thread::get_id()))
        return false;

    // Wraps to 1 because a queued ticket of 0 means that nothing waits. An earlier blob still in
    // the queue is overwritten, as only the newest state matters.
    latestTicket = latestTicket == std::numeric_limits<uint64_t>::max() ? 1 : latestTicket + 1;
    queuedTicket = latestTicket;
    queuedBlob.replaceAll (data, size);
    superseded = true;
    return true;
}

bool StateAuthority::copyPreSessionSnapshotIfHolder (juce::MemoryBlock& destination)
{
    const std::lock_guard lock (mutex);

    if (! isHolderLocked (std::this_thread::get_id()))
        return false;

    destination = preSessionSnapshot;
    return true;
}

// Identifies the caller by lease rather than by thread, and reports an empty snapshot as false.
bool StateAuthority::copyPreSessionSnapshot (StateLease lease, juce::MemoryBlock& destination)
{
    const std::lock_guard lock (mutex);

    if (! active || serial != lease.serial || lease.serial == 0 || preSessionSnapshot.isEmpty())
        return false;

    destination = preSessionSnapshot;
    return true;
}

//==============================================================================
bool StateAuthority::beginTicketedRestore (StateLease lease)
{
    const std::lock_guard lock (mutex);

    if (lease.serial == 0 || ! active || serial != lease.serial)
        return false;

    // Sets the baseline for isLeaseSuperseded(): with the latest ticket at 7, the restore goes on
    // until a blob takes ticket 8.
    ticketBeingApplied = latestTicket;
    applyingTicketed = true;
    midiLearnRelated = true;
    return true;
}

void StateAuthority::beginQueuedApply (StateLease lease, uint64_t ticket)
{
    const std::lock_guard lock (mutex);

    if (active && serial == lease.serial && lease.serial != 0)
    {
        applyingTicketed = true;
        // Uses the blob's own ticket, not the latest. If 9 was queued after 8 was taken, the apply
        // of 8 counts as superseded from its start.
        ticketBeingApplied = ticket != 0 ? ticket : latestTicket;
        midiLearnRelated = true;
    }
}

void StateAuthority::endQueuedApply (StateLease lease)
{
    const std::lock_guard lock (mutex);

    if (active && serial == lease.serial && lease.serial != 0)
        applyingTicketed = false;
}

void StateAuthority::stashMidiLearnMap (StateLease lease, bool present, const juce::ValueTree& map)
{
    const std::lock_guard lock (mutex);

    if (active && serial == lease.serial && lease.serial != 0)
    {
        stashedMapPresent = present;
        // A deep copy, so later edits to the caller's tree do not reach the map that release()
        // applies. A second restore in the same lease replaces the stash.
        stashedMap = map.isValid() ? map.createCopy() : juce::ValueTree();
    }
}

//==============================================================================
bool StateAuthority::isLeaseCurrent (StateLease lease) const
{
    const std::lock_guard lock (mutex);
    // Not the exact opposite of isLeaseSuperseded(): the flag stays set until the lease ends, so
    // while a queued blob is applied a lease can be neither current nor superseded.
    return active && lease.serial != 0 && serial == lease.serial && ! superseded;
}

bool StateAuthority::isLeaseSuperseded (StateLease lease) const
{
    const std::lock_guard lock (mutex);

    // An ended or empty lease counts as superseded, which makes work still running under it stop.
    if (! active || lease.serial == 0 || serial != lease.serial)
        return true;

    return applyingTicketed ? latestTicket > ticketBeingApplied : superseded;
}

bool StateAuthority::isBusy() const
{
    const std::lock_guard lock (mutex);
    // Counts the snapshot phase as busy, though no lease is active yet. The answer may be out of
    // date as soon as the mutex is released.
    return active || capturing;
}
