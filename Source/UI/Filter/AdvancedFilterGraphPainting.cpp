#include "AdvancedFilterGraph.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float curveStep = 2.05f, analyzerStep = 2.4f, historyStep = 2.75f;

/** Slopes of the shape-preserving piecewise cubic for equally spaced points (PCHIP). */
float endSlope (float d0, float d1) noexcept
{
    auto m = (3.0f * d0 - d1) * 0.5f;

    if (m * d0 <= 0.0f)
        m = 0.0f;
    else if (d0 * d1 < 0.0f && std::abs (m) > std::abs (3.0f * d0))
        m = 3.0f * d0;

    return m;
}
} // namespace

void AdvancedFilterGraph::paint (juce::Graphics&)
{
}

//==============================================================================
void AdvancedFilterGraph::buildCurvePath (const float* q, int n, juce::Path& path, juce::Rectangle<float> plot, float step,
                                          const std::function<float (float)>& y)
{
    path.clear();

    if (plot.getWidth() <= 0.0f || plot.getHeight() <= 0.0f || n < 2)
        return;

    // Slopes of the shape-preserving cubic through equally spaced points.
    constexpr int maximumPoints = ResponseResult::numPoints;
    jassert (n <= maximumPoints);
    n = std::min (n, maximumPoints);
    std::array<float, maximumPoints> slope {};

    for (int i = 1; i < n - 1; ++i)
    {
        const auto before = q[i] - q[i - 1], after = q[i + 1] - q[i];
        slope[(size_t) i] = before * after <= 0.0f ? 0.0f : 2.0f * before * after / (before + after);
    }

    if (n == 2)
    {
        slope[0] = slope[1] = q[1] - q[0];
    }
    else
    {
        slope[0] = endSlope (q[1] - q[0], q[2] - q[1]);
        slope[(size_t) n - 1] = endSlope (q[n - 1] - q[n - 2], q[n - 2] - q[n - 3]);
    }

    const auto dx = plot.getWidth() / (float) (n - 1);
    const auto steps = juce::jlimit (1, 6, (int) std::ceil (dx / std::max (step, 0.75f)));
    const auto left = plot.getX();

    path.preallocateSpace (3 * (1 + (n - 1) * steps));
    path.startNewSubPath (left, y (q[0]));

    for (int j = 0; j < n - 1; ++j)
    {
        const auto a = q[j], b = q[j + 1];
        const auto ma = slope[(size_t) j], mb = slope[(size_t) j + 1];
        const auto low = std::min (a, b), high = std::max (a, b);

        for (int s = 1; s <= steps; ++s)
        {
            const auto t = (float) s / (float) steps;
            const auto t2 = t * t, t3 = t2 * t;
            const auto h = (t3 - 2.0f * t2 + t) * ma + (2.0f * t3 - 3.0f * t2 + 1.0f) * a + (3.0f * t2 - 2.0f * t3) * b
                           + (t3 - t2) * mb;
            path.lineTo (left + ((float) j + t) * dx, y (juce::jlimit (low, high, h)));
        }
    }
}

void AdvancedFilterGraph::buildCurvePaths (const ResponseResult& curves, bool ready, CurvePaths& paths) const
{
    if (! ready)
    {
        for (auto& path : paths)
            path.clear();
        return;
    }

    const auto y = [this] (float db) { return yForResponseDb (db); };
    const auto plot = getPlotArea();
    buildCurvePath (curves.slotACurveDb.data(), ResponseResult::numPoints, paths[0], plot, curveStep, y);
    buildCurvePath (curves.slotBCurveDb.data(), ResponseResult::numPoints, paths[1], plot, curveStep, y);
    buildCurvePath (curves.combinedCurveDb.data(), ResponseResult::numPoints, paths[2], plot, curveStep, y);
}

void AdvancedFilterGraph::rebuildBasePaths()
{
    buildCurvePaths (baseShown, baseHasTarget && baseHasShown, basePaths);
}

void AdvancedFilterGraph::rebuildModulationPaths()
{
    buildCurvePaths (modulationShown, modulationTargetReady && modulationShownReady, modulationPaths);
}

void AdvancedFilterGraph::clearModulationPaths()
{
    for (auto& path : modulationPaths)
        path.clear();
}

void AdvancedFilterGraph::rebuildAnalyzerPath()
{
    analyzerPath.clear();

    if (! analyzerTrace.hasData())
        return;

    const auto y = [this] (float db) { return yForAnalyzerDb (db); };
    buildCurvePath (analyzerTrace.getLevels().data(), FilterAnalyzerTrace::numBands, analyzerPath, getPlotArea(), analyzerStep, y);
}

void AdvancedFilterGraph::rebuildAnalyzerHistoryPaths()
{
    const auto y = [this] (float db) { return yForAnalyzerDb (db); };
    const auto count = analyzerTrace.hasData() ? analyzerTrace.getHistoryCount() : 0;

    for (int entry = 0; entry < FilterAnalyzerTrace::historyDepth; ++entry)
    {
        if (entry < count)
            buildCurvePath (analyzerTrace.getHistory (entry).data(), FilterAnalyzerTrace::numBands,
                            analyzerHistoryPaths[(size_t) entry], getPlotArea(), historyStep, y);
        else
            analyzerHistoryPaths[(size_t) entry].clear();
    }
}

const juce::Path& AdvancedFilterGraph::getAnalyzerHistoryPath (int entry) const noexcept
{
    return analyzerHistoryPaths[(size_t) juce::jlimit (0, FilterAnalyzerTrace::historyDepth - 1, entry)];
}

void AdvancedFilterGraph::resized()
{
    rebuildBasePaths();
    rebuildModulationPaths();
    rebuildAnalyzerPath();
    rebuildAnalyzerHistoryPaths();
}
