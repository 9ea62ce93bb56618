#include "GlobalPanel.h"

#include "EditorPageMap.h"

namespace
{
constexpr int qualityLabelWidth = 64;
} // namespace

GlobalPanel::GlobalPanel (CopperWrenAudioProcessor& p, juce::AudioProcessorValueTreeState& state, SliderAttachments& sliders,
                          ComboBoxAttachments& comboBoxes, ButtonAttachments& buttons)
    : PanelBase (state, sliders, comboBoxes, buttons), processor (p)
{
    logoPanel = std::make_unique<LogoPanel>();
    addAndMakeVisible (*logoPanel);

    oversamplingBox.setLookAndFeel (&menuLookAndFeel);
    addAttachedComboBox (oversamplingBox, { "1x (Off)", "2x (High)", "4x (Ultra)" }, "OVERSAMPLING");

    // Placed beside the box in resized rather than attached to it: an attached label measures
    // its text whenever the box moves, which an editor that is never painted need not do.
    setupPanelLabel (qualityLabel, "Quality");
    qualityLabel.setJustificationType (juce::Justification::centredRight);
    addAndMakeVisible (qualityLabel);

    auto lfoIds = parameterIdsOf (EditorPart::Global, state);
    lfoIds.removeString ("OVERSAMPLING");
    lfoHubPanel = std::make_unique<StandInPage> (state, "LFO", lfoIds, juce::String(), &processor);
    lfoHubPanel->setHelpHotspot ("help.lfo");
    addAndMakeVisible (*lfoHubPanel);

    helpHotspot = std::make_unique<orvane::help::FeatureHelpHotspot> ("help.global");
    addChildComponent (*helpHotspot);
}

GlobalPanel::~GlobalPanel()
{
    // The box must never refer to the look-and-feel once it is gone.
    oversamplingBox.setLookAndFeel (nullptr);
}

void GlobalPanel::setFeatureHelpVisible (bool visible)
{
    featureHelpVisible = visible;
    helpHotspot->setVisible (visible);
    lfoHubPanel->setFeatureHelpVisible (visible);

    if (visible)
        helpHotspot->toFront (false);
}

void GlobalPanel::applySkin (const SkinDescriptor& skin)
{
    menuLookAndFeel.applySkin (skin);
    oversamplingBox.sendLookAndFeelChange();
    oversamplingBox.repaint();
}

void GlobalPanel::resized()
{
    const auto w = getWidth(), h = getHeight();
    const auto strip = juce::jmin (h, 120);
    const auto logoWidth = w / 2;

    logoPanel->setBounds (10, 10, juce::jmax (logoWidth - 20, 0), juce::jmax (strip - 20, 0));
    oversamplingBox.setBounds (logoWidth + (w - logoWidth - 150) / 2, (strip - 25) / 2, 150, 25);
    qualityLabel.setBounds (oversamplingBox.getBounds().translated (-qualityLabelWidth, 0).withWidth (qualityLabelWidth));
    helpHotspot->setBounds (juce::jmax (w - 20, 0) - 14, 10, 24, 24);

    if (featureHelpVisible)
        helpHotspot->toFront (false);

    lfoHubPanel->setBounds (5, strip + 5, juce::jmax (w - 10, 0), juce::jmax (h - strip - 10, 0));
}
