#pragma once

#include "Voice/Filters/BaseFilter.h"
#include "Voice/Filters/FilterDesign.h"

#include <vector>

namespace ORVANEFilters
{

/** "SEM": a driven state-variable filter whose output morphs with equal power from
    low-pass through notch to band-pass (character 0..3). All four settings follow 5 ms
    linear ramps, restarted only when a setting really moved.
*/
class SemFilterModel final : public BaseFilter
{
public:
    SemFilterModel() = default;

    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void reset() noexcept override;
    void process (const juce::dsp::AudioBlock<float>& block) noexcept override;
    void setParameters (float cutoffHz, float resonance, float drive, int character,
                        float noteFrequencyHz) noexcept override;
    StereoResponse getResponseForFrequency (double frequencyHz, double sampleRate) const override;
    void restoreInitialState() noexcept override;
    void takeSettingsAtOnce() noexcept override;

private:
    struct SampleSettings
    {
        SvfStepCoefficients c;
        float inputGain, outputGain;
    };

    /** Equal-power weights of the notch, low-pass and band-pass outputs. */
    struct MorphWeights
    {
        float notch, lowPass, bandPass;
    };

    SampleSettings makeSettings (float cutoffHz, float q, float driveValue) const noexcept;
    static MorphWeights getMorphWeights (float morphValue) noexcept;

    void processSettled (const juce::dsp::AudioBlock<float>& block) noexcept;

    template <bool MorphMoving>
    void processRamping (const juce::dsp::AudioBlock<float>& block) noexcept;

    double sampleRate = 44100.0;
    float cutoff = 1000.0f, resonance = 0.1f, drive = 0.0f, morph = 0.0f;
    float lastCutoff = 1000.0f, lastResonance = 0.1f, lastDrive = 0.0f, lastMorph = 0.0f;
    std::vector<SvfStepState> state;
    juce::SmoothedValue<float> cutoffRamp, qRamp, driveRamp, morphRamp;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SemFilterModel)
};

} // namespace ORVANEFilters
