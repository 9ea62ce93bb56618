#pragma once

#include <array>
#include <atomic>

/*  Three copies of a record that one writer thread keeps refreshing and readers on other
    threads copy the newest of, without locks and without waiting.

    The writer copies a new record into a buffer that is neither the newest nor pinned by a
    reader, then makes it the newest; when every other buffer is pinned the record is dropped.
    A reader pins the newest buffer, checks that it is still the newest (else unpins and tries
    again, at most three times), copies it and unpins. A buffer is therefore never written
    while a reader copies it, and a reader never waits: under constant churn it gives up.

    Pins and the newest index are sequentially consistent: the reader's pin must be visible
    to the writer's check before the reader trusts the newest index it reads after pinning.
*/
template <typename Record>
class PinnedTripleBuffer
{
public:
    static constexpr int numBuffers = 3;
    static constexpr int maxReadTries = 3;

    /** Publishes a copy of the record; false when every free buffer was pinned (dropped).
        The one writer thread only.
    */
    bool publish (const Record& record) noexcept
    {
        const int newest = latest.load();

        for (int i = 1; i <= numBuffers; ++i)
        {
            const int candidate = (newest + i + numBuffers) % numBuffers;

            if (candidate != newest && pins[(size_t) candidate].load() == 0)
            {
                buffers[(size_t) candidate] = record;
                latest.store (candidate);
                return true;
            }
        }

        return false;
    }

    /** Copies the newest record into out; false (out unchanged) when none was published yet
        or the writer kept replacing it during three tries. Any reader thread.
    */
    bool read (Record& out) noexcept
    {
        for (int attempt = 0; attempt < maxReadTries; ++attempt)
        {
            const int index = latest.load();

            if (index < 0 || index >= numBuffers)
                return false;

            auto& pin = pins[(size_t) index];
            pin.fetch_add (1);

            if (latest.load() == index)
            {
                out = buffers[(size_t) index];
                pin.fetch_sub (1);
                return true;
            }

            pin.fetch_sub (1);
        }

        return false;
    }

    /** The index of the newest buffer, -1 before the first publish. */
    int getLatestIndex() const noexcept { return latest.load(); }

private:
    std::array<Record, numBuffers> buffers {};
    std::array<std::atomic<int>, numBuffers> pins {};
    std::atomic<int> latest { -1 };
};
