#pragma once

#include "Online/StoreArtworkCache.h"
#include "Online/StoreProducts.h"
#include "Presets/PresetInfo.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/*  The store shelf: one card per product (artwork, kind, name, detail line, price and an
    action button that asks for the product's web page), stacked in a scrolling column. A
    click on a card selects it and hands the owner a preset record that describes the product.
    Artwork loads lazily, once per product, for the cards that come into view: from the
    product's local cover image, or through the overlay's artwork cache, decoded on the pane's
    two-thread pool (which also decodes the expansion header's artwork). Images that arrive for
    a card's earlier product are dropped. Message thread.
*/
namespace orvane
{

/** The preset record that stands for a store product: source StoreCatalog, the kind's shelf
    label as its category (packId), name, artist (else author), description, product id, price,
    currency, cover image, and the kind's key name as a tag.
*/
PresetInfo makePresetInfoFromProduct (const store::ProductMetadata& metadata);

/** The detail line of a card or header: for a preset pack the artist (else author), then
    "  ·  " (when that is not empty), the count and " presets" (when the count is 0 or more);
    for every other kind the description.
*/
juce::String makeStoreDetailLine (const store::ProductMetadata& metadata, int presetCount);

//==============================================================================
/** One product on the shelf. */
class StorePackCard final : public juce::Component
{
public:
    StorePackCard();
    ~StorePackCard() override;

    /** Shows the product; artwork of the previous one still on its way is dropped. */
    void setProduct (std::shared_ptr<store::ProductDefinition> productToShow);

    /** Asks for the artwork once per product: the local cover when it exists, else the card
        image through the cache (when given); decoded on the pool.
    */
    void requestArtwork (juce::ThreadPool& pool, store::StoreArtworkCache* cache);

    void setSelected (bool shouldBeSelected);
    bool isSelected() const noexcept { return selected; }

    const store::ProductMetadata& getMetadata() const noexcept { return metadata; }
    int getPresetCount() const noexcept { return presetCount; }
    const juce::Image& getArtwork() const noexcept { return artwork; }
    bool hasRequestedArtwork() const noexcept { return artworkRequested; }
    juce::TextButton& getActionButton() noexcept { return actionButton; }

    std::function<void()> onSelect, onView;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseEnter (const juce::MouseEvent&) override { repaint(); }
    void mouseExit (const juce::MouseEvent&) override { repaint(); }

private:
    void showArtwork (int forGeneration, juce::Image image);

    std::shared_ptr<store::ProductDefinition> product;
    int presetCount = -1;
    store::ProductMetadata metadata;
    juce::Image artwork;
    bool artworkRequested = false;
    int generation = 0;
    juce::TextButton actionButton { "GET" };
    bool selected = false;

    // What paint draws, made when the product changes.
    juce::String kindText, nameText, detailText, priceText;

    JUCE_DECLARE_WEAK_REFERENCEABLE (StorePackCard)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StorePackCard)
};

//==============================================================================
/** The shelf of store products. */
class StoreShelfPane final : public juce::Component
{
public:
    StoreShelfPane();
    ~StoreShelfPane() override;

    /** Rebuilds the shelf: abandons queued decodes, then one card per product, 92 px high every
        100 px, and asks the visible cards for their artwork.
    */
    void setProducts (const store::ProductList& products);

    /** What the shelf says while it holds no card: why, and what to do. */
    void setEmptyText (const juce::String& text);
    const juce::String& getEmptyText() const noexcept { return emptyText; }
    void paintOverChildren (juce::Graphics&) override;

    /** Colours the cards' buttons and the scroll bar from the browser palette again, after a
        skin change (and after applyBrowserColours, which gives every button its plain role).
    */
    void applyPalette();

    /** Asks every card inside the current view for its artwork, while the pane is visible. */
    void loadVisibleArtwork();

    std::function<void (const PresetInfo&)> onProductSelected;
    std::function<void (const store::ProductMetadata&)> onProductPageRequested;

    /** The overlay's cache; may be null (cards then show only local covers). */
    store::StoreArtworkCache* artworkCache = nullptr;

    /** The pool that decodes the shelf's artwork and the expansion header's. */
    juce::ThreadPool& getDecodePool() noexcept { return decodePool; }

    int getNumCards() const noexcept { return cards.size(); }
    StorePackCard* getCard (int index) const noexcept { return cards[index]; }
    int getContentHeight() const noexcept { return contentHeight; }
    juce::Viewport& getViewport() noexcept { return viewport; }

    void resized() override;
    void visibilityChanged() override { loadVisibleArtwork(); }

    static constexpr int cardHeight = 92;
    static constexpr int cardPitch = 100;

private:
    class ShelfViewport final : public juce::Viewport
    {
    public:
        std::function<void()> onVisibleAreaChanged;

        void visibleAreaChanged (const juce::Rectangle<int>&) override
        {
            if (onVisibleAreaChanged)
                onVisibleAreaChanged();
        }
    };

    void selectCard (StorePackCard& chosen);
    juce::String emptyText;
    static void styleActionButton (juce::TextButton& button);

    juce::ThreadPool decodePool { 2 };
    ShelfViewport viewport;
    juce::Component content;
    juce::OwnedArray<StorePackCard> cards;
    int contentHeight = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StoreShelfPane)
};

} // namespace orvane
