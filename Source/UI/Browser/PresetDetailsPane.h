#pragma once

#include "Online/StoreProducts.h"
#include "Presets/PresetManager.h"
#include "UI/Browser/BrowserTags.h"
#include "UI/Browser/PresetListPane.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace orvane
{

/** The browser's right column: the shown record's title, meta line, media frame or generated
    artwork, rating, description and tags, with its actions (LOAD, SAVE, SLOT A/B, MORE LIKE
    THIS, SURPRISE ME, EDIT TAGS, EXPORT, SHARE; VIEW PRODUCT and OPEN PACK for a store
    product). It never loads, saves or shares anything: every action and every edit of the
    record's rating, description or tags goes to the owner through the callbacks, with the
    pane's copy of the record. Message thread.
*/
class PresetDetailsPane : public juce::Component
    , private juce::Button::Listener
{
public:
    PresetDetailsPane();
    ~PresetDetailsPane() override;

    std::function<void (const PresetInfo&)> onLoadPreset, onOverwritePreset, onMoreLikeThis, onViewProduct, onExportPreset,
        onSharePreset;
    std::function<void (const PresetInfo&, ABSlot)> onSendToSlot;
    std::function<void()> onSurpriseMe;
    std::function<void (PresetInfo)> onMetadataEdited;

    /** Shows the record. Text typed into the description and not yet committed is committed
        to the shown record first; when the new record is the shown one again (same row key)
        the typed text stays on screen.
    */
    void setPreset (const PresetInfo& preset);

    /** Shows nothing. */
    void clear();

    const PresetInfo& getPreset() const noexcept { return preset; }

    /** True for a store product, or a record whose file exists and that has a name. */
    bool hasContent() const;

    /** Re-lays out and repaints only when the value changes. */
    void setCompact (bool shouldBeCompact);
    bool isCompact() const noexcept { return compact; }

    /** The store's products, for OPEN PACK and the product style; not owned, may be null. */
    void setStoreCatalogue (const store::StoreProductCatalogue* catalogue) noexcept { storeCatalogue = catalogue; }

    /** Re-styles the buttons and the description from the browser palette. */
    void applyPalette();

    /** Commits the description editor's text to the shown record when it differs. */
    void commitDescription();

    /** The EDIT TAGS menu of the shown record (empty when it has no file or no name); choosing
        an item toggles that tag and reports the record.
    */
    juce::PopupMenu createTagEditorMenu();

    /** Opens the tag menu at EDIT TAGS, asynchronously. */
    void showTagEditor();

    /** The artwork view of the media frame: an image, or a store product's colours and icon. */
    class StaticProductArtwork : public juce::Component
    {
    public:
        StaticProductArtwork();

        void setImage (const juce::Image& newImage, juce::RectanglePlacement newPlacement);
        void setStyle (juce::Colour primary, juce::Colour secondary, int iconNumber);
        void clearStyle();

        const juce::Image& getImage() const noexcept { return image; }
        bool hasStyle() const noexcept { return styled; }

        void paint (juce::Graphics&) override;

    private:
        juce::Image image;
        juce::RectanglePlacement placement { juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize };
        juce::Colour primaryColour { 0xff4480f7 }, secondaryColour { 0xffe39a28 };
        int icon = 23;
        bool styled = false;
    };

    struct Buttons
    {
        juce::TextButton load, save, slotA, slotB, moreLikeThis, surpriseMe, exportPreset, share, viewProduct, liveDna, cover,
            editTags;
        StoreMediaPlayButton playVideo;
    };

    Buttons& getButtons() noexcept { return buttons; }
    juce::TextEditor& getDescriptionEditor() noexcept { return description; }
    StarRating& getRating() noexcept { return rating; }
    StaticProductArtwork& getArtwork() noexcept { return artwork; }

    struct Layout
    {
        juce::Rectangle<int> title, meta, mediaFrame, generatedArtwork, tagsHeader, tagChips;
    };

    const Layout& getLayout() const noexcept { return layout; }

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void buttonClicked (juce::Button*) override;
    void updateActionButtons();
    void applyDescriptionStyle();
    void chooseArtwork();
    void layOutLibraryRecord (int& y, int& rest);
    void layOutStoreProduct (int& y, int& rest);
    void layOutMediaFrame (int& y, int& rest);
    void hideMediaComponents();
    bool isStoreProduct() const;
    bool hasTypedDescription() const;
    bool findsOwnedPack() const;
    void toggleTagOf (const juce::String& shownKey, TagListKind kind, const juce::String& tagKey);
    void paintTagChips (juce::Graphics&) const;

    const store::StoreProductCatalogue* storeCatalogue = nullptr;
    PresetInfo preset;
    bool compact = false;
    bool productMatched = false;

    Buttons buttons;
    juce::TextEditor description;
    StarRating rating;
    StaticProductArtwork artwork;
    Layout layout;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetDetailsPane)
};

} // namespace orvane
