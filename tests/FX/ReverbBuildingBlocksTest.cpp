/*
 * Checks the reverb's small parts one by one, without an engine around them, against values worked
 * out by formula or by hand. Each test builds its own objects, so no state passes from one to the
 * next. Filters and delay lines carry state between calls and are therefore run until settled or
 * filled before they are judged. The control tests keep one order: prepare, set the parameters,
 * then advance once per sample and read the values in between.
 */
#include "FX/Reverb/ReverbBuildingBlocks.h"
#include "FxModuleTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Rorizoroz;

namespace
{
constexpr double sampleRate = 48000.0;

/** The steady-state gain of a per-sample filter for a sine of frequencyHz. */
template <typename Filter>
double sineGain (Filter& filter, double frequencyHz)
{
    const int length = (int) sampleRate;
    std::vector<float> output ((size_t) length);

    for (int i = 0; i < length; ++i)
        output[(size_t) i] = filter.process ((float) std::sin (juce::MathConstants<double>::twoPi * frequencyHz * i / sampleRate));

    // Only the second half is measured, after the filter's start-up has died away. The sine has
    // amplitude 1, so the amplitude found is the gain. Half a second holds whole cycles of any
    // even frequency in Hz, such as 25 cycles at 50 Hz.
    return orvane::test::toneAmplitude (output.data(), length / 2, length, frequencyHz, sampleRate);
}

IEngine::Parameters withFreeze (bool freeze)
{
    IEngine::Parameters parameters;
    parameters.freeze = freeze;
    return parameters;
}
} // namespace

TEST (ReverbDecayFilter, PassesDcAtTheLowGainAndClampsCrossoversAndGains)
{
    ThreeBandDecayFilter filter;
    filter.setCoefficients (sampleRate, 300.0f, 4000.0f, 0.7f, 0.5f, 0.3f);

    float out = 0.0f;
    for (int i = 0; i < 48000; ++i)
        out = filter.process (1.0f);

    EXPECT_NEAR (out, 0.7f, 1e-4f);

    // A high crossover below the low one + 20 Hz sits at low + 20; a low one under 20 Hz at 20.
    struct Case { float low, high, equivalentLow, equivalentHigh; };
    // The last case checks the upper limits: 21600 and 23520 Hz are 0.45 and 0.49 of the 48 kHz
    // rate.
    for (const auto& c : { Case { 300.0f, 250.0f, 300.0f, 320.0f }, Case { 10.0f, 1000.0f, 20.0f, 1000.0f },
                           Case { 30000.0f, 40000.0f, 21600.0f, 23520.0f } })
    {
        // Equal gains on both filters leave the crossovers as the only difference.
        ThreeBandDecayFilter clamped, reference;
        clamped.setCoefficients (sampleRate, c.low, c.high, 0.5f, 0.5f, 0.5f);
        reference.setCoefficients (sampleRate, c.equivalentLow, c.equivalentHigh, 0.5f, 0.5f, 0.5f);
        EXPECT_FLOAT_EQ (clamped.lowCoefficient, reference.lowCoefficient) << c.low;
        EXPECT_FLOAT_EQ (clamped.highCoefficient, reference.highCoefficient) << c.high;
    }

    filter.setCoefficients (sampleRate, 300.0f, 4000.0f, 2.0f, -1.0f, 0.995f);
    EXPECT_EQ (filter.lowGain, 0.995f);
    EXPECT_EQ (filter.midGain, 0.0f);
}

TEST (ReverbAllpass, PassesEveryFrequencyAtUnityGainAndAnUnsetSectionIsTransparent)
{
    for (const auto frequency : { 50.0, 700.0, 5000.0, 15000.0 })
    {
        AllpassBiquad allpass;
        allpass.setCoefficients (sampleRate, 1200.0f, 0.7f);
        EXPECT_NEAR (sineGain (allpass, frequency), 1.0, 1e-3) << frequency;
    }

    AllpassBiquad unset;
    for (const auto x : { 0.3f, -1.0f, 0.0f, 0.8f })
        EXPECT_EQ (unset.process (x), x);

    // A Q of 0 must act like 0.05, as biquad designs commonly divide by Q.
    AllpassBiquad zeroQ, smallestQ;
    zeroQ.setCoefficients (sampleRate, 1000.0f, 0.0f);
    smallestQ.setCoefficients (sampleRate, 1000.0f, 0.05f);
    EXPECT_FLOAT_EQ (zeroQ.a1, smallestQ.a1);
    EXPECT_FLOAT_EQ (zeroQ.b0, smallestQ.b0);
}

TEST (ReverbSaturation, FollowsTanhAcrossTheUsualRangeAndIsOdd)
{
    for (float x = -3.0f; x <= 3.0f; x += 0.01f)
    {
        ASSERT_NEAR (softSaturate (x), std::tanh (x), 2e-6f) << x;
        ASSERT_EQ (softSaturate (-x), -softSaturate (x)) << x;
    }
}

TEST (ReverbDecayLaw, ALoopFallsSixtyDecibelsInTheDecayTime)
{
    struct Case { float loopSeconds, decaySeconds; };
    for (const auto& c : { Case { 0.05f, 1.0f }, Case { 0.1f, 2.5f }, Case { 0.03f, 0.4f } })
    {
        // For example, a 0.05 s loop with a 1 s decay goes round 20 times, so each pass loses 3 dB
        // and the gain is about 0.708.
        const auto gain = loopDecayGain (c.loopSeconds, c.decaySeconds);
        const auto loops = c.decaySeconds / c.loopSeconds;
        EXPECT_NEAR (20.0 * std::log10 (std::pow ((double) gain, (double) loops)), -60.0, 0.01) << c.decaySeconds;
    }

    EXPECT_EQ (loopDecayGain (0.01f, 1000.0f), 0.995f) << "never more than 0.995";
    EXPECT_EQ (loopDecayGain (-1.0f, 1.0f), 0.995f) << "a negative loop counts as 0";
    EXPECT_NEAR (loopDecayGain (0.001f, 0.0f), 0.001f, 1e-6f) << "the decay time counts as at least 1 ms";
}

TEST (ReverbDelayLine, ReadsAtItsLengthInterpolatesAndClampsWildLengths)
{
    TailDelayLine line;
    line.prepare (40.0);

    std::vector<float> whole, half;
    for (int i = 0; i < 20; ++i)
    {
        // Reading comes before writing, so a delay of 1 means the newest sample already stored.
        // The impulse written at step 0 shows up at step 10 for a delay of 10, and a delay of 10.5
        // splits it equally between steps 10 and 11.
        whole.push_back (line.read (10.0f));
        half.push_back (line.read (10.5f));
        line.write (i == 0 ? 1.0f : 0.0f);
    }

    for (int i = 0; i < 20; ++i)
    {
        EXPECT_EQ (whole[(size_t) i], i == 10 ? 1.0f : 0.0f) << i;
        EXPECT_EQ (half[(size_t) i], i == 10 || i == 11 ? 0.5f : 0.0f) << i;
    }

    // Past the longest delay the read stays at the longest one; NaN and short ones read 1.
    for (int i = 0; i < 100; ++i)
        line.write ((float) i);

    EXPECT_EQ (line.read (1.0e9f), line.read (40.0f));
    // The newest of the values 0 to 99 is at delay 1, so delay 40 finds 100 - 40 = 60.
    EXPECT_EQ (line.read (40.0f), 60.0f);
    EXPECT_EQ (line.read (-5.0f), 99.0f);
    EXPECT_EQ (line.read (std::numeric_limits<float>::quiet_NaN()), 99.0f);
}

TEST (ReverbDelayLine, AResetLineReadsSilenceUntilWrittenAgain)
{
    // An engine switch resets lines without sweeping them: nothing written before the reset
    // may come back, at any delay, while new samples arrive.
    TailDelayLine line;
    line.prepare (1000.0);

    // Three times the longest delay is written, so every position a read can reach holds a 1 that
    // would show if it leaked through.
    for (int i = 0; i < 3000; ++i)
        line.write (1.0f);

    line.reset();

    for (int written = 0; written < 1100; ++written)
    {
        for (const auto delay : { 1.0f, 1.5f, 37.25f, 999.5f, 1000.0f })
        {
            // A read between the oldest new sample and the silence before it blends the two. With
            // 37 writes, delay 37.25 gives 0.5 x (1 - 0.25) = 0.375; one write later it gives the
            // full 0.5.
            const auto expected = delay <= (float) written ? 0.5f : (delay < (float) written + 1.0f ? 0.5f * (1.0f - (delay - std::floor (delay))) : 0.0f);
            ASSERT_EQ (line.read (delay), expected) << "delay " << delay << " after " << written << " writes";
        }

        line.write (0.5f);
    }
}

TEST (ReverbEngineControls, FreezeFadesTheInputOutAndBackOverFortyMilliseconds)
{
    EngineControls controls;
    controls.prepare (sampleRate);
    constexpr int rampSamples = 1920;   // 40 ms

    controls.setParameters (withFreeze (true));
    // Read before any advance: the input is already shut when the freeze is set, without waiting
    // for the ramp.
    EXPECT_EQ (controls.getInputGain(), 0.0f) << "no new input while frozen";

    for (int i = 0; i < rampSamples / 2; ++i)
        controls.advance();

    // Setting the same target halfway must not restart the ramp, or the 960 steps that follow
    // would end short of 1.
    controls.setParameters (withFreeze (true));     // a second frozen block changes nothing
    for (int i = 0; i < rampSamples / 2; ++i)
        controls.advance();

    EXPECT_EQ (controls.current().freeze, 1.0f);

    controls.setParameters (withFreeze (false));
    for (int i = 0; i < rampSamples / 2; ++i)
        controls.advance();

    EXPECT_NEAR (controls.getInputGain(), 0.5f, 1e-3f);

    for (int i = 0; i < rampSamples / 2; ++i)
        controls.advance();

    EXPECT_EQ (controls.getInputGain(), 1.0f);
    EXPECT_EQ (controls.lessDampedWhileFrozen (0.2f, 1.0f), 0.2f);
}

TEST (ReverbEngineControls, CoefficientsAreDueEverySixteenSamplesExceptWhileFrozen)
{
    EngineControls controls;
    controls.prepare (sampleRate);

    int due = 0;
    for (int i = 0; i < 160; ++i)
        due += controls.advance() ? 1 : 0;

    // Any 160 calls in a row hold ten multiples of 16, so the count doesn't depend on which call
    // comes due first.
    EXPECT_EQ (due, 10);

    controls.setParameters (withFreeze (true));
    // These 160 steps lie well inside the 1920-sample ramp, so updates must stop as soon as freeze
    // is set, not once it is reached.
    for (int i = 0; i < 160; ++i)
        ASSERT_FALSE (controls.advance());
}

TEST (ReverbEngineControls, RampsOfZeroStepsJumpAtVeryLowRatesAndValuesAreClamped)
{
    EngineControls controls;
    // At 24 Hz a 40 ms ramp is 0.96 of a sample, less than one whole step, so a single advance has
    // to reach the target.
    controls.prepare (24.0);

    IEngine::Parameters parameters;
    parameters.size = 2.0f;
    parameters.tone = -1.0f;
    // NaN compares false with both limits and can slip through a plain clamp; here it must end up
    // as 0.
    parameters.character = std::numeric_limits<float>::quiet_NaN();
    controls.setParameters (parameters);
    controls.advance();

    EXPECT_EQ (controls.current().size, 1.0f);
    EXPECT_EQ (controls.current().tone, 0.0f);
    EXPECT_EQ (controls.current().character, 0.0f);
}
