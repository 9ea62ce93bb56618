/*
 * These tests follow a candidate from preview through accept, save or restore, and check that
 * panel markers, processor transaction, log and sound agree at each step. The fixture answers
 * generate with hand-written candidates copied from the seed, so a test knows which values should
 * become live. Generating previews the first candidate by itself, and most tests start from that
 * open preview. The canned list and the optional edit are read at each run, so they can be changed
 * between runs on the same panel.
 */
#include "GenesisPanelTestSupport.h"

#include "Presets/PresetStateFile.h"
#include "UI/Editor/CopperWrenAudioProcessorEditor.h"

using namespace orvane::intent;
using orvane::test::GenesisPanelFixture;

namespace
{
/** One candidate of a hand-built run: a copy of a state with some values changed. */
struct CannedCandidate
{
    // Only the pointers are stored and they are read when the engine runs, so the texts and ids
    // must outlive the list. String literals do.
    const char* presetName;
    const char* variationName;
    std::vector<std::pair<const char*, float>> values;
};

struct PreviewFixture : GenesisPanelFixture
{
    juce::Array<CannedCandidate> canned;
    // Called last, on the finished run, so it can break a candidate or override any field set
    // before. It stays in force for later runs until a test replaces it.
    std::function<void (GenesisRunResult&)> editRun;
    int saveRequests = 0;

    /** A ready panel whose engine answers with one candidate per canned entry, each a copy of the seed
        with its values, named by its entry.
    */
    OrvaneDevIntentPanel& openWithCandidates (std::initializer_list<CannedCandidate> list)
    {
        canned = list;
        auto& p = open();
        answerWithCandidates (p);
        return p;
    }

    void answerWithCandidates (OrvaneDevIntentPanel& p)
    {
        // The hook captures the fixture and not a copy of the list, so it can be installed once
        // and still answer with whatever canned and editRun hold at the time of the run.
        p.engineRunForTesting = [this] (const GenesisRunRequest&, const GenesisSeed& seed)
        {
            GenesisRunResult run;
            run.passed = run.resolved = true;
            run.seedMode = seed.seedMode;
            run.seedSource = seed.source;

            for (int i = 0; i < canned.size(); ++i)
            {
                IntentCandidate candidate;
                candidate.candidateId = "cand-" + juce::String (i + 1);
                // Each candidate needs its own copy, since a ValueTree handle shares its data and
                // the values written below would otherwise change the seed and the other
                // candidates.
                candidate.state = seed.state.createCopy();
                candidate.presetInfo.name = canned[i].presetName;

                for (const auto& [id, value] : canned[i].values)
                    orvane::params::writeParameterValueToState (candidate.state, id, value);

                CandidatePlan plan;
                plan.variationName = canned[i].variationName;
                plan.variationAxis = i;
                plan.detectedSoundType = "pad";
                run.candidates.add (candidate);
                // Plans and candidates are added in pairs, so the same index finds both. A test
                // that removes one list has to clear the other as well.
                run.plans.add (plan);
            }

            if (editRun)
                editRun (run);

            return run;
        };
    }

    /** Generates from a prompt; the flow previews the first candidate. */
    void generate (const char* prompt = "warm pad") { generateOn (*panel, prompt); }

    // Static and given its panel, because the save test works on the panel inside a real editor
    // and not on the fixture's own.
    static void generateOn (OrvaneDevIntentPanel& p, const char* prompt)
    {
        p.promptEditor.setText (prompt, true);
        orvane::test::pumpPendingMessages();
        p.generate();
    }

    /** The level of a fresh note, once every earlier note has died away. */
    float noteLevel()
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        // The note-off goes out with the first block only, as the buffer is cleared after it. The
        // remaining blocks are there to let releases and effect tails fade.
        midi.addEvent (juce::MidiMessage::allNotesOff (1), 0);

        for (int i = 0; i < 120; ++i)
        {
            processor.processBlock (buffer, midi);
            midi.clear();
        }

        midi.addEvent (juce::MidiMessage::noteOn (1, 57, (juce::uint8) 110), 0);
        float sum = 0.0f;

        for (int i = 0; i < 16; ++i)
        {
            buffer.clear();
            processor.processBlock (buffer, midi);
            midi.clear();
            // The first 8 of the 16 blocks are left out so that the start of the note does not
            // count. The result is the sum of eight RMS values of the left channel, useful for
            // comparing two calls but not as a level in itself.
            sum += i >= 8 ? buffer.getRMSLevel (0, 0, blockSize) : 0.0f;
        }

        return sum;
    }

    /** Create runs start from a state with its module trees, as the factory INIT preset gives. */
    void initFromFullState (OrvaneDevIntentPanel& p)
    {
        p.initStateBuilderForTesting = [this]
        {
            // The state is read when the run starts, so a Create seed equals the live sound at
            // that moment and a candidate differs from it just by its canned values.
            InitStateResult init;
            init.ok = true;
            init.state = processor.copyStateForSave();
            init.source = "factory_init_preset_dahdsr";
            return init;
        };
    }

    static void clearDatalog()
    {
        // Events are looked up in the session files, so files left from an earlier loop pass could
        // supply an event that this pass never wrote.
        for (const auto& file : getIntentDatasetsFolder().findChildFiles (juce::File::findFiles, false, "intent_session_*.jsonl"))
            file.deleteFile();
    }

};
} // namespace

//==============================================================================
TEST_F (PreviewFixture, ANewSoundLoadsWholeAndATransformWritesItsParameters)
{
    // The mode decides how a preview is applied: Create replaces the whole sound, Transform writes
    // into the present one. The last field is what the transaction must report for it.
    struct Case { const char* what; int mode; bool fullPreset; };

    for (const auto& c : { Case { "Create", 0, true }, Case { "Transform", 1, false } })
    {
        SCOPED_TRACE (c.what);
        clearDatalog();
        auto& p = openWithCandidates ({ { "Glow Pad", "Living Motion / glow", { { "FILTER1_CUTOFF", 850.0f } } },
                                        { "Dust Pad", "Richer Body", { { "FILTER1_CUTOFF", 650.0f } } } });
        initFromFullState (p);

        // The prompt "warm pad" leads to Create by itself, so only the Transform case needs a
        // manual choice.
        if (c.mode == 1)
            p.selectModeManually (1);

        generate();

        EXPECT_EQ (p.activePreviewCandidateIndex, 0);
        EXPECT_EQ (p.activePreviewCandidateId, "cand-1");
        EXPECT_EQ (processor.getIntentTransactions().isIntentPreviewFullPreset(), c.fullPreset);
        EXPECT_NEAR (live ("FILTER1_CUTOFF"), 850.0f, 1.0f);
        // The status keeps the part of the variation name before the slash, so "Living Motion /
        // glow" becomes "Living Motion". The technical details use the preset name instead.
        EXPECT_EQ (p.getStatusText(), "Preview 1: Living Motion - not Current");
        EXPECT_TRUE (p.getTechnicalDetailsText().contains ("Preview applied: Glow Pad"));

        const auto event = lastEvent ("preview");
        EXPECT_EQ (event["candidateId"], juce::var ("cand-1"));
        EXPECT_TRUE ((bool) event["success"]);
        EXPECT_TRUE ((bool) event["previewApplyAttempted"] && (bool) event["failureWasSafeNoMutation"]);
        EXPECT_TRUE ((bool) event["uiExitedWaitingState"]);
        // The event's hash must be that of the sound now playing, so it was taken after the
        // candidate had been applied.
        EXPECT_EQ (event["postPreviewSnapshotHash"].toString(), liveHash());

        // Another tile: a new transaction replaces the open preview.
        p.previewCandidate (1);
        EXPECT_EQ (p.activePreviewCandidateIndex, 1);
        EXPECT_NEAR (live ("FILTER1_CUTOFF"), 650.0f, 1.0f);
        EXPECT_EQ (p.getStatusText(), "Preview 2: Richer Body - not Current");

        // Restoring first gives the next pass the original sound, since the processor outlives the
        // panel. The panel is then destroyed so that the next one starts without markers or
        // candidates.
        p.restorePrevious();
        panel.reset();
    }
}

TEST_F (PreviewFixture, APreviewIsHeardAndRestoreBringsTheStateBackExactly)
{
    auto& p = openWithCandidates ({ { "Quiet Pad", "Safe Core", { { "MASTER_LEVEL", -40.0f } } } });
    // The seed is the current sound, so the master level is what sets the candidate apart and any
    // drop in loudness comes from it.
    initFromFullState (p);
    const auto loud = noteLevel();
    const auto before = liveHash();
    // A silent starting sound would make the comparisons below meaningless, so this stops the test
    // early.
    ASSERT_GT (loud, 0.0f);

    generate();
    ASSERT_EQ (p.activePreviewCandidateIndex, 0);
    EXPECT_LT (noteLevel(), loud * 0.1f) << "the previewed candidate is what plays";
    EXPECT_TRUE (p.hasSessionActivity());

    p.restorePrevious();

    // The state has to match exactly, while the level measured below may differ by 2 percent,
    // because two notes played at different times need not render alike.
    EXPECT_EQ (liveHash(), before);
    EXPECT_EQ (p.getStatusText(), "Restored previous sound. Preview cleared.");
    EXPECT_FALSE (p.isStatusError());
    EXPECT_TRUE (p.restoredPrevious);
    EXPECT_FALSE (p.soundChangedByGenesis) << "nothing had changed the sound before the preview";
    EXPECT_EQ (p.activePreviewCandidateIndex, -1);
    EXPECT_TRUE (p.activePreviewCandidateId.isEmpty());
    EXPECT_FALSE (processor.getIntentTransactions().isIntentPreviewActive());
    EXPECT_NEAR (noteLevel(), loud, loud * 0.02f);

    const auto event = lastEvent ("restore");
    EXPECT_EQ (event["candidateId"], juce::var ("cand-1"));
    EXPECT_TRUE ((bool) event["success"]);
    EXPECT_TRUE ((bool) event["candidatePreviewStateCleared"]);

    // A second restore has nothing to bring back: an error, the markers as they were.
    p.restorePrevious();
    EXPECT_EQ (p.getStatusText(), "Restore failed.");
    EXPECT_TRUE (p.isStatusError());
    EXPECT_FALSE ((bool) lastEvent ("restore")["success"]);
    EXPECT_EQ (liveHash(), before);
}

TEST_F (PreviewFixture, RefusedAndFailedPreviewsMarkTheirSlotAndLeaveTheSoundAlone)
{
    auto& p = openWithCandidates ({ { "Good", "Safe Core", { { "FILTER1_CUTOFF", 900.0f } } },
                                    { "No State", "Richer Body", {} },
                                    { "Wrong Root", "Living Motion", {} } });
    // Slot 1 gets no state at all, and slot 2 a valid tree of the wrong type with a child in it.
    // They fail at different points: one before the transaction begins, the other while it is
    // applied.
    editRun = [] (GenesisRunResult& run)
    {
        run.partialCandidateSet = true;
        run.candidates.getReference (1).state = {};
        run.candidates.getReference (2).state = juce::ValueTree ("NOT_A_SOUND");
        run.candidates.getReference (2).state.appendChild (juce::ValueTree ("PARAM"), nullptr);
    };
    generate();
    // The run has already previewed the first candidate. It is taken back so that the hash below
    // is the plain sound and no preview is open when the bad slots are tried.
    p.restorePrevious();
    const auto before = liveHash();
    const auto countPreviews = [this]
    {
        int n = 0;
        for (const auto& name : datalogEventNames())
            n += name == "preview" ? 1 : 0;
        return n;
    };

    // The logged column records how far the attempt got. Slot 1 is refused before anything is
    // applied and writes no preview line, slot 2 fails during the apply and writes one.
    struct Case { int slot; const char* reason; bool logged; };

    for (const auto& c : { Case { 1, "Candidate manager could not begin preview for candidate 2.", false },
                           Case { 2, "Preview 3 failed live apply verification: Intent full candidate state is invalid or has an unexpected root type.", true } })
    {
        SCOPED_TRACE (c.slot);
        // Counting before and after each attempt is needed because the run's own preview has
        // already left a line in the log.
        const auto previews = countPreviews();
        p.previewCandidate (c.slot);

        EXPECT_TRUE (p.candidatePreviewFailed[(size_t) c.slot]);
        EXPECT_EQ (p.activePreviewCandidateIndex, -1);
        EXPECT_EQ (p.getStatusText(), "Preview could not be applied safely. Your patch was restored.");
        // Both slots end with a calm message and no error flag, as the patch is unharmed. The
        // exact cause goes into the developer reason.
        EXPECT_FALSE (p.isStatusError());
        EXPECT_EQ (p.lastRunResult.userOutcomeKind, outcomePreviewRestored);
        EXPECT_EQ (p.lastRunResult.developerFailureReason, c.reason);
        EXPECT_EQ (liveHash(), before);
        EXPECT_EQ (countPreviews(), previews + (c.logged ? 1 : 0));

        if (c.logged)
        {
            EXPECT_FALSE ((bool) lastEvent ("preview")["success"]);
        }
    }

    // A preview that works clears its own slot's mark and the run's restored outcome.
    p.previewCandidate (0);
    EXPECT_EQ (p.activePreviewCandidateIndex, 0);
    EXPECT_EQ (p.lastRunResult.userOutcomeKind, outcomePartialSuccess);
    // Success clears the mark of slot 0's own preview only. The other two slots keep theirs.
    EXPECT_TRUE (p.candidatePreviewFailed[1] && p.candidatePreviewFailed[2]);
}

TEST_F (PreviewFixture, AcceptKeepsThePreviewAsCurrentAndRefusesWithoutOne)
{
    auto& p = openWithCandidates ({ { "Dust Pad", "Richer Body", { { "FILTER1_CUTOFF", 650.0f } } },
                                    { "Glow Pad", "Living Motion", { { "FILTER1_CUTOFF", 850.0f } } } });
    // Nothing has been generated yet, so the panel refuses by its own markers, before it asks the
    // processor and before anything is logged.
    p.acceptPreview();
    EXPECT_EQ (p.getStatusText(), "Accept failed: no preview is active.");
    EXPECT_TRUE (p.isStatusError());
    EXPECT_TRUE (datalogEvents().isEmpty());

    generate ("glowing pad");

    // The panel believes in a preview the processor no longer holds: the transaction refuses.
    juce::String message;
    // Accepting straight on the processor closes the transaction without telling the panel. Its
    // markers now name a preview that is gone, so the next accept gets past the panel's check and
    // is refused by the transaction.
    ASSERT_TRUE (processor.acceptIntentPreview (&message));
    p.acceptPreview();
    EXPECT_EQ (p.getStatusText(), "Accept failed: No active intent preview can be accepted.");
    EXPECT_FALSE ((bool) lastEvent ("accept")["success"]);
    EXPECT_EQ (p.activePreviewCandidateIndex, 0) << "the markers stay";

    // A new preview opens a new transaction, which brings panel and processor back into step after
    // the refusal.
    p.previewCandidate (1);
    ASSERT_EQ (p.activePreviewCandidateIndex, 1) << p.getStatusText();
    p.acceptPreview();

    EXPECT_EQ (p.getStatusText(), "Candidate 2 is Current: Living Motion. Transform or Save.");
    EXPECT_FALSE (p.isStatusError());
    EXPECT_TRUE (p.hasAcceptedCurrent);
    EXPECT_EQ (p.currentCandidateIndex, 1);
    EXPECT_EQ (p.activePreviewCandidateIndex, -1);
    EXPECT_TRUE (p.activePreviewCandidateId.isEmpty());
    EXPECT_EQ (p.acceptedCandidateId, "cand-2");
    EXPECT_EQ (p.acceptedPromptText, "glowing pad");
    EXPECT_EQ (p.acceptedPromptHash, p.lastRunResult.analysis.promptHash);
    EXPECT_TRUE (p.acceptedBaseState.isValid());
    // The stored hash must match the live state after the accept, since it stands for the base
    // that later steps compare with.
    EXPECT_EQ (p.acceptedBaseSnapshotHash, CopperWrenAudioProcessor::hashState (processor.copyParameterState()));
    EXPECT_FALSE (processor.getIntentTransactions().isIntentPreviewActive());
    EXPECT_NEAR (live ("FILTER1_CUTOFF"), 850.0f, 1.0f);
    EXPECT_TRUE (p.saveButton.isEnabled());
    EXPECT_FALSE (p.restoreButton.isEnabled());

    const auto event = lastEvent ("accept");
    EXPECT_TRUE ((bool) event["success"]);
    EXPECT_EQ (event["acceptedCandidateIndex"], juce::var (1));

    // Without a save dialog the flow says so, after logging that it tried.
    p.openSaveDialog();
    EXPECT_EQ (p.getStatusText(), "Save dialog unavailable in this editor context.");
    EXPECT_TRUE (p.isStatusError());
    EXPECT_EQ (lastEvent ("save_dialog")["outcome"], juce::var ("opened"));
}

TEST_F (PreviewFixture, TheTileMenuPreviewsAcceptsAndSavesItsCandidate)
{
    auto& p = openWithCandidates ({ { "One", "Safe Core", { { "FILTER1_CUTOFF", 900.0f } } },
                                    { "Two", "Richer Body", { { "FILTER1_CUTOFF", 700.0f } } },
                                    { "Three", "Polished Space", { { "FILTER1_CUTOFF", 500.0f } } } });
    // The callback only counts, which shows when the flow would open the dialog without opening
    // one.
    p.onSavePresetRequested = [this] { ++saveRequests; };
    generate();

    juce::Array<juce::String> items;
    const auto menu = OrvaneDevIntentPanel::makeCandidateMenu();
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        items.add (it.getItem().isSeparator ? juce::String ("-") : juce::String (it.getItem().itemID) + " " + it.getItem().text);
    EXPECT_EQ (juce::StringArray (items).joinIntoString ("|"),
               "1 Preview Candidate|2 Accept as Current|3 Save This Candidate...|-|4 Show Technical Details");

    // One menu choice and everything expected after it. The steps share one panel, so a row's
    // expected values build on the rows before it and their order matters.
    struct Step { int slot, item; const char* status; bool error; int current, preview, saves; };

    for (const auto& s : {
             Step { 1, 1, "Preview 2: Richer Body - not Current", false, -1, 1, 0 },
             Step { 1, 2, "Candidate 2 is Current: Richer Body. Transform or Save.", false, 1, -1, 0 },
             Step { 1, 2, "Candidate 2 is already Current: Richer Body.", false, 1, -1, 0 },
             Step { 1, 3, "Opening Save Preset dialog.", false, 1, -1, 1 },
             Step { 2, 3, "Opening Save Preset dialog.", false, 2, -1, 2 },
             Step { 3, 2, "Opening Save Preset dialog.", false, 2, -1, 2 },
             Step { 0, 0, "Opening Save Preset dialog.", false, 2, -1, 2 },
         })
    {
        SCOPED_TRACE (juce::String (s.slot) + " item " + juce::String (s.item));
        // Accepting slot 1 again changes nothing but the status. Saving the current candidate goes
        // straight to the dialog, while saving slot 2 makes it current first. Slot 3 does not
        // exist and item 0 is what a dismissed menu returns, so both leave the status, markers and
        // count as they were.
        p.handleCandidateMenuResult (s.slot, s.item);
        EXPECT_EQ (p.getStatusText(), s.status);
        EXPECT_EQ (p.isStatusError(), s.error);
        EXPECT_EQ (p.currentCandidateIndex, s.current);
        EXPECT_EQ (p.activePreviewCandidateIndex, s.preview);
        EXPECT_EQ (saveRequests, s.saves);
    }

    EXPECT_NEAR (live ("FILTER1_CUTOFF"), 500.0f, 1.0f) << "Save This Candidate accepted candidate 3 first";

    p.handleCandidateMenuResult (0, 4);
    EXPECT_TRUE (p.technicalDetailsEditor.isVisible());
    EXPECT_TRUE (p.getTechnicalDetailsText().contains ("Candidate 1: Safe Core"));
}

TEST_F (PreviewFixture, MenuStepsOnACandidateThatCannotPreviewStopWithTheirOwnError)
{
    auto& p = openWithCandidates ({ { "One", "Safe Core", { { "FILTER1_CUTOFF", 900.0f } } }, { "Broken", "Richer Body", {} } });
    // The second candidate loses its state, so the preview that accept and save both need first
    // cannot begin.
    editRun = [] (GenesisRunResult& run) { run.candidates.getReference (1).state = {}; };
    p.onSavePresetRequested = [this] { ++saveRequests; };
    generate();

    p.acceptCandidate (1);
    EXPECT_EQ (p.getStatusText(), "Could not preview Candidate 2 before accepting.");
    EXPECT_TRUE (p.isStatusError());
    // Saving goes through the same preview step and reports its own wording. The save callback
    // must not run, or the dialog would store a sound that is not the chosen candidate.
    p.saveCandidate (1);
    EXPECT_EQ (p.getStatusText(), "Could not preview Candidate 2 before saving.");
    EXPECT_EQ (saveRequests, 0);
    EXPECT_FALSE (p.hasAcceptedCurrent);
}

TEST_F (PreviewFixture, AcceptThenSaveWritesAPresetThroughTheEditorThatLoadsBack)
{
    // Both settings are written before the editor exists, because the editor brings its own panel
    // and the fixture's open call is not used here.
    getGlobalSettingsFile()->setValue ("genesisMediumPanelEnabled", false);
    getGlobalSettingsFile()->setValue ("genesisWelcomeSeen", true);
    CopperWrenAudioProcessorEditor editor (processor);
    auto& p = *editor.getGenesisPanel();
    std::optional<HeaderPanel::DialogRequest> dialog;
    HeaderPanel::DialogCallback answer;
    // The launcher keeps the request and its callback instead of showing a window, so the test can
    // look at the dialog and answer it when it is ready.
    editor.getHeader()->setDialogLauncher ([&] (const HeaderPanel::DialogRequest& request, HeaderPanel::DialogCallback callback)
                                           {
                                               dialog = request;
                                               answer = std::move (callback);
                                           });
    canned = { { "Glow Pad", "Living Motion", { { "FILTER1_CUTOFF", 777.0f } } } };
    answerWithCandidates (p);
    generateOn (p, "glow pad");

    p.saveCandidate (0);
    ASSERT_TRUE (dialog.has_value()) << p.getStatusText();
    EXPECT_EQ (dialog->message, "Enter name:");
    EXPECT_EQ (p.getStatusText(), "Opening Save Preset dialog.");
    // The callback is moved out and the variable emptied before the call, so a further dialog
    // opened while it runs can store its own callback without replacing the one being executed.
    std::exchange (answer, {}) (1, "Genesis Glow");

    auto& presets = processor.getPresetManager();
    const auto saved = presets.getCurrentPreset();
    ASSERT_TRUE (saved.file.existsAsFile());
    EXPECT_EQ (saved.file.getParentDirectory(), presets.getUserPresetFolder());
    EXPECT_EQ (lastEvent ("save_outcome")["acceptedCandidateId"], juce::var ("cand-1"));
    // Saving ends the accepted state: the sound now counts as a saved preset, and the save button
    // goes off until there is something new to keep.
    EXPECT_FALSE (p.hasAcceptedCurrent);
    EXPECT_TRUE (p.savedPresetCurrent);
    EXPECT_FALSE (p.saveButton.isEnabled());

    // Move away, then load the saved preset back.
    ASSERT_TRUE (orvane::params::writeParameterValueToState (processor.getValueTreeState().state, "FILTER1_CUTOFF", 3000.0f));
    // The live parameter is moved as well as the stored value, so the later reading near 777 can
    // come only from loading the file.
    processor.getValueTreeState().getParameter ("FILTER1_CUTOFF")->setValueNotifyingHost (0.9f);
    ASSERT_TRUE (presets.loadPreset (saved, presets.getActiveCompareSlot()));
    EXPECT_NEAR (live ("FILTER1_CUTOFF"), 777.0f, 1.0f);
    // The preset was written to the user preset folder, so it is removed here to keep it from
    // staying behind after the test.
    presets.deletePreset ("Genesis Glow");
}

//==============================================================================
TEST_F (PreviewFixture, TechnicalDetailsListTheRunAndGrowByEveryStatus)
{
    // The second candidate has no variation name, and its line in the details must leave that part
    // out: "Dust Pad / pad", with no empty place between slashes.
    auto& p = openWithCandidates ({ { "Glow Pad", "Living Motion / glow", { { "FILTER1_CUTOFF", 850.0f } } },
                                    { "Dust Pad", "", { { "FILTER1_CUTOFF", 650.0f } } } });
    editRun = [] (GenesisRunResult& run)
    {
        run.analysis.soundType = rolePad;
        run.analysis.polyphony = voicingChordal;
        run.analysis.descriptors = { "warm", "wide" };
        run.analysis.fxDescriptors = { "reverb" };
        run.analysis.fallbackNotes = { "a", "b" };
        run.userOutcomeKind = outcomeSafeNoMutation;
        run.developerFailureReason = "two of four";
        run.validationWarnings = { "w1", "w2" };
    };
    generate();
    // The generate call has already added status lines to the text. Rebuilding starts it again
    // from the given message, so the full text can be compared.
    p.rebuildTechnicalDetails ("Message");

    const auto expected = juce::StringArray {
        "ORVANE GENESIS TECHNICAL DETAILS", "Message", "", "Mode: Create New Preset",
        "Base: Previewing Candidate 1 - not current", "Mode decision: Auto: Create",
        "Seed: processor_parameter_defaults_from_createLayout", "Outcome: Safenomutation", "Detected: Pad / Chordal",
        "Descriptors: warm, wide", "FX: reverb", "Fallbacks: a | b",
        "Seed notes: Init state was built from processor parameter default values, not from the loaded patch.", "",
        "Candidates: 2", "  1. Glow Pad / Living Motion / glow / pad", "  2. Dust Pad / pad", "", "Developer diagnostics:",
        "two of four", "Warnings: w1 | w2" };
    // Splitting and joining evens out the line endings, and comparing one string shows the whole
    // text when a line differs.
    EXPECT_EQ (juce::StringArray::fromLines (p.getTechnicalDetailsText()).joinIntoString ("\n"), expected.joinIntoString ("\n"));

    // Every status adds its line until the next rebuild.
    p.setStatus ("one", false, false);
    // An empty status adds no line, which is why the expected ending goes directly from "one" to
    // "two".
    p.setStatus ({}, true, false);
    p.appendTechnicalDetails ("two");
    EXPECT_TRUE (p.getTechnicalDetailsText().endsWith ("Warnings: w1 | w2\none\ntwo"));
    // The view model, the editor and the getter must hold the same text, so an added line has to
    // reach all of them.
    EXPECT_EQ (p.viewModel.state.technicalDetailsText, p.getTechnicalDetailsText());
    EXPECT_EQ (p.technicalDetailsEditor.getText(), p.getTechnicalDetailsText());

    // A run that did not pass names its result instead of its candidates.
    editRun = [] (GenesisRunResult& run)
    {
        // Candidates and plans are cleared together, as they are matched by index. With passed
        // off, the details print the run's message as the result and leave out the candidate list.
        run.passed = false;
        run.candidates.clear();
        run.plans.clear();
        run.userMessage = "Nothing usable.";
        run.transformTaskType = fxDelta;
    };
    generate();
    p.rebuildTechnicalDetails ("Again");
    const auto lines = juce::StringArray::fromLines (p.getTechnicalDetailsText());
    EXPECT_TRUE (lines.contains ("Result: Nothing usable.")) << p.getTechnicalDetailsText();
    EXPECT_TRUE (lines.contains ("Transform task: Fxdelta"));
    EXPECT_FALSE (p.getTechnicalDetailsText().contains ("Candidates:"));

    // Showing the details: once per change, with the button's caption and selection.
    int layouts = 0;
    p.onLayoutChanged = [&layouts] { ++layouts; };
    p.setTechnicalDetailsVisible (true);
    p.setTechnicalDetailsVisible (true);
    // The second call asked for the state already in force, so it must not cause another layout.
    // The count reaches 2 only when the details are hidden again.
    EXPECT_EQ (layouts, 1);
    EXPECT_EQ (p.detailsButton.getButtonText(), "Hide Details");
    EXPECT_TRUE (p.detailsButton.isSelected());
    EXPECT_TRUE (p.technicalDetailsEditor.isVisible());
    p.setTechnicalDetailsVisible (false);
    EXPECT_EQ (layouts, 2);
    EXPECT_FALSE (p.detailsButton.isSelected());
    EXPECT_FALSE (p.technicalDetailsEditor.isVisible());
}

TEST_F (PreviewFixture, APreviewWhoseWrittenValuesDoNotBecomeLiveFailsAndRollsBack)
{
    // The candidate names a new table by index but keeps the old table's stable id, which a
    // whole-sound load prefers: the table it wrote never plays.
    auto& p = openWithCandidates ({ { "Stale Table", "Safe Core", { { "OSC1_WT_TABLE", 5.0f }, { "FILTER1_CUTOFF", 900.0f } } } });
    initFromFullState (p);
    // The canned engine leaves the list of written ids empty. These two are what the preview
    // compares with the live values, so without them the stale table would have nothing to be
    // found by.
    editRun = [] (GenesisRunResult& run) { run.candidates.getReference (0).writtenParameterIds = { "FILTER1_CUTOFF", "OSC1_WT_TABLE" }; };
    // The case depends on the seed carrying a stable id. Without one the load would have nothing
    // to prefer over the index, and the mismatch would not arise.
    ASSERT_TRUE (processor.copyStateForSave().hasProperty ("OSC1_WT_STABLE_ID"));
    const auto before = liveHash();

    generate();

    EXPECT_FALSE (processor.getIntentTransactions().isIntentPreviewActive());
    EXPECT_EQ (liveHash(), before) << "the sound before the preview is back";
    EXPECT_EQ (p.activePreviewCandidateIndex, -1);
    EXPECT_TRUE (p.candidatePreviewFailed[0]);
    EXPECT_EQ (p.getStatusText(), "Candidate 1 did not become live, so it was not previewed. Your patch was restored.");
    EXPECT_TRUE (p.isStatusError());
    EXPECT_EQ (p.lastRunResult.userOutcomeKind, outcomePreviewRestored);
    // The candidate wrote table 5 while table 1 is still playing, and the reason names the
    // parameter with both values so that the mismatch can be traced.
    EXPECT_TRUE (p.lastRunResult.developerFailureReason.contains ("OSC1_WT_TABLE: expected 5.000000, live 1.000000"))
        << p.lastRunResult.developerFailureReason;
    EXPECT_FALSE (p.technicalDetailsEditor.getText().contains ("live and audible"));

    const auto event = lastEvent ("preview");
    EXPECT_FALSE ((bool) event["success"]);
    EXPECT_FALSE ((bool) event["previewApplyPassed"]);
    EXPECT_TRUE ((bool) event["restoreAppliedOnFailure"]);
    // The cutoff was also on the list but did become live, so only the table is reported. One
    // wrong value is enough to roll the whole preview back.
    EXPECT_EQ (event["previewApplyFailedParamIds"].size(), 1);
    EXPECT_EQ (event["previewApplyFailedParamIds"][0].toString(), "OSC1_WT_TABLE");
}
