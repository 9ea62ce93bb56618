#include "CachedLayerImage.h"

#include <algorithm>
#include <cmath>

bool CachedLayerImage::prepare (int width, int height, float scale, std::uint64_t key)
{
    if (valid && key == lastKey && width == lastWidth && height == lastHeight && scale == lastScale)
        return false;

    const auto w = std::max (1, (int) std::ceil ((float) width * scale));
    const auto h = std::max (1, (int) std::ceil ((float) height * scale));

    if (! image.isValid() || image.getWidth() != w || image.getHeight() != h)
        image = juce::Image (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
    else
        image.clear (image.getBounds());

    lastKey = key;
    lastWidth = width;
    lastHeight = height;
    lastScale = scale;
    valid = true;
    ++renders;
    return true;
}
