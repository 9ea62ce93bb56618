#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A label that keeps each line of its text on one line, however narrow it is laid out: its
    font shrinks from the preferred height until every line fits the label's width and all
    lines its height, never below minimumFontHeight (a line still too long is then squeezed
    as the look-and-feel squeezes any label's). Refitted when the text or the size changes.
    Message thread.
*/
class LineFittedLabel : public juce::Label
{
public:
    static constexpr float minimumFontHeight = 9.0f;

    LineFittedLabel();

    /** The height (in pixels) the font takes when the lines fit at it. */
    void setPreferredFontHeight (float heightPixels);

    /** The tallest height from preferredHeight down to minimumFontHeight, in half pixels, at
        which each line of text in the font fits the width and all lines fit the height.
    */
    static float fitFontHeight (const juce::Font& font, const juce::String& text, juce::Rectangle<int> area, float preferredHeight);

    void resized() override;

private:
    void textWasChanged() override;
    void refit();

    float preferredFontHeight = 15.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LineFittedLabel)
};
