/*
 * Checks the step from stored envelope text to the block a voice reads. publishText parses and
 * repairs the text for one envelope and puts the result out through that envelope's publisher,
 * while readers pin the current block for as long as they use it. A replaced block that is still
 * pinned holds a retirement place; when none is left, the new shape waits as pending until
 * retryPending can send it. The tests feed in broken text, use up the retirement places on purpose
 * and run a guarded reader thread against a publishing one.
 */
#include "Processor/Modulation/MsegShapePublication.h"

#include "Support/AudioThreadGuard.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

using namespace ORVANE::Envelopes;

namespace
{
// Builds a document without segments unless extra, which brings its own comma, adds them. Levels
// cycle through -2, 2 and 6, outside the 0 to 1 a voice expects, and reversed runs the times from
// count down to 1, so clamping and sorting both have work to do.
juce::String pointsText (int count, bool reversed, const juce::String& extra = {})
{
    juce::StringArray points;

    for (int i = 0; i < count; ++i)
        points.add ("{\"t\": " + juce::String (reversed ? count - i : i) + ", \"l\": " + juce::String ((i % 3) * 4 - 2) + "}");

    return "{\"points\": [" + points.joinIntoString (",") + "]" + extra + "}";
}

/** Checks what a voice relies on without checking anything itself. */
void expectPlayable (const MsegShapePublication::Block& block)
{
    // Leaves the helper here on a short block, since size() - 1 below would wrap around for an
    // empty one.
    ASSERT_GE (block.points.size(), 2u);
    EXPECT_LE (block.points.size(), (size_t) maxShapePoints);
    EXPECT_EQ (block.segments.size(), block.points.size() - 1);

    for (size_t i = 0; i < block.points.size(); ++i)
    {
        const auto& p = block.points[i];
        EXPECT_TRUE (std::isfinite (p.t) && std::isfinite (p.l) && std::isfinite (p.c));
        EXPECT_TRUE (p.l >= 0.0 && p.l <= 1.0);
        EXPECT_TRUE (p.c >= -1.0f && p.c <= 1.0f);

        if (i > 0)
        {
            EXPECT_LE (block.points[i - 1].t, p.t);
        }
    }

    for (auto s : block.segments)
        EXPECT_TRUE (juce::isPositiveAndNotGreaterThan ((int) s, (int) SegmentShape::Step));

    EXPECT_TRUE (block.stepGrid.steps >= 1 && block.stepGrid.steps <= 128);
}
} // namespace

TEST (MsegShapePublication, HostileTextsArePublishedAsPlayableShapes)
{
    // Among these, 1e400 is beyond the range of a double, 17 stands where an lfo shape belongs,
    // and the last text opens 3000 objects without closing one.
    const juce::String cases[] = {
        "",
        "{\"points\": [{\"t\": 1e400, \"l\": 0}, {\"t\": 0, \"l\": -1e400}, {\"t\": 2, \"l\": 0.5, \"c\": 1e300}], \"segments\": [99, -4]}",
        pointsText (5000, true, ", \"segments\": [12], \"stepGridEnabled\": true, \"stepGridSteps\": 1e9"),
        pointsText (3, true, ", \"segments\": [2147483647, -2147483648]"),
        "{\"env\": " + pointsText (2, false) + ", \"lfo\": 17}",
        juce::String::repeatedString ("{\"env\": ", 3000),
    };

    MsegShapePublication publication;

    for (const auto& text : cases)
    {
        SCOPED_TRACE (text.substring (0, 80).toStdString());

        for (const bool useLfo : { false, true })
        {
            publication.publishText (1, text, useLfo);
            // The pin keeps the block alive during the checks and ends with each pass, before the
            // next publication replaces it.
            const MsegShapePublication::Publisher::ScopedPin pin (*publication.getPublisher (1));
            ASSERT_NE (pin.get(), nullptr);
            expectPlayable (*pin.get());
        }
    }
}

TEST (MsegShapePublication, PublishesTheRoleThePlayModeSelectsWithItsStepGrid)
{
    const auto env = msegShapeToJson (makeEnvelopeDefaultShape().points, makeEnvelopeDefaultShape().shapes);
    // Two Step segments of length 0.5 infer a grid of two steps. Both roles have three points, so
    // the grid and the segment shape are what tell them apart below.
    const juce::String lfo = R"({"points": [{"t": 0, "l": 0}, {"t": 0.5, "l": 1}, {"t": 1, "l": 0}], "segments": [16, 16]})";
    const auto dual = buildMsegJson (env, lfo);

    MsegShapePublication publication;
    ASSERT_TRUE (publication.publishText (2, dual, false));
    EXPECT_EQ (publication.getNumPublishedPoints (2), 3);
    EXPECT_FALSE (publication.getStepGrid (2).enabled);

    ASSERT_TRUE (publication.publishText (2, dual, true));
    EXPECT_EQ (publication.getNumPublishedPoints (2), 3);
    EXPECT_TRUE (publication.getStepGrid (2).enabled);
    EXPECT_EQ (publication.getStepGrid (2).steps, 2);
    EXPECT_EQ ((*publication.getSegmentShapes (2))[0], SegmentShape::Step);

    // The published form reads back as the same shape.
    MsegShape reread;
    parseMsegShape (publication.getPublishedJson (2), reread.points, reread.shapes);
    EXPECT_EQ (reread.points.size(), publication.getPoints (2)->size());
    EXPECT_EQ (reread.shapes, *publication.getSegmentShapes (2));

    // Other envelopes are untouched; bad indices publish nothing and read empty.
    EXPECT_EQ (publication.getPoints (0), nullptr);
    // A valid envelope that was never published reads as an empty shape document, while a bad
    // index gives an empty object.
    EXPECT_EQ (publication.getPublishedJson (0), msegShapeToJson ({}, {}));
    EXPECT_FALSE (publication.publishText (4, dual, false));
    EXPECT_FALSE (publication.publishText (-1, dual, false));
    EXPECT_EQ (publication.getPublisher (4), nullptr);
    EXPECT_EQ (publication.getPublishedJson (-1), "{}");
    EXPECT_EQ (publication.getSegmentShapes (7), nullptr);
}

TEST (MsegShapePublication, AShapeThatFindsNoFreePlaceWaitsAndIsPublishedLater)
{
    MsegShapePublication publication;
    auto& publisher = *publication.getPublisher (0);
    std::vector<MsegShapePublication::Block*> pins;

    // Voices that never let go of their blocks fill every retirement place.
    for (int i = 0; i < 17; ++i)
    {
        // Each block is pinned right after it goes out, so it cannot be reclaimed when the next
        // one replaces it. After 17 rounds 16 blocks are retired and the 17th, with 2 + 16 = 18
        // points, is current, so one more publication finds no place.
        ASSERT_TRUE (publication.publishText (0, pointsText (2 + i, false), false)) << i;
        pins.push_back (publisher.pin());
    }

    EXPECT_FALSE (publication.publishText (0, pointsText (40, false), false));
    EXPECT_TRUE (publication.hasPending());
    EXPECT_EQ (publication.getNumPublishedPoints (0), 18) << "the published shape stays until the new one can go out";

    publication.retryPending();
    EXPECT_TRUE (publication.hasPending()) << "still no free place";

    for (auto* block : pins)
        MsegShapePublication::Publisher::unpin (block);

    publication.retryPending();
    EXPECT_FALSE (publication.hasPending());
    EXPECT_EQ (publication.getNumPublishedPoints (0), 40);
}

TEST (MsegShapePublication, VoicesReadPublishedShapesWithoutAllocatingFreeingOrWaiting)
{
    MsegShapePublication publication;
    publication.publishText (0, pointsText (64, true), false);

    std::atomic<bool> stop { false };
    std::atomic<int> reads { 0 };
    orvane::test::AudioThreadGuard::Counts counts;
    double checksum = 0.0;

    std::thread audio ([&]
    {
        orvane::test::AudioThreadGuard guard;

        // Goes on to 1000 rounds even if the publishing loop has already finished, so a thread
        // that starts late still does its reads.
        while (! stop.load() || reads.load() < 1000)
        {
            for (int e = 0; e < MsegShapePublication::numEnvelopes; ++e)
            {
                const MsegShapePublication::Publisher::ScopedPin pin (*publication.getPublisher (e));

                // Envelopes 1 to 3 have no block until the publishing loop first reaches them.
                if (const auto* block = pin.get())
                    for (const auto& point : block->points)
                        checksum += point.l;
            }

            ++reads;
        }

        guard.disarm();
        counts = guard.getCounts();
    });

    for (int i = 0; i < 300; ++i)
        publication.publishText (i % 4, pointsText (2 + i % 50, i % 2 == 0), i % 3 == 0);

    stop = true;
    // The join also makes checksum and counts readable here, since the audio thread writes both
    // without atomics.
    audio.join();

    // The last publication may have met every retirement place pinned by the reader and wait
    // as pending; with the reader gone, the timer's retry sends it out.
    publication.retryPending();
    EXPECT_GT (checksum, 0.0);
    EXPECT_FALSE (publication.hasPending());

    // Placed after the shape checks so that they still run in a build where the guard cannot count
    // anything.
    if (! orvane::test::AudioThreadGuard::isAvailable())
        GTEST_SKIP() << "audio-thread guard unavailable in this build";

    EXPECT_TRUE (counts.isClean()) << "allocations " << counts.allocations << ", frees " << counts.frees << ", lock waits " << counts.lockWaits;
}
