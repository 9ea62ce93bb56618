#pragma once

#include "ModEqRouteTable.h"
#include "Processor/State/StagedRestore.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <functional>
#include <optional>
#include <vector>

/** The parameter ids and state properties of modulation slot n (1-based). */
struct ModulationSlotIds
{
    juce::String source, destination, grainDestination, eqDestination, depth;
    juce::Identifier lane, parameterId, display, eqInstance;

    static ModulationSlotIds forSlot (int n);
};

/** A modulation selector's choice index: its current value rounded to the nearest integer. */
int readModulationChoiceIndex (const juce::RangedAudioParameter& selector);

/** Sets a selector to an index clamped into its choices, notifying the host. Message thread. */
void setModulationChoiceIndex (juce::RangedAudioParameter& selector, int index);

/** The free-slot rule every route writer follows: true when the slot's source and three
    destination selectors are all 0 (depth and properties do not count); false when one of its
    five parameters is missing.
*/
bool isModulationSlotFree (const juce::AudioProcessorValueTreeState& parameterState, const ModulationSlotIds& ids);

/*  Creating and removing modulation routes for the modulation UI.

    A route lives in its slot's five parameters (MODn_SRC, _DST, _GRAIN_DST, _OEQ_DST, _DEPTH)
    and in four properties of the parameter state's root: the FX chain position a chain route
    acts on ("MODn_LANE", -1 for none), the parameter id and display text that label it, and
    the ORVANE EQ instance an EQ-band route is bound to. Parameters are written through the
    host-notifying setter, as if the user had moved them, so the route table follows them
    through its parameter intake; the lane and instance properties are rebound into the route
    table here.

    Message thread only.
*/
class ModulationRouteEditor
{
public:
    using ChainTarget = StagedRestore::FxModulationTarget;

    struct Callbacks
    {
        /** The modulation targets of the modules present in the FX chain. */
        std::function<std::vector<ChainTarget>()> getChainTargets;

        /** Tells the editor and the modulation UI that the routes changed. */
        std::function<void()> routesChanged;
    };

    ModulationRouteEditor (juce::AudioProcessorValueTreeState& parameterState, ModEqRouteTable& routeTable,
                           Callbacks callbacks);

    /** Writes a new route into the first free slot and returns its index 0..31, or -1 with
        nothing written when every slot is in use. The lane stands only for a chain destination
        and a position 0..7; the labels of a chain route the caller left empty are looked up.
        A stale EQ instance binding of the slot is removed.
    */
    int setModulationRoute (int source, int destination, int lane, const juce::String& parameterId,
                            const juce::String& displayText);

    /** Empties slot 0..31 and removes its properties; other values do nothing. */
    void clearModulationSlot (int slot);

    /** The chain target a chain destination at position 0..7 names: the one with the given
        parameter id when there is one, else the first with that destination and position.
    */
    std::optional<ChainTarget> resolveEqModDestination (int destination, int lane, const juce::String& parameterId) const;

    /** True when the slot's source and three destination selectors are all 0 (depth and
        properties do not count). False for a slot outside 0..31 or with a missing parameter.
    */
    bool isSlotFree (int slot) const;

    /** Hands the slot's lane, EQ instance and EQ band to the route table. */
    void rebindSlotEqRoute (int slot);

    /** Removes the slot's EQ instance property and rebinds the slot. */
    void clearSlotEqInstance (int slot);

private:
    using SlotIds = ModulationSlotIds;

    struct SlotParameters
    {
        juce::RangedAudioParameter *source = nullptr, *destination = nullptr, *grainDestination = nullptr,
                                   *eqDestination = nullptr, *depth = nullptr;
    };

    SlotParameters getSlotParameters (int slot) const;
    void setOrRemoveProperty (const juce::Identifier& property, const juce::String& text);

    juce::AudioProcessorValueTreeState& parameterState;
    ModEqRouteTable& routeTable;
    Callbacks callbacks;
    std::array<SlotIds, ModEqRouteTable::numSlots> slotIds;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModulationRouteEditor)
};
