#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Draws the background of push buttons as a glowing hexagon with an arch icon, in the accent
    (the parent look-and-feel's thumb colour) at 0.7: darker while pressed, brighter while
    hovered. The button's own background colour and toggle state are not used; its text, if
    any, is drawn by JUCE afterwards.
*/
class IconicHexLookAndFeel : public juce::LookAndFeel_V4
{
public:
    IconicHexLookAndFeel() = default;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IconicHexLookAndFeel)
};
