// Linked into the standalone program only: what its X display needs before the window system
// starts, checked before anything else runs.

#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

namespace
{
/*  The window-manager atoms the window system looks up without creating them. On a display
    where no window manager has run yet (an Xvfb started just before the program) they do not
    exist, so the windows would carry no WM_DELETE_WINDOW protocol, and a window manager started
    later closes such a window by killing the whole program. Interned here, they exist from the
    start. The connection that interns them stays open for the program's life: an X server that
    loses its last client resets, and its atoms with it.
*/
const char* const windowManagerAtoms[] {
    "WM_PROTOCOLS",
    "WM_TAKE_FOCUS",
    "WM_DELETE_WINDOW",
    "_NET_WM_PING",
    "WM_CHANGE_STATE",
    "WM_STATE",
    "_NET_WM_WINDOW_TYPE",
    "_NET_WM_WINDOW_TYPE_NORMAL",
    "_NET_WM_WINDOW_TYPE_COMBO",
    "_NET_WM_STATE",
    "_NET_WM_STATE_HIDDEN",
    "_NET_WM_STATE_FULLSCREEN",
    "_NET_FRAME_EXTENTS",
    "_NET_WORKAREA",
    "_MOTIF_WM_HINTS",
    "_NET_WM_ALLOWED_ACTIONS",
    "_NET_WM_ACTION_CLOSE",
    "_NET_WM_ACTION_FULLSCREEN",
    "_NET_WM_ACTION_MINIMIZE",
    "_NET_WM_ACTION_RESIZE",
};

struct DisplayCheck
{
    DisplayCheck()
    {
        const char* name = std::getenv ("DISPLAY");

        if (name == nullptr || *name == 0)
            fail ("no display is set (DISPLAY is empty)");

        // The window system runs Xlib from several threads: that must be declared before any
        // other Xlib call, this one's included.
        XInitThreads();
        display = XOpenDisplay (name);

        if (display == nullptr)
            fail ("the display could not be opened");

        for (const auto* atom : windowManagerAtoms)
            XInternAtom (display, atom, False);

        XFlush (display);
    }

    ::Display* display = nullptr;

    [[noreturn]] static void fail (const char* why)
    {
        std::fprintf (stderr, "ORVANE needs a graphical display to run: %s. Start it from a desktop session, "
                              "or set DISPLAY to a running X server.\n",
                      why);
        std::exit (EXIT_FAILURE);
    }
};

const DisplayCheck displayCheck;
} // namespace
