/*
 * Exercises the filter panels of both slots against a real processor, without a window or a
 * running timer. The fixture builds the panels; a test then writes parameters or sends mouse
 * events, ticks a display by hand and reads back its paths, captions or the parameter values.
 * Curves need a sample rate, so tests that look at them call prepare() before the first tick. The
 * drawn curves are also checked against gains measured from audio rendered through a separate
 * filter pair.
 */
#include "UI/Filter/FilterPanel.h"

#include "FilterPairMeasurement.h"
#include "Processor/CopperWrenAudioProcessor.h"
#include "Support/AudioThreadGuard.h"
#include "UI/Foundation/MouseEvents.h"
#include "UI/Foundation/NoteDnaInteractionService.h"
#include "UI/Foundation/NoteDnaTargetValues.h"
#include "UI/Modulation/ModulatableKnobTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <thread>

namespace
{
using orvane::test::leftButton;
using orvane::test::mouseEvent;

constexpr double sampleRate = 48000.0;
constexpr int panelWidth = 166, panelHeight = 371; // each slot's share of the synth page

/** Counts a parameter's writes and change gestures. */
struct WriteCounter final : juce::AudioProcessorParameter::Listener
{
    juce::AudioProcessorParameter& parameter;
    // Atomic because the listener is called on the thread that sets the parameter, and the caption
    // test sets it from a thread of its own.
    std::atomic<int> writes { 0 }, gesturesBegun { 0 }, gesturesEnded { 0 };

    explicit WriteCounter (juce::AudioProcessorParameter& p) : parameter (p) { parameter.addListener (this); }
    ~WriteCounter() override { parameter.removeListener (this); }
    void parameterValueChanged (int, float) override { ++writes; }
    void parameterGestureChanged (int, bool starting) override { ++(starting ? gesturesBegun : gesturesEnded); }
};

/** A real processor and both slots' panels at their synth page size, destroyed in the editor's order. */
struct FilterPanelFixture : orvane::test::KnobContext
{
    PanelBase::SliderAttachments sliders;
    PanelBase::ComboBoxAttachments comboBoxes;
    PanelBase::ButtonAttachments buttons;
    std::unique_ptr<FilterPanel> panel1, panel2;

    FilterPanelFixture()
    {
        // Both panels put their attachments into the same three containers, so clearing those
        // detaches both panels at once.
        panel1 = make (1);
        panel2 = make (2);
    }

    ~FilterPanelFixture() override
    {
        // The attachments refer to controls inside the panels and must go first. The panels follow
        // while the processor and the host, which belong to the base, still exist.
        sliders.clear();
        comboBoxes.clear();
        buttons.clear();
        panel1.reset();
        panel2.reset();
    }

    std::unique_ptr<FilterPanel> make (int slot)
    {
        auto panel = std::make_unique<FilterPanel> (processor, *this, parameters, sliders, comboBoxes, buttons,
                                                    FilterPanel::ParameterIds::forSlot (slot));
        panel->setBounds (0, 0, panelWidth, panelHeight);
        // The host is in no window, so without this the ticks would find the display off screen
        // and skip their work.
        panel->display->isOnScreen = [] { return true; };
        host.addAndMakeVisible (*panel);
        return panel;
    }

    // Left to the tests instead of the constructor, since one of them needs to see the display
    // while the rate is still 0.
    void prepare()
    {
        processor.setRateAndBufferSizeDetails (sampleRate, 512); // as a host does before preparing
        processor.prepareToPlay (sampleRate, 512);
    }

    void set (const char* id, float plainValue)
    {
        auto* p = parameters.getParameter (id);
        // A failed ASSERT leaves this helper but not the test that called it, so the test carries
        // on with the parameter unset.
        ASSERT_NE (p, nullptr) << id;
        p->setValueNotifyingHost (p->convertTo0to1 (plainValue));
    }

    float plain (const char* id) { return parameters.getRawParameterValue (id)->load(); }

    // Runs the timer's work at once on the calling thread, so a test decides exactly when the
    // display catches up with the parameters.
    static void tick (FilterPanel& panel) { panel.display->timerCallback(); }
};

/** The points of a path, one per plotted column. */
std::vector<juce::Point<float>> pointsOf (const juce::Path& path)
{
    std::vector<juce::Point<float>> points;

    // For a move or a line, x1 and y1 are the end point, so a path made of those gives one point
    // per element. A curved segment would give its control point instead.
    for (juce::Path::Iterator i (path); i.next();)
        points.emplace_back (i.x1, i.y1);

    return points;
}

//==============================================================================
TEST_F (FilterPanelFixture, DisplayDragsCoverTheWholeCutoffLawAcrossAndTheResonanceRangeUp)
{
    auto& display = *panel1->display;
    const auto w = (float) display.getWidth(), h = (float) display.getHeight();
    const juce::Point<float> start { w * 0.5f, h * 0.5f };
    WriteCounter cutoff (*parameters.getParameter ("FILTER1_CUTOFF"));

    struct Case
    {
        float startHz;
        juce::Point<float> by;
        const char* id;
        float expected;
    };

    // From 20 Hz a drag of the full width has to arrive at 20 kHz. From 1000 Hz the same drag asks
    // for more than the range holds and has to stop at the limit; the leftward cases mirror this.
    // Upward is negative y, so -h raises the resonance from 0 to 1.
    const Case cases[] = { { 20.0f, { w, 0.0f }, "FILTER1_CUTOFF", 20000.0f },  { 1000.0f, { w, 0.0f }, "FILTER1_CUTOFF", 20000.0f },
                           { 20000.0f, { -w, 0.0f }, "FILTER1_CUTOFF", 20.0f }, { 1000.0f, { -w, 0.0f }, "FILTER1_CUTOFF", 20.0f },
                           { 1000.0f, { 0.0f, -h }, "FILTER1_RESONANCE", 1.0f } };

    for (const auto& c : cases)
    {
        set ("FILTER1_CUTOFF", c.startHz);
        set ("FILTER1_RESONANCE", 0.0f);
        const auto begun = cutoff.gesturesBegun.load();

        display.mouseDown (mouseEvent (display, start, leftButton, start));
        display.mouseDrag (mouseEvent (display, start + c.by, leftButton, start));
        display.mouseUp (mouseEvent (display, start + c.by, leftButton, start));

        // The tolerance scales with the target: 2 Hz at 20 kHz, 0.002 Hz at 20 Hz and 0.0001 for a
        // resonance of 1.
        EXPECT_NEAR (plain (c.id), c.expected, c.expected * 1.0e-4f) << c.id << " from " << c.startHz << " Hz";
        // Holds for the vertical drag too: a press opens a cutoff gesture even when just the
        // resonance moves, and the release must close it.
        EXPECT_EQ (cutoff.gesturesBegun - begun, 1);
        EXPECT_EQ (cutoff.gesturesBegun, cutoff.gesturesEnded);
    }

    // A double-click: the first press drags (and changes nothing by itself), the second
    // press starts nothing, the double-click calls the owner once.
    int doubleClicks = 0;
    panel1->onDisplayDoubleClick = [&] { ++doubleClicks; };
    const auto writes = cutoff.writes.load();
    display.mouseDown (mouseEvent (display, start, leftButton, start));
    EXPECT_TRUE (display.isDragging());
    display.mouseUp (mouseEvent (display, start, leftButton, start));
    display.mouseDown (mouseEvent (display, start, leftButton, start, 2));
    EXPECT_FALSE (display.isDragging());
    // Moving by 40 and -30 would change both parameters if a drag were in progress, so the
    // unchanged write count below shows that the second press started none.
    display.mouseDrag (mouseEvent (display, start + juce::Point<float> (40.0f, -30.0f), leftButton, start, 2));
    display.mouseDoubleClick (mouseEvent (display, start, leftButton, start, 2));
    display.mouseUp (mouseEvent (display, start, leftButton, start, 2));
    EXPECT_EQ (cutoff.writes, writes);
    EXPECT_EQ (doubleClicks, 1);
}

TEST_F (FilterPanelFixture, WithWriteArmedADisplayDragWritesTheNotesTwoLocksAsOneUndoStep)
{
    NoteDnaInteractionService service (processor, &host);
    set ("FILTER2_CUTOFF", 1000.0f);
    set ("FILTER2_RESONANCE", 0.2f);
    auto& display = *panel2->display;
    const juce::Point<float> start { 80.0f, 90.0f };
    service.toggleWrite();
    // Writing must be armed and a note selected before the press, because the press is where the
    // display settles whether the drag goes to the note or to the parameters.
    service.setSelectedNote (60);
    // Counted after the setup, so that the difference at the end belongs to the drag alone.
    const auto steps = processor.getUndoHistory().getNumUndoSteps();

    display.mouseDown (mouseEvent (display, start, leftButton, start));
    ASSERT_TRUE (display.isNoteDnaDragging());
    display.mouseDrag (mouseEvent (display, start + juce::Point<float> (30.0f, -40.0f), leftButton, start));
    EXPECT_EQ (processor.getUndoHistory().getTransactionName(), "Note DNA Filter Display Gesture");
    display.mouseUp (mouseEvent (display, start + juce::Point<float> (30.0f, -40.0f), leftButton, start));

    EXPECT_FALSE (display.isNoteDnaDragging());
    int locks = 0;

    // A lock adds 1 when its target is one of the two ids, so 2 means one lock for each as long as
    // no target is locked twice.
    for (const auto& lock : processor.getNoteDnaAuthoring().getNoteLocks (60))
        for (const auto* id : { "FILTER2_CUTOFF", "FILTER2_RESONANCE" })
            locks += lock.known && lock.targetId == findNoteDnaTarget (id)->id ? 1 : 0;

    EXPECT_EQ (locks, 2);
    // The drag went into the note's locks, so the parameters themselves keep the values set before
    // it.
    EXPECT_FLOAT_EQ (plain ("FILTER2_CUTOFF"), 1000.0f);
    EXPECT_FLOAT_EQ (plain ("FILTER2_RESONANCE"), 0.2f);
    EXPECT_EQ (processor.getUndoHistory().getNumUndoSteps(), steps + 1);
}

TEST_F (FilterPanelFixture, NoRateDrawsNoCurveAndTheLinkedCurveGoesAtTheTickAfterLinkOff)
{
    ASSERT_EQ (processor.getSampleRate(), 0.0);
    set ("FILTER_LINK", 1.0f);
    tick (*panel1);
    EXPECT_TRUE (panel1->display->getResponsePath().isEmpty());
    EXPECT_TRUE (panel1->display->getLinkedResponsePath().isEmpty());

    prepare();
    tick (*panel1);
    // One point for each whole pixel column of the plot.
    EXPECT_EQ ((int) pointsOf (panel1->display->getResponsePath()).size(), (int) FilterDisplay::Geometry (panel1->display->getLocalBounds().toFloat()).plot.getWidth());
    EXPECT_FALSE (panel1->display->getLinkedResponsePath().isEmpty());

    set ("FILTER_LINK", 0.0f);
    // Writing the parameter does not touch the path by itself; the old curve stays until the next
    // tick reads the link.
    EXPECT_FALSE (panel1->display->getLinkedResponsePath().isEmpty());
    tick (*panel1);
    EXPECT_TRUE (panel1->display->getLinkedResponsePath().isEmpty());

    // Off screen the tick skips the work; showing again catches up at once.
    panel1->display->isOnScreen = [] { return false; };
    set ("FILTER1_CUTOFF", 300.0f);
    // A copy, not a reference, so that it still holds the old curve when the display rebuilds its
    // own.
    const auto before = panel1->display->getResponsePath();
    tick (*panel1);
    EXPECT_EQ (panel1->display->getResponsePath(), before);
    panel1->display->isOnScreen = [] { return true; };
    panel1->display->catchUpIfShown();
    EXPECT_NE (panel1->display->getResponsePath(), before);
}

// A tick builds the curves only when what they show changed: a setting, the played cutoff,
// the size or the link; otherwise the display does nothing at all.
TEST_F (FilterPanelFixture, ATickWithNothingChangedBuildsNoCurve)
{
    prepare();
    auto& display = *panel1->display;
    tick (*panel1);
    // The first tick has to build, so the count is taken after it.
    const auto built = display.getPathBuilds();

    for (int i = 0; i < 5; ++i)
        tick (*panel1);

    EXPECT_EQ (display.getPathBuilds(), built) << "nothing changed";

    // The changes add up from one entry to the next. By the time slot 2's type changes, the link
    // is on and display 1 draws that filter's curve as well, which is why it must rebuild for it.
    const struct
    {
        const char* what;
        std::function<void()> change;
    } changes[] = {
        { "cutoff", [&] { set ("FILTER1_CUTOFF", 900.0f); } },
        { "resonance", [&] { set ("FILTER1_RESONANCE", 0.6f); } },
        { "link", [&] { set ("FILTER_LINK", 1.0f); } },
        { "other slot's type", [&] { set ("FILTER2_TYPE", 3.0f); } },
        { "size", [&] { display.setSize (display.getWidth() - 10, display.getHeight()); } },
    };

    for (const auto& c : changes)
    {
        const auto before = display.getPathBuilds();
        c.change();
        // Two ticks for one change: the first must build and the second must not, so exactly one
        // more build rules out both a missed change and a repeated one.
        tick (*panel1);
        tick (*panel1);
        EXPECT_EQ (display.getPathBuilds(), before + 1) << c.what;
    }
}

// Each drawn curve is what a voice plays for that slot: linked as a band and with an offset,
// and a comb tuned by the key note, measured from a -100 dBFS render at the plot's columns.
TEST_F (FilterPanelFixture, EachDrawnCurveIsTheSlotsResponseInAVoice)
{
    prepare();

    struct Case
    {
        const char* name;
        int typeA, typeB;
        float cutoffA, cutoffB, resonanceA, resonanceB;
        bool link;
    };

    const Case cases[] = {
        { "linked band", 1, 2, 1000.0f, 632.46f, 0.5f, 0.0f, true },
        { "linked offset", 11, 3, 800.0f, 1500.0f, 0.3f, 0.6f, true },
        { "comb", 7, 0, 500.0f, 20000.0f, 0.5f, 0.0f, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        set ("FILTER1_TYPE", (float) c.typeA);
        set ("FILTER2_TYPE", (float) c.typeB);
        set ("FILTER1_CUTOFF", c.cutoffA);
        set ("FILTER2_CUTOFF", c.cutoffB);
        set ("FILTER1_RESONANCE", c.resonanceA);
        set ("FILTER2_RESONANCE", c.resonanceB);
        set ("FILTER_LINK", c.link ? 1.0f : 0.0f);

        for (auto* panel : { panel1.get(), panel2.get() })
        {
            auto& display = *panel->display;
            tick (*panel);
            const FilterDisplay::Geometry geometry (display.getLocalBounds().toFloat());
            const auto& plot = geometry.plot;
            const auto count = (int) plot.getWidth();

            // Pairs each path with the index of the filter it belongs to, 0 or 1. A linked display
            // also draws the other slot's curve, so that one is checked against the other filter's
            // response.
            std::vector<std::pair<int, const juce::Path*>> curves { { display.getFilterIndex(), &display.getResponsePath() } };

            if (c.link)
                curves.emplace_back (1 - display.getFilterIndex(), &display.getLinkedResponsePath());

            for (auto [slot, path] : curves)
            {
                const auto points = pointsOf (*path);
                ASSERT_EQ ((int) points.size(), count);

                // Describes a pair that lets one filter be heard by itself: routing 0 with balance
                // 0 for slot 0, parallel routing with balance 1 for slot 1. Drive and character
                // are set neither here nor on the parameters, so the comparison rests on both
                // sides having matching defaults.
                ResponseRequest alone;
                alone.sampleRate = sampleRate;
                alone.typeA = c.typeA;
                alone.typeB = c.typeB;
                alone.cutoffA = c.cutoffA;
                alone.cutoffB = c.cutoffB;
                alone.resonanceA = c.resonanceA;
                alone.resonanceB = c.resonanceB;
                alone.link = c.link;
                alone.routing = slot == 0 ? 0 : ORVANEFilters::FilterSlotPair::parallelRouting;
                alone.balance = slot == 0 ? 0.0f : 1.0f;

                std::vector<int> columns;
                std::vector<double> frequencies;

                // Takes about ten columns across the plot: 150 columns give a step of 16 and the
                // columns 0, 16 and so on up to 144. The plot must be at least 9 columns wide, or
                // the step would be 0 and the loop would not end.
                for (int i = 0; i < count; i += count / 9)
                {
                    columns.push_back (i);
                    // Columns are spaced evenly in log frequency from 20 Hz to half the sample
                    // rate, so the middle of the plot is sqrt (20 * 24000), about 693 Hz.
                    frequencies.push_back (std::pow (10.0, std::log10 (20.0) + (double) i / count * (std::log10 (sampleRate / 2) - std::log10 (20.0))));
                }

                const auto gains = orvane::test::measurePairGains (alone, frequencies);
                int compared = 0;

                for (size_t k = 0; k < columns.size(); ++k)
                {
                    const auto y = points[(size_t) columns[k]].y;
                    // Turns a height back into dB. The plot spans 48 dB with -24 at the bottom, so
                    // a point halfway up reads 24 - 24 = 0 dB.
                    const auto drawnDb = (plot.getBottom() - y) * 48.0f / plot.getHeight() - 24.0f;
                    const auto heardDb = orvane::test::toDb (gains[k]);

                    if (heardDb > 23.5 || heardDb < -23.5)
                        continue; // on the top edge or below the plot

                    ++compared;
                    EXPECT_NEAR (drawnDb, heardDb, 0.1) << "slot " << slot << " at " << frequencies[k] << " Hz";
                }

                // Points near or beyond the plot's edges are skipped above, so this keeps a curve
                // from passing with next to nothing compared.
                EXPECT_GE (compared, 3) << "slot " << slot;
            }
        }
    }
}

//==============================================================================
TEST_F (FilterPanelFixture, CaptionsFollowTheTypeAndTheSelectorFollowsWithoutWriting)
{
    prepare();
    auto* type = parameters.getParameter ("FILTER1_TYPE");
    WriteCounter writes (*type);

    for (int index = 0; index < 13; ++index)
    {
        // The type is written from another thread, as automation may do. Joining first makes sure
        // that the write is complete and counted before the tick that should pick it up.
        std::thread automation ([&] { type->setValueNotifyingHost (type->convertTo0to1 ((float) index)); });
        automation.join();
        const auto written = writes.writes.load();

        tick (*panel1);
        // Item ids are one above the type index, because a ComboBox uses id 0 for no selection:
        // type 7, the Comb, has id 8.
        EXPECT_EQ (panel1->typeBox.getSelectedId(), index + 1);
        EXPECT_EQ (writes.writes, written) << "following writes nothing";

        const auto name = panel1->typeBox.getText();
        const auto drive = name == "Comb" ? "Fdbk" : "Drive";
        const auto character = name == "Comb" ? "Damp" : name == "Phase Filter" ? "Stages" : "Char";
        EXPECT_EQ (panel1->driveCaption.getText(), drive) << name;
        EXPECT_EQ (panel1->characterCaption.getText(), character) << name;
        // Joined into one string to check both captions at once; these two keep their text for
        // each type.
        EXPECT_EQ (panel1->envCaption.getText() + panel1->keyCaption.getText(), "EnvKey");
    }

    // A pick writes once, in one gesture; a broadcast rebuilds the list and keeps the pick.
    const auto before = writes.writes.load();
    panel1->typeBox.setSelectedId (8, juce::sendNotificationSync); // "Comb"
    EXPECT_EQ (writes.writes - before, 1);
    EXPECT_EQ (writes.gesturesBegun, 1);
    EXPECT_EQ (writes.gesturesEnded, 1);
    EXPECT_EQ (juce::roundToInt (plain ("FILTER1_TYPE")), 7);

    processor.sendSynchronousChangeMessage();
    // Still 13 and not 26: the rebuild replaces the items instead of adding to them.
    EXPECT_EQ (panel1->typeBox.getNumItems(), 13);
    EXPECT_EQ (panel1->typeBox.getText(), "Comb");
    EXPECT_EQ (writes.writes - before, 1);

    // Hidden captions stay hidden through a type change.
    panel1->setCaptionsVisible (false);
    set ("FILTER1_TYPE", 10.0f);
    tick (*panel1);
    EXPECT_EQ (panel1->characterCaption.getText(), "Stages");
    EXPECT_FALSE (panel1->driveCaption.isVisible() || panel1->characterCaption.isVisible() || panel1->cutoffCaption.isVisible());
}

TEST_F (FilterPanelFixture, TheControlsBindTheirSlotsParametersAndTheLayoutHoldsAtTheLimits)
{
    // The knobs' destination indices run on from slot 1 to slot 2 in the order cutoff, resonance,
    // drive. A change to the order of the destinations has to be carried over here.
    for (auto [panel, destinations] : { std::pair { panel1.get(), std::array { 8, 9, 10 } }, { panel2.get(), std::array { 11, 12, 13 } } })
    {
        EXPECT_EQ (panel->cutoffKnob.getDestinationIndex(), destinations[0]);
        EXPECT_EQ (panel->resonanceKnob.getDestinationIndex(), destinations[1]);
        EXPECT_EQ (panel->driveKnob.getDestinationIndex(), destinations[2]);
    }

    // Both Key sliders drive the one keytrack parameter.
    panel1->keySlider.setValue (1.7, juce::sendNotificationSync);
    EXPECT_NEAR (plain ("KEYTRACK"), 1.7f, 1.0e-3f);
    // The second slider was not touched; it follows through its own attachment to the shared
    // parameter.
    EXPECT_NEAR (panel2->keySlider.getValue(), 1.7, 1.0e-3);

    panel1->setBounds (0, 0, 100, panelHeight);
    EXPECT_EQ (panel1->typeBox.getWidth(), 100);
    // The two large knobs keep a fixed distance of 34 either side of the middle, so at a width of
    // 100 their centres are at 16 and 84.
    EXPECT_EQ (panel1->cutoffKnob.getBounds().getCentreX(), 50 - 34);
    EXPECT_EQ (panel1->resonanceKnob.getBounds().getCentreX(), 50 + 34);
    // The captions reach 4 pixels beyond the controls on each side, so 4 is taken off at both ends
    // before the span is compared.
    EXPECT_EQ (panel1->keyCaption.getRight() - 4 - (panel1->driveCaption.getX() + 4), 84) << "the small controls' span";

    panel1->setBounds (0, 0, panelWidth, 120);
    // With a height of just 120 the knobs must not move up any further than this.
    EXPECT_GE (panel1->cutoffKnob.getBounds().getCentreY(), 81);
}

TEST_F (FilterPanelFixture, ATypeChangeOnTheAudioThreadAllocatesAndLocksNothing)
{
    auto& listener = static_cast<juce::AudioProcessorValueTreeState::Listener&> (*panel1);
    // Made before the guard is armed, since building a String from text allocates memory.
    const juce::String id ("FILTER1_TYPE");
    orvane::test::AudioThreadGuard::Counts counts;

    std::thread audio ([&] {
        orvane::test::AudioThreadGuard guard;
        // Steps through types 0 to 12 over and over, so each call brings a different type from the
        // one before and none can be passed over as unchanged.
        for (int i = 0; i < 10000; ++i)
            listener.parameterChanged (id, (float) (i % 13));
        // Disarmed before the counts are read, so that nothing after the loop, such as the end of
        // the thread, is added to them.
        guard.disarm();
        counts = guard.getCounts();
    });
    audio.join();

    // Checked after the join, because the thread has to be joined whether or not the guard can
    // count.
    if (! orvane::test::AudioThreadGuard::isAvailable())
        GTEST_SKIP() << "the allocation guard is not available in this build";

    EXPECT_EQ (counts.allocations, 0);
    EXPECT_EQ (counts.frees, 0);
    EXPECT_EQ (counts.lockWaits, 0);
}

} // namespace
