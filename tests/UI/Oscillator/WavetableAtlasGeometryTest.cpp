/*
 * Checks the way from a preview's samples to drawable geometry: resampling into the display stack,
 * projection into frame paths, the shell patches and the hexagon frame. The resampling test writes
 * the wanted size into the policy and calls that step alone, while the projection tests set a
 * preview and let evaluateForPaint() run the chain without a canvas. Dirty flags link the steps: a
 * resample clears contentDirty and raises the path and patch flags, which are low again once the
 * geometry is up to date.
 */
#include "UI/Oscillator/WavetableAtlasVisualizer.h"

#include "AtlasTestSupport.h"

#include <gtest/gtest.h>

#include <limits>

using namespace orvane::ui;

namespace
{
/** A valid real stack whose sample (f, s) is f / frames - s / samples (distinct everywhere). */
WavetableAtlasPreview rampStack (int frames, int samples)
{
    auto p = orvane::test::makeRealAtlasPreview (1, 0.6f, 0.6f, frames, samples);

    // Frames are stored one after another, so sample (f, s) is at f x samples + s; in a 256 x 2048
    // table the last one is at 255 x 2048 + 2047 = 524287.
    for (int f = 0; f < frames; ++f)
        for (int s = 0; s < samples; ++s)
            p.samples[(size_t) (f * samples + s)] = (float) f / (float) frames - (float) s / (float) samples;

    return p;
}

float sampleOf (const WavetableAtlasPreview& p, int frame, int sample)
{
    // The stride is the preview's own samplesPerFrame, so the same helper reads the incoming table
    // and the smaller display stack.
    return p.samples[(size_t) (frame * p.samplesPerFrame + sample)];
}

/** Resamples incoming into a display stack of frames x samples. */
void resampleTo (WavetableAtlasVisualizer& atlas, const WavetableAtlasPreview& incoming, int frames, int samples)
{
    atlas.setAtlasFrame (incoming);
    // The counts are written after the preview is set, so that they are the ones the resample
    // reads. The flag is raised by hand because the step is called outside a paint.
    atlas.policyDecision.countA = frames;
    atlas.policyDecision.countB = samples;
    atlas.contentDirty = true;
    atlas.resampleFrameStack();
}
} // namespace

TEST (WavetableAtlasGeometry, ResamplingMapsTheCornersAndTheSelectedFrame)
{
    WavetableAtlasVisualizer atlas;
    auto big = rampStack (256, 2048);
    big.selectedFrame = 20;
    big.frameRms.assign (256, 0.25f);
    resampleTo (atlas, big, 24, 128);

    const auto& d = atlas.displayStack;
    ASSERT_TRUE (d.validate());
    EXPECT_EQ (d.frameCount, 24);
    EXPECT_EQ (d.samplesPerFrame, 128);
    // Ends map to ends: display frame 23 and sample 127 take table frame 255 and sample 2047. On
    // that scale table frame 20 is at 20 x 23 / 255 = 1.8, and the nearest display frame is 2.
    EXPECT_FLOAT_EQ (sampleOf (d, 23, 127), sampleOf (big, 255, 2047));
    EXPECT_FLOAT_EQ (sampleOf (d, 0, 0), sampleOf (big, 0, 0));
    EXPECT_EQ (d.selectedFrame, 2) << "frame 20 of 256 lights display frame 2 of 24";
    EXPECT_EQ (atlas.incomingPreview.selectedFrame, 20) << "the incoming preview is untouched";
    EXPECT_FLOAT_EQ (d.frameRms[10], 0.25f);
    EXPECT_EQ (d.frameSlope, std::vector<float> (24, 0.0f)) << "an empty per-frame vector gives zeros";
    EXPECT_FALSE (atlas.contentDirty);
    EXPECT_TRUE (atlas.framePathsDirty && atlas.patchesDirty);

    // One frame spreads over every display frame.
    auto single = rampStack (1, 64);
    single.hasMorphAxis = false;
    resampleTo (atlas, single, 8, 64);

    for (int f = 0; f < 8; ++f)
        EXPECT_FLOAT_EQ (sampleOf (atlas.displayStack, f, 10), sampleOf (single, 0, 10)) << f;

    // An invalid stack leaves no geometry.
    resampleTo (atlas, {}, 8, 64);
    EXPECT_FALSE (atlas.displayStack.validate());
    EXPECT_TRUE (atlas.framePaths.empty());
    // With nothing to build from, the flags have to be low as well, or later steps would still see
    // work waiting.
    EXPECT_FALSE (atlas.framePathsDirty || atlas.patchesDirty);
}

TEST (WavetableAtlasGeometry, TheIsometricCameraRefinesTheStackSize)
{
    WavetableAtlasVisualizer atlas;
    atlas.setAtlasFrame (orvane::test::makeRealAtlasPreview (1, 0.6f, 0.6f));

    struct Case
    {
        int shape, host, countA, countB, frames, samples;
    };

    // The isometric camera can move the counts either way: 24 frames rise to 34 and 60 fall to 32,
    // 100 samples rise to 112 and 192 fall to 176 in one case but stay in another.
    for (const auto& c : { Case { 0, 0, 24, 128, 34, 128 }, Case { 0, 1, 52, 192, 44, 192 }, Case { 1, 1, 48, 192, 36, 176 },
                           Case { 1, 0, 60, 100, 32, 112 } })
    {
        atlas.setFrameShape (c.shape);
        atlas.hostProfile = c.host;
        atlas.cameraOverride = 1;
        atlas.policyDecision.countA = c.countA;
        atlas.policyDecision.countB = c.countB;
        EXPECT_EQ (atlas.displayStackTarget(), std::make_pair (c.frames, c.samples));
        atlas.cameraOverride = 0;
        // The policy's own counts come back after the isometric query, so the refinement is worked
        // out on reading and not stored in the policy.
        EXPECT_EQ (atlas.displayStackTarget(), std::make_pair (c.countA, c.countB));
    }
}

TEST (WavetableAtlasGeometry, FramePathsProjectEverySampleInsideTheView)
{
    WavetableAtlasVisualizer atlas;
    atlas.setSize (400, 300);
    atlas.setAtlasFrame (orvane::test::makeRealAtlasPreview (1, 0.6f, 0.6f));
    atlas.evaluateForPaint();

    const auto& d = atlas.displayStack;
    ASSERT_TRUE (d.validate());
    ASSERT_EQ ((int) atlas.framePaths.size(), d.frameCount);
    // Points may overshoot the component by up to 40 pixels on each side.
    const auto bounds = atlas.getLocalBounds().toFloat().expanded (40.0f);

    for (const auto& path : atlas.framePaths)
    {
        ASSERT_EQ ((int) path.points.size(), d.samplesPerFrame);
        EXPECT_FALSE (path.strokePath.isEmpty());
        EXPECT_LE (path.minDepth, path.meanDepth);
        EXPECT_LE (path.meanDepth, path.maxDepth);

        for (const auto& p : path.points)
            EXPECT_TRUE (bounds.contains (p.x, p.y)) << p.x << ", " << p.y;
    }

    // A smaller depth is farther away, so painting in index order goes from back to front.
    EXPECT_LT (atlas.framePaths.front().meanDepth, atlas.framePaths.back().meanDepth) << "the first frame is farthest";
    EXPECT_FALSE (atlas.framePathsDirty);
}

TEST (WavetableAtlasGeometry, AShowcaseShellIsSortedBackToFront)
{
    WavetableAtlasVisualizer atlas;
    atlas.setSize (400, 300);
    atlas.setAtlasFrame (orvane::test::makeRealAtlasPreview (0, 0.8f, 0.8f, 16, 64));
    atlas.evaluateForPaint();
    ASSERT_EQ (atlas.showcasePlan.renderTier, (int) AtlasRenderTier::fullHero);
    ASSERT_FALSE (atlas.surfacePatches.empty());

    // Ascending depth puts near facets over far ones; equal depths may come in either order.
    for (size_t i = 1; i < atlas.surfacePatches.size(); ++i)
        EXPECT_LE (atlas.surfacePatches[i - 1].depth, atlas.surfacePatches[i].depth);

    for (const auto& patch : atlas.surfacePatches)
        EXPECT_FALSE (patch.path.isEmpty());

    // Without a showcase there is no shell.
    atlas.setAtlasFrame (orvane::test::makeRealAtlasPreview (2, 0.8f, 0.8f, 16, 64));
    atlas.evaluateForPaint();
    // The hero table's patches must be dropped, not kept, or its shell would appear over a table
    // that has none.
    EXPECT_TRUE (atlas.surfacePatches.empty());
    EXPECT_FALSE (atlas.patchesDirty);
}

TEST (WavetableAtlasGeometry, TheHexagonFrameLimitsItsScales)
{
    const juce::Rectangle<float> area (0.0f, 0.0f, 300.0f, 200.0f);
    // The scales 1.5 and 0.05 lie outside the limits and must give the same frame as 1.0 and 0.1.
    const auto limited = buildHexagonFrame (area, 10.0f, 1.5f, 0.05f);
    const auto reference = buildHexagonFrame (area, 10.0f, 1.0f, 0.1f);
    EXPECT_EQ (limited.outline.getBounds(), reference.outline.getBounds());
    EXPECT_EQ (limited.plot, reference.plot);
    EXPECT_TRUE (limited.shaped);

    // Top and bottom edges are horizontal: the outline is 2R wide and sqrt (3) R tall.
    const auto outline = reference.outline.getBounds();
    // A height of 200 less a margin of 10 on both sides leaves 180, so R is 90: the outline is 180
    // wide and about 155.9 tall.
    EXPECT_NEAR (outline.getWidth(), 180.0f, 1.0e-3f);
    EXPECT_NEAR (outline.getHeight(), 90.0f * std::sqrt (3.0f), 1.0e-3f);
}

TEST (WavetableAtlasGeometry, NonFiniteSamplesAndMetricsStayInsideTheView)
{
    WavetableAtlasVisualizer atlas;
    atlas.setSize (300, 200);
    auto p = orvane::test::makeRealAtlasPreview (0, 0.8f, 0.8f, 8, 32);
    // With 32 samples per frame, index 3 is in frame 0 and index 40 is sample 8 of frame 1, so two
    // different frames carry a bad value.
    p.samples[3] = std::numeric_limits<float>::quiet_NaN();
    p.samples[40] = std::numeric_limits<float>::infinity();
    // Metrics and animation are spoiled before the evaluation, so the bad values reach the plans
    // and the projection as well as the samples.
    atlas.smoothedMetrics.values.fill (std::numeric_limits<float>::quiet_NaN());
    atlas.animation.driftPhaseA = atlas.animation.shimmerLevel = std::numeric_limits<float>::infinity();
    atlas.setAtlasFrame (p);
    atlas.evaluateForPaint();

    for (const auto& path : atlas.framePaths)
        for (const auto& point : path.points)
            EXPECT_TRUE (std::isfinite (point.x) && std::isfinite (point.y) && std::isfinite (point.depth));

    for (const auto& patch : atlas.surfacePatches)
        EXPECT_TRUE (std::isfinite (patch.depth) && std::isfinite (patch.shade));
}
