#pragma once

#include <juce_core/juce_core.h>

namespace orvane::platform
{

/** Why no OpenGL window can be made on this display, or an empty text when one can.

    JUCE attaches its OpenGL context through an embedded native window; on an X display without
    GLX that window is never made and the next call on it is an X protocol error that ends the
    process. Ask this first and leave the context unattached when it gives a reason. Message
    thread.
*/
juce::String whyNoOpenGLWindow();

} // namespace orvane::platform
