/*
 * Turns presses and wheel notches on a choice box into per-note writes when a gesture starts, and
 * passes them to the base box otherwise. A press leaves the gesture open while an asynchronous
 * menu is up, and the menu's answer writes the choice and closes it; a notch opens, writes and
 * closes within one call. After a gesture the box is set back to the parameter's own choice, since
 * the written value belongs to the note.
 */
#include "OrvaneNoteDnaDiscreteComboBox.h"

#include "NoteDnaWriteGesture.h"

template <typename Box>
NoteDnaDiscreteChoiceBox<Box>::NoteDnaDiscreteChoiceBox (const juce::String& name)
{
    this->setName (name);
}

template <typename Box>
NoteDnaDiscreteChoiceBox<Box>::~NoteDnaDiscreteChoiceBox() = default;

template <typename Box>
void NoteDnaDiscreteChoiceBox<Box>::setNoteDnaBinding (CopperWrenAudioProcessor* processor,
                                                       juce::AudioProcessorValueTreeState* state,
                                                       const juce::String& id)
{
    parameterState = state;
    parameterId = id;
    binding.set (processor, state, id);
}

template <typename Box>
bool NoteDnaDiscreteChoiceBox<Box>::isBoundToParameter() const noexcept
{
    return parameterState != nullptr && parameterId.isNotEmpty();
}

template <typename Box>
void NoteDnaDiscreteChoiceBox<Box>::mouseDown (const juce::MouseEvent& e)
{
    if (this->isEnabled() && isBoundToParameter())
    {
        const auto result = binding.beginGesture (this, actionName);

        if (result == NoteDnaWriteGesture::Capturing)
        {
            // The gesture stays open past this return; handleNoteDnaMenuResult closes it when the
            // menu answers.
            openNoteDnaMenu();
            return;
        }

        if (result == NoteDnaWriteGesture::Rejected)
        {
            // No menu will answer for a refused press, so the gesture is closed here.
            binding.endGesture();
            resynchronise();
            return;
        }
    }

    Box::mouseDown (e);
}

template <typename Box>
void NoteDnaDiscreteChoiceBox<Box>::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    const auto result = isBoundToParameter() ? binding.beginGesture (this, actionName) : (int) NoteDnaWriteGesture::NotStarted;

    if (result == NoteDnaWriteGesture::NotStarted)
    {
        Box::mouseWheelMove (e, wheel);
        return;
    }

    if (result == NoteDnaWriteGesture::Capturing && this->getNumItems() > 0)
    {
        // A notch up steps to the previous choice, as the framework's own wheel handling does.
        const auto step = wheel.deltaY >= 0.0f ? -1 : 1;
        // With four choices and index 3 displayed, a notch down asks for 4 and is clamped to 3;
        // the write is still made.
        const auto index = juce::jlimit (0, this->getNumItems() - 1, binding.getDisplayedValue() + step);

        if (! binding.writeValue (index))
        {
            binding.cancelGesture();
            resynchronise();
            return;
        }
    }

    binding.endGesture();
    resynchronise();
}

template <typename Box>
juce::PopupMenu NoteDnaDiscreteChoiceBox<Box>::buildNoteDnaMenu() const
{
    juce::PopupMenu menu;
    const auto* choice = parameterState != nullptr
                             ? dynamic_cast<const juce::AudioParameterChoice*> (parameterState->getParameter (parameterId))
                             : nullptr;

    if (choice == nullptr)
        return menu;

    // Outside a capture the tick falls back to the parameter's own index.
    const auto displayed = binding.getState() == NoteDnaDiscreteBinding::Capturing ? binding.getDisplayedValue()
                                                                                   : binding.getParameterValue();

    for (int i = 0; i < choice->choices.size(); ++i)
        menu.addItem (i + 1, choice->choices[i], true, i == displayed);

    return menu;
}

template <typename Box>
void NoteDnaDiscreteChoiceBox<Box>::handleNoteDnaMenuResult (int itemId)
{
    // Item 3 writes index 2. A dismissed menu, or a gesture that is no longer capturing, skips the
    // write and goes to endGesture.
    if (itemId > 0 && binding.getState() == NoteDnaDiscreteBinding::Capturing && ! binding.writeValue (itemId - 1))
        binding.cancelGesture();
    else
        binding.endGesture();

    resynchronise();
}

template <typename Box>
void NoteDnaDiscreteChoiceBox<Box>::resynchronise()
{
    // The parameter's index is turned into the id of the item at that position, clamped in case
    // the box holds fewer items than the parameter has choices.
    if (this->getNumItems() > 0)
        this->setSelectedId (this->getItemId (juce::jlimit (0, this->getNumItems() - 1, binding.getParameterValue())), juce::dontSendNotification);
}

template <typename Box>
void NoteDnaDiscreteChoiceBox<Box>::openNoteDnaMenu()
{
    auto menu = buildNoteDnaMenu();

    // An empty menu offers nothing to choose, so the gesture is closed without writing.
    if (menu.getNumItems() == 0)
    {
        binding.endGesture();
        resynchronise();
        return;
    }

    // The menu answers later, when the box may already be deleted; the safe pointer then reads
    // null and the answer is dropped.
    juce::Component::SafePointer<NoteDnaDiscreteChoiceBox> safeThis (this);
    launchNoteDnaMenu (std::move (menu), [safeThis] (int itemId) {
        if (auto* box = safeThis.getComponent())
            box->handleNoteDnaMenuResult (itemId);
    });
}

template <typename Box>
void NoteDnaDiscreteChoiceBox<Box>::launchNoteDnaMenu (juce::PopupMenu menu, std::function<void (int)> onResult)
{
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this).withDeletionCheck (*this), std::move (onResult));
}

template class NoteDnaDiscreteChoiceBox<juce::ComboBox>;
template class NoteDnaDiscreteChoiceBox<OrvaneDropdown>;
