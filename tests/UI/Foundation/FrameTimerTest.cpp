#include "UI/Foundation/FrameTimer.h"
#include "Support/MessagePump.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace
{
struct Probe final : FrameTimer
{
    std::function<void()> onTick;
    int ticks = 0;

    void timerCallback() override
    {
        ++ticks;

        if (onTick != nullptr)
            onTick();
    }
};

constexpr int fastMs = 5;
} // namespace

// Started apart, two timers of one interval still call back in one message: the window then
// paints what both changed once, not once for each.
TEST (FrameTimer, TimersStartedApartCallBackInOnePass)
{
    Probe first, second;
    bool firstPassOver = true;
    int secondInFirstsPass = 0;

    // A message posted from the first callback runs only once the pass that called it is over.
    first.onTick = [&] {
        firstPassOver = false;
        juce::MessageManager::callAsync ([&firstPassOver] { firstPassOver = true; });
    };
    second.onTick = [&] { secondInFirstsPass += firstPassOver ? 0 : 1; };

    first.startTimer (33);
    orvane::test::pumpMessagesUntil ([] { return false; }, 12);
    second.startTimer (33);
    EXPECT_EQ (FrameTimer::getNumRunningAt (33), 2);

    ASSERT_TRUE (orvane::test::pumpMessagesUntil ([&] { return second.ticks >= 5; }, 10000));
    EXPECT_EQ (secondInFirstsPass, second.ticks);

    // Starting it again at its interval keeps its place.
    second.startTimer (33);
    EXPECT_EQ (FrameTimer::getNumRunningAt (33), 2);
    first.stopTimer();
    second.stopTimer();
    EXPECT_EQ (FrameTimer::getNumRunningAt (33), 0);
    EXPECT_FALSE (second.isTimerRunning());
}

// What one callback does to the others in its pass: a timer it stops or deletes is not called
// again, the one after it still is, and one it starts waits for the next tick as a juce::Timer's
// would.
TEST (FrameTimer, ACallbackMayStopDeleteOrStartOthers)
{
    Probe a, c, started;
    auto doomed = std::make_unique<Probe>();
    std::vector<const char*> calls;

    a.onTick = [&] {
        calls.push_back ("a");

        if (a.ticks == 1)
        {
            doomed.reset();
            started.startTimer (fastMs);
            a.stopTimer();
        }
    };
    doomed->onTick = [&] { calls.push_back ("doomed"); };
    c.onTick = [&] { calls.push_back ("c"); };
    started.onTick = [&] { calls.push_back ("started"); };

    a.startTimer (fastMs);
    doomed->startTimer (fastMs);
    c.startTimer (fastMs);

    ASSERT_TRUE (orvane::test::pumpMessagesUntil ([&] { return c.ticks >= 2; }, 10000));
    EXPECT_EQ (calls, (std::vector<const char*> { "a", "c", "c", "started" }));
    EXPECT_EQ (FrameTimer::getNumRunningAt (fastMs), 2);

    // Moved to another interval it leaves its old one; zero stops it.
    c.startTimer (fastMs + 1);
    EXPECT_EQ (FrameTimer::getNumRunningAt (fastMs), 1);
    EXPECT_EQ (c.getTimerInterval(), fastMs + 1);
    c.startTimer (0);
    started.stopTimer();
    EXPECT_FALSE (c.isTimerRunning());
    EXPECT_EQ (FrameTimer::getNumRunningAt (fastMs) + FrameTimer::getNumRunningAt (fastMs + 1), 0);
}
