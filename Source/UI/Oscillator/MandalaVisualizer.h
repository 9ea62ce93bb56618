#pragma once

#include "RosettePainter.h"
#include "UI/Foundation/FrameTimer.h"
#include "UI/Foundation/SkinColourScheme.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>

/** The look an owner imposes on the mandala in the light scheme. A colour with alpha 0 leaves
    its part to the visualiser (primary, secondary) or undrawn (outline, core, inner core,
    halo); the factors scale the figure's lines and fills and are clamped by the visualiser.
*/
struct MandalaStyleOverride
{
    juce::Colour primary, secondary, outline, core, innerCore, halo;
    float lineFactor = 1.0f;    // 0..2, line opacity
    float widthFactor = 1.0f;   // 0.25..3, line and outline width
    float glowFactor = 1.0f;    // 0..2, line glow opacity (detail resolution)
    float fillFactor = 1.0f;    // 0..2, fill opacity
    float overallFactor = 1.0f; // 0..1.5, multiplies line, glow and fill opacity

    /** The record with its five factors clamped to their ranges. */
    MandalaStyleOverride clamped() const noexcept;

    bool operator== (const MandalaStyleOverride&) const = default;
};

//==============================================================================
/*  The classic mandala: the latest block of an oscillator's output as a six-fold rosette
    turning inside a hexagon. Each block is resampled to a fixed 256 points (1024 in detail
    resolution) and laid across six 60-degree sectors, silence on a middle circle, full scale
    at its edges; two colour layers turn at 0.5 and -0.25 rad/s.

    Owners push blocks from their own timers (pushWaveform is not throttled) and colour it
    directly, through a skin scheme, or with a style override in the light scheme. Nothing is
    painted before the first block. The timer repaints the figure's area only once fed and
    while on screen, so the figure keeps turning between blocks and costs nothing when hidden;
    before the first block it does not run at all.
    Message thread only; the has-data flag is atomic.
*/
class MandalaVisualizer : public juce::Component
    , public FrameTimer
{
public:
    static constexpr int normalPoints = 256;
    static constexpr int detailPoints = 1024;
    static constexpr int frameIntervalMs = 33; // an ornament: at most 30 frames a second

    MandalaVisualizer();
    ~MandalaVisualizer() override;

    //==============================================================================
    /** Feeds one block (channel 0); an empty block is ignored. With throttled pushes on, every
        push advances the shared UI time stamp and a block that comes within 30 ms of the last
        one taken is dropped. Message thread.
    */
    void pushWaveform (const juce::AudioBuffer<float>& block);

    static constexpr juce::uint32 throttledPushIntervalMs = 30;
    void setThrottledPush (bool shouldThrottle) noexcept { throttledPush = shouldThrottle; }
    bool isPushThrottled() const noexcept { return throttledPush; }

    /** Called from mouseDown (the Forge page selects a corner with it). */
    std::function<void()> onMouseDown;

    /** 1: detail (1024 points, base radius 0.3, glowing lines, double frame); else normal.
        A change clears the display buffer (silence until the next block).
    */
    void setWaveformResolution (int mode);

    /** 1 draws the pulsing hexagon frame. */
    void setFrameStyle (int style);

    /** Non-zero draws the hexagon backdrop in the light scheme. */
    void setDisplayMode (int mode);

    /** The two figure colours; ignored while locked. Repaints on a change. */
    void setColours (juce::Colour primary, juce::Colour secondary);

    /** Sets the two colours and locks them against setColours and light schemes. */
    void setLockedColours (juce::Colour primary, juce::Colour secondary);

    /** Takes the scheme's visualiser palette, first accent set and light flag; in the light
        scheme the accent set's two accents become the colours unless they are locked.
    */
    void setVisualState (const SkinColourScheme& scheme);

    /** Sets the light-scheme flag directly (owners that style the figure themselves). */
    void setLightScheme (bool isLight);

    /** Installs an override (factors clamped); an equal one changes nothing. It shows only in
        the light scheme.
    */
    void setStyleOverride (const MandalaStyleOverride& style);
    void clearStyleOverride();

    //==============================================================================
    bool hasData() const noexcept { return dataArrived.load(); }
    const juce::AudioBuffer<float>& getDisplayBuffer() const noexcept { return display; }
    int getWaveformResolution() const noexcept { return resolution; }
    int getFrameStyle() const noexcept { return frameStyle; }
    int getDisplayMode() const noexcept { return displayMode; }
    juce::Colour getPrimaryColour() const noexcept { return primary; }
    juce::Colour getSecondaryColour() const noexcept { return secondary; }
    bool areColoursLocked() const noexcept { return coloursLocked; }
    bool isLightScheme() const noexcept { return lightScheme; }
    bool hasStyleOverride() const noexcept { return overrideSet; }
    const MandalaStyleOverride& getStyleOverride() const noexcept { return styleOverride; }

    /** The hexagon of a component of the size: flat top and bottom, corners left and right,
        radius min (w, h) * 0.48 * 0.85 about the centre.
    */
    static juce::Path makeHexagon (float width, float height);
    static float getHexagonRadius (float width, float height) noexcept;

    /** The part of the component a frame paints, which the timer repaints as the figure turns:
        the hexagon's bounds with its frame.
    */
    juce::Rectangle<int> getFigureArea() const;

    /** How the visualiser tells it is on screen; replaced by tests, which have no screen. */
    std::function<bool()> isOnScreen;

    /** The animation clock in milliseconds; replaced by tests and benchmarks for a fixed frame. */
    std::function<juce::uint32()> clockMs;

    void paint (juce::Graphics&) override;
    void timerCallback() override;
    void mouseDown (const juce::MouseEvent&) override;

private:
    int pointsForResolution() const noexcept { return resolution == 1 ? detailPoints : normalPoints; }

    juce::AudioBuffer<float> display { 1, normalPoints };
    juce::AudioBuffer<float> staging;
    std::atomic<bool> dataArrived { false };
    int resolution = 0;
    int frameStyle = 0;
    int displayMode = 0;
    juce::Colour primary { 0xff20a0e0 };
    juce::Colour secondary { 0xffd05c00 };
    bool coloursLocked = false;
    bool lightScheme = false;
    VisualizerPalette palette = makeDefaultVisualizerPalette();
    AccentColourSet accents;
    MandalaStyleOverride styleOverride;
    bool overrideSet = false;
    bool throttledPush = false;
    bool pushedOnce = false;
    juce::uint32 lastPushMs = 0;
    RosettePainter::Scratch layerScratch;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MandalaVisualizer)
};
