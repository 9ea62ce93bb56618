#include "WavetableMipLevels.h"

#include "WavetableSet.h"

#include <juce_dsp/juce_dsp.h>

#include <cmath>
#include <complex>

namespace
{
constexpr int fftOrder = 11;
constexpr int fftSize = 1 << fftOrder;
constexpr int nyquistBin = fftSize / 2;
constexpr float peakCeiling = 1.25f;

static_assert (fftSize == WavetableSet::frameSize);

float finiteOrZero (float v) noexcept
{
    return std::isfinite (v) ? v : 0.0f;
}

bool isValidLength (int length) noexcept
{
    return length >= 64 && length <= fftSize && juce::isPowerOfTwo (length) && fftSize % length == 0;
}

/** Scales one band-limited cycle of 2048 points under the ceiling and keeps every
    (2048 / length)-th point as frame f of the level.
*/
template <typename Part>
void storeLevel (WavetableMipLevel& level, size_t f, const std::vector<std::complex<float>>& cycle, Part part)
{
    float peak = 0.0f;

    for (const auto& c : cycle)
        peak = juce::jmax (peak, std::abs (finiteOrZero (part (c))));

    const float gain = peak > peakCeiling ? peakCeiling / peak : 1.0f;
    const int stride = fftSize / level.length;
    float* dest = level.samples.data() + f * (size_t) level.length;

    for (int n = 0; n < level.length; ++n)
    {
        const float v = gain * finiteOrZero (part (cycle[(size_t) (n * stride)]));
        dest[n] = std::isfinite (v) ? juce::jlimit (-peakCeiling, peakCeiling, v) : 0.0f;
    }
}

void buildLevels (WavetableSet& set)
{
    const auto numFrames = set.frames.size();

    std::vector<WavetableMipLevel> levels;
    levels.reserve (wavetableMipLevelSpecs.size());

    for (const auto& spec : wavetableMipLevelSpecs)
    {
        if (! isValidLength (spec.length))
            return;

        WavetableMipLevel level;
        level.harmonicLimit = spec.harmonicLimit;
        level.length = spec.length;
        level.mask = spec.length - 1;
        level.samples.assign (numFrames * (size_t) spec.length, 0.0f);
        levels.push_back (std::move (level));
    }

    using Complex = std::complex<float>;

    juce::dsp::FFT fft (fftOrder);
    std::vector<float> spectrum ((size_t) fftSize * 2);
    std::vector<Complex> paired ((size_t) fftSize);
    std::vector<Complex> cycles ((size_t) fftSize);

    for (size_t f = 0; f < numFrames; ++f)
    {
        const auto& frame = set.frames[f];

        if (frame.size() != (size_t) fftSize)
            return;

        std::fill (spectrum.begin(), spectrum.end(), 0.0f);
        double sum = 0.0;

        for (int n = 0; n < fftSize; ++n)
        {
            spectrum[(size_t) n] = finiteOrZero (frame[(size_t) n]);
            sum += spectrum[(size_t) n];
        }

        const auto mean = (float) (sum / fftSize);

        for (int n = 0; n < fftSize; ++n)
            spectrum[(size_t) n] -= mean;

        // The forward transform depends only on the frame, so one serves all eleven levels.
        fft.performRealOnlyForwardTransform (spectrum.data(), true);

        const auto bin = [&spectrum] (int k, int limit)
        {
            if (k < 1 || k > limit)
                return Complex();

            // A real cycle's Nyquist term is real; drop the rounding residue of its phase.
            return k == nyquistBin ? Complex (spectrum[(size_t) (2 * k)], 0.0f)
                                   : Complex (spectrum[(size_t) (2 * k)], spectrum[(size_t) (2 * k + 1)]);
        };

        // Two real cycles come out of one complex inverse transform: the first level's
        // Hermitian spectrum goes in as the real part, the second's times i, so the first
        // cycle lands in the real and the second in the imaginary part of the result.
        for (size_t l = 0; l < levels.size(); l += 2)
        {
            const int limitA = juce::jmin (juce::jmax (levels[l].harmonicLimit, 1), nyquistBin);
            const int limitB = l + 1 < levels.size() ? juce::jmin (juce::jmax (levels[l + 1].harmonicLimit, 1), nyquistBin) : 0;
            const Complex i (0.0f, 1.0f);

            for (int k = 0; k <= nyquistBin; ++k)
                paired[(size_t) k] = bin (k, limitA) + i * bin (k, limitB);

            for (int k = nyquistBin + 1; k < fftSize; ++k)
                paired[(size_t) k] = std::conj (bin (fftSize - k, limitA)) + i * std::conj (bin (fftSize - k, limitB));

            fft.perform (paired.data(), cycles.data(), true);

            storeLevel (levels[l], f, cycles, [] (Complex c) { return c.real(); });

            if (l + 1 < levels.size())
                storeLevel (levels[l + 1], f, cycles, [] (Complex c) { return c.imag(); });
        }
    }

    set.mipLevels = std::move (levels);
    set.mipsReady = true;
}
} // namespace

void buildWavetableMipLevels (WavetableSet& set)
{
    set.clearMipLevels();

    if (set.frames.empty())
        return;

    // A failed allocation for a huge table must leave a playable set, not end the program.
    try
    {
        buildLevels (set);
    }
    catch (...)
    {
        set.clearMipLevels();
    }
}
