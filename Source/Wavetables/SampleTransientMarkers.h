#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

namespace ORVANE::Sampling
{

/** Where a sample's short-time energy rises sharply: the centres of the 512-sample frames (hop
    256) whose energy rise is at least 0.75 standard deviations above the mean rise and is a
    local peak, as positions 0..1 of the sample (0 the first, 1 the last sample), ascending, at
    most 256. The channels are averaged; non-finite samples count as silence. A sample shorter
    than 1024 samples or without channels has none.

    Runs on a loader thread before the sample is shared; the only allocation is the result and
    one array of per-frame rises.
*/
std::vector<float> findTransientMarkers (const juce::AudioBuffer<float>& audio);

} // namespace ORVANE::Sampling
