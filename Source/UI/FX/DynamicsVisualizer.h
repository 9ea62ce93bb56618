#pragma once

#include "FX/Modules/DynamicsTelemetry.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>

namespace Rorizoroz
{
/** The Dynamics module's settings as its card last copied them (plain values). */
struct DynamicsVisualizerParams
{
    int mode = 0;          // 0 CLEAN, 1 PUNCH, 2 GLUE, 3 UP/DN, 4 LIMIT
    int detector = 2;
    int bandLayout = 0;    // the effective band mode: 0 full band, 1 two bands, 2 three bands
    int clipMode = 1;
    int quality = 1;
    bool autoMakeup = true;
    bool multiband = false;
    float drive = 0.0f;
    float thresholdDb = -18.0f;
    float ratio = 4.0f;
    float amount = 0.5f;
    float attackMs = 10.0f;
    float releaseMs = 120.0f;
    float kneeDb = 6.0f;
    float makeupDb = 0.0f;
    float outputDb = 0.0f;
    float ceilingDb = -1.0f;
    float mix = 1.0f;
    float sidechainHpfHz = 80.0f;
    float balance = 0.0f;
    float lowCrossoverHz = 120.0f;
    float highCrossoverHz = 2500.0f;
    float lowTrimDb = 0.0f;
    float midTrimDb = 0.0f;
    float highTrimDb = 0.0f;
};

/*  The display inside the Dynamics card. Its owner writes the public state on its timer (the
    settings, the last telemetry record, the smoothed meters and the status) and repaints it.

    It lays out seven areas (outer, header, graph, the two meters, footer, multiband strip) for
    the compact or focused card, maps levels (-60..+6 dB) and frequencies (20 Hz..20 kHz, log)
    onto the graph, and lets the musician drag the threshold sideways and the ceiling up and
    down, and in two or three bands the up/down balance, the crossovers and the band trims. A
    drag reports its value in the parameter's own units through the matching callback: one
    Begin from the press, one Update per drag event, one End from the release. For now it
    paints a plain card. Message thread only.
*/
class DynamicsVisualizer final : public juce::Component
{
public:
    using ParameterSnapshot = DynamicsVisualizerParams;

    enum class DragPhase
    {
        Begin = 0,
        Update = 1,
        Drag = Update,
        End = 2
    };

    enum class DragTarget
    {
        None = 0,
        Threshold,
        Ceiling,
        Balance,
        LowSplit,
        HighSplit,
        LowTrim,
        MidTrim,
        HighTrim
    };

    using DragCallback = std::function<void (float, DragPhase)>;

    DynamicsVisualizer();
    ~DynamicsVisualizer() override;

    /** Copies the snapshot (made finite) into params and the six settings the telemetry carries
        (threshold, ceiling, mode, detector, amount, mix) into telemetry; a switch of the
        multiband view clears layoutValid. Repaints.
    */
    void setParameters (const ParameterSnapshot& snapshot);

    /** True in two or three bands, or while the module reports that it runs in bands. */
    bool isMultibandView() const noexcept;

    /** The seven areas for the current size, expanded flag and view; sets layoutValid. */
    void computeLayout();

    /** v limited to [lo, hi], and lo for a value that is not finite (a level then lies at the
        scale's bottom, a frequency at 20 Hz), so no drawing coordinate is ever NaN.
    */
    static float limit (float lo, float hi, float v) noexcept;

    /** Level and frequency scales over the graph. */
    float levelX (float db) const noexcept;
    float levelY (float db) const noexcept;
    float frequencyX (float hz) const noexcept;

    /** The first crossover the display shows: the geometric mean in two bands, the low
        crossover in three.
    */
    float firstSplitFrequency() const noexcept;
    static float twoBandSplitFrequency (float lowHz, float highHz) noexcept;

    /** The markers' x positions, kept clear of the graph's edges and of each other. */
    float firstSplitX() const noexcept;
    float secondSplitX() const noexcept;

    /** Strip cell 0..5; empty outside that or with no strip. */
    juce::Rectangle<float> multibandCellBounds (int index) const noexcept;

    /** What a press at the point would drag. */
    DragTarget findDragTarget (juce::Point<float> p) const noexcept;

    /** True while dimmed: bypassed, or a first record came and more than 500 ms passed. */
    bool isStale (uint32_t nowMs) const noexcept;

    static juce::String formatDecibels (float db);
    static juce::String formatCompactDecibels (float db);
    static juce::String formatSignedTenths (float value);
    static juce::String formatFrequencyLabel (float hz);
    static juce::String formatFrequencyShort (float hz);
    static juce::String describeMode (int mode, int bandLayout);

    DynamicsVisualizerParams params;
    DynamicsVisualTelemetry telemetry;
    float inputLevelDb = -120.0f, outputLevelDb = -120.0f;
    float gainReductionDb = 0.0f, ceilingReductionDb = 0.0f;
    int telemetryCounter = 0;   // the block counter of the last record
    bool bypassed = false;
    bool hasTelemetry = false;
    uint32_t lastTelemetryMs = 0;
    bool expanded = false;
    bool layoutValid = false;

    juce::Rectangle<float> outerBounds, headerBounds, graphBounds, inputMeterBounds, outputMeterBounds, footerBounds,
        multibandStripBounds;

    DragTarget activeTarget = DragTarget::None;

    DragCallback onThresholdDrag, onCeilingDrag, onBalanceDrag, onLowCrossoverDrag, onHighCrossoverDrag, onLowTrimDrag,
        onMidTrimDrag, onHighTrimDrag;

    /** How many snapshots the owner handed over. */
    int getNumParameterUpdates() const noexcept { return numParameterUpdates; }

    /** Test and sheet aid: outline the seven areas and the handles' hit zones over the card. */
    bool showHitZones = false;

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    struct DragStart
    {
        float balance = 0.0f, lowCrossoverHz = 120.0f, highCrossoverHz = 2500.0f, lowTrimDb = 0.0f, midTrimDb = 0.0f, highTrimDb = 0.0f;
    };

    bool dragsBands() const noexcept { return params.multiband || telemetry.multiband; }
    void applyDrag (juce::Point<float> p, DragPhase phase);
    void ensureLayout();
    void paintHitZones (juce::Graphics& g) const;

    juce::Point<float> dragStart;
    bool dragStartedInStrip = false;
    DragStart dragStartValues;
    int numParameterUpdates = 0;
    bool layoutMultiband = false; // the view the cached layout was made for

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DynamicsVisualizer)
};
} // namespace Rorizoroz
