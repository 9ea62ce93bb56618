#include "UpdaterConfiguration.h"

#include "ProductVersion.h"

namespace fernquartz::updater
{

const char* getPlatformText (UpdaterPlatform platform) noexcept
{
    switch (platform)
    {
        case UpdaterPlatform::MacOS:    return "macos";
        case UpdaterPlatform::Windows:  return "windows";
        case UpdaterPlatform::Linux:    break;
    }

    return "linux";
}

std::string getDefaultReleaseServiceHost()
{
    // The maker's site, which also serves the catalogue and the links the product opens.
    return "fernquartz.com";
}

std::string makeReleasesBaseUrl (const std::string& host)
{
    return "https://" + host + "/releases/v1/";
}

UpdaterConfiguration makeUpdaterConfiguration()
{
    UpdaterConfiguration configuration;
    configuration.productId = "orvane";
    configuration.productName = "ORVANE";
    configuration.channel = "orvane_stable";
    configuration.releasesBaseUrl = makeReleasesBaseUrl (getDefaultReleaseServiceHost());
    configuration.manifestUrl = configuration.releasesBaseUrl + "products/orvane/channels/orvane_stable.json";
    configuration.currentVersion = getProductVersionString().toStdString();
    configuration.platform = UpdaterPlatform::Linux;
    configuration.arch = "x64";
    configuration.allowUnsignedWindowsInstaller = true;
    configuration.stateFolderName = "orvane";
    return configuration;
}

} // namespace fernquartz::updater
