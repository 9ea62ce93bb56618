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
    int mode = 0; // 0 CLEAN, 1 PUNCH, 2 GLUE, 3 UP/DN, 4 LIMIT
    int detector = 2;
    int bandLayout = 0; // the effective band mode: 0 full band, 1 two bands, 2 three bands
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
    settings, the last telemetry record, the smoothed meters and the status) and repaints it;
    the display's handles report drags through the eight callbacks, in the parameter's own
    units. For now it paints a plain card. Message thread only.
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

    using DragCallback = std::function<void (float, DragPhase)>;

    DynamicsVisualizer();
    ~DynamicsVisualizer() override;

    /** Copies the snapshot into params and the six settings the telemetry carries (threshold,
        ceiling, mode, detector, amount, mix) into telemetry; a switch of the multiband view
        clears layoutValid. Repaints.
    */
    void setParameters (const ParameterSnapshot& snapshot);

    /** True in two or three bands, or while the module reports that it runs in bands. */
    bool isMultibandView() const noexcept;

    DynamicsVisualizerParams params;
    DynamicsVisualTelemetry telemetry;
    float inputLevelDb = -120.0f, outputLevelDb = -120.0f;
    float gainReductionDb = 0.0f, ceilingReductionDb = 0.0f;
    int telemetryCounter = 0; // the block counter of the last record
    bool bypassed = false;
    bool hasTelemetry = false;
    uint32_t lastTelemetryMs = 0;
    bool expanded = false;
    bool layoutValid = false;

    DragCallback onThresholdDrag, onCeilingDrag, onBalanceDrag, onLowCrossoverDrag, onHighCrossoverDrag, onLowTrimDrag,
        onMidTrimDrag, onHighTrimDrag;

    /** How many snapshots the owner handed over. */
    int getNumParameterUpdates() const noexcept { return numParameterUpdates; }

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    int numParameterUpdates = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DynamicsVisualizer)
};
} // namespace Rorizoroz
