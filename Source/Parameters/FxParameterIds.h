#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/*  The ids of the FX modules' parameters.

    Every module in the chain keeps its parameters under its lane 0..7:
    "rorizoroz_" + lane + "_" + prefix + "_" + suffix. Each parameter also has a fixed-chain
    id, the upper-case key of its lane-less counterpart ("DIST_DRIVE"): module panels name
    their controls by it and module states store values under it, so a state does not depend
    on the lane it was captured from. The maps below pair the two, in a fixed order per type.

    Every list is built once, on first use, into a function-local static and never changed;
    callers get a reference to it (an unrecognised type gets one shared empty list). Not for
    the audio thread (texts), otherwise any thread.
*/

/** One row of a module's parameter map. */
struct FxParamMapRow
{
    juce::String fixedChainId;  // "DIST_DRIVE"
    juce::String suffix;        // "drive"
};

using FxParamMap = std::vector<FxParamMapRow>;

/** "dist" .. "oeq"; empty for an unrecognised type. */
juce::String getRorizorozModuleParamPrefix (const juce::String& typeName);

/** "rorizoroz_" + lane + "_" + prefix + "_" + suffix; empty for a lane outside 0..7, an
    unrecognised type or an empty suffix. The suffix is used exactly as given.
*/
juce::String makeRorizorozSlotParamId (int lane, const juce::String& typeName, const juce::String& suffix);

/** The type's (fixed-chain id, suffix) rows in map order; empty for an unrecognised type. */
const FxParamMap& getRorizorozModuleParamMap (const juce::String& typeName);

/** The per-lane id of the first map row whose fixed-chain id is exactly the given one; empty
    when no row matches or the lane is outside 0..7.
*/
juce::String mapLegacyFxParamIdToSlotParamId (int lane, const juce::String& typeName, const juce::String& fixedChainId);

/** The per-lane ids of every map row, in map order; empty for a lane outside 0..7 or an
    unrecognised type.
*/
std::vector<juce::String> getRorizorozSlotParamIds (const juce::String& typeName, int lane);

/** A copy of the type's fixed-chain ids in the order the lane-less chain kept them (the map's
    order, except for Reverb); empty for OrvaneEQ and unrecognised types.
*/
std::vector<juce::String> getLegacyFxParamIds (const juce::String& typeName);

/** The ten types whose lane parameters a lane reset covers: every type but OrvaneEQ. */
const juce::StringArray& getRorizorozLaneResetTypes();
