#pragma once

#include "UI/Foundation/CachedLayerImage.h"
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

// The header's items for a page width W: the preset bar (c = clamp (0.46 W, 560, 720) wide,
// centred) with its round buttons, star and BROWSE, then GENESIS, SETTINGS and EXIT.
inline float presetBarWidth (float w) { return juce::jlimit (560.0f, 720.0f, 0.46f * w); }
inline juce::Rectangle<float> previousButtonBounds (float w) { return { w / 2 - presetBarWidth (w) / 2 + 30, 82, 42, 42 }; }
inline juce::Rectangle<float> nextButtonBounds (float w) { return { w / 2 + presetBarWidth (w) / 2 - 72, 82, 42, 42 }; }
inline juce::Rectangle<float> starBounds (float w) { return { w / 2 - 7, 59, 14, 14 }; }
inline juce::Rectangle<float> browseBounds (float w) { return { w / 2 - 82, 142, 164, 28 }; }
inline juce::Rectangle<float> genesisBounds (float w) { return { w - 306, 31, 88, 34 }; }
inline juce::Rectangle<float> settingsBounds (float w) { return { w - 204, 31, 78, 34 }; }
inline juce::Rectangle<float> exitBounds (float w) { return { w - 112, 31, 72, 34 }; }

/** Draws a layer kept in a cache over an integer area of the page; the painter draws in page
    coordinates.
*/
template <typename Painter>
void drawCachedLayer (juce::Graphics& g, CachedLayerImage& layer, juce::Rectangle<int> area, std::uint64_t key, Painter&& paintInPage)
{
    juce::Graphics::ScopedSaveState save (g);
    g.setOrigin (area.getPosition());
    layer.draw (g, area.getWidth(), area.getHeight(), key,
                [&] (juce::Graphics& lg)
                {
                    lg.addTransform (juce::AffineTransform::translation ((float) -area.getX(), (float) -area.getY()));
                    paintInPage (lg);
                });
}

} // namespace orvane::performance
