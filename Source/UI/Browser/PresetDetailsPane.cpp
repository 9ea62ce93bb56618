/*
 * Shows one preset record as a card with title, artwork or media, rating, description, tags and
 * buttons, and turns clicks and edits into callbacks. setPreset() and clear() replace the pane's
 * own copy of the record, then refresh the widgets, the layout and the painting. resized() deals
 * out the height piece by piece and stores the text and picture areas in layout, which paint()
 * draws from afterwards. The layout reads which buttons and artwork are visible, so visibility has
 * to be settled before resized() runs. Edits change the pane's copy first and are then reported
 * through onMetadataEdited.
 */
#include "UI/Browser/PresetDetailsPane.h"

#include "UI/Browser/BrowserPainters.h"
#include "UI/Browser/BrowserPalette.h"
#include "UI/Browser/BrowserStoreText.h"
#include "UI/Browser/GeneratedArtwork.h"
#include "UI/Foundation/UiGlyphs.h"

#include <cmath>

namespace orvane
{
namespace
{
/** The pane's sizes, normal or compact. */
struct Metrics
{
    // The two tables below fill these fields by position, so a field added, removed or moved here
    // needs the same change in both of them.
    int padding, title, titleGap, meta, sectionGap, smallGap, ratingHeight, ratingWidth;
    int loadRow, moreRow, exportRow, storeRow;
    int mediaShareDivisor, mediaMaximum, mediaInset;
    int artworkMinimum, artworkMaximum;
    int tagsHeader, editTagsWidth, chipReserve;
    int descriptionMinimum, descriptionMaximum, storeDescriptionMaximum;
    float titleFont, metaFont, tagsFont;
    int chipHeight;
};

// chipReserve and chipHeight belong together: the chip area is chipReserve - 5 high and rows are 5
// apart. Here 54 - 5 = 49 holds two rows (22 + 5 + 22); in the compact table 25 - 5 = 20 holds
// exactly one row of 20.
constexpr Metrics normalMetrics { 16, 34, 2, 17, 12, 8, 18, 108, 32, 28, 26, 30, 2, 200, 4, 110, 196, 18, 72, 54, 36, 84, 110, 29.0f, 13.0f, 12.0f, 22 };
constexpr Metrics compactMetrics { 12, 28, 1, 15, 7, 5, 16, 92, 28, 24, 22, 26, 3, 140, 2, 64, 120, 16, 64, 25, 26, 64, 70, 23.0f, 12.0f, 11.0f, 20 };

const Metrics& metricsFor (bool compact) noexcept
{
    return compact ? compactMetrics : normalMetrics;
}

/** Takes up to h of the rest and returns what was taken. */
int take (int& rest, int h) noexcept
{
    // The clamp keeps rest from going below zero and turns a negative h into 0. With rest = 10 and
    // h = 34 it returns 10 and leaves 0, so later sections of a short pane shrink to nothing
    // instead of overlapping.
    const auto taken = juce::jlimit (0, juce::jmax (0, rest), h);
    rest -= taken;
    return taken;
}

/** The chips of a tag list: sanitised, trimmed, non-empty, shown by label in capitals. */
void collectTagChips (const juce::StringArray& tags, bool marked, std::vector<std::pair<juce::String, bool>>& chips)
{
    // Appends to chips without clearing it, so the order of the calls is the order in which the
    // chips are drawn. Duplicate tags are kept.
    for (const auto& tag : tags)
        if (const auto key = sanitiseDisplayText (tag).trim().toLowerCase(); key.isNotEmpty())
            chips.emplace_back (getTagDisplayLabel (key).toUpperCase(), marked);
}

bool isEditableSource (PresetSourceType source) noexcept
{
    // Factory presets count as editable here: their description, rating and tags can be changed,
    // although updateActionButtons() disables SAVE for them.
    return source != PresetSourceType::Installed && source != PresetSourceType::StoreCatalog;
}
} // namespace

//==============================================================================
PresetDetailsPane::StaticProductArtwork::StaticProductArtwork()
{
    // The artwork is only a picture, so clicks go through to whatever lies beneath it.
    setInterceptsMouseClicks (false, false);
}

void PresetDetailsPane::StaticProductArtwork::setImage (const juce::Image& newImage, juce::RectanglePlacement newPlacement)
{
    image = newImage;
    placement = newPlacement;
    repaint();
}

void PresetDetailsPane::StaticProductArtwork::setStyle (juce::Colour primary, juce::Colour secondary, int iconNumber)
{
    // The style is what paint() falls back on when there is no valid image; an image already set
    // stays and wins.
    primaryColour = primary;
    secondaryColour = secondary;
    icon = iconNumber;
    styled = true;
    repaint();
}

void PresetDetailsPane::StaticProductArtwork::clearStyle()
{
    // Only the flag is dropped. The image is left alone, so a caller that wants an empty frame
    // must also set an empty image, as clear() does.
    styled = false;
    repaint();
}

void PresetDetailsPane::StaticProductArtwork::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();

    // A valid image replaces the styled drawing entirely. The opacity is set first because the
    // image is drawn with the context's current opacity.
    if (image.isValid())
    {
        g.setOpacity (1.0f);
        g.drawImageTransformed (image, placement.getTransformToFit (image.getBounds().toFloat(), bounds));
        return;
    }

    // With neither image nor style nothing is drawn, which lets the placeholder word painted by
    // the pane behind show through.
    if (! styled)
        return;

    g.setGradientFill (juce::ColourGradient (primaryColour, bounds.getTopLeft(), secondaryColour, bounds.getBottomRight(), false));
    g.fillRoundedRectangle (bounds, 6.0f);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x3d));
    g.fillRoundedRectangle (bounds.reduced (6.0f), 4.0f);
    drawUiGlyph (g, bounds.reduced (24.0f), icon, primaryColour.interpolatedWith (juce::Colours::white, 0.55f), 0.9f, 0.0);
}

//==============================================================================
PresetDetailsPane::PresetDetailsPane (std::unique_ptr<MediaPlayer> player)
    : video (player != nullptr ? std::move (player) : createPlatformMediaPlayer())
{
    // The entries hold references to the member buttons, so one loop can set up all of them. The
    // table is needed only while the constructor runs.
    struct Text
    {
        juce::TextButton& button;
        const char* text;
        const char* tooltip;
    };
    const Text texts[] {
        { buttons.load, "LOAD", "Load this preset into the synth" },
        { buttons.save, "SAVE", "Overwrite this preset with current settings" },
        { buttons.slotA, "SLOT A", "" },
        { buttons.slotB, "SLOT B", "" },
        { buttons.moreLikeThis, "MORE LIKE THIS", "" },
        { buttons.surpriseMe, "SURPRISE ME", "" },
        { buttons.exportPreset, "EXPORT", "Export this User preset as a .orvshare package" },
        { buttons.share, "SHARE", "Prepare this User preset for Community sharing" },
        { buttons.viewProduct, "VIEW PRODUCT", "Open this product's Fernquartz page." },
        { buttons.liveDna, "LIVE DNA", "Run this Forge model's live DNA visualization on request." },
        { buttons.playVideo, "PLAY VIDEO", "Play this product video. Video audio is muted inside ORVANE." },
        { buttons.cover, "COVER", "" },
        { buttons.editTags, "EDIT TAGS", "" },
    };

    for (const auto& t : texts)
    {
        t.button.setButtonText (t.text);
        t.button.setTooltip (t.tooltip);
        t.button.setColour (juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
        t.button.setMouseCursor (juce::MouseCursor::PointingHandCursor);
        addAndMakeVisible (t.button);

        // EDIT TAGS is handled by its own onClick below, so it is kept out of buttonClicked().
        if (&t.button != &buttons.editTags)
            t.button.addListener (this);
    }

    buttons.editTags.onClick = [this] { showTagEditor(); };

    // The cast brings playVideo, which has its own button type, to the pointer type of the others;
    // a braced list in a range loop needs a single type.
    for (auto* hidden : { &buttons.viewProduct, &buttons.liveDna, static_cast<juce::TextButton*> (&buttons.playVideo), &buttons.cover,
                          &buttons.exportPreset, &buttons.share })
        hidden->setVisible (false);

    description.setMultiLine (true, true);
    description.setReturnKeyStartsNewLine (true);
    description.setFont (makeBrowserFont (14.5f, false, 0.0f));
    description.setIndents (6, 4);
    // Leaving the editor is what saves the text; there is no separate confirm step.
    description.onFocusLost = [this] { commitDescription(); };
    addAndMakeVisible (description);

    // The new value goes into the pane's record before the owner is told, so the record passed on
    // already holds it. A record that can't be loaded is left unchanged.
    rating.onRatingChanged = [this] (int newRating) {
        if (! preset.isLoadable())
            return;

        preset.rating = newRating;

        if (onMetadataEdited)
            onMetadataEdited (preset);
    };
    addAndMakeVisible (rating);
    // The media components are added hidden, since none of them has anything to show until a
    // record is chosen.
    addChildComponent (artwork);

    // The player is used without a null check from here on, which is why the constructor creates a
    // platform player when none is passed in.
    auto& view = video->getView();
    view.setInterceptsMouseClicks (false, false);
    addChildComponent (view);
    visualiser.setInterceptsMouseClicks (false, false);
    visualiser.setWaveformResolution (0);
    visualiser.setDisplayMode (1);
    addChildComponent (visualiser);

    // PLAY VIDEO sits over the media frame.
    buttons.playVideo.toFront (false);

    // Comes last because it styles every button and the description, and updates button visibility
    // for the current record.
    applyPalette();
}

PresetDetailsPane::~PresetDetailsPane()
{
    // Cleared first, so that losing focus during teardown can't commit text and call back into the
    // owner.
    description.onFocusLost = nullptr;

    if (mediaState != MediaState::closed)
    {
        // The request id and the state are changed before closeMedia(), so code that runs during
        // the call already finds the media marked as closed.
        mediaRequestId = nextRequestId (mediaRequestId);
        pendingStopRequestId = 0;
        stopPending = true;
        mediaKind = MediaKind::none;
        mediaState = MediaState::closed;
        closeMedia();
        video->getView().setVisible (false);
    }

    artworkRequestId = nextRequestId (artworkRequestId);
    // Running jobs are told to stop and waited for, up to artworkPoolWaitMs, before the members
    // are destroyed.
    artworkPool.removeAllJobs (true, artworkPoolWaitMs);
}

bool PresetDetailsPane::isStoreProduct() const
{
    // Both parts are needed: a store row without a product id is not treated as a product and has
    // to be loadable to show any content.
    return preset.source == PresetSourceType::StoreCatalog && preset.productId.isNotEmpty();
}

bool PresetDetailsPane::hasContent() const
{
    return isStoreProduct() || preset.isLoadable();
}

bool PresetDetailsPane::findsOwnedPack() const
{
    // Decides whether a store row gets the OPEN PACK button. The answer is yes only when the
    // catalogue finds the product, lists it as a preset pack and gives it a pack id. Without a
    // catalogue or product id it is no.
    if (preset.productId.isEmpty() || storeCatalogue == nullptr)
        return false;

    const auto* product = storeCatalogue->findProduct (preset.productId);
    return product != nullptr && product->getMetadata().type == store::ProductKind::PresetPack
        && product->getMetadata().catalogPackId.isNotEmpty();
}

//==============================================================================
void PresetDetailsPane::setPreset (const PresetInfo& newPreset)
{
    // A change broadcast can re-select the shown row while the user types: what was typed
    // belongs to the shown record and is committed before the record is replaced.
    const auto sameRow = makePresetRowKey (newPreset) == makePresetRowKey (preset);
    // The text and the flag are both taken now, because the check compares the editor with the old
    // record and setText() below overwrites the editor.
    const auto typed = description.getText();
    const auto hadTypedText = hasTypedDescription();

    if (hadTypedText)
        commitDescription();

    // Playback and artwork work belong to the old record, so both are stopped before it is
    // replaced.
    stopMedia();
    cancelArtworkJobs();
    preset = newPreset;

    // The incoming copy may be older than the edit just committed. If "Warm pad" was typed over
    // "Pad" and the same row arrives still saying "Pad", the pane keeps "Warm pad".
    if (hadTypedText && sameRow && preset.isLoadable())
        preset.description = typed;

    // Everything derived from the previous product is reset before chooseArtwork() looks at the
    // new record.
    productMatched = false;
    media = {};
    artwork.clearStyle();

    // The editor gets the sanitised text while the record keeps its own, which is why
    // hasTypedDescription() compares against both.
    description.setText (sanitiseDisplayText (preset.description), juce::dontSendNotification);
    rating.setRating ((int) preset.rating);

    // applyDescriptionStyle() has to follow setReadOnly() and setText(): it picks the box style
    // from the read-only state and recolours the text already in the editor.
    const auto editable = isEditableSource (preset.source);
    description.setReadOnly (! editable);
    rating.setInterceptsMouseClicks (editable, editable);
    applyDescriptionStyle();
    buttons.editTags.setVisible (editable);

    // The order matters. Artwork and buttons settle what is visible, and resized() then gives
    // space according to that, for example a media frame only when a product matched or artwork is
    // showing.
    chooseArtwork();
    updateActionButtons();
    updateMediaButtons();
    resized();
    repaint();
}

void PresetDetailsPane::clear()
{
    stopMedia();
    cancelArtworkJobs();
    // From here on hasContent() answers for an empty record, so the button update and the layout
    // below must come after this line.
    preset = PresetInfo();
    productMatched = false;
    media = {};
    description.setText ({}, juce::dontSendNotification);
    description.setReadOnly (false);
    rating.setRating (0);
    rating.setInterceptsMouseClicks (true, true);
    buttons.editTags.setVisible (false);
    artwork.clearStyle();
    // setImage() always sets a placement too, so the current one is passed back to keep it.
    artwork.setImage ({}, artwork.getPlacement());
    artwork.setVisible (false);
    applyDescriptionStyle();
    updateActionButtons();
    resized();
    repaint();
}

void PresetDetailsPane::setCompact (bool shouldBeCompact)
{
    // Setting the same mode again costs no layout. A real change needs only the flag and a new
    // layout, since sizes are looked up through metricsFor() each time.
    if (compact == shouldBeCompact)
        return;

    compact = shouldBeCompact;
    resized();
    repaint();
}

//==============================================================================
void PresetDetailsPane::applyPalette()
{
    // Colours are copied into the buttons and the editor, so this must run again whenever the
    // palette changes.
    const auto& p = getBrowserPalette();
    const auto none = juce::Colours::transparentBlack;
    // In a light palette the LOAD text is the highlight colour darkened to 80% per channel (1.0
    // becomes 0.8) with its alpha kept; a dark palette uses the normal text colour.
    const auto loadText = p.isLight ? juce::Colour::fromFloatRGBA (p.highlight.getFloatRed() * 0.8f, p.highlight.getFloatGreen() * 0.8f,
                                                                    p.highlight.getFloatBlue() * 0.8f, p.highlight.getFloatAlpha())
                                    : p.text;

    styleBrowserButton (buttons.load, BrowserRoles::solid, withAlphaByte (p.highlight, 0x33), loadText, withAlphaByte (p.highlight, 0xd9));
    styleBrowserButton (buttons.save, BrowserRoles::outline, none, juce::Colours::orange.withSaturation (0.8f), none);

    for (auto* b : { &buttons.slotA, &buttons.slotB, &buttons.moreLikeThis, &buttons.surpriseMe })
        styleBrowserButton (*b, BrowserRoles::outline, none, p.accent, none);

    styleBrowserButton (buttons.exportPreset, BrowserRoles::ghost, none, p.accent, none);
    styleBrowserButton (buttons.share, BrowserRoles::ghost, none, p.accent, none);
    styleBrowserButton (buttons.viewProduct, BrowserRoles::outline, withAlphaByte (p.accentSoft, 0x2e), p.accent, none);
    styleBrowserButton (buttons.liveDna, BrowserRoles::outline, withAlphaByte (p.accentSoft, 0x24), p.accent, none);
    styleBrowserButton (buttons.cover, BrowserRoles::outline, withAlphaByte (juce::Colours::black, 0xad),
                        withAlphaByte (juce::Colours::white, 0xe0), none);
    styleBrowserButton (buttons.editTags, BrowserRoles::ghost, none, withAlphaByte (p.accent, 0xe6), none);

    // The buttons stand on the card, and their texts are drawn to read there.
    for (auto* b : { &buttons.load, &buttons.save, &buttons.slotA, &buttons.slotB, &buttons.moreLikeThis, &buttons.surpriseMe,
                     &buttons.exportPreset, &buttons.share, &buttons.viewProduct, &buttons.liveDna, &buttons.editTags })
        setBrowserGround (*b, getCardGround (p));

    buttons.playVideo.setColour (juce::TextButton::buttonColourId, withAlphaByte (juce::Colours::black, 0xb8));
    buttons.playVideo.setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xd1ff8c00));
    buttons.playVideo.setColour (juce::TextButton::textColourOffId, juce::Colours::white);
    buttons.playVideo.setColour (juce::TextButton::textColourOnId, juce::Colours::white);

    applyDescriptionStyle();
    // Runs after the styling above because it sets the SHARE text colours again for User presets,
    // from the same palette.
    updateActionButtons();
    repaint();
}

void PresetDetailsPane::applyDescriptionStyle()
{
    const auto& p = getBrowserPalette();
    const auto none = juce::Colours::transparentBlack;

    // Text that can't be edited is shown without a box, so it reads as part of the card.
    const auto plain = isStoreProduct() || description.isReadOnly() || ! description.isEnabled();
    const auto face = p.isLight ? p.panel.brighter (0.12f) : withAlphaByte (juce::Colours::white, 6);
    // This is the colour that really ends up behind the text. The editable face can be nearly
    // transparent, so it is laid over the card colour before the contrast is worked out.
    const auto ground = plain ? getCardGround (p) : getCardGround (p).overlaidWith (face);
    const auto font = description.getFont();
    const auto text = holdTextContrast (p.textMuted.brighter (0.15f), ground, font);

    description.setTextToShowWhenEmpty ("Add a description...", holdTextContrast (p.textDim, ground, font));

    if (plain)
    {
        description.setColour (juce::TextEditor::backgroundColourId, none);
        description.setColour (juce::TextEditor::outlineColourId, none);
        description.setColour (juce::TextEditor::focusedOutlineColourId, none);
    }
    else
    {
        description.setColour (juce::TextEditor::backgroundColourId, face);
        description.setColour (juce::TextEditor::outlineColourId,
                               p.isLight ? withAlphaByte (p.outline, 0x73) : withAlphaByte (p.cardOutline, 0x8c));
        description.setColour (juce::TextEditor::focusedOutlineColourId, withAlphaByte (p.accent, 0x80));
    }

    description.setColour (juce::TextEditor::highlightColourId, p.accentSoft);
    description.setColour (juce::TextEditor::textColourId, text);
    description.setColour (juce::CaretComponent::caretColourId, p.accent);
    // Setting textColourId affects only text inserted later, so the text already in the editor is
    // recoloured here.
    description.applyColourToAllText (text, true);
}

void PresetDetailsPane::updateActionButtons()
{
    auto& b = buttons;
    juce::TextButton* const library[] { &b.load, &b.save, &b.slotA, &b.slotB, &b.moreLikeThis, &b.surpriseMe, &b.exportPreset, &b.share,
                                        &b.editTags };
    juce::TextButton* const store[] { &b.viewProduct, &b.liveDna, &b.playVideo, &b.cover };
    // Takes Component pointers rather than buttons so that the rating can be listed along with
    // them.
    const auto show = [] (std::initializer_list<juce::Component*> components, bool visible) {
        for (auto* c : components)
            c->setVisible (visible);
    };

    // Each path below sets visibility both ways, because the same widgets are reused for every
    // record and keep the state of the previous one.
    if (! hasContent())
    {
        for (auto* button : library)
            button->setVisible (false);

        for (auto* button : store)
            button->setVisible (false);

        rating.setVisible (false);
        return;
    }

    if (preset.source == PresetSourceType::StoreCatalog)
    {
        // The LOAD button doubles as OPEN PACK for store rows and is hidden when there is no pack
        // to open. Its text and tooltip are set back in the library path further down.
        const auto openPack = findsOwnedPack();
        b.load.setButtonText (openPack ? "OPEN PACK" : "LOAD");
        b.load.setTooltip (openPack ? "Open this owned preset pack" : "Load this preset into the synth");
        b.load.setVisible (openPack);
        show ({ &b.save, &b.slotA, &b.slotB, &b.moreLikeThis, &b.surpriseMe, &b.exportPreset, &b.share, &b.editTags, &rating }, false);

        updateMediaButtons();
        return;
    }

    b.load.setButtonText ("LOAD");
    b.load.setTooltip ("Load this preset into the synth");
    rating.setVisible (true);

    for (auto* button : store)
        button->setVisible (false);

    // Installed presets can be loaded but not changed: LOAD is the only button left, and the
    // rating stays visible although setPreset() stops it from taking clicks.
    if (preset.source == PresetSourceType::Installed)
    {
        b.load.setVisible (true);
        show ({ &b.save, &b.slotA, &b.slotB, &b.moreLikeThis, &b.surpriseMe, &b.exportPreset, &b.share, &b.editTags }, false);
        return;
    }

    show ({ &b.load, &b.slotA, &b.slotB, &b.moreLikeThis, &b.surpriseMe, &b.editTags, &b.save }, true);
    // Factory presets keep SAVE in its place but dimmed and disabled, so the button row looks the
    // same for all editable records.
    const auto saveEnabled = preset.source != PresetSourceType::Factory;
    b.save.setEnabled (saveEnabled);
    b.save.setAlpha (saveEnabled ? 1.0f : 0.3f);

    const auto isUser = preset.source == PresetSourceType::User;
    // Export needs the preset's file on disk. This is checked only when the buttons are updated,
    // so a file that appears or vanishes later shows up at the next update.
    const auto fileExists = preset.file.existsAsFile();
    b.exportPreset.setVisible (isUser);
    b.exportPreset.setEnabled (fileExists);
    b.exportPreset.setAlpha (fileExists ? 1.0f : 0.35f);
    b.share.setVisible (isUser);
    b.share.setEnabled (true);
    b.share.setAlpha (1.0f);
    b.share.setTooltip ("Prepare this User preset for Community sharing");
    b.share.setColour (juce::TextButton::textColourOffId, getBrowserPalette().accent);
    b.share.setColour (juce::TextButton::textColourOnId, getBrowserPalette().accent);
}

//==============================================================================
void PresetDetailsPane::buttonClicked (juce::Button* clicked)
{
    if (! hasContent())
        return;

    // Callbacks are optional. They receive a reference to the pane's own record, so one that calls
    // setPreset() or clear() changes the very object it was handed and should copy what it still
    // needs first.
    const auto call = [this] (const std::function<void (const PresetInfo&)>& callback) {
        if (callback)
            callback (preset);
    };
    auto& b = buttons;

    // OPEN PACK arrives here too, since it is the same button; the receiver can tell the cases
    // apart by the record's source.
    if (clicked == &b.load)
        call (onLoadPreset);
    else if (clicked == &b.save)
        call (onOverwritePreset);
    else if (clicked == &b.slotA || clicked == &b.slotB)
    {
        if (onSendToSlot)
            onSendToSlot (preset, clicked == &b.slotA ? ABSlot::A : ABSlot::B);
    }
    else if (clicked == &b.moreLikeThis)
        call (onMoreLikeThis);
    else if (clicked == &b.surpriseMe)
    {
        if (onSurpriseMe)
            onSurpriseMe();
    }
    else if (clicked == &b.exportPreset)
        call (onExportPreset);
    else if (clicked == &b.share)
        call (onSharePreset);
    else if (clicked == &b.viewProduct)
        call (onViewProduct);
    else if (clicked == &b.playVideo)
        playVideo();
    else if (clicked == &b.cover)
        stopMedia();
    else if (clicked == &b.liveDna)
        startLiveDna();
}

bool PresetDetailsPane::hasTypedDescription() const
{
    // The editor shows the description without control characters: that alone is no edit.
    const auto text = description.getText();
    // Text that matches either form counts as unedited, so merely focusing and leaving the field
    // doesn't replace the stored description with its sanitised form.
    return ! description.isReadOnly() && text != preset.description && text != sanitiseDisplayText (preset.description);
}

void PresetDetailsPane::commitDescription()
{
    if (! preset.isLoadable() || description.isReadOnly())
        return;

    if (! hasTypedDescription())
        return;

    const auto text = description.getText();

    // Stored before the callback runs. If the owner answers by calling setPreset(), the commit
    // there finds the editor equal to the record and does not report the edit a second time.
    preset.description = text;

    if (onMetadataEdited)
        onMetadataEdited (preset);
}

//==============================================================================
juce::PopupMenu PresetDetailsPane::createTagEditorMenu()
{
    // An empty menu is the sign for "nothing to edit"; showTagEditor() checks the item count and
    // then opens nothing.
    if (! preset.isLoadable())
        return {};

    // The items remember which record they were made for: a menu left open while the pane
    // moved on to another record edits nothing.
    return makeTagEditorMenu (preset.tags, [safe = juce::Component::SafePointer<PresetDetailsPane> (this),
                                            shownKey = makePresetRowKey (preset)] (TagListKind kind, const juce::String& key) {
        // The safe pointer turns null when the pane is deleted, so an item chosen after that does
        // nothing.
        if (safe != nullptr)
            safe->toggleTagOf (shownKey, kind, key);
    });
}

void PresetDetailsPane::showTagEditor()
{
    auto menu = createTagEditorMenu();

    if (menu.getNumItems() == 0)
        return;

    // The menu opens without blocking, so the pane may change record or be deleted meanwhile. The
    // deletion check closes the menu if the pane goes away.
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&buttons.editTags).withDeletionCheck (*this), [] (int) {});
}

void PresetDetailsPane::toggleTagOf (const juce::String& shownKey, TagListKind kind, const juce::String& tagKey)
{
    // The key is compared at the moment of the click, not when the menu was opened, which is what
    // ties the edit to the record the user saw.
    if (shownKey != makePresetRowKey (preset) || ! preset.isLoadable())
        return;

    toggleTag (getTagList (preset.tags, kind), tagKey);

    if (onMetadataEdited)
        onMetadataEdited (preset);

    // The chips are painted, not components, so a repaint is enough to show the change.
    repaint();
}

//==============================================================================
void PresetDetailsPane::hideMediaComponents()
{
    // Only the bounds are emptied. Visibility is left as it is, because other methods read it to
    // decide what is shown.
    layout.mediaFrame = {};
    artwork.setBounds ({});
    video->getView().setBounds ({});
    visualiser.setBounds ({});
    buttons.playVideo.setBounds ({});
    buttons.cover.setBounds ({});
}

void PresetDetailsPane::layOutMediaComponents (juce::Rectangle<int> inner)
{
    artwork.setBounds (inner);
    video->getView().setBounds (inner);
    visualiser.setBounds (inner);
    // The round figure is the frame width less 20, held between 44 and 56: a width of 300 gives
    // 56, 70 gives 50 and 40 gives 44.
    const auto side = juce::jlimit (44, 56, inner.getWidth() - 20);
    buttons.playVideo.setBounds (juce::Rectangle<int> (side, side).withCentre (inner.getCentre()));
    // COVER is not part of the frame. layOutStoreProduct() places it in the row below, after this
    // call.
    buttons.cover.setBounds ({});
}

void PresetDetailsPane::layOutMediaFrame (int& y, int& rest)
{
    const auto& m = metricsFor (compact);
    const auto w = juce::jmax (0, getWidth() - 2 * m.padding);

    // The frame gets a share of the remaining height up to a maximum. With normal sizes and rest =
    // 500 the half would be 250, so it is capped at 200 and 300 remain.
    layout.mediaFrame = { m.padding, y, w, take (rest, juce::jmin (rest / m.mediaShareDivisor, m.mediaMaximum)) };
    // The inset is limited to half of each side so that a very small frame shrinks to an empty
    // area: a height of 6 allows an inset of 3, not 4.
    const auto inner = layout.mediaFrame.reduced (juce::jmin (m.mediaInset, layout.mediaFrame.getWidth() / 2),
                                                  juce::jmin (m.mediaInset, layout.mediaFrame.getHeight() / 2));
    layOutMediaComponents (inner);
    y = layout.mediaFrame.getBottom();
}

void PresetDetailsPane::resized()
{
    const auto& m = metricsFor (compact);
    // Areas that the new layout doesn't set stay empty, and paint() skips empty areas.
    layout = {};

    if (! hasContent())
    {
        description.setBounds ({});
        rating.setBounds ({});
        buttons.editTags.setBounds ({});
        hideMediaComponents();
        return;
    }

    const auto w = juce::jmax (0, getWidth() - 2 * m.padding);
    // In a pane taller than its padding, y + rest is the bottom edge of the free space, as y moves
    // down by what rest gives up. At height 600 with normal sizes rest starts at 568; after title,
    // meta and gaps y is 81 and rest is 503, and 81 + 503 = 600 - 16.
    auto rest = juce::jmax (0, getHeight() - 2 * m.padding);
    auto y = m.padding;

    layout.title = { m.padding, y, w, take (rest, m.title) };
    y = layout.title.getBottom() + take (rest, m.titleGap);
    layout.meta = { m.padding, y, w, take (rest, m.meta) };
    y = layout.meta.getBottom() + take (rest, m.sectionGap);

    if (isStoreProduct())
        layOutStoreProduct (y, rest);
    else
        layOutLibraryRecord (y, rest);
}

void PresetDetailsPane::layOutLibraryRecord (int& y, int& rest)
{
    const auto& m = metricsFor (compact);
    auto& b = buttons;
    const auto x = m.padding;
    const auto w = juce::jmax (0, getWidth() - 2 * m.padding);

    // Two buttons side by side: the first about half the width, the second after a gap.
    const auto pair = [&] (juce::Button& first, juce::Button& second, int top, int h) {
        // With w = 268 this gives 131, a gap of 6 and 131. The second button takes whatever is
        // left, so an odd pixel goes to it.
        const auto firstWidth = juce::jlimit (0, w, w / 2 - 3);
        const auto gap = juce::jmin (6, w - firstWidth);
        first.setBounds (x, top, firstWidth, h);
        second.setBounds (x + firstWidth + gap, top, w - firstWidth - gap, h);
    };

    // The button rows stack upwards from the bottom edge.
    if (b.exportPreset.isVisible() || b.share.isVisible())
    {
        // Taking from rest without moving y shortens the free space from below, so y + rest is
        // then the top of the row just taken. With y = 81 and rest = 503 a row of 26 leaves 477
        // and starts at 558, ending at 584.
        const auto h = take (rest, m.exportRow);
        pair (b.exportPreset, b.share, y + rest, h);
        take (rest, m.smallGap - 2);
    }
    else
    {
        b.exportPreset.setBounds ({});
        b.share.setBounds ({});
    }

    {
        // This row is reserved even when its buttons are hidden, as for Installed presets, so LOAD
        // sits at the same height as for Factory ones.
        const auto h = take (rest, m.moreRow);
        pair (b.moreLikeThis, b.surpriseMe, y + rest, h);
        take (rest, m.smallGap - 2);
    }

    {
        const auto h = take (rest, m.loadRow);
        const auto top = y + rest;
        // The 18 is three gaps of 6. With w = 268 a unit is 250 / 9 = 27: SAVE and both slots get
        // 54 each and LOAD gets 268 - 162 - 18 = 88, which is three units plus the rounding
        // remainder. In a very narrow pane the unit can turn negative, and place() clamps the
        // widths to 0.
        const auto unit = (w - 18) / 9;
        auto left = w;
        auto at = x;
        const auto place = [&] (juce::Button& button, int width) {
            width = juce::jlimit (0, left, width);
            button.setBounds (at, top, width, h);
            at += width;
            left -= width;
        };
        const auto gap = [&] {
            const auto g = juce::jmin (6, left);
            at += g;
            left -= g;
        };

        place (b.load, w - 6 * unit - 18);
        gap();
        place (b.save, 2 * unit);
        gap();
        place (b.slotA, 2 * unit);
        gap();
        // The last button takes all that is left, so the row ends exactly at the right edge.
        place (b.slotB, left);
        take (rest, m.sectionGap);
    }

    if (productMatched || artwork.isVisible())
    {
        layOutMediaFrame (y, rest);
        y += take (rest, m.sectionGap);
    }
    else
    {
        hideMediaComponents();

        if (preset.isLoadable())
        {
            // Without media, generated artwork fills 46% of the remaining height within its
            // limits: rest = 393 gives 181, which lies between 110 and 196.
            const auto h = juce::jlimit (m.artworkMinimum, m.artworkMaximum, (int) std::lround (rest * 0.46));
            layout.generatedArtwork = { x, y, w, take (rest, h) };
            y = layout.generatedArtwork.getBottom() + take (rest, m.sectionGap);
        }
    }

    rating.setBounds (x, y, juce::jmin (w, m.ratingWidth), take (rest, m.ratingHeight));
    y = rating.getBottom() + take (rest, m.smallGap);

    // Leaves room for what follows the description: a small gap, the tags header, 4 pixels and a
    // chip area of chipReserve - 5. The 4 and the -5 add up to the + 1. With normal sizes that is
    // 8 + 18 + 4 + 49 = 79, so rest = 174 offers 95 and the description takes its maximum of 84.
    // If less than the minimum is offered, the tags give way.
    const auto avail = rest - m.tagsHeader - m.chipReserve - m.smallGap + 1;
    description.setBounds (x, y, w, take (rest, juce::jlimit (m.descriptionMinimum, m.descriptionMaximum, avail)));
    y = description.getBottom() + take (rest, m.smallGap);

    layout.tagsHeader = { x, y, w, take (rest, m.tagsHeader) };
    b.editTags.setBounds (x + w - m.editTagsWidth, y, m.editTagsWidth, layout.tagsHeader.getHeight());
    y = layout.tagsHeader.getBottom() + take (rest, 4);
    layout.tagChips = { x, y, w, juce::jmin (rest, m.chipReserve - 5) };
}

void PresetDetailsPane::layOutStoreProduct (int& y, int& rest)
{
    const auto& m = metricsFor (compact);
    auto& b = buttons;
    const auto x = m.padding;
    const auto w = juce::jmax (0, getWidth() - 2 * m.padding);

    if (productMatched || artwork.isVisible())
    {
        layOutMediaFrame (y, rest);
        y += take (rest, m.smallGap);
    }
    else
    {
        hideMediaComponents();
    }

    if (b.cover.isVisible() || b.liveDna.isVisible())
    {
        const auto h = take (rest, m.storeRow);

        if (b.cover.isVisible() && b.liveDna.isVisible())
        {
            // When both buttons show they share the row in halves with a gap of 6; a single one
            // keeps its own fixed width at the left edge instead.
            const auto coverWidth = juce::jlimit (0, w, w / 2 - 3);
            const auto gap = juce::jmin (6, w - coverWidth);
            b.cover.setBounds (x, y, coverWidth, h);
            b.liveDna.setBounds (x + coverWidth + gap, y, w - coverWidth - gap, h);
        }
        else
        {
            b.cover.setBounds (x, y, b.cover.isVisible() ? juce::jmin (w, 84) : 0, b.cover.isVisible() ? h : 0);
            b.liveDna.setBounds (x, y, b.liveDna.isVisible() ? juce::jmin (w, 118) : 0, b.liveDna.isVisible() ? h : 0);
        }

        y += h + take (rest, m.smallGap);
    }
    else
    {
        b.cover.setBounds ({});
        b.liveDna.setBounds ({});
    }

    b.viewProduct.setBounds (x, y, w, take (rest, m.storeRow));
    y = b.viewProduct.getBottom() + take (rest, m.smallGap);

    if (b.load.isVisible())
    {
        // LOAD is visible for a product only as OPEN PACK, and takes a row of its own only then.
        b.load.setBounds (x, y, w, take (rest, m.storeRow));
        y = b.load.getBottom();
    }
    else
    {
        b.load.setBounds ({});
    }

    y += take (rest, m.sectionGap);
    description.setBounds (x, y, w, take (rest, m.storeDescriptionMaximum));

    // Library widgets may still have bounds from the last library record, so they are emptied.
    // LOAD is not in the list because it was handled above.
    for (auto* c : std::initializer_list<juce::Component*> { &rating, &b.editTags, &b.save, &b.slotA, &b.slotB, &b.moreLikeThis,
                                                             &b.surpriseMe, &b.exportPreset, &b.share })
        c->setBounds ({});
}

//==============================================================================
void PresetDetailsPane::paint (juce::Graphics& g)
{
    const auto& p = getBrowserPalette();
    const auto& m = metricsFor (compact);
    drawBrowserCard (g, getLocalBounds().toFloat(), false);

    if (! hasContent())
        return;

    const auto store = isStoreProduct();
    const auto name = sanitiseDisplayText (preset.name);
    const auto author = sanitiseDisplayText (preset.author);
    const auto category = sanitiseDisplayText (preset.packId);

    if (auto r = layout.title; ! r.isEmpty())
    {
        if (preset.favorite && ! store)
        {
            // The heart's strip and a gap of 4 are cut from the title area before the name is
            // drawn, so a long name can't run beneath it.
            const auto heartWidth = juce::jmin (22, r.getWidth());
            const auto heartArea = r.removeFromRight (heartWidth);
            drawFavouriteHeart (g, juce::Rectangle<float> (15.0f, 14.0f).withCentre (heartArea.toFloat().getCentre()), true, p.highlight);
            r.removeFromRight (juce::jmin (4, r.getWidth()));
        }

        g.setColour (p.text);
        g.setFont (makeBrowserFont (m.titleFont, false, 0.05f));
        // A name that is too long is first squeezed to no less than 85% of its width and then
        // shortened with an ellipsis.
        g.drawFittedText (name, r, juce::Justification::centredLeft, 1, 0.85f);
    }

    if (! layout.meta.isEmpty())
    {
        // Joins author and pack id, with the separator only when both exist. Author "Studio" and
        // pack "Drift" give "STUDIO  |  DRIFT"; if the two differ only in case, the name appears
        // once.
        auto meta = author.toUpperCase();

        if (category.isNotEmpty() && ! category.equalsIgnoreCase (author))
        {
            if (author.isNotEmpty())
                meta << (store ? "  /  " : "  |  ");

            meta << category.toUpperCase();
        }

        const auto font = makeBrowserFont (m.metaFont, true, 0.12f);
        g.setColour (holdTextContrast (p.textMuted, getCardGround (p), font));
        g.setFont (font);
        g.drawText (sanitiseDisplayText (meta), layout.meta, juce::Justification::centredLeft, true);
    }

    if (! layout.mediaFrame.isEmpty() && (productMatched || artwork.isVisible()))
    {
        // The pane paints before its children, so this frame lies behind the artwork, the video
        // and the visualiser.
        const auto frame = layout.mediaFrame.toFloat();
        g.setColour (juce::Colour (0xff070c11));
        g.fillRoundedRectangle (frame, 6.0f);
        g.setColour (p.cardOutline.brighter (0.3f));
        g.drawRoundedRectangle (frame.reduced (0.5f), 6.0f, 1.0f);

        // This is the case in which the artwork component draws nothing itself, so the placeholder
        // painted here stays visible.
        if (artwork.isVisible() && artwork.getImage().isNull() && ! artwork.hasStyle())
        {
            g.setColour (withAlphaByte (juce::Colours::white, 10));
            g.fillRoundedRectangle (artwork.getBounds().toFloat(), 6.0f);
            g.setColour (withAlphaByte (p.textMuted, 0x38));
            g.setFont (makeBrowserFont (22.0f, true, 0.4f));
            g.drawText ("ORVANE", artwork.getBounds(), juce::Justification::centred, false);
        }
    }

    if (! layout.generatedArtwork.isEmpty())
        drawGeneratedArtwork (g, layout.generatedArtwork.toFloat(), makeGeneratedArtworkStyle (preset), 1.0f);

    if (! store && ! layout.tagsHeader.isEmpty())
    {
        const auto font = makeBrowserFont (m.tagsFont, true, 0.16f);
        const auto header = layout.tagsHeader;
        g.setColour (holdTextContrast (p.textDim.brighter (0.15f), getCardGround (p), font));
        g.setFont (font);
        g.drawText ("TAGS", header, juce::Justification::centredLeft, false);

        // The rule runs from 10 pixels after the measured word to 8 before EDIT TAGS, or to the
        // edge when that button is hidden. In a narrow pane no room may remain, and the line is
        // then left out.
        const auto lineStart = (float) header.getX() + measureTextExtent (font, "TAGS") + 10.0f;
        const auto lineEnd = (float) (buttons.editTags.isVisible() ? buttons.editTags.getX() - 8 : header.getRight());

        if (lineEnd > lineStart)
        {
            // The alpha is raised by 1.8 and capped before the cast, which would otherwise wrap
            // around: 100 becomes 180, while 200 would be 360 and becomes 255.
            g.setColour (p.separator.withAlpha ((juce::uint8) juce::jmin (255, (int) (p.separator.getAlpha() * 1.8f))));
            g.drawHorizontalLine (header.getCentreY(), lineStart, lineEnd);
        }

        paintTagChips (g);
    }
}

void PresetDetailsPane::paintTagChips (juce::Graphics& g) const
{
    const auto area = layout.tagChips;

    if (area.isEmpty())
        return;

    const auto& p = getBrowserPalette();
    const auto& m = metricsFor (compact);
    const auto font = makeBrowserFont (m.tagsFont, true, 0.06f);
    const auto card = getCardGround (p);
    std::vector<std::pair<juce::String, bool>> chips;
    // Type tags come first and are the marked ones, so they are the last to be dropped when space
    // runs out.
    collectTagChips (preset.tags.type, true, chips);
    collectTagChips (preset.tags.genre, false, chips);
    collectTagChips (preset.tags.character, false, chips);

    g.setFont (font);

    if (chips.empty())
    {
        g.setColour (holdTextContrast (p.textDim, card, font));
        g.drawText ("No tags yet", area.withHeight (m.chipHeight), juce::Justification::centredLeft, false);
        return;
    }

    auto x = area.getX();
    auto y = area.getY();

    for (const auto& [label, marked] : chips)
    {
        // The 20 is the padding, 10 on each side of the centred label.
        const auto w = (int) std::lround (measureTextExtent (font, label)) + 20;

        // A chip wraps only if it isn't the first in its row. One wider than the whole area
        // therefore stays where it is and is cut to the area's width below, instead of leaving an
        // empty row.
        if (x + w > area.getRight() && x != area.getX())
        {
            x = area.getX();
            y += m.chipHeight + 5;
        }

        // Chips that would start a row too many are not drawn at all. In a normal area of 49 the
        // second row starts at 27 and ends at 49, which fits; a third would end at 76.
        if (y + m.chipHeight > area.getBottom() + 1)
            break;

        const auto chip = juce::Rectangle<int> (x, y, juce::jmin (w, area.getWidth()), m.chipHeight).toFloat();
        const auto base = marked ? p.highlight : p.accent;
        const auto corner = chip.getHeight() * 0.5f;
        const auto fill = base.withAlpha (marked ? 0.16f : 0.07f);
        g.setColour (fill);
        g.fillRoundedRectangle (chip, corner);
        g.setColour (base.withAlpha (marked ? 0.75f : 0.45f));
        g.drawRoundedRectangle (chip.reduced (0.5f), corner - 0.5f, 1.0f);
        const auto text = marked ? base.brighter (0.2f) : withAlphaByte (p.text, 0xdb);
        // The contrast is measured against the chip's translucent fill laid over the card, since
        // that is what the label stands on.
        g.setColour (holdTextContrast (text, card.overlaidWith (fill), font));
        g.drawText (label, chip, juce::Justification::centred, true);
        x += w + 6;
    }
}

} // namespace orvane
