#include "Voice/TableOscillatorSource.h"
#include "Voice/UnisonVaOscillator.h"
#include "OscillatorTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <vector>

namespace
{
constexpr int measuredLength = 1 << 16;

std::vector<float> polyBlepSaw (float f0, double rate)
{
    UnisonVaOscillator stack;
    stack.setSettings ({ 1, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0 });
    stack.reseed (1u);

    std::vector<float> left (measuredLength), right (measuredLength), f (256, f0), pw (256, 0.5f), offset (256, 0.0f);
    std::vector<uint8_t> wrapped (256);

    for (int start = 0; start < measuredLength; start += 256)
        stack.render (f.data(), pw.data(), offset.data(), left.data() + start, right.data() + start, wrapped.data(), 256, rate);

    return left;
}

std::vector<float> wavetableSaw (const WavetableSet& set, float f0, int interpolation, double rate)
{
    TableOscillatorSource source;
    source.setSettings ({ 1, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0 });
    source.reseed (1u);
    source.setTables (&set, nullptr);

    std::vector<float> left (measuredLength), right (measuredLength), f (256, f0), zeros (256, 0.0f);
    std::vector<uint8_t> wrapped (256);
    TableOscillatorSource::BlockInputs in;
    in.frequency = f.data();
    in.position = zeros.data();
    in.phaseOffset = zeros.data();
    in.warpAmount = zeros.data();
    in.fluxAmount = zeros.data();
    in.interpolation = interpolation;

    for (int start = 0; start < measuredLength; start += 256)
        source.render (in, left.data() + start, right.data() + start, wrapped.data(), 256, rate);

    return left;
}

std::vector<float> naiveSaw (double f0, double rate)
{
    std::vector<float> out (measuredLength);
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
    note by note across the keyboard at 48 kHz.

    The yardstick is the naive saw: harmonic k has 1/k of the fundamental's amplitude, so the
    harmonics above Nyquist fold back with 2 f0 / sr of its energy (the sum of 1/k^2 beyond
    k = sr / (2 f0)). The measured naive saw must agree with that within 1 dB, which checks the
    measurement itself. Against it:
    - the PolyBLEP saw's two-sample polynomial step takes out the upper part of each folded
      step's spectrum: 15 dB or more of the energy is gone at every note; required, 12 dB;
    - the wavetable saw's mip levels hold no harmonic above Nyquist at the pitch they are chosen
      for, so only the interpolation images of their upper harmonics fold (the levels store
      two samples per period of their highest harmonic): at least 21.5 dB below the naive saw
      with Catmull-Rom reads and 17.5 dB with linear reads (far more at the top, where the
      levels keep few harmonics); required, 20 and 15 dB.
*/
TEST (OscillatorAliasing, SawsStayBelowTheNaiveSawAcrossTheKeyboard)
{
    const double rate = 48000.0;
    const auto table = orvane::test::makeSawSet();

    std::printf ("    note      f0 Hz   naive (theory)   PolyBLEP   wavetable linear   wavetable cubic   [dB re fundamental]\n");

    for (int note = 21; note <= 108; note += 3)
    {
        const float f0 = (float) (440.0 * std::pow (2.0, (note - 69) / 12.0));
        const double theory = 10.0 * std::log10 (2.0 * f0 / rate);
        const double naive = orvane::test::aliasedEnergyDb (naiveSaw (f0, rate), rate, f0);
        const double blep = orvane::test::aliasedEnergyDb (polyBlepSaw (f0, rate), rate, f0);
        const double linear = orvane::test::aliasedEnergyDb (wavetableSaw (*table, f0, 0, rate), rate, f0);
        const double cubic = orvane::test::aliasedEnergyDb (wavetableSaw (*table, f0, 1, rate), rate, f0);

        std::printf ("    %4d  %9.1f   %6.1f (%5.1f)    %7.1f    %14.1f    %14.1f\n", note, f0, naive, theory, blep, linear, cubic);

        SCOPED_TRACE (note);
        EXPECT_NEAR (naive, theory, 1.0);
        EXPECT_LT (blep, theory - 12.0);
        EXPECT_LT (linear, theory - 15.0);
        EXPECT_LT (cubic, theory - 20.0);
    }
}
