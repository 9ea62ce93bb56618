#pragma once

#include "Platform/ProcessSharedLock.h"

#include <juce_data_structures/juce_data_structures.h>

/*  A settings file that several processes write: the standalone program and every process
    that hosts the plug-in keep their own copy of it in memory.

    A plain juce::PropertiesFile writes its whole copy, so the last process to save would undo
    the keys the others changed meanwhile. Here a save takes the file's lock (shared by every
    process of the user), reads what the file holds now, lays over it only the keys this copy
    changed or removed since it last read or wrote the file, and writes the result, which
    becomes this copy. Keys nobody here touched come from the file.

    Every read of the file, the first one included, passes the settings check first
    (SettingsFileCheck.h): a damaged file is moved aside and reads as no file, and the save after
    it writes this copy whole.

    Saving happens as with PropertiesFile: after the options' delay on the message thread, or
    when save() or saveIfNeeded() is called. A save that could not take the lock or write the
    file keeps the changes and reports false; the next change or save tries again.
*/
class SharedSettingsFile final : public juce::PropertiesFile
{
public:
    SharedSettingsFile (const juce::File& file, const Options& options);
    ~SharedSettingsFile() override;

    /** Merges this copy's changes into the file and writes it; false when the lock could not be
        taken within lockTimeoutMs or the file could not be written. Any thread.
    */
    bool save();

    /** save() when something changed since the last save. */
    bool saveIfNeeded();

    /** Replaces this copy with what the file holds, dropping unsaved changes. */
    bool reload();

    /** How long a save waits for another process's save. */
    static constexpr int lockTimeoutMs = 2000;

private:
    void propertyChanged() override;

    struct SaveTimer final : juce::Timer
    {
        explicit SaveTimer (SharedSettingsFile& f) : file (f) {}
        void timerCallback() override;
        SharedSettingsFile& file;
    };

    juce::StringPairArray lastSynced;   // the file's content as this copy last read or wrote it
    orvane::platform::ProcessSharedLock fileLock;
    Options readOptions;                // the file's options, for reading it without saving
    const int saveDelayMs;
    SaveTimer saveTimer { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SharedSettingsFile)
};
