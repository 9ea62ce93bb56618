#include "Folders.h"

namespace orvane::platform
{

static juce::File getHomeFolder()
{
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory);
}

static juce::File absoluteFolderFromEnvironment (const char* variable, const juce::String& fallbackBelowHome)
{
    const auto value = juce::SystemStats::getEnvironmentVariable (variable, {});

    if (juce::File::isAbsolutePath (value))
        return juce::File (value);

    return getHomeFolder().getChildFile (fallbackBelowHome);
}

juce::File getUserApplicationDataFolder()
{
    return absoluteFolderFromEnvironment ("XDG_CONFIG_HOME", ".config");
}

juce::File getCommonApplicationDataFolder()
{
    return absoluteFolderFromEnvironment ("XDG_DATA_HOME", ".local/share");
}

juce::File getDocumentsFolder()
{
    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
}

juce::File getDownloadsFolder()
{
    const auto home = getHomeFolder();
    const auto userDirs = getUserApplicationDataFolder().getChildFile ("user-dirs.dirs");

    if (userDirs.existsAsFile())
    {
        juce::StringArray lines;
        userDirs.readLines (lines);

        for (auto line : lines)
        {
            line = line.trim();

            if (! line.startsWith ("XDG_DOWNLOAD_DIR="))
                continue;

            auto path = line.fromFirstOccurrenceOf ("=", false, false).trim().unquoted();
            path = path.replace ("$HOME", home.getFullPathName());

            if (juce::File::isAbsolutePath (path))
                return juce::File (path);
        }
    }

    return home.getChildFile ("Downloads");
}

juce::File getTempFolder()
{
    return juce::File::getSpecialLocation (juce::File::tempDirectory);
}

} // namespace orvane::platform
