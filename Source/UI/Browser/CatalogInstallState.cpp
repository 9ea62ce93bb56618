/*
 * Works out the action row of a catalogue item as a chain of early returns, so the order of the
 * tests is the priority between them. Stored operation states come first, then refusals based on
 * the item's metadata, then what is already on this machine, and the delivery block last. Nothing
 * is kept between calls.
 */
#include "UI/Browser/CatalogInstallState.h"

#include "Online/PurchasedPresetPacks.h"

namespace orvane
{
namespace
{
// The flag and the content class must agree, the class compared with case. A present commerce
// block that fails either test ends in resolveOnlineInstallState as unverified.
bool isOfficialPremium (const online::CommerceInfo& commerce)
{
    return commerce.present && commerce.officialPremium && commerce.contentClass == "official_premium";
}

OnlineInstallState offering (OnlineInstallState state, bool install, bool load, const juce::String& actionText)
{
    state.offersInstall = install;
    state.offersLoad = load;
    state.actionText = actionText;
    return state;
}

// Looks at nothing but the item itself, as the local checks have already passed it on. An install
// is offered only when the server marked delivery available and at least one of the three package
// or preset ids is set.
OnlineInstallState resolveDelivery (const online::DetailResponse& item, const juce::String& key)
{
    const auto& delivery = item.delivery;
    const auto reason = delivery.reason.trim().toLowerCase();
    const auto hasPackage = delivery.packageId.isNotEmpty() || delivery.presetId.isNotEmpty() || item.packageId.isNotEmpty();
    const juce::String inspectOnly ("This Community preset can be inspected online. No package installation metadata is available.");

    if (delivery.availableGiven && ! delivery.available)
    {
        // The reason is matched by fragments after trimming and lower-casing: " Package_Delivery
        // off" gives state 2 even without a package, while "withdrawn" gives 2 with a package and
        // 16 without.
        const auto byServerFlag = reason.contains ("disabled") || reason.contains ("package_delivery") || reason.contains ("global");

        if (byServerFlag)
            return makeOnlineInstallState (2, hasPackage ? "Community package is registered, but the server delivery flag is disabled. "
                                                           "Install stays inactive until the server operator enables delivery."
                                                         : "Community package delivery is disabled by the server.",
                                           key, false);

        return hasPackage ? makeOnlineInstallState (2, "Community package is registered, but delivery is not active.", key, false)
                          : makeOnlineInstallState (16, "No installable Community package is currently available for this preset.", key, true);
    }

    // A missing flag differs from an explicit no: without a package the item stays open to
    // inspection instead of ending in state 16.
    if (! delivery.availableGiven)
        return hasPackage ? makeOnlineInstallState (2, "Community package is registered, but the server did not mark delivery as available.", key, false)
                          : makeOnlineInstallState (0, inspectOnly, key, false);

    if (! hasPackage)
        return makeOnlineInstallState (0, inspectOnly, key, false);

    if (isOfficialPremium (item.commerce))
        return offering (makeOnlineInstallState (3, "The complete verified preset pack will be installed.", key, false), true, false, "Install Pack");

    return offering (makeOnlineInstallState (3, "Community package is available for controlled local install.", key, false), true, false, "Install");
}
} // namespace

bool hasLocalPackIdentity (const online::DetailResponse& item, const std::vector<PresetInfo>& library)
{
    // The delivery's id wins whenever it is set; the item's own is not tried when the first
    // matches no record.
    const auto identity = item.delivery.packageId.isNotEmpty() ? item.delivery.packageId : item.packageId;

    // An empty identity would otherwise match any record whose product or pack id is empty.
    if (identity.isEmpty())
        return false;

    return std::any_of (library.begin(), library.end(), [&identity] (const PresetInfo& record) {
        return record.productId.equalsIgnoreCase (identity) || record.packId.equalsIgnoreCase (identity);
    });
}

OnlineInstallState resolveOnlineInstallState (const online::DetailResponse& item, const OnlineInstallStateMap& states,
                                              const std::vector<PresetInfo>& library)
{
    const auto key = online::makeInstallPackageKey (item);

    if (key.isNotEmpty())
        if (const auto found = states.find (key); found != states.end())
            return found->second;

    const auto& commerce = item.commerce;
    const auto premium = isOfficialPremium (commerce);

    if (commerce.present && ! premium)
        return makeOnlineInstallState (16, "Commercial metadata could not be verified.", key, true);

    if (item.packageSchemaVersion >= 3)
        return makeOnlineInstallState (13, "This Community package uses a newer package schema than this client understands.", key, true);

    if (premium)
    {
        // Digests compare with case: the installers store them lower-case.
        const auto installed = online::readPurchasedPackInstallState (commerce.packId, commerce.owningProductId);

        if (installed.isNotEmpty())
        {
            // Any digest other than the catalogue's counts as outdated, and the update is offered
            // only while delivery is available. Otherwise control leaves the block and the
            // remaining rules decide, as for a pack that is not installed.
            if (installed == commerce.manifestSha256)
                return offering (makeOnlineInstallState (7, "Purchased pack is installed and verified.", key, false), false, true, "Installed - Load");

            if (item.delivery.available)
                return offering (makeOnlineInstallState (3, "A newer verified version of this purchased pack is available.", key, false), true, false,
                                 "Update Pack");
        }
    }

    if (online::isCommunityItemInstalled (item))
        return offering (makeOnlineInstallState (7, "Community preset is installed in the local Community cache.", key, false), false, true, "Load");

    if (hasLocalPackIdentity (item, library))
        return makeOnlineInstallState (1, "A matching local pack is already present; this row is not merged by title or slug.", key, false);

    return resolveDelivery (item, key);
}

} // namespace orvane
