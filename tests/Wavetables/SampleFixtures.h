#pragma once

#include <juce_core/juce_core.h>

#include <cmath>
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

/** The sample a file written by writeWavDeclaring holds at frame i of channel c, as read back. */
inline float declaringWavSample (int bitsPerSample, int frame, int channel)
{
    const auto step = (frame % 1000) * 2 + channel + 1;
    return bitsPerSample == 32 ? (float) step / 4096.0f : (float) (step * 16) / 32768.0f;
}

/** A 48 kHz WAV file of numChannels channels of 16-bit PCM (or 32-bit float when bitsPerSample is
    32) whose data chunk declares declaredDataBytes while the file holds only heldFrames frames
    after it: a file cut short, or a header that lies. Above 32 bits the declared size goes into
    an RF64 ds64 chunk. Small on disk whatever it declares.
*/
inline bool writeWavDeclaring (const juce::File& file, int numChannels, int bitsPerSample, juce::uint64 declaredDataBytes, int heldFrames)
{
    const auto rf64 = declaredDataBytes > 0xffffffffu;
    const auto bytesPerFrame = numChannels * bitsPerSample / 8;
    juce::MemoryOutputStream out;
    out.write (rf64 ? "RF64" : "RIFF", 4);
    out.writeInt (rf64 ? -1 : (int) (juce::uint32) (36 + declaredDataBytes));
    out.write ("WAVE", 4);

    if (rf64)
    {
        out.write ("ds64", 4);
        out.writeInt (28);
        out.writeInt64 ((juce::int64) (declaredDataBytes + 72));
        out.writeInt64 ((juce::int64) declaredDataBytes);
        out.writeInt64 ((juce::int64) (declaredDataBytes / (juce::uint64) bytesPerFrame));
        out.writeInt (0);
    }

    out.write ("fmt ", 4);
    out.writeInt (16);
    out.writeShort (bitsPerSample == 32 ? 3 : 1);
    out.writeShort ((short) numChannels);
    out.writeInt (48000);
    out.writeInt (48000 * bytesPerFrame);
    out.writeShort ((short) bytesPerFrame);
    out.writeShort ((short) bitsPerSample);
    out.write ("data", 4);
    out.writeInt (rf64 ? -1 : (int) (juce::uint32) declaredDataBytes);

    for (int i = 0; i < heldFrames; ++i)
        for (int c = 0; c < numChannels; ++c)
            if (bitsPerSample == 32)
                out.writeFloat (declaringWavSample (32, i, c));
            else
                out.writeShort ((short) std::lround (declaringWavSample (16, i, c) * 32768.0f));

    return file.replaceWithData (out.getData(), out.getDataSize());
}

} // namespace orvane::test
