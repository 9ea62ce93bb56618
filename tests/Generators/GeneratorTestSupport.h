#pragma once

#include "Generators/IGenerator.h"
#include "Generators/SpectralPartials.h"
#include "Support/CapturingLogger.h"

#include <cstring>

namespace orvane::test
{

static constexpr int generatorFrameSize = 2048;

/** One frame of a generator at a position, rendered into a fresh cleared buffer. */
inline juce::AudioBuffer<float> renderGeneratorFrame (ORVANE::Generators::IGenerator& generator, float position)
{
    juce::AudioBuffer<float> buffer (1, generatorFrameSize);
    buffer.clear();
    generator.renderFrame (position, buffer);
    return buffer;
}

/** A 64-bit FNV-1a hash of the bit patterns of a table of frames rendered at positions
    f / (numFrames - 1), in ascending order, so that tables can be compared bit for bit.
*/
inline uint64_t hashGeneratorTable (ORVANE::Generators::IGenerator& generator, int numFrames = 64)
{
    uint64_t hash = 0xCBF29CE484222325ull;
    juce::AudioBuffer<float> buffer (1, generatorFrameSize);

    for (int f = 0; f < numFrames; ++f)
    {
        buffer.clear();
        generator.renderFrame ((float) f / (float) (numFrames - 1), buffer);

        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            uint32_t bits = 0;
            const auto x = buffer.getSample (0, i);
            std::memcpy (&bits, &x, sizeof (bits));
            hash = (hash ^ bits) * 0x100000001B3ull;
        }
    }

    return hash;
}

/** The unscaled spectrum of a real frame whose length is a power of two. */
inline ORVANE::Generators::ComplexSpectrum spectrumOfFrame (const float* frame, int size)
{
    ORVANE::Generators::ComplexSpectrum spectrum ((size_t) size);
    for (int i = 0; i < size; ++i)
        spectrum[(size_t) i] = frame[i];
    ORVANE::Generators::fftInPlace (spectrum, false);
    return spectrum;
}

/** The magnitudes of bins 0 .. size/2 - 1 of a real frame whose length is a power of two. */
inline std::vector<float> magnitudesOfFrame (const float* frame, int size)
{
    const auto spectrum = spectrumOfFrame (frame, size);
    std::vector<float> magnitudes ((size_t) size / 2);
    for (size_t k = 0; k < magnitudes.size(); ++k)
        magnitudes[k] = std::abs (spectrum[k]);
    return magnitudes;
}

/** The largest difference between frame a and factor times frame b, over channel 0. */
inline float largestDifferenceFromScaled (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, float factor)
{
    float largest = 0.0f;
    for (int i = 0; i < a.getNumSamples(); ++i)
        largest = std::max (largest, std::abs (a.getSample (0, i) - factor * b.getSample (0, i)));
    return largest;
}

} // namespace orvane::test
