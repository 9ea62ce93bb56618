#pragma once

#include "Processor/CopperWrenAudioProcessor.h"
#include "UI/Foundation/CustomLookAndFeel.h"
#include "UI/Foundation/OrvaneNativeReadoutOverlay.h"
#include "UI/Foundation/SkinCatalogue.h"
#include "UI/Modulation/ModulatableKnobContext.h"
#include "UI/Modulation/ModulationManager.h"

#include <memory>

/*  What pages and knobs need of an editor, without the editor: a real processor, the route
    index (made by makeManager once the processor is set up), a host for pop-ups on the first
    skin's look-and-feel and a readout overlay.
*/
struct BenchEditorContext : ModulatableKnobContext
{
    juce::ScopedJuceInitialiser_GUI gui;
    std::unique_ptr<CopperWrenAudioProcessor> processor = std::make_unique<CopperWrenAudioProcessor>();
    std::unique_ptr<ModulationManager> manager;
    juce::Component host;
    OrvaneNativeReadoutOverlay overlay;
    CustomLookAndFeel lookAndFeel;

    BenchEditorContext() { host.setLookAndFeel (&lookAndFeel); }
    ~BenchEditorContext() override { host.setLookAndFeel (nullptr); }

    void makeManager() { manager = std::make_unique<ModulationManager> (processor->getValueTreeState()); }

    CopperWrenAudioProcessor& getSynthProcessor() override { return *processor; }
    ModulationManager& getModulationManager() override { return *manager; }
    juce::Component& getPopupParent() override { return host; }
    const SkinDescriptor* getActiveSkin() const override { return &getSkinCatalogue().front(); }
    OrvaneNativeReadoutOverlay& getKnobReadoutOverlay() override { return overlay; }
};
