#pragma once

#include "Voice/Filters/BaseFilter.h"

#include <juce_dsp/juce_dsp.h>

#include <cmath>
#include <complex>
#include <vector>

namespace orvane::test
{

/** Settings handed to a model before every block, as the slot pair does. */
struct ModelSettings
{
    float cutoffHz = 1000.0f;
    float resonance = 0.0f;
    float drive = 0.0f;
    int character = 0;
    float noteFrequencyHz = 261.63f;
};

inline double toDecibels (double gain) { return 20.0 * std::log10 (std::max (gain, 1.0e-12)); }

/** Runs a stereo signal through a model in blocks, setting the parameters before each block.
    The same signal feeds both channels; returns channel `outputChannel` of the output. */
inline std::vector<float> renderThrough (ORVANEFilters::BaseFilter& model, const ModelSettings& s,
                                         const std::vector<float>& input, int blockSize = 512,
                                         int outputChannel = 0, int numChannels = 2)
{
    juce::AudioBuffer<float> buffer (numChannels, blockSize);
    std::vector<float> output (input.size());

    for (size_t start = 0; start < input.size(); start += (size_t) blockSize)
    {
        const auto n = (int) std::min ((size_t) blockSize, input.size() - start);

        for (int ch = 0; ch < numChannels; ++ch)
            std::copy_n (input.data() + start, n, buffer.getWritePointer (ch));

        model.setParameters (s.cutoffHz, s.resonance, s.drive, s.character, s.noteFrequencyHz);
        model.process (juce::dsp::AudioBlock<float> (buffer).getSubBlock (0, (size_t) n));
        std::copy_n (buffer.getReadPointer (outputChannel), n, output.data() + start);
    }

    return output;
}

inline std::vector<float> makeSine (double frequencyHz, double sampleRate, int numSamples, float amplitude)
{
    std::vector<float> signal ((size_t) numSamples);

    for (int i = 0; i < numSamples; ++i)
        signal[(size_t) i] = amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * frequencyHz * i / sampleRate);

    return signal;
}

inline std::vector<float> makeNoise (int numSamples, float amplitude, juce::int64 seed)
{
    juce::Random random (seed);
    std::vector<float> signal ((size_t) numSamples);

    for (auto& x : signal)
        x = amplitude * (2.0f * random.nextFloat() - 1.0f);

    return signal;
}

/** Amplitude of the component at frequencyHz in signal[start, start + length), found by
    Hann-windowed correlation (leakage from other frequencies stays far below 1e-4). */
inline double measureAmplitude (const std::vector<float>& signal, size_t start, size_t length,
                                double frequencyHz, double sampleRate)
{
    std::complex<double> sum;
    double windowSum = 0.0;

    for (size_t i = 0; i < length; ++i)
    {
        const auto w = 0.5 - 0.5 * std::cos (juce::MathConstants<double>::twoPi * (double) i / (double) (length - 1));
        const auto phase = juce::MathConstants<double>::twoPi * frequencyHz * (double) (start + i) / sampleRate;
        sum += w * (double) signal[start + i] * std::polar (1.0, -phase);
        windowSum += w;
    }

    return 2.0 * std::abs (sum) / windowSum;
}

/** Steady-state gain of a model at one frequency: a quiet sine (so every saturator stays
    linear) is rendered for settleSeconds, then measured over the following measureSeconds. */
inline double measureGain (ORVANEFilters::BaseFilter& model, const ModelSettings& s, double frequencyHz,
                           double sampleRate, double settleSeconds = 0.5, double measureSeconds = 0.25,
                           float amplitude = 1.0e-5f, int outputChannel = 0)
{
    const auto settle = (int) (settleSeconds * sampleRate);
    const auto measure = (int) (measureSeconds * sampleRate);
    const auto input = makeSine (frequencyHz, sampleRate, settle + measure, amplitude);
    const auto output = renderThrough (model, s, input, 512, outputChannel);
    return measureAmplitude (output, (size_t) settle, (size_t) measure, frequencyHz, sampleRate) / amplitude;
}

//==============================================================================
/** Frequency responses from theory. Bilinear designs are evaluated as their analog
    prototypes at the prewarped frequency w = tan (pi f / fs) / tan (pi fc / fs). */
using Complex = std::complex<double>;

inline Complex prewarpedS (double f, double fc, double fs)
{
    return { 0.0, std::tan (juce::MathConstants<double>::pi * f / fs) / std::tan (juce::MathConstants<double>::pi * fc / fs) };
}

inline Complex analogLowPass (Complex s, double q) { return 1.0 / (s * s + s / q + 1.0); }
inline Complex analogHighPass (Complex s, double q) { return s * s / (s * s + s / q + 1.0); }
/** The state-variable band-pass output: its peak gain is Q. */
inline Complex analogBandPassPeakQ (Complex s, double q) { return s / (s * s + s / q + 1.0); }
/** The constant-peak band-pass of the cookbook designs: 0 dB at the centre. */
inline Complex analogBandPassUnity (Complex s, double q) { return (s / q) / (s * s + s / q + 1.0); }
inline Complex analogAllPass (Complex s, double q) { return (s * s - s / q + 1.0) / (s * s + s / q + 1.0); }

/** z^-1 at frequency f. */
inline Complex unitDelay (double f, double fs) { return std::polar (1.0, -juce::MathConstants<double>::twoPi * f / fs); }

} // namespace orvane::test
