/*
 * Turns the build's release host and key into the configuration the rest of the updater works
 * from. The settings start as two macros, empty when the build names none; getUpdaterBuildSettings
 * picks them up, makeUpdaterConfiguration derives the addresses from them and adds the product's
 * values, and isUpdaterConfigured tells whether the result can be used. In test builds a
 * replacement kept under a lock takes precedence over the macros.
 */
#include "UpdaterConfiguration.h"

#include "ProductVersion.h"

#include <algorithm>
#include <mutex>

// The build's release service, from the CMake cache; a build configured without them has no
// updater.
#ifndef ORVANE_UPDATE_HOST
 #define ORVANE_UPDATE_HOST ""
#endif

#ifndef ORVANE_UPDATE_CHANNEL_PUBLIC_KEY
 #define ORVANE_UPDATE_CHANNEL_PUBLIC_KEY ""
#endif

namespace fernquartz::updater
{

namespace
{
   #if ORVANE_TEST_SEAMS
    std::mutex testSettingsLock;
    std::optional<UpdaterBuildSettings> testSettings;
   #endif

    // True for empty text too, so the caller has to check the length itself.
    bool isLowerHex (const std::string& text)
    {
        return std::all_of (text.begin(), text.end(), [] (char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
    }
} // namespace

const char* getPlatformText (UpdaterPlatform platform) noexcept
{
    switch (platform)
    {
        case UpdaterPlatform::MacOS:    return "macos";
        case UpdaterPlatform::Windows:  return "windows";
        // Leaves the switch to share the last return with values outside the enum.
        case UpdaterPlatform::Linux:    break;
    }

    return "linux";
}

UpdaterBuildSettings getUpdaterBuildSettings()
{
   #if ORVANE_TEST_SEAMS
    {
        const std::lock_guard<std::mutex> guard (testSettingsLock);

        if (testSettings.has_value())
            return *testSettings;
    }
   #endif

    return { ORVANE_UPDATE_HOST, ORVANE_UPDATE_CHANNEL_PUBLIC_KEY };
}

#if ORVANE_TEST_SEAMS
// An empty optional drops the replacement, and the macros count again. Configurations made earlier
// keep their own copies.
void setUpdaterBuildSettingsForTesting (std::optional<UpdaterBuildSettings> settings)
{
    const std::lock_guard<std::mutex> guard (testSettingsLock);
    testSettings = std::move (settings);
}
#endif

std::string makeReleasesBaseUrl (const std::string& host)
{
    // checkReleaseUrl refuses a base without the final slash, since a prefix /releases/v1 would
    // also match /releases/v10.
    return "https://" + host + "/releases/v1/";
}

UpdaterConfiguration makeUpdaterConfiguration (const UpdaterBuildSettings& settings)
{
    UpdaterConfiguration configuration;
    configuration.productId = "orvane";
    configuration.productName = "ORVANE";
    configuration.channel = "orvane_stable";

    if (! settings.releaseServiceHost.empty())
    {
        configuration.releasesBaseUrl = makeReleasesBaseUrl (settings.releaseServiceHost);
        // The channel name is spelled here and in the channel field; change both together.
        configuration.manifestUrl = configuration.releasesBaseUrl + "products/orvane/channels/orvane_stable.json";
    }

    configuration.channelPublicKeyHex = settings.channelPublicKeyHex;
    configuration.currentVersion = getProductVersionString().toStdString();
    configuration.platform = UpdaterPlatform::Linux;
    configuration.arch = "x64";
    configuration.allowUnsignedWindowsInstaller = true;
    configuration.stateFolderName = "orvane";
    return configuration;
}

UpdaterConfiguration makeUpdaterConfiguration()
{
    return makeUpdaterConfiguration (getUpdaterBuildSettings());
}

bool isUpdaterConfigured (const UpdaterConfiguration& configuration)
{
    return ! configuration.releasesBaseUrl.empty() && ! configuration.manifestUrl.empty()
        && configuration.channelPublicKeyHex.size() == 64 && isLowerHex (configuration.channelPublicKeyHex);
}

} // namespace fernquartz::updater
