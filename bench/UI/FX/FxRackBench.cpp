#include "Processor/CopperWrenAudioProcessor.h"
#include "UI/Editor/CopperWrenAudioProcessorEditor.h"
#include "UI/FX/FXBayCard.h"
#include "UI/FX/RorizorozFXModuleBase.h"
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
