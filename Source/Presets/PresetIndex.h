#pragma once

#include "PresetQuery.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace orvane
{

/*  The list of preset records found on disk: factory presets, user presets and the presets of
    installed packs.

    A scan runs on the "ORVANE Preset Scan Thread": it lists the state files directly inside
    each root, reads every record's sidecar and state file and checks the state. One scan runs
    at a time; a new request stops the running one (checking between files, waiting up to
    stopTimeoutMs and then for as long as the file in hand takes, never killing the thread) and
    advances the generation. Results travel to the message thread as one moved list and are
    merged there only when they carry the current generation; every merge sends a change
    message.

    Threads. Everything public runs on the message thread. The scan thread reads only its
    request copy and the file system. The records change only inside the merge, under
    indexLock, which also serialises starting, stopping and deleting the scan thread.
*/
class PresetIndex : public juce::ChangeBroadcaster
{
public:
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

    //==============================================================================
    /** Starts a scan of every root. */
    void startFullScan();

    /** Starts a scan of one source (a pack by its id); Favorites and Recents scan nothing and
        start no thread.
    */
    void requestRescan (PresetSourceType source, const juce::String& packId);

    /** Stops the running scan, advances the generation and starts a scan for the request. */
    void startScan (const ScanRequest& request);

    /** Stops and deletes the scan thread, if any; its results are dropped. */
    void stopScan();

    //==============================================================================
    /** The records; read on the message thread only. */
    const std::vector<PresetInfo>& getPresets() const noexcept { return presets; }

    /** Copies of the matching records in the query's order. */
    std::vector<PresetInfo> filterPresets (const PresetQuery& query) const;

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
    class ScanThread;

    void applyScanResults (std::vector<PresetInfo> records, const ScanRequest& request, int32_t scanGeneration);
    void deleteScanThreadLocked();

    juce::File factoryRoot, userRoot;
    juce::Array<juce::File> packRoots;
    std::vector<PresetInfo> presets;
    std::atomic<int32_t> generation { 0 };
    juce::CriticalSection indexLock;
    std::unique_ptr<ScanThread> scanThread;

    JUCE_DECLARE_WEAK_REFERENCEABLE (PresetIndex)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetIndex)
};

} // namespace orvane
