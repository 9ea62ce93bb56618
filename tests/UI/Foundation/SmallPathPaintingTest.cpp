#include "UI/Foundation/SmallPathPainting.h"

#include "RenderProbe.h"

#include <gtest/gtest.h>

namespace
{
/** Overlapping translucent triangles and one curve, some crossing the canvas's edges, each
    filled and stroked thin and thick, painted either by Graphics itself or by the helpers.
*/
juce::Image paintShapes (float scale, bool helpers)
{
    auto image = orvane::test::makeCanvas (juce::roundToInt (160 * scale), juce::roundToInt (120 * scale), juce::Colours::black);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    juce::Random random (7);

    for (int i = 0; i < 60; ++i)
    {
        const auto x = random.nextFloat() * 180.0f - 10.0f, y = random.nextFloat() * 140.0f - 10.0f;
        juce::Path p;

        if (i == 59)
            p.addEllipse (x, y, 17.3f, 9.1f);
        else
            p.addTriangle (x, y, x + 1.0f + random.nextFloat() * 14.0f, y + random.nextFloat() * 3.0f, x + random.nextFloat() * 6.0f,
                           y + 0.5f + random.nextFloat() * 11.0f);

        g.setColour (juce::Colour ((juce::uint32) random.nextInt()).withAlpha (0.2f + 0.8f * random.nextFloat()));
        helpers ? fillSmallPath (g, p) : g.fillPath (p);

        const juce::PathStrokeType stroke (i % 3 == 0 ? 0.32f : i % 3 == 1 ? 0.75f : 2.5f);
        g.setColour (juce::Colour ((juce::uint32) random.nextInt()).withAlpha (0.6f));
        helpers ? strokeSmallPath (g, p, stroke) : g.strokePath (p, stroke);
    }

    return image;
}
} // namespace

TEST (SmallPathPainting, PaintsExactlyWhatGraphicsPaintsAtEveryScale)
{
    for (const auto scale : { 1.0f, 1.5f, 2.0f })
        EXPECT_TRUE (orvane::test::sameImage (paintShapes (scale, true), paintShapes (scale, false))) << "scale " << scale;

    // An empty path draws nothing and leaves the context's state as it was.
    auto canvas = orvane::test::makeCanvas (8, 8);
    juce::Graphics g (canvas);
    fillSmallPath (g, {});
    strokeSmallPath (g, {}, juce::PathStrokeType (1.0f));
    EXPECT_EQ (g.getClipBounds(), juce::Rectangle<int> (0, 0, 8, 8));
    EXPECT_TRUE (orvane::test::sameImage (canvas, orvane::test::makeCanvas (8, 8)));
}
