#pragma once

#include <juce_data_structures/juce_data_structures.h>

/*  The records of ORVANE EQ instances in the chain state.

    Every ORVANE EQ module of the chain is an instance with an id (32 lower-case hexadecimal
    digits) that outlives chain edits: modulation slots and the analyzer bind to it. Its
    identity lives in two records that must agree, a "Slot" of type "OrvaneEQ" in
    "RorizorozChain" and a "ModuleState" of type "OrvaneEQ" in "RorizorozModuleStates", both
    carrying the same "oeqInstanceId" and "namespaceLane". Modulation slot n (1..32) names the
    instance it drives with the root properties "MODn_OEQ_INSTANCE_ID" and "MODn_LANE".

    All functions take the root of the parameter state, act on the trees only (never on the
    engine), use no undo manager and run on the message thread. Failures change nothing and
    report only through their results.
*/

/** Both records of a resolved instance; the trees invalid and the numbers -1 when unresolved. */
struct RorizorozLaneRef
{
    juce::ValueTree slot, moduleState;
    int slotIndex = -1;
    int moduleStateIndex = -1;
    int lane = -1;
};

namespace rorizoroz
{
inline constexpr int numModulationSlots = 32;

/** "MOD" + n + "_OEQ_INSTANCE_ID", "_LANE", "_PARAM_ID", "_DISPLAY" for slot n = 1..32. */
juce::Identifier makeModInstanceIdKey (int slotNumber);
juce::Identifier makeModLaneKey (int slotNumber);
juce::Identifier makeModParamIdKey (int slotNumber);
juce::Identifier makeModDisplayKey (int slotNumber);

/** True when the texts describe a route to an ORVANE EQ parameter: the parameter id contains
    "_oeq_" or the display text begins with "ORVANE EQ".
*/
bool isOeqRouteText (const juce::String& parameterId, const juce::String& displayText);
} // namespace rorizoroz

/** Resolves an instance: exactly one "OrvaneEQ" Slot and exactly one "OrvaneEQ" ModuleState
    carry the id, the Slot's lane lies in 0..7 and the ModuleState names the same lane.
*/
bool resolveRorizorozParameterLane (const juce::ValueTree& state, const juce::String& instanceId, RorizorozLaneRef& ref);

/** Removes "MODn_OEQ_INSTANCE_ID" from every slot bound to the instance, and its
    "MODn_PARAM_ID" and "MODn_DISPLAY" when they describe an EQ route; returns the number of
    slots that were bound.
*/
int clearOeqInstanceFromModulationSlots (juce::ValueTree state, const juce::String& instanceId);

/** Binds modulation slot 0..31 to a resolving instance: "MODn_OEQ_INSTANCE_ID" and the
    instance's lane in "MODn_LANE". False (nothing written) for another slot or an instance
    that does not resolve.
*/
bool writeModSlotLaneProperties (juce::ValueTree state, int slotIndex, const juce::String& instanceId);

/** True for a lane outside 0..7, or when a chain Slot holds the lane and is not the instance
    itself (an "OrvaneEQ" Slot with that non-empty id).
*/
bool isNamespaceLaneTaken (const juce::ValueTree& state, int lane, const juce::String& instanceId);

/** Whether any child of the chain or of the module states carries the id. */
bool isOeqInstanceIdInUse (const juce::ValueTree& state, const juce::String& instanceId);

/** Makes the two records of a new instance on a free lane, the Slot inserted at the chain
    index (clamped), and returns the new id; empty when the lane is out of range or taken, the
    chain already holds eight Slots, or no unused id could be drawn.
*/
juce::String addOrvaneEqSlotToChainState (juce::ValueTree state, int chainIndex, int lane);

/** Unbinds the slots routed to a resolving instance and removes both records; detachedSlots
    receives the number of slots unbound.
*/
bool removeOrvaneEqSlotFromChainState (juce::ValueTree state, const juce::String& instanceId, int* detachedSlots = nullptr);

/** Puts a resolving instance on a new lane (its own, or a free one) and its Slot at the chain
    index (clamped); when the lane changes, the slots routed to it follow and rewrittenSlots
    receives their number.
*/
bool moveOrvaneEqSlotInChainState (juce::ValueTree state, const juce::String& instanceId, int chainIndex, int lane,
                                   int* rewrittenSlots = nullptr);
