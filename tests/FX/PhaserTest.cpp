#include "FX/Modules/Phaser.h"
#include "FxModuleTestSupport.h"
#include "Support/AudioThreadGuard.h"

#include <gtest/gtest.h>

using orvane::test::processInBlocks;
using orvane::test::toneAmplitude;

namespace
{
constexpr double sampleRate = 48000.0;
constexpr double pi = juce::MathConstants<double>::pi;

/** A Phaser on lane 0, prepared after its values are set: half wet, no feedback, depth 0. */
struct PhaserFixture
{
    Phaser phaser;
    ParameterSnapshot snapshot;
    ModulatedFxBlock offsets;

    explicit PhaserFixture (float centreHz, float depth = 0.0f, float rateHz = 1.0f)
    {
        auto& s = snapshot.fxSlots;
        s.phaserRate[0] = rateHz;
        s.phaserDepth[0] = depth;
        s.phaserFeedback[0] = 0.0f;
        s.phaserCentreFreq[0] = centreHz;
        s.phaserMix[0] = 0.5f;
    }

    void start()
    {
        phaser.updateModulatedParameters (offsets);
        phaser.updateParameters (snapshot);
        phaser.prepare ({ sampleRate, 512, 2 });
    }

    /** The level in dB of a steady sine of `seconds` through the phaser, measured over
        [from, to) seconds.
    */
    double sineLevelDb (double frequency, double seconds, double from, double to)
    {
        const auto length = (int) (seconds * sampleRate);
        juce::AudioBuffer<float> buffer (2, length);
        for (int i = 0; i < length; ++i)
            for (int c = 0; c < 2; ++c)
                buffer.setSample (c, i, 0.5f * (float) std::sin (2.0 * pi * frequency * i / sampleRate));

        processInBlocks (phaser, buffer, 512);
        const auto amplitude = toneAmplitude (buffer.getReadPointer (0), (int) (from * sampleRate), (int) (to * sampleRate),
                                              frequency, sampleRate);
        return 20.0 * std::log10 (amplitude / 0.5);
    }
};

/** Where six first-order all-passes at cutoff fc (prewarped) shift the phase by
    12 atan (ratio): ratio tan (pi f / fs) / tan (pi fc / fs).
*/
double frequencyAtRatio (double centreHz, double ratio)
{
    return sampleRate / pi * std::atan (ratio * std::tan (pi * centreHz / sampleRate));
}
} // namespace

TEST (Phaser, HalfWetNotchesSitWhereTheSixAllPassesTurnHalfACycle)
{
    // Dry plus wet cancels where the stages' phase is an odd multiple of pi: 12 atan (r) =
    // pi, 3 pi, 5 pi gives r = tan 15, tan 45, tan 75 degrees; it peaks at r = tan 30, tan 60.
    struct Case { float centreHz; float centreOffset; double effectiveCentre; };
    const Case cases[] = {
        { 300.0f, 0.0f, 300.0 },
        { 1000.0f, 0.0f, 1000.0 },
        { 4000.0f, 0.0f, 4000.0 },
        { 15000.0f, 1.0f, 20000.0 },    // modulated past the top: held at 20 kHz
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.centreHz);

        for (const auto ratio : { std::tan (pi / 12.0), 1.0, std::tan (5.0 * pi / 12.0) })
        {
            const auto frequency = frequencyAtRatio (c.effectiveCentre, ratio);
            if (frequency > 23000.0)
                continue;

            PhaserFixture fixture (c.centreHz);
            fixture.offsets.offsets[(size_t) FxModTarget::phaserCentreFreq][0] = c.centreOffset;
            fixture.start();
            EXPECT_LT (fixture.sineLevelDb (frequency, 0.4, 0.2, 0.4), -35.0) << "notch at " << frequency << " Hz";
        }

        for (const auto ratio : { std::tan (pi / 6.0), std::tan (pi / 3.0) })
        {
            const auto frequency = frequencyAtRatio (c.effectiveCentre, ratio);
            PhaserFixture fixture (c.centreHz);
            fixture.offsets.offsets[(size_t) FxModTarget::phaserCentreFreq][0] = c.centreOffset;
            fixture.start();
            EXPECT_NEAR (fixture.sineLevelDb (frequency, 0.4, 0.2, 0.4), 0.0, 0.05) << "peak at " << frequency << " Hz";
        }
    }
}

TEST (Phaser, DepthAndRateMoveTheNotchesAlongTheLogSweep)
{
    // The sweep is logarithmic over 20 Hz .. 20 kHz: the centre 632.46 Hz sits half way, and
    // depth d swings the stages' cutoff to 20 x 1000^(0.5 -+ d / 2). The LFO starts at sin (-pi)
    // and falls, so it reaches its bottom a quarter period in: a sine at that bottom cutoff is
    // cancelled then, and passes at the start.
    struct Case { float depth; float rateHz; double bottomSeconds; double probeHz; bool notched; };
    const Case cases[] = {
        { 0.5f, 0.1f, 2.5, 20.0 * std::pow (1000.0, 0.25), true },
        { 0.25f, 0.1f, 2.5, 20.0 * std::pow (1000.0, 0.375), true },
        { 0.5f, 0.2f, 1.25, 20.0 * std::pow (1000.0, 0.25), true },
        { 0.5f, 0.1f, 2.5, 20.0 * std::pow (1000.0, 0.375), false },   // depth 0.5 sweeps past it
        { 0.0f, 0.1f, 2.5, 20.0 * std::pow (1000.0, 0.25), false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "depth " << c.depth << " rate " << c.rateHz << " probe " << c.probeHz);
        PhaserFixture fixture (632.456f, c.depth, c.rateHz);
        fixture.start();

        const auto length = c.bottomSeconds + 0.05;
        const auto atBottom = fixture.sineLevelDb (c.probeHz, length, c.bottomSeconds - 0.04, c.bottomSeconds + 0.04);

        if (c.notched)
            EXPECT_LT (atBottom, -30.0);
        else
            EXPECT_GT (atBottom, -10.0);

        PhaserFixture fresh (632.456f, c.depth, c.rateHz);
        fresh.start();
        EXPECT_GT (fresh.sineLevelDb (c.probeHz, 0.1, 0.02, 0.1), -10.0) << "at the start the cutoff is the centre";
    }
}

TEST (Phaser, MixZeroIsTheDrySignalAndAMonoBlockMatchesTheLeftSide)
{
    PhaserFixture dry (1000.0f, 0.8f, 3.0f);
    dry.snapshot.fxSlots.phaserMix[0] = 0.0f;
    dry.snapshot.fxSlots.phaserFeedback[0] = 0.9f;
    dry.start();

    juce::AudioBuffer<float> input (2, 4096);
    juce::Random random (5);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 4096; ++i)
            input.setSample (c, i, random.nextFloat() - 0.5f);

    auto output = input;
    processInBlocks (dry.phaser, output, 512);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 4096; ++i)
            ASSERT_EQ (output.getSample (c, i), input.getSample (c, i));

    PhaserFixture stereo (700.0f, 0.8f, 3.0f), mono (700.0f, 0.8f, 3.0f);
    stereo.start();
    mono.start();
    auto both = input;
    both.copyFrom (1, 0, both, 0, 0, 4096);
    juce::AudioBuffer<float> single (1, 4096);
    single.copyFrom (0, 0, input, 0, 0, 4096);
    processInBlocks (stereo.phaser, both, 512);
    processInBlocks (mono.phaser, single, 512);

    for (int i = 0; i < 4096; ++i)
        ASSERT_EQ (single.getSample (0, i), both.getSample (0, i)) << i;
}

TEST (Phaser, ProcessingWithMovingSettingsAllocatesNothing)
{
    PhaserFixture fixture (800.0f, 0.6f, 2.0f);
    fixture.start();
    juce::AudioBuffer<float> buffer (2, 512);
    buffer.clear();
    juce::AudioBuffer<float> mono (1, 512);
    mono.clear();
    FxScopeFrame frame;

    orvane::test::AudioThreadGuard guard;
    for (int b = 0; b < 40; ++b)
    {
        fixture.offsets.offsets[(size_t) FxModTarget::phaserCentreFreq][0] = std::sin ((float) b);
        fixture.offsets.offsets[(size_t) FxModTarget::phaserRate][0] = std::cos ((float) b);
        fixture.snapshot.fxSlots.phaserFeedback[0] = (float) (b % 4) * 0.3f;
        fixture.phaser.updateModulatedParameters (fixture.offsets);
        fixture.phaser.updateParameters (fixture.snapshot);
        processInBlocks (fixture.phaser, b % 5 == 0 ? mono : buffer, 512);
        fixture.phaser.getTelemetry().readScope (frame);
    }
    guard.disarm();

    ORVANE_EXPECT_AUDIO_THREAD_CLEAN (guard);
}
