/*
 * Checks how a slot's stored values are read as free, active or incomplete, and what kind of
 * target wins when several are set. The first test writes table rows into one slot and reads each
 * back; the second keeps a single EQ binding while its module moves and is then removed. The last
 * needs no processor, as it checks a plain mapping between destination numbers.
 */
#include "UI/Modulation/ModSlotState.h"

#include "UI/Modulation/ModulationTestSupport.h"

using namespace orvane::test;

namespace
{
enum class Binding
{
    none, // no MODn_OEQ_INSTANCE_ID
    text, // an id no module carries
    eq    // the EQ module's id
};

// Each case expects exactly one of the three matching flags to be set.
enum class Reading
{
    free,
    active,
    incomplete
};

struct SlotCase
{
    const char* name;
    // For the first four numbers 0 means not set. Lane 0 has to stay expressible, so -1 marks an
    // absent lane.
    int source, destination, grain, band, lane; // lane -1: no MODn_LANE
    Binding binding;
    ModSlotKind kind;
    Reading reading;
    bool live;
};

using Fixture = ProcessorWithEq;
} // namespace

TEST_F (Fixture, SlotsReadAsFreeCompleteOrIncomplete)
{
    // The rows fix the precedence: grain 5 beats destination 40, and a band whose binding is dead
    // falls back to destination 7 if there is one, else it reads as unresolved. The module is on
    // lane 2, so band 4 is live with lane 2 and dead with lane 3.
    const SlotCase cases[] {
        { "a stale lane alone leaves the slot free", 0, 0, 0, 0, 3, Binding::none, ModSlotKind::None, Reading::free, false },
        { "an instance id alone is an unresolved binding", 0, 0, 0, 0, -1, Binding::text, ModSlotKind::UnresolvedEqBinding, Reading::incomplete, false },
        { "a source without a destination", 2, 0, 0, 0, -1, Binding::none, ModSlotKind::None, Reading::incomplete, false },
        { "a destination without a source", 0, 9, 0, 0, -1, Binding::none, ModSlotKind::Parameter, Reading::incomplete, false },
        { "a plain route", 1, 9, 0, 0, -1, Binding::none, ModSlotKind::Parameter, Reading::active, false },
        { "the grain target wins over the destination", 3, 40, 5, 0, -1, Binding::none, ModSlotKind::Grain, Reading::active, false },
        { "a live EQ band", 1, 0, 0, 4, 2, Binding::eq, ModSlotKind::EqBand, Reading::active, true },
        { "an EQ band stored on another lane", 1, 0, 0, 4, 3, Binding::eq, ModSlotKind::UnresolvedEqBinding, Reading::incomplete, false },
        { "a dead EQ band with a destination", 1, 7, 0, 4, 3, Binding::eq, ModSlotKind::Parameter, Reading::active, false },
        { "an EQ band of an unknown instance", 1, 0, 0, 4, 2, Binding::text, ModSlotKind::UnresolvedEqBinding, Reading::incomplete, false },
        { "an EQ band without a lane", 1, 0, 0, 4, -1, Binding::eq, ModSlotKind::UnresolvedEqBinding, Reading::incomplete, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Lane and instance id are written only by rows that have them, so a value left from the
        // row before would change the result.
        processor.clearModulationSlot (5);
        set (5, "_SRC", (float) c.source);
        set (5, "_DST", (float) c.destination);
        set (5, "_GRAIN_DST", (float) c.grain);
        set (5, "_OEQ_DST", (float) c.band);

        if (c.lane >= 0)
            setProperty (5, "_LANE", c.lane);

        if (c.binding != Binding::none)
            setProperty (5, "_OEQ_INSTANCE_ID", c.binding == Binding::eq ? eq : juce::String ("not-a-module"));

        const auto s = readModSlotState (parameters, 5);
        EXPECT_EQ (s.kind, c.kind);
        EXPECT_EQ (s.isFree, c.reading == Reading::free);
        EXPECT_EQ (s.isActive, c.reading == Reading::active);
        EXPECT_EQ (s.isIncomplete, c.reading == Reading::incomplete);
        EXPECT_EQ (s.eqBindingLive, c.live);
        // A band or an id is enough to count as a binding, even when it is not live.
        EXPECT_EQ (s.hasEqBinding, c.band != 0 || c.binding != Binding::none);
        EXPECT_EQ (s.source, c.source);
        EXPECT_EQ (s.grainTarget, c.grain);
        EXPECT_EQ (s.lane, c.lane);
    }

    // The first indices beyond either end of 0 to 31 read as an empty slot.
    for (const int outside : { -1, 32 })
    {
        const auto s = readModSlotState (parameters, outside);
        EXPECT_TRUE (s.isFree && ! s.isActive && ! s.isIncomplete);
        EXPECT_EQ (s.lane, -1);
        EXPECT_EQ (s.kind, ModSlotKind::None);
        EXPECT_TRUE (s.oeqInstanceId.isEmpty());
    }
}

TEST_F (Fixture, AnEqBandFollowsItsModuleWhenItMovesAndDiesWhenItIsRemoved)
{
    set (0, "_SRC", 1.0f);
    set (0, "_OEQ_DST", 8.0f);
    // The band number is set first; this call then ties the slot to the module by its id.
    ASSERT_TRUE (processor.routeModulationToOeqParameter (0, eq));
    ASSERT_EQ (readModSlotState (parameters, 0).kind, ModSlotKind::EqBand);

    ASSERT_TRUE (processor.reassignOrvaneEqLanes (eq, 0, 6));
    auto moved = readModSlotState (parameters, 0);
    EXPECT_EQ (moved.kind, ModSlotKind::EqBand);
    // The test never touches the slot after the move, so the new lane must have reached it through
    // the reassignment.
    EXPECT_EQ (moved.lane, 6);
    EXPECT_TRUE (moved.isActive);

    ASSERT_TRUE (processor.getFxChain().removeOrvaneEqModule (eq));
    const auto removed = readModSlotState (parameters, 0);
    EXPECT_FALSE (removed.eqBindingLive);
    EXPECT_NE (removed.kind, ModSlotKind::EqBand);
    // The slot still has its source but no destination to fall back on, so without the module it
    // cannot be active.
    EXPECT_FALSE (removed.isActive);
}

TEST (ModSlotState, ChainDestinationsFoldOntoTheirClassicTwins)
{
    // Both ends of each shifted run are listed: 134 to 139 lose 86, 140 and 141 lose 75, 142 to
    // 146 lose 13, 147 to 152 lose 80, and 159 to 165 lose 118. The other numbers listed must come
    // back unchanged.
    const std::pair<int, int> cases[] { { 134, 48 }, { 139, 53 }, { 140, 65 }, { 141, 66 }, { 142, 129 }, { 146, 133 }, { 147, 67 }, { 152, 72 }, { 153, 153 }, { 158, 158 }, { 159, 41 }, { 165, 47 }, { 166, 166 }, { 182, 182 }, { 223, 223 }, { 246, 246 }, { 20, 20 }, { 0, 0 } };

    for (const auto& [chain, classic] : cases)
        EXPECT_EQ (foldFxChainDestination (chain), classic) << chain;
}
