/*
 * Plays small synthetic samples through the unison source and works out from the output what the
 * players did. With a ramp, each output value names the frame that was read, so start points,
 * rates and loop lengths can be checked directly; sines serve to reveal clicks. The asset must
 * outlive the source that plays it, and noteOn comes before rendering. Settings are handed over
 * with every rendered sample, so a player's mode, loop points and crossfade are read only after at
 * least one sample.
 */
#include "Voice/SampleUnisonSource.h"
#include "Voice/SampleTestSupport.h"
#include "Support/AudioThreadGuard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace
{
using ORVANE::Sampling::SampleAsset;

constexpr double renderRate = 48000.0;
constexpr float a440 = 440.0f;   // with the played note 69 and no root note: recorded pitch

std::unique_ptr<SampleAsset> makeAsset (int channels, int frames, const std::function<float (int, int)>& value,
                                        double rate = renderRate)
{
    return orvane::test::makeSampleAsset (channels, frames, value, rate);
}

/** A mono ramp whose value at frame i is i / 1000, so the output reads back the read position. */
std::unique_ptr<SampleAsset> makeRamp (int frames, double rate = renderRate)
{
    return makeAsset (1, frames, [] (int, int i) { return (float) i / 1000.0f; }, rate);
}

// active[n] is read after sample n has been rendered, so the sample that ends the playback is
// already marked inactive. A one-shot of 500 samples therefore shows 499 active entries.
struct Rendered
{
    std::vector<float> left, right;
    std::vector<bool> active;
    int wraps = 0;
};

// Renders one sample at a time with a fixed frequency and settings. The outputs are zeroed before
// each call, so nothing carries over from the sample before.
Rendered render (SampleUnisonSource& source, const SamplePlaybackSettings& settings, int samples,
                 float frequency = a440)
{
    Rendered out;
    for (int n = 0; n < samples; ++n)
    {
        float l = 0.0f, r = 0.0f;
        source.renderSample (frequency, settings, 0.0f, 0.0f, 0.0f, 0.0f, l, r, renderRate);
        out.left.push_back (l);
        out.right.push_back (r);
        out.active.push_back (source.isActive());
        out.wraps += source.wrappedThisSample() ? 1 : 0;
    }
    return out;
}

// The largest jump between neighbouring samples, used as a click detector. The sample at from is
// only a starting point, and fewer than two samples give 0.
float maxStep (const std::vector<float>& x, size_t from)
{
    float m = 0.0f;
    for (size_t n = from + 1; n < x.size(); ++n)
        m = std::max (m, std::abs (x[n] - x[n - 1]));
    return m;
}
} // namespace

//==============================================================================
TEST (SampleUnisonSource, ShortLoopsAreWidenedTo64FramesOrPlayAsGate)
{
    const auto ramp = makeRamp (1000);
    // Region and loop points are fractions of the last frame index, not of the frame count, so
    // dividing by 999 names an exact frame of the 1000.
    const float lastFrame = 999.0f;

    // Loop points 10 frames apart inside a long region: the loop becomes 64 frames and repeats.
    {
        SampleUnisonSource source;
        source.setSampleRate (renderRate);
        source.noteOn (ramp.get(), 1, 69);
        SamplePlaybackSettings s;
        s.mode = 2;
        s.loopStart = 500.0f / lastFrame;
        s.loopEnd = 510.0f / lastFrame;
        const auto out = render (source, s, 1000);

        EXPECT_EQ (source.getPlayer (0).getMode(), 2);
        EXPECT_NEAR (source.getPlayer (0).getLoopEnd() - source.getPlayer (0).getLoopStart(), 64.0, 1e-6);
        EXPECT_TRUE (out.active.back());
        // At one frame per sample, 1000 samples run through a 64-frame loop about 15.6 times; 14
        // leaves room for rounding.
        EXPECT_GE (out.wraps, 14);
        // The first sample reads frame 500: a looping note begins at the loop start.
        EXPECT_NEAR (out.left[0], 0.5f, 1e-4f);
        for (size_t n = 0; n + 64 < out.left.size(); ++n)
            ASSERT_NEAR (out.left[n + 64], out.left[n], 1e-4f) << n;
        const auto [lo, hi] = std::minmax_element (out.left.begin(), out.left.end());
        // 64 frames span 63 steps of 0.001.
        EXPECT_NEAR (*hi - *lo, 0.063f, 1e-4f);
    }

    // A region of only 40 frames cannot hold a 64-frame loop: it plays through once, as a gate.
    {
        SampleUnisonSource source;
        source.noteOn (ramp.get(), 1, 69);
        SamplePlaybackSettings s;
        s.mode = 2;
        s.start = 300.0f / lastFrame;
        s.end = 340.0f / lastFrame;
        const auto out = render (source, s, 100);

        // The player reports mode 1 although mode 2 was asked for, which shows the fallback itself
        // and not just its sound.
        EXPECT_EQ (source.getPlayer (0).getMode(), 1);
        EXPECT_EQ (out.wraps, 0);
        const auto activeSamples = std::count (out.active.begin(), out.active.end(), true);
        EXPECT_GE (activeSamples, 39);   // 40 frames at rate 1, give or take the rounding of the points
        EXPECT_LE (activeSamples, 40);
        EXPECT_FALSE (out.active.back());
    }
}

TEST (SampleUnisonSource, LoopCrossfadeHasNoClickAtTheLoopPoint)
{
    // A 441 Hz sine whose loop holds 12.5 cycles: a hard wrap jumps by half a cycle.
    // A sine of amplitude 1 never moves more than 2*pi*441/48000 = 0.058 per sample, and an
    // equal-power blend of two such sines at most sqrt(2) times that (0.082), so any step above
    // 0.1 is a click.
    const auto sine = makeAsset (2, 48000, [] (int c, int i) {
        // The right channel has half the amplitude, so its click limit below is halved too, and a
        // mix-up of the channels would show.
        return (c == 0 ? 1.0f : 0.5f) * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 441.0 * i / renderRate);
    });
    const float clickLevel = 0.1f;

    struct Case { bool reverse; float crossfadeMs; bool expectClick; };
    for (const auto c : { Case { false, 20.0f, false }, Case { true, 20.0f, false },
                          Case { false, 0.0f, true }, Case { true, 0.0f, true } })
    {
        SCOPED_TRACE (testing::Message() << "reverse " << c.reverse << " crossfade " << c.crossfadeMs);
        SampleUnisonSource source;
        source.setSampleRate (renderRate);
        source.noteOn (sine.get(), 7, 69);
        SamplePlaybackSettings s;
        s.mode = 2;
        s.loopStart = 0.3f;
        // A 441 Hz cycle lasts 48000 / 441 = 108.84 frames, so 12.5 cycles take 1360.5. The half
        // cycle is what makes an unblended wrap jump.
        s.loopEnd = 0.3f + 1360.5f / 47999.0f;
        // 20 ms is 960 frames, more than half of this loop, so the fade actually used is about 680
        // frames.
        s.crossfadeMs = c.crossfadeMs;
        s.reverse = c.reverse;
        const auto out = render (source, s, 12000);

        // 12000 samples cover the loop more than eight times. Without this check a source that
        // never looped would pass as free of clicks.
        ASSERT_GE (out.wraps, 5);
        if (c.expectClick)
        {
            EXPECT_GT (maxStep (out.left, 0), clickLevel);   // the fixture does show a hard wrap
        }
        else
        {
            EXPECT_LT (maxStep (out.left, 0), clickLevel);
            EXPECT_LT (maxStep (out.right, 0), clickLevel * 0.5f);
        }
    }

    // A crossfade longer than half the loop is held to half of it.
    SampleUnisonSource source;
    source.noteOn (sine.get(), 7, 69);
    SamplePlaybackSettings s;
    s.mode = 2;
    s.loopStart = 0.5f;
    s.loopEnd = 0.5f + 960.0f / 47999.0f;   // 20 ms
    s.crossfadeMs = 50.0f;
    // One sample is enough: it passes the settings to the player, which then works out its
    // crossfade.
    render (source, s, 1);
    // 50 ms would be 2400 frames, but the loop is only 960 long, so 480 remain.
    EXPECT_NEAR (source.getPlayer (0).getCrossfade(), 480.0, 1e-3);
}

TEST (SampleUnisonSource, OneShotPlaysItsRegionOnceInEitherDirection)
{
    const auto ramp = makeRamp (1000);

    for (const bool reverse : { false, true })
    {
        SCOPED_TRACE (reverse ? "reverse" : "forward");
        SampleUnisonSource source;
        source.noteOn (ramp.get(), 1, 69);
        SamplePlaybackSettings s;
        s.mode = 0;
        s.start = 0.25f;
        s.end = 0.75f;
        s.reverse = reverse;
        const auto out = render (source, s, 700);

        // The region is frames 249.75 .. 749.25: 499.5 frames, so 500 samples at rate 1.
        EXPECT_NEAR (out.left[0], reverse ? 0.74925f : 0.24975f, 1e-4f);
        // After 499 steps of one frame, forward playback is at 249.75 + 499 = 748.75 and reverse
        // at 749.25 - 499 = 250.25.
        EXPECT_NEAR (out.left[499], reverse ? 0.25025f : 0.74875f, 1e-4f);
        EXPECT_EQ (std::count (out.active.begin(), out.active.end(), true), 499);
        // Past the end the output must be exactly zero, not a held last value.
        for (size_t n = 500; n < out.left.size(); ++n)
            ASSERT_EQ (out.left[n], 0.0f) << n;
        EXPECT_EQ (out.wraps, 0);
    }
}

TEST (SampleUnisonSource, PlaybackRateFollowsRootNoteAndAssetRate)
{
    struct Case { int rootNote; int playedNote; double assetRate; float expectedRate; };
    for (const auto c : { Case { 60, 72, renderRate, 2.0f },     // an octave above the root
                          Case { 72, 60, renderRate, 0.5f },
                          Case { 0, 72, renderRate, 1.0f },      // no root: recorded pitch on every key
                          Case { 0, 30, renderRate, 1.0f },
                          Case { 0, 69, 24000.0, 0.5f } })       // a 24 kHz asset at 48 kHz
    {
        SCOPED_TRACE (testing::Message() << "root " << c.rootNote << " note " << c.playedNote);
        const auto ramp = makeRamp (2000, c.assetRate);
        SampleUnisonSource source;
        source.noteOn (ramp.get(), 1, c.playedNote);
        SamplePlaybackSettings s;
        s.rootNote = c.rootNote;
        // The equal-tempered frequency of the played key. With a root note the rate is its ratio
        // to the root's frequency, 2 for note 72 over root 60; without one the key must not
        // matter.
        const float f = 440.0f * std::exp2 ((float) (c.playedNote - 69) / 12.0f);
        const auto out = render (source, s, 20, f);

        // Ten samples at rate 2 move 20 frames up the ramp, a rise of 0.020, and the factor 100
        // turns that into 2.
        EXPECT_NEAR ((out.left[10] - out.left[0]) * 100.0f, c.expectedRate, 1e-3f);
        EXPECT_EQ (out.left, out.right);   // a mono asset sounds the same on both sides
    }
}

TEST (SampleUnisonSource, UnplayableInputGivesSilence)
{
    const auto good = makeRamp (100);
    const auto threeChannels = makeAsset (3, 100, [] (int, int) { return 0.5f; });
    auto badLength = makeRamp (100);
    // The stated length no longer matches the 100 frames in the buffer.
    badLength->lengthSamples = 101;
    const auto oneFrame = makeRamp (1);

    struct Case { const char* name; const SampleAsset* asset; float frequency; };
    for (const auto c : { Case { "no asset", nullptr, a440 }, Case { "three channels", threeChannels.get(), a440 },
                          Case { "length mismatch", badLength.get(), a440 }, Case { "one frame", oneFrame.get(), a440 },
                          Case { "zero frequency", good.get(), 0.0f },
                          Case { "NaN frequency", good.get(), std::numeric_limits<float>::quiet_NaN() } })
    {
        SCOPED_TRACE (c.name);
        SampleUnisonSource source;
        source.noteOn (c.asset, 1, 69);
        SamplePlaybackSettings s;
        // Starting halfway puts the ramp at about 0.05, so a source that stood still on its first
        // frame would be heard instead of passing as silent.
        s.start = 0.5f;
        const auto out = render (source, s, 50, c.frequency);
        // The first sample is added because a constant output has no steps: the three-channel
        // asset holds 0.5 throughout and would otherwise go unnoticed.
        EXPECT_EQ (maxStep (out.left, 0) + std::abs (out.left[0]) + std::abs (out.right[0]), 0.0f);
    }
}

TEST (SampleUnisonSource, RandomStartSpreadsCopiesReproduciblyPerSeed)
{
    const auto ramp = makeRamp (10000);

    // Returns where each of the 16 copies began. One sample must be rendered before the positions
    // exist, and by then each copy has moved one frame, which is subtracted again.
    auto startPositions = [&] (uint32_t seed, int mode)
    {
        SampleUnisonSource source;
        source.setUnisonShape (16, 0.0f, 0.0f);
        source.noteOn (ramp.get(), seed, 69);
        SamplePlaybackSettings s;
        s.mode = mode;
        s.loopStart = 0.4f;
        s.loopEnd = 0.6f;
        s.startRandom = 1.0f;
        render (source, s, 1);
        std::vector<double> starts;
        for (int i = 0; i < 16; ++i)
            starts.push_back (source.getPlayer (i).getPosition() - 1.0);
        return starts;
    };

    const double last = 9999.0;
    for (const int mode : { 0, 2 })
    {
        SCOPED_TRACE (mode);
        const auto a = startPositions (11, mode);
        // Equal seeds must give identical positions, not just similar ones.
        EXPECT_EQ (a, startPositions (11, mode));
        EXPECT_NE (a, startPositions (12, mode));

        // A looping copy must start inside the loop, frames 3999.6 to 5999.4; a one-shot may start
        // anywhere in the region.
        const double lo = mode == 2 ? 0.4 * last : 0.0, hi = mode == 2 ? 0.6 * last : last;
        const auto [mn, mx] = std::minmax_element (a.begin(), a.end());
        EXPECT_GE (*mn, lo - 1e-6);
        EXPECT_LE (*mx, hi);
        // For the loop this means a lowest start below about 4499.6 and a highest above about
        // 5499.5.
        EXPECT_LT (*mn, lo + 0.25 * (hi - lo));   // spread over the whole range, not bunched
        EXPECT_GT (*mx, hi - 0.25 * (hi - lo));
    }
}

TEST (SampleUnisonSource, RenderingAndNoteOnStayOffTheAllocator)
{
    const auto sine = makeAsset (2, 4800, [] (int c, int i) { return std::sin (0.01f * (float) (i + c)); });
    SampleUnisonSource source;
    SamplePlaybackSettings s;
    s.mode = 2;
    s.loopStart = 0.2f;
    s.loopEnd = 0.5f;
    s.crossfadeMs = 5.0f;
    s.startRandom = 0.5f;

    // The asset is built before the guard because creating it allocates. Everything from here to
    // disarm, the unison setup, note start, sync restart and stop included, must not.
    orvane::test::AudioThreadGuard guard;
    source.setUnisonShape (16, 0.4f, 0.8f);
    source.setUnisonCharacter (0.3f, 0.5f, 0.2f, 4);
    source.noteOn (sine.get(), 3, 60);
    float l = 0.0f, r = 0.0f, sum = 0.0f;
    for (int n = 0; n < 4096; ++n)
    {
        source.renderSample (300.0f, s, 0.0f, 0.0f, 0.0f, 0.0f, l, r, renderRate);
        // The sum shows that the source really sounded; a silent one could stay off the allocator
        // without doing the work.
        sum += std::abs (l) + std::abs (r);
    }
    source.syncRestart();
    source.stop();
    // Disarmed before the checks, since the test framework may allocate when it reports.
    guard.disarm();
    ORVANE_EXPECT_AUDIO_THREAD_CLEAN (guard);
    EXPECT_GT (sum, 0.0f);
}
