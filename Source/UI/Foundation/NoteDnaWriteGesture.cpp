/*
 * Runs one control movement as a transaction that writes locks for a single note. begin() checks
 * everything, records the note's former locks and opens an edit scope; the write calls then set
 * locks through the controller until one of the closing calls ends the scope. end() and release()
 * keep what was written, cancel() and a failed write put the former locks back, and abandon()
 * drops the gesture because the state under it was replaced. A state revision taken at the start
 * tells these cases apart. The gesture shares the write state, the active gesture and the lock
 * bits with the service, and reset() comes last on each closing path.
 */
#include "NoteDnaWriteGesture.h"

#include "NoteDnaInteractionService.h"
#include "NoteDnaTargetValues.h"
#include "ParameterValueFormatting.h"
#include "Processor/CopperWrenAudioProcessor.h"
#include "Processor/NoteDna/NoteDnaAuthoringController.h"
#include "Processor/NoteDna/NoteDnaTreeEdits.h"

#include <cmath>

using namespace ORVANE::NoteDNA;

namespace
{
const char* const defaultTransactionName = "Note DNA Write";
const char* const removeTransactionName = "Remove Note DNA Lock";
// The limit also appears as text in the LockLimit status, so the two must change together.
constexpr int maxLocksPerNote = 16;
// Types 0 to 12 are the ones for which formatDiscreteTargetValue() has character names; its own
// count must stay equal to this one.
constexpr int filterTypeCount = 13;

// Starts with a space but ends without one, so text appended after it brings its own leading
// space.
const juce::String& dotSeparator()
{
    static const juce::String text = juce::String (" ") + juce::String (juce::CharPointer_UTF8 ("\xc2\xb7"));
    return text;
}

const juce::String& deltaSign()
{
    static const juce::String text (juce::CharPointer_UTF8 ("\xce\x94"));
    return text;
}

// An entry with an unknown target matches nothing here, yet it still counts towards the lock limit
// in begin().
bool holdsLockOf (const LockInfo& lock, TargetId target) noexcept
{
    return lock.known && lock.targetId == target;
}
} // namespace

NoteDnaWriteGesture::NoteDnaWriteGesture (NoteDnaInteractionService& s, CopperWrenAudioProcessor& p)
    : service (s), controller (p.getNoteDnaAuthoring()), processor (p)
{
}

// Closes no edit scope and restores no lock; the owning service cancels a running gesture in its
// own destructor before this runs.
NoteDnaWriteGesture::~NoteDnaWriteGesture() = default;

//==============================================================================
int NoteDnaWriteGesture::begin (juce::Component* target, const juce::StringArray& parameterIds, const juce::String& name)
{
    if (service.writeState == NoteDnaInteractionService::Off)
        return NotStarted;

    std::vector<const TargetDescriptor*> targets;
    juce::StringArray ids;

    for (const auto& id : parameterIds)
    {
        // Repeated ids are skipped so that one target cannot count twice towards the limit. ids
        // and targets grow together, and the binding loop relies on their equal order.
        if (id.isEmpty() || ids.contains (id))
            continue;

        // One id without a target refuses the whole set, so a control is written either wholly as
        // locks or not at all.
        const auto* descriptor = findNoteDnaTarget (id);

        if (descriptor == nullptr)
            return NotStarted;

        ids.add (id);
        targets.push_back (descriptor);
    }

    if (targets.empty())
        return NotStarted;

    // An edit scope and the captured locks belong to one gesture at a time, so a second begin is
    // turned away, also on this same object.
    if (active || service.activeGesture != nullptr)
    {
        showStatus (target, GestureActive, {});
        return Rejected;
    }

    if (service.selectedNote < 0)
    {
        showStatus (target, ChooseNote, {});
        return Rejected;
    }

    const auto selected = service.selectedNote;

    for (const auto* descriptor : targets)
    {
        if (! controller.canAuthorTargetId (descriptor->parameterId, selected))
        {
            showStatus (target, TargetDormant, descriptor->displayName);
            return Rejected;
        }
    }

    // This one copy serves both the limit check and the captured previous locks, so both see the
    // note as it was before the gesture.
    const auto locks = controller.getNoteLocks (selected);
    int newTargets = 0;

    for (const auto* descriptor : targets)
        if (std::none_of (locks.begin(), locks.end(), [descriptor] (const LockInfo& l) { return holdsLockOf (l, descriptor->id); }))
            ++newTargets;

    // Targets already locked take no new place. With 15 locks held, a control with two targets
    // passes if one of them is locked (15 + 1 = 16) and is rejected if neither is (17).
    if ((int) locks.size() + newTargets > maxLocksPerNote)
    {
        showStatus (target, LockLimit, {});
        return Rejected;
    }

    // Fixed for the whole gesture; a note chosen meanwhile waits in the service.
    note = selected;
    bindings.clear();

    for (size_t i = 0; i < targets.size(); ++i)
    {
        const auto& descriptor = *targets[i];
        NoteDnaTargetBinding b;
        b.parameterId = ids[(int) i];
        b.targetId = descriptor.id;
        b.discrete = descriptor.discrete;

        if (b.discrete)
        {
            b.mode = LockMode::Absolute;
            b.baseIndex = controller.getTargetBaseIndex (descriptor.id);
            // Current starts equal to captured, so the first readout shows the note's present
            // value before anything is written.
            b.capturedIndex = b.currentIndex = controller.getNoteTargetIndex (note, descriptor.id);
        }
        else
        {
            // The default for a new continuous lock. A lock the note already holds keeps its own
            // mode further down, so moving a control does not turn an absolute lock into a
            // relative one.
            b.mode = LockMode::Relative;
            b.baseValue = controller.getTargetBaseValue (descriptor.id);
            b.capturedValue = b.currentValue = controller.getNoteTargetValue (note, descriptor.id);
        }

        const auto held = std::find_if (locks.begin(), locks.end(), [&descriptor] (const LockInfo& l) { return holdsLockOf (l, descriptor.id); });

        if (held != locks.end())
        {
            b.hadLock = true;
            // Kept complete, because restorePreviousLocks() needs the stored number, the mode and
            // any native index.
            b.previousLock = *held;

            if (! b.discrete)
                b.mode = held->absolute ? LockMode::Absolute : LockMode::Relative;
        }

        bindings.push_back (std::move (b));
    }

    transactionName = name.isNotEmpty() ? name : juce::String (defaultTransactionName);
    control = target;
    // The control pointer is null both when none was given and once the component is gone; this
    // flag tells the two apart.
    beganAtControl = target != nullptr;
    // Each later write and normal ending compares against this stamp and abandons the gesture if
    // it has moved.
    stateStamp = processor.getStateRevision().load();
    wrote = false;
    active = true;

    controller.beginEditScope (transactionName);

    // From here on the Capturing state makes the service park new notes instead of selecting them.
    service.activeGesture = this;
    service.captureNote = note;
    service.writeState = NoteDnaInteractionService::Capturing;
    service.notifyStateChanged();

    // Needs the active flag, the control and the bindings, so it can only come after they are set.
    showLiveReadout (0, true);
    return Capturing;
}

bool NoteDnaWriteGesture::writeValue (const juce::String& parameterId, float value)
{
    return writeValues ({ { parameterId, value } });
}

bool NoteDnaWriteGesture::writeValues (const std::vector<std::pair<juce::String, float>>& values)
{
    if (! isOpenAndCurrent())
        return false;

    // All entries are checked before any is stored, so an unknown id, a discrete target or a
    // non-finite value refuses the call and leaves the gesture open and unchanged.
    for (const auto& [id, value] : values)
    {
        const auto* binding = findBinding (id);

        if (binding == nullptr || binding->discrete || ! std::isfinite (value))
            return false;
    }

    for (const auto& [id, value] : values)
    {
        auto& binding = *findMutableBinding (id);
        binding.currentValue = juce::jlimit (getTargetDescriptor (binding.targetId).range.start,
                                             getTargetDescriptor (binding.targetId).range.end, value);
    }

    for (const auto& [id, value] : values)
    {
        const auto& binding = *findBinding (id);
        const auto& descriptor = getTargetDescriptor (binding.targetId);
        // Read again for each write, since a relative lock is measured from the parent's value at
        // this moment.
        const auto parent = controller.getTargetBaseValue (binding.targetId);
        const auto lockValue = toNormalisedLockValue (descriptor, parent, binding.mode, binding.currentValue);
        juce::String error;

        // A refused lock ends the whole gesture: targets already written by this or an earlier
        // call go back too, so a control with two targets is not left half changed.
        if (! controller.setLock (note, binding.targetId, binding.mode, lockValue, &error))
            return failWrite (error);

        noteLockWritten (binding);
    }

    // Shown once after the last target and not forced, since a drag can call this many times.
    showLiveReadout (0, false);
    return true;
}

bool NoteDnaWriteGesture::writeDiscreteValue (const juce::String& parameterId, int index)
{
    return writeDiscreteValues ({ { parameterId, index } });
}

bool NoteDnaWriteGesture::writeDiscreteValues (const std::vector<std::pair<juce::String, int>>& values)
{
    if (! isOpenAndCurrent())
        return false;

    for (const auto& [id, index] : values)
    {
        const auto* binding = findBinding (id);

        if (binding == nullptr || ! binding->discrete)
            return false;

        const auto& descriptor = getTargetDescriptor (binding->targetId);

        // An index outside the bounds is refused and not clamped, unlike a continuous value. The
        // controller may also refuse an index within them for this note.
        if (descriptor.discreteMin > descriptor.discreteMax || index < descriptor.discreteMin || index > descriptor.discreteMax
            || ! controller.isDiscreteIndexAllowed (binding->targetId, note, index))
            return false;
    }

    // The result can be dereferenced without a test because the loop above found a binding for
    // each id.
    for (const auto& [id, index] : values)
        findMutableBinding (id)->currentIndex = index;

    for (const auto& [id, index] : values)
    {
        const auto& binding = *findBinding (id);
        juce::String error;

        if (! controller.setDiscreteLock (note, binding.targetId, binding.currentIndex, &error))
            return failWrite (error);

        noteLockWritten (binding);
    }

    showLiveReadout (0, false);
    return true;
}

void NoteDnaWriteGesture::end()
{
    // A gesture whose state was replaced is abandoned inside this check, so ending it then closes
    // nothing twice.
    if (! isOpenAndCurrent())
        return;

    controller.endEditScope();
    // The last readout reads the bindings and the control, so it must come before reset().
    showLiveReadout (1, true);

    if (auto* overlay = service.getOverlay(); overlay != nullptr && control != nullptr)
        overlay->beginFadeOut (control.getComponent());

    // Without a write the lock bits cannot have changed through this gesture, so they are not read
    // again.
    finishWithService (wrote);
    reset();
}

void NoteDnaWriteGesture::cancel()
{
    if (! active)
        return;

    // The former locks go back while the edit scope is still open, and only then is the scope
    // abandoned.
    restorePreviousLocks();
    controller.abandonEditScope();

    if (auto* overlay = service.getOverlay(); overlay != nullptr && control != nullptr)
        overlay->hideNow();

    // Refreshes in any case: noteLockWritten() set bits for locks that have just been taken back.
    finishWithService (true);
    reset();
}

// Keeps the written locks as end() does, but shows no closing readout and starts no fade.
void NoteDnaWriteGesture::release()
{
    if (! isOpenAndCurrent())
        return;

    controller.endEditScope();
    finishWithService (wrote);
    reset();
}

// Restores nothing, because the captured locks describe a state that no longer exists. It sets the
// service's fields itself instead of going through gestureEnded(), which would apply a waiting
// note and leave WRITE armed.
void NoteDnaWriteGesture::abandon()
{
    if (! active)
        return;

    controller.abandonEditScope();

    if (auto* overlay = service.getOverlay(); overlay != nullptr && control != nullptr)
        overlay->hideNow();

    if (service.activeGesture == this)
    {
        service.activeGesture = nullptr;
        service.captureNote = -1;
        service.pendingNote = -1;
        service.writeState = NoteDnaInteractionService::Off;

        if (service.pageActive)
        {
            // The controller now holds the new state's current note, so the page takes its
            // selection from there.
            service.selectedNote = juce::jlimit (0, 127, controller.currentNote);
        }
        else
        {
            service.selectedNote = -1;
            service.lockedTargets.reset();
        }

        // Must follow the new selection, since the target bits are read for whichever note is
        // selected now.
        service.rebuildLockedNoteBits (true);
        service.notifyStateChanged();
    }

    reset();
}

// Returns true once the request has been dealt with, even if only a message was shown. False means
// that WRITE is off or the id is no target. It opens its own edit scope and needs no begin().
bool NoteDnaWriteGesture::removeLock (juce::Component* target, const juce::String& parameterId)
{
    if (service.writeState == NoteDnaInteractionService::Off)
        return false;

    const auto* descriptor = findNoteDnaTarget (parameterId);

    if (descriptor == nullptr)
        return false;

    const auto selected = service.selectedNote;

    if (selected < 0)
    {
        showStatus (target, ChooseNote, {});
        return true;
    }

    if (! controller.canAuthorTargetId (parameterId, selected))
    {
        showStatus (target, TargetDormant, descriptor->displayName);
        return true;
    }

    const auto title = juce::String (descriptor->displayName).toUpperCase();
    const auto locks = controller.getNoteLocks (selected);

    if (std::none_of (locks.begin(), locks.end(), [descriptor] (const LockInfo& l) { return holdsLockOf (l, descriptor->id); }))
    {
        showAtControl (target, makeContent (title, "NO LOCK", "Nothing to remove", formatMidiNoteName (selected)), ReadoutPhase::begin,
                       true, true);
        return true;
    }

    controller.beginEditScope (removeTransactionName);
    juce::String error;

    if (controller.removeLock (selected, descriptor->id, &error))
    {
        controller.endEditScope();
        // Clears the target's bit and checks whether the note still holds other locks.
        service.markLock (selected, toIndex (descriptor->id), false);
        showAtControl (target, makeContent (title, "LOCK REMOVED", "Parent value restored for this note", formatMidiNoteName (selected)),
                       ReadoutPhase::end, true, true);
    }
    else
    {
        controller.abandonEditScope();
        showStatus (target, EditNotApplied, error);
    }

    return true;
}

const NoteDnaTargetBinding* NoteDnaWriteGesture::findBinding (const juce::String& parameterId) const
{
    for (const auto& b : bindings)
        if (b.parameterId == parameterId)
            return &b;

    return nullptr;
}

//==============================================================================
juce::String NoteDnaWriteGesture::formatContinuousValue (const NoteDnaTargetBinding& binding, float value) const
{
    const auto* parameter = processor.getValueTreeState().getParameter (binding.parameterId);

    if (const auto formatted = formatParameterValue (binding.parameterId, value, parameter, nullptr); formatted.formatted)
        return formatted.text;

    // Without a formatter for the parameter the plain number is shown with three decimals, so 0.5
    // reads 0.500.
    return juce::String (value, 3);
}

juce::String NoteDnaWriteGesture::formatDiscreteValue (const NoteDnaTargetBinding& binding, int index) const
{
    const auto& descriptor = getTargetDescriptor (binding.targetId);
    auto& parameters = processor.getValueTreeState();
    int filterType = -1;

    const auto id = juce::String (descriptor.parameterId);

    if (id == "FILTER1_CHARACTER" || id == "FILTER2_CHARACTER")
    {
        if (const auto* type = parameters.getRawParameterValue (id == "FILTER1_CHARACTER" ? "FILTER1_TYPE" : "FILTER2_TYPE"))
        {
            const auto v = type->load();

            // Only a whole number from 0 to 12 counts as a type: 3.0 gives 3, while 3.5 or NaN
            // leaves -1 and the name comes from the parameter's text. Finiteness is tested before
            // the cast to int.
            if (std::isfinite (v) && v == std::floor (v) && v >= 0.0f && v < (float) filterTypeCount)
                filterType = (int) v;
        }
    }

    return formatDiscreteTargetValue (descriptor, index, parameters.getParameter (id), filterType);
}

//==============================================================================
bool NoteDnaWriteGesture::isStale() const noexcept
{
    return processor.getStateRevision().load() != stateStamp;
}

// More than a query: a stale gesture is abandoned here, which also disarms WRITE and clears the
// bindings. Callers must return at once on false.
bool NoteDnaWriteGesture::isOpenAndCurrent()
{
    if (! active)
        return false;

    if (! isStale())
        return true;

    abandon();
    return false;
}

NoteDnaTargetBinding* NoteDnaWriteGesture::findMutableBinding (const juce::String& parameterId)
{
    // The cast is sound because this member function is not const and the bindings themselves are
    // not const objects.
    return const_cast<NoteDnaTargetBinding*> (findBinding (parameterId));
}

// The status needs the control and finishWithService() needs the note, so both come before
// reset(). It returns false so that a write call can pass the result straight on.
bool NoteDnaWriteGesture::failWrite (const juce::String& error)
{
    restorePreviousLocks();
    controller.abandonEditScope();

    if (control != nullptr)
        showStatus (control.getComponent(), EditNotApplied, error);

    finishWithService (true);
    reset();
    return false;
}

bool NoteDnaWriteGesture::restorePreviousLocks()
{
    // One failed restore does not stop the loop, so the remaining targets still get their former
    // locks back.
    bool allRestored = true;

    for (const auto& b : bindings)
    {
        const auto target = b.targetId;
        const auto n = note;
        bool restored = false;

        // The target was bare when the gesture began, so going back means removing whatever lock
        // it has now.
        if (! b.hadLock)
        {
            restored = controller.performAction ("Restore Note DNA Lock", [n, target] (juce::ValueTree& state, juce::String& error)
                                                 { return removeLockByTarget (state, n, target, error); });
        }
        else if (b.discrete)
        {
            // The native index goes back along with the flag that says whether the lock had one.
            const auto lock = b.previousLock;
            restored = controller.performAction ("Restore Note DNA Discrete Lock",
                                                 [n, target, lock] (juce::ValueTree& state, juce::String& error)
                                                 {
                                                     return restoreDiscreteLock (state, n, target, lock.value, lock.hasNativeIndex,
                                                                                 lock.nativeIndex, error);
                                                 });
        }
        else
        {
            const auto mode = b.previousLock.absolute ? LockMode::Absolute : LockMode::Relative;
            // The captured number is already in its stored form, so it is handed back without
            // another conversion against the parent.
            restored = controller.restoreLock (n, target, mode, b.previousLock.value);
        }

        allRestored = allRestored && restored;
    }

    return allRestored;
}

void NoteDnaWriteGesture::finishWithService (bool refreshLocks)
{
    // The note's own bit is recomputed too: a cancelled first lock leaves the note bare again.
    if (refreshLocks && juce::isPositiveAndBelow (note, (int) service.lockedNotes.size()))
        service.lockedNotes[(size_t) note] = ! controller.getNoteLocks (note).empty();

    // The service is told only if it still regards this gesture as the running one; otherwise just
    // the target bits are refreshed.
    if (service.activeGesture == this)
        service.gestureEnded (this, refreshLocks);
    else if (refreshLocks)
        service.refreshCurrentNoteTargets();
}

void NoteDnaWriteGesture::noteLockWritten (const NoteDnaTargetBinding& binding)
{
    wrote = true;

    // The bits are set directly instead of being read from the model, as this runs for each lock
    // of each write.
    if (juce::isPositiveAndBelow (note, (int) service.lockedNotes.size()))
        service.lockedNotes.set ((size_t) note);

    if (note == service.selectedNote)
        service.lockedTargets.set ((size_t) toIndex (binding.targetId));

    service.notifyStateChanged();
}

// Clears what the closing steps read, which is why they all run before it. With active false,
// further write or closing calls do nothing.
void NoteDnaWriteGesture::reset()
{
    bindings.clear();
    control = nullptr;
    beganAtControl = false;
    transactionName.clear();
    stateStamp = 0;
    note = -1;
    active = false;
    wrote = false;
}

//==============================================================================
NativeReadoutContent NoteDnaWriteGesture::makeContent (juce::String title, juce::String value, juce::String detail,
                                                       juce::String badge) const
{
    NativeReadoutContent content;
    content.title = std::move (title);
    content.value = std::move (value);
    content.detail = std::move (detail);
    content.badge = std::move (badge);
    content.accent = juce::Colour (accentArgb);
    return content;
}

juce::String NoteDnaWriteGesture::selectedNoteName() const
{
    // Before a note is chosen the badge reads WRITE, as it does with the ChooseNote status.
    return service.selectedNote >= 0 ? formatMidiNoteName (service.selectedNote) : juce::String ("WRITE");
}

void NoteDnaWriteGesture::showAtControl (juce::Component* target, const NativeReadoutContent& content, int phase, bool force,
                                         bool fadeAfter)
{
    // A gesture begun without a component has nowhere to show a readout, so the call is dropped.
    if (target == nullptr)
        return;

    // The centre in the control's own coordinates, halved as whole numbers: a control of 81 by 20
    // gives (40, 10).
    const auto anchor = juce::Point<int> (target->getWidth() / 2, target->getHeight() / 2).toFloat();
    service.showStatusReadout (target, anchor, target->getLocalBounds().toFloat(), content, phase, force);

    if (auto* overlay = service.getOverlay(); fadeAfter && overlay != nullptr)
        overlay->beginFadeOut (target);
}

void NoteDnaWriteGesture::showStatus (juce::Component* target, StatusKind kind, const juce::String& text)
{
    juce::String value, detail;

    switch (kind)
    {
        case ChooseNote:     value = "CHOOSE A NOTE";    detail = "Play or select a note after arming WRITE"; break;
        case TargetDormant:  value = "TARGET DORMANT";   detail = "This target is unavailable in the current context"; break;
        case LockLimit:      value = "16 / 16 LOCKS";    detail = "Remove one to add another"; break;
        case GestureActive:  value = "GESTURE ACTIVE";   detail = "Finish the current Note DNA edit first"; break;
        case EditNotApplied: value = "EDIT NOT APPLIED"; detail = text.isNotEmpty() ? text : juce::String ("Note DNA rejected the edit"); break;
    }

    // For a dormant target the text is its display name, which becomes the title; with no text the
    // title is the general one.
    const auto title = text.isNotEmpty() ? text.toUpperCase() : juce::String ("NOTE DNA");
    showAtControl (target, makeContent (title, value, detail, selectedNoteName()), ReadoutPhase::begin, true, true);
}

void NoteDnaWriteGesture::showLiveReadout (int phase, bool force)
{
    if (! active || control == nullptr || bindings.empty())
        return;

    const auto& first = bindings.front();
    const auto& descriptor = getTargetDescriptor (first.targetId);
    auto title = juce::String (descriptor.displayName).toUpperCase();

    // Only the first target's values are shown and the others are counted: three bindings give the
    // first name followed by + 2.
    if (bindings.size() > 1)
        title << " + " << (int) bindings.size() - 1;

    juce::String value, detail, badge;
    const auto name = formatMidiNoteName (note);

    if (! first.discrete)
    {
        // The parent is read afresh, so the readout and its relative amount fit the parameter as
        // it stands now.
        const auto parent = controller.getTargetBaseValue (first.targetId);
        value = "LOCAL " + formatContinuousValue (first, first.currentValue);
        detail = "Parent " + formatContinuousValue (first, parent);

        if (first.mode == LockMode::Relative)
            detail << dotSeparator() << " " << deltaSign() << " "
                   << formatPercentValue (toNormalisedLockValue (descriptor, parent, LockMode::Relative, first.currentValue), 0);

        badge = name + dotSeparator() + (first.mode == LockMode::Absolute ? " ABS" : " REL");
    }
    else
    {
        // Such a lock is not heard on a sounding note, so both the value and the detail say that
        // it waits for the next trigger.
        const auto nextNote = appliesOnNextNote (descriptor);
        value = (nextNote ? "NEXT NOTE " : "LOCAL ") + formatDiscreteValue (first, first.currentIndex);
        detail = "Parent " + formatDiscreteValue (first, controller.getTargetBaseIndex (first.targetId));

        if (nextNote)
            detail << dotSeparator() << " Applies on next note trigger";

        badge = name + dotSeparator() + " ABS";
    }

    // Phase 0 becomes 2 and phase 1 becomes 4, both kinds that showStatusReadout() passes through
    // unchanged. No fade is started here; end() starts its own.
    showAtControl (control.getComponent(), makeContent (title, value, detail, badge), phase * 2 + 2, force, false);
}
