/*
 * Checks the guard against real calls: that allocations, frees and lock waits are counted, that
 * try-locks and other threads' calls are not, and that disarming and nesting move the counting as
 * promised. The first two tests run tables of small calls through a shared helper, which arms a
 * fresh guard around each one and compares the counts with that row's minimums. The other two arm
 * guards by hand, because there the order of arming, disarming and joining is what is tested. Each
 * test skips itself where the guard is unavailable.
 */
#include "Support/AudioThreadGuard.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <array>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <shared_mutex>
#include <thread>
#include <vector>

#include <pthread.h>
#include <semaphore.h>

using orvane::test::AudioThreadGuard;

namespace
{
// Keeps the optimiser from eliding an allocation it can see is unused.
void keep (const void* ptr) { asm volatile ("" : : "r"(ptr) : "memory"); }

struct Call
{
    const char* name;
    std::function<void()> run;
    // Lower bounds in the order allocations, frees, lock waits. A library may do more work than
    // the row needs, so exact counts are not asked for; allocatedBytes stays zero and is not
    // compared.
    AudioThreadGuard::Counts atLeast;
};

// The std::function was built with the table, before the guard exists, so only running it falls
// inside the counted stretch.
void expectCounted (const Call& call)
{
    AudioThreadGuard guard;
    call.run();
    // Disarmed before the expectations, so nothing they allocate gets into the counts.
    guard.disarm();

    const auto counts = guard.getCounts();
    EXPECT_GE (counts.allocations, call.atLeast.allocations) << call.name;
    EXPECT_GE (counts.frees, call.atLeast.frees) << call.name;
    EXPECT_GE (counts.lockWaits, call.atLeast.lockWaits) << call.name;
    EXPECT_FALSE (counts.isClean()) << call.name;
}
} // namespace

TEST (AudioThreadGuard, CountsEveryWayOfAllocatingAndFreeing)
{
    if (! AudioThreadGuard::isAvailable())
        GTEST_SKIP() << "audio-thread guard unavailable in this build";

    // Growing a block with realloc counts on both sides: the realloc row allocates twice (8, then
    // 4096 bytes) and frees twice (the second realloc, then free), hence { 2, 2, 0 }.
    const Call calls[] = {
        { "malloc/free", [] { void* p = std::malloc (24); keep (p); std::free (p); }, { 1, 1, 0 } },
        { "calloc", [] { void* p = std::calloc (4, 8); keep (p); std::free (p); }, { 1, 1, 0 } },
        { "realloc", [] { void* p = std::realloc (nullptr, 8); keep (p); p = std::realloc (p, 4096); keep (p); std::free (p); }, { 2, 2, 0 } },
        { "posix_memalign", [] { void* p = nullptr; EXPECT_EQ (posix_memalign (&p, 64, 100), 0); keep (p); std::free (p); }, { 1, 1, 0 } },
        { "aligned_alloc", [] { void* p = std::aligned_alloc (64, 128); keep (p); std::free (p); }, { 1, 1, 0 } },
        { "new/delete", [] { auto* p = new int (3); keep (p); delete p; }, { 1, 1, 0 } },
        { "new[]/delete[]", [] { auto* p = new float[64]; keep (p); delete[] p; }, { 1, 1, 0 } },
        { "over-aligned new", [] { struct alignas (128) Wide { float v[32]; }; auto* p = new Wide(); keep (p); delete p; }, { 1, 1, 0 } },
        { "nothrow new", [] { auto* p = new (std::nothrow) double[8]; keep (p); delete[] p; }, { 1, 1, 0 } },
        { "vector growth", [] { std::vector<int> v; v.push_back (1); keep (v.data()); }, { 1, 1, 0 } },
        { "juce::String", [] { juce::String s ("a text too long for any small-string buffer"); keep (s.toRawUTF8()); }, { 1, 1, 0 } },
        { "strdup inside the C library", [] { char* p = strdup ("x"); keep (p); std::free (p); }, { 1, 1, 0 } },
    };

    for (const auto& call : calls)
        expectCounted (call);
}

TEST (AudioThreadGuard, CountsBlockingLockWaitsButNotTryLocks)
{
    if (! AudioThreadGuard::isAvailable())
        GTEST_SKIP() << "audio-thread guard unavailable in this build";

    // Everything the calls need is built before the guard is armed.
    std::mutex mutex;
    std::timed_mutex timedMutex;
    std::shared_mutex sharedMutex;
    std::condition_variable condition;
    juce::CriticalSection section;
    pthread_cond_t rawCondition;
    pthread_mutex_t rawMutex;
    pthread_cond_init (&rawCondition, nullptr);
    pthread_mutex_init (&rawMutex, nullptr);
    sem_t semaphore;
    // Starting at 4, the semaphore never runs out: sem_wait takes it to 3 and the later
    // sem_trywait to 2, so neither can block.
    sem_init (&semaphore, 0, 4);

    // No lock here is contended, so a row counts the calls that could wait, not actual waiting.
    // The shared_mutex row makes one read and one write lock, giving 2; the wait_for row locks the
    // mutex and then waits, also 2. Unlocks add nothing.
    const Call calls[] = {
        { "std::mutex", [&] { mutex.lock(); mutex.unlock(); }, { 0, 0, 1 } },
        { "std::timed_mutex", [&] { (void) timedMutex.try_lock_for (std::chrono::milliseconds (1)); timedMutex.unlock(); }, { 0, 0, 1 } },
        { "std::shared_mutex", [&] { sharedMutex.lock_shared(); sharedMutex.unlock_shared(); sharedMutex.lock(); sharedMutex.unlock(); }, { 0, 0, 2 } },
        { "juce::CriticalSection", [&] { const juce::ScopedLock sl (section); }, { 0, 0, 1 } },
        { "condition_variable::wait_for", [&] { std::unique_lock lock (mutex); condition.wait_for (lock, std::chrono::microseconds (10)); }, { 0, 0, 2 } },
        { "pthread_cond_timedwait", [&] {
              pthread_mutex_lock (&rawMutex);
              timespec deadline {};
              // A condition variable with default attributes measures its deadline on
              // CLOCK_REALTIME. The deadline is the present moment, so the wait times out at once
              // although nobody signals.
              clock_gettime (CLOCK_REALTIME, &deadline);
              pthread_cond_timedwait (&rawCondition, &rawMutex, &deadline);
              pthread_mutex_unlock (&rawMutex);
          }, { 0, 0, 2 } },
        { "sem_wait", [&] { sem_wait (&semaphore); }, { 0, 0, 1 } },
    };

    for (const auto& call : calls)
        expectCounted (call);

    AudioThreadGuard guard;
    if (mutex.try_lock())
        mutex.unlock();
    if (section.tryEnter())
        section.exit();
    (void) sem_trywait (&semaphore);
    guard.disarm();
    EXPECT_TRUE (guard.getCounts().isClean()) << "try-locks must be allowed: " << guard.describe();

    sem_destroy (&semaphore);
    pthread_cond_destroy (&rawCondition);
    pthread_mutex_destroy (&rawMutex);
}

TEST (AudioThreadGuard, StaysQuietOnPlainWorkAndCountsOnlyTheArmedThread)
{
    if (! AudioThreadGuard::isAvailable())
        GTEST_SKIP() << "audio-thread guard unavailable in this build";

    std::atomic<bool> armed { false }, done { false };
    std::thread other ([&]
    {
        // Holds the allocations and locks back until the main thread has armed its guard, so that
        // they really overlap it.
        while (! armed.load())
            std::this_thread::yield();

        // Another thread allocating and locking while this one is guarded.
        std::mutex m;
        for (int i = 0; i < 1000; ++i)
        {
            const std::lock_guard lock (m);
            std::vector<int> v (16);
            keep (v.data());
        }

        done = true;
    });

    std::array<float, 256> samples {};
    std::atomic<int> shared { 0 };

    // Armed after the thread is started, since creating a std::thread allocates on this thread.
    AudioThreadGuard guard;
    armed = true;

    float phase = 0.0f;
    for (auto& s : samples)
    {
        s = std::sin (phase) * 0.5f;
        phase += 0.01f;
        shared.fetch_add (1, std::memory_order_relaxed);
    }
    keep (samples.data());

    // Spinning keeps the guard armed until the other thread has finished its 1000 rounds, without
    // a lock wait of its own.
    while (! done.load())
        std::this_thread::yield();

    guard.disarm();
    other.join();

    EXPECT_TRUE (guard.getCounts().isClean()) << guard.describe();
}

TEST (AudioThreadGuard, ArmsPerThreadDisarmsAndNests)
{
    if (! AudioThreadGuard::isAvailable())
        GTEST_SKIP() << "audio-thread guard unavailable in this build";

    // Armed on a worker, read after joining it.
    std::unique_ptr<AudioThreadGuard> workerGuard;
    std::thread worker ([&]
    {
        // The guard's own storage is allocated before its constructor arms it, so the count stays
        // at exactly 1.
        workerGuard = std::make_unique<AudioThreadGuard>();
        std::unique_ptr<int[]> counted (new int[4]);
        keep (counted.get());
        // Must happen on this thread, because the guard is destroyed later on the main one.
        workerGuard->disarm();
        std::unique_ptr<int[]> notCounted (new int[4]);
        keep (notCounted.get());
    });
    worker.join();
    EXPECT_EQ (workerGuard->getCounts().allocations, 1);

    AudioThreadGuard outer;
    {
        AudioThreadGuard inner;
        auto* p = new int (1);
        keep (p);
        delete p;
        EXPECT_EQ (inner.getCounts().allocations, 1);
        EXPECT_EQ (inner.getCounts().frees, 1);
    }
    EXPECT_TRUE (outer.getCounts().isClean()) << "the inner guard took the calls";

    // This allocation straddles the disarm: new is counted, delete is not.
    auto* q = new int (2);
    keep (q);
    outer.disarm();
    delete q;
    EXPECT_EQ (outer.getCounts().allocations, 1) << "the outer guard is armed again after the inner one";
    EXPECT_EQ (outer.getCounts().frees, 0) << "nothing counts once disarmed";
}
