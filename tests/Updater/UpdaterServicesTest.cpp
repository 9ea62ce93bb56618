/*
 * Checks what the updater relies on besides the channel document: the configuration made from
 * build settings, the JSON property readers, and the services of the platform it runs on. A host
 * and a public key go through makeUpdaterConfiguration, and isUpdaterConfigured then judges the
 * result. The platform test calls the real services, so it mostly asserts shapes and ranges
 * instead of fixed values. It expects to run on x64 Linux with HOME set.
 */
#include "Updater/UpdaterServices.h"
#include "Updater/UpdaterValidators.h"

#include <gtest/gtest.h>

using namespace fernquartz::updater;

TEST (UpdaterServices, ConfigurationOfTheProduct)
{
    const std::string key (64, 'a');
    const auto configuration = makeUpdaterConfiguration ({ "updates.example.org", key });

    EXPECT_EQ (configuration.productId, "orvane");
    EXPECT_EQ (configuration.productName, "ORVANE");
    EXPECT_EQ (configuration.channel, "orvane_stable");
    EXPECT_EQ (configuration.currentVersion, "2.3.0");
    EXPECT_EQ (configuration.releasesBaseUrl, "https://updates.example.org/releases/v1/");
    EXPECT_EQ (configuration.manifestUrl, configuration.releasesBaseUrl + "products/orvane/channels/orvane_stable.json");
    EXPECT_EQ (configuration.channelPublicKeyHex, key);
    // The manifest address is derived from the base, and it has to pass the url check against that
    // same base.
    EXPECT_TRUE (checkReleaseUrl (configuration.manifestUrl, configuration.releasesBaseUrl, std::nullopt).ok);
    EXPECT_EQ (configuration.platform, UpdaterPlatform::Linux);
    EXPECT_EQ (configuration.arch, "x64");
    EXPECT_EQ (configuration.stateFolderName, "orvane");
    // Left empty by the factory. Selecting an artifact without it ends in OsVersionUnknown, so it
    // has to be filled in before a check can offer anything.
    EXPECT_FALSE (configuration.osVersion.has_value());

    // Only a host and a well-formed key make an updater; the build ships with neither.
    struct Case { const char* what; UpdaterBuildSettings settings; bool configured; };

    // The key must be 64 lower-case hex digits. substr (1) leaves 63, 'A' has the wrong case, and
    // 'g' is the first letter past the hex range.
    const Case cases[] {
        { "host and key", { "updates.example.org", key }, true },
        { "no host", { "", key }, false },
        { "no key", { "updates.example.org", "" }, false },
        { "a key a digit short", { "updates.example.org", key.substr (1) }, false },
        { "a key in upper case", { "updates.example.org", std::string (64, 'A') }, false },
        { "a key of other characters", { "updates.example.org", std::string (64, 'g') }, false },
        { "the shipped settings", getUpdaterBuildSettings(), false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (isUpdaterConfigured (makeUpdaterConfiguration (c.settings)), c.configured) << c.what;

    // Without a host both addresses stay empty, not a scheme followed by a bare path.
    EXPECT_TRUE (makeUpdaterConfiguration().releasesBaseUrl.empty() && makeUpdaterConfiguration().manifestUrl.empty())
        << "no address to ask without a host";
}

TEST (UpdaterServices, TypedJsonReadersConvertNothing)
{
    // Parsed from text so that the values have the types the JSON parser gives them: 1 is an
    // integer, 1.0 a double, and 4294967296 no longer fits in 32 bits.
    const auto object = juce::JSON::parse (R"({"int": 1, "frac": 1.0, "big": 4294967296, "text": "1", "empty": "",
                                               "yes": true, "null": null, "signed": "true", "num": 5})");
    int64_t integer = -1;
    bool flag = false;

    EXPECT_TRUE (getIntegerProperty (object, "int", integer));
    EXPECT_EQ (integer, 1);
    EXPECT_TRUE (getIntegerProperty (object, "big", integer));
    EXPECT_EQ (integer, 4294967296LL);

    // Reset so that a failed read which still wrote to its output would show up after the loop.
    integer = -1;
    for (const auto* name : { "frac", "text", "yes", "null", "missing" })
        EXPECT_FALSE (getIntegerProperty (object, name, integer)) << name;
    EXPECT_EQ (integer, -1) << "left alone when not found";

    EXPECT_TRUE (getBoolProperty (object, "yes", flag));
    EXPECT_TRUE (flag);
    for (const auto* name : { "signed", "int", "null" })
        EXPECT_FALSE (getBoolProperty (object, name, flag)) << name;

    EXPECT_EQ (getStringProperty (object, "text"), "1");
    // A wrong type, a missing member and a text that really is empty all give "", so a caller
    // cannot tell them apart by the result.
    for (const auto* name : { "num", "yes", "null", "empty", "missing" })
        EXPECT_EQ (getStringProperty (object, name), "") << name;

    EXPECT_FALSE (getIntegerProperty (juce::JSON::parse ("[1]"), "0", integer)) << "not an object";
}

TEST (UpdaterServices, PlatformServices)
{
    const auto services = makeDefaultServices();

    const auto first = services.uniqueToken();
    const auto second = services.uniqueToken();
    EXPECT_NE (first, second);

    for (const auto& token : { first, second })
    {
        EXPECT_EQ (token.length(), 32);
        EXPECT_TRUE (token.containsOnly ("0123456789abcdef")) << token;
        // A UUID without its dashes has 8 + 4 digits before the version digit, which puts it at
        // index 12.
        EXPECT_EQ (token[12], '4') << "version 4";
    }

    // The wall clock drops milliseconds: two readings in one second agree.
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        // Back-to-back readings differ only if a second ticks over in between. That may happen by
        // chance, so two mismatches are forgiven and the third, at attempt 2, fails.
        const auto a = services.wallClockSeconds();
        const auto b = services.wallClockSeconds();

        if (a == b)
            break;

        EXPECT_LT (attempt, 2) << "readings straddled a second three times";
    }

    EXPECT_NEAR (services.wallClockSeconds(), juce::Time::currentTimeMillis() / 1000, 2);
    // The second reading may equal the first, as both can fall in the same millisecond.
    const auto before = services.monotonicMilliseconds();
    EXPECT_GE (services.monotonicMilliseconds(), before);
    EXPECT_TRUE (services.osVersionProvider().has_value()) << "uname names the kernel";

    const juce::File home (juce::SystemStats::getEnvironmentVariable ("HOME", {}));
    EXPECT_TRUE (services.appDataFolder().isAChildOf (home)) << "the test's home, never the user's";
    EXPECT_EQ (services.appDataFolder().getFileName(), "Fernquartz");
    EXPECT_TRUE (services.downloadsFolder().isAChildOf (home));

    struct Case { const char* release; bool valid; uint32_t major = 0, minor = 0, build = 0; };

    // Parts that are missing count as 0 and a suffix is ignored: "6" gives 6.0.0 and
    // "6.1.0-18-amd64" gives 6.1.0. A release that does not start with a digit has no version.
    const Case kernels[] {
        { "6.1.0-18-amd64", true, 6, 1, 0 }, { "5.15", true, 5, 15, 0 }, { "6", true, 6, 0, 0 },
        { "4.19.128-microsoft-standard", true, 4, 19, 128 }, { "", false }, { "x6.1", false },
    };

    for (const auto& k : kernels)
    {
        const auto version = parseKernelRelease (k.release);
        ASSERT_EQ (version.has_value(), k.valid) << k.release;

        if (k.valid)
        {
            EXPECT_TRUE (version->major == k.major && version->minor == k.minor && version->build == k.build) << k.release;
        }
    }
}
