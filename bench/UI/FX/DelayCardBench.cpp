#include "FX/RorizorozEngine.h"
#include "Processor/CopperWrenAudioProcessor.h"
#include "Processor/ProcessorFxChain.h"
#include "UI/Editor/CopperWrenAudioProcessorEditor.h"
#include "UI/FX/DelayVisualizer.h"
#include "UI/FX/FXVisualizerHost.h"
#include "UI/FX/PhaseWeaverVisualizer.h"
#include "UI/FX/RorizorozPhaserPanel.h"
#include "UI/Oscillator/MandalaVisualizer.h"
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

// One frame of the Phaser card's hexagonal display: a new block and working values, then a
// paint; argument 0..2 the view, 300 x 200 (compact); 10..12 the same at 560 x 300 (expanded).
static void BM_VisualizerHostFrame (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    FXVisualizerHost host;
    const auto expanded = state.range (0) >= 10;
    expanded ? host.setSize (560, 300) : host.setSize (300, 200);
    host.setDisplayModeImmediately ((int) state.range (0) % 10);
    host.getClassicMandala().isOnScreen = [] { return true; };
    juce::AudioBuffer<float> block (2, FxScopeFrame::length);

    for (int i = 0; i < block.getNumSamples(); ++i)
    {
        block.setSample (0, i, 0.5f * std::sin ((float) i * 0.07f));
        block.setSample (1, i, 0.5f * std::sin ((float) i * 0.07f + 0.8f));
    }

    juce::Image frame (juce::Image::ARGB, host.getWidth(), host.getHeight(), true, juce::SoftwareImageType());

    for (auto _ : state)
    {
        host.pushAudioBlock (block);
        host.pushModulationState ({ 0.8f, 0.6f, 0.4f, 0.7f });
        juce::Graphics g (frame);
        host.paintEntireComponent (g, false);
        benchmark::ClobberMemory();
    }
}
BENCHMARK (BM_VisualizerHostFrame)->Arg (0)->Arg (1)->Arg (2)->Arg (10)->Arg (11)->Arg (12)->Unit (benchmark::kMicrosecond);

// The phase weaver's paint with its ring full (32 traces of 512 points), 184 x 159; argument 1
// = a new trace arrives before each paint (outside the timing), 0 = the ring as it is.
static void BM_PaintPhaseWeaverFull (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    Rorizoroz::PhaseWeaverVisualizer weaver;
    weaver.setSize (184, 159);
    juce::AudioBuffer<float> block (2, 512);

    for (int n = 0; n < 32; ++n)
    {
        for (int i = 0; i < 512; ++i)
        {
            block.setSample (0, i, std::sin ((float) i * 0.05f));
            block.setSample (1, i, std::sin ((float) i * 0.05f + 0.05f * (float) n));
        }

        weaver.pushAudioBlock (block);
    }

    juce::Image frame (juce::Image::ARGB, weaver.getWidth(), weaver.getHeight(), true, juce::SoftwareImageType());

    for (auto _ : state)
    {
        if (state.range (0) == 1)
        {
            state.PauseTiming();
            weaver.pushAudioBlock (block);
            state.ResumeTiming();
        }

        juce::Graphics g (frame);
        weaver.paintEntireComponent (g, false);
        benchmark::ClobberMemory();
    }
}
BENCHMARK (BM_PaintPhaseWeaverFull)->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);

// One tick of a Phaser card that finds a new frame and new working values (one block of 512
// samples processed, outside the timing).
static void BM_PhaserPanelTick (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    CopperWrenAudioProcessor processor;
    processor.getFxChain().getEngine().addModuleAtSlot (0, "Phaser", 2);
    processor.prepareToPlay (48000.0, 512);
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    auto& shell = dynamic_cast<CopperWrenAudioProcessorEditor&> (*editor);
    Rorizoroz::RorizorozPhaserPanel panel (shell, &processor, processor.getValueTreeState(), 2);
    panel.isOnScreen = [] { return true; };
    panel.setSize (300, 200);

    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);

    for (auto _ : state)
    {
        state.PauseTiming();
        processor.processBlock (buffer, midi);
        midi.clear();
        state.ResumeTiming();
        panel.tick();
        benchmark::ClobberMemory();
    }
}
BENCHMARK (BM_PhaserPanelTick)->Unit (benchmark::kMicrosecond);
