#include "Generators/FrameConditioning.h"
#include "Generators/GeneratorTestSupport.h"
#include "Generators/PhaseScatter.h"

#include <gtest/gtest.h>

using namespace ORVANE::Generators;

namespace
{
constexpr int frameSize = orvane::test::generatorFrameSize;
const auto render = orvane::test::renderGeneratorFrame;

/** The share of a frame's energy above the given bin. */
double energyAbove (const juce::AudioBuffer<float>& frame, int bin)
{
    const auto spectrum = orvane::test::spectrumOfFrame (frame.getReadPointer (0), frameSize);
    double high = 0.0;
    double all = 0.0;
    for (int k = 1; k < frameSize / 2; ++k)
    {
        all += std::norm (spectrum[(size_t) k]);
        if (k > bin)
            high += std::norm (spectrum[(size_t) k]);
    }
    return high / all;
}
} // namespace

TEST (PhaseScatter, MixZeroLeavesTheCleanReferenceTone)
{
    // The reference holds five low harmonics with a slight wobble; the scattered voice adds
    // a bank of up to 48 harmonics.
    PhaseScatter clean;
    clean.setParameterById (PhaseScatter::mixId, 0.0f);
    PhaseScatter scattered;
    scattered.setParameterById (PhaseScatter::mixId, 1.0f);
    scattered.setParameterById (PhaseScatter::spreadId, 1.0f);

    EXPECT_LT (energyAbove (render (clean, 0.5f), 12), 1.0e-4);
    EXPECT_GT (energyAbove (render (scattered, 0.5f), 12), 1.0e-2);
}

TEST (PhaseScatter, FramesAreCentredAndStayBelow096WithoutLiftingQuietOnes)
{
    PhaseScatter wild;
    wild.setParameterById (PhaseScatter::scatterId, 1.0f);
    wild.setParameterById (PhaseScatter::spreadId, 1.0f);

    for (const auto position : { 0.0f, 0.4f, 1.0f })
    {
        const auto frame = render (wild, position);
        const auto stats = measureFrame (frame.getReadPointer (0), frameSize);
        EXPECT_LE (stats.peak, 0.96f + 1.0e-6f);
        EXPECT_NEAR (stats.mean, 0.0f, 2.0e-6f);
        EXPECT_GT (stats.rms, 0.1f);
    }

    // Quiet frames are not lifted: the clean reference at mix 0 peaks near 0.54 * 1.1.
    PhaseScatter reference;
    reference.setParameterById (PhaseScatter::mixId, 0.0f);
    EXPECT_LT (render (reference, 0.2f).getMagnitude (0, 0, frameSize), 0.7f);
}
