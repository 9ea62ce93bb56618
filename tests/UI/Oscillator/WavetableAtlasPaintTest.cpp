/*
 * Checks whole paints and the state kept between them: cached images and paths, the kept stack
 * base, the paint time guard, the smoothing of the metrics, and where pane, ribbon, caption rail
 * and backdrop put their pixels. Time comes from the fixture's clock: paint() makes a paint appear
 * to last paintCost, and tickAfter() moves the clock before a tick. The cache tests paint once
 * first and then compare the rebuild counts with that state. The drawing tests set rectangles,
 * tones or features themselves and call one paint step on a canvas of their own.
 */
#include "UI/Oscillator/WavetableAtlasVisualizer.h"

#include "AtlasTestSupport.h"
#include "UI/Foundation/EmbeddedFonts.h"
#include "UI/Foundation/RenderProbe.h"
#include "UI/Oscillator/OscillatorSkinRoles.h"

#include <gtest/gtest.h>

using namespace orvane::ui;

namespace
{
/** A visualizer with an injected clock, painted into images. */
struct PaintFixture : ::testing::Test
{
    // Declared before the atlas, so it is built first and destroyed last, and the child leaves a
    // parent that still exists.
    juce::Component parent;
    WavetableAtlasVisualizer atlas;
    double now = 1000.0;
    double paintCost = 0.0; // what the clock advances between a paint's two readings

    PaintFixture()
    {
        atlas.clockMs = [this] { return now; };
        // Without a window a JUCE component never counts as showing, so the visible flag alone
        // decides here.
        atlas.showingTest = [this] { return atlas.isVisible(); };
        parent.setSize (500, 400);
        parent.addAndMakeVisible (atlas);
        atlas.setBounds (0, 0, 400, 300);
    }

    juce::Image paint()
    {
        auto image = orvane::test::makeCanvas (atlas.getWidth(), atlas.getHeight());
        juce::Graphics g (image);
        const auto before = now;
        // The first reading returns the current time and moves the clock to before + paintCost;
        // further readings return that later time. With now at 1000 and a cost of 100 they give
        // 1000 and 1100, however long the paint really takes.
        atlas.clockMs = [this, before] {
            const auto t = now;
            now = before + paintCost;
            return t;
        };
        atlas.paint (g);
        // The plain clock goes back in, so reading the time outside a paint no longer moves it.
        // The cost of the paint stays added to now.
        atlas.clockMs = [this] { return now; };
        return image;
    }

    void tickAfter (double ms)
    {
        // The clock moves first, so the tick sees the elapsed time.
        now += ms;
        atlas.tick();
    }

    /** A real table whose selected frame is not trusted, so the morph position picks the active frame. */
    void showUntrustedTable()
    {
        auto p = orvane::test::makeRealAtlasPreview (2, 0.8f, 0.8f);
        // The preview stays a real table; only its selection is taken away, through both the flag
        // and the state.
        p.hasSelectedFrame = false;
        p.selectionState = 0;
        // The aids bring in the pane, ribbon and spectrum layers, whose caches would otherwise not
        // be built.
        atlas.analyzerAids = true;
        atlas.setAtlasFrame (p);
    }
};

juce::Rectangle<int> paintedBounds (const juce::Image& image)
{
    // Grows a rectangle around each pixel that has alpha and returns an empty one for an untouched
    // image. It needs a clear canvas, since an opaque backdrop would count in full.
    juce::Rectangle<int> bounds;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > 0)
                bounds = bounds.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : bounds.getUnion ({ x, y, 1, 1 });

    return bounds;
}
} // namespace

//==============================================================================
TEST_F (PaintFixture, EachCacheIsRebuiltOnlyWhenItsKeyOrFlagChanges)
{
    showUntrustedTable();
    paint();
    ASSERT_TRUE (atlas.layerPlan.paneEnabled && atlas.layerPlan.ribbonEnabled && atlas.layerPlan.spectrumEnabled);
    ASSERT_TRUE (atlas.layerPlan.densityEnabled);
    ASSERT_TRUE (atlas.ribbonImage.isValid() && atlas.densityImage.isValid() && atlas.spectrumImage.isValid());
    ASSERT_FALSE (atlas.panePath.isEmpty());

    const auto counts = [this] {
        const auto& c = atlas.rebuildCounts;
        // The order matters to the expectations below, which raise index 2 for the pane and index
        // 5 for the spectrum.
        return std::array<int, 6> { c.framePaths, c.patches, c.pane, c.ribbon, c.density, c.spectrum };
    };

    // A steady frame rebuilds nothing and keeps every image.
    const auto first = counts();
    // The address of the pixels shows whether the very same image is kept, which equal contents
    // would not prove.
    const auto* ribbonPixels = juce::Image::BitmapData (atlas.ribbonImage, juce::Image::BitmapData::readOnly).data;
    paint();
    // The atlas gets its own preview back, so setting a frame again without any change must not
    // make a cache stale.
    atlas.setAtlasFrame (atlas.incomingPreview);
    paint();
    EXPECT_EQ (counts(), first);
    EXPECT_EQ (juce::Image::BitmapData (atlas.ribbonImage, juce::Image::BitmapData::readOnly).data, ribbonPixels);

    // The active frame alone: the pane path and the spectrum, nothing else.
    const auto frameBefore = atlas.activeFrameIndex();
    atlas.animation.animatedMorph = 1.0f;
    // The target, the smoothed value and the animated position are all put at the end, so the tick
    // has nothing left to ease and the active frame moves at once.
    atlas.displayMetrics.values[0] = atlas.smoothedMetrics.values[0] = 1.0f;
    tickAfter (16.0);
    // If the active frame had not moved, the counts below would say nothing about a change of
    // frame.
    ASSERT_NE (atlas.activeFrameIndex(), frameBefore);
    auto expected = first;
    ++expected[2];
    ++expected[5];
    EXPECT_EQ (counts(), expected);
    paint();
    EXPECT_EQ (counts(), expected) << "the paint after the tick finds every key matching";

    // A resize rebuilds each cache and both geometry steps once, at the next paint.
    atlas.setSize (360, 280);
    EXPECT_EQ (counts(), expected) << "resized draws nothing";
    paint();
    paint();
    for (auto& c : expected)
        ++c;
    EXPECT_EQ (counts(), expected);

    // The images' minimum sizes; an empty spectrum rectangle keeps the last image.
    atlas.ribbonRect = { 10.0f, 10.0f, 3.0f, 2.0f };
    atlas.ribbonDirty = true;
    atlas.rebuildRibbonImage();
    EXPECT_EQ (atlas.ribbonImage.getBounds(), juce::Rectangle<int> (0, 0, 8, 4));

    const auto spectrum = atlas.spectrumImage;
    atlas.spectrumRect = atlas.spectrumRect.withWidth (0.0f);
    atlas.spectrumDirty = true;
    atlas.rebuildSpectrumImage();
    // JUCE compares images by their shared pixel data and not by content, so equality means that
    // the old image was kept.
    EXPECT_EQ (atlas.spectrumImage, spectrum);

    // Switching the aids off releases the images at the next paint.
    atlas.analyzerAids = false;
    paint();
    EXPECT_FALSE (atlas.ribbonImage.isValid() || atlas.spectrumImage.isValid());
    EXPECT_TRUE (atlas.panePath.isEmpty());
}

TEST_F (PaintFixture, TheShellIsPaintedAfreshOnlyWhenItsPatchesOrRimChange)
{
    // Profile, shape and geometry are set before the first paint, so none of them can cause a
    // later render of the shell.
    atlas.setHostProfile (1);
    atlas.setFrameShape (1);
    atlas.setFrameGeometry (0.0f, 0.994f, 0.975f);
    atlas.setAtlasFrame (orvane::test::makeRealAtlasPreview (0, 0.8f, 0.8f));
    const auto first = paint();
    ASSERT_FALSE (atlas.surfacePatches.empty()) << "the hero table's showcase shell";
    EXPECT_EQ (atlas.shellLayer.getNumRenders(), 1);

    const auto again = paint();
    EXPECT_EQ (atlas.shellLayer.getNumRenders(), 1);
    // The second paint copies the kept layer, and the copy must look exactly like the first
    // drawing.
    EXPECT_TRUE (orvane::test::sameImage (first, again));

    // None of the inputs of the patches changes here, so the layer follows the rebuild itself and
    // not a comparison of the patches.
    atlas.patchesDirty = true;
    paint();
    EXPECT_EQ (atlas.shellLayer.getNumRenders(), 2) << "rebuilt patches";
    // The patches stay as they are, so the third render shows that the layer depends on the rim's
    // brightness as well.
    atlas.animation.energyHold = 1.0f;
    paint();
    EXPECT_EQ (atlas.shellLayer.getNumRenders(), 3) << "a brighter rim";
}

TEST_F (PaintFixture, TheRibbonAndDensityImagesFollowTheirFormulas)
{
    showUntrustedTable();
    auto silent = atlas.incomingPreview;
    silent.frameCount = 1;
    // The samples are cut to one frame and each per-frame vector to one entry, so that their sizes
    // agree with the frame count of 1.
    silent.samples.assign ((size_t) silent.samplesPerFrame, 0.0f);
    silent.frameRms = silent.frameSlope = { 0.0f };
    silent.frameCentroid = { 0.5f };
    // The preview and its analysis get the same revision, so the analysis still belongs to the
    // preview.
    silent.previewRevision = silent.analysis.sourcePreviewRevision = 99;
    atlas.setAtlasFrame (silent);
    paint();
    ASSERT_TRUE (atlas.ribbonImage.isValid());

    // A silent one-frame table: every column from round (0.28 h) to round (0.14 h) above the bottom.
    const auto& ribbon = atlas.ribbonImage;
    const auto h = ribbon.getHeight();
    // For a ribbon 50 high, top is 14 and bottom is 50 - 7 = 43, so rows 14 to 42 are painted and
    // the others stay clear.
    const auto top = juce::roundToInt (0.28f * (float) h), bottom = h - juce::roundToInt (0.14f * (float) h);

    // The middle and both edge columns are probed, since a silent table has to give the same
    // column across the whole width.
    for (int x : { 0, ribbon.getWidth() / 2, ribbon.getWidth() - 1 })
        for (int y = 0; y < h; ++y)
            EXPECT_EQ (ribbon.getPixelAt (x, y).getAlpha() > 0, y >= top && y < bottom) << x << " " << y;

    // Its density image is not transparent: the floor of every weight fills the middle row.
    ASSERT_TRUE (atlas.densityImage.isValid());
    const auto& density = atlas.densityImage;
    EXPECT_GT (density.getPixelAt (density.getWidth() / 2, juce::roundToInt (0.5f * (float) (density.getHeight() - 1))).getAlpha(), 0);
    // The floor must not spread over the whole height, so the top row stays clear.
    EXPECT_EQ (density.getPixelAt (density.getWidth() / 2, 0).getAlpha(), 0);
    EXPECT_EQ (atlas.activeFrameIndex(), 0);
}

//==============================================================================
TEST_F (PaintFixture, FourSlowPaintsLatchTheGuardAtTheNextTick)
{
    atlas.updateAnimationState();
    ASSERT_TRUE (atlas.isAnimationTimerRunning());
    // The interval is already 33 ms before the guard, so the same check after the latching shows
    // only that it has not changed.
    EXPECT_EQ (atlas.getAnimationTimerIntervalMs(), 33);

    paintCost = 100.0; // averages 10, 19, 27.1, 34.4, 41 ms
    for (int i = 0; i < 4; ++i)
        paint();

    // Each paint adds a tenth of its cost to nine tenths of the average: 0.9 x 19 + 0.1 x 100 =
    // 27.1. The first average, 10, does not count as slow and the next three do, which is one
    // short of the four that latch the guard.
    EXPECT_EQ (atlas.slowPaintCount, 3);

    // One paint whose average falls to 14 ms resets the count.
    atlas.paintTimeAverageMs = 15.0;
    paintCost = 0.0;
    paint();
    // 0.9 x 15 + 0.1 x 0 = 13.5, which is under the 14 ms at which the count starts again.
    EXPECT_NEAR (atlas.paintTimeAverageMs, 13.5, 1.0e-9);
    EXPECT_EQ (atlas.slowPaintCount, 0);

    paintCost = 100.0;
    // Starting at 40, all four averages are slow: 46, 51.4, about 56.3 and about 60.6.
    atlas.paintTimeAverageMs = 40.0;
    for (int i = 0; i < 4; ++i)
        paint();

    ASSERT_EQ (atlas.slowPaintCount, 4);
    const auto revision = atlas.policyDecision.policyRevision;
    // A copy of all the rebuild counts, taken before the tick so that the latching tick can be
    // shown to rebuild no frame paths.
    const auto ticksBefore = atlas.rebuildCounts;
    tickAfter (16.0);
    EXPECT_TRUE (atlas.performanceGuard);
    EXPECT_EQ (atlas.getAnimationTimerIntervalMs(), 33);
    EXPECT_EQ (atlas.slowPaintCount, 0);
    EXPECT_EQ (atlas.policyDecision.policyRevision, revision) << "the latching tick does nothing else";
    EXPECT_EQ (atlas.rebuildCounts.framePaths, ticksBefore.framePaths);

    // Once on it stays on, however fast the paints are.
    paintCost = 0.0;
    // Average and cost are both zero, the fastest a paint can appear, and the guard must still
    // hold.
    atlas.paintTimeAverageMs = 0.0;
    paint();
    tickAfter (33.0);
    EXPECT_TRUE (atlas.performanceGuard);
}

TEST_F (PaintFixture, MovingGeometryIsReprojectedAtMostEveryTenthOfASecondUnderTheGuard)
{
    atlas.setAtlasFrame (orvane::test::makeRealAtlasPreview (1, 0.7f, 0.7f));
    atlas.displayMetrics.values[1] = 0.8f;
    paint();
    ASSERT_TRUE (atlas.policyDecision.depthCues);

    for (bool guard : { false, true })
    {
        SCOPED_TRACE (guard);
        atlas.setPerformanceGuard (guard);
        // This paint settles the policy for the new guard state, so the depth cues have to be
        // switched on after it.
        paint();
        atlas.policyDecision.depthCues = true; // the guard's family has none; kept while the key holds
        // Without the guard 18 refreshes a second are allowed, one every 55.6 ms. At 16 ms a tick,
        // three ticks make 48 and the fourth, at 64, may refresh. Under the guard three ticks of
        // 33 make 99, just short of 100, so the fourth, at 132, is the first that may.
        const auto minimum = guard ? 100.0 : 1000.0 / 18.0;
        std::vector<double> refreshes;

        for (int i = 0; i < 40; ++i)
        {
            const auto before = atlas.rebuildCounts.framePaths;
            atlas.animation.driftPhaseA += 0.1f; // always past its motion limit
            tickAfter (guard ? 33.0 : 16.0);
            // Had the policy been evaluated again, the cues would be gone and the intervals would
            // no longer measure the motion limit.
            ASSERT_TRUE (atlas.policyDecision.depthCues);

            if (atlas.rebuildCounts.framePaths != before)
                refreshes.push_back (now);
        }

        // Three refreshes give at least two intervals; with fewer, the loop below would pass while
        // checking little or nothing.
        ASSERT_GE (refreshes.size(), 3u);

        for (size_t i = 1; i < refreshes.size(); ++i)
            EXPECT_GE (refreshes[i] - refreshes[i - 1], minimum - 1.0e-6);
    }
}

TEST_F (PaintFixture, SmoothingAndAnimationFollowTheirRates)
{
    atlas.displayMetrics.values[0] = 1.0f; // k 0.14
    atlas.displayMetrics.values[4] = 1.0f; // k 0.16
    atlas.displayMetrics.values[8] = 0.5f; // peak hold
    // The smoothed value starts above its target of 0.5, so this word is falling when the step
    // runs.
    atlas.smoothedMetrics.values[8] = 1.0f;
    atlas.displayMetrics.unisonVoices = 7;
    atlas.displayMetrics.auxValues[2] = 0.9f; // word 22 is left alone
    atlas.smoothDisplayMetrics();
    // One step covers the share k of the way to the target: from 0 towards 1 with k 0.14 gives
    // 0.14.
    EXPECT_FLOAT_EQ (atlas.smoothedMetrics.values[0], 0.14f);
    EXPECT_FLOAT_EQ (atlas.smoothedMetrics.values[4], 0.16f);
    // The held word gives way slowly: it goes from 1.0 to 0.9 in one step instead of dropping to
    // its target of 0.5.
    EXPECT_FLOAT_EQ (atlas.smoothedMetrics.values[8], 0.9f);
    // The voice count is taken over whole, since a value between two counts would have no meaning.
    EXPECT_EQ (atlas.smoothedMetrics.unisonVoices, 7);
    EXPECT_EQ (atlas.smoothedMetrics.auxValues[2], 0.0f);

    atlas.advanceAnimation (0.5f); // limited to 0.1 s
    EXPECT_FLOAT_EQ (atlas.animation.animatedMorph, 0.14f);
    // (0.128 + 0.18) x 0.1 = 0.0308; the full half second would have moved the phase five times as
    // far.
    EXPECT_NEAR (atlas.animation.driftPhaseA, (0.8f * 0.16f + 0.18f) * 0.1f, 1.0e-6f);
    EXPECT_NEAR (atlas.animation.driftPhaseC, 0.1f * 0.1f, 1.0e-6f);

    // The phases add up from step to step, so a NaN let in once would stay in them for good.
    atlas.advanceAnimation (std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE (std::isfinite (atlas.animation.energyHold) && std::isfinite (atlas.animation.driftPhaseA));
}

//==============================================================================
TEST_F (PaintFixture, TruthToneAndTrustedFrameFollowTheIncomingPreview)
{
    auto analytic = orvane::test::makeRealAtlasPreview (1, 0.7f, 0.7f);
    // The samples are those of a real table; the declared kind alone turns it into an estimate.
    analytic.kind = 2;
    ASSERT_TRUE (analytic.validate());
    atlas.setAtlasFrame (analytic);
    EXPECT_EQ (atlas.getPreviewTruth(), AtlasPreviewTruth::analyticFallback);

    WavetableAtlasPreview broken;
    // Three frames without samples do not form a valid table, so the preview has to read as empty
    // instead of as a broken one.
    broken.frameCount = 3;
    atlas.setAtlasFrame (broken);
    EXPECT_EQ (atlas.getPreviewTruth(), AtlasPreviewTruth::empty);
    paint();
    // 0.76 x 255 = 193.8, so the expected alpha is 194.
    EXPECT_EQ (atlas.getTruthTone().getAlpha(), juce::roundToInt (0.76f * 255.0f));

    atlas.setAtlasFrame (orvane::test::makeRealAtlasPreview (1, 0.7f, 0.7f));
    paint();
    EXPECT_TRUE (atlas.hasTrustedActiveFrame());
    EXPECT_EQ (atlas.activeFrameIndex(), atlas.displayStack.selectedFrame) << "the trusted selected frame";
    // An index above 0 rules out that the check before it was met by a default of frame 0.
    EXPECT_GT (atlas.activeFrameIndex(), 0);
    // The tier is lowered after the paint and read without another one, so the preview and its
    // selection are unchanged and only the trust goes.
    atlas.policyDecision.detailTier = 0;
    EXPECT_FALSE (atlas.hasTrustedActiveFrame()) << "Minimal detail trusts no frame";
}

TEST_F (PaintFixture, TheCaptionRailFallsBackToItsFixedBoxAndUnderlinesItsCaption)
{
    atlas.analyzerAids = true;
    paint();
    ASSERT_TRUE (atlas.layerPlan.captionRailEnabled);
    EXPECT_EQ (atlas.visualGrammar.truthBadge, "WT NO DATA");

    const auto layout = atlas.computeLayout();
    const auto frame = layout.frame;

    // The rail is drawn alone on a clear canvas with the rectangle, caption and alpha set at the
    // time of the call, so the painted bounds are those of the text or the line.
    const auto rail = [&] {
        auto image = orvane::test::makeCanvas (atlas.getWidth(), atlas.getHeight());
        juce::Graphics g (image);
        atlas.paintCaptionRail (g, layout);
        return image;
    };

    // An empty rectangle stands for a layout without a rail region and brings in the fixed box.
    atlas.captionRailRect = {};
    const auto text = paintedBounds (rail());
    ASSERT_FALSE (text.isEmpty());
    // The fixed box is 86 x 20 and starts 10 pixels in from the top left corner of the frame.
    const juce::Rectangle<int> box (juce::roundToInt (frame.getX()) + 10, juce::roundToInt (frame.getY()) + 10, 86, 20);
    EXPECT_TRUE (box.contains (text)) << text.toString();
    EXPECT_LE (text.getX() - box.getX(), 2) << "left-justified";

    // The longest caption in the narrowest rail region is drawn whole, not cut at the region.
    atlas.visualGrammar.truthBadge = "WT ESTIMATED";
    atlas.captionRailRect = { 40.0f, 30.0f, 60.0f, 14.0f };
    const auto whole = paintedBounds (rail());
    const auto fullWidth = EmbeddedFonts::makeFont (juce::Font::getDefaultSansSerifFontName(), atlas.visualGrammar.captionFontSize,
                                                    juce::Font::bold)
                               .getStringWidthFloat ("WT ESTIMATED");
    // The caption has to be wider than its region of 60, or a cut caption could not be told from a
    // whole one.
    ASSERT_GT (fullWidth, 60.0f);
    EXPECT_NEAR ((float) whole.getWidth(), fullWidth, 2.0f);

    // The underline alone (no caption): 62 % of a narrow box, 42 px of a wide one.
    atlas.visualGrammar.truthBadge = {};
    atlas.visualGrammar.captionUnderlineAlpha = 1.0f;

    // 0.62 x 60 = 37.2 and 0.62 x 67 = 41.5 are still shares of the width, while 0.62 x 120 = 74.4
    // is held at 42.
    for (auto [width, expected] : { std::pair { 60.0f, 37 }, { 67.0f, 42 }, { 120.0f, 42 } })
    {
        atlas.captionRailRect = { 40.0f, 30.0f, width, 14.0f };
        const auto line = paintedBounds (rail());
        EXPECT_NEAR (line.getWidth(), expected, 1) << width;
        EXPECT_EQ (line.getX(), 40);
        EXPECT_LE (line.getHeight(), 2);
        // The region ends at y 44, so a line at most two pixels high that starts at 42 or lower
        // sits on its bottom edge.
        EXPECT_GE (line.getY(), 42);
    }
}

TEST_F (PaintFixture, WithoutFramesTheAwaitingCaptionSitsUnderAFaintMidline)
{
    atlas.analyzerAids = true;
    const auto whole = paint();
    ASSERT_FALSE (atlas.displayStack.validate());
    const auto layout = atlas.computeLayout();
    const auto plot = layout.plot;
    // The plot is inset by 12 on each side, which makes this its centre: at y 50 and a height of
    // 200 it is 62 + 88 = 150. Under a height of 24 the inner height is held at 0 and the line
    // stays 12 below the top.
    const auto mid = plot.getY() + 12.0f + 0.5f * std::max (plot.getHeight() - 24.0f, 0.0f);

    auto image = orvane::test::makeCanvas (atlas.getWidth(), atlas.getHeight());
    {
        // The context ends with this block, before the pixels are read.
        juce::Graphics g (image);
        atlas.paintAwaitingCaption (g, layout);
    }

    // The faint line across the plot, at most alpha 0.1, and the text in the middle below it.
    const auto painted = paintedBounds (image);
    EXPECT_NEAR (painted.getX(), plot.getX() + 12.0f, 1.0f);
    EXPECT_NEAR (painted.getRight(), plot.getRight() - 12.0f, 1.0f);
    EXPECT_NEAR (painted.getY(), mid, 1.0f);
    const auto midRow = (int) mid;
    // An alpha of 0.1 is 25.5 of 255, so 26 is the most that a single row may show.
    EXPECT_LE (image.getPixelAt ((int) plot.getX() + 14, midRow).getAlpha(), 26);
    // The line can fall between two pixel rows, so the alpha of both rows is added before it is
    // compared with zero.
    EXPECT_GT (image.getPixelAt ((int) plot.getX() + 14, midRow).getAlpha() + image.getPixelAt ((int) plot.getX() + 14, midRow + 1).getAlpha(), 0);

    // The clipped image starts two rows under the line and counts from 0 again, so a text at y 6
    // in it is eight rows under the line. The clip also keeps the line out of the bounds.
    const auto text = paintedBounds (image.getClippedImage ({ 0, midRow + 2, image.getWidth(), image.getHeight() - midRow - 2 }));
    EXPECT_GE (text.getY(), 6) << "the text starts eight pixels under the line";
    EXPECT_NEAR (text.getCentreX(), plot.getCentreX(), 3.0f) << "centred";
    EXPECT_GT (text.getWidth(), 120) << "the badge, the dash and the words";
    EXPECT_EQ (atlas.visualGrammar.truthBadge, "WT NO DATA");

    // The whole paint draws it too: the rows under the line differ from the backdrop above it.
    const juce::Rectangle<int> below (juce::roundToInt (plot.getX()) + 12, midRow + 8, juce::roundToInt (plot.getWidth()) - 24, 14);
    // The reference colour is taken six rows above the line, where there is backdrop only. The
    // tolerance of 40 keeps its shading from being counted as text.
    EXPECT_GT (orvane::test::countDifferentPixels (whole, below, whole.getPixelAt (below.getX() + 1, midRow - 6), 40), 20);
}

//==============================================================================
TEST_F (PaintFixture, TheRibbonMarkerSitsAtTheActiveFrameClampedIntoTheRibbon)
{
    atlas.setAtlasFrame (orvane::test::makeRealAtlasPreview (1, 0.7f, 0.7f)); // frame 1 of 8, trusted
    paint();
    atlas.ribbonRect = { 20.0f, 20.0f, 100.0f, 10.0f };
    // Without the ribbon image the marker is the brightest thing left in the ribbon.
    atlas.ribbonImage = {};

    const auto markerX = [this] {
        auto image = orvane::test::makeCanvas (atlas.getWidth(), atlas.getHeight());
        juce::Graphics g (image);
        atlas.paintFrameRibbon (g);
        int best = -1, brightest = 0;

        // Scans row 25, the middle of the ribbon, a little past both of its ends, so a marker
        // outside the ribbon would be noticed. The score is brightness times alpha, and of equal
        // columns the leftmost wins.
        for (int x = 18; x < 124; ++x)
            if (const auto c = image.getPixelAt (x, 25); c.getBrightness() * (float) c.getAlpha() > (float) brightest)
                brightest = (int) (c.getBrightness() * (float) c.getAlpha()), best = x;

        return best;
    };

    struct Case
    {
        size_t entries;
        int expectedX;
    };

    const auto active = atlas.activeFrameIndex();
    // The active frame must lie past index 1, so that two entries force the clamp, and before
    // index 7, so that eight entries put the marker strictly inside.
    ASSERT_TRUE (active > 1 && active < 7);

    // One entry leaves no span to divide and puts the marker on the left edge. With two, the
    // active index is clamped to 1, the right edge. With eight, frame 3 would sit at 20 + 3 x 100
    // / 7, about 63.
    for (auto c : { Case { 1, 20 }, Case { 2, 120 }, Case { 8, juce::roundToInt (20.0f + (float) active * 100.0f / 7.0f) } })
    {
        atlas.ribbonFeatures.assign (c.entries, {});
        EXPECT_NEAR (markerX(), c.expectedX, 1) << c.entries;
    }
}

TEST_F (PaintFixture, ThePaneCoreFollowsTheSelectionAndAZeroHeightPaneDrawsNothing)
{
    atlas.paneRect = { 10.0f, 10.0f, 160.0f, 30.0f };
    // Tones and canvas are all black, so the brightness read on the line comes from its core.
    atlas.visualGrammar.primaryTone = atlas.visualGrammar.secondaryTone = atlas.visualGrammar.guideTone = juce::Colours::black;
    atlas.visualGrammar.level7 = atlas.layerPlan.detailLevel = 1.0f;
    // A line at y 25.5 with a weight of 3 covers row 25 completely, so the probe there is free of
    // edge smoothing.
    atlas.panePath.startNewSubPath (30.0f, 25.5f);
    atlas.panePath.lineTo (150.0f, 25.5f);
    atlas.paneLineWeight = 3.0f;

    const auto core = [this] (int selection) {
        atlas.paneSelectionState = selection;
        auto image = orvane::test::makeCanvas (atlas.getWidth(), atlas.getHeight(), juce::Colours::black);
        juce::Graphics g (image);
        atlas.paintFramePane (g);
        return image.getPixelAt (90, 25).getBrightness();
    };

    const auto selected = core (2);
    EXPECT_GT (selected, 0.9f);
    // The other states are compared with the selected one as ratios: 0.78 for state 1 and half for
    // state 0.
    EXPECT_NEAR (core (1) / selected, 0.78f, 0.03f);
    EXPECT_NEAR (core (0) / selected, 0.5f, 0.03f);

    atlas.paneRect = atlas.paneRect.withHeight (0.0f);
    auto image = orvane::test::makeCanvas (atlas.getWidth(), atlas.getHeight());
    juce::Graphics g (image);
    atlas.paintFramePane (g);
    EXPECT_TRUE (paintedBounds (image).isEmpty());

    // The pane path of a frame past the table uses the last frame, of a negative one frame 0.
    const auto table = orvane::test::makeRealAtlasPreview (1, 0.7f, 0.7f, 4, 8);
    const juce::Rectangle<float> area (0.0f, 0.0f, 70.0f, 20.0f);
    EXPECT_EQ (buildFramePanePath (table, 9, area, 1.0f).toString(), buildFramePanePath (table, 3, area, 1.0f).toString());
    EXPECT_EQ (buildFramePanePath (table, -2, area, 1.0f).toString(), buildFramePanePath (table, 0, area, 1.0f).toString());
    // An area without width gives an empty path, not one squeezed onto a single x.
    EXPECT_TRUE (buildFramePanePath (table, 1, area.withWidth (0.0f), 1.0f).isEmpty());
}

//==============================================================================
TEST_F (PaintFixture, TheBackdropOutlinesTheFrameInTheSchemesColour)
{
    atlas.backdropStyle = 0;
    const auto frame = atlas.computeLayout().frame.toNearestInt();
    // The probe sits on the left edge at half height, away from the corners.
    const juce::Point<int> edge (frame.getX(), frame.getCentreY());

    // Dark: opaque grey.
    auto image = paint();
    EXPECT_EQ (image.getPixelAt (edge.x, edge.y), juce::Colour (0xff555555));

    // Light: the scheme's frame outline over the frame fill.
    SkinColourScheme light;
    light.panel.lightMode = 1;
    light.panel.outline = juce::Colour (0xff3070c0);
    atlas.setVisualState (light);
    image = paint();
    EXPECT_EQ (image.getPixelAt (edge.x, edge.y), juce::Colour (0xff3070c0));
    // The outermost corner pixel has the outline colour, which a rounded corner would have left
    // out.
    EXPECT_EQ (image.getPixelAt (frame.getRight() - 1, frame.getBottom() - 1), juce::Colour (0xff3070c0)) << "a square corner";

    // The hexagon: outside the outline nothing, its rim brighter than the fill just inside.
    atlas.setFrameShape (1);
    image = paint();
    const auto hexagon = atlas.computeLayout();
    // The image corner lies outside the hexagon, so it shows that no rectangular backdrop is
    // painted behind the shape.
    EXPECT_EQ (image.getPixelAt (2, 2).getAlpha(), 0);
    const auto centre = hexagon.frame.getCentre().toInt();
    EXPECT_EQ (image.getPixelAt (centre.x, juce::roundToInt (hexagon.outline.getBounds().getY()) + 4).getAlpha(), 255);
    EXPECT_EQ (image.getPixelAt (centre.x, centre.y).getAlpha(), 255);
}

TEST_F (PaintFixture, AShadelessPatchIsFilledButNotStroked)
{
    AtlasSurfacePatch patch;
    patch.path.addTriangle (20.0f, 20.0f, 80.0f, 20.0f, 50.0f, 70.0f);
    patch.fillColour = juce::Colour (0xffff0000);
    // Green against the red fill, so that an edge stroke stands out far more than any smoothing at
    // the border.
    patch.edgeColour = juce::Colour (0xff00ff00);
    atlas.showcasePlan.showcaseLevel3 = 0.0f;

    auto filled = orvane::test::makeCanvas (100, 100);
    {
        juce::Graphics g (filled);
        g.setColour (patch.fillColour);
        g.fillPath (patch.path);
    }

    // A shade of 0 suppresses the stroke even with the highlight on; with a shade of 1 the edge is
    // stroked with or without it.
    for (auto [shade, highlight, stroked] : { std::tuple { 0.0f, true, false }, { 1.0f, false, true }, { 1.0f, true, true } })
    {
        patch.shade = shade;
        patch.highlight = highlight;
        atlas.surfacePatches = { patch };
        auto image = orvane::test::makeCanvas (100, 100);
        atlas.paintShellFacets (juce::Image::BitmapData (image, juce::Image::BitmapData::readWrite), 1.0f);
        EXPECT_EQ (image.getPixelAt (50, 35), juce::Colour (0xffff0000));
        // The facets are written straight into the pixels while the reference is filled by the
        // context, so differences of up to 40 along the smoothed edges do not count as a stroke.
        EXPECT_EQ (orvane::test::largestDifference (image, filled) > 40, stroked) << shade << " " << highlight;
    }
}

TEST_F (PaintFixture, TheKeptBaseIsCopiedOnlyWhileWhatItIsDrawnFromStaysTheSame)
{
    showUntrustedTable();
    paint();

    // The reference: the same paint with the base drawn afresh.
    const auto paintAfresh = [this] {
        // Inverting every bit makes the stored key differ from the unchanged one, so the next
        // paint has to draw the base again. That paint also leaves the base up to date for the
        // next case.
        atlas.stackBaseKey = ~atlas.stackBaseKey;
        return paint();
    };
    const auto sculpted = [this] {
        // Ribs need both the flag and an estimate, so the change sets the two together.
        auto flags = atlas.presentationFlags;
        flags[AtlasFlag::sculptedFallback] = true;
        atlas.setPresentationFlags (flags);
        atlas.setAtlasFrame (orvane::test::makeAnalyticAtlasPreview());
    };

    struct Case
    {
        const char* change;
        std::function<void()> apply;
        bool drawsBase;
    };
    // The changes add up from case to case, so their order matters: the phase in the last case
    // reaches the base only because the case before it has brought in the ribs.
    const Case cases[] = {
        { "nothing", [] {}, false },
        { "the drift of the frame paths and the trace",
          [this] {
              atlas.animation.driftPhaseA += 0.4f;
              atlas.animation.driftPhaseB += 0.4f;
          },
          false },
        { "the colours", [this] { atlas.setColours (juce::Colour (0xffd04030), juce::Colour (0xff30d060)); }, true },
        { "the energy", [this] { atlas.animation.energyHold += 0.3f; }, true },
        { "the frame", [this] { atlas.setAtlasFrame (orvane::test::makeRealAtlasPreview (2, 0.8f, 0.8f, 6, 24, 9)); }, true },
        { "the size", [this] { atlas.setSize (360, 280); }, true },
        { "sculpted ribs of an estimate", sculpted, true },
        { "the ribs' phase", [this] { atlas.animation.driftPhaseC += 0.5f; }, true },
    };

    for (const auto& c : cases)
    {
        c.apply();
        // The fresh paint at the end of each pass raises the counter as well, so the count is read
        // again right before the paint under test.
        const auto before = atlas.stackBaseRenders;
        const auto kept = paint();
        EXPECT_EQ (atlas.stackBaseRenders - before, c.drawsBase ? 1 : 0) << c.change;
        // Whether the base was copied or drawn, the picture must equal the fresh one. This catches
        // a key that lacks something the base depends on.
        EXPECT_TRUE (orvane::test::sameImage (kept, paintAfresh())) << c.change;
    }
}
