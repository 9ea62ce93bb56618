#include "Chorus.h"

#include "Parameters/ModulationDepth.h"

#include <cmath>

namespace
{
    const juce::NormalisableRange<float> delayRange { 1.0f, 100.0f };

    constexpr double maxDelaySeconds = 0.12;    // the centre delay's 100 ms plus the 10 ms swing
    constexpr float sweepMs = 10.0f;            // at full depth
} // namespace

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
{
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
    chainPosition = readChainPosition (snapshot);
    const auto lane = (size_t) chainPosition;
    const auto& s = snapshot.fxSlots;

    values = { s.chorusRate[lane], s.chorusDepth[lane], s.chorusFeedback[lane], s.chorusMix[lane] };
    centreDelayMs = s.chorusCentreDelay[lane];
}

void Chorus::updateModulatedParameters (const ModulatedFxBlock& block) noexcept
{
    offsets = { block.get (FxModTarget::chorusRate, chainPosition), block.get (FxModTarget::chorusDepth, chainPosition),
                block.get (FxModTarget::chorusFeedback, chainPosition), block.get (FxModTarget::chorusMix, chainPosition) };
    delayOffset = block.get (FxModTarget::chorusCentreDelay, chainPosition);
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

    const auto working = applyModulationFxOffsets (values, offsets);
    const auto delayMs = applyModulationDepth (centreDelayMs, delayOffset, delayRange);

    // Stepped once per interval, each oscillator runs that many times faster.
    for (auto* lfo : { &sineLfo, &cosineLfo })
        lfo->oscillator.setFrequency (working.rate * (float) lfoInterval, true);

    const auto samplesPerMs = (float) (sampleRate * 0.001);
    const auto sweep = working.depth * sweepMs;

    for (size_t i = 0; i < numSamples; ++i)
    {
        const auto leftDelay = juce::jmax (1.0f, (sweep * sineLfo.step() + delayMs) * samplesPerMs);
        const auto otherDelay = numChannels > 1 ? juce::jmax (1.0f, (sweep * cosineLfo.step() + delayMs) * samplesPerMs)
                                                : leftDelay;

        for (size_t c = 0; c < numChannels; ++c)
        {
            auto& sample = block.getChannelPointer (c)[i];
            const auto x = sample;
            const auto y = line.popSample ((int) c, c == 0 ? leftDelay : otherDelay);
            line.pushSample ((int) c, x + y * working.feedback);
            sample = (1.0f - working.mix) * x + working.mix * y;
        }
    }

    telemetry.capture (block, working);
}
