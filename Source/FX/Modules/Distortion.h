#pragma once

#include "FX/TableFxModule.h"
#include "ModuleMath.h"

#include <array>
#include <limits>

/*  The Distortion module (type "Distortion", parameters "dist_..."): the signal is driven
    into one of seven shapers, coloured by a high shelf at 1 kHz and blended with the dry
    signal by a dry/wet mixer that ramps over 50 ms.

    Shapers: Tape tanh(x); Tube h / (|h| + 1) with h = x / 2; Diode clamp to +-0.8; HardClip
    clamp to +-1; BitCrush (a sample-and-hold of downsample x 100 + 1 samples, then 2^bits
    levels); RateReduce (a sample-and-hold of rateReduce x 100 + 1 samples); Wavefold
    sin(4 pi x). Drive is 0..36 dB before the shaper; tone moves the shelf from -3 to +3 dB.

    Mono and stereo blocks; channels beyond the second are left as they are.
*/
class Distortion final : public TableFxModule<6>
{
public:
    enum class Algorithm { tape, tube, diode, hardClip, bitCrush, rateReduce, wavefold };
    static constexpr int numAlgorithms = 7;
    static constexpr int maxChannels = 2;

    Distortion();

    //==============================================================================
    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept override;
    void updateParameters (const ParameterSnapshot& snapshot) noexcept override;

private:
    using ToneFilter = juce::dsp::ProcessorDuplicator<juce::dsp::IIR::Filter<float>, juce::dsp::IIR::Coefficients<float>>;

    float getWetProportion() const noexcept;
    void shape (juce::dsp::AudioBlock<float>& block, float gain) noexcept;
    void updateTone() noexcept;

    template <typename Shaper>
    static void shapeChannels (juce::dsp::AudioBlock<float>& block, float gain, Shaper shaper) noexcept;

    void sampleAndHold (juce::dsp::AudioBlock<float>& block, float gain, float holdSamples, float levels) noexcept;

    double sampleRate = 44100.0;
    fxmath::PreparedBlockLimits limits;

    float lastShelfDb = std::numeric_limits<float>::quiet_NaN();
    int algorithm = 0;
    std::array<float, maxChannels> holdCounter {};
    std::array<float, maxChannels> heldSample {};

    ToneFilter toneFilter;
    juce::dsp::DryWetMixer<float> mixer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Distortion)
};
