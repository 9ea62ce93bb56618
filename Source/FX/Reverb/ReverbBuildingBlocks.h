#pragma once

#include "IEngine.h"

#include <array>
#include <vector>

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

/** sin (radians) for radians in 0..2 pi, within 2e-5: the LFOs' sine, cheap enough to run
    once per line and sample.
*/
inline float lfoSine (float radians) noexcept
{
    return -juce::dsp::FastMathApproximations::sin (radians - juce::MathConstants<float>::pi);
}

/** A single-channel delay line with linear interpolation, sized to the longest delay its
    engine can read.

    Clearing it costs nothing: the line counts the samples written since its last reset and
    reads silence beyond them. A reset on the audio thread (an engine switch, bypass) therefore
    never sweeps the buffer, however long the line or high the sample rate.
*/
class TailDelayLine
{
public:
    /** Room for delays of up to longestDelaySamples (at least 1); the line starts silent.
        Off the audio thread.
    */
    void prepare (double longestDelaySamples);

    /** Forgets everything written: reads give silence until the line is written again. */
    void reset() noexcept { written = 0; }

    /** The sample written delaySamples writes ago (1 is the last one), interpolated between
        the two nearest; the delay is clamped to 1..getLongestDelay() and a NaN reads as 1.
    */
    float read (float delaySamples) const noexcept
    {
        const auto d = delaySamples > 1.0f ? (delaySamples < longest ? delaySamples : longest) : 1.0f;
        const auto whole = (int) d;
        const auto newer = whole <= written ? buffer[(size_t) ((writeIndex - whole) & mask)] : 0.0f;
        const auto older = whole < written ? buffer[(size_t) ((writeIndex - whole - 1) & mask)] : 0.0f;
        return newer + (d - (float) whole) * (older - newer);
    }

    void write (float x) noexcept
    {
        buffer[(size_t) writeIndex] = x;
        writeIndex = (writeIndex + 1) & mask;
        written = written < validLimit ? written + 1 : validLimit;
    }

    float getLongestDelay() const noexcept { return longest; }

private:
    std::vector<float> buffer { 0.0f };
    int mask = 0;
    int writeIndex = 0;
    int written = 0;            // samples written since the reset, up to validLimit
    int validLimit = 0;
    float longest = 1.0f;
};

/** One feedback delay of a modulated network: its line, the smoothed length it is read at,
    and the state of the engine's LFO that moves the length.
*/
struct ModulatedDelayLine
{
    explicit ModulatedDelayLine (float initialLfoRateHz) : lfoRateHz (initialLfoRateHz) {}

    /** Sizes the line for the longest length the engine can read and the length ramp to
        30 ms. Off the audio thread.
    */
    void prepare (double sampleRate, double longestLengthSamples);

    /** Reads at lengthInSamples, clamped into the line. */
    float read (float lengthInSamples) const noexcept { return line.read (lengthInSamples); }

    /** Reads at the modulated length. */
    float read() const noexcept { return line.read (modulatedLength); }

    void write (float x) noexcept { line.write (x); }

    /** Empties the line; reads start at the smoothed length, unmodulated. */
    void reset() noexcept
    {
        line.reset();
        modulatedLength = juce::jmax (lengthSamples.getCurrentValue(), 1.0f);
    }

    /** One sample on: the smoothed length moves, the LFO turns by lfoIncrement radians, and
        the read length swings by depth (a fraction of the length) around it.
    */
    void advance (float lfoIncrement, float depth) noexcept
    {
        const auto length = lengthSamples.getNextValue();
        lfoPhase += lfoIncrement;

        if (lfoPhase >= juce::MathConstants<float>::twoPi)
            lfoPhase -= juce::MathConstants<float>::twoPi;

        modulatedLength = juce::jmax (1.0f, length + length * lfoSine (lfoPhase) * depth);
    }

    /** Sets the length to lengthInSamples at once, with no glide pending. */
    void jumpTo (float lengthInSamples) noexcept
    {
        lastTargetLength = lengthInSamples;
        lengthSamples.setCurrentAndTargetValue (lengthInSamples);
        modulatedLength = juce::jmax (lengthInSamples, 1.0f);
    }

    TailDelayLine line;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> lengthSamples;
    float lastTargetLength = 1.0f;
    float modulatedLength = 1.0f;
    float lfoPhase = 0.0f;      // radians
    float lfoRateHz;
};

/** Gives each line the target length of its base delay (ms) times scale, at the rate. */
template <size_t numLines>
void setLineTargets (std::array<ModulatedDelayLine, numLines>& lines, const std::array<float, numLines>& baseDelaysMs,
                     float scale, double sampleRate) noexcept
{
    for (size_t i = 0; i < numLines; ++i)
    {
        lines[i].lastTargetLength = (float) (baseDelaysMs[i] * 0.001 * scale * sampleRate);
        lines[i].lengthSamples.setTargetValue (lines[i].lastTargetLength);
    }
}

/** Empties a network's lines and clears its loop all-passes and decay filters. */
template <size_t numLines>
void resetLoops (std::array<ModulatedDelayLine, numLines>& lines, std::array<AllpassBiquad, numLines>& allpasses,
                 std::array<ThreeBandDecayFilter, numLines>& decayFilters) noexcept
{
    for (size_t i = 0; i < numLines; ++i)
    {
        lines[i].reset();
        allpasses[i].reset();
        decayFilters[i].reset();
    }
}

/** The all-pass sections that diffuse an engine's input before the loops: one chain per side,
    of JUCE's all-pass design, run one sample at a time.
*/
template <size_t numSections>
struct InputDiffusers
{
    using Frequencies = std::array<float, numSections>;

    /** Centres in Hz for each side, one Q for all. Off the audio thread. */
    void prepare (double sampleRate, const Frequencies& leftHz, const Frequencies& rightHz, float q)
    {
        for (size_t k = 0; k < numSections; ++k)
        {
            left[k].coefficients = juce::dsp::IIR::Coefficients<float>::makeAllPass (sampleRate, leftHz[k], q);
            right[k].coefficients = juce::dsp::IIR::Coefficients<float>::makeAllPass (sampleRate, rightHz[k], q);
        }
    }

    void reset() noexcept
    {
        for (size_t k = 0; k < numSections; ++k)
        {
            left[k].reset();
            right[k].reset();
        }
    }

    void process (float& leftSample, float& rightSample) noexcept
    {
        for (size_t k = 0; k < numSections; ++k)
        {
            leftSample = left[k].processSample (leftSample);
            rightSample = right[k].processSample (rightSample);
        }
    }

    std::array<juce::dsp::IIR::Filter<float>, numSections> left, right;
};

/** The channels an own engine renders: channel 0 is the left input and output, channel 1 the
    right one; a one-channel block has no right output and its right input is the left one.
    Channels beyond the second are left as they are.
*/
struct EngineChannels
{
    float* left = nullptr;
    float* right = nullptr;     // nullptr for a one-channel block
    int numSamples = 0;

    /** Nothing to render (left is nullptr) for a bypassed engine or context, or a block
        without samples or channels.
    */
    static EngineChannels of (const juce::dsp::ProcessContextReplacing<float>& context, bool engineBypassed) noexcept
    {
        const auto& block = context.getOutputBlock();

        if (engineBypassed || context.isBypassed || block.getNumSamples() < 1 || block.getNumChannels() < 1)
            return {};

        return { block.getChannelPointer (0), block.getNumChannels() >= 2 ? block.getChannelPointer (1) : nullptr,
                 (int) block.getNumSamples() };
    }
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

    /** Sets the refresh counter to 0: the coefficients are next due 16 samples on. */
    void restartRefreshCount() noexcept { samplesSinceRefresh = 0; }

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

    /** The return path of a saturated loop: v through the decay filter and softSaturate, both
        lifted as freeze takes hold, so a frozen loop neither loses nor bends its signal.
    */
    float dampAndSaturate (ThreeBandDecayFilter& filter, float v) const noexcept
    {
        const auto damped = lessDampedWhileFrozen (filter.process (v), v);
        const auto saturated = softSaturate (damped);
        return saturated + (damped - saturated) * values.freeze;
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
