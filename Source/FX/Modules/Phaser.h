#pragma once

#include "FX/TableFxModule.h"
#include "ModuleMath.h"
#include "ModulationFxTelemetry.h"

/*  The Phaser module (type "Phaser", parameters "phaser_..."): JUCE's six-stage phaser with
    its rate, depth, feedback, centre frequency and mix taken from the module's parameters and
    modulation each block. The centre stays below 0.49 of the sample rate (where the phaser's
    sweep ends), so a low host rate never asks for a stage above Nyquist.

    Mono and stereo blocks; channels beyond the second are left as they are. The output and the
    working values go to the phaser panel through ModulationFxTelemetry.
*/
class alignas (64) Phaser final : public TableFxModule<5>
{
public:
    static constexpr int maxChannels = 2;

    Phaser();

    //==============================================================================
    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept override;
    void updateParameters (const ParameterSnapshot& snapshot) noexcept override;

    /** The scope and state rings the phaser panel reads. */
    ModulationFxTelemetry& getTelemetry() noexcept { return telemetry; }

private:
    /** Works out the modulated values and hands them to the phaser. */
    ModulationFxState applyWorkingValues() noexcept;

    double sampleRate = 44100.0;
    fxmath::PreparedBlockLimits limits;
    int preparedChannels = 0;

    juce::dsp::Phaser<float> phaser;
    juce::AudioBuffer<float> monoPartner;       // a copy of a mono block's channel for the stereo phaser

    ModulationFxTelemetry telemetry;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Phaser)
};
