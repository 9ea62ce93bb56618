#pragma once

#include "ReverbBuildingBlocks.h"

#include <array>

namespace Rorizoroz
{

/*  The "Event Horizon" reverb: an eight-line feedback delay network.

    The stereo input is diffused by two chains of four all-pass sections (left, right) and fed
    into eight modulated delay lines, the left input into lines 0..3 and the right into 4..7.
    The line outputs are mixed by the 8 x 8 Hadamard matrix, then rotated pairwise in two
    stages by angles that grow with character. Each loop then passes an all-pass biquad, a
    three-band decay filter and a soft saturator before it is written back.

    size sets the line lengths (0.5 to 2 times their base) and the mid decay time (0.65 s to
    24 s), tone and lowDecay the high and low decay times around it. character spreads the
    loop all-passes and raises their Q, speeds up and deepens the line modulation and widens
    the rotations.

    The lines hold only as much as can be read (the longest base delay at size 1 plus the
    deepest modulation), and a reset is free (TailDelayLine), so a switch to this engine
    costs no clearing on the audio thread.
*/
class EventHorizonEngine final : public IEngine
{
public:
    static constexpr int numLines = 8;

    EventHorizonEngine();

    //==============================================================================
    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void reset() noexcept override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept override;
    void setParameters (const Parameters& parameters) noexcept override;

private:
    using Taps = std::array<float, numLines>;

    void setDelayTargets (float size) noexcept;
    void updateCoefficients (float size, float tone, float lowDecay, float character) noexcept;
    void mixFeedback (const Taps& taps, Taps& mixed) const noexcept;

    double sampleRate = 44100.0;
    std::array<ModulatedDelayLine, numLines> lines;
    std::array<float, numLines> lfoIncrements {};   // radians per sample
    InputDiffusers<4> inputDiffusers;
    std::array<AllpassBiquad, numLines> loopAllpasses;
    std::array<ThreeBandDecayFilter, numLines> decayFilters;
    EngineControls controls;
    float cosTheta1 = 1.0f, sinTheta1 = 0.0f, cosTheta2 = 1.0f, sinTheta2 = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EventHorizonEngine)
};

} // namespace Rorizoroz
