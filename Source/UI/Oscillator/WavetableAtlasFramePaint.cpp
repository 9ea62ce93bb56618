/*
 * Draws the table from framePaths, the smoothed metrics and the animation state. Small query
 * methods such as getStackPresence, getTraceStrength and getJumpStrength read the preview's truth,
 * the policy decision and the layer and showcase plans, and give a level that the paint methods
 * multiply into their alphas. Within a frame, broad faint strokes mostly go down before narrow
 * ones, so call order is part of the look. The stack can send solid shapes through a
 * SmallPathFiller, while the planes, active frame and jump go straight to Graphics. Several paint
 * methods also record what they drew in counters, flags or an alpha.
 */
#include "WavetableAtlasVisualizer.h"

#include "UI/Foundation/SmallPathPainting.h"

// The atlas visualizer's picture of the table itself: the frame stack in its material and
// classic renderings with the sculpted ribs of an estimate, the morph planes, the active frame
// with its neighbours and trace, and the unison frame jump.

namespace orvane::ui
{
namespace
{
float unit (float x) noexcept
{
    return atlasClamp (x, 0.0f, 1.0f);
}

constexpr float twoPi = juce::MathConstants<float>::twoPi;

/** The fill box of a frame: the bounds of its closed path, else of its curve. */
juce::Rectangle<float> fillBox (const AtlasFramePath& frame)
{
    // Both boxes can be empty, as a perfectly flat path has no height, so callers test the result
    // before building a gradient on it.
    const auto box = frame.closedPath.getBounds();
    return box.isEmpty() ? frame.strokePath.getBounds() : box;
}

/** A linear gradient from the box's bottom-left (c1) to its top-right corner (c2). */
juce::ColourGradient boxGradient (juce::Rectangle<float> box, juce::Colour c1, juce::Colour c2)
{
    return juce::ColourGradient (c1, box.getBottomLeft(), c2, box.getTopRight(), false);
}

} // namespace

void AtlasInk::fill (const juce::Path& path, juce::Colour colour) const
{
    // With a filler, solid colours bypass this Graphics context, and its current colour is not set
    // here.
    if (filler != nullptr)
        return filler->fill (path, colour);

    g.setColour (colour);
    fillSmallPath (g, path);
}

void AtlasInk::fill (const juce::Path& path, juce::ColourGradient gradient) const
{
    // Gradients go to Graphics even when there is a filler. One frame mixes both routes, so they
    // must land on the same picture in call order for the layers to stack properly.
    g.setGradientFill (std::move (gradient));
    fillSmallPath (g, path);
}

void AtlasInk::stroke (const juce::Path& path, juce::Colour colour, float width) const
{
    if (filler != nullptr)
        return filler->stroke (path, juce::PathStrokeType (width), colour);

    g.setColour (colour);
    atlasStroke (g, path, width);
}

//==============================================================================
float WavetableAtlasVisualizer::getMaterialEnergy() const noexcept
{
    const auto s = [this] (int word) { return smoothedWord (word); };
    return unit (0.16f * s (1) + 0.2f * s (9) + 0.16f * s (8) + 0.2f * s (19) + 0.1f * s (15) + 0.08f * s (17) + 0.08f * s (18)
                 + 0.08f * (0.5f * std::sin (twoPi * s (20)) + 0.5f) + 0.12f * atlasClamp (animation.energyHold, 0.0f, 1.0f));
}

// The order of the tests settles overlaps: an analytic preview without the full stack gets 0.42,
// not 0.52. The full level of 1 needs the full stack, full fidelity, a preview that is not
// analytic and a valid source.
float WavetableAtlasVisualizer::getStackPresence() const noexcept
{
    const auto truth = getPreviewTruth();

    if (policyDecision.family == (int) AtlasPresentationFamily::emptyState || truth == AtlasPreviewTruth::empty)
        return 0.0f;

    if (! policyDecision.fullStack)
        return 0.42f;

    if (policyDecision.reducedFidelity || truth == AtlasPreviewTruth::analyticFallback)
        return 0.52f;

    return frameSummary.sourceValid ? 1.0f : 0.46f;
}

// A planned density layer does not count until its image is valid; until then the stack is drawn
// with its ordinary gains and limits.
bool WavetableAtlasVisualizer::isDensityComposited() const noexcept
{
    return layerPlan.stackEnabled && layerPlan.densityEnabled && densityImage.isValid();
}

// Thins the stack by distance from the active frame. The density image, the showcase and the
// analytic fallback are tried in that order, and the first that applies decides; a plain real
// stack keeps each frame.
bool WavetableAtlasVisualizer::isStackFrameSkipped (int i, int active) const noexcept
{
    const auto M = (float) std::abs (i - active);
    const bool isometric = cameraOverride == 1;
    const auto cls = frameSummary.effectiveClass;

    // Class 3 keeps the active frame and one on each side. Class 2 keeps two on each side and,
    // beyond those, the frames in step with the active one by fours: with frame 10 active, 13 is
    // skipped and 14 kept.
    if (isDensityComposited())
        return (cls == 3 && M > 1.5f) || (cls == 2 && M > 2.5f && (i % 4) != (active % 4));

    if (showcasePlan.showcaseActive)
    {
        const bool hero = showcasePlan.renderTier == (int) AtlasRenderTier::fullHero;
        // Distances are whole numbers, so the perspective limits keep four or three frames on each
        // side, and the isometric ones seven or five.
        const auto limit = isometric ? (hero ? 7.0f : 5.5f) : (hero ? 4.2f : 3.0f);

        if (M > limit)
            return true;

        return ! isometric && showcasePlan.renderTier == (int) AtlasRenderTier::restrained && M > 2.0f && (i % 3) == ((active + 1) % 3);
    }

    if (getPreviewTruth() == AtlasPreviewTruth::analyticFallback)
        return M > (isometric ? 7.0f : presentationFlags[AtlasFlag::sculptedFallback] ? 5.5f
                                                                                      : 2.5f);

    return false;
}

// Walks the frames in index order, so later ones cover earlier ones. Per frame it fills a
// FrameStrokeParams, then either hands over to paintFrameStroke for the material rendering or runs
// the classic rendering inline, which has an isometric and a perspective form.
void WavetableAtlasVisualizer::paintFrameStack (juce::Graphics& g, juce::Rectangle<float>, SmallPathFiller* filler)
{
    if (framePaths.empty())
        return;

    const AtlasInk ink (g, filler);
    const auto active = activeFrameIndex();
    const bool isometric = cameraOverride == 1;
    const bool hexagon = frameShape == 1;
    const bool composited = isDensityComposited();
    const auto truth = getPreviewTruth();
    const auto cls = frameSummary.effectiveClass;

    const auto shapeGain = isometric ? (hexagon ? 1.18f : 1.14f) : composited ? (hexagon ? 1.24f : 1.22f)
                                                                              : (hexagon ? 1.34f : 1.3f);
    const auto aidsGain = analyzerAids ? 1.0f : composited ? 1.1f
                                                           : 1.2f;
    // The showcase can dim the stack to 0.72 at the lowest.
    const auto depthFade = showcasePlan.showcaseActive ? atlasClamp (showcasePlan.showcaseLevel4, 0.72f, 1.0f) : 1.0f;
    // The common alpha factor of the stack, which can exceed 1: full presence and material level
    // with a shape gain of 1.3 give 1.3, and 1.56 with the analyzer aids off. The alphas built on
    // it use small weights for that reason.
    const auto base = getStackPresence() * unit (layerPlan.materialLevel) * shapeGain * aidsGain * depthFade;
    const auto widthScale = atlasClamp (visualGrammar.level2, 0.0f, 8.0f);
    const auto& v = visualGrammar;

    for (int i = 0; i < (int) framePaths.size(); ++i)
    {
        if (isStackFrameSkipped (i, active))
            continue;

        const auto& frame = framePaths[(size_t) i];
        FrameStrokeParams p;
        p.distance = (float) std::abs (i - active);
        p.baseAlpha = base;
        p.strokeWidthScale = widthScale;
        p.depthSpan = unit (frame.maxDepth - frame.minDepth);
        // Falls in a straight line from 1 at the active frame to 0 at the given distance. In the
        // plain perspective view a frame two steps away gets 1 - 2 / 3.25, about 0.38; over the
        // density image it gets about 0.15.
        p.proximity = unit (1.0f - p.distance / (isometric ? 8.0f : composited ? 2.35f
                                                                               : 3.25f));
        p.depth = unit (frame.meanDepth);
        p.frontReadable = policyDecision.templateProfile == 0;
        p.isometric = isometric;
        p.densityComposited = composited;
        p.showcaseActive = showcasePlan.showcaseActive;
        // This depends on the preview and its class, not on the index, so it holds for the whole
        // stack and not just for the active frame.
        p.heroFrame = truth == AtlasPreviewTruth::realPreview && ! composited && (cls == 0 || cls == 1);
        p.atlasClass = cls;

        if (presentationFlags[AtlasFlag::materialV2])
        {
            paintFrameStroke (ink, frame, p);

            // The ribs lie on top of their own frame's strokes but beneath the fill of the next
            // frame drawn.
            if (presentationFlags[AtlasFlag::sculptedFallback] && truth == AtlasPreviewTruth::analyticFallback)
                paintSculptedRibs (ink, frame, p);

            continue;
        }

        const auto A = composited ? v.stackTone : truth == AtlasPreviewTruth::analyticFallback ? v.estimatedTone
                                                                                               : v.primaryTone;
        const auto B = composited ? v.stackSecondaryTone : v.secondaryTone;
        const auto N = p.depth, P = p.proximity, O = p.depthSpan, M = p.distance;
        const auto box = fillBox (frame);
        const auto energy = getMaterialEnergy();

        // Vf scales the flat fill, Vg the gradient and Vs the lines; each grows with depth,
        // proximity and depth span.
        if (isometric)
        {
            auto Vf = unit (0.095f * N + 0.04f + 0.06f * P + 0.05f * O) * base;
            auto Vg = unit (0.072f * N + 0.03f + 0.046f * P + 0.06f * O) * base;
            auto Vs = unit (0.24f * N + 0.08f + 0.15f * P + 0.12f * O) * base;

            if (p.heroFrame)
                Vf *= 1.12f, Vg *= 1.1f, Vs *= 1.06f;

            // The farther range is tested first so that the two cuts do not multiply: at distance
            // 10 the fill keeps 0.64, at 15 it keeps 0.42.
            if (M > 14.0f)
                Vf *= 0.42f, Vg *= 0.48f, Vs *= 0.54f;
            else if (M > 8.0f)
                Vf *= 0.64f, Vg *= 0.7f, Vs *= 0.76f;

            // Without the accent or the full stack, the isometric view shows the frames as bare
            // lines.
            if ((showcasePlan.stackAccent || policyDecision.fullStack) && ! box.isEmpty())
            {
                ink.fill (frame.closedPath, atlasTone (v.guideTone.brighter (0.02f), 0.92f * Vf));
                auto gradient = boxGradient (box, atlasTone (A, 0.58f * Vg), atlasTone (B, 0.38f * Vg));
                gradient.addColour (0.36, atlasTone (A, 1.02f * Vg));
                gradient.addColour (0.72, atlasTone (v.paperTone, 0.24f * Vg * v.level10));
                ink.fill (frame.closedPath, gradient);
            }

            const auto Wd = (0.52f * N + 0.94f + 0.2f * P) * widthScale;
            ink.stroke (frame.strokePath, atlasTone (v.secondaryTone, (0.14f * energy + 0.34f) * Vs * v.level11), Wd + 0.58f);
            ink.stroke (frame.strokePath, atlasTone (v.primaryTone, unit (1.06f * Vs)), Wd + 0.18f);

            // In the isometric view proximity passes 0.12 up to seven frames away, and the 0.16
            // below up to six. Farther frames get these inner lines only when they are deep
            // enough.
            if (P > 0.12f || N > 0.6f)
                ink.stroke (frame.strokePath, atlasTone (v.secondaryTone, (0.2f * v.level11 + 0.24f) * Vs), std::max (0.68f * Wd, 0.5f));

            if (P > 0.16f || N > 0.66f)
                ink.stroke (frame.strokePath, atlasTone (v.paperTone, (0.22f * v.level10 + 0.24f) * Vs), std::max (0.4f * Wd, 0.44f));

            continue;
        }

        const bool showcaseProfile = ! p.frontReadable;
        auto h = 1.0f;

        // The truth gain h enters Y but not X, so it strengthens the fills and leaves the line
        // alphas alone.
        if (truth == AtlasPreviewTruth::realPreview)
            h = showcaseProfile ? (p.showcaseActive ? 0.92f : 0.78f) : (p.heroFrame ? 1.18f : 1.08f);

        float f = 1.0f, gk = 1.0f, e = 1.0f;

        if (composited)
        {
            gk = cls == 3 ? 0.7f : 0.82f;
            f = p.heroFrame ? (p.showcaseActive ? 1.18f : 1.24f) : 1.0f;
            e = 1.14f;
        }
        else if (p.heroFrame)
        {
            f = p.showcaseActive ? 1.18f : 1.24f;
            e = p.showcaseActive ? 1.2f : 1.56f;
        }
        else
        {
            e = p.showcaseActive ? 1.08f : 1.38f;
        }

        const auto Y = h * gk * base * e * f;
        const auto X = e * gk * base * f;
        const auto aF = (0.06f * N + 0.046f + 0.034f * P) * Y;
        const auto aG = (0.048f * N + 0.024f + 0.036f * O + 0.032f * P) * Y;
        const auto z = 0.1f * (showcaseProfile ? 0.76f : 0.78f);
        // Runs in a straight line over depth from z to the upper value, then adds depth span and
        // proximity. In the front profile that is 0.078 at depth 0 and about 0.354 at depth 1,
        // before the additions and X.
        const auto core = unit ((0.34f * (showcaseProfile ? 0.92f : 1.04f) - z) * N + z + (showcaseProfile ? 0.04f : 0.036f) * O
                                + (showcaseProfile ? 0.078f : 0.11f) * P)
                          * X;
        const auto edge = (0.054f * N + 0.042f + 0.058f * O + 0.046f * P) * X;
        const auto a1 = showcaseProfile ? 0.88f : 0.96f;
        // Built the same way: the width grows over depth from 0.96 to 1.52 in the front profile
        // and from 0.88 to 1.38 in the other, before the additions and the scale.
        const auto Wp = (((showcaseProfile ? 1.38f : 1.52f) - a1) * N + a1 + 0.24f * O + (showcaseProfile ? 0.15f : 0.2f) * P) * widthScale;

        if (! box.isEmpty())
        {
            ink.fill (frame.closedPath, atlasTone (v.guideTone.brighter (0.03f), aF));
            auto gradient = boxGradient (box, atlasTone (A, 0.44f * aG), atlasTone (B, 0.28f * aG));
            gradient.addColour (0.35, atlasTone (A, 0.88f * aG));
            gradient.addColour (0.7, atlasTone (v.paperTone, 0.44f * aG * v.level10));
            ink.fill (frame.closedPath, gradient);
        }

        // Without the density image, proximity is above 0.01 up to three frames away. Shallow
        // frames beyond that skip the rim and highlight and keep just the main line.
        if (N > 0.38f || P > 0.01f)
        {
            ink.stroke (frame.strokePath, atlasTone (v.secondaryTone, (0.34f * energy + 0.54f) * edge * v.level11), Wp + 0.24f);
            ink.stroke (frame.strokePath, atlasTone (v.paperTone, 0.68f * core * v.level10), 0.5f * Wp);
        }

        // Drawn last and for each frame that was not skipped, so a frame keeps a visible line even
        // when its box is empty or the rim is left out.
        ink.stroke (frame.strokePath, atlasTone (v.primaryTone, unit (1.08f * core)), Wp + (showcaseProfile ? 0.06f : 0.1f));
    }
}

// The material rendering of one frame. It first gathers one strength from truth, view, distance
// and class, then derives a separate alpha per layer, and lays down body, rim, main line and
// highlights in that order. Colours and widths come from visualGrammar and the params; nothing is
// stored in the visualizer.
void WavetableAtlasVisualizer::paintFrameStroke (const AtlasInk& ink, const AtlasFramePath& frame, const FrameStrokeParams& p) const
{
    const auto& v = visualGrammar;
    const auto truth = getPreviewTruth();
    const bool estimate = truth == AtlasPreviewTruth::analyticFallback;
    const auto D = unit (p.depth), S = unit (p.depthSpan), P = unit (p.proximity), E = getMaterialEnergy(), M = p.distance;

    // Over the density image the lines give way so that the image stays readable, most of all for
    // class 3.
    const auto t = p.densityComposited ? (p.atlasClass == 3 ? 0.68f : 0.8f) : 1.0f;
    const auto u = p.heroFrame ? (p.showcaseActive ? 1.18f : 1.25f) : 1.0f;
    // An estimate is reduced twice, by 0.7 and by 0.78, and so ends at about 0.55 of a real
    // preview's strength under the same conditions.
    auto value = (truth == AtlasPreviewTruth::realPreview ? 1.0f : 0.7f) * p.baseAlpha * (estimate ? 0.78f : 1.0f) * t * u;
    float A = 1.0f, w = 0.0f;

    if (p.isometric)
    {
        value *= 1.02f;
        // The cuts do not multiply, since the largest distance is tested first. Perspective starts
        // fading after two frames, the isometric view after eight.
        A = M > 14.0f ? 0.48f : M > 8.0f ? 0.72f
                                         : 1.0f;
        w = 0.038f;
    }
    else
    {
        value *= p.frontReadable ? 1.12f : 1.0f;
        A = M > 4.0f ? 0.58f : M > 2.4f ? 0.78f
                                        : 1.0f;
        w = 0.052f;
    }

    A *= value;
    // F scales the flat fill, G the gradient, K the main line and the closed outline, H the two
    // inner highlights and C the wide rim. With depth 0.5, no span and proximity 1 in perspective,
    // K is 0.9 * 0.15 = 0.135 times A.
    const auto F = (0.42f * D + 0.5f + 0.24f * S + 0.18f * P) * A * w;
    const auto G = (0.4f * D + 0.42f + 0.26f * P + 0.22f * S) * A * (p.isometric ? 0.056f : 0.072f);
    const auto K = (0.48f * D + 0.42f + 0.24f * P + 0.24f * S) * A * (p.isometric ? 0.165f : 0.15f);
    const auto H = (0.34f * P + 0.34f + 0.24f * D + 0.16f * E) * A * (p.isometric ? 0.09f : 0.105f);
    const auto C = (0.28f * P + 0.3f + 0.26f * E + 0.2f * S) * A * (p.isometric ? 0.12f : 0.135f) * v.level11;
    const auto W = (p.isometric ? (0.52f * D + 0.92f + 0.22f * P) + 0.16f * S : (0.48f * D + 0.94f + 0.24f * P) + 0.18f * S)
                   * p.strokeWidthScale;

    auto tone = v.primaryTone, rim = v.secondaryTone;

    // The density image takes precedence over the estimate when choosing tones, so a composited
    // estimate is drawn in the stack's colours.
    if (p.densityComposited)
    {
        tone = v.stackTone;
        rim = v.stackSecondaryTone;
    }
    else if (estimate)
    {
        tone = v.estimatedTone.interpolatedWith (v.primaryTone, 0.12f);
        rim = v.secondaryTone.interpolatedWith (v.estimatedTone, 0.34f);
    }

    const auto mid = tone.interpolatedWith (v.paperTone, estimate ? 0.18f : (p.atlasClass == 2 || p.atlasClass == 3) ? 0.1f
                                                                                                                    : 0.14f);
    const auto box = fillBox (frame);

    // Perspective frames get a body whenever they have a box; isometric ones also need the accent
    // or the full stack.
    if (! (p.isometric && ! showcasePlan.stackAccent && ! policyDecision.fullStack) && ! box.isEmpty())
    {
        ink.fill (frame.closedPath, atlasTone (v.guideTone.brighter (0.035f), F));
        auto gradient = boxGradient (box, atlasTone (tone, 0.72f * G), atlasTone (rim, 0.52f * G));
        gradient.addColour (0.24, atlasTone (v.guideTone.interpolatedWith (tone, 0.36f), 0.42f * G));
        gradient.addColour (0.54, atlasTone (mid, (estimate ? 0.6f : 0.78f) * G));
        gradient.addColour (0.82, atlasTone (v.paperTone, 0.25f * G * v.level10));
        ink.fill (frame.closedPath, gradient);
        // The lower limits on this and the narrow strokes below keep them from vanishing when the
        // width scale is near zero.
        ink.stroke (frame.closedPath, atlasTone (rim, 0.22f * K), std::max (0.24f * W, 0.26f));
    }

    ink.stroke (frame.strokePath, atlasTone (rim, C), W + (p.isometric ? 0.62f : 0.48f));
    ink.stroke (frame.strokePath, atlasTone (tone, K * (estimate ? 0.82f : 1.05f)), W + (p.isometric ? 0.18f : 0.12f));

    // Frames near the active one, or deep ones, get the inner highlights; leaving them off the
    // rest helps the active region stand out.
    if (P > 0.1f || D > 0.52f || p.heroFrame)
        ink.stroke (frame.strokePath, atlasTone (rim, 0.74f * H), std::max (0.56f * W, 0.46f));

    if (P > 0.18f || D > 0.62f)
        ink.stroke (frame.strokePath, atlasTone (v.paperTone, H * v.level10), std::max (0.32f * W, 0.32f));
}

// Adds a soft gradient and short strokes across the curve, longer where it is steep, bent or far
// from the middle. It returns the number of ribs; 0 does not prove that nothing was painted, as
// the gradient goes down before the ribs are counted.
int WavetableAtlasVisualizer::paintSculptedRibs (const AtlasInk& ink, const AtlasFramePath& frame, const FrameStrokeParams& p) const
{
    if (! presentationFlags[AtlasFlag::sculptedFallback] || getPreviewTruth() != AtlasPreviewTruth::analyticFallback || frame.points.size() <= 4)
        return 0;

    const auto& v = visualGrammar;
    const auto a = (0.24f * p.proximity + 0.54f + 0.18f * p.depth) * (p.isometric ? 0.88f : 1.02f) * p.baseAlpha
                   * (p.densityComposited ? 0.72f : 1.0f);
    const auto box = fillBox (frame);

    // Written as a negated comparison so that a NaN strength is turned away too.
    if (! (a > 0.001f) || box.isEmpty())
        return 0;

    const auto c1 = v.estimatedTone.interpolatedWith (v.primaryTone, 0.2f);
    const auto c2 = v.secondaryTone.interpolatedWith (v.estimatedTone, 0.42f);
    const auto c3 = v.paperTone.interpolatedWith (c1, 0.48f);
    const auto gl = unit (0.055f * a);
    const auto energy = getMaterialEnergy();

    auto gradient = boxGradient (box, atlasTone (c1, 0.56f * gl), atlasTone (c2, 0.42f * gl));
    gradient.addColour (0.38, atlasTone (v.guideTone.interpolatedWith (c1, 0.28f), 0.36f * gl));
    gradient.addColour (0.7, atlasTone (c3, (0.12f * energy + 0.34f) * gl));
    ink.fill (frame.closedPath, gradient);

    const auto& pts = frame.points;
    const auto count = (int) pts.size();
    const auto step = p.isometric ? 5 : 4;
    // The small addition keeps the divisor away from zero for a nearly flat box.
    const auto centreY = box.getCentreY(), halfHeight = box.getHeight() * 0.5f + 0.001f;
    const auto phaseC = atlasClamp (animation.driftPhaseC, -1.0e6f, 1.0e6f);
    juce::Path ribs, echoes;
    int made = 0;

    // The curvature below reads two points on either side, so the ends are left out. Five points
    // give no rib and six give one, at index 2.
    for (int k = 2; k < count - 3; k += step)
    {
        // The direction at a point is taken from its two neighbours, which gives the rib a normal
        // even where the curve has a corner.
        const auto dx = pts[(size_t) k + 1].x - pts[(size_t) k - 1].x;
        const auto dy = pts[(size_t) k + 1].y - pts[(size_t) k - 1].y;
        const auto len = std::sqrt (dx * dx + dy * dy);

        // Coinciding neighbours have no direction, and dividing by their length would fail; the
        // negated test also skips NaN.
        if (! (len >= 0.001f))
            continue;

        // The share of vertical movement: dx 1 and dy 3 give about 0.75, a level stretch gives 0.
        const auto steep = unit (std::abs (dy) / (std::abs (dx) + std::abs (dy) + 0.001f));
        const auto centre = unit (std::abs (pts[(size_t) k].y - centreY) / halfHeight);
        // Compares the rise after the point with the rise before it; a change of 10 units or more
        // counts as a full bend.
        const auto bend = unit (0.1f * std::abs ((pts[(size_t) k + 2].y - pts[(size_t) k + 1].y) - (pts[(size_t) k - 1].y - pts[(size_t) k - 2].y)));
        // The parts can add up to 1.2 and are clamped. A level, straight point on the centre line
        // has only the constant 0.16 plus the slow wave, so it passes the 0.18 test below when the
        // wave gives at least 0.02, and its rib comes and goes as the phase drifts.
        const auto m = unit (0.16f * (0.5f * std::sin (twoPi * frame.position + 0.37f * (float) k + 0.42f * phaseC) + 0.5f) + 0.34f * centre + 0.16f
                             + 0.28f * steep + 0.26f * bend);

        if (m < 0.18f)
            continue;

        const juce::Point<float> n (-dy / len, dx / len);
        // This is half the rib, as the ends lie at c minus and plus n * h. With m and proximity at
        // 1 in perspective it is about 3.5, a rib of about 7 units.
        const auto h = (0.58f * m + 0.54f) * (p.isometric ? 4.8f : 5.8f) * (0.28f * p.proximity + 0.8f) * 0.5f;
        const juce::Point<float> c (pts[(size_t) k].x, pts[(size_t) k].y);
        const auto shift = n * (1.2f * m + 0.7f);

        ribs.startNewSubPath (c - n * h);
        ribs.lineTo (c + n * h);
        echoes.startNewSubPath (c - n * h + shift);
        echoes.lineTo (c + n * h + shift);
        ++made;
    }

    if (made == 0)
        return 0;

    const bool perspective = ! p.isometric;
    // The ribs were collected into shared paths so that each layer takes one stroke call instead
    // of one per rib. Echoes go first and lie beneath.
    ink.stroke (echoes, atlasTone (v.guideTone.brighter (0.04f), unit ((perspective ? 0.062f : 0.052f) * a)), perspective ? 1.3f : 1.15f);
    ink.stroke (ribs, atlasTone (c2, unit ((perspective ? 0.135f : 0.115f) * a)), perspective ? 0.82f : 0.7f);
    ink.stroke (ribs, atlasTone (c3, unit (0.07f * a * v.level10)), perspective ? 0.34f : 0.3f);
    return made;
}

//==============================================================================
float WavetableAtlasVisualizer::getTraceStrength() const noexcept
{
    if (layerPlan.traceSuppressed || ! policyDecision.frameTrace || getPreviewTruth() == AtlasPreviewTruth::empty || ! hasTrustedActiveFrame())
        return 0.0f;

    auto x = 1.0f;

    if (showcasePlan.showcaseActive)
        x = showcasePlan.showcaseTrace ? 0.38f * showcasePlan.showcaseLevel7 + 0.42f : 0.0f;

    return policyDecision.depthCues ? x * (policyDecision.templateProfile != 0 ? 1.0f : 0.72f) : 0.0f;
}

// Applies the same kind of gates as the trace but has fixed levels: profile 0 inside the showcase
// gives 0.74 * 0.72, about 0.53. jumpFrames also reads it, so a zero here removes the neighbouring
// frames altogether.
float WavetableAtlasVisualizer::getJumpStrength() const noexcept
{
    if (layerPlan.jumpSuppressed || ! policyDecision.frameJump || getPreviewTruth() == AtlasPreviewTruth::empty || ! hasTrustedActiveFrame()
        || (showcasePlan.showcaseActive && ! showcasePlan.showcaseJump) || ! policyDecision.depthCues)
        return 0.0f;

    return (policyDecision.templateProfile != 0 ? 1.0f : 0.74f) * (showcasePlan.showcaseActive ? 0.72f : 1.0f);
}

juce::Path WavetableAtlasVisualizer::buildMorphPlanePath (float position, juce::Rectangle<float> plot)
{
    // With both inputs clamped, the half-height runs from about 0.25 at rest to about 0.36 with
    // hold and glow full.
    const auto b = atlasClamp (0.74f * (0.04f * atlasClamp (animation.energyHold, 0.0f, 1.0f) + 0.1f * unit (animation.glowLevel) + 0.34f), 0.14f, 0.46f);
    const auto c = 0.14f * b;
    const AtlasProjection projection (buildCamera(), plot);
    // The eight corners go round the outline in order, which keeps the closed path from crossing
    // itself. The ends are narrow, at 0.14 of the half-height.
    const std::pair<float, float> corners[] = { { 0.1f, -c }, { 0.21f, -b }, { 0.79f, -b }, { 0.9f, -c }, { 0.9f, c }, { 0.79f, b }, { 0.21f, b }, { 0.1f, c } };
    juce::Path path;

    for (const auto& [x, height] : corners)
    {
        const auto q = projection.project (x, height, position);

        if (path.isEmpty())
            path.startNewSubPath (q.x, q.y);
        else
            path.lineTo (q.x, q.y);
    }

    path.closeSubPath();
    return path;
}

// The echoes trail the plane: a speed of zero or more puts them at lower positions, a negative one
// at higher. At morph 0.5 without glow, moving forward, they lie at 0.47 and 0.4445; full glow
// widens the first step from 0.03 to 0.11. At the ends of the range the clamp lets them fall onto
// the plane itself.
std::array<float, 2> WavetableAtlasVisualizer::morphEchoPositions() const noexcept
{
    const auto m = unit (animation.animatedMorph);
    const auto o = (0.08f * unit (animation.glowLevel) + 0.03f) * (smoothedWord15() >= 0.0f ? -1.0f : 1.0f);
    return { unit (m + o), unit (m + 1.85f * o) };
}

float WavetableAtlasVisualizer::smoothedWord15() const noexcept
{
    // The morph velocity keeps its sign (smoothedWord clamps to 0..1).
    return atlasClamp (smoothedMetrics.positionSpeed, -1.0e6f, 1.0e6f);
}

// Draws the plane at the animated morph position and, in perspective, one or two echoes. base
// gathers the dimming they share, while the echoes' own strength follows the glow, so they fade
// out completely when it is zero.
void WavetableAtlasVisualizer::paintMorphPlanes (juce::Graphics& g, juce::Rectangle<float> plot)
{
    if (framePaths.empty())
        return;

    const bool isometric = cameraOverride == 1;
    const bool showcaseProfile = policyDecision.templateProfile != 0;
    const auto glow = unit (animation.glowLevel);
    const auto energy = getMaterialEnergy();
    // With the density layer enabled a fixed 0.58 stands in for the material level, which then has
    // no influence on the planes.
    auto base = (showcaseProfile ? 1.02f : 1.08f) * (getPreviewTruth() == AtlasPreviewTruth::analyticFallback ? 0.54f : 1.0f)
                * (hasTrustedActiveFrame() ? 1.0f : 0.46f) * (layerPlan.densityEnabled ? 0.58f : unit (layerPlan.materialLevel))
                * (0.16f * visualGrammar.level11 + 0.92f);

    if (isometric)
        base *= 0.58f;

    morphPlanesDrawn = 0;
    paintMorphPlane (g, plot, unit (animation.animatedMorph), 1.0f, false, base, energy, glow);

    if (isometric)
        return;

    const auto echoes = morphEchoPositions();
    paintMorphPlane (g, plot, echoes[0], (showcaseProfile ? 0.45f : 0.3f) * glow, true, base, energy, glow);

    // The second echo is kept for the showcase profile without a density layer, where there is
    // room for it.
    if (showcaseProfile && ! layerPlan.densityEnabled)
        paintMorphPlane (g, plot, echoes[1], 0.22f * glow, true, base, energy, glow);
}

// Paints one plane in two parts: a gradient-filled octagon from buildMorphPlanePath, then a
// rectangular frame of lines projected at the same position. strength and base scale both parts.
void WavetableAtlasVisualizer::paintMorphPlane (juce::Graphics& g, juce::Rectangle<float> plot, float position, float strength, bool echo,
                                                float base, float energy, float glow)
{
    const auto& v = visualGrammar;
    const bool front = policyDecision.templateProfile == 0;
    const auto s = strength;
    const auto k = (0.02f * smoothedWord (1) + 0.02f + 0.03f * energy) * s * base;
    const auto x = plot.getX(), y = plot.getY(), w = plot.getWidth(), h = plot.getHeight();

    ++morphPlanesDrawn;
    juce::ColourGradient fill (atlasTone (v.primaryTone, 0.28f * k), x, y + 0.5f * h, atlasTone (v.secondaryTone, 0.44f * k), x + w, y + 0.5f * h,
                               false);
    fill.addColour (0.5, atlasTone (v.paperTone, (echo ? 0.08f : 0.12f) * k));
    g.setGradientFill (fill);
    fillSmallPath (g, buildMorphPlanePath (position, plot));

    // The frame's half-height is fixed, about 0.33 for the plane and 0.25 for an echo, whereas the
    // fill's follows the glow and energy hold.
    const auto E = atlasClamp ((echo ? 0.34f : 0.44f) * 0.74f, 0.12f, 0.44f);
    const AtlasProjection projection (buildCamera(), plot);
    const auto line = [&g, &projection, position] (float u0, float v0, float u1, float v1, float thickness) {
        // What Graphics::drawLine fills, inside the clip reduced to the line's own rows.
        const auto a = projection.project (u0, v0, position), b = projection.project (u1, v1, position);
        juce::Path segment;
        segment.addLineSegment ({ a.x, a.y, b.x, b.y }, thickness);
        fillSmallPath (g, segment);
    };
    // Chooses among four values by echo and profile. It serves for line widths and, in the last
    // colour, for an alpha.
    const auto pick = [front, echo] (float mainFront, float mainShowcase, float echoFront, float echoShowcase) {
        return echo ? (front ? echoFront : echoShowcase) : (front ? mainFront : mainShowcase);
    };

    g.setColour (atlasTone (v.primaryTone, s * base * (front ? 0.68f : 1.0f) * (0.04f * glow + 0.04f)));
    line (0.23f, -E, 0.23f, E, pick (0.46f, 0.58f, 0.28f, 0.42f));
    line (0.77f, -E, 0.77f, E, pick (0.46f, 0.58f, 0.28f, 0.42f));
    g.setColour (atlasTone (v.primaryTone, s * base * (front ? 0.38f : 1.0f) * (0.028f * energy + 0.026f)));
    line (0.23f, -E, 0.77f, -E, pick (0.22f, 0.44f, 0.16f, 0.34f));
    // The edge at +E carries the weight of the frame: a wide secondary line, with a thin paper
    // line on top of it.
    g.setColour (atlasTone (v.secondaryTone, s * base * (front ? 1.18f : 1.0f) * (0.12f * energy + 0.16f + 0.1f * glow)));
    line (0.23f, E, 0.77f, E, pick (1.02f, 0.92f, 0.48f, 0.62f));
    g.setColour (atlasTone (v.paperTone, s * base * pick (0.12f, 0.1f, 0.02f, 0.04f)));
    line (0.23f, E, 0.77f, E, pick (0.34f, 0.28f, 0.12f, 0.2f));
}

//==============================================================================
juce::Path WavetableAtlasVisualizer::buildActiveFrameTrace (const AtlasFramePath& frame) const
{
    juce::Path path;
    const auto a = getTraceStrength();

    if (! (a > 0.0f) || frame.points.empty())
        return path;

    const auto glow = unit (animation.glowLevel);
    const auto energy = getMaterialEnergy();
    // Words 20 and 21 act as phases of one turn per unit, so wrapping from 1 to 0 makes no jump.
    const auto e = 0.8f * std::sin (twoPi * smoothedWord (20));
    const auto l = 0.7f * energy + 0.9f * std::sin (twoPi * smoothedWord (21));
    // The reach grows with the glow: sideways from 0.8 to 2.4, vertically from 1.2 to 3.
    const auto hy = 1.8f * glow + 1.2f, hx = 1.6f * glow + 0.8f;
    const auto phaseA = atlasClamp (animation.driftPhaseA, -1.0e6f, 1.0e6f);
    const auto n = (int) frame.points.size();

    for (int j = 0; j < n; ++j)
    {
        // The lower limit of 1 keeps a curve of a single point from dividing zero by zero.
        const auto t = (float) j / (float) std::max (n - 1, 1);
        const auto q = std::sin (twoPi * t + 1.3f * phaseA);
        const auto& pt = frame.points[(size_t) j];
        const juce::Point<float> traced (pt.x + (0.5f * q + e) * a * hx, pt.y + (0.3f * q + l) * a * hy);

        if (j == 0)
            path.startNewSubPath (traced);
        else
            path.lineTo (traced);
    }

    return path;
}

// Draws the neighbours first, then the active frame from its broadest stroke to its narrowest, and
// the trace on top. Neighbours and trace need a trusted active frame; an untrusted one is still
// drawn, at 0.42 of the alpha.
void WavetableAtlasVisualizer::paintActiveFrame (juce::Graphics& g, juce::Rectangle<float>)
{
    // Reset ahead of the early return, so these describe this call even when nothing is drawn.
    activeNeighboursDrawn = 0;
    activeTraceDrawn = activeHaloDrawn = false;
    const auto active = activeFrameIndex();

    // This also catches a negative index, as well as an empty stack.
    if (! juce::isPositiveAndBelow (active, (int) framePaths.size()))
        return;

    const auto& v = visualGrammar;
    const bool isometric = cameraOverride == 1;
    const bool showcaseProfile = policyDecision.templateProfile != 0;
    const auto energy = getMaterialEnergy();
    const auto glow = unit (animation.glowLevel);
    const bool trusted = hasTrustedActiveFrame();
    const auto widthBase = v.cameraScale6 * v.level1;
    const auto haloFactor = showcasePlan.showcaseActive ? 1.0f + showcasePlan.showcaseLevel5 * (isometric ? 0.1f : 0.18f) : 1.0f;
    const auto value = (showcaseProfile ? 1.06f : 1.18f) * (getPreviewTruth() == AtlasPreviewTruth::analyticFallback ? 0.62f : 1.0f)
                       * (trusted ? 1.0f : 0.42f) * layerPlan.detailLevel * v.level7 * v.cameraScale6 * (analyzerAids ? 1.0f : 1.12f) * haloFactor;

    if (trusted)
    {
        const int reach = isometric ? 1 : 2;

        for (int i = -reach; i <= reach; ++i)
        {
            const auto k = active + i;

            if (i == 0 || ! juce::isPositiveAndBelow (k, (int) framePaths.size()))
                continue;

            // Gives two thirds for the adjacent frames and one third for the next, and scales both
            // alpha and width, so the outer pair is fainter and thinner.
            const auto e = 1.0f - (float) std::abs (i) / 3.0f;
            AtlasInk (g).stroke (framePaths[(size_t) k].strokePath,
                    atlasTone (v.primaryTone, (0.24f * smoothedWord (1) + 1.0f + 0.14f * glow) * value * 0.22f * e * (showcaseProfile ? 1.0f : 1.14f)
                                                  * (isometric ? 0.38f : 0.48f)),
                    ((showcaseProfile ? 0.0f : 0.16f) + 1.25f + (isometric ? 0.12f : 0.0f)) * e * widthBase);
            ++activeNeighboursDrawn;
        }
    }

    const auto& frame = framePaths[(size_t) active];
    // Deeper frames get broader lines: the factor runs from 0.92 at depth 0 to 1.18 at depth 1.
    const auto C = 0.26f * unit (frame.meanDepth) + 0.92f;

    // The halo is the broadest stroke and has to go beneath the others. It belongs to the
    // perspective showcase.
    if (showcasePlan.showcaseActive && ! isometric)
    {
        AtlasInk (g).stroke (frame.strokePath,
                atlasTone (v.primaryTone, (0.18f * energy + 1.0f + 0.12f * glow) * value * showcasePlan.showcaseLevel5 * (showcaseProfile ? 0.14f : 0.18f)),
                ((showcaseProfile ? 3.6f : 4.4f) * C + 2.0f) * widthBase);
        activeHaloDrawn = true;
    }

    const auto J = showcaseProfile ? (isometric ? 2.4f : 2.12f) : (isometric ? 2.95f : 2.55f);
    const auto I = showcaseProfile ? 0.4f : 0.32f;
    // The glow around the line: front profile, perspective, depth 0 and no energy give 2.55 * 0.92
    // + 2, about 4.35, times widthBase.
    AtlasInk (g).stroke (frame.strokePath,
            atlasTone (v.primaryTone, (showcaseProfile ? 0.96f : 1.1f) * value * (isometric ? 0.28f : 0.16f) * (0.12f * energy + 1.0f + 0.08f * glow)),
            (J * C + 2.0f + I * energy) * widthBase);
    AtlasInk (g).stroke (frame.strokePath,
            atlasTone (v.secondaryTone, (0.07f * energy + 1.0f + 0.05f * glow) * (showcaseProfile ? 0.38f : 0.44f) * value * (isometric ? 0.22f : 0.12f)),
            ((showcaseProfile ? 0.42f : 0.54f) * C + 2.0f) * (isometric ? 0.96f : 0.04f * v.level11 + 0.82f));
    const auto V = showcaseProfile ? (isometric ? 1.02f : 0.82f) : (isometric ? 1.26f : 1.0f);
    // The bright core, whose width, like the secondary stroke's above, leaves out widthBase and so
    // does not follow the camera scale.
    AtlasInk (g).stroke (frame.strokePath,
            atlasTone (v.paperTone, (showcaseProfile ? 1.1f : 1.2f) * value * (isometric ? 0.7f : 0.42f) * (0.12f * energy + 1.0f)),
            (0.1f * v.level10 + 1.0f) * V * C);

    if (trusted && ! isometric)
    {
        const auto trace = buildActiveFrameTrace (frame);

        if (! trace.isEmpty())
        {
            AtlasInk (g).stroke (trace, atlasTone (v.secondaryTone, getTraceStrength() * (0.06f * energy + 0.05f + 0.05f * glow)), 0.35f * energy + 0.95f);
            activeTraceDrawn = true;
        }
    }
}

// The level for the outline in paintFrameJump. Reduced fidelity and estimates get a flat 0.32;
// otherwise profile, trust, showcase tier and trace suppression multiply. A trusted frame in
// profile 0 at the full hero tier gets 0.86 * 0.78, about 0.67.
float WavetableAtlasVisualizer::getJumpPresence() const noexcept
{
    const auto truth = getPreviewTruth();

    if (! policyDecision.frameTrace && policyDecision.family == (int) AtlasPresentationFamily::emptyState)
        return 0.0f;

    if (policyDecision.reducedFidelity || truth == AtlasPreviewTruth::analyticFallback)
        return 0.32f;

    if (truth == AtlasPreviewTruth::empty)
        return 0.0f;

    const auto tier = showcasePlan.showcaseActive ? (showcasePlan.renderTier == (int) AtlasRenderTier::fullHero ? 0.78f : 0.66f) : 1.0f;
    return (policyDecision.templateProfile != 0 ? 1.0f : 0.86f) * (hasTrustedActiveFrame() ? 1.0f : 0.58f) * tier
           * (layerPlan.traceSuppressed ? 0.56f : 1.0f);
}

// Picks the frames on either side that the unison spread reaches, with -1 for a side that has
// none. A single voice, a policy without the jump or zero jump strength gives -1 on both sides.
std::pair<int, int> WavetableAtlasVisualizer::jumpFrames() const noexcept
{
    const auto active = activeFrameIndex();
    const auto last = (int) framePaths.size() - 1;

    if (! policyDecision.frameJump || smoothedMetrics.unisonVoices <= 1
        || ! juce::isPositiveAndBelow (active, (int) framePaths.size()) || ! (getJumpStrength() > 0.0f))
        return { -1, -1 };

    // Word 10 lies in 0..1, so the step is one or two frames: 0.9 rounds to 2, and active frame 5
    // gives 3 and 7. At the first or last frame the clamped side lands on the active frame itself
    // and becomes -1.
    const auto d = std::max (juce::roundToInt (2.0f * smoothedWord (10)), 1);
    const auto lo = std::max (active - d, 0), hi = std::min (active + d, last);
    return { lo != active ? lo : -1, hi != active ? hi : -1 };
}

void WavetableAtlasVisualizer::paintFrameJump (juce::Graphics& g)
{
    // Cleared before the early return, so an alpha from an earlier paint does not linger.
    activeOutlineAlpha = 0.0f;

    // Suppressing just one of the two does not stop the method; the trace then lowers the outline
    // through getJumpPresence, and the jump drops its neighbours through getJumpStrength.
    if (framePaths.empty() || (layerPlan.traceSuppressed && layerPlan.jumpSuppressed))
        return;

    const auto active = activeFrameIndex();
    const auto u = getJumpPresence();

    if (policyDecision.frameTrace && juce::isPositiveAndBelow (active, (int) framePaths.size()))
    {
        const auto s = [this] (int word) { return smoothedWord (word); };
        // The bracket adds up to at most 0.45, so the outline stays at or below 0.324. Outside the
        // flat 0.32 case, an untrusted frame is lowered twice, by 0.58 within u and by 0.55 here.
        activeOutlineAlpha = u * (hasTrustedActiveFrame() ? 1.0f : 0.55f)
                             * unit (0.06f * s (1) + 0.05f + 0.12f * std::max (s (4), s (2)) + 0.1f * std::max (s (5), s (3)) + 0.12f * unit (animation.glowLevel))
                             * 0.72f;
        AtlasInk (g).stroke (framePaths[(size_t) active].strokePath, atlasTone (secondaryColour, activeOutlineAlpha), 2.45f);
    }

    const auto [lo, hi] = jumpFrames();
    // Word 11 moves the neighbours' alpha between 0.05 and 0.15 of the jump strength, which keeps
    // them fainter than a strong outline.
    const auto colour = atlasTone (primaryColour, getJumpStrength() * (0.1f * smoothedWord (11) + 0.05f));

    for (const auto k : { lo, hi })
        if (k >= 0)
            AtlasInk (g).stroke (framePaths[(size_t) k].strokePath, colour, 0.85f);
}
} // namespace orvane::ui
