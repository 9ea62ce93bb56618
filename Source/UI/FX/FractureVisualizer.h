#pragma once

#include "FX/Modules/Fracture.h"
#include "UI/Foundation/CachedLayerImage.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

struct SkinColourScheme;

namespace Rorizoroz
{
/*  The Fracture card's monitor: the clock source, the capture state, the last sixteen steps as
    bars with their gates, the captured slice as a waveform inside its window, and in the focus
    view the slice strip (slice length, loops, spread, mix). A display only: it takes no mouse
    input and never touches the processor.

    The card writes the newest record of its module, the focus-view flag and the bypass state.
    Every 16 ms the monitor eases its display values toward the record, runs the lock and hold
    flashes from their rising edges and, only while it is showing, repaints. Paint draws the
    display values alone (the grid index aside). Message thread only.
*/
class FractureVisualizer final : public juce::Component
    , public juce::Timer
{
public:
    FractureVisualizer();
    ~FractureVisualizer() override;

    //==============================================================================
    /** What the card last handed over; tests may set the fields and tick directly. */
    FractureVisualState visualState;
    int expanded = 0;       // 1 in the focus view, 0 compact
    bool bypassed = false;

    /** Store, and repaint when something changed. */
    void setVisualState (const FractureVisualState& state);
    void setExpanded (bool shouldBeExpanded);
    void setBypassed (bool shouldBeBypassed);

    /** How many records the card has handed over. */
    int getNumRecords() const noexcept { return numRecords; }

    //==============================================================================
    struct StepDisplay
    {
        float active = 0.0f, reversed = 0.0f, gate = 0.0f, level = 0.0f;
    };

    /** The eased values paint draws from; all 0 but the loop count (1) at first. */
    struct Display
    {
        float live = 0.0f, reverse = 0.0f, sync = 0.0f, locked = 0.0f, playing = 0.0f, tail = 0.0f;
        float gate = 0.0f, sliceMs = 0.0f, confidence = 0.0f, loops = 1.0f, spread = 0.0f, mix = 0.0f;
        std::array<StepDisplay, FractureVisualState::numEvents> steps {};
        std::array<float, FractureVisualState::waveformLength> waveform {};
    };

    const Display& getDisplay() const noexcept { return display; }
    float getLockFlash() const noexcept { return lockFlash; }
    float getHoldFlash() const noexcept { return holdFlash; }
    float getPulse() const noexcept { return pulse; }
    int getGridIndex() const noexcept { return gridIndex; }

    /** A chip's text and emphasis (0.7 to 1.2 changes its look). */
    struct Chip
    {
        juce::String text;
        float emphasis = 1.0f;
    };

    /** The texts the display values give: the six chips and the window's status (empty when
        there is none, with its alpha).
    */
    struct Readout
    {
        Chip sync, state, grid, clock, capture, direction;
        juce::String windowStatus;
        float windowStatusAlpha = 0.0f;
    };

    Readout describe() const;

    /** The slice strip's values: slice length, loops, spread and mix ("85 ms", "3x", "40%", "70%"). */
    std::array<juce::String, 4> describeSliceStats() const;

    /** The capture window's width inside an area of the width, for a slice length in ms. */
    static float captureWindowWidth (float sliceMs, float areaWidth, bool focusView) noexcept;

    /** The card and its regions for the current size and view; empty regions are skipped. */
    struct Layout
    {
        juce::Rectangle<float> card, header, steps, window, strip;
    };

    Layout computeLayout() const noexcept;

    //==============================================================================
    void timerCallback() override;
    void paint (juce::Graphics& g) override;

    static constexpr int timerIntervalMs = 16;
    static constexpr float confidenceThreshold = 0.35f;
    static constexpr float flashVisible = 0.08f;

    /** A display value this close to its target takes it, so that a record exactly on a
        threshold reads as reaching it.
    */
    static constexpr float snapDistance = 1.0e-4f;

    /** The card's four background layers (outer and inner card, outline, sheen) over the card
        bounds; paint keeps them as one picture until the size, skin or bypass state changes.
    */
    void drawBackground (juce::Graphics& g, juce::Rectangle<float> card) const;

private:
    const SkinColourScheme& getColourScheme() const;
    float dimmed (float alpha) const noexcept { return alpha * (bypassed ? 0.4f : 1.0f); }
    juce::Colour withAlpha (juce::Colour colour, float alpha) const noexcept;

    void drawMonitorHeader (juce::Graphics& g, juce::Rectangle<float> area, const Readout& readout) const;
    void drawCompactHeader (juce::Graphics& g, juce::Rectangle<float> area, const Readout& readout) const;
    void drawStateChip (juce::Graphics& g, juce::Rectangle<float> area, const Chip& chip) const;
    void drawHeaderChip (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& text) const;
    void drawStepBars (juce::Graphics& g, juce::Rectangle<float> area) const;
    void drawCaptureWindow (juce::Graphics& g, juce::Rectangle<float> area, const Readout& readout);
    void drawSliceStats (juce::Graphics& g, juce::Rectangle<float> area) const;
    void drawStatChip (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& label, const juce::String& value) const;
    void drawBypassOverlay (juce::Graphics& g, juce::Rectangle<float> card) const;

    Display display;
    float phase = 0.0f, pulse = 0.0f;
    float lockFlash = 0.0f, holdFlash = 0.0f;
    bool wasLocked = false, wasHeld = false;
    int gridIndex = 0;
    int numRecords = 0;
    juce::Path waveformPath;     // kept so that a paint rebuilds it without allocating
    CachedLayerImage background;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FractureVisualizer)
};
} // namespace Rorizoroz
