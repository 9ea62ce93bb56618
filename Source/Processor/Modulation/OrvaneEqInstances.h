#pragma once

#include "ModEqRouteTable.h"
#include "ModulationRouteEditor.h"
#include "FX/OrvaneEQ/OrvaneEQAnalyzerService.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <functional>

class RorizorozEngine;

/*  The ORVANE EQ instances of the FX chain and the modulation routes bound to them.

    Three records must agree about every EQ instance: its two records in the chain state
    (FX/OrvaneEqChainRecords.h), its registration in the route table, which the audio thread
    reads, and its analyzer slot, which is its lane. Attaching, detaching and moving an
    instance change all three together inside a whole-table write; after construction and
    after every whole-state change the chain state is the authority and the route table, the
    analyzer slots and the modules' telemetry identities are rebuilt from it.

    A modulation slot routes to a band parameter of one instance by the instance's id and the
    lane it had when the route was made; its "MODn_PARAM_ID" and "MODn_DISPLAY" texts are
    rewritten from the live routes before every state capture.

    Message thread only. Nothing is reported to the user: operations answer false or empty.
*/
class OrvaneEqInstances
{
public:
    struct Callbacks
    {
        /** The chain engine, or nullptr. */
        std::function<RorizorozEngine*()> getEngine;

        /** Tells the processor's listeners that instances or routes changed. */
        std::function<void()> changed;
    };

    OrvaneEqInstances (juce::AudioProcessorValueTreeState& parameters, ModEqRouteTable& routeTable,
                       ORVANE::DSP::OrvaneEQAnalyzerService& analyzer, Callbacks callbacks);

    //==============================================================================
    /** Records an EQ module the engine has just added at the insert index on the lane: its
        chain records, its registration and its analyzer slot. Returns the new instance id,
        or empty text with nothing left behind.
    */
    juce::String attach (int insertIndex, int lane);

    /** Unbinds the slots routed to the instance (their EQ destinations become Off, the host
        is told), unregisters it, releases its analyzer slot and removes its chain records.
    */
    bool detach (const juce::String& instanceId);

    /** Moves the instance to a new lane (its own or a free one) and its Slot to the insert
        index; the routes, the registration and the analyzer slot follow.
    */
    bool reassignLanes (const juce::String& instanceId, int insertIndex, int newLane);

    /** Rebuilds the route table, the analyzer bindings and the EQ modules' telemetry identities
        from the chain state and the slot parameters. Sends no change message.
    */
    void syncFromChain();

    //==============================================================================
    /** Binds modulation slot 0..31 to the instance at its current lane, with the EQ band the
        slot's "MODn_OEQ_DST" names; true when the route resolves against the route table.
        False, with nothing written, for another slot or an instance that does not resolve.
    */
    bool routeSlotToInstance (int slot, const juce::String& instanceId);

    /** Rewrites every slot's "MODn_PARAM_ID" and "MODn_DISPLAY" from its live EQ route
        ("rorizoroz_4_oeq_b2_gain", "ORVANE EQ / B2 / OEQ_B2_GAIN"), or empties them when they
        describe an EQ route that is no longer live. Texts of other routes stay.
    */
    void refreshDisplayNames();

    /** Empties both texts when they describe an EQ route; the properties remain. */
    void clearSlotText (const juce::Identifier& parameterIdKey, const juce::Identifier& displayKey);

private:
    RorizorozEngine* getEngine() const { return callbacks.getEngine ? callbacks.getEngine() : nullptr; }
    int readEqDestination (int slot) const;
    void notifyChanged();

    juce::AudioProcessorValueTreeState& parameters;
    ModEqRouteTable& routes;
    ORVANE::DSP::OrvaneEQAnalyzerService& analyzer;
    Callbacks callbacks;
    std::array<ModulationSlotIds, ModEqRouteTable::numSlots> slotIds;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvaneEqInstances)
};
