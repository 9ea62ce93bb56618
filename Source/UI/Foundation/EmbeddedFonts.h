#pragma once

#include <juce_graphics/juce_graphics.h>

/*  The interface fonts, compiled into the product so that text draws and measures the same on
    every machine: "Rajdhani" and "Orbitron" (regular and bold, SIL Open Font Licence), and
    DejaVu Sans, which stands in for "Verdana" and the default sans-serif face.

    JUCE resolves a font's typeface through the default look-and-feel only, so both skin
    look-and-feels answer getTypefaceForFont from here and open editors install the canonical
    menu look-and-feel as the default (SharedLookAndFeelScope). makeFont pins the typeface to
    the font itself, which draws right whatever look-and-feel is the default.
*/
namespace EmbeddedFonts
{
inline constexpr const char* rajdhani = "Rajdhani";
inline constexpr const char* orbitron = "Orbitron";
inline constexpr const char* verdana = "Verdana";

/** The embedded typeface for the font's family (compared ignoring case) and weight (bold or
    not), or nullptr for a family that is not embedded. The typefaces are loaded once, on first
    use (thread-safe), and kept until JUCE shuts down.
*/
juce::Typeface::Ptr findTypeface (const juce::Font& font);

/** A font of the family at the height (clamped as JUCE clamps heights) and style; for an
    embedded family its typeface is set on the font. Style changes made to the result later
    drop the pinned typeface again, so ask for the style here.
*/
juce::Font makeFont (const juce::String& family, float height, int styleFlags = juce::Font::plain);
} // namespace EmbeddedFonts

/** The sample editor's and the preset browser's one font maker: "Rajdhani" at the height, bold
    for style 1 and regular for any other style.
*/
juce::Font makeRajdhaniFont (float height, int style);
