#pragma once

#include <juce_graphics/juce_graphics.h>

/*  The small vector icon set shared by many components: 24 glyph shapes in a unit frame
    (centred on the origin, y downward, mostly within -0.5..0.5), and one painter that draws a
    glyph into a rectangle with a soft, slowly breathing look. Callers repaint from their own
    timers and pass the time, which drives the animation.

    Kinds: 0 sine, 1 card, 2 rising curve, 3 dial, 4 spiral, 5 bars, 6 hexagon, 7 triangle,
    8 arch and chevron, 9 square wave, 10 loop, 11 hub, 12 dots, 13 stacked cards, 14 double
    helix, 15 back badge, 16 close badge, 17 bar and chevron, 18 pulse, 19 circular arrow,
    20 chevron and bar, 21 its mirror, 22 open book, 23 circle (any other kind). Message thread.
*/
namespace UiGlyph
{
inline constexpr int numKinds = 24;
inline constexpr int fallbackKind = 23;
} // namespace UiGlyph

/** The shared, read-only path of a glyph kind; kinds outside 0..22 give the circle (23). The
    set is built once, on first use, and kept until the program ends.
*/
const juce::Path& getUiGlyphPath (int kind);

/** Paints the glyph centred in the bounds, sized from their shorter side, in the colour with
    its alpha scaled by the opacity (0..1; nothing is drawn at 0 or below, or into an empty
    rectangle). The time in seconds makes the size breathe gently and turns some kinds; badge
    kinds (15, 16) stand still on a hexagonal badge. Leaves the context's state as it found it.
*/
void drawUiGlyph (juce::Graphics& g, juce::Rectangle<float> bounds, int kind, juce::Colour colour, float opacity,
                  double timeSeconds);
