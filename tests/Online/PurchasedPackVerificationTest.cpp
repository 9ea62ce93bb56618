/*
 * Runs the pack verification service against signed pack trees written under a sandboxed home. Its
 * answers arrive as callbacks once the message loop is pumped, so the fixture's scan() and
 * verify() wait for them and hand back plain values, and small helpers turn presets and problem
 * lines into sorted text. The tests put good, damaged, locked and interrupted packs side by side,
 * check one preset before a load, and cancel scans that are under way. Trees must be on disk
 * before the service starts.
 */
#include "PurchasedPackFixture.h"
#include "Online/PurchasedPackVerification.h"
#include "Support/MessagePump.h"
#include "Support/TestSandbox.h"

#include <gtest/gtest.h>

#include <thread>

using namespace orvane::online;

/*  The scan of installed purchased packs and the verification before a load, on real folders in
    the sandbox's home, through the service's workers.
*/
namespace
{
using namespace orvane::test;
using Service = PurchasedPresetPackVerificationService;
using orvane::PresetInfo;

class PurchasedPackVerification : public ::testing::Test
{
protected:
    /** Scans through the service and waits for its one delivery. */
    std::pair<std::vector<PresetInfo>, std::vector<juce::String>> scan (Service& service)
    {
        int calls = 0;
        std::pair<std::vector<PresetInfo>, std::vector<juce::String>> found;
        service.start (Service::Mode::scan, {}, {}, [&] (std::vector<PresetInfo> presets, std::vector<juce::String> problems)
                       {
                           ++calls;
                           found = { std::move (presets), std::move (problems) };
                       },
                       {});
        EXPECT_TRUE (pumpMessagesUntil ([&calls] { return calls == 1; }));
        // The condition is never true, so this pumps until its limit of 50 runs out; a second
        // delivery would land here and raise the count to 2.
        pumpMessagesUntil ([] { return false; }, 50);
        EXPECT_EQ (calls, 1);
        return found;
    }

    Service::LoadResult verify (Service& service, const juce::String& pack, const juce::String& package)
    {
        int calls = 0;
        Service::LoadResult result;
        service.verifyInstalledPreset (pack, package, [&] (Service::LoadResult r) { ++calls; result = std::move (r); });
        EXPECT_TRUE (pumpMessagesUntil ([&calls] { return calls == 1; }));
        return result;
    }

    static juce::StringArray identities (const std::vector<PresetInfo>& presets)
    {
        // Gives lines such as "pads/package-2 verified". The suffix depends on the preset's
        // verified mark, so comparing these lines checks the mark too.
        juce::StringArray names;

        for (const auto& p : presets)
            names.add (p.purchasedPackRef + "/" + p.purchasedItemId + (p.purchasedPackVerified ? " verified" : ""));

        names.sort (false);
        return names;
    }

    static juce::StringArray sorted (const std::vector<juce::String>& lines)
    {
        juce::StringArray array;

        for (const auto& line : lines)
            array.add (line);

        array.sort (false);
        return array;
    }

    // Members are built in the order they are declared: the sandbox has to be in place before root
    // is resolved.
    const TestSandbox sandbox;
    const TestSigner signer;
    const juce::File root = getPurchasedPresetsFolder();
};
} // namespace

TEST_F (PurchasedPackVerification, AScanListsTheVerifiedPacksPresetsAndOneLinePerPackThatFails)
{
    Service service;

    // No root, then an empty one: nothing, and no problem lines.
    for (int pass = 0; pass < 2; ++pass)
    {
        const auto [presets, problems] = scan (service);
        EXPECT_TRUE (presets.empty());
        EXPECT_TRUE (problems.empty());
        ASSERT_TRUE (root.createDirectory());
    }

    // The third argument is the number of items, so good holds package-1 and package-2. The two
    // interrupted fixtures share one pack id and differ in version, as the two sides of an update.
    const PurchasedPackFixture good { signer, randomPackId ("good"), 2 };
    const PurchasedPackFixture busy { signer, randomPackId ("busy"), 1 };
    const PurchasedPackFixture broken { signer, randomPackId ("broken"), 3 };
    const PurchasedPackFixture oldInterrupted { signer, randomPackId ("interrupted"), 3, "1.0.0" };
    const PurchasedPackFixture newInterrupted { signer, oldInterrupted.packId, 3, "1.1.0" };
    const juce::String tx = "00112233445566778899aabbccddeeff";

    good.writeTree (getPurchasedPackFolder (good.packId));
    busy.writeTree (getPurchasedPackFolder (busy.packId));
    broken.writeTree (getPurchasedPackFolder (broken.packId));
    // One added space drops the whole pack: none of its three presets is expected below, and a
    // single problem line names package-2.
    ASSERT_TRUE (getPurchasedPackFolder (broken.packId).getChildFile ("presets/package-2/preset.orvpreset").appendText (" "));

    // A leftover staging copy of the good pack, a stray folder and a folder ending ".next".
    good.writeTree (root.getChildFile ("." + good.packId + ".next." + tx));
    // This name is no valid pack id and gets a problem line, while the dot folders and the name
    // ending in ".next" are passed over without one.
    ASSERT_TRUE (root.getChildFile ("My Pack").createDirectory());
    ASSERT_TRUE (root.getChildFile ("stray.next").createDirectory());

    // An install stopped after it moved the old version aside: the scan recovers it first.
    oldInterrupted.writeTree (root.getChildFile ("." + oldInterrupted.packId + ".previous." + tx));
    newInterrupted.writeTree (root.getChildFile ("." + oldInterrupted.packId + ".next." + tx));
    // With phase "backup_moved" and no live folder, recovery puts the new version in place, so
    // this pack's three presets are listed although no live folder was written for it.
    const PurchasedPackJournal journal { tx, oldInterrupted.packId, "1.1.0", "." + oldInterrupted.packId + ".previous." + tx,
                                         "." + oldInterrupted.packId + ".next." + tx, oldInterrupted.manifest.manifestSha256,
                                         newInterrupted.manifest.manifestSha256, "backup_moved" };
    ASSERT_TRUE (writeTextFileDurably (getPurchasedPackJournalFile (oldInterrupted.packId), journal.toText()));

    // A journal named after an invalid pack id is never read.
    const auto invalidJournal = root.getChildFile ("Upper.transaction.json");
    ASSERT_TRUE (invalidJournal.replaceWithText ("{}"));

    // Another process holds the lock of the busy pack, so the scan has to report an install in
    // progress. The lock must be held before the scan starts.
    PackLockHolderProcess installer (busy.packId);
    ASSERT_TRUE (installer.holds());

    const auto [presets, problems] = scan (service);

    // No line ends in " verified": a scan leaves that mark off. The expected lines are written in
    // sorted order because identities() sorts its own.
    EXPECT_EQ (identities (presets).joinIntoString ("\n"), strings ({ good.packId + "/package-1", good.packId + "/package-2",
                                                oldInterrupted.packId + "/package-1", oldInterrupted.packId + "/package-2",
                                                oldInterrupted.packId + "/package-3" }).joinIntoString ("\n"));
    auto expectedProblems = strings ({ broken.packId + ": Purchased pack integrity verification failed for package-2.",
                                       busy.packId + ": install in progress", "My Pack: Purchased pack directory is missing." });
    // "My Pack" stands last above, but a case-sensitive sort puts it before lower-case pack ids,
    // so both lists need the same sort.
    expectedProblems.sort (false);
    EXPECT_EQ (sorted (problems).joinIntoString ("\n"), expectedProblems.joinIntoString ("\n"));

    for (const auto& preset : presets)
        EXPECT_TRUE (preset.isLoadable()) << preset.file.getFullPathName();

    EXPECT_FALSE (getPurchasedPackJournalFile (oldInterrupted.packId).exists());
    // The scan clears the journal it has recovered from, but leaves this one and the staging copy
    // of a pack that has no journal.
    EXPECT_TRUE (invalidJournal.existsAsFile());
    EXPECT_TRUE (root.getChildFile ("." + good.packId + ".next." + tx).isDirectory());
}

TEST_F (PurchasedPackVerification, APresetIsVerifiedBeforeItLoadsOnlyWhenItsWholePackVerifiesAndNothingHoldsIt)
{
    const PurchasedPackFixture pack { signer, randomPackId ("pads"), 2 };
    // This pack has a package-3 and the first does not, so the first case below asks for an item
    // that exists in the wrong pack.
    const PurchasedPackFixture other { signer, randomPackId ("keys"), 3 };
    pack.writeTree (getPurchasedPackFolder (pack.packId));
    other.writeTree (getPurchasedPackFolder (other.packId));
    Service service;

    const auto ok = verify (service, pack.packId, "package-2");
    EXPECT_TRUE (ok.ok);
    EXPECT_EQ (ok.message, juce::String());
    EXPECT_TRUE (ok.preset.purchasedPackVerified);
    EXPECT_EQ (ok.preset.purchasedItemId, "package-2");
    EXPECT_EQ (ok.preset.name, "Pad 2");

    struct Case
    {
        const char* what;
        juce::String pack, package, message;
    };

    // An invalid id such as "Pads" has no folder path at all, and so gets the same answer as a
    // valid id whose folder does not exist.
    const Case cases[] = {
        { "another pack's package", pack.packId, "package-3", "Installed preset is not a member of this pack." },
        { "an unknown pack", randomPackId ("gone"), "package-1", "Purchased pack directory is missing." },
        { "an invalid pack id", "Pads", "package-1", "Purchased pack directory is missing." },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto result = verify (service, c.pack, c.package);
        EXPECT_FALSE (result.ok);
        EXPECT_EQ (result.message, c.message);
        EXPECT_FALSE (result.preset.purchasedPackVerified);
    }

    // Held by an install in this process, then in another one.
    {
        // The two holders live in separate blocks, so the lock is free again before the next one
        // takes it and before the damage check at the end, which would otherwise get the update
        // message.
        const PurchasedPackLock held (pack.packId, 0);
        ASSERT_TRUE (held.isHeld());
        EXPECT_EQ (verify (service, pack.packId, "package-1").message, "This purchased preset pack is currently being updated.");
    }
    {
        PackLockHolderProcess installer (pack.packId);
        ASSERT_TRUE (installer.holds());
        EXPECT_EQ (verify (service, pack.packId, "package-1").message, "This purchased preset pack is currently being updated.");
    }

    // One changed file fails the whole pack, whichever preset is asked for.
    ASSERT_TRUE (getPurchasedPackFolder (pack.packId).getChildFile ("presets/package-2/preset.orvpreset.meta.json").appendText (" "));
    EXPECT_EQ (verify (service, pack.packId, "package-1").message, "Purchased pack integrity verification failed for package-2.");
}

TEST_F (PurchasedPackVerification, ACancelledScanDeliversNothingAndCancelWaitsForAtMostOneValidation)
{
    std::vector<juce::String> packIds;

    for (int n = 0; n < 6; ++n)
    {
        const PurchasedPackFixture pack { signer, randomPackId ("pack" + juce::String (n)), 2, "1.0.0", 1 << 20 };
        pack.writeTree (getPurchasedPackFolder (pack.packId));
        packIds.push_back (pack.packId);
    }

    // Stopped partway, the walk lists nothing and keeps the lines it had.
    ASSERT_TRUE (getPurchasedPackFolder (packIds[0]).getChildFile ("install_state.json").deleteFile());
    int asked = 0;
    std::vector<juce::String> problems;
    // The first 12 questions are answered false and the 13th is the first true, so a stopped walk
    // has asked at least 13 times.
    const auto listed = scanInstalledPurchasedPacks (problems, [&asked] { return ++asked > 12; });
    EXPECT_TRUE (listed.empty());
    // The walk stops at the first level that sees the cancel; a cancel seen inside an item is
    // asked again by the loops above it on their way out (pack order is the folder's, so which
    // level sees it first varies).
    EXPECT_GE (asked, 13);
    EXPECT_LE (asked, 16);

    // The pack without provenance may not have been reached before the cancel, so the loop checks
    // the wording of the lines present and not their number.
    for (const auto& line : problems)
        EXPECT_TRUE (line == packIds[0] + ": Purchased pack install provenance is missing or oversized."
                     || line.endsWith (": Purchased pack verification cancelled.")) << line;

    problems.clear();
    // An empty function means no cancel. Six packs less the one without provenance leave five, and
    // five packs of two items give 10 presets.
    EXPECT_EQ (scanInstalledPurchasedPacks (problems, {}).size(), 10u);
    ASSERT_EQ (problems.size(), 1u);
    EXPECT_EQ (problems[0], packIds[0] + ": Purchased pack install provenance is missing or oversized.");

    // Through the service: cancel, a newer scan and the destructor each drop the running scan.
    int delivered = 0;
    const auto count = [&delivered] (std::vector<PresetInfo>, std::vector<juce::String>) { ++delivered; };
    {
        Service service;
        service.start (Service::Mode::scan, {}, {}, count, {});
        juce::Thread::sleep (20);

        // The clock covers cancel() alone, which may wait for the validation under way but not for
        // the rest of the scan.
        const auto started = juce::Time::getMillisecondCounterHiRes();
        service.cancel();
        EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - started, orvane::test::promptLimitMs);

        service.start (Service::Mode::scan, {}, {}, count, {});
        service.start (Service::Mode::scan, {}, {}, count, {});
        EXPECT_TRUE (pumpMessagesUntil ([&delivered] { return delivered == 1; }));

        // Nothing pumps messages after this start, so the block's end destroys the service with
        // the delivery still outstanding.
        service.start (Service::Mode::scan, {}, {}, count, {});
        juce::Thread::sleep (20);
    }

    // A late callback from a dropped scan could run only while messages are pumped, so the loop
    // gets some time before the last count: four starts, one delivery.
    pumpMessagesUntil ([] { return false; }, 300);
    EXPECT_EQ (delivered, 1);
}
