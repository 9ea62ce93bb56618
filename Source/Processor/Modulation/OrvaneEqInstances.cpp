/*
 * Attaching and moving an instance write the chain records first, then the route table, then the
 * analyzer slot, because a slot is bound with the serial and epoch the table holds for a
 * registered instance; detaching runs in the reverse order. syncFromChain instead reads the whole
 * chain state and the slot parameters and rebuilds the rest from them. A write guard taken by an
 * operation lives until it returns, so the changed callback runs inside it. refreshDisplayNames
 * leaves the routes alone and only rewrites their texts.
 */
#include "OrvaneEqInstances.h"

#include "FX/OrvaneEQ/OrvaneEQ.h"
#include "FX/OrvaneEqChainRecords.h"
#include "FX/RorizorozEngine.h"
#include "FX/RorizorozStateTrees.h"
#include "Parameters/FxParameterState.h"
#include "Parameters/OrvaneEqLaneParameters.h"
#include "Parameters/OrvaneEqStateRepair.h"

namespace
{
constexpr int numLanes = ModEqRouteTable::numLanes;
constexpr int parametersPerDestinationBand = 5;
constexpr int laneEntriesPerBand = 9;

/** The lane-table entries of a band that a modulation destination can drive: freq, q, gain,
    dyn_thresh and dyn_amt.
*/
constexpr std::array<int, parametersPerDestinationBand> destinationEntries { 1, 2, 3, 7, 8 };

/** Whether the chain's Slot of this instance on the lane is bypassed. */
bool isInstanceBypassed (const juce::ValueTree& state, int lane, const juce::String& instanceId)
{
    using namespace rorizoroz;

    // The first Slot that matches type, lane and id decides; a Slot without the bypass property,
    // like an instance without a Slot, counts as not bypassed.
    for (const auto& slot : state.getChildWithName (chainType))
        if (slot.hasType (slotType) && slot[typeProperty].toString() == orvaneEqTypeName && readLane (slot) == lane
            && slot[instanceIdProperty].toString() == instanceId)
            return (int) slot.getProperty (bypassProperty, 0) != 0;

    return false;
}
} // namespace

OrvaneEqInstances::OrvaneEqInstances (juce::AudioProcessorValueTreeState& p, ModEqRouteTable& routeTable,
                                      ORVANE::DSP::OrvaneEQAnalyzerService& service, Callbacks c)
    : parameters (p), routes (routeTable), analyzer (service), callbacks (std::move (c))
{
    for (int n = 1; n <= ModEqRouteTable::numSlots; ++n)
        slotIds[(size_t) (n - 1)] = ModulationSlotIds::forSlot (n);
}

void OrvaneEqInstances::notifyChanged()
{
    if (callbacks.changed)
        callbacks.changed();
}

int OrvaneEqInstances::readEqDestination (int slot) const
{
    // A missing parameter reads as 0, which stands for no EQ destination. The raw value is a
    // float, so it is rounded rather than truncated: 7.9999 must give 8.
    const auto* value = parameters.getRawParameterValue (slotIds[(size_t) slot].eqDestination);
    return value != nullptr ? juce::roundToInt (value->load()) : 0;
}

//==============================================================================
juce::String OrvaneEqInstances::attach (int insertIndex, int lane)
{
    const ModRouteTableWriteGuard write (routes);
    const auto instanceId = addOrvaneEqSlotToChainState (parameters.state, insertIndex, lane);

    if (instanceId.isEmpty())
        return {};

    if (! routes.registerInstance (instanceId, lane))
    {
        // Registration failed, so the records just written are taken out again; otherwise the
        // chain would name an instance the table does not know.
        removeOrvaneEqSlotFromChainState (parameters.state, instanceId);
        return {};
    }

    const auto record = routes.findInstance (instanceId);
    const auto serial = record ? record->serial : 0;

    // Serial and epoch identify the binding, and 0 in either means there is nothing to bind to.
    // The attachment still succeeds then, only without an analyzer binding.
    if (const auto generation = routes.getCurrentEpoch(); serial != 0 && generation != 0)
        analyzer.bindSlot (lane, serial, generation);

    notifyChanged();
    return instanceId;
}

bool OrvaneEqInstances::detach (const juce::String& instanceId)
{
    RorizorozLaneRef ref;

    if (! resolveRorizorozParameterLane (parameters.state, instanceId, ref))
        return false;

    juce::Array<int> routedSlots;

    for (int slot = 0; slot < ModEqRouteTable::numSlots; ++slot)
        if (parameters.state[slotIds[(size_t) slot].eqInstance].toString() == instanceId)
            routedSlots.add (slot);

    const ModRouteTableWriteGuard write (routes);
    analyzer.releaseSlot (ref.lane);

    for (const auto slot : routedSlots)
        orvane::params::setParameterPlainValueClamped (parameters, slotIds[(size_t) slot].eqDestination, 0.0f);

    routes.unregisterInstance (instanceId);

    if (! removeOrvaneEqSlotFromChainState (parameters.state, instanceId))
        return false;

    notifyChanged();
    return true;
}

bool OrvaneEqInstances::reassignLanes (const juce::String& instanceId, int insertIndex, int newLane)
{
    RorizorozLaneRef ref;

    if (! resolveRorizorozParameterLane (parameters.state, instanceId, ref))
        return false;

    // The move rewrites the lane in the chain records, so the old one is kept here to know which
    // analyzer slot to release.
    const int oldLane = ref.lane;
    const ModRouteTableWriteGuard write (routes);

    if (! moveOrvaneEqSlotInChainState (parameters.state, instanceId, insertIndex, newLane))
        return false;

    if (routes.moveInstance (instanceId, newLane) < 0)
        return false;

    const auto record = routes.findInstance (instanceId);
    const auto serial = record ? record->serial : 0;

    // Going from lane 2 to lane 5 releases slot 2 and binds slot 5. A move that changes only the
    // insert index must not release, since old and new slot are the same; it just binds again
    // under the current epoch.
    if (oldLane != newLane)
        analyzer.releaseSlot (oldLane);

    if (const auto generation = routes.getCurrentEpoch(); serial != 0 && generation != 0)
        analyzer.bindSlot (newLane, serial, generation);

    notifyChanged();
    return true;
}

void OrvaneEqInstances::syncFromChain()
{
    std::array<ModEqInstanceSpec, numLanes> instances {};
    std::array<ModRouteSpec, ModEqRouteTable::numSlots> slotRoutes {};
    const auto& state = parameters.state;

    for (int lane = 0; lane < numLanes; ++lane)
    {
        const auto moduleState = findOrvaneEqModuleStateForLane (state, lane);

        // An invalid tree yields an empty id, so the property can be read before validity is
        // tested. Lanes without a module or an id keep their default entry and are skipped in the
        // second pass.
        if (const auto id = moduleState[rorizoroz::instanceIdProperty].toString(); moduleState.isValid() && id.isNotEmpty())
            instances[(size_t) lane] = { true, id, lane };
    }

    const auto plainValue = [this] (const juce::String& id)
    {
        const auto* value = parameters.getRawParameterValue (id);
        return value != nullptr ? value->load() : 0.0f;
    };

    for (size_t i = 0; i < slotRoutes.size(); ++i)
    {
        const auto& ids = slotIds[i];
        auto& route = slotRoutes[i];
        route.source = juce::roundToInt (plainValue (ids.source));
        route.destination = juce::roundToInt (plainValue (ids.destination));
        route.grainTarget = juce::roundToInt (plainValue (ids.grainDestination));
        route.eqParameter = juce::roundToInt (plainValue (ids.eqDestination));
        route.depth = plainValue (ids.depth);
        route.lane = (int32_t) state.getProperty (ids.lane, -1);
        route.instanceId = state.getProperty (ids.eqInstance).toString();
    }

    // Every slot is let go before the rebuild, so no binding made under an earlier serial or epoch
    // outlives the registration it belonged to.
    for (int lane = 0; lane < numLanes; ++lane)
        analyzer.releaseSlot (lane);

    const auto generation = routes.rebuild (instances, slotRoutes).epoch;
    auto* engine = getEngine();

    for (int lane = 0; lane < numLanes; ++lane)
    {
        const auto& candidate = instances[(size_t) lane];

        if (! candidate.present)
            continue;

        const auto record = routes.findInstance (candidate.instanceId);

        if (! record || record->serial == 0 || generation == 0)
            continue;

        const auto serial = record->serial;

        if (! analyzer.isSlotBound (lane, serial, generation))
            analyzer.bindSlot (lane, serial, generation);

        auto* eq = engine != nullptr ? dynamic_cast<ORVANE::DSP::OrvaneEQ*> (engine->findModule (rorizoroz::orvaneEqTypeName, lane))
                                     : nullptr;

        if (eq == nullptr)
            continue;

        eq->bindTelemetry (&analyzer, lane, serial, generation);

        // The panel turns the analysis on again while it is shown.
        if (analyzer.isSlotBound (lane, serial, generation))
        {
            // The setters take only the lane, so the binding is tested again before each one;
            // otherwise a flag could land on a slot that belongs to another registration.
            analyzer.setSlotEnabled (lane, false);

            if (analyzer.isSlotBound (lane, serial, generation))
                analyzer.setSlotDemand (lane, 0);
        }

        if (analyzer.isSlotBound (lane, serial, generation))
            analyzer.setSlotBypassed (lane, isInstanceBypassed (state, lane, candidate.instanceId));
    }
}

//==============================================================================
bool OrvaneEqInstances::routeSlotToInstance (int slot, const juce::String& instanceId)
{
    RorizorozLaneRef ref;

    if (! juce::isPositiveAndBelow (slot, ModEqRouteTable::numSlots)
        || ! resolveRorizorozParameterLane (parameters.state, instanceId, ref))
        return false;

    const ModRouteSlotWriteGuard write (routes, slot);

    if (! writeModSlotLaneProperties (parameters.state, slot, instanceId))
        return false;

    // The route takes the band parameter the slot already names. Listeners are told even when it
    // does not resolve, because the slot's lane and instance properties have been written by then.
    const bool resolved = routes.setSlotDestination (slot, instanceId, ref.lane, readEqDestination (slot));
    notifyChanged();
    return resolved;
}

void OrvaneEqInstances::refreshDisplayNames()
{
    // A ValueTree is a handle to shared data, so this copy edits the live state; the nullptr undo
    // manager keeps the texts out of the undo history.
    auto state = parameters.state;

    for (int slot = 0; slot < ModEqRouteTable::numSlots; ++slot)
    {
        const auto& ids = slotIds[(size_t) slot];
        const int destination = readEqDestination (slot);

        if (destination < 1 || destination > ModEqRouteTable::maxEqParameter)
        {
            clearSlotText (ids.parameterId, ids.display);
            continue;
        }

        // Destinations count from 1 in groups of five, table rows from 0 in groups of nine.
        // Destination 8 gives band 7 / 5 = 1 and entry 7 % 5 = 2, which is offset 3 (gain), so row
        // = 9 * 1 + 3 = 12, the gain of the band shown as B2.
        const int band = (destination - 1) / parametersPerDestinationBand;
        const int row = laneEntriesPerBand * band + destinationEntries[(size_t) ((destination - 1) % parametersPerDestinationBand)];
        const int lane = (int) state.getProperty (ids.lane, -1);
        const auto instanceId = state[ids.eqInstance].toString();
        const auto record = instanceId.isNotEmpty() ? routes.findInstance (instanceId) : std::nullopt;

        // The route is live only if the instance is still registered on the lane stored with the
        // slot. A slot that stores lane 2 for an instance registered on lane 5 gets its EQ texts
        // cleared.
        if (record && record->fxSlot == lane && juce::isPositiveAndBelow (lane, numLanes))
        {
            const auto& spec = oeqLaneParameterSpecs[(size_t) row];
            state.setProperty (ids.parameterId, makeOeqLaneParamId ((uint32_t) lane, spec.suffix), nullptr);
            state.setProperty (ids.display, "ORVANE EQ / B" + juce::String (band + 1) + " / " + spec.stateKey, nullptr);
        }
        else
        {
            clearSlotText (ids.parameterId, ids.display);
        }
    }
}

void OrvaneEqInstances::clearSlotText (const juce::Identifier& parameterIdKey, const juce::Identifier& displayKey)
{
    auto state = parameters.state;

    if (rorizoroz::isOeqRouteText (state[parameterIdKey].toString(), state[displayKey].toString()))
    {
        state.setProperty (parameterIdKey, juce::String(), nullptr);
        state.setProperty (displayKey, juce::String(), nullptr);
    }
}
