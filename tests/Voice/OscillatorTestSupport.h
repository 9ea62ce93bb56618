#pragma once

#include "Wavetables/WavetableMipLevels.h"
#include "Wavetables/WavetableSet.h"

#include <juce_dsp/juce_dsp.h>

#include <cmath>
#include <memory>
#include <vector>

namespace orvane::test
{

/** A one-frame set whose mip level k holds the constant k + 1 everywhere, so that a read
    reveals the chosen level and crossfade: the value is (j + 1) + (i - j) t for levels i, j.
*/
inline std::shared_ptr<WavetableSet> makeLevelMarkerSet (int numFrames = 1)
{
    auto set = std::make_shared<WavetableSet>();
    set->frames.assign ((size_t) numFrames, std::vector<float> ((size_t) WavetableSet::frameSize, 0.0f));

    for (size_t k = 0; k < wavetableMipLevelSpecs.size(); ++k)
    {
        WavetableMipLevel level;
        level.harmonicLimit = wavetableMipLevelSpecs[k].harmonicLimit;
        level.length = wavetableMipLevelSpecs[k].length;
        level.mask = level.length - 1;
        level.samples.assign ((size_t) (level.length * numFrames), (float) k + 1.0f);
        set->mipLevels.push_back (std::move (level));
    }

    set->mipsReady = true;
    return set;
}

/** A set whose frame f holds the constant values[f], in its frames and at every level (the
    levels are made by hand, since the usual build drops DC).
*/
inline std::shared_ptr<WavetableSet> makeConstantFramesSet (const std::vector<float>& values)
{
    auto set = std::make_shared<WavetableSet>();

    for (float v : values)
        set->frames.emplace_back ((size_t) WavetableSet::frameSize, v);

    for (const auto& spec : wavetableMipLevelSpecs)
    {
        WavetableMipLevel level;
        level.harmonicLimit = spec.harmonicLimit;
        level.length = spec.length;
        level.mask = spec.length - 1;

        for (float v : values)
            level.samples.insert (level.samples.end(), (size_t) spec.length, v);

        set->mipLevels.push_back (std::move (level));
    }

    set->mipsReady = true;
    return set;
}

/** A one-frame set holding a full-band rising saw, with the usual mip levels. */
inline std::shared_ptr<WavetableSet> makeSawSet()
{
    std::vector<float> frame ((size_t) WavetableSet::frameSize);

    for (size_t k = 0; k < frame.size(); ++k)
        frame[k] = 2.0f * ((float) k + 0.5f) / (float) WavetableSet::frameSize - 1.0f;

    auto set = std::make_shared<WavetableSet>();
    set->loadFrames (frame, "Saw");
    return set;
}

/** The energy of a periodic signal that is not at a harmonic of f0 (aliases and noise),
    relative to the energy of its fundamental, in dB. Blackman-Harris window, 2^16 points;
    each harmonic owns the bins of its main lobe and a little more; DC is ignored.
*/
inline double aliasedEnergyDb (const std::vector<float>& signal, double sampleRate, double f0)
{
    constexpr int order = 16;
    constexpr int size = 1 << order;
    jassert (signal.size() >= (size_t) size);

    std::vector<float> data ((size_t) size * 2, 0.0f);

    for (int i = 0; i < size; ++i)
    {
        const double x = 2.0 * juce::MathConstants<double>::pi * i / (size - 1);
        const double w = 0.35875 - 0.48829 * std::cos (x) + 0.14128 * std::cos (2.0 * x) - 0.01168 * std::cos (3.0 * x);
        data[(size_t) i] = (float) (signal[(size_t) i] * w);
    }

    juce::dsp::FFT fft (order);
    fft.performFrequencyOnlyForwardTransform (data.data());

    const double binHz = sampleRate / size;
    constexpr int lobe = 8;   // the window's main lobe is 4 bins each side
    std::vector<bool> harmonic ((size_t) size / 2 + 1, false);

    for (double h = f0; h < sampleRate * 0.5; h += f0)
    {
        const int centre = (int) std::lround (h / binHz);

        for (int b = centre - lobe; b <= centre + lobe; ++b)
            if (b >= 0 && b <= size / 2)
                harmonic[(size_t) b] = true;
    }

    double fundamental = 0.0, alias = 0.0;
    const int f0Bin = (int) std::lround (f0 / binHz);

    for (int b = lobe + 1; b <= size / 2; ++b)
    {
        const double e = (double) data[(size_t) b] * data[(size_t) b];

        if (std::abs (b - f0Bin) <= lobe)
            fundamental += e;
        else if (! harmonic[(size_t) b])
            alias += e;
    }

    return 10.0 * std::log10 (std::max (alias, 1.0e-30) / fundamental);
}

} // namespace orvane::test
