#include "UI/Filter/AdvancedFilterPanel.h"

#include "Processor/CopperWrenAudioProcessor.h"
#include "UI/Editor/CopperWrenAudioProcessorEditor.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
/** The editor on its filter page with a note playing through LFO-modulated filters, the live
    analyzer on with its history and the modulated curves drawn.
*/
struct LiveFilterPage
{
    juce::ScopedJuceInitialiser_GUI gui;
    std::unique_ptr<CopperWrenAudioProcessor> processor = std::make_unique<CopperWrenAudioProcessor>();
    std::unique_ptr<CopperWrenAudioProcessorEditor> editor;
    AdvancedFilterPanel* page = nullptr;

    LiveFilterPage()
    {
        auto& parameters = processor->getValueTreeState();
        const auto set = [&parameters] (const char* id, float plain) {
            auto* p = parameters.getParameter (id);
            p->setValueNotifyingHost (p->convertTo0to1 (plain));
        };

        processor->prepareToPlay (48000.0, 512);
        set ("FILTER1_CUTOFF", 900.0f);
        set ("FILTER1_RESONANCE", 0.55f);
        set ("FILTER2_TYPE", 2.0f);
        set ("FILTER2_CUTOFF", 160.0f);
        set ("MOD1_SRC", 1.0f);
        set ("MOD1_DST", 8.0f);
        set ("MOD1_DEPTH", 0.3f);

        editor = std::make_unique<CopperWrenAudioProcessorEditor> (*processor);
        editor->showFilterPage();
        page = editor->getFilterPage();
        auto& graph = page->graph;
        const auto button = graph.getAnalyzerButtonArea().getCentre().toFloat();
        const auto now = juce::Time::getCurrentTime();
        graph.mouseDown (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), button,
                                           juce::ModifierKeys::leftButtonModifier, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &graph, &graph,
                                           now, button, now, 1, false));

        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 45, 0.9f), 0);

        for (int block = 0; block < 200; ++block)
        {
            buffer.clear();
            processor->processBlock (buffer, midi);
            midi.clear();

            if (block % 2 == 1)
            {
                graph.timerCallback();
                juce::Thread::sleep (3);
            }
        }
    }

    ~LiveFilterPage() { editor.reset(); }
};

void paintInto (benchmark::State& state, juce::Component& component, juce::Image& frame)
{
    for (auto _ : state)
    {
        juce::Graphics g (frame);
        component.paintEntireComponent (g, false);
        benchmark::ClobberMemory();
    }
}
} // namespace

// The whole filter page at scale 1: cards, captions, knobs, orbs and the live graph with three
// curves, the spectrum and its history.
static void BM_FilterPagePaint (benchmark::State& state)
{
    LiveFilterPage live;
    juce::Image frame (juce::Image::ARGB, AdvancedFilterPanel::pageWidth, AdvancedFilterPanel::pageHeight, true,
                       juce::SoftwareImageType());
    paintInto (state, *live.page, frame);
    state.counters["analyzer"] = live.page->graph.getAnalyzerPath().isEmpty() ? 0 : 1;
    state.counters["modulated"] = live.page->graph.isModulationLayerInUse() ? 1 : 0;
}
BENCHMARK (BM_FilterPagePaint)->Unit (benchmark::kMillisecond);

// The response graph alone, in the same state.
static void BM_FilterGraphPaint (benchmark::State& state)
{
    LiveFilterPage live;
    auto& graph = live.page->graph;
    juce::Image frame (juce::Image::ARGB, graph.getWidth(), graph.getHeight(), true, juce::SoftwareImageType());
    paintInto (state, graph, frame);
}
BENCHMARK (BM_FilterGraphPaint)->Unit (benchmark::kMillisecond);

// The graph painted after each tick of live modulation: new curve paths and a new spectrum every
// frame, as the page draws while an LFO moves the filter (the blocks and the tick untimed).
static void BM_FilterGraphPaintAfterTick (benchmark::State& state)
{
    LiveFilterPage live;
    auto& graph = live.page->graph;
    juce::Image frame (juce::Image::ARGB, graph.getWidth(), graph.getHeight(), true, juce::SoftwareImageType());
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;

    for (auto _ : state)
    {
        state.PauseTiming();
        for (int i = 0; i < 2; ++i)
        {
            buffer.clear();
            live.processor->processBlock (buffer, midi);
        }
        graph.timerCallback();
        state.ResumeTiming();

        juce::Graphics g (frame);
        graph.paintEntireComponent (g, false);
        benchmark::ClobberMemory();
    }
}
BENCHMARK (BM_FilterGraphPaintAfterTick)->Unit (benchmark::kMillisecond);
