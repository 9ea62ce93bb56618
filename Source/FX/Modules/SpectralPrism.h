#pragma once

#include "Core/SlotRing.h"
#include "FX/TableFxModule.h"
#include "ModuleMath.h"

#include <array>

/** What the Prism display shows of one analysis frame. */
struct PrismVisualState
{
    static constexpr int numBands = 64;

    std::array<float, numBands> inputSpectrum {};   // display values 0..1, low to high
    std::array<float, numBands> outputSpectrum {};
    float focus = 0.0f;                             // Hz
    float span = 0.0f;
    float warp = 0.0f;
    float memory = 0.0f;
    float diffuse = 0.0f;
    float split = 0.0f;
    float energyChange = 0.0f;                      // -1..1, output against input
};

/*  The Spectral Prism module (type "Prism", parameters "prism_..."): a short-time spectral
    processor.

    Every 64 samples the last 256 input samples are windowed (square-root Hann) and
    transformed. Each bin between DC and Nyquist is read from a point moved towards the focus
    frequency (warp > 0), stretching the region around the focus over its neighbours, or away
    from it (warp < 0), drawing the neighbours in, within a Gaussian of `span` octaves
    around the focus. The bins are smeared
    over its neighbours and turned by a slowly moving phase rotation (diffuse), its mid and side
    rebalanced differently below and above the focus (split), tilted around the focus (tilt,
    dB per octave) and lifted near it, and blended with the previous frames (memory). The
    processed bins replace the dry ones only near the focus and above the low-frequency guard
    (about 260..520 Hz), energy lost on the way is restored (makeup, at most 2.5 times, eased
    frame by frame) and the frames are overlap-added back through the window, then saturated
    by tanh.

    Latency. The wet path comes out 447 samples after its input, the dry path is delayed by
    192 samples (so at mix 0 the output is the input 192 samples late), and `mix` blends the
    two: a Prism anywhere in the chain delays everything after it by dryDelaySamples.

    The eight controls glide over 35 ms. Mono and stereo blocks; channels beyond the second
    are left alone. Each frame's spectra go to a four-slot ring for the Prism display while
    it has room.
*/
class alignas (64) SpectralPrism final : public TableFxModule<8>
{
public:
    static constexpr int maxChannels = 2;
    static constexpr int fftOrder = 8;
    static constexpr int frameSize = 1 << fftOrder;         // 256
    static constexpr int numBins = frameSize / 2 + 1;       // 129
    static constexpr int hopSize = 64;
    static constexpr int dryDelaySamples = 192;
    static constexpr int wetDelaySamples = dryDelaySamples + frameSize - 1;   // 447
    static constexpr int numControls = 8;

    /** The smoothed controls, in their order in the parameter list. */
    enum class Control { focus, span, warp, diffuse, memory, tilt, split, mix };

    SpectralPrism();

    //==============================================================================
    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept override;
    void updateParameters (const ParameterSnapshot& snapshot) noexcept override;

    /** The oldest unread visual state; false when none is waiting. One reader (the Prism
        display's timer).
    */
    bool readVisualState (PrismVisualState& destination) noexcept { return visualRing.pop (destination); }

    /** The frame-to-frame makeup gain, 1..2.5. */
    float getMakeupGain() const noexcept { return makeupGain; }

private:
    using Spectrum = std::array<float, numBins>;

    struct ChannelSpectra
    {
        Spectrum re {}, im {};
    };

    float control (Control c) const noexcept { return values[(size_t) c]; }

    void analyseChannel (int channel) noexcept;
    void processFrame() noexcept;
    void synthesiseChannel (int channel, float scale) noexcept;
    void publishVisualState() noexcept;
    void updateBinShapes (float focus, float span, float tilt) noexcept;
    void resetSignal() noexcept;

    double sampleRate = 44100.0;
    fxmath::PreparedBlockLimits limits;
    int channels = 2;

    juce::dsp::FFT fft { fftOrder };
    std::array<float, frameSize> window {};
    std::array<float, 2 * frameSize> transform {};

    std::array<std::array<float, frameSize>, maxChannels> analysis {};
    int analysisWrite = 0;

    juce::AudioBuffer<float> inputRing, outputRing;
    int inRingLength = 1, outRingMask = 0;
    juce::int64 sampleCounter = 0;
    int hopCountdown = 0;
    int frameCounter = 0;

    std::array<ChannelSpectra, maxChannels> input {}, output {}, memory {};

    // Per-bin shapes: the guard's curve depends on the rate only; the rest on focus, span
    // and tilt, and is worked out again only when one of them moves.
    Spectrum binHz {}, guardCurve {}, octaves {}, gaussian {}, splitBlend {}, tiltGain {};
    float shapedFocus = -1.0f, shapedSpan = -1.0f, shapedTilt = -1.0f;
    Spectrum rotationSin0 {}, rotationCos0 {}, rotationSin1 {}, rotationCos1 {};

    std::array<juce::SmoothedValue<float>, numControls> smoothers;
    std::array<float, numControls> values {};
    float makeupGain = 1.0f;

    SlotRing<PrismVisualState> visualRing;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SpectralPrism)
};
