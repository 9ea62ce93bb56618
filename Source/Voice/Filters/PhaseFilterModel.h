#pragma once

#include "Voice/Filters/BaseFilter.h"
#include "Voice/Filters/FilterDesign.h"

#include <array>

namespace ORVANEFilters
{

/** "Phase Filter": 2, 4, 6 or 8 second-order all-pass stages (by character) inside a
    feedback loop; it resonates where the chain's phase wraps. A stage-count change fades
    from the old chain to the new one over 30 ms. Both chains live in fixed storage, so
    the change allocates nothing.
*/
class PhaseFilterModel final : public BaseFilter
{
public:
    static constexpr int maximumStages = 8;

    PhaseFilterModel();

    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void reset() noexcept override;
    void process (const juce::dsp::AudioBlock<float>& block) noexcept override;
    void setParameters (float cutoffHz, float resonance, float drive, int character,
                        float noteFrequencyHz) noexcept override;
    StereoResponse getResponseForFrequency (double frequencyHz, double sampleRate) const override;
    void restoreInitialState() noexcept override;
    void takeSettingsAtOnce() noexcept override;

    /** Rebuilds the current chain with 1..8 stages; added stages pass the signal until the
        next setParameters. Nothing happens when the count is unchanged and prepared.
        Audio thread.
    */
    void setStageCount (int count) noexcept;

    int getStageCount() const noexcept { return stageCount; }
    float getFeedback() const noexcept { return feedback; }
    bool isCrossfading() const noexcept { return crossfading; }

private:
    struct Chain
    {
        int numStages = 0;
        std::array<BiquadCoefficients, maximumStages> coefficients;
        std::array<std::array<BiquadState, 2>, maximumStages> states; // [stage][left, right]
        float memoryLeft = 0.0f, memoryRight = 0.0f;

        void resetStates() noexcept;
    };

    template <bool Stereo, bool Saturate>
    void processSteady (float* left, float* right, int numSamples) noexcept;

    template <bool Stereo, bool Saturate>
    void processCrossfade (float* left, float* right, int numSamples) noexcept;

    Chain& currentChain() noexcept { return chains[(size_t) current]; }
    Chain& oldChain() noexcept { return chains[(size_t) (1 - current)]; }

    std::array<Chain, 2> chains;
    int current = 0;
    bool crossfading = false;
    juce::SmoothedValue<float> crossfade;
    juce::dsp::ProcessSpec storedSpec { 0.0, 0, 0 };
    double sampleRate = 44100.0;
    float cutoff = 1000.0f;
    float feedback = 0.0f;
    float drive = 0.0f;
    int stageCount = 4;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PhaseFilterModel)
};

} // namespace ORVANEFilters
