#pragma once

#include "Online/StoreProducts.h"
#include "Presets/PresetInfo.h"

#include <juce_core/juce_core.h>

namespace orvane
{

/** What the details pane's media frame shows for a record: the artwork (a local image to
    decode, else a remote one with its digest), the product's colours and icon, its preview
    video and its Forge recipe.
*/
struct DetailMediaChoice
{
    bool productMatched = false;    // the store product was found in the catalogue
    bool hasArtwork = false;        // the artwork view is shown (for a product even without image)
    bool styled = false;            // the product's colours and icon are drawn until an image arrives
    juce::File artworkFile;         // a regular file of at most maxArtworkFileBytes, or none
    juce::String remoteUrl, remoteSha256;   // used only when there is no artworkFile
    juce::File videoFile;           // a regular file, or none
    juce::String forgeRecipeId;     // empty unless a Forge product
    juce::uint32 primaryColour = 0xff4480f7, secondaryColour = 0xffe39a28; // ARGB
    int icon = 23;

    bool operator== (const DetailMediaChoice&) const = default;
};

/** The largest artwork file the pane reads: a bigger one, like anything that is not a regular
    file (a FIFO or a device never ends), keeps the placeholder.
*/
static constexpr juce::int64 maxArtworkFileBytes = 32 * 1024 * 1024;

/** Chooses the media of a record. A store product found in the catalogue (its id compared
    exactly) brings its colours, icon, recipe, video (its preview video, else
    "Media/<id>.mp4" in its folder) and artwork (preview image, cover image, then the record's
    cover image, or when the record has none the hero, else the card artwork URL); a product
    not found, or another record, only the record's own cover image; a pack preset its pack's
    artwork. A product's own files count only inside its folder, and the video fallback only
    for a valid catalogue identifier. Every file is checked as a regular file; a missing one
    passes to the next choice. No catalogue: no product matching and no pack artwork.
    Message thread (it looks at files, never reads them).
*/
DetailMediaChoice chooseDetailMedia (const PresetInfo& record, const store::StoreProductCatalog* catalogue);

} // namespace orvane
