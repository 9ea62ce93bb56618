#pragma once

#include <array>
#include <atomic>

/*  A ring of record slots that carries frames from one producer thread (typically the audio
    thread) to one reader (typically a message-thread timer), without locks.

    The producer either fills a claimed slot in place over as many calls as it needs (claim,
    write through slot(), publish) or hands over a finished record (push). The reader copies
    the oldest unread record (pop). A ring of n slots holds at most n - 1 unread records: the
    producer never writes the slot just before the reader's index, so a slot is never written
    while it may be read, and while the ring is full new frames are dropped, the unread ones
    kept.

    The record storage is fixed at construction; nothing is allocated and nothing waits. The
    read and write indices sit on separate cache lines.
*/
template <typename Record, int numSlots = 4>
class SlotRing
{
public:
    static_assert (numSlots >= 2);
    static constexpr int capacity = numSlots;

    //==============================================================================
    // The producer thread only.

    /** The slot to fill for the next frame, or -1 while the ring is full. */
    int claim() const noexcept
    {
        const int write = writeIndex.load (std::memory_order_relaxed);
        return next (write) == readIndex.load (std::memory_order_acquire) ? -1 : write;
    }

    /** A claimed slot's record, to fill in place. */
    Record& slot (int index) noexcept { return records[(size_t) index]; }

    /** Hands a slot returned by claim() to the reader. */
    void publish (int index) noexcept { writeIndex.store (next (index), std::memory_order_release); }

    /** Copies a finished record into the ring; false (and nothing written) while it is full. */
    bool push (const Record& record) noexcept
    {
        const int index = claim();

        if (index < 0)
            return false;

        records[(size_t) index] = record;
        publish (index);
        return true;
    }

    //==============================================================================
    // The reader thread only.

    /** Copies the oldest unread record into out and frees its slot; false (out unchanged) when
        nothing is waiting.
    */
    bool pop (Record& out) noexcept
    {
        const int read = readIndex.load (std::memory_order_relaxed);

        if (read == writeIndex.load (std::memory_order_acquire))
            return false;

        out = records[(size_t) read];
        readIndex.store (next (read), std::memory_order_release);
        return true;
    }

private:
    static constexpr int next (int index) noexcept { return (index + 1) % numSlots; }

    std::array<Record, (size_t) numSlots> records {};
    alignas (64) std::atomic<int> readIndex { 0 };
    alignas (64) std::atomic<int> writeIndex { 0 };
};
