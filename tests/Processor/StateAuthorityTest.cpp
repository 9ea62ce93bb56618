/*
 * Checks the rules StateAuthority keeps while threads compete to hold a lease on plugin state. Two
 * fakes stand in for its collaborators: one keeps the state as text and records the host blobs it
 * is given, the other counts suspensions and gesture closings of MIDI learn. The tests acquire a
 * lease, queue blobs or maps under it and release it, then read what the fakes recorded. Much of
 * the work under test happens inside acquire and release, so the order of calls around those two
 * matters. A final stress run repeats the cycle on several threads at once.
 */
#include "Processor/State/StateAuthority.h"

#include "Support/DeadlockWatchdog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace
{
/** A MIDI learn manager reduced to what the authority touches. */
struct FakeMidiLearn final : StateAuthority::MidiLearnControl
{
    // Both counters hold a balance, not a total: resume takes off what suspend added. A final zero
    // therefore shows that each suspend had its resume and that the pair was given the same flag;
    // suspend (true) followed by resume (false) would leave intakePauseCount at 1.
    void suspend (bool pauseIntake) override
    {
        ++suspendCount;
        intakePauseCount += pauseIntake ? 1 : 0;
    }
    void resume (bool pauseIntake) override
    {
        --suspendCount;
        intakePauseCount -= pauseIntake ? 1 : 0;
    }
    // A default-constructed thread id equals that of no running thread, so nobody counts as marked
    // until a test stores an id.
    bool isCurrentThreadMarked() const override { return markedThread.load() == std::this_thread::get_id(); }
    void closeOpenGestures() override
    {
        ++gestureClosings;

        // Lets a test run code in the middle of acquire, at the point where gestures are ended.
        if (onCloseGestures)
            onCloseGestures();
    }
    void applyMap (const juce::ValueTree& map) override
    {
        ++mapsApplied;
        // Assigning a ValueTree shares the underlying node instead of copying it. If the caller
        // passed its own tree, later edits of that tree would show up in lastMap, which is what
        // the deep copy check relies on.
        lastMap = map;
    }
    void renewGenerations() override { ++renewals; }

    std::atomic<int> suspendCount { 0 }, intakePauseCount { 0 }, gestureClosings { 0 }, mapsApplied { 0 }, renewals { 0 };
    std::atomic<std::thread::id> markedThread {};
    std::function<void()> onCloseGestures;
    juce::ValueTree lastMap;
};

/** An owner whose state is a text; "restoring" a blob makes the blob's text the state. */
struct FakeOwner final : StateAuthority::Owner
{
    juce::MemoryBlock serializeStateWithMidiLearn() override
    {
        const std::lock_guard lock (stateMutex);
        // The block holds the UTF-8 bytes without a terminator, so "initial" gives 7 bytes.
        return { state.toRawUTF8(), state.getNumBytesAsUTF8() };
    }

    void restoreQueuedHostBlob (const void* data, size_t size, StateLease lease) override
    {
        const std::lock_guard lock (stateMutex);
        // Sampled during the restore because the count is back to zero by the time the test can
        // look. Without a counter to watch, the flag stays false.
        intakePausedDuringRestore = intakePaused != nullptr && intakePaused->load() > 0;
        state = juce::String::fromUTF8 (static_cast<const char*> (data), (int) size);
        restoredUnder.push_back (lease.serial);
        restoredBlobs.add (state);
    }

    // The default id means that any thread may write state. Setting an id limits writing to that
    // one thread.
    bool isStateWriterThread() const override { return writerThread == std::thread::id() || writerThread == std::this_thread::get_id(); }
    void deferHostBlob (juce::MemoryBlock blob) override { deferred.add (blob.toString()); }
    void dropIntentPrePreviewSnapshot() override { ++prePreviewDrops; }
    StateAuthority::MidiLearnControl* getMidiLearnControl() override { return midiLearn; }

    // Guards the text and the restore records, since the stress test serializes and restores from
    // several threads.
    std::mutex stateMutex;
    juce::String state { "initial" };
    std::vector<uint64_t> restoredUnder;
    juce::StringArray restoredBlobs, deferred;
    std::thread::id writerThread {};
    int prePreviewDrops = 0;
    StateAuthority::MidiLearnControl* midiLearn = nullptr;
    const std::atomic<int>* intakePaused = nullptr;
    bool intakePausedDuringRestore = false;
};

// Returns whether the blob was accepted, which needs a lease held on behalf of the calling thread.
bool queueText (StateAuthority& authority, const juce::String& text)
{
    return authority.queueHostBlobIfHolder (text.toRawUTF8(), text.getNumBytesAsUTF8());
}
} // namespace

//==============================================================================
TEST (StateAuthority, GrantsSerialsFromOneAndRefusesReentryExceptTheNestedGenesisRestore)
{
    FakeOwner owner;
    StateAuthority authority (owner);

    const auto first = authority.acquire (StateLeaseReason::Undo);
    EXPECT_EQ (first.serial, 1u);
    EXPECT_FALSE (first.nested);
    EXPECT_TRUE (authority.isLeaseCurrent (first));
    // Waiting here would never end, because the thread that must release the lease is the one
    // asking.
    EXPECT_TRUE (authority.acquire (StateLeaseReason::PresetLoad).isEmpty()) << "the holder's own thread is refused";
    authority.release (first);
    EXPECT_FALSE (authority.isBusy());
    EXPECT_TRUE (authority.isLeaseSuperseded (first)) << "a released lease may no longer commit";

    const auto preview = authority.acquire (StateLeaseReason::IntentLivePreview);
    // The refused preset load used up no serial, so the second granted lease gets 2 and not 3.
    EXPECT_EQ (preview.serial, 2u);
    const auto nested = authority.acquire (StateLeaseReason::IntentTransactionRestore);
    // The nested lease shares serial 2 with the preview, so only the nested flag tells the two
    // apart.
    EXPECT_EQ (nested.serial, preview.serial);
    EXPECT_TRUE (nested.nested);
    authority.release (nested);
    EXPECT_TRUE (authority.isLeaseCurrent (preview)) << "releasing the nested lease leaves the preview's lease";
    authority.release (preview);
    EXPECT_FALSE (authority.isBusy());
}

TEST (StateAuthority, HolderReadsThePreSessionSnapshotOthersDoNot)
{
    FakeOwner owner;
    StateAuthority authority (owner);

    const auto lease = authority.acquire (StateLeaseReason::PresetLoad);
    // Changed after the lease was granted, so reading "initial" below proves the snapshot was
    // taken before the session touched the state.
    owner.state = "half way through a preset load";

    juce::MemoryBlock seen;
    ASSERT_TRUE (authority.copyPreSessionSnapshotIfHolder (seen));
    EXPECT_EQ (seen.toString(), "initial");

    // Starts as true so that the expectation fails unless the thread really stored a refusal. The
    // immediate join makes the plain bool safe to read.
    bool otherThreadWasHolder = true;
    std::thread ([&] { otherThreadWasHolder = authority.copyPreSessionSnapshotIfHolder (seen); }).join();
    EXPECT_FALSE (otherThreadWasHolder);

    authority.release (lease);
    EXPECT_FALSE (authority.copyPreSessionSnapshotIfHolder (seen));
}

TEST (StateAuthority, QueuedHostBlobsSupersedeTheLeaseAndOnlyTheNewestIsAppliedAtRelease)
{
    FakeOwner owner;
    StateAuthority authority (owner);

    EXPECT_FALSE (queueText (authority, "no lease")) << "nothing is queued without a lease";

    const auto lease = authority.acquire (StateLeaseReason::PresetLoad);
    ASSERT_TRUE (authority.beginTicketedRestore (lease));
    EXPECT_FALSE (authority.isLeaseSuperseded (lease));

    ASSERT_TRUE (queueText (authority, "host blob 1"));
    EXPECT_TRUE (authority.isLeaseSuperseded (lease)) << "a blob queued during the restore supersedes it";
    ASSERT_TRUE (queueText (authority, "host blob 2"));
    // Ending the restore does not clear the superseded mark: the lease still may not commit, and
    // its release applies the waiting blob.
    authority.endQueuedApply (lease);
    EXPECT_TRUE (authority.isLeaseSuperseded (lease));
    EXPECT_FALSE (authority.isLeaseCurrent (lease));

    authority.release (lease);
    EXPECT_EQ (owner.restoredBlobs, juce::StringArray ("host blob 2"));
    EXPECT_EQ (owner.restoredUnder, std::vector<uint64_t> { lease.serial }) << "applied under the ending lease";
    EXPECT_EQ (owner.prePreviewDrops, 1) << "an applied host state drops the Genesis restore point";
    EXPECT_FALSE (authority.isBusy());
}

TEST (StateAuthority, OnlyBlobsQueuedAfterATicketedRestoreBeganSupersedeIt)
{
    FakeOwner owner;
    StateAuthority authority (owner);

    const auto lease = authority.acquire (StateLeaseReason::Undo);
    // Queued before the restore begins, so it lies behind the point from which
    // beginTicketedRestore looks for newer blobs.
    ASSERT_TRUE (queueText (authority, "earlier"));
    ASSERT_TRUE (authority.beginTicketedRestore (lease));
    EXPECT_FALSE (authority.isLeaseSuperseded (lease)) << "the blob queued before the restore began does not stop it";
    ASSERT_TRUE (queueText (authority, "later"));
    EXPECT_TRUE (authority.isLeaseSuperseded (lease));
    authority.endQueuedApply (lease);
    authority.release (lease);
    // The release hands over one blob only. "later" replaced "earlier", which never reaches the
    // owner.
    EXPECT_EQ (owner.restoredBlobs, juce::StringArray ("later"));

    EXPECT_FALSE (authority.beginTicketedRestore (lease)) << "a released lease cannot begin a restore";
    EXPECT_FALSE (authority.beginTicketedRestore ({}));
}

// The blocks share one fake, so renewals and mapsApplied add up across them: renewals goes from 0
// to 1 with the undo, stays there for the preset load, which applies a map instead, and reaches 2
// with the last read.
TEST (StateAuthority, MidiLearnIsSuspendedWhileALeaseIsHeldAndSettledAtRelease)
{
    FakeMidiLearn midiLearn;
    FakeOwner owner;
    owner.midiLearn = &midiLearn;
    StateAuthority authority (owner);

    {
        const auto read = authority.acquire (StateLeaseReason::StateRead);
        EXPECT_EQ (midiLearn.suspendCount, 1);
        EXPECT_EQ (midiLearn.intakePauseCount, 0) << "a read does not pause the controller intake";
        authority.release (read);
        EXPECT_EQ (midiLearn.gestureClosings, 0) << "a read neither ends gestures nor settles bindings";
        EXPECT_EQ (midiLearn.renewals + midiLearn.mapsApplied, 0);
    }

    {
        const auto undo = authority.acquire (StateLeaseReason::Undo);
        EXPECT_EQ (midiLearn.suspendCount, 1);
        EXPECT_EQ (midiLearn.intakePauseCount, 1);
        EXPECT_EQ (midiLearn.gestureClosings, 1) << "gestures end when the lease is granted";
        authority.release (undo);
        EXPECT_EQ (midiLearn.renewals, 1) << "a state without a map keeps the bindings with new generations";
        EXPECT_EQ (midiLearn.mapsApplied, 0);
    }

    {
        const auto load = authority.acquire (StateLeaseReason::PresetLoad);
        juce::ValueTree map ("MidiLearnMap");
        map.setProperty ("version", 1, nullptr);
        authority.stashMidiLearnMap (load, true, map);
        // Edits the caller's tree between stash and release. A stash that shared the node would
        // deliver version 99.
        map.setProperty ("version", 99, nullptr);
        authority.release (load);
        EXPECT_EQ (midiLearn.mapsApplied, 1);
        EXPECT_EQ ((int) midiLearn.lastMap["version"], 1) << "the stash is a deep copy";
    }

    {
        // A host blob applied at the end of a read still pauses the controller intake.
        owner.intakePaused = &midiLearn.intakePauseCount;
        const auto read = authority.acquire (StateLeaseReason::StateRead);
        ASSERT_TRUE (queueText (authority, "queued during a read"));
        authority.release (read);
        EXPECT_TRUE (owner.intakePausedDuringRestore);
        EXPECT_EQ (midiLearn.renewals, 2) << "and settles the bindings";
    }

    EXPECT_EQ (midiLearn.suspendCount, 0);
    EXPECT_EQ (midiLearn.intakePauseCount, 0);
}

TEST (StateAuthority, ALeaseSupersededWhileItsGesturesEndIsGivenUp)
{
    FakeMidiLearn midiLearn;
    FakeOwner owner;
    owner.midiLearn = &midiLearn;
    StateAuthority authority (owner);

    // Queues a blob from inside acquire, on the thread that is just being granted the lease.
    midiLearn.onCloseGestures = [&]
    {
        midiLearn.onCloseGestures = nullptr;
        queueText (authority, "arrived while gestures ended");
    };

    EXPECT_TRUE (authority.acquire (StateLeaseReason::PresetLoad).isEmpty());
    EXPECT_EQ (owner.restoredBlobs, juce::StringArray ("arrived while gestures ended")) << "the blob is still applied";
    // The caller got an empty lease and has nothing to release, so acquire itself must have
    // released the lease, applied the blob and resumed MIDI learn.
    EXPECT_FALSE (authority.isBusy());
    EXPECT_EQ (midiLearn.suspendCount, 0);
    EXPECT_EQ (midiLearn.intakePauseCount, 0);
}

TEST (StateAuthority, OtherThreadsWaitForTheHolderAndMidiLearnOperationsAreRefusedInstead)
{
    FakeMidiLearn midiLearn;
    FakeOwner owner;
    owner.midiLearn = &midiLearn;
    StateAuthority authority (owner);

    const auto held = authority.acquire (StateLeaseReason::PresetLoad);
    std::atomic<bool> otherGranted { false };

    std::thread other ([&]
    {
        // Blocks until the main thread releases its lease, or is granted at once if this thread
        // starts only after that. The serial is higher in both cases.
        const auto lease = authority.acquire (StateLeaseReason::StateRead);
        otherGranted = ! lease.isEmpty();
        EXPECT_GT (lease.serial, held.serial);
        authority.release (lease);
    });

    // A MIDI learn operation of another thread must not wait for the lease.
    std::thread marked ([&]
    {
        midiLearn.markedThread = std::this_thread::get_id();
        EXPECT_TRUE (authority.acquire (StateLeaseReason::StateRead).isEmpty());
        juce::MemoryBlock seen;
        EXPECT_TRUE (authority.copyPreSessionSnapshotIfHolder (seen)) << "it works on the holder's behalf";
        midiLearn.markedThread = std::thread::id();
    });
    // Joined while the lease is still held. If the marked thread waited for the lease, this join
    // would never return.
    marked.join();

    EXPECT_FALSE (otherGranted) << "nobody else holds a lease while this one is active";
    authority.release (held);
    other.join();
    EXPECT_TRUE (otherGranted);
}

TEST (StateAuthority, BlobsQueuedOnAThreadThatMayNotWriteStateAreHandedBack)
{
    FakeOwner owner;
    StateAuthority authority (owner);
    // Names the test's own thread as the only writer, so the host thread below may hold a lease
    // but not restore state.
    owner.writerThread = std::thread::id (std::this_thread::get_id());

    std::thread host ([&]
    {
        const auto read = authority.acquire (StateLeaseReason::StateRead);
        ASSERT_TRUE (queueText (authority, "from a host thread"));
        // The release runs on the host thread, so the blob goes to deferHostBlob and not to
        // restoreQueuedHostBlob.
        authority.release (read);
    });
    host.join();

    EXPECT_TRUE (owner.restoredBlobs.isEmpty());
    EXPECT_EQ (owner.deferred, juce::StringArray ("from a host thread"));
}

//==============================================================================
TEST (StateAuthority, StressManyThreadsNeverHoldTwoLeasesAndNeverDeadlock)
{
    FakeMidiLearn midiLearn;
    FakeOwner owner;
    owner.midiLearn = &midiLearn;
    StateAuthority authority (owner);

    std::atomic<int> holders { 0 }, maxHolders { 0 }, granted { 0 };
    constexpr int numThreads = 4, iterations = 400;

    auto work = [&] (int seed)
    {
        // Fixed seeds repeat each thread's choice of reasons and blobs from run to run; how the
        // threads interleave still varies.
        std::mt19937 random ((unsigned) seed);

        for (int i = 0; i < iterations; ++i)
        {
            const auto reason = (StateLeaseReason) (random() % 10);
            const auto lease = authority.acquire (reason);

            // An empty lease holds nothing, so it must be neither counted nor released.
            if (lease.isEmpty())
                continue;

            // Counted after the grant and, further down, uncounted before the release. The count
            // thus lies strictly within the time the lease is held and can pass 1 only if two
            // threads hold one together.
            const auto now = ++holders;
            maxHolders = std::max (maxHolders.load(), now);
            ++granted;

            authority.beginTicketedRestore (lease);

            // Roughly one round in four leaves a blob for the release to apply.
            if (random() % 4 == 0)
                queueText (authority, "blob " + juce::String (seed) + "/" + juce::String (i));

            EXPECT_FALSE (authority.isLeaseSuperseded (lease) && authority.isLeaseCurrent (lease));
            authority.endQueuedApply (lease);
            --holders;
            authority.release (lease);
        }
    };

    {
        // Declared before the threads and alive until the joins are done, so a join that hangs
        // falls within its watch.
        const orvane::test::DeadlockWatchdog watchdog ("threads acquiring and releasing leases", std::chrono::minutes (5));
        std::vector<std::thread> threads;

        for (int t = 0; t < numThreads; ++t)
            threads.emplace_back (work, t + 1);

        for (auto& thread : threads)
            thread.join();
    }

    // Exactly 1 means that leases were granted and that no two of them overlapped.
    EXPECT_EQ (maxHolders, 1);
    EXPECT_GT (granted, 0);
    EXPECT_FALSE (authority.isBusy());
    EXPECT_EQ (midiLearn.suspendCount, 0);
    EXPECT_EQ (midiLearn.intakePauseCount, 0);
}
