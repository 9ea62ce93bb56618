/*
 * Measures the chorus from outside, by feeding it signals whose delayed copies are easy to locate.
 * Noise shows an exact shift, spaced clicks show how the delay moves over time, and a single
 * impulse shows the feedback. Tests edit the fixture's snapshot or modulation offsets, call
 * update() to hand both to the module, and then process in blocks. The delay line and LFOs carry
 * state from block to block, so measurements that must start from silence and phase zero each
 * build a new fixture.
 */
#include "FX/Modules/Chorus.h"
#include "FxModuleTestSupport.h"
#include "Support/AudioThreadGuard.h"

#include <gtest/gtest.h>

using orvane::test::measureClickDelay;
using orvane::test::processInBlocks;

namespace
{
constexpr double sampleRate = 48000.0;

/** A prepared stereo Chorus on lane 0: fully wet, no feedback, depth 0, centre delay 7 ms. */
struct ChorusFixture
{
    Chorus chorus;
    ParameterSnapshot snapshot;
    ModulatedFxBlock offsets;

    ChorusFixture()
    {
        auto& s = snapshot.fxSlots;
        s.chorusRate[0] = 0.5f;
        s.chorusDepth[0] = 0.0f;
        s.chorusFeedback[0] = 0.0f;
        s.chorusCentreDelay[0] = 7.0f;
        s.chorusMix[0] = 1.0f;
        // The module is prepared before the first update, so a new fixture can process at once;
        // tests call update() again only after changing a setting.
        chorus.prepare ({ sampleRate, 512, 2 });
        update();
    }

    void update()
    {
        chorus.updateModulatedParameters (offsets);
        chorus.updateParameters (snapshot);
    }
};

// Uniform noise between -0.5 and 0.5. The seed fixes the sequence, so a failure repeats with the
// same samples.
juce::AudioBuffer<float> noise (int channels, int length, int seed)
{
    juce::AudioBuffer<float> buffer (channels, length);
    juce::Random random (seed);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < length; ++i)
            buffer.setSample (c, i, random.nextFloat() - 0.5f);
    return buffer;
}

/** Clicks on every channel every 2000 samples for `seconds`, then silence for the echoes. */
juce::AudioBuffer<float> clicks (int channels, double seconds)
{
    // The 4000 extra samples leave room for the last echo. For one second the last click is at
    // 46000 and the buffer ends at 52000, well past the 1600-sample search window.
    juce::AudioBuffer<float> buffer (channels, (int) (seconds * sampleRate) + 4000);
    buffer.clear();
    for (int i = 0; i < (int) (seconds * sampleRate); i += 2000)
        for (int c = 0; c < channels; ++c)
            buffer.setSample (c, i, 1.0f);
    return buffer;
}
} // namespace

TEST (Chorus, DepthZeroDelaysEveryChannelByTheCentreDelay)
{
    // Expected values are milliseconds times 48 samples: 7 ms gives 336. An offset of 1 or -1
    // moves the setting to the end of its range, whatever the base value.
    struct Case { float centreMs; float offset; int expectedSamples; };
    const Case cases[] = {
        { 7.0f, 0.0f, 336 },
        { 1.0f, 0.0f, 48 },
        { 100.0f, 0.0f, 4800 },
        { 0.2f, 0.0f, 48 },         // below the range: 1 ms
        { 250.0f, 0.0f, 4800 },     // above it: 100 ms
        { 7.0f, 1.0f, 4800 },       // modulated to the top
        { 50.5f, -1.0f, 48 },       // and to the bottom
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.centreMs << " ms, offset " << c.offset);
        ChorusFixture fixture;
        fixture.snapshot.fxSlots.chorusCentreDelay[0] = c.centreMs;
        fixture.offsets.offsets[(size_t) FxModTarget::chorusCentreDelay][0] = c.offset;
        fixture.update();

        // The longest delay is 4800 samples, so 6000 leaves 1200 delayed ones to compare. The
        // match is exact, without a tolerance: a whole-sample delay must not be altered by
        // interpolation, and the output is zero until the first delayed sample arrives.
        const auto input = noise (2, 6000, 1);
        auto output = input;
        processInBlocks (fixture.chorus, output, 512);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 6000; ++i)
                ASSERT_EQ (output.getSample (ch, i), i < c.expectedSamples ? 0.0f : input.getSample (ch, i - c.expectedSamples))
                    << "channel " << ch << " sample " << i;
    }
}

TEST (Chorus, TheSidesSwingTenMillisecondsTimesDepthInQuadrature)
{
    // At 0.01 Hz the LFOs hardly move in the first 50 ms: the sine starts at 0 (left at the
    // centre delay), the cosine at -1 (right 10 ms x depth shorter).
    for (const auto depth : { 0.5f, 1.0f })
    {
        SCOPED_TRACE (depth);
        ChorusFixture fixture;
        auto& s = fixture.snapshot.fxSlots;
        s.chorusCentreDelay[0] = 20.0f;
        s.chorusDepth[0] = depth;
        s.chorusRate[0] = 0.01f;
        fixture.update();

        auto buffer = clicks (2, 0.01);
        processInBlocks (fixture.chorus, buffer, 512);
        EXPECT_NEAR (measureClickDelay (buffer.getReadPointer (0), 0, 400, 1400), 960.0, 1.0);
        // 20 ms is 960 samples and 10 ms is 480, so at depth 0.5 the right side is expected at
        // 720.
        EXPECT_NEAR (measureClickDelay (buffer.getReadPointer (1), 0, 400, 1400), 960.0 - 480.0 * depth, 0.5);
    }

    // At 1 Hz each side sweeps the whole +-10 ms x depth within a second.
    for (const auto depth : { 0.0f, 0.5f, 1.0f })
    {
        SCOPED_TRACE (depth);
        ChorusFixture fixture;
        auto& s = fixture.snapshot.fxSlots;
        s.chorusCentreDelay[0] = 20.0f;
        s.chorusDepth[0] = depth;
        s.chorusRate[0] = 1.0f;
        fixture.update();

        auto buffer = clicks (2, 1.0);
        processInBlocks (fixture.chorus, buffer, 512);

        for (int ch = 0; ch < 2; ++ch)
        {
            // The starting values lose to any real measurement. If no click were found, they would
            // remain and fail the checks below.
            double smallest = 1.0e9, largest = 0.0;
            for (int sent = 0; sent < 48000; sent += 2000)
            {
                // Delays run from 480 to 1440 samples at full depth, inside the window of 400 to
                // 1600. With clicks 2000 apart, no neighbour's echo falls into it.
                const auto measured = measureClickDelay (buffer.getReadPointer (ch), sent, 400, 1600);
                if (measured < 0.0)
                    continue;
                smallest = std::min (smallest, measured);
                largest = std::max (largest, measured);
            }

            // Clicks 2000 samples apart sample the 1 Hz sweep about every 15 degrees, so a peak
            // can be missed by some 7.5 degrees. At depth 1 that costs about 480 x (1 - cos 7.5) =
            // 4 samples, within the tolerance of 10.
            EXPECT_NEAR (largest, 960.0 + 480.0 * depth, 10.0 * depth + 0.01) << "channel " << ch;
            EXPECT_NEAR (smallest, 960.0 - 480.0 * depth, 10.0 * depth + 0.01) << "channel " << ch;
        }
    }
}

TEST (Chorus, FeedbackMakesADecayingCombThatNeverPassesPointNinetyFive)
{
    struct Case { float feedback; float offset; double expected; };
    for (const auto& c : { Case { 0.5f, 0.0f, 0.5 }, Case { 0.95f, 0.0f, 0.95 }, Case { 0.6f, 1.0f, 0.95 },
                           Case { 2.0f, 0.0f, 0.95 } })
    {
        SCOPED_TRACE (testing::Message() << "feedback " << c.feedback << " offset " << c.offset);
        ChorusFixture fixture;
        fixture.snapshot.fxSlots.chorusFeedback[0] = c.feedback;
        fixture.offsets.offsets[(size_t) FxModTarget::chorusFeedback][0] = c.offset;
        fixture.update();

        // The one extra sample makes the sixth echo, at index 2016, the last sample of the buffer.
        juce::AudioBuffer<float> buffer (2, 6 * 336 + 1);
        buffer.clear();
        buffer.setSample (0, 0, 1.0f);
        processInBlocks (fixture.chorus, buffer, 512);

        // The first echo has not been through the feedback yet, so its gain is 1. Each later one
        // passes it once more: at 0.5 the echoes are 1, 0.5, 0.25 and so on.
        for (int echo = 1; echo <= 6; ++echo)
            EXPECT_NEAR (buffer.getSample (0, echo * 336), std::pow (c.expected, echo - 1), 1e-5) << echo;
    }
}

TEST (Chorus, MixZeroIsTheDrySignalAndAMonoBlockFollowsTheLeftSide)
{
    ChorusFixture dry;
    // Depth and feedback stay up, so the exact comparison also shows that neither leaks into a dry
    // output.
    dry.snapshot.fxSlots.chorusMix[0] = 0.0f;
    dry.snapshot.fxSlots.chorusDepth[0] = 0.7f;
    dry.snapshot.fxSlots.chorusFeedback[0] = 0.9f;
    dry.update();
    const auto input = noise (2, 3000, 2);
    auto output = input;
    processInBlocks (dry.chorus, output, 512);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 3000; ++i)
            ASSERT_EQ (output.getSample (ch, i), input.getSample (ch, i));

    // A one-channel block takes the sine LFO, as the left side of a stereo block does.
    ChorusFixture stereo, mono;
    for (auto* fixture : { &stereo, &mono })
    {
        fixture->snapshot.fxSlots.chorusDepth[0] = 1.0f;
        fixture->snapshot.fxSlots.chorusRate[0] = 3.0f;
        fixture->snapshot.fxSlots.chorusFeedback[0] = 0.4f;
        fixture->update();
    }

    auto both = noise (2, 5000, 3);
    // Both channels and the mono block carry the same samples, so the channel count is the only
    // difference between the two runs.
    both.copyFrom (1, 0, both, 0, 0, 5000);
    juce::AudioBuffer<float> single (1, 5000);
    single.copyFrom (0, 0, both, 0, 0, 5000);
    processInBlocks (stereo.chorus, both, 512);
    processInBlocks (mono.chorus, single, 512);

    for (int i = 0; i < 5000; ++i)
        ASSERT_EQ (single.getSample (0, i), both.getSample (0, i)) << i;
}

TEST (Chorus, ProcessingWithMovingSettingsAllocatesNothing)
{
    ChorusFixture fixture;
    // Built before the guard starts, since creating a buffer allocates memory.
    auto buffer = noise (2, 512, 4);
    FxScopeFrame frame;
    ModulationFxState state;

    orvane::test::AudioThreadGuard guard;
    for (int b = 0; b < 40; ++b)
    {
        fixture.snapshot.fxSlots.chorusDepth[0] = (float) (b % 5) / 4.0f;
        // The offsets swing between -1 and 1, so rate and centre delay change on each block while
        // depth steps through 0, 0.25, 0.5, 0.75 and 1.
        fixture.offsets.offsets[(size_t) FxModTarget::chorusRate][0] = std::sin ((float) b);
        fixture.offsets.offsets[(size_t) FxModTarget::chorusCentreDelay][0] = std::cos ((float) b);
        fixture.update();
        processInBlocks (fixture.chorus, buffer, 512);
        fixture.chorus.getTelemetry().readScope (frame);
        fixture.chorus.getTelemetry().readState (state);
    }
    guard.disarm();

    ORVANE_EXPECT_AUDIO_THREAD_CLEAN (guard);
}
