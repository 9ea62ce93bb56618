/*
 * Fills, re-targets and empties modulation slots for grain and EQ-band destinations, through the
 * slot's parameters and the root properties of the state tree. A new route first looks for a free
 * slot; an EQ-band route then goes through the bind step, which resolves the instance to a lane,
 * writes the properties, has the processor route the slot and reads the result back. Selectors and
 * properties together describe one route, so the order of the writes matters, and a failed bind
 * puts a captured slot back. The small clearing helpers send no change message themselves; their
 * callers do.
 */
#include "ModulationRouteWriters.h"

#include "ModSlotState.h"

#include "FX/OrvaneEqChainRecords.h"
#include "Processor/CopperWrenAudioProcessor.h"

namespace
{
constexpr float newRouteDepth = 0.5f; // normalised: depth 0 of -1..1
constexpr float emptyDepth = 0.0f;    // normalised: depth -1, the parameter's default

/** The selectors and depth of one slot; a selector that is not a choice parameter is null. */
struct SlotParameters
{
    juce::AudioParameterChoice *source = nullptr, *destination = nullptr, *grain = nullptr, *eqBand = nullptr;
    juce::RangedAudioParameter* depth = nullptr;

    // Depth is left out of the test because setDepth skips a null parameter, while the selectors
    // are dereferenced by the callers.
    bool hasSelectors() const noexcept { return source && destination && grain && eqBand; }
};

SlotParameters getSlotParameters (juce::AudioProcessorValueTreeState& state, const ModulationSlotIds& ids)
{
    // The cast gives null both for a missing id and for a parameter of another type, so one null
    // test covers both cases.
    const auto choice = [&state] (const juce::String& id) { return dynamic_cast<juce::AudioParameterChoice*> (state.getParameter (id)); };
    return { choice (ids.source), choice (ids.destination), choice (ids.grainDestination), choice (ids.eqDestination),
             state.getParameter (ids.depth) };
}

/** True for an index that names a choice other than the first ("Off"). */
bool isNamedChoice (const juce::AudioParameterChoice& selector, int index)
{
    // With 26 choices the indices 1..25 pass. Off fails too, since a route written with Off would
    // have no source or no target.
    return index > 0 && index < selector.choices.size();
}

void setSelector (juce::AudioParameterChoice* selector, int index)
{
    if (selector != nullptr)
        setModulationChoiceIndex (*selector, index);
}

void setDepth (juce::RangedAudioParameter* depth, float normalised)
{
    if (depth != nullptr)
        depth->setValueNotifyingHost (normalised);
}

// Removing the property on an empty text keeps the name of an earlier route from staying in the
// slot. The tree is passed by value but refers to the same shared node, so the caller's tree
// changes.
void setOrRemove (juce::ValueTree state, const juce::Identifier& property, const juce::String& text)
{
    if (text.isNotEmpty())
        state.setProperty (property, text, nullptr);
    else
        state.removeProperty (property, nullptr);
}

/** The first free slot by the writers' rule; index -1 when every slot is in use. */
struct FreeSlot
{
    int index = -1;
    ModulationSlotIds ids;
    SlotParameters p;
};

FreeSlot findFreeSlot (juce::AudioProcessorValueTreeState& state)
{
    // Slots count from 0 here but the ids count from 1, so index 31 asks for the ids of slot 32.
    for (int slot = 0; slot < ModEqRouteTable::numSlots; ++slot)
        if (auto ids = ModulationSlotIds::forSlot (slot + 1); isModulationSlotFree (state, ids))
            return { slot, ids, getSlotParameters (state, ids) };

    // The index is -1 and all the pointers are null, so callers must test the index before they
    // touch p.
    return {};
}

// Takes the base type on purpose: AudioParameterChoice makes its getValue() override private, so
// the call has to go through AudioProcessorParameter.
float normalisedOf (const juce::AudioProcessorParameter& parameter) { return parameter.getValue(); }

/** A slot's five parameters (normalised) and four properties (void when absent), so that a
    failed re-target can put back the route the user had.
*/
struct SlotCapture
{
    // Kept normalised because setValueNotifyingHost takes that form, so restore needs no
    // conversion from choice indices.
    float source, destination, grain, eqBand, depth;
    juce::var lane, parameterId, display, eqInstance;

    // Dereferences the four selectors, so hasSelectors() must have passed first. Only a missing
    // depth is tolerated; restore then skips it again.
    static SlotCapture take (const SlotParameters& p, const juce::ValueTree& state, const ModulationSlotIds& ids)
    {
        return { normalisedOf (*p.source), normalisedOf (*p.destination), normalisedOf (*p.grain), normalisedOf (*p.eqBand),
                 p.depth != nullptr ? normalisedOf (*p.depth) : emptyDepth,
                 state[ids.lane], state[ids.parameterId], state[ids.display], state[ids.eqInstance] };
    }

    void restore (CopperWrenAudioProcessor& processor, int slot, const SlotParameters& p, const ModulationSlotIds& ids) const
    {
        auto state = processor.getValueTreeState().state;

        const std::pair<juce::Identifier, juce::var> properties[] { { ids.lane, lane }, { ids.parameterId, parameterId }, { ids.display, display }, { ids.eqInstance, eqInstance } };

        for (const auto& [property, value] : properties)
        {
            // Void means the property was absent before, so it is removed; writing an empty value
            // would leave a property the slot never had.
            if (value.isVoid())
                state.removeProperty (property, nullptr);
            else
                state.setProperty (property, value, nullptr);
        }

        // The destinations and the depth return before the source, so a slot that was switched Off
        // for the attempt stays Off until its old route is complete.
        p.eqBand->setValueNotifyingHost (eqBand);
        p.grain->setValueNotifyingHost (grain);
        p.destination->setValueNotifyingHost (destination);
        setDepth (p.depth, depth);
        p.source->setValueNotifyingHost (source);
        // The properties above went back while the band selector still held the failed target, so
        // the slot is bound again now that its selectors are right.
        processor.rebindModulationSlotOeqRoute (slot);
    }
};
} // namespace

//==============================================================================
int writeGrainModulationRoute (CopperWrenAudioProcessor& processor, int source, int grainTarget,
                               const juce::String& parameterId, const juce::String& displayName)
{
    auto& parameterState = processor.getValueTreeState();
    const auto [slot, ids, p] = findFreeSlot (parameterState);

    // Every check comes before the first write, so -1 means an untouched slot. The slot test has
    // to stay first: without a free slot the pointers in p are null, and the later tests
    // dereference them.
    if (slot < 0 || ! p.hasSelectors() || ! isNamedChoice (*p.source, source) || ! isNamedChoice (*p.grain, grainTarget))
        return -1;

    auto state = parameterState.state;
    // The depth goes in before any selector names the route, so the route starts at depth 0 and
    // not at the depth the free slot held.
    setDepth (p.depth, newRouteDepth);
    // Lane -1 marks a route outside the FX chain.
    state.setProperty (ids.lane, -1, nullptr);
    setOrRemove (state, ids.parameterId, parameterId);
    setOrRemove (state, ids.display, displayName);
    processor.clearModulationSlotOeqInstance (slot);
    setSelector (p.source, source);
    // With the normal destination Off, the grain selector below is what gives this route its
    // target.
    setSelector (p.destination, 0);
    setSelector (p.grain, grainTarget);

    processor.sendChangeMessage();
    return slot;
}

int writeOeqBandModulationRoute (CopperWrenAudioProcessor& processor, int source, int oeqBand, const juce::String& oeqInstanceId,
                                 const juce::String& parameterId, const juce::String& displayName)
{
    auto& parameterState = processor.getValueTreeState();
    OeqBandDestination destination;

    // The bind step resolves the destination again, but doing it here refuses an unknown band or
    // instance before a slot is chosen, and keeps the lane for the comparison at the end.
    if (oeqBand < 1 || oeqBand > ModEqRouteTable::maxEqParameter || oeqInstanceId.isEmpty()
        || ! resolveOeqBandDestination (parameterState.state, oeqInstanceId, oeqBand, destination))
        return -1;

    const auto [slot, ids, p] = findFreeSlot (parameterState);

    if (slot < 0 || ! p.hasSelectors() || ! isNamedChoice (*p.source, source) || ! isNamedChoice (*p.eqBand, oeqBand))
        return -1;

    setDepth (p.depth, newRouteDepth);

    if (! bindModulationSlotToOeqBand (processor, slot, oeqBand, oeqInstanceId, parameterId, displayName))
    {
        // The bind has refused or has put the slot back as it was; clearing it as well makes sure
        // that no lane, text or instance stays behind from a route that was never made.
        clearModulationSlotOeqRoute (processor, slot);
        setDepth (p.depth, emptyDepth);
        processor.sendChangeMessage();
        return -1;
    }

    // The bind keeps the slot's earlier source, so the new one is set only after it has succeeded
    // and cannot drive a half-written route.
    setSelector (p.source, source);

    // The bind verified the slot before this source was set. This reads the finished route back as
    // a whole and compares its kind, band, lane and instance with what was asked for.
    const auto written = readModSlotState (parameterState, slot);

    if (written.isActive && written.kind == ModSlotKind::EqBand && written.oeqBand == oeqBand
        && written.lane == destination.lane && written.oeqInstanceId == oeqInstanceId)
    {
        processor.sendChangeMessage();
        return slot;
    }

    // The source goes Off first, so the slot stops driving its target before the destination is
    // taken apart.
    setSelector (p.source, 0);
    clearModulationSlotOeqRoute (processor, slot);
    setDepth (p.depth, emptyDepth);
    processor.sendChangeMessage();
    return -1;
}

// Works like a transaction: capture the slot, switch it Off, write the new band, verify it from
// the parameters and the tree, then return the source or restore the capture. Success writes no
// depth, so the old depth carries over to the new band.
bool bindModulationSlotToOeqBand (CopperWrenAudioProcessor& processor, int slot, int oeqBand, const juce::String& oeqInstanceId,
                                  const juce::String& parameterId, const juce::String& displayName)
{
    auto& parameterState = processor.getValueTreeState();
    OeqBandDestination destination;

    if (! juce::isPositiveAndBelow (slot, ModEqRouteTable::numSlots)
        || ! resolveOeqBandDestination (parameterState.state, oeqInstanceId, oeqBand, destination))
        return false;

    const auto ids = ModulationSlotIds::forSlot (slot + 1);
    const auto p = getSlotParameters (parameterState, ids);

    if (! p.hasSelectors() || ! isNamedChoice (*p.eqBand, oeqBand))
        return false;

    auto state = parameterState.state;
    // Must be read before the selector is set to Off below, or there would be no source left to
    // put back.
    const int source = readModulationChoiceIndex (*p.source);
    const auto before = SlotCapture::take (p, state, ids);

    // From here until the route is verified the slot's source is Off, so the audio thread
    // never runs the half-written route.
    setSelector (p.source, 0);
    setSelector (p.destination, 0);
    setSelector (p.grain, 0);
    // The band passes through Off while the instance changes, so the old instance is never paired
    // with the new band, nor the new instance with the old band.
    setSelector (p.eqBand, 0);
    processor.clearModulationSlotOeqInstance (slot);
    setSelector (p.eqBand, oeqBand);

    // The && keeps the order: the processor is asked to route the slot only once the instance and
    // lane are in the tree.
    const bool bound = writeOeqBandSlotProperties (state, slot, oeqInstanceId, oeqBand, parameterId, displayName, nullptr)
                       && processor.routeModulationToOeqParameter (slot, oeqInstanceId);

    // Reads back what was stored instead of relying on the setters. A missing lane reads as -1 and
    // a missing instance as an empty string.
    const bool verified = bound && readModulationChoiceIndex (*p.eqBand) == oeqBand
                          && (int) state.getProperty (ids.lane, -1) == destination.lane
                          && state.getProperty (ids.eqInstance, juce::String()).toString() == oeqInstanceId;

    if (! verified)
    {
        before.restore (processor, slot, p, ids);
        processor.sendChangeMessage();
        return false;
    }

    // A slot that had no source stays Off; writeOeqBandModulationRoute sets its own source after
    // this returns.
    if (source > 0)
        setSelector (p.source, source);

    processor.sendChangeMessage();
    return true;
}

bool writeOeqBandSlotProperties (juce::ValueTree state, int slot, const juce::String& oeqInstanceId, int oeqBand,
                                 const juce::String& parameterId, const juce::String& displayName, OeqBandDestination* resolved)
{
    OeqBandDestination destination;

    // The lane write stands last in the chain, so it runs only when the tree, the slot and the
    // destination have all passed, and its failure returns before the texts are written.
    if (! state.isValid() || ! juce::isPositiveAndBelow (slot, ModEqRouteTable::numSlots)
        || ! resolveOeqBandDestination (state, oeqInstanceId, oeqBand, destination)
        || ! writeModSlotLaneProperties (state, slot, oeqInstanceId))
        return false;

    const auto ids = ModulationSlotIds::forSlot (slot + 1);
    // The caller's text wins over the resolved one; if both are empty, the property is removed.
    setOrRemove (state, ids.parameterId, parameterId.isNotEmpty() ? parameterId : destination.parameterId);
    setOrRemove (state, ids.display, displayName.isNotEmpty() ? displayName : destination.displayText);

    if (resolved != nullptr)
        *resolved = destination;

    return true;
}

//==============================================================================
void clearModulationSlotOeqDestination (CopperWrenAudioProcessor& processor, int slot)
{
    if (! juce::isPositiveAndBelow (slot, ModEqRouteTable::numSlots))
        return;

    const auto ids = ModulationSlotIds::forSlot (slot + 1);
    // The band goes Off before the instance is cleared, so no band is left pointing at a cleared
    // instance.
    setSelector (getSlotParameters (processor.getValueTreeState(), ids).eqBand, 0);
    processor.clearModulationSlotOeqInstance (slot);
}

void removeModulationSlotFxBinding (juce::ValueTree state, int slot)
{
    if (! juce::isPositiveAndBelow (slot, ModEqRouteTable::numSlots))
        return;

    const auto ids = ModulationSlotIds::forSlot (slot + 1);

    // The instance id is not in this list: it belongs to the EQ binding, which
    // clearModulationSlotOeqDestination removes.
    for (const auto& property : { ids.lane, ids.parameterId, ids.display })
        state.removeProperty (property, nullptr);
}

void clearModulationSlotOeqRoute (CopperWrenAudioProcessor& processor, int slot)
{
    if (! juce::isPositiveAndBelow (slot, ModEqRouteTable::numSlots))
        return;

    // Source and depth stay as they are, so a caller that wants an empty slot has to reset both
    // itself.
    clearModulationSlotOeqDestination (processor, slot);
    removeModulationSlotFxBinding (processor.getValueTreeState().state, slot);
}

void removeOeqBandRoute (CopperWrenAudioProcessor& processor, int slot)
{
    if (! juce::isPositiveAndBelow (slot, ModEqRouteTable::numSlots))
        return;

    clearModulationSlotOeqDestination (processor, slot);

    auto& parameterState = processor.getValueTreeState();
    auto state = parameterState.state;
    const auto ids = ModulationSlotIds::forSlot (slot + 1);
    const auto p = getSlotParameters (parameterState, ids);
    // Read after the band went Off, so only a normal or grain destination can still keep the slot
    // in use.
    const bool keepsRoute = (p.destination != nullptr && readModulationChoiceIndex (*p.destination) != 0)
                            || (p.grain != nullptr && readModulationChoiceIndex (*p.grain) != 0);

    if (keepsRoute)
    {
        // Only a text that is recognisably the EQ's is removed, whatever its case; one that names
        // the remaining destination stays.
        if (state[ids.parameterId].toString().containsIgnoreCase ("_oeq_"))
            state.removeProperty (ids.parameterId, nullptr);

        if (state[ids.display].toString().startsWithIgnoreCase ("ORVANE EQ"))
            state.removeProperty (ids.display, nullptr);
    }
    else
    {
        // Nothing is left to modulate, so the slot returns to its empty form: source Off, depth
        // -1, no lane or texts.
        setSelector (p.source, 0);
        setDepth (p.depth, emptyDepth);
        removeModulationSlotFxBinding (state, slot);
    }

    processor.sendChangeMessage();
}

// Source, depth and texts are left alone, so a slot whose only target was the grain one keeps its
// source until the caller clears it.
void clearModulationSlotGrainDestination (CopperWrenAudioProcessor& processor, int slot)
{
    if (juce::isPositiveAndBelow (slot, ModEqRouteTable::numSlots))
        setSelector (getSlotParameters (processor.getValueTreeState(), ModulationSlotIds::forSlot (slot + 1)).grain, 0);
}
