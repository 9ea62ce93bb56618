#pragma once

#include "Wavetables/SampleAsset.h"

#include <cmath>
#include <memory>

/** A stereo two-second sample at 48 kHz, made once and shared by the sample engine benchmarks. */
inline const ORVANE::Sampling::SampleAsset& benchSampleAsset()
{
    static const auto asset = []
    {
        auto a = std::make_unique<ORVANE::Sampling::SampleAsset>();
        a->buffer.setSize (2, 96000);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 96000; ++i)
                a->buffer.setSample (c, i, std::sin (0.013f * (float) i + (float) c));
        a->numChannels = 2;
        a->lengthSamples = 96000;
        a->sampleRate = 48000.0;
        return a;
    }();
    return *asset;
}
