#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

namespace ORVANE::Sampling
{

/** A decoded sample as the loader delivers it: built on the loader's worker thread, then never
    changed and shared read-only (by std::shared_ptr) by the oscillator slot, the voices and the
    converter.
*/
struct SampleAsset
{
    juce::String assetId;           // the content hash computed at load
    juce::String displayName;
    juce::String originalPath;
    juce::String cachedFilePath;
    juce::AudioBuffer<float> buffer;    // 1 or 2 channels, non-finite samples replaced by 0
    double sampleRate = 44100.0;
    int numChannels = 0;
    juce::int64 lengthSamples = 0;
    int rootNote = 60;
    bool rootDetected = false;
    juce::String contentHash;
    float peak = 1.0f;
    float rms = 0.0f;

    std::vector<float> onsets;      // transient positions 0..1 (0 first, 1 last sample), ascending
    bool onsetsReady = false;

    /** Rewrites onsets from buffer and sets onsetsReady; run once before the asset is shared. */
    void detectOnsets();
};

} // namespace ORVANE::Sampling
