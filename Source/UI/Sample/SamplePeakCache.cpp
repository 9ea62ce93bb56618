/*
 * Scans a sample on a worker thread into peak levels, zero crossings and grain columns, and
 * answers the views from the last published result. requestPeaks fills a single pending slot and
 * wakes run(), which takes the request, calls computePeaks without holding the lock and hands the
 * result to publish. The lock guards the pending slot and the published containers. A generation
 * number, counted up with each request, lets publish drop a result that a newer request has
 * overtaken.
 */
#include "SamplePeakCache.h"

#include "Wavetables/SampleAsset.h"

#include <algorithm>
#include <new>
#include <utility>

namespace
{
using PeakBucket = SamplePeakCache::PeakBucket;
using PeakLevel = SamplePeakCache::PeakLevel;
using CrossingRun = SamplePeakCache::CrossingRun;

/** Bucket i of b buckets over n samples starts here (64-bit, rounding down). */
juce::int64 bucketStart (juce::int64 i, juce::int64 n, juce::int64 b) noexcept
{
    return i * n / b;
}

/** A level straight from the samples; false when the worker was asked to stop. */
template <typename ShouldStop>
bool scanLevel (PeakLevel& level, const float* left, const float* right, juce::int64 n, int numBuckets, ShouldStop&& shouldStop)
{
    level.numBuckets = numBuckets;
    level.buckets.resize ((size_t) numBuckets);
    juce::int64 sinceCheck = 0;

    for (int i = 0; i < numBuckets; ++i)
    {
        const auto from = bucketStart (i, n, numBuckets);
        const auto count = (int) (bucketStart (i + 1, n, numBuckets) - from);
        const auto l = juce::FloatVectorOperations::findMinAndMax (left + from, count);
        const auto r = right != nullptr ? juce::FloatVectorOperations::findMinAndMax (right + from, count) : l;
        level.buckets[(size_t) i] = { l.getStart(), l.getEnd(), r.getStart(), r.getEnd() };

        // The interval is counted in samples, not buckets, so the exit flag is looked at equally
        // often whether the buckets are small or large.
        if ((sinceCheck += count) >= SamplePeakCache::exitCheckInterval)
        {
            sinceCheck = 0;

            if (shouldStop())
                return false;
        }
    }

    return true;
}

/** A level of b buckets from one of 2b over the same samples: bucket i of b covers exactly
    buckets 2i and 2i + 1 of 2b, since floor (2i n / 2b) = floor (i n / b).
*/
void halveLevel (PeakLevel& level, const PeakLevel& finer)
{
    level.numBuckets = finer.numBuckets / 2;
    level.buckets.resize ((size_t) level.numBuckets);

    for (size_t i = 0; i < level.buckets.size(); ++i)
    {
        const auto& a = finer.buckets[2 * i];
        const auto& b = finer.buckets[2 * i + 1];
        level.buckets[i] = { std::min (a.minL, b.minL), std::max (a.maxL, b.maxL), std::min (a.minR, b.minR), std::max (a.maxR, b.maxR) };
    }
}

/** Appends the crossings of s (the first channel, or the mean of two); false when stopped. */
template <typename ShouldStop>
bool scanCrossings (std::vector<CrossingRun>& runs, const float* left, const float* right, juce::int64 n, ShouldStop&& shouldStop)
{
    const auto at = [left, right] (juce::int64 k) noexcept { return right != nullptr ? (left[k] + right[k]) * 0.5f : left[k]; };
    runs.reserve ((size_t) std::min<juce::int64> (n / 64, 16384));
    auto previous = n > 0 ? at (0) : 0.0f;

    // Starts at 1 because sample 0 has no predecessor. The previous value is carried from chunk to
    // chunk, so a crossing on a chunk border is found too.
    for (juce::int64 chunk = 1; chunk < n; chunk += SamplePeakCache::exitCheckInterval)
    {
        if (shouldStop())
            return false;

        const auto end = std::min (n, chunk + SamplePeakCache::exitCheckInterval);

        for (auto k = chunk; k < end; ++k)
        {
            const auto current = at (k);

            if ((previous <= 0.0f && current >= 0.0f) || (previous >= 0.0f && current <= 0.0f))
            {
                // Extending the last run when k follows it directly keeps the runs sorted and
                // apart, which the binary search in nearestCrossing relies on.
                if (! runs.empty() && runs.back().last == (int32_t) k - 1)
                    runs.back().last = (int32_t) k;
                else
                    runs.push_back ({ (int32_t) k, (int32_t) k });
            }

            previous = current;
        }
    }

    // A sample that never crosses gets index 0 as its one crossing, so for a usable sample
    // nearestCrossing has an answer and a marker close enough to the beginning snaps to 0.
    if (runs.empty())
        runs.push_back ({ 0, 0 });

    return true;
}

/** No levels, no crossings, no columns, sample count 0, for the request. */
SamplePeakCache::PeakSet emptyResult (juce::int64 generation, juce::int64 key)
{
    SamplePeakCache::PeakSet set;
    set.generation = generation;
    set.key = key;
    return set;
}
} // namespace

//==============================================================================
SamplePeakCache::SamplePeakCache() : juce::Thread ("ORVANE Sample Peak Cache")
{
    startThread (juce::Thread::Priority::normal);
}

SamplePeakCache::~SamplePeakCache()
{
    // Never killed: a computation looks at the exit flag every 65,536 samples.
    signalThreadShouldExit();
    // The worker sleeps on this event, so the exit flag alone would leave it waiting. The flag is
    // set first so that the worker sees it on waking.
    wake.signal();
    waitForThreadToExit (-1);
}

void SamplePeakCache::requestPeaks (std::shared_ptr<const ORVANE::Sampling::SampleAsset> sample, juce::int64 key)
{
    // The first generation is 1, which leaves 0 free to mean "no request taken" in run().
    const auto generation = ++requestCounter;
    const auto length = sample != nullptr ? sample->lengthSamples : 0;
    std::shared_ptr<const ORVANE::Sampling::SampleAsset> released;

    {
        const juce::ScopedLock sl (lock);
        // The old asset is moved out here because dropping its last reference may free a whole
        // sample buffer, and the worker should not wait on the lock for that.
        released = std::exchange (pendingSample, std::move (sample));
        pendingKey = key;
        pendingGeneration = generation;
        pending = true;
        peaksReady = false;
        publishedLevels.clear();
        publishedCrossings.clear();
        // The key and length are those of the new request before its peaks exist. Until publish
        // runs, snapToZeroCrossing therefore clamps to the new length but finds no crossing to
        // move to.
        publishedKey = key;
        publishedNumSamples = length;
    }

    released.reset(); // outside the lock
    wake.signal();
    sendChangeMessage();
}

void SamplePeakCache::copyPeaksForWidth (int columns, std::vector<PeakBucket>& out) const
{
    out.clear();
    const juce::ScopedLock sl (lock);

    if (publishedLevels.empty())
        return;

    // For 700 columns the level of 512 wins (188 away, against 324 for 1024). For 768 columns both
    // are 256 away and the tie goes to 1024.
    const auto t = std::max (columns, 1);
    const auto* choice = &publishedLevels.front();

    for (const auto& level : publishedLevels)
    {
        const auto distance = std::abs (level.numBuckets - t);
        const auto best = std::abs (choice->numBuckets - t);

        if (distance < best || (distance == best && level.numBuckets >= t))
            choice = &level;
    }

    out.assign (choice->buckets.begin(), choice->buckets.end());
}

// With the runs 100..100 and 200..250, position 220 lies in a run and is returned as it is, 150 is
// 50 from both sides and goes to 200, 300 goes back to 250 and 50 goes on to 100.
juce::int64 SamplePeakCache::nearestCrossing (juce::int64 p) const
{
    if (publishedCrossings.empty())
        return -1;

    // The first run that ends at or after p holds p or the first crossing after it.
    const auto after = std::lower_bound (publishedCrossings.begin(), publishedCrossings.end(), p,
                                         [] (const CrossingRun& run, juce::int64 v) { return run.last < v; });

    if (after != publishedCrossings.end() && after->first <= p)
        return p;

    if (after == publishedCrossings.begin())
        return after->first;

    // There is a run before this point even when the search reached the end: the list is not empty
    // and the search did not stop at its beginning.
    const juce::int64 before = std::prev (after)->last;

    if (after == publishedCrossings.end())
        return before;

    return (after->first - p) <= (p - before) ? (juce::int64) after->first : before;
}

juce::int64 SamplePeakCache::snapToZeroCrossing (juce::int64 position, int radius) const
{
    const auto n = publishedNumSamples.load();

    if (n <= 0)
        return position;

    // In a sample of 48000, position 50000 becomes 47999 before the search. With a crossing at
    // 1100, position 1000 moves there for a radius of 128 and stays for a radius of 64.
    const auto p = juce::jlimit<juce::int64> (0, n - 1, position);
    const auto r = (juce::int64) std::max (radius, 1);
    const juce::ScopedLock sl (lock);
    const auto nearest = nearestCrossing (p);

    return nearest >= 0 && std::abs (nearest - p) <= r ? nearest : p;
}

// Unlike snapToZeroCrossing this neither clamps the index nor raises the radius to 1, so radius 0
// asks about the index itself.
bool SamplePeakCache::hasZeroCrossingWithin (juce::int64 index, int radius) const
{
    const juce::ScopedLock sl (lock);
    const auto nearest = nearestCrossing (index);
    return nearest >= 0 && std::abs (nearest - index) <= (juce::int64) radius;
}

bool SamplePeakCache::copyGrainColumns (juce::int64 key, GrainColumns& out) const
{
    const juce::ScopedLock sl (lock);

    // Both tests are needed: requestPeaks changes the key at once but leaves publishedColumns as
    // they were, so without peaksReady the previous sample's columns would pass under the new key.
    if (! peaksReady.load() || publishedKey.load() != key)
        return false;

    out = publishedColumns;
    return true;
}

bool SamplePeakCache::isUsable (const ORVANE::Sampling::SampleAsset* sample) noexcept
{
    // The length must equal the buffer's because the scans read lengthSamples values straight from
    // the channel pointers.
    return sample != nullptr && (sample->numChannels == 1 || sample->numChannels == 2) && sample->lengthSamples > 0
           && sample->lengthSamples == sample->buffer.getNumSamples() && sample->buffer.getNumChannels() >= 1;
}

bool SamplePeakCache::scanGrainColumns (const ORVANE::Sampling::SampleAsset& sample, GrainColumns& columns,
                                        const std::function<bool()>& shouldStop)
{
    columns.fill (0.0f);

    if (! isUsable (&sample))
        return true;

    const auto length = sample.lengthSamples;
    const auto channels = sample.buffer.getNumChannels();
    juce::int64 sinceCheck = 0;

    for (int j = 0; j < numGrainColumns; ++j)
    {
        const auto from = (juce::int64) j * length / numGrainColumns;
        // A sample shorter than 256 still gives each column one sample, so neighbours repeat: with
        // 100 samples, columns 0, 1 and 2 read sample 0 and column 3 reads sample 1.
        const auto to = std::min (length, std::max (from + 1, (juce::int64) (j + 1) * length / numGrainColumns));
        auto peak = 0.0f;

        for (int c = 0; c < channels; ++c)
        {
            const auto range = juce::FloatVectorOperations::findMinAndMax (sample.buffer.getReadPointer (c) + from, (int) (to - from));
            // Both ends of the range count, since the loudest sample may be negative: -0.9 to 0.4
            // gives 0.9.
            peak = std::max ({ peak, std::abs (range.getStart()), std::abs (range.getEnd()) });
        }

        columns[(size_t) j] = juce::jlimit (0.0f, 1.0f, peak);

        if ((sinceCheck += to - from) >= exitCheckInterval)
        {
            sinceCheck = 0;

            if (shouldStop && shouldStop())
                return false;
        }
    }

    return true;
}

std::vector<juce::int64> SamplePeakCache::expandCrossings (const std::vector<CrossingRun>& runs)
{
    std::vector<juce::int64> indices;

    // The runs 3..5 and 9..9 give 3, 4, 5, 9. The 64-bit counter can step past the largest 32-bit
    // index without overflowing.
    for (const auto& run : runs)
        for (juce::int64 k = run.first; k <= run.last; ++k)
            indices.push_back (k);

    return indices;
}

//==============================================================================
SamplePeakCache::PeakSet SamplePeakCache::computePeaks (const std::shared_ptr<const ORVANE::Sampling::SampleAsset>& sample,
                                                        juce::int64 key, juce::int64 generation) const
{
    PeakSet result;
    result.key = key;
    result.generation = generation;

#if ORVANE_TEST_SEAMS
    ++computationsForTesting;
    const juce::ScopeGuard counted { [] { --computationsForTesting; } };

    // The exit flag ends the hold too, so destroying a cache while computations are held does not
    // hang.
    while (holdComputationsForTesting.load() && ! threadShouldExit())
        juce::Thread::sleep (1);

    if (failNextComputationForTesting.exchange (false))
        throw std::bad_alloc();
#endif

    if (! isUsable (sample.get()))
        return result;

    const auto n = sample->lengthSamples;
    const auto* left = sample->buffer.getReadPointer (0);
    // Goes by the buffer's channel count, not by numChannels, so the second pointer is asked for
    // only where that channel exists.
    const auto* right = sample->buffer.getNumChannels() >= 2 ? sample->buffer.getReadPointer (1) : nullptr;
    const auto shouldStop = [this] { return threadShouldExit(); };
    const auto stopped = [&result] {
#if ORVANE_TEST_SEAMS
        ++stoppedComputationsForTesting;
#endif
        return emptyResult (result.generation, result.key);
    };

    std::vector<PeakLevel> levels ((size_t) numLevels);

    // The finest level from the samples, each coarser one from the next finer where the
    // counts halve exactly; short samples, whose counts stop at n, are scanned again.
    for (int l = numLevels - 1; l >= 0; --l)
    {
        // With 8192 samples or more only the finest level is scanned. With 1000 the counts are
        // 256, 512 and four times 1000; all but the level of 256 are scanned, and that one is
        // halved from 512.
        const auto count = (int) std::min<juce::int64> (levelBucketCounts[l], n);

        if (l < numLevels - 1 && levels[(size_t) l + 1].numBuckets == 2 * count)
            halveLevel (levels[(size_t) l], levels[(size_t) l + 1]);
        else if (! scanLevel (levels[(size_t) l], left, right, n, count, shouldStop))
            return stopped();
    }

    if (! scanCrossings (result.crossings, left, right, n, shouldStop) || ! scanGrainColumns (*sample, result.grainColumns, shouldStop))
        return stopped();

    // The levels go in last, once all scans are complete, because publish takes a set with levels
    // as ready.
    result.levels = std::move (levels);
    result.numSamples = n;
    return result;
}

void SamplePeakCache::publish (PeakSet&& result)
{
    {
        const juce::ScopedLock sl (lock);

        // requestPeaks raises the counter before it takes the lock. A result that passes this test
        // is thus the newest, or is cleared again by a request already waiting for the lock.
        if (requestCounter.load() != result.generation)
            return; // overtaken: the newer request has already woken the worker again

        publishedLevels = std::move (result.levels);
        publishedCrossings = std::move (result.crossings);
        publishedColumns = result.grainColumns;
        publishedKey = result.key;
        publishedNumSamples = result.numSamples;
        peaksReady = ! publishedLevels.empty();
    }

    // The change message is posted to the message thread, so no listener runs on the worker.
    sendChangeMessage();
}

void SamplePeakCache::run()
{
#if ORVANE_TEST_SEAMS
    ++runningWorkersForTesting;
    const juce::ScopeGuard counted { [] { --runningWorkersForTesting; } };
#endif

    while (! threadShouldExit())
    {
        std::shared_ptr<const ORVANE::Sampling::SampleAsset> sample;
        juce::int64 key = 0, generation = 0;

        {
            const juce::ScopedLock sl (lock);

            if (pending)
            {
                // Copied, not moved: pendingSample holds the asset until the next request replaces
                // it, and this copy keeps it alive if that happens during the computation.
                sample = pendingSample;
                key = pendingKey;
                generation = pendingGeneration;
                pending = false;
            }
        }

        if (generation == 0)
        {
            // A signal sent between the unlocking and this wait is kept by the event, so a request
            // made in that gap is not missed.
            wake.wait (-1);
            continue;
        }

        PeakSet result;

        try
        {
            result = computePeaks (sample, key, generation);
        }
        catch (const std::bad_alloc&)
        {
            // Running out of memory ends as an empty result: the worker lives on for the next
            // request and the views still get their change message.
            result = emptyResult (generation, key);
        }

        if (threadShouldExit())
            return;

        publish (std::move (result));
    }
}
