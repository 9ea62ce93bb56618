/*
 * Keeps the session state of the intent panel: which sound counts as the base, which candidate is
 * only previewed, which mode the next run uses, and which Transform waits for an answer. The
 * preview, accepted and interlock fields feed computeGenesisBaseState, and the two label methods
 * and the log fields read its result. A Transform asked for over an unaccepted preview is held by
 * showTransformBaseInterlock until it is cancelled, dropped by a restore, or run after an accept.
 * Handlers change the fields first and then call refreshActionButtons, which sets the buttons and
 * publishes the view state from them.
 */
#include "OrvaneDevIntentPanel.h"

#include "Genesis/Prompt/PromptModeCues.h"
#include "Genesis/Transactions/IntentTransactions.h"
#include "Processor/CopperWrenAudioProcessor.h"

namespace orvane::intent
{
namespace
{
    // A line of up to 72 characters is kept whole. A longer one is cut to 69 so that the three
    // dots bring it back to 72 at most.
    constexpr int statusLineLimit = 72;
    constexpr int statusLineCut = 69;
    constexpr const char* leftOutSentenceStart = "Left out: ";
    // The leading space belongs to the match: "Done. Base preserved: Current sound." becomes
    // "Done." with no trailing blank. A message that opens with the sentence has no such space and
    // keeps it.
    constexpr const char* basePreservedSentence = " Base preserved: Current sound.";
    constexpr const char* stillPreviewingText = "Preview still active. Accept as Current before Transforming.";
    constexpr const char* restoredAndCanceledText = "Restored previous sound. Transform canceled.";

    // Mode 1 is a variation and mode 2 the library seed. Any other number reads as creating a new
    // preset, so callers that may hold an out-of-range mode clamp it before naming it.
    const char* longModeName (int mode)
    {
        return mode == 1 ? "Variation of Current" : mode == 2 ? "Use Preset Library Seed" : "Create New Preset";
    }

    const char* shortModeName (int mode)
    {
        return mode == 1 ? "Transform" : mode == 2 ? "Library Seed" : "Create";
    }

    // Slots count from 0 in the session and from 1 on screen, so slot 0 is shown as "1". A slot of
    // -1 means none and would read as "0", so callers test for it first.
    juce::String number (int slot) { return juce::String (slot + 1); }

    /** What one rail button shows in each state of the interlock. */
    struct ActionCaption
    {
        // Both pointers refer to string literals, so a caption owns nothing and can be copied
        // freely.
        const char* text;
        const char* tooltip;
    };
} // namespace

//==============================================================================
juce::String genesisBaseStateId (GenesisBaseState state)
{
    // Indexed by the numeric value of GenesisBaseState, so the order here must follow the enum. A
    // value added or moved there without a change here would log the wrong name.
    static const char* const ids[] { "none",
                                     "generated_candidates_no_preview",
                                     "preview_unaccepted",
                                     "accepted_current",
                                     "accepted_current_with_manual_edits",
                                     "saved_preset_current",
                                     "restored_previous",
                                     "unknown" };
    // A value outside the table gives "unknown" rather than a read past its end.
    const auto index = (int) state;
    return juce::isPositiveAndBelow (index, (int) std::size (ids)) ? ids[index] : "unknown";
}

// Shortens a full message to what fits the status line. Known messages are recognised by their
// wording and swapped for a fixed short form; others lose the base sentence and are cut by length.
// A change to the wording of such a message elsewhere must be matched here, or it falls through to
// the plain cut.
juce::String makeStatusLine (const juce::String& text)
{
    auto t = text.trim();

    if (t.isEmpty())
        return {};

    // What the prompt asked for and Genesis could not make is kept whole after the short form.
    if (const auto leftOutAt = t.indexOf (leftOutSentenceStart); leftOutAt > 0)
    {
        // The head ends before the first "Left out: ", so the recursive call cannot enter this
        // branch again. The tail is appended uncut, which means the result may exceed the
        // 72-character limit. A full stop is added only when the shortened head lacks one.
        const auto head = makeStatusLine (t.substring (0, leftOutAt));
        return head + (head.endsWithChar ('.') ? " " : ". ") + t.substring (leftOutAt);
    }

    // Candidate numbers 1 to 4 have short forms. "Candidate 2 is only previewed. Accept it as
    // Current before Transforming." becomes "Accept Candidate 2 as Current before Transforming."
    for (int n = 1; n <= 4; ++n)
    {
        const auto candidate = juce::String (n);

        if (t.startsWith ("Previewing " + candidate) && t.contains ("not Current"))
            return "Preview Candidate " + candidate + " - not Current";

        if (t.startsWith ("Candidate " + candidate) && t.contains ("is now Current"))
            return "Candidate " + candidate + " is Current. Transform or Save.";

        if (t.contains ("Candidate " + candidate + " is only previewed"))
            return "Accept Candidate " + candidate + " as Current before Transforming.";
    }

    if (t.contains ("This candidate is only previewed"))
        return "Accept this preview as Current before Transforming.";

    if (t.startsWith ("Preview a candidate"))
        return "Accept as Current to enable Save Preset.";

    if (t.startsWith ("Opening Save Preset"))
        return "Opening Save Preset dialog.";

    if (t.startsWith ("Transform stopped"))
        return "Transform stopped. Your patch is unchanged.";

    if (t.contains ("Base preserved: Current sound"))
        t = t.replace (basePreservedSentence, "");

    if (t.length() <= statusLineLimit)
        return t;

    // Trimming after the cut avoids a blank before the dots, so the result can be shorter than 72.
    return t.substring (0, statusLineCut).trim() + "...";
}

//==============================================================================
bool OrvaneDevIntentPanel::isPreviewActive() const
{
    return activePreviewCandidateId.isNotEmpty() && activePreviewCandidateIndex >= 0
           && processor.getIntentTransactions().isIntentPreviewActive();
}

// The first match wins, so the order of the tests is the priority between flags that can be set
// together. An unaccepted preview hides an accepted sound, and an accepted sound hides a saved
// preset, a restore and a mere list of candidates.
GenesisBaseState OrvaneDevIntentPanel::computeGenesisBaseState() const
{
    // The interlock counts as a preview by itself, so the base does not change under the question
    // while the user is still choosing.
    if (transformBaseInterlockShown || isPreviewActive())
        return GenesisBaseState::previewUnaccepted;

    // Manual edits lead to the same state from an accepted sound and from a saved preset, so after
    // an edit the label no longer tells which of the two it was.
    if (hasAcceptedCurrent)
        return manualEditsSinceAccept ? GenesisBaseState::acceptedCurrentWithManualEdits : GenesisBaseState::acceptedCurrent;

    if (savedPresetCurrent)
        return manualEditsSinceAccept ? GenesisBaseState::acceptedCurrentWithManualEdits : GenesisBaseState::savedPresetCurrent;

    if (restoredPrevious)
        return GenesisBaseState::restoredPrevious;

    if (lastRunResult.passed && ! lastRunResult.candidates.isEmpty())
        return GenesisBaseState::generatedCandidatesNoPreview;

    // Something from Genesis is still recorded, but no test above could say what the current sound
    // is. Reporting none here would claim that the session has not begun.
    if (soundChangedByGenesis || activePreviewCandidateId.isNotEmpty() || activePreviewCandidateIndex >= 0
        || currentCandidateIndex >= 0)
        return GenesisBaseState::unknown;

    return GenesisBaseState::none;
}

// The long wording, which also goes into the interlock's log fields. genesisBaseShortLabel words
// the same states for the published view, so a new state needs a case in both.
juce::String OrvaneDevIntentPanel::genesisBaseLabel() const
{
    switch (computeGenesisBaseState())
    {
        case GenesisBaseState::none: return "Base: No Genesis sound yet";
        case GenesisBaseState::generatedCandidatesNoPreview: return "Base: Preview a candidate, then Accept as Current";
        case GenesisBaseState::previewUnaccepted:
            // Without a slot (a later preview failed while the interlock holds) no number is named.
            return activePreviewCandidateIndex >= 0
                       ? "Base: Previewing Candidate " + number (activePreviewCandidateIndex) + " - not current"
                       : juce::String ("Base: Previewing - not current");
        case GenesisBaseState::acceptedCurrent:
            // An accepted sound without a slot gets the neutral wording instead of "Candidate 0".
            return acceptedCurrentCandidateIndex >= 0
                       ? "Base: Candidate " + number (acceptedCurrentCandidateIndex) + " accepted as Current"
                       : juce::String ("Base: Current sound");
        case GenesisBaseState::acceptedCurrentWithManualEdits: return "Base: Current sound with manual edits";
        case GenesisBaseState::savedPresetCurrent: return "Base: Saved preset";
        case GenesisBaseState::restoredPrevious: return "Base: Restored previous sound";
        // Breaks out to the shared fallback below, which also catches values outside the enum.
        case GenesisBaseState::unknown: break;
    }

    return "Base: Current sound";
}

juce::String OrvaneDevIntentPanel::genesisBaseShortLabel() const
{
    switch (computeGenesisBaseState())
    {
        case GenesisBaseState::none: return "Base: No Genesis sound";
        case GenesisBaseState::generatedCandidatesNoPreview: return "Base: Preview a candidate";
        case GenesisBaseState::previewUnaccepted:
            return activePreviewCandidateIndex >= 0
                       ? "Previewing Candidate " + number (activePreviewCandidateIndex) + " - not Current"
                       : juce::String ("Previewing - not Current");
        case GenesisBaseState::acceptedCurrent:
            return acceptedCurrentCandidateIndex >= 0
                       ? "Base: Candidate " + number (acceptedCurrentCandidateIndex) + " is Current"
                       : juce::String ("Base: Current sound");
        case GenesisBaseState::acceptedCurrentWithManualEdits: return "Base: Current sound + edits";
        case GenesisBaseState::savedPresetCurrent: return "Base: Saved preset";
        case GenesisBaseState::restoredPrevious: return "Base: Restored previous";
        case GenesisBaseState::unknown: break;
    }

    return "Base: Current sound";
}

//==============================================================================
juce::String OrvaneDevIntentPanel::liveSnapshotHash()
{
    return CopperWrenAudioProcessor::hashState (processor.copyParameterState());
}

// Compares the live parameters with the hash taken at acceptance. It only reports the answer and
// leaves manualEditsSinceAccept to the caller.
bool OrvaneDevIntentPanel::detectManualEditsSinceAccept()
{
    // While a preview is active the live parameters belong to the preview, so a difference from
    // the accepted sound would not be the user's edit.
    if (acceptedBaseSnapshotHash.isEmpty() || isPreviewActive())
        return false;

    const auto hash = liveSnapshotHash();
    // An empty hash means there is nothing to compare and is not taken for an edit.
    return hash.isNotEmpty() && hash != acceptedBaseSnapshotHash;
}

// Call this once the accepted sound is live, because the hash taken here becomes the reference for
// later edits. hasAcceptedCurrent is not set here and stays the caller's task.
void OrvaneDevIntentPanel::markAcceptedCurrent (const juce::String& candidateId, int slot)
{
    acceptedCurrentCandidateId = candidateId;
    acceptedCurrentCandidateIndex = slot;
    acceptedBaseSnapshotHash = liveSnapshotHash();
    manualEditsSinceAccept = false;
    savedPresetCurrent = false;
    restoredPrevious = false;
    // The timer runs from here until clearAcceptedCurrent stops it, so it is active only while
    // there is an accepted hash to watch.
    startTimer (editWatchIntervalMs);
}

// Undoes markAcceptedCurrent, timer included. hasAcceptedCurrent and restoredPrevious are left
// alone, so a full reset has to clear them separately.
void OrvaneDevIntentPanel::clearAcceptedCurrent()
{
    acceptedCurrentCandidateId.clear();
    acceptedCurrentCandidateIndex = -1;
    acceptedBaseSnapshotHash.clear();
    manualEditsSinceAccept = false;
    savedPresetCurrent = false;
    stopTimer();
}

// Drops the stored base sound together with the candidate id and the prompt it came from. They
// describe one acceptance and would contradict each other if only some were cleared.
void OrvaneDevIntentPanel::clearAcceptedBase()
{
    acceptedBaseState = {};
    acceptedCandidateId.clear();
    acceptedPromptText.clear();
    acceptedPromptRedacted.clear();
    acceptedPromptHash.clear();
}

// Returns the session to its state before the first run, so that computeGenesisBaseState gives
// none. The prompt text and the selected mode are kept.
void OrvaneDevIntentPanel::resetGenesisSession()
{
    setFeedbackPopoverOpen (false);
    clearAcceptedBase();
    clearAcceptedCurrent();
    hasAcceptedCurrent = false;
    activePreviewCandidateId.clear();
    activePreviewCandidateIndex = -1;
    currentCandidateIndex = -1;
    hoveredTileIndex = -1;
    statusIsAccent = false;
    soundChangedByGenesis = false;
    soundChangedBeforePreview = false;
    transformBaseInterlockShown = false;
    // A held Transform refers to a preview that no longer exists after the reset, so it must not
    // survive it.
    pendingTransformPrompt.clear();
    pendingTransformManual = false;
    runPendingTransformAfterAccept = false;
    restoredPrevious = false;
    lastRunResult = GenesisRunResult();
    candidateManager.replaceCandidates ({});
    candidatePreviewFailed.fill (false);
    rebuildHeardChips();
}

//==============================================================================
void OrvaneDevIntentPanel::setMode (int newMode, const juce::String& decision, bool announce)
{
    selectedMode = juce::jlimit (0, 2, newMode);
    modeDecision = decision;

    updateModeButtons();

    if (announce)
        rebuildTechnicalDetails (decision.isNotEmpty() ? decision
                                                       : "Mode changed to " + juce::String (longModeName (selectedMode)) + ".");

    publishViewState();
    repaint();
}

// Records the choice as manual, which makes it win over cues in the prompt until the next
// resolveModeForGenerate. The prompt at that moment is remembered with it.
void OrvaneDevIntentPanel::selectModeManually (int newMode)
{
    modeChosenManually = true;
    promptAtManualModeChoice = promptEditor.getText().trim();
    // The label is built before setMode clamps, so the number is clamped here as well. For 5,
    // setMode stores 2 and the label says "Library Seed"; unclamped it would say "Create".
    setMode (newMode, "Manual: " + juce::String (shortModeName (juce::jlimit (0, 2, newMode))), true);
}

// An explicit cue in the prompt decides and is labelled "Auto". Without one the label is "Context"
// and the selected mode is kept, provided the session has activity. Nothing is stored, so the
// method serves both the live display and the final decision.
OrvaneDevIntentPanel::ModeChoice OrvaneDevIntentPanel::decideModeFromPrompt (const juce::String& prompt) const
{
    const auto cue = classifyPromptModeCues (prompt);

    if (cue.explicitCue)
        return { juce::jlimit (0, 2, cue.mode), "Auto: " + juce::String (shortModeName (cue.mode)) };

    // Without a cue a session with nothing previewed, accepted or changed starts a new sound.
    const auto mode = hasSessionActivity() ? selectedMode : 0;
    return { mode, "Context: " + juce::String (shortModeName (mode)) };
}

// Refreshes the decision shown for the current prompt. A manual choice is only relabelled, and an
// empty prompt leaves the selected mode as it was; otherwise the mode follows the prompt without
// rewriting the technical details.
void OrvaneDevIntentPanel::updateModeDecision()
{
    if (modeChosenManually)
    {
        modeDecision = "Manual: " + juce::String (shortModeName (selectedMode));
        repaint();
        return;
    }

    const auto prompt = promptEditor.getText().trim();

    if (prompt.isEmpty())
    {
        modeDecision = "Auto mode ready";
        repaint();
        return;
    }

    const auto choice = decideModeFromPrompt (prompt);
    setMode (choice.mode, choice.decision, false);
}

// Settles the mode for one run. Unlike updateModeDecision it uses up a manual choice: the flag is
// cleared here, so the following run is decided from its prompt again unless the user picks a mode
// once more.
int OrvaneDevIntentPanel::resolveModeForGenerate()
{
    if (modeChosenManually)
    {
        const auto mode = (selectedMode == 1 || selectedMode == 2) ? selectedMode : 0;
        modeDecision = "Manual: " + juce::String (shortModeName (mode));
        modeChosenManually = false;
        promptAtManualModeChoice.clear();

        updateModeButtons();

        repaint();
        return mode;
    }

    const auto choice = decideModeFromPrompt (promptEditor.getText().trim());
    setMode (choice.mode, choice.decision, false);
    return choice.mode;
}

//==============================================================================
void OrvaneDevIntentPanel::refreshActionButtons()
{
    const auto ready = ! isGenesisBlocked();
    const auto previewing = ready && activePreviewCandidateId.isNotEmpty();
    const auto interlock = transformBaseInterlockShown;

    // The captions must be set before publishViewState, which copies the text from the buttons
    // themselves.
    updateActionButtonTexts();

    acceptButton.setEnabled (previewing);
    restoreButton.setEnabled (previewing);
    detailsButton.setEnabled (ready);
    // During the interlock Save is held back even when an earlier sound was accepted, because what
    // is heard then is the preview.
    saveButton.setEnabled (ready && hasAcceptedCurrent && ! interlock);
    feedbackButton.setEnabled (isFeedbackAvailable());

    acceptButton.setSelected (interlock || previewing);
    restoreButton.setSelected (interlock);
    detailsButton.setSelected (interlock || technicalDetailsShown);
    saveButton.setSelected (hasAcceptedCurrent && ! interlock);

    for (auto* b : { &acceptButton, &restoreButton, &detailsButton, &saveButton })
        b->repaint();

    publishViewState();
}

// The same four buttons answer the interlock: Details turns into Cancel and Accept into "Accept +
// Generate". Restore and Save keep their text and change only the tooltip.
void OrvaneDevIntentPanel::updateActionButtonTexts()
{
    const auto interlock = transformBaseInterlockShown;

    const auto restore = interlock ? ActionCaption { "Restore Previous", "Restore the previous sound and cancel this Transform." }
                                   : ActionCaption { "Restore Previous", "Leave preview and return to the previous sound." };
    const auto details = interlock ? ActionCaption { "Cancel", "Keep preview active and do not run Transform." }
                                   : ActionCaption { technicalDetailsShown ? "Hide Details" : "Technical Details",
                                                     "Show technical Genesis diagnostics. Normal workflow does not require this." };
    const auto accept = interlock ? ActionCaption { "Accept + Generate", "Accept this preview as Current, then run the pending Transform." }
                                  : ActionCaption { "Accept as Current",
                                                    "Commit this preview as the current Genesis sound. Transform will use it as the base." };
    const auto save = interlock ? ActionCaption { "Save Preset", "Save is available after a sound is accepted as Current." }
                                : ActionCaption { "Save Preset", "Save the accepted current sound to your preset library." };

    const std::pair<RailButton*, ActionCaption> rows[] {
        { &restoreButton, restore }, { &detailsButton, details }, { &acceptButton, accept }, { &saveButton, save }
    };

    for (const auto& [button, caption] : rows)
    {
        button->setButtonText (caption.text);
        button->setTooltip (caption.tooltip);
    }
}

//==============================================================================
juce::NamedValueSet OrvaneDevIntentPanel::makeInterlockFields (const juce::String& baseStateId, const juce::String& choice)
{
    juce::NamedValueSet fields;
    fields.set ("genesisBaseState", baseStateId);
    fields.set ("genesisBaseLabel", genesisBaseLabel());
    fields.set ("activePreviewCandidateId", activePreviewCandidateId);
    fields.set ("activePreviewCandidateIndex", activePreviewCandidateIndex);
    fields.set ("acceptedCurrentCandidateId", acceptedCurrentCandidateId);
    fields.set ("acceptedCurrentCandidateIndex", acceptedCurrentCandidateIndex);
    fields.set ("manualEditsSinceAccept", manualEditsSinceAccept);
    fields.set ("transformBaseInterlockShown", true);
    fields.set ("transformBaseInterlockChoice", choice);
    fields.set ("transformBaseSnapshotHash", liveSnapshotHash());
    return fields;
}

// Holds the requested Transform instead of running it and asks the user to settle the preview
// first. The prompt and its manual flag are kept for the answer.
void OrvaneDevIntentPanel::showTransformBaseInterlock (const juce::String& prompt, bool manual)
{
    pendingTransformPrompt = prompt;
    pendingTransformManual = manual;
    runPendingTransformAfterAccept = false;

    const auto message = activePreviewCandidateIndex >= 0
                             ? "Candidate " + number (activePreviewCandidateIndex)
                                   + " is only previewed. Accept it as Current before Transforming."
                             : juce::String ("This candidate is only previewed. Accept it as Current before Transforming.");

    const auto fields = makeInterlockFields (genesisBaseStateId (GenesisBaseState::previewUnaccepted), "shown");
    datalogWriter.logSessionEvent ("transform_base_interlock", activePreviewCandidateId, true, message, &fields);

    // The flag goes up before the refresh, since the captions and enabled states are chosen from
    // it.
    transformBaseInterlockShown = true;
    refreshActionButtons();
    repaint();

    rebuildTechnicalDetails (message + "\nTransform changes the current sound. Preview is temporary.");
    setStatus (makeStatusLine (message), false, false);
}

void OrvaneDevIntentPanel::logTransformBaseInterlockChoice (const juce::String& choice, bool success, const juce::String& report)
{
    const auto fields = makeInterlockFields (genesisBaseStateId (computeGenesisBaseState()), choice);
    datalogWriter.logSessionEvent ("transform_base_interlock", activePreviewCandidateId, success, report, &fields);
}

// Drops the held Transform but keeps the preview. The choice is logged first, while the flag is
// still up, so the entry reports the base as "preview_unaccepted".
void OrvaneDevIntentPanel::cancelPendingTransform()
{
    logTransformBaseInterlockChoice ("cancel", true, stillPreviewingText);
    runPendingTransformAfterAccept = false;
    pendingTransformPrompt.clear();
    pendingTransformManual = false;
    transformBaseInterlockShown = false;
    refreshActionButtons();
    repaint();
    setStatus (stillPreviewingText, false, false);
}

// Ends the preview through the processor and drops the held Transform only if that worked. Two
// events are logged: the restore itself and the answer to the interlock.
void OrvaneDevIntentPanel::restoreAndCancelPendingTransform()
{
    // Copied first, so the restore event names the preview that is being left.
    const auto previewId = activePreviewCandidateId;
    IntentTransactionReport report;
    juce::String message;
    const auto restored = processor.restoreIntentPreview (&message, &report);

    juce::NamedValueSet fields;
    fields.set ("postPreviewSnapshotHash", report.postPreviewSnapshotHash);
    fields.set ("candidatePreviewStateCleared", report.candidatePreviewStateCleared);
    fields.set ("transformBaseInterlockChoice", "restore");
    datalogWriter.logSessionEvent ("restore", previewId, restored, message, &fields);

    if (! restored)
    {
        // The interlock and the held Transform stay, so the user can choose again.
        logTransformBaseInterlockChoice ("restore", false, message);
        setStatus ("Restore failed. Transform canceled.", true, false);
        return;
    }

    forgetRestoredPreview();
    runPendingTransformAfterAccept = false;
    pendingTransformPrompt.clear();
    pendingTransformManual = false;
    logTransformBaseInterlockChoice ("restore", true, restoredAndCanceledText);
    transformBaseInterlockShown = false;
    refreshActionButtons();
    repaint();
    setStatus (restoredAndCanceledText, false, false);
}

// Accepts the preview and then runs the held Transform on it. The interlock flag is lowered before
// acceptPreview, so the accept is not carried out under the open question.
void OrvaneDevIntentPanel::acceptAndRunPendingTransform()
{
    if (pendingTransformPrompt.isNotEmpty())
        promptEditor.setText (pendingTransformPrompt, false);

    logTransformBaseInterlockChoice ("accept_and_generate", true, "Accepted preview as Current; running pending Transform.");
    transformBaseInterlockShown = false;
    refreshActionButtons();
    repaint();

    runPendingTransformAfterAccept = true;
    acceptPreview();

    // With no accepted sound there is no base to transform, so the run is called off.
    if (! hasAcceptedCurrent)
    {
        runPendingTransformAfterAccept = false;
        return;
    }

    // Generation starts from a later message, after this call has returned. The panel may be
    // deleted in between, and the safe pointer then turns the callback into a no-op.
    juce::MessageManager::callAsync ([panel = juce::Component::SafePointer<OrvaneDevIntentPanel> (this)]
                                     {
                                         if (panel != nullptr)
                                             panel->generate();
                                     });
}

} // namespace orvane::intent
