#pragma once

#include <array>
#include <atomic>
#include <concepts>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

namespace orvane
{

/** What a published block must carry besides its payload: a count of the readers that hold it
    pinned, and the generation the publisher gave it.
*/
template <typename Block>
concept PublishableBlock = requires (Block& block) {
    { block.pins } -> std::same_as<std::atomic<int32_t>&>;
    { block.generation } -> std::same_as<uint64_t&>;
};

/** Hands immutable heap blocks (Note DNA tables, samples, wavetables, MSEG shapes) from the
    message thread to the audio thread, so that the audio thread never locks, waits,
    allocates or frees, and no block is freed while anyone can still read it.

    Thread contract
    - Readers (the audio thread, any number of threads): pin(), unpin(), visit() and ScopedPin.
      Wait-free: a few sequentially consistent atomic increments and loads, no lock, no
      allocation, no free. A pinned block stays alive and unchanged until it is unpinned.
      A block must never be modified once published.
    - Writers (the message thread, or a thread running a state restore): prepare()/commit(),
      publish(), withdraw(), reclaim() and the destructor. They are serialised by an internal
      mutex; they allocate and free, and withdraw() may yield for a bounded time.

    How it stays safe: the writer swaps the atomic `published` pointer and parks the block it
    replaced in one of numRetiredPlaces places. It deletes a parked block only while no reader
    is between loading `published` and pinning (`readers` is 0) and the block has no pins.
    A reader that loaded the old pointer is therefore either still counted in `readers`, which
    holds off every deletion, or has already pinned the block, which keeps it. When every place
    holds a block that is still pinned, a new publication is refused ("saturated") instead of
    waiting or freeing a block in use.

    The publisher owns the current block and the parked ones; destroying it frees them without
    waiting for pins, so its owner must make sure no reader outlives it.

    Block is the caller's own struct with a payload and the two members PublishableBlock asks for:
    @code
    struct PublishedThing { Thing thing; std::atomic<int32_t> pins { 0 }; uint64_t generation = 0; };
    orvane::SharedObjectPublisher<PublishedThing> publisher;

    publisher.publish (std::make_unique<PublishedThing> (...));   // message thread

    const orvane::SharedObjectPublisher<PublishedThing>::ScopedPin pin (publisher);   // audio thread
    if (const auto* block = pin.get()) use (block->thing);
    @endcode
*/
template <PublishableBlock Block, int numRetiredPlaces = 16>
class SharedObjectPublisher
{
public:
    static_assert (numRetiredPlaces > 0);

    /** The place index that means "no retirement place". */
    static constexpr int noPlace = numRetiredPlaces;

    /** The attempts withdraw() makes by default before it gives up. */
    static constexpr int defaultWithdrawAttempts = 4096;

    SharedObjectPublisher() = default;

    /** Frees the current and every parked block without waiting for pins. */
    ~SharedObjectPublisher()
    {
        const std::lock_guard lock (mutex);
        published.exchange (nullptr);
        current.reset();

        for (auto& place : retired)
            place.reset();
    }

    //==============================================================================
    /** Readers, any thread: returns the published block with one more pin, or nullptr.
        Give the pin back with unpin().
    */
    Block* pin() noexcept
    {
        readers.fetch_add (1);
        Block* block = published.load();

        if (block != nullptr)
            block->pins.fetch_add (1);

        readers.fetch_sub (1);
        return block;
    }

    /** Readers, any thread: gives back a pin taken by pin(); nullptr is ignored. */
    static void unpin (Block* block) noexcept
    {
        if (block != nullptr)
            block->pins.fetch_sub (1);
    }

    /** Readers, any thread: calls fn with the published block (or nullptr) while holding off
        every deletion, and returns what fn returns. fn must be short and must not block; use it
        to copy something out of the block, e.g. a shared reference, without pinning it.
    */
    template <typename Fn>
    decltype (auto) visit (Fn&& fn) const
    {
        struct Entered
        {
            explicit Entered (std::atomic<int32_t>& c) noexcept : count (c) { count.fetch_add (1); }
            ~Entered() { count.fetch_sub (1); }
            std::atomic<int32_t>& count;
        } entered (readers);

        return std::forward<Fn> (fn) (static_cast<const Block*> (published.load()));
    }

    /** A pin held for the life of a scope (e.g. one audio block). */
    class ScopedPin
    {
    public:
        explicit ScopedPin (SharedObjectPublisher& publisher) noexcept : block (publisher.pin()) {}
        ~ScopedPin() { unpin (block); }

        const Block* get() const noexcept { return block; }

    private:
        Block* block;

        ScopedPin (const ScopedPin&) = delete;
        ScopedPin& operator= (const ScopedPin&) = delete;
    };

    //==============================================================================
    /** A prepared publication. It holds the publisher's writer mutex from prepare() until it
        is committed or destroyed, so that a caller can prepare several things and commit them
        together; destroying it uncommitted frees its block and changes nothing.
    */
    class Publication
    {
    public:
        Publication() = default;

        Publication (Publication&& other) noexcept
            : publisher (std::exchange (other.publisher, nullptr)),
              lock (std::move (other.lock)),
              block (std::move (other.block)),
              place (std::exchange (other.place, noPlace))
        {
        }

        Publication& operator= (Publication&& other) noexcept
        {
            // Release what this one holds before taking the other's.
            lock = {};
            block.reset();
            publisher = std::exchange (other.publisher, nullptr);
            lock = std::move (other.lock);
            block = std::move (other.block);
            place = std::exchange (other.place, noPlace);
            return *this;
        }

        /** True after a successful prepare() and until commit(). */
        bool isPrepared() const noexcept { return publisher != nullptr && lock.owns_lock(); }

        /** The block to be published (nullptr when publishing nothing); still writable. */
        Block* getBlock() const noexcept { return block.get(); }

        /** The retirement place reserved for the current block, or noPlace. */
        int getPlace() const noexcept { return place; }

        /** Makes the prepared block (or nothing) the published one. Returns false and changes
            nothing when the publication was not prepared; on success it is left empty and the
            mutex unlocked.
        */
        bool commit()
        {
            if (! isPrepared())
                return false;

            if (publisher->current != nullptr && place == noPlace)
                return false;

            publisher->published.exchange (block.get());

            if (publisher->current != nullptr)
                publisher->retired[(size_t) place] = std::move (publisher->current);

            publisher->current = std::move (block);
            publisher->reclaimLocked();

            publisher = nullptr;
            place = noPlace;
            lock.unlock();
            return true;
        }

    private:
        friend class SharedObjectPublisher;

        SharedObjectPublisher* publisher = nullptr;
        std::unique_lock<std::mutex> lock;
        std::unique_ptr<Block> block;
        int place = noPlace;

        Publication (const Publication&) = delete;
        Publication& operator= (const Publication&) = delete;
    };

    //==============================================================================
    /** Writers: locks the writer mutex, deletes parked blocks nobody holds, and reserves a place
        for the current block. A non-null block gets the next generation. When every place is
        still taken the block is freed and an unprepared publication (place noPlace) returned;
        no generation is used up then. A null block means "publish nothing".
    */
    Publication prepare (std::unique_ptr<Block> block)
    {
        Publication publication;
        publication.lock = std::unique_lock (mutex);
        reclaimLocked();

        if (current != nullptr)
        {
            publication.place = findFreePlaceLocked();

            if (publication.place == noPlace)
                return {};
        }

        if (block != nullptr)
        {
            block->pins.store (0);
            block->generation = generationCounter.fetch_add (1) + 1;
        }

        publication.publisher = this;
        publication.block = std::move (block);
        return publication;
    }

    /** Writers: prepare() and commit() in one call; false when saturated. */
    bool publish (std::unique_ptr<Block> block)
    {
        return prepare (std::move (block)).commit();
    }

    /** Writers: stops publishing anything and frees or parks the last block, yielding while a
        reader is entering or no place is free, at most maxAttempts times. Returns false when it
        gave up: nothing is published then, and the next withdraw() or publication retries.
    */
    bool withdraw (int maxAttempts = defaultWithdrawAttempts)
    {
        const std::lock_guard lock (mutex);
        const Block* previous = published.exchange (nullptr);

        if (previous == nullptr && current == nullptr)
        {
            reclaimLocked();
            return true;
        }

        for (int attempt = 0; attempt < maxAttempts; ++attempt)
        {
            if (readers.load() != 0)
            {
                std::this_thread::yield();
                continue;
            }

            deleteUnpinnedRetiredLocked();

            if (current == nullptr)
                return true;

            if (current->pins.load() == 0)
            {
                current.reset();
                return true;
            }

            if (const auto place = findFreePlaceLocked(); place != noPlace)
            {
                retired[(size_t) place] = std::move (current);
                return true;
            }

            std::this_thread::yield();
        }

        return false;
    }

    /** Writers: publishes the block the publisher still owns after a withdraw() that gave up,
        so that readers see it again. Returns false when it owns none.
    */
    bool republishCurrent()
    {
        const std::lock_guard lock (mutex);

        if (current == nullptr)
            return false;

        published.exchange (current.get());
        return true;
    }

    /** Writers: deletes parked blocks that nobody holds. */
    void reclaim()
    {
        const std::lock_guard lock (mutex);
        reclaimLocked();
    }

    //==============================================================================
    /** The last generation handed out (0 before the first). Any thread. */
    uint64_t getLastGeneration() const noexcept { return generationCounter.load(); }

    /** Writers: how many places hold a parked block. */
    int getNumRetired() const
    {
        const std::lock_guard lock (mutex);
        int count = 0;

        for (const auto& place : retired)
            count += place != nullptr ? 1 : 0;

        return count;
    }

    /** Writers: whether the publisher owns a current block (it may be withdrawn). */
    bool hasCurrent() const
    {
        const std::lock_guard lock (mutex);
        return current != nullptr;
    }

private:
    void reclaimLocked()
    {
        if (readers.load() == 0)
            deleteUnpinnedRetiredLocked();
    }

    void deleteUnpinnedRetiredLocked()
    {
        for (auto& place : retired)
            if (place != nullptr && place->pins.load() == 0)
                place.reset();
    }

    int findFreePlaceLocked() const noexcept
    {
        for (int i = 0; i < numRetiredPlaces; ++i)
            if (retired[(size_t) i] == nullptr)
                return i;

        return noPlace;
    }

    std::atomic<Block*> published { nullptr };
    mutable std::atomic<int32_t> readers { 0 };
    std::atomic<uint64_t> generationCounter { 0 };

    mutable std::mutex mutex;
    std::unique_ptr<Block> current;
    std::array<std::unique_ptr<Block>, (size_t) numRetiredPlaces> retired;

    SharedObjectPublisher (const SharedObjectPublisher&) = delete;
    SharedObjectPublisher& operator= (const SharedObjectPublisher&) = delete;
};

} // namespace orvane
