#include "BenchEditorContext.h"
#include "UI/Modulation/ModulatableKnob.h"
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

// One audition preview on the MUTATE page (argument: the algorithm, 0..7; 8: the WARP page) of
// a played cycle, 256 samples.
static void BM_PrismCorePreview (benchmark::State& state)
{
    PrismCoreBench bench;
    auto& processor = *bench.processor;
    processor.prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> block (2, 512);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 57, (juce::uint8) 110), 0);

    for (int i = 0; i < 8; ++i)
    {
        processor.processBlock (block, midi);
        midi.clear();
    }

    auto& core = *bench.core;
    core.mutationAmountSlider.setValue (0.6);
    core.warpAmountKnob->setValue (0.5);

    if (state.range (0) < 8)
    {
        core.setPage (1);
        core.mutateDropdown.setSelectedId ((int) state.range (0) + 1, juce::dontSendNotification);
    }

    for (auto _ : state)
        core.refreshWavePreview();
}
BENCHMARK (BM_PrismCorePreview)->DenseRange (0, 8)->Unit (benchmark::kMillisecond);

// One paint of a corner badge (22 x 22) and of the AUTO badge (38 x 12) while it flashes.
static void BM_PrismCoreBadgePaint (benchmark::State& state)
{
    PrismCoreBench bench;
    auto& core = *bench.core;
    core.setPage (1);
    juce::Component& badge = state.range (0) == 0 ? static_cast<juce::Component&> (core.rerollButton) : core.autoButton;
    core.autoButton.setBounds (0, 0, 38, 12);
    core.autoButton.setToggleState (true, juce::dontSendNotification);
    core.autoButton.lastAutoApplyMs = core.autoButton.clockMs();
    juce::Image frame (juce::Image::ARGB, 40, 24, true, juce::SoftwareImageType());
    juce::Graphics g (frame);

    for (auto _ : state)
    {
        badge.paintEntireComponent (g, false);
        benchmark::ClobberMemory();
    }
}
BENCHMARK (BM_PrismCoreBadgePaint)->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);

// The preview's copy of the processor's scope cycle (the time it holds the processor's lock).
static void BM_PrismCoreScopeCopy (benchmark::State& state)
{
    PrismCoreBench bench;
    juce::AudioBuffer<float> cycle (1, 256);

    for (auto _ : state)
    {
        bench.processor->copyOscillatorScopeBuffer (1, cycle);
        benchmark::DoNotOptimize (cycle.getReadPointer (0));
    }
}
BENCHMARK (BM_PrismCoreScopeCopy)->Unit (benchmark::kMicrosecond);
