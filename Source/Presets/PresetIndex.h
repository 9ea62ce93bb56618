#pragma once

#include "PresetIndexCache.h"
#include "PresetQuery.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace orvane
{

/*  The list of preset records found on disk: factory presets, user presets and the presets of
    installed packs. A process keeps one, shared by every processor's preset manager.

    A scan runs on the "ORVANE Preset Scan Thread": it lists the state files directly inside
    each root and reads each record's sidecar and state file, taking the checks that need no
    state tree (see quickCheckPresetStateContent); a record that passes them stays Unchecked
    until the full validation the load path runs marks it. With a cache folder set, each
    source folder's records are kept in a cache (PresetIndexCache.h), and a later scan reads
    again only the files whose size, time or sidecar changed. One scan runs at a time; a new
    request stops the running one (checking between files, waiting up to stopTimeoutMs and
    then for as long as the file in hand takes, never killing the thread) and advances the
    generation. Results travel to the message thread as one moved list and are merged there
    only when they carry the current generation; every merge tells the listeners.

    Saves, overwrites and deletes update the one record they touch (updateRecord,
    removeRecord) instead of rescanning its folder; a touch made while a scan runs is made
    again after that scan's merge, so the scan's older view never undoes it.

    Queries and the similarity ranking read the records' texts folded once when they were
    indexed; queries over a large index can be answered on the "ORVANE Preset Filter Thread"
    from an immutable snapshot of those rows, newest query first (filterPresetsAsync).

    Threads. Everything public runs on the message thread. The scan thread reads only its
    request copy and the file system; the filter thread only its snapshot. The records change only on the message thread, under
    indexLock, which also serialises starting, stopping and deleting the scan thread.
*/
class PresetIndex : private juce::AsyncUpdater
{
public:
    /** Told on the message thread after the records changed: a merge, a touched record, a
        changed validation. Several changes in a row are told once.
    */
    struct Listener
    {
        virtual ~Listener() = default;
        virtual void presetRecordsChanged() = 0;
    };

    /** Any thread: an owner built on a host's thread registers nothing with the message
        thread. A listener is never told again once removeListener has returned.
    */
    void addListener (Listener* listener) { listeners.add (listener); }
    void removeListener (Listener* listener) { listeners.remove (listener); }

    static constexpr int stopTimeoutMs = 2000;
    static constexpr size_t maxSimilarResults = 200;

    /** What one scan covers; the scan thread keeps its own copy. */
    struct ScanRequest
    {
        enum Kind : int32_t { FullScan = 0, Rescan = 1 };

        int32_t kind = FullScan;
        PresetSourceType source = PresetSourceType::User;   // for a Rescan
        juce::String packId;                                // for a Rescan of Pack
        juce::File factoryRoot, userRoot;
        juce::Array<juce::File> packRoots;
        juce::File cacheFolder;                             // none: no cache
        PresetFileReader reader;                            // none: platform::readRegularFile
    };

    PresetIndex();

    /** Stops the scan (see stopScan) before any member goes. */
    ~PresetIndex() override;

    //==============================================================================
    /** The folders scanned; set by the owner before the first scan. */
    void setRoots (const juce::File& factoryFolder, const juce::File& userFolder, const juce::Array<juce::File>& packFolders);

    const juce::File& getFactoryRoot() const noexcept { return factoryRoot; }
    const juce::File& getUserRoot() const noexcept { return userRoot; }
    const juce::Array<juce::File>& getPackRoots() const noexcept { return packRoots; }

    /** The folder the scan keeps its caches in; none (the default) keeps no cache. */
    void setCacheFolder (const juce::File& folder) { cacheFolder = folder; }
    const juce::File& getCacheFolder() const noexcept { return cacheFolder; }

    /** What reads the preset, sidecar and cache files; tests count with it. */
    void setFileReader (PresetFileReader newReader) { reader = std::move (newReader); }

    /** The one index of this process for the roots: the one that exists while some owner
        holds it, else a new one (roots and cache folder set, no scan started). Message thread.
    */
    static std::shared_ptr<PresetIndex> getShared (const juce::File& factoryFolder, const juce::File& userFolder,
                                                   const juce::Array<juce::File>& packFolders, const juce::File& cacheFolderToUse);

    //==============================================================================
    /** Starts a scan of every root. */
    void startFullScan();

    /** Starts a scan of one source (a pack by its id); Favorites and Recents scan nothing and
        start no thread.
    */
    void requestRescan (PresetSourceType source, const juce::String& packId);

    /** Stops the running scan, advances the generation and starts a scan for the request. A
        request that stops a scan whose records were not merged yet covers that scan's folders
        too (a full scan where the two differ), so no source is left unlisted.
    */
    void startScan (const ScanRequest& request);

    /** Stops and deletes the scan thread, if any; its results are dropped. */
    void stopScan();

    /** True once a full scan was started (the owner that shares an index starts it once). */
    bool hasStartedFullScan() const noexcept { return fullScanStarted; }

    //==============================================================================
    /** Reads one state file's record as a scan does and puts it in place of the record of
        that file, or appends it (with the source and pack id given); a file that is gone loses
        its record. A file the caller validated in full (a staged save) is marked Valid when
        the index's own checks pass. Tells the listeners.
    */
    void updateRecord (const juce::File& stateFile, PresetSourceType source, const juce::String& packId,
                       bool validatedInFull = false);

    /** Removes the record of a state file, if any; tells the listeners when there was one. */
    void removeRecord (const juce::File& stateFile);

    /** Sets the validation of the record of a state file (the full validation before a load);
        tells the listeners when it changed.
    */
    void setValidation (const juce::File& stateFile, PresetValidationStatus status, const juce::String& message);

    /** The record of a state file, or nullptr; valid until the records next change. */
    const PresetInfo* findRecord (const juce::File& stateFile) const;

    //==============================================================================
    /** The records; read on the message thread only. */
    const std::vector<PresetInfo>& getPresets() const noexcept { return *presets; }

    /** The matching records in the query's order (see PresetList: they read as copies). */
    PresetList filterPresets (const PresetQuery& query) const;

    /** Indexes of at least this many records (by default) answer filterPresetsAsync off the
        message thread: filtering and copying them may take longer than a frame.
    */
    static constexpr size_t defaultAsyncFilterRecords = 4000;

    void setAsyncFilterRecords (size_t records) noexcept { asyncFilterRecords = records; }

    /** The result of filterPresets for the query, given to the callback on the message thread:
        at once for a small index, else computed on the "ORVANE Preset Filter Thread". Only
        the newest query is answered; a callback of an older one still waiting is never called.
        Records that change before the answer arrives are filtered again.
    */
    void filterPresetsAsync (const PresetQuery& query, std::function<void (PresetList)> onResult);

    /** Up to maxSimilarResults copies of records, most similar to the reference first. */
    std::vector<PresetInfo> findSimilarPresets (const PresetInfo& reference) const;

    /** The number of the newest scan request. Any thread. */
    int32_t getGeneration() const noexcept { return generation.load(); }

    /** True while a scan thread object exists (running, or finished and not yet merged). */
    bool hasScanThread() const;

    //==============================================================================
    /** The records a request finds, read on the calling thread; stops between files when
        shouldExit returns true, returning what it found so far.
    */
    static std::vector<PresetInfo> scan (const ScanRequest& request, const std::function<bool()>& shouldExit);

private:
    void handleAsyncUpdate() override { listeners.call ([] (Listener& l) { l.presetRecordsChanged(); }); }

    juce::ListenerList<Listener, juce::Array<Listener*, juce::CriticalSection>> listeners;
    class ScanThread;
    class FilterThread;

    struct Touch
    {
        juce::File file;
        bool removed;
        PresetSourceType source;
        juce::String packId;
        bool validatedInFull;
    };

    void applyScanResults (std::vector<PresetInfo> records, FoldedPresetRows newRows, const ScanRequest& request,
                           int32_t scanGeneration);
    void deleteScanThreadLocked();
    void applyTouch (const Touch& touch);
    void rowsChanged();
    std::vector<PresetInfo>& mutablePresets();
    void deliverFilterResult (uint64_t serial, uint64_t version, const std::vector<uint32_t>& positions);
    void rememberTouch (Touch touch);

    juce::File factoryRoot, userRoot;
    juce::Array<juce::File> packRoots;
    juce::File cacheFolder;
    PresetFileReader reader;
    /** The records, shared with the lists queries returned; changed in place only while no
        list shares them (mutablePresets copies them first otherwise).
    */
    std::shared_ptr<std::vector<PresetInfo>> presets = std::make_shared<std::vector<PresetInfo>>();
    FoldedPresetRows rows;                  // presets[i] folded, for queries
    std::vector<uint32_t> byName;           // positions of rows in name order
    uint64_t rowsVersion = 0;
    std::vector<Touch> touchesDuringScan;
    uint64_t newestQuery = 0;
    size_t asyncFilterRecords = defaultAsyncFilterRecords;
    PresetQuery waitingQuery;
    std::function<void (PresetList)> waitingResult;
    std::unique_ptr<FilterThread> filterThread;
    bool fullScanStarted = false;
    std::atomic<int32_t> generation { 0 };
    juce::CriticalSection indexLock;
    std::unique_ptr<ScanThread> scanThread;
    std::optional<ScanRequest> unmergedScan;    // the last scan started, until its records merge

    JUCE_DECLARE_WEAK_REFERENCEABLE (PresetIndex)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetIndex)
};

} // namespace orvane
