/*
 * Checks the spectral stages after the raw magnitudes: band gain, world timbre and phase law.
 * Stage::build runs the field and then the whole spectrum, while the last test calls the stages by
 * hand to look at the result before the phase law. bandGain works on plain numbers and needs no
 * build.
 */
#include "Generators/AionTestSupport.h"
#include "Generators/AionWorldTimbre.h"

#include <gtest/gtest.h>

using namespace ORVANE::Generators::aion;

namespace
{
struct Stage : orvane::test::AionStage
{
    explicit Stage (int world, int law = 3) : AionStage (world, { { phaseLawId, (float) law } }) {}

    /** Every spectral stage of a build, up to and including the phase law. */
    void build()
    {
        buildField();
        buildSpectrum (spectrum, parameters, genome, field);
    }
};
} // namespace

TEST (AionBandBalance, GainIsOneWithinToleranceAndBoundedOutside)
{
    // The share misses its target by 0.03, inside the tolerance of 0.05, so the band is left
    // exactly as it is.
    EXPECT_EQ (bandGain (0.30f, 0.33f, 0.05f, 0.7f), 1.0f);
    EXPECT_EQ (bandGain (0.0f, 0.33f, 0.05f, 0.7f), 1.0f);    // an empty band cannot be pulled up

    // A band at half its target wants sqrt (2) times its level, pulled by the strength; the
    // wanted ratio of levels is limited to 0.28 .. 3.2.
    EXPECT_FLOAT_EQ (bandGain (0.2f, 0.4f, 0.05f, 0.7f), (std::sqrt (2.0f) - 1.0f) * 0.7f + 1.0f);
    EXPECT_FLOAT_EQ (bandGain (0.1f, 0.4f, 0.05f, 0.7f), (std::sqrt (3.2f) - 1.0f) * 0.7f + 1.0f);
    EXPECT_FLOAT_EQ (bandGain (0.8f, 0.2f, 0.05f, 0.5f), (std::sqrt (0.28f) - 1.0f) * 0.5f + 1.0f);

    for (int world = 0; world < numWorlds; ++world)
    {
        const Stage s (world);

        for (int i = 0; i < numFrames; i += 9)
        {
            const auto profile = bandBalanceProfile (s.parameters, s.genome, i);

            for (const auto target : profile.targets)
            {
                for (const auto share : { 1.0e-7f, 1.0e-3f, 0.05f, 0.3f, 0.7f, 1.0f })
                {
                    const auto gain = bandGain (share, target, profile.tolerance, profile.strength);
                    // At full strength the limited ratios give 0.53 and 1.79, so these bounds hold
                    // for any strength from 0 to 1.
                    EXPECT_GE (gain, 0.45f);
                    EXPECT_LE (gain, 1.85f);
                    // The gain always moves the share towards the target, never past 1.
                    EXPECT_TRUE (share < target ? gain >= 1.0f : gain <= 1.0f);
                }
            }
        }
    }
}

TEST (AionPhaseLaw, EveryLawKeepsPhasesContinuousFromFrameToFrame)
{
    for (int law = 0; law < 6; ++law)
    {
        SCOPED_TRACE (law);
        Stage s (3, law);
        s.build();

        for (int i = 0; i < numFrames; ++i)
        {
            const auto* phases = s.spectrum.phaseRow (i);
            const auto* magnitudes = s.spectrum.magnitudeRow (i);
            // Bins 0 and 1024 are real in the spectrum of a real frame, so they carry no free
            // phase.
            EXPECT_EQ (phases[0], 0.0f);
            EXPECT_EQ (phases[1024], 0.0f);

            for (int k = 1; k <= lastPartial; ++k)
            {
                ASSERT_TRUE (std::isfinite (phases[k]) && std::isfinite (magnitudes[k]) && magnitudes[k] >= 0.0f);

                if (i > 0)
                {
                    // Phases are unwrapped over the frames. A move from 3.0 to -3.0 would be a
                    // jump of 6, but continued as 3.28 it is a step of 0.28. The small extra
                    // allows for rounding.
                    ASSERT_LE (std::abs (phases[k] - s.spectrum.phaseRow (i - 1)[k]), pi + 1.0e-4f)
                        << "frame " << i << " partial " << k;
                }
            }
        }
    }
}

TEST (AionPhaseLaw, FullyAnchoredLowPartialsStayAtPhaseZero)
{
    // Harmonic gravity 1 and anchor 1 lock partials 1 to 6 completely, in every frame.
    Stage s (0);
    // set derives the genome again, so both changes must come before build.
    s.set (harmonicGravityId, 1.0f);
    s.set (lowBandAnchorId, 1.0f);
    s.build();

    for (int i = 0; i < numFrames; ++i)
        for (int k = 1; k <= 6; ++k)
            ASSERT_EQ (s.spectrum.phaseRow (i)[k], 0.0f) << "frame " << i << " partial " << k;

    // Guards against a phase law that does nothing, since phases of zero throughout would pass the
    // loop above.
    EXPECT_NE (s.spectrum.phaseRow (40)[200], 0.0f);
}

TEST (AionWorldTimbre, EveryWorldLeavesWrappedPhasesAndFiniteMagnitudes)
{
    for (int world = 0; world < numWorlds; ++world)
    {
        SCOPED_TRACE (world);
        Stage s (world);
        // Stage::build would go on through the phase law, whose unwrapped phases may leave the
        // range tested here. The stages therefore run by hand, in build order.
        s.buildField();
        buildPartialMagnitudes (s.spectrum, s.parameters, s.genome, s.field);
        blendWorldPartials (s.spectrum, s.parameters, s.genome, s.field);
        applyWorldTimbre (s.spectrum, s.parameters, s.genome);

        for (int i = 0; i < numFrames; ++i)
        {
            for (int k = 1; k <= lastPartial; ++k)
            {
                const auto phase = s.spectrum.phaseRow (i)[k];
                const auto magnitude = s.spectrum.magnitudeRow (i)[k];
                // A NaN fails both comparisons, so this covers finiteness as well.
                ASSERT_TRUE (phase >= -pi && phase <= pi) << "frame " << i << " partial " << k;
                ASSERT_TRUE (std::isfinite (magnitude) && magnitude >= 0.0f) << "frame " << i << " partial " << k;
            }
        }
    }
}
