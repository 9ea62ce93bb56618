#include "Voice/Filters/MultiModeLadderModel.h"

#include "Voice/Filters/FilterDesign.h"

namespace ORVANEFilters
{

namespace
{
constexpr double rampSeconds = 0.005;
constexpr float third = 1.0f / 3.0f;

// The display raises the two-pole magnitude to 0.5 (6 dB per octave) .. 2 (24 dB).
constexpr float displayQPerResonance = 14.293f;
constexpr float displayMinimumQ = 0.707f;

constexpr float tanhSaturation = 10.0f;

/** One sample of a channel, u = tanh (D (x K - s4 B)) and s += e (in - s) for each pole,
    arranged for the chain of dependent operations from one sample's feedback to the next
    (the whole cost of this filter) and equal to the plain form up to rounding: the drive is
    spread over input and feedback with fastTanh's halving folded into both gains, and each
    pole is taken as s (1 - e) + e in, whose first product waits on nothing.
*/
inline float processLadderSample (std::array<float, 5>& s, float x, float e, float keep, float halfInputGain,
                                  float halfFeedbackGain, const std::array<float, 4>& taps) noexcept
{
    const auto u = fastTanhOfDouble (clampMagnitude (x * halfInputGain - s[4] * halfFeedbackGain, 0.5f * tanhSaturation));
    s[0] = s[0] * keep + e * u;
    s[1] = s[1] * keep + e * s[0];
    s[2] = s[2] * keep + e * s[1];
    s[3] = s[3] * keep + e * s[2];
    s[4] = s[3];
    return taps[0] * s[0] + taps[1] * s[1] + taps[2] * s[2] + taps[3] * s[3];
}
} // namespace

void MultiModeLadderModel::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;
    state.resize (spec.numChannels, ChannelState {});

    const auto steps = (int) std::floor (sampleRate * rampSeconds);

    for (auto* ramp : { &cutoffRamp, &resonanceRamp, &slopeRamp, &driveRamp })
        ramp->reset (steps);

    reset();
}

void MultiModeLadderModel::reset() noexcept
{
    for (auto& s : state)
        s.fill (0.0f);
}

void MultiModeLadderModel::setCutoffCoefficients (Coefficients& c, float cutoffHz) const noexcept
{
    c.e = onePoleCoefficientOfAngle (juce::MathConstants<float>::pi * limitToStableFrequency (cutoffHz, sampleRate)
                                     / (float) sampleRate);
    c.keep = 1.0f - c.e;
}

MultiModeLadderModel::Coefficients MultiModeLadderModel::makeCoefficients (float cutoffHz, float resonanceValue,
                                                                           float slopeValue,
                                                                           float driveValue) const noexcept
{
    Coefficients c {};
    setCutoffCoefficients (c, cutoffHz);
    c.feedback = 4.0f * resonanceValue;
    c.inputScale = 1.0f - 0.4f * resonanceValue;
    c.driveGain = 4.0f * driveValue + 1.0f;
    c.halfInputGain = 0.5f * c.driveGain * c.inputScale;
    c.halfFeedbackGain = 0.5f * c.driveGain * c.feedback;

    c.tapWeights = {};

    if (slopeValue <= third)
    {
        const auto s = slopeValue / third;
        c.tapWeights[0] = 1.0f - s;
        c.tapWeights[1] = s;
    }
    else if (slopeValue <= 2.0f * third)
    {
        const auto s = (slopeValue - third) / third;
        c.tapWeights[1] = 1.0f - s;
        c.tapWeights[2] = s;
    }
    else
    {
        const auto s = (slopeValue - 2.0f * third) / third;
        c.tapWeights[2] = 1.0f - s;
        c.tapWeights[3] = s;
    }

    return c;
}

void MultiModeLadderModel::process (const juce::dsp::AudioBlock<float>& block) noexcept
{
    ScopedDenormalFlush noDenormals;

    const auto numChannels = std::min (block.getNumChannels(), state.size());
    const auto numSamples = (int) block.getNumSamples();

    const auto ramping = cutoffRamp.isSmoothing() || resonanceRamp.isSmoothing() || slopeRamp.isSmoothing()
                         || driveRamp.isSmoothing();

    if (! ramping)
    {
        // Settled: one design serves the whole block, and each channel runs on its own.
        const auto c = makeCoefficients (cutoffRamp.getTargetValue(), resonanceRamp.getTargetValue(),
                                         slopeRamp.getTargetValue(), driveRamp.getTargetValue());

        processChannelsInPairs (block, numChannels, state.data(), [&c] (ChannelState& s, float x) noexcept
        {
            return processLadderSample (s, x, c.e, c.keep, c.halfInputGain, c.halfFeedbackGain, c.tapWeights);
        });

        return;
    }

    // Usually only the cutoff moves; the other settings then stay at their targets, and only
    // the cutoff's part of the design is redone sample by sample.
    const bool onlyCutoff = ! (resonanceRamp.isSmoothing() || slopeRamp.isSmoothing() || driveRamp.isSmoothing());
    auto c = makeCoefficients (cutoffRamp.getTargetValue(), resonanceRamp.getTargetValue(), slopeRamp.getTargetValue(),
                               driveRamp.getTargetValue());

    for (int i = 0; i < numSamples; ++i)
    {
        if (onlyCutoff)
            setCutoffCoefficients (c, cutoffRamp.getNextValue());
        else
            c = makeCoefficients (cutoffRamp.getNextValue(), resonanceRamp.getNextValue(), slopeRamp.getNextValue(),
                                  driveRamp.getNextValue());

        for (size_t ch = 0; ch < numChannels; ++ch)
        {
            auto* data = block.getChannelPointer (ch);
            data[i] = processLadderSample (state[ch], data[i], c.e, c.keep, c.halfInputGain, c.halfFeedbackGain,
                                           c.tapWeights);
        }
    }
}

void MultiModeLadderModel::setParameters (float cutoffHz, float newResonance, float newDrive, int character,
                                          float) noexcept
{
    cutoff = cutoffHz;
    resonance = newResonance;
    drive = newDrive;
    slope = (float) character / 3.0f;

    cutoffRamp.setTargetValue (cutoff);
    resonanceRamp.setTargetValue (resonance);
    driveRamp.setTargetValue (drive);
    slopeRamp.setTargetValue (slope);
}

double MultiModeLadderModel::getMagnitudeForFrequency (double frequencyHz, double displayRate) const
{
    const auto q = resonance * displayQPerResonance + displayMinimumQ;
    const auto design = juce::dsp::IIR::ArrayCoefficients<float>::makeLowPass (
        displayRate, limitToStableFrequency (cutoff, displayRate), q);
    return std::pow (getBiquadMagnitude (design, frequencyHz, displayRate), (double) slope * 1.5 + 0.5);
}

void MultiModeLadderModel::restoreInitialState() noexcept
{
    cutoff = 1000.0f;
    resonance = 0.0f;
    slope = 1.0f;
    drive = 0.0f;

    for (auto* ramp : { &cutoffRamp, &resonanceRamp, &slopeRamp, &driveRamp })
        ramp->setCurrentAndTargetValue (0.0f);

    reset();
}

} // namespace ORVANEFilters
