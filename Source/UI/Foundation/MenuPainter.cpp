/*
 * Paints the parts of a popup menu: the panel, its items and its section headers. The functions
 * keep no state between calls apart from one cached check-mark path; colours arrive in a MenuStyle
 * and fonts as arguments. drawItem handles a separator and returns early, otherwise it layers
 * highlight, text, tick marks and submenu arrow in that order. Widths and heights that insets
 * could push below zero are mostly clamped, so tiny rows draw empty areas.
 */
#include "UI/Foundation/MenuPainter.h"

namespace
{
constexpr float stripWidth = 2.0f;
constexpr int itemInset = 2;
constexpr float highlightCorner = 3.0f;
constexpr int textIndent = 8;
constexpr float tickWidth = 3.0f;
constexpr int tickInset = 4;

bool hasLowerCase (const juce::String& text) noexcept
{
    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
        if (juce::CharacterFunctions::isLowerCase (*p))
            return true;

    return false;
}
} // namespace

namespace MenuPainter
{
void drawBackground (juce::Graphics& g, int width, int height, const MenuStyle& style)
{
    g.fillAll (style.background);
    g.setColour (style.outline);
    g.drawRect (0, 0, width, height, 1);
    // The strip goes on after the outline, so it covers the outline's left edge.
    g.setColour (style.strip);
    g.fillRect (0.0f, 0.0f, stripWidth, (float) height);
}

void drawTickMarks (juce::Graphics& g, juce::Rectangle<int> row, juce::Colour colour)
{
    g.setColour (colour);
    // The bar is inset by 4 pixels at top and bottom: a row 20 high gets a bar 12 high, and one of
    // 8 or less gets none.
    g.fillRect ((float) row.getX(), (float) (row.getY() + tickInset), tickWidth, (float) juce::jmax (0, row.getHeight() - 2 * tickInset));

    // The check mark's outline, stroked once about its centre: a paint only places and fills it.
    static const juce::Path check = [] {
        juce::Path line, outline;
        line.startNewSubPath (-4.0f, 0.0f);
        line.lineTo (-1.0f, 3.0f);
        line.lineTo (4.5f, -3.5f);
        juce::PathStrokeType (1.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded).createStrokedPath (outline, line);
        return outline;
    }();

    // The path is built around the origin, so this point becomes its centre: the check's line runs
    // from 14 to 5.5 pixels left of the row's right edge.
    g.fillPath (check, juce::AffineTransform::translation ((float) row.getRight() - 10.0f, (float) row.getCentreY()));
}

void drawItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
               bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
               const juce::Colour* textColour, const juce::Font& font, const MenuStyle& style)
{
    if (isSeparator)
    {
        g.setColour (style.separator);
        g.fillRect (area.getX() + 5, area.getY(), juce::jmax (area.getWidth() - 10, 0), 1);
        return;
    }

    const auto r = area.reduced (itemInset);
    juce::Colour colour;

    // This case comes first so that highlighted text keeps its contrast with the bar, even for an
    // item with its own colour. An inactive item falls through to the colours below.
    if (isHighlighted && isActive)
    {
        g.setColour (style.highlight);
        g.fillRoundedRectangle (r.toFloat(), highlightCorner);
        colour = style.highlightedText;
    }
    else if (style.usesPassedTextColour && textColour != nullptr)
    {
        colour = *textColour;
    }
    else
    {
        colour = isTicked ? style.accent : style.text;
    }

    g.setColour (colour);
    g.setFont (font);
    g.drawFittedText (text, r.getX() + textIndent, r.getY(), juce::jmax (r.getWidth() - 2 * textIndent, 0),
                      juce::jmax (r.getHeight(), 0), juce::Justification::centredLeft, 1);

    // With a submenu the row is shortened by 18 pixels first, which moves the check mark left of
    // the arrow; the accent bar at the left edge stays put.
    if (isTicked)
        drawTickMarks (g, hasSubMenu ? r.withTrimmedRight (submenuArrowSpace) : r, style.accent);

    if (hasSubMenu)
    {
        // The arrow is centred in its reserved space, or in the whole row when that is narrower.
        // Normally its centre is 9 pixels from the right edge and the triangle spans 12 to 5
        // pixels from it.
        const auto m = (float) juce::jmin (r.getWidth(), submenuArrowSpace);
        const auto ax = (float) r.getRight() - m + m / 2.0f;
        const auto cy = (float) r.getY() + (float) r.getHeight() / 2.0f;

        juce::Path arrow;
        arrow.addTriangle (ax - 3.0f, cy - 4.0f, ax - 3.0f, cy + 4.0f, ax + 4.0f, cy);
        g.setColour (colour);
        g.fillPath (arrow);
    }
}

void drawSectionHeader (juce::Graphics& g, const juce::Rectangle<int>& area, const juce::String& name,
                        const juce::Font& font, const MenuStyle& style)
{
    g.setColour (style.accent);
    g.setFont (font);
    g.drawFittedText (hasLowerCase (name) ? name.toUpperCase() : name, area.getX() + textIndent, area.getY(),
                      juce::jmax (area.getWidth() - 2 * textIndent, 0), juce::jmax (area.getHeight(), 0),
                      juce::Justification::centredLeft, 1);
    g.fillRect (area.getX() + 6, area.getBottom() - 1, area.getWidth() - 12, 1);
}
} // namespace MenuPainter
