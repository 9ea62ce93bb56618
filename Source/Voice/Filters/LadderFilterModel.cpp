#include "Voice/Filters/LadderFilterModel.h"

#include "Voice/Filters/FilterDesign.h"

namespace ORVANEFilters
{

namespace
{
// The cutoff JUCE's ladder starts from; a freshly selected ladder glides from here.
constexpr float juceLadderDefaultCutoffHz = 200.0f;

// Maps resonance 0..1 to the Q of the two-pole design whose square draws the display.
constexpr float displayQPerResonance = 24.293f;
constexpr float displayMinimumQ = 0.707f;
} // namespace

LadderFilterModel::LadderFilterModel()
{
    filter.setMode (juce::dsp::LadderFilterMode::LPF24);
}

void LadderFilterModel::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;
    filter.prepare (spec);
}

void LadderFilterModel::reset() noexcept
{
    filter.reset();
}

void LadderFilterModel::process (const juce::dsp::AudioBlock<float>& block) noexcept
{
    ScopedDenormalFlush noDenormals;
    auto replaced = block;
    filter.process (juce::dsp::ProcessContextReplacing<float> (replaced));
}

void LadderFilterModel::setParameters (float cutoffHz, float newResonance, float newDrive, int newCharacter,
                                       float) noexcept
{
    cutoff = cutoffHz;
    resonance = newResonance;
    drive = newDrive;
    character = newCharacter;

    filter.setCutoffFrequencyHz (limitToStableFrequency (cutoff, sampleRate));
    filter.setResonance (resonance);
}

double LadderFilterModel::getMagnitudeForFrequency (double frequencyHz, double displayRate) const
{
    const auto q = resonance * displayQPerResonance + displayMinimumQ;
    const auto design = juce::dsp::IIR::ArrayCoefficients<float>::makeLowPass (
        displayRate, limitToStableFrequency (cutoff, displayRate), q);
    const auto twoPole = getBiquadMagnitude (design, frequencyHz, displayRate);
    return twoPole * twoPole;
}

void LadderFilterModel::restoreInitialState() noexcept
{
    cutoff = 20000.0f;
    resonance = 0.0f;
    drive = 0.0f;
    character = 0;
    filter.setCutoffFrequencyHz (juceLadderDefaultCutoffHz);
    filter.setResonance (0.0f);
    filter.reset();
}

} // namespace ORVANEFilters
