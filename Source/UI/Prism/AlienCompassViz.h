#pragma once

#include "AnimationTickClock.h"
#include "VisualizerFeatureFrame.h"

#include "UI/Foundation/SkinColourScheme.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <random>

/*  The alien compass: an instrument-style display of diamond rings, barcode strips, nested
    hexagons, a ticked inner compass with needles, a ring that follows the filter cutoff and a
    needle that kicks on onsets, in neon colours on near-black inside a hexagon. Nothing is drawn
    until audio has arrived. On the light skin the colours follow the skin and every alpha is
    1.85 times larger.

    The component is a thin front of its Impl, which runs the ornaments' 33 ms timer: each tick
    advances the animation by its 1/60 s step once for every 60 Hz frame that passed, while the
    view is showing and the editor's ornaments move, and rests the timer otherwise. Message
    thread only; the feed waits for the tick's short copy instead of dropping the frame.
*/
class AlienCompassViz : public juce::Component
{
public:
    AlienCompassViz();
    ~AlienCompassViz() override;

    class Impl;
    std::unique_ptr<Impl> impl;

    void paint (juce::Graphics&) override;
    void resized() override;
    void visibilityChanged() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AlienCompassViz)
};

class AlienCompassViz::Impl : public FrameTimer
{
public:
    struct Features
    {
        float level = 0.0f, fmAmount = 0.0f, warpAmount = 0.0f, mutateAmount = 0.0f, cutoff = 20000.0f;
        std::array<float, 4> lfoPhases {};
        float fmActivity = 0.0f, transient = 0.0f;
    };

    struct CompassState
    {
        float time = 0.0f, waveFade = 0.0f, level = 0.0f, fm = 0.0f, kick = 0.0f, spin = 0.0f, cutoffNorm = 0.0f;
        float mutate = 0.0f, warp = 0.0f;
        std::array<float, 4> phases {};
    };

    static constexpr float lightAlphaBoost = 1.85f;

    explicit Impl (juce::Component& owner);
    ~Impl() override;

    void pushFeatureFrame (const VisualizerFeatureFrame& frame, const juce::AudioBuffer<float>& block);
    void setColours (juce::Colour primary, juce::Colour accent);

    /** The light skin's background and colours, else the fixed dark ones; repaints. */
    void setVisualState (const SkinColourScheme& scheme);

    /** One tick of the timer: a step for every 60 Hz frame since the last tick. */
    void tick();
    void paint (juce::Graphics& g);
    void rebuildClip();

    AnimationTickClock clock;

    /** The number of inner compass ticks for a smoothed FM depth: 12 + floor (48 fm). */
    static int compassTicks (float fm) noexcept;

    CompassState getState() const;
    bool hasWaveform() const noexcept { return hasWave; }
    bool isLightSkin() const noexcept { return lightSkin; }
    juce::Colour getPrimaryColour() const noexcept { return primaryColour; }
    juce::Colour getAccentColour() const noexcept { return accentColour; }
    juce::Colour getBackgroundColour() const noexcept { return backgroundColour; }
    const juce::Path& getClipHexagon() const noexcept { return clipHexagon; }

    /** An alpha scaled by the light-skin boost and clamped to 0..1. */
    float boosted (float alpha) const noexcept { return juce::jlimit (0.0f, 1.0f, alpha * (lightSkin ? lightAlphaBoost : 1.0f)); }

private:
    void timerCallback() override { tick(); }

    juce::Component& owner;
    juce::Path clipHexagon;
    bool hasWave = false;
    juce::Colour primaryColour { 0xff00e5ff }, accentColour { 0xffff0055 };
    juce::Colour tertiaryColour = accentColour.brighter (0.35f);
    juce::Colour backgroundColour { 0xff050607 };
    bool lightSkin = false;
    juce::CriticalSection feedLock, stateLock;
    Features features;
    CompassState state;
    std::mt19937 random;
    std::uniform_real_distribution<float> unit { 0.0f, 1.0f };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Impl)
};
