/*
 * Runs the helix renderer in a real GL context and checks what it draws and what it leaves behind.
 * The first test goes through the whole life of a renderer: compile, set the rungs, configure,
 * draw, read the pick rings, release. The second breaks one shader and checks that the build stops
 * there and that configuring is then refused. Pixels are read back from an offscreen target.
 */
#include "UI/Performance/GenomeWindowNodes.h"
#include "GlTestEnvironment.h"

#include "UI/Performance/Render/GenomeHelixRenderer.h"

namespace
{
using namespace orvane::performance;
using namespace juce::gl;


/** A colour target with a depth buffer, as the engine's scene target. */
struct SceneTarget
{
    // The colour member is built before this body runs, so its framebuffer exists when the depth
    // buffer is attached. Both have the same size.
    SceneTarget (int w, int h) : colour (w, h, GL_RGBA16F)
    {
        glGenRenderbuffers (1, &depth);
        glBindRenderbuffer (GL_RENDERBUFFER, depth);
        glRenderbufferStorage (GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
        glBindFramebuffer (GL_FRAMEBUFFER, colour.framebuffer);
        glFramebufferRenderbuffer (GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    }
    ~SceneTarget() { glDeleteRenderbuffers (1, &depth); }
    orvane::test::GlTarget colour;
    GLuint depth = 0;
};
} // namespace

using GenomeHelixRendererGl = orvane::test::GlFixture;

TEST_F (GenomeHelixRendererGl, DrawsTheHelixOverItsBackgroundPublishesRingsAndReleasesEverything)
{
    // The renderer and the target live inside the lambda, so their GL objects are made and
    // destroyed where the context is current.
    onGlThread (
        [&]
        {
            constexpr int width = 320, height = 200;
            GenomeHelixRenderer renderer;
            juce::String error;
            ASSERT_TRUE (renderer.compileGenomePrograms (error)) << error;
            renderer.setSemanticRungs (orvane::test::makeWindowNodes (24), 3, 1, true);
            ASSERT_TRUE (renderer.configureGenomeRenderer (1, 1337, error)) << error;
            EXPECT_TRUE (renderer.isMeshResident());
            EXPECT_EQ (renderer.getLiveObjectCount(), 8 + 5 + 8) << "programs, buffers, vertex arrays";

            SceneTarget target (width, height);
            ASSERT_TRUE (target.colour.isComplete());
            GenomeFrameState state;
            state.activityEnvelope = 0.6f;
            state.energy = 0.5f;
            glBindFramebuffer (GL_FRAMEBUFFER, target.colour.framebuffer);
            renderer.drawGenome (width, height, state);
            EXPECT_EQ (glGetError(), static_cast<GLenum> (GL_NO_ERROR));

            // The helix lies across the middle: brighter there than the background's corner.
            const auto pixels = target.colour.readRgba();
            auto luminance = [&] (int x, int y)
            {
                const auto* p = &pixels[(size_t) ((y * width + x) * 4)];
                return 0.2126f * p[0] + 0.7152f * p[1] + 0.0722f * p[2];
            };
            float brightest = 0.0f;
            // Searches the whole middle row, so the test does not depend on where the strands
            // cross it.
            for (int x = 0; x < width; ++x)
                brightest = std::max (brightest, luminance (x, height / 2));
            // The extra 0.01 matters when the corner is black: four times 0 would let almost any
            // row pass.
            EXPECT_GT (brightest, 4.0f * luminance (2, 2) + 0.01f);

            GenomePickFrame pick;
            ASSERT_TRUE (renderer.getPickFrames().readPickFrame (pick));
            EXPECT_EQ (pick.viewportWidth, width);
            EXPECT_LE (pick.rings.size(), 64u);
            EXPECT_FALSE (pick.rings.empty());
            for (const auto& ring : pick.rings)
                EXPECT_TRUE (ring.screenRadius >= 10.0f && ring.screenRadius <= 72.0f) << ring.screenRadius;

            // Close up, the level of detail follows on the second frame with one rebuild.
            const auto buildsBefore = renderer.getMeshBuildCount();
            state.camera.distance = 1.0f;
            // This frame still draws at level 0; the new distance takes effect on the next one,
            // which is why two draws are needed.
            renderer.drawGenome (width, height, state);
            EXPECT_EQ (renderer.getDetailLevel(), 0);
            renderer.drawGenome (width, height, state);
            EXPECT_EQ (renderer.getDetailLevel(), 4);
            EXPECT_FLOAT_EQ (renderer.getDetailScale(), 3.6f);
            EXPECT_EQ (renderer.getMeshBuildCount(), buildsBefore + 1);

            // Called while the context is current. It must drop the pick frame too, or a reader
            // would go on hitting rings of a helix that is gone.
            renderer.release();
            EXPECT_EQ (renderer.getLiveObjectCount(), 0);
            EXPECT_FALSE (renderer.getPickFrames().readPickFrame (pick));
            glBindFramebuffer (GL_FRAMEBUFFER, 0);
        });
}

TEST_F (GenomeHelixRendererGl, ABrokenProgramStopsTheBuildAndLeavesTheLaterOnesMissing)
{
    // Set before the renderer compiles, since the programs are built from the source in force at
    // that time.
    replacePerformanceShaderSourceForTesting (PerformanceProgramKind::genomeRung, ShaderStage::fragment,
                                              "#version 150\nvoid main() { broken }\n");
    onGlThread (
        [&]
        {
            GenomeHelixRenderer renderer;
            juce::String error;
            EXPECT_FALSE (renderer.compileGenomePrograms (error));
            EXPECT_TRUE (error.startsWith ("R5.2 genome rung fragment: ")) << error;
            // Programs are built in order and the first failure ends the run, so the three before
            // the rung stay alive until release.
            EXPECT_EQ (renderer.getLiveObjectCount(), 3) << "only the backbone's three passes were built";
            EXPECT_FALSE (renderer.configureGenomeRenderer (1, 1337, error));
            EXPECT_EQ (error, "R5.2 genome shader programs unavailable");
            renderer.release();
        });
    // Ends the replacement once the GL work is done, so that it does not reach tests that run
    // later.
    replacePerformanceShaderSourceForTesting (PerformanceProgramKind::genomeRung, ShaderStage::fragment, {});
}
