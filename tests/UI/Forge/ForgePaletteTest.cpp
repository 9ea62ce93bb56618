/*
 * Pins the Forge's colours at three levels: the base palette, the look-and-feel that registers and
 * paints a palette, and the page palette derived from a skin's scheme. The base palette is held to
 * literal ARGB values, and the later tests reuse it as input or as the reference for what a skin
 * may change. The look-and-feel tests hand a palette to setPalette, then read back registered
 * colours, rendered pixels, fonts and menu options. The tests of schemes walk the whole skin
 * catalogue, so a newly added skin is held to the same rules.
 */
#include "UI/Forge/ForgePagePalette.h"
#include "UI/Foundation/ColourContrast.h"
#include "UI/Foundation/ForgeLookAndFeel.h"
#include "UI/Foundation/SkinCatalogue.h"
#include "UI/Foundation/SkinColourScheme.h"
#include "UI/Foundation/ThemePalette.h"

#include "UI/Foundation/RenderProbe.h"

#include <gtest/gtest.h>

namespace
{
using C = juce::Colour;

// The dark palette with only its style switched to light. Since no colour changes, any difference
// a test sees between this and makeForgePalette comes from the style branch and not from other
// colours.
ThemePalette lightForgePalette()
{
    auto p = makeForgePalette();
    p.styleMode = 1;
    return p;
}
} // namespace

TEST (ForgePalette, HoldsTheForgeColoursOverTheSharedDefaults)
{
    const auto p = makeForgePalette();
    // Each row pairs a member with its ARGB value, alpha first: 0x80d05c00 is the accent 0xd05c00
    // at alpha 0x80. Several members share a value, so a change to one shared colour can break
    // several rows at once.
    const std::pair<C, juce::uint32> table[] {
        { p.background, 0xff12141a },
        { p.backgroundRaised, 0xff1f2126 },
        { p.backgroundLight, 0xff27292e },
        { p.backgroundDeep, 0xff101117 },
        { p.glassTint, 0x1affffff },
        { p.backgroundHighlight, 0xff393b40 },
        { p.highlightStrong, 0xdbffffff },
        { p.highlightMedium, 0x85ffffff },
        { p.shadow, 0xff050607 },
        { p.highlightSoft, 0x24ffffff },
        { p.highlightFaint, 0x1affffff },
        { p.highlightTrace, 0x12ffffff },
        { p.shadowStrong, 0x70000000 },
        { p.panelFill, 0xff27292e },
        { p.accentTranslucent, 0x80d05c00 },
        { p.shadowSoft, 0x59000000 },
        { p.accent, 0xffd05c00 },
        { p.text, 0xffc0c0c0 },
        { p.textSecondary, 0xccc0c0c0 },
        { p.textMuted, 0xb2c0c0c0 },
        { p.controlFill, 0xff27292e },
        { p.controlOutline, 0xff393b40 },
        { p.accentDark, 0xff9f4600 },
        { p.secondaryAccent, 0xff20a0e0 },
        { p.activeAccent, 0xffd05c00 },
        { p.glowAccent, 0xffd05c00 },
        { p.glowAccentSoft, 0x47d05c00 },
        { p.glowSecondary, 0xff20a0e0 },
        { p.glowAccentFaint, 0x2ed05c00 },
        { p.glowText, 0xd9c0c0c0 },
        { p.groupOutline, 0xff393b40 },
        { p.groupText, 0xccc0c0c0 },
        { p.comboBackground, 0xff27292e },
        { p.comboOutline, 0xff393b40 },
        { p.comboArrow, 0xffd05c00 },
        { p.comboText, 0xffc0c0c0 },
        { p.buttonFill, 0xff9f4600 },
        { p.buttonOnFill, 0xff20a0e0 },
        { p.buttonText, 0xffc0c0c0 },
        { p.buttonOnText, 0xff000000 },
        { p.sliderThumb, 0xffd05c00 },
        { p.sliderTrack, 0xff303237 },
        { p.labelText, 0xb2c0c0c0 },
        { p.menuBackground, 0xff1d1f24 },
        { p.menuHighlight, 0x9920a0e0 },
        { p.menuText, 0xffc0c0c0 },
        { p.menuHighlightText, 0xffffffff },
        { p.previewAccent, 0xff20a0e0 },
        { p.softGrey, 0x8cd3d3d3 },
        { p.warmGlow, 0xf2ffa500 },
        { p.clearColour, 0x00000000 },
    };

    // The row in a failure message counts from zero, so row 0 is background and row 16 is accent.
    for (size_t i = 0; i < std::size (table); ++i)
        EXPECT_EQ (table[i].first.getARGB(), table[i].second) << "row " << i;

    // Style 0 is the dark style, and the visualizer part is left exactly as it is
    // default-constructed.
    EXPECT_EQ (p.styleMode, 0);
    EXPECT_EQ (p.visualizer, VisualizerPalette {});

    // One row per corner, in the order primary, secondary, halo, glow. The halo is the primary at
    // alpha 0x80 and the glow the primary at alpha 0x47, so 0xff20a0e0 gives 0x8020a0e0 and
    // 0x4720a0e0. Changing a primary means changing three columns.
    const juce::uint32 corners[4][4] { { 0xff20a0e0, 0xffd05c00, 0x8020a0e0, 0x4720a0e0 },
                                       { 0xffd020e0, 0xff20e0d0, 0x80d020e0, 0x47d020e0 },
                                       { 0xff20e0a0, 0xffe0d020, 0x8020e0a0, 0x4720e0a0 },
                                       { 0xffe08020, 0xff6020e0, 0x80e08020, 0x47e08020 } };
    const AccentColourSet defaults;

    for (size_t i = 0; i < 4; ++i)
    {
        const auto& c = p.corners[i];
        EXPECT_EQ (c.primary.getARGB(), corners[i][0]);
        EXPECT_EQ (c.secondary.getARGB(), corners[i][1]);
        EXPECT_EQ (c.primaryHalo.getARGB(), corners[i][2]);
        EXPECT_EQ (c.primaryGlow.getARGB(), corners[i][3]);
        // These four are not the Forge's to set: they must match a default-constructed set in each
        // corner.
        EXPECT_EQ (c.text, defaults.text);
        EXPECT_EQ (c.textDim, defaults.textDim);
        EXPECT_EQ (c.shadow, defaults.shadow);
        EXPECT_EQ (c.secondaryGlow, defaults.secondaryGlow);
    }
}

TEST (ForgePalette, TheSchemeCarriesItsForgeBlockAsAPaletteWhoseBlocksRoundTrip)
{
    for (const auto& skin : getSkinCatalogue())
    {
        const auto scheme = resolveSkinColourScheme (skin);
        // Starts from the defaults and not from the scheme's palette, so a value lost between a
        // get and its set shows up as a difference wherever the skin departs from the default.
        auto copy = ThemePalette {};
        setPanelBlock (copy, getPanelBlock (scheme.forge));
        setControlBlock (copy, getControlBlock (scheme.forge));
        setGlowBlock (copy, getGlowBlock (scheme.forge));
        setWidgetBlock (copy, getWidgetBlock (scheme.forge));
        // These three travel beside the four blocks, so they are copied by hand before the whole
        // palettes are compared.
        copy.visualizer = scheme.forge.visualizer;
        copy.corners = scheme.forge.corners;
        copy.clearColour = scheme.forge.clearColour;
        EXPECT_EQ (copy, scheme.forge) << skin.id;
        EXPECT_EQ (scheme.forge.isLightStyle(), scheme.isLightScheme()) << skin.id;
    }

    // Every dark skin keeps the Forge's own widget greys; the light skin replaces them.
    const auto widgets = getWidgetBlock (ThemePalette {});
    // A literal anchors the block, so the next comparison cannot pass merely because both sides
    // changed together. The value is one step of red away from the 0xff9f4600 that
    // makeForgePalette gives its dark accent and button fill.
    EXPECT_EQ (widgets[6].getARGB(), 0xffa04600u);
    EXPECT_EQ (getWidgetBlock (makeDefaultSkinColourScheme().forge), widgets);
}

//==============================================================================
TEST (ForgeLookAndFeel, RegistersThePalettesColourSettings)
{
    ForgeLookAndFeel lf;
    auto p = makeForgePalette();
    // In the Forge palette groupText equals textSecondary and comboArrow equals accent, so an id
    // wired to the wrong member would still match. Values of their own tell them apart, and the
    // half-transparent menuHighlight shows that alpha survives registration.
    p.groupText = C (0xff010203);
    p.menuHighlight = C (0x80405060);
    p.comboArrow = C (0xff00ff00);
    lf.setPalette (p);

    const std::pair<int, C> table[] {
        { juce::ResizableWindow::backgroundColourId, p.background },
        { juce::GroupComponent::outlineColourId, p.groupOutline },
        { juce::GroupComponent::textColourId, p.groupText },
        { juce::ComboBox::backgroundColourId, p.comboBackground },
        { juce::ComboBox::outlineColourId, p.comboOutline },
        { juce::ComboBox::arrowColourId, p.comboArrow },
        { juce::ComboBox::textColourId, p.comboText },
        { juce::TextButton::buttonColourId, p.buttonFill },
        { juce::TextButton::buttonOnColourId, p.buttonOnFill },
        { juce::TextButton::textColourOffId, p.buttonText },
        { juce::TextButton::textColourOnId, p.buttonOnText },
        { juce::Slider::thumbColourId, p.sliderThumb },
        { juce::Slider::trackColourId, p.sliderTrack },
        { juce::Slider::textBoxOutlineColourId, C() },
        { juce::Label::textColourId, p.labelText },
        { juce::PopupMenu::backgroundColourId, p.menuBackground },
        { juce::PopupMenu::highlightedBackgroundColourId, p.menuHighlight },
        { juce::PopupMenu::textColourId, p.menuText },
        { juce::PopupMenu::highlightedTextColourId, p.menuHighlightText },
    };

    // A failing id is printed in hex, the form in which JUCE's headers define the colour ids.
    for (const auto& [id, colour] : table)
        EXPECT_EQ (lf.findColour (id), colour) << std::hex << id;

    // A light palette does not make the text-box outline visible either.
    lf.setPalette (lightForgePalette());
    EXPECT_EQ (lf.findColour (juce::Slider::textBoxOutlineColourId), C());

    // Settings the palette does not name stay the V4 dark scheme's.
    juce::LookAndFeel_V4 v4;
    EXPECT_EQ (lf.findColour (juce::TextEditor::backgroundColourId), v4.findColour (juce::TextEditor::backgroundColourId));
}

TEST (ForgeLookAndFeel, TheGroupOutlineIsARuleUnderTheHeaderWithACentredCapitalCaption)
{
    ForgeLookAndFeel lf;
    auto p = makeForgePalette();
    // The rule stays dark even after brighter (0.1f), while the caption is white, so a brightness
    // above 0.5 picks out caption pixels alone.
    p.groupOutline = C (0xff404040);
    p.groupText = C (0xffffffff);
    lf.setPalette (p);

    juce::GroupComponent group ("g", "Incubator");
    group.setLookAndFeel (&lf);
    group.setColour (juce::GroupComponent::outlineColourId, juce::Colours::red); // ignored: the look-and-feel's own
    group.setBounds (0, 0, 200, 60);

    const auto image = orvane::test::renderComponent (group, juce::Colours::black);
    // The rule is expected in row 25, slightly brighter than the palette's colour. The two black
    // samples below show that it does not spread up into row 24 and that the body of the group is
    // not filled.
    EXPECT_EQ (image.getPixelAt (100, 25), C (0xff404040).brighter (0.1f));
    EXPECT_EQ (image.getPixelAt (100, 40), juce::Colours::black);
    EXPECT_EQ (image.getPixelAt (100, 24), juce::Colours::black);

    // The bounds start inverted, left at the far right and right at zero, so the first bright
    // pixel sets both.
    int captionPixels = 0, captionLeft = 200, captionRight = 0;

    // Only the 25 rows above the rule are scanned.
    for (int y = 0; y < 25; ++y)
        for (int x = 0; x < 200; ++x)
            if (image.getPixelAt (x, y).getBrightness() > 0.5f)
            {
                ++captionPixels;
                captionLeft = std::min (captionLeft, x);
                captionRight = std::max (captionRight, x);
            }

    // The centring check depends on this one: with no caption drawn the bounds would stay at 200
    // and 0, whose midpoint is 100 and would pass as centred.
    EXPECT_GT (captionPixels, 20);
    EXPECT_NEAR ((captionLeft + captionRight) / 2, 100, 3); // centred whatever the justification

    // Upper-case: "INCUBATOR" is wider than "Incubator".
    juce::GroupComponent lower ("g", "INCUBATOR");
    lower.setLookAndFeel (&lf);
    lower.setBounds (0, 0, 200, 60);
    // This group has no outline colour of its own while the first was given red, so equal images
    // also show that the red had no effect.
    EXPECT_TRUE (orvane::test::sameImage (orvane::test::renderComponent (lower, juce::Colours::black), image));

    // Shorter than the header band: the rule falls outside, the caption spans the height.
    group.setSize (200, 18);
    const auto shortImage = orvane::test::renderComponent (group, juce::Colours::black);
    // Row 17 is the last row at this height. A rule clamped to the component's bounds instead of
    // falling outside them would land here.
    for (int x = 0; x < 200; ++x)
        EXPECT_NE (shortImage.getPixelAt (x, 17), C (0xff404040).brighter (0.1f));

    // Components refer to their look-and-feel without owning it, so both are detached while lf
    // still exists.
    group.setLookAndFeel (nullptr);
    lower.setLookAndFeel (nullptr);
}

TEST (ForgeLookAndFeel, ComboLabelsInheritInTheDarkStyleAndAreStyledInTheLight)
{
    ForgeLookAndFeel lf;
    juce::Component parent;
    juce::ComboBox box;
    // The box sits in a parent so that it can later be disabled through that parent.
    parent.addAndMakeVisible (box);
    parent.setBounds (0, 0, 200, 40);
    box.setBounds (0, 0, 150, 24);
    juce::Label label;
    // The label starts with colours of its own, so the checks below can tell whether the dark
    // style removes them or merely leaves them unset.
    label.setColour (juce::Label::textColourId, juce::Colours::red);
    label.setColour (juce::Label::backgroundColourId, juce::Colours::blue);

    lf.positionComboBoxText (box, label);
    // For a box of 150 x 24 the label is inset by one pixel and 30 narrower than the box, which
    // leaves room for the arrow: 150 - 30 = 120 and 24 - 2 = 22.
    EXPECT_EQ (label.getBounds(), juce::Rectangle<int> (1, 1, 120, 22));
    EXPECT_FALSE (label.isColourSpecified (juce::Label::textColourId));
    EXPECT_FALSE (label.isColourSpecified (juce::Label::backgroundColourId));

    lf.setPalette (lightForgePalette());
    lf.positionComboBoxText (box, label);
    // The light style writes the colours onto the label itself. The grey is unchanged from the
    // dark palette because lightForgePalette alters only the style.
    EXPECT_EQ (label.findColour (juce::Label::textColourId), C (0xffc0c0c0));
    EXPECT_EQ (label.findColour (juce::Label::outlineColourId), C());
    EXPECT_FLOAT_EQ (label.getFont().getHeight(), 15.0f);

    // Disabling the parent is enough, since a JUCE component counts as enabled only while its
    // parents are. The label must be positioned again, because its colour is written during that
    // call.
    parent.setEnabled (false);
    lf.positionComboBoxText (box, label);
    EXPECT_EQ (label.findColour (juce::Label::textColourId).getARGB(), 0xa8c0c0c0u); // alpha 168

    // The slider text box is opaque with the control colours in the light style only.
    juce::Slider slider;
    // The caller owns the returned label, hence the unique_ptr. lf still holds the light palette
    // set above.
    std::unique_ptr<juce::Label> lightBox (lf.createSliderTextBox (slider));
    EXPECT_TRUE (lightBox->isOpaque());
    EXPECT_EQ (lightBox->findColour (juce::Label::backgroundColourId), lf.getPalette().controlFill);
    EXPECT_EQ (lightBox->findColour (juce::Label::outlineColourId), lf.getPalette().controlOutline);
    EXPECT_FLOAT_EQ (lf.getSliderPopupFont (slider).getHeight(), 13.0f);

    // No palette is set here: a fresh look-and-feel is already in the dark style, where the popup
    // font is the same as JUCE's V2 one.
    ForgeLookAndFeel dark;
    std::unique_ptr<juce::Label> darkBox (dark.createSliderTextBox (slider));
    EXPECT_FALSE (darkBox->isOpaque());
    juce::LookAndFeel_V2 v2;
    EXPECT_EQ (dark.getSliderPopupFont (slider), v2.getSliderPopupFont (slider));

    juce::TextButton button;
    EXPECT_FLOAT_EQ (dark.getTextButtonFont (button, 20).getHeight(), 14.0f);
    // The font does not grow in proportion to the button: 20 high gives 14, but twice that height
    // gives only 16.
    EXPECT_FLOAT_EQ (dark.getTextButtonFont (button, 40).getHeight(), 16.0f);
}

TEST (ForgeLookAndFeel, AComboMenuHasRowsOfAMenuRowsHeightWhateverTheBoxsHeight)
{
    ForgeLookAndFeel lf;

    // The tall box must stop at the row limit. The low one gets 18, its own 20 less the one-pixel
    // inset above and below that the label has.
    for (const auto& [boxHeight, rowHeight] : { std::pair { 118, ForgeLookAndFeel::maxComboMenuRowHeight }, std::pair { 20, 18 } })
    {
        juce::ComboBox box;
        box.addItem ("Classic Saw", 1);
        box.addItem ("Vowel Morph", 2);
        box.setSelectedId (2, juce::dontSendNotification);
        box.setBounds (0, 0, 90, boxHeight);
        juce::Label label;
        // The label is placed first because the menu options are worked out from the box and its
        // label together.
        lf.positionComboBoxText (box, label);

        const auto options = lf.getOptionsForComboBoxPopupMenu (box, label);
        EXPECT_EQ (options.getStandardItemHeight(), rowHeight) << boxHeight;
        EXPECT_EQ (options.getTargetComponent(), &box);
        EXPECT_EQ (options.getMinimumWidth(), 90);
        // The required item is the selected id, 2, so a long menu opens with the current choice in
        // view.
        EXPECT_EQ (options.getItemThatMustBeVisible(), 2);
    }
}

// Three cases are told apart: dark skins that keep the Forge's orange, dark skins that lend their
// own accent, and light skins. Each dark case ends in a continue, so the checks at the end of the
// loop see light skins only.
TEST (ForgePagePalette, DarkSkinsTakeTheForgePaletteInTheirAccentAndTheLightSkinItsBlockWithWidgetsFromItsTexts)
{
    for (const auto& skin : getSkinCatalogue())
    {
        const auto scheme = resolveSkinColourScheme (skin);
        const auto p = makeForgePagePalette (scheme);

        if (! scheme.isLightScheme())
        {
            // The orange skins keep the Forge's own palette; the others (arctic ion's cyan,
            // amethyst's violet, black & gold's gold) lend it their accent, on buttons whose
            // text still reads.
            const auto forge = makeForgePalette();
            const auto orange = juce::StringArray { "orvane.black", "orvane.classic", "orvane.pro", "orvane.cobalt" }.contains (skin.id)
                                || skin.overlay;

            // The button text, the Forge's grey, lightened until it reads on the face the
            // buttons paint (their fill at 0.9 of its saturation).
            const auto face = p.buttonFill.withMultipliedSaturation (0.9f);
            EXPECT_GE (contrastRatioOver (p.buttonText, face), textContrastRatio) << skin.id;
            // Equal red and blue stand for a neutral grey, and the next check keeps it from being
            // darker than the Forge's own 0xc0.
            EXPECT_EQ (p.buttonText.getRed(), p.buttonText.getBlue()) << skin.id;
            EXPECT_GE (p.buttonText.getRed(), forge.buttonText.getRed()) << skin.id;

            if (orange)
            {
                // The button text was checked on its own above, so it is copied over here. The
                // comparison then demands that nothing else differs from the Forge's palette.
                auto expected = forge;
                expected.buttonText = p.buttonText;
                EXPECT_EQ (p, expected) << skin.id;
                continue;
            }

            // The glow accent may carry transparency, so it is made opaque before being compared
            // with the solid accent colours.
            const auto accent = scheme.forge.glowAccent.withAlpha (1.0f);
            EXPECT_EQ (p.accent, accent) << skin.id;
            EXPECT_EQ (p.sliderThumb, accent) << skin.id;
            EXPECT_EQ (p.comboArrow, accent) << skin.id;
            EXPECT_EQ (p.buttonFill, p.accentDark) << skin.id;
            // The fill must have left the Forge's dark orange, while the background and preview
            // accent below stay the Forge's.
            EXPECT_NE (p.buttonFill, forge.buttonFill) << skin.id;
            EXPECT_EQ (p.background, forge.background) << skin.id;
            EXPECT_EQ (p.previewAccent, forge.previewAccent) << skin.id;
            continue;
        }

        const auto& f = scheme.forge;
        EXPECT_EQ (p.background, f.background);
        // From here on widget colours are expected from general members of the block and not from
        // their namesakes: groupOutline must equal f.highlightSoft, not f.groupOutline.
        EXPECT_EQ (p.groupOutline, f.highlightSoft);
        EXPECT_EQ (p.comboText, f.text);
        EXPECT_EQ (p.menuBackground, f.backgroundLight);
        EXPECT_EQ (p.previewAccent, f.activeAccent);
        EXPECT_EQ (p.buttonOnText, f.background);
        EXPECT_EQ (p.sliderTrack, f.shadowSoft);
        EXPECT_EQ (p.labelText, f.textSecondary);
        EXPECT_EQ (p.softGrey, f.textMuted);
        // A default juce::Colour is fully transparent black, the same clear colour as in the dark
        // Forge palette.
        EXPECT_EQ (p.clearColour, juce::Colour());
        EXPECT_EQ (p.styleMode, 1);
    }
}
