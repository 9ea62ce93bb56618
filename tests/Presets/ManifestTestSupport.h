/*
 * Builds signed pack entries for tests: makeItem and makePayload give a payload, and SignedEntry
 * writes it as canonical JSON, hashes it and has a TestSigner sign it. A trusted TestSigner also
 * sets the shared manifest trust while it lives, so it has to outlive the checks of its entries.
 * Trusted signers shouldn't overlap, because the first one destroyed clears the trust for the
 * other as well. A test that changes a payload calls signWith again for a matching entry, or
 * leaves the signature as it was to get a mismatch.
 */
#pragma once

#include "Presets/CatalogValidators.h"
#include "Presets/PresetPackManifest.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include <functional>
#include <string>

// Signed pack entries for tests, with a key pair made for the run (no key is stored anywhere).
namespace orvane::test
{
using namespace orvane::store;

/** A key pair made for this run only, trusted in place of the production key while it lives. */
struct TestSigner
{
    unsigned char publicKey[crypto_sign_PUBLICKEYBYTES];
    unsigned char secretKey[crypto_sign_SECRETKEYBYTES];
    ManifestTrust trust;

    /** A new key pair; with a seed text, the pair that text gives, the same in every process. */
    explicit TestSigner (bool trusted = true, const std::string& seedText = {}) : installed (trusted)
    {
        // sodium_init returns 1 when the library is already initialised, so a second signer in the
        // same process passes too.
        EXPECT_GE (sodium_init(), 0);

        if (seedText.empty())
        {
            crypto_sign_keypair (publicKey, secretKey);
        }
        else
        {
            // Hashing brings a seed text of any length to the exact size that the key function
            // needs.
            unsigned char seed[crypto_sign_SEEDBYTES];
            crypto_generichash (seed, sizeof (seed), reinterpret_cast<const unsigned char*> (seedText.data()), seedText.size(), nullptr, 0);
            crypto_sign_seed_keypair (publicKey, secretKey, seed);
        }

        // The group size of 0 writes the hex digits without spaces between them.
        trust = { "orvane-test-signing-key-0000000001", juce::String::toHexString (publicKey, (int) sizeof (publicKey), 0),
                  "ORVANE-TEST-MANIFEST-SIGNATURE" };

        if (installed)
            setManifestTrustForTesting (trust);
    }

    ~TestSigner()
    {
        sodium_memzero (secretKey, sizeof (secretKey));

        if (installed)
            setManifestTrustForTesting (std::nullopt);
    }

    // Remembers whether this signer set the trust, so an untrusted one leaves another signer's
    // trust in place when it goes.
    bool installed;

    juce::String sign (const juce::String& canonicalPayload, const juce::String& domainTag) const
    {
        // Signs the domain tag, a zero byte and the payload. The zero byte fixes where the tag
        // ends: without it, "AB" with "C" and "A" with "BC" would give the same message.
        juce::MemoryOutputStream message;
        message.write (domainTag.toRawUTF8(), domainTag.getNumBytesAsUTF8());
        message.writeByte (0);
        message.write (canonicalPayload.toRawUTF8(), canonicalPayload.getNumBytesAsUTF8());

        unsigned char signature[crypto_sign_BYTES];
        crypto_sign_detached (signature, nullptr, static_cast<const unsigned char*> (message.getData()), message.getDataSize(), secretKey);

        // The length macro includes the closing zero, so the buffer can be returned as text: 64
        // signature bytes take 86 characters plus the zero.
        char text[sodium_base64_ENCODED_LEN (crypto_sign_BYTES, sodium_base64_VARIANT_URLSAFE_NO_PADDING)];
        sodium_bin2base64 (text, sizeof (text), signature, sizeof (signature), sodium_base64_VARIANT_URLSAFE_NO_PADDING);
        return text;
    }
};

inline const juce::String packId = "warm.pads";
inline const juce::String productId = juce::String (presetPackProductPrefix) + "warm-pads";
// Has the form of a SHA-256 digest in hex but is computed from nothing.
inline const juce::String digestA = juce::String::repeatedString ("a", 64);

inline juce::var object (std::initializer_list<std::pair<const char*, juce::var>> members)
{
    // The returned var takes a counted reference, and the object is freed with the last var that
    // holds it.
    auto* o = new juce::DynamicObject();

    for (const auto& [key, value] : members)
        o->setProperty (key, value);

    return o;
}

// The number keeps the ids and slugs of items apart; using one twice gives duplicates.
inline juce::var makeItem (int n, juce::int64 size = 1000)
{
    return object ({ { "preset_id", "preset-" + juce::String (n) }, { "package_id", "package-" + juce::String (n) },
                     { "catalog_slug", "slug-" + juce::String (n) }, { "package_version", "1.0.0" },
                     { "package_sha256", digestA }, { "package_size_bytes", size } });
}

inline juce::var makePayload (juce::Array<juce::var> items = { makeItem (1), makeItem (2) })
{
    return object ({ { "schema_version", 1 }, { "pack_id", packId }, { "owning_product_id", productId },
                     { "display_name", "Warm Pads" }, { "pack_version", "1.2.0" }, { "minimum_orvane_version", "2.3.0" },
                     { "issued_at", "2026-01-15T10:30:00Z" }, { "items", items } });
}

inline std::string sha256Hex (const juce::String& text)
{
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256 (digest, reinterpret_cast<const unsigned char*> (text.toRawUTF8()), text.getNumBytesAsUTF8());
    return juce::String::toHexString (digest, (int) sizeof (digest), 0).toStdString();
}

/** A metadata entry whose hash and signature cover the payload as it is at signing time. */
struct SignedEntry
{
    // Copies of a var share one object, so a property set through payload after signing also shows
    // inside metadata, while the hash and signature still cover the old content.
    juce::var payload = makePayload();
    juce::var signature, metadata;

    SignedEntry (const TestSigner& signer) { signWith (signer, signer.trust.keyId, signer.trust.domainTag); }

    // The key id and domain tag are passed apart from the signer, so an entry can claim others
    // than the signer's own.
    void signWith (const TestSigner& signer, const juce::String& keyId, const juce::String& domainTag)
    {
        juce::String canonical;
        EXPECT_TRUE (writeCanonicalJson (payload, canonical));
        signature = object ({ { "algorithm", "Ed25519" }, { "kid", keyId }, { "value", signer.sign (canonical, domainTag) } });
        // The outer ids come from the constants and not from the payload, so changing an id in the
        // payload makes the two differ even after signing again.
        metadata = object ({ { "pack_id", packId }, { "owning_product_id", productId },
                             { "manifest_sha256", juce::String (sha256Hex (canonical)) },
                             { "purchase_url", "https://" + juce::String (siteDomain) + "/packs/warm-pads" },
                             { "woo_product_id", 42 },
                             { "manifest", object ({ { "payload", payload }, { "signature", signature } }) } });
    }

    juce::String text() const { return juce::JSON::toString (metadata, true); }
};
} // namespace orvane::test
