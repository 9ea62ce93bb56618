/*
 * Checks the engine run piece by piece without a processor: the defaults of its records, the
 * guards that refuse a run, the limits on candidates and attempts, the wording of outcomes and the
 * choice from the candidate pool. The guard cases call the whole engine but stop before any
 * attempt, so a seed with an empty parameter tree is enough. The other tests call the single steps
 * directly with facts, counts or pool entries made by hand. Most are tables in which a row gives
 * the input and the exact texts expected for it.
 */
#include "Genesis/Engine/GenesisEngineRun.h"

#include "Genesis/Compiler/OscillatorBody.h"
#include "Genesis/Engine/TransformIntentCues.h"
#include "Genesis/GenerationCapabilityCatalog.h"
#include "Support/HostileText.h"

#include <gtest/gtest.h>

using namespace orvane::intent;

namespace
{
// The independence flag is set by the caller and does not follow from the mode, so that a Create
// seed can claim to come from the loaded patch and trip its guard.
GenesisSeed makeSeed (IntentSeedMode mode, bool independent = true)
{
    GenesisSeed seed;
    seed.seedMode = mode;
    // A tree with a type name is valid even without properties or children, which is all the seed
    // guard asks for. A default-constructed tree is not valid.
    seed.state = juce::ValueTree ("PARAMS");
    seed.source = mode == variationOfCurrent ? "current_loaded_patch" : "init";
    seed.loadedPatchIndependent = independent;
    return seed;
}

// The refine flag follows the request's mode, so a mismatch in the guard cases always comes from
// the seed.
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
    // An unset seed is invalid by default, so a caller that forgets the state is refused and does
    // not start from an empty patch.
    EXPECT_FALSE (seed.state.isValid());
    EXPECT_EQ (seed.source, "unset");
    EXPECT_TRUE (seed.loadedPatchIndependent);

    // The seven switches in their stored order: all off by default, the panel's two on.
    static_assert (sizeof (GenesisFeatureFlags) == 7);
    // Lists the switches by name in a fixed order, so one comparison covers all seven.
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
    // -1 stands for no candidate, because 0 is already the index of the first one.
    EXPECT_EQ (result.activePreviewCandidateIndex, -1);
    EXPECT_EQ (result.acceptedCurrentCandidateIndex, -1);
    EXPECT_EQ (result.analysis.version, "1.0.0");
    EXPECT_EQ (result.analysis.soundType, roleTexture);
    EXPECT_FLOAT_EQ (result.analysis.wetness, 0.2f);
    EXPECT_FALSE (result.transformBasePreserved);
    EXPECT_TRUE (result.candidates.isEmpty() && result.plans.isEmpty() && result.attemptPlans.isEmpty());
    // Pins the number behind the name, so inserting or reordering outcome kinds ahead of it fails
    // here.
    EXPECT_EQ (outcomeHardSafetyFailure, 6);

    // Filled just before the move to show that the text and the candidates arrive in the new
    // object.
    result.userMessage = "kept";
    result.candidates.add ({});
    const GenesisRunResult moved (std::move (result));
    EXPECT_EQ (moved.userMessage, "kept");
    EXPECT_EQ (moved.candidates.size(), 1);

    // The early way out of a run: one reason goes to both the error and the developer field, the
    // user text stays separate, and the result is marked resolved though not passed.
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
    // A row pairs the request and seed with the two texts the run must return: one for the user,
    // one for the developer. Create and Transform often share the developer text but not the user
    // text, since a Transform also says that the patch is unchanged.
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
    // Clearing the state is the only fault in these two seeds; their modes match the requests, so
    // the mode guard lets them pass and the state guard must stop them.
    auto invalidSeed = makeSeed (createFromInit);
    invalidSeed.state = {};
    auto invalidTransformSeed = makeSeed (variationOfCurrent, false);
    invalidTransformSeed.state = {};

    // Most rows break one rule. The disabled run with an empty prompt breaks two and must report
    // the switch, which shows that it is checked first. The ill-formed prompt comes with a
    // mismatched seed, so the run ends at that guard, after the text was taken in and before
    // anything is generated.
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
        // Bytes that are not well-formed UTF-8 are mended where the prompt enters the run.
        { "an ill-formed prompt", makeRequest (orvane::test::stringOfRawBytes ("warm \xc3 pad \xff\xff"), createFromInit),
          makeSeed (retrievalSeed), true, "Genesis could not start safely. Please try again.",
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
        // Starts from the normal options and changes only the engine switch, so no other option
        // can cause the refusal.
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
        // The result reports the mode of the request, even in the mismatch cases where the seed
        // says otherwise, while the source and independence come from the seed.
        EXPECT_EQ (result.seedMode, c.request.seedMode);
        EXPECT_EQ (result.seedSource, c.seed.source);
        EXPECT_EQ (result.loadedPatchIndependent, c.seed.loadedPatchIndependent);
        // Together with the empty candidate list this shows that a guard ends the run before the
        // first attempt.
        EXPECT_EQ (result.attemptedCandidateCount, 0);
        EXPECT_TRUE (result.candidates.isEmpty());
    }

    // An empty Transform prompt is also classified: it gets the same task and failure code as a
    // prompt that could not be understood, and a minimum of 0 because no candidate is expected.
    const auto empty = runGenesisEngine (makeRequest (" ", variationOfCurrent), makeSeed (variationOfCurrent, false), catalog, 4,
                                         makeGenesisRunOptions(), view);
    EXPECT_EQ (empty.transformTaskType, unknownNoMutation);
    EXPECT_EQ (empty.minimumPublicCandidateCount, 0);
    EXPECT_EQ (empty.finalFailureReason, "unknown_no_mutation");
}

TEST (GenesisEngineRun, TheTargetIsOneToFourAndSetsTheAttempts)
{
    // The target is the request held to 1 to 4, so 9 gives 4 and -3 gives 1. Attempts are three
    // per candidate but at least eight: a target of 2 would give 6 and gets 8, 3 gives 9 and 4
    // gives 12.
    struct Case { int requested; int target; int attempts; };
    const Case cases[] = { { 0, 1, 8 }, { 1, 1, 8 }, { 2, 2, 8 }, { 3, 3, 9 }, { 4, 4, 12 }, { 9, 4, 12 }, { -3, 1, 8 } };
    for (const auto& c : cases)
    {
        GenesisRunResult result;
        // The target is written into the result as well as returned in the facts, and both are
        // checked so they cannot drift apart.
        const auto facts = analyseGenesisRun (makeRequest ("warm pad", createFromInit), makeSeed (createFromInit), c.requested, result);
        EXPECT_EQ (facts.targetCount, c.target) << c.requested;
        EXPECT_EQ (result.targetCandidateCount, c.target) << c.requested;
        EXPECT_EQ (maximumAttemptCount (facts.targetCount), c.attempts) << c.requested;
    }
}

TEST (GenesisEngineRun, OutcomeCodesKindsAndMessages)
{
    // A row holds what a finished run knows, its kind, task, target and counts, and the outcome
    // that must follow from it.
    struct Case
    {
        const char* name;
        bool transform;
        TransformTaskType task;
        const char* intent;
        int target;
        GenesisRunCounts counts;
        bool passed;
        const char* code;
        const char* partial;
        UserOutcomeKind kind;
        const char* message;
    };
    // The defaults describe an untroubled run: twelve attempts, no zero-change rejects, no hard
    // error and the contract met. A row therefore spells out only what departs from that.
    const auto counts = [] (int picked, int attempted = 12, int zero = 0, bool hard = false, bool contract = true)
    { return GenesisRunCounts { picked, attempted, zero, hard, contract }; };

    // Create passes only with its full target, so three of four fails, while a Transform passes
    // with one. A broad Transform with just one result is a partial success, with two a plain one.
    // With no result, 12 zero-change attempts of 12 say the patch is already close, 11 of 12 say
    // the request could not be mapped, and a hard error overrides both.
    const Case cases[] = {
        { "create, four", false, transformNone, "", 4, counts (4), true, "", "", outcomeSuccess,
          "Generated four preview candidates. Preview one, then Accept as Current to Transform or Save Preset." },
        { "create, two of two", false, transformNone, "", 2, counts (2), true, "", "", outcomeSuccess, "Generated 2 preview candidates." },
        { "create, three of four", false, transformNone, "", 4, counts (3), false, "candidate_count_below_minimum_public_count", "",
          outcomeHardSafetyFailure, "Genesis could not build a complete candidate set safely. Try a clearer direction." },
        { "create, none", false, transformNone, "", 4, counts (0), false, "no_valid_candidates", "", outcomeHardSafetyFailure,
          "Genesis could not build a complete candidate set safely. Try a clearer direction." },
        { "delta, one of four", true, parameterDelta, "", 4, counts (1, 12), true, "", "transform_valid_partial", outcomeSuccess,
          "Generated 1 Transform option. Base: Current sound. Restore is available." },
        { "delta, four", true, parameterDelta, "", 4, counts (4, 4), true, "", "", outcomeSuccess,
          "Generated 4 Transform options. Base: Current sound. Restore is available." },
        { "broad, one", true, creativeBroad, "", 4, counts (1), true, "", "creative_broad_one_safe_variation", outcomePartialSuccess,
          "Generated 1 Transform option. Base: Current sound. Restore is available." },
        { "broad, two", true, creativeBroad, "", 4, counts (2), true, "", "transform_valid_partial", outcomeSuccess,
          "Generated 2 Transform options. Base: Current sound. Restore is available." },
        { "remove delay, one", true, atomicCleanup, "remove_delay", 4, counts (1), true, "", "atomic_transform_valid_partial",
          outcomeCleanupSuccess, "Removed delay from the current patch. Restore brings it back." },
        { "remove reverb", true, atomicCleanup, "remove_reverb", 4, counts (4), true, "", "", outcomeCleanupSuccess,
          "Removed reverb from the current patch. Restore brings it back." },
        { "remove arp", true, atomicCleanup, "remove_arp", 4, counts (2), true, "", "atomic_transform_valid_partial",
          outcomeCleanupSuccess, "Turned off the arpeggiator. Restore brings it back." },
        { "remove chorus", true, atomicCleanup, "remove_chorus", 4, counts (1), true, "", "atomic_transform_valid_partial",
          outcomeCleanupSuccess, "Applied the requested cleanup. Restore brings it back." },
        { "atomic contract missed", true, atomicCleanup, "remove_delay", 4, counts (2, 12, 0, true, false), false,
          "semantic_contract_not_satisfied", "", outcomeHardSafetyFailure,
          "Genesis could not run this Transform safely. Your patch is unchanged." },
        { "every attempt zero-change", true, parameterDelta, "", 4, counts (0, 12, 12), false, "safe_no_mutation", "",
          outcomeSafeNoMutation, "Your patch already seems close to that request. Try a stronger direction." },
        { "one attempt failed otherwise", true, parameterDelta, "", 4, counts (0, 12, 11), false, "safe_no_mutation", "",
          outcomeSafeNoMutation, "Genesis couldn't confidently map that Transform. Your patch is unchanged." },
        { "a hard validation error", true, parameterDelta, "", 4, counts (0, 12, 12, true), false, "no_valid_candidates", "",
          outcomeHardSafetyFailure, "Genesis could not run this Transform safely. Your patch is unchanged." },
    };

    for (const auto& c : cases)
    {
        GenesisRunFacts facts;
        facts.isTransform = c.transform;
        facts.task = c.task;
        // The cleanup rows differ from the others through this flag as well as the task, so the
        // two are kept in step.
        facts.atomicIntent = c.task == atomicCleanup;
        facts.semanticContractType = c.intent;
        facts.targetCount = c.target;
        // Taken from the engine's own rule and not from the table, so the rows also test that
        // rule: the whole target for Create, a single candidate for a Transform.
        facts.minimumPublicCandidateCount = minimumPublicCandidateCount (c.task, c.target);

        const auto outcome = decideRunOutcome (facts, c.counts);
        SCOPED_TRACE (c.name);
        EXPECT_EQ (outcome.passed, c.passed);
        EXPECT_EQ (outcome.finalFailureReason, c.code);
        EXPECT_EQ (outcome.partialCandidateSetReason, c.partial);
        EXPECT_EQ (outcome.kind, c.kind);
        EXPECT_EQ (outcome.userMessage, c.message);
        // A developer reason must be present exactly when the run did not pass.
        EXPECT_EQ (outcome.developerReason.isEmpty(), c.passed);
    }

    // The developer texts contain numbers and names, so they are checked here one by one; the
    // table above only checks whether there is a text.
    GenesisRunFacts create;
    create.targetCount = 4;
    create.minimumPublicCandidateCount = 4;
    EXPECT_EQ (decideRunOutcome (create, counts (3)).developerReason,
               "Candidate-count gate failed: generated 3/4 valid unique candidates; minimum public count is 4.");
    EXPECT_EQ (decideRunOutcome (create, counts (0)).developerReason, "No valid candidates generated.");
    // The same facts are now turned into a cleanup. One candidate meets the new minimum of 1, so
    // the count gate is satisfied and the unmet contract alone must fail the run. Its name,
    // "remove_delay", ends the message.
    create.isTransform = true;
    create.atomicIntent = true;
    create.task = atomicCleanup;
    create.minimumPublicCandidateCount = 1;
    create.semanticContractType = "remove_delay";
    EXPECT_EQ (decideRunOutcome (create, counts (1, 12, 0, false, false)).developerReason,
               "Transform semantic contract gate failed after repair: remove_delay.");
}

TEST (GenesisEngineRun, PoolSelectionPrefersTheEarliestAndDistinctEntries)
{
    // The score and the list of parameter changes are all that these entries set; overlap between
    // the change lists is what makes two of them near repeats.
    const auto entry = [] (float score, juce::StringArray changes)
    {
        CandidatePoolEntry e;
        e.selectionScore = score;
        e.plan.compile.parameterChanges = std::move (changes);
        return e;
    };
    // Builds a new pool for each selection, because selecting writes its marks into the plans of
    // the pool it is given. The first two entries have equal scores and equal changes; the third
    // scores lower but changes something else.
    const auto makePool = [&entry]
    {
        return std::vector<CandidatePoolEntry> { entry (0.5f, { "A: 0.000000 -> 1.000000", "B: 0.000000 -> 1.000000" }),
                                                 entry (0.5f, { "A: 0.000000 -> 1.000000", "B: 0.000000 -> 1.000000" }),
                                                 entry (0.3f, { "C: 0.000000 -> 1.000000" }) };
    };
    const auto fallback = "R2 pool selector accepted this candidate as a best-effort fallback after all remaining "
                          "exact-signature-unique candidates exceeded the parameter-Jaccard target.";

    auto pool = makePool();
    // Entries 0 and 1 tie at 0.5 and the earlier one wins. Entry 1 then repeats the same changes,
    // so entry 2 is taken despite its 0.3, and with two picked there is no need for a fallback.
    EXPECT_EQ (selectPoolCandidates (pool, 2), (std::vector<int> { 0, 2 }));
    for (const auto& e : pool)
        EXPECT_FALSE (e.plan.diversity.bestEffortAccepted);

    pool = makePool();
    // Four are wanted but only three exist, so three come back, in the order they were picked.
    // Entry 1 is last because it is accepted only when nothing more distinct is left.
    EXPECT_EQ (selectPoolCandidates (pool, 4), (std::vector<int> { 0, 2, 1 }));
    // Read at the entry's index in the pool, 1, and not at its place in the selection, 2. The
    // reference is taken after the pool was refilled, since that assignment replaces the earlier
    // contents.
    const auto& nearRepeat = pool[1].plan;
    EXPECT_TRUE (nearRepeat.diversity.bestEffortAccepted);
    EXPECT_EQ (nearRepeat.diversity.mutationPasses, 1);
    EXPECT_EQ (nearRepeat.diversity.mutationReason, "pool_selection_near_param_jaccard_fallback");
    EXPECT_EQ (nearRepeat.validationWarnings, juce::StringArray (fallback));
    EXPECT_FALSE (pool[0].plan.diversity.bestEffortAccepted);

    // An empty pool gives an empty selection, however many were asked for, so the caller has to
    // cope with getting fewer than the target.
    std::vector<CandidatePoolEntry> empty;
    EXPECT_TRUE (selectPoolCandidates (empty, 4).empty());
}
