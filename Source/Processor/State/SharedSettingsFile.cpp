#include "SharedSettingsFile.h"

#include "SettingsFileCheck.h"

namespace
{
/** The options the base class saves with: never by itself, since its save knows no merge. */
juce::PropertiesFile::Options withoutOwnSaving (juce::PropertiesFile::Options options)
{
    options.millisecondsBeforeSaving = -1;
    options.processLock = nullptr;
    return options;
}

/** The file, made safe for JUCE's reader under the file's lock (another process may be saving
    it); no file at all when a damaged one could not be moved away, so that it is never read.
*/
juce::File checkedBeforeReading (const juce::File& file)
{
    orvane::platform::ProcessSharedLock lock (orvane::platform::ProcessSharedLock::nameForFile ("orvane-settings", file));
    const orvane::platform::ProcessSharedLock::Scoped held (lock, SharedSettingsFile::lockTimeoutMs);
    return orvane::settings::prepareSettingsFileForReading (file) != orvane::settings::SettingsFileState::damagedInPlace ? file : juce::File();
}
} // namespace

SharedSettingsFile::SharedSettingsFile (const juce::File& settingsFile, const Options& settingsOptions)
    : juce::PropertiesFile (checkedBeforeReading (settingsFile), withoutOwnSaving (settingsOptions)),
      fileLock (orvane::platform::ProcessSharedLock::nameForFile ("orvane-settings", settingsFile)),
      readOptions (withoutOwnSaving (settingsOptions)),
      saveDelayMs (settingsOptions.millisecondsBeforeSaving)
{
    readOptions.doNotSave = true;
    lastSynced = getAllProperties();
}

SharedSettingsFile::~SharedSettingsFile()
{
    saveTimer.stopTimer();
    saveIfNeeded();

    // The base class would otherwise write its whole copy on destruction.
    setNeedsToBeSaved (false);
}

void SharedSettingsFile::propertyChanged()
{
    juce::PropertiesFile::propertyChanged();

    if (saveDelayMs > 0)
        saveTimer.startTimer (saveDelayMs);
    else if (saveDelayMs == 0)
        saveIfNeeded();
}

void SharedSettingsFile::SaveTimer::timerCallback()
{
    stopTimer();
    file.saveIfNeeded();
}

bool SharedSettingsFile::saveIfNeeded()
{
    const juce::ScopedLock sl (getLock());
    return ! needsToBeSaved() || save();
}

bool SharedSettingsFile::reload()
{
    const juce::ScopedLock sl (getLock());
    const orvane::platform::ProcessSharedLock::Scoped held (fileLock, lockTimeoutMs);

    if (! held.isLocked())
        return false;

    if (orvane::settings::prepareSettingsFileForReading (getFile()) == orvane::settings::SettingsFileState::damagedInPlace)
        return false;

    getAllProperties().clear();   // the base reload only adds and replaces keys

    if (! juce::PropertiesFile::reload())
        return false;

    lastSynced = getAllProperties();
    setNeedsToBeSaved (false);
    return true;
}

bool SharedSettingsFile::save()
{
    const juce::ScopedLock sl (getLock());
    const orvane::platform::ProcessSharedLock::Scoped held (fileLock, lockTimeoutMs);

    if (! held.isLocked())
        return false;

    // What the file holds now, as another process may have left it. A damaged file holds
    // nothing to merge with, so this copy is written whole.
    const auto damaged = orvane::settings::prepareSettingsFileForReading (getFile()) != orvane::settings::SettingsFileState::readable;
    juce::PropertiesFile onDisk (damaged ? juce::File() : getFile(), readOptions);
    auto merged = onDisk.getAllProperties();

    auto& mine = getAllProperties();
    const auto& myKeys = mine.getAllKeys();

    for (int i = 0; i < myKeys.size(); ++i)
    {
        const auto& key = myKeys[i];
        const auto& value = mine.getAllValues()[i];

        if (damaged || ! lastSynced.containsKey (key) || lastSynced[key] != value)
            merged.set (key, value);
    }

    for (const auto& key : lastSynced.getAllKeys())
        if (! mine.containsKey (key))
            merged.remove (juce::StringRef (key));

    mine = merged;   // no change notification: nothing new for this process to save

    if (! juce::PropertiesFile::save())
        return false;

    lastSynced = merged;
    setNeedsToBeSaved (false);
    return true;
}
