/*
 * Exercises the intent transactions of the processor end to end: a candidate or full-preset state
 * is previewed on the live parameters and then restored, accepted, superseded or refused. The
 * tests note a baseline through the fixture (a state hash, host-side values, undo steps), run a
 * transaction, and compare the live state, the returned message and the report with it. Two
 * listeners stand in for the host, one re-entering the processor from inside a parameter write,
 * the other recording notifications. Messages are compared as literal text, so rewording one in
 * the processor means changing it here too.
 */
#include "TransactionTestSupport.h"

#include "Presets/PresetManager.h"
#include "Presets/PresetTestSupport.h"
#include "Processor/NoteDna/NoteDnaCompiler.h"
#include "Support/AudioThreadGuard.h"

#include <thread>

using orvane::intent::IntentTransactionReport;
using orvane::test::TransactionFixture;

namespace
{
/** Plays a host that restores its project from inside a parameter callback while a Genesis
    transaction holds the state lease: the first change of the watched parameter hands the
    processor the blob.
*/
class HostRestoreOnChange final : public juce::AudioProcessorParameter::Listener
{
public:
    // The parameter pointer is used unchecked, so the id must name an existing parameter.
    // Registration comes in the body, after every member is initialised, because a callback may
    // arrive from then on.
    HostRestoreOnChange (CopperWrenAudioProcessor& p, const juce::String& id, juce::MemoryBlock b)
        : processor (p), parameter (p.getValueTreeState().getParameter (id)), blob (std::move (b))
    {
        parameter->addListener (this);
    }

    // The processor has to outlive this object. The tests declare it as a local while the
    // processor belongs to the fixture, so the listener is gone before the parameter is.
    ~HostRestoreOnChange() override { parameter->removeListener (this); }

    void parameterValueChanged (int, float) override
    {
        // The flag is cleared before the restore starts, not after it. Restoring the project may
        // change the watched parameter again and re-enter this callback; the nested call then
        // finds the flag down and returns, where it would otherwise restore without end.
        if (std::exchange (armed, false))
            processor.setStateInformation (blob.getData(), (int) blob.getSize());
    }

    void parameterGestureChanged (int, bool) override {}

private:
    // Not owned; the restore is called on the same processor whose parameter is being watched.
    CopperWrenAudioProcessor& processor;
    juce::AudioProcessorParameter* parameter;
    // Owned by the listener: the constructor takes the block by value, so the caller's block stays
    // usable and may go away.
    juce::MemoryBlock blob;
    // One shot per object. A test that needs a second host restore needs a second listener.
    bool armed = true;
};

/** Counts what the plug-in wrapper forwards to a host: value changes and gestures per index. */
struct HostNotifications final : juce::AudioProcessorListener
{
    // Holds only the latest normalised value per index. Reading an index that was never notified
    // through operator[] adds it with 0.0, so a missing notification shows up as a wrong value and
    // not as an error.
    std::map<int, float> lastValue;
    // Totals over all parameters. They can be matched with the number of writes but do not tell
    // which parameter a gesture belonged to.
    int gestureBegins = 0, gestureEnds = 0;

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override { lastValue[index] = value; }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override { ++gestureBegins; }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int) override { ++gestureEnds; }
};

// Translates an id into the index used both by getParameters() and by the listener callbacks,
// which is what lets a test compare the two. The id must exist, since the lookup is dereferenced
// unchecked.
int indexOf (CopperWrenAudioProcessor& processor, const juce::String& id)
{
    return processor.getValueTreeState().getParameter (id)->getParameterIndex();
}
} // namespace

//==============================================================================
TEST_F (TransactionFixture, ACandidatePreviewIsVerifiedAsTheHostSeesItAndRestoresExactly)
{
    // The three baselines are taken before the listener is attached and before any write, so they
    // describe the state the restore at the end has to reach.
    const auto hashBefore = liveHash();
    const auto hostBefore = hostValues();
    const auto undoStepsBefore = processor.getUndoHistory().getNumUndoSteps();

    HostNotifications host;
    processor.addListener (&host);

    // Type 2.4 and resonance 5.0 are not legal values. The table further down expects 2.0 and 1.0
    // for them, while 800.0 and 0.2 go through unchanged.
    const auto candidate = candidateWith ({ { "FILTER1_CUTOFF", 800.0f }, { "ATTACK", 0.2f },
                                            { "FILTER1_TYPE", 2.4f }, { "FILTER1_RESONANCE", 5.0f } });
    juce::String message;
    IntentTransactionReport report;
    report.restoreAppliedOnFailure = true;   // reset by the call

    ASSERT_TRUE (processor.applyIntentCandidatePreview (candidate, &message, &report)) << message;
    render (4);

    // Only the head of the message is compared; the list of changes that follows it is left open.
    // Four attempted and four verified writes match the four entries of the candidate.
    EXPECT_TRUE (message.startsWith ("Intent live APVTS preview report:\nattempted parameter writes: 4\n"
                                     "verified parameter writes: 4\nfirst verified changes:\n")) << message;
    EXPECT_TRUE (report.previewApplyAttempted && report.previewApplyPassed && report.previewApplyVerified);
    EXPECT_EQ (report.previewApplyTouchedParamCount, 4);
    EXPECT_EQ (report.previewApplyVerifiedParamCount, 4);
    EXPECT_TRUE (report.previewApplyFirstFailure.isEmpty() && report.previewApplyFailedParamIds.isEmpty());
    EXPECT_FALSE (report.restoreAppliedOnFailure || report.candidatePreviewStateCleared);
    EXPECT_EQ (report.postPreviewLiveParamValues.size(), 4);
    EXPECT_EQ (report.verifiedLiveParamValues, report.postPreviewLiveParamValues);
    // The reported hash has to agree with one computed afresh here and differ from the baseline,
    // so neither a stale hash nor a preview without effect passes.
    EXPECT_EQ (report.postPreviewSnapshotHash, liveHash());
    EXPECT_NE (report.postPreviewSnapshotHash, hashBefore);

    // Each value as the schema made it legal (the type rounded, the resonance clamped), as the
    // host reads it and as the wrapper told it, inside one gesture per write.
    const std::pair<const char*, float> expected[] = { { "FILTER1_CUTOFF", 800.0f }, { "ATTACK", 0.2f },
                                                       { "FILTER1_TYPE", 2.0f }, { "FILTER1_RESONANCE", 1.0f } };

    for (const auto& [id, plain] : expected)
    {
        SCOPED_TRACE (id);
        const auto index = indexOf (processor, id);
        // Both checks use exact equality, not a tolerance: the parameter and the notification must
        // carry the very float that hostValueFor() yields for the legal plain value.
        EXPECT_EQ (processor.getParameters()[index]->getValue(), hostValueFor (id, plain));
        EXPECT_EQ (host.lastValue[index], hostValueFor (id, plain));
    }

    EXPECT_EQ (host.gestureBegins, 4);
    EXPECT_EQ (host.gestureEnds, 4);
    EXPECT_TRUE (processor.getIntentTransactions().isIntentPreviewActive());
    // StringArray compares element by element in order, so the ids are expected sorted by name,
    // not in the order in which the candidate lists them.
    EXPECT_EQ (processor.getIntentTransactions().getIntentPreviewWrittenParamIds(),
               juce::StringArray ("ATTACK", "FILTER1_CUTOFF", "FILTER1_RESONANCE", "FILTER1_TYPE"));

    // The preview is no edit of the user's: nothing waits to become an undo step.
    EXPECT_EQ (processor.getUndoHistory().getNumUndoSteps(), undoStepsBefore);
    EXPECT_FALSE (processor.getUndoHistory().isCommitPending());

    // A fresh report, so nothing left over from the preview's report can satisfy the checks on the
    // restore.
    IntentTransactionReport restored;
    ASSERT_TRUE (processor.restoreIntentPreview (&message, &restored)) << message;
    render (2);

    EXPECT_EQ (message, "Exact APVTS transaction restore expectedHash=" + hashBefore + "; actualHash=" + hashBefore + "; passed=true.");
    EXPECT_TRUE (restored.previewApplyPassed && restored.previewApplyVerified && restored.candidatePreviewStateCleared);
    EXPECT_EQ (restored.previewApplyTouchedParamCount, 4);
    EXPECT_EQ (restored.postPreviewSnapshotHash, hashBefore);
    // The hash alone would not show what a host reads, so the values on the host side are compared
    // with their own baseline as well.
    EXPECT_EQ (hostValues(), hostBefore);
    EXPECT_FALSE (processor.getIntentTransactions().isIntentPreviewActive());
    EXPECT_EQ (processor.getUndoHistory().getNumUndoSteps(), undoStepsBefore);

    // The processor keeps a plain pointer to the listener, which is a local of this test, so it is
    // detached before the scope ends.
    processor.removeListener (&host);
}

TEST_F (TransactionFixture, ACandidateThatChangesNothingFailsAndRollsBack)
{
    const auto hashBefore = liveHash();
    juce::String message;
    IntentTransactionReport report;

    // The candidate is the captured seed state with nothing edited, so every value equals the live
    // one, all writes are skipped and the count stays at 0. A preview with no write counts as a
    // failure, not as an empty success.
    EXPECT_FALSE (processor.applyIntentCandidatePreview (processor.captureIntentSeedState(), &message, &report));

    EXPECT_TRUE (message.startsWith ("Intent live APVTS preview report:\nattempted parameter writes: 0\nverified parameter writes: 0\n"));
    EXPECT_TRUE (message.contains ("skipped: unchanged live value ATTACK | "));
    // The rollback runs even though no parameter was written, and its report is appended to the
    // preview's own. Expected and actual hash are both the baseline.
    EXPECT_TRUE (message.endsWith ("Intent preview failure exact rollback report:\nExact APVTS transaction restore expectedHash="
                                   + hashBefore + "; actualHash=" + hashBefore + "; passed=true.\n")) << message;
    // With zero writes the preview does not count as attempted, yet the next line expects the
    // rollback to be reported as applied and the preview state as cleared.
    EXPECT_FALSE (report.previewApplyAttempted || report.previewApplyPassed);
    EXPECT_TRUE (report.restoreAppliedOnFailure && report.candidatePreviewStateCleared);
    EXPECT_EQ (report.postPreviewSnapshotHash, hashBefore);
    EXPECT_FALSE (processor.getIntentTransactions().isIntentPreviewActive());

    // Nothing to roll back to any more: a restore now has nothing.
    EXPECT_FALSE (processor.restoreIntentPreview (&message));
    EXPECT_EQ (message, "No intent preview snapshot is available to restore.");
}

TEST_F (TransactionFixture, ChainedPreviewsRestoreToTheStateBeforeTheFirstAndTakeOutEveryInsertedModule)
{
    const auto hashBefore = liveHash();
    const auto hostBefore = hostValues();
    // The engine has to start empty, otherwise the module counts below would not show what the
    // previews inserted.
    ASSERT_EQ (engine().getNumModules(), 0);

    // Both previews write the cutoff, first 900 and then 700, and each brings in one module. A
    // restore that stepped back only one preview would leave 900 and the Delay behind.
    ASSERT_TRUE (processor.applyIntentCandidatePreview (candidateWith ({ { "DELAY_MIX", 0.3f }, { "FILTER1_CUTOFF", 900.0f } })));
    render (2);
    ASSERT_TRUE (processor.applyIntentCandidatePreview (candidateWith ({ { "REVERB_MIX", 0.4f }, { "FILTER1_CUTOFF", 700.0f } })));
    render (2);

    EXPECT_EQ (countModulesOfType ("Delay"), 1);
    EXPECT_EQ (countModulesOfType ("Reverb"), 1);
    // The list of inserted modules grows along the chain: one Delay from the first preview plus
    // one Reverb from the second gives 2.
    EXPECT_EQ (processor.getIntentTransactions().getIntentPreviewInsertedModuleIds().size(), 2);

    juce::String message;
    ASSERT_TRUE (processor.restoreIntentPreview (&message)) << message;
    render (2);

    // A single restore takes out the modules of both previews, and the hash and host values go
    // back to those from before the first.
    EXPECT_EQ (engine().getNumModules(), 0);
    EXPECT_EQ (liveHash(), hashBefore);
    EXPECT_EQ (hostValues(), hostBefore);
    EXPECT_TRUE (processor.getIntentTransactions().getIntentPreviewInsertedModuleIds().isEmpty());
}

TEST_F (TransactionFixture, PreviewsThatInsertAndRemoveModulesLeaveTheAudioThreadClean)
{
    // Five effect mixes are raised in one candidate, and the next check expects one module for
    // each of them.
    ASSERT_TRUE (processor.applyIntentCandidatePreview (candidateWith ({ { "DIST_MIX", 0.5f }, { "DELAY_MIX", 0.3f },
                                                                           { "REVERB_MIX", 0.2f }, { "CHORUS_MIX", 0.4f },
                                                                           { "PHASER_MIX", 0.6f } })));
    ASSERT_EQ (engine().getNumModules(), 5);

    // Buffer and MIDI storage are set up before the guard exists, so their own allocations fall
    // outside the guarded span.
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;

    const auto renderGuarded = [&]
    {
        orvane::test::AudioThreadGuard guard;

        for (int i = 0; i < 8; ++i)
            processor.processBlock (buffer, midi);

        // Disarmed before the check, so whatever the reporting macro does itself happens outside
        // the watched span.
        guard.disarm();
        ORVANE_EXPECT_AUDIO_THREAD_CLEAN (guard);
    };

    // Blocks are rendered before the processing count is read: 5 with the modules in, and 0 after
    // the restore has taken them out. Both renders are guarded, so insertion and removal are each
    // covered.
    renderGuarded();
    EXPECT_EQ (engine().getProcessingCount(), 5);

    ASSERT_TRUE (processor.restoreIntentPreview());
    renderGuarded();
    EXPECT_EQ (engine().getProcessingCount(), 0);

    // Looks at the last block rendered after the removal; a NaN or infinity on either channel ends
    // the test.
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < blockSize; ++i)
            ASSERT_TRUE (std::isfinite (buffer.getSample (channel, i)));
}

//==============================================================================
TEST_F (TransactionFixture, AHostRestoreDuringAPreviewSupersedesItWithoutARollback)
{
    // The project blob is made by setting the cutoff to 5000, saving, and putting the previous
    // value back. The candidate does not touch the cutoff, so a live value near 5000 at the end
    // shows that the blob was loaded.
    const auto hostCutoff = 5000.0f;
    juce::MemoryBlock hostProject;
    {
        auto* cutoff = processor.getValueTreeState().getParameter ("FILTER1_CUTOFF");
        const auto previous = cutoff->getValue();
        // setValueNotifyingHost() takes a normalised value from 0 to 1, so the plain 5000 is
        // converted first. The value put back below came from getValue() and is normalised
        // already.
        cutoff->setValueNotifyingHost (hostValueFor ("FILTER1_CUTOFF", hostCutoff));
        processor.getStateInformation (hostProject);
        cutoff->setValueNotifyingHost (previous);
    }

    // Watches ATTACK because the candidate below writes it: that write fires the host restore in
    // the middle of the preview. A candidate that left ATTACK unchanged would never trigger it.
    const HostRestoreOnChange hostRestore (processor, "ATTACK", hostProject);
    juce::String message;
    IntentTransactionReport report;

    EXPECT_FALSE (processor.applyIntentCandidatePreview (candidateWith ({ { "ATTACK", 0.3f }, { "DELAY_MIX", 0.3f } }),
                                                         &message, &report));

    EXPECT_EQ (message, "Intent candidate preview superseded by newer session state.");
    EXPECT_TRUE (report.candidatePreviewStateCleared);
    EXPECT_EQ (report.previewApplyFirstFailure, "Superseded by newer session state.");
    // No rollback may be reported here. Rolling back would put the pre-preview state over the
    // project the host has just restored.
    EXPECT_FALSE (report.restoreAppliedOnFailure);
    EXPECT_FALSE (processor.getIntentTransactions().isIntentPreviewActive());
    // The candidate also raised DELAY_MIX, which brings in a Delay when a preview succeeds; none
    // may remain after this one is superseded.
    EXPECT_EQ (countModulesOfType ("Delay"), 0);

    // The host's project, queued while the preview held the lease, is what is live now.
    EXPECT_NEAR (live ("FILTER1_CUTOFF"), hostCutoff, 0.5f);
}

TEST_F (TransactionFixture, AWholeSoundLoadedBetweenPreviewAndRestoreDropsThePrePreviewState)
{
    // A host's project, a preset from the library and the init preset each replace the sound the
    // preview would restore: the preview ends and a restore can no longer bring the old sound back.
    juce::MemoryBlock hostProject;
    // Saved before ATTACK is moved to 0.5, while the preset file is written after it, so the
    // project and the preset hold different sounds.
    processor.getStateInformation (hostProject);
    const auto presetFile = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("Presets/Loaded.orvpreset");
    orvane::params::setParameterPlainValue (processor.getValueTreeState().getParameter ("ATTACK"), 0.5f);
    ASSERT_TRUE (orvane::test::writeStateFile (presetFile, processor.copyStateForSave()));
    auto& presets = processor.getPresetManager();
    // The file is entered into the index directly. The lookup below is dereferenced unchecked and
    // relies on this entry; it copies the record, so later changes to the index do not affect it.
    presets.getIndex().updateRecord (presetFile, orvane::PresetSourceType::User, {});
    const auto record = *std::find_if (presets.getIndex().getPresets().begin(), presets.getIndex().getPresets().end(),
                                       [&] (const orvane::PresetInfo& r) { return r.file == presetFile; });

    // The closures capture by reference and run only when the loop calls them, each one after a
    // preview of its own has been started.
    const std::pair<const char*, std::function<void()>> loads[] {
        { "host project", [&] { processor.setStateInformation (hostProject.getData(), (int) hostProject.getSize()); } },
        { "library preset", [&] { EXPECT_TRUE (presets.loadPreset (record, orvane::ABSlot::A)); } },
        { "init preset", [&] { presets.initialisePreset(); } },
    };

    for (const auto& [name, load] : loads)
    {
        SCOPED_TRACE (name);
        ASSERT_TRUE (processor.applyIntentCandidatePreview (candidateWith ({ { "FILTER1_CUTOFF", 600.0f } })));
        load();
        // Taken after the load and before the restore is tried, so the comparison at the end of
        // the pass shows that the refused restore left the loaded sound alone.
        const auto loaded = liveHash();

        juce::String message;
        EXPECT_FALSE (processor.getIntentTransactions().isIntentPreviewActive());
        EXPECT_FALSE (processor.restoreIntentPreview (&message));
        EXPECT_EQ (message, "No intent preview snapshot is available to restore.");
        EXPECT_EQ (liveHash(), loaded);
    }

    presets.getIndex().removeRecord (presetFile);
}

//==============================================================================
TEST_F (TransactionFixture, TheExactSnapshotRestoreProvesItselfByTheHash)
{
    const auto snapshot = processor.copyParameterState();
    // The expected hash comes from the snapshot itself, which is how a restore can be checked
    // without any other reference.
    const auto hash = CopperWrenAudioProcessor::hashState (snapshot);
    EXPECT_EQ (liveHash(), hash);   // unchanged state, two copies, one text
    // A tree without content hashes to a fixed word, not to an empty string.
    EXPECT_EQ (CopperWrenAudioProcessor::hashState ({}), "invalid");

    // Moves the live state away from the snapshot, so the restore has something to bring back. The
    // 0.2 is normalised, not a frequency.
    processor.getValueTreeState().getParameter ("FILTER1_CUTOFF")->setValueNotifyingHost (0.2f);
    render (1);

    juce::String message;
    ASSERT_TRUE (processor.restoreIntentTransactionSnapshot (snapshot, &message)) << message;
    EXPECT_EQ (message, "Exact APVTS transaction restore expectedHash=" + hash + "; actualHash=" + hash + "; passed=true.");
    EXPECT_EQ (liveHash(), hash);

    // Values a parameter's normalised form cannot carry exactly (a float step is lost on the
    // way in and out) come back as the snapshot holds them; a value the parameter cannot hold
    // at all (between the steps of a choice) is restored as the parameter holds it, and the
    // hash says so.
    auto awkward = processor.copyParameterState();
    const std::pair<const char*, float> awkwardValues[] = { { "DECAY", 0.1f }, { "SUSTAIN", 0.3f }, { "RELEASE", 0.7f },
                                                            { "FILTER1_CUTOFF", 1234.5678f }, { "FILTER2_CUTOFF", 333.3f },
                                                            { "OSC1_LEVEL", 0.6f }, { "GLIDE_TIME", 0.123f } };

    for (const auto& [id, value] : awkwardValues)
    {
        // Snapping first keeps each value within what the parameter can hold, so only the rounding
        // of the normalised form is tested. An unsnapped value could fail for the other reason,
        // the one the choice below shows.
        const auto legal = processor.getValueTreeState().getParameter (id)->getNormalisableRange().snapToLegalValue (value);
        ASSERT_TRUE (orvane::params::writeParameterValueToState (awkward, id, legal));
    }

    ASSERT_TRUE (processor.restoreIntentTransactionSnapshot (awkward, &message)) << message;
    EXPECT_EQ (liveHash(), CopperWrenAudioProcessor::hashState (awkward));

    auto betweenSteps = processor.copyParameterState();
    // Written without snapping. The parameter takes 2.0 where the snapshot says 2.4, so the two
    // hashes differ and the restore returns false although the value has been applied.
    ASSERT_TRUE (orvane::params::writeParameterValueToState (betweenSteps, "FILTER1_TYPE", 2.4f));
    EXPECT_FALSE (processor.restoreIntentTransactionSnapshot (betweenSteps, &message));
    EXPECT_TRUE (message.endsWith ("; passed=false.")) << message;
    EXPECT_EQ (live ("FILTER1_TYPE"), 2.0f);

    // Refused without a change: another root type, or no tree at all.
    processor.getValueTreeState().getParameter ("FILTER1_CUTOFF")->setValueNotifyingHost (0.3f);
    // Taken after the cutoff was moved, so this state differs from the ones restored above and any
    // write by a refused restore would show in the hash.
    const auto changedHash = liveHash();
    for (const auto& refused : { juce::ValueTree ("SOMETHING_ELSE"), juce::ValueTree() })
    {
        EXPECT_FALSE (processor.restoreIntentTransactionSnapshot (refused, &message));
        EXPECT_EQ (message, "Intent transaction snapshot is invalid or has an unexpected root type.");
        EXPECT_EQ (liveHash(), changedHash);
    }
}

TEST_F (TransactionFixture, ASnapshotWhoseNoteDnaDoesNotCompileIsRefusedBeforeAnyChange)
{
    auto snapshot = processor.copyParameterState();
    // Gives the snapshot an ordinary change besides the broken Note DNA. Were parameters written
    // before the compile check, this one would show up in the hash.
    orvane::params::writeParameterValueToState (snapshot, "ATTACK", 1.5f);

    // Two locks of one target on one note do not compile.
    auto note = juce::ValueTree ("Note", { { "midi", 60 } });
    note.appendChild (juce::ValueTree ("Lock", { { "target", "FILTER1_CUTOFF" }, { "mode", "abs" }, { "value", 0.5 } }), nullptr);
    note.appendChild (juce::ValueTree ("Lock", { { "target", "FILTER1_CUTOFF" }, { "mode", "abs" }, { "value", 0.6 } }), nullptr);
    ORVANE::NoteDNA::getOrCreateNoteDnaTree (snapshot).appendChild (note, nullptr);

    const auto hashBefore = liveHash();
    juce::String message;
    EXPECT_FALSE (processor.restoreIntentTransactionSnapshot (snapshot, &message));
    EXPECT_TRUE (message.startsWith ("Intent transaction Note DNA preflight failed: ")) << message;
    // The message must be longer than its prefix, which means that a reason follows it.
    EXPECT_GT (message.length(), juce::String ("Intent transaction Note DNA preflight failed: ").length());
    EXPECT_EQ (liveHash(), hashBefore);

    // The refused preparation let the controller go: the next restore runs.
    EXPECT_TRUE (processor.restoreIntentTransactionSnapshot (processor.copyParameterState(), &message)) << message;
}

TEST_F (TransactionFixture, ASupersededSnapshotRestoreReplacesTheStateButReportsFailure)
{
    auto snapshot = processor.copyParameterState();
    // ATTACK is the parameter watched below. Changing it in the snapshot makes the restore write
    // it, and that write hands the processor the host's project.
    orvane::params::writeParameterValueToState (snapshot, "ATTACK", 1.5f);

    juce::MemoryBlock hostProject;
    processor.getStateInformation (hostProject);
    const HostRestoreOnChange hostRestore (processor, "ATTACK", hostProject);

    juce::String message;
    // The result is false even though writes took place: the caller must not take the snapshot for
    // the live state once a newer one has arrived.
    EXPECT_FALSE (processor.restoreIntentTransactionSnapshot (snapshot, &message));
    EXPECT_EQ (message, "Intent transaction restore superseded by newer session state.");
}

TEST_F (TransactionFixture, EveryTransactionRefusesAnotherThread)
{
    // Built on the test's own thread before the worker starts, so the worker makes nothing but the
    // transaction calls.
    const auto candidate = candidateWith ({ { "ATTACK", 0.3f } });
    // Needs no lock: only the worker touches it until join(), and only this thread afterwards.
    std::map<juce::String, std::pair<bool, juce::String>> results;

    std::thread worker ([&]
    {
        juce::String message;
        auto& transactions = processor.getIntentTransactions();
        // Braced initialisers are evaluated from left to right, so the call fills the message
        // before the message is copied beside its result. Moving this into ordinary function
        // arguments would lose that order.
        results["candidate"] = { transactions.applyIntentCandidatePreview (candidate, &message), message };
        results["full"] = { transactions.applyIntentFullPresetPreview (candidate, &message), message };
        results["restore"] = { transactions.restoreIntentPreview (&message), message };
        results["accept"] = { transactions.acceptIntentPreview (&message), message };
        results["exact"] = { transactions.restoreIntentTransactionSnapshot (candidate, &message), message };
    });
    worker.join();

    const std::pair<const char*, const char*> expected[] = {
        { "candidate", "Intent candidate preview must run on the message thread." },
        { "full", "Intent full-preset preview must run on the message thread." },
        { "restore", "Intent preview restore must run on the message thread." },
        { "accept", "Intent preview accept must run on the message thread." },
        { "exact", "Intent transaction restore must run on the message thread." },
    };

    for (const auto& [name, text] : expected)
    {
        // operator[] yields false and an empty text for a name the worker never stored. This line
        // would then pass, so it is the text comparison that catches a missing entry.
        EXPECT_FALSE (results[name].first) << name;
        EXPECT_EQ (results[name].second, text);
    }

    EXPECT_FALSE (processor.getIntentTransactions().isIntentPreviewActive());
}

TEST_F (TransactionFixture, RefusalsNameTheirReasonAndChangeNothing)
{
    const auto hashBefore = liveHash();
    juce::String message;

    // The closures share one message, which each call has to overwrite with its own reason. The
    // last two are refused because no preview has been started in this test.
    const std::pair<std::function<bool()>, const char*> refusals[] = {
        { [&] { return processor.applyIntentCandidatePreview ({}, &message); }, "Intent candidate state is invalid." },
        { [&] { return processor.applyIntentFullPresetPreview (juce::ValueTree ("OTHER"), &message); },
          "Intent full candidate state is invalid or has an unexpected root type." },
        { [&] { return processor.applyIntentFullPresetPreview ({}, &message); },
          "Intent full candidate state is invalid or has an unexpected root type." },
        { [&] { return processor.restoreIntentPreview (&message); }, "No intent preview snapshot is available to restore." },
        { [&] { return processor.acceptIntentPreview (&message); }, "No active intent preview can be accepted." },
    };

    for (const auto& [call, text] : refusals)
    {
        EXPECT_FALSE (call());
        EXPECT_EQ (message, text);
    }

    // While this thread holds the lease for something else, no transaction can take it.
    const auto candidate = candidateWith ({ { "ATTACK", 0.3f } });
    // The returned token stands for the lease. An empty one would mean it was not granted and the
    // refusals below would prove nothing; the same token is needed to release it.
    const auto held = processor.acquireStateLease (StateLeaseReason::PresetLoad);
    ASSERT_FALSE (held.isEmpty());

    // A restore of an active preview is absent here, as none is running; the next test covers it
    // under a held lease.
    const std::pair<std::function<bool()>, const char*> leaseRefusals[] = {
        { [&] { return processor.applyIntentCandidatePreview (candidate, &message); },
          "Intent candidate preview could not acquire state authority." },
        { [&] { return processor.applyIntentFullPresetPreview (candidate, &message); },
          "Intent full-preset preview could not acquire state authority." },
        { [&] { return processor.restoreIntentTransactionSnapshot (candidate, &message); },
          "Intent transaction restore could not acquire state authority." },
    };

    for (const auto& [call, text] : leaseRefusals)
    {
        EXPECT_FALSE (call());
        EXPECT_EQ (message, text);
    }

    processor.releaseStateLease (held);
    // One comparison covers all eight refusals, five without and three with the lease held.
    EXPECT_EQ (liveHash(), hashBefore);
    EXPECT_FALSE (processor.getIntentTransactions().isIntentPreviewActive());
}

TEST_F (TransactionFixture, AFailedCandidateRestoreKeepsThePreviewForARetry)
{
    const auto hashBefore = liveHash();
    ASSERT_TRUE (processor.applyIntentCandidatePreview (candidateWith ({ { "FILTER1_CUTOFF", 600.0f }, { "ATTACK", 0.4f } })));

    juce::String message;
    IntentTransactionReport report;
    // Holding the lease makes the restore fail for a passing reason, one that is gone as soon as
    // the token is released.
    const auto held = processor.acquireStateLease (StateLeaseReason::PresetLoad);
    EXPECT_FALSE (processor.restoreIntentPreview (&message, &report));
    processor.releaseStateLease (held);

    // The same text that restoreIntentTransactionSnapshot() gives under a held lease; the report
    // repeats it as the first failure.
    EXPECT_EQ (message, "Intent transaction restore could not acquire state authority.");
    EXPECT_EQ (report.previewApplyFirstFailure, message);
    // Counts the two parameters of the preview even though the restore failed.
    EXPECT_EQ (report.previewApplyTouchedParamCount, 2);
    EXPECT_FALSE (report.candidatePreviewStateCleared || report.previewApplyPassed);
    // The hash in the report describes the state still live, which is the preview, not the one the
    // restore was meant to reach.
    EXPECT_EQ (report.postPreviewSnapshotHash, liveHash());
    EXPECT_TRUE (processor.getIntentTransactions().isIntentPreviewActive());

    // The retry reuses the same report, and the baseline hash shows that the failed attempt did
    // not cost the stored pre-preview state.
    EXPECT_TRUE (processor.restoreIntentPreview (&message, &report)) << message;
    EXPECT_EQ (liveHash(), hashBefore);
}

//==============================================================================
TEST_F (TransactionFixture, AFullPresetPreviewLoadsTheWholeStateAndRestoresIt)
{
    const auto hostBefore = hostValues();
    // Starts from the complete saved state and edits one value, so the cutoff of 1234 is the
    // change that can be checked on the host side.
    auto candidate = processor.copyStateForSave();
    orvane::params::writeParameterValueToState (candidate, "FILTER1_CUTOFF", 1234.0f);

    juce::String message;
    ASSERT_TRUE (processor.applyIntentFullPresetPreview (candidate, &message)) << message;
    render (2);

    EXPECT_EQ (message, "Loaded full candidate preset via the controlled canonical SOUND state path. "
                        "All FX, wavetables and Forge content are live and audible.");
    EXPECT_TRUE (processor.getIntentTransactions().isIntentPreviewActive());
    EXPECT_TRUE (processor.getIntentTransactions().isIntentPreviewFullPreset());
    EXPECT_EQ (processor.getParameters()[indexOf (processor, "FILTER1_CUTOFF")]->getValue(), hostValueFor ("FILTER1_CUTOFF", 1234.0f));

    IntentTransactionReport report;
    ASSERT_TRUE (processor.restoreIntentPreview (&message, &report)) << message;
    // This message carries no hashes, unlike that of a candidate restore. The test compares the
    // host values with those from before the preview, and the reported hash only with the live
    // one.
    EXPECT_EQ (message, "Restored the full pre-preview plugin SOUND state.");
    EXPECT_TRUE (report.previewApplyPassed && report.previewApplyVerified && report.candidatePreviewStateCleared);
    EXPECT_EQ (report.postPreviewSnapshotHash, liveHash());
    EXPECT_EQ (hostValues(), hostBefore);
    EXPECT_FALSE (processor.getIntentTransactions().isIntentPreviewActive());
}

TEST_F (TransactionFixture, ACandidatePreviewThenAFullPresetPreviewRestoreToTheStateBeforeBoth)
{
    const auto hostBefore = hostValues();

    ASSERT_TRUE (processor.applyIntentCandidatePreview (candidateWith ({ { "FILTER1_CUTOFF", 600.0f } })));

    // Copied while the candidate preview is live, so it already contains the cutoff of 600. With
    // ATTACK set to 2.0 on top, the full preview shows both changes, and one restore has to undo
    // both.
    auto full = processor.copyStateForSave();
    orvane::params::writeParameterValueToState (full, "ATTACK", 2.0f);
    ASSERT_TRUE (processor.applyIntentFullPresetPreview (full));
    EXPECT_NEAR (live ("FILTER1_CUTOFF"), 600.0f, 0.5f);
    EXPECT_NEAR (live ("ATTACK"), 2.0f, 0.001f);

    juce::String message;
    ASSERT_TRUE (processor.restoreIntentPreview (&message)) << message;
    EXPECT_EQ (hostValues(), hostBefore);
}

TEST_F (TransactionFixture, AFullPresetRestoreNeverReturnsToAStateFromBeforeAnAcceptedPreview)
{
    // Copies the live state on every call, so each result differs from what is live at that moment
    // only in its cutoff.
    const auto fullWithCutoff = [this] (float cutoff)
    {
        auto state = processor.copyStateForSave();
        orvane::params::writeParameterValueToState (state, "FILTER1_CUTOFF", cutoff);
        return state;
    };

    // A full-preset preview, a candidate preview on top of it, accepted: its blob is no restore
    // point any more.
    ASSERT_TRUE (processor.applyIntentFullPresetPreview (fullWithCutoff (2000.0f)));
    ASSERT_TRUE (processor.applyIntentCandidatePreview (candidateWith ({ { "ATTACK", 0.3f } })));
    ASSERT_TRUE (processor.acceptIntentPreview());

    // An ordinary edit after the accept. The state to come back to is now cutoff 3000 with the
    // accepted ATTACK of 0.3.
    orvane::params::setParameterPlainValue (processor.getValueTreeState().getParameter ("FILTER1_CUTOFF"), 3000.0f);
    ASSERT_TRUE (processor.applyIntentCandidatePreview (candidateWith ({ { "ATTACK", 0.5f } })));
    // Starts with the second candidate preview still active, so its state also carries ATTACK 0.5.
    // The restore must pass over both previews: 3000 and not 4000, 0.3 and not 0.5, and nothing
    // from before the first full preview.
    ASSERT_TRUE (processor.applyIntentFullPresetPreview (fullWithCutoff (4000.0f)));

    juce::String message;
    ASSERT_TRUE (processor.restoreIntentPreview (&message)) << message;
    EXPECT_NEAR (live ("FILTER1_CUTOFF"), 3000.0f, 0.5f);
    EXPECT_NEAR (live ("ATTACK"), 0.3f, 0.0001f);
}

TEST_F (TransactionFixture, AcceptKeepsThePreviewAsOneUndoableEditWithItsModules)
{
    const auto cutoffBefore = live ("FILTER1_CUTOFF");
    const auto undoStepsBefore = processor.getUndoHistory().getNumUndoSteps();

    // Changes one value and brings in one module, so the undo below has to take back both kinds of
    // change.
    ASSERT_TRUE (processor.applyIntentCandidatePreview (candidateWith ({ { "FILTER1_CUTOFF", 600.0f }, { "DELAY_MIX", 0.3f } })));

    juce::String message;
    ASSERT_TRUE (processor.acceptIntentPreview (&message));
    EXPECT_EQ (message, "Intent preview accepted. Snapshot cleared; current live APVTS state is kept.");
    EXPECT_EQ (countModulesOfType ("Delay"), 1);
    EXPECT_FALSE (processor.getIntentTransactions().isIntentPreviewActive());
    EXPECT_TRUE (processor.getIntentTransactions().getIntentPreviewInsertedModuleIds().isEmpty());

    EXPECT_FALSE (processor.restoreIntentPreview (&message));
    EXPECT_EQ (message, "No intent preview snapshot is available to restore.");

    // Previewing adds no undo step, accepting adds exactly one. That single undo returns the
    // cutoff and removes the Delay.
    EXPECT_EQ (processor.getUndoHistory().getNumUndoSteps(), undoStepsBefore + 1);
    processor.undo();
    EXPECT_NEAR (live ("FILTER1_CUTOFF"), cutoffBefore, 0.5f);
    EXPECT_EQ (countModulesOfType ("Delay"), 0);

    // A full-preset preview is accepted the same way.
    ASSERT_TRUE (processor.applyIntentFullPresetPreview (processor.copyStateForSave()));
    ASSERT_TRUE (processor.acceptIntentPreview (&message));
    EXPECT_EQ (message, "Intent preview accepted (full preset). Current loaded state is kept.");
    EXPECT_FALSE (processor.getIntentTransactions().isIntentPreviewActive());
}
