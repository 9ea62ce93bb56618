#pragma once

#include <juce_core/juce_core.h>

#include <cmath>
#include <unistd.h>
#include <vector>

namespace orvane::test
{

/** amplitude x sin (2 pi i / periodSamples), i = 0 .. length - 1. */
inline std::vector<float> sine (int length, double periodSamples, float amplitude)
{
    std::vector<float> samples ((size_t) length);

    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * (double) i / periodSamples);

    return samples;
}

/** A 48 kHz 32-bit float WAV file of numFrames silent frames of numChannels channels, written
    as its header and a few samples and then extended to its full size as a sparse file (so it
    costs no disk): for the reader's announced length.
*/
inline bool writeFloatWavHeader (const juce::File& file, int numChannels, juce::int64 numFrames)
{
    const auto dataBytes = (juce::uint32) (numFrames * numChannels * 4);
    juce::MemoryOutputStream out;
    out.write ("RIFF", 4);
    out.writeInt ((int) (36 + dataBytes));
    out.write ("WAVEfmt ", 8);
    out.writeInt (16);
    out.writeShort (3);
    out.writeShort ((short) numChannels);
    out.writeInt (48000);
    out.writeInt (48000 * numChannels * 4);
    out.writeShort ((short) (numChannels * 4));
    out.writeShort (32);
    out.write ("data", 4);
    out.writeInt ((int) dataBytes);

    for (int i = 0; i < 16; ++i)
        out.writeFloat (0.0f);

    return file.replaceWithData (out.getData(), out.getDataSize())
           && ::truncate (file.getFullPathName().toRawUTF8(), (off_t) (44 + (juce::int64) dataBytes)) == 0;
}

} // namespace orvane::test
