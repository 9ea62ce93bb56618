#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace orvane::test
{

/** Points HOME and TMPDIR at a fresh temporary folder for the life of the object and
    removes the XDG overrides, so that nothing a test does reaches the real home folder.
*/
class TestSandbox
{
public:
    TestSandbox()
    {
        const char* base = std::getenv ("TMPDIR");
        std::string pattern = std::string (base != nullptr && *base != '\0' ? base : "/tmp") + "/orvane-test-XXXXXX";

        if (char* made = mkdtemp (pattern.data()))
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
        std::error_code ignored;
        std::filesystem::remove_all (root, ignored);
    }

    const std::filesystem::path& getRoot() const noexcept { return root; }

private:
    std::filesystem::path root;
};

} // namespace orvane::test
