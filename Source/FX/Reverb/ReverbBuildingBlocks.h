#pragma once

#include "IEngine.h"

#include <array>

/*  Building blocks shared by the reverb engines that run their own feedback networks.

    Conventions of those engines:
    - fs = max (spec sample rate, 1) for every length and coefficient;
    - parameter values reach the loops through EngineControls' linear smoothers, advanced once
      per sample; coefficients that need transcendental functions are redone every 16 samples
      (never while frozen);
    - freeze fades new input out and lifts the loops' damping, over 40 ms;
    - flush-to-zero is on for each process call, and a bypassed engine leaves its buffer and
      its smoothers alone.
    All of it is plain per-sample arithmetic: audio thread, no allocation outside prepare.
*/
namespace Rorizoroz
{

/** The damping of one feedback loop: three bands split by two one-pole low-passes, each band
    with its own gain (0..0.995).
*/
struct ThreeBandDecayFilter
{
    float lowCoefficient = 0.0f;
    float highCoefficient = 0.0f;
    float lowGain = 0.9f;
    float midGain = 0.9f;
    float highGain = 0.9f;
    float lowState = 0.0f;
    float highState = 0.0f;

    /** Crossovers in Hz (the low one 20..0.45 fs, the high one at least 20 Hz above it and at
        most 0.49 fs) and band gains (clamped to 0..0.995).
    */
    void setCoefficients (double sampleRate, float lowHz, float highHz, float newLowGain, float newMidGain,
                          float newHighGain) noexcept;

    float process (float x) noexcept
    {
        lowState += (x - lowState) * lowCoefficient;
        highState += (x - highState) * highCoefficient;
        return lowState * lowGain + (highState - lowState) * midGain + (x - highState) * highGain;
    }

    void reset() noexcept { lowState = highState = 0.0f; }
};

/** A second-order all-pass section in direct form I; an unset section passes its input. */
struct AllpassBiquad
{
    float b0 = 1.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;
    float x1 = 0.0f, x2 = 0.0f, y1 = 0.0f, y2 = 0.0f;

    /** Centre in Hz (20..0.49 fs) and Q (at least 0.05). */
    void setCoefficients (double sampleRate, float frequencyHz, float q) noexcept;

    float process (float x) noexcept
    {
        const auto y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }

    void reset() noexcept { x1 = x2 = y1 = y2 = 0.0f; }
};

/** A smooth odd saturation close to tanh for small inputs: a rational function of x. */
inline float softSaturate (float x) noexcept
{
    const auto x2 = x * x;
    return x * (135135.0f + x2 * (17325.0f + x2 * (378.0f + x2))) / (135135.0f + x2 * (62370.0f + x2 * (3150.0f + 28.0f * x2)));
}

/** The gain of a loop of loopSeconds that must fall by 60 dB in decaySeconds, at most 0.995. */
float loopDecayGain (float loopSeconds, float decaySeconds) noexcept;

/** One feedback delay of a modulated network: a linearly interpolating line of up to 3 s, the
    smoothed length it is read at, and the state of the engine's LFO that moves the length.
*/
struct ModulatedDelayLine
{
    explicit ModulatedDelayLine (float initialLfoRateHz) : lfoRateHz (initialLfoRateHz) {}

    /** Sizes the line to 3 s and the length ramp to 30 ms. Off the audio thread. */
    void prepare (double sampleRate);

    /** Reads at lengthInSamples, clamped into the line. */
    float read (float lengthInSamples) noexcept;

    void write (float x) noexcept { line.pushSample (0, x); }

    void reset() noexcept { line.reset(); }

    juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::Linear> line { 262144 };
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> lengthSamples;
    float lastTargetLength = 1.0f;
    float modulatedLength = 1.0f;
    float lfoPhase = 0.0f;      // radians
    float lfoRateHz;
};

/** The parameter smoothers, flags and refresh counter every own engine keeps. */
class EngineControls
{
public:
    struct Values
    {
        float size = 0.5f, tone = 0.5f, lowDecay = 0.5f, character = 0.0f, freeze = 0.0f;
    };

    static constexpr int coefficientRefreshInterval = 16;

    /** Ramp lengths for the sample rate, values back to their starting points. */
    void prepare (double sampleRate) noexcept;

    /** New targets (clamped to 0..1); the freeze ramp turns only when the flag changes. */
    void setParameters (const IEngine::Parameters& parameters) noexcept;

    /** Advances every smoother by one sample; true when the coefficients are due, every 16
        samples while not frozen.
    */
    bool advance() noexcept;

    const Values& current() const noexcept { return values; }
    bool isBypassed() const noexcept { return bypassed; }
    bool isFrozen() const noexcept { return frozen; }

    /** The gain of new input into the loops: 0 while frozen, fading back in after. */
    float getInputGain() const noexcept { return frozen ? 0.0f : 1.0f - values.freeze; }

    /** A damped value y moved back toward its undamped x as freeze takes hold. */
    float lessDampedWhileFrozen (float y, float x) const noexcept
    {
        return y + (x - y) * juce::jlimit (0.0f, 1.0f, values.freeze);
    }

private:
    using Smoother = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>;

    Smoother size, tone, lowDecay, character, freeze;
    Values values;
    bool frozen = false;
    bool bypassed = false;
    int samplesSinceRefresh = 0;
};

} // namespace Rorizoroz
