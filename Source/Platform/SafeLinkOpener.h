#pragma once

#include <juce_core/juce_core.h>

#include <functional>

/*  Opening web addresses in the user's browser, and folders in the file manager.

    JUCE's URL::launchInDefaultBrowser (and File::revealToUser) hand the text to /bin/sh inside
    double quotes on Linux, so an address taken from a preset, a pack or a download could run
    commands. Every external link of the product goes through openExternalLink instead: only
    "https://" addresses on the hosts below are accepted, and the desktop's opener is started
    with the address as one argument of its own, never through a shell.
*/
namespace orvane::platform
{

/** Starts a program; command[0] is the program, the rest its arguments, each passed as is.
    True when the program was started.
*/
using ProcessLauncher = std::function<bool (const juce::StringArray& command)>;

/** The hosts external links may name (lower case, exact match). */
const juce::StringArray& getAllowedLinkHosts();

/** True for "https://" + an allowed host (optionally with port 443) + an optional path,
    query or fragment, at most 2048 characters, with no spaces, control characters, quotes,
    backslashes or user information ("name@host").
*/
bool isAllowedExternalLink (const juce::String& address);

/** Opens an allowed address with "xdg-open" through the launcher (the default starts a child
    process from an argument list). False, and nothing started, for any other address or when
    the launcher could not start the program. Message thread.
*/
bool openExternalLink (const juce::String& address, const ProcessLauncher& launcher = {});

/** Shows the folder holding a file in the desktop's file manager: "xdg-open" with the folder
    as its one argument, never through a shell, so that a path taken from a preset or a pack is
    only ever a name. Only for an absolute path whose folder exists; false, and nothing
    started, otherwise or when the launcher could not start the program. Message thread.
*/
bool revealInFileManager (const juce::String& path, const ProcessLauncher& launcher = {});

} // namespace orvane::platform
