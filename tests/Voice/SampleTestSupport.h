#pragma once

#include "Wavetables/SampleAsset.h"

#include <functional>
#include <memory>

namespace orvane::test
{
/** A sample asset of `channels` x `frames` frames whose value at (channel, frame) is value (c, i). */
inline std::unique_ptr<ORVANE::Sampling::SampleAsset> makeSampleAsset (int channels, int frames,
                                                                       const std::function<float (int, int)>& value,
                                                                       double rate)
{
    auto asset = std::make_unique<ORVANE::Sampling::SampleAsset>();
    asset->buffer.setSize (channels, frames);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < frames; ++i)
            asset->buffer.setSample (c, i, value (c, i));
    asset->numChannels = channels;
    asset->lengthSamples = frames;
    asset->sampleRate = rate;
    return asset;
}
} // namespace orvane::test
