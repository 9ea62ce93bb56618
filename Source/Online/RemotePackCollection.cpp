/*
 * Turns the JSON body of a pack collection into product entries and folds those entries into a
 * product list. Parsing narrows step by step: size and shape of the whole body, then the plain
 * fields of each pack, then its signed manifest through the verifier, and only then the optional
 * price and presentation. A fault in a required field or the manifest refuses the whole
 * collection, while a faulty price or presentation is just left out. The merge is a separate step
 * that checks every remote pack against the local list before it changes anything, so a refusal
 * can hand back the local list as it was.
 */
#include "RemotePackCollection.h"

#include "Core/JsonText.h"
#include "Presets/CatalogValidators.h"
#include "Presets/PresetPackManifest.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace orvane::store
{

namespace
{
    constexpr int presetPackIcon = 13;
    // The cap is 10 to the power of 12, far below 2 to the power of 53, so an accepted amount
    // converts to double without rounding before the division.
    constexpr juce::int64 maxPriceMinorUnits = 1000000000000LL;

    const std::set<juce::String> presentationKeys { "artist", "artwork", "description", "schema_version" };
    const std::set<juce::String> artworkKeys { "card_sha256", "card_url", "hero_sha256", "hero_url" };

    // Builds a fresh result whose ok stays false and whose packs stay empty, so packs that a
    // caller has already accepted are dropped when a later one fails.
    RemotePremiumPackParseResult refuse (int index, const juce::String& reason)
    {
        RemotePremiumPackParseResult result;
        result.rejections.push_back ({ index, reason });
        return result;
    }

    bool isUpperCaseCurrency (const juce::String& code)
    {
        // Both tests are needed: containsOnly alone would also pass "US" or an empty string.
        return code.length() == 3 && code.containsOnly ("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    }

    // A price that cannot be used does not refuse the pack. It leaves 0.0 with an empty currency,
    // so the empty currency is what tells "no price" from a real price of zero.
    void readPrice (const juce::var& pack, ProductMetadata& metadata)
    {
        metadata.price = 0.0;
        metadata.currency.clear();

        const auto price = pack["price"];

        if (! json::isObject (price))
            return;

        const auto currency = readStringField (price, "currency");
        const auto minorUnits = readIntegerField (price, "minor_units");

        if (! isUpperCaseCurrency (currency) || minorUnits < 0 || minorUnits > maxPriceMinorUnits)
            return;

        // The divisor follows the currency: 1999 minor units become 19.99 with two minor digits,
        // and stay 1999 with none.
        metadata.price = (double) minorUnits / std::pow (10.0, getCurrencyMinorUnitDigits (currency));
        metadata.currency = currency;
    }

    /** Every item valid and unique, as the signed manifest must list them. */
    bool areItemsValid (const juce::Array<juce::var>& items)
    {
        // One set of identities serves the whole walk, which is how a repeat of an earlier item is
        // found. The lambda holds it by reference, so it stays shared even though all_of takes the
        // predicate by value. The item is only scratch space.
        ManifestItemIdentities seen;
        PresetPackManifestItem item;

        return std::all_of (items.begin(), items.end(), [&] (const juce::var& value)
        {
            return json::isObject (value) && readManifestItem (value, seen, item);
        });
    }
} // namespace

//==============================================================================
bool defaultPackManifestVerifier (const juce::String& metadataText, const juce::String& packId,
                                  const juce::String& owningProductId, juce::String& error)
{
    const auto result = parseSignedPresetPackManifest (metadataText, packId, owningProductId);

    // The caller's error text is written only on a refusal, and is then never empty.
    if (! result.ok)
        error = result.code.isNotEmpty() ? result.code : juce::String ("manifest verification failed");

    return result.ok;
}

// Filters code point by code point, then trims, then cuts. In that order, removed characters and
// outer white space do not use up maxLength: two spaces, "A", a bell character and "B" cut to 2
// give "AB". Tabs and line breaks inside the text survive.
juce::String sanitizeCatalogText (const juce::String& text, int maxLength)
{
    juce::String kept;

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();

        if (c == 0x09 || c == 0x0a || c == 0x0d || (c >= 0x20 && c <= 0x7e) || (c >= 0xa0 && c <= 0xd7ff) || (c >= 0xe000 && c <= 0x10ffff))
            kept << juce::String::charToString (c);
    }

    return kept.trim().substring (0, maxLength);
}

bool readOptionalCatalogText (const juce::var& object, const juce::Identifier& key, int maxLength, juce::String& output)
{
    auto* o = object.getDynamicObject();

    // A value that is not an object counts as an absent key here, so callers check the object
    // itself first.
    if (o == nullptr || ! o->hasProperty (key))
        return true;

    const auto& value = o->getProperty (key);

    // A key that is present with a JSON null also fails here, since null is not a string.
    if (! value.isString())
        return false;

    output = sanitizeCatalogText (value.toString(), maxLength);
    return true;
}

// Everything is read into locals and copied to the entry only after the last check, so an early
// return leaves the entry's fields as they were. Nothing is reported, because a pack without a
// presentation is still accepted.
void parsePackPresentation (const juce::var& pack, RemotePremiumPackEntry& entry)
{
    auto* o = pack.getDynamicObject();

    if (o == nullptr || ! o->hasProperty ("presentation"))
        return;

    const auto presentation = o->getProperty ("presentation");

    if (! json::isObject (presentation) || ! hasOnlyKeys (presentation, presentationKeys) || readIntegerField (presentation, "schema_version") != 1)
        return;

    juce::String artist, description, cardUrl, heroUrl, cardSha, heroSha;

    // Text that is too long is cut, not refused: a description of 500 characters is kept as its
    // first 400.
    if (! readOptionalCatalogText (presentation, "artist", 96, artist) || ! readOptionalCatalogText (presentation, "description", 400, description))
        return;

    // Artwork may be absent, but once the key exists its value must pass in full, or the artist
    // and description are dropped with it.
    if (presentation.getDynamicObject()->hasProperty ("artwork"))
    {
        const auto artwork = presentation["artwork"];

        if (! json::isObject (artwork) || ! hasOnlyKeys (artwork, artworkKeys)
            || ! readOptionalCatalogText (artwork, "card_url", 2048, cardUrl) || ! readOptionalCatalogText (artwork, "hero_url", 2048, heroUrl)
            || ! readOptionalCatalogText (artwork, "card_sha256", 64, cardSha) || ! readOptionalCatalogText (artwork, "hero_sha256", 64, heroSha))
            return;

        // An empty string stands for an absent address and is allowed, so only non-empty ones must
        // pass the first-party rule. The digests below are treated the same way.
        for (const auto* url : { &cardUrl, &heroUrl })
            if (url->isNotEmpty() && ! isFirstPartySecureUrl (*url))
                return;

        for (const auto* digest : { &cardSha, &heroSha })
            if (digest->isNotEmpty() && ! isSha256Hex (*digest))
                return;
    }

    auto& m = entry.metadata;
    m.description = description;
    m.artist = artist;
    m.cardUrl = cardUrl;
    m.heroUrl = heroUrl;
    m.cardSha256 = cardSha;
    m.heroSha256 = heroSha;
}

// Works from cheap field checks to the signature check, and does not touch the entry until the
// verifier has accepted the pack. After a refusal only the reason has been set.
bool parseRemotePackEntry (const juce::var& pack, int, const PackManifestVerifier& verifier,
                           RemotePremiumPackEntry& entry, juce::String& reason)
{
    const auto refuseWith = [&reason] (const juce::String& text)
    {
        reason = text;
        return false;
    };

    if (! json::isObject (pack))
        return refuseWith ("pack entry is not an object");

    const auto packId = readStringField (pack, "pack_id");
    const auto productId = readStringField (pack, "owning_product_id");
    const juce::String prefix { presetPackProductPrefix };

    if (! isValidCatalogIdentifier (packId, 128))
        return refuseWith ("invalid pack_id");

    // The product id is the fixed prefix followed by an identifier of at most 96 characters, and
    // the identifier rule is applied to that remainder alone.
    if (! productId.startsWith (prefix) || ! isValidCatalogIdentifier (productId.substring (prefix.length()), 96))
        return refuseWith ("invalid owning_product_id");

    if (! isSha256Hex (readStringField (pack, "manifest_sha256")))
        return refuseWith ("invalid manifest_sha256");

    if (readIntegerField (pack, "woo_product_id") < 1)
        return refuseWith ("invalid woo_product_id");

    if (! isFirstPartySecureUrl (readStringField (pack, "purchase_url")))
        return refuseWith ("purchase_url is not an approved first-party HTTPS URL");

    // Indexing a var that is not an object yields a void var, so a missing manifest reaches the
    // check below without a separate test.
    const auto manifest = pack["manifest"];
    const auto payload = manifest["payload"];

    if (! json::isObject (manifest) || ! json::isObject (payload))
        return refuseWith ("manifest payload is missing");

    if (readIntegerField (payload, "schema_version") != 1)
        return refuseWith ("unsupported manifest schema_version");

    // The ids outside and inside the manifest must agree, because the outer ones become the
    // product's identity and are also the ones given to the verifier.
    if (readStringField (payload, "pack_id") != packId)
        return refuseWith ("manifest pack_id does not match outer pack_id");

    if (readStringField (payload, "owning_product_id") != productId)
        return refuseWith ("manifest owning_product_id does not match outer owning_product_id");

    const auto displayName = readStringField (payload, "display_name");

    // The limit counts characters. An overlong name refuses the pack, unlike the presentation
    // texts, which are cut.
    if (displayName.isEmpty() || displayName.length() > 160)
        return refuseWith ("invalid manifest display_name");

    const auto packVersion = readStringField (payload, "pack_version");

    if (! isValidSemanticVersion (packVersion))
        return refuseWith ("invalid manifest pack_version");

    if (! isValidSemanticVersion (readStringField (payload, "minimum_orvane_version")))
        return refuseWith ("invalid manifest minimum_orvane_version");

    // getArray returns null for anything that is not an array, so a missing or mistyped list is
    // refused together with an empty one.
    const auto* items = payload["items"].getArray();

    if (items == nullptr || items->isEmpty() || items->size() > maxManifestItems)
        return refuseWith ("invalid manifest items");

    if (! areItemsValid (*items))
        return refuseWith ("invalid or duplicate manifest item metadata");

    // The pack goes to the verifier in this program's own JSON form: raw UTF-8, standard
    // escapes, integers as integers (JUCE's writer would mangle characters beyond the BMP).
    juce::String error;
    // The conditional yields a temporary copy of the chosen function, and binding it to a const
    // reference keeps it alive until the end of this method.
    const auto& verify = verifier ? verifier : PackManifestVerifier (defaultPackManifestVerifier);

    // The verifier receives the whole pack entry as text, not just its manifest.
    if (! verify (json::toSingleLineText (pack), packId, productId, error))
        return refuseWith (error.isNotEmpty() ? "signed manifest rejected: " + error : juce::String ("signed manifest rejected"));

    ProductMetadata metadata;
    metadata.id = productId;
    metadata.type = ProductKind::PresetPack;
    metadata.name = displayName;
    metadata.author = "Fernquartz";
    metadata.version = packVersion;
    metadata.storeUrl = readStringField (pack, "purchase_url");
    metadata.catalogPackId = packId;
    metadata.isFactoryContent = false;
    metadata.icon = presetPackIcon;
    entry.metadata = std::move (metadata);

    // Price and presentation write into entry.metadata, so they must follow the assignment above,
    // which would otherwise overwrite them.
    readPrice (pack, entry.metadata);
    parsePackPresentation (pack, entry);

    entry.itemCount = items->size();
    entry.manifestSha256 = readStringField (pack, "manifest_sha256");
    entry.wooProductId = readIntegerField (pack, "woo_product_id");
    return true;
}

RemotePremiumPackParseResult parseRemotePackCollection (const juce::String& body, const PackManifestVerifier& verifier)
{
    // The cap is on UTF-8 bytes, not characters: 1,000,000 characters of three bytes each make
    // 3,000,000 bytes and are refused, although the length looks small enough. Checking first
    // keeps an oversized body away from the parser.
    if (body.isEmpty() || body.getNumBytesAsUTF8() > (size_t) maxCollectionBytes)
        return refuse (-1, "collection response is empty or exceeds 2 MiB");

    const auto collection = json::parseBounded (body, maxCatalogJsonNesting, nullptr, maxCollectionBytes);

    if (! json::isObject (collection))
        return refuse (-1, "collection response is not valid JSON object");

    if (readIntegerField (collection, "schema_version") != 1)
        return refuse (-1, "unsupported collection schema_version");

    const auto* packs = collection["packs"].getArray();

    // An empty array is valid and gives an accepted result with no packs; 256 packs pass and 257
    // are refused.
    if (packs == nullptr || packs->size() > maxCollectionPacks)
        return refuse (-1, "packs must be an array containing at most 256 entries");

    RemotePremiumPackParseResult result;
    std::set<juce::String> packIds, productIds;

    for (int i = 0; i < packs->size(); ++i)
    {
        RemotePremiumPackEntry entry;
        entry.metadata.price = 0.0;
        juce::String reason;

        if (! parseRemotePackEntry (packs->getReference (i), i, verifier, entry, reason))
            return refuse (i, reason);

        // Uniqueness is checked for pack ids and product ids separately, because two packs could
        // share one and differ in the other. The merge relies on the product id to find a product.
        if (! packIds.insert (entry.metadata.catalogPackId).second)
            return refuse (i, "duplicate pack_id rejected: " + entry.metadata.catalogPackId);

        if (! productIds.insert (entry.metadata.id).second)
            return refuse (i, "duplicate owning_product_id rejected: " + entry.metadata.id);

        result.packs.push_back (std::move (entry));
    }

    // Set only after the last pack has passed, so ok never comes with a partial list.
    result.ok = true;
    return result;
}

//==============================================================================
RemotePackMergeResult mergeRemotePacksWithLocal (const ProductList& local, const std::vector<RemotePremiumPackEntry>& remote)
{
    RemotePackMergeResult result;
    result.products = local;

    // Used only before ok is set to true, so the returned result is always a failed one.
    const auto fail = [&result, &local] (const juce::String& error)
    {
        result.error = error;
        result.products = local;
        return result;
    };

    std::set<juce::String> productIds, packIds;

    // This pass only checks. All remote packs are compared with the local list before the first
    // replacement.
    for (const auto& entry : remote)
    {
        const auto& productId = entry.metadata.id;
        const auto& packId = entry.metadata.catalogPackId;

        if (productId.isEmpty() || packId.isEmpty())
            return fail ("remote pack has an empty identity");

        if (! productIds.insert (productId).second)
            return fail ("duplicate remote owning_product_id: " + productId);

        if (! packIds.insert (packId).second)
            return fail ("duplicate remote pack_id: " + packId);

        for (const auto& product : local)
        {
            const auto& m = product->getMetadata();

            // A local product with this id but no pack id is not a conflict; the remote pack takes
            // its place below and brings its pack id along.
            if (m.id == productId && m.catalogPackId.isNotEmpty() && m.catalogPackId != packId)
                return fail ("owning_product_id maps to a different local pack_id: " + productId);

            // The reverse direction: a pack id already used locally must belong to the same
            // product.
            if (m.catalogPackId == packId && m.id != productId)
                return fail ("pack_id maps to a different local owning_product_id: " + packId);
        }
    }

    result.ok = true;

    // Sorting a copy makes the order of appended products independent of the response: new packs
    // "b" and "a" are always appended as "a", "b".
    auto ordered = remote;
    std::sort (ordered.begin(), ordered.end(), [] (const auto& a, const auto& b)
    {
        return a.metadata.id != b.metadata.id ? a.metadata.id < b.metadata.id
                                                            : a.metadata.catalogPackId < b.metadata.catalogPackId;
    });

    for (const auto& entry : ordered)
    {
        auto metadata = entry.metadata;
        const auto existing = std::find_if (result.products.begin(), result.products.end(),
                                            [&metadata] (const auto& p) { return p->getMetadata().id == metadata.id; });

        if (existing != result.products.end())
        {
            // This refers into the product about to be replaced, so everything wanted from it must
            // be copied before the new product is stored.
            const auto& old = (*existing)->getMetadata();

            if (old.description.isNotEmpty())
                metadata.description = old.description;

            // The folder, media and colours are taken from the local product even when empty.
            // Name, version, price and artwork addresses stay those of the remote pack.
            metadata.sourceFolder = old.sourceFolder;
            metadata.coverImage = old.coverImage;
            metadata.previewImage = old.previewImage;
            metadata.previewVideo = old.previewVideo;
            metadata.primaryColor = old.primaryColor;
            metadata.secondaryColor = old.secondaryColor;
            *existing = std::make_shared<PresetPackProduct> (metadata, juce::String(), entry.itemCount, juce::StringArray());
            ++result.replacedCount;
        }
        else
        {
            result.products.push_back (std::make_shared<PresetPackProduct> (metadata, juce::String(), entry.itemCount, juce::StringArray()));
            ++result.insertedCount;
        }

        result.purchaseUrlByProductId[metadata.id] = metadata.storeUrl;
    }

    return result;
}

} // namespace orvane::store
