#pragma once

#include "UI/Editor/StandInPage.h"

#include <functional>
#include <memory>

/*  The synth page's places for panels that are not part of the build yet: each lists its
    parameters on a compact stand-in list (so they stay reachable) and offers what the synth page
    reads of the real panel. Message thread only.
*/
class SynthPageStandIn : public juce::Component
{
public:
    SynthPageStandIn (juce::AudioProcessorValueTreeState& state, juce::StringArray parameterIds, CopperWrenAudioProcessor* processor);

    const StandInPage& getList() const noexcept { return list; }
    void resized() override { list.setBounds (getLocalBounds()); }

private:
    StandInPage list;
};

/** One filter slot: type, cutoff, resonance, envelope amount, key tracking, drive, character. */
class FilterPanel final : public SynthPageStandIn
{
public:
    FilterPanel (juce::AudioProcessorValueTreeState& state, CopperWrenAudioProcessor* processor, const juce::StringArray& ids)
        : SynthPageStandIn (state, ids, processor)
    {
    }

    /** Shows or hides the knob captions (the stand-in keeps the flag). */
    void setCaptionsVisible (bool visible) { captionsVisible = visible; }
    bool areCaptionsVisible() const noexcept { return captionsVisible; }

    /** Asks for the advanced filter page; set by the synth page. */
    std::function<void()> onOpenAdvanced;

private:
    bool captionsVisible = true;
};
