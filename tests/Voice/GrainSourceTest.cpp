/*
 * Checks the grain cloud generator by playing synthetic samples through it and comparing its
 * output and counters with values worked out by hand. The tests that play a note build an asset,
 * start from plain settings, call noteOn and then pull one stereo sample at a time through
 * renderSample. Constant assets expose windows and gains directly, while the varying asset makes a
 * change of read position audible. The asset is held outside the source and outlives the rendering
 * that uses it. Grain slots, spawn counters and the display snapshot show what the audio alone
 * cannot.
 */
#include "Voice/GrainSource.h"
#include "Voice/SampleTestSupport.h"
#include "Support/AudioThreadGuard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

namespace
{
using ORVANE::Sampling::SampleAsset;

// Assets are made at this rate and mostly rendered at it too, so at 440 Hz with root note 69 a
// grain advances exactly one frame per output sample.
constexpr double rate = 48000.0;
constexpr double pi = 3.141592653589793;
// The note identity that seeds the random choices, in the order voice, note counter, played note,
// oscillator, as the variations in the replay test name them.
const std::array<int, 4> someNote { 3, 17, 60, 1 };
const GrainModulationOffsets noOffsets {};

// With the same value in every frame, a lone grain's output is its window times its gain, wherever
// in the sample it reads.
std::unique_ptr<SampleAsset> makeConstant (int frames, float value = 1.0f)
{
    return orvane::test::makeSampleAsset (1, frames, [value] (int, int) { return value; }, rate);
}

std::unique_ptr<SampleAsset> makeNoise (int frames)
{
    // The signal is a fixed product of sinusoids rather than random data, so it is the same on
    // every run. The 1.3 radian shift makes the two channels differ.
    return orvane::test::makeSampleAsset (2, frames, [] (int c, int i)
    {
        return (float) std::sin (0.37 * i + 1.3 * c) * (float) std::cos (0.011 * i);
    }, rate);
}

/** Plain settings: one grain at a time from the region's start, centred, no randomness. */
GrainSettings plain()
{
    GrainSettings s;
    s.position = 0.0f;
    s.scanRate = 0.0f;
    s.sizeMs = 100.0f;
    // Spawns come 48000 / 0.25 = 192000 samples apart, so a shorter render holds a single grain.
    // The overlap of 0.25 x 0.1 s = 0.025 is far below one, and such a grain plays at full gain,
    // which the window test relies on.
    s.density = 0.25f;
    s.spray = 0.0f;
    s.pitchSpread = 0.0f;
    s.coherence = 1.0f;
    s.stereoField = 0.0f;
    s.anchor = 0.0f;
    s.seed = 0.5f;
    // Direction, window and freeze are not set here and keep their defaults; tests that depend on
    // them set them on the returned copy.
    return s;
}

// Both vectors have one entry per rendered sample, so an index is also the time since that render
// call began.
struct Stereo
{
    std::vector<float> left, right;
};

/** Renders at the sample's recorded pitch (440 Hz with root note 69) over the whole sample. */
Stereo render (GrainSource& source, const GrainSettings& s, int samples, float frequency = 440.0f)
{
    // No noteOn happens here, so the caller must start the note first. Calling again on the same
    // source continues the cloud where it stopped, which the scan, rate change and display tests
    // use to render in stages.
    Stereo out;
    for (int i = 0; i < samples; ++i)
    {
        float l = 0.0f, r = 0.0f;
        source.renderSample (frequency, 0.0f, 1.0f, 69, s, noOffsets, l, r, rate);
        out.left.push_back (l);
        out.right.push_back (r);
    }
    return out;
}

float maxStep (const std::vector<float>& x)
{
    // The largest jump between neighbouring samples serves as a click detector. Signals of fewer
    // than two samples give 0.
    float m = 0.0f;
    for (size_t i = 1; i < x.size(); ++i)
        m = std::max (m, std::abs (x[i] - x[i - 1]));
    return m;
}
} // namespace

//==============================================================================
TEST (GrainSource, ResolvesSettingsWithOffsetsDefaultsAndRanges)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();

    GrainSettings broken;
    broken.position = broken.scanRate = broken.sizeMs = broken.density = broken.spray = nan;
    broken.pitchSpread = broken.coherence = broken.stereoField = broken.anchor = broken.seed = nan;
    // Both selectors lie outside their ranges on purpose: 9 must come down to 3 and -2 must come
    // up to 0.
    broken.direction = 9;
    broken.window = -2;
    const auto d = resolveGrainParameters (broken, noOffsets);
    // Exact comparison is right here because a NaN setting is replaced by a default, with no
    // arithmetic left to round it.
    EXPECT_EQ (d.position, 0.5f);
    EXPECT_EQ (d.scanRate, 0.0f);
    EXPECT_EQ (d.sizeMs, 90.0f);
    EXPECT_EQ (d.density, 12.0f);
    EXPECT_EQ (d.spray, 0.08f);
    EXPECT_EQ (d.pitchSpread, 0.0f);
    EXPECT_EQ (d.coherence, 0.72f);
    EXPECT_EQ (d.stereoField, 0.55f);
    EXPECT_EQ (d.anchor, 0.0f);
    EXPECT_EQ (d.seed, 0.5f);
    EXPECT_EQ (d.direction, 3);
    EXPECT_EQ (d.window, 0);

    GrainSettings s = plain();
    s.sizeMs = 450.0f;
    s.density = 10.0f;
    // The values follow the order of the checks below, from position to anchor. Several overshoot
    // so that the limit applies to the sum: 450 + 100 ms is held at 500, 0 - 9 at -4, and 0 + 30
    // at 24.
    const GrainModulationOffsets offsets { 0.25f, -9.0f, 100.0f, nan, 0.5f, 30.0f, -0.5f, 0.2f, 2.0f };
    const auto m = resolveGrainParameters (s, offsets);
    EXPECT_FLOAT_EQ (m.position, 0.25f);
    EXPECT_EQ (m.scanRate, -4.0f);
    EXPECT_EQ (m.sizeMs, 500.0f);
    EXPECT_EQ (m.density, 10.0f);       // a non-finite offset counts as none
    EXPECT_EQ (m.spray, 0.5f);
    EXPECT_EQ (m.pitchSpread, 24.0f);
    EXPECT_EQ (m.coherence, 0.5f);
    EXPECT_FLOAT_EQ (m.stereoField, 0.2f);
    EXPECT_EQ (m.anchor, 1.0f);
}

// Density 120 at 500 ms asks for 60 overlapping grains. With full coherence the spawn clock
// ticks every 48000 / 120 = 400 samples and each grain lives 24000 samples: attempts 48..59 of
// every 60 find all 48 busy, so in one second 24 of 120 attempts are dropped.
TEST (GrainSource, CrowdedFieldRunsAtMost48GrainsAndCountsTheRestAsDropped)
{
    // At one frame per sample, a 24000-sample grain starting at frame 0 stays well inside these
    // 96000 frames, so no grain ends early at the bound and frees its slot.
    const auto asset = makeConstant (96000);
    GrainSource source;
    source.noteOn (asset.get(), someNote, 0.5f);

    GrainSettings s = plain();
    s.density = 120.0f;
    s.sizeMs = 500.0f;

    int peak = 0;
    for (int i = 0; i < 48000; ++i)
    {
        float l = 0.0f, r = 0.0f;
        source.renderSample (440.0f, 0.0f, 1.0f, 69, s, noOffsets, l, r, rate);
        peak = std::max (peak, source.getActiveCount());
    }

    EXPECT_EQ (peak, GrainSource::maxGrains);
    EXPECT_EQ (source.getMaxActive(), GrainSource::maxGrains);
    // The first attempt falls on sample 0 and the last on 119 x 400 = 47600, which makes 120
    // within the 48000 samples.
    EXPECT_EQ (source.getSpawnAttempts(), 120u);
    EXPECT_EQ (source.getDropped(), 24u);
    EXPECT_EQ (source.getSpawned(), 96u);

    for (int g = 0; g < GrainSource::maxGrains; ++g)   // every slot has held grains
    {
        // The gain follows the overlap asked for, 120 x 0.5 s = 60, and not the 48 grains that can
        // actually run.
        EXPECT_FLOAT_EQ (source.getGrain (g).gain, 1.0f / std::sqrt (60.0f));
        EXPECT_EQ (source.getGrain (g).length, 24000);
        EXPECT_DOUBLE_EQ (source.getGrain (g).increment, 1.0);
    }
}

// Every random choice (spray, direction, pitch, pan, spawn gaps, the unison layout) comes from
// the note identity and the seed parameter, so a replay is sample-exact and a change of either
// gives another cloud.
TEST (GrainSource, SameNoteAndSeedGiveTheSameCloud)
{
    const auto asset = makeNoise (96000);
    GrainSettings s = plain();
    // Every setting that brings in a random choice is turned up here, so a draw that did not
    // depend on the note and seed would break the replay.
    s.position = 0.4f;
    s.scanRate = 0.5f;
    s.sizeMs = 80.0f;
    s.density = 40.0f;
    s.spray = 0.6f;
    s.pitchSpread = 12.0f;
    s.coherence = 0.2f;
    s.stereoField = 1.0f;
    s.direction = 3;
    s.window = 1;

    auto play = [&] (const std::array<int, 4>& note, float seed)
    {
        // A fresh source for each call keeps counters and grains of an earlier play from leaking
        // into the next.
        GrainSource source;
        source.setVoiceCount (3);
        source.setDetuneAndSpread (0.4f, 0.8f);
        source.setUnisonCharacter (0.2f, 0.7f, 0.0f, 4);
        source.noteOn (asset.get(), note, seed);
        return render (source, s, 24000);
    };

    const auto first = play (someNote, 0.3f);
    const auto again = play (someNote, 0.3f);
    EXPECT_EQ (first.left, again.left);
    EXPECT_EQ (first.right, again.right);
    // Two silent renders would also compare equal, so this makes sure the cloud was heard.
    EXPECT_GT (*std::max_element (first.left.begin(), first.left.end()), 0.01f);

    struct Variation
    {
        const char* name;
        std::array<int, 4> note;
        float seed;
    };
    // Each row changes exactly one of the five inputs by a small step, which shows that each of
    // them reaches the random sequence on its own.
    const Variation variations[] = {
        { "seed", someNote, 0.31f },
        { "voice", { 4, 17, 60, 1 }, 0.3f },
        { "note counter", { 3, 18, 60, 1 }, 0.3f },
        { "played note", { 3, 17, 61, 1 }, 0.3f },
        { "oscillator", { 3, 17, 60, 2 }, 0.3f },
    };

    for (const auto& v : variations)
    {
        SCOPED_TRACE (v.name);
        EXPECT_NE (play (v.note, v.seed).left, first.left);
    }
}

// A single grain over a constant sample draws its window: sample j of a grain of L samples
// sits at progress j / L.
TEST (GrainSource, WindowsFollowTheirShapes)
{
    auto hann = [] (double k) { return 0.5 - 0.5 * std::cos (2.0 * pi * k); };
    auto blackmanHarris = [] (double k)
    {
        // The coefficients sum to 1 at the centre but leave 0.00006 at k = 0, so this window does
        // not start at exactly zero.
        return 0.35875 - 0.48829 * std::cos (2.0 * pi * k) + 0.14128 * std::cos (4.0 * pi * k) - 0.01168 * std::cos (6.0 * pi * k);
    };
    auto tukey = [] (double k)
    {
        // The rise takes the first quarter and the fall the last. Sample 3000 of 24000 gives k =
        // 0.125, where the cosine is 0 and the window is 0.5.
        return k < 0.25 ? (1.0 + std::cos ((4.0 * k - 1.0) * pi)) * 0.5
                        : (k <= 0.75 ? 1.0 : (1.0 + std::cos ((4.0 * k - 3.0) * pi)) * 0.5);
    };

    const auto asset = makeConstant (96000);
    constexpr int length = 24000;

    for (int window = 0; window < 3; ++window)
    {
        GrainSource source;
        source.noteOn (asset.get(), someNote, 0.5f);
        GrainSettings s = plain();
        s.sizeMs = 500.0f;
        s.window = window;
        // Ten extra samples let the check after the loop see the output once the grain is over.
        const auto out = render (source, s, length + 10);

        // The points include the first and last samples, the centre, and the Tukey corner at 6000
        // / 24000 = 0.25, with others on both slopes.
        for (int j : { 0, 1200, 2400, 3000, 4321, 6000, 12000, 19000, 20500, 23000, 23999 })
        {
            SCOPED_TRACE (testing::Message() << "window " << window << " sample " << j);
            const double k = (double) j / length;
            const double expected = window == 0 ? hann (k) : (window == 1 ? blackmanHarris (k) : tukey (k));
            EXPECT_NEAR (out.left[(size_t) j], expected, 2.0e-6);
            EXPECT_EQ (out.left[(size_t) j], out.right[(size_t) j]);
        }

        EXPECT_EQ (out.left[(size_t) length], 0.0f);   // the grain has ended
    }
}

// A grain that would pass the region's bound while its window is still open fades out over
// the last 5 ms before the bound instead of stopping dead.
TEST (GrainSource, GrainReachingTheBoundFadesOutWithoutAClick)
{
    const auto asset = makeConstant (48000);
    // The bound is the index of the last frame, one less than the frame count.
    const double upper = 47999.0;
    const double start = 0.7 * upper;
    const int hit = (int) std::ceil (upper - start);     // samples until the bound, ~14400

    for (int reversed = 0; reversed < 2; ++reversed)
    {
        SCOPED_TRACE (reversed != 0 ? "reversed" : "forward");
        GrainSource source;
        source.noteOn (asset.get(), someNote, 0.5f);
        GrainSettings s = plain();
        s.sizeMs = 500.0f;       // 24000 samples: the bound comes at 60% of the window
        s.window = 2;            // Tukey: flat from 25% to 75%
        // Starting at 0.3 and moving down covers 0.3 x 47999 frames to reach frame 0, the same
        // distance as from 0.7 up to the end, so one value of hit serves both directions.
        s.position = reversed != 0 ? 0.3f : 0.7f;
        s.direction = reversed;
        const auto out = render (source, s, hit + 200);

        // The fade covers 5 ms x 48000 = 240 samples, so 300 before the bound is still ahead of
        // it. The grain is then about 59% through its window, on the flat part.
        EXPECT_NEAR (out.left[(size_t) hit - 300], 1.0f, 1.0e-6f);   // flat before the fade
        EXPECT_LT (out.left[(size_t) hit - 2], 0.01f);               // all but silent at the bound
        EXPECT_EQ (out.left.back(), 0.0f);
        // A smoothstep is steepest at its middle, 1.5 / 240 per sample, so 1.6 leaves a little
        // room. A grain cut off at full level would step by 1.
        EXPECT_LT (maxStep (out.left), 1.6f / 240.0f);              // smoothstep over 240 samples
    }
}

TEST (GrainSource, AnchorPullsGrainsOntoTheNearestOnset)
{
    // With 10001 frames the last index is 10000, so a normalised position times 10000 is the frame
    // number.
    auto asset = makeConstant (10001);
    asset->onsets = { 0.25f, 0.6f };
    asset->onsetsReady = true;

    struct Case
    {
        float anchor, position, expected;
    };
    // At 0.45 the onsets are 0.2 and 0.15 away, so the later one wins. With anchor 0.5 the
    // position moves half the distance: 0.3 + 0.5 x (0.25 - 0.3) = 0.275.
    const Case cases[] = {
        { 1.0f, 0.3f, 0.25f },     // nearest is the earlier onset
        { 1.0f, 0.45f, 0.6f },     // nearest is the later one
        { 1.0f, 0.9f, 0.6f },      // past the last onset
        { 0.5f, 0.3f, 0.275f },    // half way towards it
        { 0.0f, 0.3f, 0.3f },      // no anchor
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "anchor " << c.anchor << " position " << c.position);
        GrainSource source;
        source.noteOn (asset.get(), someNote, 0.5f);
        GrainSettings s = plain();
        s.anchor = c.anchor;
        s.position = c.position;
        render (source, s, 1);

        EXPECT_NEAR (source.getGrain (0).normalisedPosition, c.expected, 1.0e-6f);
        EXPECT_NEAR (source.getGrain (0).position, (double) c.expected * 10000.0 + 1.0, 1.0e-3);   // one step taken
    }

    // The onset list stays filled, so only the flag can be what stops the pull.
    asset->onsetsReady = false;     // onsets not analysed: no pull
    GrainSource source;
    source.noteOn (asset.get(), someNote, 0.5f);
    GrainSettings s = plain();
    s.anchor = 1.0f;
    s.position = 0.3f;
    render (source, s, 1);
    EXPECT_NEAR (source.getGrain (0).normalisedPosition, 0.3f, 1.0e-6f);
}

TEST (GrainSource, DirectionsSetTheSignOfEachGrain)
{
    const auto asset = makeConstant (96000);

    struct Case
    {
        int direction;
        std::array<int, 6> signs;
    };
    const Case cases[] = {
        { 0, { 1, 1, 1, 1, 1, 1 } },
        { 1, { -1, -1, -1, -1, -1, -1 } },
        { 2, { 1, -1, 1, -1, 1, -1 } },   // every second spawn attempt reverses
    };

    GrainSettings s = plain();
    // From the middle of 96000 frames, a 24000-sample grain has room to run either way without
    // meeting a bound.
    s.position = 0.5f;
    s.density = 120.0f;
    s.sizeMs = 500.0f;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "direction " << c.direction);
        GrainSource source;
        source.noteOn (asset.get(), someNote, 0.5f);
        s.direction = c.direction;
        // Spawns come every 48000 / 120 = 400 samples, so this render makes six. None ends before
        // 24000 samples, so slots 0 to 5 hold them in spawn order.
        render (source, s, 6 * 400);

        for (int g = 0; g < 6; ++g)
            EXPECT_EQ (source.getGrain (g).increment > 0.0 ? 1 : -1, c.signs[(size_t) g]) << "grain " << g;
    }

    GrainSource source;
    source.noteOn (asset.get(), someNote, 0.5f);
    s.direction = 3;
    // Forty spawns take 16000 samples, less than one grain's life, and fit in the 48 slots, so
    // each slot read below holds a different grain.
    render (source, s, 40 * 400);
    int reversed = 0;
    for (int g = 0; g < 40; ++g)
        reversed += source.getGrain (g).increment < 0.0 ? 1 : 0;
    // The wide limits only ask that both directions turn up regularly. The note and seed are
    // fixed, so the count does not vary between runs.
    EXPECT_GT (reversed, 5);
    EXPECT_LT (reversed, 35);
}

TEST (GrainSource, ScanMovesUnlessFrozenAndSyncRestartsIt)
{
    const auto asset = makeConstant (48000);
    GrainSettings s = plain();
    s.scanRate = 2.0f;

    GrainSource source;
    source.noteOn (asset.get(), someNote, 0.5f);
    render (source, s, 6000);
    // The phase grows by scanRate / rate per sample: 6000 x 2 / 48000 = 0.25, the value that must
    // still stand after the frozen render.
    EXPECT_NEAR (source.getScanPhase(), 6000.0 * 2.0 / rate, 1.0e-9);

    s.freeze = true;
    render (source, s, 6000);
    EXPECT_NEAR (source.getScanPhase(), 0.25, 1.0e-9);

    s.freeze = false;
    source.requestReset();
    render (source, s, 1);
    // One sample after the reset the phase is a single step from zero, not one step beyond 0.25.
    EXPECT_NEAR (source.getScanPhase(), 2.0 / rate, 1.0e-12);
    // A full interval of 48000 / 0.25 = 192000 samples remains. Without the restart, the 12000
    // samples already rendered would have been taken off it.
    EXPECT_NEAR (source.getSpawnCountdown(), rate / 0.25, 1.0e-6);   // the spawn clock restarted too
}

// A grain keeps its pitch and its duration in time across a rate change.
TEST (GrainSource, RateChangeRescalesRunningGrains)
{
    const auto asset = makeConstant (96000);
    GrainSource source;
    source.noteOn (asset.get(), someNote, 0.5f);
    render (source, plain(), 1000);     // one grain of 4800 samples, 1000 in

    // The countdown has to be read before the rate changes, because setSampleRate rescales it in
    // place.
    const double countdown = source.getSpawnCountdown();
    source.setSampleRate (96000.0);

    const auto& g = source.getGrain (0);
    EXPECT_EQ (g.length, 9600);
    // The 3800 samples left become 7600 and the 1000 played become 2000, so age and remaining
    // still add up to the new length of 9600.
    EXPECT_EQ (g.remaining, 7600);
    EXPECT_EQ (g.age, 2000);
    // At twice the output rate, half a frame per sample covers the recording at the same speed,
    // which keeps the pitch.
    EXPECT_DOUBLE_EQ (g.increment, 0.5);
    EXPECT_DOUBLE_EQ (source.getSpawnCountdown(), countdown * 2.0);
    EXPECT_EQ (source.getSampleRate(), 96000.0);

    source.setSampleRate (std::numeric_limits<double>::quiet_NaN());
    // A rate that is not a finite number falls back to 44100 instead of spreading NaN into the
    // grain timing.
    EXPECT_EQ (source.getSampleRate(), 44100.0);
}

TEST (GrainSource, UnplayableInputGivesSilence)
{
    auto threeChannels = orvane::test::makeSampleAsset (3, 4800, [] (int, int) { return 1.0f; }, rate);
    auto wrongLength = makeConstant (4800);
    wrongLength->lengthSamples = 4801;
    auto oneFrame = makeConstant (1);
    auto good = makeConstant (4800);

    struct Case
    {
        const char* name;
        const SampleAsset* asset;
        float frequency;
        double sampleRate;
        // True where the spawn clock still runs and each refused grain counts as dropped; false
        // where the dropped count must stay at zero.
        bool countsDrops;
    };
    const Case cases[] = {
        { "no sample", nullptr, 440.0f, rate, false },
        { "three channels", threeChannels.get(), 440.0f, rate, false },
        { "length disagrees with the buffer", wrongLength.get(), 440.0f, rate, false },
        { "a single frame", oneFrame.get(), 440.0f, rate, true },
        { "zero frequency", good.get(), 0.0f, rate, true },
        { "non-finite frequency", good.get(), std::numeric_limits<float>::infinity(), rate, true },
        { "zero sample rate", good.get(), 440.0f, 0.0, false },
    };

    GrainSettings s = plain();
    // With a spawn due every 480 samples, the 2000 samples below offer five chances, so a lack of
    // grains is not just a lack of attempts.
    s.density = 100.0f;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        GrainSource source;
        source.noteOn (c.asset, someNote, 0.5f);
        float energy = 0.0f;
        for (int i = 0; i < 2000; ++i)
        {
            // Starting from 1 proves that renderSample writes silence itself; outputs left
            // untouched would show up in the energy.
            float l = 1.0f, r = 1.0f;
            source.renderSample (c.frequency, 0.0f, 1.0f, 69, s, noOffsets, l, r, c.sampleRate);
            energy += std::abs (l) + std::abs (r);
        }

        EXPECT_EQ (energy, 0.0f);
        EXPECT_EQ (source.getSpawned(), 0u);
        EXPECT_EQ (source.getDropped() > 0, c.countsDrops);
    }
}

// The grain view reads from the message thread while the audio thread publishes: every copy it
// gets is one whole snapshot, and nothing is published before the first 128 samples or while
// nobody watches.
TEST (GrainSource, DisplaySnapshotIsReadWholeFromAnotherThread)
{
    const auto asset = makeNoise (96000);
    GrainSettings s = plain();
    s.density = 120.0f;
    s.sizeMs = 300.0f;
    s.spray = 0.5f;
    s.scanRate = 0.3f;
    s.stereoField = 1.0f;
    s.coherence = 0.3f;

    GrainSource source;
    source.noteOn (asset.get(), someNote, 0.5f);
    source.setStatusFlags (true, true);

    GrainDisplaySnapshot snapshot;
    EXPECT_FALSE (source.getDisplayPublisher().readSnapshot (snapshot));
    render (source, s, 1000);
    EXPECT_FALSE (source.getDisplayPublisher().readSnapshot (snapshot));   // not watched

    source.setDisplayEnabled (true);
    // 1000 % 128 is 104, so this renders 23 samples and stops at 1023. The samples rendered while
    // unwatched still count towards the 128-sample grid.
    render (source, s, 127 - 1000 % 128);
    EXPECT_FALSE (source.getDisplayPublisher().readSnapshot (snapshot));   // one sample short
    render (source, s, 1);
    ASSERT_TRUE (source.getDisplayPublisher().readSnapshot (snapshot));
    EXPECT_EQ (snapshot.samplesProcessed, 1024u);

    std::atomic<bool> done { false };
    std::atomic<int> reads { 0 }, faults { 0 };

    // The reader takes the place of the message thread while this thread plays the audio thread.
    // It reports through atomics, and the results are checked once it has been joined.
    std::thread reader ([&]
    {
        uint64_t lastStamp = 0;
        while (! done.load())
        {
            GrainDisplaySnapshot seen;
            // A failed read is simply tried again and counts neither as a read nor as a fault.
            if (! source.getDisplayPublisher().readSnapshot (seen))
                continue;

            reads.fetch_add (1);
            // These fields depend on one another, so a mix of two snapshots would tend to break a
            // relation: entries are the active count capped at 32, and density is that count over
            // the 48 slots. The stamp may repeat but must not go back.
            const bool whole = seen.samplesProcessed % 128 == 0 && seen.samplesProcessed >= lastStamp
                               && seen.grainEntries == std::min (seen.activeCount, 32)
                               && seen.activeDensity == (float) seen.activeCount / 48.0f
                               && seen.grainFieldRequested && seen.grainFieldActive && seen.sampleAvailable;
            bool entriesValid = true;
            for (int i = 0; i < seen.grainEntries; ++i)
            {
                const auto& e = seen.grains[(size_t) i];
                // Each grain was asked for 300 ms, and 0.6 is that size as a fraction of the 500
                // ms limit.
                entriesValid = entriesValid && e.progress >= 0.0f && e.progress <= 1.0f && e.pan >= -1.0f && e.pan <= 1.0f
                               && std::abs (e.sizeFraction - 0.6f) < 1.0e-6f;
            }
            faults.fetch_add (whole && entriesValid ? 0 : 1);
            lastStamp = seen.samplesProcessed;
        }
    });

    float l = 0.0f, r = 0.0f;
    // 64000 is 500 x 128, so with the 1024 samples before it the last publication falls on the
    // final sample, at 65024.
    for (int i = 0; i < 64000; ++i)   // ends on a publication
        source.renderSample (440.0f, 0.0f, 1.0f, 69, s, noOffsets, l, r, rate);

    done.store (true);
    // The reader uses locals of this test by reference, so it must finish before they go away.
    // Destroying a std::thread that is still joinable would end the program.
    reader.join();

    EXPECT_EQ (faults.load(), 0);
    ASSERT_TRUE (source.getDisplayPublisher().readSnapshot (snapshot));
    EXPECT_EQ (snapshot.samplesProcessed, 65024u);
    // No sample is rendered after the last publication, so the live counters must equal the
    // published ones.
    EXPECT_EQ (snapshot.activeCount, source.getActiveCount());
    EXPECT_EQ (snapshot.grainEntries, std::min (source.getActiveCount(), 32));
    EXPECT_EQ (snapshot.spawned, source.getSpawned());

    GrainDisplaySnapshot empty;
    empty.spawned = 5;
    initGrainDisplayState (empty);
    EXPECT_EQ (empty.spawned, 0u);
    EXPECT_EQ (empty.scanPosition, 0.5f);
}

TEST (GrainSource, NoteOnRenderAndPublishingStayOffTheAllocator)
{
    // The asset is built before the guard exists, because creating it allocates.
    const auto asset = makeNoise (48000);
    GrainSettings s = plain();
    s.density = 120.0f;
    s.sizeMs = 400.0f;
    s.spray = 0.5f;
    s.pitchSpread = 7.0f;
    s.direction = 3;
    GrainSource source;
    source.setDisplayEnabled (true);

    orvane::test::AudioThreadGuard guard;
    source.setVoiceCount (8);
    source.setDetuneAndSpread (0.3f, 0.9f);
    source.setUnisonCharacter (0.5f, 0.5f, 0.1f, 4);
    source.noteOn (asset.get(), someNote, 0.8f);
    // The output goes into a plain sum instead of through render, whose growing vectors would
    // allocate under the guard.
    float l = 0.0f, r = 0.0f, sum = 0.0f;
    for (int i = 0; i < 20000; ++i)
    {
        // The rate doubles half way through, so the rescaling of running grains is covered by the
        // guard as well.
        source.renderSample (330.0f, 0.1f, 0.9f, 60, s, noOffsets, l, r, i < 10000 ? rate : 96000.0);
        sum += std::abs (l) + std::abs (r);
    }
    source.clearGrains();
    source.release();
    // The guard is disarmed before the checks so that whatever the test framework allocates is not
    // counted.
    guard.disarm();
    ORVANE_EXPECT_AUDIO_THREAD_CLEAN (guard);
    // A silent run would prove little, so this confirms that grains were really playing under the
    // guard.
    EXPECT_GT (sum, 0.0f);
}
