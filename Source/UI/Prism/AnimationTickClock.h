#pragma once

#include "UI/Foundation/EditorActivity.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <functional>

/*  The time keeping of an animated view's tick. A hidden view does nothing and forgets its
    last time, so the first tick after it shows again advances by one 60 Hz frame instead of
    jumping over the time it was hidden; a long pause between ticks advances by at most the
    view's largest step. An ornament ticks every ornamentIntervalMs (at most 30 frames a
    second) and takes the steps it was tuned for at 60 Hz as many times as 60 Hz frames passed,
    so that it moves as fast as it did at a 16 ms tick. Message thread.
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

    /** An ornament's tick: at most 30 frames a second. */
    static constexpr int ornamentIntervalMs = 33;

    /** The most 60 Hz frames one tick takes after a long pause: a tenth of a second. */
    static constexpr int maxFramesPerTick = 6;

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

    /** The whole 60 Hz frames since the last tick (1 for the first tick after none, at most
        maxFramesPerTick), keeping the part of a frame left over for the next tick.
    */
    int advanceFrames()
    {
        const auto frames = advance (maxFramesPerTick / 60.0) * 60.0 + leftOverFrames;
        const auto whole = juce::jlimit (0, maxFramesPerTick, (int) std::floor (frames + 1.0e-6));
        leftOverFrames = juce::jmax (0.0, frames - whole);
        return whole;
    }

    /** For an ornament's tick: false, with the view's timer resting and the clock forgetting
        its last tick, while the view is hidden (EditorActivity::restWhileHidden, which outside
        an editor looks again every ornamentIntervalMs) or its editor's ornaments rest.
    */
    bool ornamentMayMove (const juce::Component& view, FrameTimer& timer)
    {
        const auto showing = isShowing();

        if (showing && EditorActivity::ornamentsMayMove (view))
            return true;

        forget();

        if (showing)
            EditorActivity::rest (view, timer, EditorActivity::Rest::ornaments);
        else
            EditorActivity::restWhileHidden (view, timer, ornamentIntervalMs);

        return false;
    }

    /** For an ornament's visibilityChanged: a view made visible starts its resting timer at
        once, for a preset or automation that shows it wakes nothing else.
    */
    static void wakeWhenShown (const juce::Component& view, FrameTimer& timer)
    {
        if (view.isVisible() && ! timer.isTimerRunning())
            timer.startTimer (ornamentIntervalMs);
    }

    void forget() noexcept
    {
        lastSeconds = -1.0;
        leftOverFrames = 0.0;
    }

    bool hasLastTick() const noexcept { return lastSeconds >= 0.0; }

private:
    double lastSeconds = -1.0, leftOverFrames = 0.0;
};
