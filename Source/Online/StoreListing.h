#pragma once

#include <string>
#include <vector>

/*  The store listing's rules: which products a search and the selected category chips keep,
    their order by name, and the price text. Each works on a flattened text view of one product
    (built by the browser) or on a plain amount; pure functions, any thread.
*/
namespace orvane::store
{

/** One product as the listing reads it; every text is UTF-8. */
struct StoreListingEntry
{
    std::string name, publisher, description, id, kindName, category;
};

/** True for an empty (or blank) search, else when the trimmed, lower-cased search occurs in
    the lower form of the name, publisher, description, id or kind name.
*/
bool storeProductMatchesSearch (const StoreListingEntry& entry, const std::string& search);

/** True when nothing is selected, else when the entry's category equals one of the selected
    texts (both trimmed and lower-cased).
*/
bool storeProductMatchesCategories (const StoreListingEntry& entry, const std::vector<std::string>& selected);

/** The listing's strict weak order: lower-cased names byte by byte (descending when asked),
    equal names by lower-cased id, always ascending. True when a goes before b.
*/
bool compareStoreListingsByName (const StoreListingEntry& a, const StoreListingEntry& b, bool descending);

/** A price as the store shows it ("4.50 EUR", "5 JPY"): empty when the amount is not finite or
    at most 0.01; else the amount rounded (halves away from zero) to the currency's minor digits,
    then a blank and the trimmed, upper-cased code when there is one.
*/
std::string formatAmountWithCurrency (double amount, const std::string& currency);

} // namespace orvane::store
