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
*/
class TestSandbox
{
public:
    TestSandbox()
    {
        for (auto& [name, value] : previous)
            if (const char* current = std::getenv (name))
                value = current;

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
        for (const auto& [name, value] : previous)
        {
            if (value.has_value())
                setenv (name, value->c_str(), 1);
            else
                unsetenv (name);
        }

        std::error_code ignored;
        std::filesystem::remove_all (root, ignored);
    }

    const std::filesystem::path& getRoot() const noexcept { return root; }

private:
    std::filesystem::path root;
    std::pair<const char*, std::optional<std::string>> previous[5] {
        { "HOME", {} }, { "TMPDIR", {} }, { "XDG_CONFIG_HOME", {} }, { "XDG_DATA_HOME", {} }, { "XDG_CACHE_HOME", {} }
    };
};

} // namespace orvane::test
