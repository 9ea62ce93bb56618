#pragma once

#include "Core/SequencedRecord.h"
#include "Parameters/ModRoute.h"

#include <array>
#include <cstdint>

/*  What the filter graph shows of the modulation: the filters' settings as the display
    evaluation of the matrix moves them, and a signature of the routes that aim at the filters,
    so the graph can tell when to redraw its modulation overlay.
*/

/** One consistent set of modulated filter values. */
struct DisplayModulationValues
{
    float cutoff1 = 0.0f;       // Hz
    float resonance1 = 0.0f;
    float drive1 = 0.0f;        // 0..1
    float cutoff2 = 0.0f;
    float resonance2 = 0.0f;
    float drive2 = 0.0f;
    float balance = 0.0f;       // 0..1
    uint64_t filterRouteSignature = 0;
};

/** Written once per block by the audio thread, read by the filter graph. */
using DisplayModulationBlock = SequencedRecord<DisplayModulationValues>;

/** A 64-bit FNV-1a hash over the source and destination codes (four bytes each, least
    significant first) of the routes that act on the filters (destinations 8..14), in slot
    order; 0 when none does, and never 0 otherwise.
*/
uint64_t filterRouteSignature (const std::array<ModRoute, numModulationSlots>& routes) noexcept;
