#pragma once

#include "GeneratedWavetableLibrary.h"
#include "OscillatorSideState.h"
#include "OscillatorTableSelection.h"
#include "OutputMeter.h"
#include "ParameterReactions.h"
#include "ParameterSnapshotReader.h"
#include "Forge/ForgePresetSnapshot.h"
#include "FX/ModularFXEngine.h"
#include "FX/Modules/Delay.h"
#include "FX/ModulatedFxBlock.h"
#include "FX/OrvaneEQ/OrvaneEQAnalyzerService.h"
#include "Genesis/GenesisDataSubmitter.h"
#include "Online/PresetPreviewEngine.h"
#include "Parameters/ParameterLayout.h"
#include "Processor/Midi/Arpeggiator.h"
#include "Processor/Midi/HostTransport.h"
#include "Processor/Midi/MidiLearnManager.h"
#include "Processor/Midi/PerformanceMidiState.h"
#include "Processor/Modulation/LfoBank.h"
#include "Processor/Modulation/ModEqRouteTable.h"
#include "Processor/Modulation/ModulationDisplay.h"
#include "Processor/Modulation/ModulationRouteEditor.h"
#include "Processor/Modulation/MsegShapePublication.h"
#include "Processor/Modulation/OrvaneEqAnalyzerBridge.h"
#include "Processor/NoteDna/NoteDnaAuthoringController.h"
#include "Processor/NoteDna/NoteDnaRuntimeStore.h"
#include "Processor/State/StagedRestore.h"
#include "Processor/State/StateAuthority.h"
#include "Processor/State/UndoHistory.h"
#include "Voice/Filters/AdvancedFilterAnalyzer.h"
#include "Voice/ModulationMatrix.h"
#include "Voice/SharedMsegShapes.h"
#include "Voice/Synth.h"
#include "Voice/VoiceProcessorLink.h"
#include "Voice/WavetableReading.h"
#include "Wavetables/OscillatorWavetablePreviews.h"
#include "Wavetables/OscillatorWavetablePublisher.h"
#include "Wavetables/ContentFolders.h"
#include "Wavetables/SampleSourceSlot.h"
#include "Wavetables/SampleToWavetableConversionManager.h"
#include "Wavetables/WavetableAtlasDataProvider.h"
#include "Wavetables/WavetableRegistry.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <limits>
#include <memory>

class ForgeGenerationThread;
struct FractureVisualState;
struct ParallaxVisualState;
class OrvaneEqInstances;
class RorizorozChainState;
class PresetManager;
class RorizorozEngine;
class SampleToWavetableJobs;
class SynthVoice;

class OscillatorSampleSlots;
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
    first parameter snapshot; the 16 ms processor timer
    starts right after it. The destructor stops every thread before it destroys anything that
    thread reads, each with a bounded wait: submitter 750 ms, sample managers 5000 ms each,
    Forge 500 ms, analyzers 1500 ms each, preset scan 2000 ms.

    Threads. Construction, destruction, the timer, editor creation and the settings calls run
    on the message thread. processBlock runs on the audio thread and never allocates, locks,
    waits or touches files; it reads parameters only through the parameter snapshot and
    routes only through the modulation route table.
*/
class CopperWrenAudioProcessor final : public juce::AudioProcessor,
                                       public ModularFXEngine,
                                       public juce::AudioProcessorValueTreeState::Listener,
                                       public juce::ValueTree::Listener,
                                       public juce::ChangeBroadcaster,
                                       private juce::Timer,
                                       public juce::AudioProcessorParameter::Listener,
                                       public WavetableAtlasSource,
                                       private juce::ChangeListener
{
public:
    static constexpr int kMaxWavetableSlots = orvane::params::maxWavetableSlots;
    static constexpr int numVoices = 16;
    static constexpr int timerIntervalMs = 16;

    class StateServices;
    using MidiLearnManager = ::MidiLearnManager;

    using ParameterSnapshot = ::ParameterSnapshot;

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
    /** The consent to Genesis data collection, from the global settings file (true when
        absent). Message thread.
    */
    bool isGenesisParticipationEnabled() const;

    /** Stores the consent, saves the settings file at once, hands the stored value to the
        submitter and sends a change message. Message thread.
    */
    void setGenesisParticipationEnabled (bool enabled);

    //==============================================================================
    /** Refreshes the parameter snapshot from the parameter state, reads the 32 routes from the
        route table and points every voice at the snapshot. The audio thread at the start of a
        block; the message thread only while audio is stopped.
    */
    void updateParameterSnapshot() noexcept;

    const ParameterSnapshot& getParameterSnapshot() const noexcept { return snapshot; }

    /** The parameter intake of the route table: when the id is one of the 160 modulation slot
        ids, writes that one field of the slot (selectors take the nearest integer, depth the
        value) and returns true; returns false for any other id. Any thread.
    */
    bool updateModRouteFromParameter (const juce::String& parameterId, float value) noexcept;

    /** Slot n (0..31) as the modulation matrix sees it; the empty route when the read is not
        valid. The thread that takes the parameter snapshot.
    */
    ModRoute getModEqRouteSlot (int slot) noexcept;

    ModEqRouteTable& getModEqRouteTable() noexcept { return modRouteTable; }

    //==============================================================================
    // The ORVANE EQ analyzer, reached by an EQ instance's id (OrvaneEqAnalyzerBridge).
    // Message thread.
    bool findOeqAnalyzerSlot (const juce::String& instanceId, int& slot, uint64_t& serial, uint64_t& routeGeneration) const
    {
        return eqAnalyzerBridge.findSlot (instanceId, slot, serial, routeGeneration);
    }

    bool bindOeqAnalyzerSlot (ORVANE::DSP::OrvaneEQ& module, const juce::String& instanceId)
    {
        return eqAnalyzerBridge.bindModule (module, instanceId);
    }

    bool setOeqAnalyzerEnabled (const juce::String& id, bool enabled) { return eqAnalyzerBridge.setEnabled (id, enabled); }
    bool setOeqAnalyzerVisible (const juce::String& id, int count) { return eqAnalyzerBridge.setVisible (id, count); }
    bool setOeqAnalyzerModuleBypassed (const juce::String& id, bool bypassed) { return eqAnalyzerBridge.setModuleBypassed (id, bypassed); }

    /** The newest spectrum frame of the instance's EQ, for its panel. */
    bool readOeqAnalyzerSnapshot (const juce::String& id, ORVANE::DSP::OrvaneEQSpectrumFrame& out)
    {
        return eqAnalyzerBridge.readSpectrumFrame (id, out);
    }

    /** The newest band snapshot of the instance's EQ, for its panel's curves. */
    bool readOeqBandSnapshot (const juce::String& id, ORVANE::DSP::OrvaneEQAnalyzerSnapshot& out)
    {
        return eqAnalyzerBridge.readBandSnapshot (id, out);
    }

    ORVANE::DSP::OrvaneEQAnalyzerService& getOeqAnalyzer() noexcept { return eqAnalyzer; }

    /** Rebuilds the route table, the analyzer slots and the EQ modules' telemetry identities
        from the chain state's ORVANE EQ instances and the slot parameters. Message thread.
    */
    void syncOrvaneEqInstancesFromChain();

    //==============================================================================
    // The ORVANE EQ instances of the FX chain (Modulation/OrvaneEqInstances.h). Message thread.

    /** Records an ORVANE EQ module the chain engine has just added at the insert index on the
        lane; returns its instance id, or empty text when it could not be recorded.
    */
    juce::String attachOrvaneEqInstance (int insertIndex, int lane);
    bool detachOrvaneEqInstance (const juce::String& instanceId);
    bool reassignOrvaneEqLanes (const juce::String& instanceId, int insertIndex, int newLane);

    /** The rack's whole addition of an ORVANE EQ: the module at the insert index, its instance
        and its analyzer slot, then the chain tree rewritten. Returns the instance id, or empty
        text with the chain unchanged.
    */
    juce::String addOrvaneEqModule (int insertIndex);

    /** The rack's whole removal of an ORVANE EQ instance and its module. */
    bool removeOrvaneEqModule (const juce::String& instanceId);

    /** Routes modulation slot 0..31, whose "MODn_OEQ_DST" names the band parameter, to the
        instance; true when the route is live.
    */
    bool routeModulationToOeqParameter (int slot, const juce::String& instanceId);

    /** Rewrites the slots' "MODn_PARAM_ID" and "MODn_DISPLAY" texts of EQ routes. */
    void refreshOeqModulationDisplayNames();

    //==============================================================================
    // The FX chain's state trees (RorizorozChainState.h). The message thread, or a restore's
    // thread while it holds the state lease.

    void initialiseRorizorozStateTrees();

    /** Captures the modules' values and active ordinals into "RorizorozModuleStates". */
    void syncRorizorozModuleStates();

    /** Makes the module the active one of its type and copies its values to the fixed-chain
        parameters.
    */
    void restoreRorizorozModuleParameters (const juce::String& moduleId, const juce::String& typeName);

    /** Rebuilds the engine from "RorizorozChain"; one message per Slot it could not restore. */
    juce::StringArray restoreRorizorozChain();

    /** Writes "RorizorozChain" from the engine's modules (the rack's record of an edit) and
        captures. Message thread.
    */
    void writeRorizorozChainFromEngine();

    /** Reports the chain's latency to the host: each Spectral Prism module delays the signal
        by SpectralPrism::dryDelaySamples. Message thread.
    */
    void updateFxChainLatency();

    /** Writes a route into the first free modulation slot and returns its index 0..31, or -1
        when every slot is in use. lane is the FX chain position of a chain destination (-1 for
        none); empty texts of a chain route are looked up in the chain. Message thread.
    */
    int setModulationRoute (int source, int destination, int lane, const juce::String& parameterId,
                            const juce::String& displayText)
    {
        return routeEditor.setModulationRoute (source, destination, lane, parameterId, displayText);
    }

    /** Empties modulation slot 0..31; other values do nothing. Message thread. */
    void clearModulationSlot (int slot) { routeEditor.clearModulationSlot (slot); }

    /** The chain modulation target of a chain destination at position 0..7, if the chain has
        one. Message thread.
    */
    std::optional<StagedRestore::FxModulationTarget> resolveEqModDestination (int destination, int lane,
                                                                              const juce::String& parameterId) const
    {
        return routeEditor.resolveEqModDestination (destination, lane, parameterId);
    }

    /** Removes slot 0..31's ORVANE EQ instance property and rebinds the slot. Message thread. */
    void clearModulationSlotOeqInstance (int slot) { routeEditor.clearSlotEqInstance (slot); }

    /** Hands slot 0..31's lane, EQ instance and EQ band to the route table. Message thread. */
    void rebindModulationSlotOeqRoute (int slot) { routeEditor.rebindSlotEqRoute (slot); }

    //==============================================================================
    /** Linear magnitude at frequencyHz of filter 1 (slot 0) or 2 (any other slot) with its
        current, unmodulated parameters, or with cutoffOverrideHz when that is above 0. 1.0
        before the first prepareToPlay. Builds a model per call: message thread (the filter
        display).
    */
    double evaluateFilterResponse (int slot, double frequencyHz, float cutoffOverrideHz) const;

    /** The analyzer of the voices' output that the filter page switches on. Message thread. */
    ORVANE::Visualization::AdvancedFilterAnalyzer& getFilterAnalyzer() noexcept { return filterAnalyzer; }

    /** Copies the newest spectrum the filter analyzer has waiting into out and frees the others;
        false (out unchanged) when none waits. Message thread.
    */
    bool drainFilterResponseQueue (ORVANE::Visualization::AnalyzerSpectrum& out) noexcept
    {
        return filterAnalyzer.drainNewestSpectrum (out);
    }

    //==============================================================================
    /** The table registry: indices 1..4096, entries and lazy loading. Message thread. */
    WavetableRegistry& getWavetableRegistry() noexcept { return wavetableRegistry; }

    /** The set of registry slot 0..4095 (an empty slot gives Basic Shapes); never for the
        audio thread, which plays what the voices' table slots hold.
    */
    std::shared_ptr<WavetableSet> getWavetableSetForSlot (int slot) const { return wavetableRegistry.getWavetableSetForSlot (slot); }

    /** The editor's choice of table for oscillator 1 or 2; a table that cannot be loaded
        changes nothing. Message thread.
    */
    void setOscillatorWavetable (int oscillator, int index) { tableSelection.setOscillatorWavetable (oscillator, index); }

    juce::String getOscillatorWavetableStableId (int oscillator) const { return tableSelection.getOscillatorWavetableStableId (oscillator); }
    void setOscillatorWavetableStableId (int oscillator, const juce::String& id) { tableSelection.setOscillatorWavetableStableId (oscillator, id); }

    /** Maps the restored stable ids back to table indices. The thread running the restore. */
    void hydrateWavetablesFromStableIds() { tableSelection.hydrateWavetablesFromStableIds(); }

    /** Hands both oscillators' tables to every voice. Message thread or the restore thread. */
    void publishOscillatorWavetables() { tablePublisher.publishOscillatorWavetables(); }

    //==============================================================================
    // Wavetable files (ProcessorWavetableLibrary.cpp). Message thread.

    /** Registers every table of the Native Factory packs below the catalogue folder. */
    void loadNativeFactoryPacks();

    /** Creates the user library's folders, rescans the packs and the generated tables, registers
        the user's WAV files, lists the Forge presets and sends a change message.
    */
    void scanUserWavetableLibrary();

    /** Makes one WAV file selectable where it lies (nothing is copied) and loads it; its table
        index, or -1 when it is not a readable table.
    */
    int importUserWavetableFile (const juce::File& file);

    const std::vector<juce::File>& getUserWavetableFiles() const noexcept { return userWavetableFiles; }
    const std::vector<juce::File>& getUserForgePresetFiles() const noexcept { return userForgePresetFiles; }

    //==============================================================================
    // Wavetables made from samples. Message thread.
    using SampleToWTJobResult = SampleToWavetableConversionManager::JobResult;

    GeneratedWavetableLibrary& getGeneratedWavetableLibrary() noexcept { return generatedLibrary; }

    /** Registers a generated table (no table: a missing one); its registry index, or 0. */
    int registerGeneratedWavetable (const GeneratedWavetableMetadata& metadata, std::shared_ptr<WavetableSet> table)
    {
        return generatedLibrary.registerGeneratedWavetable (metadata, std::move (table));
    }

    void scanGeneratedWavetables() { generatedLibrary.scanGeneratedWavetables(); }
    void setOscillatorGeneratedAssignment (int oscillator, const juce::String& id, bool assigned) { generatedLibrary.setOscillatorGeneratedAssignment (oscillator, id, assigned); }
    void clearOscillatorGeneratedAssignment (int oscillator) { generatedLibrary.clearOscillatorGeneratedAssignment (oscillator); }
    void writeGeneratedWavetablesState() { generatedLibrary.writeGeneratedWavetablesState(); }
    void restoreGeneratedWavetables() { generatedLibrary.restoreGeneratedWavetables(); }

    /** Converts oscillator 1's or 2's sample region to a table on the conversion worker (mode 0
        Single Cycle, 1 Texture 64); the job number, or 0 when nothing was started.
    */
    juce::int64 startSampleToWavetableConversion (int oscillator, int mode);
    void cancelSampleToWavetableConversion (int oscillator);
    SampleToWavetableStatus getSampleToWavetableStatus (int oscillator) const { return generatedLibrary.getStatus (oscillator); }
    void handleSampleToWavetableResult (SampleToWTJobResult result);
    SampleToWavetableJobs& getSampleToWavetableJobs() noexcept { return *sampleToWavetableJobs; }

    /** The table slots voice 0..15 plays from; null for another index. */
    VoiceTableSlots* getVoiceTableSlots (int voiceIndex) noexcept;

    /** Each oscillator's Forge, mutation and DNA-flux state. Message thread. */
    OscillatorSideState& getOscillatorState() noexcept { return *oscillatorState; }

    /** The Forge page sends a recipe to oscillator 1, 2 or both (3); returns its request number. */
    int commitForgeToOscillator (const ForgePresetSnapshot& recipe, int target) { return oscillatorState->commitForgeToOscillator (recipe, target); }

    /** The mutate page's MUTATE action (reapply false) and its automatic re-apply (true): the
        oscillator's live Forge table in Forge mode, else its library table. True when a mutated
        table was installed (Forge mode: when its render was queued). Message thread.
    */
    bool mutateOscillator (int oscillator, bool reapply);
    bool mutateOscillatorWavetable (int oscillator, bool reapply) { return oscillatorState->mutateOscillatorWavetable (oscillator, reapply); }
    bool mutateForgeWavetable (int oscillator, bool reapply) { return oscillatorState->mutateForgeWavetable (oscillator, reapply); }
    bool isAutoMutateEnabled (int oscillator) const { return oscillatorState->isAutoMutateEnabled (oscillator); }
    void setAutoMutateEnabled (int oscillator, bool enabled) { oscillatorState->setAutoMutateEnabled (oscillator, enabled); }
    std::shared_ptr<WavetableSet> getLiveForgeTable (int oscillator) const { return oscillatorState->getLiveForgeTable (oscillator); }

    /** The Prism panel starts or rerolls an oscillator's DNA flux; the mode used, or -1. */
    int applyDnaFlux (int oscillator, bool reroll) { return oscillatorState->applyDnaFlux (oscillator, reroll); }

    /** Hands a DNA-flux mutation of the oscillator's current table to the Forge worker,
        replacing the oscillator's pending one. Message thread.
    */
    void queueDnaFluxMutation (int oscillator, const DnaFluxRequest& request) { oscillatorState->queueDnaFluxMutation (oscillator, request); }

    /** Stores a Forge recipe's JSON for oscillator 1, 2 or both (3). Message thread. */
    void setOscillatorForgeJson (int target, const juce::String& json) { oscillatorState->setOscillatorForgeJson (target, json); }

    /** The oscillator panel loads a ".orvaneforge" file into oscillator 1 or 2 and plays its
        Forge output; an unreadable file changes nothing. Message thread.
    */
    bool loadForgePresetIntoOscillator (const juce::File& file, int oscillator) { return oscillatorState->loadForgePresetIntoOscillator (file, oscillator); }

    //==============================================================================
    /** Applies one MIDI message to the performance state (wheels and held keys). The
        processing block for every message of a block; the on-screen keyboard on the message
        thread.
    */
    void handlePerformanceMidi (const juce::MidiMessage& message) noexcept { performanceMidi.handle (message); }

    /** Queues a message of the on-screen keyboard; the next block plays it at its start.
        While blocks do not run the queue is bounded to half of the block's MIDI reserve: past
        that, pitch bends, controllers and note-ons are refused (false), note-offs and the
        all-notes controllers never are. Message thread.
    */
    bool addKeyboardMidi (const juce::MidiMessage& message);

    const PerformanceMidiState& getPerformanceMidiState() const noexcept { return performanceMidi; }

    //==============================================================================
    MidiLearnManager* getMidiLearnManager() noexcept { return midiLearn.get(); }

    /** Cancels any MIDI learn in progress. Message thread. */
    void cancelMidiLearn();

    /** What the MIDI learn menu shows for a parameter. Message thread. */
    MidiLearnBindingInfo getMidiLearnBinding (const juce::String& parameterId) const;

    //==============================================================================
    /** Audio-to-UI values the processing block leaves each block. Any thread. */
    struct OscillatorTelemetry
    {
        float amplitudeLevel = 0.0f;
        std::array<float, 5> voiceValues { 0.0f, 20000.0f, 0.0f, 0.0f, 0.0f };   // pitch, cutoff, resonance, FM depth, warp
        float unisonSpread = 0.0f;
        int32_t unisonVoices = 1;
        float attackTrigger = 0.0f;
        std::array<float, 4> changes {};       // |d FM depth|, |d warp|, |d mutate amount|, |d cutoff| x 1e-4
        std::array<float, LfoBank::numLfos> lfoPhases {};
    };

    const LfoBank& getLfoBank() const noexcept { return lfos; }
    const OutputMeter& getOutputMeter() const noexcept { return outputMeter; }
    OutputMeter& getOutputMeter() noexcept { return outputMeter; }
    const DisplayModulationBlock& getDisplayModulationBlock() const noexcept { return displayModulationBlock; }
    bool readOscillatorTelemetry (int oscillator, OscillatorTelemetry& out) const noexcept;

    /** What the delay display draws: the chain's first Delay (in processing order) as of the
        last block that had one.
    */
    struct DelayDisplayTelemetry
    {
        static constexpr int maxTaps = 32;
        int numTaps = 0;
        std::array<DelayTapTelemetry, maxTaps> taps {};
        int transientCount = 0;
        double maximumDelaySeconds = 0.0;
    };

    /** The latest delay display record (no taps before a Delay has run); false when a write
        raced the read, and the caller keeps its picture. Any thread.
    */
    bool readDelayTelemetry (DelayDisplayTelemetry& out) const noexcept { return delayTelemetry.tryRead (out); }

    /** Copies the next unread visual record of the chain's active Fracture module, oldest
        first; false (out untouched) with no such module or nothing new. Message thread.
    */
    bool getFractureVisualState (FractureVisualState& out);

    /** The same for the chain's active Parallax module. Message thread. */
    bool getParallaxVisualState (ParallaxVisualState& out);
    float getEnvelopeDisplayLevel (int envelope) const noexcept { return envelopeLevelsForDisplays[(size_t) envelope].load(); }
    float getEnvelopeLevel (int envelope) const noexcept { return envelopeLevelsForModulation[(size_t) envelope].load(); }
    double getEnvelopePosition (int envelope) const noexcept { return envelopePositions[(size_t) envelope].load(); }
    float getModulatedWavetablePosition (int oscillator) const noexcept { return modulatedWavetablePosition[(size_t) (oscillator & 1)].load(); }
    float getModulatedCutoff (int filter) const noexcept { return modulatedCutoff[(size_t) (filter & 1)].load(); }
    double getTransportTimeSeconds() const noexcept { return displayTimeSeconds.load(); }
    double getTransportTempo() const noexcept { return displayTempo.load(); }

    /** The 16 modulation source channels of the last block (LFO 1..8, macros 1..8). Audio thread. */
    const juce::AudioBuffer<float>& getModulationSourceBuffer() const noexcept { return modulationSourceBuffer; }

    /** The block-rate modulation result of the last block. Audio thread. */
    const ModDestinationValues& getBlockModulation() const noexcept { return blockModulation; }

    /** The FX chain. Its editing, its message-side view and its active modules belong to the
        message thread; its audio side to the processing block.
    */
    RorizorozEngine* getFxEngine() noexcept { return fxEngine.get(); }

    /** The modulation targets of the modules in the FX chain, as the route editor and the
        restore take them. Message thread.
    */
    std::vector<StagedRestore::FxModulationTarget> getFxChainModulationTargets() const;

    /** The transport of the last block as received, and as handed to the voices. Audio thread. */
    const BlockTransport& getBlockTransport() const noexcept { return blockTransport; }
    const BlockTransport& getVoiceTransport() const noexcept { return voiceTransport; }

    /** Length of an oscillator scope cycle in samples. */
    static constexpr int oscillatorScopeLength = 256;

    /** Copies oscillator 1's or 2's scope cycle (the oscillator's table at its modulated
        position, as the last block drew it) into `out` under the processor lock, taking its
        shape; any other oscillator clears `out`. Message thread.
    */
    void copyOscillatorScopeBuffer (int oscillator, juce::AudioBuffer<float>& out) const override;

    //==============================================================================
    // The atlas (ProcessorAtlasServices.cpp). Message thread, or the constructing thread.

    /** The table oscillator 1 or 2 plays: its Forge table in Forge mode, else its mutated
        table while it is mutated, else the registry table of its table parameter.
    */
    std::shared_ptr<WavetableSet> getOscillatorTableIdentity (int oscillator) const;

    /** A copy of the oscillator's capture, recaptured when its table changed; false (with a
        default preview) when the oscillator has no table. Holds the processor lock.
    */
    bool getRealWavetablePreview (int oscillator, WavetableAtlasPreview& out) override;

    /** Captures table, as oscillator 1 or 2 plays it, into preview, labelled "Forge", "Mutation"
        or "Library" by where the oscillator's table comes from, unless lastKey shows the
        preview already holds that table (by its serial) with the same frame count for that
        oscillator; a new capture advances revisionCounter. False, with an empty preview, for
        a table without frames. The caller holds the processor lock.
    */
    bool fillOscillatorWavetablePreview (int oscillator, const std::shared_ptr<WavetableSet>& table,
                                         WavetableAtlasPreview& preview, std::uint64_t& lastKey,
                                         std::uint64_t& revisionCounter) const;

    /** The summary of that capture; false when there is none or it is not valid. */
    bool getWavetableBehaviourSummary (int oscillator, WavetableBehaviourSummary& out) override;

    float getLiveMorphPosition (int oscillator) const noexcept override;
    OscillatorVisualTelemetry getOscillatorVisualTelemetry (int oscillator) const override;
    std::optional<float> getRawParameterValue (const juce::String& parameterId) const override;

    /** Analyses every built-in and Native Factory table on oscillator 1 and writes their
        behaviour models as one JSON document to output, replacing it in one step. Restores
        oscillator 1's table choice. On failure the text goes to errorOut and any earlier
        output stays as it was (FactoryBehaviourPrecompute.cpp).
    */
    bool precomputeFactoryBehaviour (const juce::File& output, juce::String* errorOut = nullptr);

    /** The environment variable that asks the constructor for the precompute and names its file. */
    static constexpr const char* behaviourPrecomputeVariable = "ORVANE_WAVETABLE_BEHAVIOR_PRECOMPUTE_OUTPUT";

    ORVANE::NoteDNA::RuntimeStore& getNoteDnaRuntimeStore() noexcept { return noteDnaStore; }

    /** Every Note DNA edit and per-note query. Message thread. */
    ORVANE::NoteDNA::AuthoringController& getNoteDnaAuthoring() noexcept { return *noteDnaAuthoring; }
    const Arpeggiator& getArpeggiator() const noexcept { return arpeggiator; }

    //==============================================================================
    juce::AudioProcessorValueTreeState& getValueTreeState() noexcept { return parameters; }
    Synth& getSynth() noexcept { return synth; }
    SynthVoice* getVoice (int index) const noexcept;

    std::atomic<int32_t>& getVoiceCacheGeneration() noexcept { return voiceCacheGeneration; }
    std::atomic<uint64_t>& getStateRevision() noexcept { return stateRevision; }
    int getCutoffEnvLawVersion() const noexcept { return cutoffEnvLawVersion.load(); }

    /** The MSEG shapes published to the voices. */
    MsegShapePublication& getMsegShapePublication() noexcept { return msegShapes; }

    /** Where oscillator 0 or 1 publishes its sample for the voices. */
    SampleSourceSlot& getSampleSourceSlot (int oscillator) noexcept { return sampleSourceSlots[(size_t) juce::jlimit (0, 1, oscillator)]; }

    /** Frees the slots' retired samples nobody holds any more and points every voice at both
        slots. Message thread.
    */
    void publishSampleSourcesToVoices();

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
    const orvane::intent::GenesisDataSubmitter& getGenesisSubmitter() const noexcept { return genesisSubmitter; }
    const fernquartz::updater::ProductUpdaterLease* getUpdaterLease() const noexcept { return updaterLease.get(); }

    /** The processor timer's interval in milliseconds, 0 when it is not running. */
    int getProcessorTimerInterval() const noexcept { return getTimerInterval(); }

    //==============================================================================
    // The whole state: saving, leases, restoring, undo (ProcessorStateServices.cpp).
    // Everything here runs on the message thread unless it says otherwise.

    /** A deep copy of the state tree as it is saved, without a "MidiLearnMap"; brings the
        derived properties up to date first when called on the message thread. Any thread.
    */
    juce::ValueTree copyStateForSave();

    /** Writes one property of the editor's own state ("uiScale", "uiMacroOpen", "uiHeaderPage",
        the macro labels) into the state tree without undo, and brings the copy that saves from
        other threads read up to date under its lock, so a host saving meanwhile stores the new
        value whole. Message thread.
    */
    void setUiStateProperty (const juce::Identifier& property, const juce::var& value);

    /** The saved state without the MIDI learn map (undo steps, Genesis). Any thread. */
    juce::MemoryBlock serializeFullState();

    /** The saved state with the MIDI learn map (host saves, a lease's pre-session snapshot). */
    juce::MemoryBlock serializeStateWithMidiLearn();

    /** Writes the cutoff envelope law version into a tree, without undo. */
    void storeCutoffEnvLawVersion (juce::ValueTree tree);

    /** Replaces the whole state by a blob under a lease, reporting the stage it reached (see
        getRestoreStatus); a blob whose Note DNA does not compile is refused. Presets, Genesis.
    */
    bool restoreStateUnderLease (const void* data, int sizeInBytes, StateLease lease);
    bool canonicalRestore (const void* data, int sizeInBytes, StateLease lease);
    static juce::String getRestoreStageName (int32_t stage);
    RestoreStatus::Value getRestoreStatus() const;

    /** Advances the state revision, acquires a lease and holds the route table for writing
        unless the lease is nested; empty when refused. Any thread; may wait, at most maxWaitMs
        when that is not negative (message-thread callers bound their wait).
    */
    StateLease acquireStateLease (StateLeaseReason reason, int maxWaitMs = -1);
    void releaseStateLease (StateLease lease);
    bool isStateLeaseCurrent (StateLease lease) const;
    bool isStateLeaseSuperseded (StateLease lease) const;
    bool canCommitUnderStateLease (StateLease lease) const { return isStateLeaseSuperseded (lease); }
    StateAuthority& getStateAuthority() noexcept;

    /** True while a host state waits to be applied on the message thread. Any thread. */
    bool hasPendingHostState() const;

    /** True from the start of a restore until the message thread has settled it; undo steps
        are not recorded meanwhile. Any thread.
    */
    bool isStateLoadGuardRaised() const noexcept { return stateLoadGuard.load(); }

    //==============================================================================
    using UndoTransaction = ::UndoTransaction;

    UndoHistory& getUndoHistory() noexcept;
    UndoSnapshot captureUndoSnapshot();
    void beginUndoTransaction (const juce::String& name);
    void endUndoTransaction();
    void abortUndoTransaction();
    void undo();
    void redo();
    UndoSnapshot capturePresetLoadUndoSnapshot();
    void pushUndoSnapshot (const UndoSnapshot& before);
    void pushCurrentStateAsUndoStep();
    /** Drops the pending step and every undo and redo step (the init preset's fresh start). */
    void resetUndoHistory();

    //==============================================================================
    /** Parses an envelope's (0..3) MSEG text, taking the role its play mode selects, and
        publishes the shape to the voices. The message thread or a restore.
    */
    void publishMsegShape (int envelope, const juce::String& json);

    /** Publishes the four MSEG properties of the state tree and sends a change message. */
    void syncMsegFromState();

    /** Writes the default dual document into the four MSEG properties and publishes the
        envelope default to every envelope. Construction.
    */
    void installDefaultMsegShapes();

    /** When an envelope is switched to MSEG without a shape, publishes the fallback shape. */
    void ensureMsegShapeForMode (int envelope, bool switchedOn);

    /** Copies of an envelope's published shape; empty outside 0..3. Not the audio thread. */
    std::shared_ptr<const std::vector<ORVANE::Envelopes::ModPoint>> getMsegPoints (int envelope) const;
    std::shared_ptr<const std::vector<ORVANE::Envelopes::SegmentShape>> getMsegSegmentShapes (int envelope) const;
    juce::String getPublishedMsegJson (int envelope) const;

private:
    //==============================================================================
    void parameterChanged (const juce::String& parameterID, float newValue) override;
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
    void parameterValueChanged (int, float) override {}
    void parameterGestureChanged (int parameterIndex, bool gestureIsStarting) override;
    void timerCallback() override;

    /** The chain engine changed: the timer reports the latency anew, since a host restore on
        another thread may still be changing the chain.
    */
    void changeListenerCallback (juce::ChangeBroadcaster*) override { fxLatencyStale = true; }

    void processChunk (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) noexcept;
    void updateBlockTransport (int numSamples) noexcept;
    void renderModulationSources (int numSamples) noexcept;
    void evaluateBlockModulation() noexcept;
    void publishEnvelopeTelemetry() noexcept;
    void publishDisplayModulation() noexcept;
    void renderOscillatorScopes() noexcept;
    void renderVoices (juce::AudioBuffer<float>& buffer, const juce::MidiBuffer& midi, int numSamples) noexcept;
    void publishOscillatorTelemetry() noexcept;
    void publishDelayTelemetry() noexcept;
    void applyMasterLevel (juce::AudioBuffer<float>& buffer, int numSamples) noexcept;

    void buildModSlotIds();
    void createNoteDnaAuthoring();
    void registerListeners();
    void removeListeners();
    /** The pointers into this processor that every voice reads besides the snapshot. */
    VoiceProcessorLink makeVoiceLink();
    void createVoices();
    void resyncAfterPresetLoad();

    /** Withdraws both oscillators' sample sources; false when either slot gave up. */
    bool withdrawSamplePublication();
    void updateTailLength() noexcept;
    void buildWavetables();
    OscillatorTableInputs getOscillatorTableInputs (int oscillator) const;
    void runBehaviourPrecomputeWhenAsked();

    /** The parameter and state-tree ids of one modulation slot. */

    //==============================================================================
    orvane::intent::GenesisDataSubmitter genesisSubmitter;
    Arpeggiator arpeggiator;
    juce::CriticalSection msegLock;

    juce::AudioProcessorValueTreeState parameters;
    std::unique_ptr<PresetManager> presetManager;

    juce::CriticalSection processorLock;
    std::atomic<bool> stateLoadGuard { false };

    WavetableRegistry wavetableRegistry { processorLock };

    ParameterSnapshot snapshot;
    ParameterSnapshotReader snapshotReader;
    std::unique_ptr<MidiLearnManager> midiLearn;
    std::atomic<double> tailLengthSeconds { 0.0 };

    orvane::online::PresetPreviewEngine previewPlayer;

    std::atomic<int32_t> voiceCacheGeneration { 1 };
    std::atomic<int32_t> cutoffEnvLawVersion { 2 };
    MsegShapePublication msegShapes;

    // Before the synthesiser, so the voices holding pins on published samples are gone first.
    std::array<SampleSourceSlot, 2> sampleSourceSlots;

    // Morphed wavetable rows shared by all voices: one slot per voice and mip level, so that
    // every voice can hold its own steady table position, and voices reading one table at
    // one position share a slot.
    MorphedRowPool voiceRows { numVoices };
    SharedMsegShapes voiceMsegShapes;
    Synth synth;
    std::array<SynthVoice*, numVoices> voices {};   // owned by synth

    OscillatorWavetablePublisher tablePublisher { wavetableRegistry, [this] (int osc) { return getOscillatorTableInputs (osc); } };
    GeneratedWavetableLibrary generatedLibrary { parameters, wavetableRegistry, getOrvaneAppDataFolder(),
                                                 { [this] { tablePublisher.publishOscillatorWavetables(); },
                                                   [this] { sendChangeMessage(); } } };
    OscillatorTableSelection tableSelection { parameters, wavetableRegistry,
                                              { [this] (int oscillator, int index) { generatedLibrary.assignSelectedTable (oscillator, index); },
                                                [this] { tablePublisher.publishOscillatorWavetables(); },
                                                [this] { updateHostDisplay(); sendChangeMessage(); } } };

    ORVANE::DSP::OrvaneEQAnalyzerService eqAnalyzer;
    std::unique_ptr<RorizorozEngine> fxEngine;
    std::unique_ptr<RorizorozChainState> chainState;
    std::atomic<bool> fxLatencyStale { false };
    std::unique_ptr<OscillatorSampleSlots> sampleSlots;

    std::unique_ptr<SampleToWavetableJobs> sampleToWavetableJobs;
    std::vector<juce::File> userWavetableFiles, userForgePresetFiles;

    ModEqRouteTable modRouteTable;
    OrvaneEqAnalyzerBridge eqAnalyzerBridge { modRouteTable, eqAnalyzer };
    std::array<ModulationSlotIds, numModulationSlots> modSlotIds;
    std::unique_ptr<OrvaneEqInstances> eqInstances;
    ModulationRouteEditor routeEditor { parameters, modRouteTable,
                                        { [this] { return getFxChainModulationTargets(); },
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

    juce::CriticalSection keyboardLock;
    juce::MidiBuffer keyboardMidi;         // guarded by keyboardLock
    juce::MidiBuffer mergedMidi, chunkMidi, arpMidi;
    bool lastArpOn = false;

    LfoBank lfos;
    juce::AudioBuffer<float> modulationSourceBuffer;
    std::array<float, LfoBank::numLfos> lfoRateOffsets {};
    std::array<float, ParameterSnapshot::numMacros> macroOffsets {};

    TransportClockState transportClock;
    BlockTransport blockTransport, voiceTransport;
    TransportSnapshot voiceTempo;
    double lastMovementPpq = std::numeric_limits<double>::quiet_NaN();
    std::atomic<double> displayTimeSeconds { 0.0 }, displayTempo { 120.0 };

    PerformanceMidiState performanceMidi;
    OutputMeter outputMeter;
    int preparedBlockSize = 0;
    double preparedSampleRate = 0.0;
    const std::atomic<float>* masterLevelValue = nullptr;

    ModulationMatrix blockMatrix;
    CompiledModulationMatrix blockRoutes, displayRoutes;   // blockMatrix compiled, one per output
    uint32_t blockRoutesVersion = 0;                       // the snapshot routes they were compiled from
    ModDestinationValues blockModulation, displayModulation;
    ModulatedFxBlockReader fxModulationReader;
    ModulatedFxBlock fxModulation;
    bool fxModulationStale = true;                         // blockModulation moved since fxModulation was read

    std::array<std::atomic<float>, 4> envelopeLevelsForModulation {}, envelopeLevelsForDisplays {};
    std::array<std::atomic<double>, 4> envelopePositions {};
    std::array<std::atomic<float>, 2> modulatedWavetablePosition {};
    std::array<std::atomic<float>, 2> modulatedCutoff { { { 20000.0f }, { 20000.0f } } };
    DisplayModulationBlock displayModulationBlock;

    /** What an oscillator scope was last drawn from. */
    struct ScopeSource
    {
        bool forgeSlot = false;
        uint64_t generation = 0;    // of the published table; 0 never names one
        float position = -1.0f;

        bool operator== (const ScopeSource&) const = default;
    };

    std::array<juce::AudioBuffer<float>, 2> oscillatorScopes;   // guarded by processorLock
    std::array<ScopeSource, 2> scopeSources {};
    OscillatorWavetablePreviews wavetablePreviews;              // guarded by processorLock
    std::array<const std::atomic<float>*, 2> forgeModeValues {};
    std::array<int32_t, numVoices> voiceNoteCounters {};

    std::array<SequencedRecord<OscillatorTelemetry>, 2> oscillatorTelemetry;
    SequencedRecord<DelayDisplayTelemetry> delayTelemetry;
    std::array<OscillatorTelemetry, 2> lastOscillatorTelemetry {};
    std::array<float, 2> lastMutateAmount {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CopperWrenAudioProcessor)
};
