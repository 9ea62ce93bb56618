#pragma once

#include "SampleAsset.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <array>
#include <atomic>
#include <deque>
#include <functional>
#include <memory>

namespace ORVANE::Sampling
{

/** What is recorded about an oscillator's sample: the content of a saved "OscSample" child. */
struct SampleAssetIdentity
{
    int oscillator = 0;                 // 1 or 2; 0 in a cleared record
    juce::String assetId;
    juce::String displayName;
    juce::String cachedRelativePath;    // "Samples/User/<hash>/<name>.wav" below the content folder
    juce::String originalPath;
    juce::String contentHash;
    int detectedRootNote = 60;
    bool rootDetected = false;
    double sourceSampleRate = 44100.0;
    int numChannels = 0;
    juce::int64 lengthSamples = 0;
    bool missing = false;               // the file could not be found when last looked for
};

/** Where a request's file comes from. */
enum class SampleLoadSource : int
{
    newFile = 0,        // a file the user chose
    cachedCopy = 1,     // the canonical cache file of a stored identity
    originalFile = 2    // a stored identity's original path, or a file located for a missing sample
};

enum class SampleLoadStatus : int
{
    loaded = 0,
    rejected = 1,       // unsupported, outside the limits, or the wrong audio
    missing = 2,
    failed = 3,         // decoding or cache writing failed
    cancelled = 4,
    superseded = 5
};

/*  Turns sample files into decoded, hashed, cached sample assets for the two oscillators on its
    own worker thread, "ORVANE SampleAssetManager", so that neither the message thread nor the
    audio thread ever decodes a file.

    Requests queue first in, first out; a newer request of an oscillator supersedes its older
    ones, so only the last of several quick drops is decoded. Every request ends in exactly one
    LoadResult, delivered on the message thread, never after destruction has begun.
*/
class SampleAssetManager final : private juce::Thread
{
public:
    static constexpr juce::int64 maxDecodedBytes = 134217728;    // 128 MiB of float data

    /** A decode reads this many sample frames at a time and checks for a shutdown between reads. */
    static constexpr juce::int64 decodeChunkSamples = 65536;

    struct LoadRequest
    {
        int oscillator = 0;
        juce::int64 requestNumber = 0;
        juce::int64 callerStamp = 0;
        juce::File file;
        juce::String expectedContentHash;
        SampleAssetIdentity storedIdentity;
        bool hasStoredIdentity = false;
        SampleLoadSource source = SampleLoadSource::newFile;
        bool relink = false;
    };

    struct LoadResult
    {
        int oscillator = 0;
        juce::int64 requestNumber = 0;
        juce::int64 callerStamp = 0;
        bool relink = false;
        SampleLoadSource source = SampleLoadSource::newFile;
        SampleLoadStatus status = SampleLoadStatus::failed;
        juce::String message;
        std::shared_ptr<SampleAsset> asset;     // only when loaded
        SampleAssetIdentity identity;
    };

    using ResultCallback = std::function<void (LoadResult)>;

    /** Starts the worker. contentRoot holds the sample cache; onResult runs on the message
        thread for every finished request while the manager lives.
    */
    SampleAssetManager (const juce::File& contentRoot, ResultCallback onResult);

    /** Stops the worker and waits until it has left (a decode under way stops at its next
        chunk); queued requests end without results.
    */
    ~SampleAssetManager() override;

    //==============================================================================
    /** Any thread. Loads a file the user chose. Returns the request number, or 0 (nothing
        queued) for an oscillator other than 1 or 2.
    */
    juce::int64 requestLoad (int oscillator, const juce::File& file, juce::int64 callerStamp);

    /** Any thread. Loads a file located for a missing sample; it must hash to expectedHash
        unless that is empty.
    */
    juce::int64 requestLocate (int oscillator, const juce::File& file, juce::int64 callerStamp,
                               const juce::String& expectedHash);

    /** Any thread. Re-establishes a stored identity from file (its cached copy or its original). */
    juce::int64 requestRestore (int oscillator, const juce::File& file, juce::int64 callerStamp,
                                const SampleAssetIdentity& identity, SampleLoadSource source);

    /** Any thread. Makes every queued or running request of the oscillator stale. */
    void supersedePending (int oscillator);

    /** Any thread. The newest request number of the oscillator (0 for other numbers). */
    juce::int64 getLatestRequest (int oscillator) const noexcept;

    const juce::File& getContentRoot() const noexcept { return contentRoot; }

    /** The worker thread, for diagnostics. */
    const juce::Thread& getWorkerThread() const noexcept { return *this; }

    //==============================================================================
    /** Worker thread (and tests): runs the loading steps for one request and returns its result. */
    LoadResult load (const LoadRequest& request);

#if ORVANE_TEST_SEAMS
    /** Called by the worker after each decoded chunk with a query for a pending shutdown.
        Tests only: builds without the test suite have no such call.
    */
    using DecodeChunkHook = std::function<void (const std::function<bool()>& shutdownRequested)>;
    static void setDecodeChunkHookForTesting (DecodeChunkHook hook);
#endif

private:
    void run() override;
    juce::int64 enqueue (LoadRequest request);
    void deliver (LoadResult result);
    bool shouldStop() const;
    LoadResult loadFile (const LoadRequest& request, const juce::File& file, SampleLoadSource source, bool& hashMismatch);

    static bool isOscillator (int oscillator) noexcept { return oscillator == 1 || oscillator == 2; }

    juce::File contentRoot;
    ResultCallback onResult;
    std::shared_ptr<std::atomic<bool>> alive = std::make_shared<std::atomic<bool>> (true);

    juce::CriticalSection queueLock;
    std::deque<LoadRequest> queue;
    juce::WaitableEvent wakeUp;
    std::atomic<bool> exitRequested { false };
    std::atomic<juce::int64> requestCounter { 0 };
    std::array<std::atomic<juce::int64>, 3> latestRequest {};   // index 1 and 2

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SampleAssetManager)
};

} // namespace ORVANE::Sampling
