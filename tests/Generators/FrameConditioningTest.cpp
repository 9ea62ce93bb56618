/*
 * Feeds frames with known mean, RMS and peak through the conditioning functions and compares the
 * returned statistics with values worked out by hand. The sine and alternating builders supply
 * inputs whose measures follow from one amplitude. conditionWavetableFrame is called without a
 * length and takes a set of step switches, while conditionFrameSamples takes a length, a level
 * preset and an optional smoothed gain that carries over between calls. Both work in place, so
 * several tests inspect the samples as well as the statistics.
 */
#include "Generators/FrameConditioning.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <vector>

using namespace ORVANE::Generators;

namespace
{
constexpr int frameSize = 2048;
constexpr double twoPi = 6.283185307179586;

// Exactly one cycle fills the frame, so the samples average to the offset, the peak is offset plus
// amplitude, and the RMS without an offset is amplitude / sqrt (2).
std::vector<float> sineFrame (float amplitude, float offset = 0.0f)
{
    std::vector<float> frame (frameSize);
    for (int i = 0; i < frameSize; ++i)
        frame[(size_t) i] = offset + amplitude * (float) std::sin (twoPi * i / frameSize);
    return frame;
}

/** Alternating +a, -a: RMS and peak a, mean 0. */
std::vector<float> alternatingFrame (float amplitude, int count = frameSize)
{
    std::vector<float> frame ((size_t) count);
    for (int i = 0; i < count; ++i)
        frame[(size_t) i] = (i % 2 == 0) ? amplitude : -amplitude;
    return frame;
}

FrameConditioningOptions allSteps (float targetRms, float threshold = 0.98f)
{
    // The options are filled by position: quality, mean removal, levelling, soft clipping, target
    // RMS, clip threshold. Reordering the struct's fields would silently change what these tests
    // switch on.
    return { 1, true, true, true, targetRms, threshold };
}
} // namespace

TEST (ConditionWavetableFrame, LevelsTowardsTargetWithGainCappedAtEight)
{
    struct Case { float amplitude; float targetRms; float expectedRms; };
    // Gain is target over measured RMS. An amplitude of 0.1 has RMS 0.0707, so 0.18 / 0.0707 gives
    // 2.55; an amplitude of 0.01 would need 25.5 and stops at 8, ending at RMS 0.0566.
    const std::array<Case, 4> cases { {
        { 0.1f,  0.18f, 0.18f },                         // gain 2.55, under the cap
        { 0.01f, 0.18f, 8.0f * 0.01f / std::sqrt (2.0f) },   // gain 25.5 cut to 8
        { 0.001f, 0.18f, 0.001f / std::sqrt (2.0f) },     // RMS below 0.001: level kept
        { 0.1f,  0.0f,  0.1f / std::sqrt (2.0f) },        // a target of 0 disables levelling
    } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.amplitude);
        auto frame = sineFrame (c.amplitude);
        const auto stats = conditionWavetableFrame (frame.data(), allSteps (c.targetRms));
        EXPECT_NEAR (stats.rms, c.expectedRms, 1.0e-5f);
        // Levelling multiplies every sample by one gain, so the ratio of peak to RMS stays that of
        // a sine. The highest peak here is 0.18 * sqrt (2), about 0.25, well below the clip
        // threshold.
        EXPECT_NEAR (stats.crestFactor, std::sqrt (2.0f), 1.0e-3f);
        EXPECT_FALSE (stats.softClipped);
    }
}

TEST (ConditionWavetableFrame, SoftClipsOnlyWithAThresholdInsideTheUnitRange)
{
    struct Case { float threshold; bool clips; };
    const std::array<Case, 4> cases { { { 0.98f, true }, { 0.5f, true }, { 1.0f, false }, { 0.0f, false } } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.threshold);
        std::vector<float> frame (frameSize, 0.0f);
        frame[10] = 1.5f;
        frame[20] = -1.5f;
        frame[30] = 0.4f;

        // Mean removal and levelling are off, so the three samples reach the clipper with exactly
        // the values written above.
        const auto stats = conditionWavetableFrame (frame.data(), { 1, false, false, true, 0.18f, c.threshold });

        EXPECT_EQ (stats.softClipped, c.clips);
        const auto t = c.threshold;
        // The curve starts at the threshold and approaches 1. With t = 0.5, an input of 1.5
        // becomes 0.5 + 0.5 * tanh (2), about 0.982. With t = 0.98 the tanh argument is 26 and the
        // result rounds to 1, so the bound below allows equality. A threshold of 1 would divide by
        // zero in this formula, which is why that row takes the other branch.
        const auto expected = c.clips ? t + (1.0f - t) * std::tanh ((1.5f - t) / (1.0f - t)) : 1.5f;
        EXPECT_FLOAT_EQ (frame[10], expected);
        EXPECT_FLOAT_EQ (frame[20], -expected);
        EXPECT_FLOAT_EQ (frame[30], 0.4f);   // at or below the threshold: untouched
        EXPECT_LE (frame[10], c.clips ? 1.0f : 1.5f);
    }
}

TEST (ConditionWavetableFrame, EdgeFrames)
{
    {
        SCOPED_TRACE ("silence with every step");
        std::vector<float> frame (frameSize, 0.0f);
        const auto stats = conditionWavetableFrame (frame.data(), allSteps (0.18f));
        EXPECT_EQ (stats.rms, 0.0f);
        EXPECT_EQ (stats.peak, 0.0f);
        // Peak over RMS would be 0 / 0 here; silence must report 0 instead of NaN.
        EXPECT_EQ (stats.crestFactor, 0.0f);
        EXPECT_EQ (frame, std::vector<float> (frameSize, 0.0f));
    }
    {
        SCOPED_TRACE ("quality 0 measures the untouched frame");
        auto frame = sineFrame (2.0f, 0.5f);
        const auto before = frame;
        // Quality 0 overrides the step switches, all of which are on, yet the statistics are still
        // filled in.
        const auto stats = conditionWavetableFrame (frame.data(), { 0, true, true, true, 0.18f, 0.98f });
        EXPECT_EQ (frame, before);
        EXPECT_NEAR (stats.mean, 0.5f, 1.0e-6f);
        EXPECT_NEAR (stats.peak, 2.5f, 1.0e-6f);
    }
    {
        SCOPED_TRACE ("a constant frame loses its offset, a tiny mean stays");
        // A mean of 0.5 is exact in binary, so subtracting it leaves true zeros and the comparison
        // can be exact.
        std::vector<float> frame (frameSize, 0.5f);
        conditionWavetableFrame (frame.data(), { 1, true, false, false, 0.18f, 0.98f });
        EXPECT_EQ (frame, std::vector<float> (frameSize, 0.0f));

        std::vector<float> tiny (frameSize, 5.0e-7f);
        conditionWavetableFrame (tiny.data(), { 1, true, false, false, 0.18f, 0.98f });
        EXPECT_EQ (tiny, std::vector<float> (frameSize, 5.0e-7f));
    }
    {
        SCOPED_TRACE ("non-finite samples become silence, not a poisoned frame");
        auto frame = sineFrame (0.5f);
        frame[3] = std::numeric_limits<float>::quiet_NaN();
        frame[4] = std::numeric_limits<float>::infinity();
        // The bad samples have to be replaced before the mean and RMS are taken, because a single
        // NaN in either sum would spread through the gain to the whole frame. Two silent samples
        // out of 2048 barely alter the sine, and levelling still reaches 0.18.
        const auto stats = conditionWavetableFrame (frame.data(), allSteps (0.18f));
        EXPECT_TRUE (std::isfinite (stats.rms));
        EXPECT_NEAR (stats.rms, 0.18f, 1.0e-4f);
    }

    EXPECT_EQ (conditionWavetableFrame (nullptr, allSteps (0.18f)).peak, 0.0f);
}

TEST (ConditionFrameSamples, FinishModeGainsAndCaps)
{
    struct Case
    {
        const char* description;
        FrameLevelOptions options;
        float amplitude;        // of an alternating frame: RMS and peak
        float startGain;        // < 0: no smoothed gain
        float expectedPeak;
        float expectedSmoothedGain;
    };

    auto swapped = FrameLevelOptions::gentle();
    std::swap (swapped.minGain, swapped.maxGain);
    auto quietFloor = FrameLevelOptions::standard();
    quietFloor.minRms = 0.1f;

    // Standard aims at RMS 0.22 with gain held to 0.35..2.5: 0.22 / 0.05 is 4.4, cut to 2.5,
    // giving 0.125. A smoothed gain moves 0.15 of the way to the new gain per call, so from 1
    // towards 2.5 it becomes 1.225, and the frame gets that value. Raw has a gain of 1, so a
    // smoothed gain of 2 falls to 1.85.
    const std::array<Case, 10> cases { {
        { "raw leaves a frame under the ceiling alone",     FrameLevelOptions::raw(),      0.5f,  -1.0f, 0.5f,   0.0f },
        { "raw scales a hot frame down to the ceiling",     FrameLevelOptions::raw(),      1.96f, -1.0f, 0.98f,  0.0f },
        { "standard: gain 4.4 is cut to 2.5",               FrameLevelOptions::standard(), 0.05f, -1.0f, 0.125f, 0.0f },
        { "standard, smoothed from 1: applies 1.225",       FrameLevelOptions::standard(), 0.05f, 1.0f,  0.06125f, 1.225f },
        { "standard: a loud frame is pulled down to 0.35",  FrameLevelOptions::standard(), 0.9f,  -1.0f, 0.315f, 0.0f },
        { "gentle: gain capped at 1.6",                     FrameLevelOptions::gentle(),   0.05f, -1.0f, 0.08f,  0.0f },
        { "gentle: gain floored at 0.6",                    FrameLevelOptions::gentle(),   0.5f,  -1.0f, 0.3f,   0.0f },
        { "bounds in either order",                         swapped,                       0.05f, -1.0f, 0.08f,  0.0f },
        { "frames below minRms get no gain",                quietFloor,                    0.05f, -1.0f, 0.05f,  0.0f },
        { "raw pulls a smoothed gain back towards 1",       FrameLevelOptions::raw(),      0.5f,  2.0f,  0.925f, 1.85f },
    } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.description);
        auto frame = alternatingFrame (c.amplitude);
        auto smoothed = c.startGain;
        // A null pointer applies the computed gain at once; otherwise the gain is blended into the
        // caller's variable, which is updated for the next frame.
        const auto stats = conditionFrameSamples (frame.data(), frameSize, c.options, c.startGain < 0.0f ? nullptr : &smoothed);

        EXPECT_NEAR (stats.peak, c.expectedPeak, 1.0e-5f);
        // Every sample of an alternating frame has the same magnitude, so RMS equals peak after
        // any gain and one expected value serves for both.
        EXPECT_NEAR (stats.rms, c.expectedPeak, 1.0e-5f);
        EXPECT_FALSE (stats.softClipped);

        if (c.startGain >= 0.0f)
        {
            EXPECT_NEAR (smoothed, c.expectedSmoothedGain, 1.0e-6f);
        }
    }
}

TEST (ConditionFrameSamples, EmptyInputChangesNothing)
{
    float smoothed = 1.7f;
    std::vector<float> frame { 3.0f, -3.0f, 1.0f };

    EXPECT_EQ (conditionFrameSamples (nullptr, 10, FrameLevelOptions::standard(), &smoothed).rms, 0.0f);
    EXPECT_EQ (conditionFrameSamples (frame.data(), 0, FrameLevelOptions::standard(), &smoothed).peak, 0.0f);
    // An empty call must leave the running gain alone, or it would disturb the level of the next
    // real frame.
    EXPECT_EQ (smoothed, 1.7f);
    EXPECT_EQ (frame, (std::vector<float> { 3.0f, -3.0f, 1.0f }));
}

TEST (ConditionFrameSamples, WorksOnAnyLengthAndRemovesOffset)
{
    auto frame = alternatingFrame (0.1f, 7);   // odd length: mean 0.1 / 7
    for (auto& x : frame)
        x += 0.3f;

    const auto stats = conditionFrameSamples (frame.data(), 7, FrameLevelOptions::standard(), nullptr);

    EXPECT_NEAR (stats.mean, 0.0f, 1.0e-6f);
    // Four samples at 0.4 and three at 0.2 have mean 0.314. Once that is removed the RMS is about
    // 0.099, and the gain of 2.22 is under the cap of 2.5, so the target is reached. With the
    // offset still in, the RMS would read 0.33 and the gain would come out below 1.
    EXPECT_NEAR (stats.rms, 0.22f, 1.0e-5f);
}

TEST (FrameMeasures, MatchTheoryForASine)
{
    const auto frame = sineFrame (0.8f, 0.25f);
    const auto stats = measureFrame (frame.data(), frameSize);

    EXPECT_NEAR (stats.mean, 0.25f, 1.0e-6f);
    EXPECT_NEAR (stats.peak, 1.05f, 1.0e-6f);
    // Offset and sine add as powers: 0.25 squared plus 0.8 squared over 2 is 0.3825, whose root is
    // about 0.618.
    EXPECT_NEAR (stats.rms, std::sqrt (0.25f * 0.25f + 0.32f), 1.0e-6f);
    EXPECT_NEAR (computeFrameRms (frame.data(), frameSize), stats.rms, 1.0e-7f);
    EXPECT_EQ (measureFrame (frame.data(), 0).mean, 0.0f);
}
