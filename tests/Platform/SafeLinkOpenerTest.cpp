#include "Platform/SafeLinkOpener.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
struct LinkCase
{
    const char* address;
    bool allowed;
};

constexpr LinkCase linkCases[] = {
    { "https://fernquartz.com", true },
    { "https://www.fernquartz.com/manual/synth#osc", true },
    { "https://fernquartz.com:443/a?b=c", true },
    { "https://FernQuartz.com/x", true },
    { "https://discord.gg/abc", true },
    { "http://fernquartz.com/", false },                  // not encrypted
    { "HTTPS://fernquartz.com/", false },
    { "file:///etc/passwd", false },
    { "javascript:alert(1)", false },
    { "https://evil.example/", false },
    { "https://fernquartz.com.evil.example/", false },     // allowed host as a prefix
    { "https://evilfernquartz.com/", false },
    { "https://fernquartz.com@evil.example/", false },     // user information hides the host
    { "https://user:pw@fernquartz.com/", false },
    { "https://evil.example/?fernquartz.com", false },
    { "https://evil.example#fernquartz.com", false },
    { "https://fernquartz.com:8080/", false },
    { "https://fernquartz.com/$(touch x)", false },        // space-free but shell text stays out
    { "https://fernquartz.com/a b", false },
    { "https://fernquartz.com/\"; rm -rf ~", false },
    { "https://fernquartz.com/`id`", false },
    { "https://fernquartz.com/a\nb", false },
    { "", false },
};
} // namespace

TEST (SafeLinkOpener, AcceptsOnlyHttpsAddressesOnAllowedHosts)
{
    for (const auto& c : linkCases)
    {
        SCOPED_TRACE (c.address);
        EXPECT_EQ (orvane::platform::isAllowedExternalLink (c.address), c.allowed);
    }

    EXPECT_FALSE (orvane::platform::isAllowedExternalLink ("https://fernquartz.com/" + juce::String::repeatedString ("a", 2100)));
}

TEST (SafeLinkOpener, StartsTheOpenerWithTheAddressAsOneArgument)
{
    juce::StringArray started;
    int launches = 0;
    const orvane::platform::ProcessLauncher capture = [&] (const juce::StringArray& command)
    {
        started = command;
        ++launches;
        return true;
    };

    EXPECT_TRUE (orvane::platform::openExternalLink ("https://fernquartz.com/manual?page=1&x=2", capture));
    EXPECT_EQ (launches, 1);
    EXPECT_EQ (started, juce::StringArray ({ "xdg-open", "https://fernquartz.com/manual?page=1&x=2" }));

    EXPECT_FALSE (orvane::platform::openExternalLink ("https://fernquartz.com/$(touch x)", capture));
    EXPECT_FALSE (orvane::platform::openExternalLink ("http://fernquartz.com/", capture));
    EXPECT_EQ (launches, 1);

    const orvane::platform::ProcessLauncher failing = [] (const juce::StringArray&) { return false; };
    EXPECT_FALSE (orvane::platform::openExternalLink ("https://fernquartz.com/", failing));
}

TEST (SafeLinkOpener, RevealsTheFoldersOfAbsolutePathsAsOneArgumentOnly)
{
    const auto root = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("reveal", {});
    const auto folder = root.getChildFile ("a $(touch pwned) `id` \"q\" 'x'; b");
    ASSERT_TRUE (folder.createDirectory());
    const auto sample = folder.getChildFile ("kick.wav");
    ASSERT_TRUE (sample.create());

    std::vector<juce::StringArray> started;
    const orvane::platform::ProcessLauncher capture = [&] (const juce::StringArray& command) {
        started.push_back (command);
        return true;
    };

    EXPECT_TRUE (orvane::platform::revealInFileManager (sample.getFullPathName(), capture));
    ASSERT_EQ (started.size(), 1u);
    EXPECT_EQ (started[0], juce::StringArray (juce::String ("xdg-open"), folder.getFullPathName()));

    // A missing file in an existing folder still shows that folder; nothing else starts.
    EXPECT_TRUE (orvane::platform::revealInFileManager (folder.getChildFile ("gone.wav").getFullPathName(), capture));
    EXPECT_EQ (started.size(), 2u);

    for (const auto* path : { "", "kick.wav", "samples/kick.wav", "~/kick.wav", "/no/such/folder/kick.wav" })
        EXPECT_FALSE (orvane::platform::revealInFileManager (path, capture)) << path;

    EXPECT_EQ (started.size(), 2u);
    EXPECT_FALSE (orvane::platform::revealInFileManager (sample.getFullPathName(), [] (const juce::StringArray&) { return false; }));
    root.deleteRecursively();
}
