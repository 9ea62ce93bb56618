#pragma once

#include "Parameters/ModRoute.h"

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <optional>

/*  The lock-free store of the 32 modulation routes.

    Writers (parameter changes from any thread, route and ORVANE EQ edits and state restores on
    the message thread) update a slot field by field. Each field is an atomic; a per-slot count
    of writes in progress and a version bumped at the end of every write let the one reader,
    the thread that takes the parameter snapshot, tell a consistent read from one that raced a
    write. A read that raced is answered from the slot's mirror, a copy of its last consistent
    read, so the audio thread never waits and never sees half a route.

    Routes can be bound to ORVANE EQ instances of the FX chain. Up to 8 instances are registered
    by id at chain positions 0..7; each registration carries a serial and the table's epoch, and
    a route remembers the serial and epoch it was bound under. A binding is current only while
    its lane still holds that registration in the current epoch, which a reader checks with a
    handful of atomic loads.
*/

/** The result of ModEqRouteTable::readSlot. An invalid read has every field 0 and lane -1. */
struct ModRouteRead
{
    bool valid = false;
    bool fresh = false;       // read from the slot itself
    bool fromMirror = false;  // the slot was being written; this is its last consistent read
    bool eqBound = false;

    int32_t source = 0;
    int32_t destination = 0;
    int32_t grainTarget = 0;
    int32_t eqParameter = 0;
    float depth = 0.0f;
    int32_t lane = -1;
    uint64_t eqInstanceSerial = 0;
    uint64_t eqEpoch = 0;
    int32_t eqResolved = 0;

    /** The route as the modulation matrix takes it; the empty route when the read is invalid. */
    ModRoute toRoute() const noexcept
    {
        if (! valid)
            return {};

        return { source, destination, grainTarget, eqParameter, depth, lane, eqInstanceSerial, eqEpoch, eqBound };
    }
};

/** One registered ORVANE EQ instance; the record's index in the table is its chain position. */
struct ModEqInstanceRecord
{
    bool active = false;
    juce::String instanceId;
    int32_t fxSlot = -1;
    uint64_t serial = 0;
    uint64_t epoch = 0;
};

/** An ORVANE EQ instance of the chain, as a rebuild receives it. */
struct ModEqInstanceSpec
{
    bool present = false;
    juce::String instanceId;
    int32_t fxSlot = -1;
};

/** One slot's route, as a rebuild receives it. */
struct ModRouteSpec
{
    int32_t source = 0;
    int32_t destination = 0;
    int32_t grainTarget = 0;
    int32_t eqParameter = 0;
    float depth = 0.0f;
    int32_t lane = -1;
    juce::String instanceId;
};

struct ModEqRebuildResult
{
    uint64_t epoch = 0;
    int32_t registered = 0;
    int32_t rejected = 0;
    int32_t resolved = 0;
    int32_t unresolved = 0;
};

/** The route fields the parameter intake writes one at a time. */
enum class ModRouteField
{
    source,
    destination,
    grainTarget,
    eqParameter,
    depth
};

class ModEqRouteTable
{
public:
    static constexpr int numSlots = numModulationSlots;
    static constexpr int numLanes = 8;
    static constexpr int maxEqParameter = 30;

    /** Every slot, mirror, registration and counter 0; every instance record free. */
    ModEqRouteTable();

    //==============================================================================
    /** Reads one slot (0..31). Wait-free: a fixed number of atomic loads and at most one mirror
        copy. Called by one reader thread at a time (the audio thread through the parameter
        snapshot, or the message thread before processing starts).
    */
    ModRouteRead readSlot (int slot) noexcept;

    //==============================================================================
    /** Writes one route field of a slot (0..31) in a single-slot write; any thread. The four
        selector fields take the nearest integer to the value (a choice index), depth takes the
        value unchanged. Out-of-range slots are ignored.
    */
    void setSlotField (int slot, ModRouteField field, float value) noexcept;

    /** The parameter intake: when the id is one of the 160 modulation slot parameter ids
        ("MOD" + slot 1..32 + "_SRC", "_DST", "_GRAIN_DST", "_OEQ_DST" or "_DEPTH"), writes that
        one field of the slot as setSlotField does and returns true; returns false for any other
        id. Any thread.
    */
    bool setFieldFromParameter (const juce::String& parameterId, float value) noexcept;

    /** Binds a slot to an EQ instance at a lane with an EQ band parameter (0..30) and returns
        whether the binding resolved (the instance sits at that lane). False for a slot outside
        0..31. Message thread (writers that touch instance ids).
    */
    bool setSlotDestination (int slot, const juce::String& instanceId, int lane, int eqParameter);

    /** Registers an instance id at a chain position 0..7. Refused for an empty id, a position
        outside 0..7, an id that was ever registered in this table, or an occupied position.
    */
    bool registerInstance (const juce::String& instanceId, int fxSlot);

    /** Frees the instance's position and clears every slot bound to it; returns the number of
        slots cleared, 0 when the id is not registered. The id can never be registered again.
    */
    int unregisterInstance (const juce::String& instanceId);

    /** Moves an instance to another position and rebinds its slots there; returns the number of
        slots rebound, 0 when it already sits there, -1 when refused (position outside 0..7,
        id not registered, position occupied).
    */
    int moveInstance (const juce::String& instanceId, int newFxSlot);

    /** Replaces every instance and every route in one whole-table write under a new epoch. */
    ModEqRebuildResult rebuild (const std::array<ModEqInstanceSpec, numLanes>& instances,
                                const std::array<ModRouteSpec, numSlots>& routes);

    /** The active record with that id; none for an empty id, an id no active record has, or an
        id more than one active record has.
    */
    std::optional<ModEqInstanceRecord> findInstance (const juce::String& instanceId) const;

    /** The EQ instance id a slot is bound to (empty when none). */
    juce::String getSlotInstanceId (int slot) const;

    //==============================================================================
    /** Brackets a write that changes the whole table; while one lasts every read is served
        from the mirrors. Any thread; may nest and overlap.
    */
    void beginTableWrite() noexcept;
    void endTableWrite() noexcept;

    /** Brackets a write to one slot (0..31). */
    void beginSlotWrite (int slot) noexcept;
    void endSlotWrite (int slot) noexcept;

    //==============================================================================
    uint64_t getCurrentEpoch() const noexcept { return currentEpoch.load(); }
    uint64_t getRebuildCount() const noexcept { return rebuildCount.load(); }
    uint64_t getBindingsClearedByUnregister() const noexcept { return bindingsClearedByUnregister.load(); }
    uint64_t getBindingsMovedByMove() const noexcept { return bindingsMovedByMove.load(); }

private:
    struct ModRouteEntry
    {
        std::atomic<int32_t> source { 0 };
        std::atomic<int32_t> destination { 0 };
        std::atomic<int32_t> grainTarget { 0 };
        std::atomic<int32_t> eqParameter { 0 };
        std::atomic<float> depth { 0.0f };
        std::atomic<int32_t> lane { 0 };
        std::atomic<uint64_t> eqInstanceSerial { 0 };
        std::atomic<uint64_t> eqEpoch { 0 };
        std::atomic<int32_t> eqResolved { 0 };
        std::atomic<int32_t> writers { 0 };
        std::atomic<uint64_t> version { 0 };
    };

    struct ModEqLaneRegistration
    {
        std::atomic<uint64_t> serial { 0 };
        std::atomic<uint64_t> epoch { 0 };
        std::atomic<int32_t> active { 0 };
    };

    /** The nine route fields of a slot, as copied by a read. */
    struct RouteFields
    {
        int32_t source = 0;
        int32_t destination = 0;
        int32_t grainTarget = 0;
        int32_t eqParameter = 0;
        float depth = 0.0f;
        int32_t lane = 0;
        uint64_t eqInstanceSerial = 0;
        uint64_t eqEpoch = 0;
        int32_t eqResolved = 0;
    };

    static uint64_t drawFromCounter (std::atomic<uint64_t>& counter) noexcept;
    static ModRouteRead makeRead (const RouteFields&, bool fresh, bool eqBound) noexcept;

    bool isBindingCurrent (const RouteFields&) const noexcept;
    ModRouteRead readMirror (int slot) const noexcept;
    void setLaneRegistration (int lane, uint64_t serial, uint64_t epoch, bool active) noexcept;

    // Instance-id side; callers hold idLock.
    int findActiveRecordIndex (const juce::String& instanceId) const;

    std::array<ModRouteEntry, numSlots> slots;
    std::array<ModEqLaneRegistration, numLanes> laneRegistrations;
    std::atomic<int32_t> tableWriters { 0 };

    std::atomic<uint64_t> nextSerial { 0 };
    std::atomic<uint64_t> nextEpoch { 0 };
    std::atomic<uint64_t> currentEpoch { 0 };
    std::atomic<uint64_t> rebuildCount { 0 };
    std::atomic<uint64_t> bindingsClearedByUnregister { 0 };
    std::atomic<uint64_t> bindingsMovedByMove { 0 };

    // Written and read only by the reader.
    std::array<RouteFields, numSlots> mirror {};
    std::array<bool, numSlots> mirrorValid {};

    // The text side. Writers that compare or store instance ids serialise on this lock so that
    // two of them on different threads never touch one juce::String at once; the reader never
    // takes it.
    juce::CriticalSection idLock;
    std::array<ModEqInstanceRecord, numLanes> records;
    std::array<juce::String, numSlots> slotInstanceId;
    juce::StringArray usedIds;

    JUCE_DECLARE_NON_COPYABLE (ModEqRouteTable)
};

/** Holds a whole-table write for its lifetime. */
class ModRouteTableWriteGuard
{
public:
    explicit ModRouteTableWriteGuard (ModEqRouteTable& t) noexcept : table (t) { table.beginTableWrite(); }
    ~ModRouteTableWriteGuard() { table.endTableWrite(); }

private:
    ModEqRouteTable& table;
    JUCE_DECLARE_NON_COPYABLE (ModRouteTableWriteGuard)
};

/** Holds a single-slot write for its lifetime. */
class ModRouteSlotWriteGuard
{
public:
    ModRouteSlotWriteGuard (ModEqRouteTable& t, int s) noexcept : table (t), slot (s) { table.beginSlotWrite (slot); }
    ~ModRouteSlotWriteGuard() { table.endSlotWrite (slot); }

private:
    ModEqRouteTable& table;
    int slot;
    JUCE_DECLARE_NON_COPYABLE (ModRouteSlotWriteGuard)
};
