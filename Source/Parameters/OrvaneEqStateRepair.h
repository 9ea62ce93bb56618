#pragma once

#include "OrvaneEqLaneParameters.h"

#include <juce_data_structures/juce_data_structures.h>

/*  Repairing the ORVANE EQ values of a whole state before it is applied.

    A loaded state may lack lane parameters, or carry values that are out of range, not finite
    or, for a choice or switch, not whole. Such a lane value falls back first to what the
    captured module state of the EQ on that lane says, then to the default layout; a broken
    modulation slot's EQ destination falls back to the root property of the same id, then to
    "Off". A lane parameter is stored as JUCE stores parameters (a "PARAM" child with "id" and
    "value"), and some states also carry it as a root property named by the id.

    These functions work on a tree that is not live yet; they run on the thread of a restore,
    never on the audio thread.
*/

/** True when the value is neither void nor undefined and its text is not empty. */
bool varHasText (const juce::var& value);

/** Whether a stored value is acceptable for the lane parameter: finite and within its range,
    and for a choice or switch within 1e-6 of a whole number, which is then what out receives
    (ties to even). Void or undefined values are never accepted.
*/
bool acceptOeqLaneValue (const OeqLaneParameterSpec& spec, const juce::var& value, float& out);

/** The first "PARAM" child whose "id" is the parameter id, or an invalid tree. */
juce::ValueTree findStateParamChild (const juce::ValueTree& state, const juce::String& parameterId);

/** A lane value from the state: an acceptable root property named by the id wins, else an
    acceptable "value" of the parameter's PARAM child; false when neither is.
*/
bool readStateParameterValue (const juce::ValueTree& state, const juce::String& parameterId,
                              const OeqLaneParameterSpec& spec, float& out);

/** Writes the value to the root property named by the id when the root has one, and to the
    parameter's PARAM child, appending one at the end when there is none. No undo.
*/
void writeStateParameterValue (juce::ValueTree state, const juce::String& parameterId, float value);

/** The captured module state ("RorizorozModuleStates" / "ModuleState") of the one ORVANE EQ
    that the chain places on the lane (0..7); invalid when there is none, or when the chain or
    the module states do not name exactly one.
*/
juce::ValueTree findOrvaneEqModuleStateForLane (const juce::ValueTree& state, int lane);

/** Repairs the 448 lane parameters and the 32 "MODn_OEQ_DST" values of a state about to be
    applied; an invalid tree is left alone.
*/
void sanitiseOrvaneEqStateValues (juce::ValueTree state);
