/*
 * Keeps one filter state per channel and mixes its low-pass, band-pass and high-pass outputs into
 * a single sample. setParameters only moves the ramp targets and the drive; process then picks the
 * saturating or the linear form of processBlock, which uses one fixed design when both ramps rest
 * and otherwise walks the block in chunks. prepare has to run first, because it sizes the channel
 * states and sets the ramp lengths. getResponseForFrequency reads the ramp targets, so its curve
 * belongs to the settled filter, not to a glide.
 */
#include "Voice/Filters/MorphingSvfModel.h"

namespace ORVANEFilters
{

namespace
{
constexpr double rampSeconds = 0.004;
constexpr float filterResonance = 0.707f;
constexpr int glideChunkSamples = 16;
constexpr float linearDriveLimit = 0.01f;

struct MorphWeights
{
    float lowPass, bandPass, highPass;
};

// Cosine and sine of one angle keep the squares of the two active weights adding up to 1. Low-pass
// and high-pass are never mixed with each other: one of them is 0 in either half.
inline MorphWeights getMorphWeights (float m) noexcept
{
    const auto a = getMorphAngle (m);
    const auto c = std::cos (a.angle);
    const auto s = std::sin (a.angle);

    if (! a.secondHalf)
        return { c, s, 0.0f };

    return { 0.0f, c, s };
}

template <bool Saturate>
inline float morphSample (TptState& s, const TptCoefficients& c, const MorphWeights& w, float x,
                          float saturationGain) noexcept
{
    const auto o = s.process (c, x);
    const auto y = w.lowPass * o.lowPass + w.bandPass * o.bandPass + w.highPass * o.highPass;

    if constexpr (Saturate)
        return fastTanh (saturationGain * y);
    else
        return y;
}
} // namespace

// Gain into the tanh: 1 without drive, 3 at drive 0.5. At linearDriveLimit it is 1.04, so little
// level changes where process switches between the two forms.
float MorphingSvfModel::getSaturationGain() const noexcept
{
    return 4.0f * drive + 1.0f;
}

void MorphingSvfModel::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;
    state.resize (spec.numChannels);

    // At 44100 Hz this gives floor (176.4) = 176 steps. Resetting a ramp also puts it on its
    // target, so a glide in progress ends here.
    const auto steps = (int) std::floor (sampleRate * rampSeconds);
    cutoffRamp.reset (steps);
    morphRamp.reset (steps);

    reset();
}

void MorphingSvfModel::reset() noexcept
{
    std::fill (state.begin(), state.end(), TptState {});
}

void MorphingSvfModel::takeSettingsAtOnce() noexcept
{
    cutoffRamp.setCurrentAndTargetValue (cutoffRamp.getTargetValue());
    morphRamp.setCurrentAndTargetValue (morphRamp.getTargetValue());
}

void MorphingSvfModel::process (const juce::dsp::AudioBlock<float>& block) noexcept
{
    ScopedDenormalFlush noDenormals;

    if (drive > linearDriveLimit)
        processBlock<true> (block);
    else
        processBlock<false> (block);
}

template <bool Saturate>
void MorphingSvfModel::processBlock (const juce::dsp::AudioBlock<float>& block) noexcept
{
    const auto numChannels = std::min (block.getNumChannels(), state.size());
    const auto numSamples = (int) block.getNumSamples();
    const auto saturationGain = getSaturationGain();
    // Both flags are read once and hold for the whole block. A ramp that arrives midway simply
    // goes on returning its target.
    const auto cutoffMoving = cutoffRamp.isSmoothing();
    const auto morphMoving = morphRamp.isSmoothing();

    TptCoefficients c;
    auto weights = getMorphWeights (morphRamp.getTargetValue());

    if (! cutoffMoving)
        c.design (limitToStableFrequency (cutoffRamp.getTargetValue(), sampleRate), filterResonance, sampleRate);

    if (! cutoffMoving && ! morphMoving)
    {
        processChannelsInPairs (block, numChannels, state.data(), [&] (TptState& s, float x) noexcept
        {
            return morphSample<Saturate> (s, c, weights, x, saturationGain);
        });

        for (size_t ch = 0; ch < numChannels; ++ch)
            state[ch].snapToZero();

        return;
    }

    for (int start = 0; start < numSamples;)
    {
        const auto length = cutoffMoving ? std::min (glideChunkSamples, numSamples - start) : numSamples - start;

        if (cutoffMoving)
        {
            // The chunk is designed for the cutoff at its first sample, and the skip takes the
            // ramp past the rest. For 16 samples that is one step read and 15 skipped, so the
            // glide keeps its length in time.
            const auto chunkCutoff = cutoffRamp.getNextValue();
            cutoffRamp.skip (length - 1);
            c.design (limitToStableFrequency (chunkCutoff, sampleRate), filterResonance, sampleRate);
        }

        for (int i = start; i < start + length; ++i)
        {
            // The morph ramp advances once per sample, outside the channel loop, so that all
            // channels share the same weights.
            if (morphMoving)
                weights = getMorphWeights (morphRamp.getNextValue());

            for (size_t ch = 0; ch < numChannels; ++ch)
            {
                auto* data = block.getChannelPointer (ch);
                data[i] = morphSample<Saturate> (state[ch], c, weights, data[i], saturationGain);
            }
        }

        for (size_t ch = 0; ch < numChannels; ++ch)
            state[ch].snapToZero();

        start += length;
    }
}

void MorphingSvfModel::setParameters (float cutoffHz, float resonance, float newDrive, int, float) noexcept
{
    cutoffRamp.setTargetValue (cutoffHz);
    morphRamp.setTargetValue (resonance);
    drive = newDrive;
}

StereoResponse MorphingSvfModel::getResponseForFrequency (double frequencyHz, double displayRate) const
{
    const auto fc = limitToStableFrequency (cutoffRamp.getTargetValue(), displayRate);

    // Written as a negated comparison so that a NaN also ends in the empty response.
    if (! (fc > 0.0f))
        return {};

    // The outputs of the one core mix with their phases; near rest the saturator is its gain.
    const auto r = getSvfResponse (frequencyHz, fc, filterResonance, displayRate);
    const auto w = getMorphWeights (morphRamp.getTargetValue());
    const auto y = (double) w.lowPass * r.lowPass + (double) w.bandPass * r.bandPass + (double) w.highPass * r.highPass;
    return StereoResponse::mono ((drive > linearDriveLimit ? (double) getSaturationGain() : 1.0) * y);
}

void MorphingSvfModel::restoreInitialState() noexcept
{
    cutoffRamp.setCurrentAndTargetValue (0.0f);
    morphRamp.setCurrentAndTargetValue (0.0f);
    drive = 0.0f;
    reset();
}

} // namespace ORVANEFilters
