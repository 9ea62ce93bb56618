/*
 * Holds the panel's state handling: which note and lock are selected, where things lie on screen,
 * and which action a mouse event starts. Mouse input goes through findHitTarget(), which works
 * from the same computeLayout() and layoutScale() geometry offered to painting, and is then
 * dispatched to the selection, mode, menu or drag methods. The selection is kept as target text
 * and looked up again in the lock list, so refreshLockList() can replace that list at any time.
 * The page must be made active with setPageActive() before clicks are accepted or the timer runs,
 * and the timer also needs the panel to be on screen.
 */
#include "NoteDnaPanel.h"

#include "Parameters/ParameterValueText.h"
#include "Processor/CopperWrenAudioProcessor.h"
#include "UI/Foundation/EmbeddedFonts.h"
#include "UI/Foundation/NoteDnaInteractionService.h"
#include "UI/Foundation/PageSkinRoles.h"

#include <algorithm>
#include <cmath>
#include "UI/Foundation/ScreenVisibility.h"

namespace
{
// In milliseconds, giving about 30 repaints a second while the timer runs.
constexpr int repaintIntervalMs = 33;

// The left and top edges count as inside, the right and bottom edges do not. Two areas that share
// an edge therefore never both claim a point, and an area with zero width or height contains none.
bool inside (juce::Rectangle<float> r, juce::Point<float> p) noexcept
{
    return p.x >= r.getX() && p.x < r.getRight() && p.y >= r.getY() && p.y < r.getBottom();
}
} // namespace

// scheme is resolved from skin, and textGrounds from scheme. Members are initialised in the order
// of their declaration, so the class has to declare them in that order too.
NoteDnaPanel::NoteDnaPanel (CopperWrenAudioProcessor& p, NoteDnaInteractionService& service)
    : processor (p), interactionService (service), authoring (p.getNoteDnaAuthoring()), skin (getSkinCatalogue().front()),
      scheme (resolveSkinColourScheme (skin)), textGrounds (findTextGrounds (scheme))
{
    // The time source and the on-screen test are stored as callables rather than called directly,
    // so either can be replaced, for example to hold the pulse at a fixed phase.
    clock = [] { return juce::Time::getMillisecondCounterHiRes(); };
    isOnScreen = [this] { return isShownOnScreen (*this); };

    valueEditor.setMultiLine (false, false);
    valueEditor.setReturnKeyStartsNewLine (false);
    valueEditor.setSelectAllWhenFocused (true);
    valueEditor.setScrollbarsShown (false);
    valueEditor.setJustification (juce::Justification::centred);
    valueEditor.setBorder (juce::BorderSize<int> (0));
    valueEditor.setIndents (4, 0);
    valueEditor.onReturnKey = [this] { commitValueEditor(); };
    valueEditor.onEscapeKey = [this] { hideValueEditor(); };
    // Losing focus counts as accepting the text. Hiding the editor can itself take the focus away,
    // so editorCommitting keeps that from starting a second commit, and the visibility test
    // ignores an editor that is already closed.
    valueEditor.onFocusLost = [this] {
        if (! editorCommitting && valueEditor.isVisible())
            commitValueEditor();
    };

    setOpaque (true);
    setWantsKeyboardFocus (true);
    setMouseClickGrabsKeyboardFocus (false);
    // Adds the editor without showing it, so it stays hidden until a value is edited.
    addChildComponent (valueEditor);
    refreshLockList (false);
}

// The timer stops first so that no tick arrives during teardown. An open drag is then closed,
// since its edit scope and note hold would otherwise outlive the panel, and the service is told
// last that the page is gone.
NoteDnaPanel::~NoteDnaPanel()
{
    stopTimer();

    // A drag open when the page goes is closed as a mouse release would close it.
    if (valueDragActive)
    {
        // The scope may already have been closed elsewhere, so it is ended only while the depth
        // shows one open.
        if (authoring.getEditScopeDepth() > 0)
            authoring.endEditScope();

        valueDragActive = false;
        releaseNoteHold (dragWroteValue);
    }

    if (pageActive)
        interactionService.setNotePageActive (false);
}

//==============================================================================
void NoteDnaPanel::applySkinPalette (const SkinDescriptor& newSkin)
{
    using namespace PageSkinRoles;
    // The order matters: the scheme is derived from the skin, the text grounds from the scheme,
    // and the editor colours below read the new scheme.
    skin = newSkin;
    scheme = resolveSkinColourScheme (skin);
    textGrounds = findTextGrounds (scheme);

    valueEditor.setColour (juce::TextEditor::backgroundColourId, surfaceDeep (scheme));
    valueEditor.setColour (juce::TextEditor::textColourId, accentText (scheme));
    valueEditor.setColour (juce::TextEditor::highlightColourId, NoteDnaColours::orange.withAlpha ((juce::uint8) 82));
    valueEditor.setColour (juce::TextEditor::highlightedTextColourId, accentText (scheme));
    valueEditor.setColour (juce::TextEditor::outlineColourId, NoteDnaColours::orange.withAlpha ((juce::uint8) 143));
    valueEditor.setColour (juce::TextEditor::focusedOutlineColourId, NoteDnaColours::amber.withAlpha ((juce::uint8) 235));
    valueEditor.applyFontToAllText (EmbeddedFonts::makeFont (EmbeddedFonts::rajdhani, 14.0f, juce::Font::bold));
    repaint();
}

// Repeated calls with the same value do nothing, so the service hears only of real changes.
// Activation reloads the lock list, because the note or its locks may have changed while the page
// was inactive.
void NoteDnaPanel::setPageActive (bool active)
{
    if (active == pageActive)
        return;

    // A drag is finished while the page still counts as active, before the service is told
    // otherwise.
    if (! active)
        endValueDrag();

    hideValueEditor();
    pageActive = active;
    interactionService.setNotePageActive (active);
    updateTimer();

    if (pageActive)
        refreshLockList (true);
    else
        repaint();
}

// Has to be called whenever the active flag or the visibility changes, as it is the only place
// that starts the timer. A running timer is left alone, because starting it again would restart
// its countdown.
void NoteDnaPanel::updateTimer()
{
    if (pageActive && isOnScreen())
    {
        if (! isTimerRunning())
            startTimer (repaintIntervalMs);
    }
    else
    {
        stopTimer();
    }
}

// Hiding the panel drops an open editor without committing its text. The flag is raised around
// setVisible() because the loss of focus it can cause would otherwise run the commit in
// onFocusLost.
void NoteDnaPanel::visibilityChanged()
{
    if (! isVisible() && valueEditor.isVisible())
    {
        editorCommitting = true;
        valueEditor.setVisible (false);
        editorCommitting = false;
        repaint();
    }

    updateTimer();
}

// A tick only repaints, which moves the clock-driven pulse. It does not reload the lock list.
void NoteDnaPanel::timerCallback()
{
    repaint();
}

// Only the value editor is a real child with bounds to maintain. The other areas are worked out
// from the current size when needed, so a hidden editor leaves nothing to do.
void NoteDnaPanel::resized()
{
    if (! valueEditor.isVisible())
        return;

    const auto v = computeLayout().valueArea;
    // The editor covers 84 percent of the value area's width and 24 percent of its height, but is
    // at least 26 pixels high. An area 177 high gives 42.48, while one 88.5 high gives 21.24 and
    // is raised to 26.
    const auto w = 0.84f * v.getWidth(), h = std::max (0.24f * v.getHeight(), 26.0f);
    valueEditor.setBounds (juce::Rectangle<float> (w, h).withCentre (v.getCentre()).toNearestInt());
}

//==============================================================================
float NoteDnaPanel::layoutScale() const noexcept
{
    // The smaller ratio wins, so the whole canvas fits without distortion. A panel twice as wide
    // as the canvas but of equal height stays at scale 1.
    return std::min ((float) getWidth() / canvasWidth, (float) getHeight() / canvasHeight);
}

// The space left over by the uniform scale is halved and added on each side, so the canvas stays
// centred. Drawing and hit testing must both go through this mapping to stay aligned.
juce::Rectangle<float> NoteDnaPanel::designRect (float x, float y, float w, float h) const noexcept
{
    const auto s = layoutScale();
    const auto left = ((float) getWidth() - canvasWidth * s) / 2.0f, top = ((float) getHeight() - canvasHeight * s) / 2.0f;
    return { left + x * s, top + y * s, w * s, h * s };
}

// The rectangles are matched to Layout's fields purely by position, so adding or moving a field
// means changing this list in the same order.
NoteDnaPanel::Layout NoteDnaPanel::computeLayout() const noexcept
{
    return { designRect (0, 0, 1217, 770), designRect (0, 0, 1217, 65), designRect (15, 67, 1185, 95),
             designRect (28, 80, 235, 76), designRect (277, 78, 640, 74), designRect (930, 77, 254, 76),
             designRect (15, 172, 792, 548), designRect (817, 172, 385, 548), designRect (29, 216, 757, 37),
             designRect (29, 253, 757, 359), designRect (29, 633, 633, 49), designRect (834, 257, 348, 49),
             designRect (873, 330, 270, 177), designRect (833, 506, 350, 69), designRect (835, 575, 346, 66),
             designRect (835, 651, 346, 49) };
}

// The gaps are taken from the height before it is divided among the rows. The 4 is a count of
// gaps, which suits five rows, so it has to change together with visibleRows.
juce::Rectangle<float> NoteDnaPanel::lockRowBounds (int visibleRow) const noexcept
{
    const auto s = layoutScale();
    const auto r = computeLayout().rowsArea;
    const auto h = (r.getHeight() - 4.0f * 7.0f * s) / (float) visibleRows;
    return { r.getX(), r.getY() + (float) visibleRow * (h + 7.0f * s), r.getWidth(), h };
}

//==============================================================================
int NoteDnaPanel::currentNote() const
{
    // The note chosen in the service comes first, then the authoring controller's current note,
    // then 0. A negative number means none is set, and both sources are capped at 127.
    if (interactionService.selectedNote >= 0)
        return std::min (interactionService.selectedNote, 127);

    if (authoring.currentNote >= 0)
        return std::min (authoring.currentNote, 127);

    return 0;
}

juce::String NoteDnaPanel::currentNoteName() const
{
    return formatMidiNoteName (currentNote());
}

int NoteDnaPanel::lockedNoteCount() const
{
    return (int) interactionService.lockedNotes.count();
}

// Compares the stored text rather than an index, so the selection survives a reload that reorders
// the list. The first match wins, and -1 means nothing is selected or the target has gone.
int NoteDnaPanel::selectedLockIndex() const noexcept
{
    if (selectedTargetId.isEmpty())
        return -1;

    for (size_t i = 0; i < locks.size(); ++i)
        if (locks[i].targetText == selectedTargetId)
            return (int) i;

    return -1;
}

void NoteDnaPanel::setStatus (const juce::String& text, bool isError)
{
    statusText = text;
    statusIsError = isError;
    repaint();
}

// Reloads the locks of the current note and then repairs what depends on them, in order: the
// selection first, then the scroll offset, which needs a valid selection to follow.
void NoteDnaPanel::refreshLockList (bool repaintAfter)
{
    // A changed revision during a drag means the state that the drag started from has been
    // replaced. The edit is cancelled, and the function returns before touching the list.
    if (valueDragActive && stateRevision() != dragStateRevision)
    {
        cancelEditForReplacedState();
        return;
    }

    locks = authoring.getNoteLocks (currentNote());

    if (locks.size() > (size_t) maximumLocks)
        locks.resize ((size_t) maximumLocks);

    // A selection missing from the new list is cleared, and the next step then falls back to the
    // first lock. It therefore ends up empty only when the note has no locks.
    if (selectedTargetId.isNotEmpty() && selectedLockIndex() < 0)
        selectedTargetId.clear();

    if (selectedTargetId.isEmpty() && ! locks.empty())
        selectedTargetId = locks.front().targetText;

    const auto count = (int) locks.size();
    listOffset = listOffset < 0 ? 0 : std::min (listOffset, std::max (count - visibleRows, 0));
    ensureSelectedVisible();

    if (repaintAfter)
        repaint();
}

// Moves the offset as little as possible. With five rows, offset 0 and lock 7 selected, 7 is past
// the last row and the offset becomes 7 - 4 = 3. The final clamp prevents blank rows at the end.
void NoteDnaPanel::ensureSelectedVisible()
{
    const auto i = selectedLockIndex();

    if (i < 0)
        return;

    listOffset = std::min (listOffset, i);

    if (i >= listOffset + visibleRows)
        listOffset = i - (visibleRows - 1);

    listOffset = juce::jlimit (0, std::max ((int) locks.size() - visibleRows, 0), listOffset);
}

void NoteDnaPanel::selectNote (int note)
{
    hideValueEditor();

    // With writing off and the page inactive, the service keeps its own note. The list is still
    // reloaded below for whatever currentNote() returns.
    if (interactionService.writeState != NoteDnaInteractionService::Off || interactionService.pageActive)
        interactionService.setSelectedNote (juce::jlimit (0, 127, note));

    // Clearing the selection makes the reload pick the new note's first lock, instead of keeping a
    // target that happens to exist on both notes.
    selectedTargetId.clear();
    listOffset = 0;
    refreshLockList (true);
}

// An index outside the list clears the selection instead of failing. The editor is hidden because
// it belonged to the lock selected before.
void NoteDnaPanel::selectLock (int index)
{
    selectedTargetId = index >= 0 && index < (int) locks.size() ? locks[(size_t) index].targetText : juce::String();
    ensureSelectedVisible();
    hideValueEditor();
    repaint();
}

void NoteDnaPanel::stepToLockedNote (int direction)
{
    if (lockedNoteCount() == 0)
        return;

    const auto c = currentNote();

    for (int k = 1; k <= 128; ++k)
    {
        // Wraps in both directions; the inner + 128 is needed because % keeps the sign in C++.
        // From note 0 going down, -1 becomes 127. The last step, k = 128, returns to the starting
        // note, so a lone locked note finds itself again.
        const auto n = ((c + k * direction) % 128 + 128) % 128;

        if (interactionService.lockedNotes[(size_t) n])
        {
            selectNote (n);
            return;
        }
    }
}

const ORVANE::NoteDNA::TargetDescriptor* NoteDnaPanel::descriptorOf (const ORVANE::NoteDNA::LockInfo& lock) const noexcept
{
    return lock.known ? &ORVANE::NoteDNA::getTargetDescriptor (lock.targetId) : nullptr;
}

// Needs a selected lock, a known target and a callback that accepts its parameter. The callback
// may be unset, so it is tested before it is called.
bool NoteDnaPanel::canJumpToSelectedControl() const
{
    const auto i = selectedLockIndex();

    if (i < 0 || ! canJumpToControl)
        return false;

    const auto* target = descriptorOf (locks[(size_t) i]);
    return target != nullptr && canJumpToControl (target->parameterId);
}

bool NoteDnaPanel::isMouseInside (juce::Rectangle<float> area) const
{
    // Passing true counts the pointer as over the panel while it is over a child, such as the open
    // value editor.
    if (! isMouseOver (true))
        return false;

    return inside (area, getMouseXYRelative().toFloat());
}

//==============================================================================
NoteDnaPanel::HitTarget NoteDnaPanel::findHitTarget (juce::Point<float> p) const
{
    // Areas are tested in a fixed order and the first match wins, so where areas overlap, the
    // earlier test decides. An empty result means the point hits nothing.
    const auto layout = computeLayout();
    const auto s = layoutScale();

    if (inside (layout.noteStrip, p))
        return { hitNoteMap };

    if (inside (designRect (33, 93, 34, 34), p))
        return { hitPreviousNote };

    if (inside (designRect (221, 93, 34, 34), p))
        return { hitNextNote };

    if (inside (layout.writeBlock, p))
        return { hitWriteToggle };

    // Stops at the last visible row or the last lock, whichever comes first, so empty rows cannot
    // be hit. The returned row is an index into the whole list, with the scroll offset already
    // added.
    for (int v = 0; v < visibleRows && listOffset + v < (int) locks.size(); ++v)
        if (inside (lockRowBounds (v), p))
            return { hitLockRow, listOffset + v };

    {
        const auto b = layout.actionRow;
        const auto g = 8.0f * s;
        // The first button takes 29 percent, and the others share what remains after three gaps.
        // In a row 633 wide at scale 1 that is 183.57, then (633 - 183.57 - 24) / 3 = 141.81 each.
        // The last width is measured from the right edge, so rounding leaves no gap there.
        const auto a = 0.29f * b.getWidth();
        const auto each = std::max ((b.getWidth() - a - 3.0f * g) / 3.0f, 0.0f);
        auto x = b.getX();
        const float widths[] { a, each, each, std::max (b.getRight() - (b.getX() + a + 2.0f * each + 3.0f * g), 0.0f) };

        for (int k = 0; k < 4; ++k)
        {
            if (k > 0)
                x = std::min (x + g, b.getRight());

            const auto w = std::min (widths[k], b.getRight() - x);

            // Adding k to hitAddLock relies on the four button codes being consecutive and in
            // left-to-right order.
            if (inside ({ x, b.getY(), w, b.getHeight() }, p))
                return { hitAddLock + k };

            x += w;
        }
    }

    {
        const auto m = layout.modeRow;
        const juce::Rectangle<float> band (m.getX(), m.getY() + 5.0f, m.getWidth(), std::max (m.getHeight() - 10.0f, 0.0f));

        if (inside (band.withWidth (band.getWidth() / 2.0f), p))
            return { hitRelativeMode };

        if (inside (band.withTrimmedLeft (band.getWidth() / 2.0f), p))
            return { hitAbsoluteMode };
    }

    if (inside (layout.valueArea, p))
        return { hitValueArea };

    {
        const auto a = layout.buttonRow;
        const auto g = 8.0f * s;
        const auto left = std::min (a.getWidth(), (a.getWidth() - g) / 2.0f);

        // An unavailable jump button yields no hit at all, since the remove area starts only after
        // the gap.
        if (canJumpToSelectedControl() && inside (a.withWidth (left), p))
            return { hitJumpButton };

        if (inside (a.withTrimmedLeft (std::min (left + g, a.getWidth())), p))
            return { hitRemoveButton };
    }

    return {};
}

void NoteDnaPanel::mouseDown (const juce::MouseEvent& e)
{
    if (! pageActive)
        return;

    // The old message is cleared before the action runs, so that a message set by the action
    // itself stays visible.
    statusText.clear();
    statusIsError = false;

    const auto p = e.position;
    const auto hit = findHitTarget (p);

    switch (hit.code)
    {
        case hitNoteMap:
        {
            const auto strip = computeLayout().noteStrip;
            const auto s = layoutScale();
            // Maps the click onto 128 equal steps between margins of 13 units. On a strip 640 wide
            // at scale 1, a click 307 past the margin gives 307 / 614 = 0.5, so note 64. The upper
            // limit just below 1 keeps the right edge at 127, and the lower bound of 1 on the
            // width avoids dividing by zero.
            const auto t = (p.x - (strip.getX() + 13.0f * s)) / std::max (strip.getWidth() - 26.0f * s, 1.0f);
            selectNote ((int) std::floor (juce::jlimit (0.0f, 0.999999f, t) * 128.0f));
            break;
        }
        case hitPreviousNote: stepToLockedNote (-1); break;
        case hitNextNote: stepToLockedNote (1); break;
        case hitWriteToggle:
            interactionService.toggleWrite();
            repaint();
            break;
        case hitLockRow: selectLock (hit.row); break;
        case hitAddLock:
            showAddLockMenu();
            break;
        case hitCopyNote: copyCurrentNote(); break;
        case hitPasteNote: pasteIntoCurrentNote(); break;
        case hitClearNote:
            if (! locks.empty())
                clearCurrentNote();
            break;
        case hitRelativeMode: setLockMode (false); break;
        case hitAbsoluteMode: setLockMode (true); break;
        case hitValueArea:
            // A discrete target opens a menu, because its choices cannot be dragged through as a
            // continuous range.
            if (const auto* entry = selectedTargetDescriptor(); entry != nullptr && entry->discrete)
                showDiscreteChoiceMenu();
            else
                beginValueDrag (e);
            break;
        case hitJumpButton: jumpToSelectedControl(); break;
        case hitRemoveButton: removeSelectedLock(); break;
        default: break;
    }

    repaint();
}

void NoteDnaPanel::mouseDrag (const juce::MouseEvent& e)
{
    if (valueDragActive)
        dragValue (e);
}

void NoteDnaPanel::mouseUp (const juce::MouseEvent&)
{
    if (valueDragActive)
        endValueDrag();
}

// Covers known targets only; a lock without a descriptor has no range to interpret typed text
// with.
void NoteDnaPanel::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (! pageActive || findHitTarget (e.position).code != hitValueArea)
        return;

    if (selectedTargetDescriptor() != nullptr)
        openValueEditor(); // a discrete lock opens ABS CHOICE instead
}

// Moves one row per event, whatever the size of the delta. Returning early when all locks fit
// keeps the clamp's upper limit above zero.
void NoteDnaPanel::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    const auto count = (int) locks.size();

    if (! inside (computeLayout().lockListCard, e.position) || count <= visibleRows)
        return;

    listOffset = juce::jlimit (0, count - visibleRows, listOffset + (wheel.deltaY > 0.0f ? -1 : 1));
    repaint();
}

//==============================================================================
float NoteDnaPanel::noteDnaPulse (double milliseconds) noexcept
{
    // One period of sin (0.002 t) is pi / 0.001 ms; wrapping first keeps the phase exact after
    // any uptime.
    constexpr double period = juce::MathConstants<double>::twoPi / 0.002;
    const auto wrapped = std::fmod (milliseconds, period);
    // Shifts the sine into the range 0 to 1. At 0 ms the result is 0.5, and a quarter period
    // later, at about 785 ms, it reaches 1.
    return (float) (0.5 + 0.5 * std::sin (0.002 * wrapped));
}

float NoteDnaPanel::pulse() const
{
    return noteDnaPulse (clock());
}

// The first match decides, so an id containing both "grain" and "sample" counts as Grainfield. The
// id is put in lower case first, which makes the search ignore case.
juce::String NoteDnaPanel::oscillatorEngineGroup (const ORVANE::NoteDNA::TargetDescriptor& target)
{
    const auto id = juce::String (target.parameterId).toLowerCase();

    if (id.contains ("grain"))
        return "Grainfield";

    if (id.contains ("sample"))
        return "Sample";

    if (id.contains ("unison"))
        return "Unison";

    return "Oscillator Core";
}

juce::String NoteDnaPanel::middleDotText()
{
    // Built from the character code, so the result does not depend on how the source file is
    // encoded.
    return juce::String::charToString ((juce::juce_wchar) 0x00B7);
}

juce::String NoteDnaPanel::deltaSignText()
{
    return juce::String::charToString ((juce::juce_wchar) 0x0394);
}

juce::String NoteDnaPanel::middleDotSeparator()
{
    return " " + middleDotText() + " ";
}

juce::String NoteDnaPanel::compactNumberText (float x)
{
    const auto magnitude = std::abs (x);

    if (magnitude >= 100.0f)
        return juce::String (juce::roundToInt (x));

    auto text = juce::String (x, magnitude >= 10.0f ? 1 : 2);

    // Zeros are trimmed before the point, so 20.0 becomes "20." and then "20". Trimming both
    // characters in one pass would also remove the zero of 20. Text without a point is left alone
    // so that its zeros survive.
    if (text.containsChar ('.'))
        text = text.trimCharactersAtEnd ("0").trimCharactersAtEnd (".");

    return text;
}
