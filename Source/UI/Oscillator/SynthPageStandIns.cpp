#include "SynthPageStandIns.h"

namespace
{
juce::StringArray existing (const juce::AudioProcessorValueTreeState& state, const juce::StringArray& ids)
{
    juce::StringArray found;

    for (const auto& id : ids)
        if (state.getParameter (id) != nullptr)
            found.add (id);

    return found;
}

juce::StringArray lfoIds (const juce::AudioProcessorValueTreeState& state)
{
    juce::StringArray ids;

    for (auto* parameter : state.processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter); ranged != nullptr && ranged->getParameterID().startsWith ("LFO"))
            ids.add (ranged->getParameterID());

    return ids;
}
} // namespace

SynthPageStandIn::SynthPageStandIn (juce::AudioProcessorValueTreeState& state, juce::StringArray ids, CopperWrenAudioProcessor* processor)
    : list (state, {}, existing (state, ids), {}, processor)
{
    addAndMakeVisible (list);
}

LfoHubPanel::LfoHubPanel (juce::AudioProcessorValueTreeState& state, CopperWrenAudioProcessor* processor)
    : SynthPageStandIn (state, lfoIds (state), processor)
{
    addChildComponent (hotspot);
}

void LfoHubPanel::setHelpVisible (bool visible)
{
    helpVisible = visible;
    hotspot.setVisible (visible);

    if (visible)
        hotspot.toFront (false);
}

void LfoHubPanel::resized()
{
    SynthPageStandIn::resized();
    hotspot.setBounds (juce::jmax (0, getWidth() - 28), 4, 24, 24);
}
