/*
 * Checks how a pack collection response is parsed into store products and how those are merged
 * into a local product list. The helpers build signed pack entries and wrap them in a one-line
 * JSON body, which goes to parseRemotePackCollection with either an empty verifier, under which
 * signatures count, or one that accepts everything. A fault in identity, signature or structure
 * refuses the whole response and leaves no packs, while a bad price or presentation only leaves
 * its own fields empty. The merge test builds both of its lists by hand and so needs no
 * signatures.
 */
#include "Online/RemotePackCollection.h"
#include "Presets/ManifestTestSupport.h"

#include "Core/JsonText.h"
#include "Support/HostileJson.h"

using namespace orvane::store;
using namespace orvane::test;

namespace
{
/** Accepts every pack and records what it was handed. */
struct RecordingVerifier
{
    // Shared, so that every copy of the returned function adds to the same list that this struct
    // reads.
    std::shared_ptr<juce::StringArray> texts = std::make_shared<juce::StringArray>();

    // The function captures the pointer by value and can therefore outlive this struct. It leaves
    // its last argument, the writable string, untouched.
    PackManifestVerifier get() const
    {
        return [texts = texts] (const juce::String& text, const juce::String&, const juce::String&, juce::String&)
        {
            texts->add (text);
            return true;
        };
    }
};

// Builds an entry whose ids agree in the signed payload and in the outer metadata, so that two
// packs can differ in identity and both still pass the signature check.
juce::var packNamed (const TestSigner& signer, const juce::String& pack, const juce::String& product)
{
    SignedEntry entry (signer);
    entry.payload.getDynamicObject()->setProperty ("pack_id", pack);
    entry.payload.getDynamicObject()->setProperty ("owning_product_id", product);
    // Signing has to follow the payload edits: a signature made before them would cover the old
    // ids.
    entry.signWith (signer, signer.trust.keyId, signer.trust.domainTag);
    // The outer ids repeat the payload's because the parser compares the two and refuses a pack
    // where they differ.
    entry.metadata.getDynamicObject()->setProperty ("pack_id", pack);
    entry.metadata.getDynamicObject()->setProperty ("owning_product_id", product);
    return entry.metadata;
}

// Schema 1 is the version the parser accepts. An empty array is written as [], which the "packs
// not an array" case relies on when it swaps those characters for {}.
juce::String collection (juce::Array<juce::var> packs, juce::var schema = 1)
{
    return orvane::json::toSingleLineText (object ({ { "schema_version", schema }, { "packs", packs }, { "etag", "x" } }));
}

// Carries the preset pack prefix, so it passes as a product id, and differs from productId, so
// both can stand in one collection.
const juce::String otherProduct = juce::String (presetPackProductPrefix) + "cold-keys";
} // namespace

// Follows two good packs through to their product fields, then shows that one forged pack takes
// the good one down with it.
TEST (RemotePackCollection, SignedPacksAreAcceptedAsProducts)
{
    TestSigner signer;
    auto pack = packNamed (signer, packId, productId);
    // Price and presentation are added to the outer entry after signing and the pack is still
    // accepted, so the manifest signature does not cover them.
    pack.getDynamicObject()->setProperty ("price", object ({ { "currency", "EUR" }, { "minor_units", 1999 } }));
    // The artist carries spaces and a control character that must be stripped, and the 500 letters
    // of the description must be cut to 400.
    pack.getDynamicObject()->setProperty ("presentation", object ({ { "schema_version", 1 }, { "artist", "  Ann\x01 " },
                                                                   { "description", juce::String::repeatedString ("d", 500) } }));

    const auto result = parseRemotePackCollection (collection ({ pack, packNamed (signer, "cold.keys", otherProduct) }), {});

    ASSERT_TRUE (result.ok) << (result.rejections.empty() ? juce::String() : result.rejections[0].reason);
    ASSERT_EQ (result.packs.size(), 2u);
    const auto& m = result.packs[0].metadata;
    // The product id becomes the metadata's id, while the pack id is kept beside it in
    // catalogPackId; the merge later matches on both.
    EXPECT_EQ (m.id, productId);
    EXPECT_EQ (m.catalogPackId, packId);
    EXPECT_EQ (m.type, ProductKind::PresetPack);
    EXPECT_EQ (m.name, "Warm Pads");
    EXPECT_EQ (m.version, "1.2.0");
    EXPECT_EQ (m.author, "Fernquartz");
    EXPECT_EQ (m.icon, 13);
    // 1999 minor units of a currency with two decimals make 19.99.
    EXPECT_DOUBLE_EQ (m.price, 19.99);
    EXPECT_EQ (m.currency, "EUR");
    EXPECT_EQ (m.artist, "Ann");
    EXPECT_EQ (m.description, juce::String::repeatedString ("d", 400));
    EXPECT_EQ (result.packs[0].itemCount, 2);
    EXPECT_EQ (result.packs[0].wooProductId, 42);
    EXPECT_EQ (result.packs[1].metadata.currency, "") << "no price: no currency";

    // A wrong signature refuses the whole response.
    auto forged = packNamed (signer, "cold.keys", otherProduct);
    // The borrowed signature is well formed and from the same signer but was made over other ids,
    // so it is the verification that fails, not a format check. A var refers to its object, so the
    // edit reaches forged itself.
    forged["manifest"]["signature"].getDynamicObject()->setProperty ("value", pack["manifest"]["signature"]["value"]);
    const auto refused = parseRemotePackCollection (collection ({ pack, forged }), {});
    EXPECT_FALSE (refused.ok);
    EXPECT_TRUE (refused.packs.empty());
    ASSERT_EQ (refused.rejections.size(), 1u);
    // The index is the zero-based place in the packs array: the good pack is 0, the forged one 1.
    EXPECT_EQ (refused.rejections[0].index, 1);
    EXPECT_EQ (refused.rejections[0].reason, "signed manifest rejected: manifest_signature_invalid");
}

TEST (RemotePackCollection, RefusalsOfTheResponseAndOfOnePack)
{
    TestSigner signer;
    const auto good = packNamed (signer, packId, productId);

    // Goes through text to get a deep copy. Copying the var would share the object, and each edit
    // would then also change good for the cases after it.
    const auto edited = [&] (std::function<void (juce::var&)> edit)
    {
        auto pack = juce::JSON::parse (orvane::json::toSingleLineText (good));
        edit (pack);
        return pack;
    };

    // Taking the target by value is enough, as the copy still refers to the same object.
    const auto set = [] (juce::var target, const char* key, juce::var value) { target.getDynamicObject()->setProperty (key, value); };

    juce::Array<juce::var> tooMany;

    // One more than the 256 allowed. The entries are all the same pack, yet the count is reported
    // and not a duplicate, so the count is checked first.
    for (int i = 0; i < 257; ++i)
        tooMany.add (good);

    struct Case
    {
        const char* what;
        juce::String body;
        // Place of the refused pack, or -1 when the response as a whole is refused.
        int index;
        juce::String reason;
    };

    // Each row breaks one thing in a body that is otherwise good, or is no usable body at all.
    // Edits to the payload also spoil its signature, yet the expected reason names the field, so
    // the field checks must come before verification. The two duplicate rows use properly signed
    // packs, which leaves the repeated id as their only fault. The oversize body is
    // maxCollectionBytes spaces plus the two bytes of {}, so it is two bytes over the limit.
    const Case cases[] = {
        { "empty", {}, -1, "collection response is empty or exceeds 2 MiB" },
        { "oversize", juce::String::repeatedString (" ", maxCollectionBytes) + "{}", -1, "collection response is empty or exceeds 2 MiB" },
        { "array", "[]", -1, "collection response is not valid JSON object" },
        { "deep", "{\"a\": " + juce::String::repeatedString ("[", 40) + juce::String::repeatedString ("]", 40) + "}", -1,
          "collection response is not valid JSON object" },
        { "nesting bypass", "{\"a\": " + orvane::test::jsonNestingBypass() + "}", -1, "collection response is not valid JSON object" },
        { "schema 2", collection ({}, 2), -1, "unsupported collection schema_version" },
        { "257 packs", collection (tooMany), -1, "packs must be an array containing at most 256 entries" },
        { "packs not an array", collection ({}).replace ("[]", "{}"), -1, "packs must be an array containing at most 256 entries" },
        { "pack not an object", collection ({ good, 5 }), 1, "pack entry is not an object" },
        { "bad pack id", collection ({ edited ([&] (auto& p) { set (p, "pack_id", "Bad"); }) }), 0, "invalid pack_id" },
        { "bad product id", collection ({ edited ([&] (auto& p) { set (p, "owning_product_id", "orvane.skins.x"); }) }), 0, "invalid owning_product_id" },
        { "bad digest", collection ({ edited ([&] (auto& p) { set (p, "manifest_sha256", "ABC"); }) }), 0, "invalid manifest_sha256" },
        { "woo id 0", collection ({ edited ([&] (auto& p) { set (p, "woo_product_id", 0); }) }), 0, "invalid woo_product_id" },
        { "purchase port", collection ({ edited ([&] (auto& p) { set (p, "purchase_url", "https://" + juce::String (siteDomain) + ":8443/x"); }) }), 0,
          "purchase_url is not an approved first-party HTTPS URL" },
        { "no payload", collection ({ edited ([&] (auto& p) { p["manifest"].getDynamicObject()->removeProperty ("payload"); }) }), 0, "manifest payload is missing" },
        { "payload schema", collection ({ edited ([&] (auto& p) { set (p["manifest"]["payload"], "schema_version", 3); }) }), 0, "unsupported manifest schema_version" },
        { "payload pack", collection ({ edited ([&] (auto& p) { set (p["manifest"]["payload"], "pack_id", "other"); }) }), 0,
          "manifest pack_id does not match outer pack_id" },
        { "payload product", collection ({ edited ([&] (auto& p) { set (p["manifest"]["payload"], "owning_product_id", otherProduct); }) }), 0,
          "manifest owning_product_id does not match outer owning_product_id" },
        { "long name", collection ({ edited ([&] (auto& p) { set (p["manifest"]["payload"], "display_name", juce::String::repeatedString ("n", 161)); }) }), 0,
          "invalid manifest display_name" },
        { "pack version", collection ({ edited ([&] (auto& p) { set (p["manifest"]["payload"], "pack_version", "1.2"); }) }), 0, "invalid manifest pack_version" },
        { "minimum version", collection ({ edited ([&] (auto& p) { set (p["manifest"]["payload"], "minimum_orvane_version", "v2"); }) }), 0,
          "invalid manifest minimum_orvane_version" },
        { "no items", collection ({ edited ([&] (auto& p) { set (p["manifest"]["payload"], "items", juce::Array<juce::var>()); }) }), 0, "invalid manifest items" },
        { "shared package id", collection ({ edited ([&] (auto& p) { set (p["manifest"]["payload"]["items"][1], "package_id", "package-1"); }) }), 0,
          "invalid or duplicate manifest item metadata" },
        { "duplicate pack", collection ({ good, packNamed (signer, packId, otherProduct) }), 1, "duplicate pack_id rejected: " + packId },
        { "duplicate product", collection ({ good, packNamed (signer, "cold.keys", productId) }), 1, "duplicate owning_product_id rejected: " + productId },
    };

    // Parsing stops at the first refusal, hence exactly one rejection per row. The label is added
    // to each check because the loop would otherwise hide which row failed.
    for (const auto& c : cases)
    {
        const auto result = parseRemotePackCollection (c.body, {});
        EXPECT_FALSE (result.ok) << c.what;
        EXPECT_TRUE (result.packs.empty()) << c.what;
        ASSERT_EQ (result.rejections.size(), 1u) << c.what;
        EXPECT_EQ (result.rejections[0].index, c.index) << c.what;
        EXPECT_EQ (result.rejections[0].reason, c.reason) << c.what;
    }

    // An empty packs array is a valid answer with nothing in it, unlike an empty body, which is
    // refused above.
    const auto empty = parseRemotePackCollection (collection ({}), {});
    EXPECT_TRUE (empty.ok && empty.packs.empty() && empty.rejections.empty());
}

TEST (RemotePackCollection, ACollectionOfExactlyTwoMebibytesIsRead)
{
    TestSigner signer;
    // The notes key is not one the parser needs, so it can hold padding without changing the pack.
    const auto withNotes = [&] (const juce::String& notes)
    {
        return orvane::json::toSingleLineText (object ({ { "schema_version", 1 }, { "packs", juce::Array<juce::var> { packNamed (signer, packId, productId) } },
                                                         { "notes", notes } }));
    };

    // Measures the body with empty notes and fills the rest. With 3000 bytes of frame, 2097152 -
    // 3000 = 2094152 letters are needed; each n takes one byte and no escaping, so the sum comes
    // out exact.
    const auto padding = maxCollectionBytes - (int) withNotes ({}).getNumBytesAsUTF8();
    const auto body = withNotes (juce::String::repeatedString ("n", padding));
    // The pack is signed anew for each body, so the padding only fits if both bodies have the same
    // frame length; this catches a difference before the limit is tested.
    ASSERT_EQ (body.getNumBytesAsUTF8(), (size_t) maxCollectionBytes);

    const auto result = parseRemotePackCollection (body, {});
    EXPECT_TRUE (result.ok) << (result.rejections.empty() ? juce::String() : result.rejections[0].reason);
    EXPECT_EQ (result.packs.size(), 1u);
}

TEST (RemotePackCollection, PricesAndPresentationsNeverRefuseAPack)
{
    // One row carries a price and a presentation that are tested separately, the second directly
    // and the first through a whole pack.
    struct Case
    {
        juce::var price, presentation;
        double expectedPrice;
        const char* currency;
        bool presentationKept;
    };

    const auto site = "https://" + juce::String (siteDomain) + "/art.png";
    const auto art = [&] (juce::String url, juce::String digest) { return object ({ { "card_url", url }, { "card_sha256", digest } }); };
    // The optional key is one the presentation format does not know, which must make the parser
    // drop the presentation.
    const auto presentation = [] (juce::var artwork, const char* extraKey = nullptr)
    {
        auto p = object ({ { "schema_version", 1 }, { "artist", "Ann" }, { "description", "Soft" }, { "artwork", artwork } });

        if (extraKey != nullptr)
            p.getDynamicObject()->setProperty (extraKey, 1);

        return p;
    };

    // The currency sets the decimals: 1999 gives 19.99 in EUR, 1999 in JPY and 1.999 in KWD. A
    // lower-case code, a negative or fractional amount and a plain text price all end as 0 with no
    // currency. The presentations fail for an unknown key, a plain http address, an upper-case
    // digest and a missing schema_version.
    const Case cases[] = {
        { object ({ { "currency", "EUR" }, { "minor_units", 1999 } }), presentation (art (site, digestA)), 19.99, "EUR", true },
        { object ({ { "currency", "JPY" }, { "minor_units", 1999 } }), {}, 1999.0, "JPY", false },
        { object ({ { "currency", "KWD" }, { "minor_units", 1999 } }), {}, 1.999, "KWD", false },
        { object ({ { "currency", "eur" }, { "minor_units", 1999 } }), presentation (art (site, digestA), "extra"), 0.0, "", false },
        { object ({ { "currency", "EUR" }, { "minor_units", -1 } }), presentation (art ("http://" + juce::String (siteDomain) + "/a.png", digestA)), 0.0, "", false },
        { object ({ { "currency", "EUR" }, { "minor_units", 19.99 } }), presentation (art (site, digestA.toUpperCase())), 0.0, "", false },
        { juce::var ("EUR 19.99"), object ({ { "artist", "Ann" } }), 0.0, "", false },
    };

    for (const auto& c : cases)
    {
        RemotePremiumPackEntry entry;
        auto packObject = object ({ { "price", c.price }, { "presentation", c.presentation } });

        // A void presentation stands for a pack without the key, so the key itself has to go.
        if (c.presentation.isVoid())
            packObject.getDynamicObject()->removeProperty ("presentation");

        parsePackPresentation (packObject, entry);
        // A presentation is kept or dropped as a whole: a bad card address also costs the artist,
        // though the name was fine.
        EXPECT_EQ (entry.metadata.artist.isNotEmpty(), c.presentationKept) << orvane::json::toSingleLineText (packObject);
        EXPECT_EQ (entry.metadata.cardUrl.isNotEmpty(), c.presentationKept);

        // Price through a whole pack, accepted by a verifier that takes anything.
        TestSigner signer;
        auto full = packNamed (signer, packId, productId);
        full.getDynamicObject()->setProperty ("price", c.price);
        RecordingVerifier verifier;
        const auto result = parseRemotePackCollection (collection ({ full }), verifier.get());
        // The pack must survive even the malformed prices; the assertion also guards the access to
        // packs[0].
        ASSERT_TRUE (result.ok);
        EXPECT_DOUBLE_EQ (result.packs[0].metadata.price, c.expectedPrice);
        EXPECT_EQ (result.packs[0].metadata.currency, c.currency);
    }

    // Control characters, among them U+0085, and the outer blanks vanish, while U+FFFF stays. The
    // literals are split because a hex escape would otherwise swallow the b or c that follows it.
    EXPECT_EQ (sanitizeCatalogText (juce::String::fromUTF8 ("\t A\x01\x7f" "b\xc2\x85" "c\xef\xbf\xbf \n"), 10), juce::String::fromUTF8 ("Abc\xef\xbf\xbf"));
    EXPECT_EQ (sanitizeCatalogText ("abcdef", 3), "abc");
}

TEST (RemotePackCollection, MergeReplacesInPlaceAppendsAndRefusesContradictions)
{
    // Local products have five presets and a colour that the remote entries do not set, so what
    // survives a merge can be told from what was replaced.
    const auto product = [] (juce::String id, juce::String pack, juce::String cover = {}, juce::String description = {})
    {
        ProductMetadata m;
        m.id = id;
        m.catalogPackId = pack;
        m.coverImage = cover;
        m.description = description;
        m.primaryColor = juce::Colour (0xff112233);
        return std::make_shared<PresetPackProduct> (m, "local", 5, juce::StringArray ({ "a" }));
    };

    const auto remote = [] (juce::String id, juce::String pack, juce::String description = "Remote")
    {
        RemotePremiumPackEntry e;
        e.metadata.id = id;
        e.metadata.catalogPackId = pack;
        e.metadata.description = description;
        e.metadata.storeUrl = "https://" + juce::String (siteDomain) + "/" + pack;
        // Differs from the local five, which shows whose count the merged product took.
        e.itemCount = 9;
        return e;
    };

    // The first product has no description and the third has its own; the middle one has no pack
    // id, matches nothing and must keep its place.
    const ProductList local { product ("orvane.presets.b", "b", "b.png", ""), product ("orvane.skins.x", ""), product ("orvane.presets.c", "c", "c.png", "Local") };

    // The unknown pack z comes first here but must end up last, since local order wins and new
    // packs are appended: three local products plus one make four.
    const auto merged = mergeRemotePacksWithLocal (local, { remote ("orvane.presets.z", "z"), remote ("orvane.presets.b", "b"), remote ("orvane.presets.c", "c") });
    ASSERT_TRUE (merged.ok) << merged.error;
    ASSERT_EQ (merged.products.size(), 4u);
    EXPECT_EQ (merged.replacedCount, 2);
    EXPECT_EQ (merged.insertedCount, 1);
    EXPECT_EQ (merged.products[0]->getMetadata().coverImage, "b.png");
    EXPECT_EQ (merged.products[0]->getMetadata().description, "Remote") << "an empty local description gives way";
    EXPECT_EQ (merged.products[0]->getMetadata().primaryColor, juce::Colour (0xff112233));
    EXPECT_EQ (dynamic_cast<const PresetPackProduct&> (*merged.products[0]).getPresetCount(), 9);
    EXPECT_EQ (merged.products[2]->getMetadata().description, "Local");
    EXPECT_EQ (merged.products[3]->getMetadata().id, "orvane.presets.z");
    EXPECT_EQ (merged.purchaseUrlByProductId.at ("orvane.presets.z"), "https://" + juce::String (siteDomain) + "/z");
    // The merge must build a new product for a replaced entry, because the local list still holds
    // the old object.
    EXPECT_EQ (dynamic_cast<const PresetPackProduct&> (*local[0]).getPresetCount(), 5) << "the local list itself is untouched";

    // The first three rows contradict themselves within the remote list. The last two pair a known
    // local id with the wrong partner: b belongs to product b, and pack c to product c.
    const std::pair<std::vector<RemotePremiumPackEntry>, juce::String> refusals[] = {
        { { remote ("", "q") }, "remote pack has an empty identity" },
        { { remote ("orvane.presets.q", "q"), remote ("orvane.presets.q", "r") }, "duplicate remote owning_product_id: orvane.presets.q" },
        { { remote ("orvane.presets.q", "q"), remote ("orvane.presets.r", "q") }, "duplicate remote pack_id: q" },
        { { remote ("orvane.presets.b", "other") }, "owning_product_id maps to a different local pack_id: orvane.presets.b" },
        { { remote ("orvane.presets.new", "c") }, "pack_id maps to a different local owning_product_id: c" },
    };

    for (const auto& [entries, error] : refusals)
    {
        const auto result = mergeRemotePacksWithLocal (local, entries);
        EXPECT_FALSE (result.ok) << error;
        EXPECT_EQ (result.error, error);
        // A refused merge hands back the local list as it was, so a caller can go on using the
        // result's products.
        EXPECT_EQ (result.products, local);
    }
}
