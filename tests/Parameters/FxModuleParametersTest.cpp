/*
 * Pins down the parameters of the fixed effect chain: count, host positions, ids, names, kinds,
 * ranges and defaults, and the descriptor lookup by id. The family is built alone for its count
 * and inside the complete list for the checks on order and values; the last test queries the
 * descriptors directly and builds no list. Skewed ranges are checked both as stored numbers and by
 * mapping half travel, so the written skew and the centre it came from confirm each other.
 */
#include "ParameterExpectations.h"

#include "Parameters/FxModuleParameters.h"

using namespace orvane::params;
using namespace orvane::test;

// The total is 7 distortion, 5 EQ, 44 delay, 11 reverb, 5 chorus, 5 phaser, 9 Parallax, 11
// Fracture and 8 Prism parameters. Ids have to be distinct because lookups address a parameter by
// id alone.
TEST (FxModuleParameters, FamilyHoldsOneHundredAndFiveParameters)
{
    ParameterList family;
    addFxModuleParameters (family, SharedChoiceLists::build());
    EXPECT_EQ (family.size(), 105u);
    expectDistinctIds (family);
}

// Two stretches are compared. The first covers positions 416 to 444 and ends on the second tap's
// time, which shows that the taps are laid out tap by tap, not column by column. The four values
// of tap t start at 440 + 4 * (t - 1).
TEST (FxModuleParameters, HostOrderIdsAndNames)
{
    const auto list = createParameterList();

    expectHostOrder (list, 416, {
        { "DIST_ALGO", "Dist Algo" },
        { "DIST_DRIVE", "Dist Drive" },
        { "DIST_TONE", "Dist Tone" },
        { "DIST_MIX", "Dist Mix" },
        { "DIST_BITDEPTH", "Dist Bits" },
        { "DIST_RATEREDUCE", "Dist Rate" },
        { "DIST_DOWNSAMPLE", "Dist Downsample" },
        { "EQ_LOW_GAIN", "EQ Low" },
        { "EQ_MID_FREQ", "EQ Mid F" },
        { "EQ_MID_GAIN", "EQ Mid G" },
        { "EQ_MID_Q", "EQ Mid Q" },
        { "EQ_HIGH_GAIN", "EQ High" },
        { "DELAY_TIME", "Delay Time" },
        { "DELAY_RATE_SYNC", "Delay Rate Sync" },
        { "DELAY_SYNC", "Delay Sync" },
        { "DELAY_PING_PONG", "Delay Ping Pong" },
        { "DELAY_FEEDBACK", "Delay Feedback" },
        { "DELAY_TONE", "Delay Tone" },
        { "DELAY_MOD_RATE", "Delay Mod Rate" },
        { "DELAY_MOD_DEPTH", "Delay Mod Depth" },
        { "DELAY_MIX", "Delay Mix" },
        { "DELAY_RHYTHM", "Delay Rhythm" },
        { "DELAY_SPREAD", "Delay Spread" },
        { "DELAY_CHARACTER", "Delay Character" },
        { "DELAY_TAP_TIME_1", "Delay Tap Time 1" },
        { "DELAY_TAP_LEVEL_1", "Delay Tap Level 1" },
        { "DELAY_TAP_PAN_1", "Delay Tap Pan 1" },
        { "DELAY_TAP_FB_1", "Delay Tap Feedback 1" },
        { "DELAY_TAP_TIME_2", "Delay Tap Time 2" },
    });

    // Tap 8 starts at 440 + 28 = 468, so a row gained or lost among the taps in between moves this
    // stretch. The list runs one row past the family: Prism Mix sits at 520 and the first rack
    // parameter has to follow at 521.
    expectHostOrder (list, 468, {
        { "DELAY_TAP_TIME_8", "Delay Tap Time 8" },
        { "DELAY_TAP_LEVEL_8", "Delay Tap Level 8" },
        { "DELAY_TAP_PAN_8", "Delay Tap Pan 8" },
        { "DELAY_TAP_FB_8", "Delay Tap Feedback 8" },
        { "REVERB_SIZE", "Reverb Size" },
        { "REVERB_ALGORITHM", "Reverb Algorithm" },
        { "REVERB_TONE", "Reverb Tone" },
        { "REVERB_LOW_DECAY", "Reverb Low Decay" },
        { "REVERB_CHARACTER", "Reverb Character" },
        { "REVERB_FREEZE", "Reverb Freeze" },
        { "REVERB_DUCKING", "Reverb Ducking" },
        { "REVERB_PRE_DELAY", "Reverb Pre Delay" },
        { "REVERB_WIDTH", "Reverb Width" },
        { "REVERB_MIX", "Reverb Mix" },
        { "REVERB_BYPASS", "Reverb Bypass" },
        { "CHORUS_RATE", "Chorus Rate" },
        { "CHORUS_DEPTH", "Chorus Depth" },
        { "CHORUS_FEEDBACK", "Chorus Feedback" },
        { "CHORUS_CENTRE_DELAY", "Chorus Centre Delay" },
        { "CHORUS_MIX", "Chorus Mix" },
        { "PHASER_RATE", "Phaser Rate" },
        { "PHASER_DEPTH", "Phaser Depth" },
        { "PHASER_FEEDBACK", "Phaser Feedback" },
        { "PHASER_CENTRE_FREQ", "Phaser Centre Freq" },
        { "PHASER_MIX", "Phaser Mix" },
        { "PARALLAX_WIDTH", "Parallax Width" },
        { "PARALLAX_DEPTH", "Parallax Depth" },
        { "PARALLAX_BLOOM", "Parallax Bloom" },
        { "PARALLAX_CENTER_LOCK", "Parallax Center Lock" },
        { "PARALLAX_SKEW", "Parallax Skew" },
        { "PARALLAX_PRECEDENCE", "Parallax Precedence" },
        { "PARALLAX_AIR", "Parallax Air" },
        { "PARALLAX_ANCHOR", "Parallax Anchor" },
        { "PARALLAX_MIX", "Parallax Mix" },
        { "FRACTURE_RATE", "Fracture Rate" },
        { "FRACTURE_SYNC", "Fracture Sync" },
        { "FRACTURE_SWING", "Fracture Swing" },
        { "FRACTURE_SLICE", "Fracture Slice" },
        { "FRACTURE_REPEAT", "Fracture Repeat" },
        { "FRACTURE_GATE", "Fracture Gate" },
        { "FRACTURE_CHANCE", "Fracture Chance" },
        { "FRACTURE_JITTER", "Fracture Jitter" },
        { "FRACTURE_REVERSE", "Fracture Reverse" },
        { "FRACTURE_SPREAD", "Fracture Spread" },
        { "FRACTURE_MIX", "Fracture Mix" },
        { "PRISM_FOCUS", "Prism Focus" },
        { "PRISM_SPAN", "Prism Span" },
        { "PRISM_WARP", "Prism Warp" },
        { "PRISM_DIFFUSE", "Prism Diffuse" },
        { "PRISM_MEMORY", "Prism Memory" },
        { "PRISM_TILT", "Prism Tilt" },
        { "PRISM_SPLIT", "Prism Split" },
        { "PRISM_MIX", "Prism Mix" },
        { "rorizoroz_0_dist_algo", "Rorizoroz Dist Algo" },
    });
}

// The numbers are plain values, not the 0 to 1 proportions a host sees. The last column of a
// choice is an index: 5 picks 1/2T for the delay, where the LFO divisions start at 1/4, and 2
// picks the text "3" for the Fracture repeat.
TEST (FxModuleParameters, KindsRangesAndDefaults)
{
    const auto list = createParameterList();

    expectRows<ChoiceRow> (list, {
        { "DIST_ALGO", { "Tape", "Tube", "Diode", "HardClip", "BitCrush", "RateReduce", "Wavefold" }, 0 },
        { "DELAY_RATE_SYNC", { "4 Bars", "2 Bars", "1 Bar", "1/2", "1/2D", "1/2T", "1/4", "1/4D", "1/4T", "1/8",
                               "1/8D", "1/8T", "1/16", "1/16D", "1/16T", "1/32" }, 5 },
        { "REVERB_ALGORITHM", { "Legacy", "Event Horizon", "Prism", "Singularity" }, 0 },
        { "FRACTURE_REPEAT", { "1", "2", "3", "4", "5", "6", "7", "8" }, 2 },
    });

    expectRows<BoolRow> (list, {
        { "DELAY_SYNC", false },
        { "DELAY_PING_PONG", false },
        { "REVERB_FREEZE", false },
        { "REVERB_BYPASS", false },
        { "FRACTURE_SYNC", true },
    });

    // id, minimum, maximum, step, skew, default. A centred range's skew is
    // ln 0.5 / ln ((centre - minimum) / (maximum - minimum)).
    expectRows<FloatRow> (list, {
        { "DIST_DRIVE", 0.0f, 36.0f, 0.01f, 1.0f, 0.0f },
        { "DIST_BITDEPTH", 4.0f, 16.0f, 1.0f, 0.386853f, 16.0f },
        { "DIST_RATEREDUCE", 0.0f, 1.0f, 0.01f, 1.0f, 0.0f },
        { "EQ_MID_FREQ", 0.0f, 1.0f, 0.01f, 1.0f, 0.5f },
        { "EQ_MID_Q", 0.1f, 18.0f, 0.01f, 0.5f, 1.0f },
        { "DELAY_TIME", 1.0f, 2000.0f, 1.0f, 0.3f, 250.0f },
        { "DELAY_FEEDBACK", 0.0f, 0.99f, 0.01f, 1.0f, 0.25f },
        { "DELAY_MOD_RATE", 0.01f, 10.0f, 0.01f, 1.0f, 0.5f },
        { "DELAY_RHYTHM", 0.0f, 1.0f, 0.25f, 1.0f, 0.0f },
        { "DELAY_CHARACTER", 0.0f, 1.0f, 0.0f, 1.609041f, 0.0f },
        { "DELAY_TAP_TIME_1", 0.125f, 4.0f, 0.01f, 0.5f, 1.0f },
        { "DELAY_TAP_LEVEL_4", 0.0f, 1.0f, 0.01f, 1.0f, 0.5f },
        { "DELAY_TAP_PAN_5", -1.0f, 1.0f, 0.01f, 1.0f, 0.0f },
        { "REVERB_PRE_DELAY", 0.0f, 250.0f, 0.01f, 1.0f, 0.0f },
        { "REVERB_WIDTH", 0.0f, 1.0f, 0.01f, 1.0f, 1.0f },
        { "CHORUS_DEPTH", 0.0f, 1.0f, 0.01f, 1.0f, 0.35f },
        { "CHORUS_CENTRE_DELAY", 1.0f, 100.0f, 0.01f, 1.0f, 7.0f },
        { "PHASER_FEEDBACK", 0.0f, 0.95f, 0.01f, 1.0f, 0.0f },
        { "PHASER_CENTRE_FREQ", 20.0f, 20000.0f, 1.0f, 0.3f, 1000.0f },
        { "PARALLAX_WIDTH", 0.5f, 2.0f, 0.01f, 0.630930f, 1.2f },
        { "PARALLAX_CENTER_LOCK", 0.0f, 1.0f, 0.01f, 1.0f, 0.72f },
        { "PARALLAX_PRECEDENCE", 0.0f, 25.0f, 0.01f, 1.0f, 6.0f },
        { "PARALLAX_ANCHOR", 60.0f, 300.0f, 1.0f, 0.630930f, 140.0f },
        { "FRACTURE_SWING", 50.0f, 75.0f, 0.01f, 1.0f, 56.0f },
        { "FRACTURE_SLICE", 10.0f, 220.0f, 0.01f, 1.0f, 72.0f },
        { "FRACTURE_GATE", 0.1f, 1.0f, 0.01f, 1.0f, 0.74f },
        { "PRISM_FOCUS", 120.0f, 12000.0f, 1.0f, 0.442454f, 2600.0f },
        { "PRISM_SPAN", 0.5f, 5.0f, 0.01f, 1.0f, 2.0f },
        { "PRISM_WARP", -1.0f, 1.0f, 0.01f, 1.0f, 0.1f },
        { "PRISM_TILT", -12.0f, 12.0f, 0.01f, 1.0f, 1.5f },
    });
}

TEST (FxModuleParameters, CentredAndSteppedRangesHitTheirMarks)
{
    const auto list = createParameterList();

    struct Centre { const char* id; float centre; };
    // The margin is a thousandth of the centre, 0.00065 for 0.65 and 2.6 for 2600; one absolute
    // margin could not suit both.
    for (const auto& [id, centre] : { Centre { "DIST_BITDEPTH", 6.0f }, Centre { "DELAY_CHARACTER", 0.65f },
                                      Centre { "PARALLAX_WIDTH", 1.0f }, Centre { "PARALLAX_ANCHOR", 140.0f },
                                      Centre { "PRISM_FOCUS", 2600.0f } })
        EXPECT_NEAR (requireAs<juce::AudioParameterFloat> (list, id).convertFrom0to1 (0.5f), centre, 1.0e-3f * centre)
            << id;

    // Delay rhythm knows only whole quarters.
    expectRows<FloatSetting> (list, {
        { "DELAY_RHYTHM", 0.1f, 0.0f },
        { "DELAY_RHYTHM", 0.2f, 0.25f },
        { "DELAY_RHYTHM", 0.37f, 0.25f },
        { "DELAY_RHYTHM", 0.6f, 0.5f },
        { "DELAY_RHYTHM", 0.8f, 0.75f },
        { "DELAY_RHYTHM", 0.9f, 1.0f },
        { "DELAY_RHYTHM", 3.0f, 1.0f },
    });
}

// The eight fixed taps share a feedback default of 0.5, unlike the taps of a rack lane, whose
// defaults fall from 1.0 to 0.31.
TEST (FxModuleParameters, TapsRunOneToEightWithEqualFeedbackAndNoDynamicsFamily)
{
    const auto list = createParameterList();

    for (int tap = 1; tap <= 8; ++tap)
        EXPECT_FLOAT_EQ (requireAs<juce::AudioParameterFloat> (list, numberedId ("DELAY_TAP_FB_", tap)).get(), 0.5f)
            << tap;

    // Numbers 0 and 9 lie just outside 1 to 8, so a loop that starts or stops one off would create
    // one of these ids.
    for (const char* absent : { "DELAY_TAP_TIME_0", "DELAY_TAP_FB_0", "DELAY_TAP_TIME_9", "DELAY_TAP_FB_9" })
        EXPECT_EQ (findParameter (list, absent), nullptr) << absent;

    // Dynamics has parameters in the rack lanes only. A fixed DYN_ parameter would also alter a
    // module capture made without a lane, which is expected to find none.
    for (const auto& parameter : list)
        EXPECT_FALSE (parameter->paramID.startsWith ("DYN_")) << parameter->paramID;
}

// A tap column is found under its id prefix, without the tap number. The name keeps a trailing
// space so that the digit can follow, as in "Delay Tap Feedback 1". A complete tap id therefore
// finds no descriptor.
TEST (FxModuleParameters, DescriptorsAreFoundByIdAndTapPrefix)
{
    // ASSERT ends the test on a null result, because the next line reads through the pointer.
    ASSERT_NE (findFxModuleParameterSpec ("PRISM_MIX"), nullptr);
    EXPECT_STREQ (findFxModuleParameterSpec ("PRISM_MIX")->name, "Prism Mix");
    ASSERT_NE (findFxModuleParameterSpec ("DELAY_TAP_FB_"), nullptr);
    EXPECT_STREQ (findFxModuleParameterSpec ("DELAY_TAP_FB_")->name, "Delay Tap Feedback ");
    EXPECT_EQ (findFxModuleParameterSpec ("DELAY_TAP_FB_1"), nullptr);
    EXPECT_EQ (findFxModuleParameterSpec ("DYN_MODE"), nullptr);
    EXPECT_EQ (findFxModuleParameterSpec (""), nullptr);
}
