/*
 * Measures the output block by block and leaves decibel values in atomics for other threads to
 * read. The running mean square, peak and hold time are plain fields carried from block to block,
 * so prepare must not run while process does.
 */
#include "OutputMeter.h"

#include <cmath>

namespace
{
constexpr double rmsTimeConstantSeconds = 0.3;
constexpr double peakHoldLimitSeconds = 2.0;

float toDecibels (double linear) noexcept
{
    // Zero takes the floor directly because its logarithm is minus infinity; 1.0 gives 0 dB and
    // 0.5 about -6 dB.
    return linear > 0.0 ? juce::jmax (OutputMeter::floorDecibels, (float) (20.0 * std::log10 (linear)))
                        : OutputMeter::floorDecibels;
}
} // namespace

void OutputMeter::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    meanSquare = {};
    peak = {};
    peakHoldSeconds = {};

    for (auto& v : rmsDecibels)
        v.store (floorDecibels);
    for (auto& v : peakDecibels)
        v.store (floorDecibels);

    clipped.store (false);
}

void OutputMeter::process (const juce::AudioBuffer<float>& buffer, int numSamples) noexcept
{
    if (! (sampleRate > 0.0) || numSamples <= 0 || buffer.getNumChannels() <= 0)
        return;

    const double step = 1.0 / sampleRate;
    // At 48 kHz this is exp (-1 / 14400), about 0.99993, applied once per sample.
    const double smoothing = std::exp (-step / rmsTimeConstantSeconds);
    const std::array<const float*, 2> channels { buffer.getReadPointer (0),
                                                 buffer.getReadPointer (buffer.getNumChannels() > 1 ? 1 : 0) };
    bool clip = false;

    for (size_t c = 0; c < 2; ++c)
    {
        const float* data = channels[c];
        auto ms = meanSquare[c];
        auto pk = peak[c];
        auto hold = peakHoldSeconds[c];

        for (int i = 0; i < numSamples; ++i)
        {
            const float x = std::abs (data[i]);
            ms = smoothing * ms + (1.0 - smoothing) * (double) x * (double) x;
            clip = clip || x > 1.0f;

            if (x >= pk)
            {
                pk = x;
                hold = 0.0;
            }
            else
            {
                hold += step;
                // After the hold the peak falls by 1.0 of linear level per second, so 0.5 reaches
                // silence in half a second, but it stops at the current sample's level.
                if (hold > peakHoldLimitSeconds)
                    pk = juce::jmax (pk - (float) step, x);
            }
        }

        meanSquare[c] = ms;
        peak[c] = pk;
        peakHoldSeconds[c] = hold;
        rmsDecibels[c].store (toDecibels (std::sqrt (ms)));
        peakDecibels[c].store (toDecibels (pk));
    }

    // Only sets the flag, so a later block without overs cannot hide a clip that has not been
    // taken yet.
    if (clip)
        clipped.store (true);
}
