#include "Platform/Folders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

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
    const auto expected = temp.getChildFile ("orvane-" + juce::String ((juce::uint32) ::geteuid()));

    EXPECT_EQ (orvane::platform::getPrivateTempFolder(), expected);

    struct stat info = {};
    ASSERT_EQ (::lstat (expected.getFullPathName().toRawUTF8(), &info), 0);
    EXPECT_EQ (info.st_mode & 0777, 0700u);

    // A folder of that name that others may enter (made by someone else first) is not used.
    ASSERT_EQ (::chmod (expected.getFullPathName().toRawUTF8(), 0777), 0);
    EXPECT_EQ (orvane::platform::getPrivateTempFolder(), juce::File());
    temp.deleteRecursively();
}

TEST (Folders, PrivateRuntimeFoldersAreMadeOnlyWhereNoOneElseCanReach)
{
    const auto temp = orvane::platform::getTempFolder().getChildFile ("runtime-case");
    const auto runtime = temp.getChildFile ("run");
    ASSERT_TRUE (runtime.createDirectory());
    ASSERT_EQ (::chmod (runtime.getFullPathName().toRawUTF8(), 0700), 0);
    const ScopedEnvironment tmpdir ("TMPDIR", temp.getFullPathName().toRawUTF8());
    const auto own = temp.getChildFile ("orvane-" + juce::String ((juce::uint32) ::geteuid()));

    const auto modeOf = [] (const juce::File& f) {
        struct stat info = {};
        return ::lstat (f.getFullPathName().toRawUTF8(), &info) == 0 ? (info.st_mode & 0777) : 0777u;
    };

    {
        // A private runtime folder is used as it is; each call makes a new folder of its own.
        const ScopedEnvironment xdg ("XDG_RUNTIME_DIR", runtime.getFullPathName().toRawUTF8());
        const auto a = orvane::platform::createPrivateRuntimeFolder ("orvane-share-");
        const auto b = orvane::platform::createPrivateRuntimeFolder ("orvane-share-");
        EXPECT_EQ (a.getParentDirectory(), runtime);
        EXPECT_TRUE (a.getFileName().startsWith ("orvane-share-"));
        EXPECT_NE (a, b);
        EXPECT_EQ (modeOf (a), 0700u);
        EXPECT_FALSE (own.exists());
    }

    // A runtime folder others can enter, or none, falls back to the temporary folder's own.
    ASSERT_EQ (::chmod (runtime.getFullPathName().toRawUTF8(), 0755), 0);

    for (const char* value : { runtime.getFullPathName().toRawUTF8(), "relative/run", (const char*) nullptr })
    {
        const ScopedEnvironment xdg ("XDG_RUNTIME_DIR", value);
        EXPECT_EQ (orvane::platform::createPrivateRuntimeFolder ("orvane-share-").getParentDirectory(), own) << (value ? value : "unset");
    }

    // A folder of that name planted by someone else is refused and nothing is made in it.
    const ScopedEnvironment xdg ("XDG_RUNTIME_DIR", nullptr);
    const auto elsewhere = temp.getChildFile ("elsewhere");
    ASSERT_TRUE (elsewhere.createDirectory());

    struct Case
    {
        const char* what;
        std::function<bool()> plant;
    };

    const Case cases[] = {
        { "mode 0777", [&] { return own.createDirectory().wasOk() && ::chmod (own.getFullPathName().toRawUTF8(), 0777) == 0; } },
        { "another owner", [&] { return own.createDirectory().wasOk() && ::chmod (own.getFullPathName().toRawUTF8(), 0700) == 0
                                        && ::chown (own.getFullPathName().toRawUTF8(), ::geteuid() + 4242, (gid_t) -1) == 0; } },
        { "a symlink", [&] { return ::symlink (elsewhere.getFullPathName().toRawUTF8(), own.getFullPathName().toRawUTF8()) == 0; } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ::unlink (own.getFullPathName().toRawUTF8());
        own.deleteRecursively (false);

        if (! c.plant())
        {
            EXPECT_STREQ (c.what, "another owner") << "cannot plant the folder"; // giving a folder away needs root
            continue;
        }

        EXPECT_EQ (orvane::platform::createPrivateRuntimeFolder ("orvane-share-"), juce::File());
        EXPECT_EQ (orvane::platform::getPrivateTempFolder(), juce::File());
        EXPECT_EQ (own.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
        EXPECT_EQ (elsewhere.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
    }

    ::unlink (own.getFullPathName().toRawUTF8());
    temp.deleteRecursively (false);
}
