/*
 * Fills its area with a darkened background, a title and a note, and lays a parameter list over
 * them when it is given a state and at least one id. Closing is left to the owner, who is told
 * through onClose.
 */
#include "StandInPanels.h"

#include "Processor/CopperWrenAudioProcessor.h"
#include "UI/Foundation/EmbeddedFonts.h"

//==============================================================================
StandInPerformancePage::StandInPerformancePage (juce::AudioProcessorValueTreeState* state, juce::StringArray parameterIds,
                                                CopperWrenAudioProcessor* processor)
{
    if (state != nullptr && ! parameterIds.isEmpty())
    {
        list = std::make_unique<StandInPage> (*state, "GENOME", std::move (parameterIds), "The performance view is not part of this build.",
                                              processor);
        addAndMakeVisible (*list);
    }

    closeButton.onClick = [this]
    {
        // Read at the click, so the owner may set it after construction or leave it empty.
        if (onClose)
            onClose();
    };
    addAndMakeVisible (closeButton);
}

void StandInPerformancePage::paint (juce::Graphics& g)
{
    auto& lf = getLookAndFeel();
    g.fillAll (lf.findColour (juce::ResizableWindow::backgroundColourId).darker (0.4f));
    g.setColour (lf.findColour (juce::Label::textColourId).withMultipliedAlpha (0.8f));
    g.setFont (EmbeddedFonts::makeFont (EmbeddedFonts::rajdhani, 22.0f, juce::Font::bold));
    // The title ends just above the middle line and the note starts just below it.
    g.drawText ("GENOME", getLocalBounds().withTrimmedBottom (getHeight() - getHeight() / 2 + 4), juce::Justification::centredBottom,
                false);
    g.setFont (EmbeddedFonts::makeFont (EmbeddedFonts::rajdhani, 17.0f));
    g.drawText ("The performance view is not part of this build.", getLocalBounds().withTrimmedTop (getHeight() / 2 + 4),
                juce::Justification::centredTop, false);
}

void StandInPerformancePage::resized()
{
    // The side margins are a fifth of the width but at least 12, so 1000 gives 200 on each side.
    // The 52 at the top clears the close button, which ends at 40.
    if (list != nullptr)
        list->setBounds (getLocalBounds().reduced (juce::jmax (12, getWidth() / 5), 52));

    // Keeps 12 pixels free to the button's right, as above it.
    closeButton.setBounds (getWidth() - 100, 12, 88, 28);
}
