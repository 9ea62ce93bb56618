#pragma once

#include "EnvelopeShapeTypes.h"
#include "UI/Foundation/CachedLayerImage.h"
#include "UI/Foundation/SkinColourScheme.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

/*  The envelope and LFO editors.

    GraphicalEnvelopeDisplay shows one of the four envelopes, either as the DAHDSR outline of
    the seven values its panel copies in, or as an MSEG shape: points joined by shaped segments
    that play as an envelope ("Env MSEG"), as one LFO cycle ("LFO MSEG"), or with the step grid
    on as a step sequence of up to 128 steps ("LFO Step"). Its text is the shape document the
    presets and the voices share (Processor/Modulation/MsegShapeJson.h); what it loads passes
    through the same readers and the same sanitising as a publication to the voices, so the
    display always shows what the voices play.

    An MSEG edit runs as: pushUndoState (the shape as it was), change the points, segments and
    step members, adjust the selections, pass shapeToJson to onShapeChanged, resized. The panel
    stores that text and the processor republishes the shape.

    Everything here lives on the message thread and takes no locks.
*/
class GraphicalEnvelopeDisplay : public juce::Component
{
public:
    using ModPoint = ORVANE::Envelopes::ModPoint;
    using SegmentShape = ORVANE::Envelopes::SegmentShape;

    GraphicalEnvelopeDisplay();
    ~GraphicalEnvelopeDisplay() override;

    //==============================================================================
    /** Called by the menu's "Full Screen Editor". */
    std::function<void()> onFullScreenRequested;

    /** Receives the shape document after each committed MSEG edit. */
    std::function<void (const juce::String&)> onShapeChanged;

    //==============================================================================
    // Mappings and queries, in pixels of the current size.

    /** The MSEG mapping in MSEG mode, else the DAHDSR mapping. */
    juce::Point<float> toScreen (double time, double level) const noexcept;

    /** DAHDSR mapping: dahdsrTotalTime (at least 0.1 s) across the width inside 2-pixel margins,
        level 1 at y 6 and level 0 at the bottom less 2 pixels.
    */
    juce::Point<float> dahdsrToScreen (double time, double level) const noexcept;

    /** Inverses of the MSEG mapping; positions outside the component are clamped to it. */
    double screenXToTime (float x) const noexcept;
    double screenYToLevel (float y) const noexcept;

    /** A time snapped to the LFO divisions, the beat grid or the zoom's grid. force (Ctrl)
        snaps with snapping off; bypass (Shift) only clamps to 0.
    */
    double snapTime (double time, bool force, bool bypass) const noexcept;

    /** The first of the grid steps 0.001 s ... 120 s that is at least a tenth of the span. */
    static double niceGridStep (double spanSeconds) noexcept;

    /** Lowest index of a point less than 9 pixels away, or -1. */
    int hitTestPoint (juce::Point<int> position) const noexcept;

    /** A segment whose chord passes within 8 pixels while both its ends are more than 10 pixels
        away, or -1.
    */
    int hitTestSegment (juce::Point<int> position) const noexcept;

    struct SelectionBounds
    {
        double minTime = 0.0, maxTime = 0.0, minLevel = 0.0, maxLevel = 0.0;
    };

    /** Bounds of the selected points; all 0 with fewer than two selected. */
    SelectionBounds getSelectionBounds() const noexcept;

    //==============================================================================
    // State changes.

    void setMsegMode (bool shouldShowMseg);
    void setLfoMode (int mode);
    void setStepVisualStyle (StepVisualStyle style);

    /** Played duration = time scale x shape length, 0.05..30 s; nothing when it stays. */
    void setTimeScale (float scale);

    /** Seconds of release tail drawn after the last point; nothing when they stay. */
    void setReleaseTail (float seconds);

    /** Stores shouldAutoFit; with both true fits the played span (and a pending tail) into
        the width with 5 % to spare, starting at time 0. Nothing else in DAHDSR mode.
    */
    void fitView (bool shouldAutoFit, bool refit);

    void applySkin (const SkinDescriptor& skin);
    void lookAndFeelChanged() override;

    /** How many times a kept layer (the one under the playhead, or the whole picture while no
        playhead shows) has been painted afresh.
    */
    int getNumLayerRenders() const noexcept { return staticLayer.getNumRenders() + wholeLayer.getNumRenders(); }
    void resetInteractionState();

    //==============================================================================
    // Shape, text and history.

    /** The six-key shape document: points sorted by time, segments in the editor's order. */
    juce::String shapeToJson() const;

    /** Loads a shape document. False, with nothing changed, for anything but an object with at
        least two usable points; what loads is sanitised as the voices' copy is.
    */
    bool loadShapeJson (const juce::String& text);

    void pushUndoState();
    void undo();
    void redo();
    void clearRedo();
    void clearHistory();

    /** Menu "Reset Envelope": the default LFO cycle or envelope, as one undo step. */
    void resetShape();

    /** Rebuilds curvePath from the shape in MSEG mode, else from the DAHDSR values. MSEG
        segments wholly outside the view (and a margin) are outlined by a level run and a jump.
    */
    void rebuildCurvePath();

    //==============================================================================
    // The MSEG menu and the shape operations behind it. Each one that changes the shape is one
    // undo step and ends with onShapeChanged and a layout.

    /** The right-click menu, built from the current state; its items carry their actions. */
    juce::PopupMenu buildEditMenu (bool segmentContext);

    /** Shows buildEditMenu attached to the display (nothing without a screen to show it on). */
    void showEditMenu (bool segmentContext);

    void addBrushMenuItem (juce::PopupMenu& menu, const juce::String& text, int brushShapeId);

    void copyShapeToClipboard();

    /** Loads the clipboard's shape text; a text that does not load changes nothing. */
    void pasteShapeFromClipboard();

    void setSelectedSegmentShape (int shape);

    /** Inserts a point under the pointer, splitting the segment it falls on. */
    void insertPointAtMouse();

    /** Removes the selected inner points; the ends stay. */
    void deleteSelectedPoints();

    /** Stamps a BrushShape over the span of the selected points. */
    void applyShapeToSelection (int brushShapeId);

    /** Stamps a BrushShape from the first to the last point (the panel's shape buttons). */
    void applyShapeToWholeEnvelope (int brushShapeId);

    /** Resamples the shape's straight outline into `steps` equal Step segments. */
    void convertToStepSequencer (int steps);

    void mirrorSelectionVertically();
    void reverseSelectionHorizontally();
    void flattenSelectedLevels();
    void flattenSelectedTension();
    void distributeSelectedTimes();

    /** Shows a shape as the processor published it (no undo step, no callback). */
    void loadRuntimeShape (const std::vector<ModPoint>& newPoints, const std::vector<SegmentShape>& shapes);

    /** The brush strokes of the LFO tools over the span from point a to point b. */
    void applyBrushToSpan (int a, int b);
    void applyStepBrushToSpan (int a, int b);

    /** Alt-drag on the step grid: sets the level of the step under the pointer. */
    void paintStepLevel (const juce::MouseEvent& e);

    /** A step level as semitones: "+24" at the top, "-24" at the bottom, "+0" in the middle. */
    static juce::String semitoneLabel (double level);

    /** "S3/16  +12": the hover tooltip of a Step segment; empty for any other index. */
    juce::String getStepTooltipText (int segment) const;

    /** Where that tooltip is drawn, inside the display. */
    juce::Rectangle<float> getStepTooltipBounds (int segment) const;

    /** The status badge's text for the current shape. */
    juce::String getStatusBadgeText() const;

    /** True in LFO mode when the step grid is on or any segment is a Step. */
    bool isStepShape() const noexcept;

    /** The clipboard and the pointer, replaceable where there is no desktop to ask. */
    std::function<juce::String()> readClipboard;
    std::function<void (const juce::String&)> writeClipboard;
    std::function<juce::Point<int>()> pointerPosition;

    //==============================================================================
    // Geometry.

    /** The whole MSEG outline; first brings the segment count to points - 1. */
    juce::Path buildShapePath();

    /** Adds one segment's outline as a sub-path of its own; nothing for an invalid index. */
    void appendSegmentPath (int index, juce::Path& path) const;

    /** The DAHDSR outline; empty when dahdsrTotalTime is 0 or less. */
    juce::Path buildDahdsrPath() const;

    /** The DAHDSR view's 9 x 9 grid; every fourth line in the major colour. */
    void drawGrid (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour major, juce::Colour minor) const;

    /** The DAHDSR outline filled with a fading gradient and stroked with a glow. */
    void drawFilledCurve (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour) const;

    /** The tangent the custom curve uses at point k: (1 - curve) x half the level difference of
        its neighbours.
    */
    double pointTangent (int k) const noexcept;

    /** A repeatable value in 0..1 for step k of the random shapes, the voices' own. */
    static float hashedRandom (uint32_t k) noexcept;

    //==============================================================================
    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;

    //==============================================================================
    // The display's state. The panel writes tempoSyncEnabled, hostBpm, lfoMode, dahdsr,
    // dahdsrTotalTime, the playhead members, fullScreenMenuEnabled, userZoomed and autoFit
    // directly and then asks for a layout or a repaint.

    bool tempoSyncEnabled = false;
    double hostBpm = 120.0;
    EnvelopeDragMode dragMode = EnvelopeDragMode::None;

    std::vector<ModPoint> points { { 0.0, 0.0, 0.0f }, { 1.0, 1.0, 0.0f } };
    std::vector<MsegSegment> segments;

    int dragPointIndex = -1, hoveredPointIndex = -1, dragSegmentIndex = -1, hoveredSegmentIndex = -1;
    juce::SparseSet<int> selectedPoints, selectedSegments;

    bool stepPreviewActive = false;
    int stepPreviewSegment = -1;
    double stepPreviewLevel = 0.5;
    juce::Point<float> lastMousePosition;

    bool stepGridEnabled = false;
    int stepGridSteps = 0;
    bool savedStepGridEnabled = false;
    int savedStepGridSteps = 0;

    juce::Path curvePath;
    int msegMode = 0;
    bool msegEditable = false;
    int lfoMode = 0;
    StepVisualStyle stepVisualStyle = StepVisualStyle::Classic;
    bool fullScreenMenuEnabled = false;
    SkinColourScheme colours;

    EnvelopeShapeDefaults dahdsr;
    float dahdsrTotalTime = 4.0f;
    float shapeLength = 1.0f;
    float playedDuration = 1.0f;
    float releaseTail = 0.0f;

    bool playheadActive = false;
    float playheadLevel = 0.0f;
    double playheadTime = 0.0;
    float playheadGlow = 0.0f;

    double viewCentre = 0.5;
    double secondsPerPixel = 0.002;
    bool snapEnabled = false;
    float snapBeats = 0.25f;
    bool userZoomed = false;
    bool fitPending = true;
    bool tailFitPending = false;
    bool autoFit = true;
    int activeTool = 0;

    std::vector<juce::String> undoStack, redoStack;
    int maxUndoSteps = 64;
    int lfoGridDivisions = 16;

    // Mouse editing.
    juce::Point<int> dragStartPosition;
    ModPoint dragStartPoint;
    double dragStartShapeLength = 1.0;
    float dragStartTension = 0.0f;
    bool boxSelectActive = false;
    juce::Rectangle<int> boxSelectRect;
    bool additiveSelection = false;
    std::vector<std::pair<int, ModPoint>> dragOriginals; // each selected point and its copy at the press
    int dragAxisLock = 0;                                // 0 free, 1 time only, 2 level only
    juce::Array<int> highlightedSteps;
    double dragTimeReadout = -1.0;
    bool pointDragActive = false;
    int brushShape = 0;
    bool showStatusBadge = false;

    static constexpr double minSecondsPerPixel = 0.00001, maxSecondsPerPixel = 0.1;
    static constexpr float minPlayedDuration = 0.05f, maxPlayedDuration = 30.0f;

private:
    struct PaintColours
    {
        bool light = false;
        juce::Colour background, gridMajor, gridMinor, line, highlight;
        juce::Colour text; // the step numbers, levels, tooltip and badge: white, the light skin's ink
    };

    void addSegmentLines (juce::Path& path, int index) const;
    void followActiveTool();
    void notifyShapeChanged();
    void commit();
    void pushUndoText (juce::String text);
    void clearSelection();
    void pickSegment (int segment, bool additive);
    bool isStepSegment (int index) const noexcept;
    std::vector<int> getSelectedPointIndices() const;
    void dragPoints (const juce::MouseEvent& e);
    void sortPointsFollowingDrag();
    void applyBrush (int a, int b, int brushShapeId);

    static juce::Font tooltipFont();
    PaintColours derivePaintColours();
    std::uint64_t staticLayerKey (const PaintColours& c);
    void paintStaticLayer (juce::Graphics& g, const PaintColours& c, float hh, float yB) const;
    std::uint64_t wholeLayerKey (std::uint64_t underPlayhead) const;
    void paintOverlays (juce::Graphics& g, const PaintColours& c) const;
    void paintPlayhead (juce::Graphics& g, const PaintColours& c, juce::Point<float> p, float yB) const;
    void paintTimeAndLevelGrid (juce::Graphics& g, const PaintColours& c) const;
    void paintSteps (juce::Graphics& g, const PaintColours& c, float hh, float yB) const;
    void paintStepTooltip (juce::Graphics& g, const PaintColours& c) const;
    void paintCurve (juce::Graphics& g, const PaintColours& c, float yB) const;
    void paintHandles (juce::Graphics& g, const PaintColours& c) const;
    void paintBadgeAndSelection (juce::Graphics& g, const PaintColours& c) const;

    // The background, grids, steps and curve, and the whole picture while no playhead shows,
    // kept between paints (Painting.cpp).
    CachedLayerImage staticLayer, wholeLayer;
    juce::Path staticLayerCurve;
    std::uint64_t staticLayerCurveRevision = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GraphicalEnvelopeDisplay)
};
