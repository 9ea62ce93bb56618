#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>

/*  Resampling a kept ARGB picture turned about a point, a row at a time, straight into another
    picture's pixels. It samples as the software renderer's bilinear drawImageTransformed does
    (each pixel's centre mapped back, 8-bit sub-pixel weights, the source's edges held), but
    sets the pixels instead of blending them and walks a row with one addition per pixel, so an
    owner that knows which pixels need the turn resamples only those. Message thread.
*/
namespace ImageTurning
{
/** A turn by angleRadians (clockwise on screen, as juce::AffineTransform::rotation) about a
    centre, both in the pixels of the two pictures.
*/
struct Turn
{
    Turn (float angleRadians, juce::Point<float> centreInPixels) noexcept;

    double cosine, sine;
    juce::Point<double> centre;
};

/** Sets pixels [x0, x1) of the destination's row y to the source turned by the turn: where
    the source, turned, puts its pixels. Both pictures ARGB; the range must lie inside the
    destination. Message thread, no allocation.
*/
void resampleRow (const juce::Image::BitmapData& source, const juce::Image::BitmapData& destination, const Turn& turn, int y,
                  int x0, int x1) noexcept;
} // namespace ImageTurning
