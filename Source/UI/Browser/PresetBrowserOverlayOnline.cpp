// The browser's online sources: the Community catalogue (plain, or narrowed to one expansion),
// its paging and item details with their install state, the store shelf and the Installed view.

#include "UI/Browser/PresetBrowserOverlay.h"

#include "Core/DeveloperTrace.h"
#include "Presets/CommunityPresets.h"
#include "UI/Browser/OnlineBrowseRules.h"

namespace orvane
{
namespace
{
// Drives the browser's catalogue, Installed and store views and the data behind them. Showing the
// catalogue checks the chosen expansion against the store's products, then loads page one; Load
// More appends the page after the last one answered. List and detail requests are answered later
// through callbacks, which hold a weak reference and a generation number, so an answer overtaken
// by a newer request or another source is dropped. Installed rows merge two lists held in memory,
// Community presets and the purchased presets sent by the scan, and the current query filters a
// copy of them.
bool isShown (const PaidPackSelection& selection) noexcept
{
    return selection.packId.isNotEmpty() && selection.displayName.isNotEmpty();
}
} // namespace

//==============================================================================
PaidPackSelection PresetBrowserOverlay::makePaidPackSelection (const juce::String& packId) const
{
    // An empty selection is the answer for not found, so callers test the result with isShown.
    if (storeCatalogue == nullptr || packId.isEmpty())
        return {};

    for (const auto& product : storeCatalogue->products)
    {
        // Null entries and other product kinds are passed over, and the first preset pack with
        // this id wins.
        if (product == nullptr || product->getMetadata().type != store::ProductKind::PresetPack || product->getMetadata().catalogPackId != packId)
            continue;

        PaidPackSelection selection;
        selection.packId = packId;
        // A name made only of spaces trims to empty, and isShown then treats the pack as
        // unavailable.
        selection.displayName = product->getMetadata().name.trim();
        selection.metadata = product->getMetadata();

        // presetCount keeps its default when the product is not a PresetPackProduct.
        if (const auto* pack = dynamic_cast<const store::PresetPackProduct*> (product.get()))
            selection.presetCount = pack->getPresetCount();

        return selection;
    }

    return {};
}

void PresetBrowserOverlay::clearExpansion()
{
    expansionSelection = {};
    sourceTree.setExpansionSource ({}, {});
    paidPackHeader.clear();
    paidPackHeader.setVisible (false);
}

// Leaves an expansion that the store no longer lists. The selection is emptied before the tree
// moves to the store, so code that reads it after the switch finds no expansion.
void PresetBrowserOverlay::showExpansionUnavailable()
{
    installFlows.cancelPaidPack();
    clearExpansion();
    sourceTree.selectSource (PresetSourceType::StoreCatalog, {});
    showMessage ("Expansion Unavailable", "This expansion is no longer available in the current Store catalog.");
}

//==============================================================================
void PresetBrowserOverlay::hideOnlinePanes()
{
    // Only visibility changes here. expansionSelection stays, so showCommunityView can rebuild the
    // header from its pack id.
    paidPackHeader.setVisible (false);
    catalogueList.setVisible (false);
    catalogueDetails.setVisible (false);
}

void PresetBrowserOverlay::showCommunityView()
{
    if (isShown (expansionSelection))
    {
        // Rebuilt from the pack id at each show, because the store catalogue may have changed
        // since the pack was chosen. A new name or count is picked up here, and a pack that is
        // gone ends the view before a page is requested.
        auto rebuilt = makePaidPackSelection (expansionSelection.packId);

        if (! isShown (rebuilt))
            return showExpansionUnavailable();

        expansionSelection = std::move (rebuilt);
        sourceTree.setExpansionSource (expansionSelection.packId, expansionSelection.displayName);
        paidPackHeader.setPack (expansionSelection);
    }

    const auto expansion = isShown (expansionSelection);
    presetList.setVisible (false);
    storeShelf.setVisible (false);
    detailsPane.setVisible (false);
    catalogueList.setVisible (true);
    catalogueDetails.setVisible (true);
    paidPackHeader.setVisible (expansion);
    catalogueDetails.setPlaceholderText (expansion ? "Select a preset from " + expansionSelection.displayName + " to inspect metadata and access state."
                                                   : juce::String ("Select a Community preset to inspect server metadata and access state."));
    // A fresh load, so pages added by Load More are dropped when the view is shown again.
    loadCatalogPage (false);
}

void PresetBrowserOverlay::showInstalledView()
{
    hideOnlinePanes();
    storeShelf.setVisible (false);
    presetList.setVisible (true);
    detailsPane.setVisible (true);
    presetList.setEmptyText ("No installed presets yet.\nInstall Community presets or an owned preset pack to access them here.");

    auto rows = collectInstalledPresets();
    // Must be read before rows is moved from on the next line.
    const auto empty = rows.empty();
    presetList.setPresets (std::move (rows));

    if (empty)
        detailsPane.clear();
}

void PresetBrowserOverlay::showStoreView()
{
    hideOnlinePanes();
    presetList.setVisible (false);
    storeShelf.setVisible (true);
    detailsPane.setVisible (true);

    // A missing catalogue counts as an empty one. The full list is kept beside the filtered one
    // because the empty text depends on both: 12 products with no match blame the search, 0
    // products blame the connection.
    const auto all = storeCatalogue != nullptr ? storeCatalogue->products : store::ProductList {};
    const auto shown = orderStoreProducts (all, currentQuery);
    storeShelf.setProducts (shown);

    // An empty shelf says why: nothing matched, or the catalogue holds nothing (the maker's
    // packs arrive only over the internet).
    storeShelf.setEmptyText (! shown.empty() ? juce::String()
                             : ! all.empty() ? juce::String ("No store products match the search.\nClear the search or the category filters to see the whole Store.")
                                             : juce::String ("The Store is empty: its products come from the ORVANE Store online.\nCheck your internet connection, then open the Store again."));
}

//==============================================================================
std::vector<PresetInfo> PresetBrowserOverlay::collectInstalledPresets()
{
    // The folder is read once per change broadcast and per show; keystrokes filter in memory.
    if (! installedCommunityPresetsRead)
    {
        juce::StringArray reasons;
        installedCommunityPresets = listInstalledCommunityPresets (&reasons);
        // Set even when entries were skipped, so the folder is not read again at each keystroke
        // and the reasons are traced once per read.
        installedCommunityPresetsRead = true;

        for (const auto& reason : reasons)
            orvane::writeDeveloperTrace ("Installed Community cache skipped: " + reason);
    }

    // Both lists are copied before filtering, so the caches stay whole and the next query can
    // bring back rows that this one hides.
    std::vector<PresetInfo> records;
    records.reserve (installedCommunityPresets.size() + purchasedPresets.size());
    records.insert (records.end(), installedCommunityPresets.begin(), installedCommunityPresets.end());
    records.insert (records.end(), purchasedPresets.begin(), purchasedPresets.end());
    return filterInstalledPresets (records, currentQuery);
}

void PresetBrowserOverlay::startPurchasedPresetScan()
{
    // The flows drop the answer unless it is still the newest purchased-preset request.
    installFlows.startPurchasedScan (
        [safe = juce::WeakReference<PresetBrowserOverlay> (this)] (std::vector<PresetInfo> verified, std::vector<juce::String> skipped) {
            if (safe == nullptr)
                return;

            for (const auto& reason : skipped)
                orvane::writeDeveloperTrace ("Purchased preset verification skipped: " + reason);

            // The answer replaces the whole list, so a preset that no longer verifies disappears.
            // It is stored whichever source is on screen; the view is redrawn now only if it is
            // the Installed one.
            safe->purchasedPresets = std::move (verified);

            if (safe->currentQuery.source == PresetSourceType::Installed)
            {
                safe->refreshBrowserView();
                safe->syncBrowseContext();
            }
        });
}

void PresetBrowserOverlay::abandonPurchasedRequests()
{
    installFlows.abandonPurchasedRequests();
}

//==============================================================================
void PresetBrowserOverlay::resetCatalogPaging()
{
    // With catalogHasMore cleared, Load More does nothing until a first page has been answered.
    catalogPage = 1;
    catalogTotalItems = catalogTotalPages = 0;
    catalogHasMore = catalogLoadingMore = false;
}

// Loads page one when append is false, or the page after catalogPage when it is true. The list
// keeps its own copies of hasMore and loadingMore, so both sides must be updated together.
void PresetBrowserOverlay::loadCatalogPage (bool append)
{
    if (currentQuery.source != PresetSourceType::OnlineCatalog)
        return;

    int page = 1;

    if (append)
    {
        // A second press while a page is on its way would request the same page twice and
        // duplicate its rows.
        if (catalogLoadingMore || ! catalogHasMore)
            return;

        catalogLoadingMore = true;
        catalogueList.hasMore = true;
        catalogueList.loadingMore = true;
        catalogueList.updateLoadMoreButton();
        // catalogPage moves on only when the answer arrives, so a failed load can be repeated:
        // with page 3 shown, page 4 is requested, and after a failure the next press requests 4
        // again.
        page = catalogPage + 1;
    }
    else
    {
        resetCatalogPaging();
        catalogueList.loadingMore = false;
        catalogueList.reload();
        catalogueDetails.clear();
    }

    // Raised before the checks below, so answers to earlier requests become stale even when this
    // call sends nothing.
    const auto generation = ++catalogListGeneration;

    // Nothing goes online while the browser is closed: the next show reloads.
    if (! isOpenOrOpening())
    {
        // A cancelled append only undoes its loading marks and keeps the rows. A cancelled reload
        // has already emptied the paging state, so it is marked as pending.
        if (append)
        {
            catalogLoadingMore = false;
            catalogueList.loadingMore = false;
            catalogueList.updateLoadMoreButton();
        }
        else
        {
            catalogueReloadPending = true;
        }

        return;
    }

    catalogueReloadPending = false;

    // An expansion whose pack id could leave the list's path is never asked for.
    if (communityPackFilter.isNotEmpty() && isRefusedCatalogId (communityPackFilter))
    {
        // The refusal goes through handleCatalogList like a service answer, so the loading marks
        // are reset and the failure is shown in one place.
        online::CatalogService::ListResult refused;
        refused.status = online::CatalogService::makeUnexpectedResponseStatus();
        return handleCatalogList (refused, append);
    }

    catalogService.requestList (buildCatalogListQuery (currentQuery, communityPackFilter, page),
                                [safe = juce::WeakReference<PresetBrowserOverlay> (this), generation, append] (const online::CatalogService::ListResult& result) {
                                    // If request 7 is out and a new search sends request 8, the
                                    // answer to 7 no longer matches catalogListGeneration and is
                                    // dropped.
                                    if (safe != nullptr && safe->currentQuery.source == PresetSourceType::OnlineCatalog
                                        && safe->catalogListGeneration == generation)
                                        safe->handleCatalogList (result, append);
                                });
}

void PresetBrowserOverlay::handleCatalogList (const online::CatalogService::ListResult& result, bool append)
{
    const auto& status = result.status;

    if (! status.ok)
    {
        // A failed append leaves the rows, the paging and the open detail alone and restores the
        // button for another try. The reason goes to the trace only.
        if (append)
        {
            catalogLoadingMore = false;
            catalogueList.hasMore = catalogHasMore;
            catalogueList.loadingMore = false;
            catalogueList.updateLoadMoreButton();
            orvane::writeDeveloperTrace ("Community catalog Load More failed: " + status.message);
            return;
        }

        resetCatalogPaging();
        catalogueList.loadingMore = false;

        // The list's own words first; the service's reason below them.
        auto shown = result;

        // A network failure keeps the service's message unchanged; other failures get the general
        // sentence in front.
        if (! status.networkUnavailable)
            shown.status.message = "Could not load Community presets." + (status.message.isNotEmpty() ? "\n" + status.message : juce::String());

        catalogueList.showLoadFailure (shown);
        catalogueDetails.clear();
        return;
    }

    const auto& response = result.response;

    if (append)
        catalogueList.appendItems (response.items);
    else
        catalogueList.replaceItems (response.items);

    // The next append counts from the page the service reports, not from the one requested.
    catalogPage = response.pagination.page;
    catalogTotalItems = response.pagination.total;
    catalogTotalPages = response.pagination.totalPages;
    catalogLoadingMore = false;
    // One sign of further items is enough: a next link, page 2 of 5, or 40 rows listed out of 95.
    // The row count includes this answer, so the items must be added to the list first.
    catalogHasMore = response.next.isNotEmpty() || (catalogTotalPages > 0 && catalogPage < catalogTotalPages)
                  || (catalogTotalItems > 0 && (int) catalogueList.getItems().size() < catalogTotalItems);
    catalogueList.hasMore = catalogHasMore;
    catalogueList.loadingMore = false;
    catalogueList.updateLoadMoreButton();

    // After an append the detail being read stays open.
    if (! append)
        catalogueDetails.clear();
}

//==============================================================================
void PresetBrowserOverlay::requestCatalogDetail (const online::PresetItem& item)
{
    if (currentQuery.source != PresetSourceType::OnlineCatalog)
        return;

    const auto id = makeCatalogDetailId (item);
    selectedCatalogItem = item;
    abandonPurchasedRequests();
    // Raised before the id is checked, so a late answer for the previous item cannot replace the
    // error shown for a refused one.
    const auto generation = ++catalogDetailGeneration;

    // An id that could leave the detail's path is never sent.
    if (isRefusedCatalogId (id))
    {
        catalogueDetails.showError (item, "Could not load Community preset details.", false);
        return;
    }

    // The listed fields fill the pane while the full detail is on its way.
    catalogueDetails.showItem (item);
    catalogService.requestDetail (id, [safe = juce::WeakReference<PresetBrowserOverlay> (this), generation,
                                       listed = item] (const online::CatalogService::DetailResult& result) {
        if (safe == nullptr || safe->currentQuery.source != PresetSourceType::OnlineCatalog || safe->catalogDetailGeneration != generation)
            return;

        if (! result.status.ok)
            return safe->catalogueDetails.showError (listed, result.status.message, result.status.networkUnavailable);

        // A copy, because the result is const and fields missing from the detail are filled in
        // from the listed item.
        auto detail = result.detail;
        mergeMissingItemFields (detail, listed);
        safe->catalogueDetails.showDetail (detail, safe->resolveOnlineInstallState (detail));
    });
}

void PresetBrowserOverlay::refreshSelectedCatalogDetail()
{
    if (currentQuery.source != PresetSourceType::OnlineCatalog)
        return;

    // Redraws from a detail the service has already received; without one the pane stays as it is.
    if (const auto* received = catalogService.findReceivedDetail (makeCatalogDetailId (selectedCatalogItem)))
        catalogueDetails.showDetail (*received, resolveOnlineInstallState (*received));
}

OnlineInstallState PresetBrowserOverlay::resolveOnlineInstallState (const online::DetailResponse& detail) const
{
    // The orvane:: prefix is needed, since the member of the same name hides the free function.
    // The state is worked out afresh from the install flows and the local index at each call.
    return orvane::resolveOnlineInstallState (detail, installFlows.getInstallStates(), presetManager.getIndex().getPresets());
}

void PresetBrowserOverlay::refreshCatalogDetailState (const online::DetailResponse& detail)
{
    // An install can report back after the user has moved to another source, where the detail must
    // not reappear.
    if (currentQuery.source == PresetSourceType::OnlineCatalog)
        catalogueDetails.showDetail (detail, resolveOnlineInstallState (detail));
}

} // namespace orvane
