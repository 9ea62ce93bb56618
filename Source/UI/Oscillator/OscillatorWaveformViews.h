#pragma once

#include "RosettePainter.h"
#include "UI/Foundation/SkinColourScheme.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>

/*  The oscillator panel's three small waveform views. None takes input and each repaints only
    when told to: the flower view from its owner's timer, the badge when its wave changes, the
    line trace when its owner has written its buffer. Message thread only.
*/

/** The hexagonal flower view of the oscillator's single cycle: the cycle, resampled to 1024
    points, drawn six times round as petals in two counter-rotating colour layers (primary
    clockwise, secondary counter-clockwise and the outline). Nothing is drawn before the first
    block.
*/
class WavetableVisualizer : public juce::Component
{
public:
    static constexpr int numPoints = 1024;

    WavetableVisualizer();

    /** Takes the latest block (channel 0); an empty block is ignored. */
    void setWaveform (const juce::AudioBuffer<float>& block);

    /** The two layer colours; repaints on a change. */
    void setColours (juce::Colour primary, juce::Colour secondary);

    /** The skin's part: its light flag, visualiser block and muted accent; in the light skin,
        unless the owner set its own colours with setColourOverride, the table accents become
        the layer colours (repainting only on a change).
    */
    void applySkin (const SkinColourScheme& scheme);

    /** Colours of the owner's that skins no longer replace. */
    void setColourOverride (juce::Colour primary, juce::Colour secondary);

    bool hasData() const noexcept { return dataArrived.load(); }
    const juce::AudioBuffer<float>& getWaveform() const noexcept { return waveform; }
    juce::Colour getPrimaryColour() const noexcept { return primary; }
    juce::Colour getSecondaryColour() const noexcept { return secondary; }

    /** The animation clock in milliseconds; replaced by tests and benchmarks for a fixed frame. */
    std::function<juce::uint32()> clockMs;

    void paint (juce::Graphics&) override;

private:
    juce::AudioBuffer<float> waveform { 1, numPoints };
    juce::AudioBuffer<float> staging { 1, numPoints };
    juce::Colour primary { 0xff20a0e0 };
    juce::Colour secondary { 0xffd05c00 };
    std::atomic<bool> dataArrived { false };
    bool lightScheme = false;
    bool colourOverride = false;
    VisualizerPalette panelColourBlock = makeDefaultVisualizerPalette();
    juce::Colour accentMuted;
    RosettePainter::Scratch scratch;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WavetableVisualizer)
};

//==============================================================================
/** The VA badge's five colours. */
struct VaDisplayPalette
{
    juce::Colour glyphCore, glyphHalo, glyphGlow, backdrop, outline;

    bool operator== (const VaDisplayPalette&) const = default;
};

/** The dark default: an orange glyph with a blue glow on a deep blue backdrop. */
VaDisplayPalette makeDefaultVaDisplayPalette();

/** The badge's colours for a skin: the light skin's wave accents on its recess, else the
    dark default.
*/
VaDisplayPalette makeVaDisplayPalette (const SkinColourScheme& scheme);

/** The hexagonal badge of the virtual-analogue wave: 0 saw, 1 square, 2 sine, 3 triangle;
    other types show the backdrop and outline only.
*/
class VaWaveformDisplay : public juce::Component
{
public:
    VaWaveformDisplay() = default;

    /** Repaints only when the type changes. */
    void setWaveType (int type);
    int getWaveType() const noexcept { return waveType; }

    VaDisplayPalette palette = makeDefaultVaDisplayPalette();

    /** The glyph of a wave type about a centre, q its radius; empty for unknown types. */
    static juce::Path makeGlyph (int type, juce::Point<float> centre, float q);

    void paint (juce::Graphics&) override;

private:
    int waveType = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VaWaveformDisplay)
};

//==============================================================================
/** A plain line trace of a 2048-sample buffer inside a 4 px inset: +1 at the inset's top, -1
    at its bottom. The owner writes the buffer and repaints.
*/
class WaveformComponent : public juce::Component
{
public:
    static constexpr int numSamples = 2048;

    WaveformComponent();

    juce::AudioBuffer<float>& getBuffer() noexcept { return buffer; }

    juce::Colour background = juce::Colours::black.brighter (0.1f);
    juce::Colour border { 0xff555555 };
    juce::Colour trace { 0xff6495ed };

    void paint (juce::Graphics&) override;

private:
    juce::AudioBuffer<float> buffer { 1, numSamples };
    juce::Path scratch;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WaveformComponent)
};
