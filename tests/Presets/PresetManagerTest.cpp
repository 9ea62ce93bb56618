/*
 * Drives a preset manager, with a fake in place of the processor, through saving, overwriting,
 * loading, deleting, metadata edits and compare slots. The tests compare three places that have to
 * agree: the files in the sandbox, the live parameter state, and the manager's own records and
 * index. Files meant for the first scan are written before the manager is made, and a test that
 * needs a rescan's result settles before it looks a preset up. For loads, the fake can refuse the
 * lease, fail the restore or report the load as superseded, and it records leases, releases and
 * undo steps.
 */
#include "PresetManagerTestSupport.h"

#include "Platform/FileAccess.h"
#include "Presets/PresetStateFile.h"

using namespace orvane;
using orvane::test::FakeProcessorAccess;
using orvane::test::PresetManagerFixture;
using orvane::test::pumpMessagesUntil;
using SaveResult = PresetManager::SaveResult;

namespace
{
// Counts callbacks, not changes: JUCE may fold several pending change messages into one delivery.
// Messages have to be pumped before a count says anything.
struct ChangeCounter final : juce::ChangeListener
{
    int count = 0;
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
};

// A missing property reads as an empty string, so this cannot tell an absent name from an empty
// one.
juce::String uiPresetName (const juce::AudioProcessorValueTreeState& p) { return p.state["uiPresetName"].toString(); }
} // namespace

//==============================================================================
TEST_F (PresetManagerFixture, ConstructionFormsTheFoldersAndListsEachPackFolder)
{
    // The folders and the loose text file are in place before the manager is made, because it
    // lists the packs at construction. Only the two folders may turn up as pack roots.
    product.getChildFile ("Packs/Pack A").createDirectory();
    product.getChildFile ("Packs/Pack B").createDirectory();
    ASSERT_TRUE (product.getChildFile ("Packs/readme.txt").replaceWithText ("x"));
    makeManager();

    EXPECT_TRUE (userFolder.isDirectory());
    const auto& index = manager->getIndex();
    EXPECT_EQ (index.getUserRoot(), userFolder);
    EXPECT_EQ (index.getFactoryRoot(), product.getChildFile ("FactoryPresets"));
    EXPECT_FALSE (index.getFactoryRoot().exists()) << "the factory folder is never created";

    juce::StringArray packs;

    for (const auto& f : index.getPackRoots())
        packs.add (f.getFileName());

    // A directory listing has no fixed order, so the names are sorted before they are compared.
    packs.sort (false);
    EXPECT_EQ (packs, juce::StringArray ({ "Pack A", "Pack B" }));
    EXPECT_EQ (index.getGeneration(), 1) << "one full scan";
}

TEST_F (PresetManagerFixture, WithoutAHomeNoFolderIsFormedAndSavesSayWhy)
{
    // HOME is empty only while the manager is being made. The save further down still fails after
    // HOME is back, which shows that the manager keeps the folder it settled on at construction.
    setenv ("HOME", "", 1);
    makeManager();
    setenv ("HOME", box.root.getFullPathName().toRawUTF8(), 1);

    EXPECT_EQ (manager->getUserPresetFolder(), juce::File());
    EXPECT_TRUE (manager->getIndex().getPackRoots().isEmpty());
    // With an empty home, a path joined without a check would start at the root of the file
    // system; these two are where such folders would appear.
    EXPECT_FALSE (juce::File ("/ORVANE").exists());
    EXPECT_FALSE (juce::File ("/.local").exists());

    const auto result = saveNew ("Pad");
    EXPECT_EQ (result.status, SaveResult::WriteFailed);
    EXPECT_EQ (result.message, "Could not create the user preset directory.");
}

//==============================================================================
TEST_F (PresetManagerFixture, SaveScanLoadOverwriteAndDeleteEndToEnd)
{
    makeManager();
    juce::StringArray saved, finished;
    manager->onPresetSaved = [&] (const juce::String& name) { saved.add (name); };
    // Name and status are joined in one string, so the single entry "Pad:0" below shows that the
    // callback came once and carried Saved, whose value is 0.
    manager->onSaveFinished = [&] (const SaveResult& r) { finished.add (r.presetName + ":" + juce::String (r.status)); };

    setCutoff (440.0f);
    // The outer spaces are trimmed before the name is used at all: the result, the file name, the
    // callback, the live state and the current record below all say "Pad".
    const auto result = saveNew ("  Pad  ");
    EXPECT_EQ (result.status, SaveResult::Saved);
    EXPECT_EQ (result.operation, PresetManager::PresetSaveRequest::SaveAsNew);
    EXPECT_EQ (result.presetName, "Pad");
    EXPECT_EQ (result.file, userFolder.getChildFile ("Pad.orvpreset"));
    EXPECT_TRUE (result.message.isEmpty());
    EXPECT_EQ (saved, juce::StringArray ({ "Pad" }));
    EXPECT_EQ (finished, juce::StringArray ({ "Pad:0" }));
    EXPECT_EQ (uiPresetName (parameters), "Pad");
    EXPECT_EQ (manager->getCurrentPreset().name, "Pad");

    // Kept from the first save, because its creation time and its sidecar path are needed again
    // after the overwrite and the delete.
    const auto sidecar = readPresetSidecar (result.file);
    EXPECT_EQ (sidecar.author, "User");
    EXPECT_EQ (sidecar.description, "Created with ORVANE");
    EXPECT_EQ (readPresetStateFile (result.file)["uiPresetName"].toString(), "Pad");

    settle();
    const auto* record = listed ("Pad");
    ASSERT_NE (record, nullptr) << "the save asked for a rescan";
    EXPECT_EQ (record->validationStatus, PresetValidationStatus::Valid);

    setCutoff (2000.0f);
    // Starts out non-empty, so the check after the load proves that success clears the caller's
    // text and does not merely leave it alone.
    juce::String error = "stale";
    ASSERT_TRUE (manager->loadPreset (*record, orvane::ABSlot::A, &error));
    EXPECT_TRUE (error.isEmpty());
    EXPECT_NEAR (cutoff(), 440.0f, 0.01f);
    EXPECT_EQ (access->pushed.size(), 1u) << "one undo step back to 2000 Hz";

    setCutoff (700.0f);
    const auto createdBefore = sidecar.createdUtc;
    SaveResult overwritten;
    // The overwrite takes the sound as it is now, 700 Hz, and writes it to the record's own file.
    // The sidecar keeps its name, author and creation time.
    manager->resavePreset (*record, [&] (const SaveResult& r) { overwritten = r; });
    EXPECT_EQ (overwritten.status, SaveResult::Saved);
    EXPECT_EQ (overwritten.operation, PresetManager::PresetSaveRequest::Overwrite);
    EXPECT_NEAR (test::storedParameter (readPresetStateFile (result.file), "FILTER1_CUTOFF"), 700.0, 0.01);
    const auto afterOverwrite = readPresetSidecar (result.file);
    EXPECT_EQ (afterOverwrite.name, "Pad");
    EXPECT_EQ (afterOverwrite.author, "User");
    EXPECT_EQ (afterOverwrite.createdUtc, createdBefore);
    // Not strictly greater, since both saves can fall within the same millisecond.
    EXPECT_GE (afterOverwrite.modifiedUtc, createdBefore);

    settle();
    // Pad is the current preset at this point, so deleting it does more than remove the state file
    // and its sidecar: the live name goes back to "Init" and the current record is emptied.
    manager->deletePreset ("Pad");
    EXPECT_FALSE (result.file.exists());
    EXPECT_FALSE (sidecar.sidecarFile.exists());
    EXPECT_EQ (uiPresetName (parameters), "Init");
    EXPECT_TRUE (manager->getCurrentPreset().name.isEmpty());
    settle();
    EXPECT_EQ (listed ("Pad"), nullptr);
}

TEST_F (PresetManagerFixture, SaveFailuresReportTheirStatusAndMessage)
{
    makeManager();
    ASSERT_EQ (saveNew ("Existing").status, SaveResult::Saved);
    settle();

    // Each bad target is a copy of a good listed record with one field changed, so a refusal can
    // only come from that field.
    auto factoryRecord = *listed ("Existing");
    factoryRecord.source = PresetSourceType::Factory;
    auto missingRecord = *listed ("Existing");
    missingRecord.file = userFolder.getChildFile ("Gone.orvpreset");
    auto unnamedRecord = *listed ("Existing");
    unnamedRecord.name = " ";

    using Request = PresetManager::PresetSaveRequest;
    // Sets only the name and leaves the operation at the request's default, while overwrite also
    // fills in the operation and the target record.
    const auto saveAs = [] (const juce::String& name) { Request r; r.name = name; return r; };
    const auto overwrite = [] (const PresetInfo& target) { Request r; r.operation = Request::Overwrite; r.name = target.name; r.target = target; return r; };
    Request unknown = saveAs ("X");
    // Matches no known operation. The name "X" is fine, so the operation alone causes the refusal.
    unknown.operation = 3;

    struct Case { const char* what; Request request; int32_t status; juce::String message; };
    // The first five cases are refused with a message of their own. The later ones have names that
    // cannot become plain file names in the user folder, and they share the general write failure.
    const Case cases[] = {
        { "blank name", saveAs ("   "), SaveResult::EmptyName, "Preset name is empty." },
        { "unknown operation", unknown, SaveResult::UnknownOperation, "Unknown preset save operation." },
        { "factory target", overwrite (factoryRecord), SaveResult::NotAllowed, "Factory presets cannot be overwritten." },
        { "missing target", overwrite (missingRecord), SaveResult::WriteFailed, "Target preset file does not exist." },
        { "unnamed target", overwrite (unnamedRecord), SaveResult::EmptyName, "Preset name is empty." },
        { "a separator", saveAs ("../Escape"), SaveResult::WriteFailed, "Could not write preset state." },
        { "a backslash", saveAs ("a\\b"), SaveResult::WriteFailed, "Could not write preset state." },
        { "the parent folder", saveAs (".."), SaveResult::WriteFailed, "Could not write preset state." },
        { "a control character", saveAs ("Tab\tName"), SaveResult::WriteFailed, "Could not write preset state." },
        { "too long for its files' names", saveAs (juce::String::repeatedString ("x", 222)), SaveResult::WriteFailed, "Could not write preset state." },
    };

    // The manager keeps its callbacks past each case: what they count outlives the loop.
    int completions = 0, finishedCalls = 0, savedCalls = 0;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The counters live outside the loop, so they start again at zero for each case.
        completions = finishedCalls = savedCalls = 0;
        SaveResult result;
        manager->onPresetSaved = [&] (const juce::String&) { ++savedCalls; };
        manager->onSaveFinished = [&] (const SaveResult&) { ++finishedCalls; };
        // The completion refers to this round's result, which is checked right after the call, so
        // the answer has to arrive before the call returns.
        manager->dispatchPresetSave (c.request, [&] (const SaveResult& r) { result = r; ++completions; });

        EXPECT_EQ (result.status, c.status);
        EXPECT_EQ (result.message, c.message);
        EXPECT_EQ (result.file, juce::File());
        // A refused save still answers once through its completion and once through
        // onSaveFinished. Only onPresetSaved stays silent, as it is kept for saves that succeeded.
        EXPECT_EQ (completions, 1);
        EXPECT_EQ (finishedCalls, 1);
        EXPECT_EQ (savedCalls, 0);
    }

    // Comparing the whole listing also rules out half-written or temporary files left behind by
    // the refused saves.
    EXPECT_EQ (test::PresetSandbox::namesIn (userFolder), juce::StringArray ({ "Existing.orvpreset", "Existing.orvpreset.meta.json" }));
    EXPECT_EQ (test::PresetSandbox::namesIn (product), juce::StringArray ({ "PresetIndexCache", "Presets" })) << "nothing escaped the user folder";
    // Pairs with the 222-character case in the table: one x fewer and the save goes through, so
    // the two together pin the limit for single-byte characters.
    EXPECT_EQ (saveNew (juce::String::repeatedString ("x", 221)).status, SaveResult::Saved) << "the longest name that fits";
}

TEST_F (PresetManagerFixture, AStateThatFailsValidationIsNotSavedAndTheSoundKeepsItsName)
{
    makeManager();
    // A known name is set first, so a failed save that renamed the live sound would show up.
    parameters.state.setProperty ("uiPresetName", "Before", nullptr);
    // The state already holds a PARAM with this id, so one more makes a duplicate, which the check
    // before the save refuses.
    parameters.state.appendChild (juce::ValueTree ("PARAM", { { "id", "OSC1_FINE" }, { "value", 0 } }), nullptr);

    const auto result = saveNew ("Broken");
    EXPECT_EQ (result.status, SaveResult::InvalidState);
    EXPECT_EQ (result.message, "Preset state failed pre-save validation: Preset contains duplicate PARAM id 'OSC1_FINE'.");
    EXPECT_EQ (uiPresetName (parameters), "Before") << "the live sound is named only once its file is written";
    EXPECT_TRUE (test::PresetSandbox::namesIn (userFolder).isEmpty());
}

TEST_F (PresetManagerFixture, UnwritableSidecarsFailTheSaveButKeepTheStateFile)
{
    makeManager();
    // Puts a folder where the sidecar file belongs. The file inside keeps that folder from being
    // empty, so it cannot simply be replaced, while the path of the state file stays free.
    ASSERT_TRUE (userFolder.getChildFile ("Pad.orvpreset.meta.json/keep").create().wasOk());

    const auto saved = saveNew ("Pad");
    EXPECT_EQ (saved.status, SaveResult::WriteFailed);
    EXPECT_EQ (saved.message, "Could not write preset metadata.");
    EXPECT_TRUE (userFolder.getChildFile ("Pad.orvpreset").existsAsFile());
    // The save stops half way: the state file is written, so the live sound already has its name,
    // but without a sidecar the preset does not become the current record.
    EXPECT_EQ (uiPresetName (parameters), "Pad");
    EXPECT_TRUE (manager->getCurrentPreset().name.isEmpty());

    PresetInfo target;
    target.file = userFolder.getChildFile ("Pad.orvpreset");
    target.name = "Pad";
    SaveResult overwritten;
    // Overwriting meets the same blocked sidecar and fails with the same status, but its message
    // says "update" where the new save says "write".
    manager->resavePreset (target, [&] (const SaveResult& r) { overwritten = r; });
    EXPECT_EQ (overwritten.status, SaveResult::WriteFailed);
    EXPECT_EQ (overwritten.message, "Could not update preset metadata.");
}

TEST_F (PresetManagerFixture, SavingOverAUserPresetReplacesItsSoundAndKeepsWhatTheUserGaveIt)
{
    makeManager();
    setCutoff (100.0f);
    ASSERT_EQ (saveNew ("Pad").status, SaveResult::Saved);
    const auto stateFile = userFolder.getChildFile ("Pad.orvpreset");
    EXPECT_TRUE (manager->hasUserPreset ("Pad"));
    // The lookup trims the name just as saving does, so a padded name finds the file that a save
    // under it would replace.
    EXPECT_TRUE (manager->hasUserPreset (" Pad "));
    EXPECT_FALSE (manager->hasUserPreset ("Lead"));

    // The user marks it a favourite, rates it, plays it and tags it.
    const auto created = juce::Time (2001, 0, 1, 12, 0).toMilliseconds();
    auto record = readPresetSidecar (stateFile);
    record.author = "Old";
    record.favorite = true;
    record.rating = 4.0;
    record.usageCount = 17;
    record.tags.genre = juce::StringArray ({ "ambient" });
    record.tags.freeform = juce::StringArray ({ "night" });
    // A date in January 2001 (JUCE counts months from 0) lies so far back that a creation time
    // renewed by the next save could not pass for it.
    record.createdUtc = created;
    // Written straight to disk without telling the manager, so the next save has to take these
    // values from the sidecar and not from what it remembers of the first save.
    ASSERT_TRUE (writePresetSidecar (record));

    setCutoff (200.0f);
    // A name already in use is no error: the sound is replaced. Favourite, rating, usage count,
    // tags and creation time carry over from the old sidecar, while the author and the
    // modification time come from the new save.
    ASSERT_EQ (saveNew ("Pad").status, SaveResult::Saved);
    EXPECT_NEAR (test::storedParameter (readPresetStateFile (stateFile), "FILTER1_CUTOFF"), 200.0, 0.01);

    const auto sidecar = readPresetSidecar (stateFile);
    EXPECT_TRUE (sidecar.favorite);
    EXPECT_EQ (sidecar.rating, 4.0);
    EXPECT_EQ (sidecar.usageCount, 17);
    EXPECT_EQ (sidecar.tags.genre, juce::StringArray ({ "ambient" }));
    EXPECT_EQ (sidecar.tags.freeform, juce::StringArray ({ "night" }));
    EXPECT_EQ (sidecar.createdUtc, created);
    EXPECT_GT (sidecar.modifiedUtc, created);
    EXPECT_EQ (sidecar.author, "User") << "the new save's own fields are its own";
    EXPECT_TRUE (manager->getCurrentPreset().favorite);
}

//==============================================================================
TEST_F (PresetManagerFixture, DeleteRemovesOnlyWhatItMayAndRescansTheRightSource)
{
    makeManager();
    ASSERT_EQ (saveNew ("Keep").status, SaveResult::Saved);
    ASSERT_EQ (saveNew ("Other").status, SaveResult::Saved);
    const auto packFolder = product.getChildFile ("Packs/Pack A");
    ASSERT_TRUE (test::writeStateFile (packFolder.getChildFile ("Pluck.orvpreset"), test::makePresetState()));
    makeManager();   // lists the new pack
    ASSERT_NE (listed ("Pluck"), nullptr);

    // Another name deletes only the user folder's file of that name.
    manager->deletePreset ("Other");
    EXPECT_FALSE (userFolder.getChildFile ("Other.orvpreset").exists());
    EXPECT_FALSE (userFolder.getChildFile ("Other.orvpreset.meta.json").exists());
    EXPECT_TRUE (userFolder.getChildFile ("Keep.orvpreset").exists());

    // None of these may reach the pack's file while it is not the current preset: two are paths,
    // one is the pack preset's bare name, which is looked for in the user folder only, and one is
    // empty.
    for (const auto* name : { "../Packs/Pack A/Pluck", "Pack A/Pluck", "Pluck", "" })
    {
        SCOPED_TRACE (name);
        manager->deletePreset (name);
        EXPECT_TRUE (packFolder.getChildFile ("Pluck.orvpreset").exists());
    }

    // The current preset's own file goes, wherever it lies, and its own source is rescanned.
    ASSERT_TRUE (manager->loadPreset (*listed ("Pluck"), orvane::ABSlot::A));
    settle();
    // The same bare name did nothing in the loop above. It works now because the load has made
    // this pack preset the current one, so its own file is the one deleted.
    manager->deletePreset ("Pluck");
    EXPECT_FALSE (packFolder.getChildFile ("Pluck.orvpreset").exists());
    EXPECT_EQ (uiPresetName (parameters), "Init");
    settle();
    EXPECT_EQ (listed ("Pluck"), nullptr);
    EXPECT_NE (listed ("Keep"), nullptr);
}

TEST_F (PresetManagerFixture, AFactoryPresetIsNeverDeleted)
{
    // Has to exist before the manager is made, so that the first scan lists it under the factory
    // folder.
    const auto factoryFile = product.getChildFile ("FactoryPresets/Init Bass.orvpreset");
    ASSERT_TRUE (test::writeStateFile (factoryFile, test::makePresetState()));
    makeManager();

    ASSERT_TRUE (manager->loadPreset (*listed ("Init Bass"), orvane::ABSlot::A));
    // Being current is not enough here: the factory source blocks the deletion, and the live name
    // stays too instead of falling back to "Init".
    manager->deletePreset ("Init Bass");
    EXPECT_TRUE (factoryFile.existsAsFile());
    EXPECT_EQ (uiPresetName (parameters), "Init Bass");
}

TEST_F (PresetManagerFixture, MetadataUpdatesFollowTheCurrentPresetOnly)
{
    makeManager();
    ASSERT_EQ (saveNew ("A").status, SaveResult::Saved);
    // Saved last, so B is the current preset for the rest of the test.
    ASSERT_EQ (saveNew ("B").status, SaveResult::Saved);
    settle();

    auto a = *listed ("A");
    a.favorite = true;
    // An update for a preset that is not current is written to its sidecar and shows up in the
    // index after the rescan, but it leaves the current record alone.
    manager->updatePresetMetadata (a);
    EXPECT_FALSE (manager->getCurrentPreset().favorite) << "B is current";
    EXPECT_TRUE (readPresetSidecar (a.file).favorite);

    auto b = *listed ("B");
    b.rating = 5.0;
    manager->updatePresetMetadata (b);
    // The current record takes the new rating at once, without a reload or a wait for the rescan.
    EXPECT_EQ (manager->getCurrentPreset().rating, 5.0);
    EXPECT_GE (manager->getCurrentPreset().modifiedUtc, b.modifiedUtc);

    settle();
    EXPECT_TRUE (listed ("A")->favorite) << "the index was rescanned";
}

//==============================================================================
TEST_F (PresetManagerFixture, LoadRefusalsChangeOnlyTheErrorText)
{
    makeManager();
    ASSERT_EQ (saveNew ("Pad").status, SaveResult::Saved);
    settle();
    // A copy of the listed record, from which the bad records below are made by changing one field
    // each.
    const auto good = *listed ("Pad");
    auto unnamed = good;
    unnamed.name.clear();
    auto notXml = good;
    notXml.file = userFolder.getChildFile ("Text.orvpreset");
    ASSERT_TRUE (notXml.file.replaceWithText ("hello"));

    // setUp runs just before the load, and takesLease tells whether the load should get as far as
    // asking for a lease.
    struct Case { const char* what; PresetInfo record; std::function<void()> setUp; juce::String message; bool takesLease; };
    // The refused lease must stay last: nothing clears refuseLease again, and the fake remembers
    // the last reason it was asked with, so a case after it would see takesLease as true.
    const Case cases[] = {
        { "no name", unnamed, [] {}, "The selected preset file is missing or invalid.", false },
        { "a folder", [&] { auto r = good; r.file = userFolder; return r; }(), [] {}, "The selected preset file is missing or invalid.", false },
        { "not XML", notXml, [] {}, "The selected preset file could not be loaded.", false },
        { "lease refused", good, [this] { access->refuseLease = true; }, "Preset load could not acquire state authority.", true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        c.setUp();
        setCutoff (321.0f);
        const auto serialBefore = access->serial;
        juce::String error;
        EXPECT_FALSE (manager->loadPreset (c.record, orvane::ABSlot::A, &error));
        EXPECT_EQ (error, c.message);
        EXPECT_EQ (manager->getLastError(), c.message);
        EXPECT_FLOAT_EQ (cutoff(), 321.0f);
        EXPECT_TRUE (access->pushed.empty());
        EXPECT_EQ (access->lastReason == StateLeaseReason::PresetLoad, c.takesLease);
        EXPECT_EQ (access->serial, serialBefore) << "no lease granted";
    }

    EXPECT_EQ (access->lastWaitMs, PresetManager::leaseWaitMs) << "the message thread waits a bounded time";

    // This manager has no processor behind it, and its load ends with the same text as a refused
    // lease.
    makeManager (false);
    juce::String error;
    EXPECT_FALSE (manager->loadPreset (good, orvane::ABSlot::A, &error));
    EXPECT_EQ (error, "Preset load could not acquire state authority.") << "no processor, no state authority";
}

TEST_F (PresetManagerFixture, FailedAndSupersededLoadsReportAndKeepTheWayBack)
{
    makeManager();
    setCutoff (440.0f);
    ASSERT_EQ (saveNew ("Pad").status, SaveResult::Saved);
    settle();
    const auto record = *listed ("Pad");

    using Restore = FakeProcessorAccess::Restore;
    struct Case
    {
        const char* what;
        Restore restore;
        // How often the load is told that it is still current before it is told otherwise. With 1,
        // the check after the restore passes, the labels are filled in, and the next check stops
        // the load before the slot. 1000 is simply more than a load uses up.
        int currentChecks;
        juce::String message;
        // An undo step is expected only when a failed restore has already changed the sound.
        // slotFilled stands for the compare slot and the current record together, since the load
        // sets both or neither.
        bool undoStep, labelled, slotFilled;
    };

    const Case cases[] = {
        { "refused before any change", Restore::failBeforeChange, 1000, "Preset load failed at MSEG_SYNC: detail", false, false, false },
        { "failed after changing the sound", Restore::failAfterChange, 1000, "Preset load failed at MSEG_SYNC: detail", true, false, false },
        { "superseded during the restore", Restore::succeed, 0, "Preset load superseded by newer session state.", false, false, false },
        { "superseded after naming", Restore::succeed, 1, "Preset load superseded by newer session state.", false, true, false },
        { "superseded after the slot", Restore::succeed, 2, "Preset load superseded by newer session state.", false, true, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);

        // The sound before the load names no stored preset (a new manager would find it again).
        parameters.state.removeProperty ("uiPresetFile", nullptr);
        makeManager();
        // These settings come after makeManager, which also starts the counts afresh: each round
        // expects exactly one release, however many rounds went before.
        access->restore = c.restore;
        access->failureDetail = "detail";
        access->currentChecksLeft = c.currentChecks;
        setCutoff (2000.0f);

        // With all eight labels gone, finding MACRO1_LABEL afterwards shows that the load reached
        // the step that fills them in.
        for (int n = 1; n <= 8; ++n)
            parameters.state.removeProperty ("MACRO" + juce::String (n) + "_LABEL", nullptr);

        // Taken after the last change to the state, because the hash is compared with that of the
        // undo step and any later edit would make them differ.
        const auto before = access->captureUndoSnapshot();

        juce::String error;
        EXPECT_FALSE (manager->loadPreset (record, orvane::ABSlot::B, &error));
        EXPECT_EQ (error, c.message);
        EXPECT_EQ (access->releases, 1) << "the lease is released on every way out";
        EXPECT_EQ (parameters.state.hasProperty ("MACRO1_LABEL"), c.labelled);
        EXPECT_EQ (manager->getCompareSlot (orvane::ABSlot::B).state.isValid(), c.slotFilled);
        EXPECT_EQ (manager->getCurrentPreset().name == "Pad", c.slotFilled);

        // Fatal on purpose, since the check below reads the first element.
        ASSERT_EQ (access->pushed.size(), c.undoStep ? 1u : 0u);

        if (c.undoStep)
        {
            EXPECT_EQ (access->pushed[0].md5, before.md5) << "the step leads back to the sound before the load";
        }
    }
}

TEST_F (PresetManagerFixture, ASuccessfulLoadFillsLabelsNameSlotAndRecord)
{
    makeManager();
    // Saved as an empty label and removed from the live state after the save. If it is there after
    // the load, and still empty, then the preset brought it back and the default "MACRO 2" was not
    // put over it; defaults go only where a label is missing.
    parameters.state.setProperty ("MACRO2_LABEL", "", nullptr);
    ASSERT_EQ (saveNew ("Pad").status, SaveResult::Saved);
    settle();
    const auto record = *listed ("Pad");
    parameters.state.removeProperty ("MACRO2_LABEL", nullptr);

    ChangeCounter changes;
    manager->addChangeListener (&changes);
    ASSERT_TRUE (manager->loadPreset (record, orvane::ABSlot::B));

    // A ValueTree is a handle to shared data, so this is the live state itself and not a copy.
    const auto live = parameters.state;
    EXPECT_EQ (live["MACRO5_LABEL"].toString(), "MACRO 5");
    EXPECT_EQ (live["MACRO1_LABEL"].toString(), "MACRO 1");
    EXPECT_TRUE (live.hasProperty ("MACRO2_LABEL")) << "loaded from the preset, which saved it empty";
    EXPECT_EQ (live["MACRO2_LABEL"].toString(), "");
    EXPECT_EQ (uiPresetName (parameters), "Pad");
    // Loading into B also makes B the active slot, while A stays empty.
    EXPECT_EQ (manager->getActiveCompareSlot(), orvane::ABSlot::B);
    EXPECT_EQ (manager->getCompareSlot (orvane::ABSlot::B).presetName, "Pad");
    EXPECT_FALSE (manager->getCompareSlot (orvane::ABSlot::A).state.isValid());
    EXPECT_EQ (manager->getCurrentPreset().file, record.file);
    EXPECT_TRUE (manager->getLastError().isEmpty());
    EXPECT_EQ (access->releases, 1);
    EXPECT_EQ (changes.count, 0) << "change messages arrive later";
    EXPECT_TRUE (pumpMessagesUntil ([&] { return changes.count == 1; }));
    // The counter is a local, so it has to be taken off the manager's list before it goes out of
    // scope.
    manager->removeChangeListener (&changes);
}

//==============================================================================
TEST_F (PresetManagerFixture, SmallOperations)
{
    makeManager();

    ASSERT_EQ (saveNew ("Record").status, SaveResult::Saved);
    parameters.state.setProperty ("uiPresetName", "Stored", nullptr);
    EXPECT_EQ (manager->getCurrentPresetName(), "Stored") << "the state's name wins";
    // An empty name in the state counts as none, so the current record's name is next in line;
    // with no record either, the answer is "Init".
    parameters.state.setProperty ("uiPresetName", "", nullptr);
    EXPECT_EQ (manager->getCurrentPresetName(), "Record");
    manager->deletePreset ("Record");
    // Deleting the current preset writes "Init" into the state, which would hide the last
    // fallback, so the name is emptied once more.
    parameters.state.setProperty ("uiPresetName", "", nullptr);
    EXPECT_EQ (manager->getCurrentPresetName(), "Init");

    manager->storeCompareSlot (orvane::ABSlot::A, test::makePresetState(), "A");
    // An invalid tree is accepted and leaves the slot reading as empty.
    manager->storeCompareSlot (orvane::ABSlot::B, juce::ValueTree(), "B");
    EXPECT_TRUE (manager->getCompareSlot (orvane::ABSlot::A).state.isValid());
    EXPECT_EQ (manager->getCompareSlot (orvane::ABSlot::A).presetName, "A");
    EXPECT_FALSE (manager->getCompareSlot (orvane::ABSlot::B).state.isValid());

    // Every field is moved away from its default first, so the reset has something to undo in each
    // of them.
    manager->browseQueryActive = true;
    manager->browseQuery.source = PresetSourceType::Pack;
    manager->browseQuery.sort = QuerySort::Newest;
    manager->browsePackId = "Pack A";
    manager->resetBrowseQuery();
    EXPECT_FALSE (manager->browseQueryActive);
    EXPECT_EQ (manager->browseQuery.source, PresetSourceType::User);
    EXPECT_EQ (manager->browseQuery.sort, QuerySort::NameAscending);
    EXPECT_TRUE (manager->browsePackId.isEmpty());

    ChangeCounter changes;
    manager->addChangeListener (&changes);
    manager->getIndex().requestRescan (PresetSourceType::User, {});
    settle();
    EXPECT_TRUE (pumpMessagesUntil ([&] { return changes.count >= 1; })) << "the index's change reaches the manager's listeners";
    // The rescan may have caused more than one callback, so the next check counts from here and
    // not from a fixed number.
    const auto before = changes.count;
    manager->handleProcessorStateChanged();
    EXPECT_TRUE (pumpMessagesUntil ([&] { return changes.count > before; }));
    manager->removeChangeListener (&changes);
}

//==============================================================================
TEST_F (PresetManagerFixture, SaveOverwriteAndDeleteTouchOnlyTheirOwnRecord)
{
    makeManager();

    for (const auto* name : { "A", "B", "C" })
        ASSERT_EQ (saveNew (name).status, SaveResult::Saved);

    auto& index = manager->getIndex();
    const auto generation = index.getGeneration();
    // A mark made by hand on A alone. Scanning or validating A again would replace it, so finding
    // it at the end proves that the record was left as it was.
    index.setValidation (userFolder.getChildFile ("A.orvpreset"), PresetValidationStatus::Invalid, "marked");
    juce::StringArray read;
    // Notes each preset state file that the index reads and then reads it as usual. Sidecars end
    // in .meta.json and are not noted, so the list names only the presets whose sound was opened.
    index.setFileReader ([&read] (const juce::File& f, int64_t maxBytes)
    {
        if (f.getFileName().endsWith (".orvpreset"))
            read.add (f.getFileNameWithoutExtension());

        return platform::readRegularFile (f, maxBytes);
    });

    ASSERT_EQ (saveNew ("D").status, SaveResult::Saved);
    EXPECT_EQ (read, juce::StringArray ({ "D" }));
    ASSERT_NE (listed ("D"), nullptr);
    EXPECT_EQ (listed ("D")->validationStatus, PresetValidationStatus::Valid) << "the staged save validated it in full";

    read.clear();
    setCutoff (880.0f);
    SaveResult overwritten;
    manager->resavePreset (*listed ("B"), [&] (const SaveResult& r) { overwritten = r; });
    ASSERT_EQ (overwritten.status, SaveResult::Saved);
    EXPECT_EQ (read, juce::StringArray ({ "B" }));

    read.clear();
    // Taking a record out of the list needs no file, so nothing at all may be read here.
    manager->deletePreset ("C");
    EXPECT_TRUE (read.isEmpty());
    EXPECT_EQ (listed ("C"), nullptr);

    juce::StringArray names;

    // Left unsorted, unlike the pack names earlier, because the order is what counts: B keeps its
    // place after the overwrite, C drops out and D stands last.
    for (const auto& r : index.getPresets())
        names.add (r.name);

    EXPECT_EQ (names, juce::StringArray ({ "A", "B", "D" })) << "in place, the new one at the end";
    EXPECT_EQ (listed ("A")->validationMessage, "marked") << "the other records are untouched";
    EXPECT_EQ (index.getGeneration(), generation) << "no rescan";
    EXPECT_FALSE (index.hasScanThread());
}

TEST_F (PresetManagerFixture, ALoadValidatesInFullAndAPresetThatFailsIsMarkedAndNotLoaded)
{
    auto state = test::makePresetState (500.0f);
    // The file stays well formed and passes the scan; only the full validation looks at this
    // version and refuses 99.
    state.getChildWithName ("NoteDNA").setProperty ("version", 99, nullptr);
    ASSERT_TRUE (test::writeStateFile (userFolder.getChildFile ("Odd.orvpreset"), state));
    makeManager();
    ASSERT_NE (listed ("Odd"), nullptr);
    EXPECT_EQ (listed ("Odd")->validationStatus, PresetValidationStatus::Unchecked) << "the scan's checks pass";

    setCutoff (321.0f);
    juce::String error;
    // The full validation runs before a lease is asked for, so a refusal touches neither sound nor
    // undo history. Its verdict stays on the listed record, which goes from Unchecked to Invalid
    // with the same text the caller gets.
    EXPECT_FALSE (manager->loadPreset (*listed ("Odd"), orvane::ABSlot::A, &error));
    EXPECT_EQ (error, "Note DNA compile: unsupported schema version 99.");
    EXPECT_EQ (listed ("Odd")->validationStatus, PresetValidationStatus::Invalid);
    EXPECT_EQ (listed ("Odd")->validationMessage, error);
    EXPECT_FLOAT_EQ (cutoff(), 321.0f);
    EXPECT_TRUE (access->pushed.empty());
    EXPECT_EQ (access->serial, 0u) << "no lease was taken";
}
