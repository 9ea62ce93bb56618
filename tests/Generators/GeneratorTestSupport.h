#pragma once

#include "Generators/IGenerator.h"
#include "Generators/SpectralPartials.h"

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

/** The unscaled spectrum of a real frame whose length is a power of two. */
inline ORVANE::Generators::ComplexSpectrum spectrumOfFrame (const float* frame, int size)
{
    ORVANE::Generators::ComplexSpectrum spectrum ((size_t) size);
    for (int i = 0; i < size; ++i)
        spectrum[(size_t) i] = frame[i];
    ORVANE::Generators::fftInPlace (spectrum, false);
    return spectrum;
}

/** Collects log lines for as long as it lives, instead of printing them. */
class CapturingLogger final : public juce::Logger
{
public:
    CapturingLogger() { juce::Logger::setCurrentLogger (this); }
    ~CapturingLogger() override { juce::Logger::setCurrentLogger (nullptr); }

    juce::StringArray lines;

private:
    void logMessage (const juce::String& message) override { lines.add (message); }
};

} // namespace orvane::test
