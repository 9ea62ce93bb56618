#pragma once

#include "Genome/GenomeRecords.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

/*  The GENOME MAP strip's geometry: one segment per region span of the strand, laid out along
    the strip with widths that follow the spans' sizes, the section list's rows folded from them,
    and the mapping between strand indices and strip positions both ways.
*/
namespace orvane::performance
{

/** One region span on the strip. */
struct GenomeMapSegment
{
    juce::String region, section;
    int firstIndex = 0, count = 0, entryCount = 0;
    bool modulationFlag = false, arpFlag = false;
    float r = 0.0f, g = 0.0f, b = 0.0f; // the section's colour
    float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;

    juce::Colour colour() const { return juce::Colour::fromFloatRGBA (r, g, b, 1.0f); }
    juce::Rectangle<float> bounds() const { return { x, y, w, h }; }
};

/** One section of the list: its segments' entries summed, its lowest first index, flags ORed. */
struct SectionListRow
{
    juce::String section;
    float r = 0.0f, g = 0.0f, b = 0.0f;
    int entryCount = 0, firstIndex = 0;
    bool modulationFlag = false, arpFlag = false;

    juce::Colour colour() const { return juce::Colour::fromFloatRGBA (r, g, b, 1.0f); }
};

/** The segments of the spans on a strip: 10 px in from each end, each at least
    min (usable / n, 14) wide and the rest shared by count; 12 px under the labels when expanded.
*/
std::vector<GenomeMapSegment> layOutGenomeMapSegments (const std::vector<GenomeRegionSpan>& spans, juce::Rectangle<float> strip,
                                                       bool collapsed);

/** The section list's rows, in the order the sections first appear. */
std::vector<SectionListRow> foldSectionListRows (const std::vector<GenomeMapSegment>& segments);

/** The strip x of a strand index: its place inside its segment (the middle for a segment of
    one), the first segment's left edge before the strand, the last one's right edge after it.
*/
float genomeMapXForIndex (const std::vector<GenomeMapSegment>& segments, int index);

/** The strand index at a strip x, -1 without segments or in a gap between two. */
int genomeMapIndexAtX (const std::vector<GenomeMapSegment>& segments, float x);

} // namespace orvane::performance
