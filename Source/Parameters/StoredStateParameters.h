#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace juce { class RangedAudioParameter; }

/*  Reading and writing one parameter's value inside a stored state tree (a copy of the
    "PARAMS_V2" parameter state or a tree of the same form), without a live parameter state.

    A value is found in one of two places, tried in this order:
      - a property of the tree itself named by the parameter id;
      - the "value" (else "Value") property of the first descendant, in pre-order, whose
        "id" or "ID" property or whose type names the parameter.
    None of these functions throws or logs; a miss is reported to the caller. They run on the
    message thread or a worker thread, never on the audio thread.
*/
namespace orvane::params
{

/** A value read from a stored state; value means something only when found is true. */
struct TreeParameterValue
{
    double value = 0.0;
    bool found = false;
};

/** The first descendant of tree (pre-order, depth first) that names the parameter by its
    "id" property, its "ID" property or its type; an invalid tree when none does, when tree
    is invalid or when the id is empty.
*/
juce::ValueTree findParameterNode (const juce::ValueTree& tree, const juce::String& parameterId);

/** The stored value of the parameter, from a property of tree named by the id, else from the
    "value" or "Value" property of the node findParameterNode returns.
*/
TreeParameterValue readParameterValueFromTree (const juce::ValueTree& tree, const juce::String& parameterId);

/** Writes value to the place readParameterValueFromTree would read it from, without an undo
    manager; listeners hear of it only when the stored value changes. Returns true when a
    property was there to write (changed or not), false when there was none: the tree is then
    left as it was and nothing is added.
*/
bool writeParameterValueToState (juce::ValueTree tree, const juce::String& parameterId, float value);

/** Sets a live parameter from a plain value in its own units, limited to its range, and
    notifies the host and the parameter's listeners; no gesture is begun or ended. Nothing
    happens for a null parameter or a NaN. Message thread.
*/
void setParameterPlainValue (juce::RangedAudioParameter* parameter, float value);

} // namespace orvane::params
