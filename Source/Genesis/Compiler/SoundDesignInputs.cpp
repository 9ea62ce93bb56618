/*
 * Gathers the prompt analysis, the plan's targets and the candidate's lane into one set of inputs
 * for the sound design rules. Scores are clamped to 0..1 here, so formulas built on them can rely
 * on that range.
 */
#include "SoundDesignInputs.h"

#include "Genesis/Engine/GenesisPlanRecords.h"
#include "Genesis/GenesisVocabulary.h"
#include "Genesis/Prompt/PromptAnalysis.h"

#include <algorithm>

namespace orvane::intent
{

namespace
{
float clamp01 (float v) { return std::clamp (v, 0.0f, 1.0f); }
} // namespace

// An empty phrase is answered with false before the analysis is asked.
bool SoundDesignInputs::promptContainsText (const char* phrase) const
{
    return juce::String (phrase).isNotEmpty() && analysis.mentionsAny ({ phrase });
}

SoundDesignInputs makeSoundDesignInputs (const PromptAnalysis& analysis, const RecipePlan& recipe,
                                         const AbsoluteSuppressors& suppressors, int candidateIndex, int variationLane,
                                         const PlanTargets& targets)
{
    SoundDesignInputs in (analysis, recipe);
    in.suppressors = suppressors;
    in.candidateIndex = candidateIndex;
    in.variationLane = variationLane;
    // Risers are treated as effects from here on, so later role tests see roleFx.
    in.soundType = analysis.soundType == roleRiser ? (int) roleFx : (int) analysis.soundType;
    in.brightness = clamp01 (analysis.brightness);
    in.motion = clamp01 (std::max (targets.motion, analysis.movement));
    // Aggression counts in full and the target by half: a target of 0.6 with aggression 0.4 gives
    // 0.7, and larger sums stop at 1.
    in.drive = clamp01 (targets.drive * 0.5f + analysis.aggression);
    in.width = clamp01 (std::max (targets.width, analysis.width));
    in.wetness = clamp01 (analysis.wetness);
    in.sustain = clamp01 (analysis.sustain);
    in.pluckiness = clamp01 (analysis.pluckiness);
    in.warmth = clamp01 (analysis.warmth);
    in.digital = clamp01 (analysis.digital);
    in.metallic = clamp01 (analysis.metallic);
    in.formant = clamp01 (analysis.formant);
    in.bassEnergy = clamp01 (analysis.bassEnergy);
    in.noisiness = clamp01 (analysis.noisiness);
    in.targets = targets;
    in.acid = analysis.hasTerm ("acid");

    const auto& fx = recipe.fxPlan;
    // Any one sign is enough: explicit effects, a spatial style or one of the terms below.
    in.spatial = fx.explicitFxPrompt || fx.spatialStyle != "none";
    for (const auto* term : { "cinematic", "ambient", "space", "spatial", "wide" })
        in.spatial = in.spatial || analysis.hasTerm (term);
    return in;
}

} // namespace orvane::intent
