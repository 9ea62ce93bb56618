#include "StandInPanels.h"

#include "EditorPageMap.h"
#include "Processor/CopperWrenAudioProcessor.h"
#include "UI/Foundation/EmbeddedFonts.h"

namespace
{
juce::StringArray idsOfOscillator (const juce::AudioProcessorValueTreeState& state, int oscillator)
{
    juce::StringArray ids;
    const auto prefix = "OSC" + juce::String (oscillator) + "_";

    for (const auto& id : parameterIdsOf (EditorPart::SampleEditor, state))
        if (id.startsWithIgnoreCase (prefix))
            ids.add (id);

    return ids;
}
} // namespace

//==============================================================================
StandInSampleEditor::StandInSampleEditor (CopperWrenAudioProcessor& p)
    : oscillator1 (p.getValueTreeState(), "SAMPLE EDITOR - OSC 1", idsOfOscillator (p.getValueTreeState(), 1), {}, &p),
      oscillator2 (p.getValueTreeState(), "SAMPLE EDITOR - OSC 2", idsOfOscillator (p.getValueTreeState(), 2), {}, &p)
{
    for (auto* page : { &oscillator1, &oscillator2 })
    {
        page->setOnClose ([this]
                          {
                              if (onClose)
                                  onClose();
                          });
        addChildComponent (page);
    }

    oscillator1.setVisible (true);
}

void StandInSampleEditor::selectOscillator (int oscillator)
{
    selected = juce::jlimit (1, 2, oscillator);
    oscillator1.setVisible (selected == 1);
    oscillator2.setVisible (selected == 2);
}

void StandInSampleEditor::resized()
{
    oscillator1.setBounds (getLocalBounds());
    oscillator2.setBounds (getLocalBounds());
}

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
    if (list != nullptr)
        list->setBounds (getLocalBounds().reduced (juce::jmax (12, getWidth() / 5), 52));

    closeButton.setBounds (getWidth() - 100, 12, 88, 28);
}
