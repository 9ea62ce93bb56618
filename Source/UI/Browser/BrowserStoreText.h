#pragma once

#include "Online/StoreListing.h"
#include "Online/StoreProducts.h"

#include <string>

/*  The store's words as the browser shows them: the content category of a product, the
    entry its listing searches, filters and sorts, and the price text.
*/
namespace orvane
{

/** The category text of a product: "Expansions", "Forge DNA", "Filters", "FX", "Wavetables",
    "Skins", "System" for a Bundle whose id begins with "orvane.sys", "orvane.engine" or
    "orvane.viz" (case-sensitive), else empty.
*/
std::string getStoreCategoryName (const store::ProductMetadata& product);

/** The listing entry of a product: name, author as publisher, description, id, the kind's key
    name and the category, as they stand.
*/
store::StoreListingEntry makeStoreListingEntry (const store::ProductMetadata& product);

/** The text without control characters (line breaks and tabs kept) and without the
    direction overrides that could make a name or author read as something else.
*/
juce::String sanitiseDisplayText (const juce::String& text);

/** The price text ("4.50 EUR", "5 JPY"); empty for an amount at most 0.01 or not finite. */
juce::String formatStorePrice (double amount, const juce::String& currencyCode);

} // namespace orvane
