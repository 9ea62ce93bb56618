/*
 * Checks the session logic of the intent panel: how status sentences are shortened, how the base
 * state and its labels are derived, how the mode is picked, and which buttons may act. The first
 * two tests call free functions; the others open a panel through the fixture, set its fields
 * directly, then call the method under test or a button's onClick. Preview state lives in two
 * places, the panel's active candidate fields and the processor's intent transaction, and several
 * tests set only one of them to show which one a result depends on. The tables reuse one panel, so
 * they reset the session before each case is set up.
 */
#include "GenesisPanelTestSupport.h"

using namespace orvane::intent;
using orvane::test::GenesisPanelFixture;

namespace
{
// Fills in just the id and the state, which is enough for a run result to count as having
// candidates; the other fields keep their defaults.
IntentCandidate candidateNamed (const juce::String& id, const juce::ValueTree& state)
{
    IntentCandidate candidate;
    candidate.candidateId = id;
    candidate.state = state;
    return candidate;
}
} // namespace

//==============================================================================
TEST (GenesisStatusLine, ShortensTheSessionsSentencesAndLongTexts)
{
    // The limit is 72 characters. A text of 72 passes unchanged, while one of 73 is cut to its
    // first 69 characters plus three dots, which gives 72 again.
    const juce::String seventyTwo = juce::String::repeatedString ("a", 72);
    const juce::String seventyThree = juce::String::repeatedString ("b", 73);
    // The text is 68 + 2 + 10 = 80 characters long, so the cut after 69 keeps one of the two
    // spaces. That space is trimmed before the dots go on, and the result is 71 characters instead
    // of 72.
    const juce::String spaceAtCut = juce::String::repeatedString ("c", 68) + "  " + juce::String::repeatedString ("d", 10);

    // The rows cover trimming, rewriting of known sentences, the length limit and the "Left out:"
    // tail. The tail is kept whole and does not count towards the limit: in the 73-character row
    // only the part before it is cut, so the full line may be longer than 72.
    struct Case { juce::String text, line; };
    const Case cases[] {
        { "", "" },
        { "   ", "" },
        { "  Previewing 2 now - not Current  ", "Preview Candidate 2 - not Current" },
        { "Previewing 5 - not Current", "Previewing 5 - not Current" },          // only slots 1 to 4
        { "Previewing 3 - not current", "Previewing 3 - not current" },          // case counts
        { "Candidate 4 is now Current.", "Candidate 4 is Current. Transform or Save." },
        { "Candidate 1 is only previewed. Accept it as Current before Transforming.",
          "Accept Candidate 1 as Current before Transforming." },
        { "This candidate is only previewed. Accept it as Current before Transforming.",
          "Accept this preview as Current before Transforming." },
        { "Preview a candidate, then Accept as Current to enable Save Preset.", "Accept as Current to enable Save Preset." },
        { "Opening Save Preset...", "Opening Save Preset dialog." },
        { "Transform stopped: the previous preview could not be restored safely.", "Transform stopped. Your patch is unchanged." },
        { "Nothing to change. Base preserved: Current sound.", "Nothing to change." },
        { seventyTwo, seventyTwo },
        { seventyThree, juce::String::repeatedString ("b", 69) + "..." },
        { spaceAtCut, juce::String::repeatedString ("c", 68) + "..." },           // the cut is trimmed
        { "Previewing 2 now - not Current. Left out: Lofi - Genesis can't make that yet.",
          "Preview Candidate 2 - not Current. Left out: Lofi - Genesis can't make that yet." },
        { seventyThree + " Left out: Vinyl, Lofi - Genesis can't make that yet.",
          juce::String::repeatedString ("b", 69) + "... Left out: Vinyl, Lofi - Genesis can't make that yet." },
        { "Left out: Lofi - Genesis can't make that yet.", "Left out: Lofi - Genesis can't make that yet." },
    };

    // The input text is added to the failure message, since the rows have no names of their own.
    for (const auto& c : cases)
        EXPECT_EQ (makeStatusLine (c.text), c.line) << c.text;
}

// The ids are compared as literal strings, so renaming one or renumbering the enum fails here.
// Value 7 is the real unknown state; 8 and -1 lie outside the enum and must fall back to the same
// id.
TEST (GenesisStatusLine, BaseStateIdsAreFixedAndUnknownOutsideTheRange)
{
    const std::pair<int, const char*> ids[] {
        { 0, "none" }, { 1, "generated_candidates_no_preview" }, { 2, "preview_unaccepted" }, { 3, "accepted_current" },
        { 4, "accepted_current_with_manual_edits" }, { 5, "saved_preset_current" }, { 6, "restored_previous" },
        { 7, "unknown" }, { 8, "unknown" }, { -1, "unknown" },
    };

    for (const auto& [value, id] : ids)
        EXPECT_EQ (genesisBaseStateId ((GenesisBaseState) value), id) << value;
}

//==============================================================================
TEST_F (GenesisPanelFixture, TheBaseStateAndItsLabelsFollowTheSession)
{
    auto& p = open();

    // Each case starts from a reset session and sets only the fields it needs, so the expected
    // state shows what those fields mean without help from others.
    struct Case
    {
        const char* name;
        std::function<void (OrvaneDevIntentPanel&)> setUp;
        GenesisBaseState state;
        const char* label;
        const char* shortLabel;
    };

    // The stored state is a copy of what the processor holds now. Both the passed flag and a
    // candidate are needed: the "passed without candidates" case sets only the flag and stays at
    // none.
    const auto generated = [this] (OrvaneDevIntentPanel& q)
    {
        q.lastRunResult.passed = true;
        q.lastRunResult.candidates.add (candidateNamed ("c1", processor.copyParameterState()));
    };

    // The combined cases fix the precedence: manual edits win over a saved preset, and a restored
    // sound wins over generated candidates. Candidate indexes count from 0 and labels from 1, so
    // index 2 reads "Candidate 3"; with no index set the number is left out. The interlock flag
    // alone is enough for the preview state, but a preview id alone is not, because the processor
    // must hold the preview too.
    const Case cases[] {
        { "fresh", [] (auto&) {}, GenesisBaseState::none, "Base: No Genesis sound yet", "Base: No Genesis sound" },
        { "candidates", generated, GenesisBaseState::generatedCandidatesNoPreview,
          "Base: Preview a candidate, then Accept as Current", "Base: Preview a candidate" },
        { "passed without candidates", [] (auto& q) { q.lastRunResult.passed = true; }, GenesisBaseState::none,
          "Base: No Genesis sound yet", "Base: No Genesis sound" },
        { "interlock without a processor preview", [] (auto& q) { q.transformBaseInterlockShown = true; q.activePreviewCandidateIndex = 2; },
          GenesisBaseState::previewUnaccepted, "Base: Previewing Candidate 3 - not current", "Previewing Candidate 3 - not Current" },
        { "interlock after a failed preview", [] (auto& q) { q.transformBaseInterlockShown = true; },
          GenesisBaseState::previewUnaccepted, "Base: Previewing - not current", "Previewing - not Current" },
        { "accepted", [] (auto& q) { q.hasAcceptedCurrent = true; q.acceptedCurrentCandidateIndex = 1; },
          GenesisBaseState::acceptedCurrent, "Base: Candidate 2 accepted as Current", "Base: Candidate 2 is Current" },
        { "accepted without a slot", [] (auto& q) { q.hasAcceptedCurrent = true; }, GenesisBaseState::acceptedCurrent,
          "Base: Current sound", "Base: Current sound" },
        { "accepted and edited", [] (auto& q) { q.hasAcceptedCurrent = true; q.manualEditsSinceAccept = true; },
          GenesisBaseState::acceptedCurrentWithManualEdits, "Base: Current sound with manual edits", "Base: Current sound + edits" },
        { "saved", [] (auto& q) { q.savedPresetCurrent = true; }, GenesisBaseState::savedPresetCurrent, "Base: Saved preset",
          "Base: Saved preset" },
        { "saved and edited", [] (auto& q) { q.savedPresetCurrent = true; q.manualEditsSinceAccept = true; },
          GenesisBaseState::acceptedCurrentWithManualEdits, "Base: Current sound with manual edits", "Base: Current sound + edits" },
        { "restored", [generated] (auto& q) { generated (q); q.restoredPrevious = true; }, GenesisBaseState::restoredPrevious,
          "Base: Restored previous sound", "Base: Restored previous" },
        { "changed, nothing else known", [] (auto& q) { q.soundChangedByGenesis = true; }, GenesisBaseState::unknown,
          "Base: Current sound", "Base: Current sound" },
        { "a preview id the processor does not hold", [] (auto& q) { q.activePreviewCandidateId = "c2"; q.activePreviewCandidateIndex = 1; },
          GenesisBaseState::unknown, "Base: Current sound", "Base: Current sound" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Without this the flags of earlier cases would add up, and a later case could get its
        // state from a field it did not set.
        p.resetGenesisSession();
        c.setUp (p);
        EXPECT_EQ (p.computeGenesisBaseState(), c.state);
        EXPECT_EQ (p.genesisBaseLabel(), c.label);
        EXPECT_EQ (p.genesisBaseShortLabel(), c.shortLabel);
    }

    // A preview the processor holds wins over an accepted sound.
    p.resetGenesisSession();
    // The accepted flag is set first, so that both states apply at once and the order in which
    // they are tested decides the result.
    p.hasAcceptedCurrent = true;
    previewOnProcessor ("c1", 0);
    EXPECT_TRUE (p.isPreviewActive());
    EXPECT_EQ (p.computeGenesisBaseState(), GenesisBaseState::previewUnaccepted);
    EXPECT_EQ (p.genesisBaseShortLabel(), "Previewing Candidate 1 - not Current");
}

// Follows one accepted sound through its life: accepted, edited by hand, covered by a preview,
// then cleared. Edits are found by comparing with the snapshot hash taken at accept time, so the
// steps depend on their order.
TEST_F (GenesisPanelFixture, HandEditsOfTheAcceptedSoundAreSeenOnlyOutsideAPreview)
{
    auto& p = open();
    EXPECT_FALSE (p.detectManualEditsSinceAccept()) << "nothing accepted";

    p.hasAcceptedCurrent = true;
    // Both flags are raised beforehand to show that accepting clears them; a newly accepted sound
    // is neither the saved preset nor the restored one.
    p.savedPresetCurrent = p.restoredPrevious = true;
    p.markAcceptedCurrent ("c2", 1);
    EXPECT_TRUE (p.acceptedBaseSnapshotHash.startsWith ("sha256:"));
    EXPECT_FALSE (p.savedPresetCurrent || p.restoredPrevious);
    EXPECT_EQ (p.getTimerInterval(), OrvaneDevIntentPanel::editWatchIntervalMs) << "the accepted sound is watched";
    // The callback is called directly, so the test does not have to wait for the watch interval to
    // pass.
    p.timerCallback();
    EXPECT_FALSE (p.manualEditsSinceAccept) << "the accepted sound itself";

    auto* cutoff = processor.getValueTreeState().getParameter ("FILTER1_CUTOFF");
    // The value is normalised to 0 to 1, so halving it stays in range. It counts as an edit only
    // while the parameter is above 0, since half of 0 would leave the state as it was.
    cutoff->setValueNotifyingHost (cutoff->getValue() * 0.5f);
    EXPECT_TRUE (p.detectManualEditsSinceAccept());
    p.timerCallback();
    EXPECT_TRUE (p.manualEditsSinceAccept);
    EXPECT_EQ (p.genesisBaseShortLabel(), "Base: Current sound + edits");

    // While a preview is live the edit is not reported, and the timer leaves the flag alone.
    p.manualEditsSinceAccept = false;
    previewOnProcessor ("c3", 2);
    EXPECT_FALSE (p.detectManualEditsSinceAccept());
    p.timerCallback();
    EXPECT_FALSE (p.manualEditsSinceAccept);

    // Clearing drops the hash, the slot index and the timer together; a timer left running would
    // have no snapshot to compare with.
    p.clearAcceptedCurrent();
    EXPECT_TRUE (p.acceptedBaseSnapshotHash.isEmpty());
    EXPECT_FALSE (p.isTimerRunning()) << "nothing left to watch";
    EXPECT_EQ (p.acceptedCurrentCandidateIndex, -1);
}

// Nearly all session fields are given a value that differs from their reset value, so a field that
// the reset forgets shows up. Status, mode and the processor's preview are set as well, but those
// must survive.
TEST_F (GenesisPanelFixture, ResettingTheSessionKeepsTheModeAndTheSound)
{
    auto& p = open();
    p.selectModeManually (2);
    previewOnProcessor ("c1", 0);
    p.hasAcceptedCurrent = p.soundChangedByGenesis = p.transformBaseInterlockShown = p.restoredPrevious = true;
    p.acceptedBaseState = processor.copyParameterState();
    p.acceptedCandidateId = "c1";
    p.pendingTransformPrompt = "darker";
    p.candidatePreviewFailed[3] = true;
    p.lastRunResult.passed = true;
    p.lastRunResult.candidates.add (candidateNamed ("c1", processor.copyParameterState()));
    p.setStatus ("Kept text", true, true);

    p.resetGenesisSession();

    // The processor still holds its preview at this point, yet the state is none. A preview
    // therefore counts for the base state only while the panel also knows about it.
    EXPECT_EQ (p.computeGenesisBaseState(), GenesisBaseState::none);
    EXPECT_FALSE (p.acceptedBaseState.isValid());
    EXPECT_TRUE (p.acceptedCandidateId.isEmpty() && p.pendingTransformPrompt.isEmpty());
    EXPECT_FALSE (p.candidatePreviewFailed[3] || p.lastRunResult.passed);
    EXPECT_TRUE (p.lastRunResult.candidates.isEmpty());
    EXPECT_EQ (p.getStatusText(), "Kept text");
    EXPECT_TRUE (p.isStatusError());
    EXPECT_EQ (p.selectedMode, 2);
    EXPECT_TRUE (p.modeChosenManually);
    EXPECT_TRUE (processor.getIntentTransactions().isIntentPreviewActive()) << "the processor is not touched";
}

//==============================================================================
TEST_F (GenesisPanelFixture, TheModeComesFromTheRailOnceThenFromTheCueOrTheContext)
{
    // The starter prompt loaded at construction is read for a cue at once: the first one
    // names a new sound.
    getGlobalSettingsFile()->setValue ("genesisStarterPromptCursor", juce::var (0));
    // The panel is opened after the cursor is written because the prompt is chosen during
    // construction; a later change to the setting would not affect this panel.
    auto& p = open();
    const auto type = [&p] (const char* prompt)
    {
        p.promptEditor.setText (prompt, true);
        orvane::test::pumpPendingMessages();   // the editor posts its change notice
    };

    EXPECT_EQ (p.selectedMode, 0);
    // Mode 0 is also the result for an empty prompt, so the mode alone cannot show that the
    // starter prompt was read. The decision text can.
    EXPECT_NE (p.modeDecision, "Auto mode ready");
    type ("");
    EXPECT_EQ (p.modeDecision, "Auto mode ready");
    EXPECT_EQ (p.selectedMode, 0);

    // The first three rows have a cue in the prompt, which wins over the context and over the mode
    // set before. Without a cue the context decides: with no Genesis sound the mode falls back to
    // 0, and with one the start mode 1 or 2 is kept.
    struct Case { const char* prompt; bool context; int startMode; int mode; const char* decision; };
    const Case cases[] {
        { "make it brighter", false, 0, 1, "Auto: Transform" },
        { "a pad similar to my old lead", false, 0, 2, "Auto: Library Seed" },
        { "warm pad", true, 1, 0, "Auto: Create" },
        { "hello there", false, 1, 0, "Context: Create" },     // no cue, nothing of this session
        { "hello there", true, 1, 1, "Context: Transform" },   // no cue, a Genesis sound plays
        { "hello there", true, 2, 2, "Context: Library Seed" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.prompt);
        p.resetGenesisSession();
        // The reset leaves the mode alone, so the start mode has to be set for each case. The
        // context flag comes after the reset, which would clear it.
        p.setMode (c.startMode, {}, false);
        p.soundChangedByGenesis = c.context;
        type (c.prompt);
        // Three rows in a row use "hello there". Setting a text the editor already has sends no
        // change notice, so without this call the second and third would keep an old decision.
        p.updateModeDecision();   // also when the text stayed the same
        EXPECT_EQ (p.selectedMode, c.mode);
        EXPECT_EQ (p.modeDecision, c.decision);
        EXPECT_TRUE (p.modeButtons[(size_t) c.mode].isSelected());
        EXPECT_EQ (p.resolveModeForGenerate(), c.mode);
    }

    type ("   ");
    EXPECT_EQ (p.modeDecision, "Auto mode ready");

    // A manual pick is announced, survives typing and serves exactly one run.
    p.resetGenesisSession();
    // This prompt has a cue for mode 0, so the pick of mode 1 that follows goes against it, and
    // the return to 0 after one run is visible.
    type ("warm pad");
    p.modeButtons[1].onClick();
    EXPECT_EQ (p.modeDecision, "Manual: Transform");
    EXPECT_EQ (juce::StringArray::fromLines (p.getTechnicalDetailsText())[1], "Manual: Transform") << "the details' message";
    EXPECT_EQ (p.promptAtManualModeChoice, "warm pad");
    type ("warm pad with more air");
    EXPECT_EQ (p.selectedMode, 1);
    EXPECT_EQ (p.modeDecision, "Manual: Transform");
    // Resolving is not a plain query: it returns the manual pick and also uses it up. The first
    // call gives 1, the second gives 0 from the "warm pad" cue.
    EXPECT_EQ (p.resolveModeForGenerate(), 1);
    EXPECT_FALSE (p.modeChosenManually);
    EXPECT_TRUE (p.promptAtManualModeChoice.isEmpty());
    EXPECT_EQ (p.resolveModeForGenerate(), 0) << "the next run decides from the prompt again";
    EXPECT_EQ (p.modeDecision, "Auto: Create");

    // Modes run from 0 to 2, so 7 is clamped to 2 instead of being ignored, which would have left
    // the mode at 0.
    p.setMode (7, {}, true);
    EXPECT_EQ (p.selectedMode, 2);
    EXPECT_EQ (juce::StringArray::fromLines (p.getTechnicalDetailsText())[1], "Mode changed to Use Preset Library Seed.");
}

// The buttons go by the panel's own fields: here a candidate id is enough to enable Accept and
// Restore, although the processor holds no preview. The interlock case also has an accepted sound,
// but Save stays off until the question is settled.
TEST_F (GenesisPanelFixture, ActionButtonsFollowThePreviewTheAcceptAndTheInterlock)
{
    auto& p = open();

    struct Case
    {
        const char* name;
        std::function<void (OrvaneDevIntentPanel&)> setUp;
        bool accept, restore, save;
        const char* detailsText;
        const char* acceptText;
        bool feedback;   // the accepted candidate, else the previewed one, can be rated
    };

    const Case cases[] {
        { "idle", [] (auto&) {}, false, false, false, "Technical Details", "Accept as Current", false },
        { "previewing", [] (auto& q) { q.activePreviewCandidateId = "c1"; }, true, true, false, "Technical Details",
          "Accept as Current", true },
        { "accepted", [] (auto& q) { q.hasAcceptedCurrent = true; q.acceptedCandidateId = "c2"; }, false, false, true,
          "Technical Details", "Accept as Current", true },
        { "interlock", [] (auto& q) { q.activePreviewCandidateId = "c1"; q.hasAcceptedCurrent = true; q.transformBaseInterlockShown = true; },
          true, true, false, "Cancel", "Accept + Generate", true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        p.resetGenesisSession();
        c.setUp (p);
        p.refreshActionButtons();
        EXPECT_EQ (p.acceptButton.isEnabled(), c.accept);
        EXPECT_EQ (p.restoreButton.isEnabled(), c.restore);
        EXPECT_EQ (p.saveButton.isEnabled(), c.save);
        EXPECT_EQ (p.saveButton.isSelected(), c.save);
        EXPECT_EQ (p.feedbackButton.isEnabled(), c.feedback);
        EXPECT_TRUE (p.detailsButton.isEnabled());
        EXPECT_EQ (p.detailsButton.getButtonText(), c.detailsText);
        EXPECT_EQ (p.acceptButton.getButtonText(), c.acceptText);
        EXPECT_EQ (p.restoreButton.isSelected(), p.transformBaseInterlockShown);
    }

    // The tooltips are those of the last case, whose interlock is still up, so these two checks
    // depend on that row staying last.
    EXPECT_EQ (p.restoreButton.getTooltip(), "Restore the previous sound and cancel this Transform.");
    EXPECT_EQ (p.saveButton.getTooltip(), "Save is available after a sound is accepted as Current.");

    // Blocked, nothing acts.
    open (false, true);
    // The same id enabled Accept and Restore in the table above, so only the blocked state can
    // keep them off here. Access goes through the fixture's panel pointer because p was bound to
    // the result of the first open().
    panel->activePreviewCandidateId = "c1";
    panel->refreshActionButtons();
    EXPECT_FALSE (panel->acceptButton.isEnabled() || panel->restoreButton.isEnabled() || panel->detailsButton.isEnabled());
}

//==============================================================================
TEST_F (GenesisPanelFixture, TheInterlockHoldsTheTransformUntilCancelOrRestore)
{
    auto& p = open();
    // Hashing the processor's live state lets the test tell whether the sound itself changed,
    // apart from what the panel's flags say.
    const auto previewHash = [this] { return CopperWrenAudioProcessor::hashState (processor.copyParameterState()); };

    // Cancel: the preview stays audible, nothing is held.
    previewOnProcessor ("c1", 0);
    const auto previewed = previewHash();
    p.showTransformBaseInterlock ("make it darker", true);
    EXPECT_TRUE (p.transformBaseInterlockShown);
    EXPECT_EQ (p.getStatusText(), "Accept Candidate 1 as Current before Transforming.");
    // The panel's first line is skipped and the full sentences are expected after it. The status
    // line above carries the shortened form of the same message.
    EXPECT_TRUE (p.getTechnicalDetailsText().fromFirstOccurrenceOf ("\n", false, false).startsWith (
        "Candidate 1 is only previewed. Accept it as Current before Transforming.\n"
        "Transform changes the current sound. Preview is temporary."));
    EXPECT_EQ (p.pendingTransformPrompt, "make it darker");
    EXPECT_TRUE (p.pendingTransformManual);
    EXPECT_EQ (p.detailsButton.getButtonText(), "Cancel");

    // While the interlock is up this button is Cancel. The click drops the held prompt but does
    // not end the preview, so the hash must equal the one taken before.
    p.detailsButton.onClick();
    EXPECT_FALSE (p.transformBaseInterlockShown);
    EXPECT_TRUE (p.pendingTransformPrompt.isEmpty());
    EXPECT_FALSE (p.pendingTransformManual);
    EXPECT_EQ (p.getStatusText(), "Preview still active. Accept as Current before Transforming.");
    EXPECT_TRUE (p.isPreviewActive());
    EXPECT_EQ (previewHash(), previewed);
    EXPECT_EQ (p.detailsButton.getButtonText(), "Technical Details");

    // Restore Previous: back to the sound before the preview, the Transform dropped.
    p.soundChangedBeforePreview = false;
    // These flags are raised so that the restore has something to undo. The change flag must end
    // up false, the value recorded for the time before the preview, and the accepted flag must
    // drop too.
    p.soundChangedByGenesis = true;
    p.hasAcceptedCurrent = true;
    p.showTransformBaseInterlock ("make it darker", false);
    p.restoreButton.onClick();
    EXPECT_FALSE (p.transformBaseInterlockShown);
    EXPECT_FALSE (processor.getIntentTransactions().isIntentPreviewActive());
    // The panel's flags could be right while the preview still sounds; the different hash shows
    // that the processor's state really went back.
    EXPECT_NE (previewHash(), previewed);
    EXPECT_TRUE (p.restoredPrevious);
    EXPECT_FALSE (p.hasAcceptedCurrent || p.soundChangedByGenesis);
    EXPECT_EQ (p.activePreviewCandidateIndex, -1);
    EXPECT_EQ (p.getStatusText(), "Restored previous sound. Transform canceled.");
    EXPECT_FALSE (p.isStatusError());
    EXPECT_EQ (p.computeGenesisBaseState(), GenesisBaseState::restoredPrevious);

    // A restore that fails (the processor holds no preview) keeps the interlock and the prompt.
    p.activePreviewCandidateId = "c2";
    // With no slot index the message cannot name a candidate, so it says "this preview" and the
    // label below has no number. The id alone makes the panel believe in a preview that the
    // processor gave up in the restore above.
    p.activePreviewCandidateIndex = -1;
    p.showTransformBaseInterlock ("brighter", false);
    EXPECT_EQ (p.getStatusText(), "Accept this preview as Current before Transforming.");
    p.restoreButton.onClick();
    // The failed restore must leave the interlock up and the prompt held, so the user can still
    // choose another way out; only the status turns into an error.
    EXPECT_TRUE (p.transformBaseInterlockShown);
    EXPECT_EQ (p.pendingTransformPrompt, "brighter");
    EXPECT_EQ (p.getStatusText(), "Restore failed. Transform canceled.");
    EXPECT_TRUE (p.isStatusError());
    EXPECT_EQ (p.genesisBaseShortLabel(), "Previewing - not Current");
}
