#include "UI/Modulation/LivingMatrixPanel.h"

#include "Processor/CopperWrenAudioProcessor.h"
#include "UI/Editor/CopperWrenAudioProcessorEditor.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
/** An editor whose 32 slots all route a source with an orb to a destination with an orb. */
struct MatrixBench
{
    juce::ScopedJuceInitialiser_GUI gui;
    std::unique_ptr<CopperWrenAudioProcessor> processor = std::make_unique<CopperWrenAudioProcessor>();
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    CopperWrenAudioProcessorEditor* shell = nullptr;

    MatrixBench()
    {
        static constexpr int sources[] { 1, 2, 13, 18, 5, 3, 25, 16 };
        static constexpr int destinations[] { 8, 48, 65, 113, 2, 9, 33, 21 };

        for (int slot = 0; slot < 32; ++slot)
            processor->setModulationRoute (sources[slot % 8], destinations[(slot + slot / 8) % 8], -1, {}, {});

        editor.reset (processor->createEditor());
        shell = dynamic_cast<CopperWrenAudioProcessorEditor*> (editor.get());
        shell->setVisible (true);
        shell->showPage (CopperWrenAudioProcessorEditor::livingMatrixPage);
    }

    ~MatrixBench()
    {
        editor.reset();
        processor.reset();
    }
};
} // namespace

// One frame of the living matrix page at the editor's page area with 32 route nodes (tracers
// on, the first rows in sight), the source dock, the destination footer and the cables drawn
// over the editor, as the page's 16 ms tick repaints it.
static void BM_PaintLivingMatrixFrame (benchmark::State& state)
{
    MatrixBench bench;
    auto& page = bench.shell->getLivingMatrixPanel();
    page.showLivingCables = state.range (0) != 0;
    page.isOnScreen = [&page] { return page.isVisible(); };
    page.updateTimer();

    if (page.getSynapses().size() != 32)
        state.SkipWithError ("the page does not show 32 nodes");

    const auto area = bench.shell->getLocalArea (&page, page.getLocalBounds());
    juce::Image frame (juce::Image::ARGB, area.getWidth(), area.getHeight(), true, juce::SoftwareImageType());

    for (auto _ : state)
    {
        page.timerCallback();

        for (auto* node : page.getSynapses())
            node->timerCallback();

        juce::Graphics g (frame);
        g.setOrigin (-area.getPosition());
        g.reduceClipRegion (area);
        bench.shell->paintEntireComponent (g, false);
        benchmark::ClobberMemory();
    }
}
BENCHMARK (BM_PaintLivingMatrixFrame)->Arg (1)->Arg (0)->Unit (benchmark::kMillisecond);
