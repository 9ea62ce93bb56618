#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A text editor whose caret exists only while it has the keyboard focus, so that search
    fields nobody types into keep no blink timer running.
*/
class FocusCaretTextEditor : public juce::TextEditor
{
public:
    FocusCaretTextEditor() { setCaretVisible (false); }

    void focusGained (FocusChangeType cause) override
    {
        setCaretVisible (true);
        juce::TextEditor::focusGained (cause);
    }

    void focusLost (FocusChangeType cause) override
    {
        juce::TextEditor::focusLost (cause);
        setCaretVisible (false);
    }
};
