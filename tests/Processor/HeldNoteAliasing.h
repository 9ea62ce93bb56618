#pragma once

#include "../Voice/AliasingMeasurement.h"
#include "Processor/CopperWrenAudioProcessor.h"

#include <vector>

/*  The aliasing a musician hears: one held note of oscillator 1 alone, rendered through the
    processor's processBlock in host blocks of 256 samples, everything after the oscillator
    (filters, effects, master level) as the patch has it. The note is measured once it has
    settled (see AliasingMeasurement.h for the figures).

    Shared by the guard test of the output and the sweep program in bench/.
*/
namespace orvane::test
{

/** One held note and the settings it is played with; the rest of the patch stays as it is. */
struct HeldNote
{
    int table = 1;         // oscillator 1's table index (1: "Basic Shapes"); 0 leaves the patch's
    float position = 0.5f; // "WT Position"
    int oversampling = 0;  // "1x (Off)", "2x (High)", "4x (Ultra)"
    int quality = 1;       // "Linear (Fast)", "Cubic (High Fidelity)"
    double sampleRate = 48000.0;
    int note = 60;
    int filterType = -1; // both filter slots' "Filt Type"; -1 leaves the patch's
};

namespace detail
{
inline void setPlainValue (CopperWrenAudioProcessor& processor, const char* id, float plainValue)
{
    if (auto* p = processor.getValueTreeState().getParameter (id))
        p->setValueNotifyingHost (p->convertTo0to1 (plainValue));
    else
        jassertfalse;
}
} // namespace detail

/** The left output of a held note: aliasingLength samples after half a second of settling.
    Sets oscillator 1 alone ("Mix" at 0) with the note's table, position, oversampling and
    quality, prepares the processor (which silences every voice) and plays the note at
    velocity 100. On the message thread.
*/
inline std::vector<float> renderHeldNote (CopperWrenAudioProcessor& processor, const HeldNote& held)
{
    constexpr int block = 256;

    detail::setPlainValue (processor, "MIX", 0.0f);
    detail::setPlainValue (processor, "OSC1_WT_POSITION", held.position);
    detail::setPlainValue (processor, "OVERSAMPLING", (float) held.oversampling);
    detail::setPlainValue (processor, "GLOBAL_WT_QUALITY", (float) held.quality);

    if (held.filterType >= 0)
    {
        detail::setPlainValue (processor, "FILTER1_TYPE", (float) held.filterType);
        detail::setPlainValue (processor, "FILTER2_TYPE", (float) held.filterType);
    }

    if (held.table > 0)
        processor.setOscillatorWavetable (1, held.table);

    processor.prepareToPlay (held.sampleRate, block);

    const int settle = (int) (0.5 * held.sampleRate) / block * block;
    std::vector<float> out ((size_t) aliasingLength);
    juce::AudioBuffer<float> buffer (2, block);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, held.note, (juce::uint8) 100), 0);

    for (int start = -settle; start < aliasingLength; start += block)
    {
        buffer.clear();
        processor.processBlock (buffer, midi);
        midi.clear();

        for (int i = 0; i < block; ++i)
            if (start + i >= 0 && start + i < aliasingLength)
                out[(size_t) (start + i)] = buffer.getSample (0, i);
    }

    return out;
}

/** The aliasing figures of a held note. */
inline AliasingFigures measureHeldNote (CopperWrenAudioProcessor& processor, const HeldNote& held)
{
    return measureAliasing (renderHeldNote (processor, held), held.sampleRate, noteHz (held.note));
}

} // namespace orvane::test
