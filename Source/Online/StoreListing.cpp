/*
 * Decides which products a listing shows, in what order, and how a price reads. The search,
 * category and name rules all compare text through the same trimmed lower-case form, so case and
 * outer blanks never matter. The price text is built separately from whole minor units, which
 * keeps floating-point digits out of the result.
 */
#include "Online/StoreListing.h"

#include "Presets/CatalogValidators.h"

#include <cmath>

namespace orvane::store
{
namespace
{
    juce::String toJuce (const std::string& text) { return juce::String::fromUTF8 (text.data(), (int) text.size()); }

    std::string lowerForm (const std::string& text) { return toTrimmedLowercase (toJuce (text)).toStdString(); }

    constexpr double maxExactUnits = 9007199254740992.0;
} // namespace

bool storeProductMatchesSearch (const StoreListingEntry& entry, const std::string& search)
{
    const auto wanted = lowerForm (search);

    if (wanted.empty())
        return true;

    // One field must contain the whole search; words spread over two fields do not match.
    for (const auto* field : { &entry.name, &entry.publisher, &entry.description, &entry.id, &entry.kindName })
        if (lowerForm (*field).find (wanted) != std::string::npos)
            return true;

    return false;
}

bool storeProductMatchesCategories (const StoreListingEntry& entry, const std::vector<std::string>& selected)
{
    if (selected.empty())
        return true;

    const auto category = lowerForm (entry.category);

    for (const auto& chip : selected)
        if (lowerForm (chip) == category)
            return true;

    return false;
}

bool compareStoreListingsByName (const StoreListingEntry& a, const StoreListingEntry& b, bool descending)
{
    // std::string compares its bytes as unsigned characters, so UTF-8 names order by code point.
    if (const auto order = lowerForm (a.name).compare (lowerForm (b.name)); order != 0)
        return descending ? order > 0 : order < 0;

    // Ignores descending, so products with equal names keep one order in both directions. Equal
    // ids give false both ways, as a sort requires.
    return lowerForm (a.id) < lowerForm (b.id);
}

std::string formatAmountWithCurrency (double amount, const std::string& currency)
{
    if (! std::isfinite (amount) || amount <= 0.01)
        return {};

    const auto code = toTrimmedLowercase (toJuce (currency)).toUpperCase();
    const auto digits = getCurrencyMinorUnitDigits (code);
    const auto scale = (long long) std::llround (std::pow (10.0, digits));
    const auto scaled = amount * (double) scale;

    // Past 2^53 a double holds no exact integer count, and past 2^63 llround has no answer.
    if (scaled >= maxExactUnits)
        return {};

    // With two minor digits, 4.05 gives 405 units: 405 / 100 is 4, and the remainder 5 is padded
    // to "05", making "4.05". With no minor digits the scale is 1 and 4.5 rounds to 5.
    const auto units = std::llround (scaled);

    auto text = juce::String (units / scale);

    if (digits > 0)
        text << "." << juce::String (units % scale).paddedLeft ('0', digits);

    if (code.isNotEmpty())
        text << " " << code;

    return text.toStdString();
}

} // namespace orvane::store
