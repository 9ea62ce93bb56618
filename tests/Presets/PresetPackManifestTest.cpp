/*
 * Checks how a signed preset pack entry is parsed, from a valid one through a table of altered
 * ones, and then the canonical JSON writer and the two text decoders. A SignedEntry is built from
 * a TestSigner, optionally edited or signed again, turned into text and given to the parser
 * together with the expected pack and product ids. Edits made before signing test the content
 * rules; edits made after it test the hash and the signature. The parser's trust setting is shared
 * state, which one test resets partway through.
 */
#include "ManifestTestSupport.h"

#include "Platform/DetachedSignature.h"
#include "Support/HostileJson.h"

using namespace orvane::store;
using namespace orvane::test;

TEST (PresetPackManifest, AValidEntryVerifiesAndCarriesItsManifest)
{
    TestSigner signer;
    SignedEntry entry (signer);

    const auto result = parseSignedPresetPackManifest (entry.text(), packId, productId);

    ASSERT_TRUE (result.ok) << result.code << ": " << result.message;
    EXPECT_TRUE (result.code.isEmpty() && result.message.isEmpty());
    EXPECT_EQ (result.manifest.packId, packId);
    EXPECT_EQ (result.manifest.owningProductId, productId);
    EXPECT_EQ (result.manifest.displayName, "Warm Pads");
    EXPECT_EQ (result.manifest.wooProductId, 42);
    // Stops here on a wrong count, since the checks below index the second item.
    ASSERT_EQ (result.manifest.items.size(), 2u);
    EXPECT_EQ (result.manifest.items[1].packageId, "package-2");
    EXPECT_EQ (result.manifest.items[1].packageSizeBytes, 1000);
    EXPECT_TRUE (result.manifest.envelope["signature"].isObject());

    // Key order and white space of the received text play no part: the hash covers the
    // canonical form.
    auto reordered = entry.text().replace ("{\"schema_version\": 1, ", "{").replace ("\"items\":", "\"schema_version\" : 1,\n \"items\":");
    // Guards against an empty test: if the entry's text were ever spaced differently, neither
    // replacement would match and the same text would be parsed twice.
    ASSERT_NE (reordered, entry.text());
    EXPECT_TRUE (parseSignedPresetPackManifest (reordered, packId, productId).ok);
}

TEST (PresetPackManifest, EveryRefusalHasItsCodeAndMessage)
{
    TestSigner signer;

    struct Refusal
    {
        const char* what;
        // Receives a freshly signed entry, may change or re-sign it, and returns the text for the
        // parser, so edits to the objects and edits to the finished text fit in one table.
        std::function<juce::String (SignedEntry&)> tamper;   // the text to parse
        const char* code;
        const char* message;
    };

    // Passing the var by value still edits the original, because copies of a var share the object
    // they hold. That is why set (e.metadata["manifest"], ...) reaches the entry. The target must
    // be an object, or getDynamicObject returns null.
    const auto set = [] (juce::var target, const char* key, juce::var value)
    {
        target.getDynamicObject()->setProperty (key, value);
    };

    // Signs again after the edit with the right key, key id and domain tag, so the changed content
    // is the only thing left to refuse. Without this, a rule that stopped working could be hidden
    // by a hash or signature failure.
    const auto resigned = [&signer] (SignedEntry& e, std::function<void (juce::var&)> edit)
    {
        edit (e.payload);
        e.signWith (signer, signer.trust.keyId, signer.trust.domainTag);
        return e.text();
    };

    // The rows also pin the order of the checks. A fractional size is set without signing again
    // and still gets the item message, so content is judged before the hash. "Cold Pads" breaks
    // both hash and signature but is reported as stale, so the hash comes before the signature.
    // Repeated keys, a lone surrogate and 10000000000000000000, which is above the 64-bit maximum
    // of 9223372036854775807, are put in by text replacement, as the parsed objects could not hold
    // them. The signature rows change one thing each: key, key id, domain tag or encoded value.
    const Refusal refusals[] = {
        { "empty text", [] (SignedEntry&) { return juce::String(); }, "manifest_invalid", "Preset pack metadata is invalid." },
        { "not an object", [] (SignedEntry&) { return juce::String ("[1]"); }, "manifest_invalid", "Preset pack metadata is invalid." },
        { "repeated key inside the manifest", [] (SignedEntry& e) { return e.text().replace ("\"algorithm\": ", "\"kid\": \"x\", \"algorithm\": "); },
          "manifest_invalid", "Preset pack metadata is invalid." },
        { "33 levels", [] (SignedEntry& e) { return e.text().replace ("\"woo_product_id\": 42", "\"price\": " + juce::String::repeatedString ("[", 33) + juce::String::repeatedString ("]", 33) + ", \"woo_product_id\": 42"); },
          "manifest_invalid", "Preset pack metadata is invalid." },
        { "the nesting bypass", [] (SignedEntry& e) { return e.text().replace ("\"woo_product_id\": 42", "\"price\": " + orvane::test::jsonNestingBypass() + ", \"woo_product_id\": 42"); },
          "manifest_invalid", "Preset pack metadata is invalid." },
        { "integer beyond 64 bits", [] (SignedEntry& e) { return e.text().replace ("\"woo_product_id\": 42", "\"woo_product_id\": 10000000000000000000"); },
          "manifest_invalid", "Preset pack metadata is invalid." },
        { "missing purchase_url", [&] (SignedEntry& e) { e.metadata.getDynamicObject()->removeProperty ("purchase_url"); return e.text(); },
          "manifest_invalid", "Preset pack metadata is missing required fields." },
        { "unknown key", [&] (SignedEntry& e) { set (e.metadata, "extra", 1); return e.text(); },
          "manifest_invalid", "Preset pack metadata contains unsupported fields." },
        { "another pack id", [&] (SignedEntry& e) { set (e.metadata, "pack_id", "other.pack"); return e.text(); },
          "manifest_invalid", "Preset pack authority metadata does not match the selected product." },
        { "woo id as text", [&] (SignedEntry& e) { set (e.metadata, "woo_product_id", "12"); return e.text(); },
          "manifest_invalid", "Preset pack authority metadata does not match the selected product." },
        { "woo id as 12.0", [&] (SignedEntry& e) { set (e.metadata, "woo_product_id", 12.0); return e.text(); },
          "manifest_invalid", "Preset pack authority metadata does not match the selected product." },
        { "purchase url elsewhere", [&] (SignedEntry& e) { set (e.metadata, "purchase_url", "https://evil.example/x"); return e.text(); },
          "manifest_invalid", "Preset pack authority metadata does not match the selected product." },
        { "upper-case digest", [&] (SignedEntry& e) { set (e.metadata, "manifest_sha256", e.metadata["manifest_sha256"].toString().toUpperCase()); return e.text(); },
          "manifest_invalid", "Preset pack authority metadata does not match the selected product." },
        { "envelope with a third key", [&] (SignedEntry& e) { set (e.metadata["manifest"], "note", "x"); return e.text(); },
          "manifest_signature_invalid", "Preset pack signature envelope is invalid." },
        { "another algorithm", [&] (SignedEntry& e) { set (e.signature, "algorithm", "RSA"); return e.text(); },
          "manifest_signature_invalid", "Preset pack signature is invalid." },
        { "ninth payload key", [&] (SignedEntry& e) { return resigned (e, [&] (juce::var& p) { set (p, "notes", "x"); }); },
          "unsupported_schema", "This preset pack requires a newer ORVANE client." },
        { "schema 2", [&] (SignedEntry& e) { return resigned (e, [&] (juce::var& p) { set (p, "schema_version", 2); }); },
          "unsupported_schema", "This preset pack requires a newer ORVANE client." },
        { "schema 1.0", [&] (SignedEntry& e) { set (e.payload, "schema_version", 1.0); return e.text(); },
          "unsupported_schema", "This preset pack requires a newer ORVANE client." },
        { "payload of another pack", [&] (SignedEntry& e) { return resigned (e, [&] (juce::var& p) { set (p, "pack_id", "other.pack"); }); },
          "manifest_invalid", "Preset pack manifest identity is invalid." },
        { "timestamp with offset", [&] (SignedEntry& e) { return resigned (e, [&] (juce::var& p) { set (p, "issued_at", "2026-01-15T10:30:00+00:00"); }); },
          "manifest_invalid", "Preset pack manifest identity is invalid." },
        { "no items", [&] (SignedEntry& e) { return resigned (e, [&] (juce::var& p) { set (p, "items", juce::Array<juce::var>()); }); },
          "manifest_invalid", "Preset pack item count is invalid." },
        { "item with a seventh key", [&] (SignedEntry& e) { return resigned (e, [&] (juce::var& p) { set (p["items"][1], "extra", 1); }); },
          "manifest_invalid", "Preset pack item metadata is invalid." },
        { "shared slug", [&] (SignedEntry& e) { return resigned (e, [&] (juce::var& p) { set (p["items"][1], "catalog_slug", "slug-1"); }); },
          "manifest_invalid", "Preset pack contains invalid or duplicate item identities." },
        { "fractional size", [&] (SignedEntry& e) { set (e.payload["items"][0], "package_size_bytes", 10.5); return e.text(); },
          "manifest_invalid", "Preset pack contains invalid or duplicate item identities." },
        { "eleven 50 MiB items", [&] (SignedEntry& e)
          {
              juce::Array<juce::var> items;
              // Each item has the largest size allowed for one package, so only the sum, 11 times
              // that size, can break a rule. Numbering them by n keeps their identities apart, or
              // the duplicate check would refuse the pack with a different message.
              for (int n = 0; n < 11; ++n)
                  items.add (makeItem (n, maxPackageSizeBytes));
              e.payload = makePayload (items);
              // The payload was replaced as a whole, so the old signature no longer belongs to it.
              e.signWith (signer, signer.trust.keyId, signer.trust.domainTag);
              return e.text();
          },
          "manifest_invalid", "Preset pack exceeds the download bound." },
        { "lone surrogate, refused by the parser", [&] (SignedEntry& e) { return e.text().replace ("Warm Pads", "Warm \\ud800Pads"); },
          "manifest_invalid", "Preset pack metadata is invalid." },
        { "stale hash, valid signature", [&] (SignedEntry& e) { set (e.metadata, "manifest_sha256", juce::String::repeatedString ("b", 64)); return e.text(); },
          "manifest_stale", "Preset pack manifest does not match the current catalog version." },
        { "payload edited after signing", [&] (SignedEntry& e) { return e.text().replace ("Warm Pads", "Cold Pads"); },
          "manifest_stale", "Preset pack manifest does not match the current catalog version." },
        { "signed by another key", [&] (SignedEntry& e) { const TestSigner other (false); e.signWith (other, signer.trust.keyId, signer.trust.domainTag); return e.text(); },
          "manifest_signature_invalid", "Preset pack signature could not be verified." },
        { "wrong key id", [&] (SignedEntry& e) { e.signWith (signer, "orvane-other-key", signer.trust.domainTag); return e.text(); },
          "manifest_signature_invalid", "Preset pack signature could not be verified." },
        { "another domain tag", [&] (SignedEntry& e) { e.signWith (signer, signer.trust.keyId, "ORVANE-OTHER-MANIFEST-SIGNATUR"); return e.text(); },
          "manifest_signature_invalid", "Preset pack signature could not be verified." },
        { "padded signature", [&] (SignedEntry& e) { set (e.signature, "value", e.signature["value"].toString() + "="); return e.text(); },
          "manifest_signature_invalid", "Preset pack signature could not be verified." },
        { "truncated signature", [&] (SignedEntry& e) { set (e.signature, "value", e.signature["value"].toString().dropLastCharacters (4)); return e.text(); },
          "manifest_signature_invalid", "Preset pack signature could not be verified." },
    };

    for (const auto& refusal : refusals)
    {
        // Built anew for each row, so one row's edits cannot leak into the next; only the signer
        // is shared.
        SignedEntry entry (signer);
        const auto text = refusal.tamper (entry);
        const auto result = parseSignedPresetPackManifest (text, packId, productId);

        // Expectations rather than assertions, so a failing row is reported by its name and the
        // remaining rows still run.
        EXPECT_FALSE (result.ok) << refusal.what;
        EXPECT_EQ (result.code, refusal.code) << refusal.what;
        EXPECT_EQ (result.message, refusal.message) << refusal.what;
        // A refusal must hand back no partly read manifest, even when it comes as late as the
        // signature check and the fields have already been read.
        EXPECT_TRUE (result.manifest.items.empty() && result.manifest.packId.isEmpty() && result.manifest.envelope.isVoid()) << refusal.what;
    }
}

TEST (PresetPackManifest, TestPacksAndTheProductionKeyNeverVerifyTestSignatures)
{
    TestSigner signer;
    const juce::String testPack = "test.pack";

    SignedEntry entry (signer);
    // The pack id stands both in the signed payload and in the metadata around it, and both are
    // changed to match the id asked for. Otherwise an identity check would answer manifest_invalid
    // first, and the refusal of this pack id despite a proper signature would go untested.
    entry.payload.getDynamicObject()->setProperty ("pack_id", testPack);
    entry.signWith (signer, signer.trust.keyId, signer.trust.domainTag);
    entry.metadata.getDynamicObject()->setProperty ("pack_id", testPack);

    const auto result = parseSignedPresetPackManifest (entry.text(), testPack, productId);
    EXPECT_EQ (result.code, "manifest_signature_invalid");
    EXPECT_EQ (result.message, "Preset pack signature could not be verified.");

    // With the built-in trust back in force, a signature by any other key fails.
    SignedEntry normal (signer);
    // Entry, key and ids are the same kind that verify in the first test; only the trusted key
    // differs now. The signer's trust is not put back within this test.
    setManifestTrustForTesting (std::nullopt);
    // If the built-in key were equal to the signer's, the refusal below would prove nothing about
    // the change of trust.
    EXPECT_NE (getManifestTrust().publicKeyHex, signer.trust.publicKeyHex);
    EXPECT_EQ (parseSignedPresetPackManifest (normal.text(), packId, productId).code, "manifest_signature_invalid");
}

TEST (PresetPackManifest, CanonicalJson)
{
    struct Case
    {
        juce::String json;
        const char* canonical;     // nullptr: no canonical form
    };

    const Case cases[] = {
        { R"({"b": [1, -2, true, false, null], "a": "x"})", R"({"a":"x","b":[1,-2,true,false,null]})" },
        { R"({"B": 1, "a": 2, "_": 3, "aa": 4})", R"({"B":1,"_":3,"a":2,"aa":4})" },
        { R"({"n": 9007199254740993})", R"({"n":9007199254740993})" },
        { R"({"s": "q\" b\\ \b\f\n\r\t \u0007 \u001f / \u007f"})", "{\"s\":\"q\\\" b\\\\ \\b\\f\\n\\r\\t \\u0007 \\u001f / \x7f\"}" },
        { R"({"s": "caf\u00e9 \ud83d\ude00"})", "{\"s\":\"caf\xc3\xa9 \xf0\x9f\x98\x80\"}" },
        { R"({"n": 1.5})", nullptr },
        { R"({"n": [1e3]})", nullptr },
        { R"({"s": "\udc00"})", nullptr },
    };

    for (const auto& c : cases)
    {
        const auto value = juce::JSON::parse (c.json);
        // A marker that must survive a refusal: the writer may not leave half-written text in the
        // caller's string.
        juce::String output = "unchanged";
        const auto written = writeCanonicalJson (value, output);

        EXPECT_EQ (written, c.canonical != nullptr) << c.json;
        // Compared as UTF-8 bytes, since the expected literals contain raw bytes above 0x7f that a
        // juce::String built from a plain char pointer would not read as UTF-8.
        EXPECT_EQ (output.toStdString(), c.canonical != nullptr ? std::string (c.canonical) : std::string ("unchanged")) << c.json;
    }
}

TEST (PresetPackManifest, Decoders)
{
    juce::MemoryBlock bytes;
    EXPECT_TRUE (orvane::platform::decodeLowercaseHex ("00ff7a", bytes));
    // The length is given because the first byte is zero and would end a C string at once.
    EXPECT_EQ (bytes, juce::MemoryBlock ("\x00\xff\x7a", 3));

    // An odd number of digits, an upper-case digit, and letters outside the hex range.
    for (const auto* bad : { "0", "0F", "zz" })
        EXPECT_FALSE (orvane::platform::decodeLowercaseHex (bad, bytes)) << bad;

    // The characters stand for 62, 63 and 60, which make 18 bits: 11111011, 11111111 and two spare
    // zero bits that are dropped.
    EXPECT_TRUE (decodeBase64Url ("-_8", bytes));       // RFC 4648 "+/8=" is fb ff
    EXPECT_EQ (bytes, juce::MemoryBlock ("\xfb\xff", 2));

    // Refused in turn: empty text, the standard alphabet's "+" and "/", padding, a space, and a
    // single character, whose 6 bits cannot fill a byte. The padding rule is also what the "padded
    // signature" row above depends on.
    for (const auto* bad : { "", "+/8", "-_8=", "a b", "a" })
        EXPECT_FALSE (decodeBase64Url (bad, bytes)) << bad;
}
