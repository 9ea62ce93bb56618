/*
 * Gives pages one way to show a control, style it and bind it to a parameter. Each add method
 * prepares the control first and creates its attachment afterwards, storing it in a list that the
 * page only references.
 */
#include "PanelBase.h"

#include "UI/Modulation/ModulatableKnob.h"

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
    // Must precede the attachment, which selects an item from the parameter's value and the number
    // of items: with five items, a normalised 0.5 selects the third. The texts should therefore
    // match the parameter's choices in number and order. Ids start at 1 because 0 means no
    // selection.
    comboBox.addItemList (itemTexts, 1);
    comboBoxAttachments.push_back (
        std::make_unique<juce::AudioProcessorValueTreeState::ComboBoxAttachment> (parameterState, parameterId, comboBox));
}

void PanelBase::addParameterKnob (juce::Slider& slider, juce::Label& caption, const juce::String& captionText,
                                  bool withTextBox, const juce::String& parameterId)
{
    addAndMakeVisible (slider);
    addAndMakeVisible (caption);
    setupPanelLabel (caption, captionText);
    configureRotarySlider (slider, withTextBox);
    // The attachment also gives the slider the parameter's range and current value, so no range is
    // set here.
    sliderAttachments.push_back (
        std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (parameterState, parameterId, slider));

    // A plain slider fails the cast and simply gets no modulation target.
    if (auto* knob = dynamic_cast<ModulatableKnob*> (&slider))
        knob->setModulationTarget (parameterId, captionText);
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
