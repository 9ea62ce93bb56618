#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <set>
#include <vector>

/*  Signed preset-pack manifests. A premium pack of the store is described by a metadata entry
    (one JSON object) that names the pack, its owning store product and purchase page, and
    carries a signed envelope: the payload listing every preset package with its version, size
    and SHA-256, and a detached Ed25519 signature over the payload's canonical JSON form.

    parseSignedPresetPackManifest checks the entry field by field, rebuilds the canonical
    payload from the parsed value (never from a re-serialised text), compares its SHA-256 with
    the entry's and verifies the signature with libsodium. The signed message is the domain
    tag, one zero byte and the canonical payload. Packs whose id begins with "test." never
    verify. Pure functions; any thread.
*/
namespace orvane::store
{

/** One preset package of a pack, in payload order. */
struct PresetPackManifestItem
{
    juce::String presetId;
    juce::String packageId;
    juce::String catalogSlug;
    juce::String packageVersion;
    juce::String packageSha256;
    juce::int64 packageSizeBytes = 0;
};

/** A verified manifest. */
struct PresetPackManifest
{
    juce::String packId;
    juce::String displayName;
    juce::String packVersion;
    juce::String owningProductId;
    juce::String minimumOrvaneVersion;
    juce::String issuedAt;
    juce::String manifestSha256;
    juce::String purchaseUrl;
    juce::int64 wooProductId = 0;
    std::vector<PresetPackManifestItem> items;
    juce::var envelope;     // the whole signed envelope as received
};

/** ok with the manifest, or the first failed check's stable code and user-facing message. */
struct PresetPackManifestParseResult
{
    bool ok = false;
    juce::String code;
    juce::String message;
    PresetPackManifest manifest;
};

/** Whom signed manifests are trusted from: the key id a signature must name, the signer's
    Ed25519 public key (64 lower-case hex digits) and the domain tag that begins every signed
    message. The production values are the built-in setting.
*/
struct ManifestTrust
{
    juce::String keyId;
    juce::String publicKeyHex;
    juce::String domainTag;
};

/** The trust in force: the built-in production setting. */
ManifestTrust getManifestTrust();

#if ORVANE_TEST_SEAMS
/** Replaces the trust in force (nothing restores the built-in setting). Tests only: builds
    without the test suite have no way to change it.
*/
void setManifestTrustForTesting (std::optional<ManifestTrust> trust);
#endif

//==============================================================================
static constexpr int maxManifestTextBytes = 2097152;
static constexpr int maxManifestItems = 256;
static constexpr juce::int64 maxPackageSizeBytes = 52428800;
static constexpr juce::int64 maxPackDownloadBytes = 536870912;

/** The ids, packages and slugs of a payload's items so far. */
struct ManifestItemIdentities
{
    std::set<juce::String> presetIds, packageIds, catalogSlugs;
};

/** Reads one payload item: false when a field is invalid (identifiers, slug, version, digest,
    a size of 1..maxPackageSizeBytes) or repeats an earlier item's id, package or slug.
*/
bool readManifestItem (const juce::var& value, ManifestItemIdentities& seen, PresetPackManifestItem& item);

/** Checks a pack's metadata entry against the ids the caller expects it to carry. */
PresetPackManifestParseResult parseSignedPresetPackManifest (const juce::String& metadataText,
                                                             const juce::String& expectedPackId,
                                                             const juce::String& expectedOwningProductId);

/** True when the signature object ("algorithm", "kid", "value") verifies the canonical payload
    for the pack.
*/
bool verifyPresetPackManifestSignature (const juce::String& packId, const juce::var& signature, const juce::String& canonicalPayload);

/** The value without white space: object members sorted by code point, integers in plain
    decimal, strings with only the short escapes and \u00XX for other control characters,
    everything else as raw UTF-8. False, leaving output alone, when the value holds a number
    with a fraction or exponent, a lone surrogate or a kind of value JSON does not have.
*/
bool writeCanonicalJson (const juce::var& value, juce::String& output);

/** Unpadded base64url (A-Z, a-z, 0-9, "-", "_") to bytes; false for anything else. */
bool decodeBase64Url (const juce::String& text, juce::MemoryBlock& bytes);

} // namespace orvane::store
