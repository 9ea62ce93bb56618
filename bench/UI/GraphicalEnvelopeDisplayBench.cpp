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

namespace
{
/** Kind 0 DAHDSR with its playhead, 1 a 128-step Sequencer sequence, 2 a 64-point custom curve
    zoomed in as far as the view goes, 3 a 128-step grid in envelope mode; 1 to 3 with their badge,
    a hovered segment and a selection.
*/
void prepareDisplay (GraphicalEnvelopeDisplay& display, int64_t kind)
{
    if (kind == 0)
    {
        display.setSize (470, 255);
        display.playheadActive = true;
        display.playheadGlow = 1.0f;
        display.rebuildCurvePath();
        return;
    }

    makeShape (display, kind != 2);
    display.showStatusBadge = true;
    display.hoveredSegmentIndex = 5;
    display.selectedPoints.addRange ({ 2, 6 });

    if (kind == 1)
        display.stepVisualStyle = StepVisualStyle::Sequencer;

    if (kind == 2)
    {
        display.autoFit = false;
        display.secondsPerPixel = GraphicalEnvelopeDisplay::minSecondsPerPixel;
        display.viewCentre = 0.5;
        display.rebuildCurvePath();
    }

    if (kind == 3)
    {
        display.setLfoMode (0); // the envelope keeps its 128-step grid lines
        display.stepGridSteps = 128;
    }
}

/** Paints the display of a kind at 470 x 255 in every iteration; afterAnEdit paints its kept
    layers afresh each time, as the first paint after an edit does.
*/
void paintDisplay (benchmark::State& state, bool afterAnEdit)
{
    juce::ScopedJuceInitialiser_GUI gui;
    GraphicalEnvelopeDisplay display;
    prepareDisplay (display, state.range (0));
    juce::Image frame (juce::Image::ARGB, 470, 255, true, juce::SoftwareImageType());

    for (auto _ : state)
    {
        if (afterAnEdit)
            display.sendLookAndFeelChange();

        juce::Graphics g (frame);
        display.paintEntireComponent (g, false);
        benchmark::ClobberMemory();
    }
}
} // namespace

// A frame of a display (argument: the kind above): its kept layers copied.
static void BM_PaintEnvelopeDisplay (benchmark::State& state)
{
    paintDisplay (state, false);
}
BENCHMARK (BM_PaintEnvelopeDisplay)->DenseRange (0, 3)->Unit (benchmark::kMicrosecond);

// The first frame after an edit: every layer painted afresh.
static void BM_PaintEnvelopeDisplayAfterAnEdit (benchmark::State& state)
{
    paintDisplay (state, true);
}
BENCHMARK (BM_PaintEnvelopeDisplayAfterAnEdit)->DenseRange (0, 3)->Unit (benchmark::kMicrosecond);
