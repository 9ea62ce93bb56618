/*
 * Runs single candidate attempts and checks what each leaves behind: a pooled entry, a plan in the
 * run's result, or the reasons and counts of a rejection. The score and tally tests fill a plan by
 * hand and call the helper functions directly, while the others go through AttemptRig to
 * tryIntentCandidate. The rig owns the state that successive attempts share, so counter, pool and
 * signatures carry over from one attempt to the next. A test that needs a particular branch
 * overwrites the rig's facts after construction and before the first attempt.
 */
#include "EngineRunTestSupport.h"

#include "../Compiler/CompilerTestSupport.h"
#include "Genesis/GenerationCapabilityCatalog.h"

#include <algorithm>

using namespace orvane::intent;
using namespace orvane::intent::testing;

namespace
{
/** The shared state of one run's attempts, made as the run makes it. */
struct AttemptRig
{
    // Every member is initialised before this body runs, so the analysis at its end sees the
    // finished seed and can write to the result. The facts are worked out once here and not again
    // per attempt, which is why a test may overwrite them afterwards.
    AttemptRig (const juce::String& prompt, GenesisSeed runSeed)
        : seed (std::move (runSeed))
    {
        request.prompt = prompt;
        request.seedMode = seed.seedMode;
        // Keeps the request in step with the seed: only a variationOfCurrent seed asks for
        // refinement, so a test chooses between transforming and creating by the seed alone.
        request.refineCurrent = seed.seedMode == variationOfCurrent;
        facts = analyseGenesisRun (request, seed, 4, result);
    }

    void attempt (int index, bool repairFill = false)
    {
        // The context is made anew for each call but refers to the rig's own counter, pool, result
        // and tallies, so what an attempt writes there is still present for the next one.
        CandidateAttemptContext context { counter, pool, signatures, result, catalog, request, seed, compiler, flags, facts, tallies };
        tryIntentCandidate (context, index, repairFill);
    }

    GenesisSeed seed;
    GenesisRequest request;
    GenesisRunResult result;
    GenesisRunFacts facts;
    const GenerationCapabilityCatalog catalog = buildGenerationCapabilityCatalog();
    const GenesisWavetableView view = factoryTablesView();
    // Holds the address of the rig's own view, so view must stay declared above it. A copied rig
    // would still point at the view of the rig it was copied from.
    IntentCompilerContext compiler { &view };
    const GenesisFeatureFlags flags = makeGenesisRunOptions();
    int counter = 0;
    std::vector<CandidatePoolEntry> pool;
    std::set<juce::String> signatures;
    GenesisRunTallies tallies;
};

using CandidateAttempt = EngineRunSuite;
} // namespace

// The score adds 0.15 for the number of changes, full from 24 on, 0.55 for one minus the drift,
// and 0.15 for specificity. It then takes off 0.05 per degradation up to 0.3 and 0.025 per warning
// up to 0.2.
TEST (CandidateAttemptScore, SelectionScoreWeighsChangesFidelityAndSpecificity)
{
    struct Case { int changes; float drift; float specificity; int degradations; int warnings; float score; };
    // In the third row 12 changes earn half of 0.15, drift 0.5 half of 0.55 and specificity 0.5
    // half of 0.15; two degradations cost 0.1 and one warning 0.025, which leaves 0.3. In the
    // second row 8 degradations and 10 warnings both hit their caps: 0.85 - 0.3 - 0.2 = 0.35.
    const Case cases[] = {
        { 30, 0.0f, 1.0f, 0, 0, 0.85f },
        { 30, 0.0f, 1.0f, 8, 10, 0.35f },
        { 12, 0.5f, 0.5f, 2, 1, 0.075f + 0.275f + 0.075f - 0.1f - 0.025f },
        { 0, 1.0f, 0.0f, 0, 0, 0.0f },
        { 0, 1.5f, -1.0f, 0, 0, 0.0f },         // the terms are clamped, never negative
        { 24, -1.0f, 2.0f, 100, 100, 0.15f + 0.55f + 0.15f - 0.3f - 0.2f },
    };
    for (const auto& c : cases)
    {
        CandidatePlan record;
        record.changedParameterCount = c.changes;
        record.intentFidelity.promptDriftScore = c.drift;
        record.candidatePlan.promptSpecificity01 = c.specificity;
        record.degradationCount = c.degradations;
        for (int i = 0; i < c.warnings; ++i)
            record.validationWarnings.add ("w" + juce::String (i));
        EXPECT_NEAR (candidateSelectionScore (record), c.score, 1.0e-5f) << c.changes << " " << c.warnings;
    }
}

// The first reason is taken from the compile errors, then the validation errors, then the compile
// warnings, with a fixed code when all three are empty. The counts come from searching the
// messages' wording, so rewording a rejection message can silently change the tallies.
TEST (CandidateAttemptBooks, ARejectedAttemptKeepsItsFirstReasonAndTallies)
{
    struct Case
    {
        const char* name;
        juce::StringArray compileErrors, validationErrors, compileWarnings;
        const char* firstReason;
        // Expected counts for one recording; the loop records twice and so expects double.
        int zero, belowMinimum, nearInit;
    };
    // "Fewer than" counts both as below minimum and as near-init, as the first row shows. The
    // fourth row has two messages matching "zero" and two matching "fewer than", yet each tally
    // rises by one per attempt, not per message.
    const Case cases[] = {
        { "minimum change", { "Candidate changed fewer than 6 parameters." }, {}, {}, "Candidate changed fewer than 6 parameters.", 0, 1, 1 },
        { "zero change", { "Zero-change Transform rejected." }, {}, {}, "Zero-change Transform rejected.", 1, 0, 0 },
        { "near-init", {}, { "Candidate is NEAR-INIT." }, {}, "Candidate is NEAR-INIT.", 0, 0, 1 },
        { "each tally once", { "fewer than 4", "zero writes" }, { "Fewer than 2 routes", "zero again" }, {}, "fewer than 4", 1, 1, 1 },
        { "validation before warnings", {}, { "schema" }, { "warned" }, "schema", 0, 0, 0 },
        { "a warning alone", {}, {}, { "warned" }, "warned", 0, 0, 0 },
        { "nothing said", {}, {}, {}, "unknown_transform_reject", 0, 0, 0 },
    };
    for (const auto& c : cases)
    {
        CandidatePlan record;
        record.compile.errors = c.compileErrors;
        record.validationErrors = c.validationErrors;
        record.compile.warnings = c.compileWarnings;

        GenesisRunTallies tallies;
        // Recording the same plan twice separates the two kinds of bookkeeping: the reason lists
        // keep one copy of a text, while the counts go up each time.
        recordRejectedAttempt (tallies, record);
        recordRejectedAttempt (tallies, record);
        SCOPED_TRACE (c.name);
        EXPECT_EQ (firstRejectReason (record), c.firstReason);
        EXPECT_EQ (tallies.firstRejectReasons, juce::StringArray (c.firstReason));
        EXPECT_EQ (tallies.candidateRejectReasons, juce::StringArray (c.firstReason));
        EXPECT_EQ (tallies.zeroChangeRejectCount, 2 * c.zero);
        EXPECT_EQ (tallies.belowMinimumChangeRejectCount, 2 * c.belowMinimum);
        EXPECT_EQ (tallies.nearInitRejectCount, 2 * c.nearInit);
    }
}

// Repeating an index with unchanged state yields the same final values, so the second and third
// attempts meet a signature already taken. Such an attempt still advances the counter and leaves
// its plan in attemptPlans; only the pool stays as it was.
TEST_F (CandidateAttempt, AnAcceptedAttemptIsPooledAndTheSameResultAgainIsADuplicate)
{
    const auto convergence = "[AcceptWithWarning] Equivalent Transform attempts converged on one exact result; presentation kept one "
                             "representative.";
    // Both modes reject the duplicate, but only a transform notes it on the entry that was kept.
    for (const bool transform : { true, false })
    {
        SCOPED_TRACE (transform ? "transform" : "create");
        AttemptRig rig (transform ? "make it brighter" : "warm analog pad", transform ? transformSeed ({ { "FILTER1_CUTOFF", 1200.0f } })
                                                                                      : createSeed());
        rig.attempt (0);
        ASSERT_EQ (rig.pool.size(), 1u) << rig.tallies.firstRejectReasons.joinIntoString (" | ");
        EXPECT_EQ (rig.counter, 1);
        EXPECT_EQ (rig.result.attemptPlans.size(), 1);
        const auto& entry = rig.pool.front();
        EXPECT_EQ (entry.candidate.candidateId, entry.plan.candidateId);
        EXPECT_TRUE (entry.candidate.reportJson.isEmpty());
        EXPECT_FLOAT_EQ (entry.selectionScore, candidateSelectionScore (entry.plan));
        EXPECT_EQ (entry.plan.seedMode, transform ? "VariationOfCurrent" : "CreateFromInit");
        EXPECT_EQ (rig.result.attemptPlans[0].sourcePresetId, transform ? "current_state" : "");
        // Copied as a number before the repeats, because the kept plan's own count is raised in
        // place by later duplicates.
        const auto duplicatesBefore = entry.plan.diversity.signatureDuplicateCount;

        rig.attempt (0);
        rig.attempt (0);
        EXPECT_EQ (rig.pool.size(), 1u);
        EXPECT_EQ (rig.counter, 3);
        EXPECT_EQ (rig.result.attemptPlans.size(), 3);
        EXPECT_EQ (rig.tallies.duplicateFinalSignatureRejectCount, 2);
        EXPECT_EQ (rig.tallies.nearDuplicateRejectCount, 2);
        EXPECT_EQ (rig.tallies.firstRejectReasons, juce::StringArray ("duplicate_final_value_signature"));

        // Fetched again instead of going through entry: the size check above does not stop the
        // test, and a vector that had grown could have left that reference dangling.
        const auto& plan = rig.pool.front().plan;
        EXPECT_EQ (rig.tallies.validationWarnings.contains (convergence), transform);
        // Two duplicates raise the kept plan's count by two, but the convergence warning must
        // stand there just once.
        EXPECT_EQ (std::count (plan.validationWarnings.begin(), plan.validationWarnings.end(), juce::String (convergence)),
                   transform ? 1 : 0);
        EXPECT_EQ (plan.diversity.signatureDuplicateCount, duplicatesBefore + (transform ? 2 : 0));
        EXPECT_EQ (plan.diversity.duplicateSignatureCount, plan.diversity.signatureDuplicateCount);

        rig.attempt (1, true);
        // Holds whether or not the attempt at index 1 is accepted: the repair-fill count must
        // equal the entries added beyond the first, so a rejected fill counts as nothing.
        EXPECT_EQ (rig.tallies.repairFillCandidateCount, (int) rig.pool.size() - 1);
    }
}

TEST_F (CandidateAttempt, TheArpeggiatorGuardRejectsANewlyEnabledArpeggiator)
{
    // The seed's arpeggiator is on but the run believes it was off: to the guard that is a
    // candidate which switched it on.
    const auto arpOn = transformSeed ({ { "FILTER1_CUTOFF", 1200.0f }, { "ARP_ON", 1.0f } });
    const auto drift = "R2-i identity drift guard rejected Transform candidate: ARP_ON would be newly enabled by a non-ARP "
                       "FX/parameter edit.";

    // A transform whose prompt does not mention the arpeggiator arms the guard. Arming alone is
    // not enough to reject: seedArpOff must also be true, and the analysis sets it to false for
    // this seed, hence the override below.
    AttemptRig guarded ("make it brighter", arpOn);
    EXPECT_TRUE (guarded.facts.arpGuardArmed);
    EXPECT_FALSE (guarded.facts.seedArpOff);
    guarded.facts.seedArpOff = true;
    guarded.attempt (0);
    EXPECT_TRUE (guarded.pool.empty());
    EXPECT_TRUE (guarded.result.identityDriftPrevented);
    EXPECT_EQ (guarded.result.identityDriftWarnings, juce::StringArray (drift));
    EXPECT_TRUE (guarded.tallies.validationWarnings.contains (drift));
    EXPECT_TRUE (guarded.tallies.validationDiagnostics.contains ("identity_drift_prevented:ARP_ON:newly_enabled"));
    // The tallies hold a shorter reason than the drift warning, so the two texts have to be kept
    // in step separately.
    EXPECT_EQ (guarded.tallies.firstRejectReasons, juce::StringArray ("identity drift guard rejected ARP_ON enable"));

    // Same seed and same override as above, so the mention of the arp in the prompt is the one
    // difference. Only the guard's silence is checked, not whether the candidate was pooled.
    AttemptRig mentioned ("make the arp brighter", arpOn);
    EXPECT_FALSE (mentioned.facts.arpGuardArmed);
    mentioned.facts.seedArpOff = true;
    mentioned.attempt (0);
    EXPECT_FALSE (mentioned.result.identityDriftPrevented);
    EXPECT_FALSE (mentioned.tallies.validationWarnings.contains (drift));

    // Here the arpeggiator really is off in the seed, yet the guard stays unarmed because nothing
    // is being transformed.
    AttemptRig create ("warm analog pad", createSeed());
    EXPECT_FALSE (create.facts.arpGuardArmed);
    EXPECT_TRUE (create.facts.seedArpOff);
}

TEST_F (CandidateAttempt, AnAtomicRemovalThatMissesItsContractIsNeverPooled)
{
    AttemptRig rig ("make it brighter", transformSeed ({ { "FILTER1_CUTOFF", 1200.0f } }));
    // The contract is forced onto a brightness prompt whose seed lists only a cutoff, so the
    // attempt has no reason to fulfil remove_delay. The plan must still be kept in attemptPlans
    // although the pool stays empty.
    rig.facts.atomicIntent = true;
    rig.facts.semanticContractType = "remove_delay";
    rig.attempt (0);
    EXPECT_TRUE (rig.pool.empty());
    EXPECT_TRUE (rig.tallies.hardValidationErrors.contains (
        "[HardReject] Atomic Transform semantic contract not satisfied after repair: remove_delay"));
    EXPECT_EQ (rig.tallies.firstRejectReasons, juce::StringArray ("Atomic Transform semantic contract not satisfied: remove_delay"));
    EXPECT_EQ (rig.result.attemptPlans.size(), 1);
}

TEST_F (CandidateAttempt, ThePlanCarriesTheSeedOfItsMode)
{
    // A retrieval seed is made from a create seed by changing mode and source; its source text
    // then has to reappear as the plan's sourcePresetId, whereas a transform reports the fixed
    // "current_state".
    auto library = createSeed();
    library.seedMode = retrievalSeed;
    library.source = "library:Warm Keys";

    struct Case { GenesisSeed seed; const char* mode; const char* sourcePresetId; bool transform; };
    const Case cases[] = {
        { createSeed(), "CreateFromInit", "", false },
        { transformSeed ({ { "FILTER1_CUTOFF", 1200.0f } }), "VariationOfCurrent", "current_state", true },
        { library, "RetrievalSeed", "library:Warm Keys", false },
    };
    for (const auto& c : cases)
    {
        AttemptRig rig ("warm keys a little brighter", c.seed);
        rig.attempt (0);
        ASSERT_EQ (rig.result.attemptPlans.size(), 1);
        const auto& plan = rig.result.attemptPlans.getReference (0);
        SCOPED_TRACE (c.mode);
        EXPECT_EQ (plan.seedMode, c.mode);
        EXPECT_EQ (plan.sourcePresetId, c.sourcePresetId);
        EXPECT_EQ (plan.seedSource, c.seed.source);
        EXPECT_EQ (plan.loadedPatchIndependent, c.seed.loadedPatchIndependent);
        EXPECT_EQ (plan.isTransform, c.transform);
        // Acceptance is not what this test is about, so the pooled copy is checked only if there
        // is one. The plan in attemptPlans is required in either case.
        if (! rig.pool.empty())
        {
            EXPECT_EQ (rig.pool.front().plan.seedSourceName, c.seed.source);
            EXPECT_EQ (rig.pool.front().plan.seedMode, c.mode);
        }
    }
}
