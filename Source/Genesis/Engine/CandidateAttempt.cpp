/*
 * Carries one attempt from plan to pool entry or rejection. tryIntentCandidate drives it: the plan
 * is compiled from the seed and validated, and the resulting record is then stamped, gated, merged
 * into the run's tallies and checked for duplicates before it is scored and moved into the pool.
 * The helpers communicate through that record and the shared context, so their order is part of
 * the logic: the gates read what stamping wrote, and the merge must follow the gates to pick up
 * their messages. The pool and the set of pooled signatures grow together.
 */
#include "Genesis/Engine/CandidateAttempt.h"

#include "Genesis/Compiler/CandidateValidation.h"
#include "Genesis/Compiler/OscillatorBody.h"
#include "Genesis/Compiler/PatchCompilerDriver.h"
#include "Genesis/Engine/CandidateDiversity.h"
#include "Genesis/Engine/IntentFidelityProxy.h"
#include "Genesis/Engine/TransformIntentCues.h"
#include "Genesis/GenerationCapabilityCatalog.h"
#include "Genesis/Prompt/PromptAnalysis.h"
#include "Genesis/Transactions/IntentFxProjection.h"

#include <algorithm>

namespace orvane::intent
{

namespace
{
const juce::String arpDriftWarning {
    "R2-i identity drift guard rejected Transform candidate: ARP_ON would be newly enabled by a non-ARP FX/parameter edit."
};
const juce::String convergenceWarning {
    "[AcceptWithWarning] Equivalent Transform attempts converged on one exact result; presentation kept one representative."
};

float clamp01 (float v) noexcept { return std::clamp (v, 0.0f, 1.0f); }

// A missing parameter reads as 0, so a state without ARP_ON counts as having the arpeggiator off.
float readOrZero (const juce::ValueTree& state, const juce::String& id)
{
    const auto read = readParameterValueFromState (state, id);
    return read.found ? read.value : 0.0f;
}

void addAllIfAbsent (juce::StringArray& target, const juce::StringArray& entries)
{
    for (const auto& e : entries)
        target.addIfNotAlreadyThere (e);
}

/** Step 2: the planner's recipe with what the engine knows of this run. */
IntentCandidatePlan planAttempt (const CandidateAttemptContext& context, int attemptIndex)
{
    // The planner knows only the prompt analysis and the index. Mode, seed and Transform flag are
    // set afterwards, replacing whatever the planner put in those fields.
    auto plan = planIntentCandidates (context.result.analysis, attemptIndex);
    const auto mode = context.request.seedMode;
    plan.isTransform = context.facts.isTransform;
    plan.seedMode = seedModeName (mode);
    plan.seedSource = context.seed.source;
    plan.loadedPatchIndependent = context.seed.loadedPatchIndependent;
    // Only two modes name a source: the current state, or the seed's own source for a retrieved
    // one. Any other mode leaves the id empty.
    plan.sourcePresetId = mode == variationOfCurrent ? juce::String ("current_state")
                        : mode == retrievalSeed      ? context.seed.source
                                                     : juce::String();
    return plan;
}

/** The modulation slot policy the compile report shows (routes applied and skipped in
    MOD1-8), written into the record's modulation plan.
*/
void stampModulationSlotPolicy (CandidatePlan& record, bool transform)
{
    const auto& compile = record.compile;
    // The counts rest on the wording of the report's action lines, so a change to those messages
    // changes the numbers here. A report with neither kind of line leaves the planner's modulation
    // plan untouched.
    const auto applied = countEntriesContaining (compile.appliedActions, "P0 MOD1-8");
    const auto skipped = countEntriesContaining (compile.skippedActions, "NoEmptyP0Slot")
                       + countEntriesContaining (compile.skippedActions, "P0 MOD1-8");
    if (applied == 0 && skipped == 0)
        return;

    auto& mod = record.candidatePlan.modPlan;
    mod.routesApplied = applied;
    mod.routesSkipped = skipped;
    // The planner's own request count wins. Only when it is 0 is it rebuilt from the outcome: 2
    // applied and 1 skipped give 3 requested.
    if (mod.routesRequested == 0)
        mod.routesRequested = applied + skipped;
    if (mod.routeFamily == "none")
        mod.routeFamily = "opportunistic_motion_p0";
    mod.allocationMode = transform ? "transform_mod1_8_empty_first" : "create_mod1_8_variation_empty_first";
    if (skipped > 0)
        mod.skippedReasons.addIfNotAlreadyThere ("variation_current_no_empty_p0_mod_slot");
}

/** Step 5: what the run knows, written into the attempt's plan record. */
void stampRecord (const CandidateAttemptContext& context, const IntentCandidatePlan& plan, const IntentCompileResult& compiled,
                  bool repairFill, CandidatePlan& record)
{
    const auto& analysis = context.result.analysis;
    const auto& facts = context.facts;

    record.variationAxis = plan.lane;
    stampModulationSlotPolicy (record, facts.isTransform);

    record.promptSummary = analysis.redactedPrompt;
    record.detectedSoundType = genesisSoundRoleName (analysis.soundType);
    record.detectedDescriptors = analysis.descriptors;
    // The other descriptor lists join the detected ones without repeats, so a word found by
    // several detectors appears once.
    for (const auto* list : { &analysis.performanceDescriptors, &analysis.fxDescriptors, &analysis.fallbackNotes,
                              &analysis.canonicalIntents })
        addAllIfAbsent (record.detectedDescriptors, *list);

    record.variationName = plan.variationName;
    record.fallbackReason = plan.fallbackReason;
    record.changedParameterCount = record.compile.parameterChanges.size();
    record.generatedMetadataStatus = compiled.generation.sourcePromptHash.isNotEmpty() ? "generated metadata attached to candidate info"
                                                                                       : "generated metadata incomplete";
    record.renderValidationStatus = context.flags.renderValidationEnabled ? "not implemented; warning emitted" : "not implemented";
    record.seedMode = seedModeName (context.request.seedMode);
    record.seedSourceName = context.seed.source;
    record.loadedPatchIndependent = context.seed.loadedPatchIndependent;

    // Repeated writes are removed before the hashes are computed below, and the change count is
    // taken again, since the value set earlier still included them. The selection score therefore
    // rewards distinct changes, not repeated ones.
    record.diversity.repeatedWriteCount = dedupeParameterWrites (record.compile);
    record.changedParameterCount = record.compile.parameterChanges.size();
    record.diversity.deduplicatedWriteCount = record.changedParameterCount;

    record.intentFidelity = computeIntentFidelity (analysis, compiled.state);
    // Has to run before the duplicate check, which compares the signature held in
    // record.diversity.
    record.computeDiversityHashes();

    record.targetCandidateCount = facts.targetCount;
    record.repairFillAttempted = repairFill;
    // Found by matching the text of an action line, ignoring case, so the message is the only link
    // to the compiler's pre-pass.
    record.suppressorPrePassApplied = std::any_of (record.compile.appliedActions.begin(), record.compile.appliedActions.end(),
                                                   [] (const juce::String& a)
                                                   { return a.containsIgnoreCase ("Absolute suppressor pre-pass applied"); });

    record.intentClass = facts.intentClass;
    record.transformTaskType = facts.task;
    record.minimumPublicCandidateCount = facts.minimumPublicCandidateCount;
    record.atomicTransformIntent = facts.atomicIntent;
    record.semanticContractType = facts.semanticContractType;
    // A Transform that is not atomic has no contract to keep and counts as satisfied, which lets
    // it through the gate that follows.
    record.semanticContractSatisfied = facts.atomicIntent ? isSemanticContractSatisfied (facts.semanticContractType, record) : true;

    if (facts.isTransform)
        collectPrimaryTransformParams (analysis, facts.semanticContractType, facts.atomicIntent, record);
}

/** Step 6: a parameter or FX Transform must not newly switch the arpeggiator on. */
void applyArpIdentityGuard (CandidateAttemptContext& context, const juce::ValueTree& candidateState, CandidatePlan& record)
{
    // All three conditions are needed: the guard is armed, the seed had the arpeggiator off, and
    // the candidate has it at 0.5 or more. A seed that already had it on may keep it on.
    if (! context.facts.arpGuardArmed || ! context.facts.seedArpOff || readOrZero (candidateState, "ARP_ON") < 0.5f)
        return;

    // Clearing passed is what keeps the attempt out of the pool. The error entry also gives
    // firstRejectReason something to report when the compile itself had no errors.
    record.passed = false;
    record.validationWarnings.addIfNotAlreadyThere (arpDriftWarning);
    record.validationDiagnostics.addIfNotAlreadyThere ("identity_drift_prevented:ARP_ON:newly_enabled");
    record.validationErrors.addIfNotAlreadyThere ("identity drift guard rejected ARP_ON enable");
    // Set on the run's result and not cleared here, so one drifting attempt marks the whole run
    // even if later attempts succeed.
    context.result.identityDriftPrevented = true;
    context.result.identityDriftWarnings.addIfNotAlreadyThere (arpDriftWarning);
}

/** Step 7: an atomic Transform that did not keep its promise is never pooled. */
void applyAtomicContractGate (const GenesisRunFacts& facts, CandidatePlan& record)
{
    // Runs after stampRecord, which sets both fields it tests.
    if (! facts.atomicIntent || record.semanticContractSatisfied)
        return;

    record.hardValidationErrors.addIfNotAlreadyThere ("[HardReject] Atomic Transform semantic contract not satisfied after repair: "
                                                      + facts.semanticContractType);
    record.validationErrors.addIfNotAlreadyThere ("Atomic Transform semantic contract not satisfied: " + facts.semanticContractType);
    record.passed = false;
}

// Called for passed and rejected attempts alike, so the run's lists also hold the warnings of
// candidates that were accepted. Equal messages from several attempts are kept once.
void mergeFindings (GenesisRunTallies& tallies, const CandidatePlan& record)
{
    addAllIfAbsent (tallies.hardValidationErrors, record.hardValidationErrors);
    addAllIfAbsent (tallies.repairValidationIssues, record.repairValidationIssues);
    addAllIfAbsent (tallies.validationWarnings, record.validationWarnings);
    addAllIfAbsent (tallies.validationDiagnostics, record.validationDiagnostics);
}

bool anyContains (const juce::StringArray& a, const juce::StringArray& b, const char* text)
{
    const auto has = [text] (const juce::String& e) { return e.containsIgnoreCase (text); };
    return std::any_of (a.begin(), a.end(), has) || std::any_of (b.begin(), b.end(), has);
}

/** Step 12: a final value signature already pooled; true when the attempt is a duplicate. */
bool recordDuplicate (CandidateAttemptContext& context, const CandidatePlan& record)
{
    // The caller asks only for records that passed, so a rejected attempt neither counts as a
    // duplicate nor blocks a later one with the same values.
    const auto& signature = record.diversity.finalValueSignatureHash;
    if (context.pooledSignatures.count (signature) == 0)
        return false;

    auto& tallies = context.tallies;
    tallies.candidateRejectReasons.addIfNotAlreadyThere ("duplicate_final_value_signature");
    tallies.firstRejectReasons.addIfNotAlreadyThere ("duplicate_final_value_signature");
    // The reason texts are stored once per run, but both counters rise with each duplicate: three
    // duplicates leave one text and add 3 to each counter.
    ++tallies.nearDuplicateRejectCount;
    ++tallies.duplicateFinalSignatureRejectCount;

    if (context.facts.isTransform)
    {
        tallies.validationWarnings.addIfNotAlreadyThere (convergenceWarning);
        // The entry already in the pool stands for its twins, so the warning and the counts go
        // onto its record. Its selection score was computed when it was pooled and is not
        // recomputed here, so the added warning does not lower it.
        const auto first = std::find_if (context.pool.begin(), context.pool.end(), [&signature] (const CandidatePoolEntry& e)
                                         { return e.plan.diversity.finalValueSignatureHash == signature; });
        if (first != context.pool.end())
        {
            first->plan.validationWarnings.addIfNotAlreadyThere (convergenceWarning);
            ++first->plan.diversity.signatureDuplicateCount;
            ++first->plan.diversity.duplicateSignatureCount;
        }
    }
    return true;
}

/** Step 13: the public form of an accepted attempt (its report is written when it goes public). */
IntentCandidate makeCandidate (const IntentCandidatePlan& plan, IntentCompileResult& compiled, const CandidatePlan& record,
                               bool transform)
{
    IntentCandidate candidate;
    candidate.candidateId = record.candidateId;
    // This shares the compiled tree instead of copying it, so the chain steps below also change
    // compiled.state. Fidelity and hashes were taken earlier and describe the values before those
    // steps.
    candidate.state = compiled.state;
    candidate.generationInfo = compiled.generation;
    candidate.writtenParameterIds = collectParamSet (record);

    // A new sound loads whole: its chain's modules play their per-lane values, not the
    // fixed-chain ones the compiler writes, so those go to the modules too and are read back.
    // A chain of its own that lacks a module its FX values ask for gets one where there is room.
    if (! transform)
    {
        // Modules are added before values are projected, so that a new module can receive its
        // values in the next step. Both calls return ids that join the written list, and the
        // second works from the list the first extended.
        candidate.writtenParameterIds.addArray (addRequestedModulesToChain (candidate.state, candidate.writtenParameterIds));
        candidate.writtenParameterIds.addArray (projectWrittenFxOntoChainModules (candidate.state, candidate.writtenParameterIds));
    }

    auto& info = candidate.presetInfo;
    info.name = plan.displayName.isNotEmpty() ? plan.displayName : juce::String ("Generated Orvane Preset");
    info.author = "Orvane Intent Engine";
    info.description = transform ? "Generated from local deterministic Transform refinement."
                                 : "Generated from local deterministic intent.";
    info.tags = plan.tags;
    return candidate;
}
} // namespace

// Fidelity dominates with 0.55; change count and specificity add up to 0.15 each, so 0.85 is the
// best score. Twelve changes, drift 0.2, specificity 0.6, one degradation and two warnings give
// 0.075 + 0.44 + 0.09 - 0.05 - 0.05 = 0.505. Changes beyond 24 earn nothing more. The penalties
// stop growing at 6 degradations and 8 warnings, and the result can fall below 0.
float candidateSelectionScore (const CandidatePlan& record) noexcept
{
    const auto c = (float) record.changedParameterCount;
    const auto r = record.intentFidelity.promptDriftScore;
    const auto p = record.candidatePlan.promptSpecificity01;
    const auto degradationPenalty = std::max (0.0f, std::min (0.3f, 0.05f * (float) record.degradationCount));
    const auto warningPenalty = std::max (0.0f, std::min (0.2f, 0.025f * (float) record.validationWarnings.size()));
    return 0.15f * clamp01 (c / 24.0f) + 0.55f * clamp01 (1.0f - r) + 0.15f * clamp01 (p) - degradationPenalty - warningPenalty;
}

void recordRejectedAttempt (GenesisRunTallies& tallies, const CandidatePlan& record)
{
    const auto reason = firstRejectReason (record);
    tallies.candidateRejectReasons.addIfNotAlreadyThere (reason);
    tallies.firstRejectReasons.addIfNotAlreadyThere (reason);

    const auto& errors = record.compile.errors;
    const auto& validation = record.validationErrors;
    // The tallies are derived from the error wording, ignoring case, so those phrases must stay in
    // the messages. "fewer than" raises both the below-minimum and the near-init count, while
    // "near-init" alone raises only the latter. Each test covers both lists at once, so several
    // matching errors still add 1.
    const auto fewerThan = anyContains (errors, validation, "fewer than");
    if (anyContains (errors, validation, "zero"))
        ++tallies.zeroChangeRejectCount;
    if (fewerThan)
        ++tallies.belowMinimumChangeRejectCount;
    if (fewerThan || anyContains (errors, validation, "near-init"))
        ++tallies.nearInitRejectCount;
}

juce::String firstRejectReason (const CandidatePlan& record)
{
    // Compile errors come first because they arise before validation and are likely to explain
    // what it then finds. A warning is used only when neither error list has an entry.
    if (! record.compile.errors.isEmpty())
        return record.compile.errors[0];
    if (! record.validationErrors.isEmpty())
        return record.validationErrors[0];
    if (! record.compile.warnings.isEmpty())
        return record.compile.warnings[0];
    return "unknown_transform_reject";
}

void tryIntentCandidate (CandidateAttemptContext& context, int attemptIndex, bool repairFill)
{
    // Counted before any work, so rejected and duplicate attempts are included. The plan is
    // likewise recorded for every attempt, whatever its outcome.
    ++context.attemptCounter;
    const auto poolSizeBefore = context.pool.size();
    auto& tallies = context.tallies;

    const auto plan = planAttempt (context, attemptIndex);
    context.result.attemptPlans.add (plan);

    IntentCompileResult compiled;
    compileIntentCandidate (context.compilerContext, compiled, plan, context.seed.state, context.catalog, context.result.analysis);

    auto record = validateIntentCandidate (compiled, plan, context.seed.state, context.catalog, context.flags.renderValidationEnabled);
    stampRecord (context, plan, compiled, repairFill, record);
    // Both gates may clear passed and add messages, so they sit between stamping, whose fields
    // they read, and the merge, which copies their messages into the run's lists.
    applyArpIdentityGuard (context, compiled.state, record);
    applyAtomicContractGate (context.facts, record);
    mergeFindings (tallies, record);

    // Plan-family skips of every attempt; a passed record has no errors for the failure books.
    tallies.reasons.addCandidate (record);

    // Placed ahead of the passed check and the scoring, which both read the record it is given.
    applyIntentFidelity (record, record.intentFidelity);

    if (! record.passed)
    {
        recordRejectedAttempt (tallies, record);
        return;
    }
    if (recordDuplicate (context, record))
        return;

    // Inserted only once the attempt is certain to be pooled. A signature without a pool entry
    // would turn away later attempts that have no twin in the pool.
    context.pooledSignatures.insert (record.diversity.finalValueSignatureHash);
    CandidatePoolEntry entry;
    entry.candidate = makeCandidate (plan, compiled, record, context.facts.isTransform);
    entry.selectionScore = candidateSelectionScore (record);
    // The move comes last: signature, candidate and score are all read from the record, which must
    // not be used after this line.
    entry.plan = std::move (record);
    context.pool.push_back (std::move (entry));

    // Reached only by accepted attempts, so a repair fill that was rejected or duplicated adds
    // nothing. One entry was pushed above, making the difference 1.
    if (repairFill)
        tallies.repairFillCandidateCount += (int) (context.pool.size() - poolSizeBefore);
}

} // namespace orvane::intent
