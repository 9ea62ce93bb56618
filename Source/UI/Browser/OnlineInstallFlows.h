#pragma once

#include "Online/CatalogService.h"
#include "Online/CommunityPresetInstaller.h"
#include "Online/PaidPresetPackInstaller.h"
#include "Online/PurchasedPackVerification.h"
#include "UI/Browser/OnlineInstallState.h"

#include <functional>
#include <map>

namespace orvane
{

/** The browser's install and verified-load flows: installing a Community catalogue item,
    installing an owned paid preset pack from its signed metadata, loading an installed item,
    and verifying a purchased preset against its signed pack before it loads.

    It owns the three workers (community installer, paid pack installer, purchased preset
    verification), the install states by install key and the two request generations of the
    paid pack flow and of the purchased-preset requests (the scan and every verified load).
    Every answer of a worker is checked against a weak reference to this object and, where a
    flow has one, its generation; a stale answer changes nothing.

    A busy state never outlives its operation: when a flow is cancelled or superseded, the
    busy entries it wrote are erased, so the item's next resolution reads disk and metadata
    again. Failed entries stay until the same key succeeds or fails again.

    The owner (the browser overlay) assigns the host's hooks; an unset hook does nothing (a
    load hook that is unset fails). Message thread only.
*/
class OnlineInstallFlows
{
public:
    using InstallStates = std::map<juce::String, OnlineInstallState>;
    using ScanCallback = online::PurchasedPresetPackVerificationService::ScanCallback;

    /** What the flows ask of the browser. */
    struct Host
    {
        /** The browser shows the Community catalogue (its source is OnlineCatalog). */
        std::function<bool()> isCatalogueShown;

        /** The state to show for an item, found in the install states first. */
        std::function<OnlineInstallState (const online::DetailResponse&)> resolveState;

        /** Resolves the item's state and shows item and state in the catalogue details. */
        std::function<void (const online::DetailResponse&)> refreshDetailState;

        /** Shows the item with this state in the catalogue details, storing nothing. */
        std::function<void (const online::DetailResponse&, const OnlineInstallState&)> showDetail;

        /** Loads the record into the current comparison slot; false with the reason in error. */
        std::function<bool (const PresetInfo&, juce::String& error)> loadPreset;

        /** An installed catalogue item was loaded: tell the editor, follow the browse context,
            close the browser.
        */
        std::function<void()> presetLoaded;

        /** Loads a record that has just been verified, as the browser's own load does. */
        std::function<void (const PresetInfo&, bool closeAfterLoad)> loadFromBrowser;

        /** A paid pack was installed: the library's listeners and the purchased-preset scan
            learn of it.
        */
        std::function<void()> packInstalled;
    };

    /** The catalogue service gives the pack metadata and the base address of downloads; it
        must outlive this object.
    */
    explicit OnlineInstallFlows (online::CatalogService& catalog);

    /** Cancels every worker; nothing is delivered afterwards. */
    ~OnlineInstallFlows();

    Host host;

    /** The access credential of paid pack downloads (the product setting by default). */
    std::function<juce::String()> accessCredential;

    //==============================================================================
    /** The details pane's install action, while the Community catalogue is shown: an official
        premium item installs its paid pack, any other item its Community package, unless its
        state offers neither install nor retry (an install of it runs).
    */
    void installCatalogItem (const online::DetailResponse& item);

    /** Loads the pack's signed metadata, verifies it against the item's commerce block and
        installs the pack; a newer request supersedes an older one.
    */
    void installPaidPack (const online::DetailResponse& item);

    /** The details pane's load action: a purchased item is verified against its pack first, a
        Community item read from the local cache; a success loads it and closes the browser.
    */
    void loadInstalledCatalogItem (const online::DetailResponse& item);

    /** Verifies a purchased record that is not yet verified and hands the verified record back
        to the browser's load; a record without a purchased preset id is ignored, a refusal goes
        to the debug output.
    */
    void verifyPurchasedBeforeLoad (const PresetInfo& record, bool closeAfterLoad);

    //==============================================================================
    /** Starts the scan of installed purchased packs as the newest purchased-preset request;
        the callback runs only while it still is and this object exists.
    */
    void startPurchasedScan (ScanCallback onScan);

    /** Supersedes the purchased-preset request in flight (scan or verified load) and cancels
        the verification.
    */
    void abandonPurchasedRequests();

    /** Supersedes the paid pack flow and cancels its installer; its busy entry is erased. */
    void cancelPaidPack();

    /** The browser closes: the paid pack flow is superseded, every worker cancelled and every
        busy entry of the flows erased.
    */
    void cancelAll();

    //==============================================================================
    /** The entry of an install key; nullptr when there is none or the key is empty. */
    const OnlineInstallState* findInstallState (const juce::String& key) const;

    const InstallStates& getInstallStates() const noexcept { return installStates; }
    juce::uint64 getPaidPackGeneration() const noexcept { return paidPackGeneration; }
    juce::uint64 getPurchasedPresetGeneration() const noexcept { return purchasedPresetGeneration; }

    //==============================================================================
    /** What the paid installer's progress callback runs (benchmarks call it directly). */
    void handlePaidProgress (juce::uint64 generation, const online::DetailResponse& item, const juce::String& key,
                             const online::PaidPackInstallProgress& progress);

    /** What a verified load's answer runs (benchmarks call it directly). */
    void handleVerifiedLoad (juce::uint64 generation, const online::DetailResponse& item, const juce::String& key,
                             const online::PurchasedPresetPackVerificationService::LoadResult& answer);

private:
    void handleCommunityProgress (const online::DetailResponse& item, const online::CommunityInstallProgress& progress);
    void handleCommunityResult (const online::DetailResponse& item, const online::CommunityInstallResult& result);
    void handlePackMetadata (juce::uint64 generation, const online::DetailResponse& item, const juce::String& key,
                             const online::CatalogService::PackResult& answer);
    void handlePaidResult (juce::uint64 generation, const online::DetailResponse& item, const juce::String& key,
                           const online::PaidPackInstallResult& result);
    void loadInstalledCommunityItem (const online::DetailResponse& item);
    void loadInstalledRecord (const PresetInfo& record, const online::DetailResponse& item, const juce::String& key,
                              const juce::String& fallbackMessage);

    bool isCatalogueShown() const;
    void refresh (const online::DetailResponse& item);
    void setFailure (const juce::String& key, OnlineInstallState state, const online::DetailResponse& item);
    void setBusy (juce::StringArray& owned, const juce::String& key, OnlineInstallState state);
    void eraseBusy (juce::StringArray& owned);

    online::CatalogService& catalog;
    online::CommunityPresetInstaller communityInstaller;
    online::PaidPresetPackInstaller paidPackInstaller;
    online::PurchasedPresetPackVerificationService purchasedPresetVerifier;
    InstallStates installStates;
    juce::uint64 paidPackGeneration = 0, purchasedPresetGeneration = 0;
    juce::StringArray communityBusyKeys, paidBusyKeys;  // busy entries the running flows wrote

    JUCE_DECLARE_WEAK_REFERENCEABLE (OnlineInstallFlows)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OnlineInstallFlows)
};

/** The paid pack's install state while it installs: code 4, 5 or 6 for the installer's
    downloading, verifying or installing phase (6 for any other), its message, busy, and the
    action text items done + "/" + item count.
*/
OnlineInstallState makePaidProgressState (const online::PaidPackInstallProgress& progress, const juce::String& key);

/** A failed paid install: code 9 for a verification failure (kind 7), else 10, with the
    installer's message and "Retry Install".
*/
OnlineInstallState makePaidFailureState (const online::PaidPackInstallResult& result, const juce::String& key);

} // namespace orvane
