/*
 * Drives the sample editor page without a screen and checks its layout, focus, closing, snapping,
 * fitting, painting and repaint requests. The fixture places a hidden page inside a skinned host,
 * and the tests open it and then call its key, mouse, button and timer handlers directly. Those
 * calls act at once, while peak building, triggered clicks and the fitted view need the message
 * loop, so the tests pump messages until a condition holds. Parameters and samples are set on the
 * processor, and the page, its two bays and its dock have to follow.
 */
#include "UI/Sample/SampleEditorPanel.h"

#include "SampleTestSupport.h"
#include "Processor/CopperWrenAudioProcessor.h"
#include "Support/KnobContextHost.h"
#include "Support/MessagePump.h"
#include "UI/Foundation/MouseEvents.h"
#include "UI/Modulation/ModulatableKnobTestSupport.h"
#include "UI/Oscillator/GrainFieldTelemetry.h"
#include "UI/Foundation/CustomLookAndFeel.h"
#include "UI/Foundation/RenderProbe.h"
#include "UI/Foundation/RepaintCounter.h"
#include "UI/Foundation/SkinCatalogue.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace orvane::test;
using Rect = juce::Rectangle<int>;

struct SamplePageFixture : KnobContext
{
    // Declared before page, so the host outlives the page it has as a child.
    KnobContextHost editor { *this };
    std::unique_ptr<SampleEditorPanel> page;

    SamplePageFixture()
    {
        editor.setSize (1170, 832);
        editor.setVisible (true);
        page = std::make_unique<SampleEditorPanel> (processor, parameters);
        page->setBounds (editor.getLocalBounds());
        // Added without being made visible: the page stays hidden until a test calls open.
        editor.addChildComponent (*page);

        // There is no screen here: a bay is on screen while the page is shown.
        for (int n : { 1, 2 })
            page->getBay (n).isOnScreen = [this] { return page->isVisible(); };
    }

    // Destroys the page first, while the editor, the parameters and the processor it was built
    // with still exist.
    ~SamplePageFixture() override { page.reset(); }

    // Takes the value in the parameter's own units and converts it, because setValueNotifyingHost
    // expects 0 to 1. The id must exist, since the pointer is not checked.
    void setParameter (const juce::String& id, float plain)
    {
        auto* p = parameters.getParameter (id);
        p->setValueNotifyingHost (p->convertTo0to1 (plain));
    }

    void install (int oscillator)
    {
        // Two channels of 96000 frames at 48000 Hz make two seconds of sound. The channels run at
        // different rates, so their waves are not copies of each other.
        auto sample = makeTestSample (2, 96000, 48000.0, [] (int c, int i) { return 0.6f * std::sin ((float) i * (c == 0 ? 0.01f : 0.013f)); });
        sample->displayName = "Pad.wav";
        processor.getSampleSlots().installOscillatorSampleAsset (oscillator, sample, nullptr);
    }

    // Calls the page's handler directly, so keyboard focus does not matter. The result tells
    // whether the page used the key.
    bool press (int keyCode, juce::juce_wchar character = 0) { return page->keyPressed (juce::KeyPress (keyCode, {}, character)); }
};

/** Counts a parameter's host gestures. */
struct GestureWatch : juce::AudioProcessorParameter::Listener
{
    // Listens for as long as it lives, so it counts gestures from its construction on and must be
    // destroyed before the parameter.
    explicit GestureWatch (juce::AudioProcessorParameter& p) : parameter (p) { parameter.addListener (this); }
    ~GestureWatch() override { parameter.removeListener (this); }
    void parameterValueChanged (int, float) override {}
    // The conditional picks which counter to raise. A finished drag gives one of each; begins
    // above ends means a gesture is still open.
    void parameterGestureChanged (int, bool starting) override { ++(starting ? begins : ends); }
    juce::AudioProcessorParameter& parameter;
    int begins = 0, ends = 0;
};
} // namespace

TEST_F (SamplePageFixture, TheWorkedLayoutWithTheDockOpenAndClosed)
{
    page->open (1);
    // This has to follow open, which collapses the dock.
    page->getDock().setCollapsed (false);
    page->setHelpMode (true);

    // The numbers belong to a page of 1170 by 832. Across, a bay ends at 18 + 872 = 890 and the
    // dock starts 10 px later at 900. Down, the first bay ends at 68 + 357 = 425, the second
    // starts at 435 and ends at 792, level with the dock's 68 + 724.
    const struct
    {
        juce::Component* component;
        Rect expected;
    } expanded[] {
        { &page->getSamplerButton(), { 20, 20, 108, 30 } },     { &page->getOscillatorButton (1), { 782, 20, 66, 30 } },
        { &page->getOscillatorButton (2), { 858, 20, 66, 30 } }, { &page->getSnapButton(), { 942, 20, 102, 30 } },
        { &page->getFitButton(), { 1054, 20, 50, 30 } },        { &page->getCloseButton(), { 1116, 20, 34, 30 } },
        { page->getHelpHotspot(), { 732, 23, 24, 24 } },        { &page->getDock(), { 900, 68, 252, 724 } },
        { &page->getBay (1), { 18, 68, 872, 357 } },            { &page->getBay (2), { 18, 435, 872, 357 } },
    };

    for (const auto& c : expanded)
        EXPECT_EQ (c.component->getBounds(), c.expected) << c.component->getName() << c.expected.toString();

    EXPECT_TRUE (page->getHelpHotspot()->isVisible());

    // The dock's own button collapses it again; the bays widen by 218 px.
    page->getDock().buttonClicked (&page->getDock().getCollapseButton());
    // The right edge stays at 1152, as 1118 + 34 and as 900 + 252, so the dock shrinks towards the
    // right and the 218 px go to the bays.
    EXPECT_EQ (page->getDock().getBounds(), Rect (1118, 68, 34, 724));
    EXPECT_EQ (page->getBay (1).getWidth(), 1090);
    EXPECT_EQ (page->getBay (2).getBounds(), Rect (18, 435, 1090, 357));

    // Help off hides the hotspot; a header too narrow for it gives it no room.
    page->setHelpMode (false);
    EXPECT_FALSE (page->getHelpHotspot()->isVisible());
    page->setSize (300, 40);
    EXPECT_TRUE (page->getHelpHotspot()->getBounds().isEmpty());

    // At 40 px the page is shorter than the 68 px at which the bays start, so a plain subtraction
    // in the layout would go below zero.
    for (auto* c : page->getChildren())
        EXPECT_GE (juce::jmin (c->getWidth(), c->getHeight()), 0);
}

TEST_F (SamplePageFixture, FocusFollowsTheButtonsKeysBaysAndDock)
{
    // Oscillator numbers are held to 1 and 2: 7 becomes 2 here, and 0 becomes 1 below.
    page->open (7);
    EXPECT_EQ (page->getFocusedOscillator(), 2);
    EXPECT_TRUE (page->getBay (2).isFocused());
    EXPECT_FALSE (page->getBay (1).isFocused());
    EXPECT_EQ (page->getDock().oscillator, 2);

    page->selectOscillator (0);
    EXPECT_EQ (page->getFocusedOscillator(), 1);
    EXPECT_TRUE (page->getOscillatorButton (1).getToggleState());
    EXPECT_FALSE (page->getOscillatorButton (2).getToggleState());

    EXPECT_TRUE (press ('B', 'b'));
    EXPECT_EQ (page->getFocusedOscillator(), 2);

    // A click on the lit OSC B keeps it lit.
    auto clicked = false;
    // triggerClick delivers the click later through the message loop, so this flag tells when it
    // has arrived. JUCE calls onClick after the button's listeners, so they have run by then.
    page->getOscillatorButton (2).onClick = [&] { clicked = true; };
    page->getOscillatorButton (2).triggerClick();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return clicked; }));
    EXPECT_TRUE (page->getOscillatorButton (2).getToggleState());
    EXPECT_FALSE (page->getOscillatorButton (1).getToggleState());

    EXPECT_TRUE (press ('A', 'a'));
    EXPECT_EQ (page->getDock().oscillator, 1);

    // A press on the collapsed dock's rail focuses its oscillator and opens it.
    page->getDock().oscillator = 2;
    // x = 17 is the middle of the 34 px rail.
    page->getDock().mouseDown (mouseEvent (page->getDock(), { 17.0f, 300.0f }, leftButton, { 17.0f, 300.0f }));
    EXPECT_EQ (page->getFocusedOscillator(), 2);
    EXPECT_FALSE (page->getDock().isCollapsed());
    EXPECT_EQ (page->getBay (1).getWidth(), 872);

    // Only Esc, A, B and F belong to the page.
    EXPECT_FALSE (press ('X', 'x'));
    EXPECT_FALSE (press (juce::KeyPress::spaceKey, ' '));
}

TEST_F (SamplePageFixture, ClosingStopsEverythingThePageStarted)
{
    install (1);
    // These settings make the second oscillator the granular one, whose telemetry watch is counted
    // below.
    setParameter ("OSC2_ENGINE_TYPE", 2.0f);
    setParameter ("OSC2_GRAINFIELD_ENABLE", 1.0f);
    setParameter ("OSC1_SAMPLE_START", 0.2f);
    page->open (1);
    // The peaks are built in the background, so the waveform is ready some time after open
    // returns.
    ASSERT_TRUE (pumpMessagesUntil ([this] { return page->getBay (1).getPeakCache().hasPeaks(); }));
    EXPECT_TRUE (page->isTimerRunning());
    EXPECT_EQ (getGrainFieldTelemetryWatcherCount (processor, 2), 1) << "the granular bay watches while shown";

    // A marker drag is running when Escape arrives.
    auto& waveform = page->getBay (1).getWaveformEditor();
    // With snapping off, the drag follows the mouse instead of jumping to a zero crossing.
    waveform.snapToZeroCrossings = false;
    GestureWatch watch (*parameters.getParameter ("OSC1_SAMPLE_START"));
    // The press must land on the start marker, so its x comes from the same 0.2 that the parameter
    // was set to.
    const juce::Point<float> grab (waveform.xFromPosition (0.2f), waveform.getWaveArea().getCentreY());
    waveform.mouseDown (mouseEvent (waveform, grab, leftButton, grab));
    waveform.mouseDrag (mouseEvent (waveform, grab.translated (40.0f, 0.0f), leftButton, grab));
    ASSERT_TRUE (waveform.isDragging());

    EXPECT_TRUE (press (juce::KeyPress::escapeKey));
    EXPECT_FALSE (page->isVisible());
    EXPECT_FALSE (page->isTimerRunning());
    EXPECT_FALSE (waveform.isDragging());
    // One begin and one end: closing in the middle of a drag must finish the gesture, or the host
    // would go on treating the parameter as being touched.
    EXPECT_EQ (watch.begins, 1);
    EXPECT_EQ (watch.ends, 1);
    EXPECT_EQ (getGrainFieldTelemetryWatcherCount (processor, 2), 0);

    // With a close callback set, SAMPLER, X and Escape only call it.
    page->open (2);
    int requests = 0;
    // With this set, closing is left to the owner, so the page stays open and its timer keeps
    // running until close is called.
    page->onCloseRequested = [&] { ++requests; };
    page->buttonClicked (&page->getSamplerButton());
    page->buttonClicked (&page->getCloseButton());
    press (juce::KeyPress::escapeKey);
    EXPECT_EQ (requests, 3);
    EXPECT_TRUE (page->isVisible());
    EXPECT_TRUE (page->isTimerRunning());

    page->close();
    EXPECT_EQ (getGrainFieldTelemetryWatcherCount (processor, 2), 0);
}

TEST_F (SamplePageFixture, SnapZeroReachesBothEditorsAndTheDockAndSurvivesAClose)
{
    page->open (1);
    EXPECT_TRUE (page->getSnapButton().getToggleState());
    // A real click flips the state before the listener hears of it. The test does these two steps
    // by hand, in that order.
    page->getSnapButton().setToggleState (false, juce::dontSendNotification);
    page->buttonClicked (&page->getSnapButton());

    EXPECT_FALSE (page->isSnapToZero());
    EXPECT_FALSE (page->getBay (1).getWaveformEditor().snapToZeroCrossings);
    EXPECT_FALSE (page->getBay (2).getWaveformEditor().snapToZeroCrossings);
    EXPECT_FALSE (page->getDock().snapDisplay) << "EDIT STATE shows OFF";

    // Opened first, so that finding it collapsed after the next open proves something.
    page->getDock().setCollapsed (false);
    page->close();
    page->open (2);
    EXPECT_TRUE (page->getDock().isCollapsed()) << "every opening collapses the dock";
    EXPECT_FALSE (page->getSnapButton().getToggleState());
    EXPECT_FALSE (page->getBay (1).getWaveformEditor().snapToZeroCrossings);
    EXPECT_FALSE (page->getDock().snapDisplay);
}

TEST_F (SamplePageFixture, FitShowsTheWholeSampleInBothBays)
{
    install (1);
    install (2);
    page->open (1);

    for (int n : { 1, 2 })
        page->getBay (n).getWaveformEditor().setVisibleRange (0.4f, 0.5f, juce::sendNotification);

    EXPECT_TRUE (press ('F', 'f'));
    // The view reaches the end while messages run, not within the key press. The exact comparison
    // relies on it landing on 1.0 itself.
    ASSERT_TRUE (pumpMessagesUntil ([this] { return page->getBay (2).getWaveformEditor().getVisibleEnd() == 1.0f; }));

    for (int n : { 1, 2 })
    {
        EXPECT_FLOAT_EQ (page->getBay (n).getWaveformEditor().getVisibleStart(), 0.0f) << n;
        EXPECT_FLOAT_EQ (page->getBay (n).getWaveformEditor().getVisibleEnd(), 1.0f) << n;
    }
}

TEST_F (SamplePageFixture, ThePagePaintsItsFrameTitleAndFooterInTheSkin)
{
    page->open (1);
    page->setVisible (true);
    // The title area starts right of the SAMPLER button, which ends at x = 128. Its top-left pixel
    // serves as the background that the letters are compared with.
    const auto title = Rect (156, 16, 160, 25);
    const auto dark = renderComponent (*page);
    EXPECT_GT (countDifferentPixels (dark, title, dark.getPixelAt (156, 16), 40), 60) << "the title";

    // A skin change repaints the kept background in the new skin's colours, and the bays'
    // value labels take the light skin's plate (the skin is applied after the page is built).
    const auto darkPlate = page->getBay (1).getValueLabel (0).findColour (juce::Label::backgroundColourId);
    CustomLookAndFeel light;
    light.applySkin (*findSkin ("orvane.albino"));
    // Set on the editor and not on the page, so the page has to pick it up from its parent.
    editor.setLookAndFeel (&light);
    const auto albino = renderComponent (*page);
    EXPECT_GT (page->getBay (1).getValueLabel (0).findColour (juce::Label::backgroundColourId).getBrightness(), darkPlate.getBrightness() + 0.3f);
    // Must come before light goes out of scope, and it puts the first skin back for the last
    // comparison.
    editor.setLookAndFeel (nullptr);
    // x = 8 is left of the bays, which start at 18, and y = 810 below is under their bottom edge
    // at 792, so both points show the page itself.
    EXPECT_GT (peakDifferenceNear (dark, albino, { 8.0f, 400.0f }, 2), 60) << "the page background";
    EXPECT_GT (peakDifferenceNear (dark, albino, { 600.0f, 810.0f }, 2), 40) << "the footer strip";
    EXPECT_TRUE (sameImage (dark, renderComponent (*page))) << "a kept background paints the same";
}

TEST_F (SamplePageFixture, ATickPaintsOnlyWhatChanged)
{
    install (1);
    page->open (1);
    ASSERT_TRUE (pumpMessagesUntil ([this] {
        page->timerCallback();
        return page->getBay (1).getPeakCache().hasPeaks();
    }));
    // One more tick settles what the finished peaks changed, so the counter starts from a quiet
    // page. JUCE timers need the message loop, so from here on the ticks are the ones called by
    // hand.
    page->timerCallback();

    RepaintCounter repaints (editor);
    const auto dock = page->getDock().getBounds();

    // Nothing changed: only the dock's moving trace asks for paint.
    page->timerCallback();
    EXPECT_EQ (repaints.takeAreas().getBounds(), dock);

    // Automation moves a marker: the first bay's waveform and overview, and the dock's MARKERS.
    setParameter ("OSC1_SAMPLE_LOOP_END", 0.6f);
    page->timerCallback();
    auto asked = repaints.takeAreas();
    auto& bay1 = page->getBay (1);
    // The waveform's bounds are relative to its bay, so the bay's position is added. The page sits
    // at the editor's origin, so no further offset is needed.
    EXPECT_TRUE (asked.containsRectangle (bay1.getWaveformEditor().getBounds() + bay1.getPosition()));
    EXPECT_FALSE (asked.intersectsRectangle (page->getBay (2).getBounds()));

    // A new sample in the second slot repaints that bay.
    install (2);
    // The tick is where the page compares the slot with what it last showed.
    page->timerCallback();
    EXPECT_TRUE (repaints.takeAreas().containsRectangle (page->getBay (2).getBounds()));
}
