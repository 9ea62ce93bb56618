#pragma once

#include "AdvancedEnvelopePanel.h"

#include <array>
#include <memory>

/*  The envelope page: the four envelopes at full size, each in a captioned frame, amplitude and
    filter on the left, modulation 1 and 2 on the right. Every shape an editor commits reaches
    the voices through the processor. The page has no header tab; the editor shows it by name.
    Message thread only.
*/
class WavetableTestPanel final : public PanelBase
{
public:
    WavetableTestPanel (CopperWrenAudioProcessor& processor, ModulatableKnobContext& editor, juce::AudioProcessorValueTreeState& state,
                        SliderAttachments& sliders, ComboBoxAttachments& comboBoxes, ButtonAttachments& buttons);
    ~WavetableTestPanel() override;

    /** The editors in envelope order: amplitude, filter, modulation 1, modulation 2. */
    AdvancedEnvelopePanel& getEditor (int envelope) { return *editors[(size_t) envelope]; }
    juce::GroupComponent& getGroup (int envelope) { return groups[(size_t) envelope]; }

    void applySkin (const SkinDescriptor& skin);

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    CopperWrenAudioProcessor& processor;
    std::array<std::unique_ptr<AdvancedEnvelopePanel>, 4> editors;
    std::array<juce::GroupComponent, 4> groups;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WavetableTestPanel)
};
