#pragma once

#include "Support/Waits.h"

#include <juce_events/juce_events.h>

#include <functional>

namespace juce { bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages); }

namespace orvane::test
{

/** Runs the message loop on the calling (message) thread until the condition holds or limitMs
    have passed, and returns the condition. Timers, async updaters and change messages are
    delivered while it runs.
*/
inline bool pumpMessagesUntil (const std::function<bool()>& condition, int limitMs = conditionLimitMs)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) limitMs;

    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;

        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
    }

    return true;
}

/** Delivers every message already posted (clicks, text and combo box changes arrive
    asynchronously), without waiting for more.
*/
inline void pumpPendingMessages()
{
    while (juce::dispatchNextMessageOnSystemQueue (true))
    {
    }
}

} // namespace orvane::test
