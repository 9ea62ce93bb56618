#include "AliasingMeasurement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using orvane::test::measureAliasing;
using orvane::test::noteHz;

namespace
{
std::vector<float> naiveSaw (double f0, double rate)
{
    std::vector<float> out ((size_t) orvane::test::aliasingLength);
    double phase = 0.0;

    for (auto& v : out)
    {
        v = (float) (2.0 * phase - 1.0);
        phase += f0 / rate;
        phase -= std::floor (phase);
    }

    return out;
}
} // namespace

/*  Aliased energy of a saw (everything that is not at a harmonic) relative to its fundamental,
    across the keyboard at 48 kHz.

    The yardstick is the naive saw: harmonic k has 1/k of the fundamental's amplitude, so the
    harmonics above Nyquist fold back with 2 f0 / sr of its energy (the sum of 1/k^2 beyond
    k = sr / (2 f0)). The measured naive saw must agree with that within 1 dB, which checks the
    measurement itself (below note 30 too many of the aliases land within a lobe of a harmonic
    to be told apart from it). Against it, the PolyBLEP saw's two-sample polynomial step takes out the
    upper part of each folded step's spectrum: 15 dB or more of the energy is gone at every
    note; required, 12 dB.
*/
TEST (OscillatorAliasing, PolyBlepSawStaysBelowTheNaiveSawAcrossTheKeyboard)
{
    const double rate = 48000.0;

    for (int note = 30; note <= 108; note += 13)
    {
        SCOPED_TRACE (note);
        const auto f0 = (float) noteHz (note);
        const double theory = 10.0 * std::log10 (2.0 * f0 / rate);
        EXPECT_NEAR (measureAliasing (naiveSaw (f0, rate), rate, f0).totalDb, theory, 1.0);
        EXPECT_LT (measureAliasing (orvane::test::renderPolyBlepSaw (f0, rate), rate, f0).totalDb, theory - 12.0);
    }
}

/*  The wavetable reads against the aliasing targets, on the "Basic Shapes" saw frame, at the
    notes where each rate and quality comes closest to them. The strongest line that is not a
    harmonic must stay at or below -80 dB with "Cubic (High Fidelity)" and -60 dB with "Linear
    (Fast)" at every note, and at or below -100 and -90 dB in the middle of the keyboard, where
    the median note of a sweep from note 36 to 108 lies (bench/Voice/AliasingSweep.cpp sweeps
    every note).

    Why they hold: a level keeping H harmonics in N samples holds the saw's harmonic k at k / N
    cycles per sample, and a B-spline read of order p (4 for the cubic, 3 for the quadratic of
    "Linear (Fast)") passes its images at 1 -+ k / N with sinc^p (1 -+ k / N), about (k / N)^p.
    With N = 16 H the strongest image, that of harmonic H at amplitude 1 / H, lies near
    -94 dB (cubic) and -71 dB (quadratic) below 1 / H: for the four harmonics the top notes
    play, -106 and -83 dB; for the 32 to 64 of the middle of the keyboard, -124 and -101 dB
    or lower. The low notes at 96 kHz play 512 harmonics from 2048 samples (N = 4 H), whose
    images of harmonic 512 lie near -96 and -85 dB. The read rounds in single precision,
    about -140 dB.
*/
TEST (OscillatorAliasing, WavetableReadsMeetTheAliasingTargets)
{
    struct Case { double rate; int note; bool middle; };
    const Case cases[] = {
        { 44100.0, 72, true }, { 44100.0, 105, false },
        { 48000.0, 60, true }, { 48000.0, 69, true }, { 48000.0, 99, false }, { 48000.0, 107, false },
        { 96000.0, 36, false }, { 96000.0, 84, true },
    };

    struct Quality { int interpolation; double everyNoteDb, middleDb; };
    const Quality qualities[] = { { 1, -80.0, -100.0 }, { 0, -60.0, -90.0 } };

    WavetableSet shapes;
    shapes.initBasicShapes();
    const float sawPosition = 1.0f / 3.0f;

    for (const auto& quality : qualities)
        for (const auto& c : cases)
        {
            SCOPED_TRACE (testing::Message() << "interpolation " << quality.interpolation << ", note " << c.note
                                             << " at " << c.rate << " Hz");
            const auto f0 = (float) noteHz (c.note);
            const auto signal = orvane::test::renderTableNote (shapes, sawPosition, f0, quality.interpolation, c.rate);
            EXPECT_LE (measureAliasing (signal, c.rate, f0).strongestLineDb, c.middle ? quality.middleDb : quality.everyNoteDb);
        }
}
