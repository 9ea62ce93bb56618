#include "UI/Envelopes/GraphicalEnvelopeDisplay.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
/** A 470 x 255 MSEG display holding a 128-step sequence (129 points) or a 64-point custom
    curve, fitted to its width.
*/
void makeShape (GraphicalEnvelopeDisplay& display, bool steps)
{
    display.setSize (470, 255);
    display.setMsegMode (true);
    display.setLfoMode (steps ? 1 : 0);
    const auto numPoints = steps ? 129 : 64;
    display.points.clear();
    display.segments.clear();

    for (int i = 0; i < numPoints; ++i)
    {
        const auto level = steps ? (double) ((i * 37) % 128) / 127.0 : 0.5 + 0.5 * std::sin (i * 0.7);
        display.points.push_back ({ (double) i / (numPoints - 1), level, 0.0f });
    }

    display.segments.assign ((size_t) numPoints - 1,
                             MsegSegment { (int) (steps ? ORVANE::Envelopes::SegmentShape::Step : ORVANE::Envelopes::SegmentShape::CustomCurve), 0.3f });
    display.stepGridEnabled = steps;
    display.stepGridSteps = steps ? 128 : 0;
    display.fitView (true, true);
}
} // namespace

// Rebuilding the cached outline after an edit (argument: 1 the step sequence, 0 the custom curve).
static void BM_RebuildEnvelopeCurvePath (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    GraphicalEnvelopeDisplay display;
    makeShape (display, state.range (0) == 1);

    for (auto _ : state)
    {
        display.rebuildCurvePath();
        benchmark::DoNotOptimize (display.curvePath);
    }
}
BENCHMARK (BM_RebuildEnvelopeCurvePath)->Arg (1)->Arg (0)->Unit (benchmark::kMicrosecond);
