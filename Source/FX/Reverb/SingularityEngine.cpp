/*
 * Runs two tank delays in one feedback network, one sample at a time. process reads both tanks,
 * mixes them through the reflection, sends each result through its chain's diffusers and decay
 * filter, and writes it back with new input. setParameters only moves targets; the smoothed values
 * reach the network through updateCoefficients, every 16 samples while not frozen. prepare must
 * come first, because that step relies on the diffuser lengths and cosines stored there.
 */
#include "SingularityEngine.h"

#include <cmath>

namespace Rorizoroz
{

namespace
{
    constexpr std::array<float, SingularityEngine::numStages> chainADiffuserMs { 7.3f, 13.1f, 23.7f, 37.9f };
    constexpr std::array<float, SingularityEngine::numStages> chainBDiffuserMs { 8.9f, 15.7f, 27.1f, 41.3f };
    constexpr std::array<float, 6> leftDiffuserHz { 347.0f, 613.0f, 997.0f, 1553.0f, 2111.0f, 2803.0f };
    // The offset makes the two sides differ even for a mono input. With a scale of 1 their
    // difference would be zero, and tank B would get signal only through the coupling.
    constexpr float rightDiffuserScale = 1.05f;
    constexpr float diffuserQ = 0.65f;
    constexpr std::array<float, 3> bandFrequenciesHz { 125.0f, 1000.0f, 8000.0f };

    // These limits size the tank buffers and must cover the peaks of setTankTargets (0.65 + 0.05
    // and 0.9 + 0.1 s) and of the modulation depth in process (0.5 + 17.5 ms). Raising those
    // formulas alone would make the reads clamp.
    constexpr double longestTankASeconds = 0.7;
    constexpr double longestTankBSeconds = 1.0;
    constexpr double deepestModulationSeconds = 0.018;      // at character 1
    constexpr double tankGlideSeconds = 0.05;

    // Each output is one tank minus 0.6 of the other; dividing by sqrt (1 + 0.6 * 0.6) keeps the
    // power of one tank when the two are equally loud and uncorrelated.
    constexpr float outputLevel = 0.8574929f;               // 1 / sqrt (1.36)
    constexpr float crossLevel = 0.6f;
    constexpr float directLevel = 0.15f;
} // namespace

//==============================================================================
void SingularityEngine::DiffuserAllpass::prepare (int newLength)
{
    // process indexes the buffer before it checks the position against the length, so the length
    // must be at least 1.
    length = juce::jmax (1, newLength);
    buffer.assign ((size_t) length, 0.0f);
    reset();
}

SingularityEngine::SingularityEngine() = default;

void SingularityEngine::setParameters (const Parameters& parameters) noexcept
{
    controls.setParameters (parameters);
}

void SingularityEngine::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = juce::jmax (spec.sampleRate, 1.0);

    chainA.tank.prepare (std::ceil ((longestTankASeconds + deepestModulationSeconds) * sampleRate) + 2.0);
    chainB.tank.prepare (std::ceil ((longestTankBSeconds + deepestModulationSeconds) * sampleRate) + 2.0);

    for (auto* chain : { &chainA, &chainB })
    {
        chain->tankLength.reset ((int) std::floor (tankGlideSeconds * sampleRate));
        chain->tankLength.setCurrentAndTargetValue (chain->tankLength.getTargetValue());
    }

    controls.prepare (sampleRate);

    auto rightDiffuserHz = leftDiffuserHz;

    for (auto& hz : rightDiffuserHz)
        hz *= rightDiffuserScale;

    inputDiffusers.prepare (sampleRate, leftDiffuserHz, rightDiffuserHz, diffuserQ);

    const auto prepareChain = [this] (Chain& chain, const std::array<float, numStages>& lengthsMs)
    {
        for (size_t k = 0; k < (size_t) numStages; ++k)
        {
            // The cosines below use this rounded length, the one the diffuser really has: 7.3 ms
            // at 48000 Hz is 350.4 and becomes 350.
            const auto length = juce::jmax (1, (int) std::round (lengthsMs[k] * 0.001 * sampleRate));
            chain.diffusers[k].prepare (length);

            for (size_t band = 0; band < bandFrequenciesHz.size(); ++band)
                chain.cosines[k][band] = (float) std::cos (juce::MathConstants<double>::twoPi * bandFrequenciesHz[band]
                                                           * length / sampleRate);
        }
    };

    prepareChain (chainA, chainADiffuserMs);
    prepareChain (chainB, chainBDiffuserMs);

    setTankTargets (0.5f);

    // Starts the tanks at their lengths instead of gliding there. At size 0.5 both come to 0.2125
    // s, 10200 samples at 48000 Hz.
    for (auto* chain : { &chainA, &chainB })
        chain->tankLength.setCurrentAndTargetValue (chain->tankLength.getTargetValue());

    // The values match the starting points in EngineControls::prepare. This has to follow
    // prepareChain, since the decay gains read the diffuser lengths and cosines.
    updateCoefficients (0.5f, 0.5f, 0.5f, 0.0f, chainA.tankLength.getTargetValue(), chainB.tankLength.getTargetValue());
    reset();
}

// Clears signal only: tank lengths, LFO phases, smoothers and coefficients carry on from where
// they were.
void SingularityEngine::reset() noexcept
{
    inputDiffusers.reset();

    for (auto* chain : { &chainA, &chainB })
    {
        chain->tank.reset();
        chain->decayFilter.reset();

        for (auto& diffuser : chain->diffusers)
            diffuser.reset();
    }

    controls.restartRefreshCount();
}

//==============================================================================
void SingularityEngine::setTankTargets (float size) noexcept
{
    const auto s = juce::jlimit (0.0f, 1.0f, size);
    chainA.tankLength.setTargetValue ((float) ((0.65 * s * s + 0.05) * sampleRate));
    chainB.tankLength.setTargetValue ((float) ((0.9 * s * s * s + 0.1) * sampleRate));
}

float SingularityEngine::loopTimeSeconds (const Chain& chain, float g, float frequencyHz, float tankLengthSamples) const noexcept
{
    const size_t band = frequencyHz < 500.0f ? 0 : (frequencyHz < 4000.0f ? 1 : 2);
    const auto g2 = g * g;
    auto samples = tankLengthSamples;

    // The group delay of a Schroeder all-pass of length m at the band's frequency.
    for (size_t k = 0; k < (size_t) numStages; ++k)
        samples += (float) chain.diffusers[k].length * (1.0f - g2)
                 / juce::jmax (1.0f + g2 - 2.0f * g * chain.cosines[k][band], 1.0e-6f);

    return (float) (samples / sampleRate);
}

void SingularityEngine::updateCoefficients (float size, float tone, float lowDecay, float character, float lengthA,
                                            float lengthB) noexcept
{
    setTankTargets (size);

    const auto c = juce::jlimit (0.0f, 1.0f, character);
    // A smoothstep scaled to 0.7, flat at both ends: character 0.5 gives 0.35. It must be set
    // before setDecay, whose loop times depend on it.
    diffusion = 0.7f * c * c * (3.0f - 2.0f * c);

    const auto pi = juce::MathConstants<float>::pi;
    // At character 0, two theta is 90 degrees, so each chain takes only the other tank's output.
    // At 1 it is 135 degrees, swayed by up to 5.6 degrees by the third LFO, and both tanks feed
    // both chains.
    const auto theta = pi / 4.0f + c * pi / 8.0f + c * (pi / 64.0f) * std::sin (lfoPhases[2]);
    cosTwoTheta = std::cos (2.0f * theta);
    sinTwoTheta = std::sin (2.0f * theta);

    // Equal steps of size multiply the time by equal factors: 0.8 s at 0, about 4.9 s at 0.5 and
    // 30 s at 1.
    const auto midSeconds = 0.8f * std::pow (37.5f, juce::jlimit (0.0f, 1.0f, size));
    // High and mid times agree at tone 0.65, low and mid times at lowDecay 0.5. The upper limits
    // act on long tails: at size 1 and tone 1, 45.3 s is held to 40 s.
    const auto highSeconds = juce::jlimit (0.2f, 40.0f, midSeconds * std::exp2 ((tone - 0.65f) * 1.7f));
    const auto lowSeconds = juce::jlimit (0.25f, 45.0f, midSeconds * std::exp2 ((lowDecay - 0.5f) * 1.5f));
    const auto lowCrossoverHz = lowDecay * 180.0f + 120.0f;
    const auto highCrossoverHz = tone * 13500.0f + 1500.0f;

    const auto setDecay = [&] (Chain& chain, float tankLength)
    {
        const auto gain = [&] (size_t band, float seconds)
        {
            // With a tank of 0.2125 s and no diffusion, chain A's diffusers add 0.082 s; a loop of
            // 0.2945 s with a 4.9 s decay gets a gain of about 0.66.
            return loopDecayGain (loopTimeSeconds (chain, diffusion, bandFrequenciesHz[band], tankLength), seconds);
        };

        chain.decayFilter.setCoefficients (sampleRate, lowCrossoverHz, highCrossoverHz, gain (0, lowSeconds),
                                           gain (1, midSeconds), gain (2, highSeconds));
    };

    setDecay (chainA, lengthA);
    setDecay (chainB, lengthB);
}

//==============================================================================
void SingularityEngine::process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    const auto io = EngineChannels::of (context, controls.isBypassed());

    if (io.left == nullptr)
        return;

    const juce::ScopedNoDenormals noDenormals;
    const auto twoPi = juce::MathConstants<float>::twoPi;

    // One subtraction is enough because the increments stay far below a full turn, and it keeps
    // the phase in the range lfoSine accepts.
    const auto advancePhase = [twoPi] (float& phase, float increment)
    {
        phase += increment;

        if (phase >= twoPi)
            phase -= twoPi;
    };

    for (int n = 0; n < io.numSamples; ++n)
    {
        const auto due = controls.advance();
        const auto& v = controls.current();
        auto lengthA = juce::jmax (chainA.tankLength.getCurrentValue(), 1.0f);
        auto lengthB = juce::jmax (chainB.tankLength.getCurrentValue(), 1.0f);

        // While frozen the tanks hold their unmodulated lengths and no coefficient moves.
        if (! controls.isFrozen())
        {
            lengthA = juce::jmax (chainA.tankLength.getNextValue(), 1.0f);
            lengthB = juce::jmax (chainB.tankLength.getNextValue(), 1.0f);

            const auto c = juce::jlimit (0.0f, 1.0f, v.character);
            // The swing is 0.5 ms at character 0 and 18 ms at 1, or 24 and 864 samples at 48000
            // Hz.
            const auto depth = (float) ((0.5 + 17.5 * c * c) * 0.001 * sampleRate);
            // The rate runs from 0.035 to 0.15 Hz. The second and third LFOs turn at other speeds,
            // so the two tanks drift against each other.
            const auto increment = (float) ((0.035 + 0.115 * c) * twoPi / sampleRate);
            advancePhase (lfoPhases[0], increment);
            advancePhase (lfoPhases[1], 0.973f * increment);
            advancePhase (lfoPhases[2], 0.27f * increment);
            lengthA = juce::jmax (lengthA + lfoSine (lfoPhases[0]) * depth, 1.0f);
            lengthB = juce::jmax (lengthB + lfoSine (lfoPhases[1]) * depth, 1.0f);

            if (due)
                updateCoefficients (v.size, v.tone, v.lowDecay, v.character, lengthA, lengthB);
        }

        auto left = io.left[n];
        auto right = io.right != nullptr ? io.right[n] : left;

        inputDiffusers.process (left, right);

        // Both tanks are read before either is written, so the coupling sees the same moment in
        // each.
        const auto a = chainA.tank.read (lengthA);
        const auto b = chainB.tank.read (lengthB);

        // This reflection keeps h * h + k * k equal to a * a + b * b, so the coupling neither adds
        // nor removes energy and the decay filters alone set the loss.
        auto h = a * cosTwoTheta + b * sinTwoTheta;
        auto k = a * sinTwoTheta - b * cosTwoTheta;

        for (size_t stage = 0; stage < (size_t) numStages; ++stage)
        {
            h = chainA.diffusers[stage].process (h, diffusion);
            k = chainB.diffusers[stage].process (k, diffusion);
        }

        // The filters keep running while frozen, so their states follow the signal and are current
        // when the damping fades back in.
        const auto loopA = controls.lessDampedWhileFrozen (chainA.decayFilter.process (h), h);
        const auto loopB = controls.lessDampedWhileFrozen (chainB.decayFilter.process (k), k);
        const auto inputGain = 0.5f * controls.getInputGain();
        chainA.tank.write (loopA + inputGain * (left + right));
        chainB.tank.write (loopB + inputGain * (left - right));

        // The direct part fades with the freeze ramp, whereas the tanks' input gain drops to 0 as
        // soon as freeze is set.
        const auto direct = directLevel * (1.0f - v.freeze);
        io.left[n] = outputLevel * (a - crossLevel * b) + direct * left;

        if (io.right != nullptr)
            io.right[n] = outputLevel * (b - crossLevel * a) + direct * right;
    }
}

} // namespace Rorizoroz
