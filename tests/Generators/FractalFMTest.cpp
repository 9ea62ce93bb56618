/*
 * Sets parameters on a new fractal FM generator, renders a frame and measures its mean, peak or
 * spectrum. The ratio-to-family mapping is checked directly, without an object. Since no generator
 * is reused between cases, a result depends only on the construction values and on what the case
 * sets before it renders.
 */
#include "Generators/FractalFM.h"
#include "Generators/FrameConditioning.h"
#include "Generators/GeneratorTestSupport.h"

#include <gtest/gtest.h>

using namespace ORVANE::Generators;

namespace
{
constexpr int frameSize = orvane::test::generatorFrameSize;
const auto render = orvane::test::renderGeneratorFrame;
} // namespace

TEST (FractalFM, RatioPicksOneOfSixFamilies)
{
    struct Case { float ratio; int family; float fraction; };
    // The rows fit (ratio - 0.1) / 9.9 * 6 split into whole part and remainder: ratio 2 gives
    // 1.1515, so family 1 and fraction 0.1515. Ratio 10 gives 6, which is held to family 5 with
    // fraction 0.
    const Case cases[] { { 0.1f, 0, 0.0f }, { 10.0f, 5, 0.0f }, { 5.05f, 3, 0.0f }, { 2.0f, 1, 0.1515f }, { 9.9f, 5, 0.9394f } };

    for (const auto& c : cases)
    {
        const auto choice = FractalFM::chooseFamily (c.ratio);
        EXPECT_EQ (choice.family, c.family) << c.ratio;
        EXPECT_NEAR (choice.fraction, c.fraction, 1.0e-3f) << c.ratio;
    }
}

TEST (FractalFM, RecursionDepthIsAWholeNumberOfStagesFromOneToEight)
{
    struct Case { float value; float stored; };
    const Case cases[] { { 9.7f, 8.0f }, { 0.2f, 1.0f }, { 2.5f, 3.0f }, { 3.49f, 3.0f }, { -40.0f, 1.0f } };

    for (const auto& c : cases)
    {
        FractalFM fm;
        fm.setParameterById (FractalFM::recursionDepthId, c.value);
        EXPECT_EQ (fm.getParameterById (FractalFM::recursionDepthId), c.stored) << c.value;
    }
}

TEST (FractalFM, FramesAreCentredAndLimitedWithoutLiftingQuietOnes)
{
    for (const auto depth : { 1.0f, 4.0f, 8.0f })
    {
        FractalFM fm;
        fm.setParameterById (FractalFM::recursionDepthId, depth);
        fm.setParameterById (FractalFM::indexId, 16.0f);
        fm.setParameterById (FractalFM::levelId, 2.0f);
        const auto frame = render (fm, 0.7f);
        const auto stats = measureFrame (frame.getReadPointer (0), frameSize);
        EXPECT_NEAR (stats.mean, 0.0f, 1.0e-6f) << depth;
        // Scaling a centred frame keeps its mean at 0, whereas centring after the limit could move
        // the peak off 0.88.
        EXPECT_NEAR (stats.peak, 0.88f, 1.0e-6f) << depth;
    }

    // Below the ceiling the level scales the frame and nothing else.
    FractalFM quiet;
    FractalFM quieter;
    quiet.setParameterById (FractalFM::levelId, 0.2f);
    quieter.setParameterById (FractalFM::levelId, 0.1f);
    const auto a = render (quiet, 0.4f);
    const auto b = render (quieter, 0.4f);
    // The louder frame must stay under the ceiling, or limiting would break the factor of 2 tested
    // next.
    EXPECT_LT (a.getMagnitude (0, 0, frameSize), 0.88f);
    EXPECT_LT (orvane::test::largestDifferenceFromScaled (a, b, 2.0f), 1.0e-6f);
}

TEST (FractalFM, WithoutModulationTheCarrierIsTheFundamental)
{
    // Index 0 silences the chain and the branch layer; feedback 0 keeps the carrier a pure
    // sine at one cycle per frame, and the auxiliary layer adds a little at its own harmonics.
    FractalFM fm;
    fm.setParameterById (FractalFM::indexId, 0.0f);
    const auto frame = render (fm, 0.0f);
    const auto spectrum = orvane::test::spectrumOfFrame (frame.getReadPointer (0), frameSize);

    int strongest = 1;
    for (int k = 2; k < frameSize / 2; ++k)
        if (std::abs (spectrum[(size_t) k]) > std::abs (spectrum[(size_t) strongest]))
            strongest = k;

    EXPECT_EQ (strongest, 1);
    // A sine of amplitude A fills its bin with A * N / 2, hence the factor 2 / N. The carrier
    // gives 0.648 and the auxiliary layer about 0.026, together near 0.674.
    EXPECT_NEAR (std::abs (spectrum[1]) * 2.0f / frameSize, 0.72f * 0.9f + 0.04f * 0.9f * (1.0f - 2.0f / 7.0f), 0.05f);
}
