#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/*  The Forge page's small RESET button: a faint rounded plate, a thin outline and small
    centred text, all three from the button's text-off colour, so that the page signals states
    by changing that one colour. The down state only deepens the plate. Message thread.
*/
class ResetUtilityButton : public juce::TextButton
{
public:
    ResetUtilityButton() = default;

    void paintButton (juce::Graphics&, bool highlighted, bool down) override;

    /** The alphas of the plate and its outline for a state (disabled wins, then down, then highlighted). */
    static juce::uint8 plateAlpha (bool disabled, bool highlighted, bool down) noexcept;
    static juce::uint8 outlineAlpha (bool disabled, bool highlighted) noexcept;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ResetUtilityButton)
};
