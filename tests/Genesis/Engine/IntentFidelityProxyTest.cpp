/*
 * Checks the proxy that estimates from a candidate's parameter values how well it fits the prompt,
 * and the counters that sum up skips and failures over a run. A prompt analysis first picks a
 * sound family by ordered rules. The proxy then turns parameter values into brightness, motion,
 * wetness and aggression, and compares these with the intended values to get a drift and a score.
 * applyIntentFidelity stores the result in a plan and may add a warning. RunReasonCounts gathers
 * the reasons of several plans, then writes them to a report plan as "reason=count" lists.
 */
#include "Genesis/Engine/IntentFidelityProxy.h"
#include "Genesis/Engine/RunReasonCounts.h"
#include "Genesis/Prompt/PromptAnalysis.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace orvane::intent;

namespace
{
// Builds a flat state with one PARAM child per pair. Parameters not listed are absent from the
// tree, so the proxy has to use its own fallback for them.
juce::ValueTree stateWith (std::initializer_list<std::pair<const char*, double>> values)
{
    juce::ValueTree state { "PARAMS_V2" };
    for (const auto& [id, value] : values)
    {
        juce::ValueTree node { "PARAM" };
        node.setProperty ("id", id, nullptr);
        node.setProperty ("value", value, nullptr);
        state.appendChild (node, nullptr);
    }
    return state;
}

// The default aggression of 0.5 and wetness of 0.2 lie below the 0.58 and 0.55 limits tested
// below, so a row crosses a limit only when it passes its own number.
PromptAnalysis analysisOf (GenesisSoundRole role, juce::StringArray descriptors, float aggression = 0.5f, float wetness = 0.2f)
{
    PromptAnalysis analysis;
    analysis.soundType = role;
    analysis.descriptors = descriptors;
    analysis.aggression = aggression;
    analysis.wetness = wetness;
    return analysis;
}
} // namespace

TEST (SoundFamily, FirstMatchingRowNamesTheFamily)
{
    struct Case { const char* what; PromptAnalysis analysis; const char* family; };
    auto psyInGenre = analysisOf (roleLead, { "generated" });
    psyInGenre.genreContext.add ("PsyTrance");
    // No plain descriptors are set, so "dry" can only be found among the effect descriptors.
    auto dryInFx = analysisOf (roleKeys, {});
    dryInFx.fxDescriptors.add ("dry");

    // Both limits are exclusive: a pad needs wetness above 0.55, so 0.56 matches and 0.55 does
    // not, and a bass needs aggression above 0.58. The "neuro" bass at 0.1 shows that the
    // descriptor suffices without the aggression. Terms ignore case but must equal a whole entry,
    // so "dry close" does not count as "dry".
    const Case cases[] = {
        { "soft wet pad: row 1 before row 7", analysisOf (rolePad, { "soft" }, 0.5f, 0.9f), "soft_sustained_pad_family" },
        { "wet pad", analysisOf (rolePad, { "generated" }, 0.5f, 0.56f), "cinematic_wet_pad_family" },
        { "pad at the wetness limit", analysisOf (rolePad, { "generated" }, 0.5f, 0.55f), "generic_generated_family" },
        { "dub stab", analysisOf (roleStab, { "dub" }), "dark_dub_stab_family" },
        { "dub bass", analysisOf (roleBass, { "dub" }, 0.2f), "generic_generated_family" },
        { "psytrance lead, any case", psyInGenre, "moving_psy_lead_family" },
        { "granular texture", analysisOf (roleTexture, { "GRANULAR" }), "evolving_granular_texture_family" },
        { "dry keys", dryInFx, "dry_minimal_pluck_family" },
        { "dry pluck", analysisOf (rolePluck, { "dry" }), "dry_minimal_pluck_family" },
        { "a term is a whole entry", analysisOf (rolePluck, { "dry close" }), "generic_generated_family" },
        { "neuro bass", analysisOf (roleBass, { "neuro" }, 0.1f), "aggressive_neuro_bass_family" },
        { "aggressive bass", analysisOf (roleBass, { "generated" }, 0.59f), "aggressive_neuro_bass_family" },
        { "bass at the aggression limit", analysisOf (roleBass, { "generated" }, 0.58f), "generic_generated_family" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (selectSoundFamily (c.analysis), c.family) << c.what;
}

// Both ends of the range are inclusive and missing routes count as 0. Routes 1 to 8 hold 0.2 and
// -0.8, which gives 0.8.
TEST (IntentFidelityProxy, ModDepthIsTheLargestMagnitudeOfTheRoutesAsked)
{
    const ParameterValueMap depths { { "MOD1_DEPTH", 0.2 }, { "MOD5_DEPTH", -0.8 }, { "MOD20_DEPTH", 1.0 }, { "MOD31_DEPTH", 0.4 } };
    EXPECT_DOUBLE_EQ (maxAbsModDepth (depths, 1, 8), 0.8);
    EXPECT_DOUBLE_EQ (maxAbsModDepth (depths, 30, 32), 0.4);
    EXPECT_DOUBLE_EQ (maxAbsModDepth (depths, 9, 29), 1.0);
    // A reversed range contains no routes, so the result is 0 rather than the depths between 1 and
    // 8.
    EXPECT_DOUBLE_EQ (maxAbsModDepth (depths, 8, 1), 0.0);
    EXPECT_DOUBLE_EQ (maxAbsModDepth ({}, 1, 32), 0.0);
}

TEST (IntentFidelityProxy, PredictsFromTheCandidateValues)
{
    const auto empty = computeIntentFidelity (PromptAnalysis(), juce::ValueTree { "PARAMS_V2" });
    EXPECT_TRUE (empty.fidelityProxyUncertain);
    // Cutoff is scored on a log scale over the three decades from 20 Hz to 20 kHz. 1800 Hz is 90
    // times 20 Hz, so the term is 0.72 * 1.954 / 3, about 0.469.
    EXPECT_NEAR (empty.predictedBrightness, 0.72 * std::log10 (90.0) / 3.0, 1.0e-6);   // the 1800 Hz default
    EXPECT_EQ (empty.predictedMotion, 0.0f);
    EXPECT_EQ (empty.predictedWetness, 0.0f);
    EXPECT_EQ (empty.predictedAggression, 0.0f);
    EXPECT_EQ (empty.calibrationFixtureMatched, "generic_generated_family");
    EXPECT_EQ (empty.fidelityProxyVersion, "r3_2_calibrated_v0");

    struct Case { const char* what; juce::ValueTree state; float IntentFidelity::*measure; double expected; };
    // The sums list the weighted terms in the order of the parameters, with inputs limited before
    // weighting. In "brightness terms" 200 Hz is one decade of three, giving 0.24; noise 2.0 is
    // cut to 1 and gives 0.16; warp -0.5 counts by size and gives 0.06. In "motion terms" the
    // larger route depth, 0.5, gives 0.17 and the 0.25 adds nothing. The aggression weights add up
    // to 1, which the last row reaches.
    const Case cases[] = {
        { "cutoff below 20 Hz", stateWith ({ { "FILTER1_CUTOFF", 10.0 } }), &IntentFidelity::predictedBrightness, 0.0 },
        { "cutoff above 20 kHz", stateWith ({ { "FILTER1_CUTOFF", 50000.0 } }), &IntentFidelity::predictedBrightness, 0.72 },
        { "brightness terms", stateWith ({ { "FILTER1_CUTOFF", 200.0 }, { "NOISE_LEVEL", 2.0 }, { "OSC1_WARP_AMOUNT", -0.5 } }),
          &IntentFidelity::predictedBrightness, 0.24 + 0.16 + 0.06 },
        { "a negative route depth counts by size", stateWith ({ { "MOD5_DEPTH", -0.8 } }), &IntentFidelity::predictedMotion, 0.34 * 0.8 },
        { "routes 9 to 29 never count", stateWith ({ { "MOD9_DEPTH", 1.0 }, { "MOD29_DEPTH", 1.0 } }), &IntentFidelity::predictedMotion, 0.0 },
        { "motion terms", stateWith ({ { "MOD32_DEPTH", 0.5 }, { "MOD2_DEPTH", 0.25 }, { "OSC1_MUTATE_AMOUNT", 1.0 }, { "OSC2_MUTATE_AMOUNT", 0.5 }, { "CHORUS_DEPTH", 1.0 } }),
          &IntentFidelity::predictedMotion, 0.17 + 0.3 + 0.09 + 0.18 },
        { "wetness terms", stateWith ({ { "REVERB_MIX", 0.5 }, { "DELAY_MIX", 1.0 }, { "CHORUS_MIX", 4.0 } }), &IntentFidelity::predictedWetness, 0.24 + 0.34 + 0.18 },
        { "a drive of 72 gives the full drive term", stateWith ({ { "DIST_DRIVE", 72.0 } }), &IntentFidelity::predictedAggression, 0.24 },
        { "aggression terms", stateWith ({ { "DIST_MIX", 0.5 }, { "FILTER1_DRIVE", 1.0 }, { "FILTER1_RESONANCE", 0.5 }, { "FM_DEPTH_A_B", 2.0 } }),
          &IntentFidelity::predictedAggression, 0.13 + 0.2 + 0.07 + 0.08 },
        { "everything at its top", stateWith ({ { "DIST_MIX", 1.0 }, { "DIST_DRIVE", 36.0 }, { "FILTER1_DRIVE", 1.0 }, { "FILTER1_RESONANCE", 1.0 }, { "FM_DEPTH_A_B", 8.0 } }),
          &IntentFidelity::predictedAggression, 1.0 },
    };
    for (const auto& c : cases)
    {
        const auto fidelity = computeIntentFidelity (PromptAnalysis(), c.state);
        // One known parameter in the state, as in the cutoff rows, is enough to clear the
        // uncertain flag.
        EXPECT_FALSE (fidelity.fidelityProxyUncertain) << c.what;
        EXPECT_NEAR (fidelity.*(c.measure), c.expected, 1.0e-6) << c.what;
    }

    // Intended bright, still, a little wet, half aggressive; predicted 0.92, 0.572, 0.58, 0.32.
    auto analysis = analysisOf (roleLead, { "generated" });
    analysis.brightness = 1.4f;     // clamped to 1
    analysis.movement = -0.2f;      // clamped to 0
    // Several inputs are out of range or ignored on purpose: MOD20 lies outside the counted
    // routes, and mutate 2.0 is cut to 1. Motion is therefore 0.34 * 0.8 + 0.3 = 0.572.
    const auto fidelity = computeIntentFidelity (analysis, stateWith ({ { "FILTER1_CUTOFF", 20000.0 }, { "NOISE_LEVEL", 0.5 }, { "OSC1_WARP_AMOUNT", -1.0 },
                                                                        { "MOD5_DEPTH", -0.8 }, { "MOD20_DEPTH", 1.0 }, { "OSC1_MUTATE_AMOUNT", 2.0 },
                                                                        { "REVERB_MIX", 0.5 }, { "DELAY_MIX", 1.0 },
                                                                        { "DIST_DRIVE", 72.0 }, { "FM_DEPTH_A_B", 2.0 } }));
    EXPECT_FLOAT_EQ (fidelity.intendedBrightness, 1.0f);
    EXPECT_FLOAT_EQ (fidelity.intendedMotion, 0.0f);
    EXPECT_NEAR (fidelity.predictedBrightness, 0.92, 1.0e-6);
    EXPECT_NEAR (fidelity.predictedMotion, 0.572, 1.0e-6);
    EXPECT_NEAR (fidelity.predictedWetness, 0.58, 1.0e-6);
    EXPECT_NEAR (fidelity.predictedAggression, 0.32, 1.0e-6);
    // Drift is the mean of the four absolute gaps between intended and predicted. Wetness, for
    // example, is |0.2 - 0.58| = 0.38. The gaps add up to 1.212, so the drift is 0.303 and the
    // score 0.697.
    EXPECT_NEAR (fidelity.promptDriftScore, 0.25 * (0.08 + 0.572 + 0.38 + 0.18), 1.0e-6);
    EXPECT_NEAR (fidelity.intentFidelityScore, 1.0 - 0.25 * 1.212, 1.0e-6);
    EXPECT_TRUE (fidelity.passedIntentFidelity);
}

// Even a drift of 1.0 must leave the hard errors empty and passedIntentFidelity true.
TEST (IntentFidelityProxy, WarnsOnlyAboveTheDriftLimitAndNeverRejects)
{
    struct Case { float drift; int warnings; };
    // The limit is exclusive: 0.36 adds no warning and 0.37 adds one.
    for (const auto c : { Case { 0.36f, 0 }, Case { 0.37f, 1 }, Case { 1.0f, 1 } })
    {
        IntentFidelity fidelity;
        fidelity.promptDriftScore = c.drift;
        CandidatePlan plan;
        applyIntentFidelity (plan, fidelity);
        // Applying the same result again must not add a second warning.
        applyIntentFidelity (plan, fidelity);
        EXPECT_EQ (plan.validationWarnings.size(), c.warnings) << c.drift;
        EXPECT_EQ (plan.intentFidelity.promptDriftScore, c.drift);
        EXPECT_TRUE (plan.intentFidelity.passedIntentFidelity);
        EXPECT_TRUE (plan.hardValidationErrors.isEmpty());
        if (c.warnings > 0)
        {
            // The whole text is compared, and it carries no severity tag, unlike the entries that
            // addValidationIssue files.
            EXPECT_EQ (plan.validationWarnings[0], "R3 intent-fidelity proxy drift warning; proxy mode is warning, so the candidate is not rejected.");
        }
    }
}

TEST (RunReasonCounts, BooksSkipsAndFailuresAsReasonCountLists)
{
    struct SkipCase { const char* entry; const char* id; };
    // The id is the trimmed text between the exact, case-sensitive prefix and " is outside primary
    // families". If either marker is missing, or nothing lies between them, the result is an empty
    // string.
    const SkipCase skips[] = {
        { "Plan-authoritative skip: DELAY_MIX is outside primary families [fx, space]", "DELAY_MIX" },
        { "Plan-authoritative skip:  REVERB_MIX  is outside primary families []", "REVERB_MIX" },
        { "Plan-authoritative skip:  is outside primary families [fx]", "" },
        { "Plan-authoritative skip: DELAY_MIX outside primary families [fx]", "" },
        { "plan-authoritative skip: DELAY_MIX is outside primary families [fx]", "" },
        { "Suppressed: DELAY_MIX is outside primary families [fx]", "" },
    };
    for (const auto& c : skips)
        EXPECT_EQ (planAuthoritativeSkipParamId (c.entry), c.id) << c.entry;

    CandidatePlan first, second;
    // Three of these four entries are skips; the NoEmptyP0Slot entry is not and must stay out of
    // the count. Blank brackets, or brackets in the wrong order, put the family under "unknown",
    // but the skip still counts for its parameter.
    first.compile.skippedActions = { "Plan-authoritative skip: DELAY_MIX is outside primary families [fx, space]",
                                     "Plan-authoritative skip: REVERB_MIX is outside primary families [   ]",
                                     "Plan-authoritative skip: CHORUS_MIX is outside primary families ] no brackets [",
                                     "NoEmptyP0Slot MOD1-8" };
    first.compile.errors = { "R2-c queued write lost its schema entry", "   " };
    first.validationErrors = { "arp off" };
    second.compile.skippedActions = { "Plan-authoritative skip: DELAY_MIX is outside primary families [ fx, space ]" };
    // The outer spaces must be trimmed before counting, so that this merges with the same error of
    // the first plan and gives "=2".
    second.compile.errors = { " R2-c queued write lost its schema entry " };

    RunReasonCounts counts;
    // Counts add up over calls, so one counter object has to see the candidates of a run before
    // writeTo is called.
    counts.addCandidate (first);
    counts.addCandidate (second);

    CandidatePlan report;
    counts.writeTo (report);
    EXPECT_EQ (report.planFamilySkipCount, 4);
    EXPECT_EQ (report.planFamilySkipByParam, juce::StringArray ("CHORUS_MIX=1", "DELAY_MIX=2", "REVERB_MIX=1"));
    // The text inside the brackets is one key and is not split at the comma, so "fx, space" gets 2
    // rather than one entry per family.
    EXPECT_EQ (report.planFamilySkipByFamily, juce::StringArray ("fx, space=2", "unknown=2"));
    EXPECT_EQ (report.compileFailureReasonCounts, juce::StringArray ("R2-c queued write lost its schema entry=2", "unknown=1"));
    EXPECT_EQ (report.validationFailureReasonCounts, juce::StringArray ("arp off=1"));

    ReasonCountMap ordered;
    for (const auto* reason : { "b", "B", "a", "b" })
        countReason (ordered, reason);
    // The list follows the map's key order, not the counts or the order of arrival. Capitals sort
    // before small letters, so "B" precedes "a", and "b" comes last despite having the highest
    // count.
    EXPECT_EQ (reasonCountsToList (ordered), juce::StringArray ("B=1", "a=1", "b=2"));
    EXPECT_TRUE (reasonCountsToList ({}).isEmpty());
}
