/*
 * Fills, binds, styles and enables the controls it is handed, leaving ownership of the attachments
 * with the caller's lists. Binding puts the control into its parent first and attaches it last,
 * once its items are in place. forceEnvelopePlayMode is the one function here that itself sets a
 * parameter value.
 */
#include "EnvelopeControlBindings.h"

#include "Parameters/ParameterFactories.h"

namespace orvane::envelopes
{

juce::StringArray makePlayModeItems (bool lfoModesAvailable, bool shortLabels)
{
    if (! lfoModesAvailable)
        return { "Env" };

    return shortLabels ? juce::StringArray { "Env", "Retrig", "Sync" } : juce::StringArray { "Env", "LFO Retrig", "LFO Sync" };
}

void fillPlayModeCombo (juce::ComboBox& box, bool lfoModesAvailable, bool shortLabels)
{
    box.clear (juce::dontSendNotification);
    box.addItemList (makePlayModeItems (lfoModesAvailable, shortLabels), 1);
}

juce::StringArray makeSyncDivisionItems()
{
    return orvane::params::SharedChoiceLists::build().syncChoices;
}

void attachSliderToParameter (juce::AudioProcessorValueTreeState& state, PanelBase::SliderAttachments& attachments,
                              juce::Slider& slider, juce::Component& parent, const juce::String& parameterId)
{
    parent.addAndMakeVisible (slider);

    // Without the parameter the slider is still shown, but moves nothing.
    if (state.getParameter (parameterId) != nullptr)
        attachments.push_back (std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (state, parameterId, slider));
}

void attachComboBoxToParameter (juce::AudioProcessorValueTreeState& state, PanelBase::ComboBoxAttachments& attachments,
                                juce::ComboBox& box, juce::Component& parent, const juce::String& parameterId,
                                const juce::StringArray& items)
{
    parent.addAndMakeVisible (box);
    box.addItemList (items, 1);

    // Attached after the items are added, because the attachment picks its selection from the
    // number of items in the box.
    if (state.getParameter (parameterId) != nullptr)
        attachments.push_back (std::make_unique<juce::AudioProcessorValueTreeState::ComboBoxAttachment> (state, parameterId, box));
}

void styleEnvelopeComboBox (juce::ComboBox& box, const SkinPalette& palette)
{
    box.setColour (juce::ComboBox::backgroundColourId, palette.field);
    box.setColour (juce::ComboBox::textColourId, palette.text);
    box.setColour (juce::ComboBox::outlineColourId, palette.outline.withAlpha ((juce::uint8) 0x59));
    box.setColour (juce::ComboBox::arrowColourId, palette.accent);
}

void setControlActive (juce::Component& component, bool active)
{
    component.setEnabled (active);
    // With both flags false, clicks pass through to whatever lies behind the component.
    component.setInterceptsMouseClicks (active, active);
}

void centreComboText (juce::ComboBox& box)
{
    box.setJustificationType (juce::Justification::centred);
}

bool forceEnvelopePlayMode (int envelope, const std::atomic<float>* modeSwitch, const std::atomic<float>* playMode,
                            juce::RangedAudioParameter* playModeParameter)
{
    if (envelope != 0)
        return false;

    if (modeSwitch == nullptr || playMode == nullptr || playModeParameter == nullptr)
        return false;

    // Both LFO modes, raw 1 and 2, pass the 0.5 test. After a reset the value reads 0, so the next
    // call returns false and callers do not loop.
    if (! (modeSwitch->load() > 0.5f && playMode->load() > 0.5f))
        return false;

    // The value is normalised: 0 is the first choice, "Env".
    playModeParameter->setValueNotifyingHost (0.0f);
    return true;
}

} // namespace orvane::envelopes
