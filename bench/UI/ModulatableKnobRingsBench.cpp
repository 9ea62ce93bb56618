#include "UI/Modulation/ModulatableKnob.h"

#include "Processor/CopperWrenAudioProcessor.h"
#include "UI/Editor/CopperWrenAudioProcessorEditor.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
/** A processor and its editor, the editor being what the pages hand their knobs. */
struct KnobHost
{
    juce::ScopedJuceInitialiser_GUI gui;
    std::unique_ptr<CopperWrenAudioProcessor> processor = std::make_unique<CopperWrenAudioProcessor>();
    std::unique_ptr<juce::AudioProcessorEditor> editor { processor->createEditor() };
    CopperWrenAudioProcessorEditor& shell = dynamic_cast<CopperWrenAudioProcessorEditor&> (*editor);

    /** Routes the sources to oscillator 1's fine tune, each at its own depth. */
    void routeToFineTune (std::initializer_list<int> sources)
    {
        auto& state = processor->getValueTreeState();
        float depth = 0.9f;

        for (const auto source : sources)
        {
            const auto slot = processor->setModulationRoute (source, 5, -1, "OSC1_FINE", {});
            auto* parameter = state.getParameter ("MOD" + juce::String (slot + 1) + "_DEPTH");
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (depth));
            depth -= 0.35f;
        }

        shell.getModulationManager().rebuildNow();
    }

    ~KnobHost()
    {
        editor.reset();
        processor.reset();
    }
};
} // namespace

// One 60 x 60 knob with five routes (two LFOs, an envelope, velocity and the mod wheel), as
// its 33 ms tick repaints it; argument 0: the same knob without routes.
static void BM_PaintKnobWithFiveRoutes (benchmark::State& state)
{
    KnobHost host;

    if (state.range (0) != 0)
        host.routeToFineTune ({ 1, 2, 5, 13, 25 });

    ModulatableKnob knob (host.shell, 5, -1, "OSC1_FINE", {}, 0);
    knob.setRange (-100.0, 100.0);
    knob.setValue (20.0, juce::dontSendNotification);
    knob.setBounds (0, 0, 60, 60);
    host.shell.addAndMakeVisible (knob);

    if (knob.getRoutes().size() != (state.range (0) != 0 ? 5u : 0u))
        state.SkipWithError ("the knob does not list five routes");

    juce::Image frame (juce::Image::ARGB, 60, 60, true, juce::SoftwareImageType());

    for (auto _ : state)
    {
        juce::Graphics g (frame);
        knob.paintEntireComponent (g, false);
        benchmark::ClobberMemory();
    }

    host.shell.removeChildComponent (&knob);
}
BENCHMARK (BM_PaintKnobWithFiveRoutes)->Arg (1)->Arg (0)->Unit (benchmark::kMicrosecond);

// A page of 60 knobs told the route index changed after one slot changed its source: the
// index's rebuild and every knob's refresh of its route list, as the change message runs them.
static void BM_RefreshSixtyKnobsAfterASlotChange (benchmark::State& state)
{
    KnobHost host;
    host.routeToFineTune ({ 1, 2, 5 });
    auto& manager = host.shell.getModulationManager();

    // Fine tune, and 59 other destinations of the classic table.
    std::vector<std::unique_ptr<ModulatableKnob>> knobs;

    for (int i = 0; i < 60; ++i)
    {
        knobs.push_back (std::make_unique<ModulatableKnob> (host.shell, i == 0 ? 5 : 1 + i, -1, juce::String(), juce::String(), 0));
        knobs.back()->setBounds ((i % 10) * 60, (i / 10) * 60, 60, 60);
        host.shell.addAndMakeVisible (*knobs.back());
    }

    auto* source = host.processor->getValueTreeState().getParameter ("MOD1_SRC");
    const float sources[] = { source->convertTo0to1 (1.0f), source->convertTo0to1 (3.0f) };
    int turn = 0;

    for (auto _ : state)
    {
        source->setValueNotifyingHost (sources[++turn & 1]);
        manager.rebuildNow();

        for (auto& knob : knobs)
            knob->changeListenerCallback (&manager);

        benchmark::DoNotOptimize (knobs.front()->getRoutes().data());
    }

    for (auto& knob : knobs)
        host.shell.removeChildComponent (knob.get());
}
BENCHMARK (BM_RefreshSixtyKnobsAfterASlotChange)->Unit (benchmark::kMicrosecond);
