/*
 * Filters each channel with a state-variable filter, picks one output or a mix by mode, and drives
 * it into one of four shapers chosen by character. The mode is set by the constructor, while
 * setParameters can change character and the other settings between blocks. process computes the
 * design and gains once per block, without ramps, then uses two switches to reach a loop compiled
 * for that pair of mode and character. Filter states carry over from block to block until reset.
 */
#include "Voice/Filters/SvfFilterModel.h"

namespace ORVANEFilters
{

namespace
{
constexpr float processQPerResonance = 24.5f;
constexpr float minimumQ = 0.5f;

// Drive 1 multiplies by 10 ahead of the shaper and by about 0.67 after it, so small signals gain
// about 6.7; at drive 0 both factors are 1.
inline float inputGainFor (float drive) noexcept { return 1.0f + 9.0f * drive; }
inline float outputGainFor (float drive) noexcept { return 1.0f / (1.0f + 0.5f * drive); }

// Mode 3 adds low-pass and high-pass, which cancel around the cutoff and leave a notch; mode 4
// subtracts them, which makes them reinforce there. Any other value feeds zero to the shaper.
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

// What the sample loop needs for one block; the channels share it by reference and keep only their
// states apart.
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
        // The drive is applied after the filter, so the shaper works on the resonant peak and its
        // distortion does not enter the filter's state.
        const auto y = selectOutput<Mode> (s.process (b.c, x)) * b.inputGain;
        return shape<Character> (y) * b.outputGain;
    });
}

// Turns the runtime character into a template argument, so the sample loop has no branch on it.
// Values outside 1..3 take the tanh of character 0.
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
    // One state per channel; process filters no more channels than were prepared here.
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
    // Designed afresh for each block, so a new setting takes effect at the next block's start, in
    // one step. Resonance 0..1 maps to a Q of 0.5..25.
    b.c.design (limitToStableFrequency (cutoff, sampleRate), resonance * processQPerResonance + minimumQ, sampleRate);
    b.inputGain = inputGainFor (drive);
    b.outputGain = outputGainFor (drive);

    // Channels beyond the prepared count stay unfiltered, since they have no state.
    const auto numChannels = std::min (block.getNumChannels(), state.size());
    auto* states = state.data();

    switch (mode)
    {
        case 0:  processForCharacter<0> (character, block, numChannels, states, b); break;
        case 1:  processForCharacter<1> (character, block, numChannels, states, b); break;
        case 2:  processForCharacter<2> (character, block, numChannels, states, b); break;
        case 3:  processForCharacter<3> (character, block, numChannels, states, b); break;
        case 4:  processForCharacter<4> (character, block, numChannels, states, b); break;
        // An unknown mode still runs the filter, so the states advance, but selectOutput<-1> hands
        // the shaper zero.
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

StereoResponse SvfFilterModel::getResponseForFrequency (double frequencyHz, double displayRate) const
{
    // The response the audio has at small signal: the same state-variable design and Q, and
    // the drive's gains (every shaper passes small signals at unity slope).
    const auto r = getSvfResponse (frequencyHz, limitToStableFrequency (cutoff, displayRate),
                                   resonance * processQPerResonance + minimumQ, displayRate);
    // Both gains count because the shaper between them has unit slope near zero: drive 0.5 gives
    // 5.5 * 0.8 = 4.4.
    const auto gain = (double) inputGainFor (drive) * (double) outputGainFor (drive);

    // These mixes must match selectOutput mode for mode, or the display would part from the sound.
    switch (mode)
    {
        case 0: return StereoResponse::mono (gain * r.lowPass);
        case 1: return StereoResponse::mono (gain * r.highPass);
        case 2: return StereoResponse::mono (gain * r.bandPass);
        case 3: return StereoResponse::mono (gain * (r.lowPass + r.highPass));
        case 4: return StereoResponse::mono (gain * (r.lowPass - r.highPass));
        default: return {};
    }
}

// The mode is kept, as it belongs to the object and not to its settings. The filter states are
// cleared as well.
void SvfFilterModel::restoreInitialState() noexcept
{
    cutoff = 20000.0f;
    resonance = 0.0f;
    drive = 0.0f;
    character = 0;
    reset();
}

} // namespace ORVANEFilters
