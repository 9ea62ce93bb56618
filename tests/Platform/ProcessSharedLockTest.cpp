#include "Platform/ProcessSharedLock.h"

#include "Support/Waits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace
{
using orvane::platform::ProcessSharedLock;

juce::String uniqueLockName()
{
    return "orvane-test-lock-" + juce::Uuid().toString();
}
} // namespace

// Threads of one process, each with a lock object of its own for the same name, hold it one at a
// time: the plain counter they all write is written by one thread at a time.
TEST (ProcessSharedLock, ThreadsWithObjectsOfOneNameHoldItOneAtATime)
{
    const auto name = uniqueLockName();
    constexpr int numThreads = 4, roundsEach = 50;
    std::atomic<int> inside { 0 }, mostInside { 0 }, refused { 0 };
    int counter = 0;
    std::vector<std::thread> threads;

    for (int t = 0; t < numThreads; ++t)
        threads.emplace_back ([&] {
            ProcessSharedLock lock (name);

            for (int round = 0; round < roundsEach; ++round)
            {
                const ProcessSharedLock::Scoped scoped (lock, orvane::test::conditionLimitMs);

                if (! scoped.isLocked())
                {
                    ++refused;
                    continue;
                }

                mostInside = std::max (mostInside.load(), ++inside);
                ++counter;
                --inside;
            }
        });

    for (auto& thread : threads)
        thread.join();

    EXPECT_EQ (refused, 0);
    EXPECT_EQ (mostInside, 1);
    EXPECT_EQ (counter, numThreads * roundsEach);
}

// A held lock refuses another holder once its timeout has passed, and one that waits is let in
// when the holder lets go.
TEST (ProcessSharedLock, AHeldLockRefusesWithinTheTimeoutAndAdmitsAWaiterOnRelease)
{
    const auto name = uniqueLockName();
    ProcessSharedLock first (name), second (name);
    auto holder = std::make_unique<ProcessSharedLock::Scoped> (first, 1000);
    ASSERT_TRUE (holder->isLocked());

    std::atomic<bool> refusedWhileHeld { false }, waiting { false }, admitted { false };

    std::thread other ([&] {
        refusedWhileHeld = ! ProcessSharedLock::Scoped (second, 20).isLocked();
        waiting = true;
        admitted = ProcessSharedLock::Scoped (second, orvane::test::conditionLimitMs).isLocked();
    });

    ASSERT_TRUE (orvane::test::pollUntil ([&] { return waiting.load(); }));
    holder.reset();
    other.join();

    EXPECT_TRUE (refusedWhileHeld);
    EXPECT_TRUE (admitted);
    EXPECT_TRUE (ProcessSharedLock::Scoped (first, 1000).isLocked()) << "the waiter let go at its end";
}
