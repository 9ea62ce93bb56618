/*
 * Pins down how a planner state resolves to effect slots and parameter values, using small
 * juce::ValueTree states built in memory. The tests climb in layers: reading the chain, picking
 * the active slot of a type, judging whether a module processes or is cleared, then reading one
 * slot's value. The last two combine these on a reference and a candidate state, where the slot
 * list read from the reference decides which index a value is resolved for. Each test builds its
 * own states, so none depends on another having run.
 */
#include "Genesis/Planner/FxRouteResolution.h"

#include "Parameters/FxParameterIds.h"
#include "PlannerStateFixtures.h"

#include <gtest/gtest.h>

using namespace orvane::intent;
using namespace plannertest;

namespace
{
// Asks the production mapping for the per-lane id instead of spelling it out, so the tests keep to
// whatever id format the mapping uses.
juce::String laneId (int lane, const char* type, const char* fixedChainId)
{
    return mapLegacyFxParamIdToSlotParamId (lane, type, fixedChainId);
}

// Writes straight into the tree with no undo manager. A juce::ValueTree is a handle to shared
// data, so every handle to the same node sees the new value.
void setValue (juce::ValueTree& state, const juce::String& id, float value)
{
    state.setProperty (juce::Identifier (id), value, nullptr);
}
} // namespace

TEST (FxRouteResolution, ChainSlotsAreReadInOrderAndAStateWithoutAChainPlaysTheFixedSix)
{
    // DELAY_MIX is present only to show that a loose parameter does not count as a chain: the
    // result is still the fixed six, with lane equal to position.
    const auto legacy = readFxChainSlots (makeState ({ { "DELAY_MIX", 0.3f } }));
    const char* legacyTypes[] = { "Distortion", "EQ", "Delay", "Reverb", "Chorus", "Phaser" };
    // Must be an ASSERT, because the loop below indexes six elements and would read past the end
    // of a shorter vector.
    ASSERT_EQ (legacy.size(), 6u);

    for (int i = 0; i < 6; ++i)
    {
        SCOPED_TRACE (legacyTypes[i]);
        EXPECT_EQ (legacy[(size_t) i].type, legacyTypes[i]);
        EXPECT_EQ (legacy[(size_t) i].namespaceLane, i);
        EXPECT_TRUE (legacy[(size_t) i].id.isEmpty());
        EXPECT_FALSE (legacy[(size_t) i].bypass);
        EXPECT_FALSE (legacy[(size_t) i].synthetic);
    }

    EXPECT_EQ (makeLegacyFxChainSlots().size(), 6u);

    // Four slots go in and three come out: the Delay on lane 8 is dropped while Prism on lane 7
    // stays. The results keep chain order, not lane order, so the lanes read 6, 0, 7. Prism also
    // shows that a type outside the fixed six is kept.
    auto state = addChain (makeState(), { { "Reverb", 6, true, "rev-a" }, { "Delay", 8 }, { "Delay", 0, false, "dly-b" },
                                          { "Prism", 7 } });
    // A slot without a lane and a child that is not a slot are dropped too.
    auto chain = state.getChildWithName (rorizoroz::chainType);
    // The children appended here land in the state itself, since chain is a handle to the state's
    // own node and not a copy.
    juce::ValueTree laneless (rorizoroz::slotType);
    laneless.setProperty (rorizoroz::typeProperty, "Chorus", nullptr);
    chain.appendChild (laneless, nullptr);
    chain.appendChild (juce::ValueTree ("Card"), nullptr);

    const auto slots = readFxChainSlots (state);
    ASSERT_EQ (slots.size(), 3u);
    EXPECT_EQ (slots[0].type, "Reverb");
    EXPECT_EQ (slots[0].id, "rev-a");
    EXPECT_EQ (slots[0].namespaceLane, 6);
    EXPECT_TRUE (slots[0].bypass);
    EXPECT_EQ (slots[1].type, "Delay");
    EXPECT_EQ (slots[1].id, "dly-b");
    EXPECT_EQ (slots[1].namespaceLane, 0);
    EXPECT_FALSE (slots[1].bypass);
    EXPECT_EQ (slots[2].type, "Prism");

    // A chain with no slots is an empty chain, not the fixed one.
    EXPECT_TRUE (readFxChainSlots (addChain (makeState(), {})).empty());
}

TEST (FxRouteResolution, TheActiveSlotOfATypeFollowsTheActiveOrdinal)
{
    // The Delays sit at chain indices 0, 2 and 3 with a Reverb between them, so an ordinal among
    // Delays and an index into the chain cannot be mistaken for each other.
    auto state = addChain (makeState(), { { "Delay", 0 }, { "Reverb", 1 }, { "Delay", 2 }, { "Delay", 3 } });
    const auto slots = readFxChainSlots (state);
    const auto& delay = slots[0];

    EXPECT_EQ (readActiveFxOrdinal (state, "Delay"), -1);   // no module states yet
    setActiveOrdinal (state, "Delay", 1);
    EXPECT_EQ (readActiveFxOrdinal (state, "Delay"), 1);
    EXPECT_EQ (readActiveFxOrdinal (state, "Reverb"), -1);

    // Pairs of ordinal and expected chain index. Ordinal 1 is the second Delay, at index 2, and
    // ordinal 2 the third, at index 3. An ordinal past the end (5) or unset (-1) falls back to
    // index 0 rather than failing.
    const std::pair<int, int> ordinals[] = { { 0, 0 }, { 1, 2 }, { 2, 3 }, { 5, 0 }, { -1, 0 } };
    for (const auto& [ordinal, index] : ordinals)
    {
        SCOPED_TRACE (ordinal);
        EXPECT_EQ (findFxSlotOfType (slots, delay, ordinal), index);
    }

    EXPECT_EQ (findFxSlotOfType (slots, slots[1], 0), 1);
    // A type the chain does not hold gives -1, so a caller has to check the result before indexing
    // with it.
    FxChainSlot chorus;
    chorus.type = "Chorus";
    EXPECT_EQ (findFxSlotOfType (slots, chorus, 0), -1);

    // A reloaded state holds the ordinal as text.
    moduleStatesOf (state).setProperty (rorizoroz::makeActiveOrdinalProperty ("Delay"), "2", nullptr);
    EXPECT_EQ (readActiveFxOrdinal (state, "Delay"), 2);
}

TEST (FxRouteResolution, FixedChainValuesDecideWhetherAModuleProcesses)
{
    struct Case
    {
        const char* what;
        const char* type;
        juce::ValueTree state;
        bool processing;
    };

    // The rows bracket two thresholds. A mix of 0.00001 already counts as silent, and a bypass
    // value counts as on from 0.5, so 0.4 still processes. A missing mix means not processing, and
    // a Chorus at full mix is not reported as processing either.
    const Case cases[] = {
        { "distortion mixed in", "Distortion", makeState ({ { "DIST_MIX", 0.2f } }), true },
        { "distortion at mix 0.00001", "Distortion", makeState ({ { "DIST_MIX", 0.00001f } }), false },
        { "distortion without a mix", "Distortion", makeState(), false },
        { "delay mixed in", "Delay", makeState ({ { "DELAY_MIX", 0.4f } }), true },
        { "delay at mix 0", "Delay", makeState ({ { "DELAY_MIX", 0.0f } }), false },
        { "reverb mixed in", "Reverb", makeState ({ { "REVERB_MIX", 0.3f } }), true },
        { "reverb mixed in, bypass off", "Reverb", makeState ({ { "REVERB_MIX", 0.3f }, { "REVERB_BYPASS", 0.4f } }), true },
        { "reverb bypassed", "Reverb", makeState ({ { "REVERB_MIX", 0.3f }, { "REVERB_BYPASS", 0.5f } }), false },
        { "reverb without a mix", "Reverb", makeState(), false },
        { "another type", "Chorus", makeState ({ { "CHORUS_MIX", 1.0f } }), false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (isFxModuleProcessing (c.type, c.state), c.processing);
    }
}

TEST (FxRouteResolution, ADelayOrReverbIsClearedOnlyWhenTheStateSilencesIt)
{
    // Only the type is set, as the expected results depend on the type, the parameter id and the
    // state.
    FxChainSlot delay, reverb, distortion;
    delay.type = "Delay";
    reverb.type = "Reverb";
    distortion.type = "Distortion";

    // Both values must be silent for a Delay to be cleared, and the feedback of 0.00001 shows that
    // nearly zero is enough.
    const auto clearedDelay = makeState ({ { "DELAY_MIX", 0.0f }, { "DELAY_FEEDBACK", 0.00001f } });
    const auto delayWithFeedback = makeState ({ { "DELAY_MIX", 0.0f }, { "DELAY_FEEDBACK", 0.3f } });
    const auto delayMixOnly = makeState ({ { "DELAY_MIX", 0.0f } });
    const auto clearedReverb = makeState ({ { "REVERB_MIX", 0.0f }, { "REVERB_BYPASS", 1.0f } });
    const auto reverbNotBypassed = makeState ({ { "REVERB_MIX", 0.0f }, { "REVERB_BYPASS", 0.4f } });
    const auto reverbMixOnly = makeState ({ { "REVERB_MIX", 0.0f } });

    // Case holds references, so the slots and states must outlive the table. The temporary state
    // in the last row lives as long as the array because it is bound by aggregate brace
    // initialisation; giving Case a constructor would end that and leave the reference dangling.
    struct Case
    {
        const char* what;
        const FxChainSlot& slot;
        const char* id;
        const juce::ValueTree& state;
        bool cleared;
    };

    // An absent value is not read as zero here: a Delay with mix 0 but no feedback stored is not
    // cleared, nor is a Reverb without a stored bypass. The id must also belong to the slot's type
    // and to the covered set, which leaves out DELAY_TIME and REVERB_TONE.
    const Case cases[] = {
        { "delay mix", delay, "DELAY_MIX", clearedDelay, true },
        { "delay character", delay, "DELAY_CHARACTER", clearedDelay, true },
        { "delay spread", delay, "DELAY_SPREAD", clearedDelay, true },
        { "delay time is not covered", delay, "DELAY_TIME", clearedDelay, false },
        { "feedback left on", delay, "DELAY_MIX", delayWithFeedback, false },
        { "feedback absent", delay, "DELAY_MIX", delayMixOnly, false },
        { "reverb width", reverb, "REVERB_WIDTH", clearedReverb, true },
        { "reverb freeze", reverb, "REVERB_FREEZE", clearedReverb, true },
        { "reverb tone is not covered", reverb, "REVERB_TONE", clearedReverb, false },
        { "reverb not bypassed", reverb, "REVERB_MIX", reverbNotBypassed, false },
        { "reverb bypass absent", reverb, "REVERB_MIX", reverbMixOnly, false },
        { "a delay id on a reverb", reverb, "DELAY_MIX", clearedDelay, false },
        { "distortion", distortion, "DIST_MIX", makeState ({ { "DIST_MIX", 0.0f } }), false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (isClearedFxParameter (c.slot, c.id, c.state), c.cleared);
    }
}

TEST (FxRouteResolution, ASlotReadsItsLaneValueThenItsModuleStateThenTheFixedChain)
{
    // Each source holds a different number, so the value read back tells where it came from: 0.1
    // is the fixed chain, 0.7 lane 4, 0.6 and 0.5 the module states of dly-a and dly-b.
    auto state = addChain (makeState ({ { "DELAY_MIX", 0.1f }, { "REVERB_BYPASS", 1.0f } }),
                           { { "Delay", 4, false, "dly-a" }, { "Delay", 5, false, "dly-b" }, { "Reverb", 6 }, { "Reverb", 7 } });
    setValue (state, laneId (4, "Delay", "DELAY_MIX"), 0.7f);
    addModuleState (state, "Delay", "dly-a", { { "DELAY_MIX", 0.6f } });
    addModuleState (state, "Delay", "dly-b", { { "DELAY_MIX", 0.5f } });
    setValue (state, laneId (7, "Reverb", "REVERB_BYPASS"), 0.0f);

    const auto slots = readFxChainSlots (state);
    ASSERT_EQ (slots.size(), 4u);

    EXPECT_FLOAT_EQ (readFxSlotParameter (state, slots[0], "DELAY_MIX"), 0.7f);   // its lane's value
    EXPECT_FLOAT_EQ (readFxSlotParameter (state, slots[1], "DELAY_MIX"), 0.5f);   // its own module state's
    EXPECT_FLOAT_EQ (readFxSlotParameter (state, slots[1], "DELAY_TONE"), 0.0f);  // nowhere: 0

    // This copy and the next keep lane 5, which has no value of its own, so the lookup moves on to
    // the module states. With an empty id it takes 0.6, the one held by dly-a.
    auto unnamed = slots[1];
    unnamed.id = {};
    EXPECT_FLOAT_EQ (readFxSlotParameter (state, unnamed, "DELAY_MIX"), 0.6f);    // any module state of the type

    // An id that matches no module state does not borrow from another slot of the type; it goes on
    // to the fixed chain.
    auto stranger = slots[1];
    stranger.id = "dly-z";
    EXPECT_FLOAT_EQ (readFxSlotParameter (state, stranger, "DELAY_MIX"), 0.1f);   // the fixed-chain value

    // The reverb's bypass: its lane value where it has one, else the fixed-chain one.
    EXPECT_TRUE (isReverbSlotBypassed (state, slots[2]));
    // Lane 7 stores 0.0, which overrides the fixed-chain 1.0, so a stored zero differs from no
    // value. A Delay slot is not bypassed even though REVERB_BYPASS is on, and with no value
    // anywhere the answer is false.
    EXPECT_FALSE (isReverbSlotBypassed (state, slots[3]));
    EXPECT_FALSE (isReverbSlotBypassed (state, slots[0]));
    EXPECT_FALSE (isReverbSlotBypassed (makeState(), slots[2]));
}

TEST (FxRouteResolution, AProbeAssumesAModuleTheCandidateSwitchesOnWhereTheReferenceHasNone)
{
    const auto reference = addChain (makeState(), { { "Distortion", 0 }, { "Delay", 1 } });
    const auto withReverb = makeState ({ { "REVERB_MIX", 0.3f }, { "REVERB_BYPASS", 0.0f } });

    // The assumed Reverb goes to the end of the chain but takes lane 3, its place in the fixed
    // chain, not lane 2, the next unused one.
    const auto probed = readFxChainSlotsForProbe (reference, withReverb, "Reverb");
    ASSERT_EQ (probed.size(), 3u);
    EXPECT_EQ (probed[2].type, "Reverb");
    EXPECT_EQ (probed[2].namespaceLane, 3);
    EXPECT_TRUE (probed[2].synthetic);
    EXPECT_TRUE (probed[2].id.isEmpty());
    EXPECT_FALSE (probed[2].bypass);

    // A bypassed Reverb would not be heard, so no slot is added and the count stays at the
    // reference's two.
    EXPECT_EQ (readFxChainSlotsForProbe (reference, makeState ({ { "REVERB_MIX", 0.3f }, { "REVERB_BYPASS", 1.0f } }), "Reverb")
                   .size(),
               2u);
    EXPECT_EQ (readFxChainSlotsForProbe (reference, withReverb, "Delay").size(), 2u);   // the reference has one
    EXPECT_EQ (readFxChainSlotsForProbe (reference, makeState ({ { "CHORUS_MIX", 1.0f } }), "Chorus").size(), 2u);

    // A reference without a chain plays the fixed six, which hold every type.
    EXPECT_EQ (readFxChainSlotsForProbe (makeState(), withReverb, "Reverb").size(), 6u);
}

TEST (FxRouteResolution, APreviewPlaysTheCandidatesFixedChainValueOnlyWhereItReachesTheSlot)
{
    auto reference = addChain (makeState ({ { "DELAY_MIX", 0.2f }, { "DELAY_FEEDBACK", 0.4f } }),
                               { { "Delay", 2, false, "dly-a" }, { "Delay", 5, false, "dly-b" } });
    // Ordinal 1 makes dly-b, at index 1 on lane 5, the active Delay. The two lane values differ
    // from each other and from the fixed 0.2, so each expected result names its source.
    setActiveOrdinal (reference, "Delay", 1);
    setValue (reference, laneId (2, "Delay", "DELAY_MIX"), 0.35f);
    setValue (reference, laneId (5, "Delay", "DELAY_MIX"), 0.45f);
    const auto slots = readFxChainSlots (reference);

    struct Case
    {
        const char* what;
        juce::ValueTree candidate;
        int slotIndex;
        const char* id;
        float expected;
    };

    // The candidate is compared with the reference's fixed value of 0.2, not with the slot's 0.45.
    // At 0.8 it has moved and slot 1 plays 0.8; at 0.20005 the difference of 0.00005 is within
    // tolerance, so slot 1 keeps 0.45. Slot 0 is not active and keeps 0.35 unless the candidate
    // clears the Delay with mix and feedback both zero. Even then DELAY_TIME does not carry over:
    // 0.9 is ignored and the reference has none, giving 0.
    const Case cases[] = {
        { "active slot, candidate moved the value", makeState ({ { "DELAY_MIX", 0.8f } }), 1, "DELAY_MIX", 0.8f },
        { "active slot, candidate left it", makeState ({ { "DELAY_MIX", 0.2f } }), 1, "DELAY_MIX", 0.45f },
        { "active slot, within the tolerance", makeState ({ { "DELAY_MIX", 0.20005f } }), 1, "DELAY_MIX", 0.45f },
        { "active slot, candidate without the value", makeState(), 1, "DELAY_MIX", 0.45f },
        { "another slot keeps its own", makeState ({ { "DELAY_MIX", 0.8f } }), 0, "DELAY_MIX", 0.35f },
        { "a cleared delay reaches every slot", makeState ({ { "DELAY_MIX", 0.0f }, { "DELAY_FEEDBACK", 0.0f } }), 0,
          "DELAY_MIX", 0.0f },
        { "a parameter outside the clearing", makeState ({ { "DELAY_MIX", 0.0f }, { "DELAY_FEEDBACK", 0.0f },
                                                            { "DELAY_TIME", 0.9f } }),
          0, "DELAY_TIME", 0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_NEAR (resolveFxParameterValue (reference, c.candidate, slots, c.slotIndex, c.id), c.expected, 1.0e-6f);
    }

    // A synthetic slot plays what the candidate holds, else what the reference holds.
    const auto candidate = makeState ({ { "REVERB_MIX", 0.3f } });
    const auto probed = readFxChainSlotsForProbe (reference, candidate, "Reverb");
    // The checks below resolve the last slot, so they mean something only if it is the assumed
    // one.
    ASSERT_TRUE (probed.back().synthetic);
    const auto last = (int) probed.size() - 1;
    EXPECT_FLOAT_EQ (resolveFxParameterValue (reference, candidate, probed, last, "REVERB_MIX"), 0.3f);
    // DELAY_FEEDBACK is missing from the candidate, so the reference's 0.4 is used; REVERB_SIZE is
    // in neither state and ends at 0.
    EXPECT_FLOAT_EQ (resolveFxParameterValue (reference, candidate, probed, last, "DELAY_FEEDBACK"), 0.4f);
    EXPECT_FLOAT_EQ (resolveFxParameterValue (reference, candidate, probed, last, "REVERB_SIZE"), 0.0f);
}
