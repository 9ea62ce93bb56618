#pragma once

#include "Genesis/Engine/GenesisPlanRecords.h"
#include "Platform/FileAccess.h"

#include <map>

/*  The fingerprints of a Genesis candidate (its recipe, the set of parameters it writes and the
    final values it writes) and the "R3.4 bounded mutation gate", which measures the public
    candidate set against its diversity targets. The gate runs in warning mode: it never
    rejects, regenerates or changes a candidate; it fills each candidate's diversity block and
    adds one warning when the set misses its targets. Stateless; the thread of the engine run.
*/
namespace orvane::intent
{

/** Parameter id to the new-value text of its last write. */
using FinalValueMap = std::map<juce::String, juce::String>;

/** "sha256:" and the 64 lower-case hexadecimal digits of the SHA-256 of the text's UTF-8 bytes,
    the hash form of every Genesis record.
*/
using platform::makeSha256Tag;

/** The tag of the recipe's single-line report JSON. */
juce::String hashRecipePlan (const RecipePlan& plan);

/** The distinct ids of the compile report's parameterChanges, sorted (case-sensitive). */
juce::StringArray collectParamSet (const CandidatePlan& plan);

/** Each written id with the new-value text of its last write; entries without an id or a new
    value are left out.
*/
FinalValueMap collectFinalValues (const CandidatePlan& plan);

/** The tag of "id=value;" for every id in key order, each value read as a number (0 when it
    is none) and written with five decimals.
*/
juce::String hashFinalValues (const FinalValueMap& values);

/** |intersection| / |union| of two lists (exact texts); 1 when both are empty. */
float stringSetJaccard (const juce::StringArray& a, const juce::StringArray& b);

/** How far apart two candidates' plans are, 0..1: lane, effect styles, motion family, texture
    and overlays first, the FILTER CORE and performance plans filling at most a quarter of the
    room those leave.
*/
float candidatePlanDistance (const CandidatePlan& a, const CandidatePlan& b);

/** The mean, over the ids of either map, of how far apart the two final values are (1 for an
    id only one map holds); 0 when both are empty.
*/
float finalValueMapDistance (const FinalValueMap& a, const FinalValueMap& b);

/** The smallest family distance, plan distance and final-value distance a set should keep. */
constexpr float minimumFamilyDistance = 0.18f;
constexpr float minimumPlanDistance = 0.2f;
constexpr float minimumFinalValueDistance = 0.02f;

/** Measures the chosen public set (in the engine's order) and records the gate's result in
    every candidate's diversity block; an empty set is left as it is.
*/
void applyDiversityGates (juce::Array<CandidatePlan>& candidates);

} // namespace orvane::intent
