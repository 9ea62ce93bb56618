#pragma once

#include "Processor/CopperWrenAudioProcessor.h"

/*  The patch that costs a voice the most: both oscillators on wavetables at 16 unison copies,
    both filter slots in series and 2x oversampling. Shared by the first-chord test and the
    benchmark of a chord's onset.
*/
namespace orvane::test
{

inline void setHeaviestPatch (CopperWrenAudioProcessor& processor)
{
    const auto set = [&processor] (const char* id, float plainValue)
    {
        auto* p = processor.getValueTreeState().getParameter (id);
        jassert (p != nullptr);

        if (p != nullptr)
            p->setValueNotifyingHost (p->convertTo0to1 (plainValue));
    };

    for (const char* osc : { "OSC1", "OSC2" })
    {
        set ((juce::String (osc) + "_ENGINE_TYPE").toRawUTF8(), 1.0f); // Wavetable
        set ((juce::String (osc) + "_UNISON_VOICES").toRawUTF8(), 16.0f);
    }

    set ("MIX", 0.5f);
    set ("FILTER_ROUTING", 0.0f); // Serial: both slots run
    set ("OVERSAMPLING", 1.0f);   // 2x (High)
}

/** Note-ons of a 16-note chord a minor third apart from lowestNote, at the block's start. */
inline juce::MidiBuffer sixteenNoteChord (int lowestNote, bool on = true)
{
    juce::MidiBuffer midi;

    for (int n = 0; n < 16; ++n)
        midi.addEvent (on ? juce::MidiMessage::noteOn (1, lowestNote + n * 3, (juce::uint8) 100)
                          : juce::MidiMessage::noteOff (1, lowestNote + n * 3),
                       0);

    return midi;
}

} // namespace orvane::test
