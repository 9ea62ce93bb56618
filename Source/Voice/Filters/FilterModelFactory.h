#pragma once

#include "Voice/Filters/BaseFilter.h"

#include <memory>

namespace ORVANEFilters
{

/** Number of filter types; a type index is 0..numFilterTypes - 1 (FILTER1_TYPE order). */
inline constexpr int numFilterTypes = 13;

/** The filter types by index. */
enum class FilterType
{
    lp24Ladder = 0,
    lp12,
    hp12,
    bp12,
    notch,
    peak,
    formant,
    comb,
    morph,
    vowel,
    phaseFilter,
    sem,
    varislopeLpf
};

/** Builds a new, unprepared model for a type index 0..12 (types 1 to 5 are the state-variable
    model in mode type - 1); nullptr for any other index. Allocates: never the audio thread.
*/
std::unique_ptr<BaseFilter> makeFilterModel (int type);

/** Note frequency the display responses are evaluated at (MIDI note 60). */
inline constexpr float displayNoteFrequencyHz = 261.63f;

/** Linear magnitude at frequencyHz of a fresh model of the given type, prepared at
    sampleRate (512-sample blocks, 2 channels) with the given settings and the display note
    frequency. Settings are cleaned as the slot pair cleans them. Returns 1.0 when the sample
    rate is not above 0 or the type is outside 0..12. Allocates: message thread.
*/
double evaluateFilterModelResponse (int type, double sampleRate, float cutoffHz, float resonance, float drive,
                                    int character, double frequencyHz);

} // namespace ORVANEFilters
