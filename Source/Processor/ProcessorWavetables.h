#pragma once

#include "GeneratedWavetableLibrary.h"
#include "OscillatorTableSelection.h"
#include "UserWavetableLibrary.h"
#include "Wavetables/OscillatorWavetablePublisher.h"
#include "Wavetables/WavetableRegistry.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <vector>

/*  The processor's tables, wired together: the registry every table is numbered in, the
    publisher that hands the oscillators' tables to the voices, the tables made from samples,
    the user's and the Native Factory wavetable files and the oscillators' table choice.
    Each keeps its own threads (its header says which); this object only builds them in order
    and fills the registry's built-in part.
*/
struct ProcessorWavetables
{
    struct Callbacks
    {
        /** What oscillator 1 or 2 plays from besides its table parameter (Forge, mutation). */
        OscillatorWavetablePublisher::InputsProvider tableInputs;

        /** Something the pages show of the tables changed. */
        std::function<void()> changed;

        /** The oscillators' table choice changed: the host's display and the pages follow. */
        std::function<void()> selectionChanged;
    };

    ProcessorWavetables (juce::CriticalSection& processorLock, juce::AudioProcessorValueTreeState& parameters,
                         const juce::File& contentRoot, Callbacks callbacks);

    /** Fills indices 1 to 34 with Basic Shapes and the procedural factory tables, makes the
        registry's list and publishes the oscillators' tables to the voices' slots. Construction.
    */
    void build (std::vector<VoiceTableSlots*> voiceSlots);

    WavetableRegistry registry;
    OscillatorWavetablePublisher publisher;
    GeneratedWavetableLibrary generated;
    UserWavetableLibrary files;
    OscillatorTableSelection selection;

    JUCE_DECLARE_NON_COPYABLE (ProcessorWavetables)
};
