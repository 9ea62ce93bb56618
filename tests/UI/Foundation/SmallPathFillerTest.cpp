#include "UI/Foundation/SmallPathFiller.h"

#include "RenderProbe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace
{
/** Paints shapes either with Graphics or with the filler into a canvas at a scale; with an area,
    the filler writes into that part of the canvas only and Graphics is clipped to it.
*/
struct Painter
{
    float scale = 1.0f;
    juce::Rectangle<int> area;

    juce::Image paint (const std::function<void (const std::function<void (const juce::Path&, juce::Colour, float)>&)>& shapes,
                       bool filler, juce::Colour background = juce::Colours::black) const
    {
        auto image = orvane::test::makeCanvas (juce::roundToInt (160 * scale), juce::roundToInt (120 * scale), background);
        const auto pixelArea = area.isEmpty() ? image.getBounds() : area;

        if (filler)
        {
            const juce::Image::BitmapData pixels (image, pixelArea.getX(), pixelArea.getY(), pixelArea.getWidth(), pixelArea.getHeight(),
                                                  juce::Image::BitmapData::readWrite);
            SmallPathFiller fill (pixels, scale);
            const auto origin = pixelArea.getPosition().toFloat() / scale;
            shapes ([&] (const juce::Path& p, juce::Colour c, float strokeWidth) {
                auto moved = p;
                moved.applyTransform (juce::AffineTransform::translation (-origin));
                strokeWidth > 0.0f ? fill.stroke (moved, juce::PathStrokeType (strokeWidth), c) : fill.fill (moved, c);
            });
        }
        else
        {
            juce::Graphics g (image);
            g.reduceClipRegion (pixelArea);
            g.addTransform (juce::AffineTransform::scale (scale));
            shapes ([&] (const juce::Path& p, juce::Colour c, float strokeWidth) {
                g.setColour (c);
                strokeWidth > 0.0f ? g.strokePath (p, juce::PathStrokeType (strokeWidth)) : g.fillPath (p);
            });
        }

        return image;
    }
};

/** A shell's facets: small translucent triangles of every slant, slivers among them, filled
    and, when stroked, edged thin and some given a rim; several cross the canvas's edges.
*/
void facets (const std::function<void (const juce::Path&, juce::Colour, float)>& shape, bool stroked)
{
    juce::Random random (11);

    for (int i = 0; i < 300; ++i)
    {
        const auto x = random.nextFloat() * 180.0f - 10.0f, y = random.nextFloat() * 140.0f - 10.0f;
        juce::Path p;
        p.addTriangle (x, y, x + 0.5f + random.nextFloat() * 14.0f, y + random.nextFloat() * 4.0f, x + random.nextFloat() * 6.0f,
                       y + 0.2f + random.nextFloat() * 9.0f);
        shape (p, juce::Colour ((juce::uint32) random.nextInt()).withAlpha (0.02f + 0.25f * random.nextFloat()), 0.0f);
        const auto edge = juce::Colour ((juce::uint32) random.nextInt()).withAlpha (0.05f + 0.3f * random.nextFloat());

        if (stroked)
        {
            shape (p, edge, i % 2 == 0 ? 0.42f : 0.75f);

            if (i % 5 == 0)
                shape (p, juce::Colours::white.withAlpha (0.3f), 0.32f);
        }
    }
}
} // namespace

TEST (SmallPathFiller, FillsWhatGraphicsFillsWithinAFewLevelsOnEdges)
{
    struct Case
    {
        const char* name;
        std::function<void (const std::function<void (const juce::Path&, juce::Colour, float)>&)> shapes;
        int levels; // the largest difference of a channel
    };

    // Fills differ by the renderer's rounding of a run's level. A stroke's outline overlaps
    // itself around a sliver's sharp corners: inside a pixel the filler counts the overlap twice
    // where the renderer counts each run once, so edged facets move more there (tens of levels
    // at these edge colours, on a few pixels).
    const Case cases[] = {
        { "translucent facets", [] (const auto& shape) { facets (shape, false); }, 6 },
        { "edged translucent facets", [] (const auto& shape) { facets (shape, true); }, 40 },
        { "opaque sliver, steep wedge and a curve",
          [] (const auto& shape) {
              juce::Path sliver, wedge, ellipse;
              sliver.addTriangle (5.0f, 20.0f, 150.0f, 23.5f, 6.0f, 21.0f);
              wedge.addTriangle (40.3f, 30.0f, 41.1f, 110.0f, 44.7f, 35.0f);
              ellipse.addEllipse (70.2f, 40.7f, 37.3f, 19.1f);
              shape (sliver, juce::Colours::white, 0.0f);
              shape (wedge, juce::Colours::orange, 0.0f);
              shape (ellipse, juce::Colours::cyan, 0.0f);
              shape (ellipse, juce::Colours::red, 2.5f);
          },
          3 },
        { "a star by both winding rules",
          [] (const auto& shape) {
              juce::Path star;
              star.addStar ({ 50.0f, 60.0f }, 5, 12.0f, 40.0f);
              shape (star, juce::Colours::white, 0.0f);
              star.applyTransform (juce::AffineTransform::translation (62.0f, 0.0f));
              star.setUsingNonZeroWinding (false);
              shape (star, juce::Colours::yellow, 0.0f);
          },
          3 },
    };

    for (const auto scale : { 1.0f, 1.5f, 2.0f })
        for (const auto& c : cases)
        {
            const Painter painter { scale, {} };
            const auto graphics = painter.paint (c.shapes, false), filler = painter.paint (c.shapes, true);
            EXPECT_LE (orvane::test::largestDifference (graphics, filler), c.levels) << c.name << " at scale " << scale;
            EXPECT_LT (orvane::test::countPixelsApart (graphics, filler, 2), graphics.getWidth() * graphics.getHeight() / 100) << c.name << " at scale " << scale;
        }

    // Inside a shape the colour is blended exactly as the renderer blends it.
    const Painter painter;
    const auto shapes = [] (const auto& shape) {
        juce::Path p;
        p.addTriangle (10.0f, 10.0f, 150.0f, 15.0f, 40.0f, 110.0f);
        shape (p, juce::Colour (0x80ff8040), 0.0f);
    };
    const auto graphics = painter.paint (shapes, false, juce::Colours::darkblue), filler = painter.paint (shapes, true, juce::Colours::darkblue);
    EXPECT_EQ (filler.getPixelAt (50, 40), graphics.getPixelAt (50, 40));
    EXPECT_NE (filler.getPixelAt (50, 40), juce::Colours::darkblue);
}

TEST (SmallPathFiller, WritesOnlyTheImagePixelsItWasGiven)
{
    // Shapes crossing every side of a part of the canvas, one far larger than the canvas, one out
    // of sight, and shapes that draw nothing: empty or transparent.
    const auto shapes = [] (const auto& shape) {
        juce::Path p;
        p.addTriangle (-30.0f, 15.0f, 90.0f, 35.0f, 20.0f, 95.0f);
        shape (p, juce::Colours::red.withAlpha (0.6f), 0.0f);
        p.clear();
        p.addTriangle (100.0f, -20.0f, 300.0f, 60.0f, 110.0f, 300.0f);
        shape (p, juce::Colours::green.withAlpha (0.7f), 0.0f);
        p.clear();
        p.addTriangle (-5000.0f, -4000.0f, 6000.0f, -3000.0f, 100.0f, 7000.0f);
        shape (p, juce::Colours::blue.withAlpha (0.2f), 0.0f);
        p.clear();
        p.addTriangle (500.0f, 500.0f, 520.0f, 500.0f, 510.0f, 530.0f);
        shape (p, juce::Colours::white, 0.0f);
        shape ({}, juce::Colours::white, 0.0f);
        p.clear();
        p.addTriangle (30.0f, 30.0f, 60.0f, 30.0f, 40.0f, 60.0f);
        shape (p, juce::Colours::transparentWhite, 0.0f);
    };

    for (const auto scale : { 1.0f, 2.0f })
    {
        const Painter painter { scale, juce::Rectangle<int> (20, 10, 90, 70) * scale };
        const auto graphics = painter.paint (shapes, false), filler = painter.paint (shapes, true);
        EXPECT_LE (orvane::test::largestDifference (graphics, filler), 2) << "scale " << scale;

        const auto outside = orvane::test::makeCanvas (graphics.getWidth(), graphics.getHeight(), juce::Colours::black);

        for (const auto& band : { juce::Rectangle<int> (0, 0, graphics.getWidth(), painter.area.getY()),
                                  juce::Rectangle<int> (0, painter.area.getBottom(), graphics.getWidth(), graphics.getHeight()),
                                  juce::Rectangle<int> (0, 0, painter.area.getX(), graphics.getHeight()),
                                  juce::Rectangle<int> (painter.area.getRight(), 0, graphics.getWidth(), graphics.getHeight()) })
            EXPECT_TRUE (orvane::test::sameImage (filler.getClippedImage (band), outside.getClippedImage (band))) << "scale " << scale;
    }
}


TEST (SmallPathFiller, PolygonsGiveWhatTheirClosedPathsGive)
{
    // Polygons stroked from their corners against the filler given JUCE's stroke outline of the
    // closed path through them: the same pixels, to the bit. The table holds
    // what moves the outline's points: slivers and sharp corners past the mitre limit, repeated
    // and closing corners, sides shorter than a stroke keeps, parallel and upright sides; a web
    // of many corners winding round its centre again and again, its loops crossing and
    // overlapping; the last case is a shell of facets of every slant, some crossing the
    // canvas's edges.
    using Polygon = std::vector<juce::Point<float>>;

    struct Case
    {
        const char* name;
        std::vector<Polygon> polygons;
    };

    std::vector<Case> cases = {
        { "sliver past the mitre limit", { { { 5.0f, 20.0f }, { 150.0f, 23.5f }, { 6.0f, 21.0f } } } },
        { "last corner on the first", { { { 20.0f, 20.0f }, { 80.0f, 25.0f }, { 40.0f, 70.0f }, { 20.0f, 20.0f } } } },
        { "a repeated corner", { { { 30.0f, 10.0f }, { 30.0f, 10.0f }, { 90.0f, 40.0f }, { 35.0f, 60.0f } } } },
        { "a side too short to keep", { { { 30.0f, 10.0f }, { 30.005f, 10.002f }, { 90.0f, 40.0f }, { 35.0f, 60.0f } } } },
        { "upright and level sides", { { { 10.0f, 10.0f }, { 70.0f, 10.0f }, { 70.0f, 50.0f }, { 10.0f, 50.0f } } } },
        { "a corner on a straight side", { { { 10.0f, 60.0f }, { 50.0f, 60.0f }, { 90.0f, 60.0f }, { 50.0f, 100.0f } } } },
        { "a corner on an upright side", { { { 100.0f, 10.0f }, { 100.0f, 40.0f }, { 100.0f, 70.0f }, { 140.0f, 40.0f } } } },
        { "a folded quad", { { { 10.0f, 10.0f }, { 60.0f, 50.0f }, { 60.0f, 10.0f }, { 10.0f, 50.0f } } } },
        { "all corners on one point", { { { 40.0f, 40.0f }, { 40.0f, 40.0f }, { 40.0f, 40.0f } } } },
        { "two corners", { { { 10.0f, 90.0f }, { 120.0f, 100.0f } } } },
        { "a winding web", { {} } },
        { "facets", {} },
    };

    for (int j = 0; j < 256; ++j)
        cases[cases.size() - 2].polygons.front().push_back (
            juce::Point<float> (80.0f, 60.0f).getPointOnCircumference (50.0f + 8.0f * std::sin (0.37f * (float) j), juce::degreesToRadians (60.0f) * (float) j + 0.1f));

    juce::Random random (23);

    for (int i = 0; i < 200; ++i)
    {
        const auto x = random.nextFloat() * 180.0f - 10.0f, y = random.nextFloat() * 140.0f - 10.0f;
        cases.back().polygons.push_back ({ { x, y },
                                           { x + 0.5f + random.nextFloat() * 14.0f, y + random.nextFloat() * 4.0f },
                                           { x + random.nextFloat() * 6.0f, y + 0.2f + random.nextFloat() * 9.0f } });
    }

    for (const auto scale : { 1.0f, 1.5f, 2.0f })
        for (const auto thickness : { 0.32f, 0.75f, 3.0f })
            for (const auto& c : cases)
            {
                // 0: JUCE's outline of the path filled; 1: the corners; 2: the path, its corners found
                const auto paint = [&] (int way) {
                    auto image = orvane::test::makeCanvas (juce::roundToInt (160 * scale), juce::roundToInt (120 * scale), juce::Colours::black);
                    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readWrite);
                    SmallPathFiller filler (pixels, scale);
                    const auto fillColour = juce::Colour (0x60ff8040), strokeColour = juce::Colour (0x9040c0ff);

                    for (const auto& corners : c.polygons)
                    {
                        juce::Path path;
                        path.startNewSubPath (corners.front());

                        for (size_t i = 1; i < corners.size(); ++i)
                            path.lineTo (corners[i]);

                        path.closeSubPath();

                        filler.fill (path, fillColour);

                        if (way == 1)
                        {
                            filler.strokePolygon (corners.data(), (int) corners.size(), thickness, strokeColour);
                        }
                        else if (way == 2)
                        {
                            filler.stroke (path, juce::PathStrokeType (thickness), strokeColour);
                        }
                        else
                        {
                            juce::Path outline;
                            juce::PathStrokeType (thickness).createStrokedPath (outline, path, {}, scale);
                            filler.fill (outline, strokeColour);
                        }
                    }

                    return image;
                };

                const auto reference = paint (0);

                for (const auto way : { 1, 2 })
                    EXPECT_TRUE (orvane::test::sameImage (paint (way), reference))
                        << c.name << (way == 1 ? " from their corners" : " from their paths") << ", thickness " << thickness << " at scale " << scale;
            }
}
