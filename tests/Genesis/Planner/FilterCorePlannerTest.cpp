/*
 * Checks planFilterCore, which turns prompt figures, a sound role and a variation lane into a plan
 * for one or two filter stages, and the lookup of known model tokens. The numbers of Filter-A come
 * first, then the models and strategy that lane and role choose, then the cleanup phrases that
 * outrank those choices, then the numbers of Filter-B. Several tests keep changing one analysis
 * object, so later checks rely on values set earlier; keep that order when moving lines.
 */
#include "Genesis/Planner/FilterCorePlanner.h"

#include "Genesis/Prompt/PromptAnalysis.h"

#include <gtest/gtest.h>

using namespace orvane::intent;

namespace
{
// Sets no prompt, and its one descriptor holds no filter cue, so a cleanup phrase has to come from
// withPrompt. The figures keep their PromptAnalysis defaults until a test sets them.
PromptAnalysis neutralAnalysis()
{
    PromptAnalysis analysis;
    analysis.descriptors = juce::StringArray ("generated");
    return analysis;
}

PromptAnalysis withPrompt (const char* prompt)
{
    auto analysis = neutralAnalysis();
    analysis.redactedPrompt = prompt;
    return analysis;
}
} // namespace

TEST (FilterCorePlanner, FilterACutoffFollowsBrightness)
{
    // Brightness is limited at both ends: -1, 0 and 0.02 share 156.6 Hz, and 1 and 2 share 17483
    // Hz. The curve between is not straight, as a line would pass well above 8000 Hz at 0.5,
    // against the 6649 expected.
    const std::pair<float, float> cases[] = { { 0.0f, 156.6f }, { 0.02f, 156.6f }, { 0.5f, 6649.0f }, { 1.0f, 17483.0f },
                                              { 2.0f, 17483.0f }, { -1.0f, 156.6f } };

    for (const auto& [brightness, hz] : cases)
    {
        SCOPED_TRACE (brightness);
        auto analysis = neutralAnalysis();
        analysis.brightness = brightness;
        EXPECT_NEAR (planFilterCore (analysis, roleLead, laneSafeCore).filterA.cutoffHz, hz, 1.0f);
    }
}

TEST (FilterCorePlanner, FilterAStartsFromTheTargets)
{
    auto analysis = neutralAnalysis();
    // Full figures let each trait add its whole share, so the sums below can be read term by term.
    // The quiet case further down shows what is left without them: 0.08 of resonance and 0.025 of
    // drive.
    analysis.pluckiness = analysis.aggression = analysis.formant = analysis.warmth = 1.0f;
    analysis.sustain = 1.0f;
    analysis.brightness = 0.36f;

    // Polished space keeps a single lp12 stage even with high figures, as the table below shows,
    // which makes it a plain lane for reading Filter-A's numbers.
    const auto bright = planFilterCore (analysis, roleLead, laneFxDepth).filterA;
    EXPECT_NEAR (bright.resonance, 0.22f + 0.08f + 0.16f + 0.1f, 1.0e-5f);
    EXPECT_NEAR (bright.drive, 0.34f + 0.025f + 0.08f, 1.0e-5f);
    EXPECT_NEAR (bright.envAmount, 850.0f + 4300.0f, 0.01f);
    EXPECT_EQ (bright.character, 2);   // 2.2

    analysis.brightness = 0.35f;        // a dark prompt opens the envelope less
    // The cut to 62 percent applies at a brightness of 0.35 but not at 0.36: 5150 becomes 3193.
    EXPECT_NEAR (planFilterCore (analysis, roleLead, laneFxDepth).filterA.envAmount, 5150.0f * 0.62f, 0.01f);

    analysis.sustain = 20.0f;           // sustain is used as stored, the amount limited
    // Brightness is still 0.35, so the limit must come after the dark cut; limiting first would
    // leave 7000 x 0.62 = 4340.
    EXPECT_FLOAT_EQ (planFilterCore (analysis, roleLead, laneFxDepth).filterA.envAmount, 7000.0f);

    // The edge lane adds 0.8 of character, never beyond the last selection.
    EXPECT_EQ (planFilterCore (analysis, roleLead, laneExperimentalEdge).filterA.character, 3);

    auto quiet = neutralAnalysis();
    quiet.aggression = quiet.pluckiness = quiet.formant = quiet.warmth = 0.0f;
    quiet.sustain = 0.0f;
    const auto plain = planFilterCore (quiet, roleLead, laneFxDepth).filterA;
    EXPECT_NEAR (plain.resonance, 0.08f, 1.0e-6f);
    EXPECT_NEAR (plain.drive, 0.025f, 1.0e-6f);
    EXPECT_FLOAT_EQ (plain.envAmount, 0.0f);
    EXPECT_EQ (plain.character, 0);
}

TEST (FilterCorePlanner, LanesAndRolesChooseTheStagesModelsAndStrategy)
{
    struct Case
    {
        const char* what;
        GenesisSoundRole role;
        VariationLane lane;
        float warmth, digital, movement, metallic, formant, aggression;
        const char* modelA;
        const char* roleA;
        const char* modelB;   // nullptr: one stage
        const char* roleB;
        const char* strategy;
        const char* routing;
        // Zero goes with a single stage; the two-stage rows lie between 0.45 and 0.6.
        float balance;
        // True just in the linked_color_offset rows, where Filter-B is placed relative to
        // Filter-A.
        bool link;
        // Follows the role and not the lane: 0.82 for bass, 0.72 for pad and drone, 1.0 for the
        // other roles listed.
        float keytrack;
    };

    // Some rows sit beside a limit: warmth 0.55 leaves the pad on lp12 while 0.56 gives the lead
    // the ladder, and the two living-motion rows differ by 0.01 in both movement and metallic. In
    // the richer-body lane a digital bass gets the linked peak instead of the cleanup stage of the
    // warm bass. The lane outside the six ends on lp12 even at warmth 0.9, so it is not handled
    // like safe core.
    const Case cases[] = {
        { "bass, safe core", roleBass, laneSafeCore, 0.2f, 0, 0, 0, 0, 0, "lp24_ladder", "body_containment", nullptr, nullptr,
          "single_stage_safe", "serial", 0.0f, false, 0.82f },
        { "warm lead, safe core", roleLead, laneSafeCore, 0.56f, 0, 0, 0, 0, 0, "lp24_ladder", "primary_tone", nullptr, nullptr,
          "single_stage_safe", "serial", 0.0f, false, 1.0f },
        { "cool pad, safe core", rolePad, laneSafeCore, 0.55f, 0, 0, 0, 0, 0, "lp12", "harmonic_body", nullptr, nullptr,
          "single_stage_safe", "serial", 0.0f, false, 0.72f },
        { "digital lead, richer body", roleLead, laneHarmonicBody, 0.2f, 0.6f, 0, 0, 0, 0, "sem", "primary_tone", "peak",
          "secondary_color", "linked_color_offset", "serial", 0.55f, true, 1.0f },
        { "warm lead, richer body", roleLead, laneHarmonicBody, 0.6f, 0.2f, 0, 0, 0, 0, "lp24_ladder", "primary_tone", nullptr,
          nullptr, "single_stage_safe", "serial", 0.0f, false, 1.0f },
        { "warm bass, richer body", roleBass, laneHarmonicBody, 0.6f, 0.2f, 0, 0, 0, 0, "lp24_ladder", "body_containment", "hp12",
          "highpass_cleanup", "serial_body_articulation", "serial", 0.45f, false, 0.82f },
        { "digital bass, richer body", roleBass, laneHarmonicBody, 0.2f, 0.6f, 0, 0, 0, 0, "sem", "body_containment", "peak",
          "secondary_color", "linked_color_offset", "serial", 0.55f, true, 0.82f },
        { "moving arp, living motion", roleArp, laneMotionMatrix, 0.5f, 0, 0.58f, 0.41f, 0, 0, "morph", "spectral_gate", "sem",
          "spectral_articulation", "parallel_dual_color", "parallel", 0.5f, false, 1.0f },
        { "still pluck, living motion", rolePluck, laneMotionMatrix, 0.5f, 0, 0.57f, 0.4f, 0, 0, "lp12", "attack_shape", "peak",
          "resonant_edge", "parallel_dual_color", "parallel", 0.5f, false, 1.0f },
        { "lead, polished space", roleLead, laneFxDepth, 0.9f, 0.9f, 0.9f, 0.9f, 0.9f, 0.9f, "lp12", "primary_tone", nullptr,
          nullptr, "single_stage_safe", "serial", 0.0f, false, 1.0f },
        { "bass, playable shape", roleBass, lanePerformanceShape, 0.5f, 0, 0, 0, 0, 0, "lp24_ladder", "body_containment", "hp12",
          "highpass_cleanup", "serial_body_articulation", "serial", 0.45f, false, 0.82f },
        { "pad, playable shape", rolePad, lanePerformanceShape, 0.5f, 0, 0, 0, 0, 0, "lp12", "harmonic_body", "sem",
          "spectral_articulation", "performance_balance", "serial", 0.5f, false, 0.72f },
        { "formant drone, character edge", roleDrone, laneExperimentalEdge, 0.5f, 0, 0, 0, 0.6f, 0, "formant", "harmonic_body",
          "comb", "comb_resonance", "serial_body_comb", "serial", 0.5f, false, 0.72f },
        { "metallic keys, character edge", roleKeys, laneExperimentalEdge, 0.5f, 0, 0, 0.6f, 0, 0, "phase", "primary_tone",
          "phase", "phase_motion", "serial_body_phase", "serial", 0.6f, false, 1.0f },
        { "aggressive fx, character edge", roleFx, laneExperimentalEdge, 0.5f, 0, 0, 0, 0, 0.63f, "varislope_lpf", "primary_tone",
          "sem", "resonant_edge", "serial_body_articulation", "serial", 0.55f, false, 1.0f },
        { "plain stab, character edge", roleStab, laneExperimentalEdge, 0.5f, 0, 0, 0, 0, 0, "sem", "primary_tone", "sem",
          "resonant_edge", "serial_body_articulation", "serial", 0.55f, false, 1.0f },
        { "a lane outside the six", roleLead, (VariationLane) 9, 0.9f, 0, 0, 0, 0, 0, "lp12", "primary_tone", nullptr, nullptr,
          "single_stage_safe", "serial", 0.0f, false, 1.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto analysis = neutralAnalysis();
        analysis.warmth = c.warmth;
        analysis.digital = c.digital;
        analysis.movement = c.movement;
        analysis.metallic = c.metallic;
        analysis.formant = c.formant;
        analysis.aggression = c.aggression;

        const auto plan = planFilterCore (analysis, c.role, c.lane);
        EXPECT_TRUE (plan.enabled);
        EXPECT_TRUE (plan.filterA.active);
        EXPECT_EQ (plan.filterA.model, c.modelA);
        EXPECT_EQ (plan.filterA.role, c.roleA);
        EXPECT_EQ (plan.filterB.active, c.modelB != nullptr);
        // An inactive second stage still carries the model lp12 and the role none, so its model
        // does not tell whether it plays; only the active flag does.
        EXPECT_EQ (plan.filterB.model, c.modelB != nullptr ? c.modelB : "lp12");
        EXPECT_EQ (plan.filterB.role, c.roleB != nullptr ? c.roleB : "none");
        EXPECT_EQ (plan.strategyId, c.strategy);
        EXPECT_EQ (plan.routing, c.routing);
        EXPECT_FLOAT_EQ (plan.balance, c.balance);
        EXPECT_EQ (plan.link, c.link);
        EXPECT_FLOAT_EQ (plan.keytrack, c.keytrack);
    }
}

TEST (FilterCorePlanner, ACleanupPhraseAddsAHighPassInEveryLane)
{
    const char* phrases[] = { "remove rumble", "cut sub rumble", "high-pass cleanup", "high pass cleanup", "remove lows",
                              "thin the lows" };
    // These cutoffs fit 685 - 650 x bassEnergy, so 0.5 gives 360 Hz. The more bass energy the
    // sound has, the lower the high-pass sits and the more of its low end stays.
    const std::pair<float, float> bassEnergyToHz[] = { { 1.0f, 35.0f }, { 0.0f, 685.0f }, { 0.5f, 360.0f } };

    for (int lane = 0; lane < 6; ++lane)
        for (const auto* phrase : phrases)
            for (const auto& [bassEnergy, hz] : bassEnergyToHz)
            {
                SCOPED_TRACE (juce::String (lane) + " " + phrase);
                auto analysis = withPrompt (phrase);
                analysis.bassEnergy = bassEnergy;
                // High movement would take living motion to its parallel pair of stages, so the
                // serial routing expected below shows the phrase winning over the lane.
                analysis.movement = 0.9f;
                const auto plan = planFilterCore (analysis, roleLead, (VariationLane) lane);

                EXPECT_TRUE (plan.filterB.active);
                EXPECT_EQ (plan.filterB.model, "hp12");
                EXPECT_EQ (plan.filterB.role, "highpass_cleanup");
                EXPECT_EQ (plan.routing, "serial");
                EXPECT_FLOAT_EQ (plan.balance, 0.45f);
                EXPECT_EQ (plan.strategyId, "serial_body_articulation");
                EXPECT_FALSE (plan.link);
                EXPECT_EQ (plan.filterB.cutoffSemantic, "absolute_hz");
                EXPECT_NEAR (plan.filterB.cutoffHz, hz, 0.01f);
            }

    // Without a cleanup phrase, polished space never plays a second stage.
    for (int role = 0; role <= 10; ++role)
    {
        SCOPED_TRACE (role);
        // The prompt is a near miss: it lacks the "the" of "thin the lows", so it must not bring
        // in the high-pass.
        EXPECT_FALSE (planFilterCore (withPrompt ("thin lows please"), (GenesisSoundRole) role, laneFxDepth).filterB.active);
    }
}

TEST (FilterCorePlanner, FilterBStartsFromTheTargets)
{
    auto analysis = neutralAnalysis();
    analysis.aggression = analysis.metallic = analysis.brightness = analysis.movement = 1.0f;

    // Living motion: a "sem" second stage at an absolute cutoff.
    const auto bright = planFilterCore (analysis, roleLead, laneMotionMatrix).filterB;
    EXPECT_NEAR (bright.resonance, 0.18f + 0.08f + 0.12f, 1.0e-5f);
    EXPECT_NEAR (bright.drive, 0.59f, 1.0e-5f);
    // The envelope amount is signed: the same 2400 range gives 1560 here and -840 with the figures
    // at zero below.
    EXPECT_NEAR (bright.envAmount, 0.65f * 2400.0f, 0.01f);
    EXPECT_EQ (bright.character, 3);                      // 2.8
    // 500 Hz is the base that remains in the zero case; full figures add 11200 to it, which makes
    // 11700.
    EXPECT_NEAR (bright.cutoffHz, 9000.0f + 500.0f + 2200.0f, 0.01f);

    analysis.aggression = analysis.metallic = analysis.brightness = analysis.movement = 0.0f;
    const auto dark = planFilterCore (analysis, roleLead, laneMotionMatrix).filterB;
    EXPECT_NEAR (dark.drive, 0.41f, 1.0e-5f);
    EXPECT_NEAR (dark.envAmount, -0.35f * 2400.0f, 0.01f);
    EXPECT_NEAR (dark.cutoffHz, 500.0f, 0.01f);
    EXPECT_EQ (dark.character, 0);

    analysis.metallic = 0.25f;                            // 0.5 rounds to the even 0
    EXPECT_EQ (planFilterCore (analysis, roleLead, laneMotionMatrix).filterB.character, 0);
    analysis.metallic = 0.75f;                            // 1.5 rounds to 2
    // The same metallic figure leaves Filter-A at 0 here, so it counts towards Filter-B's
    // character and not towards Filter-A's in this lane.
    EXPECT_EQ (planFilterCore (analysis, roleLead, laneFxDepth).filterA.character, 0);
    EXPECT_EQ (planFilterCore (analysis, roleLead, laneExperimentalEdge).filterB.character, 2);

    // A comb's drive follows aggression.
    analysis.formant = 0.6f;
    analysis.aggression = 1.0f;
    EXPECT_NEAR (planFilterCore (analysis, roleLead, laneExperimentalEdge).filterB.drive, 0.28f, 1.0e-5f);

    // A linked second stage follows Filter-A by semitones, with no envelope of its own.
    auto digital = neutralAnalysis();
    digital.warmth = 0.1f;
    digital.digital = 0.9f;
    // Full movement makes the zero envelope below telling: it comes from the link, not from a
    // still sound.
    digital.movement = 1.0f;
    // The offset is (brightness - 0.5) x 12 semitones, so 0.75 gives 3 and a brightness of 0.5
    // would put both stages at the same cutoff.
    const std::pair<float, float> offsets[] = { { 1.0f, 6.0f }, { 0.0f, -6.0f }, { 0.75f, 3.0f } };
    for (const auto& [brightness, semitones] : offsets)
    {
        SCOPED_TRACE (brightness);
        digital.brightness = brightness;
        const auto plan = planFilterCore (digital, roleLead, laneHarmonicBody);
        // The offset means something only for a linked pair, so the test ends here if the link is
        // missing.
        ASSERT_TRUE (plan.link);
        EXPECT_EQ (plan.filterB.cutoffSemantic, "linked_offset_semitones");
        EXPECT_NEAR (plan.filterB.linkedOffsetSemitones, semitones, 1.0e-5f);
        EXPECT_FLOAT_EQ (plan.filterB.envAmount, 0.0f);
    }
}

TEST (FilterCorePlanner, KnownModelTokens)
{
    // Tokens must match exactly, with no trimming or change of case. comb, formant and phase are
    // refused although planFilterCore puts them in its plans, so a planned model cannot be assumed
    // to pass this check.
    const std::pair<const char*, bool> cases[] = {
        { "lp24_ladder", true }, { "lp12", true }, { "hp12", true }, { "bp12", true }, { "notch", true }, { "peak", true },
        { "morph", true }, { "sem", true }, { "varislope_lpf", true }, { "comb", false }, { "formant", false },
        { "phase", false }, { "LP12", false }, { " lp12", false }, { "", false },
    };

    for (const auto& [model, known] : cases)
    {
        SCOPED_TRACE (model);
        EXPECT_EQ (isKnownFilterModelToken (model), known);
    }
}
