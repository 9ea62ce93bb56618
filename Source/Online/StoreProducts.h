#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <string>
#include <vector>

/*  The store's product records: what the store product catalogue lists and the remote pack
    collection merges into. Plain values, copied; products are shared by pointer.
*/
namespace orvane::store
{

/** A store product's metadata. */
struct ProductMetadata
{
    enum Kind : int
    {
        PresetPack = 0,
        ForgeParent = 1,
        FilterModel = 2,
        FxAlgorithm = 3,
        WavetableBank = 4,
        Skin = 5,
        Bundle = 6,
        Unknown = 7
    };

    juce::String productId;
    int kind = Unknown;
    juce::String name, author, description;
    juce::String version { "1.0.0" };
    double price = 0.0;                 // in major currency units
    juce::String currency { "EUR" };
    juce::String purchaseUrl;
    juce::String catalogPackId;         // the pack id of a preset-pack product in the catalogue
    bool isFactoryContent = false;
    juce::String contentFolder;         // the folder of the product's own files
    juce::String coverImage, previewImage, previewVideo;    // local media paths
    juce::String cardArtworkUrl, heroArtworkUrl, cardArtworkSha256, heroArtworkSha256, artist;
    juce::uint32 primaryColor = 0xff4480f7;     // ARGB
    juce::uint32 secondaryColor = 0xffe39a28;
    int icon = 23;
    juce::StringArray contents;
};

/** A product of the store. */
class ProductDefinition
{
public:
    explicit ProductDefinition (ProductMetadata m) : metadata (std::move (m)) {}
    virtual ~ProductDefinition() = default;

    /** The number of items the product brings. */
    virtual int getItemCount() const = 0;

    const ProductMetadata& getMetadata() const noexcept { return metadata; }

private:
    ProductMetadata metadata;
};

/** A preset pack of the store. */
class PresetPackProduct final : public ProductDefinition
{
public:
    PresetPackProduct (ProductMetadata m, juce::String packText, int presetCountToUse, juce::StringArray presetNames)
        : ProductDefinition (std::move (m)), pack (std::move (packText)), presetCount (presetCountToUse), presets (std::move (presetNames))
    {
    }

    int getItemCount() const override { return presetCount; }
    const juce::String& getPack() const noexcept { return pack; }
    const juce::StringArray& getPresets() const noexcept { return presets; }

private:
    juce::String pack;
    int presetCount = 0;
    juce::StringArray presets;
};

/** A Forge product of the store: a model whose sound source is one Forge recipe. */
class ForgeProduct final : public ProductDefinition
{
public:
    explicit ForgeProduct (ProductMetadata m, juce::String recipe = "Classic Saw") : ProductDefinition (std::move (m)), recipeId (std::move (recipe)) {}

    int getItemCount() const override { return 1; }

    /** The Forge recipe name the product is built from. */
    const juce::String& getRecipeId() const noexcept { return recipeId; }

private:
    juce::String recipeId;
};

using ProductList = std::vector<std::shared_ptr<ProductDefinition>>;

/** What the store lists: its products and the artwork of its packs. */
struct StoreProductCatalogue
{
    struct PackArtwork
    {
        juce::String packId;
        juce::File artworkFile;
    };

    ProductList products;
    std::vector<PackArtwork> packArtwork;

    /** The first product whose id equals the text exactly, or null. */
    const ProductDefinition* findProduct (const juce::String& productId) const;
};

/** The key name of a product kind ("PresetPack" .. "Bundle"), "Unknown" for any other value. */
juce::String getProductKindName (int kind);

/** A price as the store shows it: empty when the amount is not finite or at most 0.01; else
    the amount rounded (half away from zero) to the currency's minor digits (0 for JPY and KRW,
    3 for BHD and KWD, else 2), then a blank and the trimmed, upper-cased code when there is one.
*/
std::string formatAmountWithCurrency (double amount, const std::string& currencyCode);

} // namespace orvane::store
