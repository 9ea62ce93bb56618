/*
 * Turns the strand's region spans into a row of strip segments and converts between strand indices
 * and x positions on it. layOutGenomeMapSegments builds the list from left to right in span order,
 * and the folding and both lookups work from that list alone. The lookups take the first and last
 * segments as the strip's ends, so the list must keep its order.
 */
#include "GenomeMapLayout.h"

#include "GenomeSections.h"

namespace orvane::performance
{

std::vector<GenomeMapSegment> layOutGenomeMapSegments (const std::vector<GenomeRegionSpan>& spans, juce::Rectangle<float> strip,
                                                       bool collapsed)
{
    std::vector<GenomeMapSegment> segments;
    segments.reserve (spans.size());

    const auto n = (float) spans.size();
    const auto usable = juce::jmax (strip.getWidth() - 20.0f, 0.0f);
    // The minimum shrinks when space runs out. With 280 px usable, 4 spans get 14 each and leave
    // 224 to share, while 40 spans get 7 each and leave nothing.
    const auto minimum = juce::jmin (usable / juce::jmax (n, 1.0f), 14.0f);
    const auto extra = juce::jmax (usable - n * minimum, 0.0f);
    auto weightSum = 0.0f;
    for (const auto& span : spans)
        weightSum += (float) juce::jmax (span.count, 1);

    const auto y = strip.getY() + 6.0f + (collapsed ? 0.0f : 12.0f);
    // The bottom edge stays 6 px above the strip's end in both modes; a strip 40 high gives 28
    // when collapsed and 16 when expanded.
    const auto h = juce::jmax (strip.getY() + 6.0f + juce::jmax (strip.getHeight() - 12.0f, 0.0f) - y, 0.0f);
    auto x = strip.getX() + 10.0f;

    for (const auto& span : spans)
    {
        const auto section = genomeSectionForRegion (span);
        GenomeMapSegment segment;
        segment.region = span.region;
        segment.section = section.label;
        segment.firstIndex = span.firstIndex;
        segment.count = span.count;
        segment.entryCount = span.activeCount;
        segment.modulationFlag = span.modulationFlag;
        segment.arpFlag = span.arpFlag;
        segment.r = section.r;
        segment.g = section.g;
        segment.b = section.b;
        segment.x = x;
        segment.y = y;
        segment.w = weightSum > 0.0f ? minimum + extra * (float) juce::jmax (span.count, 1) / weightSum : minimum;
        segment.h = h;
        x += segment.w;
        segments.push_back (std::move (segment));
    }
    return segments;
}

std::vector<SectionListRow> foldSectionListRows (const std::vector<GenomeMapSegment>& segments)
{
    std::vector<SectionListRow> rows;
    for (const auto& segment : segments)
    {
        // Rows are matched by section label, so segments of one section merge even when others lie
        // between them, and the row keeps the first one's colour.
        auto row = std::find_if (rows.begin(), rows.end(), [&] (const SectionListRow& r) { return r.section == segment.section; });
        if (row != rows.end())
        {
            row->entryCount += segment.entryCount;
            row->modulationFlag = row->modulationFlag || segment.modulationFlag;
            row->arpFlag = row->arpFlag || segment.arpFlag;
            row->firstIndex = juce::jmin (row->firstIndex, segment.firstIndex);
            continue;
        }
        rows.push_back ({ segment.section, segment.r, segment.g, segment.b, segment.entryCount, segment.firstIndex, segment.modulationFlag,
                          segment.arpFlag });
    }
    return rows;
}

float genomeMapXForIndex (const std::vector<GenomeMapSegment>& segments, int index)
{
    if (segments.empty())
        return 0.0f;

    // Indices spread from edge to edge: with first index 10, count 5, x 100 and width 80, index 12
    // lands at 100 + 80 * 2 / 4 = 140.
    for (const auto& s : segments)
        if (index >= s.firstIndex && index < s.firstIndex + juce::jmax (s.count, 1))
            return s.x + s.w * (s.count < 2 ? 0.5f : (float) (index - s.firstIndex) / (float) (s.count - 1));

    if (index < segments.front().firstIndex)
        return segments.front().x;
    return segments.back().x + segments.back().w;
}

int genomeMapIndexAtX (const std::vector<GenomeMapSegment>& segments, float x)
{
    if (segments.empty())
        return -1;

    if (x <= segments.front().x)
        return segments.front().firstIndex;

    const auto& last = segments.back();
    // The lower bound of 0 matters when the last segment is empty and starts at 0, where the sum
    // would give -1.
    if (x >= last.x + last.w)
        return juce::jmax (last.firstIndex + last.count - 1, 0);

    for (const auto& s : segments)
        if (x >= s.x && x < s.x + s.w)
        {
            // q is the largest offset inside the segment, which makes this the inverse of
            // genomeMapXForIndex: x 140 in the segment above gives round (4 * 40 / 80) = 2, so
            // index 12.
            const auto q = s.count >= 2 ? s.count - 1 : 0;
            if (s.w <= 0.0f)
                return s.firstIndex;
            return s.firstIndex + juce::jlimit (0, q, juce::roundToInt ((float) q * (x - s.x) / s.w));
        }
    return -1;
}

} // namespace orvane::performance
