#pragma once

#include "GenomeCameraStages.h"
#include "GenomeMapLayout.h"
#include "Genome/GenomeGesture.h"
#include "Genome/GenomeModel.h"
#include "Genome/GenomeWavetableSnapshot.h"
#include "Render/PerformanceRenderEngine.h"
#include "Render/PerformanceTelemetryPublisher.h"
#include "UI/Foundation/CachedLayerImage.h"

#include <juce_opengl/juce_opengl.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class CopperWrenAudioProcessor;
class OrvaneNativeReadoutOverlay;
class PresetManager;

namespace orvane::performance
{

/** What a click on the page's overlay lands on (0 none). */
enum PerformanceOverlayHit
{
    overlayNone = 0,
    overlayPreviousPreset = 1,
    overlayNextPreset = 2,
    overlayStar = 3,
    overlayBrowse = 4,
    overlayGenesis = 5,
    overlaySettings = 6,
    overlayExit = 7,
    overlayHudSemantic = 9,  // the CAMERA STAGE box's helix button
    overlayHudOrbit = 10,    // its orbit button
    overlayQualityLow = 11,  // the SETTINGS menu's chips, 11 to 27
    overlayQualityStandard = 12,
    overlayQualityHigh = 13,
    overlayQualityUltra = 14,
    overlayBrightnessDim = 15,
    overlayBrightnessNormal = 16,
    overlayBrightnessBright = 17,
    overlayBloom = 18,
    overlayBloomLess = 19,
    overlayBloomNormal = 20,
    overlayBloomMore = 21,
    overlayInspector = 22,
    overlayDebugOverlay = 23,
    overlayRegenerate = 24,
    overlayStartupOverview = 25,
    overlayStartupFree = 26,
    overlayAutoOrbit = 27,
    overlayStageOverview = 28,
    overlayStageRegion = 29,
    overlayStageDetail = 30,
    overlayStageInspection = 31,
    overlayStageFree = 32,
    overlayFocusCard = 33,   // opens and closes the section list
    overlaySettingsPanel = 34 // the open menu's empty area
};

/** The focused genome node. */
struct GenomeFocus
{
    std::uint64_t sourceToken = 0;   // the strand revision the window was handed over with
    std::uint64_t strandRevision = 0;
    std::uint64_t generation = 0;    // the model's build the focus was taken in
    int index = -1, windowSlot = -1;
    GenomeId pooledId;
    juce::String parameterId, display, region;
    juce::Colour colour = juce::Colour::fromFloatRGBA (0.08f, 0.78f, 0.90f, 1.0f);
    int reason = 0;                  // 1 navigation, 3 mouse, 4 the edited node
    bool keep = false, hasParameter = false;
    int source = 0;                  // 0 sync before strands, 1 sync, 3 mouse, 4 strip, 5 list, 6 wheel, 8 repair

    bool isSet() const noexcept { return index >= 0; }
};

/** The pinned (selected) node. */
struct GenomePinnedMarker
{
    bool active = false;
    GenomeId pooledId;
    int index = -1, windowSlot = -1;
    std::uint64_t sourceToken = 0;
    juce::String parameterId;
};

/** The page's colours. */
namespace performanceColours
{
    const juce::Colour cyan = juce::Colour::fromFloatRGBA (0.08f, 0.78f, 0.90f, 1.0f);
    const juce::Colour orange = juce::Colour::fromFloatRGBA (1.0f, 0.42f, 0.08f, 1.0f);
    const juce::Colour text = juce::Colour::fromFloatRGBA (0.86f, 0.92f, 0.96f, 1.0f);
    const juce::Colour background = juce::Colour::fromFloatRGBA (0.012f, 0.02f, 0.028f, 1.0f);
} // namespace performanceColours

//==============================================================================
/*  The full-window performance page: the live genome helix drawn with OpenGL by the render
    engine, under an overlay painted with juce::Graphics (backdrop, title, preset bar, header
    buttons, and the cards over the 3D view).

    The editor drives its lifecycle: activatePage when it becomes the visible page,
    deactivatePage when it is hidden, suspendForOverlay when something covers it. Only an
    active page runs its 33 ms tick, has an OpenGL context attached and renders frames; a
    hidden or suspended page costs nothing.

    When no OpenGL 3.2 context starts (none within 2 s of attaching, a driver below 3.2, or
    the post programs failing to build) the page lets the context go so that JUCE paints it in
    software again, and says so on a card over the 3D area; everything else keeps working.

    Threads: everything runs on the message thread except the three OpenGL callbacks, which
    only call the engine and note what the context reported in atomics the tick reads.
*/
class PerformancePagePanel : public juce::Component,
                             public juce::OpenGLRenderer,
                             public juce::Timer
{
public:
    PerformancePagePanel (CopperWrenAudioProcessor& processor, PresetManager& presetManager);
    ~PerformancePagePanel() override;

    std::function<void()> onBrowse, onGenesis, onExit;

    //==============================================================================
    // Lifecycle, called by the editor.
    void activatePage();
    void deactivatePage();
    void refreshRenderState();
    void resetPerformanceView();
    void setDimmed (bool shouldBeDimmed);
    void suspendForOverlay();

    bool isInitialised() const noexcept { return initialised; }
    bool isSuspended() const noexcept { return suspended; }
    bool isDimmed() const noexcept { return dimmed; }

    //==============================================================================
    // The 3D view's state.

    /** True while the page shows the software card in place of the 3D view. */
    bool isShowingFallbackCard() const noexcept { return fallbackActive; }

    /** The card's dim line: the engine's fallback reason, or "no OpenGL context". */
    const juce::String& getFallbackReason() const noexcept { return fallbackReason; }

    /** The view is ready once the page was activated (the genome camera keys apply). */
    bool isViewReady() const noexcept { return viewReady; }

    //==============================================================================
    // The display and camera settings the SETTINGS menu offers, kept in the global settings
    // file. Each setter clamps, stores and saves the file, then asks the engine.

    /** Reads the stored settings (clamped; a missing key gives its default). */
    void loadPerformanceSettings();

    /** The quality tier, 0 LOW to 3 ULTRA. */
    void setQualityTier (int tier);
    int getQualityTier() const noexcept { return qualityTier; }

    /** -1 DIM, 0 NORMAL, 1 BRIGHT: an exposure offset of -0.2, 0 or +0.2. */
    void setBrightnessMode (int mode);
    int getBrightnessMode() const noexcept { return brightnessMode; }

    /** Sets whether bloom is drawn and asks the engine for it. */
    void setBloomEnabled (bool enabled);
    bool isBloomEnabled() const noexcept { return bloomEnabled; }

    /** -1 LESS, 0 NORMAL, 1 MORE: a bloom offset of -0.18, 0 or +0.18. */
    void setBloomAmountMode (int mode);
    int getBloomAmountMode() const noexcept { return bloomAmountMode; }

    /** The SETTINGS menu's panel: x = max (W - 446, 12), 320 x 436 from y = 79. */
    static juce::Rectangle<float> settingsMenuBounds (float pageWidth);

    /** Row 0..11 of the menu (empty outside). */
    juce::Rectangle<float> settingsRowBounds (int row) const;

    /** The menu's chip with this hit id (11 to 27), empty for any other id. */
    juce::Rectangle<float> settingsChipBounds (PerformanceOverlayHit hit) const;

    /** The chosen stage (during SNIPE still the stage SNIPE returns to). */
    int getCameraStage() const noexcept { return currentStage; }
    bool isSettingsMenuOpen() const noexcept { return settingsMenuOpen; }
    bool isSectionListOpen() const noexcept { return sectionListOpen; }
    bool isInspectorVisible() const noexcept { return inspectorVisible; }
    bool isDebugOverlayVisible() const noexcept { return debugOverlayVisible; }
    const juce::String& getPatchTitle() const noexcept { return patchTitle; }

    PerformanceRenderEngine& getRenderEngine() noexcept { return renderEngine; }
    GenomeModel& getGenomeModel() noexcept { return genomeModel; }
    juce::OpenGLContext& getOpenGLContext() noexcept { return openGLContext; }


    //==============================================================================
    // The camera: four staged cameras, the SNIPE close-up held with Space, the free orbit
    // camera, and stepping the focus along the strand. Inert until the view is ready.

    /** The goal pose of a stage (aims at the focused node when the pick frame knows it). */
    GenomeCameraPose stagePose (int stage);

    /** Recomputes the goal, advances the glide and hands the applied pose to the engine. */
    void updateCamera();

    /** Stage buttons, keys 1 to 4, the modified wheel and Enter; 4 enters SNIPE. */
    void setCameraStage (int stage, bool force);

    void enterSnipe();
    void leaveSnipe();

    /** The SNIPE part of the tick: ends the hold once Space is up (or the page lost focus). */
    void pollSnipeHold();

    bool isCameraAnimating() const;

    /** Keeps a sensible focus after strand changes (source as in GenomeFocus). */
    void focusByStep (int source, bool allowNearest);

    /** The plain wheel in a staged camera: one node along the strand; false when declined. */
    bool stepFocusByWheel (float delta, bool modifierHeld);

    /** Moves the focus to a strand index (clamped into the strand); false when refused. */
    bool navigateToIndex (int index, int source);

    /** Enter and a double-click in a staged camera: DETAIL, or INSPECTION from DETAIL on. */
    void inspectFocus();

    void toggleAutoOrbit();
    void toggleSemanticSurface();

    /** Stores the startup camera (1 FREE, else OVERVIEW); the current stage is unchanged. */
    void setStartupCamera (int value);

    int getStartupCamera() const noexcept { return startupCamera; }
    bool isAutoOrbitEnabled() const noexcept { return autoOrbitEnabled; }
    bool isSemanticSurfaceVisible() const noexcept { return semanticSurfaceVisible; }
    int getLastStagedStage() const noexcept { return lastStagedStage; }
    const GenomeCameraPose& getAppliedPose() const noexcept { return appliedPose; }
    const GenomeStagedOffsets& getStagedOffsets() const noexcept { return stagedOffsets; }
    bool isTransitionRunning() const noexcept { return transitionRunning; }
    double getTransitionDurationMs() const noexcept { return transitionDurationMs; }
    bool isSnipeActive() const noexcept { return snipeActive; }
    bool isSpaceHeld() const noexcept { return spaceHeld; }
    bool isSnipeExitPending() const noexcept { return snipeExitPending; }
    int getSnipeTargetIndex() const noexcept { return snipeTargetIndex; }
    const GenomeId& getSnipeTargetId() const noexcept { return snipeTargetId; }
    int getInteractionMode() const noexcept { return engineSettings.orbitStateBits; }

    /** The clock of the glides and the SNIPE hold (milliseconds); tests drive their own. */
    void setCameraClock (std::function<double()> clock);

    /** Asks whether Space is physically down; tests answer for the keyboard. */
    void setSpaceKeyQuery (std::function<bool()> query);

    /** The CAMERA STAGE box and its buttons for a page width (stage buttons in columns 0..4). */
    static juce::Rectangle<float> cameraHudBounds (float pageWidth);
    static juce::Rectangle<float> stageButtonBounds (int column, float pageWidth);
    static juce::Rectangle<float> hudToggleBounds (bool orbitButton, float pageWidth);

    /** Where the focused-node card goes: (44, min(H - 74, 118), clamp(W - 88, 180, 286), 38),
        nothing below 220 x 180.
    */
    static juce::Rectangle<float> focusCardBounds (float pageWidth, float pageHeight);

    /** The focused-node card's two lines: the region in upper case, then
        "<active> active  |  <position> / <total>"; empty without a focus.
    */
    juce::StringArray focusCardLines() const;

    /** The SNIPE card's RETURN row: "Returns after edit" once SNIPE was let go during an edit. */
    juce::String snipeReturnText() const { return snipeExitPending ? "Returns after edit" : "Release to return"; }

    /** The SNIPE card's title, value and section rows (empty when no card is shown). */
    juce::StringArray snipeCardLines() const;

    /** The value text the SNIPE card shows for a node (empty when the node has no readout). */
    juce::String nodeValueText (const GenomeId& pooledId) const;

    /** The page's readout overlay (null until a node readout was first shown). */
    OrvaneNativeReadoutOverlay* getReadoutOverlay() const noexcept { return readoutOverlay.get(); }
    bool isHoverReadoutShown() const noexcept { return hoverReadoutShown; }

    //==============================================================================
    // The focused node and the pinned marker.
    const GenomeFocus& getFocus() const noexcept { return focus; }
    const GenomePinnedMarker& getPinnedMarker() const noexcept { return pinnedMarker; }
    bool focusNodeById (const GenomeId& pooledId, int reason, int source, bool keep);
    void clearGenomeFocus();
    void setPinnedMarker (const GenomeId& pooledId);
    void clearPinnedMarker();

    /** True while a node drag-edit is pending or running. */
    bool isNodeEditInProgress() const noexcept { return dragPending || dragEditing; }

    //==============================================================================
    // Macros (MACRO1 to MACRO8) on the two knob rails.
    static constexpr int numMacros = 8;

    /** The macro's parameter value, 0..1 (0 for an index outside 0..7 or a missing parameter). */
    float readMacroValue (int index) const;

    /** The patch's own label for the macro, trimmed and upper-cased, else its default name. */
    juce::String macroLabel (int index) const;

    /** Begins the macro's host gesture, ending another macro's open gesture first. */
    void beginMacroGesture (int index);

    /** Writes the macro (clamped to 0..1) and holds it until its gesture ends. */
    void setMacroValue (int index, float value);

    /** Ends the macro's open host gesture and lets the knob follow the parameter again. */
    void endMacroGesture (int index);

    /** Reads the title and every macro; the knobs glide towards new values except held ones. */
    void refreshMacroState();

    float getMacroDisplayValue (int index) const noexcept { return macroDisplayValue[(size_t) juce::jlimit (0, 7, index)]; }
    bool isMacroHeld (int index) const noexcept { return macroHeld[(size_t) juce::jlimit (0, 7, index)]; }
    int getDraggedMacro() const noexcept { return draggedMacro; }
    int getHoveredMacro() const noexcept { return hoveredMacro; }

    /** The title the page shows for a preset name: "INIT PERFORMANCE" when it is blank. */
    static juce::String patchTitleFor (const juce::String& presetName);

    /** The knob rails' geometry for a page size: knob size, the centre of knob i. */
    static float macroKnobSize (float pageHeight);
    static juce::Point<float> macroKnobCentre (int index, float pageWidth, float pageHeight);

    /** The macro knob at a point (-1 none). */
    int macroIndexAt (juce::Point<float> point) const;

    /** The overlay item at a point of the page (first match: the open settings menu, the
        preset bar, the header buttons, the focused-node card, the CAMERA STAGE box).
    */
    PerformanceOverlayHit hitTestOverlay (juce::Point<float> point) const;

    /** What a click on an overlay item does; each ends with a repaint. */
    void performOverlayAction (PerformanceOverlayHit hit);

    //==============================================================================
    // The GENOME MAP strip along the bottom and the section list the focused-node card opens.
    // Both exist only while the view is ready, the semantic surface shows and the strand holds
    // at least one node.

    /** The strip: nothing below 360 x 240; x = clamp (0.06 W, 44, 150), 66 high (16 collapsed),
        18 above the bottom.
    */
    static juce::Rectangle<float> genomeMapBounds (float pageWidth, float pageHeight, bool collapsed);
    juce::Rectangle<float> genomeMapBounds() const;
    juce::Rectangle<float> genomeMapToggleBounds() const;

    /** The section list under the card, or above it where it would not fit; empty without rows. */
    juce::Rectangle<float> sectionListBounds() const;
    juce::Rectangle<float> sectionListRowBounds (int row) const;

    /** Lays the strip out again when the strand, the strip or the strand's length changed. */
    void rebuildGenomeMapLayout();

    int genomeMapIndexAtX (float x) const { return orvane::performance::genomeMapIndexAtX (mapSegments, x); }
    float genomeMapXForIndex (int index) const { return orvane::performance::genomeMapXForIndex (mapSegments, index); }
    const std::vector<GenomeMapSegment>& getGenomeMapSegments() const noexcept { return mapSegments; }
    const std::vector<SectionListRow>& getSectionListRows() const noexcept { return sectionRows; }
    bool isGenomeMapCollapsed() const noexcept { return genomeMapCollapsed; }
    bool isGenomeMapScrubbing() const noexcept { return genomeMapScrubbing; }

    /** A press on the strip: the toggle collapses or expands, a collapsed strip expands, the
        expanded one focuses the segment's first node and starts a scrub. True when consumed.
    */
    bool handleGenomeMapPress (const juce::MouseEvent& e);

    /** The plain wheel over the strip steps the focus one node; true when consumed. */
    bool handleGenomeMapWheel (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel);

    //==============================================================================
    // The FUNCTION INSPECTOR: the particle field's signals and the macros as bars.

    /** One row of the inspector: a heading (no colour) or a bar, with the height it got. */
    struct InspectorRow
    {
        juce::String text;
        bool heading = false;
        float value = 0.0f;
        juce::Colour colour;
        juce::Rectangle<float> bounds;
    };

    /** The panel: (max (W - 48, 0) - 356, 24, 380, 600). */
    static juce::Rectangle<float> inspectorBounds (float pageWidth);
    /** Where the engine's statistics box goes: the page above the GENOME MAP strip (the given
        strip bounds, empty when there is none), and left of the inspector while it shows, so
        none of them covers another's text. */
    static juce::Rectangle<int> statisticsOverlayArea (juce::Rectangle<int> page, juce::Rectangle<float> genomeStrip,
                                                       bool inspectorShown);

    /** The title, the five headings and the 37 bars for these values, each row cut from the top
        of the 576 px content (the last rows get what remains, the very last nothing).
    */
    static std::vector<InspectorRow> layOutInspector (const PerformanceInspectorValues& values, const std::array<float, 8>& macros,
                                                      float pageWidth);

    /** The inspector's values as the page copied them from the engine at its last tick. */
    const PerformanceInspectorValues& getInspectorValues() const noexcept { return inspectorValues; }

    /** The area the 3D view's software card covers, for a page of this size. */
    static juce::Rectangle<float> fallbackCardBounds (juce::Rectangle<float> page);

    //==============================================================================
    // The overlay's node and camera painters, in the order paint calls them: the focused-node
    // card, the CAMERA STAGE box, the SNIPE reticle and card. Each draws only when its state
    // asks for it.
    void paintFocusCard (juce::Graphics& g) const;
    void paintCameraStageHud (juce::Graphics& g) const;
    void paintSnipeCard (juce::Graphics& g) const;
    void paintGenomeMap (juce::Graphics& g);
    void paintFunctionInspector (juce::Graphics& g);
    void paintSectionList (juce::Graphics& g);
    void paintSettingsMenu (juce::Graphics& g);

    /** Lets go of the overlay's kept layers (a hidden page keeps no pictures); the next paint
        paints them afresh.
    */
    void releaseOverlayLayers();

    /** How many times the overlay's kept layers were painted afresh, all together. */
    int getOverlayLayerRenders() const noexcept { return overlayLayers.countRenders(); }

    //==============================================================================
    // Drawing routines shared by the overlay's painters.
    static void paintGlassPanel (juce::Graphics& g, juce::Rectangle<float> area, float corner, float intensity, juce::Colour accent);
    static void paintSuspendedCard (juce::Graphics& g, juce::Rectangle<float> page);
    static void paintTriangleButton (juce::Graphics& g, juce::Rectangle<float> area, bool pointRight, juce::Colour colour);
    static juce::Path makeStarPath (juce::Rectangle<float> area);
    static void paintStar (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour, bool filled);
    static void paintRingArc (juce::Graphics& g, juce::Point<float> centre, float radius, float startAngle, float endAngle,
                              float thickness, juce::Colour colour);
    static juce::Path makeHexagonPath (juce::Point<float> centre, float radius, float verticalScale);

    //==============================================================================
    void paint (juce::Graphics&) override;
    void resized() override;
    bool keyPressed (const juce::KeyPress&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    bool keyStateChanged (bool isKeyDown) override;
    void focusLost (FocusChangeType) override;

    void newOpenGLContextCreated() override;
    void renderOpenGL() override;
    void openGLContextClosing() override;

    void timerCallback() override;

    /** How long the page waits for a context after attaching it before showing the card. */
    static constexpr double contextStartLimitMs = 2000.0;

private:
    void attachContext();
    void detachContext();
    void checkContextHealth();
    void showFallbackCard (const juce::String& reason);
    void syncGenome();
    void handOverWavetable();
    void clearGenomeData();
    void pushEngineSettings();
    void handOverSettings();
    PerformanceOverlayHit settingsChoiceHit (juce::Point<float> point) const;
    PerformanceOverlayHit settingsToggleHit (juce::Point<float> point) const;
    bool genomeMapAvailable() const;
    void clearGenomeMapLayout();
    void toggleSectionList();
    bool pressSectionList (const juce::MouseEvent& e);
    int sectionRowAt (juce::Point<float> point) const;
    void setStatisticsOverlay (bool shown);
    void paintSettingsRow (juce::Graphics& g, int row) const;
    void paintSettingsChip (juce::Graphics& g, juce::Rectangle<float> chip, const char* text, bool selected, bool hovered) const;
    void paintGenomeMapLayer (juce::Graphics& g, int hotSegment) const;
    void paintSectionListLayer (juce::Graphics& g) const;
    static void paintInspectorLayer (juce::Graphics& g, const std::vector<InspectorRow>& rows, float pageWidth);
    void loadAdjacentPreset (bool next);
    void toggleEngineFlag (bool PerformanceEngineSettings::*flag);
    void repaintBoth();
    void uploadWindow (bool force);
    std::optional<GenomePickRing> pickNodeAt (juce::Point<float> position) const;
    juce::Point<float> viewportToPanel (const GenomePickFrame& frame, juce::Point<float> viewportPoint) const;
    PerformanceOverlayHit hitTestCameraHud (juce::Point<float> point) const;
    void showNodeReadout (const GenomePickRing& node, juce::Point<float> position, int mode, bool force);
    void hideHoverReadout();
    bool updateHoverReadout (juce::Point<float> position);
    void refreshSnipeCard();
    bool beginNodeDrag (const juce::MouseEvent& e);
    void continueNodeDrag (const juce::MouseEvent& e);
    void finishNodeDrag();
    bool validateDragTarget();
    juce::Point<float> dragNodeOnPanel() const;
    static void paintCardRow (juce::Graphics& g, juce::Rectangle<float>& area, const juce::String& label, const juce::String& valueText,
                              juce::Colour colour);
    void pushSectionBands();
    void clearCameraState();
    bool readCurrentPickFrame (GenomePickFrame& frame) const;
    const GenomePickRing* findPickNode (const GenomePickFrame& frame, const GenomeId& pooledId) const;
    bool setGenomeFocus (int index, int reason, int source, bool keep);
    void focusIndexAndCentre (int index, int source);
    void applyCameraPose (const GenomeCameraPose& pose);
    GenomeCameraPose liveCameraPose (int stage) const;
    void updateInteractionMode();
    void releaseSnipeHold();
    bool chooseSnipeTarget();
    void clearSnipeTarget();
    void refreshSnipeTarget();
    void dragStagedCamera (juce::Point<float> position, bool shift);
    void dragFreeCamera (juce::Point<float> position, bool shift);
    void doubleClickCamera (juce::Point<float> position);
    bool showFocusReadout();
    void storeSetting (const char* key, const juce::var& value);
    double nowMs() const;

    void paintStageButton (juce::Graphics& g, int column, int stage, const char* label) const;
    void paintHudToggleButton (juce::Graphics& g, bool orbitButton) const;

    void paintBackdrop (juce::Graphics& g) const;
    void paintTitleBlock (juce::Graphics& g) const;
    void paintPresetBar (juce::Graphics& g) const;
    void paintHeaderButtons (juce::Graphics& g) const;
    void paintFallbackCard (juce::Graphics& g) const;
    void paintStaticChrome (juce::Graphics& g, bool withGround);
    void paintOverlayParts (juce::Graphics& g);
    void paintPresetBarGlass (juce::Graphics& g) const;
    void paintMacroRail (juce::Graphics& g, bool left) const;
    void paintMacroKnobs (juce::Graphics& g);
    bool isFocusCardShown() const;
    bool isCameraStageHudShown() const;
    void paintMacroKnob (juce::Graphics& g, int index, juce::Point<float> centre, float size, const juce::String& label) const;
    void paintMacroLabel (juce::Graphics& g, int index, juce::Point<float> centre, float size, float value, const juce::String& label) const;
    static juce::Rectangle<float> macroKnobArea (int index, juce::Point<float> centre, float size);

    void pressMacro (int index, const juce::MouseEvent& e);
    void dragMacro (const juce::MouseEvent& e);
    void releaseMacro (const juce::MouseEvent& e);
    void resetMacro (int index);
    void wheelMacro (int index, const juce::MouseEvent& e, float delta);
    void releaseHeldMacros();

    CopperWrenAudioProcessor& processor;
    PresetManager& presetManager;
    PerformanceTelemetryPublisher telemetryPublisher;
    WavetableSnapshotTracker wavetableTracker;
    GenomeWavetableSnapshot wavetableSnapshot; // the tracker's output, handed to the engine
    GenomeModel genomeModel;
    GenomeGesture genomeGesture;
    PerformanceRenderEngine renderEngine;
    juce::OpenGLContext openGLContext;
    PerformanceVisualTelemetryFrame telemetry;

    // Display toggles and render settings.
    bool inspectorVisible = false, settingsMenuOpen = false, debugOverlayVisible = false, sectionListOpen = false;
    int qualityTier = 1, brightnessMode = 0, bloomAmountMode = 0;
    bool bloomEnabled = true;
    PerformanceEngineSettings engineSettings;
    PerformanceInspectorValues inspectorValues; // copied from the engine once per tick while shown

    // The strip and the section list, laid out again only when their key changes.
    std::vector<GenomeMapSegment> mapSegments;
    std::vector<SectionListRow> sectionRows;
    std::uint64_t mapLayoutRevision = 0;
    bool mapLayoutValid = false;
    juce::Rectangle<float> mapLayoutStrip;
    int mapLayoutCount = 0;
    std::uint64_t mapLayoutGeneration = 0; // counts rebuilds, for the painted layers' keys
    bool genomeMapCollapsed = false, genomeMapScrubbing = false;
    int hoveredSectionRow = -1;

    // Painted layers that change only with their state (each keyed on what it shows).
    CachedLayerImage settingsLayer, mapLayer, sectionListLayer, inspectorLayer;

    juce::String patchTitle;

    // The overlay's parts, each kept as a picture and painted afresh only when what it shows
    // changed: the unchanging chrome (over the live view, or with the ground under it when the
    // page paints its own ground), then the parts that follow the page's state.
    struct OverlayLayers
    {
        CachedLayerImage chrome, chromeOnGround { juce::Image::RGB };
        CachedLayerImage presetBar, headerButtons, focusCard, cameraStageHud, fallbackCard;
        std::array<CachedLayerImage, numMacros> macroKnobs;

        void release();
        int countRenders() const noexcept;

        template <typename Layers, typename Visit>
        static void forEach (Layers& layers, Visit&& visit)
        {
            for (auto* layer : { &layers.chrome, &layers.chromeOnGround, &layers.presetBar, &layers.headerButtons, &layers.focusCard,
                                 &layers.cameraStageHud, &layers.fallbackCard })
                visit (*layer);
            for (auto& layer : layers.macroKnobs)
                visit (layer);
        }
    } overlayLayers;

    // Macro state: last value seen, change per second, the value the knobs draw, the value the
    // page wrote and whether the user still holds it.
    std::array<float, numMacros> macroValue {}, macroVelocity {}, macroDisplayValue {}, macroHeldValue {};
    std::array<bool, numMacros> macroHeld {};
    int draggedMacro = -1, hoveredMacro = -1;
    int gestureMacro = -1; // the macro whose host gesture is open, so every begin gets its end
    bool macroSmoothingPrimed = false;
    float macroDragStartY = 0.0f, macroDragStartValue = 0.0f;
    PerformanceOverlayHit hoveredHit = overlayNone, pressedHit = overlayNone;

    // Page flags.
    bool initialised = false, suspended = false, dimmed = false, viewReady = false;

    // Camera state.
    int currentStage = cameraOverview, lastStagedStage = cameraOverview, stageBeforeSnipe = cameraOverview;
    GenomeCameraPose appliedPose, transitionStartPose, transitionGoalPose, snipeReturnPose;
    double transitionStartMs = 0.0, transitionDurationMs = 180.0;
    bool hasPose = false, transitionRunning = false, holdingReturn = false, goalValid = false;
    GenomeStagedOffsets stagedOffsets;
    HelixVector focusPoint;
    bool focusPointValid = false;
    bool snipeActive = false, spaceHeld = false, snipeExitPending = false;
    GenomeId snipeTargetId;
    int snipeTargetIndex = -1;
    HelixVector snipeTargetPoint;
    bool snipeTargetPointValid = false;
    bool freeDragActive = false, stagedDragActive = false;
    juce::Point<float> lastFreeDragPosition, lastStagedDragPosition;
    bool autoOrbitEnabled = true, semanticSurfaceVisible = true;
    int startupCamera = 1;
    std::function<double()> cameraClock;
    std::function<bool()> spaceKeyQuery;

    // Focus, pinned marker, node drag and the hover readout.
    GenomeFocus focus;
    GenomePinnedMarker pinnedMarker;
    bool dragPending = false, dragEditing = false;
    GenomePickRing dragNode;
    std::uint64_t dragFrameToken = 0;
    int dragViewportWidth = 0, dragViewportHeight = 0;
    juce::Point<float> pressPosition;
    std::unique_ptr<OrvaneNativeReadoutOverlay> readoutOverlay; // made on first use
    bool hoverReadoutShown = false;
    GenomeId hoverReadoutId;
    juce::Point<float> readoutAnchor;

    // The SNIPE card's texts, taken at the tick so that painting looks nothing up.
    struct SnipeCard
    {
        bool shown = false;
        juce::String title, value, section;
        juce::Colour accent;
    } snipeCard;
    std::uint64_t sentBandRevision = 0;
    int sentBandCount = -1, sentBandStart = -1, sentBandSize = -1;
    bool bandsSent = false;

    // Genome hand-over cache.
    std::uint64_t sentStrandRevision = 0;
    int sentWindowStart = -1, sentWindowSize = -1;
    bool windowUploaded = false;

    // The context's health, written by the OpenGL callbacks and read by the tick.
    std::atomic<bool> contextCreated { false };
    std::atomic<int> contextMajor { 0 }, contextMinor { 0 };
    double attachTimeMs = 0.0;
    bool contextAttached = false, fallbackActive = false;
    juce::String fallbackReason;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PerformancePagePanel)
};

} // namespace orvane::performance
