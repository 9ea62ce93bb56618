#pragma once

#include "RorizorozFXModuleBase.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

class CopperWrenAudioProcessor;
class ModularFXEngine;

namespace Rorizoroz
{
class RorizorozPanel;

/*  The holder the FX rack places in its chain view for one module of the chain.

    It builds the panel of its module type (numbers as the rack's, RorizorozRackTypes.h), owns
    it and the attachment lists some panels keep outside themselves, forwards the panel's
    header buttons (bypass reaches the FX engine first) and turns a drag that starts on the
    panel's header grip into a reorder request. Type 10 ("Unknown") and numbers outside 0..11
    make an empty component that shows nothing and reports nothing. Message thread only.
*/
class FXModuleComponent final : public juce::Component
{
public:
    using SliderAttachments = std::vector<std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>>;
    using ComboAttachments = std::vector<std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment>>;
    using ButtonAttachments = std::vector<std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment>>;

    /** What a panel is built from. */
    struct PanelArgs
    {
        CopperWrenAudioProcessorEditor& editor;
        CopperWrenAudioProcessor* processor;
        juce::AudioProcessorValueTreeState& state;
        juce::String moduleType;
        int slot;
        SliderAttachments* sliderAttachments;
        ComboAttachments* comboAttachments;
        ButtonAttachments* buttonAttachments;
    };

    using PanelMaker = std::unique_ptr<RorizorozFXModuleBase> (*) (const PanelArgs&);

    /** The engine is only told about bypass clicks and may be null. panelMaker, when given,
        builds the panel of every type that has one in place of the type's own maker.
    */
    FXModuleComponent (RorizorozPanel* owner, CopperWrenAudioProcessorEditor* editor, CopperWrenAudioProcessor* processor,
                       juce::AudioProcessorValueTreeState* state, ModularFXEngine* engine, int slotIndex, int moduleType,
                       PanelMaker panelMaker = nullptr);
    ~FXModuleComponent() override;

    std::function<void (FXModuleComponent*)> onFocusRequested;
    std::function<void (FXModuleComponent*)> onRemoveRequested;
    std::function<void (FXModuleComponent*)> onReorderDragStart;
    std::function<void (FXModuleComponent*)> onBypassChanged;

    /** The chain entry's id ("Delay_3"); set by the rack right after construction. */
    juce::String moduleId;

    int getModuleType() const noexcept { return moduleType; }
    int getSlotIndex() const noexcept { return slotIndex; }
    RorizorozFXModuleBase* getPanel() const noexcept { return panel.get(); }

    /** The maker of a type's panel, null for a type without one. */
    static PanelMaker findPanelMaker (int moduleType) noexcept;

    void resized() override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;

    static constexpr int reorderDragDistance = 5;

private:
    void disarm();

    RorizorozPanel* owner;
    ModularFXEngine* engine;
    int moduleType;
    int slotIndex;
    std::unique_ptr<RorizorozFXModuleBase> panel;
    // Declared after the panel, so they go first: their attachments refer to its controls.
    SliderAttachments sliderAttachments;
    ComboAttachments comboAttachments;
    ButtonAttachments buttonAttachments;
    bool dragArmed = false;
    juce::Point<int> dragStart;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FXModuleComponent)
};
} // namespace Rorizoroz
