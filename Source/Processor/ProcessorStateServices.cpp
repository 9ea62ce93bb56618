#include "ProcessorStateServices.h"

#include "ParameterReactions.h"
#include "RorizorozChainState.h"
#include "Core/JsonText.h"
#include "Parameters/OrvaneEqStateRepair.h"
#include "Processor/Midi/MidiLearnManager.h"
#include "Processor/OscillatorSampleSlots.h"
#include "Processor/NoteDna/NoteDnaCompiler.h"
#include "Platform/MessageThread.h"
#include "Processor/State/StateBlob.h"

namespace
{
const juce::Identifier cutoffEnvLawVersionProperty { "cutoffEnvLawVersion" };
const juce::Identifier midiLearnMapType { "MidiLearnMap" };
const juce::Identifier paramType { "PARAM" };
const juce::Identifier idProperty { "id" };
const juce::Identifier valueProperty { "value" };

const char* const noteDnaSaturatedText = "Note DNA runtime publication is saturated; state replacement was not committed.";

bool isOnMessageThread()
{
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    return messageManager == nullptr || messageManager->isThisTheMessageThread();
}

/** A prepared Note DNA publication the restore commits once the parameters are replaced. */
struct PreparedRuntimeTable final : StagedRestore::PreparedNoteDna
{
    explicit PreparedRuntimeTable (ORVANE::NoteDNA::RuntimePublication&& p) : publication (std::move (p)) {}
    bool commit() override { return publication.commit(); }

    ORVANE::NoteDNA::RuntimePublication publication;
};

/** A whole-state publication through the authoring controller, which it holds until the
    commit so that no Note DNA edit comes between the restored state and its table.
*/
struct PreparedStatePublication final : StagedRestore::PreparedNoteDna
{
    explicit PreparedStatePublication (ORVANE::NoteDNA::NoteDnaStatePublication&& p) : publication (std::move (p)) {}
    bool commit() override { return publication.commit(); }

    ORVANE::NoteDNA::NoteDnaStatePublication publication;
};

/** Without a runtime store the locks are only checked. */
struct NothingToPublish final : StagedRestore::PreparedNoteDna
{
    bool commit() override { return true; }
};
} // namespace

//==============================================================================
/** MIDI learn as the state authority drives it. */
class CopperWrenAudioProcessor::StateServices::MidiLearnAdapter final : public StateAuthority::MidiLearnControl
{
public:
    explicit MidiLearnAdapter (MidiLearnManager& m) : manager (m) {}

    void suspend (bool pauseIntake) override { manager.suspend (pauseIntake); }
    void resume (bool pauseIntake) override { manager.resume (pauseIntake); }
    bool isCurrentThreadMarked() const override { return MidiLearnManager::getManagerActingOnThisThread() == &manager; }
    void closeOpenGestures() override { manager.closeOpenGestures(); }
    void applyMap (const juce::ValueTree& map) override { manager.applyMap (map); }
    void renewGenerations() override { manager.renewAllGenerations(); }

private:
    MidiLearnManager& manager;
};

//==============================================================================
CopperWrenAudioProcessor::StateServices::StateServices (CopperWrenAudioProcessor& p, MidiLearnManager* manager,
                                                       ORVANE::NoteDNA::RuntimeStore* store)
    : restorer (*this, p.parameters, restoreStatus),
      intentTransactions (p.parameters, *this),
      processor (p),
      stateType (p.parameters.state.getType()),
      midiLearnManager (manager),
      noteDnaStore (store),
      deferredStateLoadClear (p.stateLoadGuard)
{
    if (midiLearnManager != nullptr)
        midiLearnAdapter = std::make_unique<MidiLearnAdapter> (*midiLearnManager);

    for (auto* parameter : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            if (const auto* value = processor.parameters.getRawParameterValue (ranged->paramID))
                parameterValues.emplace (ranged->paramID, value);

    processor.parameters.state.addListener (this);
    refreshSavingSnapshot();
}

CopperWrenAudioProcessor::StateServices::~StateServices()
{
    shutdown();
    processor.parameters.state.removeListener (this);
}

void CopperWrenAudioProcessor::StateServices::shutdown()
{
    shutDown = true;
    cancelPendingUpdate();
    deferredStateLoadClear.cancelPendingUpdate();
    undoHistory.shutdown();
}

void CopperWrenAudioProcessor::StateServices::timerTick()
{
    if (shutDown)
        return;

    if (isPendingHostBlobDue())
        handleAsyncUpdate();

    processor.msegShapes.getPublication().retryPending();

    if (snapshotStale.load())
        refreshSavingSnapshot();
}

bool CopperWrenAudioProcessor::StateServices::hasWorkLeft() const
{
    if (shutDown)
        return false;

    if (snapshotStale.load() || processor.msegShapes.getPublication().hasPending())
        return true;

    const std::lock_guard lock (pendingHostBlobMutex);
    return ! pendingHostBlob.isEmpty();
}

//==============================================================================
void CopperWrenAudioProcessor::StateServices::removeMidiLearnMaps (juce::ValueTree& tree)
{
    for (int i = tree.getNumChildren(); --i >= 0;)
        if (tree.getChild (i).hasType (midiLearnMapType))
            tree.removeChild (i, nullptr);
}

juce::ValueTree CopperWrenAudioProcessor::StateServices::copyStateForSave()
{
    if (isStateWriterThread())
    {
        // The derived children (sample assets, generated tables) are kept up to date by their
        // owners; the FX module states and the EQ routes' texts are brought up to date here,
        // and the cutoff law version is the processor's.
        processor.syncRorizorozModuleStates();
        processor.refreshOeqModulationDisplayNames();

        processor.storeCutoffEnvLawVersion (processor.parameters.state);
        auto copy = copyWithCurrentValues (processor.parameters.state);

        if (snapshotStale.exchange (false))
        {
            auto fresh = copy.createCopy();
            const std::lock_guard lock (savingSnapshotMutex);
            std::swap (savingSnapshot, fresh);
        }

        return copy;
    }

    return copyLiveStateWithoutWriting();
}

void CopperWrenAudioProcessor::StateServices::setUiProperty (const juce::Identifier& property, const juce::var& value)
{
    processor.parameters.state.setProperty (property, value, nullptr);
    refreshSavingSnapshot();
}

bool CopperWrenAudioProcessor::StateServices::clearSamplePublication()
{
    return processor.sampleSlots->clearSamplePublicationForRestore();
}

void CopperWrenAudioProcessor::StateServices::restoreOscillatorSamples()
{
    processor.sampleSlots->restoreOscillatorSamples();
}

juce::ValueTree CopperWrenAudioProcessor::StateServices::copyWithCurrentValues (const juce::ValueTree& source) const
{
    // No parameter state lock is taken, on purpose: a gesture's before-state is copied while
    // the parameter holds its listener lock, and a state replacement takes that same listener
    // lock under the parameter state's lock. Reading is safe without it, since only the message
    // thread writes the live tree and the values come from the parameters' atomics, which never
    // lag behind the tree.
    auto copy = source.createCopy();

    for (auto child : copy)
        if (child.hasType (paramType))
            if (const auto found = parameterValues.find (child[idProperty].toString()); found != parameterValues.end())
                child.setProperty (valueProperty, found->second->load(), nullptr);

    removeMidiLearnMaps (copy);
    processor.wavetables.selection.writeStableIdsOfIndices (copy);
    return copy;
}

juce::ValueTree CopperWrenAudioProcessor::StateServices::copyLiveStateWithoutWriting() const
{
    juce::ValueTree snapshot;

    {
        const std::lock_guard lock (savingSnapshotMutex);
        snapshot = savingSnapshot;
    }

    auto copy = copyWithCurrentValues (snapshot);
    copy.setProperty (cutoffEnvLawVersionProperty, processor.cutoffEnvLawVersion.load(), nullptr);
    return copy;
}

void CopperWrenAudioProcessor::StateServices::refreshSavingSnapshot()
{
    snapshotStale = false;
    auto fresh = copyWithCurrentValues (processor.parameters.state);

    const std::lock_guard lock (savingSnapshotMutex);
    std::swap (savingSnapshot, fresh);
}

juce::MemoryBlock CopperWrenAudioProcessor::StateServices::serializeFullState()
{
    return StateBlob::fromTree (copyStateForSave());
}

juce::MemoryBlock CopperWrenAudioProcessor::StateServices::serializeStateWithMidiLearn()
{
    auto copy = copyStateForSave();

    if (midiLearnManager != nullptr)
        midiLearnManager->writeMap (copy);

    return StateBlob::fromTree (copy);
}

void CopperWrenAudioProcessor::StateServices::getStateInformation (juce::MemoryBlock& destination)
{
    if (authority.copyPreSessionSnapshotIfHolder (destination))
        return;

    {
        const std::lock_guard lock (pendingHostBlobMutex);

        if (! pendingHostBlob.isEmpty())
        {
            destination = pendingHostBlob;
            return;
        }
    }

    const auto lease = authority.acquire (StateLeaseReason::StateRead);

    if (lease.isEmpty())
    {
        destination = serializeStateWithMidiLearn();
        return;
    }

    if (! authority.copyPreSessionSnapshot (lease, destination))
        destination = serializeStateWithMidiLearn();

    authority.release (lease);
}

//==============================================================================
void CopperWrenAudioProcessor::StateServices::setStateInformation (const void* data, int sizeInBytes)
{
    const auto xml = StateBlob::readXml (data, sizeInBytes);

    if (xml == nullptr || ! xml->hasTagName (stateType.toString()))
        return;

    if (authority.queueHostBlobIfHolder (data, (size_t) sizeInBytes))
        return;

    const juce::MemoryBlock blob (data, (size_t) sizeInBytes);

    if (isStateWriterThread())
    {
        applyNewestHostBlob (blob);
        return;
    }

    // A host reads the parameters back as soon as this returns, so the restore is finished
    // here: on the message thread, which everything else that touches the live tree runs on,
    // while this thread waits ...
    const auto handedOver = orvane::platform::runOnMessageThreadAndWait ([this, &blob]
    {
        if (! shutDown && ! authority.queueHostBlobIfHolder (blob.getData(), blob.getSize()))
            applyNewestHostBlob (blob);
    }, messageThreadTakeUpTimeoutMs);

    if (handedOver == orvane::platform::HandOverResult::ranOnMessageThread || shutDown)
        return;

    // ... or, when the message thread does not take it up in time (busy, or itself waiting
    // for this thread), the parameters take the blob's values here, which is what a host reads
    // back, and the rest waits for the message thread. This thread never writes the state trees
    // or the FX chain's message-side list, which the message thread may be reading meanwhile;
    // until the message thread has restored the blob, a save returns the blob itself.
    if (restorer.applyParameterValues (blob.getData(), (int) blob.getSize()))
        deferHostBlob (blob);
}

void CopperWrenAudioProcessor::StateServices::applyNewestHostBlob (const juce::MemoryBlock& blob)
{
    // A blob given now is newer than any still waiting for a retry.
    {
        const std::lock_guard lock (pendingHostBlobMutex);
        pendingHostBlob.reset();
    }

    applyHostBlob (blob);
}

void CopperWrenAudioProcessor::StateServices::applyHostBlob (const juce::MemoryBlock& blob)
{
    const auto lease = acquireReplacementLease (StateLeaseReason::HostRestore);

    if (lease.isEmpty())
    {
        keepForRetry (blob);
        return;
    }

    const auto outcome = restorer.restoreUnderLease (blob.getData(), (int) blob.getSize(), lease, restoreOptionsForOwnStates());
    releaseReplacementLease (lease);

    if (outcome == StagedRestore::Outcome::refusedTransiently)
        keepForRetry (blob);
    else
        refreshSavingSnapshot();
}

void CopperWrenAudioProcessor::StateServices::restoreQueuedHostBlob (const void* data, size_t size, StateLease lease)
{
    const auto outcome = restorer.restore (data, (int) size, lease, restoreOptionsForOwnStates());

    if (outcome == StagedRestore::Outcome::refusedTransiently)
        keepForRetry (juce::MemoryBlock (data, size));
}

bool CopperWrenAudioProcessor::StateServices::isStateWriterThread() const
{
    if (isOnMessageThread())
        return true;

    // A thread holding the message manager's lock keeps the message thread out meanwhile.
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    return messageManager != nullptr && messageManager->currentThreadHasLockedMessageManager();
}

void CopperWrenAudioProcessor::StateServices::deferHostBlob (juce::MemoryBlock blob)
{
    {
        const std::lock_guard lock (pendingHostBlobMutex);
        pendingHostBlob = std::move (blob);
        pendingHostBlobDueMs = juce::Time::getMillisecondCounter();
    }

    if (! shutDown)
        triggerAsyncUpdate();
}

void CopperWrenAudioProcessor::StateServices::keepForRetry (juce::MemoryBlock blob)
{
    const std::lock_guard lock (pendingHostBlobMutex);

    // A blob that arrived meanwhile is newer and wins.
    if (pendingHostBlob.isEmpty())
    {
        pendingHostBlob = std::move (blob);
        pendingHostBlobDueMs = juce::Time::getMillisecondCounter() + hostBlobRetryDelayMs;
    }

    processor.wakeTimer();
}

bool CopperWrenAudioProcessor::StateServices::isPendingHostBlobDue() const
{
    const std::lock_guard lock (pendingHostBlobMutex);
    return ! pendingHostBlob.isEmpty() && (juce::int32) (juce::Time::getMillisecondCounter() - pendingHostBlobDueMs) >= 0;
}

bool CopperWrenAudioProcessor::StateServices::takePendingHostBlob (juce::MemoryBlock& blob)
{
    const std::lock_guard lock (pendingHostBlobMutex);

    if (pendingHostBlob.isEmpty())
        return false;

    blob = std::move (pendingHostBlob);
    pendingHostBlob.reset();
    return true;
}

bool CopperWrenAudioProcessor::StateServices::hasPendingHostBlob() const
{
    const std::lock_guard lock (pendingHostBlobMutex);
    return ! pendingHostBlob.isEmpty();
}

void CopperWrenAudioProcessor::StateServices::handleAsyncUpdate()
{
    if (shutDown)
        return;

    juce::MemoryBlock blob;

    if (takePendingHostBlob (blob))
        applyHostBlob (blob);
}

bool CopperWrenAudioProcessor::StateServices::restoreStateUnderLease (const void* data, int sizeInBytes, StateLease lease)
{
    return restorer.restoreUnderLease (data, sizeInBytes, lease, {}) == StagedRestore::Outcome::restored;
}

bool CopperWrenAudioProcessor::StateServices::restoreStateUnderLease (const juce::MemoryBlock& state, StateLease lease)
{
    // Undo steps are this instance's own states; one whose locks no longer compile is still
    // restored rather than leaving the history stuck.
    const auto outcome = restorer.restoreUnderLease (state.getData(), (int) state.getSize(), lease, restoreOptionsForOwnStates());
    return outcome == StagedRestore::Outcome::restored;
}

bool CopperWrenAudioProcessor::StateServices::canonicalRestore (const void* data, int sizeInBytes, StateLease lease)
{
    return restorer.restore (data, sizeInBytes, lease, {}) == StagedRestore::Outcome::restored;
}

//==============================================================================
StateLease CopperWrenAudioProcessor::StateServices::acquireReplacementLease (StateLeaseReason reason, int maxWaitMs)
{
    processor.stateRevision.fetch_add (1);
    auto lease = authority.acquire (reason, maxWaitMs);

    if (! lease.isEmpty() && ! lease.nested)
    {
        processor.modRouteTable.beginTableWrite();
        lease.routeTableWriteHeld = true;
    }

    return lease;
}

void CopperWrenAudioProcessor::StateServices::releaseReplacementLease (StateLease lease)
{
    authority.release (lease);

    if (lease.routeTableWriteHeld)
        processor.modRouteTable.endTableWrite();
}

RorizorozEngine* CopperWrenAudioProcessor::StateServices::getFxEngineForTransactions()
{
    return processor.fxChain != nullptr ? &processor.fxChain->getEngine() : nullptr;
}

StateAuthority::MidiLearnControl* CopperWrenAudioProcessor::StateServices::getMidiLearnControl()
{
    return midiLearnAdapter.get();
}

//==============================================================================
void CopperWrenAudioProcessor::StateServices::raiseStateLoadGuard()
{
    processor.stateLoadGuard = true;
}

void CopperWrenAudioProcessor::StateServices::postStateLoadGuardClear()
{
    deferredStateLoadClear.triggerAsyncUpdate();
}

void CopperWrenAudioProcessor::StateServices::beginRouteTableWrite()
{
    processor.modRouteTable.beginTableWrite();
}

void CopperWrenAudioProcessor::StateServices::endRouteTableWrite()
{
    processor.modRouteTable.endTableWrite();
}

void CopperWrenAudioProcessor::StateServices::sanitiseOrvaneEqStateValues (juce::ValueTree& tree)
{
    ::sanitiseOrvaneEqStateValues (tree);
}

juce::StringArray CopperWrenAudioProcessor::StateServices::takeRefusedContent()
{
    return std::exchange (refusedContent, {});
}

void CopperWrenAudioProcessor::StateServices::setCutoffEnvLawVersion (int version)
{
    processor.cutoffEnvLawVersion = version;
}

int CopperWrenAudioProcessor::StateServices::getCutoffEnvLawVersion()
{
    return processor.cutoffEnvLawVersion.load();
}

StagedRestore::NoteDnaPreparation CopperWrenAudioProcessor::StateServices::prepareNoteDna (const juce::ValueTree& newState,
                                                                                        bool emptyTableOnInvalid)
{
    StagedRestore::NoteDnaPreparation result;
    auto table = std::make_unique<ORVANE::NoteDNA::RuntimeTable>();
    ORVANE::NoteDNA::CompileDiagnostics diagnostics;

    if (! ORVANE::NoteDNA::compile (newState, *table, &diagnostics))
    {
        result.message = diagnostics.messages.joinIntoString (" ");

        if (! emptyTableOnInvalid)
            return result;

        table = std::make_unique<ORVANE::NoteDNA::RuntimeTable>();
    }

    if (noteDnaStore == nullptr)
    {
        result.prepared = std::make_unique<NothingToPublish>();
        return result;
    }

    if (auto* authoring = processor.noteDnaAuthoring.get())
    {
        // The locks compiled above (or were replaced by none), so only saturation can refuse.
        const auto source = diagnostics.ok ? newState : juce::ValueTree (newState.getType());
        auto publication = authoring->prepareStateReplacement (source);

        if (! publication.isPrepared())
        {
            result.message = noteDnaSaturatedText;
            result.transient = true;
            return result;
        }

        result.prepared = std::make_unique<PreparedStatePublication> (std::move (publication));
        return result;
    }

    auto publication = noteDnaStore->preparePublication (*table);

    if (! publication.isPrepared())
    {
        result.message = noteDnaSaturatedText;
        result.transient = true;
        return result;
    }

    result.prepared = std::make_unique<PreparedRuntimeTable> (std::move (publication));
    return result;
}

void CopperWrenAudioProcessor::StateServices::detachStateListener()
{
    processor.parameters.state.removeListener (&processor);
}

void CopperWrenAudioProcessor::StateServices::attachStateListener()
{
    processor.parameters.state.addListener (&processor);
}

void CopperWrenAudioProcessor::StateServices::syncMsegFromState()
{
    using namespace ORVANE::Envelopes;

    // A refused shape text leaves its envelope at the parse default; say so.
    for (int e = 0; e < numEnvelopes; ++e)
    {
        const auto& property = getMsegJsonProperty (e);
        auto refusal = orvane::json::Refusal::none;
        orvane::json::parseBounded (processor.parameters.state[property].toString(), maxJsonNesting, &refusal);

        if (refusal != orvane::json::Refusal::none)
            refusedContent.add ("The shape " + property.toString() + " was not loaded: " + orvane::json::describe (refusal) + ".");
    }

    processor.msegShapes.syncFromState();
}

void CopperWrenAudioProcessor::StateServices::cancelPendingForgeWork()
{
    processor.oscillatorState->cancelPendingForgeWork();
}

void CopperWrenAudioProcessor::StateServices::syncForgeFromState()
{
    refusedContent.addArray (processor.oscillatorState->runForgeSyncStage());
}

void CopperWrenAudioProcessor::StateServices::syncMutationAndTables()
{
    processor.oscillatorState->runMutationSyncStage();
}

void CopperWrenAudioProcessor::StateServices::hydrateWavetablesFromStableIds()
{
    processor.hydrateWavetablesFromStableIds();
    processor.wavetables.publisher.handleTableInputChanged();
}

void CopperWrenAudioProcessor::StateServices::normaliseRorizorozChain (juce::ValueTree)
{
    processor.fxChain->getChainState().normaliseChainTree();
}

void CopperWrenAudioProcessor::StateServices::rebuildLegacyRorizorozChain()
{
    processor.fxChain->getChainState().rebuildLegacyChain();
}

void CopperWrenAudioProcessor::StateServices::restoreRorizorozChain()
{
    refusedContent.addArray (processor.restoreRorizorozChain());
}

void CopperWrenAudioProcessor::StateServices::syncOrvaneEqInstancesFromChain()
{
    // Whole restores run only where the state may be written (see setStateInformation), so
    // the EQ instances follow the restored chain at once and the latency is reported anew.
    jassert (isStateWriterThread());
    processor.fxChain->syncEqInstancesFromChain();
    processor.fxChain->updateLatency();
}

void CopperWrenAudioProcessor::StateServices::setOscillatorTableIndex (int oscillator, int tableIndex)
{
    processor.reactions->setCurrentTableIndex (oscillator, tableIndex);
}

void CopperWrenAudioProcessor::StateServices::incrementVoiceCacheGeneration()
{
    processor.voiceCacheGeneration.fetch_add (1);
    processor.snapshotReader.invalidate();
}

void CopperWrenAudioProcessor::StateServices::sendStateChangeMessage()
{
    processor.sendChangeMessage();
}

//==============================================================================
bool CopperWrenAudioProcessor::StateServices::isStateLoadGuardRaised()
{
    return processor.stateLoadGuard.load();
}

void CopperWrenAudioProcessor::StateServices::undoHistoryChanged()
{
    processor.sendChangeMessage();
}

//==============================================================================
void CopperWrenAudioProcessor::StateServices::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier&)
{
    // Parameter values reach a save through their atomics; everything else needs a new snapshot.
    if (! tree.hasType (paramType))
        markSnapshotStale();
}

//==============================================================================
void CopperWrenAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    stateServices->getStateInformation (destData);
}

void CopperWrenAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    stateServices->setStateInformation (data, sizeInBytes);
}

void CopperWrenAudioProcessor::storeCutoffEnvLawVersion (juce::ValueTree tree)
{
    tree.setProperty (cutoffEnvLawVersionProperty, cutoffEnvLawVersion.load(), nullptr);
}

void CopperWrenAudioProcessor::parameterGestureChanged (int, bool gestureIsStarting)
{
    if (stateServices != nullptr)
        stateServices->undoHistory.parameterGestureChanged (gestureIsStarting);
}
