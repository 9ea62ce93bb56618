#pragma once

#include "NoteDnaCompiler.h"

#include <juce_data_structures/juce_data_structures.h>

/*  The edits the Note DNA authoring controller makes to a working copy of the state tree.

    Each edit works on a tree the caller owns (never the live state) and keeps it compilable:
    a note that loses its last lock is removed, and so is "NoteDNA" once it holds no note.
    An edit that fails returns false with the user-facing reason in error (some reasons are
    empty); the tree may then hold half an edit and must be discarded. No undo manager is used:
    undo works on whole-state snapshots.

    A note outside 0..127 is refused by every edit: a negative number would otherwise be
    written as a "midi" value that the compiler rejects, or match a note whose "midi" is
    missing.
*/
namespace ORVANE::NoteDNA
{

/** Adds or replaces the continuous lock of a target on a note. */
bool writeContinuousLock (juce::ValueTree& state, int midiNote, TargetId target, LockMode mode, float value,
                          juce::String& error);

/** Adds or replaces the discrete lock of a target on a note, stored as the index and its 0..1
    position in the row's bounds.
*/
bool writeDiscreteLock (juce::ValueTree& state, int midiNote, TargetId target, int32_t index, juce::String& error);

/** Puts back a discrete lock exactly as it was captured: its stored value, and "nativeIndex"
    only when the captured lock carried one (hasIndex).
*/
bool restoreDiscreteLock (juce::ValueTree& state, int midiNote, TargetId target, float value, bool hasIndex,
                          int32_t index, juce::String& error);

/** Removes every lock of the target's row from the note; succeeds when there was none. */
bool removeLockByTarget (juce::ValueTree& state, int midiNote, TargetId target, juce::String& error);

/** Removes every lock whose stored target text equals the text exactly; the way to remove
    locks that name no row of the target table.
*/
bool removeLockByIdentity (juce::ValueTree& state, int midiNote, const juce::String& targetText, juce::String& error);

/** Removes the note's node, and "NoteDNA" when it ends up empty. */
bool clearNoteNode (juce::ValueTree& state, int midiNote, juce::String& error);

/** Replaces the note's locks by a copied "Note" node; an invalid payload only clears the note. */
bool pasteNoteNode (juce::ValueTree& state, int midiNote, const juce::ValueTree& payload, juce::String& error);

/** A deep copy of the note's node, or an invalid tree for a note outside 0..127 or without one. */
juce::ValueTree copyNoteNode (const juce::ValueTree& state, int midiNote);

/** Removes the note's node when it has no children, then "NoteDNA" when it has none. */
void pruneEmptyNodes (juce::ValueTree& state, int midiNote);

/** True for a target id that names a row of the target table. */
constexpr bool isValidTarget (TargetId target) noexcept { return toIndex (target) < kTargetCount; }

constexpr bool isValidNote (int midiNote) noexcept { return midiNote >= 0 && midiNote < kNumNotes; }

} // namespace ORVANE::NoteDNA
