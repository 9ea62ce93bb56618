/*
 * Edits the engine's module chain, keeps each EQ module paired with an instance record, and turns
 * the module count into a latency figure. Plain edits go straight to the engine. Adding or
 * removing an EQ also passes through the instance store, and on success ends by rewriting the
 * chain tree from the engine. Latency is reported directly after additions and removals that may
 * change it, or later through a stale flag that the engine's change callback sets and
 * updateLatencyWhenStale clears.
 */
#include "ProcessorFxChain.h"

#include "RorizorozChainState.h"
#include "FX/Modules/SpectralPrism.h"
#include "FX/OrvaneEqChainRecords.h"
#include "FX/OrvaneEQ/OrvaneEQ.h"
#include "FX/RorizorozEngine.h"
#include "Processor/Modulation/FxLaneModulationTargets.h"
#include "Processor/Modulation/OrvaneEqAnalyzerBridge.h"
#include "Processor/Modulation/OrvaneEqInstances.h"

ProcessorFxChain::ProcessorFxChain (juce::AudioProcessorValueTreeState& p, ModEqRouteTable& routeTable,
                                    ORVANE::DSP::OrvaneEQAnalyzerService& analyzer, OrvaneEqAnalyzerBridge& bridge,
                                    Callbacks c)
    : parameters (p), analyzerBridge (bridge), callbacks (std::move (c)), engine (std::make_unique<RorizorozEngine>())
{
    // After a chain edit the timer reports the chain's latency anew.
    engine->onChainChanged = [this]
    {
        latencyStale = true;

        // This is the one callback that may be left empty; the others are called without a check,
        // and an empty std::function would throw.
        if (callbacks.latencyMarked)
            callbacks.latencyMarked();
    };
    // Looks up eqInstances when called, not now: the store is created after the chain state that
    // receives this lambda, so the chain state must not call it during its own construction.
    const auto moveEqInstance = [this] (const juce::String& instanceId, int position, int lane) {
        return eqInstances->reassignLanes (instanceId, position, lane);
    };
    chainState = std::make_unique<RorizorozChainState> (parameters, RorizorozChainState::Callbacks {
        [this] { return engine.get(); },
        [this] { callbacks.refreshParameterSnapshot(); },
        moveEqInstance });
    eqInstances = std::make_unique<OrvaneEqInstances> (parameters, routeTable, analyzer, OrvaneEqInstances::Callbacks {
        [this] { return engine.get(); },
        [this] { callbacks.changed(); } });
}

// Defaulted here, where the types held by unique_ptr are complete. Members go in reverse order of
// declaration, so the engine outlives the chain state and the EQ instances that reach it through
// their callbacks.
ProcessorFxChain::~ProcessorFxChain() = default;

//==============================================================================
juce::String ProcessorFxChain::addModule (int insertIndex, const juce::String& moduleType)
{
    const auto moduleId = engine->addModule (insertIndex, moduleType);
    updateLatency();
    return moduleId;
}

void ProcessorFxChain::removeModule (const juce::String& moduleId)
{
    engine->removeModule (moduleId);
    updateLatency();
}

// Reports no latency, since the figure depends on how many modules there are and not on their
// order.
void ProcessorFxChain::moveModule (int fromIndex, int toIndex)
{
    engine->moveModule (fromIndex, toIndex);
}

void ProcessorFxChain::setModuleBypassed (const juce::String& moduleId, bool bypassed)
{
    engine->setModuleBypassed (moduleId, bypassed);
}

void ProcessorFxChain::setModuleLabel (const juce::String& moduleId, const juce::String& label, bool notify)
{
    engine->setModuleLabel (moduleId, label, notify);
}

//==============================================================================
juce::String ProcessorFxChain::addOrvaneEqModule (int insertIndex)
{
    const auto moduleId = engine->addModule (insertIndex, "OrvaneEQ");
    // Attaching needs the module's actual place and lane, so both are read back from the engine by
    // id instead of trusting insertIndex.
    const int position = engine->findEntryIndexById (moduleId);

    if (position < 0)
        return {};

    const auto& entry = engine->getEntry (position);
    auto instanceId = eqInstances->attach (position, entry.lane);
    auto* eq = dynamic_cast<ORVANE::DSP::OrvaneEQ*> (entry.module);

    // An instance without an analyzer slot is not kept: it is detached and its id cleared, which
    // leads into the module removal below.
    if (instanceId.isNotEmpty() && (eq == nullptr || ! analyzerBridge.bindModule (*eq, instanceId)))
    {
        eqInstances->detach (instanceId);
        instanceId.clear();
    }

    if (instanceId.isEmpty())
    {
        engine->removeModule (moduleId);
        return {};
    }

    // The tree is written first so that it already holds the new module when its parameters are
    // restored.
    chainState->writeChainTreeFromEngine();
    chainState->restoreModuleParameters (moduleId, "OrvaneEQ");
    return instanceId;
}

bool ProcessorFxChain::removeOrvaneEqModule (const juce::String& instanceId)
{
    RorizorozLaneRef ref;

    // The lane is resolved before detaching, while the instance is still in place; it is the only
    // link from the instance id to the engine's module.
    if (! resolveRorizorozParameterLane (parameters.state, instanceId, ref))
        return false;

    juce::String moduleId;

    for (int i = 0; i < engine->getNumModules() && moduleId.isEmpty(); ++i)
        if (const auto& entry = engine->getEntry (i); entry.moduleType == "OrvaneEQ" && entry.lane == ref.lane)
            moduleId = entry.moduleId;

    // A failed detach returns with the module still in the engine. If no module matched the lane,
    // the instance is still detached and the call succeeds.
    if (! eqInstances->detach (instanceId))
        return false;

    if (moduleId.isNotEmpty())
    {
        if (auto* eq = dynamic_cast<ORVANE::DSP::OrvaneEQ*> (engine->findModule ("OrvaneEQ", ref.lane)))
            eq->clearTelemetry();

        engine->removeModule (moduleId);
    }

    chainState->writeChainTreeFromEngine();
    updateLatency();
    return true;
}

void ProcessorFxChain::updateLatency()
{
    int prisms = 0;

    // Counts by type alone, so a bypassed Prism still adds its delay. Two Prisms report 2 *
    // dryDelaySamples, and a chain without any reports 0.
    for (int i = 0; i < engine->getNumModules(); ++i)
        prisms += engine->getEntry (i).moduleType == "Prism" ? 1 : 0;

    callbacks.setLatencySamples (prisms * SpectralPrism::dryDelaySamples);
}

void ProcessorFxChain::updateLatencyWhenStale()
{
    // Reads and clears the flag in one step before reporting, so a mark set during the report
    // survives for the next call.
    if (latencyStale.exchange (false))
        updateLatency();
}

void ProcessorFxChain::syncEqInstancesFromChain()
{
    eqInstances->syncFromChain();
}

std::vector<StagedRestore::FxModulationTarget> ProcessorFxChain::getModulationTargets() const
{
    std::vector<StagedRestore::FxModulationTarget> targets;

    for (auto& target : buildFxLaneModulationTargets (engine.get()))
        targets.push_back ({ target.destinationId, target.lane, std::move (target.parameterId), std::move (target.displayName) });

    return targets;
}
