/*
 * Checks how purchased packs are kept on disk, using folder trees in a sandboxed home. The fixture
 * holds an old and a new version of one pack and names the places an install uses: the live
 * folder, a staging folder, a folder for the previous version, and a journal that records how far
 * the install got. Tests lay these out in a chosen state, call the loader or the recovery, and
 * compare what is left. The pack lock decides whether recovery may act, and the last test covers
 * the durable writes and moves.
 */
#include "PurchasedPackFixture.h"
#include "Presets/PresetSidecar.h"
#include "Support/TestSandbox.h"

#include <gtest/gtest.h>

#include <thread>

#include <sys/stat.h>

using namespace orvane::online;

/*  The purchased pack folder on real trees in the sandbox's home: the loader and provenance,
    the journal's recovery from every state an install can stop in, and durable writes.
*/
namespace
{
using namespace orvane::test;
using orvane::PresetInfo;

// The folder names and the journal's fields are built from the same packId and transaction, and
// recovery refuses a journal whose names do not fit. Change the patterns here and in
// writeJournal() together.
class PurchasedPacks : public ::testing::Test
{
protected:
    juce::File live() const { return getPurchasedPackFolder (packId); }
    // A pack id may not begin with a dot, so a staging or previous folder cannot be taken for an
    // installed pack.
    juce::File next() const { return root.getChildFile ("." + packId + ".next." + transaction); }
    juce::File previous() const { return root.getChildFile ("." + packId + ".previous." + transaction); }
    juce::File journalFile() const { return getPurchasedPackJournalFile (packId); }

    /** The installed version in the folder, by its pack version; "none" or "damaged" else. */
    juce::String versionIn (const juce::File& folder, bool checkIdentity = true) const
    {
        if (! folder.exists())
            return "none";

        orvane::store::PresetPackManifest manifest;
        juce::String error;
        // The load runs before a branch is chosen, so error is filled in by the time the second
        // one reads it, and a failed comparison shows the reason.
        return loadPurchasedPack (folder, manifest, &error, checkIdentity, {}) ? manifest.packVersion : "damaged: " + error;
    }

    /** The root's folders and files other than the live folder. */
    juce::StringArray leftovers() const
    {
        juce::StringArray names;

        // The flags do not leave out hidden entries, so the dot folders are found, and a journal
        // file as well. An empty result means the install left no trace in the root.
        for (const auto& file : root.findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
            if (file != live())
                names.add (file.getFileName());

        names.sort (false);
        return names;
    }

    void writeJournal (const juce::String& phase, const juce::String& oldSha, const juce::String& newSha)
    {
        // An empty oldSha describes a first install, with no earlier version to return to. The
        // target version is fixed at that of newPack.
        PurchasedPackJournal journal { transaction, packId, "1.1.0", "." + packId + ".previous." + transaction,
                                       "." + packId + ".next." + transaction, oldSha, newSha, phase };
        ASSERT_TRUE (writeTextFileDurably (journalFile(), journal.toText()));
    }

    static void damage (const juce::File& folder)
    {
        const auto file = folder.getChildFile ("presets/package-2/preset.orvpreset");
        auto text = file.loadFileAsString();
        // Swaps the third character from the end for "#". The character count stays the same, so a
        // comparison of lengths would not notice.
        text = text.replaceSection (text.length() - 3, 1, "#");
        ASSERT_TRUE (file.replaceWithText (text));
    }

    // Declaration order matters: the sandbox comes first so that root resolves inside it, and
    // signer and packId come before the two packs made from them.
    const TestSandbox sandbox;
    const TestSigner signer;
    const juce::String packId = randomPackId ("pads");
    const juce::File root = getPurchasedPresetsFolder();
    const juce::String transaction = "0123456789abcdef0123456789abcdef";
    const PurchasedPackFixture oldPack { signer, packId, 3, "1.0.0" };
    const PurchasedPackFixture newPack { signer, packId, 3, "1.1.0" };
};
} // namespace

TEST_F (PurchasedPacks, TheRootIsThisUsersApplicationDataAndOnlyValidPackIdsHaveAFolder)
{
    EXPECT_EQ (root, juce::File (sandbox.getRoot().string()).getChildFile (".config/ORVANE/ORVANE/Purchased Presets"));
    EXPECT_FALSE (root.exists());
    EXPECT_EQ (getPurchasedPackFolder ("fern.pads_2-x"), root.getChildFile ("fern.pads_2-x"));

    // These fail for being empty, for a capital, a leading "-", "." or "_", a space, and a length
    // of 129; 128 is accepted below. They yield an empty File, which the loader reports like a
    // missing folder.
    for (const auto& id : { juce::String(), juce::String ("Pads"), juce::String ("-pads"), juce::String (".pads"), juce::String ("_pads"), juce::String ("pads pack"), juce::String::repeatedString ("a", 129) })
    {
        SCOPED_TRACE (id);
        EXPECT_EQ (getPurchasedPackFolder (id), juce::File());
        EXPECT_EQ (getPurchasedPackJournalFile (id), juce::File());

        orvane::store::PresetPackManifest manifest;
        juce::String error;
        EXPECT_FALSE (loadPurchasedPack (getPurchasedPackFolder (id), manifest, &error, true, {}));
        EXPECT_EQ (error, "Purchased pack directory is missing.");
    }

    EXPECT_NE (getPurchasedPackFolder (juce::String::repeatedString ("a", 128)), juce::File());
    EXPECT_TRUE (isPurchasedPackTransactionId (transaction));
    EXPECT_FALSE (isPurchasedPackTransactionId (transaction.toUpperCase()));
    EXPECT_FALSE (isPurchasedPackTransactionId (transaction.dropLastCharacters (1)));
}

TEST_F (PurchasedPacks, AFolderLoadsOnlyWhenItsMetadataProvenancePackagesAndFilesAllVerify)
{
    // These four messages tell the kinds of failure apart: package or preset contents, provenance
    // fields that disagree with the manifest, a provenance file that is absent or too large, and
    // text that cannot be read as an object.
    const auto integrity = [] (const char* package) { return "Purchased pack integrity verification failed for " + juce::String (package) + "."; };
    const juce::String mismatch = "Purchased pack install provenance does not match its signed manifest.";
    const juce::String missingOrOversized = "Purchased pack install provenance is missing or oversized.";
    const juce::String invalid = "Purchased pack install provenance is invalid.";

    // Returns a change for the table that edits the valid provenance of a finished tree, so the
    // fields it does not touch stay correct and the edit alone causes the error.
    const auto rewriteState = [] (std::function<void (juce::DynamicObject&)> edit)
    {
        return [edit] (const juce::File& folder)
        {
            const auto file = folder.getChildFile ("install_state.json");
            auto state = juce::JSON::parse (file.loadFileAsString());
            edit (*state.getDynamicObject());
            ASSERT_TRUE (file.replaceWithText (juce::JSON::toString (state, true)));
        };
    };
    // Writes raw bytes, so a case sets the exact size and can hold bytes that are not UTF-8.
    const auto writeState = [] (std::string text)
    {
        return [text] (const juce::File& folder) { ASSERT_TRUE (folder.getChildFile ("install_state.json").replaceWithData (text.data(), text.size())); };
    };

    struct Case
    {
        const char* what;
        std::function<void (const juce::File&)> change;
        juce::String error;     // empty: loads
    };

    // Size is checked before content: "[", 65,535 spaces and "]" make 65,537 bytes, an array that
    // would otherwise be called invalid. A FIFO must be refused without a plain open for reading,
    // which would block until a writer came. The value 1.0 fails for schemaVersion although it
    // equals 1. For the metadata, 2,097,152 added spaces go past 2 MiB whatever the file held
    // before.
    const Case cases[] = {
        { "a complete pack", [] (const juce::File&) {}, {} },
        { "provenance with an extra key", rewriteState ([] (auto& s) { s.setProperty ("extra", 1); }), mismatch },
        { "provenance without installedUtc", rewriteState ([] (auto& s) { s.removeProperty ("installedUtc"); }), mismatch },
        { "schemaVersion 2", rewriteState ([] (auto& s) { s.setProperty ("schemaVersion", 2); }), mismatch },
        { "schemaVersion 1.0", rewriteState ([] (auto& s) { s.setProperty ("schemaVersion", 1.0); }), mismatch },
        { "another pack version", rewriteState ([] (auto& s) { s.setProperty ("packVersion", "1.0.1"); }), mismatch },
        { "another manifest digest", rewriteState ([] (auto& s) { s.setProperty ("manifestSha256", juce::String::repeatedString ("b", 64)); }), mismatch },
        { "a local time", rewriteState ([] (auto& s) { s.setProperty ("installedUtc", "2026-01-15T10:30:00+01:00"); }), mismatch },
        { "source community", rewriteState ([] (auto& s) { s.setProperty ("source", "community"); }), mismatch },
        { "a key twice", writeState (R"({"schemaVersion": 1, "schemaVersion": 1})"), invalid },
        { "provenance of 0 bytes", writeState (""), missingOrOversized },
        { "provenance of 65,537 bytes", writeState (std::string ("[") + std::string (65535, ' ') + "]"), missingOrOversized },
        { "provenance not an object", writeState ("[1, 2]"), invalid },
        { "provenance not UTF-8", writeState ("{\"source\": \"\xff\xfe\"}"), invalid },
        { "provenance nested 100 deep", writeState (std::string (100, '[') + std::string (100, ']')), invalid },
        { "provenance a folder", [] (const juce::File& f) { f.getChildFile ("install_state.json").deleteFile(); f.getChildFile ("install_state.json").createDirectory(); }, missingOrOversized },
        { "provenance a FIFO", [] (const juce::File& f) { f.getChildFile ("install_state.json").deleteFile(); ::mkfifo (f.getChildFile ("install_state.json").getFullPathName().toRawUTF8(), 0600); }, missingOrOversized },
        { "one byte changed in an extracted preset", [] (const juce::File& f) { damage (f); }, integrity ("package-2") },
        { "an extracted file missing", [] (const juce::File& f) { f.getChildFile ("presets/package-3/manifest.json").deleteFile(); }, integrity ("package-3") },
        { "a missing package", [] (const juce::File& f) { f.getChildFile ("packages/package-1.orvshare").deleteFile(); }, integrity ("package-1") },
        { "a package one byte longer", [] (const juce::File& f) { f.getChildFile ("packages/package-2.orvshare").appendText (" "); }, integrity ("package-2") },
        { "metadata missing", [] (const juce::File& f) { f.getChildFile ("pack_metadata.json").deleteFile(); }, "Purchased pack metadata is missing or oversized." },
        { "metadata over 2 MiB", [] (const juce::File& f) { f.getChildFile ("pack_metadata.json").appendText (juce::String::repeatedString (" ", 2097152)); }, "Purchased pack metadata is missing or oversized." },
        { "metadata tampered", [] (const juce::File& f) { const auto m = f.getChildFile ("pack_metadata.json"); m.replaceWithText (m.loadFileAsString().replace ("Fern Pads", "Free Pads")); }, "Preset pack manifest does not match the current catalog version." },
        { "metadata not JSON", [] (const juce::File& f) { f.getChildFile ("pack_metadata.json").replaceWithText ("{\"pack_id\": "); }, "Preset pack metadata is invalid." },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The tree is written anew for each case, because a deleted or changed file would carry
        // over into the next.
        live().deleteRecursively();
        oldPack.writeTree (live());
        c.change (live());

        orvane::store::PresetPackManifest manifest;
        juce::String error;
        EXPECT_EQ (loadPurchasedPack (live(), manifest, &error, true, {}), c.error.isEmpty());
        EXPECT_EQ (error, c.error);
        EXPECT_EQ (folderHoldsPurchasedPack (live(), oldPack.manifest.manifestSha256), c.error.isEmpty());
    }

    // Path identity: a live folder under another pack's name fails, the same folder loaded as a
    // staging folder passes.
    live().deleteRecursively();
    oldPack.writeTree (live());
    const auto renamed = root.getChildFile ("other-pack");
    ASSERT_TRUE (live().moveFileTo (renamed));
    orvane::store::PresetPackManifest manifest;
    juce::String error;
    EXPECT_FALSE (loadPurchasedPack (renamed, manifest, &error, true, {}));
    EXPECT_EQ (error, "Purchased pack path identity mismatch.");
    // A staging folder's name is not the pack id, so it is loaded with the identity check off; the
    // manifest then says which pack it holds.
    EXPECT_TRUE (loadPurchasedPack (renamed, manifest, &error, false, {})) << error;
    EXPECT_EQ (manifest.packId, packId);

    // Cancelled before it starts, and inside the first item (not reported as damage).
    int asked = 0;
    EXPECT_FALSE (loadPurchasedPack (renamed, manifest, &error, false, [] { return true; }));
    EXPECT_EQ (error, "Purchased pack verification cancelled.");
    // Questions 1 to 4 get false and the fifth gets true, inside item 1. The sixth comes after
    // that and tells a cancel from damage, so the message is not an integrity failure for
    // package-1.
    EXPECT_FALSE (loadPurchasedPack (renamed, manifest, &error, false, [&asked] { return ++asked > 4; }));
    EXPECT_EQ (error, "Purchased pack verification cancelled.");
    EXPECT_EQ (asked, 6);   // start, item 1, its package, its first two files, then the answer
}

TEST_F (PurchasedPacks, TheProvenanceRecordAndTheInstalledPresetCarryThePacksIdentity)
{
    oldPack.writeTree (live());
    const auto text = live().getChildFile ("install_state.json").loadFileAsString();
    EXPECT_EQ (memberNames (text), strings ({ "schemaVersion", "source", "packId", "packVersion", "owningProductId", "manifestSha256", "installedUtc" }));
    EXPECT_FALSE (text.containsChar ('\n'));

    const auto stamp = juce::JSON::parse (text)["installedUtc"].toString();
    EXPECT_TRUE (orvane::store::isValidIso8601UtcTimestamp (stamp)) << stamp;
    // Allows 5,000 ms to either side of now; a local time labelled as UTC would be out by the
    // zone's offset.
    EXPECT_LT (std::abs (juce::Time::fromISO8601 (stamp).toMilliseconds() - juce::Time::currentTimeMillis()), 5000);

    // The quick look of the browser.
    EXPECT_EQ (readPurchasedPackInstallState (packId, oldPack.productId), oldPack.manifest.manifestSha256);
    // A refusal gives an empty string instead of the digest: here for another product and an
    // invalid pack id, and below for a digest written in capitals.
    EXPECT_EQ (readPurchasedPackInstallState (packId, "orvane.presets.other"), juce::String());
    EXPECT_EQ (readPurchasedPackInstallState ("Pads", oldPack.productId), juce::String());
    live().getChildFile ("install_state.json").replaceWithText (text.replace (oldPack.manifest.manifestSha256, oldPack.manifest.manifestSha256.toUpperCase()));
    EXPECT_EQ (readPurchasedPackInstallState (packId, oldPack.productId), juce::String());

    // The record of each item; without a name in its sidecar the item's preset id names it.
    const auto& item = oldPack.manifest.items[1];
    PresetInfo record;
    // Starts non-empty so that the check after the read proves that success clears it.
    juce::String error = "x";
    ASSERT_TRUE (readInstalledPurchasedPreset (live(), oldPack.manifest, item, record, &error));
    EXPECT_EQ (error, juce::String());
    EXPECT_EQ (record.file, live().getChildFile ("presets/package-2/preset.orvpreset"));
    EXPECT_EQ (record.sidecarFile, live().getChildFile ("presets/package-2/preset.orvpreset.meta.json"));
    EXPECT_EQ (record.source, orvane::PresetSourceType::Installed);
    EXPECT_EQ (record.name, "Pad 2");
    EXPECT_EQ (record.author, "Fern");
    EXPECT_EQ (record.packId, "Fern Pads");
    EXPECT_EQ (record.productId, oldPack.productId);
    EXPECT_EQ (record.purchasedPackRef, packId);
    EXPECT_EQ (record.purchasedItemId, "package-2");
    EXPECT_EQ (record.purchasedManifestSha256, oldPack.manifest.manifestSha256);
    // Reading the record does not verify the pack, so the mark stays off until the verification
    // before a load sets it.
    EXPECT_FALSE (record.purchasedPackVerified);

    // This sidecar would fail loadPurchasedPack(), yet the read succeeds: it takes the fields and
    // does not check integrity.
    ASSERT_TRUE (record.sidecarFile.replaceWithText ("{\"author\": \"Fern\"}"));
    ASSERT_TRUE (readInstalledPurchasedPreset (live(), oldPack.manifest, item, record, &error));
    EXPECT_EQ (record.name, "preset-2");

    ASSERT_TRUE (record.file.deleteFile());
    EXPECT_FALSE (readInstalledPurchasedPreset (live(), oldPack.manifest, item, record, &error));
    EXPECT_EQ (error, "Purchased preset metadata is invalid.");
}

TEST_F (PurchasedPacks, RecoveryLeavesTheOldVersionTheNewOneOrNoneFromEveryStateAnInstallCanStopIn)
{
    const auto oldSha = oldPack.manifest.manifestSha256;
    const auto newSha = newPack.manifest.manifestSha256;

    // What a folder holds when recovery starts. The damaged forms are full trees with one changed
    // character: present on disk, but failing to load.
    enum Folder { absent, oldVersion, newVersion, damagedOld, damagedNew };

    struct Case
    {
        const char* what;
        const char* phase;
        bool firstInstall;      // the journal has no old digest
        Folder live, previous, next;
        const char* expected;   // the version live holds afterwards
    };

    // The phase sets the direction. From "prepared" recovery goes back: the old version stays or
    // returns, and a first install ends with nothing. From "backup_moved" it goes forward to the
    // new version. At "published" the contents decide: a live folder that loads as the new version
    // is kept, else an intact previous one returns, else live ends absent. At "committed" the new
    // version stays and the leftovers go.
    const Case cases[] = {
        { "prepared, live unchanged", "prepared", false, oldVersion, absent, newVersion, "1.0.0" },
        { "prepared, first install", "prepared", true, absent, absent, newVersion, "none" },
        { "prepared, live moved aside", "prepared", false, absent, oldVersion, newVersion, "1.0.0" },
        { "backup_moved, live absent", "backup_moved", false, absent, oldVersion, newVersion, "1.0.0" },
        { "backup_moved, first install", "backup_moved", true, absent, absent, newVersion, "1.1.0" },
        { "backup_moved, moved in already", "backup_moved", false, newVersion, oldVersion, absent, "1.1.0" },
        { "published, live holds new", "published", false, newVersion, oldVersion, absent, "1.1.0" },
        { "published, live damaged", "published", false, damagedNew, oldVersion, absent, "1.0.0" },
        { "published, live and previous damaged", "published", false, damagedNew, damagedOld, absent, "none" },
        { "published, first install, live damaged", "published", true, damagedNew, absent, absent, "none" },
        { "committed, live holds new", "committed", false, newVersion, oldVersion, absent, "1.1.0" },
        { "committed, first install", "committed", true, newVersion, absent, absent, "1.1.0" },
    };

    const auto make = [this] (Folder content, const juce::File& folder)
    {
        if (content == absent)
            return;

        (content == oldVersion || content == damagedOld ? oldPack : newPack).writeTree (folder);

        if (content == damagedOld || content == damagedNew)
            damage (folder);
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ASSERT_TRUE (root.deleteRecursively() && root.createDirectory());
        make (c.live, live());
        make (c.previous, previous());
        make (c.next, next());
        writeJournal (c.phase, c.firstInstall ? juce::String() : oldSha, newSha);

        // Take "published, live damaged": live fails to load as 1.1.0 and previous holds an intact
        // 1.0.0, so live ends as 1.0.0. With previous damaged too, it ends as "none".
        recoverPurchasedPackTransaction (packId, false);

        EXPECT_EQ (versionIn (live()), c.expected);
        // The staging folder, the previous folder and the journal must be gone whichever way
        // recovery went.
        EXPECT_EQ (leftovers(), juce::StringArray());
    }

    // Journals that are not valid are never acted on: every folder stays as it was.
    struct Untouched
    {
        const char* what;
        std::function<void (juce::DynamicObject&)> edit;
    };

    const Untouched untouched[] = {
        { "phase unknown", [] (auto& j) { j.setProperty ("phase", "unknown"); } },
        { "a 31-character transaction id", [this] (auto& j) { const auto id = transaction.dropLastCharacters (1); j.setProperty ("transactionId", id);
                                                               // The folder names follow the shortened id, so its
                                                               // length is the one thing wrong.
                                                               j.setProperty ("oldDirectory", "." + packId + ".previous." + id); j.setProperty ("newDirectory", "." + packId + ".next." + id); } },
        { "newDirectory of another transaction", [this] (auto& j) { j.setProperty ("newDirectory", "." + packId + ".next.ffffffffffffffffffffffffffffffff"); } },
        { "another pack's journal", [] (auto& j) { j.setProperty ("packId", "other-pack"); } },
        { "an upper-case new digest", [newSha] (auto& j) { j.setProperty ("newManifestSha256", newSha.toUpperCase()); } },
        { "not JSON", [] (auto& j) { j.setProperty ("broken", true); } },
    };

    for (const auto& u : untouched)
    {
        SCOPED_TRACE (u.what);
        ASSERT_TRUE (root.deleteRecursively() && root.createDirectory());
        // A damaged live folder beside an intact previous one is a state that recovery acts on
        // under "published", so an unchanged tree shows that the journal was refused, not that
        // there was nothing to do.
        make (damagedNew, live());
        make (oldVersion, previous());
        make (newVersion, next());
        writeJournal ("published", oldSha, newSha);
        auto journal = juce::JSON::parse (journalFile().loadFileAsString());
        u.edit (*journal.getDynamicObject());
        auto text = juce::JSON::toString (journal);

        // Dropping two characters takes the closing brace away, so the text no longer parses.
        if (journal.hasProperty ("broken"))
            text = text.dropLastCharacters (2);

        ASSERT_TRUE (journalFile().replaceWithText (text));
        const auto before = treeOf (root);

        recoverPurchasedPackTransaction (packId, false);

        EXPECT_EQ (treeOf (root), before);
        EXPECT_EQ (journalFile().loadFileAsString(), text);
    }
}

TEST_F (PurchasedPacks, WithoutAJournalOnlyThisPacksLeftoversGo)
{
    // No journal: this pack's staging and previous folders go; another pack's stay.
    oldPack.writeTree (live());
    // Near misses: two names of another pack, one with this pack's id further in, and one without
    // the leading dot. A search for the id anywhere in the name would remove the last two.
    const juce::String others[] = { ".other.next." + transaction, ".other.previous." + transaction, ".other-" + packId + ".next.1",
                                    packId + ".next." + transaction };

    // The suffix "x" is no valid transaction id, yet that folder goes too: the beginning of the
    // name decides.
    for (const auto& name : { next(), previous(), root.getChildFile ("." + packId + ".next.x") })
        ASSERT_TRUE (name.createDirectory());

    for (const auto& name : others)
        ASSERT_TRUE (root.getChildFile (name).createDirectory());

    recoverPurchasedPackTransaction (packId, false);
    juce::StringArray kept (others, 4);
    kept.sort (false);
    EXPECT_EQ (leftovers(), kept);
    EXPECT_EQ (versionIn (live()), "1.0.0");
}

TEST_F (PurchasedPacks, ABusyLockOrAFolderThatCannotBeRemovedLeavesTheJournalForTheNextAttempt)
{
    // With the lock free, recovery would drop the staging folder and the journal of this state, so
    // an unchanged tree below shows that the lock was respected.
    oldPack.writeTree (live());
    newPack.writeTree (next());
    writeJournal ("prepared", oldPack.manifest.manifestSha256, newPack.manifest.manifestSha256);
    const auto before = treeOf (root);

    {
        // Another process installs this pack: recovery touches nothing, nor does a lock held
        // by another thread of this process.
        PackLockHolderProcess other (packId);
        ASSERT_TRUE (other.holds());
        // Passing false makes recovery take the lock itself, which it cannot do while the other
        // process holds it. The recovery of all packs must pass over this one as well.
        recoverPurchasedPackTransaction (packId, false);
        recoverAllPurchasedPackTransactions();
        EXPECT_EQ (treeOf (root), before);
    }

    // Kept until the test ends, because the later calls pass true, which says that the caller
    // already holds the lock.
    std::unique_ptr<PurchasedPackLock> mine;
    ASSERT_TRUE (tryLockPurchasedPack (packId, false, mine));
    // Needs a thread of its own, since this one holds the lock; join() ends the attempt before the
    // trees are compared.
    std::thread ([this] { recoverPurchasedPackTransaction (packId, false); }).join();
    EXPECT_EQ (treeOf (root), before);

    // The holder itself recovers with the lock it has; a staging folder whose removal fails
    // keeps the journal.
    {
        // The immutable folder inside the staging tree makes its removal fail. It can be removed
        // again once this object is destroyed at the end of the block.
        ImmutableFolder frozen (next().getChildFile ("presets/package-1"));

        if (! frozen.ok())
            GTEST_SKIP() << "this file system cannot make a folder immutable";

        recoverPurchasedPackTransaction (packId, true);
        EXPECT_TRUE (journalFile().existsAsFile());
        EXPECT_EQ (versionIn (live()), "1.0.0");
    }

    // The same call now succeeds in removing the staging folder, and the kept journal lets it
    // finish: "prepared" still means that the old version stays live.
    recoverPurchasedPackTransaction (packId, true);
    EXPECT_FALSE (journalFile().exists());
    EXPECT_EQ (leftovers(), juce::StringArray());
    EXPECT_EQ (versionIn (live()), "1.0.0");
}

TEST_F (PurchasedPacks, ADurableWriteKilledAtAnyMomentLeavesTheOldOrTheNewTextWhole)
{
    ASSERT_TRUE (root.createDirectory());
    const auto file = root.getChildFile ("state.json");
    // The two texts differ in letter, length and line ending, 300,002 characters against 200,001,
    // so a file that is mixed, cut short or empty equals neither.
    const auto textA = juce::String::repeatedString ("a", 300000) + "\r\n";
    const auto textB = juce::String::repeatedString ("b", 200000) + "\n";
    ASSERT_TRUE (writeTextFileDurably (file, textA));
    EXPECT_EQ (file.loadFileAsString(), textA);     // no line-ending conversion

    // The delays, from 300 microseconds to 81 milliseconds, let the kill land at different points.
    // The file is not reset between rounds, so a later round starts from whichever text the last
    // one left.
    for (const int delayUs : { 300, 2000, 9000, 27000, 81000 })
    {
        SCOPED_TRACE (delayUs);

        // The child rewrites the file over and over and is killed by its own timer thread.
        EXPECT_EXIT (
            {
                std::thread ([delayUs] { ::usleep ((useconds_t) delayUs); ::kill (::getpid(), SIGKILL); }).detach();

                for (int n = 0;; ++n)
                    writeTextFileDurably (file, n % 2 == 0 ? textB : textA);
            },
            ::testing::KilledBySignal (SIGKILL), "");

        // EXPECT_EXIT ran the endless loop in a child process, so this reads what the killed child
        // left on disk. SIGKILL cannot be caught, so the child had no chance to tidy up.
        const auto content = file.loadFileAsString();
        EXPECT_TRUE (content == textA || content == textB) << content.length();
    }

    // Folder moves never replace, never copy.
    const auto a = root.getChildFile ("a"), b = root.getChildFile ("b");
    // Both folders are empty, and a plain POSIX rename would replace an empty target; this move
    // has to refuse even then.
    ASSERT_TRUE (a.createDirectory() && b.createDirectory());
    EXPECT_FALSE (moveFolderDurably (a, b));
    EXPECT_FALSE (moveFolderDurably (root.getChildFile ("missing"), root.getChildFile ("c")));
    // An empty File is refused as a source just like a missing folder. Neither attempt may leave a
    // "c" behind, or the move that follows would find its target taken.
    EXPECT_FALSE (moveFolderDurably (juce::File(), root.getChildFile ("c")));
    EXPECT_TRUE (moveFolderDurably (a, root.getChildFile ("c")));
    EXPECT_TRUE (root.getChildFile ("c").isDirectory());
    EXPECT_FALSE (a.exists());

    EXPECT_TRUE (flushFolderContents (root));
    // A plain file and a missing path both give false, so a caller has to pass a folder that
    // exists.
    EXPECT_FALSE (flushFolderContents (file));
    EXPECT_FALSE (flushFolderContents (root.getChildFile ("missing")));
}
