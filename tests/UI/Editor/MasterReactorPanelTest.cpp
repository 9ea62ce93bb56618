#include "EditorTestSupport.h"
#include "UI/Editor/MasterReactorPanel.h"
#include "UI/Prism/HyperUnisonViz.h"
#include "UI/Foundation/MouseEvents.h"
#include "UI/Foundation/RenderProbe.h"
#include "UI/Foundation/RepaintCounter.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using Mode = MasterReactorPanel::ReactorCoreMode;

/** A master section of the editor's size on its own, with a clock the test moves. */
struct MasterSectionFixture : ::testing::Test
{
    CopperWrenAudioProcessor processor;
    PanelBase::SliderAttachments sliders;
    PanelBase::ComboBoxAttachments comboBoxes;
    PanelBase::ButtonAttachments buttons;
    double now = 1000.0;
    std::unique_ptr<MasterReactorPanel> panel;

    MasterSectionFixture()
    {
        panel = std::make_unique<MasterReactorPanel> (processor, processor.getValueTreeState(), sliders, comboBoxes, buttons);
        panel->clock = [this] { return now; };
        panel->setBounds (0, 0, 90, 822);
    }

    ~MasterSectionFixture() override
    {
        sliders.clear();
        panel.reset();
    }

    /** One 16 ms tick of the panel. */
    void tick (int count = 1)
    {
        for (int i = 0; i < count; ++i)
        {
            now += 16.0;
            panel->tick();
        }
    }

    /** Measures one block of a constant level on both channels through the processor's meter. */
    void feedMeter (float amplitude)
    {
        juce::AudioBuffer<float> block (2, 480);

        for (int ch = 0; ch < 2; ++ch)
            juce::FloatVectorOperations::fill (block.getWritePointer (ch), amplitude, 480);

        processor.getOutputMeter().process (block, 480);
    }

    void leftClickAt (juce::Point<int> p)
    {
        panel->mouseDown (orvane::test::mouseEvent (*panel, p.toFloat(), orvane::test::leftButton, p.toFloat()));
    }

    /** The item of the settings menu with that text (searching the Themes submenu too). */
    static const juce::PopupMenu::Item* findItem (const juce::PopupMenu& menu, const juce::String& text)
    {
        for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
            if (it.getItem().text == text)
                return &it.getItem();

        return nullptr;
    }
};

//==============================================================================
TEST (MasterReactorMeter, BallisticsRiseAtOnceFallTwoDecibelsATickAndDropBelowSixtyToSilence)
{
    struct Case
    {
        const char* name;
        float startDb;
        std::vector<float> incoming;
        std::vector<float> shown;
    };

    const std::vector<Case> cases {
        { "instant attack", -100.0f, { 0.0f, -3.0f }, { 0.0f, -2.0f } },
        { "release stops at the new level", -10.0f, { -11.0f, -11.0f }, { -11.0f, -11.0f } },
        { "louder mid-release jumps up", -20.0f, { -40.0f, -5.0f }, { -22.0f, -5.0f } },
        { "-59.9 stays", -100.0f, { -59.9f }, { -59.9f } },
        { "-60.1 is silence at once", -100.0f, { -60.1f }, { -100.0f } },
        { "exactly -60 stays", -58.0f, { -100.0f }, { -60.0f } },
    };

    for (const auto& c : cases)
    {
        auto shown = c.startDb;

        for (size_t i = 0; i < c.incoming.size(); ++i)
        {
            shown = MasterReactorPanel::advanceMeterDb (shown, c.incoming[i]);
            EXPECT_FLOAT_EQ (shown, c.shown[i]) << c.name << ", tick " << i + 1;
        }
    }

    // From 0 dB to silence: 2 dB a tick, -60 at tick 30, silence at tick 31 (about 0.5 s).
    auto shown = 0.0f;

    for (int tick = 1; tick <= 31; ++tick)
    {
        shown = MasterReactorPanel::advanceMeterDb (shown, -100.0f);
        EXPECT_FLOAT_EQ (shown, tick < 31 ? -2.0f * (float) tick : -100.0f) << "tick " << tick;
    }
}

TEST_F (MasterSectionFixture, MeterFollowsTheProcessorAndTheClipLatchHoldsUntilClickedInThePlasmaMeter)
{
    processor.getOutputMeter().prepare (48000.0);
    feedMeter (0.5f);
    tick();

    const auto rms = processor.getOutputMeter().getRmsDecibels (0);
    EXPECT_GT (rms, -60.0f);
    EXPECT_FLOAT_EQ (panel->getMeterDb (0), rms);
    EXPECT_FLOAT_EQ (panel->getPeakHoldDb (1), processor.getOutputMeter().getPeakDecibels (1));
    EXPECT_FALSE (panel->isClipLatched());

    feedMeter (1.5f);
    tick();
    EXPECT_TRUE (panel->isClipLatched());

    // A click outside the display, or with the Hyper-Flux Core shown, acknowledges nothing.
    leftClickAt (panel->getKnobArea().getCentre());
    EXPECT_TRUE (panel->isClipLatched());

    panel->setReactorCoreMode (Mode::HyperFluxCore);
    leftClickAt (panel->getDisplayArea().getCentre());
    EXPECT_TRUE (panel->isClipLatched());
    EXPECT_TRUE (processor.getOutputMeter().hasClipped());

    panel->setReactorCoreMode (Mode::PlasmaMeter);
    leftClickAt (panel->getDisplayArea().getCentre());
    EXPECT_FALSE (panel->isClipLatched());
    EXPECT_FALSE (processor.getOutputMeter().hasClipped());

    // The latch stays after the clipping ends until the next click.
    feedMeter (1.5f);
    tick();
    feedMeter (0.1f);
    tick (5);
    EXPECT_TRUE (panel->isClipLatched());
}

TEST_F (MasterSectionFixture, ShieldOpensAndClosesAndTheCoreSwitchesThreeHundredMillisecondsAfterTheShieldCloses)
{
    EXPECT_EQ (panel->getReactorCoreMode(), Mode::PlasmaMeter);
    EXPECT_TRUE (panel->isShieldClosed());
    EXPECT_FLOAT_EQ (panel->getShieldPosition(), 1.0f);
    EXPECT_EQ (panel->getLevelCaption().findColour (juce::Label::textColourId), juce::Colours::white.withAlpha (0.7f));

    // Opening eases by 10 % of the distance a tick, closing by 18 %.
    panel->getShieldButton().onClick();

    ASSERT_FALSE (panel->isShieldClosed());
    tick();
    EXPECT_NEAR (panel->getShieldPosition(), 0.9f, 1e-6f);
    tick();
    EXPECT_NEAR (panel->getShieldPosition(), 0.81f, 1e-6f);
    panel->toggleShield();
    tick();
    EXPECT_NEAR (panel->getShieldPosition(), 0.81f + 0.19f * 0.18f, 1e-6f);

    // Hyper-Flux requested at t: shield closes, the switch waits until t + 300 ms.
    panel->toggleShield();
    ASSERT_FALSE (panel->isShieldClosed());
    const auto requestedAt = now;
    panel->requestReactorCoreMode (Mode::HyperFluxCore);
    EXPECT_TRUE (panel->isShieldClosed());

    while (now + 16.0 < requestedAt + MasterReactorPanel::coreSwitchDelayMs)
    {
        tick();
        ASSERT_EQ (panel->getReactorCoreMode(), Mode::PlasmaMeter) << "at " << now - requestedAt << " ms";
    }

    tick();
    EXPECT_EQ (panel->getReactorCoreMode(), Mode::HyperFluxCore);
    EXPECT_NE (panel->getVisualiser(), nullptr);
    EXPECT_FALSE (panel->isShieldClosed());

    // Open in Hyper-Flux the shield breathes around 0.05 rather than opening fully.
    tick (120);
    EXPECT_NEAR (panel->getShieldPosition(), 0.05f, 0.012f);

    // The mode in force changes nothing; the shield button in Hyper-Flux returns to the meter.
    panel->requestReactorCoreMode (Mode::HyperFluxCore);
    EXPECT_FALSE (panel->isShieldClosed());
    EXPECT_FALSE (panel->hasPendingCoreSwitch());

    panel->toggleShield();
    EXPECT_TRUE (panel->isShieldClosed());
    tick (18);
    EXPECT_EQ (panel->getReactorCoreMode(), Mode::HyperFluxCore);
    tick (2);
    EXPECT_EQ (panel->getReactorCoreMode(), Mode::PlasmaMeter);
    EXPECT_EQ (panel->getVisualiser(), nullptr);
    EXPECT_FALSE (panel->isShieldClosed());
}

TEST_F (MasterSectionFixture, AtRestNothingRepaintsAndTheTickAsksForNoFramesUntilSoundOrTheShieldMoves)
{
    processor.getOutputMeter().prepare (48000.0);
    panel->setVisible (true);
    orvane::test::RepaintCounter repaints (*panel);

    /** Ticks until the panel reports rest; the number of ticks, or -1 when it never rests. */
    auto ticksUntilRest = [this]
    {
        for (int i = 1; i <= 400; ++i)
        {
            now += 16.0;

            if (! panel->tick())
                return i;
        }

        return -1;
    };

    // Silence under the closed shield, as the editor opens.
    EXPECT_EQ (ticksUntilRest(), 1);
    tick (10);
    EXPECT_EQ (repaints.take(), 0);

    // Sound: the meter moves under the closed shield, which hides it, so nothing is painted;
    // once the sound is gone it falls to rest and stops.
    feedMeter (0.5f);
    now += 16.0;
    EXPECT_TRUE (panel->tick());
    EXPECT_EQ (repaints.take(), 0) << "the shield hides the meter";

    for (int block = 0; block < 300; ++block)   // three seconds of silence
        feedMeter (0.0f);

    EXPECT_GT (ticksUntilRest(), 1);
    EXPECT_FLOAT_EQ (panel->getMeterDb (0), MasterReactorPanel::silenceDb);
    EXPECT_FLOAT_EQ (panel->getMeterDb (1), MasterReactorPanel::silenceDb);
    repaints.take();
    tick (10);
    EXPECT_EQ (repaints.take(), 0);

    // The shield opens all the way and then rests exactly open.
    panel->toggleShield();
    EXPECT_GT (ticksUntilRest(), 20);
    EXPECT_EQ (panel->getShieldPosition(), 0.0f);
    repaints.take();
    tick (10);
    EXPECT_EQ (repaints.take(), 0);

    // Under the open shield a sound repaints the meter's area and nothing else of the panel.
    repaints.takeAreas();
    feedMeter (0.5f);
    now += 16.0;
    EXPECT_TRUE (panel->tick());
    EXPECT_GT (repaints.take(), 0);
    const auto areas = repaints.takeAreas();
    EXPECT_FALSE (areas.isEmpty());
    EXPECT_TRUE (panel->getDisplayArea().contains (areas.getBounds())) << areas.getBounds().toString();

    for (int block = 0; block < 300; ++block)
        feedMeter (0.0f);

    EXPECT_GT (ticksUntilRest(), 1);

    // The Hyper-Flux Core animates on every frame.
    panel->setReactorCoreMode (Mode::HyperFluxCore);
    now += 16.0;
    EXPECT_TRUE (panel->tick());
    EXPECT_EQ (ticksUntilRest(), -1);
}

TEST_F (MasterSectionFixture, LayoutOfTheEditorStripAndOfAPanelTooShortForADisplay)
{
    EXPECT_EQ (panel->getMacroStripArea(), juce::Rectangle<int> (6, 798, 78, 18));
    EXPECT_EQ (panel->getMacroButton().getBounds(), juce::Rectangle<int> (10, 798, 70, 18));
    EXPECT_EQ (panel->getDisplayArea(), juce::Rectangle<int> (6, 40, 78, 692));
    EXPECT_EQ (panel->getShieldButtonArea(), juce::Rectangle<int> (33, 5, 24, 24));
    EXPECT_EQ (panel->getKnobArea().getWidth(), 40);   // the zone is 40 high once the caption row is taken
    EXPECT_EQ (panel->getLevelKnob().getBounds(), panel->getKnobArea());

    panel->toggleMicroEtchedSkin();
    EXPECT_EQ (panel->getShieldButtonArea(), juce::Rectangle<int> (33, 6, 24, 24));

    panel->setBounds (0, 0, 90, 130);
    EXPECT_TRUE (panel->getDisplayArea().isEmpty());
    leftClickAt ({ 45, 60 });   // nothing to acknowledge and nowhere to click: no crash
    const auto image = orvane::test::renderComponent (*panel);
    EXPECT_EQ (image.getWidth(), 90);
}

//==============================================================================
TEST_F (MasterSectionFixture, SettingsMenuTicksThePanelStateAndEveryItemActs)
{
    float chosenScale = 0.0f;
    std::vector<bool> monitorChoices;
    juce::StringArray keys;
    int idChoices = 0;
    panel->onInterfaceScaleChosen = [&] (float s) { chosenScale = s; };
    panel->onScaleToMonitorChanged = [&] (bool on) { monitorChoices.push_back (on); };
    panel->onThemeKeySelected = [&] (const juce::String& key) { keys.add (key); };
    panel->onThemeIdSelected = [&] (ThemeID) { ++idChoices; };

    juce::StringArray headers;
    auto menu = panel->buildSettingsMenu();

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (it.getItem().isSectionHeader)
            headers.add (it.getItem().text);

    EXPECT_EQ (headers.joinIntoString ("|"), "REACTOR CORE|REACTOR SETTINGS|INTERFACE SCALE");
    EXPECT_TRUE (findItem (menu, "Plasma Meter")->isTicked);
    EXPECT_FALSE (findItem (menu, "Hyper-Flux Core")->isTicked);
    EXPECT_TRUE (findItem (menu, "Floating HUD")->isTicked);
    EXPECT_FALSE (findItem (menu, "Skin: Micro-Etched")->isTicked);
    EXPECT_TRUE (findItem (menu, "100%")->isTicked);
    EXPECT_TRUE (findItem (menu, "Orvane Black")->isTicked);
    EXPECT_EQ (findItem (menu, "Micro-Etched"), nullptr) << "the overlay skin is no theme";

    // Scale ticks within 0.01; a scale between the steps is shown ticked, not offered. The
    // monitor switch sends the negation of the current state.
    panel->currentScale = 1.2f;
    menu = panel->buildSettingsMenu();
    for (const auto* text : { "50%", "75%", "100%", "125%", "150%", "175%", "200%" })
        EXPECT_FALSE (findItem (menu, text)->isTicked) << text;
    ASSERT_NE (findItem (menu, "120% (fits the screen)"), nullptr);
    EXPECT_TRUE (findItem (menu, "120% (fits the screen)")->isTicked);
    EXPECT_FALSE (findItem (menu, "120% (fits the screen)")->isEnabled);

    panel->currentScale = 1.255f;
    menu = panel->buildSettingsMenu();
    EXPECT_TRUE (findItem (menu, "125%")->isTicked);
    findItem (menu, "175%")->action();
    EXPECT_FLOAT_EQ (chosenScale, 1.75f);

    findItem (menu, "Scale to Monitor Size")->action();
    panel->scaleToMonitorEnabled = true;
    menu = panel->buildSettingsMenu();
    EXPECT_TRUE (findItem (menu, "Scale to Monitor Size")->isTicked);
    findItem (menu, "Scale to Monitor Size")->action();
    EXPECT_EQ (monitorChoices, (std::vector<bool> { true, false }));

    // Theme items report by id through the key callback only; an unknown active id ticks none.
    menu = panel->buildSettingsMenu();
    findItem (menu, "Orvane Albino")->action();
    EXPECT_EQ (keys.joinIntoString ("|"), "orvane.albino");
    EXPECT_EQ (idChoices, 0);

    panel->selectSkin ("etched.shield");
    panel->selectSkin ("no.such.skin");
    EXPECT_EQ (keys.size(), 1);

    panel->setActiveThemeKey ("Orvane.Black");
    EXPECT_EQ (panel->getActiveThemeKey(), "Orvane.Black");
    menu = panel->buildSettingsMenu();
    for (const auto& skin : getThemeMenuSkins())
        EXPECT_FALSE (findItem (menu, skin.displayName)->isTicked) << skin.displayName;

    // Core, HUD and Micro-Etched items act on the panel.
    menu = panel->buildSettingsMenu();
    findItem (menu, "Hyper-Flux Core")->action();
    EXPECT_TRUE (panel->hasPendingCoreSwitch());
    findItem (menu, "Floating HUD")->action();
    EXPECT_FALSE (panel->floatingHudEnabled);
    findItem (menu, "Skin: Micro-Etched")->action();
    EXPECT_TRUE (panel->microEtchedSkinEnabled);

    // The menu's actions outlive nothing: once the panel is gone they do nothing.
    const auto lateAction = findItem (panel->buildSettingsMenu(), "Floating HUD")->action;
    menu = juce::PopupMenu();
    sliders.clear();
    panel.reset();
    lateAction();
}

TEST (MasterReactorLookAndFeels, MenuItemSizesAndKnobColours)
{
    ReactorMenuLookAndFeel menu;
    struct Size { const char* text; bool separator; int standard; int width; int height; };

    for (const auto& c : { Size { "", true, 16, 50, 8 }, Size { "", true, 6, 50, 4 }, Size { "", true, 30, 50, 15 } })
    {
        int w = 0, h = 0;
        menu.getIdealPopupMenuItemSize (c.text, c.separator, c.standard, w, h);
        EXPECT_EQ (w, c.width);
        EXPECT_EQ (h, c.height);
    }

    int w = 0, h = 0;
    menu.getIdealPopupMenuItemSize ("75%", false, 16, w, h);
    EXPECT_EQ (w, 88);
    EXPECT_EQ (h, 20);
    menu.getIdealPopupMenuItemSize (juce::String::repeatedString ("WIDE ", 40), false, 24, w, h);
    EXPECT_EQ (w, 360);
    EXPECT_EQ (h, 24);

    ReactorKnobLookAndFeel knob;
    EXPECT_EQ (knob.valueColour (0.0f), juce::Colour (0xff00ff88));
    EXPECT_EQ (knob.valueColour (0.5f), juce::Colour (0xff00e0ff));
    EXPECT_EQ (knob.valueColour (1.0f), juce::Colour (0xffff4400));
    knob.lightScheme = true;
    EXPECT_EQ (knob.valueColour (0.3f), knob.reactorPalette[5]);
}

//==============================================================================
/** The master section inside a skinned parent, painted with the shield open. */
struct MasterPaintingFixture : MasterSectionFixture
{
    CustomLookAndFeel lookAndFeel;
    juce::Component host;

    void skin (const char* id)
    {
        lookAndFeel.applySkin (*findSkin (id));
        host.setLookAndFeel (&lookAndFeel);
        host.setBounds (0, 0, 90, 822);
        host.addAndMakeVisible (*panel);
        panel->setShieldPosition (0.0f);
    }

    ~MasterPaintingFixture() override
    {
        host.removeAllChildren();
        host.setLookAndFeel (nullptr);
    }

    /** The centre of meter segment i (0 at the bottom) of the left (0) or right (1) column. */
    juce::Point<int> segmentCentre (int channel, int i) const
    {
        const auto area = panel->getDisplayArea().toFloat().reduced (2.0f);
        const auto pitch = area.getHeight() / 64.0f;
        const auto x = area.getX() + area.getWidth() / 2.0f - 12.0f + (channel == 0 ? 5.0f : 19.0f);
        const auto y = area.getBottom() - (float) (i + 1) * pitch + pitch * 0.35f;
        return { juce::roundToInt (x), juce::roundToInt (y) };
    }
};

TEST_F (MasterPaintingFixture, MeterColumnsLightTheSegmentsAtOrBelowTheLevelThePeakMarkerAndTheClipLightInDarkAndLightSkins)
{
    for (const auto* id : { "orvane.black", "orvane.albino" })
    {
        skin (id);
        panel->setMeterDisplay (-30.0f, -6.0f, -100.0f, -58.8f, false);
        auto image = orvane::test::renderComponent (*panel);
        const auto unlit = image.getPixelAt (segmentCentre (0, 40).x, segmentCentre (0, 40).y);

        auto isLit = [&] (int channel, int i)
        {
            const auto p = segmentCentre (channel, i);
            return orvane::test::colourDistance (image.getPixelAt (p.x, p.y), unlit) > 40;
        };

        // -30 dB: segment 31 stands for -30.48 dB and is lit, segment 32 (-29.52 dB) is not.
        EXPECT_TRUE (isLit (0, 0)) << id;
        EXPECT_TRUE (isLit (0, 31)) << id;
        EXPECT_FALSE (isLit (0, 32)) << id;
        // -6 dB: up to segment 56 (-6.67 dB); 57 stands for -5.71 dB.
        EXPECT_TRUE (isLit (1, 56)) << id;
        EXPECT_FALSE (isLit (1, 57)) << id;
        EXPECT_FALSE (isLit (0, 63)) << id << ": no clip light";

        // A peak of -58.8 dB lies in the bands of segments 0 and 1 only.
        panel->setMeterDisplay (-100.0f, -100.0f, -100.0f, -58.8f, false);
        image = orvane::test::renderComponent (*panel);
        EXPECT_FALSE (isLit (0, 0)) << id;
        EXPECT_TRUE (isLit (1, 0)) << id;
        EXPECT_TRUE (isLit (1, 1)) << id;
        EXPECT_FALSE (isLit (1, 2)) << id;

        // The clip light and a peak above 0 dB both light the top segment red and white.
        panel->setMeterDisplay (-100.0f, -100.0f, -100.0f, 0.5f, true);
        image = orvane::test::renderComponent (*panel);
        EXPECT_TRUE (isLit (0, 63)) << id;
        EXPECT_TRUE (isLit (1, 63)) << id;
        const auto rim = image.getPixelAt (segmentCentre (0, 63).x - 5, segmentCentre (0, 63).y);
        const auto core = image.getPixelAt (segmentCentre (0, 63).x, segmentCentre (0, 63).y);
        EXPECT_GT (rim.getRed(), 200) << id;
        EXPECT_LT (rim.getGreen(), 80) << id;
        EXPECT_GT (core.getGreen(), 150) << id;

        // With the shield half closed the meter is gone.
        panel->setMeterDisplay (0.0f, 0.0f, 0.0f, 0.0f, true);
        panel->setShieldPosition (0.5f);
        image = orvane::test::renderComponent (*panel);
        const auto mid = segmentCentre (0, 30);
        EXPECT_LT (orvane::test::chroma (image.getPixelAt (mid.x, mid.y)), 40) << id;
        host.removeAllChildren();
    }
}

// The Hyper-Flux Core is the Hyper Core view in the section's rectangle style, its colour pair
// locked to the section's own (the light skin's master pair, else blue and orange).
TEST_F (MasterPaintingFixture, TheHyperFluxCoreShowsTheHyperCoreViewInTheRectangleStyleInDarkAndLightSkins)
{
    for (const auto* id : { "orvane.black", "orvane.albino" })
    {
        SCOPED_TRACE (id);
        skin (id);
        const auto scheme = resolveSkinColourScheme (*findSkin (id));
        panel->setReactorCoreMode (Mode::HyperFluxCore);
        panel->setShieldPosition (0.0f);

        auto* viz = dynamic_cast<HyperUnisonViz*> (panel->getVisualiser());
        ASSERT_NE (viz, nullptr);
        EXPECT_EQ (viz->impl->style, 1);
        EXPECT_TRUE (viz->impl->getHexagon().isEmpty());
        const auto colours = viz->impl->getColours();
        EXPECT_TRUE (colours.locked);
        EXPECT_EQ (colours.lightSkin, scheme.isLightScheme());
        EXPECT_EQ (colours.primary, scheme.isLightScheme() ? scheme.master[7] : juce::Colour (0xff1ca3f7));
        EXPECT_EQ (colours.secondary, scheme.isLightScheme() ? scheme.master[8] : juce::Colour (0xffff8c00));

        const auto image = orvane::test::renderComponent (*panel);
        const auto centre = panel->getLocalBounds().getCentre();
        const auto core = image.getPixelAt (centre.x, centre.y);
        const auto dot = scheme.isLightScheme() ? colours.accent : juce::Colours::white;
        EXPECT_LT (orvane::test::colourDistance (core.withAlpha ((juce::uint8) 255), dot.withAlpha ((juce::uint8) 255)), 60)
            << core.toDisplayString (true);

        // The top-left corner bracket in the secondary colour.
        const auto bracket = image.getPixelAt (9, 0);
        EXPECT_LT (std::abs (bracket.getHue() - colours.secondary.getHue()), 0.05f) << bracket.toDisplayString (true);
        host.removeAllChildren();
        panel->setReactorCoreMode (Mode::PlasmaMeter);
    }
}
} // namespace

namespace
{
using MasterSectionInEditor = orvane::test::EditorFixture;

TEST_F (MasterSectionInEditor, ThemeScaleAndMacroChoicesOfTheSettingsMenuReachTheEditorAndTheSettings)
{
    auto& e = open();
    auto* master = e.getMasterSection();
    ASSERT_NE (master, nullptr);
    EXPECT_EQ (master->getActiveThemeKey(), e.getActiveThemeKey());

    auto find = [] (const juce::PopupMenu& menu, const juce::String& text) -> const juce::PopupMenu::Item*
    {
        for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
            if (it.getItem().text == text)
                return &it.getItem();

        return nullptr;
    };

    auto menu = master->buildSettingsMenu();
    find (menu, "150%")->action();
    EXPECT_FLOAT_EQ (e.getUiScale(), 1.5f);
    EXPECT_DOUBLE_EQ (settings().getDoubleValue ("uiScaleGlobal"), 1.5);
    EXPECT_TRUE (find (master->buildSettingsMenu(), "150%")->isTicked);

    find (menu, "Orvane Albino")->action();
    EXPECT_EQ (e.getActiveThemeKey(), "orvane.albino");
    EXPECT_EQ (settings().getValue ("uiThemeKey"), "orvane.albino");
    EXPECT_EQ (master->getActiveThemeKey(), "orvane.albino");
    EXPECT_TRUE (find (master->buildSettingsMenu(), "Orvane Albino")->isTicked);

    // A skin chosen elsewhere reaches the panel's menu too.
    e.applyTheme ("orvane.cobalt", 1, true);
    EXPECT_TRUE (find (master->buildSettingsMenu(), "Orvane Cobalt")->isTicked);

    // The header's menu shares the section's switches, and a scale from either menu ends the
    // monitor fit.
    auto& header = *e.getHeader();
    ASSERT_TRUE (header.onToggleFloatingHud && header.isFloatingHudEnabled && header.onToggleMicroEtchedSkin);
    header.onToggleFloatingHud();
    EXPECT_FALSE (master->floatingHudEnabled);
    EXPECT_FALSE (header.isFloatingHudEnabled());
    find (master->buildSettingsMenu(), "Skin: Micro-Etched")->action();
    EXPECT_TRUE (header.isMicroEtchedSkinEnabled());

    e.setScaleToMonitor (true);
    EXPECT_TRUE (find (master->buildSettingsMenu(), "Scale to Monitor Size")->isTicked);
    find (master->buildSettingsMenu(), "125%")->action();
    EXPECT_FALSE (e.isScaleToMonitorEnabled());
    EXPECT_FALSE (master->scaleToMonitorEnabled);
    EXPECT_FLOAT_EQ (e.getUiScale(), 1.25f);

    const auto wasOpen = e.isMacroPanelOpen();
    master->getMacroButton().onClick();
    EXPECT_NE (e.isMacroPanelOpen(), wasOpen);
    menu = juce::PopupMenu();
}
} // namespace
