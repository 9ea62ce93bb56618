#pragma once

#include "FX/Modules/DynamicsTelemetry.h"

#include <juce_gui_basics/juce_gui_basics.h>

struct SkinColourScheme;

#include <cstdint>
#include <functional>
#include <vector>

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

    bool operator== (const DynamicsVisualizerParams&) const = default;
};

/*  The display inside the Dynamics card. Its owner writes the public state on its timer (the
    settings, the last telemetry record, the smoothed meters and the status) and repaints it.

    It lays out seven areas (outer, header, graph, the two meters, footer, multiband strip) for
    the compact or focused card, maps levels (-60..+6 dB) and frequencies (20 Hz..20 kHz, log)
    onto the graph, and lets the musician drag the threshold sideways and the ceiling up and
    down, and in two or three bands the up/down balance, the crossovers and the band trims. A
    drag reports its value in the parameter's own units through the matching callback: one
    Begin from the press, one Update per drag event, one End from the release.

    In full band it draws the transfer view (the static curve with its knee, amount and ceiling,
    the threshold and ceiling markers, the operating point and the readout rows); in bands the
    multiband view (input and output spectra, band lanes, crossover markers, trim columns and
    the six-cell strip). Every paint draws its eleven layers from the fields, leaving out those
    wholly outside the area being painted; only the frame and the graph's background and grid
    are kept as an image until the size, view, skin, scale, mode or bypass changes. A record
    repaints only what it changes (recordArea). While bypassed every alpha is multiplied by 0.4 and a pill says so.
    Message thread only.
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
        multiband view clears layoutValid. Repaints when a setting changed or the display went
        stale or fresh since the last call.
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

    /** Asks for the paint a new record needs once the owner has written it: recordArea, or
        the whole display when the record switched the view or ended a stale spell (viewBefore
        and staleBefore are isMultibandView and isStale from before it).
    */
    void repaintForRecord (bool viewBefore, bool staleBefore);

    /** The block that holds everything a record can change, in local pixels: the header's
        cells of the levels and the reduction, the graph with what its live marks reach past it,
        and both meters. The footer or strip and the frame around stay as they are.
    */
    juce::Rectangle<int> recordArea();

    static juce::String formatDecibels (float db);
    static juce::String formatCompactDecibels (float db);
    static juce::String formatSignedTenths (float value);
    static juce::String formatFrequencyLabel (float hz);
    static juce::String formatFrequencyShort (float hz);
    static juce::String describeMode (int mode, int bandLayout);

    /** The drawn transfer curve's output (dB) for an input level (dB): threshold, ratio and
        soft knee, moved from unity toward that curve by the amount and cut at the ceiling.
    */
    float transferCurveOutput (float inputDb) const noexcept;

    /** The gradients' second colour per mode. */
    static juce::Colour modeTintColour (int mode) noexcept;

    /** The skin's scheme when the look-and-feel is the editor's, else the default dark one. */
    const SkinColourScheme& getColourScheme() const;

    /** A closed octagon with 45-degree corners starting at (x + c, y), clockwise; c is 0 for a
        negative cut, else the smallest of the cut, 0.45 of the height and a quarter of the width.
    */
    static juce::Path chamferedPath (juce::Rectangle<float> r, float cut);

    DynamicsVisualizerParams params;
    DynamicsVisualTelemetry telemetry;
    float inputLevelDb = -120.0f, outputLevelDb = -120.0f;
    float gainReductionDb = 0.0f, ceilingReductionDb = 0.0f;
    int telemetryCounter = 0;   // the block counter of the last record
    bool bypassed = false;
    bool hasTelemetry = false;
    uint32_t lastTelemetryMs = 0;
    std::function<uint32_t()> currentTimeMs = [] { return juce::Time::getMillisecondCounter(); };   // what a record's age is read against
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
    /** The roles one paint draws with: the skin's nine in a light scheme, the fixed dark ones
        otherwise, and the mode's accent and tint.
    */
    struct Colours
    {
        bool light = false;
        juce::Colour labelText, valueText, panelTop, panelBottom, panelOutline, plateTop, plateBottom, gridMajor, gridMinor;
        juce::Colour accent, tint;

        bool operator== (const Colours&) const = default;
    };

    /** What the cached frame and graph background were drawn for. */
    struct BackdropKey
    {
        int width = 0, height = 0;
        float scale = 0.0f;
        bool expanded = false, multiband = false, bypassed = false;
        int mode = -1;
        Colours colours;

        bool operator== (const BackdropKey&) const = default;
    };

    void drawBackdrop (juce::Graphics& g, const Colours& c);

    Colours makeColours() const;

    struct DragStart
    {
        float balance = 0.0f, lowCrossoverHz = 120.0f, highCrossoverHz = 2500.0f, lowTrimDb = 0.0f, midTrimDb = 0.0f, highTrimDb = 0.0f;
    };

    bool dragsBands() const noexcept { return params.multiband || telemetry.multiband; }
    void applyDrag (juce::Point<float> p, DragPhase phase);
    void ensureLayout();
    void paintHitZones (juce::Graphics& g) const;

    // The eleven layers and their parts (DynamicsVisualizerPainting.cpp, multiband layers in
    // DynamicsVisualizerBands.cpp).
    juce::Colour dimmed (juce::Colour colour, float alpha) const noexcept;
    void strokeGlow (juce::Graphics& g, const juce::Path& path, juce::Colour colour, float width) const;
    void drawOrbitronText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area, juce::Justification justification,
                           juce::Colour colour, float height, bool bold) const;
    struct ReadoutCell
    {
        juce::String label, value;
        juce::Colour colour;
    };

    /** Where a readout row's cells go: from the row's left, each cell takes its width or the
        space left, then the gap or what remains of it.
    */
    struct ReadoutRowLayout
    {
        juce::Rectangle<float> row;
        float cellWidth = 0.0f, gap = 0.0f;

        /** Cell i, empty past the row's end. */
        juce::Rectangle<float> cell (int index) const noexcept;
    };

    ReadoutRowLayout headerRowLayout (bool light) const noexcept;
    juce::Rectangle<float> ceilingPillBounds() const noexcept;

    void drawReadoutRow (juce::Graphics& g, const Colours& c, const std::vector<ReadoutCell>& cells, const ReadoutRowLayout& layout,
                         float cut, float labelPart, bool header) const;
    void drawReadoutCell (juce::Graphics& g, const Colours& c, juce::Rectangle<float> cell, float cut, float labelPart, bool header,
                          const ReadoutCell& text) const;
    /** What Graphics::drawLine draws for each line, filled as one path: one edge table for
        many thin lines instead of one each. The lines must not overlap.
    */
    static void drawLines (juce::Graphics& g, const juce::Line<float>* lines, size_t count, float thickness);

    /** What Graphics::drawDashedLine draws with dashes of dash and gaps of gap from the line's
        start, filled as one path.
    */
    static void drawDashedLine (juce::Graphics& g, juce::Line<float> line, float dash, float gap, float thickness);

    void drawFrame (juce::Graphics& g, const Colours& c) const;
    void drawHeaderReadouts (juce::Graphics& g, const Colours& c) const;
    void drawGraphBackground (juce::Graphics& g, const Colours& c) const;
    void drawSpectra (juce::Graphics& g, const Colours& c, juce::Rectangle<float> graph) const;
    void drawBandSplits (juce::Graphics& g, const Colours& c, juce::Rectangle<float> graph) const;
    void drawBandLane (juce::Graphics& g, juce::Rectangle<float> r, juce::Colour colour, float activity, float trimDb) const;
    void drawSplitMarker (juce::Graphics& g, const Colours& c, float x, const juce::String& label, const juce::String& value,
                          juce::Colour colour, bool highlighted) const;
    void drawBandTrimColumn (juce::Graphics& g, juce::Rectangle<float> r, const juce::String& label, float trimDb, float gainChangeDb,
                             juce::Colour colour, DragTarget target) const;
    void drawTransferCurve (juce::Graphics& g, const Colours& c) const;
    void drawThresholdMarker (juce::Graphics& g, const Colours& c) const;
    void drawCeilingMarker (juce::Graphics& g) const;
    void drawMeters (juce::Graphics& g, const Colours& c) const;
    void drawMeter (juce::Graphics& g, const Colours& c, juce::Rectangle<float> m, float levelDb, juce::Colour colour,
                    const juce::String& shortLabel, const juce::String& longLabel) const;
    void drawFooterReadouts (juce::Graphics& g, const Colours& c) const;
    void drawMultibandStrip (juce::Graphics& g, const Colours& c, juce::Rectangle<float> s) const;
    void drawMultibandCell (juce::Graphics& g, const Colours& c, juce::Rectangle<float> r, const juce::String& label,
                            const juce::String& value, juce::Colour colour, bool highlighted) const;
    void drawStatusOverlay (juce::Graphics& g, const Colours& c) const;

    juce::Point<float> dragStart;
    bool dragStartedInStrip = false;
    DragStart dragStartValues;
    int numParameterUpdates = 0;
    bool layoutMultiband = false; // the view the cached layout was made for
    bool layoutLight = false;     // and whether for a light skin
    bool shownStale = false;      // the status the last sync saw

    // The frame and the graph's background and grid, which change only with the size, view,
    // skin, scale, mode and bypass, drawn once into an image per change.
    juce::Image backdrop;
    BackdropKey backdropKey;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DynamicsVisualizer)
};
} // namespace Rorizoroz
