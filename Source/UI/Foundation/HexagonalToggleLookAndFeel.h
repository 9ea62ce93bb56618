#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Draws toggle buttons as hexagons showing a small waveform icon chosen by the button's text
    ("VA" a ramp, "WT" a sine period, "FORGE" a V; other texts no icon) instead of the text.
    On: the hexagon filled in the accent (the parent look-and-feel's thumb colour) at 0.7 with
    a white icon; off: a grey outline with a light grey icon. Hover and press look the same.
*/
class HexagonalToggleLookAndFeel : public juce::LookAndFeel_V4
{
public:
    HexagonalToggleLookAndFeel() = default;

    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool shouldDrawButtonAsHighlighted,
                           bool shouldDrawButtonAsDown) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HexagonalToggleLookAndFeel)
};
