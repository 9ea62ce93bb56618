/*
 * Checks that a ring for one writer and one reader hands over the newest waiting result whole and
 * drops the older ones. push() refuses a fourth waiting result, and drainLatest() returns false
 * and leaves its output untouched when nothing waits.
 */
#include "Core/LatestResultRing.h"

#include <gtest/gtest.h>

#include <thread>

TEST (LatestResultRing, DrainingKeepsOnlyTheNewestAndLeavesTheOutputAloneWhenEmpty)
{
    LatestResultRing<int> ring;
    int out = -1;

    EXPECT_FALSE (ring.drainLatest (out));
    EXPECT_EQ (out, -1);

    // Four rounds of three move both indices across the wrap from 3 to 0.
    for (int round = 0; round < 4; ++round)
    {
        for (int i = 1; i <= 3; ++i)
            EXPECT_TRUE (ring.push (round * 10 + i));

        EXPECT_FALSE (ring.push (99)) << "three waiting results fill the ring";
        EXPECT_TRUE (ring.drainLatest (out));
        EXPECT_EQ (out, round * 10 + 3);
        EXPECT_FALSE (ring.drainLatest (out));
        EXPECT_EQ (out, round * 10 + 3);
    }
}

TEST (LatestResultRing, AReaderOnAnotherThreadSeesResultsInOrderAndWhole)
{
    struct Result
    {
        int serial = 0;
        int check = 0;
    };

    LatestResultRing<Result> ring;
    constexpr int count = 20000;

    std::thread writer ([&]
    {
        // The serial advances only after a successful push, so a full ring means a retry and the
        // final serial must arrive, which ends the reader's loop.
        for (int serial = 1; serial <= count;)
            if (ring.push ({ serial, serial * 7 }))
                ++serial;
    });

    Result out;
    int last = 0;

    while (last < count)
    {
        if (ring.drainLatest (out))
        {
            EXPECT_GT (out.serial, last);
            // Fields mixed from two results would break the factor of seven.
            EXPECT_EQ (out.check, out.serial * 7);
            last = out.serial;
        }
    }

    writer.join();
}
