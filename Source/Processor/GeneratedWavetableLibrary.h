#pragma once

#include "Wavetables/GeneratedWavetableFiles.h"
#include "Wavetables/WavetableRegistry.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <functional>
#include <vector>

/** One generated table the processor knows. A missing table has no set and index 0. */
struct GeneratedWavetable
{
    GeneratedWavetableMetadata metadata;
    std::shared_ptr<WavetableSet> table;
    int tableIndex = 0;
};

/** An oscillator's sample-to-wavetable status as the oscillator panel shows it. Not saved. */
struct SampleToWavetableStatus
{
    enum State : int
    {
        idle = 0,
        converting = 1,
        done = 4,
        failed = 5,
        cancelled = 6,
        missingTable = 7
    };

    int state = idle;
    juce::String message;
    juce::String generatedId, displayName;
    float progress = 0.0f;
    juce::int64 jobNumber = 0;
};

/*  The wavetables the processor made from samples: registered in the wavetable registry under
    "generated:sample:" + generated id (category "Generated", "From Samples"), which oscillator
    uses which of them, and the "GeneratedWavetables" child of the state tree that carries both
    through saves, presets and undo.

    A table whose WAV file has gone stays listed as missing (index 0) and is written back to
    every later state, so the state keeps referring to it; an active oscillator that used it
    falls back to Basic Shapes and reports it through its status.

    Message thread (or the thread running a state restore). Oscillators are 1 and 2.
*/
class GeneratedWavetableLibrary
{
public:
    struct Callbacks
    {
        std::function<void()> publishOscillatorWavetables;
        std::function<void()> sendChangeMessage;
    };

    static constexpr const char* stateType = "GeneratedWavetables";
    static constexpr const char* tableType = "GeneratedWavetable";
    static constexpr const char* assignmentType = "OscGeneratedWT";
    static constexpr const char* stableIdPrefix = "generated:sample:";

    /** contentRoot is the content folder; the tables live in its Generated/Wavetables. */
    GeneratedWavetableLibrary (juce::AudioProcessorValueTreeState& parameters, WavetableRegistry& registry,
                               const juce::File& contentRoot, Callbacks callbacks);

    /** Registers a loaded table (or, with no table, a missing one). Returns its registry index;
        0 for an id that is not a content hash, a missing table or a full registry. A known id
        keeps its index and its first table.
    */
    int registerGeneratedWavetable (const GeneratedWavetableMetadata& metadata, std::shared_ptr<WavetableSet> table);

    /** Loads and registers every table whose "metadata.json" lies below the generated root. */
    void scanGeneratedWavetables();

    /** With assigned set, the oscillator uses the generated id; else it uses none. Writes no
        state and sends nothing.
    */
    void setOscillatorGeneratedAssignment (int oscillator, const juce::String& generatedId, bool assigned);

    /** Clears the oscillator's assignment; when it had one, rewrites the state child and sends
        a change message.
    */
    void clearOscillatorGeneratedAssignment (int oscillator);

    /** A table selection: the oscillator uses the loaded generated table at that index, or none;
        then the state child is rewritten.
    */
    void assignSelectedTable (int oscillator, int index);

    /** Rewrites the "GeneratedWavetables" child of the state tree (absent when empty). */
    void writeGeneratedWavetablesState();

    /** The restore stage: registers the state's tables, takes its assignments and points each
        active oscillator's table parameter at its generated table (Basic Shapes when missing).
    */
    void restoreGeneratedWavetables();

    //==============================================================================
    const std::vector<GeneratedWavetable>& getGeneratedWavetables() const noexcept { return tables; }

    /** The registry index of a loaded generated id; 0 when there is none. */
    int findIndex (const juce::String& generatedId) const { return indexById.contains (generatedId) ? indexById[generatedId] : 0; }

    juce::String getAssignedId (int oscillator) const;

    /** The oscillator's status; the empty record for any other number. */
    SampleToWavetableStatus getStatus (int oscillator) const;
    SampleToWavetableStatus* statusFor (int oscillator) noexcept;

    juce::File getGeneratedRoot() const;

private:
    static bool isOscillator (int oscillator) noexcept { return oscillator == 1 || oscillator == 2; }
    WavetableRegistryEntry makeEntry (const GeneratedWavetableMetadata& metadata, bool hasTable) const;

    /** Loads the record's WAV file into a new set named after the record; null when missing. */
    std::shared_ptr<WavetableSet> loadTable (GeneratedWavetableMetadata& metadata) const;
    bool isOscillatorActive (int oscillator) const;

    juce::AudioProcessorValueTreeState& parameters;
    WavetableRegistry& registry;
    const juce::File contentRoot;
    Callbacks callbacks;

    std::vector<GeneratedWavetable> tables;
    juce::HashMap<juce::String, int> indexById;
    std::array<juce::String, 3> assignedIds;
    std::array<SampleToWavetableStatus, 3> statuses;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GeneratedWavetableLibrary)
};
