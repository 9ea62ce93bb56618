/*
 * Pins the built-in service addresses, the rule that decides whether an override replaces one of
 * them, and the product version text. The override test feeds applyEndpointOverrides a lookup
 * function of its own, so its cases do not depend on variables set for the process. The version
 * test compares the shared version string with the one the updater configuration carries.
 */
#include "Online/OnlineEndpoints.h"
#include "Updater/ProductUpdaterCoordinator.h"
#include "Updater/ProductVersion.h"

#include <gtest/gtest.h>

#include <map>

using namespace orvane::online;

TEST (OnlineEndpoints, TheCompiledInServiceLivesOnTheMakersHost)
{
    const auto endpoints = getDefaultOnlineEndpoints();
    EXPECT_EQ (endpoints.host, "fernquartz.com");
    EXPECT_EQ (endpoints.origin, "https://fernquartz.com");
    EXPECT_EQ (endpoints.apiBase, "https://fernquartz.com/wp-json/fernquartz/orvane/v1");
    EXPECT_EQ (endpoints.landingPage, "https://fernquartz.com/orvane/");
    EXPECT_EQ (endpoints.ingestEndpoint, "https://fernquartz.com/wp-json/fernquartz/orvane/v1/intent/ingest");
    EXPECT_EQ (endpoints.getAllowedHosts(), juce::StringArray ("fernquartz.com", "www.fernquartz.com"));

    // The share token page has no literal check above, so this loop is what covers its default.
    for (const auto& url : { endpoints.origin, endpoints.apiBase, endpoints.landingPage, endpoints.shareTokenPage, endpoints.ingestEndpoint })
        EXPECT_TRUE (endpoints.isFirstPartyUrl (url)) << url;
}

TEST (OnlineEndpoints, OverridesCountOnlyWhenTheyPassTheAddressRule)
{
    struct Case
    {
        const char* variable;
        juce::String value;
        // A pointer to member lets a case set one variable and read another field: the third case
        // sets the service base and expects the ingest address to follow it.
        juce::String OnlineEndpoints::*field;
        juce::String expected;      // empty: the default stays
    };

    // Trailing slashes and outer blanks go, so "/staging/v1//" ends as "/staging/v1". An explicit
    // port 443 stays in the text, while 8443 leaves the default in place. In the address with "@",
    // the text before the sign is user information and the host is what follows, so the default
    // stays there too.
    const Case cases[] = {
        { "ORVANE_SERVICE_BASE_URL", "https://www.fernquartz.com/staging/v1//", &OnlineEndpoints::apiBase, "https://www.fernquartz.com/staging/v1" },
        { "ORVANE_SERVICE_BASE_URL", "  https://fernquartz.com:443/v2  ", &OnlineEndpoints::apiBase, "https://fernquartz.com:443/v2" },
        { "ORVANE_SERVICE_BASE_URL", "https://fernquartz.com/v2", &OnlineEndpoints::ingestEndpoint, "https://fernquartz.com/v2/intent/ingest" },
        { "ORVANE_SERVICE_BASE_URL", "http://fernquartz.com/v2", &OnlineEndpoints::apiBase, {} },
        { "ORVANE_SERVICE_BASE_URL", "https://evil.example/v2", &OnlineEndpoints::apiBase, {} },
        { "ORVANE_SERVICE_BASE_URL", "https://fernquartz.com:8443/v2", &OnlineEndpoints::apiBase, {} },
        { "ORVANE_SERVICE_BASE_URL", "https://fernquartz.com@evil.example/", &OnlineEndpoints::apiBase, {} },
        { "ORVANE_SERVICE_BASE_URL", "   ", &OnlineEndpoints::apiBase, {} },
        { "ORVANE_SHARE_TOKEN_PAGE_URL", "https://fernquartz.com/tokens/", &OnlineEndpoints::shareTokenPage, "https://fernquartz.com/tokens" },
        { "ORVANE_SHARE_TOKEN_PAGE_URL", "https://phish.example/tokens", &OnlineEndpoints::shareTokenPage, {} },
        { "ORVANE_INTENT_INGEST_ENDPOINT", "https://fernquartz.com/ingest", &OnlineEndpoints::ingestEndpoint, "https://fernquartz.com/ingest" },
        { "ORVANE_INTENT_INGEST_ENDPOINT", "https://collector.example/ingest", &OnlineEndpoints::ingestEndpoint, {} },
    };

    const auto defaults = getDefaultOnlineEndpoints();

    for (const auto& c : cases)
    {
        // Only the case's own variable gets a value; other names read as empty, so a single
        // override acts at a time.
        const auto endpoints = applyEndpointOverrides (defaults, [&] (const char* name)
                                                       { return juce::String (name) == c.variable ? c.value : juce::String(); });

        EXPECT_EQ (endpoints.*(c.field), c.expected.isEmpty() ? defaults.*(c.field) : c.expected) << c.variable << " " << c.value;
        EXPECT_EQ (endpoints.host, defaults.host);
    }
}

TEST (ProductVersion, OneVersionTextForEveryClient)
{
    const auto& version = fernquartz::updater::getProductVersionString();
    EXPECT_EQ (version, "2.3.0");
    // Equal addresses show that both calls return the same string object, not two equal copies.
    EXPECT_EQ (&version, &fernquartz::updater::getProductVersionString());
    EXPECT_EQ (fernquartz::updater::makeUpdaterConfiguration().currentVersion, "2.3.0");
}
