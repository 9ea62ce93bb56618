/*
 * Counts the heap allocations, frees and blocking lock calls a thread makes while a guard is armed
 * on it. On glibc without a sanitizer, the allocator, pthread, semaphore and operator new entry
 * points are defined here; each adds to the tally that the thread-local armedTally points at, if
 * there is one, and forwards to the C library. A guard points armedTally at its own tally and
 * later puts the previous one back, so guards nest on one thread, with the innermost alone
 * counting. isAvailable() proves once that the replacements are really reached.
 */
#include "Support/AudioThreadGuard.h"

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <cstring>
#include <new>

#include <dlfcn.h>
#include <pthread.h>
#include <semaphore.h>

// The sanitizer runtimes replace the allocator and the pthread calls themselves; a second
// replacement on top of theirs would break them, so such builds only report "unavailable".
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
 #define ORVANE_GUARD_REPLACES_CALLS 0
#elif defined(__has_feature)
 #if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
  // Clang reports its sanitizers through __has_feature. The test is nested because a compiler
  // without that operator could not parse it. With no sanitizer the macro stays undefined and the
  // next block decides.
  #define ORVANE_GUARD_REPLACES_CALLS 0
 #endif
#endif

#if ! defined(ORVANE_GUARD_REPLACES_CALLS)
 #if defined(__GLIBC__)
  // __GLIBC__ comes from the system headers, so this test must stay below the includes.
  #define ORVANE_GUARD_REPLACES_CALLS 1
 #else
  #define ORVANE_GUARD_REPLACES_CALLS 0
 #endif
#endif

namespace
{
using Tally = orvane::test::AudioThreadGuard::Tally;

// Trivial and initial-exec, so that reading it inside malloc never allocates or calls into
// the dynamic linker.
__thread Tally* armedTally __attribute__ ((tls_model ("initial-exec"))) = nullptr;

// Does nothing on a thread with no guard armed. Relaxed order is enough, as the counters publish
// no other data. Without the replacements nothing calls it, hence maybe_unused.
[[maybe_unused]] inline void countOn (std::atomic<int> Tally::*counter) noexcept
{
    if (auto* tally = armedTally)
        (tally->*counter).fetch_add (1, std::memory_order_relaxed);
}
} // namespace

#if ORVANE_GUARD_REPLACES_CALLS

extern "C"
{
// The allocator is reached through these glibc entry points and not through dlsym, which may
// itself allocate and would then come back into the replacement.
void* __libc_malloc (size_t) noexcept;
void* __libc_calloc (size_t, size_t) noexcept;
void* __libc_realloc (void*, size_t) noexcept;
void* __libc_memalign (size_t, size_t) noexcept;
void __libc_free (void*) noexcept;
}

namespace
{
inline void countAllocation (size_t bytes) noexcept
{
    if (auto* tally = armedTally)
    {
        tally->allocations.fetch_add (1, std::memory_order_relaxed);
        tally->allocatedBytes.fetch_add (bytes, std::memory_order_relaxed);
    }
}
// Freeing null releases nothing, so it is not counted.
inline void countFree (const void* ptr) noexcept
{
    if (ptr != nullptr)
        countOn (&Tally::frees);
}
// Adds one per call, whether or not the caller really has to wait. The try-lock calls are not
// replaced and so never count.
inline void countLockWait() noexcept { countOn (&Tally::lockWaits); }

/** The C library's own definition of a pthread or semaphore call, looked up once. Plain atomics
    rather than a function-local static: a static's guard could itself wait on a mutex.
*/
template <typename Function>
Function nextDefinition (std::atomic<void*>& cache, const char* name, const char* version) noexcept
{
    void* found = cache.load (std::memory_order_acquire);

    if (found == nullptr)
    {
        // RTLD_NEXT skips the definition in this program; an ordinary lookup could find the
        // replacement, which would call itself for ever. The version matters because glibc can
        // export several under one name, such as pthread_cond_wait, whose oldest form expects a
        // different condition layout.
        found = dlvsym (RTLD_NEXT, name, version);

        // Another architecture or glibc release may not have that version tag, so the plain name
        // is tried before giving up.
        if (found == nullptr)
            found = dlsym (RTLD_NEXT, name);

        if (found == nullptr)
            std::abort();

        // Threads that arrive here together find and store the same address, so no lock is needed.
        cache.store (found, std::memory_order_release);
    }

    return reinterpret_cast<Function> (found);
}

// Each use gets its own constant-initialised cache, which needs no initialisation guard.
#define ORVANE_NEXT(name, version)                                                         \
    ([]() noexcept {                                                                       \
        static constinit std::atomic<void*> cache { nullptr };                             \
        return nextDefinition<decltype (&::name)> (cache, #name, version);                 \
    }())

// Accepts powers of two that are multiples of the pointer size. With 8-byte pointers 16 passes, 24
// fails because 24 & 23 is 16, and 4 fails the first test; 0 passes both and needs the last one.
bool isValidPosixAlignment (size_t alignment) noexcept
{
    return alignment % sizeof (void*) == 0 && (alignment & (alignment - 1)) == 0 && alignment != 0;
}

void* allocateForNew (size_t size, size_t alignment)
{
    // Counted once with the size asked for, however often the loop below retries.
    countAllocation (size);

    // malloc may answer a size of 0 with null, which the loop would take for failure, while
    // operator new must return a real pointer.
    if (size == 0)
        size = 1;

    for (;;)
    {
        // malloc already aligns for max_align_t, so an alignment of 0 (plain new) goes there, and
        // only stricter ones, such as 64, need memalign. Calling glibc directly keeps one new from
        // being counted twice.
        void* ptr = alignment > alignof (std::max_align_t) ? __libc_memalign (alignment, size) : __libc_malloc (size);

        if (ptr != nullptr)
            return ptr;

        // The standard contract of operator new: a handler may release memory, after which the
        // request is tried again, or it may throw to end the loop.
        if (auto handler = std::get_new_handler())
            handler();
        else
            throw std::bad_alloc();
    }
}

void* allocateForNewNoThrow (size_t size, size_t alignment) noexcept
{
    // A new-handler may throw too, and an exception leaving a noexcept function would end the
    // program.
    try
    {
        return allocateForNew (size, alignment);
    }
    catch (...)
    {
        return nullptr;
    }
}

void freeForDelete (void* ptr) noexcept
{
    countFree (ptr);
    // Plain and aligned blocks come from the same glibc heap, so one call releases both. It
    // bypasses the replaced free, which would count the block again.
    __libc_free (ptr);
}
} // namespace

//==============================================================================
extern "C"
{
void* malloc (size_t size) noexcept
{
    countAllocation (size);
    return __libc_malloc (size);
}

void* calloc (size_t count, size_t size) noexcept
{
    countAllocation (count * size);
    return __libc_calloc (count, size);
}

void* realloc (void* ptr, size_t size) noexcept
{
    // A resize counts as one free and one allocation even if the block stays in place; with a null
    // ptr only the allocation counts.
    countFree (ptr);
    countAllocation (size);
    return __libc_realloc (ptr, size);
}

void* reallocarray (void* ptr, size_t count, size_t size) noexcept
{
    size_t bytes = 0;

    // An overflowing product fails before anything is counted, and the old block stays valid.
    if (__builtin_mul_overflow (count, size, &bytes))
    {
        errno = ENOMEM;
        return nullptr;
    }

    // Goes through the replaced realloc, which does the counting.
    return realloc (ptr, bytes);
}

void free (void* ptr) noexcept
{
    countFree (ptr);
    __libc_free (ptr);
}

void* memalign (size_t alignment, size_t size) noexcept
{
    countAllocation (size);
    return __libc_memalign (alignment, size);
}

void* aligned_alloc (size_t alignment, size_t size) noexcept
{
    countAllocation (size);
    return __libc_memalign (alignment, size);
}

int posix_memalign (void** result, size_t alignment, size_t size) noexcept
{
    countAllocation (size);

    // Both failures are returned as error codes, with *result left untouched.
    if (! isValidPosixAlignment (alignment))
        return EINVAL;

    void* ptr = __libc_memalign (alignment, size);

    if (ptr == nullptr)
        return ENOMEM;

    *result = ptr;
    return 0;
}

//==============================================================================
int pthread_mutex_lock (pthread_mutex_t* mutex) noexcept
{
    countLockWait();
    return ORVANE_NEXT (pthread_mutex_lock, "GLIBC_2.2.5") (mutex);
}

int pthread_mutex_timedlock (pthread_mutex_t* mutex, const struct timespec* deadline) noexcept
{
    countLockWait();
    // glibc 2.34 moved the pthread library into libc and gave many of its calls this tag; on an
    // older one the plain-name lookup takes over.
    return ORVANE_NEXT (pthread_mutex_timedlock, "GLIBC_2.34") (mutex, deadline);
}

int pthread_mutex_clocklock (pthread_mutex_t* mutex, clockid_t clock, const struct timespec* deadline) noexcept
{
    countLockWait();
    return ORVANE_NEXT (pthread_mutex_clocklock, "GLIBC_2.34") (mutex, clock, deadline);
}

int pthread_rwlock_rdlock (pthread_rwlock_t* lock) noexcept
{
    countLockWait();
    return ORVANE_NEXT (pthread_rwlock_rdlock, "GLIBC_2.34") (lock);
}

int pthread_rwlock_wrlock (pthread_rwlock_t* lock) noexcept
{
    countLockWait();
    return ORVANE_NEXT (pthread_rwlock_wrlock, "GLIBC_2.34") (lock);
}

// Waits are cancellation points: these must let the unwinding of a cancelled thread through.
int pthread_cond_wait (pthread_cond_t* condition, pthread_mutex_t* mutex)
{
    countLockWait();
    return ORVANE_NEXT (pthread_cond_wait, "GLIBC_2.3.2") (condition, mutex);
}

int pthread_cond_timedwait (pthread_cond_t* condition, pthread_mutex_t* mutex, const struct timespec* deadline)
{
    countLockWait();
    return ORVANE_NEXT (pthread_cond_timedwait, "GLIBC_2.3.2") (condition, mutex, deadline);
}

int pthread_cond_clockwait (pthread_cond_t* condition, pthread_mutex_t* mutex, clockid_t clock, const struct timespec* deadline)
{
    countLockWait();
    return ORVANE_NEXT (pthread_cond_clockwait, "GLIBC_2.34") (condition, mutex, clock, deadline);
}

int sem_wait (sem_t* semaphore)
{
    countLockWait();
    return ORVANE_NEXT (sem_wait, "GLIBC_2.34") (semaphore);
}

int sem_timedwait (sem_t* semaphore, const struct timespec* deadline)
{
    countLockWait();
    return ORVANE_NEXT (sem_timedwait, "GLIBC_2.34") (semaphore, deadline);
}

int sem_clockwait (sem_t* semaphore, clockid_t clock, const struct timespec* deadline)
{
    countLockWait();
    return ORVANE_NEXT (sem_clockwait, "GLIBC_2.34") (semaphore, clock, deadline);
}
} // extern "C"

//==============================================================================
void* operator new (size_t size) { return allocateForNew (size, 0); }
// The 0 means no special alignment. All the standard forms are replaced together, so a block never
// passes between two allocators.
void* operator new[] (size_t size) { return allocateForNew (size, 0); }
void* operator new (size_t size, std::align_val_t alignment) { return allocateForNew (size, (size_t) alignment); }
void* operator new[] (size_t size, std::align_val_t alignment) { return allocateForNew (size, (size_t) alignment); }
void* operator new (size_t size, const std::nothrow_t&) noexcept { return allocateForNewNoThrow (size, 0); }
void* operator new[] (size_t size, const std::nothrow_t&) noexcept { return allocateForNewNoThrow (size, 0); }
void* operator new (size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept { return allocateForNewNoThrow (size, (size_t) alignment); }
void* operator new[] (size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept { return allocateForNewNoThrow (size, (size_t) alignment); }

// The size and alignment arguments below are ignored, as glibc needs only the pointer. The nothrow
// forms run when a constructor throws inside a nothrow new.
void operator delete (void* ptr) noexcept { freeForDelete (ptr); }
void operator delete[] (void* ptr) noexcept { freeForDelete (ptr); }
void operator delete (void* ptr, size_t) noexcept { freeForDelete (ptr); }
void operator delete[] (void* ptr, size_t) noexcept { freeForDelete (ptr); }
void operator delete (void* ptr, std::align_val_t) noexcept { freeForDelete (ptr); }
void operator delete[] (void* ptr, std::align_val_t) noexcept { freeForDelete (ptr); }
void operator delete (void* ptr, size_t, std::align_val_t) noexcept { freeForDelete (ptr); }
void operator delete[] (void* ptr, size_t, std::align_val_t) noexcept { freeForDelete (ptr); }
void operator delete (void* ptr, const std::nothrow_t&) noexcept { freeForDelete (ptr); }
void operator delete[] (void* ptr, const std::nothrow_t&) noexcept { freeForDelete (ptr); }
void operator delete (void* ptr, std::align_val_t, const std::nothrow_t&) noexcept { freeForDelete (ptr); }
void operator delete[] (void* ptr, std::align_val_t, const std::nothrow_t&) noexcept { freeForDelete (ptr); }

#endif // ORVANE_GUARD_REPLACES_CALLS

//==============================================================================
namespace orvane::test
{

// The previous tally is saved in the initialiser list, before the body overwrites it. Only the
// constructing thread is counted, because armedTally is thread-local.
AudioThreadGuard::AudioThreadGuard() noexcept
    : previous (armedTally), armed (true)
{
    armedTally = &tally;
}

AudioThreadGuard::~AudioThreadGuard()
{
    // Without this the thread would go on counting into a destroyed tally.
    disarm();
}

void AudioThreadGuard::disarm() noexcept
{
    // Acts only for the innermost guard on the calling thread, so a second call or one from
    // another thread changes nothing. Nested guards must therefore end in reverse order.
    if (armed && armedTally == &tally)
    {
        armedTally = previous;
        armed = false;
    }
}

AudioThreadGuard::Counts AudioThreadGuard::getCounts() const noexcept
{
    // The four loads are not one snapshot: while the counted thread still runs, they may belong to
    // slightly different moments.
    return { tally.allocations.load (std::memory_order_relaxed),
             tally.frees.load (std::memory_order_relaxed),
             tally.lockWaits.load (std::memory_order_relaxed),
             tally.allocatedBytes.load (std::memory_order_relaxed) };
}

void AudioThreadGuard::reset() noexcept
{
    // The guard stays armed, so counting goes on from zero.
    tally.allocations.store (0, std::memory_order_relaxed);
    tally.frees.store (0, std::memory_order_relaxed);
    tally.lockWaits.store (0, std::memory_order_relaxed);
    tally.allocatedBytes.store (0, std::memory_order_relaxed);
}

std::string AudioThreadGuard::describe() const
{
    // Read first, because building the text may allocate and, on the armed thread, would be
    // counted as well.
    const auto counts = getCounts();
    return "allocations " + std::to_string (counts.allocations) + ", frees " + std::to_string (counts.frees)
         + ", lock waits " + std::to_string (counts.lockWaits);
}

bool AudioThreadGuard::isAvailable() noexcept
{
#if ORVANE_GUARD_REPLACES_CALLS
    // A build that silently lost the replacements would report every thread clean: prove once
    // that a malloc, a free and a lock made here are really seen.
    static const bool working = []
    {
        Tally probe;
        // Saved so that a guard already armed on this thread gets its tally back and never sees
        // the probe's own calls.
        auto* const saved = armedTally;
        armedTally = &probe;

        // strdup allocates inside the C library, so this also proves that the library's own
        // calls reach the replacement.
        char* (*volatile duplicate) (const char*) = &strdup;
        // Calling through volatile pointers hides the callee from the compiler, which could
        // otherwise remove a matching allocation and free.
        void (*volatile release) (void*) = &std::free;
        release (duplicate ("probe"));

        pthread_mutex_t mutex;
        pthread_mutex_init (&mutex, nullptr);
        int (*volatile lock) (pthread_mutex_t*) = &pthread_mutex_lock;
        lock (&mutex);
        pthread_mutex_unlock (&mutex);
        pthread_mutex_destroy (&mutex);

        // Put back before the return, as probe is a local about to be destroyed.
        armedTally = saved;
        // Exactly one of each: 0 means a replacement was not reached, and 2 that one call was
        // counted twice.
        return probe.allocations.load() == 1 && probe.frees.load() == 1 && probe.lockWaits.load() == 1;
    }();

    return working;
#else
    return false;
#endif
}

} // namespace orvane::test
