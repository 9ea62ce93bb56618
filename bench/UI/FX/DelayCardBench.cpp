#include "FX/RorizorozEngine.h"
#include "Processor/CopperWrenAudioProcessor.h"
#include "Processor/ProcessorFxChain.h"
#include "UI/Editor/CopperWrenAudioProcessorEditor.h"
#include "UI/FX/DelayVisualizer.h"
#include "UI/FX/RorizorozDelayPanel.h"

#include <benchmark/benchmark.h>

namespace
{
void fillTaps (Rorizoroz::DelayVisualizer& display)
{
    display.windowSeconds = 2.0;
    display.tempoSynced = true;
    display.taps.clear();

    for (int tap = 0; tap < 8; ++tap)
        display.taps.push_back ({ 0.2 * (tap + 1), 1.0f - 0.1f * (float) tap, tap % 2 == 0 ? -0.5f : 0.5f });
}
} // namespace

// One frame of the Delay card's display: a timer tick with a running flash and a paint; argument
// 0 the compact display (260 x 73), 1 the expanded one (520 x 150).
static void BM_DelayVisualizerFrame (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    Rorizoroz::DelayVisualizer display;
    state.range (0) == 0 ? display.setSize (260, 73) : display.setSize (520, 150);
    fillTaps (display);
    juce::Image frame (juce::Image::ARGB, display.getWidth(), display.getHeight(), true, juce::SoftwareImageType());

    for (auto _ : state)
    {
        display.pulse = 0.5f;
        display.tick();
        juce::Graphics g (frame);
        display.paintEntireComponent (g, false);
        benchmark::ClobberMemory();
    }
}
BENCHMARK (BM_DelayVisualizerFrame)->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);

// One tick of a Delay card on a real processor; argument 1 = a new lane record each tick (one
// block processed, outside the timing), 0 = nothing new.
static void BM_DelayPanelTick (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    CopperWrenAudioProcessor processor;
    processor.getFxChain().getEngine().addModuleAtSlot (0, "Delay", 3);
    processor.prepareToPlay (48000.0, 256);
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    auto& shell = dynamic_cast<CopperWrenAudioProcessorEditor&> (*editor);
    Rorizoroz::RorizorozDelayPanel panel (shell, &processor, processor.getValueTreeState(), 3);
    panel.isOnScreen = [] { return true; };
    panel.setSize (300, 200);

    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    processor.processBlock (buffer, midi);
    midi.clear();
    panel.tick();

    for (auto _ : state)
    {
        if (state.range (0) == 1)
        {
            state.PauseTiming();
            processor.processBlock (buffer, midi);
            state.ResumeTiming();
        }

        panel.tick();
        benchmark::ClobberMemory();
    }
}
BENCHMARK (BM_DelayPanelTick)->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);
