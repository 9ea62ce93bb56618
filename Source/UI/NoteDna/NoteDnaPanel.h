#pragma once

#include "Parameters/NoteDnaTargetTable.h"
#include "Processor/NoteDna/NoteDnaCompiler.h"
#include "UI/Foundation/CachedLayerImage.h"
#include "UI/Foundation/FrameTimer.h"
#include "UI/Foundation/SkinColourScheme.h"
#include "UI/Foundation/FocusCaretTextEditor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

class CopperWrenAudioProcessor;
class NoteDnaInteractionService;

namespace ORVANE::NoteDNA
{
class AuthoringController;
}

/** The fixed accents of the Note DNA page, the same in every skin. */
namespace NoteDnaColours
{
inline const juce::Colour amber { 0xFFFFC75C };  // highlight, selection, armed
inline const juce::Colour orange { 0xFFF2AC40 }; // gradients, relative mode
inline const juce::Colour cyan { 0xFF23B8E3 };   // notes holding locks, plain buttons, info status
inline const juce::Colour red { 0xFFEE5D52 };    // danger, error status, legacy locks
inline const juce::Colour green { 0xFF28E1AA };  // live locks
} // namespace NoteDnaColours

/** A typed native value of a target ("2,5khz", "250 ms", "-7 st", "50%"): trimmed, commas as
    points, the unit suffixes taken off and converted, read in the C locale whatever the host's
    locale; an empty, partial or out-of-range number, NaN, infinity or a value no float holds
    fails. The result is clamped into the target's range.
*/
bool parseTypedNativeValue (const ORVANE::NoteDNA::TargetDescriptor& entry, const juce::String& text, float& value);

/** The caption of a target table section ("OSC 1" .. "MACROS"); any other number "TARGET". */
juce::String noteDnaSectionLabel (int section);

/*  The Note DNA page: the per-note locks of one MIDI note at a time, drawn entirely in paint on
    a design canvas of 1217 x 770 units scaled uniformly to the component and centred. A header,
    the note bar (the current note with arrows to the notes holding locks, the 128-note map and
    the WRITE block), the lock list with its action buttons, the inspector card and a status
    line. The page owns no Note DNA data: it reads the processor's authoring model and the
    editor's interaction service; it follows the keyboard while active, as the service selects
    each played note. Message thread only.
*/
class NoteDnaPanel : public juce::Component
    , private FrameTimer
{
public:
    static constexpr float canvasWidth = 1217.0f, canvasHeight = 770.0f;
    static constexpr int maximumLocks = 16, visibleRows = 5;

    NoteDnaPanel (CopperWrenAudioProcessor& processor, NoteDnaInteractionService& service);
    ~NoteDnaPanel() override;

    /** Whether a visible control exists for a parameter id; installed by the editor. */
    std::function<bool (const juce::String&)> canJumpToControl;
    /** Shows the control of a parameter id; true when it is visible. Installed by the editor. */
    std::function<bool (const juce::String&)> jumpToControl;

    //==============================================================================
    void applySkinPalette (const SkinDescriptor& skin);

    /** True while the editor's Note DNA tab is current and the editor is not paused. */
    void setPageActive (bool active);
    bool isPageActive() const noexcept { return pageActive; }

    /** Reloads the locks of the current note, keeping the selection while its lock exists. */
    void refreshLockList (bool repaintAfter);

    //==============================================================================
    /** The sixteen rectangles of the canvas, in component pixels. */
    struct Layout
    {
        juce::Rectangle<float> canvas, headerBand, noteBar, currentNoteBlock, noteStrip, writeBlock, lockListCard, inspectorCard,
            columnBand, rowsArea, actionRow, modeRow, valueArea, valueRow, stateBox, buttonRow;
    };

    /** The canvas scale: min (width / 1217, height / 770). */
    float layoutScale() const noexcept;
    /** A design rectangle in component pixels. */
    juce::Rectangle<float> designRect (float x, float y, float w, float h) const noexcept;
    Layout computeLayout() const noexcept;

    /** What a press at a position lands on: a code 0..14 and, for a lock row (5), its index. */
    struct HitTarget
    {
        int code = 0;
        int row = -1;
    };

    enum HitCode
    {
        hitNothing = 0,
        hitNoteMap,
        hitPreviousNote,
        hitNextNote,
        hitWriteToggle,
        hitLockRow,
        hitAddLock,
        hitCopyNote,
        hitPasteNote,
        hitClearNote,
        hitRelativeMode,
        hitAbsoluteMode,
        hitValueArea,
        hitJumpButton,
        hitRemoveButton
    };

    HitTarget findHitTarget (juce::Point<float> position) const;
    juce::Rectangle<float> lockRowBounds (int visibleRow) const noexcept;

    /** The note the page shows: the service's selected note, else the model's, else 0. */
    int currentNote() const;
    juce::String currentNoteName() const;
    void selectNote (int note);
    int lockedNoteCount() const;
    void stepToLockedNote (int direction);
    /** Selects the lock at an index of the list (none when outside it), scrolled into view. */
    void selectLock (int index);
    void ensureSelectedVisible();
    bool canJumpToSelectedControl() const;

    const std::vector<ORVANE::NoteDNA::LockInfo>& getLocks() const noexcept { return locks; }
    const juce::String& getSelectedTargetId() const noexcept { return selectedTargetId; }
    int getListOffset() const noexcept { return listOffset; }
    int selectedLockIndex() const noexcept;
    const juce::String& getStatusText() const noexcept { return statusText; }
    bool isStatusError() const noexcept { return statusIsError; }
    void setStatus (const juce::String& text, bool isError);

    //==============================================================================
    // Commands: each write is one undo step named after its edit scope, or none when refused,
    // and reports in the status line.
    const ORVANE::NoteDNA::TargetDescriptor* selectedTargetDescriptor() const noexcept;
    void showActionError (const juce::String& title, const juce::String& detail);
    bool addLock (ORVANE::NoteDNA::TargetId target);
    void removeSelectedLock();
    void copyCurrentNote();
    void pasteIntoCurrentNote();
    void clearCurrentNote();
    void setLockMode (bool absolute);
    void jumpToSelectedControl();

    /** The selected continuous lock's value follows the mouse: 220 px travel the whole range,
        Shift 0.18 of it; one "Edit Note DNA Lock" step per drag that wrote.
    */
    void beginValueDrag (const juce::MouseEvent&);
    void dragValue (const juce::MouseEvent&);
    void endValueDrag();
    void cancelEditForReplacedState();
    bool isValueDragActive() const noexcept { return valueDragActive; }
    static constexpr float dragTravelPixels = 220.0f, fineDragShare = 0.18f;

    /** ADD NOTE DNA LOCK: the 296 targets grouped by section and engine. Item id = target + 1. */
    juce::PopupMenu buildAddLockMenu() const;
    juce::PopupMenu buildOscillatorTargetMenu (int section) const;
    juce::PopupMenu buildEnvelopeTargetMenu (int section) const;
    /** A result of the add-lock menu opened on a note at a state revision: dropped when either moved. */
    void handleAddLockResult (int result, int note, uint64_t revision);
    void showAddLockMenu();

    /** ABS CHOICE of the selected discrete lock. */
    juce::PopupMenu buildDiscreteChoiceMenu() const;
    void handleDiscreteChoiceResult (int result, int note, const juce::String& targetText, uint64_t revision);
    void showDiscreteChoiceMenu();
    bool applyDiscreteChoice (int index, const juce::String& scopeName);

    /** The typed value field over the dial of the selected continuous lock. A commit (Return or
        focus lost) writes one "Type Note DNA Value" step, and only while the note, the lock and
        the state are those the field was opened on; Escape and hiding write nothing.
    */
    void openValueEditor();
    void commitValueEditor();
    void hideValueEditor();
    bool applyTypedValue (float native, const juce::String& scopeName);
    juce::TextEditor& getValueEditor() noexcept { return valueEditor; }

    //==============================================================================
    // Value texts of a lock with a registry target.
    float effectiveLockValue (const ORVANE::NoteDNA::LockInfo& lock) const;
    float noteTargetValue (const ORVANE::NoteDNA::LockInfo& lock) const;
    int lockDiscreteIndex (const ORVANE::NoteDNA::LockInfo& lock) const;
    int noteTargetIndex (const ORVANE::NoteDNA::LockInfo& lock) const;
    /** A native value in the units a musician knows ("2.50 kHz", "250 ms", "7 st"). */
    juce::String formatTargetValue (const ORVANE::NoteDNA::TargetDescriptor& target, float value) const;
    /** The name of a discrete target's index. */
    juce::String formatDiscreteChoice (const ORVANE::NoteDNA::TargetDescriptor& target, int index) const;

    //==============================================================================
    // The page's texts.
    static juce::String lockCountText (int count);          // "3 STORED LOCKS"
    static juce::String noteLockLine (int count, int note); // "3 / 16 LOCKS  ·  MIDI 60"
    static juce::String notesWithDnaText (int count);       // "2 / 128 NOTES WITH DNA"
    juce::String emptyListTitle() const;                    // "NO LOCKS ON C4"
    juce::String writeHintText() const;

    /** What a lock's row reads: a legacy lock shows its stored text, "LEGACY" and a dash. */
    struct RowTexts
    {
        juce::String name, value, effective, state;
    };

    RowTexts rowTexts (const ORVANE::NoteDNA::LockInfo& lock) const;

    //==============================================================================
    // Small text and timing functions of the page.
    static juce::String oscillatorEngineGroup (const ORVANE::NoteDNA::TargetDescriptor& target);
    static juce::String middleDotText();
    static juce::String deltaSignText();
    static juce::String middleDotSeparator();
    static juce::String compactNumberText (float x);
    /** 0..1, one cycle about every 3.14 s, for a millisecond time (wrapped to one period first). */
    static float noteDnaPulse (double milliseconds) noexcept;

    /** The page's clock in milliseconds (the high-resolution counter); tests hold their own. */
    std::function<double()> clock;
    /** Whether the page is on screen; isShowing() unless a test says otherwise. */
    std::function<bool()> isOnScreen;
    bool isTimerRunning() const noexcept { return FrameTimer::isTimerRunning(); }

    //==============================================================================
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void visibilityChanged() override;
    void paint (juce::Graphics&) override;
    void resized() override;
    void timerCallback() override;

    /** The card every area of the page sits on. */
    void paintCard (juce::Graphics&, juce::Rectangle<float> area, float corner, bool raised, bool highlighted) const;
    /** An accent as the page draws it in text and outlines: the light skin deepens it until it
        reads at least 4.5:1 on the page's button surface; the dark skins keep it.
    */
    juce::Colour inkAccent (juce::Colour accent) const noexcept;
    /** A caption or text of the page held at 4.5:1 on the lightest and on the darkest of the
        grounds the page draws its texts on; a colour that already reads on both is kept.
    */
    juce::Colour readable (juce::Colour text) const noexcept;
    void paintPageButton (juce::Graphics&, juce::Rectangle<float> area, const juce::String& text, bool enabled, bool primary,
                          bool danger) const;
    void paintArrowButton (juce::Graphics&, juce::Rectangle<float> area, int direction, bool enabled) const;
    void paintModeToggle (juce::Graphics&, juce::Rectangle<float> area, const juce::String& text, bool selected, bool enabled) const;
    /** What the inspector shows of the selected lock. */
    struct InspectorTexts
    {
        bool selected = false, legacy = false, discrete = false;
        juce::String title, subtitle, modeText, dialText, leftCaption, local, effective, parent, stateText;
        bool relativeEnabled = false, absoluteEnabled = false, absoluteSelected = false, jumpEnabled = false;
    };

    InspectorTexts inspectorTexts() const;

    /** The selected lock: target, mode, its dial or choice box, values, state and buttons. */
    void paintLockInspector (juce::Graphics&, const Layout&) const;
    /** Bold text on one line whose delta signs are set in a face that has them. */
    static void drawTextWithDelta (juce::Graphics&, const juce::String& text, juce::Rectangle<float> area, juce::Colour colour,
                                   float height, juce::Justification justification);

private:
    uint64_t stateRevision() const noexcept;
    /** One write of the current note's lock in its own named scope: one step, or none and a
        "VALUE EDIT" status when refused.
    */
    bool writeInScope (const juce::String& scopeName, ORVANE::NoteDNA::TargetId target,
                       const std::function<bool (int note, juce::String& error)>& write);
    void releaseNoteHold (bool refreshTargets);
    bool currentNoteLocks (ORVANE::NoteDNA::TargetId target) const noexcept;
    void addTargetItem (juce::PopupMenu&, ORVANE::NoteDNA::TargetId target, const juce::String& text) const;
    juce::PopupMenu buildGroupedTargetMenu (int section, const std::vector<juce::String>& groups,
                                            const std::function<juce::String (const ORVANE::NoteDNA::TargetDescriptor&)>& groupOf) const;
    void updateTimer();
    float pulse() const;
    bool isMouseInside (juce::Rectangle<float> area) const;
    const ORVANE::NoteDNA::TargetDescriptor* descriptorOf (const ORVANE::NoteDNA::LockInfo& lock) const noexcept;

    /** A sunken well (the current-note block, the column band): a drop shadow, a gradient from
        the deep surface, an outline and a sheen; each pair is (light skin, dark skin).
    */
    struct WellStyle
    {
        float drop, corner, shadowGrow;
        std::pair<float, float> shadow, topMix, bottomMix, outline;
        float outlineWidth, sheenInset, sheenWidth;
        std::pair<float, float> sheen;
    };

    void paintWell (juce::Graphics&, juce::Rectangle<float>, const WellStyle&) const;
    void paintHeader (juce::Graphics&, const Layout&) const;
    /** The page without what its state changes: background, frame, header and the cards. */
    void paintBackdrop (juce::Graphics&, const Layout&) const;
    /** The note bar's and the list's cards (backdropPart) or what they show. */
    void paintNoteBar (juce::Graphics&, const Layout&, bool backdropPart) const;
    void paintLockList (juce::Graphics&, const Layout&, bool backdropPart) const;
    void paintListColumns (juce::Graphics&, juce::Rectangle<float> band) const;
    void paintLockRow (juce::Graphics&, juce::Rectangle<float> row, const ORVANE::NoteDNA::LockInfo& lock) const;
    void paintInspectorCard (juce::Graphics&, const Layout&) const;
    void paintStatus (juce::Graphics&) const;
    /** The lightest and the darkest of the page's surfaces as its texts sit on them. */
    static std::array<juce::Colour, 2> findTextGrounds (const SkinColourScheme&);

    CopperWrenAudioProcessor& processor;
    NoteDnaInteractionService& interactionService;
    ORVANE::NoteDNA::AuthoringController& authoring;
    SkinDescriptor skin;
    SkinColourScheme scheme;
    /** The lightest and the darkest ground under the page's texts in its skin, set with it. */
    std::array<juce::Colour, 2> textGrounds;

    std::vector<ORVANE::NoteDNA::LockInfo> locks;
    juce::String selectedTargetId;
    int listOffset = 0;
    bool pageActive = false;

    bool valueDragActive = false, dragWroteValue = false, rollbackValid = false;
    int dragNote = -1;
    ORVANE::NoteDNA::TargetId dragTargetId {};
    ORVANE::NoteDNA::LockMode dragMode = ORVANE::NoteDNA::LockMode::Relative;
    float dragStartPosition = 0.0f, dragStartY = 0.0f;
    uint64_t dragStateRevision = 0;
    ORVANE::NoteDNA::LockInfo rollbackLock;

    CachedLayerImage backdrop { juce::Image::RGB };
    FocusCaretTextEditor valueEditor;
    bool editorCommitting = false;
    int editNote = -1;
    juce::String editTargetId;
    uint64_t editStateRevision = 0;
    juce::String statusText;
    bool statusIsError = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoteDnaPanel)
};
