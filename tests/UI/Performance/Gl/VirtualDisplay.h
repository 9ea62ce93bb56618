#pragma once

#include <string>
#include <sys/types.h>

namespace orvane::test
{

/*  A private X server for the tests that need real windows: Xvfb on a free display number of
    its own, started before JUCE opens its display, with the window-manager atoms JUCE's
    windows look up created on it (a bare server has none), and Mesa asked for its software
    rasteriser. Numbers start at 90: where no DISPLAY is set JUCE falls back to display 0, and
    the headless tests running beside must never find a server there. When Xvfb is
    missing or does not come up within a few seconds the display stays unavailable and the
    tests skip with the reason.

    The server ends with the process that started it, however that ends. The kernel ties the
    server's end to the thread that made the display, though, not to the process: make it on
    the main thread (or one that lives as long as the process).
*/
class VirtualDisplay
{
public:
    /** Starts the server and points DISPLAY at it; with extraArguments (such as
        "-extension GLX") the server starts with them.
    */
    explicit VirtualDisplay (const std::string& extraArguments = {});
    ~VirtualDisplay();

    bool isAvailable() const noexcept { return available; }
    const std::string& getProblem() const noexcept { return problem; }

private:
    bool start (const std::string& program, int displayNumber, const std::string& extraArguments);
    void stop();

    pid_t serverPid = -1;
    void* atomConnection = nullptr; // keeps the atoms alive between JUCE's connections
    bool available = false;
    std::string problem;
};

} // namespace orvane::test
