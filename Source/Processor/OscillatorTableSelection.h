#pragma once

#include "Wavetables/WavetableRegistry.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

/*  Which registry table each oscillator plays, as the editor chooses it and as a saved state
    restores it.

    The table parameter (OSC1_WT_TABLE, OSC2_WT_TABLE) holds an index, which depends on the
    packs and files installed; beside it the state root keeps the table's registry id
    ("OSC1_WT_STABLE_ID", "OSC2_WT_STABLE_ID"). On restore the id wins when its table exists
    and loads; otherwise the id is rewritten from the index.

    Message thread, or the thread running a state restore for the hydration.
*/
class OscillatorTableSelection
{
public:
    struct Callbacks
    {
        /** A selection's generated-table bookkeeping (oscillator, index); may be empty. */
        std::function<void (int, int)> assignGeneratedTable;

        /** Hands the oscillators' tables to the voices. */
        std::function<void()> publish;

        /** Tells the host and the editor that the selection changed; may be empty. */
        std::function<void()> selectionChanged;
    };

    OscillatorTableSelection (juce::AudioProcessorValueTreeState& state, WavetableRegistry& registry, Callbacks callbacks);

    /** The editor's choice of table for oscillator 1 or 2 (others are ignored). The index is
        clamped to the bank; a table that cannot be loaded changes nothing, so parameter,
        stable id and voices keep the previous table.
    */
    void setOscillatorWavetable (int oscillator, int index);

    /** The stored registry id of the oscillator's table; empty when absent or for another
        oscillator number.
    */
    juce::String getOscillatorWavetableStableId (int oscillator) const;

    /** Stores the id, or removes the property for an empty id; no undo. */
    void setOscillatorWavetableStableId (int oscillator, const juce::String& id);

    /** Maps each oscillator's stored id back to an index after a restore. */
    void hydrateWavetablesFromStableIds();

    /** Makes the stable ids of a state about to be saved name the tables its table parameters
        hold. A host or an automation lane can move a table parameter without the editor, and
        the id would otherwise win over the index on the next restore. Writes only the given
        tree (a saved copy); any thread but the audio thread.
    */
    void writeStableIdsOfIndices (juce::ValueTree savedState) const;

    static juce::String tableParameterId (int oscillator);
    static juce::Identifier stableIdProperty (int oscillator);

private:
    juce::RangedAudioParameter* tableParameter (int oscillator) const;

    juce::AudioProcessorValueTreeState& state;
    WavetableRegistry& registry;
    Callbacks callbacks;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OscillatorTableSelection)
};
