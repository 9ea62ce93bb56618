#include "NoteDnaInteractionService.h"

#include "NoteDnaWriteGesture.h"
#include "Processor/CopperWrenAudioProcessor.h"

using namespace ORVANE::NoteDNA;

namespace
{
int clampNote (int note) noexcept { return juce::jlimit (0, 127, note); }
} // namespace

NoteDnaInteractionService::NoteDnaInteractionService (CopperWrenAudioProcessor& p, juce::Component* hostComponent)
    : processor (p), host (hostComponent), overlay (std::make_unique<OrvaneNativeReadoutOverlay>())
{
    gesture = std::make_unique<NoteDnaWriteGesture> (*this, processor);
    getRegistry().emplace_back (&processor, this);
    rebuildLockedNoteBits (true);
}

NoteDnaInteractionService::~NoteDnaInteractionService()
{
    onStateChanged = nullptr;
    gesture->cancel();
    overlay->hideNow();

    auto& registry = getRegistry();
    registry.erase (std::remove_if (registry.begin(), registry.end(), [this] (const auto& entry) { return entry.second == this; }),
                    registry.end());
}

NoteDnaInteractionService::Registry& NoteDnaInteractionService::getRegistry()
{
    static Registry registry;
    return registry;
}

NoteDnaInteractionService* NoteDnaInteractionService::findForProcessor (const CopperWrenAudioProcessor* p)
{
    for (const auto& [owner, service] : getRegistry())
        if (owner == p)
            return service;

    return nullptr;
}

//==============================================================================
void NoteDnaInteractionService::toggleWrite()
{
    if (writeState != Off)
    {
        disarm (true);
        return;
    }

    processor.cancelMidiLearn();

    if (! pageActive)
    {
        selectedNote = captureNote = pendingNote = -1;
        activeGesture = nullptr;
        lockedTargets.reset();
        writeState = WaitingForNote;
    }
    else
    {
        if (selectedNote < 0)
            selectedNote = clampNote (processor.getNoteDnaAuthoring().currentNote);

        pushSelectedNoteToModel();
        writeState = NoteSelected;
    }

    rebuildLockedNoteBits (true);
    notifyStateChanged();
}

void NoteDnaInteractionService::disarm (bool cancel)
{
    if (writeState == Off)
        return;

    if (gesture->isActive())
    {
        if (cancel)
            gesture->cancel();
        else
            gesture->abandon();
    }

    writeState = Off;
    captureNote = pendingNote = -1;
    activeGesture = nullptr;

    if (! pageActive)
    {
        selectedNote = -1;
        lockedTargets.reset();
    }
    else
    {
        refreshCurrentNoteTargets();
    }

    overlay->hideNow();
    notifyStateChanged();
}

void NoteDnaInteractionService::setSelectedNote (int note)
{
    note = clampNote (note);

    if (writeState == Capturing || noteHold)
    {
        pendingNote = note;
    }
    else
    {
        selectedNote = note;
        pendingNote = -1;
        pushSelectedNoteToModel();

        if (writeState != Off)
            writeState = NoteSelected;

        refreshCurrentNoteTargets();
    }

    notifyStateChanged();
}

void NoteDnaInteractionService::applyPendingNote()
{
    if (pendingNote < 0)
        return;

    selectedNote = pendingNote;
    pendingNote = -1;
    pushSelectedNoteToModel();

    if (writeState != Off)
        writeState = NoteSelected;

    refreshCurrentNoteTargets();
}

void NoteDnaInteractionService::gestureEnded (NoteDnaWriteGesture* ended, bool refresh)
{
    if (ended == nullptr || ended != activeGesture)
        return;

    activeGesture = nullptr;
    captureNote = -1;

    if (refresh)
        refreshCurrentNoteTargets();

    applyPendingNote();
    settleStateAfterGesture();
    notifyStateChanged();
}

void NoteDnaInteractionService::rebuildLockedNoteBits (bool allNotes)
{
    if (allNotes)
    {
        lockedNotes.reset();
        auto& model = processor.getNoteDnaAuthoring();

        for (int note = 0; note < (int) lockedNotes.size(); ++note)
            lockedNotes[(size_t) note] = ! model.getNoteLocks (note).empty();
    }

    refreshCurrentNoteTargets();
}

void NoteDnaInteractionService::refreshCurrentNoteTargets()
{
    lockedTargets.reset();

    if (selectedNote < 0)
        return;

    for (const auto& lock : processor.getNoteDnaAuthoring().getNoteLocks (selectedNote))
        if (lock.known && toIndex (lock.targetId) < (int) lockedTargets.size())
            lockedTargets.set ((size_t) toIndex (lock.targetId));
}

void NoteDnaInteractionService::markLock (int note, int target, bool locked)
{
    if (juce::isPositiveAndBelow (note, (int) lockedNotes.size()))
        lockedNotes[(size_t) note] = locked || ! processor.getNoteDnaAuthoring().getNoteLocks (note).empty();

    if (note == selectedNote && juce::isPositiveAndBelow (target, (int) lockedTargets.size()))
        lockedTargets[(size_t) target] = locked;

    notifyStateChanged();
}

void NoteDnaInteractionService::showStatusReadout (juce::Component* control, juce::Point<float> anchor,
                                                   juce::Rectangle<float> targetArea, const NativeReadoutContent& content,
                                                   int kind, bool force)
{
    if (overlay == nullptr)
        return;

    const auto phase = (kind == 0 || kind == 2 || kind == 3 || kind == 4) ? kind : ReadoutPhase::begin;
    overlay->showReadout (control, host.getComponent(), anchor, targetArea, content, phase, force);
}

void NoteDnaInteractionService::notifyStateChanged()
{
    if (onStateChanged)
        onStateChanged();
}

//==============================================================================
void NoteDnaInteractionService::pushSelectedNoteToModel()
{
    if (selectedNote >= 0)
        processor.getNoteDnaAuthoring().currentNote = juce::jmin (selectedNote, 127);
}

void NoteDnaInteractionService::settleStateAfterGesture()
{
    if (writeState != Off)
        writeState = selectedNote >= 0 ? NoteSelected : WaitingForNote;
}
