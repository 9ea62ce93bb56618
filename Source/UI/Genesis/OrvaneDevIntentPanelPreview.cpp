/*
 * Takes a generated candidate through preview, accept, restore and save against the live
 * processor. A preview counts once the values the candidate wrote read back from the live
 * parameters, and accepting repeats that check before the candidate becomes Current. Three records
 * have to agree throughout: the processor's preview transaction, the candidate manager and the
 * panel's own preview and Current fields. Saving asks for an accepted candidate, and the candidate
 * menu runs the same steps in order, previewing first where needed. Most of these methods return
 * nothing, so callers learn the result from the fields they leave behind.
 */
#include "OrvaneDevIntentPanel.h"

#include "Genesis/Compiler/TermsLeftOut.h"
#include "Genesis/Transactions/IntentFxProjection.h"
#include "Genesis/Transactions/IntentTransactionReport.h"
#include "Genesis/Transactions/IntentTransactions.h"
#include "Genesis/Transactions/StateHash.h"
#include "Genesis/Transactions/VerifiedParameterWrites.h"
#include "Processor/CopperWrenAudioProcessor.h"

namespace orvane::intent
{
namespace
{
    constexpr const char* previewRestoredMessage = "Preview could not be applied safely. Your patch was restored.";
    // Compared with statusText when events are logged; any other text counts as having left the
    // waiting state.
    constexpr const char* waitingStatus = "Generating candidates...";

    /** The candidate of that id in the run, or null. */
    const IntentCandidate* findCandidate (const GenesisRunResult& run, const juce::String& id)
    {
        // The result points into run.candidates, so it must not be kept past a change to that
        // array. With duplicate ids the first match wins.
        for (const auto& candidate : run.candidates)
            if (candidate.candidateId == id)
                return &candidate;

        return nullptr;
    }

    /** A new sound (Create or Library Seed) with its module trees loads whole; a Transform, or a
        state of bare parameters, is written parameter by parameter.
    */
    bool loadsWhole (IntentSeedMode seedMode, const IntentCandidate& candidate)
    {
        return (seedMode == createFromInit || seedMode == retrievalSeed) && candidate.state.getNumChildren() > 0;
    }

    /** What the candidate wrote that the live sound does not hold. Its FX values are also read
        where the chain's modules play them, on every module of their type.
    */
    juce::StringArray findWrittenValuesNotLive (CopperWrenAudioProcessor& processor, const IntentCandidate& candidate)
    {
        // An empty result means the candidate is live. Both checks receive writtenParameterIds, so
        // a difference in a parameter the candidate did not write is not held against it.
        auto notLive = findParametersNotLive (processor.getValueTreeState(), candidate.state, candidate.writtenParameterIds);
        notLive.addArray (findFxWritesNotPlayed (processor.getValueTreeState(), &processor.getFxChain().getEngine(),
                                                 candidate.state, candidate.writtenParameterIds));
        return notLive;
    }

    juce::String describeNotLive (const juce::StringArray& differences)
    {
        return "Written values that did not become live: " + differences.joinIntoString ("; ") + ".";
    }

    // Numbering starts at 1 because JUCE reports 0 when a menu is dismissed without a choice.
    enum CandidateMenuItem
    {
        previewItem = 1,
        acceptItem = 2,
        saveItem = 3,
        detailsItem = 4
    };

    juce::NamedValueSet makePreviewFields (const IntentTransactionReport& r, bool success, bool exitedWaitingState)
    {
        juce::NamedValueSet f;
        f.set ("previewApplyAttempted", r.previewApplyAttempted);
        f.set ("previewApplyPassed", r.previewApplyPassed);
        f.set ("previewApplyVerified", r.previewApplyVerified);
        f.set ("previewApplyTouchedParamCount", r.previewApplyTouchedParamCount);
        f.set ("previewApplyVerifiedParamCount", r.previewApplyVerifiedParamCount);
        f.set ("previewApplyFirstFailure", r.previewApplyFirstFailure);
        f.set ("previewApplyFailedParamIds", stringArrayToVar (r.previewApplyFailedParamIds));
        f.set ("verifiedLiveParamValues", stringArrayToVar (r.verifiedLiveParamValues));
        f.set ("rorizorozProjectionApplied", r.rorizorozProjectionApplied);
        f.set ("rorizorozDelayCleared", r.rorizorozDelayCleared);
        f.set ("rorizorozReverbCleared", r.rorizorozReverbCleared);
        f.set ("postPreviewSnapshotHash", r.postPreviewSnapshotHash);
        f.set ("restoreAppliedOnFailure", r.restoreAppliedOnFailure);
        f.set ("candidatePreviewStateCleared", r.candidatePreviewStateCleared);
        f.set ("candidateMaterializedLiveValueChecks", stringArrayToVar (r.candidateMaterializedLiveValueChecks));
        f.set ("postPreviewLiveParamValues", stringArrayToVar (r.postPreviewLiveParamValues));
        // Also true for a successful preview; it is false just when the preview failed and no
        // restore was recorded.
        f.set ("failureWasSafeNoMutation", success || r.restoreAppliedOnFailure);
        f.set ("uiExitedWaitingState", exitedWaitingState);
        return f;
    }
} // namespace

//==============================================================================
bool OrvaneDevIntentPanel::isCandidateSlotValid (int slot) const
{
    // Slots run from 0 to 3, so slot 4 is refused even if the run holds five candidates. The same
    // bound guards the index into candidatePreviewFailed.
    return juce::isPositiveAndBelow (slot, 4) && lastRunResult.passed && slot < lastRunResult.candidates.size();
}

bool OrvaneDevIntentPanel::isSlotAlreadyCurrent (int slot) const
{
    // While a preview is active no slot counts as Current, because the live sound then belongs to
    // the previewed candidate.
    return slot == currentCandidateIndex && hasAcceptedCurrent && activePreviewCandidateId.isEmpty();
}

// Registers the preview with the candidate manager, applies the state through the processor, reads
// it back, and then either records the slot as previewed or marks it failed. It returns nothing;
// ensureCandidatePreviewed reads success from the active id and index.
void OrvaneDevIntentPanel::previewCandidate (int slot)
{
    if (isGenesisBlocked())
        return;

    setFeedbackPopoverOpen (false);

    if (! isCandidateSlotValid (slot))
        return;

    // Must be read before the fields below change, since it describes the session as it was before
    // this preview.
    soundChangedBeforePreview = hasSessionActivity();
    // A copy, so the writes to lastRunResult further down cannot alter the candidate being
    // applied.
    const auto candidate = lastRunResult.candidates[slot];
    const auto n = juce::String (slot + 1);
    auto& failedFlag = candidatePreviewFailed[(size_t) slot];

    // Nothing has been applied at this point, so a refusal needs no rollback. It marks the slot as
    // failed, records the outcome and leaves the active preview fields alone.
    if (! candidateManager.beginPreview (candidate.candidateId, processor.copyParameterState()))
    {
        failedFlag = true;
        lastRunResult.resolved = true;
        lastRunResult.userOutcomeKind = outcomePreviewRestored;
        lastRunResult.developerFailureReason = "Candidate manager could not begin preview for candidate " + n + ".";
        lastRunResult.userMessage = previewRestoredMessage;
        rebuildHeardChips();
        setStatus (lastRunResult.userMessage, false, false);
        repaint();
        return;
    }

    // The choice also decides who fills in the report: the parameter path receives it as an
    // argument, while the whole-preset path does not and has it completed at the end.
    const auto fullPreset = loadsWhole (lastRunResult.seedMode, candidate);
    IntentTransactionReport report;
    juce::String message;

    // Taken just when no preview is running. Going from candidate 1 straight to candidate 2 keeps
    // the sound from before candidate 1, which is what restorePrevious compares against.
    if (! processor.getIntentTransactions().isIntentPreviewActive())
        prePreviewState = processor.copyParameterState();

    auto applied = fullPreset ? processor.applyIntentFullPresetPreview (candidate.state, &message)
                              : processor.applyIntentCandidatePreview (candidate.state, &message, &report, candidate.writtenParameterIds);

    // A preview that reports success is believed only once every value the candidate writes
    // reads back from the live parameters; otherwise the sound before it comes back.
    juce::StringArray notLive;

    // Skipped when applying failed, so an empty list together with a failed apply tells the
    // messages below that the processor refused, not that a read-back differed.
    if (applied)
        notLive = findWrittenValuesNotLive (processor, candidate);

    if (! notLive.isEmpty())
    {
        applied = false;
        juce::String rollbackMessage;
        IntentTransactionReport rollback;
        // Records whether the rollback itself worked, which the logged failureWasSafeNoMutation
        // field depends on.
        report.restoreAppliedOnFailure = processor.restoreIntentPreview (&rollbackMessage, &rollback);
        // The apply step may have reported success, so its flags and failed ids are replaced by
        // what the read-back found.
        report.previewApplyPassed = report.previewApplyVerified = false;
        report.previewApplyFailedParamIds.clear();

        // Keeps the part before the first colon as the parameter id: a line "cutoff: 0.2" gives
        // "cutoff". A line without a colon is kept whole.
        for (const auto& line : notLive)
            report.previewApplyFailedParamIds.add (line.upToFirstOccurrenceOf (":", false, false));

        report.previewApplyFirstFailure = notLive[0];
        report.candidatePreviewStateCleared = ! processor.getIntentTransactions().isIntentPreviewActive();
        message = describeNotLive (notLive) + "\n" + rollbackMessage;
    }

    if (applied)
    {
        activePreviewCandidateId = candidate.candidateId;
        soundChangedByGenesis = true;
        activePreviewCandidateIndex = slot;
        // The live sound is now a preview, so no slot is Current until acceptPreview sets this
        // again.
        currentCandidateIndex = -1;
        savedPresetCurrent = false;
        restoredPrevious = false;
        failedFlag = false;

        const auto& presetName = candidate.presetInfo.name;
        appendTechnicalDetails ("Preview applied: " + (presetName.isNotEmpty() ? presetName : "Candidate " + n));

        if (message.isNotEmpty())
            appendTechnicalDetails (message);

        // An earlier failed preview may have overwritten the run's outcome. A preview that works
        // puts back the one the run earned: an atomic transform counts as a cleanup success,
        // otherwise a partial candidate set as a partial success, otherwise a plain success.
        if (lastRunResult.userOutcomeKind == outcomePreviewRestored)
        {
            lastRunResult.userOutcomeKind = lastRunResult.atomicTransformIntent  ? outcomeCleanupSuccess
                                            : lastRunResult.partialCandidateSet ? outcomePartialSuccess
                                                                                : outcomeSuccess;
            rebuildHeardChips();
        }

        auto status = "Preview " + n + ": " + candidateDisplayName (slot) + " - not Current";

        // What the prompt asked for and this candidate does not make.
        if (const auto leftOut = describeTermsLeftOut (findTermsLeftOut (lastRunResult.analysis, { candidate.state }));
            leftOut.isNotEmpty())
            status << ". " << leftOut;

        setStatus (status, false, false);
    }
    else
    {
        // The returned value is not used, because putting the sound back is the work of the
        // processor's transaction, not of the manager.
        candidateManager.takeRestoreSnapshot();
        failedFlag = true;
        activePreviewCandidateId.clear();
        activePreviewCandidateIndex = -1;

        appendTechnicalDetails ("Preview apply failed for candidate " + n + ".");

        if (message.isNotEmpty())
            appendTechnicalDetails (message);

        // The transaction has already put the previous sound back.
        lastRunResult.resolved = true;
        lastRunResult.userOutcomeKind = outcomePreviewRestored;
        lastRunResult.developerFailureReason = "Preview " + n + " failed live apply verification: " + message;
        // An empty notLive means the apply call itself failed and gets the general message. A
        // failed read-back names the candidate, and the status below is then marked as an error.
        lastRunResult.userMessage = notLive.isEmpty() ? juce::String (previewRestoredMessage)
                                                      : "Candidate " + n + " did not become live, so it was not previewed. Your patch was restored.";
        rebuildHeardChips();
        setStatus (lastRunResult.userMessage, ! notLive.isEmpty(), false);
    }

    if (fullPreset)
    {
        // Verified simply follows applied here, since applied has already been turned false if the
        // read-back found a difference. The hash is taken after any rollback, so it describes the
        // sound that is live now.
        report.previewApplyAttempted = true;
        report.previewApplyPassed = applied;
        report.previewApplyVerified = applied;
        report.postPreviewSnapshotHash = hashStateSnapshot (processor.copyParameterState());
        report.candidatePreviewStateCleared = ! processor.getIntentTransactions().isIntentPreviewActive();
    }

    // Built after setStatus, so the waiting flag reflects the status this preview has just put up.
    const auto fields = makePreviewFields (report, applied, statusText != waitingStatus);
    datalogWriter.logSessionEvent ("preview", candidate.candidateId, applied, message, &fields);

    refreshActionButtons();
    repaint();
}

// Clears the panel's and the manager's record of a preview; it does not touch the sound, so call
// it after the processor has restored. An earlier accepted candidate is forgotten too, and
// openSaveDialog then refuses until hasAcceptedCurrent is set again.
void OrvaneDevIntentPanel::forgetRestoredPreview()
{
    candidateManager.takeRestoreSnapshot();
    activePreviewCandidateId.clear();
    soundChangedByGenesis = soundChangedBeforePreview;
    activePreviewCandidateIndex = -1;
    currentCandidateIndex = -1;
    hasAcceptedCurrent = false;
    clearAcceptedBase();
    clearAcceptedCurrent();
    restoredPrevious = true;
}

// Lets the processor restore, then checks the result against prePreviewState instead of relying on
// the return value alone.
void OrvaneDevIntentPanel::restorePrevious()
{
    if (isGenesisBlocked())
        return;

    setFeedbackPopoverOpen (false);

    // Copied first because forgetRestoredPreview clears the member, while the lookup and the log
    // entry below still need the id.
    const auto previewedId = activePreviewCandidateId;
    IntentTransactionReport report;
    juce::String message;
    auto restored = processor.restoreIntentPreview (&message, &report);

    // The values the candidate wrote must read back as they were before the preview.
    if (const auto* candidate = findCandidate (lastRunResult, previewedId); restored && candidate != nullptr && prePreviewState.isValid())
    {
        if (const auto notRestored = findParametersNotLive (processor.getValueTreeState(), prePreviewState, candidate->writtenParameterIds);
            ! notRestored.isEmpty())
        {
            // One value that did not come back turns the whole restore into a failure, and the
            // first difference becomes the logged reason.
            restored = false;
            report.previewApplyFirstFailure = notRestored[0];
            message = "Values the preview wrote that did not come back: " + notRestored.joinIntoString ("; ") + ".\n" + message;
        }
    }

    if (restored)
    {
        forgetRestoredPreview();

        if (message.isNotEmpty())
            appendTechnicalDetails (message);

        setStatus ("Restored previous sound. Preview cleared.", false, false);
    }
    else
    {
        if (message.isNotEmpty())
            appendTechnicalDetails (message);

        setStatus ("Restore failed.", true, false);
    }

    juce::NamedValueSet fields;
    fields.set ("postPreviewSnapshotHash", report.postPreviewSnapshotHash);
    fields.set ("previewApplyTouchedParamCount", report.previewApplyTouchedParamCount);
    fields.set ("previewApplyFirstFailure", report.previewApplyFirstFailure);
    fields.set ("candidatePreviewStateCleared", report.candidatePreviewStateCleared);
    fields.set ("uiExitedWaitingState", statusText != waitingStatus);
    datalogWriter.logSessionEvent ("restore", previewedId, restored, message, &fields);

    refreshActionButtons();
    repaint();
}

// Checks the live values again, commits the preview in the processor, then moves the panel from
// previewed to Current. The processor goes first, so a refusal leaves the preview fields as they
// were.
void OrvaneDevIntentPanel::acceptPreview()
{
    if (isGenesisBlocked())
        return;

    setFeedbackPopoverOpen (false);

    if (activePreviewCandidateId.isEmpty() || activePreviewCandidateIndex < 0)
    {
        setStatus ("Accept failed: no preview is active.", true, false);
        return;
    }

    // Both are copied because the success path and the rollback path clear the members before
    // these values are last used.
    const auto id = activePreviewCandidateId;
    const auto slot = activePreviewCandidateIndex;
    juce::String message;

    // Only a sound that is what the candidate wrote is accepted; anything else is rolled back.
    if (const auto* candidate = findCandidate (lastRunResult, id); candidate != nullptr)
    {
        // Parameters can move between preview and accept. If one the candidate wrote no longer
        // matches, the accept fails and the preview is rolled back.
        if (const auto notLive = findWrittenValuesNotLive (processor, *candidate);
            ! notLive.isEmpty())
        {
            juce::String rollbackMessage;
            const auto rolledBack = processor.restoreIntentPreview (&rollbackMessage);
            message = describeNotLive (notLive);
            appendTechnicalDetails (message + "\n" + rollbackMessage);

            // The panel's record is dropped just when the processor confirms the rollback, so the
            // two stay in step.
            if (rolledBack)
                forgetRestoredPreview();

            // Up to here the slot is known to be no lower than 0, so the upper bound needs
            // checking before indexing.
            if (juce::isPositiveAndBelow (slot, 4))
                candidatePreviewFailed[(size_t) slot] = true;

            setStatus ("Accept failed: Candidate " + juce::String (slot + 1) + " was no longer live."
                           + (rolledBack ? " Your patch was restored." : ""),
                       true, false);
            datalogWriter.logSessionEvent ("accept", id, false, message);
            refreshActionButtons();
            repaint();
            return;
        }
    }

    if (! processor.acceptIntentPreview (&message))
    {
        setStatus ("Accept failed: " + message, true, false);
        datalogWriter.logSessionEvent ("accept", id, false, message);
        return;
    }

    if (message.isNotEmpty())
        appendTechnicalDetails (message);

    // Copied after the commit. handlePresetSaved measures the user's later edits against this
    // state, so it must hold the sound exactly as accepted.
    acceptedBaseState = processor.copyParameterState();
    acceptedCandidateId = id;
    acceptedPromptText = promptEditor.getText().trim();
    acceptedPromptRedacted = lastRunResult.analysis.redactedPrompt;
    acceptedPromptHash = lastRunResult.analysis.promptHash;
    datalogWriter.logAccept (id, slot, message, acceptedBaseState);

    // A miss here is just noted in the details: the processor has already committed, so the accept
    // stands.
    if (! candidateManager.markAccepted (id))
        appendTechnicalDetails ("Accept warning: candidate manager did not find the previewed ID.");

    // Set when the run still contains the accepted id; with no match the flag keeps its former
    // value.
    for (const auto& candidate : lastRunResult.candidates)
        if (candidate.candidateId == id)
            hasAcceptedCurrent = true;

    soundChangedByGenesis = true;
    // Hands the slot from previewed to Current. For slot 2, the active index goes from 2 to -1 and
    // the Current index from -1 to 2, after which isSlotAlreadyCurrent (2) can hold.
    activePreviewCandidateId.clear();
    activePreviewCandidateIndex = -1;
    currentCandidateIndex = slot;
    markAcceptedCurrent (id, slot);
    setStatus ("Candidate " + juce::String (slot + 1) + " is Current: " + candidateDisplayName (slot) + ". Transform or Save.",
               false, true);
    refreshActionButtons();
    repaint();
}

// Asks the owner to open its save dialog and does not write a preset here. The steps after a save
// are in handlePresetSaved.
void OrvaneDevIntentPanel::openSaveDialog()
{
    if (isGenesisBlocked())
        return;

    setFeedbackPopoverOpen (false);

    if (! hasAcceptedCurrent)
    {
        setStatus ("Preview a candidate, then Accept as Current to enable Save Preset.", true, false);
        return;
    }

    datalogWriter.logSessionEvent ("save_dialog", acceptedCandidateId, true, "Opened normal preset save dialog from Genesis.");
    processor.getGenesis().wakeSubmitter();

    if (onSavePresetRequested)
    {
        onSavePresetRequested();
        // Set after the callback, so it replaces a status the callback may have put up while
        // running.
        setStatus ("Opening Save Preset dialog.", false, true);
    }
    else
    {
        setStatus ("Save dialog unavailable in this editor context.", true, false);
    }
}

void OrvaneDevIntentPanel::handlePresetSaved()
{
    // Comes first so that the test below uses the present consent setting.
    refreshParticipationConsent();

    // Logging the refinement needs both consent and an accepted state to compare with.
    if (! participationEnabled || ! acceptedBaseState.isValid())
        return;

    // The saved sound against the accepted one: what the user refined before saving.
    const auto saved = processor.copyParameterState();
    // The same copy serves the delta and the save outcome, so both entries describe one state.
    datalogWriter.logRefinementDelta (acceptedBaseState, saved, acceptedCandidateId, acceptedPromptText,
                                      acceptedPromptRedacted, acceptedPromptHash);
    datalogWriter.logSaveOutcome ("saved", acceptedCandidateId, saved);
    processor.getGenesis().wakeSubmitter();

    clearAcceptedBase();
    // The accepted sound has been used up by the save, so openSaveDialog and isSlotAlreadyCurrent
    // answer no until another accept.
    hasAcceptedCurrent = false;
    savedPresetCurrent = true;
    refreshActionButtons();
    repaint();
}

//==============================================================================
juce::PopupMenu OrvaneDevIntentPanel::makeCandidateMenu()
{
    // The items are enabled whatever the session state; the methods they lead to make their own
    // checks and report what is wrong.
    juce::PopupMenu menu;
    menu.addItem (previewItem, "Preview Candidate");
    menu.addItem (acceptItem, "Accept as Current");
    menu.addItem (saveItem, "Save This Candidate...");
    menu.addSeparator();
    menu.addItem (detailsItem, "Show Technical Details");
    return menu;
}

void OrvaneDevIntentPanel::showCandidateMenu (int slot, const juce::MouseEvent& e)
{
    if (! isCandidateSlotValid (slot))
        return;

    // The event position is local to the component that received it, so it is turned into screen
    // coordinates. The 1 by 1 area then opens the menu at the pointer.
    const auto screen = e.eventComponent != nullptr ? e.eventComponent->localPointToGlobal (e.position) : e.position;
    const auto options = juce::PopupMenu::Options()
                             .withTargetComponent (this)
                             .withTargetScreenArea (juce::Rectangle<int> (juce::roundToInt (screen.x), juce::roundToInt (screen.y), 1, 1));

    // The menu returns at once and answers later, when the panel may be gone; the SafePointer is
    // then null and the choice is dropped. The slot is held by value and can be out of date by
    // then, so the preview, accept and save methods test it again.
    makeCandidateMenu().showMenuAsync (options, [safePanel = juce::Component::SafePointer<OrvaneDevIntentPanel> (this), slot] (int result)
    {
        if (auto* panel = safePanel.getComponent())
            panel->handleCandidateMenuResult (slot, result);
    });
}

void OrvaneDevIntentPanel::handleCandidateMenuResult (int slot, int result)
{
    switch (result)
    {
        case previewItem: previewCandidate (slot); break;
        case acceptItem:  acceptCandidate (slot); break;
        case saveItem:    saveCandidate (slot); break;
        case detailsItem:
            // Rebuilt before it is shown, so the details open with this candidate's name at the
            // top instead of the earlier log.
            rebuildTechnicalDetails ("Candidate " + juce::String (slot + 1) + ": " + candidateDisplayName (slot));
            setTechnicalDetailsVisible (true);
            break;
        default: break;    // dismissed
    }
}

// True means the slot is previewed or already Current. Callers that go on to acceptPreview deal
// with the Current case first, since there is then no active preview to accept.
bool OrvaneDevIntentPanel::ensureCandidatePreviewed (int slot)
{
    if (! isCandidateSlotValid (slot))
        return false;

    const auto& id = lastRunResult.candidates.getReference (slot).candidateId;
    // Compares the id as well as the slot, because a new run can put another candidate in the same
    // slot. It is evaluated again after previewCandidate to learn whether that call worked.
    const auto isPreviewed = [this, slot, &id] { return slot == activePreviewCandidateIndex && id == activePreviewCandidateId; };

    if (isPreviewed() || isSlotAlreadyCurrent (slot))
        return true;

    previewCandidate (slot);
    return isPreviewed();
}

void OrvaneDevIntentPanel::acceptCandidate (int slot)
{
    if (! isCandidateSlotValid (slot))
        return;

    const auto n = juce::String (slot + 1);

    // Handled apart because acceptPreview would report that no preview is active.
    if (isSlotAlreadyCurrent (slot))
    {
        setStatus ("Candidate " + n + " is already Current: " + candidateDisplayName (slot) + ".", false, true);
        repaint();
    }
    else if (ensureCandidatePreviewed (slot))
    {
        acceptPreview();
    }
    else
    {
        // Replaces the reason previewCandidate showed in the strip; that text can still be read in
        // the technical details.
        setStatus ("Could not preview Candidate " + n + " before accepting.", true, false);
    }
}

// Runs preview, accept and save dialog as one chain, and stops with a status at the first step
// that does not take effect. A slot that is already Current goes straight to the dialog.
void OrvaneDevIntentPanel::saveCandidate (int slot)
{
    if (! isCandidateSlotValid (slot))
        return;

    const auto n = juce::String (slot + 1);

    if (! isSlotAlreadyCurrent (slot))
    {
        if (! ensureCandidatePreviewed (slot))
        {
            setStatus ("Could not preview Candidate " + n + " before saving.", true, false);
            return;
        }

        acceptPreview();
    }

    // acceptPreview returns nothing, so its success is read from the fields. After a rollback the
    // Current index is -1 and the save stops here.
    if (slot == currentCandidateIndex && hasAcceptedCurrent)
        openSaveDialog();
    else
        setStatus ("Save stopped: Candidate " + n + " was not made Current.", true, false);
}

} // namespace orvane::intent
