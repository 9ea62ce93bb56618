/*
 * Decides when a kept layer picture is stale, and where on the physical pixel grid it starts.
 */
#include "CachedLayerImage.h"

bool CachedLayerImage::needsPainting (int width, int height, float scale, std::uint64_t key)
{
    if (valid && key == lastKey && width == lastWidth && height == lastHeight && scale == lastScale)
        return false;

    lastKey = key;
    lastWidth = width;
    lastHeight = height;
    lastScale = scale;
    valid = true;
    ++renders;
    return true;
}

juce::Point<float> CachedLayerImage::pixelOrigin (juce::Rectangle<float> area, float scale) noexcept
{
    // At scale 2, an x of 10.3 gives floor (20.6) / 2 = 10.0.
    return { std::floor (area.getX() * scale) / scale, std::floor (area.getY() * scale) / scale };
}
