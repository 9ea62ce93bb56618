#pragma once

#include <juce_graphics/juce_graphics.h>

/** Every UI glyph kind (0..23) in a grid, twice: in an accent colour at rest and in a second
    colour two and a half seconds on (spinning and swaying kinds turned), over a dark panel.
*/
juce::Image renderGlyphSheet();
