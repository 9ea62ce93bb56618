#pragma once

#include "FX/RorizorozEngine.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

namespace orvane::test
{

/** Runs a buffer through a module in blocks of at most blockSize samples, as the chain would. */
inline void processInBlocks (FXModule& module, juce::AudioBuffer<float>& buffer, int blockSize)
{
    for (int start = 0; start < buffer.getNumSamples(); start += blockSize)
    {
        const auto length = juce::jmin (blockSize, buffer.getNumSamples() - start);
        juce::dsp::AudioBlock<float> block (buffer.getArrayOfWritePointers(), (size_t) buffer.getNumChannels(),
                                            (size_t) start, (size_t) length);
        module.process (juce::dsp::ProcessContextReplacing<float> (block));
    }
}

/** One block of the chain as the processor runs it: drain, offsets, parameters, then drain
    again and process, in place on the buffer.
*/
inline void runChainBlock (RorizorozEngine& engine, juce::AudioBuffer<float>& buffer, ParameterSnapshot& snapshot,
                           const ModulatedFxBlock& offsets)
{
    engine.drainCommandQueue();
    engine.updateModulatedParameters (offsets);
    engine.updateParameters (snapshot);
    juce::dsp::AudioBlock<float> block (buffer);
    engine.processChain (juce::dsp::ProcessContextReplacing<float> (block));
}

/** The amplitude of the component at frequencyHz in samples [start, end) of a channel. */
inline double toneAmplitude (const float* samples, int start, int end, double frequencyHz, double sampleRate)
{
    std::complex<double> sum;
    const auto omega = juce::MathConstants<double>::twoPi * frequencyHz / sampleRate;

    for (int i = start; i < end; ++i)
        sum += (double) samples[i] * std::polar (1.0, -omega * i);

    return 2.0 * std::abs (sum) / (double) (end - start);
}

/** The delay, in samples, with which a click sent at sample `sent` comes back within
    [sent + from, sent + to): the centroid of the echo's main lobe (samples above 0.2 of its
    peak), so an interpolated two-sample click counts at its fractional position. Negative when
    nothing above `floor` came back (a read point that steps forward may skip a click).
*/
inline double measureClickDelay (const float* samples, int sent, int from, int to, double floor = 0.3)
{
    double top = 0.0;
    for (int i = sent + from; i < sent + to; ++i)
        top = std::max (top, (double) samples[i]);

    if (top < floor)
        return -1.0;

    double weight = 0.0, moment = 0.0;
    for (int i = sent + from; i < sent + to; ++i)
    {
        if (samples[i] > 0.2 * top)
        {
            weight += samples[i];
            moment += samples[i] * i;
        }
    }

    return moment / weight - sent;
}

/** The gain in dB that a module applies to a steady sine (amplitude 0.1) on both channels,
    measured on the last whole second after a second of settling.
*/
inline double measureGainDb (FXModule& module, double frequencyHz, double sampleRate, int channel = 0)
{
    const int length = (int) (2.0 * sampleRate);
    juce::AudioBuffer<float> buffer (2, length);

    for (int i = 0; i < length; ++i)
        for (int c = 0; c < 2; ++c)
            buffer.setSample (c, i, 0.1f * (float) std::sin (juce::MathConstants<double>::twoPi * frequencyHz * i / sampleRate));

    processInBlocks (module, buffer, 256);

    const int start = length / 2;
    const auto amplitude = toneAmplitude (buffer.getReadPointer (channel), start, length, frequencyHz, sampleRate);
    return 20.0 * std::log10 (amplitude / 0.1);
}

} // namespace orvane::test
