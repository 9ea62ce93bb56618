#include "CopperWrenAudioProcessor.h"

#include "RorizorozChainState.h"
#include "FX/Modules/SpectralPrism.h"
#include "FX/OrvaneEqChainRecords.h"
#include "FX/OrvaneEQ/OrvaneEQ.h"
#include "FX/RorizorozEngine.h"
#include "Processor/Modulation/OrvaneEqInstances.h"

// The FX chain's state trees, its ORVANE EQ instances and its latency.

//==============================================================================
juce::String CopperWrenAudioProcessor::attachOrvaneEqInstance (int insertIndex, int lane)
{
    return eqInstances->attach (insertIndex, lane);
}

bool CopperWrenAudioProcessor::detachOrvaneEqInstance (const juce::String& instanceId)
{
    return eqInstances->detach (instanceId);
}

bool CopperWrenAudioProcessor::reassignOrvaneEqLanes (const juce::String& instanceId, int insertIndex, int newLane)
{
    return eqInstances->reassignLanes (instanceId, insertIndex, newLane);
}

juce::String CopperWrenAudioProcessor::addOrvaneEqModule (int insertIndex)
{
    const auto moduleId = fxEngine->addModule (insertIndex, "OrvaneEQ");
    const int position = fxEngine->findEntryIndexById (moduleId);

    if (position < 0)
        return {};

    const auto& entry = fxEngine->getEntry (position);
    auto instanceId = attachOrvaneEqInstance (position, entry.lane);
    auto* eq = dynamic_cast<ORVANE::DSP::OrvaneEQ*> (entry.module);

    if (instanceId.isNotEmpty() && (eq == nullptr || ! bindOeqAnalyzerSlot (*eq, instanceId)))
    {
        detachOrvaneEqInstance (instanceId);
        instanceId.clear();
    }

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

    for (int i = 0; i < fxEngine->getNumModules() && moduleId.isEmpty(); ++i)
        if (const auto& entry = fxEngine->getEntry (i); entry.moduleType == "OrvaneEQ" && entry.lane == ref.lane)
            moduleId = entry.moduleId;

    if (! detachOrvaneEqInstance (instanceId))
        return false;

    if (moduleId.isNotEmpty())
    {
        if (auto* eq = dynamic_cast<ORVANE::DSP::OrvaneEQ*> (fxEngine->findModule ("OrvaneEQ", ref.lane)))
            eq->clearTelemetry();

        fxEngine->removeModule (moduleId);
    }

    writeRorizorozChainFromEngine();
    updateFxChainLatency();
    return true;
}

bool CopperWrenAudioProcessor::routeModulationToOeqParameter (int slot, const juce::String& instanceId)
{
    return eqInstances->routeSlotToInstance (slot, instanceId);
}

void CopperWrenAudioProcessor::refreshOeqModulationDisplayNames()
{
    eqInstances->refreshDisplayNames();
}

//==============================================================================
void CopperWrenAudioProcessor::initialiseRorizorozStateTrees()
{
    chainState->initialiseStateTrees();
}

void CopperWrenAudioProcessor::syncRorizorozModuleStates()
{
    chainState->syncModuleStates();
}

void CopperWrenAudioProcessor::restoreRorizorozModuleParameters (const juce::String& moduleId, const juce::String& typeName)
{
    chainState->restoreModuleParameters (moduleId, typeName);
}

juce::StringArray CopperWrenAudioProcessor::restoreRorizorozChain()
{
    return chainState->restoreChain();
}

void CopperWrenAudioProcessor::writeRorizorozChainFromEngine()
{
    chainState->writeChainTreeFromEngine();
}

void CopperWrenAudioProcessor::updateFxChainLatency()
{
    int prisms = 0;

    if (fxEngine != nullptr)
        for (int i = 0; i < fxEngine->getNumModules(); ++i)
            prisms += fxEngine->getEntry (i).moduleType == "Prism" ? 1 : 0;

    setLatencySamples (prisms * SpectralPrism::dryDelaySamples);
}
