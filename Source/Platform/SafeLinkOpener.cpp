#include "SafeLinkOpener.h"

#include "SecureUrlPolicy.h"

#include <memory>
#include <vector>

namespace orvane::platform
{
namespace
{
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

bool launch (const juce::StringArray& command, const ProcessLauncher& launcher)
{
    return launcher ? launcher (command) : startChildProcess (command);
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
    // Quotes and angle brackets are legal in addresses but never in the product's own links.
    return ! hasUnsafeCharacter (address) && checkSecureUrl (address, getAllowedLinkHosts()).has_value();
}

bool openExternalLink (const juce::String& address, const ProcessLauncher& launcher)
{
    if (! isAllowedExternalLink (address))
    {
        DBG ("[LINKS] refused to open " << address.substring (0, 200));
        return false;
    }

    return launch ({ "xdg-open", address }, launcher);
}

bool revealInFileManager (const juce::String& path, const ProcessLauncher& launcher)
{
    if (! path.startsWithChar ('/')) // absolute, and not "~", which JUCE would take for the home folder
        return false;

    const juce::File file (path);
    const auto folder = file.isDirectory() ? file : file.getParentDirectory();

    if (! folder.isDirectory())
        return false;

    return launch ({ "xdg-open", folder.getFullPathName() }, launcher);
}

} // namespace orvane::platform
