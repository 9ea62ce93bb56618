#include "RD_Panel2.h"

#include "Processor/CopperWrenAudioProcessor.h"
#include "UI/Editor/CopperWrenAudioProcessorEditor.h"
#include "UI/Editor/EditorPageMap.h"
#include "UI/Editor/StandInPage.h"
#include "UI/FX/RorizorozPanel.h"
#include "UI/Foundation/CustomLookAndFeel.h"

RD_Panel2::RD_Panel2 (CopperWrenAudioProcessorEditor& e, juce::AudioProcessorValueTreeState& state, SliderAttachments& sliders,
                      ComboBoxAttachments& comboBoxes, ButtonAttachments& buttons)
    : PanelBase (state, sliders, comboBoxes, buttons), editor (e), rackPanel (std::make_unique<Rorizoroz::RorizorozPanel> (&editor, &state, &editor.getSynthProcessor()))
{
    addAndMakeVisible (*rackPanel);

    // The strip says what its count holds; folded under the rack it has room for one row, and
    // it opens over the rack to show the rest.
    const auto ids = fxPageStandInParameterIds (state);
    const auto note = juce::String (ids.size()) + " parameters no card or page control edits yet";
    standInStrip = std::make_unique<StandInPage> (state, "MORE", ids, note, &editor.getSynthProcessor());
    addAndMakeVisible (*standInStrip);
}

RD_Panel2::~RD_Panel2()
{
    rackPanel.reset();
}

void RD_Panel2::setFeatureHelpVisible (bool visible)
{
    if (rackPanel != nullptr)
        rackPanel->setFeatureHelpVisible (visible);
}

void RD_Panel2::paint (juce::Graphics& g)
{
    // The margin round the MORE strip: black on the dark skins, the light skin's own page ground.
    const auto& scheme = findSkinColourScheme (*this);
    g.fillAll (scheme.isLightScheme() ? scheme.panel.background : juce::Colours::black);
}

void RD_Panel2::resized()
{
    const auto stripShown = juce::jmin (stripHeight, getHeight() / 5);
    rackPanel->setBounds (0, 0, getWidth(), getHeight() - stripShown);

    standInStrip->setFoldedAndOpenBounds ({ 5, getHeight() - stripShown, juce::jmax (getWidth() - 10, 0), juce::jmax (stripShown - 5, 0) },
                                          getLocalBounds().reduced (5));
}
