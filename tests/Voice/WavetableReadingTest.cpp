#include "Voice/WavetableReading.h"
#include "OscillatorTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <utility>

using orvane::test::makeConstantFramesSet;
using orvane::test::makeLevelMarkerSet;

TEST (WavetableMipChoice, LevelAndCrossfadeFollowTheHarmonicsThatFit)
{
    // Level k of the marker set reads k + 1, so a read of levels i and j with weight t of i
    // gives (j + 1) + (i - j) t. L = 0.5 rate / f harmonics fit below Nyquist; the first
    // level whose limit is at most L plays, and the next smaller level fades in while L is
    // within half an octave above that limit.
    struct Case { const char* name; float frequency; double rate; float expected; };
    const Case cases[] = {
        { "100 Hz at 44.1 kHz: L 220.5, level 128 alone", 100.0f, 44100.0, 4.0f },
        { "160 Hz at 44.1 kHz: L 137.8, 128 fading to 64 with t 0.185", 160.0f, 44100.0,
          5.0f - (137.8125f - 128.0f) / (128.0f * std::sqrt (2.0f) - 128.0f) },
        { "20 Hz at 48 kHz: L 1200, full band fading to 512", 20.0f, 48000.0,
          2.0f - (1200.0f - 1024.0f) / (1024.0f * std::sqrt (2.0f) - 1024.0f) },
        { "10 Hz at 48 kHz: full band alone", 10.0f, 48000.0, 1.0f },
        { "12 kHz at 48 kHz: L 2 is the limit of level 2, which has faded out", 12000.0f, 48000.0, 11.0f },
        { "20 kHz at 44.1 kHz: the fundamental-only level, the last", 20000.0f, 44100.0, 11.0f },
        { "a negative frequency chooses by its magnitude", -100.0f, 44100.0, 4.0f },
        { "0 Hz reads the frames", 0.0f, 48000.0, 0.0f },
        { "no sample rate reads the frames", 100.0f, 0.0, 0.0f },
    };

    const auto set = makeLevelMarkerSet();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        for (int interpolation : { 0, 1 })
            EXPECT_NEAR (readWavetableSample (*set, 0.37f, 0.0f, c.frequency, c.rate, interpolation), c.expected, 1.0e-4f);
    }

    set->mipsReady = false;
    EXPECT_EQ (readWavetableSample (*set, 0.37f, 0.0f, 100.0f, 44100.0, 1), 0.0f) << "levels not ready: frames";
}

TEST (WavetableRead, PositionMorphsBetweenNeighbouringFrames)
{
    const auto set = makeConstantFramesSet ({ 0.0f, 1.0f, 2.0f, 3.0f });

    struct Case { float position, expected; };
    const Case cases[] = { { 0.0f, 0.0f }, { 0.5f, 1.5f }, { 1.0f, 3.0f }, { -1.0f, 0.0f }, { 2.0f, 3.0f }, { 0.9f, 2.7f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.position);
        EXPECT_NEAR (readWavetableSample (*set, 0.2f, c.position, 440.0f, 48000.0, 1), c.expected, 1.0e-5f);
        EXPECT_NEAR (readWavetableSample (*set, 0.2f, c.position, 0.0f, 48000.0, 0), c.expected, 1.0e-5f) << "frames";
    }

    const auto single = makeConstantFramesSet ({ 0.8f });
    EXPECT_NEAR (readWavetableSample (*single, 0.5f, 1.0f, 440.0f, 48000.0, 1), 0.8f, 1.0e-6f);
}

TEST (WavetableRead, EachQualityPassesAHarmonicAndItsImagesAsItsBSplineDoes)
{
    // A B-spline of degree p - 1 on unit spacing has the Fourier transform sinc^p (f), sinc (f)
    // = sin (pi f) / (pi f). Read continuously over a level of N samples holding harmonic k,
    // it plays the harmonic with sinc^p (k / N) of its amplitude, in phase, and the images at
    // N - k and N + k with sinc^p (1 -+ k / N): p = 4 for "Cubic (High Fidelity)", 3 for
    // "Linear (Fast)". Harmonic 3 lands in the level of limit 4, 64 samples long, which a
    // 4 kHz note at 48 kHz plays alone (L = 6 harmonics fit).
    std::vector<float> frame ((size_t) WavetableSet::frameSize);

    for (size_t n = 0; n < frame.size(); ++n)
        frame[n] = (float) std::sin (juce::MathConstants<double>::twoPi * 3.0 * (double) n / WavetableSet::frameSize);

    WavetableSet set;
    set.loadFrames (frame, "Harmonic 3");
    ASSERT_EQ (set.mipLevels[8].length, 64);

    const auto sincPower = [] (double f, int p)
    {
        const double x = juce::MathConstants<double>::pi * f;
        return std::pow (std::sin (x) / x, p);
    };

    constexpr int points = 4096;

    for (const auto& [interpolation, p] : { std::pair { 1, 4 }, std::pair { 0, 3 } })
    {
        SCOPED_TRACE (interpolation);
        std::vector<double> read (points);

        for (int m = 0; m < points; ++m)
            read[(size_t) m] = readWavetableSample (set, (float) m / points, 0.0f, 4000.0f, 48000.0, interpolation);

        // The complex amplitude of harmonic j of the read: sin (2 pi k x) has -i at harmonic k.
        const auto harmonic = [&read] (int j)
        {
            std::complex<double> sum;

            for (int m = 0; m < points; ++m)
                sum += read[(size_t) m] * std::polar (2.0 / points, -juce::MathConstants<double>::twoPi * j * m / points);

            return sum;
        };

        const auto played = harmonic (3);
        EXPECT_NEAR (played.real(), 0.0, 1.0e-5);
        EXPECT_NEAR (played.imag(), -sincPower (3.0 / 64.0, p), 1.0e-5);

        for (int image : { 61, 67 })
        {
            const double expected = std::abs (sincPower (image / 64.0, p));
            EXPECT_NEAR (std::abs (harmonic (image)), expected, 0.01 * expected) << "image " << image;
        }
    }
}

//==============================================================================
TEST (PhaseWarp, WarpedPhasesAtWorkedPoints)
{
    struct Case { const char* name; int mode; float amount, phase, expected; };
    const Case cases[] = {
        { "Off", 0, 1.0f, 0.3f, 0.3f },
        { "Bend +: p^(1 + 3b)", 1, 0.5f, 0.5f, std::pow (0.5f, 2.5f) },
        { "Bend -: 1 - (1 - p)^(1 + 3|b|)", 1, -0.5f, 0.5f, 1.0f - std::pow (0.5f, 2.5f) },
        { "Bend at phase 0 stays just above 0", 1, 1.0f, 0.0f, 0.0f },
        { "Sync +: p (1 + 8b), wrapped", 2, 1.0f, 0.3f, 0.7f },
        { "Sync -: from the end of the cycle", 2, -1.0f, 0.3f, 0.7f },
        { "Mirror + folds back after 1 - b", 3, 0.5f, 0.75f, 0.25f },
        { "Mirror + leaves the start alone", 3, 0.5f, 0.25f, 0.25f },
        { "Mirror - folds the start", 3, -0.5f, 0.25f, 0.75f },
        { "FM: p + b / 4 sin (2 pi p)", 4, 1.0f, 0.25f, 0.5f },
        { "Quantize: four steps at full amount", 5, 1.0f, 0.3f, 0.25f },
        { "Quantize -: steps from the end", 5, -1.0f, 0.3f, 0.5f },
        { "Formant shift: p + 0.12 b sin (4 pi p)", 6, 1.0f, 0.125f, 0.245f },
        { "Soft sync: straight rise to h", 7, 1.0f, 0.11f, 0.49f },
        { "Soft sync: halfway down the fall", 7, 1.0f, 0.26f, 0.505f },
        { "Soft sync: the closing rise", 7, 1.0f, 0.65f, 0.515f },
        { "Soft sync -: mirrored", 7, -1.0f, 0.89f, 0.51f },
        { "an unknown mode only wraps", 9, 1.0f, 0.3f, 0.3f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_NEAR (applyPhaseWarp (c.phase, c.mode, c.amount), c.expected, 2.0e-5f);
    }

    for (int mode = 0; mode < numPhaseWarps; ++mode)
        for (float p : { 0.0f, 0.123f, 0.5f, 0.999f })
            EXPECT_NEAR (applyPhaseWarp (p, mode, 0.0f), p, 1.0e-6f) << "amount 0 leaves mode " << mode << " alone";
}

TEST (PhaseWarp, HarmonicFactorsAtFullAmount)
{
    const float expected[numPhaseWarps] = { 1.0f, 4.0f, 9.0f, 3.0f, 2.6f, 5.0f, 2.55f, 18.0f };

    for (int mode = 0; mode < numPhaseWarps; ++mode)
    {
        SCOPED_TRACE (mode);
        EXPECT_NEAR (warpHarmonicFactor (mode, 1.0f), expected[mode], 1.0e-5f);
        EXPECT_NEAR (warpHarmonicFactor (mode, -3.0f), expected[mode], 1.0e-5f) << "|amount| counts up to 1";
        EXPECT_EQ (warpHarmonicFactor (mode, 0.0f), 1.0f);
    }

    EXPECT_EQ (warpHarmonicFactor (2, std::nanf ("")), 1.0f);
}

TEST (EffectiveFrequency, CountsPhaseModulationWarpsAndLimits)
{
    struct Case { const char* name; float frequency, previousOffset, offset; int mode; float amount; double rate; float expected; };
    const Case cases[] = {
        { "plain", 480.0f, 0.0f, 0.0f, 0, 0.0f, 48000.0, 480.0f },
        { "phase modulation adds its speed", 480.0f, 0.0f, 0.01f, 0, 0.0f, 48000.0, 960.0f },
        { "modulation against the motion counts by magnitude", 480.0f, 0.0f, -0.03f, 0, 0.0f, 48000.0, 960.0f },
        { "Sync at full amount: nine times", 100.0f, 0.0f, 0.0f, 2, 1.0f, 48000.0, 900.0f },
        { "limited to 0.49 of the rate", 30000.0f, 0.0f, 0.0f, 0, 0.0f, 48000.0, 23520.0f },
        { "below 1 Hz: 1", 0.0f, 0.0f, 0.0f, 0, 0.0f, 48000.0, 1.0f },
        { "non-finite frequency: 1", std::nanf (""), 0.0f, 0.0f, 0, 0.0f, 48000.0, 1.0f },
        { "non-finite rate counts as 44.1 kHz", 30000.0f, 0.0f, 0.0f, 0, 0.0f, std::nan (""), 21609.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TableUnisonVoice reader;
        reader.hasPreviousPhaseOffset = true;
        reader.previousPhaseOffset = c.previousOffset;
        const double rate = std::isfinite (c.rate) ? c.rate : 44100.0;
        const float increment = (float) (c.frequency / rate);
        EXPECT_NEAR (estimateWarpedFrequency (reader, c.frequency, increment, c.offset, c.mode, c.amount, c.rate),
                     c.expected, 1.0e-3f * c.expected);
        EXPECT_EQ (reader.previousPhaseOffset, c.offset);
    }

    // The first sample of a reader has no previous offset: the offset itself is no motion.
    TableUnisonVoice fresh;
    EXPECT_NEAR (estimateWarpedFrequency (fresh, 480.0f, 0.01f, 0.4f, 0, 0.0f, 48000.0), 480.0f, 0.01f);
    EXPECT_TRUE (fresh.hasPreviousPhaseOffset);
}
