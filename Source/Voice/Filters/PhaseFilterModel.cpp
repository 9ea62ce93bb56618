/*
 * Feeds each sample, plus a scaled copy of the chain's previous output, through a row of identical
 * all-pass biquads and then through an optional tanh. setParameters turns the settings into a
 * stage count, a feedback amount and one biquad design shared by the stages; process reads them.
 * Two chains take turns: a new stage count flips to the other one, and process runs both until the
 * fade has ended. prepare comes first, since it supplies the sample rate and the length of the
 * fade. The response for display is computed from the same settings without touching the audio
 * states.
 */
#include "Voice/Filters/PhaseFilterModel.h"

namespace ORVANEFilters
{

namespace
{
constexpr double crossfadeSeconds = 0.03;
constexpr int initialStageCount = 4;
constexpr float linearDriveLimit = 0.01f;
constexpr float maximumCutoffDivisor = 2.1f;

// Character 1 and values outside 0..3 share the default of four stages, so the result stays within
// maximumStages for any input.
int stageCountForCharacter (int character) noexcept
{
    switch (character)
    {
        case 0:  return 2;
        case 2:  return 6;
        case 3:  return 8;
        default: return 4;
    }
}

// An all-pass chain has unit gain at every frequency, so the feedback alone sets the loop gain and
// must stay below 1. The peak is 1 / (1 - feedback): 0.98 allows a gain of 50, the 0.94 of eight
// stages about 17.
float maximumFeedbackForStages (int stages) noexcept
{
    if (stages < 6)
        return 0.98f;

    return stages < 8 ? 0.96f : 0.94f;
}

template <bool Saturate>
inline float saturate (float c, float gain) noexcept
{
    if constexpr (Saturate)
        return fastTanh (gain * c);
    else
        return c;
}
} // namespace

void PhaseFilterModel::Chain::resetStates() noexcept
{
    for (auto& stage : states)
        stage.fill (BiquadState {});
}

PhaseFilterModel::PhaseFilterModel()
{
    restoreInitialState();
}

// Changes the current chain in place, without a fade; setParameters gets its fade by flipping to
// the other chain before calling this. The feedback memories are left alone.
void PhaseFilterModel::setStageCount (int count) noexcept
{
    jassert (count >= 1 && count <= maximumStages);
    // jassert does nothing in a release build, so this clamp is what keeps the stage index inside
    // the fixed arrays.
    count = juce::jlimit (1, maximumStages, count);

    auto& chain = currentChain();

    if (count == stageCount && storedSpec.sampleRate > 0.0 && chain.numStages > 0)
        return;

    stageCount = count;

    // Going from 4 to 6 stages writes coefficients for stages 4 and 5 alone. When the count
    // shrinks the loop does not run, and the smaller numStages hides the rest.
    for (int k = chain.numStages; k < count; ++k)
    {
        chain.coefficients[(size_t) k] = passThroughBiquad;
        chain.states[(size_t) k].fill (BiquadState {});
    }

    chain.numStages = count;

    if (storedSpec.sampleRate > 0.0)
        chain.resetStates();
}

void PhaseFilterModel::prepare (const juce::dsp::ProcessSpec& spec)
{
    storedSpec = spec;
    sampleRate = spec.sampleRate;
    // At 48 kHz the fade lasts floor (48000 * 0.03) = 1440 samples.
    crossfade.reset ((int) std::floor (sampleRate * crossfadeSeconds));
    setStageCount (stageCount);
    reset();
}

void PhaseFilterModel::reset() noexcept
{
    for (auto& chain : chains)
    {
        chain.resetStates();
        chain.memoryLeft = 0.0f;
        chain.memoryRight = 0.0f;
    }

    crossfading = false;
    crossfade.setCurrentAndTargetValue (0.0f);
}

// Unlike reset, this keeps the filter states and the feedback memory of the current chain, so its
// sound carries on.
void PhaseFilterModel::takeSettingsAtOnce() noexcept
{
    // The chain of the settings' stage count plays alone; the one it would have faded from
    // is dropped, as at the end of a fade.
    if (crossfading)
        oldChain().numStages = 0;

    crossfading = false;
    crossfade.setCurrentAndTargetValue (0.0f);
}

void PhaseFilterModel::setParameters (float cutoffHz, float resonance, float newDrive, int character,
                                      float) noexcept
{
    const auto count = stageCountForCharacter (character);

    if (count != stageCount)
    {
        // The sounding chain fades out on its own feedback memory; the incoming chain starts
        // with cleared stages and a copy of that memory. A fade in progress loses its
        // outgoing chain.
        auto& outgoing = currentChain();
        // outgoing was bound before this flip, so it still names the chain that was sounding,
        // while currentChain, and with it setStageCount, now means the other one.
        current = 1 - current;
        auto& incoming = currentChain();
        // With zero stages the loop in setStageCount starts at the first stage, so no coefficient
        // or state from this chain's earlier use survives.
        incoming.numStages = 0;
        incoming.memoryLeft = outgoing.memoryLeft;
        incoming.memoryRight = outgoing.memoryRight;
        setStageCount (count);

        // After a finished fade the value rests at 1, so without this step back to 0 the new
        // target of 1 would start no ramp.
        crossfade.setCurrentAndTargetValue (0.0f);
        crossfading = true;
        crossfade.setTargetValue (1.0f);
    }

    const auto maximumFeedback = maximumFeedbackForStages (stageCount);
    // Resonance 0.5 with eight stages gives 0.47; values above 1 stop at the limit for the stage
    // count, negative ones at 0.
    feedback = juce::jlimit (0.0f, maximumFeedback, resonance * maximumFeedback);
    cutoff = limitToStableFrequency (
        juce::jlimit (minimumCutoffHz, (float) sampleRate / maximumCutoffDivisor, cutoffHz), sampleRate);
    drive = newDrive;

    const auto design = normaliseBiquad (juce::dsp::IIR::ArrayCoefficients<float>::makeAllPass (
        sampleRate, cutoff, juce::MathConstants<float>::sqrt2 * 0.5f));

    auto& chain = currentChain();

    // An outgoing chain is not redesigned: during a fade it keeps its last cutoff, while feedback
    // and drive apply to both chains.
    for (int k = 0; k < chain.numStages; ++k)
        chain.coefficients[(size_t) k] = design;
}

void PhaseFilterModel::process (const juce::dsp::AudioBlock<float>& block) noexcept
{
    ScopedDenormalFlush noDenormals;

    const auto numChannels = block.getNumChannels();

    if (numChannels == 0)
        return;

    auto* left = block.getChannelPointer (0);
    // Channels beyond the second are left as they came.
    auto* right = numChannels > 1 ? block.getChannelPointer (1) : nullptr;
    const auto n = (int) block.getNumSamples();
    const auto saturate = drive > linearDriveLimit;

    const auto stereo = right != nullptr;

    if (crossfading)
    {
        // Channel count and drive are settled once per block, so the sample loops carry no branch
        // for them.
        if (stereo && saturate)       processCrossfade<true, true> (left, right, n);
        else if (stereo)              processCrossfade<true, false> (left, right, n);
        else if (saturate)            processCrossfade<false, true> (left, right, n);
        else                          processCrossfade<false, false> (left, right, n);
    }
    else
    {
        if (stereo && saturate)       processSteady<true, true> (left, right, n);
        else if (stereo)              processSteady<true, false> (left, right, n);
        else if (saturate)            processSteady<false, true> (left, right, n);
        else                          processSteady<false, false> (left, right, n);
    }
}

template <bool Stereo, bool Saturate>
void PhaseFilterModel::processSteady (float* left, float* right, int numSamples) noexcept
{
    auto& chain = currentChain();
    const auto numStages = (size_t) chain.numStages;
    // Drive 0.5 gives a gain of 2, drive 1 a gain of 5.
    const auto gain = 1.0f + 4.0f * drive * drive;
    const auto fb = feedback;

    for (int i = 0; i < numSamples; ++i)
    {
        auto l = fb * chain.memoryLeft + left[i];
        auto r = Stereo ? fb * chain.memoryRight + right[i] : 0.0f;

        for (size_t k = 0; k < numStages; ++k)
        {
            l = chain.states[k][0].process (chain.coefficients[k], l);

            if constexpr (Stereo)
                r = chain.states[k][1].process (chain.coefficients[k], r);
        }

        // The memory takes the chain's output before the saturation, so the tanh stays outside the
        // feedback loop and drive does not change the resonance.
        chain.memoryLeft = l;
        left[i] = saturate<Saturate> (l, gain);

        if constexpr (Stereo)
        {
            chain.memoryRight = r;
            right[i] = saturate<Saturate> (r, gain);
        }
    }
}

template <bool Stereo, bool Saturate>
void PhaseFilterModel::processCrossfade (float* left, float* right, int numSamples) noexcept
{
    auto& incoming = currentChain();
    auto& outgoing = oldChain();
    const auto gain = 1.0f + 4.0f * drive * drive;
    const auto fb = feedback;

    const auto runChain = [fb] (Chain& chain, size_t channel, float& memory, float x) noexcept
    {
        auto c = fb * memory + x;

        for (size_t k = 0; k < (size_t) chain.numStages; ++k)
            c = chain.states[k][channel].process (chain.coefficients[k], c);

        memory = c;
        return c;
    };

    for (int i = 0; i < numSamples; ++i)
    {
        // Once the fade has arrived the weight stays 1 and the outgoing chain no longer counts.
        const auto g = crossfade.getNextValue();

        const auto l = runChain (incoming, 0, incoming.memoryLeft, left[i]);
        const auto dl = runChain (outgoing, 0, outgoing.memoryLeft, left[i]);
        // Both chains must have read left[i] before it is overwritten here. They are mixed ahead
        // of the tanh, so the sum is saturated once.
        left[i] = saturate<Saturate> ((1.0f - g) * dl + g * l, gain);

        if constexpr (Stereo)
        {
            const auto r = runChain (incoming, 1, incoming.memoryRight, right[i]);
            const auto dr = runChain (outgoing, 1, outgoing.memoryRight, right[i]);
            right[i] = saturate<Saturate> ((1.0f - g) * dr + g * r, gain);
        }
    }

    // With 1440 steps and blocks of 512 samples the fade arrives inside the third block; both
    // chains run to the end of that block before the outgoing one is emptied.
    if (! crossfade.isSmoothing())
    {
        crossfading = false;
        outgoing.numStages = 0;
    }
}

StereoResponse PhaseFilterModel::getResponseForFrequency (double frequencyHz, double displayRate) const
{
    if (frequencyHz <= 0.0 || displayRate <= 0.0)
        return {};

    // The audio's loop at small signal: the chain of all-passes (Q 1/sqrt 2 at the cutoff),
    // its output fed back to its input one sample later, and the drive's gain.
    constexpr double q = 0.70710678118654752;
    const auto r = getSvfResponse (frequencyHz, cutoff, q, displayRate);
    const auto allPass = r.lowPass + r.highPass - r.bandPass / q;
    // This is the new stage count even while a fade is still running.
    const auto chain = std::pow (allPass, stageCount);
    const auto delay = std::polar (1.0, -juce::MathConstants<double>::twoPi * frequencyHz / displayRate);
    const auto gain = drive > linearDriveLimit ? 1.0 + 4.0 * (double) drive * (double) drive : 1.0;

    // Closed loop of y = H (x + feedback * delay * y). With |H| = 1 and feedback at most 0.98, the
    // divisor's magnitude stays at about 0.02 or more, so it does not reach zero.
    return StereoResponse::mono (gain * chain / (1.0 - (double) feedback * chain * delay));
}

// Returns to four pass-through stages in the first chain, whichever chain was playing, and keeps
// the sample rate from prepare. The closing reset clears the states and ends a running fade.
void PhaseFilterModel::restoreInitialState() noexcept
{
    current = 0;
    chains[1].numStages = 0;
    chains[0].numStages = 0;
    stageCount = initialStageCount;

    auto& chain = chains[0];

    for (int k = 0; k < initialStageCount; ++k)
        chain.coefficients[(size_t) k] = passThroughBiquad;

    chain.numStages = initialStageCount;
    cutoff = 1000.0f;
    feedback = 0.0f;
    drive = 0.0f;
    reset();
}

} // namespace ORVANEFilters
