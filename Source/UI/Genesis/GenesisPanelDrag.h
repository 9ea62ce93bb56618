#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace orvane::intent
{
/** The mouse in the space a Genesis panel's bounds live in: its parent's (which may be scaled
    by the interface scale), or the screen's while it floats on the desktop. A drag measured
    here moves the panel with the pointer at any scale.
*/
inline juce::Point<float> mouseInBoundsSpace (const juce::Component& panel, const juce::MouseEvent& e)
{
    const auto screen = e.getScreenPosition().toFloat();

    if (auto* parent = panel.getParentComponent())
        return parent->getLocalPoint (nullptr, screen);

    return screen;
}
} // namespace orvane::intent
