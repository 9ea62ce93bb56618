/*
 * Draws the atlas as a pile of cached layers and moves it on between paints. The tick smooths
 * incoming metrics, advances the animation values and marks geometry dirty when enough has moved;
 * paint then brings the layout, plans and caches up to date and composes them. The cached parts
 * compare a key with what they were last built from, so the tick and paint can both call the
 * rebuilds and the second call returns early when nothing changed. Paint also times itself: a run
 * of slow paints is counted there and answered in the tick by switching on the performance guard,
 * which lowers refresh rate, density resolution and drift speed.
 */
#include "WavetableAtlasVisualizer.h"

#include "UI/Foundation/EditorActivity.h"
#include "UI/Foundation/EmbeddedFonts.h"
#include "UI/Foundation/SmallPathFiller.h"
#include "UI/Foundation/SmallPathPainting.h"
#include "UI/Oscillator/OscillatorSkinRoles.h"

// The atlas visualizer's paint and animation: the order of work inside paint and the tick,
// the smoothed metrics and animation values, the keyed layer caches (active frame pane,
// ribbon, density field, micro spectrum), and the backdrop, shell, caption, ribbon and pane
// passes.

namespace orvane::ui
{
namespace
{
// Compared with the running average of the paint time, not with a single paint, so one slow paint
// does not reach it unless it is long enough to pull the average over.
constexpr double slowPaintMs = 14.0;

float clamp01 (float x) noexcept
{
    return atlasClamp (x, 0.0f, 1.0f);
}

// Limits the floats before converting, since rounding a value outside the int range is undefined.
// Position and size are rounded separately: x 10.4 with width 20.4 gives 10 and 20. The results
// serve as cache keys too, so movement below a pixel that rounds the same causes no rebuild.
juce::Rectangle<int> roundedArea (juce::Rectangle<float> r) noexcept
{
    return { juce::roundToInt (atlasClamp (r.getX(), -1.0e6f, 1.0e6f)), juce::roundToInt (atlasClamp (r.getY(), -1.0e6f, 1.0e6f)),
             juce::roundToInt (atlasClamp (r.getWidth(), 0.0f, 1.0e6f)), juce::roundToInt (atlasClamp (r.getHeight(), 0.0f, 1.0e6f)) };
}


/** The word n of the record as a writable value (nullptr for the unison count and the rest). */
float* writableWord (WavetableAtlasTelemetry& m, int word) noexcept
{
    // This test comes first, so the switch only sees words that numValues does not cover.
    if (juce::isPositiveAndBelow (word, WavetableAtlasTelemetry::numValues))
        return &m.values[(size_t) word];

    switch (word)
    {
        case 15: return &m.positionSpeed;
        case 16: return &m.positionAcceleration;
        case 17: return &m.valueSpeedA;
        case 18: return &m.valueSpeedB;
        case 19: return &m.activity;
        default: break;
    }

    // Words 20 to 23 land on auxiliary values 0 to 3; anything else gives nullptr, which the
    // lambdas in smoothDisplayMetrics do not test for.
    return juce::isPositiveAndBelow (word - 20, 4) ? &m.auxValues[(size_t) (word - 20)] : nullptr;
}

/** Releases the image unless its layer is on and the chosen stack validates; true when released. */
bool releasedUnlessShown (bool layerEnabled, const WavetableAtlasPreview& chosen, juce::Image& image)
{
    if (layerEnabled && chosen.validate())
        return false;

    // Dropping the image also makes the callers' isValid test fail, so a layer that comes back is
    // rebuilt even when its old key still matches.
    image = {};
    return true;
}

/** Clips to the atlas's outline: a rectangle on whole pixels as a rectangle, so that small
    fills inside build their tables over their own rows only; any other outline as a path.
*/
void clipToOutline (juce::Graphics& g, const AtlasLayout& layout)
{
    // An empty outline leaves the clip as it was rather than clipping everything away.
    if (layout.outline.isEmpty())
        return;

    const auto box = layout.outline.getBounds();

    if (! layout.shaped && box == box.getSmallestIntegerContainer().toFloat())
        g.reduceClipRegion (box.getSmallestIntegerContainer());
    else
        g.reduceClipRegion (layout.outline);
}

/** The outline in physical pixels when it is a rectangle on whole pixels there and in the
    component (the rectangle clipToOutline clips to), else empty.
*/
juce::Rectangle<int> stackPixelArea (const AtlasLayout& layout, float scale)
{
    // Both the component box and its scaled copy must land on whole pixels. At scale 1.5 a box of
    // 300 by 200 becomes 450 by 300 and qualifies; a width of 301 becomes 451.5, the result is
    // empty, and paint draws without its own picture.
    const auto box = layout.outline.getBounds(), inPixels = box * scale;
    const auto onWholePixels = [] (juce::Rectangle<float> r) { return r == r.getSmallestIntegerContainer().toFloat(); };

    if (layout.shaped || layout.outline.isEmpty() || ! onWholePixels (box) || ! onWholePixels (inPixels))
        return {};

    return inPixels.getSmallestIntegerContainer();
}

juce::Image makeClearedImage (int width, int height)
{
    // Cleared on creation because the ribbon, density and spectrum passes write only part of their
    // pixels; the rest must stay transparent.
    return juce::Image (juce::Image::ARGB, width, height, true, juce::NativeImageType());
}
} // namespace

void atlasStroke (juce::Graphics& g, const juce::Path& path, float width)
{
    if (! path.isEmpty() && ! g.getClipBounds().isEmpty())
        strokeSmallPath (g, path, juce::PathStrokeType (width));
}

// Turns one frame into a polyline across the area, with the first sample on the left edge and the
// last on the right. An unusable preview or an area without size (NaN included, as the size test
// is negated) gives an empty path, which paintFramePane skips.
juce::Path buildFramePanePath (const WavetableAtlasPreview& p, int frame, juce::Rectangle<float> area, float scale)
{
    juce::Path path;
    const auto n = p.samplesPerFrame;

    if (! p.validate() || n <= 0 || p.samples.empty() || ! (area.getWidth() > 0.0f && area.getHeight() > 0.0f))
        return path;

    // A negative frame falls back to the first and one past the end to the last, so a stale index
    // still shows a frame.
    const auto f = p.frameCount < 2 || frame < 0 ? 0 : std::min (frame, p.frameCount - 1);
    const auto last = (int) p.samples.size() - 1;
    const auto s = atlasClamp (scale, -1.0e3f, 1.0e3f);

    for (int i = 0; i < std::max (n, 1); ++i)
    {
        // Holds the index inside the samples if the data is shorter than the frame count promises;
        // the last sample is then repeated.
        const auto index = juce::jlimit (0, last, f * n + i);
        const auto v = atlasClamp (p.samples[(size_t) index], -1.0f, 1.0f);
        // Dividing by n - 1 puts the last sample exactly on the right edge; a single sample sits
        // on the left edge instead of dividing by zero.
        const auto px = area.getX() + area.getWidth() * (n < 2 ? 0.0f : (float) i / (float) (n - 1));
        // Full scale reaches 42 % of the height either side of the middle: in an area 100 high, a
        // sample of 1 at scale 1 lies 8 below the top, and at scale 0.88 about 13.
        const auto py = area.getY() + area.getHeight() * 0.5f - 0.42f * area.getHeight() * s * v;

        if (i == 0)
            path.startNewSubPath (px, py);
        else
            path.lineTo (px, py);
    }

    return path;
}

//==============================================================================
AtlasLayout WavetableAtlasVisualizer::evaluateForPaint()
{
    // The policy and plans come before the rebuilds because those read layerPlan to decide whether
    // to build or release their layer. The layout is handed back so that the painting passes use
    // the same one the caches were prepared for.
    auto layout = computeLayout();
    evaluatePolicy();
    resampleFrameStack();
    buildLayerPlan();
    buildShowcasePlan();
    updateVisualGrammar();
    layoutRegions (layout);
    rebuildFramePaths();
    rebuildSurfacePatches();
    rebuildPanePath();
    rebuildRibbonImage();
    rebuildDensityImage();
    rebuildSpectrumImage();
    refreshFrameSummary();
    return layout;
}

// Prepares the caches, then paints either through the atlas's own picture or straight into g, and
// feeds the timing that tick uses to decide on the performance guard.
void WavetableAtlasVisualizer::paint (juce::Graphics& g)
{
    const auto start = clockMs();
    const auto layout = evaluateForPaint();

    // Inside an outline on whole pixels the frame stack is written straight into pixels of the
    // atlas's own; any other outline clips the stack as a path, and the atlas paints into g.
    // A new key at every paint: the picture animates, so its layer is never copied stale (its
    // base under the passes that move is kept apart, see paintPicture).
    if (const auto area = stackPixelArea (layout, g.getInternalContext().getPhysicalPixelScaleFactor()); ! area.isEmpty())
    {
        pictureLayer.draw (g, getWidth(), getHeight(), ++picturePaints, [this, &layout, area] (juce::Graphics& picture) {
            // Cut to the image's bounds because paintPicture opens BitmapData over this area,
            // which must lie wholly inside the image.
            paintPicture (picture, layout, area.getIntersection (pictureLayer.getImage().getBounds()));
        });
    }
    else
    {
        // Without a picture of its own there are no pixels to copy a kept base into, so both
        // stores are given up; the empty area passed below also turns the kept base off.
        pictureLayer.release();
        stackBase = {};
        paintPicture (g, layout, {});
    }

    paintTimeMs = clockMs() - start;
    // Each paint weighs a tenth. From an average of 10 ms, one paint of 60 ms lifts it to 15 and
    // counts as slow; a following paint of 4 ms brings it to 13.9 and sets the count back to zero.
    paintTimeAverageMs = 0.9 * paintTimeAverageMs + 0.1 * paintTimeMs;

    // Counts consecutive paints with the average over the limit. With the guard already on the
    // count stays at zero, so tick does not switch it on again.
    if (! performanceGuard && paintTimeAverageMs > slowPaintMs)
        ++slowPaintCount;
    else
        slowPaintCount = 0;
}

// An empty stackPixels means g is the only target. Otherwise g draws into pictureLayer, and the
// stack is also written directly into that layer's pixels within this rectangle.
void WavetableAtlasVisualizer::paintPicture (juce::Graphics& g, const AtlasLayout& layout, juce::Rectangle<int> stackPixels)
{
    // In the picture's own pixels the base (backdrop, density, shell, stack) is copied back
    // when nothing it is drawn from changed, and the passes over it paint afresh.
    const auto keepsBase = ! stackPixels.isEmpty() && displayStack.validate();
    // The key has to cover whatever the backdrop, density, shell and stack passes read. An input
    // added to one of them but not to the key would leave an outdated base on screen.
    const auto baseKey = keepsBase ? computeStackBaseKey (layout, stackPixels) : 0;
    const auto baseCopied = keepsBase && copyKeptStackBase (baseKey);

    if (! baseCopied)
        paintBackdrop (g, layout);

    {
        // Ends the outline clip before the awaiting caption, which is drawn outside it; the
        // ribbon, pane and caption rail set the clip again further down.
        juce::Graphics::ScopedSaveState clip (g);

        clipToOutline (g, layout);

        if (displayStack.validate() && ! baseCopied)
        {
            if (layerPlan.densityEnabled)
                drawDensityImage (g);

            if (showcasePlan.showcaseActive && showcasePlan.shellLayer && (policyDecision.shell || policyDecision.partialShell))
            {
                // The facets' paths and colours live in the patches, so the patch rebuild count
                // stands for them. The rim colour follows the animation without a patch rebuild
                // and therefore has its own place in the key.
                CachedLayerImage::Key key;
                key.add (rebuildCounts.patches).add (shellRimColour());
                shellLayer.draw (g, getWidth(), getHeight(), key.get(), [this] (juce::Graphics& layer) {
                    const juce::Image::BitmapData pixels (shellLayer.getImage(), juce::Image::BitmapData::readWrite);
                    paintShellFacets (pixels, layer.getInternalContext().getPhysicalPixelScaleFactor());
                });
            }

            // The stack's fills and strokes written into the picture's pixels inside the outline,
            // as the clip would keep them.
            if (! stackPixels.isEmpty())
            {
                // A juce::Image shares its pixels when copied, so writing through this copy
                // changes the picture itself. These writes bypass g and its clip, which is why the
                // BitmapData covers just the outline's rectangle. Its block ends before the base
                // is kept below, so the pixels are no longer held open then.
                auto picture = pictureLayer.getImage();
                const juce::Image::BitmapData pixels (picture, stackPixels.getX(), stackPixels.getY(), stackPixels.getWidth(),
                                                      stackPixels.getHeight(), juce::Image::BitmapData::readWrite);
                SmallPathFiller filler (pixels, g.getInternalContext().getPhysicalPixelScaleFactor(), stackPixels.getPosition());
                paintFrameStack (g, layout.plot, &filler);
            }
            else
            {
                paintFrameStack (g, layout.plot);
            }

            // Has to come after the stack and before the morph planes, active frame and frame
            // jump. Kept any later, those moving passes would be baked into the base and reappear
            // at their old places.
            if (keepsBase)
                keepStackBase (baseKey);
        }

        if (displayStack.validate())
        {
            paintMorphPlanes (g, layout.plot);
            paintActiveFrame (g, layout.plot);
            paintFrameJump (g);
        }
    }

    if (! displayStack.validate() && getPreviewTruth() == AtlasPreviewTruth::empty)
        paintAwaitingCaption (g, layout);

    {
        juce::Graphics::ScopedSaveState clip (g);

        clipToOutline (g, layout);

        if (layerPlan.ribbonEnabled)
            paintFrameRibbon (g);

        if (layerPlan.paneEnabled)
            paintFramePane (g);

        paintCaptionRail (g, layout);
    }
}

//==============================================================================
void WavetableAtlasVisualizer::tick()
{
    // The guard is switched on here rather than in paint, where the slow paints are merely
    // counted. The tick ends at once, and the next one runs with the guard's slower rates.
    if (! performanceGuard && slowPaintCount >= 4)
    {
        setPerformanceGuard (true);
        return;
    }

    // The drift and shimmer are ornaments: at rest, with nothing new to draw, the picture holds.
    const bool anythingDirty = contentDirty || framePathsDirty || patchesDirty || layoutDirty;

    // What comes in meanwhile is looked for on the editor's slow tick, and drawn at the full
    // rate again.
    if (! anythingDirty && ! cameraTransition.active && ! EditorActivity::ornamentsMayMove (*this))
    {
        // Zero marks a pause: the first tick after it takes the nominal interval as its step, not
        // the whole time spent resting.
        lastTickSeconds = 0.0;
        EditorActivity::slowDownWhileResting (*this, *this);
        return;
    }

    // Brings the timer back after a rest, now that this tick has found something to draw.
    if (animating && ! isTimerRunning())
        startTimer (animationIntervalMs);

    const auto now = clockMs() * 0.001;
    // The step is kept between 0 and 0.1 s, so after a stall of half a second the animation moves
    // on by 0.1 s instead of jumping.
    const auto dt = lastTickSeconds > 0.0 ? juce::jlimit (0.0, 0.1, now - lastTickSeconds) : animationIntervalMs * 0.001;
    lastTickSeconds = now;

    // Smoothing comes first because the animation and the liveness test below read the smoothed
    // words; the policy and plans follow so that they see this tick's values.
    smoothDisplayMetrics();
    advanceAnimation ((float) dt);
    advanceCameraTransition();

    evaluatePolicy();
    buildLayerPlan();
    buildShowcasePlan();
    updateVisualGrammar();

    const auto active = activeFrameIndex();

    if (layerPlan.paneEnabled && paneKey.frame != active)
        paneDirty = true;

    if (layerPlan.spectrumEnabled && spectrumKey.frame != active)
        spectrumDirty = true;

    const auto& a = animation;
    const std::array<float, 6> motion { a.driftPhaseA, a.driftPhaseB, a.shimmerLevel, smoothedWord (13), smoothedWord (1), a.driftPhaseC };
    // Paired with motion by index, so the two lists must be reordered together. With its inputs at
    // zero and no guard, driftPhaseA grows by 0.18 a second and passes its limit of 0.055 after
    // about 0.31 s.
    static constexpr std::array<float, 6> motionLimits { 0.055f, 0.055f, 0.02f, 0.02f, 0.025f, 0.18f };

    const bool pending = contentDirty || framePathsDirty || patchesDirty;
    // Movement counts only while depth cues are on and at least one metric or the held energy is
    // above its threshold; otherwise the slow drift alone does not rebuild the geometry.
    const bool live = policyDecision.depthCues
                      && (smoothedWord (1) > 0.01f || smoothedWord (13) > 0.01f || smoothedWord (4) > 0.01f
                          || smoothedWord (5) > 0.01f || smoothedWord (17) > 0.008f || smoothedWord (18) > 0.008f
                          || a.energyHold > 0.012f);
    bool moved = false;

    // Measured against the values at the last refresh, not the last tick, so slow movement adds up
    // until it shows. The negated test makes a NaN count as moved.
    for (size_t i = 0; i < motion.size(); ++i)
        moved = moved || ! (std::abs (motion[i] - motionReference[i]) <= motionLimits[i]);

    // Moving geometry is refreshed at most about 18 times a second, or 10 with the guard on,
    // whatever the tick rate.
    const bool due = now - lastGeometryRefreshSeconds >= (performanceGuard ? 0.1 : 1.0 / 18.0);

    // Pending work skips the rate limit. Frame paths and patches are marked together so that the
    // lines and the surface come from the same motion values.
    if (pending || (live && moved && due))
    {
        framePathsDirty = patchesDirty = true;
        motionReference = motion;
        lastGeometryRefreshSeconds = now;
    }

    // Doing the rebuilds here lets the paint that follows find matching keys and spend its time on
    // drawing.
    layoutRegions (computeLayout());
    resampleFrameStack();
    rebuildFramePaths();
    rebuildSurfacePatches();
    rebuildPanePath();
    rebuildRibbonImage();
    rebuildDensityImage();
    rebuildSpectrumImage();
    repaint();
}

// Moves each smoothed word towards its incoming value, once per tick. Some words ease in both
// directions; others rise at once and fade, so that short peaks stay visible. A word in none of
// the lists keeps its smoothed value here.
void WavetableAtlasVisualizer::smoothDisplayMetrics() noexcept
{
    auto& out = smoothedMetrics;
    auto& in = displayMetrics;

    // Covers a fixed share of the remaining distance: with k 0.14 and a target of 1, a word at 0
    // goes to 0.14 and then about 0.26. The pointers are used unchecked, so the lists below may
    // hold only words that writableWord resolves.
    const auto follow = [&out, &in] (int word, float k) {
        auto* s = writableWord (out, word);
        *s += (*writableWord (in, word) - *s) * k;
    };
    // Peak hold: with d 0.9 and the input back at 0, a value of 1 becomes 0.9 and then 0.81, while
    // a higher input is taken over immediately.
    const auto hold = [&out, &in] (int word, float d) {
        auto* s = writableWord (out, word);
        *s = std::max (*s * d, *writableWord (in, word));
    };

    for (int word : { 0, 1, 2, 3, 6, 7, 10, 11, 12, 13 })
        follow (word, 0.14f);

    for (int word : { 4, 5, 16 })
        follow (word, 0.16f);

    for (int word : { 15, 17, 18, 20, 21 })
        follow (word, 0.18f);

    hold (8, 0.9f);
    hold (9, 0.86f);
    hold (19, 0.84f);
    // Copied as they are, since a voice count, a sequence number and a change mark have no
    // meaningful value in between.
    out.unisonVoices = in.unisonVoices;
    out.sequence = in.sequence;
    out.changed = in.changed;
}

// Advances the animation values by a time step from words already smoothed, so
// smoothDisplayMetrics must have run first in the same tick.
void WavetableAtlasVisualizer::advanceAnimation (float dtSeconds) noexcept
{
    const auto dt = atlasClamp (dtSeconds, 0.0f, 0.1f);
    const auto S = [this] (int word) { return smoothedWord (word); };
    auto& a = animation;

    // The weights add up to 1.12, so the clamp is needed when all the words are high together.
    const auto energy = clamp01 (0.22f * S (9) + 0.42f * S (19) + 0.16f * S (8) + 0.12f * S (15) + 0.1f * S (17) + 0.1f * S (18));
    // Shares of the distance covered in this step. At the longest step of 0.1 s the first would be
    // 1.05; the clamp to 1 keeps the value from overshooting its target.
    const auto ka = clamp01 (10.5f * dt), kb = clamp01 (4.0f * dt), kc = clamp01 (2.4f * dt);

    // Takes rises at once and decays to a fifth per second whatever the tick rate: a step of 0.1 s
    // keeps about 85 %.
    a.energyHold = std::max (std::pow (0.2f, dt) * a.energyHold, energy);
    a.animatedMorph += (S (0) - a.animatedMorph) * ka;
    // Follows the morph value just updated, at a slower rate, so the trail lags behind the visible
    // movement rather than behind the raw input.
    a.morphTrail += (a.animatedMorph - a.morphTrail) * kc;
    a.glowLevel += (clamp01 (0.7f * S (15) + 0.2f + 0.45f * a.energyHold) - a.glowLevel) * kb;

    const auto g = performanceGuard ? 0.5f : 1.0f;
    // The constant term keeps the phase moving with all inputs at zero. The guard halves the speed
    // of phases A and B and cuts C to a fifth.
    a.driftPhaseA += (0.8f * std::max (S (4), S (2)) + 0.18f) * dt * g;
    a.driftPhaseB += (0.65f * std::max (S (5), S (3)) + 0.15f) * dt * g;
    a.driftPhaseC += (0.24f * S (1) + 0.1f) * dt * (performanceGuard ? 0.2f : 1.0f);

    const auto h = performanceGuard ? 0.45f : 1.0f;
    // Here the guard lowers the target to 45 %, not the speed of approach, so the shimmer settles
    // at a calmer level.
    a.shimmerLevel += (h * clamp01 (0.12f * S (7) + 0.18f * S (1) + 0.2f * a.energyHold) - a.shimmerLevel) * kb;
}

//==============================================================================
void WavetableAtlasVisualizer::refreshFrameSummary() noexcept
{
    // Validity and freshness accept either the displayed stack or the incoming preview, while the
    // class and the real-analysis mark describe just the chosen one. A real analysis needs both
    // usable data and the real preview kind.
    const auto& chosen = chosenPreview();
    frameSummary.effectiveClass = chosen.analysis.atlasClass;
    frameSummary.sourceValid = displayStack.populated || incomingPreview.populated;
    frameSummary.fresh = displayStack.fresh || incomingPreview.fresh;
    frameSummary.realAnalysis = chosen.analysis.isUsable() && chosen.kind == (int) AtlasPreviewTruth::realPreview;
}

// Rebuilds the active frame's curve when the preview, the rounded area or the frame changes.
// Anything else that affects the path is not in the key and has to set paneDirty.
void WavetableAtlasVisualizer::rebuildPanePath()
{
    const auto& chosen = chosenPreview();

    if (! layerPlan.paneEnabled || ! chosen.validate())
    {
        panePath.clear();
        return;
    }

    const ImageKey key { chosen.previewRevision, roundedArea (paneRect), activeFrameIndex() };

    if (! paneDirty && key == paneKey)
        return;

    const auto h = paneRect.getHeight();
    // The line takes 7.2 % of the pane's height within limits: a pane 30 high gets 2.16, one of 25
    // or less gets 1.8.
    paneLineWeight = atlasClamp (h * 0.072f, 1.8f, 3.4f);
    paneScale = layerPlan.densityEnabled ? 0.88f : 1.0f;

    // Leaves 8 px above and below the curve, and 6 more at the bottom for the spectrum bars: a
    // pane 40 high gives 24, or 18 with the spectrum. The limits at zero make a tiny pane yield an
    // empty path.
    auto pathHeight = std::max (h - 16.0f, 0.0f);

    if (layerPlan.spectrumEnabled)
        pathHeight -= std::min (pathHeight, 6.0f);

    const juce::Rectangle<float> area (paneRect.getX() + 12.0f, paneRect.getY() + 8.0f, std::max (paneRect.getWidth() - 24.0f, 0.0f),
                                       pathHeight);
    panePath = buildFramePanePath (chosen, key.frame, area, paneScale);
    paneKey = key;
    paneSelectionState = chosen.selectionState;
    paneDirty = false;
    ++rebuildCounts.pane;
}

// Renders a column strip over all the frames and keeps the per-frame features that
// paintFrameRibbon needs to place its marker.
void WavetableAtlasVisualizer::rebuildRibbonImage()
{
    const auto& chosen = chosenPreview();

    if (releasedUnlessShown (layerPlan.ribbonEnabled, chosen, ribbonImage))
    {
        // With no features, paintFrameRibbon stops after the track and draws no marker.
        ribbonFeatures.clear();
        return;
    }

    // The frame is fixed at -1 because the strip does not depend on the active frame; the marker
    // is drawn over it at each paint.
    const ImageKey key { chosen.previewRevision, roundedArea (ribbonRect), -1 };

    if (! ribbonDirty && ribbonImage.isValid() && key == ribbonKey)
        return;

    // The least size keeps the image valid for a tiny or empty region; it is stretched to the
    // region when drawn.
    const auto width = std::max (key.area.getWidth(), 8);
    const auto height = std::max (key.area.getHeight(), 4);
    ribbonImage = makeClearedImage (width, height);

    const auto frames = std::max (chosen.frameCount, 0);
    ribbonFeatures.resize ((size_t) frames);

    for (int i = 0; i < frames; ++i)
    {
        auto& f = ribbonFeatures[(size_t) i];
        // The four slots are the contrast-curved centroid, the slope, the level, and a mix of
        // slope and volatility. The column drawing below reads them by these positions.
        f[0] = contrastCurve (smoothedFrameValue (chosen.frameCentroid, i, 0.5f));
        f[1] = smoothedFrameValue (chosen.frameSlope, i, 0.0f);
        f[2] = smoothedFrameValue (chosen.frameRms, i, 0.0f);
        f[3] = clamp01 (0.55f * f[1] + 0.45f * atlasClamp (chosen.analysis.volatility, 0.0f, 1.0f));
    }

    if (frames > 0)
    {
        juce::Graphics g (ribbonImage);

        for (int x = 0; x < width; ++x)
        {
            // Spreads the frames over the full width: with 5 frames and 100 columns, column 0
            // shows frame 0, column 50 frame 2 and column 99 frame 4.
            const auto i = juce::jlimit (0, frames - 1,
                                         juce::roundToInt ((float) x / (float) std::max (width - 1, 1) * (float) std::max (frames - 1, 0)));
            const auto& f = ribbonFeatures[(size_t) i];
            // Quiet frames start lower and steady ones end higher. In a strip 20 high, level and
            // slope at 0 inset the column by 6 and 3 and leave 11 rows; at 1 it fills all 20.
            const auto top = juce::roundToInt ((1.0f - f[2]) * (float) height * 0.28f);
            const auto bottomInset = juce::roundToInt ((1.0f - f[1]) * (float) height * 0.14f);
            const auto columnHeight = std::max (height - top - bottomInset, 1);

            g.setColour (atlasTone (primaryColour.interpolatedWith (secondaryColour, clamp01 (0.56f * f[0] + 0.18f + 0.18f * f[3])),
                                    0.26f * f[2] + 0.16f + 0.24f * f[1]));
            g.fillRect (x, top, 1, columnHeight);
            g.setColour (atlasTone (juce::Colours::white, 0.08f * f[3] + 0.03f));
            g.fillRect (x, top, 1, 1);
        }
    }

    ribbonKey = key;
    ribbonDirty = false;
    ++rebuildCounts.ribbon;
}

// Accumulates the samples of every frame in a coarse grid, scales the grid by its fullest cell and
// colours it. Brightness therefore shows how often the waveforms pass a place relative to the
// busiest one.
void WavetableAtlasVisualizer::rebuildDensityImage()
{
    const auto& chosen = chosenPreview();

    if (releasedUnlessShown (layerPlan.densityEnabled, chosen, densityImage))
        return;

    const auto plot = roundedArea (plotRect);
    const auto r = performanceGuard ? 0.72f : 1.0f;
    // A plot of 400 by 200 gives a grid of 168 by 48, or 121 by 35 with the guard on. The limits
    // bound the work for large plots and keep enough cells for small ones.
    const auto width = juce::jlimit (72, 200, juce::roundToInt ((float) plot.getWidth() * 0.42f * r));
    const auto height = juce::jlimit (32, 96, juce::roundToInt ((float) plot.getHeight() * 0.24f * r));
    // Holds the grid's size, not the plot's place: a plot that moves, or resizes without changing
    // the grid, reuses the image, which is stretched on drawing. Toggling the guard can change the
    // size and so the key.
    const ImageKey key { chosen.previewRevision, { 0, 0, width, height }, -1 };

    if (! densityDirty && densityImage.isValid() && key == densityKey)
        return;

    densityImage = makeClearedImage (width, height);
    std::vector<float> cells ((size_t) (width * height), 0.0f);
    const auto S = std::max (chosen.samplesPerFrame, 1);
    const auto A = activeFrameIndex();
    const auto last = (int) chosen.samples.size() - 1;
    const auto gain = atlasClamp (densityGain, 0.0f, 1.0e3f);

    // Does no range check. The sample cells are clamped beforehand, and points between two cells
    // inside the grid stay inside it.
    const auto add = [&cells, width] (int column, int row, float v) { cells[(size_t) (row * width + column)] += v; };

    for (int j = 0; j < chosen.frameCount; ++j)
    {
        const auto rms = clamp01 (smoothedFrameValue (chosen.frameRms, j, 0.0f));
        const auto change = smoothedFrameValue (chosen.frameSlope, j, 0.0f);
        // A frame's weight grows with its level, its slope and its nearness to the active frame.
        // The nearness share fades in a straight line: 0.12 at the active frame, 0.06 five frames
        // away and nothing from ten on.
        const auto u = (0.42f * clamp01 (std::pow (rms, 0.82f) * 0.9f + 0.1f) + 0.16f + 0.3f * shapeLift (change, 0.08f, 0.85f)
                        + 0.12f * clamp01 (1.0f - (float) std::abs (j - A) / 10.0f))
                       * gain;
        const auto m = (0.28f * contrastCurve (smoothedFrameValue (chosen.frameCentroid, j, 0.5f)) + 0.72f) * u;
        // Starts afresh for each frame, so the end of one frame is not joined to the beginning of
        // the next.
        int previousColumn = -1, previousRow = -1;

        for (int k = 0; k < S; ++k)
        {
            const auto index = juce::jlimit (0, last, j * S + k);
            const auto sample = atlasClamp (chosen.samples[(size_t) index], -1.0e3f, 1.0e3f);
            const auto position = S == 1 ? 0.0f : (float) k / (float) (S - 1);
            const auto column = juce::jlimit (0, width - 1, juce::roundToInt (position * (float) (width - 1)));
            // Rows count downwards, so a sample of 1 lands in row 0 and -1 in the last row; louder
            // samples gather at those edges.
            const auto row = juce::jlimit (0, height - 1, juce::roundToInt ((1.0f - (0.5f * sample + 0.5f)) * (float) (height - 1)));
            add (column, row, m);

            if (previousColumn >= 0)
            {
                // Bridges gaps so that steep waveforms read as lines rather than dots. From column
                // 10, row 5 to column 11, row 9 there are 4 steps, and rows 6, 7 and 8 are filled
                // in between; neighbouring cells need none.
                const auto steps = std::max (std::abs (column - previousColumn), std::abs (row - previousRow));

                for (int l = 1; steps >= 2 && l < steps; ++l)
                {
                    const auto t = (float) l / (float) steps;
                    add (juce::roundToInt ((float) previousColumn + (float) (column - previousColumn) * t),
                         juce::roundToInt ((float) previousRow + (float) (row - previousRow) * t), 0.42f * u);
                }
            }

            previousColumn = column;
            previousRow = row;
        }
    }

    const auto largest = *std::max_element (cells.begin(), cells.end());
    // An empty grid gives a scale of 0, so no division by zero happens and the image stays
    // transparent.
    const auto scale = largest > 0.0f ? 1.0f / largest : 0.0f;
    const auto level = atlasClamp (layerPlan.densityLevel, 0.0f, 1.0e3f);
    const juce::Image::BitmapData pixels (densityImage, juce::Image::BitmapData::writeOnly);

    for (int y = 0; y < height; ++y)
    {
        const auto colour = primaryColour.interpolatedWith (secondaryColour, clamp01 (0.8f * (float) y / (float) std::max (height - 1, 1) + 0.2f));

        for (int x = 0; x < width; ++x)
        {
            const auto v = cells[(size_t) (y * width + x)] * scale;

            // The square root lifts sparse cells: one with a quarter of the fullest cell's weight
            // gets half its strength.
            if (v > 0.0f)
                pixels.setPixelColour (x, y, atlasTone (colour, std::sqrt (v) * level * 0.46f));
        }
    }

    densityKey = key;
    densityDirty = false;
    ++rebuildCounts.density;
}

// Draws three level bars for the active frame: its level, contrast-curved centroid and slope.
void WavetableAtlasVisualizer::rebuildSpectrumImage()
{
    const auto& chosen = chosenPreview();

    if (releasedUnlessShown (layerPlan.spectrumEnabled, chosen, spectrumImage))
        return;

    const auto area = roundedArea (spectrumRect);

    // Returns without releasing, so the previous image and key survive while the region has no
    // whole pixel.
    if (area.getWidth() < 1 || area.getHeight() < 1)
        return;

    const auto active = activeFrameIndex();
    // The revision is held at 0, so a new preview redraws the bars only through spectrumDirty, a
    // changed area or another active frame.
    const ImageKey key { 0, area, active };

    if (! spectrumDirty && spectrumImage.isValid() && key == spectrumKey)
        return;

    const auto width = std::max (area.getWidth(), 12);
    const auto height = std::max (area.getHeight(), 3);
    spectrumImage = makeClearedImage (width, height);

    const float values[] = { smoothedFrameValue (chosen.frameRms, active, 0.0f),
                             contrastCurve (smoothedFrameValue (chosen.frameCentroid, active, 0.5f)),
                             smoothedFrameValue (chosen.frameSlope, active, 0.0f) };
    const juce::Colour colours[] = { primaryColour, secondaryColour, juce::Colours::white };
    const auto level = atlasClamp (layerPlan.spectrumLevel, 0.0f, 1.0e3f);
    const auto barHeight = (float) std::max (height - 1, 0);

    juce::Graphics g (spectrumImage);
    float slotStart = 0.0f;

    for (int i = 0; i < 3; ++i)
    {
        const auto slot = std::min ((float) width - slotStart, (float) width / (float) (3 - i));
        const auto value = clamp01 (values[i]);
        g.setColour (atlasTone (colours[i], (0.46f * value + 0.34f) * level));
        g.fillRoundedRectangle (slotStart, 0.5f, std::max (value * slot, 0.0f), barHeight, 0.45f * barHeight);
        slotStart += slot;
    }

    spectrumKey = key;
    spectrumDirty = false;
    ++rebuildCounts.spectrum;
}

void WavetableAtlasVisualizer::drawDensityImage (juce::Graphics& g) const
{
    if (densityImage.isValid())
        g.drawImageWithin (densityImage, roundedArea (plotRect).getX(), roundedArea (plotRect).getY(), roundedArea (plotRect).getWidth(),
                           roundedArea (plotRect).getHeight(), juce::RectanglePlacement::stretchToFit, false);
}

//==============================================================================
juce::Colour WavetableAtlasVisualizer::getTruthTone() const noexcept
{
    // Real previews get nearly the paper tone, fallbacks the estimated tone, and every remaining
    // state a dimmer mix around the empty tone.
    const auto& v = visualGrammar;

    const auto truth = getPreviewTruth();

    if (truth == AtlasPreviewTruth::realPreview)
        return v.paperTone.interpolatedWith (v.primaryTone, 0.1f);

    if (truth == AtlasPreviewTruth::analyticFallback)
        return v.estimatedTone.interpolatedWith (v.paperTone, 0.28f);

    return atlasTone (v.emptyTone.interpolatedWith (v.paperTone, 0.32f), 0.76f);
}

// Decides the strength of the ribbon's marker: a real frame preview counts only while the policy
// allows some detail.
bool WavetableAtlasVisualizer::hasTrustedActiveFrame() const noexcept
{
    return policyDecision.detailTier != 0 && chosenPreview().isRealFramePreview();
}

void WavetableAtlasVisualizer::paintAwaitingCaption (juce::Graphics& g, const AtlasLayout& layout) const
{
    const auto& v = visualGrammar;
    const auto plot = layout.plot;
    const auto x = plot.getX() + 12.0f, top = plot.getY() + 12.0f;
    const auto w = std::max (plot.getWidth() - 24.0f, 0.0f), h = std::max (plot.getHeight() - 24.0f, 0.0f);
    const auto mid = top + h * 0.5f;

    g.setColour (atlasTone (v.emptyTone.interpolatedWith (v.primaryTone, 0.24f), 0.1f));
    g.drawLine (x, mid, x + w, mid, 1.0f);

    // The caption is read off the well: the pale paper tone on a dark well, the display's ink label on a light one.
    g.setColour (visualState.isLightScheme() ? OscillatorSkinRoles::accentMuted (visualState) : atlasTone (v.paperTone, 0.66f));
    g.setFont (EmbeddedFonts::makeFont (juce::Font::getDefaultSansSerifFontName(), v.badgeFontSize + 1.0f));
    // The cast drops the fraction so that the text starts on a whole pixel: a middle line at 60.7
    // puts it at 68.
    const auto ty = (float) (int) mid + 8.0f;
    // A narrow plot (the Forge's slot) squeezes the caption a little, then takes a second line,
    // rather than cutting it off.
    g.drawFittedText (v.truthBadge + juce::String::fromUTF8 (" \xe2\x80\x94 awaiting atlas preview"),
                      { juce::roundToInt (x), juce::roundToInt (ty), juce::roundToInt (w), juce::roundToInt (std::max (top + h - ty, 0.0f)) },
                      juce::Justification::centredTop, 2, 0.9f);
}

void WavetableAtlasVisualizer::paintCaptionRail (juce::Graphics& g, const AtlasLayout& layout) const
{
    if (! layerPlan.captionRailEnabled)
        return;

    const auto& v = visualGrammar;
    // A rail without a region falls back to a fixed box in the frame's top left corner, so the
    // badge still appears.
    const auto box = captionRailRect.getWidth() > 0.0f && captionRailRect.getHeight() > 0.0f
                         ? captionRailRect
                         : juce::Rectangle<float> (layout.frame.getX() + 10.0f, layout.frame.getY() + 10.0f, 86.0f, 20.0f);
    const auto tone = getTruthTone();

    const auto font = EmbeddedFonts::makeFont (juce::Font::getDefaultSansSerifFontName(), v.captionFontSize, juce::Font::bold);
    g.setFont (font);
    g.setColour (atlasTone (v.paperTone.interpolatedWith (tone, 0.56f), v.level6));

    // The rail's region can be narrower than its longest caption ("WT ESTIMATED" at 9 px bold
    // needs about 66 px): the text box grows to the caption so that it is never cut; the
    // underline keeps the region's width.
    auto textBox = roundedArea (box);
    textBox.setWidth (std::max (textBox.getWidth(), (int) std::ceil (font.getStringWidthFloat (v.truthBadge)) + 1));
    g.drawText (v.truthBadge, textBox, juce::Justification::centredLeft, false);

    g.setColour (atlasTone (v.paperTone.interpolatedWith (tone, 0.44f), v.captionUnderlineAlpha));
    // The underline takes 62 % of the region but at most 42 px: a region of 50 gives 31, the
    // fallback box of 86 gives 42.
    g.fillRoundedRectangle (box.getX(), box.getY() + box.getHeight() - 1.4f, std::max (std::min (0.62f * box.getWidth(), 42.0f), 0.0f),
                            1.0f, 0.6f);
}

//==============================================================================
void WavetableAtlasVisualizer::paintFrameRibbon (juce::Graphics& g) const
{
    const auto r = ribbonRect;

    if (! (r.getWidth() > 0.0f && r.getHeight() > 0.0f))
        return;

    juce::Graphics::ScopedSaveState state (g);
    const bool hexagon = frameShape == 1;
    const auto corner = r.getHeight() * (hexagon ? 0.46f : 0.48f);

    if (hexagon)
    {
        juce::ColourGradient fill (atlasTone (keyColour.brighter (0.04f), 0.18f), r.getX(), r.getY(),
                                   atlasTone (keyColour.brighter (0.01f), 0.1f), r.getRight(), r.getBottom(), false);
        fill.addColour (0.5, atlasTone (primaryColour, 0.025f * layerPlan.materialLevel + 0.035f));
        g.setGradientFill (fill);
        g.fillRoundedRectangle (r, corner);
        g.setColour (atlasTone (juce::Colours::white, 0.04f));
        g.drawRoundedRectangle (r, corner, 0.8f);
    }
    else
    {
        g.setColour (atlasTone (juce::Colours::black, 0.18f));
        g.fillRoundedRectangle (r, corner);
        g.setColour (atlasTone (juce::Colours::white, 0.05f));
        g.drawRoundedRectangle (r, corner, 1.0f);
    }

    if (ribbonImage.isValid())
    {
        const auto ix = hexagon ? 2.0f : 3.0f, iy = hexagon ? 1.0f : 2.0f;
        g.drawImageWithin (ribbonImage, juce::roundToInt (r.getX() + ix), juce::roundToInt (r.getY() + iy),
                           juce::roundToInt (std::max (r.getWidth() - 2.0f * ix, 0.0f)),
                           juce::roundToInt (std::max (r.getHeight() - 2.0f * iy, 0.0f)), juce::RectanglePlacement::stretchToFit, false);
    }

    // The track and strip are already drawn here; only the marker depends on the features.
    if (ribbonFeatures.empty())
        return;

    const auto last = (int) ribbonFeatures.size() - 1;
    const auto k = juce::jlimit (0, last, activeFrameIndex());
    // Places the first frame on the left edge and the last on the right: frame 2 of 5 in a ribbon
    // 200 wide lies at 100. A single frame stays at the left, as the divisor is at least 1.
    const auto mx = r.getX() + (float) k * r.getWidth() / (float) std::max (last, 1);
    const bool trusted = hasTrustedActiveFrame();

    // A frame that is not from a real preview, or has no detail tier, gets a fainter marker.
    g.setColour (atlasTone (juce::Colours::white, trusted ? (hexagon ? 0.82f : 0.92f) : (hexagon ? 0.46f : 0.56f)));
    g.drawLine (mx, r.getY() + 1.3f, mx, r.getBottom() - 1.3f, hexagon ? 1.15f : 1.4f);
    const auto d = hexagon ? 3.2f : 4.0f;
    g.fillEllipse (mx - 0.5f * d, r.getCentreY() - 0.5f * d, d, d);
}

void WavetableAtlasVisualizer::paintFramePane (juce::Graphics& g) const
{
    const auto r = paneRect;

    if (! (r.getWidth() > 0.0f && r.getHeight() > 0.0f))
        return;

    const auto& v = visualGrammar;
    const auto corner = 0.42f * r.getHeight();
    const auto e = v.level7 * layerPlan.detailLevel;
    // The selection state captured when the path was last rebuilt sets the strength of the white
    // core line.
    const auto c = paneSelectionState == 2 ? 1.0f : paneSelectionState == 1 ? 0.78f
                                                                            : 0.5f;

    juce::ColourGradient card (atlasTone (juce::Colours::black, 0.12f), r.getX(), r.getY(),
                               atlasTone (v.guideTone.brighter (0.01f), 0.1f * v.level8 + 0.2f), r.getRight(), r.getBottom(), false);
    card.addColour (0.5, atlasTone (v.primaryTone, 0.03f * e + 0.022f));
    g.setGradientFill (card);
    g.fillRoundedRectangle (r, corner);
    g.setColour (atlasTone (juce::Colours::white, 0.04f));
    g.drawRoundedRectangle (r, corner, 0.85f);

    if (! panePath.isEmpty())
    {
        // Widest stroke first, so that each narrower one leaves a rim of the last: a weight of 2
        // is drawn at 3.45, 2.56 and 2.
        g.setColour (atlasTone (v.primaryTone, 0.12f * e + 0.12f));
        atlasStroke (g, panePath, paneLineWeight + 1.45f);
        g.setColour (atlasTone (v.secondaryTone, 0.1f * v.level11 + 0.15f));
        atlasStroke (g, panePath, paneLineWeight + 0.56f);
        g.setColour (atlasTone (juce::Colours::white, c * e));
        atlasStroke (g, panePath, paneLineWeight);
    }

    if (layerPlan.spectrumEnabled && spectrumImage.isValid() && spectrumRect.getWidth() > 0.0f && spectrumRect.getHeight() > 0.0f)
    {
        // Uses the same rounding as the image's key, so the bars are drawn without scaling unless
        // the image was raised to its least size of 12 by 3.
        const auto s = roundedArea (spectrumRect);
        g.drawImageWithin (spectrumImage, s.getX(), s.getY(), s.getWidth(), s.getHeight(), juce::RectanglePlacement::stretchToFit, false);
    }
}

//==============================================================================
void WavetableAtlasVisualizer::paintBackdrop (juce::Graphics& g, const AtlasLayout& layout) const
{
    const auto& v = visualGrammar;
    const auto& d = policyDecision;
    const auto& s = showcasePlan;
    const auto family = (AtlasPresentationFamily) d.family;

    // Gates the extra glow. The guard, reduced fidelity and the fallback and empty families each
    // turn it off; glow and lift then only add small amounts to the alphas below.
    const bool emphasis = frameShape == 1 && d.hostBytes[0] && ! performanceGuard && family != AtlasPresentationFamily::fallbackPrepared
                          && family != AtlasPresentationFamily::emptyState && ! d.reducedFidelity
                          && (s.showcaseActive || d.showcaseLegal || d.depthCues);
    const auto glow = emphasis && s.showcaseActive && s.atmosphere ? clamp01 (s.showcaseLevel6) : 0.0f;
    const auto lift = v.prismSwitch ? v.cameraScale4 * v.level5 : 0.0f;
    const auto material = layerPlan.materialLevel;
    const auto energy = animation.energyHold;

    if (layout.shaped)
    {
        const auto centre = layout.frame.getCentre();
        const auto scaled = [&layout, centre] (float k) {
            // Works on a copy, because applyTransform changes the path in place and the outline is
            // still needed for filling and clipping.
            auto p = layout.outline;
            p.applyTransform (juce::AffineTransform::scale (k, k, centre.x, centre.y));
            return p;
        };
        const auto& P0 = layout.outline;
        const auto P1 = scaled (0.95f), P2 = scaled (0.84f);

        g.setColour (v.guideTone);
        g.fillPath (P0);
        g.setColour (atlasTone (v.paperTone, 0.012f * animation.shimmerLevel + 0.014f + 0.006f * glow + 0.008f * lift));
        atlasStroke (g, P0, 1.2f);
        g.setColour (atlasTone (v.secondaryTone, 0.006f * energy + 0.01f + 0.003f * glow + 0.004f * lift));
        atlasStroke (g, P1, 1.0f);
        // The display's well: deepened in a dark skin; the light skin's is its display off-white.
        if (visualState.isLightScheme())
            g.setColour (OscillatorSkinRoles::insetTop (visualState));
        else
            g.setColour (atlasTone (juce::Colours::black, 0.22f));

        g.fillPath (P2);

        juce::Graphics::ScopedSaveState state (g);
        // Keeps the two soft ellipses inside the well. The final stroke along P2 is clipped as
        // well, so only its inner half, 0.4 px, shows.
        g.reduceClipRegion (P2);
        const auto p = layout.plot;
        const auto x = p.getX(), y = p.getY(), w = p.getWidth(), h = p.getHeight();

        juce::ColourGradient outer (atlasTone (juce::Colours::white, 0.006f * material + 0.004f + 0.008f * glow), x + 0.5f * w, y + 0.1f * h,
                                    juce::Colours::transparentBlack, x + 0.5f * w, y + h, false);
        outer.addColour (0.45, atlasTone (v.guideTone.brighter (0.02f), 0.006f * glow + 0.008f + 0.006f * lift));
        g.setGradientFill (outer);
        g.fillEllipse (x + 0.18f * w, y + 0.24f * h, 0.64f * w, 0.52f * h);

        g.setGradientFill (juce::ColourGradient (atlasTone (juce::Colours::white, (emphasis ? 0.004f : 0.0015f) + 0.008f * glow), x + 0.5f * w,
                                                 y + 0.12f * h, juce::Colours::transparentBlack, x + 0.5f * w, y + 0.5f * h, false));
        g.fillEllipse (x + 0.24f * w, y + 0.34f * h, 0.52f * w, 0.32f * h);

        g.setColour (atlasTone (v.paperTone, 0.006f * energy + 0.01f + 0.004f * glow + 0.006f * lift));
        atlasStroke (g, P2, 0.8f);
        return;
    }

    const auto R = layout.frame;
    g.setColour (v.guideTone);
    g.fillRect (R);

    const auto edgeA = v.guideTone.interpolatedWith (v.primaryTone, 0.08f);
    const auto edgeB = v.guideTone.interpolatedWith (v.secondaryTone, 0.08f);
    const auto midTone = v.paperTone.interpolatedWith (v.guideTone, 0.1f);
    juce::ColourGradient panel (atlasTone (edgeA, 0.01f * material + 0.006f + 0.01f * glow + 0.004f * lift), R.getX(), R.getCentreY(),
                                atlasTone (edgeB, 0.014f * material + 0.01f + 0.012f * glow + 0.004f * lift), R.getRight(), R.getCentreY(),
                                false);
    panel.addColour (0.5, atlasTone (midTone, 0.008f * material + 0.008f + 0.008f * glow + 0.003f * lift));
    g.setGradientFill (panel);

    // The panel reaches a little beyond the plot, but the intersection keeps it from spilling over
    // the frame.
    const auto panelArea = layout.plot.expanded (6.0f, 4.0f).getIntersection (R);

    if (backdropStyle == 1)
        g.fillRoundedRectangle (panelArea, 18.0f);
    else
        g.fillRect (panelArea);

    if (backdropStyle == 1)
    {
        g.setColour (atlasTone (OscillatorSkinRoles::atlasPanelOutline (visualState), 0.018f * v.level10 + 0.034f));
        g.drawRoundedRectangle (R, 6.0f, 1.0f);
    }
    else
    {
        g.setColour (visualState.isLightScheme() ? OscillatorSkinRoles::atlasFrameOutline (visualState) : juce::Colour (0xff555555));
        g.drawRect (R, 1.0f);
    }
}

// Shared by the shell layer's key and the facet painting, so the two cannot disagree. A Colour
// holds 8 bits per channel, so energy changes too small to move a channel leave the shell's key
// unchanged.
juce::Colour WavetableAtlasVisualizer::shellRimColour() const noexcept
{
    return atlasTone (visualGrammar.paperTone, (0.044f * animation.energyHold + 0.016f) * clamp01 (showcasePlan.showcaseLevel3));
}

// Fills the shell layer's pixels in the patches' own order, later facets covering earlier ones
// where they overlap, so the order of surfacePatches is part of the picture.
void WavetableAtlasVisualizer::paintShellFacets (const juce::Image::BitmapData& pixels, float scale) const
{
    const auto paper = shellRimColour();
    SmallPathFiller facets (pixels, scale);

    // Thousands of facets a few pixels across, filled straight into the shell layer's pixels.
    for (const auto& patch : surfacePatches)
    {
        facets.fill (patch.path, patch.fillColour);

        // The edge goes over the fill, and the thin rim over the edge. Highlighted facets get the
        // wider edge, 0.75 against 0.42, so that some of it stays visible beside the rim of 0.32.
        if (patch.shade > 0.0f)
            facets.stroke (patch.path, juce::PathStrokeType (patch.highlight ? 0.75f : 0.42f), atlasTone (patch.edgeColour, patch.shade));

        if (patch.highlight)
            facets.stroke (patch.path, juce::PathStrokeType (0.32f), paper);
    }
}
} // namespace orvane::ui
