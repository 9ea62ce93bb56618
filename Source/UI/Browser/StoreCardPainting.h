#pragma once

#include "Online/StoreProducts.h"

#include <juce_graphics/juce_graphics.h>

/*  What the store's product cards and the expansion header paint alike: their inner frame,
    the artwork square with its placeholder and frame, and the columns beside it. Message
    thread.
*/
namespace orvane
{

/** The layout of a card or header of width w and height h: inner size (w - 18, h - 18, each 0
    below 19 px), the artwork square's side, the gap after it, the action column at the right
    and the text column between them.
*/
struct StoreCardLayout
{
    StoreCardLayout (int w, int h, int textWidthReduction);

    int width = 0, height = 0;
    int innerWidth = 0, innerHeight = 0;
    int artworkSide = 0;
    int textX = 0, textWidth = 0;
    int actionX = 0, actionWidth = 0;

    static constexpr int inset = 9;
    static constexpr int maxGap = 14;
    static constexpr int maxActionWidth = 84;

    /** The artwork area: (9, 9), the square's side wide and the inner height high. */
    juce::Rectangle<float> getArtworkArea() const noexcept;
};

enum class StoreArtworkFit
{
    stretch,    // cards: the whole area, aspect ratio not kept
    fill        // header: aspect kept, centred, the overflow cut off
};

/** The artwork (or, without an image, the product's gradient, shade and glyph) clipped to a
    rounded area, then its thin white frame.
*/
void drawStoreArtwork (juce::Graphics& g, const StoreCardLayout& layout, const juce::Image& image,
                       const store::ProductMetadata& metadata, StoreArtworkFit fit);

} // namespace orvane
