/*
 * Checks a table of modulation routes that writers change while a reader polls it slot by slot.
 * Each slot holds a route and may be bound to a registered EQ instance, found by id and valid only
 * at the lane where that instance sits. Registering, moving, unregistering and rebuilding change
 * which bindings resolve. A read returns the current route when it can, the last consistent copy
 * while a write is in progress, or an invalid result when no usable copy exists; the last test
 * puts this under load from several threads.
 */
#include "Processor/Modulation/ModEqRouteTable.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{
using Instances = std::array<ModEqInstanceSpec, ModEqRouteTable::numLanes>;
using Routes = std::array<ModRouteSpec, ModEqRouteTable::numSlots>;

ModEqInstanceSpec instance (const char* id, int fxSlot) { return { true, id, fxSlot }; }

// An invalid read must carry neutral values as well as a cleared flag, so that nothing of an old
// or half-written route leaks out through the other fields.
void expectInvalid (const ModRouteRead& read)
{
    EXPECT_FALSE (read.valid);
    EXPECT_FALSE (read.eqBound);
    EXPECT_EQ (read.source, 0);
    EXPECT_EQ (read.destination, 0);
    EXPECT_EQ (read.depth, 0.0f);
    EXPECT_EQ (read.lane, -1);
}
} // namespace

// Slots run from 0 to 31, so -1 and 32 lie just outside. The epoch is still 0 at the end, which
// shows that neither reads nor a refused binding advance it.
TEST (ModEqRouteTable, FreshTableReadsZeroRoutesAndRefusesSlotsOutsideTheRange)
{
    ModEqRouteTable table;

    const auto read = table.readSlot (0);
    EXPECT_TRUE (read.valid);
    EXPECT_TRUE (read.fresh);
    EXPECT_EQ (read.lane, 0);
    EXPECT_FALSE (read.eqBound);

    expectInvalid (table.readSlot (-1));
    expectInvalid (table.readSlot (32));
    EXPECT_FALSE (table.setSlotDestination (32, "eq", 0, 1));
    EXPECT_EQ (table.getCurrentEpoch(), 0u);
}

// Selector fields are written as floats and rounded to the nearest whole number, so 3.4 gives 3
// and 9.6 gives 10. Depth keeps its fraction and sign.
TEST (ModEqRouteTable, FieldWritesRoundSelectorsAndKeepDepth)
{
    ModEqRouteTable table;
    table.setSlotField (4, ModRouteField::source, 3.4f);
    table.setSlotField (4, ModRouteField::destination, 9.6f);
    table.setSlotField (4, ModRouteField::grainTarget, 2.0f);
    table.setSlotField (4, ModRouteField::eqParameter, 7.0f);
    table.setSlotField (4, ModRouteField::depth, -0.25f);

    const auto read = table.readSlot (4);
    EXPECT_EQ (read.source, 3);
    EXPECT_EQ (read.destination, 10);
    EXPECT_EQ (read.grainTarget, 2);
    EXPECT_EQ (read.eqParameter, 7);
    EXPECT_EQ (read.depth, -0.25f);
}

// An id can be registered once in a table's life, while a position is reusable as soon as its
// holder leaves. The unregister call returns 0 because no slot was bound, not because it failed.
TEST (ModEqRouteTable, RegistrationRefusesReusedIdsOccupiedAndInvalidPositions)
{
    ModEqRouteTable table;
    ASSERT_TRUE (table.registerInstance ("eq-a", 2));
    EXPECT_NE (table.getCurrentEpoch(), 0u);

    EXPECT_FALSE (table.registerInstance ("eq-a", 3)) << "same id twice";
    EXPECT_FALSE (table.registerInstance ("eq-b", 2)) << "occupied position";
    EXPECT_FALSE (table.registerInstance ("eq-b", 8)) << "position 8";
    EXPECT_FALSE (table.registerInstance ("eq-b", -1)) << "position -1";
    EXPECT_FALSE (table.registerInstance ("", 4)) << "empty id";

    EXPECT_EQ (table.unregisterInstance ("eq-a"), 0);
    EXPECT_FALSE (table.findInstance ("eq-a").has_value());
    EXPECT_FALSE (table.registerInstance ("eq-a", 5)) << "an unregistered id stays used";
    EXPECT_TRUE (table.registerInstance ("eq-b", 2)) << "the freed position can be taken";
}

// The id and the lane must both match. A refused binding still leaves a valid, readable route in
// slot 1, just with no resolved instance and a serial of 0.
TEST (ModEqRouteTable, BindingResolvesOnlyAtTheInstancesOwnLane)
{
    ModEqRouteTable table;
    ASSERT_TRUE (table.registerInstance ("eq-a", 3));

    EXPECT_TRUE (table.setSlotDestination (0, "eq-a", 3, 12));
    EXPECT_FALSE (table.setSlotDestination (1, "eq-a", 4, 12));
    EXPECT_FALSE (table.setSlotDestination (2, "eq-missing", 3, 12));

    const auto bound = table.readSlot (0);
    EXPECT_TRUE (bound.eqBound);
    EXPECT_EQ (bound.lane, 3);
    EXPECT_EQ (bound.eqParameter, 12);
    EXPECT_EQ (bound.eqInstanceSerial, table.findInstance ("eq-a")->serial);

    const auto wrongLane = table.readSlot (1);
    EXPECT_TRUE (wrongLane.valid);
    EXPECT_FALSE (wrongLane.eqBound);
    EXPECT_EQ (wrongLane.eqResolved, 0);
    EXPECT_EQ (wrongLane.eqInstanceSerial, 0u);

    EXPECT_FALSE (table.readSlot (2).eqBound);
}

// Unregistering returns how many slots it cleared. The first and last slots are among the three
// bound ones, so a scan that stopped short at either end would be noticed.
TEST (ModEqRouteTable, UnregisteringClearsEveryBoundSlot)
{
    ModEqRouteTable table;
    ASSERT_TRUE (table.registerInstance ("eq-a", 1));
    ASSERT_TRUE (table.registerInstance ("eq-b", 6));

    for (int slot : { 0, 7, 31 })
        table.setSlotDestination (slot, "eq-a", 1, 4);

    table.setSlotDestination (8, "eq-b", 6, 9);

    EXPECT_EQ (table.unregisterInstance ("eq-a"), 3);
    EXPECT_EQ (table.getBindingsClearedByUnregister(), 3u);

    for (int slot : { 0, 7, 31 })
    {
        const auto read = table.readSlot (slot);
        EXPECT_EQ (read.eqParameter, 0) << slot;
        EXPECT_EQ (read.eqInstanceSerial, 0u) << slot;
        EXPECT_FALSE (read.eqBound) << slot;
        EXPECT_TRUE (table.getSlotInstanceId (slot).isEmpty()) << slot;
    }

    EXPECT_TRUE (table.readSlot (8).eqBound) << "another instance's binding is untouched";
    EXPECT_EQ (table.unregisterInstance ("eq-a"), 0);
    EXPECT_EQ (table.unregisterInstance ("never"), 0);
}

// moveInstance returns the number of slots it rebound, or -1 when refused; moving to the current
// position is allowed and counts 0. The serial survives a move, so bindings follow the instance
// and only their lane changes.
TEST (ModEqRouteTable, MovingRebindsSlotsAndRefusesOccupiedPositions)
{
    ModEqRouteTable table;
    ASSERT_TRUE (table.registerInstance ("eq-a", 0));
    ASSERT_TRUE (table.registerInstance ("eq-b", 5));
    table.setSlotDestination (2, "eq-a", 0, 3);
    table.setSlotDestination (9, "eq-a", 0, 30);

    EXPECT_EQ (table.moveInstance ("eq-a", 0), 0) << "its own position";
    EXPECT_EQ (table.moveInstance ("eq-a", 5), -1) << "occupied";
    EXPECT_EQ (table.moveInstance ("eq-a", 8), -1) << "outside 0..7";
    EXPECT_EQ (table.moveInstance ("eq-zzz", 1), -1) << "not registered";

    const auto serial = table.findInstance ("eq-a")->serial;
    EXPECT_EQ (table.moveInstance ("eq-a", 7), 2);
    EXPECT_EQ (table.getBindingsMovedByMove(), 2u);

    for (int slot : { 2, 9 })
    {
        const auto read = table.readSlot (slot);
        EXPECT_EQ (read.lane, 7);
        EXPECT_EQ (read.eqInstanceSerial, serial);
        EXPECT_TRUE (read.eqBound);
    }

    EXPECT_TRUE (table.registerInstance ("eq-c", 0)) << "the old position is free again";
}

// Specs that conflict are all left out, with no preference for the first. That gives 5 rejected:
// eq-x, eq-y, both eq-z and eq-v. The absent eq-u counts in neither total, and eq-w alone is
// registered.
TEST (ModEqRouteTable, RebuildRejectsConflictingSpecsAndCountsBindings)
{
    ModEqRouteTable table;
    const auto firstEpoch = table.rebuild ({}, {}).epoch;

    Instances instances {};
    instances[0] = instance ("eq-x", 2);
    instances[1] = instance ("eq-y", 2);   // same position as eq-x: both left out
    instances[2] = instance ("eq-z", 4);
    instances[3] = instance ("eq-z", 6);   // same id twice: both left out
    instances[4] = instance ("eq-w", 1);
    instances[5] = instance ("eq-v", 9);   // position outside 0..7
    instances[6] = { false, "eq-u", 3 };   // not present: neither registered nor rejected

    Routes routes {};
    routes[0] = { 1, 57, 0, 6, 0.5f, 1, "eq-w" };   // resolves
    routes[1] = { 2, 58, 0, 6, 0.5f, 2, "eq-x" };   // its instance was rejected
    routes[2] = { 3, 59, 0, 6, 0.5f, 3, "eq-w" };   // eq-w lives at another lane

    // All 32 slots are counted, so the 29 empty routes join the two failed ones to make 31
    // unresolved.
    const auto result = table.rebuild (instances, routes);
    EXPECT_GT (result.epoch, firstEpoch);
    EXPECT_EQ (table.getCurrentEpoch(), result.epoch);
    EXPECT_EQ (result.registered, 1);
    EXPECT_EQ (result.rejected, 5);
    EXPECT_EQ (result.resolved, 1);
    EXPECT_EQ (result.unresolved, 31);
    EXPECT_EQ (table.getRebuildCount(), 2u);

    EXPECT_FALSE (table.findInstance ("eq-x").has_value());
    EXPECT_FALSE (table.findInstance ("eq-y").has_value());
    EXPECT_FALSE (table.findInstance ("eq-z").has_value());
    ASSERT_TRUE (table.findInstance ("eq-w").has_value());
    EXPECT_EQ (table.findInstance ("eq-w")->epoch, result.epoch);

    const auto first = table.readSlot (0);
    EXPECT_TRUE (first.eqBound);
    EXPECT_EQ (first.source, 1);
    EXPECT_EQ (first.destination, 57);
    EXPECT_EQ (first.depth, 0.5f);
    EXPECT_EQ (first.eqEpoch, result.epoch);

    EXPECT_FALSE (table.readSlot (1).eqBound);
    EXPECT_FALSE (table.readSlot (2).eqBound);
    EXPECT_EQ (table.readSlot (5).lane, -1) << "an empty route spec has no lane";

    EXPECT_TRUE (table.registerInstance ("eq-x", 7)) << "a rejected id was never registered";
    EXPECT_FALSE (table.registerInstance ("eq-w", 3)) << "a rebuilt id counts as used";
}

// A successful read leaves a mirror of the slot, and a read during a table write falls back on it.
// Slot 0 is read beforehand and slot 1 is not, so only slot 0 has anything to serve.
TEST (ModEqRouteTable, ReadsDuringATableWriteServeTheLastConsistentRoute)
{
    ModEqRouteTable table;
    Routes routes {};
    routes[0] = { 4, 20, 0, 0, 0.75f, -1, {} };
    routes[1] = { 5, 21, 0, 0, -0.5f, -1, {} };
    table.rebuild ({}, routes);

    ASSERT_TRUE (table.readSlot (0).fresh);

    {
        ModRouteTableWriteGuard write (table);
        // Writing from the thread that holds the guard works, but the new destination stays hidden
        // until the guard is released; the read below still gives 20.
        table.setSlotField (0, ModRouteField::destination, 99.0f);

        const auto mirrored = table.readSlot (0);
        EXPECT_TRUE (mirrored.valid);
        EXPECT_TRUE (mirrored.fromMirror);
        EXPECT_FALSE (mirrored.fresh);
        EXPECT_EQ (mirrored.destination, 20);
        EXPECT_EQ (mirrored.depth, 0.75f);

        expectInvalid (table.readSlot (1));  // never read before: no mirror yet
    }

    EXPECT_EQ (table.readSlot (0).destination, 99);
}

// A mirror is served only while it is still true. Unregistering eq-a spoils slot 1's copy but not
// that of slot 0, which names no instance; the rebuild then retires slot 0's copy too.
TEST (ModEqRouteTable, MirrorOfAnEarlierEpochOrOfAStaleBindingIsNotServed)
{
    ModEqRouteTable table;
    Instances instances {};
    instances[0] = instance ("eq-a", 0);
    Routes routes {};
    routes[0] = { 1, 30, 0, 0, 0.5f, -1, {} };
    routes[1] = { 1, 30, 0, 12, 0.5f, 0, "eq-a" };
    table.rebuild (instances, routes);

    ASSERT_TRUE (table.readSlot (0).fresh);
    ASSERT_TRUE (table.readSlot (1).eqBound);

    {
        ModRouteTableWriteGuard write (table);
        table.unregisterInstance ("eq-a");   // slot 1's mirrored binding is no longer current

        EXPECT_TRUE (table.readSlot (0).fromMirror);
        expectInvalid (table.readSlot (1));

        table.rebuild ({}, {});              // a new epoch makes every older mirror stale
        expectInvalid (table.readSlot (0));
    }
}

TEST (ModEqRouteTable, ConcurrentWritersNeverShowTheReaderATornRoute)
{
    // Every writer stores routes whose fields all derive from one number d, so a read that
    // mixed two writes shows up as fields that disagree about d. Each slot has one owning
    // writer; a further thread keeps the table busy with whole-table writes and instance
    // registrations, which change no route tuple.
    ModEqRouteTable table;
    constexpr int numWriters = 4;

    // For d = 100 the fields must be source 22, grain target 5 and depth 0.1. Exact float
    // comparison works because the writers compute depth with the same expression. The all-zero
    // starting route also passes, as d = 0.
    const auto consistent = [] (const ModRouteRead& r)
    {
        return r.source == r.destination % 26 && r.grainTarget == r.destination % 19
            && r.depth == (float) r.destination / 1000.0f && r.eqParameter == 0;
    };

    Routes initial {};
    for (auto& route : initial)
        route = { 0, 0, 0, 0, 0.0f, -1, {} };
    table.rebuild ({}, initial);

    // These reads give every slot a mirror, which is what allows the test to demand zero invalid
    // reads later. They also come before any thread starts, since a failed ASSERT returns at once
    // and would destroy threads that were never joined.
    for (int slot = 0; slot < ModEqRouteTable::numSlots; ++slot)
        ASSERT_TRUE (table.readSlot (slot).fresh);

    std::atomic<bool> stop { false };
    std::vector<std::thread> writers;

    for (int w = 0; w < numWriters; ++w)
    {
        writers.emplace_back ([&table, &stop, w]
        {
            for (int d = 1; ! stop.load(); d = d % 246 + 1)
            {
                // Writer 1, for example, owns slots 1, 5, 9 and so on up to 29, so no two writers
                // share a slot.
                for (int slot = w; slot < ModEqRouteTable::numSlots; slot += numWriters)
                {
                    // Groups the four field writes into one. Without it, a reader could accept the
                    // slot between two of them and see fields from different values of d.
                    ModRouteSlotWriteGuard write (table, slot);
                    table.setSlotField (slot, ModRouteField::source, (float) (d % 26));
                    table.setSlotField (slot, ModRouteField::destination, (float) d);
                    table.setSlotField (slot, ModRouteField::grainTarget, (float) (d % 19));
                    table.setSlotField (slot, ModRouteField::depth, (float) d / 1000.0f);
                }
            }
        });
    }

    writers.emplace_back ([&table, &stop]
    {
        for (int i = 0; ! stop.load(); ++i)
        {
            // Each round needs a new id, because used ids are refused for good. The instance is
            // gone again before the next round, so its positions are free, and no slot is ever
            // bound to it.
            const juce::String id ("eq-" + juce::String (i));
            table.registerInstance (id, i % 8);
            table.moveInstance (id, (i + 3) % 8);
            table.unregisterInstance (id);

            ModRouteTableWriteGuard write (table);
            std::this_thread::yield();
        }
    });

    // Plain integers are enough: only the reader thread changes them, and they are examined after
    // it has been joined.
    int torn = 0, fresh = 0, mirrored = 0, invalid = 0;

    std::thread reader ([&]
    {
        for (int pass = 0; pass < 20000; ++pass)
        {
            for (int slot = 0; slot < ModEqRouteTable::numSlots; ++slot)
            {
                const auto read = table.readSlot (slot);

                if (! read.valid)
                    ++invalid;
                else if (! consistent (read))
                    ++torn;
                else if (read.fresh)
                    ++fresh;
                else
                    ++mirrored;
            }
        }
    });

    // The reader runs a fixed number of passes, so it ends first, and only then are the endless
    // writer loops told to stop.
    reader.join();
    stop.store (true);

    for (auto& t : writers)
        t.join();

    EXPECT_EQ (torn, 0);
    EXPECT_GT (fresh + mirrored, 0);
    EXPECT_EQ (invalid, 0) << "every slot had a consistent read before the writers started";

    for (int slot = 0; slot < ModEqRouteTable::numSlots; ++slot)
        EXPECT_TRUE (consistent (table.readSlot (slot))) << slot;
}
