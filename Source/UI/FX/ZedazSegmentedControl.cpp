/*
 * Draws a row of equal cells on one plate and turns pointer positions into cell indexes. Drawing
 * and hit testing each work out the cell width, in getSegmentBounds and getSegmentIndexAt, so the
 * two formulas have to change together. A click goes out through the onSelect callback, and the
 * highlight moves only when setSelectedValue is called. The setters of visible state store it and
 * ask for a repaint; paint then reads it afresh.
 */
#include "ZedazSegmentedControl.h"

#include "UI/Foundation/ChromePainters.h"
#include "UI/Foundation/EmbeddedFonts.h"

#include <cmath>

namespace Rorizoroz
{
namespace
{
const juce::Colour darkText { 0xffc8e8f8 };
const juce::Colour darkLine { 0xff1a2735 };

void fillDiagonal (juce::Graphics& g, const juce::Path& path, juce::Rectangle<float> area, juce::Colour from, juce::Colour to)
{
    g.setGradientFill ({ from, area.getTopLeft(), to, area.getBottomRight(), false });
    g.fillPath (path);
}
} // namespace

juce::Colour getSegmentAccentColour (const ZedazSegmentedControl::Item& item)
{
    const auto& label = item.label;

    // The first match wins and the search is case-sensitive. An item with value 3 labelled "LIMIT"
    // is violet, because the value is tested before that word, but one labelled "GLUE" stays
    // amber.
    if (label.contains ("CLEAN"))
        return juce::Colour (0xff35e7ff);
    if (label.contains ("PUNCH"))
        return juce::Colour (0xffff3bbd);
    if (label.contains ("GLUE"))
        return juce::Colour (0xffffb03a);
    if (label.contains ("UP/DN") || item.value == 3)
        return juce::Colour (0xffa66bff);
    if (label.contains ("LIMIT"))
        return juce::Colour (0xffff4a3a);

    return juce::Colour (0xff35e7ff);
}

ZedazSegmentedControl::ZedazSegmentedControl()
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setInterceptsMouseClicks (true, true);
}

ZedazSegmentedControl::~ZedazSegmentedControl() = default;

void ZedazSegmentedControl::setItems (std::vector<Item> newItems)
{
    // A hover index past the end of a shorter list matches no cell in paint, so it needs no reset
    // here.
    items = std::move (newItems);
    repaint();
}

void ZedazSegmentedControl::setOnSelect (std::function<void (int)> callback)
{
    onSelect = std::move (callback);
}

void ZedazSegmentedControl::setSelectedValue (int value)
{
    if (value != selectedValue)
    {
        selectedValue = value;
        repaint();
    }
}

void ZedazSegmentedControl::setCompact (bool shouldBeCompact)
{
    if (shouldBeCompact != compact)
    {
        compact = shouldBeCompact;
        repaint();
    }
}

void ZedazSegmentedControl::setPalette (bool useLightLook, juce::Colour fillEnd, juce::Colour fillStart, juce::Colour outline,
                                        juce::Colour text, juce::Colour mutedText, juce::Colour hover)
{
    if (useLightLook == lightPalette && fillEnd == lightFillEnd && fillStart == lightFillStart && outline == lightOutline
        && text == lightText && mutedText == lightMutedText && hover == lightHover)
        return;

    lightPalette = useLightLook;
    lightFillEnd = fillEnd;
    lightFillStart = fillStart;
    lightOutline = outline;
    lightText = text;
    lightMutedText = mutedText;
    lightHover = hover;
    repaint();
}

juce::Rectangle<float> ZedazSegmentedControl::getSegmentBounds (int index) const
{
    const auto n = (int) items.size();

    if (n == 0 || ! juce::isPositiveAndBelow (index, n))
        return {};

    // One pixel is kept free on each side: a width of 302 with three items gives cells 100 wide,
    // starting at 1, 101 and 201.
    const auto segW = (float) juce::jmax (0, getWidth() - 2) / (float) n;
    return { 1.0f + (float) index * segW, 1.0f, segW, (float) juce::jmax (0, getHeight() - 2) };
}

int ZedazSegmentedControl::getSegmentIndexAt (juce::Point<int> p) const
{
    const auto n = (int) items.size();
    const auto usable = juce::jmax (0, getWidth() - 2);

    // A width of 2 or less leaves no usable pixels, and the division by segW below would be by
    // zero.
    if (n == 0 || p.x < 0 || p.y < 0 || p.x >= getWidth() || p.y >= getHeight() || usable <= 0)
        return -1;

    const auto segW = (float) usable / (float) n;
    // The clamp gives the border pixels to the end cells. With width 302 and three items, x = 0
    // floors to -1 and becomes 0, while x = 301 yields 3 and becomes 2.
    return juce::jlimit (0, n - 1, (int) std::floor ((float) (p.x - 1) / segW));
}

namespace
{
// JUCE 7's MouseEvent::getPosition rounds; a segment is hit where the pointer's pixel lies.
juce::Point<int> truncated (const juce::MouseEvent& e)
{
    return { (int) e.position.x, (int) e.position.y };
}
} // namespace

void ZedazSegmentedControl::mouseMove (const juce::MouseEvent& e)
{
    const auto index = getSegmentIndexAt (truncated (e));

    // Moves within one cell cause no repaint. A disabled cell is recorded too; paint leaves out
    // its highlight.
    if (index != hoverIndex)
    {
        hoverIndex = index;
        repaint();
    }
}

void ZedazSegmentedControl::mouseExit (const juce::MouseEvent&)
{
    if (hoverIndex != -1)
    {
        hoverIndex = -1;
        repaint();
    }
}

void ZedazSegmentedControl::mouseDown (const juce::MouseEvent& e)
{
    const auto index = getSegmentIndexAt (truncated (e));

    // The index test has to come first, since -1 must not reach items. An empty std::function
    // would throw when called.
    if (index < 0 || ! items[(size_t) index].enabled || ! onSelect)
        return;

    // The value goes out as a plain int and nothing here reads items afterwards, so the callback
    // may replace the list.
    onSelect (items[(size_t) index].value);
}

void ZedazSegmentedControl::paint (juce::Graphics& g)
{
    const auto w = getWidth(), h = getHeight();
    const auto cut = compact ? 5.0f : 6.0f;
    // The plate is inset by 0.75 on every side, which keeps the 0.95 wide outline, centred on its
    // edge, inside the component.
    const auto wp = juce::jmax (0.0f, (float) w - 1.5f), hp = juce::jmax (0.0f, (float) h - 1.5f);

    if (wp <= 0.0f || hp <= 0.0f)
        return;

    const juce::Rectangle<float> plate { 0.75f, 0.75f, wp, hp };
    const auto platePath = makeChamferedRectPath (plate, cut);
    const auto light = lightPalette;

    fillDiagonal (g, platePath, plate, light ? lightFillStart.withAlpha (0.98f) : juce::Colour (0xff0e1116).withAlpha (0.94f),
                  light ? lightFillEnd.withAlpha (0.96f) : juce::Colour (0xff081018).withAlpha (0.96f));
    g.setColour (light ? lightOutline : darkLine.withAlpha (0.82f));
    g.strokePath (platePath, juce::PathStrokeType (0.95f, juce::PathStrokeType::mitered));

    const auto fontHeight = light ? (compact ? 6.5f : 8.9f) : (compact ? 7.0f : 9.6f);
    const auto font = EmbeddedFonts::makeFont (EmbeddedFonts::orbitron, fontHeight, juce::Font::bold);
    // The narrowest horizontal squeeze drawFittedText may apply before it shortens the text;
    // compact cells accept a stronger one.
    const auto minScale = light ? (compact ? 0.6f : 0.76f) : (compact ? 0.52f : 0.72f);

    for (int i = 0; i < (int) items.size(); ++i)
    {
        const auto& item = items[(size_t) i];
        const auto cell = getSegmentBounds (i);
        const juce::Rectangle<float> inner { cell.getX() + 1.0f, cell.getY() + 1.0f, juce::jmax (0.0f, cell.getWidth() - 2.0f),
                                             juce::jmax (0.0f, cell.getHeight() - 2.0f) };
        // Selection goes by value, not index: items sharing a value light up together, and an
        // unmatched value lights none. It also wins over hover and the disabled text colour.
        const auto selected = item.value == selectedValue;
        const auto accent = getSegmentAccentColour (item);

        if (selected)
        {
            const auto path = makeChamferedRectPath (inner, cut * 0.72f);
            fillDiagonal (g, path, inner, accent.withAlpha (light ? 0.82f : 0.30f), accent.withAlpha (light ? 0.46f : 0.08f));
            g.setColour (accent.withAlpha (light ? 0.94f : 0.82f));
            g.strokePath (path, juce::PathStrokeType (light ? 1.15f : 1.1f));
        }
        else if (i == hoverIndex && item.enabled)
        {
            g.setColour (light ? lightHover.withAlpha (0.08f) : accent.withAlpha (0.10f));
            g.fillPath (makeChamferedRectPath (inner, cut * 0.55f));
        }

        // The divider stands on the left edge of each cell after the first. It loses 3.75 at top
        // and bottom, so a height of 7.5 or less leaves nothing to draw.
        if (i >= 1 && (float) h > 7.5f)
        {
            g.setColour (light ? lightOutline.withAlpha (0.42f) : darkLine.withAlpha (0.54f));
            g.fillRect (juce::Rectangle<float> ((float) juce::roundToInt (cell.getX()), 3.75f, 1.0f, (float) h - 7.5f));
        }

        // The cast in the disabled light case picks the 0..255 overload of withAlpha, where 0x80
        // is about half opaque; the other calls pass a 0..1 float.
        juce::Colour textColour;

        if (selected)
            textColour = light ? juce::Colour (0xfa16181b) : accent.brighter (0.1f);
        else if (item.enabled)
            textColour = light ? lightText : darkText.withAlpha (0.72f);
        else
            textColour = light ? lightMutedText.withAlpha ((juce::uint8) 0x80) : darkText.withAlpha (0.30f);

        auto textArea = inner.toNearestInt();

        if (compact)
            textArea = textArea.reduced (1, 0);

        g.setColour (textColour);
        g.setFont (font);
        // Only the drawn text is swapped in compact mode; the stored label stays and still decides
        // the accent.
        g.drawFittedText (compact && item.value == 3 ? juce::String ("MB") : item.label, textArea, juce::Justification::centred, 1, minScale);

        if (! item.enabled)
        {
            g.setColour (light ? lightMutedText.withAlpha (0.28f) : juce::Colour (0xffffb03a).withAlpha (0.20f));
            g.drawLine (inner.getX() + 5.0f, inner.getBottom() - 4.0f, inner.getRight() - 5.0f, inner.getBottom() - 4.0f, 1.0f);
        }
    }
}
} // namespace Rorizoroz
