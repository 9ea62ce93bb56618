/*
 * Turns a candidate's recipe and parameter writes into fingerprints and scores how unlike one
 * another the candidates of a set are. applyDiversityGates drives the work: it hashes the plans,
 * caches their id sets and final values, sums the pairwise distances, writes the averages into the
 * diversity blocks and lets firstMissedTarget compare them with the targets. That order matters,
 * because the duplicate count reads the hashes of the whole set and the verdict reads the
 * averages.
 */
#include "CandidateDiversity.h"

#include "CandidateReportJson.h"
#include "Core/JsonText.h"
#include "FilterPlanCanonicalForm.h"
#include "ParameterChangeEntries.h"

#include <cmath>
#include <vector>

namespace orvane::intent
{

namespace
{
const juce::String boundedMutationWarning {
    "R3.4 bounded mutation gate accepted a best-effort four-candidate set in warning mode; R4 pool selection remains deferred."
};

// juce::jlimit lets a NaN through, so an unusable distance stays a NaN in the sums and fails the
// gate instead of passing as 0.
float clamp01 (double value)
{
    return (float) juce::jlimit (0.0, 1.0, value);
}

/** The code of the first check a candidate misses, or empty when it meets every target. A
    measure that is not a number fails its comparison.
*/
juce::String firstMissedTarget (const CandidatePlan& plan)
{
    const auto& d = plan.diversity;

    // The count includes the candidate itself: 1 means unique, 2 means one twin.
    if (d.signatureDuplicateCount > 1)
        return "duplicate_final_value_signature";

    // The negated form is what catches a NaN; a plain > test would be false for it and let the
    // candidate pass.
    if (! (d.avgPairwiseParamJaccard <= plan.candidatePlan.adaptiveDiversityTarget))
        return "avg_param_jaccard_above_adaptive_target";

    // A set of one has no pairs and averages of 0, so if it clears the two checks above it stops
    // here, 0 being below 0.18.
    if (! (d.familyDistance >= minimumFamilyDistance))
        return "family_distance_below_p0_target";

    if (! (d.planDistance >= minimumPlanDistance))
        return "plan_distance_below_p0_target";

    if (! (d.finalValueDistance >= minimumFinalValueDistance))
        return "final_value_distance_below_p0_target";

    return {};
}
} // namespace

//==============================================================================
juce::String hashRecipePlan (const RecipePlan& plan)
{
    // The JSON text is what gets hashed, so renaming or reordering keys in recipePlanToVar changes
    // the tag of an unchanged recipe. The variation lane is not part of it.
    return makeSha256Tag (orvane::json::toSingleLineText (recipePlanToVar (plan)));
}

// Sorting makes paramSetHash independent of the order of the writes. Entries without a new value
// count here, unlike in collectFinalValues.
juce::StringArray collectParamSet (const CandidatePlan& plan)
{
    juce::StringArray ids;

    for (const auto& entry : plan.compile.parameterChanges)
        if (const auto id = parameterChangeId (entry); id.isNotEmpty())
            ids.addIfNotAlreadyThere (id);

    ids.sort (false);
    return ids;
}

FinalValueMap collectFinalValues (const CandidatePlan& plan)
{
    FinalValueMap values;

    for (const auto& entry : plan.compile.parameterChanges)
    {
        const auto id = parameterChangeId (entry);
        const auto value = parameterChangeNewValue (entry);

        // Assignment overwrites, so 0.2 and then 0.7 for one id leaves 0.7. An entry without a
        // value is skipped and the earlier value stands.
        if (id.isNotEmpty() && value.isNotEmpty())
            values[id] = value;
    }

    return values;
}

juce::String hashFinalValues (const FinalValueMap& values)
{
    juce::String signature;

    // Fixed decimals hide spelling and tiny differences: "0.5" and "0.50" both give 0.50000, and
    // 0.123456 and 0.123458 both give 0.12346.
    for (const auto& [id, value] : values)
        signature << id << "=" << juce::String (value.getDoubleValue(), 5) << ";";

    return makeSha256Tag (signature);
}

void CandidatePlan::computeDiversityHashes()
{
    // Reads compile.parameterChanges as it stands, so the hashes go stale if the writes change
    // afterwards.
    const auto params = collectParamSet (*this);
    diversity.candidatePlanHash = hashRecipePlan (candidatePlan);
    diversity.paramSetHash = makeSha256Tag (params.joinIntoString ("|"));
    diversity.finalValueSignatureHash = hashFinalValues (collectFinalValues (*this));
    diversity.deduplicatedWriteCount = params.size();
}

//==============================================================================
float stringSetJaccard (const juce::StringArray& a, const juce::StringArray& b)
{
    if (a.isEmpty() && b.isEmpty())
        return 1.0f;

    // {a, b, c} against {b, c, d} shares 2 of 3 + 3 - 2 = 4 texts, giving 0.5. The lists must hold
    // no repeats, or one text would be counted twice.
    int shared = 0;
    for (const auto& text : a)
        if (b.contains (text))
            ++shared;

    const auto together = a.size() + b.size() - shared;
    return together > 0 ? (float) shared / (float) together : 1.0f;
}

float candidatePlanDistance (const CandidatePlan& a, const CandidatePlan& b)
{
    const auto& planA = a.candidatePlan;
    const auto& planB = b.candidatePlan;

    // The seven weights add up to 1.0; a new term needs its share taken from the others, or
    // clamp01 starts to cut off differences.
    double base = 0.0;
    base += a.variationAxis != b.variationAxis ? 0.30 : 0.0;
    base += planA.fxPlan.delayStyle != planB.fxPlan.delayStyle ? 0.11 : 0.0;
    base += planA.fxPlan.reverbStyle != planB.fxPlan.reverbStyle ? 0.11 : 0.0;
    base += planA.fxPlan.modulationStyle != planB.fxPlan.modulationStyle ? 0.08 : 0.0;
    base += planA.modPlan.routeFamily != planB.modPlan.routeFamily ? 0.15 : 0.0;
    base += planA.textureFamily != planB.textureFamily ? 0.07 : 0.0;
    base += 0.18 * (1.0 - stringSetJaccard (planA.bodyOverlays, planB.bodyOverlays));

    const auto descriptive = (double) clamp01 (base);
    const auto structural = 0.55 * filterPlanDistance (planA.filterCorePlan, planB.filterCorePlan)
                          + 0.45 * performancePlanDistance (planA.performancePlan, planB.performancePlan);

    // Structure fills a quarter of the remaining room at most: a different lane alone gives 0.30,
    // and a structural distance of 0.4 adds 0.7 * 0.25 * 0.4 = 0.07, so 0.37.
    return clamp01 (descriptive + (1.0 - descriptive) * 0.25 * structural);
}

float finalValueMapDistance (const FinalValueMap& a, const FinalValueMap& b)
{
    double sum = 0.0;
    int ids = 0;

    for (const auto& [id, valueA] : a)
    {
        ++ids;

        if (const auto found = b.find (id); found != b.end())
        {
            const auto x = valueA.getDoubleValue();
            const auto y = found->second.getDoubleValue();
            // A relative gap; the + 1.0 avoids a division by zero and damps small values. 0.2
            // against 0.5 gives 0.3 / 1.5 = 0.2, while -5 against 5 gives 10 / 6 and is clamped to
            // 1.
            sum += clamp01 (std::abs (x - y) / (juce::jmax (std::abs (x), std::abs (y)) + 1.0));
        }
        else
        {
            sum += 1.0;
        }
    }

    // The first loop has covered the shared ids, so this one adds just those that b alone holds.
    for (const auto& entry : b)
    {
        if (a.count (entry.first) == 0)
        {
            ++ids;
            sum += 1.0;
        }
    }

    return ids > 0 ? (float) (sum / ids) : 0.0f;
}

//==============================================================================
void applyDiversityGates (juce::Array<CandidatePlan>& candidates)
{
    const auto count = candidates.size();

    if (count == 0)
        return;

    std::vector<juce::StringArray> paramSets;
    std::vector<FinalValueMap> finalValues;
    paramSets.reserve ((size_t) count);
    finalValues.reserve ((size_t) count);

    // The caches are filled in candidate order, so index i below means the same candidate in both
    // vectors and in the array.
    for (auto& plan : candidates)
    {
        plan.computeDiversityHashes();
        paramSets.push_back (collectParamSet (plan));
        finalValues.push_back (collectFinalValues (plan));
    }

    double jaccardSum = 0.0, jaccardMax = 0.0, familySum = 0.0, planSum = 0.0, valueSum = 0.0;
    int pairs = 0;

    for (int i = 0; i < count; ++i)
    {
        for (int j = i + 1; j < count; ++j)
        {
            const auto jaccard = (double) stringSetJaccard (paramSets[(size_t) i], paramSets[(size_t) j]);
            jaccardSum += jaccard;
            jaccardMax = juce::jmax (jaccardMax, jaccard);
            familySum += 1.0 - stringSetJaccard (candidates.getReference (i).candidatePlan.primaryParamFamilies,
                                                 candidates.getReference (j).candidatePlan.primaryParamFamilies);
            planSum += candidatePlanDistance (candidates.getReference (i), candidates.getReference (j));
            valueSum += finalValueMapDistance (finalValues[(size_t) i], finalValues[(size_t) j]);
            ++pairs;
        }
    }

    // One candidate makes no pairs, and the guard then gives 0 instead of dividing by zero. Four
    // candidates make 6 pairs.
    const auto mean = [pairs] (double sum) { return pairs > 0 ? (float) (sum / pairs) : 0.0f; };

    for (auto& plan : candidates)
    {
        auto& d = plan.diversity;
        d.avgPairwiseParamJaccard = mean (jaccardSum);
        d.maxPairwiseParamJaccard = pairs > 0 ? (float) jaccardMax : 0.0f;
        d.familyDistance = mean (familySum);
        d.planDistance = mean (planSum);
        d.finalValueDistance = mean (valueSum);

        // The averages are the same for the whole set, but this count belongs to the one candidate
        // and starts at 1 with its own match.
        int sharing = 0;
        for (const auto& other : candidates)
            if (other.diversity.finalValueSignatureHash == d.finalValueSignatureHash)
                ++sharing;

        d.signatureDuplicateCount = d.duplicateSignatureCount = sharing;
    }

    // The verdict is given per candidate: with equal averages, one can still miss through its own
    // duplicate count or adaptive target.
    for (auto& plan : candidates)
    {
        const auto missed = firstMissedTarget (plan);

        if (missed.isEmpty())
        {
            plan.diversity.diversityTargetMet = true;
            continue;
        }

        auto& d = plan.diversity;
        d.diversityTargetMet = false;
        // Records a number and runs no mutation: a maximum of 3 is stored as 1, a maximum of 0 as
        // 0.
        d.mutationPasses = juce::jmin (plan.candidatePlan.maxMutationPasses, 1);
        d.bestEffortAccepted = true;
        // A non-empty reason also replaces "clean" as mutationStatus in the candidate report.
        d.mutationReason = missed;
        plan.validationWarnings.addIfNotAlreadyThere (boundedMutationWarning);
    }
}

} // namespace orvane::intent
