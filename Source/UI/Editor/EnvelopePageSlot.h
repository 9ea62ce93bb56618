#pragma once

#include "StandInPage.h"
#include "UI/Envelopes/WavetableTestPanel.h"

#include <memory>

/*  The editor's slot of the envelope page: the page over a strip that lists the envelope
    parameters no envelope editor binds (a stand-in until their own controls exist), so that
    every automatable envelope parameter stays reachable. Message thread only.
*/
class EnvelopePageSlot final : public juce::Component
{
public:
    EnvelopePageSlot (CopperWrenAudioProcessor& processor, ModulatableKnobContext& editor, PanelBase::SliderAttachments& sliders,
                      PanelBase::ComboBoxAttachments& comboBoxes, PanelBase::ButtonAttachments& buttons);

    WavetableTestPanel& getPage() noexcept { return page; }

    /** The strip of the parameters left over; null when the editors bind every one. */
    StandInPage* getStrip() noexcept { return strip.get(); }

    /** The envelope parameters the page's editors bind: the rest are the strip's. */
    static juce::StringArray unboundParameterIds (const juce::AudioProcessorValueTreeState& state);

    void applySkin (const SkinDescriptor& skin) { page.applySkin (skin); }
    void setHelpHotspot (const juce::String& helpId);
    void setFeatureHelpVisible (bool visible);

    void resized() override;

    static constexpr int stripHeight = 80;

private:
    WavetableTestPanel page;
    std::unique_ptr<StandInPage> strip;
};
