#include "Generators/GeneratorTestSupport.h"
#include "Generators/GranularHybrid.h"

#include <gtest/gtest.h>

using namespace ORVANE::Generators;

namespace
{
constexpr int frameSize = orvane::test::generatorFrameSize;

juce::AudioBuffer<float> renderSeeded (const GranularHybrid& granular, float position, juce::int64 seed)
{
    juce::AudioBuffer<float> buffer (1, frameSize);
    juce::Random random (seed);
    granular.renderFrameWith (random, position, buffer);
    return buffer;
}

bool sameFrame (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    for (int i = 0; i < frameSize; ++i)
        if (a.getSample (0, i) != b.getSample (0, i))
            return false;
    return true;
}

int countNonZero (const juce::AudioBuffer<float>& frame)
{
    int count = 0;
    for (int i = 0; i < frameSize; ++i)
        count += frame.getSample (0, i) != 0.0f ? 1 : 0;
    return count;
}
} // namespace

TEST (GranularHybrid, EveryRenderIsFreshButASeededOneRepeats)
{
    GranularHybrid granular;
    EXPECT_FALSE (sameFrame (orvane::test::renderGeneratorFrame (granular, 0.3f), orvane::test::renderGeneratorFrame (granular, 0.3f)));
    EXPECT_TRUE (sameFrame (renderSeeded (granular, 0.3f, 42), renderSeeded (granular, 0.3f, 42)));

    // The seed wave is stored and reported but the seed is always the sine cycle.
    GranularHybrid other;
    other.setParameterById (GranularHybrid::seedWaveId, 2.6f);
    EXPECT_EQ (other.getParameterById (GranularHybrid::seedWaveId), 3.0f);
    EXPECT_EQ (other.getParameterSnapshot()[0].value, 3.0f);
    EXPECT_TRUE (sameFrame (renderSeeded (granular, 0.3f, 7), renderSeeded (other, 0.3f, 7)));
}

TEST (GranularHybrid, GrainSizeIsAWholeNumberWithinItsRange)
{
    struct Case { float value; float stored; };
    const Case cases[] { { 63.5f, 64.0f }, { 2048.0f, 512.0f }, { 1.0f, 8.0f }, { 100.4f, 100.0f } };

    for (const auto& c : cases)
    {
        GranularHybrid granular;
        granular.setParameterById (GranularHybrid::grainSizeId, c.value);
        EXPECT_EQ (granular.getParameterById (GranularHybrid::grainSizeId), c.stored) << c.value;
    }

    // The largest grain still fits the seed and sounds.
    GranularHybrid largest;
    largest.setParameterById (GranularHybrid::grainSizeId, 512.0f);
    EXPECT_GT (countNonZero (renderSeeded (largest, 1.0f, 3)), 0);
}

TEST (GranularHybrid, LowestDensityScattersOneGrain)
{
    // One grain of 64 samples scattered over the frame, unsmoothed: at most 64 places sound,
    // and the loudest is brought to 0.8 (a sine read of 64 samples from its start is quiet,
    // but several samples may land together).
    GranularHybrid granular;
    granular.setParameterById (GranularHybrid::densityId, 0.0f);
    granular.setParameterById (GranularHybrid::textureId, 0.0f);

    for (juce::int64 seed = 1; seed <= 8; ++seed)
    {
        const auto frame = renderSeeded (granular, 0.5f, seed);
        EXPECT_GT (countNonZero (frame), 0);
        EXPECT_LE (countNonZero (frame), 64);
        EXPECT_LE (frame.getMagnitude (0, 0, frameSize), 0.8f + 1.0e-6f);
    }
}

TEST (GranularHybrid, HighTextureSmoothsTheScatter)
{
    // Above texture 0.6 each sample is averaged with the smoothed one before it: a one-pole
    // low-pass whose gain at the top of the spectrum is a third of its gain at DC.
    GranularHybrid rough;
    GranularHybrid smooth;
    rough.setParameterById (GranularHybrid::textureId, 0.6f);
    smooth.setParameterById (GranularHybrid::textureId, 0.7f);

    const auto highShare = [] (const juce::AudioBuffer<float>& frame)
    {
        const auto spectrum = orvane::test::spectrumOfFrame (frame.getReadPointer (0), frameSize);
        double high = 0.0;
        double all = 0.0;
        for (int k = 1; k < frameSize / 2; ++k)
        {
            all += std::norm (spectrum[(size_t) k]);
            if (k > frameSize / 4)
                high += std::norm (spectrum[(size_t) k]);
        }
        return high / all;
    };

    EXPECT_LT (highShare (renderSeeded (smooth, 0.5f, 11)), 0.5 * highShare (renderSeeded (rough, 0.5f, 11)));
}
