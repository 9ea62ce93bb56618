/*
 * Runs the updater's saved state through real files: saving and merging, reading defective or
 * hostile content as defaults, and two threads saving at once. Each test builds a StateFolder,
 * whose services point the application-data folder into a unique temporary directory, so the state
 * file lands there. Saves pass three optionals, where an absent one keeps the stored value, and
 * the next load is compared with the state expected from the merge.
 */
#include "Updater/UpdaterStateFile.h"
#include "Support/HostileJson.h"
#include "Support/SmallStackThread.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <thread>

using namespace fernquartz::updater;

namespace
{
    struct StateFolder
    {
        // Only root is created here. The folders below it are left to write() or to the code under
        // test, which must make them on the first save. The Uuid keeps two fixtures alive at the
        // same time apart.
        StateFolder()
        {
            root = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("updater-state-" + juce::Uuid().toString());
            root.createDirectory();
            services = makeDefaultServices();
            // The lambda holds its own copy of root, so it stays valid wherever the services are
            // copied.
            services.appDataFolder = [r = root] { return r.getChildFile ("Fernquartz"); };
            configuration = makeUpdaterConfiguration();
        }

        ~StateFolder() { root.deleteRecursively(); }

        juce::File file() const { return getUpdaterStateFile (services, configuration); }

        // Plants raw text without going through saveUpdaterState, so a test can set up content
        // that a save would not produce. The parent folder may not exist yet when no save has run.
        void write (const juce::String& text) const
        {
            file().getParentDirectory().createDirectory();
            file().replaceWithText (text);
        }

        // Success is judged by the callback alone: written stays false when saveUpdaterState
        // returns without calling it. The callback refers to a local, so it has to run before that
        // return.
        bool save (std::optional<int64_t> time, std::optional<std::string> skipped, std::optional<std::string> notified) const
        {
            bool written = false;
            saveUpdaterState (services, configuration, time, skipped, notified, [&] (const UpdaterState&) { written = true; });
            return written;
        }

        juce::File root;
        UpdaterServices services;
        UpdaterConfiguration configuration;
    };
} // namespace

TEST (UpdaterStateFile, RoundTripAndMerge)
{
    StateFolder folder;
    EXPECT_EQ (folder.file(), folder.root.getChildFile ("Fernquartz/orvane/updater-state-v1.json"));
    EXPECT_EQ (loadUpdaterState (folder.services, folder.configuration), UpdaterState()) << "no file yet";

    UpdaterState written;
    saveUpdaterState (folder.services, folder.configuration, 1700000000, std::string ("2.4.0"), std::string ("2.4.0"),
                      [&] (const UpdaterState& s) { written = s; });
    EXPECT_EQ (written, (UpdaterState { 1700000000, "2.4.0", "2.4.0" }));
    EXPECT_EQ (loadUpdaterState (folder.services, folder.configuration), written);

    const auto text = folder.file().loadFileAsString();
    // The check is for either character anywhere, so even a trailing line break would fail.
    EXPECT_FALSE (text.containsAnyOf ("\r\n")) << "one line";
    EXPECT_LT (text.indexOf ("schemaVersion"), text.indexOf ("lastSuccessfulAutomaticCheck"));
    EXPECT_LT (text.indexOf ("lastSuccessfulAutomaticCheck"), text.indexOf ("skippedVersion"));
    EXPECT_LT (text.indexOf ("skippedVersion"), text.indexOf ("notifiedVersion"));

    // The save still reports a write although its time loses: of 1700000000 and 1600000000 the
    // larger is kept.
    EXPECT_TRUE (folder.save (1600000000, std::nullopt, std::nullopt));
    EXPECT_EQ (loadUpdaterState (folder.services, folder.configuration).lastSuccessfulAutomaticCheck, 1700000000) << "an older time never wins";

    // An empty string is a value and clears the skipped version, while nullopt leaves the notified
    // "2.4.0" as it was.
    EXPECT_TRUE (folder.save (std::nullopt, std::string(), std::nullopt));
    EXPECT_EQ (loadUpdaterState (folder.services, folder.configuration), (UpdaterState { 1700000000, "", "2.4.0" })) << "Resume Notifications";

    // A temporary file a killed writer left behind changes nothing.
    folder.file().getSiblingFile (".updater-state-v1-0123456789abcdef0123456789abcdef.tmp").replaceWithText ("{");
    EXPECT_TRUE (folder.save (std::nullopt, std::nullopt, std::string ("2.5.0")));
    EXPECT_EQ (loadUpdaterState (folder.services, folder.configuration), (UpdaterState { 1700000000, "", "2.5.0" }));
}

TEST (UpdaterStateFile, DefectsCountAsAbsent)
{
    struct Case { const char* text; UpdaterState expected; };

    // The schema version must be the integer 1: with 2, "1", 1.0 or none, even well-formed members
    // beside it are ignored. Member order and the unknown member "other" do not matter. A time
    // must be a non-negative integer, so 1.7e9 and a quoted number give 0. A version needs three
    // parts, so "2.4" is refused while "2.4.0-beta.1" passes.
    const Case cases[] {
        { R"({"schemaVersion":1,"lastSuccessfulAutomaticCheck":0,"skippedVersion":"","notifiedVersion":""})", {} },
        { R"({"notifiedVersion":"2.4.0","schemaVersion":1,"other":true,"lastSuccessfulAutomaticCheck":5})", { 5, "", "2.4.0" } },
        { R"({"schemaVersion":2,"lastSuccessfulAutomaticCheck":5,"skippedVersion":"2.4.0"})", {} },
        { R"({"schemaVersion":"1","lastSuccessfulAutomaticCheck":5,"skippedVersion":"2.4.0"})", {} },
        { R"({"schemaVersion":1.0,"lastSuccessfulAutomaticCheck":5,"skippedVersion":"2.4.0"})", {} },
        { R"({"lastSuccessfulAutomaticCheck":5})", {} },
        { R"({"schemaVersion":1,"lastSuccessfulAutomaticCheck":-5})", {} },
        { R"({"schemaVersion":1,"lastSuccessfulAutomaticCheck":"1700000000"})", {} },
        { R"({"schemaVersion":1,"lastSuccessfulAutomaticCheck":1.7e9})", {} },
        { R"({"schemaVersion":1,"skippedVersion":"2.4","notifiedVersion":240})", {} },
        { R"({"schemaVersion":1,"skippedVersion":"2.4.0-beta.1"})", { 0, "2.4.0-beta.1", "" } },
        { "{", {} }, { "[1]", {} }, { "", {} }, { "\xff\xfe", {} },
    };

    StateFolder folder;

    for (const auto& c : cases)
    {
        folder.write (c.text);
        EXPECT_EQ (loadUpdaterState (folder.services, folder.configuration), c.expected) << c.text;
    }

    // The next write replaces a defective file with a valid one, merged from the defaults.
    folder.write (R"({"schemaVersion":2,"skippedVersion":"9.9.9"})");
    // The "9.9.9" of the refused file must not leak into the merge: the skipped version comes out
    // empty and only the notified version just passed is set.
    EXPECT_TRUE (folder.save (std::nullopt, std::nullopt, std::string ("2.4.0")));
    EXPECT_EQ (loadUpdaterState (folder.services, folder.configuration), (UpdaterState { 0, "", "2.4.0" }));

    // A folder in place of the file reads as absent; a state folder that cannot be made writes nothing.
    folder.file().deleteFile();
    folder.file().createDirectory();
    EXPECT_EQ (loadUpdaterState (folder.services, folder.configuration), UpdaterState());

    StateFolder blocked;
    // A plain file takes the name of the folder, so nothing can be created below it and the save
    // must end without its callback.
    blocked.root.getChildFile ("Fernquartz").replaceWithText ("a file where the folder belongs");
    EXPECT_FALSE (blocked.save (5, std::nullopt, std::nullopt));
}

// Any program of the user may write the file: whatever it holds, reading it never crashes
// (on a small stack) and anything refused is the default state.
TEST (UpdaterStateFile, HostileFilesGiveTheDefaultState)
{
    StateFolder folder;
    // The two fragments passed below occur in this text exactly as spelled, with the space after
    // each colon. Keep them in step when changing it.
    const std::string valid = R"({"schemaVersion": 1, "lastSuccessfulAutomaticCheck": 1700000000, "skippedVersion": "2.4.0", "notifiedVersion": "2.4.0"})";
    auto files = orvane::test::hostileJsonDocuments (valid, "\"schemaVersion\": 1", "\"skippedVersion\": \"");

    // The size limit: 64 KiB are read, a byte more is not.
    for (const auto size : { 65536, 65537 })
        files.push_back ({ size == 65536 ? "64 KiB" : "64 KiB and a byte", valid + std::string ((size_t) size - valid.size(), ' ') });

    // One result per file, in the same order, so states[i] belongs to files[i]. The comparisons
    // wait until the small-stack thread is done, which keeps the test's own reporting off its 256
    // KiB.
    std::vector<UpdaterState> states;

    ASSERT_TRUE (orvane::test::runWithStackOf (256 * 1024, [&]
    {
        for (const auto& f : files)
        {
            folder.file().getParentDirectory().createDirectory();
            folder.file().replaceWithData (f.bytes.data(), f.bytes.size());
            states.push_back (loadUpdaterState (folder.services, folder.configuration));
        }
    }));

    // Guards the indexing below, which would run past the end if a result were missing.
    ASSERT_EQ (states.size(), files.size());

    for (size_t i = 0; i < files.size(); ++i)
    {
        EXPECT_EQ (files[i].bytes.find ("(missing member)"), std::string::npos) << files[i].what;
        // Both padded files hold the valid document followed by spaces, which JSON allows, so
        // length alone decides: 65536 bytes load the stored values and 65537 give the defaults.
        const auto expected = files[i].what == "64 KiB" ? UpdaterState { 1700000000, "2.4.0", "2.4.0" } : UpdaterState();
        EXPECT_EQ (states[i], expected) << files[i].what;
    }

    // A FIFO in the file's place is not waited on.
    folder.file().deleteFile();
    // Opening a FIFO for reading normally blocks until a writer appears, and none does here, so a
    // plain open would hang the test. The name must be free first, because mkfifo fails on an
    // existing one.
    ASSERT_EQ (::mkfifo (folder.file().getFullPathName().toRawUTF8(), 0600), 0);
    EXPECT_EQ (loadUpdaterState (folder.services, folder.configuration), UpdaterState());
}

// Each thread changes a different field of the same file. If both read the old state before either
// wrote, the later write would undo the earlier one. In round 3, for example, both 1003 and
// "2.4.3" must survive, whichever thread goes first. The time rises each round because an older
// one would be ignored.
TEST (UpdaterStateFile, ConcurrentWritersKeepEachOthersChanges)
{
    StateFolder folder;

    for (int round = 0; round < 20; ++round)
    {
        std::thread timeWriter ([&] { folder.save (1000 + round, std::nullopt, std::nullopt); });
        std::thread skipWriter ([&] { folder.save (std::nullopt, "2.4." + std::to_string (round), std::nullopt); });
        timeWriter.join();
        skipWriter.join();

        const auto state = loadUpdaterState (folder.services, folder.configuration);
        ASSERT_EQ (state.lastSuccessfulAutomaticCheck, 1000 + round) << round;
        ASSERT_EQ (state.skippedVersion, "2.4." + std::to_string (round)) << round;
    }
}
