/*
 * Drives OnlineInstallFlows through community and paid installs, cancellation and loading, with a
 * local server answering for the catalogue. A test registers canned answers, presses an action,
 * pumps the message loop until the item's entry is no longer busy, then checks the entry, the
 * requests the server saw and what the host hooks recorded. The hooks write into vectors and
 * counters of the fixture, and its flags steer what the flows are told. Held answers keep a
 * download in flight until release(), and answers have to be registered before the press that
 * needs them.
 */
#include "UI/Browser/OnlineInstallFlows.h"

#include "Online/LoopbackHttpsServer.h"
#include "Online/PurchasedPackFixture.h"
#include "Support/MessagePump.h"
#include "Support/TestSandbox.h"

#include <gtest/gtest.h>

/*  The install and verified-load flows against the loopback catalogue in a sandboxed home:
    the installers write real files, and the host hooks record what the browser would show.
*/
namespace
{
using namespace orvane;
using namespace orvane::online;
using namespace orvane::test;
using Response = LoopbackHttpsServer::Response;

// Answers are registered by path, so apiPath has to stay the path part of base. If the two drift
// apart, the catalogue asks for paths that have no answer.
const juce::String base = "https://fernquartz.com/wp-json/fernquartz/orvane/v1";
const std::string apiPath = "/wp-json/fernquartz/orvane/v1";
const std::string glassPath = apiPath + "/presets/glass/download";

// The length comes from getSize() and not from a terminator, so zero bytes inside a zip or package
// survive the copy.
std::string bytesOf (const juce::MemoryBlock& block)
{
    return std::string (static_cast<const char*> (block.getData()), block.getSize());
}

// A held answer is not sent until server.release(), which lets a test look at the busy state
// without racing the download.
Response zipResponse (std::string bytes, bool held = false)
{
    Response response { 200, { { "Content-Type", "application/zip" } }, std::move (bytes) };
    response.holdUntilReleased = held;
    return response;
}

// Takes the item by value and returns the changed copy, so the caller's item stays as it was.
DetailResponse deliverable (DetailResponse item)
{
    item.delivery.available = true;
    item.delivery.availableGiven = true;
    return item;
}

// Builds the catalogue item that matches the fixture: pack id, product id and manifest digest come
// from the pack, so metadata served for that pack can verify against it. Slug and package id are
// fixed, so two items made here differ only in their pack data until a test changes them.
DetailResponse paidItem (const PurchasedPackFixture& pack)
{
    DetailResponse item;
    item.slug = "fern-pads";
    item.title = "Fern Pads";
    item.commerce.present = true;
    item.commerce.officialPremium = true;
    item.commerce.contentClass = "official_premium";
    item.commerce.packId = pack.packId;
    item.commerce.owningProductId = pack.productId;
    item.commerce.manifestSha256 = pack.manifest.manifestSha256;
    item.delivery.packageId = "package-1";
    return deliverable (item);
}

// The comparisons are non-fatal, so one call reports every field that differs. The offers and the
// highlighted flag are not covered; tests check those separately.
void expectState (const OnlineInstallState& state, int code, const juce::String& message, const juce::String& action, bool busy)
{
    EXPECT_EQ (state.code, code);
    EXPECT_EQ (state.message, message);
    EXPECT_EQ (state.actionText, action);
    EXPECT_EQ (state.busy, busy);
}

class InstallFlows : public ::testing::Test
{
protected:
    InstallFlows()
    {
        flows.accessCredential = [] { return juce::String ("c2ZoefS0ROByyq69CEN0rx=="); };
        flows.host.isCatalogueShown = [this] { return catalogueShown; };
        flows.host.resolveState = [this] (const DetailResponse& item) { return resolve (item); };
        // Both detail hooks append to shown, so the vector keeps the displayed states in order.
        // This one resolves the state itself, from the cache and then the disk, while showDetail
        // is handed one. That is how a state that is not stored as an entry can still be seen
        // here.
        flows.host.refreshDetailState = [this] (const DetailResponse& item) { shown.push_back ({ item, resolve (item) }); };
        flows.host.showDetail = [this] (const DetailResponse& item, const OnlineInstallState& state) { shown.push_back ({ item, state }); };
        // The record is kept before the outcome is decided, so loaded counts attempts, failed ones
        // included.
        flows.host.loadPreset = [this] (const PresetInfo& record, juce::String& error)
        {
            loaded.push_back (record);
            error = loadError;
            return loadSucceeds;
        };
        flows.host.presetLoaded = [this] { ++presetLoadedCalls; };
        flows.host.loadFromBrowser = [this] (const PresetInfo& record, bool closeAfterLoad) { browserLoads.push_back ({ record, closeAfterLoad }); };
        flows.host.packInstalled = [this] { ++packsInstalled; };
    }

    // Runs before the members are destroyed, so answers still held at the end of a test are let go
    // while the server and the flows exist.
    ~InstallFlows() override { server.release(); }

    /** The browser's resolution where the flows depend on it: a cached entry, else installed
        on disk, else installable.
    */
    OnlineInstallState resolve (const DetailResponse& item) const
    {
        const auto key = makeInstallPackageKey (item);

        // An entry wins over the disk, so a running or failed install hides the installed state
        // until its entry is gone.
        if (const auto* entry = flows.findInstallState (key))
            return *entry;

        // With no entry the disk decides: an installed item gets code 7 and offers load, and one
        // that is not gets code 3 and offers install.
        auto state = makeOnlineInstallState (isCommunityItemInstalled (item) ? 7 : 3, "from disk", key, false);
        state.offersLoad = state.code == 7;
        state.offersInstall = state.code == 3;
        return state;
    }

    /** The entry of the item, or a state with code -1 when it has none. */
    OnlineInstallState entryOf (const DetailResponse& item) const
    {
        // Returns a copy, so a state taken here stays usable after the flows replace or remove the
        // entry.
        const auto* entry = flows.findInstallState (makeInstallPackageKey (item));
        return entry != nullptr ? *entry : makeOnlineInstallState (-1, {}, {}, false);
    }

    // An item without an entry counts as settled, because entryOf then returns a state that is not
    // busy. A successful install ends that way, but a press that stored no entry would also return
    // true at once, so callers check the entry afterwards.
    bool settles (const DetailResponse& item, int limitMs = orvane::test::conditionLimitMs)
    {
        return pumpMessagesUntil ([&] { return ! entryOf (item).busy; }, limitMs);
    }

    bool anyBusy() const
    {
        for (const auto& [key, state] : flows.getInstallStates())
            if (state.busy)
                return true;

        return false;
    }

    // The text is a parameter and not read from the pack, so a test can serve altered metadata
    // under the right path.
    void servePackMetadata (const PurchasedPackFixture& pack, const juce::String& text)
    {
        server.respond (apiPath + "/packs/" + pack.packId.toStdString(),
                        { 200, { { "Content-Type", "application/json" } }, text.toStdString() });
    }

    // Serves items[0] to items[count - 1], so count must not exceed the number of items. A smaller
    // count leaves the remaining packages without an answer from here.
    void servePackages (const PurchasedPackFixture& pack, size_t count)
    {
        for (size_t i = 0; i < count; ++i)
            server.respond (apiPath + "/presets/" + pack.items[i].packageId.toStdString() + "/download",
                            { 200, { { "Content-Type", "application/vnd.fernquartz.orvshare+zip" } }, bytesOf (pack.items[i].package) });
    }

    // Members are built in this order and destroyed in reverse. The sandbox is in place before the
    // flows exist and outlasts them, the opener is made from the server, and the flows are built
    // on the catalogue.
    const TestSandbox sandbox;
    const TestSigner signer;
    LoopbackHttpsServer server;
    ScopedHttpsOpener opener { server.makeOpener() };
    CatalogService catalog { base };
    OnlineInstallFlows flows { catalog };

    // The hooks read these flags at the time of the call, so changing one in mid-test affects the
    // next call.
    bool catalogueShown = true, loadSucceeds = true;
    juce::String loadError;
    std::vector<std::pair<DetailResponse, OnlineInstallState>> shown;
    std::vector<PresetInfo> loaded;
    std::vector<std::pair<PresetInfo, bool>> browserLoads;
    int presetLoadedCalls = 0, packsInstalled = 0;
};
} // namespace

//==============================================================================
TEST_F (InstallFlows, ACommunityItemPressedTwiceInstallsOnceThenLoadsAndEveryLoadFailureIsKept)
{
    const auto item = deliverable (glassDetail());
    // The answer is held so that the second press falls while the first download is still running.
    server.respond (glassPath, zipResponse (bytesOf (makeZip (glassEntries())), true));

    flows.installCatalogItem (item);
    // The busy entry must exist as soon as the press returns, before any message is pumped,
    // because it is what turns the second press away.
    expectState (entryOf (item), 4, "Starting Community package download...", "Downloading", true);
    EXPECT_EQ (entryOf (item).detail, glassKey);
    ASSERT_EQ (shown.size(), 1u);
    EXPECT_EQ (shown[0].second.code, 4);

    flows.installCatalogItem (item);   // busy: offers neither install nor retry
    ASSERT_TRUE (server.waitForRequests (1));
    server.release();
    ASSERT_TRUE (settles (item));

    EXPECT_EQ (server.getRequests().size(), 1u);
    EXPECT_EQ (entryOf (item).code, -1) << "a success leaves no entry";
    ASSERT_FALSE (shown.empty());
    EXPECT_EQ (shown.back().second.code, 7);
    EXPECT_TRUE (shown.back().second.offersLoad);

    juce::StringArray phases;

    // The same label can be shown several times, so keeping the first of each leaves just the
    // order of the phases.
    for (const auto& [detail, state] : shown)
        phases.addIfNotAlreadyThere (state.label);

    EXPECT_EQ (phases, juce::StringArray ({ "Downloading", "Verifying", "Installing", "Installed" }));

    // Loading tells the editor once, through the host.
    flows.loadInstalledCatalogItem (item);
    ASSERT_EQ (loaded.size(), 1u);
    EXPECT_EQ (loaded[0].name, "Glass");
    EXPECT_EQ (loaded[0].file, getInstalledPackageFolder (glassKey).getChildFile ("preset.orvpreset"));
    EXPECT_EQ (presetLoadedCalls, 1);

    struct Case
    {
        const char* what;
        juce::String loadError, message;
        bool removeFile, offersLoad;
    };

    // The file is deleted in the last case because nothing puts it back; done earlier, it would
    // take away the file the other cases load. An empty loadError makes the flow fall back on its
    // own text.
    const Case cases[] = {
        { "load failed with a reason", "Preset state is invalid.", "Preset state is invalid.", false, true },
        { "load failed without one", {}, "Installed Community preset could not be loaded.", false, true },
        { "file gone", {}, "Installed Community preset file is missing.", true, false },
    };

    loadSucceeds = false;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        loadError = c.loadError;

        if (c.removeFile)
        {
            ASSERT_TRUE (getInstalledPackageFolder (glassKey).getChildFile ("preset.orvpreset").deleteFile());
        }

        flows.loadInstalledCatalogItem (item);
        const auto state = entryOf (item);
        expectState (state, 10, c.message, c.offersLoad ? "Load" : "", false);
        EXPECT_TRUE (state.highlighted);
        EXPECT_EQ (state.offersLoad, c.offersLoad);
        EXPECT_EQ (shown.back().second.message, c.message);
    }

    // Still the count from the one good load, so none of the three failures reached presetLoaded.
    EXPECT_EQ (presetLoadedCalls, 1);
}

TEST_F (InstallFlows, CommunityFailuresOfferRetryOnlyWhenDeliveryIsAvailableAndAKeylessItemStoresNothing)
{
    // The item has no ids, so there is no key to keep an entry under and the failure is only
    // shown.
    DetailResponse keyless = deliverable ({});
    flows.installCatalogItem (keyless);
    ASSERT_EQ (shown.size(), 1u);
    EXPECT_EQ (shown[0].second.code, 10);
    EXPECT_EQ (shown[0].second.message, "Cannot install Community preset without a stable package id.");
    EXPECT_TRUE (shown[0].second.highlighted);
    EXPECT_TRUE (flows.getInstallStates().empty());

    // Another source: the install action does nothing.
    catalogueShown = false;
    flows.installCatalogItem (deliverable (glassDetail()));
    EXPECT_TRUE (flows.getInstallStates().empty());
    catalogueShown = true;
    EXPECT_TRUE (server.getRequests().empty());

    server.respond (glassPath, { 404, {}, "gone" });

    // The order matters. The first round leaves an entry that offers retry, so the second press is
    // accepted and fails again, this time without delivery. The other way round, the entry left
    // behind would offer nothing and the next press would not start.
    for (const bool available : { true, false })
    {
        SCOPED_TRACE (available);
        auto item = glassDetail();
        item.delivery.available = available;
        flows.installCatalogItem (item);
        ASSERT_TRUE (settles (item));
        const auto state = entryOf (item);
        EXPECT_EQ (state.code, 8);
        EXPECT_EQ (state.offersRetry, available);
        EXPECT_EQ (state.offersInstall, available);
        EXPECT_EQ (state.highlighted, ! available);
        EXPECT_EQ (state.actionText, available ? "Retry Install" : "");

        if (! available)
        {
            // Retry is not offered, so a press starts nothing.
            const auto requests = server.getRequests().size();
            flows.installCatalogItem (item);
            // The condition is never true, so this pumps for the full 100 ms and gives a request
            // started by mistake time to reach the server.
            pumpMessagesUntil ([] { return false; }, 100);
            EXPECT_EQ (server.getRequests().size(), requests);
        }
    }
}

TEST_F (InstallFlows, ACancelledOrSupersededCommunityInstallLeavesNoBusyEntry)
{
    const auto glass = deliverable (glassDetail());
    auto other = deliverable (glassDetail());
    // Slug and package ids change together to give this item a key of its own. With equal keys,
    // entryOf (glass) below would find the other item's busy entry.
    other.slug = "other";
    other.delivery.packageId = other.packageId = "community-other-0123456789abcdef";
    server.respond (glassPath, zipResponse (bytesOf (makeZip (glassEntries())), true));
    server.respond (apiPath + "/presets/other/download", zipResponse ("never sent", true));

    // Closing the browser.
    flows.installCatalogItem (glass);
    ASSERT_TRUE (server.waitForRequests (1));
    flows.cancelAll();
    EXPECT_FALSE (anyBusy());
    EXPECT_EQ (resolve (glass).code, 3) << "the next resolution reads the disk again";
    pumpMessagesUntil ([] { return false; }, 100);
    EXPECT_TRUE (flows.getInstallStates().empty()) << "nothing of the cancelled install arrives";

    // A newer install cancels the running one.
    flows.installCatalogItem (glass);
    // Requests are counted from the start of the test: the cancelled download was the first, so
    // this one is the second.
    ASSERT_TRUE (server.waitForRequests (2));
    flows.installCatalogItem (other);
    EXPECT_EQ (entryOf (glass).code, -1);
    EXPECT_TRUE (entryOf (other).busy);
    flows.cancelAll();
    EXPECT_TRUE (flows.getInstallStates().empty());
}

//==============================================================================
TEST_F (InstallFlows, APaidPackIsVerifiedBeforeItInstallsAndEachFailureSaysWhy)
{
    const PurchasedPackFixture pack { signer, randomPackId ("fern"), 12 };
    const auto item = paidItem (pack);

    // The metadata request fails.
    flows.installCatalogItem (item);
    // No answer is registered for this pack yet, which is what makes the request fail. A failed
    // fetch gives code 8 and keeps the retry, unlike the bad signature below, which gives code 9
    // and offers nothing.
    expectState (entryOf (item), 4, "Loading signed pack metadata...", "Preparing", true);
    ASSERT_TRUE (settles (item));
    auto state = entryOf (item);
    expectState (state, 8, "Could not load signed pack metadata.", "Retry Install", false);
    EXPECT_TRUE (state.offersInstall && state.offersRetry);
    EXPECT_FALSE (state.highlighted);

    // A wrong signature: the parser's message, and nothing is downloaded.
    auto tampered = juce::JSON::parse (pack.metadataText);
    const TestSigner stranger (false);
    // juce::var shares its object by reference, so setting the property here changes tampered
    // itself. The new value is another signer's signature over other text.
    tampered["manifest"]["signature"].getDynamicObject()->setProperty ("value", stranger.sign ("{}", stranger.trust.domainTag));
    const auto tamperedText = juce::JSON::toString (tampered, true);
    // Calling the parser directly yields the expected wording, so the check follows the parser's
    // message without repeating it.
    const auto expected = store::parseSignedPresetPackManifest (tamperedText, pack.packId, pack.productId);
    ASSERT_FALSE (expected.ok);
    servePackMetadata (pack, tamperedText);
    flows.installCatalogItem (item);
    ASSERT_TRUE (settles (item));
    state = entryOf (item);
    EXPECT_EQ (state.code, 9);
    EXPECT_EQ (state.message, expected.message);
    EXPECT_TRUE (state.highlighted);
    EXPECT_FALSE (state.offersInstall || state.offersRetry);

    // Metadata of another pack does not verify against this item either.
    auto wrongPack = item;
    // The metadata text is the unaltered one this time, so what gets refused is the mismatch
    // between its pack and the id the item asks for.
    wrongPack.commerce.packId = randomPackId ("other");
    server.respond (apiPath + "/packs/" + wrongPack.commerce.packId.toStdString(),
                    { 200, { { "Content-Type", "application/json" } }, pack.metadataText.toStdString() });
    flows.installPaidPack (wrongPack);
    ASSERT_TRUE (settles (wrongPack));
    EXPECT_EQ (entryOf (wrongPack).code, 9);
    // One request for each attempt so far: the unanswered metadata, the tampered one and the other
    // pack's.
    EXPECT_TRUE (server.getRequests().size() == 3u) << "nothing but the metadata was asked for";

    // Three of twelve packages arrive, the fourth is held, then fails its digest.
    servePackMetadata (pack, pack.metadataText);
    servePackages (pack, 3);
    // items[4] is the fifth package, so the bytes served under package-4 are an intact package
    // that belongs to another item. Its digest cannot match the one the manifest gives for the
    // fourth.
    auto fourth = Response { 200, { { "Content-Type", "application/vnd.fernquartz.orvshare+zip" } }, bytesOf (pack.items[4].package) };
    fourth.holdUntilReleased = true;
    server.respond (apiPath + "/presets/package-4/download", fourth);
    const auto before = server.getRequests().size();
    flows.installCatalogItem (item);
    // The action text counts finished packages, so it stands at 3/12 while the fourth is held.
    // With 3 requests made before, the wait below is for 8: one for the metadata and four for
    // packages.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return entryOf (item).actionText == "3/12"; })) << entryOf (item).actionText;
    EXPECT_TRUE (server.waitForRequests (before + 5)) << "the metadata and four packages";
    state = entryOf (item);
    EXPECT_EQ (state.code, 4);
    EXPECT_TRUE (state.busy);
    server.release();
    ASSERT_TRUE (settles (item));
    state = entryOf (item);
    EXPECT_EQ (state.code, 9) << state.message;
    EXPECT_FALSE (state.message.isEmpty());
    EXPECT_EQ (state.actionText, "Retry Install");
    EXPECT_TRUE (state.offersRetry);
    // A pack installs whole or not at all: three packages had arrived, yet neither the hook nor
    // the state on disk reports an install.
    EXPECT_EQ (packsInstalled, 0);
    EXPECT_EQ (readPurchasedPackInstallState (pack.packId, pack.productId), juce::String());
}

TEST_F (InstallFlows, APaidPackInstallsAndClosingOrANewerRequestLeavesNoBusyEntry)
{
    const PurchasedPackFixture pack { signer, randomPackId ("fern"), 2 };
    const PurchasedPackFixture other { signer, randomPackId ("keys"), 2 };
    const auto item = paidItem (pack);
    auto otherItem = paidItem (other);
    // paidItem gives its items the same slug and package id. Changing both keeps the three items
    // apart, so that the newer item's entry is not found when otherItem is looked up.
    otherItem.slug = "keys";
    otherItem.delivery.packageId.clear();
    auto newerItem = paidItem (PurchasedPackFixture { signer, randomPackId ("late"), 1 });
    newerItem.slug = "late";
    newerItem.delivery.packageId.clear();

    servePackMetadata (pack, pack.metadataText);
    servePackages (pack, 2);
    flows.installCatalogItem (item);
    ASSERT_TRUE (settles (item));
    EXPECT_EQ (entryOf (item).code, -1) << entryOf (item).message;
    EXPECT_EQ (packsInstalled, 1);
    EXPECT_EQ (readPurchasedPackInstallState (pack.packId, pack.productId), pack.manifest.manifestSha256);

    // Closing during the install, then a newer request while one downloads.
    servePackMetadata (other, other.metadataText);
    // The download path holds the package id but no pack id, and both packs have a package-1. This
    // answer therefore has to be registered after the first pack has installed.
    auto held = Response { 200, { { "Content-Type", "application/vnd.fernquartz.orvshare+zip" } }, bytesOf (other.items[0].package) };
    held.holdUntilReleased = true;
    server.respond (apiPath + "/presets/package-1/download", held);

    for (const bool closing : { true, false })
    {
        SCOPED_TRACE (closing ? "closing" : "newer request");
        const auto requests = server.getRequests().size();
        flows.installCatalogItem (otherItem);
        // The target is relative because requests of the earlier round still count. The first
        // package is held, so the install is sure to be running when it is closed or replaced.
        ASSERT_TRUE (pumpMessagesUntil ([&] { return server.getRequests().size() == requests + 2; }))
            << "metadata and the first package";
        ASSERT_TRUE (entryOf (otherItem).busy);

        if (closing)
            flows.cancelAll();
        else
            flows.installCatalogItem (newerItem);   // its metadata is not served

        EXPECT_EQ (entryOf (otherItem).code, -1);
    }

    // Ends the newer item's install, should it still be running. The release then sends the held
    // packages, so a late answer to a cancelled install would show within the 100 ms.
    flows.cancelAll();
    EXPECT_FALSE (anyBusy());
    server.release();
    pumpMessagesUntil ([] { return false; }, 100);
    EXPECT_FALSE (anyBusy());
    EXPECT_EQ (packsInstalled, 1);
}

//==============================================================================
TEST_F (InstallFlows, PurchasedPresetsAreVerifiedBeforeTheyLoad)
{
    const PurchasedPackFixture pack { signer, randomPackId ("fern"), 2 };
    // Writes the pack straight into its installed folder, so this test needs no download.
    pack.writeTree (getPurchasedPackFolder (pack.packId));
    const auto item = paidItem (pack);

    // An installed pack's item verifies and loads.
    flows.loadInstalledCatalogItem (item);
    // Verification answers through the message loop, so the load has not happened yet when the
    // press returns.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! loaded.empty(); }));
    EXPECT_TRUE (loaded[0].purchasedPackVerified);
    EXPECT_EQ (loaded[0].name, "Pad 1");
    EXPECT_EQ (presetLoadedCalls, 1);

    // A verified load that fails offers Load.
    loadSucceeds = false;
    flows.loadInstalledCatalogItem (item);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return loaded.size() == 2; }));
    auto state = entryOf (item);
    expectState (state, 10, "Installed preset could not be loaded.", "Load", false);
    EXPECT_TRUE (state.offersLoad);

    // A record from the Installed view: verified, then handed back to the browser's load.
    PresetInfo record;
    // Pack reference and item id are enough to find the preset; the name checked below comes from
    // the verified record, not from this one. loadSucceeds is still false but plays no part,
    // because the browser's load is a separate hook.
    record.purchasedPackRef = pack.packId;
    record.purchasedItemId = "package-2";
    flows.verifyPurchasedBeforeLoad (record, true);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! browserLoads.empty(); }));
    EXPECT_EQ (browserLoads[0].first.name, "Pad 2");
    EXPECT_TRUE (browserLoads[0].first.purchasedPackVerified);
    EXPECT_TRUE (browserLoads[0].second);

    // Without a purchased preset id nothing happens at all.
    const auto generation = flows.getPurchasedPresetGeneration();
    record.purchasedItemId.clear();
    flows.verifyPurchasedBeforeLoad (record, true);
    // An unchanged generation also means that a purchased request already running would keep its
    // answer.
    EXPECT_EQ (flows.getPurchasedPresetGeneration(), generation);

    // Changed on disk after the install: refused, not loaded.
    ASSERT_TRUE (getPurchasedPackFolder (pack.packId).getChildFile ("presets/package-1/preset.orvpreset").appendText (" "));
    loadSucceeds = true;
    flows.loadInstalledCatalogItem (item);
    // The entry of the earlier failed load may still stand, so the wait is for its text to change.
    // loadSucceeds is true again, so the failure seen here comes from the verification.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return entryOf (item).message != state.message; }));
    state = entryOf (item);
    expectState (state, 10, "Purchased pack integrity verification failed for package-1.", {}, false);
    EXPECT_TRUE (state.highlighted);
    EXPECT_FALSE (state.offersLoad);
    EXPECT_EQ (loaded.size(), 2u) << "nothing was loaded";

    // A refusal without a reason of its own.
    flows.handleVerifiedLoad (flows.getPurchasedPresetGeneration(), item, makeInstallPackageKey (item), {});
    // The handler was called directly with the current generation and an empty result, neither
    // verified nor explained, so the flow supplies its own text.
    EXPECT_EQ (entryOf (item).message, "Installed preset failed verification.");

    // A newer purchased request, or another source, drops a verified load's answer.
    for (const bool abandon : { true, false })
    {
        SCOPED_TRACE (abandon ? "newer request" : "another source");
        const auto previous = loaded.size();
        const auto verified = loaded.back();
        // Read again in each round. In the first, abandoning makes g outdated; in the second g is
        // current and the hidden catalogue alone stops the load. The result handed over is a
        // success, so it would load otherwise.
        const auto g = flows.getPurchasedPresetGeneration();

        if (abandon)
            flows.abandonPurchasedRequests();
        else
            catalogueShown = false;

        flows.handleVerifiedLoad (g, item, makeInstallPackageKey (item), { true, verified, {} });
        EXPECT_EQ (loaded.size(), previous);
        catalogueShown = true;
    }
}
