/*
 * Shows one expansion's artwork, name and detail line, fetching the picture in the background.
 * setPack picks the best picture source and turns it into a key; a changed key raises generation
 * and starts requestArtwork, which decodes a local file or first asks the cache for a remote one.
 * The decoded image comes back through showArtwork, which drops it if generation has moved on
 * since. paint draws from the prepared texts and whatever image is there.
 */
#include "UI/Browser/PaidPackHeader.h"

#include "UI/Browser/BrowserPainters.h"
#include "UI/Browser/BrowserPalette.h"
#include "UI/Browser/BrowserStoreText.h"
#include "UI/Browser/StoreArtworkLoadJob.h"
#include "UI/Browser/StoreCardPainting.h"
#include "UI/Browser/StoreShelfPane.h"

namespace orvane
{

void PaidPackHeader::setPack (const PaidPackSelection& selectionToShow)
{
    const auto& m = selectionToShow.metadata;
    // Local pictures win over remote ones and the larger picture wins within each kind, so no
    // download is started for a picture already on disk.
    juce::String localFile, url, sha256, key;

    if (const auto preview = getExistingArtworkFile (m.previewImage); preview != juce::File())
        localFile = preview.getFullPathName();
    else if (const auto cover = getExistingArtworkFile (m.coverImage); cover != juce::File())
        localFile = cover.getFullPathName();
    else if (m.heroUrl.isNotEmpty())
        url = m.heroUrl, sha256 = m.heroSha256;
    else
        url = m.cardUrl, sha256 = m.cardSha256;

    // The checksum is part of the key, so a new picture under the same address is fetched again.
    // The prefix keeps the key from ever being empty, so setPack after clear always sees a change.
    key = localFile.isNotEmpty() ? "file|" + localFile : "remote|" + url + "|" + sha256;

    selection = selectionToShow;

    // The line reads as a pack's does, whatever the kind of the product behind it.
    auto packMetadata = selection.metadata;
    packMetadata.type = store::ProductKind::PresetPack;
    nameText = sanitiseDisplayText (selection.displayName);
    detailText = sanitiseDisplayText (makeStoreDetailLine (packMetadata, selection.presetCount));

    if (key != artworkKey)
    {
        // Raised before the request so that it carries the new number. With an unchanged key the
        // number stays, and a picture still on its way is accepted.
        ++generation;
        artwork = {};
        artworkKey = key;
        requestArtwork (localFile, url, sha256);
    }

    repaint();
}

void PaidPackHeader::clear()
{
    // Makes any picture still being fetched or decoded arrive too late to be shown.
    ++generation;
    selection = {};
    nameText = {};
    detailText = {};
    artworkKey = {};
    artwork = {};
    repaint();
}

void PaidPackHeader::requestArtwork (const juce::String& localFile, const juce::String& url, const juce::String& sha256)
{
    const auto forGeneration = generation;
    const auto deliver = [safe = juce::WeakReference<PaidPackHeader> (this), forGeneration] (juce::Image image) {
        if (safe != nullptr)
            safe->showArtwork (forGeneration, std::move (image));
    };

    // A local file needs one step, the decoding. A remote one needs two: the cache first, then the
    // same job on its result.
    if (localFile.isNotEmpty())
    {
        // The pool owns the job and deletes it when it is done (true).
        if (decodePool != nullptr)
            decodePool->addJob (new StoreArtworkLoadJob (localFile, deliver), true);

        return;
    }

    if (url.isEmpty() || artworkCache == nullptr)
        return;

    artworkCache->request (url, sha256, [safe = juce::WeakReference<PaidPackHeader> (this), forGeneration,
                                         deliver] (const store::StoreArtworkCache::Result& result) {
        // Checked before decoding as well as in showArtwork, so no work is spent on a picture for
        // an earlier selection.
        if (safe == nullptr || safe->generation != forGeneration || ! result.isUsable() || safe->decodePool == nullptr)
            return;

        safe->decodePool->addJob (new StoreArtworkLoadJob (result, deliver), true);
    });
}

void PaidPackHeader::showArtwork (int forGeneration, juce::Image image)
{
    if (forGeneration != generation)
        return;

    artwork = std::move (image);
    repaint();
}

void PaidPackHeader::paint (juce::Graphics& g)
{
    const auto& palette = getBrowserPalette();
    drawBrowserCard (g, getLocalBounds().toFloat(), false);

    const StoreCardLayout layout (getWidth(), getHeight(), 0);
    drawStoreArtwork (g, layout, artwork, selection.metadata, StoreArtworkFit::fill);

    const auto d = layout.innerHeight;
    // The block needs 14 + 22 + 16 = 52 pixels and is centred in the inner height. With 70
    // available it starts 9 below the inset; with 30 the lines get 14, 16 and 0.
    const auto blockHeight = juce::jmin (d, 52);
    auto y = StoreCardLayout::inset + (d - blockHeight) / 2;
    const auto bottom = y + blockHeight;

    const auto line = [&] (const juce::String& text, juce::Colour colour, juce::Font font, int maxHeight) {
        // Whatever is left above the bottom edge limits the height, so lines at the end shrink
        // away instead of leaving the card.
        const auto height = juce::jlimit (0, maxHeight, bottom - y);
        g.setColour (colour);
        g.setFont (font);
        g.drawFittedText (text, layout.textX, y, layout.textWidth, height, juce::Justification::centredLeft, 1);
        y += height;
    };

    line ("ORVANE EXPANSION", selection.metadata.primaryColor, makeBrowserFont (10.5f, true, 0.16f), 14);
    line (nameText, palette.text, makeBrowserFont (19.0f, true, 0.02f), 22);
    line (detailText, palette.textMuted, makeBrowserFont (13.0f, false, 0.01f), blockHeight);
}

} // namespace orvane
