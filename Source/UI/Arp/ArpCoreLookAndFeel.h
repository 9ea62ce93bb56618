#pragma once

#include "ArpCoreDrawing.h"

#include <functional>

namespace OrvaneUI::ArpCore
{
/*  The look-and-feel of the arpeggiator page's buttons, toggles, captions and sliders. Controls
    choose a variant through component properties read on every paint or layout call:
    "arpCoreSmall" (labels, presence only: the small bold caption font), "arpCoreFooterLinear",
    "arpCoreTextX" and "arpCoreTextW" (a linear slider with its value box under a 45 px track),
    "arpCorePower" (a toggle drawn as a power switch) and "arpCoreQuiet" (a text button with a
    neutral outline). Its owner overwrites palette before painting; rotary sliders and every
    other widget are LookAndFeel_V4's. Message thread.
*/
class LookAndFeel : public juce::LookAndFeel_V4
{
public:
    LookAndFeel();
    ~LookAndFeel() override;

    ArpCorePalette palette;

    /** Whether a control or one of its children has keyboard focus (a seam for tests; JUCE's
        focus state when empty).
    */
    std::function<bool (const juce::Component&)> focusTest;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour, bool highlighted,
                               bool down) override;
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool highlighted, bool down) override;
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool highlighted, bool down) override;
    juce::Font getLabelFont (juce::Label&) override;
    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;
    juce::Label* createSliderTextBox (juce::Slider&) override;
    juce::Slider::SliderLayout getSliderLayout (juce::Slider&) override;

private:
    bool hasFocusWithin (const juce::Component&) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LookAndFeel)
};
} // namespace OrvaneUI::ArpCore
