/*
 * Paints one wide image of six details panes side by side, each in a different install state, for
 * a given skin and scale. Two made-up catalogue details, a community item and a paid pack, are
 * paired with states from the shared state builders and from an OnlineInstallFlows object that is
 * fed one progress step. A PaneSheet supplies the colours and captions, and its snapshot is the
 * result.
 */
#include "BrowserSheet.h"

#include "PaneSheet.h"
#include "UI/Browser/BrowserPainters.h"
#include "UI/Browser/OnlineCatalogDetailsPane.h"
#include "UI/Browser/OnlineInstallFlows.h"

namespace orvane::test
{
namespace
{
using online::DetailResponse;

// The paid flag switches source, description, size and the commerce block together, so a detail is
// either wholly a community item or wholly a premium pack.
DetailResponse makeInstallSheetDetail (const juce::String& title, const juce::String& creator, bool paid)
{
    DetailResponse d;
    d.id = 412;
    d.slug = title.toLowerCase().replaceCharacter (' ', '-');
    d.title = title;
    d.creator = creator;
    d.source = paid ? "official_premium" : "community";
    d.assetClass = "single_preset";
    d.genres = { "ambient", "cinematic" };
    d.tags = { "warm", "evolving" };
    d.description = paid ? "Twelve evolving pads from the studio's own library, signed and verified before they install."
                         : "A glassy pluck with a short shimmer tail and a soft filter envelope.";
    d.delivery.available = true;
    d.delivery.availableGiven = true;
    // The id follows from the title through the slug: "Glass Pluck" gives "glass-pluck" and then
    // "glass-pluck-pkg".
    d.delivery.packageId = d.slug + "-pkg";
    d.delivery.version = "1.0.0";
    d.delivery.sizeBytes = paid ? 884736 : 48211;
    d.packageSchemaVersion = 2;
    d.validationStatus = "passed";

    if (paid)
    {
        d.commerce.present = true;
        d.commerce.officialPremium = true;
        d.commerce.contentClass = "official_premium";
        d.commerce.packId = "fern-pads";
        d.commerce.owningProductId = "orvane.pack.fern-pads";
    }

    return d;
}

// Works on its own copy of the state, so the caller's state stays as built while the returned one
// gains the load offer and its button text.
OnlineInstallState offering (OnlineInstallState state, const juce::String& action)
{
    state.offersLoad = true;
    state.actionText = action;
    return state;
}
} // namespace

juce::Image paintOnlineInstallSheet (const SkinDescriptor& skin, float scale)
{
    constexpr int width = 320, height = 640, shortHeight = 340, gap = 12;
    const auto community = makeInstallSheetDetail ("Glass Pluck", "Night Lab", false);
    const auto pack = makeInstallSheetDetail ("Fern Pads", "Orvane Sound", true);

    // The states as the flows write them: the pack's "3/12" comes through the flows themselves.
    online::CatalogService catalog ("https://orvane.example/catalog");
    OnlineInstallFlows flows (catalog);
    const auto packKey = online::makeInstallPackageKey (pack);
    online::PaidPackInstallProgress third;
    third.state = (int) online::PaidPackInstallState::Downloading;
    third.itemIndex = 3;
    third.itemCount = 12;
    third.text = "Downloading purchased presets...";
    // The step goes in under the generation the flows report at this moment, and is filed under
    // the same key the next lookup uses.
    flows.handlePaidProgress (flows.getPaidPackGeneration(), pack, packKey, third);
    // The lookup result is dereferenced without a check, so the key must match the one handed in
    // above. The state is copied because two panes show it.
    const auto packProgress = *flows.findInstallState (packKey);

    online::CommunityInstallProgress downloading;
    downloading.phase = (int) online::CommunityInstallPhase::Downloading;
    downloading.packageKey = online::makeInstallPackageKey (community);
    downloading.message = "Downloading Community package...";

    online::CommunityInstallResult failed;
    failed.phase = (int) online::CommunityInstallPhase::DownloadFailed;
    failed.packageKey = downloading.packageKey;
    failed.message = "Community package download failed. Check connection or server delivery flag.";

    struct Pane
    {
        const char* caption;
        DetailResponse detail;
        OnlineInstallState state;
        int height;
    };

    const Pane panes[] {
        { "COMMUNITY  -  DOWNLOADING", community, makeCommunityProgressState (downloading), height },
        { "PAID PACK  -  INSTALLING 3/12", pack, packProgress, height },
        { "DOWNLOAD FAILED  -  RETRY INSTALL", community, makeCommunityResultState (failed, community), height },
        { "COMMUNITY  -  INSTALLED, LOAD", community,
          offering (makeOnlineInstallState (7, "Community preset is installed in the local Community cache.", {}, false), "Load"), height },
        { "PAID PACK  -  INSTALLED", pack,
          offering (makeOnlineInstallState (7, "Purchased pack is installed and verified.", {}, false), "Installed - Load"), height },
        { "SHORT  -  INSTALLING 3/12", pack, packProgress, shortHeight },
    };

    // The row count sets the sheet width: six panes give 16 + 6 * 332 = 2008 pixels, and the
    // height is 8 + 16 + 640 + 12 = 676.
    const auto columns = (int) std::size (panes);
    // The sheet has to exist before any pane is coloured, because its constructor applies the skin
    // to the browser palette.
    PaneSheet sheet (skin, 16 + columns * (width + gap), 8 + 16 + height + gap);
    // Owns the panes, which the sheet merely shows. Being declared after the sheet, it is
    // destroyed first, and each pane then detaches itself from a parent that still exists.
    juce::OwnedArray<OnlineCatalogDetailsPane> made;

    for (int i = 0; i < columns; ++i)
    {
        const auto& entry = panes[i];
        const auto x = 16 + i * (width + gap);
        auto* pane = made.add (new OnlineCatalogDetailsPane());
        pane->setBounds (x, 8 + 16, width, entry.height);
        applyBrowserColours (*pane);
        pane->showDetail (entry.detail, entry.state);
        pane->applyPalette();
        sheet.addCaption (entry.caption, x, 8);
        sheet.addAndMakeVisible (pane);
    }

    return sheet.createComponentSnapshot (sheet.getLocalBounds(), true, scale);
}

} // namespace orvane::test
