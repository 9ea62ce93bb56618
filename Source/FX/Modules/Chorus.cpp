/*
 * Mixes each channel with a delayed copy of itself whose length is moved by a slow oscillator.
 * prepare sizes the delay line and restarts the oscillators, updateParameters reads the rows, and
 * process reads the line, feeds it and blends the result sample by sample. When prepare gets no
 * usable spec it returns early with the telemetry at zero channels; the limits are accepted last,
 * once everything else is ready.
 */
#include "Chorus.h"


#include <cmath>

namespace
{
    // The rows of fxtables::chorus.
    namespace rows { enum : std::size_t { rate, depth, feedback, mix, centreDelay }; }

    constexpr double maxDelaySeconds = 0.12;    // the centre delay's 100 ms plus the 10 ms swing
    constexpr float sweepMs = 10.0f;            // at full depth
} // namespace

// Holds its value between steps, across block borders too; a countdown of 0 makes the first call
// compute at once.
float Chorus::Lfo::step() noexcept
{
    if (countdown < 1)
    {
        value = oscillator.processSample (0.0f);
        countdown = lfoInterval;
    }

    --countdown;
    return value;
}

Chorus::Chorus()
    : TableFxModule (fxtables::chorus, { 0.5f, 0.35f, 0.0f, 0.0f, 7.0f })
{
    // The sine is computed directly, while the cosine reads a 128-point table.
    sineLfo.oscillator.initialise ([] (float x) { return std::sin (x); });
    cosineLfo.oscillator.initialise ([] (float x) { return std::cos (x); }, 128);
}

//==============================================================================
void Chorus::prepare (const juce::dsp::ProcessSpec& spec)
{
    const auto used = limits.prepare (spec, maxChannels);
    telemetry.prepare (0);

    if (! used)
        return;

    sampleRate = used->sampleRate;
    line.prepare (*used);
    // At 48 kHz this asks for 5760 + 1 samples.
    line.setMaximumDelayInSamples ((int) std::ceil (maxDelaySeconds * sampleRate) + 1);   // JUCE 7 holds one less

    for (auto* lfo : { &sineLfo, &cosineLfo })
    {
        lfo->oscillator.prepare (*used);
        lfo->countdown = 0;
        lfo->value = 0.0f;
    }

    telemetry.prepare ((int) used->numChannels);
    limits.accept (*used);
}

void Chorus::updateParameters (const ParameterSnapshot& snapshot) noexcept
{
    readParameterRows (snapshot);
}

//==============================================================================
void Chorus::process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    auto block = limits.usableBlock (context);
    const auto numSamples = block.getNumSamples();
    const auto numChannels = block.getNumChannels();

    if (numSamples == 0)
        return;

    const juce::ScopedNoDenormals noDenormals;

    const auto working = workingModulationFxState (parameters);
    const auto delayMs = parameters.modulated (rows::centreDelay);

    // Stepped once per interval, each oscillator runs that many times faster.
    for (auto* lfo : { &sineLfo, &cosineLfo })
        lfo->oscillator.setFrequency (working.rate * (float) lfoInterval, true);

    const auto samplesPerMs = (float) (sampleRate * 0.001);
    const auto sweep = working.depth * sweepMs;

    for (size_t i = 0; i < numSamples; ++i)
    {
        // The floor of one sample matters when the swing exceeds the centre: 1 ms at full depth
        // would reach -9 ms.
        const auto leftDelay = juce::jmax (1.0f, (sweep * sineLfo.step() + delayMs) * samplesPerMs);
        // The cosine oscillator advances only when there is a second channel.
        const auto otherDelay = numChannels > 1 ? juce::jmax (1.0f, (sweep * cosineLfo.step() + delayMs) * samplesPerMs)
                                                : leftDelay;

        for (size_t c = 0; c < numChannels; ++c)
        {
            auto& sample = block.getChannelPointer (c)[i];
            const auto x = sample;
            const auto y = line.popSample ((int) c, c == 0 ? leftDelay : otherDelay);
            // Pushed after the read, so the feedback carries the delayed sample just taken.
            line.pushSample ((int) c, x + y * working.feedback);
            sample = (1.0f - working.mix) * x + working.mix * y;
        }
    }

    telemetry.capture (block, working);
}
