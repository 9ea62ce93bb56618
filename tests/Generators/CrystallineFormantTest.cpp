#include "Generators/CrystallineFormant.h"
#include "Generators/FrameConditioning.h"
#include "Generators/GeneratorTestSupport.h"

#include <gtest/gtest.h>

using namespace ORVANE::Generators;

namespace
{
constexpr int frameSize = orvane::test::generatorFrameSize;
const auto render = orvane::test::renderGeneratorFrame;

// Formants F1..F4 of A and E in Hz.
constexpr float vowelA[] { 800.0f, 1150.0f, 2900.0f, 3900.0f };
constexpr float vowelE[] { 400.0f, 1700.0f, 2600.0f, 3600.0f };
} // namespace

TEST (CrystallineFormant, ThePositionWalksTheVowelsFromTheChosenOne)
{
    // At position 0 with no spread the vowel phase is the "Vowel (AEIOU)" value itself; the
    // formants follow the vowel table within the small shifts of spread and tilt (< 2 %).
    struct Case { float vowel; float share; };   // share of the way from A to E

    for (const auto& c : { Case { 0.0f, 0.0f }, Case { 0.1f, 0.5f } })
    {
        CrystallineFormant formant;
        formant.setParameterById (CrystallineFormant::vowelId, c.vowel);
        const auto design = formant.designFormants (0.0f);

        for (size_t k = 0; k < 4; ++k)
        {
            const auto expected = vowelA[k] + (vowelE[k] - vowelA[k]) * c.share;
            EXPECT_NEAR (design.frequenciesHz[k], expected, 0.02f * expected) << c.vowel << " F" << k + 1;
            EXPECT_GE (design.qualities[k], 1.2f);
            EXPECT_LE (design.qualities[k], 30.0f);
        }
    }

    // Across the table the first formant moves: 0.15 of the vowel cycle from A heads for E.
    CrystallineFormant formant;
    EXPECT_LT (formant.designFormants (1.0f).frequenciesHz[0], 0.9f * formant.designFormants (0.0f).frequenciesHz[0]);
}

TEST (CrystallineFormant, NarrowBandwidthSettingsSharpenTheFormants)
{
    CrystallineFormant wide;
    CrystallineFormant narrow;
    wide.setParameterById (CrystallineFormant::bandwidthId, 10.0f);
    narrow.setParameterById (CrystallineFormant::bandwidthId, 0.5f);

    for (size_t k = 0; k < 4; ++k)
        EXPECT_GT (narrow.designFormants (0.3f).qualities[k], wide.designFormants (0.3f).qualities[k]);
}

TEST (CrystallineFormant, FramesAreCentredLimitedAndIndependentOfRenderOrder)
{
    CrystallineFormant forward;
    CrystallineFormant loud;
    loud.setParameterById (CrystallineFormant::gainId, 2.0f);
    loud.setParameterById (CrystallineFormant::cracklinessId, 1.0f);
    loud.setParameterById (CrystallineFormant::bandwidthId, 0.5f);

    const auto late = render (forward, 0.9f);
    const auto early = render (forward, 0.1f);
    CrystallineFormant backward;
    const auto earlyFirst = render (backward, 0.1f);
    const auto lateAfter = render (backward, 0.9f);

    for (int i = 0; i < frameSize; ++i)
    {
        ASSERT_EQ (late.getSample (0, i), lateAfter.getSample (0, i));
        ASSERT_EQ (early.getSample (0, i), earlyFirst.getSample (0, i));
    }

    for (const auto position : { 0.0f, 0.5f, 1.0f })
    {
        const auto stats = measureFrame (render (loud, position).getReadPointer (0), frameSize);
        EXPECT_NEAR (stats.mean, 0.0f, 1.0e-6f);
        EXPECT_LE (stats.peak, 0.92f + 1.0e-6f);
        EXPECT_GT (stats.rms, 0.01f);
    }
}

TEST (CrystallineFormant, CrackleArrivesLateInTheTableEvenWithoutCrackliness)
{
    // The late window brings crackle grains in by itself: sharp clicks that raise the
    // frame's high-band energy against a frame rendered where the window is closed.
    CrystallineFormant formant;
    const auto highBandShare = [&] (float position)
    {
        const auto frame = render (formant, position);
        const auto spectrum = orvane::test::spectrumOfFrame (frame.getReadPointer (0), frameSize);
        double high = 0.0;
        double all = 0.0;
        for (int k = 1; k < frameSize / 2; ++k)
        {
            all += std::norm (spectrum[(size_t) k]);
            if (k >= 140)   // above about 3 kHz
                high += std::norm (spectrum[(size_t) k]);
        }
        return high / all;
    };

    EXPECT_GT (highBandShare (0.95f), 2.0 * highBandShare (0.3f));
}
