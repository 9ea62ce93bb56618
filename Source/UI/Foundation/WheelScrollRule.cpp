/*
 * Tests the parent chain first, then focus, click and modifiers.
 */
#include "WheelScrollRule.h"

bool wheelScrollsEnclosingView (const juce::Component& control, const juce::MouseEvent& event, bool pointerRestsAfterClick)
{
    if (control.findParentComponentOfClass<juce::Viewport>() == nullptr)
        return false;

    // Passing true also counts focus held by a child of the control.
    return ! (control.hasKeyboardFocus (true) || pointerRestsAfterClick || event.mods.isAnyModifierKeyDown());
}
