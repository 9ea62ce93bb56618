/*
 * Checks a collapsible side dock that shows facts about a sample, its markers and a moving trace.
 * A fixture joins the dock to a real processor, and the tests change parameters or place a sample
 * in the processor's slot. The dock learns of a new sample when refreshSampleState polls, so the
 * fixture's install calls it after placing one. Results are read as section rectangles, text,
 * rendered images and recorded repaint areas. Time comes from a replaceable clock where the trace
 * is compared, which makes two renders repeatable.
 */
#include "UI/Sample/SampleAdvancedDock.h"

#include "SampleTestSupport.h"
#include "Processor/CopperWrenAudioProcessor.h"
#include "UI/Foundation/MouseEvents.h"
#include "UI/Foundation/RepaintCounter.h"
#include "UI/Foundation/RenderProbe.h"

#include <gtest/gtest.h>

namespace
{
using namespace orvane::test;

// Member order matters: the dock is built from the processor and its parameter tree, so it is
// declared last and destroyed first.
struct AdvancedDockFixture : ::testing::Test
{
    CopperWrenAudioProcessor processor;
    juce::AudioProcessorValueTreeState& parameters = processor.getValueTreeState();
    SampleAdvancedDock dock { processor, parameters };

    // The worked layout depends on this size: 8 + 236 + 8 = 252 across, and the last section ends
    // at 508 + 208 = 716, leaving 8 below.
    AdvancedDockFixture() { dock.setSize (252, 724); }

    void setParameter (const juce::String& id, float plain)
    {
        auto* p = parameters.getParameter (id);
        // The host call takes a normalised value from 0 to 1, so the plain value is converted
        // through the parameter's own range. The id must name an existing parameter.
        p->setValueNotifyingHost (p->convertTo0to1 (plain));
    }

    // Places a generated asset straight into the first oscillator's slot, with no file or loading
    // involved, so the dock can be checked right after the call. Peak and RMS are filled in by
    // hand to suit a sine of amplitude 0.4, whose RMS is about 0.28.
    void install (int channels, int length, double rate)
    {
        auto sample = makeTestSample (channels, length, rate, [] (int, int i) { return 0.4f * std::sin ((float) i * 0.01f); });
        sample->displayName = "Pad.wav";
        sample->peak = 0.4f;
        sample->rms = 0.28f;
        processor.getSampleSlots().installOscillatorSampleAsset (1, sample, nullptr);
        dock.refreshSampleState();
    }
};

TEST_F (AdvancedDockFixture, ExpandedSectionsFollowTheWorkedLayout)
{
    dock.setCollapsed (false);
    // Sections are stacked 7 pixels apart: the first ends at 8 + 46 = 54 and the second starts at
    // 61. The first is narrower because the collapse button sits beside it, from x 213 to 241.
    const juce::Rectangle<int> expected[] { { 8, 8, 202, 46 },   { 8, 61, 236, 56 },  { 8, 124, 236, 48 }, { 8, 179, 236, 58 },
                                            { 8, 244, 236, 108 }, { 8, 359, 236, 142 }, { 8, 508, 236, 208 } };

    for (int i = 0; i < SampleAdvancedDock::numSections; ++i)
        EXPECT_EQ (dock.getSectionArea (i), expected[i]) << i;

    EXPECT_EQ (dock.getCollapseButton().getBounds(), juce::Rectangle<int> (213, 17, 28, 28));

    // Far too small for the stack. Heights must stop at zero, not turn negative.
    dock.setSize (10, 10);
    for (int i = 0; i < SampleAdvancedDock::numSections; ++i)
        EXPECT_GE (dock.getSectionArea (i).getHeight(), 0);
}

TEST_F (AdvancedDockFixture, ARailPressFocusesThenExpandsAndTheButtonCloses)
{
    std::vector<juce::String> calls;
    // The focus callback reports this number, so a value other than the first oscillator shows
    // that it is passed on.
    dock.oscillator = 2;
    dock.onFocusRequested = [&] (int n) { calls.push_back ("focus " + juce::String (n)); };
    dock.onCollapsedChanged = [&] (bool c) { calls.push_back (c ? "collapsed" : "expanded"); };

    dock.setCollapsed (true);
    EXPECT_TRUE (calls.empty()) << "the current value calls nothing";
    EXPECT_FALSE (dock.getCollapseButton().isVisible());
    EXPECT_EQ (dock.getCollapseButton().getTooltip(), "Open sampler advanced dock");

    dock.mouseDown (mouseEvent (dock, { 17.0f, 300.0f }, leftButton, { 17.0f, 300.0f }));
    // Focus has to come before the expansion, so whoever listens knows which oscillator is meant
    // when the dock opens.
    EXPECT_EQ (calls, (std::vector<juce::String> { "focus 2", "expanded" }));
    EXPECT_TRUE (dock.getCollapseButton().isVisible());
    EXPECT_EQ (dock.getCollapseButton().getTooltip(), "Close advanced dock");

    dock.buttonClicked (&dock.getCollapseButton());
    EXPECT_TRUE (dock.isCollapsed());
    EXPECT_EQ (calls.back(), "collapsed");
}

TEST_F (AdvancedDockFixture, TextsFollowTheSampleAndTheParameters)
{
    const auto empty = dock.infoValues();
    EXPECT_EQ (empty[0], "No sample");
    EXPECT_EQ (empty[1], "Empty");
    EXPECT_EQ (empty[5], "--");
    EXPECT_EQ (dock.markerTimes()[0], "--");

    // 88200 samples at 44100 Hz last 2 seconds, so a start of 0.5 becomes the 1.000 s marker and
    // the untouched end stays at 2.000 s.
    install (2, 88200, 44100.0);
    setParameter ("OSC1_SAMPLE_START", 0.5f);
    setParameter ("OSC1_SAMPLE_LOOP_XFADE_MS", 12.6f);
    setParameter ("OSC1_SAMPLE_GAIN", 2.0f);
    setParameter ("OSC1_SAMPLE_START_RANDOM", 0.25f);
    ASSERT_TRUE (dock.hasPlayableSample());

    const auto info = dock.infoValues();
    EXPECT_EQ (info[0], "Pad.wav");
    EXPECT_EQ (info[1], "Loaded");
    EXPECT_EQ (info[2], "2.00x");
    EXPECT_EQ (info[3], "13 ms");
    EXPECT_EQ (info[4], "25%");
    EXPECT_EQ (info[5], "88200 smp / 2.000 s");
    EXPECT_EQ (info[6], "44.1 kHz / Stereo");
    EXPECT_EQ (dock.markerTimes()[0], "1.000 s");
    EXPECT_EQ (dock.markerTimes()[3], "2.000 s");

    // Short times have three decimals and 25 s has two. Negative input is held at zero.
    const struct
    {
        double seconds;
        const char* text;
    } seconds[] { { 25.0, "25.00 s" }, { 0.0, "0.000 s" }, { -1.0, "0.000 s" }, { 9.9994, "9.999 s" } };

    for (const auto& s : seconds)
        EXPECT_EQ (SampleAdvancedDock::formatSeconds (s.seconds), s.text);

    // With a rate of 0 a duration cannot be calculated, so the length text falls back to dashes
    // while the channel layout still shows.
    install (1, 4800, 0.0);
    EXPECT_EQ (dock.infoValues()[6], "-- / Mono") << "no rate";
    EXPECT_EQ (dock.infoValues()[5], "--");

    // The expected counts are a third of the width with the fraction dropped, 146 / 3 = 48.67
    // giving 48, up to a limit of 132.
    EXPECT_EQ (SampleAdvancedDock::tracePointCount (146.0f), 48);
    EXPECT_EQ (SampleAdvancedDock::tracePointCount (150.0f), 50);
    EXPECT_EQ (SampleAdvancedDock::tracePointCount (396.0f), 132);
    EXPECT_EQ (SampleAdvancedDock::tracePointCount (2000.0f), 132);
    EXPECT_EQ (SampleAdvancedDock::sampleStateName (7), juce::String());
}

TEST_F (AdvancedDockFixture, TheTraceMovesWithTheClockAndWaitsForASample)
{
    // The clock reads this variable by reference, so assigning to it moves time for the dock
    // without waiting.
    double now = 1.0;
    dock.clockSeconds = [&] { return now; };
    dock.setCollapsed (false);
    // Cuts away the section's edges, so the comparison looks at the plot and not at its frame.
    const auto plotArea = dock.getSectionArea (SampleAdvancedDock::signalAnalyzer).reduced (20, 30);
    const auto hint = renderComponent (dock);

    install (2, 88200, 44100.0);
    const auto first = renderComponent (dock);
    EXPECT_FALSE (sameImage (hint.getClippedImage (plotArea), first.getClippedImage (plotArea))) << "the trace replaces the hint";
    EXPECT_TRUE (sameImage (first, renderComponent (dock))) << "the same time paints the same trace";
    now = 1.5;
    EXPECT_FALSE (sameImage (first.getClippedImage (plotArea), renderComponent (dock).getClippedImage (plotArea)));

    // The kept picture follows every fact it shows.
    const auto editState = dock.getSectionArea (SampleAdvancedDock::editState);
    const auto infoArea = dock.getSectionArea (SampleAdvancedDock::info);
    // Taken again at 1.5 s. Comparing with the picture from 1.0 s would mix the trace's movement
    // into the result.
    const auto before = renderComponent (dock);
    dock.snapDisplay = false;
    const auto snapOff = renderComponent (dock);
    EXPECT_FALSE (sameImage (before.getClippedImage (editState), snapOff.getClippedImage (editState))) << "SNAP ZERO off";
    setParameter ("OSC1_SAMPLE_LOOP_XFADE_MS", 150.0f);
    EXPECT_FALSE (sameImage (snapOff.getClippedImage (infoArea), renderComponent (dock).getClippedImage (infoArea))) << "XFADE";

    // The fourth marker row (End) fits in the section: its badge is drawn in its colour.
    const auto section = dock.getSectionArea (SampleAdvancedDock::markers);
    // The centre of the badge, counted from the section's top: 22 + 14 of offset, three rows of
    // 17, then half a row, 95.5 in total.
    const auto endBadge = juce::Point<float> ((float) section.getX() + 21.0f, (float) section.getY() + 22.0f + 14.0f + 3.0f * 17.0f + 8.5f);
    EXPECT_GT (peakChromaNear (first, endBadge, 2), 40);
}

TEST_F (AdvancedDockFixture, APollRepaintsOnlyWhatChangedAndTheMovingTrace)
{
    // JUCE ignores repaint calls on a hidden component, so without this the counter would stay
    // empty.
    dock.setVisible (true);
    dock.setCollapsed (false);
    const auto analyzer = dock.getSectionArea (SampleAdvancedDock::signalAnalyzer);
    // Measures a single poll. Rendering first brings the dock's painted state up to date, and the
    // counter is created after it, so the recorded areas come from the change and the refresh
    // alone.
    const auto polled = [this] (auto&& change) {
        renderComponent (dock);
        RepaintCounter repaints (dock);
        change();
        dock.refreshSampleState();
        return repaints.takeAreas();
    };

    EXPECT_TRUE (polled ([] {}).isEmpty()) << "no sample and nothing changed: nothing to paint";
    EXPECT_TRUE (polled ([this] { setParameter ("OSC1_SAMPLE_GAIN", 1.5f); }).containsRectangle (dock.getLocalBounds()));
    // A plain field has no listener, so the poll itself has to notice the new value.
    EXPECT_TRUE (polled ([this] { dock.snapDisplay = false; }).containsRectangle (dock.getLocalBounds()));

    // The refresh inside install happens before the measured poll, so the repaint for the new
    // sample is not counted with the trace's.
    install (2, 88200, 44100.0);
    const auto moving = polled ([] {});
    EXPECT_FALSE (moving.isEmpty()) << "a sample's trace moves";
    EXPECT_EQ (moving.getBounds(), analyzer) << "only the trace's section";
}
} // namespace
