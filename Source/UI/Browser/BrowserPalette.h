#pragma once

#include "UI/Foundation/SkinColourScheme.h"

#include <juce_graphics/juce_graphics.h>

/*  The preset browser's visual language on top of the skins: a compact dark palette with a
    cyan accent and an orange second accent (or one derived from the light skin), and the
    Rajdhani fonts it sets its text in. Every browser pane reads the one process-wide palette
    when it paints or sets its colours; the overlay re-derives it from the active skin. The
    palette is touched on the message thread only, and the last skin applied wins for every
    browser, as the skin is application-wide.
*/
namespace orvane
{

/** The browser's sixteen colours and its light flag. */
struct BrowserPalette
{
    juce::Colour scrim { 0xa8000000 };   // backdrop behind the overlay
    juce::Colour panel { 0xfb0a1016 };   // main panel, elevated cards
    juce::Colour outline { 0xff1f2b37 }; // outline of panel and elevated cards
    juce::Colour accent { 0xff3fc6f2 };
    juce::Colour accentSoft { 0x293fc6f2 }; // selection and text highlight
    juce::Colour text { 0xffe9eef3 };
    juce::Colour textMuted { 0xff97a4b0 };
    juce::Colour hairline { 0x14ffffff }; // faint lines, disabled ticks
    juce::Colour shadow { 0x99000000 };
    juce::Colour cardFill { 0xff0d141b };
    juce::Colour cardOutline { 0xff18232e }; // card outlines, idle controls
    juce::Colour controlFill { 0xff121b24 }; // search pill, sort box, idle chips
    juce::Colour separator { 0x0bffffff };
    juce::Colour highlight { 0xffff8c1a };     // second accent: title mode word, active chips
    juce::Colour highlightSoft { 0x24ff8c1a }; // fill of active chips
    juce::Colour textDim { 0xff5f6c78 };       // base of the search placeholder colour
    bool isLight = false;

    bool operator== (const BrowserPalette&) const = default;
};

/** The process-wide palette (the dark palette until a scheme is applied). Message thread. */
BrowserPalette& getBrowserPalette();

/** The fixed dark palette. */
BrowserPalette makeDefaultBrowserPalette();

/** The palette of a skin: the dark palette for every dark skin, else derived from the light
    block of the scheme (its second block first).
*/
BrowserPalette makeBrowserPaletteFromScheme (const SkinColourScheme& scheme);

/** The scheme of the first catalogue skin, resolved once. */
const SkinColourScheme& getDefaultBrowserScheme();

/** Replaces the whole process-wide palette by the scheme's and returns it. Message thread. */
BrowserPalette& applySchemeToBrowserPalette (const SkinColourScheme& scheme);

/** The opaque face of the overlay's main panel as painted: its fill over the backdrop, at the
    end of its gradient on which text reads worst (the plain end in the light palette, the
    brighter top in the dark one).
*/
juce::Colour getPanelGround (const BrowserPalette& palette);

/** The opaque face of a card (the list, the source tree, the details) as painted on the panel. */
juce::Colour getCardGround (const BrowserPalette& palette);

/** The brighter top of the main panel's gradient fill. */
juce::Colour getPanelGradientTop (const BrowserPalette& palette);

/** The text colour itself when it reads on the ground at the ratio, else changed as little as it
    takes to read there (hue kept), with a hundredth of the ratio to spare: the blended pixels
    the renderer paints may round a step below the exact blend.
*/
juce::Colour holdTextContrast (juce::Colour text, juce::Colour ground, double ratio);

/** The same at the ratio the font asks: 3:1 for text of 18 px and larger or bold text of 14 px
    and larger, 4.5:1 for the rest.
*/
juce::Colour holdTextContrast (juce::Colour text, juce::Colour ground, const juce::Font& font);

/** The colour with its alpha byte replaced (0 to 255). */
inline juce::Colour withAlphaByte (juce::Colour colour, int alpha) noexcept
{
    return colour.withAlpha ((juce::uint8) alpha);
}

//==============================================================================
/** The browser's text font: Rajdhani at the height, bold or plain, with the extra kerning
    factor (0 to 0.46 in use).
*/
juce::Font makeBrowserFont (float height, bool bold, float extraKerning);

/** The note an empty list or shelf shows over its area: why it is empty and what to do, muted,
    centred 20 px inside the bounds, up to four lines. */
void paintEmptyListNote (juce::Graphics& g, juce::Rectangle<int> bounds, const juce::String& text);

/** The shaped width of the text in the font: line 0 of a TextLayout laid out from an
    AttributedString with unlimited width (0 when there is no line).
*/
float getShapedTextWidth (const juce::Font& font, const juce::String& text);

/** The shaped width rounded to whole pixels, as panes size chips, badges and columns. */
int getShapedTextWidthInt (const juce::Font& font, const juce::String& text);

/** The larger of the shaped width and the right edge of the text's glyph box, whitespace
    included.
*/
float measureTextExtent (const juce::Font& font, const juce::String& text);

} // namespace orvane
