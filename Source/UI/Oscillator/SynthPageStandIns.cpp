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
} // namespace

SynthPageStandIn::SynthPageStandIn (juce::AudioProcessorValueTreeState& state, juce::StringArray ids, CopperWrenAudioProcessor* processor)
    : list (state, {}, existing (state, ids), {}, processor)
{
    // The rows change only when a value or the pointer moves: the page copies their picture
    // between, and a row that repaints renews only its own part of it.
    list.setBufferedToImage (true);
    addAndMakeVisible (list);
}
