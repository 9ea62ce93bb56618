/*
 * Checks which frames of the display stack are left out, how frames are stroked and filled, and
 * how the active frame, the morph echoes and the unison jump follow camera and trust. A test
 * usually calls show(), whose whole paint builds the frame paths and plans, then overwrites plan
 * fields, flags or metrics and calls one paint step or query by itself. The overrides live in the
 * atlas, so the steps are called directly instead of through a second whole paint. Results are
 * read from pixels on a fresh canvas or from the counts and alphas that the paint steps leave in
 * the atlas.
 */
#include "UI/Oscillator/WavetableAtlasVisualizer.h"

#include "AtlasTestSupport.h"
#include "UI/Foundation/RenderProbe.h"

#include <gtest/gtest.h>

using namespace orvane::ui;

namespace
{
/** A 400 x 300 atlas painted once with a table, so every plan and the geometry are in place. */
struct StackFixture : ::testing::Test
{
    WavetableAtlasVisualizer atlas;

    StackFixture()
    {
        // The injected test answers false, so nothing here depends on the component being on
        // screen.
        atlas.showingTest = [] { return false; };
        atlas.setSize (400, 300);
    }

    juce::Image paint()
    {
        auto image = orvane::test::makeCanvas (400, 300);
        juce::Graphics g (image);
        atlas.paint (g);
        return image;
    }

    void show (const WavetableAtlasPreview& preview, int revision = 8)
    {
        // The revision and the flags made from it are set together so that they agree, and the
        // preview follows before the paint, which then builds the paths for all three.
        atlas.presentationRevision = revision;
        atlas.setPresentationFlags (makeAtlasPresentationFlags (revision));
        atlas.setAtlasFrame (preview);
        paint();
    }

    /** A frame whose curve runs along y = 60 from x 20 to 380, closed down to y 240. */
    static AtlasFramePath flatFrame (int points)
    {
        AtlasFramePath f;

        for (int i = 0; i < points; ++i)
        {
            // The points are evenly spread: 64 of them lie 360 / 63, about 5.7, apart. The divisor
            // is at least 1, so a single point lands on x 20 instead of dividing by zero.
            const auto x = 20.0f + 360.0f * (float) i / (float) std::max (points - 1, 1);
            // The sine keeps y between 52 and 68, so a strip from y 50 to 70 holds the whole
            // curve.
            const auto y = 60.0f + 8.0f * std::sin ((float) i);
            f.points.push_back ({ x, y, 0.6f });

            if (i == 0)
                f.strokePath.startNewSubPath (x, y);
            else
                f.strokePath.lineTo (x, y);
        }

        // The lower corners are added to a copy, so the stroke path stays an open curve while the
        // closed path gives the fill its body.
        f.closedPath = f.strokePath;
        f.closedPath.lineTo (380.0f, 240.0f);
        f.closedPath.lineTo (20.0f, 240.0f);
        f.closedPath.closeSubPath();
        f.meanDepth = f.minDepth = f.maxDepth = 0.6f;
        return f;
    }

    // Alpha, proximity and depth are the same in each call, so the camera mode is the only thing
    // that can differ between two strokes of one frame.
    FrameStrokeParams params (bool isometric) const
    {
        FrameStrokeParams p;
        p.baseAlpha = 1.0f;
        p.proximity = 1.0f;
        p.depth = 0.6f;
        p.isometric = isometric;
        return p;
    }
};
} // namespace

//==============================================================================
TEST_F (StackFixture, FramesAreLeftOutByClassTierTruthAndCamera)
{
    show (orvane::test::makeRealAtlasPreview (1, 0.7f, 0.7f, 24, 32));

    struct Case
    {
        const char* name;
        int atlasClass;
        bool composited, showcase, fullHero, restrained, isometric, analytic, sculpted;
        std::vector<int> drawn, skipped; // with the active frame 8
    };

    // The distance from frame 8 decides. In the dense case the listed even distances (2, 4, 8) are
    // drawn and the odd ones (3, 5) left out. The later cases have a reach, tested on both sides
    // of its limit: an estimate draws distance 2 but not 3, with ribs 5 but not 6, a hero showcase
    // 4 but not 5, a restrained one 3 but not 4. The isometric camera widens the reach, to 7 for
    // the estimate and the hero and to 5 for the restrained showcase.
    const Case cases[] = {
        { "dense under density", 2, true, false, false, false, false, false, false, { 6, 10, 12, 4, 0 }, { 11, 13, 5, 3 } },
        { "turbulent under density", 3, true, false, false, false, false, false, false, { 7, 9 }, { 6, 10, 12 } },
        { "estimate without ribs", 1, false, false, false, false, false, true, false, { 6, 10 }, { 5, 11 } },
        { "estimate with ribs", 1, false, false, false, false, false, true, true, { 3, 13 }, { 2, 14 } },
        { "estimate isometric", 1, false, false, false, false, true, true, false, { 1, 15 }, { 0, 16 } },
        { "hero showcase", 0, false, true, true, false, false, false, false, { 4, 12 }, { 3, 13 } },
        { "hero showcase isometric", 0, false, true, true, false, true, false, false, { 1, 15 }, { 0, 16 } },
        { "restrained showcase", 1, false, true, false, true, false, false, false, { 5, 6, 10, 11 }, { 4, 12 } },
        { "restrained showcase isometric", 1, false, true, false, true, true, false, false, { 3, 13 }, { 2, 14 } },
        { "no showcase, real", 1, false, false, false, false, false, false, false, { 0, 23 }, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Each input that a case describes is written again on each pass, so no case inherits a
        // setting from the one before it.
        atlas.frameSummary.effectiveClass = c.atlasClass;
        atlas.layerPlan.stackEnabled = true;
        atlas.layerPlan.densityEnabled = c.composited;
        // The density flag and its image change together, so no case has the layer enabled without
        // an image or the reverse.
        atlas.densityImage = c.composited ? juce::Image (juce::Image::ARGB, 72, 32, true) : juce::Image();
        atlas.showcasePlan.showcaseActive = c.showcase;
        atlas.showcasePlan.renderTier = (int) (c.fullHero     ? AtlasRenderTier::fullHero
                                               : c.restrained ? AtlasRenderTier::restrained
                                                              : AtlasRenderTier::disabled);
        atlas.cameraOverride = c.isometric ? 1 : 0;
        // Kind 2 marks the preview as an estimate and kind 1 as a real table; the samples stay the
        // same, so only the declared kind is under test.
        atlas.incomingPreview.kind = c.analytic ? 2 : 1;
        atlas.presentationFlags[AtlasFlag::sculptedFallback] = c.sculpted;

        for (int i : c.drawn)
            EXPECT_FALSE (atlas.isStackFrameSkipped (i, 8)) << i;

        for (int i : c.skipped)
            EXPECT_TRUE (atlas.isStackFrameSkipped (i, 8)) << i;

        EXPECT_FALSE (atlas.isStackFrameSkipped (8, 8)) << "the active frame is always drawn";
    }
}

TEST_F (StackFixture, AOneFrameTableDrawsItsFrameAsTheActiveOne)
{
    auto one = orvane::test::makeRealAtlasPreview (1, 0.7f, 0.7f, 1, 64);
    one.selectedFrame = 0;
    show (one);
    ASSERT_FALSE (atlas.framePaths.empty()) << "the one frame, spread over the display stack";
    EXPECT_EQ (atlas.activeFrameIndex(), 0);
    EXPECT_FALSE (atlas.isStackFrameSkipped (0, 0));

    auto image = orvane::test::makeCanvas (400, 300);
    juce::Graphics g (image);
    // Only the stack is painted, so the counted pixels come from the frame and not from the
    // backdrop or another layer.
    atlas.paintFrameStack (g, atlas.plotRect);
    EXPECT_GT (orvane::test::countDifferentPixels (image, image.getBounds(), juce::Colours::transparentBlack, 0), 100);
}

TEST_F (StackFixture, TheIsometricMaterialFrameIsFilledOnlyWithTheStackAccentOrTheFullStack)
{
    show (orvane::test::makeRealAtlasPreview (1, 0.7f, 0.7f));
    const auto frame = flatFrame (64);
    atlas.visualGrammar.guideTone = juce::Colours::white;

    // Either switch alone is enough for the fill; with both off the frame stays an open curve.
    for (auto [accent, full, filled] : { std::tuple { false, false, false }, { true, false, true }, { false, true, true } })
    {
        atlas.showcasePlan.stackAccent = accent;
        atlas.policyDecision.fullStack = full;
        auto image = orvane::test::makeCanvas (400, 300);
        juce::Graphics g (image);
        atlas.paintFrameStroke (g, frame, params (true));
        // The probe at y 180 lies 112 under the lowest point of the curve and 60 above the closing
        // edge, so alpha there can come from the fill but not from the stroke.
        EXPECT_EQ (image.getPixelAt (200, 180).getAlpha() > 0, filled) << accent << full;
        EXPECT_GT (orvane::test::countDifferentPixels (image, { 0, 50, 400, 20 }, juce::Colours::transparentBlack, 0), 100)
            << "the curve is stroked either way";
    }
}

TEST_F (StackFixture, SculptedRibsNeedAnEstimateTheirFlagAndMoreThanFourPoints)
{
    show (orvane::test::makeAnalyticAtlasPreview(), 6);
    ASSERT_EQ (atlas.getPreviewTruth(), AtlasPreviewTruth::analyticFallback);
    // The zero expected further down means something only if the flag was on to begin with.
    ASSERT_TRUE (atlas.presentationFlags[AtlasFlag::sculptedFallback]);

    auto image = orvane::test::makeCanvas (400, 300);
    juce::Graphics g (image);
    // The step returns how many ribs it drew. Four points are the largest curve that still gets
    // none.
    EXPECT_GT (atlas.paintSculptedRibs (g, flatFrame (64), params (false)), 3);
    EXPECT_EQ (atlas.paintSculptedRibs (g, flatFrame (4), params (false)), 0);

    atlas.presentationFlags[AtlasFlag::sculptedFallback] = false;
    // The preview is still an estimate and the curve has its 64 points, so the missing ribs come
    // from the flag alone.
    EXPECT_EQ (atlas.paintSculptedRibs (g, flatFrame (64), params (false)), 0);
}

TEST_F (StackFixture, TheClassicGradientSpansTheFrameFillBox)
{
    show (orvane::test::makeRealAtlasPreview (1, 0.7f, 0.7f), 4);
    ASSERT_FALSE (atlas.presentationFlags[AtlasFlag::materialV2]);
    // One known frame replaces the stack, so the pixel probes meet a single fill between about y
    // 60 and y 240 and not several overlapping ones.
    atlas.framePaths = { flatFrame (64) };
    // Warm and cold tones lie far apart, so a gradient shows up as a clear difference in colour.
    // Both secondary tones are blue, whichever of them the step reads.
    atlas.visualGrammar.primaryTone = juce::Colour (0xffff2000);
    atlas.visualGrammar.secondaryTone = atlas.visualGrammar.stackSecondaryTone = juce::Colour (0xff0040ff);

    for (int camera : { 0, 1 })
    {
        SCOPED_TRACE (camera);
        atlas.cameraOverride = camera;
        auto image = orvane::test::makeCanvas (400, 300);
        juce::Graphics g (image);
        atlas.paintFrameStack (g, atlas.plotRect);
        // Both probes share x 120, so a difference between them is a vertical one. They lie near
        // the two ends of the fill, 50 under the curve's midline and 10 above the closing edge.
        const auto high = image.getPixelAt (120, 110), low = image.getPixelAt (120, 230);
        EXPECT_GT (orvane::test::colourDistance (high, low), 2) << high.toString() << " " << low.toString();
    }
}

TEST_F (StackFixture, TheStackWrittenThroughTheFillerShowsWhatItsContextPaints)
{
    // The stack's strokes and solid fills written by the filler straight into the pixels,
    // against the same stack painted through the context, over an opaque backdrop.
    struct Case
    {
        const char* name;
        WavetableAtlasPreview table;
        int revision, camera;
    };

    auto hero = orvane::test::makeRealAtlasPreview (0, 0.8f, 0.8f, 16, 64);
    // Frame 8 of 16 leaves frames on both sides of the active one.
    hero.selectedFrame = 8;
    const Case cases[] = {
        { "material, real table", hero, 8, 0 },
        { "material, isometric", hero, 8, 1 },
        { "classic rendering", orvane::test::makeRealAtlasPreview (1, 0.7f, 0.7f, 16, 64), 4, 0 },
        { "an estimate with sculpted ribs", orvane::test::makeAnalyticAtlasPreview(), 6, 0 },
        { "a dense table over its density field", orvane::test::makeRealAtlasPreview (3, 0.8f, 0.8f, 16, 64), 8, 0 },
    };

    for (const auto& c : cases)
        for (const auto scale : { 1.0f, 2.0f })
        {
            // The camera is fixed before show(), because the size and projection of the stack
            // depend on it.
            atlas.cameraOverride = c.camera;
            show (c.table, c.revision);
            ASSERT_FALSE (atlas.framePaths.empty()) << c.name;

            const auto paintStack = [&] (bool throughFiller) {
                auto image = orvane::test::makeCanvas (juce::roundToInt (400 * scale), juce::roundToInt (300 * scale), juce::Colour (0xff202430));
                const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readWrite);
                // The filler writes device pixels and is given the scale itself, while the context
                // gets it as a transform. At scale 2 both cover the same 800 x 600 pixels. The
                // pixel data stays open during the paint because both write into one image.
                SmallPathFiller filler (pixels, scale);
                juce::Graphics g (image);
                g.addTransform (juce::AffineTransform::scale (scale));
                atlas.paintFrameStack (g, atlas.plotRect, throughFiller ? &filler : nullptr);
                return image;
            };

            const auto direct = paintStack (false), filled = paintStack (true);
            const auto pixels = direct.getWidth() * direct.getHeight();
            // The stack has to change more than 1 % of the canvas, 1200 pixels at scale 1, since
            // two empty images would also agree.
            EXPECT_GT (orvane::test::countDifferentPixels (direct, direct.getBounds(), juce::Colour (0xff202430), 0), pixels / 100) << c.name;
            // The two ways need not match bit for bit. No difference may exceed 3, and fewer than
            // 0.1 % of the pixels, 120 at scale 1 and 480 at scale 2, may lie apart at a tolerance
            // of 2.
            EXPECT_LE (orvane::test::largestDifference (direct, filled), 3) << c.name << " at scale " << scale;
            EXPECT_LT (orvane::test::countPixelsApart (direct, filled, 2), pixels / 1000) << c.name << " at scale " << scale;
        }
}

//==============================================================================
TEST_F (StackFixture, TheActiveFrameItsNeighboursAndTraceFollowCameraAndTrust)
{
    auto table = orvane::test::makeRealAtlasPreview (0, 0.8f, 0.8f, 16, 64);
    table.selectedFrame = 8;
    atlas.setHostProfile (1);
    atlas.setFrameShape (1);
    show (table, 8);
    ASSERT_TRUE (atlas.hasTrustedActiveFrame());
    ASSERT_GT (atlas.getTraceStrength(), 0.0f);

    struct Case
    {
        int camera;
        bool trusted;
        int neighbours;
        bool halo, trace;
        int planes;
    };

    // The isometric camera halves the neighbours from four to two and drops halo, trace and
    // echoes. Losing trust removes the neighbours and the trace but keeps the halo.
    for (auto c : { Case { 0, true, 4, true, true, 2 }, Case { 1, true, 2, false, false, 1 }, Case { 0, false, 0, true, false, 2 } })
    {
        SCOPED_TRACE (juce::String (c.camera) + (c.trusted ? " trusted" : " untrusted"));
        atlas.cameraOverride = c.camera;
        // Trust is withdrawn through detail tier 0 alone; the table and its selected frame stay as
        // they are.
        atlas.policyDecision.detailTier = c.trusted ? 3 : 0;
        atlas.animation.glowLevel = 0.6f;
        auto image = orvane::test::makeCanvas (400, 300);
        juce::Graphics g (image);
        atlas.paintMorphPlanes (g, atlas.plotRect);
        atlas.paintActiveFrame (g, atlas.plotRect);
        EXPECT_EQ (atlas.activeNeighboursDrawn, c.neighbours);
        // The halo also needs an active showcase, which the paint in show() decided for this
        // table.
        EXPECT_EQ (atlas.activeHaloDrawn, c.halo && atlas.showcasePlan.showcaseActive);
        EXPECT_EQ (atlas.activeTraceDrawn, c.trace);
        EXPECT_GE (atlas.morphPlanesDrawn, c.planes);

        if (c.camera == 1)
        {
            EXPECT_EQ (atlas.morphPlanesDrawn, 1) << "no echoes";
        }
    }

    // The untrusted active outline: 0.55 of the trusted alpha on top of the lower presence.
    atlas.cameraOverride = 0;
    atlas.policyDecision.detailTier = 3;
    auto image = orvane::test::makeCanvas (400, 300);
    juce::Graphics g (image);
    // The step leaves the alpha it used in activeOutlineAlpha, so the trusted value has to be
    // copied before the second call overwrites it.
    atlas.paintFrameJump (g);
    const auto trustedAlpha = atlas.activeOutlineAlpha;
    atlas.policyDecision.detailTier = 0;
    atlas.paintFrameJump (g);
    ASSERT_GT (trustedAlpha, 0.0f);
    // Both factors apply: 0.55 x 0.58 = 0.319, so a trusted alpha of 0.5 would fall to about 0.16.
    EXPECT_NEAR (atlas.activeOutlineAlpha / trustedAlpha, 0.55f * 0.58f, 1.0e-4f);
}

TEST_F (StackFixture, MorphEchoesTrailTheMotion)
{
    // A position of 0.5 leaves equal room above and below, so neither end of the range decides on
    // which side the echoes fall.
    atlas.animation.animatedMorph = 0.5f;
    atlas.animation.glowLevel = 0.5f;

    // A speed of zero counts as forward motion, which puts the echoes below the position.
    for (auto [speed, below] : { std::pair { 0.3f, true }, { 0.0f, true }, { -0.3f, false } })
    {
        atlas.smoothedMetrics.positionSpeed = speed;
        const auto echoes = atlas.morphEchoPositions();
        EXPECT_EQ (echoes[0] < 0.5f, below) << speed;
        EXPECT_EQ (echoes[1] < 0.5f, below) << speed;
        // The second echo lies 1.85 times as far away as the first: with the first at 0.46, the
        // second is at 0.5 - 1.85 x 0.04 = 0.426.
        EXPECT_NEAR (std::abs (echoes[1] - 0.5f), 1.85f * std::abs (echoes[0] - 0.5f), 1.0e-5f);
    }
}

TEST_F (StackFixture, TheUnisonJumpLightsTheFramesItsDistanceAway)
{
    auto table = orvane::test::makeRealAtlasPreview (1, 0.7f, 0.7f, 16, 32);
    table.selectedFrame = 0;
    show (table);
    ASSERT_EQ (atlas.activeFrameIndex(), 0);
    ASSERT_GT (atlas.getJumpStrength(), 0.0f);

    atlas.smoothedMetrics.values[10] = 1.0f; // distance round (2 x 1) = 2
    atlas.smoothedMetrics.unisonVoices = 1;
    EXPECT_EQ (atlas.jumpFrames(), std::make_pair (-1, -1)) << "one voice jumps nowhere";

    atlas.smoothedMetrics.unisonVoices = 4;
    // The pair holds the frame below and the frame above, with -1 for none: 0 - 2 falls off the
    // table, 0 + 2 is frame 2.
    EXPECT_EQ (atlas.jumpFrames(), std::make_pair (-1, 2)) << "frame 0 is the active one";

    atlas.smoothedMetrics.values[10] = 0.1f; // at least 1
    // 2 x 0.1 rounds to 0, which would light the active frame itself, so the distance is raised to
    // 1.
    EXPECT_EQ (atlas.jumpFrames(), std::make_pair (-1, 1));

    // An estimate: the jump presence drops to 0.32 and it jumps nowhere (no trusted frame).
    show (orvane::test::makeAnalyticAtlasPreview());
    EXPECT_FLOAT_EQ (atlas.getJumpPresence(), 0.32f);
    EXPECT_EQ (atlas.jumpFrames(), std::make_pair (-1, -1));
}
