/*
 * Checks the band-limited oscillators at three levels: the correction functions alone, one
 * oscillator against values worked out by hand, and a unison stack against the single oscillator
 * or against itself. An oscillator carries its phase from one call to the next, so where the
 * starting point matters a test sets or seeds it first, then renders, then reads the phase and
 * wrap flag back. Wraps also serve as a frequency meter, since one second of audio holds as many
 * wraps as the pitch has hertz.
 */
#include "Voice/PolyBlepOscillator.h"
#include "Voice/UnisonVaOscillator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <tuple>
#include <cmath>
#include <limits>
#include <vector>

TEST (PolyBlep, CorrectionsAtWorkedPoints)
{
    // t is the phase in cycles and dt the phase step per sample. The distance from the nearest
    // wrap in samples is x = t / dt after it and x = (t - 1) / dt before it. At t = 0, x = 0 gives
    // -1 and 1/3; more than one step away both corrections are zero.
    struct Case { const char* name; float t, dt, blep, blamp; };
    const Case cases[] = {
        // x = 0.5 just after the wrap: 2x - x^2 - 1 = -0.25; x - 1 = -0.5: -(-0.5)^3 / 3.
        { "just after the wrap", 0.005f, 0.01f, -0.25f, 0.125f / 3.0f },
        // x = -0.5 just before it: x^2 + 2x + 1 = 0.25; x + 1 = 0.5: 0.5^3 / 3.
        { "just before the wrap", 0.995f, 0.01f, 0.25f, 0.125f / 3.0f },
        { "at the wrap", 0.0f, 0.01f, -1.0f, 1.0f / 3.0f },
        { "away from the wrap", 0.5f, 0.01f, 0.0f, 0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_NEAR (polyBlep (c.t, c.dt), c.blep, 1.0e-5f);
        EXPECT_NEAR (polyBlamp (c.t, c.dt), c.blamp, 1.0e-5f);
    }
}

TEST (PolyBlepOscillator, SawAtTheWorkedPoint)
{
    // dt = 480 / 48000 = 0.01; at p = 0.005 the output is 2 * 0.005 - 1 + 0.25 = -0.74.
    PolyBlepOscillator osc;
    osc.setWaveform (PolyBlepOscillator::saw);
    osc.setPhase (0.005f);
    float out = 0.0f;
    osc.renderSample (480.0f, 0.5f, 0.0f, out, 48000.0);
    EXPECT_NEAR (out, -0.74f, 1.0e-5f);
    // The sample is taken at the phase before the step, and the phase then moves on by dt: 0.005 +
    // 0.01 = 0.015.
    EXPECT_NEAR (osc.getPhase(), 0.015f, 1.0e-6f);
}

TEST (PolyBlepOscillator, PulseWidthSetsTheDutyCycle)
{
    for (float width : { 0.5f, 0.1f })
    {
        SCOPED_TRACE (width);
        PolyBlepOscillator osc;
        osc.setWaveform (PolyBlepOscillator::pulse);
        int high = 0, highInFirstTenth = 0;
        double sum = 0.0;

        // 100 samples per cycle: the corrected edges only touch the samples next to them.
        for (int i = 0; i < 10000; ++i)
        {
            float out = 0.0f;
            const float phase = osc.getPhase();
            osc.renderSample (480.0f, width, 0.0f, out, 48000.0);
            sum += out;
            // The 0.9 threshold leaves out samples pulled down by an edge correction, so the count
            // can fall short of the true width by a sample or two per cycle.
            high += out > 0.9f ? 1 : 0;
            // The phase is read before rendering, so it belongs to this sample. The window stays
            // more than one step away from both edges, at 0 and 0.1, where the corrections would
            // disturb the level.
            highInFirstTenth += (out > 0.9f && phase > 0.011f && phase < 0.089f) ? 1 : 0;
        }

        // Two edge samples in a cycle of 100 make 0.02, hence a tolerance just above that.
        EXPECT_NEAR (high / 10000.0, width, 0.021);
        // A pulse that is +1 for a share w of the cycle and -1 for the rest averages w - (1 - w) =
        // 2w - 1: 0 at width 0.5 and -0.8 at 0.1.
        EXPECT_NEAR (sum / 10000.0, 2.0 * width - 1.0, 0.02);

        if (width < 0.5f)
        {
            // Seven samples in each of 100 cycles. This also fixes where the high part lies: at
            // the start of the cycle, not at its end.
            EXPECT_EQ (highInFirstTenth, 100 * 7);   // phases 0.02 .. 0.08 of each cycle
        }
    }
}

TEST (PolyBlepOscillator, TriangleAboveHalfTheRateLimitsItsCorrections)
{
    // dt = 0.7 is limited to 0.5 for the corrections. At p = 0.1: q = 0.6,
    // polyBlamp (0.1, 0.5) = 0.8^3 / 3, polyBlamp (0.6, 0.5) = 0.2^3 / 3, so
    // 1 - 4 * 0.4 + 8 * 0.5 * (0.512 - 0.008) / 3 = 0.072.
    PolyBlepOscillator osc;
    osc.setWaveform (PolyBlepOscillator::triangle);
    osc.setPhase (0.1f);
    float out = 0.0f;
    // With the step held at 0.5, phase 0.1 lies at x = 0.1 / 0.5 = 0.2 after a wrap, and 0.6 at x
    // = (0.6 - 1) / 0.5 = -0.8 before one. Those distances give the cubes 0.8^3 and 0.2^3.
    osc.renderSample (0.7f * 48000.0f, 0.5f, 0.0f, out, 48000.0);
    EXPECT_NEAR (out, 0.072f, 1.0e-5f);
}

TEST (PolyBlepOscillator, WrapsOncePerCycleAtAnyFrequency)
{
    // The flag reports at most one wrap per sample. At 2.5 times the rate each sample passes two
    // or three cycle ends but counts once, so 100 samples give 100 wraps.
    struct Case { float frequency; int samples; int wraps; };
    const Case cases[] = {
        { 480.0f, 10000, 100 },
        { 2.5f * 48000.0f, 100, 100 },     // above the rate: whole cycles are dropped at once
        { -480.0f, 10000, 0 },             // a negative frequency runs backwards without wrapping
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.frequency);
        PolyBlepOscillator osc;
        int wraps = 0;

        for (int i = 0; i < c.samples; ++i)
        {
            float out = 0.0f;
            osc.renderSample (c.frequency, 0.5f, 0.0f, out, 48000.0);
            wraps += osc.hasWrapped() ? 1 : 0;
            ASSERT_LT (osc.getPhase(), 1.0f);
        }

        // Rounding in the summed phase can move the last wrap just past the end of the run, so one
        // wrap of difference is allowed.
        EXPECT_NEAR (wraps, c.wraps, 1);
    }
}

//==============================================================================
namespace
{
// One rendered stretch of both channels, with wraps the sum of the per-sample wrap flags over all
// its blocks.
struct VaRender
{
    std::vector<float> left, right;
    int wraps = 0;
};

// Renders with constant frequency, width and offset in consecutive blocks. The oscillator keeps
// its state between blocks and between calls, so a second call continues where the first ended.
VaRender renderVa (UnisonVaOscillator& osc, float frequency, float width, float offset, int samples, double rate,
                   int blockSize = 64)
{
    VaRender r;
    r.left.resize ((size_t) samples);
    r.right.resize ((size_t) samples);
    std::vector<float> f ((size_t) blockSize, frequency), w ((size_t) blockSize, width), o ((size_t) blockSize, offset);
    std::vector<uint8_t> wrapped ((size_t) blockSize);

    for (int start = 0; start < samples; start += blockSize)
    {
        // The last block may be short: 2000 samples in blocks of 64 make 31 full blocks and one of
        // 16.
        const int n = std::min (blockSize, samples - start);
        osc.render (f.data(), w.data(), o.data(), r.left.data() + start, r.right.data() + start, wrapped.data(), n, rate);

        for (int i = 0; i < n; ++i)
            r.wraps += wrapped[(size_t) i];
    }

    return r;
}
} // namespace

TEST (UnisonVaOscillator, SingleCopyIsTheCentredPolyBlepOscillator)
{
    for (int waveform = 0; waveform < 5; ++waveform)
    {
        SCOPED_TRACE (waveform);
        UnisonVaOscillator stack;
        stack.setWaveform (waveform);
        // One copy must stay at the centre pitch although the detune is 0.3; any shift would show
        // against the undetuned reference.
        stack.setSettings ({ 1, 0.3f, 1.0f, 0.0f, 0.0f, 0.0f, 0 });
        stack.reseed (1u);

        PolyBlepOscillator reference;
        reference.setWaveform (waveform);

        // A power-of-two rate makes both increments exact, so the phases stay identical.
        const auto r = renderVa (stack, 1234.5f, 0.3f, 0.25f, 2000, 32768.0);

        for (size_t i = 0; i < r.left.size(); ++i)
        {
            float expected = 0.0f;
            reference.renderSample (1234.5f, 0.3f, 0.25f, expected, 32768.0);
            // 0.7071 is the square root of one half, the equal-power gain of a centred signal,
            // which is also why the two sides must match exactly.
            ASSERT_NEAR (r.left[i], 0.7071f * expected, 2.0e-5f) << "sample " << i;
            ASSERT_EQ (r.left[i], r.right[i]);
        }
    }
}

TEST (UnisonVaOscillator, CopiesRunAtTheirDetunedPitches)
{
    // Classic, three copies, full detune: copy 0 is 40 cents flat; its wraps count its cycles.
    UnisonVaOscillator stack;
    // The first two values are the copy count and the detune; the last picks the detune mode, 0
    // for Classic here and 5 for Shadow below.
    stack.setSettings ({ 3, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0 });
    stack.reseed (1u);
    const auto r = renderVa (stack, 1000.0f, 0.5f, 0.0f, 48000, 48000.0);
    // One second at 48000 Hz turns the wrap count into hertz: 1000 * 2^(-40/1200) is about 977.2.
    EXPECT_NEAR (r.wraps, 1000.0 * std::pow (2.0, -40.0 / 1200.0), 1.0);

    // Shadow with three copies: copy 0 sounds an octave down.
    UnisonVaOscillator shadow;
    // Detune is zero, so the octave comes from the mode alone.
    shadow.setSettings ({ 3, 0.0f, 1.0f, 0.5f, 0.0f, 0.0f, 5 });
    shadow.reseed (1u);
    EXPECT_NEAR (renderVa (shadow, 1000.0f, 0.5f, 0.0f, 48000, 48000.0).wraps, 500, 1);
}

TEST (UnisonVaOscillator, LoudnessStaysConstantWithTheCopyCount)
{
    // Level of the left channel over two seconds, long enough to average over much of the slow
    // beating between detuned copies.
    auto rms = [] (int voices)
    {
        UnisonVaOscillator stack;
        stack.setSettings ({ voices, 0.6f, 0.0f, 0.5f, 1.0f, 0.0f, 0 });
        stack.reseed (42u);
        const auto r = renderVa (stack, 220.0f, 0.5f, 0.0f, 96000, 48000.0);
        double sum = 0.0;

        for (float v : r.left)
            sum += (double) v * v;

        return std::sqrt (sum / (double) r.left.size());
    };

    // Detuned copies add in power: the normalised gains keep the stack at the single copy's
    // level, within the beating of a finite window.
    const double one = rms (1);

    for (int voices : { 2, 7, 16 })
    {
        SCOPED_TRACE (voices);
        // 1.5 dB lets the level ratio range from about 0.84 to 1.19. Gains that did not fall with
        // the copy count would leave 16 copies about 12 dB too loud.
        EXPECT_NEAR (20.0 * std::log10 (rms (voices) / one), 0.0, 1.5);
    }
}

TEST (UnisonVaOscillator, SyncRestartsOrScalesEveryCopy)
{
    UnisonVaOscillator stack;
    stack.setSettings ({ 4, 0.5f, 0.0f, 0.0f, 1.0f, 0.0f, 1 });
    stack.reseed (9u);
    // Moves the copies on from their seeded phases before the snapshot below, which is taken
    // without rendering in between.
    renderVa (stack, 300.0f, 0.5f, 0.0f, 37, 48000.0);

    std::array<float, 4> before {};

    for (int c = 0; c < 4; ++c)
        before[(size_t) c] = stack.getPhase (c);

    // Scaling must keep each copy's own phase in proportion; setting them all to one value would
    // fail here.
    stack.scalePhases (0.5f);

    for (int c = 0; c < 4; ++c)
        EXPECT_NEAR (stack.getPhase (c), 0.5f * before[(size_t) c], 1.0e-7f);

    stack.restartPhases();

    for (int c = 0; c < 4; ++c)
        EXPECT_EQ (stack.getPhase (c), 0.0f);
}

TEST (UnisonVaOscillator, ABlockSoundsAsItsSamplesOneAtATime)
{
    // Long blocks of a small stack take its waveforms four samples at a time; a sample at a
    // time takes them copy by copy. Both must give the same bits, the same wraps and the same
    // phases, with every input moving from sample to sample, with and without drift, and for a
    // stack of two lane groups as a control.
    constexpr int samples = 203;
    std::vector<float> f (samples), w (samples), o (samples);

    for (int i = 0; i < samples; ++i)
    {
        // The frequency climbs from 300 to 5060 Hz, jumps to 6600 at sample 120 and then falls, so
        // groups of four see rising, falling and broken input.
        f[(size_t) i] = (i < 120 ? 300.0f + 40.0f * (float) i : 9000.0f - 20.0f * (float) i);
        w[(size_t) i] = 0.5f + 0.4f * std::sin (0.05f * (float) i);
        o[(size_t) i] = 0.3f * std::sin (0.11f * (float) i);
    }

    // Each call builds a new stack with the same seed, so two renders can differ only through
    // their block size. The final phases and last wrap flag are returned too, since a later block
    // would start from them.
    const auto render = [&] (int waveform, int copies, float drift, int blockSize)
    {
        UnisonVaOscillator osc;
        osc.setWaveform (waveform);
        osc.setSettings ({ copies, 0.4f, 0.7f, 0.5f, 1.0f, drift, 1 });
        osc.reseed (7u);
        std::vector<float> left (samples), right (samples), phases;
        std::vector<uint8_t> wrapped (samples);

        for (int start = 0; start < samples; start += blockSize)
        {
            const int n = std::min (blockSize, samples - start);
            const auto at = (size_t) start;
            osc.render (f.data() + at, w.data() + at, o.data() + at, left.data() + at, right.data() + at,
                        wrapped.data() + at, n, 48000.0);
        }

        for (int c = 0; c < copies; ++c)
            phases.push_back (osc.getPhase (c));

        return std::make_tuple (left, right, wrapped, phases, osc.hasWrappedThisSample());
    };

    for (int waveform = 0; waveform < 5; ++waveform)
        for (int copies : { 1, 2, 4, 5 })
            for (float drift : { 0.0f, 0.6f })
                for (int blockSize : { 64, 7, 4 })
                {
                    SCOPED_TRACE (testing::Message() << "waveform " << waveform << ", copies " << copies << ", drift "
                                                     << drift << ", blocks of " << blockSize);
                    const auto [left, right, wrapped, phases, last] = render (waveform, copies, drift, blockSize);
                    // Blocks of one sample are the reference.
                    const auto [oneLeft, oneRight, oneWrapped, onePhases, oneLast] = render (waveform, copies, drift, 1);

                    for (size_t i = 0; i < (size_t) samples; ++i)
                    {
                        // Comparing bits is stricter than comparing floats: +0 and -0 count as
                        // different, while equal NaN patterns match.
                        ASSERT_EQ (std::bit_cast<uint32_t> (left[i]), std::bit_cast<uint32_t> (oneLeft[i])) << "sample " << i;
                        ASSERT_EQ (std::bit_cast<uint32_t> (right[i]), std::bit_cast<uint32_t> (oneRight[i])) << "sample " << i;
                        ASSERT_EQ (wrapped[i], oneWrapped[i]) << "sample " << i;
                    }

                    EXPECT_EQ (phases, onePhases);
                    EXPECT_EQ (last, oneLast);
                }
}

TEST (UnisonVaOscillator, ExtremeInputsStayFinite)
{
    // One stack serves every combination, without a reset. Whatever a NaN frequency or infinite
    // offset leaves behind is carried into the next render, which must be finite as well.
    UnisonVaOscillator stack;
    stack.setSettings ({ 16, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 4 });
    stack.reseed (3u);

    for (int waveform = 0; waveform < 4; ++waveform)
    {
        stack.setWaveform (waveform);

        for (float f : { 0.0f, -5000.0f, 1.0e7f, std::nanf ("") })
            for (float offset : { -1.0e9f, 1.0e9f, std::numeric_limits<float>::infinity() })
            {
                const auto r = renderVa (stack, f, 0.9f, offset, 64, 48000.0);

                for (float v : r.left)
                    ASSERT_TRUE (std::isfinite (v)) << waveform << " " << f << " " << offset;
            }
    }
}

TEST (PolyBlepOscillator, AdvanceMovesThePhaseExactlyAsRenderDoes)
{
    // An unheard oscillator only moves its phase, which must stay where rendering would have
    // left it, wrap flag included, whatever the frequencies.
    struct Case { const char* name; float start; std::vector<float> frequencies; };
    // At 3000 Hz the step is exactly 1/16. From 0.0, 16 samples therefore end right on the wrap,
    // with the flag set by the last sample; from 0.3, 64 samples make four cycles with the wraps
    // before the end.
    const double rate = 48000.0;
    const std::vector<Case> cases {
        { "steady, wrapping", 0.3f, std::vector<float> (64, 3000.0f) },
        { "steady, wrapping on the last sample", 0.0f, std::vector<float> (16, 3000.0f) },
        { "steady, backwards", 0.2f, std::vector<float> (64, -700.0f) },
        { "steady, above the rate", 0.5f, std::vector<float> (8, 70000.0f) },
        { "gliding", 0.9f, { 100.0f, 2000.0f, 4000.0f, 8000.0f, 8000.0f, 16000.0f, 23000.0f, 5.0f } },
        { "starting beyond a cycle", 5.25f, std::vector<float> (8, 440.0f) },
        { "not finite", 0.1f, { 440.0f, std::numeric_limits<float>::quiet_NaN(), 440.0f, 440.0f } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // One oscillator renders, one advances through the per-sample frequencies, and one uses
        // the overload that takes a single frequency for the whole stretch.
        PolyBlepOscillator rendered, advanced, advancedAtOne;
        rendered.setPhase (c.start);
        advanced.setPhase (c.start);
        advancedAtOne.setPhase (c.start);

        std::vector<float> out (c.frequencies.size());
        const int n = (int) c.frequencies.size();
        rendered.render (c.frequencies.data(), 0.5f, out.data(), n, rate);
        advanced.advance (c.frequencies.data(), n, rate);

        // Exact equality is intended. Even a last-bit difference would let an oscillator that was
        // silent for a while drift from one that kept sounding.
        EXPECT_EQ (advanced.getPhase(), rendered.getPhase());
        EXPECT_EQ (advanced.hasWrapped(), rendered.hasWrapped());

        // The single-frequency overload applies only when all frequencies are equal. A NaN never
        // compares equal, so the case holding one is left out as well.
        if (std::all_of (c.frequencies.begin(), c.frequencies.end(), [&c] (float f) { return f == c.frequencies[0]; }))
        {
            advancedAtOne.advance (c.frequencies[0], n, rate);
            EXPECT_EQ (advancedAtOne.getPhase(), rendered.getPhase());
            EXPECT_EQ (advancedAtOne.hasWrapped(), rendered.hasWrapped());
        }
    }
}
