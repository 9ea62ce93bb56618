#include "Voice/Filters/SemFilterModel.h"

namespace ORVANEFilters
{

namespace
{
constexpr double rampSeconds = 0.005;
constexpr float qPerResonance = 24.5f;
constexpr float minimumQ = 0.5f;
constexpr float changeThreshold = 1.0e-6f;
constexpr float notchScale = 0.7071f;

inline float toQ (float resonance) noexcept { return resonance * qPerResonance + minimumQ; }

inline void followIfMoved (float value, float& lastSeen, juce::SmoothedValue<float>& ramp, float target) noexcept
{
    if (std::abs (value - lastSeen) > changeThreshold)
    {
        lastSeen = value;
        ramp.setTargetValue (target);
    }
}

inline float processSemSample (SvfStepState& s, float x, const SvfStepCoefficients& c, float inputGain,
                               float outputGain, float notchWeight, float lowPassWeight,
                               float bandPassWeight) noexcept
{
    const auto o = s.process (c, std::tanh (x * inputGain));
    const auto notch = (o.lowPass + o.highPass) * notchScale;
    return (notch * notchWeight + o.lowPass * lowPassWeight + o.bandPass * bandPassWeight) * outputGain;
}
} // namespace

void SemFilterModel::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;
    state.resize (spec.numChannels);

    const auto steps = (int) std::floor (sampleRate * rampSeconds);

    for (auto* ramp : { &cutoffRamp, &qRamp, &driveRamp, &morphRamp })
        ramp->reset (steps);

    reset();
}

void SemFilterModel::reset() noexcept
{
    std::fill (state.begin(), state.end(), SvfStepState {});

    lastCutoff = cutoff;
    lastResonance = resonance;
    lastDrive = drive;
    lastMorph = morph;

    cutoffRamp.setCurrentAndTargetValue (cutoff);
    qRamp.setCurrentAndTargetValue (toQ (resonance));
    driveRamp.setCurrentAndTargetValue (drive);
    morphRamp.setCurrentAndTargetValue (morph);
}

SemFilterModel::SampleSettings SemFilterModel::makeSettings (float cutoffHz, float q, float driveValue,
                                                             float morphValue) const noexcept
{
    SampleSettings s;
    s.c.design (limitToStableFrequency (cutoffHz, sampleRate), std::max (q, 0.0001f), sampleRate);
    s.inputGain = 1.0f + 4.0f * driveValue;
    s.outputGain = 1.0f / (1.0f + 0.5f * driveValue);

    const auto m = getMorphAngle (morphValue);
    const auto sinT = std::sin (m.angle);
    const auto cosT = std::cos (m.angle);
    s.notchWeight = m.secondHalf ? cosT : sinT;
    s.lowPassWeight = m.secondHalf ? 0.0f : cosT;
    s.bandPassWeight = m.secondHalf ? sinT : 0.0f;
    return s;
}

void SemFilterModel::process (const juce::dsp::AudioBlock<float>& block) noexcept
{
    juce::ScopedNoDenormals noDenormals;

    followIfMoved (cutoff, lastCutoff, cutoffRamp, cutoff);
    followIfMoved (resonance, lastResonance, qRamp, toQ (resonance));
    followIfMoved (drive, lastDrive, driveRamp, drive);
    followIfMoved (morph, lastMorph, morphRamp, morph);

    const auto numChannels = std::min (block.getNumChannels(), state.size());
    const auto numSamples = (int) block.getNumSamples();

    const auto ramping = cutoffRamp.isSmoothing() || qRamp.isSmoothing() || driveRamp.isSmoothing()
                         || morphRamp.isSmoothing();

    if (! ramping)
    {
        const auto p = makeSettings (cutoffRamp.getTargetValue(), qRamp.getTargetValue(),
                                     driveRamp.getTargetValue(), morphRamp.getTargetValue());

        for (size_t ch = 0; ch < numChannels; ++ch)
        {
            auto* data = block.getChannelPointer (ch);
            auto s = state[ch];

            for (int i = 0; i < numSamples; ++i)
                data[i] = processSemSample (s, data[i], p.c, p.inputGain, p.outputGain, p.notchWeight,
                                            p.lowPassWeight, p.bandPassWeight);

            state[ch] = s;
        }

        return;
    }

    for (int i = 0; i < numSamples; ++i)
    {
        const auto p = makeSettings (cutoffRamp.getNextValue(), qRamp.getNextValue(), driveRamp.getNextValue(),
                                     morphRamp.getNextValue());

        for (size_t ch = 0; ch < numChannels; ++ch)
        {
            auto* data = block.getChannelPointer (ch);
            data[i] = processSemSample (state[ch], data[i], p.c, p.inputGain, p.outputGain, p.notchWeight,
                                        p.lowPassWeight, p.bandPassWeight);
        }
    }
}

void SemFilterModel::setParameters (float cutoffHz, float newResonance, float newDrive, int character,
                                    float) noexcept
{
    cutoff = cutoffHz;
    resonance = newResonance;
    drive = newDrive;
    morph = (float) character / 3.0f;
}

double SemFilterModel::getMagnitudeForFrequency (double frequencyHz, double displayRate) const
{
    using Design = juce::dsp::IIR::ArrayCoefficients<float>;
    const auto q = toQ (resonance);
    const auto fc = limitToStableFrequency (cutoff, displayRate);
    const auto lp = getBiquadMagnitude (Design::makeLowPass (displayRate, fc, q), frequencyHz, displayRate);
    const auto hp = getBiquadMagnitude (Design::makeHighPass (displayRate, fc, q), frequencyHz, displayRate);
    const auto bp = getBiquadMagnitude (Design::makeBandPass (displayRate, fc, q), frequencyHz, displayRate);
    const auto notch = (hp + lp) * 0.70710678118;

    const auto m = getMorphAngle (morph);

    if (! m.secondHalf)
        return std::sin (m.angle) * notch + std::cos (m.angle) * lp;

    return std::cos (m.angle) * notch + std::sin (m.angle) * bp;
}

void SemFilterModel::restoreInitialState() noexcept
{
    cutoff = 1000.0f;
    resonance = 0.1f;
    drive = 0.0f;
    morph = 0.0f;
    reset();
}

} // namespace ORVANEFilters
