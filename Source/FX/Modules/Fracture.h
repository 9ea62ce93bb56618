#pragma once

#include "Core/SlotRing.h"
#include "FX/TableFxModule.h"
#include "ModuleMath.h"

#include <array>
#include <limits>

/** One slice decision of the Fracture, as its display lists them. */
struct FractureEvent
{
    bool stutter = false;
    bool reverse = false;
    float gate = 0.0f;          // 0..1
    float intensity = 0.0f;     // 0..1, from the grain's quality
};

/** What the Fracture display shows, published once per block. */
struct FractureVisualState
{
    static constexpr int numEvents = 16;
    static constexpr int waveformLength = 128;

    float progress = 0.0f;      // through the current slice, 0..1
    bool stutterActive = false;
    bool reverseActive = false;
    bool sync = false;
    bool hostLocked = false;    // sync, and the host's transport runs with a tempo
    bool transportRunning = false;
    bool lastRejected = false;
    int rateIndex = 0;          // 0..15, the division the rate selects
    float gate = 0.0f;
    float sliceMs = 0.0f;
    float quality = 0.0f;
    int repeatCount = 0;
    float spread = 0.0f;
    float mix = 0.0f;
    std::array<FractureEvent, numEvents> events {};     // newest first
    std::array<float, waveformLength> waveform {};      // the last accepted grain
    int stutterCount = 0;
};

/** The stutter's gate: 1 inside, rising and falling over `fade` samples (at most half the
    length) at the ends of a window of `length` samples; 1 for a length of 1 or less.
*/
float fractureGateWindow (int position, int length, int fade) noexcept;

/*  The Fracture module (type "Fracture", parameters "fracture_..."): a rhythmic stutter.

    It records its input into a history of about a second and divides time into slices,
    locked to the host's beat (when sync is on and the transport runs with a tempo) or free
    running at 0.5 to 16 slices a second, with swing lengthening every first slice of a pair.
    At each slice start it draws whether to stutter. A stutter captures a grain (10..220 ms)
    from the recent input, starting just before a recent transient when there is one, moved
    to a zero crossing, scattered by the jitter and offset between the sides by the spread;
    a grain that is too quiet or a fading tail is rejected. The grain, possibly reversed, is
    cleaned of its mean and faded at its ends, and replaces the input for `repeat` passes,
    looped with an equal-power crossfade, under a gate that closes after `gate` of the slice.
    The mix blends the stutter with the input.

    The random draws (stutter, reverse, scatter, side offset) restart from the same seed at
    every prepare, so a render from the same start repeats itself.

    A grain never reaches past the newest recorded sample: when a transient is too recent for
    the grain to fit after it, the grain starts early enough to end at the newest sample.

    Mono and stereo blocks; channels beyond the second are left as they are. A visual state
    goes to a four-slot ring once per block for the Fracture display.
*/
class alignas (64) Fracture final : public TableFxModule<9>
{
public:
    static constexpr int maxChannels = 2;
    static constexpr int numControls = 9;

    /** The smoothed controls, in their order in the parameter list. */
    enum class Control { rate, swing, slice, gate, chance, jitter, reverse, spread, mix };

    Fracture();

    //==============================================================================
    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept override;
    void updateParameters (const ParameterSnapshot& snapshot) noexcept override;

    /** Copies the oldest unread visual state; false when none is waiting. One reader (the
        processor's getter, from the UI's timers).
    */
    bool readVisualState (FractureVisualState& destination) noexcept { return visualRing.pop (destination); }

private:
    struct SlicePosition
    {
        juce::int64 index = 0;
        int length = 1;
        int position = 0;
    };

    struct WindowAnalysis
    {
        float rms = 0.0f, peak = 0.0f, headRms = 0.0f, tailRms = 0.0f, quality = 0.0f;
    };

    float control (Control c) const noexcept { return smoothedValues[(size_t) c]; }

    SlicePosition hostSlicePosition (int sampleIndex) const noexcept;
    void startSlice (int length, int position, bool synced) noexcept;
    bool captureGrain (float jitterAmount, float spreadAmount, bool reverse) noexcept;
    WindowAnalysis analyseWindow (int start) const noexcept;
    void conditionGrain() noexcept;
    float readGrain (int channel, int position) const noexcept;
    void publishVisualState() noexcept;

    int wrapHistory (juce::int64 position) const noexcept;
    float historyMid (juce::int64 position) const noexcept;
    int gateLengthFor (int length) const noexcept;

    static constexpr juce::int64 noSlice = std::numeric_limits<juce::int64>::min();

    double sampleRate = 44100.0;
    fxmath::PreparedBlockLimits limits;
    int channels = 1;

    // Clock inputs.
    double tempo = 120.0;
    double beatPosition = 0.0;
    double beatsPerSample = 0.0;
    bool transportRunning = false, transportRestarted = false, runningWithTempo = false;
    bool sync = true;
    int repeat = 3;

    juce::AudioBuffer<float> history;
    int historyLength = 0;
    int historyWrite = 0;

    juce::AudioBuffer<float> grain;
    int grainCapacity = 32;
    int grainLength = 8;

    int jitterRange = 1, loopFadeCap = 24, edgeFadeCap = 18;

    int sliceLength = 1, gateLength = 1, positionInSlice = 0, samplesUntilNextSlice = 0;
    int repeatPosition = 0, repeatCount = 3, loopFade = 8, edgeFade = 8;
    juce::int64 lastSliceIndex = noSlice;
    bool sliceSynced = true, stutterActive = false, reverseActive = false, swingToggle = false;

    std::array<juce::SmoothedValue<float>, numControls> smoothers;
    std::array<float, numControls> smoothedValues {};
    std::array<float, numControls> workingValues {};

    float fastEnvelope = 0.0f, slowEnvelope = 0.0f;
    int holdoff = 0;
    juce::int64 lastOnsetSample = -1;
    int lastOnsetPosition = 0;
    juce::int64 sampleCounter = 0;

    float lastQuality = 0.0f;
    bool lastRejected = false;
    int stutterCount = 0;

    std::array<FractureEvent, FractureVisualState::numEvents> events {};
    std::array<float, FractureVisualState::waveformLength> waveform {};

    static constexpr juce::int64 randomSeed = 0x46524143;
    juce::Random rng { randomSeed };
    SlotRing<FractureVisualState> visualRing;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Fracture)
};
