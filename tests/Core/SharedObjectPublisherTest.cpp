/*
 * Checks a publisher that hands the newest block to readers while one writer replaces it. A block
 * goes in through prepare() and commit(), or publish() for both; readers hold it with pin() and
 * unpin() or look at it inside visit(). A replaced block is parked in one of 16 places until no
 * reader can still use it, and then freed. When every place is taken, publishing is refused. The
 * tests follow this through numbered generations, the count of parked blocks and a count of live
 * blocks, and end with a run on three threads.
 */
#include "Core/SharedObjectPublisher.h"
#include "Support/AudioThreadGuard.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

using orvane::test::AudioThreadGuard;

namespace
{
// The TestBlock constructor adds one and the destructor takes one away, so this shows both leaks
// and blocks freed too early. SetUp() resets it for each test.
std::atomic<int> liveBlocks { 0 };

/** A payload whose words all derive from one seed, so that a reader can tell a block that was
    torn, modified after publication or freed under it.
*/
struct TestBlock
{
    // The multiplier is odd, so in 64-bit arithmetic two different seeds cannot give the same
    // word.
    explicit TestBlock (uint64_t seed) noexcept
    {
        for (auto& word : words)
            word = seed * 0x9E3779B97F4A7C15ull;

        liveBlocks.fetch_add (1);
    }

    ~TestBlock()
    {
        // The writes go through volatile because a compiler may drop plain stores to an object
        // whose life is ending, and a late reader would then still see good words.
        for (auto& word : words)
            reinterpret_cast<volatile uint64_t&> (word) = 0xDEADDEADDEADDEADull;

        liveBlocks.fetch_sub (1);
    }

    bool isIntact() const noexcept
    {
        // Equal words are not enough: a fully destroyed block is uniform too, so the destructor's
        // pattern is ruled out separately.
        for (const auto& word : words)
            if (word != words[0] || word == 0xDEADDEADDEADDEADull)
                return false;

        return true;
    }

    std::array<uint64_t, 32> words {};
    std::atomic<int32_t> pins { 0 };
    // Zero until prepare() numbers the block. It counts publications and is independent of the
    // seed.
    uint64_t generation = 0;
};

using Publisher = orvane::SharedObjectPublisher<TestBlock>;

std::unique_ptr<TestBlock> makeBlock (uint64_t seed) { return std::make_unique<TestBlock> (seed); }

struct SharedObjectPublisherTest : ::testing::Test
{
    void SetUp() override { liveBlocks = 0; }
    // Each test's publisher is gone before this runs, so a count other than zero means a block was
    // not freed or was freed twice.
    void TearDown() override { EXPECT_EQ (liveBlocks.load(), 0) << "a block outlived its publisher"; }
};
} // namespace

TEST_F (SharedObjectPublisherTest, FirstPublicationNeedsNoPlaceAndUnpinnedBlocksAreFreedAtOnce)
{
    Publisher publisher;
    EXPECT_EQ (publisher.pin(), nullptr);

    auto first = publisher.prepare (makeBlock (1));
    ASSERT_TRUE (first.isPrepared());
    // Nothing is published yet, so there is no old block to park. The second preparation has one
    // and reserves place 0.
    EXPECT_EQ (first.getPlace(), Publisher::noPlace);
    EXPECT_EQ (first.getBlock()->generation, 1u);
    ASSERT_TRUE (first.commit());
    EXPECT_FALSE (first.isPrepared());

    auto second = publisher.prepare (makeBlock (2));
    EXPECT_EQ (second.getPlace(), 0);
    ASSERT_TRUE (second.commit());

    // With nobody holding a pin every later commit parks and frees the block it replaced.
    for (uint64_t seed = 3; seed < 100; ++seed)
        ASSERT_TRUE (publisher.publish (makeBlock (seed)));

    EXPECT_EQ (publisher.getNumRetired(), 0);
    EXPECT_EQ (liveBlocks.load(), 1);
    // The first two commits and the 97 publications with seeds 3 to 99 make 99 generations.
    EXPECT_EQ (publisher.getLastGeneration(), 99u);

    auto* block = publisher.pin();
    ASSERT_NE (block, nullptr);
    EXPECT_EQ (block->generation, 99u);
    EXPECT_EQ (block->words[0], TestBlock (99).words[0]);
    Publisher::unpin (block);
}

TEST_F (SharedObjectPublisherTest, PinnedBlockOutlivesAnyNumberOfLaterPublications)
{
    Publisher publisher;
    publisher.publish (makeBlock (1));

    auto* held = publisher.pin();

    for (uint64_t seed = 2; seed < 50; ++seed)
        ASSERT_TRUE (publisher.publish (makeBlock (seed)));

    EXPECT_TRUE (held->isIntact());
    EXPECT_EQ (held->generation, 1u);
    // Of the 49 blocks published, the first is held and the last is current; the 47 between them
    // were freed along the way.
    EXPECT_EQ (publisher.getNumRetired(), 1) << "only the held block stays parked";
    EXPECT_EQ (liveBlocks.load(), 2);

    // unpin() is static and gets only the block, so freeing the parked block is left to reclaim().
    Publisher::unpin (held);
    publisher.reclaim();
    EXPECT_EQ (publisher.getNumRetired(), 0);
    EXPECT_EQ (liveBlocks.load(), 1);
}

TEST_F (SharedObjectPublisherTest, SaturatesWhenEveryPlaceIsHeldAndRecoversAfterRelease)
{
    struct Case
    {
        const char* name;
        bool holdByPins;   // otherwise by a reader that keeps entering
    };

    for (const auto& c : { Case { "pins", true }, Case { "entering reader", false } })
    {
        SCOPED_TRACE (c.name);
        Publisher publisher;
        publisher.publish (makeBlock (100));

        std::vector<TestBlock*> pinned;

        // Seventeen blocks are involved: the one with seed 100 is current at first, and each of
        // the 16 publications parks its predecessor. The block with seed 15 ends up current and
        // the places are full.
        const auto fillEveryPlace = [&]
        {
            for (uint64_t seed = 0; seed < 16; ++seed)
            {
                if (c.holdByPins)
                    pinned.push_back (publisher.pin());

                // Inside the lambda a failed ASSERT leaves only the lambda; the test itself goes
                // on.
                ASSERT_TRUE (publisher.publish (makeBlock (seed)));
            }

            EXPECT_EQ (publisher.getNumRetired(), 16);
            const auto generationBefore = publisher.getLastGeneration();

            auto refused = publisher.prepare (makeBlock (99));
            EXPECT_FALSE (refused.isPrepared());
            EXPECT_EQ (refused.getPlace(), Publisher::noPlace);
            // The refused object stays in scope during the publish() calls below, so it must not
            // be holding the writer lock by then, or they would block.
            EXPECT_FALSE (refused.commit());
            EXPECT_EQ (publisher.getLastGeneration(), generationBefore) << "a refused preparation uses no generation";
            EXPECT_FALSE (publisher.publish (makeBlock (99)));
            EXPECT_FALSE (publisher.publish (nullptr)) << "publishing nothing also needs a place";
        };

        // In the second case no block is pinned. The whole fill runs inside the visit() callback,
        // and a reader that has entered is enough to keep parked blocks from being freed.
        if (c.holdByPins)
            fillEveryPlace();
        else
            publisher.visit ([&] (const TestBlock*) { fillEveryPlace(); return 0; });

        const auto* stillPublished = publisher.pin();
        EXPECT_EQ (stillPublished->generation, publisher.getLastGeneration()) << "a refusal changed the published block";
        Publisher::unpin (const_cast<TestBlock*> (stillPublished));

        for (auto* block : pinned)
            Publisher::unpin (block);

        // No reclaim() is called first: publish() itself must free the 16 released blocks to get a
        // place, and then also the block it replaces.
        EXPECT_TRUE (publisher.publish (makeBlock (7)));
        EXPECT_EQ (publisher.getNumRetired(), 0);
    }
}

TEST_F (SharedObjectPublisherTest, AbandonedPreparationChangesNothingAndReleasesTheWriterLock)
{
    Publisher publisher;
    publisher.publish (makeBlock (1));

    {
        auto abandoned = publisher.prepare (makeBlock (2));
        ASSERT_TRUE (abandoned.isPrepared());
        EXPECT_EQ (abandoned.getBlock()->generation, 2u);

        // Moving must hand over the writer lock as well as the block, so that only the new object
        // releases them at the end of the scope.
        auto moved = std::move (abandoned);
        EXPECT_FALSE (abandoned.isPrepared());
        EXPECT_TRUE (moved.isPrepared());
    }

    EXPECT_EQ (liveBlocks.load(), 1);
    auto* block = publisher.pin();
    EXPECT_EQ (block->generation, 1u);
    Publisher::unpin (block);

    // The lock is free again and the abandoned number stays unpublished.
    ASSERT_TRUE (publisher.publish (makeBlock (3)));
    block = publisher.pin();
    // The abandoned preparation used up number 2, so a gap remains. A refused preparation, in
    // contrast, uses no number.
    EXPECT_EQ (block->generation, 3u);
    Publisher::unpin (block);
}

TEST_F (SharedObjectPublisherTest, PublishingNothingAndWithdrawing)
{
    Publisher publisher;
    EXPECT_TRUE (publisher.withdraw()) << "withdrawing an empty publisher";

    // Nothing published: the block is freed, no generation is used.
    publisher.publish (makeBlock (1));
    EXPECT_TRUE (publisher.publish (nullptr));
    EXPECT_EQ (publisher.pin(), nullptr);
    EXPECT_EQ (publisher.getLastGeneration(), 1u);
    EXPECT_EQ (liveBlocks.load(), 0);

    // Withdrawing an unpinned block frees it; a pinned one is parked and survives.
    publisher.publish (makeBlock (2));
    EXPECT_TRUE (publisher.withdraw());
    EXPECT_FALSE (publisher.hasCurrent());
    EXPECT_EQ (liveBlocks.load(), 0);

    publisher.publish (makeBlock (3));
    auto* held = publisher.pin();
    // Withdrawing cuts off new readers only; the pin taken before keeps the parked block alive
    // until unpin() and reclaim().
    EXPECT_TRUE (publisher.withdraw());
    EXPECT_EQ (publisher.pin(), nullptr);
    EXPECT_EQ (publisher.getNumRetired(), 1);
    EXPECT_TRUE (held->isIntact());
    Publisher::unpin (held);
    publisher.reclaim();
    EXPECT_EQ (liveBlocks.load(), 0);
}

TEST_F (SharedObjectPublisherTest, WithdrawGivesUpWhenNothingCanBeParkedAndTheNextOneRetries)
{
    Publisher publisher;
    std::vector<TestBlock*> pinned;

    // Each block is pinned right after its publication, so 16 are parked and the 17th is current,
    // with no place left for it.
    for (uint64_t seed = 0; seed < 17; ++seed)
    {
        ASSERT_TRUE (publisher.publish (makeBlock (seed)));
        pinned.push_back (publisher.pin());
    }

    EXPECT_FALSE (publisher.withdraw (8));
    EXPECT_EQ (publisher.pin(), nullptr) << "a failed withdraw still stops publishing";
    // The failed withdraw keeps the block as current, although pin() no longer gives it out, so
    // that a later call can still park it.
    EXPECT_TRUE (publisher.hasCurrent());
    EXPECT_EQ (liveBlocks.load(), 17);

    // This frees the place of the first block, which the current one then takes, so the number of
    // parked blocks stays 16.
    Publisher::unpin (pinned.front());
    EXPECT_TRUE (publisher.withdraw (8)) << "one place freed: the current block is parked";
    EXPECT_FALSE (publisher.hasCurrent());
    EXPECT_EQ (publisher.getNumRetired(), 16);

    for (size_t i = 1; i < pinned.size(); ++i)
        Publisher::unpin (pinned[i]);

    publisher.reclaim();
    EXPECT_EQ (liveBlocks.load(), 0);
}

TEST_F (SharedObjectPublisherTest, VisitCopiesOutWithoutPinning)
{
    Publisher publisher;
    EXPECT_EQ (publisher.visit ([] (const TestBlock* b) { return b == nullptr; }), true);

    publisher.publish (makeBlock (5));
    // The generation is returned by value. The block pointer must not leave the callback, because
    // nothing holds the block after visit() ends.
    const auto generation = publisher.visit ([] (const TestBlock* b) { return b->generation; });
    EXPECT_EQ (generation, 1u);
}

// One writer publishing, withdrawing and reclaiming while an audio-side reader pins and reads
// in a tight loop and a second reader copies out through visit(). Run it under ThreadSanitizer
// (scripts/sanitize.sh tsan) as well: it must report nothing.
TEST_F (SharedObjectPublisherTest, StressReadersNeverSeeAFreedBlockAndTheAudioSideNeverAllocates)
{
    constexpr int publications = 4000;

    auto publisher = std::make_unique<Publisher>();
    std::atomic<bool> writerDone { false };
    std::atomic<int> badReads { 0 }, audioReads { 0 }, visitReads { 0 };
    // A plain object is enough: the audio thread writes it before it ends, and it is read only
    // after join().
    AudioThreadGuard::Counts audioCounts;

    std::thread audio ([&]
    {
        AudioThreadGuard guard;
        uint64_t lastGeneration = 0;

        while (! writerDone.load())
        {
            const Publisher::ScopedPin pin (*publisher);

            if (const auto* block = pin.get())
            {
                // Generations only grow, and the words must stay intact while pinned.
                const bool ok = block->isIntact() && block->generation >= lastGeneration
                             && block->words[0] == block->generation * 0x9E3779B97F4A7C15ull;
                // Repeated checks under the same pin give the writer time to replace the block,
                // which would expose one freed too early.
                for (int spin = 0; spin < 8; ++spin)
                    if (! block->isIntact())
                        badReads.fetch_add (1);

                badReads.fetch_add (ok ? 0 : 1);
                lastGeneration = block->generation;
            }

            audioReads.fetch_add (1);
        }

        guard.disarm();
        audioCounts = guard.getCounts();
    });

    std::thread visitor ([&]
    {
        while (! writerDone.load())
        {
            const bool ok = publisher->visit ([] (const TestBlock* b) { return b == nullptr || b->isIntact(); });
            badReads.fetch_add (ok ? 0 : 1);
            visitReads.fetch_add (1);
        }
    });

    int refused = 0;

    for (int i = 1; i <= publications; ++i)
    {
        // Seeds follow generations so that the reader can check the pairing.
        const auto next = publisher->getLastGeneration() + 1;

        if (i % 97 == 0)
            publisher->withdraw();
        else if (! publisher->publish (makeBlock (next)))
            ++refused;

        if (i % 13 == 0)
            publisher->reclaim();

        // Now and then wait until both readers have made progress against the newest block.
        if (i % 200 == 0)
        {
            // Two more reads are needed because one may already have been under way with an older
            // block; the second began after these counts were taken.
            const auto audioSeen = audioReads.load(), visitSeen = visitReads.load();

            while (audioReads.load() < audioSeen + 2 || visitReads.load() < visitSeen + 2)
                std::this_thread::yield();
        }
    }

    // Both readers loop until this is set, so it must come before the joins.
    writerDone = true;
    audio.join();
    visitor.join();

    EXPECT_EQ (badReads.load(), 0);
    EXPECT_GT (audioReads.load(), 0);
    EXPECT_GT (visitReads.load(), 0);
    // Refusals are legitimate while readers hold blocks, but if half the publications failed the
    // run would prove little.
    EXPECT_LT (refused, publications / 2);

    // With the readers gone, reclaiming frees every parked block: only the current one is left.
    publisher->reclaim();
    EXPECT_EQ (publisher->getNumRetired(), 0);
    EXPECT_LE (liveBlocks.load(), 1);
    publisher.reset();

    // The skip comes after the read and lifetime checks, so these count even in builds without the
    // guard.
    if (! AudioThreadGuard::isAvailable())
        GTEST_SKIP() << "audio-thread guard unavailable in this build";

    EXPECT_TRUE (audioCounts.isClean()) << "the audio side allocated, freed or locked";
}
