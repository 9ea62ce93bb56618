#pragma once

#include "LfoBank.h"
#include "Parameters/ParameterSnapshot.h"
#include "Voice/ModulationMatrix.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>

/*  The block's modulation sources: the eight LFOs and the eight macros, rendered into the 16
    channels the voices read (LFO 1..8, then macros 1..8), and the offsets the last block's
    routes put on the LFO rates and the macros. Audio thread; prepare() while processing is
    stopped sizes everything, so no block allocates.
*/
class ModulationSources
{
public:
    static constexpr int numChannels = LfoBank::numLfos + ParameterSnapshot::numMacros;
    static constexpr int firstMacroChannel = LfoBank::numLfos;

    void prepare (double sampleRate, int maximumBlockSize);

    /** Renders the block's LFOs, at their rates plus the last block's rate offsets, and the
        macros, each its knob plus the last block's offset within 0..1.
    */
    void render (const ParameterSnapshot& snapshot, int numSamples) noexcept;

    /** Restarts the LFOs in envelope mode (a note-on in the block). */
    void retriggerEnvelopes() noexcept { lfos.retriggerEnvelopes(); }

    /** Takes the block's route results on the macros and LFO rates for the next block, and
        gives the macro offsets to the snapshot.
    */
    void takeOffsets (const ModDestinationValues& values, ParameterSnapshot& snapshot) noexcept;

    /** The sources the routes are evaluated from: the LFOs' last outputs, the mod wheel and
        the macro knobs.
    */
    ModSourceValues getRouteSources (float modWheel, const ParameterSnapshot& snapshot) const noexcept;

    /** The same with each macro as it plays: its knob plus its offset within 0..1. */
    ModSourceValues getPlayedSources (float modWheel, const ParameterSnapshot& snapshot) const noexcept;

    const LfoBank& getLfoBank() const noexcept { return lfos; }

    /** The 16 channels of the last block. */
    const juce::AudioBuffer<float>& getBuffer() const noexcept { return buffer; }

private:
    float playedMacro (const ParameterSnapshot& snapshot, int macro) const noexcept;

    LfoBank lfos;
    juce::AudioBuffer<float> buffer;
    std::array<float, LfoBank::numLfos> lfoRateOffsets {};
    std::array<float, ParameterSnapshot::numMacros> macroOffsets {};
};
