#pragma once

#include "DeltaLookAndFeel.h"
#include "UI/Foundation/PanelBase.h"
#include "UI/Modulation/ModulatableKnob.h"

#include <array>
#include <memory>

/*  The FM routing strip under the Delta core: four modulatable knobs for the FM depths between
    oscillators A and B and the Delta modulator (A-B, B-A, D-A, D-B), each labelled with its
    path, on an upside-down Delta chassis that glows at a steady half level. The palette follows
    the editor's skin, looked at every 200 ms. Message thread.
*/
class DeltaRoutingComponent final : public juce::Component
    , public juce::SettableTooltipClient
    , private juce::Timer
{
public:
    DeltaRoutingComponent (ModulatableKnobContext& editor, juce::AudioProcessorValueTreeState& state,
                           PanelBase::SliderAttachments& attachments);
    ~DeltaRoutingComponent() override;

    /** Installs the palette of the editor's active skin when the skin changed. */
    void refreshSkin();

    void paint (juce::Graphics&) override;
    void resized() override;
    void parentHierarchyChanged() override;
    /** A new skin reaches the chassis with the editor's look-and-feel change, not a tick later. */
    void lookAndFeelChanged() override { refreshSkin(); }

    DeltaLookAndFeel lookAndFeel;

    /** A-B, B-A, D-A, D-B. */
    std::array<std::unique_ptr<ModulatableKnob>, 4> knobs;
    static constexpr const char* labels[] = { "A-B", "B-A", "D-A", "D-B" };

    const juce::String& getSkinId() const noexcept { return skinId; }
    juce::Rectangle<float> getChassisBounds() const noexcept { return chassisBounds; }

private:
    void timerCallback() override;

    ModulatableKnobContext& editor;
    juce::String skinId;
    juce::Rectangle<float> chassisBounds;
    juce::Colour pageLabelColour { juce::Colours::white }; // the labels beside the chassis
    juce::uint32 frameMs = 0; // the chassis breathes with the time of the last tick

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DeltaRoutingComponent)
};
