/*
 * Feeds an output meter known signals and checks its RMS, peak and clip readings against worked
 * values. Time passes only through the samples processed, so seconds of hold and fall run
 * instantly and repeatably. Each meter is prepared before it is fed; the last test reads one that
 * never was.
 */
#include "Processor/OutputMeter.h"

#include <gtest/gtest.h>

namespace
{
constexpr double sampleRate = 48000.0;
const float minusSixDecibels = 20.0f * std::log10 (0.5f);

// Processes whole buffers, so the duration rounds up to a full one: 1.99 s at 48 kHz is 199
// buffers of 480 samples.
void feedConstant (OutputMeter& meter, juce::AudioBuffer<float>& buffer, float value, double seconds)
{
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (c), value, buffer.getNumSamples());

    for (int done = 0; done < (int) (seconds * sampleRate); done += buffer.getNumSamples())
        meter.process (buffer, buffer.getNumSamples());
}
} // namespace

TEST (OutputMeter, SteadyLevelReadsItsDecibels)
{
    OutputMeter meter;
    meter.prepare (sampleRate);
    juce::AudioBuffer<float> buffer (2, 480);
    feedConstant (meter, buffer, -0.5f, 10.0);   // 33 time constants: settled

    for (int c = 0; c < 2; ++c)
    {
        EXPECT_NEAR (meter.getRmsDecibels (c), minusSixDecibels, 0.01f);
        EXPECT_NEAR (meter.getPeakDecibels (c), minusSixDecibels, 0.001f);
    }
    EXPECT_FALSE (meter.hasClipped());

    feedConstant (meter, buffer, 0.0f, 60.0);
    EXPECT_EQ (meter.getRmsDecibels (0), OutputMeter::floorDecibels);
    EXPECT_EQ (meter.getPeakDecibels (0), OutputMeter::floorDecibels);
}

TEST (OutputMeter, PeaksHoldTwoSecondsThenFallOneUnitPerSecond)
{
    OutputMeter meter;
    meter.prepare (sampleRate);
    juce::AudioBuffer<float> buffer (1, 480);   // mono feeds both sides
    buffer.clear();
    buffer.setSample (0, 0, 1.0f);
    meter.process (buffer, 480);

    buffer.clear();
    feedConstant (meter, buffer, 0.0f, 1.99);
    EXPECT_EQ (meter.getPeakDecibels (1), 0.0f);

    feedConstant (meter, buffer, 0.0f, 0.5);    // half a second past the hold
    // The fall is linear in amplitude: 1.0 less half a second at one unit per second is 0.5, or
    // -6.02 dB. Being one buffer (10 ms) late would give 0.49, or -6.2 dB, outside the tolerance.
    EXPECT_NEAR (meter.getPeakDecibels (0), minusSixDecibels, 0.1f);
    EXPECT_NEAR (meter.getPeakDecibels (1), minusSixDecibels, 0.1f);
}

TEST (OutputMeter, ClipStaysUntilTakenOrPrepared)
{
    OutputMeter meter;
    meter.prepare (sampleRate);
    juce::AudioBuffer<float> buffer (2, 64);
    buffer.clear();
    buffer.setSample (1, 10, -1.01f);
    meter.process (buffer, 64);

    buffer.clear();
    meter.process (buffer, 64);
    EXPECT_TRUE (meter.hasClipped());
    // Asking with hasClipped leaves the flag set, while takeClip returns it and clears it.
    EXPECT_TRUE (meter.takeClip());
    EXPECT_FALSE (meter.hasClipped());

    buffer.setSample (0, 0, 2.0f);
    meter.process (buffer, 64);
    meter.prepare (sampleRate);
    EXPECT_FALSE (meter.hasClipped());
    EXPECT_EQ (meter.getPeakDecibels (0), OutputMeter::floorDecibels);
    EXPECT_EQ (meter.getRmsDecibels (1), OutputMeter::floorDecibels);
}

TEST (OutputMeter, AMeterThatHasMeasuredNothingReadsSilenceNotFullScale)
{
    // Deliberately not prepared, so the initial values alone must read as the floor.
    const OutputMeter meter;

    for (int c = 0; c < 2; ++c)
    {
        EXPECT_EQ (meter.getRmsDecibels (c), OutputMeter::floorDecibels);
        EXPECT_EQ (meter.getPeakDecibels (c), OutputMeter::floorDecibels);
    }
}
