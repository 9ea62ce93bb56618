#pragma once

#include "NoteDnaCompiler.h"
#include "NoteDnaRuntimeStore.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <mutex>
#include <vector>

namespace ORVANE::NoteDNA
{

class AuthoringController;

/** A whole-state Note DNA publication prepared by AuthoringController::prepareStateReplacement.
    While it is alive it holds the controller's lock, so no authoring edit or query can come
    between the prepared table and the state it was compiled from; destroying it uncommitted
    releases everything and changes nothing. Movable, not copyable.
*/
class NoteDnaStatePublication
{
public:
    NoteDnaStatePublication() = default;
    NoteDnaStatePublication (NoteDnaStatePublication&&) noexcept = default;
    NoteDnaStatePublication& operator= (NoteDnaStatePublication&&) noexcept = default;

    /** True when the table was compiled and its publication prepared, and not yet committed. */
    bool isPrepared() const noexcept { return owner != nullptr && controllerLock.owns_lock() && runtime.isPrepared(); }

    /** Publishes the prepared table and releases the controller; false, with nothing changed,
        when the publication is not prepared.
    */
    bool commit();

private:
    friend class AuthoringController;

    AuthoringController* owner = nullptr;
    std::unique_lock<std::recursive_mutex> controllerLock;
    RuntimePublication runtime;
};

/*  The model object through which every Note DNA edit and per-note query goes.

    An edit never touches the live state first: it runs on a copy of the parameter state, the
    copy is compiled and its table prepared for publication, and only then are the live
    "NoteDNA" child and the published table replaced together, so the two always describe the
    same locks. Each action runs inside a named edit scope that the processor turns into one
    undo transaction; callers can open a scope of their own to group several actions into one
    step.

    Per-note queries answer from the published table, which always equals the compiled live
    state, instead of compiling a copy of the state for every query.

    Actions, scopes and queries run on the message thread; a whole-state publication may also
    be prepared and committed by a thread that restores state, and every action and query
    waits while one is held. The lock is recursive so that callbacks, queries and a prepared
    publication on the same thread do not block each other; it is always taken before the
    store's lock.
*/
class AuthoringController
{
public:
    /** An edit of a working copy of the state: true on success, else false with a reason. */
    using Edit = std::function<bool (juce::ValueTree& state, juce::String& error)>;

    AuthoringController (juce::AudioProcessorValueTreeState& parameterState, RuntimeStore& runtimeStore);

    //==============================================================================
    /** Opens the outermost edit scope with its action name (an undo transaction). */
    std::function<void (const juce::String&)> onBeginEditScope;
    /** Closes the outermost edit scope. */
    std::function<void()> onEndEditScope;
    /** Discards the open edit scope. */
    std::function<void()> onAbandonEditScope;
    /** An action's table was published. */
    std::function<void()> onRuntimePublished;

    /** The last selected note 0..127, 60 at first: the Note DNA page's default note. */
    int currentNote = 60;

    //==============================================================================
    // Actions: each returns true on success and otherwise writes the reason into error.

    /** Adds or replaces a continuous lock ("Note DNA Lock"). */
    bool setLock (int midiNote, TargetId target, LockMode mode, float value, juce::String* error = nullptr);

    /** Adds or replaces a discrete lock ("Note DNA Discrete Lock"); an index the row does not
        allow fails before any scope is opened.
    */
    bool setDiscreteLock (int midiNote, TargetId target, int32_t index, juce::String* error = nullptr);

    /** Removes the target's lock from the note ("Remove Note DNA Lock"); succeeds when there
        was none.
    */
    bool removeLock (int midiNote, TargetId target, juce::String* error = nullptr);

    /** The setLock edit under its own name ("Restore Note DNA Lock"). */
    bool restoreLock (int midiNote, TargetId target, LockMode mode, float value, juce::String* error = nullptr);

    /** Copies the note's locks to the clipboard; copying a note without locks empties it.
        Returns whether the note had locks. No edit, no publication.
    */
    bool copyNote (int midiNote);

    /** Replaces the note's locks by the clipboard's ("Paste Note DNA Note"). */
    bool pasteNote (int midiNote, juce::String* error = nullptr);

    /** Runs an edit under an action name: in its own scope unless one is open, on a copy of
        the state, then publishes the result. Used by the actions above and by callers with
        edits of their own ("Clear Note DNA Note", "Remove Legacy Note DNA Lock", ...).
    */
    bool performAction (const juce::String& actionName, const Edit& edit, juce::String* error = nullptr);

    /** Removes all Note DNA (the init preset): no scope, no onRuntimePublished. */
    bool clearAll (juce::String* error = nullptr);

    //==============================================================================
    /** Explicit scopes that group several actions into one undo step. beginEditScope nests;
        endEditScope closes one level and the step with the outermost; abandonEditScope drops
        every level and discards the step (the published edits stay).
    */
    void beginEditScope (const juce::String& name);
    void endEditScope();
    void abandonEditScope();
    int getEditScopeDepth() const noexcept { return editScopeDepth; }

    //==============================================================================
    /** The target's parameter as a plain value; the row's range start when it does not exist. */
    float getTargetBaseValue (TargetId target) const;

    /** A discrete target's parameter as an index in the row's bounds; discreteMin otherwise. */
    int32_t getTargetBaseIndex (TargetId target) const;

    bool canAuthorTarget (TargetId target, int midiNote) const noexcept;
    bool canAuthorTargetId (const juce::String& parameterId, int midiNote) const;
    bool isDiscreteIndexAllowed (TargetId target, int midiNote, int32_t index) const noexcept;

    /** The value a continuous target takes on the note: its lock applied to the base value. */
    float getNoteTargetValue (int midiNote, TargetId target) const;

    /** The index a discrete target takes on the note. */
    int32_t getNoteTargetIndex (int midiNote, TargetId target) const;

    /** The locks stored for the note, legacy ones included, in stored order. */
    std::vector<LockInfo> getNoteLocks (int midiNote) const;

    //==============================================================================
    /** Compiles a whole new state's Note DNA and prepares its publication, holding this
        controller until the publication is committed or dropped. On failure the returned
        publication is not prepared and error says why.
    */
    NoteDnaStatePublication prepareStateReplacement (const juce::ValueTree& newState, juce::String* error = nullptr);

private:
    bool publishRuntime (std::unique_lock<std::recursive_mutex>& lock, const juce::ValueTree& edited,
                         juce::String& error, bool notify);
    void applyToLiveState (const juce::ValueTree& edited);
    juce::ValueTree copyNoteDnaState() const;

    juce::AudioProcessorValueTreeState& parameterState;
    RuntimeStore& runtimeStore;
    mutable std::recursive_mutex mutex;
    int editScopeDepth = 0;
    juce::ValueTree clipboard;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AuthoringController)
};

} // namespace ORVANE::NoteDNA
