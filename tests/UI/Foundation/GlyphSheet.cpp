/*
 * Paints a contact sheet of the UI glyphs into an in-memory image, each kind on its own tile with
 * its number beneath it.
 */
#include "GlyphSheet.h"

#include "UI/Foundation/EmbeddedFonts.h"
#include "UI/Foundation/UiGlyphs.h"

juce::Image renderGlyphSheet()
{
    constexpr int cell = 72, columns = 12, rowsPerSet = 2;
    juce::Image sheet (juce::Image::RGB, cell * columns, cell * rowsPerSet * 2, true, juce::SoftwareImageType());
    juce::Graphics g (sheet);
    g.fillAll (juce::Colour (0xff12141a));

    const struct
    {
        juce::Colour colour;
        double time;
    } sets[] { { juce::Colour (0xffd86a00), 0.0 }, { juce::Colour (0xff20a0e0), 2.5 } };

    for (int set = 0; set < 2; ++set)
    {
        for (int kind = 0; kind < UiGlyph::numKinds; ++kind)
        {
            const auto x = (kind % columns) * cell;
            // Each set starts rowsPerSet rows below the one before: kind 13 in set 1 lands at x =
            // 72, y = (2 + 1) * 72 = 216. Two rows of 12 hold 24 kinds; a kind 24 would put set 0
            // on set 1's tiles and set 1 off the sheet, so rowsPerSet has to grow with numKinds.
            const auto y = (set * rowsPerSet + kind / columns) * cell;
            const auto area = juce::Rectangle<int> (x, y, cell, cell).reduced (4).toFloat();
            g.setColour (juce::Colour (0xff1b1f27));
            g.fillRoundedRectangle (area, 4.0f);
            drawUiGlyph (g, area.withTrimmedBottom (12.0f), kind, sets[set].colour, 1.0f, sets[set].time);
            g.setColour (juce::Colours::white.withAlpha (0.5f));
            g.setFont (EmbeddedFonts::makeFont (EmbeddedFonts::rajdhani, 11.0f));
            g.drawText (juce::String (kind), area.withTop (area.getBottom() - 12.0f), juce::Justification::centred);
        }
    }

    return sheet;
}
