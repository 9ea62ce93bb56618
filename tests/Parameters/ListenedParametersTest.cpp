/*
 * Checks the ordered id list from listenedParameterIds against hand-written tables and against the
 * full layout from createParameterList. unlistenedIds spells out the ids that must stay off that
 * list, and the tests together show that the two groups do not overlap and fill the layout between
 * them. Fixed indices, neighbour pairs and block comparisons pin down the order. The counts depend
 * on each other, 1986 listened plus 153 unlistened making 2139, so a new parameter changes the
 * total and one of the two parts.
 */
#include "Parameters/ListenedParameters.h"
#include "Parameters/ParameterLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using namespace orvane::params;

namespace
{

/** The parameters the processor must never hear about, written out family by family. */
std::set<juce::String> unlistenedIds()
{
    // These 41 ids are joined by 8 * 4 = 32 delay tap ids and 16 * 5 = 80 arp step ids, 153 in
    // all. A set drops repeats silently, so an id entered twice shows up only as a wrong count.
    std::set<juce::String> ids {
        "OSC1_MUTATE_MODE", "OSC2_MUTATE_MODE",
        "OSC1_MUTATE_SMF_DENSITY", "OSC1_MUTATE_SMF_DECAY", "OSC1_MUTATE_SMF_GAIN",
        "OSC2_MUTATE_SMF_DENSITY", "OSC2_MUTATE_SMF_DECAY", "OSC2_MUTATE_SMF_GAIN",
        "OSC1_DNAFLUX_ENABLE", "OSC1_DNAFLUX_MODE", "OSC1_DNAFLUX_AMOUNT", "OSC1_DNAFLUX_SOURCE_FORGE",
        "OSC1_DNAFLUX_SMF_DENSITY", "OSC1_DNAFLUX_SMF_DECAY", "OSC1_DNAFLUX_SMF_GAIN",
        "OSC2_DNAFLUX_ENABLE", "OSC2_DNAFLUX_MODE", "OSC2_DNAFLUX_AMOUNT", "OSC2_DNAFLUX_SOURCE_FORGE",
        "OSC2_DNAFLUX_SMF_DENSITY", "OSC2_DNAFLUX_SMF_DECAY", "OSC2_DNAFLUX_SMF_GAIN",
        "DELAY_RHYTHM", "DELAY_SPREAD", "DELAY_CHARACTER",
        "VOICES", "MASTER_LEVEL", "ADVANCED_VISUALIZATION", "VISUALIZATION_MODE",
        "DELTA_WAVE", "DELTA_RATIO", "DELTA_FEEDBACK", "DELTA_LEVEL", "DELTA_AMOUNT",
        "FM_ALGO", "FM_DEPTH_A_B", "FM_DEPTH_D_A", "FM_DEPTH_D_B", "FM_DEPTH_B_A",
        "SYNC_MODE", "SYNC_AMOUNT",
    };

    // Delay taps are numbered from 1, while the arp steps in the next loop run from 0 to 15.
    for (int t = 1; t <= 8; ++t)
        for (const char* prefix : { "DELAY_TAP_TIME_", "DELAY_TAP_LEVEL_", "DELAY_TAP_PAN_", "DELAY_TAP_FB_" })
            ids.insert (prefix + juce::String (t));

    for (int i = 0; i <= 15; ++i)
        for (const char* prefix : { "arpStepProb_", "arpStepRatchet_", "arpStepPitch_", "arpStepHTiming_", "arpStepHVel_" })
            ids.insert (prefix + juce::String (i));

    return ids;
}

} // namespace

TEST (ListenedParameters, HoldsDistinctIdsInRegistrationOrder)
{
    const auto ids = listenedParameterIds();
    // The table below reads up to index 1985, so a shorter list must end the test here.
    ASSERT_EQ (ids.size(), 1986u);

    const std::set<juce::String> distinct (ids.begin(), ids.end());
    // A repeated id would make the set smaller than the list.
    EXPECT_EQ (distinct.size(), ids.size());

    // Indices count from 0: the first id of each block, and the very last.
    const std::pair<size_t, const char*> positions[] = {
        { 0, "OSC1_WAVE" },
        { 23, "osc1_forge_mode" },
        { 26, "OSC2_WAVE" },
        { 270, "rorizoroz_0_dist_algo" },
        { 1302, "MOD1_SRC" },
        { 1398, "ARP_STEP_1" },
        { 1446, "OSC1_GRAINFIELD_ENABLE" },
        { 1474, "MOD1_GRAIN_DST" },
        { 1506, "rorizoroz_0_oeq_b1_type" },
        { 1954, "MOD1_OEQ_DST" },
        { 1985, "MOD32_OEQ_DST" },
    };

    // The distance between two indices is the length of what lies between them: the block from
    // MOD1_SRC to ARP_STEP_1 holds 1398 - 1302 = 96 ids, three for each of 32 slots.
    for (const auto& [index, id] : positions)
        EXPECT_EQ (ids[index], id) << "index " << index;
}

TEST (ListenedParameters, NeighboursFollowEachOther)
{
    // Most pairs straddle a seam where one group ends and the next begins, so an id slipped in or
    // lost there is reported by name, without counting indices. LFO1_SHAPE and LFO2_SHAPE stand
    // side by side, whereas LFO3_SHAPE comes after LFO2_ENVELOPE.
    const std::pair<const char*, const char*> pairs[] = {
        { "OSC1_WT_POSITION", "OSC2_WAVE" },
        { "osc2_forge_mode", "OSC2_WT_TABLE" },
        { "OSC_SYNC", "OSC1_WARP_MODE" },
        { "GLOBAL_WT_QUALITY", "MACRO1" },
        { "AMP_MSEG_RATE_SYNC", "FILTER_ATTACK" },
        { "MOD1_MSEG_RATE_SYNC", "MOD2_ATTACK" },
        { "FILTER2_CHARACTER", "OVERSAMPLING" },
        { "GLIDE_TIME", "LFO1_SHAPE" },
        { "LFO1_SHAPE", "LFO2_SHAPE" },
        { "LFO2_ENVELOPE", "LFO3_SHAPE" },
        { "LFO8_ENVELOPE", "ARP_ON" },
        { "DELAY_MIX", "REVERB_SIZE" },
        { "PRISM_MIX", "rorizoroz_0_dist_algo" },
        { "rorizoroz_0_delay_character", "rorizoroz_0_delay_tap_time_mult_1" },
        { "rorizoroz_3_delay_tap_feedback_7", "rorizoroz_3_delay_tap_time_mult_8" },
        { "rorizoroz_3_delay_tap_feedback_8", "rorizoroz_3_reverb_size" },
        { "rorizoroz_0_dyn_quality", "rorizoroz_1_dist_algo" },
        { "rorizoroz_7_dyn_quality", "MOD1_SRC" },
        { "MOD1_DEPTH", "MOD2_SRC" },
        { "MOD32_DEPTH", "ARP_STEP_1" },
        { "ARP_GATE_1", "ARP_STEP_2" },
        { "ARP_GATE_16", "OSC1_GRAINFIELD_ENABLE" },
        { "OSC2_GRAIN_FREEZE", "MOD1_GRAIN_DST" },
        { "MOD32_GRAIN_DST", "rorizoroz_0_oeq_b1_type" },
        { "rorizoroz_0_oeq_b1_dyn_amt", "rorizoroz_0_oeq_b2_type" },
        { "rorizoroz_0_oeq_b6_dyn_amt", "rorizoroz_0_oeq_mode" },
        { "rorizoroz_0_oeq_output", "rorizoroz_1_oeq_b1_type" },
        { "rorizoroz_7_oeq_output", "MOD1_OEQ_DST" },
    };

    const auto ids = listenedParameterIds();

    for (const auto& [first, second] : pairs)
    {
        const auto it = std::find (ids.begin(), ids.end(), juce::String (first));
        ASSERT_NE (it, ids.end()) << first;
        // The first id must not be the last of the list, or there would be no neighbour to read in
        // the next line.
        ASSERT_NE (it + 1, ids.end()) << first;
        EXPECT_EQ (*(it + 1), second) << "after " << first;
    }
}

TEST (ListenedParameters, LeavesOutTheUnlistenedFamilies)
{
    const auto excluded = unlistenedIds();
    // Guards the hand-written set itself: a forgotten or doubled entry would otherwise weaken the
    // loop below without a failure.
    ASSERT_EQ (excluded.size(), 153u);

    for (const auto& id : listenedParameterIds())
        EXPECT_EQ (excluded.count (id), 0u) << id;
}

TEST (ListenedParameters, GrainBlockFollowsTheLayoutOrder)
{
    ParameterList grains;
    addOscillatorGrainParameters (grains, 1);
    addOscillatorGrainParameters (grains, 2);

    const auto ids = listenedParameterIds();
    ASSERT_EQ (grains.size(), 28u);

    // The 28 grain ids fill indices 1446 to 1473, directly before MOD1_GRAIN_DST at 1474.
    for (size_t i = 0; i < grains.size(); ++i)
        EXPECT_EQ (ids[1446 + i], grains[i]->getParameterID()) << "grain " << i;
}

// Works by counting. Both groups must lie inside the layout, and the tests above show that the
// listened ids are distinct and share none with the unlistened ones. If the sizes then add up to
// the layout's size, no parameter is left in neither group. A parameter added to the layout alone
// fails the final sum.
TEST (ListenedParameters, TogetherWithTheUnlistenedCoverTheLayoutExactly)
{
    const auto layout = createParameterList();
    const auto excluded = unlistenedIds();

    std::set<juce::String> layoutIds;
    for (const auto& p : layout)
        layoutIds.insert (p->getParameterID());

    for (const auto& id : listenedParameterIds())
        EXPECT_EQ (layoutIds.count (id), 1u) << "listened id missing from the layout: " << id;

    for (const auto& id : excluded)
        EXPECT_EQ (layoutIds.count (id), 1u) << "unlistened id missing from the layout: " << id;

    // With 2139 parameters and 153 exclusions, listenedParameterCount has to be 1986.
    EXPECT_EQ (layout.size(), (size_t) listenedParameterCount + excluded.size());
}

TEST (ListenedParameters, RackAndEqBlocksFollowTheLayoutOrder)
{
    const auto layout = createParameterList();
    const auto ids = listenedParameterIds();
    // The last block ends at layout position 1660 + 480 - 1 = 2139, so it needs the full layout to
    // be present.
    ASSERT_EQ (layout.size(), 2139u);

    // { first listened index, first layout position (from 1), count }
    const struct { size_t listened; size_t position; size_t count; } blocks[] = {
        { 270, 521, 1032 },  // FX rack slots 0 to 7
        { 1474, 1628, 32 },  // grain destinations
        { 1506, 1660, 480 }, // ORVANE EQ lanes and destinations
    };

    // Listened indices count from 0 and layout positions from 1, so only the position is lowered
    // by one. The rack block starts by comparing ids[270] with layout[520] and ends at position
    // 1552.
    for (const auto& block : blocks)
        for (size_t i = 0; i < block.count; ++i)
            EXPECT_EQ (ids[block.listened + i], layout[block.position - 1 + i]->getParameterID())
                << "layout position " << block.position + i;
}
