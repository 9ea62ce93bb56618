/*
 * Renders a reverb tail from six cross-coupled delay lines and blends pitch-shifted copies into
 * two of the feedback paths. For each sample the taps are read, reflected into one another, partly
 * shifted up a fifth and an octave, then filtered and written back with the diffused input.
 * Because the shifters sit inside the loop, sound is raised again on later passes and the tail
 * climbs. controls decides when updateCoefficients refits line lengths and decay filters, while
 * the LFO steps and loop all-passes are set once in prepare.
 */
#include "PrismEngine.h"

#include <cmath>

namespace Rorizoroz
{

namespace
{
    constexpr std::array<float, PrismEngine::numLines> baseDelaysMs { 80.0f, 110.0f, 140.0f, 170.0f, 210.0f, 250.0f };
    constexpr std::array<float, PrismEngine::numLines> lfoInitialPhases { 0.17f, 1.21f, 2.08f, 3.33f, 4.47f, 5.61f };
    constexpr std::array<float, 2> leftDiffuserHz { 650.0f, 1300.0f };
    constexpr std::array<float, 2> rightDiffuserHz { 720.0f, 1450.0f };
    constexpr float diffuserQ = 0.65f;
    constexpr float loopAllpassQ = 0.5f;

    constexpr float shortestLengthScale = 0.6f;     // of the base delay, at size 0
    constexpr float lengthScaleRange = 1.4f;        // up to 2 times the base at size 1
    constexpr float modulationDepth = 0.01f;        // of the length
    constexpr float inputLevel = 0.22f;
    constexpr float outputLevel = 0.57735027f;      // 1 / sqrt (3)

    constexpr float fifthRatio = 1.4983071f;        // 2^(7/12)
    constexpr float octaveRatio = 2.0f;
    constexpr float fifthInitialPhase = 0.125f;
    constexpr float octaveInitialPhase = 0.625f;

    // The Householder reflection about (+1, -1, +1, -1, +1, -1): y = t - s (s.t) / 3.
    constexpr std::array<float, PrismEngine::numLines> signs { 1.0f, -1.0f, 1.0f, -1.0f, 1.0f, -1.0f };

    constexpr double shifterFallbackRate = 44100.0;
    constexpr double shifterShortestSeconds = 0.01;
    constexpr double shifterLongestSeconds = 0.08;
    constexpr double ratioGlideSeconds = 0.05;
} // namespace

//==============================================================================
void PrismEngine::PitchShifter::prepare (double rate, float newInitialPhase)
{
    // A rate of 1 or less, or NaN, falls back, so the delays below stay usable.
    sampleRate = rate > 1.0 ? rate : shifterFallbackRate;
    // At 48 kHz the delays span 480 to 3840 samples, a sweep of 3360.
    maximumDelay = (float) (shifterLongestSeconds * sampleRate);
    minimumDelay = (float) (shifterShortestSeconds * sampleRate);
    buffer.prepare (maximumDelay);
    // Keeps the fraction alone, so the phase starts in 0..1 as process expects; -0.25 would become
    // 0.75.
    phase = initialPhase = newInitialPhase - std::floor (newInitialPhase);
    ratio.reset ((int) std::floor (ratioGlideSeconds * sampleRate));
    // Starts at unison, so a target has to be set after this call or the shifter passes its input
    // through.
    ratio.setCurrentAndTargetValue (1.0f);
}

void PrismEngine::PitchShifter::reset() noexcept
{
    // The ratio is left alone, so a reset does not bring back unison or restart the glide.
    buffer.reset();
    phase = initialPhase;
}

float PrismEngine::PitchShifter::process (float x) noexcept
{
    // Written before the unison test below, so the taps find real history as soon as the ratio
    // leaves 1.
    buffer.write (x);

    // The delay must change by this many samples per sample: at ratio 1.5 it shrinks by 0.5, so
    // the read point moves 1.5 samples for each one written.
    const auto shift = 1.0f - ratio.getNextValue();

    if (std::abs (shift) < 1.0e-6f)
        return x;

    // At least one sample, which keeps the division below finite.
    const auto window = juce::jmax (maximumDelay - minimumDelay, 1.0f);
    // One sweep at 48 kHz takes 3360 samples, or 70 ms, for the octave and about 140 ms for the
    // fifth.
    phase += std::abs (shift) / window;

    // One subtraction is enough while the ratio stays within 0..2, since the step is then at most
    // 1.
    if (phase >= 1.0f)
        phase -= 1.0f;

    // The second tap runs half a sweep behind, so it is mid-window when the first jumps back to
    // its start.
    auto otherPhase = phase + 0.5f;

    if (otherPhase >= 1.0f)
        otherPhase -= 1.0f;

    // Lowering the pitch lengthens the taps' delays; raising it shortens them.
    const auto first = shift >= 0.0f ? minimumDelay + window * phase : maximumDelay - window * phase;
    const auto second = shift >= 0.0f ? minimumDelay + window * otherPhase : maximumDelay - window * otherPhase;
    // The gain is 0 at phase 0, where the first tap jumps, and 1 at phase 0.5, where the second
    // does, so neither jump is heard; at 0.25 both get one half. Subtracting pi keeps the argument
    // within -pi..pi, the range the approximation is made for.
    const auto gain = 0.5f + 0.5f * juce::dsp::FastMathApproximations::cos (juce::MathConstants<float>::twoPi * phase
                                                                           - juce::MathConstants<float>::pi);
    return read (first) * gain + read (second) * (1.0f - gain);
}

//==============================================================================
PrismEngine::ShimmerAmounts PrismEngine::shimmerAmounts (float character, float freeze) noexcept
{
    const auto c = juce::jlimit (0.0f, 1.0f, character);
    // Freeze at 1 takes both amounts to zero, so a held tail is not shifted further on each pass.
    const auto unfrozen = 1.0f - freeze;
    // The octave enters above character 0.3 on a smooth curve: 0.65 gives r = 0.5 and an amount of
    // 0.2, and 1 gives 0.4.
    const auto r = juce::jlimit (0.0f, 1.0f, (c - 0.3f) / 0.7f);
    // The fifth's argument runs from 0 to pi as character goes to 0.9 and holds there; character
    // 0.45 lands on half pi.
    return { 0.36f * lfoSine (juce::MathConstants<float>::pi * juce::jlimit (0.0f, 1.0f, c / 0.9f)) * unfrozen,
             0.4f * r * r * (3.0f - 2.0f * r) * unfrozen };
}

PrismEngine::PrismEngine()
    : lines { ModulatedDelayLine (0.06f), ModulatedDelayLine (0.06f), ModulatedDelayLine (0.06f),
              ModulatedDelayLine (0.06f), ModulatedDelayLine (0.06f), ModulatedDelayLine (0.06f) }
{
}

void PrismEngine::setParameters (const Parameters& parameters) noexcept
{
    controls.setParameters (parameters);
}

void PrismEngine::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = juce::jmax (spec.sampleRate, 1.0);

    fifthShifter.prepare (sampleRate, fifthInitialPhase);
    // Follows prepare, which puts the ratio back to 1.
    fifthShifter.setRatioTarget (fifthRatio);
    octaveShifter.prepare (sampleRate, octaveInitialPhase);
    octaveShifter.setRatioTarget (octaveRatio);

    controls.prepare (sampleRate);

    for (int i = 0; i < numLines; ++i)
    {
        auto& line = lines[(size_t) i];
        const auto longestMs = baseDelaysMs[(size_t) i] * (shortestLengthScale + lengthScaleRange) * (1.0f + modulationDepth);
        line.prepare (sampleRate, std::ceil (longestMs * 0.001 * sampleRate) + 1.0);
        line.lengthSamples.setCurrentAndTargetValue (1.0f);
        line.lfoPhase = lfoInitialPhases[(size_t) i];
        line.lfoRateHz = 0.06f + 0.03f * (float) i;
        // The rates, 0.06 to 0.21 Hz, don't depend on any parameter, so the steps need working out
        // just once per sample rate.
        lfoIncrements[(size_t) i] = (float) (line.lfoRateHz * juce::MathConstants<double>::twoPi / sampleRate);
        loopAllpasses[(size_t) i].setCoefficients (sampleRate, 1200.0f + 150.0f * (float) i, loopAllpassQ);
    }

    inputDiffusers.prepare (sampleRate, leftDiffuserHz, rightDiffuserHz, diffuserQ);
    setDelayTargets (0.5f);

    // Unmodulated lengths at once, so the first decay gains see the real loop times.
    for (auto& line : lines)
        line.jumpTo (line.lastTargetLength);

    updateCoefficients (0.5f, 0.5f, 0.5f);
    reset();
}

void PrismEngine::reset() noexcept
{
    resetLoops (lines, loopAllpasses, decayFilters);
    inputDiffusers.reset();

    fifthShifter.reset();
    octaveShifter.reset();
    controls.restartRefreshCount();
}

//==============================================================================
void PrismEngine::setDelayTargets (float size) noexcept
{
    setLineTargets (lines, baseDelaysMs, juce::jlimit (0.0f, 1.0f, size) * lengthScaleRange + shortestLengthScale,
                    sampleRate);
}

void PrismEngine::updateCoefficients (float size, float tone, float lowDecay) noexcept
{
    setDelayTargets (size);

    // Gives 0.75 s at size 0, about 3.67 s at 0.5 and 18 s at 1.
    const auto midSeconds = 0.75f * std::pow (24.0f, juce::jlimit (0.0f, 1.0f, size));
    // Tone 0.6 matches the mid time. With inputs in 0..1 the result stays between about 0.37 and
    // 28.8 s, so the limits act only on values outside that range.
    const auto highSeconds = juce::jlimit (0.2f, 30.0f, midSeconds * std::exp2 ((tone - 0.6f) * 1.7f));
    const auto lowSeconds = juce::jlimit (0.25f, 30.0f, midSeconds * std::exp2 ((lowDecay - 0.5f) * 1.2f));
    const auto lowCrossoverHz = lowDecay * 130.0f + 110.0f;
    const auto highCrossoverHz = tone * 11000.0f + 3000.0f;

    for (size_t i = 0; i < lines.size(); ++i)
    {
        // Taken from the length the line has now, so the decay time holds while the size is
        // changing.
        const auto loopSeconds = (float) (juce::jmax (lines[i].modulatedLength, 1.0f) / sampleRate);
        decayFilters[i].setCoefficients (sampleRate, lowCrossoverHz, highCrossoverHz, loopDecayGain (loopSeconds, lowSeconds),
                                         loopDecayGain (loopSeconds, midSeconds), loopDecayGain (loopSeconds, highSeconds));
    }
}

//==============================================================================
void PrismEngine::process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    const auto io = EngineChannels::of (context, controls.isBypassed());

    if (io.left == nullptr)
        return;

    const juce::ScopedNoDenormals noDenormals;
    std::array<float, numLines> taps, mixed;

    for (int n = 0; n < io.numSamples; ++n)
    {
        if (controls.advance())
        {
            const auto& due = controls.current();
            updateCoefficients (due.size, due.tone, due.lowDecay);
        }

        const auto& v = controls.current();
        auto left = io.left[n];
        auto right = io.right != nullptr ? io.right[n] : left;

        inputDiffusers.process (left, right);

        // While frozen the lengths and LFOs stand still.
        const auto frozen = controls.isFrozen();
        auto reflection = 0.0f;

        for (size_t i = 0; i < lines.size(); ++i)
        {
            if (! frozen)
                lines[i].advance (lfoIncrements[i], modulationDepth);

            taps[i] = lines[i].read();
            // Sums the taps against the sign pattern; the full sum is needed before any line can
            // be mixed, hence the separate loop below.
            reflection += signs[i] * taps[i];
        }

        // The factor is 2 / (s.s), and six entries of +1 or -1 give 2 / 6. Another line count
        // needs another divisor, or the reflection would no longer preserve energy.
        reflection /= 3.0f;

        for (size_t i = 0; i < lines.size(); ++i)
            mixed[i] = taps[i] - signs[i] * reflection;

        const auto amounts = shimmerAmounts (v.character, v.freeze);
        // Both shifters run even when their amounts are 0, so their buffers and sweeps are current
        // when character brings them in.
        const auto fifth = fifthShifter.process (mixed[0]);
        const auto octave = octaveShifter.process (mixed[3]);
        // Crossfades rather than adds: at an amount of 0.36 the line keeps 0.64 of its own signal,
        // so the shimmer does not simply pile extra level into the loop.
        mixed[0] += amounts.fifth * (fifth - mixed[0]);
        mixed[3] += amounts.octave * (octave - mixed[3]);

        const auto inputGain = inputLevel * controls.getInputGain();

        for (size_t j = 0; j < lines.size(); ++j)
        {
            const auto looped = controls.dampAndSaturate (decayFilters[j], loopAllpasses[j].process (mixed[j]));
            lines[j].write (looped + inputGain * (j < 3 ? left : right));
        }

        // Three unrelated taps of equal level sum to sqrt (3) times that level, which outputLevel
        // cancels.
        io.left[n] = outputLevel * (taps[0] - taps[2] + taps[4]);

        if (io.right != nullptr)
            io.right[n] = outputLevel * (taps[1] - taps[3] + taps[5]);
    }
}

} // namespace Rorizoroz
