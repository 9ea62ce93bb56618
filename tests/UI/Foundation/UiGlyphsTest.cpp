/*
 * Checks the glyph paths by their bounds, and their drawing by comparing rendered images and
 * probing single pixels. The drawing tests before the last go through drawGlyph, which paints one
 * glyph on a fresh 100 x 100 canvas, so two results can be compared directly; paintedPixels
 * reduces such an image to a count. The last test uses a Graphics of its own, because it has to
 * paint again after the glyph.
 */
#include "UI/Foundation/UiGlyphs.h"

#include "UI/Foundation/RenderProbe.h"

#include <gtest/gtest.h>

namespace
{
using namespace orvane::test;

TEST (UiGlyphs, PathsSitInTheUnitFrameAsDrawn)
{
    struct Case
    {
        int kind;
        juce::Rectangle<float> bounds;
    };

    const Case cases[] = {
        { 5, { -0.35f, -0.36f, 0.7f, 0.72f } },                            // three bars
        { 6, { -0.42f * 0.8660254f, -0.42f, 0.84f * 0.8660254f, 0.84f } }, // hexagon, corners up and down
        { 9, { -0.4f, -0.2f, 1.0f, 0.4f } },                               // square wave
        { 13, { -0.4f, -0.35f, 0.7f, 0.8f } },                             // stacked cards
        { 16, { -0.205f, -0.205f, 0.41f, 0.41f } },                        // cross badge
        { 18, { -0.42f, -0.18f, 0.84f, 0.36f } },                          // pulse
        { 23, { -0.4f, -0.4f, 0.8f, 0.8f } },                              // circle
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.kind);
        const auto b = getUiGlyphPath (c.kind).getBounds();
        EXPECT_NEAR (b.getX(), c.bounds.getX(), 1.0e-3f);
        EXPECT_NEAR (b.getY(), c.bounds.getY(), 1.0e-3f);
        // The table stores widths and heights, so the far edges are sums: the square wave ends at
        // -0.4 + 1.0 = 0.6 and is not centred on the origin.
        EXPECT_NEAR (b.getRight(), c.bounds.getRight(), 1.0e-3f);
        EXPECT_NEAR (b.getBottom(), c.bounds.getBottom(), 1.0e-3f);
    }

    // Every kind outside 0..22 is the circle, and the paths are built once and shared.
    for (const auto kind : { -1, 23, 24, 99 })
        EXPECT_EQ (&getUiGlyphPath (kind), &getUiGlyphPath (23)) << kind;

    EXPECT_EQ (&getUiGlyphPath (4), &getUiGlyphPath (4));

    // An empty path would paint nothing without any error, so each kind below the circle must hold
    // some geometry.
    for (int kind = 0; kind < 23; ++kind)
        EXPECT_FALSE (getUiGlyphPath (kind).isEmpty()) << kind;
}

juce::Image drawGlyph (int kind, juce::Colour colour, float opacity, double t, juce::Rectangle<float> area = { 0.0f, 0.0f, 100.0f, 100.0f })
{
    auto image = makeCanvas (100, 100);
    juce::Graphics g (image);
    drawUiGlyph (g, area, kind, colour, opacity, t);
    return image;
}

int paintedPixels (const juce::Image& image)
{
    return countDifferentPixels (image, image.getBounds(), juce::Colours::transparentBlack, 0);
}

TEST (UiGlyphs, NothingIsDrawnWithoutOpacityOrArea)
{
    const auto orange = juce::Colour (0xffff8000);
    EXPECT_EQ (paintedPixels (drawGlyph (3, orange, 0.0f, 0.0)), 0);
    EXPECT_EQ (paintedPixels (drawGlyph (3, orange, -1.0f, 0.0)), 0);
    EXPECT_EQ (paintedPixels (drawGlyph (3, orange, 1.0f, 0.0, { 10.0f, 10.0f, 0.0f, 50.0f })), 0);
    // Kind 15 is a badge, sized from a shrunk area, so the empty area is tried on it as well as on
    // the plain kind 3.
    EXPECT_EQ (paintedPixels (drawGlyph (15, orange, 1.0f, 0.0, { 10.0f, 10.0f, 50.0f, 0.0f })), 0);

    EXPECT_TRUE (sameImage (drawGlyph (3, orange, 2.5f, 0.0), drawGlyph (3, orange, 1.0f, 0.0))) << "opacity caps at 1";
    EXPECT_TRUE (sameImage (drawGlyph (99, orange, 1.0f, 0.0), drawGlyph (23, orange, 1.0f, 0.0)));
}

TEST (UiGlyphs, AFilledGlyphIsDarkInsideAndSizedFromTheShorterSide)
{
    // At t = 0 the scale unit is 0.4 x 100: the circle (diameter 0.8) has radius 16 px.
    const auto image = drawGlyph (23, juce::Colour (200, 100, 50), 1.0f, 0.0);

    // Inside: the base colour darkened by 0.65 (each channel / 1.65, truncated) at 0.65 alpha.
    const auto inside = image.getPixelAt (50, 50);
    // 200, 100 and 50 divided by 1.65 give 121, 60 and 30, and 0.65 x 255 rounds to 166. The slack
    // of 2 absorbs the rounding of a translucent colour.
    EXPECT_NEAR (inside.getRed(), 121, 2);
    EXPECT_NEAR (inside.getGreen(), 60, 2);
    EXPECT_NEAR (inside.getBlue(), 30, 2);
    EXPECT_NEAR (inside.getAlpha(), 166, 2);

    // The two probes bracket the 16 px radius: 14 px from the centre must be painted, 18 px must
    // not.
    EXPECT_GT (image.getPixelAt (50 + 14, 50).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (50 + 18, 50).getAlpha(), 0);

    // A wide, low area sizes from its height.
    const auto wide = drawGlyph (23, juce::Colour (200, 100, 50), 1.0f, 0.0, { 0.0f, 40.0f, 100.0f, 20.0f });
    // The height of 20 gives a unit of 0.4 x 20 = 8 and a radius of 3.2 px, so 2 px out is painted
    // and 6 px is not. Sizing from the width would cover both.
    EXPECT_GT (wide.getPixelAt (50, 50 + 2).getAlpha(), 0);
    EXPECT_EQ (wide.getPixelAt (50 + 6, 50).getAlpha(), 0);
}

TEST (UiGlyphs, TimeTurnsSpinningGlyphsButNeverTheBadges)
{
    const auto teal = juce::Colour (0xff20c0b0);

    // The second time must not bring the glyph back to a pose that looks the same, or the images
    // would match and the check would fail.
    EXPECT_FALSE (sameImage (drawGlyph (10, teal, 1.0f, 0.0), drawGlyph (10, teal, 1.0f, 2.0)));
    EXPECT_FALSE (sameImage (drawGlyph (12, teal, 1.0f, 0.0), drawGlyph (12, teal, 1.0f, 2.0)));

    for (const auto badge : { 15, 16 })
        EXPECT_TRUE (sameImage (drawGlyph (badge, teal, 1.0f, 0.0), drawGlyph (badge, teal, 1.0f, 3.7))) << badge;

    // The badge draws its hexagon: its right corner lies at 0.45 of the shrunk area's side.
    const auto badge = drawGlyph (16, teal, 1.0f, 0.0);
    EXPECT_GT (badge.getPixelAt (50 + 39, 50).getAlpha(), 0); // radius 0.45 x 88 = 39.6
    EXPECT_EQ (badge.getPixelAt (50 + 44, 50).getAlpha(), 0);
}

TEST (UiGlyphs, TheGraphicsStateIsLeftAsItWas)
{
    auto image = makeCanvas (100, 100);
    juce::Graphics g (image);
    g.setColour (juce::Colours::blue);
    g.setOrigin (5, 5);
    drawUiGlyph (g, { 0.0f, 0.0f, 40.0f, 40.0f }, 7, juce::Colours::red, 1.0f, 1.0);
    // The origin is still at 5, so this square starts at pixel 95, clear of the glyph, whose area
    // ends at 45. A leftover red or a changed transform would spoil the blue pixel read below.
    g.fillRect (90, 90, 2, 2);

    EXPECT_EQ (image.getPixelAt (95, 95), juce::Colours::blue);
}
} // namespace
