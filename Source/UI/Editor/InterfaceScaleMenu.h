#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** Adds the interface scale steps (EditorGeometry::interfaceScaleChoices, as "50%" .. "200%")
    to a menu, the step within 0.01 of the current scale ticked. A current scale between the
    steps (one reduced to fit the screen, or fitted to the monitor) comes first, as its own
    percentage "(fits the screen)", ticked and not offered. actionFor gives each step's action.
    Message thread.
*/
void addInterfaceScaleItems (juce::PopupMenu& menu, float currentScale, const std::function<std::function<void()> (float)>& actionFor);
