/*
 * Paints the sample editor's buttons, choosers, slider box, backdrop and status pill into
 * off-screen images and checks their pixels, contrast and geometry against the skin. The skin
 * reaches a control through its parent: a SkinHost carries it, while the control has the
 * look-and-feel under test set on itself. The chrome painters that take no component read one
 * shared palette, so a test calls syncChromePalette with its host before it uses them. Colour
 * checks compare two renders, or two pixels of one render, more often than they pin exact values;
 * the last test pins the dark palette itself.
 */
#include "UI/Sample/SampleEditorChrome.h"

#include "UI/Foundation/ChromePainters.h"
#include "UI/Foundation/ColourContrast.h"
#include "UI/Foundation/EmbeddedFonts.h"
#include "UI/Foundation/RenderProbe.h"
#include "UI/Foundation/SkinCatalogue.h"

#include <gtest/gtest.h>

#include <bit>

namespace
{
using orvane::test::sameImage;

// Reports an unknown id as a non-fatal failure and then falls back to the default skin, so callers
// get a valid reference and the rest of the test still runs.
const SkinDescriptor& skinWithId (const char* id)
{
    const auto* skin = findSkin (id);
    EXPECT_NE (skin, nullptr) << id;
    return skin != nullptr ? *skin : getDefaultSkin();
}

/** A host that carries a skin, as the editor does for the sample editor's controls. */
struct SkinHost
{
    // The skin is applied before the host takes it, so a control added later finds finished
    // colours. The size leaves room for the largest button painted here, 112 by 30.
    explicit SkinHost (const char* skinId)
    {
        skin.applySkin (skinWithId (skinId));
        host.setLookAndFeel (&skin);
        host.setSize (200, 60);
    }

    ~SkinHost() { host.setLookAndFeel (nullptr); }

    // Declared before host, so it is destroyed after it: the host refers to this look-and-feel
    // without owning it.
    CustomLookAndFeel skin;
    juce::Component host;
};

// The defaults describe an idle, enabled, ordinary button, so a test names just the fields that
// differ. Designated initialisers must follow the declaration order, so moving a field here can
// stop the callers from compiling.
struct ButtonState
{
    bool highlighted = false, down = false, toggled = false, enabled = true, primary = false, strong = false;
    const char* role = "";
    const char* text = "LOAD";
};

/** One text button's background and text in the look-and-feel, in the host's skin. */
juce::Image paintButton (juce::LookAndFeel& lookAndFeel, SkinHost& host, const ButtonState& s, int w = 80, int h = 26)
{
    juce::TextButton button (s.text);
    // The look-and-feel under test sits on the button itself, so whatever it takes from the skin
    // has to come from the host above.
    button.setLookAndFeel (&lookAndFeel);
    button.setSize (w, h);
    button.setToggleState (s.toggled, juce::dontSendNotification);
    button.setEnabled (s.enabled);
    button.getProperties().set ("orvanePrimary", s.primary);
    button.getProperties().set ("orvaneStrong", s.strong);

    // An empty role leaves the property unset instead of storing an empty string, so the default
    // state tests a button that was given no role.
    if (*s.role != 0)
        button.getProperties().set ("orvaneRole", s.role);

    // The button needs its parent before it is drawn, because that is where the skin is found, and
    // it must be visible, because the dock look-and-feel draws nothing for a hidden button.
    host.host.addAndMakeVisible (button);
    auto image = orvane::test::makeCanvas (w, h, juce::Colours::black);
    {
        juce::Graphics g (image);
        // The pointer state goes in as arguments, so no mouse events are needed. The background
        // comes first because the text is drawn over it.
        lookAndFeel.drawButtonBackground (g, button, {}, s.highlighted, s.down);
        lookAndFeel.drawButtonText (g, button, s.highlighted, s.down);
    }
    host.host.removeChildComponent (&button);
    button.setLookAndFeel (nullptr);
    return image;
}

/** Red minus blue summed over the image: positive for the warm accent, negative for the cool. */
long warmth (const juce::Image& image)
{
    long sum = 0;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            sum += (long) image.getPixelAt (x, y).getRed() - (long) image.getPixelAt (x, y).getBlue();

    return sum;
}

/** Each pair of images differs. */
void expectAllDiffer (const std::vector<std::pair<const char*, juce::Image>>& images)
{
    // Starting j at i + 1 compares each pair once and skips an image against itself: six states
    // give 15 comparisons. A failure names both states.
    for (size_t i = 0; i < images.size(); ++i)
        for (size_t j = i + 1; j < images.size(); ++j)
            EXPECT_FALSE (sameImage (images[i].second, images[j].second)) << images[i].first << " vs " << images[j].first;
}
} // namespace

TEST (SampleEditorChrome, TheFontMakerGivesEmbeddedRajdhani)
{
    // Style 0 stands for plain and 1 for bold, as the mapping to the JUCE flags below shows.
    for (const int style : { 0, 1 })
    {
        const auto font = makeRajdhaniFont (10.5f, style);
        const auto expected = EmbeddedFonts::makeFont ("Rajdhani", 10.5f, style == 1 ? juce::Font::bold : juce::Font::plain);
        // Comparing pointers proves that both fonts share one typeface object, which a match on
        // the name alone would not.
        EXPECT_EQ (font.getTypefacePtr(), expected.getTypefacePtr());
        EXPECT_NE (font.getTypefacePtr(), nullptr);
        EXPECT_FLOAT_EQ (font.getHeight(), 10.5f);
        EXPECT_EQ (font.getTypefacePtr()->getName(), "Rajdhani");
    }

    // Both weights carry the same family name, so distinct typefaces are what shows that bold is
    // not quietly drawn as plain.
    EXPECT_NE (makeRajdhaniFont (12.0f, 0).getTypefacePtr(), makeRajdhaniFont (12.0f, 1).getTypefacePtr());
}

// A header button's label is the skin's primary text when it is painted, whatever colours the
// button was given before the skin arrived: light on the dark skins, ink on the light one.
TEST (SampleEditorChrome, AHeaderButtonsLabelReadsOnItsFaceInEverySkin)
{
    for (const auto& skin : getSkinCatalogue())
    {
        SCOPED_TRACE (skin.id);
        SkinHost host (skin.id.toRawUTF8());
        SampleChromeLookAndFeel chrome;
        const auto image = paintButton (chrome, host, { .text = "SAMPLER" }, 112, 30);
        // This pixel is at mid-height and left of the area scanned for the label, which starts at
        // x = 20, so it gives the bare face.
        const auto face = image.getPixelAt (12, 15);
        // A contrast ratio cannot fall below 1. The best pixel counts, since the soft edges of the
        // glyphs blend into the face and would drag down an average.
        auto best = 1.0;

        for (int y = 9; y <= 21; ++y)
            for (int x = 20; x <= 92; ++x)
                best = std::max (best, contrastRatioOver (image.getPixelAt (x, y), face));

        EXPECT_GE (best, 3.0);
    }
}

TEST (SampleEditorChrome, HeaderButtonsShowEveryStateAndWarmOnlyWhenToggled)
{
    SkinHost dark ("orvane.black");
    SampleChromeLookAndFeel chrome;
    const auto paint = [&] (ButtonState s) { return paintButton (chrome, dark, s, 66, 30); };

    // Both "hovered" and "strong hovered" are in the list, so this also proves that strong changes
    // the hover look.
    expectAllDiffer ({ { "idle", paint ({}) },
                       { "hovered", paint ({ .highlighted = true }) },
                       { "down", paint ({ .down = true }) },
                       { "toggled", paint ({ .toggled = true }) },
                       { "disabled", paint ({ .enabled = false }) },
                       { "strong hovered", paint ({ .highlighted = true, .strong = true }) } });

    // Strong only matters under the pointer.
    EXPECT_TRUE (sameImage (paint ({ .strong = true }), paint ({})));

    // Toggled OSC A turns warm and lights its LED 12.5 px left of the face's right edge; a
    // toggled X stays cool and keeps its LED in the cool accent.
    const auto oscA = paint ({ .toggled = true, .text = "OSC A" });
    const auto close = paint ({ .toggled = true, .text = "X" });
    // Both images carry the same label, so the difference comes from the toggled state and not
    // from the letters.
    EXPECT_GT (warmth (oscA), warmth (paint ({ .text = "OSC A" })));
    // The face is inset by 0.75 px in a 66 px button, so it is 64.5 px wide and ends at 65.25. Ten
    // pixels back from there is 55.25, which the cast cuts to column 55; row 15 is mid-height. A
    // change to the button's width or inset moves this sample point.
    const auto led = oscA.getPixelAt ((int) (0.75f + 64.5f - 10.0f), 15);
    EXPECT_GT (led.getRed(), led.getBlue()) << "warm LED";
    const auto coolLed = close.getPixelAt ((int) (0.75f + 64.5f - 10.0f), 15);
    EXPECT_GT (coolLed.getBlue(), coolLed.getRed()) << "cool LED";
    // Column 55 is the same pixel as above, now on the untoggled button, so the check shows that
    // toggling brightens the LED.
    EXPECT_GT (led.getBrightness(), paint ({ .text = "OSC A" }).getPixelAt (55, 15).getBrightness());
}

TEST (SampleEditorChrome, RailButtonsFollowTheirRoleAndTheSkinAboveThem)
{
    SkinHost dark ("orvane.black");
    SampleRailLookAndFeel rail;
    const auto paint = [&] (ButtonState s) { return paintButton (rail, dark, s); };

    expectAllDiffer ({ { "idle", paint ({}) },
                       { "hovered", paint ({ .highlighted = true }) },
                       { "down", paint ({ .down = true }) },
                       { "toggled", paint ({ .toggled = true }) },
                       { "disabled", paint ({ .enabled = false }) },
                       { "danger", paint ({ .role = "danger" }) } });

    // Primary lights like toggled, in the warm accent; danger stays red whatever else.
    EXPECT_GT (warmth (paint ({ .primary = true, .text = "" })), warmth (paint ({ .text = "" })));
    // Warmth alone could match by chance of summing, so the images are compared too. The text is
    // empty here so that the face and border decide the result.
    EXPECT_FALSE (sameImage (paint ({ .primary = true, .text = "" }), paint ({ .text = "" })));
    const auto dangerIdle = paint ({ .role = "danger", .text = "" });
    // Toggled and primary are both set along with danger, to show that neither one turns the
    // button cool.
    const auto dangerLit = paint ({ .toggled = true, .primary = true, .role = "danger", .text = "" });
    EXPECT_GT (warmth (dangerIdle), warmth (paint ({ .text = "" })));
    EXPECT_GT (warmth (dangerLit), 0);
    // A role the look-and-feel does not know draws exactly like no role at all.
    EXPECT_TRUE (sameImage (paint ({ .role = "other", .text = "" }), paint ({ .text = "" })));

    // The rail look-and-feel is a CustomLookAndFeel itself: the palette still comes from the
    // skin of the host above it.
    SkinHost light ("orvane.albino");
    // The same rail object paints both images, so the parent's skin is the one thing that can make
    // them differ.
    EXPECT_FALSE (sameImage (paintButton (rail, light, { .text = "" }), paint ({ .text = "" })));
    EXPECT_TRUE (isChromePaletteLight());
}

TEST (SampleEditorChrome, RailChooserAndRootBoxTakeTheirGeometryAndColours)
{
    SkinHost dark ("orvane.black");
    SampleRailLookAndFeel rail;
    juce::ComboBox box;
    box.setLookAndFeel (&rail);
    box.setSize (100, 24);
    dark.host.addAndMakeVisible (box);
    juce::Label label;
    rail.positionComboBoxText (box, label);
    // The text takes 75 px from x = 5 and so ends at 80, which leaves the last 20 px of the 100 px
    // box for the chevron.
    EXPECT_EQ (label.getBounds(), juce::Rectangle<int> (5, 0, 75, 24));
    EXPECT_EQ (label.getJustificationType(), juce::Justification::centredLeft);
    EXPECT_FLOAT_EQ (label.getFont().getHeight(), 11.0f);
    // JUCE may squeeze a long value to 64 % of its width before it shortens the text.
    EXPECT_FLOAT_EQ (label.getMinimumHorizontalScale(), 0.64f);
    EXPECT_FLOAT_EQ (rail.getComboBoxFont (box).getHeight(), 11.0f);

    // The chevron is drawn in the warm accent, dimmer when disabled.
    const auto brightestChevronPixel = [&] (bool enabled) {
        box.setEnabled (enabled);
        auto image = orvane::test::makeCanvas (100, 24);
        {
            juce::Graphics g (image);
            rail.drawComboBox (g, 100, 24, false, 0, 0, 0, 0, box);
        }
        auto best = image.getPixelAt (81, 9);
        for (int y = 9; y <= 15; ++y)
            for (int x = 81; x <= 90; ++x)
                if (image.getPixelAt (x, y).getBrightness() > best.getBrightness())
                    best = image.getPixelAt (x, y);
        return best;
    };
    const auto lit = brightestChevronPixel (true), dim = brightestChevronPixel (false);
    EXPECT_GT (lit.getRed(), lit.getBlue());
    EXPECT_GT (lit.getBrightness(), dim.getBrightness());
    dark.host.removeChildComponent (&box);
    box.setLookAndFeel (nullptr);

    juce::Slider root (juce::Slider::IncDecButtons, juce::Slider::TextBoxLeft);
    dark.host.addAndMakeVisible (root);
    // createSliderTextBox hands over a new label that the caller owns, hence the unique_ptr. It is
    // called directly, so the label keeps just what the look-and-feel gave it.
    std::unique_ptr<juce::Label> text (rail.createSliderTextBox (root));
    EXPECT_FLOAT_EQ (text->getFont().getHeight(), 10.5f);
    EXPECT_TRUE (text->getFont().isBold());
    EXPECT_EQ (text->getJustificationType(), juce::Justification::centred);
    EXPECT_EQ (text->findColour (juce::Label::textColourId), juce::Colours::white.withAlpha ((juce::uint8) 219));
    EXPECT_EQ (text->findColour (juce::Label::outlineColourId), juce::Colours::white.withAlpha ((juce::uint8) 15));
    EXPECT_EQ (text->findColour (juce::TextEditor::backgroundColourId), SampleChrome::colour (SampleChrome::baseDark));
    // Only the alpha is pinned here, 224 of 255, so the background's hue may change without
    // breaking this check.
    EXPECT_EQ (text->findColour (juce::Label::backgroundColourId).getAlpha(), 224);
    dark.host.removeChildComponent (&root);
}

// A bay's mode chooser is disabled while its slot is empty: its face dims, but its value still
// reads on that face at 4.5:1 in every skin, painted over the bay's control strip on the bay's
// face.
TEST (SampleEditorChrome, ADisabledRailChoosersValueReadsOnItsDimmedFace)
{
    for (const auto& skin : getThemeMenuSkins())
    {
        SCOPED_TRACE (skin.id);
        SkinHost host (skin.id.toRawUTF8());
        SampleRailLookAndFeel rail;
        juce::ComboBox box;
        box.setLookAndFeel (&rail);
        // Item ids count up from 1, so the id 2 selected below is "GATE".
        box.addItemList ({ "SHOT", "GATE", "LOOP" }, 1);
        box.setSelectedId (2, juce::dontSendNotification);
        box.setSize (100, 24);
        host.host.addAndMakeVisible (box);
        box.setEnabled (false);

        juce::Label* value = nullptr;

        // ComboBox does not expose its text label, so the test looks for it among the children.
        for (auto* child : box.getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (child))
                value = label;

        // A fatal check, because the label is dereferenced below.
        ASSERT_NE (value, nullptr);
        // The canvas colour and the panel frame below are read from the shared palette without a
        // component, so it must match this host first. Otherwise they could use the skin of the
        // previous round.
        syncChromePalette (host.host);
        auto image = orvane::test::makeCanvas (100, 24, SampleChrome::colour (isChromePaletteLight() ? SampleChrome::lightFill : SampleChrome::baseDeep));
        {
            juce::Graphics g (image);
            // The layers go from back to front as in a bay: the bay's frame, then a black strip at
            // 56 of 255, about 22 %, then the chooser and its value. Contrast depends on this
            // order, since a see-through face lets the layers below show.
            drawChromePanelFrame (g, { 0.0f, 0.0f, 100.0f, 24.0f }, SampleChrome::colour (SampleChrome::accentCool), false, 8.0f, 0.66f);
            g.fillAll (juce::Colours::black.withAlpha ((juce::uint8) 56));
            rail.drawComboBox (g, 100, 24, false, 0, 0, 0, 0, box);
            // drawLabel works in the label's own coordinates, so the origin moves to where the
            // label sits in the box. It stays moved, so anything drawn after this would be shifted
            // too.
            g.setOrigin (value->getPosition());
            rail.drawLabel (g, *value);
        }

        // The face beside the word against the word's strongest pixel.
        const auto face = image.getPixelAt (60, 12);
        auto best = 1.0;

        for (int y = 5; y <= 19; ++y)
            for (int x = 5; x <= 45; ++x)
                best = std::max (best, contrastRatioOver (image.getPixelAt (x, y), face));

        EXPECT_GE (best, textContrastRatio);
        host.host.removeChildComponent (&box);
        box.setLookAndFeel (nullptr);
    }
}

TEST (SampleEditorChrome, DockButtonDrawsADiscOnlyUnderThePointer)
{
    SkinHost dark ("orvane.black");
    SampleDockLookAndFeel dock;
    const auto paint = [&] (ButtonState s) { return paintButton (dock, dark, s, 28, 28); };
    // The button is 28 px square.
    const auto idle = paint ({}), hovered = paint ({ .highlighted = true }), down = paint ({ .down = true });
    expectAllDiffer ({ { "idle", idle }, { "hovered", hovered }, { "down", down }, { "disabled", paint ({ .enabled = false }) } });

    // A hidden button draws nothing at all.
    juce::TextButton hidden;
    hidden.setSize (28, 28);
    hidden.setVisible (false);
    auto image = orvane::test::makeCanvas (28, 28, juce::Colours::black);
    {
        juce::Graphics g (image);
        // Highlighted and down are both passed as true, so the result proves that being hidden
        // outweighs the pointer state.
        dock.drawButtonBackground (g, hidden, {}, true, true);
        dock.drawButtonText (g, hidden, true, true);
    }
    EXPECT_TRUE (sameImage (image, orvane::test::makeCanvas (28, 28, juce::Colours::black)));
}

TEST (SampleEditorChrome, BackdropAndPillFollowContentStateAndSkin)
{
    // The area leaves 6 px free on every side of the 132 by 72 canvas.
    const juce::Rectangle<float> area (6.0f, 6.0f, 120.0f, 60.0f);
    const auto accent = juce::Colour (0xff23b8e3);
    // Each call builds its own host and syncs the palette from it, because drawSampleViewBackdrop
    // is given no component to find a skin through.
    const auto backdrop = [&] (const char* skin, bool content) {
        SkinHost host (skin);
        syncChromePalette (host.host);
        auto image = orvane::test::makeCanvas (132, 72);
        juce::Graphics g (image);
        drawSampleViewBackdrop (g, area, accent, content, 6.0f);
        return image;
    };

    const auto empty = backdrop ("orvane.black", false), full = backdrop ("orvane.black", true);
    EXPECT_FALSE (sameImage (empty, full));
    // The area starts at y = 6, so row 7 is one pixel inside its top edge.
    EXPECT_NE (empty.getPixelAt (40, 7), full.getPixelAt (40, 7)) << "the accent line at y + 1";
    EXPECT_FALSE (sameImage (backdrop ("orvane.albino", true), full));

    // The pill covers x 4 to 74 and y 4 to 20. Pixel (5, 12), used below, is therefore one pixel
    // in from its left edge at mid-height, on the bar.
    const juce::Rectangle<float> pillArea (4.0f, 4.0f, 70.0f, 16.0f);
    const auto pill = [&] (const char* skin, bool active) {
        SkinHost host (skin);
        syncChromePalette (host.host);
        auto image = orvane::test::makeCanvas (80, 24);
        juce::Graphics g (image);
        drawStatusPill (g, pillArea, "ready", accent, active);
        return image;
    };

    const auto on = pill ("orvane.black", true), off = pill ("orvane.black", false);
    EXPECT_FALSE (sameImage (on, off));
    // The bar keeps the state colour at 0.48 of its alpha; the text turns muted grey.
    EXPECT_GT (on.getPixelAt (5, 12).getBlue(), off.getPixelAt (5, 12).getBlue());
    // Inactive dims the bar but must leave it coloured, so the state can still be told from it.
    EXPECT_GT (orvane::test::chroma (off.getPixelAt (5, 12)), 20);
    // The scan starts at x = 14, clear of the coloured bar, and keeps the largest chroma found, so
    // a single strongly coloured text pixel would fail the check.
    int textChroma = 0;
    for (int x = 14; x < 66; ++x)
        for (int y = 8; y < 18; ++y)
            textChroma = std::max (textChroma, orvane::test::chroma (off.getPixelAt (x, y)));
    EXPECT_LT (textChroma, 40) << "inactive text is muted";
    EXPECT_FALSE (sameImage (pill ("orvane.albino", true), on));
    EXPECT_FALSE (sameImage (pill ("orvane.albino", false), pill ("orvane.albino", true)));
}

TEST (SampleEditorChrome, TheDarkSkinPaletteHoldsTheColoursOfEachRole)
{
    // This component has no parent and no skin of its own. Syncing from it also replaces whatever
    // palette an earlier test left behind.
    juce::Component loose;
    syncChromePalette (loose); // the first catalogue skin
    using namespace SampleChrome;
    // Values are ARGB with alpha first: 0xe0ffffff is white at 224 of 255. Most of the light roles
    // repeat colours of the dark ones here, such as lightPanelTop and panelFace, so a painter that
    // reads them under this skin still gets dark surfaces.
    const std::pair<Role, juce::uint32> roles[] {
        { baseDeep, 0xff010204 },
        { baseDark, 0xff03060a },
        { baseMid, 0xff071018 },
        { panelFace, 0xff0a1017 },
        { raisedFace, 0xff131b26 },
        { wellMid, 0xff020507 },
        { wellTop, 0xff071018 },
        { accentWarm, 0xffd16d14 },
        { accentWarmBright, 0xfff48c1a },
        { accentCool, 0xff23b8e3 },
        { accentCoolBright, 0xff4dd0f4 },
        { accentCoolDeep, 0xff0a5e74 },
        { textPrimary, 0xe0ffffff },
        { textSecondary, 0xadffffff },
        { textMuted, 0x78ffffff },
        { hairline, 0x0dffffff },
        { shadow, 0x9e000000 },
        { lightBaseTop, 0xff010204 },
        { lightBaseBottom, 0xff03060a },
        { lightPanelTop, 0xff0a1017 },
        { lightPanelBottom, 0xff010204 },
        { lightStroke, 0xff1c2734 },
        { lightFaceTop, 0xff0a1017 },
        { lightFill, 0xff03060a },
        { lightHairline, 0xff1c2734 },
        { lightTextPrimary, 0xe0ffffff },
        { lightTextMuted, 0x66ffffff },
        { lightBadgeBottom, 0xff020507 },
        { lightBadgeTop, 0xff071018 },
        { markerEnd, 0xffd16d14 },
        { statusReady, 0xff23b8e3 },
        { accentCoolWash, 0x2e23b8e3 },
        { loopFill, 0x1823b8e3 },
        { lightMarkerBadge, 0xfff48c1a },
        { statusWarning, 0xffffb547 },
        { statusError, 0xffd65b66 },
    };

    for (const auto& [role, argb] : roles)
        EXPECT_EQ (colour (role).getARGB(), argb) << "entry " << (int) role;

    // This entry is a number, not a colour: its 32 bits hold a float, and 1.0f is stored as
    // 0x3f800000. Reading it as a colour would give a meaningless tint.
    EXPECT_EQ (std::bit_cast<float> (colour (hexGridStrength).getARGB()), 1.0f);
    // The factor becomes an alpha by rounding: 0.42 * 255 = 107.1 gives 107 and 0.18 * 255 = 45.9
    // gives 46, where cutting would give 45. Factors outside 0 to 1 are held to the ends, 255 and
    // 0, instead of wrapping round.
    EXPECT_EQ (colour (accentCool, 0.42f).getAlpha(), 107);
    EXPECT_EQ (colour (accentCool, 0.18f).getAlpha(), 46);
    EXPECT_EQ (colour (accentCool, 1.7f).getAlpha(), 255);
    EXPECT_EQ (colour (accentCool, -0.2f).getAlpha(), 0);
}
