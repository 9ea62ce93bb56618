#pragma once

#include "Voice/Filters/BaseFilter.h"

#include <array>
#include <vector>

namespace ORVANEFilters
{

/** "Varislope LPF": a saturating cascade of four one-pole low-passes with resonant
    feedback, whose output tap slides between the first and the fourth pole (6, 12, 18
    or 24 dB per octave by character). Cutoff, resonance, drive and slope follow 5 ms
    linear ramps, so a character change crossfades between taps.
*/
class MultiModeLadderModel final : public BaseFilter
{
public:
    MultiModeLadderModel() = default;

    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void reset() noexcept override;
    void process (const juce::dsp::AudioBlock<float>& block) noexcept override;
    void setParameters (float cutoffHz, float resonance, float drive, int character,
                        float noteFrequencyHz) noexcept override;
    StereoResponse getResponseForFrequency (double frequencyHz, double sampleRate) const override;
    void restoreInitialState() noexcept override;
    void takeSettingsAtOnce() noexcept override;

    /** Filters a stereo block through each of two models (blocks of the same length), both
        models' channels side by side in the lanes of one vector: the samples are those of
        a.process (blockA) and b.process (blockB). Audio thread.
    */
    static void processTogether (MultiModeLadderModel& a, const juce::dsp::AudioBlock<float>& blockA,
                                 MultiModeLadderModel& b, const juce::dsp::AudioBlock<float>& blockB) noexcept;

    /** Filters the stereo blocks of four models (blocks of the same length), as processTogether
        (m[0], blocks[0], m[1], blocks[1]) and processTogether (m[2], blocks[2], m[3], blocks[3])
        would, to the bit: where the processor runs eight lanes and no model ramps, all four
        models' channels share the lanes of one register. Audio thread.
    */
    static void processFour (MultiModeLadderModel* const* m, const juce::dsp::AudioBlock<float>* blocks) noexcept;

    /** One design of the model, as its sample step reads it. */
    struct Coefficients
    {
        float e, feedback, inputScale, driveGain;
        float keep, halfInputGain, halfFeedbackGain; // 1 - e, and the drive spread over both terms
        std::array<float, 4> tapWeights;
    };

    /** Where the processor runs eight lanes and none of the four models ramps: each model's
        settled design in designs[m] and its channels' states in states[2 m] and states[2 m + 1],
        the lanes processFour gives them (multiModeLadder::SettledEightLanes). False (nothing
        written) otherwise. Audio thread.
    */
    static bool settledInEightLanes (MultiModeLadderModel* const* m, const Coefficients** designs, std::array<float, 4>** states) noexcept;

private:
    using ChannelState = std::array<float, 4>; // four poles; the last is the feedback memory

    /** Per-sample coefficients of a run of samples, laid out so that designing them
        vectorises and the recursion only loads them.
    */
    struct CoefficientRun
    {
        static constexpr int maxLength = 32;

        alignas (32) std::array<float, maxLength> e, keep, halfInputGain, halfFeedbackGain;
        alignas (32) std::array<float, maxLength> eKeep, e2, e3, e4; // e (1 - e) and the powers of e
        alignas (32) std::array<std::array<float, maxLength>, 4> taps;
    };

    static Coefficients makeCoefficients (float cutoffHz, float resonanceValue, float slopeValue, float driveValue,
                                          double rate) noexcept;

    /** Advances the ramps over n samples (at most maxLength) and designs each sample's
        coefficients into run.
    */
    void designRun (CoefficientRun& run, int n) noexcept;
    bool isRamping() const noexcept;

    /** The design for the ramps' targets. */
    const Coefficients& getTargetCoefficients() noexcept;
    static void fillPowers (CoefficientRun& run, size_t n) noexcept;

    void processRun (const juce::dsp::AudioBlock<float>& block, size_t start, int n, const CoefficientRun& run) noexcept;

    std::vector<ChannelState> state;
    double sampleRate = 44100.0;
    juce::SmoothedValue<float> cutoffRamp, resonanceRamp, slopeRamp, driveRamp;
    float cutoff = 1000.0f;
    float resonance = 0.0f;
    float slope = 1.0f;
    float drive = 0.0f;

    Coefficients targetDesign {};
    std::array<float, 4> targetDesignSettings {};   // cutoff, resonance, slope and drive it was made for
    bool targetDesignValid = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MultiModeLadderModel)
};

} // namespace ORVANEFilters
