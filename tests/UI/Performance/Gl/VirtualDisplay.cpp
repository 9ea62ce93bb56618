#include "VirtualDisplay.h"

#include <X11/Xlib.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <sstream>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace orvane::test
{
namespace
{
    std::string findProgram (const char* name)
    {
        const char* path = std::getenv ("PATH");
        std::stringstream folders (path != nullptr ? path : "/usr/bin:/bin");
        for (std::string folder; std::getline (folders, folder, ':');)
        {
            const auto candidate = folder + "/" + name;
            if (::access (candidate.c_str(), X_OK) == 0)
                return candidate;
        }
        return {};
    }

    // The atoms JUCE 7 asks for "only if exists"; without a window manager a bare server has none.
    constexpr const char* windowManagerAtoms[] = { "WM_PROTOCOLS",  "WM_TAKE_FOCUS",        "WM_DELETE_WINDOW",
                                                   "_NET_WM_PING",  "WM_CHANGE_STATE",      "WM_STATE",
                                                   "_NET_WM_STATE", "_NET_WM_WINDOW_TYPE",  "_NET_WM_WINDOW_TYPE_NORMAL",
                                                   "_NET_WM_STATE_HIDDEN", "_MOTIF_WM_HINTS", "_NET_WM_NAME",
                                                   "_NET_WM_ICON",  "_NET_WM_PID",          "_NET_ACTIVE_WINDOW",
                                                   "UTF8_STRING",   "_NET_WM_WINDOW_TYPE_DIALOG" };
} // namespace

VirtualDisplay::VirtualDisplay (const std::string& extraArguments)
{
    ::setenv ("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    ::setenv ("GALLIUM_DRIVER", "llvmpipe", 1);

    if (findProgram ("Xvfb").empty())
    {
        problem = "Xvfb is not installed";
        return;
    }

    start (extraArguments);
}

VirtualDisplay::~VirtualDisplay() { stop(); }

bool VirtualDisplay::start (const std::string& extraArguments)
{
    // The server picks a free display number itself and writes it to the pipe: tests that each
    // start a server at the same time never meet on one number.
    int numberPipe[2] = { -1, -1 };
    if (::pipe (numberPipe) != 0)
    {
        problem = "no pipe for the display number";
        return false;
    }
    ::fcntl (numberPipe[0], F_SETFD, FD_CLOEXEC);

    std::vector<std::string> arguments { "Xvfb", "-displayfd", std::to_string (numberPipe[1]), "-screen", "0", "2800x1800x24",
                                         "-nolisten", "tcp", "-noreset" };
    std::stringstream extra (extraArguments);
    for (std::string word; extra >> word;)
        arguments.push_back (word);

    std::vector<char*> argv;
    for (auto& argument : arguments)
        argv.push_back (argument.data());
    argv.push_back (nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_addopen (&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen (&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const auto spawned = posix_spawnp (&serverPid, "Xvfb", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy (&actions);
    ::close (numberPipe[1]);
    if (spawned != 0)
    {
        ::close (numberPipe[0]);
        serverPid = -1;
        problem = "Xvfb could not be started";
        return false;
    }

    // Bounded: the server normally names its display within a fraction of a second.
    std::string number;
    for (int waited = 0; waited < 8000 && (number.empty() || number.back() != '\n');)
    {
        pollfd ready { numberPipe[0], POLLIN, 0 };
        if (::poll (&ready, 1, 100) > 0)
        {
            char buffer[16];
            const auto got = ::read (numberPipe[0], buffer, sizeof (buffer));
            if (got <= 0)
                break; // the server ended without naming a display
            number.append (buffer, (size_t) got);
        }
        else
            waited += 100;
    }
    ::close (numberPipe[0]);

    if (number.empty() || number.back() != '\n')
    {
        problem = "Xvfb did not name its display";
        stop();
        return false;
    }

    number.pop_back();
    const auto name = std::string (":").append (number);
    if (auto* display = XOpenDisplay (name.c_str()))
    {
        for (auto* atom : windowManagerAtoms)
            XInternAtom (display, atom, False);
        XSync (display, False);
        atomConnection = display;
        ::setenv ("DISPLAY", name.c_str(), 1);
        available = true;
        return true;
    }

    problem = "Xvfb did not accept connections on " + name;
    stop();
    return false;
}

void VirtualDisplay::stop()
{
    if (atomConnection != nullptr)
        XCloseDisplay (static_cast<Display*> (atomConnection));
    atomConnection = nullptr;

    if (serverPid > 0)
    {
        ::kill (serverPid, SIGTERM);
        int status = 0;
        for (int waited = 0; waited < 3000 && ::waitpid (serverPid, &status, WNOHANG) == 0; waited += 20)
            std::this_thread::sleep_for (std::chrono::milliseconds (20));
        if (::waitpid (serverPid, &status, WNOHANG) == 0)
        {
            ::kill (serverPid, SIGKILL);
            ::waitpid (serverPid, &status, 0);
        }
    }
    serverPid = -1;
    available = false;
}

} // namespace orvane::test
