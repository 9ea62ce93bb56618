#pragma once

#include "Online/StoreProducts.h"

#include <string>

/*  The store's words as the browser shows them: the content category of a product, the
    record its listing searches, and the price text.
*/
namespace orvane
{

/** What the store listing searches, filters by category and sorts: name, author, description,
    product id and kind name, each trimmed and lower-cased, and the category unchanged.
*/
struct StoreSearchRecord
{
    std::string name, author, description, productId, kindName, category;
};

/** The category text of a product: "Expansions", "Forge DNA", "Filters", "FX", "Wavetables",
    "Skins", "System" for a Bundle whose id begins with "orvane.sys", "orvane.engine" or
    "orvane.viz" (case-sensitive), else empty.
*/
std::string getStoreCategoryName (const store::ProductMetadata& product);

StoreSearchRecord makeStoreSearchRecord (const store::ProductMetadata& product);

/** Trimmed of white space at both ends, lower-cased, as UTF-8. */
std::string toLowerTrimmedStdString (const juce::String& text);

/** The text without control characters (line breaks and tabs kept) and without the
    direction overrides that could make a name or author read as something else.
*/
juce::String sanitiseDisplayText (const juce::String& text);

/** The price text ("4.50 EUR", "5 JPY"); empty for an amount at most 0.01 or not finite. */
juce::String formatStorePrice (double amount, const juce::String& currencyCode);

} // namespace orvane
