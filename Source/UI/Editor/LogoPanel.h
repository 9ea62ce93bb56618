#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The product logo: rendered once into a 400 x 100 image, then drawn stretched to the panel's
    bounds. Message thread.
*/
class LogoPanel : public juce::Component
{
public:
    static constexpr int imageWidth = 400;
    static constexpr int imageHeight = 100;

    LogoPanel();

    const juce::Image& getLogoImage() const noexcept { return logoImage; }

    void paint (juce::Graphics&) override;

private:
    juce::Image logoImage { juce::Image::ARGB, imageWidth, imageHeight, true };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LogoPanel)
};
