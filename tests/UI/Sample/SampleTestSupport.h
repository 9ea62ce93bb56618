#pragma once

#include "Wavetables/SampleAsset.h"

#include <functional>
#include <memory>

namespace orvane::test
{
/** A decoded sample of that many channels and samples, each sample value (channel, index). */
inline std::shared_ptr<ORVANE::Sampling::SampleAsset> makeTestSample (int channels, int length, double sampleRate,
                                                                      const std::function<float (int channel, int index)>& value)
{
    auto sample = std::make_shared<ORVANE::Sampling::SampleAsset>();
    sample->buffer.setSize (channels, length);
    sample->numChannels = channels;
    sample->lengthSamples = length;
    sample->sampleRate = sampleRate;

    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < length; ++i)
            sample->buffer.setSample (c, i, value (c, i));

    return sample;
}
} // namespace orvane::test
