/*
 * Checks how partial magnitudes are formed, without rendering any audio. A Stage turns settings
 * into parameters and a genome; build then fills the field and, from it, the magnitude rows of the
 * spectrum. Tests that read rows must call build first, whereas the ceiling, anchor, body factor
 * and band profile need just the parameters and the genome.
 */
#include "Generators/AionTestSupport.h"

#include <gtest/gtest.h>

using namespace ORVANE::Generators::aion;

namespace
{
struct Stage : orvane::test::AionStage
{
    using AionStage::AionStage;

    void build()
    {
        buildField();
        buildPartialMagnitudes (spectrum, parameters, genome, field);
    }
};
} // namespace

TEST (AionPartials, CeilingFollowsFocusBrightnessAndSpectralCeiling)
{
    struct Case { int world; float focus, brightness, ceilingSlider; int count, ceiling, end; };
    // lround (0.72 * 0.55 * 0.58 * 0.35 * 768) = 62 sits below 96, so the ceiling is 96;
    // lround (1 * 1 * 0.74 * 1 * 1.08 * 768) = 614 with its roll-off ending at 1024.
    const std::array<Case, 2> cases { { { 0, 1.0f, 0.0f, 0.0f, 62, 96, 192 }, { 6, 0.0f, 1.0f, 1.0f, 614, 614, 1024 } } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.world);
        Stage s (c.world, { { perceptualFocusId, c.focus }, { brightnessId, c.brightness }, { spectralCeilingId, c.ceilingSlider } });
        const auto result = partialCeiling (s.parameters, s.genome);
        EXPECT_EQ (result.count, c.count);
        EXPECT_EQ (result.ceiling, c.ceiling);
        EXPECT_EQ (result.end, c.end);

        s.build();

        for (int i = 0; i < numFrames; ++i)
        {
            const auto* row = s.spectrum.magnitudeRow (i);
            // Bin 0 would add a constant offset to the frame, so it has to be exactly zero.
            EXPECT_EQ (row[0], 0.0f);
            EXPECT_EQ (row[1024], 0.0f);
            EXPECT_GT (row[1], 0.0f);

            for (int k = 1; k <= lastPartial; ++k)
            {
                ASSERT_TRUE (std::isfinite (row[k]) && row[k] >= 0.0f) << "frame " << i << " partial " << k;

                // The end is exclusive: with an end of 192, partial 192 must already be exactly
                // zero, not just very quiet.
                if (k >= c.end)
                {
                    ASSERT_EQ (row[k], 0.0f) << "frame " << i << " partial " << k;
                }
            }

            // This stage writes magnitudes and leaves phases at zero for the stages that follow.
            EXPECT_TRUE (std::all_of (s.spectrum.phaseRow (i), s.spectrum.phaseRow (i) + numPartialBins, [] (float p) { return p == 0.0f; }));
        }
    }
}

TEST (AionPartials, EveryWorldGivesFiniteMagnitudesWithItsLowPartialsPresent)
{
    for (int world = 0; world < numWorlds; ++world)
    {
        SCOPED_TRACE (world);
        Stage s (world, {});
        s.build();
        // The anchor does not depend on the frame, so one value serves the whole table.
        const auto anchor = lowBandAnchor (s.parameters, s.genome);

        for (int i = 0; i < numFrames; ++i)
        {
            const auto* row = s.spectrum.magnitudeRow (i);

            // The factor just below 1 leaves room for rounding where a partial sits right on its
            // floor.
            for (int k = 1; k <= 18; ++k)
                ASSERT_GE (row[k], lowPartialFloor (s.genome, k, i, s.parameters[harmonicGravityId], anchor) * (1.0f - 1.0e-6f))
                    << "frame " << i << " partial " << k;

            for (int k = 1; k <= lastPartial; ++k)
                ASSERT_TRUE (std::isfinite (row[k]) && row[k] >= 0.0f);
        }
    }
}

TEST (AionPartials, World3BodyFactorAndBandProfileSwitchOnTheirOwnThresholds)
{
    // The band profile switches above anchor 0.85 (brightness < 0.45, fertility < 0.48), the
    // body factor only above 0.86 (brightness < 0.42, fertility < 0.46).
    struct Case { float anchor; float expectedLowTarget, expectedBodyFactor; };
    // At 0.84 neither switch is on, at 0.855 just the band profile, at 0.87 both. One shared
    // threshold would fail the middle row.
    const std::array<Case, 3> cases { { { 0.84f, 0.36f, 0.56f }, { 0.855f, 0.66f, 0.56f }, { 0.87f, 0.66f, 0.92f } } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.anchor);
        // Brightness 0.3 and fertility 0.4 satisfy both sets of limits, which leaves the anchor to
        // decide.
        Stage s (3, { { lowBandAnchorId, c.anchor }, { brightnessId, 0.3f }, { spectralFertilityId, 0.4f } });
        EXPECT_FLOAT_EQ (bandBalanceProfile (s.parameters, s.genome, 10).targets[0], c.expectedLowTarget);
        EXPECT_FLOAT_EQ (worldBodyFactor (s.parameters, s.genome), c.expectedBodyFactor);
    }
}

TEST (AionPartials, BandTargetsAreSharesOfTheWholeSpectrum)
{
    for (int world = 0; world < numWorlds; ++world)
    {
        Stage s (world, {});

        for (int i = 0; i < numFrames; i += 7)
        {
            const auto profile = bandBalanceProfile (s.parameters, s.genome, i);
            // If the four shares did not add up to 1, the bands could not all reach their targets
            // at once.
            const auto total = profile.targets[0] + profile.targets[1] + profile.targets[2] + profile.targets[3];
            EXPECT_NEAR (total, 1.0f, 1.0e-5f) << "world " << world << " frame " << i;
        }
    }
}
