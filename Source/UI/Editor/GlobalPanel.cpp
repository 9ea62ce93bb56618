#include "GlobalPanel.h"

#include "EditorPageMap.h"

namespace
{
constexpr int qualityLabelWidth = 64;
} // namespace

juce::StringArray GlobalPanel::boundParameterIds()
{
    juce::StringArray ids { "OVERSAMPLING" };

    for (int n = 1; n <= 8; ++n)
    {
        const auto lfo = LfoParameterIds::forLfo (n);
        ids.addArray ({ lfo.shape, lfo.rate, lfo.sync, lfo.rateSync, lfo.bipolar, lfo.envelope });
    }

    return ids;
}

GlobalPanel::GlobalPanel (ModulatableKnobContext& editor, juce::AudioProcessorValueTreeState& state, SliderAttachments& sliders,
                          ComboBoxAttachments& comboBoxes, ButtonAttachments& buttons)
    : PanelBase (state, sliders, comboBoxes, buttons), processor (editor.getSynthProcessor())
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

    lfoHubPanel = std::make_unique<LfoHubPanel> (editor, state, sliders, comboBoxes, buttons, true);
    addAndMakeVisible (*lfoHubPanel);

    juce::StringArray leftOver;
    const auto bound = boundParameterIds();

    for (const auto& id : parameterIdsOf (EditorPart::Global, state))
        if (! bound.contains (id))
            leftOver.add (id);

    standInStrip = std::make_unique<StandInPage> (state, "GLOBAL", leftOver, juce::String(), &processor);
    addAndMakeVisible (*standInStrip);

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
    helpHotspot->show (visible);
    lfoHubPanel->setFeatureHelpVisible (visible);
}

void GlobalPanel::applySkin (const SkinDescriptor& skin)
{
    menuLookAndFeel.applySkin (skin);
    oversamplingBox.sendLookAndFeelChange();
    oversamplingBox.repaint();
    lfoHubPanel->applySkin (skin);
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

    helpHotspot->keepInFront();

    // The strip folds under the hub and opens over it, leaving the logo and the quality box.
    const juce::Rectangle<int> belowLogo (5, strip + 5, juce::jmax (w - 10, 0), juce::jmax (h - strip - 10, 0));
    auto hubArea = belowLogo;
    standInStrip->setFoldedAndOpenBounds (hubArea.removeFromBottom (juce::jmin (stripHeight, belowLogo.getHeight() / 3)), belowLogo);
    lfoHubPanel->setBounds (hubArea);
}
