#pragma once

#include "AtlasCamera.h"
#include "AtlasPresentationProfiles.h"

#include "UI/Foundation/CachedLayerImage.h"
#include "UI/Foundation/FrameTimer.h"
#include "UI/Foundation/SkinColourScheme.h"
#include "UI/Foundation/SmallPathFiller.h"
#include "UI/Prism/AtlasHostCadence.h"
#include "Wavetables/WavetableAtlasDataProvider.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <limits>
#include <utility>
#include <vector>

namespace orvane::ui
{
/** The oscillator panel's copy of the skin's colours, as the atlas receives it. */
using OscillatorVisualState = SkinColourScheme;

/** The ten presentation flags; makeAtlasPresentationFlags gives them per revision. */
using AtlasPresentationFlags = std::array<bool, 10>;

namespace AtlasFlag
{
enum : size_t
{
    cameraV2 = 0,
    cameraV2Fit = 1,
    cameraV2Projection = 2,
    cameraV2Framing = 3,
    stableFallback = 4,
    cameraV2Surfaces = 5,
    materialV2 = 6,
    sculptedFallback = 7,
    presentationV2 = 8,
    runtimeOwnership = 9
};
} // namespace AtlasFlag

/** "Legacy Baseline" ... "Full Presentation V2"; a revision outside 1..8 names revision 4. */
juce::String atlasPresentationRevisionName (int revision);

/** The material constants, camera zoom bases and resolution counts the layers read, by position. */
struct AtlasMaterialTuning
{
    static constexpr size_t standardCountA = 11, prismCountA = 12, guardCountA = 13, standardCountB = 14,
                            prismCountB = 15, guardCountB = 16;

    std::array<float, 28> values { 0.86f, 0.42f, 0.22f, -0.14f, 0.1f, 0.34f, 1.0f, 2.0f, 1.0f, 0.16f, 0.12f,
                                   24.0f, 48.0f, 16.0f, 128.0f, 192.0f, 96.0f,
                                   0.06f, 0.12f, 0.1f, 0.08f, 0.74f, 0.38f, 0.62f, 0.18f, 0.22f, 1.25f, 2.0f };

    float operator[] (size_t index) const noexcept { return values[index]; }
    int count (size_t index) const noexcept { return atlasRoundClamped (values[index], 0.0f, 4096.0f); }
};

/** The frame rectangle, the plot rectangle inside it and the frame's outline. */
struct AtlasLayout
{
    juce::Rectangle<float> frame, plot;
    juce::Path outline;
    bool shaped = false;
};

/** The hexagon frame inside area less inset: a hexagon with horizontal top and bottom edges of
    radius radiusScale (0.1..1) x half the smaller side, the plot rectangle its inner share.
*/
AtlasLayout buildHexagonFrame (juce::Rectangle<float> area, float inset, float radiusScale, float innerScale);

/** One frame of the display stack, projected: its polyline, the polyline closed along its
    baseline, its points and its depths (0 farthest .. 1 nearest).
*/
struct AtlasFramePath
{
    juce::Path strokePath, closedPath;
    std::vector<ProjectedPoint> points;
    float position = 0.0f; // frame index / max (frames - 1, 1)
    float meanDepth = 0.0f, minDepth = std::numeric_limits<float>::max(), maxDepth = 0.0f;
};

/** One triangle of the shell between neighbouring frames. */
struct AtlasSurfacePatch
{
    juce::Path path;
    float depth = 0.0f; // mean of its corners
    float shade = 0.0f; // 0..1 light for the shell pass
    bool highlight = false;
    juce::Colour fillColour, edgeColour;
};

/** An owner's framing on top of the fitted camera: a vertical offset (the camera's
    half-rectangle units) and the width and height zoom factors.
*/
struct AtlasViewScale
{
    float offsetY = 0.0f, scaleX = 1.0f, scaleY = 1.0f;
    bool operator== (const AtlasViewScale&) const = default;
};

/** A running change of view scale: the shown framing starts at the target moved by the
    offset and multiplied by the scales and eases to the target. At rest nothing runs, the
    offset and the start are 0 and both scales 1.
*/
struct AtlasCameraTransition
{
    bool active = false;
    float offsetY = 0.0f, scaleX = 1.0f, scaleY = 1.0f;
    double startMs = 0.0;
    bool operator== (const AtlasCameraTransition&) const = default;
};

/** The animation values the tick derives from the display metrics. */
struct AtlasAnimationValues
{
    float energyHold = 0.0f, animatedMorph = 0.0f, morphTrail = 0.0f, glowLevel = 0.0f, shimmerLevel = 0.0f;
    float driftPhaseA = 0.0f, driftPhaseB = 0.0f, driftPhaseC = 0.0f;
};

/** Word n of the 28-word display metrics: 0..13 the values, 14 the unison voice count, 15..19
    the speeds and the activity, 20..23 the phases; 0 for any other word.
*/
float atlasMetricWord (const WavetableAtlasTelemetry& metrics, int word) noexcept;

/** Which analyzer layers show, and how strongly the stack is drawn. */
struct AtlasLayerPlan
{
    bool stackEnabled = true, paneEnabled = false, ribbonEnabled = false, densityEnabled = false, spectrumEnabled = false,
         captionRailEnabled = false, traceSuppressed = false, jumpSuppressed = false;
    float detailLevel = 1.0f, materialLevel = 0.5f, densityLevel = 0.0f, spectrumLevel = 0.0f;
    int hexagonRegions = 0;
};

/** The showcase tier and its intensities. */
struct AtlasShowcasePlan
{
    bool showcaseActive = false;
    int renderTier = (int) AtlasRenderTier::disabled;
    bool shellLayer = false, shellFacets = false, shellSpecular = false, stackAccent = true, showcaseTrace = false,
         atmosphere = false, depthCamera = false, showcaseJump = false;
    float showcaseLevel1 = 0.0f, showcaseLevel2 = 0.0f, showcaseLevel3 = 0.0f, showcaseLevel4 = 1.0f,
          showcaseLevel5 = 0.0f, showcaseLevel6 = 0.0f, showcaseLevel7 = 0.0f, showcaseLevel8 = 1.0f;
};

/** The colour with its alpha replaced by a, clamped to 0..1 (non-finite as 0) and rounded to
    the nearest of 0..255: what every atlas pass means by "a tone at alpha a".
*/
juce::Colour atlasTone (juce::Colour colour, float alpha) noexcept;

/** What the passes read of the chosen stack, refreshed by every paint. */
struct AtlasFrameSummary
{
    int effectiveClass = 0;
    bool sourceValid = false, fresh = false, realAnalysis = false;
};

/** How often each cache and geometry step has been rebuilt (diagnostics and tests). */
struct AtlasRebuildCounts
{
    int framePaths = 0, patches = 0, pane = 0, ribbon = 0, density = 0, spectrum = 0;
};

/** A plain stroke (mitred, butt) of path, skipped for an empty path or an empty clip. */
void atlasStroke (juce::Graphics& g, const juce::Path& path, float width);

/** Where the frame stack's shapes go: through a context, or, with a filler over that context's
    own pixels, solid fills and strokes written straight into the pixels and gradients through
    the context.
*/
struct AtlasInk
{
    AtlasInk (juce::Graphics& context, SmallPathFiller* pixelFiller = nullptr) noexcept : g (context), filler (pixelFiller) {}

    void fill (const juce::Path& path, juce::Colour colour) const;
    void fill (const juce::Path& path, juce::ColourGradient gradient) const;
    void stroke (const juce::Path& path, juce::Colour colour, float width) const;

    juce::Graphics& g;
    SmallPathFiller* filler;
};

/** What the material rendering and the ribs of one frame are drawn from. */
struct FrameStrokeParams
{
    float distance = 0.0f, baseAlpha = 0.0f, strokeWidthScale = 1.0f, depthSpan = 0.0f, proximity = 0.0f, depth = 0.0f;
    bool frontReadable = true, isometric = false, densityComposited = false, showcaseActive = false, heroFrame = false;
    int atlasClass = 0;
};

/** The flat waveform of frame f of preview (clamped into the table) across area, its height
    scaled by scale; empty when the preview does not validate or has no samples or area is empty.
*/
juce::Path buildFramePanePath (const WavetableAtlasPreview& preview, int frame, juce::Rectangle<float> area, float scale);

/** "Disabled", "Restrained" or "FullHero"; other values read "Disabled". */
juce::String atlasRenderTierName (int tier);

/** A text safe to embed in one log line: control characters become spaces. */
juce::String atlasLogSafeText (const juce::String& text);

//==============================================================================
/*  One oscillator's wavetable drawn as a pseudo-3D stack of frames.

    Its owners (the Prism orrery, the Forge page) configure it through the setters, which only
    store values, mark the caches a change invalidates and schedule one repaint, and feed it
    atlas frames (setAtlasFrame, after writing displayMetrics), which are compared with the
    last one so that identical frames keep every cache. Before every paint and animation tick
    the render policy decides what the frame deserves (evaluatePolicy, buildLayerPlan,
    buildShowcasePlan, updateVisualGrammar, layoutRegions): the presentation family, the
    analyzer layers and their intensities, the showcase tier and the regions.

    The animation runs exactly while atlasVisible is set and the component is showing, at
    30 Hz (33 ms), an ornament's most; the performance guard lowers its counts. Message
    thread only.
*/
class WavetableAtlasVisualizer : public juce::Component
    , private FrameTimer
{
public:
    WavetableAtlasVisualizer();
    ~WavetableAtlasVisualizer() override;

    //==============================================================================
    /** 0 the oscillator panel's host, 1 the Prism host. */
    void setHostProfile (int profile);

    /** Once on, paints with the guard's reduced counts. */
    void setPerformanceGuard (bool enabled);

    /** Presets 0..2 rewrite the four material constants; others keep them. */
    void setMaterialPreset (int preset);

    /** 0 rectangle, 1 hexagon. */
    void setFrameShape (int shape);
    void setFrameGeometry (float inset, float radiusScale, float innerScaleToUse);
    void setColours (juce::Colour primary, juce::Colour secondary);
    void setVisualState (const OscillatorVisualState& state);

    /** Owners set presentationRevision themselves and pass makeAtlasPresentationFlags of it. */
    void setPresentationFlags (const AtlasPresentationFlags& flags);

    /** Takes a frame; the caller writes displayMetrics first. */
    void setAtlasFrame (const WavetableAtlasPreview& preview);

    AtlasLayout computeLayout() const;

    //==============================================================================
    // The owner's camera controls (the Forge slot's views).
    /** On: the animation runs while the view is showing; off: it stops. */
    void setActive (bool active);

    /** The framing over the fitted camera; with camera animation on and the view animating,
        the shown framing eases to it over cameraTransitionMs, else it shows at once.
    */
    void setViewScale (float offsetY, float scaleX, float scaleY);
    const AtlasViewScale& getViewScale() const noexcept { return viewScale; }

    /** The framing the camera shows now: the target, or where a running transition has got to. */
    AtlasViewScale getShownViewScale() const noexcept;

    /** On by default; off ends a running transition at its target. */
    void setCameraAnimationEnabled (bool enabled);
    bool isCameraAnimationEnabled() const noexcept { return cameraAnimationEnabled; }

    /** The next frame shows the target framing, without a transition. */
    void snapCamera();

    /** Replaces the camera fit's settings and starts the camera afresh: the fit's state and
        the transition at rest, the tick clocks and the shell layer cleared, every layer dirty.
    */
    void resetCameraFraming (const AtlasFitTuning& tuning);

    static constexpr double cameraTransitionMs = 240.0;
    AtlasCameraTransition cameraTransition;

    /** Marks the geometry and every layer for a rebuild (not the content): what an owner does
        after writing variant or cameraOverride.
    */
    void markGeometryAndLayersDirty() noexcept;

    /** The orrery's routing flags and frame counters, kept for diagnostics. */
    void setHostCadence (const AtlasHostCadence& cadence) noexcept { hostCadence = cadence; }
    const AtlasHostCadence& getHostCadence() const noexcept { return hostCadence; }

    //==============================================================================
    /** Starts or stops the animation by whether atlasVisible is set and the view is showing;
        owners call it after changing atlasVisible.
    */
    void updateAnimationState();
    void startAnimation();
    void stopAnimation();
    static constexpr int animationIntervalMs = 1000 / 30;
    bool isAnimationTimerRunning() const noexcept { return isTimerRunning(); }
    int getAnimationTimerIntervalMs() const noexcept { return getTimerInterval(); }

    /** Whether the view is on screen; isShowing by default, replaceable where there is no
        screen (tests, the headless screenshot command).
    */
    std::function<bool()> showingTest;

    /** One animation tick, as the timer runs it while the animation is on: it switches the
        performance guard on after four slow paints, else smooths the metrics, advances the
        animation, re-evaluates the policy, re-projects moving geometry at most every 1/18 s
        (0.1 s under the guard), refreshes the caches and repaints.
    */
    void tick();

    /** The monotonic clock of the tick and the paint monitor, ms; replaceable in tests. */
    std::function<double()> clockMs = [] { return juce::Time::getMillisecondCounterHiRes(); };

    void smoothDisplayMetrics() noexcept;
    void advanceAnimation (float dt) noexcept;

    //==============================================================================
    // The render policy.
    AtlasPreviewTruth getPreviewTruth() const noexcept;
    const WavetableAtlasPreview& chosenPreview() const noexcept;
    bool isHeroShowcaseEligible (const WavetableAtlasPreview& preview) const noexcept;
    bool isStructuredShowcaseEligible (const WavetableAtlasPreview& preview) const noexcept;
    AtlasPolicyInput buildPolicyInput() const;
    std::uint64_t computePolicyInputKey() const noexcept;
    void evaluatePolicy();
    void writePolicyLogLine();
    void buildLayerPlan();
    void buildShowcasePlan();
    void updateVisualGrammar();
    void layoutRegions (const AtlasLayout& layout);

    /** Everything paint does before it draws: layout, policy, resampling, plans, grammar,
        regions, the frame-stack geometry, the pane path, the three images and the frame
        summary. Returns the layout.
    */
    AtlasLayout evaluateForPaint();

    //==============================================================================
    // Camera and geometry.
    /** The camera the policy, template, host, tier, flags and animation call for, fitted,
        then framed by the shown view scale.
    */
    AtlasCamera buildCamera();

    /** Scales and centres camera to fill area (when the fit flag is on), storing the fit. */
    AtlasCamera fitCamera (AtlasCamera camera, juce::Rectangle<float> area);

    /** The display stack's frames and samples per frame. */
    std::pair<int, int> displayStackTarget() const noexcept;
    void resampleFrameStack();
    void rebuildFramePaths();
    void rebuildSurfacePatches();

    /** The frame every layer treats as active. */
    int activeFrameIndex() const noexcept;

    //==============================================================================
    // Caches and the passes that read them.
    void rebuildPanePath();
    void rebuildRibbonImage();
    void rebuildDensityImage();
    void rebuildSpectrumImage();
    void refreshFrameSummary() noexcept;
    void drawDensityImage (juce::Graphics& g) const;

    /** Empty, RealPreview or AnalyticFallback, from the incoming preview's kind and checks. */
    juce::Colour getTruthTone() const noexcept;
    bool hasTrustedActiveFrame() const noexcept;

    void paintBackdrop (juce::Graphics& g, const AtlasLayout& layout) const;
    void paintShellFacets (const juce::Image::BitmapData& pixels, float scale) const; // into the shell layer's ARGB pixels
    juce::Colour shellRimColour() const noexcept; // the paper stroke of the highlighted patches

    //==============================================================================
    // The frame stack, the morph planes, the active frame and the frame jump.
    float getMaterialEnergy() const noexcept;
    float getStackPresence() const noexcept;
    bool isDensityComposited() const noexcept;

    /** Whether the stack pass leaves frame i out, given the active frame. */
    bool isStackFrameSkipped (int i, int active) const noexcept;

    /** The stack's solid fills and strokes go through filler, when given one over g's pixels. */
    void paintFrameStack (juce::Graphics& g, juce::Rectangle<float> plot, SmallPathFiller* filler = nullptr);
    void paintFrameStroke (const AtlasInk& ink, const AtlasFramePath& frame, const FrameStrokeParams& params) const;

    /** The ribs of an estimated frame; returns how many were drawn. */
    int paintSculptedRibs (const AtlasInk& ink, const AtlasFramePath& frame, const FrameStrokeParams& params) const;

    float getTraceStrength() const noexcept;
    float getJumpStrength() const noexcept;
    float getJumpPresence() const noexcept;
    juce::Path buildMorphPlanePath (float position, juce::Rectangle<float> plot);

    /** The frame positions of the two morph echoes, trailing the morph's direction. */
    std::array<float, 2> morphEchoPositions() const noexcept;
    void paintMorphPlanes (juce::Graphics& g, juce::Rectangle<float> plot);
    void paintMorphPlane (juce::Graphics& g, juce::Rectangle<float> plot, float position, float strength, bool echo, float base, float energy,
                          float glow);
    juce::Path buildActiveFrameTrace (const AtlasFramePath& frame) const;
    void paintActiveFrame (juce::Graphics& g, juce::Rectangle<float> plot);

    /** The frames a unison jump lights before and after the active one (-1 for none). */
    std::pair<int, int> jumpFrames() const noexcept;
    void paintFrameJump (juce::Graphics& g);

    // What the last paint drew of the passes above (diagnostics and tests).
    int morphPlanesDrawn = 0, activeNeighboursDrawn = 0;
    bool activeHaloDrawn = false, activeTraceDrawn = false;
    float activeOutlineAlpha = 0.0f;
    void paintAwaitingCaption (juce::Graphics& g, const AtlasLayout& layout) const;
    void paintCaptionRail (juce::Graphics& g, const AtlasLayout& layout) const;
    void paintFrameRibbon (juce::Graphics& g) const;
    void paintFramePane (juce::Graphics& g) const;

    /** A smoothed display-metric word, clamped to 0..1. */
    float smoothedWord (int word) const noexcept;

    //==============================================================================
    void paint (juce::Graphics& g) override;
    void paintPicture (juce::Graphics& g, const AtlasLayout& layout, juce::Rectangle<int> stackPixels); // stack into the picture layer's pixels there
    void resized() override;
    void visibilityChanged() override { updateAnimationState(); }
    void parentHierarchyChanged() override { updateAnimationState(); }

    //==============================================================================
    // Settings and state, read by the layers and written directly by the owners where said.
    int hostProfile = 0;
    bool performanceGuard = false;
    int slowPaintCount = 0;
    int variant = 1;        // owners write it (with the dirty flags their setter lists)
    int cameraOverride = 0; // 0 Auto, 1 TrueIsometric; owners write it
    int materialPreset = 1;
    int frameShape = 0;
    float frameInset = 12.0f, hexRadiusScale = 0.94f, innerScale = 0.86f;
    juce::Colour primaryColour { 0xff1CA3F7 }, secondaryColour { 0xffE39A28 }, keyColour { 0xff12141A };
    OscillatorVisualState visualState;
    WavetableAtlasPreview incomingPreview;
    WavetableAtlasPreview displayStack;
    WavetableAtlasTelemetry displayMetrics, smoothedMetrics;
    AtlasMaterialTuning materialTuning;
    int presentationRevision = 4; // owners write it
    AtlasPresentationFlags presentationFlags = makeAtlasPresentationFlags (4);
    AtlasFitTuning fitTuning; // the Forge page writes it
    int backdropStyle = 1;    // the Forge page writes it
    AtlasCameraFit fitState;

    AtlasPolicyDecision policyDecision;
    AtlasLayerPlan layerPlan;
    AtlasShowcasePlan showcasePlan;
    AtlasVisualGrammar visualGrammar;
    juce::Rectangle<float> plotRect, innerRect, paneRect, ribbonRect, spectrumRect, captionRailRect;
    int regionsHexagon = 0;
    std::uint64_t policyInputKey = 0, visualGrammarKey = 0, lastLoggedPolicyRevision = 0;
    AtlasAnimationValues animation;
    std::vector<AtlasFramePath> framePaths;
    std::vector<AtlasSurfacePatch> surfacePatches;

    bool contentDirty = true, framePathsDirty = true, patchesDirty = true, layoutDirty = true;
    bool analyzerAids = false; // owners write it
    bool atlasVisible = true;  // owners write it, then call updateAnimationState
    bool animating = false;
    bool paneDirty = true, ribbonDirty = true, densityDirty = true, spectrumDirty = true;

    // The caches: a released image is a null image.
    juce::Image ribbonImage, densityImage, spectrumImage;
    std::vector<std::array<float, 4>> ribbonFeatures;
    juce::Path panePath;
    float paneLineWeight = 2.0f, paneScale = 1.0f;
    int paneSelectionState = 0;
    float densityGain = 1.0f;
    AtlasFrameSummary frameSummary;
    AtlasRebuildCounts rebuildCounts;

    // The shell pass, kept as a layer: painted afresh only when the patches were rebuilt, the
    // colour of their highlight rim changed or the view's size or scale did.
    CachedLayerImage shellLayer;

    // The whole picture of a rectangle atlas, painted afresh at every paint into pixels of its
    // own (kept, so a steady size allocates no image) and copied over the context: the frame
    // stack's many thin strokes are written straight into them.
    CachedLayerImage pictureLayer;
    std::uint64_t picturePaints = 0;

    // The picture's base (backdrop, density, shell and stack) as the last paint left it, the
    // key of what it was drawn from, and how many paints have drawn it afresh.
    juce::Image stackBase;
    std::uint64_t stackBaseKey = 0;
    int stackBaseRenders = 0;
    std::uint64_t computeStackBaseKey (const AtlasLayout& layout, juce::Rectangle<int> stackPixels) const;
    bool copyKeptStackBase (std::uint64_t key); // true when the base was copied into the picture
    void keepStackBase (std::uint64_t key);

    // The paint monitor.
    double paintTimeMs = 0.0, paintTimeAverageMs = 0.0;

private:
    float smoothedWord15() const noexcept;

    void timerCallback() override
    {
        if (animating)
            tick();
    }
    void markAllDirty() noexcept;
    AtlasCamera buildIsometricCamera (juce::Rectangle<float> plot);
    AtlasCamera buildPolicyCamera();
    void advanceCameraTransition() noexcept;
    void resetTickClocks() noexcept;

    AtlasHostCadence hostCadence;
    AtlasViewScale viewScale;
    bool cameraAnimationEnabled = true;

    // The last tick and the last geometry refresh, seconds (0 before the first), and the
    // motion values at that refresh.
    double lastTickSeconds = 0.0, lastGeometryRefreshSeconds = 0.0;
    std::array<float, 6> motionReference {};

    // The keys of the caches.
    struct ImageKey
    {
        std::uint64_t revision = 0;
        juce::Rectangle<int> area;
        int frame = -1;
        bool operator== (const ImageKey&) const = default;
    };
    ImageKey ribbonKey, densityKey, spectrumKey, paneKey;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WavetableAtlasVisualizer)
};
} // namespace orvane::ui
