#pragma once

#include "UI/Modulation/ModulatableKnobContext.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** A component that stands for the editor around what it holds: it hands out another knob
    context, so components that look for the editor among their parents (to make their knobs)
    find one. Pop-ups go to the other context's parent.
*/
struct KnobContextHost : juce::Component
    , ModulatableKnobContext
{
    explicit KnobContextHost (ModulatableKnobContext& c) : context (c) {}

    CopperWrenAudioProcessor& getSynthProcessor() override { return context.getSynthProcessor(); }
    ModulationManager& getModulationManager() override { return context.getModulationManager(); }
    juce::Component& getPopupParent() override { return context.getPopupParent(); }
    const SkinDescriptor* getActiveSkin() const override { return context.getActiveSkin(); }
    OrvaneNativeReadoutOverlay& getKnobReadoutOverlay() override { return context.getKnobReadoutOverlay(); }

    ModulatableKnobContext& context;
};
