#pragma once

#include "Parameters/NoteDnaRuntimeTable.h"

#include <juce_data_structures/juce_data_structures.h>

#include <vector>

/*  The stored form of the per-note locks and its compiler.

    The locks live in the state tree as a "NoteDNA" child of the parameter state's root, so
    that they are saved, restored and snapshotted with the rest of the state:

        NoteDNA  version=1
          Note  midi=0..127 (unique)                  1 to 16 Lock children
            Lock  target=<parameter id>  mode="rel"|"abs"  value=<number>  [nativeIndex=<int>]

    A lock whose target names no row of the target table is kept in the tree (a retired or
    misspelt id) but takes no place in the compiled table. compile() is also the validator of
    the format: a tree that does not compile is rejected as a whole by every caller.

    Everything here runs on the calling thread, on a tree the caller owns, and touches no
    shared data except the read-only target table.
*/
namespace ORVANE::NoteDNA
{

/** The type and property names of the stored tree. */
struct TreeIds
{
    const juce::Identifier noteDna { "NoteDNA" };
    const juce::Identifier note { "Note" };
    const juce::Identifier lock { "Lock" };
    const juce::Identifier version { "version" };
    const juce::Identifier midi { "midi" };
    const juce::Identifier target { "target" };
    const juce::Identifier mode { "mode" };
    const juce::Identifier value { "value" };
    const juce::Identifier nativeIndex { "nativeIndex" };
};

/** The names, created on first use. */
const TreeIds& getTreeIds();

static constexpr int kTreeVersion = 1;

/** What a compile did; it stops at the first error, so there is at most one message. */
struct CompileDiagnostics
{
    bool ok = true;
    int32_t notesCompiled = 0;
    int32_t locksCompiled = 0;
    int32_t legacyLocks = 0;
    juce::StringArray messages;
};

/** One stored lock as listed for the user interface. */
struct LockInfo
{
    juce::String targetText;        // the "target" property as stored
    bool known = false;             // targetText names a row of the target table
    TargetId targetId = toTargetId (0);
    bool absolute = false;          // "mode" is exactly "abs"
    float value = 0.0f;
    bool hasNativeIndex = false;    // a valid integer "nativeIndex" was stored
    int32_t nativeIndex = 0;        // that, or for a known discrete lock the index of value
};

/** Validates the state root's "NoteDNA" child and compiles it into out, which is first reset
    to the empty table. Returns false at the first error, with its message in diagnostics; out
    then holds what was compiled before the error and must be discarded. Never modifies the tree.
*/
bool compile (const juce::ValueTree& stateRoot, RuntimeTable& out, CompileDiagnostics* diagnostics = nullptr);

/** The first "Note" child of a "NoteDNA" tree whose "midi" equals the note (a missing "midi"
    reads as -1), or an invalid tree.
*/
juce::ValueTree findNoteNode (const juce::ValueTree& noteDnaTree, int midiNote);

/** The root's "NoteDNA" child, created with version 1 when missing, and given version 1 when it
    lacks one. Modifies the given tree: pass a working copy.
*/
juce::ValueTree getOrCreateNoteDnaTree (juce::ValueTree& stateRoot);

/** The locks stored for a note, in child order; empty for a note outside 0..127 or without a
    "Note" node.
*/
std::vector<LockInfo> listNoteLocks (const juce::ValueTree& stateRoot, int midiNote);

} // namespace ORVANE::NoteDNA
