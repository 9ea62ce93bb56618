/*
 * Turns sample rates, frequencies and decay times into buffer sizes, filter coefficients and
 * parameter ramps for the reverb loops. Sizes and ramp lengths are set in the prepare methods;
 * after that, EngineControls::advance steps the parameters once per sample and its result says
 * when coefficients are to be recomputed. Loop gains are capped at 0.995, so even the slowest band
 * loses a little on each pass.
 */
#include "ReverbBuildingBlocks.h"

#include <cmath>

namespace Rorizoroz
{

namespace
{
    double usableRate (double sampleRate) noexcept
    {
        return juce::jmax (sampleRate, 1.0);
    }

    // NaN and both infinities become 0, so none of them can enter a smoother and run on into the
    // loops.
    float unit (float value) noexcept
    {
        return juce::jlimit (0.0f, 1.0f, std::isfinite (value) ? value : 0.0f);
    }

    constexpr float maximumLoopGain = 0.995f;
    constexpr double lengthRampSeconds = 0.03;
} // namespace

// The filter states are left alone, so coefficients can change while audio runs. At 48000 Hz a
// 1000 Hz crossover gives 1 - exp (-0.1309), about 0.123.
void ThreeBandDecayFilter::setCoefficients (double sampleRate, float lowHz, float highHz, float newLowGain,
                                            float newMidGain, float newHighGain) noexcept
{
    const auto fs = usableRate (sampleRate);
    const auto low = lowHz < 20.0f ? 20.0 : juce::jmin (0.45 * fs, (double) lowHz);
    const auto high = highHz < low + 20.0 ? low + 20.0 : juce::jmin (0.49 * fs, (double) highHz);

    lowCoefficient = (float) (1.0 - std::exp (-juce::MathConstants<double>::twoPi * low / fs));
    highCoefficient = (float) (1.0 - std::exp (-juce::MathConstants<double>::twoPi * high / fs));
    lowGain = juce::jlimit (0.0f, maximumLoopGain, newLowGain);
    midGain = juce::jlimit (0.0f, maximumLoopGain, newMidGain);
    highGain = juce::jlimit (0.0f, maximumLoopGain, newHighGain);
}

// The numerator mirrors the denominator (b0 = a2, b1 = a1, b2 = 1), which holds the gain at 1
// across frequencies; changing one side alone would break that.
void AllpassBiquad::setCoefficients (double sampleRate, float frequencyHz, float q) noexcept
{
    const auto fs = usableRate (sampleRate);
    const auto f = frequencyHz < 20.0f ? 20.0 : juce::jmin (0.49 * fs, (double) frequencyHz);
    const auto safeQ = juce::jmax ((double) q, 0.05);
    const auto omega = juce::MathConstants<double>::twoPi * f / fs;
    const auto alpha = std::sin (omega) / (2.0 * safeQ);

    b0 = a2 = (float) ((1.0 - alpha) / (1.0 + alpha));
    b1 = a1 = (float) (-2.0 * std::cos (omega) / (1.0 + alpha));
    b2 = 1.0f;
}

// A 0.1 s loop with a 2 s decay gets 10^-0.15, about 0.708, and twenty passes multiply to 0.001. A
// loop of 0 s would give 1 and is cut to 0.995.
float loopDecayGain (float loopSeconds, float decaySeconds) noexcept
{
    const auto gain = std::pow (10.0f, -3.0f * juce::jmax (loopSeconds, 0.0f) / juce::jmax (decaySeconds, 0.001f));
    return juce::jmin (gain, maximumLoopGain);
}

//==============================================================================
void TailDelayLine::prepare (double longestDelaySamples)
{
    longest = (float) juce::jlimit (1.0, (double) (1 << 28), std::isfinite (longestDelaySamples) ? longestDelaySamples : 1.0);

    // One sample beyond the longest delay is read by the interpolation.
    const auto size = juce::nextPowerOfTwo ((int) std::ceil (longest) + 2);
    buffer.assign ((size_t) size, 0.0f);
    // A power-of-two size lets the mask wrap negative indices too: a longest delay of 4800 needs
    // 4802 samples and gets 8192.
    mask = size - 1;
    writeIndex = 0;
    written = 0;
    // Interpolating at the longest delay also reads one sample further back, so the fill count
    // must be able to reach 4801 for a delay of 4800.
    validLimit = (int) std::ceil (longest) + 1;
}

//==============================================================================
void ModulatedDelayLine::prepare (double sampleRate, double longestLengthSamples)
{
    line.prepare (longestLengthSamples);
    lengthSamples.reset ((int) std::floor (lengthRampSeconds * usableRate (sampleRate)));
}

//==============================================================================
void EngineControls::prepare (double sampleRate) noexcept
{
    const auto fs = usableRate (sampleRate);
    const auto ramp = [fs] (Smoother& smoother, double seconds, float value)
    {
        smoother.reset ((int) std::floor (seconds * fs));
        smoother.setCurrentAndTargetValue (value);
    };

    ramp (size, 0.02, 0.5f);
    ramp (tone, 0.02, 0.5f);
    ramp (lowDecay, 0.025, 0.5f);
    ramp (character, 0.04, 0.0f);
    ramp (freeze, 0.04, 0.0f);
    values = {};
}

void EngineControls::setParameters (const IEngine::Parameters& parameters) noexcept
{
    size.setTargetValue (unit (parameters.size));
    tone.setTargetValue (unit (parameters.tone));
    lowDecay.setTargetValue (unit (parameters.lowDecay));
    character.setTargetValue (unit (parameters.character));
    bypassed = parameters.bypass;

    if (parameters.freeze != frozen)
    {
        frozen = parameters.freeze;
        freeze.setTargetValue (frozen ? 1.0f : 0.0f);
    }
}

bool EngineControls::advance() noexcept
{
    values = { size.getNextValue(), tone.getNextValue(), lowDecay.getNextValue(), character.getNextValue(),
               freeze.getNextValue() };

    // The smoothers have already moved by now; only the refresh count stands still while frozen,
    // and it resumes from there.
    if (frozen)
        return false;

    if (++samplesSinceRefresh < coefficientRefreshInterval)
        return false;

    samplesSinceRefresh = 0;
    return true;
}

} // namespace Rorizoroz
