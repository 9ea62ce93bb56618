#pragma once

#include <juce_core/juce_core.h>

#include <functional>

/*  Where the maker's web service lives: one value handed to every online client.

    The host is the compiled-in site (store::siteDomain); its "www." form is the same host in
    every first-party check. Test builds also read the overrides the clients document, each
    counted only when it passes the product's address rule for that host (https, the host or
    its "www." form, no port or 443): ORVANE_SERVICE_BASE_URL (the API base, trailing slashes
    removed), ORVANE_SHARE_TOKEN_PAGE_URL and ORVANE_INTENT_INGEST_ENDPOINT. Release builds read
    no override.
*/
namespace orvane::online
{

struct OnlineEndpoints
{
    juce::String host;              // lower case, no "www."
    juce::String origin;            // "https://" + host
    juce::String apiBase;           // origin + "/wp-json/fernquartz/orvane/v1"
    juce::String landingPage;       // origin + "/orvane/"
    juce::String shareTokenPage;    // origin + "/orvane/share-token/"
    juce::String ingestEndpoint;    // apiBase + "/intent/ingest"

    /** The hosts a request may name: host and "www." + host. */
    juce::StringArray getAllowedHosts() const;

    /** Whether the address passes the address rule for these hosts. */
    bool isFirstPartyUrl (const juce::String& url) const;
};

/** The compiled-in endpoints. */
OnlineEndpoints getDefaultOnlineEndpoints();

/** The defaults with the overrides that pass, reading each variable through readVariable
    (empty text for an unset one).
*/
OnlineEndpoints applyEndpointOverrides (OnlineEndpoints endpoints, const std::function<juce::String (const char* name)>& readVariable);

/** What every client uses: the defaults, and in test builds the environment's overrides. */
OnlineEndpoints getOnlineEndpoints();

/** The text trimmed, then every trailing "/" removed: the form of every base address. */
juce::String trimTrailingSlashes (const juce::String& text);

} // namespace orvane::online
