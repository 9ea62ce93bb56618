#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <type_traits>

/*  A multi-value record that one thread writes and others read without locks.

    The writer makes the sequence counter odd, stores the record and makes the counter even
    again; a reader takes a copy as consistent when the counter was even and unchanged across
    its read. The record is held as atomic words, so a reader racing the writer reads a torn
    copy it then throws away, never undefined behaviour.
*/
template <typename Record>
class SequencedRecord
{
    static_assert (std::is_trivially_copyable_v<Record>);

public:
    /** One writer thread (the audio thread); never blocks. */
    void write (const Record& record) noexcept
    {
        const auto start = sequence.load (std::memory_order_relaxed) + 1;
        sequence.store (start | 1u, std::memory_order_relaxed);

        // Release stores keep the odd count ahead of every word a reader can see.
        std::array<uint32_t, numWords> staged {};
        std::memcpy (staged.data(), &record, sizeof (Record));
        for (size_t i = 0; i < numWords; ++i)
            words[i].store (staged[i], std::memory_order_release);

        sequence.store ((start | 1u) + 1, std::memory_order_release);
    }

    /** Any thread: copies the record and returns true when the copy is consistent. */
    bool tryRead (Record& out) const noexcept
    {
        const auto before = sequence.load (std::memory_order_acquire);
        if ((before & 1u) != 0)
            return false;

        std::array<uint32_t, numWords> staged {};
        for (size_t i = 0; i < numWords; ++i)
            staged[i] = words[i].load (std::memory_order_acquire);

        if (sequence.load (std::memory_order_relaxed) != before)
            return false;

        std::memcpy (static_cast<void*> (&out), staged.data(), sizeof (Record));
        return true;
    }

    /** The number of completed writes times two (even) or a write in progress (odd). */
    uint32_t getSequence() const noexcept { return sequence.load (std::memory_order_acquire); }

private:
    static constexpr size_t numWords = (sizeof (Record) + sizeof (uint32_t) - 1) / sizeof (uint32_t);

    std::atomic<uint32_t> sequence { 0 };
    std::array<std::atomic<uint32_t>, numWords> words {};
};
