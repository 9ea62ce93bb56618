#pragma once

#include "StateAuthority.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <optional>
#include <vector>

/** The named stages of a restore; the values are stable (a failed preset load reports the
    stage's name).
*/
enum class RestoreStage : int32_t
{
    None = 0,
    PresetFileParse = 1,
    StateAuthorityBegin = 3,
    BinaryStateConversion = 4,
    NoteDnaPrepareSync = 5,
    SamplePublicationClear = 6,
    ApvtsReplaceState = 7,
    NoteDnaPublicationCommit = 8,
    MsegSync = 9,
    ForgeSync = 10,
    AwcSync = 11,
    GeneratedWtSync = 12,
    WtStableIdHydration = 13,
    SampleSync = 14,
    RorizorozRebuild = 15,
    ModRouteMigration = 16,
    StateAuthoritySuperseded = 17,
    Success = 18
};

/** "NONE", "PRESET_FILE_PARSE", .. "SUCCESS"; "UNKNOWN" for a value not in the table. */
juce::String getRestoreStageName (int32_t stage);

/** What a failed preset load tells the user: "Preset load failed at " and the stage's name,
    then ": " and the detail when there is one.
*/
juce::String describePresetLoadFailure (RestoreStage stage, const juce::String& detail);

/** The detail of a restore refused at its binary conversion: a blob that is no state of
    this kind (its root is not "PARAMS_V2").
*/
juce::String getStateConversionFailureText();

/** The stage the last restore reached and its message, under their own lock. Any thread. */
class RestoreStatus
{
public:
    struct Value
    {
        RestoreStage stage = RestoreStage::None;
        juce::String message;
    };

    void set (RestoreStage stage, const juce::String& message);
    Value get() const;

private:
    juce::CriticalSection lock;
    Value value;
};

/*  Replaces the whole state by a blob in fixed, named stages.

    The restore converts the blob, migrates old content, prepares the incoming Note DNA table
    and clears the sample publication before it touches anything; then it replaces the
    parameter state and brings every engine in line with the new tree, stage by stage. Between
    stages it checks whether its lease was superseded (a newer host blob arrived) and stops
    cleanly if so. Every stage start records the stage, every failure its exact message.

    Nothing of the incoming state is applied before the parameter state is replaced: the
    cutoff law version and the MIDI learn map are taken only once the replacement happened, so
    a refused blob leaves the previous state whole. Past the replacement the remaining stages
    run even when the Note DNA commit fails; that failure is still reported.

    The engines themselves are the host's: the restore calls them through Host. It runs on
    the thread that holds the lease and may write the state (the message thread).
*/
class StagedRestore
{
public:
    /** One FX modulation target of the current chain. */
    struct FxModulationTarget
    {
        int destination = 0;
        int lane = -1;
        juce::String parameterId, displayText;
    };

    /** A Note DNA table compiled from the incoming state, ready to be published. */
    class PreparedNoteDna
    {
    public:
        virtual ~PreparedNoteDna() = default;

        /** Publishes the table; false when the publication could not be made. */
        virtual bool commit() = 0;
    };

    struct NoteDnaPreparation
    {
        std::unique_ptr<PreparedNoteDna> prepared;  // none when the preparation failed
        juce::String message;                        // why it failed, or why an empty table stands in
        bool transient = false;                      // the failure passes by itself (a saturated store)
    };

    /** The processor's side of a restore. */
    class Host
    {
    public:
        virtual ~Host() = default;

        virtual bool beginTicketedRestore (StateLease lease) = 0;
        virtual void endQueuedApply (StateLease lease) = 0;
        virtual bool isLeaseSuperseded (StateLease lease) = 0;
        virtual void stashMidiLearnMap (StateLease lease, bool present, const juce::ValueTree& map) = 0;

        virtual void raiseStateLoadGuard() = 0;
        virtual void postStateLoadGuardClear() = 0;
        virtual void beginRouteTableWrite() = 0;
        virtual void endRouteTableWrite() = 0;
        virtual void cancelPendingForgeWork() = 0;
        virtual void setCutoffEnvLawVersion (int version) = 0;
        virtual int getCutoffEnvLawVersion() = 0;
        virtual void sanitiseOrvaneEqStateValues (juce::ValueTree& tree) = 0;

        /** Compiles the incoming state's Note DNA and prepares its publication. When the
            stored locks do not compile and emptyTableOnInvalid is set, an empty table is
            prepared instead and message says why.
        */
        virtual NoteDnaPreparation prepareNoteDna (const juce::ValueTree& newState, bool emptyTableOnInvalid) = 0;

        /** Withdraws both oscillators' published samples; false when a withdraw gave up. */
        virtual bool clearSamplePublication() = 0;

        virtual void detachStateListener() = 0;
        virtual void attachStateListener() = 0;
        virtual void normaliseRorizorozChain (juce::ValueTree chain) = 0;
        virtual void rebuildLegacyRorizorozChain() = 0;

        virtual void syncMsegFromState() = 0;
        virtual void syncForgeFromState() = 0;
        virtual void syncMutationAndTables() = 0;
        virtual void restoreGeneratedWavetables() = 0;
        virtual void hydrateWavetablesFromStableIds() = 0;
        virtual void restoreOscillatorSamples() = 0;
        virtual void restoreRorizorozChain() = 0;

        virtual std::vector<FxModulationTarget> buildOeqModulationTargets() = 0;
        virtual std::optional<FxModulationTarget> resolveEqModDestination (int destination, int lane,
                                                                          const juce::String& parameterId) = 0;
        virtual void syncOrvaneEqInstancesFromChain() = 0;
        virtual void setOscillatorTableIndex (int oscillator, int tableIndex) = 0;
        virtual void incrementVoiceCacheGeneration() = 0;
        virtual void sendStateChangeMessage() = 0;

        /** Messages for the parts of the state the sync stages refused to read (texts that are
            not JSON, too long or nested too deeply), collected since the last call; the rest
            was restored.
        */
        virtual juce::StringArray takeRefusedContent() = 0;
    };

    struct Options
    {
        /** Restore a state whose Note DNA does not compile with an empty runtime table (the
            stored locks stay in the tree) instead of refusing it.
        */
        bool emptyNoteDnaOnInvalid = false;
    };

    enum class Outcome
    {
        restored,
        refused,             // nothing of the blob was applied
        refusedTransiently,  // refused for a reason that passes; the same blob may succeed later
        failedAfterReplace,  // the new state is live but a stage reported a failure
        superseded           // stopped at a checkpoint; a newer blob follows
    };

    StagedRestore (Host& host, juce::AudioProcessorValueTreeState& parameters, RestoreStatus& status);

    /** The restore with lease bookkeeping and the final status: refuses a lease that is not
        the active one, runs restore(), and records "SUCCESS" (with any warning as message),
        the superseded stage or the failure's stage.
    */
    Outcome restoreUnderLease (const void* data, int sizeInBytes, StateLease lease, Options options);

    /** The staged restore itself; also applies host blobs queued during a lease. */
    Outcome restore (const void* data, int sizeInBytes, StateLease lease, Options options);

    /** Sets every parameter the blob stores to its stored value (sanitised as a restore
        would), the parameters alone: no tree, engine or lease is touched, so any thread may
        call it. The part of a host restore that a host reads back at once, for a thread that
        leaves the rest to the message thread. False, changing nothing, when the blob is not a
        state.
    */
    bool applyParameterValues (const void* data, int sizeInBytes);

    /** The property the FX engine reads during a restore to migrate old module states. */
    static const juce::Identifier loadedHadLaneParamsProperty;

private:
    bool checkpoint (StateLease lease);
    void abortCleanup();
    void alignReportedValues();
    void migrateOscillatorSync (bool hadSyncMode, bool hadOscSync, StateLease lease, bool& stopped);
    void migrateModulationRoutes (StateLease lease, bool& stopped);
    void setPlainValue (const juce::String& parameterId, double plainValue);
    double readPlainValueOr (const juce::String& parameterId, double fallback) const;

    Host& host;
    juce::AudioProcessorValueTreeState& parameters;
    RestoreStatus& status;
    const juce::Identifier stateType;
    juce::String warning;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StagedRestore)
};
