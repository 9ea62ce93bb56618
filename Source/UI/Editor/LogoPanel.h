#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The product logo: rendered once into a 400 x 100 image, then drawn stretched to the panel's
    bounds. The image is rendered on the first paint rather than at construction, so that an
    editor that is never painted (a host's check, a closed window) touches no font at all. The
    name is light on the dark skins and in the skin's ink on the light skin (rendered again when
    the skin changes between the two). Message thread.
*/
class LogoPanel : public juce::Component
{
public:
    static constexpr int imageWidth = 400;
    static constexpr int imageHeight = 100;

    LogoPanel();

    /** The rendered logo with the name in that colour (rendering it first when it is not yet). */
    const juce::Image& getLogoImage (juce::Colour nameColour = juce::Colour (0xfff5f5f5));

    void paint (juce::Graphics&) override;

private:
    juce::Image logoImage;
    juce::Colour logoNameColour;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LogoPanel)
};
