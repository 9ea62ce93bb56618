#pragma once

#include "Genesis/GenesisVocabulary.h"
#include "Presets/PresetInfo.h"

#include <juce_data_structures/juce_data_structures.h>

#include <cstdint>
#include <initializer_list>
#include <utility>

/*  The plain value records that a Genesis run passes between the planner, the patch compiler,
    the validator, the engine run and the report writer: the recipe plan with its effect,
    modulation, FILTER CORE and performance parts, the compile report, the per-candidate
    plan-and-report record, the public candidate and the pool entry.

    Every record copies by value (a copied IntentCandidate shares its state tree, as
    juce::ValueTree does). Texts are the exact words the candidate report writes. Nothing here
    runs on the audio thread: the records are built and read on the thread of the engine run.
*/
namespace orvane::intent
{

//==============================================================================
/** The weight of a validation finding; the names are the texts of the finding lists. */
enum ValidationSeverity : std::int32_t
{
    severityHardReject = 0,
    severityRepairAndRevalidate = 1,
    severityAcceptWithWarning = 2,
    severityDiagnosticOnly = 3
};

/** "HardReject", "RepairAndRevalidate", "AcceptWithWarning", and "DiagnosticOnly" for any
    other value.
*/
juce::String validationSeverityName (std::int32_t value);

//==============================================================================
/** The effect styles a recipe asks for. */
struct RecipeFxPlan
{
    juce::String delayStyle { "none" };
    juce::String reverbStyle { "none" };
    juce::String modulationStyle { "none" };
    juce::String spatialStyle { "none" };
    bool explicitFxPrompt = false;
    bool secondaryControlsDeferred = true;
    juce::StringArray suppressed;
};

/** One planned modulation route. Sources and destinations are route alias words ("LFO3",
    "Cutoff1", ...); syncDivision -1 means a free-running rate, otherwise the LFO's rate-sync
    choice index.
*/
struct ModRoutePlan
{
    ModRoutePlan() = default;

    /** Stores every value unchanged. */
    ModRoutePlan (juce::String roleName, juce::String sourceAlias, juce::String destinationAlias, float routeDepth,
                  juce::String routeClocking, juce::String routePolarity, float routeRateHz, int routeSyncDivision,
                  int routePreferredSlot, int routeShape);

    juce::String role;
    juce::String source;
    juce::String destination;
    juce::String clocking { "source_driven" };
    juce::String polarity { "bipolar" };
    float depth = 0.0f;
    float rateHz = 0.0f;
    int syncDivision = -1;
    int preferredSlot = 1;
    int shape = 0;
};

/** The recipe's modulation route plan (report key "modPlan"). */
struct ModulationPlan
{
    juce::String routeFamily { "none" };
    juce::String clocking { "free_or_deferred" };
    juce::String modSlotPolicy { "hybrid" };
    juce::String allocationMode { "reserved_slots_phase1" };
    int routesRequested = 0;
    int routesApplied = 0;
    int routesSkipped = 0;
    juce::StringArray skippedReasons;
    juce::Array<ModRoutePlan> routes;

    /** Plans the two routes of a motion family ("alive", "neuro", ...); any other family,
        "none" included, plans the "evolving" routes (PerformancePlanner.cpp).
    */
    void planForFamily (const juce::String& family);
};

/** The names the recipe and its report use for the same two records. */
using RecipeModRoute = ModRoutePlan;
using RecipeModPlan = ModulationPlan;

//==============================================================================
/** One FILTER CORE slot (Filter-A or Filter-B). */
struct FilterSlotPlan
{
    bool active = false;
    juce::String role { filterCoreNone };
    juce::String model { "lp12" };
    juce::String cutoffSemantic { cutoffAbsoluteHz };
    float cutoffHz = 20000.0f;
    float linkedOffsetSemitones = 0.0f;
    float linkedSpreadSemitones = 0.0f;
    float resonance = 0.0f;
    float drive = 0.0f;
    float envAmount = 0.0f;     // filter envelope amount, -10000..10000
    int character = 0;          // Character selection 0..3

    /** Brings the slot to its canonical form (FilterPlanCanonicalForm.h). */
    void canonicalize();

    /** The weighted distance 0..1 to another slot; the flags leave the envelope amount or the
        resonance out of it.
    */
    float distanceTo (const FilterSlotPlan& other, bool ignoreEnvAmount = false, bool ignoreResonance = false) const;
};

/** The FILTER CORE plan: two slots, their routing, balance, link and keytrack. */
struct FilterPlan
{
    bool enabled = false;
    juce::String strategyId { filterCoreNone };
    FilterSlotPlan filterA;
    FilterSlotPlan filterB;
    juce::String routing { routingSerial };
    float balance = 0.0f;       // serial amount or parallel balance, 0..1
    bool link = false;          // Filter-B follows Filter-A
    float keytrack = 1.0f;      // keytrack multiplier, 0..2

    /** Brings the plan to the one form that means exactly one FILTER CORE setting. */
    void canonicalize();

    /** Enabled, linked, both slots active, Filter-A "lp24_ladder" or "lp12", Filter-B "hp12". */
    bool isLinkedLowHighPair() const;

    /** Whether a filter balance value is one the route check accepts: only in an enabled plan
        with both slots active, inside 0.12..0.60 behind a "highpass_cleanup" Filter-B, else
        inside 0.12..0.82 (defined with the route check, RouteEffect.cpp).
    */
    bool isBalanceEndpointInPolicy (float value) const;
};

//==============================================================================
/** One route of a planned macro; destination is a macro route destination name. */
struct PerformanceMacroRoute
{
    juce::String destination;
    float depth = 0.0f;
    bool applied = false;
    bool reusedExisting = false;
    int appliedSlot = 0;
};

/** One planned macro and, once compiled, what became of it. */
struct PerformanceMacroPlan
{
    int macroIndex = 1;
    int requestedMacroIndex = 1;
    int appliedMacroIndex = 0;
    juce::String ownershipStatus { "free" };
    bool macroRemapped = false;
    juce::String role { "none" };
    juce::String label;
    juce::Array<PerformanceMacroRoute> routes;
};

/** The macro plan of a candidate (report key "performancePlan"). */
struct PerformancePlan
{
    juce::String strategyId { "none" };
    int macrosRequested = 0;
    int macrosApplied = 0;
    int routesRequested = 0;
    int routesApplied = 0;
    int routesSkipped = 0;
    juce::StringArray skippedReasons;
    juce::Array<PerformanceMacroPlan> macros;

    /** Appends a macro with its routes, each depth limited to -0.7..0.7 and counted in
        routesRequested; a macro without routes is not added (PerformancePlanner.cpp).
    */
    void addMacro (int macroIndex, const juce::String& role, const juce::String& label,
                   std::initializer_list<std::pair<juce::String, float>> routes);
};

//==============================================================================
/** The recipe of one candidate (report key "candidatePlan"). */
struct RecipePlan
{
    float promptSpecificity01 = 0.0f;
    float adaptiveDiversityTarget = 0.82f;  // the candidate's parameter-Jaccard ceiling
    juce::StringArray bodyOverlays;
    RecipeFxPlan fxPlan;
    RecipeModPlan modPlan;
    FilterPlan filterCorePlan;
    PerformancePlan performancePlan;
    juce::String textureFamily { "general" };
    juce::StringArray primaryParamFamilies;     // parameter families the candidate may write
    juce::StringArray suppressedFamilies;       // families it must not write
    int maxMutationPasses = 2;
};

//==============================================================================
/** The compile report of one candidate; validation findings live in CandidatePlan. */
struct PatchCompileReport
{
    bool passed = false;
    bool zeroChangeTransform = false;
    juce::StringArray warnings;
    juce::StringArray errors;
    juce::StringArray appliedActions;
    juce::StringArray skippedActions;
    juce::StringArray parameterChanges;
    juce::StringArray requestedCapabilities;
    juce::StringArray appliedCapabilities;
    juce::StringArray degradationReasons;
    juce::StringArray substitutePlans;
    int degradationCount = 0;

    void addError (const juce::String& text);
    void addWarning (const juce::String& text);
};

/** What the patch compiler hands back for one candidate. */
struct IntentCompileResult
{
    bool ok = false;                    // true only when the compile ended with no error
    juce::ValueTree state;              // the candidate's full parameter state
    orvane::PresetGenerationInfo generation;
    PatchCompileReport report;
    FilterPlan filterPlan;              // as resolved by the FILTER CORE compile
    PerformancePlan performancePlan;    // as applied by the macro compile
};

//==============================================================================
/** The intent-fidelity proxy of one candidate (report key "intentFidelity"). */
struct IntentFidelity
{
    float intendedBrightness = 0.5f;
    float predictedBrightness = 0.5f;
    float intendedMotion = 0.5f;
    float predictedMotion = 0.5f;
    float intendedWetness = 0.2f;
    float predictedWetness = 0.2f;
    float intendedAggression = 0.5f;
    float predictedAggression = 0.5f;
    float intentFidelityScore = 1.0f;
    float promptDriftScore = 0.0f;
    bool passedIntentFidelity = true;
    juce::String fidelityProxyVersion { "r3_2_calibrated_v0" };
    juce::String fidelityProxyMode { "warning" };
    bool fidelityProxyUncertain = false;
    juce::String calibrationFixtureMatched;     // the sound-family id of the prompt
};

/** The hashes, distances and mutation facts of one candidate within its set (report key
    "diversity").
*/
struct CandidateDiversity
{
    juce::String candidatePlanHash;
    juce::String paramSetHash;
    juce::String finalValueSignatureHash;
    float avgPairwiseParamJaccard = 0.0f;
    float maxPairwiseParamJaccard = 0.0f;
    float familyDistance = 0.0f;
    float planDistance = 0.0f;
    float finalValueDistance = 0.0f;
    bool diversityTargetMet = true;
    int mutationPasses = 0;
    juce::String mutationReason;
    bool bestEffortAccepted = false;
    int deduplicatedWriteCount = 0;
    int repeatedWriteCount = 0;
    int signatureDuplicateCount = 0;    // candidates of the set sharing this signature, itself included
    int duplicateSignatureCount = 0;    // the same value, under the report's second name
};

//==============================================================================
/** The per-candidate plan-and-report record: built by validation, stamped by the attempt and
    by the run; its JSON is the candidate report.
*/
struct CandidatePlan
{
    bool passed = false;
    juce::String candidateId;
    juce::String promptSummary;
    juce::String detectedSoundType;
    juce::StringArray detectedDescriptors;
    juce::String variationName;
    juce::String fallbackReason;
    int changedParameterCount = 0;
    juce::String generatedMetadataStatus;
    juce::String renderValidationStatus;
    juce::String seedMode;
    juce::String seedSourceName;
    bool loadedPatchIndependent = true;
    int variationAxis = 0;
    RecipePlan candidatePlan;
    IntentFidelity intentFidelity;
    CandidateDiversity diversity;
    PatchCompileReport compile;
    juce::StringArray missingCapabilities;
    juce::StringArray requestedCapabilities;
    juce::StringArray appliedCapabilities;
    juce::StringArray degradationReasons;
    juce::StringArray substitutePlans;
    int degradationCount = 0;
    juce::StringArray validationWarnings;
    juce::StringArray validationErrors;
    juce::StringArray hardValidationErrors;
    juce::StringArray repairValidationIssues;
    juce::StringArray validationDiagnostics;
    TransformTaskType transformTaskType = transformNone;
    UserOutcomeKind userOutcomeKind = outcomeSuccess;
    juce::String developerFailureReason;
    juce::String userMessage;
    int attemptedCandidateCount = 0;
    int targetCandidateCount = 0;
    int actualCandidateCount = 0;
    juce::StringArray candidateRejectReasons;
    juce::StringArray firstRejectReasons;
    juce::StringArray compileFailureReasonCounts;
    juce::StringArray validationFailureReasonCounts;
    int zeroChangeRejectCount = 0;
    int belowMinimumChangeRejectCount = 0;
    int duplicateFinalSignatureRejectCount = 0;
    int nearDuplicateRejectCount = 0;
    int nearInitRejectCount = 0;
    int planFamilySkipCount = 0;
    juce::StringArray planFamilySkipByParam;
    juce::StringArray planFamilySkipByFamily;
    bool suppressorPrePassApplied = false;
    bool repairFillAttempted = false;
    int repairFillCandidateCount = 0;
    bool finalResultPassed = false;
    juce::String failureReason;
    juce::String finalFailureReason;
    juce::String intentClass;
    int minimumPublicCandidateCount = 0;
    bool partialCandidateSet = false;
    juce::String partialCandidateSetReason;
    bool atomicTransformIntent = false;
    bool semanticContractSatisfied = false;
    juce::String semanticContractType;
    juce::StringArray primaryTransformParamIds;
    juce::StringArray primaryTransformParamValues;
    bool atomicCleanupNoUnrelatedSupportEdits = false;
    bool previewApplyAttempted = false;
    bool previewApplyVerified = false;
    juce::StringArray previewApplyFailedParamIds;
    juce::StringArray verifiedLiveParamValues;
    bool rorizorozProjectionApplied = false;
    bool rorizorozDelayCleared = false;
    bool rorizorozReverbCleared = false;

    /** Files "[" + severity name + "] " + message in the list of that severity, once; a hard
        reject also files the bare message in validationErrors, once.
    */
    void addValidationIssue (ValidationSeverity severity, const juce::String& message);

    /** Sets the diversity block's three hashes and its deduplicatedWriteCount from the recipe
        and the compile report's parameterChanges (CandidateDiversity.h).
    */
    void computeDiversityHashes();
};

//==============================================================================
/** A public candidate, as the panel's candidate manager keeps it. */
struct IntentCandidate
{
    juce::String candidateId;
    juce::ValueTree state;              // the full parameter state; shared by copies
    orvane::PresetInfo presetInfo;
    orvane::PresetGenerationInfo generationInfo;
    juce::String reportJson;            // the candidate report text once public
    juce::StringArray writtenParameterIds; // the parameters its compile wrote, sorted
};

/** A compiled candidate waiting in the run's pool. */
struct CandidatePoolEntry
{
    IntentCandidate candidate;
    CandidatePlan plan;
    float selectionScore = 0.0f;
};

//==============================================================================
/** A parameter value read from a state tree; value means something only when found is true. */
struct ParameterValueRead
{
    float value = 0.0f;
    bool found = false;
};

/** The one reader of a parameter value in a Genesis state tree: the root's property named by
    the id, else the "value" (else "Value") property of the first descendant, depth first in
    child order, whose "id", "ID" or type names the parameter. Exact, case-sensitive; not found
    for an invalid tree or an empty id.
*/
ParameterValueRead readParameterValueFromState (const juce::ValueTree& state, const juce::String& parameterId);

} // namespace orvane::intent
