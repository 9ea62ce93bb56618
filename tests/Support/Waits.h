#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace orvane::test
{

/** How long a wait for something that must come lasts before the test fails: far beyond what the
    slowest, busiest machine needs, so that only what never comes fails, never what comes late.
    A wait that checks something does not happen passes its own, short time instead.
*/
constexpr int conditionLimitMs = 120000;

/** How long something that must end at once (a cancel, a destructor stopping its worker) may
    take before the check fails: far beyond what a busy machine needs to wake a thread and let it
    return, yet below the time-outs (10 s and more) of what it ends, so that an end which waits
    for a time-out still fails. Each check that uses it gives what it ends a longer time-out.
*/
constexpr double promptLimitMs = 5000.0;

/** Runs `step` (one round of the work a wait drives, answering whether the awaited condition now
    holds) with a pause between rounds until it answers true or limitMs have passed, and says
    whether it did. For waits on other threads' work; MessagePump.h runs the message loop instead.
*/
inline bool pollUntil (const std::function<bool()>& step, int limitMs = conditionLimitMs, int pauseMs = 1)
{
    const auto giveUpAt = std::chrono::steady_clock::now() + std::chrono::milliseconds (limitMs);

    while (! step())
    {
        if (std::chrono::steady_clock::now() > giveUpAt)
            return false;

        std::this_thread::sleep_for (std::chrono::milliseconds (pauseMs));
    }

    return true;
}

} // namespace orvane::test
