/*
 * Feeds clicks and short bursts through the legacy reverb engine and judges it by the energy left
 * in chosen stretches of the output. Settings go in before prepare in these tests, so they have to
 * survive it, and they may change again between blocks. Mono and stereo input is replaced by the
 * wet signal, while a three-channel block must come back as it went in.
 */
#include "FX/Reverb/LegacyEngine.h"

#include <gtest/gtest.h>

using Rorizoroz::IEngine;
using Rorizoroz::LegacyEngine;

namespace
{
constexpr double sampleRate = 48000.0;

/** An impulse followed by silence through a prepared engine; returns the buffer. */
juce::AudioBuffer<float> impulseThrough (LegacyEngine& engine, int channels, int length = 24000)
{
    // The whole length is declared as the maximum block size, since the buffer goes through in a
    // single call.
    engine.prepare ({ sampleRate, (juce::uint32) length, (juce::uint32) channels });
    juce::AudioBuffer<float> buffer (channels, length);
    buffer.clear();

    for (int c = 0; c < channels; ++c)
        buffer.setSample (c, 0, 1.0f);

    juce::dsp::AudioBlock<float> block (buffer);
    engine.process (juce::dsp::ProcessContextReplacing<float> (block));
    return buffer;
}

// A plain sum of squares over [start, end), not divided by the length, so two results compare
// fairly only over windows of equal size.
double energy (const juce::AudioBuffer<float>& buffer, int channel, int start, int end)
{
    double sum = 0.0;
    for (int i = start; i < end; ++i)
        sum += (double) buffer.getSample (channel, i) * buffer.getSample (channel, i);
    return sum;
}

// Tone is left at its default; a test that needs another value sets it on the returned copy.
IEngine::Parameters settings (float size, float mix, bool freeze = false)
{
    IEngine::Parameters parameters;
    parameters.size = size;
    parameters.mix = mix;
    parameters.width = 1.0f;
    parameters.freeze = freeze;
    return parameters;
}
} // namespace

TEST (LegacyReverbEngine, MonoAndStereoBlocksGrowATailAndOtherLayoutsAreLeftAlone)
{
    for (const int channels : { 1, 2 })
    {
        LegacyEngine engine;
        engine.setParameters (settings (0.7f, 1.0f));
        const auto out = impulseThrough (engine, channels);
        // The window opens 0.1 s after the click, so the click itself cannot satisfy the check.
        EXPECT_GT (energy (out, 0, 4800, 24000), 1.0e-4) << channels << " channel(s)";
    }

    LegacyEngine engine;
    engine.setParameters (settings (0.7f, 1.0f));
    const auto out = impulseThrough (engine, 3);
    EXPECT_EQ (out.getSample (0, 0), 1.0f);
    EXPECT_EQ (energy (out, 2, 1, 24000), 0.0);
}

TEST (LegacyReverbEngine, TheDrySignalIsNeverPassedAndValuesAreClampedToTheirRanges)
{
    LegacyEngine engine;
    engine.setParameters (settings (0.7f, 0.0f));
    // Starts at sample 0, so the input click would show up here if it were passed on.
    EXPECT_EQ (energy (impulseThrough (engine, 2), 0, 0, 24000), 0.0) << "mix 0: no wet and no dry";

    IEngine::Parameters wild = settings (2.0f, 5.0f, true);
    wild.tone = -3.0f;
    // NaN fails every comparison and can slip through an ordinary clamp; the engine is expected to
    // turn it into 0.
    wild.width = std::numeric_limits<float>::quiet_NaN();
    engine.setParameters (wild);

    const auto& used = engine.getReverbParameters();
    EXPECT_EQ (used.roomSize, 1.0f);
    EXPECT_EQ (used.wetLevel, 1.0f);
    EXPECT_EQ (used.damping, 0.0f);
    EXPECT_EQ (used.width, 0.0f);
    EXPECT_EQ (used.dryLevel, 0.0f);
    EXPECT_EQ (used.freezeMode, 1.0f);
}

TEST (LegacyReverbEngine, FreezeHoldsTheTailThatOtherwiseDecays)
{
    const auto lateToEarly = [] (bool freeze)
    {
        LegacyEngine engine;
        engine.setParameters (settings (0.3f, 1.0f));
        engine.prepare ({ sampleRate, 48000, 2 });

        juce::AudioBuffer<float> buffer (2, 48000);
        buffer.clear();
        // 10 ms of alternating samples, which cancel in pairs and so put no constant offset into
        // the tail that freeze would then hold.
        for (int i = 0; i < 480; ++i)
            buffer.setSample (0, i, (i % 2 == 0) ? 0.5f : -0.5f);

        juce::dsp::AudioBlock<float> block (buffer);
        auto excited = block.getSubBlock (0, 4800);
        engine.process (juce::dsp::ProcessContextReplacing<float> (excited));

        // Freeze comes on after the first 4800 samples, when there is already a tail to hold.
        engine.setParameters (settings (0.3f, 1.0f, freeze));
        auto tail = block.getSubBlock (4800);
        engine.process (juce::dsp::ProcessContextReplacing<float> (tail));
        // Both windows span 8000 samples. A ratio of 0.01 is a drop of 20 dB, and 0.3 one of about
        // 5 dB.
        return energy (buffer, 0, 40000, 48000) / energy (buffer, 0, 4800, 12800);
    };

    EXPECT_LT (lateToEarly (false), 0.01);
    EXPECT_GT (lateToEarly (true), 0.3);
}
