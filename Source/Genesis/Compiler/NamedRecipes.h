#pragma once

#include "SoundDesignInputs.h"

#include <juce_data_structures/juce_data_structures.h>

/*  Named recipes: hand-tuned bodies for sound-design archetypes (reese_bass, shimmer_pad ...) and
    acoustic or electric instruments (electric_piano, string_section ...). After the sound-type
    mapping has given a Create candidate its generic body, the first entry whose id the prompt
    holds as a term overwrites it: wavetable slots, envelope, filter, FX sends and, for
    archetypes, a few extras (sub, glide, unison, noise, distortion, warp, arpeggiator). Writes
    obey the absolute suppressors and the plan's FX styles, then the schema; there is no family
    check on this path. Message thread, inside one candidate compile.
*/
namespace orvane::intent
{

struct IntentCompilerContext;
struct PatchCompileReport;
class ParameterSchema;

/** Applies the first archetype the prompt names; false, writing nothing, when it names none. */
bool applyArchetypeRecipe (IntentCompilerContext& context, juce::ValueTree state, const SoundDesignInputs& inputs,
                           const ParameterSchema& schema, PatchCompileReport& report);

/** The same for the instrument table; the driver asks only when no archetype matched. */
bool applyInstrumentRecipe (IntentCompilerContext& context, juce::ValueTree state, const SoundDesignInputs& inputs,
                            const ParameterSchema& schema, PatchCompileReport& report);

} // namespace orvane::intent
