/*
 * Draws a contact sheet of one skin's combo box, one captioned cell for each entry of a table of
 * states. For every entry it builds a real drop-down, sets its hover, press and focus amounts by
 * hand and paints it at the cell's position, so the sheet shows moments of an animation without
 * running one. All positions are in unscaled units, and a single transform enlarges the whole
 * drawing.
 */
#include "ComboSheet.h"

#include "UI/Foundation/CustomLookAndFeel.h"
#include "UI/Foundation/EmbeddedFonts.h"
#include "UI/Foundation/OrvaneDropdown.h"

namespace
{
// With ten states in two columns there are five rows, so the sheet is 2 x 250 + 16 = 516 by 5 x 96
// + 52 = 532 units, or 1032 x 1064 pixels.
constexpr int cellWidth = 250, cellHeight = 96, columns = 2, sheetScale = 2;

struct ComboState
{
    // The three amounts run from 0 to 1 and are what an animation would have reached. buttonDown
    // is separate from press because drawComboBox takes it as an argument and not from the box.
    const char* caption;
    float hover, press, focus;
    bool buttonDown, enabled, hidesText;
    int width, height;
};

constexpr ComboState states[] {
    { "IDLE", 0.0f, 0.0f, 0.0f, false, true, false, 200, 28 },
    { "HOVER", 1.0f, 0.0f, 0.0f, false, true, false, 200, 28 },
    { "FOCUS", 0.0f, 0.0f, 1.0f, false, true, false, 200, 28 },
    { "PRESSED", 1.0f, 1.0f, 0.0f, true, true, false, 200, 28 },
    { "FADING IN (0.4)", 0.4f, 0.0f, 0.4f, false, true, false, 200, 28 },
    { "DISABLED", 0.0f, 0.0f, 0.0f, false, false, false, 200, 28 },
    { "20 PX HIGH", 0.0f, 0.0f, 0.0f, false, true, false, 200, 20 },
    { "60 PX HIGH, HOVER AND FOCUS", 1.0f, 0.0f, 1.0f, false, true, false, 220, 60 },
    { "TOO NARROW FOR A WELL", 0.0f, 0.0f, 0.0f, false, true, false, 26, 28 },
    { "TEXT HIDDEN", 1.0f, 0.0f, 0.0f, false, true, true, 200, 28 },
};

/** Paints one drop-down as its own paint would, with the given button state. */
void paintCombo (juce::Graphics& g, CustomLookAndFeel& lookAndFeel, OrvaneDropdown& box, bool buttonDown)
{
    lookAndFeel.drawComboBox (g, box.getWidth(), box.getHeight(), buttonDown, 0, 0, 0, 0, box);

    // drawComboBox paints the box without its text, which is a child label, so the children follow
    // here. Each child moves the origin, and the saved state puts it back before the next one.
    for (auto* child : box.getChildren())
    {
        const juce::Graphics::ScopedSaveState saved (g);
        g.setOrigin (child->getPosition());
        child->paintEntireComponent (g, false);
    }
}
} // namespace

juce::Image renderComboSheet (const SkinDescriptor& skin)
{
    CustomLookAndFeel lookAndFeel;
    lookAndFeel.applySkin (skin);
    const auto& scheme = lookAndFeel.getColourScheme();

    constexpr auto numStates = (int) std::size (states);
    // Rounds up, so an odd number of states still gets a row for its last cell.
    constexpr auto rows = (numStates + columns - 1) / columns;
    const auto width = cellWidth * columns + 16, height = cellHeight * rows + 52;

    juce::Image sheet (juce::Image::RGB, width * sheetScale, height * sheetScale, true, juce::SoftwareImageType());
    juce::Graphics g (sheet);
    g.addTransform (juce::AffineTransform::scale ((float) sheetScale));
    g.fillAll (scheme.panel.background);
    g.setColour (scheme.panel.surface);
    g.fillRoundedRectangle (juce::Rectangle<int> (width, height).reduced (6).toFloat(), 6.0f);

    g.setColour (scheme.panel.textSecondary);
    g.setFont (EmbeddedFonts::makeFont (EmbeddedFonts::orbitron, 13.0f, juce::Font::bold));
    g.drawText ("COMBO BOX  " + skin.displayName.toUpperCase(), 20, 14, width - 40, 20, juce::Justification::centredLeft);

    for (int i = 0; i < numStates; ++i)
    {
        const auto& state = states[i];
        // Fills the cells row by row. Index 7, the 60 px box, lands at x = 20 + 250 = 270 and y =
        // 44 + 3 x 96 = 332, and with its caption takes 80 of the 96 units.
        const auto x = 20 + (i % columns) * cellWidth, y = 44 + (i / columns) * cellHeight;

        g.setColour (scheme.panel.textSecondary);
        g.setFont (EmbeddedFonts::makeFont (EmbeddedFonts::rajdhani, 12.0f, juce::Font::bold));
        g.drawText (state.caption, x, y, cellWidth - 20, 16, juce::Justification::centredLeft);

        OrvaneDropdown box;
        box.setLookAndFeel (&lookAndFeel);
        box.addItemList ({ "Glass Harmonics", "Dusty Pad", "Init" }, 1);
        box.setSelectedId (1, juce::dontSendNotification);

        if (state.hidesText)
            box.setColour (juce::ComboBox::textColourId, juce::Colours::transparentBlack);

        // The text colour comes before the size, because resizing lays out the label and that is
        // when a transparent text colour is taken over.
        box.setEnabled (state.enabled);
        box.setSize (state.width, state.height);
        box.hoverAmount = state.hover;
        box.pressAmount = state.press;
        box.focusAmount = state.focus;

        {
            const juce::Graphics::ScopedSaveState saved (g);
            g.setOrigin (x, y + 20);
            paintCombo (g, lookAndFeel, box, state.buttonDown);
        }

        // The box is detached before it goes out of scope, while the look-and-feel lives on for
        // the next cell.
        box.setLookAndFeel (nullptr);
    }

    return sheet;
}
