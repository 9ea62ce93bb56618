#include "UI/Oscillator/OscillatorPanel.h"

#include "Processor/CopperWrenAudioProcessor.h"
#include "UI/Foundation/OrvaneNativeReadoutOverlay.h"
#include "UI/Foundation/SkinCatalogue.h"
#include "UI/Modulation/ModulationManager.h"

#include <benchmark/benchmark.h>

#include <memory>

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
