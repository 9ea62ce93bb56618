#pragma once

#include "CatalogService.h"
#include "OrvSharePackage.h"
#include "Presets/PresetInfo.h"

#include "Platform/HttpsTransport.h"

#include <functional>
#include <memory>

/*  Community presets installed from the online catalogue: the installer that downloads an
    item's package and publishes it as one folder under "Community Presets", and the reads the
    browser asks of an installed item.

    The installer's worker ("OrvaneCommunityPresetInstall") downloads the package through the
    product's HTTPS transport (first-party addresses only, at most three redirects followed by
    hand, a body bounded by the package size limit and the catalogue's declared size) straight
    into a file created new in this user's private temporary folder, has
    validateOrvSharePackage check it against the catalogue's digest (else a valid digest header
    of the response) and identity, and publishes it. Progress and exactly one result reach the
    message thread; cancel stops the transfer at once and nothing of a cancelled install is
    delivered.

    An install is keyed by makeInstallPackageKey. The package is extracted into a fresh folder
    below "Community Presets/_staging" (only its three named entries, each created new there,
    each copy stopped past its declared size and the whole past maxOrvShareExpandedBytes), its
    "install_state.json" is written beside them, and the folder becomes the installed folder
    in one rename that never replaces an existing folder. An install stopped at any point
    leaves either no installed folder for the key or a complete one; what it left in staging
    or in the temporary folder is removed before the next install of that key.
*/
namespace orvane::online
{

struct CommunityInstallProgress
{
    int phase = 0;
    juce::String packageKey, message;
    juce::int64 bytesDone = 0, bytesTotal = 0;
};

struct CommunityInstallResult
{
    int phase = 0;
    bool ok = false;
    juce::String packageKey, message;
    juce::String installedFolder, presetFile, sidecarFile;  // full paths
    juce::String sha256;                                    // lower-case hex
};

/** Installs one community preset at a time. Every operation, and every callback, runs on the
    message thread.
*/
class CommunityPresetInstaller
{
public:
    using ProgressCallback = std::function<void (const CommunityInstallProgress&)>;
    using CompletionCallback = std::function<void (const CommunityInstallResult&)>;

    CommunityPresetInstaller();

    /** Cancels the running install. */
    ~CommunityPresetInstaller();

    /** Stops any running install and starts one of the item from the catalogue's base URL;
        returns at once. Progress arrives in order, then exactly one result.
    */
    void install (const DetailResponse& detail, const CatalogService& catalog, ProgressCallback onProgress,
                  CompletionCallback onComplete);

    /** Stops the running install (its transfer at once, a publish once its files are in
        place) and waits for its worker; nothing of it is delivered afterwards.
    */
    void cancel();

    /** The base URL (trailing slashes removed) + "/presets/" + the escaped slug (else the
        positive id, else the delivery's preset id) + "/download".
    */
    static juce::String buildDownloadUrl (const juce::String& baseUrl, const DetailResponse& detail);

    /** "Orvane/" + the product version + " (community-installer)". */
    static juce::String getUserAgent();

    static constexpr int maxRedirects = 3;
    static constexpr int stallTimeoutMs = 30000;
    static constexpr int totalTimeoutMs = 900000;

    class Worker;
    struct Impl;

private:
    std::shared_ptr<Impl> impl;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CommunityPresetInstaller)
};

/** The whole install on the calling thread, as the worker runs it: download, verification
    and publish, with progress given to onProgress on this thread. cancellation stops it
    between steps and ends a transfer in progress. Never the message or audio thread.
*/
CommunityInstallResult runCommunityInstall (const DetailResponse& detail, const juce::String& baseUrl,
                                            const std::function<void (const CommunityInstallProgress&)>& onProgress,
                                            platform::HttpsCancellation& cancellation);

/** The digest a download response offers: the first of "X-SHA256", "X-Checksum-SHA256" and
    "SHA256" (names in any case) whose trimmed value is 64 hexadecimal digits, in lower case;
    empty when none is.
*/
juce::String findResponseSha256 (const juce::StringPairArray& headers);

/** A failed result of the phase with the key and message. */
CommunityInstallResult makeCommunityInstallFailure (int phase, const juce::String& key, const juce::String& message);

/** Publishes a package that validateOrvSharePackage accepted (check) under the community root,
    or finds it already installed. digest is the package file's lower-case hex SHA-256.
    Failures have phase InstallFailed; nothing installed before is ever changed, except that a
    missing "install_state.json" is written into an installed folder whose files are the
    package's own, byte for byte.
*/
CommunityInstallResult installVerifiedCommunityPackage (const juce::File& packageFile, const DetailResponse& detail,
                                                        const OrvSharePackageCheck& check, const juce::String& digest);

/** Writes folder/"install_state.json" (one line, keys in their fixed order) through a flushed
    temporary file renamed over it; false with "Could not write Community install_state.json."
    in error when given.
*/
bool writeCommunityInstallState (const juce::File& folder, const DetailResponse& detail, const juce::String& key,
                                 const juce::String& digest, juce::String* error = nullptr);

/** The "sha256" recorded in the installed folder of the key; empty when there is none. */
juce::String readInstalledCommunitySha256 (const juce::String& key);

/** Whether the detail's installed folder holds "preset.orvpreset", its sidecar and
    "install_state.json".
*/
bool isCommunityItemInstalled (const DetailResponse& detail);

/** Reads the installed preset of the detail into record (names, author and description the
    sidecar leaves empty taken from the catalogue). False with the reason in error (when given)
    when the preset file is missing or the record is not loadable.
*/
bool readInstalledCommunityPreset (const DetailResponse& detail, PresetInfo& record, juce::String* error = nullptr);

#if ORVANE_TEST_SEAMS
/** The points of an install at which the test hook is called. */
enum class CommunityInstallStep
{
    downloading,    // after the first piece of the body reached the temporary file
    validated,      // the package passed its check
    extracting,     // the first entry is in the staging folder
    recorded,       // "install_state.json" is in the staging folder
    published       // the staging folder was renamed into place
};

/** Called at each step of every install (tests stop the process there); empty: none. */
void setCommunityInstallStepHookForTesting (std::function<void (CommunityInstallStep)> hook);

/** The installer's: calls the hook, if any, with the step reached. */
void reachCommunityInstallStepForTesting (CommunityInstallStep step);

/** Replaces the stall and total time limits of downloads; zero restores the defaults. */
void setCommunityDownloadTimeoutsForTesting (int stallMs, int totalMs);
#endif

} // namespace orvane::online
