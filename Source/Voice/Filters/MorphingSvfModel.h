#pragma once

#include "Voice/Filters/BaseFilter.h"
#include "Voice/Filters/FilterDesign.h"

#include <vector>

namespace ORVANEFilters
{

/** "Morph": low-pass, band-pass and high-pass outputs of a state-variable filter at
    Q 0.707, crossfaded with equal power by the resonance (0 low-pass, 0.5 band-pass,
    1 high-pass), with optional output saturation. Cutoff and morph follow 4 ms ramps;
    while the cutoff glides the design is refreshed every 16 samples.

    The three outputs come from one filter core: three filters with one design fed the
    same input would hold identical states.
*/
class MorphingSvfModel final : public BaseFilter
{
public:
    MorphingSvfModel() = default;

    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void reset() noexcept override;
    void process (const juce::dsp::AudioBlock<float>& block) noexcept override;
    void setParameters (float cutoffHz, float resonance, float drive, int character,
                        float noteFrequencyHz) noexcept override;
    StereoResponse getResponseForFrequency (double frequencyHz, double sampleRate) const override;
    void restoreInitialState() noexcept override;
    void takeSettingsAtOnce() noexcept override;

private:
    template <bool Saturate>
    void processBlock (const juce::dsp::AudioBlock<float>& block) noexcept;

    float getSaturationGain() const noexcept;

    double sampleRate = 44100.0;
    std::vector<TptState> state;
    juce::SmoothedValue<float> cutoffRamp, morphRamp;
    float drive = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MorphingSvfModel)
};

} // namespace ORVANEFilters
