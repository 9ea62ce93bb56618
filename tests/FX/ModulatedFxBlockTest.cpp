/*
 * Checks how modulation sums reach the effect modules: first the table that ties each target to
 * its destinations, then the reader that turns a set of destination values into offsets per target
 * and lane, or per lane and EQ band. The reading tests clear the values, set a few fields by hand,
 * read them into a block and look at neighbours too, so a value landing in the wrong place is
 * noticed.
 */
#include "FX/ModulatedFxBlock.h"
#include "Parameters/ModulationTables.h"
#include "Voice/ModulationMatrix.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// A linear search for the exact, case-sensitive name; -1 means that the table has no such entry.
int destinationCode (const char* name)
{
    for (const auto& entry : ModDestinationTable)
        if (std::strcmp (entry.name, name) == 0)
            return entry.id;

    return -1;
}
} // namespace

TEST (ModulatedFxBlock, EveryTargetNamesAChainDestinationAndItsFixedOneWhereItHasOne)
{
    int fixed = 0;

    for (size_t i = 0; i < fxModTargetDestinations.size(); ++i)
    {
        const auto& row = fxModTargetDestinations[i];
        SCOPED_TRACE (row.laneDestination);
        EXPECT_EQ ((size_t) row.target, i) << "rows stand in enum order";

        // Row order matters because the table is indexed directly by target elsewhere, as the
        // parameter table test does for its failure text.
        const auto laneCode = destinationCode (row.laneDestination);
        EXPECT_TRUE (isRorizorozModDestination (laneCode));

        // A null fixed destination marks a target that is modulated per lane alone.
        if (row.fixedDestination != nullptr)
        {
            EXPECT_TRUE (isGlobalModDestination (destinationCode (row.fixedDestination))) << row.fixedDestination;
            ++fixed;
        }
    }

    // Every chain destination is some module's; the 26 fixed FX destinations each belong to one.
    int chainCodes = 0;
    for (const auto& entry : ModDestinationTable)
        chainCodes += isRorizorozModDestination (entry.id) ? 1 : 0;

    EXPECT_EQ (chainCodes, numFxModTargets);
    EXPECT_EQ (fixed, 26);
}

TEST (ModulatedFxBlock, AnOffsetIsTheFixedDestinationPlusTheLaneDestinationAtThatLane)
{
    ModDestinationValues modulation;
    // Fields that are not set below must read as zero, or the checks for 0.0 would mean nothing.
    clearModDestinationValues (modulation);
    modulation[ModDestinationValues::scalarFieldIndex (destinationCode ("DistDrive"))] = 0.3f;
    modulation[ModDestinationValues::chainFieldIndex (destinationCode ("Mx Dist Drive"), 2)] = 0.2f;
    modulation[ModDestinationValues::chainFieldIndex (destinationCode ("Mx EQ Mid Q"), 7)] = -0.5f;
    modulation[ModDestinationValues::chainFieldIndex (destinationCode ("Mx Dyn SC HPF"), 0)] = 0.75f;

    ModulatedFxBlock block;
    ModulatedFxBlockReader().read (modulation, block);

    // Lane 2 gets 0.3 from the fixed field plus 0.2 from its own, while lane 5 has just the 0.3.
    EXPECT_FLOAT_EQ (block.get (FxModTarget::distDrive, 2), 0.5f);
    EXPECT_FLOAT_EQ (block.get (FxModTarget::distDrive, 5), 0.3f) << "the fixed destination reaches every lane";
    EXPECT_FLOAT_EQ (block.get (FxModTarget::eqMidQ, 7), -0.5f);
    EXPECT_FLOAT_EQ (block.get (FxModTarget::eqMidQ, 6), 0.0f);
    EXPECT_FLOAT_EQ (block.get (FxModTarget::dynScHpf, 0), 0.75f);
    // Lane 0 was given a non-zero value so that this fallback can be told from an offset that is
    // simply missing.
    EXPECT_FLOAT_EQ (block.get (FxModTarget::dynScHpf, 9), 0.75f) << "a lane outside the chain reads lane 0";
    EXPECT_FLOAT_EQ (block.get (FxModTarget::distMix, 2), 0.0f);
}

TEST (ModulatedFxBlock, EqBandRoutesReachTheirLaneBandAndParameter)
{
    // EQ band parameter codes run 1..30, five per band: frequency, Q, gain, threshold, amount.
    ModDestinationValues modulation;
    clearModDestinationValues (modulation);
    modulation[ModDestinationValues::orvaneEqFieldIndex (0, 1)] = 0.1f;
    // Code 8 belongs to band (8 - 1) / 5 = 1 and, with remainder 2, to gain; code 30 gives band 5
    // and remainder 4, the amount.
    modulation[ModDestinationValues::orvaneEqFieldIndex (3, 8)] = 0.4f;
    modulation[ModDestinationValues::orvaneEqFieldIndex (7, 30)] = -0.9f;

    ModulatedFxBlock block;
    ModulatedFxBlockReader().read (modulation, block);

    EXPECT_FLOAT_EQ (block.eqBands[0][0].frequency, 0.1f);
    EXPECT_FLOAT_EQ (block.eqBands[3][1].gain, 0.4f);
    EXPECT_FLOAT_EQ (block.eqBands[7][5].dynamicAmount, -0.9f);
    // Same lane and band but another parameter, then same band and parameter in the next lane:
    // neither may pick up the 0.4.
    EXPECT_FLOAT_EQ (block.eqBands[3][1].q, 0.0f);
    EXPECT_FLOAT_EQ (block.eqBands[4][1].gain, 0.0f);
}
