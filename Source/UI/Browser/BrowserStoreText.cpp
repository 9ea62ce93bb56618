/*
 * Turns product metadata into the plain strings that the store pages list and paint. A listing
 * entry takes its category from getStoreCategoryName, while prices and text clean-up are separate
 * calls. Nothing here keeps state.
 */
#include "UI/Browser/BrowserStoreText.h"

namespace orvane
{

std::string getStoreCategoryName (const store::ProductMetadata& product)
{
    using Kind = store::ProductKind;

    switch (product.type)
    {
        case Kind::PresetPack: return "Expansions";
        case Kind::ForgeParent: return "Forge DNA";
        case Kind::FilterModel: return "Filters";
        case Kind::FxAlgorithm: return "FX";
        case Kind::WavetableBank: return "Wavetables";
        case Kind::Skin: return "Skins";
        case Kind::Bundle:
        {
            const auto& id = product.id;
            // These are prefix tests, so an id starting "orvane.system" also matches "orvane.sys".
            return (id.startsWith ("orvane.sys") || id.startsWith ("orvane.engine") || id.startsWith ("orvane.viz"))
                       ? "System"
                       : "";
        }
        case Kind::Unknown:
        default: return {};
    }
}

store::StoreListingEntry makeStoreListingEntry (const store::ProductMetadata& product)
{
    // The values are matched to the entry's fields by position, so this order must follow their
    // declaration.
    return { product.name.toStdString(),
             product.author.toStdString(),
             product.description.toStdString(),
             product.id.toStdString(),
             store::getProductKindName (product.type).toStdString(),
             getStoreCategoryName (product) };
}

juce::String formatStorePrice (double amount, const juce::String& currencyCode)
{
    return juce::String::fromUTF8 (store::formatAmountWithCurrency (amount, currencyCode.toStdString()).c_str());
}

juce::String sanitiseDisplayText (const juce::String& text)
{
    const auto isDropped = [] (juce::juce_wchar c) {
        if (c == '\n' || c == '\t')
            return false;

        // A carriage return is below 0x20 and is dropped, so "\r\n" becomes "\n"; an ordinary
        // space, 0x20, stays.
        return c < 0x20 || (c >= 0x7f && c < 0xa0) || (c >= 0x202a && c <= 0x202e) || (c >= 0x2066 && c <= 0x2069);
    };

    auto needsWork = false;

    // The scan stops at the first dropped character, and text without one is returned without
    // being rebuilt.
    for (auto p = text.getCharPointer(); ! p.isEmpty() && ! needsWork;)
        needsWork = isDropped (p.getAndAdvance());

    if (! needsWork)
        return text;

    juce::String kept;
    // Characters are only removed, so the source's size is enough room.
    kept.preallocateBytes (text.getNumBytesAsUTF8());

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
        if (const auto c = p.getAndAdvance(); ! isDropped (c))
            kept << juce::String::charToString (c);

    return kept;
}

} // namespace orvane
