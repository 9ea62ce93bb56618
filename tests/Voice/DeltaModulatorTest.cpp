/*
 * Checks an oscillator with phase feedback and the noise generator, mostly against values worked
 * out by hand. Each modulator is prepared with a sample rate, given a waveform and then stepped
 * one sample at a time, so its phase at any sample follows from the frequency and the number of
 * calls. Where no closed value is at hand, two instances driven alike are compared, which works
 * for noise only when both share a seed.
 */
#include "Voice/DeltaModulator.h"
#include "Voice/NoiseGenerator.h"

#include <juce_dsp/juce_dsp.h>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

TEST (DeltaModulator, WaveformsAtWorkedPoints)
{
    // 480 Hz at 48 kHz: inc = 0.01, feedback 0, samples at phases 0, 0.01, 0.02, ...
    struct Case { int waveform; float first, second, atQuarter; };
    const Case cases[] = {
        // The saw's wrap at phase 0 is corrected to 0 (2 * 0 - 1 - polyBlep (0) = 0).
        { DeltaModulator::saw, 0.0f, -0.98f, -0.5f },
        { DeltaModulator::sine, 0.0f, std::sin (2.0f * 3.14159265f * 0.01f), 1.0f },
        // The square's rising edge at 0 is corrected to 1 + (-1) = 0.
        { DeltaModulator::square, 0.0f, 1.0f, 1.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.waveform);
        DeltaModulator delta;
        delta.prepare (48000.0);
        delta.setWaveform (c.waveform);
        // Sample 25 is read at phase 25 * 0.01 = 0.25, so 26 samples reach the quarter point,
        // where the saw is 2 * 0.25 - 1 = -0.5.
        std::vector<float> out (26);

        for (auto& v : out)
            v = delta.renderSample (480.0f, 0.0f, 0.0f);

        EXPECT_NEAR (out[0], c.first, 1.0e-5f);
        EXPECT_NEAR (out[1], c.second, 1.0e-4f);
        EXPECT_NEAR (out[25], c.atQuarter, 1.0e-4f);
    }
}

TEST (DeltaModulator, FrequencyStopsJustBelowHalfTheRate)
{
    DeltaModulator delta;
    delta.prepare (48000.0);
    delta.setWaveform (DeltaModulator::sine);
    // One call from phase 0 leaves the phase equal to the increment, which exposes the limit:
    // 0.499 of the rate, or 23952 Hz here.
    delta.renderSample (1.0e6f, 0.0f, 0.0f);
    EXPECT_NEAR (delta.getPhase(), 0.499f, 1.0e-6f);

    // A rate of zero falls back to 44100 Hz.
    DeltaModulator unprepared;
    unprepared.prepare (0.0);
    EXPECT_EQ (unprepared.getSampleRate(), 44100.0);
}

TEST (DeltaModulator, FeedbackBendsThePhaseByTheMeanOfTheLastTwoOutputs)
{
    // After outputs y1 (previous) and y2 (last), the read phase is phase + 2 fb tanh ((y1 + y2) / 2).
    DeltaModulator plain, fed;

    for (auto* d : { &plain, &fed })
    {
        d->prepare (48000.0);
        d->setWaveform (DeltaModulator::saw);
    }

    for (int i = 0; i < 30; ++i)
        plain.renderSample (480.0f, 0.0f, 0.0f);

    // These three samples are read at phases 0.30, 0.31 and 0.32, so y1 = -0.40, y2 = -0.38 and
    // the third is -0.36.
    const float y1 = plain.renderSample (480.0f, 0.0f, 0.0f);
    const float y2 = plain.renderSample (480.0f, 0.0f, 0.0f);
    const float unmodulated = plain.renderSample (480.0f, 0.0f, 0.0f);

    // Without feedback this copy retraces the same 32 samples, ending with the same phase and the
    // same last two outputs.
    for (int i = 0; i < 32; ++i)
        fed.renderSample (480.0f, 0.0f, 0.0f);

    const float shifted = fed.renderSample (480.0f, 0.25f, 0.0f);
    // The saw climbs by 2 per unit of phase, hence the extra factor 2. The phase moves by 0.5 *
    // tanh (-0.39) = -0.186, from 0.32 to about 0.134, clear of the wrap and its correction.
    EXPECT_NEAR (shifted - unmodulated, 2.0f * 2.0f * 0.25f * std::tanh (0.5f * (y1 + y2)), 1.0e-4f);
}

TEST (DeltaModulator, RationalTanhIsCloseOverTheFeedbackRange)
{
    for (float x = -1.0f; x <= 1.0f; x += 0.01f)
        ASSERT_NEAR (DeltaModulator::rationalTanh (x), std::tanh (x), 1.0e-6f) << x;
}

TEST (DeltaModulator, NoiseHoldsForAFeedbackDependentTime)
{
    struct Case { int waveform; float feedback; int expectedHold; };
    // The hold grows with the square of the feedback: at 0.5 it is 1 + 2400 * 0.25 = 601, where a
    // linear law would give 1201.
    const Case cases[] = {
        { DeltaModulator::whiteNoise, 0.0f, 1 },
        { DeltaModulator::whiteNoise, 1.0f, 2401 },     // 1 + 0.05 s at 48 kHz
        { DeltaModulator::pinkNoise, 0.5f, 601 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.expectedHold);
        DeltaModulator delta;
        delta.prepare (48000.0);
        delta.setNoiseSeed (12345u);
        delta.setWaveform (c.waveform);

        std::vector<int> runs;
        float last = delta.renderSample (100.0f, c.feedback, 0.0f);
        int run = 1;

        // Long enough for three holds to end. The run still open when the loop stops is not
        // recorded, so a cut-off hold can't fail the check.
        for (int i = 0; i < 3 * c.expectedHold + 10; ++i)
        {
            const float v = delta.renderSample (100.0f, c.feedback, 0.0f);

            if (v != last)
            {
                runs.push_back (run);
                // The increment below then counts the new value as the first sample of its run.
                run = 0;
            }

            last = v;
            ++run;
        }

        // Without this, a value that never changed would leave the list empty and the loop below
        // would pass unnoticed.
        ASSERT_GE (runs.size(), 2u);

        for (int r : runs)
            EXPECT_EQ (r, c.expectedHold);

        EXPECT_EQ (delta.getPhase(), 0.0f) << "noise does not move the phase";
    }
}

TEST (DeltaModulator, TriangleAtZeroFrequencyHoldsItsState)
{
    DeltaModulator delta;
    delta.prepare (48000.0);
    delta.setWaveform (DeltaModulator::triangle);

    // Forty samples are 0.4 of a cycle, enough to move the integrator away from 0 before the
    // frequency drops.
    for (int i = 0; i < 40; ++i)
        delta.renderSample (480.0f, 0.0f, 0.0f);

    const float held = delta.renderSample (0.0f, 0.0f, 0.0f);

    for (int i = 0; i < 10; ++i)
        EXPECT_EQ (delta.renderSample (0.0f, 0.0f, 0.0f), held);

    // Leaving the triangle clears its integrator, so returning to it starts from 0.
    delta.setWaveform (DeltaModulator::sine);
    delta.setWaveform (DeltaModulator::triangle);
    EXPECT_EQ (delta.renderSample (0.0f, 0.0f, 0.0f), 0.0f);
}

TEST (DeltaModulator, RestartClearsPhaseAndRunningState)
{
    DeltaModulator a, b;

    for (auto* d : { &a, &b })
    {
        d->prepare (48000.0);
        d->setWaveform (DeltaModulator::triangle);
    }

    // Stops mid-cycle, at phase 77 * 0.00625 = 0.48. With feedback at 0.7 the last outputs matter
    // too, so matching a fresh instance exactly means phase, integrator and feedback memory were
    // all cleared.
    for (int i = 0; i < 77; ++i)
        a.renderSample (300.0f, 0.7f, 0.0f);

    a.restart();

    for (int i = 0; i < 50; ++i)
        ASSERT_EQ (a.renderSample (300.0f, 0.7f, 0.0f), b.renderSample (300.0f, 0.7f, 0.0f));
}

TEST (DeltaModulator, BlockRenderMatchesSampleBySample)
{
    for (int waveform = 0; waveform < 6; ++waveform)
    {
        SCOPED_TRACE (waveform);
        DeltaModulator a, b;

        for (auto* d : { &a, &b })
        {
            d->prepare (48000.0);
            d->setNoiseSeed (7u);
            d->setWaveform (waveform);
        }

        std::vector<float> f (100), fb (100), block (100);

        for (int i = 0; i < 100; ++i)
        {
            // Frequency and feedback both change on every sample, so a block render that read them
            // once per block would not match.
            f[(size_t) i] = 200.0f + 30.0f * (float) i;
            fb[(size_t) i] = (float) i / 100.0f;
        }

        a.render (f.data(), fb.data(), block.data(), 100);

        for (int i = 0; i < 100; ++i)
            ASSERT_EQ (block[(size_t) i], b.renderSample (f[(size_t) i], fb[(size_t) i], 0.0f));
    }
}

//==============================================================================
TEST (NoiseGenerator, WhiteIsUniformInTheUnitRange)
{
    NoiseGenerator noise;
    noise.setSeed (987654321u);
    double sum = 0.0, sumOfSquares = 0.0;
    constexpr int n = 200000;

    for (int i = 0; i < n; ++i)
    {
        float v = 0.0f;
        noise.renderSample (v, false);
        ASSERT_GE (v, -1.0f);
        ASSERT_LT (v, 1.0f);
        sum += v;
        sumOfSquares += (double) v * v;
    }

    // A uniform value in -1..1 has mean 0 and mean square 1/3. Over 200000 draws the mean strays
    // by about 0.0013, well inside the tolerance.
    EXPECT_NEAR (sum / n, 0.0, 0.01);
    EXPECT_NEAR (sumOfSquares / n, 1.0 / 3.0, 0.01);
}

TEST (NoiseGenerator, PinkFallsThreeDecibelsPerOctaveWithoutDc)
{
    // Equal power per octave: the 100..200 Hz and 3.2..6.4 kHz octaves within 1.5 dB; and the
    // running mean leaves no DC.
    constexpr int order = 18;
    constexpr int size = 1 << order;
    const double rate = 48000.0;
    NoiseGenerator noise;
    noise.setSeed (42u);

    // One second is discarded first so that the running state settles before anything is measured.
    for (int i = 0; i < 48000; ++i)
    {
        float v;
        noise.renderSample (v, true);
    }

    // The JUCE transform works in place and needs room for twice its size; the second half starts
    // as zeros.
    std::vector<float> data ((size_t) size * 2, 0.0f);
    double sum = 0.0;

    for (int i = 0; i < size; ++i)
    {
        noise.renderSample (data[(size_t) i], true);
        sum += data[(size_t) i];
    }

    EXPECT_NEAR (sum / size, 0.0, 0.01);

    juce::dsp::FFT fft (order);
    fft.performFrequencyOnlyForwardTransform (data.data());

    auto octavePower = [&] (double low)
    {
        double p = 0.0;

        // An octave covers bins in proportion to its frequency: 546 to 1091 from 100 Hz, but 17476
        // to 34951 from 3200 Hz. White noise would therefore show about 15 dB more power in the
        // upper one, while pink noise comes out level.
        for (int b = (int) (low / rate * size); b < (int) (2.0 * low / rate * size); ++b)
            p += (double) data[(size_t) b] * data[(size_t) b];

        return p;
    };

    EXPECT_NEAR (10.0 * std::log10 (octavePower (3200.0) / octavePower (100.0)), 0.0, 1.5);
}
