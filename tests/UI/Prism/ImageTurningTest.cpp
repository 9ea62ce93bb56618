#include "UI/Prism/ImageTurning.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{
/** Translucent noise, premultiplied as the renderer keeps it, with ink up to every edge. */
juce::Image makeNoise (int imageWidth, int imageHeight)
{
    juce::Image image (juce::Image::ARGB, imageWidth, imageHeight, true, juce::SoftwareImageType());
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
    juce::Random random (67);

    for (int y = 0; y < imageHeight; ++y)
        for (int x = 0; x < imageWidth; ++x)
        {
            auto* p = pixels.getPixelPointer (x, y);
            const auto alpha = random.nextInt (256);
            p[juce::PixelARGB::indexA] = (juce::uint8) alpha;
            p[juce::PixelARGB::indexR] = (juce::uint8) random.nextInt (alpha + 1);
            p[juce::PixelARGB::indexG] = (juce::uint8) random.nextInt (alpha + 1);
            p[juce::PixelARGB::indexB] = (juce::uint8) random.nextInt (alpha + 1);
        }

    return image;
}

/** The picture with its edge pixels repeated `pad` times on every side. */
juce::Image padByRepeatingEdges (const juce::Image& image, int pad)
{
    juce::Image padded (juce::Image::ARGB, image.getWidth() + 2 * pad, image.getHeight() + 2 * pad, true, juce::SoftwareImageType());
    const juce::Image::BitmapData in (image, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData out (padded, juce::Image::BitmapData::writeOnly);

    for (int y = 0; y < padded.getHeight(); ++y)
        for (int x = 0; x < padded.getWidth(); ++x)
            std::copy_n (in.getPixelPointer (juce::jlimit (0, image.getWidth() - 1, x - pad), juce::jlimit (0, image.getHeight() - 1, y - pad)), 4,
                         out.getPixelPointer (x, y));

    return padded;
}
} // namespace

// A turned row is what the renderer's own bilinear drawImageTransformed sets, over the whole
// picture and at its held edges: the renderer is given the picture with its edges repeated, so
// that the pixels it fully covers are compared. The two round positions to a 256th of a pixel
// apart, which full-range noise turns into at most 2 levels.
TEST (ImageTurning, ARowMatchesTheRenderersTurnedDrawingUpToTheHeldEdges)
{
    const auto source = makeNoise (61, 47);
    constexpr int pad = 3;
    const auto padded = padByRepeatingEdges (source, pad);

    struct Case
    {
        float angle;
        juce::Point<float> centre;
    };

    const Case cases[] = {
        { 0.0f, { 30.5f, 23.5f } },      // no turn: a copy
        { 0.01f, { 30.5f, 23.5f } },     // a slight turn: sub-pixel weights near the centre
        { 0.3f, { 30.5f, 23.5f } },
        { 1.9f, { 17.25f, 30.8f } },     // off the pixel grid
        { -2.7f, { 40.0f, 15.0f } },     // many pixels map outside, past the held edges
        { juce::MathConstants<float>::pi, { 30.0f, 23.0f } },
    };

    for (const auto& [angle, centre] : cases)
    {
        SCOPED_TRACE (juce::String (angle) + " about " + centre.toString());
        const auto turn = juce::AffineTransform::rotation (angle, centre.x, centre.y);

        juce::Image expected (juce::Image::ARGB, source.getWidth(), source.getHeight(), true, juce::SoftwareImageType());
        {
            juce::Graphics g (expected);
            g.setImageResamplingQuality (juce::Graphics::mediumResamplingQuality);
            g.drawImageTransformed (padded, juce::AffineTransform::translation (-(float) pad, -(float) pad).followedBy (turn));
        }

        juce::Image turned (juce::Image::ARGB, source.getWidth(), source.getHeight(), true, juce::SoftwareImageType());
        {
            const juce::Image::BitmapData in (source, juce::Image::BitmapData::readOnly);
            const juce::Image::BitmapData out (turned, juce::Image::BitmapData::readWrite);
            const ImageTurning::Turn rowTurn (angle, centre);

            // In two pieces, as an owner that skips part of a row asks for them.
            for (int y = 0; y < turned.getHeight(); ++y)
            {
                ImageTurning::resampleRow (in, out, rowTurn, y, 0, 23);
                ImageTurning::resampleRow (in, out, rowTurn, y, 23, turned.getWidth());
            }
        }

        const juce::Image::BitmapData a (expected, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData b (turned, juce::Image::BitmapData::readOnly);
        const auto inverse = turn.inverted();
        int compared = 0, worst = 0;

        for (int y = 0; y < turned.getHeight(); ++y)
            for (int x = 0; x < turned.getWidth(); ++x)
            {
                // Pixels whose centre comes from within a pixel of the picture: the padded
                // drawing covers them whole.
                auto u = (float) x + 0.5f, v = (float) y + 0.5f;
                inverse.transformPoint (u, v);

                if (u < -1.0f || v < -1.0f || u > (float) source.getWidth() + 1.0f || v > (float) source.getHeight() + 1.0f)
                    continue;

                ++compared;

                for (int k = 0; k < 4; ++k)
                    worst = std::max (worst, std::abs ((int) a.getPixelPointer (x, y)[k] - (int) b.getPixelPointer (x, y)[k]));
            }

        EXPECT_GT (compared, 100);
        EXPECT_LE (worst, 2);
    }
}
