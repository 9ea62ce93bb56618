#include "UI/Modulation/ModulatableKnob.h"

#include "BenchEditorContext.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
/** What a knob needs of an editor, with a real processor whose slots 1..3 route LFO 1,
    velocity and the mod wheel to filter 1's cutoff.
*/
struct KnobBench final : BenchEditorContext
{
    std::unique_ptr<ModulatableKnob> knob;

    KnobBench()
    {
        const int sources[] = { 1, 13, 25 };
        for (const auto source : sources)
            processor->setModulationRoute (source, 8, -1, "FILTER1_CUTOFF", {});

        makeManager();
        host.setSize (400, 300);
        knob = std::make_unique<ModulatableKnob> (*this, 8, -1, "FILTER1_CUTOFF", juce::String(), 0);
        knob->isOnScreen = [] { return true; };
        knob->setBounds (100, 100, 60, 60);
        host.addAndMakeVisible (*knob);
    }

    ~KnobBench() override { knob.reset(); }
};

juce::MouseEvent eventAt (juce::Component& c, juce::Point<float> p, juce::Point<float> pressedAt)
{
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(), p, juce::ModifierKeys::leftButtonModifier, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
             &c, &c, now, pressedAt, now, 1, p != pressedAt };
}
} // namespace

// The texts of a route readout: source, target, amount in the destination's units, live source.
static void BM_KnobRouteReadoutPayload (benchmark::State& state)
{
    KnobBench bench;
    const auto route = bench.knob->getRoutes().front();

    for (auto _ : state)
    {
        auto payload = bench.knob->makeRoutePayload (route, 0.37f);
        benchmark::DoNotOptimize (payload);
    }
}
BENCHMARK (BM_KnobRouteReadoutPayload)->Unit (benchmark::kMicrosecond);

// One step of a route handle drag: the depth written to the host, the readout updated and the
// knob with its three rings painted.
static void BM_KnobDepthDragStep (benchmark::State& state)
{
    KnobBench bench;
    auto& knob = *bench.knob;
    const auto handle = knob.getRouteHandlePosition (0);
    knob.mouseDown (eventAt (knob, handle, handle));

    juce::Image frame (juce::Image::ARGB, knob.getWidth(), knob.getHeight(), true, juce::SoftwareImageType());
    int step = 0;

    for (auto _ : state)
    {
        knob.mouseDrag (eventAt (knob, handle.translated (0.0f, (float) (step++ % 200) - 100.0f), handle));
        juce::Graphics g (frame);
        knob.paintEntireComponent (g, false);
        benchmark::ClobberMemory();
    }

    knob.mouseUp (eventAt (knob, handle, handle));
}
BENCHMARK (BM_KnobDepthDragStep)->Unit (benchmark::kMicrosecond);
