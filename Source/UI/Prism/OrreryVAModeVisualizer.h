#pragma once

#include "AnimationTickClock.h"
#include "VisualizerFeatureFrame.h"
#include "UI/Foundation/CachedLayerImage.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

/*  The VA orrery: a glowing planet with a rotating diamond core that carries a live scope trace
    of the oscillator, orbit rings traced from the same waveform (one per unison voice, at most
    six), arcs that follow the filter and sparks driven by FM, inside a hexagonal window.

    Its inputs glide over a few 60 Hz frames (linear ramps); nothing is painted before the first
    block is captured, and blocks are captured at most once per 16 ms. It ticks at the
    ornaments' 33 ms and takes its 60 Hz step once for every 60 Hz frame that passed; the timer
    rests while the view is hidden or the editor's ornaments rest. Message thread only; nothing
    here locks.
*/
class OrreryVAModeVisualizer : public juce::Component
    , public FrameTimer
{
public:
    static constexpr int scopePoints = 256;
    static constexpr int captureIntervalMs = 16;

    /** The eased inputs, in the order the feed fills them. */
    enum Smoothed
    {
        level,
        detune,
        orbitSpacing,
        agitation,
        spread,
        warp,
        mutate,
        cutoffNorm,
        resonance,
        fm,
        fmActivity,
        transient,
        cutoffMotion,
        semitones,
        texture,
        voices,
        numSmoothed
    };

    OrreryVAModeVisualizer();
    ~OrreryVAModeVisualizer() override;

    /** Captures the block (at most every 16 ms) and sets the inputs' targets from the frame. */
    void pushFeatureFrame (const VisualizerFeatureFrame& frame, const juce::AudioBuffer<float>& block);

    juce::Colour primaryColour { 0xff1ca3f7 };
    juce::Colour accentColour { 0xffe39a28 };

    void paint (juce::Graphics&) override;

    /** One tick of the timer: a step for every 60 Hz frame since the last tick. */
    void tick();

    void visibilityChanged() override;

    AnimationTickClock clock;

    /** The millisecond counter the capture limit reads; tests replace it. */
    std::function<juce::uint32()> captureMilliseconds = [] { return juce::Time::getMillisecondCounter(); };

    /** log10-scaled cutoff, 0 at 20 Hz and below, 1 at 20 kHz and above. */
    static float normaliseCutoff (float cutoffHz) noexcept;

    /** The fractional part of 43758.547 sin (12.9898 x), less 0.5: noise in [-0.5, 0.5). */
    static float hashNoise (float x) noexcept;

    /** min (6, clamp (round (voices), 1, 12)). */
    static int ringCount (float voices) noexcept;

    bool hasCapturedAudio() const noexcept { return hasAudio; }
    float getCurrent (Smoothed which) const noexcept { return smoothed[(size_t) which].getCurrentValue(); }
    float getTarget (Smoothed which) const noexcept { return smoothed[(size_t) which].getTargetValue(); }
    float getExcitation() const noexcept { return excitation; }
    float getDrift() const noexcept { return drift; }
    const juce::AudioBuffer<float>& getScope() const noexcept { return scope; }

private:
    void timerCallback() override { tick(); }
    void step();

    juce::AudioBuffer<float> scope { 1, scopePoints };
    CachedLayerImage backgroundLayer;
    bool hasAudio = false;
    juce::uint32 lastCaptureMs = 0;
    std::array<juce::SmoothedValue<float>, numSmoothed> smoothed;
    std::array<float, 4> phases {};
    float orbitAngle = 0.0f, pulsePhase = 0.0f, drift = 0.0f, excitation = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrreryVAModeVisualizer)
};
