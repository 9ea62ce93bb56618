#include "UI/Filter/AdvancedFilterGraph.h"

#include "Processor/CopperWrenAudioProcessor.h"

#include <benchmark/benchmark.h>

#include <memory>

// One 22 ms tick of the filter page's graph while LFO 1 moves cutoff A and a note plays with
// the live analyzer on: the snapshot read, both requests, the results taken and eased, the
// paths rebuilt and the spectrum smoothed. The two blocks the processor renders between ticks
// (22 ms of audio at 48 kHz) and the repaint are outside the timing.
static void BM_FilterGraphTickModulatedWithAnalyzer (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    constexpr int blockSize = 528;
    auto processor = std::make_unique<CopperWrenAudioProcessor>();
    auto& parameters = processor->getValueTreeState();
    const auto set = [&] (const char* id, float plain) {
        auto* p = parameters.getParameter (id);
        p->setValueNotifyingHost (p->convertTo0to1 (plain));
    };

    processor->prepareToPlay (48000.0, blockSize);
    set ("FILTER1_CUTOFF", 1200.0f);
    set ("FILTER1_RESONANCE", 0.4f);
    set ("LFO1_RATE", 2.0f);
    set ("MOD1_SRC", 1.0f); // LFO 1
    set ("MOD1_DST", 8.0f); // "Cutoff 1"
    set ("MOD1_DEPTH", 0.5f);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 48, 0.9f), 0);
    processor->processBlock (buffer, midi);
    midi.clear();

    AdvancedFilterGraph graph (*processor, parameters);
    graph.setBounds (0, 0, 1060, 254);
    graph.setGraphActive (true);
    graph.mouseDown (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { 990.0f, 12.0f },
                                       juce::ModifierKeys::leftButtonModifier, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &graph, &graph,
                                       juce::Time::getCurrentTime(), { 990.0f, 12.0f }, juce::Time::getCurrentTime(), 1, false));

    int layerTicks = 0;

    for (auto _ : state)
    {
        state.PauseTiming();
        for (int i = 0; i < 2; ++i)
        {
            buffer.clear();
            processor->processBlock (buffer, midi);
        }
        state.ResumeTiming();

        graph.timerCallback();
        layerTicks += graph.isModulationLayerInUse() ? 1 : 0;
    }

    state.counters["layerShare"] = benchmark::Counter ((double) layerTicks / (double) state.iterations());
}
BENCHMARK (BM_FilterGraphTickModulatedWithAnalyzer)->Unit (benchmark::kMicrosecond)->Iterations (2000);
