#pragma once

#include "UI/Foundation/SkinColourScheme.h"

#include <juce_gui_basics/juce_gui_basics.h>

/*  Paints the unison mode strip: a bevelled hexagonal bar with an inset track of seven
    segments, the active segment's glowing plate (sliding with the strip's animation), the
    hover outline and the 16-cell voice meter. Any other linear slider it draws as a bar with
    the "Classic" colour, no hover and no meter. Its ten chrome colours start dark;
    applySkin refills them for the light skin. Message thread.
*/
class UnisonModeStripLookAndFeel : public juce::LookAndFeel_V4
{
public:
    UnisonModeStripLookAndFeel();

    /** Writes the light or dark column of the chrome colours. */
    void applySkin (const SkinColourScheme& scheme);

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;

    /** No thumb indent: the strip's segments span its whole width. */
    int getSliderThumbRadius (juce::Slider&) override { return 0; }

    juce::Colour outerFillTop, outerFillBottom, innerFillTop, innerFillBottom, outerOutline, offsetInnerLine,
        cellBackground, cellOutline, separatorDark, separatorLight;

    /** The closed bevelled bar of a rectangle: bevel clamped to 0.45 of its width and half its
        height (0 when negative), points at the middle of both ends.
    */
    static juce::Path makeHexBar (juce::Rectangle<float> area, float bevel);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UnisonModeStripLookAndFeel)
};
