// Installs and loads of Community catalogue items.

#include "UI/Browser/PresetBrowserOverlay.h"

namespace orvane
{

void PresetBrowserOverlay::installCatalogItem (const online::DetailResponse& detail)
{
    juce::Logger::outputDebugString ("Community install is not available in this build: " + online::makeInstallPackageKey (detail));
}

void PresetBrowserOverlay::loadInstalledCatalogItem (const online::DetailResponse& detail)
{
    PresetInfo record;
    juce::String error;

    if (online::readInstalledCommunityPreset (detail, record, &error))
        loadPresetFromBrowser (record, true);
    else
        juce::Logger::outputDebugString ("Installed Community preset could not be loaded: " + error);
}

} // namespace orvane
