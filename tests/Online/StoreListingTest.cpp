/*
 * Checks four free functions of the store listing through tables of input and expected result, so
 * a new rule is usually one more row. Entries come from one helper that fixes the author and kind,
 * which makes those two texts searchable in the entries it builds. The sort test runs the
 * comparator through std::sort and then probes it directly, because a sorted list alone does not
 * prove that equal names are ordered by a fixed rule. No state is shared between tests.
 */
#include "Online/StoreListing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

using namespace orvane::store;

/*  The store listing's search, category filter, order and price text. */
namespace
{
// The arguments follow what tests vary most, not the member order: the aggregate takes name,
// author, description, id, kind, category. A member added or moved in StoreListingEntry must be
// matched here, since neighbouring strings would swap without a compile error.
StoreListingEntry entry (std::string name, std::string id, std::string category = {}, std::string description = {})
{
    return { std::move (name), "Studio North", std::move (description), std::move (id), "FxAlgorithm", std::move (category) };
}
} // namespace

TEST (StoreListing, SearchLooksThroughEveryTextIgnoringCaseAndSpaces)
{
    const auto hall = entry ("Hall Space", "orvane.fx.hall", "FX", "A long reverb with a dark tail");

    struct Case
    {
        const char* search;
        bool matches;
    };

    // The search is trimmed and then sought as one piece inside a text: "fx.hall" is found in the
    // middle of the id, while "Hall Space Pro" fails although two of its words occur.
    const Case cases[] {
        { "", true }, { "   ", true }, { "REVERB", true }, { "  hall  ", true }, { "studio north", true },
        { "fx.hall", true }, { "fxalgorithm", true }, { "Hall Space Pro", false }, { "delay", false },
        { "FX", true },   // the kind name holds it, not the category
    };

    for (const auto& c : cases)
        EXPECT_EQ (storeProductMatchesSearch (hall, c.search), c.matches) << '"' << c.search << '"';

    EXPECT_FALSE (storeProductMatchesSearch (entry ("Pads", "a", "FX"), "effects")) << "the category is not searched";
}

TEST (StoreListing, CategoriesMatchAnySelectedChipIgnoringCase)
{
    struct Case
    {
        const char* category;
        std::vector<std::string> selected;
        bool matches;
    };

    // An empty selection means no filter, so even a product without a category passes. Once a chip
    // is selected, that same product is left out.
    const Case cases[] {
        { "filters", { "Filters", "FX" }, true },
        { " FX ", { "Filters", "fx" }, true },
        { "Skins", { "Filters", "FX" }, false },
        { "", { "Filters" }, false },
        { "", {}, true },
        { "Skins", {}, true },
    };

    for (const auto& c : cases)
        EXPECT_EQ (storeProductMatchesCategories (entry ("n", "id", c.category), c.selected), c.matches) << c.category;
}

TEST (StoreListing, NamesSortIgnoringCaseAndTiesGoByIdAscendingBothWays)
{
    // The first two names are equal once case and the trailing space are ignored, and they stand
    // in the wrong id order, so only the tie rule can put orvane.a before orvane.b.
    const std::vector<StoreListingEntry> products { entry ("pad pack ", "orvane.b"), entry ("Pad Pack", "orvane.a"),
                                                    entry ("Pad", "orvane.z"), entry ("zither", "orvane.c"),
                                                    entry ("Échos", "orvane.e"), entry ("Bass", "orvane.d") };

    const auto sortedIds = [&] (bool descending)
    {
        auto sorted = products;
        std::sort (sorted.begin(), sorted.end(), [descending] (const auto& a, const auto& b)
                   { return compareStoreListingsByName (a, b, descending); });

        std::vector<std::string> ids;

        for (const auto& p : sorted)
            ids.push_back (p.id);

        return ids;
    };

    // "Pad" is a prefix of "pad pack", so it comes first; "É" (bytes C3 89) sorts after ASCII.
    EXPECT_EQ (sortedIds (false), (std::vector<std::string> { "orvane.d", "orvane.z", "orvane.a", "orvane.b", "orvane.c", "orvane.e" }));
    // This is not the ascending list reversed: orvane.a still precedes orvane.b, because the
    // direction applies to names only.
    EXPECT_EQ (sortedIds (true), (std::vector<std::string> { "orvane.e", "orvane.c", "orvane.a", "orvane.b", "orvane.z", "orvane.d" }));

    for (const bool descending : { false, true })
    {
        // std::sort needs a strict ordering; a comparator that called an entry less than itself
        // would make the sort undefined.
        EXPECT_FALSE (compareStoreListingsByName (products[0], products[0], descending)) << "irreflexive";
        EXPECT_TRUE (compareStoreListingsByName (products[1], products[0], descending)) << "the tie goes by id";
        EXPECT_FALSE (compareStoreListingsByName (products[0], products[1], descending));
    }
}

TEST (StoreListing, PricesRoundToTheCurrencysMinorUnits)
{
    struct Case
    {
        double amount;
        const char* currency;
        const char* expected;
    };

    // An amount must exceed 0.01 to be shown, hence the pair 0.01 and 0.0101. 0.0625 is exact in
    // binary, so with three decimals it is a true tie: 62.5 becomes 63 and prints as 0.063.
    const Case cases[] {
        { 9.999, "eur", "10.00 EUR" },
        { 1500.0, "JPY", "1500 JPY" },
        { 0.5, "kwd", "0.500 KWD" },
        { 0.01, "EUR", "" },
        { 0.0101, "EUR", "0.01 EUR" },
        { -4.0, "EUR", "" },
        { 5.0, "", "5.00" },
        { 5.0, "   ", "5.00" },
        { 2.5, " krw ", "3 KRW" },       // halves away from zero
        { 0.0625, "BHD", "0.063 BHD" },
        { 12.0, "usd", "12.00 USD" },
        { std::numeric_limits<double>::quiet_NaN(), "EUR", "" },
        { std::numeric_limits<double>::infinity(), "EUR", "" },
        { 1.0e300, "EUR", "" },          // beyond any exact count of cents
    };

    for (const auto& c : cases)
        EXPECT_EQ (formatAmountWithCurrency (c.amount, c.currency), c.expected) << c.amount << " " << c.currency;
}
