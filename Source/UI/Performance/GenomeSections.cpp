/*
 * Maps a strand region to the section it is listed under, with a label and a colour. Regions named
 * in the table share their section's prebuilt entry, and any other region becomes a section of its
 * own.
 */
#include "GenomeSections.h"

#include <array>

namespace orvane::performance
{
namespace
{
    struct SectionRow
    {
        std::array<const char*, 3> regions;
        const char* label;
        // Names the region whose colour stands for the whole section, so DELTA_FM and MIXER both
        // appear in OSC's colour.
        const char* colourOf;
    };

    constexpr SectionRow sectionRows[] = {
        { { "OSC", "DELTA_FM", "MIXER" }, "OSCILLATOR", "OSC" },
        { { "FILTER", nullptr, nullptr }, "FILTER", "FILTER" },
        { { "ENV_MSEG", nullptr, nullptr }, "ENVELOPE", "ENV_MSEG" },
        { { "LFO", "MOD_MATRIX", "MACRO" }, "MODULATION", "LFO" },
        { { "FX", "DELAY", nullptr }, "FX", "FX" },
        { { "GLOBAL", nullptr, nullptr }, "GLOBAL", "GLOBAL" },
        { { "RORIZOROZ", "ARP", nullptr }, "TAIL", "RORIZOROZ" },
    };

    constexpr auto numSections = std::size (sectionRows);

    GenomeSection makeSection (const juce::String& label, const juce::String& colourRegion)
    {
        const auto colour = genomeRegionColour (colourRegion);
        return { label, colour.r, colour.g, colour.b };
    }

    // Built on first use and kept for the life of the process.
    const std::array<GenomeSection, numSections>& fixedSections()
    {
        static const auto sections = []
        {
            std::array<GenomeSection, numSections> built;
            // Colours are looked up once here, so a later change in what genomeRegionColour
            // returns would not reach these sections.
            for (size_t i = 0; i < numSections; ++i)
                built[i] = makeSection (sectionRows[i].label, sectionRows[i].colourOf);
            return built;
        }();
        return sections;
    }
} // namespace

GenomeSection genomeSectionForRegion (const juce::String& region)
{
    // Names must match exactly, including case; unused slots are null and have to be skipped
    // before the comparison.
    for (size_t i = 0; i < numSections; ++i)
        for (const auto* name : sectionRows[i].regions)
            if (name != nullptr && region == name)
                return fixedSections()[i];

    return makeSection (region.toUpperCase(), region);
}

} // namespace orvane::performance
