#pragma once

#include "IntentTransactionReport.h"
#include "Processor/State/StateAuthority.h"
#include "Processor/State/UndoHistory.h"

#include <juce_audio_processors/juce_audio_processors.h>

class RorizorozEngine;
namespace ORVANE::NoteDNA { class AuthoringController; }

namespace orvane::intent
{

/*  The processor's Genesis transactions: previewing a candidate on the live instrument,
    restoring the state from before the preview, accepting it, and the exact snapshot restore
    and state hash they prove themselves with.

    A candidate preview writes the parameters of the Genesis schema one by one through the
    parameter path a user edit takes, verifies each against the live value, projects the FX
    values onto the live modules and inserts the modules a candidate needs; anything that does
    not verify rolls the whole parameter state back exactly. A full-preset preview loads the
    candidate through the canonical restore. Each transaction holds the processor's one state
    lease (candidate preview 3, exact restore 4, nested in a preview's own lease, full-preset
    preview 8, its restore 9) and gives up when a newer state change supersedes it.

    The undo history records no step while a preview writes; accepting a preview records the
    state before it as one step. A host state applied meanwhile drops the pre-preview restore
    point (dropPrePreviewState).

    Threads: the message thread only; every transaction refuses any other thread. The audio
    thread sees the writes through the parameters' atomics and its next parameter snapshot and
    FX module edits through the chain engine's command ring.
*/
class IntentTransactions
{
public:
    /** What the transactions need of their processor. */
    class Host
    {
    public:
        virtual ~Host() = default;

        /** Advances the state-replacement generation, acquires a lease and, when it is not
            nested, holds the modulation route table for writing; empty when refused.
        */
        virtual StateLease acquireReplacementLease (StateLeaseReason reason) = 0;

        /** Releases the lease and ends its route table write. Nothing for a nested lease. */
        virtual void releaseReplacementLease (StateLease lease) = 0;
        virtual bool isLeaseCurrent (StateLease lease) = 0;
        virtual bool isLeaseSuperseded (StateLease lease) = 0;

        /** The staged canonical restore of a serialised state under the lease. */
        virtual bool restoreStateUnderLease (const void* data, int sizeInBytes, StateLease lease) = 0;

        /** The undo history the previews keep clean. */
        virtual UndoHistory& getUndoHistoryForTransactions() = 0;

        /** The FX chain's engine, or nullptr. */
        virtual RorizorozEngine* getFxEngineForTransactions() = 0;

        /** Removes a module from the chain (by its id) the way the rack does. */
        virtual void removeFxModuleForTransactions (const juce::String& moduleId) = 0;

        /** The Note DNA authoring controller, or nullptr. */
        virtual ORVANE::NoteDNA::AuthoringController* getNoteDnaAuthoringForTransactions() = 0;

        /** Sets the state-load guard (parameter changes schedule no undo step while it is up)
            and returns its previous value.
        */
        virtual bool exchangeStateLoadGuard (bool raised) = 0;

        /** Stop and start the processor's own listening to the parameter state tree. */
        virtual void detachStateListener() = 0;
        virtual void attachStateListener() = 0;

        /** Rebinds the chain's ORVANE EQ instances after the state tree was replaced. */
        virtual void syncOrvaneEqInstancesFromChain() = 0;

        /** Captures the modules' values into "RorizorozModuleStates". */
        virtual void syncRorizorozModuleStatesForTransactions() = 0;

        /** Makes the next parameter snapshot re-read every value. */
        virtual void incrementVoiceCacheGeneration() = 0;

        /** The processor's change message. */
        virtual void sendStateChangeMessage() = 0;
    };

    IntentTransactions (juce::AudioProcessorValueTreeState& parameters, Host& host);

    //==============================================================================
    /** Previews a candidate parameter state: the schema's parameters written and verified,
        FX projected and missing modules inserted; a failure rolls back exactly. The FX values
        among candidateWrites (the ids the candidate was written with) go to every module of
        their type in the chain. The first of a chain of previews keeps the state to restore.
        Writes a message and fills the report (reset after the validity checks) when given.
    */
    bool applyIntentCandidatePreview (const juce::ValueTree& candidate, juce::String* message = nullptr,
                                      IntentTransactionReport* report = nullptr, const juce::StringArray& candidateWrites = {});

    /** Loads a whole candidate state (same root type as the live state) through the canonical
        restore, keeping the state to restore.
    */
    bool applyIntentFullPresetPreview (const juce::ValueTree& candidate, juce::String* message = nullptr);

    /** Returns to the state before the preview. The report is reset before any check. */
    bool restoreIntentPreview (juce::String* message = nullptr, IntentTransactionReport* report = nullptr);

    /** Keeps the previewed state and forgets the restore data; records one undo step. */
    bool acceptIntentPreview (juce::String* message = nullptr);

    /** Replaces the whole parameter state by the snapshot and publishes its Note DNA; true only
        when the replacement completed and the live state's hash equals the snapshot's.
    */
    bool restoreIntentTransactionSnapshot (const juce::ValueTree& snapshot, juce::String* message = nullptr);

    //==============================================================================
    /** A copy of the parameter state with the current parameter values written into it. */
    juce::ValueTree copyParameterState();

    /** The copy of the parameter state Genesis plans from: the fixed-chain FX ids hold the
        values of the live modules.
    */
    juce::ValueTree captureIntentSeedState();

    /** Removes every module inserted by previews from the chain and forgets their ids. */
    void removeIntentInsertedModules();

    /** A host state was applied under a lease: the pre-preview restore point no longer
        describes where the user came from and is forgotten.
    */
    void dropPrePreviewState();

    //==============================================================================
    bool isIntentPreviewActive() const noexcept { return intentPreviewActive; }
    bool isIntentPreviewFullPreset() const noexcept { return intentPreviewIsFullPreset; }
    const juce::StringArray& getIntentPreviewWrittenParamIds() const noexcept { return intentPreviewWrittenParamIds; }
    const juce::StringArray& getIntentPreviewInsertedModuleIds() const noexcept { return intentPreviewInsertedModuleIds; }

private:
    /** Forgets every restore datum and ends the preview (modules are not touched). */
    void clearPreviewState();

    juce::AudioProcessorValueTreeState& parameters;
    Host& host;

    bool intentPreviewActive = false;
    bool intentPreviewIsFullPreset = false;
    juce::ValueTree intentPreviewSnapshot;              // the candidate previews' restore point
    juce::StringArray intentPreviewWrittenParamIds;     // no repeats
    juce::MemoryBlock intentPreviewRestoreBlob;         // the full-preset previews' restore point
    juce::StringArray intentPreviewInsertedModuleIds;
    UndoSnapshot undoStepBeforePreview;                 // recorded when the preview is accepted

    JUCE_DECLARE_NON_COPYABLE (IntentTransactions)
};

} // namespace orvane::intent
