/*
 * Checks the band-limited copies that buildWavetableMipLevels makes of a set's frames: eleven
 * levels, with the highest harmonic kept halving from one to the next. Most tests build their sets
 * through setOf and measure the result by its peak or with a direct DFT that shares no code with
 * the builder. Further cases cover the gain ceiling, non-finite input and sets that cannot be
 * built.
 */
#include "Wavetables/WavetableMipLevels.h"
#include "Wavetables/WavetableSet.h"

#include <gtest/gtest.h>

#include <complex>
#include <limits>

namespace
{
constexpr double twoPi = juce::MathConstants<double>::twoPi;

/** Bins 0..n/2 of a plain DFT in double precision, independent of the builder's FFT. */
std::vector<std::complex<double>> spectrumOf (const float* x, int n)
{
    std::vector<std::complex<double>> bins ((size_t) n / 2 + 1);

    for (int k = 0; k <= n / 2; ++k)
    {
        std::complex<double> sum;

        for (int i = 0; i < n; ++i)
            sum += (double) x[i] * std::polar (1.0, -twoPi * k * i / n);

        bins[(size_t) k] = sum;
    }

    return bins;
}

std::vector<float> sineFrame (int harmonic, float peak)
{
    std::vector<float> frame (2048);

    for (int i = 0; i < 2048; ++i)
        frame[(size_t) i] = peak * (float) std::sin (twoPi * harmonic * i / 2048.0);

    return frame;
}

WavetableSet setOf (std::vector<std::vector<float>> frames)
{
    WavetableSet set;
    set.frames = std::move (frames);
    buildWavetableMipLevels (set);
    return set;
}

// Frames lie back to back, each l.length samples long. The pointer refers into the set, so it is
// valid only while the set lives.
const float* levelFrame (const WavetableSet& set, int level, int frame)
{
    const auto& l = set.mipLevels[(size_t) level];
    return l.samples.data() + (size_t) frame * (size_t) l.length;
}

float levelPeak (const WavetableSet& set, int level)
{
    float peak = 0.0f;

    for (float v : set.mipLevels[(size_t) level].samples)
        peak = std::max (peak, std::abs (v));

    return peak;
}
} // namespace

//==============================================================================
TEST (WavetableMipLevels, FullBandFrameKeepsItsSpectrumUpToEachLimitAndNothingAbove)
{
    // Quiet white noise reaches every harmonic up to Nyquist without ever needing gain.
    juce::Random random (1234);
    std::vector<float> noise (2048);

    for (auto& v : noise)
        v = 0.02f * (2.0f * random.nextFloat() - 1.0f);

    // The noise sits in the second frame, so reading it back also checks the frame offset.
    const auto set = setOf ({ sineFrame (1, 0.5f), noise });
    ASSERT_TRUE (set.mipsReady);
    ASSERT_EQ (set.mipLevels.size(), 11u);

    const auto source = spectrumOf (noise.data(), 2048);
    // Each length is 16 * limit, held within 64 to 2048: level 4 has limit 64 and length 1024,
    // level 3 reaches 2048 exactly, and level 9 with limit 2 stops at 64.
    const int expectedLengths[] = { 2048, 2048, 2048, 2048, 1024, 512, 256, 128, 64, 64, 64 };

    for (int level = 0; level < 11; ++level)
    {
        SCOPED_TRACE (level);
        const auto& l = set.mipLevels[(size_t) level];
        const int limit = 1024 >> level;

        EXPECT_EQ (l.harmonicLimit, limit);
        EXPECT_EQ (l.length, expectedLengths[level]);
        EXPECT_TRUE (l.isUsable (2));

        const int length = l.length;
        const double scale = 2048.0 / length;   // a DFT over fewer samples sums fewer terms
        const auto bins = spectrumOf (levelFrame (set, level, 1), length);

        // Bin 0 is the sum of the samples, so this shows that the level carries no DC.
        EXPECT_LT (std::abs (bins[0]), 1e-3);

        for (int k = 1; k <= length / 2; ++k)
        {
            const bool kept = k <= limit;
            // Decimating keeps only the cosine part of a harmonic sitting exactly on the
            // level's own Nyquist frequency; the full-length level has no such loss.
            if (kept && k == length / 2 && length < 2048)
                continue;

            // Comparing complex values checks phase as well as magnitude, so a level must not be
            // shifted in time either.
            const auto expected = kept ? source[(size_t) k] : std::complex<double>();
            ASSERT_LT (std::abs (bins[(size_t) k] * scale - expected), 2e-3) << "harmonic " << k;
        }
    }
}

TEST (WavetableMipLevels, AHarmonicSurvivesExactlyTheLevelsThatReachIt)
{
    const auto set = setOf ({ sineFrame (3, 1.0f) });

    for (int level = 0; level < 11; ++level)
    {
        SCOPED_TRACE (level);
        const bool kept = level <= 8;   // limits 1024 down to 4 keep harmonic 3
        EXPECT_NEAR (levelPeak (set, level), kept ? 1.0f : 0.0f, kept ? 2e-3f : 1e-5f);
    }

    // A constant frame has energy only in bin 0, which no level keeps, so each level comes out
    // silent.
    const auto dc = setOf ({ std::vector<float> (2048, 0.7f) });

    for (int level = 0; level < 11; ++level)
        EXPECT_LT (levelPeak (dc, level), 1e-5f) << level;
}

TEST (WavetableMipLevels, LoudFramesArePulledDownToTheCeilingAndQuietOnesKeepTheirLevel)
{
    // The gain is worked out per frame: a peak of 2.0 is scaled by 0.625 to 1.25, while the frame
    // beside it stays at 1.0.
    const auto set = setOf ({ sineFrame (1, 2.0f), sineFrame (1, 1.0f) });

    for (int level = 0; level < 11; ++level)
    {
        SCOPED_TRACE (level);
        const auto& l = set.mipLevels[(size_t) level];
        const auto peakOf = [&l] (int frame)
        {
            float peak = 0.0f;

            for (int n = 0; n < l.length; ++n)
                peak = std::max (peak, std::abs (l.samples[(size_t) (frame * l.length + n)]));

            return peak;
        };

        EXPECT_NEAR (peakOf (0), 1.25f, 1e-5f);
        EXPECT_NEAR (peakOf (1), 1.0f, 1e-5f);
    }

    // A square's band-limited overshoot (Gibbs) must also be pulled back under the ceiling.
    WavetableSet square;
    square.initBasicShapes();

    for (const auto& l : square.mipLevels)
        for (float v : l.samples)
            ASSERT_LE (std::abs (v), 1.25f);
}

TEST (WavetableMipLevels, NonFiniteSamplesBuildAsZero)
{
    auto clean = sineFrame (5, 0.8f);
    auto dirty = clean;

    // The bad values sit at the first, an inner and the last index. clean holds zeros at the same
    // places, so equal results show that each was replaced by zero before the transform, where a
    // single NaN would spread to all bins.
    for (size_t i : { 0u, 700u, 2047u })
    {
        clean[i] = 0.0f;
        dirty[i] = i == 700u ? std::numeric_limits<float>::infinity() : std::numeric_limits<float>::quiet_NaN();
    }

    const auto a = setOf ({ clean });
    const auto b = setOf ({ dirty });
    ASSERT_TRUE (b.mipsReady);

    // NaN never equals itself, so exact equality also shows that none came through.
    for (size_t level = 0; level < 11; ++level)
        EXPECT_EQ (a.mipLevels[level].samples, b.mipLevels[level].samples) << level;
}

TEST (WavetableMipLevels, NoFramesOrAMalformedFrameLeaveNoLevels)
{
    struct Case { const char* what; std::vector<std::vector<float>> frames; };
    const Case cases[] = {
        { "no frames", {} },
        { "short frame", { sineFrame (1, 1.0f), std::vector<float> (100, 0.1f) } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // One frame of the wrong length costs the whole set its levels, including those of the
        // good frame before it.
        auto set = setOf (c.frames);
        EXPECT_TRUE (set.mipLevels.empty());
        EXPECT_FALSE (set.mipsReady);
    }
}
