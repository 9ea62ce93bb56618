#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <vector>

/*  Which module of a state's FX chain plays a fixed-chain FX parameter ("DELAY_MIX"), and the
    value it would play.

    A state's chain lives in its "RorizorozChain" child (the modules in order, each on a lane
    0..7) and "RorizorozModuleStates" (each module's saved values, and which module of a type
    the fixed-chain parameters address). A module's live value is its per-lane parameter; a
    state without a chain plays the six modules of the fixed chain. When a candidate is
    previewed over a reference patch, the candidate's fixed-chain values reach only the active
    module of each type and only where they differ from the reference's.

    Pure functions over read-only trees; any thread but the audio thread.
*/
namespace orvane::intent
{

/** One slot of an FX chain as read from a state. */
struct FxChainSlot
{
    juce::String type;          // module type, "Delay"
    juce::String id;            // module id, empty for slots of the fixed chain
    int namespaceLane = -1;     // the chain position 0..7 of its per-lane parameter ids
    bool bypass = false;
    bool reverbBypassed = false;    // filled by a route probe
    bool synthetic = false;         // assumed by readFxChainSlotsForProbe, not in the chain
};

/** The slots of the state's chain in order, those on a lane 0..7; the fixed chain's six when the
    state has no chain.
*/
std::vector<FxChainSlot> readFxChainSlots (const juce::ValueTree& state);

/** True when the state plays a module of the type or has a place for one: a chain with a
    module of it or with fewer than eight modules, or no chain at all (the fixed six).
*/
bool chainCanPlayModuleType (const juce::ValueTree& state, const juce::String& moduleType);

/** As chainCanPlayModuleType for the slots read from a state that has a chain. */
bool slotsCanPlayModuleType (const std::vector<FxChainSlot>& slots, const juce::String& moduleType);

/** Distortion, EQ, Delay, Reverb, Chorus and Phaser on lanes 0..5, with empty ids, not bypassed. */
std::vector<FxChainSlot> makeLegacyFxChainSlots();

/** The reference's slots; when none has the type and the candidate's fixed-chain values make a
    module of the type process, a synthetic slot of the type is appended at its fixed-chain lane.
*/
std::vector<FxChainSlot> readFxChainSlotsForProbe (const juce::ValueTree& reference, const juce::ValueTree& candidate,
                                                   const juce::String& type);

/** The module of the type that the fixed-chain parameters address, counted from 0 among the
    chain's modules of that type; -1 when the state does not say.
*/
int readActiveFxOrdinal (const juce::ValueTree& state, const juce::String& type);

/** The index in slots of the ordinal-th slot of the slot's type (from 0), or of the first one when
    the ordinal is negative or no such slot exists; -1 when no slot has the type.
*/
int findFxSlotOfType (const std::vector<FxChainSlot>& slots, const FxChainSlot& slot, int ordinal);

/** Whether the state's fixed-chain values make a Distortion, Delay or Reverb module process; false
    for every other type.
*/
bool isFxModuleProcessing (const juce::String& type, const juce::ValueTree& state);

/** True when the state clears the slot's delay or reverb (mix and feedback at 0, or mix at 0 and
    bypassed) and id is one of the parameters that clearing covers.
*/
bool isClearedFxParameter (const FxChainSlot& slot, const juce::String& id, const juce::ValueTree& state);

/** Whether a Reverb slot's bypass is on in the state (its per-lane value, else the fixed-chain
    one); false for every other slot.
*/
bool isReverbSlotBypassed (const juce::ValueTree& state, const FxChainSlot& slot);

/** The slot's value of a fixed-chain parameter: its per-lane parameter, else its module state's
    saved value, else the fixed-chain value, else 0.
*/
float readFxSlotParameter (const juce::ValueTree& state, const FxChainSlot& slot, const juce::String& id);

/** The value slots[slotIndex] plays for the fixed-chain parameter id when the candidate is
    previewed over the reference's chain.
*/
float resolveFxParameterValue (const juce::ValueTree& reference, const juce::ValueTree& candidate,
                               const std::vector<FxChainSlot>& slots, int slotIndex, const juce::String& id);

} // namespace orvane::intent
