/*
 * Builds the service addresses the online clients use, all derived from one host.
 * getOnlineEndpoints starts from getDefaultOnlineEndpoints and, in test builds, passes them
 * through applyEndpointOverrides, which takes an override only when isFirstPartyUrl accepts it for
 * that host.
 */
#include "OnlineEndpoints.h"

#include "Platform/SecureUrlPolicy.h"
#include "Presets/CatalogValidators.h"

namespace orvane::online
{

juce::String trimTrailingSlashes (const juce::String& text)
{
    auto trimmed = text.trim();

    while (trimmed.endsWithChar ('/'))
        trimmed = trimmed.dropLastCharacters (1);

    return trimmed;
}

juce::StringArray OnlineEndpoints::getAllowedHosts() const
{
    return platform::getFirstPartyHosts (host);
}

bool OnlineEndpoints::isFirstPartyUrl (const juce::String& url) const
{
    return platform::checkSecureUrl (url, getAllowedHosts()).has_value();
}

OnlineEndpoints getDefaultOnlineEndpoints()
{
    // The order matters: origin is built from host, apiBase from origin and ingestEndpoint from
    // apiBase.
    OnlineEndpoints endpoints;
    endpoints.host = juce::String (store::siteDomain).toLowerCase();
    endpoints.origin = "https://" + endpoints.host;
    endpoints.apiBase = endpoints.origin + "/wp-json/fernquartz/orvane/v1";
    endpoints.landingPage = endpoints.origin + "/orvane/";
    endpoints.shareTokenPage = endpoints.origin + "/orvane/share-token/";
    endpoints.ingestEndpoint = endpoints.apiBase + "/intent/ingest";
    return endpoints;
}

OnlineEndpoints applyEndpointOverrides (OnlineEndpoints endpoints, const std::function<juce::String (const char*)>& readVariable)
{
    // An empty readVariable acts as if no variable were set.
    const auto read = [&] (const char* name) { return readVariable ? readVariable (name).trim() : juce::String(); };

    // A new API base takes the ingest address along with it. The host itself has no override, so
    // all three checks use the same allowed hosts.
    if (const auto base = trimTrailingSlashes (read ("ORVANE_SERVICE_BASE_URL")); endpoints.isFirstPartyUrl (base))
    {
        endpoints.apiBase = base;
        endpoints.ingestEndpoint = base + "/intent/ingest";
    }

    if (const auto page = trimTrailingSlashes (read ("ORVANE_SHARE_TOKEN_PAGE_URL")); endpoints.isFirstPartyUrl (page))
        endpoints.shareTokenPage = page;

    // Read after the base, so an explicit ingest address wins over the derived one.
    if (const auto ingest = read ("ORVANE_INTENT_INGEST_ENDPOINT"); endpoints.isFirstPartyUrl (ingest))
        endpoints.ingestEndpoint = ingest;

    return endpoints;
}

OnlineEndpoints getOnlineEndpoints()
{
   #if ORVANE_TEST_SEAMS
    return applyEndpointOverrides (getDefaultOnlineEndpoints(), [] (const char* name)
                                   { return juce::SystemStats::getEnvironmentVariable (name, {}); });
   #else
    return getDefaultOnlineEndpoints();
   #endif
}

} // namespace orvane::online
