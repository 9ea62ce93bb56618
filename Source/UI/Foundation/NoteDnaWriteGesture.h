#pragma once

#include "OrvaneNativeReadoutOverlay.h"
#include "Processor/NoteDna/NoteDnaCompiler.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <utility>
#include <vector>

class CopperWrenAudioProcessor;
class NoteDnaInteractionService;

namespace ORVANE::NoteDNA { class AuthoringController; }

/** One target edited by an open Note DNA write. */
struct NoteDnaTargetBinding
{
    juce::String parameterId;
    ORVANE::NoteDNA::TargetId targetId {};
    bool discrete = false;
    ORVANE::NoteDNA::LockMode mode = ORVANE::NoteDNA::LockMode::Relative;
    bool hadLock = false;                       // the note held a lock of this target at begin
    ORVANE::NoteDNA::LockInfo previousLock;     // that lock, whole; unset without one

    float baseValue = 0.0f;         // continuous: the parameter's plain value at begin
    float capturedValue = 0.0f;     // continuous: the note's value at begin
    float currentValue = 0.0f;      // continuous: the last value written, clamped

    int baseIndex = 0;              // discrete: the parameter's index at begin
    int capturedIndex = 0;          // discrete: the note's index at begin
    int currentIndex = 0;           // discrete: the last index written
};

/*  The one write path from a control to per-note locks while Note DNA WRITE is armed.

    A write is a gesture: a control begins it on a mouse press over the parameter ids it edits,
    sends every drag step to writeValue (or writeDiscreteValue) instead of the parameter, and
    ends it on release, which makes one undo step named by the control's transaction name.
    cancel puts every lock of the note back as it was at begin; a whole-state replacement
    (preset load, undo, host restore) during the write abandons it and switches WRITE off.
    While the write is open a readout at the control shows the note's local value, the parent
    value and the lock mode; every refusal shows a status readout that says why.

    Owned by the NoteDnaInteractionService, one per editor. It keeps a safe pointer to the
    control, so a control destroyed mid-write leaves nothing dangling (controls still cancel
    their write when they go). Message thread only.
*/
class NoteDnaWriteGesture
{
public:
    enum BeginResult
    {
        NotStarted = 0, // WRITE is off or an id is not a target: edit the parameter as usual
        Capturing = 1,  // the write is open
        Rejected = 2    // ignore this press; a status readout says why
    };

    enum StatusKind
    {
        ChooseNote = 1,
        TargetDormant = 2,
        LockLimit = 3,
        GestureActive = 4,
        EditNotApplied = 5
    };

    /** The amber of every Note DNA readout. */
    static constexpr juce::uint32 accentArgb = 0xfff2ac40;

    NoteDnaWriteGesture (NoteDnaInteractionService& service, CopperWrenAudioProcessor& processor);
    ~NoteDnaWriteGesture();

    /** Opens a write over the parameter ids (empty and repeated ids are skipped) for the
        service's selected note. An empty transaction name means "Note DNA Write".
    */
    int begin (juce::Component* control, const juce::StringArray& parameterIds, const juce::String& transactionName);

    /** Writes continuous values for the note, each clamped to its target's range. False, with
        nothing written and the write left open, for an id outside the write, a discrete target
        or a non-finite value; false, with the whole write rolled back and closed, when the
        model refuses a lock.
    */
    bool writeValue (const juce::String& parameterId, float value);
    bool writeValues (const std::vector<std::pair<juce::String, float>>& values);

    /** Writes discrete indices; false, with nothing written, for an id outside the write, a
        continuous target, or an index outside the bounds or not allowed on the note.
    */
    bool writeDiscreteValue (const juce::String& parameterId, int index);
    bool writeDiscreteValues (const std::vector<std::pair<juce::String, int>>& values);

    /** Commits the open write as one undo step (none when nothing changed). */
    void end();

    /** Puts the note's locks back as they were at begin and records no undo step. */
    void cancel();

    /** Stops capturing without restoring or reporting: what was written stays, as one undo
        step, and no final readout is shown (a drag whose owner went away meanwhile).
    */
    void release();

    /** Drops the open write after a whole-state replacement, restoring nothing, and switches
        WRITE off.
    */
    void abandon();

    /** A control's request to remove its lock from the selected note (a double-click). True
        when it was handled as a Note DNA request, so the control must not reset its parameter;
        false when WRITE is off or the id is not a target.
    */
    bool removeLock (juce::Component* control, const juce::String& parameterId);

    /** The binding of an id in the open write, or null. */
    const NoteDnaTargetBinding* findBinding (const juce::String& parameterId) const;

    bool isActive() const noexcept { return active; }
    juce::Component* getControl() const noexcept { return control.getComponent(); }

    /** True while a write that began at a control is open after that control was destroyed. */
    bool hasLostItsControl() const noexcept { return active && beganAtControl && control == nullptr; }
    int getNote() const noexcept { return note; }
    const std::vector<NoteDnaTargetBinding>& getBindings() const noexcept { return bindings; }
    const juce::String& getTransactionName() const noexcept { return transactionName; }

    /** The text of a continuous value of a binding's parameter. */
    juce::String formatContinuousValue (const NoteDnaTargetBinding& binding, float value) const;

    /** The name of a discrete index of a binding's target. */
    juce::String formatDiscreteValue (const NoteDnaTargetBinding& binding, int index) const;

private:
    bool isStale() const noexcept;

    /** True while a write is open on the state it began on; abandons a write whose state was
        replaced meanwhile.
    */
    bool isOpenAndCurrent();
    NoteDnaTargetBinding* findMutableBinding (const juce::String& parameterId);
    bool failWrite (const juce::String& error);
    bool restorePreviousLocks();
    void finishWithService (bool refreshLocks);
    void noteLockWritten (const NoteDnaTargetBinding& binding);
    void reset();

    void showStatus (juce::Component* target, StatusKind kind, const juce::String& text);
    void showLiveReadout (int phase, bool force);
    void showAtControl (juce::Component* target, const NativeReadoutContent& content, int phase, bool force, bool fadeAfter);
    NativeReadoutContent makeContent (juce::String title, juce::String value, juce::String detail, juce::String badge) const;
    juce::String selectedNoteName() const;

    NoteDnaInteractionService& service;
    ORVANE::NoteDNA::AuthoringController& controller;
    CopperWrenAudioProcessor& processor;
    std::vector<NoteDnaTargetBinding> bindings;
    juce::Component::SafePointer<juce::Component> control;
    juce::String transactionName;
    int note = -1;
    uint64_t stateStamp = 0;
    bool active = false;
    bool wrote = false;
    bool beganAtControl = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoteDnaWriteGesture)
};
