#pragma once

#include "OrvaneNativeReadoutOverlay.h"

#include <bitset>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class CopperWrenAudioProcessor;
class NoteDnaWriteGesture;

/** What the Note DNA interaction service knows about one parameter. */
struct NoteDnaTargetState
{
    bool found = false;     // the id names a lockable target
    bool canAuthor = false; // a lock may be written for it now
    bool lockedOnSelectedNote = false;
    float baseValue = 0.0f; // the parameter's own value (a discrete index as a float)
    float noteValue = 0.0f; // the selected note's value; baseValue without a note
    int baseIndex = 0;      // discrete targets: the parameter's index
    int noteIndex = 0;      // discrete targets: the selected note's index
    bool discrete = false;
    uint16_t targetId = 0; // 0..295
};

/*  The editor-side hub of Note DNA writing: the WRITE arm (moving a control then writes a lock
    for the selected note instead of changing the parameter), the selected note, a note that
    waits while a write or a lock edit runs, and the bit sets that tell controls which notes
    hold locks and which targets are locked on the selected note. It owns the one
    NoteDnaWriteGesture through which every Note DNA aware control writes, and the readout
    overlay of its status readouts.

    It follows the processor every 16 ms (50 ms while disarmed and off the page): a played note becomes the selected note while WRITE
    is armed or the Note DNA page is shown, and a replacement of the whole state (preset load,
    undo, host restore) disarms WRITE, abandoning a running write.

    One service per editor; controls find it through a process-wide registry keyed by the
    processor. Message thread only: the processor's note-on counters and state generation are
    written elsewhere and only read and compared here, so a note between two ticks may be
    skipped.
*/
class NoteDnaInteractionService : public juce::Timer
{
public:
    enum WriteState
    {
        Off = 0,            // WRITE is not armed
        WaitingForNote = 1, // armed, no note selected yet; the next played note is selected
        NoteSelected = 2,   // armed with a selected note; control gestures write locks for it
        Capturing = 3       // a control's write gesture is running
    };

    using Registry = std::vector<std::pair<const CopperWrenAudioProcessor*, NoteDnaInteractionService*>>;

    /** Makes the gesture and the overlay, registers the service for the processor, takes the
        processor's counters as seen, reads which notes hold locks and starts following.
    */
    NoteDnaInteractionService (CopperWrenAudioProcessor& processor, juce::Component* host);

    /** Cancels a running write (its locks are restored), hides the readout and unregisters. */
    ~NoteDnaInteractionService() override;

    /** Called after every change of the WRITE state, the selection or the lock bits. */
    std::function<void()> onStateChanged;

    /** The process-wide (processor, service) pairs, in registration order. */
    static Registry& getRegistry();

    /** The first registered service of the processor, or null (controls then behave as
        ordinary controls).
    */
    static NoteDnaInteractionService* findForProcessor (const CopperWrenAudioProcessor* processor);

    //==============================================================================
    /** Arms WRITE (a pending MIDI learn is cancelled), or disarms it when armed, cancelling a
        running write.
    */
    void toggleWrite();

    /** Leaves WRITE: a running write is cancelled (cancel) or dropped without restoring. */
    void disarm (bool cancel);

    /** The editor reports whether the Note DNA page is its current page. */
    void setNotePageActive (bool active);

    /** Selects a note (clamped to 0..127); while a write runs or the page holds its note, it
        waits as the pending note.
    */
    void setSelectedNote (int note);

    /** Makes a waiting note the selected one (no notification of its own). */
    void applyPendingNote();

    /** The Note DNA page finished editing a lock value: a waiting note is applied. */
    void endNoteHold();

    /** A write ended: clears the active gesture, refreshes the target bits when refresh is set,
        applies a waiting note and goes back to NoteSelected or WaitingForNote.
    */
    void gestureEnded (NoteDnaWriteGesture* gesture, bool refresh);

    /** Recomputes which notes hold locks (when allNotes), then the target bits. */
    void rebuildLockedNoteBits (bool allNotes = true);

    /** Recomputes the targets locked on the selected note. */
    void refreshCurrentNoteTargets();

    /** Records a written (locked) or removed lock of a note and target. */
    void markLock (int note, int target, bool locked);

    /** False for targets outside 0..295. */
    bool isTargetLockedOnSelectedNote (int target) const noexcept;

    /** What the service knows about a parameter; false, leaving state untouched, when the id
        names no lockable target.
    */
    bool queryTarget (const juce::String& parameterId, NoteDnaTargetState& state) const;

    /** Shows a readout on the service's overlay with the editor as its host. Kinds 0, 2, 3 and
        4 pass as readout phases; any other kind becomes Begin.
    */
    void showStatusReadout (juce::Component* control, juce::Point<float> anchor, juce::Rectangle<float> targetArea,
                            const NativeReadoutContent& content, int kind, bool force);

    /** Calls onStateChanged when it is set. */
    void notifyStateChanged();

    /** Follows the processor: a whole-state replacement disarms WRITE; a played note is
        selected while WRITE is armed or the page is shown. Every 16 ms while armed, on the
        page or writing; every 50 ms otherwise, when no played note can select anything.
    */
    void timerCallback() override;

    bool isArmed() const noexcept { return writeState != Off; }

    NoteDnaWriteGesture& getGesture() noexcept { return *gesture; }
    OrvaneNativeReadoutOverlay* getOverlay() noexcept { return overlay.get(); }
    CopperWrenAudioProcessor& getProcessor() noexcept { return processor; }
    juce::Component* getHost() const noexcept { return host.getComponent(); }

    //==============================================================================
    // Public state read by controls.
    WriteState writeState = Off;
    bool pageActive = false;        // the Note DNA page is the editor's current page
    bool noteHold = false;          // the Note DNA page edits a lock value; new notes wait
    int selectedNote = -1;
    int captureNote = -1;           // the note of the running write
    int pendingNote = -1;           // a note selected while a write or lock edit ran
    NoteDnaWriteGesture* activeGesture = nullptr;
    std::bitset<128> lockedNotes;
    std::bitset<296> lockedTargets;

private:
    void follow();
    void pushSelectedNoteToModel();
    void settleStateAfterGesture();
    void takeProcessorCounters();
    int modelSelectedNote() const;
    uint64_t readNoteDnaGeneration() const;
    uint64_t readNoteOnSequence() const;

    CopperWrenAudioProcessor& processor;
    juce::Component::SafePointer<juce::Component> host;
    std::unique_ptr<OrvaneNativeReadoutOverlay> overlay;
    std::unique_ptr<NoteDnaWriteGesture> gesture;
    uint64_t lastNoteOnSequence = 0;
    uint64_t lastNoteDnaGeneration = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoteDnaInteractionService)
};
