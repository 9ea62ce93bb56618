/*
 * Tests the two Delta chassis, the core with its three knobs and wave stepper and the routing
 * strip with its four depths. A test of the core usually changes a parameter, the skin or the
 * clock, calls tick() and then reads the glyph, the glow, the palette or the repainted areas.
 * Skins also arrive through refreshSkin or a look-and-feel change. The core belongs to the fixture
 * and the strip to the test that needs it, and both enter their knobs in the shared sliders.
 */
#include "UI/Oscillator/DeltaCoreComponent.h"
#include "UI/Oscillator/DeltaRoutingComponent.h"

#include "OscillatorPanelTestSupport.h"
#include "OscillatorTestSupport.h"
#include "UI/Foundation/NoteDnaInteractionService.h"
#include "UI/Foundation/NoteDnaWriteGesture.h"
#include "UI/Foundation/ActivityHost.h"
#include "UI/Foundation/EditorActivity.h"
#include "UI/Foundation/MouseEvents.h"
#include "UI/Foundation/RenderProbe.h"
#include "UI/Foundation/RepaintCounter.h"

#include <gtest/gtest.h>

using namespace orvane::test;

namespace
{
// Holds a 120 x 120 core under the host, with the screen test and the clock replaced, so that time
// moves only when a test changes now and the glow's course can be repeated exactly.
struct DeltaFixture : PanelFixture
{
    juce::uint32 now = 0;
    std::unique_ptr<DeltaCoreComponent> core;

    DeltaFixture()
    {
        core = std::make_unique<DeltaCoreComponent> (*this, parameters, sliders);
        core->isOnScreen = [] { return true; };
        core->nowMs = [this] { return now; };
        core->setBounds (0, 0, 120, 120);
        host.addAndMakeVisible (*core);
    }

    ~DeltaFixture() override
    {
        // Empty sliders first: it holds an entry for each knob of the core, and none should
        // outlive its knob.
        sliders.clear();
        core.reset();
    }
};

TEST_F (DeltaFixture, KnobsStepperAndLayoutFollowTheirTable)
{
    struct Row
    {
        ModulatableKnob* knob;
        const char *id, *tooltip, *name;
        int destination;
        juce::Rectangle<int> bounds;
    };

    for (const auto& r : { Row { core->ratioKnob.get(), "DELTA_RATIO", "Delta Ratio", "Delta Ratio", 120, { 41, 41, 38, 38 } },
                           Row { core->amountKnob.get(), "DELTA_AMOUNT", "Delta Mod Amount", "Delta Amount", 123, { 81, 11, 31, 31 } },
                           Row { core->feedbackKnob.get(), "DELTA_FEEDBACK", "Delta Feedback", "Delta Feedback", 121, { 45, 85, 31, 31 } } })
    {
        SCOPED_TRACE (r.id);
        EXPECT_EQ (r.knob->getParameterId(), r.id);
        EXPECT_EQ (r.knob->getTooltip(), r.tooltip);
        EXPECT_EQ (r.knob->getDisplayName(), r.name);
        EXPECT_EQ (r.knob->getDestinationIndex(), r.destination);
        EXPECT_EQ (r.knob->getBounds(), r.bounds);
        EXPECT_EQ (r.knob->getTextBoxPosition(), juce::Slider::NoTextBox);
    }

    EXPECT_EQ (sliders.size(), 3u);
    EXPECT_EQ (core->waveStepper->getBounds(), juce::Rectangle<int> (9, 11, 31, 31));
    EXPECT_EQ (core->waveStepper->getTooltip(), "Delta Wave");
    EXPECT_EQ (&core->getLookAndFeel(), &core->lookAndFeel);
    EXPECT_NE (&core->ratioKnob->getLookAndFeel(), static_cast<juce::LookAndFeel*> (&core->lookAndFeel)) << "the editor's knobs";

    // The attachments bind the knobs.
    setPlain (processor, "DELTA_AMOUNT", 0.75f);
    EXPECT_DOUBLE_EQ (core->amountKnob->getValue(), 0.75);
}

TEST_F (DeltaFixture, TheStepperCyclesAsOneGestureAndFollowsAutomation)
{
    auto* wave = parameters.getParameter ("DELTA_WAVE");
    GestureCounter counter;
    wave->addListener (&counter);

    setPlain (processor, "DELTA_WAVE", 4.0f);
    core->tick();
    EXPECT_EQ (core->waveStepper->wave, 4);

    // Starting from wave 4 the clicks pass the last wave, 5, and wrap to 0. Each result is read
    // only after settle(), once the click has been handled.
    for (int expected : { 5, 0, 1 })
    {
        core->waveStepper->triggerClick();
        settle();
        EXPECT_EQ (juce::roundToInt (plainOf (processor, "DELTA_WAVE")), expected);
        EXPECT_EQ (core->waveStepper->wave, expected);
    }

    EXPECT_EQ (counter.begun[wave->getParameterIndex()], 3);
    // The counter is a local object and the parameter outlives it, so it has to be taken off the
    // listeners here.
    wave->removeListener (&counter);

    // Automation reaches the glyph within one tick; out-of-range raw values are clamped.
    for (auto [raw, shown] : { std::pair { 5.0f, 5 }, { 2.0f, 2 } })
    {
        setPlain (processor, "DELTA_WAVE", raw);
        core->tick();
        EXPECT_EQ (core->waveStepper->wave, shown) << raw;
    }

    // The raw value is read as it is: rounded half to even and clamped to the six waves.
    for (auto [raw, shown] : { std::pair { -0.4f, 0 }, { 2.5f, 2 }, { 7.0f, 5 } })
    {
        // Writing to the raw value goes round the parameter's own range, so values such as -0.4 or
        // 7 can reach the core: they show as 0 and 5, and 2.5 shows as 2, the even neighbour.
        parameters.getRawParameterValue ("DELTA_WAVE")->store (raw);
        core->tick();
        EXPECT_EQ (core->waveStepper->wave, shown) << raw;
    }

    setPlain (processor, "DELTA_WAVE", 2.0f);
    core->tick();

    // A right click offers MIDI learn and never changes the wave.
    juce::PopupMenu shownMenu;
    core->waveStepper->launchMenu = [&shownMenu] (juce::PopupMenu m, std::function<void (int)>) { shownMenu = std::move (m); };
    core->waveStepper->mouseDown (mouseEvent (*core->waveStepper, { 10.0f, 10.0f }, rightButton, { 10.0f, 10.0f }));
    EXPECT_GT (shownMenu.getNumItems(), 0);
    EXPECT_EQ (juce::roundToInt (plainOf (processor, "DELTA_WAVE")), 2);
}

TEST_F (DeltaFixture, WithWriteArmedTheStepperWritesTheNotesLockAndWraps)
{
    NoteDnaInteractionService service (processor, &host);
    service.toggleWrite();
    service.setSelectedNote (60);
    // Wave 5 is the last of the six, so a step from here has to wrap.
    setPlain (processor, "DELTA_WAVE", 5.0f);
    core->tick();

    core->waveStepper->mouseDown (mouseEvent (*core->waveStepper, { 10.0f, 10.0f }, leftButton, { 10.0f, 10.0f }));
    EXPECT_EQ (juce::roundToInt (plainOf (processor, "DELTA_WAVE")), 5) << "the parameter stays";
    EXPECT_EQ (core->waveStepper->wave, 5) << "the glyph shows the parameter";

    bool locked = false;

    for (const auto& lock : processor.getNoteDnaAuthoring().getNoteLocks (60))
        locked = locked || lock.known;

    EXPECT_TRUE (locked) << "the note holds the wrapped value";
}

TEST_F (DeltaFixture, TheGlowFollowsAmountAndFeedbackAndTheSkin)
{
    setPlain (processor, "DELTA_AMOUNT", 1.0f);
    setPlain (processor, "DELTA_FEEDBACK", 1.0f);
    now = (juce::uint32) juce::roundToInt (juce::MathConstants<double>::halfPi / 0.005); // the wobble at its top, clamped away

    // Each tick of the fall below leaves 0.88 of the glow. At that rate 60 ticks leave about
    // 0.0005 of a gap, well within the 0.01 allowed.
    for (int i = 0; i < 60; ++i)
        core->tick();

    EXPECT_FLOAT_EQ (core->getGlowTarget(), 1.0f);
    EXPECT_GT (core->getGlow(), 0.99f);

    setPlain (processor, "DELTA_AMOUNT", 0.0f);
    setPlain (processor, "DELTA_FEEDBACK", 0.0f);
    const float start = core->getGlow();
    core->tick();
    EXPECT_NEAR (core->getGlow(), 0.88f * start, 1.0e-6f);

    // With the tick above these make 37: 0.88 to the power 37 is about 0.0088, while 36 ticks
    // would leave just over 0.01.
    for (int i = 0; i < 36; ++i)
        core->tick();

    EXPECT_LT (core->getGlow(), 0.01f * start + 1.0e-6f) << "about 37 ticks to fall below 1 %";

    // A skin change reaches the palette on the next tick; the same skin rebuilds nothing.
    EXPECT_EQ (core->lookAndFeel.palette, makeDefaultDeltaPalette());
    // The first skin stands in if the catalogue has no light one; otherwise the loop ends on the
    // last light skin.
    const auto* light = &getSkinCatalogue().front();

    for (const auto& skin : getSkinCatalogue())
        if (resolveSkinColourScheme (skin).isLightScheme())
            light = &skin;

    activeSkin = light;
    core->tick();
    EXPECT_EQ (core->getSkinId(), light->id);
    EXPECT_EQ (core->lookAndFeel.palette, makeDeltaPalette (resolveSkinColourScheme (*light)));

    // At rest (amount and feedback at 0, the glow settled) a tick repaints nothing.
    for (int i = 0; i < 80; ++i)
        core->tick();

    // The counter is made after the glow has settled, so it does not see the repaints of the skin
    // change.
    RepaintCounter repaints (*core);
    core->tick();
    EXPECT_EQ (repaints.take(), 0);
    setPlain (processor, "DELTA_WAVE", 1.0f);
    core->tick();
    EXPECT_GT (repaints.take(), 0) << "a new wave repaints";

    // A source dropped on the feedback knob routes to the Delta feedback destination.
    const int slot = core->feedbackKnob->writeRouteFromSource (1);
    ASSERT_GE (slot, 0);
    EXPECT_EQ (juce::roundToInt (plain (slot, "_DST")), 121);

    // Nothing happens while the panel is off screen.
    core->isOnScreen = [] { return false; };
    // The core last showed wave 1, so showing 3 would mean that the tick had done its work off
    // screen.
    setPlain (processor, "DELTA_WAVE", 3.0f);
    core->tick();
    EXPECT_NE (core->waveStepper->wave, 3);
}
// The glow changes the picture only inside the well, and only when its inks reach another
// alpha step: a tick repaints the well then and nothing otherwise.
TEST_F (DeltaFixture, AShimmeringGlowRepaintsItsWellWhenItsInksChange)
{
    setPlain (processor, "DELTA_AMOUNT", 0.5f);
    core->tick();
    RepaintCounter repaints (*core);
    // The chassis is the 120 square less 12 on each side. The well is widened to whole pixels, as
    // repaint areas are whole pixels too.
    const auto well = DeltaLookAndFeel::wellArea ({ 12.0f, 12.0f, 96.0f, 96.0f }).getSmallestIntegerContainer();
    auto painted = core->lookAndFeel.glowInks (core->getGlow(), (double) now);
    int expected = 0, repainted = 0;

    for (int i = 0; i < 120; ++i)
    {
        now += 33;
        core->tick();
        const auto inks = core->lookAndFeel.glowInks (core->getGlow(), (double) now);
        // The test works out the inks for the new glow and time itself and counts the changes; the
        // core's repaints are counted apart, and the two sums must agree.
        expected += inks != painted ? 1 : 0;
        painted = inks;
        const auto areas = repaints.takeAreas();
        repainted += areas.isEmpty() ? 0 : 1;
        EXPECT_TRUE (areas.isEmpty() || well.contains (areas.getBounds())) << "tick " << i;
    }

    EXPECT_EQ (repainted, expected);
    EXPECT_GT (expected, 20);
    EXPECT_LT (expected, 120) << "some ticks leave the inks as they were";

    // In an editor whose ornaments rest the shimmer stops: the settled glow repaints nothing,
    // though the breathing clock runs on.
    ActivityHost editor;

    editor.setBounds (0, 0, 200, 200);
    // This moves the core from the fixture's host to an editor with a clock of its own, which then
    // goes one second past the rest time for ornaments.
    editor.addAndMakeVisible (*core);
    editor.now += EditorActivity::ornamentRestSeconds + 1.0;

    for (int i = 0; i < 200; ++i)
    {
        now += 33;
        core->tick();
    }

    // Drops the areas of the settling ticks, so that the next check covers just the 30 that
    // follow, about one second of breathing.
    repaints.takeAreas();

    for (int i = 0; i < 30; ++i)
    {
        now += 33;
        core->tick();
    }

    EXPECT_TRUE (repaints.takeAreas().isEmpty());
    // The editor is local and the core is not, so the core goes back to the fixture's host before
    // the editor is destroyed.
    host.addAndMakeVisible (*core);
}

// The editor announces a new skin with a look-and-feel change: both chassis take its palette
// then, not a tick later (a still or suspended page would otherwise keep the old skin).
TEST_F (DeltaFixture, ALookAndFeelChangeBringsTheNewSkinToBothChassisAtOnce)
{
    DeltaRoutingComponent strip (*this, parameters, sliders);
    strip.setBounds (0, 0, 120, 120);
    host.addAndMakeVisible (strip);

    for (const auto& skin : getSkinCatalogue())
    {
        activeSkin = &skin;
        // No tick and no refreshSkin follows, so the new palettes can come only from this call.
        host.sendLookAndFeelChange();
        const auto palette = makeDeltaPalette (resolveSkinColourScheme (skin));
        EXPECT_EQ (core->lookAndFeel.palette, palette) << skin.id;
        EXPECT_EQ (strip.lookAndFeel.palette, palette) << skin.id;
    }

    // The strip is destroyed before the fixture, so its entries in sliders have to go while its
    // knobs still exist.
    sliders.clear();
}
} // namespace

namespace
{
TEST_F (PanelFixture, TheRoutingStripPlacesItsFourDepthsAndFollowsTheSkin)
{
    DeltaRoutingComponent strip (*this, parameters, sliders);
    strip.setBounds (0, 0, 120, 120);
    host.addAndMakeVisible (strip);

    struct Row
    {
        const char *id, *tooltip;
        int destination;
        juce::Rectangle<int> bounds;
    };

    // The order is that of strip.knobs, which is indexed below; the label test relies on it too.
    const Row rows[] = { { "FM_DEPTH_A_B", "FM A->B: Main FM/PM Depth", 124, { 44, 75, 33, 33 } },
                         { "FM_DEPTH_B_A", "FM B->A: Cross-Feedback Depth", 127, { 44, 36, 33, 33 } },
                         { "FM_DEPTH_D_A", "Delta->A: Modulator Injection to A", 125, { 1, 4, 33, 33 } },
                         { "FM_DEPTH_D_B", "Delta->B: Modulator Injection to B", 126, { 87, 4, 33, 33 } } };

    for (size_t i = 0; i < 4; ++i)
    {
        SCOPED_TRACE (rows[i].id);
        EXPECT_EQ (strip.knobs[i]->getParameterId(), rows[i].id);
        EXPECT_EQ (strip.knobs[i]->getTooltip(), rows[i].tooltip);
        EXPECT_EQ (strip.knobs[i]->getDisplayName(), rows[i].tooltip);
        EXPECT_EQ (strip.knobs[i]->getDestinationIndex(), rows[i].destination);
        EXPECT_EQ (strip.knobs[i]->getBounds(), rows[i].bounds);
    }

    EXPECT_EQ (strip.getTooltip(), "Flux Router: FM Matrix Controls");
    EXPECT_EQ (strip.getChassisBounds(), juce::Rectangle<float> (12.0f, 12.0f, 96.0f, 96.0f));
    EXPECT_EQ (sliders.size(), 4u);

    // The chassis is upside down: its tab is at the top.
    const auto image = renderComponent (strip, juce::Colours::black);
    // The chassis starts at y = 12, so this pixel lies just inside its top edge at mid-width. The
    // next one is 2 pixels in from the left and bottom of the bounds, where the cut corner leaves
    // the black page.
    EXPECT_NE (image.getPixelAt (60, 13), juce::Colour (juce::Colours::black)) << "the tab";
    EXPECT_EQ (image.getPixelAt (14, 106), juce::Colour (juce::Colours::black)) << "a chamfered corner";

    // Two skins back and forth: the palette is rebuilt each time.
    for (const auto& skin : { std::cref (getSkinCatalogue().back()), std::cref (getSkinCatalogue().front()) })
    {
        // activeSkin keeps a pointer, so the loop uses references to the catalogue's entries;
        // copies in the list would be gone after the loop.
        activeSkin = &skin.get();
        strip.refreshSkin();
        EXPECT_EQ (strip.getSkinId(), skin.get().id);
        EXPECT_EQ (strip.lookAndFeel.palette, makeDeltaPalette (resolveSkinColourScheme (skin.get())));
    }

    sliders.clear();
}

// The labels beside the chassis stand out from every skin's page; those on it keep the
// palette's colour.
TEST_F (PanelFixture, TheRoutingLabelsBesideTheChassisAreReadableOnEveryPage)
{
    DeltaRoutingComponent strip (*this, parameters, sliders);
    strip.setBounds (0, 0, 140, 140);
    host.addAndMakeVisible (strip);

    for (const auto& skin : getSkinCatalogue())
    {
        SCOPED_TRACE (skin.id);
        activeSkin = &skin;
        strip.refreshSkin();
        const auto page = resolveSkinColourScheme (skin).panel.background;
        const auto image = renderComponent (strip, page);

        for (size_t i : { 0u, 2u, 3u }) // A-B under the chassis, D-A and D-B beside it
        {
            const auto knob = strip.knobs[i]->getBounds();
            const juce::Rectangle<int> label (knob.getX(), knob.getBottom() - 1, knob.getWidth(), 10);
            int brightest = 0;

            // Pixels on the chassis are left out. The chassis path is built upright while the
            // strip draws it upside down, so each point is mirrored first: y = 10 is looked up at
            // 140 - 10 = 130.
            for (int y = label.getY(); y < label.getBottom(); ++y)
                for (int x = label.getX(); x < label.getRight(); ++x)
                    if (! strip.lookAndFeel.makeChassisPath (strip.getChassisBounds())
                              .contains (juce::Point<float> ((float) x, (float) y).transformedBy (juce::AffineTransform::verticalFlip (140.0f))))
                        brightest = std::max (brightest, colourDistance (image.getPixelAt (x, y), page));

            EXPECT_GT (brightest, 90) << strip.labels[i];
        }
    }

    sliders.clear();
}
} // namespace
