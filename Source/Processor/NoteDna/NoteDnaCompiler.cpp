/*
 * Turns the stored lock tree into the per-note runtime table and supplies the tree lookups that
 * editing code needs. compile() checks the root, the version and each Note in turn, then
 * compileNote() checks that note's locks and fills its set; the first failure is recorded and ends
 * the run. Both add to the caller's optional diagnostics. listNoteLocks() reads the same nodes
 * leniently, so it can list locks that compile() would refuse.
 */
#include "NoteDnaCompiler.h"

#include "NoteDnaFieldParsing.h"

#include <array>
#include <cmath>

namespace ORVANE::NoteDNA
{
namespace
{
juce::String quoted (const juce::String& target)
{
    return "'" + target + "'";
}

/** Compiles one "Note" node into its set; returns false after recording the error. */
bool compileNote (const juce::ValueTree& noteNode, int note, NoteLockSet& set, CompileDiagnostics* diagnostics)
{
    const auto& ids = getTreeIds();
    const auto fail = [diagnostics] (const juce::String& message)
    {
        setNoteDnaCompileError (diagnostics, message);
        return false;
    };

    // Duplicates are caught by text because locks with an unknown id never reach the slot check
    // further down; two locks on the same retired id are still an error.
    juce::StringArray targetsSeen;
    targetsSeen.ensureStorageAllocated (kMaxLocksPerNote);

    for (const auto& lockNode : noteNode)
    {
        if (! lockNode.hasType (ids.lock))
            return fail ("Note DNA compile: unexpected child under Note.");

        const auto target = lockNode.getProperty (ids.target).toString();

        if (target.isEmpty())
            return fail ("Note DNA compile: lock has empty target ID.");

        if (targetsSeen.contains (target))
            return fail ("Note DNA compile: duplicate target " + quoted (target) + " on MIDI " + juce::String (note) + ".");

        targetsSeen.add (target);

        bool isAbsolute = false;

        if (! parseNoteDnaLockMode (lockNode.getProperty (ids.mode).toString(), isAbsolute))
            return fail ("Note DNA compile: invalid lock mode for target " + quoted (target) + ".");

        // An absent value would read as 0.0 and pass for a stored number, so its presence is
        // tested first.
        if (! lockNode.hasProperty (ids.value))
            return fail ("Note DNA compile: lock is missing value for target " + quoted (target) + ".");

        const auto mode = isAbsolute ? LockMode::Absolute : LockMode::Relative;
        const auto value = (float) (double) lockNode.getProperty (ids.value);

        if (! isLockValueValid (mode, value))
            return fail ("Note DNA compile: invalid value for target " + quoted (target) + ".");

        const auto targetId = findTargetByParameterId (target);

        if (! targetId.has_value())
        {
            // A retired or unknown id: validated like any lock, kept in the tree, not compiled.
            if (diagnostics != nullptr)
                ++diagnostics->legacyLocks;

            continue;
        }

        const auto& row = getTargetDescriptor (*targetId);
        NoteLock lock;
        lock.targetId = *targetId;

        // This needs the row, so it comes after the lookup and is not applied to unknown ids.
        if (! row.isModeAllowed (mode))
            return fail ("Note DNA compile: mode is not allowed for target " + quoted (target) + ".");

        // For a discrete row the index is what gets compiled. A stored nativeIndex must agree with
        // value to within 0.0001: if the index maps to 0.5, a value of 0.50005 passes and 0.51
        // fails. Without a nativeIndex the index is derived from value.
        if (row.discrete)
        {
            int32_t index = 0;

            if (lockNode.hasProperty (ids.nativeIndex))
            {
                if (! readStrictInt32 (lockNode.getProperty (ids.nativeIndex), index) || ! row.isIndexInRange (index))
                    return fail ("Note DNA compile: invalid nativeIndex for target " + quoted (target) + ".");

                if (std::abs (row.normalisedFromIndex (index) - value) > 0.0001f)
                    return fail ("Note DNA compile: nativeIndex/value mismatch for target " + quoted (target) + ".");
            }
            else
            {
                index = row.indexFromNormalised (value);
            }

            // A discrete lock is filed as Absolute and carries only its index; value keeps its
            // default.
            lock.mode = (uint8_t) LockMode::Absolute;
            lock.index = index;
        }
        else
        {
            lock.mode = (uint8_t) mode;
            lock.value = value;
        }

        // The child limit and the duplicate check above already prevent both of these.
        if (set.lockCount >= kMaxLocksPerNote)
            return fail ("Note DNA compile: runtime capacity exceeded.");

        // slotOfTarget gives a target's position in locks, and a negative entry means the target
        // has no lock. The third lock compiled finds lockCount at 2, so its slot becomes 2, it
        // goes to locks[2] and the count rises to 3. The slot must therefore be written before the
        // increment.
        auto& slot = set.slotOfTarget[(size_t) toIndex (*targetId)];

        if (slot >= 0)
            return fail ("Note DNA compile: duplicate runtime target " + quoted (target) + ".");

        slot = (int8_t) set.lockCount;
        set.locks[(size_t) set.lockCount] = lock;
        ++set.lockCount;

        if (diagnostics != nullptr)
            ++diagnostics->locksCompiled;
    }

    return true;
}
} // namespace

const TreeIds& getTreeIds()
{
    // A function-local static is initialised once even if two threads make the first call
    // together.
    static const TreeIds ids;
    return ids;
}

bool compile (const juce::ValueTree& stateRoot, RuntimeTable& out, CompileDiagnostics* diagnostics)
{
    const auto& ids = getTreeIds();
    const auto fail = [diagnostics] (const juce::String& message)
    {
        setNoteDnaCompileError (diagnostics, message);
        return false;
    };

    // Cleared before any check, so that the early success below really means an empty table and
    // compileNote() starts each note from an empty set.
    out.clear();

    if (diagnostics != nullptr)
        *diagnostics = CompileDiagnostics();

    if (! stateRoot.isValid())
        return fail ("Note DNA compile: SOUND root is invalid.");

    const auto noteDna = stateRoot.getChildWithName (ids.noteDna);

    // No NoteDNA child simply means that no locks are stored, which is a valid state.
    if (! noteDna.isValid())
        return true;

    // A missing version reads as -1 and is refused like any other unsupported one.
    const auto version = (int) noteDna.getProperty (ids.version, -1);

    if (version != kTreeVersion)
        return fail ("Note DNA compile: unsupported schema version " + juce::String (version) + ".");

    // Tracked apart from the table because a note whose locks all have unknown ids leaves its set
    // empty, and a second node for it could not be recognised from there.
    std::array<bool, kNumNotes> seen {};

    for (const auto& noteNode : noteDna)
    {
        if (! noteNode.hasType (ids.note))
            return fail ("Note DNA compile: unexpected child under NoteDNA.");

        // A missing midi would read as 0, which is a valid note, so it has to be refused here.
        if (! noteNode.hasProperty (ids.midi))
            return fail ("Note DNA compile: Note is missing midi property.");

        const auto note = (int) noteNode.getProperty (ids.midi);
        const auto noteText = juce::String (note);

        // Must precede the indexing of seen and out.notes, which have no bounds check of their
        // own.
        if (note < 0 || note >= kNumNotes)
            return fail ("Note DNA compile: MIDI note out of range: " + noteText + ".");

        if (seen[(size_t) note])
            return fail ("Note DNA compile: duplicate Note node for MIDI " + noteText + ".");

        seen[(size_t) note] = true;

        if (noteNode.getNumChildren() == 0)
            return fail ("Note DNA compile: sparse Note node for MIDI " + noteText + " contains no locks.");

        // Counts every child, including locks with unknown ids: 10 known and 7 unknown make 17 and
        // are refused, although only 10 would be compiled.
        if (noteNode.getNumChildren() > kMaxLocksPerNote)
            return fail ("Note DNA compile: MIDI " + noteText + " exceeds the 16-lock capacity.");

        auto& set = out.notes[(size_t) note];

        // compileNote() has already recorded the message, so none is added here.
        if (! compileNote (noteNode, note, set, diagnostics))
            return false;

        // Taken only when the set is complete; changing a lock afterwards would leave the hash
        // stale.
        set.lockHash = set.computeLockHash();

        if (diagnostics != nullptr)
            ++diagnostics->notesCompiled;
    }

    return true;
}

juce::ValueTree findNoteNode (const juce::ValueTree& noteDnaTree, int midiNote)
{
    const auto& ids = getTreeIds();

    // An invalid tree iterates as empty, so callers may pass the result of getChildWithName()
    // unchecked.
    for (const auto& child : noteDnaTree)
        if (child.hasType (ids.note) && (int) child.getProperty (ids.midi, -1) == midiNote)
            return child;

    return {};
}

// ValueTree is a handle to shared data, so changes made through the returned tree appear in
// stateRoot. An existing version is left as it is, even when unsupported, so old data is not
// relabelled. The null undo manager keeps these changes out of any undo history.
juce::ValueTree getOrCreateNoteDnaTree (juce::ValueTree& stateRoot)
{
    const auto& ids = getTreeIds();
    auto noteDna = stateRoot.getChildWithName (ids.noteDna);

    if (! noteDna.isValid())
    {
        noteDna = juce::ValueTree (ids.noteDna);
        noteDna.setProperty (ids.version, kTreeVersion, nullptr);
        stateRoot.appendChild (noteDna, nullptr);
    }
    else if (! noteDna.hasProperty (ids.version))
    {
        noteDna.setProperty (ids.version, kTreeVersion, nullptr);
    }

    return noteDna;
}

std::vector<LockInfo> listNoteLocks (const juce::ValueTree& stateRoot, int midiNote)
{
    std::vector<LockInfo> locks;
    locks.reserve ((size_t) kMaxLocksPerNote);

    if (midiNote < 0 || midiNote >= kNumNotes)
        return locks;

    const auto& ids = getTreeIds();
    const auto noteNode = findNoteNode (stateRoot.getChildWithName (ids.noteDna), midiNote);

    // Nothing is rejected here: an unknown id is listed with known false, a missing value reads as
    // 0, and any mode other than "abs" is shown as not absolute.
    for (const auto& lockNode : noteNode)
    {
        if (! lockNode.hasType (ids.lock))
            continue;

        LockInfo info;
        info.targetText = lockNode.getProperty (ids.target).toString();
        info.absolute = lockNode.getProperty (ids.mode).toString() == "abs";
        info.value = (float) (double) lockNode.getProperty (ids.value);

        if (const auto targetId = findTargetByParameterId (info.targetText))
        {
            info.known = true;
            info.targetId = *targetId;
        }

        if (lockNode.hasProperty (ids.nativeIndex))
            info.hasNativeIndex = readStrictInt32 (lockNode.getProperty (ids.nativeIndex), info.nativeIndex);

        if (! info.hasNativeIndex)
        {
            // For an unknown id targetId is still its default 0, so this row is unrelated to the
            // lock; testing known first keeps it from being used.
            const auto& row = getTargetDescriptor (info.targetId);
            info.nativeIndex = info.known && row.discrete ? row.indexFromNormalised (info.value) : 0;
        }

        locks.push_back (info);
    }

    return locks;
}

} // namespace ORVANE::NoteDNA
