/*
 * Checks the parameters of the eight effect rack slots: their count, exact host positions, ids,
 * names, ranges and defaults. Slots are numbered 0 to 7 and repeat the same block of 129
 * parameters, so most checks look closely at one slot and then sample others to confirm the
 * spacing. Many slot parameters are compared with their fixed-chain counterparts in the same list
 * instead of with written numbers. Tap feedback and Dynamics get tables of their own, the first
 * because its defaults differ from the fixed chain, the second because it has no fixed-chain
 * counterpart.
 */
#include "ParameterExpectations.h"

#include <typeinfo>

using namespace orvane::params;
using namespace orvane::test;

// A slot holds the 105 parameters of the fixed effect chain plus 24 for Dynamics, 129 in all, and
// 8 * 129 = 1032. OrvaneEQ lane parameters are not part of this family.
TEST (FxRackParameters, FamilyHoldsEightSlotsOf129)
{
    ParameterList family;
    addFxRackSlotParameters (family, SharedChoiceLists::build());
    EXPECT_EQ (family.size(), 1032u);
    expectDistinctIds (family);
}

// Positions are checked in stretches around the places where the order could slip. Slot 0 starts
// at 521, so its five EQ entries follow seven distortion entries and end at 521 + 7 + 4 = 532,
// where the first stretch begins. This order differs from that of the fixed chain, so an offset
// within the fixed chain cannot be reused to find the same effect parameter within a slot.
TEST (FxRackParameters, HostOrderIdsAndNames)
{
    const auto list = createParameterList();

    // Slot s occupies 521 + 129 s .. 649 + 129 s. Within a slot the delay's feedback, mix and
    // tone follow its time, and the reverb's algorithm follows its mix.
    expectHostOrder (list, 532, {
        { "rorizoroz_0_eq_high_gain", "Rorizoroz EQ High" },
        { "rorizoroz_0_delay_time", "Rorizoroz Delay Time" },
        { "rorizoroz_0_delay_feedback", "Rorizoroz Delay Feedback" },
        { "rorizoroz_0_delay_mix", "Rorizoroz Delay Mix" },
        { "rorizoroz_0_delay_tone", "Rorizoroz Delay Tone" },
        { "rorizoroz_0_delay_mod_rate", "Rorizoroz Delay Mod Rate" },
        { "rorizoroz_0_delay_mod_depth", "Rorizoroz Delay Mod Depth" },
        { "rorizoroz_0_delay_rate_sync", "Rorizoroz Delay Rate Sync" },
        { "rorizoroz_0_delay_sync", "Rorizoroz Delay Sync" },
        { "rorizoroz_0_delay_ping_pong", "Rorizoroz Delay Ping Pong" },
        { "rorizoroz_0_delay_rhythm", "Rorizoroz Delay Rhythm" },
        { "rorizoroz_0_delay_spread", "Rorizoroz Delay Spread" },
        { "rorizoroz_0_delay_character", "Rorizoroz Delay Character" },
        { "rorizoroz_0_delay_tap_time_mult_1", "Rorizoroz Delay Tap Time 1" },
        { "rorizoroz_0_delay_tap_level_1", "Rorizoroz Delay Tap Level 1" },
        { "rorizoroz_0_delay_tap_pan_1", "Rorizoroz Delay Tap Pan 1" },
        { "rorizoroz_0_delay_tap_feedback_1", "Rorizoroz Delay Tap Feedback 1" },
        { "rorizoroz_0_delay_tap_time_mult_2", "Rorizoroz Delay Tap Time 2" },
    });

    // The delay's twelve single parameters fill 533 to 544, so tap 8 starts at 545 + 4 * 7 = 573
    // and the reverb at 577. The algorithm is sixth within the reverb, at 582, whereas the fixed
    // chain has it second.
    expectHostOrder (list, 573, {
        { "rorizoroz_0_delay_tap_time_mult_8", "Rorizoroz Delay Tap Time 8" },
        { "rorizoroz_0_delay_tap_level_8", "Rorizoroz Delay Tap Level 8" },
        { "rorizoroz_0_delay_tap_pan_8", "Rorizoroz Delay Tap Pan 8" },
        { "rorizoroz_0_delay_tap_feedback_8", "Rorizoroz Delay Tap Feedback 8" },
        { "rorizoroz_0_reverb_size", "Rorizoroz Reverb Size" },
        { "rorizoroz_0_reverb_tone", "Rorizoroz Reverb Tone" },
        { "rorizoroz_0_reverb_pre_delay", "Rorizoroz Reverb Pre Delay" },
        { "rorizoroz_0_reverb_width", "Rorizoroz Reverb Width" },
        { "rorizoroz_0_reverb_mix", "Rorizoroz Reverb Mix" },
        { "rorizoroz_0_reverb_algorithm", "Rorizoroz Reverb Algorithm" },
        { "rorizoroz_0_reverb_low_decay", "Rorizoroz Reverb Low Decay" },
    });

    // This pair marks a border between two effects: chorus, phaser, Parallax and Fracture take 5 +
    // 5 + 9 + 11 = 30 entries from 588, which puts the Fracture mix at 617 and Prism at 618. A row
    // gained or lost in any of the four moves it.
    expectHostOrder (list, 617, {
        { "rorizoroz_0_fracture_mix", "Rorizoroz Fracture Mix" },
        { "rorizoroz_0_prism_focus", "Rorizoroz Prism Focus" },
    });

    // Dynamics closes the slot, filling 626 to 649. The last two rows belong to slot 1 and show
    // that the next block starts straight after it, at 521 + 129 = 650.
    expectHostOrder (list, 625, {
        { "rorizoroz_0_prism_mix", "Rorizoroz Prism Mix" },
        { "rorizoroz_0_dyn_mode", "Rorizoroz Dynamics Mode" },
        { "rorizoroz_0_dyn_drive", "Rorizoroz Dynamics Drive" },
        { "rorizoroz_0_dyn_threshold", "Rorizoroz Dynamics Threshold" },
        { "rorizoroz_0_dyn_ratio", "Rorizoroz Dynamics Ratio" },
        { "rorizoroz_0_dyn_amount", "Rorizoroz Dynamics Amount" },
        { "rorizoroz_0_dyn_attack", "Rorizoroz Dynamics Attack" },
        { "rorizoroz_0_dyn_release", "Rorizoroz Dynamics Release" },
        { "rorizoroz_0_dyn_knee", "Rorizoroz Dynamics Knee" },
        { "rorizoroz_0_dyn_makeup", "Rorizoroz Dynamics Makeup" },
        { "rorizoroz_0_dyn_auto_makeup", "Rorizoroz Dynamics Auto Makeup" },
        { "rorizoroz_0_dyn_output", "Rorizoroz Dynamics Output" },
        { "rorizoroz_0_dyn_ceiling", "Rorizoroz Dynamics Ceiling" },
        { "rorizoroz_0_dyn_mix", "Rorizoroz Dynamics Mix" },
        { "rorizoroz_0_dyn_sc_hpf", "Rorizoroz Dynamics SC HPF" },
        { "rorizoroz_0_dyn_detector", "Rorizoroz Dynamics Detector" },
        { "rorizoroz_0_dyn_updown_balance", "Rorizoroz Dynamics Up/Down" },
        { "rorizoroz_0_dyn_band_mode", "Rorizoroz Dynamics Band Mode" },
        { "rorizoroz_0_dyn_low_xover", "Rorizoroz Dynamics Low Xover" },
        { "rorizoroz_0_dyn_high_xover", "Rorizoroz Dynamics High Xover" },
        { "rorizoroz_0_dyn_low_trim", "Rorizoroz Dynamics Low Trim" },
        { "rorizoroz_0_dyn_mid_trim", "Rorizoroz Dynamics Mid Trim" },
        { "rorizoroz_0_dyn_high_trim", "Rorizoroz Dynamics High Trim" },
        { "rorizoroz_0_dyn_clip", "Rorizoroz Dynamics Clip" },
        { "rorizoroz_0_dyn_quality", "Rorizoroz Dynamics Quality" },
        { "rorizoroz_1_dist_algo", "Rorizoroz Dist Algo" },
        { "rorizoroz_1_dist_drive", "Rorizoroz Dist Drive" },
    });

    // These single rows test the spacing further on: slot 4 starts at 521 + 4 * 129 = 1037, slot 7
    // at 1424, and slot 7 ends at 1424 + 128 = 1552.
    expectHostOrder (list, 1037, { { "rorizoroz_4_dist_algo", "Rorizoroz Dist Algo" } });
    expectHostOrder (list, 1424, { { "rorizoroz_7_dist_algo", "Rorizoroz Dist Algo" } });
    expectHostOrder (list, 1552, { { "rorizoroz_7_dyn_quality", "Rorizoroz Dynamics Quality" } });

    // Each id is a near miss: a ninth slot, a zero-padded slot number, a tap time without the mult
    // part that lane ids carry, and a ninth tap.
    for (const char* absent : { "rorizoroz_8_dist_algo", "rorizoroz_00_dist_algo", "rorizoroz_0_delay_tap_time_1",
                                "rorizoroz_0_delay_tap_feedback_9" })
        EXPECT_EQ (findParameter (list, absent), nullptr) << absent;

    // One display name per suffix, shared by all eight slots.
    int drives = 0;
    // Display names therefore do not identify a slot; only the id does. The fixed chain's own
    // "Dist Drive" lacks the prefix and is not counted.
    for (const auto& parameter : list)
        drives += parameter->name == "Rorizoroz Dist Drive" ? 1 : 0;
    EXPECT_EQ (drives, 8);
}

// Each pair ties a slot suffix to the fixed-chain id it has to agree with, so a range changed on
// one side only fails here. Tap feedback is left out because its defaults differ by design of the
// two tables: 0.5 for the fixed taps, a falling series in the slots.
TEST (FxRackParameters, SlotParametersCopyTheirModuleWideCounterparts)
{
    const auto list = createParameterList();

    struct Pair { const char* suffix; const char* moduleWideId; };
    const Pair pairs[] = {
        { "dist_algo", "DIST_ALGO" },
        { "dist_bitdepth", "DIST_BITDEPTH" },
        { "eq_mid_q", "EQ_MID_Q" },
        { "delay_time", "DELAY_TIME" },
        { "delay_rate_sync", "DELAY_RATE_SYNC" },
        { "delay_ping_pong", "DELAY_PING_PONG" },
        { "delay_rhythm", "DELAY_RHYTHM" },
        { "delay_character", "DELAY_CHARACTER" },
        { "delay_tap_time_mult_5", "DELAY_TAP_TIME_5" },
        { "delay_tap_pan_2", "DELAY_TAP_PAN_2" },
        { "reverb_algorithm", "REVERB_ALGORITHM" },
        { "reverb_pre_delay", "REVERB_PRE_DELAY" },
        { "chorus_centre_delay", "CHORUS_CENTRE_DELAY" },
        { "phaser_centre_freq", "PHASER_CENTRE_FREQ" },
        { "parallax_anchor", "PARALLAX_ANCHOR" },
        { "fracture_sync", "FRACTURE_SYNC" },
        { "fracture_repeat", "FRACTURE_REPEAT" },
        { "prism_focus", "PRISM_FOCUS" },
        { "prism_mix", "PRISM_MIX" },
    };

    // The first, a middle and the last slot stand for all eight, which keeps this to 3 * 19
    // comparisons.
    for (int slot : { 0, 3, 7 })
    {
        for (const auto& [suffix, moduleWideId] : pairs)
        {
            // For slot 3 and the first pair this gives rorizoroz_3_dist_algo.
            const auto id = numberedId ("rorizoroz_", slot, "_") + suffix;
            SCOPED_TRACE (id);

            const auto* copy = findParameter (list, id);
            const auto* original = findParameter (list, moduleWideId);
            // Both pointers are read below, so a missing parameter has to end the test here.
            ASSERT_NE (copy, nullptr);
            ASSERT_NE (original, nullptr);

            EXPECT_EQ (copy->name, "Rorizoroz " + original->name);
            // Dereferencing makes typeid report the runtime class, so a switch cannot pass for a
            // float whose range is also 0 to 1.
            EXPECT_EQ (typeid (*copy), typeid (*original));
            // This is the normalised default. It stands for the same plain value only together
            // with the equal ranges checked below.
            EXPECT_EQ (copy->getDefaultValue(), original->getDefaultValue());
            EXPECT_EQ (copy->getNumSteps(), original->getNumSteps());

            const auto& copyRange = copy->getNormalisableRange();
            const auto& originalRange = original->getNormalisableRange();
            // Exact float comparison holds as long as both sides are built from the same numbers;
            // a skew retyped in rounded form on one side would fail.
            EXPECT_EQ (copyRange.start, originalRange.start);
            EXPECT_EQ (copyRange.end, originalRange.end);
            EXPECT_EQ (copyRange.interval, originalRange.interval);
            EXPECT_EQ (copyRange.skew, originalRange.skew);

            // Two choice lists of equal length have the same range and step count, so the texts
            // need a comparison of their own.
            if (const auto* choice = dynamic_cast<const juce::AudioParameterChoice*> (copy))
            {
                EXPECT_EQ (choice->choices, dynamic_cast<const juce::AudioParameterChoice*> (original)->choices);
            }
        }
    }
}

// Each default is roughly 0.85 of the one before, but the series is a table, not a formula: 0.85^6
// is about 0.377 and would round to 0.38, while tap 7 expects 0.37. Tap time is included to show
// that the same delay keeps a flat default of 1.0 for a later tap.
TEST (FxRackParameters, SlotTapFeedbacksFallFromOne)
{
    const auto list = createParameterList();

    expectRows<FloatRow> (list, {
        { "rorizoroz_0_delay_tap_feedback_1", 0.0f, 1.0f, 0.01f, 1.0f, 1.0f },
        { "rorizoroz_0_delay_tap_feedback_2", 0.0f, 1.0f, 0.01f, 1.0f, 0.85f },
        { "rorizoroz_0_delay_tap_feedback_3", 0.0f, 1.0f, 0.01f, 1.0f, 0.72f },
        { "rorizoroz_0_delay_tap_feedback_4", 0.0f, 1.0f, 0.01f, 1.0f, 0.61f },
        { "rorizoroz_0_delay_tap_feedback_5", 0.0f, 1.0f, 0.01f, 1.0f, 0.52f },
        { "rorizoroz_0_delay_tap_feedback_6", 0.0f, 1.0f, 0.01f, 1.0f, 0.44f },
        { "rorizoroz_0_delay_tap_feedback_7", 0.0f, 1.0f, 0.01f, 1.0f, 0.37f },
        { "rorizoroz_0_delay_tap_feedback_8", 0.0f, 1.0f, 0.01f, 1.0f, 0.31f },
        { "rorizoroz_5_delay_tap_feedback_1", 0.0f, 1.0f, 0.01f, 1.0f, 1.0f },
        { "rorizoroz_7_delay_tap_feedback_8", 0.0f, 1.0f, 0.01f, 1.0f, 0.31f },
        { "rorizoroz_3_delay_tap_time_mult_5", 0.125f, 4.0f, 0.01f, 0.5f, 1.0f },
    });
}

// Dynamics has no fixed-chain twin to compare with, so its values are spelled out, nearly all for
// slot 2. In the six skewed ranges the centre equals the default. For the ratio, ln 0.5 / ln ((4 -
// 1) / 19) = 0.375521, so half travel gives 4, the default; the other five are attack, release,
// the side-chain filter and the two crossovers. Changing such a default alone therefore moves it
// off the middle of the control.
TEST (FxRackParameters, DynamicsKindsRangesAndDefaults)
{
    const auto list = createParameterList();

    // The last column is an index into the texts: the detector starts on Hybrid, the clip on Soft
    // and the quality on High, so reordering a list changes which text is the default.
    expectRows<ChoiceRow> (list, {
        { "rorizoroz_2_dyn_mode", { "Clean", "Punch", "Glue", "Up/Down MB", "Limit" }, 0 },
        { "rorizoroz_2_dyn_detector", { "Peak", "RMS", "Hybrid" }, 2 },
        { "rorizoroz_2_dyn_band_mode", { "Full", "2-Band", "3-Band" }, 0 },
        { "rorizoroz_2_dyn_clip", { "Off", "Soft", "Hard" }, 1 },
        { "rorizoroz_7_dyn_quality", { "Eco", "High", "Oversampled" }, 1 },
    });

    expectRows<BoolRow> (list, { { "rorizoroz_2_dyn_auto_makeup", true } });

    // id, minimum, maximum, step, skew, default. A centred range's skew is
    // ln 0.5 / ln ((centre - minimum) / (maximum - minimum)).
    expectRows<FloatRow> (list, {
        { "rorizoroz_2_dyn_drive", -12.0f, 24.0f, 0.1f, 1.0f, 0.0f },
        { "rorizoroz_2_dyn_threshold", -60.0f, 0.0f, 0.1f, 1.0f, -18.0f },
        { "rorizoroz_2_dyn_ratio", 1.0f, 20.0f, 0.01f, 0.375521f, 4.0f },
        { "rorizoroz_2_dyn_amount", 0.0f, 1.0f, 0.001f, 1.0f, 0.5f },
        { "rorizoroz_2_dyn_attack", 0.1f, 100.0f, 0.01f, 0.299851f, 10.0f },
        { "rorizoroz_2_dyn_release", 10.0f, 1500.0f, 0.1f, 0.265976f, 120.0f },
        { "rorizoroz_2_dyn_knee", 0.0f, 24.0f, 0.1f, 1.0f, 6.0f },
        { "rorizoroz_2_dyn_makeup", -24.0f, 24.0f, 0.1f, 1.0f, 0.0f },
        { "rorizoroz_2_dyn_output", -24.0f, 12.0f, 0.1f, 1.0f, 0.0f },
        { "rorizoroz_2_dyn_ceiling", -24.0f, 0.0f, 0.1f, 1.0f, -1.0f },
        { "rorizoroz_2_dyn_mix", 0.0f, 1.0f, 0.001f, 1.0f, 1.0f },
        { "rorizoroz_2_dyn_sc_hpf", 20.0f, 300.0f, 1.0f, 0.449966f, 80.0f },
        { "rorizoroz_2_dyn_updown_balance", -1.0f, 1.0f, 0.001f, 1.0f, 0.0f },
        { "rorizoroz_2_dyn_low_xover", 60.0f, 400.0f, 1.0f, 0.399600f, 120.0f },
        { "rorizoroz_2_dyn_high_xover", 800.0f, 8000.0f, 1.0f, 0.480201f, 2500.0f },
        { "rorizoroz_2_dyn_low_trim", -12.0f, 12.0f, 0.1f, 1.0f, 0.0f },
        { "rorizoroz_2_dyn_mid_trim", -12.0f, 12.0f, 0.1f, 1.0f, 0.0f },
        { "rorizoroz_2_dyn_high_trim", -12.0f, 12.0f, 0.1f, 1.0f, 0.0f },
    });
}
