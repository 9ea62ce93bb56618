#pragma once

#include "UI/Foundation/EmbeddedFonts.h"

#include <juce_graphics/juce_graphics.h>

/*  Small drawing helpers shared by the performance page's painters. */
namespace orvane::performance
{

inline juce::Colour withAlpha8 (juce::Colour colour, int alpha) { return colour.withAlpha ((juce::uint8) juce::jlimit (0, 255, alpha)); }

inline juce::Font boldFont (float height) { return EmbeddedFonts::makeFont (EmbeddedFonts::rajdhani, height, juce::Font::bold); }

/** Rectangles hold their left and top edges but not their right and bottom ones. */
inline bool holdsPoint (juce::Rectangle<float> r, juce::Point<float> p)
{
    return p.x >= r.getX() && p.x < r.getRight() && p.y >= r.getY() && p.y < r.getBottom();
}

inline juce::Font plainFont (float height) { return EmbeddedFonts::makeFont (EmbeddedFonts::rajdhani, height); }

} // namespace orvane::performance
