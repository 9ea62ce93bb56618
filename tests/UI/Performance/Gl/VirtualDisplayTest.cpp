// A test program's private X server ends with the program, however it ends: here a run of the
// OpenGL tests killed mid-test, as a time-out or a sanitizer ends one, must take its Xvfb along.

#include "GlTestEnvironment.h"

#include "Support/Waits.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include <unistd.h>

namespace
{
/** How the run below reports its server: this text, the display's name and the server's id. */
constexpr const char* heldServerReport = "holding the X server of ";

std::string lockFileOfDisplay (const std::string& display) { return "/tmp/.X" + display.substr (1) + "-lock"; }

std::string socketOfDisplay (const std::string& display) { return "/tmp/.X11-unix/X" + display.substr (1); }

/** The process serving the display, as the lock file Xvfb keeps for it names it; -1 without one. */
pid_t serverOfDisplay (const std::string& display)
{
    std::ifstream lock (lockFileOfDisplay (display));
    long owner = -1;
    return lock >> owner ? (pid_t) owner : -1;
}

/** True once the process no longer runs Xvfb: gone, a zombie its new parent has not reaped yet,
    or its id taken by another program.
*/
bool xvfbHasEnded (pid_t pid)
{
    std::ifstream stat ("/proc/" + std::to_string (pid) + "/stat");
    std::string line;

    if (! std::getline (stat, line))
        return true;

    const auto nameStart = line.find ('(');
    const auto nameEnd = line.rfind (')');

    if (nameStart == std::string::npos || nameEnd == std::string::npos || nameEnd + 2 >= line.size())
        return true;

    return line.substr (nameStart + 1, nameEnd - nameStart - 1) != "Xvfb" || line[nameEnd + 2] == 'Z';
}

bool pathExists (const std::string& path) { return ::access (path.c_str(), F_OK) == 0; }
} // namespace

// Runs only when the test below starts this program for it: a run of the OpenGL tests that
// reports its private server and then waits, mid-test, until it is killed (or its parent ends).
TEST (DISABLED_VirtualDisplayHolder, ReportsItsServerUntilKilled)
{
    juce::String whyNot;
    ASSERT_TRUE (orvane::test::virtualDisplayAvailable (whyNot)) << whyNot;

    const std::string display = std::getenv ("DISPLAY");
    std::cout << heldServerReport << display << " " << serverOfDisplay (display) << std::endl;

    const auto parent = ::getppid();
    orvane::test::pollUntil ([parent] { return ::getppid() != parent; }, orvane::test::conditionLimitMs, 20);
}

TEST (VirtualDisplay, EndsWithATestProgramKilledMidTest)
{
    juce::String whyNot;

    if (! orvane::test::virtualDisplayAvailable (whyNot))
        GTEST_SKIP() << whyNot;

    const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName();
    juce::ChildProcess run;
    ASSERT_TRUE (run.start (juce::StringArray { self, "--gtest_also_run_disabled_tests", "--gtest_filter=DISABLED_VirtualDisplayHolder.*" },
                            juce::ChildProcess::wantStdOut));

    // Its output up to the report (JUCE's read waits for as many bytes as it is asked for).
    std::string output, line, display;
    pid_t server = -1;

    for (char c; server < 0 && run.readProcessOutput (&c, 1) == 1;)
    {
        output += c;

        if (c != '\n')
        {
            line += c;
            continue;
        }

        if (line.rfind (heldServerReport, 0) == 0)
            std::istringstream (line.substr (std::strlen (heldServerReport))) >> display >> server;

        line.clear();
    }

    ASSERT_GT (server, 0) << output;
    ASSERT_FALSE (xvfbHasEnded (server)) << output;

    ASSERT_TRUE (run.kill());
    ASSERT_TRUE (run.waitForProcessToFinish (orvane::test::conditionLimitMs));

    // The server must end at once, and on a signal it can clean up on: the number is free again.
    const auto ended = orvane::test::pollUntil (
        [&] { return xvfbHasEnded (server) && ! pathExists (lockFileOfDisplay (display)) && ! pathExists (socketOfDisplay (display)); },
        (int) orvane::test::promptLimitMs, 20);

    if (! xvfbHasEnded (server))
        ::kill (server, SIGTERM); // lets it remove its lock file and socket

    EXPECT_TRUE (ended) << "the X server of " << display << " (process " << server << ") outlived its test program, or left its "
                        << (pathExists (lockFileOfDisplay (display)) ? "lock file" : "socket") << " behind";
}
