/*
 * Carries one generate request from the prompt box to a previewed first candidate. Control passes
 * from the consent and prompt checks to the choice of mode, then to building a seed (INIT, the
 * live sound or a library preset), and on to a synchronous engine run whose result replaces
 * lastRunResult. The session's state is captured before it is cleared and written into that result
 * afterwards, because the engine's result overwrites the whole object. Each run that reaches the
 * waiting state is closed by the outcome guard before it is logged, and the preview comes last, so
 * the recorded hashes describe the sound before any new candidate is heard.
 */
#include "OrvaneDevIntentPanel.h"

#include "Core/Utf8Text.h"
#include "Genesis/GenerationCapabilityCatalog.h"
#include "Genesis/Engine/GenesisEngineRun.h"
#include "Presets/PresetManager.h"
#include "Presets/PresetStateFile.h"
#include "Genesis/Transactions/IntentTransactions.h"
#include "Processor/CopperWrenAudioProcessor.h"
#include "UI/Editor/EditorUtilities.h"

namespace orvane::intent
{
namespace
{
    // Doubles as a marker: the outcome guard compares the status with this text to tell whether a
    // run is still waiting, so no other flow may use the same words.
    constexpr const char* waitingText = "Generating candidates...";
    constexpr float librarySeedMinimumScore = 2.5f;

    /** What the panel knew of its session when a run started; written into the result. */
    struct SessionContext
    {
        juce::String baseStateId, baseLabel, previewId, acceptedId, beforeHash;
        int previewIndex = -1, acceptedIndex = -1;
        bool manualEdits = false, releasedByAccept = false;
    };

    // Must run after lastRunResult has been assigned, since that assignment would wipe these
    // fields. Both interlock fields follow from releasedByAccept: a run that did not come from the
    // interlock records false and an empty choice.
    void writeSessionContext (GenesisRunResult& result, const SessionContext& context)
    {
        result.genesisBaseState = context.baseStateId;
        result.genesisBaseLabel = context.baseLabel;
        result.activePreviewCandidateId = context.previewId;
        result.activePreviewCandidateIndex = context.previewIndex;
        result.acceptedCurrentCandidateId = context.acceptedId;
        result.acceptedCurrentCandidateIndex = context.acceptedIndex;
        result.manualEditsSinceAccept = context.manualEdits;
        result.transformBaseInterlockShown = context.releasedByAccept;
        result.transformBaseInterlockChoice = context.releasedByAccept ? "accept_and_generate" : "";
        result.transformBaseSnapshotHash = context.beforeHash;
        result.baseSnapshotHashBeforeGenerate = context.beforeHash;
    }
} // namespace

//==============================================================================
juce::String userMessageOrDefault (const GenesisRunResult& result)
{
    return result.userMessage.isNotEmpty() ? result.userMessage : "Genesis finished without changing your patch.";
}

std::optional<LibrarySeedPick> pickLibrarySeed (const juce::Array<LibrarySeedMatch>& matches,
                                                const std::vector<orvane::PresetInfo>& records)
{
    for (const auto& match : matches)
    {
        // Ending the walk here relies on the matches being sorted by falling score. With scores
        // 4.1, 3.0 and 2.4, an unreadable first file leads to the 3.0 match, and the 2.4 one is
        // not opened; a score of exactly 2.5 still qualifies.
        if (match.score < librarySeedMinimumScore)
            break;

        const auto record = std::find_if (records.begin(), records.end(), [&match] (const orvane::PresetInfo& r)
                                          { return r.file.getFullPathName() == match.file; });

        // A match without any record is not rejected here; its file is still tried, and only a
        // failed read passes it over.
        if (record != records.end() && ! record->isLoadable())
            continue;

        if (auto state = readPresetStateFile (juce::File (match.file)); state.isValid())
            return LibrarySeedPick { std::move (state), match.name, match.score };
    }

    return std::nullopt;
}

//==============================================================================
void OrvaneDevIntentPanel::GenerateOutcomeGuard::finish()
{
    // The normal paths call this themselves and the exit guard may call it again; the flag makes
    // the second call harmless.
    if (done)
        return;

    auto& result = panel.lastRunResult;

    // Only a result that nobody resolved is turned into a failure. A resolved one keeps its own
    // outcome kind and message, whether it passed or was refused.
    if (! result.resolved)
    {
        result.resolved = true;
        result.userOutcomeKind = outcomeHardSafetyFailure;
        result.userMessage = request.refineCurrent ? "Genesis could not run this Transform safely. Your patch is unchanged."
                                                   : "Genesis could not finish safely. Please try again.";

        // A reason already left in the result is kept, since it says more than this general one;
        // either way error ends up with the same text.
        if (result.developerFailureReason.isEmpty())
            result.developerFailureReason = "Generation left without an explicit engine outcome.";

        result.error = result.developerFailureReason;
    }

    // A status that the flow has already set is left alone, so the more specific text, such as one
    // with the left-out terms added, is not replaced by the plain user message.
    if (panel.statusText == waitingText)
        panel.setStatus (userMessageOrDefault (result), result.userOutcomeKind == outcomeHardSafetyFailure, false);

    // Read after the status has been settled, so the flag reports what the panel really shows.
    result.uiExitedWaitingState = panel.statusText != waitingText;
    panel.rebuildHeardChips();
    panel.refreshActionButtons();
    panel.repaint();
    done = true;
}

//==============================================================================
GenesisRunResult OrvaneDevIntentPanel::runEngine (const GenesisRunRequest& request,
                                                  const juce::Array<LibrarySeedEntry>& librarySeedEntries,
                                                  const GenesisSeed& seed)
{
    if (engineRunForTesting)
        return engineRunForTesting (request, seed);

    auto& registry = processor.getWavetables().registry;

    GenesisEngineContext context;
    // The engine gets a null pointer rather than an empty data set when no behaviour models are
    // held.
    context.behaviourData = behaviourData.getModels().empty() ? nullptr : &behaviourData;
    context.wavetableEntries = registry.getWavetableEntries();

    // Index 0 is left out even if its entry is available, in line with the callbacks below, which
    // treat an index of 0 as no entry found.
    for (const auto& entry : context.wavetableEntries)
        if (entry.index > 0 && WavetableRegistry::isWavetableEntryAvailable (entry))
            context.allowedTableIndices.push_back (entry.index);

    // The registry's entry of a table index: its name ("Unknown" without one) and whether the
    // bank holds its frames.
    const GenesisTableNameCallback tableName = [&registry] (int index)
    {
        const auto entry = registry.findWavetableEntry (index);
        return entry.index > 0 ? entry.displayName : juce::String ("Unknown");
    };
    const GenesisTableFlagCallback tableFlag = [&registry] (int index)
    {
        const auto entry = registry.findWavetableEntry (index);
        return entry.index > 0 && entry.loaded;
    };

    return runGenesisEngine (request, librarySeedEntries, seed, buildGenerationCapabilityCatalog(), 4, runOptions, context,
                             tableName, tableFlag);
}

InitStateResult OrvaneDevIntentPanel::makeInitState()
{
    auto init = initStateBuilderForTesting ? initStateBuilderForTesting()
                                           : buildInitState (processor.getPresetManager(), processor.getValueTreeState());

    if (init.ok)
        init.state = makePresetFormState (init.state);

    return init;
}

void OrvaneDevIntentPanel::generate()
{
    // Consent may have changed since the panel last looked, so it is read again before anything is
    // run or logged.
    refreshParticipationConsent();

    if (! participationEnabled)
    {
        setStatus ("Genesis Learning is turned off.", true, false);
        return;
    }

    if (! welcomeSeen)
        return;

    // The button's enabled state serves as the check on the prompt. It is refreshed first because
    // this method can also be called without a click on the button.
    updateGenerateEnabled();

    if (! generateButton.isEnabled())
    {
        setStatus ("Enter a sound description first.", true, false);
        return;
    }

    runOptions = makeGenesisRunOptions();
    runOptions.developerDiagnostics = true;
    // Logging needs both the run's own options and the processor's participation setting; either
    // one being off disables the writer for this run.
    datalogWriter.enabled = runOptions.datalogAllowed && processor.isGenesisParticipationEnabled();
    datalogWriter.includeRawPrompt = true;

    // A pasted text may hold bytes that are not well-formed UTF-8; they are mended before the
    // prompt is trimmed, run or logged.
    const auto prompt = orvane::text::sanitised (promptEditor.getText()).trim();
    // Copied before the branch below resets the member, because the session context still needs to
    // know how this run was released.
    const auto releasedByAccept = runPendingTransformAfterAccept;
    bool manual = false;
    int mode = 0;

    // The user has already answered the interlock by accepting, so the mode is fixed to Transform
    // and the preview question is not asked again. The pending fields are emptied here so that the
    // release serves a single run.
    if (releasedByAccept)
    {
        manual = pendingTransformManual;
        runPendingTransformAfterAccept = false;
        pendingTransformPrompt.clear();
        pendingTransformManual = false;
        modeChosenManually = false;
        setMode (1, "Base: Current sound", false);
        mode = 1;
    }
    else
    {
        manual = modeChosenManually;
        mode = resolveModeForGenerate();

        // The run stops here while the session, the candidates and the last result are still
        // untouched; the prompt and the manual flag are held until the user chooses.
        if (mode == 1 && isPreviewActive())
        {
            showTransformBaseInterlock (prompt, manual);
            return;
        }
    }

    const auto transform = mode == 1;

    GenesisRunRequest request;
    request.prompt = prompt;
    request.candidateCount = 4;
    // The panel's mode numbers are cast straight to the enum, so the two must keep the same order.
    request.seedMode = (IntentSeedMode) mode;
    request.refineCurrent = transform;
    request.manuallySelectedMode = manual;

    // Has to come before the accepted state is cleared, because the check reports false once
    // nothing is accepted.
    manualEditsSinceAccept = detectManualEditsSinceAccept();

    // A picture of the session as the user left it. It is taken before previews are rolled back
    // and ids cleared, since the live fields can no longer answer these questions when the result
    // is written.
    SessionContext context;
    context.baseStateId = genesisBaseStateId (computeGenesisBaseState());
    context.baseLabel = genesisBaseLabel();
    context.previewId = activePreviewCandidateId;
    context.previewIndex = activePreviewCandidateIndex;
    context.acceptedId = acceptedCurrentCandidateId;
    context.acceptedIndex = acceptedCurrentCandidateIndex;
    context.manualEdits = manualEditsSinceAccept;
    context.releasedByAccept = releasedByAccept;
    context.beforeHash = liveSnapshotHash();

    juce::String preTransformHash;
    juce::ValueTree preTransformSnapshot;

    if (transform)
    {
        // An open preview is rolled back first, so the Transform starts from the sound the
        // user chose, never from a preview.
        if (processor.getIntentTransactions().isIntentPreviewActive())
        {
            IntentTransactionReport report;
            juce::String message;
            const auto restored = processor.restoreIntentPreview (&message, &report);

            juce::NamedValueSet fields;
            fields.set ("candidatePreviewStateCleared", report.candidatePreviewStateCleared);
            fields.set ("postPreviewSnapshotHash", report.postPreviewSnapshotHash);
            datalogWriter.logSessionEvent ("restore", activePreviewCandidateId, restored, message, &fields);

            // Leaving here is possible without an outcome because the waiting text and the guard
            // are not set up yet; the last run's result and candidates stay in place.
            if (! restored)
            {
                setStatus ("Transform stopped: the previous preview could not be restored safely.", true, false);
                refreshActionButtons();
                repaint();
                return;
            }

            candidateManager.takeRestoreSnapshot();
        }

        activePreviewCandidateId.clear();
        activePreviewCandidateIndex = -1;
        // The hash is taken from this same copy, so it describes exactly the state that a rollback
        // would put back.
        preTransformSnapshot = processor.copyParameterState();
        preTransformHash = CopperWrenAudioProcessor::hashState (preTransformSnapshot);
    }

    activePreviewCandidateId.clear();
    activePreviewCandidateIndex = -1;
    currentCandidateIndex = -1;
    hoveredTileIndex = -1;
    candidatePreviewFailed.fill (false);

    // Create and Library Seed start from another sound, so the accepted one is dropped at once. A
    // Transform keeps it until the run has passed, so that a failed run does not lose the user's
    // accepted base.
    if (! transform)
    {
        hasAcceptedCurrent = false;
        clearAcceptedBase();
        clearAcceptedCurrent();
    }

    // Written directly instead of through setStatus, which would also add the waiting text to the
    // technical details.
    statusIsError = false;
    statusIsAccent = false;
    statusText = waitingText;
    refreshActionButtons();
    repaint();

    GenerateOutcomeGuard outcome { *this, request };
    // Declared after outcome, so it is destroyed first and its callback still finds outcome and
    // request alive. Every regular exit below disarms it once the run is finished and logged.
    DismissableCallbackGuard exitGuard ([&outcome] { outcome.finish(); });

    GenesisSeed seed;
    seed.seedMode = (IntentSeedMode) mode;
    seed.loadedPatchIndependent = mode == 0;
    seedNotes.clear();
    juce::Array<LibrarySeedEntry> librarySeedEntries;

    if (transform)
        seedNotes.add ("Mode auto-detect selected Transform; seeding from the current live patch to protect the active Genesis sound.");

    if (mode == 0)
    {
        auto init = makeInitState();
        seed.source = init.source;
        seed.state = init.state;
        seed.loadedPatchIndependent = true;
        seedNotes = init.notes;

        if (! init.ok)
        {
            // Starting from a fresh result keeps the previous run's candidates and messages out of
            // this failure, which never reaches the engine.
            lastRunResult = GenesisRunResult();
            lastRunResult.resolved = true;
            lastRunResult.developerFailureReason = "Create init failed: " + init.error;
            lastRunResult.error = lastRunResult.developerFailureReason;
            lastRunResult.userMessage = "Genesis could not start Create safely. Your current patch is unchanged.";
            lastRunResult.userOutcomeKind = outcomeHardSafetyFailure;
            lastRunResult.seedMode = createFromInit;
            lastRunResult.seedSource = init.source;
            lastRunResult.loadedPatchIndependent = true;
            writeSessionContext (lastRunResult, context);
            lastRunResult.baseSnapshotHashAfterGenerate = liveSnapshotHash();
            lastRunResult.transformBasePreserved = false;
            candidateManager.replaceCandidates ({});

            rebuildHeardChips();
            rebuildTechnicalDetails (lastRunResult.userMessage);
            setStatus (lastRunResult.userMessage, true, false);
            // Finishing before logging matters: finish sets uiExitedWaitingState, and the datalog
            // entry should carry it.
            outcome.finish();
            datalogWriter.logGenerate (request, lastRunResult);
            exitGuard.disarm();
            return;
        }
    }
    else if (transform)
    {
        // Captured only after any open preview has been rolled back, so the seed is the chosen
        // sound and not the previewed one.
        seed.state = processor.captureIntentSeedState();
        seed.source = "current_loaded_patch";
        seed.loadedPatchIndependent = false;
    }
    else if (mode == 2)
    {
        auto& presets = processor.getPresetManager();
        const auto& records = presets.getIndex().getPresets();
        librarySeedEntries = collectLibrarySeedEntries (records);
        const auto matches = rankLibrarySeeds (analyzePrompt (request.prompt), librarySeedEntries);

        if (auto pick = pickLibrarySeed (matches, records))
        {
            seed.state = pick->state;
            seed.source = "library:" + pick->name;
            seed.loadedPatchIndependent = true;
            seedNotes.add ("Seeded from library preset '" + pick->name + "' with match score "
                           + juce::String (pick->score, 2) + ".");
        }
        else
        {
            // Without a library seed the run creates from INIT; an INIT without a state is
            // refused by the engine.
            auto init = makeInitState();
            seed.state = init.state;
            seed.source = init.source;
            seed.loadedPatchIndependent = true;
            // Seed and request change together, so that the engine and the datalog both see a
            // Create, although the local mode stays 2.
            seed.seedMode = createFromInit;
            request.seedMode = createFromInit;
            seedNotes.add ("No matching library seed found; fell back to Create.");
        }
    }
    else
    {
        seed.source = "unknown_seed_mode";
        seed.loadedPatchIndependent = false;
    }

    lastRunResult = runEngine (request, librarySeedEntries, seed);

    lastRunResult.preTransformSnapshotHash = preTransformHash;
    writeSessionContext (lastRunResult, context);

    // A refused run empties the candidate list, so the previous run's candidates cannot be
    // previewed under the new result.
    candidateManager.replaceCandidates (lastRunResult.passed ? juce::Array<IntentCandidate> (lastRunResult.candidates)
                                                             : juce::Array<IntentCandidate>());

    if (! lastRunResult.passed)
    {
        if (transform)
        {
            // A failed Transform must leave the sound it started from; any change is rolled back.
            lastRunResult.liveStateMutatedDuringFailedGenerate = liveSnapshotHash() != preTransformHash;

            if (lastRunResult.liveStateMutatedDuringFailedGenerate)
            {
                juce::String message;
                lastRunResult.restoreAppliedOnFailure = processor.restoreIntentTransactionSnapshot (preTransformSnapshot, &message);
                appendTechnicalDetails ("R2-f failed-generation rollback: " + message);
            }

            // Hashed again after a possible rollback. If the sound had hash A before the run and B
            // after the failure, a good restore brings A back and the base counts as preserved;
            // any other hash means it does not.
            lastRunResult.postFailureSnapshotHash = liveSnapshotHash();
            lastRunResult.baseSnapshotHashAfterGenerate = lastRunResult.postFailureSnapshotHash;
            lastRunResult.transformBasePreserved = lastRunResult.postFailureSnapshotHash == preTransformHash;
            const auto previewCleared = ! processor.getIntentTransactions().isIntentPreviewActive();
            lastRunResult.candidatePreviewStateCleared = previewCleared;
            lastRunResult.failureWasSafeNoMutation = lastRunResult.transformBasePreserved && previewCleared;
        }

        activePreviewCandidateId.clear();
        activePreviewCandidateIndex = -1;
        currentCandidateIndex = -1;

        // A failed Transform has filled this in above; the other modes get their hash here.
        if (lastRunResult.baseSnapshotHashAfterGenerate.isEmpty())
            lastRunResult.baseSnapshotHashAfterGenerate = liveSnapshotHash();

        if (! transform)
            lastRunResult.transformBasePreserved = true;

        auto message = userMessageOrDefault (lastRunResult);

        // The promise to the user is added only when the hashes have confirmed it.
        if (transform && lastRunResult.transformBasePreserved)
            message << " Base preserved: Current sound.";

        rebuildHeardChips();
        rebuildTechnicalDetails (message);
        setStatus (message, lastRunResult.userOutcomeKind == outcomeHardSafetyFailure, false);
        outcome.finish();
        datalogWriter.logGenerate (request, lastRunResult);
        exitGuard.disarm();
        return;
    }

    rebuildHeardChips();
    auto message = userMessageOrDefault (lastRunResult);

    if (const auto leftOut = describeTermsLeftOut (lastRunResult.termsLeftOut); leftOut.isNotEmpty())
        message << " " << leftOut;

    // The rebuild replaces the details text and setStatus appends to it, so the rebuild has to
    // come first.
    rebuildTechnicalDetails (message);
    setStatus (message, false, false);

    // These values are measured before the first candidate is previewed, because a preview changes
    // the live sound and would make the base look altered.
    lastRunResult.candidatePreviewStateCleared = ! processor.getIntentTransactions().isIntentPreviewActive();
    lastRunResult.baseSnapshotHashAfterGenerate = liveSnapshotHash();
    lastRunResult.transformBasePreserved =
        ! transform || lastRunResult.baseSnapshotHashAfterGenerate == lastRunResult.baseSnapshotHashBeforeGenerate;

    if (transform)
    {
        // The accepted sound has been used up as the base of this run.
        hasAcceptedCurrent = false;
        clearAcceptedBase();
        clearAcceptedCurrent();
        currentCandidateIndex = -1;
    }

    outcome.finish();
    datalogWriter.logGenerate (request, lastRunResult);
    exitGuard.disarm();

    // Runs after the guard is disarmed and the run is logged, so the preview's own status stands
    // and its changes stay out of the generate entry. A passed run without candidates simply keeps
    // the run's message.
    if (! lastRunResult.candidates.isEmpty())
        previewCandidate (0);
}

} // namespace orvane::intent
