/*
 * Draws the performance view with OpenGL, frame by frame. Setters leave settings, semantic runs
 * and one-shot requests behind locks or atomics, and renderFrame picks them up. It then advances
 * the energy field from telemetry, draws the genome or classic scene into an offscreen target,
 * derives backdrop and bloom blurs from it, and composites the result, at times through a smaller
 * target stretched onto the screen. GL objects exist between newOpenGLContextCreated and
 * openGLContextClosing, and the calls that touch them need that context current. Results go back
 * out as copies: status, inspector values and pick frames.
 */
#include "PerformanceRenderEngine.h"

#include <algorithm>

namespace orvane::performance
{
using namespace juce::gl;

namespace
{
    // Indexes postPrograms, so the order must match the list in the engine's constructor. Moving
    // an entry in one place alone would run a pass with another pass's shader.
    enum PostIndex
    {
        scenePost,
        brightPost,
        blurPost,
        compositePost
    };

    float clamp01 (float x) noexcept { return std::clamp (x, 0.0f, 1.0f); }

    // Exponential smoothing that does not depend on the frame rate: the share of the gap closed is
    // 1 - exp(-dt * k), with its own rate for rising and for falling. At dt 0.016 a rate of 7.5
    // closes about 11% of the gap, a rate of 1.05 about 1.7%. The share stays below 1 for a finite
    // positive step, so the value does not overshoot.
    float follow (float current, float target, float dt, float rising, float falling) noexcept
    {
        const auto k = target > current ? rising : falling;
        return current + (1.0f - std::exp (-dt * k)) * (target - current);
    }

    // Allocates storage without filling it, so the contents are undefined until something is
    // uploaded or drawn. Just one mip level exists, and the linear minifying filter is needed for
    // that: GL's default filter expects mipmaps and would leave the texture incomplete. The new
    // texture stays bound on the active unit, and the caller owns the returned name.
    GLuint makeTexture (int width, int height, GLint internalFormat, GLenum format, GLenum type)
    {
        GLuint texture = 0;
        glGenTextures (1, &texture);
        glBindTexture (GL_TEXTURE_2D, texture);
        glTexImage2D (GL_TEXTURE_2D, 0, internalFormat, width, height, 0, format, type, nullptr);
        glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        return texture;
    }

    // glGetString returns null on an error, such as having no current context, so null and empty
    // text both become "unknown" before a juce::String is built.
    juce::String driverText (GLenum name)
    {
        const auto* text = reinterpret_cast<const char*> (glGetString (name));
        return text != nullptr && *text != 0 ? juce::String (text) : juce::String ("unknown");
    }

    // A full-screen pass draws into the whole target with no depth test and no blending.
    void bindPassTarget (GLuint framebuffer, int width, int height)
    {
        glBindFramebuffer (GL_FRAMEBUFFER, framebuffer);
        glViewport (0, 0, width, height);
        glDisable (GL_DEPTH_TEST);
        glDisable (GL_BLEND);
    }

    const char* onOff (bool on) noexcept { return on ? "on" : "off"; }
} // namespace

//==============================================================================
PerformanceInspectorValues inspectorValuesOf (const PerformanceEnergyField& f) noexcept
{
    PerformanceInspectorValues v;
    v.morph01 = f.morph;
    v.energy01 = f.energy;
    v.texture01 = f.texture;
    v.space01 = f.space;
    v.flow01 = f.flow;
    v.chaos01 = f.chaos;
    v.exposure01 = f.exposureTarget;
    v.bloom01 = f.bloomTarget;
    v.shimmer01 = f.shimmer;
    v.glintEnergy01 = f.glintEnergy;
    v.pulseEnergy01 = f.pulseEnergy;
    // A weighted mix of two field values, limited to 0 to 1. A parallax width of 0.5 with a unison
    // spread of 1 gives 0.3 + 0.4 = 0.7. The raw inputs are also passed on unclamped below.
    v.stereoWidth01 = clamp01 (0.6f * f.parallaxWidth + 0.4f * f.unisonSpread);
    v.depth01 = clamp01 (f.parallaxDepth);
    v.amplitude = f.amplitude;
    v.cutoff = f.cutoff;
    v.resonance = f.resonance;
    v.warp = f.warp;
    v.mutate = f.mutate;
    v.unisonSpread = f.unisonSpread;
    v.parallaxWidth = f.parallaxWidth;
    v.modWheel = f.modWheel;
    v.transient = f.transient;
    v.fmActivity = f.fmActivity;
    v.warpActivity = f.warpActivity;
    v.mutateActivity = f.mutateActivity;
    v.fractureGate = f.fractureGate;
    v.fractureEvent = f.fractureEvent;
    v.noteAttackBurst = f.onsetHold;
    v.flowDrive = f.flowBoost;
    return v;
}

juce::StringArray statisticsOverlayLines (const PerformanceEngineStatus& s)
{
    // The names are indexed by tier 0 to 3. A tier outside that range is caught by the test below
    // and shown as "Unknown" instead of reading past the array.
    static const char* tierNames[] = { "Low", "Standard", "High", "Ultra" };
    const auto tier = s.qualityTier >= 0 && s.qualityTier <= 3 ? tierNames[s.qualityTier] : "Unknown";

    juce::StringArray lines;
    lines.add ("Performance render engine: root OpenGL surface");
    lines.add ("FPS " + juce::String (s.framesPerSecond, 1) + "   frame " + juce::String (s.frameMs, 2) + " ms");
    lines.add ("update " + juce::String (s.updateMs, 2) + " ms   render " + juce::String (s.renderMs, 2) + " ms");
    lines.add ("particles " + juce::String (s.particleCount) + "   nodes " + juce::String (s.nodeCount));
    lines.add ("field " + juce::String (s.fieldWidth) + "x" + juce::String (s.fieldHeight));
    // Bloom is shown as on only if it is both wanted and its targets exist, and the wide bloom has
    // the same double test. The scale is added for tiers 0 and 1 only.
    lines.add (juce::String ("quality ") + tier + "   HDR " + (s.hdr ? "on" : "fallback") + "   bloom "
               + onOff (s.bloomEnabled && s.bloomReady) + "   wide " + onOff (s.bloomEnabled && s.wideReady)
               + (s.qualityTier == 0 || s.qualityTier == 1 ? "   scale " + juce::String (s.renderScale, 3) : juce::String()));
    lines.add (juce::String ("DNA opts: orbit ") + onOff (s.autoOrbit) + "   note-rungs " + onOff (s.noteRungs) + "   dof "
               + onOff (s.depthOfField) + "   stage " + onOff (s.groundStage) + "   semantic " + onOff (s.semanticSurface));
    lines.add (juce::String ("style ") + (s.style == 1 ? "R5.2 genome-correct luxury" : "classic shader"));
    lines.add (juce::String ("R5.2 ") + (s.genomeReady ? "mesh ready" : "fallback") + "   " + s.genomeStatus.substring (0, 62));
    // This line appears only while a genome renderer exists, so the list has 19 or 20 entries. The
    // box is therefore sized from the list's length and not from a constant.
    if (s.hasGenomeRenderer)
        lines.add ("R5.2 bp " + juce::String (s.strandSamples) + "   backbone v " + juce::String (s.backboneVertices)
                   + "   rung v " + juce::String (s.rungVertices) + "   glints " + juce::String (s.nodes));
    // Three cases are told apart in order: no wavetable gives "off", one with real frames gives
    // "real", and a wavetable without them gives "fallback".
    lines.add (juce::String ("atlas: ") + (! s.atlasPresent ? "off" : s.atlasRealFrames ? "real" : "fallback"));
    lines.add (juce::String ("atlas proof: ") + onOff (s.atlasProof));
    lines.add ("atlas dims: " + juce::String (s.atlasFrameCount) + " x " + juce::String (s.atlasSamplesPerFrame));
    lines.add ("atlas class: " + atlasClassName (s.atlasClass));
    lines.add ("atlas confidence: " + juce::String (s.atlasConfidence, 2));
    lines.add ("atlas active: " + juce::String (s.atlasActiveFrame) + " / " + juce::String (s.atlasFrameCount));
    lines.add (juce::String ("atlas tex: ")
               + (s.atlasUploadState == atlasUploaded ? "uploaded" : s.atlasUploadState == atlasStale ? "stale" : "missing"));
    // Driver strings can be long, so they are cut to 54 characters. The text is drawn on a single
    // row without an ellipsis.
    lines.add ("GL " + s.glVersion.substring (0, 54));
    lines.add ("GLSL " + s.glslVersion.substring (0, 54));
    lines.add ("renderer " + s.renderer.substring (0, 54));
    return lines;
}

// Places the box from the bottom right corner: 20 from the right edge, 68 above the bottom, 480
// wide, with 18 per line plus 20 of padding. Twenty lines in an area of 1280 by 720 at the origin
// give a height of 380 and a top left corner at 780, 272.
juce::Rectangle<float> statisticsOverlayBox (juce::Rectangle<int> area, int lineCount) noexcept
{
    const auto height = 18 * lineCount + 20;
    return { (float) (area.getRight() - 20 - 480), (float) (area.getBottom() - 68 - height), 480.0f, (float) height };
}

void paintStatisticsOverlay (juce::Graphics& g, juce::Rectangle<int> area, const juce::StringArray& lines)
{
    const auto box = statisticsOverlayBox (area, lines.size());
    g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.44f), box.getX(), box.getY(),
                                             juce::Colour (0x06090c).withAlpha (0.36f), box.getX(), box.getBottom(), false));
    g.fillRoundedRectangle (box, 12.0f);
    g.setColour (juce::Colour (0x50e2ff).withAlpha ((juce::uint8) 0x1f));
    g.drawRoundedRectangle (box.reduced (0.8f), 12.0f, 1.0f);
    g.setColour (juce::Colour::fromFloatRGBA (0.86f, 0.92f, 0.96f, 0.74f));
    g.setFont (11.5f);
    // The text insets follow the box's size: 452 is the width of 480 less 14 on both sides, and
    // the first row starts 10 down, half of the 20 padding. A change to the row height of 18 must
    // also be made in statisticsOverlayBox.
    for (int i = 0; i < lines.size(); ++i)
        g.drawText (lines[i], juce::Rectangle<float> (box.getX() + 14.0f, box.getY() + 10.0f + 18.0f * (float) i, 452.0f, 18.0f),
                    juce::Justification::centredLeft, false);
}

// The sampler units 0 to 4 must agree with the textures that composite binds. Uniform values
// belong to one program, so composite calls this for each build it is about to draw with.
void setCompositeUniforms (PerformanceShaderProgram& program, const CompositeValues& v)
{
    program.setSampler ("uScene", 0);
    program.setSampler ("uBloom", 1);
    program.setSampler ("uBloomWide", 2);
    program.setSampler ("uSceneDepth", 3);
    program.setSampler ("uMacroBackdropBlur", 4);
    program.setFloat ("uExposure", v.exposure);
    program.setFloat ("uBloomStrength", v.bloomStrength);
    program.setFloat ("uBloomWideStrength", v.bloomWideStrength);
    program.setFloat ("uBloomEnabled", v.bloomEnabled);
    program.setFloat ("uDoFStrength", v.dofStrength);
    program.setFloat ("uDoFFocusDepth", v.dofFocusDepth);
    program.setFloat ("uCameraDistance", v.cameraDistance);
    program.setFloat ("uDepthFogAmount", v.depthFogAmount);
    program.setFloat ("uGroundStageEnabled", v.groundStageEnabled);
    program.setFloat ("uGroundStageOpacity", v.groundStageOpacity);
    program.setFloat ("uSemanticColorGradeEnabled", v.semanticColourGradeEnabled);
    program.setFloat ("uMacroBackdropGlassEnabled", v.macroBackdropGlassEnabled);
    program.setFloat ("uTime", v.time);
    program.setVec2 ("uTexel", v.texelX, v.texelY);
}

// Without a second program, one triangle covers the whole target. With one, the frame is split
// into bands by its size: the build without glass fills the clear bands, and the full build fills
// only the glass bands. Both programs must already have their uniforms set, and the target must be
// bound.
void drawComposite (PerformanceShaderProgram& program, PerformanceShaderProgram* outsideGlass, int width, int height,
                    GLuint vertexArray)
{
    if (outsideGlass == nullptr)
    {
        program.use();
        drawFullScreenTriangle (vertexArray);
        return;
    }

    const auto bands = compositeGlassBands (width, height);
    outsideGlass->use();
    drawFullScreenTriangleInBoxes (vertexArray, bands.clear);
    program.use();
    drawFullScreenTriangleInBoxes (vertexArray, bands.glass);
}

//==============================================================================
PerformanceRenderEngine::PerformanceRenderEngine()
    : postPrograms { PerformanceShaderProgram (PerformanceProgramKind::scene), PerformanceShaderProgram (PerformanceProgramKind::bright),
                     PerformanceShaderProgram (PerformanceProgramKind::blur), PerformanceShaderProgram (PerformanceProgramKind::composite) }
{
    // Takes over the field's own starting seed, so that the genome mesh, which is built from this
    // copy, and the field begin with the same value. No GL call belongs here, since the context
    // does not exist yet.
    seed = field.seed;
    renderScale.setTier (qualityTier);
}

PerformanceRenderEngine::~PerformanceRenderEngine() = default;

// Only the raw pointer is kept and renderFrame reads through it, so the publisher must stay alive
// for as long as a frame may use it. With null, frames skip telemetry and the field steps on with
// what it has.
void PerformanceRenderEngine::setTelemetryPublisher (const PerformanceTelemetryPublisher* publisher) noexcept
{
    telemetry.store (publisher);
}

// Works on a copy and takes the lock only to store it, so a frame gets either the old settings or
// the new ones, never a mixture. Callers that read the settings back see the clamped values.
void PerformanceRenderEngine::setSettings (const PerformanceEngineSettings& settings)
{
    auto clamped = settings;
    auto& camera = clamped.camera;
    // The nearest allowed distance depends on the stage: a request for 1.1 becomes 1.25 at stage 5
    // and stays 1.1 at the others.
    camera.distance = std::clamp (camera.distance, clamped.cameraStage == 5 ? 1.25f : 1.02f, 8.0f);
    camera.panX = std::clamp (camera.panX, -1.5f, 1.5f);
    camera.panY = std::clamp (camera.panY, -1.5f, 1.5f);
    camera.pivotWeight = std::clamp (camera.pivotWeight, 0.0f, 1.0f);
    // This flag is derived from cameraPoseGiven, so a value the caller put into swayDisabled is
    // overwritten.
    camera.swayDisabled = clamped.cameraPoseGiven;
    const std::lock_guard<std::mutex> lock (settingsLock);
    pendingSettings = clamped;
}

PerformanceEngineSettings PerformanceRenderEngine::getSettings() const
{
    const std::lock_guard<std::mutex> lock (settingsLock);
    return pendingSettings;
}

// Leaves the nodes for prepareGenomeFrame to collect. A second call before the next genome frame
// replaces the first, so only the latest set is drawn.
void PerformanceRenderEngine::setSemanticRungs (std::vector<GenomeWindowNode> nodes, std::uint64_t sourceToken,
                                                std::uint64_t layoutToken, bool enabled)
{
    const std::lock_guard<std::mutex> lock (semanticLock);
    // The emptiness test has to come before the move on the next line, because a moved-from vector
    // can no longer be relied on to tell whether nodes were given.
    pendingRungsEnabled = enabled && ! nodes.empty();
    pendingRungs = std::move (nodes);
    pendingSourceToken = sourceToken;
    pendingLayoutToken = layoutToken;
    rungsDirty = true;
}

void PerformanceRenderEngine::setRegionRuns (const std::array<RegionRun, 24>& runs, int count, std::uint64_t, bool enabled)
{
    const std::lock_guard<std::mutex> lock (semanticLock);
    pendingRuns = runs;
    // The count is limited to the array's 24 entries: 30 becomes 24 and a negative count becomes
    // 0. A count of 0 also switches the runs off, whatever the caller asked for.
    pendingRunCount = std::clamp (count, 0, 24);
    pendingRunsEnabled = enabled && pendingRunCount > 0;
    runsDirty = true;
    ++runHandovers;
}

RegionRunHandover PerformanceRenderEngine::getRegionRuns() const
{
    const std::lock_guard<std::mutex> lock (semanticLock);
    return { pendingRuns, pendingRunCount, pendingRunsEnabled, runHandovers };
}

void PerformanceRenderEngine::clearSemanticState()
{
    {
        // An empty set is handed over like any other: the dirty flags make the next genome frame
        // replace what it holds, which clearing the pending copies alone would not do. The
        // hand-over count is left as it is.
        const std::lock_guard<std::mutex> lock (semanticLock);
        pendingRungs.clear();
        pendingSourceToken = pendingLayoutToken = 0;
        pendingRungsEnabled = false;
        rungsDirty = true;
        pendingRuns.fill (RegionRun {});
        pendingRunCount = 0;
        pendingRunsEnabled = false;
        runsDirty = true;
    }
    {
        // The settings lock is taken after the semantic lock has been released. The two are never
        // held together here, so no lock order between them has to be kept.
        const std::lock_guard<std::mutex> lock (settingsLock);
        pendingSettings.focusS01 = pendingSettings.selectedS01 = -1.0f;
        pendingSettings.semanticFocusSlot = pendingSettings.semanticSelectedSlot = -1;
    }
    pickFrames.clear();
}

PerformanceEngineStatus PerformanceRenderEngine::getStatus() const
{
    const std::lock_guard<std::mutex> lock (statusLock);
    return status;
}

// Guarded by semanticLock, the lock under which renderFrame stores the values. They are refreshed
// in inactive frames too, because the field is stepped before the drawing is decided on.
PerformanceInspectorValues PerformanceRenderEngine::getInspectorValues() const
{
    const std::lock_guard<std::mutex> lock (semanticLock);
    return inspectorValues;
}

//==============================================================================
void PerformanceRenderEngine::newOpenGLContextCreated()
{
    // Runs with the new context current. Strings, programs, textures and the genome all belong to
    // that context, so all of them are made again here each time one is created.
    glVersion = driverText (GL_VERSION);
    glslVersion = driverText (GL_SHADING_LANGUAGE_VERSION);
    rendererName = driverText (GL_RENDERER);
    glGenVertexArrays (1, &fullScreenArray);

    postReady = true;
    fallbackReason.clear();
    // The loop goes on after a failure, so the remaining programs still get built. Only the first
    // error is kept as the reason, and one failure is enough to clear postReady, which makes
    // renderFrame clear the screen and draw nothing.
    for (auto& program : postPrograms)
    {
        juce::String error;
        if (! program.build (error))
        {
            postReady = false;
            if (fallbackReason.isEmpty())
                fallbackReason = error;
        }
    }

    energyTexture = makeTexture (field.gridWidth, field.gridHeight, GL_R32F, GL_RED, GL_FLOAT);
    energyTextureWidth = field.gridWidth;
    energyTextureHeight = field.gridHeight;

    genome = std::make_unique<GenomeHelixRenderer>();
    juce::String error;
    // The mesh is configured only if the programs compiled, so error holds the message of the step
    // that failed. A failure here does not touch postReady: the classic scene takes the genome's
    // place.
    genomeReady = genome->compileGenomePrograms (error) && genome->configureGenomeRenderer (qualityTier, (int32_t) seed, error);
    genomeStatus = genomeReady ? juce::String ("R5.2 genome topology/pass, mesh uploaded") : error;
    if (! genomeReady && fallbackReason.isEmpty())
        fallbackReason = genomeStatus;

    // Restarts the frame clock, so the first step does not count the time spent before this
    // context was ready.
    previousTicks = juce::Time::getHighResolutionTicks();
    contextReady = true;
    publishStatus (getSettings());
}

void PerformanceRenderEngine::openGLContextClosing()
{
    // Must run while the context is still current, because the delete calls below need it. The
    // flag goes down first, and every released name is set to zero so that the next context starts
    // from nothing.
    contextReady = false;
    pickFrames.clear();
    for (auto& program : postPrograms)
        program.release();
    compositeOutsideGlass.release();
    postReady = false;
    // The genome frees its GL objects through release before the object itself is destroyed, while
    // the context can still accept the calls.
    if (genome != nullptr)
        genome->release();
    genome.reset();
    genomeReady = false;
    for (auto* target : { &scene, &bloomA, &bloomB, &wideA, &wideB, &backdropA, &backdropB, &scaledFrame })
        freeTarget (*target);
    if (energyTexture != 0)
        glDeleteTextures (1, &energyTexture);
    energyTexture = 0;
    releaseAtlasTextures();
    if (fullScreenArray != 0)
        glDeleteVertexArrays (1, &fullScreenArray);
    fullScreenArray = 0;
    hdr = sceneReady = bloomReady = wideReady = backdropReady = false;
    // Publishes once more so that getStatus reports the closed context and not the state of the
    // last frame.
    publishStatus (getSettings());
}

// Counts by non-zero names, each comparison adding 0 or 1, and counts a program when it is ready.
// A GL object added to the engine has to be added here and in openGLContextClosing, or the count
// will no longer show whether everything was released.
int PerformanceRenderEngine::getLiveObjectCount() const noexcept
{
    int count = genome != nullptr ? genome->getLiveObjectCount() : 0;
    for (const auto& program : postPrograms)
        count += program.isReady() ? 1 : 0;
    count += compositeOutsideGlass.isReady() ? 1 : 0;
    for (const auto* target : { &scene, &bloomA, &bloomB, &wideA, &wideB, &backdropA, &backdropB, &scaledFrame })
        count += (target->framebuffer != 0) + (target->colour != 0) + (target->depthTexture != 0) + (target->depthBuffer != 0);
    return count + (energyTexture != 0) + (fullScreenArray != 0) + (atlasWavetableTexture != 0) + (atlasMetricsTexture != 0);
}

// Swaps in formats that do not fit their attachment, which makes the framebuffer incomplete and
// drives createTarget into its fallbacks. Targets that already exist are not changed, since
// allocateTargets rebuilds only when a target is absent or has another size.
void PerformanceRenderEngine::refuseTargetFormatsForTesting (bool halfFloatColour, bool depthTexture) noexcept
{
    // A depth format on the colour attachment, a colour format on the depth attachment.
    hdrColourFormat = halfFloatColour ? TextureFormat { GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_FLOAT }
                                      : TextureFormat { GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT };
    depthTextureFormat = depthTexture ? TextureFormat { GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE }
                                      : TextureFormat { GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_FLOAT };
}

//==============================================================================
bool PerformanceRenderEngine::createTarget (RenderTarget& target, int width, int height, bool wantHdr, bool withDepth)
{
    // Old objects are freed first, so a target can be passed in again to resize it or to try
    // another format. On success the target owns its new objects; on failure it is empty and the
    // result is false.
    freeTarget (target);
    target.width = width;
    target.height = height;
    target.hdr = wantHdr;
    const auto colour = wantHdr ? hdrColourFormat : TextureFormat { GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE };
    target.colour = makeTexture (width, height, colour.internalFormat, colour.format, colour.type);
    glGenFramebuffers (1, &target.framebuffer);
    glBindFramebuffer (GL_FRAMEBUFFER, target.framebuffer);
    glFramebufferTexture2D (GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target.colour, 0);

    if (withDepth)
    {
        target.depthTexture = makeTexture (width, height, depthTextureFormat.internalFormat, depthTextureFormat.format,
                                           depthTextureFormat.type);
        glFramebufferTexture2D (GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, target.depthTexture, 0);
        // The check covers the whole framebuffer, so a refused colour format also leads in here.
        // That costs only the renderbuffer: the final check below still fails, and a second call
        // with plain colour tries the depth texture afresh.
        if (glCheckFramebufferStatus (GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        {
            // The depth texture is detached before it is deleted, and the renderbuffer then takes
            // over the attachment. Depth testing still works this way, but depthTexture stays 0,
            // which tells composite that there is no depth to sample.
            glFramebufferTexture2D (GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, 0, 0);
            glDeleteTextures (1, &target.depthTexture);
            target.depthTexture = 0;
            glGenRenderbuffers (1, &target.depthBuffer);
            glBindRenderbuffer (GL_RENDERBUFFER, target.depthBuffer);
            glRenderbufferStorage (GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
            glFramebufferRenderbuffer (GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, target.depthBuffer);
        }
    }

    const auto complete = glCheckFramebufferStatus (GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // Goes back to the default framebuffer, so that later GL calls do not draw into the new target
    // by accident.
    glBindFramebuffer (GL_FRAMEBUFFER, 0);
    if (! complete)
        freeTarget (target);
    return complete;
}

void PerformanceRenderEngine::freeTarget (RenderTarget& target)
{
    if (target.framebuffer != 0)
        glDeleteFramebuffers (1, &target.framebuffer);
    if (target.colour != 0)
        glDeleteTextures (1, &target.colour);
    if (target.depthTexture != 0)
        glDeleteTextures (1, &target.depthTexture);
    if (target.depthBuffer != 0)
        glDeleteRenderbuffers (1, &target.depthBuffer);
    // Resetting the whole struct zeroes names and sizes together. A second call then finds nothing
    // to delete, and allocateTargets sees the target as absent.
    target = {};
}

void PerformanceRenderEngine::allocateTargets (const RenderTargetSizes& sizes)
{
    auto differs = [] (const RenderTarget& t, int w, int h) { return t.framebuffer == 0 || t.width != w || t.height != h; };
    // Only the first target of each pair is compared, since both are created with the same size.
    // If one of these differs, the entire set is rebuilt, because the later targets take their
    // format from what the scene target ends up with.
    if (! differs (scene, sizes.frameWidth, sizes.frameHeight) && ! differs (bloomA, sizes.bloomWidth, sizes.bloomHeight)
        && ! differs (wideA, sizes.wideWidth, sizes.wideHeight)
        && ! differs (backdropA, sizes.backdropWidth, sizes.backdropHeight))
        return;

    // Half-float colour is tried first, then 8-bit colour. The result in hdr then sets the format
    // for bloom, wide and backdrop targets, so the chain does not mix precisions. If both attempts
    // fail, sceneReady is false and the frame is only cleared.
    hdr = createTarget (scene, sizes.frameWidth, sizes.frameHeight, true, true);
    sceneReady = hdr || createTarget (scene, sizes.frameWidth, sizes.frameHeight, false, true);

    bloomReady = createTarget (bloomA, sizes.bloomWidth, sizes.bloomHeight, hdr, false)
              && createTarget (bloomB, sizes.bloomWidth, sizes.bloomHeight, hdr, false);
    wideReady = createTarget (wideA, sizes.wideWidth, sizes.wideHeight, hdr, false)
             && createTarget (wideB, sizes.wideWidth, sizes.wideHeight, hdr, false);
    // The pair is used in turns, so one half alone is of no use and is given back. Composite then
    // reads the narrow bloom in its place.
    if (! wideReady)
    {
        freeTarget (wideA);
        freeTarget (wideB);
    }
    backdropReady = createTarget (backdropA, sizes.backdropWidth, sizes.backdropHeight, hdr, false)
                 && createTarget (backdropB, sizes.backdropWidth, sizes.backdropHeight, hdr, false);
    if (! backdropReady)
    {
        freeTarget (backdropA);
        freeTarget (backdropB);
    }
}

void PerformanceRenderEngine::clearScreen (int width, int height)
{
    glBindFramebuffer (GL_FRAMEBUFFER, 0);
    glViewport (0, 0, width, height);
    glClearColor (0.0f, 0.0f, 0.0f, 1.0f);
    glClear (GL_COLOR_BUFFER_BIT);
}

//==============================================================================
void PerformanceRenderEngine::renderOpenGL (double displayScale)
{
    // Takes the view size from the same settings copy that the frame uses, so size and options
    // cannot come from two different calls of setSettings. The overload below gets its size from
    // the caller instead.
    const auto settings = getSettings();
    renderFrame (settings, settings.viewWidth, settings.viewHeight, displayScale);
}

void PerformanceRenderEngine::renderOpenGL (int componentWidth, int componentHeight, double displayScale)
{
    renderFrame (getSettings(), componentWidth, componentHeight, displayScale);
}

// The order matters: requests first, then the field's step, then the targets, then drawing. A
// request can change the grid's size or the seed, and the later steps compare against those to
// decide what to rebuild.
void PerformanceRenderEngine::renderFrame (const PerformanceEngineSettings& settings, int componentWidth, int componentHeight,
                                           double displayScale)
{
    const auto frameStart = juce::Time::getHighResolutionTicks();

    // exchange reads the request and resets it in one step, so it is served once and one that
    // arrives later is kept for the next frame. -1 stands for no request. The new tier resizes the
    // field's grid, and the energy texture follows further down.
    if (const auto tier = qualityRequest.exchange (-1); tier >= 0)
    {
        qualityTier = tier;
        field.resizeForQuality (tier);
        renderScale.setTier (tier);
    }
    // NaN marks the empty slot here, because every ordinary float, including 0, can be a real
    // offset.
    if (const auto offset = offsetFromRequest (exposureOffsetRequest.exchange (std::numeric_limits<float>::quiet_NaN())))
        field.exposureBias = *offset;
    if (const auto offset = offsetFromRequest (bloomOffsetRequest.exchange (std::numeric_limits<float>::quiet_NaN())))
        field.bloomBias = *offset;
    if (const auto enabled = bloomEnabledRequest.exchange (-1); enabled >= 0)
        bloomEnabled = enabled == 1;
    if (reseedRequest.exchange (false))
    {
        // Derives the next seed from the last, so a series of reseeds can be repeated from the
        // same start: a seed of 1 becomes 1015568748. Overflow wraps, as the arithmetic is
        // unsigned. The field gets the seed before reset runs, and the genome mesh notices the
        // difference when it is next drawn.
        seed = seed * 1664525u + 1013904223u;
        field.seed = seed;
        field.reset();
    }

    const auto now = juce::Time::getHighResolutionTicks();
    // A step is at most 0.05 seconds. After a pause of two seconds the field moves on by 0.05 and
    // does not jump, and a clock that ran backwards gives 0.
    const auto dt = (float) std::clamp (juce::Time::highResolutionTicksToSeconds (now - previousTicks), 0.0, 0.05);
    previousTicks = now;

    const auto updateStart = juce::Time::getHighResolutionTicks();
    // The pointer is loaded once into a local, so the null test and the read use the same
    // publisher even if setTelemetryPublisher runs in between. If no frame can be read, nothing is
    // applied and the field keeps its last input.
    if (const auto* publisher = telemetry.load())
    {
        PerformanceVisualTelemetryFrame frame;
        if (publisher->readTelemetryFrame (frame))
            field.applyTelemetry (frame);
    }
    field.step (dt);
    const auto updateMs = juce::Time::highResolutionTicksToSeconds (juce::Time::getHighResolutionTicks() - updateStart) * 1000.0;
    const auto signals = inspectorValuesOf (field);
    {
        const std::lock_guard<std::mutex> lock (semanticLock);
        inspectorValues = signals;
    }

    // The full size in pixels. It stays the size for clearing and for the final stretch even when
    // the frame is drawn smaller.
    const auto screen = renderTargetSizes (componentWidth, componentHeight, displayScale);

    // The field has been stepped by now, so an inactive view still keeps its values moving. Old
    // pick frames are dropped, since nothing on the screen matches them any more.
    if (! settings.active || ! contextReady || ! postReady)
    {
        pickFrames.clear();
        clearScreen (screen.frameWidth, screen.frameHeight);
        publishStatus (settings);
        return;
    }

    // At a reduced scale everything is drawn at that share of the screen's size and the
    // composite lands in a target of it; without that target the frame is drawn at full size.
    const auto scale = renderScale.getScale();
    auto sizes = screen;
    auto scaled = false;
    if (scale < 1.0f)
    {
        // The share is applied through the display scale, so all target sizes shrink together. The
        // existing target is kept if it already has the reduced size; otherwise it is created,
        // without HDR or depth, as it only receives the finished picture.
        const auto reduced = renderTargetSizes (componentWidth, componentHeight, displayScale * scale);
        scaled = (scaledFrame.framebuffer != 0 && scaledFrame.width == reduced.frameWidth && scaledFrame.height == reduced.frameHeight)
              || createTarget (scaledFrame, reduced.frameWidth, reduced.frameHeight, false, false);
        if (scaled)
            sizes = reduced;
    }
    // Gives the memory back once the engine draws at full size, and also covers the case where the
    // reduced target could not be made.
    if (! scaled)
        freeTarget (scaledFrame);
    drawnScale = scaled ? scale : 1.0f;
    allocateTargets (sizes);
    // The grid changes size with the quality tier, and glTexSubImage2D below can only write within
    // the storage that exists, so the texture is made again to match.
    if (energyTexture != 0 && (energyTextureWidth != field.gridWidth || energyTextureHeight != field.gridHeight))
    {
        glDeleteTextures (1, &energyTexture);
        energyTexture = makeTexture (field.gridWidth, field.gridHeight, GL_R32F, GL_RED, GL_FLOAT);
        energyTextureWidth = field.gridWidth;
        energyTextureHeight = field.gridHeight;
    }
    // The upload reads width times height floats straight from the vector. A grid of another
    // length is skipped, because GL would read past its end.
    if (energyTexture != 0 && (int) field.grid.size() == field.gridWidth * field.gridHeight)
    {
        glBindTexture (GL_TEXTURE_2D, energyTexture);
        glPixelStorei (GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D (GL_TEXTURE_2D, 0, 0, 0, field.gridWidth, field.gridHeight, GL_RED, GL_FLOAT, field.grid.data());
    }
    // Has to come before the scene is drawn, because the classic scene binds the atlas textures
    // and derives its uniforms from the upload state set here.
    updateAtlas();

    const auto renderStart = juce::Time::getHighResolutionTicks();
    bool regionActive = false;

    if (sceneReady)
    {
        bindPassTarget (scene.framebuffer, scene.width, scene.height);
        glDisable (GL_CULL_FACE);
        // The genome clears the target itself as it starts; the classic scene is cleared here.
        auto drawClassic = [&]
        {
            pickFrames.clear();
            glClearColor (0.0f, 0.0f, 0.0f, 1.0f);
            glClear (GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            drawClassicScene (scene.width, scene.height, settings.atlasProof);
        };

        if (settings.style == 1)
        {
            // The mesh depends on tier and seed, so it is rebuilt if either has changed or if it
            // is not on the GPU. Otherwise genomeReady keeps its value from the last attempt and
            // no work is done.
            if (genome != nullptr && genome->hasPrograms()
                && (! genome->isMeshResident() || genome->getQualityTier() != qualityTier || genome->getSeed() != (int32_t) seed))
            {
                juce::String error;
                genomeReady = genome->configureGenomeRenderer (qualityTier, (int32_t) seed, error);
                genomeStatus = genomeReady ? juce::String ("Genome 19 R2 structural material stack, mesh resident") : error;
                if (! genomeReady && fallbackReason.isEmpty())
                    fallbackReason = genomeStatus;
            }
            else if (genome == nullptr || ! genome->hasPrograms())
            {
                genomeReady = false;
            }

            // Tested after the rebuild, so a mesh that failed just now already falls back to the
            // classic scene in this same frame.
            if (genomeReady)
            {
                auto state = prepareGenomeFrame (settings, dt, regionActive);
                // The genome draws at the reduced size, but is told the scale and the real screen
                // size as well, so it can relate its pixels to those on the screen.
                state.pixelScale = scaled ? scale : 1.0f;
                state.screenWidth = screen.frameWidth;
                state.screenHeight = screen.frameHeight;
                glBindFramebuffer (GL_FRAMEBUFFER, scene.framebuffer);
                genome->drawGenome (scene.width, scene.height, state);
                // The pick data is moved into a shared, constant object. Someone who still holds
                // the previous frame can go on reading it while this one is published. Without new
                // data the old frame is cleared, so a pick never refers to an earlier picture.
                GenomePickFrame pick;
                if (genome->getPickFrames().readPickFrame (pick))
                    pickFrames.publish (std::make_shared<const GenomePickFrame> (std::move (pick)));
                else
                    pickFrames.clear();
            }
            else
            {
                drawClassic();
            }
        }
        else
        {
            drawClassic();
        }

        // Two rounds of a horizontal and a vertical pass, switching between the two targets. The
        // last one writes backdropB, which is the target composite reads, so the number of passes
        // cannot be made odd without changing that too.
        if (settings.style == 1 && backdropReady)
        {
            // Only the glass reads the backdrop: each pass draws what the glass bands need.
            const auto boxes = backdropBlurBoxes (sizes);
            blurPass (scene, backdropA, true, &boxes[0]);
            blurPass (backdropA, backdropB, false, &boxes[1]);
            blurPass (backdropB, backdropA, true, &boxes[2]);
            blurPass (backdropA, backdropB, false, &boxes[3]);
        }

        // The bright parts go into bloomA and are blurred twice along both axes. Each pass reads
        // one target and writes the other, so an even number of passes brings the result back to
        // bloomA, where composite looks for it.
        if (bloomEnabled && bloomReady)
        {
            // Active region colours lower both thresholds, from 1.08 to 1.03 and from 1.12 to
            // 1.08, so that slightly darker parts of the scene already reach the bloom.
            const auto t1 = regionActive ? 1.03f : 1.08f, t2 = regionActive ? 1.08f : 1.12f;
            brightPass (scene, bloomA, t1, 0.18f);
            blurPass (bloomA, bloomB, true);
            blurPass (bloomB, bloomA, false);
            blurPass (bloomA, bloomB, true);
            blurPass (bloomB, bloomA, false);
            // The wide bloom starts again from the scene and not from the narrow one, with its own
            // threshold and knee. Three pairs of passes end in wideA.
            if (wideReady)
            {
                brightPass (scene, wideA, t2, 0.28f);
                for (int i = 0; i < 3; ++i)
                {
                    blurPass (wideA, wideB, true);
                    blurPass (wideB, wideA, false);
                }
            }
        }

        const auto into = scaled ? &scaledFrame : nullptr;
        // A failed composite has drawn nothing, so the screen is cleared to black instead of
        // keeping undefined contents. It has also cleared postReady, so the following frames take
        // the early way out above.
        if (! composite (sizes, settings, regionActive, into))
            clearScreen (screen.frameWidth, screen.frameHeight);
        else if (into != nullptr)
            stretchOntoScreen (*into, screen.frameWidth, screen.frameHeight);
        ++framesRendered;
    }
    else
    {
        pickFrames.clear();
        clearScreen (screen.frameWidth, screen.frameHeight);
    }

    // The scale follows what the frame really cost, so its drawing is waited for (a driver
    // may run it after this call returns).
    const auto measured = renderScale.adapts() && sceneReady;
    // Waits only when the scale adapts and a scene was drawn. glFinish stops the CPU and GPU from
    // working side by side, so frames that do not need the measurement are spared it.
    if (measured)
        glFinish();
    const auto end = juce::Time::getHighResolutionTicks();
    const auto frameMs = juce::Time::highResolutionTicksToSeconds (end - frameStart) * 1000.0;
    if (measured)
        renderScale.update (frameMs);
    const auto renderMs = juce::Time::highResolutionTicksToSeconds (end - renderStart) * 1000.0;
    // Running averages in which a new frame counts for 8%: with an average of 16 ms, a frame of 41
    // ms gives 3.28 + 14.72 = 18 ms. The scale above is fed the raw time and not this average.
    frameAverageMs = 0.08 * frameMs + 0.92 * frameAverageMs;
    updateAverageMs = 0.08 * updateMs + 0.92 * updateAverageMs;
    renderAverageMs = 0.08 * renderMs + 0.92 * renderAverageMs;
    // Derived from the averaged time, so 20 ms reads as 50 frames per second. The test avoids a
    // division by zero before a time has been measured.
    field.framesPerSecond = frameAverageMs > 0.0 ? 1000.0 / frameAverageMs : 0.0;
    field.frameMs = frameAverageMs;
    field.renderMs = renderAverageMs;
    field.uploadMs = updateAverageMs;
    field.bloomEnabled = bloomEnabled && bloomReady;
    field.floatTargets = hdr;
    publishStatus (settings);
}

// Collects semantic data, settings and field values into one state for drawGenome, and reports
// through regionActive whether region colours are on, which the bloom thresholds and the composite
// also use. It needs a genome object, which the caller makes sure of by testing genomeReady.
GenomeFrameState PerformanceRenderEngine::prepareGenomeFrame (const PerformanceEngineSettings& settings, float, bool& regionActive)
{
    auto rungsMoved = false;
    {
        const std::lock_guard<std::mutex> lock (semanticLock);
        // Pending data is copied to the frame's own set under the lock, so the rest of the
        // function can read it without holding the lock and a caller of the setters waits only for
        // the copy.
        if (rungsDirty)
        {
            currentRungs = pendingRungs;
            currentRungsEnabled = pendingRungsEnabled;
            currentSourceToken = pendingSourceToken;
            currentLayoutToken = pendingLayoutToken;
            rungsDirty = false;
            rungsMoved = true;
        }
        if (runsDirty)
        {
            currentRuns = pendingRuns;
            currentRunCount = pendingRunCount;
            currentRunsEnabled = pendingRunsEnabled;
            pendingRuns.fill (RegionRun {});
            runsDirty = false;
        }
    }

    const auto semanticWanted = settings.semanticSurface && currentRungsEnabled;
    // The rungs are handed to the genome only when the data or the switch has changed, not in
    // every frame. Both must be watched: turning the surface off brings no new data but still has
    // to reach the genome.
    if (rungsMoved || semanticWanted != semanticHandedOver)
    {
        genome->setSemanticRungs (currentRungs, currentSourceToken, currentLayoutToken, semanticWanted);
        semanticHandedOver = semanticWanted;
    }

    const auto time = (float) field.elapsedSeconds;
    // Uses the field's clock and keeps its own last time. A negative last time gives a step of
    // 0.016. If the field's time goes back, the step is 0, and after a long spell in the classic
    // style it is at most 0.1.
    const auto dt = lastGenomeTime < 0.0f ? 0.016f : std::clamp (time - lastGenomeTime, 0.0f, 0.1f);
    lastGenomeTime = time;

    const auto signals = inspectorValuesOf (field);
    // The target is mostly led by space: flow drive and space both at 1 give 0.035 + 0.115 = 0.15.
    // It rises over roughly 0.8 seconds and fades over about 2.2, so the background changes
    // slowly.
    atmosphere = follow (atmosphere, std::clamp (0.035f * signals.flowDrive + 0.115f * field.space, 0.0f, 0.34f), dt, 1.2f, 0.46f);
    // The stronger of the held onset and 32% of the amplitude. A steady loud sound therefore keeps
    // some of the effect after the onset has faded: amplitude 1 with an onset of 0.2 gives 0.32.
    const auto g = std::max (0.32f * field.amplitude, signals.noteAttackBurst);
    // A weighted sum whose weights add up to more than 1, hence the clamp. An energy of 0.5 with a
    // note part of 0.32 and the rest at 0 gives 0.15 + 0.25, about 0.4.
    const auto activityTarget = std::clamp (0.3f * field.energy + 0.78f * g + 0.24f * field.flow + 0.12f * field.texture
                                                + 0.1f * field.shimmer,
                                            0.0f, 1.0f);
    // Rises within about 0.13 seconds but takes about a second to fall, so short gaps between
    // notes do not make the picture flicker.
    activity = follow (activity, activityTarget, dt, 7.5f, 1.05f);

    GenomeFrameState state;
    state.time = time;
    state.morph = field.morph;
    state.energy = field.energy;
    state.texture = field.texture;
    state.space = field.space;
    state.backgroundAtmosphere = clamp01 (atmosphere);
    state.pulse = field.flow;
    state.chaos = field.chaos;
    state.shimmer = field.shimmer;
    state.glintEnergy = field.glintEnergy;
    state.noteAttack = settings.noteRungs ? g : 0.0f;
    state.activityEnvelope = activity;
    state.exposure = field.exposure;
    state.camera = settings.camera;
    // The offset grows by 0.085 radians per second, a full turn in about 74 seconds. It is kept
    // while the orbit is off, so the view stays where it stopped and does not spring back.
    if (settings.orbitStateBits == 1)
        orbitYawOffset += 0.085f * dt;
    state.camera.orbitYawOffsetRadians = orbitYawOffset;
    state.sharpSpecular = settings.sharpSpecular ? 1 : 0;

    // All three conditions are needed: the surface wanted, the runs enabled, and at least one run.
    // Otherwise the state's region fields keep their defaults.
    regionActive = settings.semanticSurface && currentRunsEnabled && currentRunCount > 0;
    if (regionActive)
    {
        state.regionMassColourEnabled = 1;
        state.regionRunCount = std::min (currentRunCount, 24);
        state.focusS01 = settings.focusS01;
        state.selectedS01 = settings.selectedS01;
        state.semanticFocusSlot = settings.semanticFocusSlot;
        state.semanticSelectedSlot = settings.semanticSelectedSlot;
        // All 24 slots are filled, and regionRunCount tells how many of them count. A run takes
        // four floats in both arrays, so run 2 fills entries 8 to 11. Positions and colours are
        // held to 0 to 1, while intensity may go up to 2.
        for (size_t i = 0; i < 24; ++i)
        {
            const auto& run = currentRuns[i];
            state.regionRunData[i * 4 + 0] = clamp01 (run.start);
            state.regionRunData[i * 4 + 1] = clamp01 (run.end);
            state.regionRunData[i * 4 + 2] = run.enabled ? 1.0f : 0.0f;
            state.regionRunData[i * 4 + 3] = run.spare;
            state.regionRunColours[i * 4 + 0] = clamp01 (run.r);
            state.regionRunColours[i * 4 + 1] = clamp01 (run.g);
            state.regionRunColours[i * 4 + 2] = clamp01 (run.b);
            state.regionRunColours[i * 4 + 3] = std::clamp (run.intensity, 0.0f, 2.0f);
        }
    }
    return state;
}

// Brings the wavetable textures in line with the latest table. The revision decides whether an
// upload is needed, so unchanged data costs no GL work, and the upload state tells the shader
// values and the status what became of it.
void PerformanceRenderEngine::updateAtlas()
{
    // Only a replaced table raises the revision. Other outcomes of the merge may still update
    // atlas, but the samples on the GPU are not sent again for them.
    if (wavetables.take (atlas) == WavetableMerge::replaced)
        ++atlasRevision;

    // The state becomes missing although older textures may still exist. They are left in place
    // and can be used again if the next table has the same size.
    if (! isUploadableWavetable (atlas))
    {
        atlasUploadState = atlasMissing;
        return;
    }
    if (atlasRevision == uploadedAtlasRevision && atlasWavetableTexture != 0)
        return; // uploaded (or tried) with this revision and size

    const auto frames = atlas.frameCount, samples = atlas.samplesPerFrame;
    // Errors from earlier calls would otherwise be blamed on this upload. The limit of 32 keeps
    // the loop finite when a driver goes on reporting errors, as it may without a usable context.
    for (int i = 0; i < 32 && glGetError() != GL_NO_ERROR; ++i) {} // the error flag now tells of this upload only

    // One row holds one frame and one column one sample, so 64 frames of 2048 samples make a
    // texture 2048 wide and 64 high. The metrics texture has a single row with four floats for
    // each frame. Both are replaced together, so their frame counts agree.
    if (atlasWavetableTexture == 0 || atlasTextureFrames != frames || atlasTextureSamples != samples)
    {
        releaseAtlasTextures();
        atlasWavetableTexture = makeTexture (samples, frames, GL_R32F, GL_RED, GL_FLOAT);
        atlasMetricsTexture = makeTexture (frames, 1, GL_RGBA32F, GL_RGBA, GL_FLOAT);
        atlasTextureFrames = frames;
        atlasTextureSamples = samples;
    }
    // Stale is the state until the upload is known to have worked. It must be set after
    // releaseAtlasTextures, which sets it to missing.
    atlasUploadState = atlasStale;
    glPixelStorei (GL_UNPACK_ALIGNMENT, 1);
    glBindTexture (GL_TEXTURE_2D, atlasWavetableTexture);
    glTexSubImage2D (GL_TEXTURE_2D, 0, 0, 0, samples, frames, GL_RED, GL_FLOAT, atlas.samples.data());
    glBindTexture (GL_TEXTURE_2D, atlasMetricsTexture);
    glTexSubImage2D (GL_TEXTURE_2D, 0, 0, 0, frames, 1, GL_RGBA, GL_FLOAT, atlas.frameTuples.data());
    glBindTexture (GL_TEXTURE_2D, 0);
    // Recorded before the error check, so a failed upload is not tried again in every frame. The
    // state then stays stale until a new revision arrives or the textures are released.
    uploadedAtlasRevision = atlasRevision;
    ++atlasUploads;
    if (glGetError() == GL_NO_ERROR)
        atlasUploadState = atlasUploaded;
}

void PerformanceRenderEngine::releaseAtlasTextures()
{
    for (auto* texture : { &atlasWavetableTexture, &atlasMetricsTexture })
    {
        if (*texture != 0)
            glDeleteTextures (1, texture);
        *texture = 0;
    }
    atlasTextureFrames = atlasTextureSamples = 0;
    // Forgetting the uploaded revision together with the textures makes the next updateAtlas send
    // the table again, for example after the context was replaced, even though the table itself
    // did not change.
    uploadedAtlasRevision = 0;
    atlasUploadState = atlasMissing;
}

// Hands the field's whole state to the scene shader and draws one triangle over the bound target.
// It neither binds nor clears that target, so the caller has to do both first.
void PerformanceRenderEngine::drawClassicScene (int width, int height, bool atlasProof)
{
    auto& program = postPrograms[scenePost];
    program.use();
    program.setVec2 ("uResolution", (float) width, (float) height);
    program.setFloat ("uTime", (float) field.elapsedSeconds);
    // A float holds whole numbers exactly only up to 16777216, and a full seed can be larger. The
    // remainder stays below 100000 and arrives exactly: 4294967295 becomes 67295.
    program.setFloat ("uSeed", (float) (field.seed % 100000u));
    program.setFloat ("uQuality", (float) qualityTier);
    program.setFloatArray ("uMacros", field.macroValue.data(), 8);
    program.setFloatArray ("uMacroVelocity", field.macroVelocity.data(), 8);
    program.setVec4 ("uAudioState0", field.amplitude, field.cutoff, field.resonance, field.fmActivity);
    program.setVec4 ("uAudioState1", field.warp, field.mutate, field.unisonSpread, field.unisonVoices);
    program.setVec4 ("uAudioState2", field.parallaxWidth, field.parallaxDepth, field.fractureGate, field.modWheel);
    program.setVec4 ("uAudioState3", field.transient, field.warpActivity, field.mutateActivity, field.fractureEvent);
    program.setFloat ("uShimmer", field.shimmer);
    program.setFloat ("uGlintEnergy", field.glintEnergy);
    program.setFloat ("uPulseEnergy", field.pulseEnergy);
    program.setFloat ("uMorph", field.morph);
    program.setFloat ("uEnergy", field.energy);
    program.setFloat ("uTexture", field.texture);
    program.setFloat ("uSpace", field.space);
    program.setFloat ("uFlow", field.flow);
    program.setFloat ("uChaos", field.chaos);
    bindTextureUnit (2, energyTexture);
    program.setSampler ("uEnergyField", 2);
    bindTextureUnit (3, atlasWavetableTexture);
    program.setSampler ("uAtlasWavetableTex", 3);
    bindTextureUnit (4, atlasMetricsTexture);
    program.setSampler ("uAtlasFrameMetricsTex", 4);
    // These values take in the upload state and the proof switch as well as the table.
    // publishStatus calls the same function, so the overlay reports the frame and confidence that
    // the shader was given.
    const auto atlasValues = genomeAtlasUniforms (atlas, atlasUploadState, atlasProof);
    program.setFloat ("uAtlasPreviewHybridEnabled", atlasValues.previewHybridEnabled);
    program.setFloat ("uAtlasAvailable", atlasValues.available);
    program.setFloat ("uAtlasTruthMode", atlasValues.truthMode);
    program.setFloat ("uAtlasConfidence", atlasValues.confidence);
    program.setFloat ("uAtlasActiveFrame01", atlasValues.activeFrame01);
    program.setFloat ("uAtlasActiveFrameIndex", atlasValues.activeFrameIndex);
    program.setFloat ("uAtlasActiveFrameTrust", atlasValues.activeFrameTrust);
    program.setFloat ("uAtlasStructureClass", atlasValues.structureClass);
    program.setFloat ("uAtlasContinuity", atlasValues.continuity);
    program.setFloat ("uAtlasRoughness", atlasValues.roughness);
    program.setFloat ("uAtlasFlatness", atlasValues.flatness);
    program.setFloat ("uAtlasVolatility", atlasValues.volatility);
    program.setFloat ("uAtlasShellWorthiness", atlasValues.shellWorthiness);
    program.setFloat ("uAtlasCanUseShell", atlasValues.canUseShell);
    program.setFloat ("uAtlasCanUseDepthShowcase", atlasValues.canUseDepthShowcase);
    program.setVec2 ("uAtlasDimensions", atlasValues.samplesPerFrame, atlasValues.frameCount);
    program.setFloat ("uShowChrome", 0.0f);
    // Makes unit 0 active again, since uploads in later frames bind their textures without
    // choosing a unit and would otherwise change one of those set above.
    glActiveTexture (GL_TEXTURE0);
    drawFullScreenTriangle (fullScreenArray);
}

// The viewport is the destination's, so this pass also scales the scene to the bloom target's
// size. Both thresholds come from the caller, because the narrow and the wide bloom use different
// ones.
void PerformanceRenderEngine::brightPass (const RenderTarget& source, RenderTarget& destination, float threshold, float softKnee)
{
    bindPassTarget (destination.framebuffer, destination.width, destination.height);
    auto& program = postPrograms[brightPost];
    program.use();
    bindTextureUnit (0, source.colour);
    program.setSampler ("uScene", 0);
    program.setFloat ("uThreshold", threshold);
    program.setFloat ("uSoftKnee", softKnee);
    drawFullScreenTriangle (fullScreenArray);
}

// Blurs along one axis, so a full blur takes a horizontal and a vertical call. Source and
// destination must be different targets, since GL leaves the result undefined when a pass samples
// the texture it draws into. With boxes, only those parts of the destination are written.
void PerformanceRenderEngine::blurPass (const RenderTarget& source, RenderTarget& destination, bool horizontal,
                                        const std::array<std::array<int, 4>, 2>* boxes)
{
    bindPassTarget (destination.framebuffer, destination.width, destination.height);
    auto& program = postPrograms[blurPost];
    program.use();
    bindTextureUnit (0, source.colour);
    program.setSampler ("uInput", 0);
    // The step is one texel of the source, not of the destination, because that is the texture
    // being sampled. A source of 640 by 360 gives 1/640 and 1/360, and the first backdrop pass
    // uses the scene's own size.
    program.setVec2 ("uTexel", 1.0f / (float) source.width, 1.0f / (float) source.height);
    program.setVec2 ("uDirection", horizontal ? 1.0f : 0.0f, horizontal ? 0.0f : 1.0f);
    if (boxes != nullptr)
        drawFullScreenTriangleInBoxes (fullScreenArray, *boxes);
    else
        drawFullScreenTriangle (fullScreenArray);
}

// Joins the scene with bloom, depth and backdrop, and writes to the given target, or to the screen
// for null. Returns false, with nothing drawn, when a shader build it needs has failed.
bool PerformanceRenderEngine::composite (const RenderTargetSizes& sizes, const PerformanceEngineSettings& settings, bool regionActive,
                                         const RenderTarget* into)
{
    CompositeInputs in;
    in.exposure = field.exposure;
    in.bloomStrength = field.bloomStrength;
    in.bloomEnabled = bloomEnabled;
    in.bloomReady = bloomReady;
    in.wideReady = wideReady;
    in.regionColouringActive = regionActive;
    in.depthOfField = settings.depthOfField;
    in.sceneHasDepthTexture = scene.depthTexture != 0;
    in.space = field.space;
    in.cameraDistance = settings.camera.distance;
    in.groundStage = settings.groundStage;
    in.backdropReady = backdropReady;
    in.style = settings.style;
    in.time = (float) field.elapsedSeconds;
    in.frameWidth = scene.width;
    in.frameHeight = scene.height;
    const auto v = compositeValues (in);

    // The program carries only the stages these values switch on; it is built again when they
    // change. While the glass is on, a second build without it draws where the glass cannot reach.
    auto& program = postPrograms[compositePost];
    const auto switches = compositeSwitches (v);
    const auto outsideSwitches = compositeSwitchesOutsideGlass (switches);
    // The two switch strings differ only when the glass is among the stages switched on, so
    // comparing them answers whether the second build is needed at all.
    const auto glassOn = outsideSwitches != switches;
    auto ensureBuilt = [&] (PerformanceShaderProgram& built, const std::string& wanted)
    {
        juce::String error;
        // A program that is ready and has the wanted switches is reused, so compiling happens only
        // when a stage goes on or off. A failed build clears postReady, which stops later frames
        // from trying to draw with it.
        if ((wanted == built.getSwitches() && built.isReady()) || built.build (error, wanted))
            return true;
        postReady = false;
        if (fallbackReason.isEmpty())
            fallbackReason = error;
        return false;
    };
    if (! ensureBuilt (program, switches) || (glassOn && ! ensureBuilt (compositeOutsideGlass, outsideSwitches)))
        return false;

    bindPassTarget (into != nullptr ? into->framebuffer : 0, sizes.frameWidth, sizes.frameHeight);
    bindTextureUnit (0, scene.colour);
    // Each unit gets a texture even if its own target is absent. The wide bloom falls back to the
    // narrow one and then to the scene, so no sampler is left with what an earlier pass had bound
    // there.
    bindTextureUnit (1, bloomReady ? bloomA.colour : scene.colour);
    bindTextureUnit (2, wideReady ? wideA.colour : bloomReady ? bloomA.colour : scene.colour);
    bindTextureUnit (3, scene.depthTexture != 0 ? scene.depthTexture : scene.colour);
    bindTextureUnit (4, backdropReady ? backdropB.colour : scene.colour);
    for (auto* drawing : { &program, glassOn ? &compositeOutsideGlass : nullptr })
        if (drawing != nullptr)
        {
            drawing->use();
            setCompositeUniforms (*drawing, v);
        }
    drawComposite (program, glassOn ? &compositeOutsideGlass : nullptr, sizes.frameWidth, sizes.frameHeight, fullScreenArray);
    glActiveTexture (GL_TEXTURE0);
    glBindVertexArray (0);
    return true;
}

// Copies the reduced picture over the whole screen with linear filtering, for instance from 1440
// by 810 to 1920 by 1080. Reading and drawing need separate bindings for this, and both go back to
// the default framebuffer afterwards.
void PerformanceRenderEngine::stretchOntoScreen (const RenderTarget& source, int width, int height)
{
    glBindFramebuffer (GL_READ_FRAMEBUFFER, source.framebuffer);
    glBindFramebuffer (GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer (0, 0, source.width, source.height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer (GL_FRAMEBUFFER, 0);
    glViewport (0, 0, width, height);
}

// Gathers the status in a local object and takes the lock only for the final move. Readers thus
// get one complete frame's values, and are not held up while the strings and counts are collected.
void PerformanceRenderEngine::publishStatus (const PerformanceEngineSettings& settings)
{
    PerformanceEngineStatus s;
    s.contextReady = contextReady;
    s.postReady = postReady;
    s.genomeReady = genomeReady;
    s.hdr = hdr;
    s.bloomReady = bloomReady;
    s.wideReady = wideReady;
    s.backdropReady = backdropReady;
    s.sceneDepthTexture = scene.depthTexture != 0;
    s.bloomEnabled = bloomEnabled;
    s.genomeStatus = genomeStatus;
    s.fallbackReason = fallbackReason;
    s.glVersion = glVersion;
    s.glslVersion = glslVersion;
    s.renderer = rendererName;
    s.qualityTier = qualityTier;
    s.renderScale = drawnScale;
    s.sceneWidth = scene.width;
    s.sceneHeight = scene.height;
    s.seed = seed;
    s.framesPerSecond = field.framesPerSecond;
    s.frameMs = frameAverageMs;
    s.updateMs = updateAverageMs;
    s.renderMs = renderAverageMs;
    s.particleCount = field.particleCount;
    s.nodeCount = field.nodeCount;
    s.fieldWidth = field.gridWidth;
    s.fieldHeight = field.gridHeight;
    s.style = settings.style;
    s.autoOrbit = settings.autoOrbit;
    s.noteRungs = settings.noteRungs;
    s.depthOfField = settings.depthOfField;
    s.groundStage = settings.groundStage;
    s.semanticSurface = settings.semanticSurface;
    s.atlasProof = settings.atlasProof;
    s.hasGenomeRenderer = genome != nullptr;
    // The genome is absent before the context is created and after it closes, and the mesh counts
    // then keep their defaults. hasGenomeRenderer lets the overlay leave its mesh line out in that
    // case.
    if (genome != nullptr)
    {
        const auto& mesh = genome->getMesh();
        s.strandSamples = (int) mesh.strandSamples.size();
        s.backboneVertices = (int) mesh.backboneVertices.size();
        s.rungVertices = (int) mesh.rungVertices.size();
        s.nodes = (int) mesh.nodes.size();
    }
    s.framesRendered = framesRendered;
    const auto atlasValues = genomeAtlasUniforms (atlas, atlasUploadState, settings.atlasProof);
    s.atlasPresent = atlas.valid;
    s.atlasRealFrames = atlas.valid && atlas.realFrames;
    s.atlasFrameCount = atlas.frameCount;
    s.atlasSamplesPerFrame = atlas.samplesPerFrame;
    // Without a valid table the tag is not read and class 1 is reported in its place.
    s.atlasClass = atlas.valid ? atlas.analysisTag : 1;
    s.atlasActiveFrame = (int) atlasValues.activeFrameIndex;
    s.atlasConfidence = atlasValues.confidence;
    s.atlasUploadState = atlasUploadState;
    s.atlasUploads = atlasUploads;

    const std::lock_guard<std::mutex> lock (statusLock);
    status = std::move (s);
}

} // namespace orvane::performance
