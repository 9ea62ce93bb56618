/*
 * Finds onsets by comparing the energy of overlapping frames: each frame's mean squared mono level
 * gives its rise over the frame before, and the mean and spread of all rises give a threshold.
 * That threshold scales with the sample's own energy, so a quiet and a loud take of the same sound
 * are judged alike. A last pass picks the peaks, which is why every rise is stored first.
 */
#include "SampleTransientMarkers.h"

#include <cmath>

namespace ORVANE::Sampling
{
namespace
{
constexpr int windowSize = 512;
constexpr int hopSize = 256;
constexpr int minimumLength = 1024;
constexpr int minimumFrames = 3;
constexpr float thresholdDeviations = 0.75f;
constexpr size_t maxMarkers = 256;

double frameEnergy (const juce::AudioBuffer<float>& audio, int firstSample) noexcept
{
    const int channels = audio.getNumChannels();
    double sum = 0.0;

    for (int k = 0; k < windowSize; ++k)
    {
        double mono = 0.0;

        for (int c = 0; c < channels; ++c)
        {
            const auto sample = audio.getSample (c, firstSample + k);
            mono += std::isfinite (sample) ? (double) sample : 0.0;
        }

        mono /= (double) channels;
        sum += mono * mono;
    }

    return sum * (1.0 / (double) windowSize);
}
} // namespace

std::vector<float> findTransientMarkers (const juce::AudioBuffer<float>& audio)
{
    std::vector<float> markers;
    const int length = audio.getNumSamples();

    if (audio.getNumChannels() < 1 || length < minimumLength)
        return markers;

    // Whole frames only: 1024 samples give (1024 - 512) / 256 + 1 = 3, and a remainder shorter
    // than a hop is not examined.
    const int frames = (length - windowSize) / hopSize + 1;

    if (frames < minimumFrames)
        return markers;

    // The rise of each frame's energy over the previous one (the frame before the first has none).
    std::vector<float> rises ((size_t) frames);
    double previousEnergy = 0.0;
    double riseSum = 0.0;

    for (int j = 0; j < frames; ++j)
    {
        const auto energy = frameEnergy (audio, j * hopSize);
        rises[(size_t) j] = (float) std::max (energy - previousEnergy, 0.0);
        riseSum += rises[(size_t) j];
        previousEnergy = energy;
    }

    const auto mean = (float) (riseSum / (double) frames);
    double squares = 0.0;

    for (const auto rise : rises)
        squares += ((double) rise - (double) mean) * ((double) rise - (double) mean);

    const auto deviation = (float) std::sqrt (squares / (double) frames);
    const float threshold = deviation * thresholdDeviations + mean;

    for (int i = 1; i <= frames - 2 && markers.size() < maxMarkers; ++i)
    {
        const auto rise = rises[(size_t) i];

        // Of equal neighbouring rises the last one wins, so silence, where threshold and rises are
        // all 0, yields no marker.
        if (rise >= threshold && rise >= rises[(size_t) i - 1] && rise > rises[(size_t) i + 1])
        {
            // Frame i starts at 256 * i, so its centre is 256 * (i + 1): frame 1 gives 512.
            const auto centre = std::min (hopSize * (i + 1), length - 1);
            markers.push_back ((float) ((double) centre / (double) (length - 1)));
        }
    }

    return markers;
}

} // namespace ORVANE::Sampling
