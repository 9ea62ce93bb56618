/*
 * Names product kinds and finds the web page to open for a product. Page lookup tries several
 * sources from the most specific to the landing page, and isGenericStoreUrl is the filter that
 * makes a source count as having no answer. Opening a page resolves its address first and hands it
 * to the platform's link opener.
 */
#include "Online/StoreProducts.h"

#include "Online/OnlineEndpoints.h"

namespace orvane::store
{
namespace
{
    struct KindNames
    {
        const char* key;
        const char* shelfLabel;
    };

    // Indexed by the kind number, so the order of rows is part of the meaning: 0 is "PresetPack",
    // 6 is "Bundle", and -1 or 7 gets the fallback texts. Moving a row renames the kinds.
    constexpr KindNames kindNames[] {
        { "PresetPack", "PRESET PACK" },
        { "ForgeParent", "FORGE DNA" },
        { "FilterModel", "FILTER MODEL" },
        { "FxAlgorithm", "FX MODULE" },
        { "WavetableBank", "WAVETABLE BANK" },
        { "Skin", "SKIN" },
        { "Bundle", "SYSTEM MODULE" },
    };

    bool isKnownKind (int kind) noexcept { return juce::isPositiveAndBelow (kind, (int) std::size (kindNames)); }

    /** The product pages of the built-in products, as paths on the maker's site. */
    struct BuiltInPage
    {
        const char* productId;
        const char* path;
    };

    constexpr BuiltInPage builtInPages[] {
        { "orvane.arctic_ion", "/orvane/skins/arctic-ion/" },
        { "orvane.nocturne_amethyst", "/orvane/skins/nocturne-amethyst/" },
        { "orvane.pro", "/orvane/skins/pro/" },
        { "orvane.cobalt", "/orvane/skins/cobalt/" },
        { "orvane.albino", "/orvane/skins/albino/" },
    };
} // namespace

juce::String getProductKindName (int kind)
{
    return isKnownKind (kind) ? juce::String (kindNames[kind].key) : juce::String ("Unknown");
}

juce::String getProductShelfLabel (int kind)
{
    return isKnownKind (kind) ? juce::String (kindNames[kind].shelfLabel) : juce::String ("ORVANE STORE");
}

//==============================================================================
bool isGenericStoreUrl (const juce::String& url)
{
    auto text = url;

    // Trailing slashes are dropped so that the root matches with or without them; a text of
    // slashes alone ends up empty and counts as generic.
    while (text.endsWithChar ('/'))
        text = text.dropLastCharacters (1);

    if (text.isEmpty())
        return true;

    const auto root = online::getOnlineEndpoints().origin;
    // Only the site root and its "/orvane" page are generic; a longer path such as
    // "/orvane/skins/pro" is a real product page.
    return text.equalsIgnoreCase (root) || text.equalsIgnoreCase (root + "/orvane");
}

juce::String getBuiltInProductPageUrl (const juce::String& productId)
{
    for (const auto& page : builtInPages)
        if (productId == page.productId)
            return online::getOnlineEndpoints().origin + page.path;

    return {};
}

juce::String getStoreLandingPageUrl()
{
    return online::getOnlineEndpoints().landingPage;
}

//==============================================================================
const ProductDefinition* StoreProductCatalog::findProduct (const juce::String& productId) const
{
    // The list may hold null entries, which are skipped. The returned pointer is not owning and is
    // good only while the product stays alive.
    for (const auto& product : products)
        if (product != nullptr && product->getMetadata().id == productId)
            return product.get();

    return nullptr;
}

juce::String StoreProductCatalog::resolveStoreProductPageUrl (const juce::String& productId) const
{
    // Addresses delivered with the remote packs come first, so they can replace a built-in page. A
    // generic one is passed over, not returned, and the next source gets its turn.
    if (const auto found = pageUrlOverrides.find (productId); found != pageUrlOverrides.end() && ! isGenericStoreUrl (found->second))
        return found->second;

    // An id without a built-in page yields an empty text, which isGenericStoreUrl treats as
    // generic, so the search moves on to the product's own metadata.
    if (const auto builtIn = getBuiltInProductPageUrl (productId); ! isGenericStoreUrl (builtIn))
        return builtIn;

    if (const auto* product = findProduct (productId); product != nullptr && ! isGenericStoreUrl (product->getMetadata().storeUrl))
        return product->getMetadata().storeUrl;

    return getStoreLandingPageUrl();
}

bool StoreProductCatalog::openStoreProductPage (const juce::String& productId, const platform::ProcessLauncher& launcher) const
{
    return platform::openExternalLink (resolveStoreProductPageUrl (productId), launcher);
}

bool openProductPage (const StoreProductCatalog* catalog, const juce::String& productId, const platform::ProcessLauncher& launcher)
{
    if (catalog != nullptr)
        return catalog->openStoreProductPage (productId, launcher);

    // Without a catalogue there are no overrides or metadata to consult, so only the built-in
    // table and the landing page remain.
    const auto builtIn = getBuiltInProductPageUrl (productId);
    return platform::openExternalLink (builtIn.isNotEmpty() ? builtIn : getStoreLandingPageUrl(), launcher);
}

} // namespace orvane::store
