/*
 * Checks the functions that add, move, remove and resolve EQ instances in a parameter state tree,
 * and those that build the chain and UI trees. An instance is stored twice, as a Slot in the chain
 * and as a ModuleState, tied by an id and a lane; modulation slots on the root refer to it by the
 * same two values. The record tests edit a small root through these functions, then read the raw
 * properties back or spoil one record to provoke a refusal.
 */
#include "FX/OrvaneEqChainRecords.h"
#include "FX/RorizorozStateTrees.h"

#include <gtest/gtest.h>

namespace
{
using namespace rorizoroz;

/** A parameter state root with an empty chain and module-state tree. */
juce::ValueTree makeRoot()
{
    juce::ValueTree root ("PARAMS_V2");
    root.appendChild (createDefaultRorizorozChainTree(), nullptr);
    root.appendChild (juce::ValueTree (moduleStatesType, { { versionProperty, 1 } }), nullptr);
    return root;
}

// A juce::ValueTree is a handle to a shared node, so the result is the live child, and edits made
// through it change root despite the const reference.
juce::ValueTree chainOf (const juce::ValueTree& root) { return root.getChildWithName (chainType); }
juce::ValueTree statesOf (const juce::ValueTree& root) { return root.getChildWithName (moduleStatesType); }

// Gives the chain a Slot with a type and a lane but no instance id and no ModuleState: enough to
// hold the lane against an EQ.
void appendSlot (juce::ValueTree root, const juce::String& type, int lane)
{
    chainOf (root).appendChild (juce::ValueTree (slotType, { { typeProperty, type }, { laneProperty, lane } }), nullptr);
}

// Writes the four properties of modulation slot n straight onto the root, without checking that
// the id or lane exists. Here n is the number in the key, which counts from 1.
void bindSlot (juce::ValueTree root, int n, const juce::String& id, int lane, const juce::String& paramId,
               const juce::String& display)
{
    root.setProperty (makeModInstanceIdKey (n), id, nullptr);
    root.setProperty (makeModLaneKey (n), lane, nullptr);
    root.setProperty (makeModParamIdKey (n), paramId, nullptr);
    root.setProperty (makeModDisplayKey (n), display, nullptr);
}
} // namespace

TEST (RorizorozStateTrees, DefaultAndLegacyTreesAndReplacement)
{
    const auto chain = createDefaultRorizorozChainTree();
    EXPECT_EQ (chain.getType(), chainType);
    EXPECT_EQ ((int) chain[versionProperty], 1);
    EXPECT_EQ (chain.getNumChildren(), 0);

    const auto ui = createDefaultRorizorozUiTree();
    EXPECT_EQ ((int) ui[focusedIndexProperty], -1);

    const auto legacy = makeLegacyRorizorozChainTree();
    const char* types[] = { "Distortion", "EQ", "Delay", "Reverb", "Chorus", "Phaser" };
    ASSERT_EQ (legacy.getNumChildren(), 6);

    for (int i = 0; i < 6; ++i)
    {
        const auto slot = legacy.getChild (i);
        EXPECT_EQ (slot[typeProperty].toString(), types[i]);
        // An absent property also reads as "" here, and as 0 in the next check, so both hold
        // whether or not the legacy tree writes them.
        EXPECT_EQ (slot[idProperty].toString(), "");
        EXPECT_EQ ((int) slot[bypassProperty], 0);
        EXPECT_EQ (readLane (slot), i);
    }

    juce::ValueTree root ("PARAMS_V2");
    root.appendChild (createDefaultRorizorozChainTree(), nullptr);
    root.appendChild (juce::ValueTree ("Other"), nullptr);
    root.appendChild (createDefaultRorizorozChainTree(), nullptr);
    // Two chain children surround an unrelated one: both must go and the new one is appended,
    // which leaves Other at 0 and the legacy chain at 1.
    replaceChildOfSameType (root, legacy);

    ASSERT_EQ (root.getNumChildren(), 2);
    // ValueTree equality compares the node, not the content, so the root must hold legacy itself
    // and not a copy.
    EXPECT_EQ (root.getChild (1), legacy);

    EXPECT_FALSE (getOrCreateVersionedChild ({}, chainType).isValid());
    const auto created = getOrCreateVersionedChild (root, uiType);
    EXPECT_EQ ((int) created[versionProperty], 1);
    EXPECT_EQ (getOrCreateVersionedChild (root, uiType), created);
}

TEST (OrvaneEqChainRecords, AddingDrawsAFreshIdAndTakesAFreeLaneAtTheClampedIndex)
{
    auto root = makeRoot();
    appendSlot (root, "Delay", 2);

    const auto first = addOrvaneEqSlotToChainState (root, -5, 0);
    ASSERT_EQ (first.length(), 32);
    EXPECT_TRUE (first.containsOnly ("0123456789abcdef"));
    EXPECT_EQ (chainOf (root).getChild (0)[instanceIdProperty].toString(), first);

    // 99 clamps to the end, as -5 clamped to 0 above: the chain holds two Slots, so this one
    // becomes child 2.
    const auto second = addOrvaneEqSlotToChainState (root, 99, 1);
    ASSERT_TRUE (second.isNotEmpty());
    EXPECT_NE (second, first);
    EXPECT_EQ (chainOf (root).getChild (2)[instanceIdProperty].toString(), second);

    // Both records carry the id and lane; the ModuleState goes last.
    const auto state = statesOf (root).getChild (1);
    EXPECT_EQ (state[typeProperty].toString(), "OrvaneEQ");
    EXPECT_EQ (state[instanceIdProperty].toString(), second);
    EXPECT_EQ (readLane (state), 1);

    // A lane held by any Slot, an EQ included, or out of range is refused.
    EXPECT_TRUE (addOrvaneEqSlotToChainState (root, 0, 2).isEmpty());
    EXPECT_TRUE (addOrvaneEqSlotToChainState (root, 0, 0).isEmpty());
    EXPECT_TRUE (addOrvaneEqSlotToChainState (root, 0, 8).isEmpty());

    for (int lane = 3; lane < 8; ++lane)
        appendSlot (root, "Chorus", lane);

    // Eight Slots: refused even though no lane is asked twice.
    chainOf (root).getChild (1).setProperty (laneProperty, 9, nullptr);
    // Child 1 is the Delay, which sat on lane 2 until the line above; with that lane released, the
    // count is what refuses.
    EXPECT_TRUE (addOrvaneEqSlotToChainState (root, 0, 2).isEmpty());
}

TEST (OrvaneEqChainRecords, ResolutionNeedsExactlyOneAgreeingPairOfRecords)
{
    auto root = makeRoot();
    const auto id = addOrvaneEqSlotToChainState (root, 0, 2);
    RorizorozLaneRef ref;

    ASSERT_TRUE (resolveRorizorozParameterLane (root, id, ref));
    EXPECT_EQ (ref.lane, 2);
    EXPECT_EQ (ref.slotIndex, 0);
    EXPECT_EQ (ref.moduleStateIndex, 0);

    EXPECT_FALSE (resolveRorizorozParameterLane (root, {}, ref));
    // A failed lookup resets ref, so a caller can't go on using the lane 2 found before.
    EXPECT_EQ (ref.lane, -1);

    // The ModuleState says another lane.
    statesOf (root).getChild (0).setProperty (laneProperty, 3, nullptr);
    EXPECT_FALSE (resolveRorizorozParameterLane (root, id, ref));
    EXPECT_FALSE (ref.slot.isValid());
    EXPECT_FALSE (moveOrvaneEqSlotInChainState (root, id, 0, 4));
    EXPECT_FALSE (removeOrvaneEqSlotFromChainState (root, id));
    EXPECT_EQ (chainOf (root).getNumChildren(), 1);
    // Makes the pair agree again, so that the next refusals come from the duplicate alone.
    statesOf (root).getChild (0).setProperty (laneProperty, 2, nullptr);

    // Two Slots carry the id.
    chainOf (root).appendChild (chainOf (root).getChild (0).createCopy(), nullptr);
    EXPECT_FALSE (resolveRorizorozParameterLane (root, id, ref));
    EXPECT_FALSE (removeOrvaneEqSlotFromChainState (root, id));
    EXPECT_EQ (chainOf (root).getNumChildren(), 2);
}

TEST (OrvaneEqChainRecords, RemovingUnbindsItsSlotsAndLeavesOtherRoutesAlone)
{
    auto root = makeRoot();
    const auto id = addOrvaneEqSlotToChainState (root, 0, 1);
    const auto other = addOrvaneEqSlotToChainState (root, 1, 4);

    bindSlot (root, 3, id, 1, "rorizoroz_1_oeq_b1_freq", "ORVANE EQ / B1 / OEQ_B1_FREQ");
    bindSlot (root, 7, id, 1, "rorizoroz_1_delay_time", "Delay Time");   // texts of another kind of route
    bindSlot (root, 9, other, 4, "rorizoroz_4_oeq_b2_gain", "ORVANE EQ / B2 / OEQ_B2_GAIN");

    int detached = -1;
    ASSERT_TRUE (removeOrvaneEqSlotFromChainState (root, id, &detached));
    EXPECT_EQ (detached, 2);

    // Slot 3 names one of the EQ's own parameters, so its parameter id and display text go with
    // the binding. Slot 7 loses the instance id but keeps its parameter id, as that text belongs
    // to a delay. These two make up the detached count.
    EXPECT_FALSE (root.hasProperty (makeModInstanceIdKey (3)));
    EXPECT_FALSE (root.hasProperty (makeModParamIdKey (3)));
    EXPECT_FALSE (root.hasProperty (makeModDisplayKey (3)));
    EXPECT_FALSE (root.hasProperty (makeModInstanceIdKey (7)));
    EXPECT_EQ (root[makeModParamIdKey (7)].toString(), "rorizoroz_1_delay_time");
    EXPECT_EQ (root[makeModInstanceIdKey (9)].toString(), other);

    EXPECT_EQ (chainOf (root).getNumChildren(), 1);
    EXPECT_EQ (statesOf (root).getNumChildren(), 1);
    EXPECT_FALSE (isOeqInstanceIdInUse (root, id));
    EXPECT_TRUE (isOeqInstanceIdInUse (root, other));
}

TEST (OrvaneEqChainRecords, MovingRewritesItsRoutesLanesOnlyWhenTheLaneChanges)
{
    auto root = makeRoot();
    const auto id = addOrvaneEqSlotToChainState (root, 0, 1);
    const auto other = addOrvaneEqSlotToChainState (root, 1, 4);
    appendSlot (root, "Reverb", 6);
    bindSlot (root, 2, id, 1, {}, {});
    bindSlot (root, 5, other, 4, {}, {});

    int rewritten = -1;
    // An instance's own lane doesn't count as taken. The route already says lane 1, so nothing is
    // rewritten.
    ASSERT_TRUE (moveOrvaneEqSlotInChainState (root, id, 0, 1, &rewritten));   // its own lane
    EXPECT_EQ (rewritten, 0);

    EXPECT_FALSE (moveOrvaneEqSlotInChainState (root, id, 0, 4));   // another EQ's lane
    EXPECT_FALSE (moveOrvaneEqSlotInChainState (root, id, 0, 6));   // the Reverb's lane
    EXPECT_FALSE (moveOrvaneEqSlotInChainState (root, id, 0, 8));

    // 99 clamps to the end, behind the Reverb, and lane 5 is free. One route follows the instance,
    // slot 2; slot 5 keeps the other EQ's lane 4.
    ASSERT_TRUE (moveOrvaneEqSlotInChainState (root, id, 99, 5, &rewritten));
    EXPECT_EQ (rewritten, 1);
    EXPECT_EQ ((int) root[makeModLaneKey (2)], 5);
    EXPECT_EQ ((int) root[makeModLaneKey (5)], 4);

    const auto last = chainOf (root).getChild (chainOf (root).getNumChildren() - 1);
    EXPECT_EQ (last[instanceIdProperty].toString(), id);
    EXPECT_EQ (readLane (last), 5);

    RorizorozLaneRef ref;
    // Resolving demands that both records agree, so success shows that the ModuleState moved to
    // lane 5 along with the Slot.
    ASSERT_TRUE (resolveRorizorozParameterLane (root, id, ref));
    EXPECT_EQ (ref.lane, 5);
}

TEST (OrvaneEqChainRecords, SlotLanePropertiesAreWrittenOnlyForAResolvingInstance)
{
    auto root = makeRoot();
    const auto id = addOrvaneEqSlotToChainState (root, 0, 3);

    EXPECT_FALSE (writeModSlotLaneProperties (root, 32, id));
    EXPECT_FALSE (writeModSlotLaneProperties (root, 0, "not-an-instance"));
    EXPECT_FALSE (root.hasProperty (makeModInstanceIdKey (1)));

    // The index counts from 0 but the keys from 1: index 0 writes the properties numbered 1. The
    // lane is taken from the instance's records, here 3.
    ASSERT_TRUE (writeModSlotLaneProperties (root, 0, id));
    EXPECT_EQ (root[makeModInstanceIdKey (1)].toString(), id);
    EXPECT_EQ ((int) root[makeModLaneKey (1)], 3);
}
