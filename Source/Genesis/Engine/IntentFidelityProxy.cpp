/*
 * Turns a candidate's parameter values into four predicted traits and scores how far they lie from
 * the same four traits of the prompt. computeIntentFidelity flattens the state tree into a map,
 * runs the four predictors over it and averages the absolute differences into a drift, which
 * applyIntentFidelity stores in the plan and may turn into a warning. selectSoundFamily looks at
 * the prompt alone and has no part in the score. An absent parameter counts as 0, except the
 * cutoff, which counts as 1800 Hz.
 */
#include "IntentFidelityProxy.h"

#include "Genesis/Prompt/PromptAnalysis.h"
#include "Genesis/Telemetry/IntentDatalogWriter.h"

#include <cmath>

namespace orvane::intent
{

namespace
{
/** 0..1; a value that is not a number counts as nothing. */
double clamp01 (double value)
{
    // The NaN test has to come first: comparisons with NaN are false, so jlimit would hand it on
    // into the weighted sums.
    return std::isnan (value) ? 0.0 : juce::jlimit (0.0, 1.0, value);
}

double valueOr (const ParameterValueMap& values, const char* id, double fallback = 0.0)
{
    const auto found = values.find (id);
    return found != values.end() ? found->second : fallback;
}

double clampedValue (const ParameterValueMap& values, const char* id)
{
    return clamp01 (valueOr (values, id));
}

double predictBrightness (const ParameterValueMap& values)
{
    // The cutoff term runs from 0 at 20 Hz to 0.72 at 20 kHz, three decades.
    auto cutoffHz = valueOr (values, "FILTER1_CUTOFF", 1800.0);
    // A cutoff that is not a number gets the same default as an absent one. The lower limit of 20
    // Hz keeps the logarithm below from going negative.
    cutoffHz = std::isnan (cutoffHz) ? 1800.0 : juce::jlimit (20.0, 20000.0, cutoffHz);

    // With an empty map the cutoff term is 0.72 * log10 (90) / 3, so brightness is predicted as
    // about 0.47, not 0. Warp counts by magnitude: -0.5 adds 0.06, just as 0.5 does.
    return clamp01 (0.72 * std::log10 (cutoffHz / 20.0) / std::log10 (1000.0)
                    + 0.16 * clampedValue (values, "NOISE_LEVEL")
                    + 0.12 * std::abs (valueOr (values, "OSC1_WARP_AMOUNT")));
}

double predictMotion (const ParameterValueMap& values)
{
    // The deepest single route counts, not the sum, so many shallow routes do not add up to strong
    // motion.
    const auto modDepth = juce::jmax (maxAbsModDepth (values, 30, 32), maxAbsModDepth (values, 1, 8));

    return clamp01 (0.34 * modDepth
                    + 0.3 * clampedValue (values, "OSC1_MUTATE_AMOUNT")
                    + 0.18 * clampedValue (values, "OSC2_MUTATE_AMOUNT")
                    + 0.18 * clampedValue (values, "CHORUS_DEPTH"));
}

double predictWetness (const ParameterValueMap& values)
{
    // The weights add up to 1, so full wetness needs all three mixes fully up.
    return clamp01 (0.48 * clampedValue (values, "REVERB_MIX")
                    + 0.34 * clampedValue (values, "DELAY_MIX")
                    + 0.18 * clampedValue (values, "CHORUS_MIX"));
}

double predictAggression (const ParameterValueMap& values)
{
    // Drive and FM depth have wider ranges and are scaled first: a drive of 18 gives half its
    // weight, 0.12, and an FM depth of 4 or more gives its full 0.16. Negative values count as 0.
    return clamp01 (0.26 * clampedValue (values, "DIST_MIX")
                    + 0.24 * clamp01 (valueOr (values, "DIST_DRIVE") / 36.0)
                    + 0.2 * clampedValue (values, "FILTER1_DRIVE")
                    + 0.14 * clampedValue (values, "FILTER1_RESONANCE")
                    + 0.16 * clamp01 (0.25 * valueOr (values, "FM_DEPTH_A_B")));
}

// One fixed text, because addIfNotAlreadyThere recognises a repeated warning by comparing strings.
const juce::String driftWarning { "R3 intent-fidelity proxy drift warning; proxy mode is warning, so the candidate is not rejected." };
} // namespace

//==============================================================================
juce::String selectSoundFamily (const PromptAnalysis& analysis)
{
    // The rules are tried from top to bottom and the first match wins: a pad with the term "soft"
    // and a wetness of 0.9 is a soft sustained pad, not a cinematic wet one.
    const auto role = analysis.soundType;

    if (role == rolePad && analysis.hasTerm ("soft"))
        return "soft_sustained_pad_family";

    if (role == roleStab && analysis.hasTerm ("dub"))
        return "dark_dub_stab_family";

    if (role == roleLead && (analysis.hasTerm ("psy") || analysis.hasTerm ("psytrance")))
        return "moving_psy_lead_family";

    if (role == roleTexture && analysis.hasTerm ("granular"))
        return "evolving_granular_texture_family";

    if ((role == rolePluck || role == roleKeys) && analysis.hasTerm ("dry"))
        return "dry_minimal_pluck_family";

    if (role == roleBass && (analysis.hasTerm ("neuro") || analysis.aggression > 0.58f))
        return "aggressive_neuro_bass_family";

    if (role == rolePad && analysis.wetness > 0.55f)
        return "cinematic_wet_pad_family";

    return "generic_generated_family";
}

double maxAbsModDepth (const ParameterValueMap& values, int firstRoute, int lastRoute)
{
    double largest = 0.0;

    // jmax keeps its first argument when the comparison fails, so a NaN depth is passed over.
    for (int route = firstRoute; route <= lastRoute; ++route)
        if (const auto found = values.find ("MOD" + juce::String (route) + "_DEPTH"); found != values.end())
            largest = juce::jmax (largest, std::abs (found->second));

    return largest;
}

IntentFidelity computeIntentFidelity (const PromptAnalysis& analysis, const juce::ValueTree& candidateState)
{
    IntentFidelity fidelity;

    // Both sides of the comparison are held to 0..1, so no single trait can differ by more than 1.
    const auto brightness = clamp01 (analysis.brightness);
    const auto motion = clamp01 (analysis.movement);
    const auto wetness = clamp01 (analysis.wetness);
    const auto aggression = clamp01 (analysis.aggression);

    fidelity.calibrationFixtureMatched = selectSoundFamily (analysis);

    ParameterValueMap values;
    collectParameterValues (candidateState, values);
    // An empty map is still scored, on the defaults alone; this flag marks such a result.
    fidelity.fidelityProxyUncertain = values.empty();

    const auto predictedBrightness = predictBrightness (values);
    const auto predictedMotion = predictMotion (values);
    const auto predictedWetness = predictWetness (values);
    const auto predictedAggression = predictAggression (values);

    // The mean of four differences: 0.8, 0.4, 0.2 and 0.2 add up to 1.6, giving a drift of 0.4 and
    // a fidelity of 0.6, which is above the warning limit of 0.36.
    const auto drift = clamp01 (0.25 * (std::abs (brightness - predictedBrightness) + std::abs (motion - predictedMotion)
                                        + std::abs (wetness - predictedWetness) + std::abs (aggression - predictedAggression)));

    fidelity.intendedBrightness = (float) brightness;
    fidelity.predictedBrightness = (float) predictedBrightness;
    fidelity.intendedMotion = (float) motion;
    fidelity.predictedMotion = (float) predictedMotion;
    fidelity.intendedWetness = (float) wetness;
    fidelity.predictedWetness = (float) predictedWetness;
    fidelity.intendedAggression = (float) aggression;
    fidelity.predictedAggression = (float) predictedAggression;
    fidelity.promptDriftScore = (float) drift;
    fidelity.intentFidelityScore = (float) (1.0 - drift);
    fidelity.passedIntentFidelity = true;   // warning mode: the proxy never rejects
    return fidelity;
}

void applyIntentFidelity (CandidatePlan& plan, const IntentFidelity& fidelity)
{
    plan.intentFidelity = fidelity;

    // A drift equal to the limit does not warn. A warning from an earlier call stays, even when
    // the new drift is lower.
    if (fidelity.promptDriftScore > intentFidelityDriftWarningLimit)
        plan.validationWarnings.addIfNotAlreadyThere (driftWarning);
}

} // namespace orvane::intent
