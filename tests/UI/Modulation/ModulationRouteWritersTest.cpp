/*
 * Checks the functions that write, re-target and remove grain and EQ band routes in the modulation
 * slots. A route is followed through several views: the parameters and root properties, the slot
 * state read from them, the processor's route table, and the snapshot after a rendered block.
 * Refused calls are tested by comparing the state as text before and after. Where a slot was
 * already taken apart when the refusal came, a new route must leave it empty and a re-target must
 * bring the old route back.
 */
#include "UI/Modulation/ModulationRouteWriters.h"

#include "UI/Modulation/ModSlotState.h"
#include "UI/Modulation/ModulationTestSupport.h"

using namespace orvane::test;

namespace
{
constexpr int lfo1 = 1, lfo2 = 2, cutoff1 = 8;
// Band parameters of one EQ instance share a single numbering, in which 2 is the Q of band 1 and 8
// the gain of band 2.
constexpr int b2Gain = 8, b1Q = 2;

struct Writers : ProcessorWithEq
{
    /** Renders one block, so the parameter snapshot holds the routes the audio thread ran. */
    const ModRoute& renderedRoute (int slot)
    {
        // The processor has to be prepared before it can process, and the snapshot is read only
        // after the block has run.
        processor.prepareToPlay (48000.0, 256);
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        processor.processBlock (buffer, midi);
        return processor.getParameterSnapshot().routes[(size_t) slot];
    }

    /** Every selector, depth and property of one slot, as text. */
    juce::String slotText (int slot)
    {
        juce::String text;

        // One string for the whole slot lets a single comparison cover it, and a failure shows
        // which entry differs.
        for (const char* suffix : { "_SRC", "_DST", "_GRAIN_DST", "_OEQ_DST", "_DEPTH" })
            text << suffix << "=" << plain (slot, suffix) << " ";

        // A missing property is written as (none), so it does not compare equal to one that holds
        // an empty text.
        for (const char* suffix : { "_LANE", "_PARAM_ID", "_DISPLAY", "_OEQ_INSTANCE_ID" })
            text << suffix << "=" << (hasProperty (slot, suffix) ? property (slot, suffix).toString() : "(none)") << " ";

        return text;
    }
};
} // namespace

TEST_F (Writers, AGrainRouteTakesTheFirstFreeSlotAndReplacesItsStaleTexts)
{
    // Fills slot indexes 0 and 1, so that index 2, which is MOD3, is the first free one.
    ASSERT_EQ (processor.setModulationRoute (lfo1, cutoff1, -1, {}, {}), 0);
    ASSERT_EQ (processor.setModulationRoute (lfo1, cutoff1 + 1, -1, {}, {}), 1);

    // Slot 3 is free by the writers' rule, but holds texts of an older route.
    set (2, "_DEPTH", 0.6f);
    setProperty (2, "_DISPLAY", "Old display");
    setProperty (2, "_PARAM_ID", "OLD_ID");
    setProperty (2, "_LANE", 4);
    setProperty (2, "_OEQ_INSTANCE_ID", "old-instance");

    // The writer returns the index of the slot it took. The empty last argument means that the
    // caller gives no display text, so the old one must go and not stay beside the new route.
    EXPECT_EQ (writeGrainModulationRoute (processor, lfo2, 5, "OSC1_GRAIN_SPRAY", {}), 2);
    EXPECT_EQ (plain (2, "_SRC"), (float) lfo2);
    EXPECT_EQ (plain (2, "_DST"), 0.0f);
    EXPECT_EQ (plain (2, "_GRAIN_DST"), 5.0f);
    EXPECT_EQ (plain (2, "_DEPTH"), 0.0f) << "a new route starts at depth 0";
    // Lane -1 stands for no lane and replaces the stale 4.
    EXPECT_EQ ((int) property (2, "_LANE"), -1);
    EXPECT_EQ (property (2, "_PARAM_ID").toString(), "OSC1_GRAIN_SPRAY");
    EXPECT_FALSE (hasProperty (2, "_DISPLAY"));
    EXPECT_FALSE (hasProperty (2, "_OEQ_INSTANCE_ID"));

    // The same route is now read back from the parameters, from the processor's table and from a
    // rendered block, because a writer could update one and leave another behind.
    const auto s = readModSlotState (parameters, 2);
    EXPECT_TRUE (s.isActive);
    EXPECT_EQ (s.kind, ModSlotKind::Grain);

    const auto table = processor.getModEqRouteSlot (2);
    EXPECT_EQ (table.source, lfo2);
    EXPECT_EQ (table.grainTarget, 5);
    EXPECT_EQ (table.destination, 0);

    const auto& rendered = renderedRoute (2);
    EXPECT_EQ (rendered.source, lfo2);
    EXPECT_EQ (rendered.grainTarget, 5);

    // The processor's own writer also drops a stale instance binding of the slot it takes.
    setProperty (3, "_OEQ_INSTANCE_ID", "old-instance");
    ASSERT_EQ (processor.setModulationRoute (lfo1, cutoff1, -1, {}, {}), 3);
    EXPECT_FALSE (hasProperty (3, "_OEQ_INSTANCE_ID"));
}

TEST_F (Writers, OutOfRangeIdsAndAFullMatrixWriteNothing)
{
    // The records are added before the state is captured, so they count as part of the starting
    // state.
    const auto ghost = addUnregisteredEqRecords (6);
    const auto before = stateText();

    // Each pair has one bad value beside a good one, so a refusal can be traced to it. Sources 0
    // and 26 and grain targets 0 and 19 lie just outside their ranges.
    const std::pair<int, int> grainCases[] { { 0, 5 }, { 26, 5 }, { 999, 5 }, { -1, 5 }, { lfo1, 0 }, { lfo1, 19 }, { lfo1, -3 } };

    for (const auto& [source, grain] : grainCases)
        EXPECT_EQ (writeGrainModulationRoute (processor, source, grain, {}, {}), -1) << source << " " << grain;

    struct EqCase
    {
        int source, band;
        juce::String instance;
    };

    // Again one bad value per case: the source, the band number, an empty instance id, or an id
    // that belongs to no module.
    const EqCase eqCases[] { { 0, b2Gain, eq }, { 26, b2Gain, eq }, { lfo1, 0, eq }, { lfo1, 31, eq }, { lfo1, b2Gain, {} }, { lfo1, b2Gain, "not-a-module" } };

    for (const auto& c : eqCases)
        EXPECT_EQ (writeOeqBandModulationRoute (processor, c.source, c.band, c.instance, {}, {}), -1) << c.source << " " << c.band;

    EXPECT_EQ (stateText(), before);

    // A new route whose binding the processor refuses ends empty.
    setProperty (0, "_DISPLAY", "Old display");
    // Unlike the cases above, these arguments pass the first checks and the refusal comes from the
    // processor. The stale display text written just before must be gone as well.
    EXPECT_EQ (writeOeqBandModulationRoute (processor, lfo1, b2Gain, ghost, {}, {}), -1);
    EXPECT_TRUE (readModSlotState (parameters, 0).isFree);
    // getValue() is the normalised value, where 0 is the low end of the range, a depth of -1. An
    // emptied slot therefore differs from a new route, whose plain depth is 0.
    EXPECT_EQ (parameters.getParameter (id (0, "_DEPTH"))->getValue(), 0.0f) << "depth -1";
    for (const char* suffix : { "_LANE", "_PARAM_ID", "_DISPLAY", "_OEQ_INSTANCE_ID" })
        EXPECT_FALSE (hasProperty (0, suffix)) << suffix;

    // The indexes come back in order from 0, which also shows that the refused route above left
    // its slot free.
    for (int slot = 0; slot < 32; ++slot)
        ASSERT_EQ (processor.setModulationRoute (lfo1, cutoff1, -1, {}, {}), slot);

    const auto full = stateText();
    // Both calls have valid arguments, so only the lack of a free slot can make them return -1.
    EXPECT_EQ (writeGrainModulationRoute (processor, lfo1, 5, {}, {}), -1);
    EXPECT_EQ (writeOeqBandModulationRoute (processor, lfo1, b2Gain, eq, {}, {}), -1);
    EXPECT_EQ (stateText(), full);
}

TEST_F (Writers, AnEqBandRouteIsBoundReadBackAndRun)
{
    // A leftover id shows that empty text arguments do not keep what was there: the writer derives
    // new texts from the band.
    setProperty (0, "_PARAM_ID", "OLD_ID");
    ASSERT_EQ (writeOeqBandModulationRoute (processor, lfo2, b2Gain, eq, {}, {}), 0);

    EXPECT_EQ (plain (0, "_SRC"), (float) lfo2);
    EXPECT_EQ (plain (0, "_OEQ_DST"), (float) b2Gain);
    EXPECT_EQ (plain (0, "_DST"), 0.0f);
    EXPECT_EQ (plain (0, "_DEPTH"), 0.0f);
    // The lane is not an argument. It follows from the place of the EQ instance in the chain.
    EXPECT_EQ ((int) property (0, "_LANE"), 2);
    EXPECT_EQ (property (0, "_OEQ_INSTANCE_ID").toString(), eq);
    // The id carries the lane counted from 0 and the display text counts from 1, so lane 2 gives
    // rorizoroz_2 here and L3 below.
    EXPECT_EQ (property (0, "_PARAM_ID").toString(), "rorizoroz_2_oeq_b2_gain");
    EXPECT_EQ (property (0, "_DISPLAY").toString(), "Orvane EQ 1 / L3 / B2 Gain");

    const auto table = processor.getModEqRouteSlot (0);
    EXPECT_TRUE (table.eqBound);
    EXPECT_EQ (table.eqParameter, b2Gain);
    EXPECT_EQ (table.lane, 2);
    EXPECT_EQ (table.source, lfo2);

    // The binding must also reach the routes the audio thread uses, not only the table.
    const auto& rendered = renderedRoute (0);
    EXPECT_TRUE (rendered.eqBound);
    EXPECT_EQ (rendered.eqParameter, b2Gain);

    // Texts the caller gives are kept.
    ASSERT_EQ (writeOeqBandModulationRoute (processor, lfo1, b1Q, eq, "mine", "My band"), 1);
    EXPECT_EQ (property (1, "_PARAM_ID").toString(), "mine");
    EXPECT_EQ (property (1, "_DISPLAY").toString(), "My band");
}

TEST_F (Writers, ReTargetingKeepsTheSourceAndAFailedOneKeepsTheRoute)
{
    ASSERT_EQ (processor.setModulationRoute (lfo2, cutoff1, -1, "FILTER1_CUTOFF", "Cutoff"), 0);
    set (0, "_DEPTH", 0.4f);

    // Binding works on a slot that already has a route, so the source and the depth of 0.4 stay
    // while the knob destination is cleared.
    ASSERT_TRUE (bindModulationSlotToOeqBand (processor, 0, b1Q, eq, {}, {}));
    EXPECT_EQ (plain (0, "_SRC"), (float) lfo2);
    EXPECT_EQ (plain (0, "_DST"), 0.0f);
    EXPECT_EQ (plain (0, "_OEQ_DST"), (float) b1Q);
    EXPECT_FLOAT_EQ (plain (0, "_DEPTH"), 0.4f);
    EXPECT_EQ (readModSlotState (parameters, 0).kind, ModSlotKind::EqBand);
    EXPECT_TRUE (processor.getModEqRouteSlot (0).eqBound);
    EXPECT_EQ (property (0, "_PARAM_ID").toString(), "rorizoroz_2_oeq_b1_q") << "the re-target replaces the cutoff's id";

    // A slot without a source keeps none.
    set (1, "_DST", (float) cutoff1);
    ASSERT_TRUE (bindModulationSlotToOeqBand (processor, 1, b2Gain, eq, {}, {}));
    EXPECT_EQ (plain (1, "_SRC"), 0.0f);
    // The slot now has a target but no source, which counts as incomplete and not as free.
    EXPECT_TRUE (readModSlotState (parameters, 1).isIncomplete);

    // The processor refuses the binding after the slot was taken apart: the route comes back.
    ASSERT_EQ (writeGrainModulationRoute (processor, lfo1, 12, "OSC2_GRAIN_SIZE_MS", "Grain size"), 2);
    // A depth other than 0 and an instance id that a grain route does not need make the restore
    // harder: both must come back exactly.
    set (2, "_DEPTH", -0.3f);
    setProperty (2, "_OEQ_INSTANCE_ID", "earlier");
    const auto ghost = addUnregisteredEqRecords (6);
    // The slot text makes a failure easy to read, and the full state catches changes outside the
    // slot.
    const auto slotBefore = slotText (2);
    const auto stateBefore = stateText();

    EXPECT_FALSE (bindModulationSlotToOeqBand (processor, 2, b2Gain, ghost, {}, {}));
    EXPECT_EQ (slotText (2), slotBefore);
    EXPECT_EQ (stateText(), stateBefore);

    const auto table = processor.getModEqRouteSlot (2);
    EXPECT_EQ (table.source, lfo1);
    EXPECT_EQ (table.grainTarget, 12);
    // An EQ parameter of 0 shows that no half-made binding is left in the table.
    EXPECT_EQ (table.eqParameter, 0);
    EXPECT_FLOAT_EQ (table.depth, -0.3f);
    EXPECT_EQ (renderedRoute (2).grainTarget, 12);

    // Refusals before the slot is touched write nothing either.
    EXPECT_FALSE (bindModulationSlotToOeqBand (processor, 32, b2Gain, eq, {}, {}));
    // Index 32 above is one past the last slot, 31. Here the slot is fine and the band number is
    // one too high.
    EXPECT_FALSE (bindModulationSlotToOeqBand (processor, 2, 31, eq, {}, {}));
    EXPECT_FALSE (bindModulationSlotToOeqBand (processor, 2, b2Gain, "not-a-module", {}, {}));
    // The state captured before the refused binding still serves, since neither the restore nor
    // the rendered block may have changed it.
    EXPECT_EQ (stateText(), stateBefore);
}

TEST_F (Writers, RemovingAnEqBandKeepsAnotherDestinationOrEmptiesTheSlot)
{
    ASSERT_EQ (writeOeqBandModulationRoute (processor, lfo1, b2Gain, eq, {}, {}), 0);
    // Gives the same slot a second destination beside the band, so removing the band must not end
    // the route.
    set (0, "_GRAIN_DST", 4.0f);
    set (0, "_DEPTH", 0.5f);

    removeOeqBandRoute (processor, 0);
    EXPECT_EQ (plain (0, "_OEQ_DST"), 0.0f);
    EXPECT_EQ (plain (0, "_SRC"), (float) lfo1);
    EXPECT_EQ (plain (0, "_GRAIN_DST"), 4.0f);
    EXPECT_FLOAT_EQ (plain (0, "_DEPTH"), 0.5f);
    // The id and display text were derived from the band, so they go with it, together with the
    // instance binding.
    EXPECT_FALSE (hasProperty (0, "_OEQ_INSTANCE_ID"));
    EXPECT_FALSE (hasProperty (0, "_PARAM_ID"));
    EXPECT_FALSE (hasProperty (0, "_DISPLAY"));
    EXPECT_EQ ((int) property (0, "_LANE"), 2) << "the lane stays";
    EXPECT_EQ (readModSlotState (parameters, 0).kind, ModSlotKind::Grain);

    // Texts that do not belong to the band stay too.
    ASSERT_EQ (writeOeqBandModulationRoute (processor, lfo1, b2Gain, eq, "OSC1_GRAIN_POSITION", "Grain position"), 1);
    set (1, "_GRAIN_DST", 1.0f);
    removeOeqBandRoute (processor, 1);
    EXPECT_EQ (property (1, "_PARAM_ID").toString(), "OSC1_GRAIN_POSITION");
    EXPECT_EQ (property (1, "_DISPLAY").toString(), "Grain position");

    // Slots 0 and 1 still hold their grain routes, so the new route lands in 2. The band is its
    // only destination, and removing it has to free the whole slot.
    ASSERT_EQ (writeOeqBandModulationRoute (processor, lfo1, b2Gain, eq, {}, {}), 2);
    removeOeqBandRoute (processor, 2);
    EXPECT_TRUE (readModSlotState (parameters, 2).isFree);
    EXPECT_EQ (parameters.getParameter (id (2, "_DEPTH"))->getValue(), 0.0f) << "depth -1";
    EXPECT_FALSE (processor.getModEqRouteSlot (2).eqBound);
    for (const char* suffix : { "_LANE", "_PARAM_ID", "_DISPLAY", "_OEQ_INSTANCE_ID" })
        EXPECT_FALSE (hasProperty (2, suffix)) << suffix;

    // Slot 0 still has the grain target 4 that outlived the band removal.
    clearModulationSlotGrainDestination (processor, 0);
    EXPECT_EQ (plain (0, "_GRAIN_DST"), 0.0f);
}
