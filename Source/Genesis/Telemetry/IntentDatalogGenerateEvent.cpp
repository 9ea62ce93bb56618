#include "IntentDatalogWriter.h"

#include "Genesis/Engine/GenesisRunRecords.h"
#include "Genesis/GenesisVocabulary.h"

namespace orvane::intent
{
namespace
{

juce::var makeRequestObject (const GenesisRunRequest& request)
{
    juce::DynamicObject::Ptr object (new juce::DynamicObject());
    object->setProperty ("candidateCount", request.candidateCount);
    object->setProperty ("seedMode", seedModeName (request.seedMode));
    object->setProperty ("refineCurrent", request.refineCurrent);
    object->setProperty ("manuallySelectedMode", request.manuallySelectedMode);
    return object.get();
}

juce::var makeResultObject (const GenesisRunResult& r)
{
    juce::DynamicObject::Ptr o (new juce::DynamicObject());
    o->setProperty ("passed", r.passed);
    o->setProperty ("resolved", r.resolved);
    o->setProperty ("error", r.error);
    o->setProperty ("developerFailureReason", r.developerFailureReason);
    o->setProperty ("userMessage", r.userMessage);
    o->setProperty ("userOutcomeKind", userOutcomeKindName (r.userOutcomeKind));
    o->setProperty ("transformTaskType", transformTaskTypeName (r.transformTaskType));
    o->setProperty ("seedMode", seedModeName (r.seedMode));
    o->setProperty ("seedSource", r.seedSource);
    o->setProperty ("loadedPatchIndependent", r.loadedPatchIndependent);
    o->setProperty ("attemptedCandidateCount", r.attemptedCandidateCount);
    o->setProperty ("targetCandidateCount", r.targetCandidateCount);
    o->setProperty ("actualCandidateCount", r.actualCandidateCount);
    o->setProperty ("compileFailureReasonCounts", stringArrayToVar (r.compileFailureReasonCounts));
    o->setProperty ("validationFailureReasonCounts", stringArrayToVar (r.validationFailureReasonCounts));
    o->setProperty ("zeroChangeRejectCount", r.zeroChangeRejectCount);
    o->setProperty ("belowMinimumChangeRejectCount", r.belowMinimumChangeRejectCount);
    o->setProperty ("duplicateFinalSignatureRejectCount", r.duplicateFinalSignatureRejectCount);
    o->setProperty ("nearDuplicateRejectCount", r.nearDuplicateRejectCount);
    o->setProperty ("planFamilySkipCount", r.planFamilySkipCount);
    o->setProperty ("planFamilySkipByParam", stringArrayToVar (r.planFamilySkipByParam));
    o->setProperty ("planFamilySkipByFamily", stringArrayToVar (r.planFamilySkipByFamily));
    o->setProperty ("repairFillAttempted", r.repairFillAttempted);
    o->setProperty ("repairFillCandidateCount", r.repairFillCandidateCount);
    o->setProperty ("firstRejectReasons", stringArrayToVar (r.firstRejectReasons));
    o->setProperty ("finalFailureReason", r.finalFailureReason);
    o->setProperty ("hardValidationErrors", stringArrayToVar (r.hardValidationErrors));
    o->setProperty ("repairValidationIssues", stringArrayToVar (r.repairValidationIssues));
    o->setProperty ("validationWarnings", stringArrayToVar (r.validationWarnings));
    o->setProperty ("validationDiagnostics", stringArrayToVar (r.validationDiagnostics));
    o->setProperty ("intentClass", r.intentClass);
    o->setProperty ("minimumPublicCandidateCount", r.minimumPublicCandidateCount);
    o->setProperty ("partialCandidateSet", r.partialCandidateSet);
    o->setProperty ("partialCandidateSetReason", r.partialCandidateSetReason);
    o->setProperty ("atomicTransformIntent", r.atomicTransformIntent);
    o->setProperty ("semanticContractSatisfied", r.semanticContractSatisfied);
    o->setProperty ("semanticContractType", r.semanticContractType);
    o->setProperty ("primaryTransformParamIds", stringArrayToVar (r.primaryTransformParamIds));
    o->setProperty ("primaryTransformParamValuesByCandidate", stringArrayToVar (r.primaryTransformParamValuesByCandidate));
    o->setProperty ("atomicCleanupNoUnrelatedSupportEdits", r.atomicCleanupNoUnrelatedSupportEdits);
    o->setProperty ("preTransformSnapshotHash", r.preTransformSnapshotHash);
    o->setProperty ("postFailureSnapshotHash", r.postFailureSnapshotHash);
    o->setProperty ("restoreAppliedOnFailure", r.restoreAppliedOnFailure);
    o->setProperty ("liveStateMutatedDuringFailedGenerate", r.liveStateMutatedDuringFailedGenerate);
    o->setProperty ("candidatePreviewStateCleared", r.candidatePreviewStateCleared);
    o->setProperty ("uiExitedWaitingState", r.uiExitedWaitingState);
    o->setProperty ("failureWasSafeNoMutation", r.failureWasSafeNoMutation);
    o->setProperty ("previewApplyAttempted", r.previewApplyAttempted);
    o->setProperty ("previewApplyVerified", r.previewApplyVerified);
    o->setProperty ("previewApplyFailedParamIds", stringArrayToVar (r.previewApplyFailedParamIds));
    o->setProperty ("verifiedLiveParamValues", stringArrayToVar (r.verifiedLiveParamValues));
    o->setProperty ("rorizorozProjectionApplied", r.rorizorozProjectionApplied);
    o->setProperty ("rorizorozDelayCleared", r.rorizorozDelayCleared);
    o->setProperty ("rorizorozReverbCleared", r.rorizorozReverbCleared);
    o->setProperty ("genesisBaseState", r.genesisBaseState);
    o->setProperty ("genesisBaseLabel", r.genesisBaseLabel);
    o->setProperty ("activePreviewCandidateId", r.activePreviewCandidateId);
    o->setProperty ("activePreviewCandidateIndex", r.activePreviewCandidateIndex);
    o->setProperty ("acceptedCurrentCandidateId", r.acceptedCurrentCandidateId);
    o->setProperty ("acceptedCurrentCandidateIndex", r.acceptedCurrentCandidateIndex);
    o->setProperty ("manualEditsSinceAccept", r.manualEditsSinceAccept);
    o->setProperty ("transformBaseInterlockShown", r.transformBaseInterlockShown);
    o->setProperty ("transformBaseInterlockChoice", r.transformBaseInterlockChoice);
    o->setProperty ("transformBaseSnapshotHash", r.transformBaseSnapshotHash);
    o->setProperty ("baseSnapshotHashBeforeGenerate", r.baseSnapshotHashBeforeGenerate);
    o->setProperty ("baseSnapshotHashAfterGenerate", r.baseSnapshotHashAfterGenerate);
    o->setProperty ("transformBasePreserved", r.transformBasePreserved);
    o->setProperty ("identityDriftPrevented", r.identityDriftPrevented);
    o->setProperty ("identityDriftWarnings", stringArrayToVar (r.identityDriftWarnings));
    return o.get();
}

juce::var makeCandidateObject (const GenesisRunResult& result, int index)
{
    const auto& candidate = result.candidates.getReference (index);

    juce::DynamicObject::Ptr object (new juce::DynamicObject());
    object->setProperty ("candidateId", candidate.candidateId);
    object->setProperty ("candidateIndex", index);
    object->setProperty ("presentationOrder", index);

    if (index < result.plans.size())
        object->setProperty ("variationName", result.plans.getReference (index).variationName);

    // A report that is empty or not JSON is written as null.
    const auto report = candidate.reportJson.isEmpty() ? juce::var() : juce::JSON::parse (candidate.reportJson);
    object->setProperty ("report", report);

    if (const auto* members = report.getDynamicObject())
        for (const auto* key : { "variationAxis", "candidatePlan", "intentFidelity", "diversity" })
            object->setProperty (key, members->getProperty (key));

    object->setProperty ("fullParameterSnapshot", parameterListToVar (candidate.state));
    return object.get();
}

} // namespace

juce::var soundTargetsToVar (const PromptAnalysis& analysis)
{
    const std::pair<const char*, float> targets[] {
        { "brightness", analysis.brightness }, { "movement", analysis.movement },   { "bassEnergy", analysis.bassEnergy },
        { "noisiness", analysis.noisiness },   { "width", analysis.width },         { "aggression", analysis.aggression },
        { "warmth", analysis.warmth },         { "wetness", analysis.wetness },     { "pluckiness", analysis.pluckiness },
        { "sustain", analysis.sustain },       { "analog", analysis.analog },       { "digital", analysis.digital },
        { "metallic", analysis.metallic },     { "formant", analysis.formant },
    };

    juce::DynamicObject::Ptr object (new juce::DynamicObject());

    for (const auto& [key, value] : targets)
        object->setProperty (key, (double) value);

    return object.get();
}

juce::var intentToVar (const PromptAnalysis& analysis)
{
    juce::DynamicObject::Ptr object (new juce::DynamicObject());
    object->setProperty ("soundType", genesisSoundRoleName (analysis.soundType));
    object->setProperty ("polyphony", voicingName (analysis.polyphony));
    object->setProperty ("targets", soundTargetsToVar (analysis));
    object->setProperty ("descriptors", stringArrayToVar (analysis.descriptors));
    object->setProperty ("performanceDescriptors", stringArrayToVar (analysis.performanceDescriptors));
    object->setProperty ("fxDescriptors", stringArrayToVar (analysis.fxDescriptors));
    object->setProperty ("genreContext", stringArrayToVar (analysis.genreContext));
    object->setProperty ("fallbackNotes", stringArrayToVar (analysis.fallbackNotes));
    object->setProperty ("canonicalIntents", stringArrayToVar (analysis.canonicalIntents));
    return object.get();
}

void IntentDatalogWriter::logGenerate (const GenesisRunRequest& request, const GenesisRunResult& result)
{
    if (! enabled.load())
        return;

    juce::DynamicObject::Ptr prompt (new juce::DynamicObject());
    prompt->setProperty ("redacted", result.analysis.redactedPrompt);
    prompt->setProperty ("hash", result.analysis.promptHash);

    if (includeRawPrompt.load())
        prompt->setProperty ("raw", request.prompt);

    juce::Array<juce::var> candidates;

    for (int i = 0; i < result.candidates.size(); ++i)
        candidates.add (makeCandidateObject (result, i));

    juce::DynamicObject::Ptr payload (new juce::DynamicObject());
    payload->setProperty ("prompt", prompt.get());
    payload->setProperty ("request", makeRequestObject (request));
    payload->setProperty ("intent", intentToVar (result.analysis));
    payload->setProperty ("result", makeResultObject (result));
    payload->setProperty ("candidates", candidates);
    appendEvent ("generate", payload);
}

} // namespace orvane::intent
