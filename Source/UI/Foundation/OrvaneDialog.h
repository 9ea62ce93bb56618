#pragma once

#include "UI/Foundation/SkinColourScheme.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

/*  The product's own modal dialog: a card over a dimmed host component, painted in the host's
    skin, with a title (and its icon in a column of its own), a message, at most one text field
    and a row of buttons. Every question and message of the editor goes through it; JUCE's stock
    alert window is not used.

    A dialog lives as a child of its host, covering it; it takes the keyboard focus, maps each
    button's key to the button and answers once, with the chosen button's result and the text
    field's contents, then removes itself. Message thread only.
*/
class OrvaneDialog final : public juce::Component
    , private juce::ComponentListener
{
public:
    /** What a dialog shows: a title, a message, an icon, buttons with their results and keys,
        and optionally one text field.
    */
    struct Request
    {
        struct Button
        {
            juce::String text;
            int result = 0;
            juce::KeyPress key;
        };

        juce::String title, message;
        juce::MessageBoxIconType icon = juce::MessageBoxIconType::NoIcon;
        std::vector<Button> buttons;
        juce::String textFieldName, textFieldText; // no text field when the name is empty
    };

    /** The chosen button's result and the text field's contents. */
    using Callback = std::function<void (int result, const juce::String& text)>;

    /** Opens a dialog over the host, as its child. The dialog deletes itself once answered, or
        with the host (answering 0 then). Returns the dialog.
    */
    static OrvaneDialog* show (juce::Component& host, const Request& request, Callback onAnswer);

    OrvaneDialog (const Request& request, Callback onAnswer);
    ~OrvaneDialog() override;

    /** Answers as the button of that result would (the text field's contents go along) and
        removes the dialog from its host; later calls do nothing.
    */
    void answer (int result);

    const Request& getRequest() const noexcept { return request; }
    juce::TextEditor* getTextField() noexcept { return textField.get(); }
    juce::TextButton* getButton (int index) noexcept;

    /** The card, the icon and the title, in the dialog's coordinates (for layout checks). */
    juce::Rectangle<int> getCardBounds() const noexcept { return card; }
    juce::Rectangle<int> getIconBounds() const noexcept { return iconArea; }
    juce::Rectangle<int> getTitleBounds() const noexcept { return titleArea; }

    //==============================================================================
    void paint (juce::Graphics&) override;
    void resized() override;
    bool keyPressed (const juce::KeyPress&) override;
    void parentSizeChanged() override;
    void visibilityChanged() override;
    void mouseDown (const juce::MouseEvent&) override;

private:
    void componentBeingDeleted (juce::Component&) override;
    const SkinColourScheme& scheme() const;
    int measureMessageHeight (int width) const;

    Request request;
    Callback onAnswer;
    juce::Component* host = nullptr;
    bool answered = false;
    std::unique_ptr<juce::TextEditor> textField;
    std::vector<std::unique_ptr<juce::TextButton>> buttons;
    juce::Rectangle<int> card, iconArea, titleArea, messageArea;
    juce::Font titleFont, messageFont;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvaneDialog)
};
