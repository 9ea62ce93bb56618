/*
 * Exercises a bounded queue that hands frames from one writer to one reader. The writer claims an
 * index, fills that slot and publishes it, or pushes a finished value; the reader pops the oldest
 * frame. One test pins capacity and order on a single thread, the other puts the writer on a
 * second thread.
 */
#include "Core/SlotRing.h"

#include <gtest/gtest.h>

#include <thread>

TEST (SlotRing, HoldsThreeUnreadFramesInOrderAndDropsNewerOnesUntilOneIsRead)
{
    SlotRing<int> ring;
    int out = -1;
    EXPECT_FALSE (ring.pop (out));
    EXPECT_EQ (out, -1);

    // Rounds move both indices across the wrap; frames are filled in place or pushed whole.
    for (int round = 0; round < 5; ++round)
    {
        for (int i = 1; i <= 3; ++i)
        {
            const auto index = ring.claim();
            ASSERT_GE (index, 0);
            ring.slot (index) = round * 10 + i;
            ring.publish (index);
        }

        // Three unread frames fill the ring, so the 99 must never surface. In round 2 the ring
        // holds 21, 22 and 23; popping 21 makes room for 24.
        EXPECT_EQ (ring.claim(), -1);
        EXPECT_FALSE (ring.push (99));

        EXPECT_TRUE (ring.pop (out));
        EXPECT_EQ (out, round * 10 + 1);
        EXPECT_TRUE (ring.push (round * 10 + 4));

        for (int i = 2; i <= 4; ++i)
        {
            ASSERT_TRUE (ring.pop (out));
            EXPECT_EQ (out, round * 10 + i);
        }

        EXPECT_FALSE (ring.pop (out));
    }
}

TEST (SlotRing, AReaderOnAnotherThreadSeesWholeFramesFilledInPlace)
{
    struct Frame
    {
        int serial = 0;
        std::array<int, 64> values {};
    };

    SlotRing<Frame> ring;
    constexpr int count = 5000;

    std::thread writer ([&]
    {
        for (int serial = 1; serial <= count;)
        {
            const auto index = ring.claim();

            if (index < 0)
                continue;

            auto& frame = ring.slot (index);
            frame.serial = serial;
            frame.values.fill (serial * 3);
            ring.publish (index);
            // Advances only after a publish, so a full ring retries the same serial and the reader
            // can demand consecutive ones.
            ++serial;
        }
    });

    Frame out;
    int last = 0;

    while (last < count)
    {
        if (! ring.pop (out))
            continue;

        ASSERT_EQ (out.serial, last + 1);
        for (const auto value : out.values)
            ASSERT_EQ (value, out.serial * 3);
        last = out.serial;
    }

    writer.join();
}
