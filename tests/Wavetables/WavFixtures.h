#pragma once

#include "Platform/Folders.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>
#include <vector>

namespace orvane::test
{

/** A fresh folder under the test temp folder, removed with the object. */
class ScratchFolder
{
public:
    ScratchFolder()
        : folder (orvane::platform::getTempFolder().getNonexistentChildFile ("wavetables", {}, false))
    {
        folder.createDirectory();
    }

    ~ScratchFolder() { folder.deleteRecursively(); }

    juce::File operator[] (const juce::String& relativePath) const { return folder.getChildFile (relativePath); }
    const juce::File& get() const noexcept { return folder; }

private:
    juce::File folder;
};

/** Writes 32-bit float WAV data, one vector per channel (all of equal length). */
inline bool writeWav (const juce::File& file, const std::vector<std::vector<float>>& channels)
{
    file.getParentDirectory().createDirectory();
    file.deleteFile();

    auto stream = file.createOutputStream();

    if (stream == nullptr)
        return false;

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (stream.get(), 48000.0, (unsigned int) channels.size(), 32, {}, 0));

    if (writer == nullptr)
        return false;

    stream.release();   // the writer owns it now

    std::vector<const float*> pointers;

    for (const auto& c : channels)
        pointers.push_back (c.data());

    return writer->writeFromFloatArrays (pointers.data(), (int) pointers.size(), (int) channels.front().size());
}

/** Whole frames of a ramp: sample i of frame f is i / 2048 - 0.5 + 0.001 f, so every
    frame is distinct and every sample tells where it came from.
*/
inline std::vector<float> framedRamp (int numFrames)
{
    std::vector<float> samples ((size_t) numFrames * 2048);

    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = (float) (i % 2048) / 2048.0f - 0.5f + 0.001f * (float) (i / 2048);

    return samples;
}

} // namespace orvane::test
