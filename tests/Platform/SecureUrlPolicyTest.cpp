#include "Platform/SecureUrlPolicy.h"

#include <gtest/gtest.h>

using orvane::platform::checkSecureUrl;
using orvane::platform::getFirstPartyHosts;

namespace
{
struct UrlCase
{
    juce::String url;
    bool passes;
    juce::String target = {};   // checked when it passes and this is not empty
};
} // namespace

TEST (SecureUrlPolicy, OneTableOfAddressesAndVerdicts)
{
    const juce::String longPath = "https://fernquartz.com/" + juce::String::repeatedString ("a", 2048 - 23);
    ASSERT_EQ (longPath.length(), 2048);

    const UrlCase cases[] = {
        { "https://fernquartz.com", true, "/" },
        { "https://fernquartz.com/shop/pack?x=1#top", true, "/shop/pack?x=1#top" },
        { "https://fernquartz.com?q=deep%20bass", true, "/?q=deep%20bass" },
        { "https://www.fernquartz.com/a", true },
        { "https://FernQuartz.COM/a", true },                   // host compared in lower case
        { "https://fernquartz.com:443/a", true, "/a" },
        // user information hides the real host
        { "https://fernquartz.com:443@evil.example/", false },
        { "https://fernquartz.com@evil.example/", false },
        { "https://user@fernquartz.com/", false },
        { "https://user:pw@fernquartz.com/", false },
        // scheme: exactly "https://"
        { "HTTPS://fernquartz.com/", false },
        { "Https://fernquartz.com/", false },
        { "http://fernquartz.com/", false },
        { "https:/fernquartz.com/", false },
        { "//fernquartz.com/", false },
        { "/wp-json/x", false },
        { "ftp://fernquartz.com/", false },
        // ports
        { "https://fernquartz.com:8443/", false },
        { "https://fernquartz.com:/", false },
        { "https://fernquartz.com:0443/", false },
        { "https://fernquartz.com:443:443/", false },
        { "https://fernquartz.com:80/", false },
        // hosts
        { "https://fernquartz.com./", false },                  // trailing dot
        { "https://www.www.fernquartz.com/", false },
        { "https://shop.fernquartz.com/", false },
        { "https://fernquartz.com.evil.example/", false },
        { "https://evilfernquartz.com/", false },
        { "https://127.0.0.1/", false },
        { "https://[::1]/", false },
        { "https://3232235521/", false },
        // escapes, backslashes, white space and control characters
        { "https://fernquartz%2ecom/", false },
        { "https://fernquartz.com%40evil.example/", false },
        { "https://fernquartz.com\\@evil.example/", false },
        { "https://evil.example\\.fernquartz.com/", false },
        { "https://fernquartz.com/a\\b", false },
        { "https://fernquartz.com /", false },
        { "https:// fernquartz.com/", false },
        { "https://fernquartz.com/a b", false },
        { "https://fernquartz.com/a\tb", false },
        { "https://fernquartz.com/\r\nX-Injected: 1", false },
        { juce::String ("https://fernquartz.com/") + juce::String::charToString (0x85), false },
        { juce::String ("https://fernquartz.com/") + juce::String::charToString (0x3000), false },
        // empty authority and extra slashes
        { "https://", false },
        { "https:///fernquartz.com/", false },
        { "https:////fernquartz.com/", false },
        { "https://?fernquartz.com", false },
        { "https://#fernquartz.com", false },
        // the allowed host after the authority names nothing
        { "https://evil.example/fernquartz.com", false },
        { "https://evil.example?https://fernquartz.com", false },
        { "https://evil.example#@fernquartz.com", false },
        // length
        { longPath, true },
        { longPath + "a", false },
        { "", false },
    };

    const auto hosts = getFirstPartyHosts ("fernquartz.com");

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.url.substring (0, 80).toStdString());
        const auto parts = checkSecureUrl (c.url, hosts);
        ASSERT_EQ (parts.has_value(), c.passes);

        if (parts.has_value() && c.target.isNotEmpty())
        {
            EXPECT_EQ (parts->target, c.target);
        }
    }
}

TEST (SecureUrlPolicy, TheFirstPartyHostsAreTheMakersHostAndItsWwwForm)
{
    EXPECT_EQ (getFirstPartyHosts ("FernQuartz.com"), juce::StringArray ("fernquartz.com", "www.fernquartz.com"));
    EXPECT_TRUE (orvane::platform::isFirstPartyHttpsUrl ("https://www.fernquartz.com/x", "fernquartz.com"));
    EXPECT_FALSE (orvane::platform::isFirstPartyHttpsUrl ("https://discord.gg/x", "fernquartz.com"));
    EXPECT_EQ (checkSecureUrl ("https://discord.gg/x", { "discord.gg" })->host, "discord.gg");
}
