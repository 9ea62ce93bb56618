/*
 * Runs one generation request from prompt to finished result. The guards end a run that can't
 * start, the prompt analysis is condensed into facts, and attempts then fill a pool from which a
 * greedy selection picks candidates that score well and differ from one another. Picks are indexes
 * into that pool, so the pool must keep its order from selection until the result is built. The
 * outcome is decided from plain counts before anything is copied into the result, because each
 * published plan repeats the run's totals and verdict. Early exits go through
 * finishRunWithoutCandidates and leave the attempts untouched.
 */
#include "Genesis/Engine/GenesisEngineRun.h"

#include "Core/Utf8Text.h"
#include "Genesis/Compiler/OscillatorBody.h"
#include "Genesis/Compiler/TermsLeftOut.h"
#include "Genesis/Engine/CandidateAttempt.h"
#include "Genesis/Engine/CandidateDiversity.h"
#include "Genesis/Engine/CandidateReportJson.h"
#include "Genesis/Engine/RoleTraitOrder.h"
#include "Genesis/Engine/TransformIntentCues.h"
#include "Genesis/GenerationCapabilityCatalog.h"
#include "Genesis/Planner/LibrarySeedRanking.h"
#include "Genesis/Prompt/PromptAnalysis.h"

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

namespace orvane::intent
{

namespace
{
// Shared by the seed guards and decideRunOutcome, so that a Transform that fails hard shows the
// same text whether it stopped before or after its attempts.
const juce::String transformUnchanged { "Genesis could not run this Transform safely. Your patch is unchanged." };

// Either condition is enough: a request with refineCurrent set counts as a Transform whatever its
// seed mode. Other requests take the Create path, which has its own messages, attempt loop and
// failure kinds.
bool isTransformRun (const GenesisRequest& request) noexcept
{
    return request.refineCurrent || request.seedMode == variationOfCurrent;
}

/** Step 1 and the guards of a run, in order; false when a guard ended the run. */
bool passesGuards (const GenesisRequest& request, const GenesisSeed& seed, const GenesisFeatureFlags& flags, GenesisRunResult& result)
{
    const bool transform = isTransformRun (request);

    // Comes before the prompt and seed checks, so a disabled engine is reported as such even when
    // the prompt is also empty or the seed invalid.
    if (! flags.engineEnabled)
    {
        finishRunWithoutCandidates (result, "Orvane intent engine is disabled by feature flag.",
                                    transform ? "Genesis is unavailable right now. Your patch is unchanged."
                                              : "Genesis is unavailable right now. Please try again later.",
                                    outcomeHardSafetyFailure);
        return false;
    }

    if (request.prompt.trim().isEmpty())
    {
        // An empty prompt is a hard failure for Create, which has nothing to build from, but a
        // plain no-change outcome for a Transform, where the current patch can simply stay.
        if (! transform)
        {
            finishRunWithoutCandidates (result, "Prompt is empty.", "Describe a sound before using Create.", outcomeHardSafetyFailure);
            return false;
        }
        finishRunWithoutCandidates (result, "Transform prompt was empty; no candidate generation was attempted.",
                                    "Genesis couldn't confidently map that Transform. Your patch is unchanged.", outcomeSafeNoMutation);
        // The task and the minimum count are set by hand because the run ends before
        // analyseGenesisRun, which otherwise supplies them.
        result.transformTaskType = unknownNoMutation;
        result.minimumPublicCandidateCount = 0;
        result.finalFailureReason = "unknown_no_mutation";
        return false;
    }

    // Past this check the two seed modes are equal, so later code may test either one. A mismatch
    // ends the run instead of choosing between them.
    if (request.seedMode != seed.seedMode)
    {
        finishRunWithoutCandidates (result, "Seed mode mismatch. No silent fallback was used.",
                                    transform ? transformUnchanged : "Genesis could not start safely. Please try again.",
                                    outcomeHardSafetyFailure);
        return false;
    }

    // The state must be a valid tree before the analysis, which reads ARP_ON from it.
    if (! seed.state.isValid())
    {
        finishRunWithoutCandidates (result, "Selected seed state is invalid. No silent fallback was used.",
                                    transform ? transformUnchanged : "Genesis could not start from that source safely.",
                                    outcomeHardSafetyFailure);
        return false;
    }

    // Only createFromInit demands independence from the loaded patch. A seed for another mode may
    // well derive from that patch, so it passes here.
    if (seed.seedMode == createFromInit && ! seed.loadedPatchIndependent)
    {
        finishRunWithoutCandidates (result,
                                    "CreateFromInit requires a loaded-patch-independent init seed. No current patch fallback was used.",
                                    "Genesis could not start Create safely. Your current patch is unchanged.", outcomeHardSafetyFailure);
        return false;
    }
    return true;
}

/** Above this parameter-set Jaccard index a pick is only a best-effort fallback. */
constexpr float nearParamJaccard = 0.9f;

// Merges while keeping the order of first appearance. The comparison is exact and case-sensitive,
// so two messages that differ in one number both stay.
void addAllIfAbsent (juce::StringArray& target, const juce::StringArray& entries)
{
    for (const auto& e : entries)
        target.addIfNotAlreadyThere (e);
}

/** Step 13.2: the run's facts, written into a public candidate's plan record. */
void writeRunFacts (const CandidateAttemptContext& attempts, bool passed, const juce::String& outcomeCode, CandidatePlan& plan)
{
    // Many of these facts are read from the result, so finishRun must fill its counts, outcome and
    // messages before calling this. The plan in turn has to be complete before it is turned into
    // report JSON.
    const auto& result = attempts.result;
    const auto& tallies = attempts.tallies;
    plan.attemptedCandidateCount = result.attemptedCandidateCount;
    plan.targetCandidateCount = result.targetCandidateCount;
    plan.actualCandidateCount = result.actualCandidateCount;
    plan.candidateRejectReasons = tallies.candidateRejectReasons;
    plan.firstRejectReasons = tallies.firstRejectReasons;
    plan.zeroChangeRejectCount = tallies.zeroChangeRejectCount;
    plan.belowMinimumChangeRejectCount = tallies.belowMinimumChangeRejectCount;
    plan.duplicateFinalSignatureRejectCount = tallies.duplicateFinalSignatureRejectCount;
    plan.nearDuplicateRejectCount = tallies.nearDuplicateRejectCount;
    plan.nearInitRejectCount = tallies.nearInitRejectCount;
    tallies.reasons.writeTo (plan);
    plan.repairFillAttempted = result.repairFillAttempted;
    plan.repairFillCandidateCount = result.repairFillCandidateCount;
    plan.finalResultPassed = passed;
    plan.failureReason = outcomeCode;
    // Both reason fields get the same code. On a passing run it is the value decideRunOutcome left
    // untouched.
    plan.finalFailureReason = outcomeCode;
    plan.intentClass = result.intentClass;
    plan.transformTaskType = result.transformTaskType;
    plan.userOutcomeKind = result.userOutcomeKind;
    plan.userMessage = result.userMessage;
    plan.developerFailureReason = result.developerFailureReason;
    plan.minimumPublicCandidateCount = result.minimumPublicCandidateCount;
    plan.partialCandidateSet = result.partialCandidateSet;
    plan.partialCandidateSetReason = result.partialCandidateSetReason;
    plan.atomicTransformIntent = result.atomicTransformIntent;
    plan.semanticContractType = result.semanticContractType;
}

/** Step 4: the Transform tasks that never attempt a candidate; true when the run ended. */
bool refusesTransformTask (const GenesisRequest& request, const GenesisRunFacts& facts, GenesisRunResult& result)
{
    // A Create or Library Seed run has the task transformNone, so it matches neither test and goes
    // on to its attempts.
    if (facts.task == unknownNoMutation)
    {
        result.finalFailureReason = "unknown_no_mutation";
        finishRunWithoutCandidates (result, "Transform classifier found no actionable descriptor or target; generation was skipped.",
                                    "Genesis couldn't confidently map that Transform. Your patch is unchanged.", outcomeSafeNoMutation);
        return true;
    }
    if (facts.task == newSoundInTransform)
    {
        result.finalFailureReason = "new_sound_in_transform";
        finishRunWithoutCandidates (result,
                                    "New-sound request was blocked in Transform; no CreateFromInit fallback was run. manuallySelectedMode="
                                        + juce::String (request.manuallySelectedMode ? "true" : "false"),
                                    "That sounds like a new sound. Use Create, or describe how to change the current patch.",
                                    outcomeSuggestCreate);
        return true;
    }
    return false;
}

/** Step 5: every attempt a Create or Library Seed run makes; a Transform makes the target's
    attempts and fills a short pool with repair attempts.
*/
void runAttempts (CandidateAttemptContext& attempts)
{
    const auto target = attempts.facts.targetCount;
    // Lies between 8 and 12 while the target lies between 1 and 4, so there is always room for
    // repair attempts after a Transform's first round.
    const auto maxAttempts = maximumAttemptCount (target);

    if (! attempts.facts.isTransform)
    {
        // Doesn't stop once the pool holds enough entries: a target of 4 still makes all 12
        // attempts, which gives the selection more entries to choose from.
        for (int i = 0; i < maxAttempts; ++i)
            tryIntentCandidate (attempts, i, false);
        return;
    }

    for (int i = 0; i < target; ++i)
        tryIntentCandidate (attempts, i, false);

    if ((int) attempts.pool.size() >= target)
        return;

    // Set before the loop, so it records that repair was started even when no repair attempt adds
    // a candidate. The repair count is kept separately in the tallies.
    attempts.result.repairFillAttempted = true;
    attempts.tallies.candidateRejectReasons.addIfNotAlreadyThere ("r2c_transform_repair_fill_attempted");
    // Numbering continues from the first round, so no attempt index is used twice. With a target
    // of 4 the repair indexes are 4 to 11, and the loop ends early as soon as the pool reaches 4.
    for (int i = target; i < maxAttempts && (int) attempts.pool.size() < target; ++i)
        tryIntentCandidate (attempts, i, true);
}

/** Steps 7 to 14: pass and partial set, diversity gates, outcome, statistics and emission. */
void finishRun (CandidateAttemptContext& attempts, const std::vector<int>& picks)
{
    auto& result = attempts.result;
    const auto& facts = attempts.facts;
    const auto& tallies = attempts.tallies;
    const auto picked = (int) picks.size();
    const auto target = facts.targetCount;
    const auto minimum = facts.minimumPublicCandidateCount;

    // Copies of the picked plans, in pick order. Step 13 pairs plans[i] with picks[i], so nothing
    // in between may reorder, add or drop an element.
    juce::Array<CandidatePlan> plans;
    for (const auto& pick : picks)
        plans.add (attempts.pool[(size_t) pick].plan);

    // Steps 7, 8, 10 and 11.
    GenesisRunCounts counts;
    counts.picked = picked;
    counts.attempted = attempts.attemptCounter;
    counts.zeroChangeRejects = tallies.zeroChangeRejectCount;
    counts.anyHardValidationError = ! tallies.hardValidationErrors.isEmpty();
    // A run without an atomic intent has no contract to meet and counts as satisfied. An atomic
    // one needs at least one picked plan that meets it, so with no picks any_of yields false and
    // the contract is unmet.
    counts.contractSatisfied = ! facts.atomicIntent
                            || std::any_of (plans.begin(), plans.end(), [] (const CandidatePlan& p) { return p.semanticContractSatisfied; });
    // Decided before the diversity gates run, so whatever the gates write into the plans can't
    // change whether the run passed.
    const auto outcome = decideRunOutcome (facts, counts);
    const auto passed = outcome.passed;
    const auto contractSatisfied = counts.contractSatisfied;
    const auto& outcomeCode = outcome.finalFailureReason;
    const auto& developerReason = outcome.developerReason;

    if (outcome.partialCandidateSetReason.isNotEmpty())
    {
        result.partialCandidateSet = true;
        result.partialCandidateSetReason = outcome.partialCandidateSetReason;
        // The warning goes into the plan copies here and reaches the result's own list in step 13,
        // where the plans' messages are merged.
        for (auto& plan : plans)
        {
            plan.diversity.bestEffortAccepted = true;
            plan.diversity.mutationReason = result.partialCandidateSetReason;
            plan.validationWarnings.add ("R2-e Transform partial public result: generated " + juce::String (picked) + "/"
                                         + juce::String (target) + " valid unique candidates; minimumPublicCandidateCount="
                                         + juce::String (minimum) + ".");
        }
    }

    // Step 9.
    applyDiversityGates (plans);

    // Step 12.
    result.attemptedCandidateCount = attempts.attemptCounter;
    result.actualCandidateCount = picked;
    result.compileFailureReasonCounts = reasonCountsToList (tallies.reasons.compileFailureReasons);
    result.validationFailureReasonCounts = reasonCountsToList (tallies.reasons.validationFailureReasons);
    result.zeroChangeRejectCount = tallies.zeroChangeRejectCount;
    result.belowMinimumChangeRejectCount = tallies.belowMinimumChangeRejectCount;
    result.duplicateFinalSignatureRejectCount = tallies.duplicateFinalSignatureRejectCount;
    result.nearDuplicateRejectCount = tallies.nearDuplicateRejectCount;
    result.planFamilySkipCount = tallies.reasons.planFamilySkipCount;
    result.planFamilySkipByParam = reasonCountsToList (tallies.reasons.planFamilySkipByParam);
    result.planFamilySkipByFamily = reasonCountsToList (tallies.reasons.planFamilySkipByFamily);
    result.repairFillCandidateCount = tallies.repairFillCandidateCount;
    result.firstRejectReasons = tallies.firstRejectReasons;
    result.finalFailureReason = outcomeCode;
    // These four lists are assigned from the tallies first and extended with the picked plans'
    // entries in step 13. Assigning them after that merge would discard the plans' entries.
    result.hardValidationErrors = tallies.hardValidationErrors;
    result.repairValidationIssues = tallies.repairValidationIssues;
    result.validationWarnings = tallies.validationWarnings;
    result.validationDiagnostics = tallies.validationDiagnostics;
    result.semanticContractSatisfied = contractSatisfied;
    result.userOutcomeKind = outcome.kind;
    result.userMessage = outcome.userMessage;
    result.developerFailureReason = developerReason;
    const auto removal = facts.atomicIntent && facts.semanticContractType.startsWith ("remove_");
    // Starts true only for a removal with at least one pick, and step 13 then ANDs in each plan's
    // own flag. With two picks flagged true and false the result ends false.
    result.atomicCleanupNoUnrelatedSupportEdits = removal && picked > 0;

    // Step 13.
    for (int i = 0; i < picked; ++i)
    {
        // The candidate and its plan are copied, so the pool entries stay as the selection left
        // them.
        auto candidate = attempts.pool[(size_t) picks[(size_t) i]].candidate;
        auto plan = plans.getReference (i);
        writeRunFacts (attempts, passed, outcomeCode, plan);
        // Only an atomic run keeps each plan's own verdict, so one plan may fail the contract
        // while the run meets it through another. Otherwise the plan takes the run's value, which
        // is true.
        plan.semanticContractSatisfied = facts.atomicIntent ? plan.semanticContractSatisfied : contractSatisfied;

        addAllIfAbsent (result.primaryTransformParamIds, plan.primaryTransformParamIds);
        // One entry per candidate in the form id:a|b, so the values can still be traced to their
        // candidate after the ids above were merged into one list without duplicates.
        if (! plan.primaryTransformParamValues.isEmpty())
            result.primaryTransformParamValuesByCandidate.add (candidate.candidateId + ":"
                                                               + plan.primaryTransformParamValues.joinIntoString ("|"));
        if (removal)
            result.atomicCleanupNoUnrelatedSupportEdits = result.atomicCleanupNoUnrelatedSupportEdits
                                                       && plan.atomicCleanupNoUnrelatedSupportEdits;
        // A failed run may still have picks, for example 1 where the minimum is 2. They are
        // published all the same, with this diagnostic, so a caller has to check the result's
        // passed flag and not merely whether candidates exist.
        if (! passed)
            plan.validationWarnings.add ("R2-d aggregate diagnostics: " + outcomeCode
                                         + "; rejectReasons=" + tallies.candidateRejectReasons.joinIntoString (" | "));

        addAllIfAbsent (result.hardValidationErrors, plan.hardValidationErrors);
        addAllIfAbsent (result.repairValidationIssues, plan.repairValidationIssues);
        addAllIfAbsent (result.validationWarnings, plan.validationWarnings);
        addAllIfAbsent (result.validationDiagnostics, plan.validationDiagnostics);

        // Must follow the last change to the plan, or the report would miss it. The next two lines
        // depend on their order as well: generationInfo gets the report before it is copied into
        // presetInfo.
        candidate.reportJson = candidateReportToJson (plan);
        candidate.generationInfo.candidateReportJson = candidate.reportJson;
        candidate.presetInfo.generated = candidate.generationInfo;

        // Both locals are moved from here and must not be read afterwards. The two arrays grow
        // together, so an index names the same candidate in each.
        result.candidates.add (std::move (candidate));
        result.plans.add (std::move (plan));
    }

    // What the prompt asked for that none of the candidates makes is said, not pretended.
    if (passed)
    {
        // Adding a ValueTree shares the underlying tree instead of copying it, so this array is
        // cheap to build.
        juce::Array<juce::ValueTree> states;
        for (const auto& candidate : result.candidates)
            states.add (candidate.state);
        result.termsLeftOut = findTermsLeftOut (result.analysis, states);
    }

    // Step 14.
    result.passed = passed;
    // Means that the run came to a decision, so it is set on failure too. Passed and error tell
    // the two cases apart.
    result.resolved = true;
    result.error = passed ? juce::String() : developerReason;
}
} // namespace

// Picks greedily: each round takes the untaken entry with the best score after rewarding distance
// from the picks so far. Returns pool indexes in pick order, at most target of them and fewer when
// the pool is smaller. The pool isn't const because a pick too close to an earlier one is marked
// in its own plan, and finishRun later copies that mark.
std::vector<int> selectPoolCandidates (std::vector<CandidatePoolEntry>& pool, int target)
{
    // What the selection compares of an entry, measured once.
    struct PoolMeasures
    {
        juce::StringArray paramSet;
        FinalValueMap finalValues;
    };
    // Runs parallel to the pool, so measures[i] describes pool[i].
    std::vector<PoolMeasures> measures;
    measures.reserve (pool.size());
    for (const auto& entry : pool)
        measures.push_back ({ collectParamSet (entry.plan), collectFinalValues (entry.plan) });

    std::vector<int> picks;
    std::vector<bool> taken (pool.size(), false);

    while ((int) picks.size() < target)
    {
        auto bestValue = -1000.0f;
        int best = -1;
        auto bestNearParamSet = false;

        for (size_t i = 0; i < pool.size(); ++i)
        {
            if (taken[i])
                continue;

            // With no picks yet these values stand, so each entry gets the same bonus of 0.5 and
            // the first pick is simply the one with the highest selectionScore.
            auto q = 0.0f, u = 1.0f, s = 1.0f, r = 1.0f;
            for (const auto& pick : picks)
            {
                const auto j = (size_t) pick;
                // Similarity keeps its maximum and the three distances keep their minimum, so an
                // entry is judged by its closest pick on each measure. An average would let a near
                // copy of one pick hide behind its distance from the others.
                q = std::max (q, stringSetJaccard (measures[i].paramSet, measures[j].paramSet));
                u = std::min (u, 1.0f - stringSetJaccard (pool[i].plan.candidatePlan.primaryParamFamilies,
                                                          pool[j].plan.candidatePlan.primaryParamFamilies));
                s = std::min (s, candidatePlanDistance (pool[i].plan, pool[j].plan));
                r = std::min (r, finalValueMapDistance (measures[i].finalValues, measures[j].finalValues));
            }

            // The limit itself doesn't count as near. Two sets sharing 19 of 20 parameters in
            // their union have an index of 0.95 and do.
            const auto nearParamSet = q > nearParamJaccard;
            // The penalty outweighs the 0.5 that the bonuses give at full distance. An entry
            // scoring 0.8 that is near, with u 0, s 0.1 and r 0.2, gets 0.8 + 0.02 + 0.02 - 0.65 =
            // 0.19. One scoring 0.4 with all three distances at 0.5 gets 0.4 + 0.1 + 0.1 + 0.05 =
            // 0.65 and wins. It is a penalty and not a ban, so a near entry can still fill a
            // place.
            const auto value = pool[i].selectionScore + 0.2f * u + 0.2f * s + 0.1f * r - (nearParamSet ? 0.65f : 0.0f);
            // The strict comparison lets the lower pool index win a tie, which keeps the selection
            // repeatable for the same pool.
            if (value > bestValue)
            {
                bestValue = value;
                best = (int) i;
                bestNearParamSet = nearParamSet;
            }
        }

        // Nothing was eligible, typically because the whole pool is taken before the target is
        // reached. Without this exit, -1 would be used as an index below.
        if (best < 0)
            break;

        taken[(size_t) best] = true;
        picks.push_back (best);

        if (bestNearParamSet)
        {
            auto& plan = pool[(size_t) best].plan;
            plan.diversity.bestEffortAccepted = true;
            // Raises the count to at least 1 and leaves a higher one alone.
            plan.diversity.mutationPasses = std::max (plan.diversity.mutationPasses, 1);
            plan.diversity.mutationReason = "pool_selection_near_param_jaccard_fallback";
            plan.validationWarnings.add (
                "R2 pool selector accepted this candidate as a best-effort fallback after all remaining exact-signature-unique "
                "candidates exceeded the parameter-Jaccard target.");
        }
    }
    return picks;
}

// Three attempts per wanted candidate, held to 8..12: targets 1 and 2 give 8, 3 gives 9 and 4
// gives 12. The inner clamp treats a target of 0 or less as 1 and one above 4 as 4.
int maximumAttemptCount (int target) noexcept { return std::clamp (3 * std::clamp (target, 1, 4), 8, 12); }

// Works from the facts and counts alone. The passing cases return one by one, the cleanup before
// the general Transform that would also match it, so the code after them deals only with failed
// runs.
GenesisRunOutcome decideRunOutcome (const GenesisRunFacts& facts, const GenesisRunCounts& counts)
{
    GenesisRunOutcome outcome;
    const auto picked = counts.picked;
    const auto target = facts.targetCount;
    const auto n = juce::String (picked);
    // Both conditions are needed: enough candidates can still fail on the contract, and a met
    // contract can still fall short on count.
    outcome.passed = picked >= facts.minimumPublicCandidateCount && counts.contractSatisfied;

    // Only a Transform reports a partial set. A Create run that passes with fewer picks than its
    // target gets no reason here, so finishRun adds no partial warnings to its plans.
    if (facts.isTransform && outcome.passed && picked > 0 && picked < target)
        outcome.partialCandidateSetReason = facts.atomicIntent                         ? "atomic_transform_valid_partial"
                                          : facts.task == creativeBroad && picked == 1 ? "creative_broad_one_safe_variation"
                                                                                       : "transform_valid_partial";

    if (outcome.passed && facts.isTransform && facts.task == atomicCleanup)
    {
        const auto& intent = facts.semanticContractType;
        outcome.kind = outcomeCleanupSuccess;
        outcome.userMessage = intent == "remove_delay"    ? "Removed delay from the current patch. Restore brings it back."
                            : intent == "remove_reverb" ? "Removed reverb from the current patch. Restore brings it back."
                            : intent == "remove_arp"    ? "Turned off the arpeggiator. Restore brings it back."
                                                        : "Applied the requested cleanup. Restore brings it back.";
        return outcome;
    }
    if (outcome.passed && facts.isTransform)
    {
        // A single pick counts as partial success only for a creativeBroad task. Two of four for
        // that task is a full success in kind, though its partial reason is still set above.
        outcome.kind = picked == 1 && facts.task == creativeBroad ? outcomePartialSuccess : outcomeSuccess;
        outcome.userMessage = picked == 1 ? juce::String ("Generated 1 Transform option. Base: Current sound. Restore is available.")
                                          : "Generated " + n + " Transform options. Base: Current sound. Restore is available.";
        return outcome;
    }
    if (outcome.passed)
    {
        outcome.kind = outcomeSuccess;
        outcome.userMessage = picked == 4 ? juce::String ("Generated four preview candidates. Preview one, then Accept as Current to "
                                                          "Transform or Save Preset.")
                                          : "Generated " + n + " preview candidates.";
        return outcome;
    }

    // True only for a Transform that picked nothing and met no hard validation error. Create runs,
    // and Transforms with such an error, go on to the hard failure below.
    const auto safeNoMutation = facts.isTransform && picked == 0 && ! counts.anyHardValidationError;
    if (safeNoMutation || picked == 0)
    {
        outcome.finalFailureReason = safeNoMutation ? "safe_no_mutation" : "no_valid_candidates";
        outcome.developerReason = "No valid candidates generated.";
    }
    else if (counts.contractSatisfied)
    {
        // Reached with at least one pick and a met contract, so the count is the only condition
        // left that can have failed.
        outcome.finalFailureReason = "candidate_count_below_minimum_public_count";
        outcome.developerReason = "Candidate-count gate failed: generated " + n + "/" + juce::String (target)
                                + " valid unique candidates; minimum public count is "
                                + juce::String (facts.minimumPublicCandidateCount) + ".";
    }
    else
    {
        // An unmet contract takes precedence: when the count is short as well, this is still the
        // reason reported.
        outcome.finalFailureReason = "semantic_contract_not_satisfied";
        outcome.developerReason = "Transform semantic contract gate failed after repair: " + facts.semanticContractType + ".";
    }

    if (safeNoMutation)
    {
        // The first test keeps 0 == 0 from claiming a match when no attempt was made. With 12
        // attempts, 12 zero-change rejects give the "already close" message, while 11 give the
        // other one.
        const auto everyAttemptZeroChange = counts.attempted > 0 && counts.zeroChangeRejects == counts.attempted;
        outcome.kind = outcomeSafeNoMutation;
        outcome.userMessage = everyAttemptZeroChange ? "Your patch already seems close to that request. Try a stronger direction."
                                                     : "Genesis couldn't confidently map that Transform. Your patch is unchanged.";
    }
    else
    {
        outcome.kind = outcomeHardSafetyFailure;
        outcome.userMessage = facts.isTransform ? transformUnchanged
                                                : "Genesis could not build a complete candidate set safely. Try a clearer direction.";
    }
    return outcome;
}

// Turns the request into the facts the later steps read and mirrors most of them into the result.
// The steps build on each other: the contract type feeds the task, and the task feeds the atomic
// flag, the minimum count and the intent class.
GenesisRunFacts analyseGenesisRun (const GenesisRequest& request, const GenesisSeed& seed, int requestedCount, GenesisRunResult& result)
{
    GenesisRunFacts facts;
    facts.isTransform = isTransformRun (request);
    // Holds any requested count to 1..4, so 0 or a negative number becomes 1 and 10 becomes 4.
    facts.targetCount = std::clamp (requestedCount, 1, 4);
    result.targetCandidateCount = facts.targetCount;
    result.analysis = analyzePrompt (request.prompt);

    facts.semanticContractType = detectTransformIntent (result.analysis);
    // The contract type is detected for Create runs too, but their task stays transformNone. That
    // keeps atomicIntent false, so the contract can't fail such a run.
    facts.task = facts.isTransform ? classifyTransformTask (true, request.prompt, result.analysis, facts.semanticContractType)
                                   : transformNone;
    facts.atomicIntent = facts.task == atomicCleanup;
    facts.minimumPublicCandidateCount = minimumPublicCandidateCount (facts.task, facts.targetCount);
    facts.intentClass = intentClassName (facts.isTransform, facts.task);

    result.semanticContractType = facts.semanticContractType;
    result.transformTaskType = facts.task;
    result.atomicTransformIntent = facts.atomicIntent;
    result.minimumPublicCandidateCount = facts.minimumPublicCandidateCount;
    result.intentClass = facts.intentClass;

    // Armed only when a Transform asks for a parameter or effect change and its prompt doesn't
    // mention the arpeggiator.
    facts.arpGuardArmed = facts.isTransform && isParameterOrFxDelta (facts.task) && ! result.analysis.mentionsArp();
    const auto seedArp = readParameterValueFromState (seed.state, "ARP_ON");
    // A state without ARP_ON counts as 0 and therefore off. A stored value of exactly 0.5 counts
    // as on.
    facts.seedArpOff = (seedArp.found ? seedArp.value : 0.0f) < 0.5f;
    return facts;
}

GenesisRunResult runGenesisEngine (const GenesisRequest& received, const GenesisSeed& seed, const GenerationCapabilityCatalog& catalog,
                                   int requestedCount, const GenesisFeatureFlags& flags, const GenesisWavetableView& wavetables)
{
    // Everything after this walks the prompt's characters: bytes that are not well-formed
    // UTF-8 (a paste, a file) are mended here, where the prompt enters the run.
    auto request = received;
    request.prompt = orvane::text::sanitised (received.prompt);

    GenesisRunResult result;
    // Filled in before the guards, so a run they end still reports which seed it was given.
    result.seedMode = request.seedMode;
    result.seedSource = seed.source;
    result.loadedPatchIndependent = seed.loadedPatchIndependent;

    if (! passesGuards (request, seed, flags, result))
        return result;

    // Takes the address of the caller's view, so that view has to outlive the run.
    IntentCompilerContext compilerContext (&wavetables);
    const auto facts = analyseGenesisRun (request, seed, requestedCount, result);
    if (refusesTransformTask (request, facts, result))
        return result;

    int attemptCounter = 0;
    std::vector<CandidatePoolEntry> pool;
    std::set<juce::String> pooledSignatures;
    GenesisRunTallies tallies;
    // Filled by position, so the order here must match the fields of CandidateAttemptContext. The
    // attempts and finishRun work on these locals through it, which is why result can be returned
    // directly at the end.
    CandidateAttemptContext attempts { attemptCounter, pool,  pooledSignatures, result, catalog,
                                       request,        seed,  compilerContext,  flags,  facts,
                                       tallies };
    runAttempts (attempts);

    // Not const, because leadWithRoleTraits may still change the order. That has to happen before
    // finishRun, which publishes the candidates in the order of the picks.
    auto picks = selectPoolCandidates (pool, facts.targetCount);

    // The candidate previewed first is heard as what the prompt named.
    if (seed.seedMode == createFromInit)
        leadWithRoleTraits (picks, pool, result.analysis);

    finishRun (attempts, picks);
    return result;
}

GenesisRunResult runGenesisEngine (const GenesisRunRequest& request, const juce::Array<LibrarySeedEntry>& librarySeedEntries,
                                   const GenesisSeed& seed, const GenerationCapabilityCatalog& catalog, int requestedCount,
                                   const GenesisRunOptions& options, const GenesisEngineContext& context,
                                   const GenesisTableNameCallback& tableNameForIndex,
                                   const GenesisTableFlagCallback& tableFlagForIndex)
{
    // The registry copy already carries each table's name and stable id, which is all the
    // compiler asks of a table; the bank's live lookups are not needed by the run.
    juce::ignoreUnused (librarySeedEntries, tableNameForIndex, tableFlagForIndex);

    // Kept in a local for the whole call, since the run hands its address to the compiler context.
    const auto view = makeGenesisWavetableView (context);
    return runGenesisEngine (request, seed, catalog, requestedCount, options, view);
}

// Builds the view from the registry and then drops the tables that aren't allowed, keeping the
// rest in order: entries 0, 1 and 2 with 0 and 2 allowed leave 0 and 2. An empty allowed list
// leaves no entries at all; it doesn't mean unrestricted.
GenesisWavetableView makeGenesisWavetableView (const GenesisEngineContext& context)
{
    auto view = GenesisWavetableView::fromRegistry (context.behaviourData, context.wavetableEntries);
    const auto& allowed = context.allowedTableIndices;
    view.entries.erase (std::remove_if (view.entries.begin(), view.entries.end(),
                                        [&allowed] (const GenesisWavetableEntry& e)
                                        { return std::find (allowed.begin(), allowed.end(), e.tableIndex) == allowed.end(); }),
                        view.entries.end());
    return view;
}

} // namespace orvane::intent
