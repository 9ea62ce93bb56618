#pragma once

#include "Genesis/Engine/GenesisRunRecords.h"
#include "Genesis/Engine/RunReasonCounts.h"

#include <set>
#include <vector>

/*  One candidate attempt of a Genesis run: plan one attempt index, compile the plan into a
    private copy of the seed, validate it, stamp the candidate's plan record with what the run
    knows, apply the engine's own gates (the arpeggiator identity guard, the atomic contract,
    duplicate final values), keep the books on every rejection, and either drop the attempt or
    add a pool entry with its selection score. An attempt never ends the run.

    Message thread only, one attempt after another; nothing is shared with other threads.
*/
namespace orvane::intent
{

struct GenerationCapabilityCatalog;
struct IntentCompilerContext;

/** What a run knows before its first attempt. */
struct GenesisRunFacts
{
    bool isTransform = false;
    int targetCount = 1;
    juce::String intentClass;
    TransformTaskType task = transformNone;
    int minimumPublicCandidateCount = 0;
    bool atomicIntent = false;
    juce::String semanticContractType;
    bool arpGuardArmed = false;     // a parameter or FX Transform that never mentions the arpeggiator
    bool seedArpOff = false;        // ARP_ON of the seed is below 0.5 (0 when absent)
};

/** The books a run keeps across its attempts. */
struct GenesisRunTallies
{
    juce::StringArray hardValidationErrors;
    juce::StringArray repairValidationIssues;
    juce::StringArray validationWarnings;
    juce::StringArray validationDiagnostics;
    juce::StringArray candidateRejectReasons;
    juce::StringArray firstRejectReasons;
    RunReasonCounts reasons;
    int zeroChangeRejectCount = 0;
    int belowMinimumChangeRejectCount = 0;
    int nearInitRejectCount = 0;
    int nearDuplicateRejectCount = 0;
    int duplicateFinalSignatureRejectCount = 0;
    int repairFillCandidateCount = 0;
};

/** What every attempt of a run shares, held by reference; built once per run. */
struct CandidateAttemptContext
{
    int& attemptCounter;
    std::vector<CandidatePoolEntry>& pool;
    std::set<juce::String>& pooledSignatures;
    GenesisRunResult& result;
    const GenerationCapabilityCatalog& catalog;
    const GenesisRequest& request;
    const GenesisSeed& seed;
    IntentCompilerContext& compilerContext;
    const GenesisFeatureFlags& flags;
    const GenesisRunFacts& facts;
    GenesisRunTallies& tallies;
};

/** One attempt of the run: its effects are on the run's result, pool and tallies. */
void tryIntentCandidate (CandidateAttemptContext& context, int attemptIndex, bool repairFill);

/** The pool's selection score of a stamped plan record: change count, fidelity and prompt
    specificity, less bounded penalties for degradations and warnings.
*/
float candidateSelectionScore (const CandidatePlan& record) noexcept;

/** The first reason of a rejected attempt: its first compile error, else its first validation
    error, else its first compile warning, else "unknown_transform_reject".
*/
juce::String firstRejectReason (const CandidatePlan& record);

/** The books of a rejected attempt: its first reason, once, in the reject reason lists, and the
    zero-change, below-minimum and near-init tallies (each at most once per attempt).
*/
void recordRejectedAttempt (GenesisRunTallies& tallies, const CandidatePlan& record);

} // namespace orvane::intent
