#pragma once

#include <atomic>
#include <string>

namespace orvane::test
{

/** Counts the heap allocations, frees and blocking lock waits made by one thread while
    the guard is armed on it.

    The test binary replaces malloc, calloc, realloc, free, posix_memalign, aligned_alloc,
    memalign, the global operator new/delete family, and pthread_mutex_lock (and its timed
    forms), pthread_cond_wait/timedwait/clockwait, pthread_rwlock_rdlock/wrlock and
    sem_wait/timedwait/clockwait. Each of those, when made by the thread the guard is armed
    on, counts. Try-locks never count: the audio thread may use them. Calls from any other
    thread never count, so a test can arm a guard around the audio side of a stress test while
    other threads allocate freely. When no guard is armed the cost is one thread-local load.

    Arm it on the thread under test (the one that runs processBlock or a reader loop), do the
    work, then read the counts:
    @code
    AudioThreadGuard guard;            // armed on this thread until destroyed or disarmed
    processor.processBlock (buffer, midi);
    guard.disarm();
    ORVANE_EXPECT_AUDIO_THREAD_CLEAN (guard);
    @endcode

    Built with AddressSanitizer or ThreadSanitizer, whose runtimes replace the allocator and
    the pthread calls themselves, the replacements are compiled out and isAvailable() returns
    false; ORVANE_EXPECT_AUDIO_THREAD_CLEAN then skips the test instead of failing it.

    One guard may be armed per thread at a time; nesting restores the outer guard.
*/
class AudioThreadGuard
{
public:
    struct Counts
    {
        int allocations = 0;
        int frees = 0;
        int lockWaits = 0;
        size_t allocatedBytes = 0; // all bytes asked for: a bound on what the thread held at once

        bool isClean() const noexcept { return allocations == 0 && frees == 0 && lockWaits == 0; }
    };

    /** Arms the guard on the calling thread. */
    AudioThreadGuard() noexcept;

    /** Disarms it if it is still armed. A guard armed on another thread must have been
        disarmed there first.
    */
    ~AudioThreadGuard();

    /** Stops counting. Call it from the thread that armed the guard. */
    void disarm() noexcept;

    /** The counts so far; safe to read from any thread (e.g. after joining the armed one). */
    Counts getCounts() const noexcept;

    /** Sets the counts back to zero (the guard stays armed). */
    void reset() noexcept;

    /** "allocations 0, frees 0, lock waits 0" */
    std::string describe() const;

    /** False when the build cannot observe the calls (sanitizer runtimes own them). */
    static bool isAvailable() noexcept;

    /** Shared with the replaced functions; not for tests. */
    struct Tally
    {
        std::atomic<int> allocations { 0 };
        std::atomic<int> frees { 0 };
        std::atomic<int> lockWaits { 0 };
        std::atomic<size_t> allocatedBytes { 0 };
    };

private:
    Tally tally;
    Tally* previous = nullptr;
    bool armed = false;

    AudioThreadGuard (const AudioThreadGuard&) = delete;
    AudioThreadGuard& operator= (const AudioThreadGuard&) = delete;
};

} // namespace orvane::test

/** Expects that the guarded thread neither allocated, freed nor waited on a lock; skips the
    rest of the test where the guard is unavailable, so put it after the test's other checks.
*/
#define ORVANE_EXPECT_AUDIO_THREAD_CLEAN(guard)                                                      \
    do                                                                                               \
    {                                                                                                \
        if (! ::orvane::test::AudioThreadGuard::isAvailable())                                       \
            GTEST_SKIP() << "audio-thread guard unavailable in this build (sanitizer runtime)";      \
        EXPECT_TRUE ((guard).getCounts().isClean()) << "guarded thread made " << (guard).describe(); \
    } while (false)
