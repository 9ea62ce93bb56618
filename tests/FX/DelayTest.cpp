#include "FX/Modules/Delay.h"
#include "FxModuleTestSupport.h"
#include "Support/AudioThreadGuard.h"

#include <gtest/gtest.h>

#include <cmath>

using orvane::test::processInBlocks;
using orvane::test::toneAmplitude;

namespace
{
constexpr double pi = juce::MathConstants<double>::pi;

/** A prepared Delay on lane 0 with the parameter layout's defaults, except: 100 ms, fully wet,
    every tap at level 0.5 (spread 0: each tap centred, cos 45 degrees on each side).
*/
struct DelayFixture
{
    double sampleRate;
    Delay delay;
    ParameterSnapshot snapshot;
    ModulatedFxBlock offsets;

    explicit DelayFixture (double rate = 48000.0) : sampleRate (rate)
    {
        auto& s = snapshot.fxSlots;
        s.delayTime[0] = 100.0f;
        s.delayFeedback[0] = 0.25f;
        s.delayMix[0] = 1.0f;
        s.delayTone[0] = 0.5f;
        s.delayModRate[0] = 0.5f;
        s.delayModDepth[0] = 0.0f;
        s.delayRateSync[0] = 5;

        for (size_t t = 0; t < 8; ++t)
            s.delayTapLevel[t][0] = 0.5f;

        delay.prepare ({ sampleRate, 512, 2 });
        update();
    }

    void update()
    {
        delay.updateModulatedParameters (offsets);
        delay.updateParameters (snapshot);
    }

    /** Left and right wet gains of the summed taps for the current levels and pans. */
    static double tapGain (const std::array<float, 8>& levels, const std::array<float, 8>& pans, bool right)
    {
        double sum = 0.0;
        for (size_t t = 0; t < 8; ++t)
        {
            const auto angle = (pans[t] * 0.5 + 0.5) * pi / 2.0;
            sum += levels[t] * (right ? std::sin (angle) : std::cos (angle));
        }
        return sum;
    }

    void run (juce::AudioBuffer<float>& buffer) { processInBlocks (delay, buffer, 512); }
};

/** A 1 kHz sine burst of amplitude 0.1 and 480 samples at the start of a silent buffer. */
juce::AudioBuffer<float> burst (int length, double rateHz, double frequency = 1000.0, int burstLength = 480)
{
    juce::AudioBuffer<float> buffer (2, length);
    buffer.clear();

    for (int i = 0; i < std::min (burstLength, length); ++i)
        for (int c = 0; c < 2; ++c)
            buffer.setSample (c, i, 0.1f * (float) std::sin (2.0 * pi * frequency * i / rateHz));

    return buffer;
}

juce::AudioBuffer<float> sine (int length, double rateHz, double frequency, float amplitude = 0.1f)
{
    auto buffer = burst (length, rateHz, frequency, length);
    buffer.applyGain (amplitude / 0.1f);
    return buffer;
}

double peak (const float* samples, int start, int end)
{
    double m = 0.0;
    for (int i = start; i < end; ++i)
        m = std::max (m, (double) std::abs (samples[i]));
    return m;
}
} // namespace

//==============================================================================
TEST (Delay, EchoesArriveAtTheDelayTimeAndDecayByTheFeedback)
{
    // With the default feedback profile the shares are normalised to a sum of 1: each echo
    // is the feedback amount times the one before.
    for (const auto feedbackAmount : { 0.0f, 0.5f, 0.9f })
    {
        SCOPED_TRACE (feedbackAmount);
        DelayFixture fixture;
        fixture.snapshot.fxSlots.delayFeedback[0] = feedbackAmount;
        fixture.update();

        auto buffer = burst (5 * 4800, fixture.sampleRate);
        fixture.run (buffer);

        const auto* left = buffer.getReadPointer (0);
        const auto gain = DelayFixture::tapGain ({ 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f }, {}, false);
        EXPECT_EQ (peak (left, 0, 4800), 0.0) << "nothing before the first echo";

        for (int echo = 1; echo <= 4; ++echo)
        {
            const auto start = echo * 4800;
            const auto expected = 0.1 * gain * std::pow ((double) feedbackAmount, echo - 1);
            EXPECT_NEAR (toneAmplitude (left, start + 100, start + 388, 1000.0, fixture.sampleRate), expected,
                         0.005 * 0.1 * gain + 1e-6)
                << "echo " << echo;
        }
    }
}

TEST (Delay, SyncedBaseDelayFollowsTheTempoAndDivision)
{
    struct Case { const char* name; bool sync; double tempo; int division; float expectedSamples; };
    const Case cases[] = {
        { "1/4 at 120 BPM", true, 120.0, 6, 22050.0f },
        { "1/8D at 120 BPM", true, 120.0, 10, 16537.5f },
        { "1/2T at 90 BPM", true, 90.0, 5, 39200.0f },
        { "4 Bars at 60 BPM clamps", true, 60.0, 0, 262142.0f },
        { "index 16 is one beat", true, 120.0, 16, 22050.0f },
        { "index -1 is one beat", true, 120.0, -1, 22050.0f },
        { "tempo 0 falls back to the free time", true, 0.0, 6, 4410.0f },
        { "sync off", false, 120.0, 6, 4410.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        DelayFixture fixture (44100.0);
        auto& s = fixture.snapshot.fxSlots;
        s.delaySync[0] = c.sync;
        s.delayRateSync[0] = c.division;
        fixture.snapshot.transport.tempo = c.tempo;
        fixture.update();

        auto buffer = burst (512, fixture.sampleRate);
        fixture.run (buffer);

        // Rhythm 0: the first tap sits at the base delay.
        EXPECT_NEAR (fixture.delay.getTapTelemetry()[0].delaySeconds, c.expectedSamples / 44100.0, 1e-6);
    }

    // The echo itself arrives at the synced time.
    DelayFixture fixture (44100.0);
    fixture.snapshot.fxSlots.delaySync[0] = true;
    fixture.snapshot.fxSlots.delayRateSync[0] = 6;
    fixture.snapshot.transport.tempo = 120.0;
    fixture.update();
    juce::AudioBuffer<float> impulse (2, 23000);
    impulse.clear();
    impulse.setSample (0, 0, 1.0f);
    fixture.run (impulse);
    EXPECT_EQ (peak (impulse.getReadPointer (0), 0, 22050), 0.0);
    EXPECT_GT (std::abs (impulse.getSample (0, 22050)), 0.5);
}

TEST (Delay, RhythmPatternsSetTheTapTimes)
{
    struct Case { float rhythm; float offset; std::array<float, 8> multipliers; };
    const Case cases[] = {
        { 0.0f, 0.0f, { 1, 2, 3, 4, 5, 6, 7, 8 } },
        { 0.2f, 0.0f, { 1, 2, 3, 4, 5, 6, 7, 8 } },       // floor (0.9998) = 0
        { 0.25f, 0.0f, { 0.5f, 1, 1.5f, 2, 2.5f, 3, 3.5f, 4 } },
        { 0.5f, 0.0f, { 0.75f, 1.5f, 2.25f, 3, 3.75f, 4.5f, 5.25f, 6 } },
        { 0.75f, 0.0f, { 2.0f / 3, 4.0f / 3, 2, 8.0f / 3, 10.0f / 3, 4, 14.0f / 3, 16.0f / 3 } },
        { 1.0f, 0.0f, { 0.5f, 0.8f, 1.5f, 1.8f, 2.5f, 2.8f, 3.5f, 3.8f } },
        { 0.0f, 1.0f, { 0.5f, 0.8f, 1.5f, 1.8f, 2.5f, 2.8f, 3.5f, 3.8f } },   // modulated to the top
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "rhythm " << c.rhythm << " offset " << c.offset);
        DelayFixture fixture;
        fixture.snapshot.fxSlots.delayRhythm[0] = c.rhythm;
        fixture.offsets.offsets[(size_t) FxModTarget::delayRhythm][0] = c.offset;
        fixture.update();

        auto buffer = burst (64, fixture.sampleRate);
        fixture.run (buffer);

        for (size_t t = 0; t < 8; ++t)
            EXPECT_NEAR (fixture.delay.getTapTelemetry()[t].delaySeconds, c.multipliers[t] * 0.1f, 1e-6f) << "tap " << t + 1;
    }
}

TEST (Delay, SpreadAndPingPongPlaceTheTapsWithEqualPower)
{
    struct Case { float spread; bool pingPong; std::array<float, 8> pans; };
    const Case cases[] = {
        { 0.0f, false, {} },
        { 1.0f, false, { -1.0f, -0.7142857f, -0.4285714f, -0.1428571f, 0.1428571f, 0.4285714f, 0.7142857f, 1.0f } },
        { 0.5f, false, { -0.5f, -0.3571429f, -0.2142857f, -0.0714286f, 0.0714286f, 0.2142857f, 0.3571429f, 0.5f } },
        { 1.0f, true, { -1.0f, 0.7142857f, -0.4285714f, 0.1428571f, -0.1428571f, 0.4285714f, -0.7142857f, 1.0f } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "spread " << c.spread << " ping-pong " << c.pingPong);

        // Each tap alone, at level 1: the echo's sides follow the pan law cos / sin of
        // (pan + 1) x 45 degrees.
        for (size_t tap = 0; tap < 8; ++tap)
        {
            DelayFixture fixture;
            auto& s = fixture.snapshot.fxSlots;
            s.delaySpread[0] = c.spread;
            s.delayPingPong[0] = c.pingPong;
            for (size_t t = 0; t < 8; ++t)
                s.delayTapLevel[t][0] = t == tap ? 1.0f : 0.0f;
            fixture.update();

            auto buffer = burst (6000, fixture.sampleRate);
            fixture.run (buffer);

            EXPECT_NEAR (fixture.delay.getTapTelemetry()[tap].pan, c.pans[tap], 1e-6f) << "tap " << tap + 1;

            const auto angle = (c.pans[tap] * 0.5 + 0.5) * pi / 2.0;
            EXPECT_NEAR (toneAmplitude (buffer.getReadPointer (0), 4900, 5188, 1000.0, 48000.0), 0.1 * std::cos (angle), 5e-4);
            EXPECT_NEAR (toneAmplitude (buffer.getReadPointer (1), 4900, 5188, 1000.0, 48000.0), 0.1 * std::sin (angle), 5e-4);
        }
    }
}

TEST (Delay, TapFeedbackWeightsSetTheLoopGain)
{
    // The loop gain is the feedback amount times the sum of the shares, scaled to at most 1.
    struct Case { const char* name; std::array<float, 8> weights; double expectedLoopGain; };
    const Case cases[] = {
        { "all zero: the default profile, normalised", {}, 0.8 },
        { "one tap at 0.5", { 0.5f }, 0.4 },
        { "two taps summing to 0.75", { 0.0f, 0.25f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.5f }, 0.6 },
        { "all at 1: normalised", { 1, 1, 1, 1, 1, 1, 1, 1 }, 0.8 },
        { "a tiny weight counts", { 0.00002f }, 0.8 * 0.00002 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        DelayFixture fixture;
        fixture.snapshot.fxSlots.delayFeedback[0] = 0.8f;
        for (size_t t = 0; t < 8; ++t)
            fixture.snapshot.fxSlots.delayTapFeedback[t][0] = c.weights[t];
        fixture.update();

        auto buffer = burst (3 * 4800, fixture.sampleRate);
        fixture.run (buffer);

        const auto* left = buffer.getReadPointer (0);
        const auto first = toneAmplitude (left, 4900, 5188, 1000.0, 48000.0);
        const auto second = toneAmplitude (left, 9700, 9988, 1000.0, 48000.0);
        EXPECT_NEAR (second / first, c.expectedLoopGain, 0.005 * c.expectedLoopGain + 1e-6);
    }
}

TEST (Delay, ToneIsALowPassBelowTheMiddleAndAHighPassAbove)
{
    // Feedback 0, so the echo is the input through both filters once; Butterworth sections are
    // 3 dB down at their cutoffs.
    struct Case { float tone; double frequency; double expectedDb; };
    const Case cases[] = {
        { 0.0f, 500.0, -3.01 },         // low-pass at 500 Hz
        { 0.0f, 100.0, 0.0 },
        { 0.25f, 4250.0, -3.01 },       // 500 + 15000 x 0.25
        { 0.5f, 1000.0, 0.0 },
        { 0.5f, 20.0, -3.01 },          // the high-pass at 20 Hz is always there
        { 1.0f, 1000.0 * 2.0, -3.01 },  // 20 + 3960 x 0.5 = 2000 Hz
        { 1.0f, 10000.0, 0.0 },
        { 0.75f, 1010.0, -3.01 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "tone " << c.tone << " at " << c.frequency << " Hz");
        DelayFixture fixture;
        auto& s = fixture.snapshot.fxSlots;
        s.delayTone[0] = c.tone;
        s.delayFeedback[0] = 0.0f;
        for (size_t t = 0; t < 8; ++t)
            s.delayTapLevel[t][0] = t == 0 ? 1.0f : 0.0f;
        fixture.update();

        auto buffer = sine (48000, 48000.0, c.frequency);
        fixture.run (buffer);

        // One tap, centred: cos 45 degrees on the left.
        const auto amplitude = toneAmplitude (buffer.getReadPointer (0), 24000, 48000, c.frequency, 48000.0);
        const auto gainDb = 20.0 * std::log10 (amplitude / (0.1 * std::sqrt (0.5)));
        EXPECT_NEAR (gainDb, c.expectedDb, c.frequency < 50.0 ? 0.05 : 0.02);
    }
}

TEST (Delay, ModDepthSweepsTheReadPointByUpToTenMilliseconds)
{
    // Clicks every 2000 samples come back at their send time plus the read delay at that
    // moment. The 1200-sample windows around 4800 samples never see a neighbour's echo.
    for (const auto depth : { 0.0f, 0.5f, 1.0f })
    {
        SCOPED_TRACE (depth);
        DelayFixture fixture;
        fixture.snapshot.fxSlots.delayModDepth[0] = depth;
        fixture.snapshot.fxSlots.delayModRate[0] = 1.0f;
        fixture.snapshot.fxSlots.delayFeedback[0] = 0.0f;
        fixture.update();

        constexpr int length = 48000 + 8000;
        juce::AudioBuffer<float> buffer (2, length);
        buffer.clear();
        for (int i = 0; i < 48000; i += 2000)
            buffer.setSample (0, i, 1.0f);

        fixture.run (buffer);

        double smallest = 1.0e9, largest = 0.0;

        for (int sent = 0; sent < 48000; sent += 2000)
        {
            const auto measured = orvane::test::measureClickDelay (buffer.getReadPointer (0), sent, 4200, 5400);

            if (measured < 0.0)
                continue;

            smallest = std::min (smallest, measured);
            largest = std::max (largest, measured);
        }

        // 4800 samples +- depth x 480 (the tone filters add a constant sample or so); clicks
        // every 2000 samples of a 1 Hz sine land within 1 % of its peaks.
        EXPECT_NEAR (largest - smallest, 960.0 * depth, 10.0 * depth + 0.01);
        EXPECT_NEAR (0.5 * (largest + smallest), 4800.0, 2.0);
    }
}

TEST (Delay, MixZeroReturnsTheInputExactlyAndMonoBlocksUseChannelZero)
{
    DelayFixture dry;
    dry.snapshot.fxSlots.delayMix[0] = 0.0f;
    dry.snapshot.fxSlots.delayCharacter[0] = 0.7f;
    dry.update();
    auto input = sine (4096, 48000.0, 440.0, 0.8f);
    auto output = input;
    dry.run (output);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 4096; ++i)
            ASSERT_EQ (output.getSample (c, i), input.getSample (c, i));

    // A one-channel block: the echo on channel 0 carries the left taps' gain.
    DelayFixture mono;
    mono.delay.prepare ({ 48000.0, 512, 1 });
    mono.update();
    auto signal = burst (6000, 48000.0);
    juce::AudioBuffer<float> channel (signal.getArrayOfWritePointers(), 1, 6000);
    mono.run (channel);
    const auto gain = DelayFixture::tapGain ({ 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f }, {}, false);
    EXPECT_NEAR (toneAmplitude (channel.getReadPointer (0), 4900, 5188, 1000.0, 48000.0), 0.1 * gain, 0.001);
}

//==============================================================================
TEST (DelayCharacter, NeverBendsBackAndMatchesTheCubicBelowItsTurningPoint)
{
    // A steady input x settles the saturator at x + (c (x) - x) b, where c is the cubic
    // g x - q b x^3 with k = 1 + 0.8 b, g = k b + 1 - b, q = 0.22 k^3. At b = 1 its turning
    // point is at sqrt (g / 3qb) = 0.68384, where it reaches 2/3 g 0.68384 = 0.82061.
    const auto settled = [] (float x, float amount)
    {
        Delay::CharacterSaturator saturator;
        float y = 0.0f;
        for (int i = 0; i < 200; ++i)
            y = saturator.process (x, amount);
        return y;
    };

    EXPECT_NEAR (settled (0.5f, 1.0f), 1.8 * 0.5 - 1.283040 * 0.125, 1e-5);
    EXPECT_NEAR (settled (-0.3f, 1.0f), -(1.8 * 0.3 - 1.283040 * 0.027), 1e-5);
    EXPECT_NEAR (settled (0.68384f, 1.0f), 0.82061, 1e-4);

    // Beyond the turning point the curve holds its peak instead of falling (it would reach
    // -6.7 at x = 2 and run away in the loop).
    for (const auto amount : { 1.0f, 0.6f, 0.2f })
    {
        float previous = -1.0e9f;
        for (float x = 0.0f; x <= 50.0f; x += 0.01f)
        {
            const auto y = settled (x, amount);
            ASSERT_GE (y, previous - 1e-5f) << "amount " << amount << " x " << x;
            previous = y;
        }
    }

    EXPECT_NEAR (settled (4.0f, 1.0f), 0.82061, 1e-4);

    // 0.0005 or less passes the input unchanged.
    Delay::CharacterSaturator saturator;
    for (const auto x : { 0.3f, -7.0f, 1.0e20f })
        EXPECT_EQ (saturator.process (x, 0.0005f), x);
}

TEST (Delay, FullScaleInputAtCharacterOneAndFeedback099StaysBounded)
{
    // The loop holds at most the cubic's peak (0.82061) each round, so the wet output of eight
    // centred taps at level 1 stays under 0.82061 x 8 cos 45 degrees = 4.6421.
    DelayFixture fixture;
    auto& s = fixture.snapshot.fxSlots;
    s.delayFeedback[0] = 0.99f;
    s.delayCharacter[0] = 1.0f;
    s.delayTime[0] = 7.0f;
    for (size_t t = 0; t < 8; ++t)
        s.delayTapLevel[t][0] = 1.0f;
    fixture.offsets.offsets[(size_t) FxModTarget::delayFeedback][0] = 1.0f;
    fixture.update();

    juce::AudioBuffer<float> buffer (2, 4 * 48000);
    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        const auto square = (i / 40) % 2 == 0 ? 1.0f : -1.0f;
        buffer.setSample (0, i, square);
        buffer.setSample (1, i, square);
    }

    fixture.run (buffer);

    float largest = 0.0f;
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            ASSERT_TRUE (std::isfinite (buffer.getSample (c, i))) << i;
            largest = std::max (largest, std::abs (buffer.getSample (c, i)));
        }

    EXPECT_LE (largest, 4.643f);
    EXPECT_GT (largest, 3.0f) << "the loop must still be driven hard";
}

TEST (Delay, ANonFiniteInputLeavesTheLineAndDetectorWorking)
{
    for (const auto bad : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity() })
    {
        DelayFixture fixture;
        fixture.snapshot.fxSlots.delayCharacter[0] = 0.8f;
        fixture.snapshot.fxSlots.delayFeedback[0] = 0.5f;
        fixture.update();

        auto buffer = burst (20000, 48000.0);
        buffer.setSample (0, 100, bad);
        fixture.run (buffer);

        for (int c = 0; c < 2; ++c)
            for (int i = 101; i < buffer.getNumSamples(); ++i)
                ASSERT_TRUE (std::isfinite (buffer.getSample (c, i))) << c << " " << i;

        // The echoes of the burst go on.
        EXPECT_GT (toneAmplitude (buffer.getReadPointer (1), 9700, 9988, 1000.0, 48000.0), 0.05);

        // A loud burst afterwards still counts as a transient.
        const auto before = fixture.delay.getTransientCount();
        auto loud = burst (4800, 48000.0);
        loud.applyGain (5.0f);
        fixture.run (loud);
        EXPECT_EQ (fixture.delay.getTransientCount(), before + 1);
    }
}

TEST (Delay, TelemetryHoldsEightTapsAndCountsTransients)
{
    DelayFixture fixture;
    EXPECT_DOUBLE_EQ (fixture.delay.getMaximumDelaySeconds(), 262144.0 / 48000.0);

    // Three 20 ms bursts 300 ms apart at 0.5: three rises over the 0.1 threshold.
    juce::AudioBuffer<float> buffer (2, 3 * 14400);
    buffer.clear();
    for (int b = 0; b < 3; ++b)
        for (int i = 0; i < 960; ++i)
            for (int c = 0; c < 2; ++c)
                buffer.setSample (c, b * 14400 + i, 0.5f * (float) std::sin (2.0 * pi * 200.0 * i / 48000.0));

    fixture.run (buffer);
    EXPECT_EQ (fixture.delay.getTransientCount(), 3);

    const auto& taps = fixture.delay.getTapTelemetry();
    for (size_t t = 0; t < 8; ++t)
    {
        EXPECT_NEAR (taps[t].delaySeconds, 0.1f * (float) (t + 1), 1e-6f);
        EXPECT_GE (taps[t].level, 0.0f);
        EXPECT_LE (taps[t].level, 1.0f);
        EXPECT_EQ (taps[t].pan, 0.0f);
    }

    // The meters follow each tap's share of the echo: equal levels, equal meters.
    EXPECT_GT (taps[0].level, 0.0f);
    EXPECT_FLOAT_EQ (taps[0].level, taps[7].level);
}

TEST (Delay, ProcessingWithMovingSettingsAllocatesNothing)
{
    DelayFixture fixture;
    auto buffer = sine (512, 48000.0, 300.0, 0.5f);

    orvane::test::AudioThreadGuard guard;
    for (int b = 0; b < 64; ++b)
    {
        auto& s = fixture.snapshot.fxSlots;
        s.delayTone[0] = (float) (b % 9) / 8.0f;
        s.delaySync[0] = b % 3 == 0;
        s.delayRhythm[0] = (float) (b % 5) / 4.0f;
        s.delayPingPong[0] = b % 2 == 0;
        s.delayTapFeedback[(size_t) (b % 8)][0] = 0.3f;
        fixture.offsets.offsets[(size_t) FxModTarget::delayTime][0] = std::sin ((float) b);
        fixture.offsets.offsets[(size_t) FxModTarget::delayModDepth][0] = 1.0f;
        fixture.offsets.offsets[(size_t) FxModTarget::delayCharacter][0] = std::cos ((float) b);
        fixture.update();
        fixture.run (buffer);
    }
    guard.disarm();

    ORVANE_EXPECT_AUDIO_THREAD_CLEAN (guard);
}
