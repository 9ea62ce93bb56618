/*
 * Drives one Prism core on a real processor and checks it from both sides: moving a control must
 * change the right parameter, and changing the processor must show up in the controls. The fixture
 * builds and binds the core, replaces its clock and calls its timer callback directly, so nothing
 * waits for real time except the badge test, which pumps messages. Changes made in the processor
 * are mostly picked up on a tick, whereas page switches and button handlers act at once. The
 * layout test pins exact pixel positions, and the last two tests use the badge button and the
 * honeycomb helpers without a core.
 */
#include "UI/Foundation/MouseEvents.h"
#include "UI/Foundation/RenderProbe.h"
#include "UI/Modulation/ModulatableKnobTestSupport.h"
#include "UI/Oscillator/MandalaVisualizer.h"
#include "UI/Prism/PrismCoreComponent.h"
#include "ViewTestSupport.h"

#include "Support/MessagePump.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
/** A Prism core bound as the synth page binds it, on a real processor. */
struct PrismCoreFixture : orvane::test::KnobContext
{
    std::unique_ptr<PrismCoreComponent> core;
    double seconds = 100.0;
    double fraction = 0.2;

    void make (int osc, int width = 200, int height = 200)
    {
        // Destroys the old core before the new one is built. Assigning alone would construct the
        // second while the first is still bound to the same parameters and shown in the host.
        core.reset();
        core = std::make_unique<PrismCoreComponent> (processor, *this, osc);
        core->clockSeconds = [this] { return seconds; };
        const juce::String n ("OSC" + juce::String (osc));
        core->bindWarpParameters (n + "_WARP_AMOUNT", n + "_WARP_MODE");
        core->bindMutateParameters (n + "_MUTATE_AMOUNT", n + "_MUTATE_MODE", n + "_MUTATE_SMF_DENSITY", n + "_MUTATE_SMF_DECAY",
                                    n + "_MUTATE_SMF_GAIN");
        core->setSize (width, height);
        host.addAndMakeVisible (*core);
    }

    void TearDown() override { core.reset(); }

    float value (const juce::String& id) { return parameters.getParameter (id)->convertFrom0to1 (parameters.getParameter (id)->getValue()); }

    // Calls the timer callback without moving `seconds`: the flip advances by a fixed step per
    // call, while the pulse follows the clock, so the two can be tested apart.
    void tick (int count = 1)
    {
        for (int i = 0; i < count; ++i)
            core->timerCallback();
    }

    void clickTab (int tab)
    {
        // Halfway down the 24 pixel tab strip, 30 pixels in from either end of the default width
        // of 200; a core of another width needs other positions.
        const juce::Point<float> at ((float) (tab == 0 ? 30 : 170), 12.0f);
        core->mouseDown (orvane::test::mouseEvent (*core, at, orvane::test::leftButton, at));
    }

    /** The id a control follows: moving it moves exactly that parameter of the candidates. */
    juce::String followedId (juce::Slider& control, std::initializer_list<juce::String> candidates)
    {
        // Notes each candidate's plain value, moves the control and returns the ids whose values
        // changed, joined by commas. A control attached to two parameters at once returns both ids
        // and one attached to neither returns an empty string, so comparing with a single id
        // catches both mistakes.
        std::vector<float> before;

        for (const auto& id : candidates)
            before.push_back (value (id));

        // A new position each time, so a parameter moved by an earlier call moves again.
        fraction = 0.1 + std::fmod (fraction + 0.618034, 0.8);
        // The fraction stays from 0.1 up to 0.9, clear of the ends of the range: starting at 0.2
        // it goes to 0.118, 0.836 and 0.754. The synchronous notification makes the attachment
        // write the parameter before the values are read again.
        control.setValue (control.getMinimum() + fraction * (control.getMaximum() - control.getMinimum()), juce::sendNotificationSync);
        juce::String moved;
        size_t k = 0;

        for (const auto& id : candidates)
            if (value (id) != before[k++])
                moved += (moved.isEmpty() ? "" : ",") + id;

        return moved;
    }
};
} // namespace

// The controls each page shows and the parameters they follow, for both oscillators, with the
// value texts; DNA flux switched from the processor (the tick) and from the DNA button.
TEST_F (PrismCoreFixture, EachPageAttachesItsControlsToTheParametersOfItsStateOnBothOscillators)
{
    for (const auto osc : { 1, 2 })
    {
        SCOPED_TRACE (osc);
        const juce::String n ("OSC" + juce::String (osc));
        make (osc);
        EXPECT_EQ (core->getPage(), 0) << "the set-up selections never reached the page switch";

        EXPECT_TRUE (core->warpAmountKnob->isVisible());
        EXPECT_TRUE (core->warpDropdown.isVisible());
        EXPECT_FALSE (core->mutateDropdown.isVisible());
        EXPECT_EQ (core->warpAmountKnob->getParameterId(), n + "_WARP_AMOUNT");
        EXPECT_EQ (followedId (*core->warpAmountKnob, { n + "_WARP_AMOUNT", n + "_DNAFLUX_AMOUNT" }), n + "_WARP_AMOUNT");
        EXPECT_EQ (core->warpAmountKnob->getTextFromValue (0.5), "WARP 0.50");
        EXPECT_EQ (core->warpAmountKnob->getTextFromValue (-1.0), "WARP -1.00");
        EXPECT_EQ (core->warpDropdown.getItemText (1), "Bend +/-");
        EXPECT_EQ (core->warpDropdown.getNoteDnaBinding().getParameterId(), n + "_WARP_MODE");
        // Dropdown ids start at 1, because JUCE keeps 0 for no selection, while the parameter
        // counts from 0; item 4 is therefore mode 3.
        core->warpDropdown.setSelectedId (4, juce::sendNotificationSync);
        EXPECT_EQ (juce::roundToInt (value (n + "_WARP_MODE")), 3);

        core->setPage (1);
        EXPECT_TRUE (core->mutationAmountSlider.isVisible());
        EXPECT_FALSE (core->warpDropdown.isVisible());
        EXPECT_EQ (followedId (core->mutationAmountSlider, { n + "_MUTATE_AMOUNT", n + "_DNAFLUX_AMOUNT" }), n + "_MUTATE_AMOUNT");
        EXPECT_EQ (core->mutationAmountSlider.getTextFromValue (0.25), "AMT 0.25");
        core->mutateDropdown.setSelectedId (6, juce::sendNotificationSync); // Chaos Core
        EXPECT_EQ (juce::roundToInt (value (n + "_MUTATE_MODE")), 5);
        EXPECT_EQ (core->smfControls[1].slider->getTextFromValue (1.3), "STABL 1.30");

        const char* smf[] { "_SMF_DENSITY", "_SMF_DECAY", "_SMF_GAIN" };

        for (size_t k = 0; k < 3; ++k)
            EXPECT_EQ (followedId (*core->smfControls[k].slider, { n + "_MUTATE" + smf[k], n + "_DNAFLUX" + smf[k] }), n + "_MUTATE" + smf[k]);

        // DNA flux switched on by the processor: the next tick rebuilds the page.
        orvane::test::setPlain (processor, n + "_DNAFLUX_ENABLE", 1.0f);
        // The switch was made in the parameter alone, so the core learns of it from its timer
        // callback.
        tick();
        EXPECT_TRUE (core->isDnaFluxActive());
        EXPECT_TRUE (core->dnaFluxButton.getToggleState());
        EXPECT_TRUE (core->dnaFluxAmountKnob->isVisible());
        EXPECT_FALSE (core->mutationAmountSlider.isVisible());
        EXPECT_EQ (followedId (*core->dnaFluxAmountKnob, { n + "_MUTATE_AMOUNT", n + "_DNAFLUX_AMOUNT" }), n + "_DNAFLUX_AMOUNT");
        EXPECT_EQ (core->dnaFluxAmountKnob->getTextFromValue (0.5), "FLUX 0.50");
        EXPECT_EQ (core->rerollButton.getComponentID(), "PrismCore.RerollDNA");
        core->mutateDropdown.setSelectedId (8, juce::sendNotificationSync);
        EXPECT_EQ (juce::roundToInt (value (n + "_DNAFLUX_MODE")), 7);

        for (size_t k = 0; k < 3; ++k)
            EXPECT_EQ (followedId (*core->smfControls[k].slider, { n + "_MUTATE" + smf[k], n + "_DNAFLUX" + smf[k] }), n + "_DNAFLUX" + smf[k]);

        // Off again from the DNA button.
        core->dnaFluxButton.setToggleState (false, juce::dontSendNotification);
        // setToggleState without a notification does not call onClick, so the two lines together
        // act out a click: the state changes first, then the handler reads it.
        core->dnaFluxButton.onClick();
        EXPECT_LT (value (n + "_DNAFLUX_ENABLE"), 0.5f);
        EXPECT_FALSE (core->isDnaFluxActive());
        EXPECT_TRUE (core->mutationAmountSlider.isVisible());
        EXPECT_EQ (core->rerollButton.getComponentID(), "PrismCore.Reforge");
        EXPECT_EQ (followedId (core->mutationAmountSlider, { n + "_MUTATE_AMOUNT", n + "_DNAFLUX_AMOUNT" }), n + "_MUTATE_AMOUNT");
    }
}

TEST_F (PrismCoreFixture, TabsSwitchAtOnceTheFlipButtonAtTheMiddleOfTheTurnAndAlgorithmsShowTheirPage)
{
    make (1);
    clickTab (0);
    EXPECT_EQ (core->getPage(), 0);
    EXPECT_FALSE (core->isFlipAnimating()) << "the active tab does nothing";

    clickTab (1);
    EXPECT_EQ (core->getPage(), 1);
    int ticks = 0;

    // The limit of 100 keeps a turn that never ends from hanging the test. A tick moves the turn
    // by 4.5 x 0.033 = 0.1485, so six reach 0.891 and the seventh passes 1, where the position is
    // held.
    while (core->isFlipAnimating() && ticks < 100)
    {
        tick();
        ++ticks;
    }

    EXPECT_EQ (ticks, 7); // 4.5 turns a second: about 0.22 s of 33 ms ticks
    EXPECT_EQ (core->getFlipPosition(), 1.0f);

    // The Flip button turns first; the page follows when the turn passes its middle.
    core->buttonClicked (&core->flipButton);
    // Turning back from 1, three ticks leave 0.5545, still above the middle; the fourth gives
    // 0.406 and brings the page change.
    tick (3);
    EXPECT_EQ (core->getPage(), 1);
    EXPECT_GT (core->getFlipPosition(), 0.5f);
    tick();
    EXPECT_EQ (core->getPage(), 0);
    tick (20);
    EXPECT_EQ (core->getFlipPosition(), 0.0f);

    // Choosing an algorithm shows its page (the page's attachment then shows the parameter's).
    core->mutateDropdown.setSelectedId (2, juce::sendNotificationSync);
    EXPECT_EQ (core->getPage(), 1);
    core->warpDropdown.setSelectedId (2, juce::sendNotificationSync);
    EXPECT_EQ (core->getPage(), 0);
}

// Reforge on a real processor: a new seed and table, and the pulse only for a mutation that
// happened; Reroll DNA rerolls only on the MUTATE page.
TEST_F (PrismCoreFixture, ReforgeRendersANewVariationAndPulsesOnlyOnSuccess)
{
    orvane::test::setPlain (processor, "OSC1_WT_TABLE", 3);
    orvane::test::setPlain (processor, "OSC1_MUTATE_AMOUNT", 0.8f);
    make (1);
    core->setPage (1);
    ASSERT_FALSE (core->isPulseActive());

    // The identity is noted before and after, so a new seed that left the old table in place would
    // still fail.
    const auto table = processor.getOscillatorTableIdentity (1);
    core->buttonClicked (&core->rerollButton);
    EXPECT_TRUE (core->isPulseActive());
    const auto seed = (juce::int64) root["OSC1_MUTATE_SEED"];
    EXPECT_NE (seed, 0);
    EXPECT_NE (processor.getOscillatorTableIdentity (1), table);

    const auto first = processor.getOscillatorTableIdentity (1);
    core->triggerMutation();
    EXPECT_NE ((juce::int64) root["OSC1_MUTATE_SEED"], seed);
    EXPECT_NE (processor.getOscillatorTableIdentity (1), first);

    // The pulse runs a second, then the timer stops repainting.
    seconds += 0.5;
    orvane::test::renderComponent (*core);
    EXPECT_TRUE (core->isPulseActive());
    seconds += 0.6;
    orvane::test::renderComponent (*core);
    EXPECT_FALSE (core->isPulseActive());

    // A refused variation (the processor made none) shows no pulse.
    auto variation = core->requestVariation;
    // The pulse has run out by now, so an active pulse after this call could only come from the
    // refused request. The real callback is put back afterwards because the DNA flux steps need
    // it.
    core->requestVariation = [] (bool) { return false; };
    core->triggerMutation();
    EXPECT_FALSE (core->isPulseActive());
    core->requestVariation = variation;

    // DNA flux: on the WARP page the button only shows the MUTATE page; there it rerolls.
    orvane::test::setPlain (processor, "OSC1_DNAFLUX_ENABLE", 1.0f);
    core->setPage (0);
    // The first call is spent on turning to the MUTATE page and must not pulse; only the second,
    // made on that page, changes the seed.
    core->triggerMutation();
    EXPECT_EQ (core->getPage(), 1);
    EXPECT_FALSE (core->isPulseActive());
    EXPECT_EQ (core->rerollButton.getComponentID(), "PrismCore.RerollDNA");
    const auto before = root["OSC1_DNAFLUX_SEED"];
    core->triggerMutation();
    EXPECT_TRUE (core->isPulseActive());
    EXPECT_NE (root["OSC1_DNAFLUX_SEED"], before);
}

// The Quality badge follows automation and presets; AUTO follows its state property, posted
// when it changes on another thread, and dropped once the component is gone.
TEST_F (PrismCoreFixture, TheBadgesFollowTheProcessorFromAnyThread)
{
    make (1);
    orvane::test::setPlain (processor, "GLOBAL_WT_QUALITY", 1.0f);
    tick();
    EXPECT_TRUE (core->qualityButton.getToggleState());
    core->qualityButton.setToggleState (false, juce::dontSendNotification);
    core->qualityButton.onClick();
    EXPECT_LT (parameters.getParameter ("GLOBAL_WT_QUALITY")->getValue(), 0.5f);

    // join makes sure the property has changed before the next line, yet no message has been
    // handled. A badge that was already on would therefore have been touched from the worker
    // thread.
    std::thread ([this] { processor.setAutoMutateEnabled (1, true); }).join();
    EXPECT_FALSE (core->autoButton.getToggleState()) << "nothing touched off the message thread";
    EXPECT_TRUE (orvane::test::pumpMessagesUntil ([this] { return core->autoButton.getToggleState(); }));

    std::thread ([this] { processor.setAutoMutateEnabled (1, false); }).join();
    // The order matters: the change is posted first, the core is destroyed next, and only then are
    // messages pumped, so the call arrives after its target has gone. The predicate never holds,
    // which makes the pump run to its limit.
    core.reset();
    orvane::test::pumpMessagesUntil ([] { return false; }, 30); // the posted call finds nothing
    EXPECT_FALSE (processor.isAutoMutateEnabled (1));
}

TEST_F (PrismCoreFixture, LayoutAtFullSizeAndOnAStripTooShortForTheBody)
{
    // At this size the body spans y = 24 to 135. The mandala is inset by 4 on each side, which
    // gives 192 x 103, and the corner buttons sit 12 from the left and right edges and 10 from the
    // top and bottom of the body.
    make (1);
    // 200 x 200: tab strip 24, control strip 65, h' = 111.
    EXPECT_EQ (core->mandala->getBounds(), juce::Rectangle<int> (4, 28, 192, 103));
    EXPECT_EQ (core->getOuterHexagon().getBounds().getCentre().roundToInt(), juce::Point<int> (100, 79));
    EXPECT_NEAR (core->getOuterHexagon().getBounds().getWidth(), 2.0f * 0.45f * 111.0f, 0.01f); // R = 0.45 x 111
    EXPECT_NEAR (core->getInnerHexagon().getBounds().getWidth(), 0.92f * 2.0f * 0.45f * 111.0f, 0.01f);
    ASSERT_EQ (core->getSpokes().size(), 6u);
    // Five pixels below the body, and centred: (200 - 112) / 2 = 44.
    EXPECT_EQ (core->warpDropdown.getBounds(), juce::Rectangle<int> (44, 140, 112, 17));
    EXPECT_EQ (core->mutateDropdown.getBounds(), core->warpDropdown.getBounds());
    EXPECT_EQ (core->auditionButton.getBounds(), juce::Rectangle<int> (12, 34, 22, 22));
    EXPECT_EQ (core->rerollButton.getBounds(), juce::Rectangle<int> (166, 34, 22, 22));
    EXPECT_EQ (core->qualityButton.getBounds(), juce::Rectangle<int> (12, 103, 22, 22));
    EXPECT_EQ (core->dnaFluxButton.getBounds(), juce::Rectangle<int> (166, 103, 22, 22));
    EXPECT_EQ (core->warpAmountKnob->getBounds(), juce::Rectangle<int> (86, 165, 28, 28));
    EXPECT_TRUE (core->auditionButton.isVisible() && core->qualityButton.isVisible());
    EXPECT_FALSE (core->rerollButton.isVisible() || core->dnaFluxButton.isVisible());

    core->setPage (1);

    // Each pair is a dropdown item and the number of knobs its algorithm shows: the amount alone,
    // or the amount with three more.
    for (const auto& [item, knobs] : std::initializer_list<std::pair<int, int>> { { 1, 1 }, { 3, 1 }, { 4, 4 }, { 8, 4 } })
    {
        SCOPED_TRACE (item);
        core->mutateDropdown.setSelectedId (item, juce::sendNotificationSync);
        // The row of knobs is centred in both cases. One knob of 28 starts at (200 - 28) / 2 = 86;
        // four with gaps of 6 take 130 and start at 35, and the others follow every 34 pixels from
        // 69.
        EXPECT_EQ (core->mutationAmountSlider.getBounds(), knobs == 1 ? juce::Rectangle<int> (86, 165, 28, 28)
                                                                      : juce::Rectangle<int> (35, 165, 28, 28));

        for (size_t k = 0; k < 3; ++k)
        {
            EXPECT_EQ (core->smfControls[k].slider->isVisible(), knobs == 4);
            EXPECT_FALSE (core->smfControls[k].label->isVisible());

            if (knobs == 4)
            {
                EXPECT_EQ (core->smfControls[k].slider->getBounds(), juce::Rectangle<int> (69 + 34 * (int) k, 165, 28, 28));
            }
        }

        for (auto* b : { &core->auditionButton, &core->qualityButton, &core->rerollButton, &core->dnaFluxButton })
            EXPECT_TRUE (b->isVisible());
    }

    // Height 24: only the card and the header; height 25: a body of nothing.
    for (const auto height : { 24, 25 })
    {
        SCOPED_TRACE (height);
        core->setSize (200, height);
        // A rectangle is empty as soon as one side is zero. The mandala keeps its width of 192 and
        // loses only its height, which the width check below confirms.
        EXPECT_TRUE (core->mandala->getBounds().isEmpty());
        EXPECT_TRUE (core->getOuterHexagon().getBounds().isEmpty());
        EXPECT_EQ (core->mandala->getWidth(), 192);
        const auto image = orvane::test::renderComponent (*core, juce::Colours::transparentBlack);
        EXPECT_GT (image.getPixelAt (100, 12).getAlpha(), 0); // the header
        EXPECT_TRUE (core->getHelpAnchorBounds().isEmpty());
    }
}

TEST (PrismCoreWidgets, TheAutoBadgeFlashesFor360MillisecondsAndTinyButtonsPaintNothing)
{
    PrismCoreComponent::AutoMutateOverlayButton button;
    double now = 1000.0;
    button.clockMs = [&] { return now; };
    EXPECT_FALSE (button.isFlashing()) << "never re-applied";

    // The flash fades in a straight line over its 360 ms: after 100 ms it is at 1 - 100 / 360 =
    // 0.72. The steps below stop at 359 ms, still flashing, and at exactly 360 ms, where it has
    // ended.
    button.lastAutoApplyMs = now - 100.0;
    EXPECT_TRUE (button.isFlashing());
    EXPECT_NEAR (button.flashAmount(), 0.72f, 0.01f);
    now += 259.0;
    EXPECT_TRUE (button.isFlashing());
    now += 1.0;
    EXPECT_FALSE (button.isFlashing());
    EXPECT_EQ (button.flashAmount(), 0.0f);

    for (const auto& [w, h] : std::initializer_list<std::pair<int, int>> { { 2, 12 }, { 38, 2 } })
    {
        button.setSize (w, h);
        EXPECT_FALSE (orvane::test::hasInk (orvane::test::renderComponent (button, juce::Colours::transparentBlack)));
    }

    button.setSize (38, 12);
    // The flash is over by now, so the ink comes from the switched-on badge itself and not from a
    // leftover flash.
    button.setToggleState (true, juce::dontSendNotification);
    EXPECT_TRUE (orvane::test::hasInk (orvane::test::renderComponent (button, juce::Colours::transparentBlack)));
}

TEST (PrismCoreWidgets, TheHoneycombRowsRunFromFourteenAboveWithOddRowsShifted)
{
    const auto centres = PrismCoreComponent::hexGridCentres ({ 0.0f, 0.0f, 100.0f, 50.0f });
    // The spacing follows from hexagons of radius 7: a width of 7 x sqrt (3) = 12.12 and rows 1.5
    // x 7 = 10.5 apart. Centres within a row are two widths apart, so the top row runs -12.12,
    // 12.12, 36.37, 60.62, 84.87 and 109.12; the next would pass 112.12.
    const auto w = 7.0f * std::sqrt (3.0f);
    std::vector<float> rows;
    std::vector<float> firstX;

    // Centres arrive row by row, so a change of y marks the first centre of a new row.
    for (const auto& c : centres)
        if (rows.empty() || c.y != rows.back())
        {
            rows.push_back (c.y);
            firstX.push_back (c.x);
        }

    EXPECT_EQ (rows, (std::vector<float> { -14.0f, -3.5f, 7.0f, 17.5f, 28.0f, 38.5f, 49.0f, 59.5f }));

    for (size_t r = 0; r < rows.size(); ++r)
        EXPECT_NEAR (firstX[r], -w + (r % 2 == 1 ? w / 2.0f : 0.0f), 1e-4f) << rows[r];

    // A row holds every other position up to the right edge plus a hexagon.
    EXPECT_EQ (std::count_if (centres.begin(), centres.end(), [] (auto c) { return c.y == -14.0f; }), 6); // -w .. 100 + w

    auto image = orvane::test::makeCanvas (100, 50);
    {
        // The inner scope ends the Graphics before the pixels are read, so a native drawing
        // context has finished writing to the image.
        juce::Graphics g (image);
        PrismCoreComponent::drawHexGridBackdrop (g, { 0.0f, 0.0f, 100.0f, 50.0f });
        PrismCoreComponent::drawHexGridBackdrop (g, { 0.0f, 0.0f, 0.0f, 50.0f }); // nothing
    }
    EXPECT_EQ (image.getPixelAt (50, 25).getAlpha(), 255);
    EXPECT_LT (image.getPixelAt (0, 0).getAlpha(), 255) << "rounded corner";
}
