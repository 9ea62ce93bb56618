/*
 * Saturates the input with a tanh, runs it through a state-variable filter and mixes the filter's
 * outputs by morph weights. setParameters merely stores the settings; process notices which of
 * them moved, starts their ramps and picks the simplest loop that can follow them. Each channel
 * has its own filter state, while ramps, designs and weights are shared between channels. prepare
 * sizes the states and sets the ramp length, so it must run before process can filter a channel.
 */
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

// Resonance 0 gives Q 0.5, 0.1 gives 2.95 and 1 gives 25.
inline float toQ (float resonance) noexcept { return resonance * qPerResonance + minimumQ; }

// lastSeen changes only when the ramp gets a new target, so slow drift adds up instead of being
// lost: from 0, steps of 0.0000004 pass the threshold on the third call.
inline void followIfMoved (float value, float& lastSeen, juce::SmoothedValue<float>& ramp, float target) noexcept
{
    if (std::abs (value - lastSeen) > changeThreshold)
    {
        lastSeen = value;
        ramp.setTargetValue (target);
    }
}

template <typename Weights>
inline float processSemSample (SvfStepState& s, float x, const SvfStepCoefficients& c, float inputGain,
                               float outputGain, const Weights& w) noexcept
{
    // The tanh sits ahead of the filter, so drive shapes what enters it and not the mixed output.
    const auto o = s.process (c, fastTanh (x * inputGain));
    const auto notch = (o.lowPass + o.highPass) * notchScale;
    return (notch * w.notch + o.lowPass * w.lowPass + o.bandPass * w.bandPass) * outputGain;
}
} // namespace

void SemFilterModel::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;
    state.resize (spec.numChannels);

    // 240 steps at 48 kHz.
    const auto steps = (int) std::floor (sampleRate * rampSeconds);

    for (auto* ramp : { &cutoffRamp, &qRamp, &driveRamp, &morphRamp })
        ramp->reset (steps);

    reset();
}

void SemFilterModel::reset() noexcept
{
    std::fill (state.begin(), state.end(), SvfStepState {});
    takeSettingsAtOnce();
}

void SemFilterModel::takeSettingsAtOnce() noexcept
{
    // The last-seen values move together with the ramps, so the next process compares against what
    // the ramps really hold.
    lastCutoff = cutoff;
    lastResonance = resonance;
    lastDrive = drive;
    lastMorph = morph;

    cutoffRamp.setCurrentAndTargetValue (cutoff);
    qRamp.setCurrentAndTargetValue (toQ (resonance));
    driveRamp.setCurrentAndTargetValue (drive);
    morphRamp.setCurrentAndTargetValue (morph);
}

SemFilterModel::MorphWeights SemFilterModel::getMorphWeights (float morphValue) noexcept
{
    const auto m = getMorphAngle (morphValue);
    const auto sinT = std::sin (m.angle);
    const auto cosT = std::cos (m.angle);

    // The first half blends low-pass with notch, the second notch with band-pass, so low-pass and
    // band-pass are never mixed. At angle 0 the first half gives the low-pass alone and the second
    // the notch alone. The squares of the weights sum to 1.
    if (! m.secondHalf)
        return { sinT, cosT, 0.0f };

    return { cosT, 0.0f, sinT };
}

SemFilterModel::SampleSettings SemFilterModel::makeSettings (float cutoffHz, float q, float driveValue) const noexcept
{
    SampleSettings s;
    s.c.design (limitToStableFrequency (cutoffHz, sampleRate), std::max (q, 0.0001f), sampleRate);
    // Drive 1 gives an input gain of 5 and an output gain of 1 / 1.5, about 0.67; drive 0 leaves
    // both at 1.
    s.inputGain = 1.0f + 4.0f * driveValue;
    s.outputGain = 1.0f / (1.0f + 0.5f * driveValue);
    return s;
}

void SemFilterModel::process (const juce::dsp::AudioBlock<float>& block) noexcept
{
    ScopedDenormalFlush noDenormals;

    followIfMoved (cutoff, lastCutoff, cutoffRamp, cutoff);
    // Movement is judged on the raw resonance, but the ramp runs in units of Q.
    followIfMoved (resonance, lastResonance, qRamp, toQ (resonance));
    followIfMoved (drive, lastDrive, driveRamp, drive);
    followIfMoved (morph, lastMorph, morphRamp, morph);

    // A moving morph needs a sine and a cosine per sample, so it has its own variant; the other
    // ramps need just a new filter design per sample, and with all four at rest one design serves
    // the whole block.
    if (morphRamp.isSmoothing())
        processRamping<true> (block);
    else if (cutoffRamp.isSmoothing() || qRamp.isSmoothing() || driveRamp.isSmoothing())
        processRamping<false> (block);
    else
        processSettled (block);
}

void SemFilterModel::processSettled (const juce::dsp::AudioBlock<float>& block) noexcept
{
    // Channels without a state are left unfiltered rather than read past the end of the vector.
    const auto numChannels = std::min (block.getNumChannels(), state.size());
    const auto p = makeSettings (cutoffRamp.getTargetValue(), qRamp.getTargetValue(), driveRamp.getTargetValue());
    const auto w = getMorphWeights (morphRamp.getTargetValue());

    processChannelsInPairs (block, numChannels, state.data(), [&p, &w] (SvfStepState& s, float x) noexcept
    {
        return processSemSample (s, x, p.c, p.inputGain, p.outputGain, w);
    });
}

template <bool MorphMoving>
void SemFilterModel::processRamping (const juce::dsp::AudioBlock<float>& block) noexcept
{
    const auto numChannels = std::min (block.getNumChannels(), state.size());
    const auto numSamples = (int) block.getNumSamples();
    auto w = getMorphWeights (morphRamp.getTargetValue());

    for (int i = 0; i < numSamples; ++i)
    {
        // The ramps advance once per sample, outside the channel loop; inside it, a stereo block
        // would run them at double speed and give its channels different settings.
        const auto p = makeSettings (cutoffRamp.getNextValue(), qRamp.getNextValue(), driveRamp.getNextValue());

        if constexpr (MorphMoving)
            w = getMorphWeights (morphRamp.getNextValue());

        for (size_t ch = 0; ch < numChannels; ++ch)
        {
            auto* data = block.getChannelPointer (ch);
            data[i] = processSemSample (state[ch], data[i], p.c, p.inputGain, p.outputGain, w);
        }
    }
}

void SemFilterModel::setParameters (float cutoffHz, float newResonance, float newDrive, int character,
                                    float) noexcept
{
    cutoff = cutoffHz;
    resonance = newResonance;
    drive = newDrive;
    // Characters 0, 1, 2 and 3 land on 0, 1/3, 2/3 and 1 of the morph range.
    morph = (float) character / 3.0f;
}

StereoResponse SemFilterModel::getResponseForFrequency (double frequencyHz, double displayRate) const
{
    // The audio's mix of the state-variable outputs, summed with their phases, at small signal.
    const auto r = getSvfResponse (frequencyHz, limitToStableFrequency (cutoff, displayRate), toQ (resonance), displayRate);
    const auto w = getMorphWeights (morph);
    const auto notch = (r.lowPass + r.highPass) * (double) notchScale;
    // Just the two gains are used from here; the filter design in it belongs to the audio's sample
    // rate, while r was computed for displayRate. The stored settings are read, not the ramps, so
    // a display shows the end of a ramp at once.
    const auto settings = makeSettings (cutoff, toQ (resonance), drive);

    return StereoResponse::mono ((double) settings.inputGain * (double) settings.outputGain
                                 * (notch * (double) w.notch + r.lowPass * (double) w.lowPass + r.bandPass * (double) w.bandPass));
}

void SemFilterModel::restoreInitialState() noexcept
{
    cutoff = 1000.0f;
    resonance = 0.1f;
    drive = 0.0f;
    morph = 0.0f;
    // Must follow the assignments, because reset snaps the ramps to the settings it finds.
    reset();
}

} // namespace ORVANEFilters
