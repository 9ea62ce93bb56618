/*
 * Tries a candidate sound on the live plugin and ends the trial by restoring or accepting it. A
 * candidate preview writes and verifies one parameter after another; a full-preset preview loads a
 * whole serialized state through the host. The first preview of a run stores a restore point and
 * an undo snapshot, which later ones do not overwrite. Work that changes live state runs under a
 * replacement lease from the host, checks whether newer session state has taken over, and releases
 * the lease on its way out. Two shared flags, preview active and full preset, choose the restore
 * path and what accepting has to forget.
 */
#include "IntentTransactions.h"

#include "IntentFxProjection.h"
#include "StateHash.h"
#include "VerifiedParameterWrites.h"
#include "Genesis/IntentParameterSchema.h"
#include "Parameters/StoredStateParameters.h"
#include "Processor/NoteDna/NoteDnaAuthoringController.h"

#include <unordered_map>

namespace orvane::intent
{
namespace
{
const char* const supersededFailure = "Superseded by newer session state.";
const char* const noSnapshotText = "No intent preview snapshot is available to restore.";

// Asks for an existing manager because creating one would make the calling thread its message
// thread, and the test would then pass on any thread. Without a manager the answer is false and
// the caller refuses.
bool isOnMessageThread()
{
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    return messageManager != nullptr && messageManager->isThisTheMessageThread();
}

/** Returns false after writing the text into the caller's message, when there is one. */
bool refuse (juce::String* message, const juce::String& text)
{
    if (message != nullptr)
        *message = text;

    return false;
}

void setMessage (juce::String* message, const juce::String& text)
{
    if (message != nullptr)
        *message = text;
}

/** A preview's parameter writes are not user edits: the undo history records none of them
    (accepting the preview records its one step). A step the user's last edit left pending is
    recorded first, against the state it belongs to.
*/
class UndoRecordingHold
{
public:
    explicit UndoRecordingHold (UndoHistory& h) : history (h)
    {
        history.commitPendingStep();
        history.holdRecording();
    }

    // Released by the destructor, so each early return of the preview ends the hold. The class
    // cannot be copied, since a second object would release the same hold again.
    ~UndoRecordingHold() { history.releaseRecording(); }

private:
    UndoHistory& history;

    JUCE_DECLARE_NON_COPYABLE (UndoRecordingHold)
};

/** A parameter takes a restored value through its normalised form, which can move a plain
    value by a float step (0.1 comes back as 0.10000001 on some ranges). Where that rounding is
    the only difference, the live tree keeps the snapshot's own value, so the state that is
    saved and proved by its hash is the snapshot's; a value the parameter really does not hold
    (outside its range, between its steps) is left as the parameter has it.
*/
void keepSnapshotValuesOverRounding (juce::AudioProcessorValueTreeState& parameters, const juce::ValueTree& snapshot)
{
    // The parameter tree keeps a parameter as a PARAM child with an id and a value; children of
    // other types, such as the FX chain, are passed over by both loops.
    static const juce::Identifier paramType { "PARAM" }, idProperty { "id" }, valueProperty { "value" };
    // Measured on the 0 to 1 scale, so its plain size follows the range: on a linear range of 0 to
    // 100 it is 0.0001.
    constexpr float normalisedTolerance = 0.000001f;

    parameters.copyState();   // brings every parameter's live value into the tree first

    // Thousands of parameters: each live child is found by its id once, not by a search.
    std::unordered_map<juce::String, juce::ValueTree> liveById;

    for (const auto& child : parameters.state)
        if (child.hasType (paramType))
            liveById.emplace (child[idProperty].toString(), child);

    for (const auto& stored : snapshot)
    {
        if (! stored.hasType (paramType) || ! stored.hasProperty (valueProperty))
            continue;

        const auto id = stored[idProperty].toString();
        const auto found = liveById.find (id);
        auto* parameter = parameters.getParameter (id);

        // Skips ids without a parameter or a live child, and values that already agree, so the
        // tree is touched just where the two differ.
        if (parameter == nullptr || found == liveById.end() || found->second[valueProperty] == stored[valueProperty])
            continue;

        // A ValueTree copy is a handle to the same node, so setting the property below edits the
        // live tree.
        auto live = found->second;

        const auto storedValue = (float) stored[valueProperty];

        // The range's own conversion, which does not snap: a value between steps stays apart.
        const auto storedNormalised = parameter->getNormalisableRange().convertTo0to1 (storedValue);

        // Stored 0.1 against live 0.10000001 is within the tolerance, so the tree takes 0.1.
        // Stored 0.37 on a 0 to 1 range with steps of 0.25 is live as 0.25; 0.12 apart, it stays
        // 0.25, and the hash comparison will show the difference.
        if (std::abs (parameter->getValue() - storedNormalised) <= normalisedTolerance)
            live.setProperty (valueProperty, stored[valueProperty], nullptr);
    }
}

/** Two plain values need a write when further apart than 0.0001 or 0.001 % of the larger. */
bool needsWrite (float live, float target)
{
    // Near zero the fixed limit rules: 0.5 and 0.50005 count as equal. For large values the
    // relative one does: at 10000 the limit is about 0.1, so 10000.05 needs no write.
    return std::abs (live - target) > std::max (0.0001f, 0.00001f * std::max (std::abs (target), std::abs (live)));
}
} // namespace

//==============================================================================
IntentTransactions::IntentTransactions (juce::AudioProcessorValueTreeState& p, Host& h) : parameters (p), host (h) {}

juce::ValueTree IntentTransactions::copyParameterState()
{
    // copyState first brings pending live values into the tree and then returns an independent
    // copy; reading parameters.state directly could miss recent changes.
    return parameters.copyState();
}

juce::ValueTree IntentTransactions::captureIntentSeedState()
{
    // The module values are written into the copy; live parameters are just read.
    return captureSeedFromModules (copyParameterState(), parameters, host.getFxEngineForTransactions());
}

void IntentTransactions::removeIntentInsertedModules()
{
    // Without an engine there is nothing to remove the modules from, yet the ids are still
    // forgotten below.
    if (host.getFxEngineForTransactions() != nullptr)
        for (const auto& moduleId : intentPreviewInsertedModuleIds)
            host.removeFxModuleForTransactions (moduleId);

    intentPreviewInsertedModuleIds.clear();
}

// Forgets the preview without touching the sound: live values and inserted modules stay as they
// are. A caller that wants the modules gone has to call removeIntentInsertedModules first, while
// their ids are still listed.
void IntentTransactions::clearPreviewState()
{
    intentPreviewSnapshot = {};
    intentPreviewWrittenParamIds.clear();
    intentPreviewRestoreBlob.reset();
    intentPreviewInsertedModuleIds.clear();
    intentPreviewActive = false;
    intentPreviewIsFullPreset = false;
    undoStepBeforePreview = {};
}

void IntentTransactions::dropPrePreviewState()
{
    // The host's state rebuilt the chain: the modules a preview inserted are gone with it.
    clearPreviewState();
}

//==============================================================================
bool IntentTransactions::restoreIntentTransactionSnapshot (const juce::ValueTree& snapshot, juce::String* message)
{
    if (! isOnMessageThread())
        return refuse (message, "Intent transaction restore must run on the message thread.");

    // Checked before a lease is taken, so a snapshot of the wrong kind is refused with nothing
    // changed.
    if (! snapshot.isValid() || snapshot.getType() != parameters.state.getType())
        return refuse (message, "Intent transaction snapshot is invalid or has an unexpected root type.");

    const auto lease = host.acquireReplacementLease (StateLeaseReason::IntentTransactionRestore);

    if (lease.isEmpty())
        return refuse (message, "Intent transaction restore could not acquire state authority.");

    // Releasing a nested lease does nothing: inside a preview the preview's lease stays held.
    const auto fail = [this, lease, message] (const juce::String& text)
    {
        host.releaseReplacementLease (lease);
        return refuse (message, text);
    };

    // Taken from the snapshot before anything is replaced; it is the value the live state has to
    // match at the end.
    const auto expected = hashStateSnapshot (snapshot);
    auto* authoring = host.getNoteDnaAuthoringForTransactions();

    // Held until committed or dropped on the way out, so no Note DNA edit comes between.
    ORVANE::NoteDNA::NoteDnaStatePublication publication;

    if (authoring != nullptr)
    {
        juce::String error;
        // Prepared ahead of replaceState, so a snapshot whose Note DNA is rejected fails while the
        // live parameters are still untouched.
        publication = authoring->prepareStateReplacement (snapshot, &error);

        if (! publication.isPrepared())
            return fail ("Intent transaction Note DNA preflight failed: " + error);
    }

    // The earlier guard value is kept and put back on the later exits, so a restore nested in
    // another guarded load does not lower the guard too soon.
    const bool previousGuard = host.exchangeStateLoadGuard (true);
    host.detachStateListener();
    // The live state adopts the tree it is given, so it gets a copy; otherwise later live changes
    // would alter the snapshot that serves as restore point.
    parameters.replaceState (snapshot.createCopy());
    // Has to follow replaceState, because it compares the snapshot with the values the parameters
    // have just taken.
    keepSnapshotValuesOverRounding (parameters, snapshot);
    const bool committed = authoring == nullptr || publication.commit();
    // Attached again before the outcome is examined, so the two failure exits below also leave the
    // listener connected.
    host.attachStateListener();

    if (! committed)
    {
        host.exchangeStateLoadGuard (previousGuard);
        return fail ("Intent transaction Note DNA publication commit failed.");
    }

    // Tested before the follow-up calls, so a restore that has been overtaken announces nothing
    // about a state it no longer owns.
    if (host.isLeaseSuperseded (lease))
    {
        host.exchangeStateLoadGuard (previousGuard);
        return fail ("Intent transaction restore superseded by newer session state.");
    }

    host.syncOrvaneEqInstancesFromChain();
    host.incrementVoiceCacheGeneration();
    host.sendStateChangeMessage();
    host.exchangeStateLoadGuard (previousGuard);

    // Success means equal hashes and not merely that the calls went through. On a mismatch the
    // values stay applied, false is returned, and the message carries both hashes.
    const auto actual = hashStateSnapshot (copyParameterState());
    const bool passed = actual == expected;
    setMessage (message, "Exact APVTS transaction restore expectedHash=" + expected + "; actualHash=" + actual
                             + "; passed=" + (passed ? "true" : "false") + ".");
    host.releaseReplacementLease (lease);
    return passed;
}

//==============================================================================
bool IntentTransactions::applyIntentCandidatePreview (const juce::ValueTree& candidate, juce::String* message,
                                                      IntentTransactionReport* report, const juce::StringArray& candidateWrites)
{
    if (! isOnMessageThread())
        return refuse (message, "Intent candidate preview must run on the message thread.");

    if (! candidate.isValid())
        return refuse (message, "Intent candidate state is invalid.");

    // A caller without a report gets this local one, so the code below can fill the fields without
    // testing for null.
    IntentTransactionReport unused;
    auto& out = report != nullptr ? *report : unused;
    out.reset();

    const auto lease = host.acquireReplacementLease (StateLeaseReason::IntentLivePreview);

    if (lease.isEmpty())
        return refuse (message, "Intent candidate preview could not acquire state authority.");

    UndoRecordingHold undoHold (host.getUndoHistoryForTransactions());

    // A candidate preview that follows an active candidate preview keeps the first one's snapshot,
    // written ids and inserted modules, so a restore returns to the sound before both.
    if (! intentPreviewActive)
    {
        // A blob left by an earlier preview that failed or was accepted would be a stale
        // restore point for a full-preset preview that follows this one.
        undoStepBeforePreview = host.getUndoHistoryForTransactions().captureSnapshot();
        intentPreviewSnapshot = copyParameterState();
        intentPreviewWrittenParamIds.clear();
        intentPreviewInsertedModuleIds.clear();
        intentPreviewRestoreBlob.reset();
    }

    const auto schema = buildIntentParameterSchema();
    IntentPreviewVerification verification;
    // Shares the verification with the loop below: module failures, fixed-chain writes and lane
    // writes all weigh in the one success test.
    IntentFxMaterializer materializer (parameters, host.getFxEngineForTransactions(), verification, intentPreviewInsertedModuleIds);
    const auto clears = FxClearRequests::read (candidate);
    const auto isSuperseded = [this, lease] { return host.isLeaseSuperseded (lease); };

    // Modules come before values, so that their lanes exist when project passes the values on.
    bool superseded = ! materializer.requestModules (candidate, isSuperseded);

    for (const auto& spec : schema.entries())
    {
        if (superseded)
            break;

        const auto candidateValue = orvane::params::readParameterValueFromTree (candidate, spec.id);

        // A candidate may hold just part of the schema: a missing id is noted as skipped and does
        // not make the preview fail.
        if (! candidateValue.found)
        {
            verification.skipped.add ("candidate missing " + spec.id);
            continue;
        }

        float live = 0.0f;
        juce::String error;

        if (! readLiveParameterValue (parameters, spec.id, live, error))
        {
            verification.recordFailure (spec.id, error);
            continue;
        }

        // Constrained before the comparison, so the live value is measured against what would
        // really be written. If the rule limits a candidate's 1.2 to 1 and the live value is 1, no
        // write takes place.
        const auto target = spec.rule().constrain ((float) candidateValue.value);
        const bool needsChange = needsWrite (live, target);
        bool written = false;

        if (needsChange)
        {
            written = writeAndVerifyParameter (parameters, spec.id, target, verification);

            // Asked before the result of the write is used, so a verification that failed because
            // newer state moved the value ends the preview as superseded.
            if (isSuperseded())
            {
                superseded = true;
                break;
            }

            // A failed write ends this entry without projecting it; the loop goes on, so the
            // report covers the remaining parameters too.
            if (! written)
                continue;

            intentPreviewWrittenParamIds.addIfNotAlreadyThere (spec.id);
        }
        else
        {
            // The value needs no fixed-chain write but may still be sent to modules, by a clear or
            // because its type was just inserted; in those cases it is not listed as skipped.
            const auto mapping = findRorizorozParamMapping (spec.id);
            const bool clearProjection = mapping.has_value() && clears.covers (mapping->moduleType, spec.id);

            if (! clearProjection && ! materializer.mapsToInsertedType (spec.id))
                verification.skipped.add ("unchanged live value " + spec.id);
        }

        // Called for unchanged values as well, because a lane can differ from the fixed-chain
        // value it belongs to. The same id list receives fixed-chain and per-lane ids.
        if (! materializer.project (spec.id, target, needsChange, written, candidateWrites.contains (spec.id), clears,
                                    intentPreviewWrittenParamIds, isSuperseded))
            superseded = true;
    }

    // The common exit for everything past this point: sets the caller's message, releases the
    // lease and hands back the result.
    const auto endUnderLease = [this, lease, message] (const juce::String& text, bool result)
    {
        setMessage (message, text);
        host.releaseReplacementLease (lease);
        return result;
    };

    const auto abandonSuperseded = [&]
    {
        removeIntentInsertedModules();
        clearPreviewState();
        out.candidatePreviewStateCleared = true;
        out.previewApplyFirstFailure = supersededFailure;
        return endUnderLease ("Intent candidate preview superseded by newer session state.", false);
    };

    // The newer state change owns the state now: nothing is rolled back.
    if (superseded || ! host.isLeaseCurrent (lease))
        return abandonSuperseded();

    // Done before success is decided, since parameters may have changed even when a later write
    // failed.
    host.incrementVoiceCacheGeneration();

    // Needed just when a per-lane value was written; fixed-chain writes alone leave the module
    // states as they are.
    if (verification.rorizorozProjectionApplied)
        host.syncRorizorozModuleStatesForTransactions();

    juce::String text;
    appendPreviewVerificationReport (text, "Intent live APVTS preview report:", verification);

    if (! verification.materializedChecks.isEmpty())
        text << "candidate materialized live value checks: " << verification.materializedChecks.joinIntoString (" | ") << "\n";

    // A candidate equal to the live sound attempts no write and therefore does not succeed; 12
    // attempts with 11 verified fail too. A recorded failure without a write, such as a module
    // that could not be inserted, is caught by the last condition.
    const bool success = verification.attemptedWrites >= 1 && verification.verifiedWrites == verification.attemptedWrites
                         && verification.firstFailure.isEmpty();

    out.previewApplyAttempted = verification.attemptedWrites > 0;
    out.previewApplyPassed = out.previewApplyVerified = success;
    out.previewApplyTouchedParamCount = verification.changedParamIds.size();
    out.previewApplyVerifiedParamCount = verification.verifiedWrites;
    out.previewApplyFirstFailure = verification.firstFailure;
    out.previewApplyFailedParamIds = verification.failedParamIds;
    out.candidateMaterializedLiveValueChecks = verification.materializedChecks;
    out.postPreviewLiveParamValues = verification.verifiedChanges;
    out.verifiedLiveParamValues = verification.verifiedChanges;
    out.rorizorozProjectionApplied = verification.rorizorozProjectionApplied;
    out.rorizorozDelayCleared = verification.rorizorozDelayCleared;
    out.rorizorozReverbCleared = verification.rorizorozReverbCleared;

    if (success)
    {
        // Asked again because host calls have run since the last test; the preview becomes active
        // just while its lease is still current.
        if (! host.isLeaseCurrent (lease))
            return abandonSuperseded();

        intentPreviewActive = true;
        intentPreviewIsFullPreset = false;
        out.postPreviewSnapshotHash = hashStateSnapshot (copyParameterState());
        out.candidatePreviewStateCleared = false;
        return endUnderLease (text, true);
    }

    bool rolledBack = false;

    if (intentPreviewSnapshot.isValid())
    {
        juce::String rollbackMessage;
        // The snapshot dates from the first candidate preview of the run, so when a second one
        // fails on top of it, the rollback undoes both and the preview ends.
        rolledBack = restoreIntentTransactionSnapshot (intentPreviewSnapshot, &rollbackMessage);
        text << "Intent preview failure exact rollback report:\n" << rollbackMessage << "\n";
    }

    // The restore blob of a full-preset preview this one followed stays as it was.
    removeIntentInsertedModules();
    intentPreviewSnapshot = {};
    intentPreviewWrittenParamIds.clear();
    intentPreviewActive = intentPreviewIsFullPreset = false;
    undoStepBeforePreview = {};

    // False when there was no snapshot or when the hashes differed after the rollback.
    out.restoreAppliedOnFailure = rolledBack;
    out.candidatePreviewStateCleared = true;
    out.postPreviewSnapshotHash = hashStateSnapshot (copyParameterState());
    return endUnderLease (text, false);
}

//==============================================================================
bool IntentTransactions::applyIntentFullPresetPreview (const juce::ValueTree& candidate, juce::String* message)
{
    if (! isOnMessageThread())
        return refuse (message, "Intent full-preset preview must run on the message thread.");

    // Stricter than the candidate preview, which picks out single values: here the tree becomes
    // the whole state, so its root type has to match.
    if (! candidate.isValid() || candidate.getType() != parameters.state.getType())
        return refuse (message, "Intent full candidate state is invalid or has an unexpected root type.");

    const auto lease = host.acquireReplacementLease (StateLeaseReason::IntentFullPreview);

    if (lease.isEmpty())
        return refuse (message, "Intent full-preset preview could not acquire state authority.");

    if (! intentPreviewActive)
    {
        undoStepBeforePreview = host.getUndoHistoryForTransactions().captureSnapshot();
        // The undo snapshot already holds the serialized state, so it doubles as the restore
        // point; the parameter tree snapshot is not needed on this path.
        intentPreviewRestoreBlob = undoStepBeforePreview.state;
        intentPreviewSnapshot = {};
        intentPreviewWrittenParamIds.clear();
        intentPreviewInsertedModuleIds.clear();
    }
    else if (! intentPreviewIsFullPreset && intentPreviewRestoreBlob.isEmpty() && intentPreviewSnapshot.isValid())
    {
        // A candidate preview is already active, so its snapshot tree is turned into the binary
        // form that the full restore reads. The sound to return to is thus the one before that
        // first preview, not the one it left.
        if (const auto xml = intentPreviewSnapshot.createXml())
            juce::AudioProcessor::copyXmlToBinary (*xml, intentPreviewRestoreBlob);
    }

    const auto xml = candidate.createXml();

    if (xml == nullptr)
    {
        host.releaseReplacementLease (lease);
        return refuse (message, "Intent full candidate state could not be serialized.");
    }

    juce::MemoryBlock data;
    // The candidate takes the same binary form as the restore blob, so both go through
    // restoreStateUnderLease.
    juce::AudioProcessor::copyXmlToBinary (*xml, data);

    // Both parts count: the load has to succeed, and the lease has to be current afterwards, or
    // the state now playing may not be the candidate.
    if (host.restoreStateUnderLease (data.getData(), (int) data.getSize(), lease) && host.isLeaseCurrent (lease))
    {
        intentPreviewActive = true;
        intentPreviewIsFullPreset = true;
        setMessage (message, "Loaded full candidate preset via the controlled canonical SOUND state path. "
                             "All FX, wavetables and Forge content are live and audible.");
        host.releaseReplacementLease (lease);
        return true;
    }

    // Nothing is restored here: the newer state, or the failed restore's own outcome, stands.
    clearPreviewState();
    host.releaseReplacementLease (lease);
    return refuse (message, "Intent full-preset preview superseded by newer session state.");
}

//==============================================================================
bool IntentTransactions::restoreIntentPreview (juce::String* message, IntentTransactionReport* report)
{
    IntentTransactionReport unused;
    auto& out = report != nullptr ? *report : unused;
    out.reset();

    if (! isOnMessageThread())
        return refuse (message, "Intent preview restore must run on the message thread.");

    if (! intentPreviewActive)
        return refuse (message, noSnapshotText);

    // The kind of the last successful preview picks the path: a whole state from the blob here,
    // the parameter snapshot further down.
    if (intentPreviewIsFullPreset)
    {
        const auto lease = host.acquireReplacementLease (StateLeaseReason::IntentFullPreviewRestore);

        if (lease.isEmpty())
            return refuse (message, "Intent full-preview restore could not acquire state authority.");

        // Moved into a local first, so the bytes would survive a call to clearPreviewState while
        // the state is being restored.
        const auto blob = std::move (intentPreviewRestoreBlob);
        // An empty blob stops the chain of conditions, so the host is not asked to load zero bytes
        // and the restore counts as failed.
        const bool ok = ! blob.isEmpty() && host.restoreStateUnderLease (blob.getData(), (int) blob.getSize(), lease)
                        && host.isLeaseCurrent (lease);

        // The canonical restore rebuilt the chain: inserted modules are forgotten, not removed.
        clearPreviewState();

        out.previewApplyPassed = out.previewApplyVerified = ok;
        out.candidatePreviewStateCleared = true;

        if (ok)
            out.postPreviewSnapshotHash = hashStateSnapshot (copyParameterState());
        else
            out.previewApplyFirstFailure = supersededFailure;

        host.releaseReplacementLease (lease);
        setMessage (message, ok ? "Restored the full pre-preview plugin SOUND state."
                                : "Intent full-preview restore superseded by newer session state.");
        return ok;
    }

    if (! intentPreviewSnapshot.isValid())
        return refuse (message, noSnapshotText);

    // Counted now, because clearPreviewState empties the list on success.
    const auto written = intentPreviewWrittenParamIds.size();
    juce::String restoreMessage;
    const bool ok = restoreIntentTransactionSnapshot (intentPreviewSnapshot, &restoreMessage);

    out.previewApplyTouchedParamCount = written;
    // A failed snapshot restore keeps the snapshot and the active flag, so it can be tried again.
    // The full-preset path above ends the preview after one attempt, whatever the outcome.
    out.candidatePreviewStateCleared = ok;

    if (ok)
    {
        removeIntentInsertedModules();
        clearPreviewState();
        out.previewApplyPassed = out.previewApplyVerified = true;
    }
    else
    {
        out.previewApplyFirstFailure = restoreMessage;
    }

    // Taken on both outcomes, so after a failure the report still identifies the state that is
    // live now.
    out.postPreviewSnapshotHash = hashStateSnapshot (copyParameterState());
    setMessage (message, restoreMessage);
    return ok;
}

bool IntentTransactions::acceptIntentPreview (juce::String* message)
{
    if (! isOnMessageThread())
        return refuse (message, "Intent preview accept must run on the message thread.");

    // Accepting writes no parameter and edits no chain, so no lease is needed: it pushes one undo
    // step and forgets the restore data.
    if (! intentPreviewActive)
        return refuse (message, "No active intent preview can be accepted.");

    // The accepted sound is one edit: undo goes back to where the preview began.
    host.getUndoHistoryForTransactions().pushSnapshot (undoStepBeforePreview);

    if (intentPreviewIsFullPreset)
    {
        intentPreviewRestoreBlob.reset();
        intentPreviewInsertedModuleIds.clear();
        intentPreviewActive = intentPreviewIsFullPreset = false;
        undoStepBeforePreview = {};
        setMessage (message, "Intent preview accepted (full preset). Current loaded state is kept.");
        return true;
    }

    // The inserted modules stay in the chain: they are part of the accepted sound.
    intentPreviewSnapshot = {};
    intentPreviewWrittenParamIds.clear();
    intentPreviewInsertedModuleIds.clear();
    intentPreviewActive = false;
    undoStepBeforePreview = {};
    setMessage (message, "Intent preview accepted. Snapshot cleared; current live APVTS state is kept.");
    return true;
}

} // namespace orvane::intent
