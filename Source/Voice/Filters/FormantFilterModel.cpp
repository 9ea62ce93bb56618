/*
 * Runs three band-pass filters in parallel on the same input and sums them; non-zero characters
 * also drive the input and shape the sum. setParameters turns the controls into formant
 * frequencies and a shared Q, and updateDesigns turns those into coefficients, so a change of
 * controls or of sample rate ends there. process picks a template instance once per block, and the
 * per-channel state carries the filters from one block to the next. The response is computed from
 * the stored controls instead of the designs, because the display brings its own rate.
 */
#include "Voice/Filters/FormantFilterModel.h"

namespace ORVANEFilters
{

namespace
{
// Until the first settings arrive the band-passes hold JUCE's state-variable defaults.
constexpr float initialFormantHz = 1000.0f;
constexpr float initialFormantQ = 0.70710678f;

constexpr float qPerResonance = 20.0f;
constexpr float minimumQ = 5.0f;
constexpr float sumGain = 0.33f;
constexpr float minimumFormantHz = 20.0f;
constexpr float maximumFormantHz = 20000.0f;

// Character 0 never gets here, as processBlock returns its sum unshaped, so the last branch serves
// character 3.
template <int Character>
inline float shapeFormantSum (float y) noexcept
{
    if constexpr (Character == 1) return cubicSoftClip (y);
    else if constexpr (Character == 2) return asymmetricTanh (y);
    else return clampMagnitude (y, 1.0f);
}
} // namespace

FormantFilterModel::FormantFilterModel()
{
    restoreInitialState();
}

float FormantFilterModel::getFormantFrequencyHz (int index, float cutoffHz) noexcept
{
    // Linear in Hz, not in octaves: a cutoff of 10010 Hz gives 9990 * 1.5 / 19980 + 0.5 = 1.25,
    // which puts the 800 Hz formant at 1000 Hz.
    const auto scale = (cutoffHz - 20.0f) * 1.5f / 19980.0f + 0.5f;
    return juce::jlimit (minimumFormantHz, maximumFormantHz, scale * baseFrequenciesHz[(size_t) index]);
}

float FormantFilterModel::getInputGain() const noexcept
{
    return 1.0f + 9.0f * drive;
}

void FormantFilterModel::updateDesigns() noexcept
{
    for (size_t k = 0; k < numFormants; ++k)
        designs[k].design (limitToStableFrequency (formantHz[k], sampleRate), formantQ, sampleRate);
}

void FormantFilterModel::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;
    // Channels that already exist keep their filter memory here; reset is what clears it.
    state.resize (spec.numChannels);
    updateDesigns();
}

void FormantFilterModel::reset() noexcept
{
    std::fill (state.begin(), state.end(), ChannelState {});
}

void FormantFilterModel::process (const juce::dsp::AudioBlock<float>& block) noexcept
{
    ScopedDenormalFlush noDenormals;

    switch (character)
    {
        case 1:  processBlock<1> (block); break;
        case 2:  processBlock<2> (block); break;
        case 3:  processBlock<3> (block); break;
        default: processBlock<0> (block); break;
    }
}

template <int Character>
void FormantFilterModel::processBlock (const juce::dsp::AudioBlock<float>& block) noexcept
{
    const auto numChannels = std::min (block.getNumChannels(), state.size());
    const auto inputGain = Character != 0 ? getInputGain() : 1.0f;
    // Takes back only the square root of the drive gain: a drive of 1 gives an input gain of 10
    // and a scale of about 0.316, so quiet signals still come out about 3.16 times louder.
    const auto outputScale = 1.0f / std::sqrt (inputGain);
    const auto d = designs;

    processChannelsInPairs (block, numChannels, state.data(), [&] (ChannelState& s, float input) noexcept
    {
        const auto x = input * inputGain;
        auto sum = s[0].process (d[0], x).bandPass;
        sum += s[1].process (d[1], x).bandPass;
        sum += s[2].process (d[2], x).bandPass;
        const auto y = sum * sumGain;

        if constexpr (Character == 0)
            return y;
        else
            return shapeFormantSum<Character> (y) * outputScale;
    });

    for (size_t ch = 0; ch < numChannels; ++ch)
        for (auto& formant : state[ch])
            formant.snapToZero();
}

void FormantFilterModel::setParameters (float cutoffHz, float newResonance, float newDrive, int newCharacter,
                                        float) noexcept
{
    cutoff = cutoffHz;
    resonance = newResonance;
    drive = newDrive;
    character = newCharacter;

    for (int k = 0; k < numFormants; ++k)
        formantHz[(size_t) k] = getFormantFrequencyHz (k, cutoff);

    formantQ = resonance * qPerResonance + minimumQ;
    updateDesigns();
}

StereoResponse FormantFilterModel::getResponseForFrequency (double frequencyHz, double displayRate) const
{
    // The band outputs sum with their phases, as the audio sums them; near rest the shapers
    // pass the driven input unchanged, leaving the input gain over its square root.
    const auto q = resonance * qPerResonance + minimumQ;
    std::complex<double> sum;

    for (int k = 0; k < numFormants; ++k)
    {
        // Limited against the display's rate, so a formant can sit elsewhere here than in the
        // audio when the two rates differ.
        const auto fk = limitToStableFrequency (getFormantFrequencyHz (k, cutoff), displayRate);
        sum += getSvfResponse (frequencyHz, fk, q, displayRate).bandPass;
    }

    const auto gain = character != 0 ? std::sqrt (getInputGain()) : 1.0;
    return StereoResponse::mono (gain * sumGain * sum);
}

void FormantFilterModel::restoreInitialState() noexcept
{
    cutoff = 20000.0f;
    resonance = 0.0f;
    drive = 0.0f;
    character = 0;
    formantHz.fill (initialFormantHz);
    formantQ = initialFormantQ;
    updateDesigns();
    reset();
}

} // namespace ORVANEFilters
