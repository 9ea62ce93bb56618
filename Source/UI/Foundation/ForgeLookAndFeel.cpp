#include "ForgeLookAndFeel.h"

#include "EmbeddedFonts.h"

// The V4 sizes, in Rajdhani.

juce::Font ForgeLookAndFeel::getTextButtonFont (juce::TextButton&, int buttonHeight)
{
    return EmbeddedFonts::makeFont (EmbeddedFonts::rajdhani, juce::jmin (16.0f, (float) buttonHeight * 0.6f));
}

juce::Font ForgeLookAndFeel::getLabelFont (juce::Label& label)
{
    return EmbeddedFonts::makeFont (EmbeddedFonts::rajdhani, label.getFont().getHeight(), label.getFont().getStyleFlags());
}

juce::Font ForgeLookAndFeel::getPopupMenuFont()
{
    return EmbeddedFonts::makeFont (EmbeddedFonts::rajdhani, 17.0f);
}

juce::Font ForgeLookAndFeel::getComboBoxFont (juce::ComboBox& box)
{
    return EmbeddedFonts::makeFont (EmbeddedFonts::rajdhani, juce::jmin (16.0f, (float) box.getHeight() * 0.85f));
}
