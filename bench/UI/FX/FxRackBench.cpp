#include "Processor/CopperWrenAudioProcessor.h"
#include "UI/Editor/CopperWrenAudioProcessorEditor.h"
#include "UI/FX/FXBayCard.h"
#include "UI/FX/RorizorozFXModuleBase.h"
#include "UI/FX/RorizorozPanel.h"
#include "UI/FX/RorizorozRackTypes.h"

#include <benchmark/benchmark.h>

namespace
{
const SkinDescriptor& lightSkin()
{
    for (const auto& skin : getSkinCatalogue())
        if (resolveSkinColourScheme (skin).isLightScheme())
            return skin;

    return getSkinCatalogue().front();
}

template <typename Paint>
void paintFrames (benchmark::State& state, juce::Component& component, Paint&& paint)
{
    juce::Image frame (juce::Image::ARGB, component.getWidth(), component.getHeight(), true, juce::SoftwareImageType());

    for (auto _ : state)
    {
        juce::Graphics g (frame);
        paint (g);
        benchmark::ClobberMemory();
    }
}
} // namespace

// One bay card of 172 x 64 with a count badge, selected (the richest state); argument 1 = light skin.
static void BM_PaintBayCard (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    const auto& type = Rorizoroz::rackModuleTypes[2];
    Rorizoroz::FXBayCard card (type.number, type.name, type.subtitle, juce::Colour (type.accent));
    card.setSize (172, 64);
    card.instanceCount = 3;
    card.focusMode = card.isFocusedType = true;
    card.lightSkin = state.range (0) == 1;
    card.rackColours = resolveSkinColourScheme (lightSkin()).fxRack;

    paintFrames (state, card, [&card] (juce::Graphics& g) { card.paintEntireComponent (g, false); });
}
BENCHMARK (BM_PaintBayCard)->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);

// The module card of the panel base at 300 x 200 in the light skin, header and grip included.
static void BM_PaintModuleBaseLight (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    CopperWrenAudioProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    auto& shell = dynamic_cast<CopperWrenAudioProcessorEditor&> (*editor);
    shell.applyTheme (lightSkin().id, 1, false);

    Rorizoroz::RorizorozFXModuleBase panel (shell, "Distortion", "Distortion", 0);
    shell.addAndMakeVisible (panel);
    panel.setBounds (0, 0, 300, 200);
    panel.setHeaderGripHovered (state.range (0) == 1);

    paintFrames (state, panel, [&panel] (juce::Graphics& g) { panel.paintEntireComponent (g, false); });
    shell.removeChildComponent (&panel);
}
BENCHMARK (BM_PaintModuleBaseLight)->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);

namespace
{
/** An editor whose FX page holds eight modules, four of them ORVANE EQs, at 1170 x 600. */
struct RackBench
{
    juce::ScopedJuceInitialiser_GUI gui;
    CopperWrenAudioProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor { processor.createEditor() };
    Rorizoroz::RorizorozPanel& page = *dynamic_cast<Rorizoroz::RorizorozPanel*> (
        dynamic_cast<CopperWrenAudioProcessorEditor&> (*editor).getPage (CopperWrenAudioProcessorEditor::fxPage));

    RackBench()
    {
        page.setSize (1170, 600);

        for (const auto type : { 11, 0, 11, 2, 11, 3, 11 })
            page.addModuleToChain (type, 99);

        page.layoutModules (true);
    }
};
} // namespace

// Adding the eighth module and removing it again (two edits an iteration), each one undo step
// with its snapshot; argument 4 a Chorus, 11 an ORVANE EQ.
static void BM_RackAddAndRemoveModule (benchmark::State& state)
{
    RackBench bench;
    const auto type = state.range (0);

    for (auto _ : state)
    {
        auto* added = bench.page.addModuleToChain ((int) type, 99);
        bench.page.removeModuleFromChain (added);
    }
}
BENCHMARK (BM_RackAddAndRemoveModule)->Arg (4)->Arg (11)->Unit (benchmark::kMillisecond);

static void BM_RackRebuild (benchmark::State& state)
{
    RackBench bench;

    for (auto _ : state)
        bench.page.rebuildFromEngine();
}
BENCHMARK (BM_RackRebuild)->Unit (benchmark::kMillisecond);

static void BM_RackUnchangedBroadcast (benchmark::State& state)
{
    RackBench bench;

    for (auto _ : state)
        bench.page.changeListenerCallback (&bench.processor);
}
BENCHMARK (BM_RackUnchangedBroadcast)->Unit (benchmark::kMicrosecond);

static void BM_PaintRackPage (benchmark::State& state)
{
    RackBench bench;
    paintFrames (state, bench.page, [&bench] (juce::Graphics& g) { bench.page.paintEntireComponent (g, false); });
}
BENCHMARK (BM_PaintRackPage)->Unit (benchmark::kMillisecond);
