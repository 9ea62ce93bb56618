/*
 * Checks the Parallax effect by running generated noise through it and comparing the output with
 * the input, with another render, or with the analysis states it publishes. Tests that depend on
 * particular values fill a ParallaxSettings, and makeParallax turns that into a prepared, settled
 * processor. Noise is then processed in place in small blocks, so a test that needs the original
 * signal copies it first. The settling run also advances the analysis and leaves unread states
 * behind, which is why tests of published states drain them before sending their own signal.
 */
#include "FX/Modules/Parallax.h"
#include "FxModuleTestSupport.h"
#include "Support/AudioThreadGuard.h"

#include <gtest/gtest.h>

using orvane::test::processInBlocks;

namespace
{
constexpr double sampleRate = 48000.0;
// This is also the maximum block size given to prepare. It is half of the 512-sample analysis
// interval, so one published state spans two blocks.
constexpr int blockSize = 256;

/** Parallax values for lane 0, starting from the parameters' defaults. */
struct ParallaxSettings
{
    // The publishing test hard-codes the width, anchor and precedence defaults (1.2, 140 and 6) in
    // its expected values, so changing them here means changing them there too.
    float width = 1.2f, depth = 0.24f, bloom = 0.22f, centerLock = 0.72f, skew = 0.0f, precedenceMs = 6.0f,
          air = 0.18f, anchorHz = 140.0f, mix = 1.0f;
};

/** A Parallax prepared for `channels` and already glided onto the settings (the 35 ms ramps
    start from the construction values).
*/
std::unique_ptr<Parallax> makeParallax (const ParallaxSettings& v, int channels = 2)
{
    auto parallax = std::make_unique<Parallax>();
    parallax->prepare ({ sampleRate, (juce::uint32) blockSize, (juce::uint32) channels });

    ParameterSnapshot snapshot;
    auto& s = snapshot.fxSlots;
    s.parallaxWidth[0] = v.width;
    s.parallaxDepth[0] = v.depth;
    s.parallaxBloom[0] = v.bloom;
    s.parallaxCenterLock[0] = v.centerLock;
    s.parallaxSkew[0] = v.skew;
    s.parallaxPrecedence[0] = v.precedenceMs;
    s.parallaxAir[0] = v.air;
    s.parallaxAnchor[0] = v.anchorHz;
    s.parallaxMix[0] = v.mix;
    parallax->updateModulatedParameters (ModulatedFxBlock {});
    parallax->updateParameters (snapshot);

    // At 48 kHz a 35 ms ramp lasts 1680 samples, so 4096 samples of silence outlast it. The length
    // is also exactly eight 512-sample analysis frames, so the tests that count states start on a
    // frame boundary.
    juce::AudioBuffer<float> settle (channels, 4096);
    settle.clear();
    processInBlocks (*parallax, settle, blockSize);
    return parallax;
}

/** White noise of the given amplitude; `side` makes the right channel the negated left,
    otherwise both channels carry the same signal.
*/
juce::AudioBuffer<float> noise (int channels, int length, float amplitude, bool side = false, int seed = 3)
{
    // The fixed seed makes equal arguments give equal samples, so separate renders can be compared
    // directly. Only channels 0 and 1 are written.
    juce::AudioBuffer<float> buffer (channels, length);
    juce::Random random (seed);

    for (int i = 0; i < length; ++i)
    {
        const auto value = amplitude * (random.nextFloat() * 2.0f - 1.0f);
        buffer.setSample (0, i, value);
        if (channels > 1)
            buffer.setSample (1, i, side ? -value : value);
    }

    return buffer;
}

// The range runs from start to the end of the buffer, and start must be below the length, or the
// division is by zero.
double rms (const juce::AudioBuffer<float>& buffer, int channel, int start = 0)
{
    double sum = 0.0;
    for (int i = start; i < buffer.getNumSamples(); ++i)
        sum += (double) buffer.getSample (channel, i) * buffer.getSample (channel, i);
    return std::sqrt (sum / (buffer.getNumSamples() - start));
}
} // namespace

TEST (Parallax, MixZeroLeavesTheInputExactlyAsItWas)
{
    for (const int channels : { 1, 2 })
    {
        SCOPED_TRACE (channels);
        ParallaxSettings settings;
        // Width and air are raised so that wet signal leaking into the output would show up in the
        // exact comparison.
        settings.mix = 0.0f;
        settings.width = 2.0f;
        settings.air = 1.0f;
        auto parallax = makeParallax (settings, channels);

        auto buffer = noise (channels, 4096, 0.9f);
        // Changing one sample in the last channel makes left and right differ at index 7, so the
        // stereo case is not purely mono and swapped or summed channels would be caught.
        buffer.setSample (channels - 1, 7, 0.25f);
        const auto input = buffer;
        processInBlocks (*parallax, buffer, blockSize);

        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                ASSERT_EQ (buffer.getSample (c, i), input.getSample (c, i)) << c << ":" << i;
    }
}

TEST (Parallax, AMonoSourceComesOutWithDifferentSidesThroughTheDetunedDiffusion)
{
    auto parallax = makeParallax ({});
    // Both channels start out identical, so any difference measured below was made by the
    // processor.
    auto buffer = noise (2, 8192, 0.2f);
    processInBlocks (*parallax, buffer, blockSize);

    double difference = 0.0, level = 0.0;
    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        difference += std::abs (buffer.getSample (0, i) - buffer.getSample (1, i));
        level += std::abs (buffer.getSample (0, i));
    }

    // Far above rounding (1e-7), though small: the detuning is a few percent of the coefficients.
    EXPECT_GT (difference / level, 1.0e-3);
}

TEST (Parallax, SkewZeroMakesPrecedenceIrrelevant)
{
    const auto render = [] (float precedenceMs)
    {
        ParallaxSettings settings;
        settings.precedenceMs = precedenceMs;
        auto parallax = makeParallax (settings);
        auto buffer = noise (2, 8192, 0.3f, false, 9);
        // Halving the right channel gives the input both mid and side content: a left sample of
        // 0.2 pairs with 0.1 on the right.
        buffer.applyGain (1, 0, buffer.getNumSamples(), 0.5f);
        processInBlocks (*parallax, buffer, blockSize);
        return buffer;
    };

    // The two extremes use the same noise, so the outputs must match bit for bit, not just within
    // a tolerance.
    const auto none = render (0.0f);
    const auto most = render (25.0f);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < none.getNumSamples(); ++i)
            ASSERT_EQ (none.getSample (c, i), most.getSample (c, i));
}

TEST (Parallax, SkewTiltsTheBalanceByTwentyTwoPercent)
{
    // A quiet mono source, so the tanh stays linear and the all-pass sides carry equal
    // energy: the right-to-left level ratio is the balance's (1 + 0.22 k) / (1 - 0.22 k).
    struct Case { float skew; double expectedRatio; };
    const Case cases[] = { { 0.0f, 1.0 }, { 1.0f, 1.22 / 0.78 }, { -1.0f, 0.78 / 1.22 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.skew);
        ParallaxSettings settings;
        settings.skew = c.skew;
        settings.precedenceMs = 25.0f;
        settings.air = 0.0f;
        auto parallax = makeParallax (settings);
        auto buffer = noise (2, 48000, 0.01f);
        processInBlocks (*parallax, buffer, blockSize);

        // The tolerance is relative: for skew 1 the expected ratio is about 1.564, and 4 percent
        // of that allows roughly 0.063 either way.
        EXPECT_NEAR (rms (buffer, 1) / rms (buffer, 0), c.expectedRatio, 0.04 * c.expectedRatio);
    }
}

TEST (Parallax, WidthScalesTheSideAboveTheAnchor)
{
    // With full centre lock the side below the anchor is dropped, so for a side-only input the
    // whole network is linear in the width (the tanh runs at low level).
    const auto outputLevel = [] (float width)
    {
        ParallaxSettings settings;
        settings.width = width;
        settings.centerLock = 1.0f;
        auto parallax = makeParallax (settings);
        // The negated right channel cancels the mid completely, leaving only the part of the
        // signal that width is meant to scale.
        auto buffer = noise (2, 24000, 0.005f, true);
        processInBlocks (*parallax, buffer, blockSize);
        return rms (buffer, 0);
    };

    EXPECT_NEAR (outputLevel (2.0f) / outputLevel (1.0f), 2.0, 0.01);
    EXPECT_NEAR (outputLevel (0.5f) / outputLevel (1.0f), 0.5, 0.005);
}

TEST (Parallax, FullScaleInputStaysWithinUnityAtTheWidestSettings)
{
    ParallaxSettings settings;
    settings.width = 2.0f;
    settings.depth = 1.0f;
    settings.bloom = 1.0f;
    settings.centerLock = 0.0f;
    settings.air = 1.0f;
    settings.skew = 1.0f;
    settings.precedenceMs = 25.0f;
    auto parallax = makeParallax (settings);

    auto buffer = noise (2, 48000, 1.0f, false, 11);
    // Even samples become pure side and odd samples stay pure mid, so both paths are driven hard
    // in the same run.
    for (int i = 0; i < buffer.getNumSamples(); i += 2)
        buffer.setSample (1, i, -buffer.getSample (1, i));
    processInBlocks (*parallax, buffer, blockSize);

    EXPECT_LE (buffer.getMagnitude (0, buffer.getNumSamples()), 1.0f);
    // No runaway: the last quarter second is no louder than the second one.
    const auto early = rms (buffer, 0, 12000);
    EXPECT_LT (rms (buffer, 0, 36000), 1.2 * early);
}

TEST (Parallax, PublishesAFieldAnalysisEvery512SamplesWhileTheRingHasRoom)
{
    ParallaxSettings settings;
    // States are expected even with the effect fully dry, so the analysis must not depend on the
    // mix.
    settings.mix = 0.0f;
    auto parallax = makeParallax (settings);

    // The settling run filled the ring (three unread states): empty it first.
    ParallaxVisualState state;
    while (parallax->readVisualState (state)) {}

    // Five frames are produced without a read in between, more than the ring can hold.
    auto buffer = noise (2, 512 * 5, 0.5f);
    processInBlocks (*parallax, buffer, blockSize);

    int published = 0;
    while (parallax->readVisualState (state))
    {
        ++published;
        EXPECT_NEAR (state.correlation, 1.0f, 1.0e-5f);
        EXPECT_NEAR (state.midShare, 1.0f, 1.0e-6f);
        EXPECT_NEAR (state.sideShare, 0.0f, 1.0e-6f);
        // Values are published on a 0 to 1 scale: width 1.2 reads as 0.7 / 1.5, about 0.467,
        // anchor 140 as 80 / 240, about 0.333, and precedence 6 as 0.24.
        EXPECT_NEAR (state.width, (1.2f - 0.5f) / 1.5f, 1.0e-6f);
        EXPECT_NEAR (state.anchor, (140.0f - 60.0f) / 240.0f, 1.0e-6f);
        EXPECT_NEAR (state.precedence, 6.0f / 25.0f, 1.0e-6f);
    }

    EXPECT_EQ (published, 3) << "a four-slot ring holds three unread states";

    // One more after reading: 512 samples make exactly one state, 511 none.
    auto more = noise (2, 511, 0.5f, true);
    // The 2560 samples before this ended on a frame boundary, so 511 more stop one sample short of
    // the next state.
    processInBlocks (*parallax, more, blockSize);
    EXPECT_FALSE (parallax->readVisualState (state));

    auto last = noise (2, 1, 0.5f, true);
    processInBlocks (*parallax, last, 1);
    ASSERT_TRUE (parallax->readVisualState (state));
    EXPECT_LT (state.correlation, 0.0f) << "this frame was side-only";
}

TEST (Parallax, SideOnlyInputReadsAsFullyAntiCorrelated)
{
    ParallaxSettings settings;
    settings.mix = 0.0f;
    auto parallax = makeParallax (settings);
    ParallaxVisualState state;
    while (parallax->readVisualState (state)) {}

    // Exactly one frame long, so the state read below describes this signal alone and none of the
    // settling silence.
    auto buffer = noise (2, 512, 0.5f, true);
    processInBlocks (*parallax, buffer, blockSize);

    ASSERT_TRUE (parallax->readVisualState (state));
    EXPECT_NEAR (state.correlation, -1.0f, 1.0e-5f);
    EXPECT_NEAR (state.midShare, 0.0f, 1.0e-6f);
    EXPECT_NEAR (state.sideShare, 1.0f, 1.0e-6f);
}

TEST (Parallax, ProcessingAndGlidingAllocateNothing)
{
    auto parallax = makeParallax ({});
    ParameterSnapshot snapshot;
    // Mix and bloom differ from the values the processor settled on, so the ramps are moving while
    // the guard watches. Eight blocks of 256 make 2048 samples, enough to cover a whole 35 ms
    // glide and its end.
    snapshot.fxSlots.parallaxMix[0] = 0.5f;
    snapshot.fxSlots.parallaxBloom[0] = 1.0f;
    ModulatedFxBlock offsets;
    offsets.offsets[(size_t) FxModTarget::parallaxSkew].fill (0.7f);
    auto buffer = noise (2, blockSize, 0.5f);

    // Armed only after the processor, snapshot and buffer exist, because building those may
    // allocate.
    orvane::test::AudioThreadGuard guard;
    for (int i = 0; i < 8; ++i)
    {
        parallax->updateModulatedParameters (offsets);
        parallax->updateParameters (snapshot);
        // The block is a view that doesn't own the buffer's samples, so each pass processes the
        // previous pass's output.
        juce::dsp::AudioBlock<float> block (buffer);
        parallax->process (juce::dsp::ProcessContextReplacing<float> (block));
    }
    guard.disarm();
    ORVANE_EXPECT_AUDIO_THREAD_CLEAN (guard);
}
