#include "EQ.h"

#include "Parameters/ModulationDepth.h"

#include <cmath>

namespace
{
    const juce::NormalisableRange<float> unitRange { 0.0f, 1.0f };
    const juce::NormalisableRange<float> qRange { 0.1f, 18.0f, 0.0f, 0.5f };

    constexpr float bandRangeDb = 24.0f;            // a gain of 0..1 spans -12..+12 dB
    constexpr float lowShelfHz = 150.0f;
    constexpr float highShelfHz = 4000.0f;
    constexpr float shelfQ = 0.707f;
    constexpr float lowestMidHz = 200.0f;
    constexpr float midFrequencySpan = 25.0f;       // 200 Hz .. 5 kHz

    float gainDb (float value, float offset) noexcept
    {
        return (applyModulationDepth (value, offset, unitRange) - 0.5f) * bandRangeDb;
    }

    float gainFactor (float decibels) noexcept
    {
        return juce::Decibels::decibelsToGain (decibels, -1000.0f);
    }

    juce::dsp::IIR::Coefficients<float>::Ptr makeUnityCoefficients()
    {
        return new juce::dsp::IIR::Coefficients<float> (1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f);
    }
} // namespace

EQ::EQ()
{
    lowShelf.state = makeUnityCoefficients();
    peak.state = makeUnityCoefficients();
    highShelf.state = makeUnityCoefficients();
}

//==============================================================================
void EQ::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;

    const auto used = limits.prepare (spec, maxChannels);

    if (! used)
        return;

    for (auto* band : { &lowShelf, &peak, &highShelf })
    {
        band->prepare (*used);
        band->reset();
    }

    updateCoefficients (true);
    limits.accept (*used);
}

void EQ::updateParameters (const ParameterSnapshot& snapshot) noexcept
{
    chainPosition = readChainPosition (snapshot);
    const auto lane = (size_t) chainPosition;
    const auto& slots = snapshot.fxSlots;

    lowGain = slots.eqLowGain[lane];
    midFreq = slots.eqMidFreq[lane];
    midGain = slots.eqMidGain[lane];
    midQ = slots.eqMidQ[lane];
    highGain = slots.eqHighGain[lane];
}

void EQ::updateModulatedParameters (const ModulatedFxBlock& offsets) noexcept
{
    lowOffset = offsets.get (FxModTarget::eqLow, chainPosition);
    midFreqOffset = offsets.get (FxModTarget::eqMidFreq, chainPosition);
    midGainOffset = offsets.get (FxModTarget::eqMidGain, chainPosition);
    midQOffset = offsets.get (FxModTarget::eqMidQ, chainPosition);
    highOffset = offsets.get (FxModTarget::eqHigh, chainPosition);
}

void EQ::updateCoefficients (bool force) noexcept
{
    if (! (sampleRate > 0.0))
        return;

    const auto lowDb = gainDb (lowGain, lowOffset);
    const auto midDb = gainDb (midGain, midGainOffset);
    const auto highDb = gainDb (highGain, highOffset);
    const auto midHz = lowestMidHz * std::pow (midFrequencySpan, applyModulationDepth (midFreq, midFreqOffset, unitRange));
    const auto q = applyModulationDepth (midQ, midQOffset, qRange);

    using fxmath::approximatelyEqual;

    if (! force && approximatelyEqual (lowDb, lastLowDb) && approximatelyEqual (midDb, lastMidDb)
        && approximatelyEqual (highDb, lastHighDb) && approximatelyEqual (midHz, lastMidHz) && approximatelyEqual (q, lastMidQ))
        return;

    lastLowDb = lowDb;
    lastMidDb = midDb;
    lastHighDb = highDb;
    lastMidHz = midHz;
    lastMidQ = q;

    using Design = juce::dsp::IIR::ArrayCoefficients<float>;
    using fxmath::limitDesignFrequency;

    *lowShelf.state = Design::makeLowShelf (sampleRate, limitDesignFrequency (lowShelfHz, sampleRate), shelfQ, gainFactor (lowDb));
    *peak.state = Design::makePeakFilter (sampleRate, limitDesignFrequency (midHz, sampleRate), q, gainFactor (midDb));
    *highShelf.state = Design::makeHighShelf (sampleRate, limitDesignFrequency (highShelfHz, sampleRate), shelfQ, gainFactor (highDb));
}

//==============================================================================
void EQ::process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    auto block = limits.usableBlock (context);

    if (block.getNumSamples() == 0)
        return;

    updateCoefficients (false);

    const juce::dsp::ProcessContextReplacing<float> used (block);

    lowShelf.process (used);
    peak.process (used);
    highShelf.process (used);
}
