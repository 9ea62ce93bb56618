/*
 * Probes the X display for GLX and names what is missing; on systems other than Linux and BSD
 * nothing is probed and the reason stays empty.
 */
#include "OpenGLAvailability.h"

#include <juce_gui_basics/juce_gui_basics.h>

#if JUCE_LINUX || JUCE_BSD
 #include <GL/glx.h>
 #include <X11/Xlib.h>
 #include <X11/Xresource.h>
 #include <X11/Xutil.h>
 #include <juce_gui_basics/native/x11/juce_linux_XWindowSystem.h>
#endif

namespace orvane::platform
{

juce::String whyNoOpenGLWindow()
{
#if JUCE_LINUX || JUCE_BSD
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();
    if (display == nullptr)
        return "no X display";

    // Keeps other threads off the display connection during the GLX query.
    juce::XWindowSystemUtilities::ScopedXLock lock;
    int errorBase = 0, eventBase = 0;
    if (! glXQueryExtension (display, &errorBase, &eventBase))
        return "the display has no GLX";
#endif
    return {};
}

} // namespace orvane::platform
