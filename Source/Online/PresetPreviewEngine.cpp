/*
 * Fetches a remote MP3, decodes it into a stereo clip at the output rate and mixes it into the
 * audio output. load queues a job whose runLoad goes through fetch and decodeAndPublish to
 * publish, which hands the clip to mixInto through an atomic pointer. A generation number ties the
 * steps together: a load or a cancel takes a new number, and a job holding an older one gives up.
 * engineLock is taken first, with the url, clip and stream locks held one at a time inside it; the
 * audio thread takes none of them.
 */
#include "PresetPreviewEngine.h"

#include "OnlineEndpoints.h"
#include "Platform/AudioDecoders.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>

namespace orvane::online
{

namespace
{
    const juce::String notApproved { "Preview URL is not on an approved HTTPS host." };
    const juce::String redirectOffSite { "Preview redirect refused: target is not on an approved HTTPS host." };
    const juce::String connectionFailed { "Preview connection failed." };
    // tooLarge and notMpeg must stay objects that outlive a request, because PreviewBodyWriter
    // hands out their addresses as its refusal.
    const juce::String tooLarge { "Preview exceeds the 20 MiB limit." };
    const juce::String notMpeg { "Preview response is not MPEG audio." };

    // Also the interval between the stale and time checks of a decode: a clip of 1,440,000 frames
    // (30 s at 48 kHz) is made in 352 blocks.
    constexpr int decodeBlockFrames = 4096;

   #if ORVANE_TEST_SEAMS
    // Shared by every engine in the process and read when a fetch fills in its request, so a
    // change affects later fetches, not a running one. Zero or less selects the default.
    std::atomic<int> stallTimeoutForTesting { 0 };
    std::atomic<int> totalTimeoutForTesting { 0 };
   #endif

    int getStallTimeoutMs()
    {
       #if ORVANE_TEST_SEAMS
        if (const auto ms = stallTimeoutForTesting.load(); ms > 0)
            return ms;
       #endif
        return PresetPreviewEngine::connectTimeoutMs;
    }

    int getTotalTimeoutMs()
    {
       #if ORVANE_TEST_SEAMS
        if (const auto ms = totalTimeoutForTesting.load(); ms > 0)
            return ms;
       #endif
        return PresetPreviewEngine::totalTimeoutMs;
    }

    /** The body, refused at its head unless it is MPEG audio within the size bound; each piece
        is refused once the request is stale.
    */
    class PreviewBodyWriter final : public platform::HttpsBodyWriter
    {
    public:
        PreviewBodyWriter (juce::MemoryBlock& destination, std::function<bool()> isStale)
            : body (destination), stale (std::move (isStale))
        {
        }

        bool begin (int, const juce::StringPairArray& headers, juce::int64 declaredLength) override
        {
            juce::String type;

            // Parameters and case are dropped, so "Audio/MPEG; x=1" counts as "audio/mpeg".
            // Without the header the type stays empty and the body is refused as not MPEG.
            for (int i = 0; i < headers.size(); ++i)
                if (headers.getAllKeys()[i].trim().equalsIgnoreCase ("Content-Type"))
                    type = headers.getAllValues()[i].upToFirstOccurrenceOf (";", false, false).trim().toLowerCase();

            // Exactly 20,971,520 bytes still passes. The comma expression records the reason first
            // and then returns false.
            if (declaredLength > PresetPreviewEngine::maxPreviewBytes)
                return refusal = &tooLarge, false;

            if (type != "audio/mpeg" && type != "audio/mp3" && type != "audio/x-mp3")
                return refusal = &notMpeg, false;

            return true;
        }

        bool write (const char* data, int numBytes) override
        {
            if (stale())
                return false;

            body.append (data, (size_t) numBytes);
            return true;
        }

        // Null unless begin refused the response; fetch reads it to tell a refusal from another
        // write failure.
        const juce::String* refusal = nullptr;

    private:
        juce::MemoryBlock& body;
        std::function<bool()> stale;
    };
} // namespace

//==============================================================================
class PresetPreviewEngine::LoadJob final : public juce::ThreadPoolJob
{
public:
    LoadJob (PresetPreviewEngine& player, juce::int64 generationToLoad, juce::String urlToLoad)
        : juce::ThreadPoolJob ("ORVANE preset MP3 preview"), engine (player), generation (generationToLoad), url (std::move (urlToLoad))
    {
    }

    JobStatus runJob() override
    {
        engine.runLoad (generation, url, this);
        return jobHasFinished;
    }

private:
    PresetPreviewEngine& engine;
    // The job keeps its own generation and URL, since a later load replaces the engine's while
    // this job may still be running.
    const juce::int64 generation;
    const juce::String url;
};

//==============================================================================
PresetPreviewEngine::PresetPreviewEngine() = default;

PresetPreviewEngine::~PresetPreviewEngine()
{
    stop();
    // stop() has already released engineLock here, so a running job that needs the lock to finish
    // can get it during this wait. The true flag makes shouldExit() answer true in that job.
    pool.removeAllJobs (true, teardownTimeoutMs);
    // Cleared before the wait below, so a mix that enters later finds no clip and only those
    // already inside have to be waited for.
    audioClip.store (nullptr);

    // A mix holds the counter for the microseconds it reads the clip.
    while (activeMixers.load() != 0)
        juce::Thread::yield();

    const juce::ScopedLock sl (clipLock);
    currentClip.reset();
    retiredClips.clear();
}

bool PresetPreviewEngine::isApprovedPreviewUrl (const juce::String& address)
{
    return getOnlineEndpoints().isFirstPartyUrl (address);
}

juce::int64 PresetPreviewEngine::load (const juce::String& address)
{
    const auto trimmed = address.trim();
    const juce::ScopedLock sl (engineLock);

    // Loads and cancels draw from one counter, so no number is used twice: a first load gets 1, a
    // stop takes 2 and the next load gets 3.
    const auto generation = ++generationCounter;
    currentGeneration.store (generation);
    fadeOutOrRewind();
    {
        const juce::ScopedLock ul (urlLock);
        message.clear();
        url = trimmed;
    }

    // Removes waiting jobs without interrupting or waiting for the running one. Waiting here could
    // deadlock, as that job may need engineLock, which this thread holds.
    pool.removeAllJobs (false, 0);
    // Must follow the new generation: a fetch that registers its transfer just after this call
    // then sees that it is stale, where the reverse order could let it run on.
    cancelActiveTransfer();

    if (isApprovedPreviewUrl (trimmed))
    {
        state.store (Loading);
        // The pool deletes the job when it is done. With one thread, it starts only after the
        // stale job has returned.
        pool.addJob (new LoadJob (*this, generation, trimmed), true);
    }
    else
    {
        state.store (Failed);
        setMessage (notApproved);
    }

    return generation;
}

void PresetPreviewEngine::fadeOutOrRewind()
{
    // While playing, the audio thread is left to fade and then clear playing itself. Otherwise no
    // mix would do that, so a leftover fade request is dropped and the next start is set to frame
    // 0.
    if (playing.load())
    {
        fadeOutRequested.store (true);
        return;
    }

    fadeOutRequested.store (false);
    rewindRequested.store (true);
}

void PresetPreviewEngine::setMessage (const juce::String& text)
{
    const juce::ScopedLock ul (urlLock);
    message = text;
}

void PresetPreviewEngine::failLoad (juce::int64 generation, const juce::String& text)
{
    const juce::ScopedLock sl (engineLock);

    // Tested under engineLock, under which load and stop change the generation, so an outdated
    // failure cannot overwrite the state of a newer request.
    if (generation != currentGeneration.load())
        return;

    playing.store (false);
    setMessage (text);
    state.store (Failed);
}

void PresetPreviewEngine::cancelActiveTransfer()
{
    const juce::ScopedLock tl (streamLock);

    // The transfer lives on the stack of fetch; holding streamLock during the call keeps fetch
    // from unregistering and destroying it meanwhile.
    if (activeTransfer != nullptr)
        activeTransfer->cancel();
}

void PresetPreviewEngine::cancelFetch()
{
    currentGeneration.store (++generationCounter);
    pool.removeAllJobs (false, 0);
    cancelActiveTransfer();
}

void PresetPreviewEngine::stop()
{
    const juce::ScopedLock sl (engineLock);

    cancelFetch();
    playing.store (false);
    fadeOutRequested.store (false);
    rewindRequested.store (true);
    state.store (Idle);

    const juce::ScopedLock ul (urlLock);
    url.clear();
    message.clear();
}

void PresetPreviewEngine::prepare (double sampleRate)
{
    const auto previous = outputSampleRate.exchange (sampleRate);

    // Clips hold frames at the rate they were decoded for. stop() changes the generation, so a
    // decode in progress is discarded and toggle will not restart the old clip.
    if (std::abs (previous - sampleRate) > 0.5)
        stop();

    prepared.store (true);
}

void PresetPreviewEngine::release()
{
    prepared.store (false);
    stop();
}

//==============================================================================
void PresetPreviewEngine::toggle (const juce::String& address)
{
    const auto trimmed = address.trim();
    {
        const juce::ScopedLock sl (engineLock);
        bool sameUrl;
        {
            const juce::ScopedLock ul (urlLock);
            sameUrl = trimmed == url;
        }

        bool published;
        {
            const juce::ScopedLock cl (clipLock);
            // A clip from before a stop or a newer load has an older generation, so it does not
            // count as published and the URL is loaded again.
            published = currentClip != nullptr && currentClip->generation == currentGeneration.load();
        }

        if (sameUrl && published)
        {
            if (playing.load())
            {
                fadeOutOrRewind();
                state.store (Stopped);
            }
            else
            {
                // Drops a fade request the audio thread has not taken yet, which would otherwise
                // fade out the restarted clip.
                fadeOutRequested.store (false);
                rewindRequested.store (true);
                state.store (Playing);
                playing.store (true);
            }

            return;
        }
    }

    load (trimmed);
}

void PresetPreviewEngine::stopWithFade()
{
    const juce::ScopedLock sl (engineLock);

    cancelFetch();
    fadeOutOrRewind();
    // Set while the fade may still be running; mixInto turns only Playing into Stopped, so Idle
    // survives the end of the fade.
    state.store (Idle);

    const juce::ScopedLock ul (urlLock);
    url.clear();
    message.clear();
}

PresetPreviewEngine::Snapshot PresetPreviewEngine::getSnapshot() const
{
    Snapshot snapshot;
    snapshot.state = state.load();
    snapshot.generation = currentGeneration.load();

    // Position and length are read separately and may come from different clips, so the ratio is
    // clamped. Frame 22,050 of 44,100 gives 0.5.
    if (const auto length = publishedLength.load(); length > 0)
        snapshot.progress = juce::jlimit (0.0, 1.0, (double) playPosition.load() / (double) length);

    const juce::ScopedLock ul (urlLock);
    snapshot.url = url;
    snapshot.message = message;
    return snapshot;
}

//==============================================================================
bool PresetPreviewEngine::isStale (juce::int64 generation, const juce::ThreadPoolJob* job) const
{
    return (job != nullptr && job->shouldExit()) || generation != currentGeneration.load();
}

void PresetPreviewEngine::runLoad (juce::int64 generation, const juce::String& address, const juce::ThreadPoolJob* job)
{
    juce::MemoryBlock body;

    // fetch has already reported its own failure through failLoad, so there is nothing to add
    // here.
    if (! fetch (generation, address, job, body) || isStale (generation, job))
        return;

    if (body.isEmpty())
        return failLoad (generation, "Preview download was empty.");

    decodeAndPublish (generation, body, job);
}

bool PresetPreviewEngine::fetch (juce::int64 generation, const juce::String& address, const juce::ThreadPoolJob* job,
                                 juce::MemoryBlock& body)
{
    if (isStale (generation, job))
        return false;

    platform::HttpsCancellation transfer;
    {
        const juce::ScopedLock tl (streamLock);
        activeTransfer = &transfer;
    }

    // A cancel from here on reaches the transfer; one just before is seen as staleness.
    const juce::ScopeGuard unregister { [this, &transfer]
                                        {
                                            // Runs on every way out of fetch, before transfer is
                                            // destroyed, so activeTransfer does not point to a
                                            // dead object.
                                            const juce::ScopedLock tl (streamLock);

                                            if (activeTransfer == &transfer)
                                                activeTransfer = nullptr;
                                        } };

    if (isStale (generation, job))
        return false;

    PreviewBodyWriter writer (body, [this, generation, job] { return isStale (generation, job); });

    platform::HttpsRequest request;
    request.url = address;
    request.allowedHosts = getOnlineEndpoints().getAllowedHosts();
    request.headers = "Accept: audio/mpeg, audio/mp3\r\nUser-Agent: Orvane/preset-preview\r\n";
    request.maxBodyBytes = maxPreviewBytes;
    request.maxRedirects = maxRedirects;
    request.timeoutMs = getStallTimeoutMs();
    request.totalTimeoutMs = getTotalTimeoutMs();
    request.readBodyOfFailures = false;
    request.bodyWriter = &writer;

    const auto response = platform::fetchHttps (request, &transfer);

    // Comes before the outcomes are read, so a transfer cancelled by a newer load or a stop ends
    // silently and not as a failed connection.
    if (isStale (generation, job))
        return false;

    const auto fail = [this, generation] (const juce::String& text)
    {
        failLoad (generation, text);
        return false;
    };

    using Outcome = platform::HttpsOutcome;

    switch (response.outcome)
    {
        case Outcome::refusedUrl:       return fail (redirectOffSite);
        case Outcome::tooManyRedirects: return fail ("Preview redirect refused: redirect limit exceeded.");
        case Outcome::redirectRefused:
            return fail (response.getHeader ("Location").startsWithIgnoreCase ("https://") ? redirectOffSite
                                                                                          : "Preview redirect refused: target is not HTTPS.");
        case Outcome::tooLarge:         return fail (tooLarge);
        case Outcome::writeFailed:      return fail (writer.refusal != nullptr ? *writer.refusal : connectionFailed);
        case Outcome::cancelled:
        case Outcome::connectionFailed:
        case Outcome::timedOut:
        case Outcome::transferFailed:   return fail (connectionFailed);
        case Outcome::complete:         break;
    }

    // A complete exchange can still carry an error status; a 404 ends in "(HTTP 404)".
    if (! response.isSuccess())
        return fail ("Preview download failed (HTTP " + juce::String (response.status) + ").");

    return true;
}

void PresetPreviewEngine::decodeAndPublish (juce::int64 generation, const juce::MemoryBlock& body, const juce::ThreadPoolJob* job)
{
    const auto reader = platform::openMpegAudio (body);

    if (reader == nullptr || reader->numChannels < 1 || reader->numChannels > 2 || reader->sampleRate < 8000.0
        || reader->sampleRate > 192000.0)
        return failLoad (generation, "Preview MP3 is malformed or unsupported.");

    const auto duration = (double) reader->lengthInSamples / reader->sampleRate;

    if (! std::isfinite (duration) || duration <= 0.0 || duration > maxPreviewSeconds)
        return failLoad (generation, "Preview exceeds the 60 second limit.");

    // Read once, so that the frame count and the resampling ratio agree.
    const auto rate = outputSampleRate.load();
    const auto frames = std::ceil (rate * duration);

    // The negated form also refuses NaN, and a rate of 0 fails as 0 frames. A 60 s clip fits at 48
    // kHz (2,880,000 frames) but not at 192 kHz (11,520,000).
    if (! (frames >= 1.0 && frames <= (double) maxPreviewFrames))
        return failLoad (generation, "Decoded preview exceeds the memory limit.");

    auto clip = std::make_unique<DecodedPreview>();
    clip->generation = generation;
    clip->audio.setSize (2, (int) frames);
    clip->audio.clear();

    juce::AudioFormatReaderSource source (reader.get(), false);
    juce::ResamplingAudioSource resampler (&source, false, 2);
    // Source frames used per output frame: 44,100 to 48,000 gives 0.91875. Set before
    // prepareToPlay, which sizes its input buffer from it.
    resampler.setResamplingRatio (reader->sampleRate / rate);
    resampler.prepareToPlay (decodeBlockFrames, rate);
    const juce::ScopeGuard releaseSource { [&resampler] { resampler.releaseResources(); } };

    const auto started = juce::Time::getMillisecondCounterHiRes();

    for (int start = 0; start < clip->audio.getNumSamples(); start += decodeBlockFrames)
    {
        if (isStale (generation, job))
            return;

        if (juce::Time::getMillisecondCounterHiRes() - started > decodeTimeoutMs)
            return failLoad (generation, "Preview decode timed out.");

        const juce::AudioSourceChannelInfo block (&clip->audio, start, juce::jmin (decodeBlockFrames, clip->audio.getNumSamples() - start));
        resampler.getNextAudioBlock (block);
    }

    // mixInto reads two channels, so a mono preview has its left channel copied to the right.
    if (reader->numChannels == 1)
        clip->audio.copyFrom (1, 0, clip->audio, 0, 0, clip->audio.getNumSamples());

    const juce::ScopedLock sl (engineLock);

    // The last check and the publication share engineLock, so a load or stop cannot fall between
    // them.
    if (! isStale (generation, job))
        publish (std::move (clip));
}

void PresetPreviewEngine::publish (std::unique_ptr<DecodedPreview> clip)
{
    {
        const juce::ScopedLock cl (clipLock);

        // The audio thread may still be reading the old clip, so it is set aside. If a mix is
        // inside now, it stays until a later publish finds none or the engine is destroyed.
        if (currentClip != nullptr)
            retiredClips.push_back (std::move (currentClip));

        currentClip = std::move (clip);
        publishedLength.store (currentClip->audio.getNumSamples());
        audioClip.store (currentClip.get());

        // A mix that entered after the store reads the new clip; none inside: the old ones go.
        if (activeMixers.load() == 0)
            retiredClips.clear();
    }

    fadeOutRequested.store (false);
    rewindRequested.store (true);
    state.store (Playing);
    // Raised last, so a mix that was idle finds the clip and the rewind request in place and
    // starts at frame 0.
    playing.store (true);
}

#if ORVANE_TEST_SEAMS
void PresetPreviewEngine::publishForTesting (juce::AudioBuffer<float> audio)
{
    auto clip = std::make_unique<DecodedPreview>();
    clip->audio = std::move (audio);

    const juce::ScopedLock sl (engineLock);
    // Taking the current generation lets toggle treat this clip as published.
    clip->generation = currentGeneration.load();
    publish (std::move (clip));
}

void PresetPreviewEngine::setStallTimeoutForTesting (int milliseconds)
{
    stallTimeoutForTesting.store (milliseconds);
}

void PresetPreviewEngine::setTotalTimeoutForTesting (int milliseconds)
{
    totalTimeoutForTesting.store (milliseconds);
}
#endif

//==============================================================================
void PresetPreviewEngine::mixInto (juce::AudioBuffer<float>& output, int numSamples) noexcept
{
    if (! prepared.load() || ! playing.load())
        return;

    // This and the load of audioClip rely on the default sequentially consistent order; with a
    // weaker one publish could read 0 while this block still gets the old pointer.
    activeMixers.fetch_add (1);

    // Taken before the fade request: a rewind clears a fade in progress, while a fade requested
    // along with it still starts.
    if (rewindRequested.exchange (false))
    {
        playPosition.store (0, std::memory_order_relaxed);
        fadeOutRemaining = 0;
        fadingOut = false;
    }

    if (fadeOutRequested.exchange (false))
    {
        fadeOutRemaining = fadeFrames;
        fadingOut = true;
    }

    const auto* clip = audioClip.load();
    const int length = clip != nullptr ? clip->audio.getNumSamples() : 0;

    if (length > 0)
    {
        const int start = playPosition.load (std::memory_order_relaxed);
        // Bounded by what is left of the clip, the caller's count and the buffer: at frame 1,000
        // of 1,300, a block of 512 mixes 300.
        const int count = juce::jmin (length - start, numSamples, output.getNumSamples());
        bool finished = count <= 0;

        if (! finished)
        {
            for (int channel = 0; channel < juce::jmin (output.getNumChannels(), 2); ++channel)
            {
                const float* in = clip->audio.getReadPointer (channel);
                float* out = output.getWritePointer (channel);

                for (int i = 0; i < count; ++i)
                {
                    const int at = start + i;
                    // The smaller ramp wins: frame 0 is silent, frame 64 has half the gain, and
                    // the last frame has 1/128 of it. A clip under 256 frames does not reach full
                    // gain.
                    auto g = gain * juce::jmin (1.0f, (float) at / fadeFrames, (float) (length - at) / fadeFrames);

                    // Multiplies the edge ramps, so a stop near either end has no jump in level.
                    // With 128 left, sample 32 gets 0.75 and samples from 128 on get 0.
                    if (fadingOut)
                        g *= juce::jlimit (0.0f, 1.0f, (float) (fadeOutRemaining - i) / fadeFrames);

                    out[i] += in[at] * g;
                }
            }

            playPosition.store (start + count, std::memory_order_relaxed);

            // Carries the fade over blocks: with blocks of 64 it goes from 128 to 64 to 0 and ends
            // after the second.
            if (fadingOut)
                fadeOutRemaining = juce::jmax (fadeOutRemaining - count, 0);

            finished = start + count >= length || (fadingOut && fadeOutRemaining == 0);
        }

        if (finished)
        {
            playing.store (false);
            playPosition.store (0, std::memory_order_relaxed);
            fadeOutRemaining = 0;
            fadingOut = false;
            int expected = Playing;
            // Only Playing becomes Stopped. When an old clip fades out under a new load, the state
            // stays Loading.
            state.compare_exchange_strong (expected, Stopped);
        }
    }

    // Lowered after the last use of the clip, since publish and the destructor may free it once
    // the count is 0.
    activeMixers.fetch_sub (1);
}

} // namespace orvane::online
