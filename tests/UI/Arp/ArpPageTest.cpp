/*
 * Drives the arpeggiator's step grid and its page as a user and an engine would, but synchronously
 * and without a window. Mouse handlers are called directly with made-up events, and the tests then
 * look at the parameters, the selection and the values the grid shows. For the live cases the real
 * processor renders blocks with a held chord, and the grid's tick is called by hand after them, so
 * the number of blocks and ticks is exact. The page cases check layout, repaint areas, switches
 * and skin changes on the whole panel.
 */
#include "UI/Arp/ArpPanel.h"

#include "Processor/CopperWrenAudioProcessor.h"
#include "Support/MessagePump.h"
#include "UI/Foundation/CustomLookAndFeel.h"
#include "UI/Foundation/MouseEvents.h"
#include "UI/Foundation/RepaintCounter.h"

#include <gtest/gtest.h>

namespace
{
using Rect = juce::Rectangle<int>;
using RectF = juce::Rectangle<float>;
using orvane::test::leftButton;
using orvane::test::leftButtonWithShift;

juce::MouseEvent eventAt (juce::Component& c, juce::Point<float> at, juce::ModifierKeys mods)
{
    return orvane::test::mouseEvent (c, at, mods, at);
}

/** Counts gesture starts and ends and value changes on one parameter. */
struct GestureLog final : juce::AudioProcessorParameter::Listener
{
    // The log registers its own address with the parameter and removes it again on destruction. It
    // must therefore stay where it was built and go before the processor that owns the parameter.
    explicit GestureLog (juce::AudioProcessorParameter& p) : parameter (p) { parameter.addListener (this); }
    ~GestureLog() override { parameter.removeListener (this); }
    void parameterValueChanged (int, float) override { ++changes; }
    void parameterGestureChanged (int, bool starting) override { (starting ? begins : ends)++; }

    juce::AudioProcessorParameter& parameter;
    int begins = 0, ends = 0, changes = 0;
};

// A step grid wired to a real processor's parameters and arpeggiator. The order of the members
// matters: the runtime and the grid use the processor and its state, so they are declared later
// and destroyed earlier.
struct ArpGridFixture : ::testing::Test
{
    CopperWrenAudioProcessor processor;
    juce::AudioProcessorValueTreeState& state = processor.getValueTreeState();
    double tempo = 120.0;
    // The runtime asks for the tempo through this lambda instead of holding a number, so a test
    // can change `tempo` and see the effect at the next tick.
    ArpRuntime runtime { processor.getArpeggiator(), state, [this] { return tempo; } };
    HeliosArpComponent grid { state };

    ArpGridFixture()
    {
        // The grid is in no window, so by JUCE's own test it would never count as showing; the
        // seam says it does.
        grid.showingTest = [] { return true; };
        grid.arpRuntime = &runtime;
    }

    juce::RangedAudioParameter& parameter (const juce::String& id)
    {
        auto* p = state.getParameter (id);
        EXPECT_NE (p, nullptr) << id;
        return *p;
    }

    // Turns the normalised 0 to 1 value into the parameter's own unit, such as semitones or
    // seconds.
    float plain (const juce::String& id)
    {
        auto& p = parameter (id);
        return p.convertFrom0to1 (p.getValue());
    }

    // Writes a value in the parameter's own unit, as automation would: listeners are told, but no
    // gesture is opened.
    void setPlain (const juce::String& id, float value) { parameter (id).setValueNotifyingHost (parameter (id).convertTo0to1 (value)); }

    // The layout is worked out anew from the current step area, so positions stay right after a
    // test resizes the grid. Steps count from 0.
    HeliosArpComponent::StepCellLayout cell (int i) { return grid.computeStepCellLayout (grid.getStepArea(), i, 16); }

    void press (juce::Point<float> at, juce::ModifierKeys mods = leftButton) { grid.mouseDown (eventAt (grid, at, mods)); }
    void drag (juce::Point<float> at) { grid.mouseDrag (eventAt (grid, at, leftButton)); }
    void release (juce::Point<float> at) { grid.mouseUp (eventAt (grid, at, leftButton)); }

    // Lane helpers and texts refer to the focused lane, so this has to run before them.
    void focusLane (int lane) { press (grid.getLaneTab (lane).getCentre()); }

    /** The lane value a press at a fraction of the lane's scale (0 bottom, 1 top) writes. */
    float laneValueAt (int step, float fraction)
    {
        // Turns a fraction back into a mouse position, so these numbers must agree with the grid's
        // own lane geometry. With a row 150 high, `a` is 142 and `usable` 142 - 25 - 10 = 107;
        // fraction 1 then lies 9 below the row's top and fraction 0 lies 116 below it.
        const auto row = cell (step).lane;
        const auto a = row.getHeight() - 8.0f;
        const auto usable = a - juce::jmin (a, 25.0f) - 10.0f;
        const juce::Point<float> at { row.getCentreX(), row.getY() + 9.0f + (1.0f - fraction) * usable };
        press (at);
        release (at);
        return grid.getShownLaneValue (step);
    }

    // Gives the selected steps as text, in rising order and counted from 0, such as "3,5". Nothing
    // selected gives an empty string.
    juce::String selected()
    {
        juce::StringArray steps;
        for (int i = 0; i < 16; ++i)
            if (grid.getSelection().contains (i))
                steps.add (juce::String (i));
        return steps.joinIntoString (",");
    }
};

//==============================================================================
TEST_F (ArpGridFixture, TheGridLaysOutItsStepAreaRowsFooterAndButtons)
{
    // The grid has this size from its construction; no test code has set it.
    ASSERT_EQ (grid.getBounds(), Rect (0, 0, 1024, 498));
    EXPECT_EQ (grid.getStepArea(), RectF (16, 14, 992, 394));

    const auto c = cell (0);
    const float heights[] { c.header.getHeight(), c.toggle.getHeight(), c.velocity.getHeight(), c.gate.getHeight(),
                            c.trigger.getHeight(), c.lane.getHeight() };
    // The six rows fill the step area exactly: 22 + 62 + 94 + 40 + 26 + 150 = 394. The area ends
    // at 14 + 394 = 408, and the footer follows after a gap of 8.
    EXPECT_EQ (std::vector<float> (std::begin (heights), std::end (heights)), (std::vector<float> { 22, 62, 94, 40, 26, 150 }));
    EXPECT_EQ (grid.getFooterPanel().getY(), 416.0f);

    EXPECT_EQ (grid.randomizeButton.getBounds(), Rect (817, 432, 58, 34));
    EXPECT_EQ (grid.humanizeButton.getBounds(), Rect (881, 432, 58, 34));
    EXPECT_EQ (grid.clearButton.getBounds(), Rect (945, 432, 58, 34));
    EXPECT_TRUE (grid.clearButton.getProperties().contains ("arpCoreQuiet"));

    // Far too small for the fixed rows and the footer. The rows may shrink to nothing but not
    // below, and painting at this size must also get through.
    grid.setSize (20, 40);
    const auto tiny = cell (3);
    for (auto r : { tiny.column, tiny.inner, tiny.header, tiny.toggle, tiny.velocity, tiny.gate, tiny.trigger, tiny.lane })
        EXPECT_GE (juce::jmin (r.getWidth(), r.getHeight()), 0.0f) << "no negative rows";
    grid.createComponentSnapshot (grid.getLocalBounds());
}

TEST_F (ArpGridFixture, LaneDragsCoverTheirScalesAndDoubleClicksReset)
{
    focusLane (1);
    EXPECT_EQ (grid.getFocusedLane(), 1);
    EXPECT_EQ (grid.laneParameterId (0), "arpStepRatchet_0");

    // Eight ratchet values need seven equal steps: k = 0 at the bottom gives 1 and k = 7 at the
    // top gives 8.
    for (int k = 0; k <= 7; ++k)
        EXPECT_EQ (laneValueAt (4, (float) k / 7.0f), (float) (k + 1)) << "ratchet bottom to top";

    focusLane (0);
    // Fraction 0 is -24, the middle 0 and the top +24; every sixth semitone is tried.
    for (int k = 0; k <= 48; k += 6)
        EXPECT_EQ (laneValueAt (5, (float) k / 48.0f), (float) (k - 24)) << "whole semitones";

    // A double-click on the lane row resets to the lane's default.
    for (auto [lane, setTo, reset] : { std::tuple { 0, 7.0f, 0.0f }, { 1, 5.0f, 1.0f }, { 2, 0.3f, 1.0f }, { 3, 0.02f, 0.0f }, { 4, -0.1f, 0.0f } })
    {
        focusLane (lane);
        const auto id = grid.laneParameterId (9);
        // The value is moved off its default first, so that the reset is visible, and before the
        // log exists, so that the log sees the double-click's gesture alone.
        setPlain (id, setTo);
        GestureLog log (parameter (id));
        grid.mouseDoubleClick (eventAt (grid, cell (9).lane.getCentre(), leftButton));
        EXPECT_NEAR (plain (id), reset, 1.0e-6) << id;
        EXPECT_EQ (log.begins, 1);
        EXPECT_EQ (log.ends, 1);
    }

    // The earlier lane presses were on steps 4 and 5, so step 9 can only have been selected by the
    // double-clicks.
    EXPECT_EQ (selected(), "9");
}

TEST_F (ArpGridFixture, LaneTextsHeadersAndIdsFollowTheirTables)
{
    struct Case
    {
        int lane;
        float value;
        const char* text;
    };

    // A step of 125 ms makes the timing text easy to check: the lane holds a fraction of the step,
    // and 0.1 x 125 ms gives "+12.5ms".
    grid.stepPeriodSeconds = 0.125;
    for (auto c : { Case { 0, 7.0f, "+7" }, Case { 0, 0.0f, "0" }, Case { 0, -5.0f, "-5" }, Case { 1, 3.0f, "3" },
                    Case { 2, 1.0f, "100.0%" }, Case { 3, 0.0f, "0.0ms" }, Case { 3, 0.1f, "+12.5ms" }, Case { 4, -0.05f, "-5.0%" } })
    {
        focusLane (c.lane);
        EXPECT_EQ (grid.formatLaneValue (c.value), c.text);
    }

    EXPECT_EQ (HeliosArpComponent::stepHeaderText (0), "01");
    EXPECT_EQ (HeliosArpComponent::stepHeaderText (15), "16");

    focusLane (2);
    // Lane parameters count their steps from 0, while the ARP_STEP_, ARP_VEL_ and ARP_GATE_
    // parameters count from 1. Mixing them up would edit the neighbouring step.
    EXPECT_EQ (grid.laneParameterId (0), "arpStepProb_0");
    EXPECT_EQ (grid.laneParameterId (15), "arpStepProb_15");
    EXPECT_NE (grid.getLaneParameter (15), nullptr);
}

TEST_F (ArpGridFixture, TheHumanizeTimingLaneIsAFractionOfTheStep)
{
    focusLane (3);
    grid.stepPeriodSeconds = 0.125;
    EXPECT_FLOAT_EQ (laneValueAt (2, 1.0f), 0.05f) << "0.05 s is 0.4 of a step, clamped to 0.05";
    grid.stepPeriodSeconds = 0.0;
    EXPECT_FLOAT_EQ (laneValueAt (2, 1.0f), 0.05f) << "without a period the seconds are kept";
    // The top of the lane stands for 0.05 s, and 0.05 / 2 = 0.025 of the step. That is below the
    // limit of 0.05, so here the division itself is seen; the tolerance allows for the lane's step
    // size.
    grid.stepPeriodSeconds = 2.0;
    EXPECT_NEAR (laneValueAt (2, 1.0f), 0.025f, 0.0011f) << "50 ms of a 2 s step";
}

TEST_F (ArpGridFixture, SelectionByClickShiftClickAndRubberBand)
{
    const auto header = [this] (int i) { return cell (i).header.getCentre(); };

    press (header (3));
    release (header (3));
    press (header (3));
    release (header (3));
    EXPECT_EQ (selected(), "3") << "clicking the only selected step keeps it";

    press (header (5), leftButtonWithShift);
    EXPECT_EQ (selected(), "3,5");
    press (header (3), leftButtonWithShift);
    EXPECT_EQ (selected(), "5") << "shift-click toggles";
    press (header (7));
    EXPECT_EQ (selected(), "7") << "a plain click replaces the selection";

    // A band outside the step area, dragged across columns 2 to 4, either way round.
    const auto c2 = cell (2).column.getCentreX(), c4 = cell (4).column.getCentreX();
    // The press at (5, 5), outside the step area, first clears the selection, so each band starts
    // from nothing. Without it, the second band could pass on what the first one left selected.
    const auto band = [&] (juce::Point<float> from, juce::Point<float> to) {
        press ({ 5.0f, 5.0f });
        grid.mouseDown (eventAt (grid, from, leftButton));
        drag (to);
        release (to);
        return selected();
    };
    // Both end points lie outside the step area, which covers y = 14 to 408: one above it at 8,
    // the other at 490. A press inside the area would edit or select a step instead.
    const auto downRight = band ({ c2, 8.0f }, { c4, 490.0f });
    const auto upLeft = band ({ c4, 490.0f }, { c2, 8.0f }); // from below the footer
    EXPECT_EQ (downRight, "2,3,4");
    EXPECT_EQ (upLeft, downRight);

    // Steps 2, 3 and 4 are still selected from the last band. The same press and release is made
    // with and without shift, so the key alone decides.
    press ({ 5.0f, 5.0f }, leftButtonWithShift);
    release ({ 5.0f, 5.0f });
    EXPECT_EQ (selected(), "2,3,4") << "a shift-click outside keeps the selection";
    press ({ 5.0f, 5.0f });
    release ({ 5.0f, 5.0f });
    EXPECT_EQ (selected(), "") << "a plain one clears it and adds nothing";
}

TEST_F (ArpGridFixture, TogglesAndDragsWriteTheStepParametersAndShowAtOnce)
{
    press (cell (0).toggle.getCentre());
    release (cell (0).toggle.getCentre());
    // Grid step 0 belongs to ARP_STEP_1. No audio block has been rendered since the press, so the
    // shown state cannot have come back from the engine.
    EXPECT_EQ (parameter ("ARP_STEP_1").getValue(), 0.0f);
    EXPECT_FALSE (grid.getShownStep (0).enabled) << "the edit shows before the engine takes it";

    const auto velocity = cell (1).velocity;
    press (velocity.getCentre());
    // Velocity rises upwards: a quarter of the way down from the top of the row is 0.75.
    drag ({ velocity.getCentreX(), velocity.getY() + 0.25f * velocity.getHeight() });
    EXPECT_NEAR (parameter ("ARP_VEL_2").getValue(), 0.75f, 1.0e-5f);
    EXPECT_NEAR (grid.getShownStep (1).velocity, 0.75f, 1.0e-5f);
    release (velocity.getCentre());

    const auto gate = cell (2).gate;
    press (gate.getCentre());
    // The drag ends 40 pixels left of the row, where a plain proportion would be negative; the
    // gate stops at its minimum instead.
    drag ({ gate.getX() - 40.0f, gate.getCentreY() });
    EXPECT_NEAR (parameter ("ARP_GATE_3").getValue(), 0.01f, 0.0011f) << "never below 0.01 (snapped to the gate's steps)";
    release (gate.getCentre());
}

TEST_F (ArpGridFixture, WithoutARuntimePressesDoNothingAndOnlyHumanizeIsIdle)
{
    // Taking the runtime away cuts the grid off from the engine. Mouse edits and humanize then do
    // nothing, while clear and randomize go on writing, and a shown step falls back to enabled at
    // full velocity.
    grid.arpRuntime = nullptr;
    const auto before = parameter ("ARP_STEP_1").getValue();
    press (cell (0).toggle.getCentre());
    press (cell (0).header.getCentre());
    grid.mouseDoubleClick (eventAt (grid, cell (0).lane.getCentre(), leftButton));
    EXPECT_EQ (parameter ("ARP_STEP_1").getValue(), before);
    EXPECT_EQ (selected(), "");
    EXPECT_TRUE (grid.getShownStep (4).enabled);
    EXPECT_EQ (grid.getShownStep (4).velocity, 1.0f);

    GestureLog timing (parameter ("arpStepHTiming_0"));
    grid.humanizePattern();
    EXPECT_EQ (timing.changes, 0);

    // Clearing comes before randomizing, so the positive velocity sum below must come from the
    // values randomize wrote.
    grid.clearPattern();
    EXPECT_EQ (parameter ("ARP_STEP_1").getValue(), 0.0f) << "CLR still writes";
    grid.randomizePattern();
    float velocities = 0.0f;
    for (int n = 1; n <= 16; ++n)
        velocities += parameter ("ARP_VEL_" + juce::String (n)).getValue();
    EXPECT_GT (velocities, 0.0f) << "RND still writes";
}

TEST_F (ArpGridFixture, PatternActionsWriteTheirValues)
{
    grid.clearPattern();
    for (int n = 1; n <= 16; ++n)
    {
        EXPECT_EQ (parameter ("ARP_STEP_" + juce::String (n)).getValue(), 0.0f);
        EXPECT_EQ (parameter ("ARP_VEL_" + juce::String (n)).getValue(), 0.0f);
        EXPECT_NEAR (parameter ("ARP_GATE_" + juce::String (n)).getValue(), 0.5f, 0.006f) << "normalised, to the gate's steps";
    }

    // Randomize gives different values each time, so several rounds are run. What must hold in
    // each is that a step switch is exactly 0 or 1, never something between.
    for (int round = 0; round < 4; ++round)
    {
        grid.randomizePattern();
        for (int n = 1; n <= 16; ++n)
        {
            const auto on = parameter ("ARP_STEP_" + juce::String (n)).getValue();
            EXPECT_TRUE (on == 0.0f || on == 1.0f) << on;
        }
    }

    // Each log lives on the heap because its parameter holds a pointer to it; logs stored directly
    // in the vector would move when it grows.
    std::vector<std::unique_ptr<GestureLog>> logs;
    for (int i = 0; i < 16; ++i)
        for (auto prefix : { "arpStepHTiming_", "arpStepHVel_" })
            logs.push_back (std::make_unique<GestureLog> (parameter (prefix + juce::String (i))));

    // Each of the 16 x 2 parameters must get one complete gesture with at most one value change
    // inside, so that a host can record the action as one edit per parameter.
    grid.humanizePattern();
    int gestures = 0;
    for (auto& log : logs)
        gestures += (log->begins == 1 && log->ends == 1 && log->changes <= 1) ? 1 : 0;
    EXPECT_EQ (gestures, 32);

    for (int i = 0; i < 16; ++i)
    {
        EXPECT_LE (std::abs (plain ("arpStepHTiming_" + juce::String (i))), 0.05f + 1.0e-6f);
        // The amount may reach 0.075 either way, and rounding to the lane's steps of 0.01 can add
        // another half step, 0.005.
        EXPECT_LE (std::abs (plain ("arpStepHVel_" + juce::String (i))), 0.075f + 0.005f) << "within the lane's 0.01 steps";
    }
}

TEST_F (ArpGridFixture, HumanizeChangesNothingWhenALaneParameterIsMissing)
{
    // The layout stops at step 14, so the last step's two parameters do not exist. Humanize has to
    // notice this before it writes anything; otherwise the first steps would be changed and the
    // rest left.
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    for (int i = 0; i < 15; ++i)
        for (auto prefix : { "arpStepHTiming_", "arpStepHVel_" })
            layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { prefix + juce::String (i), 1 }, "x",
                                                                     juce::NormalisableRange<float> (-0.2f, 0.2f), 0.0f));
    CopperWrenAudioProcessor other;
    // This state needs a processor of its own to add its parameters to. The processor is declared
    // first and so outlives the state and the grid built on it.
    juce::AudioProcessorValueTreeState partial (other, nullptr, "PARTIAL", std::move (layout));
    HeliosArpComponent partialGrid (partial);
    partialGrid.arpRuntime = &runtime;
    auto* first = partial.getParameter ("arpStepHTiming_0");
    const auto before = first->getValue();
    partialGrid.humanizePattern();
    EXPECT_EQ (first->getValue(), before);
}

//==============================================================================
/** The processor playing a held chord with the arpeggiator on. */
struct ArpLiveFixture : ArpGridFixture
{
    static constexpr int blockSize = 512;
    juce::AudioBuffer<float> buffer { 2, blockSize };

    ArpLiveFixture()
    {
        // The processor must be prepared with its sample rate and block size before a block is
        // rendered. One beat at 120 BPM is 24000 samples at 48 kHz, and a quarter of that is the
        // 6000 noted below.
        processor.prepareToPlay (48000.0, blockSize);
        setPlain ("ARP_ON", 1.0f);
        setPlain ("ARP_RATE_SYNC", 12.0f); // 1/16: 6000 samples a step at 120 BPM
        tempo = 120.0;
    }

    // The MIDI buffer is taken by value because processBlock may change it. Called without one, it
    // just lets time pass, and notes started earlier stay held.
    void render (juce::MidiBuffer midi = {})
    {
        buffer.clear();
        processor.processBlock (buffer, midi);
    }

    // Sends three note-ons at the start of a block and no note-offs, so the chord sounds on
    // through later render calls.
    void holdChord()
    {
        juce::MidiBuffer midi;
        for (auto note : { 48, 55, 64 })
            midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);
        render (midi);
    }
};

TEST_F (ArpLiveFixture, TheGridFollowsTheRunningArpeggiator)
{
    grid.showColours = true;
    holdChord();
    juce::Array<int> steps;

    // 60 blocks of 512 are 30720 samples, about five steps of 6000. One step lasts nearly 12
    // blocks, so a step is noted only when it differs from the last one noted; a negative step
    // means that none is current.
    for (int block = 0; block < 60; ++block)
    {
        render();
        if (auto k = runtime.currentStep(); k >= 0 && (steps.isEmpty() || steps.getLast() != k))
            steps.add (k);
    }

    // An ASSERT, since the lines below index into the list.
    ASSERT_GE (steps.size(), 3) << "the current step advances with the engine";
    EXPECT_EQ (steps[1], (steps[0] + 1) % 16);

    const auto fired = steps[0];
    const auto note = runtime.stepNote (fired);
    EXPECT_TRUE (note == 48 || note == 55 || note == 64) << note;
    EXPECT_GT (runtime.lastTriggerMs (fired), 0.0);

    // The pulse is 1 on a new trigger and gone by the 13th tick.
    grid.tick();
    EXPECT_EQ (grid.getPulse(), 1.0f);
    for (int t = 1; t <= 12; ++t)
        grid.tick();
    EXPECT_GT (grid.getPulse(), 0.0f);
    grid.tick();
    EXPECT_EQ (grid.getPulse(), 0.0f);

    // A wave is drawn just under 252.78 ms after its trigger and not at 253 ms.
    EXPECT_GT (HeliosArpComponent::activityWaveAlpha (252.7), 0.0f);
    EXPECT_EQ (HeliosArpComponent::activityWaveAlpha (253.0), 0.0f);
    EXPECT_EQ (HeliosArpComponent::activityWaveAlpha (-1.0), 0.0f);
}

TEST_F (ArpLiveFixture, TheStepLengthFollowsTempoAndRateOnEveryTick)
{
    grid.tick();
    EXPECT_DOUBLE_EQ (grid.stepPeriodSeconds, 0.125) << "1/16 at 120 BPM";

    focusLane (3);
    // The stored value is a fraction, 0.04 of a step, and stays put while the tempo changes.
    // Shown, it is 0.04 x 125 ms = 5 ms at 120 BPM and 0.04 x 166.7 ms = 6.7 ms at 90.
    setPlain ("arpStepHTiming_0", 0.04f);
    EXPECT_EQ (grid.formatLaneValue (grid.getShownLaneValue (0)), "+5.0ms");
    tempo = 90.0;
    grid.tick();
    EXPECT_EQ (grid.formatLaneValue (grid.getShownLaneValue (0)), "+6.7ms") << "within one tick of the tempo change";

    tempo = 120.0;
    // Rate 0 is four bars of four beats, 16 x 0.5 s = 8 s.
    setPlain ("ARP_RATE_SYNC", 0.0f);
    grid.tick();
    EXPECT_DOUBLE_EQ (grid.stepPeriodSeconds, 8.0) << "4 Bars at 120 BPM";
    EXPECT_DOUBLE_EQ (arpStepPeriodSeconds (99, 120.0), 0.5) << "outside the table one beat";
}

TEST_F (ArpLiveFixture, AHiddenGridRepaintsNothingAndAnIdleOneOnlyOnChange)
{
    grid.setVisible (true);
    orvane::test::RepaintCounter repaints (grid);
    bool showing = false;
    grid.showingTest = [&showing] { return showing; };

    // The engine runs and steps change during these blocks, so the grid has reasons to repaint;
    // being hidden must be what stops it.
    holdChord();
    for (int block = 0; block < 20; ++block)
        render();
    for (int t = 0; t < 10; ++t)
        grid.tick();
    EXPECT_EQ (repaints.take(), 0) << "hidden";

    showing = true;
    grid.tick();
    EXPECT_GT (repaints.take(), 0);

    // Stopped and settled: no more repaints until a shown value changes.
    processor.releaseResources();
    const auto settle = juce::Time::getMillisecondCounterHiRes() + 300.0;
    grid.clock = [settle] { return settle + 1000.0; };
    for (int t = 0; t < 20; ++t)
        grid.tick();
    // Empties the counter of the repaints made while settling, so that the next check sees one
    // tick alone.
    repaints.take();
    grid.tick();
    EXPECT_EQ (repaints.take(), 0);
    setPlain ("ARP_VEL_4", 0.2f);
    grid.tick();
    EXPECT_EQ (repaints.take(), 1);
}

//==============================================================================
struct ArpPageFixture : ::testing::Test
{
    CopperWrenAudioProcessor processor;
    juce::AudioProcessorValueTreeState& state = processor.getValueTreeState();
    // The page puts its attachments into these lists, which the fixture owns, so they can outlive
    // the page's controls unless they are cleared first.
    PanelBase::SliderAttachments sliders;
    PanelBase::ComboBoxAttachments comboBoxes;
    PanelBase::ButtonAttachments buttons;
    ArpRuntime runtime { processor.getArpeggiator(), state, [] { return 120.0; } };
    std::unique_ptr<ArpPanel> page = std::make_unique<ArpPanel> (state, sliders, comboBoxes, buttons);

    ~ArpPageFixture() override
    {
        // Attachments refer to the page's sliders, boxes and buttons, so they go before the page.
        // Left to the members' own order, the page would be destroyed first and the attachments
        // would then touch dead controls.
        sliders.clear();
        comboBoxes.clear();
        buttons.clear();
        page.reset();
    }
};

/** Notes the areas a component asks to repaint (through a recording cached image it owns). */
struct RepaintAreas
{
    explicit RepaintAreas (juce::Component& c) : component (c)
    {
        // The component takes ownership of the recorder and deletes it when another image, or
        // null, is set. The recorder refers to `areas`, so the destructor removes it while that
        // array still exists.
        component.setCachedComponentImage (new Recorder (areas));
        areas.clear(); // attaching repaints once
    }

    ~RepaintAreas() { component.setCachedComponentImage (nullptr); }

    struct Recorder final : juce::CachedComponentImage
    {
        explicit Recorder (juce::Array<Rect>& a) : recorded (a) {}
        void paint (juce::Graphics&) override {}
        bool invalidateAll() override
        {
            // Stands for a repaint of the whole component. No real area looks like this, so a test
            // that allows only certain areas fails on it.
            recorded.add ({ -1, -1, -1, -1 });
            return true;
        }
        bool invalidate (const Rect& r) override
        {
            recorded.add (r);
            // Answering true lets JUCE pass the repaint on to the parent as usual; false would end
            // it here.
            return true;
        }
        void releaseResources() override {}
        juce::Array<Rect>& recorded;
    };

    juce::Component& component;
    juce::Array<Rect> areas;
};

TEST_F (ArpPageFixture, ThePageLaysOutItsControlsAndHelpButton)
{
    page->setSize (1170, 680);
    EXPECT_EQ (page->getStepGrid().getBounds(), Rect (18, 172, 1024, 498));
    EXPECT_EQ (page->getPowerButton().getBounds(), Rect (42, 96, 107, 55));
    EXPECT_EQ (page->getOctavesSlider().getBounds(), Rect (521, 99, 54, 54));
    EXPECT_EQ (page->getMandala().getBounds(), Rect (24, 10, 48, 48));
    EXPECT_EQ (page->getHelpHotspot()->getX(), 1136);
    EXPECT_EQ (page->getOctavesSlider().getTextBoxPosition(), juce::Slider::NoTextBox);

    // A page narrower than the button's own margin gives a negative position, and layout must cope
    // with it.
    page->setSize (12, 680);
    EXPECT_EQ (page->getHelpHotspot()->getX(), -14);

    EXPECT_FALSE (page->getHelpHotspot()->isVisible());
    page->setFeatureHelpVisible (true);
    EXPECT_TRUE (page->getHelpHotspot()->isVisible());
    // Laying out again must not bury the button: the last child is painted on top and gets clicks
    // first.
    page->resized();
    EXPECT_EQ (page->getIndexOfChildComponent (page->getHelpHotspot()), page->getNumChildComponents() - 1) << "kept in front";
}

TEST_F (ArpPageFixture, TheOctaveValueTruncatesAndRepaintsOnlyItsArea)
{
    page->setSize (1060, 670);
    page->setVisible (true);
    auto& octaves = page->getOctavesSlider();
    // Truncation goes towards zero: 2.6 gives 2, and -1.7 gives -1, where rounding down would give
    // -2.
    EXPECT_EQ (ArpPanel::octaveValueText (2.6), "2");
    EXPECT_EQ (ArpPanel::octaveValueText (-1.7), "-1");

    RepaintAreas areas (*page);
    // Picks whichever end of the range the slider is not at, since setting the value it already
    // has would notify nobody and cause no repaint.
    octaves.setValue (octaves.getValue() == octaves.getMinimum() ? octaves.getMaximum() : octaves.getMinimum(), juce::sendNotificationSync);
    EXPECT_TRUE (areas.areas.contains (Rect (510, 150, 76, 19)));
    for (auto r : areas.areas)
        EXPECT_TRUE (r == Rect (510, 150, 76, 19) || octaves.getBounds().contains (r)) << r.toString() << ": only the value and the knob";
}

TEST_F (ArpPageFixture, TheSwitchesReachTheGridAndTheRuntimeSetsTheStepLength)
{
    auto& grid = page->getStepGrid();
    EXPECT_TRUE (grid.showColours);
    EXPECT_TRUE (grid.isVisualizerEnabled());

    page->getColorsToggle().setToggleState (false, juce::sendNotificationSync);
    // Setting the state with a synchronous notification already runs the click handler, so this is
    // a second run. The grid must still end up off, which means that the handler copies the
    // toggle's state and does not flip the grid's.
    page->getColorsToggle().onClick();
    EXPECT_FALSE (grid.showColours);
    page->getVisualizerToggle().setToggleState (false, juce::sendNotificationSync);
    page->getVisualizerToggle().onClick();
    EXPECT_FALSE (grid.isVisualizerEnabled());

    state.getParameter ("ARP_RATE_SYNC")->setValueNotifyingHost (state.getParameter ("ARP_RATE_SYNC")->convertTo0to1 (12.0f));
    // The rate is set beforehand, and attaching must work out the step length at once, without
    // waiting for a tick.
    page->attachArpRuntime (&runtime);
    EXPECT_EQ (grid.arpRuntime, &runtime);
    EXPECT_DOUBLE_EQ (grid.stepPeriodSeconds, 0.125);
    page->attachArpRuntime (nullptr);
    EXPECT_EQ (grid.arpRuntime, nullptr);
    EXPECT_DOUBLE_EQ (grid.stepPeriodSeconds, 0.125) << "a null runtime leaves the period";
}

TEST_F (ArpPageFixture, ASkinChangeShowsAtTheNextPaint)
{
    page->setSize (1060, 670);
    CustomLookAndFeel skinned;
    page->setLookAndFeel (&skinned);
    const auto paintBackground = [this] {
        // The snapshot makes the page paint, and it is in painting that a new skin is taken up. A
        // corner pixel shows the background alone.
        auto image = page->createComponentSnapshot ({ 0, 0, 4, 4 });
        return image.getPixelAt (1, 1);
    };

    skinned.applySkin (*findSkin ("orvane.black"));
    const auto black = paintBackground();
    skinned.applySkin (*findSkin ("orvane.classic"));
    const auto classic = paintBackground();
    EXPECT_NE (black, classic);
    EXPECT_EQ (page->getMandala().palette, OrvaneUI::ArpCore::makeArpCorePalette (skinned.getColourScheme())) << "the mandala took the new palette";
    // `skinned` is local and dies before the fixture's page, so the page must let go of it here.
    page->setLookAndFeel (nullptr);
}
} // namespace
