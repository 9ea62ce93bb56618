#pragma once

#include <juce_events/juce_events.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace ORVANE::Sampling
{
struct SampleAsset;
}

/*  The sample editor's view of one oscillator's sample: six min/max peak levels (256 to 8192
    buckets) and the sample's zero crossings, computed on the cache's own worker thread, "ORVANE
    Sample Peak Cache", so that the waveform draws at any zoom and markers snap to a crossing
    without anything on the message thread reading the samples.

    The bay asks for new peaks with requestPeaks whenever its oscillator's sample changes; only
    the newest request is computed to the end and published. Every request and every published
    result sends a change message, on which the views repaint.

    Crossings are kept as runs of consecutive indices: silence crosses at every sample, and a
    run stores that as one entry, so a long quiet sample costs a few bytes instead of eight per
    sample. Snapping and the near-a-crossing test answer exactly as the plain list would.

    The worker sleeps until a request or the cache's end. It is never killed: a computation
    looks at the exit flag every 65,536 samples, so the destructor's wait is a few milliseconds
    even in the middle of a long sample. Every member except the worker's own loop is called on
    the message thread.
*/
class SamplePeakCache : public juce::ChangeBroadcaster
    , private juce::Thread
{
public:
    /** Min and max of the first channel, then of the second (a copy of the first for mono). */
    struct PeakBucket
    {
        float minL = 0.0f, maxL = 0.0f, minR = 0.0f, maxR = 0.0f;

        bool operator== (const PeakBucket& o) const noexcept
        {
            return minL == o.minL && maxL == o.maxL && minR == o.minR && maxR == o.maxR;
        }
    };

    struct PeakLevel
    {
        int numBuckets = 0;
        std::vector<PeakBucket> buckets;
    };

    /** The crossings first..last, every index of it a crossing. Runs ascend and never touch. */
    struct CrossingRun
    {
        int32_t first = 0, last = 0;
    };

    /** The grain view's level envelope: 256 columns of the largest absolute sample value. */
    static constexpr int numGrainColumns = 256;
    using GrainColumns = std::array<float, numGrainColumns>;

    struct PeakSet
    {
        std::vector<PeakLevel> levels; ///< six levels, or none
        std::vector<CrossingRun> crossings;
        juce::int64 generation = 0;
        juce::int64 key = 0;
        juce::int64 numSamples = 0; ///< 0 when there is no result
        GrainColumns grainColumns {};
    };

    static constexpr int numLevels = 6;
    static constexpr int levelBucketCounts[numLevels] { 256, 512, 1024, 2048, 4096, 8192 };
    static constexpr int exitCheckInterval = 65536; ///< samples between looks at the exit flag

    /** Starts the worker; nothing is pending and nothing is published. */
    SamplePeakCache();

    /** Signals the worker, wakes it and waits until it has stopped (never kills it). */
    ~SamplePeakCache() override;

    //==============================================================================
    /** Asks for the peaks of the sample (null allowed); key is the caller's tag, kept with the
        request and with the peaks published for it. Clears what was published and sends a
        change message at once, and another when the result is published.
    */
    void requestPeaks (std::shared_ptr<const ORVANE::Sampling::SampleAsset> sample, juce::int64 key);

    /** Fills the vector with the published level that suits a drawing that many columns wide:
        the level nearest in count to max (columns, 1), ties to the level at or above it, the
        last of equal counts. Empty while nothing is published.
    */
    void copyPeaksForWidth (int columns, std::vector<PeakBucket>& out) const;

    /** Where a marker put at the position lands: the position clamped to the published sample,
        moved to the nearest crossing (the later one on a tie) when that lies within
        max (radius, 1) samples. Unchanged positions while no sample is published.
    */
    juce::int64 snapToZeroCrossing (juce::int64 position, int radius) const;

    /** True when a published crossing lies within radius samples of the index (the index itself
        included); false while nothing is published.
    */
    bool hasZeroCrossingWithin (juce::int64 index, int radius) const;

    bool hasPeaks() const noexcept { return peaksReady.load(); }

    /** Copies the published grain columns when they belong to the key; false (out untouched)
        while nothing is published for it.
    */
    bool copyGrainColumns (juce::int64 key, GrainColumns& out) const;

    /** Column j covers floor (j L / 256) up to max (that + 1, floor ((j + 1) L / 256)), at most L;
        its value is the largest absolute sample over all channels there, clamped to 0..1.
        Zeros for an unusable sample; false when shouldStop answered true on the way.
    */
    static bool scanGrainColumns (const ORVANE::Sampling::SampleAsset& sample, GrainColumns& columns,
                                  const std::function<bool()>& shouldStop = {});

    /** The peak cache's rule for a sample it can use (1 or 2 channels, a length above 0 equal to
        its buffer's).
    */
    static bool isUsable (const ORVANE::Sampling::SampleAsset* sample) noexcept;
    juce::int64 getPublishedKey() const noexcept { return publishedKey.load(); }
    juce::int64 getPublishedNumSamples() const noexcept { return publishedNumSamples.load(); }

    /** The worker's computation: takes no lock and touches no member; stops with the empty
        result when the cache is being destroyed. A usable sample has 1 or 2 channels and a
        length above 0 equal to its buffer's sample count; any other gives the empty result.
    */
    PeakSet computePeaks (const std::shared_ptr<const ORVANE::Sampling::SampleAsset>& sample, juce::int64 key,
                          juce::int64 generation) const;

    /** The crossing runs spelled out as indices (for checks against a plain scan). */
    static std::vector<juce::int64> expandCrossings (const std::vector<CrossingRun>& runs);

#if ORVANE_TEST_SEAMS
    /** Tests only: computations wait at their start while held; the next computation throws
        std::bad_alloc; how many workers are inside their loop; how many computations are under
        way; how many stopped part way at the exit flag.
    */
    static inline std::atomic<bool> holdComputationsForTesting { false };
    static inline std::atomic<bool> failNextComputationForTesting { false };
    static inline std::atomic<int> runningWorkersForTesting { 0 };
    static inline std::atomic<int> computationsForTesting { 0 };
    static inline std::atomic<int> stoppedComputationsForTesting { 0 };
#endif

private:
    void run() override;
    void publish (PeakSet&& result);

    /** The nearest crossing to p in the published runs, or -1 when there are none. Lock held. */
    juce::int64 nearestCrossing (juce::int64 p) const;

    juce::CriticalSection lock;
    juce::WaitableEvent wake;

    std::shared_ptr<const ORVANE::Sampling::SampleAsset> pendingSample;
    juce::int64 pendingKey = 0;
    juce::int64 pendingGeneration = 0;
    bool pending = false;

    std::atomic<juce::int64> requestCounter { 0 };

    std::vector<PeakLevel> publishedLevels;
    std::vector<CrossingRun> publishedCrossings;
    GrainColumns publishedColumns {};
    std::atomic<juce::int64> publishedKey { 0 };
    std::atomic<juce::int64> publishedNumSamples { 0 };
    std::atomic<bool> peaksReady { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SamplePeakCache)
};
