#pragma once

#include "GenomeHelixRenderer.h"
#include "GenomeWavetableExchange.h"
#include "PerformanceTelemetryPublisher.h"
#include "UI/Oscillator/PerformanceEnergyField.h"

#include <atomic>
#include <cmath>
#include <limits>
#include <mutex>

namespace orvane::performance
{

/** One colour run of the helix (a region of the map). */
struct RegionRun
{
    float start = 0.0f, end = 0.0f;
    bool enabled = false;
    float spare = 0.0f;
    float r = 0.08f, g = 0.78f, b = 0.9f, intensity = 1.0f;
};

/** The page's settings for the frames, handed over whole and copied once per frame. */
struct PerformanceEngineSettings
{
    GenomeCamera camera;
    int cameraStage = 0;
    bool cameraPoseGiven = false;
    int style = 1; // 1 the genome, any other value the classic scene
    bool autoOrbit = false;
    int orbitStateBits = 0;
    bool noteRungs = true, depthOfField = false, groundStage = false, sharpSpecular = false;
    bool semanticSurface = false, atlasProof = false;
    bool statisticsOverlay = false; // the page paints the engine's statistics over the frame
    bool active = false;
    int viewWidth = 1, viewHeight = 1; // the page's size in logical pixels, for the frames
    float focusS01 = -1.0f, selectedS01 = -1.0f;
    int semanticFocusSlot = -1, semanticSelectedSlot = -1;
};

/** The section bands the page handed over last, and how many hand-overs there were. */
struct RegionRunHandover
{
    std::array<RegionRun, 24> runs {};
    int count = 0;
    bool enabled = false;
    std::uint64_t handovers = 0;
};

/** What the engine reports about itself, copied out for the page and the overlay. */
struct PerformanceEngineStatus
{
    bool contextReady = false, postReady = false, genomeReady = false;
    bool hdr = false, bloomReady = false, wideReady = false, backdropReady = false;
    bool sceneDepthTexture = false; // the scene's depth is a texture (else a renderbuffer)
    bool bloomEnabled = true;
    juce::String genomeStatus, fallbackReason;
    juce::String glVersion = "unknown", glslVersion = "unknown", renderer = "unknown";
    int qualityTier = 1;
    float renderScale = 1.0f;            // of the screen's size, for the scene and the composite
    int sceneWidth = 0, sceneHeight = 0; // the scene target's pixels
    std::uint32_t seed = 0;
    double framesPerSecond = 0.0, frameMs = 16.7, updateMs = 0.0, renderMs = 0.0;
    int particleCount = 0, nodeCount = 0, fieldWidth = 80, fieldHeight = 45;
    int style = 1;
    bool autoOrbit = false, noteRungs = true, depthOfField = false, groundStage = false, semanticSurface = false;
    bool atlasProof = false;
    bool hasGenomeRenderer = false;
    int strandSamples = 0, backboneVertices = 0, rungVertices = 0, nodes = 0;
    bool atlasPresent = false, atlasRealFrames = false; // the held wavetable and whether its frames are real
    int atlasFrameCount = 0, atlasSamplesPerFrame = 0, atlasClass = 1, atlasActiveFrame = 0;
    float atlasConfidence = 0.0f;
    int atlasUploadState = atlasMissing;
    std::uint64_t atlasUploads = 0; // uploads of a whole wavetable to the textures
    std::uint64_t framesRendered = 0; // frames that drew the scene (not the cleared ones)
};

/** The particle field's signal values the function inspector shows, all nominally 0..1: the
    visual function frame, the slow and fast key telemetry and the two derived drives.
*/
struct PerformanceInspectorValues
{
    float morph01 = 0.0f, energy01 = 0.0f, texture01 = 0.0f, space01 = 0.0f, flow01 = 0.0f, chaos01 = 0.0f;
    float exposure01 = 0.92f, bloom01 = 0.45f, shimmer01 = 0.0f, glintEnergy01 = 0.0f, pulseEnergy01 = 0.0f;
    float stereoWidth01 = 0.0f, depth01 = 0.0f;
    float amplitude = 0.0f, cutoff = 0.5f, resonance = 0.0f, warp = 0.0f, mutate = 0.0f, unisonSpread = 0.0f;
    float parallaxWidth = 0.0f, modWheel = 0.0f;
    float transient = 0.0f, fmActivity = 0.0f, warpActivity = 0.0f, mutateActivity = 0.0f, fractureGate = 0.0f;
    float fractureEvent = 0.0f;
    float noteAttackBurst = 0.0f, flowDrive = 0.0f;
};

/** The inspector's values as the field holds them now. */
PerformanceInspectorValues inspectorValuesOf (const PerformanceEnergyField& field) noexcept;

/** The statistics overlay's lines for a status, in order. */
juce::StringArray statisticsOverlayLines (const PerformanceEngineStatus& status);

/** The overlay's box over the given area: bottom right, 480 px wide, one line each 18 px. */
juce::Rectangle<float> statisticsOverlayBox (juce::Rectangle<int> area, int lineCount) noexcept;

/** Paints the overlay's box over the given area. */
void paintStatisticsOverlay (juce::Graphics& g, juce::Rectangle<int> area, const juce::StringArray& lines);

/** Sets the composite program's samplers (units 0 to 4: scene, bloom, wide bloom, scene depth,
    backdrop blur) and its uniforms from the values; the program is in use.
*/
void setCompositeUniforms (PerformanceShaderProgram& program, const CompositeValues& values);

/** Draws the composite over the bound width x height target as one full-screen triangle, or,
    with a second program built with compositeSwitchesOutsideGlass, that program over the
    boxes the glass cannot reach and the first over the side bands, so that most pixels skip
    the glass and the picture stays the same. Both programs have their uniforms set.
*/
void drawComposite (PerformanceShaderProgram& program, PerformanceShaderProgram* outsideGlass, int width, int height,
                    GLuint vertexArray);

//==============================================================================
/*  The performance page's root OpenGL surface. Each frame renders the genome helix (or the
    classic scene) into an HDR scene target, blurs a backdrop and two bloom levels from it and
    composites the result onto the screen. The Low and Standard tiers draw all of it at their
    render scale of the screen's size (RenderScaleGovernor, which lowers it while frames run
    late), composite into a target of that size and stretch it over the screen with linear
    filtering; High and Ultra draw at the screen's size and composite straight onto it.

    Threads: the page (message thread) hands over settings, lists and requests; the frame runs
    on the OpenGL thread. Settings cross as one record under a mutex copied once per frame; the
    requests are atomic words taken with an exchange; the semantic lists share one mutex; the
    wavetable has its own (the page swaps a copy in, the frame swaps it out); the status is copied out under its own; the inspector's values are copied out once per frame
    under the semantic mutex. Nothing on the OpenGL thread waits on the message
    thread, and the message thread holds an engine mutex only to copy.
*/
class PerformanceRenderEngine
{
public:
    PerformanceRenderEngine();
    ~PerformanceRenderEngine();

    //==============================================================================
    // Message thread.
    void setTelemetryPublisher (const PerformanceTelemetryPublisher* publisher) noexcept;
    void setSettings (const PerformanceEngineSettings& settings);
    PerformanceEngineSettings getSettings() const;
    void setSemanticRungs (std::vector<GenomeWindowNode> nodes, std::uint64_t sourceToken, std::uint64_t layoutToken, bool enabled);
    void setRegionRuns (const std::array<RegionRun, 24>& runs, int count, std::uint64_t token, bool enabled);
    RegionRunHandover getRegionRuns() const;
    void clearSemanticState();

    /** Hands over a new, values-only or cleared wavetable for the frames to take. */
    void setWavetableSnapshot (const GenomeWavetableSnapshot& snapshot) { wavetables.hand (snapshot); }
    bool isWavetableSnapshotPending() const { return wavetables.isPending(); }
    std::uint64_t getWavetableHandoverCount() const { return wavetables.getHandoverCount(); }

    void requestQualityTier (int tier) noexcept { qualityRequest.store (std::clamp (tier, 0, 3)); }
    void requestExposureOffset (float offset) noexcept { exposureOffsetRequest.store (offset); }
    void requestBloomOffset (float offset) noexcept { bloomOffsetRequest.store (offset); }
    void requestBloomEnabled (bool enabled) noexcept { bloomEnabledRequest.store (enabled ? 1 : 0); }
    void requestReseed() noexcept { reseedRequest.store (true); }

    /** The requests no frame has taken yet (NaN, -1 or false when there is none). */
    float getPendingExposureOffset() const noexcept { return exposureOffsetRequest.load(); }
    float getPendingBloomOffset() const noexcept { return bloomOffsetRequest.load(); }
    int getPendingQualityTier() const noexcept { return qualityRequest.load(); }
    bool isReseedPending() const noexcept { return reseedRequest.load(); }

    bool readPickFrame (GenomePickFrame& out) const { return pickFrames.readPickFrame (out); }

    /** Replaces the frame the page picks from; each drawn frame publishes its own, and tests
        hand over frames of their own making.
    */
    void publishPickFrame (std::shared_ptr<const GenomePickFrame> frame) noexcept { pickFrames.publish (std::move (frame)); }
    PerformanceEngineStatus getStatus() const;

    /** The particle field's values of the last frame, for the function inspector. */
    PerformanceInspectorValues getInspectorValues() const;

    //==============================================================================
    // OpenGL thread.
    void newOpenGLContextCreated();

    /** A frame at the size the page handed over with its settings. */
    void renderOpenGL (double displayScale);

    /** A frame at the given size (logical pixels), whatever the settings say. */
    void renderOpenGL (int componentWidth, int componentHeight, double displayScale);
    void openGLContextClosing();

    /** OpenGL objects held now (programs, targets, textures, vertex arrays, the helix's). */
    int getLiveObjectCount() const noexcept;

    /** Test seam: targets made from now on get a half-float colour or a depth texture in a form
        no framebuffer completes with, as on a driver that cannot render to them, so that the
        8-bit colour and the depth renderbuffer take over. Call before the frames.
    */
    void refuseTargetFormatsForTesting (bool halfFloatColour, bool depthTexture) noexcept;

private:
    struct TextureFormat
    {
        GLint internalFormat;
        GLenum format, type;
    };

    struct RenderTarget
    {
        GLuint framebuffer = 0, colour = 0, depthTexture = 0, depthBuffer = 0;
        int width = 0, height = 0;
        bool hdr = false;
    };

    bool createTarget (RenderTarget& target, int width, int height, bool hdr, bool withDepth);
    void freeTarget (RenderTarget& target);
    void allocateTargets (const RenderTargetSizes& sizes);
    void drawClassicScene (int width, int height, bool atlasProof);
    void brightPass (const RenderTarget& source, RenderTarget& destination, float threshold, float softKnee);
    /** Over the whole destination, or only over the given boxes of it. */
    void blurPass (const RenderTarget& source, RenderTarget& destination, bool horizontal,
                   const std::array<std::array<int, 4>, 2>* boxes = nullptr);
    /** Into the given target, or onto the screen without one; false when its program failed. */
    bool composite (const RenderTargetSizes& sizes, const PerformanceEngineSettings& settings, bool regionActive,
                    const RenderTarget* into);
    void stretchOntoScreen (const RenderTarget& source, int width, int height);
    GenomeFrameState prepareGenomeFrame (const PerformanceEngineSettings& settings, float dt, bool& regionActive);
    void publishStatus (const PerformanceEngineSettings& settings);
    void clearScreen (int width, int height);
    void renderFrame (const PerformanceEngineSettings& settings, int componentWidth, int componentHeight, double displayScale);
    void updateAtlas();
    void releaseAtlasTextures();

    // Settings and lists from the page.
    mutable std::mutex settingsLock;
    PerformanceEngineSettings pendingSettings;
    mutable std::mutex semanticLock;
    std::vector<GenomeWindowNode> pendingRungs;
    std::uint64_t pendingSourceToken = 0, pendingLayoutToken = 0;
    bool pendingRungsEnabled = false, rungsDirty = false;
    std::array<RegionRun, 24> pendingRuns {};
    int pendingRunCount = 0;
    bool pendingRunsEnabled = false, runsDirty = false;
    std::uint64_t runHandovers = 0;
    PerformanceInspectorValues inspectorValues; // written once per frame, under the semantic mutex
    std::atomic<const PerformanceTelemetryPublisher*> telemetry { nullptr };
    GenomeWavetableExchange wavetables;

    std::atomic<int> qualityRequest { -1 };
    std::atomic<float> exposureOffsetRequest { std::numeric_limits<float>::quiet_NaN() };
    std::atomic<float> bloomOffsetRequest { std::numeric_limits<float>::quiet_NaN() };
    std::atomic<int> bloomEnabledRequest { -1 };
    std::atomic<bool> reseedRequest { false };

    GenomePickFrameExchange pickFrames;

    mutable std::mutex statusLock;
    PerformanceEngineStatus status;

    // OpenGL thread only.
    bool contextReady = false, postReady = false, genomeReady = false;
    std::array<PerformanceShaderProgram, 4> postPrograms;
    PerformanceShaderProgram compositeOutsideGlass { PerformanceProgramKind::composite }; // built while the glass is on
    std::unique_ptr<GenomeHelixRenderer> genome;
    GLuint fullScreenArray = 0, energyTexture = 0;
    int energyTextureWidth = 0, energyTextureHeight = 0;
    RenderTarget scene, bloomA, bloomB, wideA, wideB, backdropA, backdropB;
    RenderTarget scaledFrame; // the composite at a reduced render scale, stretched onto the screen
    RenderScaleGovernor renderScale;
    float drawnScale = 1.0f; // the render scale of the last frame drawn
    TextureFormat hdrColourFormat { juce::gl::GL_RGBA16F, juce::gl::GL_RGBA, juce::gl::GL_HALF_FLOAT };
    TextureFormat depthTextureFormat { juce::gl::GL_DEPTH_COMPONENT24, juce::gl::GL_DEPTH_COMPONENT, juce::gl::GL_FLOAT };
    bool hdr = false, sceneReady = false, bloomReady = false, wideReady = false, backdropReady = false;
    bool bloomEnabled = true;
    int qualityTier = 1;
    std::uint32_t seed = 1337u;
    juce::String genomeStatus, fallbackReason, glVersion { "unknown" }, glslVersion { "unknown" }, rendererName { "unknown" };
    PerformanceEnergyField field;
    std::array<RegionRun, 24> currentRuns {};
    int currentRunCount = 0;
    bool currentRunsEnabled = false;
    std::vector<GenomeWindowNode> currentRungs;
    bool currentRungsEnabled = false, semanticHandedOver = false;
    std::uint64_t currentSourceToken = 0, currentLayoutToken = 0;
    std::int64_t previousTicks = 0;
    float atmosphere = 0.0f, activity = 0.0f, lastGenomeTime = -1.0f, orbitYawOffset = 0.0f;
    double frameAverageMs = 16.7, updateAverageMs = 0.0, renderAverageMs = 0.0;
    std::uint64_t framesRendered = 0;

    // The held wavetable and its two textures (samples on unit 3, per-frame metrics on unit 4).
    GenomeWavetableSnapshot atlas;
    std::uint64_t atlasRevision = 0, uploadedAtlasRevision = 0; // counts the whole snapshots taken
    GLuint atlasWavetableTexture = 0, atlasMetricsTexture = 0;
    int atlasTextureFrames = 0, atlasTextureSamples = 0;
    int atlasUploadState = atlasMissing;
    std::uint64_t atlasUploads = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PerformanceRenderEngine)
};

} // namespace orvane::performance
