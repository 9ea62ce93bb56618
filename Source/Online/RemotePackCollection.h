#pragma once

#include "StoreProducts.h"

#include <functional>
#include <map>

/*  The remote premium pack collection: the JSON document the maker's store API lists its
    premium preset packs in, {"schema_version": 1, "packs": [...]}, each pack a signed manifest
    entry with an optional price and presentation. parseRemotePackCollection accepts the
    collection as a whole or refuses it for its first bad pack; every pack's signed manifest is
    verified. mergeRemotePacksWithLocal folds accepted packs into the store's product list and
    refuses packs that contradict a local product. The parsers run on the catalogue's worker
    thread, the merge on the message thread; none keeps state.
*/
namespace orvane::store
{

/** One accepted pack. */
struct RemotePremiumPackEntry
{
    ProductMetadata metadata;
    int itemCount = 0;
    juce::String manifestSha256;
    juce::int64 wooProductId = 0;
};

/** Why a collection was refused: the pack's index in "packs", or -1 for the whole response. */
struct RemotePackRejection
{
    int index = -1;
    juce::String reason;
};

/** ok with the packs in response order, or exactly one rejection and no packs. */
struct RemotePremiumPackParseResult
{
    bool ok = false;
    std::vector<RemotePremiumPackEntry> packs;
    std::vector<RemotePackRejection> rejections;
};

/** Verifies a pack's signed manifest (its JSON text, pack id, owning product id), filling the
    error text when it refuses.
*/
using PackManifestVerifier = std::function<bool (const juce::String&, const juce::String&, const juce::String&, juce::String&)>;

/** parseSignedPresetPackManifest with the pack's own ids; the error is the result's code. */
bool defaultPackManifestVerifier (const juce::String& metadataText, const juce::String& packId,
                                  const juce::String& owningProductId, juce::String& error);

static constexpr int maxCollectionBytes = 2097152;
static constexpr int maxCollectionPacks = 256;

/** Checks the collection and every pack; an empty verifier means defaultPackManifestVerifier. */
RemotePremiumPackParseResult parseRemotePackCollection (const juce::String& body, const PackManifestVerifier& verifier);

/** Checks one pack and fills the entry; false with the reason when refused. */
bool parseRemotePackEntry (const juce::var& pack, int index, const PackManifestVerifier& verifier,
                           RemotePremiumPackEntry& entry, juce::String& reason);

/** Reads "presentation" into the entry's description, artist and artwork, all or nothing. */
void parsePackPresentation (const juce::var& pack, RemotePremiumPackEntry& entry);

/** Keeps tab, line feed, carriage return and printable code points outside the control and
    surrogate ranges, trims and cuts to maxLength characters.
*/
juce::String sanitizeCatalogText (const juce::String& text, int maxLength);

/** True, leaving output alone, when the key is absent; false when it is not a string;
    otherwise output becomes the sanitised string.
*/
bool readOptionalCatalogText (const juce::var& object, const juce::Identifier& key, int maxLength, juce::String& output);

//==============================================================================
struct RemotePackMergeResult
{
    bool ok = false;
    juce::String error;
    ProductList products;
    std::map<juce::String, juce::String> purchaseUrlByProductId;
    int insertedCount = 0;
    int replacedCount = 0;
};

/** The local list with the remote packs replaced in place (keeping the local description when
    set, media and colours) or appended; refused, with the local list unchanged, when a remote
    pack's identity is empty, repeated or maps to a different local product or pack.
*/
RemotePackMergeResult mergeRemotePacksWithLocal (const ProductList& local, const std::vector<RemotePremiumPackEntry>& remote);

} // namespace orvane::store
