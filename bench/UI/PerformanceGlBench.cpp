// The performance page's OpenGL costs under Mesa's software renderer on a private Xvfb:
// building the eight programs as a new context does once (one fresh context per run), and
// the render engine's whole frame at 1340 x 832 for each quality tier (finished with
// glFinish, so the figure is the rasteriser's time) with the median at each render scale the
// frames were drawn at, then the same chain pass by pass (the helix into the scene target, the
// backdrop, bloom and wide blurs, the composite, the stretch of a reduced frame over the screen)
// with the engine's programs, target sizes (at the tier's render scale) and draw boxes. Medians
// are printed, with the CPU time beside the wall time (all threads, and the calling thread
// alone: the driver's vertex work and binning), which a busy machine moves far less. Last, a page hidden as the editor hides it, over 10 s: the frames it renders and
// the message thread's CPU time against the same window without the page.
#include "Processor/CopperWrenAudioProcessor.h"
#include "Support/MessagePump.h"
#include "UI/Performance/Gl/GlTestSupport.h"
#include "UI/Performance/Gl/VirtualDisplay.h"
#include "UI/Performance/Render/GenomeHelixRenderer.h"
#include "UI/Performance/Render/GenomeRenderMath.h"
#include "UI/Performance/Render/PerformanceRenderEngine.h"
#include "UI/Performance/Render/PerformanceShaderPrograms.h"
#include "UI/Performance/PerformancePagePanel.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace
{
    // CPU time of the whole process (every rasteriser thread) or of the calling thread (the
    // driver's vertex work and binning), in milliseconds.
    double cpuMs (clockid_t clock)
    {
        timespec t {};
        clock_gettime (clock, &t);
        return (double) t.tv_sec * 1000.0 + (double) t.tv_nsec / 1.0e6;
    }
} // namespace

// With arguments, only the sections named run: programs, frames, passes, hidden.
int main (int argc, char** argv)
{
    auto wanted = [&] (const char* section)
    {
        if (argc < 2)
            return true;
        for (int i = 1; i < argc; ++i)
            if (std::strcmp (argv[i], section) == 0)
                return true;
        return false;
    };

    orvane::test::VirtualDisplay display;
    if (! display.isAvailable())
    {
        std::printf ("skipped: %s\n", display.getProblem().c_str());
        return 0;
    }

    juce::ScopedJuceInitialiser_GUI gui;
    auto median = [] (std::vector<double> values)
    {
        std::sort (values.begin(), values.end());
        return values.empty() ? 0.0 : values[values.size() / 2];
    };

    if (wanted ("programs"))
    {
        constexpr int runs = 7;
        std::vector<double> totals;
        std::vector<std::vector<double>> perProgram (orvane::performance::allPerformanceProgramKinds.size());
        juce::String renderer;

        for (int run = 0; run < runs; ++run)
        {
            orvane::test::GlTestSurface surface;
            juce::String problem;
            if (! surface.waitForContext (problem))
            {
                std::printf ("skipped: %s\n", problem.toRawUTF8());
                return 0;
            }
            renderer = surface.getRendererName();

            surface.run (
                [&]
                {
                    const auto start = juce::Time::getHighResolutionTicks();
                    for (size_t i = 0; i < orvane::performance::allPerformanceProgramKinds.size(); ++i)
                    {
                        const auto kind = orvane::performance::allPerformanceProgramKinds[i];
                        const auto programStart = juce::Time::getHighResolutionTicks();
                        orvane::performance::PerformanceShaderProgram program (kind);
                        juce::String error;
                        if (! program.build (error))
                            std::printf ("failed: %s\n", error.toRawUTF8());
                        juce::gl::glFinish();
                        perProgram[i].push_back (juce::Time::highResolutionTicksToSeconds (juce::Time::getHighResolutionTicks() - programStart) * 1000.0);
                        program.release();
                    }
                    totals.push_back (juce::Time::highResolutionTicksToSeconds (juce::Time::getHighResolutionTicks() - start) * 1000.0);
                });
        }

        std::printf ("renderer: %s\n", renderer.toRawUTF8());
        for (size_t i = 0; i < perProgram.size(); ++i)
            std::printf ("%-26s %8.2f ms\n", orvane::performance::performanceProgramName (orvane::performance::allPerformanceProgramKinds[i]),
                         median (perProgram[i]));
        std::printf ("%-26s %8.2f ms (median of %d contexts)\n", "all eight programs", median (totals), runs);
    }

    constexpr int width = 1340, height = 832, frames = 40;
    orvane::test::GlTestSurface surface (width, height);
    juce::String problem;
    if (! surface.waitForContext (problem))
        return 0;

    static const char* tierNames[] = { "Low", "Standard", "High", "Ultra" };
    for (int tier = 0; tier < 4 && wanted ("frames"); ++tier)
    {
        orvane::performance::PerformanceRenderEngine engine;
        orvane::performance::PerformanceEngineSettings settings;
        settings.active = true;
        engine.setSettings (settings);
        engine.requestQualityTier (tier);
        surface.run ([&] { engine.newOpenGLContextCreated(); });

        std::vector<double> frameMs, processCpuMs, threadCpuMs;
        std::vector<float> frameScales; // the scale each frame was drawn at
        float firstScale = -1.0f, lowestScale = 1.0f;
        for (int frame = 0; frame < frames; ++frame)
            surface.run (
                [&]
                {
                    const auto start = juce::Time::getHighResolutionTicks();
                    const auto processStart = cpuMs (CLOCK_PROCESS_CPUTIME_ID), threadStart = cpuMs (CLOCK_THREAD_CPUTIME_ID);
                    engine.renderOpenGL (width, height, 1.0);
                    juce::gl::glFinish();
                    frameMs.push_back (juce::Time::highResolutionTicksToSeconds (juce::Time::getHighResolutionTicks() - start) * 1000.0);
                    processCpuMs.push_back (cpuMs (CLOCK_PROCESS_CPUTIME_ID) - processStart);
                    threadCpuMs.push_back (cpuMs (CLOCK_THREAD_CPUTIME_ID) - threadStart);
                    const auto scale = engine.getStatus().renderScale;
                    frameScales.push_back (scale);
                    firstScale = firstScale < 0.0f ? scale : firstScale;
                    lowestScale = std::min (lowestScale, scale);
                });
        surface.run ([&] { engine.openGLContextClosing(); });

        for (auto* values : { &frameMs, &processCpuMs, &threadCpuMs })
            values->erase (values->begin(), values->begin() + 5); // the first frames allocate and rebuild
        frameScales.erase (frameScales.begin(), frameScales.begin() + 5);
        auto sorted = frameMs;
        std::sort (sorted.begin(), sorted.end());
        std::printf ("frame 1340 x 832 %-9s median %7.2f ms   95th %7.2f ms   CPU %7.2f ms, of it %6.2f ms on the calling thread"
                     "   scale %.3f (lowest %.3f)\n",
                     tierNames[tier], median (frameMs), sorted[(size_t) ((double) sorted.size() * 0.95)], median (processCpuMs),
                     median (threadCpuMs), (double) firstScale, (double) lowestScale);
        // Where the governor held the frames: the median at each scale drawn.
        std::string byScale;
        for (auto scale = frameScales; ! scale.empty();)
        {
            const auto at = scale.front();
            std::vector<double> times;
            for (size_t i = 0; i < frameScales.size(); ++i)
                if (frameScales[i] == at)
                    times.push_back (frameMs[i]);
            byScale += juce::String::formatted ("   at %.3f: %d frames, median %.2f ms", (double) at, (int) times.size(), median (times)).toStdString();
            scale.erase (std::remove (scale.begin(), scale.end(), at), scale.end());
        }
        const auto status = engine.getStatus();
        std::printf ("      %-9s%s   (engine's averages: update %.2f ms, render %.2f ms)\n", tierNames[tier], byScale.c_str(),
                     status.updateMs, status.renderMs);
    }

    // Pass by pass, each finished before the next is timed.
    using namespace orvane::performance;
    using namespace juce::gl;
    for (int tier = 0; tier < 4 && wanted ("passes"); ++tier)
    {
        // At the tier's own render scale (the engine lowers it further while frames run late).
        const auto sizes = renderTargetSizes (width, height, tierRenderScale (tier));
        std::array<std::vector<double>, 6> passMs, passCpuMs, passThreadMs;
        surface.run (
            [&]
            {
                GenomeHelixRenderer genome;
                juce::String error;
                if (! genome.compileGenomePrograms (error) || ! genome.configureGenomeRenderer (tier, 1337, error))
                {
                    std::printf ("failed: %s\n", error.toRawUTF8());
                    return;
                }
                std::array<PerformanceShaderProgram, 4> post { PerformanceShaderProgram (PerformanceProgramKind::bright),
                                                               PerformanceShaderProgram (PerformanceProgramKind::blur),
                                                               PerformanceShaderProgram (PerformanceProgramKind::composite),
                                                               PerformanceShaderProgram (PerformanceProgramKind::composite) };
                post[0].build (error);
                post[1].build (error);
                // The composite as the engine's frame builds and draws it for its default options.
                CompositeInputs defaults;
                defaults.bloomReady = defaults.wideReady = defaults.backdropReady = true;
                defaults.frameWidth = sizes.frameWidth;
                defaults.frameHeight = sizes.frameHeight;
                const auto switches = compositeSwitches (compositeValues (defaults));
                post[2].build (error, switches);
                post[3].build (error, compositeSwitchesOutsideGlass (switches));

                // The engine's targets: linear filtering, and a depth texture the composite reads.
                orvane::test::GlTarget scene (sizes.frameWidth, sizes.frameHeight, GL_RGBA16F);
                GLuint depth = 0;
                glGenTextures (1, &depth);
                glBindTexture (GL_TEXTURE_2D, depth);
                glTexImage2D (GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, sizes.frameWidth, sizes.frameHeight, 0, GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
                glBindFramebuffer (GL_FRAMEBUFFER, scene.framebuffer);
                glFramebufferTexture2D (GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth, 0);
                orvane::test::GlTarget bloomA (sizes.bloomWidth, sizes.bloomHeight, GL_RGBA16F), bloomB (sizes.bloomWidth, sizes.bloomHeight, GL_RGBA16F);
                orvane::test::GlTarget wideA (sizes.wideWidth, sizes.wideHeight, GL_RGBA16F), wideB (sizes.wideWidth, sizes.wideHeight, GL_RGBA16F);
                orvane::test::GlTarget backA (sizes.backdropWidth, sizes.backdropHeight, GL_RGBA16F), backB (sizes.backdropWidth, sizes.backdropHeight, GL_RGBA16F);
                orvane::test::GlTarget screen (sizes.frameWidth, sizes.frameHeight, GL_RGBA8);
                orvane::test::GlTarget fullScreen (width, height, GL_RGBA8); // what a reduced frame is stretched onto
                for (const GLuint texture : { scene.colour.id, depth, bloomA.colour.id, bloomB.colour.id, wideA.colour.id, wideB.colour.id,
                                              backA.colour.id, backB.colour.id })
                {
                    glBindTexture (GL_TEXTURE_2D, texture);
                    glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
                    glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
                }
                orvane::test::GlVertexArray triangle;

                auto blur = [&] (const orvane::test::GlTarget& from, const orvane::test::GlTarget& to, bool horizontal,
                                 const std::array<std::array<int, 4>, 2>* boxes = nullptr)
                {
                    to.bind();
                    post[1].use();
                    bindTextureUnit (0, from.colour.id);
                    post[1].setSampler ("uInput", 0);
                    post[1].setVec2 ("uTexel", 1.0f / (float) from.colour.width, 1.0f / (float) from.colour.height);
                    post[1].setVec2 ("uDirection", horizontal ? 1.0f : 0.0f, horizontal ? 0.0f : 1.0f);
                    if (boxes != nullptr)
                        drawFullScreenTriangleInBoxes (triangle.id, *boxes);
                    else
                        drawFullScreenTriangle (triangle.id);
                };
                const auto backdropBoxes = backdropBlurBoxes (sizes);
                auto bright = [&] (const orvane::test::GlTarget& to, float threshold, float knee)
                {
                    to.bind();
                    post[0].use();
                    bindTextureUnit (0, scene.colour.id);
                    post[0].setSampler ("uScene", 0);
                    post[0].setFloat ("uThreshold", threshold);
                    post[0].setFloat ("uSoftKnee", knee);
                    drawFullScreenTriangle (triangle.id);
                };
                size_t timedPass = 0;
                auto timed = [&] (std::vector<double>& into, auto&& work)
                {
                    glFinish();
                    const auto start = juce::Time::getHighResolutionTicks();
                    const auto cpuStart = cpuMs (CLOCK_PROCESS_CPUTIME_ID), threadStart = cpuMs (CLOCK_THREAD_CPUTIME_ID);
                    work();
                    glFinish();
                    into.push_back (juce::Time::highResolutionTicksToSeconds (juce::Time::getHighResolutionTicks() - start) * 1000.0);
                    passThreadMs[timedPass % passCpuMs.size()].push_back (cpuMs (CLOCK_THREAD_CPUTIME_ID) - threadStart);
                    passCpuMs[timedPass++ % passCpuMs.size()].push_back (cpuMs (CLOCK_PROCESS_CPUTIME_ID) - cpuStart);
                };

                GenomeFrameState state;
                state.activityEnvelope = 0.5f;
                for (int frame = 0; frame < 25; ++frame)
                {
                    state.time = (float) frame / 30.0f;
                    timed (passMs[0], [&] { glBindFramebuffer (GL_FRAMEBUFFER, scene.framebuffer); genome.drawGenome (sizes.frameWidth, sizes.frameHeight, state); });
                    timed (passMs[1], [&] { blur (scene, backA, true, &backdropBoxes[0]); blur (backA, backB, false, &backdropBoxes[1]);
                                               blur (backB, backA, true, &backdropBoxes[2]); blur (backA, backB, false, &backdropBoxes[3]); });
                    timed (passMs[2], [&] { bright (bloomA, 1.08f, 0.18f); blur (bloomA, bloomB, true); blur (bloomB, bloomA, false); blur (bloomA, bloomB, true); blur (bloomB, bloomA, false); });
                    timed (passMs[3], [&] { bright (wideA, 1.12f, 0.28f); for (int i = 0; i < 3; ++i) { blur (wideA, wideB, true); blur (wideB, wideA, false); } });
                    timed (passMs[4], [&]
                           {
                               screen.bind();
                               const GLuint units[] = { scene.colour.id, bloomA.colour.id, wideA.colour.id, depth, backB.colour.id };
                               for (int unit = 0; unit < 5; ++unit)
                                   bindTextureUnit (unit, units[unit]);
                               defaults.time = state.time;
                               for (auto* program : { &post[2], &post[3] })
                               {
                                   program->use();
                                   setCompositeUniforms (*program, compositeValues (defaults));
                               }
                               drawComposite (post[2], &post[3], sizes.frameWidth, sizes.frameHeight, triangle.id);
                               glActiveTexture (GL_TEXTURE0);
                           });
                    timed (passMs[5], [&]
                           {
                               if (sizes.frameWidth == width && sizes.frameHeight == height)
                                   return;
                               glBindFramebuffer (GL_READ_FRAMEBUFFER, screen.framebuffer);
                               glBindFramebuffer (GL_DRAW_FRAMEBUFFER, fullScreen.framebuffer);
                               glBlitFramebuffer (0, 0, sizes.frameWidth, sizes.frameHeight, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
                               glBindFramebuffer (GL_FRAMEBUFFER, 0);
                           });
                }
                glDeleteTextures (1, &depth);
                for (auto& program : post)
                    program.release();
                genome.release();
            });

        for (auto* values : { &passMs, &passCpuMs, &passThreadMs })
            for (auto& pass : *values)
                if (pass.size() > 5)
                    pass.erase (pass.begin(), pass.begin() + 5);
        std::printf ("passes %-9s scene %6.2f   backdrop %6.2f   bloom %6.2f   wide %6.2f   composite %6.2f   stretch %6.2f ms\n",
                     tierNames[tier], median (passMs[0]), median (passMs[1]), median (passMs[2]), median (passMs[3]),
                     median (passMs[4]), median (passMs[5]));
        std::printf ("caller %-9s scene %6.2f   backdrop %6.2f   bloom %6.2f   wide %6.2f   composite %6.2f   stretch %6.2f ms\n",
                     tierNames[tier], median (passThreadMs[0]), median (passThreadMs[1]), median (passThreadMs[2]), median (passThreadMs[3]),
                     median (passThreadMs[4]), median (passThreadMs[5]));
        std::printf ("   CPU %-9s scene %6.2f   backdrop %6.2f   bloom %6.2f   wide %6.2f   composite %6.2f   stretch %6.2f ms\n",
                     tierNames[tier], median (passCpuMs[0]), median (passCpuMs[1]), median (passCpuMs[2]), median (passCpuMs[3]),
                     median (passCpuMs[4]), median (passCpuMs[5]));
    }

    // A hidden page must cost nothing: no frame, and at most 0.1 % of one core above the idle
    // cost of the same window without it. The page's tick and paints run on the message thread
    // (its frames on the context's own thread, which a hidden page no longer has), so that
    // thread's CPU time is measured; frames are counted by the engine.
    if (wanted ("hidden"))
    {
        constexpr int idleMs = 10000;
        auto cpuWhileIdle = [&]
        {
            // The message loop as an idle editor runs it: messages as they come, asleep between.
            const auto start = cpuMs (CLOCK_THREAD_CPUTIME_ID);
            const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) idleMs;
            while (juce::Time::getMillisecondCounter() < end)
                if (! juce::dispatchNextMessageOnSystemQueue (true))
                    juce::Thread::sleep (5);
            return cpuMs (CLOCK_THREAD_CPUTIME_ID) - start;
        };

        CopperWrenAudioProcessor processor;
        juce::Component window;
        window.setBounds (0, 0, width, height);
        window.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        window.setVisible (true);

        // Three rounds, each the window alone and then with a page shown and hidden again; the
        // least CPU of each kind is the figure.
        double withoutPage = 1.0e9, withHiddenPage = 1.0e9;
        std::uint64_t hiddenFrames = 0;
        for (int round = 0; round < 3; ++round)
        {
            withoutPage = std::min (withoutPage, cpuWhileIdle());
            PerformancePagePanel page (processor, processor.getPresetManager());
            window.addAndMakeVisible (page);
            page.setBounds (window.getLocalBounds());
            page.activatePage();
            orvane::test::pumpMessagesUntil ([&] { return page.getRenderEngine().getStatus().framesRendered > 3; }, 30000);
            page.deactivatePage();
            // The paint that follows the hiding (the page in software again) is the hiding's own.
            orvane::test::pumpMessagesUntil ([] { return false; }, 1000);
            const auto shownFrames = page.getRenderEngine().getStatus().framesRendered;
            withHiddenPage = std::min (withHiddenPage, cpuWhileIdle());
            hiddenFrames = std::max (hiddenFrames, page.getRenderEngine().getStatus().framesRendered - shownFrames);
            window.removeChildComponent (&page);
        }
        std::printf ("hidden page over 10 s: %llu frames; message thread CPU %.1f ms against %.1f ms for the window alone "
                     "(least of 3): %+.3f %% of one core\n",
                     (unsigned long long) hiddenFrames, withHiddenPage, withoutPage, (withHiddenPage - withoutPage) / idleMs * 100.0);
        window.removeFromDesktop();
    }
    return 0;
}
