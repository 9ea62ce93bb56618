/*
 * Checks a cached layer by painting the same shape directly and through the layer and comparing
 * the two pictures pixel by pixel. One layer goes through all the steps for a given scale and
 * ground, so its render count adds up and shows which steps painted and which only copied.
 * Painters that must not run fail the test when they are called.
 */
#include "UI/Foundation/CachedLayerImage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>

namespace
{
/** A soft-edged shape that covers only part of its area. */
void paintShape (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour)
{
    g.setColour (colour.withAlpha (0.7f));
    g.fillEllipse (area.reduced (1.5f));
    g.setColour (juce::Colours::white.withAlpha (0.4f));
    // The stroke reaches 0.55 beyond its path, and the path is 0.6 inside the area. The outline
    // thus stays within the area, and a layer of that size does not cut it off.
    g.drawRoundedRectangle (area.reduced (0.6f), 3.0f, 1.1f);
}

/** A 64 x 48 picture at a scale, over a dark ground on its left half when asked. */
juce::Image pictureAt (float scale, bool ground, const std::function<void (juce::Graphics&)>& painter)
{
    juce::Image image (juce::Image::ARGB, (int) std::ceil (64.0f * scale), (int) std::ceil (48.0f * scale), true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    // Only the left half gets the ground, so one picture shows the layer over opaque and over
    // empty pixels.
    if (ground)
    {
        g.setColour (juce::Colours::darkblue);
        g.fillRect (0, 0, 32, 48);
    }
    painter (g);
    return image;
}

int largestChannelDifference (const juce::Image& a, const juce::Image& b)
{
    auto largest = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            // Each colour packs four channels of 8 bits. The shifts 0, 8, 16 and 24 visit them
            // all, so a difference in alpha counts too. Both images must have the same size.
            const auto p = a.getPixelAt (x, y).getARGB(), q = b.getPixelAt (x, y).getARGB();
            for (int shift = 0; shift < 32; shift += 8)
                largest = std::max (largest, std::abs ((int) ((p >> shift) & 0xff) - (int) ((q >> shift) & 0xff)));
        }
    return largest;
}
} // namespace

TEST (CachedLayerImage, ALayerOverAnAreaIsCopiedBackWhereItWasPainted)
{
    // Both areas have the same size and lie off the pixel grid. The second is only moved by 0.5
    // and 0.6, so the position alone must make the layer paint again.
    const juce::Rectangle<float> areas[] = { { 10.3f, 7.6f, 30.0f, 22.5f }, { 10.8f, 8.2f, 30.0f, 22.5f } };
    for (const auto scale : { 1.0f, 1.5f, 2.0f })
        for (const auto ground : { false, true })
        {
            CachedLayerImage layer;
            for (const auto& area : areas)
            {
                const auto direct = pictureAt (scale, ground, [&] (juce::Graphics& g) { paintShape (g, area, juce::Colours::orange); });
                const auto kept = pictureAt (scale, ground, [&] (juce::Graphics& g)
                                             { layer.drawOver (g, area, 1, [&] (juce::Graphics& l) { paintShape (l, area, juce::Colours::orange); }); });
                // Over nothing the copy is the painted pixels themselves; over a ground it blends
                // once where painting blended stroke by stroke.
                EXPECT_LE (largestChannelDifference (direct, kept), ground ? 2 : 0) << "scale " << scale << ", " << area.toString();

                const auto again = pictureAt (scale, ground, [&] (juce::Graphics& g)
                                              { layer.drawOver (g, area, 1, [] (juce::Graphics&) { ADD_FAILURE() << "painted again"; }); });
                EXPECT_EQ (largestChannelDifference (kept, again), 0);
            }
            EXPECT_EQ (layer.getNumRenders(), 2) << "a moved area is painted again; the same key and area are copied";

            // A new key paints again; an area outside the clip is neither painted nor drawn.
            const auto& area = areas[1];
            // The area is the one the layer painted last, so the new key is the only reason to
            // paint.
            const auto recoloured = pictureAt (scale, ground, [&] (juce::Graphics& g)
                                               { layer.drawOver (g, area, 2, [&] (juce::Graphics& l) { paintShape (l, area, juce::Colours::cyan); }); });
            const auto cyan = pictureAt (scale, ground, [&] (juce::Graphics& g) { paintShape (g, area, juce::Colours::cyan); });
            EXPECT_LE (largestChannelDifference (cyan, recoloured), ground ? 2 : 0);

            const auto clipped = pictureAt (scale, ground, [&] (juce::Graphics& g)
                                            {
                                                // The clip leaves x from 44 to 64, while the area
                                                // moved to x = 2 ends at 32. Key 3 is new and would
                                                // call for painting if the area were visible.
                                                g.reduceClipRegion (44, 0, 20, 48);
                                                layer.drawOver (g, area.withX (2.0f), 3, [] (juce::Graphics&) { ADD_FAILURE() << "painted outside the clip"; });
                                            });
            EXPECT_EQ (largestChannelDifference (clipped, pictureAt (scale, ground, [] (juce::Graphics&) {})), 0);
            // Two areas and one new key make three; the clipped call adds nothing.
            EXPECT_EQ (layer.getNumRenders(), 3);
        }
}
