/*
 * Maps a skin's console colours to the roles of the filter page and paints the page's cards,
 * buttons, captions, badges and markers with them. The painters hold no state: each call gets its
 * area, scheme and interaction flags, and leaves its own colour and font set in the graphics
 * context. Colours flow from the indexed lookup through the named accessors into the painters, and
 * text over a tinted face is first adjusted for contrast against the card below it. The toggle
 * look-and-feel only adds hover and press marks over what its base class draws.
 */
#include "FilterPagePainters.h"

#include "UI/Foundation/ColourContrast.h"
#include "UI/Foundation/EmbeddedFonts.h"

#include <cmath>

namespace
{
// Where each role of the filter page lives in the skin's console block.
enum ConsoleEntry : size_t
{
    // The numbers are positions in scheme.console and not a running count, so the gaps matter:
    // closing one up would shift every later role to another colour. The block must reach at least
    // index 32.
    pageTopEntry = 0,
    pageBottomEntry = 1,
    cardTopEntry = 2,
    cardBottomEntry = 3,
    graphTopEntry = 4,
    graphBottomEntry = 5,
    minorGridEntry = 10,
    gridEntry = 11,
    borderEntry = 12,
    separatorEntry = 13,
    hoverFillEntry = 14,
    zeroLineEntry = 17,
    textMutedEntry = 18,
    textLabelEntry = 20,
    textPrimaryEntry = 21,
    fieldFillEntry = 25,
    accentAEntry = 30,
    accentBEntry = 31,
    accentSharedEntry = 32
};

juce::Colour entry (const SkinColourScheme& scheme, ConsoleEntry e) noexcept
{
    return scheme.console[e];
}

juce::Colour withAlphaByte (juce::Colour c, int alpha)
{
    // Clamped before the cast, because 300 would otherwise wrap round to 44. The alpha replaces
    // the colour's own and does not multiply it, so a translucent colour can come out more opaque.
    return c.withAlpha ((juce::uint8) juce::jlimit (0, 255, alpha));
}

/** Outlines are drawn half a pixel in, one pixel smaller, one pixel thick. */
void outline (juce::Graphics& g, juce::Rectangle<int> area, float corner)
{
    // A stroke is centred on its path, so on whole coordinates a 1 px line would smear over two
    // pixel rows. An area at x 10 and 100 wide is drawn from 10.5 to 109.5, which covers pixels 10
    // to 109 exactly.
    const auto r = area.toFloat();
    g.drawRoundedRectangle (r.getX() + 0.5f, r.getY() + 0.5f, std::max (r.getWidth() - 1.0f, 0.0f),
                            std::max (r.getHeight() - 1.0f, 0.0f), corner, 1.0f);
}

juce::Rectangle<int> nonNegative (int x, int y, int w, int h)
{
    // Callers subtract fixed margins from widths they do not check: a legend 20 px wide less its
    // 28 px swatch and gap would be -8, and becomes an empty box here.
    return { x, y, std::max (w, 0), std::max (h, 0) };
}
} // namespace

//==============================================================================
namespace FilterPageColours
{
juce::Colour pageBackgroundTop (const SkinColourScheme& s) noexcept { return entry (s, pageTopEntry); }
juce::Colour pageBackgroundBottom (const SkinColourScheme& s) noexcept { return entry (s, pageBottomEntry); }
juce::Colour cardTop (const SkinColourScheme& s) noexcept { return entry (s, cardTopEntry); }
juce::Colour cardBottom (const SkinColourScheme& s) noexcept { return entry (s, cardBottomEntry); }
juce::Colour graphBackgroundTop (const SkinColourScheme& s) noexcept { return entry (s, graphTopEntry); }
juce::Colour graphBackgroundBottom (const SkinColourScheme& s) noexcept { return entry (s, graphBottomEntry); }
juce::Colour graphGrid (const SkinColourScheme& s) noexcept { return entry (s, gridEntry); }
juce::Colour graphMinorGrid (const SkinColourScheme& s) noexcept { return entry (s, minorGridEntry); }
juce::Colour graphZeroLine (const SkinColourScheme& s) noexcept { return entry (s, zeroLineEntry); }
juce::Colour border (const SkinColourScheme& s) noexcept { return entry (s, borderEntry); }
juce::Colour separator (const SkinColourScheme& s) noexcept { return entry (s, separatorEntry); }
juce::Colour textPrimary (const SkinColourScheme& s) noexcept { return entry (s, textPrimaryEntry); }
juce::Colour textLabel (const SkinColourScheme& s) noexcept { return entry (s, textLabelEntry); }
juce::Colour textMuted (const SkinColourScheme& s) noexcept { return entry (s, textMutedEntry); }
juce::Colour accentA (const SkinColourScheme& s) noexcept { return entry (s, accentAEntry); }
juce::Colour accentB (const SkinColourScheme& s) noexcept { return entry (s, accentBEntry); }
juce::Colour accentShared (const SkinColourScheme& s) noexcept { return entry (s, accentSharedEntry); }
juce::Colour fieldFill (const SkinColourScheme& s) noexcept { return entry (s, fieldFillEntry); }
juce::Colour hoverFill (const SkinColourScheme& s) noexcept { return entry (s, hoverFillEntry); }

juce::Colour plotShade (const SkinColourScheme& s, float darkAlpha) noexcept
{
    // A light well keeps only a hint of its depth: the dark skins' full shading would grey it.
    constexpr float lightShare = 0.14f;
    // For a darkAlpha of 0.5 a dark skin gets black at 0.5, and a light one its text colour at
    // 0.07.
    return s.isLightScheme() ? textPrimary (s).withAlpha (darkAlpha * lightShare) : juce::Colours::black.withAlpha (darkAlpha);
}

juce::Colour readableOnCard (const SkinColourScheme& s, juce::Colour text, juce::Colour wash) noexcept
{
    // The card is a gradient and the text may lie anywhere on it, so the wash is laid over both
    // end colours and the contrast is sought against each. A fully transparent wash leaves the
    // plain card colours.
    return holdingContrastOnBoth (text, cardTop (s).overlaidWith (wash), cardBottom (s).overlaidWith (wash), textContrastRatio);
}

juce::Colour analyzerButtonFill (const SkinColourScheme& s) noexcept
{
    // The dark skins' fill is translucent, so the face that shows depends on what was painted
    // before the button.
    return s.isLightScheme() ? fieldFill (s) : juce::Colours::black.withAlpha (0.32f);
}

// Of the four cases only the lit text of a light skin is computed against the button's face; the
// others are palette colours, with a set alpha in the dark skins.
juce::Colour analyzerButtonText (const SkinColourScheme& s, bool enabled) noexcept
{
    // Lit, it is the first slot's accent, which the light skin deepens until the small bold
    // text reads on the field's face.
    if (const auto lit = accentA (s).withAlpha ((juce::uint8) 224); enabled)
        return s.isLightScheme() ? darkenedToContrast (lit, fieldFill (s), textContrastRatio) : lit;

    // The muted text is ink at part strength in the light skin: full strength holds it on the face.
    return s.isLightScheme() ? textLabel (s) : textMuted (s).withAlpha (0.76f);
}
} // namespace FilterPageColours

juce::Font makePanelFont (float height, int styleFlags)
{
    // Only the lowest style bit counts, which is JUCE's bold flag. Italic and underline bits are
    // dropped: 3 gives the same font as 1.
    return EmbeddedFonts::makeFont (EmbeddedFonts::rajdhani, height, (styleFlags & 1) != 0 ? juce::Font::bold : juce::Font::plain);
}

//==============================================================================
juce::Path AdvancedFilterLabelsToggleLookAndFeel::makeToggleHexagon (float width, float height)
{
    // A margin of 2 px on each side leaves room for the outer half of the 1.8 px stroke. A 24 by
    // 24 button gives a radius of 10 about (12, 12), so the right corner is at x 22.
    const auto w = std::max (width - 4.0f, 0.0f), h = std::max (height - 4.0f, 0.0f);
    const auto radius = std::min (w, h) / 2.0f;
    const juce::Point<float> centre { w / 2.0f + 2.0f, h / 2.0f + 2.0f };
    juce::Path hexagon;

    for (int i = 0; i < 6; ++i)
    {
        // With sine for x and negated cosine for y the angle runs clockwise from twelve o'clock.
        // Starting at -30 degrees gives a flat top and corners at the far left and right, the same
        // stance as makeHexagon below.
        const auto angle = juce::degreesToRadians (60.0f * (float) i - 30.0f);
        const juce::Point<float> vertex { centre.x + radius * std::sin (angle), centre.y - radius * std::cos (angle) };

        if (i == 0)
            hexagon.startNewSubPath (vertex);
        else
            hexagon.lineTo (vertex);
    }

    hexagon.closeSubPath();
    return hexagon;
}

void AdvancedFilterLabelsToggleLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool down)
{
    // The base drawing comes first, as the marks below are translucent and lie over it.
    HexagonalToggleLookAndFeel::drawToggleButton (g, button, highlighted, down);

    if (! highlighted && ! down)
        return;

    const auto* parent = button.getParentComponent();
    // The accent is asked of the parent's look-and-feel, not of the button's own, so the marks
    // follow the panel the toggle sits in. A button without a parent gets a fixed orange.
    const auto accent = parent != nullptr ? parent->getLookAndFeel().findColour (juce::Slider::thumbColourId) : juce::Colour (0xffff8c00);
    const auto hexagon = makeToggleHexagon ((float) button.getWidth(), (float) button.getHeight());

    // Tested before the highlight, since a button under the pointer is usually both and the press
    // has to win.
    if (down)
    {
        g.setColour (withAlphaByte (accent, 41));
        g.fillPath (hexagon);
        g.setColour (accent.withAlpha (0.92f));
        g.strokePath (hexagon, juce::PathStrokeType (1.8f));
    }
    else
    {
        g.setColour (accent.withAlpha (0.48f));
        g.strokePath (hexagon, juce::PathStrokeType (1.2f));
    }
}

//==============================================================================
namespace FilterPagePainters
{
using namespace FilterPageColours;

void drawSectionCard (juce::Graphics& g, juce::Rectangle<int> area, const SkinColourScheme& s, juce::Colour accent)
{
    const auto r = area.toFloat();
    g.setGradientFill (juce::ColourGradient (cardTop (s), r.getX(), r.getY(), cardBottom (s), r.getX(), r.getBottom(), false));
    g.fillRoundedRectangle (r, 5.0f);
    g.setColour (separator (s));
    outline (g, area, 5.0f);

    // A fully transparent accent means a card without an accent line; any other alpha is replaced
    // by 128.
    if (accent.getAlpha() != 0)
    {
        g.setColour (withAlphaByte (accent, 128));
        // Drawn after the outline because it covers the same top pixel row. The 6 px inset keeps
        // it clear of the 5 px corners.
        g.drawLine (r.getX() + 6.0f, r.getY() + 0.5f, r.getRight() - 6.0f, r.getY() + 0.5f, 1.0f);
    }
}

void drawSelectorBox (juce::Graphics& g, juce::Rectangle<int> area, const juce::String& text, const SkinColourScheme& s,
                      juce::Colour accent, bool on, bool chevron, bool hovered, bool pressed)
{
    // The tint of a box that is on replaces the field fill, while hover and press are laid over
    // whichever fill was chosen. They add up, so a box both hovered and pressed gets the two
    // washes.
    auto fill = on ? withAlphaByte (accent, 33) : fieldFill (s);

    if (hovered)
        fill = fill.overlaidWith (withAlphaByte (accent, 20));

    if (pressed)
        fill = fill.overlaidWith (withAlphaByte (accent, 36));

    const auto lit = on || hovered || pressed;
    g.setColour (fill);
    g.fillRoundedRectangle (area.toFloat(), 3.0f);
    g.setColour (lit ? withAlphaByte (accent, 158) : border (s));
    outline (g, area, 3.0f);

    g.setColour (lit ? accent : textPrimary (s));
    // Bold text at one size for all states, so a change of state recolours the label without
    // moving it.
    g.setFont (makePanelFont (11.0f, 1));

    if (chevron)
        g.drawText (text, nonNegative (area.getX() + 8, area.getY(), area.getWidth() - 16, area.getHeight()),
                    juce::Justification::centredLeft, false);
    else
        g.drawText (text, nonNegative (area.getX() + 6, area.getY(), area.getWidth() - 12, area.getHeight()),
                    juce::Justification::centred, false);

    if (chevron)
    {
        // Integer halving keeps the chevron on whole pixels: in a box 21 px high the middle is 10
        // px down. The arrow is 8 px wide and 4 px deep, ending 9 px from the right edge.
        const auto m = (float) (area.getY() + area.getHeight() / 2);
        const auto right = (float) area.getRight();
        juce::Path arrow;
        arrow.startNewSubPath (right - 17.0f, m - 3.0f);
        arrow.lineTo (right - 13.0f, m + 1.0f);
        arrow.lineTo (right - 9.0f, m - 3.0f);
        g.setColour (withAlphaByte (lit ? accent : textLabel (s), 204));
        g.strokePath (arrow, juce::PathStrokeType (1.0f));
    }
}

void drawRoutingModeButton (juce::Graphics& g, juce::Rectangle<int> area, const juce::String& text, bool active,
                            const SkinColourScheme& s, juce::Colour accent)
{
    // Kept in a variable because it serves twice: as the fill, and as the wash that the text's
    // contrast is worked out against. Changing only one of the two would judge the text on a face
    // that is not there.
    const auto face = active ? withAlphaByte (accent, 38) : withAlphaByte (fieldFill (s), 209);
    g.setColour (face);
    g.fillRoundedRectangle (area.toFloat(), 3.0f);
    g.setColour (active ? withAlphaByte (accent, 184) : withAlphaByte (border (s), 178));
    outline (g, area, 3.0f);
    g.setColour (readableOnCard (s, active ? accent : textMuted (s).brighter (0.18f), face));
    g.setFont (makePanelFont (10.8f, 1));
    g.drawText (text, area, juce::Justification::centred, false);
}

void drawKnobCaption (juce::Graphics& g, juce::Rectangle<int> knob, const juce::String& caption, const juce::String& value,
                      const SkinColourScheme& s, bool large, int labelWidth, bool showCaption)
{
    // Both texts are centred on the knob and not fitted to it, so they may be wider than a small
    // knob.
    const auto cx = knob.getX() + knob.getWidth() / 2;

    if (showCaption)
    {
        g.setColour (textLabel (s));
        g.setFont (makePanelFont (large ? 10.5f : 9.6f, 1));
        // The 15 px caption box ends 9 px above a large knob and 5 px above a small one. The 116
        // px width is twice the 58 px offset, which keeps it centred.
        g.drawText (caption, cx - 58, knob.getY() - (large ? 24 : 20), 116, 15, juce::Justification::centred, false);
    }

    // An empty value skips only the readout; the caption has already been drawn.
    if (value.isEmpty())
        return;

    g.setColour (withAlphaByte (textPrimary (s), 240));
    g.setFont (makePanelFont (large ? 11.5f : 10.5f, 0));
    g.drawText (value, cx - labelWidth / 2, knob.getBottom() + (large ? 7 : 4), labelWidth, 17, juce::Justification::centred, false);
}

std::array<juce::String, 2> balanceReadoutLines (float balance, int routingMode)
{
    const auto p = (int) std::lround (juce::jlimit (0.0f, 1.0f, balance) * 100.0f);
    // Taken from p and not rounded by itself, so the pair adds up to 100. A balance of 0.125 gives
    // 13 and 87, where rounding both shares would give 13 and 88.
    const auto q = 100 - p;

    // The first line carries the share that falls as the balance rises in either case; mode 0 only
    // changes the wording, to name the signal paths.
    if (routingMode == 0)
        return { "A ONLY " + juce::String (q) + "%", "A->B " + juce::String (p) + "%" };

    return { "A " + juce::String (q) + "%", "B " + juce::String (p) + "%" };
}

void drawBalanceReadout (juce::Graphics& g, juce::Rectangle<int> area, float balance, int routingMode, const SkinColourScheme& s)
{
    const auto lines = balanceReadoutLines (balance, routingMode);
    auto rest = area;
    // With an odd height the spare pixel goes to the lower line: 25 px splits into 12 and 13.
    const auto top = rest.removeFromTop (area.getHeight() / 2);

    g.setColour (withAlphaByte (textPrimary (s), 240));
    g.setFont (makePanelFont (9.2f, 0));
    // One line each, squeezed to no less than 82% of its width before JUCE shortens the text with
    // an ellipsis.
    g.drawFittedText (lines[0], top, juce::Justification::centred, 1, 0.82f);
    g.drawFittedText (lines[1], rest, juce::Justification::centred, 1, 0.82f);
}

juce::Path makeHexagon (juce::Point<float> c, float radius)
{
    juce::Path hexagon;

    for (int i = 0; i < 6; ++i)
    {
        // The first corner points right and the rest follow clockwise, as y grows downwards. The
        // radius is therefore reached at the left and right but not at the top: a radius of 10
        // gives a shape 20 px wide and about 17.3 px high.
        const auto angle = juce::degreesToRadians (60.0f * (float) i);
        const juce::Point<float> vertex { c.x + radius * std::cos (angle), c.y + radius * std::sin (angle) };

        if (i == 0)
            hexagon.startNewSubPath (vertex);
        else
            hexagon.lineTo (vertex);
    }

    hexagon.closeSubPath();
    return hexagon;
}

void drawNodeBadge (juce::Graphics& g, juce::Point<int> centre, float radius, juce::Colour colour, const juce::String& text)
{
    const auto hexagon = makeHexagon (centre.toFloat(), radius);
    g.setColour (withAlphaByte (colour, 26));
    g.fillPath (hexagon);
    g.setColour (withAlphaByte (colour, 166));
    g.strokePath (hexagon, juce::PathStrokeType (1.2f));
    g.setColour (colour);
    g.setFont (makePanelFont (14.0f, 1));
    // The text box is a fixed 40 by 20 px about the centre whatever the radius, so a small badge
    // does not clip its text.
    g.drawText (text, centre.x - 20, centre.y - 10, 40, 20, juce::Justification::centred, false);
}

juce::Rectangle<int> characterCell (juce::Rectangle<int> row, int cell)
{
    const auto c = row.getWidth() / 4;
    // An index outside 0..3 is moved to the nearest end cell and not refused: -1 gives the first
    // cell and 7 the last.
    const auto i = juce::jlimit (0, 3, cell);
    // The last cell takes what the division leaves over, so the four fill the row without a gap:
    // 203 px gives 50, 50, 50 and 53.
    return { row.getX() + i * c, row.getY(), i == 3 ? row.getWidth() - 3 * c : c, row.getHeight() };
}

void drawCharacterOptions (juce::Graphics& g, juce::Rectangle<int> area, const std::array<juce::String, 4>& options,
                           int selected, juce::Colour accent, const SkinColourScheme& s, int hovered, int pressed, bool enabled)
{
    // A disabled row is one box and not four cells. It shows the first option's text, or N/A when
    // that is empty, and ignores the selected, hovered and pressed indexes.
    if (! enabled)
    {
        g.setColour (withAlphaByte (fieldFill (s), 158));
        g.fillRoundedRectangle (area.toFloat(), 3.0f);
        g.setColour (withAlphaByte (border (s), 140));
        outline (g, area, 3.0f);
        g.setColour (withAlphaByte (textMuted (s), 184));
        g.setFont (makePanelFont (9.5f, 1));
        g.drawText (options[0].isNotEmpty() ? options[0] : juce::String ("N/A"), area, juce::Justification::centred, false);
        return;
    }

    g.setFont (makePanelFont (9.5f, 1));

    for (int i = 0; i < 4; ++i)
    {
        const auto cell = characterCell (area, i);
        // An index outside 0..3, such as -1, matches no cell, which is how a caller says that
        // nothing is selected, hovered or pressed.
        const auto isSelected = i == selected, isHovered = i == hovered, isPressed = i == pressed;

        const auto lit = isSelected || isHovered || isPressed;
        // Here the states do not add up as in drawSelectorBox: press outranks selection and
        // selection outranks hover. An unlit cell's wash is transparent, so its text is matched to
        // the bare card.
        const auto wash = lit ? accent.withAlpha (isPressed ? 0.20f : (isSelected ? 0.13f : 0.08f)) : juce::Colour();

        if (lit)
        {
            g.setColour (wash);
            g.fillRoundedRectangle (cell.toFloat(), 3.0f);
        }

        g.setColour (readableOnCard (s, lit ? accent : textMuted (s), wash));
        g.drawText (options[(size_t) i], cell, juce::Justification::centred, false);
    }

    // Comes after the cells so that their washes do not tint the shared border.
    g.setColour (border (s));
    outline (g, area, 3.0f);
}

void drawViewLegend (juce::Graphics& g, const SkinColourScheme& s, int x, int width, juce::Colour colour, const juce::String& text)
{
    g.setColour (colour);
    // The vertical positions are fixed, so the row is set by the origin of the graphics context; x
    // and width place it only across. The 22 px swatch and a 6 px gap make up the 28 px before the
    // text.
    g.fillRoundedRectangle ((float) x, 28.0f, 22.0f, 3.0f, 1.5f);
    g.setColour (textLabel (s));
    g.setFont (makePanelFont (10.0f, 1));
    g.drawText (text, nonNegative (x + 28, 21, width - 28, 18), juce::Justification::centredLeft, false);
}

void drawOutputMarker (juce::Graphics& g, juce::Point<float> c, const SkinColourScheme& s)
{
    juce::Path diamond;
    // The corners lie 5.5 px from the centre, which makes the diamond 11 px across before its
    // stroke.
    diamond.startNewSubPath (c.x, c.y - 5.5f);
    diamond.lineTo (c.x + 5.5f, c.y);
    diamond.lineTo (c.x, c.y + 5.5f);
    diamond.lineTo (c.x - 5.5f, c.y);
    diamond.closeSubPath();
    g.setColour (withAlphaByte (accentShared (s), 46));
    g.fillPath (diamond);
    g.setColour (withAlphaByte (accentShared (s), 224));
    g.strokePath (diamond, juce::PathStrokeType (1.0f));
}
} // namespace FilterPagePainters
