#pragma once

#include "OrvSharePackage.h"
#include "Presets/PresetInfo.h"

/*  Community presets installed from the online catalogue: publishing a verified package as one
    folder under "Community Presets", and the reads the browser asks of an installed item.

    An install is keyed by makeInstallPackageKey. The package is extracted into a fresh folder
    below "Community Presets/_staging" (only its three named entries, each created new there,
    each copy stopped past its declared size and the whole past maxOrvShareExpandedBytes), its
    "install_state.json" is written beside them, and the folder becomes the installed folder
    in one rename that never replaces an existing folder. An install stopped at any point
    leaves either no installed folder for the key or a complete one; what it left in staging
    is removed before the next install of that key.

    Plain functions on the caller's thread (the installer's worker, or the message thread for
    the reads); they keep no state.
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

} // namespace orvane::online
