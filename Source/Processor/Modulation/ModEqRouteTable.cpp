/*
 * Keeps the modulation routes and their bindings to EQ instances so that a reader never waits for
 * a writer. Writers raise counts, store the atomic fields, bump versions and lower the counts;
 * readSlot accepts a copy only if no writer was seen, and otherwise falls back on the last good
 * copy in its mirror. Instance ids and records are guarded by idLock, while readers see only the
 * lane registrations. A binding holds while its serial and epoch match the lane's registration and
 * the current epoch, so replacing an instance or rebuilding the table makes old copies stale.
 */
#include "ModEqRouteTable.h"

#include <limits>

namespace
{
bool isValidSlot (int slot) noexcept { return slot >= 0 && slot < ModEqRouteTable::numSlots; }
bool isValidLane (int lane) noexcept { return lane >= 0 && lane < ModEqRouteTable::numLanes; }
} // namespace

ModEqRouteTable::ModEqRouteTable() = default;

//==============================================================================
uint64_t ModEqRouteTable::drawFromCounter (std::atomic<uint64_t>& counter) noexcept
{
    // The value after the increment is handed out, so a counter standing at 0 gives 1 first. That
    // leaves 0 free to mean none for serials and epochs.
    auto current = counter.load();

    for (;;)
    {
        // An exhausted counter hands out 0, which every caller treats as "no value".
        if (current == std::numeric_limits<uint64_t>::max())
            return 0;

        // A failed exchange, including a spurious one, reloads current, so the next pass works
        // with the latest count.
        if (counter.compare_exchange_weak (current, current + 1))
            return current + 1;
    }
}

ModRouteRead ModEqRouteTable::makeRead (const RouteFields& f, bool fresh, bool eqBound) noexcept
{
    ModRouteRead read;
    read.valid = true;
    read.fresh = fresh;
    read.fromMirror = ! fresh;
    read.eqBound = eqBound;
    read.source = f.source;
    read.destination = f.destination;
    read.grainTarget = f.grainTarget;
    read.eqParameter = f.eqParameter;
    read.depth = f.depth;
    read.lane = f.lane;
    read.eqInstanceSerial = f.eqInstanceSerial;
    read.eqEpoch = f.eqEpoch;
    read.eqResolved = f.eqResolved;
    return read;
}

// Tells whether a route's EQ instance is still the one registered on its lane. The lane is checked
// before it is used as an index.
bool ModEqRouteTable::isBindingCurrent (const RouteFields& f) const noexcept
{
    if (f.eqResolved == 0 || ! isValidLane (f.lane) || f.eqInstanceSerial == 0 || f.eqEpoch == 0)
        return false;

    // A rebuild moves the current epoch on, which makes every binding of the epoch before it fail
    // here.
    if (f.eqEpoch != currentEpoch.load())
        return false;

    const auto& registration = laneRegistrations[(size_t) f.lane];
    // The serial tells successive instances on one lane apart: a copied route bound to serial 5
    // fails once the lane holds serial 6.
    return registration.active.load() != 0
        && registration.serial.load() == f.eqInstanceSerial
        && registration.epoch.load() == f.eqEpoch;
}

//==============================================================================
ModRouteRead ModEqRouteTable::readSlot (int slot) noexcept
{
    if (! isValidSlot (slot))
        return {};

    auto& entry = slots[(size_t) slot];

    // There is a single attempt and no retry, so the time taken does not depend on how long a
    // writer works.
    if (tableWriters.load() == 0 && entry.writers.load() == 0)
    {
        const auto versionBefore = entry.version.load();

        RouteFields f;
        f.source = entry.source.load();
        f.destination = entry.destination.load();
        f.grainTarget = entry.grainTarget.load();
        f.eqParameter = entry.eqParameter.load();
        f.depth = entry.depth.load();
        f.lane = entry.lane.load();
        f.eqInstanceSerial = entry.eqInstanceSerial.load();
        f.eqEpoch = entry.eqEpoch.load();
        f.eqResolved = entry.eqResolved.load();

        // A writer raises the count before its first store and bumps the version before it
        // lowers the count again, so an unchanged version with no writer means no store of any
        // write reached these loads half way.
        if (entry.writers.load() == 0 && entry.version.load() == versionBefore)
        {
            // The mirror is written with plain assignments, so readSlot must not run on two
            // threads at once.
            mirror[(size_t) slot] = f;
            mirrorValid[(size_t) slot] = true;
            return makeRead (f, true, isBindingCurrent (f));
        }
    }

    return readMirror (slot);
}

ModRouteRead ModEqRouteTable::readMirror (int slot) const noexcept
{
    // A slot that has not yet been read successfully has nothing to fall back on.
    if (! mirrorValid[(size_t) slot])
        return {};

    const auto& f = mirror[(size_t) slot];

    // Copies from before a rebuild are refused, since the slot may now hold a different route.
    // Epoch 0 means that the copy was taken before the slot was given an epoch.
    if (f.eqEpoch == 0 || f.eqEpoch != currentEpoch.load())
        return {};

    const bool bound = isBindingCurrent (f);
    const bool usesEq = f.eqParameter >= 1 && f.eqParameter <= maxEqParameter;

    // A route to an EQ parameter needs its live instance. A route with eqParameter 0 can still be
    // served from the mirror when its binding is gone.
    if (usesEq && ! (f.eqResolved != 0 && bound))
        return {};

    return makeRead (f, false, bound);
}

//==============================================================================
void ModEqRouteTable::beginTableWrite() noexcept
{
    // Counts rather than flags let a slot write overlap a table write: the slot stays closed until
    // both have ended.
    tableWriters.fetch_add (1);

    for (auto& entry : slots)
        entry.writers.fetch_add (1);
}

void ModEqRouteTable::endTableWrite() noexcept
{
    for (auto& entry : slots)
    {
        // The version must change before the count drops; otherwise a reader that began before the
        // write could find no writer and an unchanged version, and accept mixed fields.
        entry.version.fetch_add (1);
        entry.writers.fetch_sub (1);
    }

    // Lowered last, so readers stay out until every slot has been released.
    tableWriters.fetch_sub (1);
}

void ModEqRouteTable::beginSlotWrite (int slot) noexcept
{
    // Both slot calls ignore an invalid index in the same way, which keeps the counts balanced.
    if (isValidSlot (slot))
        slots[(size_t) slot].writers.fetch_add (1);
}

void ModEqRouteTable::endSlotWrite (int slot) noexcept
{
    if (isValidSlot (slot))
    {
        auto& entry = slots[(size_t) slot];
        entry.version.fetch_add (1);
        entry.writers.fetch_sub (1);
    }
}

//==============================================================================
void ModEqRouteTable::setSlotField (int slot, ModRouteField field, float value) noexcept
{
    if (! isValidSlot (slot))
        return;

    // Takes no idLock, so a parameter change does not wait for a rebuild. The lane and the
    // instance binding stay as they are.
    ModRouteSlotWriteGuard write (*this, slot);
    auto& entry = slots[(size_t) slot];
    // Parameter values arrive as floats, so 133.9998 must become 134 rather than be cut to 133.
    // Only the depth keeps its fraction.
    const auto index = juce::roundToInt (value);

    switch (field)
    {
        case ModRouteField::source:      entry.source.store (index); break;
        case ModRouteField::destination: entry.destination.store (index); break;
        case ModRouteField::grainTarget: entry.grainTarget.store (index); break;
        case ModRouteField::eqParameter: entry.eqParameter.store (index); break;
        case ModRouteField::depth:       entry.depth.store (value); break;
    }
}

// Returns false for an id that names no route field, so the caller can tell whether the change was
// taken. "MOD12_DEPTH" sets the depth of slot index 11.
bool ModEqRouteTable::setFieldFromParameter (const juce::String& parameterId, float value) noexcept
{
    // "MOD" + slot 1..32 (no leading zero) + a field suffix, read in one pass: every parameter
    // change comes through here, so no id is compared with the 160 slot ids.
    struct Field
    {
        const char* suffix;
        ModRouteField field;
    };

    static constexpr Field fields[] { { "_SRC", ModRouteField::source },
                                      { "_DST", ModRouteField::destination },
                                      { "_GRAIN_DST", ModRouteField::grainTarget },
                                      { "_OEQ_DST", ModRouteField::eqParameter },
                                      { "_DEPTH", ModRouteField::depth } };

    if (! parameterId.startsWith ("MOD"))
        return false;

    auto p = parameterId.getCharPointer() + 3;

    if (*p == '0')
        return false;

    int slot = 0;

    // Reading at most three digits rules out overflow: "MOD1234_SRC" stops at 123 and fails the
    // range check. With no digit the slot stays 0 and fails too.
    for (int digits = 0; p.isDigit() && digits < 3; ++digits, ++p)
        slot = slot * 10 + (int) (*p - '0');

    if (slot < 1 || slot > numSlots)
        return false;

    for (const auto& [suffix, field] : fields)
    {
        // The whole rest of the id is compared, so extra characters after a known suffix prevent a
        // match.
        if (p.compare (juce::CharPointer_ASCII (suffix)) == 0)
        {
            setSlotField (slot - 1, field, value);
            return true;
        }
    }

    return false;
}

void ModEqRouteTable::setLaneRegistration (int lane, uint64_t serial, uint64_t epoch, bool active) noexcept
{
    auto& registration = laneRegistrations[(size_t) lane];
    // The serial changes first, so a binding to the previous instance fails from this store on,
    // even if a reader arrives between the stores. The lane is not checked here; callers pass a
    // valid one.
    registration.serial.store (serial);
    registration.epoch.store (epoch);
    registration.active.store (active ? 1 : 0);
}

int ModEqRouteTable::findActiveRecordIndex (const juce::String& instanceId) const
{
    // The caller must hold idLock. The records are kept at the index of their lane, so the result
    // is also the instance's lane.
    if (instanceId.isEmpty())
        return -1;

    int found = -1;

    for (int i = 0; i < numLanes; ++i)
    {
        const auto& record = records[(size_t) i];

        if (record.active && record.instanceId == instanceId)
        {
            // An id found twice is ambiguous and counts as not found.
            if (found >= 0)
                return -1;

            found = i;
        }
    }

    return found;
}

std::optional<ModEqInstanceRecord> ModEqRouteTable::findInstance (const juce::String& instanceId) const
{
    const juce::ScopedLock sl (idLock);
    const auto index = findActiveRecordIndex (instanceId);

    if (index < 0)
        return std::nullopt;

    // Returns a copy made under the lock, so the caller can use it after the lock is released.
    return records[(size_t) index];
}

juce::String ModEqRouteTable::getSlotInstanceId (int slot) const
{
    if (! isValidSlot (slot))
        return {};

    const juce::ScopedLock sl (idLock);
    return slotInstanceId[(size_t) slot];
}

//==============================================================================
bool ModEqRouteTable::setSlotDestination (int slot, const juce::String& instanceId, int lane, int eqParameter)
{
    if (! isValidSlot (slot))
        return false;

    // The lock comes before the write guard, so readers are not shut out while this thread waits
    // for the lock.
    const juce::ScopedLock sl (idLock);
    ModRouteSlotWriteGuard write (*this, slot);
    auto& entry = slots[(size_t) slot];

    // The id is kept even when it does not resolve, because moveInstance looks slots up by it and
    // can bind the slot later.
    slotInstanceId[(size_t) slot] = instanceId;
    entry.eqParameter.store (eqParameter);
    entry.lane.store (lane);
    entry.eqEpoch.store (currentEpoch.load());

    const auto index = findActiveRecordIndex (instanceId);
    // The instance must sit on the very lane asked for: with the EQ on lane 3 and a request for
    // lane 5, the slot gets serial 0 and is unresolved.
    const bool resolved = index >= 0 && records[(size_t) index].fxSlot == lane;

    entry.eqInstanceSerial.store (resolved ? records[(size_t) index].serial : 0);
    entry.eqResolved.store (resolved ? 1 : 0);
    return resolved;
}

bool ModEqRouteTable::registerInstance (const juce::String& instanceId, int fxSlot)
{
    if (instanceId.isEmpty() || ! isValidLane (fxSlot))
        return false;

    const juce::ScopedLock sl (idLock);

    // An id that has been registered is refused here even after unregisterInstance, so a stale
    // reference cannot meet a new instance under the same id. An occupied lane is refused as well.
    if (usedIds.contains (instanceId) || findActiveRecordIndex (instanceId) >= 0 || records[(size_t) fxSlot].active)
        return false;

    ModRouteTableWriteGuard write (*this);

    // Without an earlier rebuild there is no epoch yet, and bindings with epoch 0 are not
    // accepted.
    if (currentEpoch.load() == 0)
        currentEpoch.store (drawFromCounter (nextEpoch));

    auto& record = records[(size_t) fxSlot];
    record.active = true;
    record.instanceId = instanceId;
    record.fxSlot = fxSlot;
    record.serial = drawFromCounter (nextSerial);
    record.epoch = currentEpoch.load();

    // A zero means that a counter is exhausted. The record is then emptied again and the id is not
    // marked as used.
    if (record.serial != 0 && record.epoch != 0)
    {
        usedIds.add (instanceId);
        setLaneRegistration (fxSlot, record.serial, record.epoch, true);
        return true;
    }

    record = ModEqInstanceRecord {};
    return false;
}

int ModEqRouteTable::unregisterInstance (const juce::String& instanceId)
{
    const juce::ScopedLock sl (idLock);
    const auto index = findActiveRecordIndex (instanceId);

    if (index < 0)
        return 0;

    ModRouteTableWriteGuard write (*this);

    records[(size_t) index] = ModEqInstanceRecord {};
    setLaneRegistration (index, 0, 0, false);

    int cleared = 0;

    for (int s = 0; s < numSlots; ++s)
    {
        if (slotInstanceId[(size_t) s] != instanceId)
            continue;

        auto& entry = slots[(size_t) s];
        slotInstanceId[(size_t) s] = {};
        // Parameter 0 takes the EQ out of the route; its source, destination and depth remain. The
        // return value counts the slots cleared this way.
        entry.eqParameter.store (0);
        entry.eqInstanceSerial.store (0);
        entry.eqResolved.store (0);
        ++cleared;
    }

    bindingsClearedByUnregister.fetch_add ((uint64_t) cleared);
    return cleared;
}

int ModEqRouteTable::moveInstance (const juce::String& instanceId, int newFxSlot)
{
    if (! isValidLane (newFxSlot))
        return -1;

    const juce::ScopedLock sl (idLock);
    const auto index = findActiveRecordIndex (instanceId);

    if (index < 0)
        return -1;

    // 0 covers a move to the same lane as well as a move that no slot refers to; -1 means refused.
    if (index == newFxSlot)
        return 0;

    // An occupied lane is not swapped, so it must be freed first.
    if (records[(size_t) newFxSlot].active)
        return -1;

    ModRouteTableWriteGuard write (*this);

    // The copy keeps the serial and epoch, so the instance stays the same one and only its lane
    // changes.
    auto moved = records[(size_t) index];
    moved.fxSlot = newFxSlot;
    records[(size_t) newFxSlot] = moved;
    records[(size_t) index] = ModEqInstanceRecord {};

    setLaneRegistration (index, 0, 0, false);
    setLaneRegistration (newFxSlot, moved.serial, moved.epoch, true);

    int rebound = 0;

    for (int s = 0; s < numSlots; ++s)
    {
        // Slots are found by id rather than by lane, so one that was unresolved because it named
        // another lane is bound here as well.
        if (slotInstanceId[(size_t) s] != instanceId)
            continue;

        auto& entry = slots[(size_t) s];
        entry.lane.store (newFxSlot);
        entry.eqInstanceSerial.store (moved.serial);
        entry.eqEpoch.store (moved.epoch);
        entry.eqResolved.store (1);
        ++rebound;
    }

    bindingsMovedByMove.fetch_add ((uint64_t) rebound);
    return rebound;
}

// Replaces all instances and routes in one table write. Readers fall back on their mirrors
// meanwhile, and the new epoch becomes current only after everything else is stored.
ModEqRebuildResult ModEqRouteTable::rebuild (const std::array<ModEqInstanceSpec, numLanes>& instances,
                                             const std::array<ModRouteSpec, numSlots>& routes)
{
    const juce::ScopedLock sl (idLock);
    ModRouteTableWriteGuard write (*this);

    ModEqRebuildResult result;
    result.epoch = drawFromCounter (nextEpoch);

    const auto conflicts = [&instances] (size_t i)
    {
        for (size_t j = 0; j < instances.size(); ++j)
        {
            if (j == i || ! instances[j].present)
                continue;

            // Both sides of a clash are dropped, not just the later one: two specs on lane 2 leave
            // that lane empty.
            if (instances[j].instanceId == instances[i].instanceId || instances[j].fxSlot == instances[i].fxSlot)
                return true;
        }

        return false;
    };

    std::array<ModEqInstanceRecord, numLanes> fresh {};

    for (size_t i = 0; i < instances.size(); ++i)
    {
        const auto& spec = instances[i];

        if (! spec.present || spec.instanceId.isEmpty() || ! isValidLane (spec.fxSlot) || conflicts (i))
            continue;

        auto& record = fresh[(size_t) spec.fxSlot];
        record.active = true;
        record.instanceId = spec.instanceId;
        record.fxSlot = spec.fxSlot;
        record.serial = drawFromCounter (nextSerial);
        record.epoch = result.epoch;

        // The id is marked as used but not refused for having been used before, so a rebuild can
        // bring back an earlier instance, under a new serial.
        usedIds.addIfNotAlreadyThere (spec.instanceId);
        ++result.registered;
    }

    for (const auto& spec : instances)
    {
        if (! spec.present || spec.instanceId.isEmpty())
            continue;

        // A present spec that did not reach its lane counts as rejected. One with an empty id is
        // skipped and appears in neither count.
        const bool landed = isValidLane (spec.fxSlot)
                         && fresh[(size_t) spec.fxSlot].active
                         && fresh[(size_t) spec.fxSlot].instanceId == spec.instanceId;

        if (! landed)
            ++result.rejected;
    }

    // The records must be replaced before the routes are resolved, because findActiveRecordIndex
    // searches them.
    records = fresh;

    for (int s = 0; s < numSlots; ++s)
    {
        const auto& spec = routes[(size_t) s];
        auto& entry = slots[(size_t) s];

        slotInstanceId[(size_t) s] = spec.instanceId;
        entry.source.store (spec.source);
        entry.destination.store (spec.destination);
        entry.grainTarget.store (spec.grainTarget);
        entry.eqParameter.store (spec.eqParameter);
        entry.depth.store (spec.depth);
        entry.lane.store (spec.lane);
        entry.eqEpoch.store (result.epoch);

        const auto index = findActiveRecordIndex (spec.instanceId);
        const bool resolved = index >= 0 && records[(size_t) index].fxSlot == spec.lane;

        entry.eqInstanceSerial.store (resolved ? records[(size_t) index].serial : 0);
        entry.eqResolved.store (resolved ? 1 : 0);

        // A route without an instance id also counts as unresolved, so the two counts add up to
        // numSlots.
        if (resolved)
            ++result.resolved;
        else
            ++result.unresolved;
    }

    for (int lane = 0; lane < numLanes; ++lane)
    {
        const auto& record = records[(size_t) lane];

        if (record.active)
            setLaneRegistration (lane, record.serial, result.epoch, true);
        else
            setLaneRegistration (lane, 0, 0, false);
    }

    // From this store on, mirrored copies of the previous epoch are refused. Storing it earlier
    // would withhold routes without an EQ for longer during the rebuild.
    currentEpoch.store (result.epoch);
    rebuildCount.fetch_add (1);
    return result;
}
