#pragma once

#include "ReverbBuildingBlocks.h"

#include <array>
#include <vector>

namespace Rorizoroz
{

/*  The "Singularity" reverb: two long modulated delays, the tanks (up to 0.7 s and 1 s),
    cross-coupled by a 2 x 2 reflection whose angle follows character. Each tank's feedback
    runs through four Schroeder all-pass diffusers and a three-band decay filter.

    The input passes six all-pass sections per side; the sum of the sides feeds tank A and
    their difference tank B. The decay gains come from loop times that count the diffusers'
    group delay at 125 Hz, 1 kHz and 8 kHz, so the three bands decay in their times however
    strongly character diffuses. size sets the tank lengths and the mid decay time (0.8 s to
    30 s); character sets the diffusion (0 to 0.7), the coupling angle and the depth and speed
    of the tank modulation. A little of the diffused input is added to the output.

    The tanks hold only what can be read and every reset is free (TailDelayLine and the
    diffusers' fill flags), so a switch to this engine costs no clearing on the audio thread.
*/
class SingularityEngine final : public IEngine
{
public:
    static constexpr int numStages = 4;

    SingularityEngine();

    //==============================================================================
    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void reset() noexcept override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept override;
    void setParameters (const Parameters& parameters) noexcept override;

private:
    /** A Schroeder all-pass of a fixed length; reads silence until its buffer has been filled
        once since the last reset.
    */
    struct DiffuserAllpass
    {
        void prepare (int newLength);
        void reset() noexcept { position = 0; filled = false; }

        float process (float x, float g) noexcept
        {
            if (buffer.empty())
                return x;

            const auto delayed = filled ? buffer[(size_t) position] : 0.0f;
            const auto y = delayed - g * x;
            buffer[(size_t) position] = x + g * y;

            if (++position >= length)
            {
                position = 0;
                filled = true;
            }

            return y;
        }

        int length = 1;
        int position = 0;
        bool filled = false;
        std::vector<float> buffer;
    };

    struct Chain
    {
        std::array<DiffuserAllpass, numStages> diffusers;
        std::array<std::array<float, 3>, numStages> cosines {};   // cos (2 pi f length / fs) at 125, 1000, 8000 Hz
        ThreeBandDecayFilter decayFilter;
        TailDelayLine tank;
        juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> tankLength;   // samples
    };

    void setTankTargets (float size) noexcept;
    float loopTimeSeconds (const Chain& chain, float g, float frequencyHz, float tankLengthSamples) const noexcept;
    void updateCoefficients (float size, float tone, float lowDecay, float character, float lengthA, float lengthB) noexcept;

    double sampleRate = 44100.0;
    InputDiffusers<6> inputDiffusers;
    Chain chainA, chainB;
    EngineControls controls;
    std::array<float, 3> lfoPhases { 0.0f, juce::MathConstants<float>::pi, 0.37f };   // radians
    float diffusion = 0.0f;
    float cosTwoTheta = 0.0f, sinTwoTheta = 1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SingularityEngine)
};

} // namespace Rorizoroz
