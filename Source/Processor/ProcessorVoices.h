#pragma once

#include "Parameters/ParameterSnapshot.h"
#include "Processor/NoteDna/NoteDnaRuntimeStore.h"
#include "Voice/SharedMsegShapes.h"
#include "Voice/UnisonSpread.h"
#include "Voice/Synth.h"
#include "Voice/WavetableReading.h"
#include "Wavetables/SampleSourceSlot.h"

#include <array>
#include <vector>

class SynthVoice;
struct VoiceProcessorLink;
struct VoiceTableSlots;

/*  The synthesiser's 16 voices and what they share: the morphed wavetable rows, the unison
    layouts, the runtime MSEG shapes and the two oscillators' sample slots.

    The slots come first, so the voices holding pins on published samples are gone before
    them. The voices are made once (create), prepared while processing is stopped and rendered
    by the processing block; they read the rest of the processor through their link and the
    parameter snapshot. The message thread publishes samples to them.
*/
class ProcessorVoices
{
public:
    static constexpr int numVoices = 16;

    ProcessorVoices() = default;

    /** Makes the voices, each attached to link plus this room's shared rows and shapes, and
        the synthesiser's one sound.
    */
    void create (const VoiceProcessorLink& link);

    Synth& getSynth() noexcept { return synth; }

    /** Voice 0..15; null for another index. */
    SynthVoice* getVoice (int index) const noexcept;

    /** The table slots voice 0..15 plays from; null for another index. */
    VoiceTableSlots* getTableSlots (int voiceIndex) noexcept;
    std::vector<VoiceTableSlots*> getAllTableSlots() noexcept;

    /** The voice whose note started last, or null. */
    const SynthVoice* getLastStartedVoice() const noexcept;

    //==============================================================================
    /** Where oscillator 0 or 1 publishes its sample for the voices. */
    SampleSourceSlot& getSampleSourceSlot (int oscillator) noexcept { return sampleSourceSlots[(size_t) juce::jlimit (0, 1, oscillator)]; }
    std::array<SampleSourceSlot, 2>& getSampleSourceSlots() noexcept { return sampleSourceSlots; }

    /** Frees the slots' retired samples nobody holds any more and points every voice at both
        slots. Message thread.
    */
    void publishSampleSources();

    //==============================================================================
    /** Stops every note and prepares the voices. While processing is stopped. */
    void prepare (double sampleRate, int maximumBlockSize, int numChannels);

    /** Points every voice at the snapshot. */
    void setSnapshot (const ParameterSnapshot* snapshot) noexcept;

    /** Hands every voice the block's modulation sources and every playing voice the block's
        tempo. Audio thread.
    */
    void startBlock (const juce::AudioBuffer<float>& modulationSources, const TransportSnapshot& tempo) noexcept;

    /** Renders the block with the Note DNA table pinned for the call. A note holds the
        arpeggiator step that played it: free voices take arpStep before the render, a voice
        whose note started or restarted during the render takes it afterwards (restarts in
        place and stolen voices). Audio thread.
    */
    void render (juce::AudioBuffer<float>& buffer, const juce::MidiBuffer& midi, int numSamples, int arpStep,
                 ORVANE::NoteDNA::RuntimeStore& noteDnaStore) noexcept;

private:
    std::array<SampleSourceSlot, 2> sampleSourceSlots;

    // Morphed wavetable rows shared by all voices: one slot per voice and mip level, so that
    // every voice can hold its own steady table position, and voices reading one table at
    // one position share a slot.
    MorphedRowPool rows { numVoices };
    UnisonLayoutMemo unisonLayouts;
    SharedMsegShapes msegRuntimeShapes;
    Synth synth;
    std::array<SynthVoice*, numVoices> voices {};   // owned by synth
    std::array<int32_t, numVoices> noteCounters {};

    JUCE_DECLARE_NON_COPYABLE (ProcessorVoices)
};
