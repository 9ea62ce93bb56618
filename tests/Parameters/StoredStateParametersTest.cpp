/*
 * Checks how parameter values are looked up in and written back to a saved ValueTree, and how a
 * plain value is applied to a live parameter. The tree tests build small states by hand, read a
 * value by its id, write one back and then inspect the same nodes, relying on ValueTree copies
 * being handles to shared data. Writes must land where reads look, since a value stored elsewhere
 * would be ignored on the next load. Two counting listeners separate real changes from silent
 * ones. The last two tests push plain values through a choice and a skewed float parameter.
 */
#include "Parameters/ParameterFactories.h"
#include "Parameters/StoredStateParameters.h"

#include <gtest/gtest.h>

#include <limits>

using namespace orvane::params;

namespace
{

juce::ValueTree paramNode (const juce::String& id, double value)
{
    return juce::ValueTree { "PARAM", { { "id", id }, { "value", value } } };
}

/** Counts the property changes a tree reports. */
struct PropertyChangeCounter final : juce::ValueTree::Listener
{
    // A ValueTree listener also hears changes in the tree's descendants, so registering on the
    // root covers writes to nested nodes.
    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override { ++changes; }
    int changes = 0;
};

/** Counts the value changes a parameter reports to its listeners. */
struct ParameterChangeCounter final : juce::AudioProcessorParameter::Listener
{
    void parameterValueChanged (int, float) override { ++changes; }
    // Called for both the start and the end of a gesture, so one complete gesture would count as
    // two.
    void parameterGestureChanged (int, bool) override { ++gestures; }
    int changes = 0;
    int gestures = 0;
};

} // namespace

TEST (StoredStateParameters, RootPropertyWinsOverANode)
{
    // The same id is stored twice with different values, so the result shows which place was
    // consulted: 0.25 from the root, 0.9 from the node.
    juce::ValueTree state { "PARAMS_V2", { { "OSC1_LEVEL", 0.25 } }, { paramNode ("OSC1_LEVEL", 0.9) } };

    const auto read = readParameterValueFromTree (state, "OSC1_LEVEL");
    EXPECT_TRUE (read.found);
    EXPECT_DOUBLE_EQ (read.value, 0.25);

    EXPECT_TRUE (writeParameterValueToState (state, "OSC1_LEVEL", 0.5f));
    EXPECT_DOUBLE_EQ (static_cast<double> (state["OSC1_LEVEL"]), 0.5);
    // The write follows the read to the root property and leaves the shadowed node alone.
    EXPECT_DOUBLE_EQ (static_cast<double> (state.getChild (0)["value"]), 0.9);
}

TEST (StoredStateParameters, NodesAreNamedByIdThenIDThenType)
{
    struct Case { const char* label; juce::ValueTree node; double expected; };

    const Case cases[] = {
        { "lower-case id", paramNode ("MIX", 0.1), 0.1 },
        { "upper-case ID when id differs", juce::ValueTree { "PARAM", { { "id", "PAN" }, { "ID", "MIX" }, { "value", 0.2 } } }, 0.2 },
        { "type name without any id", juce::ValueTree { "MIX", { { "value", 0.3 } } }, 0.3 },
        { "capitalised Value", juce::ValueTree { "PARAM", { { "id", "MIX" }, { "Value", 0.4 } } }, 0.4 },
        { "value before Value", juce::ValueTree { "PARAM", { { "id", "MIX" }, { "Value", 0.8 }, { "value", 0.5 } } }, 0.5 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        juce::ValueTree state { "PARAMS_V2", {}, { c.node } };

        // Comparing ValueTrees with == tests for the same underlying node, not equal content, so a
        // copy would not pass.
        EXPECT_EQ (findParameterNode (state, "MIX"), c.node);

        const auto read = readParameterValueFromTree (state, "MIX");
        EXPECT_TRUE (read.found);
        EXPECT_DOUBLE_EQ (read.value, c.expected);
    }
}

TEST (StoredStateParameters, SearchIsPreOrderDepthFirst)
{
    // The wanted node nested under the first child comes before the second child's match.
    const auto nested = paramNode ("PAN", 1.0);
    // A breadth-first search would return this one, because it sits one level below the root while
    // the nested node sits three below.
    const auto sibling = paramNode ("PAN", 2.0);
    juce::ValueTree state { "PARAMS_V2", {},
                            { juce::ValueTree { "Group", {}, { juce::ValueTree { "Inner", {}, { nested } } } },
                              sibling } };

    EXPECT_EQ (findParameterNode (state, "PAN"), nested);

    // A node that names the parameter is returned before its own descendants are looked at.
    juce::ValueTree outer { "PARAM", { { "id", "PAN" }, { "value", 3.0 } }, { paramNode ("PAN", 4.0) } };
    // A search preferring the deepest match would return the inner node holding 4.0 instead.
    EXPECT_EQ (findParameterNode (juce::ValueTree { "PARAMS_V2", {}, { outer } }, "PAN"), outer);

    // The root itself is not a candidate.
    EXPECT_FALSE (findParameterNode (juce::ValueTree { "PAN" }, "PAN").isValid());
}

TEST (StoredStateParameters, WritesGoWhereReadsCameFrom)
{
    auto capitalised = juce::ValueTree { "PARAM", { { "id", "MIX" }, { "Value", 0.1 } } };
    auto both = juce::ValueTree { "PARAM", { { "ID", "PAN" }, { "Value", 0.1 }, { "value", 0.1 } } };
    // The local handles still refer to the nodes inside the state, so the checks below see what
    // the writes did.
    juce::ValueTree state { "PARAMS_V2", {}, { juce::ValueTree { "Group", {}, { capitalised } }, both } };

    EXPECT_TRUE (writeParameterValueToState (state, "MIX", 0.75f));
    EXPECT_DOUBLE_EQ (static_cast<double> (capitalised["Value"]), 0.75);
    // Adding a lower-case property would leave two values in the node, and reads prefer the
    // lower-case one.
    EXPECT_FALSE (capitalised.hasProperty ("value"));

    EXPECT_TRUE (writeParameterValueToState (state, "PAN", -0.5f));
    EXPECT_DOUBLE_EQ (static_cast<double> (both["value"]), -0.5);
    EXPECT_DOUBLE_EQ (static_cast<double> (both["Value"]), 0.1);

    // The written value is the 32-bit value widened, not re-rounded through text.
    EXPECT_TRUE (writeParameterValueToState (state, "MIX", 0.1f));
    // Compared exactly: 0.1f widens to about 0.10000000149, which differs from the double 0.1.
    EXPECT_EQ (static_cast<double> (capitalised["Value"]), static_cast<double> (0.1f));
}

TEST (StoredStateParameters, MissesLeaveTheTreeUntouched)
{
    // MIX is present but has neither spelling of the value property, so finding a node is not
    // enough for a read or write to succeed.
    juce::ValueTree state { "PARAMS_V2", { { "OSC1_LEVEL", 0.5 } },
                            { juce::ValueTree { "PARAM", { { "id", "MIX" } } }, paramNode ("PAN", 0.0) } };
    // A deep copy; another handle would change along with the state and the final comparison would
    // prove nothing.
    const auto before = state.createCopy();

    struct Case { const char* label; juce::ValueTree tree; const char* id; };
    const Case cases[] = {
        { "node without a value", state, "MIX" },
        { "unknown id", state, "GLIDE_TIME" },
        { "empty id", state, "" },
        { "invalid tree", juce::ValueTree {}, "MIX" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        EXPECT_FALSE (readParameterValueFromTree (c.tree, c.id).found);
        EXPECT_FALSE (writeParameterValueToState (c.tree, c.id, 1.0f));
    }

    EXPECT_FALSE (findParameterNode (state, "").isValid());
    EXPECT_FALSE (findParameterNode (juce::ValueTree {}, "MIX").isValid());
    // One check covers the cases above, as those that use the state share this very tree.
    EXPECT_TRUE (state.isEquivalentTo (before));
}

TEST (StoredStateParameters, ListenersHearOnlyRealChanges)
{
    auto node = paramNode ("MIX", 0.5);
    juce::ValueTree state { "PARAMS_V2", {}, { node } };

    PropertyChangeCounter counter;
    state.addListener (&counter);

    // Success means that a place for the value was found, not that it changed; storing an equal
    // value sends no notification.
    EXPECT_TRUE (writeParameterValueToState (state, "MIX", 0.5f));
    EXPECT_EQ (counter.changes, 0);

    EXPECT_TRUE (writeParameterValueToState (state, "MIX", 0.25f));
    EXPECT_EQ (counter.changes, 1);

    // The counter is destroyed before the state, which keeps only a raw pointer to it.
    state.removeListener (&counter);
}

TEST (StoredStateParameters, SetPlainValueSelectsWithinTheRange)
{
    juce::AudioParameterChoice engine { juce::ParameterID { "OSC1_ENGINE_TYPE", 0 }, "Osc1 Engine",
                                        { "Virtual Analog", "Wavetable", "Sample" }, 0 };
    ParameterChangeCounter counter;
    engine.addListener (&counter);

    // Starting from index 0, the cases select 1, 2, 0 and 1. Each differs from the one before, so
    // four changes are due; 1.4 snaps to the nearest whole index.
    const std::pair<float, const char*> cases[] = {
        { 1.0f, "Wavetable" },
        { 7.0f, "Sample" },          // past the end: the range's end
        { -3.0f, "Virtual Analog" }, // below the start: the range's start
        { 1.4f, "Wavetable" },
    };

    for (const auto& [plain, expected] : cases)
    {
        setParameterPlainValue (&engine, plain);
        EXPECT_EQ (engine.getCurrentChoiceName(), expected) << "plain value " << plain;
    }

    EXPECT_EQ (counter.changes, (int) std::size (cases));
    // The value is set without opening or closing a gesture, so the host does not take it for a
    // user's drag.
    EXPECT_EQ (counter.gestures, 0);

    // NaN fails ordinary range comparisons, so it needs its own rule: the selection from the last
    // case stays and listeners hear nothing.
    setParameterPlainValue (&engine, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ (engine.getCurrentChoiceName(), "Wavetable");
    EXPECT_EQ (counter.changes, (int) std::size (cases));

    // A null parameter is accepted and ignored; the call only has to return.
    setParameterPlainValue (nullptr, 1.0f);

    engine.removeListener (&counter);
}

TEST (StoredStateParameters, SetPlainValueGoesThroughTheSkew)
{
    // A grain size range whose centre, 90 ms, sits at half travel.
    juce::AudioParameterFloat size { juce::ParameterID { "OSC1_GRAIN_SIZE_MS", 0 }, "Osc1 Grain Size",
                                     centredRange (5.0f, 500.0f, 0.01f, 90.0f), 20.0f };

    // AudioParameterFloat makes getValue private, while the base class leaves it public.
    const juce::AudioProcessorParameter& normalised = size;

    setParameterPlainValue (&size, 90.0f);
    // Without the skew, 90 would sit at (90 - 5) / 495, about 0.17 of the travel.
    EXPECT_NEAR (normalised.getValue(), 0.5f, 1.0e-4f);
    EXPECT_NEAR (size.get(), 90.0f, 1.0e-3f);

    setParameterPlainValue (&size, 1000.0f);
    // Values past the end are clamped in plain units before the skew applies, so 1000 becomes the
    // range's end.
    EXPECT_FLOAT_EQ (size.get(), 500.0f);
}
