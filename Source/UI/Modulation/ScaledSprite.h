#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>

/*  Pictures that change less often than they are painted, kept as images at the pixel scale of
    the context they are painted into, so that copying one back covers the component's pixels
    one for one. Message thread.
*/

/** Draws the painter's picture of a width x height component into the sprite at the pixel
    scale: the sprite becomes ceil (width x scale) x ceil (height x scale) pixels (made anew only
    when that size or the format changes), is cleared, and the painter draws in component
    coordinates.
*/
void renderScaledSprite (juce::Image& sprite, int width, int height, float scale, juce::Image::PixelFormat format,
                         const std::function<void (juce::Graphics&)>& painter);

/** Copies a sprite that renderScaledSprite drew at that scale over the component's area, at
    full opacity (the context's colour keeps its own colour but becomes opaque).
*/
void drawScaledSprite (juce::Graphics& g, const juce::Image& sprite, float scale);
