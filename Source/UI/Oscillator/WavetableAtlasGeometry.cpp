/*
 * Turns an incoming preview into drawable geometry in three stages chained by dirty flags.
 * resampleFrameStack fills displayStack, rebuildFramePaths projects that stack through the current
 * camera, and rebuildSurfacePatches builds triangles from the projected points. They must run in
 * that order, because each stage reads what the one before it left in the members and marks the
 * next one dirty. The camera is rebuilt from the policy decision, visual grammar, showcase plan
 * and animation state whenever the paths are, and fitting it also writes fitState. Each stage
 * returns at once when its own flag is clear.
 */
#include "WavetableAtlasVisualizer.h"

// The atlas visualizer's camera and frame-stack geometry: the camera the render policy
// chooses, its fit into the plot rectangle, the display stack resampled from the incoming
// one, the projected frame paths and the shell's triangles.

namespace orvane::ui
{
namespace
{
// Reads the host recorded in the policy decision, which the camera code uses. Stack density and
// patch steps test the separate hostProfile member instead, so a change to one does not reach the
// other.
bool isPrismDecision (const AtlasPolicyDecision& d) noexcept
{
    return d.host == 1;
}

} // namespace

// Sets the alpha outright rather than scaling the colour's existing alpha. The negated comparison
// also sends NaN to fully transparent, so no NaN reaches the rounding. For example, 0.25 gives
// 63.75, which rounds to 64.
juce::Colour atlasTone (juce::Colour colour, float alpha) noexcept
{
    if (! (alpha > 0.0f))
        return colour.withAlpha ((juce::uint8) 0);

    if (alpha >= 1.0f)
        return colour.withAlpha ((juce::uint8) 255);

    return colour.withAlpha ((juce::uint8) juce::roundToInt (alpha * 255.0f));
}

// Presents the telemetry as one numbered list. The values array is consulted first, so the named
// cases answer only for numbers at or past its size. Words 20 to 23 map to auxValues 0 to 3; a
// negative or otherwise unknown word yields 0 instead of an out-of-range read.
float atlasMetricWord (const WavetableAtlasTelemetry& m, int word) noexcept
{
    if (juce::isPositiveAndBelow (word, WavetableAtlasTelemetry::numValues))
        return m.values[(size_t) word];

    switch (word)
    {
        case 14: return (float) m.unisonVoices;
        case 15: return m.positionSpeed;
        case 16: return m.positionAcceleration;
        case 17: return m.valueSpeedA;
        case 18: return m.valueSpeedB;
        case 19: return m.activity;
        default: break;
    }

    return juce::isPositiveAndBelow (word - 20, 4) ? m.auxValues[(size_t) (word - 20)] : 0.0f;
}

// Limits the smoothed metric to 0..1 so that callers can use it directly as a blend weight. A
// negative reading therefore counts as 0.
float WavetableAtlasVisualizer::smoothedWord (int word) const noexcept
{
    return atlasClamp (atlasMetricWord (smoothedMetrics, word), 0.0f, 1.0f);
}

// Prefers the explicitly selected frame, but only when the detail tier is non-zero, the preview
// holds real frames and the index lies inside that preview's own count. Otherwise the animated
// morph picks the frame: with 24 frames and a morph of 0.5, 11.5 rounds to 12. An invalid stack
// gives 0.
int WavetableAtlasVisualizer::activeFrameIndex() const noexcept
{
    if (! displayStack.validate())
        return 0;

    const auto& chosen = chosenPreview();

    if (policyDecision.detailTier != 0 && chosen.isRealFramePreview()
        && juce::isPositiveAndBelow (chosen.selectedFrame, chosen.frameCount))
        return chosen.selectedFrame;

    const auto frames = displayStack.frameCount;
    // With a single frame the floor of 1 can round to index 1, which the limit on the next line
    // brings back to 0.
    const auto index = (int) std::lround ((float) std::max (frames - 1, 1) * atlasClamp (animation.animatedMorph, 0.0f, 1.0f));
    return juce::jlimit (0, frames - 1, index);
}

//==============================================================================
AtlasCamera WavetableAtlasVisualizer::fitCamera (AtlasCamera camera, juce::Rectangle<float> area)
{
    if (! presentationFlags[AtlasFlag::cameraV2Fit])
    {
        fitState = {};
        return camera;
    }

    const bool isometric = cameraOverride == 1;
    const bool showcaseTemplate = policyDecision.templateProfile != 0;
    auto fit = computeFitScale (camera, area, fitTuning, isometric, showcaseTemplate);

    if (! fit.ok)
    {
        fitState = fit;
        return camera;
    }

    camera.zoomX *= fit.scaleX;
    camera.zoomY *= fit.scaleY;

    // Captures camera and fit by reference, so it has to be called after an offset is edited.
    // Empty bounds leave the previous measurements in fit; the floors of 1 keep a zero-sized area
    // from dividing by zero.
    const auto remeasure = [&] {
        const auto bounds = projectedBounds (camera, area, showcaseTemplate);

        if (bounds.isEmpty())
            return bounds;

        fit.projectedBounds = bounds;
        fit.coverageX = bounds.getWidth() / std::max (area.getWidth(), 1.0f);
        fit.coverageY = bounds.getHeight() / std::max (area.getHeight(), 1.0f);
        return bounds;
    };

    if (const auto bounds = projectedBounds (camera, area, showcaseTemplate); ! bounds.isEmpty())
    {
        const auto gain = atlasClamp (fitTuning.recentringGain, 0.0f, 1.0f);
        // Converts a pixel error into camera offset units by dividing by half the area times the
        // zoom. An error of 10 pixels in a 400 pixel wide area at zoom 1 gives 10 / 200 = 0.05,
        // then scaled by the gain. The vertical line subtracts because screen y grows downward
        // while offsetY works the other way.
        camera.offsetX += (area.getCentreX() - bounds.getCentreX())
                          / std::max (area.getWidth() * 0.5f * std::max (camera.zoomX, 0.05f), 1.0f) * gain;
        camera.offsetY -= (area.getCentreY() - bounds.getCentreY())
                          / std::max (area.getHeight() * 0.5f * std::max (camera.zoomY, 0.05f), 1.0f) * gain;
        remeasure();
    }

    // Applied after recentring, which would otherwise pull part of the bias back out. The value is
    // held to 0.12 either way, then doubled and divided by the zoom: 0.05 at zoom 1 lowers offsetY
    // by 0.1.
    const auto bias = atlasClamp (isometric ? fitTuning.isometricVerticalBias : fitTuning.standardVerticalBias, -1.0e6f, 1.0e6f);

    if (std::abs (bias) > 0.0001f)
    {
        camera.offsetY -= juce::jlimit (-0.12f, 0.12f, bias) * 2.0f / std::max (camera.zoomY, 0.25f);
        remeasure();
    }

    // Stored last so that fitState carries the coverage measured after both offset changes.
    fitState = fit;
    return camera;
}

// Starts from fixed isometric values and layers showcase, reduced-fidelity and framing adjustments
// on top before fitting. It reads no animation state, so shimmer and drift do not move this
// camera.
AtlasCamera WavetableAtlasVisualizer::buildIsometricCamera (juce::Rectangle<float> plot)
{
    const auto& d = policyDecision;
    const auto& g = visualGrammar;
    const bool prism = isPrismDecision (d);

    AtlasCamera c;
    c.yaw = 45.0f;
    // The magnitude is arctan(1 / sqrt 2) in degrees, which together with the 45 degree yaw gives
    // the classic isometric view.
    c.pitch = -35.264f;
    c.roll = 0.0f;
    c.fieldOfView = 24.5f;
    c.nearPlane = 0.1f;
    c.farPlane = 10.0f;
    c.offsetX = 0.0f;
    c.distance = prism ? 3.48f : 3.34f;
    c.offsetY = prism ? -0.02f : -0.01f;
    c.widthScale = prism ? 2.12f : 2.14f;
    c.heightScale = prism ? 1.08f : 1.09f;
    c.depthScale = prism ? 1.2f : 1.24f;
    c.perspective = prism ? 0.14f : 0.12f;

    // Both zooms share this factor, and its narrow range lets the policy and grammar scales change
    // the size by only a few percent: a product of 1.2 is cut to 1.06.
    const auto z = atlasClamp (d.cameraScales[0] * g.cameraScale1, 0.98f, 1.06f);
    c.zoomX = z * (prism ? 1.38f : 1.3f);
    c.zoomY = z * (prism ? 1.38f : 1.32f);

    if (showcasePlan.showcaseActive)
    {
        c.distance += prism ? 0.03f : 0.02f;
        c.zoomX *= 1.01f;
        c.zoomY *= 1.01f;
    }

    if (d.reducedFidelity)
    {
        c.distance += 0.06f;
        c.depthScale *= 0.95f;
        c.zoomX *= 0.98f;
        c.zoomY *= 0.98f;
    }

    if (presentationFlags[AtlasFlag::cameraV2Framing])
    {
        c.widthScale *= prism ? 1.02f : 1.03f;
        // Assigned, not added, so the distance changes from the showcase and reduced-fidelity
        // steps do not survive when this flag is on. The scale and zoom changes do, because those
        // lines multiply.
        c.distance = prism ? 3.3f : 3.2f;
        c.heightScale *= 1.04f;
        c.depthScale *= prism ? 1.18f : 1.21f;
        c.zoomX *= prism ? 1.08f : 1.1f;
        c.zoomY *= prism ? 1.08f : 1.1f;
        c.offsetY -= prism ? 0.006f : 0.004f;
    }

    return fitCamera (c, plot);
}

// The shown view scale goes on after the policy camera has been fitted. Applied earlier, the fit
// would measure it and work against it. As a result fitState describes the camera before this
// extra zoom and offset.
AtlasCamera WavetableAtlasVisualizer::buildCamera()
{
    auto camera = buildPolicyCamera();
    const auto framing = getShownViewScale();
    camera.offsetY += framing.offsetY;
    camera.zoomX *= framing.scaleX;
    camera.zoomY *= framing.scaleY;
    return camera;
}

// Works on local yaw, pitch (p), distance (gDist), field of view (m) and zooms (zx, zy), and
// writes them to the camera at the end. The blocks depend on their order: base, host, template
// limits, showcase, animation, reduced fidelity, projection flag, final scaling. Many of them
// clamp or overwrite what came before, so moving one changes the picture.
AtlasCamera WavetableAtlasVisualizer::buildPolicyCamera()
{
    const auto plot = computeLayout().plot;

    if (cameraOverride == 1)
        return buildIsometricCamera (plot);

    const auto& d = policyDecision;
    const auto& g = visualGrammar;
    const auto& s = showcasePlan;
    const bool prism = isPrismDecision (d);
    const bool depthShowcase = d.templateProfile != 0;

    // Base by projection: AnalyticFlat, BalancedCamera, PremiumCamera.
    struct Base
    {
        float yawBase, pitch, distance, fieldOfView, width, height, depth, perspective;
    };

    static constexpr Base bases[] = { { 6.0f, -8.0f, 3.35f, 28.0f, 2.0f, 1.08f, 0.88f, 0.22f },
                                      { 2.0f, -18.0f, 2.85f, 33.0f, 2.08f, 1.12f, 1.2f, 0.95f },
                                      { 1.0f, -23.0f, 2.58f, 36.5f, 2.14f, 1.18f, 1.34f, 1.0f } };
    // Projection 0 takes the first row and 2 the third; every other value falls back to the middle
    // row, so the index stays within the table.
    const auto& base = bases[d.projection == 0 ? 0 : d.projection == 2 ? 2
                                                                       : 1];

    AtlasCamera c;
    c.nearPlane = 0.1f;
    c.farPlane = 10.0f;
    c.offsetX = 0.0f;
    c.widthScale = base.width;
    c.heightScale = base.height;
    c.depthScale = base.depth;
    c.perspective = base.perspective;
    auto p = base.pitch, gDist = base.distance, m = base.fieldOfView;
    auto zx = materialTuning[0], zy = materialTuning[1];

    if (d.projection == 2)
    {
        zx *= 0.98f;
        zy *= 1.06f;
    }

    float yawOffset, offsetBase;

    if (prism)
    {
        yawOffset = 0.0f;
        gDist += 0.1f * g.cameraScale2;
        p -= 2.0f;
        c.widthScale *= 0.95f;
        c.heightScale *= 0.93f;
        zx *= 0.95f;
        zy *= 0.94f;
        offsetBase = -0.018f;
    }
    else
    {
        // A cameraScale6 of 1 leaves an offset of 5 degrees, and each 0.1 above or below that
        // shifts the yaw by 0.15.
        yawOffset = (g.cameraScale6 - 1.0f) * 1.5f + 5.0f;
        offsetBase = 0.008f;
    }

    auto yaw = yawOffset + base.yawBase;

    // Without a depth template the view is flattened into narrow ranges. For the middle base row
    // on a prism host, yaw 2 becomes 0.72 * 2 + 0.65 = 2.09, pitch -20 becomes -12.4 and field of
    // view 33 becomes 30.9, all inside their limits.
    if (! depthShowcase)
    {
        if (prism)
        {
            yaw = juce::jlimit (0.9f, 2.2f, 0.72f * yaw + 0.65f);
            p = juce::jlimit (-13.0f, -9.0f, 0.62f * p);
            m = juce::jlimit (30.0f, 33.0f, m - 2.1f);
            gDist += 0.14f;
            offsetBase = -0.008f;
            c.depthScale *= 0.84f;
            zy *= 0.96f;
            zx *= 1.02f;
        }
        else
        {
            yaw = juce::jlimit (1.6f, 4.2f, 0.74f * yaw);
            p = juce::jlimit (-14.0f, -10.0f, 0.72f * p);
            m = juce::jlimit (31.0f, 34.0f, m - 1.8f);
            gDist += 0.1f;
            offsetBase = 0.004f;
            c.depthScale *= 0.88f;
            zy *= 0.98f;
        }
    }

    // The yaw is limited again here because it is rescaled, while pitch, distance and field of
    // view only shift. The full hero tier gets the larger shifts and also alters width, height
    // and, on prism hosts, the zooms.
    if (s.showcaseActive)
    {
        if (s.renderTier == (int) AtlasRenderTier::fullHero)
        {
            if (prism)
            {
                yaw = juce::jlimit (1.0f, 2.0f, 0.9f * yaw);
                p -= 1.2f;
                c.depthScale *= 1.1f;
                c.widthScale *= 0.97f;
                c.heightScale *= 1.02f;
                m += 0.6f;
                gDist += 0.12f;
                zx *= 0.98f;
                zy *= 0.99f;
            }
            else
            {
                yaw = juce::jlimit (1.8f, 3.6f, 0.96f * yaw);
                p -= 0.6f;
                c.widthScale *= 0.99f;
                c.heightScale *= 1.01f;
                m += 0.4f;
                gDist += 0.08f;
                c.depthScale *= 1.04f;
            }
        }
        else if (prism)
        {
            yaw = juce::jlimit (1.0f, 2.0f, 0.9f * yaw);
            p -= 1.2f;
            m += 0.2f;
            c.depthScale *= 1.04f;
            gDist += 0.08f;
        }
        else
        {
            yaw = juce::jlimit (1.8f, 3.6f, 0.94f * yaw);
            p -= 0.6f;
            m += 0.1f;
            c.depthScale *= 1.02f;
            gDist += 0.04f;
        }
    }

    // Animation.
    const auto shimmer = atlasClamp (animation.shimmerLevel, 0.0f, 1.0f);
    const auto phase = atlasClamp (animation.driftPhaseC, -1.0e6f, 1.0e6f);
    // Common damping for the animated roll and pitch. With no depth template, an active showcase
    // without depthCamera and a showcase level of 1, it is 0.28 * 0.42, about 0.118, so the roll
    // stays within about 0.04 degrees at full shimmer.
    auto B = depthShowcase ? 1.0f : 0.28f;

    if (s.showcaseActive)
    {
        const auto v = atlasClamp (s.showcaseLevel7, 0.0f, 1.0f);
        B *= s.depthCamera ? (0.38f * v + 0.5f) : (0.22f * v + 0.2f);
    }

    const auto twoPi = juce::MathConstants<float>::twoPi;
    c.roll = std::sin (twoPi * phase) * 0.35f * shimmer * B;
    p -= 1.8f * shimmer * B;
    gDist -= shimmer * 0.06f * g.cameraScale3 * (depthShowcase ? 0.82f : 0.3f) * (s.showcaseActive ? 0.54f : 1.0f);
    m += (0.6f * smoothedWord (6) + 0.8f * shimmer) * (depthShowcase ? 0.82f : 0.5f) * (s.showcaseActive ? 0.56f : 1.0f)
         * (0.1f * g.cameraScale2 + 0.94f);
    c.offsetY = offsetBase
                + std::sin (juce::MathConstants<float>::pi * phase) * 0.003f * (0.6f * shimmer + (depthShowcase ? 0.2f : 0.16f))
                      * (s.showcaseActive ? 0.52f : 1.0f);

    // Assigns fixed values instead of adjusting, which discards the template, showcase and
    // animation results above. It must stay after the animation step, or the camera would still
    // drift. The policy, grammar and showcase scaling further down still applies.
    if (d.reducedFidelity)
    {
        yaw = 0.0f;
        p = -9.0f;
        c.roll = 0.0f;
        gDist = 3.45f;
        m = 27.0f;
        c.offsetY = 0.0f;
        c.widthScale = 1.98f;
        c.heightScale = 1.06f;
        c.depthScale = 0.82f;
        zx = 0.9f;
        zy = 0.38f;
        c.perspective = 0.16f;
    }

    // Turns and tilts the flattened view further to show more depth. Continuing the prism example,
    // yaw 2.09 becomes 8.09 and pitch -12.4 becomes -17.4. The reduced-fidelity branch sets its
    // angles directly, since the block above has just made them fixed.
    if (presentationFlags[AtlasFlag::cameraV2Projection] && ! depthShowcase)
    {
        if (d.reducedFidelity)
        {
            yaw = prism ? 6.5f : 7.5f;
            p = prism ? -15.5f : -16.5f;
            gDist += prism ? 0.18f : 0.16f;
            m = juce::jlimit (27.0f, 31.0f, m + 1.2f);
            c.depthScale *= prism ? 1.2f : 1.24f;
            zy *= 1.08f;
            c.perspective = std::max (c.perspective, 0.34f);
        }
        else if (prism)
        {
            yaw = juce::jlimit (6.0f, 9.5f, yaw + 6.0f);
            p = juce::jlimit (-20.0f, -16.0f, p - 5.0f);
            m += 0.8f;
            c.depthScale *= 1.16f;
            gDist += 0.12f;
            zy *= 1.04f;
        }
        else
        {
            yaw = juce::jlimit (7.5f, 11.5f, yaw + 6.5f);
            p = juce::jlimit (-21.5f, -17.0f, p - 5.5f);
            m += 0.8f;
            c.depthScale *= 1.18f;
            gDist += 0.1f;
            zy *= 1.04f;
        }
    }

    // Showcase mode pulls the zoom back to leave room: a level of 1 gives 0.88, and the limits
    // hold the factor between 0.82 and 0.98.
    const auto P = s.showcaseActive ? juce::jlimit (0.82f, 0.98f, 0.88f * s.showcaseLevel8) : 1.0f;
    const auto z = d.cameraScales[0] * g.cameraScale1;
    c.zoomX = zx * z * P * (0.02f * g.cameraScale6 + 0.86f);
    c.zoomY = zy * (d.occupancy ? 1.0f : 0.96f) * z * P * (0.02f * g.cameraScale6 + 0.87f);

    // Used as a divisor, so a larger value brings the camera closer; the floor of 0.72 prevents
    // division by zero and a runaway distance. With both scales at 1 and no showcase, a gDist of
    // 2.95 on a non-prism host gives 0.22 + 2.95 / 0.98, about 3.23, before any grammar depth
    // term.
    const auto D = std::max (g.cameraScale3 * d.cameraScales[1] * (s.showcaseActive ? 0.96f : 0.98f), 0.72f);
    c.distance = (prism ? 0.1f : 0.0f) + (s.showcaseActive ? 0.34f : 0.22f) + gDist / D
                 + (g.showcaseDepthSwitch ? 0.02f * g.level18 : 0.0f);
    c.yaw = yaw;
    c.pitch = p;
    c.fieldOfView = m;
    return fitCamera (c, plot);
}

//==============================================================================
std::pair<int, int> WavetableAtlasVisualizer::displayStackTarget() const noexcept
{
    const auto& d = policyDecision;
    const bool prismHost = hostProfile == 1;
    const bool hexagon = frameShape == 1;
    auto F = d.countA >= 1 ? d.countA : performanceGuard ? 16
                                    : prismHost          ? 48
                                                         : 24;
    auto S = d.countB >= 1 ? d.countB : performanceGuard ? 96
                                    : prismHost          ? 192
                                                         : 128;

    // The isometric view of a real preview confines both counts to a band. A prism host's default
    // 48 by 192 becomes 44 by 192, or 36 by 176 with the hexagon shape; the other default of 24 by
    // 128 rises to 34 frames without the hexagon.
    if (cameraOverride == 1 && ! performanceGuard && ! d.reducedFidelity && getPreviewTruth() == AtlasPreviewTruth::realPreview)
    {
        const auto frameLow = hexagon ? 28 : 34;
        const auto frameHigh = hexagon ? (prismHost ? 36 : 32) : (prismHost ? 44 : 40);
        F = F < frameLow ? frameLow : std::min (F, frameHigh);

        const auto sampleLow = prismHost ? 144 : 112;
        const auto sampleHigh = (prismHost ? 208 : 160) - (hexagon ? 32 : 0);
        S = S < sampleLow ? sampleLow : std::min (S, sampleHigh);
    }

    return { F, S };
}

// Resamples incomingPreview bilinearly, across frames and along each frame, to the target size.
// The old stack is dropped first, so an invalid input leaves nothing of the previous picture
// behind.
void WavetableAtlasVisualizer::resampleFrameStack()
{
    if (! contentDirty)
        return;

    displayStack = {};
    const auto& in = incomingPreview;

    if (! in.validate())
    {
        // The derived geometry is emptied here and every flag cleared, so the later stages have
        // nothing left to do for an invalid preview.
        framePaths.clear();
        surfacePatches.clear();
        contentDirty = framePathsDirty = patchesDirty = false;
        return;
    }

    const auto [F, S] = displayStackTarget();
    auto& out = displayStack;
    out.frameCount = F;
    out.samplesPerFrame = S;
    out.samples.assign ((size_t) F * (size_t) S, 0.0f);
    out.frameRms.assign ((size_t) F, 0.0f);
    out.frameSlope.assign ((size_t) F, 0.0f);
    out.frameCentroid.assign ((size_t) F, 0.0f);

    // Identity, timing and status fields carry over unchanged, so the resampled stack still
    // reports the source it came from. A new preview field needs its own line here, because
    // displayStack was reset above.
    out.previewRevision = in.previewRevision;
    out.contentRevision = in.contentRevision;
    out.sourceToken = in.sourceToken;
    out.identityRevision = in.identityRevision;
    out.sourceSamplesPerFrame = in.sourceSamplesPerFrame;
    out.tableIndex = in.tableIndex;
    out.sourceEngine = in.sourceEngine;
    out.capturedAtMs = in.capturedAtMs;
    out.buildCostMs = in.buildCostMs;
    out.stampedAtMs = in.stampedAtMs;
    out.ageMs = in.ageMs;
    out.evaluatedAtMs = in.evaluatedAtMs;
    out.kind = in.kind;
    out.confidence = in.confidence;
    out.hasRealFrames = in.hasRealFrames;
    out.isAnalytic = in.isAnalytic;
    out.slot = in.slot;
    out.sourceLabel = in.sourceLabel;
    out.fromProcessor = in.fromProcessor;
    out.hasSelectedFrame = in.hasSelectedFrame;
    out.synthetic = in.synthetic;
    out.hasMorphAxis = in.hasMorphAxis;
    out.fresh = in.fresh;
    out.populated = in.populated;
    out.selectionState = in.selectionState;
    out.statusText = in.statusText;
    out.analysis = in.analysis;

    const auto N = in.frameCount;
    const auto M = in.samplesPerFrame;

    // The highlighted frame is the selected one: its index follows the resampling.
    out.selectedFrame = in.selectedFrame < 0 ? in.selectedFrame
                                             : (int) std::lround ((double) in.selectedFrame * (F - 1) / std::max (N - 1, 1));

    const auto x = [&in, M] (int frame, int sample) { return in.samples[(size_t) frame * (size_t) M + (size_t) sample]; };

    for (int f = 0; f < F; ++f)
    {
        // Fractional source position of this output frame, with a as the blend between frames t
        // and u. Going from 64 frames to 24, output frame 1 sits at 63 / 23 = 2.74, so it mixes
        // source frames 2 and 3 with weight 0.74 on the latter. At the last frame t and u
        // coincide, which avoids reading past the end.
        const auto p = (double) std::max (N - 1, 0) * f / std::max (F - 1, 1);
        const auto t = juce::jlimit (0, N - 1, (int) std::floor (p));
        const auto u = std::min (t + 1, N - 1);
        const auto a = (float) (p - t);

        for (int k = 0; k < S; ++k)
        {
            const auto q = (double) std::max (M - 1, 0) * k / std::max (S - 1, 1);
            const auto i = juce::jlimit (0, M - 1, (int) std::floor (q));
            const auto j = std::min (i + 1, M - 1);
            const auto b = (float) (q - i);
            const auto lower = x (t, i) + (x (t, j) - x (t, i)) * b;
            const auto upper = x (u, i) + (x (u, j) - x (u, i)) * b;
            out.samples[(size_t) f * (size_t) S + (size_t) k] = lower + (upper - lower) * a;
        }

        // Blends per-frame statistics with the same neighbours and weight as the samples. An array
        // shorter than the frame count reuses its last entry, and an empty one gives 0.
        const auto perFrame = [t, u, a] (const std::vector<float>& v) {
            if (v.empty())
                return 0.0f;

            const auto last = (int) v.size() - 1;
            const auto vt = v[(size_t) std::min (t, last)];
            const auto vu = v[(size_t) std::min (u, last)];
            return atlasClamp (vt + (vu - vt) * a, 0.0f, 1.0f);
        };

        out.frameRms[(size_t) f] = perFrame (in.frameRms);
        out.frameSlope[(size_t) f] = perFrame (in.frameSlope);
        out.frameCentroid[(size_t) f] = perFrame (in.frameCentroid);
    }

    contentDirty = false;
    // New samples invalidate both derived stages, since the patches are built from the projected
    // paths.
    framePathsDirty = patchesDirty = true;
}

// Projects every displayed frame into a stroke and a closed outline, adding small metric-driven
// movements on the way. Calling buildCamera here also refreshes fitState. An invalid stack leaves
// no paths, but still marks the patches dirty so that old triangles are cleared next.
void WavetableAtlasVisualizer::rebuildFramePaths()
{
    if (! framePathsDirty)
        return;

    framePaths.clear();
    ++rebuildCounts.framePaths;

    if (! displayStack.validate())
    {
        framePathsDirty = false;
        patchesDirty = true;
        return;
    }

    const auto plot = computeLayout().plot;
    const AtlasProjection projection (buildCamera(), plot);
    const auto& stack = displayStack;
    const auto frames = stack.frameCount;
    const auto S = stack.samplesPerFrame;
    framePaths.reserve ((size_t) frames);

    const bool depthShowcase = policyDecision.templateProfile != 0;
    // Motion is reduced when no depth template is in use: e scales the height and depth drift, gk
    // the sideways tilt.
    const auto e = depthShowcase ? 1.0f : 0.72f;
    const auto gk = depthShowcase ? 1.0f : 0.68f;
    const auto A = std::max (smoothedWord (4), smoothedWord (2)) * e;
    const auto B = std::max (smoothedWord (5), smoothedWord (3)) * e;
    const auto K = smoothedWord (13) * gk;
    const auto phaseA = atlasClamp (animation.driftPhaseA, -1.0e6f, 1.0e6f);
    const auto phaseB = atlasClamp (animation.driftPhaseB, -1.0e6f, 1.0e6f);
    const auto pi = juce::MathConstants<float>::pi;

    for (int i = 0; i < frames; ++i)
    {
        AtlasFramePath path;
        const auto w = (float) i / (float) std::max (frames - 1, 1);
        path.position = w;

        const auto r = shapeLift (smoothedFrameValue (stack.frameRms, i, 0.5f), 0.18f, 0.72f);
        const auto c = shapeLift (smoothedFrameValue (stack.frameSlope, i, 0.0f), 0.14f, 0.68f);
        const auto n = contrastCurve (smoothedFrameValue (stack.frameCentroid, i, 0.5f));
        // L raises or lowers the whole frame, V slides it in depth, and T skews its depth from
        // left to right. A shaped centroid of 0.5 gives no skew; at 1 with K at 1, T is 0.5 *
        // 0.038 = 0.019, which moves each end by 0.0095.
        const auto L = std::sin (pi * w + phaseA) * A * (0.034f * r + 0.024f);
        const auto V = std::sin (2.0f * pi * w + 1.1f * phaseB) * B * (0.03f * c + 0.014f);
        const auto T = (n - 0.5f) * (0.026f * K + 0.012f);

        path.points.reserve ((size_t) S);
        float depthSum = 0.0f;

        for (int j = 0; j < S; ++j)
        {
            const auto x = (float) j / (float) std::max (S - 1, 1);
            const auto sample = atlasClamp (stack.samples[(size_t) i * (size_t) S + (size_t) j], -4.0f, 4.0f);
            // The first ripple is multiplied by sin(pi x), so it vanishes at both ends of the
            // frame. The sample was limited to 4 either way, which bounds how far a spike can
            // throw the path.
            const auto height = std::sin (1.35f * phaseA + 2.0f * pi * x) * A * (0.046f * r + 0.018f) * std::sin (pi * x) + L
                                + sample + std::sin (pi * x + 1.8f * phaseB) * B * (0.028f * c + 0.01f);
            // The drift could push the outermost frames beyond the stack, so the depth is held to
            // 0..1 before projection.
            const auto depthCoordinate = atlasClamp (w + V + (x - 0.5f) * T, 0.0f, 1.0f);
            const auto point = projection.project (x, height, depthCoordinate);

            path.points.push_back (point);
            depthSum += point.depth;
            path.minDepth = std::min (path.minDepth, point.depth);
            path.maxDepth = std::max (path.maxDepth, point.depth);

            if (j == 0)
                path.strokePath.startNewSubPath (point.x, point.y);
            else
                path.strokePath.lineTo (point.x, point.y);
        }

        if (path.points.empty())
            path.minDepth = 0.0f;
        else
            path.meanDepth = depthSum / (float) path.points.size();

        // The outline is closed along a baseline that follows the frame's lift L at its undrifted
        // depth w. The stroke ends on the right, so the right corner comes first; the opposite
        // order would make the outline cross itself.
        const auto right = projection.project (1.0f, L, w);
        const auto left = projection.project (0.0f, L, w);
        path.closedPath = path.strokePath;
        path.closedPath.lineTo (right.x, right.y);
        path.closedPath.lineTo (left.x, left.y);
        path.closedPath.closeSubPath();
        framePaths.push_back (std::move (path));
    }

    framePathsDirty = false;
    patchesDirty = true;
}

// Covers the gaps between neighbouring frame paths with pairs of triangles. It reads framePaths as
// they stand, so rebuildFramePaths has to run first. Unless the showcase, its shell layer and a
// full or partial shell are all on, with at least two paths and two samples, the list is left
// empty.
void WavetableAtlasVisualizer::rebuildSurfacePatches()
{
    if (! patchesDirty)
        return;

    surfacePatches.clear();
    ++rebuildCounts.patches;
    const auto& d = policyDecision;
    const auto& s = showcasePlan;
    const auto paths = (int) framePaths.size();
    const auto S = displayStack.samplesPerFrame;

    if (! (s.showcaseActive && s.shellLayer && (d.shell || d.partialShell) && paths >= 2 && S >= 2))
    {
        patchesDirty = false;
        return;
    }

    const bool isometric = cameraOverride == 1;
    const bool prismHost = hostProfile == 1;
    const bool hexagon = frameShape == 1;
    const bool restrained = s.renderTier == (int) AtlasRenderTier::restrained;
    const bool fullHero = s.renderTier == (int) AtlasRenderTier::fullHero;
    int sampleStep, frameStep;

    // Larger steps mean fewer triangles. The guard takes priority over the view and host choices,
    // but the restrained tier below still widens its steps: outside the isometric view 10 and 3
    // become 12 and 6.
    if (performanceGuard)
    {
        sampleStep = 10;
        frameStep = 3;
    }
    else if (isometric)
    {
        sampleStep = (prismHost ? 4 : 6) + (hexagon ? 1 : 0);
        frameStep = (! prismHost && hexagon) ? 3 : 2;
    }
    else
    {
        sampleStep = prismHost ? 4 : 6;
        frameStep = 2;
    }

    if (restrained)
    {
        if (isometric)
        {
            sampleStep += 1;
        }
        else
        {
            sampleStep += 2;
            frameStep *= 2;
        }
    }

    // Rounds up the number of strips and cells, with two triangles per cell. For 24 paths and 128
    // samples at steps 2 and 6 this reserves 12 * 22 * 2 = 528, enough for the 504 the loops can
    // add.
    surfacePatches.reserve ((size_t) (std::max ((paths + frameStep - 2) / frameStep, 1) * std::max ((S + sampleStep - 2) / sampleStep, 1) * 2));

    const auto active = activeFrameIndex();
    const auto skipBeyond = isometric ? (hexagon ? 5 : 6) : 3;
    const auto& g = visualGrammar;
    const auto& stack = displayStack;
    const auto strength = atlasClamp (s.showcaseLevel1, 0.0f, 1.0f) * (d.templateProfile != 0 ? 1.0f : fullHero ? 0.88f
                                                                                                                : 0.78f);
    // Affects only the fills, just as alphaScale affects only the edges and the shade derived from
    // them.
    const auto lit = s.shellFacets ? 1.0f : 0.72f;
    const auto alphaScale = atlasClamp (s.showcaseLevel2, 0.0f, 1.2f);
    const auto specular = s.shellSpecular ? atlasClamp (s.showcaseLevel3, 0.0f, 1.0f) : 0.0f;
    const auto energy = atlasClamp (animation.energyHold, 0.0f, 1.0f);
    const auto pi = juce::MathConstants<float>::pi;

    for (int f = 0; f < paths - 1; f += frameStep)
    {
        // The last strip may be narrower so that the shell still reaches the final path: with 24
        // paths and a step of 2, the strip starting at 22 ends at 23.
        const auto h = std::min (f + frameStep, paths - 1);

        // The restrained tier keeps only strips that start near the active frame. With a step of
        // 4, a limit of 3 and frame 10 active, the strips starting at 8 and 12 remain.
        if (restrained && std::abs (active - f) > skipBeyond)
            continue;

        float rmsLift = 0.0f, changeLift = 0.0f, centre = 0.0f;

        for (const auto k : { f, h })
        {
            rmsLift += 0.5f * shapeLift (smoothedFrameValue (stack.frameRms, k, 0.5f), 0.24f, 0.76f);
            changeLift += 0.5f * shapeLift (smoothedFrameValue (stack.frameSlope, k, 0.0f), 0.18f, 0.72f);
            centre += 0.5f * contrastCurve (smoothedFrameValue (stack.frameCentroid, k, 0.5f));
        }

        const auto body = shapeLift (0.42f * changeLift + 0.58f * rmsLift, 0.24f, 0.82f);
        // Emphasis falls by a quarter per frame of distance from the active one and reaches 0 four
        // frames away.
        const auto near = atlasClamp (1.0f - 0.25f * (float) std::abs (f - active), 0.0f, 1.0f);
        const auto fill = g.primaryTone.interpolatedWith (g.secondaryTone, atlasClamp (0.46f * centre + 0.14f, 0.0f, 1.0f));
        const auto edge = g.paperTone.interpolatedWith (g.secondaryTone, 0.18f * specular + 0.24f * centre + 0.12f);
        const auto& lowerPath = framePaths[(size_t) f].points;
        const auto& upperPath = framePaths[(size_t) h].points;

        if (lowerPath.empty() || upperPath.empty())
            continue;

        for (int x = 0; x < S - sampleStep; x += sampleStep)
        {
            // Stops at the path's last point, so a path with fewer points than the stack's sample
            // count cannot be read out of range.
            const auto at = [x] (const std::vector<ProjectedPoint>& pts, int offset) { return pts[(size_t) std::min (x + offset, (int) pts.size() - 1)]; };

            const auto P0 = at (lowerPath, 0), P1 = at (lowerPath, sampleStep);
            const auto Q0 = at (upperPath, 0), Q1 = at (upperPath, sampleStep);
            const auto D = 0.25f * (P0.depth + P1.depth + Q0.depth + Q1.depth);
            // Zero at the left end and 1 in the middle, so the shade fades towards the sides. It
            // also keeps highlights off them: the 0.45 threshold admits roughly 15 to 85 percent
            // of the width.
            const auto bump = std::sin ((float) x / (float) std::max (S - 1, 1) * pi);
            const auto edgeAlpha = (0.058f * D + 0.034f + 0.024f * body + 0.046f * near + 0.04f * energy) * alphaScale * strength
                                   * (fullHero ? 1.14f : 1.0f);
            // With D and body at 0.5, near at 1 and the multipliers at 1, this is 0.041 + 0.022 +
            // 0.026 + 0.026 = 0.115, stored as an alpha of 29 of 255.
            const auto fillAlpha = (0.082f * D + 0.022f + 0.052f * body + 0.026f * near) * lit * strength * (fullHero ? 1.28f : 1.0f);

            AtlasSurfacePatch first;
            first.path = makeTrianglePath ({ P0.x, P0.y }, { Q0.x, Q0.y }, { Q1.x, Q1.y });
            first.depth = (P0.depth + Q0.depth + Q1.depth) / 3.0f;
            first.shade = edgeAlpha * bump;
            first.highlight = specular > 0.08f && first.depth > 0.62f && bump > 0.45f;
            first.fillColour = atlasTone (fill, fillAlpha);
            first.edgeColour = atlasTone (edge, edgeAlpha);
            surfacePatches.push_back (std::move (first));

            AtlasSurfacePatch second;
            // Shares the P0 to Q1 diagonal with the first triangle, so the two fill the cell
            // without a gap. Its slightly different tone, alpha and highlight limits make the
            // facets distinguishable.
            second.path = makeTrianglePath ({ P0.x, P0.y }, { Q1.x, Q1.y }, { P1.x, P1.y });
            second.depth = (P0.depth + Q1.depth + P1.depth) / 3.0f;
            second.shade = 0.9f * edgeAlpha * bump;
            second.highlight = specular > 0.08f && second.depth > 0.66f && bump > 0.4f;
            second.fillColour = atlasTone (fill.brighter (0.03f), (0.06f * D + 0.94f) * fillAlpha);
            second.edgeColour = atlasTone (edge, 0.92f * edgeAlpha);
            surfacePatches.push_back (std::move (second));
        }
    }

    // Ascending depth means that painting in list order puts larger depths on top. The stable sort
    // keeps equal depths in build order, so ties do not swap places between rebuilds of the same
    // geometry.
    std::stable_sort (surfacePatches.begin(), surfacePatches.end(),
                      [] (const AtlasSurfacePatch& a, const AtlasSurfacePatch& b) { return a.depth < b.depth; });
    patchesDirty = false;
}
} // namespace orvane::ui
