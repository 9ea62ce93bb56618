/*
 * Checks installed packs under their per-pack lock, either for one preset or for the whole presets
 * folder, and can run such a check on its own thread. The service and its worker share an Impl
 * with a request counter: the service raises it, the worker keeps the value it started with, and a
 * posted result is dropped when the two differ. Impl owns the worker while the worker points back
 * weakly. Both checks need recovery to run before a pack is loaded, because recovery may move
 * another folder into the pack's place.
 */
#include "PurchasedPackVerification.h"

#include <juce_events/juce_events.h>

namespace orvane::online
{

bool verifyInstalledPurchasedPreset (const juce::String& packId, const juce::String& packageId, PresetInfo& preset,
                                     juce::String& message, const CancelPredicate& shouldCancel)
{
    // Declared first so that it stays held through recovery, load and record reading, until the
    // function returns.
    const PurchasedPackLock lock (packId, 0);

    if (! lock.isHeld())
    {
        message = "This purchased preset pack is currently being updated.";
        return false;
    }

    // True says the lock is held here; with false, recovery would try the same lock a second time.
    recoverPurchasedPackTransaction (packId, true);

    store::PresetPackManifest manifest;
    const auto folder = getPurchasedPackFolder (packId);

    // The whole pack is checked, so one damaged package elsewhere in it also stops this preset.
    if (! loadPurchasedPack (folder, manifest, &message, true, shouldCancel))
        return false;

    for (const auto& item : manifest.items)
    {
        if (item.packageId != packageId)
            continue;

        if (! readInstalledPurchasedPreset (folder, manifest, item, preset, &message))
            return false;

        // readInstalledPurchasedPreset sets the flag to false, so it has to be raised after that
        // call.
        preset.purchasedPackVerified = true;
        return true;
    }

    message = "Installed preset is not a member of this pack.";
    return false;
}

std::vector<PresetInfo> scanInstalledPurchasedPacks (std::vector<juce::String>& problems, const CancelPredicate& shouldCancel)
{
    std::vector<PresetInfo> presets;
    const auto root = getPurchasedPresetsFolder();

    if (root == juce::File() || ! root.isDirectory())
        return presets;

    // Has to come before the folder listing: it can rename a previous or next folder back to the
    // pack's name, which the listing would otherwise miss. It takes the packs' locks itself, so
    // none is held yet.
    recoverAllPurchasedPackTransactions();

    for (const auto& folder : root.findChildFiles (juce::File::findDirectories, false, "*"))
    {
        if (shouldCancel != nullptr && shouldCancel())
            return {};

        const auto name = folder.getFileName();

        if (name.startsWith (".") || name.endsWith (".next") || name.endsWith (".previous"))
            continue;

        const PurchasedPackLock lock (name, 0);

        if (! lock.isHeld())
        {
            problems.push_back (name + ": install in progress");
            continue;
        }

        store::PresetPackManifest manifest;
        juce::String error;
        // A folder name that is no valid pack id gives an empty File here, which the load below
        // reports as a missing directory.
        const auto packFolder = getPurchasedPackFolder (name);

        if (! loadPurchasedPack (packFolder, manifest, &error, true, shouldCancel))
        {
            problems.push_back (name + ": " + error);
            continue;
        }

        for (const auto& item : manifest.items)
        {
            PresetInfo record;

            if (readInstalledPurchasedPreset (packFolder, manifest, item, record, &error))
                presets.push_back (std::move (record));
            else
                problems.push_back (name + "/" + item.packageId + ": " + error);
        }
    }

    return presets;
}

//==============================================================================
struct PurchasedPresetPackVerificationService::Impl
{
    std::atomic<juce::uint64> generation { 0 };
    std::unique_ptr<Worker> worker;
};

/** One scan or one verification on its own thread. */
class PurchasedPresetPackVerificationService::Worker final : public juce::Thread
{
public:
    Worker (Mode modeToRun, juce::String pack, juce::String package, ScanCallback scan, LoadCallback load,
            juce::uint64 generationToDeliver, std::weak_ptr<Impl> owner)
        : juce::Thread (modeToRun == Mode::scan ? "OrvanePurchasedPresetScan" : "OrvanePurchasedPresetVerify"),
          mode (modeToRun), packId (std::move (pack)), packageId (std::move (package)), onScan (std::move (scan)),
          onLoad (std::move (load)), generation (generationToDeliver), impl (std::move (owner))
    {
    }

    // run() reads this object's members and its predicate captures this, so the thread must have
    // ended before they are destroyed.
    ~Worker() override
    {
        // The walks ask before every pack, item and file; the wait is one package validation.
        signalThreadShouldExit();
        waitForThreadToExit (-1);
    }

    void run() override
    {
        const CancelPredicate shouldCancel = [this] { return threadShouldExit(); };

        if (mode == Mode::verify)
        {
            LoadResult result;
            result.ok = verifyInstalledPurchasedPreset (packId, packageId, result.preset, result.message, shouldCancel);

            if (result.ok)
                result.message.clear();

            // This test just saves a useless post; a cancel can still come after it, which the
            // counter check in post catches.
            if (! threadShouldExit() && onLoad != nullptr)
                post ([callback = onLoad, result = std::move (result)] { callback (result); });

            return;
        }

        std::vector<juce::String> problems;
        auto presets = scanInstalledPurchasedPacks (problems, shouldCancel);

        if (! threadShouldExit() && onScan != nullptr)
            post ([callback = onScan, presets = std::move (presets), problems = std::move (problems)] { callback (presets, problems); });
    }

private:
    /** Posts the delivery (which holds copies of what it needs); it runs only while the service
        lives and this request is its newest.
    */
    template <typename Delivery>
    void post (Delivery delivery)
    {
        juce::MessageManager::callAsync ([weak = impl, generationToDeliver = generation, delivery = std::move (delivery)]
                                         {
                                             // The locked owner keeps Impl alive during the
                                             // callback, even if the callback destroys the
                                             // service.
                                             if (const auto owner = weak.lock(); owner != nullptr && owner->generation.load() == generationToDeliver)
                                                 delivery();
                                         });
    }

    const Mode mode;
    const juce::String packId, packageId;
    const ScanCallback onScan;
    const LoadCallback onLoad;
    const juce::uint64 generation;
    const std::weak_ptr<Impl> impl;
};

//==============================================================================
PurchasedPresetPackVerificationService::PurchasedPresetPackVerificationService() : impl (std::make_shared<Impl>()) {}

PurchasedPresetPackVerificationService::~PurchasedPresetPackVerificationService()
{
    cancel();
}

void PurchasedPresetPackVerificationService::start (Mode mode, const juce::String& packId, const juce::String& packageId,
                                                    ScanCallback onScan, LoadCallback onLoad)
{
    cancel();
    const auto generation = ++impl->generation;
    impl->worker = std::make_unique<Worker> (mode, packId, packageId, std::move (onScan), std::move (onLoad), generation, impl);
    impl->worker->startThread();
}

void PurchasedPresetPackVerificationService::verifyInstalledPreset (const juce::String& packId, const juce::String& packageId,
                                                                    LoadCallback onLoad)
{
    start (Mode::verify, packId, packageId, {}, std::move (onLoad));
}

void PurchasedPresetPackVerificationService::cancel()
{
    // Ending the worker is not enough, as its delivery may already be queued on the message
    // thread; the new number makes that one stale.
    ++impl->generation;
    impl->worker.reset();
}

} // namespace orvane::online
