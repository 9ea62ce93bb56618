/*
 * Pins down the numbers behind the genome view's rendering: target sizes, detail level, camera
 * matrices, composite values with their shader switches, the boxes that the glass and the backdrop
 * blur draw, and the governor that trades resolution for frame time. Pure functions are checked
 * against tables or against an independent recomputation, such as the shader's mask at each pixel.
 * The level of detail, the governor and the helix renderer keep state, so in their tests a step
 * starts from what the earlier calls left behind and the order of the lines matters. The picking
 * tests use a renderer without setting up a graphics context.
 */
#include "UI/Performance/GenomeWindowNodes.h"
#include "UI/Performance/Render/GenomeHelixRenderer.h"
#include "UI/Performance/Render/GenomeRenderMath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

using namespace orvane::performance;

// The frame is the size times the scale with a floor of 16. The other targets are a third, an
// eighth and a quarter of that frame, rounded down, with a floor of 8: 100 x 50 gives 33 x 16,
// then 12 x 6 raised to 12 x 8, then 25 x 12. The divisions start from the rounded frame: 103 at
// 0.5 becomes 52, whose quarter is 13, where 51.5 would have given 12.
TEST (GenomeRenderMath, TargetSizesFollowTheFrameWithTheirFloors)
{
    struct Case
    {
        int width, height;
        double scale;
        RenderTargetSizes expected;
    };
    const Case cases[] = {
        { 100, 50, 1.0, { 100, 50, 33, 16, 12, 8, 25, 12 } },
        { 10, 10, 1.0, { 16, 16, 8, 8, 8, 8, 8, 8 } },
        { 1340, 832, 1.0, { 1340, 832, 446, 277, 167, 104, 335, 208 } },
        { 670, 416, 2.0, { 1340, 832, 446, 277, 167, 104, 335, 208 } },
        { 101, 103, 0.5, { 50, 52, 16, 17, 8, 8, 12, 13 } }, // 50.5 and 51.5 round to even
        { 0, -5, 1.0, { 16, 16, 8, 8, 8, 8, 8, 8 } },
    };

    for (const auto& c : cases)
    {
        const auto s = renderTargetSizes (c.width, c.height, c.scale);
        const auto& e = c.expected;
        SCOPED_TRACE (testing::Message() << c.width << " x " << c.height << " at " << c.scale);
        EXPECT_EQ (s.frameWidth, e.frameWidth);
        EXPECT_EQ (s.frameHeight, e.frameHeight);
        EXPECT_EQ (s.bloomWidth, e.bloomWidth);
        EXPECT_EQ (s.bloomHeight, e.bloomHeight);
        EXPECT_EQ (s.wideWidth, e.wideWidth);
        EXPECT_EQ (s.wideHeight, e.wideHeight);
        EXPECT_EQ (s.backdropWidth, e.backdropWidth);
        EXPECT_EQ (s.backdropHeight, e.backdropHeight);
    }
}

// A finite request is held to the range -0.3 to 0.3. Infinity is refused rather than clamped to
// 0.3, so a caller has to handle an empty result.
TEST (GenomeRenderMath, OffsetRequestsAreClampedAndNonFiniteOnesIgnored)
{
    EXPECT_EQ (offsetFromRequest (0.5f), 0.3f);
    EXPECT_EQ (offsetFromRequest (-0.9f), -0.3f);
    EXPECT_EQ (offsetFromRequest (0.1f), 0.1f);
    EXPECT_FALSE (offsetFromRequest (std::numeric_limits<float>::quiet_NaN()).has_value());
    EXPECT_FALSE (offsetFromRequest (std::numeric_limits<float>::infinity()).has_value());
}

// update() returns the level to rebuild at, or -1 when there is nothing to do. A new target is
// parked as pending first, and the level moves when the next frame asks for the same one. At
// distance 1.0 the second call goes from level 0 straight to 4, with no stop at the levels
// between.
TEST (GenomeRenderMath, LevelOfDetailChangesOnlyAfterTwoFramesAtTheNewTarget)
{
    GenomeLevelOfDetail lod;
    lod.setLevel (0);
    EXPECT_EQ (lod.update (3.0f), -1);
    EXPECT_EQ (lod.update (1.0f), -1) << "one frame at the new distance is not enough";
    EXPECT_EQ (lod.getLevel(), 0);
    EXPECT_EQ (lod.getPendingLevel(), 4);
    EXPECT_EQ (lod.update (1.0f), 4) << "the second frame confirms level 4";
    EXPECT_EQ (lod.getLevel(), 4);
    EXPECT_EQ (lod.update (1.0f), -1) << "and asks for no further rebuild";

    // A target that changes before it is confirmed starts its count again.
    lod.setLevel (0);
    // 1.5 asks for a level other than 4, so the first frame at 1.0 replaces the pending target and
    // counts as frame one for level 4. If the count carried over, that frame would already return
    // 4.
    EXPECT_EQ (lod.update (1.5f), -1);
    EXPECT_EQ (lod.update (1.0f), -1);
    EXPECT_EQ (lod.update (1.0f), 4);

    // The distance at which a level changes depends on the direction, and inside the gap the
    // current level stays: 1.3 keeps 4 from 4 and 3 from 3, while 1.345 takes 4 to 3 and 1.17
    // takes 3 to 4. A camera resting near a boundary thus does not swing between two meshes. The
    // last case shows that a target may skip levels, from 4 to 0.
    struct Hysteresis
    {
        float distance;
        int current, target;
    };
    const Hysteresis cases[] = { { 1.3f, 4, 4 }, { 1.3f, 3, 3 }, { 1.345f, 4, 3 }, { 1.17f, 3, 4 }, { 1.9f, 2, 2 },
                                 { 1.9f, 1, 1 }, { 2.6f, 1, 1 },  { 2.6f, 0, 0 },  { 2.68f, 1, 0 }, { 9.0f, 4, 0 } };
    for (const auto& c : cases)
        EXPECT_EQ (genomeTargetLevel (c.distance, c.current), c.target) << c.distance << " from " << c.current;

    const float scales[] = { 1.0f, 1.6f, 2.4f, 3.0f, 3.6f };
    for (int level = 0; level < 5; ++level)
        EXPECT_EQ (genomeDetailScale (level), scales[level]);
}

TEST (GenomeRenderMath, ProjectionUsesTheThirtySixDegreeLensAndTheViewportAspect)
{
    const auto m = computeGenomeMatrices (GenomeCamera {}, 0.0f, 0.0f, 1600, 1000);
    // 0.31415927 is 18 degrees in radians, half of the 36 degree vertical angle. The width 1600
    // over 1000 gives the aspect of 1.6 that divides the horizontal entry.
    const auto focal = 1.0f / std::tan (0.31415927f);
    EXPECT_FLOAT_EQ (m.projection[0], focal / 1.6f);
    EXPECT_FLOAT_EQ (m.projection[5], focal);
    // These are the entries of an OpenGL perspective matrix with the near plane at 0.05 and the
    // far plane at 16: -(16.05 / 15.95) and -(2 x 16 x 0.05 / 15.95). Moving either plane changes
    // both numbers.
    EXPECT_FLOAT_EQ (m.projection[10], -1.0062696f);
    EXPECT_FLOAT_EQ (m.projection[14], -0.1003135f);
    EXPECT_FLOAT_EQ (m.projection[11], -1.0f);

    // The pivot at weight 0 leaves the origin at the camera's distance straight ahead.
    GenomeCamera camera;
    // Angles, pan and sway are all taken out, so that the default distance of 3.15 is what remains
    // of the camera and the origin lands on the view axis at -3.15.
    camera.yawDegrees = camera.pitchDegrees = camera.rollDegrees = 0.0f;
    camera.panY = 0.0f;
    camera.swayDisabled = true;
    const auto ahead = transformPoint (computeGenomeMatrices (camera, 0.0f, 0.0f, 800, 500).modelView, {});
    EXPECT_NEAR (ahead[0], 0.0f, 1.0e-6f);
    EXPECT_NEAR (ahead[2], -3.15f, 1.0e-6f);

    // With either side empty the aspect is 1.6.
    EXPECT_FLOAT_EQ (computeGenomeMatrices (camera, 0.0f, 0.0f, 0, 500).projection[0], focal / 1.6f);
}

TEST (GenomeHelixRendererPicking, SemanticRingsAreCutToSixtyFourAndProjectedInFront)
{
    GenomeHelixRenderer renderer;
    // 80 nodes go in and 64 are kept. The 7 comes back below as the pick frame's source token,
    // which ties a frame to the list it was made from.
    renderer.setSemanticRungs (orvane::test::makeWindowNodes (80), 7, 1, true);
    EXPECT_EQ (renderer.getSemanticCount(), 64);

    juce::String error;
    // The build comes before the checks that follow, which read the settings it accepted; hence an
    // ASSERT, which ends the test if the build fails.
    ASSERT_TRUE (renderer.buildAndValidateMesh (1, 1337, 1.0f, error)) << error;
    EXPECT_EQ (renderer.getAcceptedSettings().noteRungCount, 64);

    GenomeFrameState state;
    const auto frame = renderer.makePickFrame (state, 640, 400);
    ASSERT_NE (frame, nullptr);
    EXPECT_EQ (frame->sourceToken, 7u);
    // One ring per rung: the helix's 53 rungs hold the first 53 of the 64 entries.
    EXPECT_EQ (helixRungCount (renderer.getAcceptedSettings()), 53);
    EXPECT_EQ (frame->rings.size(), 53u);
    EXPECT_EQ (frame->rings.front().label, "NODE_0");
    for (const auto& ring : frame->rings)
    {
        // A positive depth lies in front of the camera. The radius is bounded at both ends,
        // however near or far the ring is.
        EXPECT_GT (ring.viewDepth, 0.0f);
        EXPECT_GE (ring.screenRadius, 10.0f);
        EXPECT_LE (ring.screenRadius, 72.0f);
    }

    // Looking along the helix from its middle: the rings behind the camera are left out.
    state.camera.yawDegrees = 90.0f;
    state.camera.pitchDegrees = state.camera.rollDegrees = 0.0f;
    state.camera.distance = 0.0f;
    state.camera.swayDisabled = true;
    const auto inside = renderer.makePickFrame (state, 640, 400);
    ASSERT_NE (inside, nullptr);
    EXPECT_LT (inside->rings.size(), 53u);
    for (const auto& ring : inside->rings)
        EXPECT_GT (ring.viewDepth, 0.0f);

    // Everything behind the camera: no pick frame at all.
    state.camera.yawDegrees = 0.0f;
    // A negative distance places the whole helix behind the eye. With no ring left the result is a
    // null pointer, not a frame with an empty list, so callers must test the pointer.
    state.camera.distance = -6.0f;
    EXPECT_EQ (renderer.makePickFrame (state, 640, 400), nullptr);

    // A disabled list asks for a rebuild without note rings and gives no pick frame.
    renderer.setSemanticRungs (orvane::test::makeWindowNodes (80), 7, 1, false);
    EXPECT_EQ (renderer.getSemanticCount(), 0);
    // A fresh state is needed here: the one above still holds the distance of -6 and would give
    // null by itself. This way the null comes from the disabled list.
    EXPECT_EQ (renderer.makePickFrame (GenomeFrameState {}, 640, 400), nullptr);
    GenomePickFrame copy;
    EXPECT_FALSE (renderer.getPickFrames().readPickFrame (copy));
}

TEST (GenomeHelixRendererPicking, WithoutProgramsConfiguringReportsTheirAbsence)
{
    GenomeHelixRenderer renderer;
    juce::String error;
    EXPECT_FALSE (renderer.configureGenomeRenderer (1, 1337, error));
    EXPECT_EQ (error, "R5.2 genome shader programs unavailable");
    // A refused configure reports through its return value and the error text, and leaves no live
    // object behind to release.
    EXPECT_EQ (renderer.getLiveObjectCount(), 0);
}

TEST (GenomeRenderMath, CompositeValuesFollowTheOptionsAndWhatWasAllocated)
{
    // The same inputs are changed step by step, so a block inherits the settings of the blocks
    // before it.
    CompositeInputs in;
    in.bloomReady = true;
    in.wideReady = true;
    in.frameWidth = 200;
    in.frameHeight = 100;
    auto v = compositeValues (in);
    EXPECT_EQ (v.bloomEnabled, 1.0f);
    EXPECT_EQ (v.bloomWideStrength, 0.36f);
    EXPECT_EQ (v.depthFogAmount, 0.48f);
    EXPECT_EQ (v.dofStrength, 0.0f);
    EXPECT_EQ (v.macroBackdropGlassEnabled, 0.0f);
    EXPECT_FLOAT_EQ (v.texelX, 0.005f);
    EXPECT_FLOAT_EQ (v.texelY, 0.01f);

    in.regionColouringActive = true;
    in.depthOfField = true;
    in.backdropReady = true;
    v = compositeValues (in);
    // Region colouring does three things at once: it raises the wide bloom from 0.36 to 0.42,
    // thins the fog from 0.48 to 0.405 and turns on the colour grade.
    EXPECT_EQ (v.bloomWideStrength, 0.42f);
    EXPECT_EQ (v.depthFogAmount, 0.405f);
    EXPECT_EQ (v.semanticColourGradeEnabled, 1.0f);
    EXPECT_EQ (v.dofStrength, 0.0f) << "no depth texture, no depth of field";
    EXPECT_EQ (v.macroBackdropGlassEnabled, 1.0f);

    in.sceneHasDepthTexture = true;
    // The strength is 0.28 at distance 2.9 and falls by 0.08 per unit: the default 3.15 gives
    // 0.26, and 1.0 gives 0.432. At 8.0 the line would give -0.128, so the lower bound of 0.16
    // takes over.
    EXPECT_FLOAT_EQ (compositeValues (in).dofStrength, (2.9f - 3.15f) * 0.08f + 0.28f);
    in.cameraDistance = 1.0f;
    EXPECT_FLOAT_EQ (compositeValues (in).dofStrength, 0.432f);
    in.cameraDistance = 8.0f;
    EXPECT_FLOAT_EQ (compositeValues (in).dofStrength, 0.16f);

    // Three inputs change together, but each result has its own cause. backdropReady is still
    // true, so the glass goes off through the style; the wide strength drops through wideReady and
    // the bloom through its option.
    in.style = 0;
    in.wideReady = false;
    in.bloomEnabled = false;
    v = compositeValues (in);
    EXPECT_EQ (v.macroBackdropGlassEnabled, 0.0f) << "the classic style never shows the glass";
    EXPECT_EQ (v.bloomWideStrength, 0.0f);
    EXPECT_EQ (v.bloomEnabled, 0.0f);
}

// A stage whose value is 0 gets a define that leaves it out. The whole text is compared, so the
// order is fixed as well: depth of field, glass, bloom, colour grade, ground stage. With every
// stage on, the text is empty.
TEST (GenomeRenderMath, TheCompositeLeavesOutTheStagesItsValuesSwitchOff)
{
    struct Case
    {
        bool bloomReady, depthOfField, regionColouring, groundStage, backdropReady;
        const char* switches;
    };
    const Case cases[] = {
        { true, false, false, false, true, "#define NO_DEPTH_OF_FIELD\n#define NO_COLOUR_GRADE\n#define NO_GROUND_STAGE\n" },
        { false, false, false, false, false,
          "#define NO_DEPTH_OF_FIELD\n#define NO_BACKDROP_GLASS\n#define NO_BLOOM\n#define NO_COLOUR_GRADE\n#define NO_GROUND_STAGE\n" },
        { true, true, true, true, true, "" },
        { true, false, true, true, false, "#define NO_DEPTH_OF_FIELD\n#define NO_BACKDROP_GLASS\n" },
    };
    for (const auto& c : cases)
    {
        CompositeInputs in;
        in.bloomReady = c.bloomReady;
        in.depthOfField = c.depthOfField;
        // Held true so that the depthOfField column alone decides that stage. The case without a
        // depth texture follows after the loop.
        in.sceneHasDepthTexture = true;
        in.regionColouringActive = c.regionColouring;
        in.groundStage = c.groundStage;
        in.backdropReady = c.backdropReady;
        EXPECT_EQ (compositeSwitches (compositeValues (in)), c.switches);
    }

    const std::string withGlass = "#define NO_DEPTH_OF_FIELD\n", withoutGlass = "#define NO_BACKDROP_GLASS\n";
    // The define for the glass is appended when it is absent. Text that has it already comes back
    // unchanged, so the same define does not appear twice.
    EXPECT_EQ (compositeSwitchesOutsideGlass (withGlass), withGlass + withoutGlass);
    EXPECT_EQ (compositeSwitchesOutsideGlass (withGlass + withoutGlass), withGlass + withoutGlass) << "the glass is off already";

    CompositeInputs noDepthTexture;
    noDepthTexture.depthOfField = true;
    EXPECT_NE (compositeSwitches (compositeValues (noDepthTexture)).find ("NO_DEPTH_OF_FIELD"), std::string::npos)
        << "without a depth texture the strength is 0";
}

TEST (GenomeRenderMath, TheGlassBandsCoverEveryPixelOnceAndLeaveOutOnlyPixelsTheGlassCannotReach)
{
    // The composite's glass mask at a pixel centre, as its shader computes it.
    auto smooth = [] (double e0, double e1, double x)
    {
        const auto t = std::clamp ((x - e0) / (e1 - e0), 0.0, 1.0);
        return t * t * (3.0 - 2.0 * t);
    };
    // Across, both the side and the core term are 0 from 0.295 to 0.705. Down, the mask is 0 up to
    // 0.215 and from 0.900 on. The glass therefore reaches about 0.59 x 0.685 = 0.40 of the area,
    // which is why more than half of the pixels can be expected to be clear below.
    auto mask = [&] (double u, double v)
    {
        const auto side = std::max (1.0 - smooth (0.185, 0.295, u), smooth (0.705, 0.815, u)) * 0.56;
        const auto core = std::max (1.0 - smooth (0.080, 0.210, u), smooth (0.790, 0.920, u)) * 0.92;
        return std::max (side, core) * smooth (0.215, 0.300, v) * (1.0 - smooth (0.790, 0.900, v));
    };

    // The smallest sizes make bands narrower than a pixel. A box may then have a width or height
    // of 0, but not a negative one.
    const std::pair<int, int> sizes[] = { { 1340, 832 }, { 2680, 1664 }, { 100, 50 }, { 17, 9 }, { 16, 16 }, { 3, 2 }, { 1, 1 } };
    for (const auto& [width, height] : sizes)
    {
        const auto bands = compositeGlassBands (width, height);
        // One counter per pixel: a 0 at the end is a gap between the boxes, a 2 an overlap.
        std::vector<int> covered ((size_t) (width * height), 0);
        size_t clearPixels = 0;
        // A box holds x, y, width and height. An ASSERT in here leaves the lambda, not the test,
        // and the one on the coordinates stops the loop before it could index outside the vector.
        auto cover = [&] (const std::array<int, 4>& box, bool clear)
        {
            ASSERT_GE (box[2], 0);
            ASSERT_GE (box[3], 0);
            for (int y = box[1]; y < box[1] + box[3]; ++y)
                for (int x = box[0]; x < box[0] + box[2]; ++x)
                {
                    ASSERT_TRUE (x >= 0 && x < width && y >= 0 && y < height) << width << " x " << height;
                    ++covered[(size_t) (y * width + x)];
                    if (clear)
                    {
                        ++clearPixels;
                        // Comparing with exactly 0.0 works because the clamp makes t exactly 0 or
                        // 1 outside the edges, and smooth then returns exactly 0 or 1. One zero
                        // factor makes the product zero without rounding.
                        EXPECT_EQ (mask ((x + 0.5) / width, (y + 0.5) / height), 0.0) << x << ", " << y << " of " << width << " x " << height;
                    }
                }
        };
        for (const auto& box : bands.glass)
            cover (box, false);
        for (const auto& box : bands.clear)
            cover (box, true);
        EXPECT_TRUE (std::all_of (covered.begin(), covered.end(), [] (int n) { return n == 1; })) << width << " x " << height;
        if (width >= 100)
        {
            EXPECT_GT (clearPixels, covered.size() / 2) << "most of the screen skips the glass";
        }
    }
}

TEST (GenomeRenderMath, EachBackdropPassWritesWhatTheNextOneAndTheGlassRead)
{
    const std::pair<int, int> frames[] = { { 1340, 832 }, { 2680, 1664 }, { 100, 50 }, { 16, 16 }, { 37, 23 } };
    for (const auto& [frameWidth, frameHeight] : frames)
    {
        const auto sizes = renderTargetSizes (frameWidth, frameHeight, 1.0);
        // The passes are in drawing order: each reads the one before it, and the glass reads pass
        // 3. The checks walk that chain backwards. A texel that is read but not written would
        // bring in whatever the target held before.
        const auto passes = backdropBlurBoxes (sizes);
        const auto width = sizes.backdropWidth, height = sizes.backdropHeight;
        auto written = [&] (size_t pass, int x, int y)
        {
            x = std::clamp (x, 0, width - 1); // the blur reads clamped to the edge
            y = std::clamp (y, 0, height - 1);
            for (const auto& box : passes[pass])
                if (x >= box[0] && x < box[0] + box[2] && y >= box[1] && y < box[1] + box[3])
                    return true;
            return false;
        };

        // The glass samples the backdrop filtered at each of its pixels' centres.
        const auto bands = compositeGlassBands (sizes.frameWidth, sizes.frameHeight);
        for (const auto& glass : bands.glass)
            for (int py = glass[1]; py < glass[1] + glass[3]; ++py)
                for (int px = glass[0]; px < glass[0] + glass[2]; ++px)
                {
                    // Filtering blends the 2 x 2 texels around the sample point, and this finds
                    // the lower one. For pixel 0 of 1340 on a backdrop of 335 it is 0.125 - 0.5 =
                    // -0.375, so texel -1, which written() folds onto 0. A plain cast would
                    // truncate to 0 and test the wrong pair.
                    const auto tx = (int) std::floor ((px + 0.5) / sizes.frameWidth * width - 0.5);
                    const auto ty = (int) std::floor ((py + 0.5) / sizes.frameHeight * height - 0.5);
                    for (int dy = 0; dy < 2; ++dy)
                        for (int dx = 0; dx < 2; ++dx)
                            ASSERT_TRUE (written (3, tx + dx, ty + dy)) << "pixel " << px << ", " << py << " of " << frameWidth << " x " << frameHeight;
                }

        // Each later pass reads up to 4.23 texels along its direction (taps at 3.23, filtered)
        // and its neighbour across with a weight near zero.
        for (size_t pass = 1; pass < 4; ++pass)
        {
            // Pass 2 blurs across, passes 1 and 3 blur down. The loops below round the reach of
            // 4.23 up to 5 whole texels, so a box grown by 5 along and 1 across must lie within
            // what the previous pass wrote.
            const auto horizontal = pass % 2 == 0;
            for (const auto& box : passes[pass])
                for (int y = box[1]; y < box[1] + box[3]; ++y)
                    for (int x = box[0]; x < box[0] + box[2]; ++x)
                        for (int along = -5; along <= 5; ++along)
                            for (int across = -1; across <= 1; ++across)
                                ASSERT_TRUE (written (pass - 1, x + (horizontal ? along : across), y + (horizontal ? across : along)))
                                    << "pass " << pass << " texel " << x << ", " << y << " of " << frameWidth << " x " << frameHeight;
        }

        // The blur's reach is a fixed number of texels, so on a small backdrop it takes up a
        // larger share of the area. The saving is therefore checked on the large frames.
        if (frameWidth >= 1000)
        {
            long area = 0;
            for (const auto& box : passes[0])
                area += (long) box[2] * box[3];
            EXPECT_LT (area, (long) width * height * 6 / 10) << "the first pass draws well under the whole backdrop";
        }
    }
}

namespace
{
/** Feeds the same frame time a number of times; returns the scale after the last. */
float feedFrames (RenderScaleGovernor& governor, double frameMs, int frames)
{
    // The governor keeps its counts between calls, so consecutive calls of this helper continue
    // one run of frames.
    auto scale = governor.getScale();
    for (int i = 0; i < frames; ++i)
        scale = governor.update (frameMs);
    return scale;
}
} // namespace

TEST (GenomeRenderMath, RenderScaleStepsDownOnSustainedOverrunsSoonerWhenFarOverOnlyForTheLowerTiersAndNeverBelowAHalf)
{
    struct Case
    {
        int tier;
        float own;
        std::array<float, 3> afterEachSixLateFrames;
    };
    // The rungs are 0.75, 0.625 and 0.5. Tier 1 starts at the top and can step down twice, tier 0
    // starts one rung lower and can step once, and tiers 2 and 3 stay at full scale however late
    // the frames are.
    const Case cases[] = {
        { 0, 0.625f, { 0.5f, 0.5f, 0.5f } },
        { 1, 0.75f, { 0.625f, 0.5f, 0.5f } },
        { 2, 1.0f, { 1.0f, 1.0f, 1.0f } },
        { 3, 1.0f, { 1.0f, 1.0f, 1.0f } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "tier " << c.tier);
        RenderScaleGovernor governor;
        governor.setTier (c.tier);
        EXPECT_EQ (governor.getScale(), c.own);
        EXPECT_EQ (tierRenderScale (c.tier), c.own);
        EXPECT_EQ (governor.adapts(), c.tier <= 1);

        // Late frames: six at a scale step down; frames over one and a half ticks count twice.
        EXPECT_EQ (feedFrames (governor, 40.0, 5), c.own) << "five late frames are not yet a trend";
        EXPECT_EQ (feedFrames (governor, 40.0, 1), c.afterEachSixLateFrames[0]);
        // The count starts again after a step down: two frames at 60 ms make 4, and the third
        // makes 6 and takes the next step.
        EXPECT_EQ (feedFrames (governor, 60.0, 2), c.afterEachSixLateFrames[0]) << "two far over count as four";
        EXPECT_EQ (feedFrames (governor, 60.0, 1), c.afterEachSixLateFrames[1]);
        EXPECT_EQ (feedFrames (governor, 40.0, 6), c.afterEachSixLateFrames[2]);
        EXPECT_EQ (feedFrames (governor, 500.0, 400), c.afterEachSixLateFrames[2]);

        // One and a half ticks exactly count once, a little more twice: 1 + 1 + 2 + 2.
        governor.setTier (c.tier);
        // The comparison is strict. The running count is 1, 2, 4, 6, so the step comes with the
        // fourth frame; if the exact boundary already counted twice, it would come with the third.
        const auto farOver = RenderScaleGovernor::farOverrunFactor * RenderScaleGovernor::frameBudgetMs;
        EXPECT_EQ (feedFrames (governor, farOver, 2), c.own);
        EXPECT_EQ (feedFrames (governor, farOver + 0.1, 1), c.own);
        EXPECT_EQ (feedFrames (governor, farOver + 0.1, 1), c.afterEachSixLateFrames[0]);

        governor.setTier (c.tier);
        EXPECT_EQ (governor.getScale(), c.own) << "a tier change starts again from the tier's own scale";
    }
}

TEST (GenomeRenderMath, RenderScaleIgnoresScatteredSlowFramesAndTimesThatAreNoTimes)
{
    RenderScaleGovernor governor;
    governor.setTier (1);
    // Five slow frames in every eight: one short of a trend, however long it goes on.
    const double pattern[] = { 40.0, 40.0, 20.0, 40.0, 20.0, 40.0, 20.0, 40.0 };
    for (int i = 0; i < 400; ++i)
        EXPECT_EQ (governor.update (pattern[i % 8]), 0.75f) << "frame " << i;

    // Exactly at the tick is on time; not-a-number, infinite and negative times are ignored.
    EXPECT_EQ (feedFrames (governor, RenderScaleGovernor::frameBudgetMs, 50), 0.75f);
    // Fifty in a row would be far beyond a trend if such a time counted as late, so an unchanged
    // scale shows that it is not counted.
    for (const auto bad : { std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), -5.0 })
        EXPECT_EQ (feedFrames (governor, bad, 50), 0.75f);
}

TEST (GenomeRenderMath, RenderScaleRecoversOnlyWithRoomToSpareAndEverMoreRarelyAfterAFailedTry)
{
    RenderScaleGovernor governor;
    governor.setTier (1);
    ASSERT_EQ (feedFrames (governor, 40.0, 6), 0.625f);

    // 20 ms at 0.625 is about 29 ms at 0.75: on time, but without the quarter to spare.
    EXPECT_EQ (feedFrames (governor, 20.0, 1000), 0.625f);
    // 15 ms (about 22 ms at 0.75) for the whole window; a slow frame inside it starts it again.
    EXPECT_EQ (feedFrames (governor, 15.0, 60), 0.625f);
    EXPECT_EQ (governor.update (30.0), 0.625f);
    // The 60 quick frames before the slow one are lost. If they still counted, the step up would
    // come before this run ends.
    EXPECT_EQ (feedFrames (governor, 15.0, RenderScaleGovernor::firstRecoveryFrames - 1), 0.625f);
    EXPECT_EQ (governor.update (15.0), 0.75f);
    EXPECT_EQ (feedFrames (governor, 1.0, 1000), 0.75f) << "never above the tier's own scale";

    // The try failed: down again, and the next try waits twice as long.
    ASSERT_EQ (feedFrames (governor, 40.0, 6), 0.625f);
    EXPECT_EQ (governor.getRecoveryFrames(), 2 * RenderScaleGovernor::firstRecoveryFrames);
    EXPECT_EQ (feedFrames (governor, 15.0, 2 * RenderScaleGovernor::firstRecoveryFrames - 1), 0.625f);
    EXPECT_EQ (governor.update (15.0), 0.75f);

    // Failed tries keep doubling the wait, up to its longest.
    for (int i = 0; i < 8; ++i)
    {
        feedFrames (governor, 40.0, 6);
        // The wait is read after the late frames, because the step down is what lengthens it. Read
        // earlier, it would be too short and the scale would not climb back for the next round.
        feedFrames (governor, 15.0, governor.getRecoveryFrames());
    }
    EXPECT_EQ (governor.getRecoveryFrames(), RenderScaleGovernor::longestRecoveryFrames);

    // A step down that follows a step down does not lengthen the wait; a tier change resets it.
    governor.setTier (1);
    EXPECT_EQ (governor.getRecoveryFrames(), RenderScaleGovernor::firstRecoveryFrames);
    // At 60 ms three frames take 0.75 to 0.625 and three more reach 0.5, where the other ten
    // change nothing. No recovery lies between the two steps, so the wait keeps its first length.
    EXPECT_EQ (feedFrames (governor, 60.0, 16), 0.5f);
    EXPECT_EQ (governor.getRecoveryFrames(), RenderScaleGovernor::firstRecoveryFrames);
    // From 0.5 back up one rung at a time, each after a whole window.
    EXPECT_EQ (feedFrames (governor, 10.0, RenderScaleGovernor::firstRecoveryFrames), 0.625f);
    EXPECT_EQ (feedFrames (governor, 10.0, RenderScaleGovernor::firstRecoveryFrames), 0.75f);
}
