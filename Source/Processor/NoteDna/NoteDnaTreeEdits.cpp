/*
 * Edits the stored locks directly in a state tree: writing, restoring, removing, clearing, copying
 * and pasting. The writers validate their arguments, obtain the target's single Lock node through
 * getOrCreateLock() and then rewrite its properties to the form compile() accepts. The removers
 * finish with pruneEmptyNodes(), because compile() refuses a Note without locks. Failures return
 * false with a text in error, and no edit is recorded for undo.
 */
#include "NoteDnaTreeEdits.h"

#include <cmath>

namespace ORVANE::NoteDNA
{
namespace
{
const char* const noteRangeText = "MIDI note must be 0..127.";
const char* const lockModeText = "Note DNA lock mode/value is invalid.";
const char* const discreteText = "Note DNA discrete target/index is invalid.";
const char* const lockLimitText = "This note already contains 16 locks.";
const char* const identityText = "Note DNA persistent target identity is invalid.";
const char* const payloadTypeText = "Copied Note DNA payload has invalid node type.";
const char* const payloadSizeText = "Copied Note DNA payload exceeds 16 locks.";
const char* const rollbackSnapshotText = "Note DNA discrete rollback snapshot is invalid.";
const char* const rollbackIndexText = "Note DNA discrete rollback index is invalid.";
const char* const rollbackMirrorText = "Note DNA discrete rollback mirror is inconsistent.";
const char* const rollbackNoteText = "Note DNA rollback note disappeared.";
const char* const rollbackLockText = "Note DNA rollback lock disappeared.";

// Equals the tolerance compile() uses between nativeIndex and value, so a pair accepted for
// restoring also passes there.
constexpr float rollbackMirrorTolerance = 0.0001f;

bool fail (juce::String& error, const char* text)
{
    error = text;
    return false;
}

juce::ValueTree getNoteDna (const juce::ValueTree& state)
{
    return state.getChildWithName (getTreeIds().noteDna);
}

// Compares the stored text, not a table row, and returns the first match or an invalid tree.
juce::ValueTree findLock (const juce::ValueTree& noteNode, const juce::String& targetText)
{
    const auto& ids = getTreeIds();

    for (const auto& child : noteNode)
        if (child.hasType (ids.lock) && child.getProperty (ids.target).toString() == targetText)
            return child;

    return {};
}

// A node created here has no locks yet, so the caller must add one before the state is compiled.
juce::ValueTree getOrCreateNoteNode (juce::ValueTree& state, int midiNote)
{
    const auto& ids = getTreeIds();
    auto noteDna = getOrCreateNoteDnaTree (state);
    auto node = findNoteNode (noteDna, midiNote);

    if (! node.isValid())
    {
        node = juce::ValueTree (ids.note);
        node.setProperty (ids.midi, midiNote, nullptr);
        noteDna.appendChild (node, nullptr);
    }

    return node;
}

/** The note's lock on the row, created at the end of the note when the 16-lock limit allows. */
juce::ValueTree getOrCreateLock (juce::ValueTree& state, int midiNote, const TargetDescriptor& row, juce::String& error)
{
    const auto& ids = getTreeIds();
    auto node = getOrCreateNoteNode (state, midiNote);
    const juce::String targetText (row.parameterId);
    auto lock = findLock (node, targetText);

    // Comes before the limit check, so an existing lock can still be rewritten when the note is
    // full.
    if (lock.isValid())
        return lock;

    // Counts every child, locks with unknown ids included, just as compile() does. A newly created
    // Note has none, so a refusal here never leaves an empty node behind.
    if (node.getNumChildren() >= kMaxLocksPerNote)
    {
        error = lockLimitText;
        return {};
    }

    // The new lock has only its target; the caller must set mode and value, without which
    // compile() rejects it.
    lock = juce::ValueTree (ids.lock);
    lock.setProperty (ids.target, targetText, nullptr);
    node.appendChild (lock, nullptr);
    return lock;
}

void removeLocksWhere (juce::ValueTree& state, int midiNote, const juce::String& targetText)
{
    const auto& ids = getTreeIds();
    auto node = findNoteNode (getNoteDna (state), midiNote);

    if (! node.isValid())
        return;

    // Runs backwards because a removal shifts the later children down. With children 0 to 3,
    // removing 2 moves 3 into its place, which has already been visited. The loop goes on after a
    // match, so duplicates are removed too.
    for (int i = node.getNumChildren(); --i >= 0;)
    {
        const auto child = node.getChild (i);

        if (child.hasType (ids.lock) && child.getProperty (ids.target).toString() == targetText)
            node.removeChild (i, nullptr);
    }

    pruneEmptyNodes (state, midiNote);
}
} // namespace

//==============================================================================
bool writeContinuousLock (juce::ValueTree& state, int midiNote, TargetId target, LockMode mode, float value,
                          juce::String& error)
{
    if (! isValidNote (midiNote))
        return fail (error, noteRangeText);

    // Must precede getTargetDescriptor(), which is given only valid targets here.
    if (! isValidTarget (target))
        return fail (error, lockModeText);

    const auto& row = getTargetDescriptor (target);

    // Discrete rows are refused because they need an index, which writeDiscreteLock() stores.
    // These checks all run before the tree is touched, so a refused value changes nothing.
    if (row.discrete || ! row.isModeAllowed (mode) || ! isLockValueValid (mode, value))
        return fail (error, lockModeText);

    auto lock = getOrCreateLock (state, midiNote, row, error);

    // getOrCreateLock() has already set the error text.
    if (! lock.isValid())
        return false;

    const auto& ids = getTreeIds();
    lock.setProperty (ids.mode, mode == LockMode::Absolute ? "abs" : "rel", nullptr);
    lock.setProperty (ids.value, value, nullptr);
    // A reused lock may still hold an index, which listNoteLocks() would report for a continuous
    // target.
    lock.removeProperty (ids.nativeIndex, nullptr);
    return true;
}

bool writeDiscreteLock (juce::ValueTree& state, int midiNote, TargetId target, int32_t index, juce::String& error)
{
    if (! isValidNote (midiNote))
        return fail (error, noteRangeText);

    if (! isValidTarget (target))
        return fail (error, discreteText);

    const auto& row = getTargetDescriptor (target);

    if (! row.discrete || ! row.allowsAbsolute || ! row.isIndexInRange (index))
        return fail (error, discreteText);

    auto lock = getOrCreateLock (state, midiNote, row, error);

    if (! lock.isValid())
        return false;

    const auto& ids = getTreeIds();
    lock.setProperty (ids.mode, "abs", nullptr);
    lock.setProperty (ids.nativeIndex, index, nullptr);
    // value mirrors the index through the same conversion that compile() uses to compare them, so
    // the two agree.
    lock.setProperty (ids.value, row.normalisedFromIndex (index), nullptr);
    return true;
}

// Puts a discrete lock back as it was captured, including its exact value and whether it had a
// nativeIndex. It writes a normal lock first, which also checks the note and creates missing
// nodes, and then overwrites the properties with the captured ones.
bool restoreDiscreteLock (juce::ValueTree& state, int midiNote, TargetId target, float value, bool hasIndex,
                          int32_t index, juce::String& error)
{
    if (! isValidTarget (target))
        return fail (error, rollbackSnapshotText);

    const auto& row = getTargetDescriptor (target);

    if (! row.discrete || ! std::isfinite (value) || value < 0.0f || value > 1.0f)
        return fail (error, rollbackSnapshotText);

    // The derived index serves the range check and the interim write only; it is removed again at
    // the end.
    if (! hasIndex)
        index = row.indexFromNormalised (value);

    if (row.discreteMin > row.discreteMax || index < row.discreteMin || index > row.discreteMax)
        return fail (error, rollbackIndexText);

    // Only a captured index has to match value. A derived one comes from rounding, so a value
    // lying between two steps may differ from it by more than the tolerance.
    if (hasIndex && std::abs (row.normalisedFromIndex (index) - value) > rollbackMirrorTolerance)
        return fail (error, rollbackMirrorText);

    if (! writeDiscreteLock (state, midiNote, target, index, error))
        return false;

    const auto& ids = getTreeIds();
    // The write reports only success, so the lock is looked up again to be adjusted.
    const auto node = findNoteNode (getNoteDna (state), midiNote);

    if (! node.isValid())
        return fail (error, rollbackNoteText);

    auto lock = findLock (node, row.parameterId);

    if (! lock.isValid())
        return fail (error, rollbackLockText);

    lock.setProperty (ids.mode, "abs", nullptr);
    // Replaces the value computed from the index with the captured one, which may differ slightly.
    lock.setProperty (ids.value, value, nullptr);

    if (hasIndex)
        lock.setProperty (ids.nativeIndex, index, nullptr);
    else
        lock.removeProperty (ids.nativeIndex, nullptr);

    return true;
}

bool removeLockByTarget (juce::ValueTree& state, int midiNote, TargetId target, juce::String& error)
{
    if (! isValidNote (midiNote))
        return fail (error, "");

    // An invalid target has no lock to remove, so it counts as success, as does a lock that is not
    // there.
    if (isValidTarget (target))
        removeLocksWhere (state, midiNote, getTargetDescriptor (target).parameterId);

    return true;
}

// Works on the stored text, so it can also remove locks whose id is not in the target table.
// Trimming is used only to refuse blank text; the match itself is exact, including any surrounding
// spaces.
bool removeLockByIdentity (juce::ValueTree& state, int midiNote, const juce::String& targetText, juce::String& error)
{
    if (! isValidNote (midiNote) || targetText.trim().isEmpty())
        return fail (error, identityText);

    removeLocksWhere (state, midiNote, targetText);
    return true;
}

bool clearNoteNode (juce::ValueTree& state, int midiNote, juce::String& error)
{
    if (! isValidNote (midiNote))
        return fail (error, "");

    auto noteDna = getNoteDna (state);
    const auto node = findNoteNode (noteDna, midiNote);

    if (node.isValid())
        noteDna.removeChild (node, nullptr);

    pruneEmptyNodes (state, midiNote);
    return true;
}

bool pasteNoteNode (juce::ValueTree& state, int midiNote, const juce::ValueTree& payload, juce::String& error)
{
    if (! isValidNote (midiNote))
        return fail (error, noteRangeText);

    // The note was checked above, so this cannot fail and its result is ignored. The old locks are
    // gone on every later return, and an invalid payload therefore amounts to a clear.
    clearNoteNode (state, midiNote, error);

    if (! payload.isValid())
        return true;

    const auto& ids = getTreeIds();

    if (! payload.hasType (ids.note))
        return fail (error, payloadTypeText);

    if (payload.getNumChildren() > kMaxLocksPerNote)
        return fail (error, payloadSizeText);

    // Fetched only now because the clear removes the whole NoteDNA node when its last Note goes.
    auto noteDna = getOrCreateNoteDnaTree (state);
    // A node can have only one parent, so a copy is inserted and the payload stays reusable. Its
    // midi is rewritten: locks copied from note 60 and pasted on 64 are stored with midi 64.
    auto copy = payload.createCopy();
    copy.setProperty (ids.midi, midiNote, nullptr);
    noteDna.appendChild (copy, nullptr);
    return true;
}

juce::ValueTree copyNoteNode (const juce::ValueTree& state, int midiNote)
{
    if (! isValidNote (midiNote))
        return {};

    const auto node = findNoteNode (getNoteDna (state), midiNote);
    // A deep copy, so later edits to the state do not reach it.
    return node.isValid() ? node.createCopy() : juce::ValueTree();
}

void pruneEmptyNodes (juce::ValueTree& state, int midiNote)
{
    auto noteDna = getNoteDna (state);

    if (! noteDna.isValid())
        return;

    const auto node = findNoteNode (noteDna, midiNote);

    // The Note goes first, so that removing the last one lets the check below drop NoteDNA in the
    // same call. compile() reads a missing NoteDNA as an empty table.
    if (node.isValid() && node.getNumChildren() == 0)
        noteDna.removeChild (node, nullptr);

    if (noteDna.getNumChildren() == 0)
        state.removeChild (noteDna, nullptr);
}

} // namespace ORVANE::NoteDNA
