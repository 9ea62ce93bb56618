/*
 * Shows store products as a scrolling column of cards and reports clicks through callbacks: a
 * press on a card selects it, its button asks for the product page. Setting the products builds
 * and stacks the cards; resizing then fits their width. Pictures are requested only for cards in
 * view, whenever the list, the size or the scroll position changes. A picture travels from a local
 * file or the cache through a decode job on the pane's pool back to its card, where a weak
 * reference and a generation number drop results that come too late.
 */
#include "UI/Browser/StoreShelfPane.h"

#include "UI/Browser/BrowserPainters.h"
#include "UI/Browser/BrowserPalette.h"
#include "UI/Browser/BrowserStoreText.h"
#include "UI/Browser/StoreArtworkLoadJob.h"
#include "UI/Browser/StoreCardPainting.h"

namespace orvane
{
namespace
{
    const juce::String presetsSuffix { " presets" };

    constexpr float cardCorner = 7.0f;
    constexpr int actionHeight = 26;
} // namespace

PresetInfo makePresetInfoFromProduct (const store::ProductMetadata& metadata)
{
    PresetInfo record;
    record.source = PresetSourceType::StoreCatalog;
    // The packId field carries the shelf label here; the product's own id goes into productId.
    record.packId = store::getProductShelfLabel (metadata.type);
    record.name = metadata.name;
    record.author = metadata.artist.isNotEmpty() ? metadata.artist : metadata.author;
    record.description = metadata.description;
    record.productId = metadata.id;
    record.price = metadata.price;
    record.currency = metadata.currency;
    record.coverImage = metadata.coverImage;
    record.tags.freeform.add (store::getProductKindName (metadata.type));
    return record;
}

juce::String makeStoreDetailLine (const store::ProductMetadata& metadata, int presetCount)
{
    // Only preset packs get the maker and count line; other kinds show their description.
    if (metadata.type != store::ProductKind::PresetPack)
        return metadata.description;

    auto line = metadata.artist.isNotEmpty() ? metadata.artist : metadata.author;

    // A negative count means unknown and is left out, while 0 is printed. With a maker "Ann" and
    // 12 presets the line is "Ann", a middle dot and "12 presets"; without a maker it is just "12
    // presets".
    if (presetCount >= 0)
    {
        if (line.isNotEmpty())
            line << juce::String (juce::CharPointer_UTF8 ("  \xc2\xb7  "));

        line << juce::String (presetCount) << presetsSuffix;
    }

    return line;
}

//==============================================================================
StorePackCard::StorePackCard()
{
    actionButton.setColour (juce::TextButton::buttonColourId, juce::Colour (0x33ff8c00));
    actionButton.setColour (juce::TextButton::textColourOffId, juce::Colour (0xffff8c00));
    actionButton.setColour (juce::TextButton::textColourOnId, juce::Colours::white);
    actionButton.onClick = [this] {
        if (onView)
            onView();
    };
    addAndMakeVisible (actionButton);

    // The card brightens while the pointer is over it or over its button.
    actionButton.addMouseListener (this, false);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    actionButton.setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

StorePackCard::~StorePackCard()
{
    actionButton.removeMouseListener (this);
}

// Accepts null, which shows default metadata. It can be called again on the same card: the artwork
// state is reset, so the next request loads the new product's picture.
void StorePackCard::setProduct (std::shared_ptr<store::ProductDefinition> productToShow)
{
    product = std::move (productToShow);
    metadata = product != nullptr ? product->getMetadata() : store::ProductMetadata();

    // The cast gives null for a null product as well as for other kinds, so both end up with -1,
    // the value for no known count.
    const auto* pack = dynamic_cast<const store::PresetPackProduct*> (product.get());
    presetCount = pack != nullptr ? pack->getPresetCount() : -1;

    artwork = {};
    artworkRequested = false;
    // Results still on their way carry the old number and are ignored: a decode begun at 4 finds 5
    // here and is dropped.
    ++generation;

    // Names and descriptions come from the maker's web service: no controls or direction
    // overrides reach the screen.
    kindText = store::getProductKindName (metadata.type).toUpperCase();
    nameText = sanitiseDisplayText (metadata.name);
    detailText = sanitiseDisplayText (makeStoreDetailLine (metadata, presetCount));
    priceText = formatStorePrice (metadata.price, metadata.currency);

    actionButton.setVisible (true);
    actionButton.setButtonText (priceText.isNotEmpty() ? "GET" : "VIEW PRODUCT");
    repaint();
}

void StorePackCard::setSelected (bool shouldBeSelected)
{
    if (selected != shouldBeSelected)
    {
        selected = shouldBeSelected;
        repaint();
    }
}

// Asks for the picture at most once per product, so it can be called on every scroll step. A local
// cover file comes first, then the card URL through the cache. The flag is set before either is
// tried and stays set if both fail or the cache is null, so there is no retry until setProduct
// runs again.
void StorePackCard::requestArtwork (juce::ThreadPool& pool, store::StoreArtworkCache* cache)
{
    if (artworkRequested || artwork.isValid())
        return;

    artworkRequested = true;
    const auto forGeneration = generation;

    if (const auto cover = getExistingArtworkFile (metadata.coverImage); cover != juce::File())
    {
        // The final true makes the pool delete the job when it is done. The weak reference is
        // needed because the card can be deleted while the job is queued or running.
        pool.addJob (new StoreArtworkLoadJob (cover.getFullPathName(), [safe = juce::WeakReference<StorePackCard> (this),
                                                                                              forGeneration] (juce::Image image) {
            if (safe != nullptr)
                safe->showArtwork (forGeneration, std::move (image));
        }), true);
        return;
    }

    if (metadata.cardUrl.isEmpty() || cache == nullptr)
        return;

    // The pool belongs to the pane that owns this card, so it outlives every card it reaches.
    cache->request (metadata.cardUrl, metadata.cardSha256, [safe = juce::WeakReference<StorePackCard> (this), forGeneration,
                                                            &pool] (const store::StoreArtworkCache::Result& result) {
        // The generation is checked here to avoid decoding a picture for a former product, and
        // again in showArtwork because the product can change during the decode.
        if (safe == nullptr || safe->generation != forGeneration || ! result.isUsable())
            return;

        pool.addJob (new StoreArtworkLoadJob (result, [safe, forGeneration] (juce::Image image) {
            if (safe != nullptr)
                safe->showArtwork (forGeneration, std::move (image));
        }), true);
    });
}

// Takes an invalid image too, in which case the card keeps painting its placeholder.
void StorePackCard::showArtwork (int forGeneration, juce::Image image)
{
    if (forGeneration != generation)
        return;

    artwork = std::move (image);
    repaint();
}

void StorePackCard::mouseDown (const juce::MouseEvent& event)
{
    // The button's own presses reach this listener too; they ask for the page, not a selection.
    if (event.eventComponent == this && onSelect)
        onSelect();
}

void StorePackCard::resized()
{
    const StoreCardLayout layout (getWidth(), getHeight(), 10);
    // The button sits in the bottom right corner of the inner frame. A card of 300 by 100 gives it
    // x 207, the same as the layout's actionX, y 65 and height 24, which leaves 2 pixels free
    // above the inner bottom edge at 91.
    const auto rowHeight = juce::jmin (layout.innerHeight, actionHeight);
    const auto buttonWidth = juce::jmin (layout.innerWidth, StoreCardLayout::maxActionWidth);
    actionButton.setBounds (getWidth() - StoreCardLayout::inset - buttonWidth, getHeight() - StoreCardLayout::inset - rowHeight,
                            buttonWidth, juce::jmax (0, rowHeight - 2));
}

void StorePackCard::paint (juce::Graphics& g)
{
    const auto& palette = getBrowserPalette();
    const auto w = (float) getWidth(), h = (float) getHeight();
    const juce::Rectangle<float> frame (0.5f, 0.5f, w - 1.0f, h - 1.0f);
    // The true counts the child button as part of the card, so the highlight holds when the
    // pointer moves onto it.
    const auto hovered = isMouseOver (true);

    if (selected)
    {
        g.setGradientFill (juce::ColourGradient::horizontal (withAlphaByte (palette.highlight, palette.isLight ? 31 : 33), 0.5f,
                                                             withAlphaByte (palette.highlight, 8), w - 0.5f));
    }
    else
    {
        g.setColour (palette.cardFill.brighter (hovered ? 0.06f : 0.025f));
    }

    g.fillRoundedRectangle (frame, cardCorner);
    g.setColour (selected ? withAlphaByte (palette.highlight, 217) : palette.cardOutline.brighter (hovered ? 0.55f : 0.25f));
    g.drawRoundedRectangle (frame, cardCorner, 1.0f);

    // The text reduction of 10 keeps the name and detail lines clear of the action column.
    const StoreCardLayout layout (getWidth(), getHeight(), 10);
    drawStoreArtwork (g, layout, artwork, metadata, StoreArtworkFit::stretch);

    const auto inset = StoreCardLayout::inset;
    const auto d = layout.innerHeight;

    if (priceText.isNotEmpty())
    {
        g.setColour (palette.text);
        g.setFont (makeBrowserFont (16.0f, true, 0.02f));
        g.drawFittedText (priceText, layout.actionX, inset, layout.actionWidth, d / 2 - 4, juce::Justification::centredBottom, 1);
    }

    const auto kindHeight = juce::jmin (d, 14);
    g.setColour (metadata.primaryColor);
    g.setFont (makeBrowserFont (11.0f, true, 0.14f));
    g.drawText (kindText, layout.textX, inset, layout.textWidth, kindHeight, juce::Justification::topLeft, false);

    const auto nameY = inset + kindHeight + 2;
    const auto innerBottom = inset + d;
    // The rows share the inner height from the top down, and each shrinks to 0 rather than run
    // past the bottom. With an inner height of 82 the kind takes 14 from y 9, the name 22 from y
    // 25 and the detail the 44 left from y 47.
    const auto nameHeight = juce::jlimit (0, 22, innerBottom - nameY);
    g.setColour (palette.text);
    g.setFont (makeBrowserFont (18.0f, true, 0.02f));
    g.drawText (nameText, layout.textX, nameY, layout.textWidth, nameHeight, juce::Justification::centredLeft, true);

    const auto detailY = nameY + nameHeight;
    g.setColour (palette.textMuted);
    g.setFont (makeBrowserFont (13.5f, false, 0.01f));
    g.drawFittedText (detailText, layout.textX, detailY, layout.textWidth, juce::jmax (0, innerBottom - detailY), juce::Justification::topLeft, 2);
}

//==============================================================================
StoreShelfPane::StoreShelfPane()
{
    // The false leaves ownership of the content with this pane; the viewport must not delete it.
    viewport.setViewedComponent (&content, false);
    viewport.setScrollBarsShown (true, false);
    viewport.setScrollBarThickness (8);
    applyPalette();
    viewport.onVisibleAreaChanged = [this] { loadVisibleArtwork(); };
    addAndMakeVisible (viewport);
}

StoreShelfPane::~StoreShelfPane()
{
    // The callback is cleared first, since detaching the content can change the visible area and
    // would start artwork requests during destruction.
    viewport.onVisibleAreaChanged = nullptr;
    cards.clear();
    viewport.setViewedComponent (nullptr, false);
}

void StoreShelfPane::setEmptyText (const juce::String& text)
{
    if (text != emptyText)
    {
        emptyText = text;
        repaint();
    }
}

// Painted over the children because the viewport covers the pane. The note shows only while there
// are no cards and a text is set.
void StoreShelfPane::paintOverChildren (juce::Graphics& g)
{
    if (! cards.isEmpty() || emptyText.isEmpty())
        return;

    paintEmptyListNote (g, getLocalBounds(), emptyText);
}

void StoreShelfPane::setProducts (const store::ProductList& products)
{
    // Queued decodes are dropped and running ones are asked to exit, but a timeout of 0 means they
    // are not waited for. One may still post its image, which the weak reference to the deleted
    // card then discards.
    decodePool.removeAllJobs (true, 0);
    cards.clear();
    content.removeAllChildren();

    int y = 0;

    for (const auto& product : products)
    {
        auto* card = cards.add (new StorePackCard());
        content.addAndMakeVisible (card);
        card->setProduct (product);

        // Replaces the fixed colours from the card's constructor with ones that suit the current
        // palette.
        styleActionButton (card->getActionButton());

        // The raw card pointer can be captured because the card itself owns this callback, so the
        // two end together.
        card->onSelect = [this, card] { selectCard (*card); };
        card->onView = [this, card] {
            if (onProductPageRequested)
                onProductPageRequested (card->getMetadata());
        };

        card->setBounds (0, y, content.getWidth(), cardHeight);
        y += cardPitch;
    }

    // After the loop y is the full stacked height, or 0 for an empty list. It must be stored
    // before resized, which sizes the content from it.
    contentHeight = y;
    resized();
    loadVisibleArtwork();
}

void StoreShelfPane::styleActionButton (juce::TextButton& button)
{
    const auto& palette = getBrowserPalette();
    // The button text is a darker orange on a light palette and a lighter one otherwise, so it
    // stands out from the background.
    styleBrowserButton (button, BrowserRoles::solid, juce::Colour (0x33ff8c00), juce::Colour (palette.isLight ? 0xffb85c00 : 0xffffac48),
                        juce::Colours::transparentBlack);
    button.setColour (juce::TextButton::buttonOnColourId, juce::Colour (0x4cff8c00));
    button.setColour (juce::TextButton::textColourOnId, juce::Colours::white);
}

// Needed again after a palette change: the button and scroll bar colours are stored in the
// components, while the cards read the palette each time they paint.
void StoreShelfPane::applyPalette()
{
    viewport.getVerticalScrollBar().setColour (juce::ScrollBar::thumbColourId, withAlphaByte (getBrowserPalette().accent, 0x66));

    for (auto* card : cards)
    {
        styleActionButton (card->getActionButton());
        card->repaint();
    }
}

// Goes through all cards so that the former selection is cleared and exactly one stays on.
// Choosing the selected card again repaints nothing but still reports it.
void StoreShelfPane::selectCard (StorePackCard& chosen)
{
    for (auto* card : cards)
        card->setSelected (card == &chosen);

    if (onProductSelected)
        onProductSelected (makePresetInfoFromProduct (chosen.getMetadata()));
}

void StoreShelfPane::resized()
{
    viewport.setBounds (getLocalBounds().reduced (8));
    // The height first: it decides whether the scroll bar takes its share of the width.
    content.setSize (content.getWidth(), contentHeight);
    content.setSize (juce::jmax (0, viewport.getMaximumVisibleWidth() - 4), contentHeight);

    // Only the width follows the content; the position and height stay as setProducts placed them.
    for (auto* card : cards)
        card->setBounds (card->getBounds().withWidth (content.getWidth()));

    loadVisibleArtwork();
}

void StoreShelfPane::loadVisibleArtwork()
{
    // A hidden pane requests nothing; the pictures are asked for at the next scroll, resize or new
    // list once it is visible.
    if (! isVisible())
        return;

    const auto view = viewport.getViewArea();

    if (view.isEmpty())
        return;

    // Card bounds and view area are both in the content's coordinates, so they compare directly. A
    // card that is only partly in view counts as visible.
    for (auto* card : cards)
        if (! card->getBounds().isEmpty() && card->getBounds().intersects (view))
            card->requestArtwork (decodePool, artworkCache);
}

} // namespace orvane
