#include "Genesis/Engine/GenesisEngineRun.h"

#include "Genesis/Compiler/OscillatorBody.h"
#include "Genesis/GenerationCapabilityCatalog.h"

#include <gtest/gtest.h>

using namespace orvane::intent;

namespace
{
GenesisSeed makeSeed (IntentSeedMode mode, bool independent = true)
{
    GenesisSeed seed;
    seed.seedMode = mode;
    seed.state = juce::ValueTree ("PARAMS");
    seed.source = mode == variationOfCurrent ? "current_loaded_patch" : "init";
    seed.loadedPatchIndependent = independent;
    return seed;
}

GenesisRequest makeRequest (const juce::String& prompt, IntentSeedMode mode)
{
    GenesisRequest request;
    request.prompt = prompt;
    request.seedMode = mode;
    request.refineCurrent = mode == variationOfCurrent;
    return request;
}
} // namespace

TEST (GenesisRunRecords, DefaultsOfTheRunRecords)
{
    const GenesisRequest request;
    EXPECT_TRUE (request.prompt.isEmpty());
    EXPECT_EQ (request.candidateCount, 4);
    EXPECT_EQ (request.seedMode, createFromInit);
    EXPECT_EQ (request.constraints.maxCpu, 1);
    EXPECT_FALSE (request.refineCurrent);
    EXPECT_FALSE (request.manuallySelectedMode);

    const GenesisSeed seed;
    EXPECT_EQ (seed.seedMode, createFromInit);
    EXPECT_FALSE (seed.state.isValid());
    EXPECT_EQ (seed.source, "unset");
    EXPECT_TRUE (seed.loadedPatchIndependent);

    // The seven switches in their stored order: all off by default, the panel's two on.
    static_assert (sizeof (GenesisFeatureFlags) == 7);
    const auto asBytes = [] (const GenesisFeatureFlags& f)
    {
        return std::vector<bool> { f.engineEnabled, f.reserved1, f.reserved2, f.renderValidationEnabled,
                                   f.developerDiagnostics, f.datalogAllowed, f.reserved6 };
    };
    EXPECT_EQ (asBytes (GenesisFeatureFlags {}), std::vector<bool> (7, false));
    EXPECT_EQ (asBytes (makeGenesisRunOptions()), (std::vector<bool> { true, false, false, false, false, true, false }));

    GenesisRunResult result;
    EXPECT_FALSE (result.passed);
    EXPECT_FALSE (result.resolved);
    EXPECT_EQ (result.userOutcomeKind, outcomeSuccess);
    EXPECT_EQ (result.transformTaskType, transformNone);
    EXPECT_TRUE (result.loadedPatchIndependent);
    EXPECT_EQ (result.activePreviewCandidateIndex, -1);
    EXPECT_EQ (result.acceptedCurrentCandidateIndex, -1);
    EXPECT_EQ (result.analysis.version, "1.0.0");
    EXPECT_EQ (result.analysis.soundType, roleTexture);
    EXPECT_FLOAT_EQ (result.analysis.wetness, 0.2f);
    EXPECT_FALSE (result.transformBasePreserved);
    EXPECT_TRUE (result.candidates.isEmpty() && result.plans.isEmpty() && result.attemptPlans.isEmpty());
    EXPECT_EQ (outcomeHardSafetyFailure, 6);

    result.userMessage = "kept";
    result.candidates.add ({});
    const GenesisRunResult moved (std::move (result));
    EXPECT_EQ (moved.userMessage, "kept");
    EXPECT_EQ (moved.candidates.size(), 1);

    GenesisRunResult finished;
    finishRunWithoutCandidates (finished, "gate said no", "Nothing changed.", outcomeSuggestCreate);
    EXPECT_FALSE (finished.passed);
    EXPECT_TRUE (finished.resolved);
    EXPECT_EQ (finished.error, "gate said no");
    EXPECT_EQ (finished.developerFailureReason, "gate said no");
    EXPECT_EQ (finished.userMessage, "Nothing changed.");
    EXPECT_EQ (finished.userOutcomeKind, outcomeSuggestCreate);
}

TEST (GenesisEngineRun, GuardsRefuseInOrderWithTheirTexts)
{
    struct Case
    {
        const char* name;
        GenesisRequest request;
        GenesisSeed seed;
        bool engineEnabled;
        const char* userMessage;
        const char* developerReason;
        UserOutcomeKind outcome;
    };
    const auto create = makeRequest ("warm pad", createFromInit);
    const auto transform = makeRequest ("brighter", variationOfCurrent);
    auto invalidSeed = makeSeed (createFromInit);
    invalidSeed.state = {};
    auto invalidTransformSeed = makeSeed (variationOfCurrent, false);
    invalidTransformSeed.state = {};

    const Case cases[] = {
        { "disabled create", create, makeSeed (createFromInit), false, "Genesis is unavailable right now. Please try again later.",
          "Orvane intent engine is disabled by feature flag.", outcomeHardSafetyFailure },
        { "disabled transform", transform, makeSeed (variationOfCurrent, false), false,
          "Genesis is unavailable right now. Your patch is unchanged.", "Orvane intent engine is disabled by feature flag.",
          outcomeHardSafetyFailure },
        { "disabled before an empty prompt", makeRequest ("", createFromInit), makeSeed (createFromInit), false,
          "Genesis is unavailable right now. Please try again later.", "Orvane intent engine is disabled by feature flag.",
          outcomeHardSafetyFailure },
        { "empty create", makeRequest ("  \t ", createFromInit), makeSeed (createFromInit), true, "Describe a sound before using Create.",
          "Prompt is empty.", outcomeHardSafetyFailure },
        { "empty transform", makeRequest ("   ", variationOfCurrent), makeSeed (variationOfCurrent, false), true,
          "Genesis couldn't confidently map that Transform. Your patch is unchanged.",
          "Transform prompt was empty; no candidate generation was attempted.", outcomeSafeNoMutation },
        { "mode mismatch create", create, makeSeed (retrievalSeed), true, "Genesis could not start safely. Please try again.",
          "Seed mode mismatch. No silent fallback was used.", outcomeHardSafetyFailure },
        { "mode mismatch transform", transform, makeSeed (createFromInit), true,
          "Genesis could not run this Transform safely. Your patch is unchanged.", "Seed mode mismatch. No silent fallback was used.",
          outcomeHardSafetyFailure },
        { "invalid seed", create, invalidSeed, true, "Genesis could not start from that source safely.",
          "Selected seed state is invalid. No silent fallback was used.", outcomeHardSafetyFailure },
        { "invalid transform seed", transform, invalidTransformSeed, true,
          "Genesis could not run this Transform safely. Your patch is unchanged.",
          "Selected seed state is invalid. No silent fallback was used.", outcomeHardSafetyFailure },
        { "create from the loaded patch", create, makeSeed (createFromInit, false), true,
          "Genesis could not start Create safely. Your current patch is unchanged.",
          "CreateFromInit requires a loaded-patch-independent init seed. No current patch fallback was used.",
          outcomeHardSafetyFailure },
    };

    const auto catalog = buildGenerationCapabilityCatalog();
    const GenesisWavetableView view;
    for (const auto& c : cases)
    {
        auto flags = makeGenesisRunOptions();
        flags.engineEnabled = c.engineEnabled;
        const auto result = runGenesisEngine (c.request, c.seed, catalog, 4, flags, view);
        SCOPED_TRACE (c.name);
        EXPECT_FALSE (result.passed);
        EXPECT_TRUE (result.resolved);
        EXPECT_EQ (result.userMessage, c.userMessage);
        EXPECT_EQ (result.developerFailureReason, c.developerReason);
        EXPECT_EQ (result.error, c.developerReason);
        EXPECT_EQ (result.userOutcomeKind, c.outcome);
        EXPECT_EQ (result.seedMode, c.request.seedMode);
        EXPECT_EQ (result.seedSource, c.seed.source);
        EXPECT_EQ (result.loadedPatchIndependent, c.seed.loadedPatchIndependent);
        EXPECT_EQ (result.attemptedCandidateCount, 0);
        EXPECT_TRUE (result.candidates.isEmpty());
    }

    const auto empty = runGenesisEngine (makeRequest (" ", variationOfCurrent), makeSeed (variationOfCurrent, false), catalog, 4,
                                         makeGenesisRunOptions(), view);
    EXPECT_EQ (empty.transformTaskType, unknownNoMutation);
    EXPECT_EQ (empty.minimumPublicCandidateCount, 0);
    EXPECT_EQ (empty.finalFailureReason, "unknown_no_mutation");
}
