/*
 * Resolves the platform's folder roots from XDG environment variables, JUCE's special locations
 * and, for downloads, the user's user-dirs.dirs file. The configuration and data roots share one
 * helper, and the product and downloads folders build on them. The private folders go through the
 * ownership and access checks of FileAccess before a path is handed out. There an empty File means
 * that no usable folder was found.
 */
#include "Folders.h"

#include "FileAccess.h"

#include <unistd.h>

namespace orvane::platform
{

juce::File getHomeFolder()
{
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory);
}

/** The variable's folder when it is absolute, else the fallback below the home folder; empty
    when there is no home folder either (an empty File's child would be formed at the
    file-system root).
*/
static juce::File absoluteFolderFromEnvironment (const char* variable, const juce::String& fallbackBelowHome)
{
    const auto value = juce::SystemStats::getEnvironmentVariable (variable, {});

    // An unset or relative value falls through to the home folder, so XDG_CONFIG_HOME=cfg gives
    // ~/.config and never depends on the working directory.
    if (juce::File::isAbsolutePath (value))
        return juce::File (value);

    const auto home = getHomeFolder();

    if (home == juce::File() || home.isRoot())
        return {};

    return home.getChildFile (fallbackBelowHome);
}

juce::File getUserApplicationDataFolder()
{
    return absoluteFolderFromEnvironment ("XDG_CONFIG_HOME", ".config");
}

juce::File getCommonApplicationDataFolder()
{
    return absoluteFolderFromEnvironment ("XDG_DATA_HOME", ".local/share");
}

juce::File getCommonProductDataFolder()
{
    const auto base = getCommonApplicationDataFolder();

    if (base == juce::File())
        return {};

    return base.getChildFile ("ORVANE").getChildFile ("ORVANE");
}

juce::File getDocumentsFolder()
{
    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
}

/** The largest "user-dirs.dirs" read; the file holds a handful of lines. */
static constexpr int64_t maxUserDirsBytes = 64 * 1024;

juce::File getDownloadsFolder()
{
    const auto home = getHomeFolder();
    const auto userDirs = getUserApplicationDataFolder().getChildFile ("user-dirs.dirs");

    // A missing, oversized or malformed file skips the block and leaves the plain fallback below
    // home.
    if (const auto text = readRegularTextFile (userDirs, maxUserDirsBytes))
    {
        juce::StringArray lines;
        lines.addLines (*text);

        for (auto line : lines)
        {
            line = line.trim();

            if (! line.startsWith ("XDG_DOWNLOAD_DIR="))
                continue;

            // The quotes go before $HOME is expanded, so the result starts with a slash: with home
            // /home/u, "$HOME/in" in quotes becomes /home/u/in.
            auto path = line.fromFirstOccurrenceOf ("=", false, false).trim().unquoted();
            path = path.replace ("$HOME", home.getFullPathName());

            // A value that is still not absolute is passed over and later lines are tried.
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

juce::File getPrivateTempFolder()
{
    const auto temp = getTempFolder();

    if (temp == juce::File() || ! temp.isDirectory())
        return {};

    // User id 1000 gives "orvane-1000". The name is predictable, so another user may already hold
    // it; makePrivateFolder decides whether it can be used.
    const auto folder = temp.getChildFile ("orvane-" + juce::String ((juce::uint32) ::geteuid()));
    return makePrivateFolder (folder) ? folder : juce::File();
}

juce::File getPrivateRuntimeFolder()
{
    const auto runtime = juce::SystemStats::getEnvironmentVariable ("XDG_RUNTIME_DIR", {});

    if (juce::File::isAbsolutePath (runtime) && isPrivateFolder (juce::File (runtime)))
        return juce::File (runtime);

    return getPrivateTempFolder();
}

juce::File createPrivateRuntimeFolder (const juce::String& prefix)
{
    const auto parent = getPrivateRuntimeFolder();
    const auto folder = createUniqueFolder (parent, prefix);

    // mkdtemp makes it 0700; checked again, as everything here must stay this user's alone.
    return isPrivateFolder (folder) ? folder : juce::File();
}

} // namespace orvane::platform
