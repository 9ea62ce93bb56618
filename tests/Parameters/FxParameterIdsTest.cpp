/*
 * Checks the tables and functions that turn an effect type, a lane and a fixed-chain id into the
 * id of a rack lane parameter. A type name selects a prefix and a map; each map row pairs a
 * fixed-chain id with a lane suffix, and the id builders join lane, prefix and suffix. Unknown
 * types and lanes outside 0 to 7 have to yield nothing instead of a malformed id. The last test
 * closes the loop by looking up each id the maps produce in the real parameter list.
 */
#include "Parameters/FxModuleTypes.h"
#include "Parameters/FxParameterIds.h"
#include "Parameters/ParameterExpectations.h"

#include <gtest/gtest.h>

// Names are matched whole and case-sensitively: "Eq", "EQ" with a trailing space and
// "SpectralPrism" are all unknown. The index is then -1, which cannot be used to address the
// table.
TEST (FxModuleTypes, NamesAreMatchedExactlyInTableOrder)
{
    struct Case { const char* name; int index; const char* prefix; };
    const Case cases[] = {
        { "Distortion", 0, "dist" }, { "EQ", 1, "eq" }, { "Delay", 2, "delay" }, { "Reverb", 3, "reverb" },
        { "Chorus", 4, "chorus" }, { "Phaser", 5, "phaser" }, { "Parallax", 6, "parallax" },
        { "Fracture", 7, "fracture" }, { "Prism", 8, "prism" }, { "Dynamics", 9, "dyn" }, { "OrvaneEQ", 10, "oeq" },
        { "distortion", -1, "" }, { "EQ ", -1, "" }, { "Eq", -1, "" }, { "SpectralPrism", -1, "" }, { "", -1, "" },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (getFxModuleTypeIndex (c.name), c.index) << "'" << c.name << "'";
        EXPECT_EQ (getRorizorozModuleParamPrefix (c.name), c.prefix) << "'" << c.name << "'";
    }
}

// The suffix is appended as given, neither looked up nor folded to lower case, so a misspelt one
// still yields an id. Only lanes 0 to 7 are accepted.
TEST (FxParameterIds, PerLaneIdsNeedALaneAKnownTypeAndASuffix)
{
    struct Case { int lane; const char* type; const char* suffix; const char* expected; };
    const Case cases[] = {
        { 0, "Distortion", "drive", "rorizoroz_0_dist_drive" },
        { 7, "Reverb", "pre_delay", "rorizoroz_7_reverb_pre_delay" },
        { 2, "Delay", "tap_level_5", "rorizoroz_2_delay_tap_level_5" },
        { 3, "OrvaneEQ", "b2_gain", "rorizoroz_3_oeq_b2_gain" },
        { 4, "Dynamics", "Drive", "rorizoroz_4_dyn_Drive" },    // used exactly as given
        { 8, "Distortion", "drive", "" },
        { -1, "Distortion", "drive", "" },
        { 0, "distortion", "drive", "" },
        { 0, "Distortion", "", "" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (makeRorizorozSlotParamId (c.lane, c.type, c.suffix), c.expected) << c.lane << " " << c.type << " " << c.suffix;
}

// Translation goes through the type's map and is more than lower-casing: TAP_FB becomes
// tap_feedback and TAP_TIME becomes tap_time_mult. The id has to belong to the given type, so
// DIST_DRIVE asked for as Delay finds no row.
TEST (FxParameterIds, FixedChainIdsTranslateToTheLaneOfTheirOwnType)
{
    struct Case { int lane; const char* type; const char* fixedId; const char* expected; };
    const Case cases[] = {
        { 4, "Delay", "DELAY_TAP_FB_8", "rorizoroz_4_delay_tap_feedback_8" },
        { 0, "Delay", "DELAY_TAP_TIME_1", "rorizoroz_0_delay_tap_time_mult_1" },
        { 6, "Delay", "DELAY_RATE_SYNC", "rorizoroz_6_delay_rate_sync" },
        { 1, "OrvaneEQ", "OEQ_B6_DYN_AMT", "rorizoroz_1_oeq_b6_dyn_amt" },
        { 5, "Dynamics", "DYN_UPDOWN_BALANCE", "rorizoroz_5_dyn_updown_balance" },
        { 2, "Parallax", "PARALLAX_CENTER_LOCK", "rorizoroz_2_parallax_center_lock" },
        { 3, "Delay", "DIST_DRIVE", "" },
        { 3, "Delay", "delay_time", "" },
        { 9, "Distortion", "DIST_DRIVE", "" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (mapLegacyFxParamIdToSlotParamId (c.lane, c.type, c.fixedId), c.expected) << c.type << " " << c.fixedId;
}

TEST (FxParameterIds, MapsHoldEveryRowInTheirDocumentedOrder)
{
    struct Case { const char* type; size_t rows; const char* first; const char* last; };
    const Case cases[] = {
        { "Distortion", 7, "DIST_ALGO", "DIST_DOWNSAMPLE" },
        { "EQ", 5, "EQ_LOW_GAIN", "EQ_HIGH_GAIN" },
        { "Delay", 44, "DELAY_TIME", "DELAY_TAP_FB_8" },
        { "Reverb", 11, "REVERB_SIZE", "REVERB_BYPASS" },
        { "Chorus", 5, "CHORUS_RATE", "CHORUS_MIX" },
        { "Phaser", 5, "PHASER_RATE", "PHASER_MIX" },
        { "Parallax", 9, "PARALLAX_WIDTH", "PARALLAX_MIX" },
        { "Fracture", 11, "FRACTURE_RATE", "FRACTURE_MIX" },
        { "Prism", 8, "PRISM_FOCUS", "PRISM_MIX" },
        { "Dynamics", 24, "DYN_MODE", "DYN_QUALITY" },
        { "OrvaneEQ", 56, "OEQ_B1_TYPE", "OEQ_OUTPUT" },
    };

    size_t total = 0;

    for (const auto& c : cases)
    {
        const auto& map = getRorizorozModuleParamMap (c.type);
        // A wrong size ends the test here, since front and back need at least one row.
        ASSERT_EQ (map.size(), c.rows) << c.type;
        EXPECT_EQ (map.front().fixedChainId, c.first) << c.type;
        EXPECT_EQ (map.back().fixedChainId, c.last) << c.type;
        // Equal addresses show that repeated calls hand out the same map object.
        EXPECT_EQ (&map, &getRorizorozModuleParamMap (c.type)) << "built once";
        total += map.size();
    }

    // These are the 129 parameters of a rack slot plus the 56 of OrvaneEQ.
    EXPECT_EQ (total, 185u) << "every lane holds 185 FX parameters";
    EXPECT_TRUE (getRorizorozModuleParamMap ("Echo").empty());

    // The delay: twelve own rows, then the taps interleaved tap by tap.
    const auto& delay = getRorizorozModuleParamMap ("Delay");
    const char* expectedDelay[][2] = {
        { "DELAY_RATE_SYNC", "rate_sync" }, { "DELAY_SYNC", "sync" }, { "DELAY_PING_PONG", "ping_pong" },
        { "DELAY_FEEDBACK", "feedback" },
    };
    // Row 0, DELAY_TIME, was checked above as the front, so i + 1 covers rows 1 to 4.
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ (delay[i + 1].fixedChainId, expectedDelay[i][0]);
        EXPECT_EQ (delay[i + 1].suffix, expectedDelay[i][1]);
    }

    const char* firstTap[][2] = {
        { "DELAY_TAP_TIME_1", "tap_time_mult_1" }, { "DELAY_TAP_LEVEL_1", "tap_level_1" },
        { "DELAY_TAP_PAN_1", "tap_pan_1" }, { "DELAY_TAP_FB_1", "tap_feedback_1" }, { "DELAY_TAP_TIME_2", "tap_time_mult_2" },
    };
    // Tap t starts at row 12 + 4 * (t - 1). The fifth row read, row 16, has to be tap 2's time,
    // which proves the interleaving; tap 8's feedback lands on 12 + 28 + 3 = 43, the last of 44
    // rows.
    for (size_t i = 0; i < 5; ++i)
    {
        EXPECT_EQ (delay[12 + i].fixedChainId, firstTap[i][0]);
        EXPECT_EQ (delay[12 + i].suffix, firstTap[i][1]);
    }
}

// Two orders exist side by side and are not interchangeable. The lane list follows the map, with
// the reverb algorithm second; the fixed-chain list has it sixth, after the mix.
TEST (FxParameterIds, LaneIdListsFollowTheMapAndFixedChainListsKeepTheOldOrder)
{
    const std::vector<juce::String> reverbLane2 {
        "rorizoroz_2_reverb_size", "rorizoroz_2_reverb_algorithm", "rorizoroz_2_reverb_tone",
        "rorizoroz_2_reverb_low_decay", "rorizoroz_2_reverb_character", "rorizoroz_2_reverb_freeze",
        "rorizoroz_2_reverb_ducking", "rorizoroz_2_reverb_pre_delay", "rorizoroz_2_reverb_width",
        "rorizoroz_2_reverb_mix", "rorizoroz_2_reverb_bypass",
    };
    EXPECT_EQ (getRorizorozSlotParamIds ("Reverb", 2), reverbLane2);
    EXPECT_TRUE (getRorizorozSlotParamIds ("Reverb", 8).empty());
    EXPECT_TRUE (getRorizorozSlotParamIds ("reverb", 0).empty());

    const std::vector<juce::String> reverbFixed {
        "REVERB_SIZE", "REVERB_TONE", "REVERB_PRE_DELAY", "REVERB_WIDTH", "REVERB_MIX", "REVERB_ALGORITHM",
        "REVERB_LOW_DECAY", "REVERB_CHARACTER", "REVERB_FREEZE", "REVERB_DUCKING", "REVERB_BYPASS",
    };
    EXPECT_EQ (getLegacyFxParamIds ("Reverb"), reverbFixed);

    const std::vector<juce::String> eqFixed { "EQ_LOW_GAIN", "EQ_MID_FREQ", "EQ_MID_GAIN", "EQ_MID_Q", "EQ_HIGH_GAIN" };
    EXPECT_EQ (getLegacyFxParamIds ("EQ"), eqFixed);
    // Dynamics has 24 fixed-chain ids although the parameter list declares no DYN_ parameter;
    // OrvaneEQ has a map of 56 rows but no fixed-chain list.
    EXPECT_EQ (getLegacyFxParamIds ("Dynamics").size(), 24u);
    EXPECT_TRUE (getLegacyFxParamIds ("OrvaneEQ").empty());
    EXPECT_TRUE (getLegacyFxParamIds ("Echo").empty());

    // OrvaneEQ is the one known type left out, so a lane reset does not touch its parameters.
    EXPECT_EQ (getRorizorozLaneResetTypes(),
               juce::StringArray ({ "Distortion", "EQ", "Delay", "Reverb", "Chorus", "Phaser", "Parallax", "Fracture",
                                    "Prism", "Dynamics" }));
}

TEST (FxParameterIds, EveryLaneIdOfEveryTypeIsAParameterOfTheLayout)
{
    // A map row with a mistyped suffix would name a parameter the layout does not declare.
    const auto list = orvane::params::createParameterList();
    int count = 0;

    for (int lane = 0; lane < 8; ++lane)
    {
        for (const auto& type : fxModuleTypes)
        {
            for (const auto& id : getRorizorozSlotParamIds (type.name, lane))
            {
                EXPECT_NE (orvane::test::findParameter (list, id), nullptr) << id;
                ++count;
            }
        }
    }

    // Empty id lists would let the loops pass without checking anything; the count, 1480, rules
    // that out.
    EXPECT_EQ (count, 8 * 185);
}
