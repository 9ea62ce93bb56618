#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/*  The one popup-menu style of the editor, shared by CustomLookAndFeel and the canonical menu
    look-and-feel: a dark (light-skin: pale) panel with a thin outline and a 2-pixel accent strip
    on the left, rounded highlight bars, a 3-pixel accent bar for ticked items, a small filled
    triangle for submenus, and upper-case accent section headers. The two look-and-feels differ
    only in where their colours come from, so each fills a MenuStyle and calls these.
*/
struct MenuStyle
{
    juce::Colour background;
    juce::Colour outline;
    juce::Colour strip;
    juce::Colour highlight;
    juce::Colour text;
    juce::Colour highlightedText;
    juce::Colour separator;
    juce::Colour accent;             // ticks and section headers
    bool usesPassedTextColour = false; // an item's own text colour wins over the style's
};

namespace MenuPainter
{
/** The width a row keeps at its end for a submenu's arrow. */
constexpr int submenuArrowSpace = 18;

/** Fills the menu and draws its outline and left accent strip. */
void drawBackground (juce::Graphics& g, int width, int height, const MenuStyle& style);

/** Draws one item; shortcut texts and icons are not drawn, and inactive items never highlight. */
void drawItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
               bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
               const juce::Colour* textColour, const juce::Font& font, const MenuStyle& style);

/** The mark of a ticked item in a row (its bounds inside the menu's padding): the 3-pixel bar
    at its left edge and a check mark at its right end, where a submenu's arrow would be.
*/
void drawTickMarks (juce::Graphics& g, juce::Rectangle<int> row, juce::Colour colour);

/** Draws a section header: the name in upper case, underlined, in the accent colour. */
void drawSectionHeader (juce::Graphics& g, const juce::Rectangle<int>& area, const juce::String& name,
                        const juce::Font& font, const MenuStyle& style);
} // namespace MenuPainter
