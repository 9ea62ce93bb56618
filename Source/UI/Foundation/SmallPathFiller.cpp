#include "SmallPathFiller.h"

#include <algorithm>
#include <cmath>
#include <limits>

SmallPathFiller::SmallPathFiller (const juce::Image::BitmapData& pixelsToFill, float pixelScale)
    : pixels (pixelsToFill), transform (juce::AffineTransform::scale (pixelScale)), scale (pixelScale)
{
    jassert (pixels.pixelFormat == juce::Image::ARGB);
}

void SmallPathFiller::fill (const juce::Path& path, juce::Colour colour)
{
    if (path.isEmpty() || colour.isTransparent() || pixels.pixelFormat != juce::Image::ARGB)
        return;

    edges.clear();
    auto left = std::numeric_limits<float>::max(), top = left;
    auto right = std::numeric_limits<float>::lowest(), bottom = right;

    for (juce::PathFlatteningIterator it (path, transform); it.next();)
    {
        left = std::min ({ left, it.x1, it.x2 });
        right = std::max ({ right, it.x1, it.x2 });
        top = std::min ({ top, it.y1, it.y2 });
        bottom = std::max ({ bottom, it.y1, it.y2 });

        if (it.y1 != it.y2)
            edges.push_back ({ it.x1, it.y1, it.x2, it.y2 });
    }

    constexpr auto limit = 1.0e6f;

    if (edges.empty() || ! (left > -limit && right < limit && top > -limit && bottom < limit))
        return;

    // A pixel of margin keeps the steps that round onto the next row or column inside.
    const auto area = juce::Rectangle<int>::leftTopRightBottom ((int) std::floor (left), (int) std::floor (top), (int) std::ceil (right),
                                                                 (int) std::ceil (bottom))
                          .expanded (1)
                          .getIntersection ({ pixels.width, pixels.height });

    if (area.isEmpty())
        return;

    const auto width = area.getWidth(), height = area.getHeight();
    const auto stride = (size_t) width + 2; // an edge's share past the last pixel lands in the row's own cells

    if (cells.size() < stride * (size_t) height)
        cells.resize (stride * (size_t) height, 0);

    spans.assign ((size_t) height, { width + 2, -1 });

    for (const auto& e : edges)
        addEdge (e, area);

    // Each pixel's coverage (in 1/65536 of a pixel) is the sum of its row's cells up to it, as
    // the renderer's levels over the pixel's runs add up; the cells are cleared on the way.
    const auto source = colour.getPixelARGB();
    const bool nonZero = path.isUsingNonZeroWinding();
    constexpr int full = 1 << 16;

    for (int y = 0; y < height; ++y)
    {
        // A row's windings add up to nothing: left of its first cell and right of its last
        // nothing is covered.
        const auto [first, last] = spans[(size_t) y];
        auto* row = cells.data() + (size_t) y * stride;
        auto* line = reinterpret_cast<juce::PixelARGB*> (pixels.getPixelPointer (area.getX(), area.getY() + y));
        int sum = 0;

        for (int x = first; x <= std::min (last, width - 1); ++x)
        {
            sum += row[x];
            row[x] = 0;
            auto coverage = std::abs (sum);

            if (! nonZero && (coverage &= 2 * full - 1) > full)
                coverage = 2 * full - coverage;

            if (coverage >= full)
                line[x].blend (source);
            else if (const auto level = (coverage * 255) >> 16; level > 0)
                line[x].blend (source, (juce::uint32) level);
        }

        for (int x = std::max (first, width); x <= last; ++x)
            row[x] = 0;
    }
}

void SmallPathFiller::stroke (const juce::Path& path, const juce::PathStrokeType& strokeType, juce::Colour colour)
{
    if (path.isEmpty())
        return;

    strokeType.createStrokedPath (outline, path, {}, scale);
    fill (outline, colour);
}

void SmallPathFiller::addEdge (const Edge& e, juce::Rectangle<int> area)
{
    // The renderer's edge table, without the table: the edge is walked in the same steps of
    // 1/256 of a row (shorter the flatter it is), each step's winding split between the pixel
    // its x falls in and the next by the x's fraction, in 1/256 of a pixel.
    const auto top = area.getY() * 256, left = area.getX() * 256;
    auto y1 = juce::roundToInt (e.y1 * 256.0f) - top, y2 = juce::roundToInt (e.y2 * 256.0f) - top;

    if (y1 == y2)
        return;

    // x (in 1/256 of a pixel, from the area's left) at a height from the area's top
    const double slope = (e.x2 - e.x1) / (e.y2 - e.y1);
    const double base = 256.0f * e.x1 - (double) left - slope * (double) y1;
    const auto stepSize = std::abs (slope) < 255.0 ? 256 / (1 + (int) std::abs (slope)) : 1;
    auto direction = -1;

    if (y1 > y2)
    {
        std::swap (y1, y2);
        direction = 1;
    }

    y1 = std::max (y1, 0);
    y2 = std::min (y2, area.getHeight() * 256);
    const auto stride = (size_t) area.getWidth() + 2;
    const auto rightmost = area.getWidth() * 256 - 1;

    while (y1 < y2)
    {
        // The steps inside one pixel row; x moves one way, so the first and last step bound
        // the cells touched.
        const auto rowIndex = y1 >> 8;
        const auto rowEnd = std::min (y2, (rowIndex + 1) * 256);
        // Steps falling in one pixel are summed before they reach its two cells.
        auto* row = cells.data() + (size_t) rowIndex * stride;
        int firstColumn = -1, column = -1, here = 0, next = 0;

        while (y1 < rowEnd)
        {
            const auto step = std::min (stepSize, rowEnd - y1);
            const auto x = std::clamp (juce::roundToInt (base + slope * (double) (y1 + (step >> 1))), 0, rightmost);
            const auto winding = direction * step, fraction = x & 255;

            if ((x >> 8) != column)
            {
                if (column >= 0)
                {
                    row[column] += here;
                    row[column + 1] += next;
                }
                else
                {
                    firstColumn = x >> 8;
                }

                column = x >> 8;
                here = next = 0;
            }

            here += winding * (256 - fraction);
            next += winding * fraction;
            y1 += step;
        }

        row[column] += here;
        row[column + 1] += next;
        auto& span = spans[(size_t) rowIndex];
        span.first = std::min ({ span.first, firstColumn, column });
        span.last = std::max ({ span.last, firstColumn + 1, column + 1 });
    }
}
