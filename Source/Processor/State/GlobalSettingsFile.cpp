#include "GlobalSettingsFile.h"

#include "Platform/Folders.h"

#include <juce_events/juce_events.h>

namespace
{
/** Writes pending settings while JUCE shuts down.

    The settings object outlives JUCE inside a loaded plug-in library: it is a function-local
    static, destroyed only when the library is unloaded or the process exits, while the message
    manager and the timer thread go away when the last instance closes. A change still waiting
    for its save timer would leave the timer registered with a timer thread that no longer
    exists. Saving here stops that timer while everything is still alive; a later change after
    JUCE starts again re-creates this flusher.
*/
class SettingsShutdownFlusher final : private juce::DeletedAtShutdown
{
public:
    SettingsShutdownFlusher (SharedSettingsFile& f, SettingsShutdownFlusher*& registeredAs)
        : file (f), registration (registeredAs)
    {
        registration = this;
    }

    ~SettingsShutdownFlusher() override
    {
        file.saveIfNeeded();
        registration = nullptr;
    }

private:
    SharedSettingsFile& file;
    SettingsShutdownFlusher*& registration;
};

/** The settings object, made while the holder itself is made. Built any later, the file's own
    objects would register their leak counters after the holder and be counted as leaked when
    the library unloads, before the holder has destroyed them.
*/
struct GlobalSettingsHolder
{
    GlobalSettingsHolder();

    std::unique_ptr<SharedSettingsFile> file;
    SettingsShutdownFlusher* flusher = nullptr;
};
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
    static GlobalSettingsHolder holder;

    if (holder.flusher == nullptr)
        new SettingsShutdownFlusher (*holder.file, holder.flusher);

    return holder.file.get();
}
