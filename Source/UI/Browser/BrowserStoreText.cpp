#include "UI/Browser/BrowserStoreText.h"

namespace orvane
{

std::string getStoreCategoryName (const store::ProductMetadata& product)
{
    using Kind = store::ProductMetadata::Kind;

    switch (product.kind)
    {
        case Kind::PresetPack: return "Expansions";
        case Kind::ForgeParent: return "Forge DNA";
        case Kind::FilterModel: return "Filters";
        case Kind::FxAlgorithm: return "FX";
        case Kind::WavetableBank: return "Wavetables";
        case Kind::Skin: return "Skins";
        case Kind::Bundle:
        {
            const auto& id = product.productId;
            return (id.startsWith ("orvane.sys") || id.startsWith ("orvane.engine") || id.startsWith ("orvane.viz"))
                       ? "System"
                       : "";
        }
        default: return {};
    }
}

StoreSearchRecord makeStoreSearchRecord (const store::ProductMetadata& product)
{
    return { toLowerTrimmedStdString (product.name),
             toLowerTrimmedStdString (product.author),
             toLowerTrimmedStdString (product.description),
             toLowerTrimmedStdString (product.productId),
             toLowerTrimmedStdString (store::getProductKindName (product.kind)),
             getStoreCategoryName (product) };
}

std::string toLowerTrimmedStdString (const juce::String& text)
{
    return text.trim().toLowerCase().toStdString();
}

juce::String formatStorePrice (double amount, const juce::String& currencyCode)
{
    return juce::String::fromUTF8 (store::formatAmountWithCurrency (amount, currencyCode.toStdString()).c_str());
}

} // namespace orvane
