/*
 * Shows a fixed notice with two buttons whose clicks are handed to callbacks set by the owner. The
 * compact flag, fixed at construction, selects the title and the switch button's text; the layout
 * is the same for both.
 */
#include "StandInGenesisPanel.h"

#include "UI/Foundation/EmbeddedFonts.h"

StandInGenesisPanel::StandInGenesisPanel (bool isCompactPanel) : compact (isCompactPanel)
{
    // Promises that paint covers the whole area, which its fill keeps by forcing the background's
    // alpha to 1.
    setOpaque (true);
    setWantsKeyboardFocus (true);
    switchButton.setButtonText (compact ? "FULL PANEL" : "COMPACT");

    closeButton.onClick = [this]
    {
        // The callback is looked up at click time, so the owner may set it after construction;
        // while it is empty a click does nothing.
        if (onClose)
            onClose();
    };
    switchButton.onClick = [this]
    {
        if (onSwitchPanel)
            onSwitchPanel();
    };

    addAndMakeVisible (closeButton);
    addAndMakeVisible (switchButton);
}

void StandInGenesisPanel::paint (juce::Graphics& g)
{
    auto& lf = getLookAndFeel();
    const auto background = lf.findColour (juce::ResizableWindow::backgroundColourId);
    const auto text = lf.findColour (juce::Label::textColourId);

    g.fillAll (background.withAlpha (1.0f));
    g.setColour (lf.findColour (juce::ComboBox::outlineColourId).withAlpha (0.8f));
    g.drawRect (getLocalBounds(), 1);

    auto area = getLocalBounds().reduced (16).withTrimmedTop (36);
    g.setColour (text);
    g.setFont (EmbeddedFonts::makeFont (EmbeddedFonts::rajdhani, 22.0f, juce::Font::bold));
    g.drawText (compact ? "GENESIS" : "GENESIS  FULL PANEL", getLocalBounds().reduced (16, 10).removeFromTop (28),
                juce::Justification::centredLeft, true);
    g.setColour (text.withMultipliedAlpha (0.75f));
    g.setFont (EmbeddedFonts::makeFont (EmbeddedFonts::rajdhani, 17.0f));
    g.drawFittedText ("Genesis builds patches from a description of the sound. It is not part of this build.",
                      area.removeFromTop (60), juce::Justification::topLeft, 3);
}

void StandInGenesisPanel::resized()
{
    // Buttons are cut from the right, so order sets position: at width 400, close spans 308 to 388
    // and switch 190 to 300.
    auto top = getLocalBounds().reduced (12, 10).removeFromTop (28);
    closeButton.setBounds (top.removeFromRight (80));
    top.removeFromRight (8);
    switchButton.setBounds (top.removeFromRight (110));
}
