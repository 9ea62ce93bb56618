/*
 * Checks the peak cache against slow, literal versions of its rules: bucket minima and maxima,
 * zero crossings and snapping. Some tests call computePeaks directly. Others go through
 * requestPeaks, where a worker computes and the result is published later, so they pump messages
 * until the state they need appears. A request shows its key and length first and its peaks
 * afterwards, and many waits depend on that order. The static testing switches and counters are
 * shared by all caches, so a held computation must be released before its result is awaited.
 */
#include "UI/Sample/SamplePeakCache.h"

#include "SampleTestSupport.h"
#include "Support/MessagePump.h"
#include "Wavetables/SampleAsset.h"

#include <gtest/gtest.h>

#include <chrono>
#include <random>

namespace
{
using ORVANE::Sampling::SampleAsset;
using Cache = SamplePeakCache;
using orvane::test::pumpMessagesUntil;

std::shared_ptr<SampleAsset> makeSample (int channels, int length, const std::function<float (int channel, int index)>& value)
{
    return orvane::test::makeTestSample (channels, length, 44100.0, value);
}

/** Waits (pumping messages) until the cache has published the result of its latest request. */
bool waitForResult (Cache& cache, juce::int64 key)
{
    // Both halves are needed: the key changes as soon as a request is made, while peaks may still
    // be absent. A sample that yields no peaks never satisfies this, so such tests wait on the
    // length or the key instead.
    return pumpMessagesUntil ([&] { return cache.hasPeaks() && cache.getPublishedKey() == key; });
}

/** The levels and crossings as the plain definitions give them, sample by sample. */
Cache::PeakSet referencePeaks (const SampleAsset& s)
{
    Cache::PeakSet set;
    const auto n = (juce::int64) s.lengthSamples;
    const auto stereo = s.buffer.getNumChannels() == 2;

    for (const auto target : Cache::levelBucketCounts)
    {
        Cache::PeakLevel level;
        // A level never has more buckets than samples: 300 samples give 256 buckets for the first
        // target and 300 for the others.
        level.numBuckets = (int) std::min<juce::int64> (target, n);

        for (juce::int64 i = 0; i < level.numBuckets; ++i)
        {
            // The start values lie far outside any sample value, so the first sample replaces
            // them. Each bucket gets at least one sample because there are no more buckets than
            // samples.
            Cache::PeakBucket b { 1e9f, -1e9f, 1e9f, -1e9f };

            // Neighbouring buckets share a bound, so no sample is skipped or counted twice. With
            // 300 samples in 256 buckets, bucket 5 runs from 1500 / 256 = 5 up to 1800 / 256 = 7
            // and holds samples 5 and 6.
            for (auto k = i * n / level.numBuckets; k < (i + 1) * n / level.numBuckets; ++k)
            {
                const auto l = s.buffer.getSample (0, (int) k), r = s.buffer.getSample (stereo ? 1 : 0, (int) k);
                b = { std::min (b.minL, l), std::max (b.maxL, l), std::min (b.minR, r), std::max (b.maxR, r) };
            }

            level.buckets.push_back (b);
        }

        set.levels.push_back (level);
    }

    std::vector<juce::int64> crossings;
    // Stereo crossings are those of the mean of both channels, not of either channel alone.
    const auto at = [&] (int k) { return stereo ? (s.buffer.getSample (0, k) + s.buffer.getSample (1, k)) * 0.5f : s.buffer.getSample (0, k); };

    // A crossing carries the index of the later sample of its pair, so index 0 is never found
    // here. A single zero counts twice: a zero at 5 makes both 5 and 6 crossings.
    for (int k = 1; k < n; ++k)
        if ((at (k - 1) <= 0.0f && at (k) >= 0.0f) || (at (k - 1) >= 0.0f && at (k) <= 0.0f))
            crossings.push_back (k);

    // The list is never left empty: a signal that stays on one side of zero reports index 0.
    if (crossings.empty())
        crossings.push_back (0);

    // Each crossing becomes a run of length one, whereas the cache joins neighbours into longer
    // runs. The two are therefore comparable only after expandCrossings.
    for (const auto k : crossings)
        set.crossings.push_back ({ (int32_t) k, (int32_t) k });

    set.numSamples = n;
    return set;
}

/** Snapping as the plain crossing list answers it. */
juce::int64 referenceSnap (const std::vector<juce::int64>& crossings, juce::int64 n, juce::int64 position, int radius)
{
    // Needs n of at least 1, otherwise the limits would be the wrong way round.
    const auto p = juce::jlimit<juce::int64> (0, n - 1, position);
    const auto after = std::lower_bound (crossings.begin(), crossings.end(), p);
    auto best = -1LL;

    if (after != crossings.end())
        best = *after;

    // The strict comparison gives a tie to the later crossing: 105 between 100 and 110 goes to
    // 110. A negative best means that p lies beyond the last crossing.
    if (after != crossings.begin() && (best < 0 || p - *std::prev (after) < best - p))
        best = *std::prev (after);

    // A radius below 1 still reaches one sample, so 101 with radius 0 snaps to 100. Out of reach,
    // the clamped position comes back, not the original one.
    return best >= 0 && std::abs (best - p) <= std::max (radius, 1) ? best : p;
}
} // namespace

TEST (SamplePeakCache, ComputesLevelsAndCrossingsAsTheirDefinitions)
{
    Cache cache;
    std::mt19937 random (7);
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);

    struct Case
    {
        const char* name;
        std::shared_ptr<SampleAsset> sample;
        // The expected bucket count of each of the six levels, from the smallest target up.
        std::vector<int> bucketCounts;
        std::vector<juce::int64> crossings; // empty: compare with the reference scan
    };

    // The opposite channels cancel to a mean of exactly zero, so every index from 1 to 49 is a
    // crossing. The length 20011 is odd and so divides evenly into none of the levels, which gives
    // buckets of unequal width.
    const Case cases[] {
        { "mono 100", makeSample (1, 100, [] (int, int i) { return std::sin ((float) i * 0.37f); }), { 100, 100, 100, 100, 100, 100 }, {} },
        { "one sample", makeSample (1, 1, [] (int, int) { return 0.5f; }), { 1, 1, 1, 1, 1, 1 }, { 0 } },
        { "stereo opposites", makeSample (2, 50, [] (int c, int i) { return (c == 0 ? 1.0f : -1.0f) * std::sin ((float) i); }), { 50, 50, 50, 50, 50, 50 }, [] { std::vector<juce::int64> v; for (int k = 1; k < 50; ++k) v.push_back (k); return v; }() },
        { "constant 0.3", makeSample (1, 500, [] (int, int) { return 0.3f; }), { 256, 500, 500, 500, 500, 500 }, { 0 } },
        { "short 300", makeSample (1, 300, [&] (int, int) { return noise (random); }), { 256, 300, 300, 300, 300, 300 }, {} },
        { "stereo noise 20011", makeSample (2, 20011, [&] (int, int) { return noise (random); }), { 256, 512, 1024, 2048, 4096, 8192 }, {} },
        { "stereo with silence", makeSample (2, 9000, [&] (int, int i) { return (i / 700) % 2 == 0 ? 0.0f : noise (random); }), { 256, 512, 1024, 2048, 4096, 8192 }, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto set = cache.computePeaks (c.sample, 42, 3);
        const auto reference = referencePeaks (*c.sample);
        EXPECT_EQ (set.key, 42);
        EXPECT_EQ (set.generation, 3);
        EXPECT_EQ (set.numSamples, c.sample->lengthSamples);
        ASSERT_EQ (set.levels.size(), 6u);

        for (size_t l = 0; l < 6; ++l)
        {
            EXPECT_EQ (set.levels[l].numBuckets, c.bucketCounts[l]);
            EXPECT_EQ (set.levels[l].buckets, reference.levels[l].buckets) << "level " << l;
        }

        const auto crossings = Cache::expandCrossings (set.crossings);
        EXPECT_EQ (crossings, c.crossings.empty() ? Cache::expandCrossings (reference.crossings) : c.crossings);
    }

    // Mono buckets repeat the one channel: at 100 samples bucket i is sample i four times.
    const auto mono = makeSample (1, 100, [] (int, int i) { return (float) i * 0.01f - 0.4f; });

    for (const auto& level : cache.computePeaks (mono, 0, 1).levels)
        for (int i = 0; i < 100; ++i)
        {
            const auto v = mono->buffer.getSample (0, i);
            EXPECT_EQ (level.buckets[(size_t) i], (Cache::PeakBucket { v, v, v, v }));
        }

    // Unusable samples give nothing at all.
    auto mismatched = makeSample (1, 64, [] (int, int) { return 0.1f; });
    // The stated length now disagrees with the 64 samples in the buffer.
    mismatched->lengthSamples = 65;
    auto threeChannels = makeSample (3, 64, [] (int, int) { return 0.1f; });
    auto empty = makeSample (1, 0, [] (int, int) { return 0.0f; });

    for (const auto& unusable : { std::shared_ptr<SampleAsset>(), mismatched, threeChannels, empty })
    {
        const auto set = cache.computePeaks (unusable, 5, 9);
        EXPECT_TRUE (set.levels.empty());
        EXPECT_TRUE (set.crossings.empty());
        EXPECT_EQ (set.numSamples, 0);
    }

    cache.requestPeaks (mismatched, 11);
    // Waits for the length because no peaks will ever arrive for this sample.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return cache.getPublishedNumSamples() == 0; }));
    EXPECT_FALSE (cache.hasPeaks());
    // Starts with one bucket, so an empty vector afterwards shows that the call cleared it.
    std::vector<Cache::PeakBucket> buckets { {} };
    cache.copyPeaksForWidth (300, buckets);
    EXPECT_TRUE (buckets.empty());
    EXPECT_EQ (cache.snapToZeroCrossing (-3, 100), -3);
}

TEST (SamplePeakCache, ChoosesTheLevelNearestTheWidth)
{
    Cache cache;
    std::vector<Cache::PeakBucket> buckets { {} };
    cache.copyPeaksForWidth (500, buckets);
    EXPECT_TRUE (buckets.empty()) << "nothing published";

    cache.requestPeaks (makeSample (2, 10000, [] (int c, int i) { return std::sin ((float) (i + c)); }), 1);
    ASSERT_TRUE (waitForResult (cache, 1));

    // The nearest bucket count wins and a tie goes up: 383 is 127 from 256 and 129 from 512, while
    // 384 is 128 from both and takes 512. Widths of zero or less get the smallest level.
    const std::pair<int, size_t> long_[] { { 0, 256 }, { -5, 256 }, { 1, 256 }, { 383, 256 }, { 384, 512 }, { 714, 512 }, { 1536, 2048 }, { 6144, 8192 }, { 100000, 8192 } };

    for (const auto& [width, expected] : long_)
    {
        cache.copyPeaksForWidth (width, buckets);
        EXPECT_EQ (buckets.size(), expected) << "width " << width;
    }

    // 300 samples: levels of 256 and five of 300; the tie at 278 goes to the level above.
    cache.requestPeaks (makeSample (1, 300, [] (int, int i) { return std::sin ((float) i); }), 2);
    ASSERT_TRUE (waitForResult (cache, 2));
    const std::pair<int, size_t> short_[] { { 1, 256 }, { 277, 256 }, { 278, 300 }, { 279, 300 }, { 8192, 300 } };

    for (const auto& [width, expected] : short_)
    {
        cache.copyPeaksForWidth (width, buckets);
        EXPECT_EQ (buckets.size(), expected) << "width " << width;
    }
}

TEST (SamplePeakCache, SnapsToTheNearestCrossingWithinTheRadius)
{
    // Crossings exactly at 100 and 110.
    const auto sample = makeSample (1, 1000, [] (int, int i) { return i >= 100 && i < 110 ? -1.0f : 1.0f; });
    Cache cache;
    // Holds the worker back so that the state between request and result can be examined.
    Cache::holdComputationsForTesting = true;
    cache.requestPeaks (sample, 7);

    // Before the result: nothing published, positions only clamped to the new sample.
    EXPECT_FALSE (cache.hasPeaks());
    EXPECT_EQ (cache.getPublishedNumSamples(), 1000);
    EXPECT_EQ (cache.snapToZeroCrossing (105, 8), 105);
    EXPECT_EQ (cache.snapToZeroCrossing (5000, 8), 999);
    EXPECT_EQ (cache.snapToZeroCrossing (-7, 2048), 0);
    EXPECT_FALSE (cache.hasZeroCrossingWithin (100, 48));

    Cache::holdComputationsForTesting = false;
    ASSERT_TRUE (waitForResult (cache, 7));

    // 105 is 5 from both crossings, so radius 8 takes the later one and radius 4 takes neither.
    // 5000 is first clamped to 999, which is 889 from 110: radius 2048 reaches it and radius 8
    // does not.
    const struct
    {
        juce::int64 position;
        int radius;
        juce::int64 expected;
    } cases[] {
        { 105, 8, 110 },
        { 105, 4, 105 },
        { 105, 0, 105 },
        { 101, 0, 100 },
        { 104, 5, 100 },
        { -7, 2048, 100 },
        { 5000, 2048, 110 },
        { 5000, 8, 999 },
        { 100, 0, 100 },
        { 200, 90, 110 },
        { 200, 89, 200 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (cache.snapToZeroCrossing (c.position, c.radius), c.expected) << c.position << " r " << c.radius;

    // Unlike snapping, this test uses the radius as given: 52 + 48 reaches 100, 51 + 48 stops at
    // 99.
    EXPECT_TRUE (cache.hasZeroCrossingWithin (52, 48));
    EXPECT_FALSE (cache.hasZeroCrossingWithin (51, 48));
    EXPECT_TRUE (cache.hasZeroCrossingWithin (110, 0));
    EXPECT_FALSE (cache.hasZeroCrossingWithin (159, 48));

    // A null sample publishes length 0: positions pass through.
    cache.requestPeaks (nullptr, 8);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return cache.getPublishedKey() == 8; }));
    EXPECT_EQ (cache.getPublishedNumSamples(), 0);
    EXPECT_EQ (cache.snapToZeroCrossing (-12345, 2048), -12345);
}

TEST (SamplePeakCache, PublishesOnlyTheNewestRequestAndAnnouncesEachStep)
{
    struct Recorder : juce::ChangeListener
    {
        explicit Recorder (Cache& c) : cache (c) {}
        // Records the state as it is on delivery. Change messages sent close together can arrive
        // as one callback, so the test waits for each before causing the next.
        void changeListenerCallback (juce::ChangeBroadcaster*) override { seen.push_back ({ cache.getPublishedKey(), cache.hasPeaks() }); }
        Cache& cache;
        std::vector<std::pair<juce::int64, bool>> seen;
    };

    Cache cache;
    Recorder recorder (cache);
    cache.addChangeListener (&recorder);
    const auto first = makeSample (1, 5000, [] (int, int i) { return std::sin ((float) i * 0.1f); });
    const auto second = makeSample (2, 3000, [] (int, int i) { return std::cos ((float) i * 0.2f); });

    Cache::holdComputationsForTesting = true;
    cache.requestPeaks (first, 1);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return recorder.seen.size() == 1; }));
    // Without this wait the second request could replace the first before the worker began it, and
    // no outdated result would exist to be dropped.
    ASSERT_TRUE (pumpMessagesUntil ([] { return Cache::computationsForTesting.load() == 1; })) << "the worker took the first request";
    cache.requestPeaks (second, 2);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return recorder.seen.size() == 2; }));
    Cache::holdComputationsForTesting = false;

    ASSERT_TRUE (waitForResult (cache, 2));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return recorder.seen.size() == 3; }));
    // The condition is never true, so this just pumps a little longer to catch a surplus
    // announcement such as { 1, true }.
    pumpMessagesUntil ([] { return false; }, 50);

    const std::vector<std::pair<juce::int64, bool>> expected { { 1, false }, { 2, false }, { 2, true } };
    EXPECT_EQ (recorder.seen, expected);
    EXPECT_EQ (cache.getPublishedNumSamples(), 3000);
    cache.removeChangeListener (&recorder);
}

TEST (SamplePeakCache, StopsMidComputationAndSurvivesSilenceAndAllocationFailure)
{
    constexpr int rate = 48000;
    // 14.4 million samples per channel keep the worker busy long enough to be interrupted.
    const auto minutes = makeSample (2, 300 * rate, [] (int c, int i) { return std::sin ((float) i * (c == 0 ? 0.01f : 0.013f)); });

    {
        auto cache = std::make_unique<Cache>();
        cache->requestPeaks (minutes, 1);
        ASSERT_TRUE (pumpMessagesUntil ([] { return Cache::computationsForTesting.load() == 1; }));
        // The counter runs on across caches, so only its increase counts.
        const auto stoppedBefore = Cache::stoppedComputationsForTesting.load();
        const auto start = std::chrono::steady_clock::now();
        // Destroying the cache has to stop the worker and wait for it, since the counters are read
        // straight afterwards.
        cache.reset();
        const auto elapsed = std::chrono::steady_clock::now() - start;
        EXPECT_EQ (Cache::stoppedComputationsForTesting.load(), stoppedBefore + 1) << "the computation stopped part way";
        EXPECT_LT ((double) std::chrono::duration_cast<std::chrono::milliseconds> (elapsed).count(), orvane::test::promptLimitMs);
        EXPECT_EQ (Cache::runningWorkersForTesting.load(), 0) << "the worker has ended";
        EXPECT_EQ (Cache::computationsForTesting.load(), 0);
    }

    Cache cache;

    // Five minutes of silence cross at every index: one run, not 14 million entries.
    const auto silence = makeSample (1, 300 * rate, [] (int, int) { return 0.0f; });
    const auto quiet = cache.computePeaks (silence, 0, 1);
    EXPECT_LE (quiet.crossings.size() * sizeof (Cache::CrossingRun), 1u << 20);
    ASSERT_EQ (quiet.crossings.size(), 1u);
    EXPECT_EQ (quiet.crossings[0].first, 1);
    EXPECT_EQ (quiet.crossings[0].last, 300 * rate - 1);

    // Runs of silence between sign changes answer every snap and every near test as the plain
    // list does.
    std::mt19937 random (3);
    std::uniform_int_distribution<int> pick (0, 5);
    const auto fixture = makeSample (1, 400, [&] (int, int i) {
        const auto r = pick (random);
        // Every third block of 37 samples is silent, such as 37 to 73. Elsewhere the draw gives
        // zero, 0.4 or -0.4 in the ratio 1 : 2 : 3.
        return (i / 37) % 3 == 1 ? 0.0f : r == 0 ? 0.0f
                                      : r < 3    ? 0.4f
                                                 : -0.4f;
    });
    cache.requestPeaks (fixture, 4);
    ASSERT_TRUE (waitForResult (cache, 4));
    const auto plain = Cache::expandCrossings (referencePeaks (*fixture).crossings);

    // The positions run past both ends of the 400 samples to cover clamping as well.
    for (juce::int64 p = -5; p < 410; ++p)
        for (const int radius : { -3, 0, 1, 2, 5, 48, 2048 })
        {
            ASSERT_EQ (cache.snapToZeroCrossing (p, radius), referenceSnap (plain, 400, p, radius)) << p << " r " << radius;
            const auto near = std::any_of (plain.begin(), plain.end(), [&] (auto k) { return std::abs (k - p) <= radius; });
            ASSERT_EQ (cache.hasZeroCrossingWithin (p, radius), near) << p << " r " << radius;
        }

    // An allocation failure on the worker publishes the empty result.
    Cache::failNextComputationForTesting = true;
    cache.requestPeaks (minutes, 5);
    // The key is already 5 from the request itself, so the length falling to 0 is what marks the
    // failed result.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return cache.getPublishedNumSamples() == 0; }));
    EXPECT_FALSE (cache.hasPeaks());
    EXPECT_EQ (cache.getPublishedKey(), 5);
}
