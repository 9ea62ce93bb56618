#pragma once

#include "FX/TableFxModule.h"
#include "ModuleMath.h"

#include <array>
#include <limits>

/** One tap of the Delay as the delay display shows it. */
struct DelayTapTelemetry
{
    float delaySeconds = 0.0f;
    float level = 0.0f;         // 0..1, the tap's level meter
    float pan = 0.0f;           // -1..1
};

/*  The Delay module (type "Delay", parameters "delay_..."): a mono feedback delay of up to
    262142 samples whose read point a sine LFO moves by up to +-10 ms, followed by a tone stage
    (a low-pass below tone 0.5, a high-pass above) and a "character" saturation.

    Eight output taps share the delayed signal: each has its own level, stereo position and
    share of the feedback. The shares are normalised so that their sum never exceeds 1, which
    keeps the loop gain at the feedback amount at most. The taps' times follow the rhythm
    pattern and are what the delay display draws; the base time is free in milliseconds or
    locked to the host tempo.

    Mono and stereo blocks: the line is fed with the mid of the first two channels; channels
    beyond the second are left as they are. Once per block the taps' telemetry, the count of
    input transients and the maximum delay are there for the processor to copy for the UI.
*/
class Delay final : public TableFxModule<9>
{
public:
    static constexpr int numTaps = 8;
    static constexpr int maxChannels = 2;
    static constexpr int lineLength = 262144;               // the maximum delay, in samples
    static constexpr float maxReadDelay = 262142.0f;        // room for the interpolated read

    /*  The character saturation: a cubic g x - q b x^3 whose amount b (0..1) also raises its
        gain, evaluated through its antiderivative between successive samples (less aliasing),
        smoothed by a one-pole and blended with the input by b.

        The cubic bends back beyond sqrt (g / (3 q b)) and would run away inside the feedback
        loop; its input is limited to that point, which changes nothing below it.
    */
    class CharacterSaturator
    {
    public:
        /** One sample; amount 0..1, and 0.0005 or less passes x unchanged. */
        float process (float x, float amount) noexcept;

        /** Forgets the previous sample, so the next one takes the direct cubic form. */
        void reset() noexcept;

    private:
        float curveAmount = -1.0f;          // the amount g, qb and limit were worked out for
        float g = 1.0f, qb = 0.0f, limit = 0.0f;
        float smoothed = 0.0f;
        float lastInput = 0.0f;
        float lastAmount = 0.0f;
        bool primed = false;
    };

    Delay();

    //==============================================================================
    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept override;
    void updateParameters (const ParameterSnapshot& snapshot) noexcept override;

    //==============================================================================
    // Read by the processor after the chain has run. Audio thread.

    /** The taps as of the last processed block (eight records from the first block on). */
    const std::array<DelayTapTelemetry, numTaps>& getTapTelemetry() const noexcept { return telemetry; }

    /** Input transients counted since prepare. */
    int getTransientCount() const noexcept { return transientCount; }

    double getMaximumDelaySeconds() const noexcept { return lineLength / sampleRate; }

private:
    struct TapRuntime
    {
        float delaySamples = 1.0f;
        float delaySeconds = 0.0f;
        float level = 0.0f;
        float pan = 0.0f;
        float feedbackShare = 1.0f;
        float meter = 0.0f;
    };

    using TapTable = std::array<float, numTaps>;
    using Line = juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::Linear>;

    void setDefaultTaps() noexcept;
    void updateFeedbackNormalisation() noexcept;
    void refreshTaps() noexcept;
    void updateToneFilters (float newTone) noexcept;

    double sampleRate = 44100.0;
    fxmath::PreparedBlockLimits limits;

    bool pingPong = false;
    float rhythm = 0.0f, spread = 0.0f;
    float baseDelay = 4410.0f;

    TapTable timeMultiplier {}, tapLevel {}, tapPan {}, feedbackWeight {}, effectiveFeedback {};
    float feedbackNormalisation = 1.0f;
    std::array<TapRuntime, numTaps> taps {};
    float wetGainLeft = 0.0f, wetGainRight = 0.0f, feedbackShareSum = 0.0f;   // the taps summed

    juce::dsp::Oscillator<float> lfo;
    int controlInterval = 64;
    int controlCountdown = 0;
    float lfoValue = 0.0f;

    Line line;
    juce::dsp::IIR::Filter<float> lowPass, highPass;
    float lastTone = std::numeric_limits<float>::quiet_NaN();

    CharacterSaturator saturator;

    float envelope = 0.0f;
    float attackCoefficient = 0.0f, releaseCoefficient = 0.0f;
    bool aboveThreshold = false;
    int transientCount = 0;
    static constexpr float transientThreshold = 0.1f;

    std::array<DelayTapTelemetry, numTaps> telemetry {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Delay)
};
