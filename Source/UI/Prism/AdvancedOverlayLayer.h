#pragma once

#include "VisualizerFeatureFrame.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

/*  A transparent heads-up display drawn over an oscillator's visualiser: inside a hexagon, thin
    rings, arcs, dot figures and orbiting markers that follow the oscillator's live features.
    Style 0 (Advanced HUD) is a set of independent gauges, style 1 (Clockwork) a gear with
    spokes. The owner writes the members directly on its UI tick (features, intensity, style,
    phase, accent, which gauges show and where the halo marker sits); the layer only draws.

    It has no timer of its own: the owner repaints it when it writes a new frame (30 times a
    second while the owner's views move), and it rests with the owner. It takes no mouse
    clicks, and starts hidden and transparent. Message thread only.
*/
class AdvancedOverlayLayer : public juce::Component
{
public:
    AdvancedOverlayLayer();
    ~AdvancedOverlayLayer() override;

    /** Copies the frame's fields 0 to 8 and its four LFO phases. No repaint. */
    void setFeatures (const VisualizerFeatureFrame& frame);

    /** 0 Advanced HUD, 1 Clockwork; repaints when it changed. */
    void setOverlayStyle (int style);

    /** The drawing's opacity, clamped to 0..1; 0.001 or less hides everything. */
    void setOverlayIntensity (float intensity) noexcept;

    //==============================================================================
    // The gauges; the halo ring is on from the start.
    bool showHaloRing = true;
    bool showLevelPulse = false;
    bool showDetuneSweep = false;
    bool showCutoffArc = false;
    bool showFmRose = false;
    bool showWarpRing = false;
    bool showMutateRing = false;
    bool showVoiceRing = false;
    bool showLfoOrbits = false;
    bool showTriangle = false;

    // The features, as the last frame had them.
    float level = 0.0f;
    float detune = 0.0f;     // cents
    float cutoff = 20000.0f; // Hz
    float resonance = 0.0f;
    float fmAmount = 0.0f, warpAmount = 0.0f, mutateAmount = 0.0f, unisonSpread = 0.0f;
    int unisonVoices = 1;
    std::array<float, 4> lfoPhases {};

    float overlayIntensity = 0.0f;             // 0..1
    float overlayPhase = 0.0f;                 // rotation phase 0..1, advanced by the owner
    float markerPosition = 0.0f;               // 0..1 round the halo ring
    bool triangleArmed = false;                // the triangle's second condition
    float previousLevel = 0.0f;                // the level the previous paint saw
    float flash = 0.0f;                        // onset flash, 0..1, decays per paint
    static constexpr float flashDecayPerPaint = 0.16f; // gone in 0.2 s at 30 paints a second
    juce::Colour primaryColour { 0x00000000 }; // transparent: white at 0.85
    juce::Colour overlayAccent { 0x00000000 }; // transparent: orange
    int overlayStyle = 0;

    /** What the counted gauges drew in the last paint, for tests. */
    struct PaintReport
    {
        bool drewAnything = false;
        bool drewHalo = false;
        bool drewGear = false;
        int roseDots = 0;
        int voiceDots = 0;
        bool drewDetuneNeedle = false;
        juce::Rectangle<float> padded, hexagonArea;
    };

    const PaintReport& getLastPaint() const noexcept { return lastPaint; }

    void paint (juce::Graphics&) override;

private:
    juce::Colour colourA() const noexcept;
    juce::Colour colourB() const noexcept;
    void paintLevelPulse (juce::Graphics&, juce::Point<float> c, float x, juce::Colour b);
    void paintDetuneSweep (juce::Graphics&, juce::Point<float> c, float x, juce::Colour a);
    void paintCutoffArc (juce::Graphics&, juce::Point<float> c, float x, juce::Colour b);
    void paintModulationRings (juce::Graphics&, juce::Point<float> c, float e, float d, juce::Colour a, juce::Colour b);
    void paintVoiceRing (juce::Graphics&, juce::Point<float> c, float d, juce::Colour a);
    void paintLfoOrbits (juce::Graphics&, juce::Point<float> c, float d, juce::Colour a);
    void paintClockwork (juce::Graphics&, juce::Point<float> c, float d, float e, juce::Colour a, juce::Colour b);

    PaintReport lastPaint;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AdvancedOverlayLayer)
};
