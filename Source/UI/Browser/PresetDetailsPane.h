#pragma once

#include "Online/StoreArtworkCache.h"

#include "Generators/IGenerator.h"
#include "Online/StoreProducts.h"
#include "Presets/PresetManager.h"
#include "UI/Browser/BrowserTags.h"
#include "UI/Browser/DetailMediaChoice.h"
#include "UI/Browser/MediaPlayer.h"
#include "UI/Browser/PresetListPane.h"
#include "UI/Oscillator/MandalaVisualizer.h"
#include "UI/Foundation/FocusCaretTextEditor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace orvane
{

/** The browser's right column: the shown record's title, meta line, media frame or generated
    artwork, rating, description and tags, with its actions (LOAD, SAVE, SLOT A/B, MORE LIKE
    THIS, SURPRISE ME, EDIT TAGS, EXPORT, SHARE; VIEW PRODUCT and OPEN PACK for a store
    product). It never loads, saves or shares anything: every action and every edit of the
    record's rating, description or tags goes to the owner through the callbacks, with the
    pane's copy of the record. Message thread.

    The media frame shows the record's artwork, decoded on the pane's one-thread pool, or a
    store product's colours and icon; for a product its muted preview video (PLAY VIDEO,
    COVER) and for a Forge product LIVE DNA, its recipe rendered 30 times a second into a
    mandala. One medium runs at a time. Every answer that arrives later (a decoded image, a
    player notification, a finish message) carries a request id and a weak reference, and is
    dropped when the pane has moved on or is gone.
*/
class PresetDetailsPane : public juce::Component
    , private juce::Button::Listener
    , private juce::Timer
{
public:
    /** The player shows product videos; without one the platform's player is made. */
    explicit PresetDetailsPane (std::unique_ptr<MediaPlayer> player = nullptr);

    /** Closes the media, drops queued decodes and waits at most 2000 ms for a running one. */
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
    void setStoreCatalogue (const store::StoreProductCatalog* catalogue) noexcept { storeCatalogue = catalogue; }

    /** The overlay's artwork cache for a product's remote artwork; may be null (none then). */
    void setArtworkCache (store::StoreArtworkCache* cache) noexcept { artworkCache = cache; }

    //==============================================================================
    enum class MediaKind
    {
        none = 0,
        video = 1,
        liveDna = 2
    };

    /** The video's state; closed (set by the destructor) blocks every media operation. */
    enum class MediaState
    {
        idle = 0,
        loading = 1,
        loaded = 2,
        playing = 3,
        stopping = 4,
        closed = 5
    };

    /** Stops whatever medium runs (the overlay calls it when it closes or switches source). */
    void stopMedia();

    /** PLAY VIDEO: opens the product's video, muted, in place of the artwork. */
    void playVideo();

    /** LIVE DNA: animates the Forge product's recipe in the mandala. */
    void startLiveDna();

    /** The message-thread end of a stop that waited for its message; other ids do nothing. */
    void finishMediaPlayback (juce::uint64 requestId);

    /** Shows PLAY VIDEO, COVER, LIVE DNA and VIEW PRODUCT as the media allow. */
    void updateMediaButtons();

    /** The id after current: one more, skipping 0 (which means none). */
    static juce::uint64 nextRequestId (juce::uint64 current) noexcept { return current + 1 == 0 ? 1 : current + 1; }

    /** The generator that animates a recipe name (compared exactly): the Forge's recipe, a plain
        sine for an unknown name, nothing for an empty one.
    */
    static std::unique_ptr<ORVANE::Generators::IGenerator> createLiveDnaGenerator (const juce::String& recipe);

    /** True for recipes whose frame takes longer than a tick's budget: they render on the pane's
        worker and are shown on arrival.
    */
    static bool rendersLiveDnaOffThread (const juce::String& recipe);

    static constexpr int liveDnaIntervalMs = 33;
    static constexpr float liveDnaStep = 0.006f;
    static constexpr int liveDnaFrameSize = 2048;
    static constexpr int artworkPoolWaitMs = 2000;

    MediaKind getMediaKind() const noexcept { return mediaKind; }
    MediaState getMediaState() const noexcept { return mediaState; }
    bool isStopPending() const noexcept { return stopPending; }
    juce::uint64 getMediaRequestId() const noexcept { return mediaRequestId; }
    const DetailMediaChoice& getMediaChoice() const noexcept { return media; }
    bool isLiveDnaRunning() const noexcept { return isTimerRunning(); }
    float getLiveDnaPosition() const noexcept { return liveDnaPosition; }
    MandalaVisualizer& getVisualiser() noexcept { return visualiser; }
    MediaPlayer& getVideo() noexcept { return *video; }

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
        juce::RectanglePlacement getPlacement() const noexcept { return placement; }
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
    class DetailArtworkLoadJob;
    class LiveDnaRenderJob;

    void buttonClicked (juce::Button*) override;
    void timerCallback() override;
    void updateActionButtons();
    void applyDescriptionStyle();
    void chooseArtwork();
    void cancelArtworkJobs();
    void queueArtworkDecode (const juce::File& file, juce::MemoryBlock bytes = {});
    void handleVideoLoaded (juce::uint64 requestId, const juce::Result& result);
    void handlePlaybackEnded (juce::uint64 requestId);
    void installVideoCallbacks (juce::uint64 requestId);
    void clearVideoCallbacks();
    void beginPostedStop (const juce::String& reason);
    void postMediaFinish (juce::uint64 requestId, const juce::String& reason);
    void tearDownMedia();
    void closeMedia();
    void advanceLiveDna();
    void showLiveDnaFrame (std::unique_ptr<ORVANE::Generators::IGenerator> generator, juce::AudioBuffer<float> frame,
                           juce::uint64 requestId);
    bool isMediaAllowed() const noexcept { return mediaState != MediaState::closed; }
    bool hasUsableVideo() const;
    void layOutMediaComponents (juce::Rectangle<int> inner);
    void layOutLibraryRecord (int& y, int& rest);
    void layOutStoreProduct (int& y, int& rest);
    void layOutMediaFrame (int& y, int& rest);
    void hideMediaComponents();
    bool isStoreProduct() const;
    bool hasTypedDescription() const;
    bool findsOwnedPack() const;
    void toggleTagOf (const juce::String& shownKey, TagListKind kind, const juce::String& tagKey);
    void paintTagChips (juce::Graphics&) const;

    const store::StoreProductCatalog* storeCatalogue = nullptr;
    store::StoreArtworkCache* artworkCache = nullptr;
    PresetInfo preset;
    bool compact = false;
    bool productMatched = false;
    DetailMediaChoice media;

    juce::uint64 artworkRequestId = 0;
    bool videoEnabled = true;
    juce::uint64 mediaRequestId = 0;
    juce::uint64 pendingStopRequestId = 0;
    MediaKind mediaKind = MediaKind::none;
    MediaState mediaState = MediaState::idle;
    bool stopPending = false;

    Buttons buttons;
    FocusCaretTextEditor description;
    StarRating rating;
    StaticProductArtwork artwork;
    std::unique_ptr<MediaPlayer> video;
    MandalaVisualizer visualiser;
    std::unique_ptr<ORVANE::Generators::IGenerator> liveDnaGenerator;
    juce::AudioBuffer<float> liveDnaFrame { 1, liveDnaFrameSize };
    float liveDnaPosition = 0.0f;
    bool liveDnaOffThread = false;
    Layout layout;

    // Last, so that it is destroyed first: no decode outlives the members it reports to.
    juce::ThreadPool artworkPool { 1 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetDetailsPane)
};

} // namespace orvane
