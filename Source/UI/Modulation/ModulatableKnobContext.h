#pragma once

namespace juce
{
class Component;
}
class CopperWrenAudioProcessor;
class ModulationManager;
class OrvaneNativeReadoutOverlay;
struct SkinDescriptor;

/** What a modulatable knob needs of the editor around it. The editor is one; tests give their
    own. Everything it hands out outlives the knobs.
*/
class ModulatableKnobContext
{
public:
    virtual ~ModulatableKnobContext() = default;

    virtual CopperWrenAudioProcessor& getSynthProcessor() = 0;
    virtual ModulationManager& getModulationManager() = 0;

    /** The component that hosts the knobs' pop-ups and readouts (the editor). */
    virtual juce::Component& getPopupParent() = 0;

    virtual const SkinDescriptor* getActiveSkin() const = 0;

    /** The one readout overlay the knobs share. */
    virtual OrvaneNativeReadoutOverlay& getKnobReadoutOverlay() = 0;
};
