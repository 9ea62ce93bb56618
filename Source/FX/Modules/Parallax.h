#pragma once

#include "Core/SlotRing.h"
#include "FX/TableFxModule.h"
#include "ModulationFxTelemetry.h"
#include "ModuleMath.h"

#include <array>

/** What the Parallax field visualiser shows of 512 output samples; every value 0..1 except
    correlation and skew (-1..1).
*/
struct ParallaxVisualState
{
    float width = 0.0f;         // (width - 0.5) / 1.5
    float depth = 0.0f;
    float bloom = 0.0f;
    float centerLock = 0.0f;
    float correlation = 0.0f;   // of left and right
    float midShare = 0.0f;      // of the energy
    float sideShare = 0.0f;
    float anchor = 0.0f;        // (anchor Hz - 60) / 240
    float precedence = 0.0f;    // ms / 25
    float skew = 0.0f;
    float air = 0.0f;
    float mix = 0.0f;
};

/*  The Parallax module (type "Parallax", parameters "parallax_..."): a stereo-field processor.

    Per sample: the side signal is split at the anchor frequency by a one-pole low-pass; the
    side above it is widened by `width` and the lows are pulled towards the centre by the
    centre lock. Both sides are diffused through two first-order all-passes each (the right
    ones slightly detuned, so even a mono input leaves them different). Two short delay lines
    give four early reflections, 1..30 ms, lengthened by depth and bloom, with a precedence
    offset between the sides that the skew steers; the skew also tilts the balance by up to
    22 %. "Air" lifts the highs above 4.2 kHz into a tanh saturation, which keeps a full-scale
    input within +-1, and `mix` blends with the dry signal (0: the input unchanged).

    All nine controls glide over 35 ms from where they are towards their modulated values.
    Mono and stereo blocks (a mono block runs the same network on identical sides and is
    given their mean); channels beyond the second are left alone.

    Every 512 output samples a ParallaxVisualState and a scope frame go to two four-slot rings
    for the visualiser and the panel; a frame is only taken while its ring has room.
*/
class alignas (64) Parallax final : public TableFxModule<9>
{
public:
    static constexpr int maxChannels = 2;
    static constexpr int numControls = 9;
    static constexpr int analysisLength = FxScopeFrame::length;     // 512
    static constexpr int maxDelaySamples = 8192;

    /** The smoothed controls, in their order in the parameter list. */
    enum class Control { width, depth, bloom, centerLock, skew, precedence, air, anchor, mix };

    Parallax();

    //==============================================================================
    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept override;
    void updateParameters (const ParameterSnapshot& snapshot) noexcept override;

    /** The oldest unread visual state or scope frame; false when none is waiting. One reader
        each (the processor's getter; the panel's timer).
    */
    bool readVisualState (ParallaxVisualState& destination) noexcept { return visualRing.pop (destination); }
    bool readScope (FxScopeFrame& destination) noexcept { return scopeRing.pop (destination); }

    /** The four early-reflection delays in ms (left early, right early, left late, right late)
        for a depth, bloom, skew and precedence (ms), before conversion to samples.
    */
    static std::array<float, 4> reflectionTimesMs (float depth, float bloom, float skew, float precedenceMs) noexcept;

private:
    /** The working values of the network, worked out again whenever a control moves. */
    struct Network
    {
        float anchorCoefficient = 0.0f, midGain = 0.0f, width = 0.0f, lowSideGain = 0.0f;
        float allpass1 = 0.0f, allpass2 = 0.0f;
        std::array<float, 4> delaySamples {};
        float crossEarly = 0.0f, lateDirect = 0.0f, lateCross = 0.0f, reflectionGain = 0.0f, direct = 0.0f;
        float balanceLeft = 1.0f, balanceRight = 1.0f, airAmount = 0.0f, mix = 0.0f;
    };

    struct Allpass
    {
        float z = 0.0f;

        float process (float x, float g) noexcept
        {
            const auto y = z - g * x;
            z = x + g * y;
            return y;
        }
    };

    float control (Control c) const noexcept { return values[(size_t) c]; }
    void updateNetwork() noexcept;
    void captureTelemetry (float left, float right) noexcept;

    double sampleRate = 44100.0;
    fxmath::PreparedBlockLimits limits;
    int channels = 2;

    std::array<juce::SmoothedValue<float>, numControls> smoothers;
    std::array<float, numControls> values {};
    Network network;
    float airCoefficient = 0.0f;

    juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::Linear> earlyLine, lateLine;
    float anchorLowpass = 0.0f, airLowpassLeft = 0.0f, airLowpassRight = 0.0f;
    Allpass allpassL1, allpassL2, allpassR1, allpassR2;

    SlotRing<FxScopeFrame> scopeRing;
    SlotRing<ParallaxVisualState> visualRing;
    int capturePosition = 0;
    int currentScopeSlot = -1;
    int currentVisualSlot = -1;
    float sumLL = 0.0f, sumRR = 0.0f, sumLR = 0.0f, sumMid = 0.0f, sumSide = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Parallax)
};
