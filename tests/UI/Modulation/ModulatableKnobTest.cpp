/*
 * Drives modulation knobs without an editor window: drops, route lists, ring geometry, arc values,
 * painted frames and timers. Routes are written as slot parameters, collected by the shared route
 * index and passed on to the knobs by a change message. A knob built after rebuildNow() lists its
 * routes at once, while one that already exists needs settleRoutes(), refreshRoutes() or a pumped
 * message loop before its list matches the slots. The painting tests render knobs into images and
 * measure pixel differences, so their thresholds are colour distances and not positions.
 */
#include "UI/Modulation/ModulatableKnob.h"

#include "ModulatableKnobTestSupport.h"
#include "Presets/PresetManager.h"
#include "Presets/PresetTestSupport.h"
#include "Support/MessagePump.h"
#include "UI/Foundation/NoteDnaInteractionService.h"
#include "UI/Foundation/NoteDnaWriteGesture.h"
#include "UI/Foundation/RenderProbe.h"
#include "UI/Foundation/RepaintCounter.h"
#include "UI/Modulation/ModSlotState.h"

#include <gtest/gtest.h>

#include <functional>
#include <span>

using namespace orvane::test;

namespace
{
juce::DragAndDropTarget::SourceDetails dragOf (const juce::var& description)
{
    // There is no source component, so a knob has only the description to go by. The point 30, 30
    // is the middle of the 60 px knobs that makeKnob() builds.
    return { description, nullptr, { 30, 30 } };
}

/** True when every component from c up to top is visible: what "showing" means without a
    screen.
*/
bool shownUpTo (const juce::Component* c, const juce::Component& top)
{
    for (; c != nullptr; c = c->getParentComponent())
    {
        if (! c->isVisible())
            return false;

        // Tested after the visibility check, so a hidden top gives false as well.
        if (c == &top)
            return true;
    }

    // The walk ran out of parents before meeting top: a detached component does not count as
    // shown, even with its own visible flag set.
    return false;
}

/** A knob whose hovered and dragged routes a test can set, as its gestures would. */
struct PointedKnob final : ModulatableKnob
{
    using ModulatableKnob::ModulatableKnob;

    // Both numbers are indices into getRoutes(), with -1 for none. They are not checked against
    // the list here, and no repaint is requested.
    void point (int hovered, int active)
    {
        hoveredRouteIndex = hovered;
        activeRouteIndex = active;
    }
};

// The fixture is also the context each knob receives as *this, so a knob must not outlive it.
// Knobs held as locals of a test body meet that.
struct Knob : KnobContext
{
    /** Rebuilds the route index and delivers its change message to the knobs. */
    void settleRoutes()
    {
        manager.rebuildNow();
        bool delivered = false;
        // Posted after the rebuild, so it queues behind the change message the rebuild sent. Once
        // the flag is set, the knobs have heard of the new index.
        juce::MessageManager::callAsync ([&delivered] { delivered = true; });
        ASSERT_TRUE (pumpMessagesUntil ([&delivered] { return delivered; }));
    }

    /** Runs the message loop until the route index was rebuilt after now. */
    void waitForRebuild()
    {
        // Read before the loop runs, so a rebuild still pending from an earlier write counts and
        // one already finished does not. Call it only after a change that schedules a rebuild, or
        // the wait ends in a failed assertion.
        const auto before = manager.getRebuildCount();
        ASSERT_TRUE (pumpMessagesUntil ([&] { return manager.getRebuildCount() > before; }));
    }

    // Reads the slot parameters and not the route index, so the count is right without a rebuild.
    int usedSlots()
    {
        int used = 0;
        for (int slot = 0; slot < 32; ++slot)
            used += readModSlotState (parameters, slot).isFree ? 0 : 1;
        return used;
    }
};
} // namespace

//==============================================================================
TEST_F (Knob, DropsAcceptOnlySourceIdsAndWriteTheKnobsKindOfRoute)
{
    auto plain = makeKnob (9, -1, "FILTER1_RESONANCE");

    struct Case
    {
        juce::var description;
        bool interested;
    };

    // Whole numbers from 1 to 25 are taken; 0 and 26 test the neighbours just outside. The text
    // "3" is refused although it would convert to 3, so the type of the description matters as
    // well as its value.
    const Case cases[] = { { juce::var (1), true }, { juce::var (25), true }, { juce::var (0), false }, { juce::var (26), false }, { juce::var (-3), false }, { juce::var ("3"), false }, { juce::var (new juce::DynamicObject()), false }, { juce::var(), false } };

    for (const auto& c : cases)
        EXPECT_EQ (plain->isInterestedInDragSource (dragOf (c.description)), c.interested) << c.description.toString();

    plain->setAcceptsModulationDrops (false);
    EXPECT_FALSE (plain->isInterestedInDragSource (dragOf (3)));
    // Switched back on because the drops below use this same knob.
    plain->setAcceptsModulationDrops (true);

    // A plain knob: the processor's writer, and the knob's own list holds the route at once.
    plain->itemDragEnter (dragOf (3));
    EXPECT_TRUE (plain->isDragHovering());
    EXPECT_EQ (plain->getDragSourceId(), 3);
    plain->itemDropped (dragOf (3));
    EXPECT_FALSE (plain->isDragHovering());
    // Neither rebuildNow() nor the message loop runs between the drop and this check, so the drop
    // itself has to bring the knob's list up to date.
    ASSERT_EQ (plain->getRoutes().size(), 1u);
    EXPECT_EQ (plain->getRoutes()[0].source, 3);
    EXPECT_EQ (plain->getRoutes()[0].destination, 9);
    EXPECT_EQ (plain->getParameterId(), "FILTER1_RESONANCE");
    // The knob counts as on screen because makeKnob() replaces isOnScreen with a test for being
    // visible and having a parent.
    EXPECT_TRUE (plain->isTimerRunning());

    // A grain knob writes a grain route even with a destination index.
    auto grain = makeKnob (33, -1, "OSC1_GRAIN_SPRAY", 5);
    grain->itemDropped (dragOf (2));
    ASSERT_EQ (grain->getRoutes().size(), 1u);
    EXPECT_EQ (grain->getRoutes()[0].grainTarget, 5);
    // Looks the slot up through the index the knob reports, which ties the listed route to the
    // parameters actually written.
    EXPECT_EQ (readModSlotState (parameters, grain->getRoutes()[0].slotIndex).kind, ModSlotKind::Grain);

    // An EQ band knob on the EQ's lane binds the instance; on a lane without one it fails.
    auto band = makeKnob (0, 2);
    // Lane 2 is where the fixture's EQ sits, so the drop can find the instance and leave its id in
    // the knob, as checked below.
    band->setOeqBandTarget (3, "");
    band->itemDropped (dragOf (4));
    ASSERT_EQ (band->getRoutes().size(), 1u);
    EXPECT_EQ (band->getOeqInstanceId(), eq);
    EXPECT_EQ (band->getRoutes()[0].oeqBand, 3);

    auto stray = makeKnob (0, 0);
    // The id given here belongs to no module. The failed drop has to clear it and not keep it for
    // the next try.
    stray->setOeqBandTarget (3, "stale");
    // Compared after the failed drop: a slot that was claimed and then left half written would
    // raise the count.
    const auto before = usedSlots();
    stray->itemDropped (dragOf (4));
    ASSERT_EQ (alerts.size(), 1u);
    EXPECT_EQ (alerts[0].first, "Modulation Failed!");
    EXPECT_EQ (alerts[0].second, "The modulation route could not be published. The target may be unavailable or all "
                                 "modulation slots may be in use.");
    EXPECT_TRUE (stray->getOeqInstanceId().isEmpty());
    EXPECT_EQ (usedSlots(), before);

    // With every slot in use a drop changes nothing but the alert.
    for (int slot = 0; slot < 32; ++slot)
        if (readModSlotState (parameters, slot).isFree)
            route (slot, 1, 20);

    // The whole state is compared, since with all 32 slots taken a count would stay at 32 even if
    // the drop overwrote somebody's route.
    const auto full = stateText();
    plain->itemDropped (dragOf (5));
    // One alert is left over from the stray band knob, so this drop adds the second.
    EXPECT_EQ (alerts.size(), 2u);
    EXPECT_EQ (stateText(), full);
}

TEST_F (Knob, FxLaneZeroAlsoListsTheFoldedClassicRoutes)
{
    // Slot 0 targets 140 on lane 0, slot 1 targets the classic number 65 without a lane, and slot
    // 2 targets 140 on lane 1. The lane 0 knob must gather the first two, in slot order, and leave
    // the third to the other knob.
    route (0, 1, 140, 0.5f, 0);
    route (1, 2, 65);
    route (2, 3, 140, 0.5f, 1);
    manager.rebuildNow();

    // Both knobs share destination 140, so the lane alone decides which routes each one lists.
    auto first = makeKnob (140, 0);
    auto second = makeKnob (140, 1);
    ASSERT_EQ (first->getRoutes().size(), 2u);
    EXPECT_EQ (first->getRoutes()[0].slotIndex, 0);
    EXPECT_EQ (first->getRoutes()[1].slotIndex, 1);
    ASSERT_EQ (second->getRoutes().size(), 1u);
    EXPECT_EQ (second->getRoutes()[0].slotIndex, 2);
}

TEST_F (Knob, RouteListsFollowTheSlotsAndForgetPointersToRoutesThatWent)
{
    route (3, 1, 9);
    route (5, 2, 9);
    manager.rebuildNow();

    // Built directly because makeKnob() returns the base type, which has no point(). It gets no
    // parent either, and still has to follow the index.
    PointedKnob knob (*this, 9, -1, "FILTER1_RESONANCE", {}, 0);
    ASSERT_EQ (knob.getRoutes().size(), 2u);
    // Index 1 is the route of slot 5, the one about to go. Left as it was, it would point past the
    // end of a list with one entry.
    knob.point (1, 1);

    // Removed by the processor.
    processor.clearModulationSlot (5);
    waitForRebuild();
    ASSERT_EQ (knob.getRoutes().size(), 1u);
    EXPECT_EQ (knob.getHoveredRouteIndex(), -1);
    EXPECT_EQ (knob.getActiveRouteIndex(), -1);

    // Taken back by undo.
    ASSERT_TRUE (pumpMessagesUntil ([this] { return ! processor.getUndoHistory().isCommitPending(); }));
    {
        // The pending commit is waited out first so that the clearing of slot 5 stays out of this
        // step. Were both in one step, undo() would bring slot 5 back and the list would hold
        // slots 3 and 5 where slot 3 alone is expected.
        UndoTransaction transaction (processor.getUndoHistory(), "Route");
        route (7, 4, 9);
    }
    waitForRebuild();
    ASSERT_EQ (knob.getRoutes().size(), 2u);
    // Index 1 is now the route of slot 7, which undo() takes away.
    knob.point (1, 1);
    processor.undo();
    // Waits for the list itself, so it does not matter how many rebuilds the undo sets off.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return knob.getRoutes().size() == 1u; }));
    EXPECT_EQ (knob.getRoutes()[0].slotIndex, 3);
    EXPECT_EQ (knob.getHoveredRouteIndex(), -1);
    EXPECT_EQ (knob.getActiveRouteIndex(), -1);
}

TEST (KnobRoutes, APresetLoadedThroughThePresetManagerTakesItsRoutesAway)
{
    // The fixture inherits GoogleTest's pure virtual TestBody(); the empty override lets the test
    // create one as an ordinary object.
    struct Context final : KnobContext
    {
        void TestBody() override {}
    };

    // Declared before the context, so it is in place when the processor and its preset manager are
    // built and is torn down after them.
    PresetSandbox box;
    auto context = std::make_unique<Context>();
    auto& processor = context->processor;
    auto& presets = processor.getPresetManager();
    // Three things can still be running after a save or a load: the preset scan, the guard around
    // a state load and an undo commit. Going on before all three have ended would mix one step's
    // work into the next.
    const auto settle = [&] {
        ASSERT_TRUE (pumpMessagesUntil ([&] {
            return ! presets.getIndex().hasScanThread() && ! processor.isStateLoadGuardRaised()
                   && ! processor.getUndoHistory().isCommitPending();
        }));
    };

    settle();
    // Checked right after the call without pumping messages, so the callback has to run before
    // saveNewPreset() returns.
    PresetManager::SaveResult saved;
    presets.saveNewPreset ("Without Routes", [&] (const auto& r) { saved = r; });
    ASSERT_EQ (saved.status, PresetManager::SaveResult::Saved) << saved.message;
    settle();

    // Written only after the save, so the preset on disk knows nothing of this route and loading
    // it must remove it.
    context->route (0, 1, 9);
    context->manager.rebuildNow();
    // Declared after the context it refers to, and therefore destroyed before it.
    ModulatableKnob knob (*context, 9, -1, "FILTER1_RESONANCE", {}, 0);
    ASSERT_EQ (knob.getRoutes().size(), 1u);

    // The settle() after the save lets the scan finish, so the index can list the new preset by
    // the time this loop looks for its name.
    orvane::PresetInfo record;
    for (const auto& r : presets.getIndex().getPresets())
        if (r.name == "Without Routes")
            record = r;

    juce::String error;
    ASSERT_TRUE (presets.loadPreset (record, orvane::ABSlot::A, &error)) << error;
    // No rebuildNow() here: the load has to reach the knob through the message loop by itself.
    EXPECT_TRUE (pumpMessagesUntil ([&] { return knob.getRoutes().empty(); }));
    // Lets the load's own work end before the knob, the processor and the sandbox are destroyed.
    settle();
}

//==============================================================================
TEST_F (Knob, RingLayoutByKnobSize)
{
    struct Case
    {
        int width, height;
        float outer, thickness, spacing;
        int ringsThatFit;
    };

    // In these rows the outer width is the shorter side less 14: 60 gives 46, and 80 x 40 gives
    // 26. The stroke is a twentieth of that, held between 2 and 4: 46 gives 2.3, 26 gives 1.3 and
    // so 2, 86 gives 4.3 and so 4. An empty knob gives zeros and no ring.
    const Case cases[] = {
        { 24, 24, 10.0f, 2.0f, 3.5f, 1 },
        { 40, 40, 26.0f, 2.0f, 3.5f, 3 },
        { 60, 60, 46.0f, 2.3f, 3.8f, 5 },
        { 100, 100, 86.0f, 4.0f, 6.15f, 6 },
        { 80, 40, 26.0f, 2.0f, 3.5f, 3 },
        { 0, 0, 0.0f, 0.0f, 0.0f, 0 },
    };

    auto knob = makeKnob (9);

    for (const auto& c : cases)
    {
        // One knob is resized through all the rows, so the layout has to follow the current size
        // and not the first one.
        knob->setSize (c.width, c.height);
        const auto layout = knob->computeRingLayout();
        EXPECT_NEAR (layout.ringArea.getWidth(), c.outer, 1.0e-4f) << c.width << "x" << c.height;
        EXPECT_NEAR (layout.ringStroke, c.thickness, 1.0e-4f) << c.width;
        EXPECT_NEAR (layout.ringPitch, c.spacing, 1.0e-4f) << c.width;

        // Counts rings from the outermost inwards until the first that does not fit. The limit of
        // 32, one ring per slot, ends the loop even if ringFits() never says no.
        int fit = 0;
        while (fit < 32 && layout.ringFits (fit))
            ++fit;
        EXPECT_EQ (fit, c.ringsThatFit) << c.width << "x" << c.height;

        if (c.width > 0)
        {
            EXPECT_EQ (layout.centre, getModKnobDialBounds (*knob).getCentre());
        }
    }
}

TEST_F (Knob, ArcsCarryPolarityLiveValueAndFallbackColour)
{
    auto knob = makeKnob (9, -1, "FILTER1_RESONANCE");
    // With a range of 0 to 1 the value equals the position, so the 0.5 set next is also the base
    // of every arc below.
    knob->setRange (0.0, 1.0);
    knob->setValue (0.5, juce::dontSendNotification);

    // A bipolar LFO splits its range at the knob's own position; a unipolar one does not.
    setPlain (processor, "LFO1_BIPOLAR", 1.0f);
    route (0, 1, 9, 0.5f);
    manager.rebuildNow();
    // The knob was built before the route and no messages are pumped, so it has to be told to read
    // the rebuilt index.
    knob->refreshRoutes();
    ASSERT_EQ (knob->getRoutes().size(), 1u);

    auto arc = knob->buildRouteArc (knob->getRoutes()[0], 0);
    EXPECT_FLOAT_EQ (arc.depth, 0.5f);
    EXPECT_EQ (arc.colour, juce::Colour (0xFFFF4500));
    EXPECT_FLOAT_EQ (arc.liveValue, 0.5f);
    // Base plus depth times live value: 0.5 + 0.5 * 0.5 = 0.75. The bipolar lobes reach the same
    // 0.25 to either side of the base, from 0.25 to 0.5 and from 0.5 to 0.75.
    EXPECT_FLOAT_EQ (arc.liveEnd, 0.75f);
    EXPECT_TRUE (arc.hasNegativeLobe && arc.hasPositiveLobe);
    EXPECT_FLOAT_EQ (arc.negativeStart, 0.25f);
    EXPECT_FLOAT_EQ (arc.negativeEnd, 0.5f);
    EXPECT_FLOAT_EQ (arc.positiveStart, 0.5f);
    EXPECT_FLOAT_EQ (arc.positiveEnd, 0.75f);
    EXPECT_EQ (arc.negativeColour, juce::Colour (0xFF36CEFF));
    EXPECT_FALSE (arc.subdued);
    EXPECT_TRUE (arc.flags.active);

    setPlain (processor, "LFO1_BIPOLAR", 0.0f);
    // Built again without a rebuild or refresh: the polarity is looked up when the arc is made and
    // is not kept in the route record.
    arc = knob->buildRouteArc (knob->getRoutes()[0], 0);
    EXPECT_FALSE (arc.hasNegativeLobe || arc.hasPositiveLobe);
    EXPECT_TRUE (arc.hasSweep);
    EXPECT_FLOAT_EQ (arc.sweepStart, 0.5f);
    EXPECT_FLOAT_EQ (arc.sweepEnd, 0.75f);

    // Velocity has no declared range: drawn as a preview.
    ModulationRouteInfo velocity = knob->getRoutes()[0];
    // A copy of a real route with only the source changed, so destination and depth stay valid and
    // the source alone accounts for the difference.
    velocity.source = 13;
    EXPECT_TRUE (knob->buildRouteArc (velocity, 0).subdued);
    EXPECT_EQ (knob->buildRouteArc (velocity, 0).colour, juce::Colour (0xFF00FF00));

    // A source the table does not know: the fallback colour. A missing depth parameter: depth 0.
    ModulationRouteInfo unknown;
    // The rest of the record keeps its defaults, so it names no depth parameter. With depth 0 the
    // live end stays at the knob's 0.5.
    unknown.source = 40;
    unknown.destination = 9;
    EXPECT_EQ (knob->buildRouteArc (unknown, 5).colour, juce::Colour (0xFFFF00FF));
    EXPECT_EQ (knob->buildRouteArc (unknown, 5).depth, 0.0f);
    EXPECT_FLOAT_EQ (knob->buildRouteArc (unknown, 5).liveEnd, 0.5f);

    // A destination without travel stays at the base and is drawn as not enabled.
    ModulationRouteInfo dead = knob->getRoutes()[0];
    dead.destination = 55;
    knob->refreshRoutes();
    EXPECT_FLOAT_EQ (knob->modulatedPosition (dead, 0.5f), 0.5f);

    // A grain route moves the knob by its span times depth and source output.
    auto grain = makeKnob (33, -1, "OSC1_GRAIN_SIZE_MS", 3);
    // Set to the lowest value of 5 to 500, the knob stands at position 0, so a sweep upwards would
    // show as an end above 0.
    grain->setRange (5.0, 500.0);
    grain->setValue (5.0, juce::dontSendNotification);
    ModulationRouteInfo grainRoute;
    grainRoute.source = 5;
    grainRoute.grainTarget = 3;
    grainRoute.depthParameterId = "MOD1_DEPTH";
    grain->refreshRoutes();
    const auto grainArc = grain->buildRouteArc (grainRoute, 99);
    EXPECT_FLOAT_EQ (grainArc.sweepStart, 0.0f);
    EXPECT_FLOAT_EQ (grainArc.sweepEnd, 0.0f) << "depth 0 from a missing depth: no sweep";
}

// A macro's handle moves with what the last block played: its knob plus what routes to it add.
TEST_F (Knob, AMacrosLiveValueIsItsKnobPlusItsModulation)
{
    processor.prepareToPlay (48000.0, 256);
    setPlain (processor, "MACRO1", 0.5f);
    setPlain (processor, "MACRO2", 0.2f);
    route (0, 16, 113, 1.0f); // macro 1 onto "Macro2 Value"

    juce::AudioBuffer<float> block (2, 256);
    juce::MidiBuffer midi;
    // Serves only to reach the source monitor; its own destination plays no part in the figures.
    const auto knob = makeKnob (9, -1, "FILTER1_RESONANCE");
    const auto& monitor = knob->getSourceMonitor();
    // Macro 2 is already set to 0.2, yet its live value is 0: the monitor reports what a block has
    // played and not what the parameter says.
    EXPECT_FLOAT_EQ (monitor.getSourceLiveValue (17), 0.0f) << "nothing played yet";

    for (int i = 0; i < 2; ++i) // the route reaches the macro one block later
        processor.processBlock (block, midi);

    EXPECT_FLOAT_EQ (monitor.getSourceLiveValue (16), 0.5f);
    // Macro 1 at 0.5 times depth 1.0, plus macro 2's own 0.2, makes 0.7. Macro 1 is source 16 and
    // macro 2 is source 17.
    EXPECT_FLOAT_EQ (monitor.getSourceLiveValue (17), 0.7f);
    // Telemetry counts macros from zero, so index 1 is macro 2.
    EXPECT_FLOAT_EQ (processor.getTelemetry().getLiveMacroValue (1), 0.7f);

    // Without the limit the sum would be 1.0 + 0.2 = 1.2.
    setPlain (processor, "MACRO1", 1.0f); // the sum stays inside 0..1
    for (int i = 0; i < 2; ++i)
        processor.processBlock (block, midi);
    EXPECT_FLOAT_EQ (monitor.getSourceLiveValue (17), 1.0f);
    processor.releaseResources();
}

//==============================================================================
namespace
{
/** Paints a 60 px knob of a skin with the routes and states a test sets. */
struct KnobPainting : Knob
{
    // Belongs to the derived fixture and is therefore destroyed before the host in the base. That
    // is why the destructor takes it off the host first.
    CustomLookAndFeel lookAndFeel;

    void useSkin (const char* skinId)
    {
        // The id has to be one that findSkin() knows. Knobs under the host inherit the
        // look-and-feel from their parent, so they need no call of their own.
        lookAndFeel.applySkin (*findSkin (skinId));
        host.setLookAndFeel (&lookAndFeel);
    }

    ~KnobPainting() override { host.setLookAndFeel (nullptr); }

    using Step = std::pair<const char*, std::function<void()>>;
    using Frame = std::function<juce::Image (float scale, bool direct)>;

    /** After each step, the knob's frame (what it keeps) is what painting in one go gives, the
        same frame again when nothing changed, and shows the step's change.
    */
    static void expectKeptFrames (std::span<const Step> steps, const Frame& frame, float scale)
    {
        // Stays invalid until the first step is done, because that step has no earlier frame to
        // differ from.
        juce::Image previous;

        for (const auto& [what, change] : steps)
        {
            SCOPED_TRACE (juce::String (what) + " at scale " + juce::String (scale));
            // Steps are never undone here: each builds on the state the one before left behind, so
            // their order is part of the test.
            change();
            const auto kept = frame (scale, false);
            // A small difference is allowed between layered and direct painting, since blending
            // through layers rounds differently. Two kept frames in a row, checked next, must
            // match exactly.
            EXPECT_LE (largestDifference (kept, frame (scale, true)), 4) << "layers round a little apart";
            EXPECT_LE (largestDifference (frame (scale, false), kept), 0) << "the same frame again";

            if (previous.isValid())
            {
                EXPECT_GT (largestDifference (previous, kept), 20) << "the change shows";
            }

            previous = kept;
        }
    }

    juce::Image paint (ModulatableKnob& knob)
    {
        auto image = makeCanvas (knob.getWidth(), knob.getHeight(), lookAndFeel.findColour (juce::ResizableWindow::backgroundColourId));
        juce::Graphics g (image);
        // Renders the component and its children straight into the image, so no window is needed.
        knob.paintEntireComponent (g, false);
        return image;
    }

    /** The largest difference of two images along ring i of the knob. */
    static int ringDifference (const juce::Image& a, const juce::Image& b, const ModKnobRingLayout& layout, int ring)
    {
        const auto r = layout.ringBounds (ring).getWidth() * 0.5f;
        int best = 0;

        // Samples every 5 degrees and keeps the largest difference. One changed sample is enough
        // to prove a ring drawn, while a low result means that all 72 stayed quiet.
        for (int step = 0; step < 72; ++step)
        {
            const auto angle = juce::MathConstants<float>::twoPi * (float) step / 72.0f;
            // Angle 0 points straight up and grows clockwise. Step 18 is 90 degrees, which lands
            // at centre.x + r, the right end of the ring.
            const juce::Point<float> p (layout.centre.x + r * std::sin (angle), layout.centre.y - r * std::cos (angle));
            best = std::max (best, peakDifferenceNear (a, b, p, 0));
        }

        return best;
    }

    static bool hasColourNear (const juce::Image& image, juce::Colour colour, int tolerance)
    {
        // Alpha is forced to full before comparing, so only the colour decides. The first pixel
        // within the tolerance ends the search.
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (colourDistance (image.getPixelAt (x, y).withAlpha ((juce::uint8) 255), colour) <= tolerance)
                    return true;

        return false;
    }
};
} // namespace

TEST_F (KnobPainting, RingsDropHighlightAndNoteDnaStripInDarkAndLightSkins)
{
    int note = 60;

    for (const auto* skinId : { "orvane.black", "orvane.albino" })
    {
        SCOPED_TRACE (skinId);
        useSkin (skinId);
        ++note; // a note without a lock in each pass

        // The second pass would otherwise start with the first pass's routes, and the frame kept
        // as none would already show rings.
        for (int slot = 0; slot < 32; ++slot)
            processor.clearModulationSlot (slot);
        settleRoutes();

        auto knob = makeKnob (5, -1, "OSC1_FINE");
        knob->setRange (-100.0, 100.0);
        knob->setValue (0.0, juce::dontSendNotification);
        const auto layout = knob->computeRingLayout();
        const auto none = paint (*knob);

        route (0, 1, 5, 0.8f);
        settleRoutes();
        const auto one = paint (*knob);
        EXPECT_GT (ringDifference (none, one, layout, 0), 40) << "ring 0 drawn";
        // Guards the other way: a single route must not touch the ring of a third one.
        EXPECT_LT (ringDifference (none, one, layout, 2), 10) << "ring 2 empty";

        route (1, 13, 5, -0.6f);
        route (2, 25, 5, 0.4f);
        settleRoutes();
        const auto three = paint (*knob);
        EXPECT_GT (ringDifference (one, three, layout, 1), 20);
        EXPECT_GT (ringDifference (one, three, layout, 2), 20);
        EXPECT_LT (ringDifference (three, three, layout, 0), 1);

        // A bipolar LFO shows its negative half in the negative colour.
        setPlain (processor, "LFO1_BIPOLAR", 1.0f);
        // No settling is needed after the polarity change, because arcs are built from the current
        // parameter when the knob paints.
        const auto bipolar = paint (*knob);
        EXPECT_TRUE (hasColourNear (bipolar, juce::Colour (0xFF36CEFF), 60));
        // Restored so that the hovering frame differs from the three-route frame by the drop
        // highlight alone.
        setPlain (processor, "LFO1_BIPOLAR", 0.0f);

        // The drop highlight around the outer ring while a source hovers.
        knob->itemDragEnter (dragOf (2));
        const auto hovering = paint (*knob);
        knob->itemDragExit (dragOf (2));
        // A circle's upper left point at 45 degrees lies about 14.6 % in from the corner of its
        // square, so 15 % lands on the circle that fills ringArea. Both measurements are added, so
        // the highlight may show at either place.
        EXPECT_GT (ringDifference (three, hovering, layout, 0) + peakDifferenceNear (three, hovering, layout.ringArea.getTopLeft().translated (layout.ringArea.getWidth() * 0.15f, layout.ringArea.getHeight() * 0.15f), 2), 15);
        EXPECT_LT (ringDifference (three, paint (*knob), layout, 0), 1) << "gone after the drag left";

        // The Note DNA strip: only with WRITE armed on a note; a lock adds the diamond.
        NoteDnaInteractionService service (processor, &host);
        const auto dial = getModKnobDialBounds (*knob);
        const juce::Point<float> diamond (dial.getCentreX(), dial.getBottom() + 3.0f);
        // The service exists but is not armed, so this frame is the reference for both the strip
        // appearing and the strip going away.
        const auto unarmed = paint (*knob);
        service.toggleWrite();
        service.setSelectedNote (note);
        const auto armed = paint (*knob);
        EXPECT_GT (peakDifferenceNear (unarmed, armed, { dial.getCentreX(), dial.getBottom() + 2.0f }, 1), 30) << "ticks";
        // The strip starts 4 px in from the dial's edge, so a point 1 px in must stay as it was.
        EXPECT_LT (peakDifferenceNear (unarmed, armed, { dial.getX() + 1.0f, dial.getBottom() + 2.0f }, 0), 5);

        auto& gesture = service.getGesture();
        // begin() has to report Capturing before a value is written, and end() closes the gesture.
        // The targets are then refreshed so that the next frame can show the new lock.
        ASSERT_EQ (gesture.begin (knob.get(), { "OSC1_FINE" }, {}), NoteDnaWriteGesture::Capturing);
        gesture.writeValue ("OSC1_FINE", 60.0f);
        gesture.end();
        service.refreshCurrentNoteTargets();
        const auto locked = paint (*knob);
        EXPECT_GT (peakDifferenceNear (armed, locked, diamond, 0), 20) << "the lock's diamond";
        // The value 60 on a range of -100 to 100 is (60 + 100) / 200 = 0.8 of the strip, which is
        // the dial less 4 px at each side. On a dial 40 px wide that is 4 + 32 * 0.8 = 29.6 px
        // from the left.
        const auto noteTick = juce::Point<float> (dial.getX() + 4.0f + (dial.getWidth() - 8.0f) * 0.8f, dial.getBottom() + 1.0f);
        EXPECT_GT (peakDifferenceNear (armed, locked, noteTick, 1), 40) << "the note's tick moved to its value";

        service.disarm (true);
        EXPECT_LT (peakDifferenceNear (unarmed, paint (*knob), diamond, 1), 1) << "gone once disarmed";
    }
}

// The knob keeps what does not move with its sources as layers: every frame must still show
// exactly what the ring painter paints in one go, at either pixel scale, whatever changed.
TEST_F (KnobPainting, KeptLayersShowWhatTheRingPainterPaints)
{
    processor.prepareToPlay (48000.0, 256);
    juce::AudioBuffer<float> block (2, 256);
    juce::MidiBuffer midi;
    // Live values come from the last block played, so a moved macro reaches the rings only after
    // this has run.
    const auto play = [&] {
        for (int i = 0; i < 2; ++i)
            processor.processBlock (block, midi);
    };

    useSkin ("orvane.black");
    PointedKnob knob (*this, 5, -1, "OSC1_FINE", {}, 0);
    knob.isOnScreen = [] { return true; };
    knob.setBounds (100, 100, 60, 60);
    host.addAndMakeVisible (knob);
    knob.setRange (-100.0, 100.0);
    knob.setValue (20.0, juce::dontSendNotification);
    setPlain (processor, "MACRO1", 0.3f);
    route (0, 16, 5, 0.8f); // macro 1: its live value is what the last block played
    route (1, 1, 5, -0.6f);
    route (2, 13, 5, 0.4f);
    settleRoutes();
    play();

    const auto background = [this] { return lookAndFeel.findColour (juce::ResizableWindow::backgroundColourId); };
    const auto frame = [&] (float scale, bool direct) {
        // The image grows with the scale while the knob stays 60 units wide: at scale 2 the canvas
        // is 120 px and the transform maps the knob onto all of it.
        auto image = makeCanvas (juce::roundToInt (60 * scale), juce::roundToInt (60 * scale), background());
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));

        if (! direct)
        {
            knob.paintEntireComponent (g, false);
            return image;
        }
        // The picture as the ring painter paints it in one go, over the dial.
        knob.juce::Slider::paint (g);
        std::vector<ModRingRouteDisplay> arcs;
        // The index goes along with each route, so that hovered and dragged routes are marked in
        // the reference picture too.
        for (int i = 0; i < (int) knob.getRoutes().size(); ++i)
            arcs.push_back (knob.buildRouteArc (knob.getRoutes()[(size_t) i], i));
        const auto layout = knob.computeRingLayout();
        // Only as many rings as fit the layout get a track. The faint tracks go down first, since
        // the arcs are painted over them.
        for (int i = 0; i < CustomLookAndFeel::countModulationRings (layout, arcs.size()); ++i)
        {
            g.setColour (arcs[(size_t) i].colour.withAlpha ((juce::uint8) 0x2E));
            g.drawEllipse (layout.ringBounds (i), layout.trackStroke);
        }
        lookAndFeel.drawModulationRings (g, layout, knob, arcs);
        return image;
    };

    // Every step must change the picture visibly against the one before. Temporary states are
    // cleared by a later step: the value step lets go of the routes, and the light skin step
    // enables the knob again.
    const Step steps[] {
        { "three routes", [] {} },
        { "the macro moved", [&] { setPlain (processor, "MACRO1", 0.9f); play(); } },
        { "route 1 hovered", [&] { knob.point (1, -1); } },
        { "route 0 dragged", [&] { knob.point (0, 0); } },
        { "the knob's value", [&] { knob.point (-1, -1); knob.setValue (-40.0, juce::dontSendNotification); } },
        { "a depth", [&] { setPlain (processor, "MOD3_DEPTH", -0.9f); } },
        { "a bipolar LFO", [&] { setPlain (processor, "LFO1_BIPOLAR", 1.0f); } },
        { "disabled", [&] { knob.setEnabled (false); } },
        { "the light skin", [&] { knob.setEnabled (true); useSkin ("orvane.albino"); } },
        { "a route gone", [&] { processor.clearModulationSlot (1); settleRoutes(); } },
    };

    for (const float scale : { 1.0f, 2.0f })
    {
        useSkin ("orvane.black");
        expectKeptFrames (steps, frame, scale);

        // Puts back the parameters and the route that the steps changed. Without slot 1 restored,
        // the last step of the next pass would have no route to remove.
        setPlain (processor, "LFO1_BIPOLAR", 0.0f);
        setPlain (processor, "MACRO1", 0.3f);
        setPlain (processor, "MOD3_DEPTH", 0.4f);
        route (1, 1, 5, -0.6f);
        settleRoutes();
        play();
    }

    host.removeChildComponent (&knob);
    processor.releaseResources();
}

// A knob without routes keeps its dial for the repaints its page makes over it: every frame is
// the dial the look-and-feel paints, whatever changed since the last one.
TEST_F (KnobPainting, AKnobWithoutRoutesKeepsOnlyTheDialItWouldPaint)
{
    useSkin ("orvane.black");
    PointedKnob knob (*this, 9, -1, "FILTER1_RESONANCE", {}, 0);
    knob.setBounds (100, 100, 60, 60);
    host.addAndMakeVisible (knob);
    knob.setRange (0.0, 1.0);
    knob.setValue (0.3, juce::dontSendNotification);

    const auto background = [this] { return lookAndFeel.findColour (juce::ResizableWindow::backgroundColourId); };
    const auto frame = [&] (float scale, bool direct) {
        auto image = makeCanvas (juce::roundToInt (60 * scale), juce::roundToInt (60 * scale), background());
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));

        // With no routes there are no rings to add, so the plain slider picture is the complete
        // reference.
        if (direct)
            knob.juce::Slider::paint (g);
        else
            knob.paintEntireComponent (g, false);

        return image;
    };

    const Step steps[] {
        { "at rest", [] {} },
        { "the value", [&] { knob.setValue (0.8, juce::dontSendNotification); } },
        { "disabled", [&] { knob.setEnabled (false); } },
        { "the light skin", [&] { knob.setEnabled (true); useSkin ("orvane.albino"); } },
        { "another fill", [&] { knob.setColour (juce::Slider::rotarySliderFillColourId, juce::Colours::darkred); } },
    };

    for (const float scale : { 1.0f, 2.0f })
    {
        // Each pass starts from the dark skin, the default fill and 0.3, because the steps end on
        // the light skin, a red fill and 0.8.
        useSkin ("orvane.black");
        knob.removeColour (juce::Slider::rotarySliderFillColourId);
        knob.setValue (0.3, juce::dontSendNotification);
        expectKeptFrames (steps, frame, scale);
    }

    host.removeChildComponent (&knob);
}

//==============================================================================
TEST_F (Knob, TimersRunOnlyOnScreenAndRepaintOnlyWithRoutes)
{
    juce::Component page;
    page.setSize (800, 600);
    host.addAndMakeVisible (page);
    std::vector<std::unique_ptr<ModulatableKnob>> knobs;

    // Sixty knobs over destinations 9, 10 and 11, twenty for each. The grid of ten by six does not
    // overlap, so one knob's repaint cannot be mistaken for a neighbour's.
    for (int i = 0; i < 60; ++i)
    {
        auto knob = std::make_unique<ModulatableKnob> (*this, 9 + (i % 3), -1, juce::String(), juce::String(), 0);
        // Walks up to the host, so hiding the page in between counts as off screen. The raw
        // pointer stays valid when the unique_ptr moves into the vector, as the knob itself does
        // not move.
        knob->isOnScreen = [this, k = knob.get()] { return shownUpTo (k, host); };
        knob->setBounds ((i % 10) * 60, (i / 10) * 60, 60, 60);
        page.addAndMakeVisible (*knob);
        knobs.push_back (std::move (knob));
    }

    RepaintCounter repaints (page);

    // Ticks each knob by hand, which makes the count exact and independent of real time.
    for (auto& knob : knobs)
        knob->timerCallback();

    EXPECT_EQ (repaints.take(), 0) << "knobs without routes repaint nothing";

    route (0, 1, 9);
    settleRoutes();
    // Throws away the repaints caused by the route's arrival, so that the next count holds those
    // of the ticks alone.
    repaints.take();

    for (auto& knob : knobs)
        knob->timerCallback();

    EXPECT_EQ (repaints.take(), 20) << "the twenty knobs of destination 9 animate their rings";

    // A knob on a page that is hidden stops its timer at its next tick; one taken off its
    // parent stops at once.
    EXPECT_TRUE (knobs[0]->isTimerRunning());
    page.setVisible (false);
    // Hiding the page leaves the timer running; it is this tick that finds the knob off screen and
    // stops it.
    knobs[0]->timerCallback();
    EXPECT_FALSE (knobs[0]->isTimerRunning());

    page.setVisible (true);
    // Knob 3 has destination 9 + 3 % 3 = 9 and so carries the route. Adding it back below has to
    // start its timer without waiting for a tick.
    page.removeChildComponent (knobs[3].get());
    EXPECT_FALSE (knobs[3]->isTimerRunning());
    page.addAndMakeVisible (*knobs[3]);
    EXPECT_TRUE (knobs[3]->isTimerRunning());
}
