#include "UI/Performance/PerformancePagePanel.h"

#include "Presets/PresetManager.h"
#include "Processor/CopperWrenAudioProcessor.h"

#include <benchmark/benchmark.h>

#include <memory>

using namespace orvane::performance;

namespace
{
/** A page of the editor's full size, not on a window (its software card shows). */
struct PageBench
{
    juce::ScopedJuceInitialiser_GUI gui;
    std::unique_ptr<CopperWrenAudioProcessor> processor = std::make_unique<CopperWrenAudioProcessor>();
    std::unique_ptr<PerformancePagePanel> page = std::make_unique<PerformancePagePanel> (*processor, processor->getPresetManager());

    PageBench() { page->setBounds (0, 0, 1340, 832); }
};
} // namespace

// The overlay paint at scale 1 (header, preset bar, both macro rails, the card).
static void BM_PerformancePageOverlayPaint (benchmark::State& state)
{
    PageBench bench;
    bench.page->activatePage();
    juce::Image image (juce::Image::ARGB, 1340, 832, true);

    for (auto _ : state)
    {
        juce::Graphics g (image);
        bench.page->paintEntireComponent (g, false);
        benchmark::DoNotOptimize (image.getPixelData());
    }
    bench.page->deactivatePage();
}

// One 33 ms tick of an active page: telemetry, macros, the genome sync and the engine settings.
static void BM_PerformancePageTick (benchmark::State& state)
{
    PageBench bench;
    bench.page->activatePage();

    for (auto _ : state)
        bench.page->timerCallback();

    bench.page->deactivatePage();
}

BENCHMARK (BM_PerformancePageOverlayPaint)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_PerformancePageTick)->Unit (benchmark::kMicrosecond);
