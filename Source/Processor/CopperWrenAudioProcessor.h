#pragma once

#include "OscillatorAtlasSource.h"
#include "OutputMeter.h"
#include "ParameterSnapshotReader.h"
#include "ProcessorEntryPoints.h"
#include "ProcessorFxChain.h"
#include "ProcessorVoices.h"
#include "ProcessorWavetables.h"
#include "FX/ModularFXEngine.h"
#include "FX/OrvaneEQ/OrvaneEQAnalyzerService.h"
#include "Genesis/GenesisParticipation.h"
#include "Online/PresetPreviewEngine.h"
#include "Online/StoreProducts.h"
#include "Parameters/ParameterLayout.h"
#include "Platform/TimerCallbackHold.h"
#include "Processor/Midi/Arpeggiator.h"
#include "Processor/Midi/KeyboardMidiQueue.h"
#include "Processor/Midi/PerformanceMidiState.h"
#include "Processor/Midi/ProcessorTransport.h"
#include "Processor/Modulation/BlockModulation.h"
#include "Processor/Modulation/ModulationSources.h"
#include "Processor/Modulation/ModEqRouteTable.h"
#include "Processor/Modulation/ModulationRouteEditor.h"
#include "Processor/Modulation/EnvelopeMsegShapes.h"
#include "Processor/Modulation/OrvaneEqAnalyzerBridge.h"
#include "Processor/NoteDna/NoteDnaAuthoringController.h"
#include "Processor/NoteDna/NoteDnaRuntimeStore.h"
#include "Voice/Filters/AdvancedFilterAnalyzer.h"
#include "Wavetables/ContentFolders.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <memory>

class ForgeGenerationThread;
class MidiLearnManager;
class OscillatorSampleSlots;
class OscillatorSideState;
class ParameterReactions;
class PresetManager;
class SampleToWavetableJobs;
struct VoiceProcessorLink;
namespace fernquartz::updater { class ProductUpdaterLease; }

/*  The processor core.

    CopperWrenAudioProcessor is the one object a host or the standalone wrapper creates. It
    builds and owns every engine, manager, worker thread and timer of one instance and lives
    longer than any editor.

    Ownership and life cycle. The members below are declared in the order the constructor
    builds them; the compiler destroys them in reverse. Worker threads start during
    construction in this order: the preview player's pool worker, "ORVANE EQ Analyzer",
    "ORVANE Filter Core Analyzer", "OrvaneGenesisDataSubmitter", "ORVANE SampleAssetManager",
    "ORVANE SampleToWavetableConversion", "ORVANE Preset Scan Thread" (for the first scan of
    the presets; it ends when the scan is done) and last "ORVANE Forge Generator", after the
    first parameter snapshot; the processor timer starts right after it. The destructor stops
    every thread before it destroys anything that thread reads, each with a bounded wait:
    submitter 750 ms, sample managers 5000 ms each, Forge 500 ms, analyzers 1500 ms each,
    preset scan 2000 ms.

    The timer. It ticks every 16 ms while one of its jobs has work left and every 250 ms once
    none has: each job says whether it has, work handed over on the message thread brings the
    fast ticks back at once (wakeTimer), and what other threads leave, the audio thread's flags
    among it, waits for the next resting tick.

    Threads. Construction, destruction, the timer, editor creation and the settings calls run
    on the message thread. processBlock runs on the audio thread and never allocates, locks,
    waits or touches files; it reads parameters only through the parameter snapshot and
    routes only through the modulation route table.

    Where processor work lives. The processor owns its rooms and orders them; it does no
    subsystem's work itself. Its own files: this class and its life cycle
    (CopperWrenAudioProcessor.cpp) and the processing block in its order
    (ProcessorAudioBlock.cpp). Each subsystem's processor-side services are a class in their
    room, held here as one member and handed out by reference: state, leases, restore and undo
    in StateServices (ProcessorStateServices.h) over Processor/State; presets through
    getPresetManager() (Presets); routes, LFOs and macros, MSEG shapes, the block's modulation
    and ORVANE EQ instances in Processor/Modulation; Note DNA in Processor/NoteDna; MIDI learn,
    the arpeggiator, the host transport, the on-screen keyboard's queue and performance MIDI in
    Processor/Midi; what the pages read each block in Processor/Telemetry; the Genesis consent
    and submitter in Genesis; the Genesis previews and their restore in Genesis/Transactions,
    held by the state services. Beside this file: the FX chain (ProcessorFxChain), the voices and
    their samples (ProcessorVoices), the tables and wavetable files (ProcessorWavetables), the
    oscillators' samples, Forge and mutation state (OscillatorSampleSlots, OscillatorSideState)
    and what the atlas reads (OscillatorAtlasSource). New work goes in its room and callers
    reach it there; the names callers must reach through the processor itself are the thin
    forwards of ProcessorEntryPoints, in one place.
*/
class CopperWrenAudioProcessor final : public juce::AudioProcessor,
                                       public ModularFXEngine,
                                       public juce::AudioProcessorValueTreeState::Listener,
                                       public juce::ValueTree::Listener,
                                       public juce::ChangeBroadcaster,
                                       private juce::Timer,
                                       public juce::AudioProcessorParameter::Listener,
                                       public ProcessorEntryPoints
{
public:
    static constexpr int kMaxWavetableSlots = orvane::params::maxWavetableSlots;
    static constexpr int numVoices = ProcessorVoices::numVoices;
    static constexpr int timerIntervalMs = 16;
    static constexpr int restingIntervalMs = 250;

    class StateServices;

    /** Builds everything and starts the worker threads and the timer. Message thread. */
    CopperWrenAudioProcessor();

    /** Stops every worker in order, then destroys the members. Message thread, after every
        editor is gone and audio processing has stopped.
    */
    ~CopperWrenAudioProcessor() override;

    //==============================================================================
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    using AudioProcessor::processBlock;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;

    //==============================================================================
    const juce::String getName() const override { return "ORVANE"; }

    /** 0, 15, 20 or 30 seconds, from the delay and reverb mixes of the last snapshot. */
    double getTailLengthSeconds() const override;

    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }

    /** Makes the editor. Defined beside the editor (UI/Editor), so that the processor's folder
        never includes the interface. Message thread.
    */
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }

    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}

    /** Hosts refuse a program without a name, so the one program is called "Default". */
    const juce::String getProgramName (int) override { return "Default"; }
    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    //==============================================================================
    juce::String addModule (int insertIndex, const juce::String& moduleType) override;
    void removeModule (const juce::String& moduleId) override;
    void moveModule (int fromIndex, int toIndex) override;
    void setModuleBypassed (const juce::String& moduleId, bool bypassed) override;
    void setModuleLabel (const juce::String& moduleId, const juce::String& label, bool notify) override;

    //==============================================================================
    /** Refreshes the parameter snapshot from the parameter state, reads the 32 routes from the
        route table and points every voice at the snapshot. The audio thread at the start of a
        block; the message thread only while audio is stopped.
    */
    void updateParameterSnapshot() noexcept;

    const ParameterSnapshot& getParameterSnapshot() const noexcept { return snapshot; }

    ModEqRouteTable& getModEqRouteTable() noexcept { return modRouteTable; }

    //==============================================================================
    // The rooms the processor holds, handed out by reference. Their own headers say what each
    // does and on which thread; the names callers reach through the processor itself are the
    // forwards of ProcessorEntryPoints.
    OrvaneEqAnalyzerBridge& getOeqAnalyzerBridge() noexcept { return eqAnalyzerBridge; }
    const OrvaneEqAnalyzerBridge& getOeqAnalyzerBridge() const noexcept { return eqAnalyzerBridge; }
    ORVANE::DSP::OrvaneEQAnalyzerService& getOeqAnalyzer() noexcept { return eqAnalyzer; }
    ModulationRouteEditor& getRouteEditor() noexcept { return routeEditor; }
    const ModulationRouteEditor& getRouteEditor() const noexcept { return routeEditor; }
    ORVANE::Visualization::AdvancedFilterAnalyzer& getFilterAnalyzer() noexcept { return filterAnalyzer; }
    ProcessorWavetables& getWavetables() noexcept { return wavetables; }
    const ProcessorWavetables& getWavetables() const noexcept { return wavetables; }
    SampleToWavetableJobs& getSampleToWavetableJobs() noexcept { return *sampleToWavetableJobs; }
    OscillatorSideState& getOscillatorState() noexcept { return *oscillatorState; }
    const OscillatorSideState& getOscillatorState() const noexcept { return *oscillatorState; }
    ForgeGenerationThread& getForgeThread() noexcept { return *forgeThread; }
    MidiLearnManager* getMidiLearnManager() noexcept { return midiLearn.get(); }
    const MidiLearnManager* getMidiLearnManager() const noexcept { return midiLearn.get(); }
    StateServices& getStateServices() noexcept { return *stateServices; }
    const StateServices& getStateServices() const noexcept { return *stateServices; }

    /** What the processing block leaves for the pages each block. Any thread. */
    const PageTelemetry& getTelemetry() const noexcept { return telemetry; }
    PageTelemetry& getTelemetry() noexcept { return telemetry; }

    //==============================================================================
    /** The FX chain: its engine, state trees, ORVANE EQ instances, editing and latency. */
    ProcessorFxChain& getFxChain() noexcept { return *fxChain; }

    //==============================================================================
    /** Linear magnitude at frequencyHz of filter 1 (slot 0) or 2 (any other slot) with its
        current, unmodulated parameters, or with cutoffOverrideHz when that is above 0. 1.0
        before the first prepareToPlay. Builds a model per call: message thread (the filter
        display).
    */
    double evaluateFilterResponse (int slot, double frequencyHz, float cutoffOverrideHz) const;

    //==============================================================================
    /** Applies one MIDI message to the performance state (wheels and held keys). The
        processing block for every message of a block; the on-screen keyboard on the message
        thread.
    */
    void handlePerformanceMidi (const juce::MidiMessage& message) noexcept { performanceMidi.handle (message); }

    /** The on-screen keyboard's messages for the next block. Message thread. */
    KeyboardMidiQueue& getKeyboardMidi() noexcept { return keyboardMidi; }

    const PerformanceMidiState& getPerformanceMidiState() const noexcept { return performanceMidi; }

    //==============================================================================
    const OutputMeter& getOutputMeter() const noexcept { return outputMeter; }
    OutputMeter& getOutputMeter() noexcept { return outputMeter; }

    /** The LFOs and macros of the last block. Audio thread; the LFOs' readouts any thread. */
    const ModulationSources& getModulationSources() const noexcept { return modulationSources; }

    /** The host's tempo and position as the last block took them. Audio thread. */
    const ProcessorTransport& getTransport() const noexcept { return transport; }

    /** What the wavetable atlas reads of the oscillators, and the factory behaviour precompute. */
    OscillatorAtlasSource& getAtlasSource() noexcept { return atlasSource; }
    const OscillatorAtlasSource& getAtlasSource() const noexcept { return atlasSource; }

    ORVANE::NoteDNA::RuntimeStore& getNoteDnaRuntimeStore() noexcept { return noteDnaStore; }

    /** Every Note DNA edit and per-note query. Message thread. */
    ORVANE::NoteDNA::AuthoringController& getNoteDnaAuthoring() noexcept { return *noteDnaAuthoring; }
    const Arpeggiator& getArpeggiator() const noexcept { return arpeggiator; }

    //==============================================================================
    juce::AudioProcessorValueTreeState& getValueTreeState() noexcept { return parameters; }

    /** The 16 voices, the synthesiser and the samples published to them. */
    ProcessorVoices& getVoices() noexcept { return voices; }
    const ProcessorVoices& getVoices() const noexcept { return voices; }

    std::atomic<int32_t>& getVoiceCacheGeneration() noexcept { return voiceCacheGeneration; }
    std::atomic<uint64_t>& getStateRevision() noexcept { return stateRevision; }
    int getCutoffEnvLawVersion() const noexcept { return cutoffEnvLawVersion.load(); }

    /** The envelopes' MSEG shapes, from the state tree to the voices. */
    EnvelopeMsegShapes& getMsegShapes() noexcept { return msegShapes; }
    const EnvelopeMsegShapes& getMsegShapes() const noexcept { return msegShapes; }

    /** The two oscillators' samples: loading, locating, clearing, their state for the editor and
        their part of the saved state. Message thread.
    */
    OscillatorSampleSlots& getSampleSlots() noexcept { return *sampleSlots; }
    int getOscillatorTableIndex (int oscillator) const noexcept;

    /** The preset library: loads, saves and the index of presets on disk. Message thread. */
    PresetManager& getPresetManager() noexcept;

    /** The long-lived worker threads of this instance in start order, for diagnostics; the
        preview player's pool worker is not a juce::Thread of its own and is counted separately,
        and the preset scan thread lives only while a scan runs.
    */
    juce::Array<const juce::Thread*> getWorkerThreads() const;
    const orvane::online::PresetPreviewEngine& getPreviewPlayer() const noexcept { return previewPlayer; }
    orvane::online::PresetPreviewEngine& getPreviewPlayer() noexcept { return previewPlayer; }

    /** The store's products for this instance's editor and browser; never null. Message thread. */
    const orvane::store::StoreProductCatalog* getStoreProductCatalog() const noexcept { return storeProductCatalog.get(); }
    /** The consent to Genesis data collection and its submitter. Message thread. */
    orvane::intent::GenesisParticipation& getGenesis() noexcept { return genesis; }
    const orvane::intent::GenesisParticipation& getGenesis() const noexcept { return genesis; }
    const fernquartz::updater::ProductUpdaterLease* getUpdaterLease() const noexcept { return updaterLease.get(); }

    /** The processor timer's interval in milliseconds: timerIntervalMs while work is left,
        restingIntervalMs once none is, 0 when it is not running. Message thread.
    */
    int getProcessorTimerInterval() const noexcept { return getTimerInterval(); }

    /** Brings the processor timer's fast ticks back for work just handed to one of its jobs.
        Only a call on the message thread does so; anywhere else (the audio thread included) it
        only tests which thread it runs on, and the next resting tick finds the work.
    */
    void wakeTimer() noexcept;

    //==============================================================================
    // The whole state (ProcessorStateServices.cpp; its entry points are ProcessorEntryPoints').

    /** Writes the cutoff envelope law version into a tree, without undo. */
    void storeCutoffEnvLawVersion (juce::ValueTree tree);

    /** True from the start of a restore until the message thread has settled it; undo steps
        are not recorded meanwhile. Any thread.
    */
    bool isStateLoadGuardRaised() const noexcept { return stateLoadGuard.load(); }

private:
    /** The MIDI storage every block's buffers and the keyboard queue reserve, in bytes. */
    static constexpr size_t blockMidiReserveBytes = 64 * 1024;

    //==============================================================================
    void parameterChanged (const juce::String& parameterID, float newValue) override;
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
    void parameterValueChanged (int, float) override { wakeTimer(); }
    void parameterGestureChanged (int parameterIndex, bool gestureIsStarting) override;
    void timerCallback() override;
    bool timerJobsHaveWorkLeft() const;

    void processChunk (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) noexcept;
    void updateBlockTransport (int numSamples) noexcept;
    void evaluateBlockModulation() noexcept;
    void publishEnvelopeTelemetry() noexcept;
    void renderOscillatorScopes() noexcept;
    void applyMasterLevel (juce::AudioBuffer<float>& buffer, int numSamples) noexcept;

    void createNoteDnaAuthoring();
    void registerListeners();
    void removeListeners();
    /** The pointers into this processor that every voice reads besides the snapshot. */
    VoiceProcessorLink makeVoiceLink();
    void resyncAfterPresetLoad();

    /** Withdraws both oscillators' sample sources; false when either slot gave up. */
    bool withdrawSamplePublication();
    void updateTailLength() noexcept;
    OscillatorTableInputs getOscillatorTableInputs (int oscillator) const;

    //==============================================================================
    orvane::intent::GenesisParticipation genesis { [this] { sendChangeMessage(); } };
    Arpeggiator arpeggiator;

    /** Keeps the message thread's timers off this instance until its constructor has finished;
        made before the parameter tree, which starts its flush timer as it is built.
    */
    orvane::platform::TimerCallbackHold constructionHold;
    std::atomic<bool> timerLive { false };   // from the timer's start in the constructor to its stop in the destructor
    juce::AudioProcessorValueTreeState parameters;
    std::unique_ptr<PresetManager> presetManager;

    juce::CriticalSection processorLock;
    std::atomic<bool> stateLoadGuard { false };

    ProcessorWavetables wavetables { processorLock, parameters, getOrvaneAppDataFolder(),
                                     { [this] (int osc) { return getOscillatorTableInputs (osc); },
                                       [this] { sendChangeMessage(); },
                                       [this] { updateHostDisplay(); sendChangeMessage(); } } };

    ParameterSnapshot snapshot;
    ParameterSnapshotReader snapshotReader;
    std::unique_ptr<MidiLearnManager> midiLearn;
    std::atomic<double> tailLengthSeconds { 0.0 };

    orvane::online::PresetPreviewEngine previewPlayer;
    std::unique_ptr<orvane::store::StoreProductCatalog> storeProductCatalog;

    std::atomic<int32_t> voiceCacheGeneration { 1 };
    std::atomic<int32_t> cutoffEnvLawVersion { 2 };
    EnvelopeMsegShapes msegShapes { parameters, [this] { sendChangeMessage(); } };

    ProcessorVoices voices;


    ORVANE::DSP::OrvaneEQAnalyzerService eqAnalyzer;
    std::unique_ptr<OscillatorSampleSlots> sampleSlots;

    std::unique_ptr<SampleToWavetableJobs> sampleToWavetableJobs;

    ModEqRouteTable modRouteTable;
    OrvaneEqAnalyzerBridge eqAnalyzerBridge { modRouteTable, eqAnalyzer };
    std::unique_ptr<ProcessorFxChain> fxChain;
    ModulationRouteEditor routeEditor { parameters, modRouteTable,
                                        { [this] { return fxChain->getModulationTargets(); },
                                          [this] { sendChangeMessage(); } } };
    std::unique_ptr<ParameterReactions> reactions;

    std::unique_ptr<OscillatorSideState> oscillatorState;   // outlives the Forge worker, which reads its exchange
    std::unique_ptr<ForgeGenerationThread> forgeThread;

    std::atomic<uint64_t> stateRevision { 1 };
    std::unique_ptr<StateServices> stateServices;   // created after MIDI learn, destroyed before it

    ORVANE::Visualization::AdvancedFilterAnalyzer filterAnalyzer;
    std::unique_ptr<fernquartz::updater::ProductUpdaterLease> updaterLease;

    //==============================================================================
    // The audio side: touched by the processing block, by prepareToPlay and releaseResources
    // while processing is stopped, and read through atomics by the UI.
    ORVANE::NoteDNA::RuntimeStore noteDnaStore;
    std::unique_ptr<ORVANE::NoteDNA::AuthoringController> noteDnaAuthoring;   // destroyed before the store

    KeyboardMidiQueue keyboardMidi { blockMidiReserveBytes };
    juce::MidiBuffer chunkMidi, arpMidi;
    bool lastArpOn = false;

    ModulationSources modulationSources;

    ProcessorTransport transport;

    PerformanceMidiState performanceMidi;
    OutputMeter outputMeter;
    int preparedBlockSize = 0;
    double preparedSampleRate = 0.0;
    const std::atomic<float>* masterLevelValue = nullptr;

    BlockModulation blockModulation;

    OscillatorScopes scopes;
    std::array<const std::atomic<float>*, 2> forgeModeValues {};

    PageTelemetry telemetry;
    OscillatorAtlasSource atlasSource { processorLock, wavetables.registry, parameters, telemetry, scopes,
                                        [this] (int oscillator) { return getOscillatorTableInputs (oscillator); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CopperWrenAudioProcessor)
};
