#pragma once

#include <array>
#include <atomic>

/*  A four-place ring that carries finished analysis results from one worker thread to one
    message-thread reader, without locks. The writer leaves a result when a place is free;
    the reader only ever wants the newest and skips the others.

    The read and write indices sit on separate cache lines so that the two sides do not
    invalidate each other's line on every step.
*/
template <typename Record>
class LatestResultRing
{
public:
    static constexpr int capacity = 4;

    /** Leaves a result; false (and nothing written) while the reader has not freed a place.
        The writer thread only.
    */
    bool push (const Record& record) noexcept
    {
        const int write = writeIndex.load (std::memory_order_relaxed);
        const int next = (write + 1) % capacity;

        if (next == readIndex.load (std::memory_order_acquire))
            return false;

        records[(size_t) write] = record;
        writeIndex.store (next, std::memory_order_release);
        return true;
    }

    /** Takes every waiting result and leaves the newest in out; true when there was one.
        With none waiting, out is left as it was. The reader thread only.
    */
    bool drainLatest (Record& out) noexcept
    {
        bool took = false;
        int read = readIndex.load (std::memory_order_relaxed);

        while (read != writeIndex.load (std::memory_order_acquire))
        {
            const Record taken = records[(size_t) read];
            read = (read + 1) % capacity;
            readIndex.store (read, std::memory_order_release);
            out = taken;
            took = true;
        }

        return took;
    }

private:
    std::array<Record, capacity> records {};
    alignas (64) std::atomic<int> readIndex { 0 };
    alignas (64) std::atomic<int> writeIndex { 0 };
};
