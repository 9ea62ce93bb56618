#pragma once

#include "Core/SharedObjectPublisher.h"
#include "Parameters/NoteDnaRuntimeTable.h"

#include <atomic>
#include <cstdint>

/*  Publication of compiled Note DNA tables to the voices.

    The message thread (or a thread running a state restore) compiles a table, prepares its
    publication and commits it; preparing holds the store's writer lock until the commit, so
    that a restore can prepare the table together with the rest of the new state and commit
    them at once, and a publication can be refused ("saturated") before anything changes.
    The audio thread pins the current table once per block (RuntimeTablePin), hands it to the
    voices for the render and unpins it: wait-free, never allocating or freeing. Replaced
    tables wait in 16 retirement places and are freed by the writer once nobody holds them.
*/
namespace ORVANE::NoteDNA
{

static constexpr int kMaxRetiredTables = 16;

/** One published copy of a table. Its table's generation equals the block's. */
struct PublishedTable
{
    explicit PublishedTable (const RuntimeTable& compiled) noexcept : table (compiled) {}

    RuntimeTable table;
    std::atomic<int32_t> pins { 0 };
    uint64_t generation = 0;
};

class RuntimeStore;

/** A prepared publication: holds the store's writer lock and the new table until commit() or
    destruction (which frees the table and changes nothing). Movable, not copyable.
*/
class RuntimePublication
{
public:
    RuntimePublication() = default;
    RuntimePublication (RuntimePublication&&) noexcept = default;
    RuntimePublication& operator= (RuntimePublication&&) noexcept = default;

    /** True when preparation succeeded and the publication was not committed yet. */
    bool isPrepared() const noexcept { return publication.isPrepared() && publication.getBlock() != nullptr; }

    /** The retirement place reserved for the current table (0..15), or 16 when none is needed
        or none was free.
    */
    int getPlace() const noexcept { return publication.getPlace(); }

    /** The generation the table will be published under (0 when not prepared). */
    uint64_t getGeneration() const noexcept { return isPrepared() ? publication.getBlock()->generation : 0; }

    /** Makes the prepared table the published one and releases the writer lock. False, with
        nothing changed, when the publication is not prepared.
    */
    bool commit();

private:
    friend class RuntimeStore;
    using Publisher = orvane::SharedObjectPublisher<PublishedTable, kMaxRetiredTables>;

    explicit RuntimePublication (Publisher::Publication&& p) noexcept : publication (std::move (p)) {}

    Publisher::Publication publication;
};

/** The processor's store of the published Note DNA table. */
class RuntimeStore
{
public:
    RuntimeStore() = default;

    /** Message thread: copies the compiled table into a new block under the next generation
        and returns the prepared publication, holding the writer lock. When every retirement
        place holds a table still in use it returns an unprepared publication; nothing changes
        and no generation is used.
    */
    RuntimePublication preparePublication (const RuntimeTable& compiled);

    /** Audio thread, wait-free: the current table with one more pin, or nullptr before the
        first publication. Give it back with unpin().
    */
    PublishedTable* pinCurrent() noexcept { return publisher.pin(); }

    /** Audio thread, wait-free: gives back a pin; nullptr is ignored. */
    static void unpin (PublishedTable* table) noexcept { Publisher::unpin (table); }

    /** The last generation handed out (0 before the first publication). Any thread. */
    uint64_t getLastGeneration() const noexcept { return publisher.getLastGeneration(); }

    /** Message thread: how many retired tables are still waiting to be freed. */
    int getNumRetired() const { return publisher.getNumRetired(); }

private:
    using Publisher = RuntimePublication::Publisher;
    Publisher publisher;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RuntimeStore)
};

/** The processing block's pin of the current table: taken at construction, given back on every
    way out of the scope. Audio thread.
*/
class RuntimeTablePin
{
public:
    explicit RuntimeTablePin (RuntimeStore& store) noexcept : pinned (store.pinCurrent()) {}
    ~RuntimeTablePin() { RuntimeStore::unpin (pinned); }

    /** The pinned table, or nullptr when nothing is published. */
    const RuntimeTable* getTable() const noexcept { return pinned != nullptr ? &pinned->table : nullptr; }

private:
    PublishedTable* pinned;

    JUCE_DECLARE_NON_COPYABLE (RuntimeTablePin)
};

} // namespace ORVANE::NoteDNA
