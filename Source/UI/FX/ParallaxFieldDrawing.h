#pragma once

#include "UI/Foundation/SkinColourScheme.h"

#include <juce_gui_basics/juce_gui_basics.h>

/*  The drawing routines of the Parallax card and its field display. Message thread. */
namespace Rorizoroz::fielddraw
{
inline juce::ColourGradient linear (juce::Colour from, float x1, float y1, juce::Colour to, float x2, float y2)
{
    return { from, x1, y1, to, x2, y2, false };
}

/** The scheme's accent and its hairline, opaque. */
inline juce::Colour schemeAccent (const SkinColourScheme& s) noexcept { return s.controls.controlAccent; }
inline juce::Colour hairline (const SkinColourScheme& s) noexcept { return s.panel.outline.withAlpha (1.0f); }

/** A rounded rectangle filled from white at the alpha at its top centre to transparent white at its bottom centre. */
void fillTopSheen (juce::Graphics& g, juce::Rectangle<float> area, float corner, float whiteAlpha);

/** count ellipses from the area itself at 0.12 of the colour's alpha outwards, each larger
    (up to 26 px each side, 18 px above and below) and fainter; nothing below a count of 1.
*/
void drawEllipseGlow (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour, int count);

/** count strokes of the path, from the base thickness at 0.14 of the colour's alpha to the
    widest (up to 10 px more) and faintest; curved joints, rounded ends.
*/
void drawStrokeGlow (juce::Graphics& g, const juce::Path& path, juce::Colour colour, float baseThickness, int count);

/** One line of bold default-face text in the context's colour, at no less than 9 px, into the
    area rounded to whole pixels; a text too wide is squeezed a little before it is cut.
*/
void drawFieldText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area, float height,
                    juce::Justification justification);

} // namespace Rorizoroz::fielddraw
