#pragma once

#include "Voice/Filters/BaseFilter.h"
#include "Voice/Filters/FilterDesign.h"

#include <vector>

namespace ORVANEFilters
{

/** "LP12", "HP12", "BP12", "Notch" and "Peak": one trapezoidal state-variable filter
    (Q 0.5 to 25) followed by a gain and a shaper chosen by the character. Coefficients are
    computed once per block; there are no ramps.
*/
class SvfFilterModel final : public BaseFilter
{
public:
    /** mode 0..4 is the filter type minus one; any other value outputs silence. */
    explicit SvfFilterModel (int mode);

    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void reset() noexcept override;
    void process (const juce::dsp::AudioBlock<float>& block) noexcept override;
    void setParameters (float cutoffHz, float resonance, float drive, int character,
                        float noteFrequencyHz) noexcept override;
    StereoResponse getResponseForFrequency (double frequencyHz, double sampleRate) const override;
    void restoreInitialState() noexcept override;

    int getMode() const noexcept { return mode; }

private:
    int mode;
    double sampleRate = 44100.0;
    float cutoff = 20000.0f;
    float resonance = 0.0f;
    float drive = 0.0f;
    int character = 0;
    std::vector<SvfStepState> state;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SvfFilterModel)
};

} // namespace ORVANEFilters
