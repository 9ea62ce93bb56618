#include "Voice/Filters/SvfFilterModel.h"

namespace ORVANEFilters
{

namespace
{
constexpr float processQPerResonance = 24.5f;
constexpr float displayQPerResonance = 17.5f;
constexpr float minimumQ = 0.5f;
constexpr float displayPeakGain = 1.9952623f; // 10^0.3, about +6 dB

template <int Mode>
inline float selectOutput (const SvfStepState::Outputs& o) noexcept
{
    if constexpr (Mode == 0) return o.lowPass;
    else if constexpr (Mode == 1) return o.highPass;
    else if constexpr (Mode == 2) return o.bandPass;
    else if constexpr (Mode == 3) return o.lowPass + o.highPass;
    else if constexpr (Mode == 4) return o.lowPass - o.highPass;
    else return 0.0f;
}

template <int Character>
inline float shape (float y) noexcept
{
    if constexpr (Character == 0) return fastTanh (y);
    else if constexpr (Character == 1) return cubicSoftClip (y);
    else if constexpr (Character == 2) return clampMagnitude (y, 1.0f);
    else return asymmetricTanh (y);
}

struct BlockSettings
{
    SvfStepCoefficients c;
    float inputGain, outputGain;
};

template <int Mode, int Character>
void processChannels (const juce::dsp::AudioBlock<float>& block, size_t numChannels, SvfStepState* states,
                      const BlockSettings& b) noexcept
{
    processChannelsInPairs (block, numChannels, states, [&b] (SvfStepState& s, float x) noexcept
    {
        const auto y = selectOutput<Mode> (s.process (b.c, x)) * b.inputGain;
        return shape<Character> (y) * b.outputGain;
    });
}

template <int Mode>
void processForCharacter (int character, const juce::dsp::AudioBlock<float>& block, size_t numChannels,
                          SvfStepState* states, const BlockSettings& b) noexcept
{
    switch (character)
    {
        case 1:  processChannels<Mode, 1> (block, numChannels, states, b); break;
        case 2:  processChannels<Mode, 2> (block, numChannels, states, b); break;
        case 3:  processChannels<Mode, 3> (block, numChannels, states, b); break;
        default: processChannels<Mode, 0> (block, numChannels, states, b); break;
    }
}
} // namespace

SvfFilterModel::SvfFilterModel (int modeToUse) : mode (modeToUse) {}

void SvfFilterModel::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;
    state.resize (spec.numChannels);
    reset();
}

void SvfFilterModel::reset() noexcept
{
    std::fill (state.begin(), state.end(), SvfStepState {});
}

void SvfFilterModel::process (const juce::dsp::AudioBlock<float>& block) noexcept
{
    ScopedDenormalFlush noDenormals;

    BlockSettings b;
    b.c.design (limitToStableFrequency (cutoff, sampleRate), resonance * processQPerResonance + minimumQ, sampleRate);
    b.inputGain = 1.0f + 9.0f * drive;
    b.outputGain = 1.0f / (1.0f + 0.5f * drive);

    const auto numChannels = std::min (block.getNumChannels(), state.size());
    auto* states = state.data();

    switch (mode)
    {
        case 0:  processForCharacter<0> (character, block, numChannels, states, b); break;
        case 1:  processForCharacter<1> (character, block, numChannels, states, b); break;
        case 2:  processForCharacter<2> (character, block, numChannels, states, b); break;
        case 3:  processForCharacter<3> (character, block, numChannels, states, b); break;
        case 4:  processForCharacter<4> (character, block, numChannels, states, b); break;
        default: processForCharacter<-1> (character, block, numChannels, states, b); break;
    }
}

void SvfFilterModel::setParameters (float cutoffHz, float newResonance, float newDrive, int newCharacter,
                                    float) noexcept
{
    cutoff = cutoffHz;
    resonance = newResonance;
    drive = newDrive;
    character = newCharacter;
}

double SvfFilterModel::getMagnitudeForFrequency (double frequencyHz, double displayRate) const
{
    using Design = juce::dsp::IIR::ArrayCoefficients<float>;
    const auto q = resonance * displayQPerResonance + minimumQ;
    const auto fc = limitToStableFrequency (cutoff, displayRate);

    switch (mode)
    {
        case 0:  return getBiquadMagnitude (Design::makeLowPass (displayRate, fc, q), frequencyHz, displayRate);
        case 1:  return getBiquadMagnitude (Design::makeHighPass (displayRate, fc, q), frequencyHz, displayRate);
        case 2:  return getBiquadMagnitude (Design::makeBandPass (displayRate, fc, q), frequencyHz, displayRate);
        case 3:  return getBiquadMagnitude (Design::makeNotch (displayRate, fc, q), frequencyHz, displayRate);
        case 4:  return getBiquadMagnitude (Design::makePeakFilter (displayRate, fc, q, displayPeakGain),
                                            frequencyHz, displayRate);
        default: return 1.0;
    }
}

void SvfFilterModel::restoreInitialState() noexcept
{
    cutoff = 20000.0f;
    resonance = 0.0f;
    drive = 0.0f;
    character = 0;
    reset();
}

} // namespace ORVANEFilters
