/*
 * Turns the metadata text of a preset pack into a PresetPackManifest, or into a failure with a
 * code and a message. parseSignedPresetPackManifest checks the outer fields against the expected
 * pack and product, then the signature envelope, the payload and its items, and last the payload's
 * SHA-256 and Ed25519 signature. Those last two work on the text that writeCanonicalJson makes
 * from the parsed payload, so spacing and key order in the received text do not matter. The
 * manifest is handed out only after all steps have passed.
 */
#include "PresetPackManifest.h"

#include "CatalogValidators.h"
#include "Core/JsonText.h"
#include "Platform/DetachedSignature.h"

#include <sodium.h>

#include <atomic>
#include <memory>
#include <mutex>

namespace orvane::store
{

namespace
{
    /** The production setting: the signer's key id, public key and domain tag. */
    const ManifestTrust builtInTrust { "orvane-preset-pack-signing-2026-k01",
                                       "95bd8df43f4bbcc4b7161685d6c8e0633daccdcf80ef1f6adfa6d2e9ae193072",
                                       "ORVANE-PRESET-PACK-MANIFEST-V1" };

   #if ORVANE_TEST_SEAMS
    // Guards testTrust, so that replacing the setting cannot collide with a parse reading it on
    // another thread.
    std::mutex testTrustMutex;
    std::optional<ManifestTrust> testTrust;
   #endif

    // Fills in the code and message alone, so a manifest that was partly read when a check failed
    // does not reach the caller.
    PresetPackManifestParseResult failure (const char* code, const char* message)
    {
        PresetPackManifestParseResult result;
        result.code = code;
        result.message = message;
        return result;
    }

    //==============================================================================
    void appendUtf8 (std::string& out, juce::juce_wchar c)
    {
        // Four bytes hold the longest UTF-8 sequence. write adds no terminator, so the length to
        // append comes from getBytesRequiredFor: two for U+00E9, four for U+1F600.
        char bytes[4];
        juce::CharPointer_UTF8 writer (bytes);
        writer.write (c);
        out.append (bytes, juce::CharPointer_UTF8::getBytesRequiredFor (c));
    }

    bool appendCanonicalString (std::string& out, const juce::String& text)
    {
        out += '"';

        for (auto p = text.getCharPointer(); ! p.isEmpty();)
        {
            auto c = p.getAndAdvance();

            // JUCE's parser keeps a \uD83D\uDE00 escape as two surrogates: join them again.
            if (c >= 0xd800 && c <= 0xdbff)
            {
                // Looks at the next character without consuming it. For a high half at the end of
                // the text this is the terminating null, which the range test refuses.
                const auto low = *p;

                if (low < 0xdc00 || low > 0xdfff)
                    return false;

                ++p;
                // For the pair D83D DE00: 0x3d << 10 is 0xf400 and 0xde00 - 0xdc00 is 0x200, so
                // the sum is 0x1f600.
                c = 0x10000 + ((c - 0xd800) << 10) + (low - 0xdc00);
            }
            else if (c >= 0xdc00 && c <= 0xdfff)
            {
                // A low half that belongs to a pair was consumed with its high half above, so one
                // that arrives here stands alone.
                return false;
            }

            switch (c)
            {
                case '"':  out += "\\\""; break;
                case '\\': out += "\\\\"; break;
                case 0x08: out += "\\b"; break;
                case 0x09: out += "\\t"; break;
                case 0x0a: out += "\\n"; break;
                case 0x0c: out += "\\f"; break;
                case 0x0d: out += "\\r"; break;
                default:
                    if (c < 0x20)
                        out += juce::String::formatted ("\\u%04x", (int) c).toStdString();
                    else
                        appendUtf8 (out, c);
            }
        }

        out += '"';
        return true;
    }

    // Appends value in its canonical form, calling itself for array elements and object members.
    // Nothing is written between tokens and object keys are sorted, so { "b": [1, true], "a": null
    // } becomes {"a":null,"b":[1,true]}. A false from any depth is passed straight up and leaves
    // out incomplete.
    bool appendCanonical (std::string& out, const juce::var& value)
    {
        if (value.isVoid())
        {
            out += "null";
            return true;
        }

        if (value.isBool())
        {
            out += (bool) value ? "true" : "false";
            return true;
        }

        // Both integer widths are printed through int64, so a number has the same text however the
        // parser stored it.
        if (value.isInt() || value.isInt64())
        {
            out += std::to_string ((juce::int64) value);
            return true;
        }

        if (value.isString())
            return appendCanonicalString (out, value.toString());

        if (const auto* array = value.getArray())
        {
            out += '[';

            // Elements keep their order, since it is part of an array's meaning; sorting is for
            // object members.
            for (int i = 0; i < array->size(); ++i)
            {
                if (i > 0)
                    out += ',';

                if (! appendCanonical (out, array->getReference (i)))
                    return false;
            }

            out += ']';
            return true;
        }

        if (json::isObject (value))
        {
            const auto& members = value.getDynamicObject()->getProperties();
            // Positions are sorted instead of the members, because the parsed object is only read
            // here and must keep its own order.
            std::vector<int> order ((size_t) members.size());

            for (int i = 0; i < members.size(); ++i)
                order[(size_t) i] = i;

            std::sort (order.begin(), order.end(), [&members] (int a, int b)
            {
                // Compares character values, not a locale's order, so the result is the same on
                // every machine and capitals come first: "Zeta" before "alpha".
                return members.getName (a).toString() < members.getName (b).toString();
            });

            out += '{';

            for (size_t i = 0; i < order.size(); ++i)
            {
                if (i > 0)
                    out += ',';

                if (! appendCanonicalString (out, members.getName (order[i]).toString()))
                    return false;

                out += ':';

                if (! appendCanonical (out, members.getValueAt (order[i])))
                    return false;
            }

            out += '}';
            return true;
        }

        // Numbers with a fraction or exponent, functions and binary data have no canonical form.
        return false;
    }

    juce::String sha256Hex (const juce::String& text)
    {
        unsigned char digest[crypto_hash_sha256_BYTES];
        // Hashes the UTF-8 bytes without the terminator. The group size of 0 in the next line
        // keeps spaces out of the hex text, which gives 64 lowercase digits that can be compared
        // with manifest_sha256 as a string.
        crypto_hash_sha256 (digest, reinterpret_cast<const unsigned char*> (text.toRawUTF8()), text.getNumBytesAsUTF8());
        return juce::String::toHexString (digest, (int) sizeof (digest), 0);
    }

    //==============================================================================
    const std::set<juce::String> requiredMetadataKeys { "pack_id", "owning_product_id", "manifest_sha256", "purchase_url",
                                                        "woo_product_id", "manifest" };
    // These keys are accepted, but the parser neither needs them nor reads their values into the
    // manifest.
    const std::set<juce::String> optionalMetadataKeys { "presentation", "price" };
    // This set and the three after it are compared for equality, so an extra key is refused just
    // like a missing one. A new field in the signed format therefore needs a change here too.
    const std::set<juce::String> envelopeKeys { "payload", "signature" };
    const std::set<juce::String> signatureKeys { "algorithm", "kid", "value" };
    const std::set<juce::String> payloadKeys { "schema_version", "pack_id", "owning_product_id", "display_name", "pack_version",
                                               "minimum_orvane_version", "issued_at", "items" };
    const std::set<juce::String> itemKeys { "preset_id", "package_id", "catalog_slug", "package_version", "package_sha256",
                                            "package_size_bytes" };

    /** The object parsed from bounded, duplicate-free text, or a void var. */
    juce::var parseGuardedObject (const juce::String& text)
    {
        // The size is measured in UTF-8 bytes and tested before parsing, so oversized text never
        // gets to the parser.
        if (text.isEmpty() || text.getNumBytesAsUTF8() > (size_t) maxManifestTextBytes)
            return {};

        return json::parseBounded (text, json::Bounds { maxCatalogJsonNesting, maxManifestTextBytes, true });
    }
} // namespace

//==============================================================================
ManifestTrust getManifestTrust()
{
   #if ORVANE_TEST_SEAMS
    const std::lock_guard lock (testTrustMutex);

    // Returns a copy made under the lock, so a verification works with one matching set of key id,
    // key and tag even if the test setting is replaced meanwhile.
    if (testTrust.has_value())
        return *testTrust;
   #endif

    return builtInTrust;
}

#if ORVANE_TEST_SEAMS
// An empty optional brings the built-in setting back.
void setManifestTrustForTesting (std::optional<ManifestTrust> trust)
{
    const std::lock_guard lock (testTrustMutex);
    testTrust = std::move (trust);
}
#endif

//==============================================================================
bool writeCanonicalJson (const juce::var& value, juce::String& output)
{
    // Builds the text in a local string, so output stays unchanged when some part of the value has
    // no canonical form.
    std::string text;

    if (! appendCanonical (text, value))
        return false;

    output = juce::String::fromUTF8 (text.data(), (int) text.size());
    return true;
}

bool decodeBase64Url (const juce::String& text, juce::MemoryBlock& bytes)
{
    // The alphabet leaves out '=' and white space, so padded or wrapped text is refused before
    // libsodium sees it.
    if (text.isEmpty() || ! text.containsOnly ("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"))
        return false;

    const auto raw = text.toStdString();
    // Base64 packs three bytes into four characters, so a buffer as long as the text is always
    // large enough: the 86 characters of a 64-byte signature use 64 of its 86 places.
    std::vector<unsigned char> decoded (raw.size());
    size_t size = 0;

    // With a null end pointer libsodium reports an error unless it consumed the whole text, so a
    // valid beginning alone is not accepted.
    if (sodium_base642bin (decoded.data(), decoded.size(), raw.data(), raw.size(), nullptr, &size, nullptr,
                           sodium_base64_VARIANT_URLSAFE_NO_PADDING) != 0)
        return false;

    bytes = juce::MemoryBlock (decoded.data(), size);
    return true;
}

bool verifyPresetPackManifestSignature (const juce::String& packId, const juce::var& signature, const juce::String& canonicalPayload)
{
    const auto trust = getManifestTrust();
    const auto keyId = readStringField (signature, "kid");
    const auto value = readStringField (signature, "value");
    // An unknown key id, or a pack id that starts with "test.", leaves the key text empty, and the
    // length test below turns that into a refusal.
    const auto keyText = keyId == trust.keyId && ! packId.startsWith ("test.") ? trust.publicKeyHex : juce::String();

    juce::MemoryBlock key, signatureBytes;

    // 64 hex digits are the 32 bytes of an Ed25519 public key.
    if (keyText.length() != 64 || ! platform::decodeLowercaseHex (keyText, key) || ! decodeBase64Url (value, signatureBytes))
        return false;

    // The signed message is the domain tag, one zero byte and the canonical payload. The tag ties
    // the signature to this kind of document and the zero marks where the tag ends; the signer has
    // to join the parts in exactly this way.
    juce::MemoryOutputStream message;
    message.write (trust.domainTag.toRawUTF8(), trust.domainTag.getNumBytesAsUTF8());
    message.writeByte (0);
    message.write (canonicalPayload.toRawUTF8(), canonicalPayload.getNumBytesAsUTF8());

    return platform::verifyDetachedEd25519 (message.getData(), message.getDataSize(), signatureBytes, key);
}

//==============================================================================
bool readManifestItem (const juce::var& value, ManifestItemIdentities& seen, PresetPackManifestItem& item)
{
    item.presetId = readStringField (value, "preset_id");
    item.packageId = readStringField (value, "package_id");
    item.catalogSlug = readStringField (value, "catalog_slug");
    item.packageVersion = readStringField (value, "package_version");
    item.packageSha256 = readStringField (value, "package_sha256");
    item.packageSizeBytes = readIntegerField (value, "package_size_bytes");

    // The inserts stand last in the && chain, so only well-formed values are recorded; second is
    // false when the set already held the value. Each of the three identities must be new on its
    // own. After a false, seen may have taken some of them, so the caller has to drop the whole
    // manifest.
    return isValidCatalogIdentifier (item.presetId) && isValidCatalogIdentifier (item.packageId)
        && isValidCatalogSlug (item.catalogSlug) && isValidSemanticVersion (item.packageVersion)
        && isSha256Hex (item.packageSha256) && item.packageSizeBytes >= 1 && item.packageSizeBytes <= maxPackageSizeBytes
        && seen.presetIds.insert (item.presetId).second && seen.packageIds.insert (item.packageId).second
        && seen.catalogSlugs.insert (item.catalogSlug).second;
}

PresetPackManifestParseResult parseSignedPresetPackManifest (const juce::String& metadataText,
                                                             const juce::String& expectedPackId,
                                                             const juce::String& expectedOwningProductId)
{
    // Empty, oversized or unparsable text gives a void var, so the object test below covers these
    // cases as well.
    const auto metadata = parseGuardedObject (metadataText);

    if (! json::isObject (metadata))
        return failure ("manifest_invalid", "Preset pack metadata is invalid.");

    const auto keys = collectObjectKeys (metadata);

    for (const auto& key : requiredMetadataKeys)
        if (keys.count (key) == 0)
            return failure ("manifest_invalid", "Preset pack metadata is missing required fields.");

    for (const auto& key : keys)
        if (requiredMetadataKeys.count (key) == 0 && optionalMetadataKeys.count (key) == 0)
            return failure ("manifest_invalid", "Preset pack metadata contains unsupported fields.");

    PresetPackManifest manifest;
    manifest.packId = readStringField (metadata, "pack_id");
    manifest.owningProductId = readStringField (metadata, "owning_product_id");
    manifest.manifestSha256 = readStringField (metadata, "manifest_sha256");
    manifest.purchaseUrl = readStringField (metadata, "purchase_url");
    manifest.wooProductId = readIntegerField (metadata, "woo_product_id");

    // The expected ids come from the caller, so well-formed metadata for another pack or product
    // is refused too.
    if (! isValidCatalogIdentifier (manifest.packId) || manifest.packId != expectedPackId
        || ! isValidPresetPackProductId (manifest.owningProductId) || manifest.owningProductId != expectedOwningProductId
        || ! isSha256Hex (manifest.manifestSha256) || manifest.wooProductId < 1 || ! isApprovedPurchaseUrl (manifest.purchaseUrl))
        return failure ("manifest_invalid", "Preset pack authority metadata does not match the selected product.");

    const auto envelope = metadata["manifest"];

    if (collectObjectKeys (envelope) != envelopeKeys)
        return failure ("manifest_signature_invalid", "Preset pack signature envelope is invalid.");

    const auto payload = envelope["payload"];
    const auto signature = envelope["signature"];

    if (! json::isObject (payload) || ! json::isObject (signature) || collectObjectKeys (signature) != signatureKeys
        || readStringField (signature, "algorithm") != "Ed25519")
        return failure ("manifest_signature_invalid", "Preset pack signature is invalid.");

    // Tested before the payload's values are read, so a payload with another schema version or
    // other keys is reported as unsupported_schema, with a message asking for a newer client, and
    // not as an invalid manifest.
    if (collectObjectKeys (payload) != payloadKeys || readIntegerField (payload, "schema_version") != 1)
        return failure ("unsupported_schema", "This preset pack requires a newer ORVANE client.");

    manifest.displayName = readStringField (payload, "display_name");
    manifest.packVersion = readStringField (payload, "pack_version");
    manifest.minimumOrvaneVersion = readStringField (payload, "minimum_orvane_version");
    manifest.issuedAt = readStringField (payload, "issued_at");

    // Both ids appear outside and inside the signed payload. Requiring them to agree links the
    // outer ones, already compared with the expected ids, to what the signature covers.
    if (readStringField (payload, "pack_id") != manifest.packId
        || readStringField (payload, "owning_product_id") != manifest.owningProductId
        || manifest.displayName.isEmpty() || manifest.displayName.length() > 160
        || ! isValidSemanticVersion (manifest.packVersion) || ! isValidSemanticVersion (manifest.minimumOrvaneVersion)
        || ! isValidIso8601UtcTimestamp (manifest.issuedAt))
        return failure ("manifest_invalid", "Preset pack manifest identity is invalid.");

    const auto* items = payload["items"].getArray();

    if (items == nullptr || items->isEmpty() || items->size() > maxManifestItems)
        return failure ("manifest_invalid", "Preset pack item count is invalid.");

    // Lives for one parse, so duplicates are looked for within a pack and not between packs.
    ManifestItemIdentities seen;
    juce::int64 totalBytes = 0;

    for (const auto& value : *items)
    {
        if (! json::isObject (value) || collectObjectKeys (value) != itemKeys)
            return failure ("manifest_invalid", "Preset pack item metadata is invalid.");

        PresetPackManifestItem item;

        if (! readManifestItem (value, seen, item))
            return failure ("manifest_invalid", "Preset pack contains invalid or duplicate item identities.");

        // The size was accepted by readManifestItem first, so it is at least 1 and the sum can
        // only grow. It is also capped, so the total passes the bound by less than one package
        // before the loop ends.
        if ((totalBytes += item.packageSizeBytes) > maxPackDownloadBytes)
            return failure ("manifest_invalid", "Preset pack exceeds the download bound.");

        manifest.items.push_back (std::move (item));
    }

    juce::String canonicalPayload;

    // Uses the whole parsed payload, not the fields copied into manifest, because the digest and
    // signature cover every member.
    if (! writeCanonicalJson (payload, canonicalPayload))
        return failure ("manifest_invalid", "Preset pack manifest is not canonicalizable.");

    // Comes before the signature, so a payload that differs from the one the outer digest names is
    // reported as stale and not as badly signed.
    if (sha256Hex (canonicalPayload) != manifest.manifestSha256)
        return failure ("manifest_stale", "Preset pack manifest does not match the current catalog version.");

    if (! verifyPresetPackManifestSignature (manifest.packId, signature, canonicalPayload))
        return failure ("manifest_signature_invalid", "Preset pack signature could not be verified.");

    // Kept only once the signature has been verified. A juce::var shares its object by reference
    // count, so payload and signature outlive the local metadata.
    manifest.envelope = envelope;

    PresetPackManifestParseResult result;
    result.ok = true;
    result.manifest = std::move (manifest);
    return result;
}

} // namespace orvane::store
