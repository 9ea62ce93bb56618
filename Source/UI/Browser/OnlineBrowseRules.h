#pragma once

#include "Online/CatalogService.h"
#include "Online/StoreProducts.h"
#include "Presets/PresetQuery.h"

#include <vector>

/*  The rules by which the browser turns its browse query into what its online sources show:
    the Community list request, the id an item's detail is asked for under (and which ids are
    never sent), the detail completed from its list item, the Installed view and the store
    shelf's order. Pure; message thread by use, any thread by nature.
*/
namespace orvane
{

/** Items the Community list asks for per page. */
static constexpr int catalogPageSize = 48;

/** The list request for a page (at least 1): the search text, the expansion's pack id (else
    source "community"), the sort's order, and the freeform filter tokens "source:", "tier:",
    "class:", "genre:" and "preview:" (any case, a later one of a kind wins) with the first
    plain token as tag.
*/
online::CatalogService::ListQuery buildCatalogListQuery (const PresetQuery& query, const juce::String& packFilter, int page);

/** The id an item's detail is requested under: its slug, else its numeric id in decimal. */
juce::String makeCatalogDetailId (const online::PresetItem& item);

/** An id that never reaches a request path: empty, ".", ".." or beginning with a dot (after
    trimming).
*/
bool isRefusedCatalogId (const juce::String& id);

/** Fills what the detail's item part lacks from its list item: a non-positive id, each empty
    text, each empty list (the three capability lists only together, the required products
    only while empty) and a missing preview block.
*/
void mergeMissingItemFields (online::DetailResponse& detail, const online::PresetItem& listed);

/** The Installed view of its records: the search text (name, author, description, pack id,
    type tags, ignoring case) and every type tag of the query; purchased presets first, grouped
    by pack id (ignoring case), each group in the query's sort, then the community presets.
*/
std::vector<PresetInfo> filterInstalledPresets (const std::vector<PresetInfo>& records, const PresetQuery& query);

/** The store shelf's products for the query: the search text and the freeform tags as
    categories, preset packs before every other kind, then by title (descending for Name Z-A)
    and id.
*/
store::ProductList orderStoreProducts (const store::ProductList& products, const PresetQuery& query);

} // namespace orvane
