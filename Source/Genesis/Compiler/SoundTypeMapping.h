#pragma once

#include "SoundDesignInputs.h"

#include <juce_data_structures/juce_data_structures.h>

/*  The sound-type mapping of a Create candidate that no Transform plan or classic analogue recipe
    claimed: the summary lines of the compile report, then concrete values for the detected sound
    type. A common layer (oscillator 2, sub, noise, chorus, FM, warp and unison modes) serves
    every type; an LFO-to-cutoff route is added only when the prompt asks for one by name; then
    one block of envelope, filter, unison, wavetable and FX-send values per sound type, and the
    semantic FX layer last. Every value is a small formula over the prompt's intent scores plus a
    per-candidate offset, so the four candidates of a run differ in a controlled way. All writes
    go through the plan-authoritative writer.

    Message thread, inside one candidate compile.
*/
namespace orvane::intent
{

struct IntentCompilerContext;
struct PatchCompileReport;
class ParameterSchema;

/** Maps the candidate's sound type into state. */
void applySoundTypeMapping (IntentCompilerContext& context, juce::ValueTree state, const SoundDesignInputs& inputs,
                            const ParameterSchema& schema, PatchCompileReport& report);

} // namespace orvane::intent
