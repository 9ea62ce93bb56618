/*
 * Gives the processor its own chain editing on top of fxEngine, with EQ instances attached, bound
 * to an analyzer slot and detached alongside their modules. An EQ addition is undone step by step
 * if attaching or binding fails, and otherwise ends with the chain tree written and the module's
 * parameters restored. Latency is recounted from the engine's entries and passed straight to the
 * host through setLatencySamples. The plain edits, the latency count and the instance sync accept
 * a missing engine or instance store.
 */
#include "CopperWrenAudioProcessor.h"

#include "RorizorozChainState.h"
#include "FX/Modules/SpectralPrism.h"
#include "FX/OrvaneEqChainRecords.h"
#include "FX/OrvaneEQ/OrvaneEQ.h"
#include "FX/RorizorozEngine.h"
#include "Processor/Modulation/FxLaneModulationTargets.h"
#include "Processor/Modulation/OrvaneEqInstances.h"

// The FX chain's editing, its ORVANE EQ modules and its latency.

//==============================================================================
juce::String CopperWrenAudioProcessor::addModule (int insertIndex, const juce::String& moduleType)
{
    // Without an engine the caller gets an empty id, and the reported latency stays as it was.
    if (fxEngine == nullptr)
        return {};

    const auto moduleId = fxEngine->addModule (insertIndex, moduleType);
    updateFxChainLatency();
    return moduleId;
}

void CopperWrenAudioProcessor::removeModule (const juce::String& moduleId)
{
    if (fxEngine != nullptr)
        fxEngine->removeModule (moduleId);

    // Runs even without an engine, in which case the count is zero and a latency of 0 is reported.
    updateFxChainLatency();
}

void CopperWrenAudioProcessor::moveModule (int fromIndex, int toIndex)
{
    if (fxEngine != nullptr)
        fxEngine->moveModule (fromIndex, toIndex);
}

void CopperWrenAudioProcessor::setModuleBypassed (const juce::String& moduleId, bool bypassed)
{
    if (fxEngine != nullptr)
        fxEngine->setModuleBypassed (moduleId, bypassed);
}

void CopperWrenAudioProcessor::setModuleLabel (const juce::String& moduleId, const juce::String& label, bool notify)
{
    if (fxEngine != nullptr)
        fxEngine->setModuleLabel (moduleId, label, notify);
}

//==============================================================================
juce::String CopperWrenAudioProcessor::addOrvaneEqModule (int insertIndex)
{
    const auto moduleId = fxEngine->addModule (insertIndex, "OrvaneEQ");
    const int position = fxEngine->findEntryIndexById (moduleId);

    // The id is not in the chain, so there is no entry to attach to and nothing to roll back.
    if (position < 0)
        return {};

    const auto& entry = fxEngine->getEntry (position);
    auto instanceId = attachOrvaneEqInstance (position, entry.lane);
    auto* eq = dynamic_cast<ORVANE::DSP::OrvaneEQ*> (entry.module);

    // Binding is tried only once attaching has given an id. If the entry holds no OrvaneEQ object
    // or the slot is refused, the instance is detached before its module is removed.
    if (instanceId.isNotEmpty() && (eq == nullptr || ! bindOeqAnalyzerSlot (*eq, instanceId)))
    {
        detachOrvaneEqInstance (instanceId);
        instanceId.clear();
    }

    // Reached both when attaching gave no id and when binding failed, so a single removal covers
    // the two cases.
    if (instanceId.isEmpty())
    {
        fxEngine->removeModule (moduleId);
        return {};
    }

    writeRorizorozChainFromEngine();
    restoreRorizorozModuleParameters (moduleId, "OrvaneEQ");
    return instanceId;
}

bool CopperWrenAudioProcessor::removeOrvaneEqModule (const juce::String& instanceId)
{
    RorizorozLaneRef ref;

    if (! resolveRorizorozParameterLane (parameters.state, instanceId, ref))
        return false;

    juce::String moduleId;

    // Stops at the first OrvaneEQ entry on the instance's lane. Type and lane together pick the
    // module, because the entry is not matched by instance id.
    for (int i = 0; i < fxEngine->getNumModules() && moduleId.isEmpty(); ++i)
        if (const auto& entry = fxEngine->getEntry (i); entry.moduleType == "OrvaneEQ" && entry.lane == ref.lane)
            moduleId = entry.moduleId;

    if (! detachOrvaneEqInstance (instanceId))
        return false;

    if (moduleId.isNotEmpty())
    {
        // Telemetry is cleared while the engine still holds the module; after removeModule this
        // pointer must not be used.
        if (auto* eq = dynamic_cast<ORVANE::DSP::OrvaneEQ*> (fxEngine->findModule ("OrvaneEQ", ref.lane)))
            eq->clearTelemetry();

        fxEngine->removeModule (moduleId);
    }

    writeRorizorozChainFromEngine();
    updateFxChainLatency();
    return true;
}

void CopperWrenAudioProcessor::updateFxChainLatency()
{
    // Stays 0 when there is no engine. Three Prism entries, bypassed or not, give 3 *
    // dryDelaySamples.
    int prisms = 0;

    if (fxEngine != nullptr)
        for (int i = 0; i < fxEngine->getNumModules(); ++i)
            prisms += fxEngine->getEntry (i).moduleType == "Prism" ? 1 : 0;

    setLatencySamples (prisms * SpectralPrism::dryDelaySamples);
}

void CopperWrenAudioProcessor::syncOrvaneEqInstancesFromChain()
{
    if (eqInstances != nullptr)
        eqInstances->syncFromChain();
}

std::vector<StagedRestore::FxModulationTarget> CopperWrenAudioProcessor::getFxChainModulationTargets() const
{
    std::vector<StagedRestore::FxModulationTarget> targets;

    // The two strings are moved out of each built target, which is not read again; the destination
    // id and lane are copied.
    for (auto& target : buildFxLaneModulationTargets (fxEngine.get()))
        targets.push_back ({ target.destinationId, target.lane, std::move (target.parameterId), std::move (target.displayName) });

    return targets;
}
