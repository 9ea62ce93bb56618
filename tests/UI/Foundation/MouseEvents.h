#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/*  Driving controls headless: synthesised mouse events (a press, a drag to a point, a release,
    a wheel notch, all from the desktop's main mouse source), and a catcher for the pop-up
    menus that cannot be shown without a display.
*/
namespace orvane::test
{
inline const juce::ModifierKeys leftButton { juce::ModifierKeys::leftButtonModifier };
inline const juce::ModifierKeys rightButton { juce::ModifierKeys::rightButtonModifier };
inline const juce::ModifierKeys leftButtonWithShift { juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier };

/** An event at `position` on the component for a press that began at `pressedAt`. */
inline juce::MouseEvent mouseEvent (juce::Component& component, juce::Point<float> position, juce::ModifierKeys mods,
                                    juce::Point<float> pressedAt, int clicks = 1)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, mods,
                             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &component, &component, now,
                             pressedAt, now, clicks, position != pressedAt);
}

inline juce::Point<float> centreOf (const juce::Component& component)
{
    return component.getLocalBounds().getCentre().toFloat();
}

/** A press and release at the component's centre, through the component's own handlers. */
inline void click (juce::Component& component, juce::ModifierKeys mods = leftButton)
{
    const auto centre = centreOf (component);
    component.mouseDown (mouseEvent (component, centre, mods, centre));
    component.mouseUp (mouseEvent (component, centre, mods, centre));
}

inline juce::MouseWheelDetails wheelNotch (float deltaY, float deltaX = 0.0f)
{
    juce::MouseWheelDetails wheel {};
    wheel.deltaX = deltaX;
    wheel.deltaY = deltaY;
    return wheel;
}
/** A menu a control would have shown, with the callback that takes its answer. */
struct CapturedMenu
{
    juce::PopupMenu menu;
    std::function<void (int)> answer;
    int opened = 0;

    void take (juce::PopupMenu m, std::function<void (int)> onResult)
    {
        menu = std::move (m);
        answer = std::move (onResult);
        ++opened;
    }

    /** Answers the menu as a click on the item (0: dismissed) would. */
    void choose (int itemId)
    {
        auto callback = std::move (answer);
        callback (itemId);
    }
};
} // namespace orvane::test
