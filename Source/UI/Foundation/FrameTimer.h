#pragma once

#include <juce_events/juce_events.h>

/*  A timer that calls back in step with every other frame timer of its interval. Views that
    move at the editor's frame rate each ran a juce::Timer of their own, started whenever they
    showed or woke, so their ticks drifted a few milliseconds apart, and so did the repaints
    they ask for: a stack of views over one another was painted once for each tick instead of
    once a frame. Here one juce::Timer per interval calls all of that interval's frame timers in
    one go, in the order they started, and the window paints what they changed in one pass.
    The interface is juce::Timer's; a timer started anew joins its interval's next tick, so the
    first callback comes within one interval. Message thread only.
*/
class FrameTimer
{
public:
    FrameTimer() noexcept = default;
    virtual ~FrameTimer();

    virtual void timerCallback() = 0;

    /** Calls back every intervalMs with the other frame timers of that interval; a timer that
        already runs at that interval keeps its place. Zero or less stops it.
    */
    void startTimer (int intervalMs);
    void startTimerHz (int timesPerSecond);
    void stopTimer() noexcept;

    bool isTimerRunning() const noexcept { return intervalMs > 0; }
    int getTimerInterval() const noexcept { return intervalMs; }

    /** How many frame timers call back every intervalMs (tests). */
    static int getNumRunningAt (int intervalMs);

private:
    class Pulse;

    int intervalMs = 0;

    JUCE_DECLARE_NON_COPYABLE (FrameTimer)
};
