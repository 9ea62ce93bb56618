/*
 * Checks the bridge that ties an EQ instance id to an analyzer slot, using a real route table,
 * service and EQ module. An instance is first registered on a lane, then bound to its module, and
 * only then do the calls that set its flags succeed. The slot number is the instance's lane, so
 * moving the instance leaves the earlier binding behind.
 */
#include "Processor/Modulation/OrvaneEqAnalyzerBridge.h"

#include <gtest/gtest.h>

namespace
{
struct BridgeFixture
{
    // Members are built in the order of declaration, so the table and the service must stand
    // before the bridge that is constructed from them.
    ModEqRouteTable routes;
    ORVANE::DSP::OrvaneEQAnalyzerService service;
    OrvaneEqAnalyzerBridge bridge { routes, service };
    ORVANE::DSP::OrvaneEQ module;
};
} // namespace

TEST (OrvaneEqAnalyzerBridge, FindsAnInstanceByItsIdOnTheRouteTable)
{
    BridgeFixture f;
    // Non-default starting values show that a failed lookup overwrites its outputs, here with slot
    // -1 and serial 0.
    int slot = 7;
    uint64_t serial = 1, generation = 1;

    EXPECT_FALSE (f.bridge.findSlot ({}, slot, serial, generation));
    EXPECT_EQ (slot, -1);
    EXPECT_EQ (serial, 0u);
    EXPECT_FALSE (f.bridge.findSlot ("eq-a", slot, serial, generation));

    ASSERT_TRUE (f.routes.registerInstance ("eq-a", 3));
    ASSERT_TRUE (f.bridge.findSlot ("eq-a", slot, serial, generation));
    EXPECT_EQ (slot, 3);
    EXPECT_NE (serial, 0u);
    EXPECT_EQ (generation, f.routes.getCurrentEpoch());
}

TEST (OrvaneEqAnalyzerBridge, BindsTheModuleAndSetsTheSlotsFlagsOnlyForABoundInstance)
{
    BridgeFixture f;
    EXPECT_FALSE (f.bridge.bindModule (f.module, "eq-a")) << "unknown to the route table";
    EXPECT_FALSE (f.bridge.setEnabled ("eq-a", true));

    f.routes.registerInstance ("eq-a", 3);
    EXPECT_FALSE (f.bridge.setEnabled ("eq-a", true)) << "known but its slot not yet bound";

    ASSERT_TRUE (f.bridge.bindModule (f.module, "eq-a"));
    int slot = -1;
    uint64_t serial = 0, generation = 0;
    f.bridge.findSlot ("eq-a", slot, serial, generation);
    EXPECT_TRUE (f.service.isSlotBound (3, serial, generation));
    EXPECT_FALSE (f.service.isSlotActive (3));

    EXPECT_TRUE (f.bridge.setEnabled ("eq-a", true));
    EXPECT_TRUE (f.bridge.setVisible ("eq-a", 1));
    EXPECT_TRUE (f.service.isSlotActive (3));
    EXPECT_TRUE (f.bridge.setModuleBypassed ("eq-a", true));
    EXPECT_FALSE (f.service.isSlotActive (3));

    // A bound but inactive instance gets no frame, and its output stays as it was.
    ORVANE::DSP::OrvaneEQSpectrumFrame frame;
    // A marker value that the refused read must leave in place.
    frame.frameSequence = 77;
    EXPECT_FALSE (f.bridge.readSpectrumFrame ("eq-a", frame));
    EXPECT_EQ (frame.frameSequence, 77u);

    // Moved to another lane, the instance's new slot is not bound to it.
    ASSERT_GE (f.routes.moveInstance ("eq-a", 5), 0);
    // The module was bound on slot 3 and the instance now maps to slot 5, so even switching off is
    // refused until it is bound again.
    EXPECT_FALSE (f.bridge.setEnabled ("eq-a", false));
}
