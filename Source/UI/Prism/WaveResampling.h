#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/*  The animated views' feeds keep channel 0 of a block as a fixed number of points, taken by
    linear interpolation across the whole block (a one-sample block gives copies of its one
    sample). Any thread; allocates nothing.
*/
namespace WaveResampling
{
/** Writes numPoints (at least 2) points of channel 0 into out; false, with out untouched, when
    the block has no channel or no sample.
*/
inline bool resampleChannelZero (const juce::AudioBuffer<float>& block, float* out, int numPoints) noexcept
{
    const auto n = block.getNumSamples();

    if (block.getNumChannels() < 1 || n < 1 || numPoints < 2)
        return false;

    const auto* s = block.getReadPointer (0);
    const auto last = n - 1;

    for (int i = 0; i < numPoints; ++i)
    {
        const auto p = (float) i / (float) (numPoints - 1) * (float) last;
        const auto k = juce::jlimit (0, last, (int) p);
        out[i] = s[k] + (s[juce::jmin (k + 1, last)] - s[k]) * (p - (float) k);
    }

    return true;
}
} // namespace WaveResampling
