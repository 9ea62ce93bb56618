#include "Platform/Folders.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
/** Sets an environment variable for the life of the object, restoring it afterwards. */
class ScopedEnvironment
{
public:
    ScopedEnvironment (const char* nameToSet, const char* value) : name (nameToSet)
    {
        if (const char* old = std::getenv (name))
            previous = old;

        if (value != nullptr)
            setenv (name, value, 1);
        else
            unsetenv (name);
    }

    ~ScopedEnvironment()
    {
        if (previous.has_value())
            setenv (name, previous->c_str(), 1);
        else
            unsetenv (name);
    }

private:
    const char* name;
    std::optional<std::string> previous;
};

juce::File home() { return juce::File (juce::SystemStats::getEnvironmentVariable ("HOME", {})); }
} // namespace

TEST (Folders, UserDataFollowsAbsoluteXdgConfigHomeElseDotConfig)
{
    struct Case { const char* value; juce::String expected; };
    const Case cases[] = {
        { nullptr, home().getChildFile (".config").getFullPathName() },
        { "/srv/config", "/srv/config" },
        { "relative/config", home().getChildFile (".config").getFullPathName() },
        { "", home().getChildFile (".config").getFullPathName() },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.value == nullptr ? "unset" : c.value);
        ScopedEnvironment env ("XDG_CONFIG_HOME", c.value);
        EXPECT_EQ (orvane::platform::getUserApplicationDataFolder().getFullPathName(), c.expected);
    }
}

TEST (Folders, CommonDataFollowsAbsoluteXdgDataHomeElseLocalShare)
{
    {
        ScopedEnvironment env ("XDG_DATA_HOME", nullptr);
        EXPECT_EQ (orvane::platform::getCommonApplicationDataFolder(), home().getChildFile (".local/share"));
    }
    {
        ScopedEnvironment env ("XDG_DATA_HOME", "/data/share");
        EXPECT_EQ (orvane::platform::getCommonApplicationDataFolder(), juce::File ("/data/share"));
    }
    {
        ScopedEnvironment env ("XDG_DATA_HOME", "share");
        EXPECT_EQ (orvane::platform::getCommonApplicationDataFolder(), home().getChildFile (".local/share"));
    }
}

TEST (Folders, TheProductFolderLiesBelowCommonDataAndIsNeverFormedWithoutABase)
{
    {
        ScopedEnvironment env ("XDG_DATA_HOME", "/data/share");
        EXPECT_EQ (orvane::platform::getCommonProductDataFolder(), juce::File ("/data/share/ORVANE/ORVANE"));
    }

    ScopedEnvironment noData ("XDG_DATA_HOME", nullptr);
    ScopedEnvironment noConfig ("XDG_CONFIG_HOME", nullptr);
    ScopedEnvironment emptyHome ("HOME", "");

    // An empty base would otherwise put "/.local/share/ORVANE/ORVANE" at the file-system root.
    EXPECT_EQ (orvane::platform::getCommonApplicationDataFolder(), juce::File());
    EXPECT_EQ (orvane::platform::getCommonProductDataFolder(), juce::File());
    EXPECT_EQ (orvane::platform::getUserApplicationDataFolder(), juce::File());
}

TEST (Folders, DownloadsReadsUserDirsAndFallsBackToHomeDownloads)
{
    ScopedEnvironment env ("XDG_CONFIG_HOME", nullptr);
    const auto userDirs = home().getChildFile (".config/user-dirs.dirs");
    userDirs.deleteFile();

    EXPECT_EQ (orvane::platform::getDownloadsFolder(), home().getChildFile ("Downloads"));

    ASSERT_TRUE (userDirs.create().wasOk());
    ASSERT_TRUE (userDirs.replaceWithText ("# written by xdg-user-dirs-update\nXDG_DOWNLOAD_DIR=\"$HOME/Incoming\"\n"));
    EXPECT_EQ (orvane::platform::getDownloadsFolder(), home().getChildFile ("Incoming"));

    userDirs.deleteFile();
}

TEST (Folders, TestsRunInsideATemporaryHome)
{
    EXPECT_TRUE (home().getFullPathName().contains ("orvane-test-"));
    EXPECT_TRUE (orvane::platform::getTempFolder().isAChildOf (home()));
}

TEST (Folders, ThePrivateTempFolderIsThisUsersAloneOrNone)
{
    const auto temp = orvane::platform::getTempFolder().getChildFile ("private-case");
    ASSERT_TRUE (temp.createDirectory());
    const ScopedEnvironment tmpdir ("TMPDIR", temp.getFullPathName().toRawUTF8());
    const auto expected = temp.getChildFile ("ORVANE-" + juce::String ((juce::uint32) ::geteuid()));

    EXPECT_EQ (orvane::platform::getPrivateTempFolder(), expected);

    struct stat info = {};
    ASSERT_EQ (::lstat (expected.getFullPathName().toRawUTF8(), &info), 0);
    EXPECT_EQ (info.st_mode & 0777, 0700u);

    // A folder of that name that others may enter (made by someone else first) is not used.
    ASSERT_EQ (::chmod (expected.getFullPathName().toRawUTF8(), 0777), 0);
    EXPECT_EQ (orvane::platform::getPrivateTempFolder(), juce::File());
    temp.deleteRecursively();
}
