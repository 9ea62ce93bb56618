#include "BenchEditorContext.h"
#include "UI/Prism/PrismCoreComponent.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
/** Oscillator 1's Prism core at 200 x 200 on a real processor, bound as the synth page binds
    it, with what it needs of an editor.
*/
struct PrismCoreBench final : BenchEditorContext
{
    std::unique_ptr<PrismCoreComponent> core;

    PrismCoreBench()
    {
        makeManager();
        lookAndFeel.applySkin (getSkinCatalogue().front());
        host.setSize (400, 400);
        core = std::make_unique<PrismCoreComponent> (*processor, *this, 1);
        core->bindWarpParameters ("OSC1_WARP_AMOUNT", "OSC1_WARP_MODE");
        core->bindMutateParameters ("OSC1_MUTATE_AMOUNT", "OSC1_MUTATE_MODE", "OSC1_MUTATE_SMF_DENSITY", "OSC1_MUTATE_SMF_DECAY",
                                    "OSC1_MUTATE_SMF_GAIN");
        core->setBounds (0, 0, 200, 200);
        host.addAndMakeVisible (*core);
    }

    ~PrismCoreBench() override { core.reset(); }
};
} // namespace

// A full paint of the Prism core with its children at 200 x 200 (argument: 0 the WARP page,
// 1 the MUTATE page with its four knobs).
static void BM_PrismCorePaint (benchmark::State& state)
{
    PrismCoreBench bench;

    if (state.range (0) == 1)
    {
        bench.core->setPage (1);
        bench.core->mutateDropdown.setSelectedId (5, juce::sendNotificationSync);

        for (int i = 0; i < 20; ++i)
            bench.core->timerCallback();
    }

    juce::Image frame (juce::Image::ARGB, 200, 200, true, juce::SoftwareImageType());
    juce::Graphics g (frame);

    for (auto _ : state)
    {
        bench.core->paintEntireComponent (g, true);
        benchmark::ClobberMemory();
    }
}
BENCHMARK (BM_PrismCorePaint)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);

// One tick and one full paint while the hexagon turns over (the turn restarts when it ends).
static void BM_PrismCoreFlipFrame (benchmark::State& state)
{
    PrismCoreBench bench;
    juce::Image frame (juce::Image::ARGB, 200, 200, true, juce::SoftwareImageType());
    juce::Graphics g (frame);

    for (auto _ : state)
    {
        if (! bench.core->isFlipAnimating())
            bench.core->buttonClicked (&bench.core->flipButton);

        bench.core->timerCallback();
        bench.core->paintEntireComponent (g, true);
        benchmark::ClobberMemory();
    }
}
BENCHMARK (BM_PrismCoreFlipFrame)->Unit (benchmark::kMillisecond);
