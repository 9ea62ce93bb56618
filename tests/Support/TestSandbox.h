#pragma once

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

namespace orvane::test
{

/** Points HOME and TMPDIR at a fresh temporary folder for the life of the object and
    removes the XDG overrides, so that nothing a test does reaches the real home folder. The
    previous values come back when it ends, so sandboxes nest (one per test inside the run's).

    In the child of a death test run in the "threadsafe" style (SharedSandboxDeathTests), a new
    run of the program that repeats the test up to its death test, every sandbox takes over the
    parent's folder instead, so the child works on the files the parent then looks at; the folder
    stays the parent's to remove.
*/
class TestSandbox
{
public:
    /** The environment variable through which a parent hands its sandbox to its children. */
    static constexpr const char* sharedFolderVariable = "ORVANE_TEST_SHARED_SANDBOX";

    TestSandbox()
    {
        for (auto& [name, value] : previous)
            if (const char* current = std::getenv (name))
                value = current;

        const char* base = std::getenv ("TMPDIR");
        std::string pattern = std::string (base != nullptr && *base != '\0' ? base : "/tmp") + "/orvane-test-XXXXXX";

        if (const char* shared = std::getenv (sharedFolderVariable); shared != nullptr && *shared != '\0')
        {
            root = shared;
            owned = false;
        }
        else if (char* made = mkdtemp (pattern.data()))
            root = made;
        else
            std::abort();

        const auto temp = root / "tmp";
        std::filesystem::create_directories (temp);

        setenv ("HOME", root.c_str(), 1);
        setenv ("TMPDIR", temp.c_str(), 1);
        unsetenv ("XDG_CONFIG_HOME");
        unsetenv ("XDG_DATA_HOME");
        unsetenv ("XDG_CACHE_HOME");
    }

    ~TestSandbox()
    {
        for (const auto& [name, value] : previous)
        {
            if (value.has_value())
                setenv (name, value->c_str(), 1);
            else
                unsetenv (name);
        }

        std::error_code ignored;

        if (owned)
            std::filesystem::remove_all (root, ignored);
    }

    const std::filesystem::path& getRoot() const noexcept { return root; }

private:
    std::filesystem::path root;
    bool owned = true;
    std::pair<const char*, std::optional<std::string>> previous[5] {
        { "HOME", {} }, { "TMPDIR", {} }, { "XDG_CONFIG_HOME", {} }, { "XDG_DATA_HOME", {} }, { "XDG_CACHE_HOME", {} }
    };
};

} // namespace orvane::test
