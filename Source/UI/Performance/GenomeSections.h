#pragma once

#include "Genome/GenomeRecords.h"

/*  The seven named sections the genome's regions fold into, with their colours: the genome map
    strip, the section list and the helix's section bands all use them.
*/
namespace orvane::performance
{

struct GenomeSection
{
    juce::String label;
    float r = 0.0f, g = 0.0f, b = 0.0f;
};

/** The section of a region (exact, case-sensitive match): OSC, DELTA_FM and MIXER are
    OSCILLATOR; FILTER; ENV_MSEG is ENVELOPE; LFO, MOD_MATRIX and MACRO are MODULATION; FX and
    DELAY are FX; GLOBAL; RORIZOROZ and ARP are TAIL. Any other region is its own text in upper
    case with its own colour.
*/
GenomeSection genomeSectionForRegion (const juce::String& region);

inline GenomeSection genomeSectionForRegion (const GenomeRegionSpan& span) { return genomeSectionForRegion (span.region); }

} // namespace orvane::performance
