#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

/*  The compact arpeggiator strip used outside the arpeggiator page: the power switch "ARP",
    the Mode and Rate boxes, Gate, Swing and Octaves ("OCT") knobs and "OPEN", which asks the
    editor to open the full page. Its controls are bound to the same parameters as the page's,
    so both always show the same values. It owns its attachments; the editor places it and
    decides when it shows. Message thread.
*/
class HeliosMiniPanel : public juce::Component
{
public:
    explicit HeliosMiniPanel (juce::AudioProcessorValueTreeState& state);
    ~HeliosMiniPanel() override;

    /** Called by OPEN when set. */
    std::function<void()> onOpen;

    void paint (juce::Graphics&) override;
    void resized() override;
    void lookAndFeelChanged() override;

    /** The y of each scan line the strip paints at its height. */
    static juce::Array<int> scanLineRows (int height);

private:
    void configureKnob (juce::Slider& knob, std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>& attachment,
                        const juce::String& parameterId);

    juce::AudioProcessorValueTreeState& state;

    juce::Label octLabel;
    juce::ToggleButton arpToggle;
    juce::ComboBox modeBox, rateBox;
    juce::Slider gateKnob, swingKnob, octavesKnob;
    juce::TextButton openButton { "OPEN" };

    // Declared after the controls, so they go first.
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> arpAttachment;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> modeAttachment, rateAttachment;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> gateAttachment, swingAttachment, octavesAttachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HeliosMiniPanel)
};
