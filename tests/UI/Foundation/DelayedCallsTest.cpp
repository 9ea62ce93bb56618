#include "UI/Foundation/DelayedCalls.h"
#include "Support/MessagePump.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

TEST (DelayedCalls, RunOnceInOrderAndNeverAfterTheirOwnerIsGone)
{
    std::vector<int> ran;

    // A call that was due first but whose owner went before it fired never runs; the owner's
    // calls that fired are gone from it.
    auto doomed = std::make_unique<DelayedCalls>();
    doomed->callAfterDelay (1, [&ran] { ran.push_back (-1); });
    doomed->callAfterDelay (0, [&ran] { ran.push_back (-2); });
    doomed.reset();

    DelayedCalls calls;
    calls.callAfterDelay (30, [&ran] { ran.push_back (2); });
    calls.callAfterDelay (5, [&ran] { ran.push_back (1); });
    EXPECT_EQ (calls.getNumPending(), 2);

    ASSERT_TRUE (orvane::test::pumpMessagesUntil ([&ran] { return ran.size() >= 2; }, 10000));
    EXPECT_EQ (ran, (std::vector<int> { 1, 2 }));
    EXPECT_EQ (calls.getNumPending(), 0);

    // cancelAll drops what is pending; a later call still runs.
    calls.callAfterDelay (1, [&ran] { ran.push_back (-3); });
    calls.cancelAll();
    calls.callAfterDelay (20, [&ran] { ran.push_back (3); });
    ASSERT_TRUE (orvane::test::pumpMessagesUntil ([&ran] { return ran.size() >= 3; }, 10000));
    EXPECT_EQ (ran, (std::vector<int> { 1, 2, 3 }));
}

TEST (DelayedCalls, ACallMayDestroyItsOwnerOrPostAgain)
{
    int steps = 0;
    auto owner = std::make_unique<DelayedCalls>();

    owner->callAfterDelay (1, [&] {
        ++steps;
        owner->callAfterDelay (1, [&] {
            ++steps;
            owner.reset(); // the running call was removed before it ran
        });
    });

    ASSERT_TRUE (orvane::test::pumpMessagesUntil ([&] { return owner == nullptr; }, 10000));
    EXPECT_EQ (steps, 2);
}
