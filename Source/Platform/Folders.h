#pragma once

#include <juce_core/juce_core.h>

/*  The folder roots of this platform. Nothing else in the product asks JUCE for special
    locations: every per-user, shared-data, documents, downloads or temporary path starts
    from one of these functions.
*/
namespace orvane::platform
{

/** Per-user application data: $XDG_CONFIG_HOME when set and absolute, else ~/.config; empty
    when neither gives a folder.
*/
juce::File getUserApplicationDataFolder();

/** Data the system shares between its instances and users' presets and packs:
    $XDG_DATA_HOME when set and absolute, else ~/.local/share (always writable by the user);
    empty when neither gives a folder.
*/
juce::File getCommonApplicationDataFolder();

/** The product's folder below the common application data: <common>/ORVANE/ORVANE, which
    holds "Presets", "FactoryPresets", "Packs" and the other shared content. Empty, never a
    folder at the file-system root, when the common folder is unknown.
*/
juce::File getCommonProductDataFolder();

/** The user's home folder. */
juce::File getHomeFolder();

/** The user's documents folder (may not exist yet). */
juce::File getDocumentsFolder();

/** The user's downloads folder: XDG_DOWNLOAD_DIR from ~/.config/user-dirs.dirs, else ~/Downloads. */
juce::File getDownloadsFolder();

/** The temporary folder: $TMPDIR, else /tmp. */
juce::File getTempFolder();

/** This user's own folder in the temporary folder ("orvane-" and the user id), for files no
    other user may read or replace: created 0700 and used only when it is a real folder of
    this user's that no one else can enter (makePrivateFolder); empty otherwise.
*/
juce::File getPrivateTempFolder();

/** Where this user's short-lived private files go: $XDG_RUNTIME_DIR when it names an existing
    real folder of this user's that no one else can enter (it is never created here), else
    getPrivateTempFolder(); empty when neither is usable.
*/
juce::File getPrivateRuntimeFolder();

/** A new folder of this user's alone (mkdtemp, 0700) in getPrivateRuntimeFolder(), its name
    the prefix and six random characters; empty when none can be made. The caller removes it.
*/
juce::File createPrivateRuntimeFolder (const juce::String& prefix);

} // namespace orvane::platform
