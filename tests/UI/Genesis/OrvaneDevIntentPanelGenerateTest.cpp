/*
 * These tests drive the panel's generate flow from a typed prompt to the status line, the run
 * result, the datalog and the live sound. Most replace the engine with a lambda, which records
 * each request and seed it is given before it answers. A hash of the live parameter state, taken
 * before and after, shows whether a step touched the sound. One test calls the library seed picker
 * directly. The last three leave the engine hook alone, so a whole run passes through preview,
 * accept and restore.
 */
#include "GenesisPanelTestSupport.h"

#include "Presets/PresetTestSupport.h"
#include "Processor/State/StateMigrations.h"

#include <stdexcept>

using namespace orvane::intent;
using orvane::test::GenesisPanelFixture;

namespace
{
/** A passed run of n candidates, each a copy of the seed with its own cutoff. */
GenesisRunResult passedRun (const GenesisSeed& seed, int count)
{
    GenesisRunResult result;
    // A passed run sets both flags, while failedRun sets resolved alone. That pair is how a
    // finished refusal differs from a success.
    result.passed = result.resolved = true;
    result.userMessage = "Candidates ready.";
    result.seedMode = seed.seedMode;
    result.seedSource = seed.source;

    for (int i = 0; i < count; ++i)
    {
        IntentCandidate candidate;
        candidate.candidateId = "cand-" + juce::String (i + 1);
        // A ValueTree is a handle to shared data, so without createCopy every candidate would
        // write its cutoff into the seed's own tree and they would all end up equal.
        candidate.state = seed.state.createCopy();
        // The cutoff rises by 100 per candidate: a run of four holds 600, 700, 800 and 900, so no
        // two candidates have the same state.
        orvane::params::writeParameterValueToState (candidate.state, "FILTER1_CUTOFF", 600.0f + 100.0f * (float) i);
        result.candidates.add (candidate);
    }

    return result;
}

// A run that finished but was refused: resolved is set, passed keeps its default, and no
// candidates or plans are added. The message is what the user may see, the developer reason is
// kept apart from it.
GenesisRunResult failedRun (const juce::String& message, UserOutcomeKind kind)
{
    GenesisRunResult result;
    result.resolved = true;
    result.userMessage = message;
    result.userOutcomeKind = kind;
    result.developerFailureReason = "test refusal";
    return result;
}

using EngineRun = std::function<GenesisRunResult (const GenesisRunRequest&, const GenesisSeed&)>;

struct GenerateFixture : GenesisPanelFixture
{
    // Both arrays grow by one entry per engine call, so their size is the number of runs that got
    // through the checks, and equal indices belong to the same run. A test that opens several
    // panels has to clear them itself.
    juce::Array<GenesisRunRequest> requests;
    juce::Array<GenesisSeed> seeds;

    /** The panel with its engine replaced by the given run, which sees every request and seed. */
    OrvaneDevIntentPanel& openWith (EngineRun run, bool participation = true, bool welcomeSeen = true)
    {
        auto& p = open (participation, welcomeSeen);
        // The hook holds a pointer to the fixture and its own copy of run. Request and seed are
        // stored before run is called, so a run that throws is still counted.
        p.engineRunForTesting = [this, run] (const GenesisRunRequest& request, const GenesisSeed& seed)
        {
            requests.add (request);
            seeds.add (seed);
            return run (request, seed);
        };
        return p;
    }

    void type (const char* prompt)
    {
        // The true asks for a change notification, which JUCE posts as a message instead of
        // calling at once. Without the pump the panel would not yet have reacted to the prompt,
        // for example by choosing a mode from its words.
        panel->promptEditor.setText (prompt, true);
        orvane::test::pumpPendingMessages();
    }

    // Equal hashes before and after a step mean that the parameter state is the same, which is how
    // these tests show that the sound was left alone.
    juce::String liveStateHash() { return CopperWrenAudioProcessor::hashState (processor.copyParameterState()); }
};
} // namespace

//==============================================================================
TEST_F (GenerateFixture, RefusalsBeforeTheRunChangeNothingAndLogNothing)
{
    // One row per reason to refuse. The status column also covers a refusal that says nothing, by
    // expecting the text planted before the call.
    struct Case { const char* name; bool participation, welcomeSeen; const char* prompt; const char* status; bool error; };
    const Case cases[] {
        { "whitespace prompt", true, true, "  \t ", "Enter a sound description first.", true },
        { "welcome pending", true, false, "warm pad", "unchanged", false },
        { "participation off", false, true, "warm pad", "Genesis Learning is turned off.", true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        requests.clear();
        auto& p = openWith ([] (auto&, auto& seed) { return passedRun (seed, 4); }, c.participation, c.welcomeSeen);
        type (c.prompt);
        // A known text is planted so that silence can be checked: the pending welcome must leave
        // "unchanged" standing, while the other two rows must replace it with their own error.
        p.setStatus ("unchanged", false, false);
        const auto before = liveStateHash();

        p.generate();

        EXPECT_EQ (p.getStatusText(), c.status);
        EXPECT_EQ (p.isStatusError(), c.error);
        // The fake engine would have passed with four candidates, so an empty list shows that the
        // refusal came before the engine and not from its answer.
        EXPECT_TRUE (requests.isEmpty());
        EXPECT_EQ (p.computeGenesisBaseState(), GenesisBaseState::none);
        EXPECT_EQ (liveStateHash(), before);
        EXPECT_TRUE (datalogEvents().isEmpty());
    }
}

TEST_F (GenerateFixture, ACreateRunStartsFromInitAndHandsItsCandidatesOn)
{
    auto& p = openWith ([] (auto&, auto& seed) { return passedRun (seed, 3); });
    type ("warm pad");
    const auto before = liveStateHash();

    p.generate();

    ASSERT_EQ (requests.size(), 1);
    EXPECT_EQ (requests[0].prompt, "warm pad");
    // The panel asks for four candidates but this engine answers with three. The log is later
    // expected to hold three, so it follows what came back and not what was asked for.
    EXPECT_EQ (requests[0].candidateCount, 4);
    EXPECT_EQ (requests[0].seedMode, createFromInit);
    EXPECT_FALSE (requests[0].refineCurrent || requests[0].manuallySelectedMode);
    EXPECT_EQ (seeds[0].seedMode, createFromInit);
    EXPECT_TRUE (seeds[0].state.isValid());
    EXPECT_TRUE (seeds[0].source.isNotEmpty() && seeds[0].source != "unset");
    EXPECT_TRUE (seeds[0].loadedPatchIndependent);
    EXPECT_TRUE (p.runOptions.engineEnabled && p.runOptions.datalogAllowed && p.runOptions.developerDiagnostics);

    const auto& r = p.lastRunResult;
    EXPECT_TRUE (r.passed);
    // The base is recorded as it stood when the run began. The preview of the first candidate that
    // follows a passed run does not show up in this field.
    EXPECT_EQ (r.genesisBaseState, "none");
    EXPECT_EQ (r.genesisBaseLabel, "Base: No Genesis sound yet");
    EXPECT_EQ (r.baseSnapshotHashBeforeGenerate, before);
    // A Create run also records the live sound as its base, so both hashes equal the one taken
    // before the run. The pre-transform hash stays empty because it belongs to Transform runs.
    EXPECT_EQ (r.transformBaseSnapshotHash, before);
    EXPECT_TRUE (r.preTransformSnapshotHash.isEmpty());
    EXPECT_TRUE (r.transformBasePreserved && r.uiExitedWaitingState && r.candidatePreviewStateCleared);
    EXPECT_NE (p.getStatusText(), "Generating candidates...");

    const auto event = lastEvent ("generate");
    ASSERT_TRUE (event.isObject());
    EXPECT_EQ (event["prompt"]["raw"].toString(), "warm pad");
    EXPECT_EQ (event["request"]["seedMode"].toString(), "CreateFromInit");
    EXPECT_EQ (event["candidates"].size(), 3);
}

TEST_F (GenerateFixture, ACreateWhoseInitFailsIsLoggedAndLeavesNoCandidates)
{
    // The first run succeeds so that there are four old candidates to lose. Without them, the
    // later check for an empty list would pass even if nothing were cleared.
    auto& p = openWith ([] (auto&, auto& seed) { return passedRun (seed, 4); });
    type ("warm pad");
    p.generate();
    ASSERT_EQ (p.lastRunResult.candidates.size(), 4);

    // The replacement builder gives an error and never sets ok or a state. It is installed after
    // the first run, so only the second Create meets it.
    p.initStateBuilderForTesting = []
    {
        InitStateResult init;
        init.source = "processor_parameter_defaults_from_createLayout";
        init.error = "no parameters";
        return init;
    };
    p.generate();

    EXPECT_EQ (requests.size(), 1) << "the engine does not run";
    const auto& r = p.lastRunResult;
    EXPECT_TRUE (r.resolved);
    EXPECT_FALSE (r.passed || r.transformBasePreserved);
    EXPECT_TRUE (r.candidates.isEmpty());
    // The developer reason is a fixed prefix followed by the builder's own error, here "no
    // parameters". The user gets a general sentence in the status instead.
    EXPECT_EQ (r.developerFailureReason, "Create init failed: no parameters");
    EXPECT_EQ (r.error, r.developerFailureReason);
    EXPECT_EQ (r.seedSource, "processor_parameter_defaults_from_createLayout");
    EXPECT_EQ (p.getStatusText(), "Genesis could not start Create safely. Your current patch is unchanged.");
    EXPECT_TRUE (p.isStatusError());
    EXPECT_EQ (p.computeGenesisBaseState(), GenesisBaseState::unknown)
        << "the first run's preview of its first candidate still plays";

    const auto event = lastEvent ("generate");
    EXPECT_EQ (event["result"]["passed"], juce::var (false));
    EXPECT_EQ (event["result"]["resolved"], juce::var (true));
    EXPECT_EQ (event["result"]["userOutcomeKind"].toString(), "HardSafetyFailure");
    EXPECT_EQ (event["candidates"].size(), 0);
    // The first run logs generate and then the preview of its first candidate. The second logs its
    // failure as a generate line and has no candidate to preview, so the list ends there.
    EXPECT_EQ (datalogEventNames().joinIntoString (","), "generate,preview,generate");
}

TEST_F (GenerateFixture, AFailedRunShowsItsMessageAsAnErrorOnlyForAHardFailure)
{
    struct Case { UserOutcomeKind kind; const char* message; const char* status; bool error; };
    // The rows separate the text from the error flag: a message is shown as it is, an empty one is
    // replaced by a default sentence, and only the hard failure is marked as an error.
    const Case cases[] {
        { outcomeSuggestCreate, "Try Create for a new sound.", "Try Create for a new sound.", false },
        { outcomeHardSafetyFailure, "Genesis could not start safely. Please try again.",
          "Genesis could not start safely. Please try again.", true },
        { outcomeSafeNoMutation, "", "Genesis finished without changing your patch.", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.status);
        // The lambda refers to the loop's row by reference. That holds because generate runs
        // within the same pass and the next pass installs a new lambda.
        auto& p = openWith ([&c] (auto&, auto&) { return failedRun (c.message, c.kind); });
        type ("warm pad");
        p.generate();
        EXPECT_EQ (p.getStatusText(), c.status);
        EXPECT_EQ (p.isStatusError(), c.error);
        EXPECT_TRUE (p.lastRunResult.transformBasePreserved);
        EXPECT_EQ (p.activePreviewCandidateIndex, -1);
        EXPECT_FALSE (processor.getIntentTransactions().isIntentPreviewActive()) << "a failed run never previews";
    }
}

TEST_F (GenerateFixture, AFailedTransformRollsTheLiveStateBackAndSaysTheBaseIsPreserved)
{
    // The processor owns the parameter, so the lambda can keep this plain pointer for as long as
    // the fixture's processor lives.
    auto* cutoff = processor.getValueTreeState().getParameter ("FILTER1_CUTOFF");
    auto& p = openWith ([cutoff] (auto&, auto&)
                        {
                            // Halving moves the value on each call as long as it is above zero, so
                            // the second run also changes the sound, whatever the first one left
                            // behind.
                            cutoff->setValueNotifyingHost (cutoff->getValue() * 0.5f);   // a run that touched the sound
                            return failedRun ("Nothing to change in that request.", outcomeSafeNoMutation);
                        });
    type ("warm pad");
    p.generate();                             // a first run turns the datalog on
    previewOnProcessor ("cand-2", 1);
    // These flags are set by hand to reach the point where a held Transform has been released,
    // with a preview still open on the processor. The flow can then be tested without going
    // through the interlock and its button.
    p.transformBaseInterlockShown = false;
    p.hasAcceptedCurrent = true;
    p.runPendingTransformAfterAccept = true;  // the run Accept + Generate releases
    p.pendingTransformManual = true;
    type ("make it darker");
    // Taken while the preview is still open, so that it can be told apart from the hash the run
    // records once that preview has been rolled back.
    const auto previewHash = liveStateHash();

    p.generate();

    ASSERT_EQ (requests.size(), 2);
    EXPECT_EQ (requests[1].seedMode, variationOfCurrent);
    EXPECT_TRUE (requests[1].refineCurrent && requests[1].manuallySelectedMode);
    EXPECT_EQ (seeds[1].source, "current_loaded_patch");
    EXPECT_FALSE (seeds[1].loadedPatchIndependent);
    EXPECT_EQ (p.modeDecision, "Base: Current sound");

    const auto& r = p.lastRunResult;
    EXPECT_NE (r.preTransformSnapshotHash, previewHash) << "the open preview was rolled back first";
    // The recorded steps follow each other: the hash before the transform is taken, the engine
    // halves the cutoff, the change is noticed, and the old state is put back. The hash after the
    // failure must therefore equal the one before the transform, and so must the live state.
    EXPECT_TRUE (r.liveStateMutatedDuringFailedGenerate);
    EXPECT_TRUE (r.restoreAppliedOnFailure);
    EXPECT_EQ (r.postFailureSnapshotHash, r.preTransformSnapshotHash);
    EXPECT_EQ (liveStateHash(), r.preTransformSnapshotHash);
    EXPECT_TRUE (r.transformBasePreserved && r.failureWasSafeNoMutation && r.candidatePreviewStateCleared);
    EXPECT_TRUE (r.transformBaseInterlockShown);
    EXPECT_EQ (r.transformBaseInterlockChoice, "accept_and_generate");
    // The result keeps index 1, the preview that was open when generate was called, although the
    // rollback has since closed it.
    EXPECT_EQ (r.activePreviewCandidateIndex, 1);
    EXPECT_EQ (p.getStatusText(), "Nothing to change in that request. Base preserved: Current sound.");
    // The full status has two sentences, the engine's message and the note on the base. The status
    // line keeps just the first.
    EXPECT_EQ (makeStatusLine (p.getStatusText()), "Nothing to change in that request.");
    EXPECT_FALSE (p.isStatusError());
    EXPECT_TRUE (p.hasAcceptedCurrent) << "only a passed Transform uses the accepted sound up";

    // The restore between the two runs is the rollback of the open preview, as its candidate id
    // shows. Undoing the engine's own change is reported in the run result and adds no restore
    // line.
    EXPECT_EQ (datalogEventNames().joinIntoString (","), "generate,restore,generate");
    const auto restore = lastEvent ("restore");
    EXPECT_EQ (restore["candidateId"].toString(), "cand-2");
    EXPECT_EQ (restore["success"], juce::var (true));
    EXPECT_EQ (lastEvent ("generate")["request"]["seedMode"].toString(), "VariationOfCurrent");
}

TEST_F (GenerateFixture, ATransformOverAnUnacceptedPreviewShowsTheInterlockInstead)
{
    auto& p = openWith ([] (auto&, auto& seed) { return passedRun (seed, 4); });
    type ("warm pad");
    p.generate();
    // This puts the processor and the panel's markers on candidate 1 as an open, unaccepted
    // preview, which is the condition that makes a Transform stop.
    previewOnProcessor ("cand-1", 0);
    const auto previewHash = liveStateHash();

    // "warm pad" would lead to Create, so the mode is chosen through its button. That also makes
    // it a manual choice, which the interlock has to remember with the prompt.
    p.modeButtons[1].onClick();
    p.generate();

    EXPECT_EQ (requests.size(), 1) << "nothing generated";
    EXPECT_TRUE (p.transformBaseInterlockShown);
    EXPECT_TRUE (p.pendingTransformManual);
    EXPECT_EQ (p.pendingTransformPrompt, "warm pad");
    EXPECT_EQ (liveStateHash(), previewHash);
    EXPECT_EQ (p.getStatusText(), "Accept Candidate 1 as Current before Transforming.");

    const auto event = lastEvent ("transform_base_interlock");
    ASSERT_TRUE (event.isObject());
    EXPECT_EQ (event["candidateId"].toString(), "cand-1");
    EXPECT_EQ (event["report"].toString(), "Candidate 1 is only previewed. Accept it as Current before Transforming.");
    EXPECT_EQ (event["genesisBaseState"].toString(), "preview_unaccepted");
    EXPECT_EQ (event["transformBaseInterlockChoice"].toString(), "shown");
    EXPECT_EQ (event["transformBaseSnapshotHash"].toString(), previewHash);

    // The object keeps its properties in the order they were added, so joining the names checks
    // their order as well as their presence. Adding, removing or moving a field in this event
    // means changing the string below.
    juce::StringArray keys;
    for (const auto& member : event.getDynamicObject()->getProperties())
        keys.add (member.name.toString());
    EXPECT_EQ (keys.joinIntoString (","),
               "schema,schemaVersion,event,tsUtc,timestampMs,sessionId,seq,build,candidateId,success,report,genesisBaseState,"
               "genesisBaseLabel,activePreviewCandidateId,activePreviewCandidateIndex,acceptedCurrentCandidateId,"
               "acceptedCurrentCandidateIndex,manualEditsSinceAccept,transformBaseInterlockShown,transformBaseInterlockChoice,"
               "transformBaseSnapshotHash");

    // While the interlock is shown the details button acts as its cancel. It logs a second
    // interlock event with that choice and leaves the candidate previewed and unaccepted.
    p.detailsButton.onClick();
    EXPECT_EQ (lastEvent ("transform_base_interlock")["transformBaseInterlockChoice"].toString(), "cancel");
    EXPECT_EQ (lastEvent ("transform_base_interlock")["genesisBaseState"].toString(), "preview_unaccepted");
}

TEST_F (GenerateFixture, ALibrarySeedWithoutAGoodEnoughMatchFallsBackToCreate)
{
    auto& p = openWith ([] (auto&, auto& seed) { return passedRun (seed, 4); });
    // The words "similar to" select mode 2, the library seed, from the prompt alone. The request
    // must still say Create, since the mode can change between the choice and the run when no seed
    // is found.
    type ("a pad similar to my old lead");
    EXPECT_EQ (p.selectedMode, 2);

    p.generate();

    ASSERT_EQ (requests.size(), 1);
    EXPECT_EQ (requests[0].seedMode, createFromInit);
    EXPECT_EQ (seeds[0].seedMode, createFromInit);
    EXPECT_TRUE (seeds[0].state.isValid() && seeds[0].loadedPatchIndependent);
    // The fallback is noted for the user, while request, seed and log all name Create, so they
    // agree on what really ran.
    EXPECT_EQ (p.seedNotes.joinIntoString ("|"), "No matching library seed found; fell back to Create.");
    EXPECT_EQ (lastEvent ("generate")["request"]["seedMode"].toString(), "CreateFromInit");
}

TEST_F (GenerateFixture, TheLibraryWalkStopsBelowTwoAndAHalfAndPassesOverWhatCannotSeed)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("seeds");
    const auto good = folder.getChildFile ("Good.orvpreset");
    const auto other = folder.getChildFile ("Other.orvpreset");
    const auto broken = folder.getChildFile ("Broken.orvpreset");
    ASSERT_TRUE (orvane::test::writeStateFile (good, orvane::test::makePresetState (1234.0f)));
    // This file holds a valid state too, so when it is passed over below the cause is its nameless
    // library record and not its contents.
    ASSERT_TRUE (orvane::test::writeStateFile (other, orvane::test::makePresetState (4321.0f)));
    ASSERT_TRUE (broken.replaceWithText ("not a preset"));

    const auto match = [] (const juce::File& file, const char* name, float score)
    {
        // A match carries a path, a name and a score but no state, so the picker has to read the
        // file itself. That is where the broken file drops out.
        LibrarySeedMatch m;
        m.file = file.getFullPathName();
        m.name = name;
        m.score = score;
        return m;
    };

    orvane::PresetInfo unnamed;   // a library record without a name is not loadable
    unnamed.file = other;

    struct Case { const char* name; juce::Array<LibrarySeedMatch> matches; const char* picked; };
    // The bar is 2.5 and includes its own value: 2.49 is refused and 2.5 is taken. A match above
    // the bar that cannot be loaded does not end the walk, so 5.0 is skipped and 3.0 wins, but a
    // score below the bar does end it.
    const Case cases[] {
        { "best below the bar", { match (good, "Good", 2.49f) }, "" },
        { "unreadable first, second at the bar", { match (broken, "Broken", 4.0f), match (good, "Good", 2.5f) }, "Good" },
        { "unloadable record passed over", { match (other, "Other", 5.0f), match (good, "Good", 3.0f) }, "Good" },
        { "the walk stops at the first below", { match (good, "Low", 2.4f), match (other, "After", 3.0f) }, "" },
        { "no matches", {}, "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The record list names only the unloadable file. Good.orvpreset is not in it and is still
        // picked, so a match without a record is loaded from its path.
        const auto pick = pickLibrarySeed (c.matches, { unnamed });
        EXPECT_EQ (pick.has_value() ? pick->name : juce::String(), c.picked);

        if (pick.has_value())
        {
            // 1234 was written to Good.orvpreset and 4321 to the other file, so the value proves
            // which file the state was read from.
            EXPECT_DOUBLE_EQ (orvane::test::storedParameter (pick->state, "FILTER1_CUTOFF"), 1234.0);
        }
    }
}

TEST_F (GenerateFixture, AnExceptionAfterTheRunStartedStillLeavesTheWaitingState)
{
    // The return type has to be written out. A body that only throws would be deduced as void, and
    // the lambda would not convert to an EngineRun.
    auto& p = openWith ([] (const GenesisRunRequest&, const GenesisSeed&) -> GenesisRunResult { throw std::runtime_error ("boom"); });
    type ("warm pad");

    // The exception reaches the caller, yet the panel must already have a final status and a
    // resolved result by then. Otherwise it would go on saying that it is generating.
    EXPECT_THROW (p.generate(), std::runtime_error);

    EXPECT_EQ (p.getStatusText(), "Genesis could not finish safely. Please try again.");
    EXPECT_TRUE (p.isStatusError());
    EXPECT_TRUE (p.lastRunResult.resolved && p.lastRunResult.uiExitedWaitingState);
    EXPECT_EQ (p.lastRunResult.developerFailureReason, "Generation left without an explicit engine outcome.");
    EXPECT_TRUE (lastEvent ("generate").isVoid()) << "that path writes no generate line";
}

//==============================================================================
TEST_F (GenesisPanelFixture, AWholeCreateRunLeavesTheSoundAloneUntilItsFirstCandidateIsPreviewed)
{
    // No engine hook is set here, so the prompt goes through the real analysis, seed and candidate
    // building.
    auto& p = open();
    p.promptEditor.setText ("warm evolving pad with soft motion", true);
    orvane::test::pumpPendingMessages();
    const auto before = CopperWrenAudioProcessor::hashState (processor.copyParameterState());

    p.generateButton.onClick();

    const auto& r = p.lastRunResult;
    ASSERT_TRUE (r.passed) << r.developerFailureReason;
    ASSERT_FALSE (r.candidates.isEmpty());
    EXPECT_EQ (r.baseSnapshotHashBeforeGenerate, before);
    // This hash is taken after the run but before the first candidate is previewed. It must still
    // equal the old sound, although the live state differs by the end of the call.
    EXPECT_EQ (r.baseSnapshotHashAfterGenerate, before) << "the run itself changed the live sound";
    EXPECT_TRUE (r.candidatePreviewStateCleared && r.transformBasePreserved && r.uiExitedWaitingState);

    // The first candidate is then audible: its values are the live ones, and the host hears them.
    EXPECT_TRUE (p.isPreviewActive());
    EXPECT_EQ (p.activePreviewCandidateIndex, 0);
    EXPECT_EQ (p.activePreviewCandidateId, r.candidates[0].candidateId);
    render (4);

    // The candidate's values, from parameter children or, in the flat form of an INIT built
    // from the defaults, from the root's own properties.
    std::map<juce::String, double> values;
    const auto& state = r.candidates[0].state;
    for (int i = 0; i < state.getNumProperties(); ++i)
        if (const auto name = state.getPropertyName (i); state[name].isDouble() || state[name].isInt())
            values[name.toString()] = (double) state[name];
    collectParameterValues (state, values);
    int compared = 0;

    for (const auto& [id, value] : values)
    {
        // The collected values can include properties that are not parameters. Those have no entry
        // in the processor and are left out of the comparison.
        if (auto* parameter = processor.getValueTreeState().getParameter (id))
        {
            const auto& range = parameter->getNormalisableRange();
            // The state may hold a value between two legal steps, while the live parameter reads a
            // legal one. Snapping the expected value first keeps rounding from looking like a
            // failed load.
            const auto expected = range.snapToLegalValue ((float) value);
            const auto live = parameter->convertFrom0to1 (parameter->getValue());

            // A whole-sound load moves a route to a legacy FX destination onto its module lane.
            if (id.endsWith ("_DST") && juce::roundToInt (live) == StateMigrations::mapLegacyModDestination (juce::roundToInt (expected)))
                continue;

            // The tolerance grows with the value: it is 0.001 up to a magnitude of 1 and then a
            // thousandth of the value, so an expected 8000 may be off by 8.
            EXPECT_NEAR (live, expected, 1.0e-3f * juce::jmax (1.0f, std::abs (expected))) << id;
            ++compared;
        }
    }

    // Without this count the loop could pass by comparing nothing, for example if the state's
    // layout changed and no value was collected.
    EXPECT_GT (compared, 50);
    EXPECT_NE (CopperWrenAudioProcessor::hashState (processor.copyParameterState()), before);
    EXPECT_EQ (datalogEventNames().joinIntoString (","), "generate,preview");
}

TEST_F (GenesisPanelFixture, AcceptAndGenerateAcceptsThePreviewThenRunsExactlyTheHeldTransform)
{
    auto& p = open();
    p.promptEditor.setText ("warm pad", true);
    orvane::test::pumpPendingMessages();
    p.generate();
    ASSERT_TRUE (p.isPreviewActive());
    // A copy is kept because accepting clears the active preview id, and the accepted id must be
    // compared with it later.
    const auto previewed = p.activePreviewCandidateId;

    p.promptEditor.setText ("make it brighter", true);
    orvane::test::pumpPendingMessages();
    EXPECT_EQ (p.selectedMode, 1);
    p.generate();
    ASSERT_TRUE (p.transformBaseInterlockShown);
    EXPECT_EQ (p.acceptButton.getButtonText(), "Accept + Generate");

    // The false leaves out the change notification, so the text is replaced without the panel
    // choosing a mode again. The accept button must bring back the prompt held by the interlock,
    // not this one.
    p.promptEditor.setText ("something else", false);   // the held prompt comes back
    p.acceptButton.onClick();
    EXPECT_FALSE (p.transformBaseInterlockShown);
    EXPECT_TRUE (p.hasAcceptedCurrent || p.runPendingTransformAfterAccept);
    orvane::test::pumpPendingMessages();                 // the posted generate runs

    EXPECT_EQ (p.promptEditor.getText(), "make it brighter");
    EXPECT_FALSE (p.runPendingTransformAfterAccept);
    const auto& r = p.lastRunResult;
    EXPECT_TRUE (r.transformBaseInterlockShown);
    EXPECT_EQ (r.transformBaseInterlockChoice, "accept_and_generate");
    EXPECT_EQ (r.acceptedCurrentCandidateId, previewed);
    EXPECT_EQ (r.genesisBaseState, "accepted_current");

    // The interlock is logged twice, once when it is shown and once when it is answered, and both
    // lines come before the accept.
    const auto names = datalogEventNames();
    EXPECT_EQ (names.joinIntoString (",").upToFirstOccurrenceOf (",accept,", false, false),
               "generate,preview,transform_base_interlock,transform_base_interlock");
    int generates = 0, lastGenerate = -1;
    for (int i = 0; i < names.size(); ++i)
        if (names[i] == "generate")
        {
            ++generates;
            lastGenerate = i;
        }
    EXPECT_EQ (generates, 2) << "exactly one Transform ran";
    // The last generate line must be the refining one, so the second run was the held Transform
    // and not another Create.
    EXPECT_EQ (datalogEvents()[lastGenerate]["request"]["refineCurrent"], juce::var (true));
}

TEST_F (GenesisPanelFixture, EveryValueACandidateWritesIsLiveAfterPreviewAcceptAndRestore)
{
    // "id=value;" of the written parameters: as the state holds them (snapped to each
    // parameter's range) or as the live parameters read.
    const auto written = [this] (const juce::StringArray& ids, const juce::ValueTree* state)
    {
        juce::String text;

        for (const auto& id : ids)
        {
            auto* parameter = processor.getValueTreeState().getParameter (id);
            const auto& range = parameter->getNormalisableRange();
            const auto live = range.snapToLegalValue (parameter->convertFrom0to1 (parameter->getValue()));
            auto value = live;

            // A null state asks for the live reading. The live value is worked out in both cases
            // because the routing exception below needs it for comparison.
            if (state != nullptr)
            {
                value = range.snapToLegalValue (juce::jlimit (range.start, range.end,
                                                              (float) orvane::params::readParameterValueFromTree (*state, id).value));

                // A whole-sound load moves a route to a legacy FX destination onto its module lane.
                if (id.endsWith ("_DST") && juce::roundToInt (live) == StateMigrations::mapLegacyModDestination (juce::roundToInt (value)))
                    value = live;
            }

            // Three decimals hide float noise, and keeping the ids in the text lets a failed
            // comparison show which parameter differs.
            text << id << "=" << juce::String (value, 3) << ";";
        }

        return text;
    };

    auto& p = open();
    p.promptEditor.setText ("bright supersaw lead", true);
    orvane::test::pumpPendingMessages();
    // The whole state is kept and not just a hash, because single values have to be read from it
    // after the restore.
    const auto before = processor.copyParameterState();

    p.generate();

    const auto& r = p.lastRunResult;
    ASSERT_TRUE (r.passed) << r.developerFailureReason;
    // Two are needed because slot 1 is previewed and accepted further down.
    ASSERT_GE (r.candidates.size(), 2);

    // The candidates are previewed one after another with no restore between them, so each preview
    // also has to replace the one before it.
    for (int slot = 0; slot < r.candidates.size(); ++slot)
    {
        SCOPED_TRACE (slot);
        const auto& candidate = r.candidates.getReference (slot);
        ASSERT_GE (candidate.writtenParameterIds.size(), 8);
        EXPECT_TRUE (candidate.writtenParameterIds.contains ("OSC1_WT_TABLE") || candidate.writtenParameterIds.contains ("OSC1_WAVE"));
        p.previewCandidate (slot);
        ASSERT_EQ (p.activePreviewCandidateIndex, slot) << p.getStatusText();
        EXPECT_EQ (written (candidate.writtenParameterIds, nullptr), written (candidate.writtenParameterIds, &candidate.state));
    }

    // Restore after a chain of previews: every written value as it was before the first.
    const auto& last = r.candidates.getReference (r.candidates.size() - 1);
    // The generate call had already opened the first preview, so the restore has to go back past
    // the whole chain to the state copied before the run, not to the previous candidate.
    p.restorePrevious();
    EXPECT_EQ (p.getStatusText(), "Restored previous sound. Preview cleared.");
    EXPECT_EQ (written (last.writtenParameterIds, nullptr), written (last.writtenParameterIds, &before));

    p.previewCandidate (1);
    p.acceptPreview();
    ASSERT_TRUE (p.hasAcceptedCurrent) << p.getStatusText();
    // This refers into the panel's last result, which the next generate replaces, so it must be
    // used before the Transform below. The transformed candidate is then fetched anew.
    const auto& accepted = r.candidates.getReference (1);
    EXPECT_EQ (written (accepted.writtenParameterIds, nullptr), written (accepted.writtenParameterIds, &accepted.state));

    // A Transform of the accepted sound writes parameter by parameter; the same holds.
    p.promptEditor.setText ("make it darker", true);
    orvane::test::pumpPendingMessages();
    p.generate();
    ASSERT_TRUE (p.lastRunResult.passed) << p.lastRunResult.developerFailureReason;
    ASSERT_TRUE (p.isPreviewActive()) << p.getStatusText();
    const auto& transformed = p.lastRunResult.candidates.getReference (0);
    ASSERT_FALSE (transformed.writtenParameterIds.isEmpty());
    EXPECT_EQ (written (transformed.writtenParameterIds, nullptr), written (transformed.writtenParameterIds, &transformed.state));
    p.acceptPreview();
    EXPECT_TRUE (p.hasAcceptedCurrent) << p.getStatusText();
    EXPECT_EQ (written (transformed.writtenParameterIds, nullptr), written (transformed.writtenParameterIds, &transformed.state));
}
