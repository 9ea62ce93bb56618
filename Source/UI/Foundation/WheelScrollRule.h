#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/*  Whose is a mouse-wheel notch over a value control inside a scrolling view? The view's, so
    that the wheel scrolls a long list instead of changing the values passing under the pointer,
    unless the user has chosen the control: it has the keyboard focus, the pointer rests on it
    since a click on it, or a modifier key is held. A control outside any scrolling view always
    takes the wheel. Message thread only.
*/

/** True when the notch should go to the scrolling view around the control. */
bool wheelScrollsEnclosingView (const juce::Component& control, const juce::MouseEvent& event, bool pointerRestsAfterClick);
