#pragma once

#include "UI/Foundation/SkinColourScheme.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

/*  The "chrome" look of the sample editor and later panels: sections with a soft drop shadow
    and a vertical gradient (pale on the light skin), framed panels with an optional accent glow,
    chamfered button faces, glowing orb dots and a faint engraved hexagon grid.

    The painters keep no state between calls except one process-wide palette: the 76 colours of
    the chrome block of a skin's colour scheme and a light flag. A painter calls
    syncChromePalette first thing in its paint, so consecutive paints of components under
    different skins each see their own colours. Alphas are replaced, not multiplied, and a
    strength factor scales every alpha (saturating at 1). Message thread only; the palette's
    first fill is the one thread-safe step.
*/

/** The 76 colours of a scheme's chrome block, indexed as the block. */
struct ChromePalette
{
    static constexpr int numColours = ChromeColours::numBlockEntries;
    std::array<juce::Colour, numColours> colours {};

    const juce::Colour& operator[] (int index) const noexcept { return colours[(size_t) index]; }
};

/** The process-wide palette; on first use filled from the first catalogue skin (the light flag
    is left as it is).
*/
ChromePalette& getChromePalette();

/** True when the palette last applied came from a light scheme; false until then. */
bool isChromePaletteLight() noexcept;

/** Copies a scheme's chrome block into the palette and takes its light flag. */
void applyChromeBlock (const SkinColourScheme& scheme);

/** Applies the scheme of the first CustomLookAndFeel met from the component up through its
    parents, or that of the first catalogue skin when there is none.
*/
void syncChromePalette (const juce::Component& component);

/** An octagon with its four corners cut at 45 degrees by exactly c, starting at (x + c, y). */
juce::Path makeCutCornerPath (juce::Rectangle<float> area, float c);

/** An octagon with 45-degree corners cut by the smaller of cut, 0.45 of the height and a
    quarter of the width.
*/
juce::Path makeChamferedRectPath (juce::Rectangle<float> area, float cut);

/** A section: shadow, vertical gradient, inner and outer outlines and a top highlight, at a
    strength 0..1 (more saturates).
*/
void drawChromeSectionFill (juce::Graphics& g, juce::Rectangle<float> area, float cornerSize, float strength);

/** A section with a frame in the accent colour; with glow a faint accent fill and a top line. */
void drawChromePanelFrame (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent, bool glow, float cornerSize,
                           float strength);

/** A faint engraved grid of pointy-top hexagons over the area (cell size kept within 8..24),
    clipped to it; nothing for an empty area or a strength of 0 or less. The grid is drawn in
    black and white; the colour is accepted for callers that pass one.
*/
void drawChromeHexGrid (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour, float strength, float cellSize);

/** A chamfered button face with its emphasis for highlighted, down and toggled states, dimmed
    when disabled.
*/
void drawChromeButtonFace (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent, bool highlighted, bool down,
                           bool toggled, bool enabled, float cut);

/** A glowing orb: shadow, halo, body and highlight; dimmer when not active. */
void drawChromeOuterGlow (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour, bool active);
