/*
 * Takes load requests for two oscillators from other threads, decodes them one at a time on a
 * worker and posts the results to the message thread. The request functions number a request,
 * queue it and wake the worker; run answers stale ones as superseded and passes the others through
 * load and loadFile to deliver. Loading checks the file, decodes it in chunks, cleans and measures
 * the samples, hashes them and makes sure a cache copy exists before it fills in the asset and its
 * identity. The queue is guarded by queueLock, while request numbers and shutdown flags are
 * atomics.
 */
#include "SampleAssetManager.h"

#include "SampleCache.h"
#include "Platform/AudioDecoders.h"
#include "Platform/FileAccess.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace ORVANE::Sampling
{
namespace
{
// The largest 32-bit int, because AudioBuffer sizes and the read offsets in loadFile are ints.
constexpr juce::int64 maxLengthSamples = 2147483647;

/** The file a stored original path names, or an empty File: a path that is not absolute here
    (a Windows path such as "C:\Samples\kick.wav") names nothing.
*/
juce::File fileFromStoredPath (const juce::String& path)
{
    // Without this check juce::File would resolve such text against the current working directory.
    return juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
}

// Echoes the request's numbers and flags so the receiver can match result to request. The asset
// stays null and the identity stays at its defaults; makeMissingResult and a successful loadFile
// fill in what they need afterwards.
SampleAssetManager::LoadResult makeResult (const SampleAssetManager::LoadRequest& request,
                                           SampleLoadStatus status, const juce::String& message)
{
    SampleAssetManager::LoadResult result;
    result.oscillator = request.oscillator;
    result.requestNumber = request.requestNumber;
    result.callerStamp = request.callerStamp;
    result.relink = request.relink;
    result.source = request.source;
    result.status = status;
    result.message = message;
    return result;
}

// Starts from the stored identity, if there is one, so its hash and names survive while the file
// is gone, and fills only empty fields from the file looked for. A new file /a/kick.wav that is
// not there yields display name "kick.wav" and original path "/a/kick.wav"; a stored name "Kick"
// would be kept.
SampleAssetManager::LoadResult makeMissingResult (const SampleAssetManager::LoadRequest& request, const juce::File& file)
{
    const auto path = file.getFullPathName();
    auto result = makeResult (request, SampleLoadStatus::missing, "Sample file is missing: " + path);
    auto& identity = result.identity;

    if (request.hasStoredIdentity)
        identity = request.storedIdentity;

    // The request decides the oscillator, since a stored record may carry another number or 0.
    identity.oscillator = request.oscillator;

    if (identity.displayName.isEmpty())
        identity.displayName = file.getFileName();

    if (identity.originalPath.isEmpty())
        identity.originalPath = path;

    identity.missing = true;
    return result;
}
} // namespace

#if ORVANE_TEST_SEAMS
namespace
{
std::mutex decodeChunkHookMutex;
SampleAssetManager::DecodeChunkHook decodeChunkHook;

// Returns a copy made under the mutex, so the worker runs the hook unlocked and a hook that blocks
// cannot hold up a thread replacing it.
SampleAssetManager::DecodeChunkHook getDecodeChunkHook()
{
    const std::lock_guard lock (decodeChunkHookMutex);
    return decodeChunkHook;
}
} // namespace

void SampleAssetManager::setDecodeChunkHookForTesting (DecodeChunkHook hook)
{
    const std::lock_guard lock (decodeChunkHookMutex);
    decodeChunkHook = std::move (hook);
}
#endif

//==============================================================================
SampleAssetManager::SampleAssetManager (const juce::File& root, ResultCallback callback)
    : juce::Thread ("ORVANE SampleAssetManager"),
      contentRoot (root),
      onResult (std::move (callback))
{
    // Started in the body, when all members exist, because run uses the queue, the event and the
    // flags at once.
    startThread (juce::Thread::Priority::normal);
}

SampleAssetManager::~SampleAssetManager()
{
    // The worker is never killed: a decode checks the exit flag between chunks, so the wait
    // ends within one chunk's read, and nothing the worker uses is freed before it has left.
    exitRequested = true;
    // Results already posted to the message thread share this flag, so clearing it turns them into
    // no-ops even after the manager is gone.
    alive->store (false);
    signalThreadShouldExit();
    wakeUp.signal();
    waitForThreadToExit (-1);

    const juce::ScopedLock lock (queueLock);
    queue.clear();
}

//==============================================================================
juce::int64 SampleAssetManager::requestLoad (int oscillator, const juce::File& file, juce::int64 callerStamp)
{
    LoadRequest request;
    request.oscillator = oscillator;
    request.callerStamp = callerStamp;
    request.file = file;
    return enqueue (std::move (request));
}

// Carries no stored identity, so the result's identity is built from the located file alone; only
// the expected hash ties it to the missing sample.
juce::int64 SampleAssetManager::requestLocate (int oscillator, const juce::File& file, juce::int64 callerStamp,
                                               const juce::String& expectedHash)
{
    LoadRequest request;
    request.oscillator = oscillator;
    request.callerStamp = callerStamp;
    request.file = file;
    request.expectedContentHash = expectedHash;
    request.source = SampleLoadSource::originalFile;
    request.relink = true;
    return enqueue (std::move (request));
}

juce::int64 SampleAssetManager::requestRestore (int oscillator, const juce::File& file, juce::int64 callerStamp,
                                                const SampleAssetIdentity& identity, SampleLoadSource source)
{
    LoadRequest request;
    request.oscillator = oscillator;
    request.callerStamp = callerStamp;
    request.file = file;
    // An asset's assetId is its content hash too, so it can stand in for an empty contentHash.
    // When both are empty, loadFile accepts whatever audio it finds.
    request.expectedContentHash = identity.contentHash.isNotEmpty() ? identity.contentHash : identity.assetId;
    request.storedIdentity = identity;
    request.hasStoredIdentity = true;
    request.source = source;
    request.relink = true;
    return enqueue (std::move (request));
}

// Takes a fresh number that no request carries, so every request of this oscillator already in the
// queue fails the comparison in run. The counter is shared by both oscillators, so one
// oscillator's numbers rise but may skip.
void SampleAssetManager::supersedePending (int oscillator)
{
    if (isOscillator (oscillator))
        latestRequest[(size_t) oscillator].store (++requestCounter);
}

// Numbers start at 1, so 0 never names a request; a valid oscillator also reports 0 until its
// first one.
juce::int64 SampleAssetManager::getLatestRequest (int oscillator) const noexcept
{
    return isOscillator (oscillator) ? latestRequest[(size_t) oscillator].load() : 0;
}

juce::int64 SampleAssetManager::enqueue (LoadRequest request)
{
    if (! isOscillator (request.oscillator))
        return 0;

    // The number must be published before the request is queued. Otherwise the worker could take
    // the request, still see the previous number as the latest and answer it as superseded.
    request.requestNumber = ++requestCounter;
    latestRequest[(size_t) request.oscillator].store (request.requestNumber);

    {
        const juce::ScopedLock lock (queueLock);
        queue.push_back (std::move (request));
    }

    wakeUp.signal();
    return latestRequest[(size_t) request.oscillator].load();
}

//==============================================================================
void SampleAssetManager::run()
{
    while (! threadShouldExit() && ! exitRequested)
    {
        LoadRequest request;
        bool hasRequest = false;

        {
            // The lock covers only the removal from the queue, so callers never wait for a decode.
            const juce::ScopedLock lock (queueLock);

            if (! queue.empty())
            {
                request = std::move (queue.front());
                queue.pop_front();
                hasRequest = true;
            }
        }

        // The event keeps a signal raised between the empty check and the wait, so a request
        // queued in that gap is not lost. One signal may stand for several requests, which is why
        // the loop waits only after finding the queue empty.
        if (! hasRequest)
        {
            // Every request and the shutdown signal the event, so an idle loader sleeps until then.
            wakeUp.wait (-1);
            continue;
        }

        // Tested once, just before loading. With requests 5 and 6 queued for oscillator 1 the
        // latest is 6, so 5 is answered without opening its file and 6 is decoded. A request
        // overtaken during its decode still delivers its own status, with its number to compare
        // against getLatestRequest.
        if (isOscillator (request.oscillator) && request.requestNumber == getLatestRequest (request.oscillator))
            deliver (load (request));
        else
            deliver (makeResult (request, SampleLoadStatus::superseded, "Superseded by a newer sample request."));
    }
}

void SampleAssetManager::deliver (LoadResult result)
{
    // The lambda captures copies instead of this, so it can run after the manager has been
    // destroyed.
    auto flag = alive;
    auto callback = onResult;

    juce::MessageManager::callAsync ([flag, callback, result = std::move (result)]
    {
        if (flag != nullptr && flag->load() && callback != nullptr)
            callback (result);
    });
}

bool SampleAssetManager::shouldStop() const
{
    return exitRequested || threadShouldExit();
}

//==============================================================================
SampleAssetManager::LoadResult SampleAssetManager::load (const LoadRequest& request)
{
    bool hashMismatch = false;
    auto result = loadFile (request, request.file, request.source, hashMismatch);

    // A cached copy is trusted only while its audio is still what the identity names; a damaged
    // or replaced copy falls back to the original file, which must then hash to the identity.
    if (hashMismatch && request.source == SampleLoadSource::cachedCopy)
    {
        const auto original = request.hasStoredIdentity ? fileFromStoredPath (request.storedIdentity.originalPath) : juce::File();

        // Passing originalFile keeps loadFile from reusing the stored cache path, so a fresh copy
        // is written. The result's source still reads cachedCopy, because it echoes the request.
        if (orvane::platform::isRegularFile (original))
            return loadFile (request, original, SampleLoadSource::originalFile, hashMismatch);

        return makeMissingResult (request, original != juce::File() ? original : request.file);
    }

    return result;
}

SampleAssetManager::LoadResult SampleAssetManager::loadFile (const LoadRequest& request, const juce::File& file,
                                                             SampleLoadSource source, bool& hashMismatch)
{
    // Reset on entry because load passes the same variable again for its second attempt.
    hashMismatch = false;

    if (shouldStop())
        return makeResult (request, SampleLoadStatus::cancelled, "Sample load cancelled.");

    // Only regular files are opened: a FIFO or a device would block or never end.
    if (file == juce::File() || ! orvane::platform::isRegularFile (file))
        return makeMissingResult (request, file);

    auto [reader, declaredLength] = orvane::platform::openAudioFile (file);

    if (reader == nullptr)
        return makeResult (request, SampleLoadStatus::rejected, "Unsupported or unreadable sample file: " + file.getFileName());

    const auto channels = (int) reader->numChannels;

    // The limits hold for the length the file declares; within them, a file that holds fewer
    // frames than it declares loads the frames it holds.
    const auto length = (juce::int64) reader->lengthInSamples;

    if (channels != 1 && channels != 2)
        return makeResult (request, SampleLoadStatus::rejected, "ORVANE V1 accepts mono or stereo samples only.");

    if (length < 1 || declaredLength > maxLengthSamples)
        return makeResult (request, SampleLoadStatus::rejected, "Sample length is unsupported.");

    // Four bytes per float sample: the limit is 33554432 frames in mono and 16777216 in stereo.
    // The length check above keeps this product far from 64-bit overflow.
    if ((juce::int64) channels * declaredLength * 4 > maxDecodedBytes)
        return makeResult (request, SampleLoadStatus::rejected, "Sample exceeds the 128 MB decoded-memory limit per oscillator.");

    auto asset = std::make_shared<SampleAsset>();
    auto& buffer = asset->buffer;
    buffer.setSize (channels, (int) length);
    buffer.clear();

    for (juce::int64 start = 0; start < length; start += decodeChunkSamples)
    {
        if (shouldStop())
            return makeResult (request, SampleLoadStatus::cancelled, "Sample load cancelled.");

        // The last chunk is shorter: 150000 frames are read as 65536, 65536 and 18928.
        const auto count = (int) std::min<juce::int64> (decodeChunkSamples, length - start);

        if (! reader->read (&buffer, (int) start, count, start, true, channels > 1))
            return makeResult (request, SampleLoadStatus::failed, "Failed to decode sample file: " + file.getFileName());

       #if ORVANE_TEST_SEAMS
        if (const auto hook = getDecodeChunkHook())
            hook ([this] { return shouldStop(); });
       #endif
    }

    if (shouldStop())
        return makeResult (request, SampleLoadStatus::cancelled, "Sample load cancelled.");

    double sumSquares = 0.0;
    float peak = 0.0f;

    for (int c = 0; c < channels; ++c)
    {
        auto* data = buffer.getWritePointer (c);

        for (int i = 0; i < (int) length; ++i)
        {
            // Replaced before measuring, as a single NaN or infinity would spoil the sum of
            // squares.
            if (! std::isfinite (data[i]))
                data[i] = 0.0f;

            sumSquares += (double) data[i] * (double) data[i];
            peak = std::max (peak, std::abs (data[i]));
        }
    }

    const auto sampleRate = reader->sampleRate;
    reader.reset();

    // Covers the decoded samples and their rate, not the file's bytes, so a file's name or
    // metadata does not affect it.
    const auto contentHash = computeSampleContentHash (buffer, sampleRate);

    if (request.expectedContentHash.isNotEmpty() && request.expectedContentHash != contentHash)
    {
        // Rejected is also the status for unsupported files, so this separate flag tells load that
        // the audio was readable but different.
        hashMismatch = true;
        return makeResult (request, SampleLoadStatus::rejected, "Located sample does not match the preset sample hash.");
    }

    juce::String relativePath;
    juce::File cacheFile;

    if (source == SampleLoadSource::cachedCopy && request.hasStoredIdentity)
    {
        const auto stored = resolveSampleCacheFile (contentRoot, request.storedIdentity.cachedRelativePath, contentHash);

        // The existing copy is reused only if the stored path resolves to the very file just
        // decoded and verified; otherwise the path stays empty and a copy is written below.
        if (stored != juce::File() && stored == file)
        {
            relativePath = request.storedIdentity.cachedRelativePath;
            cacheFile = stored;
        }
    }

    if (relativePath.isEmpty())
    {
        relativePath = makeSampleCacheRelativePath (contentHash, makeSampleCacheFileName (file.getFileName()));
        cacheFile = contentRoot.getChildFile (relativePath);
        juce::String error;

        // A failed cache write fails the whole load, although the audio is already decoded, so a
        // loaded result always names a cache file.
        if (! writeCanonicalSampleWav (cacheFile, buffer, sampleRate, error))
            return makeResult (request, SampleLoadStatus::failed, error);
    }

    const auto& stored = request.storedIdentity;
    // A stored path that is not absolute on this platform gives way to the loaded file's path in
    // the asset, while the identity further down keeps the stored text unchanged.
    const auto storedOriginal = request.hasStoredIdentity ? fileFromStoredPath (stored.originalPath) : juce::File();

    asset->assetId = contentHash;
    asset->displayName = request.hasStoredIdentity && stored.displayName.isNotEmpty() ? stored.displayName : file.getFileName();
    asset->originalPath = storedOriginal != juce::File() ? storedOriginal.getFullPathName() : file.getFullPathName();
    asset->cachedFilePath = cacheFile.getFullPathName();
    asset->sampleRate = sampleRate;
    asset->numChannels = channels;
    asset->lengthSamples = length;
    asset->contentHash = contentHash;
    asset->peak = peak;
    // Averages over all samples of all channels: two channels of four frames at 0.5 sum to 2.0,
    // and 2.0 / 8 has the root 0.5.
    asset->rms = (float) std::sqrt (sumSquares / (double) std::max<juce::int64> (1, (juce::int64) channels * length));
    asset->detectOnsets();

    auto result = makeResult (request, SampleLoadStatus::loaded, "Sample loaded.");
    auto& identity = result.identity;

    // Stored values win for the names and hashes, which are filled in below only where empty.
    if (request.hasStoredIdentity)
        identity = stored;

    identity.oscillator = request.oscillator;

    if (identity.assetId.isEmpty())
        identity.assetId = asset->assetId;

    if (identity.displayName.isEmpty())
        identity.displayName = asset->displayName;

    if (identity.contentHash.isEmpty())
        identity.contentHash = asset->contentHash;

    // Replaced even when a stored path exists, since the copy just written may lie elsewhere.
    identity.cachedRelativePath = relativePath;

    if (identity.originalPath.isEmpty())
        identity.originalPath = file.getFullPathName();

    identity.detectedRootNote = asset->rootNote;
    identity.rootDetected = asset->rootDetected;
    identity.sourceSampleRate = asset->sampleRate;
    identity.numChannels = asset->numChannels;
    identity.lengthSamples = asset->lengthSamples;
    identity.missing = false;

    result.asset = std::move (asset);
    return result;
}

} // namespace ORVANE::Sampling
