/*
 * Lets the user type a value for the selected lock and writes it to the current note.
 * openValueEditor records the note, target and state revision, and commitValueEditor goes on only
 * while all three still match. The text then passes through parseTypedNativeValue, applyTypedValue
 * turns the native number into a normalised lock value, and writeInScope stores it as one edit.
 * The editorCommitting flag keeps showing or hiding the editor from starting a commit.
 */
#include "NoteDnaPanel.h"

#include "Processor/CopperWrenAudioProcessor.h"
#include "Processor/NoteDna/NoteDnaAuthoringController.h"
#include "UI/Foundation/NoteDnaInteractionService.h"
#include "UI/Foundation/NoteDnaTargetValues.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace
{
using namespace ORVANE::NoteDNA;

// The piece must not be empty, because find would then match forever. Each search restarts at the
// front, so a match formed by an erase is removed too.
void removeAll (std::string& text, const std::string& piece)
{
    for (auto at = text.find (piece); at != std::string::npos; at = text.find (piece))
        text.erase (at, piece.size());
}

bool contains (const std::string& text, const char* piece)
{
    return text.find (piece) != std::string::npos;
}

std::string trimmed (const std::string& text)
{
    const auto first = text.find_first_not_of (" \t\r\n");

    if (first == std::string::npos)
        return {};

    return text.substr (first, text.find_last_not_of (" \t\r\n") - first + 1);
}
} // namespace

// Returns false and leaves value untouched when the text holds no finite number that fits a float,
// or gives a percentage for a target whose range goes beyond -1 to 1. A number outside the
// target's range is clamped, not refused.
bool parseTypedNativeValue (const TargetDescriptor& entry, const juce::String& typed, float& value)
{
    // Read in the C locale whatever the host set: a comma is a decimal point either way.
    auto text = trimmed (typed.toLowerCase().replaceCharacter (',', '.').toStdString());
    // Units are noted before the suffixes are stripped, since they decide the scaling further
    // down.
    const auto percent = contains (text, "%"), kilohertz = contains (text, "khz"), milliseconds = contains (text, "ms"),
               semitones = contains (text, "st"), rate = contains (text, "x/s") || contains (text, "/s");
    // "250 ms" and "2 x/s" also end in s, so those units are ruled out before a final s counts as
    // seconds.
    const auto seconds = ! milliseconds && ! semitones && ! rate
                         && ((! text.empty() && text.back() == 's') || contains (text, " sec"));

    // Longer suffixes go before the shorter ones they contain: removing "hz" first would leave the
    // k of "khz", and "s" first would leave the m of "ms".
    for (const auto* suffix : { "khz", "hz", "ms", "x/s", "/s", "st", "ct", "sec", "x", "s", "%" })
        removeAll (text, suffix);

    text = trimmed (text);

    if (text.empty())
        return false;

    // from_chars takes no leading "+" where strtod does.
    const auto* first = text.data() + (text.front() == '+' && text.size() > 1 && text[1] != '-' && text[1] != '+' ? 1 : 0);
    const auto* end = text.data() + text.size();
    double number = 0.0;
    const auto [rest, error] = std::from_chars (first, end, number);

    // The float limit is checked before the cast, so "1e39" is refused. Leftover characters such
    // as those in "12abc" are refused as well.
    if (error != std::errc() || rest != end || ! std::isfinite (number) || std::abs (number) > std::numeric_limits<float>::max())
        return false;

    auto v = (float) number;
    const auto isTime = entry.kind == TargetKind::envelopeTime;
    const auto unitRange = entry.range.start >= -1.001f && entry.range.end <= 1.001f;

    // Time targets are held in seconds, so "250 ms" becomes 0.25. On other targets a number in ms
    // stays as typed, and one in seconds is turned into milliseconds: "0.05 s" gives 50.
    if (kilohertz)
        v *= 1000.0f;
    else if (milliseconds && isTime)
        v *= 0.001f;
    else if (! seconds || isTime)
    {
        if (percent && ! unitRange)
            return false;

        // "50%" becomes 0.5.
        if (percent)
            v *= 0.01f;
    }
    else
        v *= 1000.0f;

    value = clampTargetNativeValue (entry, v);
    return true;
}

//==============================================================================
void NoteDnaPanel::openValueEditor()
{
    const auto i = selectedLockIndex();
    const auto* entry = selectedTargetDescriptor();

    if (entry == nullptr)
        return;

    if (entry->discrete)
    {
        showDiscreteChoiceMenu();
        return;
    }

    // Blocks commitValueEditor while the editor is shown, laid out and focused, until its text is
    // in place.
    editorCommitting = true;
    editNote = currentNote();
    editTargetId = selectedTargetId;
    editStateRevision = stateRevision();
    valueEditor.setVisible (true);
    resized();
    // A relative lock also opens with its resulting native value, not its stored offset;
    // applyTypedValue converts back on commit.
    valueEditor.setText (formatTargetValue (*entry, effectiveLockValue (locks[(size_t) i])), juce::dontSendNotification);
    valueEditor.toFront (true);

    // JUCE expects a component to be on screen before it takes the keyboard focus.
    if (valueEditor.isShowing())
        valueEditor.grabKeyboardFocus();

    valueEditor.selectAll();
    editorCommitting = false;
}

void NoteDnaPanel::hideValueEditor()
{
    if (! valueEditor.isVisible())
        return;

    // Hiding a focused editor takes its focus away; with the flag up, a commit asked for at that
    // moment does nothing.
    editorCommitting = true;
    valueEditor.setVisible (false);
    editorCommitting = false;
    repaint();
}

void NoteDnaPanel::commitValueEditor()
{
    if (! valueEditor.isVisible() || editorCommitting)
        return;

    // The value lands only where it was typed: the same note, lock and state.
    const auto* entry = selectedTargetDescriptor();

    if (entry == nullptr || currentNote() != editNote || selectedTargetId != editTargetId || stateRevision() != editStateRevision)
    {
        hideValueEditor();
        return;
    }

    float value = 0.0f;

    // Unreadable text leaves the editor open and selected, so it can be typed over.
    if (! parseTypedNativeValue (*entry, valueEditor.getText(), value))
    {
        showActionError ("VALUE ENTRY", "Enter a numeric native value. Hz, kHz, ms, s, st, ct, x, x/s, /s and % suffixes are accepted.");
        valueEditor.selectAll();
        return;
    }

    applyTypedValue (value, "Type Note DNA Value");
    hideValueEditor();
}

bool NoteDnaPanel::applyTypedValue (float native, const juce::String& scopeName)
{
    const auto i = selectedLockIndex();
    const auto* entry = selectedTargetDescriptor();

    if (entry == nullptr || entry->discrete)
        return false;

    const auto& lock = locks[(size_t) i];
    // The lock keeps its mode. In relative mode the base value is needed to turn the typed result
    // back into an offset.
    const auto mode = lock.absolute ? LockMode::Absolute : LockMode::Relative;
    const auto target = lock.targetId;
    const auto value = toNormalisedLockValue (*entry, authoring.getTargetBaseValue (target), mode, native);
    return writeInScope (scopeName, target, [&] (int note, juce::String& error) {
        return authoring.setLock (note, target, mode, value, &error);
    });
}

// Runs one write between beginEditScope and either endEditScope or abandonEditScope, so every path
// closes the scope. The note is read once, so the lock marked afterwards belongs to the note that
// was written. Marking and refreshing happen only on success.
bool NoteDnaPanel::writeInScope (const juce::String& scopeName, TargetId target, const std::function<bool (int, juce::String&)>& write)
{
    const auto note = currentNote();
    juce::String error;
    authoring.beginEditScope (scopeName);

    if (! write (note, error))
    {
        authoring.abandonEditScope();
        showActionError ("VALUE EDIT", error);
        return false;
    }

    authoring.endEditScope();
    interactionService.markLock (note, toIndex (target), true);
    refreshLockList (true);
    return true;
}
