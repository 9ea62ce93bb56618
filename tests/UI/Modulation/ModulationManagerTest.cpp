/*
 * Checks that the modulation index finds routes by knob destination, lane, grain target and EQ
 * band, and that it is rebuilt at the right times. The fixture writes slot selectors and root
 * properties as the application state holds them, then either rebuilds the index directly or lets
 * the message loop do it. A change listener counts the notifications, and the manager's rebuild
 * count shows how much work a burst of writes caused. Tests that count rebuilds first drain the
 * message loop, so that earlier writes do not fall into their baseline.
 */
#include "UI/Modulation/ModulationManager.h"

#include "Support/MessagePump.h"
#include "UI/Modulation/ModulationTestSupport.h"

#include <thread>

using namespace orvane::test;

namespace
{
struct ChangeCounter final : juce::ChangeListener
{
    int changes = 0;
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++changes; }
};

// The manager is built on the parameters of the base fixture, so the base has to exist first. The
// counter is removed in the destructor body, while both members are still alive.
struct Index : ProcessorWithEq
{
    ModulationManager manager { parameters };
    ChangeCounter counter;

    Index() { manager.addChangeListener (&counter); }
    ~Index() override { manager.removeChangeListener (&counter); }

    // Writes all four selectors of a slot, so a slot used again loses its former knob, grain or
    // band target. Slots count from 0 here but from 1 in the parameter names: slot 0 is MOD1.
    void route (int slot, int source, int destination, int grain = 0, int band = 0)
    {
        set (slot, "_SRC", (float) source);
        set (slot, "_DST", (float) destination);
        set (slot, "_GRAIN_DST", (float) grain);
        set (slot, "_OEQ_DST", (float) band);
    }

    /** Runs the message loop until everything posted so far has been delivered. */
    void settle()
    {
        // Posted messages arrive in order, so once this callback has run, whatever was posted
        // before it has run too.
        bool reached = false;
        juce::MessageManager::callAsync ([&reached] { reached = true; });
        // An ASSERT can stand here only because the method returns void. On failure it leaves
        // settle() and not the calling test.
        ASSERT_TRUE (pumpMessagesUntil ([&reached] { return reached; }));
    }

    static std::vector<int> slotsOf (const ModulationManager::RouteList& routes)
    {
        std::vector<int> slots;

        for (const auto& r : routes)
            slots.push_back (r.slotIndex);

        return slots;
    }
};

using Slots = std::vector<int>;
} // namespace

TEST_F (Index, LookupsAnswerByDestinationLaneGrainTargetAndEqBand)
{
    // An empty index answers each kind of lookup with an empty list.
    EXPECT_TRUE (manager.findRoutes (8, -1).empty());
    EXPECT_TRUE (manager.findGrainRoutes (5).empty());
    EXPECT_TRUE (manager.findOeqBandRoutes (3, eq).empty());

    route (0, 1, 8);
    route (2, 2, 8);     // the same knob: one list, slot order
    route (1, 3, 40, 5); // grain wins over the destination
    route (3, 1, 140);   // FX-chain destination on lane 2
    setProperty (3, "_LANE", 2);
    route (4, 1, 20); // a lane is ignored outside the FX chain
    setProperty (4, "_LANE", 3);
    route (5, 1, 0, 0, 3); // a live EQ band
    setProperty (5, "_OEQ_INSTANCE_ID", eq);
    setProperty (5, "_LANE", 2);
    setProperty (5, "_DISPLAY", "Orvane EQ 1 / L3 / B1 Gain");
    route (6, 1, 0, 0, 3); // a dead EQ band without a destination: not indexed
    setProperty (6, "_OEQ_INSTANCE_ID", eq);
    setProperty (6, "_LANE", 4);
    route (7, 1, 9, 0, 3); // a dead EQ band with a destination: a normal route
    setProperty (7, "_OEQ_INSTANCE_ID", eq);
    setProperty (7, "_LANE", 4);
    route (8, 0, 8); // no source: never indexed
    setProperty (0, "_PARAM_ID", "FILTER1_CUTOFF");
    // Rebuilding directly keeps this test independent of the message loop.
    manager.rebuildNow();

    const auto& cutoff = manager.findRoutes (8, -1);
    EXPECT_EQ (slotsOf (cutoff), (Slots { 0, 2 }));
    EXPECT_EQ (cutoff[0].source, 1);
    EXPECT_EQ (cutoff[0].destination, 8);
    EXPECT_EQ (cutoff[0].lane, -1);
    EXPECT_EQ (cutoff[0].depthParameterId, "MOD1_DEPTH");
    EXPECT_EQ (cutoff[0].parameterId, "FILTER1_CUTOFF");

    const auto& grain = manager.findGrainRoutes (5);
    ASSERT_EQ (slotsOf (grain), (Slots { 1 }));
    // The selector was written as 40, but the route reports 0 because its grain target won, and
    // the lookup for 40 below finds nothing.
    EXPECT_EQ (grain[0].destination, 0);
    EXPECT_EQ (grain[0].grainTarget, 5);
    EXPECT_TRUE (manager.findRoutes (40, -1).empty());

    // An FX-chain destination is found only with its own lane. Destination 20 is the reverse: its
    // stored lane 3 is dropped, so only -1 finds it.
    EXPECT_EQ (slotsOf (manager.findRoutes (140, 2)), (Slots { 3 }));
    EXPECT_TRUE (manager.findRoutes (140, -1).empty());
    EXPECT_EQ (slotsOf (manager.findRoutes (20, -1)), (Slots { 4 }));
    EXPECT_TRUE (manager.findRoutes (20, 3).empty());

    const auto& band = manager.findOeqBandRoutes (3, eq);
    ASSERT_EQ (slotsOf (band), (Slots { 5 }));
    EXPECT_EQ (band[0].oeqBand, 3);
    // Lanes are stored from 0 and shown from 1, so lane 2 reads L3 in the display text.
    EXPECT_EQ (band[0].lane, 2);
    EXPECT_EQ (band[0].oeqInstanceId, eq);
    EXPECT_EQ (band[0].displayName, "Orvane EQ 1 / L3 / B1 Gain");
    EXPECT_EQ (slotsOf (manager.findRoutes (9, -1)), (Slots { 7 }));
    // Bands 0 and 31 and an empty instance id are out of range and must give an empty list. Band 4
    // is a valid question that merely has no route.
    EXPECT_TRUE (manager.findOeqBandRoutes (0, eq).empty());
    EXPECT_TRUE (manager.findOeqBandRoutes (31, eq).empty());
    EXPECT_TRUE (manager.findOeqBandRoutes (3, {}).empty());
    EXPECT_TRUE (manager.findOeqBandRoutes (4, eq).empty());

    // A source set back to Off takes its route out on the next rebuild.
    set (0, "_SRC", 0.0f);
    manager.rebuildNow();
    EXPECT_EQ (slotsOf (manager.findRoutes (8, -1)), (Slots { 2 }));
}

TEST_F (Index, ManySlotChangesInOneTurnGiveOneRebuild)
{
    settle();
    const auto rebuilds = manager.getRebuildCount();

    // The last pass has i = 99 and writes slot 99 % 32 = 3 with source 1 + 24 = 25 and destination
    // 1 + 99 = 100. No later pass overwrites it, so the lookup below must find it.
    for (int i = 0; i < 100; ++i)
        route (i % 32, 1 + i % 25, 1 + i % 200);

    EXPECT_EQ (manager.getRebuildCount(), rebuilds) << "nothing is rebuilt inside the writes";
    settle();
    EXPECT_EQ (manager.getRebuildCount(), rebuilds + 1);
    EXPECT_FALSE (manager.findRoutes (1 + 99 % 200, -1).empty());
    // One rebuild sends one notification, however many slots were written.
    EXPECT_EQ (counter.changes, 1);
}

TEST_F (Index, OnlySlotPropertiesOfTheRootAndSelectorsRebuild)
{
    route (0, 1, 8);
    // Lets the rebuild for the new route finish before the baseline is taken. The counter is reset
    // for the same reason.
    settle();
    const auto rebuilds = manager.getRebuildCount();
    counter.changes = 0;

    // Not indexed: a slot property on a child tree, another root property, and depth.
    root.getChildWithName (rorizoroz::chainType).setProperty ("MOD1_DISPLAY", "child", nullptr);
    // This name starts with that of an indexed property, so matching by prefix alone would cause a
    // rebuild here.
    root.setProperty ("MOD1_DISPLAY_COLOUR", "red", nullptr);
    root.setProperty ("uiSomething", 3, nullptr);
    set (0, "_DEPTH", 0.7f);
    settle();
    EXPECT_EQ (manager.getRebuildCount(), rebuilds);
    EXPECT_EQ (counter.changes, 0);

    for (const char* suffix : { "_LANE", "_PARAM_ID", "_DISPLAY", "_OEQ_INSTANCE_ID" })
    {
        SCOPED_TRACE (suffix);
        // The baseline is taken anew and the loop drained for each suffix, so one property cannot
        // hide behind the rebuild of another.
        const auto before = manager.getRebuildCount();
        setProperty (0, suffix, "x");
        settle();
        EXPECT_EQ (manager.getRebuildCount(), before + 1);
    }

    EXPECT_EQ (manager.findRoutes (8, -1)[0].displayName, "x");
}

TEST_F (Index, AChangeFromAnotherThreadIsPickedUpByThePoll)
{
    settle();
    const auto rebuilds = manager.getRebuildCount();

    std::thread host ([this] {
        const std::pair<const char*, float> writes[] { { "_SRC", 1.0f }, { "_DST", 8.0f }, { "_DEPTH", 0.3f } };

        for (const auto& [suffix, value] : writes)
        {
            auto* parameter = parameters.getParameter (id (4, suffix));
            // The host side works in 0 to 1, so the plain value is converted first, for example
            // destination 8.
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
        }
    });
    // Joining first means all three writes are over when the count is compared.
    host.join();

    EXPECT_EQ (manager.getRebuildCount(), rebuilds) << "nothing runs on the host's thread";
    // Waits for the result itself and not with settle(), since the poll may come later than a
    // message posted now.
    ASSERT_TRUE (pumpMessagesUntil ([this] { return ! manager.findRoutes (8, -1).empty(); }));
    EXPECT_EQ (manager.findRoutes (8, -1)[0].slotIndex, 4);
}
