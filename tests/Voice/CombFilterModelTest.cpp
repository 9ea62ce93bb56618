#include "Voice/FilterTestSupport.h"

#include "Voice/Filters/CombFilterModel.h"

#include <gtest/gtest.h>

namespace
{
using namespace orvane::test;
using ORVANEFilters::CombFilterModel;

// The cutoff range maps linearly onto -24..+24 semitones around the note.
TEST (CombFilterModel, CutoffTunesAroundTheNote)
{
    struct Case { float cutoff, note, expectedHz; };
    const Case cases[] = {
        { 10010.0f, 440.0f, 440.0f },   { 20.0f, 440.0f, 110.0f },     { 20000.0f, 440.0f, 1760.0f },
        { 15005.0f, 100.0f, 200.0f },   { 20.0f, 50.0f, 20.0f },       { 20000.0f, 8000.0f, 48000.0f / 2.1f },
        { 10010.0f, 0.0f, 20.0f },      { 10010.0f, std::numeric_limits<float>::quiet_NaN(), 20.0f },
    };

    for (const auto& c : cases)
    {
        CombFilterModel comb;
        comb.prepare ({ 48000.0, 64, 2 });
        comb.setParameters (c.cutoff, 0.5f, 0.5f, 0, c.note);
        EXPECT_NEAR (comb.getCombFrequencyHz(), c.expectedHz, c.expectedHz * 1.0e-5f) << c.cutoff << " " << c.note;
    }
}

TEST (CombFilterModel, DelayFollowsTheTuningWithinTheLine)
{
    CombFilterModel comb;
    comb.prepare ({ 48000.0, 64, 2 });
    comb.setParameters (10010.0f, 0.0f, 0.5f, 0, 440.0f);
    EXPECT_NEAR (comb.getTargetDelaySamples(), 48000.0f / 440.0f, 1.0e-3f);

    // The lowest pitch, 20 Hz, needs 50 ms of the 100 ms the line holds.
    comb.setParameters (20.0f, 0.0f, 0.5f, 0, 20.0f);
    EXPECT_NEAR (comb.getTargetDelaySamples(), 2400.0f, 1.0e-3f);

    comb.prepare ({ 8000.0, 64, 2 });
    comb.setParameters (20.0f, 0.0f, 0.5f, 0, 20.0f);
    EXPECT_NEAR (comb.getTargetDelaySamples(), 400.0f, 1.0e-3f);
}

// With resonance 0 the loop is silent: the output is the input plus the input delayed by
// the comb period, and a new tuning acts from the call after the one that received it.
TEST (CombFilterModel, WithoutFeedbackAddsOneEchoFromTheNextCall)
{
    CombFilterModel comb;
    comb.prepare ({ 48000.0, 256, 2 });
    comb.reset();
    juce::AudioBuffer<float> buffer (2, 256);

    const auto runImpulse = [&] (float noteHz)
    {
        buffer.clear();
        buffer.setSample (0, 0, 1.0f);
        buffer.setSample (1, 0, 1.0f);
        comb.setParameters (10010.0f, 0.0f, 0.5f, 0, noteHz);
        comb.process (juce::dsp::AudioBlock<float> (buffer));
    };

    const auto clearLine = [&]
    {
        for (int i = 0; i < 40; ++i)
        {
            buffer.clear();
            comb.process (juce::dsp::AudioBlock<float> (buffer));
        }
    };

    runImpulse (480.0f); // 100 samples at 48 kHz
    EXPECT_EQ (buffer.getSample (0, 0), 1.0f);
    EXPECT_EQ (buffer.getMagnitude (0, 1, 255), 0.0f) << "the first call still runs at the old delay";

    clearLine();
    runImpulse (480.0f);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 256; ++i)
            EXPECT_EQ (buffer.getSample (ch, i), i == 0 || i == 100 ? 1.0f : 0.0f) << ch << ", " << i;

    // 440 Hz asks for 109.0909 samples: the echo is shared linearly between samples 109 and 110.
    runImpulse (440.0f);
    clearLine();
    runImpulse (440.0f);
    const auto fraction = 48000.0f / 440.0f - 109.0f;
    EXPECT_NEAR (buffer.getSample (1, 109), 1.0f - fraction, 1.0e-5f);
    EXPECT_NEAR (buffer.getSample (1, 110), fraction, 1.0e-5f);
    EXPECT_EQ (buffer.getMagnitude (1, 1, 108), 0.0f);
    EXPECT_EQ (buffer.getMagnitude (1, 111, 145), 0.0f);
}

} // namespace
