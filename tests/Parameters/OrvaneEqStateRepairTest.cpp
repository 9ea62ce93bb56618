/*
 * Tests the repair of EQ values in a saved state, on small trees built by hand. A broken or
 * missing lane value is taken from the module state captured for the EQ on that lane, if exactly
 * one can be matched, and otherwise from the parameter's default. Modulation destinations have no
 * module state and fall back to a root property, then to Off. The last test covers the matching
 * itself, which goes from chain slot to module state by lane and instance id.
 */
#include "Parameters/OrvaneEqStateRepair.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
const juce::Identifier paramType { "PARAM" };

/** A parameter state holding one stored value per given id, as JUCE stores parameters. */
juce::ValueTree makeState (std::initializer_list<std::pair<juce::String, juce::var>> stored)
{
    // The root type is just a container here; values are looked up through the children's ids.
    juce::ValueTree state ("PARAMS_V2");

    for (const auto& [id, value] : stored)
        state.appendChild (juce::ValueTree (paramType, { { "id", id }, { "value", value } }), nullptr);

    return state;
}

/** Adds a chain slot and, when withModuleState, its captured module state. */
juce::ValueTree addEqOnLane (juce::ValueTree state, int lane, const juce::String& instanceId, bool withModuleState = true)
{
    // A ValueTree is a handle to shared data, so the tree passed by value is still the caller's
    // own and these children appear in it.
    auto chain = state.getOrCreateChildWithName ("RorizorozChain", nullptr);
    auto moduleStates = state.getOrCreateChildWithName ("RorizorozModuleStates", nullptr);
    chain.appendChild (juce::ValueTree ("Slot", { { "type", "OrvaneEQ" }, { "namespaceLane", lane }, { "oeqInstanceId", instanceId } }), nullptr);

    // The slot stays in the chain without a matching module state, and the caller gets an invalid
    // tree.
    if (! withModuleState)
        return {};

    juce::ValueTree moduleState ("ModuleState", { { "type", "OrvaneEQ" }, { "namespaceLane", lane }, { "oeqInstanceId", instanceId } });
    moduleStates.appendChild (moduleState, nullptr);
    // The returned handle refers to the node just added, so setting a property on it afterwards
    // changes the state under test.
    return moduleState;
}

juce::var storedValue (const juce::ValueTree& state, const juce::String& id)
{
    // With no such child the result is a void value, which reads as 0.0 when cast to double.
    return findStateParamChild (state, id).getProperty ("value");
}
} // namespace

//==============================================================================
TEST (OrvaneEqStateRepair, BrokenLaneValuesFallBackToTheModuleStateThenToTheDefault)
{
    constexpr auto nan = std::numeric_limits<double>::quiet_NaN();

    struct Case
    {
        const char* name;
        juce::var stored;      // void: no PARAM child at all
        juce::var moduleValue; // void: the module state lacks the key
        double expected;
    };

    // rorizoroz_2_oeq_b1_freq: 20..20000 Hz, default 80.
    const Case cases[] = {
        { "in range stays", 440.0, 1000.0, 440.0 },
        { "above range takes the module's", 50000.0, 1000.0, 1000.0 },
        { "above range, module's also broken", 50000.0, 90000.0, 80.0 },
        { "above range, no module value", 50000.0, {}, 80.0 },
        { "not a number", nan, 1000.0, 1000.0 },
        { "text", "loud", {}, 80.0 },
        { "missing", {}, 1000.0, 1000.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A void stored value means no child at all, which is a different case from a child with
        // an unusable value.
        auto state = c.stored.isVoid() ? makeState ({}) : makeState ({ { "rorizoroz_2_oeq_b1_freq", c.stored } });
        auto moduleState = addEqOnLane (state, 2, "eq-a");

        // Set after the module state has joined the tree, which works because the handle shares
        // its data.
        if (! c.moduleValue.isVoid())
            moduleState.setProperty ("OEQ_B1_FREQ", c.moduleValue, nullptr);

        sanitiseOrvaneEqStateValues (state);
        EXPECT_DOUBLE_EQ ((double) storedValue (state, "rorizoroz_2_oeq_b1_freq"), c.expected);
    }
}

TEST (OrvaneEqStateRepair, ChoicesMustBeWholeAndEveryLaneValueEndsUpStored)
{
    // rorizoroz_0_oeq_b4_slope: indices 0..3, default 1.
    struct Case { juce::var stored; double expected; };
    // A choice may miss a whole number by a tiny amount: 2.0000004 passes and is kept as it is,
    // not rounded, which the tolerance of 1e-9 below confirms. 2.5 is too far from an index, and
    // 4.0 is one past the last.
    const Case cases[] = { { 2.5, 1.0 }, { 2.0000004, 2.0000004 }, { 3.0, 3.0 }, { 4.0, 1.0 }, { -1.0, 1.0 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.stored.toString());
        // There is no chain in this state, so a refused value goes straight to the default.
        auto state = makeState ({ { "rorizoroz_0_oeq_b4_slope", c.stored } });
        sanitiseOrvaneEqStateValues (state);
        EXPECT_NEAR ((double) storedValue (state, "rorizoroz_0_oeq_b4_slope"), c.expected, 1.0e-9);
    }

    // A value kept only as a root property is accepted and gains its PARAM child; a broken root
    // property is overwritten along with the child.
    auto state = makeState ({});
    // -6 lies inside -24..24 and is kept, while 1.0e9 does not and becomes the default of 0.
    state.setProperty ("rorizoroz_5_oeq_output", -6.0, nullptr);
    state.setProperty ("rorizoroz_5_oeq_b2_gain", 1.0e9, nullptr);
    sanitiseOrvaneEqStateValues (state);

    EXPECT_DOUBLE_EQ ((double) storedValue (state, "rorizoroz_5_oeq_output"), -6.0);
    // The root copy has to change too, or the broken number would remain in the state beside the
    // repaired child.
    EXPECT_DOUBLE_EQ ((double) state["rorizoroz_5_oeq_b2_gain"], 0.0);
    EXPECT_DOUBLE_EQ ((double) storedValue (state, "rorizoroz_5_oeq_b2_gain"), 0.0);

    int laneValues = 0;

    // The prefix keeps the repaired modulation destinations out of the count, since their ids
    // start with MOD.
    for (const auto& child : state)
        laneValues += child.hasType (paramType) && child["id"].toString().startsWith ("rorizoroz_") ? 1 : 0;

    EXPECT_EQ (laneValues, numOeqLanes * numOeqLaneParameters) << "a fresh value for every missing lane parameter";
}

TEST (OrvaneEqStateRepair, ModulationDestinationsOutsideTheEqChoicesBecomeOff)
{
    struct Case { juce::var stored; juce::var rootProperty; double expected; };
    // Valid indices are 0..30. The last two rows show the order of sources: the root property is
    // used only when the stored value is missing or unusable, as with infinity, where 7 takes
    // over.
    const Case cases[] = {
        { 12.0, {}, 12.0 },
        { 31.0, {}, 0.0 },
        { -1.0, {}, 0.0 },
        { 3.5, {}, 0.0 },
        { std::numeric_limits<double>::infinity(), 7.0, 7.0 },
        { {}, 30.0, 30.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.stored.toString() + " / " + c.rootProperty.toString());
        auto state = c.stored.isVoid() ? makeState ({}) : makeState ({ { "MOD5_OEQ_DST", c.stored } });

        if (! c.rootProperty.isVoid())
            state.setProperty ("MOD5_OEQ_DST", c.rootProperty, nullptr);

        sanitiseOrvaneEqStateValues (state);
        EXPECT_DOUBLE_EQ ((double) storedValue (state, "MOD5_OEQ_DST"), c.expected);
    }
}

TEST (OrvaneEqStateRepair, ALaneWhoseChainRecordsDisagreeHasNoModuleState)
{
    {
        // The plain case first: one slot and one module state that agree resolve for their own
        // lane, and a lane without an EQ resolves to nothing.
        auto state = makeState ({});
        addEqOnLane (state, 3, "eq-a");
        EXPECT_TRUE (findOrvaneEqModuleStateForLane (state, 3).isValid());
        EXPECT_FALSE (findOrvaneEqModuleStateForLane (state, 2).isValid());
    }
    {
        SCOPED_TRACE ("two EQs on one lane");
        auto state = makeState ({});
        // Each record is complete by itself, but nothing tells which of the two instances owns the
        // lane's parameters, so neither is chosen.
        addEqOnLane (state, 3, "eq-a");
        addEqOnLane (state, 3, "eq-b");
        EXPECT_FALSE (findOrvaneEqModuleStateForLane (state, 3).isValid());
    }
    {
        SCOPED_TRACE ("a slot without an instance id ends the search, even before a valid one");
        auto state = makeState ({});
        addEqOnLane (state, 3, "", false);
        addEqOnLane (state, 3, "eq-a");
        EXPECT_FALSE (findOrvaneEqModuleStateForLane (state, 3).isValid());
    }
    {
        SCOPED_TRACE ("the module state names another instance");
        auto state = makeState ({});
        // Only the module state is renamed; the chain slot still says eq-a, so the ids no longer
        // match.
        addEqOnLane (state, 3, "eq-a").setProperty ("oeqInstanceId", "eq-z", nullptr);
        EXPECT_FALSE (findOrvaneEqModuleStateForLane (state, 3).isValid());
    }
    {
        SCOPED_TRACE ("an unresolved lane repairs to the defaults");
        auto state = makeState ({ { "rorizoroz_3_oeq_b1_freq", 50000.0 } });
        // Both module values are within range, so a result of 1000 or 2000 would mean that one of
        // the two EQs had been picked.
        addEqOnLane (state, 3, "eq-a").setProperty ("OEQ_B1_FREQ", 1000.0, nullptr);
        addEqOnLane (state, 3, "eq-b").setProperty ("OEQ_B1_FREQ", 2000.0, nullptr);
        sanitiseOrvaneEqStateValues (state);
        EXPECT_DOUBLE_EQ ((double) storedValue (state, "rorizoroz_3_oeq_b1_freq"), 80.0);
    }
}
