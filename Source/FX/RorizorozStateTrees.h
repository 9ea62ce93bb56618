#pragma once

#include <juce_data_structures/juce_data_structures.h>

/*  The FX chain's three children of the parameter state tree and their schema.

    "RorizorozChain" lists the modules in processing order as "Slot" children ("type", "id",
    "bypass", "namespaceLane", and "oeqInstanceId" for an ORVANE EQ); "RorizorozUI" holds the
    rack page's view state; "RorizorozModuleStates" mirrors each module's values as
    "ModuleState" children and records the active module of every type. A saved and reloaded
    state returns every property as text, so readers convert through juce::var with explicit
    defaults. None of these functions uses an undo manager; they run on the thread that edits
    or restores the state, never on the audio thread.
*/
namespace rorizoroz
{
inline const juce::Identifier chainType { "RorizorozChain" };
inline const juce::Identifier uiType { "RorizorozUI" };
inline const juce::Identifier moduleStatesType { "RorizorozModuleStates" };
inline const juce::Identifier slotType { "Slot" };
inline const juce::Identifier moduleStateType { "ModuleState" };
inline const juce::Identifier cardType { "Card" };

inline const juce::Identifier versionProperty { "version" };
inline const juce::Identifier typeProperty { "type" };
inline const juce::Identifier idProperty { "id" };
inline const juce::Identifier bypassProperty { "bypass" };
inline const juce::Identifier laneProperty { "namespaceLane" };
inline const juce::Identifier instanceIdProperty { "oeqInstanceId" };
inline const juce::Identifier focusedIndexProperty { "focusedIndex" };

inline constexpr const char* orvaneEqTypeName = "OrvaneEQ";

/** "activeOrdinal_" + type name. */
juce::Identifier makeActiveOrdinalProperty (const juce::String& typeName);

/** A child's "namespaceLane" as an integer, -1 when missing. */
int readLane (const juce::ValueTree& child);
} // namespace rorizoroz

/** A "Slot" record of a chain tree: "type", "id", "bypass" (1 or 0) and "namespaceLane". */
juce::ValueTree makeRorizorozSlotTree (const juce::String& type, const juce::String& id, bool bypassed, int lane);

/** "RorizorozChain" with "version" 1 and no modules. */
juce::ValueTree createDefaultRorizorozChainTree();

/** "RorizorozUI" with "version" 1 and "focusedIndex" -1 (no module focused). */
juce::ValueTree createDefaultRorizorozUiTree();

/** The chain of states saved before the chain could be edited: Distortion, EQ, Delay, Reverb,
    Chorus and Phaser on lanes 0..5, with empty ids and no bypass.
*/
juce::ValueTree makeLegacyRorizorozChainTree();

/** Removes every child of the parent with the new child's type (last first) and appends the
    new child as the last one.
*/
void replaceChildOfSameType (juce::ValueTree parent, const juce::ValueTree& newChild);

/** The parent's first child of that type; when there is none, a new one with "version" 1 is
    appended and returned. Invalid for an invalid parent.
*/
juce::ValueTree getOrCreateVersionedChild (juce::ValueTree parent, const juce::Identifier& type);

/** The number of "Slot" children of a chain tree. */
int countChainSlots (const juce::ValueTree& chain);

/** The instance id of the first ORVANE EQ Slot of the state's chain tree on the lane; empty
    when there is none.
*/
juce::String findOrvaneEqInstanceIdOnLane (const juce::ValueTree& state, int lane);
