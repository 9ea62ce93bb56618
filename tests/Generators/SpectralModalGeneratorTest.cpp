#include "Generators/GeneratorTestSupport.h"
#include "Generators/SpectralModalGenerator.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ORVANE::Generators;

namespace
{
constexpr int frameSize = orvane::test::generatorFrameSize;
const auto render = orvane::test::renderGeneratorFrame;

std::vector<int> modeBins (const SpectralModalGenerator& generator)
{
    std::vector<int> bins;
    for (const auto& mode : generator.buildModes())
        bins.push_back ((int) (mode.ratio * 8.0f));
    return bins;
}

float binLevel (const juce::AudioBuffer<float>& frame, int bin)
{
    return std::abs (orvane::test::spectrumOfFrame (frame.getReadPointer (0), frameSize)[(size_t) bin]);
}
} // namespace

TEST (SpectralModal, MaterialChoosesTheModeSeries)
{
    SpectralModalGenerator harmonic;
    SpectralModalGenerator odd;
    SpectralModalGenerator wrapped;
    odd.setParameterById (SpectralModalGenerator::materialId, 1.0f);
    wrapped.setParameterById (SpectralModalGenerator::materialId, 4.0f);

    const auto harmonicBins = modeBins (harmonic);
    ASSERT_EQ (harmonicBins.size(), 40u);   // geometry 0.6 gives 60 * 0.6 + 4 modes
    EXPECT_EQ ((std::vector<int> (harmonicBins.begin(), harmonicBins.begin() + 3)), (std::vector<int> { 8, 16, 24 }));
    const auto oddBins = modeBins (odd);
    EXPECT_EQ ((std::vector<int> (oddBins.begin(), oddBins.begin() + 3)), (std::vector<int> { 8, 24, 40 }));

    // Material 4 is type 0 again, drawn from another seed: same places, other phases.
    EXPECT_EQ (modeBins (wrapped), harmonicBins);
    EXPECT_NE (wrapped.buildModes()[0].phase, harmonic.buildModes()[0].phase);

    // Between the modes only the leakage of the eight-sample edge fades remains.
    const auto frame = render (harmonic, 0.0f);
    EXPECT_GT (binLevel (frame, 16), 20.0f * binLevel (frame, 12));
}

TEST (SpectralModal, StiffnessStretchesModesPastTheTopOfTheSpectrum)
{
    // Mode k sits at k sqrt(0.1 k^2 + 1): mode 19 reaches bin 925, mode 20 bin 1024 and is dropped.
    SpectralModalGenerator stiff;
    stiff.setParameterById (SpectralModalGenerator::stiffnessId, 1.0f);
    const auto bins = modeBins (stiff);
    EXPECT_EQ (bins[18], 925);
    EXPECT_GE (bins[19], 1024);

    const auto frame = render (stiff, 0.0f);
    EXPECT_GT (binLevel (frame, 925), 0.0f);
}

TEST (SpectralModal, StrikeMutesOrLiftsTheHighModes)
{
    struct Case { float strike; float above4; float above8; };
    const Case cases[] { { 0.0f, 0.0f, 0.0f }, { 0.25f, 0.5f, 0.5f }, { 0.5f, 1.0f, 1.0f }, { 1.0f, 1.0f, 2.5f } };

    for (const auto& c : cases)
    {
        SpectralModalGenerator generator;
        generator.setParameterById (SpectralModalGenerator::strikeId, c.strike);
        const auto modes = generator.buildModes();

        for (size_t k = 0; k < modes.size(); ++k)
        {
            const auto plain = 1.0f / std::sqrt ((float) k + 1.0f);
            const auto expected = modes[k].ratio > 8.0f ? c.above8 : (modes[k].ratio > 4.0f ? c.above4 : 1.0f);
            EXPECT_NEAR (modes[k].amplitude, plain * expected, 1.0e-6f) << c.strike << " mode " << k;
        }
    }
}

TEST (SpectralModal, FramesDecayAndBloomSwellsTheEarlyStack)
{
    // Mode 1 (bin 8) falls by a^1.1 per frame, a = 0.999 - 0.149 damping; bloom scales frame
    // 0 by 0.5 and frame 10 (l = 0.159) by 1 + bloom e^(-5 (l - 0.15)).
    const auto a = 0.999f - 0.14899999f * 0.5f;
    const auto decay10 = std::pow (a, 1.1f * 10.0f);

    for (const auto bloom : { 0.0f, 1.0f })
    {
        SpectralModalGenerator generator;
        generator.setParameterById (SpectralModalGenerator::bloomId, bloom);
        generator.setParameterById (SpectralModalGenerator::geometryId, 0.0f);   // four modes, far apart
        const auto first = render (generator, 0.0f);
        const auto tenth = render (generator, 10.0f / 63.0f);
        const auto swell = bloom > 0.0f ? (1.0f + std::exp (-5.0f * (10.0f / 63.0f - 0.15f))) / 0.5f : 1.0f;
        EXPECT_NEAR (binLevel (tenth, 8) / binLevel (first, 8), swell * decay10, 0.02f * swell * decay10) << bloom;
    }
}

TEST (SpectralModal, RenderCrossfadesTheCachedStackPeakingAt095)
{
    SpectralModalGenerator generator;
    float stackPeak = 0.0f;
    for (int b = 0; b < SpectralModalGenerator::numFrames; ++b)
        stackPeak = std::max (stackPeak, render (generator, (float) b / 63.0f).getMagnitude (0, 0, frameSize));
    EXPECT_NEAR (stackPeak, 0.95f, 1.0e-6f);

    const auto low = render (generator, 31.0f / 63.0f);
    const auto high = render (generator, 32.0f / 63.0f);
    const auto middle = render (generator, 0.5f);
    for (int s = 0; s < frameSize; ++s)
        ASSERT_NEAR (middle.getSample (0, s), 0.5f * (low.getSample (0, s) + high.getSample (0, s)), 1.0e-6f);

    // Any other length comes back as one channel of 2048 samples.
    juce::AudioBuffer<float> odd (3, 512);
    generator.renderFrame (0.0f, odd);
    EXPECT_EQ (odd.getNumChannels(), 1);
    EXPECT_EQ (odd.getNumSamples(), frameSize);
    EXPECT_EQ (odd.getSample (0, 100), render (generator, 0.0f).getSample (0, 100));
}

TEST (SpectralModal, OnlyRealChangesMarkTheStackStale)
{
    SpectralModalGenerator generator;
    EXPECT_TRUE (generator.needsRebuild());
    render (generator, 0.0f);
    EXPECT_FALSE (generator.needsRebuild());

    generator.setParameterById (SpectralModalGenerator::dampingId, 0.50009f);
    EXPECT_FALSE (generator.needsRebuild());
    EXPECT_EQ (generator.getParameterById (SpectralModalGenerator::dampingId), 0.5f);

    generator.setParameterById (SpectralModalGenerator::dampingId, 0.6f);
    EXPECT_TRUE (generator.needsRebuild());
    render (generator, 0.0f);
    generator.mutate (0.0f);
    EXPECT_TRUE (generator.needsRebuild());
}

TEST (SpectralModal, ASnapshotComesBackExactlyEvenWithinTheSettersDeadBand)
{
    // Damping a hair above its default, as a mutation can leave it: a fresh generator holds the
    // default, and the restore must not take the stored value for jitter.
    SpectralModalGenerator generator;
    generator.setParameterById (SpectralModalGenerator::dampingId, 0.9f);
    generator.setParameterById (SpectralModalGenerator::dampingId, 0.50005f);
    ASSERT_EQ (generator.getParameterById (SpectralModalGenerator::dampingId), 0.50005f);

    SpectralModalGenerator restored;
    restored.setParametersFromSnapshots (generator.getParameterSnapshot());
    EXPECT_EQ (restored.getParameterById (SpectralModalGenerator::dampingId), 0.50005f);
    EXPECT_EQ (orvane::test::hashGeneratorTable (restored, 4), orvane::test::hashGeneratorTable (generator, 4));
}

TEST (SpectralModal, MutatedMaterialStaysRestorable)
{
    // Mutation steps the material round the four types; the value it leaves must be one a
    // snapshot can restore, or a saved table would come back different.
    SpectralModalGenerator generator;
    generator.setParameterById (SpectralModalGenerator::materialId, 3.9f);

    for (int round = 0; round < 100; ++round)
    {
        generator.mutate (1.0f);
        const auto material = generator.getParameterById (SpectralModalGenerator::materialId);
        ASSERT_GE (material, 0.0f);
        ASSERT_LE (material, 4.0f);
    }

    SpectralModalGenerator restored;
    restored.setParametersFromSnapshots (generator.getParameterSnapshot());
    EXPECT_EQ (orvane::test::hashGeneratorTable (restored, 4), orvane::test::hashGeneratorTable (generator, 4));
}
