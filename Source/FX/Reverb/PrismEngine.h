#pragma once

#include "ReverbBuildingBlocks.h"

#include <array>

namespace Rorizoroz
{

/*  The "Prism" reverb: a six-line feedback delay network with a Householder matrix and a
    shimmer, two pitch shifters inside the loop: a fifth up (+7 semitones) on line 0 and an
    octave up on line 3.

    The left input feeds lines 0..2 and the right 3..5 after two all-pass sections each. size
    sets the line lengths (0.6 to 2 times their base) and the mid decay time (0.75 s to 18 s),
    tone and lowDecay the high and low decay times around it. character drives only the
    shimmer: the fifth swells to its most at 0.45 and is gone from 0.9, the octave comes in
    above 0.3 and rises to its most at 1. Both shimmers fade out while freeze takes hold, so a
    frozen tail holds its pitch.

    Lines hold only what can be read and a reset is free (TailDelayLine); so are the pitch
    shifters' buffers.
*/
class PrismEngine final : public IEngine
{
public:
    static constexpr int numLines = 6;

    /** A two-tap delay-line pitch shifter: the taps sweep a 10..80 ms window in opposite
        phase, crossfaded with a raised-cosine window, the sweep's speed giving the ratio.
    */
    class PitchShifter
    {
    public:
        /** A buffer for 80 ms at the rate (44100 Hz when the rate is 1 Hz or less), the window
            phase at the fractional part of initialPhase, the ratio back at 1 with a 50 ms
            glide. Off the audio thread.
        */
        void prepare (double rate, float initialPhase);

        /** The pitch ratio to glide to, clamped to 0.5..2. */
        void setRatioTarget (float newRatio) noexcept { ratio.setTargetValue (juce::jlimit (0.5f, 2.0f, newRatio)); }

        /** Empties the buffer and puts the window back at its initial phase. */
        void reset() noexcept;

        /** The buffer read delaySamples behind the write position, interpolated. */
        float read (float delaySamples) const noexcept { return buffer.read (delaySamples); }

        /** Records x and returns the shifted signal (x itself while the ratio is 1). */
        float process (float x) noexcept;

    private:
        double sampleRate = 44100.0;
        juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> ratio { 1.0f };
        TailDelayLine buffer;
        float phase = 0.0f, initialPhase = 0.0f;
        float minimumDelay = 441.0f, maximumDelay = 3528.0f;   // samples
    };

    /** How much of each shifted line replaces the line: the fifth swells to 0.36 at character
        0.45 and is gone from 0.9; the octave rises smoothly from nothing at 0.3 to 0.4 at 1.
        Both fall with the freeze ramp (0..1), so a frozen tail holds its pitch.
    */
    struct ShimmerAmounts
    {
        float fifth = 0.0f, octave = 0.0f;
    };

    static ShimmerAmounts shimmerAmounts (float character, float freeze) noexcept;

    PrismEngine();

    //==============================================================================
    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void reset() noexcept override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept override;
    void setParameters (const Parameters& parameters) noexcept override;

private:
    void setDelayTargets (float size) noexcept;
    void updateCoefficients (float size, float tone, float lowDecay) noexcept;

    PitchShifter fifthShifter, octaveShifter;
    double sampleRate = 44100.0;
    std::array<ModulatedDelayLine, numLines> lines;
    std::array<float, numLines> lfoIncrements {};   // radians per sample
    InputDiffusers<2> inputDiffusers;
    std::array<AllpassBiquad, numLines> loopAllpasses;
    std::array<ThreeBandDecayFilter, numLines> decayFilters;
    EngineControls controls;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PrismEngine)
};

} // namespace Rorizoroz
