#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

namespace orvane::online
{

/*  The player of catalogue preset previews, mixed into the processor's output by the
    processing block. It owns a one-thread pool for fetching and decoding previews.

    Fetching and decoding are not part of this build yet: no job is ever queued, nothing is
    ever playing, and the mix in the processing block finds the player idle.
*/
class PresetPreviewEngine
{
public:
    /** Player states as the processing block reads them. */
    enum State
    {
        idle = 0,
        playing = 2,
        finished = 3
    };

    static constexpr double defaultSampleRate = 44100.0;

    /** Longest wait for the pool's jobs when the player is destroyed, in milliseconds. */
    static constexpr int teardownTimeoutMs = 5000;

    PresetPreviewEngine();
    ~PresetPreviewEngine();

    /** Stops playback, cancels any fetch and forgets the current preview. Message thread. */
    void stop();

    /** Invalidates the fetch in flight and removes the pool's pending jobs without waiting. */
    void cancelFetch();

    /** The number of worker threads of the pool (one). */
    int getNumPoolThreads() const noexcept { return pool.getNumThreads(); }

    /** Generation of fetch requests; a finished fetch of an older generation is dropped. */
    uint64_t getRequestGeneration() const noexcept { return requestGeneration.load(); }

    //==============================================================================
    // Read by the processing block (audio thread), written under the player's lock.
    bool prepared = false;
    std::atomic<double> previewSampleRate { defaultSampleRate };
    bool isPlaying = false;
    std::atomic<bool> stopRequested { false };
    std::atomic<int> state { idle };
    int playPosition = 0;
    int stopFadeCountdown = 0;
    std::atomic<int> inMixCounter { 0 };

private:
    juce::CriticalSection lock;
    juce::ThreadPool pool { 1 };
    std::atomic<uint64_t> requestGeneration { 0 };
    juce::String currentPreviewId;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetPreviewEngine)
};

} // namespace orvane::online
