/*
 * Tests how a Genesis candidate, written in fixed chain parameter ids, is carried over to the
 * modules of the Rorizoroz engine and back. The plain tests cover the mapping table and the rule
 * for clear requests. The fixture tests apply a preview through the processor, then check the
 * modules, the slot parameters and the report. Restoring must undo the preview, so several tests
 * compare module counts or state hashes afterwards. The last test goes the other way and reads
 * live module values into a seed.
 */
#include "TransactionTestSupport.h"

#include "FX/RorizorozStateTrees.h"
#include "Genesis/Transactions/IntentFxProjection.h"
#include "Parameters/FxParameterIds.h"

using namespace orvane::intent;
using orvane::test::TransactionFixture;

TEST (IntentFxProjection, FixedChainIdsMapToTheirModuleTypeInSearchOrder)
{
    struct Case { const char* id; const char* type; const char* suffix; };

    // The suffix cannot be derived by lower-casing the id: DELAY_TAP_FB_3 becomes tap_feedback_3
    // and DYN stands for the type Dynamics. The pairs have to come from a table.
    const Case mapped[] = {
        { "DIST_MIX", "Distortion", "mix" },     { "EQ_MID_FREQ", "EQ", "mid_freq" },
        { "DELAY_FEEDBACK", "Delay", "feedback" }, { "DELAY_TAP_FB_3", "Delay", "tap_feedback_3" },
        { "REVERB_BYPASS", "Reverb", "bypass" }, { "CHORUS_MIX", "Chorus", "mix" },
        { "PHASER_RATE", "Phaser", "rate" },     { "PRISM_MIX", "Prism", "mix" },
        { "DYN_CEILING", "Dynamics", "ceiling" },
    };

    for (const auto& c : mapped)
    {
        SCOPED_TRACE (c.id);
        const auto mapping = findRorizorozParamMapping (c.id);
        ASSERT_TRUE (mapping.has_value());
        EXPECT_EQ (mapping->moduleType, c.type);
        EXPECT_EQ (mapping->suffix, c.suffix);
    }

    // Lookup is exact, so lower case, a trailing space and the empty id find nothing.
    for (const auto* unmapped : { "FILTER1_CUTOFF", "dist_mix", "DELAY_MIX ", "" })
        EXPECT_FALSE (findRorizorozParamMapping (unmapped).has_value()) << unmapped;

    // The ORVANE EQ is not a type Genesis projects onto.
    const auto& eqMap = getRorizorozModuleParamMap ("OrvaneEQ");
    // front() needs at least one entry, so an empty map stops the test here.
    ASSERT_FALSE (eqMap.empty());
    EXPECT_FALSE (findRorizorozParamMapping (eqMap.front().fixedChainId).has_value());
}

TEST (IntentFxProjection, ClearRequestsNeedBothValuesHeld)
{
    // A clear needs both values present and matching. An absent value is not read as zero, 0.00001
    // still counts as zero, and a bypass of 0.4 does not count as on. For the reverb the pair is a
    // mix of zero with the bypass on; for the delay it is mix and feedback both at zero.
    struct Case { std::vector<std::pair<const char*, float>> values; bool delay, reverb; };

    const Case cases[] = {
        { { { "DELAY_MIX", 0.0f }, { "DELAY_FEEDBACK", 0.0f } }, true, false },
        { { { "DELAY_MIX", 0.0f } }, false, false },                                  // feedback absent
        { { { "DELAY_MIX", 0.0f }, { "DELAY_FEEDBACK", 0.2f } }, false, false },
        { { { "DELAY_MIX", 0.00001f }, { "DELAY_FEEDBACK", 0.00001f } }, true, false },
        { { { "REVERB_MIX", 0.0f }, { "REVERB_BYPASS", 1.0f } }, false, true },
        { { { "REVERB_MIX", 0.0f }, { "REVERB_BYPASS", 0.4f } }, false, false },
        { { { "REVERB_MIX", 0.3f }, { "REVERB_BYPASS", 1.0f } }, false, false },
        { { { "REVERB_BYPASS", 1.0f } }, false, false },                              // mix absent
    };

    for (const auto& c : cases)
    {
        // A bare tree with the parameter ids as properties is enough, because the read needs no
        // processor.
        juce::ValueTree candidate ("PARAMS_V2");

        for (const auto& [id, value] : c.values)
            candidate.setProperty (id, value, nullptr);

        SCOPED_TRACE (candidate.toXmlString());
        const auto requests = FxClearRequests::read (candidate);
        EXPECT_EQ (requests.delay, c.delay);
        EXPECT_EQ (requests.reverb, c.reverb);
        // A clear covers some of a type's parameters, not all of them: the delay's tone is
        // included but its time is not, and the reverb's size is included but its tone is not.
        // Without a request nothing checked here is covered.
        EXPECT_EQ (requests.covers ("Delay", "DELAY_TONE"), c.delay);
        EXPECT_FALSE (requests.covers ("Delay", "DELAY_TIME"));
        EXPECT_EQ (requests.covers ("Reverb", "REVERB_SIZE"), c.reverb);
        EXPECT_FALSE (requests.covers ("Reverb", "REVERB_TONE"));
    }

    // Having no engine is allowed and gives no slots.
    EXPECT_TRUE (collectProjectionSlots (nullptr, "Delay", true).isEmpty());
}

//==============================================================================
TEST_F (TransactionFixture, AMissingModuleIsInsertedOnItsLaneAndReceivesTheCandidatesValues)
{
    struct Case { const char* occupant; int occupiedLane; int expectedLane; };

    // Delay prefers lane 2; when another module holds it, the lowest free lane.
    for (const auto& c : { Case { nullptr, -1, 2 }, Case { "Chorus", 2, 0 } })
    {
        SCOPED_TRACE (c.expectedLane);

        if (c.occupant != nullptr)
        {
            // An empty id means that the module was not added.
            ASSERT_FALSE (engine().addModuleAtSlot (0, c.occupant, c.occupiedLane).isEmpty());
        }

        IntentTransactionReport report;
        juce::String message;
        ASSERT_TRUE (processor.applyIntentCandidatePreview (candidateWith ({ { "DELAY_MIX", 0.3f } }), &message, &report)) << message;

        // The candidate changes a delay value while the chain holds no delay, so exactly one
        // module has to be inserted for it.
        const auto& inserted = processor.getIntentTransactions().getIntentPreviewInsertedModuleIds();
        ASSERT_EQ (inserted.size(), 1);
        const auto index = engine().findEntryIndexById (inserted[0]);
        ASSERT_GE (index, 0);
        EXPECT_EQ (engine().getEntry (index).lane, c.expectedLane);

        // The state tree is checked besides the engine, since both must describe the same chain.
        // The new module is the last child because it is appended.
        const auto chain = processor.getValueTreeState().state.getChildWithName (rorizoroz::chainType);
        const auto slot = chain.getChild (chain.getNumChildren() - 1);
        EXPECT_EQ (slot.getType(), rorizoroz::slotType);
        EXPECT_EQ (slot[rorizoroz::typeProperty].toString(), "Delay");
        EXPECT_EQ (slot[rorizoroz::idProperty].toString(), inserted[0]);
        EXPECT_EQ ((int) slot[rorizoroz::bypassProperty], 0);
        EXPECT_EQ ((int) slot[rorizoroz::laneProperty], c.expectedLane);

        // Every mapped delay value reaches the new module, the unchanged ones too.
        const auto mixId = makeRorizorozSlotParamId (c.expectedLane, "Delay", "mix");
        const auto feedbackId = makeRorizorozSlotParamId (c.expectedLane, "Delay", "feedback");
        EXPECT_NEAR (live (mixId), 0.3f, 0.0001f);
        // The candidate does not set the feedback; it must equal the fixed chain's live value
        // rather than the new module's own default.
        EXPECT_NEAR (live (feedbackId), live ("DELAY_FEEDBACK"), 0.0001f);

        const auto& checks = report.candidateMaterializedLiveValueChecks;
        // The insertion is reported ahead of the values written to the module. Each value line
        // reads fixed id, slot id, then the value with six decimals.
        EXPECT_EQ (checks[0], "inserted Rorizoroz module Delay=" + inserted[0]);
        EXPECT_TRUE (checks.contains ("DELAY_MIX=>" + mixId + "=0.300000"));
        EXPECT_TRUE (checks.contains ("DELAY_FEEDBACK=>" + feedbackId + "=" + juce::String (live ("DELAY_FEEDBACK"), 6)));
        EXPECT_TRUE (report.rorizorozProjectionApplied);
        // The mix is 0.3, so this is no clear request.
        EXPECT_FALSE (report.rorizorozDelayCleared);
        EXPECT_TRUE (message.contains ("\ncandidate materialized live value checks: inserted Rorizoroz module Delay="));
        EXPECT_TRUE (processor.getIntentTransactions().getIntentPreviewWrittenParamIds().contains (feedbackId));

        // Restoring takes out the module that the preview inserted, which also leaves the chain
        // ready for the next round of the loop.
        ASSERT_TRUE (processor.restoreIntentPreview());
        EXPECT_EQ (countModulesOfType ("Delay"), 0);
    }
}

TEST_F (TransactionFixture, AClearGoesToEveryModuleOfTheTypeAndAChangeOnlyToTheActiveOne)
{
    const auto first = engine().addModuleAtSlot (0, "Delay", 2);
    const auto second = engine().addModuleAtSlot (1, "Delay", 5);
    ASSERT_FALSE (first.isEmpty() || second.isEmpty());

    for (const auto lane : { 2, 5 })
    {
        // Both modules start at 0.5, so the zeros checked later can come only from the clear.
        orvane::params::setParameterPlainValue (processor.getValueTreeState().getParameter (makeRorizorozSlotParamId (lane, "Delay", "mix")), 0.5f);
        orvane::params::setParameterPlainValue (processor.getValueTreeState().getParameter (makeRorizorozSlotParamId (lane, "Delay", "feedback")), 0.5f);
    }

    IntentTransactionReport report;
    // Mix and feedback are both zero, which makes this a clear request for the delay. The filter
    // value is an ordinary change in the same candidate.
    ASSERT_TRUE (processor.applyIntentCandidatePreview (candidateWith ({ { "DELAY_MIX", 0.0f }, { "DELAY_FEEDBACK", 0.0f },
                                                                           { "FILTER1_CUTOFF", 500.0f } }),
                                                        nullptr, &report));
    EXPECT_TRUE (report.rorizorozProjectionApplied && report.rorizorozDelayCleared);
    EXPECT_FALSE (report.rorizorozReverbCleared);

    // The clear has to reach lane 5 as well, although an ordinary change would stop at lane 2.
    for (const auto lane : { 2, 5 })
    {
        EXPECT_EQ (live (makeRorizorozSlotParamId (lane, "Delay", "mix")), 0.0f) << lane;
        EXPECT_EQ (live (makeRorizorozSlotParamId (lane, "Delay", "feedback")), 0.0f) << lane;
    }

    ASSERT_TRUE (processor.restoreIntentPreview());
    EXPECT_EQ (engine().getNumModules(), 2);   // the user's modules stay

    // A change that is no clear reaches only the type's active module (the first by default).
    ASSERT_TRUE (processor.applyIntentCandidatePreview (candidateWith ({ { "DELAY_MIX", 0.2f } }), nullptr, &report));
    // The 0.5 on lane 5 proves two things: the restore above brought the value back from zero, and
    // the new change did not touch the second module.
    EXPECT_NEAR (live (makeRorizorozSlotParamId (2, "Delay", "mix")), 0.2f, 0.0001f);
    EXPECT_NEAR (live (makeRorizorozSlotParamId (5, "Delay", "mix")), 0.5f, 0.0001f);
    // The same report object was true here after the first preview, so each preview has to write
    // the flag afresh.
    EXPECT_FALSE (report.rorizorozDelayCleared);
}

TEST_F (TransactionFixture, ABypassedReverbAsksForNoModuleAndAFullChainTakesNone)
{
    // Taken before the preview so that the restore can be checked against the complete state and
    // not just the module count.
    const auto hashBefore = liveHash();
    // The mix of 0.4 would call for a reverb, but with the bypass on it could not be heard, so
    // none is inserted. It is no clear request either, because the mix is not zero.
    ASSERT_TRUE (processor.applyIntentCandidatePreview (candidateWith ({ { "REVERB_MIX", 0.4f }, { "REVERB_BYPASS", 1.0f } })));
    EXPECT_EQ (engine().getNumModules(), 0);
    ASSERT_TRUE (processor.restoreIntentPreview());
    EXPECT_EQ (liveHash(), hashBefore);

    // Fills all the places with a type other than the chorus, so there is neither a free place nor
    // an existing module for the candidate to use.
    for (int i = 0; i < RorizorozEngine::maxModules; ++i)
        ASSERT_FALSE (processor.addModule (i, "EQ").isEmpty());

    const auto fullChainHash = liveHash();
    // A full chain takes no module: the rest of the candidate plays, the chorus is left out.
    juce::String message;
    ASSERT_TRUE (processor.applyIntentCandidatePreview (candidateWith ({ { "CHORUS_MIX", 0.5f }, { "FILTER1_CUTOFF", 500.0f } }), &message))
        << message;
    EXPECT_EQ (engine().getNumModules(), RorizorozEngine::maxModules);
    EXPECT_TRUE (collectProjectionSlots (&engine(), "Chorus", true).isEmpty());
    EXPECT_NEAR (live ("FILTER1_CUTOFF"), 500.0f, 0.5f);
    ASSERT_TRUE (processor.restoreIntentPreview());
    // The hash covers the filter change too, so the restore must work even when part of the
    // candidate was left out.
    EXPECT_EQ (liveHash(), fullChainHash);
}

TEST_F (TransactionFixture, TheSeedCarriesTheLiveModulesValuesUnderTheFixedChainIds)
{
    // Captured while the chain is empty, as the reference case: with no module to read from, the
    // seed must hash the same as the live state.
    const auto plainSeed = processor.captureIntentSeedState();
    EXPECT_EQ (CopperWrenAudioProcessor::hashState (plainSeed), liveHash());   // no module: the plain copy

    ASSERT_FALSE (engine().addModuleAtSlot (0, "Reverb", 3).isEmpty());
    // Written to the slot's parameters only. The fixed chain's REVERB_SIZE stays as it was, so the
    // two differ when the seed is captured.
    orvane::params::setParameterPlainValue (processor.getValueTreeState().getParameter ("rorizoroz_3_reverb_size"), 0.8f);
    orvane::params::setParameterPlainValue (processor.getValueTreeState().getParameter ("rorizoroz_3_reverb_mix"), 0.45f);
    // Remembered before the capture, to show afterwards that capturing writes into the copy and
    // not into the live fixed chain.
    const auto liveSize = live ("REVERB_SIZE");

    const auto seed = processor.captureIntentSeedState();
    // The seed is read under the fixed id but must hold the slot's value, since Genesis works with
    // fixed chain ids.
    EXPECT_NEAR (orvane::params::readParameterValueFromTree (seed, "REVERB_SIZE").value, live ("rorizoroz_3_reverb_size"), 0.0001);
    EXPECT_NEAR (orvane::params::readParameterValueFromTree (seed, "REVERB_MIX").value, 0.45, 0.0001);
    EXPECT_EQ (live ("REVERB_SIZE"), liveSize);   // the live state is not changed
}
