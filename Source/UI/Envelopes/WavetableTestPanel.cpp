/*
 * Builds a page of four envelope editors in a two by two grid, each inside its own captioned
 * frame. The constructor adds all frames before any editor, so the editors lie in front of them.
 * Captions, frames, editors and layout cells share one index, which is also the envelope number
 * handed to each editor. When an editor reports a changed MSEG shape, a callback installed here
 * passes a JSON text on to the processor.
 */
#include "WavetableTestPanel.h"

#include "Processor/CopperWrenAudioProcessor.h"
#include "Processor/Modulation/MsegShapeJson.h"
#include "UI/Foundation/CustomLookAndFeel.h"

namespace
{
const char* const groupCaptions[] { "AMP ENV", "FILTER ENV", "MOD ENV 1", "MOD ENV 2" };
const char* const editorTitles[] { "Amp Env", "Filter Env", "Mod Env 1", "Mod Env 2" };
} // namespace

WavetableTestPanel::WavetableTestPanel (CopperWrenAudioProcessor& processorToUse, ModulatableKnobContext& editor,
                                        juce::AudioProcessorValueTreeState& state, SliderAttachments& sliders,
                                        ComboBoxAttachments& comboBoxes, ButtonAttachments& buttons)
    : PanelBase (state, sliders, comboBoxes, buttons),
      processor (processorToUse)
{
    for (size_t e = 0; e < groups.size(); ++e)
    {
        groups[e].setText (groupCaptions[e]);
        addAndMakeVisible (groups[e]);
    }

    for (int e = 0; e < (int) editors.size(); ++e)
    {
        auto& panel = editors[(size_t) e];
        panel = std::make_unique<AdvancedEnvelopePanel> (editor, state, sliders, comboBoxes, buttons, editorTitles[e], e, 0,
                                                         EnvelopeParameterIds::forEnvelope (e));

        // The voices play the role the play mode selects: the envelope's stored text (both
        // roles) goes to the processor, which picks it.
        panel->onMsegShapeChanged = [this] (int envelope, const juce::String& json) {
            // The stored property wins over the text passed in, which is used only while the state
            // tree has no such property. The test is on presence, so a stored but empty text is
            // still the one sent.
            const auto& property = ORVANE::Envelopes::getMsegJsonProperty (envelope);
            const auto stored = parameterState.state[property].toString();
            processor.publishMsegShape (envelope, parameterState.state.hasProperty (property) ? stored : json);
        };
        addAndMakeVisible (*panel);
    }
}

WavetableTestPanel::~WavetableTestPanel() = default;

void WavetableTestPanel::applySkin (const SkinDescriptor& skin)
{
    for (auto& panel : editors)
        panel->applySkin (skin);

    repaint();
}

void WavetableTestPanel::paint (juce::Graphics& g)
{
    if (auto* skinned = dynamic_cast<CustomLookAndFeel*> (&getLookAndFeel()))
        g.fillAll (skinned->getSkinPalette().surface);
    else
        g.fillAll (makeSkinPalette ((ThemeID) 0).surface);
}

void WavetableTestPanel::resized()
{
    // Ten pixels of margin on each side. The clamp keeps a panel smaller than 20 pixels from
    // producing negative sizes.
    const auto w = std::max (0, getWidth() - 20), h = std::max (0, getHeight() - 20);
    // The cells run down the left column, then down the right. The second cell on each axis takes
    // the remainder, so a w of 301 splits into 150 and 151 and no pixel is lost.
    const juce::Rectangle<int> cells[] { { 10, 10, w / 2, h / 2 },
                                         { 10, 10 + h / 2, w / 2, h - h / 2 },
                                         { 10 + w / 2, 10, w - w / 2, h / 2 },
                                         { 10 + w / 2, 10 + h / 2, w - w / 2, h - h / 2 } };

    for (size_t e = 0; e < groups.size(); ++e)
    {
        const auto& cell = cells[e];
        const juce::Rectangle<int> group (cell.getX() + 5, cell.getY() + 5, std::max (0, cell.getWidth() - 10), std::max (0, cell.getHeight() - 10));
        groups[e].setBounds (group);
        // The frame's caption gets 20 pixels at the top and the other sides get 5, hence 25 off
        // the height.
        editors[e]->setBounds (group.getX() + 5, group.getY() + 20, std::max (0, group.getWidth() - 10), std::max (0, group.getHeight() - 25));
    }
}
