#pragma once

#include "Platform/HttpsTransport.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <memory>
#include <vector>

namespace orvane::online
{

/*  The player of catalogue preset previews, a member of the processor: load fetches an MP3
    preview from the maker's site on the player's one-thread pool ("ORVANE preset MP3 preview"),
    decodes and resamples it to the output rate, and publishes it; the processing block mixes
    it into the output at -6 dB, faded in and out over 128 frames.

    Requests. Only addresses that pass the product's address rule are fetched (https, the
    maker's host or its "www." form, no user information, no port but 443); at most three
    redirects are followed by hand, each target checked by the same rule. The body is bounded
    (20 MiB, declared and counted), must be MPEG audio, and a body that breaks off or ends short
    of its length fails the request; no shortened clip is ever published. Clips are bounded to
    60 s and 2^23 frames, decoded within 5 s. A newer load, cancelFetch, stop and the destructor
    make the running request stale and cancel its transfer at once; a stale request changes
    nothing. Every failure reads as one "Preview ..." sentence in the snapshot.

    Threads. Requests and the editor's toggle, stop and snapshot run on the message thread; the
    fetch and decode on the pool thread; the mix on the audio thread, where it never locks,
    allocates or frees. The mix raises activeMixers before it loads audioClip, so a publisher
    frees a replaced clip only when no mix is inside. The audio thread owns the play position
    and the fade-out counter; other threads ask it to rewind or to fade out through atomic
    requests it takes at the start of a block.
*/
class PresetPreviewEngine
{
public:
    enum State
    {
        Idle = 0,
        Loading = 1,
        Playing = 2,
        Stopped = 3,
        Failed = 4
    };

    static constexpr double defaultSampleRate = 44100.0;
    static constexpr int teardownTimeoutMs = 5000;
    static constexpr int fadeFrames = 128;
    static constexpr float gain = 0.5011872f;              // -6 dB
    static constexpr juce::int64 maxPreviewBytes = 20971520;
    static constexpr double maxPreviewSeconds = 60.0;
    static constexpr juce::int64 maxPreviewFrames = 8388608;
    static constexpr int maxRedirects = 3;
    static constexpr int connectTimeoutMs = 15000;
    static constexpr int totalTimeoutMs = 120000;
    static constexpr double decodeTimeoutMs = 5000.0;

    /** A decoded clip: two channels at the output rate, owned by the player. */
    struct DecodedPreview
    {
        juce::int64 generation = 0;
        juce::AudioBuffer<float> audio;
    };

    /** The player's status, as the details pane shows it. */
    struct Snapshot
    {
        int state = Idle;
        juce::int64 generation = 0;
        double progress = 0.0;      // play position over clip length, 0..1
        juce::String url, message;
    };

    PresetPreviewEngine();

    /** stop(); waits for the pool (a job ends at once, its transfer cancelled) and frees the
        clips once no mix is inside.
    */
    ~PresetPreviewEngine();

    /** Starts fetching the trimmed URL (message thread); the previous preview fades out. A
        refused URL fails at once. Returns the request's generation.
    */
    juce::int64 load (const juce::String& url);

    /** The address rule of previews: https, the maker's host or "www." form, no user
        information, no port but 443.
    */
    static bool isApprovedPreviewUrl (const juce::String& url);

    /** Makes the running request stale, drops queued ones and cancels its transfer. */
    void cancelFetch();

    /** cancelFetch, then silent at once, Idle, URL and message cleared. */
    void stop();

    /** The processor's prepare: the output rate (a change of more than 0.5 Hz stops the player),
        then prepared. Not while the audio thread mixes.
    */
    void prepare (double sampleRate);

    /** The processor's release: not prepared, stop(). */
    void release();

    /** Adds the playing clip to the first two channels of the output (audio thread). */
    void mixInto (juce::AudioBuffer<float>& output, int numSamples) noexcept;

    //==============================================================================
    /** The editor's toggle: the same URL with its clip published fades it out (playing) or
        restarts it from the start (not playing); anything else loads the URL.
    */
    void toggle (const juce::String& url);

    /** The editor's stop: cancelFetch, a 128-frame fade-out (playing) or a rewind, Idle, URL
        and message cleared.
    */
    void stopWithFade();

    /** State, generation and progress without a lock; URL and message under theirs. */
    Snapshot getSnapshot() const;

    int getState() const noexcept { return state.load(); }
    bool isPlaying() const noexcept { return playing.load(); }
    double getOutputSampleRate() const noexcept { return outputSampleRate.load(); }
    int getNumPoolThreads() const noexcept { return pool.getNumThreads(); }

    /** The published clip's length in frames; 0 before the first. */
    int getClipLength() const noexcept { return publishedLength.load(); }

   #if ORVANE_TEST_SEAMS
    /** Publishes a clip for the current generation as a finished download would. */
    void publishForTesting (juce::AudioBuffer<float> audio);

    /** Replace the transfer's stall limit and its whole-exchange limit; zero restores the default. */
    static void setStallTimeoutForTesting (int milliseconds);
    static void setTotalTimeoutForTesting (int milliseconds);
#endif

    class LoadJob;

private:
    struct Fetched;

    void fadeOutOrRewind();
    void failLoad (juce::int64 generation, const juce::String& text);
    void setMessage (const juce::String& text);
    bool isStale (juce::int64 generation, const juce::ThreadPoolJob* job) const;
    void runLoad (juce::int64 generation, const juce::String& url, const juce::ThreadPoolJob* job);
    bool fetch (juce::int64 generation, const juce::String& url, const juce::ThreadPoolJob* job, juce::MemoryBlock& body);
    void decodeAndPublish (juce::int64 generation, const juce::MemoryBlock& body, const juce::ThreadPoolJob* job);
    void publish (std::unique_ptr<DecodedPreview> clip);
    void cancelActiveTransfer();
    void freeRetiredClipsWhenNoMixIsInside();

    // Engine lock: state changes, generations and publication from the other threads.
    juce::CriticalSection engineLock;

    std::atomic<int> state { Idle };
    std::atomic<double> outputSampleRate { defaultSampleRate };
    std::atomic<bool> prepared { false };
    std::atomic<bool> playing { false };
    std::atomic<juce::int64> generationCounter { 0 };
    std::atomic<juce::int64> currentGeneration { 0 };
    std::atomic<int> publishedLength { 0 };

    // Requests the audio thread takes at the start of a block.
    std::atomic<bool> rewindRequested { false };
    std::atomic<bool> fadeOutRequested { false };

    // The audio thread's own (others read the position for the snapshot only).
    std::atomic<int> playPosition { 0 };
    int fadeOutRemaining = 0;
    bool fadingOut = false;

    std::atomic<int> activeMixers { 0 };
    std::atomic<DecodedPreview*> audioClip { nullptr };

    juce::CriticalSection clipLock;
    std::unique_ptr<DecodedPreview> currentClip;
    std::vector<std::unique_ptr<DecodedPreview>> retiredClips;

    mutable juce::CriticalSection urlLock;
    juce::String url, message;

    juce::CriticalSection streamLock;
    platform::HttpsCancellation* activeTransfer = nullptr;

    juce::ThreadPool pool { 1 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetPreviewEngine)
};

} // namespace orvane::online
