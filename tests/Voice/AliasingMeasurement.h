#pragma once

#include "Voice/TableOscillatorSource.h"
#include "Voice/UnisonVaOscillator.h"
#include "Wavetables/WavetableSet.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

/*  Measuring what an oscillator puts between the harmonics of the note it plays.

    A sustained note of fundamental f0 holds energy only at multiples of f0; aliases (harmonics
    or interpolation images folded back at the sample rate) land between them. The signal is
    windowed with a 7-term Blackman-Harris window, whose side lobes lie 180 dB down, and
    transformed in double precision, so that the measurement reaches well below -140 dB; each
    harmonic owns the bins of its main lobe and a little more. Three figures:
    - the strongest line: the energy of the loudest spectral line that is not a harmonic (one
      main lobe's worth of bins around it) relative to the fundamental's, the figure a
      listener hears first;
    - the total: the energy of everything that is not a harmonic (DC aside) relative to the
      fundamental's;
    - the share: that same energy relative to the energy of all harmonics.

    Shared by the aliasing tests and the sweep tool in bench/.
*/
namespace orvane::test
{

struct AliasingFigures
{
    double strongestLineDb = 0.0;
    double totalDb = 0.0;
    double shareDb = 0.0;
    double strongestLineHz = 0.0; // where the strongest line lies
};

/** Samples every measurement takes from a note. */
inline constexpr int aliasingLength = 1 << 17;

namespace detail
{
inline void transformInPlace (std::vector<std::complex<double>>& a)
{
    const size_t n = a.size();

    for (size_t i = 1, j = 0; i < n; ++i)
    {
        size_t bit = n >> 1;

        for (; (j & bit) != 0; bit >>= 1)
            j ^= bit;

        j ^= bit;

        if (i < j)
            std::swap (a[i], a[j]);
    }

    // The twiddles of the longest pass; a pass of length L takes every (n / L)-th.
    std::vector<std::complex<double>> twiddles (n / 2);

    for (size_t k = 0; k < n / 2; ++k)
        twiddles[k] = std::polar (1.0, -2.0 * juce::MathConstants<double>::pi * (double) k / (double) n);

    for (size_t length = 2; length <= n; length <<= 1)
    {
        const size_t stride = n / length;

        for (size_t start = 0; start < n; start += length)
            for (size_t k = 0; k < length / 2; ++k)
            {
                const auto w = twiddles[k * stride];
                const auto u = a[start + k], v = a[start + k + length / 2] * w;
                a[start + k] = u + v;
                a[start + k + length / 2] = u - v;
            }
    }
}
} // namespace detail

/** The aliasing of a note of fundamental f0 (Hz) in its first aliasingLength samples. */
inline AliasingFigures measureAliasing (const std::vector<float>& signal, double sampleRate, double f0)
{
    constexpr int size = aliasingLength;
    jassert (signal.size() >= (size_t) size);

    // 7-term Blackman-Harris: side lobes below -180 dB, main lobe 7 bins each side.
    static constexpr double a[] = { 0.27105140069342, 0.43329793923448, 0.21812299954311, 0.06592544638803,
                                    0.01081174209837, 0.00077658482522, 0.00001388721735 };
    std::vector<std::complex<double>> data ((size_t) size);

    for (int i = 0; i < size; ++i)
    {
        const double x = 2.0 * juce::MathConstants<double>::pi * i / size;
        double w = 0.0;

        for (int k = 0; k < 7; ++k)
            w += ((k & 1) != 0 ? -a[k] : a[k]) * std::cos (k * x);

        data[(size_t) i] = (double) signal[(size_t) i] * w;
    }

    detail::transformInPlace (data);

    constexpr int lobe = 8;           // bins a harmonic owns each side
    constexpr int lineHalfWidth = 7;  // the window's main lobe
    const int half = size / 2;
    const double binHz = sampleRate / size;
    std::vector<double> power ((size_t) half + 1);
    std::vector<bool> harmonic ((size_t) half + 1, false);

    for (int b = 0; b <= half; ++b)
        power[(size_t) b] = std::norm (data[(size_t) b]);

    for (int b = 0; b <= lobe; ++b)
        harmonic[(size_t) b] = true;

    for (double h = f0; h < 0.5 * sampleRate + lobe * binHz; h += f0)
    {
        const int centre = (int) std::lround (h / binHz);

        for (int b = std::max (centre - lobe, 0); b <= std::min (centre + lobe, half); ++b)
            harmonic[(size_t) b] = true;
    }

    const int f0Bin = (int) std::lround (f0 / binHz);
    double fundamental = 0.0, total = 0.0, strongest = 0.0, harmonics = 0.0;
    int strongestBin = 0;

    for (int b = std::max (f0Bin - lobe, 0); b <= std::min (f0Bin + lobe, half); ++b)
        fundamental += power[(size_t) b];

    for (int b = 0; b <= half; ++b)
    {
        if (harmonic[(size_t) b])
        {
            if (b > lobe)
                harmonics += power[(size_t) b];

            continue;
        }

        total += power[(size_t) b];
        double line = 0.0;

        for (int q = std::max (b - lineHalfWidth, 0); q <= std::min (b + lineHalfWidth, half); ++q)
            if (! harmonic[(size_t) q])
                line += power[(size_t) q];

        if (line > strongest)
        {
            strongest = line;
            strongestBin = b;
        }
    }

    const auto db = [] (double e, double reference) { return 10.0 * std::log10 (std::max (e, 1.0e-300) / reference); };
    return { db (strongest, fundamental), db (total, fundamental), db (total, harmonics), strongestBin * binHz };
}

/** MIDI note n's frequency in Hz (A4 = 440 Hz). */
inline double noteHz (int note)
{
    return 440.0 * std::pow (2.0, (note - 69) / 12.0);
}

/** A sustained note of one unison copy reading `set` at a fixed table position. */
inline std::vector<float> renderTableNote (const WavetableSet& set, float position, float f0, int interpolation,
                                           double sampleRate, int length = aliasingLength)
{
    constexpr int block = 256;
    TableOscillatorSource source;
    source.setSettings ({ 1, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0 });
    source.reseed (1u);
    source.setTables (&set, nullptr);

    std::vector<float> left ((size_t) length + block), right ((size_t) length + block);
    std::vector<float> f (block, f0), at (block, position), zeros (block, 0.0f);
    std::vector<uint8_t> wrapped (block);
    TableOscillatorSource::BlockInputs in;
    in.frequency = f.data();
    in.position = at.data();
    in.phaseOffset = zeros.data();
    in.warpAmount = zeros.data();
    in.fluxAmount = zeros.data();
    in.interpolation = interpolation;

    for (int start = 0; start < length; start += block)
        source.render (in, left.data() + start, right.data() + start, wrapped.data(), block, sampleRate);

    left.resize ((size_t) length);
    return left;
}

/** A sustained note of one PolyBLEP saw. */
inline std::vector<float> renderPolyBlepSaw (float f0, double sampleRate, int length = aliasingLength)
{
    constexpr int block = 256;
    UnisonVaOscillator stack;
    stack.setWaveform (0);
    stack.setSettings ({ 1, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0 });
    stack.reseed (1u);

    std::vector<float> left ((size_t) length + block), right ((size_t) length + block);
    std::vector<float> f (block, f0), pulseWidth (block, 0.5f), offset (block, 0.0f);
    std::vector<uint8_t> wrapped (block);

    for (int start = 0; start < length; start += block)
        stack.render (f.data(), pulseWidth.data(), offset.data(), left.data() + start, right.data() + start,
                      wrapped.data(), block, sampleRate);

    left.resize ((size_t) length);
    return left;
}

} // namespace orvane::test
