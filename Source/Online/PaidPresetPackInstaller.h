#pragma once

#include "PurchasedPresetPacks.h"

#include "Platform/HttpsTransport.h"

#include <functional>
#include <memory>

/*  The installer of purchased preset packs. Its worker ("OrvanePaidPresetPackInstall") installs
    one pack from its signed manifest: every package is downloaded from the maker's catalogue
    service (first-party address, no redirects, the exact type, encoding and length, stopped
    past the item's size, hashed as it arrives) into a staging folder, validated, extracted
    by exact entry name within its bounds into files created new, and checked again; then the
    staged pack is published through the install journal (prepared, old version moved aside,
    backup_moved, new version moved in, published, final verification, committed), so that a
    crash at any moment leaves the old version, the new one or none. The whole run holds the
    pack's lock.

    The access credential travels only in its Authorization line, only to a base address that
    passes the address rule, and only when it is printable ASCII without blanks; nothing logs
    it or puts it into a result or a file, and the worker drops it when its run ends. This
    build has no source for the credential: the setting stays empty, isPaidPackInstallAvailable
    answers false, and an install without a credential is refused before it touches anything.
*/
namespace orvane::online
{

enum class PaidPackInstallState
{
    Downloading = 1,
    Verifying = 2,
    Installing = 3,
    Installed = 4,
    Cancelled = 5,
    DownloadFailed = 6,
    VerificationFailed = 7,
    InstallFailed = 8,
    UnsupportedClient = 9
};

struct PaidPackInstallProgress
{
    int state = 0;
    int itemIndex = 0, itemCount = 0;
    juce::int64 bytesDone = 0, bytesTotal = 0;
    juce::String text;
};

struct PaidPackInstallResult
{
    bool ok = false;
    int state = 0;
    juce::String code, message, packId;
};

/** The access credential of paid pack downloads: a setting nothing in this build fills. */
juce::String getPaidPackAccessCredential();

/** Whether paid installs can run: only with a credential. */
bool isPaidPackInstallAvailable();

/** Installs one purchased pack at a time. Every operation and callback runs on the message
    thread.
*/
class PaidPresetPackInstaller
{
public:
    using ProgressCallback = std::function<void (const PaidPackInstallProgress&)>;
    using ResultCallback = std::function<void (const PaidPackInstallResult&)>;

    PaidPresetPackInstaller();

    /** Cancels the running install. */
    ~PaidPresetPackInstaller();

    /** Stops any running install and starts this one; returns at once. Progress arrives in
        order, then exactly one result, unless a later install or cancel drops them.
    */
    void install (const store::PresetPackManifest& manifest, const juce::String& packMetadataText, const juce::String& baseUrl,
                  const juce::String& accessCredential, ProgressCallback onProgress, ResultCallback onResult);

    /** Drops the running install's deliveries, cancels its download at once and waits for its
        worker, which then removes its staging folder (a publish in progress runs to its end).
    */
    void cancel();

    /** The base URL (trailing slashes removed) + "/presets/" + the escaped package id + "/download". */
    static juce::String buildDownloadUrl (const juce::String& baseUrl, const juce::String& packageId);

    /** "Orvane/" + the product version + " (paid-pack-installer)". */
    static juce::String getUserAgent();

    /** True when the client version meets the minimum: both cut at the first "-", split at ".",
        each part read as a saturated decimal number, three parts compared in order.
    */
    static bool isClientVersionSupported (const juce::String& minimumVersion, const juce::String& clientVersion);

    /** A credential that may be sent: 1 or more characters, each printable ASCII (0x21..0x7E). */
    static bool isCredentialAcceptable (const juce::String& credential);

    static constexpr int lockTimeoutMs = 5000;
    static constexpr int stallTimeoutMs = 30000;
    static constexpr int totalTimeoutMs = 900000;
    static constexpr juce::int64 maxExtractedBytes = 1073741824;

    class Worker;
    struct Impl;

private:
    std::shared_ptr<Impl> impl;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PaidPresetPackInstaller)
};

/** The whole install on the calling thread, as the worker runs it; cancellation is its exit
    request (tested before each item and between the blocks of a download or an extraction) and
    ends a download in progress. Never the message or audio thread.
*/
PaidPackInstallResult runPaidPackInstall (const store::PresetPackManifest& manifest, const juce::String& packMetadataText,
                                          const juce::String& baseUrl, const juce::String& accessCredential,
                                          const std::function<void (const PaidPackInstallProgress&)>& onProgress,
                                          platform::HttpsCancellation& cancellation);

#if ORVANE_TEST_SEAMS
/** The points of an install at which the test hook is called. */
enum class PaidPackInstallStep
{
    downloading,    // a block of a package reached its file
    extracting,     // an entry reached the staging folder
    prepared,       // the journal says "prepared"
    movedAside,     // the live folder became the previous one
    backupMoved,    // the journal says "backup_moved"
    movedIn,        // the staging folder became the live one
    published,      // the journal says "published"
    committed       // the journal says "committed"
};

/** Called at each step of every install (tests stop the process there); empty: none. */
void setPaidPackInstallStepHookForTesting (std::function<void (PaidPackInstallStep)> hook);

/** Replaces the stall and total time limits of downloads; zero restores the defaults. */
void setPaidPackDownloadTimeoutsForTesting (int stallMs, int totalMs);
#endif

} // namespace orvane::online
