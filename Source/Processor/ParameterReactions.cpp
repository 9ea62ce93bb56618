/*
 * Turns changes of parameters and state properties into callbacks that publish tables and envelope
 * shapes, rebind modulation slots and notify listeners. On the message thread most reactions run
 * at once; on any other thread they are only noted in atomic flags, which performPendingReactions
 * later takes and carries out on the message thread. The flags say what changed, not the new
 * value, so repeated changes merge and the value current at that later time is used. While a state
 * is being restored, a table change is published but does not end the forge mode or the mutation.
 */
#include "ParameterReactions.h"

#include "Platform/MessageThread.h"
#include "Processor/Modulation/MsegShapeJson.h"

namespace
{
// The position in these two lists is the envelope number, which also indexes msegJsonProperties
// and the bits of the pending flags, so all of them must keep the same order.
const char* const modeSwitchIds[] { "AMP_MODE_SWITCH", "FILTER_MODE_SWITCH", "MOD1_MODE_SWITCH", "MOD2_MODE_SWITCH" };
const char* const playModeIds[] { "AMP_MSEG_PLAY_MODE", "FILTER_MSEG_PLAY_MODE", "MOD1_MSEG_PLAY_MODE", "MOD2_MSEG_PLAY_MODE" };
const char* const forgeModeIds[] { "osc1_forge_mode", "osc2_forge_mode" };
const char* const mutatedProperties[] { "OSC1_IS_MUTATED", "OSC2_IS_MUTATED" };

// JUCE's own test takes a mutex; these callbacks may run on the audio thread.
bool isMessageThread() noexcept
{
    return orvane::platform::isMessageThread();
}

// Calls the action with each set bit's position, lowest first: bits 0101 with a count of 4 give 0
// and then 2.
template <typename Action>
void forEachBit (uint32_t bits, int count, Action&& action)
{
    for (int i = 0; i < count; ++i)
        if ((bits & (1u << (uint32_t) i)) != 0)
            action (i);
}
} // namespace

//==============================================================================
ParameterReactions::ParameterReactions (juce::AudioProcessorValueTreeState& state,
                                        const std::atomic<bool>& loadGuard,
                                        const std::atomic<uint64_t>& revision,
                                        Callbacks c)
    : parameters (state), stateLoadGuard (loadGuard), stateRevision (revision), callbacks (std::move (c))
{
    // The names count from 1 and the arrays from 0, so MOD1_LANE sits at index 0. Building them
    // once spares propertyChanged from composing strings on every call.
    for (int n = 1; n <= numModulationSlots; ++n)
    {
        const auto prefix = "MOD" + juce::String (n);
        laneProperties[(size_t) (n - 1)] = prefix + "_LANE";
        instanceProperties[(size_t) (n - 1)] = prefix + "_OEQ_INSTANCE_ID";
    }

    for (int e = 0; e < numEnvelopes; ++e)
        msegJsonProperties[(size_t) e] = ORVANE::Envelopes::getMsegJsonProperty (e);
}

//==============================================================================
ParameterReactions::Table ParameterReactions::classifyTableInput (const juce::String& id) noexcept
{
    if (id == "OSC1_WT_TABLE")
        return Table::oscillator1;

    if (id == "OSC2_WT_TABLE")
        return Table::oscillator2;

    // These inputs change which table is heard, so they need a publication, but unlike a new table
    // index they do not end the forge mode or the mutation.
    if (id == forgeModeIds[0] || id == forgeModeIds[1] || id == "OSC1_ENGINE_TYPE" || id == "OSC2_ENGINE_TYPE")
        return Table::other;

    return Table::none;
}

int ParameterReactions::findEnvelope (const juce::String& id, const char* const (&ids)[numEnvelopes]) noexcept
{
    for (int e = 0; e < numEnvelopes; ++e)
        if (id == ids[e])
            return e;

    return -1;
}

int ParameterReactions::findSlotOfProperty (const juce::Identifier& property) const noexcept
{
    for (int i = 0; i < numModulationSlots; ++i)
        if (property == laneProperties[(size_t) i] || property == instanceProperties[(size_t) i])
            return i;

    return -1;
}

//==============================================================================
void ParameterReactions::parameterChanged (const juce::String& parameterId, float newValue)
{
    // Runs first, on whichever thread made the change and even during a restore; an id it accepts
    // gets no further reaction here.
    if (callbacks.updateModRoute (parameterId, newValue))
        return;

    const bool onMessageThread = isMessageThread();
    const auto table = classifyTableInput (parameterId);

    const auto publishTables = [&]
    {
        if (onMessageThread)
            callbacks.publishOscillatorWavetables();
        else
            pendingTablePublication.store (true);
    };

    // A restore writes the table indices, forge modes and mutation state itself.
    if (table != Table::none && stateLoadGuard.load())
    {
        // Returns before currentTableIndex is touched, so an index written under the guard is not
        // recorded here; setCurrentTableIndex is the way to record it.
        publishTables();
        return;
    }

    if (const int envelope = findEnvelope (parameterId, modeSwitchIds); envelope >= 0)
    {
        if (onMessageThread)
            callbacks.ensureMsegShapeForMode (envelope, newValue > 0.5f);
        else
            setFlag (pendingModeSwitches, envelope);

        return;
    }

    if (const int envelope = findEnvelope (parameterId, playModeIds); envelope >= 0)
    {
        if (onMessageThread)
            reactToPlayMode (envelope);
        else
            setFlag (pendingPlayModes, envelope);

        return;
    }

    if (table == Table::none)
        return;

    // The guard is read again because a restore may have begun on another thread since the first
    // test.
    if (stateLoadGuard.load())
    {
        publishTables();
        return;
    }

    if (table == Table::oscillator1 || table == Table::oscillator2)
    {
        const size_t n = table == Table::oscillator1 ? 0 : 1;
        const int newIndex = juce::roundToInt (newValue);
        // The exchange stores the new index and yields the old one in a single step. Going from 5
        // to 7 ends forge mode and mutation; a second notification of 7 finds no difference and
        // only publishes.
        const int oldIndex = currentTableIndex[n].exchange (newIndex);
        const bool seenBefore = firstTableNotificationSeen[n].exchange (true);

        // The first notification after construction keeps the oscillator's forge mode and
        // mutation, but its table is still published so that the change is heard.
        if (seenBefore && newIndex != oldIndex && ! stateLoadGuard.load())
        {
            if (onMessageThread)
                endForgeAndMutation ((int) n + 1);
            else
                pendingTableReset[n].store (stateRevision.load() + 1);
        }
    }

    // Comes after the reset, so on the message thread the published tables already reflect the
    // ended forge mode and mutation.
    publishTables();
}

void ParameterReactions::reactToPlayMode (int envelope)
{
    const auto& property = msegJsonProperties[(size_t) envelope];

    // Without a stored shape there is nothing to publish again, and no change message is sent.
    if (! parameters.state.hasProperty (property))
        return;

    callbacks.publishMsegShape (envelope, parameters.state[property].toString());
    callbacks.sendChangeMessage();
}

// Leaves the final publication to the caller: the one triggered by the forge mode change happens
// before the mutation is cleared below.
void ParameterReactions::endForgeAndMutation (int oscillator)
{
    const auto index = (size_t) (oscillator - 1);

    // With the forge mode on, this notifies the processor again on this thread, which
    // publishes the tables before returning here. A mode already off is left alone: the
    // parameter state would otherwise report its very first write even without a change.
    if (auto* forgeMode = parameters.getParameter (forgeModeIds[index]); forgeMode != nullptr && forgeMode->getValue() != 0.0f)
        forgeMode->setValueNotifyingHost (0.0f);

    // The flag and the stored property are cleared together, as a property left true would bring
    // the mutated state back with the next saved state.
    callbacks.clearMutationActive (oscillator);
    parameters.state.setProperty (mutatedProperties[index], false, nullptr);
}

//==============================================================================
void ParameterReactions::propertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    const bool onMessageThread = isMessageThread();

    // Matched by property name alone; both the lane and the instance id of a slot lead to the same
    // rebind.
    if (const int slot = findSlotOfProperty (property); slot >= 0)
    {
        if (onMessageThread)
            callbacks.rebindModulationSlot (slot);
        else
            setFlag (pendingSlotRebinds, slot);

        return;
    }

    for (int e = 0; e < numEnvelopes; ++e)
    {
        if (property != msegJsonProperties[(size_t) e])
            continue;

        if (onMessageThread)
        {
            // An invalid tree is published as an empty text.
            callbacks.publishMsegShape (e, tree.isValid() ? tree[property].toString() : juce::String());
            callbacks.sendChangeMessage();
        }
        else
        {
            setFlag (pendingMsegJson, e);
        }

        return;
    }

    if (property == osc1PrismProperty || property == osc2PrismProperty)
    {
        if (onMessageThread)
            callbacks.sendChangeMessage();
        else
            pendingChangeMessage.store (true);
    }
}

//==============================================================================
bool ParameterReactions::hasPendingReactions() const noexcept
{
    // Each flag is read on its own, so this is no snapshot of one moment. A new pending flag has
    // to be added here too, or a caller relying on this answer would leave its reaction waiting.
    return pendingModeSwitches.load() != 0 || pendingPlayModes.load() != 0 || pendingMsegJson.load() != 0
        || pendingSlotRebinds.load() != 0 || pendingTableReset[0].load() != 0 || pendingTableReset[1].load() != 0
        || pendingTablePublication.load() || pendingChangeMessage.load();
}

void ParameterReactions::performPendingReactions()
{
    jassert (isMessageThread());

    // Every flag is taken and cleared before its work starts, so a change arriving meanwhile
    // raises it again for the next call instead of being lost.
    forEachBit (pendingModeSwitches.exchange (0), numEnvelopes, [this] (int e)
    {
        const auto* value = parameters.getRawParameterValue (modeSwitchIds[e]);
        // A missing parameter counts as switched off.
        callbacks.ensureMsegShapeForMode (e, value != nullptr && value->load() > 0.5f);
    });

    forEachBit (pendingPlayModes.exchange (0), numEnvelopes, [this] (int e) { reactToPlayMode (e); });

    for (size_t n = 0; n < (size_t) numOscillators; ++n)
    {
        // A reset raised for a state that has since been replaced would undo the restored
        // forge mode and mutation.
        const auto raisedUnder = pendingTableReset[n].exchange (0);

        // A stored 5 matches revision 4 and runs; if the revision has moved on to 5, the reset is
        // dropped. One met during a restore is dropped as well, not postponed, since the exchange
        // has already cleared it.
        if (raisedUnder != 0 && raisedUnder - 1 == stateRevision.load() && ! stateLoadGuard.load())
            endForgeAndMutation ((int) n + 1);
    }

    // Follows the resets so that the tables are published with forge mode and mutation already
    // ended.
    if (pendingTablePublication.exchange (false))
        callbacks.publishOscillatorWavetables();

    forEachBit (pendingSlotRebinds.exchange (0), numModulationSlots, [this] (int slot) { callbacks.rebindModulationSlot (slot); });

    // Gathers the pending change message and all shapes published below into a single notification
    // at the end.
    bool notify = pendingChangeMessage.exchange (false);

    forEachBit (pendingMsegJson.exchange (0), numEnvelopes, [this, &notify] (int e)
    {
        callbacks.publishMsegShape (e, parameters.state[msegJsonProperties[(size_t) e]].toString());
        notify = true;
    });

    if (notify)
        callbacks.sendChangeMessage();
}

//==============================================================================
int ParameterReactions::getCurrentTableIndex (int oscillator) const noexcept
{
    // 0 stands for an oscillator number other than 1 or 2.
    return juce::isPositiveAndBelow (oscillator - 1, numOscillators) ? currentTableIndex[(size_t) (oscillator - 1)].load() : 0;
}

// Records the index without any reaction, so a later notification carrying the same index does not
// end the forge mode or the mutation.
void ParameterReactions::setCurrentTableIndex (int oscillator, int index) noexcept
{
    if (juce::isPositiveAndBelow (oscillator - 1, numOscillators))
        currentTableIndex[(size_t) (oscillator - 1)].store (index);
}
