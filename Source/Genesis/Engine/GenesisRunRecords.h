#pragma once

#include "Genesis/Engine/GenesisPlanRecords.h"
#include "Genesis/Planner/CandidatePlanner.h"
#include "Genesis/Prompt/PromptAnalysis.h"
#include "Wavetables/WavetableRegistry.h"

#include <juce_data_structures/juce_data_structures.h>

#include <functional>
#include <vector>

class WavetableBehaviourData;

/*  The records of one Genesis engine run: what the panel asks for (the request), the sound the
    candidates start from (the seed), the run's switches (the options), what the engine may
    look at besides the seed (the engine context), and the result the engine fills and the
    panel completes, keeps and logs.

    Plain value records, built and read on the message thread; none is shared with another
    thread while a run lasts. The result is movable: the panel moves each run's result into its
    last-run record.
*/
namespace orvane::intent
{

/** The engine's name for the seed mode of a run (0 Create, 1 Transform, 2 Library Seed). */
using IntentSeedMode = SeedMode;

//==============================================================================
/** Limits on what a run may use; the panel asks for normal CPU and allows everything. */
struct GenesisGenerationConstraints
{
    int maxCpu = 1;                     // 0 eco, 1 normal, 2 high
    bool samplesPermitted = true;
    bool allRegisteredWavetablesPermitted = true;
};

/** What the panel asks of one run (datalog key "request"). */
struct GenesisRequest
{
    juce::String prompt;                // as typed, trimmed by the panel
    int candidateCount = 4;
    IntentSeedMode seedMode = createFromInit;
    GenesisGenerationConstraints constraints;
    bool refineCurrent = false;         // set for a Transform
    bool manuallySelectedMode = false;  // the user picked the mode on the mode rail
};

/** The panel's name for the same record. */
using GenesisRunRequest = GenesisRequest;

/** The sound every candidate of a run starts from. */
struct GenesisSeed
{
    IntentSeedMode seedMode = createFromInit;
    juce::ValueTree state;                  // the full parameter state; invalid until seeded
    juce::String source { "unset" };        // "current_loaded_patch", "library:<name>", ...
    bool loadedPatchIndependent = true;     // true for the INIT and library seeds
};

/** The run's seven switches, in their stored order. A default record has all of them off;
    makeGenesisRunOptions gives the options a panel runs with.
*/
struct GenesisFeatureFlags
{
    bool engineEnabled = false;             // off: every run is refused as unavailable
    bool reserved1 = false;
    bool reserved2 = false;
    bool renderValidationEnabled = false;   // read by candidate validation
    bool developerDiagnostics = false;      // the panel's technical details show diagnostics
    bool datalogAllowed = false;            // the session datalog may record the run
    bool reserved6 = false;
};

/** The panel's name for the same record. */
using GenesisRunOptions = GenesisFeatureFlags;

/** engineEnabled and datalogAllowed on, every other switch off. */
GenesisRunOptions makeGenesisRunOptions() noexcept;

/** What a run may look at besides its seed: the wavetable library's behaviour data (may be
    null), a copy of the wavetable registry and the tables the candidates may select.
*/
struct GenesisEngineContext
{
    const WavetableBehaviourData* behaviourData = nullptr;
    std::vector<WavetableRegistryEntry> wavetableEntries;
    std::vector<int> allowedTableIndices;
};

/** The wavetable bank's name of a table index ("Unknown" for a bad index). */
using GenesisTableNameCallback = std::function<juce::String (int)>;
/** The bank's flag of a table index (false for a bad index). */
using GenesisTableFlagCallback = std::function<bool (int)>;

//==============================================================================
/** The record of one run. The engine starts from a default record and fills the run's fields;
    the panel's generate flow writes the snapshot, preview and session fields. The names are
    the keys the datalog writes them under ("intent" for analysis).
*/
struct GenesisRunResult
{
    bool passed = false;
    bool resolved = false;
    juce::String error;
    juce::String developerFailureReason;
    juce::String userMessage;
    UserOutcomeKind userOutcomeKind = outcomeSuccess;
    TransformTaskType transformTaskType = transformNone;
    IntentSeedMode seedMode = createFromInit;
    juce::String seedSource;
    bool loadedPatchIndependent = true;
    PromptAnalysis analysis;

    /** One plan record per public candidate, in presentation order. */
    juce::Array<CandidatePlan> plans;
    juce::Array<IntentCandidate> candidates;

    /** The recognised terms of the prompt that no candidate carries (findTermsLeftOut): the
        panel shows them as left out, not as heard.
    */
    juce::StringArray termsLeftOut;

    /** Every attempt's planner recipe in attempt order, rejected attempts included. */
    juce::Array<IntentCandidatePlan> attemptPlans;

    int attemptedCandidateCount = 0;
    int targetCandidateCount = 0;
    int actualCandidateCount = 0;
    juce::StringArray compileFailureReasonCounts;
    juce::StringArray validationFailureReasonCounts;
    int zeroChangeRejectCount = 0;
    int belowMinimumChangeRejectCount = 0;
    int duplicateFinalSignatureRejectCount = 0;
    int nearDuplicateRejectCount = 0;
    int planFamilySkipCount = 0;
    juce::StringArray planFamilySkipByParam;
    juce::StringArray planFamilySkipByFamily;
    bool repairFillAttempted = false;
    int repairFillCandidateCount = 0;
    juce::StringArray firstRejectReasons;
    juce::String finalFailureReason;
    juce::StringArray hardValidationErrors;
    juce::StringArray repairValidationIssues;
    juce::StringArray validationWarnings;
    juce::StringArray validationDiagnostics;
    juce::String intentClass;
    int minimumPublicCandidateCount = 0;
    bool partialCandidateSet = false;
    juce::String partialCandidateSetReason;
    bool atomicTransformIntent = false;
    bool semanticContractSatisfied = false;
    juce::String semanticContractType;
    juce::StringArray primaryTransformParamIds;
    juce::StringArray primaryTransformParamValuesByCandidate;
    bool atomicCleanupNoUnrelatedSupportEdits = false;

    // Written by the panel's generate flow.
    juce::String preTransformSnapshotHash;
    juce::String postFailureSnapshotHash;
    bool restoreAppliedOnFailure = false;
    bool liveStateMutatedDuringFailedGenerate = false;
    bool candidatePreviewStateCleared = false;
    bool uiExitedWaitingState = false;
    bool failureWasSafeNoMutation = false;
    bool previewApplyAttempted = false;
    bool previewApplyVerified = false;
    juce::StringArray previewApplyFailedParamIds;
    juce::StringArray verifiedLiveParamValues;
    bool rorizorozProjectionApplied = false;
    bool rorizorozDelayCleared = false;
    bool rorizorozReverbCleared = false;
    juce::String genesisBaseState;
    juce::String genesisBaseLabel;
    juce::String activePreviewCandidateId;
    int activePreviewCandidateIndex = -1;
    juce::String acceptedCurrentCandidateId;
    int acceptedCurrentCandidateIndex = -1;
    bool manualEditsSinceAccept = false;
    bool transformBaseInterlockShown = false;
    juce::String transformBaseInterlockChoice;
    juce::String transformBaseSnapshotHash;
    juce::String baseSnapshotHashBeforeGenerate;
    juce::String baseSnapshotHashAfterGenerate;
    bool transformBasePreserved = false;

    // Written by the run's attempts.
    bool identityDriftPrevented = false;
    juce::StringArray identityDriftWarnings;
};

/** Ends a run without candidates: not passed, resolved, the developer reason as both error
    and developer reason, and the user's message and outcome.
*/
void finishRunWithoutCandidates (GenesisRunResult& result, const juce::String& developerReason, const juce::String& userMessage,
                                 UserOutcomeKind outcome);

} // namespace orvane::intent
