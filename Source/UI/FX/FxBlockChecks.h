#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>

namespace Rorizoroz
{
/** True when every sample of the block is finite; the FX displays ignore a block that is not. */
inline bool hasOnlyFiniteSamples (const juce::AudioBuffer<float>& block) noexcept
{
    for (int channel = 0; channel < block.getNumChannels(); ++channel)
    {
        const auto* samples = block.getReadPointer (channel);

        for (int i = 0; i < block.getNumSamples(); ++i)
            if (! std::isfinite (samples[i]))
                return false;
    }

    return true;
}
} // namespace Rorizoroz
