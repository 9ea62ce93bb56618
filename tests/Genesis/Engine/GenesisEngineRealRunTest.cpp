/*
 * Runs the whole engine on the INIT state of a real processor and checks the candidates, their
 * reports and the outcomes that yield no candidate. A test builds a request and a seed, passes
 * them to the engine with a capability catalog and a set of wavetables, and reads everything back
 * from the returned result. Create runs start from the shared INIT tree itself, Transform runs
 * from a copy with chosen values written in. One plain test covers the step that turns an engine
 * context into the wavetable view, and needs no processor.
 */
#include "EngineRunTestSupport.h"

#include "../Compiler/CompilerTestSupport.h"
#include "Genesis/GenerationCapabilityCatalog.h"
#include "Genesis/Planner/LibrarySeedRanking.h"
#include "Genesis/Transactions/StateHash.h"

#include <set>

using namespace orvane::intent;
using namespace orvane::intent::testing;

namespace
{
/** The engine context of a plain installation: Basic Shapes and the 33 factory tables. */
GenesisEngineContext factoryContext()
{
    // Each index is entered twice, as a registry entry and as an allowed table, because an entry
    // missing from the allowed list never reaches the view.
    GenesisEngineContext context;
    for (int index = 1; index <= 34; ++index)
    {
        WavetableRegistryEntry entry;
        entry.index = index;
        entry.id = "factory-" + juce::String (index);
        context.wavetableEntries.push_back (entry);
        context.allowedTableIndices.push_back (index);
    }
    return context;
}

// GoogleTest makes a new fixture object for each test, so the catalog and the view are rebuilt
// every time, while the costly processor is made once for the suite.
struct GenesisEngineRealRun : EngineRunSuite
{
    const GenerationCapabilityCatalog catalog = buildGenerationCapabilityCatalog();
    const GenesisWavetableView view = factoryTablesView();

    GenesisRunResult run (const GenesisRequest& request, const GenesisSeed& seed, int count = 4)
    {
        return runGenesisEngine (request, seed, catalog, count, makeGenesisRunOptions(), view);
    }
};
} // namespace

TEST_F (GenesisEngineRealRun, CreateFromInitGivesFourDistinctCandidatesWithReports)
{
    const auto seed = createSeed();
    // The seed holds a reference to the shared INIT tree, since copying a ValueTree does not copy
    // its contents. A write by the engine would leak into the other tests, so the hash is taken
    // before the run and compared after it.
    const auto seedHash = hashStateSnapshot (seed.state);
    const auto context = factoryContext();

    // This overload takes the wavetables as an engine context; the other runs of this fixture go
    // through run() with a finished view.
    const auto result = runGenesisEngine (request ("warm analog pad with slow movement", createFromInit), {}, seed, catalog, 4,
                                          makeGenesisRunOptions(), context, {}, {});

    EXPECT_TRUE (result.passed) << result.developerFailureReason;
    EXPECT_TRUE (result.resolved);
    EXPECT_EQ (result.userOutcomeKind, outcomeSuccess);
    EXPECT_EQ (result.userMessage, "Generated four preview candidates. Preview one, then Accept as Current to Transform or Save Preset.");
    EXPECT_TRUE (result.error.isEmpty() && result.developerFailureReason.isEmpty() && result.finalFailureReason.isEmpty());
    EXPECT_EQ (result.intentClass, "create");
    EXPECT_EQ (result.transformTaskType, transformNone);
    EXPECT_EQ (result.analysis.soundType, rolePad);
    EXPECT_EQ (result.targetCandidateCount, 4);
    // A target of four allows 3 x 4 = 12 attempts, and the four results are picked out of what
    // those attempts give.
    EXPECT_EQ (result.attemptedCandidateCount, 12);
    EXPECT_EQ (result.attemptPlans.size(), 12);
    EXPECT_EQ (result.actualCandidateCount, 4);
    EXPECT_FALSE (result.partialCandidateSet);
    // These two are assertions because the loop below reads both arrays by index up to 3.
    ASSERT_EQ (result.candidates.size(), 4);
    ASSERT_EQ (result.plans.size(), 4);
    EXPECT_EQ (hashStateSnapshot (seed.state), seedHash) << "the seed is never written";

    // Sets drop duplicates, so a size of 4 after the loop proves that all four values differ.
    std::set<juce::String> ids, stateHashes, signatures;
    for (int i = 0; i < 4; ++i)
    {
        const auto& candidate = result.candidates.getReference (i);
        const auto& plan = result.plans.getReference (i);
        SCOPED_TRACE (i);
        EXPECT_EQ (candidate.candidateId, plan.candidateId);
        EXPECT_EQ (candidate.presetInfo.author, "Orvane Intent Engine");
        EXPECT_EQ (candidate.presetInfo.description, "Generated from local deterministic intent.");
        EXPECT_FALSE (candidate.presetInfo.name.isEmpty());
        ids.insert (candidate.candidateId);
        stateHashes.insert (hashStateSnapshot (candidate.state));
        signatures.insert (plan.diversity.finalValueSignatureHash);
        EXPECT_NE (hashStateSnapshot (candidate.state), seedHash);
        EXPECT_GT (plan.changedParameterCount, 0);

        // Each plan carries the totals of the whole run, 12 attempts and 4 results, and not a
        // count of its own.
        EXPECT_EQ (plan.attemptedCandidateCount, 12);
        EXPECT_EQ (plan.actualCandidateCount, 4);
        EXPECT_TRUE (plan.finalResultPassed);
        EXPECT_EQ (plan.seedMode, "CreateFromInit");
        EXPECT_EQ (plan.seedSourceName, seed.source);

        const auto report = juce::JSON::parse (candidate.reportJson);
        ASSERT_TRUE (report.isObject()) << candidate.reportJson;
        EXPECT_EQ (report["schemaVersion"].toString(), "1.5.0");
        EXPECT_EQ (report["variationName"].toString(), plan.variationName);
        EXPECT_EQ (report["userOutcomeKind"].toString(), "Success");
        // Must stop the test when empty, since the next line dereferences the optional.
        ASSERT_TRUE (candidate.presetInfo.generated.has_value());
        // The report is stored three times, in the candidate, its preset info and its generation
        // info, and the copies must stay identical.
        EXPECT_EQ (candidate.presetInfo.generated->candidateReportJson, candidate.reportJson);
        EXPECT_EQ (candidate.generationInfo.candidateReportJson, candidate.reportJson);
    }
    EXPECT_EQ (ids.size(), 4u);
    EXPECT_EQ (stateHashes.size(), 4u);
    EXPECT_EQ (signatures.size(), 4u);

    // A requested count of 0 is raised to 1. Three attempts per candidate would be 3, but the
    // floor of 8 applies. The message keeps its plural form even for one candidate.
    const auto single = run (request ("warm analog pad with slow movement", createFromInit), seed, 0);
    EXPECT_EQ (single.targetCandidateCount, 1);
    EXPECT_EQ (single.attemptedCandidateCount, 8);
    EXPECT_EQ (single.candidates.size(), 1);
    EXPECT_EQ (single.userMessage, "Generated 1 preview candidates.");
}

TEST_F (GenesisEngineRealRun, TransformTasksThatNeverAttemptACandidate)
{
    // The manual mode choice does not let the request through; it only shows up as "=true" at the
    // end of the developer reason.
    auto newSound = request ("generate a new bass from scratch", variationOfCurrent);
    newSound.manuallySelectedMode = true;
    const auto blocked = run (newSound, transformSeed());
    EXPECT_EQ (blocked.transformTaskType, newSoundInTransform);
    EXPECT_EQ (blocked.finalFailureReason, "new_sound_in_transform");
    EXPECT_EQ (blocked.userOutcomeKind, outcomeSuggestCreate);
    EXPECT_EQ (blocked.userMessage, "That sounds like a new sound. Use Create, or describe how to change the current patch.");
    EXPECT_EQ (blocked.developerFailureReason,
               "New-sound request was blocked in Transform; no CreateFromInit fallback was run. manuallySelectedMode=true");
    EXPECT_EQ (blocked.attemptedCandidateCount, 0);
    EXPECT_EQ (blocked.minimumPublicCandidateCount, 0);

    // A prompt without any usable word is refused as well, but with the outcome for an unchanged
    // patch and not with the suggestion to use Create.
    const auto unknown = run (request ("hmm", variationOfCurrent), transformSeed());
    EXPECT_EQ (unknown.transformTaskType, unknownNoMutation);
    EXPECT_EQ (unknown.finalFailureReason, "unknown_no_mutation");
    EXPECT_EQ (unknown.userOutcomeKind, outcomeSafeNoMutation);
    EXPECT_EQ (unknown.userMessage, "Genesis couldn't confidently map that Transform. Your patch is unchanged.");
    EXPECT_EQ (unknown.developerFailureReason,
               "Transform classifier found no actionable descriptor or target; generation was skipped.");
    EXPECT_EQ (unknown.attemptedCandidateCount, 0);
    EXPECT_TRUE (unknown.candidates.isEmpty());
}

TEST_F (GenesisEngineRealRun, ATransformRefinesTheCurrentSound)
{
    // INIT's filter is fully open, so the cutoff is lowered to 1200 Hz first; otherwise there
    // would be nothing left to brighten.
    const auto seed = transformSeed ({ { "FILTER1_CUTOFF", 1200.0f } });
    const auto result = run (request ("make it brighter", variationOfCurrent), seed);

    EXPECT_TRUE (result.resolved);
    EXPECT_EQ (result.transformTaskType, parameterDelta);
    EXPECT_EQ (result.intentClass, "transform");
    EXPECT_EQ (result.minimumPublicCandidateCount, 1);
    EXPECT_TRUE (result.passed) << result.developerFailureReason << "\n" << result.firstRejectReasons.joinIntoString ("\n");
    // A Transform begins with four attempts and goes on, up to twelve, only when those were not
    // enough. The repair flag must be on exactly when the count passed four.
    EXPECT_GE (result.attemptedCandidateCount, 4);
    EXPECT_LE (result.attemptedCandidateCount, 12);
    EXPECT_EQ (result.repairFillAttempted, result.attemptedCandidateCount > 4);
    EXPECT_EQ (result.partialCandidateSet, result.candidates.size() < 4);
    // The number of candidates may vary from one to four, so the check covers whichever came out:
    // each must have a cutoff above the seed's 1200 Hz.
    for (const auto& candidate : result.candidates)
    {
        EXPECT_EQ (candidate.presetInfo.description, "Generated from local deterministic Transform refinement.");
        EXPECT_GT (readParameterValueFromState (candidate.state, "FILTER1_CUTOFF").value, 1200.0f);
    }
}

TEST (GenesisEngineContextView, OnlyAllowedIndexedTablesReachTheView)
{
    GenesisEngineContext context;
    // The flags are set separately because they end up in different view fields: an unavailable
    // table becomes hidden, a missing one is no longer present, and neither is dropped for it.
    const auto add = [&context] (int index, const char* id, bool available, bool missing)
    {
        WavetableRegistryEntry entry;
        entry.index = index;
        entry.id = id;
        entry.available = available;
        entry.missing = missing;
        context.wavetableEntries.push_back (entry);
    };
    add (1, "basic", true, false);
    add (0, "never-indexed", true, false);
    add (5, "hidden", false, false);
    add (7, "not-allowed", true, false);
    add (9, "gone", false, true);
    // Tables 0 and 7 are not listed, so they are left out. The order 9, 1, 5 is deliberate: the
    // view must come out as 1, 5, 9, following the registry and not this list.
    context.allowedTableIndices = { 9, 1, 5 };

    const auto view = makeGenesisWavetableView (context);
    ASSERT_EQ (view.entries.size(), 3u);
    EXPECT_EQ (view.entries[0].stableId, "basic");
    EXPECT_EQ (view.entries[1].stableId, "hidden");
    EXPECT_TRUE (view.entries[1].hidden);
    EXPECT_EQ (view.entries[2].stableId, "gone");
    EXPECT_FALSE (view.entries[2].present);
    EXPECT_EQ (view.findEntry (7), nullptr);
    EXPECT_EQ (view.behaviour, nullptr);
}

TEST_F (GenesisEngineRealRun, BrighterThanFullyOpenChangesNothingAndSaysSo)
{
    // INIT's filter is fully open: no attempt finds anything to brighten.
    const auto result = run (request ("make it brighter", variationOfCurrent), transformSeed());
    // The run fails but still counts as resolved: it reached a definite answer, which is that
    // nothing needed changing.
    EXPECT_FALSE (result.passed);
    EXPECT_TRUE (result.resolved);
    EXPECT_TRUE (result.repairFillAttempted);
    EXPECT_EQ (result.attemptedCandidateCount, 12);
    // The "already seems close" message depends on this count being equal to the attempts, 12 of
    // 12. A single attempt that failed for another reason would give the less certain message.
    EXPECT_EQ (result.zeroChangeRejectCount, 12);
    EXPECT_EQ (result.finalFailureReason, "safe_no_mutation");
    EXPECT_EQ (result.developerFailureReason, "No valid candidates generated.");
    EXPECT_EQ (result.error, result.developerFailureReason);
    EXPECT_EQ (result.userOutcomeKind, outcomeSafeNoMutation);
    EXPECT_EQ (result.userMessage, "Your patch already seems close to that request. Try a stronger direction.");
    EXPECT_TRUE (result.candidates.isEmpty());
    EXPECT_FALSE (result.compileFailureReasonCounts.isEmpty());
}
