/*
 * Turns requests from the modulation UI into writes to a slot's parameters and state properties,
 * and passes the slot's EQ binding on to the route table. Creating a route scans for the first
 * free slot and fills it; clearing one resets the parameters and drops the properties. Both end by
 * calling routesChanged, when it is set, after all their writes, so a listener finds the finished
 * state. The table's binding is refreshed from what the state holds at that moment, so the order
 * of property and parameter writes around a rebind matters.
 */
#include "ModulationRouteEditor.h"

#include "FX/OrvaneEqChainRecords.h"
#include "Parameters/ModulationTables.h"
#include "Parameters/OrvaneEqLaneParameters.h"

namespace
{
bool isZeroChoice (const juce::RangedAudioParameter& parameter)
{
    return readModulationChoiceIndex (parameter) == 0;
}

void setNormalisedNotifyingHost (juce::RangedAudioParameter* parameter, float normalised)
{
    if (parameter != nullptr)
        parameter->setValueNotifyingHost (normalised);
}

constexpr float centredDepth = 0.5f;   // depth 0 of its -1..1 range
constexpr int noLane = -1;
} // namespace

//==============================================================================
ModulationSlotIds ModulationSlotIds::forSlot (int n)
{
    const auto prefix = "MOD" + juce::String (n);
    ModulationSlotIds ids;
    ids.source = prefix + "_SRC";
    ids.destination = prefix + "_DST";
    ids.grainDestination = prefix + "_GRAIN_DST";
    ids.eqDestination = makeModOeqDestinationParamId ((uint32_t) n);
    ids.depth = prefix + "_DEPTH";
    ids.lane = rorizoroz::makeModLaneKey (n);
    ids.parameterId = rorizoroz::makeModParamIdKey (n);
    ids.display = rorizoroz::makeModDisplayKey (n);
    ids.eqInstance = rorizoroz::makeModInstanceIdKey (n);
    return ids;
}

int readModulationChoiceIndex (const juce::RangedAudioParameter& selector)
{
    // The parameter holds a normalised float, so the converted value can miss its integer by a
    // rounding error; on a linear 0..30 range 0.1 comes back as about 3 and reads as 3.
    return juce::roundToInt (selector.convertFrom0to1 (selector.getValue()));
}

void setModulationChoiceIndex (juce::RangedAudioParameter& selector, int index)
{
    const auto& range = selector.getNormalisableRange();

    // A selector with a single choice has a range of zero length, and normalising over it would
    // divide by zero.
    if (range.end <= range.start)
    {
        selector.setValueNotifyingHost (0.0f);
        return;
    }

    // With a range of 0..30, index 40 becomes 30 and index -2 becomes 0.
    const auto clamped = juce::jlimit (range.start, range.end, (float) index);
    selector.setValueNotifyingHost (selector.convertTo0to1 (clamped));
}

bool isModulationSlotFree (const juce::AudioProcessorValueTreeState& state, const ModulationSlotIds& ids)
{
    for (const auto* id : { &ids.source, &ids.destination, &ids.grainDestination, &ids.eqDestination })
    {
        const auto* selector = state.getParameter (*id);

        // A missing selector makes the slot count as in use, so a route is never written into an
        // incomplete slot.
        if (selector == nullptr || ! isZeroChoice (*selector))
            return false;
    }

    // Only the presence of depth matters, not its value; setModulationRoute dereferences the
    // pointer of a free slot without checking it.
    return state.getParameter (ids.depth) != nullptr;
}

//==============================================================================
ModulationRouteEditor::ModulationRouteEditor (juce::AudioProcessorValueTreeState& state, ModEqRouteTable& table,
                                              Callbacks c)
    : parameterState (state), routeTable (table), callbacks (std::move (c))
{
    // Parameter ids count from 1 and slots from 0, so index 0 holds the MOD1 ids and index 31 the
    // MOD32 ids.
    for (int n = 1; n <= ModEqRouteTable::numSlots; ++n)
        slotIds[(size_t) (n - 1)] = ModulationSlotIds::forSlot (n);
}

ModulationRouteEditor::SlotParameters ModulationRouteEditor::getSlotParameters (int slot) const
{
    // All five pointers stay null for a slot out of range, and any one of them is null when the
    // state lacks that parameter.
    if (! juce::isPositiveAndBelow (slot, ModEqRouteTable::numSlots))
        return {};

    const auto& ids = slotIds[(size_t) slot];
    return { parameterState.getParameter (ids.source), parameterState.getParameter (ids.destination),
             parameterState.getParameter (ids.grainDestination), parameterState.getParameter (ids.eqDestination),
             parameterState.getParameter (ids.depth) };
}

bool ModulationRouteEditor::isSlotFree (int slot) const
{
    return juce::isPositiveAndBelow (slot, ModEqRouteTable::numSlots) && isModulationSlotFree (parameterState, slotIds[(size_t) slot]);
}

//==============================================================================
int ModulationRouteEditor::setModulationRoute (int source, int destination, int lane, const juce::String& parameterId,
                                               const juce::String& displayText)
{
    if (! (isRorizorozModDestination (destination) && juce::isPositiveAndBelow (lane, ModEqRouteTable::numLanes)))
        lane = noLane;

    auto label = parameterId;
    auto display = displayText;

    // Text given by the caller wins; the chain is only asked when a piece is missing, and then
    // only that piece is filled in.
    if (lane != noLane && (label.isEmpty() || display.isEmpty()))
    {
        if (const auto target = resolveEqModDestination (destination, lane, parameterId))
        {
            if (label.isEmpty())
                label = target->parameterId;

            if (display.isEmpty())
                display = target->displayText;
        }
    }

    for (int slot = 0; slot < ModEqRouteTable::numSlots; ++slot)
    {
        if (! isSlotFree (slot))
            continue;

        const auto p = getSlotParameters (slot);
        const auto& ids = slotIds[(size_t) slot];

        // Depth is centred while the selectors are still 0, so the route starts without effect
        // instead of at whatever depth the slot held last.
        p.depth->setValueNotifyingHost (centredDepth);
        // The lane has to be stored before clearSlotEqInstance runs below, because the rebind
        // reads it back from this property.
        parameterState.state.setProperty (ids.lane, lane, nullptr);
        setOrRemoveProperty (ids.parameterId, label);
        setOrRemoveProperty (ids.display, display);
        setModulationChoiceIndex (*p.source, source);
        setModulationChoiceIndex (*p.destination, destination);
        clearSlotEqInstance (slot);

        // Called once per created route; when no slot is free, nothing has changed and it is not
        // called.
        if (callbacks.routesChanged)
            callbacks.routesChanged();

        return slot;
    }

    return -1;
}

void ModulationRouteEditor::clearModulationSlot (int slot)
{
    if (! juce::isPositiveAndBelow (slot, ModEqRouteTable::numSlots))
        return;

    const auto p = getSlotParameters (slot);
    const auto& ids = slotIds[(size_t) slot];

    // The helper skips null pointers, so a slot that lacks a parameter can still be cleared. The
    // EQ band goes to 0 ahead of clearSlotEqInstance, whose rebind reads the band from its
    // parameter.
    setNormalisedNotifyingHost (p.grainDestination, 0.0f);
    setNormalisedNotifyingHost (p.eqDestination, 0.0f);
    clearSlotEqInstance (slot);
    setNormalisedNotifyingHost (p.source, 0.0f);
    setNormalisedNotifyingHost (p.destination, 0.0f);
    setNormalisedNotifyingHost (p.depth, 0.0f);

    for (const auto& property : { ids.lane, ids.parameterId, ids.display })
        parameterState.state.removeProperty (property, nullptr);

    if (callbacks.routesChanged)
        callbacks.routesChanged();
}

std::optional<ModulationRouteEditor::ChainTarget> ModulationRouteEditor::resolveEqModDestination (
    int destination, int lane, const juce::String& parameterId) const
{
    if (! juce::isPositiveAndBelow (lane, ModEqRouteTable::numLanes) || ! callbacks.getChainTargets)
        return std::nullopt;

    const auto targets = callbacks.getChainTargets();
    const auto matches = [destination, lane] (const ChainTarget& t) { return t.destination == destination && t.lane == lane; };

    // The whole list is searched for the exact id first, so a later exact match beats an earlier
    // partial one. With targets A and B at the same destination and lane, B's id returns B, while
    // an empty or unknown id returns A.
    if (parameterId.isNotEmpty())
        for (const auto& target : targets)
            if (matches (target) && target.parameterId == parameterId)
                return target;

    for (const auto& target : targets)
        if (matches (target))
            return target;

    return std::nullopt;
}

//==============================================================================
void ModulationRouteEditor::rebindSlotEqRoute (int slot)
{
    if (! juce::isPositiveAndBelow (slot, ModEqRouteTable::numSlots))
        return;

    const auto& ids = slotIds[(size_t) slot];
    const auto& state = parameterState.state;
    const auto* eqBand = parameterState.getRawParameterValue (ids.eqDestination);

    // Absent values have defaults: no instance property gives an empty id, no lane property gives
    // -1, and no band parameter gives 0. Whether the binding resolved is not passed on to the
    // caller.
    routeTable.setSlotDestination (slot, state.getProperty (ids.eqInstance).toString(),
                                   (int) state.getProperty (ids.lane, noLane),
                                   eqBand != nullptr ? juce::roundToInt (eqBand->load()) : 0);
}

void ModulationRouteEditor::clearSlotEqInstance (int slot)
{
    if (! juce::isPositiveAndBelow (slot, ModEqRouteTable::numSlots))
        return;

    parameterState.state.removeProperty (slotIds[(size_t) slot].eqInstance, nullptr);
    // Must follow the removal, so that the table receives the empty id and not the old one.
    rebindSlotEqRoute (slot);
}

void ModulationRouteEditor::setOrRemoveProperty (const juce::Identifier& property, const juce::String& text)
{
    // Empty text removes the property, so a reused slot does not keep the label of its previous
    // route.
    if (text.isNotEmpty())
        parameterState.state.setProperty (property, text, nullptr);
    else
        parameterState.state.removeProperty (property, nullptr);
}
