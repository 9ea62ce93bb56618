/*
 * Drives a render engine by hand through real OpenGL frames and checks its status, its pixels and
 * its count of live OpenGL objects. Each test configures an engine, opens its context inside a
 * render callback, draws frames the same way and closes the context in a callback before the
 * engine goes out of scope. The engine is not the surface's own renderer, so nothing calls its
 * context methods unless the test does. Settings and snapshots are handed over from outside the
 * render thread and show their effect in a following frame.
 */
#include "UI/Performance/GenomeWavetableSnapshots.h"
#include "UI/Performance/GenomeWindowNodes.h"
#include "GlTestEnvironment.h"

#include "UI/Performance/Render/PerformanceRenderEngine.h"

#include <thread>

namespace
{
using namespace orvane::performance;
using namespace juce::gl;

// The surface size, the size given to the engine and the places where pixels are read all come
// from these two, and the scene sizes listed in the tier test are worked out from them.
constexpr int width = 640, height = 400;


/** An engine on its own 640 x 400 surface, driven frame by frame inside render callbacks. */
class PerformanceRenderEngineGl : public orvane::test::GlFixture
{
protected:
    void SetUp() override
    {
        // A skip in the base SetUp returns only from that function, so the check below has to stop
        // this one as well.
        GlFixture::SetUp();
        if (IsSkipped())
            return;
        // The engine gets its own surface because the shared one has the default size of 64 x 64,
        // too small for the pixels read at 640 x 400.
        engineSurface = std::make_unique<orvane::test::GlTestSurface> (width, height);
        juce::String problem;
        if (! engineSurface->waitForContext (problem))
            GTEST_SKIP() << problem;
    }

    void TearDown() override
    {
        // A replaced shader source is not tied to one engine and would outlast its test, so both
        // kinds that the fallback test breaks are cleared here too.
        for (auto kind : { PerformanceProgramKind::genomeRung, PerformanceProgramKind::composite })
            replacePerformanceShaderSourceForTesting (kind, ShaderStage::fragment, {});
        engineSurface.reset();
    }

    void onEngineThread (std::function<void()> job)
    {
        // A failed assertion leaves only this helper. The test itself goes on, which matters where
        // it still has a thread to join or a context to close.
        ASSERT_TRUE (engineSurface->run (std::move (job))) << "the render callback did not run in time";
    }

    /** About a second of frames; returns the centre pixel of the last one (0..255 each). */
    std::array<std::uint8_t, 4> renderFrames (PerformanceRenderEngine& engine, int frames = 30)
    {
        // Starts black, so a callback that never ran fails the brightness checks instead of
        // passing on stray values.
        std::array<std::uint8_t, 4> centre {};
        for (int i = 0; i < frames; ++i)
            onEngineThread (
                [&]
                {
                    // Drawing and reading share one callback, because the back buffer's contents
                    // are no longer defined after JUCE swaps the buffers. The engine may leave
                    // another framebuffer bound, hence the explicit bind to 0 before the read.
                    engine.renderOpenGL (width, height, 1.0);
                    glBindFramebuffer (GL_FRAMEBUFFER, 0);
                    glReadPixels (width / 2, height / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, centre.data());
                });
        return centre;
    }

    /** One frame; the mean of red + green + blue (0..765) along each of the given rows. */
    std::vector<double> renderRowBrightness (PerformanceRenderEngine& engine, std::initializer_list<int> rows)
    {
        std::vector<double> means;
        onEngineThread (
            [&]
            {
                engine.renderOpenGL (width, height, 1.0);
                glBindFramebuffer (GL_FRAMEBUFFER, 0);
                std::vector<std::uint8_t> pixels ((size_t) width * 4);
                for (const auto row : rows)
                {
                    // Rows count from the bottom. A row is 640 * 4 = 2560 bytes, a multiple of the
                    // default pack alignment of 4, so the driver writes no padding past the
                    // buffer.
                    glReadPixels (0, row, width, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
                    double sum = 0.0;
                    // Steps over the alpha byte of each pixel; a row of pure red would give a mean
                    // of 255.
                    for (size_t i = 0; i < pixels.size(); i += 4)
                        sum += pixels[i] + pixels[i + 1] + pixels[i + 2];
                    means.push_back (sum / width);
                }
            });
        return means;
    }

    std::unique_ptr<orvane::test::GlTestSurface> engineSurface;
};

// Settings for a page that is showing. The tests pass style 1 to get the genome scene and style 0
// for the classic one.
PerformanceEngineSettings activeSettings (int style)
{
    PerformanceEngineSettings settings;
    settings.active = true;
    settings.style = style;
    settings.semanticSurface = true;
    return settings;
}
} // namespace

TEST_F (PerformanceRenderEngineGl, RendersTheGenomeWithBloomAndHandsBackRingsThenReleasesEverything)
{
    PerformanceRenderEngine engine;
    engine.setSettings (activeSettings (1));
    // Asks for 80 nodes, more than the 64 rings a pick frame may hold, so that the limit checked
    // below is put under load.
    engine.setSemanticRungs (orvane::test::makeWindowNodes (80), 5, 1, true);
    // The engine creates OpenGL objects here, so the call needs the surface's context to be
    // current, which holds only inside a callback.
    onEngineThread ([&] { engine.newOpenGLContextCreated(); });

    const auto centre = renderFrames (engine);
    const auto status = engine.getStatus();
    EXPECT_TRUE (status.postReady);
    EXPECT_TRUE (status.genomeReady);
    // A busy machine may already show the status of the rebuild that follows the first upload.
    EXPECT_TRUE (status.genomeStatus == "R5.2 genome topology/pass, mesh uploaded"
                 || status.genomeStatus == "Genome 19 R2 structural material stack, mesh resident")
        << status.genomeStatus;
    EXPECT_TRUE (status.fallbackReason.isEmpty()) << status.fallbackReason;
    EXPECT_TRUE (status.hdr);
    EXPECT_TRUE (status.bloomReady && status.wideReady && status.backdropReady);
    // One for each callback of renderFrames, whose default is 30.
    EXPECT_EQ (status.framesRendered, 30u);
    EXPECT_GT ((int) centre[0] + centre[1] + centre[2], 0) << "the centre pixel is black";

    GenomePickFrame pick;
    ASSERT_TRUE (engine.readPickFrame (pick));
    EXPECT_LE (pick.rings.size(), 64u);
    // Checks the size limits only; an empty list of rings would pass as well.
    for (const auto& ring : pick.rings)
        EXPECT_TRUE (ring.screenRadius >= 10.0f && ring.screenRadius <= 72.0f) << ring.screenRadius;

    // A reseed request changes the seed on the next frame.
    const auto seed = status.seed;
    engine.requestReseed();
    renderFrames (engine, 1);
    EXPECT_NE (engine.getStatus().seed, seed);

    EXPECT_GT (engine.getLiveObjectCount(), 0);
    // Closing has to happen while the context is current. Afterwards no object may be left, and
    // the last pick frame must be withdrawn, since it describes a scene that no longer exists.
    onEngineThread ([&] { engine.openGLContextClosing(); });
    EXPECT_EQ (engine.getLiveObjectCount(), 0);
    EXPECT_FALSE (engine.readPickFrame (pick));
}

TEST_F (PerformanceRenderEngineGl, TheClassicStyleNeverBuildsTheGenomeMeshAndInactiveFramesOnlyClear)
{
    PerformanceRenderEngine engine;
    engine.setSettings (activeSettings (0));
    onEngineThread ([&] { engine.newOpenGLContextCreated(); });
    // Taken after the context was created and before the first frame, so the comparison below
    // covers only what the classic frames add.
    const auto meshBefore = engine.getStatus().rungVertices;
    const auto centre = renderFrames (engine, 5);
    EXPECT_GT ((int) centre[0] + centre[1] + centre[2], 0);
    EXPECT_EQ (engine.getStatus().rungVertices, meshBefore) << "no further genome build for the classic style";
    GenomePickFrame pick;
    EXPECT_FALSE (engine.readPickFrame (pick));

    auto settings = engine.getSettings();
    settings.active = false;
    engine.setSettings (settings);
    // The three callbacks below still run, so an unchanged count shows that the engine itself left
    // out the frame, while the black centre shows that it still cleared the screen.
    const auto before = engine.getStatus().framesRendered;
    const auto cleared = renderFrames (engine, 3);
    EXPECT_EQ (engine.getStatus().framesRendered, before) << "an inactive page renders no frame";
    EXPECT_EQ ((int) cleared[0] + cleared[1] + cleared[2], 0);
    onEngineThread ([&] { engine.openGLContextClosing(); });
}

TEST_F (PerformanceRenderEngineGl, ABrokenProgramFallsBackWithTheFirstFailureAsTheReason)
{
    struct Case
    {
        // The program to break, the start of the reason expected, and what should still work: the
        // post chain, the genome, and a visible scene.
        PerformanceProgramKind kind;
        const char* reason;
        bool postReady, genomeReady, drawsTheClassicScene;
    };
    // A broken genome program draws the classic scene; a broken post program leaves a cleared frame.
    const Case cases[] = {
        { PerformanceProgramKind::genomeRung, "R5.2 genome rung fragment: ", true, false, true },
        { PerformanceProgramKind::composite, "composite", false, true, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.reason);
        // Replaced before the engine gets its context, so that its programs are built from the
        // broken text.
        replacePerformanceShaderSourceForTesting (c.kind, ShaderStage::fragment, "#version 150\nvoid main() { broken }\n");
        PerformanceRenderEngine engine;
        engine.setSettings (activeSettings (1));
        onEngineThread ([&] { engine.newOpenGLContextCreated(); });
        const auto centre = renderFrames (engine, 5);

        const auto status = engine.getStatus();
        EXPECT_EQ (status.postReady, c.postReady);
        EXPECT_EQ (status.genomeReady, c.genomeReady);
        // Only the start is compared, because the compiler's message differs from driver to
        // driver.
        EXPECT_TRUE (status.fallbackReason.startsWith (c.reason)) << status.fallbackReason;
        // Five callbacks count as five frames when the classic scene stands in, and as none when
        // the post chain is broken.
        EXPECT_EQ (status.framesRendered, c.drawsTheClassicScene ? 5u : 0u);
        EXPECT_EQ ((int) centre[0] + centre[1] + centre[2] > 0, c.drawsTheClassicScene);
        onEngineThread ([&] { engine.openGLContextClosing(); });
        EXPECT_EQ (engine.getLiveObjectCount(), 0);
        // Restored before the next round, which expects its own program to be the only one that
        // fails.
        replacePerformanceShaderSourceForTesting (c.kind, ShaderStage::fragment, {});
    }
}

TEST_F (PerformanceRenderEngineGl, ThePageThreadChangesCameraAndOptionsWhileFramesRun)
{
    PerformanceRenderEngine engine;
    engine.setSettings (activeSettings (1));
    onEngineThread ([&] { engine.newOpenGLContextCreated(); });
    const auto table = orvane::test::wholeWavetableSnapshot (3, 4, 64);

    std::atomic<bool> stop { false };
    // The thread stands in for the page and uses the engine, the table and the stop flag by
    // reference, so it must be joined before any of them goes out of scope.
    std::thread page (
        [&]
        {
            for (int i = 0; ! stop.load(); ++i)
            {
                auto settings = engine.getSettings();
                // The values cycle through their ranges: yaw 0 to 359 degrees, distance 1.0 to
                // 5.9, depth of field on and off, and view widths of 320, 480 and 640, so the
                // frame size changes between callbacks.
                settings.camera.yawDegrees = (float) (i % 360);
                settings.camera.distance = 1.0f + (float) (i % 50) * 0.1f;
                settings.depthOfField = (i % 2) == 0;
                settings.viewWidth = 320 + (i % 3) * 160;
                engine.setSettings (settings);
                // Whole tables go over at i = 0, 20, 40 and so on, light ones at 10, 30, 50, where
                // i % 4 is 2 each time.
                if (i % 10 == 0)
                    engine.setWavetableSnapshot (i % 20 == 0 ? table : orvane::test::lightWavetableSnapshot (table, i % 4));
                // Asks for 0 to 19 nodes, so an empty set is handed over as well, while the third
                // argument moves through 0, 1 and 2.
                engine.setSemanticRungs (orvane::test::makeWindowNodes (i % 20), 1, (std::uint64_t) (i % 3), true);
                engine.requestBloomOffset (0.5f);
                GenomePickFrame pick;
                engine.readPickFrame (pick);
                (void) engine.getStatus();
                (void) engine.getInspectorValues();
                std::this_thread::yield();
            }
        });
    // Frames at the size the page hands over with its settings.
    for (int i = 0; i < 20; ++i)
        onEngineThread ([&] { engine.renderOpenGL (1.0); });
    // The thread has to end before the checks, so that nothing is handed over while they read the
    // status.
    stop = true;
    page.join();
    // Each of the 20 callbacks must have drawn a frame, whatever the other thread was changing at
    // the time.
    EXPECT_EQ (engine.getStatus().framesRendered, 20u);
    EXPECT_EQ (engine.getStatus().atlasUploadState, atlasUploaded);
    onEngineThread ([&] { engine.openGLContextClosing(); });
}

TEST_F (PerformanceRenderEngineGl, AHandedWavetableIsUploadedOnceFollowsItsLightSnapshotsAndIsDrawnWithTheAtlasProof)
{
    PerformanceRenderEngine engine;
    auto settings = activeSettings (0);
    engine.setSettings (settings);
    onEngineThread ([&] { engine.newOpenGLContextCreated(); });
    renderFrames (engine, 2);
    // The count after two frames serves as the baseline, so that the two textures expected later
    // can be told from the engine's other objects.
    const auto objectsWithoutAtlas = engine.getLiveObjectCount();
    EXPECT_EQ (engine.getStatus().atlasUploadState, atlasMissing);

    // Every sample at 1: with shell worthiness 0.7 the trace runs at 0.5 + 0.105 of the height.
    const auto table = orvane::test::wholeWavetableSnapshot (7, 4, 256, 1.0f);
    engine.setWavetableSnapshot (table);
    renderFrames (engine, 3);
    auto status = engine.getStatus();
    EXPECT_EQ (status.atlasUploadState, atlasUploaded);
    // Three frames were drawn with the table in place, yet it may be uploaded only in one of them.
    EXPECT_EQ (status.atlasUploads, 1u);
    EXPECT_TRUE (status.atlasPresent && status.atlasRealFrames);
    EXPECT_EQ (status.atlasFrameCount, 4);
    EXPECT_EQ (status.atlasSamplesPerFrame, 256);
    EXPECT_EQ (engine.getLiveObjectCount(), objectsWithoutAtlas + 2) << "the wavetable and its metrics";
    // Lines of the statistics text are found by position, so a line inserted before this one moves
    // the index.
    EXPECT_EQ (statisticsOverlayLines (status)[16], "atlas tex: uploaded");

    // The proof draws the active frame's row over the classic scene; without it nothing changes there.
    const int traceRow = juce::roundToInt (0.605 * height), farRow = juce::roundToInt (0.2 * height);
    // With a height of 400 the trace is at row 0.605 * 400 = 242 and the far row at 0.2 * 400 =
    // 80, both counted from the bottom. The same rows are read again with the proof on, so the
    // difference shows what the proof adds.
    const auto without = renderRowBrightness (engine, { traceRow, farRow });
    settings.atlasProof = true;
    engine.setSettings (settings);
    const auto with = renderRowBrightness (engine, { traceRow, farRow });
    EXPECT_GT (with[0] - without[0], 50.0) << "the trace is missing";
    // A small tolerance rather than equality, since these are two separate frames; 5 is little on
    // a scale that reaches 765.
    EXPECT_LT (std::abs (with[1] - without[1]), 5.0) << "the proof changed the frame away from the trace";

    // A light snapshot moves the active frame and keeps the textures.
    engine.setWavetableSnapshot (orvane::test::lightWavetableSnapshot (table, 2));
    renderFrames (engine, 1);
    status = engine.getStatus();
    EXPECT_EQ (status.atlasActiveFrame, 2);
    EXPECT_FLOAT_EQ (status.atlasConfidence, 0.5f);
    EXPECT_EQ (status.atlasUploadState, atlasUploaded);
    // Still 1: a light snapshot must not cause a second upload.
    EXPECT_EQ (status.atlasUploads, 1u);

    // A new context uploads the held table again; a cleared snapshot leaves nothing to draw.
    onEngineThread ([&] { engine.openGLContextClosing(); });
    EXPECT_EQ (engine.getLiveObjectCount(), 0);
    // The textures went away with the old context, but the engine still holds the table and needs
    // no new snapshot. The upload count carries on from 1 to 2 instead of starting again.
    onEngineThread ([&] { engine.newOpenGLContextCreated(); });
    renderFrames (engine, 1);
    EXPECT_EQ (engine.getStatus().atlasUploads, 2u);
    EXPECT_EQ (engine.getStatus().atlasUploadState, atlasUploaded);
    engine.setWavetableSnapshot (GenomeWavetableSnapshot {});
    renderFrames (engine, 1);
    status = engine.getStatus();
    EXPECT_FALSE (status.atlasPresent);
    EXPECT_EQ (status.atlasUploadState, atlasMissing);
    onEngineThread ([&] { engine.openGLContextClosing(); });
    EXPECT_EQ (engine.getLiveObjectCount(), 0);
}

TEST_F (PerformanceRenderEngineGl, TargetsFallBackToEightBitColourAndADepthRenderbuffer)
{
    struct Case
    {
        // A name for the trace, the two formats to refuse, and the two results that the status
        // must report.
        const char* name;
        bool refuseHalfFloat, refuseDepthTexture;
        bool hdr, depthTexture;
    };
    // All four combinations, so that each fallback is shown to work alone and together with the
    // other.
    const Case cases[] = {
        { "both work", false, false, true, true },
        { "no half-float colour", true, false, false, true },
        { "no depth texture", false, true, true, false },
        { "neither", true, true, false, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        PerformanceRenderEngine engine;
        // Set before the context is created, so that the first targets are already chosen under
        // the refusal.
        engine.refuseTargetFormatsForTesting (c.refuseHalfFloat, c.refuseDepthTexture);
        engine.setSettings (activeSettings (1));
        onEngineThread ([&] { engine.newOpenGLContextCreated(); });
        const auto centre = renderFrames (engine, 3);

        const auto status = engine.getStatus();
        EXPECT_EQ (status.hdr, c.hdr);
        EXPECT_EQ (status.sceneDepthTexture, c.depthTexture);
        EXPECT_TRUE (status.bloomReady && status.wideReady && status.backdropReady);
        EXPECT_EQ (status.framesRendered, 3u);
        EXPECT_GT ((int) centre[0] + centre[1] + centre[2], 0) << "the centre pixel is black";
        // Compares two truth values: the line must mention the fallback exactly when the targets
        // are not half-float.
        EXPECT_EQ (statisticsOverlayLines (status)[5].contains ("HDR fallback"), ! c.hdr);
        onEngineThread ([&] { engine.openGLContextClosing(); });
        EXPECT_EQ (engine.getLiveObjectCount(), 0);
    }
}

TEST_F (PerformanceRenderEngineGl, TheLowerTiersDrawAtTheirRenderScaleAndStretchItOverTheWholeScreen)
{
    struct Case
    {
        int tier;
        int sceneWidth, sceneHeight;
    };
    // The sizes are 640 x 400 times the scale of the tier: 0.625 gives 400 x 250, 0.75 gives 480 x
    // 300, and tiers 2 and 3 draw at full size.
    const Case cases[] = { { 0, 400, 250 }, { 1, 480, 300 }, { 2, 640, 400 }, { 3, 640, 400 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "tier " << c.tier);
        PerformanceRenderEngine engine;
        engine.setSettings (activeSettings (1));
        engine.requestQualityTier (c.tier);
        onEngineThread ([&] { engine.newOpenGLContextCreated(); });

        // The screen starts in a colour no frame has; three frames (too few for the scale to
        // move) leave none of it.
        onEngineThread (
            [&]
            {
                glBindFramebuffer (GL_FRAMEBUFFER, 0);
                glClearColor (1.0f, 0.0f, 1.0f, 1.0f);
                glClear (GL_COLOR_BUFFER_BIT);
            });
        renderFrames (engine, 3);
        // One byte for each channel, 640 * 400 * 4 = 1024000 in all.
        std::vector<std::uint8_t> pixels ((size_t) (width * height * 4));
        onEngineThread (
            [&]
            {
                glBindFramebuffer (GL_FRAMEBUFFER, 0);
                glReadPixels (0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
            });
        int untouched = 0;
        // Adds 1 for each pixel that still has exactly the starting magenta; alpha is left out. A
        // tier 0 scene copied without stretching would cover 100000 of the 256000 pixels and could
        // leave the other 156000 magenta.
        for (size_t i = 0; i < pixels.size(); i += 4)
            untouched += pixels[i] == 255 && pixels[i + 1] == 0 && pixels[i + 2] == 255;
        EXPECT_EQ (untouched, 0);

        const auto status = engine.getStatus();
        EXPECT_EQ (status.framesRendered, 3u);
        EXPECT_EQ (status.sceneWidth, c.sceneWidth);
        EXPECT_EQ (status.sceneHeight, c.sceneHeight);
        // Compared exactly, so the scale must still be the tier's starting value after these
        // frames.
        EXPECT_EQ (status.renderScale, tierRenderScale (c.tier));
        onEngineThread ([&] { engine.openGLContextClosing(); });
        EXPECT_EQ (engine.getLiveObjectCount(), 0);
    }
}
