/*
 * Exercises the node that shows and edits one modulation route: its depth strip, drops, menus,
 * note locks and painting. The Synapse fixture supplies a processor, a drag host and helpers that
 * fill a slot directly; a node is then built on that slot's parameter ids, driven by hand, and
 * judged by the parameters and state properties the slot ends up with. A slot can aim at an
 * ordinary destination, a grain target, an EQ band or an FX chain parameter, and choosing one has
 * to clear the others. Slots count from 0 here but from 1 in parameter ids, so slot 4 is MOD5. The
 * alert presenter and the tracer and value switches are shared, so tests put them back.
 */
#include "UI/Modulation/SynapseComponent.h"

#include "ModulationTestSupport.h"
#include "PressedMouseButton.h"
#include "Presets/PresetManager.h"
#include "Presets/PresetTestSupport.h"
#include "Support/MessagePump.h"
#include "UI/Editor/MenuWalk.h"
#include "UI/Foundation/CustomLookAndFeel.h"
#include "UI/Foundation/MouseEvents.h"
#include "UI/Foundation/NoteDnaInteractionService.h"
#include "UI/Foundation/NoteDnaWriteGesture.h"
#include "UI/Foundation/RenderProbe.h"
#include "UI/Modulation/DestinationOrbs.h"
#include "UI/Modulation/ModSlotState.h"
#include "UI/Modulation/ModulatableKnob.h"
#include "UI/Modulation/ModulationRouteWriters.h"
#include "Parameters/ModulationTables.h"
#include "Processor/Modulation/FxLaneModulationTargets.h"
#include "UI/Modulation/ModulationDestinationNames.h"

#include <gtest/gtest.h>

using namespace orvane::test;

namespace
{
// The base brings the processor, the slot helpers and an EQ whose instance id is eq. The menu
// tests also count on a chain that lists a delay, a reverb and that EQ, in this order.
struct Synapse : ProcessorWithEq
{
    DragHost host;
    std::vector<std::pair<juce::String, juce::String>> alerts;

    Synapse()
    {
        host.setSize (600, 400);
        // The presenter is shared and the lambda holds this, so the destructor has to clear it
        // before the alerts vector goes away.
        ModulatableKnob::alertPresenter() = [this] (const juce::String& t, const juce::String& m) { alerts.emplace_back (t, m); };
    }

    ~Synapse() override
    {
        // Balances prepareToPlay, which runs only in tests that call playBlocks.
        if (played)
            processor.releaseResources();
        ModulatableKnob::alertPresenter() = nullptr;
    }

    // The macros' live values are what the last block played: play two blocks so that what
    // the test set reaches them.
    void playBlocks()
    {
        // Prepared once per test; later calls carry on with the same 48 kHz, 256 sample setup.
        if (! played)
            processor.prepareToPlay (48000.0, 256);
        played = true;
        juce::AudioBuffer<float> block (2, 256);
        juce::MidiBuffer midi;
        for (int i = 0; i < 2; ++i)
            processor.processBlock (block, midi);
    }

    bool played = false;

    // Builds the node on a slot counted from 0. The host shows it but does not own it, so the
    // caller's pointer decides when it dies, which several tests use. The pixel and strip
    // positions in the tests are local to the node and assume the default 216 x 70.
    std::unique_ptr<SynapseComponent> makeNode (int slot, int width = 216, int height = 70)
    {
        auto node = std::make_unique<SynapseComponent> (parameters, id (slot, "_SRC"), id (slot, "_DST"), id (slot, "_DEPTH"));
        node->setBounds (10, 10, width, height);
        host.addAndMakeVisible (*node);
        return node;
    }

    // Writes just these three parameters. A grain target, an EQ band or a chain binding already on
    // the slot is not touched here.
    void route (int slot, int source, int destination, float depth = 0.5f)
    {
        set (slot, "_SRC", (float) source);
        set (slot, "_DST", (float) destination);
        set (slot, "_DEPTH", depth);
    }

    // The source component is null, so the node has to decide from the description and the
    // position alone.
    juce::DragAndDropTarget::SourceDetails dropAt (const juce::var& description, juce::Point<int> at) { return { description, nullptr, at }; }

    static juce::var object (std::initializer_list<std::pair<const char*, juce::var>> properties)
    {
        // The var takes a counted reference to the new object, so nobody has to delete it.
        auto* o = new juce::DynamicObject();
        for (const auto& [key, value] : properties)
            o->setProperty (key, value);
        return juce::var (o);
    }

    int usedSlots()
    {
        int used = 0;
        for (int slot = 0; slot < 32; ++slot)
            used += readModSlotState (parameters, slot).isFree ? 0 : 1;
        return used;
    }
};
} // namespace

TEST_F (Synapse, SlotIndexLabelsAndTheDepthStripLaw)
{
    EXPECT_EQ (makeNode (11)->getSlotIndex(), 11);
    EXPECT_EQ (makeNode (0)->getSlotIndex(), 0);
    EXPECT_EQ (makeNode (0)->getSlotLabel(), "01");
    EXPECT_EQ (makeNode (2)->getSlotLabel(), "03");
    EXPECT_EQ (makeNode (11)->getSlotLabel(), "012");
    // Ids without a slot number still make a usable node, which reports -1 as its slot.
    SynapseComponent stray (parameters, "SRC", "DST", "DEPTH");
    EXPECT_EQ (stray.getSlotIndex(), -1);

    struct Case
    {
        float x, depth;
    };

    // A 216 px node: (x - 8) / 200 x 2 - 1, snapped at the ends and the centre.
    const Case cases[] = { { 9.0f, -1.0f }, { 110.0f, 0.0f }, { 200.0f, 0.92f }, { 207.0f, 1.0f }, { 56.0f, -0.52f }, { 158.0f, 0.5f } };

    // Worked through: 56 gives 48 / 200 x 2 - 1 = -0.52 and 158 gives 0.5. 9 and 207 come out at
    // -0.99 and 0.99, and 110 at 0.02, all near enough to snap to -1, 1 and 0.
    for (const auto& c : cases)
        EXPECT_NEAR (SynapseComponent::depthForStripPosition (c.x, 216), c.depth, 1.0e-5f) << c.x;
}

TEST_F (Synapse, DepthStripDragsWriteOneGestureOrTheNotesLock)
{
    route (4, 1, 9, 0.0f);
    auto node = makeNode (4);
    // On a 70 px high node, y = 64 is inside the depth strip along the bottom.
    const auto y = 64.0f;
    const juce::Point<float> press (56.0f, y);

    struct Gestures final : juce::AudioProcessorListener
    {
        int begins = 0, ends = 0, index = -1;
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
        // The comparison adds 1 for the watched parameter and 0 for others, so index has to be set
        // before the listener is registered.
        void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int i) override { begins += i == index; }
        void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int i) override { ends += i == index; }
    } gestures;
    gestures.index = parameters.getParameter ("MOD5_DEPTH")->getParameterIndex();
    processor.addListener (&gestures);

    // The strip works by position and not by distance moved: the press at 56 already writes -0.52,
    // and the move to 207 goes straight to 1. Press, move and release together are one host
    // gesture.
    node->mouseDown (mouseEvent (*node, press, leftButton, press));
    EXPECT_NEAR (plain (4, "_DEPTH"), -0.52f, 1.0e-5f);
    node->mouseDrag (mouseEvent (*node, { 207.0f, y }, leftButton, press));
    EXPECT_NEAR (plain (4, "_DEPTH"), 1.0f, 1.0e-6f);
    EXPECT_NEAR (node->getShownDepth(), 1.0f, 1.0e-3f);
    node->mouseUp (mouseEvent (*node, { 207.0f, y }, leftButton, press));
    EXPECT_EQ (gestures.begins, 1);
    EXPECT_EQ (gestures.ends, 1);

    // Destroyed mid-drag: its gesture is closed.
    {
        auto other = makeNode (4);
        other->mouseDown (mouseEvent (*other, press, leftButton, press));
        EXPECT_EQ (gestures.begins, 2);
    }
    // The inner scope ended without a mouseUp, so the second end can come only from the destroyed
    // node.
    EXPECT_EQ (gestures.ends, 2);
    processor.removeListener (&gestures);
    // Read after the second node's press, which also wrote to this slot. This is the depth that
    // the note writes below must leave alone.
    const auto global = plain (4, "_DEPTH");

    // With WRITE armed the strip writes the note's lock; the release ends only its own write.
    NoteDnaInteractionService service (processor, &host);
    service.toggleWrite();
    service.setSelectedNote (63);
    node->mouseDown (mouseEvent (*node, press, leftButton, press));
    // The mode is 1 while the press is captured for the note, 2 when it was refused, and 0 when no
    // press is open.
    EXPECT_EQ (node->getDepthWriteMode(), 1);
    node->mouseDrag (mouseEvent (*node, { 110.0f, y }, leftButton, press));
    // 110 works out at 0.02 and snaps to 0, so 0 is also the value that ends up in the note's
    // lock.
    EXPECT_NEAR (node->getShownDepth(), 0.0f, 1.0e-6f);
    EXPECT_EQ (plain (4, "_DEPTH"), global) << "the global depth is not written";
    node->mouseUp (mouseEvent (*node, { 110.0f, y }, leftButton, press));
    EXPECT_EQ (node->getDepthWriteMode(), 0);
    EXPECT_FALSE (service.getGesture().isActive());
    EXPECT_NEAR (node->getShownDepth(), global, 1.0e-3f) << "back to the global depth";
    NoteDnaTargetState target;
    ASSERT_TRUE (service.queryTarget ("MOD5_DEPTH", target));
    EXPECT_TRUE (target.lockedOnSelectedNote);

    // A node that goes mid-write cancels it.
    {
        auto other = makeNode (4);
        other->mouseDown (mouseEvent (*other, press, leftButton, press));
        ASSERT_TRUE (service.getGesture().isActive());
    }
    EXPECT_FALSE (service.getGesture().isActive());
    // Refreshed first so that the query sees the locks as they stand after the cancel. The aborted
    // press at 56 stood for -0.52, so finding 0 means the earlier lock was restored and not just
    // left out.
    service.refreshCurrentNoteTargets();
    ASSERT_TRUE (service.queryTarget ("MOD5_DEPTH", target));
    EXPECT_NEAR (target.noteValue, 0.0f, 1.0e-3f) << "the earlier lock is back";

    // Another control's open write is not ended by this node's release.
    juce::Component other;
    // A plain component takes the write for the same target first. The node's press is then
    // refused, and since the write names its control, the node's release can tell that it is not
    // its own.
    ASSERT_EQ (service.getGesture().begin (&other, { "MOD5_DEPTH" }, {}), NoteDnaWriteGesture::Capturing);
    node->mouseDown (mouseEvent (*node, press, leftButton, press));
    EXPECT_EQ (node->getDepthWriteMode(), 2) << "refused while another write is open";
    node->mouseDrag (mouseEvent (*node, { 110.0f, y }, leftButton, press));
    node->mouseUp (mouseEvent (*node, { 110.0f, y }, leftButton, press));
    EXPECT_TRUE (service.getGesture().isActive());
    EXPECT_EQ (service.getGesture().getControl(), &other);
    service.getGesture().cancel();
    EXPECT_EQ (plain (4, "_DEPTH"), global) << "a refused press writes nothing";
}

TEST_F (Synapse, DropsWriteSourcesDepthRoutesDestinationsAndSwaps)
{
    route (2, 1, 9, 0.3f);
    auto node = makeNode (2);
    // Both points share x = 100; only the height decides whether a dropped source replaces the
    // route's source or modulates its depth.
    const juce::Point<int> body (100, 40), strip (100, 64);

    // A source on the body becomes the slot's source; ids outside 1..25 change nothing.
    node->itemDropped (dropAt (4, body));
    EXPECT_EQ (plain (2, "_SRC"), 4.0f);
    const auto before = stateText();
    for (const auto bad : { 0, 26, -1 })
        node->itemDropped (dropAt (bad, body));
    EXPECT_EQ (stateText(), before);

    // On the depth strip of an active route: a new route to "Route 3 Depth".
    node->itemDragEnter (dropAt (7, strip));
    EXPECT_TRUE (node->isDepthDropArmed());
    node->itemDropped (dropAt (7, strip));
    EXPECT_FALSE (node->isDepthDropArmed());
    // Slot 2 is the only one in use, so the new route lands in slot 0. Destination 193 is the
    // depth of route 3, counting from 190, just as 194 and 195 stand for routes 4 and 5 in a later
    // test.
    const auto depthSlot = readModSlotState (parameters, 0);
    EXPECT_EQ (depthSlot.source, 7);
    EXPECT_EQ (depthSlot.destination, 193);
    EXPECT_EQ (property (0, "_PARAM_ID").toString(), "MOD3_DEPTH");
    EXPECT_EQ (property (0, "_DISPLAY").toString(), "Route 3 Depth");
    int count = 0;
    // The route just made has to be seen by the node whose depth it modulates.
    node->computeIncomingDepthModulation (count);
    EXPECT_EQ (count, 1);

    // A destination orb's object sets the destination; a route-depth or unknown id does not.
    DestOrbComponent orb (&processor, 8, "C1", "Cutoff 1", juce::Colours::orange);
    node->itemDropped (dropAt (orb.makeDragDescription(), body));
    EXPECT_EQ (plain (2, "_DST"), 8.0f);
    const auto afterDestination = stateText();
    node->itemDropped (dropAt (object ({ { "kind", "destination" }, { "destId", 200 } }), body));
    node->itemDropped (dropAt (object ({ { "kind", "destination" }, { "destId", 999 } }), body));
    node->itemDropped (dropAt (object ({ { "kind", "destination" }, { "destId", 55 } }), body));
    EXPECT_EQ (stateText(), afterDestination);

    // Every slot in use: the depth drop opens the alert and writes nothing.
    for (int s = 0; s < 32; ++s)
        if (readModSlotState (parameters, s).isFree)
            route (s, 2, 20);
    // Taken after the free slots were filled, so the comparison covers the refused drop alone.
    const auto full = stateText();
    node->itemDropped (dropAt (5, strip));
    ASSERT_EQ (alerts.size(), 1u);
    EXPECT_EQ (alerts[0].first, "Modulation Failed!");
    EXPECT_EQ (alerts[0].second, "All modulation slots are currently full.");
    EXPECT_EQ (stateText(), full);
}

TEST_F (Synapse, AHeaderSwapKeepsAnFxChainBindingAndCtrlCopies)
{
    // Slot 3 routes to the delay of lane 0 through the FX chain; slot 5 to resonance.
    const auto fxSlot = processor.setModulationRoute (3, 134, 0, {}, {});
    // The later checks need the chain route in a slot other than 5, and the first free slot is 0.
    ASSERT_EQ (fxSlot, 0);
    route (5, 6, 9, 0.25f);
    auto fxNode = makeNode (fxSlot);
    auto other = makeNode (5);
    // The chain binding lives in state properties next to the three parameters. A swap that moved
    // the parameters alone would leave the lane and its names behind on the wrong slot.
    const auto lane = property (fxSlot, "_LANE"), parameterId = property (fxSlot, "_PARAM_ID"), display = property (fxSlot, "_DISPLAY");
    ASSERT_EQ ((int) lane, 0);

    // The header is at y = 5. The dropped object names the other slot, and the two slots then
    // trade source, destination, depth and binding.
    other->itemDropped (dropAt (object ({ { "type", "synapse_slot" }, { "slotIndex", fxSlot } }), { 100, 5 }));
    EXPECT_EQ (plain (5, "_SRC"), 3.0f);
    EXPECT_EQ (plain (5, "_DST"), 134.0f);
    EXPECT_EQ (property (5, "_LANE"), lane);
    EXPECT_EQ (property (5, "_PARAM_ID"), parameterId);
    EXPECT_EQ (property (5, "_DISPLAY"), display);
    EXPECT_EQ (plain (fxSlot, "_SRC"), 6.0f);
    EXPECT_EQ (plain (fxSlot, "_DST"), 9.0f);
    EXPECT_FLOAT_EQ (plain (fxSlot, "_DEPTH"), 0.25f);
    // Slot 5 had no lane before the swap, so the property has to disappear here and not keep its
    // old value.
    EXPECT_FALSE (hasProperty (fxSlot, "_LANE"));

    // Refused: its own slot, and slots outside 0..31.
    const auto swapped = stateText();
    for (const auto bad : { 5, -1, 32 })
        other->itemDropped (dropAt (object ({ { "type", "synapse_slot" }, { "slotIndex", bad } }), { 100, 5 }));
    EXPECT_EQ (stateText(), swapped);

    // Ctrl copies: the dragged slot stays as it was.
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys (juce::ModifierKeys::ctrlModifier);
    // The drop details carry no modifier keys, so the key is set through JUCE's global state. It
    // is cleared straight afterwards, or later drops would copy instead of swapping.
    fxNode->itemDropped (dropAt (object ({ { "type", "synapse_slot" }, { "slotIndex", 5 } }), { 100, 5 }));
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys();
    EXPECT_EQ (plain (fxSlot, "_DST"), 134.0f);
    EXPECT_EQ (property (fxSlot, "_LANE"), lane);
    EXPECT_EQ (property (fxSlot, "_PARAM_ID"), parameterId);
    EXPECT_EQ (plain (5, "_DST"), 134.0f);
    EXPECT_EQ (property (5, "_LANE"), lane);
}

TEST_F (Synapse, HeaderAndBodyDragsCarryTheSlotAndTheSource)
{
    route (6, 9, 9);
    auto node = makeNode (6);
    PressedMouseButton pressed;

    const juce::Point<float> header (50.0f, 5.0f);
    node->mouseDown (mouseEvent (*node, header, leftButton, header));
    // The move is 10 px on each axis, about 14 px in all, which is clearly a drag and not a click.
    node->mouseDrag (mouseEvent (*node, header.translated (10.0f, 10.0f), leftButton, header));
    ASSERT_TRUE (host.isDragAndDropActive());
    // A header drag carries an object and not a bare number, in the same shape the swap test
    // builds by hand, so a node can tell a slot from a source.
    auto* slot = host.getCurrentDragDescription().getDynamicObject();
    ASSERT_NE (slot, nullptr);
    EXPECT_EQ (slot->getProperty ("type"), juce::var ("synapse_slot"));
    EXPECT_EQ ((int) slot->getProperty ("slotIndex"), 6);
}

TEST (SynapseLoads, APresetWithAnEqBandRouteKeepsEveryPropertyWhileANodeExists)
{
    // Borrows the fixture outside TEST_F. A test class needs a TestBody before it can be created,
    // and SetUp must be called by hand because GoogleTest does so only for the tests it runs
    // itself.
    struct Context final : ProcessorWithEq
    {
        void TestBody() override {}
    };

    // Declared before the context, so it is in place when the processor is built and still there
    // when the processor goes.
    PresetSandbox box;
    auto context = std::make_unique<Context>();
    context->SetUp();
    auto& processor = context->processor;
    auto& presets = processor.getPresetManager();
    // Waits for the preset scan, the state load guard and the pending undo commit to finish. The
    // assert returns from the lambda only, so a timeout marks the test as failed but does not stop
    // it.
    const auto settle = [&] {
        ASSERT_TRUE (pumpMessagesUntil ([&] {
            return ! presets.getIndex().hasScanThread() && ! processor.isStateLoadGuardRaised()
                   && ! processor.getUndoHistory().isCommitPending();
        }));
    };

    settle();
    const auto slot = writeOeqBandModulationRoute (processor, 2, 8, context->eq, {}, {});
    ASSERT_EQ (slot, 0);
    const auto expected = std::array<juce::var, 4> { context->property (slot, "_LANE"), context->property (slot, "_PARAM_ID"),
                                                     context->property (slot, "_DISPLAY"), context->property (slot, "_OEQ_INSTANCE_ID") };
    for (const auto& v : expected)
        ASSERT_FALSE (v.isVoid());

    PresetManager::SaveResult saved;
    presets.saveNewPreset ("Band Route", [&] (const auto& r) { saved = r; });
    // The status is read without pumping any messages, so the callback must have run by the time
    // saveNewPreset returns.
    ASSERT_EQ (saved.status, PresetManager::SaveResult::Saved) << saved.message;
    settle();

    // The slot is emptied by both calls, so a binding found after the load can come only from the
    // preset. The node is made before the load because it has to live through the change of state.
    processor.clearModulationSlot (slot);
    clearModulationSlotOeqRoute (processor, slot);
    auto node = std::make_unique<SynapseComponent> (context->parameters, "MOD1_SRC", "MOD1_DST", "MOD1_DEPTH");

    orvane::PresetInfo record;
    for (const auto& r : presets.getIndex().getPresets())
        if (r.name == "Band Route")
            record = r;

    juce::String error;
    ASSERT_TRUE (presets.loadPreset (record, orvane::ABSlot::A, &error)) << error;
    settle();

    // The load replaced the parameter state's tree: read the new one.
    const auto now = context->parameters.state;
    const auto read = [&] (const char* suffix) { return now.getProperty (juce::Identifier (context->id (slot, suffix))); };
    const std::array<juce::var, 4> loaded { read ("_LANE"), read ("_PARAM_ID"), read ("_DISPLAY"), read ("_OEQ_INSTANCE_ID") };
    // The preset's EQ comes back under a new instance id, to which the load rebinds the slot.
    for (const auto& v : loaded)
        EXPECT_FALSE (v.isVoid());
    // Of the four properties only the lane is held to its old value; the others need only exist,
    // since the instance id changes with the load.
    EXPECT_EQ (loaded[0], expected[0]);
    const auto state = readModSlotState (context->parameters, slot);
    EXPECT_EQ (state.kind, ModSlotKind::EqBand);
    EXPECT_TRUE (state.eqBindingLive);
    // Called by hand so the test need not wait for the timer to bring the tooltip up to date.
    node->timerCallback();
    EXPECT_EQ (node->getDestinationBox().getTooltip(), node->getOeqBindingLabel());
}

TEST_F (Synapse, TheOptionsMenuSwitchesAndRemovesAndGoesWithItsNode)
{
    CapturedMenu captured;
    auto node = makeNode (1);
    auto second = makeNode (2);
    int removals = 0;
    node->onRemoveRequested = [&] (SynapseComponent*) { ++removals; };
    node->launchMenu = [&] (juce::PopupMenu m, std::function<void (int)> answer) { captured.take (std::move (m), std::move (answer)); };

    node->showOptionsMenu();
    // In these lists a star marks a ticked item, an arrow a sub-menu and three dashes a separator.
    // The ticks show the starting state: tracers on, global values off, this node's own values on.
    EXPECT_EQ (describeMenu (captured.menu),
               juce::StringArray ({ "Enable Tracers (Global) *", "Show Synapse Values Globally", "Show Values on This Synapse *", "---",
                                    "Remove Route" }));
    captured.choose (SynapseComponent::tracersItem);
    EXPECT_FALSE (SynapseComponent::tracersEnabled());
    node->showOptionsMenu();
    captured.choose (SynapseComponent::valuesGloballyItem);
    EXPECT_TRUE (SynapseComponent::showSynapseValuesGlobally());
    node->showOptionsMenu();
    captured.choose (SynapseComponent::valuesHereItem);
    EXPECT_FALSE (node->showValuesHere);
    EXPECT_TRUE (second->showValuesHere) << "a node's own switch";
    node->showOptionsMenu();
    captured.choose (SynapseComponent::removeItem);
    EXPECT_EQ (removals, 1);
    // A double click on the button asks for removal at once, without going through the menu.
    node->getOptionsButton().mouseDoubleClick (mouseEvent (node->getOptionsButton(), {}, leftButton, {}, 2));
    EXPECT_EQ (removals, 2);

    // Both switches are shared by all nodes and outlast this test, so they go back to the state
    // the first menu showed.
    SynapseComponent::tracersEnabled() = true;
    SynapseComponent::showSynapseValuesGlobally() = false;

    node->showOptionsMenu();
    node.reset();
    captured.choose (SynapseComponent::removeItem);
    EXPECT_EQ (removals, 2) << "a node destroyed with its menu open runs nothing";
}

TEST_F (Synapse, IncomingDepthModulationCountsLiveRoutesToThisRoutesDepth)
{
    route (3, 1, 9, 0.5f);
    route (0, 16, 194, 1.0f); // macro 1 modulates route 4's depth
    route (1, 17, 194, -0.5f);
    route (2, 18, 195, 1.0f); // another route's depth
    setPlain (processor, "MACRO1", 0.3f);
    setPlain (processor, "MACRO2", 0.4f);
    playBlocks();
    auto node = makeNode (3);

    int count = 0;
    // Each route adds its macro's value times its depth: 0.3 x 1 + 0.4 x -0.5 = 0.1. The third
    // route aims at 195, the depth of route 5, so it adds nothing and is not counted.
    EXPECT_NEAR (node->computeIncomingDepthModulation (count), 0.3f - 0.2f, 1.0e-4f);
    EXPECT_EQ (count, 2);

    set (3, "_SRC", 0.0f);
    EXPECT_EQ (node->computeIncomingDepthModulation (count), 0.0f) << "an inactive route takes none";
    EXPECT_EQ (count, 0);
}

//==============================================================================
namespace
{
struct SynapsePainting : Synapse
{
    CustomLookAndFeel lookAndFeel;

    void useSkin (const char* skinId)
    {
        lookAndFeel.applySkin (*findSkin (skinId));
        host.setLookAndFeel (&lookAndFeel);
    }

    // Needed because lookAndFeel belongs to this class and is destroyed before the base, where the
    // host that uses it lives.
    ~SynapsePainting() override { host.setLookAndFeel (nullptr); }
};
} // namespace

TEST_F (SynapsePainting, CardPreviewTracerAndDepthBarInDarkAndLightSkins)
{
    for (const auto* skinId : { "orvane.black", "orvane.albino" })
    {
        SCOPED_TRACE (skinId);
        useSkin (skinId);
        const bool light = juce::String (skinId) == "orvane.albino";

        // Both skins run on one processor, so the second pass must not inherit the slot 0 route
        // that the first one adds further down.
        for (int s = 0; s < 32; ++s)
            processor.clearModulationSlot (s);

        // Slot 4: macro 1 to resonance at depth 0.5, its depth moved by macro 2 through slot 1.
        route (3, 16, 9, 0.5f);
        setPlain (processor, "MACRO1", 0.3f);
        setPlain (processor, "MACRO2", 0.3f);
        playBlocks();
        auto node = makeNode (3, 216, 70);
        // One sine cycle over 127 samples puts the crest a quarter of the way along, near x = 55
        // on a 216 px node, where the curve probes look for it.
        node->setSourcePreviewFunction ([] (juce::AudioBuffer<float>& b) {
            for (int i = 0; i < b.getNumSamples(); ++i)
                b.setSample (0, i, std::sin (juce::MathConstants<float>::twoPi * (float) i / 127.0f));
        });
        // Called by hand to build the preview path; the assert after it keeps the pixel checks
        // from running on an empty curve.
        node->timerCallback();
        ASSERT_FALSE (node->getPreviewPath().isEmpty());
        const auto plainImage = renderComponent (*node, juce::Colours::black);

        // The card between the two texts, in the skin's card fill.
        const auto& scheme = findSkinColourScheme (*node);
        const auto fill = light ? scheme.modulation.entries[10] : juce::Colour (0xff131416);
        EXPECT_LE (colourDistance (plainImage.getPixelAt (85, 22), fill), 3) << "the card";
        // The rectangles give x, y, width and height in the node's own pixels. Each count needs
        // only a few clearly different pixels, so the checks do not depend on exact glyph shapes.
        EXPECT_GT (countDifferentPixels (plainImage, { 6, 1, 14, 10 }, plainImage.getPixelAt (40, 1), 12), 3) << "the slot number";
        EXPECT_GT (countDifferentPixels (plainImage, { 8, 14, 58, 16 }, fill, 40), 10) << "the source text";
        EXPECT_GT (countDifferentPixels (plainImage, { 106, 14, 58, 16 }, fill, 40), 10) << "the destination text";
        EXPECT_GT (peakChromaNear (plainImage, { 55.4f, 39.5f }, 2), 60) << "the curve's crest, depth 0.5";
        EXPECT_GT (countDifferentPixels (plainImage, { 202, 14, 8, 14 }, fill, 30), 3) << "the option dots";

        // The tracer: the macro's value on a line in the middle of the preview.
        SynapseComponent::tracersEnabled() = false;
        const auto noTracer = renderComponent (*node, juce::Colours::black);
        SynapseComponent::tracersEnabled() = true;
        // The probe takes 0 at y = 56 and a full value 24 px higher, so the macro's 0.3 puts the
        // dot at 56 - 7.2 = 48.8.
        EXPECT_GT (peakDifferenceNear (plainImage, noTracer, { 108.0f, 56.0f - 24.0f * 0.3f }, 1), 60) << "the tracer's dot";

        // Another route moving this depth: the band from 0.5 to 0.8 and the MOD mark.
        route (0, 17, 194, 1.0f);
        const auto incoming = renderComponent (*node, juce::Colours::black);
        // Turning the strip law around gives x = 8 + (depth + 1) x 100, so the handle at 0.5 is at
        // 158 and 0.8 is at 188. The point at 172 is inside the band, while 130 lies to the left
        // of the handle and has to stay as it was.
        EXPECT_GT (peakDifferenceNear (plainImage, incoming, { 172.0f, 63.0f }, 0), 10) << "the incoming band";
        EXPECT_LT (peakDifferenceNear (plainImage, incoming, { 130.0f, 63.0f }, 0), 3) << "not below the handle";
        EXPECT_GT (countDifferentPixels (incoming, { 196, 57, 16, 12 }, incoming.getPixelAt (140, 57), 40), 4) << "the MOD mark";

        // The values readout, when switched on globally and here.
        SynapseComponent::showSynapseValuesGlobally() = true;
        const auto values = renderComponent (*node, juce::Colours::black);
        SynapseComponent::showSynapseValuesGlobally() = false;
        int differing = 0;
        // Compared with the image that already shows the band, so what differs in this part of the
        // strip is the readout alone.
        for (int y = 57; y < 70; ++y)
            for (int x = 60; x < 160; ++x)
                differing += colourDistance (values.getPixelAt (x, y), incoming.getPixelAt (x, y)) > 30 ? 1 : 0;
        EXPECT_GT (differing, 20) << "the travel texts";

        // A source that is Off: no tracer, and the curve in black.
        set (3, "_SRC", 0.0f);
        node->timerCallback();
        const auto off = renderComponent (*node, juce::Colours::black);
        // This is the spot where the tracer's dot was found before, at 48.8, and it has to be
        // nearly colourless now.
        EXPECT_LT (peakChromaNear (off, { 108.0f, 48.8f }, 1), 20) << "no tracer";
        EXPECT_LT (peakChromaNear (off, { 55.4f, 39.5f }, 2), 20) << "a black curve";
    }
}

//==============================================================================
namespace
{
/** Every item text of a menu and its submenus, depth first. */
void collectItems (const juce::PopupMenu& menu, juce::StringArray& texts)
{
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();

        // A sub-menu contributes its items but not its own title, and separators and headers are
        // skipped, so the list holds just what can be picked.
        if (item.subMenu != nullptr)
            collectItems (*item.subMenu, texts);
        else if (! item.isSeparator && ! item.isSectionHeader)
            texts.add (item.text);
    }
}

/** The item at a path of texts joined by "|" (menu texts hold "/"); nullptr when none. */
const juce::PopupMenu::Item* itemAt (const juce::PopupMenu& menu, const juce::String& path)
{
    // Peels off one text per level: from "Global|Filter|Cutoff 1" it looks for "Global" here and
    // passes "Filter|Cutoff 1" down. Without a bar, first is the whole path and rest is empty,
    // which ends the search. The result points into the menu and is good only while that menu
    // exists.
    const auto first = path.upToFirstOccurrenceOf ("|", false, false);
    const auto rest = path.fromFirstOccurrenceOf ("|", false, false);

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (const auto& item = it.getItem(); ! item.isSeparator && item.text == first)
            return rest.isEmpty() ? &item : item.subMenu != nullptr ? itemAt (*item.subMenu, rest)
                                                                    : nullptr;

    return nullptr;
}

const juce::PopupMenu& subMenuAt (const juce::PopupMenu& menu, const juce::String& path)
{
    // The static empty menu lets an unknown path return a reference too, so a comparison fails
    // with a readable list and not a crash. Otherwise the result refers into the menu passed in,
    // which must outlive its use.
    static const juce::PopupMenu none;
    const auto* item = itemAt (menu, path);
    return item != nullptr && item->subMenu != nullptr ? *item->subMenu : none;
}

/** Runs the action of the item at the path, as picking it does. */
void pick (const juce::PopupMenu& menu, const juce::String& path)
{
    const auto* item = itemAt (menu, path);
    // The asserts make a dormant or unknown item a failure, but they return from this helper only,
    // so the calling test carries on.
    ASSERT_NE (item, nullptr) << path;
    ASSERT_TRUE (item->isEnabled) << path;
    ASSERT_TRUE (item->action != nullptr) << path;
    item->action();
}

bool isTicked (const juce::PopupMenu& menu, const juce::String& path)
{
    const auto* item = itemAt (menu, path);
    // A path that leads nowhere reads as not ticked.
    return item != nullptr && item->isTicked;
}

void makeGranular (CopperWrenAudioProcessor& processor, int oscillator, bool granular)
{
    // Oscillators are numbered from 1 here, as in the parameter ids. The engine type and the
    // enable switch are always written together, in both directions.
    const auto osc = "OSC" + juce::String (oscillator);
    setPlain (processor, osc + "_ENGINE_TYPE", granular ? 2.0f : 1.0f);
    setPlain (processor, osc + "_GRAINFIELD_ENABLE", granular ? 1.0f : 0.0f);
}
} // namespace

TEST_F (Synapse, TheDestinationMenuOffersTheSectionsTheGrainTargetsAndTheChain)
{
    auto node = makeNode (0);
    auto menu = node->createDestinationMenu();
    EXPECT_EQ (describeMenu (menu), juce::StringArray ({ "Off *", "---", "Global >", "Grainfield >", "Rorizoroz >" })) << "a free slot";

    EXPECT_EQ (describeMenu (subMenuAt (menu, "Global")),
               juce::StringArray ({ "Pitch & Osc >", "Filter >", "Mix & Voice >", "Distortion & EQ >", "Delay & LFO >",
                                    "Reverb & Mod FX >", "Envelopes & MSEG >", "Macros >", "Dizid >" }));
    EXPECT_EQ (describeMenu (subMenuAt (menu, "Global|Pitch & Osc")),
               juce::StringArray ({ "Pitch", "Osc1 Pitch", "Osc2 Pitch", "FineTune", "Osc1 Fine", "Osc2 Fine", "FM Amt" }));
    EXPECT_EQ (describeMenu (subMenuAt (menu, "Global|Dizid")),
               juce::StringArray ({ "Delta Ratio", "Delta Fdbk", "Delta Level", "FM A->B", "FM D->A", "FM D->B", "FM B->A",
                                    "Delta Amt", "Sync Amt" }));

    // Every ordinary destination once; no chain destination, no route depth, nothing unnamed.
    juce::StringArray global, expected;
    collectItems (subMenuAt (menu, "Global"), global);

    for (const auto& entry : ModDestinationTable)
        if (entry.id > 0 && ! isRorizorozModDestination (entry.id) && ! isRouteDepthModDestination (entry.id))
            expected.add (entry.name);

    // The expected names come from the table itself, so an ordinary destination added there has to
    // turn up in the menu. The size check catches extra or repeated entries that the name checks
    // would let pass.
    EXPECT_EQ (global.size(), expected.size());
    for (const auto& name : expected)
        EXPECT_TRUE (global.contains (name)) << name;
    for (const auto& name : global)
        EXPECT_FALSE (name.isEmpty() || name.startsWith ("Mx ") || name.startsWith ("Route ")) << name;

    // The grain targets are dormant until their oscillator plays grains.
    const auto* size2 = itemAt (menu, "Grainfield|OSC2 Grain Size  [DORMANT]");
    ASSERT_NE (size2, nullptr);
    EXPECT_FALSE (size2->isEnabled);
    EXPECT_EQ (describeMenu (subMenuAt (menu, "Grainfield")).size(), 18);
    makeGranular (processor, 2, true);
    // Texts and enabled flags are fixed when a menu is made, so it has to be built again after the
    // change. Assigning the new menu ends the life of the old items, so size2 must not be used any
    // more.
    menu = node->createDestinationMenu();
    ASSERT_NE (itemAt (menu, "Grainfield|OSC2 Grain Size"), nullptr);
    EXPECT_TRUE (itemAt (menu, "Grainfield|OSC2 Grain Size")->isEnabled);
    // Each oscillator is judged on its own, so waking the second leaves the first dormant.
    ASSERT_NE (itemAt (menu, "Grainfield|OSC1 Grain Size  [DORMANT]"), nullptr);

    // The chain: a group per module in text order, then each EQ's six bands of five parameters.
    EXPECT_EQ (describeMenu (subMenuAt (menu, "Rorizoroz")), juce::StringArray ({ "Delay 1 >", "Reverb 2 >", "Orvane EQ 1 / L3 >" }));
    EXPECT_TRUE (describeMenu (subMenuAt (menu, "Rorizoroz|Delay 1")).contains ("Time"));
    EXPECT_EQ (describeMenu (subMenuAt (menu, "Rorizoroz|Orvane EQ 1 / L3")), juce::StringArray ({ "B1 >", "B2 >", "B3 >", "B4 >", "B5 >", "B6 >" }));
    EXPECT_EQ (describeMenu (subMenuAt (menu, "Rorizoroz|Orvane EQ 1 / L3|B6")),
               juce::StringArray ({ "Frequency", "Q", "Gain", "Dyn Threshold", "Dyn Amount" }));

    // A source without a destination ticks nothing.
    route (1, 1, 0);
    // Unlike the free slot at the start, where Off is ticked, this one has a source, so even Off
    // must stay without a tick.
    auto incomplete = makeNode (1);
    juce::StringArray ticked;
    for (const auto& line : describeMenu (incomplete->createDestinationMenu()))
        if (line.endsWith (" *"))
            ticked.add (line);
    EXPECT_TRUE (ticked.isEmpty()) << ticked.joinIntoString (", ");

    // Without a chain there is no "Rorizoroz".
    CopperWrenAudioProcessor bare;
    // Both places the chain entries come from must be empty first, or the last check would prove
    // nothing.
    ASSERT_TRUE (buildFxLaneModulationTargets (&bare.getFxChain().getEngine()).empty());
    ASSERT_TRUE (listOeqInstances (bare.getValueTreeState().state).empty());
    SynapseComponent lone (bare.getValueTreeState(), "MOD1_SRC", "MOD1_DST", "MOD1_DEPTH");
    EXPECT_FALSE (describeMenu (lone.createDestinationMenu()).contains ("Rorizoroz >"));
}

TEST_F (Synapse, EachDestinationChoiceLeavesTheSlotWithOneKindOfTarget)
{
    route (3, 1, 0);
    auto node = makeNode (3);
    makeGranular (processor, 1, true);
    // These three parameters exclude one another: after each choice below at most one of them is
    // non-zero.
    const auto plainIds = [&] { return std::array { plain (3, "_DST"), plain (3, "_GRAIN_DST"), plain (3, "_OEQ_DST") }; };
    const auto binding = [&] { return std::array { hasProperty (3, "_LANE"), hasProperty (3, "_PARAM_ID"), hasProperty (3, "_DISPLAY") }; };
    // Looks the target up in the same list the chain is described by, so the test needs no fixed
    // id. If it is not found, a default target comes back for the assert below to catch.
    const auto delayTime = [&] {
        for (const auto& target : buildFxLaneModulationTargets (&processor.getFxChain().getEngine()))
            if (target.laneLabel == "Delay 1" && target.parameterLabel == "Time")
                return target;
        return FxLaneModulationTarget {};
    }();
    ASSERT_GT (delayTime.destinationId, 0);

    // A chain target: destination, lane, parameter id and display.
    pick (node->createDestinationMenu(), "Rorizoroz|Delay 1|Time");
    // The extra parentheses keep the commas in the braces from being read as macro arguments.
    EXPECT_EQ (plainIds(), (std::array { (float) delayTime.destinationId, 0.0f, 0.0f }));
    EXPECT_EQ ((int) property (3, "_LANE"), 0);
    EXPECT_EQ (property (3, "_PARAM_ID").toString(), delayTime.parameterId);
    EXPECT_EQ (property (3, "_DISPLAY").toString(), "Delay 1 · Time");
    EXPECT_TRUE (isTicked (node->createDestinationMenu(), "Rorizoroz|Delay 1|Time"));
    EXPECT_FALSE (isTicked (node->createDestinationMenu(), "Rorizoroz|Reverb 2|" + describeMenu (subMenuAt (node->createDestinationMenu(), "Rorizoroz|Reverb 2"))[0]));

    // An EQ band: "B2" then "Gain" is band code 8 on the EQ; the destination reads "Off".
    pick (node->createDestinationMenu(), "Rorizoroz|Orvane EQ 1 / L3|B2|Gain");
    // Bands have five parameters each and codes start at 1, so the third parameter of B2 is 5 + 3
    // = 8.
    EXPECT_EQ (plain (3, "_OEQ_DST"), 8.0f);
    EXPECT_EQ (property (3, "_OEQ_INSTANCE_ID").toString(), eq);
    EXPECT_EQ (node->getDestinationBox().getSelectedItemIndex(), 0);
    EXPECT_TRUE (isTicked (node->createDestinationMenu(), "Rorizoroz|Orvane EQ 1 / L3|B2|Gain"));
    EXPECT_FALSE (isTicked (node->createDestinationMenu(), "Rorizoroz|Orvane EQ 1 / L3|B2|Q"));

    // An ordinary destination clears the band, the grain target and the chain binding.
    set (3, "_GRAIN_DST", 4.0f);
    // A grain target was set by hand just before, so this choice has a band and a grain target to
    // clear at once. Cutoff 1 is also number 8, but as an ordinary destination.
    pick (node->createDestinationMenu(), "Global|Filter|Cutoff 1");
    EXPECT_EQ (plainIds(), (std::array { 8.0f, 0.0f, 0.0f }));
    EXPECT_EQ (binding(), (std::array { false, false, false }));
    EXPECT_FALSE (hasProperty (3, "_OEQ_INSTANCE_ID"));
    EXPECT_TRUE (isTicked (node->createDestinationMenu(), "Global|Filter|Cutoff 1"));

    // A grain target clears the destination; a dormant one is refused.
    setProperty (3, "_LANE", 1);
    pick (node->createDestinationMenu(), "Grainfield|OSC1 Grain Size");
    EXPECT_EQ (plainIds(), (std::array { 0.0f, 3.0f, 0.0f }));
    EXPECT_EQ (binding(), (std::array { false, false, false }));
    EXPECT_TRUE (isTicked (node->createDestinationMenu(), "Grainfield|OSC1 Grain Size"));
    // Called directly, since pick would stop at the disabled item. The grain sizes are 3 for OSC1
    // and 12 for OSC2, nine apart, which agrees with the 18 entries in the menu.
    node->setGrainDestination (12);
    EXPECT_EQ (plain (3, "_GRAIN_DST"), 3.0f) << "OSC2 Grain Size is dormant";

    // A band that does not resolve changes nothing.
    node->bindOeqBand ("no-such-eq", 8);
    // Six bands of five parameters give codes 1 to 30, so 31 is the first one outside. The call
    // before it pairs a good code with an unknown EQ.
    node->bindOeqBand (eq, 31);
    EXPECT_EQ (plainIds(), (std::array { 0.0f, 3.0f, 0.0f }));

    pick (node->createDestinationMenu(), "Off");
    EXPECT_EQ (plainIds(), (std::array { 0.0f, 0.0f, 0.0f }));

    // A node that goes while its menu is open: its items write nothing.
    auto menu = node->createDestinationMenu();
    node.reset();
    // The slot was left on Off, so if the action still reached it, the destination would change
    // from 0 to 8.
    itemAt (menu, "Global|Filter|Cutoff 1")->action();
    EXPECT_EQ (plain (3, "_DST"), 0.0f);
}

TEST_F (Synapse, WithWriteArmedADestinationChoiceWritesTheNotesLocks)
{
    route (2, 1, 0);
    set (2, "_GRAIN_DST", 3.0f);
    makeGranular (processor, 1, true);
    auto node = makeNode (2);

    NoteDnaInteractionService service (processor, &host);
    service.toggleWrite();
    service.setSelectedNote (64);
    auto& gesture = service.getGesture();
    // Gives the note a grain lock of its own before the menu is used, so the choice below has one
    // to reset. The host merely stands in as the control that owns this write.
    ASSERT_EQ (gesture.begin (&host, { "MOD3_GRAIN_DST" }, {}), NoteDnaWriteGesture::Capturing);
    gesture.writeDiscreteValues ({ { "MOD3_GRAIN_DST", 5 } });
    gesture.end();
    service.refreshCurrentNoteTargets();

    // Chosen for the note, Cutoff 1 locks the destination at 8 and sets the grain lock already
    // there to 0, so the note is not left with two targets.
    pick (node->createDestinationMenu(), "Global|Filter|Cutoff 1");
    service.refreshCurrentNoteTargets();
    NoteDnaTargetState destination, grain;
    ASSERT_TRUE (service.queryTarget ("MOD3_DST", destination));
    ASSERT_TRUE (service.queryTarget ("MOD3_GRAIN_DST", grain));
    EXPECT_TRUE (destination.lockedOnSelectedNote && grain.lockedOnSelectedNote);
    EXPECT_EQ (juce::roundToInt (destination.noteValue), 8);
    EXPECT_EQ (juce::roundToInt (grain.noteValue), 0);
    EXPECT_EQ (plain (2, "_DST"), 0.0f) << "the global parameters stay";
    EXPECT_EQ (plain (2, "_GRAIN_DST"), 3.0f);

    // A grain choice puts the destination's lock back to 0 when it holds one.
    pick (node->createDestinationMenu(), "Grainfield|OSC1 Grain Spray");
    service.refreshCurrentNoteTargets();
    ASSERT_TRUE (service.queryTarget ("MOD3_DST", destination));
    ASSERT_TRUE (service.queryTarget ("MOD3_GRAIN_DST", grain));
    EXPECT_EQ (juce::roundToInt (destination.noteValue), 0);
    // The note now holds grain target 5, while the global parameter keeps the 3 it was given at
    // the start.
    EXPECT_EQ (juce::roundToInt (grain.noteValue), 5);
    EXPECT_EQ (plain (2, "_GRAIN_DST"), 3.0f);
    service.disarm (true);
}
