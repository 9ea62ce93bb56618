#include "UI/Oscillator/SynthPanel.h"

#include "Processor/CopperWrenAudioProcessor.h"
#include "UI/Foundation/CustomLookAndFeel.h"
#include "UI/Foundation/OrvaneNativeReadoutOverlay.h"
#include "UI/Foundation/SkinCatalogue.h"
#include "UI/Modulation/ModulationManager.h"
#include "UI/Oscillator/GrainFieldTelemetry.h"
#include "../Voice/BenchSampleAsset.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <ctime>
#include <memory>
#include <vector>

namespace
{
/** A real processor and what an oscillator panel needs of an editor. */
struct OscillatorPanelBench final : ModulatableKnobContext
{
    juce::ScopedJuceInitialiser_GUI gui;
    std::unique_ptr<CopperWrenAudioProcessor> processor = std::make_unique<CopperWrenAudioProcessor>();
    std::unique_ptr<ModulationManager> manager = std::make_unique<ModulationManager> (processor->getValueTreeState());
    juce::Component host;
    OrvaneNativeReadoutOverlay overlay;
    PanelBase::SliderAttachments sliders;
    PanelBase::ComboBoxAttachments comboBoxes;
    PanelBase::ButtonAttachments buttons;

    OscillatorPanelBench() { host.setSize (500, 400); }

    std::unique_ptr<OscillatorPanel> makePanel (int oscillator)
    {
        auto panel = std::make_unique<OscillatorPanel> (*this, processor->getValueTreeState(), sliders, comboBoxes, buttons,
                                                        OscillatorPanel::ParameterIds::forOscillator (oscillator));
        panel->setBounds (0, 0, 238, 386);
        host.addAndMakeVisible (*panel);
        return panel;
    }

    void dropPanel (std::unique_ptr<OscillatorPanel>& panel)
    {
        sliders.clear();
        comboBoxes.clear();
        buttons.clear();
        panel.reset();
    }

    CopperWrenAudioProcessor& getSynthProcessor() override { return *processor; }
    ModulationManager& getModulationManager() override { return *manager; }
    juce::Component& getPopupParent() override { return host; }
    const SkinDescriptor* getActiveSkin() const override { return &getSkinCatalogue().front(); }
    OrvaneNativeReadoutOverlay& getKnobReadoutOverlay() override { return overlay; }
};
} // namespace

// Building one panel of oscillator 1 on a real processor (the factory tables in its menu).
static void BM_OscillatorPanelConstruction (benchmark::State& state)
{
    OscillatorPanelBench bench;

    for (auto _ : state)
    {
        auto panel = bench.makePanel (1);
        benchmark::DoNotOptimize (panel.get());
        state.PauseTiming();
        bench.dropPanel (panel);
        state.ResumeTiming();
    }
}
BENCHMARK (BM_OscillatorPanelConstruction)->Unit (benchmark::kMillisecond);

// One 33 ms tick of a shown panel with nothing new (argument: visualisation mode 0 Classic or
// 1 Advanced, whose overlay is fed).
static void BM_IdleOscillatorPanelTick (benchmark::State& state)
{
    OscillatorPanelBench bench;
    auto& parameters = bench.processor->getValueTreeState();
    auto* mode = parameters.getParameter ("VISUALIZATION_MODE");
    mode->setValueNotifyingHost (mode->convertTo0to1 ((float) state.range (0)));
    auto panel = bench.makePanel (1);
    panel->isOnScreen = [] { return true; };
    panel->overlayLayer->setAlpha (1.0f);

    for (auto _ : state)
        panel->timerCallback();

    bench.dropPanel (panel);
}
BENCHMARK (BM_IdleOscillatorPanelTick)->DenseRange (0, 1)->Unit (benchmark::kMicrosecond);

// One 30 Hz feed tick of a shown panel in the Forge engine (argument: visualisation mode), with
// a block in the scope: the mandala takes the cycle and the mode's view its frame.
static void BM_OscillatorPanelFeedTick (benchmark::State& state)
{
    OscillatorPanelBench bench;
    auto& parameters = bench.processor->getValueTreeState();

    for (auto [id, value] : { std::pair { "OSC1_ENGINE_TYPE", 1.0f }, { "osc1_forge_mode", 1.0f }, { "VISUALIZATION_MODE", (float) state.range (0) } })
        parameters.getParameter (id)->setValueNotifyingHost (parameters.getParameter (id)->convertTo0to1 (value));

    auto panel = bench.makePanel (1);
    panel->isOnScreen = [] { return true; };
    panel->overlayLayer->setAlpha (1.0f);

    for (auto _ : state)
        panel->timerCallback();

    bench.dropPanel (panel);
}
BENCHMARK (BM_OscillatorPanelFeedTick)->Arg (0)->Arg (1)->Arg (3)->Arg (4)->Arg (5)->Unit (benchmark::kMicrosecond);

namespace
{
/** The whole synth page at the editor's page area and scale 1 on a processor at 48 kHz, both
    oscillators in the Forge engine with their mandalas in detail and sixteen unison voices,
    so that each frame pulses the strips.
*/
struct SynthPageBench
{
    OscillatorPanelBench bench;
    CustomLookAndFeel lookAndFeel;
    std::unique_ptr<SynthPanel> page;
    juce::AudioBuffer<float> cycle { 1, 1024 };

    SynthPageBench()
    {
        auto& parameters = bench.processor->getValueTreeState();

        for (auto [id, value] : { std::pair { "OSC1_ENGINE_TYPE", 1.0f }, { "osc1_forge_mode", 1.0f }, { "OSC2_ENGINE_TYPE", 1.0f }, { "osc2_forge_mode", 1.0f }, { "OSC1_UNISON_VOICES", 16.0f }, { "OSC2_UNISON_VOICES", 16.0f }, { "VISUALIZATION_MODE", 0.0f } })
            parameters.getParameter (id)->setValueNotifyingHost (parameters.getParameter (id)->convertTo0to1 (value));

        bench.processor->setRateAndBufferSizeDetails (48000.0, 512); // the filter displays draw for the host's rate
        lookAndFeel.applySkin (getSkinCatalogue().front());
        bench.host.setLookAndFeel (&lookAndFeel);
        bench.host.setSize (1060, 670);
        page = std::make_unique<SynthPanel> (bench, parameters, bench.sliders, bench.comboBoxes, bench.buttons);
        page->setBounds (0, 0, 1060, 670);
        bench.host.addAndMakeVisible (*page);
        page->applySkin (getSkinCatalogue().front());

        for (int i = 0; i < cycle.getNumSamples(); ++i)
            cycle.setSample (0, i, std::sin ((float) i / 1024.0f * juce::MathConstants<float>::twoPi * 3.0f));

        nextFrame();
    }

    ~SynthPageBench()
    {
        bench.sliders.clear();
        bench.comboBoxes.clear();
        bench.buttons.clear();
        page.reset();
        bench.host.setLookAndFeel (nullptr);
    }

    /** What changes between two frames: a new cycle in each mandala, the strips' pulse. */
    void nextFrame()
    {
        for (auto* oscillator : { page->oscillator1.get(), page->oscillator2.get() })
        {
            oscillator->mandala->pushWaveform (cycle);
            oscillator->unisonStrip.repaint();
        }
    }
};
} // namespace

// A whole frame of the page, as the first frame after a skin change or a resize paints it (no
// panel keeps a picture: an editor's own frames paint only the areas that changed).
static void BM_SynthPagePaint (benchmark::State& state)
{
    SynthPageBench synth;
    juce::Image frame (juce::Image::ARGB, 1060, 670, true, juce::SoftwareImageType());

    for (auto _ : state)
    {
        synth.nextFrame();
        juce::Graphics g (frame);
        synth.page->paintEntireComponent (g, true);
        benchmark::ClobberMemory();
    }
}
BENCHMARK (BM_SynthPagePaint)->Unit (benchmark::kMillisecond);

/** CPU time of the calling thread, which load on the machine does not inflate as it does wall time. */
static double threadCpuSeconds()
{
    timespec now {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
    return (double) now.tv_sec + 1.0e-9 * (double) now.tv_nsec;
}

// Where a frame of the synth page goes: each of the page's children painted on its own, in
// CPU milliseconds per frame (counters named by the child's place on the page).
static void BM_SynthPageChildPaint (benchmark::State& state)
{
    SynthPageBench synth;
    auto& page = *synth.page;
    const std::pair<const char*, juce::Component*> children[] = {
        { "osc1", page.oscillator1.get() }, { "osc2", page.oscillator2.get() },   { "deltaCore", page.deltaCore.get() },
        { "routing", page.deltaRouting.get() }, { "filter1", page.filter1.get() }, { "filter2", page.filter2.get() },
        { "env1", page.envelopes1.get() },      { "env2", page.envelopes2.get() }, { "lfoHub", page.lfoHub.get() },
        { "prism1", page.prism1.get() },        { "prism2", page.prism2.get() },
    };
    std::vector<double> seconds (std::size (children), 0.0);
    juce::Image frame (juce::Image::ARGB, 1060, 670, true, juce::SoftwareImageType());

    for (auto _ : state)
    {
        synth.nextFrame();

        for (size_t i = 0; i < std::size (children); ++i)
        {
            auto* child = children[i].second;
            juce::Graphics g (frame);
            g.setOrigin (child->getPosition());
            const auto start = threadCpuSeconds();
            child->paintEntireComponent (g, true);
            seconds[i] += threadCpuSeconds() - start;
        }

        benchmark::ClobberMemory();
    }

    for (size_t i = 0; i < std::size (children); ++i)
        state.counters[children[i].first] = 1000.0 * seconds[i] / (double) state.iterations();
}
BENCHMARK (BM_SynthPageChildPaint)->Unit (benchmark::kMillisecond);

// The Delta core (argument: glow at rest 0 or at full 1) and the routing strip painted
// at 140 px, and an idle core tick with nothing changed.
static void BM_DeltaCorePaint (benchmark::State& state)
{
    OscillatorPanelBench bench;
    auto& parameters = bench.processor->getValueTreeState();
    const float drive = state.range (0) != 0 ? 1.0f : 0.0f;

    for (auto* id : { "DELTA_AMOUNT", "DELTA_FEEDBACK" })
        parameters.getParameter (id)->setValueNotifyingHost (drive);

    DeltaCoreComponent core (bench, parameters, bench.sliders);
    core.isOnScreen = [] { return true; };
    core.setBounds (0, 0, 140, 140);

    for (int i = 0; i < 60; ++i)
        core.tick();

    juce::Image frame (juce::Image::ARGB, 140, 140, true, juce::SoftwareImageType());

    for (auto _ : state)
    {
        juce::Graphics g (frame);
        core.paintEntireComponent (g, true);
        benchmark::ClobberMemory();
    }

    bench.sliders.clear();
}
BENCHMARK (BM_DeltaCorePaint)->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);

static void BM_DeltaRoutingPaint (benchmark::State& state)
{
    OscillatorPanelBench bench;
    DeltaRoutingComponent strip (bench, bench.processor->getValueTreeState(), bench.sliders);
    strip.setBounds (0, 0, 140, 140);
    juce::Image frame (juce::Image::ARGB, 140, 140, true, juce::SoftwareImageType());

    for (auto _ : state)
    {
        juce::Graphics g (frame);
        strip.paintEntireComponent (g, true);
        benchmark::ClobberMemory();
    }

    bench.sliders.clear();
}
BENCHMARK (BM_DeltaRoutingPaint)->Unit (benchmark::kMicrosecond);

static void BM_IdleDeltaCoreTick (benchmark::State& state)
{
    OscillatorPanelBench bench;
    DeltaCoreComponent core (bench, bench.processor->getValueTreeState(), bench.sliders);
    core.isOnScreen = [] { return true; };

    for (auto* id : { "DELTA_AMOUNT", "DELTA_FEEDBACK" })
        bench.processor->getValueTreeState().getParameter (id)->setValueNotifyingHost (0.0f);

    for (int i = 0; i < 200; ++i)
        core.tick();

    for (auto _ : state)
        core.tick();

    bench.sliders.clear();
}
BENCHMARK (BM_IdleDeltaCoreTick)->Unit (benchmark::kMicrosecond);

// Merging the grain snapshots of sixteen voices playing oscillator 1's grain field (what a
// shown grain view reads each tick), and one sample slot refresh of a panel in the Sample engine.
static void BM_GrainFieldSnapshotMerge (benchmark::State& state)
{
    OscillatorPanelBench bench;
    auto& processor = *bench.processor;

    for (auto [id, value] : { std::pair { "OSC1_ENGINE_TYPE", 2.0f }, { "OSC1_GRAINFIELD_ENABLE", 1.0f }, { "OSC1_UNISON_VOICES", 1.0f }, { "OSC1_GRAIN_DENSITY", 60.0f }, { "OSC1_GRAIN_SIZE_MS", 200.0f } })
        processor.getValueTreeState().getParameter (id)->setValueNotifyingHost (
            processor.getValueTreeState().getParameter (id)->convertTo0to1 (value));

    processor.getVoices().getSampleSourceSlot (0).publish (std::make_shared<ORVANE::Sampling::SampleAsset> (benchSampleAsset()));
    processor.publishSampleSourcesToVoices();
    processor.prepareToPlay (48000.0, 256);
    int watcher = 0;
    setGrainFieldTelemetryWatch (processor, 1, &watcher, true);

    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer notes;

    for (int note = 0; note < 16; ++note)
        notes.addEvent (juce::MidiMessage::noteOn (1, 40 + note, 0.8f), note);

    for (int block = 0; block < 40; ++block)
    {
        processor.processBlock (buffer, notes);
        notes.clear();
    }

    GrainDisplaySnapshot merged;

    // A block between merges keeps every voice's record fresh (a stale one is skipped).
    for (auto _ : state)
    {
        state.PauseTiming();
        processor.processBlock (buffer, notes);
        state.ResumeTiming();
        benchmark::DoNotOptimize (collectGrainFieldSnapshot (processor, 1, merged));
    }

    state.counters["grains"] = (double) merged.grainEntries;
    setGrainFieldTelemetryWatch (processor, 1, &watcher, false);
    processor.releaseResources();
}
BENCHMARK (BM_GrainFieldSnapshotMerge)->Unit (benchmark::kMicrosecond);

static void BM_SampleSlotRefresh (benchmark::State& state)
{
    OscillatorPanelBench bench;
    auto& parameters = bench.processor->getValueTreeState();
    parameters.getParameter ("OSC1_ENGINE_TYPE")->setValueNotifyingHost (parameters.getParameter ("OSC1_ENGINE_TYPE")->convertTo0to1 (2.0f));
    bench.processor->getVoices().getSampleSourceSlot (0).publish (std::make_shared<ORVANE::Sampling::SampleAsset> (benchSampleAsset()));
    auto panel = bench.makePanel (1);

    for (auto _ : state)
        panel->refreshSampleSlot();

    bench.dropPanel (panel);
}
BENCHMARK (BM_SampleSlotRefresh)->Unit (benchmark::kMicrosecond);
