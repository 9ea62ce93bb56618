#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/*  The time keeping of an animated view's 16 ms tick. A hidden view does nothing and forgets
    its last time, so the first tick after it shows again advances by one 60 Hz frame instead of
    jumping over the time it was hidden; a long pause between ticks advances by at most the
    view's largest step. Message thread.
*/
class AnimationTickClock
{
public:
    /** Whether the view is on screen; the view sets it to its own isShowing, tests (which have
        no screen) replace it.
    */
    std::function<bool()> isOnScreen;

    /** Seconds from the high-resolution counter; tests replace it. */
    std::function<double()> nowSeconds = [] { return juce::Time::getMillisecondCounterHiRes() * 0.001; };

    static constexpr double firstStepSeconds = 1.0 / 60.0;

    bool isShowing() const { return isOnScreen != nullptr && isOnScreen(); }

    /** The seconds since the last tick, limited to 0..maxStepSeconds (1/60 for the first tick
        after none), and notes now as the last tick.
    */
    double advance (double maxStepSeconds)
    {
        const auto now = nowSeconds();
        const auto step = lastSeconds < 0.0 ? firstStepSeconds : juce::jlimit (0.0, maxStepSeconds, now - lastSeconds);
        lastSeconds = now;
        return step;
    }

    void forget() noexcept { lastSeconds = -1.0; }
    bool hasLastTick() const noexcept { return lastSeconds >= 0.0; }

private:
    double lastSeconds = -1.0;
};
