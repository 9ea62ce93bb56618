#include "GlobalSettingsFile.h"

#include "Platform/Folders.h"

#include <juce_events/juce_events.h>

namespace
{
/** The settings object, made by the first call after JUCE starts and deleted, its pending
    changes saved, when JUCE shuts down: inside a plug-in that is when the last instance
    closes, so a host that unloads and loads the plug-in again in one process (where the
    library itself may stay loaded) reads the file afresh. Deleted while JUCE still runs, the
    file's save timer and leak counters never outlive JUCE or the library.
*/
class GlobalSettingsHolder final : private juce::DeletedAtShutdown
{
public:
    GlobalSettingsHolder();

    ~GlobalSettingsHolder() override
    {
        file->saveIfNeeded();
        clearSingletonInstance();
    }

    std::unique_ptr<SharedSettingsFile> file;

    JUCE_DECLARE_SINGLETON (GlobalSettingsHolder, false)
};

JUCE_IMPLEMENT_SINGLETON (GlobalSettingsHolder)
} // namespace

juce::PropertiesFile::Options makeGlobalSettingsOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "ORVANE";
    options.filenameSuffix = "ui";
    options.folderName = "Orvane";
    options.osxLibrarySubFolder = "Application Support";
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = false;
    options.millisecondsBeforeSaving = 250;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.processLock = nullptr;
    return options;
}

GlobalSettingsHolder::GlobalSettingsHolder()
{
    const auto options = makeGlobalSettingsOptions();

    // JUCE's default location on Linux would be ~/Orvane; the per-user application data root
    // is where the rest of the system keeps its settings.
    const auto location = orvane::platform::getUserApplicationDataFolder()
                              .getChildFile (options.folderName)
                              .getChildFile (options.applicationName + "." + options.filenameSuffix);

    file = std::make_unique<SharedSettingsFile> (location, options);
}

SharedSettingsFile* getGlobalSettingsFile()
{
    return GlobalSettingsHolder::getInstance()->file.get();
}
