#include "PresetIndex.h"

#include "PresetSidecar.h"
#include "PresetStateFile.h"

namespace orvane
{

namespace
{
    const juce::String factoryPackId { "FactoryCore" };
    const juce::String userPackId { "User" };

    /** Reads every state file directly inside the root into records of the source and pack. */
    void scanFolder (const juce::File& root, PresetSourceType source, const juce::String& packId,
                     const std::function<bool()>& shouldExit, std::vector<PresetInfo>& out)
    {
        if (shouldExit() || ! root.isDirectory())
            return;

        // Hidden files are included: a preset named ".Pad" is still the user's preset. Staged
        // saves end in ".staged" and never match.
        for (const auto& file : root.findChildFiles (juce::File::findFiles, false, "*.orvpreset", juce::File::FollowSymlinks::no))
        {
            if (shouldExit())
                return;

            auto record = readPresetSidecar (file);
            record.source = source;
            record.packId = packId;

            const auto state = readPresetStateFile (file);

            if (! state.isValid())
            {
                record.validationStatus = PresetValidationStatus::Unreadable;
                record.validationMessage = "Preset XML could not be parsed.";
            }
            else
            {
                auto check = validatePresetState (state);
                record.validationStatus = check.isValid() ? PresetValidationStatus::Valid : PresetValidationStatus::Invalid;
                record.validationMessage = std::move (check.message);
            }

            out.push_back (std::move (record));
        }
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
    using Completion = std::function<void (std::vector<PresetInfo>&&)>;

    ScanThread (ScanRequest requestToRun, Completion onFinished)
        : juce::Thread ("ORVANE Preset Scan Thread"), request (std::move (requestToRun)), completion (std::move (onFinished))
    {
    }

    ~ScanThread() override
    {
        stopAndWait (*this);
    }

private:
    void run() override
    {
        completion (PresetIndex::scan (request, [this] { return threadShouldExit(); }));
    }

    const ScanRequest request;
    const Completion completion;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ScanThread)
};

//==============================================================================
PresetIndex::PresetIndex() = default;

PresetIndex::~PresetIndex()
{
    stopScan();
}

void PresetIndex::setRoots (const juce::File& factoryFolder, const juce::File& userFolder, const juce::Array<juce::File>& packFolders)
{
    factoryRoot = factoryFolder;
    userRoot = userFolder;
    packRoots = packFolders;
}

void PresetIndex::startFullScan()
{
    ScanRequest request;
    request.kind = ScanRequest::FullScan;
    request.source = PresetSourceType::User;
    startScan (request);
}

void PresetIndex::requestRescan (PresetSourceType source, const juce::String& packId)
{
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

    const auto scanGeneration = ++generation;

    auto copy = request;
    copy.factoryRoot = factoryRoot;
    copy.userRoot = userRoot;
    copy.packRoots = packRoots;

    // Made here, on the message thread: the scan thread only carries it to the message.
    juce::WeakReference<PresetIndex> weakIndex (this);

    auto onFinished = [weakIndex, copy, scanGeneration] (std::vector<PresetInfo>&& records)
    {
        auto found = std::make_shared<std::vector<PresetInfo>> (std::move (records));

        juce::MessageManager::callAsync ([weakIndex, copy, scanGeneration, found]
        {
            if (auto* index = weakIndex.get())
                index->applyScanResults (std::move (*found), copy, scanGeneration);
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
            const auto packId = root.getFileName();

            if (! onlyRequestedPack || packId == request.packId)
                scanFolder (root, PresetSourceType::Pack, packId, shouldExit, records);
        }
    };

    if (request.kind == ScanRequest::FullScan)
    {
        scanFolder (request.factoryRoot, PresetSourceType::Factory, factoryPackId, shouldExit, records);
        scanFolder (request.userRoot, PresetSourceType::User, userPackId, shouldExit, records);
        scanPacks (false);
    }
    else if (request.source == PresetSourceType::Factory)
    {
        scanFolder (request.factoryRoot, PresetSourceType::Factory, factoryPackId, shouldExit, records);
    }
    else if (request.source == PresetSourceType::User)
    {
        scanFolder (request.userRoot, PresetSourceType::User, userPackId, shouldExit, records);
    }
    else if (request.source == PresetSourceType::Pack)
    {
        scanPacks (true);
    }

    return records;
}

void PresetIndex::applyScanResults (std::vector<PresetInfo> records, const ScanRequest& request, int32_t scanGeneration)
{
    if (scanGeneration != generation.load())
        return;

    const juce::ScopedLock lock (indexLock);

    if (request.kind == ScanRequest::FullScan)
    {
        presets = std::move (records);
    }
    else
    {
        const auto replaced = [&request] (const PresetInfo& record)
        {
            return record.source == request.source
                && (request.source != PresetSourceType::Pack || record.packId == request.packId);
        };

        presets.erase (std::remove_if (presets.begin(), presets.end(), replaced), presets.end());
        presets.insert (presets.end(), std::make_move_iterator (records.begin()), std::make_move_iterator (records.end()));
    }

    sendChangeMessage();

    if (scanGeneration == generation.load())
        deleteScanThreadLocked();
}

//==============================================================================
std::vector<PresetInfo> PresetIndex::filterPresets (const PresetQuery& query) const
{
    return filterPresetRecords (presets, query);
}

std::vector<PresetInfo> PresetIndex::findSimilarPresets (const PresetInfo& reference) const
{
    return findSimilarPresetRecords (presets, reference, maxSimilarResults);
}

} // namespace orvane
