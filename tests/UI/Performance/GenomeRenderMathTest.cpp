#include "UI/Performance/GenomeWindowNodes.h"
#include "UI/Performance/Render/GenomeHelixRenderer.h"
#include "UI/Performance/Render/GenomeRenderMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace orvane::performance;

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

TEST (GenomeRenderMath, OffsetRequestsAreClampedAndNonFiniteOnesIgnored)
{
    EXPECT_EQ (offsetFromRequest (0.5f), 0.3f);
    EXPECT_EQ (offsetFromRequest (-0.9f), -0.3f);
    EXPECT_EQ (offsetFromRequest (0.1f), 0.1f);
    EXPECT_FALSE (offsetFromRequest (std::numeric_limits<float>::quiet_NaN()).has_value());
    EXPECT_FALSE (offsetFromRequest (std::numeric_limits<float>::infinity()).has_value());
}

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
    EXPECT_EQ (lod.update (1.5f), -1);
    EXPECT_EQ (lod.update (1.0f), -1);
    EXPECT_EQ (lod.update (1.0f), 4);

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
    const auto focal = 1.0f / std::tan (0.31415927f);
    EXPECT_FLOAT_EQ (m.projection[0], focal / 1.6f);
    EXPECT_FLOAT_EQ (m.projection[5], focal);
    EXPECT_FLOAT_EQ (m.projection[10], -1.0062696f);
    EXPECT_FLOAT_EQ (m.projection[14], -0.1003135f);
    EXPECT_FLOAT_EQ (m.projection[11], -1.0f);

    // The pivot at weight 0 leaves the origin at the camera's distance straight ahead.
    GenomeCamera camera;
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
    renderer.setSemanticRungs (orvane::test::makeWindowNodes (80), 7, 1, true);
    EXPECT_EQ (renderer.getSemanticCount(), 64);

    juce::String error;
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
    state.camera.distance = -6.0f;
    EXPECT_EQ (renderer.makePickFrame (state, 640, 400), nullptr);

    // A disabled list asks for a rebuild without note rings and gives no pick frame.
    renderer.setSemanticRungs (orvane::test::makeWindowNodes (80), 7, 1, false);
    EXPECT_EQ (renderer.getSemanticCount(), 0);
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
    EXPECT_EQ (renderer.getLiveObjectCount(), 0);
}

TEST (GenomeRenderMath, CompositeValuesFollowTheOptionsAndWhatWasAllocated)
{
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
    EXPECT_EQ (v.bloomWideStrength, 0.42f);
    EXPECT_EQ (v.depthFogAmount, 0.405f);
    EXPECT_EQ (v.semanticColourGradeEnabled, 1.0f);
    EXPECT_EQ (v.dofStrength, 0.0f) << "no depth texture, no depth of field";
    EXPECT_EQ (v.macroBackdropGlassEnabled, 1.0f);

    in.sceneHasDepthTexture = true;
    EXPECT_FLOAT_EQ (compositeValues (in).dofStrength, (2.9f - 3.15f) * 0.08f + 0.28f);
    in.cameraDistance = 1.0f;
    EXPECT_FLOAT_EQ (compositeValues (in).dofStrength, 0.432f);
    in.cameraDistance = 8.0f;
    EXPECT_FLOAT_EQ (compositeValues (in).dofStrength, 0.16f);

    in.style = 0;
    in.wideReady = false;
    in.bloomEnabled = false;
    v = compositeValues (in);
    EXPECT_EQ (v.macroBackdropGlassEnabled, 0.0f) << "the classic style never shows the glass";
    EXPECT_EQ (v.bloomWideStrength, 0.0f);
    EXPECT_EQ (v.bloomEnabled, 0.0f);
}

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
        in.sceneHasDepthTexture = true;
        in.regionColouringActive = c.regionColouring;
        in.groundStage = c.groundStage;
        in.backdropReady = c.backdropReady;
        EXPECT_EQ (compositeSwitches (compositeValues (in)), c.switches);
    }

    CompositeInputs noDepthTexture;
    noDepthTexture.depthOfField = true;
    EXPECT_NE (compositeSwitches (compositeValues (noDepthTexture)).find ("NO_DEPTH_OF_FIELD"), std::string::npos)
        << "without a depth texture the strength is 0";
}
