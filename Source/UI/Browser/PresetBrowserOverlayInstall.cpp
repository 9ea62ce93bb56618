// Installs and loads of catalogue items: the overlay's side of its install flows.

#include "UI/Browser/PresetBrowserOverlay.h"

namespace orvane
{

void PresetBrowserOverlay::wireInstallFlows()
{
    auto& host = installFlows.host;
    host.isCatalogueShown = [this] { return currentQuery.source == PresetSourceType::OnlineCatalog; };
    host.resolveState = [this] (const online::DetailResponse& detail) { return resolveOnlineInstallState (detail); };
    host.refreshDetailState = [this] (const online::DetailResponse& detail) { refreshCatalogDetailState (detail); };
    host.showDetail = [this] (const online::DetailResponse& detail, const OnlineInstallState& state) { catalogueDetails.showDetail (detail, state); };
    host.loadPreset = [this] (const PresetInfo& record, juce::String& error)
    { return presetManager.loadPreset (record, presetManager.getActiveCompareSlot(), &error); };

    // As a local load does: the editor hears of it and next and previous follow the browser.
    host.presetLoaded = [this]
    {
        if (onPresetLoaded)
            onPresetLoaded();

        syncBrowseContext();
        close();
    };

    host.loadFromBrowser = [this] (const PresetInfo& record, bool closeAfterLoad) { loadPresetFromBrowser (record, closeAfterLoad); };
    host.packInstalled = [this]
    {
        presetManager.sendChangeMessage();
        startPurchasedPresetScan();
    };

    catalogueDetails.onInstallRequested = [this] (const online::DetailResponse& detail) { installFlows.installCatalogItem (detail); };
    catalogueDetails.onLoadRequested = [this] (const online::DetailResponse& detail) { installFlows.loadInstalledCatalogItem (detail); };
}

} // namespace orvane
