/*
 * Runs a PresetIndex over real folders in a sandbox and checks what its scans list, read, cache
 * and drop. A scan works on its own thread and its result is merged through the message loop, so a
 * test starts it, pumps messages and only then looks at the records. The fixture's index reports
 * merges to a counting listener, while the cache tests build further indexes over the same folders
 * to play a restart. A counting file reader tells records that were read from disk apart from
 * those that came from the cache.
 */
#include "Presets/PresetIndex.h"
#include "Presets/PresetSidecar.h"

#include "PresetTestSupport.h"
#include "Support/MessagePump.h"

#include <gtest/gtest.h>

#include <map>

using namespace orvane;

namespace
{
// Counts the change messages. scanAndWait compares the count from before a scan with the current
// one to know that a merge has arrived.
struct ChangeCounter final : PresetIndex::Listener
{
    int count = 0;
    void presetRecordsChanged() override { ++count; }
};

/** A file reader that counts what it reads, by file name. */
struct CountingReader
{
    // Keyed by the bare file name, so files of the same name in two folders share one count. There
    // is no lock: the tests look at it or clear it when no scan is running.
    std::map<juce::String, int> reads;

    PresetFileReader reader()
    {
        // The returned function keeps a pointer to this object, so the counter has to outlive the
        // last read of an index that was given it.
        return [this] (const juce::File& file, int64_t maxBytes)
        {
            ++reads[file.getFileName()];
            return platform::readRegularFile (file, maxBytes);
        };
    }

    /** The state files read, by preset name, sorted. */
    juce::StringArray statesRead() const
    {
        juce::StringArray names;

        // The map iterates in key order, which is what makes the result sorted. Sidecars end in
        // .meta.json and are skipped, and a file read twice still appears once.
        for (const auto& [name, count] : reads)
            if (name.endsWith (".orvpreset"))
                names.add (name.upToLastOccurrenceOf (".orvpreset", false, false));

        return names;
    }
};

// Four empty roots, an index set to scan them and a listener on it. Nothing is scanned until a
// test asks, so a test can first fill the folders.
struct PresetIndexTest : ::testing::Test
{
    // Declared first, so that the folders below can be made from it and the index is destroyed
    // before it.
    test::PresetSandbox box;
    juce::File factory = box.folder ("FactoryPresets");
    juce::File user = box.folder ("Presets");
    juce::File packA = box.folder ("Packs/Pack A");
    juce::File packB = box.folder ("Packs/Pack B");

    PresetIndex index;
    ChangeCounter changes;

    PresetIndexTest()
    {
        index.setRoots (factory, user, { packA, packB });
        index.addListener (&changes);
    }

    // changes is declared after index and so is destroyed first; the listener has to leave the
    // index before that.
    ~PresetIndexTest() override { index.removeListener (&changes); }

    // Writing a name again replaces its file. A different cutoff changes the stored text, which
    // the cache test uses to change a file's size.
    static void addPreset (const juce::File& folder, const juce::String& name, float cutoff = 1000.0f)
    {
        ASSERT_TRUE (test::writeStateFile (folder.getChildFile (name + ".orvpreset"), test::makePresetState (cutoff)));
    }

    /** Starts the scan and waits for its merge. */
    void scanAndWait (const std::function<void()>& start)
    {
        // Taken before the start, so that an earlier merge is not mistaken for this one. Both
        // conditions are needed: the message shows that results were merged, and the missing
        // thread shows that no scan is still at work.
        const auto before = changes.count;
        start();
        ASSERT_TRUE (test::pumpMessagesUntil ([&] { return changes.count > before && ! index.hasScanThread(); }));
    }

    // Sorted, for comparing two indexes or a whole set of rows where the order of the files on
    // disk should not matter.
    static juce::StringArray listing (const PresetIndex& i)
    {
        juce::StringArray rows;

        for (const auto& r : i.getPresets())
            rows.add (presetSourceToString (r.source) + "/" + r.packId + "/" + r.name);

        rows.sort (false);
        return rows;
    }

    // Unsorted, in the order the index holds its records. Tests that check where a rescan puts its
    // records need this one.
    juce::StringArray listing() const
    {
        juce::StringArray rows;

        for (const auto& r : index.getPresets())
            rows.add (presetSourceToString (r.source) + "/" + r.packId + "/" + r.name);

        return rows;
    }

    /** A new index over the fixture's roots, as after a restart, keeping its cache in the box. */
    std::unique_ptr<PresetIndex> restarted (CountingReader& counter) const
    {
        auto i = std::make_unique<PresetIndex>();
        // Roots, cache folder and reader are set before the scan starts, so the scan already uses
        // the cache and its reads are counted.
        i->setRoots (factory, user, { packA, packB });
        i->setCacheFolder (box.root.getChildFile ("Cache"));
        i->setFileReader (counter.reader());
        i->startFullScan();
        // The fixture's change counter does not listen to this index, so the end of the scan
        // thread is what is waited for.
        EXPECT_TRUE (test::pumpMessagesUntil ([&] { return ! i->hasScanThread(); }));
        return i;
    }

    // Gives the first record of that name, or null. The pointer goes into the index's own records,
    // so use it before the next scan or update replaces them.
    const PresetInfo* find (const juce::String& name) const
    {
        for (const auto& r : index.getPresets())
            if (r.name == name)
                return &r;

        return nullptr;
    }
};
} // namespace

TEST_F (PresetIndexTest, AFullScanListsEveryRootWithItsSourceAndStatus)
{
    addPreset (factory, "Init Bass");
    addPreset (user, "Mine");
    addPreset (user, ".Hidden");
    // Expected to be missing from the list: a root's subfolders are not searched, while the name
    // with a leading dot above is listed.
    addPreset (user.getChildFile ("Sub"), "Nested");
    addPreset (packA, "Pluck");
    addPreset (packB, "Lead");
    // Three kinds of bad content, each still listed under its file name. A cut-off tag and an
    // empty file do not parse and become Unreadable; a well-formed document with the wrong root
    // parses and becomes Invalid.
    ASSERT_TRUE (user.getChildFile ("Broken.orvpreset").replaceWithText ("<PARAMS_V2"));
    ASSERT_TRUE (user.getChildFile ("Wrong.orvpreset").replaceWithText ("<PARAMS_V3/>"));
    ASSERT_TRUE (user.getChildFile ("Empty.orvpreset").create().wasOk());
    ASSERT_TRUE (user.getChildFile ("Empty.orvpreset.meta.json").create().wasOk());
    ASSERT_TRUE (user.getChildFile ("Left.orvpreset.1a2b.staged").replaceWithText ("<PARAMS_V2/>"));
    // The name in this sidecar is taken over, so Mine is listed as My Sound, but its pack and
    // source contradict the folder and must lose.
    ASSERT_TRUE (user.getChildFile ("Mine.orvpreset.meta.json").replaceWithText (R"({"name": "My Sound", "packId": "Pack A", "source": "Factory"})"));

    scanAndWait ([&] { index.startFullScan(); });

    auto rows = listing();
    ASSERT_EQ (rows.size(), 8) << rows.joinIntoString (", ");
    // The factory record is checked by its position before the rest is sorted, because the sort
    // would hide whether it came first.
    EXPECT_EQ (rows[0], "Factory/FactoryCore/Init Bass");
    rows.removeRange (0, 1);
    rows.sort (false);
    EXPECT_EQ (rows, juce::StringArray ({ "Pack/Pack A/Pluck", "Pack/Pack B/Lead", "User/User/.Hidden", "User/User/Broken",
                                          "User/User/Empty", "User/User/My Sound", "User/User/Wrong" }))
        << "the scanned root decides source and pack, whatever the sidecar says";

    EXPECT_EQ (find ("My Sound")->validationStatus, PresetValidationStatus::Unchecked) << "validated in full when loaded";
    EXPECT_TRUE (find ("My Sound")->validationMessage.isEmpty());
    EXPECT_EQ (find ("Broken")->validationStatus, PresetValidationStatus::Unreadable);
    EXPECT_EQ (find ("Broken")->validationMessage, "Preset XML could not be parsed.");
    EXPECT_EQ (find ("Empty")->validationStatus, PresetValidationStatus::Unreadable) << "an empty file is no state";
    EXPECT_EQ (find ("Empty")->validationMessage, "Preset XML could not be parsed.");
    EXPECT_EQ (find ("Wrong")->validationStatus, PresetValidationStatus::Invalid);
    EXPECT_EQ (find ("Wrong")->validationMessage, "Preset state root is 'PARAMS_V3', expected 'PARAMS_V2'.");
    EXPECT_EQ (index.getGeneration(), 1);
}

TEST_F (PresetIndexTest, AScanRemovesTheStagedFilesOfSavesLeftOverAMinuteAgo)
{
    addPreset (user, "Pad");
    addPreset (packA, "Pluck");
    // Saves leave their staged files for good once they are a minute old.
    const auto longAgo = juce::Time::getCurrentTime() - juce::RelativeTime::minutes (2);

    // stale moves the file's time back past the minute; removed is what the scan should do with
    // it. Removal takes three things together: the name of a staged save, a place directly in a
    // scanned folder, and the age.
    struct Case
    {
        juce::File file;
        bool stale;
        bool removed;
    };
    const Case cases[] = {
        { user.getChildFile ("Pad.orvpreset.1a2b3c4d.staged"), true, true },
        { user.getChildFile (".Hidden.orvpreset.ff.staged"), true, true },
        { packA.getChildFile ("Pluck.orvpreset.7e.staged"), true, true },
        { user.getChildFile ("Pad.orvpreset.5f6e.staged"), false, false },   // a save may be writing it
        { user.getChildFile ("Notes.staged"), true, false },                 // not a staged save
        { user.getChildFile ("Sub/Deep.orvpreset.9a.staged"), true, false }, // not in a listed folder
    };

    for (const auto& c : cases)
    {
        ASSERT_TRUE (c.file.getParentDirectory().createDirectory().wasOk());
        ASSERT_TRUE (c.file.replaceWithText ("<PARAMS_V2/>"));

        if (c.stale)
        {
            // Set after the text is written, since writing gives the file the current time again.
            ASSERT_TRUE (c.file.setLastModificationTime (longAgo));
        }
    }

    scanAndWait ([&] { index.startFullScan(); });

    for (const auto& c : cases)
        EXPECT_EQ (c.file.existsAsFile(), ! c.removed) << c.file.getFileName();

    // Neither the leftovers that stayed nor those that were removed may show up as presets.
    EXPECT_EQ (listing (index), juce::StringArray ({ "Pack/Pack A/Pluck", "User/User/Pad" }));
}

TEST_F (PresetIndexTest, RescansReplaceOnlyTheirOwnSource)
{
    addPreset (factory, "F1");
    addPreset (user, "U1");
    addPreset (user, "U2");
    addPreset (packA, "A1");
    addPreset (packB, "B1");
    scanAndWait ([&] { index.startFullScan(); });
    ASSERT_EQ (listing().size(), 5);

    ASSERT_TRUE (user.getChildFile ("U1.orvpreset").deleteFile());
    addPreset (packA, "A2");
    scanAndWait ([&] { index.requestRescan (PresetSourceType::User, {}); });

    // A rescan takes out the records of its own source and appends the new ones. From F1, U1, U2,
    // A1, B1 the user rescan gives F1, A1, B1, U2.
    auto rows = listing();
    ASSERT_EQ (rows.size(), 4) << rows.joinIntoString (", ");
    EXPECT_EQ (rows[0], "Factory/FactoryCore/F1");
    EXPECT_EQ (rows[3], "User/User/U2") << "the user records move to the end; A2 is not listed yet";
    EXPECT_FALSE (rows.contains ("Pack/Pack A/A2"));

    // The same step for one pack: A1 leaves, F1, B1, U2 close up, and A1 and A2 go to the end. B1
    // is therefore at index 1, and a rescan that treated both packs as one would have moved it.
    scanAndWait ([&] { index.requestRescan (PresetSourceType::Pack, "Pack A"); });
    rows = listing();
    EXPECT_EQ (rows.size(), 5) << rows.joinIntoString (", ");
    EXPECT_EQ (rows.indexOf ("Pack/Pack B/B1"), 1) << "the other pack stays in its place, once";
    EXPECT_TRUE (rows.contains ("Pack/Pack A/A1") && rows.contains ("Pack/Pack A/A2"));
}

TEST_F (PresetIndexTest, FavoritesAndRecentsStartNoScan)
{
    for (auto source : { PresetSourceType::Favorites, PresetSourceType::Recents })
    {
        // These two sources have no folder of their own to scan, so the request must return
        // without raising the generation or starting a thread.
        index.requestRescan (source, {});
        EXPECT_EQ (index.getGeneration(), 0);
        EXPECT_FALSE (index.hasScanThread());
    }
}

TEST_F (PresetIndexTest, ANewerRequestDropsTheResultsOfTheOneBeforeAndListsWhatItWasToList)
{
    addPreset (factory, "F1");
    addPreset (user, "U1");
    addPreset (packA, "A1");

    // Neither result is delivered before the second request: the full scan's never arrives,
    // and the rescan of one source that stopped it lists every source in its place.
    index.startFullScan();
    scanAndWait ([&] { index.requestRescan (PresetSourceType::User, {}); });

    EXPECT_EQ (listing(), juce::StringArray ({ "Factory/FactoryCore/F1", "User/User/U1", "Pack/Pack A/A1" }));
    // The generation counts the scans started, not those merged: two were started here and one was
    // merged.
    EXPECT_EQ (index.getGeneration(), 2);
    EXPECT_EQ (changes.count, 1) << "one merge, one change message";

    // Two rescans of different sources: the second covers both.
    addPreset (user, "U2");
    addPreset (packA, "A2");
    // No messages are pumped between the two requests, so this one cannot merge even if its thread
    // is already done.
    index.requestRescan (PresetSourceType::User, {});
    scanAndWait ([&] { index.requestRescan (PresetSourceType::Pack, "Pack A"); });
    EXPECT_TRUE (listing().contains ("User/User/U2") && listing().contains ("Pack/Pack A/A2")) << listing().joinIntoString (", ");

    // Once a scan has merged, the next rescan stays with its own source.
    addPreset (user, "U3");
    addPreset (factory, "F2");
    // F2 was written but belongs to the factory root. If the widened scope of the earlier requests
    // were still remembered, it would be listed now.
    scanAndWait ([&] { index.requestRescan (PresetSourceType::User, {}); });
    EXPECT_TRUE (listing().contains ("User/User/U3"));
    EXPECT_FALSE (listing().contains ("Factory/FactoryCore/F2"));
}

TEST_F (PresetIndexTest, AScanStopsBetweenFilesWhenAskedAndAnIndexGoneDropsItsResults)
{
    for (int i = 0; i < 5; ++i)
        addPreset (user, "P" + juce::String (i));

    PresetIndex::ScanRequest request;
    request.kind = PresetIndex::ScanRequest::Rescan;
    request.userRoot = user;
    int asked = 0;
    // The callback says no three times and yes on the fourth call. Two records come of it, so one
    // of the three calls was made without a record following.
    const auto found = PresetIndex::scan (request, [&] { return ++asked > 3; });
    EXPECT_EQ (found.size(), 2u) << "stops as soon as it is told, keeping what it has";

    {
        PresetIndex shortLived;
        shortLived.setRoots (factory, user, {});
        // The index goes out of scope right away, with its scan still running or its result still
        // waiting in the message queue.
        shortLived.startFullScan();
    }

    // The condition never becomes true, so this pumps for the whole limit and gives a late message
    // the time to arrive.
    EXPECT_FALSE (test::pumpMessagesUntil ([] { return false; }, 50)) << "its late message finds no index and is dropped";
}

//==============================================================================
TEST_F (PresetIndexTest, TheCacheSurvivesARestartAndOnlyFilesChangedBehindItAreReadAgain)
{
    for (const auto* name : { "A", "B", "C", "D" })
        addPreset (user, name);

    addPreset (packA, "P");
    CountingReader counter;
    // The first start finds no cache, so it reads all five states and writes the cache that the
    // later starts depend on.
    const auto before = listing (*restarted (counter));
    EXPECT_EQ (counter.statesRead(), juce::StringArray ({ "A", "B", "C", "D", "P" }));

    counter.reads.clear();
    auto warm = restarted (counter);
    EXPECT_EQ (listing (*warm), before);
    EXPECT_TRUE (counter.statesRead().isEmpty()) << "every record came from the cache";

    const auto fileOf = [&] (const juce::String& name) { return user.getChildFile (name + ".orvpreset"); };
    const auto sizeOfC = fileOf ("C").getSize();
    // Only the time changes here, the content and size stay. Ten seconds is well above the time
    // resolution of common file systems.
    ASSERT_TRUE (fileOf ("B").setLastModificationTime (fileOf ("B").getLastModificationTime() + juce::RelativeTime::seconds (10)));
    // The longer number makes the file longer. The assertion below makes sure of that, so the
    // change shows even if the new time equals the old one.
    addPreset (user, "C", 123456.0f);
    ASSERT_NE (fileOf ("C").getSize(), sizeOfC);
    ASSERT_TRUE (fileOf ("D").deleteFile());
    addPreset (user, "E");
    PresetInfo renamed;
    renamed.file = packA.getChildFile ("P.orvpreset");
    renamed.name = "Renamed";
    // P's state file is left alone and only gains a sidecar; its cached record must be given up
    // all the same, or the new name would not appear.
    ASSERT_TRUE (writePresetSidecar (renamed));

    counter.reads.clear();
    auto changed = restarted (counter);
    EXPECT_EQ (counter.statesRead(), juce::StringArray ({ "B", "C", "E", "P" }))
        << "same size and a new time, a new size, a new file and a new sidecar are read; the rest is not";
    EXPECT_EQ (listing (*changed), juce::StringArray ({ "Pack/Pack A/Renamed", "User/User/A", "User/User/B", "User/User/C", "User/User/E" }))
        << "the deleted file left the list";

    counter.reads.clear();
    // One more start shows that the mixed result, partly cached and partly read, was stored as a
    // whole.
    EXPECT_EQ (listing (*restarted (counter)), listing (*changed));
    EXPECT_TRUE (counter.statesRead().isEmpty()) << "the cache was written again";
}

TEST_F (PresetIndexTest, ADamagedCacheIsIgnoredAndRebuilt)
{
    addPreset (user, "A");
    addPreset (user, "B");
    CountingReader counter;
    const auto good = listing (*restarted (counter));
    // Takes the cache file of the user root by its name pattern; the restart above must have
    // written it, or there is no first element.
    const auto cacheFile = box.root.getChildFile ("Cache").findChildFiles (juce::File::findFiles, false, "User-*.json")[0];
    const auto text = cacheFile.loadFileAsString();
    const auto versionText = "\"version\": " + juce::String (presetcache::version) + ",";
    // The damages below replace this exact text, spaces included. If the format of the cache
    // changes, the test stops here and not at a puzzling later check.
    ASSERT_TRUE (text.contains (versionText));

    // Each entry spoils the cache in one way. The deep nesting follows a correct version, so it
    // gets past a check of the version alone, and the bad entry spoils one record of two, yet both
    // presets must be read again: a cache is used whole or not at all.
    const std::pair<const char*, juce::String> damages[] = {
        { "truncated", text.substring (0, text.length() / 2) },
        { "not JSON", "{" + versionText + " \"records\": [" + juce::String::repeatedString ("[", 100000) },
        { "another version", text.replaceFirstOccurrenceOf (versionText, "\"version\": " + juce::String (presetcache::version + 1) + ",") },
        { "another folder", text.replace (user.getFullPathName(), packB.getFullPathName()) },
        { "a bad entry", text.replaceFirstOccurrenceOf ("\"status\": 0", "\"status\": 9") },
        { "empty", {} },
    };

    for (const auto& [what, damaged] : damages)
    {
        SCOPED_TRACE (what);
        ASSERT_TRUE (cacheFile.replaceWithText (damaged));
        counter.reads.clear();
        EXPECT_EQ (listing (*restarted (counter)), good);
        EXPECT_EQ (counter.statesRead(), juce::StringArray ({ "A", "B" })) << "nothing was taken from it";

        counter.reads.clear();
        // The start above had to read the files and store them anew; this one must find everything
        // in the new cache.
        restarted (counter);
        EXPECT_TRUE (counter.statesRead().isEmpty()) << "and it was rebuilt";
    }
}

TEST_F (PresetIndexTest, OneFileIsReadWhenItsRecordIsUpdated)
{
    addPreset (user, "A");
    addPreset (user, "B");
    scanAndWait ([&] { index.startFullScan(); });
    const auto generation = index.getGeneration();
    // A scan leaves a good preset Unchecked, so Valid works as a marker: if A were scanned again
    // further down, the marker would be gone.
    index.setValidation (user.getChildFile ("A.orvpreset"), PresetValidationStatus::Valid, {});
    CountingReader counter;
    // Installed after the first scan, so it counts just the reads that the single-record updates
    // cause.
    index.setFileReader (counter.reader());

    PresetQuery everything;
    everything.allSources = true;
    // Held across the three updates below to show that they do not reach into a list already
    // handed out.
    const auto listBefore = index.filterPresets (everything);

    addPreset (user, "C");
    index.updateRecord (user.getChildFile ("C.orvpreset"), PresetSourceType::User, "User");
    index.removeRecord (user.getChildFile ("B.orvpreset"));
    index.setValidation (user.getChildFile ("A.orvpreset"), PresetValidationStatus::Invalid, "later");

    ASSERT_EQ (listBefore.size(), 2u) << "a list a query returned keeps the records as they were";
    EXPECT_EQ (listBefore[0].name + listBefore[1].name, "AB");
    EXPECT_EQ (listBefore[0].validationStatus, PresetValidationStatus::Valid);
    index.setValidation (user.getChildFile ("A.orvpreset"), PresetValidationStatus::Valid, {});

    EXPECT_EQ (listing(), juce::StringArray ({ "User/User/A", "User/User/C" }));
    EXPECT_EQ (counter.statesRead(), juce::StringArray ({ "C" }));
    EXPECT_EQ (find ("A")->validationStatus, PresetValidationStatus::Valid) << "the other records are untouched";
    EXPECT_EQ (index.getGeneration(), generation) << "no scan";

    // A touch made while a scan runs is made again after the scan's merge.
    index.startFullScan();
    // The running scan may have seen A already, and its merge would then bring the deleted preset
    // back. The removal has to be remembered and repeated on the merged records.
    ASSERT_TRUE (user.getChildFile ("A.orvpreset").deleteFile());
    index.removeRecord (user.getChildFile ("A.orvpreset"));
    ASSERT_TRUE (test::pumpMessagesUntil ([&] { return ! index.hasScanThread(); }));
    EXPECT_EQ (find ("A"), nullptr);
}

TEST_F (PresetIndexTest, LargeQueriesAreAnsweredOffTheMessageThreadAndTheNewestWins)
{
    for (const auto* name : { "Alpha", "Beta", "Gamma" })
        addPreset (user, name);

    scanAndWait ([&] { index.startFullScan(); });
    // Three records are above this limit, so the queries go to the background; the limit of 100
    // further down brings them back to an immediate answer.
    index.setAsyncFilterRecords (1);

    const auto query = [] (const char* text)
    {
        PresetQuery q;
        q.searchText = text;
        return q;
    };

    juce::StringArray answers;
    // Makes a callback that notes its label and the names it got, so one list shows which queries
    // were answered, in what order and with what.
    const auto answer = [&answers] (const char* what)
    {
        return [&answers, what] (PresetList result)
        {
            juce::StringArray names;

            for (const auto& r : result)
                names.add (r.name);

            answers.add (juce::String (what) + ":" + names.joinIntoString (","));
        };
    };

    index.filterPresetsAsync (query ("a"), answer ("first"));
    index.filterPresetsAsync (query ("a"), answer ("second"));
    EXPECT_TRUE (answers.isEmpty()) << "not on the message thread";
    // All three names contain an a, so a result taken from the records at the time of the query
    // would still hold Beta.
    index.removeRecord (user.getChildFile ("Beta.orvpreset"));
    ASSERT_TRUE (test::pumpMessagesUntil ([&] { return ! answers.isEmpty(); }));
    // Pumps on for a while, so that an answer to the first query would be seen if it came late.
    test::pumpMessagesUntil ([] { return false; }, 50);
    EXPECT_EQ (answers, juce::StringArray ({ "second:Alpha,Gamma" })) << "only the newest, over the records as they are now";

    index.setAsyncFilterRecords (100);
    index.filterPresetsAsync (query ("gam"), answer ("small"));
    // Checked without pumping: the callback must have run before filterPresetsAsync returned.
    EXPECT_EQ (answers[1], "small:Gamma") << "a small index answers at once";
}
