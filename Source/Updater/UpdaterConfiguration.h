#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace fernquartz::updater
{

/** The platform whose installers this build takes from a release channel. */
enum class UpdaterPlatform : int32_t
{
    MacOS = 0,      // "macos"
    Windows = 1,    // "windows"
    Linux = 2       // "linux"
};

/** The platform's word in a release channel. */
const char* getPlatformText (UpdaterPlatform platform) noexcept;

/** The running operating system's version. */
struct OsVersion
{
    uint32_t major = 0;
    uint32_t minor = 0;
    uint32_t build = 0;
};

/** How long the updater's transfers may take. The defaults are the product's; tests shorten them. */
struct UpdaterTimeLimits
{
    int channelTotalMs = 10000;         // the whole channel fetch, redirects included
    int channelConnectMs = 5000;        // the longest wait for one connection
    int64_t downloadTotalMs = 7200000;  // the whole installer download
    int downloadConnectMs = 10000;      // the longest wait for one connection
    int downloadIdleMs = 30000;         // the longest silence while the installer arrives
};

/** What the updater needs to know about the running product; a plain value, copied freely. */
struct UpdaterConfiguration
{
    std::string productId;
    std::string productName;
    std::string channel;
    std::string manifestUrl;        // the one address of the release channel document
    std::string releasesBaseUrl;    // every fetched address lies under it; ends in "/"
    std::string channelPublicKeyHex; // Ed25519 key of the channel's signer, 64 lower-case hex digits
    std::string currentVersion;
    UpdaterPlatform platform = UpdaterPlatform::Linux;
    std::string arch;
    std::optional<OsVersion> osVersion; // filled in the coordinator's copy at every check
    bool allowUnsignedWindowsInstaller = true;
    std::string stateFolderName;
    UpdaterTimeLimits limits;
};

/** What a build fixes about its release service: the host that serves the release channel
    and its installers, and the Ed25519 public key (64 lower-case hex digits) that signs the
    channel. Both are set when the program is configured (the CMake cache values
    ORVANE_UPDATE_HOST and ORVANE_UPDATE_CHANNEL_PUBLIC_KEY), never at run time; a build
    without either has no updater.
*/
struct UpdaterBuildSettings
{
    std::string releaseServiceHost;
    std::string channelPublicKeyHex;
};

/** The settings this build was configured with. */
UpdaterBuildSettings getUpdaterBuildSettings();

#if ORVANE_TEST_SEAMS
/** Replaces the build's settings for the configurations made from now on; nothing restores
    the built-in ones. Tests only: other builds have no way to change them.
*/
void setUpdaterBuildSettingsForTesting (std::optional<UpdaterBuildSettings> settings);
#endif

/** The releases base address on a host: "https://" + host + "/releases/v1/". */
std::string makeReleasesBaseUrl (const std::string& host);

/** The configuration of this product for a release service; the addresses stay empty when
    the settings name no host.
*/
UpdaterConfiguration makeUpdaterConfiguration (const UpdaterBuildSettings& settings);

/** The configuration of this product with this build's settings. */
UpdaterConfiguration makeUpdaterConfiguration();

/** True when the configuration names a release service and the key that signs its channel:
    only then does the product have an updater.
*/
bool isUpdaterConfigured (const UpdaterConfiguration& configuration);

/** What the updater keeps across runs (the state file). */
struct UpdaterState
{
    int64_t lastSuccessfulAutomaticCheck = 0; // seconds since 1970 UTC; 0 = never
    std::string skippedVersion;
    std::string notifiedVersion;

    bool operator== (const UpdaterState& other) const
    {
        return lastSuccessfulAutomaticCheck == other.lastSuccessfulAutomaticCheck
            && skippedVersion == other.skippedVersion && notifiedVersion == other.notifiedVersion;
    }
};

} // namespace fernquartz::updater
