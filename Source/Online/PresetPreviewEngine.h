#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <memory>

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

    /** A decoded preview as the mix reads it. */
    struct DecodedPreview
    {
        juce::AudioBuffer<float> audio;
        std::atomic<int> numSamples { 0 };
    };

    /** Stops playback, cancels any fetch and forgets the current preview. Message thread. */
    void stop();

    /** Starts a decoded preview from its beginning. Message thread. */
    void play (std::shared_ptr<DecodedPreview> preview);

    /** Asks the mix to fade the preview out over 128 samples and stop. Any thread. */
    void requestStop() noexcept;

    /** Adds the playing preview to the first two channels of the output at -6 dB, faded in and
        out over 128 samples at its ends (and over a requested stop). Audio thread: never
        allocates, frees, locks or waits; the player frees a preview only after the mix left it.
    */
    void mixInto (juce::AudioBuffer<float>& output, int numSamples) noexcept;

    /** Invalidates the fetch in flight and removes the pool's pending jobs without waiting. */
    void cancelFetch();

    /** The number of worker threads of the pool (one). */
    int getNumPoolThreads() const noexcept { return pool.getNumThreads(); }

    //==============================================================================
    // Read by the processing block (audio thread), written under the player's lock.
    std::atomic<bool> prepared { false };
    std::atomic<double> previewSampleRate { defaultSampleRate };
    std::atomic<bool> isPlaying { false };
    std::atomic<bool> stopRequested { false };
    std::atomic<int> state { idle };
    std::atomic<int> playPosition { 0 };
    std::atomic<int> stopFadeCountdown { 0 };
    std::atomic<int> inMixCounter { 0 };

private:
    /** Detaches the current preview and frees it once no mix is reading it. */
    void releasePreview();

    std::shared_ptr<DecodedPreview> current;
    std::atomic<DecodedPreview*> mixSource { nullptr };

    juce::CriticalSection lock;
    juce::ThreadPool pool { 1 };
    std::atomic<uint64_t> requestGeneration { 0 };
    juce::String currentPreviewId;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetPreviewEngine)
};

} // namespace orvane::online
