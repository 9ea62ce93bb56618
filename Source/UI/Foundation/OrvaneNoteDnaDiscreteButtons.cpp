/*
 * Sends a press of an on/off button either to a per-note write gesture or to the framework button,
 * and remembers the route so that the release follows it. The press opens the gesture without
 * writing; the release writes the flipped value and closes it. The button is then set back to the
 * parameter's own state.
 */
#include "OrvaneNoteDnaDiscreteButtons.h"

#include "NoteDnaWriteGesture.h"

template <typename ButtonType>
void NoteDnaDiscreteButton<ButtonType>::setNoteDnaBinding (CopperWrenAudioProcessor* processor,
                                                           juce::AudioProcessorValueTreeState* state,
                                                           const juce::String& parameterId)
{
    binding.set (processor, state, parameterId);
    bound = binding.isBound();
}

template <typename ButtonType>
void NoteDnaDiscreteButton<ButtonType>::mouseDown (const juce::MouseEvent& e)
{
    gestureClick = passThrough = false;

    // A refusal also counts as started, which keeps the press from the framework button and so
    // from toggling the parameter.
    if (bound && this->isEnabled() && binding.beginGesture (this, actionName) != NoteDnaWriteGesture::NotStarted)
    {
        gestureClick = true;
        return;
    }

    passThrough = true;
    ButtonType::mouseDown (e);
}

template <typename ButtonType>
void NoteDnaDiscreteButton<ButtonType>::mouseUp (const juce::MouseEvent& e)
{
    if (passThrough)
    {
        ButtonType::mouseUp (e);
        passThrough = false;
        return;
    }

    if (! gestureClick)
        return;

    if (binding.getState() == NoteDnaDiscreteBinding::Capturing)
    {
        // A displayed 0 writes 1 and a displayed 1 writes 0; if the write is refused, the gesture
        // is cancelled rather than ended.
        if (binding.writeValue (binding.getDisplayedValue() == 0 ? 1 : 0))
            binding.endGesture();
        else
            binding.cancelGesture();
    }
    else if (binding.getState() == NoteDnaDiscreteBinding::Rejected)
    {
        binding.endGesture();
    }

    this->setToggleState (binding.getParameterValue() != 0, juce::dontSendNotification);
    gestureClick = false;
}

template class NoteDnaDiscreteButton<juce::ToggleButton>;
template class NoteDnaDiscreteButton<juce::TextButton>;
