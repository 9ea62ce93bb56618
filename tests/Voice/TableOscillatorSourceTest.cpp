#include "Voice/TableOscillatorSource.h"
#include "Voice/UnisonVaOscillator.h"
#include "Voice/VoiceSimd.h"
#include "Voice/VoiceSimdWide.h"
#include "OscillatorTestSupport.h"
#include "Support/AudioThreadGuard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

using orvane::test::makeConstantFramesSet;
using orvane::test::makeLevelMarkerSet;

namespace
{
/** Per-sample inputs of one render, filled with constants or ramps. */
struct Inputs
{
    explicit Inputs (int n)
        : frequency ((size_t) n, 440.0f), position ((size_t) n, 0.0f), offset ((size_t) n, 0.0f),
          warp ((size_t) n, 0.0f), flux ((size_t) n, 0.0f)
    {
    }

    TableOscillatorSource::BlockInputs at (int start, int mode, int interpolation, bool fluxEnabled) const
    {
        TableOscillatorSource::BlockInputs in;
        in.frequency = frequency.data() + start;
        in.position = position.data() + start;
        in.phaseOffset = offset.data() + start;
        in.warpAmount = warp.data() + start;
        in.fluxAmount = flux.data() + start;
        in.warpMode = mode;
        in.interpolation = interpolation;
        in.fluxEnabled = fluxEnabled;
        return in;
    }

    std::vector<float> frequency, position, offset, warp, flux;
};

struct Output
{
    std::vector<float> left, right;
    std::vector<uint8_t> wrapped;
};

Output renderSource (TableOscillatorSource& source, const Inputs& in, int mode, int interpolation, bool flux,
                     double rate, int blockSize = 48)
{
    const int n = (int) in.frequency.size();
    Output out { std::vector<float> ((size_t) n), std::vector<float> ((size_t) n), std::vector<uint8_t> ((size_t) n) };

    for (int start = 0; start < n; start += blockSize)
    {
        const int count = std::min (blockSize, n - start);
        source.render (in.at (start, mode, interpolation, flux), out.left.data() + start, out.right.data() + start,
                       out.wrapped.data() + start, count, rate);
    }

    return out;
}

/** The fast and the fallback reads agree sample by sample, up to float rounding, and wrap at
    the same samples.
*/
void expectSameOutput (const Output& a, const Output& b)
{
    for (size_t i = 0; i < a.left.size(); ++i)
    {
        ASSERT_NEAR (a.left[i], b.left[i], 2.0e-5f) << "sample " << i;
        ASSERT_NEAR (a.right[i], b.right[i], 2.0e-5f) << "sample " << i;
        ASSERT_EQ (a.wrapped[i], b.wrapped[i]) << "sample " << i;
    }
}

/** Basic shapes with slow modulation everywhere: position sweep, phase modulation, warp
    amount sweeping through both signs.
*/
Inputs modulatedInputs (int n, float frequency)
{
    Inputs in (n);

    for (int i = 0; i < n; ++i)
    {
        const float x = (float) i / (float) n;
        in.frequency[(size_t) i] = frequency * (1.0f + 0.5f * x);
        in.position[(size_t) i] = x;
        in.offset[(size_t) i] = 0.3f * std::sin (40.0f * x);
        in.warp[(size_t) i] = std::sin (9.0f * x);
        in.flux[(size_t) i] = x;
    }

    return in;
}

UnisonSettings singleCopy() { return { 1, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0 }; }
} // namespace

//==============================================================================
TEST (TableOscillatorSource, SingleReaderFollowsThePlainReadForEveryWarp)
{
    // Reader by reader the source must do what the one-reader functions describe: warp the
    // phase, estimate the effective frequency, read. A power-of-two rate keeps the phases
    // bit-identical; the remaining differences come from the source's polynomial exp, log and
    // sine in the warps.
    WavetableSet set;
    set.initBasicShapes();
    const double rate = 32768.0;
    const int n = 3000;
    const auto in = modulatedInputs (n, 330.0f);

    for (int mode = 0; mode < numPhaseWarps; ++mode)
    {
        for (int interpolation : { 0, 1 })
        {
            SCOPED_TRACE (testing::Message() << "warp " << mode << " interpolation " << interpolation);
            TableOscillatorSource source;
            source.setSettings (singleCopy());
            source.reseed (1u);
            source.setTables (&set, nullptr);
            const auto out = renderSource (source, in, mode, interpolation, false, rate);

            TableUnisonVoice reader;
            double worst = 0.0;

            for (int i = 0; i < n; ++i)
            {
                const float f = in.frequency[(size_t) i];
                const float off = in.offset[(size_t) i];
                const float readPhase = applyPhaseWarp (off + reader.phase - std::floor (off + reader.phase), mode, in.warp[(size_t) i]);
                const float effective = estimateWarpedFrequency (reader, f, (float) (f / rate), off, mode, in.warp[(size_t) i], rate);
                const float v = readWavetableSample (set, readPhase, in.position[(size_t) i], effective, rate, interpolation);
                worst = std::max (worst, (double) std::abs (out.left[(size_t) i] - 0.7071f * v));

                reader.phase += (float) (f / rate);
                reader.phase -= std::floor (reader.phase);
            }

            EXPECT_LT (worst, mode == 1 || mode == 4 || mode == 6 ? 2.0e-3 : 1.0e-5);
        }
    }
}

TEST (TableOscillatorSource, WarpsMoveTheMipChoice)
{
    // With the level-marker set the output tells the level: 100 Hz at 44.1 kHz plays level
    // 128 (marker 4); "Sync" at full amount makes it 900 Hz (L 24.5: level 16, marker 7),
    // "Soft Sync" 1800 Hz (L 12.25: level 8 fading to 4, t 0.53).
    const auto set = makeLevelMarkerSet();
    struct Case { int mode; float amount; float expected; };
    const Case cases[] = {
        { 0, 0.0f, 4.0f },
        { 2, 1.0f, 7.0f },
        { 2, -1.0f, 7.0f },
        { 4, 1.0f, 6.0f - (22050.0f / 260.0f - 64.0f) / (64.0f * std::sqrt (2.0f) - 64.0f) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.mode);
        TableOscillatorSource source;
        source.setSettings (singleCopy());
        source.reseed (1u);
        source.setTables (set.get(), nullptr);

        Inputs in (64);
        std::fill (in.frequency.begin(), in.frequency.end(), 100.0f);
        std::fill (in.warp.begin(), in.warp.end(), c.amount);
        const auto out = renderSource (source, in, c.mode, 1, false, 44100.0);
        EXPECT_NEAR (out.left.back(), 0.7071f * c.expected, 1.0e-4f);
    }
}

TEST (TableOscillatorSource, FastReadsMatchTheFallbackForAFullStack)
{
    // The same table once with a trailing unusable level, which sends every read through
    // readWavetableSample (and changes no choice): both must agree, 16 detuned drifting copies,
    // phase modulation, position sweep, warps and the flux crossfade included.
    WavetableSet plain;
    plain.initBasicShapes();
    WavetableSet fallback = plain;
    fallback.mipLevels.push_back (WavetableMipLevel {});

    const auto fluxSet = makeConstantFramesSet ({ 0.25f, -0.5f });
    const int n = 1000;
    const auto in = modulatedInputs (n, 220.0f);
    const UnisonSettings full { 16, 0.7f, 1.0f, 0.4f, 1.0f, 0.8f, 1 };

    for (int interpolation : { 0, 1 })
    for (int mode : { 0, 2, 3, 5, 7 })
    {
        SCOPED_TRACE (testing::Message() << "interpolation " << interpolation << ", mode " << mode);
        TableOscillatorSource fast, slow;

        for (auto* s : { &fast, &slow })
        {
            s->setSettings (full);
            s->reseed (77u);
        }

        fast.setTables (&plain, fluxSet.get());
        slow.setTables (&fallback, fluxSet.get());

        // A power-of-two rate: both paths step their phases identically.
        const auto a = renderSource (fast, in, mode, interpolation, true, 32768.0);
        const auto b = renderSource (slow, in, mode, interpolation, true, 32768.0);

        expectSameOutput (a, b);
    }
}

TEST (TableOscillatorSource, FastReadsMatchTheFallbackOnHeldAndGlidingNotes)
{
    // Without drift a held pitch lets the fast loop keep each group's level choice and
    // increments; every jump of the pitch, the phase offset or the warp must renew them. With
    // drift a group keeps its level over a stretch only while no copy can reach another level,
    // and its fade weight only while no copy can reach a fade: the glide takes copies across
    // both, slowly enough to be tempted. The opening stretch without phase offset reads at the
    // phases themselves. The flux crossfade joins in halfway, with a companion of its own
    // shapes (a triangle and a sine: no steep edge, where the drift's float rounding in the two
    // paths would show), so that the held position's cached reads of both tables are compared.
    WavetableSet plain;
    plain.initBasicShapes();
    WavetableSet fallback = plain;
    fallback.mipLevels.push_back (WavetableMipLevel {});
    WavetableSet fluxSet;
    fluxSet.loadFrames ([&plain]
    {
        auto frames = plain.frames[3];
        frames.insert (frames.end(), plain.frames[0].begin(), plain.frames[0].end());
        return frames;
    }(), "Triangle and sine");

    const int n = 1200;
    Inputs in (n);

    for (int i = 0; i < n; ++i)
    {
        const float glide = 1200.0f + 1400.0f * (float) (i - 300) / 300.0f;
        in.frequency[(size_t) i] = i < 300 ? 220.0f : (i < 600 ? glide : (i < 900 ? 95.0f : 5000.0f));
        in.position[(size_t) i] = 0.4f;
        in.offset[(size_t) i] = i < 150 ? 0.0f : (i < 700 ? 0.1f : 0.6f);
        in.warp[(size_t) i] = i < 1000 ? 0.3f : -0.5f;
        in.flux[(size_t) i] = i < 450 ? 0.0f : 0.5f + 0.4f * std::sin (0.01f * (float) i);
    }

    for (int interpolation : { 0, 1 })
    for (float drift : { 0.0f, 0.3f, 1.0f })
    for (int mode : { 0, 1, 4 })
    {
        SCOPED_TRACE (testing::Message() << "interpolation " << interpolation << ", drift " << drift << ", mode " << mode);
        TableOscillatorSource fast, slow;

        for (auto* s : { &fast, &slow })
        {
            s->setSettings ({ 16, 0.7f, 1.0f, 0.4f, 1.0f, drift, 1 });
            s->reseed (5u);
        }

        fast.setTables (&plain, &fluxSet);
        slow.setTables (&fallback, &fluxSet);

        const auto a = renderSource (fast, in, mode, interpolation, true, 32768.0);
        const auto b = renderSource (slow, in, mode, interpolation, true, 32768.0);

        expectSameOutput (a, b);
    }
}

TEST (TableOscillatorSource, ABlockCutWhereItsSubBlocksMeetPlaysTheirSamplesToTheBit)
{
    // A voice hands several sub-blocks to one render call and names their length: the call must
    // give the very samples of the sub-blocks rendered one by one, under drift and without,
    // through glides, offset jumps and warps, at the stretch length and below it, and for calls
    // that start part-way into a sub-block (oscillator 2 cut at sync points), on both widths.
    // The table position moves only from a span's start: the voice never spans sub-blocks
    // that read it held still with ones that do not (the cached rows are the steady reads').
    WavetableSet plain;
    plain.initBasicShapes();

    const int n = 768;
    Inputs in (n);

    for (int i = 0; i < n; ++i)
    {
        const float glide = 300.0f + 2400.0f * (float) (i - 200) / 300.0f;
        in.frequency[(size_t) i] = i < 200 ? 220.0f : (i < 500 ? glide : 3000.0f);
        in.position[(size_t) i] = i < 512 ? 0.4f : 0.4f + 0.001f * (float) (i - 512);
        in.offset[(size_t) i] = i < 100 ? 0.0f : (i < 400 ? 0.1f : 0.6f);
        in.warp[(size_t) i] = i < 350 ? 0.3f : -0.5f;
    }

    struct Case
    {
        int subBlock;       // the sub-block's length in samples
        int firstCall;      // the span's calls: the first this long, then whole spans
    };

    const Case cases[] = { { 32, 0 }, { 16, 0 }, { 64, 0 }, { 32, 45 }, { 16, 7 } };

   #if ORVANE_VOICE_WIDE
    for (bool eightLanes : { true, false })
   #else
    for (bool eightLanes : { false })
   #endif
    for (float drift : { 0.0f, 0.3f })
    for (int mode : { 0, 1 })
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "eight lanes " << eightLanes << ", drift " << drift << ", mode " << mode
                                         << ", sub-block " << c.subBlock << ", first call " << c.firstCall);
       #if ORVANE_VOICE_WIDE
        voicesimd8::eightLanesAllowed().store (eightLanes);
       #endif
        TableOscillatorSource alone, spanned;

        for (auto* s : { &alone, &spanned })
        {
            s->setSettings ({ 16, 0.7f, 1.0f, 0.4f, 1.0f, drift, 1 });
            s->reseed (9u);
            s->setTables (&plain, nullptr);
        }

        Output a { std::vector<float> ((size_t) n), std::vector<float> ((size_t) n), std::vector<uint8_t> ((size_t) n) };
        Output b = a;

        // One by one: each sub-block, split at the first call's end where that falls inside it.
        const auto renderPieces = [&] (TableOscillatorSource& source, Output& out, const std::vector<int>& cuts, int cutEvery)
        {
            for (size_t k = 0; k + 1 < cuts.size(); ++k)
            {
                auto inputs = in.at (cuts[k], mode, 1, false);
                inputs.cutEvery = cutEvery;
                inputs.cutPhase = cutEvery > 0 ? cuts[k] % cutEvery : 0;
                source.render (inputs, out.left.data() + cuts[k], out.right.data() + cuts[k], out.wrapped.data() + cuts[k],
                               cuts[k + 1] - cuts[k], 48000.0);
            }
        };

        std::vector<int> subBlockCuts { 0 }, spanCuts { 0 };

        for (int at = c.subBlock; at < n; at += c.subBlock)
            if (c.firstCall > 0 && c.firstCall > at - c.subBlock && c.firstCall < at)
                subBlockCuts.insert (subBlockCuts.end(), { c.firstCall, at });
            else
                subBlockCuts.push_back (at);

        subBlockCuts.push_back (n);

        if (c.firstCall > 0)
            spanCuts.push_back (c.firstCall);

        for (int at = 4 * c.subBlock; at < n; at += 4 * c.subBlock)
            if (at > spanCuts.back())
                spanCuts.push_back (at);

        spanCuts.push_back (n);

        renderPieces (alone, a, subBlockCuts, 0);
        renderPieces (spanned, b, spanCuts, c.subBlock);

        for (size_t i = 0; i < (size_t) n; ++i)
        {
            ASSERT_EQ (std::memcmp (&a.left[i], &b.left[i], sizeof (float)), 0) << "sample " << i;
            ASSERT_EQ (std::memcmp (&a.right[i], &b.right[i], sizeof (float)), 0) << "sample " << i;
            ASSERT_EQ (a.wrapped[i], b.wrapped[i]) << "sample " << i;
        }
    }

   #if ORVANE_VOICE_WIDE
    voicesimd8::eightLanesAllowed().store (true);
   #endif
}

TEST (TableOscillatorSource, NearReciprocalHoldsOverTheFrequenciesOfTheFadeWeights)
{
    // The fade weights divide half the rate by frequencies from 1 Hz up to half a 192 kHz rate;
    // the near reciprocal must stay within 2^-21 of the quotient over all of them.
    float worst = 0.0f;

    for (double x = 1.0; x < 96000.0; x *= 1.0001)
    {
        const float a = (float) x, b = std::nextafter (a, 1.0e6f), c = a * 1.37f, d = a * 1.99f;
        alignas (16) float lanes[4] = { a, b, c, d };
        alignas (16) float out[4];
        voicesimd::store (out, voicesimd::reciprocalNear (voicesimd::load (lanes)));

        for (int i = 0; i < 4; ++i)
            worst = std::max (worst, (float) std::abs ((double) out[i] * (double) lanes[i] - 1.0));
    }

    EXPECT_LT (worst, std::ldexp (1.0f, -21));
}

TEST (TableOscillatorSource, WithoutATableItIsSilentAndStill)
{
    TableOscillatorSource source;
    source.setSettings ({ 4, 0.5f, 1.0f, 0.0f, 1.0f, 0.0f, 0 });
    source.reseed (5u);
    const float phase = source.getPhase (2);

    Inputs in (100);
    const auto out = renderSource (source, in, 0, 1, false, 48000.0);

    for (int i = 0; i < 100; ++i)
    {
        ASSERT_EQ (out.left[(size_t) i], 0.0f);
        ASSERT_EQ (out.right[(size_t) i], 0.0f);
        ASSERT_EQ (out.wrapped[(size_t) i], 0);
    }

    EXPECT_EQ (source.getPhase (2), phase);
}

TEST (TableOscillatorSource, FluxCrossfadeWeighsTheCompanionTable)
{
    const auto main = makeConstantFramesSet ({ 1.0f });
    const auto companion = makeConstantFramesSet ({ 3.0f });

    struct Case { const char* name; bool enabled; bool present; float amount; float expected; };
    const Case cases[] = {
        { "off", false, true, 1.0f, 1.0f },
        { "no companion", true, false, 1.0f, 1.0f },
        { "amount at the threshold", true, true, 0.00001f, 1.0f },
        { "just above it", true, true, 0.0001f, 1.0002f },
        { "half", true, true, 0.5f, 2.0f },
        { "full", true, true, 1.0f, 3.0f },
        { "beyond full", true, true, 4.0f, 3.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TableOscillatorSource source;
        source.setSettings (singleCopy());
        source.reseed (1u);
        source.setTables (main.get(), c.present ? companion.get() : nullptr);
        source.setFlux (c.enabled, c.amount);

        float left = 0.0f, right = 0.0f;
        source.renderSample (440.0f, 0.0f, 0.0f, 0, 0.0f, 1, left, right, 48000.0);
        EXPECT_NEAR (left, 0.7071f * c.expected, 1.0e-5f);
    }
}

TEST (TableOscillatorSource, FluxAmountFollowsSampleBySampleThroughABlock)
{
    // Main table 1, companion 3: each sample plays the flux-off sample times 1 + 2 a for its
    // amount a, through runs at 0 (where the companion adds nothing), runs above 0 and
    // switches inside a block.
    const auto main = makeConstantFramesSet ({ 1.0f });
    const auto companion = makeConstantFramesSet ({ 3.0f });
    const int n = 480;
    Inputs in (n);
    std::fill (in.frequency.begin(), in.frequency.end(), 220.0f);

    for (int i = 0; i < n; ++i)
        in.flux[(size_t) i] = i < 100 ? 0.0f : (i < 170 ? 0.5f : (i < 171 ? 1.0f : (i < 400 ? 0.0f : 0.25f)));

    TableOscillatorSource plain, fluxed;

    for (auto* s : { &plain, &fluxed })
    {
        s->setSettings ({ 16, 0.3f, 1.0f, 0.4f, 1.0f, 0.3f, 1 });
        s->reseed (9u);
        s->setTables (main.get(), companion.get());
    }

    const auto off = renderSource (plain, in, 0, 1, false, 48000.0, 256);
    const auto on = renderSource (fluxed, in, 0, 1, true, 48000.0, 256);

    for (size_t i = 0; i < (size_t) n; ++i)
    {
        const float scale = 1.0f + 2.0f * in.flux[i];
        ASSERT_NEAR (on.left[i], off.left[i] * scale, 1.0e-5f * std::max (1.0f, std::abs (off.left[i] * scale))) << "sample " << i;
        ASSERT_NEAR (on.right[i], off.right[i] * scale, 1.0e-5f * std::max (1.0f, std::abs (off.right[i] * scale))) << "sample " << i;
    }
}

TEST (TableOscillatorSource, FrequencyZeroHoldsThePhasesAndPlaysTheFullBand)
{
    const auto set = makeLevelMarkerSet();
    TableOscillatorSource source;
    source.setSettings ({ 3, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 2 });
    source.reseed (11u);
    source.setTables (set.get(), nullptr);
    const float phase = source.getPhase (1);

    Inputs in (50);
    std::fill (in.frequency.begin(), in.frequency.end(), 0.0f);
    const auto out = renderSource (source, in, 0, 0, false, 48000.0);

    EXPECT_EQ (source.getPhase (1), phase);

    // Level 0 (marker 1) from all three copies, centred: "Diffused" at blend 0 gives the
    // outer copies exp (-12.5) of the centre's gain before the power normalisation.
    const float outer = std::exp (-12.5f);
    const float expected = std::cos (0.25f * juce::MathConstants<float>::pi) * (1.0f + 2.0f * outer)
                           / std::sqrt (1.0f + 2.0f * outer * outer);
    EXPECT_NEAR (out.left.back(), expected, 1.0e-5f);
    EXPECT_NEAR (out.right.back(), expected, 1.0e-5f);
}

TEST (TableOscillatorSource, SyncRestartsOrScalesEveryReader)
{
    const auto set = makeLevelMarkerSet();
    TableOscillatorSource source;
    source.setSettings ({ 5, 0.5f, 0.0f, 0.0f, 1.0f, 0.0f, 0 });
    source.reseed (21u);
    source.setTables (set.get(), nullptr);
    renderSource (source, Inputs (33), 0, 0, false, 48000.0);

    std::array<float, 5> before {};

    for (int c = 0; c < 5; ++c)
        before[(size_t) c] = source.getPhase (c);

    source.scalePhases (0.5f);

    for (int c = 0; c < 5; ++c)
        EXPECT_NEAR (source.getPhase (c), 0.5f * before[(size_t) c], 1.0e-7f);

    source.restartPhases();

    for (int c = 0; c < 5; ++c)
        EXPECT_EQ (source.getPhase (c), 0.0f);
}

TEST (TableOscillatorSource, ExtremeInputsStayFinite)
{
    WavetableSet set;
    set.initBasicShapes();
    TableOscillatorSource source;
    source.setSettings ({ 16, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 4 });
    source.reseed (3u);
    source.setTables (&set, &set);

    const float extremes[] = { 0.0f, -1.0e5f, 1.0e5f, std::nanf (""), std::numeric_limits<float>::infinity() };

    for (int mode = 0; mode < numPhaseWarps; ++mode)
        for (float value : extremes)
        {
            Inputs in (16);
            std::fill (in.frequency.begin(), in.frequency.end(), value);
            std::fill (in.position.begin(), in.position.end(), value);
            std::fill (in.offset.begin(), in.offset.end(), value);
            std::fill (in.warp.begin(), in.warp.end(), value);
            std::fill (in.flux.begin(), in.flux.end(), value);
            const auto out = renderSource (source, in, mode, 1, true, 48000.0);

            for (float v : out.left)
                ASSERT_TRUE (std::isfinite (v)) << mode << " " << value;
        }
}

TEST (TableOscillatorSource, NonFiniteTableReadsGiveSilence)
{
    // Every read of a table holding NaN, infinities or samples so large that the cubic
    // overflows gives 0: held notes that keep one level, held notes that fade between two, and
    // drifting copies whose fades move, with the flux companion as bad as the main table.
    // A bad companion leaves the main table's share playing, as in the plain reads. Twelve
    // copies run in groups of four lanes, sixteen in groups of eight where the processor can.
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const int n = 400;
    Inputs in (n);
    std::fill (in.position.begin(), in.position.end(), 0.3f);
    std::fill (in.flux.begin(), in.flux.end(), 0.5f);

    for (float bad : { nan, inf, -inf, 3.0e38f })
    for (float frequency : { 300.0f, 220.0f })
    for (float drift : { 0.0f, 0.3f })
    for (int copies : { 16, 12 })
    {
        SCOPED_TRACE (testing::Message() << bad << " at " << frequency << " Hz, drift " << drift << ", " << copies << " copies");
        std::fill (in.frequency.begin(), in.frequency.end(), frequency);
        const auto badSet = makeConstantFramesSet ({ bad, bad });
        const auto plain = makeConstantFramesSet ({ 0.5f, -0.25f });
        auto fallback = makeConstantFramesSet ({ 0.5f, -0.25f });
        fallback->mipLevels.push_back (WavetableMipLevel {});
        TableOscillatorSource source, fast, slow;

        for (auto* s : { &source, &fast, &slow })
        {
            s->setSettings ({ copies, 0.05f, 1.0f, 0.4f, 1.0f, drift, 1 });
            s->reseed (11u);
        }

        source.setTables (badSet.get(), badSet.get());
        const auto silent = renderSource (source, in, 0, 1, true, 32768.0);

        for (size_t i = 0; i < silent.left.size(); ++i)
        {
            ASSERT_EQ (silent.left[i], 0.0f) << "sample " << i;
            ASSERT_EQ (silent.right[i], 0.0f) << "sample " << i;
        }

        fast.setTables (plain.get(), badSet.get());
        slow.setTables (fallback.get(), badSet.get());
        const auto a = renderSource (fast, in, 0, 1, true, 32768.0);
        expectSameOutput (a, renderSource (slow, in, 0, 1, true, 32768.0));
        EXPECT_GT (std::abs (a.left[(size_t) n - 1]), 0.05f);
    }
}

TEST (TableOscillatorSource, ABrokenLevelSilencesOnlyItsShareOfAFade)
{
    // Level k of the marker set holds k + 1; here level 3 holds a non-finite value instead. At
    // 55 Hz (rate 32768) level 2 fades towards level 3 with level 2's share near 0.4: the broken
    // level reads as 0, so the fade keeps level 2's share, as the plain reads give it.
    const int n = 400;
    Inputs in (n);
    std::fill (in.frequency.begin(), in.frequency.end(), 55.0f);

    for (float bad : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity() })
    for (float drift : { 0.0f, 0.3f })
    for (int copies : { 16, 12 })
    {
        SCOPED_TRACE (testing::Message() << bad << ", drift " << drift << ", " << copies << " copies");
        const auto plain = makeLevelMarkerSet();
        std::fill (plain->mipLevels[3].samples.begin(), plain->mipLevels[3].samples.end(), bad);
        WavetableSet fallback = *plain;
        fallback.mipLevels.push_back (WavetableMipLevel {});
        TableOscillatorSource fast, slow;

        for (auto* s : { &fast, &slow })
        {
            s->setSettings ({ copies, 0.05f, 1.0f, 0.4f, 1.0f, drift, 1 });
            s->reseed (5u);
        }

        fast.setTables (plain.get(), nullptr);
        slow.setTables (&fallback, nullptr);
        const auto a = renderSource (fast, in, 0, 1, false, 32768.0);
        expectSameOutput (a, renderSource (slow, in, 0, 1, false, 32768.0));
        EXPECT_GT (std::abs (a.left[(size_t) n - 1]), 0.5f);
    }
}

//==============================================================================
TEST (OscillatorStacks, SteadyRenderingAllocatesNothing)
{
    WavetableSet set;
    set.initBasicShapes();
    TableOscillatorSource table;
    UnisonVaOscillator va;
    const UnisonSettings chaos { 16, 0.8f, 1.0f, 0.5f, 1.0f, 1.0f, 4 };
    const auto in = modulatedInputs (256, 200.0f);
    Output out { std::vector<float> (256), std::vector<float> (256), std::vector<uint8_t> (256) };

    orvane::test::AudioThreadGuard guard;

    table.setTables (&set, &set);

    for (int block = 0; block < 20; ++block)
    {
        table.setSettings (chaos);
        va.setSettings (chaos);
        va.setWaveform (block % 4);

        if (block % 5 == 0)
        {
            table.reseed ((uint32_t) block);
            va.reseed ((uint32_t) block);
        }

        table.render (in.at (0, block % numPhaseWarps, block & 1, true), out.left.data(), out.right.data(),
                      out.wrapped.data(), 256, 96000.0);
        va.render (in.frequency.data(), in.position.data(), in.offset.data(), out.left.data(), out.right.data(),
                   out.wrapped.data(), 256, 96000.0);
    }

    guard.disarm();
    ORVANE_EXPECT_AUDIO_THREAD_CLEAN (guard);
}

//==============================================================================
/*  Shared morphed rows: sources that read through one pool, one render call after another as a
    processor's voices do, must play exactly what each plays with rows of its own, however
    often the pool has to hand a slot over to another reader.
*/
TEST (SharedMorphedRows, SourcesSharingATightPoolPlayExactlyAsWithRowsOfTheirOwn)
{
    WavetableSet shapes;
    shapes.initBasicShapes();
    const WavetableSet shapesCopy = shapes;      // same content and serial, another address
    const auto saw = orvane::test::makeSawSet();
    WavetableSet reversed;                       // other content, the same number of frames

    for (int f = shapes.getNumFrames(); --f >= 0;)
        reversed.frames.push_back (shapes.frames[(size_t) f]);

    buildWavetableMipLevels (reversed);

    struct Reader
    {
        const WavetableSet* table;
        const WavetableSet* flux;
        float frequency;
        float position;         // -1: glides through the block
        int interpolation;
        int copies;
    };

    // Low notes read the long levels, high ones the short; some readers ask for the same rows.
    const Reader readers[] {
        { &shapes, nullptr, 41.0f, 0.35f, 1, 1 },
        { &shapes, nullptr, 43.0f, 0.35f, 1, 3 },
        { &shapes, saw.get(), 180.0f, 0.8f, 1, 4 },
        { &shapesCopy, &shapes, 700.0f, 0.1f, 0, 2 },
        { saw.get(), &shapesCopy, 2500.0f, 0.0f, 1, 1 },
        { &shapes, saw.get(), 95.0f, -1.0f, 0, 5 },
        { &shapes, &shapes, 41.5f, 0.62f, 1, 2 },
        { &reversed, nullptr, 42.0f, 0.35f, 1, 2 },
    };

    constexpr int numReaders = (int) std::size (readers);
    constexpr int blockSizes[] { 64, 1, 37, 128, 5, 200 };
    constexpr int numBlocks = 24;

    MorphedRowPool tightPool (2);
    std::vector<std::unique_ptr<TableOscillatorSource>> shared, alone;

    for (int r = 0; r < numReaders; ++r)
    {
        shared.push_back (std::make_unique<TableOscillatorSource> (&tightPool));
        alone.push_back (std::make_unique<TableOscillatorSource>());
    }

    for (auto* group : { &shared, &alone })
        for (int r = 0; r < numReaders; ++r)
        {
            auto& source = *(*group)[(size_t) r];
            source.setSettings ({ readers[r].copies, 0.4f, 0.7f, 0.5f, 0.0f, 0.0f, 1 });
            source.reseed (7u + (uint32_t) r);
        }

    int totalSamples = 0;

    for (int block = 0; block < numBlocks; ++block)
        totalSamples += blockSizes[block % (int) std::size (blockSizes)];

    // Left then right of each block, written in place so that nothing allocates while rendering.
    std::vector<std::vector<float>> sharedOut ((size_t) numReaders, std::vector<float> ((size_t) totalSamples * 2));
    auto aloneOut = sharedOut;
    int written = 0;
    Inputs in (256);
    std::vector<float> left (256), right (256);
    std::vector<uint8_t> wrapped (256);

    orvane::test::AudioThreadGuard guard;

    for (int block = 0; block < numBlocks; ++block)
    {
        const int n = blockSizes[block % (int) std::size (blockSizes)];

        for (int r = 0; r < numReaders; ++r)
        {
            const auto& reader = readers[r];

            for (int i = 0; i < n; ++i)
            {
                in.frequency[(size_t) i] = reader.frequency;
                // Steady positions step every eight blocks, so that rows are rebuilt as well as kept.
                in.position[(size_t) i] = reader.position < 0.0f ? (float) i / 256.0f
                                                                 : std::fmod (reader.position + 0.1f * (float) (block / 8), 1.0f);
                in.flux[(size_t) i] = 0.4f;
            }

            for (auto [group, outputs] : { std::pair { &shared, &sharedOut }, std::pair { &alone, &aloneOut } })
            {
                auto& source = *(*group)[(size_t) r];
                source.setTables (reader.table, 1, reader.flux, 2);
                source.render (in.at (0, 0, reader.interpolation, reader.flux != nullptr), left.data(), right.data(),
                               wrapped.data(), n, 48000.0);
                source.setTables (nullptr, 0, nullptr, 0);      // the voice lets go between blocks

                auto* o = (*outputs)[(size_t) r].data() + 2 * written;
                std::copy_n (left.begin(), n, o);
                std::copy_n (right.begin(), n, o + n);
            }
        }

        written += n;
    }

    guard.disarm();
    ORVANE_EXPECT_AUDIO_THREAD_CLEAN (guard);

    for (int r = 0; r < numReaders; ++r)
    {
        EXPECT_GT (*std::max_element (aloneOut[(size_t) r].begin(), aloneOut[(size_t) r].end()), 0.1f) << "reader " << r;
        EXPECT_EQ (0, std::memcmp (sharedOut[(size_t) r].data(), aloneOut[(size_t) r].data(), sharedOut[(size_t) r].size() * sizeof (float)))
            << "reader " << r;
    }
}

TEST (SharedMorphedRows, ReadersOfOneTableVersionAndPositionShareASlot)
{
    WavetableSet shapes;
    shapes.initBasicShapes();
    WavetableSet other;
    other.initBasicShapes();
    const auto view = WavetableReadView::of (&shapes);
    const auto frames = framesAt (shapes.getNumFrames(), 0.4f);

    MorphedRowPool pool (4);
    MorphedLevelCache a, b, newerVersion, otherContent;

    for (auto* cache : { &a, &b, &newerVersion, &otherContent })
        cache->usePool (&pool);

    a.setTable (&shapes, 3);
    b.setTable (&shapes, 3);
    newerVersion.setTable (&shapes, 4);
    otherContent.setTable (&other, 3);

    pool.beginCall();
    const float* rowsA = a.get (view, 2, frames, true);

    EXPECT_EQ (b.get (view, 2, frames, true), rowsA);
    EXPECT_NE (b.get (view, 2, frames, false), rowsA);
    EXPECT_NE (newerVersion.get (view, 2, frames, true), rowsA);

    // A later call finds the shared rows again, wherever the reader looked last.
    pool.beginCall();
    EXPECT_NE (otherContent.get (WavetableReadView::of (&other), 2, frames, true), rowsA);
    EXPECT_EQ (a.get (view, 2, frames, true), rowsA);
    EXPECT_EQ (b.get (view, 2, frames, true), rowsA);
}
