#pragma once

#include <juce_core/juce_core.h>

#include <optional>

/*  The one rule for web addresses the product itself may reach or open.

    An address passes when it is "https://" (exactly, in lower case) followed by an authority
    that is a plain host name on the caller's list (compared in lower case) with no port or
    port 443, and then an optional path, query or fragment. The authority may hold no user
    information ("@"), backslash, percent escape, white space or control character, may not
    be empty and may not be reached through extra slashes ("https:///host"). No part of the
    address may hold white space, control characters, backslashes or characters outside ASCII
    (they are escaped by whoever builds the address), and the whole is at most 2048 characters. Pure; any thread.
*/
namespace orvane::platform
{

/** An address that passed, split into what a request needs. */
struct SecureUrl
{
    juce::String host;      // lower case, one of the allowed hosts
    juce::String target;    // path, query and fragment; "/" when the address had none
};

static constexpr int maxSecureUrlLength = 2048;

/** The parts of the address when it passes the rule for the given hosts (lower case). */
std::optional<SecureUrl> checkSecureUrl (const juce::String& url, const juce::StringArray& allowedHosts);

/** The maker's host and its "www." form, the hosts of every first-party check. */
juce::StringArray getFirstPartyHosts (const juce::String& makerHost);

/** Whether the address passes the rule for the maker's host (or its "www." form). */
bool isFirstPartyHttpsUrl (const juce::String& url, const juce::String& makerHost);

} // namespace orvane::platform
