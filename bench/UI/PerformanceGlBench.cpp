// Building the performance page's eight OpenGL programs under Mesa's software renderer, as a
// new context does once: a private Xvfb, one fresh context per run, the median printed.
#include "UI/Performance/Gl/GlTestSupport.h"
#include "UI/Performance/Gl/VirtualDisplay.h"
#include "UI/Performance/Render/PerformanceShaderPrograms.h"

#include <algorithm>
#include <cstdio>
#include <vector>

int main()
{
    orvane::test::VirtualDisplay display;
    if (! display.isAvailable())
    {
        std::printf ("skipped: %s\n", display.getProblem().c_str());
        return 0;
    }

    juce::ScopedJuceInitialiser_GUI gui;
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

    auto median = [] (std::vector<double> values)
    {
        std::sort (values.begin(), values.end());
        return values.empty() ? 0.0 : values[values.size() / 2];
    };

    std::printf ("renderer: %s\n", renderer.toRawUTF8());
    for (size_t i = 0; i < perProgram.size(); ++i)
        std::printf ("%-26s %8.2f ms\n", orvane::performance::performanceProgramName (orvane::performance::allPerformanceProgramKinds[i]),
                     median (perProgram[i]));
    std::printf ("%-26s %8.2f ms (median of %d contexts)\n", "all eight programs", median (totals), runs);
    return 0;
}
