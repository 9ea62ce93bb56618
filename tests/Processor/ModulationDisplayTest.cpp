/*
 * Checks the signature computed from the modulation routes and the block that hands display values
 * from a writing thread to a polling reader. Expected signatures are rebuilt with a local hash,
 * which pins the byte layout as well as the choice of routes. The block test writes equal values
 * into its fields, so a torn copy shows up when they are compared.
 */
#include "Processor/Modulation/ModulationDisplay.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
ModRoute route (int source, int destination)
{
    ModRoute r;
    r.source = source;
    r.destination = destination;
    return r;
}

/** FNV-1a, 64 bit, over a byte string. */
uint64_t fnv1a (std::initializer_list<uint8_t> bytes)
{
    uint64_t h = 0xcbf29ce484222325ull;
    for (auto b : bytes)
        h = (h ^ b) * 0x100000001b3ull;
    return h;
}
} // namespace

TEST (ModulationDisplay, SignatureCoversOnlyRoutesOnTheFilters)
{
    std::array<ModRoute, numModulationSlots> routes {};
    // With no counted route the result is 0, not the start value that hashing zero bytes would
    // give.
    EXPECT_EQ (filterRouteSignature (routes), 0u);

    routes[3] = route (1, 41);    // an effect destination
    routes[4] = route (0, 8);     // no source
    EXPECT_EQ (filterRouteSignature (routes), 0u);

    routes[7] = route (2, 8);     // LFO2 on Cutoff 1
    routes[9] = route (25, 14);   // mod wheel on the filter balance
    // Each counted route adds its source, then its destination, as four bytes, low byte first.
    // Slots 3 and 4 add nothing.
    EXPECT_EQ (filterRouteSignature (routes), fnv1a ({ 2, 0, 0, 0, 8, 0, 0, 0, 25, 0, 0, 0, 14, 0, 0, 0 }));

    std::swap (routes[7], routes[9]);   // slot order matters
    EXPECT_EQ (filterRouteSignature (routes), fnv1a ({ 25, 0, 0, 0, 14, 0, 0, 0, 2, 0, 0, 0, 8, 0, 0, 0 }));
}

TEST (ModulationDisplay, ReadersNeverSeeAMixOfTwoWrites)
{
    DisplayModulationBlock block;
    std::atomic<bool> done { false };

    std::thread writer ([&]
    {
        for (int i = 1; i <= 20000; ++i)
        {
            const auto v = (float) i;
            // Floats hold integers up to 20000 exactly, so casting drive2 back must give i.
            block.write ({ v, v, v, v, v, v, v, (uint64_t) i });
        }
        done = true;
    });

    while (! done.load())
    {
        DisplayModulationValues v;
        if (block.tryRead (v))
        {
            EXPECT_EQ (v.cutoff1, v.balance);
            EXPECT_EQ ((uint64_t) v.drive2, v.filterRouteSignature);
        }
    }
    writer.join();

    DisplayModulationValues last;
    ASSERT_TRUE (block.tryRead (last));
    EXPECT_EQ (last.filterRouteSignature, 20000u);
    // 20000 writes end at 40000, so each write moves the sequence on by two.
    EXPECT_EQ (block.getSequence(), 40000u);
}
