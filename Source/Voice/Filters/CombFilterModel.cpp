/*
 * Runs each channel through a pitched feedback comb: the delayed sample plus the input is the
 * output, and the same sum goes through a saturator, an all-pass and a damping low-pass back into
 * the delay line. setParameters derives pitch, loop gain, sign, diffusion and damping. process
 * filters with the delay set at the end of the previous block, then advances the shared write
 * index and sets the delay for the next one. prepare has to size the ring before any audio passes.
 */
#include "Voice/Filters/CombFilterModel.h"

namespace ORVANEFilters
{

namespace
{
// JUCE's state-variable defaults, which the damping filter holds until the first settings.
constexpr float initialDampingHz = 1000.0f;
constexpr float dampingResonance = 0.70710678f;

// Keeps the loop gain at 0.98 or less for a resonance up to 1, so that the echoes die away; the
// all-pass and the damping low-pass do not raise it.
constexpr float loopGainScale = 0.98f;
// Below 1, which the all-pass needs to be stable, as the coefficient also scales its own previous
// output.
constexpr float maximumDiffusionCoefficient = 0.75f;
constexpr float minimumCombHz = 20.0f;
// Keeps the delay at 2.1 samples or more; at 44100 Hz the highest pitch is 21000 Hz.
constexpr float maximumCombDivisor = 2.1f;
} // namespace

CombFilterModel::CombFilterModel()
{
    damping.design (initialDampingHz, dampingResonance, sampleRate);
}

void CombFilterModel::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;
    maximumDelay = (int) (sampleRate * maximumDelaySeconds);
    const auto ringChannels = (int) std::min (spec.numChannels, (juce::uint32) maximumChannels);

    // Sized only on a change, so that preparing again with the same spec, as a type change does on
    // the audio thread, does not allocate.
    if (ring.getNumChannels() != ringChannels || ring.getNumSamples() != getRingSize())
        ring.setSize (ringChannels, getRingSize());

    dampingState.resize (spec.numChannels);
    damping.design (limitToStableFrequency (dampingHz, sampleRate), dampingResonance, sampleRate);
    reset();
}

void CombFilterModel::setDelay (float delaySamples) noexcept
{
    // The interpolation also reads one sample beyond the whole delay, so the limit of size - 2
    // keeps that read within the ring. A delay of 100.25 becomes 100 whole and 0.25 fraction.
    const auto clamped = juce::jlimit (0.0f, (float) (getRingSize() - 2), delaySamples);
    delayWhole = (int) std::floor (clamped);
    delayFraction = clamped - (float) delayWhole;
}

void CombFilterModel::reset() noexcept
{
    ring.clear();
    writeIndex = 0;
    std::fill (dampingState.begin(), dampingState.end(), TptState {});

    // Only the memories are cleared; the coefficient is a parameter and survives a reset.
    for (auto& d : diffusers)
        d.previousInput = d.previousOutput = 0.0f;
}

float CombFilterModel::getTargetDelaySamples() const noexcept
{
    return juce::jlimit (0.0f, (float) (getRingSize() - 4), (float) sampleRate / combFrequency);
}

void CombFilterModel::process (const juce::dsp::AudioBlock<float>& block) noexcept
{
    ScopedDenormalFlush noDenormals;

    const auto nextDelay = getTargetDelaySamples();
    // The ring may have fewer channels than the damping states, so the smallest count decides.
    // Before prepare it is 0 and the block passes unchanged.
    const auto numChannels = std::min ({ block.getNumChannels(), (size_t) ring.getNumChannels(), dampingState.size() });

    if (numChannels == 2)
        processChannels<2> (block);
    else if (numChannels == 1)
        processChannels<1> (block);

    const auto size = ring.getNumSamples();

    // Advanced once for the block, since each channel wrote from the same start. The test avoids a
    // modulo by zero with an empty ring.
    if (size > 0)
        writeIndex = (writeIndex + (int) block.getNumSamples()) % size;

    setDelay (nextDelay);
}

template <size_t NumChannels>
void CombFilterModel::processChannels (const juce::dsp::AudioBlock<float>& block) noexcept
{
    struct Channel
    {
        float* data;
        float* line;
        Diffuser diffuser;
        TptState damping;
    };

    std::array<Channel, NumChannels> channels;

    for (size_t ch = 0; ch < NumChannels; ++ch)
        channels[ch] = { block.getChannelPointer (ch), ring.getWritePointer ((int) ch), diffusers[ch], dampingState[ch] };

    const auto numSamples = (int) block.getNumSamples();
    const auto loopGain = feedback * loopGainScale;
    const auto sign = invertedFeedback ? -1.0f : 1.0f;
    const auto fraction = delayFraction;
    const auto d = damping;
    const auto size = ring.getNumSamples();
    auto write = writeIndex;

    // The samples written delayWhole and delayWhole + 1 steps ago, wrapped into the ring.
    auto newer = write - delayWhole;
    // With size 4096, write 10 and delayWhole 100, newer is -90 + 4096 = 4006 and older 4005. One
    // added size is enough because setDelay keeps the delay below the ring size.
    newer += newer < 0 ? size : 0;
    auto older = newer - 1;
    older += older < 0 ? size : 0;

    for (int i = 0; i < numSamples; ++i)
    {
        for (auto& c : channels)
        {
            const auto x = c.data[i];
            // Read before line[write] is stored below. A fraction of 0.25 takes three quarters of
            // newer and one quarter of older.
            const auto w = c.line[newer] + fraction * (c.line[older] - c.line[newer]);
            const auto g = fastTanh ((w + x) * loopGain);
            // First-order all-pass: it smears the phase of the echoes but leaves their level
            // alone.
            const auto y = c.diffuser.coefficient * g + c.diffuser.previousInput
                           - c.diffuser.coefficient * c.diffuser.previousOutput;
            c.diffuser.previousInput = g;
            c.diffuser.previousOutput = y;
            const auto u = c.damping.process (d, y).lowPass;
            // The input joins after the sign, so inversion affects only the recirculated part.
            c.line[write] = u * sign + x;
            c.data[i] = w + x;
        }

        write = write + 1 == size ? 0 : write + 1;
        older = newer;
        newer = newer + 1 == size ? 0 : newer + 1;
    }

    // Stores the local filter memories back, so that the next block continues without a jump.
    for (size_t ch = 0; ch < NumChannels; ++ch)
    {
        diffusers[ch] = channels[ch].diffuser;
        dampingState[ch] = channels[ch].damping;
    }
}

void CombFilterModel::setParameters (float cutoffHz, float resonance, float drive, int character,
                                     float noteFrequencyHz) noexcept
{
    // Maps the cutoff linearly to -24..24 semitones around the note, with 0 at 10010 Hz. A 220 Hz
    // note at 20000 Hz cutoff gives 880 Hz.
    const auto semitones = (cutoffHz - 20.0f) * 48.0f / 19980.0f - 24.0f;
    const auto f = noteFrequencyHz * std::pow (2.0f, semitones / 12.0f);

    // A missing or non-finite note frequency lands on the lowest pitch rather than
    // reaching the delay arithmetic.
    combFrequency = f >= minimumCombHz ? std::min (f, (float) sampleRate / maximumCombDivisor) : minimumCombHz;

    feedback = resonance;
    // Drive is bipolar around 0.5: below it the feedback is inverted, and the distance sets the
    // diffusion. Drive 0.25 gives inverted feedback with diffusion 0.5; the cap is reached at
    // 0.125 and 0.875.
    invertedFeedback = drive < 0.5f;
    diffusion = std::abs (drive - 0.5f) * 2.0f;

    for (auto& d : diffusers)
        d.coefficient = juce::jlimit (0.0f, maximumDiffusionCoefficient, diffusion);

    // Characters 0 to 3 give 18000, 12200, 6400 and 600 Hz.
    dampingHz = 18000.0f - (float) character * 17400.0f / 3.0f;
    damping.design (limitToStableFrequency (dampingHz, sampleRate), dampingResonance, sampleRate);
}

StereoResponse CombFilterModel::getResponseForFrequency (double frequencyHz, double displayRate) const
{
    // The small-signal response. The line is read at delay D before it is written with
    // L = sign u + x, where u is the loop's input w + x through the saturator (slope k at
    // rest), the diffusion all-pass and the damping low-pass: with K = sign k A H,
    // L = X (1 + K) / (1 - K Z^-D), and the output is W + X = X (1 + Z^-D (1 + K) / (1 - K Z^-D)).
    const auto z = getUnitDelay (frequencyHz, displayRate);
    // Computed from the pitch at displayRate rather than taken from delayWhole, which counts
    // samples at the audio rate.
    const auto delay = juce::jlimit (0.0, displayRate * maximumDelaySeconds - 2.0, displayRate / (double) combFrequency);
    const auto whole = std::floor (delay);
    const auto fraction = delay - whole;
    // The same linear interpolation as in the audio, including its loss of treble.
    const auto lineDelay = std::pow (z, whole) * (1.0 - fraction + fraction * z);
    const auto c = (double) diffusers[0].coefficient;
    const auto allPass = (c + z) / (1.0 + c * z);
    const auto dampingResponse = getSvfResponse (frequencyHz, limitToStableFrequency (dampingHz, displayRate),
                                                 dampingResonance, displayRate).lowPass;
    const auto k = (invertedFeedback ? -1.0 : 1.0) * (double) (feedback * loopGainScale) * allPass * dampingResponse;
    return StereoResponse::mono (1.0 + lineDelay * (1.0 + k) / (1.0 - k * lineDelay));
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
    // The first block after this runs with delay 0 on a cleared ring; the pitch's delay is set at
    // the end of that block.
    setDelay (0.0f);
    reset();
}

} // namespace ORVANEFilters
