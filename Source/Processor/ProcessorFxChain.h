#pragma once

#include "FX/ModularFXEngine.h"
#include "Processor/State/StagedRestore.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class ModEqRouteTable;
class OrvaneEqAnalyzerBridge;
class OrvaneEqInstances;
class RorizorozChainState;
class RorizorozEngine;

namespace ORVANE::DSP { class OrvaneEQAnalyzerService; }

/*  The FX chain of one processor: the chain engine, its state trees (RorizorozChainState), its
    ORVANE EQ instances (Modulation/OrvaneEqInstances), its editing and the latency it reports.

    The processor forwards its ModularFXEngine operations here; adding or removing a module
    reports the chain's latency anew, and any other chain edit marks it for the processor's next
    timer tick. Message thread; the engine's audio side belongs to the processing block.
*/
class ProcessorFxChain final : public ModularFXEngine
{
public:
    struct Callbacks
    {
        /** Refreshes the parameter snapshot so the audio thread sees newly written values. */
        std::function<void()> refreshParameterSnapshot;

        /** Something the pages show of the chain changed. */
        std::function<void()> changed;

        /** Reports the chain's latency in samples to the host. */
        std::function<void (int)> setLatencySamples;

        /** A chain edit left the latency for the processor's timer, which is to tick soon. */
        std::function<void()> latencyMarked;
    };

    /** Makes the engine (which starts its timer), the state trees and the EQ instances. */
    ProcessorFxChain (juce::AudioProcessorValueTreeState& parameters, ModEqRouteTable& routeTable,
                      ORVANE::DSP::OrvaneEQAnalyzerService& analyzer, OrvaneEqAnalyzerBridge& analyzerBridge,
                      Callbacks callbacks);
    ~ProcessorFxChain() override;

    RorizorozEngine& getEngine() noexcept { return *engine; }
    RorizorozChainState& getChainState() noexcept { return *chainState; }
    OrvaneEqInstances& getEqInstances() noexcept { return *eqInstances; }

    //==============================================================================
    juce::String addModule (int insertIndex, const juce::String& moduleType) override;
    void removeModule (const juce::String& moduleId) override;
    void moveModule (int fromIndex, int toIndex) override;
    void setModuleBypassed (const juce::String& moduleId, bool bypassed) override;
    void setModuleLabel (const juce::String& moduleId, const juce::String& label, bool notify) override;

    /** The rack's whole addition of an ORVANE EQ: the module at the insert index, its instance
        and its analyzer slot, then the chain tree rewritten. Returns the instance id, or empty
        text with the chain unchanged.
    */
    juce::String addOrvaneEqModule (int insertIndex);

    /** The rack's whole removal of an ORVANE EQ instance and its module. */
    bool removeOrvaneEqModule (const juce::String& instanceId);

    /** Rebuilds the route table, the analyzer slots and the EQ modules' telemetry identities
        from the chain state's ORVANE EQ instances and the slot parameters.
    */
    void syncEqInstancesFromChain();

    /** Reports the chain's latency to the host: each Spectral Prism module delays the signal
        by SpectralPrism::dryDelaySamples.
    */
    void updateLatency();

    /** Reports the latency when a chain edit has marked it since the last call (the timer). */
    void updateLatencyWhenStale();

    bool isLatencyStale() const noexcept { return latencyStale.load(); }

    /** The modulation targets of the modules in the chain, as the route editor and the
        restore take them.
    */
    std::vector<StagedRestore::FxModulationTarget> getModulationTargets() const;

private:
    juce::AudioProcessorValueTreeState& parameters;
    OrvaneEqAnalyzerBridge& analyzerBridge;
    Callbacks callbacks;
    std::atomic<bool> latencyStale { false };

    std::unique_ptr<RorizorozEngine> engine;
    std::unique_ptr<RorizorozChainState> chainState;
    std::unique_ptr<OrvaneEqInstances> eqInstances;

    JUCE_DECLARE_NON_COPYABLE (ProcessorFxChain)
};
