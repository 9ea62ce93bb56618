#include "UI/Envelopes/LfoHubPanel.h"

#include "BenchEditorContext.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
/** The Global page's hub (four full panels shown) on a real processor that has rendered a
    second of audio, so the pictures show live LFOs: LFO 2 as S&H, LFO 3 as a square.
*/
struct LfoBench final : BenchEditorContext
{
    PanelBase::SliderAttachments sliders;
    PanelBase::ComboBoxAttachments comboBoxes;
    PanelBase::ButtonAttachments buttons;
    std::unique_ptr<LfoHubPanel> hub;

    LfoBench()
    {
        auto& state = processor->getValueTreeState();

        for (auto [id, value] : { std::pair { "LFO2_SHAPE", 4.0f }, { "LFO3_SHAPE", 2.0f }, { "LFO1_RATE", 2.0f } })
            state.getParameter (id)->setValueNotifyingHost (state.getParameter (id)->convertTo0to1 (value));

        processor->setRateAndBufferSizeDetails (48000.0, 512);
        processor->prepareToPlay (48000.0, 512);
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;

        for (int block = 0; block < 100; ++block)
            processor->processBlock (buffer, midi);

        makeManager();
        lookAndFeel.applySkin (getSkinCatalogue().front());
        host.setSize (1000, 600);
        hub = std::make_unique<LfoHubPanel> (*this, state, sliders, comboBoxes, buttons, true);
        hub->setBounds (0, 0, 990, 470);
        host.addAndMakeVisible (*hub);
        hub->setOnScreenTest ([] { return true; });
    }

    ~LfoBench() override
    {
        sliders.clear();
        comboBoxes.clear();
        buttons.clear();
        hub.reset();
    }
};

/** One LFO picture alone, its shadow kept from the first paint. */
void paintVisualizer (benchmark::State& state, int width, int height)
{
    LfoBench bench;
    auto& visualizer = *bench.hub->getModulePanel (0).visualizer;
    visualizer.setBounds (0, 0, width, height);
    juce::Image frame (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());

    for (auto _ : state)
    {
        juce::Graphics g (frame);
        visualizer.paintEntireComponent (g, true);
        benchmark::ClobberMemory();
    }
}
} // namespace

static void BM_LfoVisualizerPaint200x100 (benchmark::State& state) { paintVisualizer (state, 200, 100); }
BENCHMARK (BM_LfoVisualizerPaint200x100)->Unit (benchmark::kMillisecond);

static void BM_LfoVisualizerPaint400x200 (benchmark::State& state) { paintVisualizer (state, 400, 200); }
BENCHMARK (BM_LfoVisualizerPaint400x200)->Unit (benchmark::kMillisecond);

// One 60 Hz frame of the Global page's hub: the four shown panels tick, and what their
// pictures' repaints ask for is painted, as the window does: the hub clipped to each picture's
// place (the hub, the panel under it, the picture).
static void BM_LfoGlobalHubFrame (benchmark::State& state)
{
    LfoBench bench;
    juce::Image frame (juce::Image::ARGB, 990, 470, true, juce::SoftwareImageType());

    for (auto _ : state)
    {
        for (int lfo = 0; lfo < 4; ++lfo)
        {
            auto& panel = bench.hub->getModulePanel (lfo);
            panel.tick();

            juce::Graphics g (frame);
            g.reduceClipRegion (panel.visualizer->getBounds() + panel.getPosition());
            bench.hub->paintEntireComponent (g, true);
        }

        benchmark::ClobberMemory();
    }
}
BENCHMARK (BM_LfoGlobalHubFrame)->Unit (benchmark::kMillisecond);
