/*
 * Styles and paints the header's popup menus: frame, section headings and item rows. The
 * constructor stores default colours under JUCE's popup colour ids, and applySkinColours later
 * overwrites those same ids from the active skin. The draw methods look the ids up while painting,
 * so a new skin shows at the next paint without other state to update.
 */
#include "HeaderPanel.h"

#include "UI/Foundation/EmbeddedFonts.h"

namespace
{
constexpr float sectionHeaderKerning = 0.08f;
// White at alpha 31 of 255, about 12%, so the outline tints whatever background the skin sets.
// Neither this nor the separator colour changes with the skin.
const juce::Colour menuOutline (0x1fffffffu);
const juce::Colour menuSeparator (0x1affffffu);
// 153 of 255, or 60%. The byte type matters: withAlpha has a float overload that expects 0 to 1.
constexpr juce::uint8 inactiveTextAlpha = 0x99;
} // namespace

HeaderPanel::MenuLookAndFeel::MenuLookAndFeel()
{
    setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0xff111317));
    setColour (juce::PopupMenu::textColourId, juce::Colour (0xffd3d7dd));
    setColour (juce::PopupMenu::headerTextColourId, juce::Colour (0xffd86a00));
    setColour (juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (0xff145077));
    setColour (juce::PopupMenu::highlightedTextColourId, juce::Colours::white);
}

void HeaderPanel::MenuLookAndFeel::applySkinColours (const SkinColourScheme& skinScheme, const SkinPalette& palette)
{
    const auto& header = skinScheme.header;
    setColour (juce::PopupMenu::backgroundColourId, header.menuBackground);
    setColour (juce::PopupMenu::textColourId, header.menuText);
    // The accent comes from the palette, not the header scheme, and also colours the left bar, the
    // heading rule and the tick bar.
    setColour (juce::PopupMenu::headerTextColourId, palette.accent);
    setColour (juce::PopupMenu::highlightedBackgroundColourId, header.menuHighlight);
    setColour (juce::PopupMenu::highlightedTextColourId, header.menuHighlightedText);
}

juce::Font HeaderPanel::MenuLookAndFeel::getPopupMenuFont()
{
    return EmbeddedFonts::makeFont (EmbeddedFonts::rajdhani, 16.0f);
}

void HeaderPanel::MenuLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    g.fillAll (findColour (juce::PopupMenu::backgroundColourId));
    g.setColour (menuOutline);
    g.drawRect (0, 0, width, height);
    // Painted after the outline, so the accent bar covers the outline's left edge.
    g.setColour (findColour (juce::PopupMenu::headerTextColourId));
    g.fillRect (0, 0, 2, height);
}

void HeaderPanel::MenuLookAndFeel::drawPopupMenuSectionHeader (juce::Graphics& g, const juce::Rectangle<int>& area,
                                                               const juce::String& name)
{
    // Stays set for both the heading text and the one-pixel rule below it.
    g.setColour (findColour (juce::PopupMenu::headerTextColourId));
    g.setFont (EmbeddedFonts::makeFont (EmbeddedFonts::rajdhani, 13.0f, juce::Font::bold).withExtraKerningFactor (sectionHeaderKerning));
    g.drawFittedText (name, area.getX() + 8, area.getY(), area.getWidth() - 16, area.getHeight(),
                      juce::Justification::centredLeft, 1);
    g.fillRect (area.getX() + 6, area.getBottom() - 1, area.getWidth() - 12, 1);
}

void HeaderPanel::MenuLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                                      bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                                      const juce::String& text, const juce::String&, const juce::Drawable*,
                                                      const juce::Colour* textColour)
{
    if (isSeparator)
    {
        g.setColour (menuSeparator);
        g.fillRect (area.getX() + 5, area.getY(), juce::jmax (0, area.getWidth() - 10), 1);
        return;
    }

    // Limiting the inset to half the size keeps a tiny row from going negative: a width of 3 loses
    // 1 pixel a side, not 2.
    const auto r = area.reduced (juce::jmin (2, area.getWidth() / 2), juce::jmin (2, area.getHeight() / 2));

    if (isHighlighted && isActive)
    {
        g.setColour (findColour (juce::PopupMenu::highlightedBackgroundColourId));
        g.fillRoundedRectangle (r.toFloat(), 3.0f);
    }

    // Highlighting beats the item's own colour, which beats the menu default. An inactive
    // highlighted row gets this text colour, faded, but no highlight background.
    auto colour = isHighlighted ? findColour (juce::PopupMenu::highlightedTextColourId)
                                : textColour != nullptr ? *textColour : findColour (juce::PopupMenu::textColourId);

    if (! isActive)
        colour = colour.withAlpha (inactiveTextAlpha);

    g.setColour (colour);
    g.setFont (getPopupMenuFont());
    g.drawFittedText (text, r.getX() + 8, r.getY(), juce::jmax (0, r.getWidth() - 16), r.getHeight(),
                      juce::Justification::centredLeft, 1);

    if (hasSubMenu)
    {
        // Centres the arrow in the last 18 pixels, or in the whole row if it is narrower. It
        // reuses the text colour, so it fades with an inactive item.
        const auto strip = r.getWidth() > 18 ? r.withLeft (r.getRight() - 18) : r;
        const auto cx = (float) strip.getCentreX();
        const auto cy = (float) r.getCentreY();
        juce::Path arrow;
        arrow.addTriangle (cx - 3.0f, cy - 4.0f, cx - 3.0f, cy + 4.0f, cx + 4.0f, cy);
        g.fillPath (arrow);
    }

    if (isTicked)
    {
        g.setColour (findColour (juce::PopupMenu::headerTextColourId));
        g.fillRect (r.getX(), r.getY() + 4, 3, juce::jmax (0, r.getHeight() - 8));
    }
}
