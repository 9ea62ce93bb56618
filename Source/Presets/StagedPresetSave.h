#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <functional>

/*  The staged atomic save of a preset state file.

    A state file must never be left half written or unreadable, and a state that fails
    validatePresetState must never reach the preset folders. The save validates the tree,
    writes it to a staged file beside the target, reads that file back and validates it again,
    and only then renames it over the target in one step; it finally reads and validates the
    committed file. Each failing stage stops the save with its own message. Until the rename
    the target keeps its previous content (or stays absent); the staged file is removed on
    every way out.

    Staged files are named "<target file name>.<random>.staged", so that one left behind by a
    crash is never listed as a preset.

    Keeps no state and takes no lock; runs on the caller's thread (the message thread for the
    preset manager). A reader of the target sees the old or the new complete file.
*/
namespace orvane
{

/** The stages of a save that touch the disk once it has a staged file: writing it, reading
    it back (then validated), renaming it over the target, reading the target back (then
    validated).
*/
enum class StagedSaveStep
{
    writeStaged = 5,
    readStaged = 6,
    replaceTarget = 8,
    readCommitted = 9
};

/** Called before each of those stages with the staged file, so that tests can interfere with
    the files the way a crash or another program would.
*/
using StagedSaveObserver = std::function<void (StagedSaveStep step, const juce::File& stagedFile)>;

/** Writes the state to target through a staged file. Returns true when the target now holds
    the state; otherwise error (when given) receives the user-facing reason, for example
    "Preset state failed pre-save validation: " followed by the validation message. The error
    text is cleared first.
*/
bool writePresetStateAtomically (const juce::File& target, const juce::ValueTree& state, juce::String* error = nullptr,
                                 const StagedSaveObserver& beforeStep = {});

} // namespace orvane
