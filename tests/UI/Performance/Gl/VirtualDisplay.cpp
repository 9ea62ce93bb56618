#include "VirtualDisplay.h"

#include <X11/Xlib.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace orvane::test
{
namespace
{
    bool displayNumberLooksFree (int number)
    {
        namespace fs = std::filesystem;
        std::error_code ignored;
        return ! fs::exists ("/tmp/.X11-unix/X" + std::to_string (number), ignored)
            && ! fs::exists ("/tmp/.X" + std::to_string (number) + "-lock", ignored);
    }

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

    // The exit status of a server child that could not become Xvfb.
    constexpr int exitWhenNotStarted = 127;
} // namespace

VirtualDisplay::VirtualDisplay (const std::string& extraArguments)
{
    ::setenv ("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    ::setenv ("GALLIUM_DRIVER", "llvmpipe", 1);

    const auto program = findProgram ("Xvfb");

    if (program.empty())
    {
        problem = "Xvfb is not installed";
        return;
    }

    for (int number = 90 + static_cast<int> (::getpid() % 97), tries = 0; tries < 12; ++number, ++tries)
        if (displayNumberLooksFree (number) && start (program, number, extraArguments))
            return;

    if (problem.empty())
        problem = "no free X display number";
}

VirtualDisplay::~VirtualDisplay() { stop(); }

bool VirtualDisplay::start (const std::string& program, int displayNumber, const std::string& extraArguments)
{
    const auto name = std::string (":").append (std::to_string (displayNumber));
    std::vector<std::string> arguments { "Xvfb", name, "-screen", "0", "2800x1800x24", "-nolisten", "tcp", "-noreset" };
    std::stringstream extra (extraArguments);
    for (std::string word; extra >> word;)
        arguments.push_back (word);

    std::vector<char*> argv;
    for (auto& argument : arguments)
        argv.push_back (argument.data());
    argv.push_back (nullptr);

    // The server ends with this process however it ends (a sanitizer's report, a signal, a
    // time-out's kill), not only through the destructor: the kernel sends it SIGTERM, on which
    // it also removes its lock file and socket, so the display number is free again. Between
    // fork and exec the child makes only async-signal-safe calls, as other threads may run.
    const auto parent = ::getpid();
    const int silence = ::open ("/dev/null", O_WRONLY | O_CLOEXEC);
    serverPid = ::fork();

    if (serverPid == 0)
    {
        // A parent that ended before the request took effect sends no signal.
        if (::prctl (PR_SET_PDEATHSIG, SIGTERM) != 0 || ::getppid() != parent)
            ::_exit (exitWhenNotStarted);

        if (silence >= 0)
        {
            ::dup2 (silence, STDOUT_FILENO);
            ::dup2 (silence, STDERR_FILENO);
        }

        ::execve (program.c_str(), argv.data(), environ);
        ::_exit (exitWhenNotStarted);
    }

    if (silence >= 0)
        ::close (silence);

    if (serverPid < 0)
    {
        serverPid = -1;
        problem = "Xvfb could not be started";
        return false;
    }

    // Bounded: the server normally accepts connections within a fraction of a second, and
    // within a minute on the busiest machine. The server is ours once the number's lock file
    // names its process: a server another test started on the same number at the same moment
    // answers connections too, and ours then ends because the number is taken.
    const auto lockFile = std::string ("/tmp/.X").append (std::to_string (displayNumber)).append ("-lock");
    const auto giveUpAt = std::chrono::steady_clock::now() + std::chrono::seconds (60);
    while (std::chrono::steady_clock::now() < giveUpAt)
    {
        int status = 0;
        if (::waitpid (serverPid, &status, WNOHANG) == serverPid)
        {
            serverPid = -1;

            if (WIFEXITED (status) && WEXITSTATUS (status) == exitWhenNotStarted)
                problem = "Xvfb could not be started";

            return false; // or another server took the number first
        }

        std::ifstream lock (lockFile);
        long lockOwner = -1;
        if (lock >> lockOwner && lockOwner == (long) serverPid)
        {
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
        }
        std::this_thread::sleep_for (std::chrono::milliseconds (50));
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
