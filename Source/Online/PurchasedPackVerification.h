#pragma once

#include "PurchasedPresetPacks.h"

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

/*  Installed purchased packs are verified on a worker before the browser lists or loads one of
    their presets: a scan of every installed pack ("OrvanePurchasedPresetScan") yields the
    presets that pass and one problem line per failing pack or preset; the verification of one
    preset just before it loads ("OrvanePurchasedPresetVerify") yields a LoadResult. Every pack
    is visited under its lock, tried without waiting, after its journal's recovery; a pack an
    install holds is reported as such and never read.

    Results reach the message thread only while the request is the newest: a new start, cancel
    and the destructor drop whatever an older worker had found.
*/
namespace orvane::online
{

class PurchasedPresetPackVerificationService
{
public:
    struct LoadResult
    {
        bool ok = false;
        PresetInfo preset;      // verified flag set when ok
        juce::String message;   // empty when ok
    };

    enum class Mode
    {
        scan,
        verify
    };

    using ScanCallback = std::function<void (std::vector<PresetInfo>, std::vector<juce::String>)>;
    using LoadCallback = std::function<void (LoadResult)>;

    PurchasedPresetPackVerificationService();

    /** cancel() */
    ~PurchasedPresetPackVerificationService();

    /** Stops the running worker and starts one in the mode (message thread). */
    void start (Mode mode, const juce::String& packId, const juce::String& packageId, ScanCallback onScan, LoadCallback onLoad);

    /** start in verify mode. */
    void verifyInstalledPreset (const juce::String& packId, const juce::String& packageId, LoadCallback onLoad);

    /** Drops the running request and waits for its worker, which stops before the next pack,
        item or file (a package validation that began runs to its end).
    */
    void cancel();

    class Worker;
    struct Impl;

private:
    std::shared_ptr<Impl> impl;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PurchasedPresetPackVerificationService)
};

/** The verification of one installed preset before it loads, on the calling thread: the pack's
    lock without waiting, its recovery, a full load with the path identity check, membership and
    the installed record (verified flag set when true). False with the reason in message.
*/
bool verifyInstalledPurchasedPreset (const juce::String& packId, const juce::String& packageId, PresetInfo& preset,
                                     juce::String& message, const CancelPredicate& shouldCancel);

/** The scan of every installed pack, on the calling thread: the verified packs' presets (not
    marked verified), and problem lines for the rest. Cancelled, it returns no presets.
*/
std::vector<PresetInfo> scanInstalledPurchasedPacks (std::vector<juce::String>& problems, const CancelPredicate& shouldCancel);

} // namespace orvane::online
