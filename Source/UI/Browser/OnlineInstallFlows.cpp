/*
 * Runs the catalogue's install and load actions as asynchronous flows that report through one map
 * of states by install key. An install posts a busy state, starts its worker, and in the end has
 * its entry erased or replaced by a failure. The paid install has two stages, signed metadata and
 * then the pack, under one generation number; scans and verified loads share a second number, so
 * the newest of them wins. Worker callbacks hold a weak reference, because they may come back
 * after the object is gone. The screen is reached only through the host's optional hooks.
 */
#include "UI/Browser/OnlineInstallFlows.h"

#include "Core/DeveloperTrace.h"
#include "Presets/PresetPackManifest.h"

namespace orvane
{

namespace
{
// The flag and the content class must agree. An item with only one of them takes the Community
// route, for installing as well as for loading.
bool isOfficialPremium (const online::DetailResponse& item)
{
    return item.commerce.officialPremium && item.commerce.contentClass == "official_premium";
}

void debugLine (const juce::String& text)
{
    orvane::writeDeveloperTrace (text);
}
} // namespace

OnlineInstallState makePaidProgressState (const online::PaidPackInstallProgress& progress, const juce::String& key)
{
    using State = online::PaidPackInstallState;
    const int code = progress.state == (int) State::Downloading ? 4 : progress.state == (int) State::Verifying ? 5 : 6;
    auto state = makeOnlineInstallState (code, progress.text, key, false);
    // eraseBusy removes only entries with this flag, so without it the entry would outlive a
    // cancelled install.
    state.busy = true;
    // The index is printed as the installer reports it, with no offset: index 2 of 5 items reads
    // "2/5".
    state.actionText = juce::String (progress.itemIndex) + "/" + juce::String (progress.itemCount);
    return state;
}

OnlineInstallState makePaidFailureState (const online::PaidPackInstallResult& result, const juce::String& key)
{
    const bool verificationFailed = result.state == (int) online::PaidPackInstallState::VerificationFailed;
    // Code 9 is labelled "Package invalid" and 10 "Install failed". Both offer a retry, unlike
    // metadata that fails its check in handlePackMetadata.
    auto state = makeOnlineInstallState (verificationFailed ? 9 : 10, result.message, key, false);
    state.offersInstall = true;
    state.offersRetry = true;
    state.actionText = "Retry Install";
    return state;
}

//==============================================================================
OnlineInstallFlows::OnlineInstallFlows (online::CatalogService& catalogToUse)
    : accessCredential (online::getPaidPackAccessCredential), catalog (catalogToUse)
{
}

OnlineInstallFlows::~OnlineInstallFlows()
{
    // Members are destroyed after this body, so the workers and the state map still exist while
    // the cancel runs.
    cancelAll();
}

// The pointer leads into the map. It stays valid while other keys come and go, shows a new state
// written under the same key, and dangles once that key is erased.
const OnlineInstallState* OnlineInstallFlows::findInstallState (const juce::String& key) const
{
    if (key.isEmpty())
        return nullptr;

    const auto found = installStates.find (key);
    return found != installStates.end() ? &found->second : nullptr;
}

// An unset hook counts as not shown, so installCatalogItem then does nothing.
bool OnlineInstallFlows::isCatalogueShown() const
{
    return host.isCatalogueShown != nullptr && host.isCatalogueShown();
}

// Hands over the item alone and leaves the host to look up its state, so callers must write
// installStates before they call this.
void OnlineInstallFlows::refresh (const online::DetailResponse& item)
{
    if (host.refreshDetailState != nullptr)
        host.refreshDetailState (item);
}

// Notes the key in the calling flow's own list, which lets eraseBusy take back that flow's entries
// without touching the other's. Repeated progress overwrites the state, while the list holds the
// key once.
void OnlineInstallFlows::setBusy (juce::StringArray& owned, const juce::String& key, OnlineInstallState state)
{
    installStates[key] = std::move (state);
    owned.addIfNotAlreadyThere (key);
}

// The states passed here are not busy, so a stored failure survives a later cancel or a newer
// install of another item.
void OnlineInstallFlows::setFailure (const juce::String& key, OnlineInstallState state, const online::DetailResponse& item)
{
    // A key-less item's state is shown but never remembered: no later resolution could find it.
    if (key.isEmpty())
    {
        if (host.showDetail != nullptr && isCatalogueShown())
            host.showDetail (item, state);

        return;
    }

    installStates[key] = std::move (state);
    refresh (item);
}

void OnlineInstallFlows::eraseBusy (juce::StringArray& owned)
{
    for (const auto& key : owned)
    {
        const auto found = installStates.find (key);

        // A listed key may by now hold a failure, for example from loading the same item. Only an
        // entry that is still busy belongs to the operation being dropped.
        if (found != installStates.end() && found->second.busy)
            installStates.erase (found);
    }

    owned.clear();
}

//==============================================================================
void OnlineInstallFlows::installCatalogItem (const online::DetailResponse& item)
{
    if (! isCatalogueShown())
        return;

    if (isOfficialPremium (item))
    {
        // Branches off before the offers are checked, so a repeated press on a premium item starts
        // its paid flow again under a new generation.
        installPaidPack (item);
        return;
    }

    // A second press finds the running install's busy state, which offers neither.
    const auto current = host.resolveState != nullptr ? host.resolveState (item) : OnlineInstallState {};

    // Without a resolveState hook the default state is tested, which has both flags clear, so the
    // press is ignored.
    if (! current.offersInstall && ! current.offersRetry)
        return;

    const auto key = online::makeInstallPackageKey (item);

    if (key.isEmpty())
    {
        if (host.showDetail != nullptr)
            host.showDetail (item, makeOnlineInstallState (10, "Cannot install Community preset without a stable package id.", {}, true));

        return;
    }

    // The installer cancels an install still running: its busy entry goes with it.
    eraseBusy (communityBusyKeys);

    // Posted before the installer starts, so the item reads as busy even if the first progress
    // report takes a while.
    online::CommunityInstallProgress starting;
    starting.phase = (int) online::CommunityInstallPhase::Downloading;
    starting.packageKey = key;
    starting.message = "Starting Community package download...";
    setBusy (communityBusyKeys, key, makeCommunityProgressState (starting));
    refresh (item);

    juce::WeakReference<OnlineInstallFlows> self (this);
    // The callbacks capture a copy of the item, since the caller's reference may be gone by the
    // time they run.
    communityInstaller.install (
        item, catalog,
        [self, item] (const online::CommunityInstallProgress& progress)
        {
            if (auto* flows = self.get())
                flows->handleCommunityProgress (item, progress);
        },
        [self, item] (const online::CommunityInstallResult& result)
        {
            if (auto* flows = self.get())
                flows->handleCommunityResult (item, result);
        });
}

void OnlineInstallFlows::handleCommunityProgress (const online::DetailResponse& item, const online::CommunityInstallProgress& progress)
{
    if (progress.packageKey.isEmpty())
        return;

    // Stored even while the catalogue is hidden, so the entry keeps up with the install; only the
    // redraw below is skipped.
    setBusy (communityBusyKeys, progress.packageKey, makeCommunityProgressState (progress));

    if (isCatalogueShown())
        refresh (item);
}

void OnlineInstallFlows::handleCommunityResult (const online::DetailResponse& item, const online::CommunityInstallResult& result)
{
    communityBusyKeys.clear();

    // Success leaves no entry, otherwise the last progress state would go on hiding the installed
    // item. A failure replaces the busy state under the same key.
    if (result.ok)
        installStates.erase (result.packageKey);
    else if (result.packageKey.isNotEmpty())
        installStates[result.packageKey] = makeCommunityResultState (result, item);

    if (isCatalogueShown())
        refresh (item);
}

//==============================================================================
void OnlineInstallFlows::installPaidPack (const online::DetailResponse& item)
{
    const auto commerce = item.commerce;
    const auto key = online::makeInstallPackageKey (item);

    // A newer request supersedes the older one, whose busy entry goes with it.
    eraseBusy (paidBusyKeys);
    // Code 4 labels this stage "Downloading" as well. The action text is a word here because the
    // item count is not known until the installer reports progress.
    auto preparing = makeOnlineInstallState (4, "Loading signed pack metadata...", key, false);
    preparing.busy = true;
    preparing.actionText = "Preparing";

    if (key.isNotEmpty())
    {
        setBusy (paidBusyKeys, key, preparing);
        refresh (item);
    }
    else if (host.showDetail != nullptr)
    {
        // With no key there is nothing to store the state under, so it goes straight to the
        // details pane.
        host.showDetail (item, preparing);
    }

    // If the counter stood at 3, this request carries 4, and late answers or progress still
    // carrying 3 fail the comparison in the handlers.
    const auto generation = ++paidPackGeneration;
    juce::WeakReference<OnlineInstallFlows> self (this);
    catalog.requestPack (commerce.packId,
                         [self, generation, item, key] (const online::CatalogService::PackResult& answer)
                         {
                             if (auto* flows = self.get())
                                 flows->handlePackMetadata (generation, item, key, answer);
                         });
}

// Second stage of the paid install. It passes the generation on without raising it, so metadata
// and download count as one request and a single increment in cancelPaidPack makes both stale.
void OnlineInstallFlows::handlePackMetadata (juce::uint64 generation, const online::DetailResponse& item, const juce::String& key,
                                             const online::CatalogService::PackResult& answer)
{
    if (generation != paidPackGeneration || ! isCatalogueShown())
        return;

    if (! answer.status.ok)
    {
        eraseBusy (paidBusyKeys);
        // A failed request may succeed on a second try, so this failure offers one; metadata that
        // was received but rejected below does not.
        auto failed = makeOnlineInstallState (8, "Could not load signed pack metadata.", key, false);
        failed.offersInstall = true;
        failed.offersRetry = true;
        failed.actionText = "Retry Install";
        setFailure (key, std::move (failed), item);
        return;
    }

    // Signed before installed: nothing starts unless the metadata names this item's pack and
    // product and its signature verifies.
    const auto parsed = store::parseSignedPresetPackManifest (answer.body, item.commerce.packId, item.commerce.owningProductId);

    if (! parsed.ok)
    {
        eraseBusy (paidBusyKeys);
        const auto message = parsed.message.isNotEmpty() ? parsed.message : juce::String ("Signed pack metadata is invalid.");
        setFailure (key, makeOnlineInstallState (9, message, key, true), item);
        return;
    }

    juce::WeakReference<OnlineInstallFlows> self (this);
    // The credential is asked for at this point, not when the button was pressed, so a change made
    // while the metadata loaded is picked up.
    paidPackInstaller.install (
        parsed.manifest, answer.body, catalog.getBaseUrl(), accessCredential != nullptr ? accessCredential() : juce::String(),
        [self, generation, item, key] (const online::PaidPackInstallProgress& progress)
        {
            if (auto* flows = self.get())
                flows->handlePaidProgress (generation, item, key, progress);
        },
        [self, generation, item, key] (const online::PaidPackInstallResult& result)
        {
            if (auto* flows = self.get())
                flows->handlePaidResult (generation, item, key, result);
        });
}

void OnlineInstallFlows::handlePaidProgress (juce::uint64 generation, const online::DetailResponse& item, const juce::String& key,
                                             const online::PaidPackInstallProgress& progress)
{
    // Only the generation decides here: progress of the current request is recorded whether or not
    // the catalogue is shown.
    if (generation != paidPackGeneration)
        return;

    auto state = makePaidProgressState (progress, key);

    if (key.isEmpty())
    {
        if (host.showDetail != nullptr && isCatalogueShown())
            host.showDetail (item, state);

        return;
    }

    setBusy (paidBusyKeys, key, std::move (state));
    refresh (item);
}

void OnlineInstallFlows::handlePaidResult (juce::uint64 generation, const online::DetailResponse& item, const juce::String& key,
                                           const online::PaidPackInstallResult& result)
{
    if (generation != paidPackGeneration)
        return;

    eraseBusy (paidBusyKeys);

    if (result.ok)
    {
        // Also removes an entry that is not busy, such as an earlier failed load of this item,
        // which eraseBusy leaves in place.
        installStates.erase (key);

        // Called before the refresh, so the host has learned of the new pack by the time the
        // item's state is resolved again.
        if (host.packInstalled != nullptr)
            host.packInstalled();

        refresh (item);
        return;
    }

    setFailure (key, makePaidFailureState (result, key), item);
}

//==============================================================================
void OnlineInstallFlows::loadInstalledCatalogItem (const online::DetailResponse& item)
{
    if (! isOfficialPremium (item))
    {
        loadInstalledCommunityItem (item);
        return;
    }

    // The delivery block's id takes precedence; the item's own id is used only when that one is
    // empty.
    const auto presetId = item.delivery.packageId.isNotEmpty() ? item.delivery.packageId : item.packageId;
    const auto key = online::makeInstallPackageKey (item);
    // The counter is shared with the scan and with verifyPurchasedBeforeLoad: this load makes a
    // running scan stale, and a scan started later makes this load stale.
    const auto generation = ++purchasedPresetGeneration;
    juce::WeakReference<OnlineInstallFlows> self (this);
    purchasedPresetVerifier.verifyInstalledPreset (
        item.commerce.packId, presetId,
        [self, generation, item, key] (online::PurchasedPresetPackVerificationService::LoadResult answer)
        {
            if (auto* flows = self.get())
                flows->handleVerifiedLoad (generation, item, key, answer);
        });
}

void OnlineInstallFlows::handleVerifiedLoad (juce::uint64 generation, const online::DetailResponse& item, const juce::String& key,
                                             const online::PurchasedPresetPackVerificationService::LoadResult& answer)
{
    if (generation != purchasedPresetGeneration || ! isCatalogueShown())
        return;

    // A refusal ends the flow here, before the host's load hook is reached.
    if (! answer.ok)
    {
        const auto message = answer.message.isNotEmpty() ? answer.message : juce::String ("Installed preset failed verification.");
        debugLine ("Purchased preset verification blocked load: " + message);
        setFailure (key, makeOnlineInstallState (10, message, key, true), item);
        return;
    }

    // Loads the record the verifier returned, so what was checked is what gets loaded.
    loadInstalledRecord (answer.preset, item, key, "Installed preset could not be loaded.");
}

// Last step shared by verified purchases and Community items. If the load hook is unset or gives
// no reason, the caller's fallback message is shown.
void OnlineInstallFlows::loadInstalledRecord (const PresetInfo& record, const online::DetailResponse& item, const juce::String& key,
                                              const juce::String& fallbackMessage)
{
    juce::String error;

    if (host.loadPreset != nullptr && host.loadPreset (record, error))
    {
        if (host.presetLoaded != nullptr)
            host.presetLoaded();

        return;
    }

    auto failed = makeOnlineInstallState (10, error.isNotEmpty() ? error : fallbackMessage, key, true);
    // The installed record was found, so loading stays on offer for another try. A refusal by the
    // verifier or a failed cache read offers nothing.
    failed.offersLoad = true;
    failed.actionText = "Load";
    debugLine ("Installed catalogue preset could not be loaded: " + failed.message);
    setFailure (key, std::move (failed), item);
}

// Reads and loads within this one call, so it needs neither a generation nor a weak reference.
void OnlineInstallFlows::loadInstalledCommunityItem (const online::DetailResponse& item)
{
    const auto key = online::makeInstallPackageKey (item);
    PresetInfo record;
    juce::String error;

    if (! online::readInstalledCommunityPreset (item, record, &error))
    {
        const auto message = error.isNotEmpty() ? error : juce::String ("Installed Community preset could not be resolved.");
        debugLine ("Installed Community preset could not be resolved: " + message);
        setFailure (key, makeOnlineInstallState (10, message, key, true), item);
        return;
    }

    loadInstalledRecord (record, item, key, "Installed Community preset could not be loaded.");
}

//==============================================================================
void OnlineInstallFlows::verifyPurchasedBeforeLoad (const PresetInfo& record, bool closeAfterLoad)
{
    if (record.purchasedItemId.isEmpty())
        return;

    // Choosing a second record while the first is still being verified raises the number, so only
    // the second can load.
    const auto generation = ++purchasedPresetGeneration;
    juce::WeakReference<OnlineInstallFlows> self (this);
    purchasedPresetVerifier.verifyInstalledPreset (
        record.purchasedPackRef, record.purchasedItemId,
        [self, generation, closeAfterLoad] (online::PurchasedPresetPackVerificationService::LoadResult answer)
        {
            auto* flows = self.get();

            // The pointer is tested first because the generation it is compared with lives in the
            // object.
            if (flows == nullptr || generation != flows->purchasedPresetGeneration)
                return;

            if (! answer.ok)
            {
                // There is no catalogue item in this flow to attach a failure state to, so the
                // reason is only traced.
                debugLine ("Purchased preset verification blocked load: " + answer.message);
                return;
            }

            if (flows->host.loadFromBrowser != nullptr)
                flows->host.loadFromBrowser (answer.preset, closeAfterLoad);
        });
}

void OnlineInstallFlows::startPurchasedScan (ScanCallback onScan)
{
    const auto generation = ++purchasedPresetGeneration;
    juce::WeakReference<OnlineInstallFlows> self (this);
    purchasedPresetVerifier.start (
        online::PurchasedPresetPackVerificationService::Mode::scan, {}, {},
        [self, generation, onScan = std::move (onScan)] (std::vector<PresetInfo> presets, std::vector<juce::String> skipped)
        {
            auto* flows = self.get();

            // A superseded scan drops its result without calling back, so a caller must not wait
            // for onScan to end a pending state of its own.
            if (flows != nullptr && generation == flows->purchasedPresetGeneration && onScan != nullptr)
                onScan (std::move (presets), std::move (skipped));
        },
        {});
}

void OnlineInstallFlows::abandonPurchasedRequests()
{
    // Raised before the cancel, so an answer already queued, or delivered during the cancel
    // itself, no longer matches.
    ++purchasedPresetGeneration;
    purchasedPresetVerifier.cancel();
}

void OnlineInstallFlows::cancelPaidPack()
{
    ++paidPackGeneration;
    paidPackInstaller.cancel();
    // Progress that arrives during the cancel is already stale and cannot write the entry back
    // after this.
    eraseBusy (paidBusyKeys);
}

void OnlineInstallFlows::cancelAll()
{
    ++paidPackGeneration;
    communityInstaller.cancel();
    paidPackInstaller.cancel();
    purchasedPresetVerifier.cancel();
    // Erased after the workers are cancelled: Community progress has no generation to stop it, so
    // an entry written during the cancel is removed too.
    eraseBusy (communityBusyKeys);
    eraseBusy (paidBusyKeys);
}

} // namespace orvane
