#include "Support/MessagePump.h"
#include "UI/Editor/EditorPageMap.h"
#include "UI/Foundation/CustomLookAndFeel.h"
#include "UI/Foundation/RenderProbe.h"
#include "UI/Foundation/RepaintCounter.h"
#include "UI/Foundation/SkinCatalogue.h"
#include "UI/Modulation/ModulatableKnobTestSupport.h"
#include "UI/Oscillator/MandalaVisualizer.h"
#include "UI/Prism/Mandalizer_V2.h"
#include "UI/Prism/PrismCoreComponent.h"
#include "UI/Prism/RD_Panel.h"
#include "ViewTestSupport.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
using orvane::test::FakeScheduler;
using orvane::test::setPlain;

struct MutatePageFixture : orvane::test::KnobContext
{
    FakeScheduler time;
    CustomLookAndFeel skinned;
    std::unique_ptr<RD_Panel> page;
    int scopeTakes = 0;
    bool showing = true;


    MutatePageFixture (bool light = false)
    {
        for (const auto& skin : getSkinCatalogue())
            if (resolveSkinColourScheme (skin).isLightScheme() == light)
            {
                skinned.applySkin (skin);
                break;
            }

        host.setLookAndFeel (&skinned);
        page = std::make_unique<RD_Panel> (processor);
        page->postDelayed = time.poster();
        page->clockMs = [this] { return time.now; };
        page->isPageShowing = [this] { return showing; };
        auto copy = page->copyScope;
        page->copyScope = [this, copy] (int n, juce::AudioBuffer<float>& out) {
            ++scopeTakes;
            copy (n, out);
        };
        host.addAndMakeVisible (*page);
        page->setBounds (0, 0, 1060, 636); // lanes of 504 x 600
    }

    ~MutatePageFixture() override
    {
        page.reset();
        host.setLookAndFeel (nullptr);
    }

    int tableRenders (int osc)
    {
        auto& last = osc == 1 ? last1 : last2;
        auto& count = osc == 1 ? count1 : count2;

        if (const auto table = processor.getOscillatorTableIdentity (osc); table != last)
        {
            last = table;
            ++count;
        }

        return count;
    }

    std::shared_ptr<WavetableSet> last1, last2;
    int count1 = 0, count2 = 0;
};

struct MutatePage : MutatePageFixture
    , ::testing::WithParamInterface<bool>
{
    MutatePage() : MutatePageFixture (GetParam()) {}
};

using R = juce::Rectangle<int>;

// Lanes of 600 and 300 px, on a dark and the light skin: header, visualiser, row of buttons
// (MUTATE narrower and 28 px kept free on the light skin), the knob columns.
TEST_P (MutatePage, LanesFollowTheLayoutTable)
{
    const auto light = GetParam();
    auto& lane = page->getLane (1);
    EXPECT_EQ (RD_Panel::laneBounds ({ 0, 0, 1060, 636 })[0], R (18, 18, 504, 600));
    EXPECT_EQ (RD_Panel::laneBounds ({ 0, 0, 1060, 636 })[1], R (538, 18, 504, 600));
    EXPECT_EQ (lane.titleLabel.getBounds(), R (28, 28, 176, 22));
    EXPECT_EQ (lane.orreryButton.getBounds(), R (354, 28, 78, 22));
    EXPECT_EQ (lane.atlasButton.getBounds(), R (434, 28, 78, 22));
    EXPECT_EQ (page->getOrrery (1).getBounds(), R (30, 60, 480, 432)) << "600 - 164 = 436 high, less 2 each side";
    EXPECT_EQ (lane.algoLabel.getBounds(), R (28, 494, 60, 24));
    EXPECT_EQ (lane.algorithmBox.getBounds(), R (88, 494, 208, 24)) << "the same on both skins";
    EXPECT_EQ (lane.autoButton.getBounds(), light ? R (420, 494, 64, 24) : R (448, 494, 64, 24));
    EXPECT_EQ (lane.dnaButton.getBounds(), light ? R (364, 494, 50, 24) : R (392, 494, 50, 24));
    EXPECT_EQ (lane.mutateButton.getBounds(), light ? R (302, 494, 56, 24) : R (302, 494, 84, 24));

    // Main knobs in K = max(240, 0.56 x 484) = 271 px, columns of 67; no secondary knobs for
    // the default algorithm (Wavefold).
    EXPECT_EQ (lane.amountLabel.getBounds(), R (30, 526, 63, 14));
    EXPECT_EQ (lane.amountSlider.getBounds(), R (44, 548, 35, 52));
    EXPECT_EQ (lane.fineSlider.getBounds(), R (245, 548, 35, 52));
    EXPECT_FALSE (lane.secondarySlider1.isVisible());
    EXPECT_TRUE (lane.secondarySlider1.getBounds().isEmpty());

    // Secondary knobs from 10 px right of the main area across the rest (203 px, columns of 67).
    setPlain (processor, "OSC1_MUTATE_MODE", 4);
    EXPECT_EQ (lane.secondarySlider1.getBounds(), R (325, 548, 35, 52));
    EXPECT_EQ (lane.secondaryLabel3.getBounds(), R (445, 526, 63, 14));

    // A lane of 300 px: the visualiser keeps its 200 px minimum.
    page->setBounds (0, 0, 1060, 336);
    EXPECT_EQ (page->getOrrery (2).getBounds(), R (550, 60, 480, 196));

    // Under 20 x 20 nothing is negative.
    page->setBounds (0, 0, 12, 19);
    const juce::Component* everything[] { &page->getOrrery (1), &page->getOrrery (2) };

    for (auto* c : everything)
        EXPECT_TRUE (c->getWidth() >= 0 && c->getHeight() >= 0);

    for (int n : { 1, 2 })
        for (auto* c : page->getLane (n).controls())
            EXPECT_TRUE (c->getWidth() >= 0 && c->getHeight() >= 0 && c->getBounds().isEmpty()) << c->getName();

    orvane::test::renderComponent (*page);
}

// DNA on makes MUTATE and AUTO dormant: disabled on a dark skin, click-through on the light one.
TEST_P (MutatePage, DnaFluxMakesMutateAndAutoDormant)
{
    const auto light = GetParam();
    auto& lane = page->getLane (2);
    lane.dnaButton.triggerClick();
    orvane::test::pumpMessagesUntil ([&] { return lane.dnaButton.getToggleState(); });
    EXPECT_TRUE (page->isDnaFluxEnabled (2));
    EXPECT_FALSE (lane.mutateButton.isEnabled());
    EXPECT_EQ (lane.autoButton.isEnabled(), light);
    bool clicks = false, childClicks = false;
    lane.autoButton.getInterceptsMouseClicks (clicks, childClicks);
    EXPECT_FALSE (clicks && lane.autoButton.isEnabled());
    EXPECT_EQ (lane.autoButton.findColour (juce::TextButton::buttonColourId), page->getLookAndFeelOfPage().palette()[21]);
    EXPECT_TRUE (page->getLane (1).mutateButton.isEnabled()) << "the other lane is untouched";

    // AUTO snaps back; MUTATE renders nothing.
    const auto renders = tableRenders (2);
    lane.autoButton.setToggleState (true, juce::dontSendNotification);
    lane.autoButton.onClick();
    EXPECT_FALSE (lane.autoButton.getToggleState());
    EXPECT_FALSE (processor.isAutoMutateEnabled (2));
    lane.mutateButton.onClick();
    EXPECT_EQ (tableRenders (2), renders);
}

// The views' plates are painted into the page's kept backdrop: the page looks as it does with
// each view painting its own, after a move of the views and at both pixel scales.
TEST_P (MutatePage, TheViewsPlatesJoinThePageBackdropAndLookTheSame)
{
    for (int n : { 1, 2 })
    {
        auto& impl = page->getOrrery (n).getImpl();
        impl.nowSeconds = [] { return 12.5; };
        impl.mandala.clockMs = [] { return 12500u; };
    }

    const auto render = [&] (float scale) {
        auto image = orvane::test::makeCanvas (juce::roundToInt ((float) page->getWidth() * scale),
                                               juce::roundToInt ((float) page->getHeight() * scale), juce::Colours::black);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        page->paintEntireComponent (g, false);
        return image;
    };
    const auto byViews = [&] (bool views) {
        for (int n : { 1, 2 })
            page->getOrrery (n).setPlatePaintedByOwner (! views);
    };

    for (const auto& [width, height] : { std::pair { 1060, 636 }, { 900, 560 } })
        for (const auto scale : { 1.0f, 2.0f })
        {
            SCOPED_TRACE (juce::String (width) + " x " + juce::String (height) + " at " + juce::String (scale));
            page->setSize (width, height);
            const auto kept = render (scale);
            byViews (true);
            EXPECT_LE (orvane::test::largestDifference (kept, render (scale)), 2);
            byViews (false);
        }
}

INSTANTIATE_TEST_SUITE_P (Skins, MutatePage, ::testing::Values (false, true), [] (const auto& skin) {
    return skin.param ? std::string ("Light") : std::string ("Dark");
});

// A skin reaches the views with the editor's look-and-feel change, before any tick, and a light
// skin's views are light through: the plate's well carries no shadow and the atlas's well is the
// display's off-white, so only the views' lines stay dark.
TEST_F (MutatePageFixture, ASkinChangeReachesTheViewsAtOnceAndTheLightViewsHaveNoDarkPatch)
{
    for (int tick = 0; tick < 3; ++tick)
        page->timerCallback();

    const auto darkShare = [this] {
        auto image = orvane::test::makeCanvas (page->getWidth(), page->getHeight(), juce::Colours::black);
        {
            juce::Graphics g (image);
            page->paintEntireComponent (g, false);
        }

        auto& orrery = page->getOrrery (1);
        const auto area = page->getLocalArea (&orrery, orrery.getLocalBounds().reduced (orrery.getWidth() / 5, orrery.getHeight() / 8));
        int dark = 0;

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                dark += image.getPixelAt (x, y).getPerceivedBrightness() < 0.5f ? 1 : 0;

        return (double) dark / (double) (area.getWidth() * area.getHeight());
    };

    ASSERT_TRUE (page->getAtlas (1).isAtlasEnabled());
    EXPECT_GT (darkShare(), 0.5) << "a dark skin's view is a dark well";

    CustomLookAndFeel light;
    for (const auto& skin : getSkinCatalogue())
        if (resolveSkinColourScheme (skin).isLightScheme())
            light.applySkin (skin);

    host.setLookAndFeel (&light);
    EXPECT_LT (darkShare(), 0.03) << "the light skin's atlas, before the next tick";
    page->onOrreryClicked (1);
    EXPECT_LT (darkShare(), 0.03) << "the light skin's orrery";
    host.setLookAndFeel (&skinned);
}

TEST_F (MutatePageFixture, ViewsSwitchPerLaneAndAltAtlasTurnsTheIsometricCamera)
{
    EXPECT_EQ (page->getView (1), 1) << "both lanes start on the atlas";
    page->onOrreryClicked (1);
    EXPECT_EQ (page->getView (1), 0);
    EXPECT_EQ (page->getView (2), 1);
    page->timerCallback();
    EXPECT_FALSE (page->getAtlas (1).isAtlasEnabled()) << "ORRERY switches the atlas off";
    EXPECT_TRUE (page->getAtlas (2).isAtlasEnabled());

    const auto P = page->getLookAndFeelOfPage().palette();
    EXPECT_EQ (page->getLane (1).orreryButton.findColour (juce::TextButton::buttonColourId), P[19]);
    EXPECT_EQ (page->getLane (1).atlasButton.findColour (juce::TextButton::buttonColourId), P[18]);

    page->onAtlasClicked (1, true);
    EXPECT_EQ (page->getView (1), 1);
    EXPECT_EQ (page->getLane (1).atlasButton.getButtonText(), "ATLAS ISO");
    EXPECT_EQ (page->getAtlas (1).getCameraOverride(), 1);

    // ORRERY keeps the flag; ATLAS without Alt shows it again; Alt twice is back to automatic.
    page->onOrreryClicked (1);
    EXPECT_EQ (page->getLane (1).atlasButton.getButtonText(), "ATLAS ISO");
    page->onAtlasClicked (1, false);
    EXPECT_TRUE (page->isIsometric (1));
    page->onAtlasClicked (1, true);
    EXPECT_EQ (page->getLane (1).atlasButton.getButtonText(), "ATLAS");
    EXPECT_EQ (page->getAtlas (1).getCameraOverride(), 0);
    EXPECT_EQ (page->getView (1), 1);
    EXPECT_FALSE (page->isIsometric (2));
}

TEST_F (MutatePageFixture, TheAlgorithmBoxListsTheParametersChoicesAndNamesTheSecondaryKnobs)
{
    auto& lane = page->getLane (1);
    ASSERT_EQ (lane.algorithmBox.getNumItems(), 8);
    EXPECT_EQ (lane.algorithmBox.getItemText (4), "Genesis Recomb");
    EXPECT_EQ (lane.algorithmBox.getItemId (7), 8);

    struct Case
    {
        int algorithm;
        const char* names[3];
        bool shown;
    };

    for (const auto& c : { Case { 0, { "DENS", "DECAY", "GAIN" }, false }, Case { 2, { "DENS", "DECAY", "GAIN" }, false },
                           Case { 3, { "DENS", "DECAY", "GAIN" }, true }, Case { 4, { "SHIFT", "HYBRID", "STIFF" }, true },
                           Case { 5, { "DRIVE", "STABL", "RATE" }, true }, Case { 6, { "DENS", "TILT", "FOCUS" }, true },
                           Case { 7, { "CLUST", "SPREAD", "BRITE" }, true } })
    {
        SCOPED_TRACE (c.algorithm);
        setPlain (processor, "OSC1_MUTATE_MODE", (float) c.algorithm);
        EXPECT_EQ (lane.algorithmBox.getSelectedItemIndex(), c.algorithm);

        for (size_t i = 0; i < 3; ++i)
        {
            EXPECT_EQ (lane.secondaryLabels()[i]->getText(), c.names[i]);
            EXPECT_EQ (lane.secondarySliders()[i]->isVisible(), c.shown);
        }
    }

    // Relabelled knobs still move the shape parameters.
    lane.secondarySlider1.setValue (lane.secondarySlider1.getMinimum(), juce::sendNotificationSync);
    lane.secondarySlider1.setValue (lane.secondarySlider1.getMaximum(), juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (parameters.getParameter ("OSC1_MUTATE_SMF_DENSITY")->getValue(), 1.0f);
}

// MUTATE and AUTO on a real processor, on the test's clock.
TEST_F (MutatePageFixture, MutateRendersAVariationAndAutoReappliesOncePerLaneAfterTheLastChange)
{
    setPlain (processor, "OSC1_WT_TABLE", 3);
    setPlain (processor, "OSC2_WT_TABLE", 5);
    setPlain (processor, "OSC1_MUTATE_MODE", 4);
    setPlain (processor, "OSC2_MUTATE_MODE", 4);
    auto& one = page->getLane (1);
    auto& two = page->getLane (2);
    tableRenders (1);
    tableRenders (2);
    count1 = count2 = 0;

    one.mutateButton.onClick();
    const auto seed = (juce::int64) root["OSC1_MUTATE_SEED"];
    EXPECT_NE (seed, 0);
    EXPECT_EQ (tableRenders (1), 1);
    one.mutateButton.onClick();
    EXPECT_NE ((juce::int64) root["OSC1_MUTATE_SEED"], seed);
    EXPECT_EQ (tableRenders (1), 2);
    EXPECT_TRUE (one.lastTriggerKey.isEmpty());

    // AUTO on: 20 ms later one render and a 360 ms flash, which the tick ends.
    one.autoButton.setToggleState (true, juce::dontSendNotification);
    one.autoButton.onClick();
    EXPECT_TRUE (processor.isAutoMutateEnabled (1));
    time.advance (19);
    EXPECT_EQ (tableRenders (1), 2);
    time.advance (1);
    EXPECT_EQ (tableRenders (1), 3);
    const auto P = page->getLookAndFeelOfPage().palette();
    page->timerCallback();
    EXPECT_EQ (one.autoButton.findColour (juce::TextButton::buttonColourId), P[20]);
    time.advance (360);
    page->timerCallback();
    EXPECT_EQ (one.autoButton.findColour (juce::TextButton::buttonColourId), P[19]);

    // Two secondary knobs within 100 ms: one render, 160 ms after the last; lane 2 on its own.
    two.autoButton.setToggleState (true, juce::dontSendNotification);
    two.autoButton.onClick();
    time.advance (30);
    EXPECT_EQ (tableRenders (2), 1);
    one.secondarySlider1.setValue (0.3 * one.secondarySlider1.getMaximum(), juce::sendNotificationSync);
    two.secondarySlider2.setValue (0.6 * two.secondarySlider2.getMaximum(), juce::sendNotificationSync);
    time.advance (90);
    one.secondarySlider2.setValue (0.4 * one.secondarySlider2.getMaximum(), juce::sendNotificationSync);
    time.advance (159);
    EXPECT_EQ (tableRenders (1), 3);
    EXPECT_EQ (tableRenders (2), 2) << "lane 2's request was not cancelled by lane 1's";
    time.advance (1);
    EXPECT_EQ (tableRenders (1), 4);

    // Changed and back: nothing new; a Prism core of the same oscillator renders nothing twice.
    const auto amount = one.amountSlider.getValue();
    one.amountSlider.setValue (amount + 0.1, juce::sendNotificationSync);
    one.amountSlider.setValue (amount, juce::sendNotificationSync);
    time.advance (500);
    EXPECT_EQ (tableRenders (1), 4);

    PrismCoreComponent core (processor, *this, 1);
    core.postDelayed = time.poster();
    core.bindMutateParameters ("OSC1_MUTATE_AMOUNT", "OSC1_MUTATE_MODE", "OSC1_MUTATE_SMF_DENSITY", "OSC1_MUTATE_SMF_DECAY",
                               "OSC1_MUTATE_SMF_GAIN");
    core.setPage (1);
    one.amountSlider.setValue (0.25, juce::sendNotificationSync);
    time.advance (500);
    EXPECT_EQ (tableRenders (1), 5) << "one edit, followed by the page and the core, renders once";
}

// DNA switched on a Prism core (the parameter moves) refreshes both of the lane's buttons
// through one asynchronous update, also when the change comes from another thread.
TEST_F (MutatePageFixture, DnaSwitchedElsewhereRefreshesBothButtonsThroughOneUpdate)
{
    auto& lane = page->getLane (1);
    lane.lastTriggerKey = "stale";
    setPlain (processor, "OSC1_DNAFLUX_ENABLE", 1.0f);
    EXPECT_TRUE (lane.mutateButton.isEnabled()) << "not before the update";
    EXPECT_TRUE (orvane::test::pumpMessagesUntil ([&] { return ! lane.mutateButton.isEnabled(); }));
    EXPECT_TRUE (lane.dnaButton.getToggleState());
    EXPECT_FALSE (lane.autoButton.isEnabled());
    EXPECT_TRUE (lane.lastTriggerKey.isEmpty());

    std::thread automation ([this] { setPlain (processor, "OSC1_DNAFLUX_ENABLE", 0.0f); });
    automation.join();
    EXPECT_FALSE (lane.mutateButton.isEnabled()) << "off the message thread only a flag is set";
    page->timerCallback();
    EXPECT_TRUE (orvane::test::pumpMessagesUntil ([&] { return lane.mutateButton.isEnabled(); }));
    EXPECT_FALSE (lane.dnaButton.getToggleState());
    EXPECT_TRUE (lane.autoButton.isEnabled());
}

// The tick of a hidden page takes no scope and feeds no view; a shown tick feeds both lanes.
TEST_F (MutatePageFixture, AHiddenTickCopiesNoScopeAndAShownTickFeedsBothLanes)
{
    page->onOrreryClicked (1);
    page->onOrreryClicked (2);
    showing = false;

    for (int i = 0; i < 3; ++i)
        page->timerCallback();

    EXPECT_EQ (scopeTakes, 0);
    EXPECT_FALSE (page->getOrrery (1).getImpl().mandalizer.impl->hasWaveform());

    showing = true;
    page->timerCallback();
    EXPECT_EQ (scopeTakes, 2);

    for (int n : { 1, 2 })
        EXPECT_TRUE (page->getOrrery (n).getImpl().mandalizer.impl->hasWaveform()) << n;
}

// Nothing changed, the page's paint and tick ask the lane buttons for no repaint (each would
// paint the page again under them); a new state does.
TEST_F (MutatePageFixture, AnIdlePageAsksForNoRepaintOfItsButtons)
{
    orvane::test::renderComponent (*page);
    page->timerCallback();
    auto& lane = page->getLane (1);
    orvane::test::RepaintCounter dna (lane.dnaButton), autoSwitch (lane.autoButton);
    auto image = orvane::test::makeCanvas (page->getWidth(), page->getHeight());
    juce::Graphics g (image);
    page->paint (g);
    page->timerCallback();
    EXPECT_EQ (dna.take() + autoSwitch.take(), 0);

    processor.setAutoMutateEnabled (1, true);
    EXPECT_GT (autoSwitch.take(), 0);
}

// Every Mutate parameter is on this page, on a Prism core, or listed on the performance view.
TEST_F (MutatePageFixture, EveryMutateParameterStaysReachable)
{
    const auto bound = RD_Panel::boundParameterIds();
    const auto unbound = RD_Panel::unboundParameterIds (parameters);

    for (const auto& id : parameterIdsOf (EditorPart::Mutate, parameters))
    {
        const auto onCore = id.contains ("WARP_") || (id.contains ("DNAFLUX_") && ! id.endsWith ("SOURCE_FORGE") && ! id.endsWith ("ENABLE"));
        EXPECT_EQ ((int) bound.contains (id) + (int) unbound.contains (id) + (int) onCore, 1) << id;
    }

    EXPECT_TRUE (fxPageStandInParameterIds (parameters).contains ("OSC1_DNAFLUX_SOURCE_FORGE"));

    // The page's controls bind what it says.
    auto& lane = page->getLane (2);
    lane.amountSlider.setValue (lane.amountSlider.getMaximum(), juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (parameters.getParameter ("OSC2_MUTATE_AMOUNT")->getValue(), 1.0f);
    lane.waveSlider.setValue (lane.waveSlider.getMaximum(), juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (parameters.getParameter ("OSC2_WT_POSITION")->getValue(), 1.0f);
    lane.semiSlider.setValue (lane.semiSlider.getMaximum(), juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (parameters.getParameter ("OSC2_SEMITONE")->getValue(), 1.0f);
    lane.fineSlider.setValue (lane.fineSlider.getMinimum(), juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (parameters.getParameter ("OSC2_FINE")->getValue(), 0.0f);
}
} // namespace
