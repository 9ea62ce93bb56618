/*
 * Builds the browser's colours and answers the text questions that painting code asks. Applying a
 * scheme picks its light block, derives a palette from it and writes that into one shared object,
 * which painters read through getBrowserPalette. The ground functions blend translucent layers in
 * paint order into one opaque colour, and holdTextContrast tests a text colour against such a
 * ground. The measuring functions shape text so that layout and painting agree on widths.
 */
#include "UI/Browser/BrowserPalette.h"

#include "UI/Foundation/ColourContrast.h"
#include "UI/Foundation/EmbeddedFonts.h"

#include <cmath>
#include <limits>

namespace orvane
{
namespace
{
/** One of the scheme's two colour blocks: thirteen colours with a light flag, and the text,
    secondary text, accent tint and accent that go with them.
*/
struct SchemeBlock
{
    // The block borrows its two parts, so whatever they refer to must outlive it.
    const PanelColours& head;
    const ControlColours& companions;

    juce::Colour colour (int n) const noexcept // 1-based, as the palette rules count them
    {
        // The order is the numbering: 1 is background, 3 surfaceRaised, 5 border, 10 outline and
        // 13 scrim. Inserting or moving an entry would silently shift the colours derived below.
        const juce::Colour colours[] { head.background, head.surface, head.surfaceRaised, head.surfaceSunken,
                                       head.border, head.accentHalo, head.textPrimary, head.textSecondary,
                                       head.shadow, head.outline, head.divider, head.tint, head.scrim };
        // Numbers outside 1 to 13 are clamped, so 0 gives the background and 14 the scrim entry.
        return colours[juce::jlimit (1, 13, n) - 1];
    }
};

} // namespace

BrowserPalette& getBrowserPalette()
{
    static BrowserPalette palette;
    return palette;
}

BrowserPalette makeDefaultBrowserPalette()
{
    return {};
}

BrowserPalette makeBrowserPaletteFromScheme (const SkinColourScheme& scheme)
{
    const SchemeBlock first { scheme.panel, scheme.controls };
    // These locals keep the forge colours alive for the references held by the second block until
    // the palette is complete.
    const auto forgePanel = getPanelBlock (scheme.forge);
    const auto forgeControls = getControlBlock (scheme.forge);
    const SchemeBlock second { forgePanel, forgeControls };

    const SchemeBlock* block = nullptr;

    // The forge block wins when both are light. A lightMode other than exactly 1 counts as dark.
    if (second.head.lightMode == 1)
        block = &second;
    else if (first.head.lightMode == 1)
        block = &first;
    else
        return makeDefaultBrowserPalette();

    const auto& b = *block;
    const auto accent = b.companions.controlAccent;
    const auto secondaryText = b.companions.controlTextDim;

    BrowserPalette p;
    // The alpha byte replaces the scheme's own alpha rather than scaling it: 0xc2 is 194 of 255,
    // about 76 percent opaque.
    p.scrim = withAlphaByte (b.colour (1), 0xc2);
    p.panel = withAlphaByte (b.colour (3), 0xfb);
    p.outline = withAlphaByte (b.colour (10), 0xe0);
    p.accent = accent;
    p.accentSoft = withAlphaByte (b.companions.trackFill, 0x57);
    p.text = b.companions.controlText;
    p.textMuted = secondaryText;
    p.hairline = withAlphaByte (b.colour (5), 0x99);
    p.shadow = withAlphaByte (b.colour (13), 0x33);
    p.cardFill = withAlphaByte (b.colour (3).darker (0.025f), 0xfb);
    p.cardOutline = withAlphaByte (b.colour (10), 0x9e);
    // Unlike its neighbours, this keeps whatever alpha the scheme's raised surface has.
    p.controlFill = b.colour (3).brighter (0.1f);
    p.separator = withAlphaByte (b.colour (5), 0x52);
    // A light skin has one accent here, so the highlight repeats it, where the dark palette has a
    // separate second colour.
    p.highlight = accent;
    p.highlightSoft = withAlphaByte (accent, 0x1f);
    p.textDim = withAlphaByte (secondaryText, 0xb8);

    // The dropdown text is the scheme's override text colour; a transparent one keeps the
    // block's own text colour.
    if (scheme.dropdown.text.getAlpha() != 0)
        p.text = scheme.dropdown.text;

    p.isLight = true;
    return p;
}

const SkinColourScheme& getDefaultBrowserScheme()
{
    // Resolved on the first call and kept; front() requires a catalogue with at least one skin.
    static const SkinColourScheme scheme = resolveSkinColourScheme (getSkinCatalogue().front());
    return scheme;
}

BrowserPalette& applySchemeToBrowserPalette (const SkinColourScheme& scheme)
{
    auto& palette = getBrowserPalette();
    // Assigning in place keeps references to the shared palette valid. Colours already copied into
    // components stay old until those components set them again.
    palette = makeBrowserPaletteFromScheme (scheme);
    return palette;
}

//==============================================================================
juce::Colour getPanelGradientTop (const BrowserPalette& palette)
{
    return palette.panel.brighter (palette.isLight ? 0.02f : 0.035f);
}

juce::Colour getPanelGround (const BrowserPalette& palette)
{
    // The backdrop is made opaque first, so the blended result is opaque too, as a contrast ratio
    // needs one definite ground.
    const auto backdrop = palette.scrim.withAlpha (1.0f);
    return backdrop.overlaidWith (palette.isLight ? palette.panel : getPanelGradientTop (palette));
}

juce::Colour getCardGround (const BrowserPalette& palette)
{
    return getPanelGround (palette).overlaidWith (palette.cardFill);
}

juce::Colour holdTextContrast (juce::Colour text, juce::Colour ground, double ratio)
{
    if (contrastRatioOver (text, ground) >= ratio)
        return text;

    // The target is slightly above the test: a text that fails 4.5 is moved to 4.545, while one
    // already at 4.5 is left alone.
    return holdingContrast (text, ground, ratio * 1.01);
}

juce::Colour holdTextContrast (juce::Colour text, juce::Colour ground, const juce::Font& font)
{
    const auto height = font.getHeight();
    // A 15 px bold font counts as large, a 15 px plain one does not.
    const auto large = height >= 18.0f || (font.isBold() && height >= 14.0f);
    return holdTextContrast (text, ground, large ? largeTextContrastRatio : textContrastRatio);
}

//==============================================================================
juce::Font makeBrowserFont (float height, bool bold, float extraKerning)
{
    return makeRajdhaniFont (height, bold ? 1 : 0).withExtraKerningFactor (extraKerning);
}

float getShapedTextWidth (const juce::Font& font, const juce::String& text)
{
    if (text.isEmpty())
        return 0.0f;

    juce::AttributedString attributed;
    attributed.append (text, font);
    attributed.setWordWrap (juce::AttributedString::none);

    juce::TextLayout layout;
    layout.createLayout (attributed, std::numeric_limits<float>::max());

    if (layout.getNumLines() == 0)
        return 0.0f;

    // Text after a line break lands on a later line and is not counted.
    return layout.getLine (0).getLineBounds().getWidth();
}

int getShapedTextWidthInt (const juce::Font& font, const juce::String& text)
{
    // Rounding may go down, 20.4 to 20, so callers should add padding around the text.
    return juce::roundToInt (getShapedTextWidth (font, text));
}

float measureTextExtent (const juce::Font& font, const juce::String& text)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, text, 0.0f, 0.0f);
    // The line starts at x 0, so the right edge of the box is an extent from the origin; -1 takes
    // in all glyphs.
    const auto box = glyphs.getBoundingBox (0, -1, true);
    return juce::jmax (getShapedTextWidth (font, text), box.getRight());
}

void paintEmptyListNote (juce::Graphics& g, juce::Rectangle<int> bounds, const juce::String& text)
{
    g.setColour (withAlphaByte (getBrowserPalette().textMuted, 0xcc));
    g.setFont (makeBrowserFont (15.0f, true, 0.02f));
    g.drawFittedText (text, bounds.reduced (20), juce::Justification::centred, 4);
}

} // namespace orvane
