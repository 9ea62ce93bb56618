#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/*  Whether a component is on screen, as juce::Component::isShowing tells it, for the timers
    that ask many times a second. isShowing asks the X server whether the window is minimised,
    a round trip for every call; with a few hundred animated controls each asking at 30 Hz that
    round trip alone cost a good part of a core. Here the answer for a window is kept for a
    fifth of a second, and the rest (every component's visibility up to its window) is read as
    isShowing reads it. Message thread.
*/
bool isShownOnScreen (const juce::Component& component);
