#pragma once

#include "NoteDnaDiscreteBinding.h"

#include <juce_gui_basics/juce_gui_basics.h>

/*  Buttons of an on/off parameter that write per-note locks while Note DNA WRITE is armed.

    WRITE off, or a parameter that is not a discrete Note DNA target: exactly the framework
    button. WRITE armed: a click writes the opposite of the note's current state as the note's
    lock (one undo step), and the button keeps showing the parameter's own state; a refused
    click (no note selected, the note full) changes nothing, and the write gesture has shown
    why. The toggle and the text button share this behaviour. Message thread only.
*/
template <typename ButtonType>
class NoteDnaDiscreteButton : public ButtonType
{
public:
    using ButtonType::ButtonType;

    /** Binds the button to its parameter (pages call it after creating the button). */
    void setNoteDnaBinding (CopperWrenAudioProcessor* processor, juce::AudioProcessorValueTreeState* state,
                            const juce::String& parameterId);

    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    NoteDnaDiscreteBinding& getNoteDnaBinding() noexcept { return binding; }

private:
    static constexpr const char* actionName = "Note DNA Discrete Toggle";

    NoteDnaDiscreteBinding binding;
    bool bound = false;
    bool gestureClick = false; // this press belongs to a Note DNA write
    bool passThrough = false;  // this press went to the framework button
};

class OrvaneNoteDnaDiscreteToggleButton : public NoteDnaDiscreteButton<juce::ToggleButton>
{
public:
    using NoteDnaDiscreteButton<juce::ToggleButton>::NoteDnaDiscreteButton;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvaneNoteDnaDiscreteToggleButton)
};

class OrvaneNoteDnaDiscreteTextButton : public NoteDnaDiscreteButton<juce::TextButton>
{
public:
    using NoteDnaDiscreteButton<juce::TextButton>::NoteDnaDiscreteButton;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvaneNoteDnaDiscreteTextButton)
};

extern template class NoteDnaDiscreteButton<juce::ToggleButton>;
extern template class NoteDnaDiscreteButton<juce::TextButton>;
