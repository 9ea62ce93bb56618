#include "SafeLinkOpener.h"

#include <memory>
#include <vector>

namespace orvane::platform
{
namespace
{
constexpr int maxLinkLength = 2048;

/** Starts the program without a shell. Children are kept until they have exited, so that
    each is reaped (isRunning waits on a finished child) and none is left as a zombie.
*/
bool startChildProcess (const juce::StringArray& command)
{
    static std::vector<std::unique_ptr<juce::ChildProcess>> children;

    children.erase (std::remove_if (children.begin(), children.end(),
                                    [] (const std::unique_ptr<juce::ChildProcess>& c) { return ! c->isRunning(); }),
                    children.end());

    auto child = std::make_unique<juce::ChildProcess>();

    if (! child->start (command, 0))
        return false;

    children.push_back (std::move (child));
    return true;
}

bool hasUnsafeCharacter (const juce::String& address)
{
    for (auto p = address.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;

        if (c <= 0x20 || c == 0x7f || c == '"' || c == '\'' || c == '\\' || c == '`' || c == '<' || c == '>')
            return true;
    }

    return false;
}
} // namespace

const juce::StringArray& getAllowedLinkHosts()
{
    static const juce::StringArray hosts { "fernquartz.com", "www.fernquartz.com", "discord.gg", "discord.com" };
    return hosts;
}

bool isAllowedExternalLink (const juce::String& address)
{
    static const juce::String scheme { "https://" };

    if (address.length() > maxLinkLength || ! address.startsWith (scheme) || hasUnsafeCharacter (address))
        return false;

    const auto rest = address.substring (scheme.length());
    const auto authorityEnd = rest.indexOfAnyOf ("/?#");
    const auto authority = authorityEnd < 0 ? rest : rest.substring (0, authorityEnd);

    if (authority.containsChar ('@'))
        return false;

    auto host = authority;

    if (const auto colon = authority.indexOfChar (':'); colon >= 0)
    {
        if (authority.substring (colon + 1) != "443")
            return false;

        host = authority.substring (0, colon);
    }

    return getAllowedLinkHosts().contains (host.toLowerCase());
}

bool openExternalLink (const juce::String& address, const ProcessLauncher& launcher)
{
    if (! isAllowedExternalLink (address))
    {
        DBG ("[LINKS] refused to open " << address.substring (0, 200));
        return false;
    }

    const juce::StringArray command { "xdg-open", address };
    return launcher ? launcher (command) : startChildProcess (command);
}

} // namespace orvane::platform
