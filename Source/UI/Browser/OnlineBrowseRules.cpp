/*
 * Pure functions that translate the browser's query into a catalogue request and into the contents
 * of the Installed view and the store shelf. Requests go out through the list query and the detail
 * id, and a detail that comes back is completed from the list item the user picked. The two local
 * views share one pattern: filter into new containers, then order with stable sorts, so that
 * entries which compare equal keep their incoming order. Inputs are taken by const reference and
 * no state is kept between calls; only the detail passed for merging is changed in place.
 */
#include "UI/Browser/OnlineBrowseRules.h"

#include "UI/Browser/BrowserStoreText.h"

#include <algorithm>

namespace orvane
{

online::CatalogService::ListQuery buildCatalogListQuery (const PresetQuery& query, const juce::String& packFilter, int page)
{
    online::CatalogService::ListQuery list;
    list.page = juce::jmax (1, page);
    list.perPage = catalogPageSize;
    list.search = query.searchText;
    list.packId = packFilter;

    // This is only a default: a "source:" token in the loop below still overwrites it. With a pack
    // filter the source stays unset unless a token gives one.
    if (packFilter.isEmpty())
        list.source = "community";

    switch (query.sort)
    {
        case QuerySort::NameAscending:  list.orderBy = "title"; list.order = "asc"; break;
        case QuerySort::NameDescending: list.orderBy = "title"; list.order = "desc"; break;
        case QuerySort::Newest:         list.orderBy = "updated_at"; list.order = "desc"; break;
        case QuerySort::MostUsed:
        case QuerySort::TopRated:
        default:                        break; // the server's own order
    }

    // Each prefix is paired with a pointer into the local list, so a matching token is written
    // straight to its field. The pointers are valid only while list lives in this function.
    const std::pair<const char*, juce::String*> prefixed[] = {
        { "source:", &list.source }, { "tier:", &list.tier }, { "class:", &list.assetClass },
        { "genre:", &list.genre },   { "preview:", &list.hasPreview },
    };

    bool tagTaken = false;

    for (const auto& entry : query.tags.freeform)
    {
        const auto token = entry.trim();
        const auto match = std::find_if (std::begin (prefixed), std::end (prefixed),
                                         [&token] (const auto& p) { return token.startsWithIgnoreCase (p.first); });

        // The value is whatever follows the first colon, with its case kept. The tokens
        // "Tier:gold", "warm", "dark", "tier:free" end with tier "free" and tag "warm"; "dark" is
        // dropped because the request has room for one tag.
        if (match != std::end (prefixed))
            *match->second = token.fromFirstOccurrenceOf (":", false, false);
        else if (! tagTaken)
        {
            list.tag = token;
            tagTaken = true;
        }
    }

    return list;
}

juce::String makeCatalogDetailId (const online::PresetItem& item)
{
    return item.slug.isNotEmpty() ? item.slug : juce::String (item.id);
}

bool isRefusedCatalogId (const juce::String& id)
{
    const auto trimmed = id.trim();
    return trimmed.isEmpty() || trimmed.startsWithChar ('.');
}

void mergeMissingItemFields (online::DetailResponse& detail, const online::PresetItem& listed)
{
    if (detail.id <= 0)
        detail.id = listed.id;

    // One loop over pointers to members applies the same rule to each text: a value the detail
    // brought is kept, an empty one is taken from the list item.
    for (auto member : { &online::PresetItem::slug, &online::PresetItem::title, &online::PresetItem::excerpt, &online::PresetItem::source,
                         &online::PresetItem::creator, &online::PresetItem::author, &online::PresetItem::assetClass,
                         &online::PresetItem::selfUrl, &online::PresetItem::webUrl, &online::PresetItem::updatedAt })
        if ((detail.*member).isEmpty())
            detail.*member = listed.*member;

    if (detail.genres.empty())
        detail.genres = listed.genres;

    if (detail.tags.empty())
        detail.tags = listed.tags;

    auto& caps = detail.capabilities;

    // The three lists describe one set of requirements, so they are replaced as a whole. A detail
    // that names only a runtime keeps its two empty lists instead of mixing in the list item's.
    if (caps.requiredRuntime.empty() && caps.requiredAuthoring.empty() && caps.requiredPresentation.empty())
        caps = listed.capabilities;

    if (detail.products.requiredProductIds.empty())
        detail.products = listed.products;

    // Only the unrecognised status counts as absent. A detail that reports its preview as missing
    // or pending keeps that answer.
    if (detail.preview.status == online::PreviewStatus::Unrecognised)
        detail.preview = listed.preview;
}

//==============================================================================
namespace
{
    // True when one field contains the text; the fields are not combined, so a search spanning
    // name and author finds nothing.
    bool matchesInstalledSearch (const PresetInfo& record, const juce::String& search)
    {
        if (search.isEmpty())
            return true;

        for (const auto* text : { &record.name, &record.author, &record.description, &record.packId })
            if (text->containsIgnoreCase (search))
                return true;

        return std::any_of (record.tags.type.begin(), record.tags.type.end(), [&search] (const juce::String& t) { return t.containsIgnoreCase (search); });
    }

    // Tags are joined by "and": the first wanted tag without an equal on the record rejects it,
    // and an empty list accepts every record.
    bool hasEveryTypeTag (const PresetInfo& record, const juce::StringArray& wanted)
    {
        for (const auto& tag : wanted)
        {
            const auto trimmed = tag.trim();

            if (std::none_of (record.tags.type.begin(), record.tags.type.end(),
                              [&trimmed] (const juce::String& t) { return t.trim().equalsIgnoreCase (trimmed); }))
                return false;
        }

        return true;
    }

    // Ties keep the order of the records, for instance two presets with the same rating. An
    // unknown sort value falls back to ascending names.
    void sortInstalledGroup (std::vector<PresetInfo>& group, QuerySort sort)
    {
        const auto byName = [] (const PresetInfo& a, const PresetInfo& b) { return a.name.compareIgnoreCase (b.name) < 0; };

        switch (sort)
        {
            case QuerySort::NameDescending:
                std::stable_sort (group.begin(), group.end(), [] (const PresetInfo& a, const PresetInfo& b) { return a.name.compareIgnoreCase (b.name) > 0; });
                break;
            case QuerySort::Newest:
                std::stable_sort (group.begin(), group.end(), [] (const PresetInfo& a, const PresetInfo& b) { return a.modifiedUtc > b.modifiedUtc; });
                break;
            case QuerySort::MostUsed:
                std::stable_sort (group.begin(), group.end(), [] (const PresetInfo& a, const PresetInfo& b) { return a.usageCount > b.usageCount; });
                break;
            case QuerySort::TopRated:
                std::stable_sort (group.begin(), group.end(), [] (const PresetInfo& a, const PresetInfo& b) { return a.rating > b.rating; });
                break;
            case QuerySort::NameAscending:
            default:
                std::stable_sort (group.begin(), group.end(), byName);
                break;
        }
    }
} // namespace

std::vector<PresetInfo> filterInstalledPresets (const std::vector<PresetInfo>& records, const PresetQuery& query)
{
    const auto search = query.searchText.trim().toLowerCase();
    std::vector<PresetInfo> purchased, community;

    for (const auto& record : records)
        if (matchesInstalledSearch (record, search) && hasEveryTypeTag (record, query.tags.type))
            (record.purchasedPackRef.isNotEmpty() ? purchased : community).push_back (record);

    sortInstalledGroup (purchased, query.sort);
    sortInstalledGroup (community, query.sort);
    // This second pass must be stable and must come after the query's sort. With Newest, packs B
    // (time 5), a (3) and b (2) become a (3), B (5), b (2): grouped by pack, still newest first
    // inside each group.
    std::stable_sort (purchased.begin(), purchased.end(), [] (const PresetInfo& a, const PresetInfo& b) {
        return a.purchasedPackRef.compareIgnoreCase (b.purchasedPackRef) < 0;
    });

    purchased.reserve (purchased.size() + community.size());
    std::move (community.begin(), community.end(), std::back_inserter (purchased));
    return purchased;
}

store::ProductList orderStoreProducts (const store::ProductList& products, const PresetQuery& query)
{
    const auto search = query.searchText.trim().toLowerCase().toStdString();
    std::vector<std::string> categories;

    for (const auto& tag : query.tags.freeform)
        categories.push_back (tag.trim().toLowerCase().toStdString());

    struct Listed
    {
        std::shared_ptr<store::ProductDefinition> product;
        store::StoreListingEntry entry;
        bool isPack;
    };

    std::vector<Listed> kept;

    // Null products are skipped here, so the result holds none and can be shorter than the input.
    for (const auto& product : products)
    {
        if (product == nullptr)
            continue;

        // The listing entry is built once and kept beside its product, because both the filter and
        // the repeated comparisons of the sort need it.
        auto entry = makeStoreListingEntry (product->getMetadata());

        if (store::storeProductMatchesSearch (entry, search) && store::storeProductMatchesCategories (entry, categories))
            kept.push_back ({ product, std::move (entry), product->getMetadata().type == store::ProductKind::PresetPack });
    }

    const auto descending = query.sort == QuerySort::NameDescending;
    // The direction applies to the name comparison only, so packs stay in front for Name Z-A as
    // well.
    std::stable_sort (kept.begin(), kept.end(), [descending] (const Listed& a, const Listed& b) {
        if (a.isPack != b.isPack)
            return a.isPack;

        return store::compareStoreListingsByName (a.entry, b.entry, descending);
    });

    store::ProductList ordered;
    ordered.reserve (kept.size());

    for (auto& listed : kept)
        ordered.push_back (std::move (listed.product));

    return ordered;
}

} // namespace orvane
