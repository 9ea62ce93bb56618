#include "UI/Filter/FilterPanel.h"

#include "BenchEditorContext.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace
{
/** Both synth-page filter panels at their page size on a prepared processor, linked as a
    band (LP12 into HP12) with some resonance.
*/
struct FilterPanelBench final : BenchEditorContext
{
    PanelBase::SliderAttachments sliders;
    PanelBase::ComboBoxAttachments comboBoxes;
    PanelBase::ButtonAttachments buttons;
    std::unique_ptr<FilterPanel> panel1, panel2;

    FilterPanelBench()
    {
        auto& state = processor->getValueTreeState();

        for (auto [id, value] : { std::pair { "FILTER1_TYPE", 1.0f }, { "FILTER2_TYPE", 2.0f }, { "FILTER1_CUTOFF", 1200.0f },
                                  { "FILTER2_CUTOFF", 700.0f }, { "FILTER1_RESONANCE", 0.5f }, { "FILTER_LINK", 1.0f } })
            state.getParameter (id)->setValueNotifyingHost (state.getParameter (id)->convertTo0to1 (value));

        processor->setRateAndBufferSizeDetails (48000.0, 512);
        processor->prepareToPlay (48000.0, 512);
        makeManager();
        lookAndFeel.applySkin (getSkinCatalogue().front());
        host.setSize (400, 400);

        for (auto [panel, slot] : { std::pair { &panel1, 1 }, { &panel2, 2 } })
        {
            *panel = std::make_unique<FilterPanel> (*processor, *this, state, sliders, comboBoxes, buttons, FilterPanel::ParameterIds::forSlot (slot));
            (*panel)->setBounds (0, 0, 166, 371);
            (*panel)->display->isOnScreen = [] { return true; };
            host.addAndMakeVisible (**panel);
        }
    }

    ~FilterPanelBench() override
    {
        sliders.clear();
        comboBoxes.clear();
        buttons.clear();
        panel1.reset();
        panel2.reset();
    }
};
} // namespace

// One tick of both displays while linked: each sets up its pair once and reads every plotted
// column (and the other slot's) from it.
static void BM_FilterDisplayTickLinkedPair (benchmark::State& state)
{
    FilterPanelBench bench;

    for (auto _ : state)
    {
        bench.panel1->display->rebuildPaths();
        bench.panel2->display->rebuildPaths();
        benchmark::DoNotOptimize (bench.panel2->display->getLinkedResponsePath().getBounds());
    }
}
BENCHMARK (BM_FilterDisplayTickLinkedPair)->Unit (benchmark::kMicrosecond);

// For comparison: the same two linked displays' columns evaluated with a fresh filter model
// per column and slot (the processor's one-point response), as drawing without a shared pair
// would cost.
static void BM_FilterDisplayTickLinkedPairModelPerColumn (benchmark::State& state)
{
    FilterPanelBench bench;
    auto& processor = *bench.processor;
    const auto columns = (int) FilterDisplay::Geometry (bench.panel1->display->getLocalBounds().toFloat()).plot.getWidth();
    const auto nyquist = processor.getSampleRate() * 0.5;

    for (auto _ : state)
    {
        double sum = 0.0;

        for (int display = 0; display < 2; ++display)
            for (int i = 0; i < columns; ++i)
            {
                const auto f = std::pow (10.0, std::log10 (20.0) + (double) i / columns * (std::log10 (nyquist) - std::log10 (20.0)));
                sum += processor.evaluateFilterResponse (display, f, processor.getTelemetry().getModulatedCutoff (display));
                sum += processor.evaluateFilterResponse (1 - display, f, -1.0f);
            }

        benchmark::DoNotOptimize (sum);
    }
}
BENCHMARK (BM_FilterDisplayTickLinkedPairModelPerColumn)->Unit (benchmark::kMicrosecond);

// One display painted at its synth-page size with its frame kept (argument 0), and painted
// afresh, frame and shadows included (argument 1).
static void BM_FilterDisplayPaint (benchmark::State& state)
{
    FilterPanelBench bench;
    auto& display = *bench.panel2->display;
    display.rebuildPaths();
    juce::Image frame (juce::Image::ARGB, display.getWidth(), display.getHeight(), true, juce::SoftwareImageType());
    bool grow = false;

    for (auto _ : state)
    {
        if (state.range (0) != 0)
        {
            // A one-pixel size change makes the kept frame stale, as a resize does.
            display.setSize (display.getWidth(), display.getHeight() + ((grow = ! grow) ? 1 : -1));
        }

        juce::Graphics g (frame);
        display.paintEntireComponent (g, true);
        benchmark::ClobberMemory();
    }
}
BENCHMARK (BM_FilterDisplayPaint)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);

// The whole filter panel (type box, display, three knobs, three sliders, captions).
static void BM_FilterPanelPaint (benchmark::State& state)
{
    FilterPanelBench bench;
    auto& panel = *bench.panel1;
    panel.display->rebuildPaths();
    juce::Image frame (juce::Image::ARGB, panel.getWidth(), panel.getHeight(), true, juce::SoftwareImageType());

    for (auto _ : state)
    {
        juce::Graphics g (frame);
        panel.paintEntireComponent (g, true);
        benchmark::ClobberMemory();
    }
}
BENCHMARK (BM_FilterPanelPaint)->Unit (benchmark::kMillisecond);
