/*
 * Keeps the preset records in memory, fills them from disk on a scan thread and answers queries
 * over them. A scan reads each folder through its cache, folds the records into search rows and
 * posts both to the message thread, where applyScanResults merges them. Entry i of presets and
 * entry i of rows describe the same preset, and byName is derived from rows, so rowsChanged has to
 * follow a change to the rows. Large queries go to a filter thread that works on copies and
 * returns positions. Saves and deletes made during a scan are noted and replayed after its merge.
 */
#include "PresetIndex.h"

#include "Platform/FileAccess.h"
#include "PresetSidecar.h"
#include "PresetStateFile.h"

#include <mutex>
#include <optional>
#include <utility>

namespace orvane
{

namespace
{
    const juce::String factoryPackId { "FactoryCore" };
    const juce::String userPackId { "User" };

    const juce::String unparsedMessage { "Preset XML could not be parsed." };

    PresetFileReader readerOf (const PresetIndex::ScanRequest& request)
    {
        return request.reader ? request.reader : PresetFileReader (platform::readRegularFile);
    }

    /** A state file's record as the scan reads it: the sidecar, then the checks of the state
        that need no tree. A record found in the cache is taken from there while the state
        file's stamp and the sidecar's bytes are what they were.
    */
    PresetCacheEntry readEntry (const juce::File& file, const PresetFileReader& reader,
                                std::unordered_map<juce::String, PresetCacheEntry>* cached, bool& read)
    {
        PresetCacheEntry entry;
        // A file without a stamp gets -1, and the size test below then keeps it from being
        // answered out of the cache.
        entry.stamp = platform::getRegularFileStamp (file).value_or (platform::FileStamp { -1, -1 });

        const auto sidecarFile = getSidecarFileFor (file);
        const auto sidecar = reader (sidecarFile, maxSidecarBytes);
        // The sidecar is read and hashed even when the cache could answer, because the state
        // file's stamp says nothing about a change to the sidecar.
        entry.sidecarHash = presetcache::hashOf (sidecar);

        if (cached != nullptr && entry.stamp.size >= 0)
        {
            if (const auto found = cached->find (file.getFullPathName()); found != cached->end())
            {
                // Compared before the move empties the cached entry. The entry leaves the map
                // whether it matches or not, because scanFolder takes whatever remains there for
                // files that are gone.
                const bool unchanged = found->second.stamp == entry.stamp && found->second.sidecarHash == entry.sidecarHash;
                auto cachedEntry = std::move (found->second);
                cached->erase (found);

                if (unchanged)
                    return cachedEntry;
            }
        }

        // Only ever set, never cleared, so a single flag tells scanFolder that at least one file
        // differed from the cache.
        read = true;

        // Whole seconds, as the record derived from the file has always been dated.
        entry.record = derivePresetInfo (file, entry.stamp.modifiedNs < 0 ? 0 : entry.stamp.modifiedNs / 1000000000 * 1000);

        if (sidecar.has_value())
            readPresetSidecarMembers (parseJsonObjectContent (*sidecar), entry.record);

        const auto content = reader (file, maxStateFileBytes);
        const auto check = content.has_value() ? quickCheckPresetStateContent (*content) : PresetStateQuickCheck();

        if (! check.readable)
        {
            entry.record.validationStatus = PresetValidationStatus::Unreadable;
            entry.record.validationMessage = unparsedMessage;
        }
        else
        {
            // Passing the quick check gives Unchecked, not Valid. Valid comes from a caller that
            // has checked the whole state, through updateRecord or setValidation.
            entry.record.validationStatus = check.validation.isValid() ? PresetValidationStatus::Unchecked : PresetValidationStatus::Invalid;
            entry.record.validationMessage = check.validation.message;
        }

        return entry;
    }

    /** A staged file ("<name>.orvpreset.<hex>.staged") last written this long ago belongs to a
        save that never finished (a crash or a kill between writing and renaming;
        StagedPresetSave.h): a save in progress writes its staged file within moments.
    */
    constexpr double staleStagedSaveSeconds = 60.0;

    /** Removes the stale staged files of the folder a scan lists. */
    void removeStaleStagedSaves (const juce::File& root)
    {
        const auto staleBefore = juce::Time::getCurrentTime() - juce::RelativeTime::seconds (staleStagedSaveSeconds);

        for (const auto& file : root.findChildFiles (juce::File::findFiles, false, "*.orvpreset.*.staged", juce::File::FollowSymlinks::no))
            if (! file.isSymbolicLink() && file.getLastModificationTime() < staleBefore)
                file.deleteFile();
    }

    /** Reads every state file directly inside the root into records of the source and pack,
        through the folder's cache when the request has a cache folder; the cache is written
        again when the folder changed and the scan was not stopped.
    */
    void scanFolder (const juce::File& root, PresetSourceType source, const juce::String& packId,
                     const PresetIndex::ScanRequest& request, const std::function<bool()>& shouldExit,
                     std::vector<PresetInfo>& out)
    {
        if (shouldExit() || ! root.isDirectory())
            return;

        removeStaleStagedSaves (root);

        const auto reader = readerOf (request);
        const auto cacheFile = request.cacheFolder != juce::File() ? presetcache::fileFor (request.cacheFolder, source, root)
                                                                   : juce::File();
        auto cached = cacheFile != juce::File() ? presetcache::read (cacheFile, root, reader)
                                                : std::unordered_map<juce::String, PresetCacheEntry>();
        // Starting with nothing cached counts as a change, so a cache file is written even for a
        // folder without presets.
        bool changed = cached.empty();
        std::vector<PresetCacheEntry> entries;

        // Hidden files are included: a preset named ".Pad" is still the user's preset. Staged
        // saves end in ".staged" and never match.
        bool stopped = false;

        for (const auto& file : root.findChildFiles (juce::File::findFiles, false, "*.orvpreset", juce::File::FollowSymlinks::no))
        {
            // The assignment is intended: stopped has to outlive the loop, so that a partial list
            // is not written as the folder's whole cache.
            if ((stopped = shouldExit()))
                break;

            auto entry = readEntry (file, reader, cacheFile != juce::File() ? &cached : nullptr, changed);
            // Set on cached and freshly read records alike, so source and pack follow the request
            // and not what the cache held.
            entry.record.source = source;
            entry.record.packId = packId;
            entries.push_back (std::move (entry));
        }

        // What is left in the cache are the records of files that are gone.
        if (cacheFile != juce::File() && (changed || ! cached.empty()) && ! stopped)
            presetcache::write (cacheFile, root, entries);

        out.reserve (out.size() + entries.size());

        for (auto& entry : entries)
            out.push_back (std::move (entry.record));
    }

    /** Asks a thread to exit and waits until it has: stopTimeoutMs, then for as long as the
        file in hand takes. A thread killed mid-read could leave the heap's locks held.
    */
    void stopAndWait (juce::Thread& thread)
    {
        thread.signalThreadShouldExit();

        if (! thread.waitForThreadToExit (PresetIndex::stopTimeoutMs))
        {
            DBG ("[PRESET INDEX] scan did not stop within " << PresetIndex::stopTimeoutMs << " ms; still waiting");
            thread.waitForThreadToExit (-1);
        }
    }
} // namespace

//==============================================================================
class PresetIndex::ScanThread final : public juce::Thread
{
public:
    using Completion = std::function<void (std::vector<PresetInfo>&&, FoldedPresetRows&&)>;

    ScanThread (ScanRequest requestToRun, Completion onFinished)
        : juce::Thread ("ORVANE Preset Scan Thread"), request (std::move (requestToRun)), completion (std::move (onFinished))
    {
    }

    ~ScanThread() override
    {
        // The thread has to end here, while request and completion still exist; the base class is
        // destroyed only after them.
        stopAndWait (*this);
    }

private:
    void run() override
    {
        auto records = PresetIndex::scan (request, [this] { return threadShouldExit(); });
        // Folding is skipped once the thread is told to stop. The rows are then fewer than the
        // records, which applyScanResults recognises by comparing the sizes.
        auto rows = threadShouldExit() ? FoldedPresetRows() : foldPresetRecords (records);
        // Runs on the scan thread, so the completion may only pass the results on and must not
        // touch the index itself.
        completion (std::move (records), std::move (rows));
    }

    const ScanRequest request;
    const Completion completion;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ScanThread)
};

//==============================================================================
/** Answers large queries off the message thread: holds only the newest query waiting, and
    posts each answer (positions in the rows it was given) to the message thread.
*/
class PresetIndex::FilterThread final : public juce::Thread
{
public:
    // Holds copies of all that a query needs, so the filter thread never reads the index's own
    // members while the message thread changes them.
    struct Job
    {
        // The serial says which query is answered, the version which state of the rows the
        // positions count in.
        uint64_t serial = 0, rowsVersion = 0;
        PresetQuery query;
        FoldedPresetRows rows;
        std::vector<uint32_t> byName;
    };

    explicit FilterThread (juce::WeakReference<PresetIndex> indexToAnswer)
        : juce::Thread ("ORVANE Preset Filter Thread"), index (std::move (indexToAnswer))
    {
    }

    ~FilterThread() override
    {
        // The flag has to be up before the wake-up. The thread sleeps without a time limit in
        // run(), and woken first it could find no flag and go back to sleep.
        signalThreadShouldExit();
        notify();
        stopAndWait (*this);
    }

    void post (Job job)
    {
        {
            const std::lock_guard<std::mutex> lock (jobLock);
            // Replaces a job that has not been started, so fast typing costs at most the query in
            // hand and the newest one.
            waiting = std::move (job);
        }

        notify();
    }

private:
    void run() override
    {
        while (! threadShouldExit())
        {
            std::optional<Job> job;

            {
                const std::lock_guard<std::mutex> lock (jobLock);
                // The job is taken out under the lock and filtered outside it, so post() never
                // waits for a query to finish.
                job = std::exchange (waiting, std::nullopt);
            }

            if (! job.has_value())
            {
                // A notify() made between the exchange above and this wait is not lost: the event
                // stays set until a wait consumes it, and the loop then finds the new job.
                wait (-1);
                continue;
            }

            // Shared so that the message can be copied as a std::function without copying the
            // positions.
            auto positions = std::make_shared<std::vector<uint32_t>> (filterFoldedRows (job->rows, job->byName, job->query));

            // The weak reference is resolved only on the message thread. An index destroyed before
            // the message arrives simply gets no answer.
            juce::MessageManager::callAsync ([weakIndex = index, serial = job->serial, version = job->rowsVersion, positions]
            {
                if (auto* i = weakIndex.get())
                    i->deliverFilterResult (serial, version, *positions);
            });
        }
    }

    const juce::WeakReference<PresetIndex> index;
    std::mutex jobLock;
    std::optional<Job> waiting;
};

//==============================================================================
PresetIndex::PresetIndex() = default;

PresetIndex::~PresetIndex()
{
    // Both threads are ended before the members go. Messages they have already posted hold weak
    // references and find no index.
    cancelPendingUpdate();
    filterThread.reset();
    stopScan();
}

std::vector<PresetInfo>& PresetIndex::mutablePresets()
{
    // Lists given out share this vector and point into it by position. While one is alive, changes
    // go to a copy, so a list holding positions 4 and 9 keeps showing the same presets. References
    // taken from *presets before this call may afterwards refer to the old vector.
    if (presets.use_count() > 1)
        presets = std::make_shared<std::vector<PresetInfo>> (*presets);

    return *presets;
}

void PresetIndex::rowsChanged()
{
    // Positions in byName are valid for the present rows only. The new version number lets
    // deliverFilterResult notice an answer computed on earlier ones.
    byName = orderRowsByName (rows);
    ++rowsVersion;
}

void PresetIndex::filterPresetsAsync (const PresetQuery& query, std::function<void (PresetList)> onResult)
{
    // Counted for small indexes as well, so an older answer still under way no longer matches and
    // is dropped.
    const auto serial = ++newestQuery;

    if (rows.size() < asyncFilterRecords)
    {
        // An earlier query's callback is let go uncalled. On this path onResult runs before the
        // function returns, on the large path later, from a message.
        waitingResult = {};
        onResult (filterPresets (query));
        return;
    }

    // There is room for one callback: a query that arrives before the previous answer replaces it,
    // and the previous callback is never called.
    waitingResult = std::move (onResult);
    waitingQuery = query;

    if (filterThread == nullptr)
    {
        filterThread = std::make_unique<FilterThread> (juce::WeakReference<PresetIndex> (this));
        filterThread->startThread();
    }

    filterThread->post ({ serial, rowsVersion, query, rows, byName });
}

void PresetIndex::deliverFilterResult (uint64_t serial, uint64_t version, const std::vector<uint32_t>& positions)
{
    // Refuses answers to superseded queries: with queries 7 and 8 posted, the answer to 7 finds
    // newestQuery at 8.
    if (serial != newestQuery || ! waitingResult)
        return;

    // Records that changed after the query was posted are filtered again, here.
    auto result = version == rowsVersion ? PresetList (presets, positions) : filterPresets (waitingQuery);
    // The member is emptied before the call, so a callback that starts another query does not have
    // its new waitingResult wiped afterwards.
    std::exchange (waitingResult, {}) (std::move (result));
}

void PresetIndex::setRoots (const juce::File& factoryFolder, const juce::File& userFolder, const juce::Array<juce::File>& packFolders)
{
    // Only stored here; a running scan has its own copies, and the new folders count from the next
    // scan on.
    factoryRoot = factoryFolder;
    userRoot = userFolder;
    packRoots = packFolders;
}

void PresetIndex::startFullScan()
{
    ScanRequest request;
    request.kind = ScanRequest::FullScan;
    request.source = PresetSourceType::User;
    fullScanStarted = true;
    startScan (request);
}

void PresetIndex::requestRescan (PresetSourceType source, const juce::String& packId)
{
    // These two have no folder that scan() could list. Going on would stop a running scan only to
    // start one that finds nothing.
    if (source == PresetSourceType::Favorites || source == PresetSourceType::Recents)
        return;

    ScanRequest request;
    request.kind = ScanRequest::Rescan;
    request.source = source;
    request.packId = packId;
    startScan (request);
}

void PresetIndex::startScan (const ScanRequest& request)
{
    stopScan();

    // Results of the stopped scan may already be waiting as a message. They carry the older
    // number, and applyScanResults drops them.
    const auto scanGeneration = ++generation;

    // A User rescan interrupted by a rescan of a pack becomes a full scan; interrupted by another
    // User rescan it stays a rescan.
    auto copy = request;

    // The scan stopped here never merges: what it was to list is listed by this one.
    if (unmergedScan.has_value() && copy.kind != ScanRequest::FullScan
        && (unmergedScan->kind == ScanRequest::FullScan || unmergedScan->source != copy.source
            || unmergedScan->packId != copy.packId))
        copy.kind = ScanRequest::FullScan;

    // Stored after the widening, so that a third request arriving before any merge still sees that
    // a full scan is owed.
    unmergedScan = copy;
    // The scan thread works from these copies, which leaves the message thread free to change the
    // members meanwhile.
    copy.factoryRoot = factoryRoot;
    copy.userRoot = userRoot;
    copy.packRoots = packRoots;
    copy.cacheFolder = cacheFolder;
    copy.reader = reader;

    // Made here, on the message thread: the scan thread only carries it to the message.
    juce::WeakReference<PresetIndex> weakIndex (this);

    auto onFinished = [weakIndex, copy, scanGeneration] (std::vector<PresetInfo>&& records, FoldedPresetRows&& folded)
    {
        // A std::function must be copyable, so the results travel behind a shared pointer and are
        // moved out once, when the message runs.
        auto found = std::make_shared<std::pair<std::vector<PresetInfo>, FoldedPresetRows>> (std::move (records), std::move (folded));

        juce::MessageManager::callAsync ([weakIndex, copy, scanGeneration, found]
        {
            if (auto* index = weakIndex.get())
                index->applyScanResults (std::move (found->first), std::move (found->second), copy, scanGeneration);
        });
    };

    const juce::ScopedLock lock (indexLock);
    deleteScanThreadLocked();
    scanThread = std::make_unique<ScanThread> (std::move (copy), std::move (onFinished));
    scanThread->startThread();
}

void PresetIndex::stopScan()
{
    const juce::ScopedLock lock (indexLock);
    deleteScanThreadLocked();
}

// Expects indexLock to be held and waits for the thread while holding it. That cannot lock up,
// because the scan thread takes no index lock: it reads its own request and posts a message.
void PresetIndex::deleteScanThreadLocked()
{
    if (scanThread != nullptr)
    {
        stopAndWait (*scanThread);
        scanThread.reset();
    }
}

bool PresetIndex::hasScanThread() const
{
    const juce::ScopedLock lock (indexLock);
    // The thread object stays until its results are merged, so this is also true between the end
    // of the reading and the merge, when touches must still be remembered.
    return scanThread != nullptr;
}

//==============================================================================
std::vector<PresetInfo> PresetIndex::scan (const ScanRequest& request, const std::function<bool()>& shouldExit)
{
    std::vector<PresetInfo> records;

    const auto scanPacks = [&] (bool onlyRequestedPack)
    {
        for (const auto& root : request.packRoots)
        {
            // A pack's id is its folder's name. The merge compares the same id to decide which
            // records a pack rescan replaces.
            const auto packId = root.getFileName();

            if (! onlyRequestedPack || packId == request.packId)
                scanFolder (root, PresetSourceType::Pack, packId, request, shouldExit, records);
        }
    };

    if (request.kind == ScanRequest::FullScan)
    {
        scanFolder (request.factoryRoot, PresetSourceType::Factory, factoryPackId, request, shouldExit, records);
        scanFolder (request.userRoot, PresetSourceType::User, userPackId, request, shouldExit, records);
        scanPacks (false);
    }
    else if (request.source == PresetSourceType::Factory)
    {
        scanFolder (request.factoryRoot, PresetSourceType::Factory, factoryPackId, request, shouldExit, records);
    }
    else if (request.source == PresetSourceType::User)
    {
        scanFolder (request.userRoot, PresetSourceType::User, userPackId, request, shouldExit, records);
    }
    else if (request.source == PresetSourceType::Pack)
    {
        scanPacks (true);
    }

    return records;
}

void PresetIndex::applyScanResults (std::vector<PresetInfo> records, FoldedPresetRows newRows, const ScanRequest& request,
                                    int32_t scanGeneration)
{
    if (scanGeneration != generation.load())
        return;

    // Reached only by the current scan, so a scan that was stopped stays on record as owed until a
    // later one merges.
    unmergedScan.reset();
    const juce::ScopedLock lock (indexLock);

    // A scan stopped before it folded its records (never the current one) folds nothing.
    if (newRows.size() != records.size())
        newRows = foldPresetRecords (records);

    if (request.kind == ScanRequest::FullScan)
    {
        mutablePresets() = std::move (records);
        rows = std::move (newRows);
    }
    else
    {
        // Covers exactly what the rescan listed. All of it is dropped and the new records added,
        // which is how presets whose files have gone disappear.
        const auto replaced = [&request] (const PresetInfo& record)
        {
            return record.source == request.source
                && (request.source != PresetSourceType::Pack || record.packId == request.packId);
        };

        // Makes the vector the index's own before the loop moves records out of it; lists that
        // shared it would otherwise be left with emptied records.
        auto& old = mutablePresets();
        std::vector<PresetInfo> kept;
        FoldedPresetRows keptRows;
        kept.reserve (old.size() + records.size());
        keptRows.reserve (old.size() + records.size());

        // Records and rows are kept or dropped in step, so that equal positions go on describing
        // the same preset.
        for (size_t i = 0; i < old.size(); ++i)
        {
            if (! replaced (old[i]))
            {
                kept.push_back (std::move (old[i]));
                keptRows.push_back (std::move (rows[i]));
            }
        }

        kept.insert (kept.end(), std::make_move_iterator (records.begin()), std::make_move_iterator (records.end()));
        keptRows.insert (keptRows.end(), std::make_move_iterator (newRows.begin()), std::make_move_iterator (newRows.end()));
        *presets = std::move (kept);
        rows = std::move (keptRows);
    }

    // The scan may have listed its folder before a save or delete made since.
    for (const auto& touch : std::exchange (touchesDuringScan, {}))
        applyTouch (touch);

    // Comes after the replayed touches, so the name order is built once, from the final rows.
    rowsChanged();
    triggerAsyncUpdate();

    if (scanGeneration == generation.load())
        deleteScanThreadLocked();
}

//==============================================================================
std::shared_ptr<PresetIndex> PresetIndex::getShared (const juce::File& factoryFolder, const juce::File& userFolder,
                                                     const juce::Array<juce::File>& packFolders, const juce::File& cacheFolderToUse)
{
    // Only weak references stay here, so the index goes with its last owner and nothing is
    // left for the library's unloading to destroy. Owners for other roots (a test's own
    // folders) get an index of their own.
    static std::mutex sharedLock;
    static std::vector<std::weak_ptr<PresetIndex>> shared;

    const std::lock_guard<std::mutex> lock (sharedLock);
    shared.erase (std::remove_if (shared.begin(), shared.end(), [] (const auto& w) { return w.expired(); }), shared.end());

    for (const auto& weak : shared)
    {
        auto index = weak.lock();

        // The last owner may let go on another thread after the clean-up above, so lock() can
        // still come back empty.
        if (index == nullptr || index->factoryRoot != factoryFolder || index->userRoot != userFolder
            || index->cacheFolder != cacheFolderToUse)
            continue;

        // A pack installed since the index was made: the next owner's full scan lists it.
        if (index->packRoots != packFolders)
        {
            index->packRoots = packFolders;
            index->fullScanStarted = false;
        }

        return index;
    }

    auto index = std::make_shared<PresetIndex>();
    index->setRoots (factoryFolder, userFolder, packFolders);
    index->setCacheFolder (cacheFolderToUse);
    shared.push_back (index);
    return index;
}

//==============================================================================
void PresetIndex::updateRecord (const juce::File& stateFile, PresetSourceType source, const juce::String& packId,
                                bool validatedInFull)
{
    const Touch touch { stateFile, false, source, packId, validatedInFull };
    // During a scan the change is made twice: at once for the lists shown now, and again after the
    // merge, which may bring older records.
    rememberTouch (touch);
    applyTouch (touch);
    rowsChanged();
    triggerAsyncUpdate();
}

void PresetIndex::removeRecord (const juce::File& stateFile)
{
    // applyTouch does not read source and pack of a removal; the values only fill the structure.
    const Touch touch { stateFile, true, PresetSourceType::User, {}, false };
    rememberTouch (touch);
    // Comparing sizes shows whether a record was there at all. If not, the order, the version and
    // the listeners are left alone.
    const auto before = presets->size();
    applyTouch (touch);

    if (presets->size() != before)
    {
        rowsChanged();
        triggerAsyncUpdate();
    }
}

void PresetIndex::rememberTouch (Touch touch)
{
    // Without a scan no merge is coming that could undo the change.
    if (! hasScanThread())
        return;

    // One touch per file is kept, the latest: a save followed by a delete is replayed as a delete.
    touchesDuringScan.erase (std::remove_if (touchesDuringScan.begin(), touchesDuringScan.end(),
                                             [&touch] (const Touch& t) { return t.file == touch.file; }),
                             touchesDuringScan.end());
    touchesDuringScan.push_back (std::move (touch));
}

void PresetIndex::applyTouch (const Touch& touch)
{
    // Entered a second time when applyScanResults replays touches with the lock already held,
    // which a JUCE critical section allows on the same thread.
    const juce::ScopedLock lock (indexLock);
    const auto& current = *presets;
    const auto position = std::find_if (current.begin(), current.end(), [&touch] (const PresetInfo& r) { return r.file == touch.file; })
                        - current.begin();
    const bool found = (size_t) position < current.size();

    // A file that has vanished since its save counts as removed, so replaying the save does not
    // bring its record back.
    if (touch.removed || ! platform::isRegularFile (touch.file))
    {
        if (found)
        {
            // The position is an index, not an iterator, because mutablePresets() may swap in a
            // copy of the vector.
            auto& records = mutablePresets();
            records.erase (records.begin() + position);
            rows.erase (rows.begin() + position);
        }

        return;
    }

    // No cache is passed, so the file is read afresh each time; the flag is needed only by
    // readEntry's signature.
    bool read = false;
    auto entry = readEntry (touch.file, reader ? reader : PresetFileReader (platform::readRegularFile), nullptr, read);
    entry.record.source = touch.source;
    entry.record.packId = touch.packId;

    // Only Unchecked is raised. If the file as it is now fails the quick check, that finding
    // stands, whatever the caller validated before.
    if (touch.validatedInFull && entry.record.validationStatus == PresetValidationStatus::Unchecked)
        entry.record.validationStatus = PresetValidationStatus::Valid;

    // Folded before the record is moved from below.
    auto row = std::make_shared<const FoldedPresetRecord> (foldPresetRecord (entry.record));

    auto& records = mutablePresets();

    if (found)
    {
        records[(size_t) position] = std::move (entry.record);
        rows[(size_t) position] = std::move (row);
    }
    else
    {
        records.push_back (std::move (entry.record));
        rows.push_back (std::move (row));
    }
}

void PresetIndex::setValidation (const juce::File& stateFile, PresetValidationStatus status, const juce::String& message)
{
    const juce::ScopedLock lock (indexLock);

    for (size_t i = 0; i < presets->size(); ++i)
    {
        const auto& current = (*presets)[i];

        // Comparing first avoids copying a shared vector and telling listeners about a status that
        // stays the same.
        if (current.file == stateFile && (current.validationStatus != status || current.validationMessage != message))
        {
            auto& record = mutablePresets()[i];
            record.validationStatus = status;
            record.validationMessage = message;
            // Rows, order and version stay as they are, so a filter answer still under way keeps
            // its positions.
            triggerAsyncUpdate();
        }
    }
}

// The pointer leads into the current vector. Use it before the next change to the records, which
// may move or replace them.
const PresetInfo* PresetIndex::findRecord (const juce::File& stateFile) const
{
    for (const auto& record : *presets)
        if (record.file == stateFile)
            return &record;

    return nullptr;
}

//==============================================================================
PresetList PresetIndex::filterPresets (const PresetQuery& query) const
{
    // The list shares the records and adds only positions, so no record is copied, and a later
    // change leaves it untouched through mutablePresets().
    return { presets, filterFoldedRows (rows, byName, query) };
}

std::vector<PresetInfo> PresetIndex::findSimilarPresets (const PresetInfo& reference) const
{
    // Returns copies, at most maxSimilarResults of them, which do not depend on the index
    // afterwards.
    return copyPresetRecordsAt (*presets, findSimilarFoldedRows (rows, reference, maxSimilarResults));
}

} // namespace orvane
