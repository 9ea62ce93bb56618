#include "PanelBase.h"

namespace
{
constexpr float captionHeight = 12.0f;
constexpr int textBoxWidth = 50, textBoxHeight = 20;
} // namespace

PanelBase::PanelBase (juce::AudioProcessorValueTreeState& state, SliderAttachments& sliders, ComboBoxAttachments& comboBoxes,
                      ButtonAttachments& buttons)
    : parameterState (state), sliderAttachments (sliders), comboBoxAttachments (comboBoxes), buttonAttachments (buttons)
{
}

void PanelBase::addAttachedComboBox (juce::ComboBox& comboBox, const juce::StringArray& itemTexts, const juce::String& parameterId)
{
    addAndMakeVisible (comboBox, -1);
    comboBox.addItemList (itemTexts, 1);
    comboBoxAttachments.push_back (
        std::make_unique<juce::AudioProcessorValueTreeState::ComboBoxAttachment> (parameterState, parameterId, comboBox));
}

void setupPanelLabel (juce::Label& label, const juce::String& text)
{
    label.setText (text, juce::dontSendNotification);
    label.setJustificationType (juce::Justification::centred);
    label.setColour (juce::Label::textColourId, juce::Colours::white);
    label.setFont (juce::Font (captionHeight, juce::Font::plain));
}

void configureRotarySlider (juce::Slider& slider, bool withTextBox)
{
    slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    slider.setColour (juce::Slider::textBoxTextColourId, juce::Colours::white);

    if (withTextBox)
        slider.setTextBoxStyle (juce::Slider::TextBoxBelow, false, textBoxWidth, textBoxHeight);
    else
        slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
}
