#pragma once

#include "Voice/Filters/BaseFilter.h"
#include "Voice/Filters/FilterDesign.h"

#include <array>
#include <vector>

namespace ORVANEFilters
{

/** "Formant": three parallel band-passes at 800, 1150 and 2900 Hz, shifted together by the
    cutoff (x0.5 at 20 Hz to x2 at 20 kHz), with Q 5 to 25 and, for characters 1 to 3, an
    input gain and an output shaper.
*/
class FormantFilterModel final : public BaseFilter
{
public:
    static constexpr int numFormants = 3;
    static constexpr std::array<float, numFormants> baseFrequenciesHz { 800.0f, 1150.0f, 2900.0f };

    FormantFilterModel();

    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void reset() noexcept override;
    void process (const juce::dsp::AudioBlock<float>& block) noexcept override;
    void setParameters (float cutoffHz, float resonance, float drive, int character,
                        float noteFrequencyHz) noexcept override;
    StereoResponse getResponseForFrequency (double frequencyHz, double sampleRate) const override;
    void restoreInitialState() noexcept override;

    /** Formant frequency in Hz that a cutoff places formant `index` at, before the
        sample-rate limit. */
    static float getFormantFrequencyHz (int index, float cutoffHz) noexcept;

private:
    template <int Character>
    void processBlock (const juce::dsp::AudioBlock<float>& block) noexcept;

    void updateDesigns() noexcept;

    /** The gain in front of the shaped characters' bands. */
    float getInputGain() const noexcept;

    using ChannelState = std::array<TptState, numFormants>;

    std::array<float, numFormants> formantHz {};
    float formantQ = 0.0f;
    std::array<TptCoefficients, numFormants> designs {};
    std::vector<ChannelState> state;
    double sampleRate = 44100.0;
    float cutoff = 20000.0f;
    float resonance = 0.0f;
    float drive = 0.0f;
    int character = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FormantFilterModel)
};

} // namespace ORVANEFilters
