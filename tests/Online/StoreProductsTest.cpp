/*
 * Checks the product records and the path from a product id to a web page being opened. An id is
 * resolved to an address by trying the override, the built-in page and the product's own page in
 * turn, skipping generic addresses, with the landing page as the last resort. The opener then
 * hands the address to a launcher function, which the tests replace by a log so that no browser
 * starts. Expected built-in addresses are read from the code under test, so those checks cover
 * precedence and not the address text itself.
 */
#include "Online/StoreProducts.h"

#include <gtest/gtest.h>

using namespace orvane::store;

/*  Store product records: kinds, defaults, and which web page a product id opens. */
namespace
{
// Kept without a trailing slash because the cases append their own. It must stay above landing,
// which is built from it during static initialisation in order of declaration.
const juce::String root = "https://fernquartz.com";
const juce::String landing = root + "/orvane/";

// Sets only the id and the page; every other field keeps its default, so nothing else can affect
// which page is chosen.
std::shared_ptr<ProductDefinition> productWithPage (const juce::String& id, const juce::String& storeUrl)
{
    ProductMetadata m;
    m.id = id;
    m.storeUrl = storeUrl;
    return std::make_shared<ProductDefinition> (m);
}

/** Records every program the opener starts instead of starting it. */
struct LaunchLog
{
    // One string per launch, with the program and its arguments joined by spaces, in the order of
    // the calls.
    juce::StringArray opened;
    // The lambda holds this, so a copied or moved log would still write to the object it was made
    // in; use the log where it is declared. It reports success each time, so a false result in a
    // test comes from the opener itself.
    orvane::platform::ProcessLauncher launcher = [this] (const juce::StringArray& command)
    {
        opened.add (command.joinIntoString (" "));
        return true;
    };
};
} // namespace

TEST (StoreProducts, KindsHaveKeyNamesAndShelfLabels)
{
    struct Case
    {
        int kind;
        const char* key;
        const char* shelf;
    };

    // Numbers outside 0 to 6 share the Unknown texts, including the negative one, so a kind number
    // that is out of range still gets a key and a label.
    const Case cases[] {
        { 0, "PresetPack", "PRESET PACK" },   { 1, "ForgeParent", "FORGE DNA" }, { 2, "FilterModel", "FILTER MODEL" },
        { 3, "FxAlgorithm", "FX MODULE" },     { 4, "WavetableBank", "WAVETABLE BANK" }, { 5, "Skin", "SKIN" },
        { 6, "Bundle", "SYSTEM MODULE" },      { 7, "Unknown", "ORVANE STORE" },  { -1, "Unknown", "ORVANE STORE" },
        { 42, "Unknown", "ORVANE STORE" },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (getProductKindName (c.kind), c.key) << c.kind;
        EXPECT_EQ (getProductShelfLabel (c.kind), c.shelf) << c.kind;
    }
}

TEST (StoreProducts, DefaultMetadataAndRecordsOfEveryKind)
{
    const ProductMetadata m;
    EXPECT_EQ (m.type, ProductKind::Unknown);
    EXPECT_EQ (m.version, "1.0.0");
    EXPECT_EQ (m.currency, "EUR");
    EXPECT_EQ (m.price, 0.0);
    EXPECT_EQ (m.primaryColor, juce::Colour (0xff4480f7));
    EXPECT_EQ (m.secondaryColor, juce::Colour (0xffe39a28));
    EXPECT_EQ (m.icon, 23);
    EXPECT_FALSE (m.isFactoryContent);
    EXPECT_TRUE (m.reservedTexts.isEmpty());

    // The loop takes addresses to avoid copying the strings. A failure does not say which field
    // was filled, only that one of them was.
    for (const auto* text : { &m.id, &m.name, &m.author, &m.description, &m.storeUrl, &m.catalogPackId, &m.sourceFolder, &m.coverImage,
                              &m.previewImage, &m.previewVideo, &m.cardUrl, &m.heroUrl, &m.cardSha256, &m.heroSha256, &m.artist })
        EXPECT_TRUE (text->isEmpty());

    ProductMetadata named;
    named.name = "Glass";
    // Holding the records through the const base class checks that validity and metadata are
    // reachable without knowing the concrete type.
    const std::vector<std::shared_ptr<const ProductDefinition>> products {
        std::make_shared<ProductDefinition> (named),
        std::make_shared<PresetPackProduct> (named, "glass.pack", 12, juce::StringArray { "One" }),
        std::make_shared<ForgeProduct> (named, "Metallic Bell", 0.25f, 0.75f),
        std::make_shared<FilterProduct> (named, "lp24", "Ladder"),
        std::make_shared<FxProduct> (named, "hall", "Reverb"),
        std::make_shared<SkinProduct> (named, 6),
    };

    for (const auto& product : products)
    {
        EXPECT_TRUE (product->isValid());
        EXPECT_EQ (product->getMetadata().name, "Glass") << "every record keeps the metadata it was given";
    }

    // The index must match the order of the list above. A cast to a reference throws std::bad_cast
    // on the wrong type, which fails the test instead of reading a null pointer.
    const auto& pack = dynamic_cast<const PresetPackProduct&> (*products[1]);
    EXPECT_EQ (pack.getPackId(), "glass.pack");
    EXPECT_EQ (pack.getPresetCount(), 12);
    const auto& forge = dynamic_cast<const ForgeProduct&> (*products[2]);
    EXPECT_EQ (forge.getRecipeId(), "Metallic Bell");
    // The two floats given to the constructor differ, so this also shows that the last one, 0.75,
    // is the motion speed and not 0.25.
    EXPECT_FLOAT_EQ (forge.getMotionSpeed(), 0.75f);
}

TEST (StoreProducts, GenericAddressesSayNothingAboutTheProduct)
{
    struct Case
    {
        juce::String url;
        bool generic;
    };

    // Letter case and trailing slashes make no difference. The "/orvane-glass" row shows that
    // beginning like the landing page is not enough to be generic.
    const Case cases[] {
        { "", true },
        { "/", true },
        { root, true },
        { root + "/", true },
        { root + "///", true },
        { "HTTPS://FERNQUARTZ.COM/ORVANE/", true },
        { root + "/orvane", true },
        { root + "/orvane/glass/", false },
        { root + "/orvane-glass", false },
        { "https://www.fernquartz.com/orvane/", false },    // the root is compared as written
        { "https://other.example/", false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (isGenericStoreUrl (c.url), c.generic) << c.url;
}

TEST (StoreProducts, PagesResolveFromOverridesBuiltInPagesAndProductsElseTheLandingPage)
{
    // These are assertions because the later rows depend on them: if the built-in page were
    // generic, falling through to it could not be told from ending at the landing page.
    const auto builtIn = getBuiltInProductPageUrl ("orvane.cobalt");
    ASSERT_TRUE (builtIn.startsWith (root + "/orvane/")) << builtIn;
    ASSERT_FALSE (isGenericStoreUrl (builtIn));
    EXPECT_TRUE (getBuiltInProductPageUrl ("orvane.no-such").isEmpty());

    // With no products and no overrides, only the built-in pages and the landing page are left to
    // choose from.
    StoreProductCatalog empty;
    EXPECT_EQ (empty.resolveStoreProductPageUrl ("orvane.no-such"), landing);
    EXPECT_EQ (empty.resolveStoreProductPageUrl ("orvane.cobalt"), builtIn);

    StoreProductCatalog catalog;
    // The cobalt product has a page of its own, so expecting the built-in address proves that
    // built-in pages come before product pages. The twin id appears twice on purpose.
    catalog.products = { productWithPage ("orvane.glass", root + "/orvane/glass/"),
                         productWithPage ("orvane.twin", root + "/orvane/twin-first/"),
                         productWithPage ("orvane.twin", root + "/orvane/twin-second/"),
                         productWithPage ("orvane.plain", landing),
                         productWithPage ("orvane.cobalt", root + "/orvane/cobalt-product/") };
    // The last two addresses are generic: one is the landing page, the other the bare root once
    // its slashes are dropped. Only the glass override can win.
    catalog.pageUrlOverrides = { { "orvane.glass", root + "/orvane/glass-sale/" },
                                 { "orvane.plain", landing },
                                 { "orvane.cobalt", root + "//" } };

    struct Case
    {
        const char* id;
        juce::String expected;
        const char* why;
    };

    const Case cases[] {
        { "orvane.glass", root + "/orvane/glass-sale/", "an override wins" },
        { "orvane.plain", landing, "a generic override is skipped, and so is the product's landing page" },
        { "orvane.cobalt", builtIn, "a generic override falls through to the built-in page" },
        { "orvane.twin", root + "/orvane/twin-first/", "the first product with the id decides" },
        { "ORVANE.GLASS", landing, "ids match exactly" },
        { "orvane.no-such", landing, "an unknown id opens the landing page" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (catalog.resolveStoreProductPageUrl (c.id), c.expected) << c.why;
}

TEST (StoreProducts, PagesOpenThroughTheShellFreeOpener)
{
    StoreProductCatalog catalog;
    // The quotes stand inside the address, so this page resolves like any other and is refused
    // only at the opening step.
    catalog.products = { productWithPage ("orvane.glass", root + "/orvane/glass/"),
                         productWithPage ("orvane.odd", root + "/orvane/\"glass\"/") };

    LaunchLog log;
    EXPECT_TRUE (catalog.openStoreProductPage ("orvane.glass", log.launcher));
    EXPECT_TRUE (openProductPage (&catalog, "orvane.no-such", log.launcher)) << "through the catalogue when there is one";
    EXPECT_TRUE (openProductPage (nullptr, "orvane.no-such", log.launcher));
    EXPECT_TRUE (openProductPage (nullptr, "orvane.albino", log.launcher));
    EXPECT_FALSE (catalog.openStoreProductPage ("orvane.odd", log.launcher)) << "an address with quotes is never handed on";

    juce::StringArray expected;

    // Four commands for five calls: the refused address must leave no trace in the log. Without a
    // catalogue an unknown id still gives the landing page, and a built-in id its own page.
    for (const auto& page : { root + "/orvane/glass/", landing, landing, getBuiltInProductPageUrl ("orvane.albino") })
        expected.add ("xdg-open " + page);

    EXPECT_EQ (log.opened, expected);
}
