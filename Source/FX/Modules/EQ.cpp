/*
 * Filters a block in place through three IIR bands in series, tuned by five modulated controls.
 * updateParameters just reads the control rows; process derives decibels, frequency and Q from
 * them at the start of a block and redesigns the filters when one has moved. prepare sets the
 * sample rate that the designs depend on, so it has to come before process.
 */
#include "EQ.h"

#include <cmath>

namespace
{
    // The rows of fxtables::eq.
    namespace rows { enum : std::size_t { lowGain, midFreq, midGain, midQ, highGain }; }

    constexpr float bandRangeDb = 24.0f;            // a gain of 0..1 spans -12..+12 dB
    constexpr float lowShelfHz = 150.0f;
    constexpr float highShelfHz = 4000.0f;
    constexpr float shelfQ = 0.707f;
    constexpr float lowestMidHz = 200.0f;
    constexpr float midFrequencySpan = 25.0f;       // 200 Hz .. 5 kHz

    float gainDb (float modulatedGain) noexcept
    {
        return (modulatedGain - 0.5f) * bandRangeDb;
    }

    // The -1000 dB floor lies far below the -12 dB a control reaches, so no setting is turned into
    // a gain of zero. A control at 0.75 gives 6 dB, a factor of about 2.
    float gainFactor (float decibels) noexcept
    {
        return juce::Decibels::decibelsToGain (decibels, -1000.0f);
    }

    // The arguments are b0, b1, b2, a0, a1, a2, so the output equals the input until the first
    // real design.
    juce::dsp::IIR::Coefficients<float>::Ptr makeUnityCoefficients()
    {
        return new juce::dsp::IIR::Coefficients<float> (1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f);
    }
} // namespace

EQ::EQ()
    : TableFxModule (fxtables::eq, { 0.5f, 0.5f, 0.5f, 1.0f, 0.5f })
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
        // Clears the filter memory, so audio from before prepare cannot ring on.
        band->reset();
    }

    // Forced because the sample rate is not among the compared values: a new rate with unchanged
    // controls would otherwise keep the old coefficients.
    updateCoefficients (true);
    limits.accept (*used);
}

void EQ::updateParameters (const ParameterSnapshot& snapshot) noexcept
{
    readParameterRows (snapshot);
}

void EQ::updateCoefficients (bool force) noexcept
{
    // Written as a negation so that a NaN rate is turned away too.
    if (! (sampleRate > 0.0))
        return;

    const auto lowDb = gainDb (parameters.modulated (rows::lowGain));
    const auto midDb = gainDb (parameters.modulated (rows::midGain));
    const auto highDb = gainDb (parameters.modulated (rows::highGain));
    const auto midHz = lowestMidHz * std::pow (midFrequencySpan, parameters.modulated (rows::midFreq));
    const auto q = parameters.modulated (rows::midQ);

    using fxmath::approximatelyEqual;

    if (! force && approximatelyEqual (lowDb, lastLowDb) && approximatelyEqual (midDb, lastMidDb)
        && approximatelyEqual (highDb, lastHighDb) && approximatelyEqual (midHz, lastMidHz) && approximatelyEqual (q, lastMidQ))
        return;

    // These are the values last designed for, not those of the previous block, so a slow drift is
    // measured from the last design.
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

    // The context replaces its input, so each later band filters the output of the one before.
    lowShelf.process (used);
    peak.process (used);
    highShelf.process (used);
}
