#pragma once

#include "SoundDesignInputs.h"

#include <juce_data_structures/juce_data_structures.h>

/*  Turns a candidate into the classic virtual-analogue recipe its prompt names: both oscillators
    on the Virtual Analog engine, warp, mutation and FM cleared, and a hand-tuned take of waves,
    pulse widths, levels, envelope, filter, unison and FX per candidate index. A Create candidate
    gets the full patch; a Transform candidate a targeted change of a few body parameters that
    only ever raises its filter values. Message thread, inside one candidate compile.
*/
namespace orvane::intent
{

struct IntentCompilerContext;
struct PatchCompileReport;
class ParameterSchema;

/** True when a recipe was applied; false, writing nothing, when the prompt names none. */
bool applyAnalogClassicsAdapter (IntentCompilerContext& context, juce::ValueTree state, const SoundDesignInputs& inputs,
                                 bool transform, const ParameterSchema& schema, PatchCompileReport& report);

} // namespace orvane::intent
