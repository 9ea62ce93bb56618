/*
 * Tests two widgets of the Forge page on their own: the reset button's state-dependent painting,
 * and the visualiser slot that switches between a classic waveform and an atlas view. Button tests
 * paint into an image and read pixels back. Slot tests send mouse events, menu results and draft
 * frames, then read the view, camera and snapshot that result. The fixture catches popup menus and
 * does not open them, so an answer can be given later or not at all.
 */
#include "UI/Forge/ForgeVisualizerSlot.h"
#include "UI/Forge/ResetUtilityButton.h"

#include "UI/Foundation/MouseEvents.h"
#include "UI/Foundation/RenderProbe.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using orvane::test::mouseEvent;
using Slot = ForgeVisualizerSlot;

// Paints with the given flags, so no mouse is needed; the enabled state still comes from the
// button and its parents.
juce::Image paintButton (ResetUtilityButton& b, bool highlighted, bool down)
{
    auto image = orvane::test::makeCanvas (b.getWidth(), b.getHeight());
    juce::Graphics g (image);
    b.paintButton (g, highlighted, down);
    return image;
}

// One full cycle. Sample 512 is a quarter of the way through and holds the amplitude itself, which
// is why the tests compare that sample.
juce::AudioBuffer<float> sineFrame (float amplitude)
{
    juce::AudioBuffer<float> b (1, 2048);

    for (int i = 0; i < 2048; ++i)
        b.setSample (0, i, amplitude * std::sin (juce::MathConstants<float>::twoPi * (float) i / 2048.0f));

    return b;
}

struct MenuRow
{
    int id;
    juce::String text;
    bool ticked;
};

// Flattens a menu in display order, a submenu's own row coming before its items. Such a row gets
// id 0, while separators and headers, which have neither an id nor a submenu, are left out.
std::vector<MenuRow> walk (const juce::PopupMenu& menu)
{
    std::vector<MenuRow> rows;

    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
    {
        const auto& item = it.getItem();

        if (item.itemID != 0)
            rows.push_back ({ item.itemID, item.text, item.isTicked });
        else if (item.subMenu != nullptr)
            rows.push_back ({ 0, item.text, false });
    }

    return rows;
}
} // namespace

TEST (ForgeResetButton, PlateOutlineAndTextFollowOneColourByState)
{
    // Down wins over highlighted for the plate (31 either way) and disabled wins over both (4).
    // The outline takes no notice of down: it is 46, or 87 when highlighted, and 26 when disabled.
    const struct
    {
        bool disabled, highlighted, down;
        int plate, outline;
    } rows[] { { false, false, false, 6, 46 }, { false, true, false, 18, 87 }, { false, false, true, 31, 46 }, { false, true, true, 31, 87 }, { true, true, true, 4, 26 } };

    for (const auto& r : rows)
    {
        EXPECT_EQ (ResetUtilityButton::plateAlpha (r.disabled, r.highlighted, r.down), r.plate);
        EXPECT_EQ (ResetUtilityButton::outlineAlpha (r.disabled, r.highlighted), r.outline);
    }

    ResetUtilityButton button;
    button.setButtonText ("RESET");
    button.setColour (juce::TextButton::textColourOffId, juce::Colour (0xff40c0ff));
    button.setSize (42, 24);

    // The plate's interior, clear of the text, carries the plate alpha in the text-off colour.
    const auto normal = paintButton (button, false, false);
    EXPECT_EQ (normal.getPixelAt (3, 12).getAlpha(), 6);
    const auto down = paintButton (button, false, true).getPixelAt (3, 12);
    // Only the colour is compared, with alpha forced to full. At alpha 31 a premultiplied 8-bit
    // channel has steps of about 255 / 31 = 8, hence the tolerance.
    EXPECT_LE (orvane::test::colourDistance (down.withAlpha ((juce::uint8) 255), juce::Colour (0xff40c0ff)), 8);
    EXPECT_EQ (paintButton (button, true, false).getPixelAt (3, 12).getAlpha(), 18);
    EXPECT_EQ (down.getAlpha(), 31);

    // A disabled button and an enabled one in a disabled parent paint the same.
    button.setEnabled (false);
    // Painted as highlighted on purpose: the disabled plate alpha of 4 must win over the 18 of a
    // hover.
    const auto disabled = paintButton (button, true, false);
    EXPECT_EQ (disabled.getPixelAt (3, 12).getAlpha(), 4);
    button.setEnabled (true);
    juce::Component parent;
    parent.addAndMakeVisible (button);
    // The button's own flag is on again, so only the parent makes it disabled now.
    parent.setEnabled (false);
    EXPECT_TRUE (orvane::test::sameImage (paintButton (button, true, false), disabled));
    // Taken out of the disabled parent, the button counts as enabled again for the paints below.
    parent.removeChildComponent (&button);

    // Eight pixels wide: the plate but no text.
    button.setSize (8, 24);
    const auto narrow = paintButton (button, false, false);
    // Removing the text must change nothing at this width, which shows that none was drawn.
    button.setButtonText ({});
    EXPECT_TRUE (orvane::test::sameImage (paintButton (button, false, false), narrow));
    button.setButtonText ("RESET");
    button.setSize (42, 24);
    const auto withText = paintButton (button, false, false);
    button.setButtonText ({});
    // The counterpart at full width: here the text does change the image, so the comparison at
    // eight pixels is a real one.
    EXPECT_FALSE (orvane::test::sameImage (paintButton (button, false, false), withText));
}

//==============================================================================
struct ForgeSlot : ::testing::Test
{
    Slot slot;
    orvane::test::CapturedMenu menu;

    void SetUp() override
    {
        slot.setSize (215, 107);
        slot.getAtlas().showingTest = [] { return true; };
        // Keeps the menu and its callback for the test to answer, where the slot would otherwise
        // open a popup.
        slot.launchMenu = [this] (juce::PopupMenu m, std::function<void (int)> onResult) { menu.take (std::move (m), std::move (onResult)); };
    }

    // The release event also carries the press position, so the slot can measure how far the mouse
    // moved and tell a click from a drag.
    void clickAt (juce::Point<float> p, juce::ModifierKeys mods, juce::Point<float> releaseAt)
    {
        slot.mouseDown (mouseEvent (slot, p, mods, p));
        slot.mouseUp (mouseEvent (slot, releaseAt, mods, p));
    }
};

TEST_F (ForgeSlot, StartsInTheAtlasFrontViewWithTheToggleInTheCorner)
{
    EXPECT_EQ (slot.getViewMode(), Slot::atlasView);
    EXPECT_EQ (slot.getAtlasCameraView(), Slot::frontCamera);
    EXPECT_TRUE (slot.getAtlas().isVisible());
    EXPECT_FALSE (slot.getClassicView().isVisible());
    EXPECT_EQ (slot.getToggle().atlasShown, 1);
    // The tooltip names the view that a click would bring, not the one on show.
    EXPECT_EQ (slot.getToggle().getTooltip(), juce::String ("Show classic waveform visualizer"));
    // Five pixels in from the top right corner: 215 - 5 - 24 = 186.
    EXPECT_EQ (slot.getToggle().getBounds(), juce::Rectangle<int> (186, 5, 24, 20));
    EXPECT_EQ (slot.getAtlas().variant, 0);
    EXPECT_TRUE (slot.getAtlas().performanceGuard);
    EXPECT_FALSE (slot.getAtlas().analyzerAids);
    EXPECT_TRUE (slot.getAtlas().fitTuning.separateAxes);
    EXPECT_FLOAT_EQ (slot.getAtlas().fitTuning.standardMaxScale, 1.56f);

    // A slot too small for the toggle gives it no width, where the sum above would turn negative.
    slot.setSize (10, 10);
    EXPECT_EQ (slot.getToggle().getWidth(), 0);
}

TEST (ForgeDraftSnapshot, OneFrameWithItsSerialsOrAnEmptySnapshotThatSaysWhy)
{
    const auto frame = sineFrame (0.5f);
    // The one serial fills all four revision and identity fields, so a new blend differs from the
    // last in each of them.
    const auto p = Slot::makeForgeDraftSnapshot (frame, 7);
    EXPECT_EQ (p.previewRevision, 7u);
    EXPECT_EQ (p.contentRevision, 7u);
    EXPECT_EQ (p.sourceToken, 7u);
    EXPECT_EQ (p.identityRevision, 7u);
    EXPECT_EQ (p.frameCount, 1);
    EXPECT_EQ (p.samplesPerFrame, 2048);
    EXPECT_EQ (p.selectedFrame, -1);
    EXPECT_EQ (p.tableIndex, -1);
    EXPECT_EQ (p.sourceLabel, juce::String ("Forge Draft"));
    EXPECT_TRUE (p.validate());
    EXPECT_FLOAT_EQ (p.samples[512], frame.getSample (0, 512));
    ASSERT_EQ (p.frameRms.size(), 1u);
    // The RMS of a sine is its amplitude over the square root of two, here about 0.354.
    EXPECT_NEAR (p.frameRms[0], 0.5f / std::sqrt (2.0f), 1.0e-4f);
    EXPECT_FLOAT_EQ (p.frameCentroid[0], 0.5f);
    EXPECT_EQ (p.analysis.failureReason, 2u);

    // A buffer without samples and one with a single sample are both refused. The result is still
    // a usable snapshot: no frames, and a text that tells the reason.
    for (const auto& bad : { juce::AudioBuffer<float>(), juce::AudioBuffer<float> (1, 1) })
    {
        const auto empty = Slot::makeForgeDraftSnapshot (bad, 3);
        EXPECT_EQ (empty.frameCount, 0);
        EXPECT_TRUE (empty.samples.empty());
        EXPECT_EQ (empty.statusText, juce::String ("No valid Forge final blend buffer"));
        EXPECT_EQ (empty.analysis.failureReason, 3u);
    }
}

TEST_F (ForgeSlot, TheAtlasTakesEachSerialOnceAndOnlyWhileItShows)
{
    auto& atlas = slot.getAtlas();
    EXPECT_EQ (slot.getPushedSerial(), 0u); // before the first blend: no snapshot

    slot.setDraftFrame (sineFrame (0.5f), 1);
    EXPECT_EQ (atlas.incomingPreview.previewRevision, 1u);
    // The same serial with other samples: the atlas keeps what it took first, while the classic
    // view takes every frame. A caller must therefore raise the serial for a change to reach the
    // atlas.
    slot.setDraftFrame (sineFrame (0.9f), 1);
    EXPECT_FLOAT_EQ (atlas.incomingPreview.samples[512], sineFrame (0.5f).getSample (0, 512));
    EXPECT_FLOAT_EQ (slot.getClassicView().getBuffer().getSample (0, 512), sineFrame (0.9f).getSample (0, 512));

    slot.toggleView();
    EXPECT_EQ (slot.getViewMode(), Slot::classicView);
    EXPECT_FALSE (atlas.isAnimationTimerRunning());
    // While the classic view shows, new serials are held back from the atlas, which stays at 1.
    slot.setDraftFrame (sineFrame (0.2f), 2);
    slot.setDraftFrame (sineFrame (0.3f), 3);
    EXPECT_EQ (atlas.incomingPreview.previewRevision, 1u);

    // Coming back hands over the newest frame alone; serial 2 never reaches the atlas.
    slot.toggleView();
    EXPECT_EQ (atlas.incomingPreview.previewRevision, 3u);
    EXPECT_FLOAT_EQ (atlas.incomingPreview.samples[512], sineFrame (0.3f).getSample (0, 512));
    EXPECT_TRUE (atlas.isAnimationTimerRunning());
    EXPECT_EQ (atlas.getAnimationTimerIntervalMs(), 33);

    // An empty buffer must clear the classic view, so the curve of serial 3 does not linger.
    slot.setDraftFrame ({}, 4);
    EXPECT_EQ (slot.getClassicView().getBuffer().getMagnitude (0, 0, slot.getClassicView().getBuffer().getNumSamples()), 0.0f);
}

TEST_F (ForgeSlot, TheViewMenuOffersAndActsOnItsFourItems)
{
    // In the atlas view the menu offers the way back and the two cameras, with a tick on the
    // current one: 2 is classic, 4 front and 3 isometric.
    auto rows = walk (slot.buildViewMenu());
    ASSERT_EQ (rows.size(), 3u);
    EXPECT_EQ (rows[0].id, 2);
    EXPECT_EQ (rows[0].text, juce::String ("Show Classic Visualizer"));
    EXPECT_EQ (rows[1].id, 4);
    EXPECT_TRUE (rows[1].ticked);
    EXPECT_EQ (rows[2].id, 3);
    EXPECT_FALSE (rows[2].ticked);

    slot.handleViewMenuResult (3);
    EXPECT_EQ (slot.getAtlasCameraView(), Slot::isometricCamera);
    EXPECT_TRUE (walk (slot.buildViewMenu())[2].ticked);

    slot.handleViewMenuResult (2);
    EXPECT_EQ (slot.getViewMode(), Slot::classicView);
    EXPECT_TRUE (slot.getClassicView().isVisible());
    EXPECT_EQ (slot.getToggle().atlasShown, 0);
    EXPECT_EQ (slot.getToggle().getTooltip(), juce::String ("Show ATLAS front view. Right-click for view controls."));

    // From the classic view, id 1 leads to the atlas and a titled row precedes the cameras.
    // Neither camera is ticked, as the atlas is not on show.
    rows = walk (slot.buildViewMenu());
    ASSERT_EQ (rows.size(), 4u);
    EXPECT_EQ (rows[0].id, 1);
    EXPECT_EQ (rows[1].text, juce::String ("ATLAS View"));
    EXPECT_EQ (rows[2].id, 4);
    EXPECT_EQ (rows[3].id, 3);
    EXPECT_FALSE (rows[2].ticked || rows[3].ticked);

    // JUCE reports 0 when a menu is dismissed without a choice, so nothing may change.
    slot.handleViewMenuResult (0);
    EXPECT_EQ (slot.getViewMode(), Slot::classicView);

    // Isometric from the classic view shows the atlas in the isometric camera.
    slot.handleViewMenuResult (3);
    EXPECT_EQ (slot.getViewMode(), Slot::atlasView);
    EXPECT_EQ (slot.getAtlasCameraView(), Slot::isometricCamera);
    EXPECT_FALSE (slot.getClassicView().isVisible());

    slot.handleViewMenuResult (2);
    // The camera was isometric before the classic view, yet item 1 always opens the front one and
    // does not restore the last.
    slot.handleViewMenuResult (1);
    EXPECT_EQ (slot.getViewMode(), Slot::atlasView);
    EXPECT_EQ (slot.getAtlasCameraView(), Slot::frontCamera);
    slot.handleViewMenuResult (2);
    slot.handleViewMenuResult (4);
    EXPECT_EQ (slot.getViewMode(), Slot::atlasView);
    EXPECT_EQ (slot.getAtlasCameraView(), Slot::frontCamera);

    // A right-click opens it; a deleted slot ignores a late answer.
    const juce::ModifierKeys right { juce::ModifierKeys::rightButtonModifier | juce::ModifierKeys::altModifier };
    // Alt is held with the right button: the menu must open, and the camera flip that Alt brings
    // with the left button must not happen.
    clickAt ({ 50, 50 }, right, { 50, 50 });
    EXPECT_EQ (menu.opened, 1);
    EXPECT_EQ (slot.getAtlasCameraView(), Slot::frontCamera);
    {
        auto doomed = std::make_unique<Slot>();
        orvane::test::CapturedMenu late;
        doomed->launchMenu = [&late] (juce::PopupMenu m, std::function<void (int)> r) { late.take (std::move (m), std::move (r)); };
        doomed->showViewMenu();
        // The slot is gone before the answer arrives. The callback kept in the captured menu has
        // to notice this by itself, since calling into the deleted slot would be undefined
        // behaviour.
        doomed.reset();
        late.choose (2);
    }
}

TEST_F (ForgeSlot, AltClickFlipsTheCameraAndTheViewsCarryTheirScales)
{
    const juce::ModifierKeys altLeft { juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier };
    auto& atlas = slot.getAtlas();
    // Checks everything a camera switch sets together. The shown scale must equal the target scale
    // at once, as no transition may be running, and the isometric limit is the same in both
    // cameras.
    const auto expectCamera = [&atlas] (int preset, orvane::ui::AtlasViewScale scale, int cameraOverride) {
        EXPECT_EQ (atlas.materialPreset, preset);
        EXPECT_EQ (atlas.getViewScale(), scale);
        EXPECT_EQ (atlas.getShownViewScale(), scale) << "the slot's cameras switch without a transition";
        EXPECT_FALSE (atlas.cameraTransition.active);
        EXPECT_EQ (atlas.cameraOverride, cameraOverride);
        EXPECT_FLOAT_EQ (atlas.fitTuning.isometricMaxScale, 1.34f);
    };
    EXPECT_FALSE (atlas.isCameraAnimationEnabled());
    expectCamera (0, { 0.0f, 1.0f, 1.04f }, 0);

    // Released 3 and 2 pixels away, about 3.6 in all, which still counts as a click.
    clickAt ({ 50, 50 }, altLeft, { 53, 52 });
    EXPECT_EQ (slot.getAtlasCameraView(), Slot::isometricCamera);
    expectCamera (1, { 0.0f, 1.0f, 1.0f }, 1);

    clickAt ({ 50, 50 }, altLeft, { 55, 50 }); // a drag of five pixels is no click
    EXPECT_EQ (slot.getAtlasCameraView(), Slot::isometricCamera);
    clickAt ({ 50, 50 }, altLeft, { 50, 50 });
    EXPECT_EQ (slot.getAtlasCameraView(), Slot::frontCamera);
    clickAt ({ 50, 50 }, orvane::test::leftButton, { 50, 50 }); // without Alt nothing
    EXPECT_EQ (slot.getAtlasCameraView(), Slot::frontCamera);

    // From the classic view Alt-click shows the atlas front view.
    slot.handleViewMenuResult (3);
    slot.toggleView();
    clickAt ({ 50, 50 }, altLeft, { 50, 50 });
    EXPECT_EQ (slot.getViewMode(), Slot::atlasView);
    EXPECT_EQ (slot.getAtlasCameraView(), Slot::frontCamera);

    // Double-click toggles, but not with Alt; the toggle's two clicks switch twice.
    const juce::Point<float> p { 40, 60 };
    // With Alt held a double-click is left alone, because each of its clicks already has a meaning
    // for the camera.
    slot.mouseDoubleClick (mouseEvent (slot, p, altLeft, p, 2));
    EXPECT_EQ (slot.getViewMode(), Slot::atlasView);
    slot.mouseDoubleClick (mouseEvent (slot, p, orvane::test::leftButton, p, 2));
    EXPECT_EQ (slot.getViewMode(), Slot::classicView);
    slot.getToggle().onClick();
    EXPECT_EQ (slot.getViewMode(), Slot::atlasView);
}

TEST_F (ForgeSlot, TheToggleShowsTheGlyphOfTheOtherViewAndTakesTheThemesColours)
{
    auto& toggle = slot.getToggle();
    // A fixed clock keeps time out of the picture, so the two images can differ only through the
    // view.
    toggle.clockSeconds = [] { return 0.0; };
    // Taken while the atlas is on show; the second image is taken after switching to classic.
    const auto atlasGlyph = orvane::test::renderComponent (toggle, juce::Colours::black);
    slot.toggleView();
    EXPECT_EQ (toggle.atlasShown, 0);
    const auto classicGlyph = orvane::test::renderComponent (toggle, juce::Colours::black);
    EXPECT_FALSE (orvane::test::sameImage (atlasGlyph, classicGlyph));

    auto light = makeForgePalette();
    // Style mode 1 makes the slot take its accents from the skin scheme's third oscillator pair,
    // not from the palette's glow colours.
    light.styleMode = 1;
    SkinColourScheme scheme;
    slot.applyTheme (scheme, light);
    EXPECT_EQ (toggle.fillColour, scheme.oscillatorPairs[2]);
    EXPECT_EQ (toggle.glyphColour, scheme.oscillatorPairs[2].brighter (0.18f));
    EXPECT_EQ (toggle.outlineColour, light.glowText);
    EXPECT_EQ (slot.getAtlas().primaryColour, scheme.oscillatorPairs[2]);

    // The scheme is unchanged and only the palette is back to its default, so it is the palette's
    // style mode that picks the source. The earlier accents must all be replaced.
    slot.applyTheme (scheme, makeForgePalette());
    EXPECT_EQ (toggle.fillColour, juce::Colour (0xffbee6ff));
    EXPECT_EQ (slot.getAtlas().primaryColour, makeForgePalette().glowSecondary);
    EXPECT_EQ (slot.getAtlas().secondaryColour, makeForgePalette().glowAccent);
}
