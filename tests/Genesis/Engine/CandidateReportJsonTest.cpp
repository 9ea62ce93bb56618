/*
 * Fixes the JSON form of a candidate report: which keys it has, in which order, and how each value
 * is typed and spelled. Whole reports are written with candidateReportToJson and parsed back,
 * while nested plans are turned into a var by their own function and compared as single-line text.
 * Key order is part of what is checked, so adding, renaming or moving a key means changing the
 * expected lists here. The last test also checks that some facts appear in two places and that
 * writing the same record twice gives identical text.
 */
#include "Genesis/Engine/CandidateReportJson.h"
#include "Core/JsonText.h"

#include <gtest/gtest.h>

using namespace orvane::intent;

namespace
{
// Returns the property names in the order the object holds them, which lets a list comparison
// catch a moved key as well as a missing one. Anything that is not an object gives an empty list
// and so fails against the expected keys.
juce::StringArray keysOf (const juce::var& object)
{
    juce::StringArray keys;
    if (auto* dynamic = object.getDynamicObject())
        for (const auto& property : dynamic->getProperties())
            keys.add (property.name.toString());
    return keys;
}

juce::var parse (const juce::String& text)
{
    // Text that does not parse yields a var that is no object, which the isObject check in the
    // first test turns into a clear stop.
    return juce::JSON::parse (text);
}
} // namespace

// Starts from an untouched record, so a changed default in CandidatePlan shows up here as well as
// a change in the writer.
TEST (CandidateReportJson, ADefaultRecordWritesEveryKeyInOrderWithItsDefault)
{
    const auto text = candidateReportToJson (CandidatePlan());
    const auto report = parse (text);
    ASSERT_TRUE (report.isObject());

    const juce::StringArray expectedKeys {
        "schemaVersion", "passed", "candidateId", "promptSummary", "detectedSoundType", "detectedDescriptors", "variationName",
        "fallbackReason", "changedParameterCount", "generatedMetadataStatus", "renderValidationStatus", "seedMode", "seedSourceName",
        "loadedPatchIndependent", "variationAxis", "candidatePlanHash", "paramSetHash", "finalValueSignatureHash", "primaryParamFamilies",
        "suppressedFamilies", "mutationStatus", "candidatePlan", "intentFidelity", "diversity", "compile", "missingCapabilities",
        "requestedCapabilities", "appliedCapabilities", "degradationReasons", "substitutePlans", "degradationCount", "validationWarnings",
        "validationErrors", "hardValidationErrors", "repairValidationIssues", "validationDiagnostics", "transformTaskType",
        "userOutcomeKind", "developerFailureReason", "userMessage", "mode", "attemptedCandidateCount", "targetCandidateCount",
        "actualCandidateCount", "candidateRejectReasons", "firstRejectReasons", "compileFailureReasonCounts",
        "validationFailureReasonCounts", "zeroChangeRejectCount", "belowMinimumChangeRejectCount", "duplicateFinalSignatureRejectCount",
        "nearDuplicateRejectCount", "nearInitRejectCount", "planFamilySkipCount", "planFamilySkipByParam", "planFamilySkipByFamily",
        "suppressorPrePassApplied", "repairFillAttempted", "repairFillCandidateCount", "finalResultPassed", "failureReason",
        "finalFailureReason", "intentClass", "minimumPublicCandidateCount", "partialCandidateSet", "partialCandidateSetReason",
        "atomicTransformIntent", "semanticContractSatisfied", "semanticContractType", "primaryTransformParamIds",
        "primaryTransformParamValues", "atomicCleanupNoUnrelatedSupportEdits", "previewApplyAttempted", "previewApplyVerified",
        "previewApplyFailedParamIds", "verifiedLiveParamValues", "rorizorozProjectionApplied", "rorizorozDelayCleared",
        "rorizorozReverbCleared"
    };
    EXPECT_EQ (keysOf (report), expectedKeys);

    EXPECT_EQ (report["schemaVersion"].toString(), "1.5.0");
    EXPECT_EQ (report["variationAxis"].toString(), "SafeCore");
    EXPECT_EQ (report["mutationStatus"].toString(), "clean");
    EXPECT_EQ (report["transformTaskType"].toString(), "None");
    EXPECT_EQ (report["userOutcomeKind"].toString(), "Success");
    // The type is checked along with the value, because a string or a number could also convert to
    // true.
    EXPECT_TRUE (report["loadedPatchIndependent"].isBool() && (bool) report["loadedPatchIndependent"]);
    EXPECT_TRUE ((bool) report["diversity"]["diversityTargetMet"]);

    // Sorts the remaining defaults by type: texts and arrays are empty, whole numbers are 0 and
    // flags are false, apart from loadedPatchIndependent. A null or a fractional number reaches
    // the last branch and fails there, so a new top-level field with such a default needs its own
    // exception.
    for (const auto& key : expectedKeys)
    {
        const auto value = report[juce::Identifier (key)];
        // These five have defaults that are not empty and were compared with their exact texts
        // above.
        if (key == "schemaVersion" || key == "variationAxis" || key == "mutationStatus" || key == "transformTaskType" || key == "userOutcomeKind")
            continue;
        if (value.isString())
            EXPECT_TRUE (value.toString().isEmpty()) << key;
        else if (value.isBool())
            EXPECT_EQ ((bool) value, key == "loadedPatchIndependent") << key;
        else if (value.isArray())
            EXPECT_EQ (value.size(), 0) << key;
        else if (value.isInt() || value.isInt64())
            EXPECT_EQ ((int) value, 0) << key;
        else
            EXPECT_TRUE (value.getDynamicObject() != nullptr) << key;
    }

    const auto recipe = report["candidatePlan"];
    EXPECT_EQ (keysOf (recipe), juce::StringArray ({ "promptSpecificity01", "adaptiveDiversityTarget", "bodyOverlays", "fxPlan", "modPlan",
                                                     "filterCorePlan", "performancePlan", "textureFamily", "primaryParamFamilies",
                                                     "suppressedFamilies", "maxMutationPasses" }));
    // Needs a tolerance because the float 0.82 is not exactly 0.82 once it is widened to double.
    EXPECT_NEAR ((double) recipe["adaptiveDiversityTarget"], 0.82, 1.0e-6);
    EXPECT_TRUE (recipe["maxMutationPasses"].isInt());
    // Lists without entries are still written as "[]", so a reader can rely on the key being
    // present and being an array.
    EXPECT_EQ (juce::JSON::toString (recipe["modPlan"]["routes"]), "[]");
    EXPECT_EQ (juce::JSON::toString (recipe["performancePlan"]["macros"]), "[]");
    EXPECT_EQ (keysOf (report["compile"]), juce::StringArray ({ "passed", "warnings", "errors", "appliedActions", "skippedActions",
                                                                 "parameterChanges", "requestedCapabilities", "appliedCapabilities",
                                                                 "degradationReasons", "substitutePlans", "degradationCount" }));
    // Only the number of keys is fixed for these two objects; replacing one key by another would
    // pass unnoticed here.
    EXPECT_EQ (keysOf (report["intentFidelity"]).size(), 15);
    EXPECT_EQ (keysOf (report["diversity"]).size(), 16);
}

TEST (CandidateReportJson, NestedRecordsWriteTheirKeysAndTypes)
{
    // Comparing the whole text settles key order and number format together: floats keep a decimal
    // point even when whole, as in 20000.0, while the integer character is written as a plain 0.
    EXPECT_EQ (orvane::json::toSingleLineText (filterSlotPlanToVar (FilterSlotPlan())),
               "{\"active\": false, \"role\": \"none\", \"model\": \"lp12\", \"cutoffSemantic\": \"absolute_hz\", \"cutoffHz\": 20000.0, "
               "\"linkedOffsetSemitones\": 0.0, \"linkedSpreadSemitones\": 0.0, \"resonance\": 0.0, \"drive\": 0.0, \"envAmount\": 0.0, "
               "\"character\": 0}");
    EXPECT_EQ (orvane::json::toSingleLineText (fxPlanToVar (RecipeFxPlan())),
               "{\"delayStyle\": \"none\", \"reverbStyle\": \"none\", \"modulationStyle\": \"none\", \"spatialStyle\": \"none\", "
               "\"explicitFxPrompt\": false, \"secondaryControlsDeferred\": true, \"suppressed\": []}");

    RecipeModPlan mod;
    // The fields are filled by position, so swapping two neighbouring texts or integers in the
    // struct would still compile and would show up only in the text below. The depth 0.375 is
    // exact in binary and therefore prints without rounding digits.
    mod.routes.add ({ "clocked_filter_wobble", "LFO3", "Cutoff1", 0.375f, "sync", "unipolar", 0.0f, 9, 1, 0 });
    EXPECT_EQ (orvane::json::toSingleLineText (modPlanToVar (mod)["routes"]),
               "[{\"role\": \"clocked_filter_wobble\", \"source\": \"LFO3\", \"destination\": \"Cutoff1\", \"depth\": 0.375, "
               "\"clocking\": \"sync\", \"polarity\": \"unipolar\", \"rateHz\": 0.0, \"syncDivision\": 9, \"preferredSlot\": 1, \"shape\": 0}]");

    PerformancePlan performance;
    PerformanceMacroPlan macro;
    // Sets only the applied index and leaves the requested one at 1. The expected text still says
    // "macroRemapped": false, so the writer must copy the stored flag and not work it out from the
    // two indices.
    macro.appliedMacroIndex = 2;
    macro.label = "BRIGHTNESS";
    macro.routes.add ({ "Cutoff1", 0.25f, true, false, 9 });
    performance.macros.add (macro);
    EXPECT_EQ (orvane::json::toSingleLineText (performancePlanToVar (performance)["macros"]),
               "[{\"macroIndex\": 1, \"requestedMacroIndex\": 1, \"appliedMacroIndex\": 2, \"ownershipStatus\": \"free\", \"macroRemapped\": false, "
               "\"role\": \"none\", \"label\": \"BRIGHTNESS\", \"routes\": [{\"destination\": \"Cutoff1\", \"depth\": 0.25, \"applied\": true, "
               "\"reusedExisting\": false, \"appliedSlot\": 9}]}]");

    FilterPlan filter;
    // Only slot B gets another model, which shows that filterB is written from its own slot; the
    // default model seen above is lp12.
    filter.filterB.model = "hp12";
    const auto filterVar = filterPlanToVar (filter);
    EXPECT_EQ (keysOf (filterVar), juce::StringArray ({ "enabled", "strategyId", "filterA", "filterB", "routing", "balance", "link", "keytrack" }));
    EXPECT_EQ (filterVar["filterB"]["model"].toString(), "hp12");
    // The key tracking default is a float and must be written as 1.0, not as the integer 1.
    EXPECT_EQ (orvane::json::toSingleLineText (filterVar["keytrack"]), "1.0");
}

// Sets values away from their defaults and follows them into the report. Enumerations are written
// as fixed names that need not match the identifiers, such as "FXDepth" for laneFxDepth.
TEST (CandidateReportJson, RunFactsAndEnumerationNamesReachTheReportOnOneLine)
{
    CandidatePlan plan;
    plan.passed = true;
    plan.candidateId = "candidate_0123456789abcdef0123456789abcdef";
    plan.seedMode = "VariationOfCurrent";
    plan.variationAxis = laneFxDepth;
    plan.transformTaskType = atomicCleanup;
    plan.userOutcomeKind = outcomeCleanupSuccess;
    // The line break and the quotes must be escaped inside the JSON string: the report may contain
    // no raw line break, yet parsing it has to return this message unchanged.
    plan.userMessage = "Two lines\nin one \"message\"";
    plan.diversity.mutationReason = "duplicate_final_value_signature";
    plan.candidatePlan.primaryParamFamilies = { "filter", "fx" };
    plan.diversity.paramSetHash = "sha256:abc";
    plan.compile.parameterChanges = { "DELAY_MIX: 0.300000 -> 0.000000" };
    plan.validationWarnings = { "[AcceptWithWarning] R3 drift" };

    const auto text = candidateReportToJson (plan);
    EXPECT_FALSE (text.containsAnyOf ("\r\n"));

    const auto report = parse (text);
    EXPECT_TRUE ((bool) report["passed"]);
    // seedMode is written under "mode" as well as under its own key, so both readers see the same
    // text.
    EXPECT_EQ (report["mode"].toString(), "VariationOfCurrent");
    EXPECT_EQ (report["variationAxis"].toString(), "FXDepth");
    EXPECT_EQ (report["transformTaskType"].toString(), "AtomicCleanup");
    EXPECT_EQ (report["userOutcomeKind"].toString(), "CleanupSuccess");
    EXPECT_EQ (report["userMessage"].toString(), plan.userMessage);
    // The top-level mutationStatus repeats the mutation reason stored in diversity; a default
    // record says "clean" there instead.
    EXPECT_EQ (report["mutationStatus"].toString(), "duplicate_final_value_signature");
    EXPECT_EQ (report["diversity"]["mutationReason"].toString(), "duplicate_final_value_signature");
    // The hash is copied from the record to both places and not recomputed, as this made-up value
    // shows. computeDiversityHashes therefore has to run earlier if the report is to carry real
    // ones.
    EXPECT_EQ (report["paramSetHash"].toString(), "sha256:abc");
    EXPECT_EQ (report["diversity"]["paramSetHash"].toString(), "sha256:abc");
    EXPECT_EQ (orvane::json::toSingleLineText (report["primaryParamFamilies"]), "[\"filter\", \"fx\"]");
    EXPECT_EQ (report["compile"]["parameterChanges"][0].toString(), "DELAY_MIX: 0.300000 -> 0.000000");
    EXPECT_EQ (report["validationWarnings"][0].toString(), "[AcceptWithWarning] R3 drift");

    // Each report is built afresh: two texts of one record are equal, and a change shows only in the new one.
    EXPECT_EQ (candidateReportToJson (plan), text);
}
