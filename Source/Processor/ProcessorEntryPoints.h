#pragma once

#include "GeneratedWavetableLibrary.h"
#include "OscillatorSideState.h"
#include "Forge/ForgePresetSnapshot.h"
#include "FX/OrvaneEQ/OrvaneEQAnalyzerService.h"
#include "Processor/Midi/MidiLearnManager.h"
#include "Processor/State/StagedRestore.h"
#include "Processor/State/StateAuthority.h"
#include "Processor/State/UndoHistory.h"
#include "Voice/MsegShapeTypes.h"
#include "Voice/Filters/AdvancedFilterAnalyzer.h"
#include "Wavetables/SampleToWavetableConversionManager.h"

#include <memory>
#include <optional>
#include <vector>

class CopperWrenAudioProcessor;
class WavetableSet;
struct ModRoute;
struct WavetableAtlasPreview;
struct FractureVisualState;
struct FxScopeFrame;
struct ParallaxVisualState;

namespace ORVANE::DSP { class OrvaneEQ; }
namespace orvane::intent { class IntentTransactions; struct IntentTransactionReport; }

/*  The processor's entry points under the names pages, services and hosts call it by, each a
    thin forward to the room that does the work (ProcessorEntryPoints.cpp says which). New work
    goes in its room and is reached there (processor.getRouteEditor(), getStateServices(), ...);
    a name is added here only where callers must reach it through the processor.

    Every entry point keeps the threads of the member it forwards to: the message thread unless
    that member says otherwise.
*/
class ProcessorEntryPoints
{
public:
    //==============================================================================
    // The ORVANE EQ analyzer (Modulation/OrvaneEqAnalyzerBridge).
    bool findOeqAnalyzerSlot (const juce::String& instanceId, int& slot, uint64_t& serial, uint64_t& routeGeneration) const;
    bool bindOeqAnalyzerSlot (ORVANE::DSP::OrvaneEQ& module, const juce::String& instanceId);
    bool setOeqAnalyzerEnabled (const juce::String& instanceId, bool enabled);
    bool setOeqAnalyzerVisible (const juce::String& instanceId, int count);
    bool setOeqAnalyzerModuleBypassed (const juce::String& instanceId, bool bypassed);
    bool readOeqAnalyzerSnapshot (const juce::String& instanceId, ORVANE::DSP::OrvaneEQSpectrumFrame& out);
    bool readOeqBandSnapshot (const juce::String& instanceId, ORVANE::DSP::OrvaneEQAnalyzerSnapshot& out);

    //==============================================================================
    // The FX chain's ORVANE EQ instances (Modulation/OrvaneEqInstances).

    /** Records an ORVANE EQ module the chain engine has just added at the insert index on the
        lane; returns its instance id, or empty text when it could not be recorded.
    */
    juce::String attachOrvaneEqInstance (int insertIndex, int lane);
    bool detachOrvaneEqInstance (const juce::String& instanceId);
    bool reassignOrvaneEqLanes (const juce::String& instanceId, int insertIndex, int newLane);

    /** Routes modulation slot 0..31, whose "MODn_OEQ_DST" names the band parameter, to the
        instance; true when the route is live.
    */
    bool routeModulationToOeqParameter (int slot, const juce::String& instanceId);

    /** Rewrites the slots' "MODn_PARAM_ID" and "MODn_DISPLAY" texts of EQ routes. */
    void refreshOeqModulationDisplayNames();

    //==============================================================================
    // The FX chain's state trees (RorizorozChainState). The message thread, or a restore's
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

    /** Writes "RorizorozChain" from the engine's modules and "RorizorozUI" (the rack's record
        of an edit, RorizorozChainState::writeChainTreeFromEngine), captures, and refreshes the
        copy that saves from other threads read, so a save meanwhile stores both trees whole.
        Message thread.
    */
    void writeRorizorozChainFromEngine (const juce::ValueTree& uiTree = {});

    //==============================================================================
    // The route table (Modulation/ModEqRouteTable): the parameter intake, and slot n (0..31)
    // as the modulation matrix reads it (the empty route when the read is not valid; the
    // thread that takes the parameter snapshot).
    bool updateModRouteFromParameter (const juce::String& parameterId, float value) noexcept;
    ModRoute getModEqRouteSlot (int slot) noexcept;

    //==============================================================================
    // Modulation routes (Modulation/ModulationRouteEditor).
    int setModulationRoute (int source, int destination, int lane, const juce::String& parameterId, const juce::String& displayText);
    void clearModulationSlot (int slot);
    std::optional<StagedRestore::FxModulationTarget> resolveEqModDestination (int destination, int lane, const juce::String& parameterId) const;
    void clearModulationSlotOeqInstance (int slot);
    void rebindModulationSlotOeqRoute (int slot);

    //==============================================================================
    // The filter page's analyzer (Voice/Filters/AdvancedFilterAnalyzer).
    bool drainFilterResponseQueue (ORVANE::Visualization::AnalyzerSpectrum& out) noexcept;

    //==============================================================================
    // Table choice and publication (OscillatorTableSelection, the registry, the publisher).
    std::shared_ptr<WavetableSet> getWavetableSetForSlot (int slot) const;
    void setOscillatorWavetable (int oscillator, int index);
    juce::String getOscillatorWavetableStableId (int oscillator) const;
    void setOscillatorWavetableStableId (int oscillator, const juce::String& id);
    void hydrateWavetablesFromStableIds();
    void publishOscillatorWavetables();

    //==============================================================================
    // The wavetable atlas and the factory behaviour precompute (OscillatorAtlasSource).
    std::shared_ptr<WavetableSet> getOscillatorTableIdentity (int oscillator) const;
    bool getRealWavetablePreview (int oscillator, WavetableAtlasPreview& out);
    bool fillOscillatorWavetablePreview (int oscillator, const std::shared_ptr<WavetableSet>& table,
                                         WavetableAtlasPreview& preview, std::uint64_t& lastKey,
                                         std::uint64_t& revisionCounter) const;
    void copyOscillatorScopeBuffer (int oscillator, juce::AudioBuffer<float>& out) const;
    bool precomputeFactoryBehaviour (const juce::File& output, juce::String* errorOut = nullptr);

    //==============================================================================
    // Wavetable files (UserWavetableLibrary).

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

    //==============================================================================
    // The samples published to the voices (ProcessorVoices).
    void publishSampleSourcesToVoices();

    //==============================================================================
    // Tables made from samples on the conversion worker (SampleToWavetableJobs).
    using SampleToWTJobResult = SampleToWavetableConversionManager::JobResult;

    /** Converts oscillator 1's or 2's sample region to a table (mode 0 Single Cycle, 1 Texture
        64); the job number, or 0 when nothing was started.
    */
    juce::int64 startSampleToWavetableConversion (int oscillator, int mode);
    void cancelSampleToWavetableConversion (int oscillator);
    void handleSampleToWavetableResult (SampleToWTJobResult result);

    //==============================================================================
    // Tables made from samples (GeneratedWavetableLibrary).
    int registerGeneratedWavetable (const GeneratedWavetableMetadata& metadata, std::shared_ptr<WavetableSet> table);
    void scanGeneratedWavetables();
    void setOscillatorGeneratedAssignment (int oscillator, const juce::String& id, bool assigned);
    void clearOscillatorGeneratedAssignment (int oscillator);
    void writeGeneratedWavetablesState();
    void restoreGeneratedWavetables();
    SampleToWavetableStatus getSampleToWavetableStatus (int oscillator) const;

    //==============================================================================
    // Each oscillator's Forge, mutation and DNA-flux state (OscillatorSideState).
    int commitForgeToOscillator (const ForgePresetSnapshot& recipe, int target);
    void forgetForgeRecipeFile (int target);

    /** The engine switches that make a send or a load heard (OscillatorSideState). */
    int playForgeTableOn (int target);
    bool playsForgeTableOn (int target) const;
    bool playSampleOn (int oscillator);

    /** The request id of the last Forge result the timer installed (0 before any). */
    int32_t getForgeLastAppliedRequestId() const;

    /** The Forge reset (the Forge worker's reset): drops every waiting, running and finished
        render and restarts the worker. False when another reset was running or the worker did
        not stop within 1500 ms (it then restarts once it has left). Message thread.
    */
    bool resetForge();

    /** One cycle of the oscillator's current table, as the last block drew it (its scope);
        any oscillator but 1 and 2 clears the destination and keeps its size.
    */
    void copyForgePreviewBuffer (int oscillator, juce::AudioBuffer<float>& destination) const;
    bool mutateOscillatorWavetable (int oscillator, bool reapply);
    bool mutateForgeWavetable (int oscillator, bool reapply);
    bool mutateOscillator (int oscillator, bool reapply);
    bool isAutoMutateEnabled (int oscillator) const;
    void setAutoMutateEnabled (int oscillator, bool enabled);
    juce::String getLastAutoMutateKey (int oscillator) const;
    void setLastAutoMutateKey (int oscillator, const juce::String& key);
    std::shared_ptr<WavetableSet> getLiveForgeTable (int oscillator) const;
    int applyDnaFlux (int oscillator, bool reroll);
    void queueDnaFluxMutation (int oscillator, const DnaFluxRequest& request);
    void setOscillatorForgeJson (int target, const juce::String& json);
    bool loadForgePresetIntoOscillator (const juce::File& file, int oscillator);

    //==============================================================================
    // The FX panels' visual states (Telemetry/PageTelemetry).
    bool getFractureVisualState (FractureVisualState& out);
    bool getParallaxVisualState (ParallaxVisualState& out);
    bool getFractureVisualState (int lane, FractureVisualState& out);
    bool getParallaxVisualState (int lane, ParallaxVisualState& out);
    bool getParallaxScopeFrame (int lane, FxScopeFrame& out);

    //==============================================================================
    // The consent to Genesis data collection (Genesis/GenesisParticipation).
    bool isGenesisParticipationEnabled() const;
    void setGenesisParticipationEnabled (bool enabled);

    //==============================================================================
    // Genesis previews, restore and accept, the exact snapshot restore and the state hash
    // (Genesis/Transactions/IntentTransactions, held by the state services). Message thread.
    orvane::intent::IntentTransactions& getIntentTransactions() noexcept;
    bool applyIntentCandidatePreview (const juce::ValueTree& candidate, juce::String* message = nullptr,
                                      orvane::intent::IntentTransactionReport* report = nullptr,
                                      const juce::StringArray& candidateWrites = {});
    bool applyIntentFullPresetPreview (const juce::ValueTree& candidate, juce::String* message = nullptr);
    bool restoreIntentPreview (juce::String* message = nullptr, orvane::intent::IntentTransactionReport* report = nullptr);
    bool acceptIntentPreview (juce::String* message = nullptr);
    bool restoreIntentTransactionSnapshot (const juce::ValueTree& snapshot, juce::String* message = nullptr);
    void removeIntentInsertedModules();
    juce::ValueTree captureIntentSeedState();
    juce::ValueTree copyParameterState();
    static juce::String hashState (const juce::ValueTree& tree);

    //==============================================================================
    // MIDI learn (Midi/MidiLearnManager).
    void cancelMidiLearn();
    MidiLearnBindingInfo getMidiLearnBinding (const juce::String& parameterId) const;

    //==============================================================================
    // The whole state: saving, leases, restoring (ProcessorStateServices). The message thread
    // unless it says otherwise.

    /** A deep copy of the state tree as it is saved, without a "MidiLearnMap"; brings the
        derived properties up to date first when called on the message thread. Any thread.
    */
    juce::ValueTree copyStateForSave();

    /** Writes one property of the editor's own state ("uiScale", "uiMacroOpen", "uiHeaderPage",
        the macro labels) into the state tree without undo, and brings the copy that saves from
        other threads read up to date under its lock, so a host saving meanwhile stores the new
        value whole.
    */
    void setUiStateProperty (const juce::Identifier& property, const juce::var& value);

    /** The saved state without the MIDI learn map (undo steps, Genesis). Any thread. */
    juce::MemoryBlock serializeFullState();

    /** The saved state with the MIDI learn map (host saves, a lease's pre-session snapshot). */
    juce::MemoryBlock serializeStateWithMidiLearn();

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

    //==============================================================================
    // Undo (State/UndoHistory, held by the state services).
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
    // The MSEG shapes the voices play (Modulation/MsegShapePublication): copies of an
    // envelope's published shape, empty outside 0..3. Not the audio thread.
    std::shared_ptr<const std::vector<ORVANE::Envelopes::ModPoint>> getMsegPoints (int envelope) const;
    std::shared_ptr<const std::vector<ORVANE::Envelopes::SegmentShape>> getMsegSegmentShapes (int envelope) const;
    juce::String getPublishedMsegJson (int envelope) const;

    // Their publication from the state tree (Modulation/EnvelopeMsegShapes). The message
    // thread or a restore.
    void publishMsegShape (int envelope, const juce::String& json);
    void syncMsegFromState();
    void installDefaultMsegShapes();
    void ensureMsegShapeForMode (int envelope, bool switchedOn);

protected:
    ProcessorEntryPoints() = default;
    ~ProcessorEntryPoints() = default;

private:
    CopperWrenAudioProcessor& processor() noexcept;
    const CopperWrenAudioProcessor& processor() const noexcept;
};
