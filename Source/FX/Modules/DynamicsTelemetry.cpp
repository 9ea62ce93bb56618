/*
 * Turns the last 512 input and output samples into two sets of 96 band levels in dB. The
 * constructor builds the window once, while prepare rebuilds the band table and clears the state.
 * From then on push fills the rings and runs analyse, which measures both rings one after the
 * other because they share one work buffer.
 */
#include "DynamicsTelemetry.h"

#include <cmath>

namespace
{
    constexpr float silentSpectrumDb = -120.0f;
    constexpr float lowestBandHz = 20.0f;
    constexpr float highestBandHz = 20000.0f;
    constexpr float fullScaleMagnitude = (float) DynamicsSpectrumAnalyser::fftSize / 2.0f;
} // namespace

DynamicsSpectrumAnalyser::DynamicsSpectrumAnalyser()
{
    for (int i = 0; i < fftSize; ++i)
        window[(size_t) i] = 0.5f - 0.5f * std::cos (juce::MathConstants<float>::twoPi * (float) i / (float) (fftSize - 1));

    prepare (44100.0);
}

void DynamicsSpectrumAnalyser::prepare (double sampleRate) noexcept
{
    const auto fs = juce::jmax (sampleRate, 1.0);
    const auto binHz = fs / fftSize;
    const auto top = juce::jmin (fs / 2.0 - binHz, (double) highestBandHz);
    // Keeps the ratio above 1 at very low sample rates, so band edges still rise.
    const auto ratio = juce::jmax (top, (double) lowestBandHz * 1.01) / lowestBandHz;
    const auto lastBin = fftSize / 2;

    for (int b = 0; b < numBands; ++b)
    {
        const auto lowHz = lowestBandHz * std::pow (ratio, (double) b / numBands);
        const auto highHz = lowestBandHz * std::pow (ratio, (double) (b + 1) / numBands);
        // At 44.1 kHz a bin spans about 86 Hz, so the lowest bands, starting with 20 to 21.5 Hz,
        // all read bin 0.
        const auto first = juce::jlimit (0, lastBin - 1, (int) std::floor (lowHz / binHz));
        auto end = juce::jmin ((int) std::ceil (highHz / binHz), lastBin);

        if (end <= first)
            end = first + 1;

        firstBins[(size_t) b] = first;
        endBins[(size_t) b] = end;
    }

    inputRing.fill (0.0f);
    outputRing.fill (0.0f);
    analysisBuffer.fill (0.0f);
    inputSpectrum.fill (silentSpectrumDb);
    outputSpectrum.fill (silentSpectrumDb);
    position = 0;
    counter = 0;
    // A custom interval must be set again after each prepare.
    interval = defaultInterval;
}

void DynamicsSpectrumAnalyser::analyse() noexcept
{
    measure (inputRing, inputSpectrum);
    measure (outputRing, outputSpectrum);
}

void DynamicsSpectrumAnalyser::measure (const std::array<float, fftSize>& ring, DynamicsVisualTelemetry::Spectrum& spectrum) noexcept
{
    // Oldest sample first: the write position holds the oldest one.
    for (int k = 0; k < fftSize; ++k)
        analysisBuffer[(size_t) k] = window[(size_t) k] * ring[(size_t) ((position + k) & (fftSize - 1))];

    // The in-place transform left old results here.
    std::fill (analysisBuffer.begin() + fftSize, analysisBuffer.end(), 0.0f);
    fft.performFrequencyOnlyForwardTransform (analysisBuffer.data(), true);

    for (size_t b = 0; b < (size_t) numBands; ++b)
    {
        auto level = 0.0f;

        for (int bin = firstBins[b]; bin < endBins[b]; ++bin)
            level = juce::jmax (level, analysisBuffer[(size_t) bin]);

        const auto linear = level / fullScaleMagnitude + 1.0e-9f;
        // Zero magnitude gives -180 dB, 256 gives 0 dB.
        spectrum[b] = linear <= 1.0e-9f ? -180.0f : 20.0f * std::log10 (linear);
    }
}
