#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/*  The look-and-feel of the compact panels that draw the standard widgets in the product's
    own face: the source dock, the route nodes and the living matrix page hold one each and set
    it on themselves, so that their buttons, labels, boxes and menus inherit it.

    Today it is a plain LookAndFeel_V4 whose widget texts are Rajdhani (pinned through
    EmbeddedFonts::makeFont); the Forge page's palette joins it with that page. Message thread
    only.
*/
class ForgeLookAndFeel : public juce::LookAndFeel_V4
{
public:
    ForgeLookAndFeel() = default;

    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    juce::Font getLabelFont (juce::Label&) override;
    juce::Font getPopupMenuFont() override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;

    JUCE_DECLARE_NON_COPYABLE (ForgeLookAndFeel)
};
