/*
 * Drives a filter response graph against a real audio processor and checks its geometry, request
 * and easing cycle, modulated curves, analyzer overlay and node editing. Tests set parameters or
 * render blocks, then call the timer callback by hand: a tick posts a numbered request, a
 * background worker computes the curves, and a later tick collects them and eases the shown copy
 * towards them. Since workers answer in their own time, most waits poll through tickUntil. Nodes
 * can be hit only after the first curves have arrived. The derived fixtures add a modulation route
 * or the note-lock service, whose teardown order matters.
 */
#include "UI/Filter/AdvancedFilterGraph.h"

#include "Parameters/ParameterValueText.h"
#include "Processor/CopperWrenAudioProcessor.h"
#include "Support/AudioThreadGuard.h"
#include "UI/Foundation/MouseEvents.h"
#include "UI/Foundation/NoteDnaInteractionService.h"
#include "UI/Foundation/NoteDnaTargetValues.h"
#include "UI/Foundation/NoteDnaWriteGesture.h"
#include "UI/Foundation/ReadoutTestSupport.h"
#include "Support/Waits.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <numeric>
#include <thread>

namespace
{
using orvane::test::leftButton;
using orvane::test::mouseEvent;
using Graph = AdvancedFilterGraph;

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

// Gives the widest gap in dB over all three curves and every point. Exactly 0 means the curves
// match to the last bit; the marker frequencies are not compared, so tests that need those check
// them separately.
float largestDifference (const ResponseResult& a, const ResponseResult& b)
{
    float largest = 0.0f;

    for (size_t k = 0; k < (size_t) ResponseResult::numPoints; ++k)
        largest = std::max ({ largest, std::abs (a.slotACurveDb[k] - b.slotACurveDb[k]),
                              std::abs (a.slotBCurveDb[k] - b.slotBCurveDb[k]),
                              std::abs (a.combinedCurveDb[k] - b.combinedCurveDb[k]) });

    return largest;
}

/** Holds every response worker before it looks for requests while set. */
std::atomic<bool> holdWorkers { false };

// Sleeps in 1 ms steps so that a held worker does not spin. It returns only once the flag is
// lowered, so whoever raises holdWorkers has to lower it again before the worker can go on.
void holdWhileAsked()
{
    while (holdWorkers.load())
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
}

/** The real processor, prepared, and a graph at the page's size on an editor-like host. */
struct GraphFixture : ::testing::Test
{
    orvane::test::ManualReadoutClock clock;
    CopperWrenAudioProcessor processor;
    // Refers into the processor, so it has to be declared after it. The graph comes after the
    // processor, the state and the host, and is therefore gone before any of them.
    juce::AudioProcessorValueTreeState& state = processor.getValueTreeState();
    juce::Component host;
    std::unique_ptr<Graph> graph;
    juce::AudioBuffer<float> buffer { 2, blockSize };

    GraphFixture()
    {
        processor.prepareToPlay (sampleRate, blockSize);
        host.setSize (1100, 300);
        graph = std::make_unique<Graph> (processor, state);
        graph->setBounds (0, 0, 1060, 254);
        host.addAndMakeVisible (*graph);
    }

    ~GraphFixture() override
    {
        // The flag is lowered first so that a worker waiting in holdWhileAsked can leave the hook
        // before the graph is destroyed. This also covers a test that stops at a failed assertion
        // while the workers are held.
        holdWorkers = false;
        FilterResponseWorker::setLoopHookForTesting (nullptr);
        graph.reset();
    }

    // Takes the value in the parameter's own units and converts it to the 0 to 1 range the host
    // call expects. An unknown id fails the test, but the assertion only leaves this helper, so
    // the test body carries on.
    void set (const char* id, float plainValue)
    {
        auto* p = state.getParameter (id);
        ASSERT_NE (p, nullptr) << id;
        p->setValueNotifyingHost (p->convertTo0to1 (plainValue));
    }

    // The id has to exist, as the returned pointer is read without a check.
    float plain (const char* id) { return state.getRawParameterValue (id)->load(); }

    // Renders one block of 512 samples, about 10.7 ms at 48 kHz. The buffer is cleared first so
    // that the output of the previous block is not fed back in as input.
    void block (juce::MidiBuffer midi = {})
    {
        buffer.clear();
        processor.processBlock (buffer, midi);
    }

    /** Ticks (with a short sleep between, so the workers answer) until the condition holds. */
    bool tickUntil (const std::function<bool()>& condition)
    {
        // The tick comes before the check, so the condition sees whatever that tick has just
        // collected or eased.
        const auto tick = [&] {
            graph->timerCallback();
            return condition();
        };

        return orvane::test::pollUntil (tick, orvane::test::conditionLimitMs, 2);
    }

    /** Shows the graph and waits for its first parameter curves. */
    void showAndSettle()
    {
        graph->setGraphActive (true);
        // Waiting for the first target comes before settleBase, which then waits for easing and
        // for any newer request.
        ASSERT_TRUE (tickUntil ([this] { return graph->hasBaseTarget(); }));
        settleBase();
    }

    /** Ticks until the shown parameter curves are the newest asked for. */
    void settleBase()
    {
        // Demanding a difference of exactly 0 works because the easing ends in a snap instead of
        // creeping towards the target. With modulation active the newest serial may belong to a
        // modulation request, so the serial match is waived then.
        ASSERT_TRUE (tickUntil ([this] {
            const auto& target = graph->getBaseTarget();
            // Modulation requests share the serials.
            const auto newest = target.serial == graph->getRequestSerial() || graph->isModulationActive();
            return graph->hasBaseTarget() && newest
                   && largestDifference (graph->getBaseShown(), target) == 0.0f;
        }));
    }

    void press (juce::Point<float> at) { graph->mouseDown (mouseEvent (*graph, at, leftButton, at)); }
    // The press point is passed along with the current one, so each drag is a total offset from
    // the press and not a step from the previous drag.
    void drag (juce::Point<float> from, juce::Point<float> to) { graph->mouseDrag (mouseEvent (*graph, to, leftButton, from)); }
    void release (juce::Point<float> from, juce::Point<float> to) { graph->mouseUp (mouseEvent (*graph, to, leftButton, from)); }
};

//==============================================================================
TEST_F (GraphFixture, GeometryAtThePagesSize)
{
    // The plot runs from x 48 to 1035 and from y 26 to 230 inside the 1060 by 254 graph, which
    // gives 987 by 204.
    EXPECT_EQ (graph->getPlotWidth(), 987.0f);
    EXPECT_EQ (graph->getPlotHeight(), 204.0f);
    EXPECT_FLOAT_EQ (graph->xForFrequency (20.0f), 48.0f);
    EXPECT_FLOAT_EQ (graph->xForFrequency (20000.0f), 1035.0f);
    // Frequencies below 20 Hz stay on the left edge, just as levels below -60 dB stay on the
    // bottom edge further down.
    EXPECT_FLOAT_EQ (graph->xForFrequency (5.0f), 48.0f);
    EXPECT_FLOAT_EQ (graph->yForResponseDb (24.0f), 26.0f);
    EXPECT_FLOAT_EQ (graph->yForResponseDb (-60.0f), 230.0f);
    EXPECT_FLOAT_EQ (graph->yForResponseDb (-100.0f), 230.0f);
    // The two dB scales meet at 0 dB but differ below it: the bottom edge is -60 dB for the
    // response and -90 dB for the analyzer.
    EXPECT_FLOAT_EQ (graph->yForAnalyzerDb (0.0f), graph->yForResponseDb (0.0f));
    EXPECT_FLOAT_EQ (graph->yForAnalyzerDb (-90.0f), 230.0f);
    // The right edge, 928 + 107 = 1035, lines up with the right edge of the plot.
    EXPECT_EQ (graph->getAnalyzerButtonArea(), juce::Rectangle<int> (928, 5, 107, 17));
}

TEST_F (GraphFixture, ResonanceTextsReadAsEachTypeUsesTheResonance)
{
    struct Case
    {
        int type, character;
        juce::String text;
    };

    const Case cases[] = { { 6, 0, "Q 15.0" },
                           { 7, 0, "49%" },
                           { 9, 0, "Q 11.0" },
                           { 9, 1, "50% / 11.0" },
                           { 9, 2, "7.0 / " + formatFrequencyValue (4150.0f, false) },
                           { 9, 3, "2.2 kHz" },
                           { 10, 0, "49%" },
                           { 10, 2, "48%" },
                           { 10, 3, "47%" },
                           { 3, 0, "50%" } };

    // One resonance serves every row, so differences between the texts come from the type and
    // character alone. The same 0.5 reads as 50% for type 3 but 49% for type 7.
    set ("FILTER1_RESONANCE", 0.5f);

    for (const auto& c : cases)
    {
        set ("FILTER1_TYPE", (float) c.type);
        set ("FILTER1_CHARACTER", (float) c.character);
        EXPECT_EQ (graph->resonanceValueText (Graph::nodeA), c.text) << c.type << "/" << c.character;
    }
}

//==============================================================================
TEST_F (GraphFixture, ShowingRequestsAtOnceAndTheFirstCurvesAreShownAsTheyAre)
{
    EXPECT_EQ (graph->getRequestSerial(), 0);
    graph->setGraphActive (true);
    EXPECT_EQ (graph->getRequestSerial(), 1); // posted without waiting for a tick

    ASSERT_TRUE (tickUntil ([this] { return graph->hasBaseTarget(); }));
    // The first result is copied straight to the shown curves. Easing needs earlier curves to
    // start from, so here the difference is 0 on the very tick that delivers the target.
    EXPECT_TRUE (graph->hasBaseShown());
    EXPECT_EQ (largestDifference (graph->getBaseShown(), graph->getBaseTarget()), 0.0f);
    EXPECT_EQ (graph->getBaseShown().serial, 1);
    EXPECT_FALSE (graph->getBasePaths()[2].isEmpty());

    // Hidden, nothing is asked for; the curves stay for the next showing.
    graph->setGraphActive (false);
    set ("FILTER1_CUTOFF", 500.0f);
    graph->timerCallback();
    EXPECT_EQ (graph->getRequestSerial(), 1);
    EXPECT_TRUE (graph->hasBaseShown());
}

TEST_F (GraphFixture, AKnobBurstAsksAtMostEverySecondTickAndEachResultEasesIn)
{
    showAndSettle();
    const auto first = graph->getRequestSerial();

    // 50 changes within 200 ms: a tick every 22 ms sees about five of them, and a request
    // leaves at most every second tick.
    std::vector<int64_t> postedAtTick;
    auto serial = graph->getRequestSerial();

    for (int change = 0; change < 50; ++change)
    {
        set ("FILTER1_CUTOFF", 200.0f + 150.0f * (float) change);

        // True for changes 4, 9 and so on up to 49, which makes ten ticks. The last change falls
        // on a tick too, so the final cutoff is seen within the loop.
        if (change % 5 == 4)
        {
            std::this_thread::sleep_for (std::chrono::milliseconds (4));
            graph->timerCallback();
            // Stores how many requests this tick alone posted, as the growth of the serial since
            // the tick before.
            postedAtTick.push_back (graph->getRequestSerial() - serial);
            serial = graph->getRequestSerial();
        }
    }

    ASSERT_EQ (postedAtTick.size(), 10u);

    for (size_t tick = 0; tick < postedAtTick.size(); ++tick)
    {
        EXPECT_LE (postedAtTick[tick], 1);
        if (tick > 0)
        {
            // A sum of at most 1 over two neighbouring ticks means they cannot both have posted.
            // Over ten ticks that allows five requests at most.
            EXPECT_LE (postedAtTick[tick] + postedAtTick[tick - 1], 1) << tick;
        }
    }

    // Five when the worker keeps up; a full ring (a busy machine) leaves one for a later tick.
    const auto posted = std::accumulate (postedAtTick.begin(), postedAtTick.end(), (int64_t) 0);
    EXPECT_LE (posted, 5);
    EXPECT_GE (posted, 2);
    EXPECT_EQ (graph->getRequestSerial(), first + posted);

    // Each new result eases in by 0.56 a tick and snaps once within 0.045 dB.
    ASSERT_TRUE (tickUntil ([this] { return graph->getBaseTarget().serial == graph->getRequestSerial(); }));
    int easedTicks = 0;

    // The limit of 100 ticks ends the loop if the curves do not converge, and the difference check
    // after the loop then fails.
    while (largestDifference (graph->getBaseShown(), graph->getBaseTarget()) > 0.0f && easedTicks < 100)
    {
        // A copy of the curves before the tick, from which the expected step is worked out.
        const auto before = graph->getBaseShown();
        const auto& target = graph->getBaseTarget();
        const auto gap = largestDifference (before, target);
        graph->timerCallback();
        ++easedTicks;

        // The snap needs both the curves and the marker to be close. A step leaves 0.44 of the
        // gap, so a 1 dB gap shrinks to 0.44, 0.19, 0.085 and 0.037 dB, and the fifth tick lands
        // exactly on the target if the marker is within 0.25 Hz.
        if (gap < 0.045f && std::abs (before.markerAHz - target.markerAHz) < 0.25f)
        {
            EXPECT_EQ (largestDifference (graph->getBaseShown(), target), 0.0f);
            continue;
        }

        // Every 17th point is enough here, since one factor applies along the whole curve.
        for (size_t k = 0; k < (size_t) ResponseResult::numPoints; k += 17)
        {
            const auto expected = before.slotACurveDb[k] + (target.slotACurveDb[k] - before.slotACurveDb[k]) * 0.56f;
            ASSERT_NEAR (graph->getBaseShown().slotACurveDb[k], expected, 1.0e-4f) << k;
        }
    }

    EXPECT_GT (easedTicks, 2);
    EXPECT_EQ (largestDifference (graph->getBaseShown(), graph->getBaseTarget()), 0.0f);
    // The last change of the burst, 200 + 150 * 49 = 7550 Hz, has to be the one that ends up
    // shown, although the requests in between skipped several values.
    EXPECT_NEAR (graph->getBaseTarget().markerAHz, 200.0f + 150.0f * 49.0f, 0.5f);

    // Without routes on the filters the modulation worker was never asked.
    EXPECT_FALSE (graph->isModulationActive());
    EXPECT_FALSE (graph->isModulationTargetReady());
    // Both kinds of request draw on one serial counter, so a modulation request posted after the
    // last parameter request would have made these two differ.
    EXPECT_EQ (graph->getBaseTarget().serial, graph->getRequestSerial());
}

//==============================================================================
struct ModulatedGraph : GraphFixture
{
    ModulatedGraph()
    {
        set ("FILTER1_CUTOFF", 1000.0f);
        set ("LFO1_RATE", 4.0f);
        set ("MOD1_SRC", 1.0f); // LFO 1
        set ("MOD1_DST", 8.0f); // "Cutoff 1"
        set ("MOD1_DEPTH", 0.5f);
    }

    /** Renders blocks, then ticks until the modulated curves are those of the live values. */
    void renderAndFollow (int blocks)
    {
        // All blocks are rendered before the wait starts. No audio runs while ticking, so the live
        // values hold still and the curves can catch up with them.
        for (int i = 0; i < blocks; ++i)
            block();

        ASSERT_TRUE (tickUntil ([this] {
            return graph->isModulationLayerInUse()
                   && std::abs (graph->getModulationTarget().markerAHz - graph->getLiveValues()[0]) < 0.01f
                   && largestDifference (graph->getModulationShown(), graph->getModulationTarget()) < 0.01f;
        }));
    }
};

TEST_F (ModulatedGraph, ModulatedCurvesFollowTheLiveValuesAndRetireAfterEasingBack)
{
    // One block before showing gives the processor a chance to take up the route set in the
    // fixture's constructor.
    block();
    showAndSettle();

    renderAndFollow (3);
    EXPECT_TRUE (graph->isModulationActive());
    const auto firstLive = graph->getLiveValues()[0];
    // A log ratio above 0.01 means the live cutoff is at least about 1% away from 1000 Hz, so the
    // match with the live values is not just a match with the parameter.
    EXPECT_GT (std::abs (std::log (firstLive / 1000.0f)), 0.01f);
    EXPECT_NEAR (graph->getBaseTarget().markerAHz, 1000.0f, 0.01f); // the nodes stay on the parameter curves
    EXPECT_GT (graph->getModulationBlend(), 0.5f);

    renderAndFollow (6);
    EXPECT_NE (graph->getLiveValues()[0], firstLive);

    // The route removed: the modulated curves ease back and retire once within 0.06 dB of the
    // parameter curves with the blend at 0.
    set ("MOD1_SRC", 0.0f);
    // The route change reaches the live state through rendering, so a block has to run before the
    // ticks can see the route gone.
    block();
    int ticks = 0;

    while (graph->isModulationLayerInUse() && ticks++ < 400)
    {
        graph->timerCallback();

        if (graph->isModulationLayerInUse())
        {
            // As long as the layer is in use, at least one condition for retiring must still be
            // unmet. This catches a layer that lingers after both are met.
            EXPECT_TRUE (graph->getModulationBlend() > 0.001f
                         || largestDifference (graph->getModulationShown(), graph->getBaseShown()) > 0.06f);
        }
    }

    EXPECT_FALSE (graph->isModulationLayerInUse());
    EXPECT_FALSE (graph->isModulationActive());
    EXPECT_EQ (graph->getModulationBlend(), 0.0f);
    EXPECT_LE (largestDifference (graph->getModulationShown(), graph->getBaseShown()), 0.06f);
    // More than three ticks shows that the curves eased back and did not vanish at once.
    EXPECT_GT (ticks, 3);
    EXPECT_TRUE (graph->getModulationPaths()[0].isEmpty());
}

TEST_F (ModulatedGraph, ARouteChangeRestartsTheLayerAndDropsOlderResults)
{
    block();
    showAndSettle();
    renderAndFollow (3);

    // A result of the old routes waits in the ring when the routes change.
    block();
    graph->timerCallback();
    graph->timerCallback();
    // The pause gives the worker time to finish. No tick follows it before the routes change, so a
    // finished result stays uncollected in the ring.
    std::this_thread::sleep_for (std::chrono::milliseconds (60));

    // The hook is installed before the flag is raised. From then on the workers stop at the top of
    // their loop, so what the next tick can find was computed earlier, for the old routes.
    FilterResponseWorker::setLoopHookForTesting (holdWhileAsked);
    holdWorkers = true;
    set ("MOD2_SRC", 2.0f); // LFO 2
    set ("MOD2_DST", 9.0f); // "Reso 1"
    set ("MOD2_DEPTH", 0.4f);
    block();
    graph->timerCallback();

    // Results numbered below this serial belong to the old routes. The target still has a lower
    // number, so it must not count as ready even though its data is there.
    const auto minimum = graph->getModulationMinimumSerial();
    EXPECT_FALSE (graph->isModulationLayerInUse());
    EXPECT_FALSE (graph->isModulationShownReady());
    EXPECT_TRUE (graph->getModulationPaths()[2].isEmpty());
    EXPECT_LT (graph->getModulationTarget().serial, minimum);

    // With the workers running again, only a result for the new routes may bring the layer back,
    // which the serial check after the wait confirms.
    holdWorkers = false;
    ASSERT_TRUE (tickUntil ([this] { return graph->isModulationLayerInUse(); }));
    EXPECT_GE (graph->getModulationTarget().serial, minimum);
}

//==============================================================================
TEST_F (GraphFixture, TheLiveAnalyzerCapturesOnlyWhileSwitchedOnAndShown)
{
    auto& analyzer = processor.getFilterAnalyzer();
    // Lies inside the analyzer button, which covers x 928 to 1035 and y 5 to 22. The press alone
    // toggles the option; no release is needed.
    const juce::Point<float> button { 990.0f, 12.0f };
    graph->setGraphActive (true);

    press (button);
    EXPECT_TRUE (graph->isAnalyzerEnabled());
    EXPECT_TRUE (analyzer.isCaptureEnabled());

    // A note's spectrum reaches the trace.
    juce::MidiBuffer noteOn;
    noteOn.addEvent (juce::MidiMessage::noteOn (1, 48, 0.9f), 0);
    block (noteOn);

    // Blocks are rendered inside the condition because a spectrum is built from running audio. The
    // note gets no note-off, so it is still held while the polling goes on.
    ASSERT_TRUE (tickUntil ([&] {
        block();
        return graph->getAnalyzerTrace().hasData();
    }));
    EXPECT_FALSE (graph->getAnalyzerPath().isEmpty());
    // The floor is -90 dB, so a peak above -60 dB can only come from the note and not from an
    // empty trace.
    EXPECT_GT (*std::max_element (graph->getAnalyzerTrace().getLevels().begin(), graph->getAnalyzerTrace().getLevels().end()), -60.0f);

    // Hidden: capture off, the overlay cleared; shown again with the option on: capture on.
    graph->setGraphActive (false);
    EXPECT_FALSE (analyzer.isCaptureEnabled());
    EXPECT_FALSE (graph->getAnalyzerTrace().hasData());
    EXPECT_TRUE (graph->getAnalyzerPath().isEmpty());
    // Clearing puts the bands back to the floor, so the next showing does not start from the old
    // spectrum.
    EXPECT_EQ (graph->getAnalyzerTrace().getLevels()[40], -90.0f);

    graph->setGraphActive (true);
    EXPECT_TRUE (analyzer.isCaptureEnabled());

    // The processor switches capture off when it prepares; the next tick switches it back on.
    processor.prepareToPlay (sampleRate, blockSize);
    EXPECT_FALSE (analyzer.isCaptureEnabled());
    graph->timerCallback();
    EXPECT_TRUE (analyzer.isCaptureEnabled());

    // Switched off: no capture although shown.
    press (button);
    EXPECT_FALSE (graph->isAnalyzerEnabled());
    EXPECT_FALSE (analyzer.isCaptureEnabled());
    EXPECT_FALSE (graph->isAnalyzerCaptureRequested());
}

TEST (FilterAnalyzerTrace, LevelsRiseQuicklyFallSlowlySnapAndKeepEveryThirdInTheHistory)
{
    FilterAnalyzerTrace trace;
    ORVANE::Visualization::AnalyzerSpectrum spectrum;
    // Gives every band the same level, so checking one index speaks for all of them. The result
    // tells whether this spectrum pushed an entry onto the history.
    const auto feed = [&] (float db) {
        spectrum.bandLevelDb.fill (db);
        return trace.take (spectrum);
    };

    EXPECT_EQ (trace.getLevels()[0], -90.0f);
    EXPECT_FALSE (feed (-40.0f));
    EXPECT_EQ (trace.getLevels()[5], -40.0f); // the first spectrum is taken as it is

    feed (-20.0f);
    // Rising levels cover 0.46 of the gap: from -40 towards -20 dB gives -30.8 dB.
    EXPECT_NEAR (trace.getLevels()[5], -40.0f + 20.0f * 0.46f, 1.0e-4f);

    const auto risen = trace.getLevels()[5];
    EXPECT_FALSE (feed (-120.0f)); // below the floor reads as the floor
    // Falling levels cover only 0.085 of the gap, measured to the floor and not to -120: from
    // -30.8 towards -90 dB gives about -35.83 dB.
    EXPECT_NEAR (trace.getLevels()[5], risen + (-90.0f - risen) * 0.085f, 1.0e-4f);
    EXPECT_EQ (trace.getHistoryCount(), 0);

    // The third spectrum after the first pushes the trace as it was onto the history.
    const auto fallen = trace.getLevels()[5];
    // A step of 0.03 dB is inside the snap range. Without the snap the level would rise by only
    // 0.0138 dB and the exact comparison below would fail.
    spectrum.bandLevelDb.fill (fallen + 0.03f);
    EXPECT_TRUE (trace.take (spectrum));
    EXPECT_EQ (trace.getLevels()[5], spectrum.bandLevelDb[5]); // within 0.035 dB: snapped
    EXPECT_EQ (trace.getHistoryCount(), 1);
    EXPECT_EQ (trace.getHistory (0)[5], fallen);

    // A push every third spectrum, newest first, four deep.
    std::vector<float> pushed;

    for (int i = 0; i < 15; ++i)
    {
        // The history receives the trace from before the push, so the level is read ahead of the
        // feed.
        const auto before = trace.getLevels()[0];
        if (feed (-10.0f - (float) i))
            pushed.push_back (before);
    }

    EXPECT_EQ (pushed.size(), 5u);
    EXPECT_EQ (trace.getHistoryCount(), 4);

    // Six entries have been pushed by now, one above and five here, and the two oldest are gone.
    // Entry 0 matches pushed[4] and entry 3 matches pushed[1].
    for (int entry = 0; entry < 4; ++entry)
        EXPECT_EQ (trace.getHistory (entry)[0], pushed[pushed.size() - 1 - (size_t) entry]);

    trace.clear();
    EXPECT_FALSE (trace.hasData());
    EXPECT_EQ (trace.getHistoryCount(), 0);
    // History slots can still be read after clearing, although the count is 0, and hold the floor
    // level.
    EXPECT_EQ (trace.getHistory (2)[7], -90.0f);
}

//==============================================================================
TEST_F (GraphFixture, NodesAreHitWithin15PixelsOnlyOnceCurvesExist)
{
    set ("FILTER1_CUTOFF", 1000.0f);
    // A decade is a third of the log axis, 329 px, so a press aimed just beside node A cannot land
    // on node B.
    set ("FILTER2_CUTOFF", 100.0f);
    EXPECT_EQ (graph->hitTestNode (graph->nodePosition (Graph::nodeA)), Graph::noNode);

    showAndSettle();
    const auto a = graph->nodePosition (Graph::nodeA);
    EXPECT_NEAR (a.x, graph->xForFrequency (1000.0f), 1.0e-3f);
    EXPECT_NEAR (a.y, graph->curveYAtFrequency (graph->getBaseShown().slotACurveDb, 1000.0f), 1.0e-3f);
    EXPECT_EQ (graph->hitTestNode (graph->nodePosition (Graph::nodeB)), Graph::nodeB);

    press (a.translated (16.0f, 0.0f));
    EXPECT_EQ (graph->getDragNode(), Graph::noNode);

    // Exactly 15 px still counts as a hit, while the 16 px above missed.
    press (a.translated (0.0f, 15.0f));
    EXPECT_EQ (graph->getDragNode(), Graph::nodeA);
    release (a, a);
    EXPECT_EQ (graph->getDragNode(), Graph::noNode);
}

TEST_F (GraphFixture, DraggingANodeSetsCutoffAcrossAndResonanceUpInOneGestureEach)
{
    set ("FILTER1_CUTOFF", 1000.0f);
    showAndSettle();
    const auto a = graph->nodePosition (Graph::nodeA);
    auto* resonance = state.getParameter ("FILTER1_RESONANCE");
    int gestureStarts = 0, gestureEnds = 0;

    // One listener on both parameters adds up their gestures, so an expected 2 stands for one
    // gesture on the cutoff and one on the resonance.
    struct GestureCounter : juce::AudioProcessorParameter::Listener
    {
        int& starts;
        int& ends;
        GestureCounter (int& s, int& e) : starts (s), ends (e) {}
        void parameterValueChanged (int, float) override {}
        void parameterGestureChanged (int, bool starting) override { ++(starting ? starts : ends); }
    } counter { gestureStarts, gestureEnds };

    resonance->addListener (&counter);
    state.getParameter ("FILTER1_CUTOFF")->addListener (&counter);

    press (a);
    const auto h = graph->getPlotHeight();
    // Dragging up by the full plot height covers the whole resonance range from 0 to 1.
    drag (a, a.translated (0.0f, -h));
    EXPECT_FLOAT_EQ (plain ("FILTER1_RESONANCE"), 1.0f);
    drag (a, a.translated (0.0f, -h - 40.0f));
    EXPECT_FLOAT_EQ (plain ("FILTER1_RESONANCE"), 1.0f); // clamped
    // Half the height gives 0.5 at once, even after overshooting the top: the offset counts from
    // the press, and the clamped excess is not carried along.
    drag (a, a.translated (0.0f, -h / 2.0f));
    EXPECT_NEAR (plain ("FILTER1_RESONANCE"), 0.5f, 1.0e-3f);

    // An octave across the log axis is W / log2 (1000) pixels.
    drag (a, a.translated (graph->getPlotWidth() / std::log2 (1000.0f), -h / 2.0f));
    EXPECT_NEAR (plain ("FILTER1_CUTOFF"), 2000.0f, 2000.0f * 0.002f);
    release (a, a);

    EXPECT_EQ (gestureStarts, 2);
    EXPECT_EQ (gestureEnds, 2);

    // A graph destroyed mid-drag closes both gestures.
    press (graph->nodePosition (Graph::nodeA));
    EXPECT_EQ (gestureStarts, 4);
    graph.reset();
    EXPECT_EQ (gestureEnds, 4);

    // The counter lives on the stack while the parameters belong to the fixture's processor, so it
    // has to be removed before the test returns.
    resonance->removeListener (&counter);
    state.getParameter ("FILTER1_CUTOFF")->removeListener (&counter);
}

TEST_F (GraphFixture, ALinkedBandsNodeBSpreadsTheBandAndSharesSlotAsResonance)
{
    set ("FILTER_LINK", 1.0f);
    set ("FILTER1_TYPE", 1.0f); // LP12
    set ("FILTER2_TYPE", 2.0f); // HP12
    set ("FILTER1_CUTOFF", 1000.0f);
    // 632.46 Hz is the middle of the log axis, the square root of 20 * 20000. The linked knob then
    // stands for a spread of 2.5 octaves to each side.
    set ("FILTER2_CUTOFF", 632.46f);
    showAndSettle();

    // The nodes sit at the cutoffs the voices run: 2.5 octaves either side of 1 kHz.
    const auto b = graph->nodePosition (Graph::nodeB);
    // This puts node B near 177 Hz and node A near 5657 Hz, although neither cutoff parameter
    // holds such a value.
    EXPECT_NEAR (b.x, graph->xForFrequency (1000.0f * std::exp2 (-2.5f)), 0.05f);
    EXPECT_NEAR (graph->nodePosition (Graph::nodeA).x, graph->xForFrequency (1000.0f * std::exp2 (2.5f)), 0.05f);
    EXPECT_STREQ (graph->resonanceParameterIdOfNode (Graph::nodeB), "FILTER1_RESONANCE");

    press (b);
    ASSERT_EQ (graph->getDragNode(), Graph::nodeB);
    drag (b, b.translated (-60.0f, 0.0f));
    // Moving node B to the left raises the knob value, because moving away from the centre widens
    // the band.
    EXPECT_GT (plain ("FILTER2_CUTOFF"), 700.0f);
    // 50 of 204 px is a resonance of about 0.245. While linked it goes to filter 1 and leaves the
    // resonance of filter 2 at 0.
    drag (b, b.translated (-60.0f, -50.0f));
    EXPECT_GT (plain ("FILTER1_RESONANCE"), 0.2f);
    EXPECT_EQ (plain ("FILTER2_RESONANCE"), 0.0f);
    release (b, b);

    // The inverse mapping puts the node where the knob says.
    for (auto knob : { 40.0f, 632.46f, 15000.0f })
    {
        set ("FILTER2_CUTOFF", knob);
        // Computes the marker frequencies directly, without a worker, so the round trip from knob
        // to node and back needs no ticks.
        const auto markers = FilterResponseWorker::computeMarkerFrequencies (graph->buildResponseRequest());
        EXPECT_NEAR (graph->knobValueForNodeFrequency (Graph::nodeB, markers.slotBHz), knob, knob * 1.0e-3f);
    }
}

//==============================================================================
struct NoteDnaGraph : GraphFixture
{
    std::unique_ptr<NoteDnaInteractionService> service;

    NoteDnaGraph() { service = std::make_unique<NoteDnaInteractionService> (processor, &host); }

    // The graph has to go before the service. Left to the base destructor, it would outlive the
    // service, as members of a derived class are destroyed first.
    ~NoteDnaGraph() override
    {
        graph.reset();
        service.reset();
    }

    // Returns a pointer to one static copy, which the next successful call overwrites, or null if
    // the note has no such lock. The parameter id must have a note target, as the lookup is
    // dereferenced unchecked.
    const ORVANE::NoteDNA::LockInfo* findLock (int note, const char* parameterId)
    {
        static ORVANE::NoteDNA::LockInfo found;

        for (const auto& lock : processor.getNoteDnaAuthoring().getNoteLocks (note))
            if (lock.known && lock.targetId == findNoteDnaTarget (parameterId)->id)
                return &(found = lock);

        return nullptr;
    }
};

TEST_F (NoteDnaGraph, WithWriteArmedADragWritesTwoLocksAndOneUndoStep)
{
    set ("FILTER_LINK", 1.0f);
    set ("FILTER1_TYPE", 0.0f);
    set ("FILTER2_TYPE", 2.0f);
    set ("FILTER1_CUTOFF", 800.0f);
    set ("FILTER2_CUTOFF", 632.46f);
    showAndSettle();
    const auto b = graph->nodePosition (Graph::nodeB);

    // Armed without a note: the gesture is rejected and nothing moves.
    const auto cutoffBefore = plain ("FILTER2_CUTOFF");
    service->toggleWrite();
    press (b);
    EXPECT_EQ (graph->getDragNode(), Graph::noNode);
    drag (b, b.translated (-80.0f, -60.0f));
    EXPECT_EQ (plain ("FILTER2_CUTOFF"), cutoffBefore);
    EXPECT_EQ (findLock (60, "FILTER2_CUTOFF"), nullptr);

    service->setSelectedNote (60);
    const auto steps = processor.getUndoHistory().getNumUndoSteps();

    press (b);
    ASSERT_TRUE (graph->isNoteDnaDrag());
    // The node starts where the note's cutoff puts it.
    EXPECT_NEAR (graph->knobValueForNodeFrequency (Graph::nodeB, graph->getDragFrequency()), cutoffBefore, cutoffBefore * 1.0e-3f);

    drag (b, b.translated (-80.0f, -60.0f));
    drag (b, b.translated (-120.0f, -90.0f));
    // The node follows the pointer by its drag position; the cutoff parameter has not moved, as
    // checked below.
    EXPECT_LT (graph->nodePosition (Graph::nodeB).x, b.x - 100.0f);
    release (b, b.translated (-120.0f, -90.0f));

    EXPECT_FALSE (graph->isNoteDnaDrag());
    // The locks mirror what a plain drag would set on a linked node B: its own cutoff and the
    // shared resonance of filter 1.
    EXPECT_NE (findLock (60, "FILTER2_CUTOFF"), nullptr);
    EXPECT_NE (findLock (60, "FILTER1_RESONANCE"), nullptr);
    EXPECT_EQ (findLock (60, "FILTER2_RESONANCE"), nullptr);
    EXPECT_EQ (plain ("FILTER2_CUTOFF"), cutoffBefore);
    EXPECT_EQ (plain ("FILTER1_RESONANCE"), 0.0f);
    EXPECT_EQ (processor.getUndoHistory().getNumUndoSteps(), steps + 1);
}

TEST_F (NoteDnaGraph, AGraphDestroyedMidWritePutsTheNotesLocksBack)
{
    set ("FILTER1_CUTOFF", 1000.0f);
    showAndSettle();
    service->toggleWrite();
    service->setSelectedNote (64);

    const auto a = graph->nodePosition (Graph::nodeA);
    press (a);
    ASSERT_TRUE (graph->isNoteDnaDrag());
    drag (a, a.translated (50.0f, -40.0f));
    // The lock already exists during the drag, before any release, so there is something for the
    // destruction below to undo.
    ASSERT_NE (findLock (64, "FILTER1_CUTOFF"), nullptr);

    graph.reset();
    EXPECT_FALSE (service->getGesture().isActive());
    EXPECT_EQ (findLock (64, "FILTER1_CUTOFF"), nullptr);
}

//==============================================================================
TEST_F (GraphFixture, ParameterChangesFromTheAudioThreadOnlyRaiseFlags)
{
    // Built outside the thread so that creating the string does not count as an allocation under
    // the guard.
    const juce::String id ("FILTER1_CUTOFF");
    auto& listener = static_cast<juce::AudioProcessorValueTreeState::Listener&> (*graph);
    orvane::test::AudioThreadGuard::Counts counts;

    std::thread audio ([&] {
        orvane::test::AudioThreadGuard guard;
        for (int i = 0; i < 10000; ++i)
            listener.parameterChanged (id, (float) i);
        // The guard is disarmed before the counts are copied out. They are read only after the
        // join, so the two threads do not touch them at once.
        guard.disarm();
        counts = guard.getCounts();
    });
    audio.join();

    // Comes after the join, because leaving the test with a joinable thread would terminate the
    // program.
    if (! orvane::test::AudioThreadGuard::isAvailable())
        GTEST_SKIP() << "the allocation guard is not available in this build";

    EXPECT_EQ (counts.allocations, 0);
    EXPECT_EQ (counts.frees, 0);
    EXPECT_EQ (counts.lockWaits, 0);

    // The flags it raised ask for curves at the next tick.
    graph->setGraphActive (true);
    // Ten thousand changes end up in a single request.
    EXPECT_EQ (graph->getRequestSerial(), 1);
}

} // namespace
