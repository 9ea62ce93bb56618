#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <cstdint>

/*  The preset state file and its validation.

    A preset's sound is stored as "<name>.orvpreset": the XML form of the processor's whole
    state tree (root "PARAMS_V2", one "PARAM" child per parameter with "id" and "value", and
    the other children of the state), written with the XML declaration and CR LF line ends.
    The reader turns a file back into a tree; validatePresetState is the check every saved,
    re-read or scanned state must pass.

    State files come from packs and community downloads, so the reader treats them as outside
    input: only regular files up to maxStateFileBytes are read, and only text of the form this
    program writes, nested at most maxStateXmlNesting deep, reaches the XML parser.

    Both operations are pure and reentrant; they run on the message thread and on the preset
    scan thread at the same time.
*/
namespace orvane
{

/** The largest state file read; a full state is a few hundred kilobytes. */
static constexpr int64_t maxStateFileBytes = 16 * 1024 * 1024;

/** The deepest element nesting a state file may hold; states nest a handful of levels. */
static constexpr int maxStateXmlNesting = 64;

/** The result of validatePresetState: code 0 and no message when valid. */
struct PresetStateValidation
{
    static constexpr int32_t wrongRootCode = 2;

    int32_t code = 0;       // 1 invalid tree, 2 wrong root, 3 PARAM ids, 4 Note DNA
    juce::String message;

    bool isValid() const noexcept { return code == 0; }
};

/** The state tree of a state file; an invalid tree when the path is empty, names no regular
    file, the file is too large or is not one well-formed document of the saved form. Reports
    no text: each caller words its own failure.
*/
juce::ValueTree readPresetStateFile (const juce::File& file);

/** readPresetStateFile for a file's content already read. */
juce::ValueTree readPresetStateContent (const juce::MemoryBlock& content);

/** What the index learns of a state file's content without building its tree: whether the text
    has the saved form (readable), and the checks validatePresetState makes that need no tree
    (root type, PARAM ids), with the same codes and messages. A readable content that passes
    still needs validatePresetState (Note DNA, and ids spelled with character references)
    before it is loaded.
*/
struct PresetStateQuickCheck
{
    bool readable = false;
    PresetStateValidation validation;
    int32_t parameterCount = 0;
};

PresetStateQuickCheck quickCheckPresetStateContent (const juce::MemoryBlock& content);

/** Checks, in order, stopping at the first failure: a valid tree (1), root type exactly
    "PARAMS_V2" (2), every direct "PARAM" child with a non-empty, unique "id" (3), and Note DNA
    content that compiles (4). Does not modify the tree.
*/
PresetStateValidation validatePresetState (const juce::ValueTree& state);

} // namespace orvane
