#pragma once

#include "Online/StoreArtworkCache.h"
#include "Online/StoreProducts.h"

#include <juce_gui_basics/juce_gui_basics.h>

/*  The header card above an expansion's preset list: its artwork (the product's larger local
    picture, else its cover, else the header or card image through the artwork cache, decoded
    on the store shelf's pool), "ORVANE EXPANSION", the expansion's name and a line with its
    artist and preset count. Images for an earlier selection are dropped. Message thread.
*/
namespace orvane
{

/** The expansion the header shows; built by the overlay from the store's product list. */
struct PaidPackSelection
{
    juce::String packId;
    juce::String displayName;
    store::ProductMetadata metadata;
    int presetCount = 0;
};

class PaidPackHeader final : public juce::Component
{
public:
    PaidPackHeader() = default;

    /** Shows the expansion; its artwork is asked for again only when it changed. */
    void setPack (const PaidPackSelection& selectionToShow);

    /** Shows nothing: an empty selection and the placeholder. */
    void clear();

    /** The overlay's cache and the store shelf's decode pool; either may be null. */
    store::StoreArtworkCache* artworkCache = nullptr;
    juce::ThreadPool* decodePool = nullptr;

    const PaidPackSelection& getSelection() const noexcept { return selection; }
    const juce::String& getArtworkKey() const noexcept { return artworkKey; }
    const juce::Image& getArtwork() const noexcept { return artwork; }

    void paint (juce::Graphics& g) override;

private:
    void requestArtwork (const juce::String& localFile, const juce::String& url, const juce::String& sha256);
    void showArtwork (int forGeneration, juce::Image image);

    PaidPackSelection selection;
    juce::String artworkKey;
    juce::Image artwork;
    int generation = 0;

    // What paint draws, made when the selection changes.
    juce::String nameText, detailText;

    JUCE_DECLARE_WEAK_REFERENCEABLE (PaidPackHeader)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PaidPackHeader)
};

} // namespace orvane
