#pragma once

#include "Voice/Filters/BaseFilter.h"
#include "Voice/Filters/FilterDesign.h"

#include <array>

namespace ORVANEFilters
{

/** "Vowel": five band-passes on the mono sum of the input, tuned to one of five vowels (or
    between two of them), scaled by the cutoff (x0.5 to x2) and panned across the stereo
    field. The four characters select a mode: 0 fixed vowel, 1 the resonance moves through
    the vowels, 2 and 3 feed the output back through a tone low-pass or band-pass.
*/
class AdvancedVowelFilterModel final : public BaseFilter
{
public:
    static constexpr int numFormants = 5;
    static constexpr int numVowels = 5;

    /** Formant frequencies in Hz, one row per vowel position 0, 0.25, 0.5, 0.75, 1. */
    static constexpr std::array<std::array<float, numFormants>, numVowels> vowelTableHz { {
        { 680.0f, 1120.0f, 2650.0f, 3100.0f, 3400.0f },
        { 450.0f, 1750.0f, 2550.0f, 3200.0f, 3550.0f },
        { 290.0f, 1850.0f, 2800.0f, 3350.0f, 3600.0f },
        { 430.0f, 850.0f, 2600.0f, 3150.0f, 3450.0f },
        { 320.0f, 750.0f, 2400.0f, 3000.0f, 3300.0f },
    } };

    /** Stereo positions of the formants, -1 (left) to 1 (right). */
    static constexpr std::array<float, numFormants> formantPans { -0.8f, 0.6f, 0.0f, -0.4f, 0.9f };

    AdvancedVowelFilterModel();

    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void reset() noexcept override;
    void process (const juce::dsp::AudioBlock<float>& block) noexcept override;
    void setParameters (float cutoffHz, float resonance, float drive, int character,
                        float noteFrequencyHz) noexcept override;
    StereoResponse getResponseForFrequency (double frequencyHz, double sampleRate) const override;
    bool takesMidOfInput() const noexcept override { return true; }
    void restoreInitialState() noexcept override;

    /** Redesigns the five band-passes when cutoff (Hz), Q or the vowel position (0..1) moved
        beyond small thresholds since the last design. Audio thread.
    */
    void updateFormants (float cutoffHz, float q, float vowelPosition) noexcept;

    /** Frequency of formant k (0..4) at a vowel position 0..1 and cutoff, limited to
        20 Hz .. 0.48 x sampleRate. */
    static float getFormantFrequencyHz (int k, float vowelPosition, float cutoffHz, double sampleRate) noexcept;

private:
    struct ModeSettings
    {
        float q, vowelPosition;
    };

    ModeSettings getModeSettings() const noexcept;

    /** How hard the output saturates: grows with the bank's Q and the drive. */
    float getSaturation (const ModeSettings& settings) const noexcept;

    template <int Mode, bool Linear>
    void processBlock (const juce::dsp::AudioBlock<float>& block, float saturation) noexcept;

    std::array<BiquadCoefficients, numFormants> formantCoefficients;
    std::array<PreciseBiquadState, numFormants> formantStates {}; // narrow and low at the doubled rate
    float cutoff = 20000.0f;
    float resonance = 0.0f;
    float drive = 0.0f;
    int mode = 0;
    double sampleRate = 44100.0;
    std::array<float, numFormants> leftGains {}, rightGains {};
    float lastCutoff = -1.0f, lastQ = -1.0f, lastVowelPosition = -1.0f;
    bool coefficientsValid = false;
    TptCoefficients toneLowPass, toneBandPass;
    std::array<TptState, 2> toneLowPassState {}, toneBandPassState {};
    float toneLowPassHz = 1000.0f, toneBandPassHz = 1000.0f;
    float toneLowPassResonance = 0.70710678f, toneBandPassResonance = 0.70710678f;
    float feedbackLeft = 0.0f, feedbackRight = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AdvancedVowelFilterModel)
};

} // namespace ORVANEFilters
