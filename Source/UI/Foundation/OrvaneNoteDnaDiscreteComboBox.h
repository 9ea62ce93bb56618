#pragma once

#include "NoteDnaDiscreteBinding.h"
#include "OrvaneDropdown.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/*  A combo box of a choice parameter that writes per-note locks while Note DNA WRITE is armed,
    on a plain combo box or on the editor's drop-down.

    WRITE off, or a parameter that is not a discrete Note DNA target: exactly a juce::ComboBox.
    WRITE armed: a press opens the Note DNA menu of the parameter's choices (the note's current
    choice ticked) instead of the normal pop-up, and the chosen item is written as the note's
    lock in one undo step; a mouse-wheel notch writes the previous or next choice at once. A
    refused press (no note selected, the note full) opens nothing; the write gesture has shown
    why. Either way the box keeps showing the parameter's own choice. Message thread only.
*/
template <typename Box>
class NoteDnaDiscreteChoiceBox : public Box
{
public:
    explicit NoteDnaDiscreteChoiceBox (const juce::String& name = {});
    ~NoteDnaDiscreteChoiceBox() override;

    /** Binds the box to its parameter (pages call it after creating the box). */
    void setNoteDnaBinding (CopperWrenAudioProcessor* processor, juce::AudioProcessorValueTreeState* state,
                            const juce::String& parameterId);

    void mouseDown (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

    /** The Note DNA menu: one item per choice of the parameter (id = index + 1), the displayed
        choice ticked. Empty when the parameter is not a choice parameter.
    */
    juce::PopupMenu buildNoteDnaMenu() const;

    /** Acts on the menu's answer: a chosen item is written and the write ends (a refused one is
        cancelled); a dismissed menu (0) ends the write without writing. Then re-synchronises.
    */
    void handleNoteDnaMenuResult (int itemId);

    /** Selects the parameter's own choice without notification. */
    void resynchronise();

    NoteDnaDiscreteBinding& getNoteDnaBinding() noexcept { return binding; }

protected:
    /** Shows the menu asynchronously for this box and answers through the callback (0 when
        dismissed). Overridable where no menu can be shown.
    */
    virtual void launchNoteDnaMenu (juce::PopupMenu menu, std::function<void (int)> onResult);

private:
    static constexpr const char* actionName = "Note DNA Discrete Choice";

    bool isBoundToParameter() const noexcept;
    void openNoteDnaMenu();

    juce::AudioProcessorValueTreeState* parameterState = nullptr;
    juce::String parameterId;
    NoteDnaDiscreteBinding binding;

    JUCE_DECLARE_NON_COPYABLE (NoteDnaDiscreteChoiceBox)
};

extern template class NoteDnaDiscreteChoiceBox<juce::ComboBox>;
extern template class NoteDnaDiscreteChoiceBox<OrvaneDropdown>;

class OrvaneNoteDnaDiscreteComboBox : public NoteDnaDiscreteChoiceBox<juce::ComboBox>
{
public:
    using NoteDnaDiscreteChoiceBox::NoteDnaDiscreteChoiceBox;

private:
    JUCE_LEAK_DETECTOR (OrvaneNoteDnaDiscreteComboBox)
};

/** The same on the editor's eased drop-down (OrvaneDropdown). */
class OrvaneNoteDnaDiscreteDropdown : public NoteDnaDiscreteChoiceBox<OrvaneDropdown>
{
public:
    using NoteDnaDiscreteChoiceBox::NoteDnaDiscreteChoiceBox;

    /** Binds the drop-down to its parameter. */
    void bindNoteDnaTarget (CopperWrenAudioProcessor& processor, juce::AudioProcessorValueTreeState& state, const juce::String& id)
    {
        setNoteDnaBinding (&processor, &state, id);
    }

    /** Selects the parameter's own choice without notification. */
    void syncSelectionFromBinding() { resynchronise(); }

private:
    JUCE_LEAK_DETECTOR (OrvaneNoteDnaDiscreteDropdown)
};
