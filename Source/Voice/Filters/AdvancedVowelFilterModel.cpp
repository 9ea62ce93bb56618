/*
 * Sends the mid of the input through five parallel band-passes and pans their outputs into a
 * saturated stereo mix. setParameters only stores values; process turns them into a Q and a vowel
 * position, redesigns what has moved and picks the processBlock instantiation for the block. In
 * modes 2 and 3 the bank's mix passes a tone filter into feedbackLeft and feedbackRight, which the
 * next sample adds to its input. getResponseForFrequency repeats this chain in complex arithmetic
 * at the display's rate, so a changed gain, limit or order in the audio path has to be changed
 * there too.
 */
#include "Voice/Filters/AdvancedVowelFilterModel.h"

namespace ORVANEFilters
{

namespace
{
constexpr float minimumQ = 2.0f;
constexpr float fixedVowelQ = 15.0f;
constexpr float maximumFormantFraction = 0.48f;
constexpr float minimumFormantHz = 20.0f;
constexpr float feedbackLimit = 0.95f;
constexpr float linearLimit = 0.95f;
constexpr float linearSaturationThreshold = 0.01f;

// In Hz, whereas the threshold below is for Q and the vowel position, whose ranges are far
// smaller.
constexpr float cutoffChangeThreshold = 0.1f;
constexpr float settingChangeThreshold = 0.0001f;

// The tone filters of the feedback modes: a low-pass at 300..8300 Hz or a band-pass at
// 400..4000 Hz, following the resonance.
constexpr float toneLowPassQ = 0.7f;
constexpr float toneBandPassQ = 2.0f;

float toneLowPassHzFor (float resonance) noexcept { return 300.0f + 7700.0f * resonance; }
float toneBandPassHzFor (float resonance) noexcept { return 400.0f + 3600.0f * resonance; }

// Mode 3 takes 0.6 of the drive: at drive 0.5 it feeds back 0.3 where mode 2 feeds back 0.5. The
// audio loop and the display both read the gain here, which keeps them in step.
float getFeedbackGain (int mode, float drive) noexcept { return mode == 2 ? drive : 0.6f * drive; }
// Gain into the tanh: 1 at saturation 0, 4.75 at 0.5 and 16 at 1.
float getSaturationGain (float saturation) noexcept { return 15.0f * saturation * saturation + 1.0f; }

// JUCE's state-variable defaults, held by the tone filters until a mode sets them.
constexpr float defaultToneHz = 1000.0f;
constexpr float defaultToneResonance = 0.70710678f;

// Linear in Hz, not in octaves: 20 Hz gives 0.5, 10010 Hz gives 1.25 and 20000 Hz gives 2.
inline float getFormantScale (float cutoffHz) noexcept
{
    return (cutoffHz - 20.0f) * 1.5f / 19980.0f + 0.5f;
}
} // namespace

AdvancedVowelFilterModel::AdvancedVowelFilterModel()
{
    // Equal-power panning: pans of -1..1 become angles of 0..pi/2, so the squares of the two gains
    // add up to 1. Pan 0 gives about 0.707 on both sides, pan -0.8 about 0.99 left and 0.16 right.
    for (size_t k = 0; k < numFormants; ++k)
    {
        const auto angle = (formantPans[k] + 1.0f) * juce::MathConstants<float>::pi / 4.0f;
        leftGains[k] = std::cos (angle);
        rightGains[k] = std::sin (angle);
    }

    formantCoefficients.fill (passThroughBiquad);
    toneLowPass.design (defaultToneHz, defaultToneResonance, sampleRate);
    toneBandPass.design (defaultToneHz, defaultToneResonance, sampleRate);
}

float AdvancedVowelFilterModel::getFormantFrequencyHz (int k, float vowelPosition, float cutoffHz,
                                                      double rate) noexcept
{
    const auto scaled = 4.0f * vowelPosition;
    // The row stops at the last but one, so that row + 1 stays inside the table. Position 0.3
    // gives scaled 1.2, row 1 and t 0.2, hence 418 Hz for formant 0 before scaling; position 1
    // gives row 3 with t 1, which is exactly the last row.
    const auto row = juce::jlimit (0, numVowels - 2, (int) scaled);
    const auto t = scaled - (float) row;
    const auto& from = vowelTableHz[(size_t) row];
    const auto& to = vowelTableHz[(size_t) row + 1];
    const auto f = (from[(size_t) k] + (to[(size_t) k] - from[(size_t) k]) * t) * getFormantScale (cutoffHz);
    return juce::jlimit (minimumFormantHz, (float) rate * maximumFormantFraction, f);
}

void AdvancedVowelFilterModel::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;
    // The tone filters are redesigned here because process does so only when their frequency or
    // resonance changes, and would miss a new sample rate.
    toneLowPass.design (limitToStableFrequency (toneLowPassHz, sampleRate), toneLowPassResonance, sampleRate);
    toneBandPass.design (limitToStableFrequency (toneBandPassHz, sampleRate), toneBandPassResonance, sampleRate);
    reset();
}

void AdvancedVowelFilterModel::reset() noexcept
{
    formantStates.fill (PreciseBiquadState {});
    toneLowPassState.fill (TptState {});
    toneBandPassState.fill (TptState {});
    feedbackLeft = 0.0f;
    feedbackRight = 0.0f;
    // Forces a design at the next updateFormants, which compares settings but not the sample rate;
    // without this, prepare would leave band-passes tuned for the old rate.
    coefficientsValid = false;
}

void AdvancedVowelFilterModel::updateFormants (float cutoffHz, float q, float vowelPosition) noexcept
{
    // Differences are taken from the last design, not the last call, so a slow sweep still gets
    // through: after a design at 1000 Hz, 1000.06 Hz is skipped, but 1000.12 Hz redesigns.
    if (coefficientsValid && std::abs (cutoffHz - lastCutoff) < cutoffChangeThreshold
        && std::abs (q - lastQ) < settingChangeThreshold
        && std::abs (vowelPosition - lastVowelPosition) < settingChangeThreshold)
        return;

    lastCutoff = cutoffHz;
    lastQ = q;
    lastVowelPosition = vowelPosition;
    coefficientsValid = true;

    // Only coefficients are replaced; the filter states carry on, so that a moving cutoff does not
    // restart the bank.
    for (int k = 0; k < numFormants; ++k)
    {
        const auto f = limitToStableFrequency (getFormantFrequencyHz (k, vowelPosition, cutoffHz, sampleRate),
                                               sampleRate);
        formantCoefficients[(size_t) k] = normaliseBiquad (
            juce::dsp::IIR::ArrayCoefficients<float>::makeBandPass (sampleRate, f, q));
    }
}

AdvancedVowelFilterModel::ModeSettings AdvancedVowelFilterModel::getModeSettings() const noexcept
{
    // In mode 1 the resonance sets both values: 0.5 gives Q 11 and position 0.5, the third vowel.
    // In mode 3 the Q is fixed and the resonance moves only the tone band-pass. Modes 0, 2 and 3
    // stay on the first table row.
    switch (mode)
    {
        case 1:  return { minimumQ + 18.0f * resonance, juce::jlimit (0.0f, 1.0f, resonance) };
        case 2:  return { minimumQ + 10.0f * resonance, 0.0f };
        case 3:  return { fixedVowelQ, 0.0f };
        default: return { minimumQ + 18.0f * resonance, 0.0f };
    }
}

float AdvancedVowelFilterModel::getSaturation (const ModeSettings& settings) const noexcept
{
    // The Q adds 0 at Q 2 up to 0.5 at Q 20. In mode 0, resonance 0.5 and drive 0.25 give 0.25 +
    // 0.25 = 0.5. The fixed Q of mode 3 alone adds about 0.36, so with a drive of 0 or more that
    // mode does not reach the linear path.
    return (settings.q - minimumQ) * 0.5f / 18.0f + drive;
}

void AdvancedVowelFilterModel::process (const juce::dsp::AudioBlock<float>& block) noexcept
{
    ScopedDenormalFlush noDenormals;

    const auto settings = getModeSettings();

    if (mode == 2)
    {
        const auto hz = toneLowPassHzFor (resonance);

        // An unchanged resonance gives the identical float, so exact comparison is enough to skip
        // the design. The resonance test catches the first block in this mode, when the filter
        // still holds its default of 0.7071 even if hz happens to equal the default frequency.
        if (hz != toneLowPassHz || toneLowPassResonance != toneLowPassQ)
        {
            toneLowPassHz = hz;
            toneLowPassResonance = toneLowPassQ;
            toneLowPass.design (limitToStableFrequency (hz, sampleRate), toneLowPassResonance, sampleRate);
        }
    }
    else if (mode == 3)
    {
        const auto hz = toneBandPassHzFor (resonance);

        if (hz != toneBandPassHz || toneBandPassResonance != toneBandPassQ)
        {
            toneBandPassHz = hz;
            toneBandPassResonance = toneBandPassQ;
            toneBandPass.design (limitToStableFrequency (hz, sampleRate), toneBandPassResonance, sampleRate);
        }
    }

    updateFormants (cutoff, settings.q, settings.vowelPosition);

    const auto saturation = getSaturation (settings);

    // The path is chosen once per block, and mode and path are template arguments, so the sample
    // loop carries no tests for them. At the threshold the saturation gain is only 1.0015, so
    // quiet signals keep practically the same level when the path changes.
    if (saturation < linearSaturationThreshold)
    {
        switch (mode)
        {
            case 1:  processBlock<1, true> (block, saturation); break;
            case 2:  processBlock<2, true> (block, saturation); break;
            case 3:  processBlock<3, true> (block, saturation); break;
            default: processBlock<0, true> (block, saturation); break;
        }
    }
    else
    {
        switch (mode)
        {
            case 1:  processBlock<1, false> (block, saturation); break;
            case 2:  processBlock<2, false> (block, saturation); break;
            case 3:  processBlock<3, false> (block, saturation); break;
            default: processBlock<0, false> (block, saturation); break;
        }
    }
}

template <int Mode, bool Linear>
void AdvancedVowelFilterModel::processBlock (const juce::dsp::AudioBlock<float>& block, float saturation) noexcept
{
    const auto numChannels = block.getNumChannels();

    if (numChannels == 0)
        return;

    const auto numSamples = (int) block.getNumSamples();
    auto* left = block.getChannelPointer (0);

    // A mono block reads its one channel twice and sends the right mix to a discarded
    // sample, which keeps the loop free of per-sample channel tests.
    float discardedRight = 0.0f;
    const auto isStereo = numChannels > 1;
    // In mono this aliases the output channel, which works because each sample is read into u
    // before left[i] is written.
    const float* rightIn = isStereo ? block.getChannelPointer (1) : left;
    float* rightOut = isStereo ? block.getChannelPointer (1) : &discardedRight;
    const size_t rightStride = isStereo ? 1 : 0;

    const auto saturationGain = getSaturationGain (saturation);
    const auto feedbackGain = getFeedbackGain (Mode, drive);

    // The loop works on local copies of coefficients and states; the states must be stored back
    // after it, or the filters would lose their memory between blocks.
    const auto c = formantCoefficients;
    auto s = formantStates;
    // Modes 0 and 1 also bind the band-pass here but do not run it, as the feedback steps are
    // compiled only for modes 2 and 3.
    const auto& tone = Mode == 2 ? toneLowPass : toneBandPass;
    auto& toneState = Mode == 2 ? toneLowPassState : toneBandPassState;

    for (int i = 0; i < numSamples; ++i)
    {
        auto u = 0.5f * (left[i] + rightIn[i]);

        // The feedback values come from the previous sample, which makes the loop computable. The
        // limit applies before the gain, so at drive 1 at most 0.95 is added in mode 2 and 0.57 in
        // mode 3.
        if constexpr (Mode == 2 || Mode == 3)
            u += clampMagnitude (0.5f * (feedbackLeft + feedbackRight), feedbackLimit) * feedbackGain;

        float l = 0.0f, r = 0.0f;

        for (size_t k = 0; k < numFormants; ++k)
        {
            const auto y = s[k].process (c[k], u);
            l += y * leftGains[k];
            r += y * rightGains[k];
        }

        // Tapped before the doubling and the saturation below, so the output stage is outside the
        // loop and its gain does not change the feedback.
        if constexpr (Mode == 2)
        {
            feedbackLeft = toneState[0].process (tone, l).lowPass;
            feedbackRight = toneState[1].process (tone, r).lowPass;
        }
        else if constexpr (Mode == 3)
        {
            feedbackLeft = toneState[0].process (tone, l).bandPass;
            feedbackRight = toneState[1].process (tone, r).bandPass;
        }

        l *= 2.0f;
        r *= 2.0f;

        if constexpr (Linear)
        {
            l = clampMagnitude (l, linearLimit);
            r = clampMagnitude (r, linearLimit);
        }
        else
        {
            l = fastTanh (saturationGain * l);
            r = fastTanh (saturationGain * r);
        }

        left[i] = l;
        rightOut[(size_t) i * rightStride] = r;
    }

    for (auto& formant : s)
        formant.snapToZero();

    formantStates = s;
}

void AdvancedVowelFilterModel::setParameters (float cutoffHz, float newResonance, float newDrive, int character,
                                              float) noexcept
{
    // Nothing is designed or ramped here; the next process call applies the values. The note
    // frequency is ignored, as the formants do not follow the pitch.
    cutoff = cutoffHz;
    resonance = newResonance;
    drive = newDrive;
    mode = character;
}

StereoResponse AdvancedVowelFilterModel::getResponseForFrequency (double frequencyHz, double displayRate) const
{
    // The small-signal response of each output. The bank takes
    // the mid of the input plus, in the feedback modes, the previous sample of the tone
    // filter on each output's bank mix: U = X / (1 - f z^-1 T (Bl + Br) / 2).
    const auto settings = getModeSettings();
    std::complex<double> left, right;

    for (int k = 0; k < numFormants; ++k)
    {
        // Designed afresh from the settings at displayRate, since formantCoefficients belong to
        // the audio rate and may lag behind the last setParameters.
        const auto f = limitToStableFrequency (getFormantFrequencyHz (k, settings.vowelPosition, cutoff, displayRate),
                                               displayRate);
        const auto band = getBiquadResponse (juce::dsp::IIR::ArrayCoefficients<float>::makeBandPass (displayRate, f, settings.q),
                                             frequencyHz, displayRate);
        left += (double) leftGains[(size_t) k] * band;
        right += (double) rightGains[(size_t) k] * band;
    }

    std::complex<double> input { 1.0 };

    if (mode == 2 || mode == 3)
    {
        const auto tone = mode == 2 ? getSvfResponse (frequencyHz, limitToStableFrequency (toneLowPassHzFor (resonance), displayRate),
                                                      toneLowPassQ, displayRate).lowPass
                                    : getSvfResponse (frequencyHz, limitToStableFrequency (toneBandPassHzFor (resonance), displayRate),
                                                      toneBandPassQ, displayRate).bandPass;
        const auto feedbackGain = (double) getFeedbackGain (mode, drive);
        // left and right are still the undoubled bank mixes here, matching the point where the
        // audio taps its feedback. The feedback limit is left out, as a quiet signal does not
        // reach it.
        input = 1.0 / (1.0 - feedbackGain * getUnitDelay (frequencyHz, displayRate) * tone * 0.5 * (left + right));
    }

    const auto saturation = getSaturation (settings);
    // The tanh counts with its slope at rest: saturation 0.5 gives 2 x 4.75 = 9.5.
    const auto outputGain = 2.0 * (saturation < linearSaturationThreshold ? 1.0 : (double) getSaturationGain (saturation));
    return { outputGain * input * left, outputGain * input * right };
}

void AdvancedVowelFilterModel::restoreInitialState() noexcept
{
    cutoff = 20000.0f;
    resonance = 0.0f;
    drive = 0.0f;
    mode = 0;
    // Together with the tone defaults below, this makes the next process design from its own
    // settings rather than from those of the previous use.
    lastCutoff = lastQ = lastVowelPosition = -1.0f;
    formantCoefficients.fill (passThroughBiquad);
    toneLowPassHz = toneBandPassHz = defaultToneHz;
    toneLowPassResonance = toneBandPassResonance = defaultToneResonance;
    toneLowPass.design (limitToStableFrequency (defaultToneHz, sampleRate), defaultToneResonance, sampleRate);
    toneBandPass.design (limitToStableFrequency (defaultToneHz, sampleRate), defaultToneResonance, sampleRate);
    reset();
}

} // namespace ORVANEFilters
