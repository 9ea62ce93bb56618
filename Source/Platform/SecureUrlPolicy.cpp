#include "SecureUrlPolicy.h"

namespace orvane::platform
{
namespace
{
/** Addresses on the wire are ASCII: anything else is escaped by whoever builds them. */
bool isRefusedCharacter (juce::juce_wchar c)
{
    return c <= 0x20 || c >= 0x7f || c == '\\';
}
} // namespace

std::optional<SecureUrl> checkSecureUrl (const juce::String& url, const juce::StringArray& allowedHosts)
{
    static const juce::String scheme { "https://" };

    if (url.length() > maxSecureUrlLength || ! url.startsWith (scheme))
        return std::nullopt;

    for (auto p = url.getCharPointer(); ! p.isEmpty(); ++p)
        if (isRefusedCharacter (*p))
            return std::nullopt;

    const auto rest = url.substring (scheme.length());
    const auto authorityEnd = rest.indexOfAnyOf ("/?#");
    const auto authority = authorityEnd < 0 ? rest : rest.substring (0, authorityEnd);

    // An empty authority also catches "https:///host", which some parsers read as the host.
    if (authority.isEmpty() || authority.containsAnyOf ("@%"))
        return std::nullopt;

    auto host = authority;

    if (const auto colon = authority.indexOfChar (':'); colon >= 0)
    {
        // Compared as text from the first colon on, so an empty port ("host:") and "host:443:443"
        // are refused as well.
        if (authority.substring (colon + 1) != "443")
            return std::nullopt;

        host = authority.substring (0, colon);
    }

    // Only the address is lowered here; a list entry holding capitals would never match.
    host = host.toLowerCase();

    if (! allowedHosts.contains (host))
        return std::nullopt;

    SecureUrl parts;
    parts.host = host;
    parts.target = authorityEnd < 0 ? juce::String ("/") : rest.substring (authorityEnd);

    if (! parts.target.startsWithChar ('/'))
        parts.target = "/" + parts.target;

    return parts;
}

juce::StringArray getFirstPartyHosts (const juce::String& makerHost)
{
    const auto host = makerHost.toLowerCase();
    return { host, "www." + host };
}

bool isFirstPartyHttpsUrl (const juce::String& url, const juce::String& makerHost)
{
    return checkSecureUrl (url, getFirstPartyHosts (makerHost)).has_value();
}

} // namespace orvane::platform
