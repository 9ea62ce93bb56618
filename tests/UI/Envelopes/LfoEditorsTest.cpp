/*
 * Checks the LFO display from the waveform arithmetic up to the tabbed hub. The early tests call
 * the path and history code directly: first with a hand-written trace, then with a thread
 * rewriting that trace during the reads, then with a real processor rendering blocks. The later
 * tests use the LfoEditors fixture, which builds panels over one processor's parameters and writes
 * published LFO values itself. Timers are not awaited: a test sets a parameter or trace value,
 * calls tick() by hand, then reads the state, the counted repaints or the pixels. A component's
 * on-screen test therefore has to be replaced before its ticks count for anything.
 */
#include "UI/Envelopes/LfoHubPanel.h"

#include "Processor/CopperWrenAudioProcessor.h"
#include "UI/Foundation/MouseEvents.h"
#include "UI/Foundation/RepaintCounter.h"
#include "UI/Modulation/ModulatableKnobTestSupport.h"
#include "Support/Waits.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <set>
#include <thread>

namespace
{
using namespace orvane::test;

// Counts vertices by adding one for each move or line element. Close and curve elements add
// nothing, so a path with n straight segments in one piece gives n + 1.
int pointsOf (const juce::Path& path)
{
    int points = 0;

    for (juce::Path::Iterator it (path); it.next();)
        points += it.elementType == juce::Path::Iterator::startNewSubPath || it.elementType == juce::Path::Iterator::lineTo ? 1 : 0;

    return points;
}

// With the origin at 0 and a width of 240, a phase maps to x as phase * 240, and the bipolar zero
// lies at y = 50. The expected coordinates below rest on these sizes.
const juce::Rectangle<float> plot { 0.0f, 0.0f, 240.0f, 100.0f };

//==============================================================================
TEST (LfoDisplayModel, PhasesValuesAndPlayedPathsFollowTheLfosFormulas)
{
    struct Wrap { float in, out; };

    // An end-of-cycle phase of 1 has to stay 1, or a finished cycle would look like one that has
    // not begun; a rounding error just above it counts as 1 too. Further out the fraction is kept:
    // 2.5 gives 0.5 and -0.25 gives 0.75. NaN and infinity become 0, so they can't reach the
    // coordinates.
    for (const auto& c : { Wrap { 1.0f, 1.0f }, Wrap { 1.0000005f, 1.0f }, Wrap { 2.0f, 0.0f }, Wrap { 2.5f, 0.5f }, Wrap { -0.25f, 0.75f },
                           Wrap { std::numeric_limits<float>::quiet_NaN(), 0.0f }, Wrap { std::numeric_limits<float>::infinity(), 0.0f } })
        EXPECT_FLOAT_EQ (wrapUnitPhase (c.in), c.out) << c.in;

    struct Shape { int shape; float phase; bool bipolar; float value; };

    // Bipolar output is the unipolar one stretched by 2v - 1: the saw at 0.25 gives 0.25 or -0.5.
    // Shape 3 starts at its lowest level and peaks at half a cycle, shape 2 is high in the first
    // half, and an unknown shape such as 9 gives 0.
    for (const auto& c : { Shape { 1, 0.25f, false, 0.25f }, Shape { 1, 0.25f, true, -0.5f }, Shape { 0, 0.0f, false, 0.5f },
                           Shape { 3, 0.0f, true, -1.0f }, Shape { 3, 0.5f, false, 1.0f }, Shape { 2, 0.7f, false, 0.0f },
                           Shape { 2, 0.2f, true, 1.0f }, Shape { 9, 0.3f, true, 0.0f } })
        EXPECT_NEAR (evaluateLfoShape (c.shape, c.phase, c.bipolar), c.value, 1.0e-6f) << c.shape << " at " << c.phase;

    LfoCycleHistory model;
    struct Played { int shape; float phase; int points; };

    // Shape 0 is sampled in 240 steps, so phase 0.3 covers 72 of them and needs 73 points; shape 1
    // at 0.5 needs 121. Near phase 0 the played path still keeps two points. Shapes 2 and 3 are
    // drawn from their corners alone, so their count grows only once the phase has passed the
    // middle: 4 against 2, and 3 against 2.
    for (const auto& c : { Played { 0, 0.3f, 73 }, Played { 0, 0.001f, 2 }, Played { 0, 0.0f, 2 }, Played { 1, 0.5f, 121 },
                           Played { 2, 0.6f, 4 }, Played { 2, 0.4f, 2 }, Played { 3, 0.7f, 3 }, Played { 3, 0.3f, 2 } })
    {
        const auto paths = model.buildDisplayPaths (plot, c.shape, true, false, c.phase, 0.0f);
        EXPECT_EQ (pointsOf (paths.played), c.points) << c.shape << " at " << c.phase;
        // The full curve doesn't depend on the phase: 241 points for the sampled shapes, otherwise
        // just the corners.
        EXPECT_EQ (pointsOf (paths.curve), c.shape <= 1 ? 241 : (c.shape == 2 ? 4 : 3));
        EXPECT_FALSE (paths.slicesActive);
    }

    // A finished one-shot saw: marker back at the cycle start, the played part the whole cycle.
    const auto finished = model.buildDisplayPaths (plot, 1, true, true, 1.0f, 1.0f);
    EXPECT_FLOAT_EQ (finished.markerX, 0.0f);
    // The level passed in was 1.0, yet the marker shows -1.0: at a finished one-shot its value
    // comes from the shape at phase 0, matching its position.
    EXPECT_FLOAT_EQ (finished.markerValue, -1.0f);
    EXPECT_FLOAT_EQ (finished.played.getBounds().getRight(), 240.0f);

    // A bipolar sine at a quarter: the marker at the top, a quarter across.
    const auto sine = model.buildDisplayPaths (plot, 0, true, false, 0.25f, 1.0f);
    EXPECT_FLOAT_EQ (sine.markerX, 60.0f);
    EXPECT_NEAR (sine.markerY, 0.0f, 1.0e-4f);
    EXPECT_FLOAT_EQ (sine.zeroLineY, 50.0f);

    // An area without width yields no paths at all, but the marker still gets a usable height, the
    // middle of the area: 10 + 40 / 2 = 30.
    const auto empty = model.buildDisplayPaths ({ 10.0f, 10.0f, 0.0f, 40.0f }, 0, true, false, 0.3f, 0.2f);
    EXPECT_TRUE (empty.curve.isEmpty() && empty.played.isEmpty());
    EXPECT_FLOAT_EQ (empty.markerY, 30.0f);
}

//==============================================================================
/** A trace written the way the audio thread writes it. */
struct FakeTrace
{
    LfoScopeTrace trace;

    // Ties the level to the cycle number, so a reader holding both can tell whether they came from
    // the same write. The levels are sixteenths from -0.5 to 0.5, which a float holds exactly, and
    // neighbouring cycles differ. Cycle 4 gives 4 / 16 - 0.5 = -0.25; the pattern repeats after 17
    // cycles.
    static float valueOf (int cycle) { return (float) (cycle % 17) / 16.0f - 0.5f; }

    void write (int bucket, int cycle)
    {
        auto& b = trace.buckets[(size_t) bucket];
        // The sequence is raised once before and once after the two stores. A reader that sees it
        // change, or sees it halfway through a write, knows that the pair may be mixed and must
        // not use it. This protocol allows one writer at a time.
        b.sequence.fetch_add (1, std::memory_order_acq_rel);
        b.changeCount.store (cycle, std::memory_order_release);
        b.value.store (valueOf (cycle), std::memory_order_release);
        b.sequence.fetch_add (1, std::memory_order_acq_rel);
    }

    // Advances the count of the whole trace, which is separate from the count stored in each
    // bucket. Until a bucket is rewritten it still carries the older cycle number.
    void nextCycle() { trace.changeCount.fetch_add (1, std::memory_order_acq_rel); }
};

TEST (LfoCycleHistory, RandomCyclesBecomeSlicesThatEachShowTheirOwnLevel)
{
    FakeTrace fake;
    LfoCycleHistory history;
    history.setShapeAndPolarity (4, true);

    // Builds the paths at a fixed phase of 0.5, so that only the history and the current level
    // vary between calls.
    const auto slices = [&] (float value) { return history.buildDisplayPaths (plot, 4, true, false, 0.5f, value); };

    history.updateRandomHistory (&fake.trace, 4, true, 0.1f, 0.2f);
    EXPECT_FLOAT_EQ (slices (0.2f).sliceWidth, 240.0f) << "the first paint: one slice as wide as the area";

    // held[0] repeats the level of the first update above; the loop starts at 1 and feeds the
    // rest, one level per cycle.
    const float held[] { 0.2f, -0.6f, 0.9f, 0.4f, -0.1f, 0.7f, 0.0f };

    for (int step = 1; step < 7; ++step)
    {
        // The cycle has to advance before the update, since the update finds the step by the
        // changed count. No bucket is written in this test, so the levels come from the values
        // passed in.
        fake.nextCycle();
        history.updateRandomHistory (&fake.trace, 4, true, 0.05f, held[step]);
    }

    // Six steps leave cycles 0 to 5 behind, but only five are kept, so cycle 0 has dropped out.
    // With the current cycle 6 that makes six entries, each 240 / 6 = 40 wide.
    const auto cycles = history.collectHistoryCycles (held[6]);
    ASSERT_EQ (cycles.size(), 6u) << "five archived cycles besides the current one";
    EXPECT_FLOAT_EQ (slices (held[6]).sliceWidth, 40.0f);

    // Oldest first; an archived cycle keeps the level held before the step that archived it.
    for (size_t i = 0; i + 1 < cycles.size(); ++i)
    {
        // Index 0 is therefore cycle 1 with held[1] = -0.6, and index 4 is cycle 5 with held[5] =
        // 0.7. A level archived one step late would show the next cycle's value here.
        EXPECT_EQ (cycles[i].cycleNumber, (int) i + 1);
        EXPECT_FLOAT_EQ (cycles[i].value, held[i + 1]) << i;
    }

    EXPECT_FLOAT_EQ (cycles.back().value, held[6]);

    // The staircase right after a step: the new level leftmost, the cycle before beside it.
    std::vector<juce::Point<float>> points;
    const auto staircase = slices (held[6]);

    // For move and line elements the iterator puts the end point in x1 and y1, so this list holds
    // the vertices in drawing order.
    for (juce::Path::Iterator it (staircase.curve); it.next();)
        points.emplace_back (it.x1, it.y1);

    // The leftmost slice gives two points and each of the five others adds three, 17 in all. The
    // drawing runs from newest to oldest, the reverse of collectHistoryCycles: point 0 carries
    // held[6], and point 3, in the second slice, carries held[5].
    ASSERT_EQ (points.size(), 2u + 5u * 3u);
    EXPECT_FLOAT_EQ (points[0].y, lfoValueToY (plot, held[6], true));
    EXPECT_FLOAT_EQ (points[1].x, 40.0f);
    EXPECT_FLOAT_EQ (points[3].y, lfoValueToY (plot, held[5], true));

    // Another mode empties the history; fixed shapes record nothing.
    history.setShapeAndPolarity (5, true);
    // The one entry left is the current cycle, which is reported even when nothing has been
    // archived.
    EXPECT_EQ (history.collectHistoryCycles (0.0f).size(), 1u);
    history.setShapeAndPolarity (0, true);
    history.updateRandomHistory (&fake.trace, 0, true, 0.5f, 0.5f);
    EXPECT_EQ (history.getCurrentFilledCount(), 0);
}

TEST (LfoCycleHistory, AWriterRewritingBucketsNeverShowsATornOrForeignBin)
{
    FakeTrace fake;
    LfoCycleHistory history;
    history.setShapeAndPolarity (5, true);
    std::atomic<bool> stop { false };

    // Each bucket gets a complete entry before the thread starts, so the reader never meets one
    // that was not written.
    for (int k = 0; k < LfoScopeTrace::numBuckets; ++k)
        fake.write (k, 0);

    // From here to the join nothing may leave the test early: destroying a std::thread that is
    // still joinable ends the program. That rules out ASSERT_ macros in between, and the findings
    // are counted and checked afterwards.
    std::thread writer ([&] {
        for (int cycle = 1; ! stop.load(); ++cycle)
        {
            // The trace moves to the new cycle before its buckets do, so during a pass the later
            // buckets still belong to the cycle before. Those are the bins the reader must leave
            // out.
            fake.nextCycle();

            // Stop is tested per bucket as well, so the join doesn't wait for a whole pass.
            for (int k = 0; k < LfoScopeTrace::numBuckets && ! stop.load(); ++k)
                fake.write (k, cycle);
        }
    });

    // On a busy machine the writer may not run at all while the reader updates: the reads start
    // once it has begun and go on until it has also rewritten the buckets many times over.
    const auto cyclesWritten = [&fake] { return fake.trace.changeCount.load(); };
    const auto giveUpAt = juce::Time::getMillisecondCounter() + (juce::uint32) orvane::test::conditionLimitMs;

    // Waits for the writer's second cycle, yielding so that it can get the processor. The deadline
    // keeps a thread that is never scheduled from hanging the test; the final count then reports
    // it.
    while (cyclesWritten() < 2 && juce::Time::getMillisecondCounter() < giveUpAt)
        std::this_thread::yield();

    int foreign = 0, torn = 0, tooMany = 0;

    // Runs 3000 updates at least, then carries on until the writer has reached 200 cycles or the
    // time is up.
    for (int update = 0; update < 3000 || (cyclesWritten() < 200 && juce::Time::getMillisecondCounter() < giveUpAt); ++update)
    {
        // A phase of 0.999 puts nearly the whole cycle behind the play head, so almost all bins
        // may be filled from the trace.
        history.updateRandomHistory (&fake.trace, 5, true, 0.999f, 0.0f);
        const auto& bins = history.getCurrentBins();

        // Stops one short of the last bin, where phase 0.999 falls: the level there is the 0.0
        // passed to the update, which need not match valueOf. Bins not marked as filled are
        // skipped, because leaving out a doubtful bucket is the correct outcome.
        for (int k = 0; k < LfoCycleHistory::numBins - 1; ++k)
            if (const auto& bin = bins[(size_t) k]; bin.filled)
            {
                foreign += bin.cycleNumber != history.getCurrentCycleNumber() ? 1 : 0;
                // Exact comparison is intended: the levels are exact sixteenths and are only
                // copied, so a difference means that value and cycle number came from different
                // writes.
                torn += bin.value != FakeTrace::valueOf (bin.cycleNumber) ? 1 : 0;
            }

        // Six is the five archived cycles plus the current one; the limit has to hold however fast
        // the cycles pass.
        tooMany += history.collectHistoryCycles (0.0f).size() > 6u ? 1 : 0;
    }

    stop = true;
    writer.join();
    EXPECT_EQ (foreign, 0) << "bins of another cycle";
    EXPECT_EQ (torn, 0) << "bins read while being written";
    EXPECT_EQ (tooMany, 0);
    // Without this the test could pass with a writer that hardly ran, having shown nothing about
    // simultaneous access.
    EXPECT_GE (fake.trace.changeCount.load(), 200);
}

TEST (LfoCycleHistory, WithTheRealProcessorEachSliceHoldsItsCyclesSampleAndHoldOutput)
{
    CopperWrenAudioProcessor processor;
    auto& state = processor.getValueTreeState();
    // Takes values in the parameter's own range, such as a shape index or a rate, and converts
    // them to the 0 to 1 that setValueNotifyingHost expects.
    const auto set = [&state] (const char* id, float value) {
        auto* parameter = state.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    };
    set ("LFO1_SHAPE", 4.0f);
    set ("LFO1_RATE", 4.0f);
    set ("LFO1_BIPOLAR", 1.0f);

    processor.setRateAndBufferSizeDetails (48000.0, 512);
    processor.prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;

    LFOVisualizer visualizer (processor, "LFO1_SHAPE", "LFO1_BIPOLAR", "LFO1_ENVELOPE", 0);
    const auto& trace = processor.getModulationSources().getLfoBank().getTrace (0);
    std::map<int, float> outputOfCycle;

    for (int block = 0; block < 300; ++block)   // 3.2 s: about 13 cycles
    {
        buffer.clear();
        processor.processBlock (buffer, midi);
        const auto value = trace.lastValue.load();
        // Several blocks fall within one cycle and overwrite the same entry with the level it
        // holds. A block lasts about 10.7 ms and a cycle at 4 Hz 250 ms, so no cycle passes
        // between two readings.
        outputOfCycle[trace.changeCount.load()] = value;
        // Shape and polarity are handed over again at each block. Unchanged values must not empty
        // the history, or six cycles could never build up.
        visualizer.setShapeAndPolarity (visualizer.getShapeIndex(), visualizer.isBipolar());
        visualizer.updateRandomHistory (4, true, trace.lastPhase.load(), value);
    }

    const auto cycles = visualizer.getHistory().collectHistoryCycles (trace.lastValue.load());
    ASSERT_EQ (cycles.size(), 6u);
    std::set<float> levels;

    for (const auto& cycle : cycles)
    {
        // The presence check has to come first: operator[] on a map inserts a 0 for a missing key,
        // which would hide a wrong cycle number.
        ASSERT_EQ (outputOfCycle.count (cycle.cycleNumber), 1u);
        EXPECT_FLOAT_EQ (cycle.value, outputOfCycle[cycle.cycleNumber]) << "cycle " << cycle.cycleNumber;
        levels.insert (cycle.value);
    }

    // Asks for four different levels among six rather than six, so that a random repeat doesn't
    // fail the test.
    EXPECT_GT (levels.size(), 3u) << "S&H holds a new random level each cycle";
}

//==============================================================================
struct LfoEditors : KnobContext
{
    // The panels receive these containers by reference and the fixture owns them, so the links
    // between controls and parameters live outside the components they point to.
    PanelBase::SliderAttachments sliders;
    PanelBase::ComboBoxAttachments comboBoxes;
    PanelBase::ButtonAttachments buttons;
    std::vector<std::unique_ptr<juce::Component>> made;

    // Attachments must go before the controls they refer to. Left to the language, members are
    // destroyed in reverse order of declaration, so the components in made would go first and
    // leave the attachments with dangling references.
    ~LfoEditors() override
    {
        sliders.clear();
        comboBoxes.clear();
        buttons.clear();
        made.clear();
    }

    template <typename Made>
    Made& place (std::unique_ptr<Made> component, int width, int height)
    {
        // The reference is taken before the pointer is moved into made. The component itself stays
        // where it is on the heap, so the reference remains valid even when the vector grows.
        auto& c = *component;
        c.setSize (width, height);
        host.addAndMakeVisible (c);
        made.push_back (std::move (component));
        return c;
    }

    // The lfo index counts from 0, while the title and parameter ids count from 1: panel (5, ...)
    // shows "LFO 6" and binds LFO6_RATE.
    LfoModulePanel& panel (int lfo, bool compact, int width = 300, int height = 200)
    {
        auto& p = place (std::make_unique<LfoModulePanel> (*this, parameters, sliders, comboBoxes, buttons, "LFO " + juce::String (lfo + 1),
                                                           LfoParameterIds::forLfo (lfo + 1), lfo, compact),
                         width, height);
        // Lets visibility alone decide, with no need for a window on the desktop. updateTimer has
        // to follow, because the decision to run the timer was made with the earlier test.
        p.isOnScreen = [&p] { return p.isVisible(); };
        p.updateTimer();
        return p;
    }

    // Leaves the hub's own on-screen test in place; a test that needs its ticks to act calls
    // setOnScreenTest first.
    LfoHubPanel& hub (bool fourPerGroup, int width = 400, int height = 240)
    {
        return place (std::make_unique<LfoHubPanel> (*this, parameters, sliders, comboBoxes, buttons, fourPerGroup), width, height);
    }

    void set (const juce::String& id, float value)
    {
        auto* parameter = parameters.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    /** What the audio thread publishes at a block's end, written by the test. */
    LfoScopeTrace& trace (int lfo) { return const_cast<LfoScopeTrace&> (processor.getModulationSources().getLfoBank().getTrace (lfo)); }
};

TEST_F (LfoEditors, TheVisualizerPlacesItsCardPlotAndLabelAndTakesItsColoursFromTheSkin)
{
    const auto g = LFOVisualizer::geometryFor (200, 100);
    // The card is inset by 3 on each side, 200 - 6 = 194, and the plot by a further 5.5, which
    // gives 8.5 and 200 - 17 = 183.
    EXPECT_EQ (g.card, juce::Rectangle<float> (3.0f, 3.0f, 194.0f, 94.0f));
    EXPECT_EQ (g.plot, juce::Rectangle<float> (8.5f, 8.5f, 183.0f, 83.0f));
    EXPECT_EQ (g.labelBox, juce::Rectangle<int> (10, 80, 26, 11));

    LFOVisualizer eighth (processor, "LFO8_SHAPE", "LFO8_BIPOLAR", "LFO8_ENVELOPE", 7);
    EXPECT_EQ (eighth.getIndexLabel(), "L8");
    EXPECT_NE (eighth.getValueSource(), nullptr);

    // Dark: the look-and-feel's thumb colour, the accent brighter by 0.48.
    juce::LookAndFeel_V4 plain;
    plain.setColour (juce::Slider::thumbColourId, juce::Colour (0xff20a0e0));
    eighth.setLookAndFeel (&plain);
    const auto dark = eighth.resolveInks();
    EXPECT_FALSE (dark.light);
    EXPECT_EQ (dark.line, juce::Colour (0xff20a0e0));
    // brighter (0.48) divides the distance to 255 by 1.48: red 32 becomes 255 - 223 / 1.48, about
    // 104.
    EXPECT_EQ (dark.accent.getRed(), 104);

    const auto* albino = findSkin ("orvane.albino");
    ASSERT_NE (albino, nullptr);
    // The look-and-feel is still set here, so this also shows that an applied skin takes
    // precedence over its thumb colour.
    eighth.applySkin (*albino);
    const auto light = eighth.resolveInks();
    EXPECT_TRUE (light.light);
    EXPECT_EQ (light.line, eighth.getColourScheme().visualizer.secondaryLine);
    EXPECT_EQ (light.accent, eighth.getColourScheme().visualizer.secondaryHot);
    // plain is declared after eighth and so is destroyed first; the component has to let go of it
    // before that.
    eighth.setLookAndFeel (nullptr);

    // An index outside 0..7 reads nothing and still paints its card; the shadow is kept per size.
    LFOVisualizer stray (processor, "LFO1_SHAPE", "LFO1_BIPOLAR", "LFO1_ENVELOPE", 8);
    EXPECT_EQ (stray.getValueSource(), nullptr);
    EXPECT_EQ (stray.getPhaseSource(), nullptr);
    stray.setSize (200, 100);
    juce::Image image (juce::Image::ARGB, 200, 100, true);
    {
        // The inner scope ends the drawing before the pixel is read. Painting twice at one size
        // must render the shadow once.
        juce::Graphics canvas (image);
        stray.paintEntireComponent (canvas, false);
        stray.paintEntireComponent (canvas, false);
    }
    EXPECT_GT (image.getPixelAt (100, 50).getAlpha(), 0);
    EXPECT_EQ (stray.getShadowRenders(), 1);
    stray.setSize (210, 100);
    juce::Graphics canvas (image);
    stray.paintEntireComponent (canvas, false);
    EXPECT_EQ (stray.getShadowRenders(), 2);
}

TEST_F (LfoEditors, AMovingPlayHeadRepaintsAStripThatPaintsAsTheWholePictureWould)
{
    struct Move { int shape; bool envelope; float from, to; bool strip; };

    // A strip between the card's rounded corners (the marker at the sine's top reaches above
    // the card); near the corners, after a wrap, at a finished one-shot and for S&H the whole.
    for (const auto& c : { Move { 0, false, 0.30f, 0.34f, true }, Move { 0, false, 0.24f, 0.26f, true }, Move { 1, false, 0.5f, 0.52f, true },
                           Move { 2, false, 0.6f, 0.66f, true }, Move { 3, false, 0.6f, 0.67f, true }, Move { 0, false, 0.0f, 0.02f, false },
                           Move { 0, false, 0.9f, 0.05f, false }, Move { 1, true, 0.97f, 1.0f, false }, Move { 4, false, 0.2f, 0.3f, false } })
    {
        set ("LFO1_SHAPE", (float) c.shape);
        set ("LFO1_ENVELOPE", c.envelope ? 1.0f : 0.0f);
        // Made after the parameters are set, so each case starts with a view of the right shape
        // and mode and no marks from the case before.
        LFOVisualizer view (processor, "LFO1_SHAPE", "LFO1_BIPOLAR", "LFO1_ENVELOPE", 0);
        // With the panel's colour painted underneath, a repaint replaces the old pixels. Otherwise
        // translucent parts would blend over the previous picture, and a strip could not match a
        // full paint.
        view.setPaintsPanelUnder (true);
        view.setSize (200, 120);
        view.showPosition (c.from, 0.5f);

        const auto paintInto = [&view] (juce::Image& image, juce::Rectangle<int> clip) {
            juce::Graphics g (image);
            g.reduceClipRegion (clip);
            view.paintEntireComponent (g, false);
        };

        juce::Image moved (juce::Image::ARGB, 200, 120, true);
        paintInto (moved, view.getLocalBounds());
        // showPosition moves the marker and returns the area that has to be painted again.
        // Painting just that area over the old picture imitates what a partial repaint does on
        // screen.
        const auto area = view.showPosition (c.to, 0.5f);
        // Narrower than 60 of the 200 pixels counts as a strip. Either way the area spans the full
        // height, as marker and stroke may lie at any level.
        EXPECT_EQ (area.getWidth() < 60, c.strip) << c.shape << " " << c.from << " to " << c.to << ": " << area.toString();
        EXPECT_EQ (area.getHeight(), 120);
        paintInto (moved, area);

        juce::Image whole (juce::Image::ARGB, 200, 120, true);
        paintInto (whole, view.getLocalBounds());
        // A level apart at most: the renderer blends the first pixel of a run the clip cut by
        // another rounding than the pixels along a run. A change left outside the strip (a
        // marker or a played stroke where it was) differs by far more.
        int differing = 0;

        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 200; ++x)
            {
                const auto a = moved.getPixelAt (x, y), b = whole.getPixelAt (x, y);
                differing += std::abs (a.getRed() - b.getRed()) > 1 || std::abs (a.getGreen() - b.getGreen()) > 1
                                     || std::abs (a.getBlue() - b.getBlue()) > 1 || a.getAlpha() != b.getAlpha()
                                 ? 1
                                 : 0;
            }

        EXPECT_EQ (differing, 0) << c.shape << " " << c.from << " to " << c.to;
    }
}

TEST_F (LfoEditors, TheModulePanelLaysOutBindsAndRoutesItsLfo)
{
    auto& compact = panel (5, true, 300, 200);
    // 300 less 12 on each side leaves 276, and 0.3 of that is the 82.8 named in the next check.
    EXPECT_EQ (compact.visualizer->getWidth(), 276);
    EXPECT_EQ (compact.rateLabel.getWidth(), 58) << "round (82.8) = 83, limited to 58";
    EXPECT_EQ (compact.rateSyncBox.getWidth(), 56);
    EXPECT_EQ (compact.sourceOrb->getSourceId(), 10);
    EXPECT_EQ (compact.rateKnob->getDestinationIndex(), 62);
    EXPECT_EQ (compact.rateKnob->getParameterId(), "LFO6_RATE");
    EXPECT_EQ (compact.rateKnob->getDisplayName(), "Rate");
    EXPECT_EQ (compact.bipolarButton.getButtonText(), "BIP");
    EXPECT_EQ (compact.shapeBox.getNumItems(), 6);

    // SYNC puts the division in the knob's place and back.
    EXPECT_TRUE (compact.rateKnob->isVisible() && compact.rateLabel.isVisible());
    EXPECT_FALSE (compact.rateSyncBox.isVisible());
    set ("LFO6_SYNC", 1.0f);
    // Checked without a tick in between: the swap has to happen during the parameter change
    // itself, not at the next timer call.
    EXPECT_FALSE (compact.rateKnob->isVisible() || compact.rateLabel.isVisible());
    EXPECT_TRUE (compact.rateSyncBox.isVisible());
    set ("LFO6_SYNC", 0.0f);
    EXPECT_TRUE (compact.rateKnob->isVisible() && ! compact.rateSyncBox.isVisible());

    // The picture paints the panel's inner colour under itself, so its repaints stop there.
    EXPECT_TRUE (compact.visualizer->isOpaque());

    // JUCE doesn't paint what lies behind an opaque component, so a translucent colour in just one
    // skin would leave stale pixels. Hence the loop over the whole catalogue.
    for (const auto& skin : getSkinCatalogue())
        EXPECT_TRUE (lfoPanelInnerColour (resolveSkinColourScheme (skin)).isOpaque()) << skin.id;

    auto& full = panel (0, false, 400, 260);
    EXPECT_EQ (full.sourceOrb->getSourceId(), 1);
    EXPECT_EQ (full.rateKnob->getBounds(), juce::Rectangle<int> (19, 187, 174, 59));
    // The division box keeps the knob's x and width and is inset by 10 above and below: 187 + 10 =
    // 197 and 59 - 20 = 39.
    EXPECT_EQ (full.rateSyncBox.getBounds(), juce::Rectangle<int> (19, 197, 174, 39));
    EXPECT_EQ (full.bipolarButton.getButtonText(), "Bipolar");

    // The full form's title reads over the dark card on the light skin too (a saw keeps the
    // curve out of the title's corner; the title is the only near-white ink there).
    set ("LFO1_SHAPE", 1.0f);
    const auto* albino = findSkin ("orvane.albino");
    ASSERT_NE (albino, nullptr);
    CustomLookAndFeel light;
    light.applySkin (*albino);
    full.setLookAndFeel (&light);
    full.applySkin (*albino);
    juce::Image image (juce::Image::ARGB, 400, 260, true);
    {
        juce::Graphics g (image);
        full.paintEntireComponent (g, false);
    }
    // The panel lives on in made until the fixture ends, while light goes at the end of this test,
    // so the link has to be cut here.
    full.setLookAndFeel (nullptr);
    int brightTitlePixels = 0;

    // Counts bright pixels with little colour inside the label's bounds. The limit of 20 only asks
    // for visible text and leaves room for differences in font rendering.
    for (int x = full.titleLabel.getX(); x < full.titleLabel.getRight(); ++x)
        for (int y = full.titleLabel.getY(); y < full.titleLabel.getBottom(); ++y)
            brightTitlePixels += image.getPixelAt (x, y).getBrightness() > 0.8f && image.getPixelAt (x, y).getSaturation() < 0.2f ? 1 : 0;

    EXPECT_GT (brightTitlePixels, 20);

    // Panels, labels, buttons and boxes share this tooltip base, so one table covers them. The
    // SYNC text is the same in both forms, while BIP and ENV are spelled out in the full one.
    struct Tip { juce::SettableTooltipClient* target; const char* text; };

    for (const auto& c : { Tip { &compact, "LFO 6: compact low-frequency modulation module." },
                           Tip { &full, "LFO 1: low-frequency modulation module." },
                           Tip { compact.visualizer.get(), "LFO 6: live waveform preview and modulation activity display." },
                           Tip { &compact.titleLabel, "LFO 6: low-frequency modulation source." },
                           Tip { &compact.shapeBox, "LFO 6: select the LFO waveform shape." },
                           Tip { compact.rateKnob.get(), "LFO 6: free-running LFO rate. Enable SYNC to use musical divisions." },
                           Tip { &compact.rateLabel, "LFO 6: free-running LFO rate." },
                           Tip { &compact.syncButton, "SYNC: lock this LFO to the host tempo and use musical note divisions." },
                           Tip { &full.syncButton, "SYNC: lock this LFO to the host tempo and use musical note divisions." },
                           Tip { &compact.rateSyncBox, "LFO 6: tempo-synced rate division used when SYNC is enabled." },
                           Tip { &compact.bipolarButton, "BIP: bipolar modulation output. The LFO swings below and above the destination value." },
                           Tip { &full.bipolarButton, "Bipolar: modulation output swings below and above the destination value." },
                           Tip { &compact.envelopeButton, "ENV: envelope-style LFO behaviour instead of continuous cyclic modulation." },
                           Tip { &full.envelopeButton, "Envelope: envelope-style LFO behaviour instead of continuous cyclic modulation." },
                           Tip { compact.sourceOrb.get(), "LFO 6: drag this orb to a destination to create a modulation route." } })
        EXPECT_EQ (c.target->getTooltip(), c.text);
}

TEST_F (LfoEditors, TheTimerFeedsThePictureOnlyOnScreen)
{
    auto& p = panel (0, true);
    EXPECT_TRUE (p.isTicking());

    // A host's shape change repaints the picture at the next tick.
    RepaintCounter repaints (*p.visualizer);
    set ("LFO1_SHAPE", 4.0f);
    p.tick();
    EXPECT_GE (repaints.take(), 1);

    // S&H reads the published value within the LFO's range.
    trace (0).lastValue.store (-0.5f);
    trace (0).lastPhase.store (0.5f);
    p.tick();
    // Phase 0.5 falls in bin 128. The published -0.5 is below the unipolar range and is limited to
    // 0; once the LFO is bipolar the same bin takes -0.5 unchanged.
    EXPECT_FLOAT_EQ (p.visualizer->getHistory().getCurrentBins()[128].value, 0.0f) << "unipolar";
    set ("LFO1_BIPOLAR", 1.0f);
    p.tick();
    EXPECT_FLOAT_EQ (p.visualizer->getHistory().getCurrentBins()[128].value, -0.5f);

    p.setVisible (false);
    EXPECT_FALSE (p.isTicking());
    p.setVisible (true);
    EXPECT_TRUE (p.isTicking());
}

TEST_F (LfoEditors, TheHubsTabsSelectShowAndLightTheirGroups)
{
    // The flag sets the grouping of the eight LFOs: false gives four tabs of two, true gives two
    // tabs of four.
    auto& synth = hub (false, 400, 240);
    auto& global = hub (true, 800, 480);
    const juce::String dash = juce::String::charToString ((juce::juce_wchar) 0x2013);

    ASSERT_EQ (synth.getGroups().size(), 4u);
    ASSERT_EQ (global.getGroups().size(), 2u);

    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (synth.tabLabel (i), "LFO " + juce::String (2 * i + 1) + dash + juce::String (2 * i + 2));

    EXPECT_EQ (global.tabLabel (0), "LFO 1" + dash + "4");
    EXPECT_EQ (global.tabLabel (1), "LFO 5" + dash + "8");
    EXPECT_TRUE (global.getModulePanel (3).isVisible() && ! global.getModulePanel (4).isVisible());
    EXPECT_FALSE (global.getModulePanel (0).isCompact());
    EXPECT_TRUE (synth.getModulePanel (0).isCompact());

    // Synth layout: cw 388, two panels of 192, 4 apart, under the 24 px strip.
    EXPECT_EQ (synth.getModulePanel (0).getBounds(), juce::Rectangle<int> (6, 30, 192, 204));
    EXPECT_EQ (synth.getModulePanel (1).getBounds(), juce::Rectangle<int> (202, 30, 192, 204));
    EXPECT_EQ (synth.getTooltip(), LfoHubPanel::selectorTooltip);

    // Four tabs share the 388 pixels that start at x = 6, about 97 each, so x = 150 lies in the
    // second.
    const auto second = synth.tabIndexAt (150, 12);
    EXPECT_EQ (second, 1);
    synth.mouseMove (mouseEvent (synth, { 150.0f, 12.0f }, leftButton, { 150.0f, 12.0f }));
    EXPECT_EQ (synth.getTooltip(), "Show LFO 3" + dash + "4");
    synth.mouseDown (mouseEvent (synth, { 150.0f, 12.0f }, leftButton, { 150.0f, 12.0f }));
    EXPECT_EQ (synth.getSelectedGroup(), 1);
    EXPECT_TRUE (synth.getModulePanel (2).isVisible() && synth.getModulePanel (3).isVisible());
    EXPECT_FALSE (synth.getModulePanel (0).isVisible());
    synth.mouseExit (mouseEvent (synth, { 150.0f, 12.0f }, leftButton, { 150.0f, 12.0f }));
    EXPECT_EQ (synth.getTooltip(), LfoHubPanel::selectorTooltip);
    // An index past the end selects the last group instead of being ignored.
    synth.selectGroup (99);
    EXPECT_EQ (synth.getSelectedGroup(), 3);

    // Activity: a steady 0.1 settles at 0.4; a still LFO fades by a tenth a tick.
    synth.setOnScreenTest ([] { return true; });
    trace (6).lastValue.store (0.1f);

    for (int i = 0; i < 40; ++i)
        synth.tick();

    EXPECT_FLOAT_EQ (synth.getLfoActivity (6), 0.4f);
    // Index 6 is LFO 7, in the fourth group of two. The group shows the full 0.4, where an average
    // with a still LFO 8 would give 0.2.
    EXPECT_FLOAT_EQ (synth.getGroupActivity (3), 0.4f);
    trace (6).lastValue.store (0.0f);
    synth.tick();
    // One tick of fading: 0.4 * 0.9 = 0.36.
    EXPECT_FLOAT_EQ (synth.getLfoActivity (6), 0.36f);

    // The hit test: outside the strip and on a strip narrower than 9 px, no tab.
    EXPECT_EQ (synth.tabIndexAt (3, 12), -1);
    // The strip covers y from 6 to 29, so 30 is the first row below it, where the module panels
    // begin.
    EXPECT_EQ (synth.tabIndexAt (150, 30), -1);
    synth.setSize (8, 240);
    EXPECT_EQ (synth.tabIndexAt (5, 12), -1);

    synth.setFeatureHelpVisible (true);
    EXPECT_TRUE (synth.getHelpHotspot().isVisible());
    EXPECT_EQ (synth.getHelpHotspot().getHelpId(), "help.lfo");
}

TEST_F (LfoEditors, AHubOnAHiddenPageRepaintsNothingAndStopsItsPanelsTimers)
{
    juce::Component page;
    page.setSize (800, 480);
    host.addAndMakeVisible (page);
    // Built by hand rather than with hub(), since it has to sit on a page that can be hidden while
    // the hub itself stays visible.
    auto hubOwner = std::make_unique<LfoHubPanel> (*this, parameters, sliders, comboBoxes, buttons, true);
    auto& h = *hubOwner;
    h.setBounds (0, 0, 800, 480);
    page.addAndMakeVisible (h);
    h.setOnScreenTest ([&page, &h] { return page.isVisible() && h.isVisible(); });
    made.push_back (std::move (hubOwner));

    EXPECT_TRUE (h.isTicking());
    EXPECT_TRUE (h.getModulePanel (0).isTicking());
    EXPECT_FALSE (h.getModulePanel (4).isTicking()) << "a panel of the other tab";

    // A steady LFO repaints the strip only while its dot changes.
    trace (1).lastValue.store (0.5f);
    // Counting on the page catches repaints of the hub and of the panels inside it.
    RepaintCounter repaints (page);
    h.tick();
    EXPECT_GE (repaints.take(), 1);
    h.tick();
    EXPECT_EQ (repaints.take(), 0) << "the dot looks the same";

    page.setVisible (false);
    // Hiding may cause repaints of its own; taking the count here discards them, so the loop below
    // starts from zero.
    repaints.take();
    trace (1).lastValue.store (0.0f);

    for (int i = 0; i < 8; ++i)
    {
        // The ticks are called directly although the timers have stopped, and the level has just
        // changed, so there would be something to draw. tick() itself has to hold back while the
        // page is hidden.
        h.tick();

        for (int lfo = 0; lfo < 8; ++lfo)
            h.getModulePanel (lfo).tick();
    }

    EXPECT_EQ (repaints.take(), 0);
    EXPECT_FALSE (h.isTicking());

    // Includes the panels of the selected tab, which were ticking before. They are still visible
    // within the hub, so the page's state has to reach them through it.
    for (int lfo = 0; lfo < 8; ++lfo)
        EXPECT_FALSE (h.getModulePanel (lfo).isTicking()) << lfo;
}
} // namespace
