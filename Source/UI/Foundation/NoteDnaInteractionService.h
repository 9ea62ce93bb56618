#pragma once

#include "OrvaneNativeReadoutOverlay.h"

#include <bitset>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class CopperWrenAudioProcessor;
class NoteDnaWriteGesture;

/*  The editor-side hub of Note DNA writing: the WRITE arm, the selected note, a note that waits
    while a write runs, and the bit sets that tell controls which notes hold locks and which
    targets are locked on the selected note. It owns the one NoteDnaWriteGesture through which
    every Note DNA aware control writes, and the readout overlay that gesture reports through.

    One service per editor; controls find it through a process-wide registry keyed by the
    processor. This build holds the arm, the selection and the bookkeeping the gesture relies
    on; following played notes and whole-state replacements on a timer belongs to the full
    service of the UI foundation. Message thread only.
*/
class NoteDnaInteractionService
{
public:
    enum WriteState
    {
        Off = 0,            // WRITE is not armed
        WaitingForNote = 1, // armed, no note selected yet
        NoteSelected = 2,   // armed with a selected note
        Capturing = 3       // a control's write gesture is running
    };

    using Registry = std::vector<std::pair<const CopperWrenAudioProcessor*, NoteDnaInteractionService*>>;

    /** Makes the gesture and the overlay and registers the service for the processor. */
    NoteDnaInteractionService (CopperWrenAudioProcessor& processor, juce::Component* host);

    /** Cancels a running write (its locks are restored), hides the readout and unregisters. */
    ~NoteDnaInteractionService();

    /** Called after every change of the WRITE state, the selection or the lock bits. */
    std::function<void()> onStateChanged;

    static Registry& getRegistry();

    /** The first registered service of the processor, or null. */
    static NoteDnaInteractionService* findForProcessor (const CopperWrenAudioProcessor* processor);

    //==============================================================================
    /** Arms WRITE, or disarms it (cancelling a running write) when armed. */
    void toggleWrite();

    /** Leaves WRITE: a running write is cancelled (cancel) or dropped without restoring. */
    void disarm (bool cancel);

    /** Selects a note (clamped to 0..127); while a write runs it waits as the pending note. */
    void setSelectedNote (int note);

    /** Makes a waiting note the selected one (no notification of its own). */
    void applyPendingNote();

    /** A write ended: clears the active gesture, refreshes the target bits when refresh is set,
        applies a waiting note and goes back to NoteSelected or WaitingForNote.
    */
    void gestureEnded (NoteDnaWriteGesture* gesture, bool refresh);

    /** Recomputes which notes hold locks (all notes when allNotes), then the target bits. */
    void rebuildLockedNoteBits (bool allNotes = true);

    /** Recomputes the targets locked on the selected note. */
    void refreshCurrentNoteTargets();

    /** Records a written (locked) or removed lock of a note and target. */
    void markLock (int note, int target, bool locked);

    /** Shows a readout on the service's overlay with the editor as its host. Phases 0, 2, 3 and
        4 pass unchanged; any other kind becomes Begin.
    */
    void showStatusReadout (juce::Component* control, juce::Point<float> anchor, juce::Rectangle<float> targetArea,
                            const NativeReadoutContent& content, int kind, bool force);

    /** Calls onStateChanged when it is set. */
    void notifyStateChanged();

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
    int pendingNote = -1;           // a note selected while a write ran
    NoteDnaWriteGesture* activeGesture = nullptr;
    std::bitset<128> lockedNotes;
    std::bitset<296> lockedTargets;

private:
    void pushSelectedNoteToModel();
    void settleStateAfterGesture();

    CopperWrenAudioProcessor& processor;
    juce::Component::SafePointer<juce::Component> host;
    std::unique_ptr<OrvaneNativeReadoutOverlay> overlay;
    std::unique_ptr<NoteDnaWriteGesture> gesture;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoteDnaInteractionService)
};
