#include "Voice/Filters/LadderFilterModel.h"

#include "Voice/Filters/FilterDesign.h"

namespace ORVANEFilters
{

namespace
{
// The cutoff JUCE's ladder starts from; a freshly selected ladder glides from here.
constexpr float juceLadderDefaultCutoffHz = 200.0f;

constexpr float preDriveRange = 7.0f;
constexpr float preDriveCutoffBoost = 0.5f;
constexpr float softCurveGain = 0.8f;
constexpr float negativeHalfGain = 0.4f;

float getPreDriveGain (float drive, float cutoffHz) noexcept
{
    const auto logMinimum = std::log10 (minimumCutoffHz);
    const auto cutoffShare = (std::log10 (cutoffHz) - logMinimum) / (std::log10 (maximumCutoffHz) - logMinimum);
    return (1.0f + preDriveCutoffBoost * cutoffShare) * (1.0f + preDriveRange * drive);
}

/** Gain of the pre-drive curve at the fundamental of a quiet sine. The asymmetric curve is
    0.7 v + 0.3 |v| near rest, and |v| of a sine holds no fundamental.
*/
double getPreDriveSmallSignalGain (float drive, float cutoffHz, int character) noexcept
{
    const auto g = (double) getPreDriveGain (drive, cutoffHz);

    switch (character)
    {
        case 1:  return softCurveGain * g;
        case 2:  return 0.5 * (1.0 + negativeHalfGain) * g;
        case 3:  return juce::MathConstants<double>::halfPi * g;
        default: return g;
    }
}

template <typename Shaper>
void shapeBlock (const juce::dsp::AudioBlock<float>& block, Shaper shaper) noexcept
{
    for (size_t ch = 0; ch < block.getNumChannels(); ++ch)
    {
        auto* data = block.getChannelPointer (ch);

        for (size_t i = 0; i < block.getNumSamples(); ++i)
            data[i] = shaper (data[i]);
    }
}

/*  The ladder's own design, as juce::dsp::LadderFilter builds it for its default drive of
    1.2 in LPF24 mode: input and feedback saturators with their gain compensation, the
    feedback scaled from resonance 0..1 to 0.1..1, half of the input added back against the
    feedback, and an output gain of 1.2. Each stage is (b0 + b1 z^-1) / (1 - a1 z^-1) with
    a1 = exp (-2 pi fc / fs), b0 = 0.769 (1 - a1), b1 = 0.231 (1 - a1).
*/
constexpr double ladderDrive = 1.2;
constexpr double ladderOutputGain = 1.2;
constexpr double ladderInputCompensation = 0.5;
const double ladderInputGain = std::pow (ladderDrive, -2.642) * 0.6103 + 0.3903;
const double ladderFeedbackDrive = ladderDrive * 0.04 + 0.96;
const double ladderFeedbackGain = std::pow (ladderFeedbackDrive, -2.642) * 0.6103 + 0.3903;

// The saturators read a 128-point tanh table over -5..5 with linear interpolation; rest
// falls midway between two points, so the slope there is tanh (h) / h for the half step h.
const double saturationTableHalfStep = 5.0 / 127.0;
const double saturationTableSlope = std::tanh (saturationTableHalfStep) / saturationTableHalfStep;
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
    applyPreDrive (block, drive, cutoff, character);
    auto replaced = block;
    filter.process (juce::dsp::ProcessContextReplacing<float> (replaced));
}

void LadderFilterModel::applyPreDrive (const juce::dsp::AudioBlock<float>& block, float drive, float cutoffHz,
                                       int character) noexcept
{
    const auto g = getPreDriveGain (drive, cutoffHz);

    switch (character)
    {
        case 1:
            shapeBlock (block, [g] (float x) { return fastTanh (softCurveGain * g * x); });
            break;
        case 2:
            shapeBlock (block, [g] (float x)
            {
                const auto v = g * x;
                return v > 0.0f ? fastTanh (v) : negativeHalfGain * fastTanh (v);
            });
            break;
        case 3:
            shapeBlock (block, [g] (float x) { return std::sin (g * x * juce::MathConstants<float>::halfPi); });
            break;
        default:
            block.multiplyBy (g);
            break;
    }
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

StereoResponse LadderFilterModel::getResponseForFrequency (double frequencyHz, double displayRate) const
{
    // The small-signal response of the pre-drive and the ladder.
    const auto a1 = std::exp (-juce::MathConstants<double>::twoPi * limitToStableFrequency (cutoff, displayRate) / displayRate);
    const auto z = getUnitDelay (frequencyHz, displayRate);
    const auto stage = (1.0 - a1) * (0.76923076923 + 0.23076923076 * z) / (1.0 - a1 * z);
    const auto cascade = std::pow (stage, 4);
    const auto feedback = juce::jmap ((double) resonance, 0.1, 1.0) * 4.0;
    const auto input = ladderInputGain * ladderDrive * saturationTableSlope;
    const auto loop = 1.0 + feedback * ladderFeedbackGain * ladderFeedbackDrive * saturationTableSlope * z * cascade;
    const auto ladder = ladderOutputGain * input * (1.0 + feedback * ladderInputCompensation) * cascade / loop;
    return StereoResponse::mono (getPreDriveSmallSignalGain (drive, cutoff, character) * ladder);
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
