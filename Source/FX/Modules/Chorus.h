#pragma once

#include "FX/TableFxModule.h"
#include "ModuleMath.h"
#include "ModulationFxTelemetry.h"

/*  The Chorus module (type "Chorus", parameters "chorus_..."): each channel runs through a
    delay with feedback whose length swings +-10 ms x depth around the centre delay. A sine LFO
    moves the left channel and a cosine LFO of the same rate the right (and any further)
    channels, so the two sides move in quadrature. The LFOs are stepped once every 64 samples.

    The output and the working values go to the chorus panel through ModulationFxTelemetry.
*/
class alignas (64) Chorus final : public TableFxModule<5>
{
public:
    static constexpr int maxChannels = 8;
    static constexpr int lfoInterval = 64;      // samples per LFO step

    Chorus();

    //==============================================================================
    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept override;
    void updateParameters (const ParameterSnapshot& snapshot) noexcept override;

    /** The scope and state rings the chorus panel reads. */
    ModulationFxTelemetry& getTelemetry() noexcept { return telemetry; }

private:
    struct Lfo
    {
        juce::dsp::Oscillator<float> oscillator;
        int countdown = 0;
        float value = 0.0f;

        float step() noexcept;
    };

    double sampleRate = 44100.0;
    fxmath::PreparedBlockLimits limits;

    juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::Linear> line;
    Lfo sineLfo, cosineLfo;

    ModulationFxTelemetry telemetry;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Chorus)
};
