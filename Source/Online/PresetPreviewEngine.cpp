#include "PresetPreviewEngine.h"

namespace orvane::online
{

PresetPreviewEngine::PresetPreviewEngine() = default;

namespace
{
constexpr float previewGain = 0.5011872f;   // -6 dB
constexpr int fadeLength = 128;
} // namespace

PresetPreviewEngine::~PresetPreviewEngine()
{
    cancelFetch();
    pool.removeAllJobs (true, teardownTimeoutMs);
    releasePreview();
}

void PresetPreviewEngine::releasePreview()
{
    mixSource.store (nullptr);

    // The mix holds the counter for the few microseconds it reads the preview.
    while (inMixCounter.load() != 0)
        juce::Thread::yield();

    current.reset();
}

void PresetPreviewEngine::play (std::shared_ptr<DecodedPreview> preview)
{
    const juce::ScopedLock sl (lock);

    isPlaying.store (false);
    releasePreview();

    current = std::move (preview);
    mixSource.store (current.get());
    playPosition.store (0);
    stopFadeCountdown.store (0);
    stopRequested.store (false);
    state.store (playing);
    isPlaying.store (current != nullptr);
}

void PresetPreviewEngine::requestStop() noexcept
{
    stopFadeCountdown.store (fadeLength);
    stopRequested.store (true);
}

void PresetPreviewEngine::mixInto (juce::AudioBuffer<float>& output, int numSamples) noexcept
{
    if (! prepared.load() || ! isPlaying.load())
        return;

    inMixCounter.fetch_add (1);
    const auto* preview = mixSource.load();

    if (preview != nullptr)
    {
        const int length = preview->numSamples.load();
        const int start = playPosition.load();
        const int count = juce::jmin (length - start, numSamples);

        if (count <= 0)
        {
            isPlaying.store (false);
            playPosition.store (0);
            state.store (finished);
        }
        else
        {
            const bool fading = stopRequested.load();
            const int countdown = stopFadeCountdown.load();
            const int sourceChannels = preview->audio.getNumChannels();

            for (int ch = 0; ch < juce::jmin (output.getNumChannels(), 2) && sourceChannels > 0; ++ch)
            {
                const float* in = preview->audio.getReadPointer (juce::jmin (ch, sourceChannels - 1));
                float* out = output.getWritePointer (ch);

                for (int k = 0; k < count; ++k)
                {
                    const int at = start + k;
                    float gain = previewGain * juce::jmin (juce::jmin ((float) at / fadeLength, 1.0f),
                                                           juce::jmin ((float) (length - at) / fadeLength, 1.0f));
                    if (fading)
                        gain *= juce::jlimit (0.0f, 1.0f, (float) (countdown - k) / fadeLength);

                    out[k] += in[at] * gain;
                }
            }

            const int position = start + count;
            const int remainingFade = fading ? juce::jmax (countdown - count, 0) : countdown;
            stopFadeCountdown.store (remainingFade);
            playPosition.store (position);

            bool stopNow = position >= length;
            if (! stopNow && fading && remainingFade == 0)
                stopNow = stopRequested.exchange (false);

            if (stopNow)
            {
                isPlaying.store (false);
                playPosition.store (0);
                int expected = playing;
                state.compare_exchange_strong (expected, finished);
            }
        }
    }

    inMixCounter.fetch_sub (1);
}

void PresetPreviewEngine::cancelFetch()
{
    requestGeneration.fetch_add (1);
    pool.removeAllJobs (false, 0);
}

void PresetPreviewEngine::stop()
{
    const juce::ScopedLock sl (lock);

    cancelFetch();
    isPlaying.store (false);
    stopRequested.store (false);
    playPosition.store (0);
    stopFadeCountdown.store (0);
    state.store (idle);
    currentPreviewId = {};
    releasePreview();
}

} // namespace orvane::online
