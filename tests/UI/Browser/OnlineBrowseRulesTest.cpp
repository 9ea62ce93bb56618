/*
 * Checks the rules that turn a browser query into a catalog request, complete a preset's detail
 * from its list item, and order installed presets and store products. The table tests start from
 * queryWith, set what the case needs, and compare the result with one written out by hand, with
 * SCOPED_TRACE naming the case that failed. The two ordering tests compare whole lists of names or
 * ids, so a wrong order fails just as a wrong selection does.
 */
#include "UI/Browser/OnlineBrowseRules.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
using namespace orvane;
using ListQuery = online::CatalogService::ListQuery;

// The freeform list means something different to each rule: the catalog query reads prefixed
// tokens and a tag from it, the store shelf reads categories, and the installed view ignores it.
// The search text goes in untouched, so outer blanks and capitals reach the function under test.
PresetQuery queryWith (QuerySort sort, juce::StringArray freeform = {}, const juce::String& search = {})
{
    PresetQuery q;
    q.source = PresetSourceType::OnlineCatalog;
    q.sort = sort;
    q.tags.freeform = std::move (freeform);
    q.searchText = search;
    return q;
}

TEST (OnlineBrowseRules, CatalogListQueryFollowsSortTokensAndExpansion)
{
    // The cases pin how tokens are read. Prefixes match in any case and outer blanks go, but the
    // value keeps its capitals: " SOURCE:Official " gives "Official". A later token with the same
    // prefix replaces the earlier one. Only the first colon splits, so "genre:a:b" gives "a:b". Of
    // the tokens without a prefix, the first becomes the tag and the rest are dropped.
    const struct
    {
        const char* name;
        PresetQuery query;
        // A pack id asks for the contents of one pack. It drops the default community source,
        // though a source token in the query still counts.
        juce::String pack;
        int page;
        std::function<void (ListQuery&)> expect; // changes to the default Name A-Z community query
    } cases[] = {
        { "defaults", queryWith (QuerySort::NameAscending), {}, 1, [] (ListQuery&) {} },
        { "page at least 1", queryWith (QuerySort::NameAscending), {}, 0, [] (ListQuery&) {} },
        { "page 3", queryWith (QuerySort::NameAscending), {}, 3, [] (ListQuery& q) { q.page = 3; } },
        { "search unchanged", queryWith (QuerySort::NameAscending, {}, "  Deep Bass "), {}, 1, [] (ListQuery& q) { q.search = "  Deep Bass "; } },
        { "Name Z-A", queryWith (QuerySort::NameDescending), {}, 1, [] (ListQuery& q) { q.order = "desc"; } },
        { "Newest", queryWith (QuerySort::Newest), {}, 1, [] (ListQuery& q) { q.orderBy = "updated_at"; q.order = "desc"; } },
        { "Most used: the server's order", queryWith (QuerySort::MostUsed), {}, 1, [] (ListQuery& q) { q.orderBy = q.order = {}; } },
        { "Rating: the server's order", queryWith (QuerySort::TopRated), {}, 1, [] (ListQuery& q) { q.orderBy = q.order = {}; } },
        { "source in capitals", queryWith (QuerySort::NameAscending, { " SOURCE:Official " }), {}, 1, [] (ListQuery& q) { q.source = "Official"; } },
        { "second genre wins", queryWith (QuerySort::NameAscending, { "genre:techno", "Genre:trance" }), {}, 1,
          [] (ListQuery& q) { q.genre = "trance"; } },
        { "first plain token only", queryWith (QuerySort::NameAscending, { "bass", "lead" }), {}, 1, [] (ListQuery& q) { q.tag = "bass"; } },
        { "every prefix", queryWith (QuerySort::NameAscending, { "tier:free", "class:hybrid", "preview:1", "genre:a:b" }), {}, 1,
          [] (ListQuery& q) { q.tier = "free"; q.assetClass = "hybrid"; q.hasPreview = "1"; q.genre = "a:b"; } },
        { "expansion: pack id, no source", queryWith (QuerySort::NameAscending), "pads-one", 1,
          [] (ListQuery& q) { q.packId = "pads-one"; q.source = {}; } },
        { "expansion with a source token", queryWith (QuerySort::NameAscending, { "source:official" }), "pads-one", 1,
          [] (ListQuery& q) { q.packId = "pads-one"; q.source = "official"; } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ListQuery expected;
        // The defaults that each case starts from. Page 1 also stands for the case that asks for
        // page 0, because pages are raised to at least 1.
        expected.page = 1;
        expected.perPage = 48;
        expected.source = "community";
        expected.orderBy = "title";
        expected.order = "asc";
        c.expect (expected);

        const auto q = buildCatalogListQuery (c.query, c.pack, c.page);
        // Comparing the built paths covers the fields that reach the path in one go. The search is
        // also compared in the query itself, where the outer blanks of "  Deep Bass " have to
        // survive.
        EXPECT_EQ (online::CatalogService::buildListPath (q), online::CatalogService::buildListPath (expected));
        EXPECT_EQ (q.search, expected.search);
        // No case sets these two, so the rules must leave them empty.
        EXPECT_TRUE (q.requiredProduct.isEmpty() && q.requiredCapability.isEmpty());
    }
}

TEST (OnlineBrowseRules, DetailIdsAndRefusedIds)
{
    online::PresetItem item;
    item.id = 7;
    // Without a slug the id is written out as a plain number, even when it is zero or negative.
    EXPECT_EQ (makeCatalogDetailId (item), "7");
    item.id = 0;
    EXPECT_EQ (makeCatalogDetailId (item), "0");
    item.id = -3;
    EXPECT_EQ (makeCatalogDetailId (item), "-3");
    // The id is still -3 here, so this shows that a slug wins over any id.
    item.slug = "glass-pad";
    EXPECT_EQ (makeCatalogDetailId (item), "glass-pad");

    // An id is refused when it is blank or begins with a dot once outer blanks are ignored, as "
    // .." shows.
    for (auto refused : { "", " ", ".", "..", " ..", ".hidden", "./x" })
        EXPECT_TRUE (isRefusedCatalogId (refused)) << refused;

    // A dot after the first character does not refuse an id, not even two at the end.
    for (auto kept : { "glass-pad", "a.b", "7", "pads-one.." })
        EXPECT_FALSE (isRefusedCatalogId (kept)) << kept;
}

TEST (OnlineBrowseRules, DetailTakesWhatItLacksFromItsListItem)
{
    online::PresetItem listed;
    listed.id = 12;
    listed.title = "Glass";
    listed.creator = "Fern";
    listed.genres = { "ambient" };
    listed.capabilities.requiredRuntime = { "wavetable" };
    listed.products.requiredProductIds = { "orvane.presets.x" };
    listed.preview.status = online::PreviewStatus::Ready;
    listed.preview.url = "https://fernquartz.com/p.mp3";

    online::DetailResponse detail;
    detail.title = "Glass Pad";
    detail.capabilities.requiredPresentation = { "hd" }; // one list set: the three stay the detail's
    // The merge changes the detail in place. Values the detail already has stay; the list item
    // only fills gaps.
    mergeMissingItemFields (detail, listed);

    EXPECT_EQ (detail.id, 12);
    EXPECT_EQ (detail.title, "Glass Pad");
    EXPECT_EQ (detail.creator, "Fern");
    EXPECT_EQ (detail.genres, online::StringList { "ambient" });
    // The listed "wavetable" is not copied although this list is empty, because the detail stated
    // another capability.
    EXPECT_TRUE (detail.capabilities.requiredRuntime.empty());
    EXPECT_EQ (detail.products.requiredProductIds, online::StringList { "orvane.presets.x" });
    EXPECT_EQ (detail.preview.url, listed.preview.url);

    online::DetailResponse own;
    own.id = 99;
    // A stated Missing is a value, not a gap, so the listed Ready must not replace it. The first
    // detail left its status alone and took the listed preview.
    own.preview.status = online::PreviewStatus::Missing;
    mergeMissingItemFields (own, listed);
    EXPECT_EQ (own.id, 99);
    EXPECT_EQ (own.preview.status, online::PreviewStatus::Missing);
}

//==============================================================================
PresetInfo installed (const juce::String& name, const juce::String& pack = {}, juce::StringArray types = {})
{
    PresetInfo r;
    r.source = PresetSourceType::Installed;
    r.name = name;
    // The pack reference decides the group; a record without one belongs to the community group at
    // the end.
    r.purchasedPackRef = pack;
    r.tags.type = std::move (types);
    return r;
}

TEST (OnlineBrowseRules, InstalledViewGroupsFiltersAndSorts)
{
    auto lead = installed ("Lead Glass", {}, { "Lead" });
    lead.tags.genre = { "trance" };
    lead.usageCount = 1;
    auto arp = installed ("arp Sky", {}, { "arp", "lead" });
    arp.usageCount = 9;
    auto padB = installed ("Pad One", "b", { "pad" });
    auto bassB = installed ("Bass", "b", { "bass" });
    auto zA = installed ("Zed", "A", { "lead" });
    // The author is searched but the genre is not, so "trance" finds this record and misses "Lead
    // Glass", which has the word only as a genre.
    zA.author = "Trance Maker";
    auto aA = installed ("Aero", "A", { "pad" });
    aA.description = "airy";
    // The order matters for the most used sort, where ties keep it: Zed comes before Aero and Pad
    // One before Bass.
    const std::vector<PresetInfo> records { lead, padB, arp, zA, bassB, aA };

    // Grouping comes before the chosen sort. Z-A turns the names round inside each group, yet pack
    // A still precedes b and the community presets stay last, even with the highest usage count.
    const struct
    {
        const char* name;
        QuerySort sort;
        juce::String search;
        juce::StringArray types;
        juce::StringArray expected;
    } cases[] = {
        { "packs A then b, then community", QuerySort::NameAscending, {}, {}, { "Aero", "Zed", "Bass", "Pad One", "arp Sky", "Lead Glass" } },
        { "Z-A within each group", QuerySort::NameDescending, {}, {}, { "Zed", "Aero", "Pad One", "Bass", "Lead Glass", "arp Sky" } },
        { "most used, ties as read", QuerySort::MostUsed, {}, {}, { "Zed", "Aero", "Pad One", "Bass", "arp Sky", "Lead Glass" } },
        { "a word only in a genre tag", QuerySort::NameAscending, "trance", {}, { "Zed" } }, // the author matches, the genre does not
        { "description and pack id", QuerySort::NameAscending, " AIRY ", {}, { "Aero" } },
        { "type tag search", QuerySort::NameAscending, "pad", {}, { "Aero", "Pad One" } },
        { "two type tags need both", QuerySort::NameAscending, {}, { " lead", "ARP" }, { "arp Sky" } },
        { "one type tag", QuerySort::NameAscending, {}, { "lead" }, { "Zed", "arp Sky", "Lead Glass" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto q = queryWith (c.sort, {}, c.search);
        // Type tags do filter, without regard to case or outer blanks, and a record needs all the
        // tags asked for: { " lead", "ARP" } keeps only "arp Sky".
        q.tags.type = c.types;
        q.tags.genre = { "nothing" }; // the genre, character, engine and freeform lists do not filter
        q.tags.freeform = { "nothing" };

        juce::StringArray names;

        for (const auto& r : filterInstalledPresets (records, q))
            names.add (r.name);

        EXPECT_EQ (names, c.expected);
    }
}

TEST (OnlineBrowseRules, StoreShelfListsPacksFirstByTitle)
{
    const auto product = [] (const juce::String& id, const juce::String& name, store::ProductKind kind) {
        store::ProductMetadata m;
        m.id = id;
        m.name = name;
        m.type = kind;
        return std::make_shared<store::ProductDefinition> (m);
    };

    using K = store::ProductKind;
    // "Alpha" and "alpha" are the same title when case is ignored, and a2 is listed before a1, so
    // only the tie rule can put a1 first. The null entry at the end has to be skipped, since the
    // loop below dereferences each result.
    const store::ProductList products { product ("orvane.skin.ice", "Ice", K::Skin),
                                        product ("orvane.presets.b", "beta", K::PresetPack),
                                        product ("orvane.presets.a2", "Alpha", K::PresetPack),
                                        product ("orvane.presets.a1", "alpha", K::PresetPack),
                                        product ("orvane.forge.z", "Aurora", K::ForgeParent),
                                        nullptr };

    // Packs lead in both directions: "beta" comes before "Aurora" in A-Z because only the former
    // is a pack. Z-A reverses titles within the packs and within the rest, but ties still go by
    // ascending id.
    const struct
    {
        const char* name;
        QuerySort sort;
        juce::String search;
        juce::StringArray categories;
        juce::StringArray expected;
    } cases[] = {
        { "Name A-Z", QuerySort::NameAscending, {}, {}, { "orvane.presets.a1", "orvane.presets.a2", "orvane.presets.b", "orvane.forge.z", "orvane.skin.ice" } },
        { "Name Z-A, ties by id", QuerySort::NameDescending, {}, {}, { "orvane.presets.b", "orvane.presets.a1", "orvane.presets.a2", "orvane.skin.ice", "orvane.forge.z" } },
        { "search", QuerySort::NameAscending, " ALPHA ", {}, { "orvane.presets.a1", "orvane.presets.a2" } },
        { "category", QuerySort::NameAscending, {}, { " skins " }, { "orvane.skin.ice" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The categories travel as freeform tokens; " skins " selects the product of kind Skin
        // despite the blanks.
        auto q = queryWith (c.sort, c.categories, c.search);
        juce::StringArray ids;

        for (const auto& p : orderStoreProducts (products, q))
            ids.add (p->getMetadata().id);

        EXPECT_EQ (ids, c.expected);
    }
}

} // namespace
