#include "Wavetables/SampleSourceSlot.h"
#include "Support/AudioThreadGuard.h"
#include "Wavetables/SampleAsset.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using ORVANE::Sampling::SampleAsset;
using orvane::test::AudioThreadGuard;

namespace
{
std::shared_ptr<SampleAsset> makeSample (const char* id)
{
    auto sample = std::make_shared<SampleAsset>();
    sample->assetId = id;
    sample->buffer.setSize (1, 64);
    sample->buffer.clear();
    return sample;
}
} // namespace

TEST (SampleSourceSlot, PublishKeepsPinnedSamplesAliveAndFreesTheRest)
{
    SampleSourceSlot slot;
    EXPECT_EQ (slot.acquire(), nullptr);
    EXPECT_EQ (slot.pin(), nullptr);

    std::weak_ptr<SampleAsset> first, second;
    {
        auto a = makeSample ("a");
        first = a;
        ASSERT_TRUE (slot.publish (std::move (a)));
    }

    EXPECT_EQ (slot.acquire()->assetId, "a");
    auto* voice = slot.pin();
    ASSERT_NE (voice, nullptr);
    EXPECT_EQ (voice->generation, 1u);

    // A voice holding a long note keeps its sample through any number of publications.
    for (int i = 0; i < 40; ++i)
    {
        auto b = makeSample ("b");
        second = b;
        ASSERT_TRUE (slot.publish (std::move (b)));
    }

    EXPECT_FALSE (first.expired());
    EXPECT_EQ (voice->source->assetId, "a");
    EXPECT_EQ (slot.acquire()->assetId, "b");
    EXPECT_EQ (slot.getLastGeneration(), 41u);

    SampleSourceSlot::unpin (voice);
    slot.reclaim();
    EXPECT_TRUE (first.expired()) << "freed once the voice let go";

    // Publishing no sample frees the block and uses no generation.
    ASSERT_TRUE (slot.publish (nullptr));
    EXPECT_TRUE (second.expired());
    EXPECT_EQ (slot.acquire(), nullptr);
    EXPECT_EQ (slot.pin(), nullptr);
    EXPECT_EQ (slot.getLastGeneration(), 41u);
}

TEST (SampleSourceSlot, SaturationAndWithdrawing)
{
    SampleSourceSlot slot;
    EXPECT_TRUE (slot.withdraw()) << "an empty slot";

    std::vector<PublishedSampleSource*> pins;
    std::vector<std::weak_ptr<SampleAsset>> samples;

    for (int i = 0; i < 17; ++i)
    {
        auto sample = makeSample ("held");
        samples.push_back (sample);
        ASSERT_TRUE (slot.publish (std::move (sample)));
        pins.push_back (slot.pin());
    }

    // Every place holds a pinned block: publishing is refused, nothing changes, and the given
    // reference is released.
    auto refused = makeSample ("refused");
    std::weak_ptr<SampleAsset> refusedWatch = refused;
    EXPECT_FALSE (slot.publish (std::move (refused)));
    EXPECT_TRUE (refusedWatch.expired());
    EXPECT_FALSE (slot.publish (nullptr));
    EXPECT_EQ (slot.acquire(), samples.back().lock());
    EXPECT_EQ (slot.getLastGeneration(), 17u);

    // Nowhere to park the current block: withdraw gives up, but nothing is published any more.
    EXPECT_FALSE (slot.withdraw());
    EXPECT_EQ (slot.acquire(), nullptr);
    EXPECT_EQ (slot.pin(), nullptr) << "a new note pins nothing";

    // One voice lets go: the next withdraw parks the block.
    SampleSourceSlot::unpin (pins.front());
    EXPECT_TRUE (slot.withdraw());

    for (size_t i = 1; i < pins.size(); ++i)
        SampleSourceSlot::unpin (pins[i]);

    slot.reclaim();

    for (const auto& sample : samples)
        EXPECT_TRUE (sample.expired());

    // Withdrawing a block nobody holds frees it at once.
    auto last = makeSample ("last");
    std::weak_ptr<SampleAsset> lastWatch = last;
    ASSERT_TRUE (slot.publish (std::move (last)));
    EXPECT_TRUE (slot.withdraw());
    EXPECT_TRUE (lastWatch.expired());
}

// Voices pin on the audio thread and the editor acquires while the message thread publishes:
// nobody ever sees a freed sample, and the voice side never allocates, frees or locks.
TEST (SampleSourceSlot, PinAndAcquireRacePublication)
{
    SampleSourceSlot slot;
    std::atomic<bool> stop { false };
    std::atomic<int> bad { 0 }, voiceRounds { 0 }, editorRounds { 0 };
    AudioThreadGuard::Counts counts;

    std::thread audio ([&]
    {
        AudioThreadGuard guard;

        while (! stop.load())
        {
            if (auto* block = slot.pin())
            {
                const auto& sample = *block->source;
                bad.fetch_add (sample.assetId == "sample" && sample.buffer.getNumSamples() == 64 ? 0 : 1);
                SampleSourceSlot::unpin (block);
            }

            voiceRounds.fetch_add (1);
        }

        guard.disarm();
        counts = guard.getCounts();
    });

    std::thread editor ([&]
    {
        while (! stop.load())
        {
            if (const auto sample = slot.acquire())
                bad.fetch_add (sample->assetId == "sample" ? 0 : 1);

            editorRounds.fetch_add (1);
        }
    });

    for (int i = 1; i <= 1000; ++i)
    {
        if (i % 50 == 0)
            slot.withdraw();
        else
            slot.publish (makeSample ("sample"));

        if (i % 100 == 0)
        {
            const auto voiceSeen = voiceRounds.load(), editorSeen = editorRounds.load();

            while (voiceRounds.load() < voiceSeen + 2 || editorRounds.load() < editorSeen + 2)
                std::this_thread::yield();
        }
    }

    stop = true;
    audio.join();
    editor.join();

    EXPECT_EQ (bad.load(), 0);

    if (! AudioThreadGuard::isAvailable())
        GTEST_SKIP() << "audio-thread guard unavailable in this build";

    EXPECT_TRUE (counts.isClean()) << "the voice side allocated, freed or locked";
}
