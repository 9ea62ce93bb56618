#pragma once

#include "FilterAnalyzerTrace.h"
#include "FilterResponseWorker.h"
#include "FilterSettingsSource.h"
#include "UI/Foundation/CachedLayerImage.h"
#include "UI/Foundation/SkinColourScheme.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <atomic>
#include <memory>

class CopperWrenAudioProcessor;

/*  The filter page's response graph.

    It follows both filter slots on a log frequency axis (20 Hz..20 kHz) and a level axis
    (-60..+24 dB). Two response workers measure the curves of slot A, slot B and both combined:
    one from the parameter values, the other, while the modulation matrix moves the filters,
    from the values the audio thread publishes each block. New curves ease in; the modulated
    curves are drawn while modulation moves the filters and ease back to the parameter curves
    (and are retired) when it stops. Over the curves lies the spectrum of the voices' output
    with a short history, switched by "LIVE ANALYZER". Each slot has a node at the cutoff the
    voices use: dragging it moves the cutoff (across) and the resonance (up and down), or
    writes per-note locks while Note DNA WRITE is armed.

    Everything runs on the message thread, every 22 ms while the page is shown, except
    parameterChanged, which any thread may call and which only raises two flags.
*/
class AdvancedFilterGraph : public juce::Component
    , private juce::Timer
    , public juce::AudioProcessorValueTreeState::Listener
{
public:
    using ResponseWorker = FilterResponseWorker;

    static constexpr int tickIntervalMs = 22;
    static constexpr float plotLeft = 48.0f, plotTop = 26.0f;
    static constexpr float lowestHz = 20.0f, highestHz = 20000.0f;
    static constexpr float topDb = 24.0f, bottomDb = -60.0f;
    static constexpr float analyzerFloorDb = FilterAnalyzerTrace::floorDb;
    static constexpr float nodeHitRadius = 15.0f;

    /** Same settings: no curve point or marker differs by more than this. */
    static constexpr float settingsTolerance = 8.0e-4f;

    enum Node
    {
        noNode = 0,
        nodeA = 1,
        nodeB = 2
    };

    AdvancedFilterGraph (CopperWrenAudioProcessor& processor, juce::AudioProcessorValueTreeState& parameters);

    /** Switches capture off, closes an open node drag and stops both workers. */
    ~AdvancedFilterGraph() override;

    //==============================================================================
    /** The editor reports whether the filter page is shown. Showing requests the curves at
        once; hiding stops the timer, switches capture off and clears the overlay, keeping the
        parameter curves for the next showing.
    */
    void setGraphActive (bool active);
    bool isGraphActive() const noexcept { return graphActive; }

    /** Any thread (host automation included): raises the two request flags, nothing else. */
    void parameterChanged (const juce::String& parameterId, float newValue) override;

    /** One 22 ms step: capture, modulation, requests, results, easing, analyzer, tooltip. */
    void timerCallback() override;

    //==============================================================================
    // Geometry at the current size.
    float getPlotWidth() const noexcept { return (float) std::max (getWidth() - 73, 1); }
    float getPlotHeight() const noexcept { return (float) std::max (getHeight() - 50, 1); }
    juce::Rectangle<float> getPlotArea() const noexcept { return { plotLeft, plotTop, getPlotWidth(), getPlotHeight() }; }
    float xForFrequency (float hz) const noexcept;
    float yForResponseDb (float db) const noexcept;
    float yForAnalyzerDb (float db) const noexcept;

    /** The y of a 256-point curve at a frequency, interpolated between its points. */
    float curveYAtFrequency (const std::array<float, ResponseResult::numPoints>& curveDb, float hz) const noexcept;

    /** The "LIVE ANALYZER" button. */
    juce::Rectangle<int> getAnalyzerButtonArea() const noexcept { return { getWidth() - 132, 5, 107, 17 }; }

    /** Where a node sits: at its slot's effective cutoff, on that slot's parameter curve. */
    juce::Point<float> nodePosition (int node) const;

    /** The node within 15 px of a point (node A first), or noNode; noNode before the first
        curves arrived.
    */
    int hitTestNode (juce::Point<float> position) const;

    /** The cutoff knob value that puts a node at a frequency, through the link rules. */
    float knobValueForNodeFrequency (int node, float hz) const noexcept;

    int filterTypeOfNode (int node) const noexcept;

    /** Node B of a linked band (LP24 Ladder or LP12 into HP12) drives slot A's resonance. */
    bool isLinkedBandNode (int node) const noexcept;
    const char* resonanceParameterIdOfNode (int node) const noexcept;
    static const char* cutoffParameterIdOfNode (int node) noexcept;

    /** The node's resonance as the type reads it ("Q 15.0", "49%", ...). */
    juce::String resonanceValueText (int node) const;

    //==============================================================================
    /** The settings the curves are asked for: the parameters' values, and the sample rate. */
    ResponseRequest buildResponseRequest() const;

    /** How far modulated values lie from the parameters (0 the same; cutoffs in shares of the
        log axis).
    */
    float settingsDistance (const std::array<float, 7>& values) const noexcept;

    //==============================================================================
    // What the painter and the tests read.
    const ResponseResult& getBaseShown() const noexcept { return baseShown; }
    const ResponseResult& getBaseTarget() const noexcept { return baseTarget; }
    const ResponseResult& getModulationShown() const noexcept { return modulationShown; }
    const ResponseResult& getModulationTarget() const noexcept { return modulationTarget; }
    bool hasBaseTarget() const noexcept { return baseHasTarget; }
    bool hasBaseShown() const noexcept { return baseHasShown; }
    bool isModulationActive() const noexcept { return modulationActive; }
    bool isModulationLayerInUse() const noexcept { return modulationLayerInUse; }
    bool isModulationShownReady() const noexcept { return modulationShownReady; }
    bool isModulationTargetReady() const noexcept { return modulationTargetReady; }
    float getModulationBlend() const noexcept { return modulationBlend; }
    int64_t getRequestSerial() const noexcept { return requestSerial; }
    int64_t getModulationMinimumSerial() const noexcept { return modulationMinimumSerial; }
    const std::array<float, 7>& getLiveValues() const noexcept { return liveValues; }
    bool isLiveSnapshotValid() const noexcept { return liveSnapshotValid; }

    bool isAnalyzerEnabled() const noexcept { return analyzerEnabled; }
    bool isAnalyzerCaptureRequested() const noexcept { return analyzerCaptureRequested; }
    const FilterAnalyzerTrace& getAnalyzerTrace() const noexcept { return analyzerTrace; }

    int getHoverNode() const noexcept { return hoverNode; }
    int getDragNode() const noexcept { return dragNode; }
    bool isNoteDnaDrag() const noexcept { return noteDnaDrag; }
    float getDragFrequency() const noexcept { return dragFrequency; }
    int getHaloNode() const noexcept { return haloNode; }
    bool isHaloValid() const noexcept { return haloValid; }
    float getHaloAlpha() const noexcept { return haloAlpha; }
    juce::Point<float> getHaloPosition() const noexcept { return haloPosition; }

    using CurvePaths = std::array<juce::Path, 3>; // slot A, slot B, combined
    const CurvePaths& getBasePaths() const noexcept { return basePaths; }
    const CurvePaths& getModulationPaths() const noexcept { return modulationPaths; }
    const juce::Path& getAnalyzerPath() const noexcept { return analyzerPath; }
    const juce::Path& getAnalyzerHistoryPath (int entry) const noexcept;

    //==============================================================================
    /** The shape-preserving cubic (monotone between points) through equally spaced levels,
        as a polyline across the plot with sub-steps of about `step` pixels (at most six per
        segment); y maps a level to pixels. Empty for an empty plot.
    */
    static void buildCurvePath (const float* levels, int numLevels, juce::Path& path, juce::Rectangle<float> plot,
                                float step, const std::function<float (float)>& y);

    //==============================================================================
    // Painting.

    /** The spectrum's gradient across an area, at an overall alpha. */
    static juce::ColourGradient makeAnalyzerGradient (const SkinColourScheme& scheme, juce::Rectangle<float> area, float alpha);

    /** How history entry i of count is stroked: fainter and thinner with age. */
    struct HistoryStroke
    {
        float alpha = 0.0f, width = 0.0f;
    };

    static HistoryStroke historyStroke (int entry, int count) noexcept;

    /** The node tooltip beside an anchor (to its right unless too near the right edge), kept
        inside the plot.
    */
    juce::Rectangle<float> tooltipBounds (juce::Point<float> anchor, bool dragged) const noexcept;

    /** The tooltip's value line ("CUTOFF  1 kHz", "SPREAD  30.0 st", ...) and, while dragging,
        its caption of the resonance ("RESONANCE", "SHARED RESONANCE", ...).
    */
    juce::String tooltipValueText (int node) const;
    juce::String tooltipCaption (int node) const;

    //==============================================================================
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

private:
    using ParameterSlot = FilterSettingsSource::Slot;
    using enum FilterSettingsSource::Slot;
    static constexpr int numListenedParameters = FilterSettingsSource::keytrack; // KEYTRACK is read, not listened to

    float plainValue (ParameterSlot slot, float fallback) const noexcept { return settings.plain (slot, fallback); }
    bool isLinkOn() const noexcept { return settings.isLinkOn(); }

    void updateAnalyzerCapture();
    void readModulationSnapshot();
    void restartModulationLayer();
    void postBaseRequestIfDue();
    void postModulationRequestIfDue();
    void postRequest (ResponseWorker& worker, const ResponseRequest& request, int& cooldown, std::atomic<bool>& pending);
    bool takeBaseResult();
    bool takeModulationResult();
    void retireModulationLayerIfSettled();
    bool takeAnalyzerSpectrum();
    bool easeBaseCurves();
    void easeModulationCurves();
    bool animateHalo();
    bool liveValuesEqualParameters() const noexcept { return settingsDistance (liveValues) <= settingsTolerance; }

    void buildCurvePaths (const ResponseResult& curves, bool ready, CurvePaths& paths);
    void rebuildBasePaths();
    void rebuildModulationPaths();
    void paintBackground (juce::Graphics&, const SkinColourScheme&) const;
    void paintAnalyzer (juce::Graphics&, const SkinColourScheme&) const;
    void paintResponseCurve (juce::Graphics&, const juce::Path&, juce::Colour, float fillAlpha, float strokeAlpha, float width) const;
    void paintNode (juce::Graphics&, const SkinColourScheme&, int node) const;
    void paintTooltip (juce::Graphics&, const SkinColourScheme&) const;
    void rebuildAnalyzerPath();
    void rebuildAnalyzerHistoryPaths();
    void clearModulationPaths();

    void beginNoteDnaDrag (int node, juce::Point<float> position);
    void cancelParameterDrag();
    void clearDrag();

    CopperWrenAudioProcessor& processor;
    juce::AudioProcessorValueTreeState& parameters;
    FilterSettingsSource settings;

    std::unique_ptr<ResponseWorker> baseWorker, modulationWorker;

    std::atomic<bool> baseDirty { true };
    std::atomic<bool> modulationPending { true };

    int64_t requestSerial = 0;
    int64_t baseAppliedSerial = 0;
    int baseCooldown = 0;
    int64_t modulationAppliedSerial = 0;
    int64_t modulationMinimumSerial = 0;
    int modulationCooldown = 0;

    ResponseResult baseTarget, baseShown, modulationTarget, modulationShown;
    CurvePaths basePaths, modulationPaths;

    std::array<float, 7> liveValues {}; // cutoff, resonance, drive of A; the same of B; balance
    bool liveSnapshotValid = false;
    bool modulationTargetReady = false, modulationShownReady = false;
    bool modulationActive = false;
    bool modulationLayerInUse = false;
    uint64_t routeSignature = 0;
    float modulationBlend = 0.0f;

    FilterAnalyzerTrace analyzerTrace;
    juce::Path analyzerPath;
    std::array<juce::Path, FilterAnalyzerTrace::historyDepth> analyzerHistoryPaths;

    // The background, shading, grid and labels (opaque), and the three curves over them.
    CachedLayerImage backgroundLayer { juce::Image::RGB }, curveLayer;
    uint32_t curvePathsVersion = 0;

    bool baseHasTarget = false, baseHasShown = false;
    bool graphActive = false;
    bool analyzerEnabled = false;
    bool analyzerCaptureRequested = false;

    int hoverNode = noNode, dragNode = noNode;
    int haloNode = noNode;
    juce::Point<float> haloPosition;
    bool haloValid = false;
    float haloAlpha = 0.0f;

    juce::Point<float> dragStart;
    float dragOffsetX = 0.0f;
    float dragStartResonance = 0.0f;
    bool noteDnaDrag = false;
    float dragFrequency = highestHz;
    juce::RangedAudioParameter* cutoffParameter = nullptr;
    juce::RangedAudioParameter* resonanceParameter = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AdvancedFilterGraph)
};
