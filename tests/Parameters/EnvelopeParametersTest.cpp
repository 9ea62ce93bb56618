/*
 * Checks the four envelopes and their MSEG timing parameters as they appear in the complete list.
 * One test fixes positions and names, another the ranges and defaults, and the last three look at
 * how values behave: how the skewed ranges map, what happens to a value outside its range, and
 * which ids must not exist. All but the count test build a fresh complete list, so settings made
 * in one cannot reach another. The amplitude envelope is the odd one out, since its four main
 * stages have ids without a prefix.
 */
#include "ParameterExpectations.h"

#include <cmath>

using namespace orvane::params;
using namespace orvane::test;

namespace
{
    // The order gives the stored index: 0 is DAHDSR and 1 is MSEG, the two values the mode
    // defaults further down refer to.
    const juce::StringArray modeTexts { "DAHDSR", "MSEG" };
    const juce::StringArray playModeTexts { "Envelope", "LFO Retrigger", "LFO Sync" };
    // Index 6, the default rate of every envelope, is "1/4".
    const juce::StringArray syncTexts { "4 Bars", "2 Bars", "1 Bar", "1/2", "1/2D", "1/2T", "1/4", "1/4D",
                                        "1/4T", "1/8", "1/8D", "1/8T", "1/16", "1/16D", "1/16T", "1/32" };

    // ln 0.5 / ln ((0.25 - 0.0005) / (4 - 0.0005)): a quarter second at the middle of the travel.
    constexpr float timeSkew = 0.24983f;
} // namespace

TEST (EnvelopeParameters, FamilyHoldsFiftyThreeParameters)
{
    ParameterList family;
    addEnvelopeParameters (family, SharedChoiceLists::build());
    // Four envelopes of 11 parameters make 44. The global MSEG time, four MSEG times and four
    // release times add 9, giving 53.
    EXPECT_EQ (family.size(), 53u);
}

TEST (EnvelopeParameters, HostOrderIdsAndNames)
{
    const auto list = createParameterList();

    // The envelopes start at 69, 80, 91 and 102, and the nine shared timing rows fill 113 to 121.
    // The names are not regular: the modulation envelopes use "ModEnv1" for the main stages but
    // "Mod1" for delay, hold and curve, so a name cannot be derived from its id.
    expectHostOrder (list, 69, {
        { "ATTACK", "Attack" },
        { "DECAY", "Decay" },
        { "SUSTAIN", "Sustain" },
        { "RELEASE", "Release" },
        { "AMP_DELAY", "Amp Delay" },
        { "AMP_HOLD", "Amp Hold" },
        { "AMP_CURVE", "Amp Curve" },
        { "AMP_MODE_SWITCH", "Amp Mode" },
        { "AMP_MSEG_PLAY_MODE", "Amp MSEG Mode" },
        { "AMP_MSEG_LOOP_ENABLE", "Amp MSEG Loop" },
        { "AMP_MSEG_RATE_SYNC", "Amp MSEG Rate" },

        { "FILTER_ATTACK", "Filt Attack" },
        { "FILTER_DECAY", "Filt Decay" },
        { "FILTER_SUSTAIN", "Filt Sustain" },
        { "FILTER_RELEASE", "Filt Release" },
        { "FILTER_DELAY", "Filt Delay" },
        { "FILTER_HOLD", "Filt Hold" },
        { "FILTER_CURVE", "Filt Curve" },
        { "FILTER_MODE_SWITCH", "Filt Mode" },
        { "FILTER_MSEG_PLAY_MODE", "Filt MSEG Mode" },
        { "FILTER_MSEG_LOOP_ENABLE", "Filt MSEG Loop" },
        { "FILTER_MSEG_RATE_SYNC", "Filt MSEG Rate" },

        { "MOD1_ATTACK", "ModEnv1 Attack" },
        { "MOD1_DECAY", "ModEnv1 Decay" },
        { "MOD1_SUSTAIN", "ModEnv1 Sustain" },
        { "MOD1_RELEASE", "ModEnv1 Release" },
        { "MOD1_DELAY", "Mod1 Delay" },
        { "MOD1_HOLD", "Mod1 Hold" },
        { "MOD1_CURVE", "Mod1 Curve" },
        { "MOD1_MODE_SWITCH", "ModEnv1 Mode" },
        { "MOD1_MSEG_PLAY_MODE", "ModEnv1 MSEG Mode" },
        { "MOD1_MSEG_LOOP_ENABLE", "ModEnv1 MSEG Loop" },
        { "MOD1_MSEG_RATE_SYNC", "ModEnv1 MSEG Rate" },

        { "MOD2_ATTACK", "ModEnv2 Attack" },
        { "MOD2_DECAY", "ModEnv2 Decay" },
        { "MOD2_SUSTAIN", "ModEnv2 Sustain" },
        { "MOD2_RELEASE", "ModEnv2 Release" },
        { "MOD2_DELAY", "Mod2 Delay" },
        { "MOD2_HOLD", "Mod2 Hold" },
        { "MOD2_CURVE", "Mod2 Curve" },
        { "MOD2_MODE_SWITCH", "ModEnv2 Mode" },
        { "MOD2_MSEG_PLAY_MODE", "ModEnv2 MSEG Mode" },
        { "MOD2_MSEG_LOOP_ENABLE", "ModEnv2 MSEG Loop" },
        { "MOD2_MSEG_RATE_SYNC", "ModEnv2 MSEG Rate" },

        { "MSEG_TIME_SCALE", "MSEG Global Time" },
        { "AMP_MSEG_TIME", "Amp MSEG Time" },
        { "FILTER_MSEG_TIME", "Filter MSEG Time" },
        { "MOD1_MSEG_TIME", "Mod1 MSEG Time" },
        { "MOD2_MSEG_TIME", "Mod2 MSEG Time" },
        { "AMP_MSEG_RELEASE_TIME", "Amp MSEG Release" },
        { "FILTER_MSEG_RELEASE_TIME", "Filter MSEG Release" },
        { "MOD1_MSEG_RELEASE_TIME", "Mod1 MSEG Release" },
        { "MOD2_MSEG_RELEASE_TIME", "Mod2 MSEG Release" },
    });
}

TEST (EnvelopeParameters, KindsRangesAndDefaults)
{
    // Three kinds of time range occur below. The main stages have a floor of 0.0005, no step and
    // the computed skew; delay and hold reach 0 in steps of 0.001; the MSEG times are factors
    // around 1 from a quarter to four. The sustain default of 0.0005 is finer than its step of
    // 0.01, so it is expected exactly as given and not rounded to the grid.
    const auto list = createParameterList();

    // id, minimum, maximum, step, skew, default
    expectRows<FloatRow> (list, {
        { "ATTACK", 0.0005f, 4.0f, 0.0f, timeSkew, 0.005f },
        { "DECAY", 0.0005f, 4.0f, 0.0f, timeSkew, 0.1f },
        { "SUSTAIN", 0.0f, 1.0f, 0.01f, 1.0f, 1.0f },
        { "RELEASE", 0.0005f, 4.0f, 0.0f, timeSkew, 0.05f },
        { "AMP_DELAY", 0.0f, 4.0f, 0.001f, 0.3f, 0.0f },
        { "AMP_HOLD", 0.0f, 4.0f, 0.001f, 0.3f, 0.0f },
        { "AMP_CURVE", -1.0f, 1.0f, 0.01f, 1.0f, 0.0f },

        { "FILTER_ATTACK", 0.0005f, 4.0f, 0.0f, timeSkew, 0.005f },
        { "FILTER_DECAY", 0.0005f, 4.0f, 0.0f, timeSkew, 0.5f },
        { "FILTER_SUSTAIN", 0.0f, 1.0f, 0.01f, 1.0f, 0.0f },
        { "FILTER_RELEASE", 0.0005f, 4.0f, 0.0f, timeSkew, 0.2f },
        { "FILTER_HOLD", 0.0f, 4.0f, 0.001f, 0.3f, 0.0f },

        // The modulation envelopes rest at the bottom of the time range, and their
        // sustain at 0.0005 rather than 0.
        { "MOD1_ATTACK", 0.0005f, 4.0f, 0.0f, timeSkew, 0.05f },
        { "MOD1_DECAY", 0.0005f, 4.0f, 0.0f, timeSkew, 0.0005f },
        { "MOD1_SUSTAIN", 0.0f, 1.0f, 0.01f, 1.0f, 0.0005f },
        { "MOD1_RELEASE", 0.0005f, 4.0f, 0.0f, timeSkew, 0.0005f },
        { "MOD1_DELAY", 0.0f, 4.0f, 0.001f, 0.3f, 0.0f },
        { "MOD2_ATTACK", 0.0005f, 4.0f, 0.0f, timeSkew, 0.05f },
        { "MOD2_DECAY", 0.0005f, 4.0f, 0.0f, timeSkew, 0.0005f },
        { "MOD2_SUSTAIN", 0.0f, 1.0f, 0.01f, 1.0f, 0.0005f },
        { "MOD2_RELEASE", 0.0005f, 4.0f, 0.0f, timeSkew, 0.0005f },
        { "MOD2_CURVE", -1.0f, 1.0f, 0.01f, 1.0f, 0.0f },

        { "MSEG_TIME_SCALE", 0.25f, 4.0f, 0.01f, 0.5f, 1.0f },
        { "AMP_MSEG_TIME", 0.25f, 4.0f, 0.01f, 0.5f, 1.0f },
        { "FILTER_MSEG_TIME", 0.25f, 4.0f, 0.01f, 0.5f, 1.0f },
        { "MOD1_MSEG_TIME", 0.25f, 4.0f, 0.01f, 0.5f, 1.0f },
        { "MOD2_MSEG_TIME", 0.25f, 4.0f, 0.01f, 0.5f, 1.0f },
        { "AMP_MSEG_RELEASE_TIME", 0.001f, 4.0f, 0.001f, 0.3f, 0.05f },
        { "FILTER_MSEG_RELEASE_TIME", 0.001f, 4.0f, 0.001f, 0.3f, 0.05f },
        { "MOD1_MSEG_RELEASE_TIME", 0.001f, 4.0f, 0.001f, 0.3f, 0.05f },
        { "MOD2_MSEG_RELEASE_TIME", 0.001f, 4.0f, 0.001f, 0.3f, 0.05f },
    });

    // Amplitude and filter envelopes start as MSEG shapes, the modulation envelopes as DAHDSR.
    expectRows<ChoiceRow> (list, {
        { "AMP_MODE_SWITCH", modeTexts, 1 },
        { "FILTER_MODE_SWITCH", modeTexts, 1 },
        { "MOD1_MODE_SWITCH", modeTexts, 0 },
        { "MOD2_MODE_SWITCH", modeTexts, 0 },
        { "AMP_MSEG_PLAY_MODE", playModeTexts, 0 },
        { "MOD2_MSEG_PLAY_MODE", playModeTexts, 0 },
        { "AMP_MSEG_RATE_SYNC", syncTexts, 6 },
        { "FILTER_MSEG_RATE_SYNC", syncTexts, 6 },
        { "MOD1_MSEG_RATE_SYNC", syncTexts, 6 },
        { "MOD2_MSEG_RATE_SYNC", syncTexts, 6 },
    });

    // The first and the last envelope stand for all four here; the play modes above are sampled
    // the same way.
    expectRows<BoolRow> (list, {
        { "AMP_MSEG_LOOP_ENABLE", false },
        { "MOD2_MSEG_LOOP_ENABLE", false },
    });
}

TEST (EnvelopeParameters, TimeRangesMapTheirTravel)
{
    const auto list = createParameterList();

    // The two ends of the travel must give the range limits, and the middle checks the skew. The
    // expected values are in seconds.
    const auto& attack = requireAs<juce::AudioParameterFloat> (list, "ATTACK");
    EXPECT_NEAR (attack.convertFrom0to1 (0.0f), 0.0005f, 1.0e-7f);
    // At half travel the value is 0.0005 + 3.9995 * 0.5^(1 / 0.24983). The power is about 0.0624,
    // which gives 0.25. The tolerance is wider than at the ends because the skew constant is
    // itself rounded.
    EXPECT_NEAR (attack.convertFrom0to1 (0.5f), 0.25f, 1.0e-4f);
    EXPECT_NEAR (attack.convertFrom0to1 (1.0f), 4.0f, 1.0e-5f);

    // Skew 0.5 puts 1 at ((1 - 0.25) / 3.75)^0.5 = sqrt (0.2) of the travel.
    for (const auto* id : { "AMP_MSEG_TIME", "MSEG_TIME_SCALE" })
    {
        // Names the parameter in a failure message, since both run through the same expectations.
        SCOPED_TRACE (id);
        const auto& time = requireAs<juce::AudioParameterFloat> (list, id);
        // About 0.447, so the neutral factor 1 lies a little below the middle of the control. The
        // two checks after it go the opposite way, from travel to value, and cover the limits.
        EXPECT_NEAR (time.convertTo0to1 (1.0f), std::sqrt (0.2f), 1.0e-5f);
        EXPECT_NEAR (time.convertFrom0to1 (0.0f), 0.25f, 1.0e-6f);
        EXPECT_NEAR (time.convertFrom0to1 (1.0f), 4.0f, 1.0e-5f);
    }
}

TEST (EnvelopeParameters, TimesClampAtTheirFloors)
{
    const auto list = createParameterList();

    // Rows are id, the value asked for and the value that results. Both ends are covered: ATTACK
    // set to 0 becomes 0.0005 and set to 10 becomes 4. The floors differ, so zero survives for
    // AMP_DELAY but turns into 0.001 for an MSEG release.
    expectRows<FloatSetting> (list, {
        { "AMP_DELAY", 0.0f, 0.0f },
        { "AMP_DELAY", -1.0f, 0.0f },
        { "ATTACK", 0.0f, 0.0005f },
        { "ATTACK", 10.0f, 4.0f },
        { "AMP_MSEG_RELEASE_TIME", 0.0f, 0.001f },
        { "MOD2_HOLD", 5.0f, 4.0f },
    });
}

TEST (EnvelopeParameters, AmplitudeStagesHaveNoPrefix)
{
    const auto list = createParameterList();

    // The lookup gives null for an unknown id. Code that forms ids as prefix plus stage works for
    // FILTER, MOD1 and MOD2, but for the amplitude envelope it must use plain ATTACK, DECAY,
    // SUSTAIN and RELEASE, although AMP_DELAY, AMP_HOLD and AMP_CURVE do carry the prefix.
    for (const auto* id : { "AMP_ATTACK", "AMP_DECAY", "AMP_SUSTAIN", "AMP_RELEASE" })
        EXPECT_EQ (findParameter (list, id), nullptr) << id;
}
