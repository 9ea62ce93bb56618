#pragma once

#include "FX/Modules/SpectralPrism.h"
#include "UI/Foundation/CachedLayerImage.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

namespace Rorizoroz
{
/** The values the Prism display draws, eased towards the module's last record. */
struct PrismSpectrumDisplayState
{
    static constexpr int numBands = PrismVisualState::numBands;

    std::array<float, numBands> inputSpectrum {}; // 0..1, low to high
    std::array<float, numBands> outputSpectrum {};
    float focusHz = 2600.0f;   // 120..12000
    float spanOctaves = 2.0f;  // 0.5..5
    float warp = 0.1f;         // -1..1
    float diffuse = 0.25f;     // 0..1
    float memory = 0.2f;       // 0..1
    float split = 0.25f;       // 0..1
    float bloom = 0.0f;        // 0..1: a record's energy loss shows as no bloom
};

/** What the display aims for after a record of the module: its fields by the display's names,
    each value that is not finite replaced (a spectrum level by 0, a setting by its default) and
    then clamped to the display's range. The one place the module's record meets the display.
*/
PrismSpectrumDisplayState makePrismDisplayTarget (const PrismVisualState& record) noexcept;

/*  The Prism card's spectrum display: the module's input and output spectra over the band it
    works on (focus and span on a logarithmic axis from 120 Hz to 12 kHz), with its focus
    readout in the header. Compact it blends the two spectra into one trace; expanded it draws
    both, the warp contour, the stereo split bar and the lanes Warp, Mem, Diff and Split. A
    bypassed module is dimmed under a "BYPASSED" veil.

    The card hands it records, the bypass state and the compact or expanded state; it never
    reaches the module itself. Its own 16 ms timer eases the spectra by 0.18 and the settings
    by 0.28 of the remaining distance per tick and repaints only while something is still
    moving or a record came in; off screen it looks in every 250 ms and does nothing else.
    Message thread only.
*/
class PrismSpectralVisualizer final : public juce::Component
    , private juce::Timer
{
public:
    static constexpr int timerIntervalMs = 16;
    static constexpr int hiddenIntervalMs = 250;
    static constexpr float spectrumEasing = 0.18f;
    static constexpr float stateEasing = 0.28f;

    PrismSpectralVisualizer();
    ~PrismSpectralVisualizer() override;

    /** Compact (false) or expanded (true); a change repaints. */
    void setExpanded (bool shouldBeExpanded);
    bool isExpanded() const noexcept { return displayMode == 1; }

    /** Dims the display under the veil; a change repaints. */
    void setBypassed (bool shouldBeBypassed);
    bool isBypassed() const noexcept { return bypassed; }

    /** The module's newest record; the next tick eases towards it and repaints. */
    void setTelemetry (const PrismVisualState& record) noexcept;

    /** One step of the timer: the pulse advances and the values ease, on screen only. */
    void tick();

    /** How the display tells it is on screen; replaced by tests, which have no screen. */
    std::function<bool()> isOnScreen;

    const PrismSpectrumDisplayState& getShown() const noexcept { return shown; }
    const PrismSpectrumDisplayState& getTarget() const noexcept { return target; }
    float getPulse() const noexcept { return pulse; }
    int getTimerIntervalMs() const noexcept { return getTimerInterval(); }

    /** How many repaints the display has asked for. */
    int getNumRepaintsAsked() const noexcept { return repaintsAsked; }

    /** The focus band across the width, 0..1: the focus position and the band's edges. */
    struct Band
    {
        float position, lo, hi;
    };
    static Band bandOf (float focusHz, float spanOctaves) noexcept;

    /** The header's readout of the shown values: "2600 Hz", expanded "2600 Hz  ·  2.0 oct". */
    juce::String getReadoutText() const;

    /** A lane's value with two decimals; a value that rounds to zero has no minus sign. */
    static juce::String formatLaneValue (float value);

    void paint (juce::Graphics& g) override;

private:
    void timerCallback() override { tick(); }
    bool ease() noexcept;
    void askRepaint();

    void drawBackground (juce::Graphics& g, juce::Rectangle<float> r, float a);
    void drawHeader (juce::Graphics& g, juce::Rectangle<float> r, float a) const;
    void drawSpectrum (juce::Graphics& g, juce::Rectangle<float> r, float a);
    void drawLanes (juce::Graphics& g, juce::Rectangle<float> r, float a) const;
    void drawBypassOverlay (juce::Graphics& g, juce::Rectangle<float> r) const;

    /** The trace of 64 levels over the area, its base line floor of the height above the bottom;
        closed along the bottom when asked. Fills path, reusing its storage.
    */
    void buildSpectrumPath (juce::Path& path, const std::array<float, PrismSpectrumDisplayState::numBands>& values,
                            juce::Rectangle<float> r, float floor, bool closed) const;

    int displayMode = 0; // 0 compact, 1 expanded
    bool bypassed = false;
    float pulsePhase = 0.0f;
    float pulse = 0.0f;
    PrismSpectrumDisplayState target;
    PrismSpectrumDisplayState shown;
    bool recordArrived = false;
    int repaintsAsked = 0;

    std::array<float, PrismSpectrumDisplayState::numBands> blend {};
    CachedLayerImage backdrop;
    juce::Path fillPath, linePath, inputFillPath, inputLinePath, contourPath;
    const juce::Font titleFont, compactTitleFont, readoutFont, compactReadoutFont, laneFont, veilFont;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PrismSpectralVisualizer)
};
} // namespace Rorizoroz
