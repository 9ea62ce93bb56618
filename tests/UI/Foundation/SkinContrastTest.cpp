#include "UI/Arp/ArpCoreDrawing.h"
#include "UI/Editor/HeaderPainter.h"
#include "UI/Filter/FilterPagePainters.h"
#include "UI/Foundation/ColourContrast.h"
#include "UI/Foundation/CustomLookAndFeel.h"
#include "UI/Foundation/SkinColourScheme.h"
#include "UI/Oscillator/OscillatorPanel.h"
#include "UI/Prism/RdPagePalette.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
using Pick = std::function<juce::Colour (const SkinColourScheme&, const CustomLookAndFeel&)>;

/** What a colour drawn on a ground is: body text, bold text of 14 px and more, or an icon or
    mark.
*/
enum class Reads
{
    text,
    largeText,
    mark
};

double minimumRatio (Reads reads)
{
    return reads == Reads::text ? textContrastRatio : reads == Reads::largeText ? largeTextContrastRatio : markContrastRatio;
}

/** A colour that carries information and what it is drawn on; the ground may itself be
    translucent over a base (blended first).
*/
struct Pair
{
    const char* what;
    Pick text, ground, base;
    Reads reads = Reads::text;
};

/** The sample editor's chrome entry the painters take on the light skin and on the dark ones. */
juce::Colour chromeEntry (const SkinColourScheme& s, int lightEntry, int darkEntry)
{
    return s.chrome.getBlockEntry (s.isLightScheme() ? lightEntry : darkEntry);
}

/** The top of a sample view's well under its ruler band: the well over its shadow, darkened by
    the band.
*/
juce::Colour rulerBand (const SkinColourScheme& s)
{
    return juce::Colours::black.overlaidWith (s.chrome.getBlockEntry (28).withAlpha (0.88f))
        .overlaidWith (juce::Colours::black.withAlpha ((juce::uint8) 0x3d));
}

/** The colours of an engine button in a skin: its lit glyph, and its core where the glyph
    stands, the inner hexagon washed in the engine's colour at 0.32.
*/
juce::Colour engineGlyph (const SkinColourScheme& s)
{
    OscillatorPanel::EngineBayChromeLookAndFeel look;
    look.applySkin (s);
    return look.glyphOn;
}

juce::Colour litCore (const SkinColourScheme& s, int engine, bool top)
{
    OscillatorPanel::EngineBayChromeLookAndFeel look;
    look.applySkin (s);
    return (top ? look.innerTop : look.innerBottom).withAlpha (1.0f).overlaidWith (look.engineColours[(size_t) engine].withAlpha (0.32f));
}

#define S(path) [] (const SkinColourScheme& s, const CustomLookAndFeel&) { return s.path; }
#define L(id) [] (const SkinColourScheme&, const CustomLookAndFeel& lf) { return lf.findColour (id); }
#define RD(entry) [] (const SkinColourScheme& s, const CustomLookAndFeel&) { return makeRdPagePalette (s)[entry]; }
#define ARP(entry) [] (const SkinColourScheme& s, const CustomLookAndFeel&) { return OrvaneUI::ArpCore::makeArpCorePalette (s).entry; }
#define FILTER(call) [] (const SkinColourScheme& s, const CustomLookAndFeel&) { return FilterPageColours::call; }
#define CHROME(lightEntry, darkEntry, alpha) \
    [] (const SkinColourScheme& s, const CustomLookAndFeel&) { return chromeEntry (s, lightEntry, darkEntry).withAlpha (alpha); }
#define CHROME_RAW(lightEntry, darkEntry) [] (const SkinColourScheme& s, const CustomLookAndFeel&) { return chromeEntry (s, lightEntry, darkEntry); }
#define COMBO_SCREEN(end) [] (const SkinColourScheme&, const CustomLookAndFeel& lf) { return lf.getComboBoxScreenColours (true).end; }
#define PRESET_SCREEN(field) \
    [] (const SkinColourScheme& s, const CustomLookAndFeel&) { return HeaderPainter::makePresetScreen (HeaderPainter::makeRoles (s)).field; }
#define ENGINE_GLYPH [] (const SkinColourScheme& s, const CustomLookAndFeel&) { return engineGlyph (s); }
#define EMPTY_SLOT \
    [] (const SkinColourScheme& s, const CustomLookAndFeel&) { return s.isLightScheme() ? s.chrome.getBlockEntry (49) : s.chrome.getBlockEntry (35).withAlpha (0.48f); }
#define LIT_CORE(engine, top) [] (const SkinColourScheme& s, const CustomLookAndFeel&) { return litCore (s, engine, top); }

// Texts, labels and marks that tell the user something, each over the surface it is drawn on.
// Disabled texts (controlTextFaint, the textDim roles) are not held to it.
const Pair pairs[] = {
    { "panel text on background", S (panel.textPrimary), S (panel.background), {} },
    { "panel text on surface", S (panel.textPrimary), S (panel.surface), {} },
    { "panel text on raised surface (dialogs)", S (panel.textPrimary), S (panel.surfaceRaised), {} },
    { "secondary text on background", S (panel.textSecondary), S (panel.background), {} },
    { "secondary text on surface", S (panel.textSecondary), S (panel.surface), {} },
    // The tabs' names and the filter cards' titles are bold at 15 px.
    { "lit tab text", S (header.tabTextOn), S (header.headerBackground), {}, Reads::largeText },
    { "unlit tab text", S (header.tabTextOff), S (header.headerBackground), {}, Reads::largeText },
    { "menu text", S (header.menuText), S (header.menuBackground), {} },
    { "highlighted menu text", S (header.menuHighlightedText), S (header.menuHighlight), S (header.menuBackground) },
    { "control text on control", S (controls.controlText), S (controls.controlBody), {} },
    { "control text on field", S (controls.controlText), S (controls.fieldBackground), {} },
    { "dim control text on field", S (controls.controlTextDim), S (controls.fieldBackground), {} },
    { "dropdown text", S (dropdown.text), S (dropdown.body), {} },
    { "FX rack text", S (fxRack.text), S (fxRack.background), {} },
    { "display text on a display (header badges)", S (visualizer.label), S (visualizer.glowInner), {} },
    { "accent text on background", S (accents.text), S (panel.background), {} },
    { "status: good", S (status.good), S (panel.background), {} },
    { "status: warning", S (status.warning), S (panel.background), {} },
    { "status: error", S (status.error), S (panel.background), {} },
    { "status: info", S (status.info), S (panel.background), {} },
    { "filter page label on its page", S (console[20]), S (console[0]), {} },
    { "filter page label on a card", S (console[20]), S (console[2]), {} },
    { "filter page text on a card", S (console[21]), S (console[3]), {} },
    { "filter slot A title on a card", S (console[30]), S (console[2]), {}, Reads::largeText },
    { "filter slot B title on a card", S (console[31]), S (console[2]), {}, Reads::largeText },
    { "filter page LIVE ANALYZER, off", FILTER (analyzerButtonText (s, false)), FILTER (analyzerButtonFill (s)), FILTER (graphBackgroundTop (s)) },
    { "filter page LIVE ANALYZER, on", FILTER (analyzerButtonText (s, true)), FILTER (analyzerButtonFill (s)), FILTER (graphBackgroundTop (s)) },
    { "arpeggiator step value on its box", ARP (coolAccentBright), ARP (valueBox), {} },
    { "arpeggiator selected step value on its box", ARP (warmAccent), ARP (valueBox), {} },
    { "sample editor text on a waveform card", S (chrome.getBlockEntry (34)), S (chrome.getBlockEntry (28)), {} },
    { "sample editor text on its panel face", S (chrome.getBlockEntry (34)), S (chrome.getBlockEntry (24)), {} },
    { "sample editor text on its raised face", S (chrome.getBlockEntry (34)), S (chrome.getBlockEntry (25)), {} },
    { "sample editor empty-slot line on a waveform card", S (chrome.getBlockEntry (34).withAlpha ((juce::uint8) 0xb2)),
      S (chrome.getBlockEntry (28)), {} },
    { "sample editor header button on its panel face", S (chrome.getBlockEntry (34).withAlpha (0.88f)), S (chrome.getBlockEntry (24)), {} },
    { "mutate page algorithm box text", RD (31), RD (28), {} },
    { "mutate page labels on a lane card", RD (16), RD (10), {} },
    { "mutate page MUTATE text on its face", RD (25), RD (24), {} },
    { "mutate page lit view button text", RD (23), RD (19), RD (10) },
    { "keyboard caption (GLIDE)", S (keyboard.entries[18]), S (keyboard.entries[0]), {} },
    { "keyboard strip caption", S (keyboard.entries[18]), S (keyboard.entries[14]), {} },
    { "keyboard: white keys beside black keys", S (keyboard.entries[3]), S (keyboard.entries[4]), {}, Reads::mark },
    { "label text", L (juce::Label::textColourId), L (juce::ResizableWindow::backgroundColourId), {} },
    { "text editor text", L (juce::TextEditor::textColourId), L (juce::TextEditor::backgroundColourId), {} },
    { "text being edited", L (juce::Label::textWhenEditingColourId), L (juce::Label::backgroundWhenEditingColourId), {} },
    { "selected text being edited", L (juce::TextEditor::highlightedTextColourId), L (juce::TextEditor::highlightColourId),
      L (juce::TextEditor::backgroundColourId) },
    { "slider value box", L (juce::Slider::textBoxTextColourId), L (juce::Slider::textBoxBackgroundColourId), {} },
    // A combo box's text is a label the look-and-feel draws in its own label colour.
    { "combo box text on its screen's top", L (juce::Label::textColourId), COMBO_SCREEN (first), {} },
    { "combo box text on its screen's foot", L (juce::Label::textColourId), COMBO_SCREEN (second), {} },
    { "combo box prompt on its screen's top",
      [] (const SkinColourScheme&, const CustomLookAndFeel& lf) { return lf.getComboBoxPromptColour (true); }, COMBO_SCREEN (first), {} },
    { "combo box prompt on its screen's foot",
      [] (const SkinColourScheme&, const CustomLookAndFeel& lf) { return lf.getComboBoxPromptColour (true); }, COMBO_SCREEN (second), {} },
    { "toggle text", L (juce::ToggleButton::textColourId), L (juce::ResizableWindow::backgroundColourId), {} },
    { "button text", L (juce::TextButton::textColourOffId), L (juce::TextButton::buttonColourId), {} },
    { "popup menu text", L (juce::PopupMenu::textColourId), L (juce::PopupMenu::backgroundColourId), {} },
    { "scroll bar thumb", L (juce::ScrollBar::thumbColourId), L (juce::ResizableWindow::backgroundColourId), {}, Reads::mark },
    { "header preset name on its screen's top", PRESET_SCREEN (name), PRESET_SCREEN (top), {} },
    { "header preset name on its screen's foot", PRESET_SCREEN (name), PRESET_SCREEN (bottom), {} },
    // The sample bay's card runs from its face (top) through its panel colour to its deep base;
    // its stops are taken opaque, as the bay under the card is of the same family.
    // The file facts are the muted text, and so are, on the light skin, STANDBY and the empty
    // slot's "No sample loaded".
    { "sample bay file facts on its card's top", CHROME_RAW (49, 36), CHROME_RAW (45, 25), {} },
    { "sample bay file facts on its card's middle", CHROME_RAW (49, 36), CHROME_RAW (41, 24), {} },
    { "sample bay file facts on its card's foot", CHROME_RAW (49, 36), CHROME_RAW (46, 21), {} },
    { "sample bay file name on its card's top", CHROME (48, 35, 0.78f), CHROME_RAW (45, 25), {} },
    { "sample bay file name on its card's foot", CHROME (48, 35, 0.78f), CHROME_RAW (46, 21), {} },
    { "sample bay STANDBY on its card's top",
      [] (const SkinColourScheme& s, const CustomLookAndFeel&) { return s.isLightScheme() ? s.chrome.getBlockEntry (49) : s.chrome.getBlockEntry (36).withAlpha (0.52f); },
      CHROME_RAW (45, 25), {} },
    { "sample bay empty slot (No sample loaded) on its card's top", EMPTY_SLOT, CHROME_RAW (45, 25), {} },
    { "sample bay empty slot (No sample loaded) on its card's foot", EMPTY_SLOT, CHROME_RAW (46, 21), {} },
    { "sample bay ACTIVE on its card's top",
      [] (const SkinColourScheme& s, const CustomLookAndFeel&) { return s.isLightScheme() ? s.chrome.getBlockEntry (29) : s.chrome.getBlockEntry (30).withAlpha (0.82f); },
      CHROME_RAW (45, 25), {} },
    { "sample bay SAMPLE BAY caption on its card's top",
      [] (const SkinColourScheme& s, const CustomLookAndFeel&) { return s.isLightScheme() ? s.chrome.getBlockEntry (33) : s.chrome.getBlockEntry (31).withAlpha ((juce::uint8) 0xbc); },
      CHROME_RAW (45, 25), {} },
    { "sample view ruler labels on the ruler band", CHROME_RAW (48, 35),
      [] (const SkinColourScheme& s, const CustomLookAndFeel&) { return rulerBand (s); }, {} },
    // The glyph of the lit engine on its core (the SMP glyph and the others).
    { "lit VA glyph on its core's top", ENGINE_GLYPH, LIT_CORE (0, true), {}, Reads::mark },
    { "lit VA glyph on its core's foot", ENGINE_GLYPH, LIT_CORE (0, false), {}, Reads::mark },
    { "lit WT glyph on its core's top", ENGINE_GLYPH, LIT_CORE (1, true), {}, Reads::mark },
    { "lit WT glyph on its core's foot", ENGINE_GLYPH, LIT_CORE (1, false), {}, Reads::mark },
    { "lit FORGE glyph on its core's top", ENGINE_GLYPH, LIT_CORE (2, true), {}, Reads::mark },
    { "lit FORGE glyph on its core's foot", ENGINE_GLYPH, LIT_CORE (2, false), {}, Reads::mark },
    { "lit SMP glyph on its core's top", ENGINE_GLYPH, LIT_CORE (3, true), {}, Reads::mark },
    { "lit SMP glyph on its core's foot", ENGINE_GLYPH, LIT_CORE (3, false), {}, Reads::mark },
};

#undef S
#undef L
#undef RD
#undef ARP
#undef FILTER
#undef CHROME
#undef CHROME_RAW
#undef COMBO_SCREEN
#undef PRESET_SCREEN
#undef ENGINE_GLYPH
#undef LIT_CORE
#undef EMPTY_SLOT

TEST (SkinContrast, EveryTextReadsAtFourAndAHalfToOneAndEveryIconAtThreeOnItsGroundInEverySkin)
{
    for (const auto& skin : getSkinCatalogue())
    {
        CustomLookAndFeel lookAndFeel;
        lookAndFeel.applySkin (skin);
        const auto& scheme = lookAndFeel.getColourScheme();

        for (const auto& pair : pairs)
        {
            auto ground = pair.ground (scheme, lookAndFeel);

            if (pair.base)
                ground = pair.base (scheme, lookAndFeel).withAlpha (1.0f).overlaidWith (ground);

            const auto ratio = contrastRatioOver (pair.text (scheme, lookAndFeel), ground);
            EXPECT_GE (ratio, minimumRatio (pair.reads)) << skin.id << ": " << pair.what << " "
                                            << pair.text (scheme, lookAndFeel).toDisplayString (true) << " on "
                                            << ground.toDisplayString (true) << " is " << ratio << ":1";
        }
    }
}

// A box's text and its prompt ("Load...", "- Empty...") tell what the box holds and what it is
// for: painted over the box's own screen, their glyphs stand out from the screen beside them.
// Antialiased, a glyph's strongest pixel stays below its colour's contrast; the prompt, dimmer
// by design, is held to 3:1 there, the text to 4.5:1.
TEST (SkinContrast, AComboBoxsTextAndPromptReadOnTheBoxInEverySkin)
{
    const struct
    {
        const char* what;
        bool prompt;
        double minimum;
    } cases[] { { "the text", false, textContrastRatio }, { "the prompt", true, 3.0 } };

    for (const auto& c : cases)
    {
        for (const auto& skin : getSkinCatalogue())
        {
            CustomLookAndFeel lookAndFeel;
            lookAndFeel.applySkin (skin);
            juce::ComboBox box;
            box.setLookAndFeel (&lookAndFeel);
            box.setTextWhenNothingSelected ("Load...");
            box.setSize (140, 26);
            juce::Label label;
            label.setText ("Sine", juce::dontSendNotification);
            lookAndFeel.positionComboBoxText (box, label);

            juce::Image image (juce::Image::ARGB, box.getWidth(), box.getHeight(), true);
            {
                juce::Graphics g (image);
                lookAndFeel.drawComboBox (g, box.getWidth(), box.getHeight(), false, 0, 0, 0, 0, box);
                g.setOrigin (label.getPosition());

                if (c.prompt)
                    lookAndFeel.drawComboBoxTextWhenNothingSelected (g, box, label);
                else
                    lookAndFeel.drawLabel (g, label);
            }

            const auto cy = label.getBounds().getCentreY();
            const auto ground = image.getPixelAt (label.getX() + 80, cy); // the screen right of the text
            auto best = 1.0;

            for (int x = label.getX(); x < label.getX() + 40; ++x)
                for (int y = cy - 4; y <= cy + 4; ++y)
                    best = std::max (best, contrastRatioOver (image.getPixelAt (x, y), ground));

            EXPECT_GE (best, c.minimum) << skin.id << ": " << c.what;
            box.setLookAndFeel (nullptr);
        }
    }
}

/** A label whose editor can be made without showing it (focus needs a display). */
struct EditableLabel : juce::Label
{
    using juce::Label::createEditorComponent;
};

TEST (SkinContrast, NoSkinKeepsJucesOwnBlueOrWhiteForScrollBarsAndEditedText)
{
    const auto stock = juce::LookAndFeel_V4::getDarkColourScheme();
    const auto blue = stock.getUIColour (juce::LookAndFeel_V4::ColourScheme::defaultFill);

    for (const auto& skin : getSkinCatalogue())
    {
        CustomLookAndFeel lookAndFeel;
        lookAndFeel.applySkin (skin);
        SCOPED_TRACE (skin.id);

        EXPECT_NE (lookAndFeel.findColour (juce::ScrollBar::thumbColourId).withAlpha (1.0f), blue);
        EXPECT_NE (lookAndFeel.findColour (juce::CaretComponent::caretColourId), blue);
        EXPECT_NE (lookAndFeel.findColour (juce::ListBox::backgroundColourId),
                   stock.getUIColour (juce::LookAndFeel_V4::ColourScheme::widgetBackground));

        // A label's editor takes the field's colours, not JUCE's white text.
        EditableLabel label;
        label.setLookAndFeel (&lookAndFeel);
        const std::unique_ptr<juce::TextEditor> editor (label.createEditorComponent());
        EXPECT_EQ (editor->findColour (juce::TextEditor::textColourId), lookAndFeel.findColour (juce::TextEditor::textColourId));
        EXPECT_EQ (editor->findColour (juce::TextEditor::backgroundColourId),
                   lookAndFeel.findColour (juce::TextEditor::backgroundColourId));
        label.setLookAndFeel (nullptr);
    }
}
} // namespace

// A text colour brought to its ratio changes as little as it takes: a translucent one only gains
// alpha, an opaque one keeps its hue, deeper on a light ground and brighter on a dark one, and a
// colour that reads already is left alone.
TEST (SkinContrast, HoldingContrastChangesATextColourAsLittleAsTheRatioTakes)
{
    const juce::Colour paper (0xffeae5de), night (0xff111318);
    struct Case
    {
        juce::Colour text, ground;
        bool onlyAlpha;
    };
    const Case cases[] {
        { juce::Colour (0x801a1216), paper, true },    // ink at half alpha on paper
        { juce::Colour (0xffc37014), paper, false },   // opaque amber on paper
        { juce::Colour (0x99f07500), night, true },    // translucent accent at night
        { juce::Colour (0xff5f6c78), night, false },   // opaque slate at night
        { juce::Colour (0xff2a1a1a), paper, true },    // reads already
    };

    for (const auto& c : cases)
    {
        const auto held = holdingContrast (c.text, c.ground, textContrastRatio);
        EXPECT_GE (contrastRatioOver (held, c.ground), textContrastRatio) << c.text.toDisplayString (true);

        if (contrastRatioOver (c.text, c.ground) >= textContrastRatio)
        {
            EXPECT_EQ (held, c.text);
            continue;
        }

        EXPECT_LT (contrastRatioOver (held, c.ground), textContrastRatio + 0.6) << c.text.toDisplayString (true);

        if (c.onlyAlpha)
        {
            EXPECT_EQ (held.withAlpha (1.0f), c.text.withAlpha (1.0f)) << c.text.toDisplayString (true);
            EXPECT_GE (held.getAlpha(), c.text.getAlpha());
        }
        else
        {
            EXPECT_NEAR (held.getHue(), c.text.getHue(), 0.02f) << c.text.toDisplayString (true);
            EXPECT_EQ (held.getBrightness() < c.text.getBrightness(), c.ground == paper) << c.text.toDisplayString (true);
        }
    }
}
