#pragma once

#include "Genesis/Engine/GenesisPlanRecords.h"

#include <map>

/*  The measuring side of a Genesis run: the sound family a prompt belongs to, the flattening of
    a state tree into parameter values, and the intent-fidelity proxy, which compares what the
    prompt asked for (brightness, motion, wetness, aggression) with what a candidate's values
    predict. The proxy runs in warning mode: it reports a drift and never rejects. Stateless;
    called on the thread of the engine run.
*/
namespace orvane::intent
{

struct PromptAnalysis;

/** Parameter id to value, as collectParameterValues reads them from a state tree (every
    descendant named by its "id", else "ID", gives its "value", else "Value"; a later node wins).
*/
using ParameterValueMap = std::map<juce::String, double>;

/** "soft_sustained_pad_family", "dark_dub_stab_family", "moving_psy_lead_family",
    "evolving_granular_texture_family", "dry_minimal_pluck_family",
    "aggressive_neuro_bass_family", "cinematic_wet_pad_family" or "generic_generated_family".
*/
juce::String selectSoundFamily (const PromptAnalysis& analysis);

/** The largest |MOD<i>_DEPTH| for i from firstRoute to lastRoute that the map holds; 0 when
    it holds none or firstRoute > lastRoute.
*/
double maxAbsModDepth (const ParameterValueMap& values, int firstRoute, int lastRoute);

/** The "r3_2_calibrated_v0" proxy of a candidate state against the analysed prompt. */
IntentFidelity computeIntentFidelity (const PromptAnalysis& analysis, const juce::ValueTree& candidateState);

/** Drift above this adds the proxy's warning to a candidate; the proxy never rejects. */
constexpr float intentFidelityDriftWarningLimit = 0.36f;

/** Copies the proxy's result into the candidate record and, when its drift is above the
    warning limit, adds the proxy's drift warning to validationWarnings (once).
*/
void applyIntentFidelity (CandidatePlan& plan, const IntentFidelity& fidelity);

} // namespace orvane::intent
