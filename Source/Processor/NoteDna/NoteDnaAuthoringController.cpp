/*
 * Turns an edit into a matching pair of live tree and published table. performAction opens a
 * scope, takes the mutex, runs the edit on a copy and hands the result to publishRuntime, which
 * compiles it, prepares the publication, writes the live tree and commits. The lock and paste
 * actions differ in the edit they pass, and clearAll calls publishRuntime directly. Single-value
 * queries read the published table through a pin, while listing and copying a note read the live
 * tree. prepareStateReplacement stops after preparing and hands the mutex to the caller inside the
 * publication.
 */
#include "NoteDnaAuthoringController.h"

#include "NoteDnaTreeEdits.h"

namespace ORVANE::NoteDNA
{
namespace
{
const char* const saturatedEditText = "Note DNA runtime publication is saturated; logical edit was not committed.";
const char* const saturatedStateText = "Note DNA runtime publication is saturated; state replacement was not committed.";
const char* const commitFailedText = "Prepared Note DNA publication commit failed.";
const char* const nothingCopiedText = "No Note DNA note has been copied.";
const char* const noteRangeText = "MIDI note must be 0..127.";
const char* const discreteText = "Note DNA discrete target/index is invalid.";

template <typename Callback, typename... Args>
void callIfSet (const Callback& callback, Args&&... args)
{
    if (callback)
        callback (std::forward<Args> (args)...);
}

void report (juce::String* error, const juce::String& text)
{
    if (error != nullptr)
        *error = text;
}

/** The note's compiled lock on the target in the published table, or nullptr. */
const NoteLock* findPublishedLock (const RuntimeTable* table, int midiNote, TargetId target) noexcept
{
    if (table == nullptr || ! isValidNote (midiNote) || ! isValidTarget (target))
        return nullptr;

    const auto& set = table->getNote (midiNote);
    // slotOfTarget maps a target to its position in locks: 2 with a lockCount of 3 is the third
    // lock, and a negative value means the note has none for this target. The returned pointer
    // leads into the table, so the caller must keep the table pinned while using it.
    const auto slot = set.slotOfTarget[(size_t) toIndex (target)];
    return slot >= 0 && slot < set.lockCount ? &set.locks[(size_t) slot] : nullptr;
}
} // namespace

//==============================================================================
bool NoteDnaStatePublication::commit()
{
    if (! isPrepared())
        return false;

    // The table is published before the mutex is released, so no query from another thread can run
    // between the two. Clearing owner makes isPrepared false, so a second commit returns false
    // even if this one failed.
    const auto committed = runtime.commit();
    owner = nullptr;
    controllerLock.unlock();
    return committed;
}

//==============================================================================
AuthoringController::AuthoringController (juce::AudioProcessorValueTreeState& state, RuntimeStore& store)
    : parameterState (state), runtimeStore (store)
{
}

//==============================================================================
bool AuthoringController::setLock (int midiNote, TargetId target, LockMode mode, float value, juce::String* error)
{
    return performAction ("Note DNA Lock", [=] (juce::ValueTree& state, juce::String& text)
                          { return writeContinuousLock (state, midiNote, target, mode, value, text); },
                          error);
}

bool AuthoringController::setDiscreteLock (int midiNote, TargetId target, int32_t index, juce::String* error)
{
    if (! isDiscreteIndexAllowed (target, midiNote, index))
    {
        // A bad note and a bad index fail the same test, so the note is tested again to pick the
        // text: note 130 gets the range message, note 60 with an index outside the row gets the
        // discrete one.
        report (error, isValidNote (midiNote) ? discreteText : noteRangeText);
        return false;
    }

    return performAction ("Note DNA Discrete Lock", [=] (juce::ValueTree& state, juce::String& text)
                          { return writeDiscreteLock (state, midiNote, target, index, text); },
                          error);
}

bool AuthoringController::removeLock (int midiNote, TargetId target, juce::String* error)
{
    return performAction ("Remove Note DNA Lock", [=] (juce::ValueTree& state, juce::String& text)
                          { return removeLockByTarget (state, midiNote, target, text); },
                          error);
}

bool AuthoringController::restoreLock (int midiNote, TargetId target, LockMode mode, float value, juce::String* error)
{
    return performAction ("Restore Note DNA Lock", [=] (juce::ValueTree& state, juce::String& text)
                          { return writeContinuousLock (state, midiNote, target, mode, value, text); },
                          error);
}

bool AuthoringController::copyNote (int midiNote)
{
    const std::lock_guard lock (mutex);
    clipboard = copyNoteNode (copyNoteDnaState(), midiNote);
    return clipboard.isValid();
}

bool AuthoringController::pasteNote (int midiNote, juce::String* error)
{
    juce::ValueTree payload;

    {
        const std::lock_guard lock (mutex);

        if (! clipboard.isValid())
        {
            report (error, nothingCopiedText);
            return false;
        }

        // A deep copy, because ValueTree handles share their data and the edit runs after the
        // mutex is released here. The block ends before performAction so that its begin callback
        // does not run under this lock.
        payload = clipboard.createCopy();
    }

    return performAction ("Paste Note DNA Note", [midiNote, payload] (juce::ValueTree& state, juce::String& text)
                          { return pasteNoteNode (state, midiNote, payload, text); },
                          error);
}

bool AuthoringController::performAction (const juce::String& actionName, const Edit& edit, juce::String* error)
{
    const bool openedScope = editScopeDepth == 0;

    if (openedScope)
    {
        // Set before the callback, so an action started from it joins this scope instead of
        // opening another.
        editScopeDepth = 1;
        callIfSet (onBeginEditScope, actionName);
    }

    std::unique_lock lock (mutex);
    auto working = parameterState.copyState();
    juce::String text;

    auto succeeded = edit != nullptr && edit (working, text);

    // publishRuntime unlocks on each of its paths, so only a failed edit leaves the lock to be
    // released here. The scope callbacks below then run without this call's lock.
    if (succeeded)
        succeeded = publishRuntime (lock, working, text, true);
    else if (lock.owns_lock())
        lock.unlock();

    // A failed action inside a caller's scope leaves that scope open; the caller decides whether
    // to end or abandon it.
    if (openedScope)
    {
        if (succeeded)
            endEditScope();
        else
            abandonEditScope();
    }

    if (! succeeded)
        report (error, text);

    return succeeded;
}

bool AuthoringController::clearAll (juce::String* error)
{
    std::unique_lock lock (mutex);
    auto working = parameterState.copyState();
    const auto noteDna = working.getChildWithName (getTreeIds().noteDna);

    if (noteDna.isValid())
        working.removeChild (noteDna, nullptr);

    juce::String text;
    const auto succeeded = publishRuntime (lock, working, text, false);

    if (! succeeded)
        report (error, text);

    return succeeded;
}

bool AuthoringController::publishRuntime (std::unique_lock<std::recursive_mutex>& lock, const juce::ValueTree& edited,
                                          juce::String& error, bool notify)
{
    // The table is large (every note's full lock set): it lives on the heap, not the stack.
    auto table = std::make_unique<RuntimeTable>();
    CompileDiagnostics diagnostics;

    if (! compile (edited, *table, &diagnostics))
    {
        error = diagnostics.messages.joinIntoString (" ");
        lock.unlock();
        return false;
    }

    // Preparing comes before the live tree is touched, so a compile error and a saturated store
    // both leave state and table as they were.
    auto publication = runtimeStore.preparePublication (*table);

    if (! publication.isPrepared())
    {
        error = saturatedEditText;
        lock.unlock();
        return false;
    }

    applyToLiveState (edited);

    if (! publication.commit())
    {
        error = commitFailedText;
        lock.unlock();
        return false;
    }

    // Released before the callback, so another thread waiting for the controller is not held up by
    // what the listener does.
    lock.unlock();

    if (notify)
        callIfSet (onRuntimePublished);

    return true;
}

void AuthoringController::applyToLiveState (const juce::ValueTree& edited)
{
    // Only the message thread changes the live tree's children; saves from other threads copy
    // a snapshot the message thread refreshes, never the live tree.
    const auto& ids = getTreeIds();
    auto& live = parameterState.state;
    const auto current = live.getChildWithName (ids.noteDna);

    if (current.isValid())
        live.removeChild (current, nullptr);

    const auto replacement = edited.getChildWithName (ids.noteDna);

    // A ValueTree node can have only one parent and this one still belongs to the edited tree, so
    // a copy is added.
    if (replacement.isValid())
        live.appendChild (replacement.createCopy(), nullptr);
}

juce::ValueTree AuthoringController::copyNoteDnaState() const
{
    // Only the locks are read, so only they are copied, not the whole parameter state.
    const auto& ids = getTreeIds();
    juce::ValueTree root (parameterState.state.getType());
    const auto noteDna = parameterState.state.getChildWithName (ids.noteDna);

    if (noteDna.isValid())
        root.appendChild (noteDna.createCopy(), nullptr);

    return root;
}

//==============================================================================
void AuthoringController::beginEditScope (const juce::String& name)
{
    // Only the outermost name is used: begin A, begin B, end, end takes the depth through 0, 1, 2,
    // 1, 0 and calls onBeginEditScope once, with A, and onEndEditScope once, at the last end.
    if (editScopeDepth++ == 0)
        callIfSet (onBeginEditScope, name);
}

void AuthoringController::endEditScope()
{
    // After an abandon the depth is already 0, so the end calls still owed by outer callers return
    // here without closing anything.
    if (editScopeDepth == 0)
        return;

    if (--editScopeDepth == 0)
        callIfSet (onEndEditScope);
}

void AuthoringController::abandonEditScope()
{
    if (editScopeDepth == 0)
        return;

    editScopeDepth = 0;
    callIfSet (onAbandonEditScope);
}

//==============================================================================
float AuthoringController::getTargetBaseValue (TargetId target) const
{
    if (! isValidTarget (target))
        return 0.0f;

    const auto& row = getTargetDescriptor (target);
    const auto* value = parameterState.getRawParameterValue (row.parameterId);
    return value != nullptr ? value->load() : row.range.start;
}

int32_t AuthoringController::getTargetBaseIndex (TargetId target) const
{
    if (! isValidTarget (target))
        return 0;

    const auto& row = getTargetDescriptor (target);

    if (! row.discrete)
        return row.discreteMin;

    const auto* value = parameterState.getRawParameterValue (row.parameterId);

    if (value == nullptr || row.discreteMin > row.discreteMax)
        return row.discreteMin;

    // With bounds 0 to 3 a raw 1.6 gives 2 and a raw 4.2 gives 3. jlimit needs a lower bound that
    // is not above the upper one, which the test before it ensures.
    return juce::jlimit (row.discreteMin, row.discreteMax, juce::roundToInt (value->load()));
}

bool AuthoringController::canAuthorTarget (TargetId target, int midiNote) const noexcept
{
    return isValidTarget (target) && isValidNote (midiNote);
}

bool AuthoringController::canAuthorTargetId (const juce::String& parameterId, int midiNote) const
{
    const auto target = findTargetByParameterId (parameterId);
    return target.has_value() && canAuthorTarget (*target, midiNote);
}

bool AuthoringController::isDiscreteIndexAllowed (TargetId target, int midiNote, int32_t index) const noexcept
{
    return canAuthorTarget (target, midiNote) && getTargetDescriptor (target).discrete
        && getTargetDescriptor (target).isIndexInRange (index);
}

float AuthoringController::getNoteTargetValue (int midiNote, TargetId target) const
{
    const auto base = getTargetBaseValue (target);

    if (! canAuthorTarget (target, midiNote) || getTargetDescriptor (target).discrete)
        return base;

    const std::lock_guard lock (mutex);
    // The pin holds the published table for as long as noteLock points into it, and as the later
    // local it is released before the mutex.
    const RuntimeTablePin pin (runtimeStore);

    if (const auto* noteLock = findPublishedLock (pin.getTable(), midiNote, target))
        return getTargetDescriptor (target).applyLock (base, noteLock->getMode(), noteLock->value);

    return base;
}

int32_t AuthoringController::getNoteTargetIndex (int midiNote, TargetId target) const
{
    const auto base = getTargetBaseIndex (target);

    if (! canAuthorTarget (target, midiNote) || ! getTargetDescriptor (target).discrete)
        return base;

    const std::lock_guard lock (mutex);
    const RuntimeTablePin pin (runtimeStore);
    const auto* noteLock = findPublishedLock (pin.getTable(), midiNote, target);

    // A stored index outside the row's bounds is ignored: 7 in a row that allows 0 to 4 gives the
    // base index.
    if (noteLock != nullptr && isDiscreteIndexAllowed (target, midiNote, noteLock->index))
        return noteLock->index;

    return base;
}

std::vector<LockInfo> AuthoringController::getNoteLocks (int midiNote) const
{
    const std::lock_guard lock (mutex);
    return listNoteLocks (copyNoteDnaState(), midiNote);
}

//==============================================================================
NoteDnaStatePublication AuthoringController::prepareStateReplacement (const juce::ValueTree& newState, juce::String* error)
{
    NoteDnaStatePublication publication;
    // The mutex is taken before compiling and stays with the publication. On the early returns
    // below the local publication is destroyed, which drops its runtime part first and then
    // unlocks.
    publication.controllerLock = std::unique_lock (mutex);

    auto table = std::make_unique<RuntimeTable>();
    CompileDiagnostics diagnostics;

    if (! compile (newState, *table, &diagnostics))
    {
        report (error, diagnostics.messages.joinIntoString (" "));
        return {};
    }

    publication.runtime = runtimeStore.preparePublication (*table);

    if (! publication.runtime.isPrepared())
    {
        report (error, saturatedStateText);
        return {};
    }

    // Set last, because isPrepared looks at owner: the result of an early return cannot pass as
    // prepared.
    publication.owner = this;
    // The lock moves out with the publication. A recursive mutex must be unlocked by the thread
    // that locked it, so commit or destruction has to happen on the calling thread.
    return publication;
}

} // namespace ORVANE::NoteDNA
