/*
 * Checks how the oscillator panel looks and which of its views are on show, by painting into
 * off-screen images and by reading state back from live panels. The first tests drive the
 * look-and-feel classes directly and compare pixels, sizes and colours. The later ones build
 * panels through the fixture, change a skin, parameter or shared property, and expect buttons,
 * menus and views to follow. Menus are never opened for real there: a catcher takes the place of
 * the panel's launcher, or the result handler is called with an item id. The visualisation mode is
 * a parameter while the atlas switch and camera are properties of the shared tree, so both panels
 * must agree on all three.
 */
#include "OscillatorPanelTestSupport.h"

#include "OscillatorTestSupport.h"
#include "UI/Foundation/RenderProbe.h"
#include "UI/Oscillator/OscillatorSkinRoles.h"

#include <gtest/gtest.h>

using namespace orvane::test;

namespace
{
using Look = OscillatorPanel::EngineBayChromeLookAndFeel;

// Calls the drawing routine directly, so hover and press are plain arguments and no mouse is
// needed. The canvas is at least 1 x 1 because a button of size 0 x 0 still needs an image that
// can be drawn into and counted.
juce::Image paintButton (Look& look, juce::ToggleButton& button, bool highlighted, bool down)
{
    auto image = makeCanvas (juce::jmax (1, button.getWidth()), juce::jmax (1, button.getHeight()));
    juce::Graphics g (image);
    look.drawToggleButton (g, button, highlighted, down);
    return image;
}

// Counts a pixel as soon as its alpha is above 0, so faint anti-aliased edges are included. A
// result of 0 therefore means that nothing at all was painted, which the too-small cases rely on.
int opaquePixels (const juce::Image& image)
{
    int count = 0;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            count += image.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;

    return count;
}

//==============================================================================
TEST (OscillatorPanelLook, EngineColoursAndAccentsPerSkin)
{
    for (const auto& skin : getSkinCatalogue())
    {
        SCOPED_TRACE (skin.id);
        const auto scheme = resolveSkinColourScheme (skin);
        const auto colours = OscillatorPanel::makeEngineColours (scheme);
        const auto primary = OscillatorSkinRoles::primaryAccent (scheme);
        // The order is VA, WT, FORGE, SMP, the same as the indices in the loop below. In a light
        // skin only the third entry depends on the skin: it is the primary accent, or a fixed red
        // when that accent is fully transparent. A dark skin has four fixed colours.
        const std::array<juce::Colour, 4> expected = scheme.isLightScheme()
                                                         ? std::array<juce::Colour, 4> { juce::Colour (0xffb46f4c), juce::Colour (0xffd84a3a),
                                                                                         primary.getAlpha() != 0 ? primary : juce::Colour (0xffc92f2f),
                                                                                         juce::Colour (0xff567386) }
                                                         : std::array<juce::Colour, 4> { juce::Colour (0xffe040fb), juce::Colour (0xffff8c00),
                                                                                         juce::Colour (0xff3cc8ff), juce::Colour (0xffe39a28) };
        EXPECT_EQ (colours, expected);

        Look look;
        look.applySkin (scheme);
        EXPECT_EQ (look.lightSkin, scheme.isLightScheme());

        // The accent is looked up by the button's text, so renaming an engine button would lose
        // its colour. Each text must give the entry at its own index, for example "FORGE" gives
        // expected[2].
        for (auto [text, index] : { std::pair { "VA", 0 }, { "WT", 1 }, { "FORGE", 2 }, { "SMP", 3 } })
        {
            juce::ToggleButton button (text);
            EXPECT_EQ (look.getEngineAccent (button), expected[(size_t) index]) << text;
        }

        // A text that names no engine falls back to the button's own tick colour, here red. If
        // that colour is transparent too, the accent is the WT one, expected[1]. Both buttons set
        // the colour explicitly so that no inherited default decides the outcome.
        juce::ToggleButton other ("X"), tinted ("Y");
        tinted.setColour (juce::ToggleButton::tickColourId, juce::Colours::red);
        other.setColour (juce::ToggleButton::tickColourId, juce::Colours::transparentBlack);
        EXPECT_EQ (look.getEngineAccent (tinted), juce::Colours::red);
        EXPECT_EQ (look.getEngineAccent (other), expected[1]);
    }

    // The dark palette's derived colours are JUCE's brighter and darker of its two bases.
    const Look dark;
    // This object never had applySkin called, so these checks also fix the state a new
    // look-and-feel starts in: it is the dark palette without any skin.
    EXPECT_EQ (dark.outerTop, juce::Colour (0xff0b0d12).brighter (0.12f));
    EXPECT_EQ (dark.outerBottom, juce::Colour (0xff0b0d12).darker (0.12f));
    EXPECT_EQ (dark.innerTop, juce::Colour (0xff111317).brighter (0.1f));
    EXPECT_EQ (dark.innerBottom, juce::Colour (0xff111317).darker (0.1f));
}

// Compares renderings of one button with each other instead of with stored pictures, so a skin may
// change its colours without breaking the test. Both a light and a dark scheme run through the
// same checks.
TEST (OscillatorPanelLook, EngineButtonsPaintEachStateAndNothingWhenTooSmall)
{
    for (bool light : { false, true })
    {
        SCOPED_TRACE (light);
        Look look;
        look.applySkin (findScheme (light));
        juce::ToggleButton button ("WT");
        button.setSize (32, 32);

        // The three unlit pictures must be taken before the toggle state is set below, because the
        // painter reads that state from the button itself while hover and press come in as
        // arguments.
        const auto off = paintButton (look, button, false, false);
        const auto hover = paintButton (look, button, true, false);
        const auto pressed = paintButton (look, button, false, true);
        button.setToggleState (true, juce::dontSendNotification);
        const auto on = paintButton (look, button, false, false);

        // The canvas holds 32 x 32 = 1024 pixels, so more than 500 painted ones means that the
        // button covers about half of it, not just an outline.
        EXPECT_GT (opaquePixels (off), 500);
        EXPECT_GT (largestDifference (off, hover), 4) << "highlight shows";
        EXPECT_GT (largestDifference (off, pressed), 4) << "the inner hexagon moves down";

        // Lit: the inner hexagon glows in the engine colour (WT's is red-orange in every skin).
        const auto centre = on.getPixelAt (14, 18);
        const auto unlit = off.getPixelAt (14, 18);
        // Red minus blue measures how warm the pixel is. A plain brightening raises both channels
        // alike and leaves the difference as it was, so only a tint passes: if the unlit
        // difference is 5, the lit one must be above 15.
        EXPECT_GT (centre.getRed() - centre.getBlue(), unlit.getRed() - unlit.getBlue() + 10);

        for (auto text : { "VA", "FORGE", "SMP", "??" })
        {
            button.setButtonText (text);
            EXPECT_GT (opaquePixels (paintButton (look, button, false, false)), 500) << text;
        }

        // Either side being too small is enough to paint nothing: 6 x 32 fails on its width and 32
        // x 6 on its height. Hover, press and the toggle state are all on, so no state may draw a
        // layer of its own before the size is checked.
        for (auto [w, h] : { std::pair { 6, 32 }, { 32, 6 }, { 0, 0 }, { 1, 40 } })
        {
            button.setSize (w, h);
            EXPECT_EQ (opaquePixels (paintButton (look, button, true, true)), 0) << w << "x" << h;
        }
    }

    // SMP has no glyph, and its path is empty. The other glyphs must fill the requested box
    // exactly, and the VA box starts at 2, 2 to show that the offset is applied and not only the
    // size.
    EXPECT_TRUE (OscillatorPanel::makeEngineGlyphPath ("SMP", 0, 0, 10, 10).isEmpty());
    EXPECT_EQ (OscillatorPanel::makeEngineGlyphPath ("FORGE", 0, 0, 10, 10).getBounds(), juce::Rectangle<float> (0, 0, 10, 10));
    EXPECT_EQ (OscillatorPanel::makeEngineGlyphPath ("VA", 2, 2, 10, 10).getBounds(), juce::Rectangle<float> (2, 2, 10, 10));
}

// Covers both halves of drawing a menu: the size asked for each row and the pixels put into it.
// Most pixel checks compare two places in one picture, because the exact colours belong to the
// skin.
TEST (OscillatorPanelLook, MenuItemsTakeTheirIdealSizesAndPaintStripeHighlightAndTick)
{
    OscillatorPanel::WavetableMenuLookAndFeel look;
    look.applySkin (getSkinCatalogue().front());
    int w = 0, h = 0;

    // The flag marks a separator. Its height is consistent with half the standard height but not
    // below 4: a standard of 24 gives 12, while 6 would give 3 and gives 4.
    look.getIdealPopupMenuItemSize ({}, true, 24, w, h);
    EXPECT_EQ (std::pair (w, h), std::pair (50, 12));
    look.getIdealPopupMenuItemSize ({}, true, 6, w, h);
    EXPECT_EQ (h, 4);
    // A text row has lower limits for both sides: the standard height of 16 is raised to 20 and
    // the one-letter text gets a width of 88.
    look.getIdealPopupMenuItemSize ("A", false, 16, w, h);
    EXPECT_EQ (std::pair (w, h), std::pair (88, 20)) << "short texts keep the minimum width";
    // The text is 40 x 10 = 400 characters long, so its natural width is far beyond the limit and
    // the row stops at 360. The standard height of 26 is above the minimum and is kept.
    look.getIdealPopupMenuItemSize (juce::String::repeatedString ("Wavetable ", 40), false, 26, w, h);
    EXPECT_EQ (std::pair (w, h), std::pair (360, 26));

    auto image = makeCanvas (200, 30, juce::Colours::black);
    {
        // The block ends the Graphics object before the pixels are read, so the picture is
        // finished by then. The other drawings in this test use the same pattern.
        juce::Graphics g (image);
        look.drawPopupMenuBackground (g, 200, 30);
    }
    EXPECT_NE (image.getPixelAt (0, 15), image.getPixelAt (100, 15)) << "the accent stripe down the left edge";
    EXPECT_NE (image.getPixelAt (100, 0), image.getPixelAt (100, 15)) << "the outline";

    auto item = makeCanvas (200, 24, juce::Colours::black);
    {
        juce::Graphics g (item);
        // The five flags are separator, active, highlighted, ticked and has a sub-menu. All but
        // the first are on, so one drawing carries the tick bar, the highlight and the arrow, and
        // each is sampled in a different part of the row.
        look.drawPopupMenuItem (g, { 0, 0, 200, 24 }, false, true, true, true, true, "Basic Shapes", {}, nullptr, nullptr);
    }
    EXPECT_NE (item.getPixelAt (3, 12), item.getPixelAt (6, 12)) << "the tick bar";
    EXPECT_NE (item.getPixelAt (100, 2), juce::Colour (juce::Colours::black)) << "the highlight fills the row";
    EXPECT_NE (item.getPixelAt (188, 12), item.getPixelAt (193, 3)) << "the sub-menu arrow";

    auto separator = makeCanvas (200, 8, juce::Colours::black);
    {
        juce::Graphics g (separator);
        look.drawPopupMenuItem (g, { 0, 0, 200, 8 }, true, true, false, false, false, {}, {}, nullptr, nullptr);
    }
    // The separator is a line in the top row only and it is inset from the side: x = 100 is
    // painted at y = 0, but x = 2 in that row and y = 3 further down keep the black background.
    EXPECT_NE (separator.getPixelAt (100, 0), juce::Colour (juce::Colours::black));
    EXPECT_EQ (separator.getPixelAt (2, 0), juce::Colour (juce::Colours::black));
    EXPECT_EQ (separator.getPixelAt (100, 3), juce::Colour (juce::Colours::black));
}

// A skin change has to pass from the panel to two look-and-feel objects, several buttons and the
// views, each with its own way of taking colours. A view added to the panel needs its own line
// here, or a forgotten update goes unnoticed.
TEST_F (PanelFixture, OneSkinChangeReachesEveryLookAndFeelAndViewOfBothPanels)
{
    auto& one = make (1);
    auto& two = make (2);
    // Takes the first light skin of the catalogue. Without one it returns the first skin, so the
    // light-scheme expectations below fail with a message instead of a null pointer being
    // followed.
    const auto* light = [] {
        for (const auto& skin : getSkinCatalogue())
            if (resolveSkinColourScheme (skin).isLightScheme())
                return &skin;
        return &getSkinCatalogue().front();
    }();
    const auto scheme = resolveSkinColourScheme (*light);

    for (auto* panel : { &one, &two })
    {
        panel->applySkin (*light);
        EXPECT_TRUE (panel->getSkinScheme().isLightScheme());
        // The cast is on a reference, so a button with another look-and-feel type throws
        // std::bad_cast and fails the test. The engine buttons must really use the bay's class.
        auto& bay = dynamic_cast<Look&> (panel->engineButtons[0].getLookAndFeel());
        EXPECT_TRUE (bay.lightSkin);
        EXPECT_EQ (panel->engineButtons[2].findColour (juce::ToggleButton::tickColourId),
                   OscillatorPanel::makeEngineColours (scheme)[2].withAlpha ((juce::uint8) 0xeb));
        EXPECT_EQ (panel->visButton.findColour (juce::ToggleButton::tickColourId),
                   OscillatorSkinRoles::secondaryAccent (scheme).withAlpha ((juce::uint8) 0xd1));
        EXPECT_EQ (panel->knobLabelsButton.findColour (juce::ToggleButton::tickDisabledColourId), scheme.status.neutral);
        auto& menus = dynamic_cast<OscillatorPanel::WavetableMenuLookAndFeel&> (panel->wavetableCombo.getLookAndFeel());
        EXPECT_TRUE (menus.getColourScheme().isLightScheme());
        // Compares addresses: both drop-downs share one look-and-feel object, so applying a skin
        // to it once restyles both.
        EXPECT_EQ (&panel->recipeCombo.getLookAndFeel(), &menus);
        EXPECT_EQ (panel->unisonStrip.getModeColour (2), UnisonModeStrip::getLightModeColour (2, scheme));
        EXPECT_TRUE (panel->vaWaveformDisplay->palette == makeVaDisplayPalette (scheme));
        EXPECT_EQ (panel->mandala->getPrimaryColour(), OscillatorSkinRoles::mandalaAccentA (scheme));
        EXPECT_EQ (panel->wavetableVisualizer->getPrimaryColour(), OscillatorSkinRoles::tableAccentA (scheme));
        EXPECT_TRUE (panel->sampleDisplay->getPalette() == makeLightSampleDisplayPalette (scheme));
    }

    // Only the first panel goes back to the catalogue's first skin, which is dark. The second must
    // stay light, which would break if the panels shared a look-and-feel object.
    one.applySkin (getSkinCatalogue().front());
    EXPECT_FALSE (dynamic_cast<Look&> (one.engineButtons[0].getLookAndFeel()).lightSkin);
    EXPECT_EQ (one.mandala->getPrimaryColour(), juce::Colour (0xff20a0e0));
    EXPECT_EQ (one.knobLabelsButton.findColour (juce::ToggleButton::tickDisabledColourId), juce::Colour (0xff808080));
    EXPECT_TRUE (dynamic_cast<Look&> (two.engineButtons[0].getLookAndFeel()).lightSkin) << "each panel has its own";
}

//==============================================================================
struct MenuCatcher
{
    juce::PopupMenu menu;
    std::function<void (int)> done;
    int shown = 0;

    // Replaces the panel's launcher, so a menu is stored and never opened, and its answer is given
    // later by calling done. Only the latest menu is kept. The lambda holds this object's address,
    // so the panel must not launch a menu after the catcher is gone.
    void attach (OscillatorPanel& panel)
    {
        panel.launchMenu = [this] (juce::PopupMenu m, juce::PopupMenu::Options, std::function<void (int)> callback) {
            menu = std::move (m);
            done = std::move (callback);
            ++shown;
        };
    }

    /** id -> (text, enabled, ticked) of the items. */
    std::map<int, std::tuple<juce::String, bool, bool>> items() const
    {
        std::map<int, std::tuple<juce::String, bool, bool>> found;

        // The iterator does not enter sub-menus by default. Entries with id 0, such as headings
        // and separators, are left out. The map is keyed by id, so two items with the same id
        // would count as one.
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            if (const auto& item = it.getItem(); item.itemID != 0)
                found[item.itemID] = { item.text, item.isEnabled, item.isTicked };

        return found;
    }
};

// Runs one panel through each mode and checks its short code, tooltip and ticks together, since
// all three describe the same state and must not drift apart.
TEST_F (PanelFixture, TheButtonTextTooltipAndMenuFollowTheModeAtlasAndEngine)
{
    auto& panel = make (1);
    MenuCatcher catcher;
    catcher.attach (panel);
    setEngine (1, 1, false);

    for (auto [mode, atlas, code, name] : { std::tuple { 0, false, "CL", "Classic" }, { 1, false, "AD", "Advanced HUD" },
                                            { 2, false, "CK", "Clockwork" }, { 3, false, "OR", "Orrery" }, { 3, true, "AT", "Atlas WT" },
                                            { 4, false, "AL", "Alien Compass" }, { 5, true, "HY", "Hyper Core" } })
    {
        // The test calls no refresh itself: writing the property and the parameter must be enough
        // to update the button. The last row has the atlas on in mode 5, where the code stays "HY"
        // although the tooltip reports the atlas as active.
        root.setProperty ("ui.atlasPrototypeEnabled", atlas, nullptr);
        setPlain (processor, "VISUALIZATION_MODE", (float) mode);
        EXPECT_EQ (panel.visButton.getButtonText(), code);
        EXPECT_EQ (panel.visButton.getTooltip(),
                   "Select Visualization Mode. Current: " + juce::String (name) + ". "
                       + (atlas ? "Atlas WT is active in premium host mode." : "Atlas WT available from the visualization menu.")
                       + " Camera=Auto. Option+Click toggles ATLAS isometric QA view.");

        panel.showVisualizationMenu();
        const auto items = catcher.items();
        ASSERT_EQ (items.size(), 8u);

        for (const auto& [id, item] : items)
        {
            // Item 10 + mode is ticked, except in mode 3, which has two items: 16 with the atlas
            // on and 13 with it off. Mode 4 ticks 14. Mode 5 with the atlas on ticks 15 and not
            // 16. The camera item, 20, is never ticked here.
            const bool shouldTick = id == 20 ? false
                                             : (id == 10 + mode && mode != 3) || (mode == 3 && id == (atlas ? 16 : 13));
            EXPECT_EQ (std::get<2> (item), shouldTick) << id << " in mode " << mode;
        }
    }

    // Walked per engine: the atlas item needs a table engine.
    for (auto [engine, forge, capable] : { std::tuple { 0, false, false }, { 1, false, true }, { 1, true, true }, { 2, false, true } })
    {
        setEngine (1, engine, forge);
        panel.showVisualizationMenu();
        // The lookup makes an empty entry if id 16 is not in the menu, so an absent item shows up
        // as a wrong text below and not as a crash.
        const auto atlasItem = catcher.items()[16];
        EXPECT_EQ (std::get<1> (atlasItem), capable) << engine << forge;
        EXPECT_EQ (std::get<0> (atlasItem), capable ? "Atlas WT" : "Atlas WT (WT / Forge only)");
    }

    // A plain click opens the menu; its result is carried out while the panel lives.
    setEngine (1, 1, false);
    const int before = catcher.shown;
    // triggerClick posts a message instead of clicking at once, so the messages must run before
    // the menu count is read.
    panel.visButton.triggerClick();
    settle();
    EXPECT_EQ (catcher.shown, before + 1);
    EXPECT_FALSE (panel.visButton.getToggleState());
    // Item 14 stands for mode 14 - 10 = 4, whose button code is "AL".
    catcher.done (14);
    EXPECT_EQ (juce::roundToInt (plainOf (processor, "VISUALIZATION_MODE")), 4);
    EXPECT_EQ (panel.visButton.getButtonText(), "AL");
}

// Each step starts from a full set of values, performs one action on the first panel and then
// checks both. The table therefore shows which of mode, atlas and camera an action may touch and
// which it must leave alone.
TEST_F (PanelFixture, MenuResultsAndModifierClicksSetTheModeAtlasAndCameraForBothPanels)
{
    auto& one = make (1);
    auto& two = make (2);
    auto* mode = parameters.getParameter ("VISUALIZATION_MODE");
    GestureCounter counter;
    mode->addListener (&counter);
    const auto gestures = [&] { return counter.begun[mode->getParameterIndex()]; };

    struct Step
    {
        // The fields up to startCamera are the state before the action. Those after act are the
        // state expected afterwards, with gestures being the number of change gestures begun on
        // the mode parameter.
        const char* what;
        int engine;
        int startMode;
        bool startAtlas;
        int startCamera;
        std::function<void (OscillatorPanel&)> act;
        int mode;
        bool atlas;
        int camera;
        int gestures;
    };

    const auto menu = [] (int id) { return [id] (OscillatorPanel& p) { p.handleVisualizationMenuResult (id); }; };
    // Sets the modifier flags on the button and calls the click handler directly. The handler must
    // clear both flags again, as checked below, or the next plain click would still act as a
    // modified one.
    const auto click = [] (bool alt, bool shift) {
        return [alt, shift] (OscillatorPanel& p) {
            p.visButton.clickWithAlt = alt;
            p.visButton.clickWithShift = shift;
            p.buttonClicked (&p.visButton);
        };
    };

    // A gesture is expected only where the mode really changes: Atlas WT in mode 3 needs none,
    // while Shift from mode 1 to 3 needs one. The step from isometric presses Alt and Shift
    // together, and Alt wins: only the camera returns to 0, where Shift would have moved the mode
    // to 3.
    const Step steps[] = {
        { "Orrery Viz turns the atlas off", 1, 0, true, 0, menu (13), 3, false, 0, 1 },
        { "Atlas WT in mode 3 only turns it on", 1, 3, false, 0, menu (16), 3, true, 0, 0 },
        { "Atlas WT needs a table engine", 0, 0, false, 0, menu (16), 0, false, 0, 0 },
        { "dismissed", 1, 2, true, 0, menu (0), 2, true, 0, 0 },
        { "Hyper Core", 1, 3, true, 0, menu (15), 5, false, 0, 1 },
        { "VA ignores Shift", 0, 0, false, 0, click (false, true), 0, false, 0, 0 },
        { "VA ignores Alt", 0, 0, false, 0, click (true, false), 0, false, 0, 0 },
        { "Shift turns the atlas on in mode 3", 1, 1, false, 0, click (false, true), 3, true, 0, 1 },
        { "Shift turns it off, the mode stays", 1, 3, true, 0, click (false, true), 3, false, 0, 0 },
        { "Alt from Auto: isometric, atlas, mode 3", 2, 4, false, 0, click (true, false), 3, true, 1, 1 },
        { "Alt from isometric: back to Auto only", 1, 0, false, 1, click (true, true), 0, false, 0, 0 },
        { "the menu's camera item is the Alt click", 1, 0, false, 0, menu (20), 3, true, 1, 1 },
    };

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.what);
        setEngine (1, step.engine, false);
        setPlain (processor, "VISUALIZATION_MODE", (float) step.startMode);
        one.setAtlasPrototypeEnabled (step.startAtlas);
        root.setProperty ("ui.atlasCameraOverride", step.startCamera, nullptr);
        // The counter keeps adding up over all steps, so each step is judged by the difference
        // from this value.
        const int gesturesBefore = gestures();

        step.act (one);

        EXPECT_EQ (juce::roundToInt (plainOf (processor, "VISUALIZATION_MODE")), step.mode);
        EXPECT_EQ (gestures() - gesturesBefore, step.gestures);
        EXPECT_FALSE (one.visButton.clickWithAlt || one.visButton.clickWithShift);

        // The action went to the first panel only. The second must reach the same atlas and camera
        // state, in its binding as well, because both follow the shared properties.
        for (auto* panel : { &one, &two })
        {
            EXPECT_EQ (panel->isAtlasPrototypeEnabled(), step.atlas) << "panel " << panel->getOscillator();
            EXPECT_EQ (panel->atlasBinding->isAtlasEnabled(), step.atlas);
            EXPECT_EQ (panel->getAtlasCameraOverride(), step.camera);
            EXPECT_EQ (panel->atlasBinding->getCameraOverride(), step.camera);
        }

        EXPECT_EQ ((bool) root.getProperty ("ui.atlasPrototypeEnabled"), step.atlas);
    }

    // The parameter outlives this test's local counter, so the listener must be taken off before
    // the counter is destroyed.
    mode->removeListener (&counter);
}

TEST_F (PanelFixture, TheModeSwitchShowsOneViewAndTheSampleEngineKeepsTheOverlayHidden)
{
    auto& panel = make (2);
    panel.isOnScreen = [] { return true; };

    // Modes 1 and 2 share the overlay, 3 shows the orrery, 4 the compass, 5 the hyper view and 0
    // none of them. With engine 2 the orrery is shown whatever the mode is. The last column
    // follows the engine alone, even while the orrery is hidden: engine 0 gives 1, engine 1 gives
    // 0 and engine 2 gives 2.
    for (auto [engine, mode, overlayShown, orrery, compass, hyper, orreryMode] :
         { std::tuple { 1, 1, true, false, false, false, 0 }, { 1, 2, true, false, false, false, 0 }, { 1, 3, false, true, false, false, 0 },
           { 0, 4, false, false, true, false, 1 }, { 0, 5, false, false, false, true, 1 }, { 1, 0, false, false, false, false, 0 },
           { 2, 1, false, true, false, false, 2 }, { 2, 5, false, true, false, false, 2 } })
    {
        SCOPED_TRACE (juce::String (engine) + " " + juce::String (mode));
        setEngine (2, engine, false);
        setPlain (processor, "VISUALIZATION_MODE", (float) mode);
        EXPECT_EQ (panel.overlayLayer->isVisible(), overlayShown);
        EXPECT_EQ (panel.orrery->isVisible(), orrery);
        EXPECT_EQ (panel.alienCompass->isVisible(), compass);
        EXPECT_EQ (panel.hyperUnison->isVisible(), hyper);
        EXPECT_EQ (panel.orrery->getDisplayMode(), orreryMode);

        if (overlayShown)
        {
            EXPECT_EQ (panel.overlayLayer->overlayStyle, mode == 2 ? 1 : 0);
            // The overlay fades in over time, so messages have to be pumped until it is fully
            // opaque.
            ASSERT_TRUE (pumpMessagesUntil ([&] { return panel.overlayLayer->getAlpha() >= 1.0f; })) << "faded in";
        }

        if (engine == 2)
        {
            EXPECT_EQ (panel.overlayLayer->getAlpha(), 0.0f);
            auto& children = panel.getChildren();
            // Later children are painted over earlier ones, so the orrery has to come directly
            // before the sample display to lie just behind it.
            EXPECT_EQ (children.indexOf (panel.orrery.get()) + 1, children.indexOf (panel.sampleDisplay.get())) << "just behind";
        }
    }
}

// Calls the timer callback by hand, so each tick happens at a known point and a view's state can
// be read just before and after it.
TEST_F (PanelFixture, EachTickFeedsOnlyTheViewsOnShow)
{
    auto& panel = make (1);
    panel.isOnScreen = [] { return true; };

    // Forge: the mandala takes the cycle; Wavetable: the wavetable view.
    setEngine (1, 1, true);
    setPlain (processor, "VISUALIZATION_MODE", 0.0f);
    // The Forge half comes first because it checks that the wavetable view has no data yet, which
    // can only be told before that view has been fed.
    panel.timerCallback();
    EXPECT_TRUE (panel.mandala->hasData());
    EXPECT_FALSE (panel.wavetableVisualizer->hasData());

    setEngine (1, 1, false);
    panel.timerCallback();
    EXPECT_TRUE (panel.wavetableVisualizer->hasData());

    // The overlay (mode 1) gets the frame, the table position and the options as layer switches.
    setPlain (processor, "OSC1_WT_POSITION", 0.75f);
    setPlain (processor, "VISUALIZATION_MODE", 1.0f);
    // Sets full opacity at once instead of waiting for the fade-in, so the next tick meets an
    // overlay that is completely on show.
    panel.overlayLayer->setAlpha (1.0f);
    const float phase = panel.overlayLayer->overlayPhase;
    panel.timerCallback();
    EXPECT_GT (panel.overlayLayer->overlayPhase, phase);
    EXPECT_FLOAT_EQ (panel.overlayLayer->markerPosition, 0.75f);
    EXPECT_TRUE (panel.overlayLayer->showFmRose && panel.overlayLayer->showLfoOrbits && panel.overlayLayer->showCutoffArc);
    EXPECT_FALSE (panel.overlayLayer->showTriangle) << "no Forge";

    // The orrery (mode 3) is shown and fed; hidden panels are not fed at all.
    setPlain (processor, "VISUALIZATION_MODE", 3.0f);
    panel.timerCallback();
    EXPECT_TRUE (panel.orrery->isVisible());
    EXPECT_FALSE (panel.wavetableVisualizer->isVisible()) << "the orrery's plate covers the wavetable view: it is not painted";
    // Switching the mode must bring the wavetable view back by itself: no tick runs between this
    // line and the check.
    setPlain (processor, "VISUALIZATION_MODE", 0.0f);
    EXPECT_TRUE (panel.wavetableVisualizer->isVisible());
    setPlain (processor, "VISUALIZATION_MODE", 3.0f);
    panel.isOnScreen = [] { return false; };
    setPlain (processor, "VISUALIZATION_MODE", 1.0f);
    // In mode 1 a tick moves the phase, as shown above. With the panel off screen the value must
    // stay exactly the same, so comparing floats for equality is right here.
    const float still = panel.overlayLayer->overlayPhase;
    panel.timerCallback();
    EXPECT_EQ (panel.overlayLayer->overlayPhase, still);
}
} // namespace
