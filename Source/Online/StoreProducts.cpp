#include "Online/StoreProducts.h"

#include <cmath>

namespace orvane::store
{

juce::String getProductKindName (int kind)
{
    static const char* const names[] { "PresetPack", "ForgeParent", "FilterModel", "FxAlgorithm",
                                       "WavetableBank", "Skin", "Bundle" };
    return juce::isPositiveAndBelow (kind, (int) std::size (names)) ? juce::String (names[kind]) : juce::String ("Unknown");
}

const ProductDefinition* StoreProductCatalogue::findProduct (const juce::String& productId) const
{
    for (const auto& product : products)
        if (product != nullptr && product->getMetadata().productId == productId)
            return product.get();

    return nullptr;
}

std::string formatAmountWithCurrency (double amount, const std::string& currencyCode)
{
    if (! std::isfinite (amount) || amount <= 0.01)
        return {};

    const auto code = juce::String::fromUTF8 (currencyCode.c_str()).trim().toUpperCase();
    const auto digits = (code == "JPY" || code == "KRW") ? 0 : ((code == "BHD" || code == "KWD") ? 3 : 2);
    const auto scale = (long long) std::llround (std::pow (10.0, digits));
    const auto minor = std::llround (amount * (double) scale);

    auto text = juce::String (minor / scale);

    if (digits > 0)
        text << "." << juce::String (minor % scale).paddedLeft ('0', digits);

    if (code.isNotEmpty())
        text << " " << code;

    return text.toStdString();
}

} // namespace orvane::store
