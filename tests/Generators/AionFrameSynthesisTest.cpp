/*
 * Exercises the steps that turn spectrum rows into finished frames: synthesis, mean removal, crest
 * control, alignment, loudness shaping and peak limiting, with the fallback for frames that cannot
 * be used. The tests write simple pulses or harmonic sums straight into a FrameTable, run one
 * step, and compare samples, RMS, peak or spectrum with values known in advance. The steps work in
 * place on shared tables, so a test that needs an earlier state copies or measures it before the
 * call.
 */
#include "Generators/AionFrameSynthesis.h"
#include "Generators/GeneratorTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace ORVANE::Generators::aion;

namespace
{
constexpr double twoPiDouble = 6.283185307179586;

// One self-contained set of inputs and outputs for the synthesis steps. The world must be set
// before prepareGenome reads the parameters; parameters that a test changes afterwards do not
// rebuild the genome.
struct Tables
{
    explicit Tables (int world = 3)
    {
        parameters.set (worldTypeId, (float) world);
        prepareGenome (genome, parameters);
    }

    Parameters parameters;
    Genome genome;
    Spectrum spectrum;
    FrameTable table;
};

/** A narrow circular pulse (a few samples wide) centred on sample 1024 + shift. */
void fillPulseFrame (float* frame, int shiftSamples)
{
    for (int n = 0; n < frameSize; ++n)
    {
        // The remainder wraps the distance into half a frame either way, so a pulse pushed past
        // the end comes back at the start. Three samples from the centre the value is exp (-1),
        // about 0.37.
        const auto d = std::remainder ((double) (n - 1024 - shiftSamples), (double) frameSize) / 3.0;
        frame[n] = (float) std::exp (-d * d);
    }
}

/** A frame of a few harmonics with the given phase offset, RMS about level. */
void fillHarmonicFrame (float* frame, float level, int shiftSamples = 0)
{
    for (int n = 0; n < frameSize; ++n)
    {
        // A positive shift delays the wave. Harmonics 1, 3 and 7 fit whole cycles into the frame,
        // so the delay is circular and the mean stays zero. The RMS is level x sqrt ((1 + 0.25 +
        // 0.09) / 2), about 0.82 level.
        const auto t = twoPiDouble * (double) (n - shiftSamples) / frameSize;
        frame[n] = (float) (level * (std::sin (t) + 0.5 * std::sin (3.0 * t + 0.4) + 0.3 * std::cos (7.0 * t)));
    }
}

float meanOf (const float* frame)
{
    double sum = 0.0;
    for (int n = 0; n < frameSize; ++n)
        sum += frame[n];
    return (float) (sum / frameSize);
}
} // namespace

TEST (AionFrameSynthesis, PartialBecomesACosineOfItsMagnitudeOver1024)
{
    Tables s;
    // 1024 gives amplitude 1 and 512 gives 0.5. Bin 1023 is the last below Nyquist, so the top of
    // the range is covered too. The other bins are expected to be silent in a new spectrum.
    s.spectrum.magnitudeRow (5)[7] = 1024.0f;
    s.spectrum.phaseRow (5)[7] = 0.3f;
    s.spectrum.magnitudeRow (5)[1023] = 512.0f;

    std::vector<float> frame ((size_t) frameSize);
    synthesiseSpectrumFrame (s.spectrum, 5, frame.data());

    for (int n = 0; n < frameSize; ++n)
    {
        const auto expected = std::cos (twoPiDouble * 7.0 * n / frameSize + 0.3) + 0.5 * std::cos (twoPiDouble * 1023.0 * n / frameSize);
        ASSERT_NEAR (frame[(size_t) n], expected, 2.0e-5) << n;
    }
}

TEST (AionFrameSynthesis, SanitisingZeroesNonFiniteSamplesAndRemovesTheMean)
{
    std::vector<float> frame ((size_t) frameSize, 0.25f);
    frame[3] = std::numeric_limits<float>::quiet_NaN();
    frame[9] = std::numeric_limits<float>::infinity();

    sanitiseFrameDc (frame.data());

    EXPECT_TRUE (std::all_of (frame.begin(), frame.end(), [] (float x) { return std::isfinite (x); }));
    EXPECT_NEAR (meanOf (frame.data()), 0.0f, 1.0e-7f);
    // The bad samples must become zero before the mean is taken, or one NaN would spread to the
    // whole frame. The mean is then just under 0.25, leaving good samples near 0 and the zeroed
    // ones near -0.25.
    EXPECT_NEAR (frame[3] - frame[0], -0.25f, 1.0e-6f);
}

TEST (AionFrameSynthesis, CrestControlSpreadsAPeakyFrameButKeepsAnchoredPartials)
{
    Tables s;
    s.parameters.set (lowBandAnchorId, 1.0f);

    // 300 equal partials in phase: a pulse with a crest factor of about sqrt (600).
    for (int k = 1; k <= 300; ++k)
    {
        s.spectrum.magnitudeRow (0)[k] = 1.0f;
        s.spectrum.phaseRow (0)[k] = 0.0f;
    }

    // Crest control measures the frame already in the table, so the row is rendered first. It then
    // changes the row's phases and the frame together, which is why both are checked below.
    synthesiseSpectrumFrame (s.spectrum, 0, s.table.frame (0));
    sanitiseFrameDc (s.table.frame (0));
    const auto before = frameCrestFactor (s.table.frame (0));

    limitFrameCrest (s.spectrum, s.table, 0, s.parameters, s.genome);

    // Confirms that the frame started above the ceiling; otherwise there would be nothing to
    // limit.
    EXPECT_GT (before, crestCeiling (s.parameters, s.genome));
    EXPECT_LT (frameCrestFactor (s.table.frame (0)), before);

    // Partials below 18 are never nudged (and with anchor 1 those up to 8 count as fully
    // anchored); the upper ones are.
    for (int k = 1; k < 18; ++k)
        EXPECT_EQ (s.spectrum.phaseRow (0)[k], 0.0f) << k;

    EXPECT_NE (s.spectrum.phaseRow (0)[100], 0.0f);

    // A frame already under the ceiling is left alone.
    const auto phasesBefore = s.spectrum.phases;
    // This frame is written directly, without a matching spectrum row. Comparing the whole phase
    // array shows that no row was touched.
    fillHarmonicFrame (s.table.frame (1), 0.2f);
    ASSERT_LT (frameCrestFactor (s.table.frame (1)), crestCeiling (s.parameters, s.genome));
    limitFrameCrest (s.spectrum, s.table, 1, s.parameters, s.genome);
    EXPECT_EQ (s.spectrum.phases, phasesBefore);
}

TEST (AionFrameSynthesis, CorrelationAndRotationAgree)
{
    std::vector<float> a ((size_t) frameSize), b ((size_t) frameSize);
    fillHarmonicFrame (a.data(), 0.3f);
    fillHarmonicFrame (b.data(), 0.3f, 40);     // b[j] = a[j - 40]

    EXPECT_NEAR (circularCorrelation (a.data(), a.data(), 0), 1.0f, 1.0e-5f);
    EXPECT_NEAR (circularCorrelation (a.data(), b.data(), 40), 1.0f, 1.0e-5f);
    // Lags are circular: 40 - frameSize means the same offset as 40.
    EXPECT_NEAR (circularCorrelation (a.data(), b.data(), 40 - frameSize), 1.0f, 1.0e-5f);
    EXPECT_LT (circularCorrelation (a.data(), b.data(), 0), 0.99f);

    // Rotating by the lag that gave full correlation undoes the delay: sample 40 moves to position
    // 0. The same sign convention lets a found lag be passed on unchanged.
    rotateFrame (b.data(), 40);
    for (int n = 0; n < frameSize; ++n)
        ASSERT_NEAR (b[(size_t) n], a[(size_t) n], 1.0e-6f);

    rotateFrame (b.data(), -40);
    EXPECT_NEAR (circularCorrelation (a.data(), b.data(), 40), 1.0f, 1.0e-5f);
}

TEST (AionFrameSynthesis, AlignmentLinesUpShiftedFramesWithinTheLagRange)
{
    // Every odd frame is shifted against its neighbours. zCoherence 0 searches lags -8..8,
    // 1 searches -72..72, in steps of 2.
    struct Case { float coherence; int shift; bool aligned; };
    // Each coherence gets one shift inside its range and one outside. The shifts are even, so a
    // lag in steps of 2 can match them exactly.
    const std::array<Case, 4> cases { { { 0.0f, 6, true }, { 0.0f, 12, false }, { 1.0f, 70, true }, { 1.0f, 80, false } } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.coherence << " / " << c.shift);
        Tables s;
        s.parameters.set (zCoherenceId, c.coherence);

        for (int i = 0; i < numFrames; ++i)
        {
            fillPulseFrame (s.table.frame (i), i % 2 == 1 ? c.shift : 0);
            sanitiseFrameDc (s.table.frame (i));
        }

        alignAdjacentFrames (s.table, s.parameters, s.genome);

        float largestDifference = 0.0f;
        // Frame 63 started shifted and frame 0 did not, so their match also shows that errors do
        // not build up along the chain of neighbours. If even 4 samples of offset remain, the
        // pulse there is only exp (-16 / 9), about 0.17, and the difference is about 0.83.
        for (int n = 0; n < frameSize; ++n)
            largestDifference = std::max (largestDifference, std::abs (s.table.frame (63)[n] - s.table.frame (0)[n]));

        if (c.aligned)
            EXPECT_LT (largestDifference, 1.0e-4f);
        else
            EXPECT_GT (largestDifference, 0.5f);
    }
}

TEST (AionFrameSynthesis, FlatNormModeBringsEveryFrameToTheSameLevel)
{
    Tables s;
    s.parameters.set (normModeId, 0.0f);

    for (int i = 0; i < numFrames; ++i)
    {
        // Levels run from 0.01 to 1.27, so quiet frames have to be raised and loud ones lowered.
        fillHarmonicFrame (s.table.frame (i), 0.01f + 0.02f * (float) i);
        s.table.rms[(size_t) i] = frameRms (s.table.frame (i));
    }

    shapeLoudness (s.table, s.parameters, s.genome);

    for (int i = 0; i < numFrames; ++i)
        EXPECT_NEAR (frameRms (s.table.frame (i)), 0.185f, 1.0e-5f) << i;
}

TEST (AionFrameSynthesis, SilentOrBrokenFramesAreReplacedByTheFallback)
{
    Tables s;
    // At 0.5 the frame-to-frame gain step of limitPeaks stays off, so a replaced frame is not
    // rescaled by it.
    s.parameters.set (zCoherenceId, 0.5f);

    for (int i = 0; i < numFrames; ++i)
    {
        fillHarmonicFrame (s.table.frame (i), 0.2f);
        s.table.rms[(size_t) i] = frameRms (s.table.frame (i));
    }

    // The stored RMS of frame 10 keeps its old level; only the samples are silent.
    std::fill (s.table.frame (10), s.table.frame (10) + frameSize, 0.0f);
    shapeLoudness (s.table, s.parameters, s.genome);
    EXPECT_NEAR (framePeak (s.table.frame (10)), 0.7f, 1.0e-5f);

    std::fill (s.table.frame (20), s.table.frame (20) + frameSize, std::numeric_limits<float>::quiet_NaN());
    limitPeaks (s.table, s.parameters, s.genome);
    EXPECT_NEAR (framePeak (s.table.frame (20)), 0.7f, 1.0e-5f);

    std::vector<float> fallback ((size_t) frameSize);
    fallbackFrame (20, fallback.data(), s.parameters);
    // Comparing bytes demands that the fallback for this index and these parameters arrives
    // without further gain or mean removal.
    EXPECT_EQ (std::memcmp (fallback.data(), s.table.frame (20), sizeof (float) * (size_t) frameSize), 0);
}

TEST (AionFrameSynthesis, FallbackIsADecayingHarmonicSeriesOfPeak07)
{
    Tables s;
    s.parameters.set (brightnessId, 0.5f);
    std::vector<float> frame ((size_t) frameSize);
    fallbackFrame (0, frame.data(), s.parameters);

    EXPECT_NEAR (framePeak (frame.data()), 0.7f, 1.0e-6f);
    EXPECT_NEAR (meanOf (frame.data()), 0.0f, 1.0e-6f);

    // lround (0.5 * 24 + 16) = 28 harmonics, each 1 / b^((1 - 0.5) * 0.35 + 1.18) of the first.
    const auto spectrum = orvane::test::spectrumOfFrame (frame.data(), frameSize);
    // Ratios to the first harmonic cancel the scaling to peak 0.7. The second comes to about 0.391
    // and the last to about 0.011; bin 29 holds only rounding residue.
    const auto first = std::abs (spectrum[1]);
    EXPECT_NEAR (std::abs (spectrum[2]) / first, std::pow (2.0f, -1.355f), 1.0e-4f);
    EXPECT_NEAR (std::abs (spectrum[28]) / first, std::pow (28.0f, -1.355f), 1.0e-4f);
    EXPECT_LT (std::abs (spectrum[29]) / first, 1.0e-5f);
}

TEST (AionFrameSynthesis, PeakLimitingHoldsFramesUnderTheCeiling)
{
    // Without the frame-to-frame gain step (zCoherence at most 0.65) every frame ends within
    // +-(0.995 - max (safety, 0.2) * 0.115) before its mean is removed, so its peak-to-peak
    // span stays under twice that ceiling.
    for (const auto safety : { 0.0f, 0.5f, 1.0f })
    {
        SCOPED_TRACE (safety);
        Tables s;
        s.parameters.set (zCoherenceId, 0.6f);
        s.parameters.set (projectionSafetyId, safety);
        // Safety 0 counts as 0.2, so the three ceilings are 0.972, 0.9375 and 0.88.
        const auto ceiling = 0.995f - std::max (safety, 0.2f) * 0.115f;

        for (int i = 0; i < numFrames; ++i)
            fillHarmonicFrame (s.table.frame (i), 0.05f * (float) (i + 1));

        limitPeaks (s.table, s.parameters, s.genome);

        for (int i = 0; i < numFrames; ++i)
        {
            const auto* frame = s.table.frame (i);
            // Removing the mean moves both extremes by the same amount, so the span keeps its
            // bound even where one side passes the ceiling.
            const auto [lowest, highest] = std::minmax_element (frame, frame + frameSize);
            EXPECT_LT (*highest - *lowest, 2.0f * ceiling) << i;
            // Without this, a limiter that silenced the frames would also pass.
            EXPECT_GT (frameRms (s.table.frame (i)), 0.01f) << i;
        }
    }
}

TEST (AionFrameSynthesis, HighCoherenceHoldsLoudnessStepsBetweenNeighbours)
{
    Tables s;
    s.parameters.set (zCoherenceId, 0.9f);

    // The raw level jumps tenfold up or down at each step, far outside the permitted ratios.
    for (int i = 0; i < numFrames; ++i)
        fillHarmonicFrame (s.table.frame (i), i % 2 == 0 ? 0.02f : 0.2f);

    limitPeaks (s.table, s.parameters, s.genome);

    for (int i = 1; i < numFrames; ++i)
    {
        // A frame of RMS 0.1 permits 0.072 to 0.138 in the next one. The extra 0.1 % on each bound
        // absorbs rounding.
        const auto ratio = frameRms (s.table.frame (i)) / frameRms (s.table.frame (i - 1));
        EXPECT_GE (ratio, 0.72f * 0.999f) << i;
        EXPECT_LE (ratio, 1.38f * 1.001f) << i;
    }
}
