#include "Generators/AethericGlass.h"
#include "Generators/GeneratorTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ORVANE::Generators;

namespace
{
constexpr int frameSize = orvane::test::generatorFrameSize;
const auto render = orvane::test::renderGeneratorFrame;

// A fundamental of eight cycles per 2048-sample frame at 44100 Hz puts partial i on bin 8 i.
constexpr float binAlignedFundamentalHz = 8.0f * 44100.0f / 2048.0f;

float peakOf (const juce::AudioBuffer<float>& frame)
{
    return frame.getMagnitude (0, 0, frame.getNumSamples());
}
} // namespace

TEST (AethericGlass, DensityGivesFourToTwoHundredFiftySixPartials)
{
    struct Case { float density; int partials; };
    const Case cases[] { { 0.0f, 4 }, { 0.01f, 4 }, { 0.5f, 128 }, { 1.0f, 256 }, { 2.0f, 256 } };

    for (const auto& c : cases)
    {
        AethericGlass glass;
        glass.setParameterById (AethericGlass::densityId, c.density);
        EXPECT_EQ (glass.getPartialCount(), c.partials) << c.density;
    }
}

TEST (AethericGlass, PartialsKeepTheirPhasesFromFrameToFrame)
{
    AethericGlass glass;
    const auto first = render (glass, 0.5f);
    const auto second = render (glass, 0.5f);
    EXPECT_GT (first.getMagnitude (0, 0, frameSize), 0.0f);

    float difference = 0.0f;
    for (int i = 0; i < frameSize; ++i)
        difference = std::max (difference, std::abs (first.getSample (0, i) - second.getSample (0, i)));
    EXPECT_GT (difference, 0.001f);

    // At 220 Hz a frame holds about 10.2 cycles: the second frame goes on where the first
    // stopped, so the join is as smooth as the waveform itself.
    const auto step = std::abs (second.getSample (0, 0) - first.getSample (0, frameSize - 1));
    float largestStep = 0.0f;
    for (int i = 1; i < frameSize; ++i)
        largestStep = std::max (largestStep, std::abs (first.getSample (0, i) - first.getSample (0, i - 1)));
    EXPECT_LE (step, largestStep * 1.01f);
}

TEST (AethericGlass, PartialsSitOnAStretchedHarmonicSeries)
{
    struct Case { float inharmonicity; int partial; };

    // Partial i of N = 4 (density 0) runs at i (1 + 2 c i / N) times the fundamental, c = inharmonicity^1.5.
    for (const auto& c : { Case { 0.0f, 3 }, Case { 1.0f, 3 }, Case { 0.25f, 4 } })
    {
        AethericGlass glass;
        glass.setParameterById (AethericGlass::fundamentalId, binAlignedFundamentalHz);
        glass.setParameterById (AethericGlass::densityId, 0.0f);
        glass.setParameterById (AethericGlass::inharmonicityId, c.inharmonicity);

        const auto frame = render (glass, 0.0f);
        const auto spectrum = orvane::test::spectrumOfFrame (frame.getReadPointer (0), frameSize);
        const auto stretch = std::pow (c.inharmonicity, 1.5f);
        const auto expectedBin = 8.0f * (float) c.partial * (1.0f + 2.0f * stretch * (float) c.partial / 4.0f);

        // The strongest bin near the expected place is within one bin of it.
        int best = 0;
        for (int k = (int) expectedBin - 4; k <= (int) expectedBin + 4; ++k)
            if (best == 0 || std::abs (spectrum[(size_t) k]) > std::abs (spectrum[(size_t) best]))
                best = k;

        EXPECT_NEAR ((float) best, expectedBin, 1.0f) << c.inharmonicity;
    }

    // Without stretch every partial is exactly periodic in the frame: nothing between the harmonics.
    AethericGlass harmonic;
    harmonic.setParameterById (AethericGlass::fundamentalId, binAlignedFundamentalHz);
    const auto frame = render (harmonic, 0.0f);
    const auto spectrum = orvane::test::spectrumOfFrame (frame.getReadPointer (0), frameSize);
    double onHarmonics = 0.0;
    double between = 0.0;
    for (int k = 1; k < frameSize / 2; ++k)
        (k % 8 == 0 ? onHarmonics : between) += std::norm (spectrum[(size_t) k]);
    EXPECT_LT (between, onHarmonics * 1.0e-8);
}

TEST (AethericGlass, LoudFramesComeDownToTheTargetAndQuietOnesStay)
{
    // Bright, tilted upward and dense: the raw sum peaks between 0.95 and 4.75.
    AethericGlass loud;
    loud.setParameterById (AethericGlass::brightnessId, 1.0f);
    loud.setParameterById (AethericGlass::spectralTiltId, 1.0f);
    loud.setParameterById (AethericGlass::densityId, 1.0f);
    EXPECT_NEAR (peakOf (render (loud, 0.0f)), 0.95f, 1.0e-5f);

    // A quiet frame is left alone: halving the brightness halves the frame.
    AethericGlass quiet;
    AethericGlass quieter;
    quiet.setParameterById (AethericGlass::brightnessId, 0.2f);
    quieter.setParameterById (AethericGlass::brightnessId, 0.1f);
    const auto a = render (quiet, 0.3f);
    const auto b = render (quieter, 0.3f);
    EXPECT_LT (peakOf (a), 0.95f);
    EXPECT_LT (orvane::test::largestDifferenceFromScaled (a, b, 2.0f), 1.0e-6f);
}

TEST (AethericGlass, FastPartialsKeepExactPhasesOverManyFrames)
{
    // At 92 cycles per frame the fundamental's partial i runs 92 i / 2048 cycles per sample,
    // up to 11.5 for partial 256: exact binary fractions, so a phase kept as a fraction of
    // a cycle repeats exactly and every frame holds only the bins 92 i (mod 2048, folded).
    // A phase that only dropped one cycle per sample would climb past where floats hold
    // 1/2048 steps within the first frames and smear the partials across the spectrum.
    AethericGlass glass;
    glass.setParameterById (AethericGlass::fundamentalId, 92.0f * 44100.0f / 2048.0f);
    glass.setParameterById (AethericGlass::densityId, 1.0f);
    glass.setParameterById (AethericGlass::spectralTiltId, 1.0f);

    std::vector<bool> expectedBins (frameSize / 2 + 1, false);
    for (int i = 1; i <= AethericGlass::maxPartials; ++i)
    {
        const auto bin = (92 * i) % frameSize;
        expectedBins[(size_t) std::min (bin, frameSize - bin)] = true;
    }

    juce::AudioBuffer<float> frame;
    for (int f = 0; f < 8; ++f)
        frame = render (glass, 0.0f);

    const auto spectrum = orvane::test::spectrumOfFrame (frame.getReadPointer (0), frameSize);
    double expected = 0.0;
    double stray = 0.0;
    for (int k = 0; k <= frameSize / 2; ++k)
        (expectedBins[(size_t) k] ? expected : stray) += std::norm (spectrum[(size_t) k]);

    EXPECT_GT (expected, 0.0);
    EXPECT_LT (stray, expected * 1.0e-9);
}
