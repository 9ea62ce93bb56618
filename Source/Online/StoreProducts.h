#pragma once

#include "Platform/SafeLinkOpener.h"

#include <juce_graphics/juce_graphics.h>

#include <map>
#include <memory>
#include <vector>

/*  The store's product records: what the store product catalogue lists, the remote pack
    collection merges into and the store shelves show. Records are immutable once built and
    shared by pointer; metadata is a plain value, copied. Product pages resolve from the
    catalogue's overrides, the built-in page list and the products' own addresses, falling back
    to the product landing page, and open through the product's one link opener (never a
    shell). Pages are resolved and opened on the message thread; records may be built on any
    thread.
*/
namespace juce { class ChangeBroadcaster; }

namespace orvane::store
{

/** The kind of a product; the value is its stored number. */
enum class ProductKind : juce::int32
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

/** The key name of a kind ("PresetPack" .. "Bundle"); "Unknown" for any value outside 0..6. */
juce::String getProductKindName (int kind);
inline juce::String getProductKindName (ProductKind kind) { return getProductKindName ((int) kind); }

/** The shelf label of a kind ("PRESET PACK" .. "SYSTEM MODULE"); "ORVANE STORE" outside 0..6. */
juce::String getProductShelfLabel (int kind);
inline juce::String getProductShelfLabel (ProductKind kind) { return getProductShelfLabel ((int) kind); }

/** A store product's metadata. */
struct ProductMetadata
{
    juce::String id;                    // dotted, lower case: the key of the catalogue and page lookups
    ProductKind type = ProductKind::Unknown;
    juce::String name, author, description;
    juce::String version { "1.0.0" };
    double price = 0.0;                 // in major units of currency; shown only above 0.01
    juce::String currency { "EUR" };
    juce::String storeUrl;              // the product's own web page
    juce::String catalogPackId;         // the pack id of a preset-pack product in the catalogue
    bool isFactoryContent = false;
    juce::String sourceFolder;          // where the definition was read; relative media resolved against it
    juce::String coverImage;            // full path: card artwork, header fallback
    juce::String previewImage;          // full path: header artwork
    juce::String previewVideo;          // full path
    juce::String cardUrl, heroUrl;      // remote card and header images
    juce::String cardSha256, heroSha256;    // empty or 64 lower-case hexadecimal digits
    juce::String artist;                // preferred over author in detail lines
    juce::Colour primaryColor { 0xff4480f7 };   // kind line, placeholder gradient start
    juce::Colour secondaryColor { 0xffe39a28 }; // placeholder gradient end
    int icon = 23;                      // UI glyph of placeholder artwork; 23: none chosen
    juce::StringArray reservedTexts;
};

/** A product of the store. Products needing nothing beyond their metadata use this class. */
class ProductDefinition
{
public:
    explicit ProductDefinition (ProductMetadata m) : metadata (std::move (m)) {}
    virtual ~ProductDefinition() = default;

    virtual bool isValid() const { return true; }

    const ProductMetadata& getMetadata() const noexcept { return metadata; }

private:
    const ProductMetadata metadata;
};

/** A preset pack of the store. */
class PresetPackProduct final : public ProductDefinition
{
public:
    PresetPackProduct (ProductMetadata m, juce::String packIdToUse, int presetCountToUse, juce::StringArray presetNames)
        : ProductDefinition (std::move (m)), packId (std::move (packIdToUse)), presetCount (presetCountToUse), presets (std::move (presetNames))
    {
    }

    const juce::String& getPackId() const noexcept { return packId; }
    int getPresetCount() const noexcept { return presetCount; }
    const juce::StringArray& getPresetNames() const noexcept { return presets; }

private:
    const juce::String packId;
    const int presetCount = 0;
    const juce::StringArray presets;
};

/** A Forge parent of the store: a model whose sound source is one Forge recipe. */
class ForgeProduct final : public ProductDefinition
{
public:
    ForgeProduct (ProductMetadata m, juce::String recipe, float complexityToUse, float motionSpeedToUse)
        : ProductDefinition (std::move (m)), recipeId (std::move (recipe)), complexity (complexityToUse), motionSpeed (motionSpeedToUse)
    {
    }

    /** The Forge recipe name the parent renders. */
    const juce::String& getRecipeId() const noexcept { return recipeId; }
    float getComplexity() const noexcept { return complexity; }
    float getMotionSpeed() const noexcept { return motionSpeed; }

private:
    const juce::String recipeId;
    const float complexity = 0.0f, motionSpeed = 0.0f;
};

/** A filter model of the store. */
class FilterProduct final : public ProductDefinition
{
public:
    FilterProduct (ProductMetadata m, juce::String modelIdToUse, juce::String modelNameToUse)
        : ProductDefinition (std::move (m)), modelId (std::move (modelIdToUse)), modelName (std::move (modelNameToUse))
    {
    }

    const juce::String& getModelId() const noexcept { return modelId; }
    const juce::String& getModelName() const noexcept { return modelName; }

private:
    const juce::String modelId, modelName;
};

/** An FX algorithm of the store. */
class FxProduct final : public ProductDefinition
{
public:
    FxProduct (ProductMetadata m, juce::String algorithmIdToUse, juce::String categoryToUse)
        : ProductDefinition (std::move (m)), algorithmId (std::move (algorithmIdToUse)), category (std::move (categoryToUse))
    {
    }

    const juce::String& getAlgorithmId() const noexcept { return algorithmId; }
    const juce::String& getCategory() const noexcept { return category; }

private:
    const juce::String algorithmId, category;
};

/** A skin of the store. */
class SkinProduct final : public ProductDefinition
{
public:
    SkinProduct (ProductMetadata m, int themeIdToUse) : ProductDefinition (std::move (m)), themeId (themeIdToUse) {}

    /** The skin's ThemeID value. */
    int getThemeId() const noexcept { return themeId; }

private:
    const int themeId = 0;
};

using ProductList = std::vector<std::shared_ptr<ProductDefinition>>;

//==============================================================================
/** What the store lists: its products in listing order, page addresses that replace the
    built-in ones, and the artwork of its packs. Message thread.
*/
class RemotePremiumPackCatalog;

struct StoreProductCatalog
{
    struct PackArtwork
    {
        juce::String packId;
        juce::File artworkFile;
    };

    ProductList products;
    std::map<juce::String, juce::String> pageUrlOverrides;     // product id -> page address
    std::vector<PackArtwork> packArtwork;

    /** Told on the message thread when remote packs changed the products; may be null. */
    std::shared_ptr<juce::ChangeBroadcaster> changes;

    /** The remote pack collection (makeStoreProductCatalog); null for a fixed list. Last, so
        it stops before the lists go.
    */
    std::shared_ptr<RemotePremiumPackCatalog> remotePacks;

    /** Fetches the remote packs again (at most every 15 minutes); nothing without them. */
    void refreshRemotePacks() const;

    /** The first product whose id equals the text exactly, or null. */
    const ProductDefinition* findProduct (const juce::String& productId) const;

    /** The page to open for the id: an override, the built-in page, the product's own address,
        each only when it is not generic; else the landing page. Never empty.
    */
    juce::String resolveStoreProductPageUrl (const juce::String& productId) const;

    /** Opens the resolved page in the user's browser; false when it could not be opened. */
    bool openStoreProductPage (const juce::String& productId, const platform::ProcessLauncher& launcher = {}) const;
};

/** True when the address says nothing product-specific: empty, the site root or the site root
    followed by "/orvane" (ignoring case and trailing slashes).
*/
bool isGenericStoreUrl (const juce::String& url);

/** The built-in web page of a product id; empty for an id without one. */
juce::String getBuiltInProductPageUrl (const juce::String& productId);

/** The product landing page: the maker's origin followed by "/orvane/". */
juce::String getStoreLandingPageUrl();

/** The entry point of the editor and other components: through the instance's catalogue when it
    has one, else the built-in page of the id, else the landing page. False when nothing could be
    opened. Message thread.
*/
bool openProductPage (const StoreProductCatalog* catalog, const juce::String& productId,
                      const platform::ProcessLauncher& launcher = {});

} // namespace orvane::store
