#pragma once

#include "AnimationTickClock.h"
#include "VisualizerFeatureFrame.h"

#include "UI/Foundation/CachedLayerImage.h"
#include "UI/Foundation/SkinColourScheme.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <random>
#include <vector>

/*  The Hyper Core: up to 16 glowing particles, one per unison voice, spread by the unison
    width and linked by lines when they come close, over orbiting rings, a rotating dashed
    lattice and a pulsing core. Style 0 is the oscillator panel's hexagon, style 1 the master
    section's rectangle with corner brackets.

    All state lives in the Impl, which runs the ornaments' 33 ms timer and takes its 60 Hz step
    once for every 60 Hz frame that passed; the timer rests while the view is hidden or the
    editor's ornaments rest, and the clock stands still then.
    Message thread only; the lock guards inputs and colours between the setters and the
    painter and is held only while copying them.
*/
class HyperUnisonViz : public juce::Component
{
public:
    HyperUnisonViz();
    ~HyperUnisonViz() override;

    /** Stores the frame's unison spread, fields 9 and 10 (lift, density), voice count, level,
        warp amount and the motion made of the mutation, FM and warp amounts. No repaint.
    */
    void setFeatureFrame (const VisualizerFeatureFrame& frame);

    /** Sets the colour pair and locks it against skin changes. */
    void setColours (juce::Colour primary, juce::Colour secondary);

    /** 0 hexagon (oscillator panel), 1 rectangle (master section, hexagon emptied). */
    void setStyle (int newStyle);

    class Impl;
    std::unique_ptr<Impl> impl;

    void paint (juce::Graphics&) override;
    void resized() override;
    void visibilityChanged() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HyperUnisonViz)
};

class HyperUnisonViz::Impl : public FrameTimer
{
public:
    static constexpr int numParticles = 16;
    static constexpr int idleParticles = 12;

    /** Links between voices would only flicker through a fast-moving swarm. */
    static constexpr bool drawsVoiceLinks (float motion) noexcept { return motion <= 0.85f; }

    /** The expanding shock ring shows once the sound is moving. */
    static constexpr bool drawsShockRing (float motion) noexcept { return motion > 0.15f; }

    struct Inputs
    {
        float spread = 0.0f, lift = 0.0f, density = 0.0f;
        int voices = 1;
        float level = 0.0f, warp = 0.0f, motion = 0.0f;
    };

    struct UnisonParticle
    {
        float x = 0.0f, y = 0.0f, vx = 0.0f, vy = 0.0f, targetX = 0.0f, targetY = 0.0f, brightness = 0.0f, phase = 0.0f;
        bool idle = false;
    };

    struct Colours
    {
        juce::Colour primary { 0xff1ca3f7 }, secondary { 0xffff8c00 }, accent { juce::Colours::white };
        juce::Colour backgroundTop { 0xff070910 }, backgroundBottom { 0xff010102 };
        juce::Colour scanline { juce::Colours::white.withAlpha ((juce::uint8) 5) };
        bool locked = false, lightSkin = false;
    };

    explicit Impl (HyperUnisonViz& owner);
    ~Impl() override;

    void setFeatureFrame (const VisualizerFeatureFrame& frame);
    void setColours (juce::Colour primary, juce::Colour secondary);
    void setDefaultColours (juce::Colour primary, juce::Colour secondary);

    /** The skin's background, scanline and accent colours, and its colour pair unless locked. */
    void applySkinScheme (const SkinColourScheme& scheme);

    int style = 0;

    /** One tick of the timer: a step for every 60 Hz frame since the last tick. */
    void tick();
    void paint (juce::Graphics& g);
    void rebuildHexagon();

    AnimationTickClock clock;

    float getClock() const noexcept { return animationClock; }
    const std::vector<UnisonParticle>& getParticles() const noexcept { return particles; }
    const juce::Path& getHexagon() const noexcept { return hexagon; }
    Inputs getInputs() const;
    Colours getColours() const;

private:
    void timerCallback() override { tick(); }
    void step (const Inputs& in);
    void paintLayers (juce::Graphics& g, const Inputs& in, const Colours& colours, float W, float H);
    void clipToFrame (juce::Graphics& g) const;
    void paintFrame (juce::Graphics& g, const Colours& colours, float W, float H) const;

    HyperUnisonViz& owner;
    Inputs inputs;
    std::vector<UnisonParticle> particles;
    float animationClock = 0.0f;
    juce::Path hexagon;
    CachedLayerImage backdrop, frameLayer;
    Colours colours;
    juce::CriticalSection lock;
    std::mt19937 random;
    std::uniform_real_distribution<float> jitter { -1.0f, 1.0f };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Impl)
};
