#include "UI/Arp/ArpCoreDrawing.h"
#include "UI/Filter/FilterPagePainters.h"
#include "UI/Foundation/ColourContrast.h"
#include "UI/Foundation/CustomLookAndFeel.h"
#include "UI/Foundation/SkinColourScheme.h"
#include "UI/Prism/RdPagePalette.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
using Pick = std::function<juce::Colour (const SkinColourScheme&, const juce::LookAndFeel&)>;

/** A colour that carries information and what it is drawn on; the ground may itself be
    translucent over a base (blended first).
*/
struct Pair
{
    const char* what;
    Pick text, ground, base;
    double minimum = 3.0;
};

#define S(path) [] (const SkinColourScheme& s, const juce::LookAndFeel&) { return s.path; }
#define L(id) [] (const SkinColourScheme&, const juce::LookAndFeel& lf) { return lf.findColour (id); }
#define RD(entry) [] (const SkinColourScheme& s, const juce::LookAndFeel&) { return makeRdPagePalette (s)[entry]; }
#define ARP(entry) [] (const SkinColourScheme& s, const juce::LookAndFeel&) { return OrvaneUI::ArpCore::makeArpCorePalette (s).entry; }
#define FILTER(call) [] (const SkinColourScheme& s, const juce::LookAndFeel&) { return FilterPageColours::call; }

// Texts, labels and marks that tell the user something, each over the surface it is drawn on.
// Disabled and placeholder texts (controlTextFaint, textDim roles) are not held to it.
const Pair pairs[] = {
    { "panel text on background", S (panel.textPrimary), S (panel.background), {} },
    { "panel text on surface", S (panel.textPrimary), S (panel.surface), {} },
    { "panel text on raised surface (dialogs)", S (panel.textPrimary), S (panel.surfaceRaised), {} },
    { "secondary text on background", S (panel.textSecondary), S (panel.background), {} },
    { "secondary text on surface", S (panel.textSecondary), S (panel.surface), {} },
    { "lit tab text", S (header.tabTextOn), S (header.headerBackground), {} },
    { "unlit tab text", S (header.tabTextOff), S (header.headerBackground), {} },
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
    { "filter slot A title on a card", S (console[30]), S (console[2]), {} },
    { "filter slot B title on a card", S (console[31]), S (console[2]), {} },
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
    { "keyboard: white keys beside black keys", S (keyboard.entries[3]), S (keyboard.entries[4]), {} },
    { "label text", L (juce::Label::textColourId), L (juce::ResizableWindow::backgroundColourId), {} },
    { "text editor text", L (juce::TextEditor::textColourId), L (juce::TextEditor::backgroundColourId), {} },
    { "text being edited", L (juce::Label::textWhenEditingColourId), L (juce::Label::backgroundWhenEditingColourId), {} },
    { "selected text being edited", L (juce::TextEditor::highlightedTextColourId), L (juce::TextEditor::highlightColourId),
      L (juce::TextEditor::backgroundColourId) },
    { "slider value box", L (juce::Slider::textBoxTextColourId), L (juce::Slider::textBoxBackgroundColourId), {} },
    { "combo box text", L (juce::ComboBox::textColourId), L (juce::ComboBox::backgroundColourId), {} },
    { "toggle text", L (juce::ToggleButton::textColourId), L (juce::ResizableWindow::backgroundColourId), {} },
    { "button text", L (juce::TextButton::textColourOffId), L (juce::TextButton::buttonColourId), {} },
    { "popup menu text", L (juce::PopupMenu::textColourId), L (juce::PopupMenu::backgroundColourId), {} },
    { "scroll bar thumb", L (juce::ScrollBar::thumbColourId), L (juce::ResizableWindow::backgroundColourId), {} },
};

#undef S
#undef L
#undef RD
#undef ARP
#undef FILTER

TEST (SkinContrast, EveryInformativeTextStandsAtLeastThreeToOneOnItsGroundInEverySkin)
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
            EXPECT_GE (ratio, pair.minimum) << skin.id << ": " << pair.what << " "
                                            << pair.text (scheme, lookAndFeel).toDisplayString (true) << " on "
                                            << ground.toDisplayString (true) << " is " << ratio << ":1";
        }
    }
}

// A box's prompt ("Load...", "- Empty...") tells what the box is for: painted over the box's own
// screen, its glyphs stand at least 3:1 on the screen beside them.
TEST (SkinContrast, AComboBoxPromptReadsOnTheBoxInEverySkin)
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
        lookAndFeel.positionComboBoxText (box, label);

        juce::Image image (juce::Image::ARGB, box.getWidth(), box.getHeight(), true);
        {
            juce::Graphics g (image);
            lookAndFeel.drawComboBox (g, box.getWidth(), box.getHeight(), false, 0, 0, 0, 0, box);
            g.setOrigin (label.getPosition());
            lookAndFeel.drawComboBoxTextWhenNothingSelected (g, box, label);
        }

        const auto cy = label.getBounds().getCentreY();
        const auto ground = image.getPixelAt (label.getX() + 70, cy); // the screen right of the text
        auto best = 1.0;

        for (int x = label.getX(); x < label.getX() + 40; ++x)
            for (int y = cy - 4; y <= cy + 4; ++y)
                best = std::max (best, contrastRatioOver (image.getPixelAt (x, y), ground));

        EXPECT_GE (best, 3.0) << skin.id;
        box.setLookAndFeel (nullptr);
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
