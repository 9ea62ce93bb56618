#pragma once

#include "PresetIndex.h"
#include "Processor/State/StagedRestore.h"
#include "Processor/State/StateAuthority.h"
#include "Processor/State/UndoHistory.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class RorizorozEngine;

namespace orvane
{
/** The two compare slots. */
enum class ABSlot : int32_t
{
    A = 0,
    B = 1
};
} // namespace orvane

/*  The preset library of one processor: the one object through which the rest of the system
    loads, saves, overwrites and deletes presets.

    The processor makes exactly one when it is constructed. Every manager of the process shares
    one preset index, whose roots lie below the product's shared data folder
    (<common>/ORVANE/ORVANE): "FactoryPresets" (read only), "Presets" (the user's, the only
    folder saves create files in) and every subfolder of "Packs"; its caches are kept in
    "PresetIndexCache". The first manager starts the index's full scan; the index goes with the
    last manager. It keeps the record of the current preset, the browse query
    next/previous follow, two compare slots and the text of the last failed load.

    A load reads the state file, takes the processor's state lease (waiting a bounded time on
    the message thread), replaces the whole state through the processor's staged restore and
    records one undo step back to the sound before it. Saves and deletes take no lease and make
    no undo step: they read the live state and write files through the staged atomic save and
    the sidecar, then update the index's record of the file they touched. A load validates the
    state in full first; a state that fails marks its record invalid and is not loaded.

    Threads. Everything runs on the message thread and takes no lock of its own; the index's
    scan thread reports through the index's merge. Every change, the index's too, is announced
    with an asynchronous change message.
*/
class PresetManager : public juce::ChangeBroadcaster,
                      private orvane::PresetIndex::Listener
{
public:
    /** What the manager needs of its processor: the whole-state services. The processor builds
        one over itself for the manager it owns.
    */
    class ProcessorAccess
    {
    public:
        virtual ~ProcessorAccess() = default;

        /** A deep copy of the live state as it is saved, with every derived part written. */
        virtual juce::ValueTree copyStateForSave() = 0;

        /** Advances the whole-state generation and acquires a lease (holding the route table
            for writing unless nested), waiting at most maxWaitMs; empty when refused.
        */
        virtual StateLease acquireLease (StateLeaseReason reason, int maxWaitMs) = 0;
        virtual void releaseLease (StateLease lease) = 0;
        virtual bool isLeaseCurrent (StateLease lease) = 0;

        virtual bool restoreStateUnderLease (const juce::MemoryBlock& state, StateLease lease) = 0;
        virtual RestoreStatus::Value getRestoreStatus() = 0;

        virtual UndoSnapshot capturePresetLoadUndoSnapshot() = 0;
        virtual UndoSnapshot captureUndoSnapshot() = 0;
        virtual void pushUndoSnapshot (const UndoSnapshot& snapshot) = 0;

        /** Drops every undo and redo step: the current state is where the history starts. */
        virtual void resetUndoHistory() = 0;

        /** The FX chain, when the processor has one. */
        virtual RorizorozEngine* getFxEngine() = 0;

        /** Removes every Note DNA lock and publishes the empty table; false when there is no
            Note DNA model or the publication failed.
        */
        virtual bool clearNoteDna() = 0;
    };

    /** The longest a load waits on the message thread for another thread's lease. */
    static constexpr int leaseWaitMs = 1000;

    //==============================================================================
    /** A request to save the live sound as a new user preset or over an existing record. */
    struct PresetSaveRequest
    {
        enum Operation : int32_t { SaveAsNew = 0, Overwrite = 1 };

        int32_t operation = SaveAsNew;
        juce::String name;              // for Overwrite, the target's name
        orvane::TagSet tags;
        juce::String author;
        juce::String description;
        orvane::PresetInfo target;      // the record to overwrite
    };

    /** The outcome of a save; callers test status against Saved and show message. */
    struct SaveResult
    {
        enum Status : int32_t
        {
            Saved = 0,
            NotAllowed = 2,         // the target is a factory preset
            EmptyName = 4,
            InvalidState = 5,       // the staged save refused the state or its written form
            WriteFailed = 6,        // a folder, the state file or the sidecar could not be written
            UnknownOperation = 7
        };

        int32_t status = Saved;
        int32_t operation = PresetSaveRequest::SaveAsNew;
        juce::String presetName;
        juce::File file;            // set only on success
        juce::String message;       // empty on success
    };

    using SaveCallback = std::function<void (const SaveResult&)>;

    /** A compare slot: a deep copy of a state (invalid while empty) and its preset name. */
    struct CompareSlot
    {
        juce::ValueTree state;
        juce::String presetName;
    };

    //==============================================================================
    /** Sets up the folders (creating "Presets" when missing) and takes the shared index;
        startIndex() joins it. Without processor access, loads fail for want of a state
        authority and saves write the parameter state's own copy.
    */
    explicit PresetManager (juce::AudioProcessorValueTreeState& parameterState,
                            std::unique_ptr<ProcessorAccess> processorAccess = {});

    /** Listens to the index from now on and starts its full scan when no manager has. The
        owner calls it once, when the parameter state is whole: the index calls its listeners
        back on the message thread, which must not read a state still being built on another.
    */
    void startIndex();

    /** Stops listening to the index; the last manager's index stops its scan (waiting for it). */
    ~PresetManager() override;

    /** Installed by the processor: resynchronises what it derives from the state tree after
        the manager replaced the parameter state itself.
    */
    std::function<void()> onStateReplaced;

    /** Installed by the editor: the name after every successful save, and every save's result. */
    std::function<void (const juce::String&)> onPresetSaved;
    std::function<void (const SaveResult&)> onSaveFinished;

    /** Published by the browser for next/previous; see resetBrowseQuery. */
    bool browseQueryActive = false;
    orvane::PresetQuery browseQuery;
    juce::String browsePackId;

    //==============================================================================
    /** Called after every publication of a new Note DNA table: listeners refresh what they
        show of the current sound.
    */
    void handleProcessorStateChanged();

    /** The state's "uiPresetName" when set, else the current record's name, else "Init". */
    juce::String getCurrentPresetName() const;

    /** Stores a deep copy of the state (an invalid tree empties the slot) and the name. */
    void storeCompareSlot (orvane::ABSlot slot, const juce::ValueTree& state, const juce::String& presetName);

    /** Back to the initial query (source User, sort NameAscending), inactive, no pack. */
    void resetBrowseQuery();

    bool isPresetLoadable (const orvane::PresetInfo& record) const;
    bool isPresetRecordLoadable (const orvane::PresetInfo& record) const;

    //==============================================================================
    /** Makes the record's state file the live sound through the processor's staged restore
        under a preset-load lease, and records one undo step back to the sound before. False
        with a one-sentence reason in lastError (and error, when given) otherwise; a restore
        that failed after changing the live state still leaves that undo step.
    */
    bool loadPreset (const orvane::PresetInfo& record, orvane::ABSlot slot, juce::String* error = nullptr);

    /** Saves the live sound as the user preset of the trimmed name (author "User",
        description "Created with ORVANE"). Saved over an existing user preset of that name, the
        preset keeps its favourite mark, rating, usage count, tags and creation date.
    */
    void saveNewPreset (const juce::String& name, SaveCallback onFinished);

    /** Overwrites the record's state file with the live sound. */
    void resavePreset (const orvane::PresetInfo& record, SaveCallback onFinished);

    /** Runs the request and reports the result to onPresetSaved (on success), onSaveFinished
        and the callback, in that order, before it returns.
    */
    void dispatchPresetSave (PresetSaveRequest request, SaveCallback onFinished);

    /** Stores the record's metadata in its sidecar (stamping modifiedUtc) without touching its
        state file; nothing is reported when that fails.
    */
    void updatePresetMetadata (orvane::PresetInfo record);

    /** Deletes the current preset's files when the name is the current preset's, else the
        user folder's preset of that name. Factory presets and names that are not one file
        name inside the user folder delete nothing.
    */
    void deletePreset (const juce::String& name);

    /** Returns the whole sound to the init preset under an init lease: every parameter at its
        default (the envelope mode switches at the value nearest zero), no MSEG shapes, plain
        Forge snapshots, no generated tables, samples, FX modules, mutation or Note DNA locks,
        default macro labels, named "Init". The undo history starts afresh once the init is
        complete; an init stopped part-way (its lease superseded, Note DNA not cleared) leaves
        the sound before it as an undo step. A refused lease changes nothing.
    */
    void initialisePreset();

    /** What the init sound sets over the parameter defaults: the four envelope mode switches at
        the value nearest zero (the DAHDSR envelopes) and both oscillators' Forge documents at
        four "Classic Saw" parents named "Init". A new processor starts with them, so that the
        first sound and "Initialize Preset" are the same "Init". Message thread; records nothing
        in the undo history (no gesture).
    */
    static void writeInitSoundChoices (juce::AudioProcessorValueTreeState& parameters);

    //==============================================================================
    /** Loads the next (previous) loadable preset of the list the user is browsing, wrapping
        around: the browser's published query, else the current preset's own source (every
        source for Favorites and Recents). Installed community presets come from their folders;
        one that fails to load is passed over.
    */
    void loadNextPreset();
    void loadPreviousPreset();

    /** The ordered records next/previous step through for a query (and, for Pack, a pack id). */
    std::vector<orvane::PresetInfo> buildNavigationList (const orvane::PresetQuery& query, const juce::String& packId) const;

    //==============================================================================
    /** The index of this process, shared with every other processor's manager. */
    orvane::PresetIndex& getIndex() noexcept { return *index; }
    const orvane::PresetIndex& getIndex() const noexcept { return *index; }
    /** The record of the preset last loaded, saved or overwritten. A restored state names its
        preset by path, source, pack and name: when the live state names another preset than
        the one in memory (after a restart or a host's restore), that preset's record is found
        again, from the index or, for a user preset the index has not listed yet, from its
        files.
    */
    const orvane::PresetInfo& getCurrentPreset();
    const juce::String& getLastError() const noexcept { return lastError; }
    const CompareSlot& getCompareSlot (orvane::ABSlot slot) const noexcept { return compareSlots[(size_t) slot]; }
    orvane::ABSlot getActiveCompareSlot() const noexcept { return activeCompareSlot; }

    /** True when the user folder already holds a preset of the trimmed name (a save under
        that name replaces it, so the editor asks first).
    */
    bool hasUserPreset (const juce::String& name) const;

    /** The user presets' folder; empty when the shared data folder is unknown. */
    const juce::File& getUserPresetFolder() const noexcept { return index->getUserRoot(); }

    /** The user folder's state file for a preset name, when the name is one valid file name
        ("/", "\", control characters, "." and ".." and names too long for the file system are
        refused).
    */
    std::optional<juce::File> getUserPresetFileFor (const juce::String& name) const;

private:
    /** The index's changes become the manager's own. */
    void presetRecordsChanged() override;

    static juce::Identifier getMacroLabelProperty (int macro);
    static juce::String getDefaultMacroLabel (int macro);
    static constexpr int numMacros = 8;

    /** Stores where the current record lies (path, source, pack) on a state, or removes that
        when the record has no file; preset files never carry it.
    */
    static void writePresetLocation (juce::ValueTree& state, const orvane::PresetInfo& record);
    static void removePresetLocation (juce::ValueTree& state);

    /** Makes the current record the preset the live state names, when that differs from the
        one in memory and the named file still is that preset (see getCurrentPreset).
    */
    void recallCurrentPresetFromState();

    /** Pushes the snapshot as an undo step when the live state is no longer what it holds. */
    void keepWayBack (const UndoSnapshot& before);

    std::vector<orvane::PresetInfo> buildCurrentNavigationList() const;
    void stepThroughPresets (int direction);

    SaveResult saveAsNew (const PresetSaveRequest& request);
    SaveResult overwrite (const PresetSaveRequest& request);
    juce::ValueTree copyLiveStateForSave();
    bool failLoad (const juce::String& message, juce::String* error);

    juce::AudioProcessorValueTreeState& parameters;
    std::unique_ptr<ProcessorAccess> processor;
    std::shared_ptr<orvane::PresetIndex> index;
    std::array<CompareSlot, 2> compareSlots;
    orvane::ABSlot activeCompareSlot = orvane::ABSlot::A;
    orvane::PresetInfo currentPreset;
    juce::String lastError;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetManager)
};
