/*
 * Turns plan records into trees of juce::var objects and writes the candidate's tree as one line
 * of JSON. Small converters handle one record type each and nest inside one another, from routes
 * and macros up through the recipe to candidateReportToJson, which adds the fidelity, diversity
 * and compile blocks. They copy fields as they stand, without checking, repairing or recounting,
 * so the planning, compile and gate results must be in the record before the report is built.
 * recipePlanToVar has a second use: hashRecipePlan hashes its text, so its keys and their order
 * also shape candidatePlanHash.
 */
#include "CandidateReportJson.h"

#include "Core/JsonText.h"

namespace orvane::intent
{

namespace
{
/** Builds one object; keys keep the order in which they are set. */
class ObjectBuilder
{
public:
    // The overload the others end in. It returns the builder itself so that calls can be chained,
    // and the order of the chain becomes the order of the keys in the text.
    ObjectBuilder& set (const char* key, const juce::var& value)
    {
        object->setProperty (key, value);
        return *this;
    }

    ObjectBuilder& set (const char* key, const juce::String& value) { return set (key, juce::var (value)); }
    // A bare string literal would land here, because C++ prefers the built-in pointer-to-bool
    // conversion to building a juce::String, and the report would then say true. Text constants
    // must therefore be wrapped in juce::String, as candidateReportToJson does for the schema
    // version and "clean".
    ObjectBuilder& set (const char* key, bool value) { return set (key, juce::var (value)); }
    // A double or a 64-bit integer has no overload of its own and is ambiguous between bool, int
    // and float, so a new field of such a type needs a cast or a further overload.
    ObjectBuilder& set (const char* key, int value) { return set (key, juce::var (value)); }
    // A juce::var holds floating-point numbers as double. The widening keeps the float's exact
    // value, so 0.1f goes in as about 0.1000000015 and not as 0.1.
    ObjectBuilder& set (const char* key, float value) { return set (key, juce::var ((double) value)); }
    ObjectBuilder& set (const char* key, const juce::StringArray& texts) { return set (key, stringArrayToVar (texts)); }

    // The var takes its own reference to the counted object, so the result outlives the temporary
    // builder at the end of a chain. It is shared and not copied: calling set after build would
    // also change the var already handed out.
    juce::var build() const { return juce::var (object.get()); }

private:
    // One new object per builder, held by a counting pointer, so an abandoned builder frees it and
    // two reports cannot write into the same one.
    juce::DynamicObject::Ptr object { new juce::DynamicObject() };
};

// Converts the records one by one with toVar and keeps their order. An empty list gives an empty
// array, so the key stays in the report and a reader need not handle its absence.
template <typename Record, typename ToVar>
juce::var arrayOf (const juce::Array<Record>& records, ToVar toVar)
{
    juce::Array<juce::var> items;
    // Reserves room for the known number of items, so that the array does not have to grow while
    // it is filled.
    items.ensureStorageAllocated (records.size());
    for (const auto& record : records)
        items.add (toVar (record));
    return items;
}

// Passed to arrayOf by modPlanToVar, which calls it once for each route of the plan. Since the
// result ends up inside the recipe, a change to a single route's depth or rate gives the candidate
// another candidatePlanHash.
juce::var modRouteToVar (const RecipeModRoute& route)
{
    return ObjectBuilder()
        .set ("role", route.role)
        .set ("source", route.source)
        .set ("destination", route.destination)
        .set ("depth", route.depth)
        .set ("clocking", route.clocking)
        .set ("polarity", route.polarity)
        .set ("rateHz", route.rateHz)
        .set ("syncDivision", route.syncDivision)
        .set ("preferredSlot", route.preferredSlot)
        .set ("shape", route.shape)
        .build();
}

// Routes that were not applied are written too, with applied telling them apart. Text goes out as
// it stands, whereas performancePlanDistance trims and lower-cases destinations: "Cutoff" and
// "cutoff" give two different recipe hashes but no distance.
juce::var macroRouteToVar (const PerformanceMacroRoute& route)
{
    return ObjectBuilder()
        .set ("destination", route.destination)
        .set ("depth", route.depth)
        .set ("applied", route.applied)
        .set ("reusedExisting", route.reusedExisting)
        .set ("appliedSlot", route.appliedSlot)
        .build();
}

// The three index fields are written side by side, so a remapped macro can be traced through them.
// A macro whose appliedMacroIndex lies outside 1..8 is still listed here, although
// performancePlanDistance leaves it out.
juce::var macroToVar (const PerformanceMacroPlan& macro)
{
    return ObjectBuilder()
        .set ("macroIndex", macro.macroIndex)
        .set ("requestedMacroIndex", macro.requestedMacroIndex)
        .set ("appliedMacroIndex", macro.appliedMacroIndex)
        .set ("ownershipStatus", macro.ownershipStatus)
        .set ("macroRemapped", macro.macroRemapped)
        .set ("role", macro.role)
        .set ("label", macro.label)
        .set ("routes", arrayOf (macro.routes, macroRouteToVar))
        .build();
}
} // namespace

//==============================================================================
juce::var fxPlanToVar (const RecipeFxPlan& plan)
{
    // candidatePlanDistance compares just the delay, reverb and modulation styles. The spatial
    // style and the three flags reach the recipe hash but not the distance, so two plans can have
    // different hashes and still measure as 0 apart.
    return ObjectBuilder()
        .set ("delayStyle", plan.delayStyle)
        .set ("reverbStyle", plan.reverbStyle)
        .set ("modulationStyle", plan.modulationStyle)
        .set ("spatialStyle", plan.spatialStyle)
        .set ("explicitFxPrompt", plan.explicitFxPrompt)
        .set ("secondaryControlsDeferred", plan.secondaryControlsDeferred)
        .set ("suppressed", plan.suppressed)
        .build();
}

// Holds the outcome as well as the request: the applied and skipped counts and the reasons are
// part of the text that hashRecipePlan hashes. Changing them after computeDiversityHashes has run
// leaves candidatePlanHash out of step with the reported recipe.
juce::var modPlanToVar (const RecipeModPlan& plan)
{
    return ObjectBuilder()
        .set ("routeFamily", plan.routeFamily)
        .set ("clocking", plan.clocking)
        .set ("modSlotPolicy", plan.modSlotPolicy)
        .set ("allocationMode", plan.allocationMode)
        .set ("routesRequested", plan.routesRequested)
        .set ("routesApplied", plan.routesApplied)
        .set ("routesSkipped", plan.routesSkipped)
        .set ("skippedReasons", plan.skippedReasons)
        .set ("routes", arrayOf (plan.routes, modRouteToVar))
        .build();
}

// Writes the slot without calling canonicalize(), so an inactive slot shows whatever cutoff, drive
// or role it still carries. A caller that wants the neutral values in the report has to
// canonicalize the plan first.
juce::var filterSlotPlanToVar (const FilterSlotPlan& slot)
{
    return ObjectBuilder()
        .set ("active", slot.active)
        .set ("role", slot.role)
        .set ("model", slot.model)
        .set ("cutoffSemantic", slot.cutoffSemantic)
        .set ("cutoffHz", slot.cutoffHz)
        .set ("linkedOffsetSemitones", slot.linkedOffsetSemitones)
        .set ("linkedSpreadSemitones", slot.linkedSpreadSemitones)
        .set ("resonance", slot.resonance)
        .set ("drive", slot.drive)
        .set ("envAmount", slot.envAmount)
        .set ("character", slot.character)
        .build();
}

// Both slots are written even when the plan is disabled, which keeps the shape of the object
// constant. Two disabled plans that differ in balance therefore hash differently, while
// filterPlanDistance puts them at 0.
juce::var filterPlanToVar (const FilterPlan& plan)
{
    return ObjectBuilder()
        .set ("enabled", plan.enabled)
        .set ("strategyId", plan.strategyId)
        .set ("filterA", filterSlotPlanToVar (plan.filterA))
        .set ("filterB", filterSlotPlanToVar (plan.filterB))
        .set ("routing", plan.routing)
        .set ("balance", plan.balance)
        .set ("link", plan.link)
        .set ("keytrack", plan.keytrack)
        .build();
}

// The counters are copied from the plan and not counted from its macros, so whoever changes the
// macro list must also keep the counters in step.
juce::var performancePlanToVar (const PerformancePlan& plan)
{
    return ObjectBuilder()
        .set ("strategyId", plan.strategyId)
        .set ("macrosRequested", plan.macrosRequested)
        .set ("macrosApplied", plan.macrosApplied)
        .set ("routesRequested", plan.routesRequested)
        .set ("routesApplied", plan.routesApplied)
        .set ("routesSkipped", plan.routesSkipped)
        .set ("skippedReasons", plan.skippedReasons)
        .set ("macros", arrayOf (plan.macros, macroToVar))
        .build();
}

// Shared by the report and by hashRecipePlan. Adding, renaming or moving a key here changes
// candidatePlanHash for unchanged recipes, so new hashes no longer match those already stored. The
// variation lane is written by candidateReportToJson instead, which keeps it out of the hash.
juce::var recipePlanToVar (const RecipePlan& plan)
{
    return ObjectBuilder()
        .set ("promptSpecificity01", plan.promptSpecificity01)
        .set ("adaptiveDiversityTarget", plan.adaptiveDiversityTarget)
        .set ("bodyOverlays", plan.bodyOverlays)
        .set ("fxPlan", fxPlanToVar (plan.fxPlan))
        .set ("modPlan", modPlanToVar (plan.modPlan))
        .set ("filterCorePlan", filterPlanToVar (plan.filterCorePlan))
        .set ("performancePlan", performancePlanToVar (plan.performancePlan))
        .set ("textureFamily", plan.textureFamily)
        .set ("primaryParamFamilies", plan.primaryParamFamilies)
        .set ("suppressedFamilies", plan.suppressedFamilies)
        .set ("maxMutationPasses", plan.maxMutationPasses)
        .build();
}

// Scores, pass flag and proxy details are copied together and none is derived here, so a pass flag
// that no longer fits its score would be reported that way.
juce::var intentFidelityToVar (const IntentFidelity& fidelity)
{
    return ObjectBuilder()
        .set ("intendedBrightness", fidelity.intendedBrightness)
        .set ("predictedBrightness", fidelity.predictedBrightness)
        .set ("intendedMotion", fidelity.intendedMotion)
        .set ("predictedMotion", fidelity.predictedMotion)
        .set ("intendedWetness", fidelity.intendedWetness)
        .set ("predictedWetness", fidelity.predictedWetness)
        .set ("intendedAggression", fidelity.intendedAggression)
        .set ("predictedAggression", fidelity.predictedAggression)
        .set ("intentFidelityScore", fidelity.intentFidelityScore)
        .set ("promptDriftScore", fidelity.promptDriftScore)
        .set ("passedIntentFidelity", fidelity.passedIntentFidelity)
        .set ("fidelityProxyVersion", fidelity.fidelityProxyVersion)
        .set ("fidelityProxyMode", fidelity.fidelityProxyMode)
        .set ("fidelityProxyUncertain", fidelity.fidelityProxyUncertain)
        .set ("calibrationFixtureMatched", fidelity.calibrationFixtureMatched)
        .build();
}

// The hashes come from computeDiversityHashes, and the distances and the verdict from
// applyDiversityGates; a report built before the gate has run shows the values from before it. The
// gate stores one number in both signatureDuplicateCount and duplicateSignatureCount, and both
// keys are written because readers of the stored format may look for either.
juce::var diversityToVar (const CandidateDiversity& diversity)
{
    return ObjectBuilder()
        .set ("candidatePlanHash", diversity.candidatePlanHash)
        .set ("paramSetHash", diversity.paramSetHash)
        .set ("finalValueSignatureHash", diversity.finalValueSignatureHash)
        .set ("avgPairwiseParamJaccard", diversity.avgPairwiseParamJaccard)
        .set ("maxPairwiseParamJaccard", diversity.maxPairwiseParamJaccard)
        .set ("familyDistance", diversity.familyDistance)
        .set ("planDistance", diversity.planDistance)
        .set ("finalValueDistance", diversity.finalValueDistance)
        .set ("diversityTargetMet", diversity.diversityTargetMet)
        .set ("mutationPasses", diversity.mutationPasses)
        .set ("mutationReason", diversity.mutationReason)
        .set ("bestEffortAccepted", diversity.bestEffortAccepted)
        .set ("deduplicatedWriteCount", diversity.deduplicatedWriteCount)
        .set ("repeatedWriteCount", diversity.repeatedWriteCount)
        .set ("signatureDuplicateCount", diversity.signatureDuplicateCount)
        .set ("duplicateSignatureCount", diversity.duplicateSignatureCount)
        .build();
}

// parameterChanges is the list from which collectParamSet and collectFinalValues build the
// fingerprints. It is written whole, so repeated writes to one parameter stay visible here
// although the fingerprints merge them.
juce::var patchCompileReportToVar (const PatchCompileReport& report)
{
    return ObjectBuilder()
        .set ("passed", report.passed)
        .set ("warnings", report.warnings)
        .set ("errors", report.errors)
        .set ("appliedActions", report.appliedActions)
        .set ("skippedActions", report.skippedActions)
        .set ("parameterChanges", report.parameterChanges)
        .set ("requestedCapabilities", report.requestedCapabilities)
        .set ("appliedCapabilities", report.appliedCapabilities)
        .set ("degradationReasons", report.degradationReasons)
        .set ("substitutePlans", report.substitutePlans)
        .set ("degradationCount", report.degradationCount)
        .build();
}

// Builds the full tree first and turns it into text at the end. The plan is taken by const
// reference and stays unchanged, so calling it again on the same record repeats the same content.
juce::String candidateReportToJson (const CandidatePlan& plan)
{
    const auto& diversity = plan.diversity;

    // Some values appear twice and must stay equal: the three hashes here and in the diversity
    // block, the family lists here and in candidatePlan, and seedMode again under "mode". Taking
    // both copies from one field ensures that. mutationStatus is "clean" while mutationReason is
    // empty and otherwise the reason itself, such as "family_distance_below_p0_target". Enum
    // values are written through their name functions.
    const auto report = ObjectBuilder()
        .set ("schemaVersion", juce::String (candidateReportSchemaVersion))
        .set ("passed", plan.passed)
        .set ("candidateId", plan.candidateId)
        .set ("promptSummary", plan.promptSummary)
        .set ("detectedSoundType", plan.detectedSoundType)
        .set ("detectedDescriptors", plan.detectedDescriptors)
        .set ("variationName", plan.variationName)
        .set ("fallbackReason", plan.fallbackReason)
        .set ("changedParameterCount", plan.changedParameterCount)
        .set ("generatedMetadataStatus", plan.generatedMetadataStatus)
        .set ("renderValidationStatus", plan.renderValidationStatus)
        .set ("seedMode", plan.seedMode)
        .set ("seedSourceName", plan.seedSourceName)
        .set ("loadedPatchIndependent", plan.loadedPatchIndependent)
        .set ("variationAxis", variationLaneName (plan.variationAxis))
        .set ("candidatePlanHash", diversity.candidatePlanHash)
        .set ("paramSetHash", diversity.paramSetHash)
        .set ("finalValueSignatureHash", diversity.finalValueSignatureHash)
        .set ("primaryParamFamilies", plan.candidatePlan.primaryParamFamilies)
        .set ("suppressedFamilies", plan.candidatePlan.suppressedFamilies)
        .set ("mutationStatus", diversity.mutationReason.isEmpty() ? juce::String ("clean") : diversity.mutationReason)
        .set ("candidatePlan", recipePlanToVar (plan.candidatePlan))
        .set ("intentFidelity", intentFidelityToVar (plan.intentFidelity))
        .set ("diversity", diversityToVar (diversity))
        .set ("compile", patchCompileReportToVar (plan.compile))
        .set ("missingCapabilities", plan.missingCapabilities)
        .set ("requestedCapabilities", plan.requestedCapabilities)
        .set ("appliedCapabilities", plan.appliedCapabilities)
        .set ("degradationReasons", plan.degradationReasons)
        .set ("substitutePlans", plan.substitutePlans)
        .set ("degradationCount", plan.degradationCount)
        .set ("validationWarnings", plan.validationWarnings)
        .set ("validationErrors", plan.validationErrors)
        .set ("hardValidationErrors", plan.hardValidationErrors)
        .set ("repairValidationIssues", plan.repairValidationIssues)
        .set ("validationDiagnostics", plan.validationDiagnostics)
        .set ("transformTaskType", transformTaskTypeName (plan.transformTaskType))
        .set ("userOutcomeKind", userOutcomeKindName (plan.userOutcomeKind))
        .set ("developerFailureReason", plan.developerFailureReason)
        .set ("userMessage", plan.userMessage)
        .set ("mode", plan.seedMode)
        .set ("attemptedCandidateCount", plan.attemptedCandidateCount)
        .set ("targetCandidateCount", plan.targetCandidateCount)
        .set ("actualCandidateCount", plan.actualCandidateCount)
        .set ("candidateRejectReasons", plan.candidateRejectReasons)
        .set ("firstRejectReasons", plan.firstRejectReasons)
        .set ("compileFailureReasonCounts", plan.compileFailureReasonCounts)
        .set ("validationFailureReasonCounts", plan.validationFailureReasonCounts)
        .set ("zeroChangeRejectCount", plan.zeroChangeRejectCount)
        .set ("belowMinimumChangeRejectCount", plan.belowMinimumChangeRejectCount)
        .set ("duplicateFinalSignatureRejectCount", plan.duplicateFinalSignatureRejectCount)
        .set ("nearDuplicateRejectCount", plan.nearDuplicateRejectCount)
        .set ("nearInitRejectCount", plan.nearInitRejectCount)
        .set ("planFamilySkipCount", plan.planFamilySkipCount)
        .set ("planFamilySkipByParam", plan.planFamilySkipByParam)
        .set ("planFamilySkipByFamily", plan.planFamilySkipByFamily)
        .set ("suppressorPrePassApplied", plan.suppressorPrePassApplied)
        .set ("repairFillAttempted", plan.repairFillAttempted)
        .set ("repairFillCandidateCount", plan.repairFillCandidateCount)
        .set ("finalResultPassed", plan.finalResultPassed)
        .set ("failureReason", plan.failureReason)
        .set ("finalFailureReason", plan.finalFailureReason)
        .set ("intentClass", plan.intentClass)
        .set ("minimumPublicCandidateCount", plan.minimumPublicCandidateCount)
        .set ("partialCandidateSet", plan.partialCandidateSet)
        .set ("partialCandidateSetReason", plan.partialCandidateSetReason)
        .set ("atomicTransformIntent", plan.atomicTransformIntent)
        .set ("semanticContractSatisfied", plan.semanticContractSatisfied)
        .set ("semanticContractType", plan.semanticContractType)
        .set ("primaryTransformParamIds", plan.primaryTransformParamIds)
        .set ("primaryTransformParamValues", plan.primaryTransformParamValues)
        .set ("atomicCleanupNoUnrelatedSupportEdits", plan.atomicCleanupNoUnrelatedSupportEdits)
        .set ("previewApplyAttempted", plan.previewApplyAttempted)
        .set ("previewApplyVerified", plan.previewApplyVerified)
        .set ("previewApplyFailedParamIds", plan.previewApplyFailedParamIds)
        .set ("verifiedLiveParamValues", plan.verifiedLiveParamValues)
        .set ("rorizorozProjectionApplied", plan.rorizorozProjectionApplied)
        .set ("rorizorozDelayCleared", plan.rorizorozDelayCleared)
        .set ("rorizorozReverbCleared", plan.rorizorozReverbCleared)
        .build();

    // One line per report keeps it usable as a single record in a line-based log; the same writer
    // produces the text that hashRecipePlan hashes.
    return orvane::json::toSingleLineText (report);
}

} // namespace orvane::intent
