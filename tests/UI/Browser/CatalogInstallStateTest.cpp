/*
 * Checks how a Community item's details, the files on disk, the local library and any remembered
 * operation become one OnlineInstallState. The builders make an item, the install helpers write
 * what an installer would leave, and the table runs each combination in a fresh home folder. The
 * rules are tried in a fixed order, and the first that applies sets code, message and action. The
 * package key ties the parts together: it names the install folder, indexes the map of operations
 * and is reported as the state's detail. The last tests cover running operations, which override
 * everything else, and finished ones that failed.
 */
#include "UI/Browser/CatalogInstallState.h"

#include "Online/PurchasedPresetPacks.h"
#include "Presets/CatalogValidators.h"
#include "Presets/PresetTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
using namespace orvane;
using online::DetailResponse;

// Two different digests of 64 hex characters each; equal or different is all that the pack cases
// need from them.
const juce::String digestAb = juce::String::repeatedString ("ab", 32);
const juce::String digestCd = juce::String::repeatedString ("cd", 32);
const juce::String premiumPack = "pads-one";
const juce::String premiumProduct = juce::String (store::presetPackProductPrefix) + "pads";

/** A community item whose package is delivered. */
DetailResponse community()
{
    DetailResponse d;
    d.id = 41;
    d.slug = "glass-pad";
    d.packageSchemaVersion = 2;
    // Two flags, because a server that says "not available" and one that says nothing lead to
    // different codes: 2 and 0 when there is no package.
    d.delivery.available = d.delivery.availableGiven = true;
    d.delivery.packageId = "glass-pad-pkg";
    return d;
}

/** An official premium item of the pack premiumPack offered with the digest. */
DetailResponse premium (const juce::String& offered = digestAb)
{
    auto d = community();
    // Premium status needs both the flag and the content class; the first two table cases spoil
    // one each and expect code 16.
    d.commerce.present = d.commerce.officialPremium = true;
    d.commerce.contentClass = "official_premium";
    d.commerce.packId = premiumPack;
    d.commerce.owningProductId = premiumProduct;
    d.commerce.manifestSha256 = offered;
    return d;
}

/** What the purchased pack's installer records. */
void installPurchasedPack (const juce::String& digest)
{
    // The folder is named by pack id, not by the item's key, so every item of the pack shares one
    // install record. The digest in the record is what tells an up-to-date pack from an outdated
    // one.
    const auto folder = online::getPurchasedPackFolder (premiumPack);
    ASSERT_TRUE (folder.createDirectory());
    ASSERT_TRUE (folder.getChildFile ("install_state.json")
                     .replaceWithText ("{\"schemaVersion\":1,\"source\":\"purchased_pack\",\"packId\":\"" + premiumPack
                                       + "\",\"owningProductId\":\"" + premiumProduct + "\",\"manifestSha256\":\"" + digest + "\"}"));
}

/** What the community installer leaves: the three files in the item's folder. */
void installCommunityItem (const DetailResponse& d)
{
    // The folder comes from the item's key, so the item must have its final ids before this is
    // called. The files hold only "{}", yet the cases expect "installed", so for this rule it is
    // their presence that counts.
    const auto folder = online::getInstalledPackageFolder (online::makeInstallPackageKey (d));
    ASSERT_TRUE (folder.createDirectory());

    for (auto name : { "preset.orvpreset", "preset.orvpreset.meta.json", "install_state.json" })
        ASSERT_TRUE (folder.getChildFile (name).replaceWithText ("{}"));
}

struct Expected
{
    // Filled by position in the table: code, message, action, then highlighted, install and load.
    // Whatever a row leaves out is expected to be empty or false.
    int code;
    juce::String message, action {};
    bool highlighted = false, install = false, load = false;
};

struct Case
{
    const char* name;
    // A function rather than a finished item, so that each row can alter its own copy of a base
    // item just before use.
    std::function<DetailResponse()> item;
    std::function<void (const DetailResponse&)> disk; // run in the case's own home
    Expected expected;
};

const juce::String inspectOnly = "This Community preset can be inspected online. No package installation metadata is available.";
const juce::String serverFlag = "Community package is registered, but the server delivery flag is disabled. "
                                "Install stays inactive until the server operator enables delivery.";

// Sets the four inputs of the delivery rule together. Without a package, only the delivery block's
// package id is cleared; the slug stays, so the item still has a key.
DetailResponse withDelivery (DetailResponse d, bool given, bool available, const juce::String& reason, bool withPackage)
{
    d.delivery.availableGiven = given;
    d.delivery.available = available;
    d.delivery.reason = reason;

    if (! withPackage)
        d.delivery.packageId = {};

    return d;
}

TEST (CatalogInstallState, RulesDecideInTheirOrder)
{
    const auto nothing = [] (const DetailResponse&) {};

    // Some rows meet two rules at once to fix their order. "installed and local pack" could be
    // code 7 or 1 and must be 7, so the disk is asked before the library. "pack outdated, delivery
    // off" has a newer digest on offer, but gets code 2 instead of an update. In "AB, offered ab"
    // the recorded digest is in capitals: it counts neither as the same nor as another digest, so
    // the row expects a plain "Install Pack".
    const Case cases[] = {
        // 2: commerce that is not official premium.
        { "commerce not premium", [] { auto d = premium(); d.commerce.officialPremium = false; return d; }, nothing,
          { 16, "Commercial metadata could not be verified.", {}, true } },
        { "premium flag, other class", [] { auto d = premium(); d.commerce.contentClass = "community"; return d; }, nothing,
          { 16, "Commercial metadata could not be verified.", {}, true } },
        // 3: package schema.
        { "schema 2 passes", [] { return community(); }, nothing,
          { 3, "Community package is available for controlled local install.", "Install", false, true } },
        { "schema 3", [] { auto d = community(); d.packageSchemaVersion = 3; return d; }, nothing,
          { 13, "This Community package uses a newer package schema than this client understands.", {}, true } },
        // 4: an installed purchased pack.
        { "pack installed, same digest", [] { return premium(); }, [] (const DetailResponse&) { installPurchasedPack (digestAb); },
          { 7, "Purchased pack is installed and verified.", "Installed - Load", false, false, true } },
        { "pack installed, other digest", [] { return premium(); }, [] (const DetailResponse&) { installPurchasedPack (digestCd); },
          { 3, "A newer verified version of this purchased pack is available.", "Update Pack", false, true } },
        { "pack installed AB, offered ab", [] { return premium(); },
          [] (const DetailResponse&) { installPurchasedPack (digestAb.toUpperCase()); },
          { 3, "The complete verified preset pack will be installed.", "Install Pack", false, true } },
        { "pack outdated, delivery off", [] { return withDelivery (premium(), true, false, "maintenance", true); },
          [] (const DetailResponse&) { installPurchasedPack (digestCd); },
          { 2, "Community package is registered, but delivery is not active." } },
        // 5 before 6: installed and matched by a local pack.
        { "community installed", [] { return community(); }, installCommunityItem,
          { 7, "Community preset is installed in the local Community cache.", "Load", false, false, true } },
        { "installed and local pack", [] { auto d = community(); d.delivery.packageId = "LocalPack"; return d; }, installCommunityItem,
          { 7, "Community preset is installed in the local Community cache.", "Load", false, false, true } },
        { "local pack identity", [] { auto d = community(); d.delivery.packageId = "LocalPack"; return d; }, nothing,
          { 1, "A matching local pack is already present; this row is not merged by title or slug." } },
        { "identity from the package block", [] { auto d = community(); d.delivery.packageId = {}; d.packageId = "store.product.x"; return d; },
          nothing, { 1, "A matching local pack is already present; this row is not merged by title or slug." } },
        // 7: delivery.
        { "not available, reason maintenance", [] { return withDelivery (community(), true, false, "maintenance", true); }, nothing,
          { 2, "Community package is registered, but delivery is not active." } },
        { "not available, no package", [] { return withDelivery (community(), true, false, "maintenance", false); }, nothing,
          { 16, "No installable Community package is currently available for this preset.", {}, true } },
        { "PACKAGE_DELIVERY in capitals", [] { return withDelivery (community(), true, false, "  PACKAGE_DELIVERY off (ops note)", true); },
          nothing, { 2, serverFlag } },
        { "global flag, no package", [] { return withDelivery (community(), true, false, "Global", false); }, nothing,
          { 2, "Community package delivery is disabled by the server." } },
        { "not stated, with package", [] { return withDelivery (community(), false, false, {}, true); }, nothing,
          { 2, "Community package is registered, but the server did not mark delivery as available." } },
        { "not stated, no package", [] { return withDelivery (community(), false, false, {}, false); }, nothing, { 0, inspectOnly } },
        { "available, no package", [] { return withDelivery (community(), true, true, {}, false); }, nothing, { 0, inspectOnly } },
        { "available, preset id only", [] { auto d = withDelivery (community(), true, true, {}, false); d.delivery.presetId = "p-1"; return d; },
          nothing, { 3, "Community package is available for controlled local install.", "Install", false, true } },
        { "premium, not installed", [] { return premium(); }, nothing,
          { 3, "The complete verified preset pack will be installed.", "Install Pack", false, true } },
    };

    // Both entries are present in every case. Only "LocalPack" and "store.product.x" match them,
    // one by pack id and one by product id, so the other rows also show that unrelated ids do not
    // match.
    std::vector<PresetInfo> library (2);
    library[0].packId = "localpack";       // matched without case
    library[1].productId = "Store.Product.X";

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Created anew on each pass, so that a pack installed by one case cannot make a later one
        // look installed.
        test::PresetSandbox home;
        // Built once and passed to both the disk step and the resolver, so both work with the same
        // package key.
        const auto item = c.item();
        c.disk (item);

        // The empty map means that no operation is remembered, which leaves the decision to
        // metadata, disk and library.
        const auto state = resolveOnlineInstallState (item, {}, library);
        const auto& e = c.expected;
        EXPECT_EQ (state.code, e.code);
        // The label always follows from the code, so the table does not repeat it.
        EXPECT_EQ (state.label, getOnlineInstallStateLabel (e.code));
        EXPECT_EQ (state.message, e.message);
        EXPECT_EQ (state.actionText, e.action);
        // The key is reported whatever the outcome, even for blocked or browse-only items.
        EXPECT_EQ (state.detail, online::makeInstallPackageKey (item));
        EXPECT_EQ (state.highlighted, e.highlighted);
        EXPECT_EQ (state.offersInstall, e.install);
        EXPECT_EQ (state.offersLoad, e.load);
        // Only a running or failed operation can set these two flags, and this test supplies none.
        EXPECT_FALSE (state.busy || state.offersRetry);
    }
}

TEST (CatalogInstallState, ARunningOrFailedOperationWinsWhenTheItemHasAKey)
{
    test::PresetSandbox home;
    auto item = premium();
    installCommunityItem (item); // metadata and disk would say Installed

    online::CommunityInstallProgress progress;
    progress.phase = (int) online::CommunityInstallPhase::Downloading;
    progress.packageKey = online::makeInstallPackageKey (item);
    // The map must be indexed by the same key that the resolver derives from the item, or the
    // running download would not be found.
    const OnlineInstallStateMap running { { progress.packageKey, makeCommunityProgressState (progress) } };

    const auto busy = resolveOnlineInstallState (item, running, {});
    // Code 4 belongs to the running download; the item's metadata and files alone would not give a
    // busy state.
    EXPECT_EQ (busy.code, 4);
    EXPECT_TRUE (busy.busy);
    EXPECT_EQ (busy.message, "Downloading");
    EXPECT_EQ (busy.actionText, "Downloading");

    // Without package ids, slug or a positive id the key is empty: no remembered state applies.
    DetailResponse keyless;
    // Stores a busy state under the empty key. If the resolver looked that key up, every item
    // without a key would show this download; instead the result is code 0 and not busy.
    const OnlineInstallStateMap underEmptyKey { { {}, makeCommunityProgressState (progress) } };
    const auto state = resolveOnlineInstallState (keyless, underEmptyKey, {});
    EXPECT_EQ (state.code, 0);
    EXPECT_FALSE (state.busy);
    EXPECT_TRUE (state.detail.isEmpty());
}

TEST (CatalogInstallState, FinishedInstallsOfferARetryOnlyWhenDeliveryIsAvailable)
{
    using Phase = online::CommunityInstallPhase;
    // A retry needs both a phase that can be repeated and available delivery. A failed download
    // offers it when delivery is on and not when it is off, with code 8 both times. An invalid
    // package or unsupported client gets none even with delivery on.
    const struct
    {
        Phase phase;
        bool available, retry;
        int code;
    } cases[] = {
        { Phase::DownloadFailed, true, true, 8 },  { Phase::InstallFailed, true, true, 10 }, { Phase::Cancelled, true, true, 10 },
        { Phase::DownloadFailed, false, false, 8 }, { Phase::PackageInvalid, true, false, 9 }, { Phase::UnsupportedClient, true, false, 13 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ((int) c.phase);
        auto item = community();
        // Only this flag changes; the item still says that availability was stated and still has
        // its package id.
        item.delivery.available = c.available;
        online::CommunityInstallResult result;
        result.phase = (int) c.phase;
        result.packageKey = "glass-pad-pkg";

        const auto state = makeCommunityResultState (result, item);
        EXPECT_EQ (state.code, c.code);
        EXPECT_EQ (state.message, online::getInstallPhaseLabel (result.phase)); // no message: the phase's text
        EXPECT_EQ (state.offersRetry, c.retry);
        // A retry is offered as an install as well, so both flags go together. The state is
        // highlighted exactly when no retry is possible.
        EXPECT_EQ (state.offersInstall, c.retry);
        EXPECT_EQ (state.highlighted, ! c.retry);
        EXPECT_EQ (state.actionText, c.retry ? "Retry Install" : "");
        EXPECT_EQ (state.detail, "glass-pad-pkg");
    }
}

} // namespace
