/*
 * Drives the editor that turns a source, a destination and a lane into a modulation slot, and
 * checks what it leaves in the MOD parameters, the properties of the state tree and the route
 * table. The fixture runs the editor on a bare host with a hand-filled chain and counts its change
 * callbacks; the last test goes through the full processor instead. Slots count from 0 in calls
 * but from 1 in parameter and property names, so slot 2 is MOD3.
 */
#include "Processor/CopperWrenAudioProcessor.h"
#include "Processor/Modulation/ModulationRouteEditor.h"

#include "Parameters/ParameterLayout.h"
#include "Support/BareProcessor.h"

#include <gtest/gtest.h>

namespace
{
constexpr int cutoff1 = 8;
constexpr int delayTime = 134;
constexpr int lfo1 = 1;

using ChainTarget = ModulationRouteEditor::ChainTarget;

struct RouteEditorFixture : ::testing::Test
{
    orvane::test::BareProcessor host;
    juce::AudioProcessorValueTreeState state { host, nullptr, "PARAMS_V2", orvane::params::createLayout() };
    ModEqRouteTable routeTable;
    std::vector<ChainTarget> chain;
    int changes = 0;
    // Declared last because it is given the state and the table above and its callbacks use chain
    // and changes; members are built in declaration order, so these exist first.
    ModulationRouteEditor editor { state, routeTable,
                                   { [this] { return chain; }, [this] { ++changes; } } };

    float plain (const juce::String& id) const { return state.getRawParameterValue (id)->load(); }
    float normalised (const juce::String& id) const { return state.getParameter (id)->getValue(); }
    void setPlain (const juce::String& id, float value)
    {
        auto* p = state.getParameter (id);
        p->setValueNotifyingHost (p->convertTo0to1 (value));
    }
    juce::var property (int slotNumber, const char* suffix) const { return state.state.getProperty ("MOD" + juce::String (slotNumber) + suffix); }
    bool hasProperty (int slotNumber, const char* suffix) const { return state.state.hasProperty ("MOD" + juce::String (slotNumber) + suffix); }
};

//==============================================================================
TEST_F (RouteEditorFixture, ARouteTakesTheFirstFreeSlot)
{
    ASSERT_EQ (editor.setModulationRoute (lfo1, cutoff1, -1, {}, {}), 0);
    ASSERT_EQ (editor.setModulationRoute (lfo1 + 1, cutoff1, -1, {}, {}), 1);
    // Leaves an old depth in a slot that still counts as free; the new route has to overwrite it.
    setPlain ("MOD3_DEPTH", 0.7f);
    changes = 0;

    EXPECT_EQ (editor.setModulationRoute (lfo1 + 2, cutoff1 + 1, -1, {}, {}), 2);
    EXPECT_EQ (plain ("MOD3_SRC"), (float) (lfo1 + 2));
    EXPECT_EQ (plain ("MOD3_DST"), (float) (cutoff1 + 1));
    EXPECT_EQ (normalised ("MOD3_DEPTH"), 0.5f) << "a new route starts at depth 0";
    EXPECT_EQ ((int) property (3, "_LANE"), -1);
    EXPECT_EQ (changes, 1);

    // Source and destination indices beyond their choices are clamped, not wrapped.
    const auto slot = editor.setModulationRoute (1000, -5, -1, {}, {});
    // Slots 0 to 2 are taken, so this lands in slot 3, named MOD4: 1000 stops at the last source
    // choice and -5 at choice 0.
    ASSERT_EQ (slot, 3);
    EXPECT_EQ (normalised ("MOD4_SRC"), 1.0f);
    EXPECT_EQ (plain ("MOD4_DST"), 0.0f);
}

TEST_F (RouteEditorFixture, OnlyTheSelectorsDecideWhetherASlotIsFree)
{
    struct Case
    {
        const char* parameter;
        float value;
        bool free;
    };

    const Case cases[] { { "MOD1_DEPTH", 0.8f, true }, { "MOD1_GRAIN_DST", 2.0f, false }, { "MOD1_OEQ_DST", 3.0f, false },
                         { "MOD1_SRC", 1.0f, false }, { "MOD1_DST", 4.0f, false } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.parameter);
        // Slot 0 is cleared before each case and slot 1 after it, so when the case's parameter
        // occupies slot 0 the route finds slot 1 open.
        editor.clearModulationSlot (0);
        setPlain (c.parameter, c.value);
        EXPECT_EQ (editor.isSlotFree (0), c.free);
        EXPECT_EQ (editor.setModulationRoute (lfo1, cutoff1, -1, {}, {}), c.free ? 0 : 1);
        editor.clearModulationSlot (1);
    }
}

TEST_F (RouteEditorFixture, AChainRouteKeepsItsLaneAndTakesItsLabelsFromTheChain)
{
    // Position 2 offers two entries with the same destination, so lane and destination alone do
    // not settle which one is meant.
    chain = { { delayTime, 1, "rorizoroz_1_delay_time", "Delay 2 - Time" },
              { delayTime, 2, "rorizoroz_2_delay_time", "Delay 3 - Time" },
              { delayTime, 2, "rorizoroz_2_delay_feedback", "Delay 3 - Feedback" } };

    // A voice destination has no lane.
    ASSERT_EQ (editor.setModulationRoute (lfo1, cutoff1, 3, {}, {}), 0);
    EXPECT_EQ ((int) property (1, "_LANE"), -1);

    // Two entries match here, and with no id given the first of them in the chain supplies the
    // labels.
    ASSERT_EQ (editor.setModulationRoute (lfo1, delayTime, 2, {}, {}), 1);
    EXPECT_EQ ((int) property (2, "_LANE"), 2);
    EXPECT_EQ (property (2, "_PARAM_ID").toString(), "rorizoroz_2_delay_time");
    EXPECT_EQ (property (2, "_DISPLAY").toString(), "Delay 3 - Time");
    EXPECT_EQ (routeTable.readSlot (1).lane, 2) << "the route table learns the lane";

    // A given parameter id picks its own target; a given display text is kept.
    ASSERT_EQ (editor.setModulationRoute (lfo1, delayTime, 2, "rorizoroz_2_delay_feedback", "Mine"), 2);
    EXPECT_EQ (property (3, "_DISPLAY").toString(), "Mine");
    EXPECT_EQ (editor.resolveEqModDestination (delayTime, 2, "rorizoroz_2_delay_feedback")->displayText, "Delay 3 - Feedback");
    // An id that matches nothing falls back to the first entry at that position instead of
    // failing.
    EXPECT_EQ (editor.resolveEqModDestination (delayTime, 2, "unknown")->parameterId, "rorizoroz_2_delay_time");

    // Without a module there the route is still made, and stale labels of the slot go.
    state.state.setProperty ("MOD4_PARAM_ID", "stale", nullptr);
    state.state.setProperty ("MOD4_DISPLAY", "stale", nullptr);
    ASSERT_EQ (editor.setModulationRoute (lfo1, delayTime, 5, {}, {}), 3);
    EXPECT_EQ ((int) property (4, "_LANE"), 5);
    EXPECT_FALSE (hasProperty (4, "_PARAM_ID"));
    EXPECT_FALSE (hasProperty (4, "_DISPLAY"));

    ASSERT_EQ (editor.setModulationRoute (lfo1, delayTime, 8, {}, {}), 4);
    EXPECT_EQ ((int) property (5, "_LANE"), -1) << "positions run 0..7";
    EXPECT_FALSE (editor.resolveEqModDestination (delayTime, -1, {}).has_value());
}

TEST_F (RouteEditorFixture, AFullMatrixRefusesANewRouteAndChangesNothing)
{
    for (int slot = 0; slot < ModEqRouteTable::numSlots; ++slot)
        ASSERT_EQ (editor.setModulationRoute (lfo1, cutoff1, -1, {}, {}), slot);

    // The whole state is compared as XML, so a half-made route would show up even in a parameter
    // or property not named here.
    const auto before = state.copyState().toXmlString();
    changes = 0;
    EXPECT_EQ (editor.setModulationRoute (lfo1 + 1, cutoff1 + 1, -1, {}, {}), -1);
    EXPECT_EQ (state.copyState().toXmlString(), before);
    EXPECT_EQ (changes, 0);
}

TEST_F (RouteEditorFixture, ClearingEmptiesTheSlotAndItsProperties)
{
    chain = { { delayTime, 4, "rorizoroz_4_delay_time", "Delay 5 - Time" } };

    for (int slot = 0; slot < ModEqRouteTable::numSlots; ++slot)
        ASSERT_EQ (editor.setModulationRoute (lfo1, delayTime, 4, {}, {}), slot);

    // Filled first, so that the zeros checked below must come from the clear and not from values
    // that were already zero.
    setPlain ("MOD32_GRAIN_DST", 2.0f);
    setPlain ("MOD32_OEQ_DST", 3.0f);
    setPlain ("MOD32_DEPTH", 0.5f);
    state.state.setProperty ("MOD32_OEQ_INSTANCE_ID", "eq-a", nullptr);
    changes = 0;

    editor.clearModulationSlot (31);
    // A cleared depth rests at normalised 0, the bottom of its range, not at the 0.5 that a new
    // route gets.
    for (const char* id : { "MOD32_SRC", "MOD32_DST", "MOD32_GRAIN_DST", "MOD32_OEQ_DST", "MOD32_DEPTH" })
        EXPECT_EQ (normalised (id), 0.0f) << id;
    for (const char* suffix : { "_LANE", "_PARAM_ID", "_DISPLAY", "_OEQ_INSTANCE_ID" })
        EXPECT_FALSE (hasProperty (32, suffix)) << suffix;
    // Five parameters and four properties change, yet the callback runs once for the whole clear.
    EXPECT_EQ (changes, 1);
    EXPECT_EQ (routeTable.getSlotInstanceId (31), "");

    const auto before = state.copyState().toXmlString();
    // 32 and -1 lie just outside the slots 0 to 31, so both calls must leave the state and the
    // callback count alone.
    editor.clearModulationSlot (32);
    editor.clearModulationSlot (-1);
    EXPECT_EQ (state.copyState().toXmlString(), before);
    EXPECT_EQ (changes, 1);
    // Slot 31 is the one gap in a full matrix, so getting it back shows that the clear made it
    // free.
    EXPECT_EQ (editor.setModulationRoute (lfo1, cutoff1, -1, {}, {}), 31);
}

//==============================================================================
TEST (ModulationRoutesInTheProcessor, RoutesReachTheRouteTableAndStartFromAFreeFirstSlot)
{
    CopperWrenAudioProcessor processor;
    auto& state = processor.getValueTreeState();

    EXPECT_EQ (state.getParameter ("MOD1_DEPTH")->getValue(), 0.5f);
    EXPECT_EQ ((int) state.state.getProperty ("MOD1_LANE"), -1);
    EXPECT_EQ (state.getRawParameterValue ("MOD1_SRC")->load(), 0.0f);

    const auto slot = processor.setModulationRoute (lfo1, cutoff1, -1, {}, {});
    ASSERT_EQ (slot, 0);
    const auto route = processor.getModEqRouteSlot (slot);
    EXPECT_EQ (route.source, lfo1);
    EXPECT_EQ (route.destination, cutoff1);

    // The modulation UI may write a slot's lane itself; the route table follows.
    state.state.setProperty ("MOD5_LANE", 3, nullptr);
    // No message loop runs between the write and this read, so the new lane has to be visible at
    // once.
    EXPECT_EQ (processor.getModEqRouteSlot (4).lane, 3);

    processor.clearModulationSlot (slot);
    EXPECT_EQ (processor.getModEqRouteSlot (slot).source, 0);
    EXPECT_EQ (processor.getModEqRouteSlot (slot).destination, 0);
}

} // namespace
