/*
 * Keeps the updater's memory in one small JSON file. Loading checks the file step by step, and
 * whatever is missing or unusable leaves the default in its place. Saving makes the folder, takes
 * a lock between processes, loads the file again, merges the given values, replaces the file and
 * only then reports the merged state. Loading itself takes no lock and relies on the file being
 * replaced as a whole.
 */
#include "UpdaterStateFile.h"

#include "ReleaseChannel.h"
#include "SemanticVersion.h"
#include "Platform/FileAccess.h"
#include "Platform/ProcessSharedLock.h"

namespace fernquartz::updater
{

namespace
{
    constexpr int64_t maxStateFileBytes = 65536;
    constexpr int lockTimeoutMs = 1000;

    juce::File getStateFolder (const UpdaterServices& services, const UpdaterConfiguration& configuration)
    {
        const auto data = services.appDataFolder ? services.appDataFolder() : juce::File();

        // With an empty stateFolderName the file would land directly in the maker's folder, so
        // that counts as no folder too.
        if (data == juce::File() || configuration.stateFolderName.empty())
            return {};

        return data.getChildFile (juce::String::fromUTF8 (configuration.stateFolderName.c_str()));
    }

    // Text that is no valid version, such as "1.2" with its third number missing, reads as empty,
    // the same as nothing stored.
    std::string readVersion (const juce::var& root, const char* name)
    {
        auto text = getStringProperty (root, name);
        return text.empty() || parseSemVer (text).has_value() ? text : std::string();
    }
} // namespace

juce::File getUpdaterStateFile (const UpdaterServices& services, const UpdaterConfiguration& configuration)
{
    const auto folder = getStateFolder (services, configuration);
    // saveUpdaterState spells this file name again; if the two differ, a save writes a file that
    // no load reads.
    return folder == juce::File() ? juce::File() : folder.getChildFile ("updater-state-v1.json");
}

UpdaterState loadUpdaterState (const UpdaterServices& services, const UpdaterConfiguration& configuration)
{
    UpdaterState state;
    const auto file = getUpdaterStateFile (services, configuration);

    if (file == juce::File())
        return state;

    const auto bytes = orvane::platform::readRegularFile (file, maxStateFileBytes);

    if (! bytes.has_value())
        return state;

    const auto root = parseUpdaterJsonObject (*bytes, { maxStateFileBytes, false });

    if (root.isVoid())
        return state;

    int64_t schema = 0;

    // A missing or different schema number gives the whole default state, not a partial reading.
    if (! getIntegerProperty (root, "schemaVersion", schema) || schema != 1)
        return state;

    int64_t lastCheck = 0;

    // From here on a bad value costs only its own field: a zero or negative time stays 0, "never".
    if (getIntegerProperty (root, "lastSuccessfulAutomaticCheck", lastCheck) && lastCheck > 0)
        state.lastSuccessfulAutomaticCheck = lastCheck;

    state.skippedVersion = readVersion (root, "skippedVersion");
    state.notifiedVersion = readVersion (root, "notifiedVersion");
    return state;
}

void saveUpdaterState (const UpdaterServices& services, const UpdaterConfiguration& configuration,
                       std::optional<int64_t> lastCheck, const std::optional<std::string>& skippedVersion,
                       const std::optional<std::string>& notifiedVersion,
                       const std::function<void (const UpdaterState&)>& onWritten)
{
    const auto folder = getStateFolder (services, configuration);

    if (folder == juce::File())
        return;

    // Another writer may be making the same folders: its half-made chain fails our attempt, a
    // second attempt finds the parents made.
    for (int attempt = 0; attempt < 3 && ! folder.isDirectory(); ++attempt)
        folder.createDirectory();

    if (! folder.isDirectory())
        return;

    // The lock's name carries the folder name, so configurations with different state folders do
    // not wait for each other.
    orvane::platform::ProcessSharedLock lock ("fernquartz-" + juce::String::fromUTF8 (configuration.stateFolderName.c_str())
                                              + "-updater-state-v1");
    const orvane::platform::ProcessSharedLock::Scoped held (lock, lockTimeoutMs);

    if (! held.isLocked())
        return;

    // Loading under the lock picks up what another process has just written; merging into a state
    // read earlier would undo that.
    const auto merged = mergeUpdaterState (loadUpdaterState (services, configuration), lastCheck, skippedVersion, notifiedVersion);

    auto object = std::make_unique<juce::DynamicObject>();
    object->setProperty ("schemaVersion", 1);
    object->setProperty ("lastSuccessfulAutomaticCheck", (juce::int64) merged.lastSuccessfulAutomaticCheck);
    object->setProperty ("skippedVersion", juce::String::fromUTF8 (merged.skippedVersion.c_str()));
    object->setProperty ("notifiedVersion", juce::String::fromUTF8 (merged.notifiedVersion.c_str()));

    // release hands the object to the var, which owns it by reference count from here.
    const auto text = juce::JSON::toString (juce::var (object.release()), true);

    // The text goes to a hidden file beside the target, flushed, and is renamed over it only
    // when whole: a reader sees the old file or the new one, never a part.
    if (! orvane::platform::replaceFileWithText (folder.getChildFile ("updater-state-v1.json"), text))
        return;

    if (onWritten)
        onWritten (merged);
}

} // namespace fernquartz::updater
