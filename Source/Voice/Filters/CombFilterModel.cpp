#include "Voice/Filters/CombFilterModel.h"

namespace ORVANEFilters
{

namespace
{
// JUCE's state-variable defaults, which the damping filter holds until the first settings.
constexpr float initialDampingHz = 1000.0f;
constexpr float dampingResonance = 0.70710678f;

constexpr float loopGainScale = 0.98f;
constexpr float maximumDiffusionCoefficient = 0.75f;
constexpr float minimumCombHz = 20.0f;
constexpr float maximumCombDivisor = 2.1f;
constexpr float displayFeedbackScale = 0.99f;
} // namespace

CombFilterModel::CombFilterModel()
{
    damping.design (initialDampingHz, dampingResonance, sampleRate);
}

void CombFilterModel::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;
    delayLine.prepare (spec);
    maximumDelay = (int) (sampleRate * maximumDelaySeconds);
    delayLine.setMaximumDelayInSamples (maximumDelay + 1);
    dampingState.resize (spec.numChannels);
    damping.design (limitToStableFrequency (dampingHz, sampleRate), dampingResonance, sampleRate);
    reset();
}

void CombFilterModel::reset() noexcept
{
    delayLine.reset();
    std::fill (dampingState.begin(), dampingState.end(), TptState {});

    for (auto& d : diffusers)
        d.previousInput = d.previousOutput = 0.0f;
}

float CombFilterModel::getTargetDelaySamples() const noexcept
{
    return juce::jlimit (0.0f, (float) (getRingSize() - 4), (float) sampleRate / combFrequency);
}

void CombFilterModel::process (const juce::dsp::AudioBlock<float>& block) noexcept
{
    juce::ScopedNoDenormals noDenormals;

    const auto nextDelay = getTargetDelaySamples();
    const auto numChannels = std::min ({ block.getNumChannels(), (size_t) maximumChannels, dampingState.size() });
    const auto numSamples = (int) block.getNumSamples();
    const auto loopGain = feedback * loopGainScale;
    const auto sign = invertedFeedback ? -1.0f : 1.0f;
    const auto d = damping;

    for (size_t ch = 0; ch < numChannels; ++ch)
    {
        auto* data = block.getChannelPointer (ch);
        auto diffuser = diffusers[ch];
        auto dampingFilter = dampingState[ch];
        const auto channel = (int) ch;

        for (int i = 0; i < numSamples; ++i)
        {
            const auto x = data[i];
            const auto w = delayLine.popSample (channel);
            const auto g = std::tanh ((w + x) * loopGain);
            const auto y = diffuser.coefficient * g + diffuser.previousInput
                           - diffuser.coefficient * diffuser.previousOutput;
            diffuser.previousInput = g;
            diffuser.previousOutput = y;
            const auto u = dampingFilter.process (d, y).lowPass;
            delayLine.pushSample (channel, u * sign + x);
            data[i] = w + x;
        }

        diffusers[ch] = diffuser;
        dampingState[ch] = dampingFilter;
    }

    delayLine.setDelay (juce::jlimit (0.0f, (float) (getRingSize() - 2), nextDelay));
}

void CombFilterModel::setParameters (float cutoffHz, float resonance, float drive, int character,
                                     float noteFrequencyHz) noexcept
{
    const auto semitones = (cutoffHz - 20.0f) * 48.0f / 19980.0f - 24.0f;
    const auto f = noteFrequencyHz * std::pow (2.0f, semitones / 12.0f);

    // A missing or non-finite note frequency lands on the lowest pitch rather than
    // reaching the delay arithmetic.
    combFrequency = f >= minimumCombHz ? std::min (f, (float) sampleRate / maximumCombDivisor) : minimumCombHz;

    feedback = resonance;
    invertedFeedback = drive < 0.5f;
    diffusion = std::abs (drive - 0.5f) * 2.0f;

    for (auto& d : diffusers)
        d.coefficient = juce::jlimit (0.0f, maximumDiffusionCoefficient, diffusion);

    dampingHz = 18000.0f - (float) character * 17400.0f / 3.0f;
    damping.design (limitToStableFrequency (dampingHz, sampleRate), dampingResonance, sampleRate);
}

double CombFilterModel::getMagnitudeForFrequency (double frequencyHz, double) const
{
    const auto b = (double) displayFeedbackScale * feedback * (invertedFeedback ? -1.0 : 1.0);
    const auto e = 1.0 - 2.0 * b * std::cos (juce::MathConstants<double>::twoPi * frequencyHz / combFrequency) + b * b;
    return e < 1.0e-9 ? 1.0 : 1.0 / std::sqrt (e);
}

void CombFilterModel::restoreInitialState() noexcept
{
    for (auto& d : diffusers)
        d.coefficient = 0.5f;

    combFrequency = 1000.0f;
    feedback = 0.0f;
    diffusion = 0.0f;
    invertedFeedback = false;
    dampingHz = initialDampingHz;
    damping.design (limitToStableFrequency (dampingHz, sampleRate), dampingResonance, sampleRate);
    delayLine.setDelay (0.0f);
    reset();
}

} // namespace ORVANEFilters
