#pragma once

#include "Voice/Filters/BaseFilter.h"
#include "Voice/Filters/FilterDesign.h"

#include <array>
#include <vector>

namespace ORVANEFilters
{

/** "Comb": a feedback comb tuned around the played note (the cutoff spans -24 to +24
    semitones), with a saturating loop, a diffusion all-pass and a damping low-pass.
    Drive below 0.5 inverts the feedback; its distance from 0.5 sets the diffusion.
    A new tuning takes effect from the next process call.
*/
class CombFilterModel final : public BaseFilter
{
public:
    /** Longest delay the comb holds, in seconds (enough for its lowest pitch, 20 Hz). */
    static constexpr double maximumDelaySeconds = 0.1;

    /** Channels that carry diffusion state; further channels pass unchanged. */
    static constexpr int maximumChannels = 2;

    CombFilterModel();

    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void reset() noexcept override;
    void process (const juce::dsp::AudioBlock<float>& block) noexcept override;
    void setParameters (float cutoffHz, float resonance, float drive, int character,
                        float noteFrequencyHz) noexcept override;
    StereoResponse getResponseForFrequency (double frequencyHz, double sampleRate) const override;
    void restoreInitialState() noexcept override;

    float getCombFrequencyHz() const noexcept { return combFrequency; }

    /** The delay in samples that the current tuning asks for, clamped to the line. */
    float getTargetDelaySamples() const noexcept;

private:
    struct Diffuser
    {
        float coefficient = 0.5f;
        float previousInput = 0.0f;
        float previousOutput = 0.0f;
    };

    // The ring holds maximumDelay + 2 samples, the size the delay bounds are computed from.
    int getRingSize() const noexcept { return std::max (4, maximumDelay + 2); }

    void setDelay (float delaySamples) noexcept;

    template <size_t NumChannels>
    void processChannels (const juce::dsp::AudioBlock<float>& block) noexcept;

    // A linearly interpolated delay line per channel, read before it is written each sample;
    // hand-rolled because the library line costs two calls and two integer divisions per sample.
    juce::AudioBuffer<float> ring;
    int writeIndex = 0;
    int delayWhole = 0;
    float delayFraction = 0.0f;
    TptCoefficients damping;
    std::vector<TptState> dampingState;
    std::array<Diffuser, maximumChannels> diffusers;
    double sampleRate = 44100.0;
    int maximumDelay = 0;
    float dampingHz = 1000.0f;
    float combFrequency = 1000.0f;
    float feedback = 0.0f;
    float diffusion = 0.0f;
    bool invertedFeedback = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CombFilterModel)
};

} // namespace ORVANEFilters
