#pragma once

#include "CopperWrenAudioProcessor.h"
#include "Genesis/Transactions/IntentTransactions.h"
#include "Processor/NoteDna/NoteDnaRuntimeStore.h"
#include "Processor/State/StagedRestore.h"
#include "Processor/State/StateAuthority.h"
#include "Processor/State/UndoHistory.h"

#include <mutex>
#include <unordered_map>

class MidiLearnManager;

/*  The processor's whole-state services: saving, the state authority and its leases, the
    staged restore and the undo history, wired to the processor's engines.

    Threads. The live state tree and the FX chain's message-side list are written on the
    message thread only (or by a thread holding the message manager's lock, which keeps the
    message thread out). A host may save and restore from any thread:
    - getStateInformation on another thread never touches the live tree: it copies a snapshot
      of the tree that the message thread keeps current (refreshed on its timer when the tree
      changed) and fills in the parameters' current values from their atomics;
    - setStateInformation leaves the parameters at the restored values when it returns,
      because hosts read every parameter straight back. Off the message thread the restore is
      handed to the message thread and waited for; when the message thread has not taken it up
      within messageThreadTakeUpTimeoutMs (it is busy, or it is itself waiting for the host's
      thread, which would never end), the host's thread sets only the parameters and the
      whole restore follows on the message thread as a pending host blob, which a save returns
      meanwhile. A thread that holds the message manager's lock restores at once.
    Other threads only ever hold read leases; none of them waits for the message thread while
    holding one, so leases cannot deadlock.

    Failures that pass by themselves (a saturated Note DNA store, a sample publication that
    could not be withdrawn) leave a host blob pending and it is retried on the timer (a save
    meanwhile returns that blob); a host project whose Note DNA locks do not compile is
    restored with an empty lock table, keeping the stored locks so that the next save writes
    them back.
*/
class CopperWrenAudioProcessor::StateServices final : public StateAuthority::Owner,
                                                      public StagedRestore::Host,
                                                      public UndoHistory::Host,
                                                      public orvane::intent::IntentTransactions::Host,
                                                      private juce::ValueTree::Listener,
                                                      private juce::AsyncUpdater
{
public:
    /** The MIDI learn manager and the Note DNA store may be absent (nullptr): then no map is
        saved or settled, and Note DNA is only checked, not published.
    */
    StateServices (CopperWrenAudioProcessor& processor, MidiLearnManager* midiLearn, ORVANE::NoteDNA::RuntimeStore* noteDnaStore);
    ~StateServices() override;

    /** The destructor's first state step: no deferred work runs any more. Message thread. */
    void shutdown();

    /** The processor's timer: pending host blobs and MSEG shapes are retried and the saving
        snapshot refreshed. Message thread.
    */
    void timerTick();

    /** True while a host blob or an MSEG shape waits for a retry, or the saving snapshot for
        its refresh.
    */
    bool hasWorkLeft() const;

    //==============================================================================
    juce::ValueTree copyStateForSave();

    /** Sets a property of the live state tree and refreshes the saving snapshot. Message thread. */
    void setUiProperty (const juce::Identifier& property, const juce::var& value);

    /** Brings the copy that saves from other threads read up to date with the live tree under
        its lock, so an edit of several trees reaches such a save whole. Message thread.
    */
    void refreshSavingSnapshot();

    juce::MemoryBlock serializeFullState() override;
    juce::MemoryBlock serializeStateWithMidiLearn() override;
    void getStateInformation (juce::MemoryBlock& destination);
    void setStateInformation (const void* data, int sizeInBytes);

    /** The restore of a preset, Genesis state or other caller's blob: a state whose Note DNA
        does not compile is refused.
    */
    bool restoreStateUnderLease (const void* data, int sizeInBytes, StateLease lease) override;
    bool canonicalRestore (const void* data, int sizeInBytes, StateLease lease);

    /** The replacement protocol's first steps: advance the state revision, acquire (waiting at
        most maxWaitMs when that is not negative), and hold the route table for writing when
        the lease is not nested.
    */
    StateLease acquireReplacementLease (StateLeaseReason reason, int maxWaitMs);
    StateLease acquireReplacementLease (StateLeaseReason reason) override { return acquireReplacementLease (reason, -1); }
    void releaseReplacementLease (StateLease lease) override;

    /** True while a host blob waits for the message thread. */
    bool hasPendingHostBlob() const;

    /** How long a host restore waits for the message thread to take it up. */
    static constexpr int messageThreadTakeUpTimeoutMs = 250;

    //==============================================================================
    StateAuthority authority { *this };
    RestoreStatus restoreStatus;
    StagedRestore restorer;
    UndoHistory undoHistory { *this };

    /** Genesis previews, their restore and accept, and the exact snapshot restore. */
    orvane::intent::IntentTransactions intentTransactions;

private:
    //==============================================================================
    // StateAuthority::Owner
    void restoreQueuedHostBlob (const void* data, size_t size, StateLease lease) override;
    bool isStateWriterThread() const override;
    void deferHostBlob (juce::MemoryBlock blob) override;
    StateAuthority::MidiLearnControl* getMidiLearnControl() override;
    void dropIntentPrePreviewSnapshot() override { intentTransactions.dropPrePreviewState(); }

    // orvane::intent::IntentTransactions::Host (the rest are shared with the hosts above)
    UndoHistory& getUndoHistoryForTransactions() override { return undoHistory; }
    RorizorozEngine* getFxEngineForTransactions() override;
    void removeFxModuleForTransactions (const juce::String& moduleId) override { processor.removeModule (moduleId); }
    ORVANE::NoteDNA::AuthoringController* getNoteDnaAuthoringForTransactions() override { return processor.noteDnaAuthoring.get(); }
    bool exchangeStateLoadGuard (bool raised) override { return processor.stateLoadGuard.exchange (raised); }
    void syncRorizorozModuleStatesForTransactions() override { processor.syncRorizorozModuleStates(); }

    // StagedRestore::Host
    bool beginTicketedRestore (StateLease lease) override { return authority.beginTicketedRestore (lease); }
    void endQueuedApply (StateLease lease) override { authority.endQueuedApply (lease); }
    bool isLeaseSuperseded (StateLease lease) override { return authority.isLeaseSuperseded (lease); }
    void stashMidiLearnMap (StateLease lease, bool present, const juce::ValueTree& map) override { authority.stashMidiLearnMap (lease, present, map); }
    void raiseStateLoadGuard() override;
    void postStateLoadGuardClear() override;
    void beginRouteTableWrite() override;
    void endRouteTableWrite() override;
    void cancelPendingForgeWork() override;
    void setCutoffEnvLawVersion (int version) override;
    int getCutoffEnvLawVersion() override;
    void sanitiseOrvaneEqStateValues (juce::ValueTree& tree) override;
    StagedRestore::NoteDnaPreparation prepareNoteDna (const juce::ValueTree& newState, bool emptyTableOnInvalid) override;
    bool clearSamplePublication() override;
    void detachStateListener() override;
    void attachStateListener() override;
    void normaliseRorizorozChain (juce::ValueTree) override;
    void rebuildLegacyRorizorozChain() override;
    void syncMsegFromState() override;
    void syncForgeFromState() override;
    void syncMutationAndTables() override;
    void restoreGeneratedWavetables() override { processor.wavetables.generated.restoreGeneratedWavetables(); }
    void hydrateWavetablesFromStableIds() override;
    void restoreOscillatorSamples() override;
    void restoreRorizorozChain() override;
    std::vector<StagedRestore::FxModulationTarget> buildOeqModulationTargets() override { return processor.getFxChain().getModulationTargets(); }
    std::optional<StagedRestore::FxModulationTarget> resolveEqModDestination (int destination, int lane,
                                                                              const juce::String& parameterId) override
    {
        return processor.resolveEqModDestination (destination, lane, parameterId);
    }
    void syncOrvaneEqInstancesFromChain() override;
    void setOscillatorTableIndex (int oscillator, int tableIndex) override;
    void incrementVoiceCacheGeneration() override;
    void sendStateChangeMessage() override;
    juce::StringArray takeRefusedContent() override;

    // UndoHistory::Host
    bool isStateLoadGuardRaised() override;
    bool restoreStateUnderLease (const juce::MemoryBlock& state, StateLease lease) override;
    bool isLeaseCurrent (StateLease lease) override { return authority.isLeaseCurrent (lease); }
    void undoHistoryChanged() override;

    // juce::ValueTree::Listener: keeps the saving snapshot current.
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
    void valueTreeChildAdded (juce::ValueTree&, juce::ValueTree&) override { markSnapshotStale(); }
    void valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree&, int) override { markSnapshotStale(); }
    void valueTreeChildOrderChanged (juce::ValueTree&, int, int) override { markSnapshotStale(); }
    void valueTreeRedirected (juce::ValueTree&) override { markSnapshotStale(); }

    // juce::AsyncUpdater: applies a host blob handed to the message thread.
    void handleAsyncUpdate() override;

    //==============================================================================
    /** Host projects and undo steps: never refused for locks that do not compile. */
    StagedRestore::Options restoreOptionsForOwnStates() const { return { true }; }
    void applyHostBlob (const juce::MemoryBlock& blob);
    void applyNewestHostBlob (const juce::MemoryBlock& blob);

    bool takePendingHostBlob (juce::MemoryBlock& blob);

    /** Keeps a blob refused for a passing reason for the timer to retry, unless a newer one
        waits already.
    */
    void keepForRetry (juce::MemoryBlock blob);
    bool isPendingHostBlobDue() const;
    void markSnapshotStale() noexcept
    {
        snapshotStale = true;
        processor.wakeTimer();
    }
    juce::ValueTree copyLiveStateWithoutWriting() const;

    /** A deep copy of a state tree with every parameter's current value and no MIDI learn map. */
    juce::ValueTree copyWithCurrentValues (const juce::ValueTree& source) const;
    static void removeMidiLearnMaps (juce::ValueTree& tree);

    /** The DeferredStateLoadClear: lowers the restore's load guard on the message thread. */
    struct DeferredStateLoadClear final : juce::AsyncUpdater
    {
        explicit DeferredStateLoadClear (std::atomic<bool>& g) : guard (g) {}
        void handleAsyncUpdate() override { guard = false; }
        std::atomic<bool>& guard;
    };

    class MidiLearnAdapter;

    CopperWrenAudioProcessor& processor;

    // The live tree's type, kept apart so that host threads never read the tree object while
    // a restore on the message thread replaces it.
    const juce::Identifier stateType;

    MidiLearnManager* const midiLearnManager;
    ORVANE::NoteDNA::RuntimeStore* const noteDnaStore;
    DeferredStateLoadClear deferredStateLoadClear;
    std::unique_ptr<MidiLearnAdapter> midiLearnAdapter;

    mutable std::mutex pendingHostBlobMutex;
    juce::MemoryBlock pendingHostBlob;       // guarded by pendingHostBlobMutex
    juce::uint32 pendingHostBlobDueMs = 0;   // guarded by pendingHostBlobMutex

    // A restore is far heavier than a timer tick; a passing failure is retried at this pace.
    static constexpr juce::uint32 hostBlobRetryDelayMs = 100;

    mutable std::mutex savingSnapshotMutex;
    juce::ValueTree savingSnapshot;          // guarded by savingSnapshotMutex; never modified once set

    // Every parameter's value by its id, taken once: the parameters never change after the
    // processor is built, so the map is only read afterwards (from any thread).
    std::unordered_map<juce::String, const std::atomic<float>*> parameterValues;
    std::atomic<bool> snapshotStale { true };
    juce::StringArray refusedContent;        // written by the sync stages, on the restore's thread
    std::atomic<bool> shutDown { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StateServices)
};
