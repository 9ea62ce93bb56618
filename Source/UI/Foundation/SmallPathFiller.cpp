#include "SmallPathFiller.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
 #include <emmintrin.h>
#endif

SmallPathFiller::SmallPathFiller (const juce::Image::BitmapData& pixelsToFill, float pixelScale, juce::Point<int> pixelOrigin)
    : pixels (pixelsToFill),
      transform (juce::AffineTransform::scale (pixelScale).translated ((float) -pixelOrigin.x, (float) -pixelOrigin.y)),
      scale (pixelScale),
      originX ((float) pixelOrigin.x),
      originY ((float) pixelOrigin.y)
{
    jassert (pixels.pixelFormat == juce::Image::ARGB);
}

void SmallPathFiller::fill (const juce::Path& path, juce::Colour colour)
{
    if (path.isEmpty() || colour.isTransparent() || pixels.pixelFormat != juce::Image::ARGB)
        return;

    beginShape();

    for (juce::PathFlatteningIterator it (path, transform); it.next();)
        addSegment (it.x1, it.y1, it.x2, it.y2);

    blendShape (colour, path.isUsingNonZeroWinding());
}

namespace
{
/** PixelARGB::blend of source over count pixels, at a level of 0..255 (blend (source, level)), or
    256 for the source itself (blend (source)).
*/
forcedinline void blendRun (juce::uint8* pixels, int count, juce::PixelARGB source, juce::uint32 level) noexcept
{
    auto rb = source.getEvenBytes(), ag = source.getOddBytes();

    if (level < 256)
    {
        rb = juce::maskPixelComponents (level * rb);
        ag = juce::maskPixelComponents (level * ag);
    }

    const auto alpha = 0x100 - (ag >> 16);
    static_assert (sizeof (juce::PixelARGB) == sizeof (juce::uint32));
    int i = 0;

   #if defined(__SSE2__)
    if (count >= 4)
    {
        // Four pixels at a time, each channel as the packed arithmetic gives it: the source's
        // channel plus the pixel's times alpha over 256, held at 255.
        const auto zero = _mm_setzero_si128();
        const auto alphas = _mm_set1_epi16 ((short) alpha);
        const auto sources = _mm_unpacklo_epi8 (_mm_set1_epi32 ((int) (rb | (ag << 8))), zero);

        for (; i + 4 <= count; i += 4, pixels += 4 * sizeof (juce::uint32))
        {
            const auto d = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (pixels));
            const auto low = _mm_add_epi16 (_mm_srli_epi16 (_mm_mullo_epi16 (_mm_unpacklo_epi8 (d, zero), alphas), 8), sources);
            const auto high = _mm_add_epi16 (_mm_srli_epi16 (_mm_mullo_epi16 (_mm_unpackhi_epi8 (d, zero), alphas), 8), sources);
            _mm_storeu_si128 (reinterpret_cast<__m128i*> (pixels), _mm_packus_epi16 (low, high));
        }
    }
   #endif

    for (; i < count; ++i, pixels += sizeof (juce::uint32))
    {
        juce::uint32 d;
        std::memcpy (&d, pixels, sizeof (d));
        const auto r = rb + juce::maskPixelComponents ((d & 0x00ff00ff) * alpha);
        const auto a = ag + juce::maskPixelComponents (((d >> 8) & 0x00ff00ff) * alpha);
        d = juce::clampPixelComponents (r) | (juce::clampPixelComponents (a) << 8);
        std::memcpy (pixels, &d, sizeof (d));
    }
}
} // namespace

void SmallPathFiller::beginShape() noexcept
{
    edges.clear();
    shapeLeft = shapeTop = std::numeric_limits<float>::max();
    shapeRight = shapeBottom = std::numeric_limits<float>::lowest();
}

void SmallPathFiller::addSegment (float x1, float y1, float x2, float y2)
{
    shapeLeft = std::min ({ shapeLeft, x1, x2 });
    shapeRight = std::max ({ shapeRight, x1, x2 });
    shapeTop = std::min ({ shapeTop, y1, y2 });
    shapeBottom = std::max ({ shapeBottom, y1, y2 });

    if (y1 != y2)
        edges.push_back ({ x1, y1, x2, y2 });
}

void SmallPathFiller::blendShape (juce::Colour colour, bool nonZero)
{
    constexpr auto limit = 1.0e6f;

    if (edges.empty() || ! (shapeLeft > -limit && shapeRight < limit && shapeTop > -limit && shapeBottom < limit))
        return;

    // A pixel of margin keeps the steps that round onto the next row or column inside.
    const auto area = juce::Rectangle<int>::leftTopRightBottom ((int) std::floor (shapeLeft), (int) std::floor (shapeTop),
                                                                 (int) std::ceil (shapeRight), (int) std::ceil (shapeBottom))
                          .expanded (1)
                          .getIntersection ({ pixels.width, pixels.height });

    if (area.isEmpty())
        return;

    const auto width = area.getWidth(), height = area.getHeight();
    const auto stride = (size_t) width + 2; // an edge's share past the last pixel lands in the row's own cells

    if (cells.size() < stride * (size_t) height)
        cells.resize (stride * (size_t) height, 0);

    const auto words = (stride + 63) / 64;

    if (touched.size() < words * (size_t) height)
        touched.resize (words * (size_t) height, 0);

    for (const auto& e : edges)
        addEdge (e, area);

    // Each pixel's coverage (in 1/65536 of a pixel) is the sum of its row's cells up to it, as
    // the renderer's levels over the pixel's runs add up. Only the cells an edge touched can
    // change the sum: the pixels from one of them up to the next share its coverage. Cells and
    // marks are cleared on the way.
    const auto source = colour.getPixelARGB();
    constexpr int full = 1 << 16;

    for (int y = 0; y < height; ++y)
    {
        auto* row = cells.data() + (size_t) y * stride;
        auto* marks = touched.data() + (size_t) y * words;
        auto* line = pixels.getPixelPointer (area.getX(), area.getY() + y);
        int sum = 0, runStart = 0;

        for (size_t w = 0; w < words; ++w)
        {
            while (marks[w] != 0)
            {
                const auto cell = (int) (w * 64) + std::countr_zero (marks[w]);
                marks[w] &= marks[w] - 1;

                if (sum != 0 && runStart < width)
                {
                    auto coverage = std::abs (sum);

                    if (! nonZero && (coverage &= 2 * full - 1) > full)
                        coverage = 2 * full - coverage;

                    const auto count = std::min (cell, width) - runStart;

                    if (coverage >= full)
                        blendRun (line + runStart * pixels.pixelStride, count, source, 256);
                    else if (const auto level = (coverage * 255) >> 16; level > 0)
                        blendRun (line + runStart * pixels.pixelStride, count, source, (juce::uint32) level);
                }

                sum += row[cell];
                row[cell] = 0;
                runStart = cell;
            }
        }
    }
}

void SmallPathFiller::stroke (const juce::Path& path, const juce::PathStrokeType& strokeType, juce::Colour colour)
{
    if (path.isEmpty())
        return;

    // A closed polygon's mitred outline is made here without building it as a path.
    if (strokeType.getJointStyle() == juce::PathStrokeType::mitered)
        if (const auto count = closedPolygonCorners (path); count > 0)
            return strokePolygon (polygon.data(), count, strokeType.getStrokeThickness(), colour);

    strokeType.createStrokedPath (outline, path, {}, scale);
    fill (outline, colour);
}

int SmallPathFiller::closedPolygonCorners (const juce::Path& path)
{
    int count = 0;
    bool closed = false;

    for (juce::Path::Iterator it (path); it.next();)
    {
        using Element = juce::Path::Iterator::PathElementType;
        const bool first = it.elementType == Element::startNewSubPath;

        if (closed || first != (count == 0) || ! (first || it.elementType == Element::lineTo || it.elementType == Element::closePath))
            return 0;

        if (it.elementType == Element::closePath)
        {
            closed = true;
        }
        else
        {
            if (count == (int) polygon.size())
                return 0;

            polygon[(size_t) count++] = { it.x1, it.y1 };
        }
    }

    return closed && count > 2 ? count : 0;
}

void SmallPathFiller::strokePolygon (const juce::Point<float>* corners, int numCorners, float thickness, juce::Colour colour)
{
    if (numCorners < 2 || ! (thickness > 0.0f) || colour.isTransparent() || pixels.pixelFormat != juce::Image::ARGB)
        return;

    if (numCorners == 2)
    {
        // PathStrokeType strokes a closed path of two lines as an open line and a closed one.
        juce::Path line;
        line.startNewSubPath (corners[0]);
        line.lineTo (corners[1]);
        line.closeSubPath();
        juce::PathStrokeType (thickness).createStrokedPath (outline, line, {}, scale);
        return fill (outline, colour);
    }

    // The sides as PathStrokeType takes them from the closed path through the corners: a side
    // shorter than its minimum joins the next one, except the one closing the polygon.
    const auto halfWidth = 0.5f * thickness, maxMitreSquared = 9.0f * thickness * thickness;
    constexpr auto minSideSquared = 0.0001f;
    const auto closesOnFirst = corners[numCorners - 1] == corners[0];
    const auto numSides = closesOnFirst ? numCorners - 1 : numCorners;
    sides.clear();
    auto x1 = corners[0].x, y1 = corners[0].y;

    for (int i = 0; i < numSides; ++i)
    {
        const auto end = corners[(i + 1) % numCorners];
        const bool closing = i == numSides - 1;
        auto dx = end.x - x1, dy = end.y - y1;
        const auto lengthSquared = dx * dx + dy * dy;

        if (! closing && ! (lengthSquared > minSideSquared))
            continue;

        Side s { x1, y1, end.x, end.y, 0, 0, 0, 0, 0, 0, 0, 0 };

        if (const auto length = std::sqrt (lengthSquared); length == 0.0f)
        {
            s.rx1 = s.rx2 = s.lx1 = s.lx2 = s.x1;
            s.ry1 = s.ry2 = s.ly1 = s.ly2 = s.y1;
        }
        else
        {
            const auto offset = halfWidth / length;
            dx *= offset;
            dy *= offset;
            s.rx2 = s.x1 - dy;
            s.ry2 = s.y1 + dx;
            s.lx1 = s.x1 + dy;
            s.ly1 = s.y1 - dx;
            s.lx2 = s.x2 + dy;
            s.ly2 = s.y2 - dx;
            s.rx1 = s.x2 - dy;
            s.ry1 = s.y2 + dx;
        }

        sides.push_back (s);
        x1 = end.x;
        y1 = end.y;
    }

    if (sides.empty())
        return;

    // The outline: the left-hand lines forwards, then the right-hand lines backwards, each
    // joined to the next, the two loops filled together by the non-zero rule.
    beginShape();
    const auto count = sides.size();
    const auto& firstSide = sides.front();
    const auto& lastSide = sides.back();
    startOutline (firstSide.lx1, firstSide.ly1);

    for (size_t i = 1; i <= count; ++i)
    {
        const auto& from = sides[i - 1];
        const auto& to = sides[i % count];
        joinSides (from.lx1, from.ly1, from.lx2, from.ly2, to.lx1, to.ly1, to.lx2, to.ly2, maxMitreSquared);
    }

    closeOutline();
    startOutline (lastSide.rx1, lastSide.ry1);

    for (size_t i = count; i-- > 0;)
    {
        const auto& from = sides[i];
        const auto& to = sides[(i + count - 1) % count];
        joinSides (from.rx1, from.ry1, from.rx2, from.ry2, to.rx1, to.ry1, to.rx2, to.ry2, maxMitreSquared);
    }

    closeOutline();
    blendShape (colour, true);
}

void SmallPathFiller::startOutline (float x, float y) noexcept
{
    outlineStartX = outlineX = x;
    outlineStartY = outlineY = y;
}

void SmallPathFiller::outlineTo (float x, float y)
{
    addSegment (outlineX * scale - originX, outlineY * scale - originY, x * scale - originX, y * scale - originY);
    outlineX = x;
    outlineY = y;
}

void SmallPathFiller::closeOutline()
{
    outlineTo (outlineStartX, outlineStartY);
}

namespace
{
/** Where the line through (x1, y1)-(x2, y2) meets the one through (x3, y3)-(x4, y4), as
    PathStrokeType finds it: true when they meet inside both segments (or the first ends where
    the second starts); otherwise the squared distance of the meeting point beyond the first
    segment's end, negative when it lies before that end.
*/
bool meetingPoint (float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4, float& meetX, float& meetY,
                   float& beyondEndSquared) noexcept
{
    if (x2 == x3 && y2 == y3)
    {
        meetX = x2;
        meetY = y2;
        beyondEndSquared = 0.0f;
        return true;
    }

    const auto dx1 = x2 - x1, dy1 = y2 - y1, dx2 = x4 - x3, dy2 = y4 - y3;
    const auto divisor = dx1 * dy2 - dx2 * dy1;

    if (divisor == 0.0f)
    {
        // Parallel: only a horizontal or vertical line against a sloping one meets it.
        if (! ((dx1 == 0.0f && dy1 == 0.0f) || (dx2 == 0.0f && dy2 == 0.0f)))
        {
            if (dy1 == 0.0f && dy2 != 0.0f)
            {
                const auto along = (y1 - y3) / dy2;
                meetX = x3 + along * dx2;
                meetY = y1;
                beyondEndSquared = meetX - x2;
                beyondEndSquared *= beyondEndSquared;

                if ((x2 > x1) == (meetX < x2))
                    beyondEndSquared = -beyondEndSquared;

                return along >= 0 && along <= 1.0f;
            }

            if (dy2 == 0.0f && dy1 != 0.0f)
            {
                const auto along = (y3 - y1) / dy1;
                meetX = x1 + along * dx1;
                meetY = y3;
                beyondEndSquared = (along - 1.0f) * dx1;
                beyondEndSquared *= beyondEndSquared;

                if (along < 1.0f)
                    beyondEndSquared = -beyondEndSquared;

                return along >= 0 && along <= 1.0f;
            }

            if (dx1 == 0.0f && dx2 != 0.0f)
            {
                const auto along = (x1 - x3) / dx2;
                meetX = x1;
                meetY = y3 + along * dy2;
                beyondEndSquared = meetY - y2;
                beyondEndSquared *= beyondEndSquared;

                if ((y2 > y1) == (meetY < y2))
                    beyondEndSquared = -beyondEndSquared;

                return along >= 0 && along <= 1.0f;
            }

            if (dx2 == 0.0f && dx1 != 0.0f)
            {
                const auto along = (x3 - x1) / dx1;
                meetX = x3;
                meetY = y1 + along * dy1;
                beyondEndSquared = (along - 1.0f) * dy1;
                beyondEndSquared *= beyondEndSquared;

                if (along < 1.0f)
                    beyondEndSquared = -beyondEndSquared;

                return along >= 0 && along <= 1.0f;
            }
        }

        meetX = 0.5f * (x2 + x3);
        meetY = 0.5f * (y2 + y3);
        beyondEndSquared = 0.0f;
        return false;
    }

    const auto along1 = ((y1 - y3) * dx2 - (x1 - x3) * dy2) / divisor;
    meetX = x1 + along1 * dx1;
    meetY = y1 + along1 * dy1;

    if (along1 >= 0 && along1 <= 1.0f)
    {
        const auto along2 = ((y1 - y3) * dx1 - (x1 - x3) * dy1) / divisor;

        if (along2 >= 0 && along2 <= 1.0f)
        {
            beyondEndSquared = 0.0f;
            return true;
        }
    }

    beyondEndSquared = along1 - 1.0f;
    beyondEndSquared *= beyondEndSquared;
    beyondEndSquared *= (dx1 * dx1 + dy1 * dy1);

    if (along1 < 1.0f)
        beyondEndSquared = -beyondEndSquared;

    return false;
}
} // namespace

void SmallPathFiller::joinSides (float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4, float maxMitreSquared)
{
    float meetX, meetY, beyondEndSquared;

    if (! ((x3 == x4 && y3 == y4) || (x1 == x2 && y1 == y2)))
    {
        if (meetingPoint (x1, y1, x2, y2, x3, y3, x4, y4, meetX, meetY, beyondEndSquared)
            || (beyondEndSquared < maxMitreSquared && beyondEndSquared > 0.0f))
        {
            outlineTo (meetX, meetY);
            return;
        }
    }

    // A blunt join: the mitre would reach too far (or a line has no direction).
    outlineTo (x2, y2);
    outlineTo (x3, y3);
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
    const auto words = (stride + 63) / 64;
    const auto rightmost = area.getWidth() * 256 - 1;

    while (y1 < y2)
    {
        // The steps inside one pixel row; x moves one way, so the first and last step bound
        // the cells touched.
        const auto rowIndex = y1 >> 8;
        const auto rowEnd = std::min (y2, (rowIndex + 1) * 256);
        // Steps falling in one pixel are summed before they reach its two cells, which are
        // marked as touched.
        auto* row = cells.data() + (size_t) rowIndex * stride;
        auto* marks = touched.data() + (size_t) rowIndex * words;
        const auto add = [row, marks] (int cell, int share) noexcept {
            row[cell] += share;
            marks[(size_t) cell >> 6] |= std::uint64_t { 1 } << (cell & 63);
        };
        int column = -1, here = 0, next = 0;

        while (y1 < rowEnd)
        {
            const auto step = std::min (stepSize, rowEnd - y1);
            const auto x = std::clamp (juce::roundToInt (base + slope * (double) (y1 + (step >> 1))), 0, rightmost);
            const auto winding = direction * step, fraction = x & 255;

            if ((x >> 8) != column)
            {
                if (column >= 0)
                {
                    add (column, here);
                    add (column + 1, next);
                }

                column = x >> 8;
                here = next = 0;
            }

            here += winding * (256 - fraction);
            next += winding * fraction;
            y1 += step;
        }

        add (column, here);
        add (column + 1, next);

    }
}
