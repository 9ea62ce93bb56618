/*
 * Renders a stereo reverb tail in place, sample by sample, from eight delay lines that feed one
 * another. Within a sample the input is diffused and the lines are read; their taps go straight to
 * the output and also through mixFeedback, the loop all-passes and the decay filters back into the
 * lines. Parameters reach the audio through controls, whose advance decides when
 * updateCoefficients rebuilds the filters, rotations and LFO steps. prepare must come before
 * process, because it sizes the lines and sets their lengths before the first decay gains are
 * derived from them.
 */
#include "EventHorizonEngine.h"

#include <cmath>

namespace Rorizoroz
{

namespace
{
    constexpr std::array<float, EventHorizonEngine::numLines> baseDelaysMs { 40.0f, 55.0f, 70.0f, 90.0f,
                                                                            110.0f, 130.0f, 160.0f, 190.0f };
    constexpr std::array<float, EventHorizonEngine::numLines> lfoPhaseOffsets { 0.11f, -0.07f, 0.05f, -0.13f,
                                                                               0.09f, -0.03f, 0.15f, -0.17f };
    constexpr std::array<float, EventHorizonEngine::numLines> allpassSpreads { -0.2f, -0.13f, -0.07f, -0.02f,
                                                                              0.03f, 0.08f, 0.14f, 0.2f };
    constexpr std::array<float, 4> leftDiffuserHz { 480.0f, 620.0f, 830.0f, 1130.0f };
    constexpr std::array<float, 4> rightDiffuserHz { 530.0f, 710.0f, 970.0f, 1270.0f };
    constexpr float diffuserQ = 0.7f;

    constexpr float shortestLengthScale = 0.5f;     // of the base delay, at size 0
    constexpr float lengthScaleRange = 1.5f;        // up to 2 times the base at size 1
    constexpr float deepestModulation = 0.025f;     // of the length, at character 1
    constexpr float inputLevel = 0.25f;
    constexpr float outputLevel = 0.5f;
    // Three butterfly stages each double the summed energy, 8 times in all, so this factor brings
    // the mix back to unity.
    constexpr float hadamardScale = 0.35355339f;    // 1 / sqrt (8)
    // Gives the pairs 0-2, 1-3, 4-6 and 5-7, so no line is turned twice in the second stage.
    constexpr std::array<size_t, 4> secondStagePairs { 0, 1, 4, 5 };    // each with the line two above

    float baseLfoRateHz (int line) noexcept { return 0.05f + 0.02f * (float) line; }

    float allpassFrequencyHz (int line, float character) noexcept
    {
        return (1.0f + character * allpassSpreads[(size_t) line]) * (900.0f + 120.0f * (float) line);
    }

    void rotate (float& a, float& b, float cosine, float sine) noexcept
    {
        // Held apart from a until b is done, since b needs the old a; overwriting early would
        // break the rotation and change the pair's energy.
        const auto newA = a * cosine - b * sine;
        b = b * cosine + a * sine;
        a = newA;
    }
} // namespace

EventHorizonEngine::EventHorizonEngine()
    : lines { ModulatedDelayLine (0.05f), ModulatedDelayLine (0.05f), ModulatedDelayLine (0.05f),
              ModulatedDelayLine (0.05f), ModulatedDelayLine (0.05f), ModulatedDelayLine (0.05f),
              ModulatedDelayLine (0.05f), ModulatedDelayLine (0.05f) }
{
}

//==============================================================================
void EventHorizonEngine::setParameters (const Parameters& parameters) noexcept
{
    controls.setParameters (parameters);
}

void EventHorizonEngine::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = juce::jmax (spec.sampleRate, 1.0);
    controls.prepare (sampleRate);

    for (int i = 0; i < numLines; ++i)
    {
        auto& line = lines[(size_t) i];
        const auto longestMs = baseDelaysMs[(size_t) i] * (shortestLengthScale + lengthScaleRange) * (1.0f + deepestModulation);
        line.prepare (sampleRate, std::ceil (longestMs * 0.001 * sampleRate) + 1.0);
        line.lengthSamples.setCurrentAndTargetValue (1.0f);
        // Spaces the LFOs an eighth of a turn apart, nudged by small uneven offsets, so the lines
        // don't sweep in step.
        line.lfoPhase = (float) i * juce::MathConstants<float>::twoPi / (float) numLines + lfoPhaseOffsets[(size_t) i];
        line.lfoRateHz = baseLfoRateHz (i);
    }

    inputDiffusers.prepare (sampleRate, leftDiffuserHz, rightDiffuserHz, diffuserQ);
    // Has to precede the loop below, which jumps the lines to the targets set here.
    setDelayTargets (0.5f);

    // Unmodulated lengths at once, so the first decay gains see the real loop times.
    for (auto& line : lines)
        line.jumpTo (line.lastTargetLength);

    updateCoefficients (0.5f, 0.5f, 0.5f, 0.0f);
    reset();
}

void EventHorizonEngine::reset() noexcept
{
    resetLoops (lines, loopAllpasses, decayFilters);
    inputDiffusers.reset();

    controls.restartRefreshCount();
}

//==============================================================================
void EventHorizonEngine::setDelayTargets (float size) noexcept
{
    setLineTargets (lines, baseDelaysMs, juce::jlimit (0.0f, 1.0f, size) * lengthScaleRange + shortestLengthScale,
                    sampleRate);
}

void EventHorizonEngine::updateCoefficients (float size, float tone, float lowDecay, float character) noexcept
{
    setDelayTargets (size);

    // Exponential in size, so equal steps multiply the time equally: 0.65 s at 0, about 3.95 s at
    // 0.5 and 24 s at 1.
    const auto midSeconds = 0.65f * std::pow (36.923077f, juce::jlimit (0.0f, 1.0f, size));
    // The highs last as long as the mids at tone 0.65. At tone 1 they last about 1.55 times as
    // long, 37 s at full size, still under the limit.
    const auto highSeconds = juce::jlimit (0.2f, 40.0f, midSeconds * std::exp2 ((tone - 0.65f) * 1.8f));
    // Neutral at lowDecay 0.5. At size 1 and lowDecay 1 the product is about 40.4 s, so the upper
    // limit does take hold here.
    const auto lowSeconds = juce::jlimit (0.25f, 40.0f, midSeconds * std::exp2 ((lowDecay - 0.5f) * 1.5f));

    const auto c = juce::jlimit (0.0f, 1.0f, character);
    // The first angle grows linearly to 30 degrees and the second with the square to 18; character
    // 0.5 gives 15 and 4.5 degrees.
    const auto theta1 = c * juce::MathConstants<float>::pi / 6.0f;
    const auto theta2 = c * c * juce::MathConstants<float>::pi / 10.0f;
    cosTheta1 = std::cos (theta1);
    sinTheta1 = std::sin (theta1);
    cosTheta2 = std::cos (theta2);
    sinTheta2 = std::sin (theta2);

    const auto lowCrossoverHz = lowDecay * 140.0f + 120.0f;
    const auto highCrossoverHz = tone * 10000.0f + 2000.0f;
    const auto allpassQ = 1.5f * c + 0.5f;
    const auto rateScale = 1.0f + 1.25f * c;

    for (int i = 0; i < numLines; ++i)
    {
        auto& line = lines[(size_t) i];
        // A longer loop comes round less often and needs a lower gain per pass for the same decay
        // time. The line's present length is used, not its target, so the gains fit the loop as it
        // is now; the floor of one sample keeps the time above zero.
        const auto loopSeconds = (float) (juce::jmax (line.modulatedLength, 1.0f) / sampleRate);
        decayFilters[(size_t) i].setCoefficients (sampleRate, lowCrossoverHz, highCrossoverHz,
                                                  loopDecayGain (loopSeconds, lowSeconds),
                                                  loopDecayGain (loopSeconds, midSeconds),
                                                  loopDecayGain (loopSeconds, highSeconds));
        loopAllpasses[(size_t) i].setCoefficients (sampleRate, allpassFrequencyHz (i, c), allpassQ);
        line.lfoRateHz = baseLfoRateHz (i) * rateScale;
        lfoIncrements[(size_t) i] = (float) (line.lfoRateHz * juce::MathConstants<double>::twoPi / sampleRate);
    }
}

// Hadamard and rotations are both orthogonal, so the mix neither adds nor loses energy and decay
// is left to the filters after it. A lone tap of 1 becomes eight values of about 0.354, whose
// squares again sum to 1. Any change here must keep this, or the loops may grow or die early.
void EventHorizonEngine::mixFeedback (const Taps& taps, Taps& mixed) const noexcept
{
    // The natural-order Hadamard matrix as three butterfly stages.
    mixed = taps;

    // Span 1 pairs 0-1, span 2 pairs 0-2 and 1-3, span 4 pairs 0-4 to 3-7; after the third stage
    // each output holds all eight taps.
    for (size_t span = 1; span < (size_t) numLines; span *= 2)
    {
        for (size_t start = 0; start < (size_t) numLines; start += 2 * span)
        {
            for (size_t k = start; k < start + span; ++k)
            {
                // Both values are copied first because the butterfly writes over its own inputs.
                const auto a = mixed[k];
                const auto b = mixed[k + span];
                mixed[k] = a + b;
                mixed[k + span] = a - b;
            }
        }
    }

    for (auto& value : mixed)
        value *= hadamardScale;

    for (size_t k = 0; k < (size_t) numLines; k += 2)
        rotate (mixed[k], mixed[k + 1], cosTheta1, sinTheta1);

    for (const auto k : secondStagePairs)
        rotate (mixed[k], mixed[k + 2], cosTheta2, sinTheta2);
}

//==============================================================================
void EventHorizonEngine::process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    const auto io = EngineChannels::of (context, controls.isBypassed());

    if (io.left == nullptr)
        return;

    const juce::ScopedNoDenormals noDenormals;
    Taps taps, mixed;

    for (int n = 0; n < io.numSamples; ++n)
    {
        // Coefficients are rebuilt ahead of the audio work of the same sample, so that sample
        // already runs with the new filters and rotations.
        if (controls.advance())
        {
            const auto& due = controls.current();
            updateCoefficients (due.size, due.tone, due.lowDecay, due.character);
        }

        const auto& v = controls.current();
        auto left = io.left[n];
        // Mono input feeds both halves of the network; the two diffuser chains are tuned
        // differently, so the halves still receive different signals.
        auto right = io.right != nullptr ? io.right[n] : left;

        inputDiffusers.process (left, right);

        // While frozen the lengths and LFOs stand still.
        const auto depth = 0.01f + 0.015f * v.character * v.character;
        const auto frozen = controls.isFrozen();

        for (size_t i = 0; i < lines.size(); ++i)
        {
            if (! frozen)
                lines[i].advance (lfoIncrements[i], depth);

            // Every line is read before one is written, because each feedback value depends on all
            // eight taps.
            taps[i] = lines[i].read();
        }

        mixFeedback (taps, mixed);

        const auto inputGain = inputLevel * controls.getInputGain();

        for (size_t j = 0; j < lines.size(); ++j)
        {
            const auto looped = controls.dampAndSaturate (decayFilters[j], loopAllpasses[j].process (mixed[j]));
            lines[j].write (looped + inputGain * (j < 4 ? left : right));
        }

        io.left[n] = outputLevel * (taps[0] - taps[1] + taps[2] - taps[3]);

        if (io.right != nullptr)
            io.right[n] = outputLevel * (taps[4] - taps[5] + taps[6] - taps[7]);
    }
}

} // namespace Rorizoroz
