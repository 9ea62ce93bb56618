/*
 * Keeps the Community rows and draws them through a juce::ListBox whose model is the pane itself.
 * Items enter through replaceItems or appendItems, which derive an identity and the painted texts
 * and store them in step; updateContent then makes the list box read the new row count. The phase
 * changes in setStatus, which sets the button and the layout through updateLoadMoreButton, while
 * paintOverChildren covers the list outside Loaded. Selection, double click and Return run the
 * other way, through report to the owner's callback. The owner must write hasMore after
 * replaceItems, because that call clears it.
 */
#include "UI/Browser/OnlineCatalogListPane.h"

#include "UI/Browser/BrowserPainters.h"
#include "UI/Browser/BrowserPalette.h"
#include "UI/Browser/BrowserStoreText.h"
#include "UI/Browser/BrowserTags.h"

namespace orvane
{
namespace
{
constexpr int inset = 6, buttonStripHeight = 34;
const juce::String partSeparator ("  |  ");
} // namespace

// The prefix keeps the three kinds of key apart, so an item titled "42" ("title:42") never matches
// the item with id 42 ("id:42"). Case and outer spaces don't count: the slugs "Deep-Bass" and "
// deep-bass" both give "slug:deep-bass".
juce::String makeCatalogItemIdentity (const online::PresetItem& item)
{
    if (item.slug.isNotEmpty())
        return "slug:" + item.slug.trim().toLowerCase();

    if (item.id <= 0)
        return "title:" + item.title.trim().toLowerCase();

    return "id:" + juce::String (item.id);
}

juce::String joinCatalogList (const online::StringList& entries, const juce::String& separator)
{
    return joinNonEmptyStrings (juce::StringArray (entries.data(), (int) entries.size()), separator);
}

juce::String makeCatalogItemByline (const online::PresetItem& item)
{
    // A missing creator goes in as an empty string, which the join drops, so that neither a bare
    // "By " nor a stray separator is left.
    return sanitiseDisplayText (
        joinNonEmptyStrings (juce::StringArray { item.creator.isNotEmpty() ? "By " + item.creator : juce::String(), item.source }, partSeparator));
}

OnlineCatalogListPane::RowText OnlineCatalogListPane::makeRowText (const online::PresetItem& item)
{
    RowText t;
    t.title = sanitiseDisplayText (item.title.isNotEmpty() ? item.title : item.slug);
    t.byline = makeCatalogItemByline (item);
    // An asset class "bass_preset" with the genres Techno and House reads "bass preset  |  Techno,
    // House".
    t.facts = sanitiseDisplayText (
        joinNonEmptyStrings (juce::StringArray { item.assetClass.replaceCharacter ('_', ' '), joinCatalogList (item.genres, ", ") }, partSeparator));
    return t;
}

OnlineCatalogListPane::StatusOverlay OnlineCatalogListPane::describeStatus (int status, const juce::String& text)
{
    const auto& p = getBrowserPalette();
    const auto failure = juce::Colours::orange.withAlpha ((juce::uint8) 235);
    // The emptiness tests below look at the sanitised text, so a message that sanitising empties
    // also falls back to the stock sentence. Loading, Empty and the default case ignore the text.
    const auto shown = sanitiseDisplayText (text);

    switch (status)
    {
        case Loading: return { "Loading Community presets...", p.textMuted };
        case Empty: return { "No Community presets matched the current search or filters.", p.textMuted };
        case Unavailable:
            return { shown.isNotEmpty() ? shown : "Community presets are unavailable. Check your connection and retry.", failure };
        case Failed: return { shown.isNotEmpty() ? shown : "Could not load Community presets.", failure };
        default: return { "Select Community to browse online presets.", p.textMuted };
    }
}

//==============================================================================
OnlineCatalogListPane::OnlineCatalogListPane() : list ({}, this)
{
    list.setRowHeight (rowHeight);
    list.setOutlineThickness (0);
    addAndMakeVisible (list);

    loadMoreButton.setButtonText ("Load More");
    loadMoreButton.setWantsKeyboardFocus (false);
    loadMoreButton.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    // The callback is looked up at each click, so the owner may set or replace it after
    // construction.
    loadMoreButton.onClick = [this] {
        if (onLoadMore)
            onLoadMore();
    };
    addChildComponent (loadMoreButton);
    applyPalette();

    hasMore = false;
    updateLoadMoreButton();
    setStatus (Prompt, {});
}

OnlineCatalogListPane::~OnlineCatalogListPane()
{
    // The list box is declared before the row containers and so is destroyed after them; detaching
    // the model here keeps it from asking for rows that are already gone.
    list.setModel (nullptr);
}

void OnlineCatalogListPane::applyPalette()
{
    const auto& p = getBrowserPalette();
    // Lets the card drawn in paint show through behind the rows.
    list.setColour (juce::ListBox::backgroundColourId, juce::Colours::transparentBlack);
    styleBrowserButton (loadMoreButton, BrowserRoles::solid, p.accentSoft, p.text, withAlphaByte (p.accent, 0xb2));
    loadMoreButton.setColour (juce::TextButton::buttonOnColourId, p.accentSoft.brighter (0.18f));
    repaint();
}

void OnlineCatalogListPane::setStatus (int newStatus, const juce::String& text)
{
    status = newStatus;
    statusText = text;
    // Must follow the assignment of status, which decides whether the button shows.
    updateLoadMoreButton();
    repaint();
}

void OnlineCatalogListPane::updateLoadMoreButton()
{
    loadMoreButton.setVisible (status == Loaded && (hasMore || loadingMore));
    loadMoreButton.setEnabled (hasMore && ! loadingMore);
    loadMoreButton.setButtonText (loadingMore ? "Loading..." : "Load More");
    // The button's visibility changes the height left for the list, so the layout has to run after
    // setVisible.
    resized();
    repaint();
}

// Empties the three containers together, since row n must mean the same item in items and
// rowTexts. The list box isn't told: callers follow with updateContent.
void OnlineCatalogListPane::clearRows()
{
    items.clear();
    rowTexts.clear();
    identities.clear();
}

void OnlineCatalogListPane::appendRow (online::PresetItem item, juce::String identity)
{
    // The texts are made before the item is moved from on the next line.
    rowTexts.push_back (makeRowText (item));
    items.push_back (std::move (item));
    identities.insert (std::move (identity));
}

// Rows of the first page are all kept, and their identities only filter later pages. loadingMore
// stays as the owner left it.
void OnlineCatalogListPane::replaceItems (std::vector<online::PresetItem> newItems)
{
    clearRows();
    items.reserve (newItems.size());
    rowTexts.reserve (newItems.size());

    for (auto& item : newItems)
    {
        // Taken before the move, which may leave the item's strings empty.
        auto identity = makeCatalogItemIdentity (item);
        appendRow (std::move (item), std::move (identity));
    }

    // If a row was selected, this calls selectedRowsChanged with -1, which report ignores, so the
    // owner gets no selection callback from it.
    list.deselectAllRows();
    list.updateContent();
    hasMore = false;
    updateLoadMoreButton();
    setStatus (items.empty() ? Empty : Loaded, {});
}

// Each identity is stored as its row is added, so a repeat within the same page is skipped as well
// as one from an earlier page. New rows go at the end, which keeps existing row numbers and the
// selection valid. hasMore and loadingMore are not touched; the button follows whatever they hold
// when setStatus runs.
void OnlineCatalogListPane::appendItems (const std::vector<online::PresetItem>& moreItems)
{
    for (const auto& item : moreItems)
        if (auto identity = makeCatalogItemIdentity (item); identities.count (identity) == 0)
            appendRow (item, std::move (identity));

    list.updateContent();
    setStatus (items.empty() ? Empty : Loaded, {});
}

// After a failure without a message, getStatusText returns the stock sentence for Failed but an
// empty string for Unavailable.
void OnlineCatalogListPane::showLoadFailure (const online::CatalogService::ListResult& result)
{
    clearRows();
    list.deselectAllRows();
    list.updateContent();
    hasMore = false;
    updateLoadMoreButton();

    // An unreachable network keeps an empty message empty, so that the overlay gives its own
    // advice to check the connection.
    const auto& failure = result.status;

    if (failure.networkUnavailable)
        setStatus (Unavailable, failure.message);
    else
        setStatus (Failed, failure.message.isNotEmpty() ? failure.message : juce::String ("Could not load Community presets."));
}

void OnlineCatalogListPane::reload()
{
    clearRows();
    list.deselectAllRows();
    list.updateContent();
    hasMore = false;
    updateLoadMoreButton();
    setStatus (Loading, {});
}

//==============================================================================
void OnlineCatalogListPane::resized()
{
    const auto w = juce::jmax (getWidth() - 2 * inset, 0), h = juce::jmax (getHeight() - 2 * inset, 0);

    if (loadMoreButton.isVisible())
    {
        // In a pane of 300 x 400, w is 288 and h is 388: the button gets y 362 and height 30,
        // ending at 392, and the list gets height 348, ending at 354. When h is below 34 the strip
        // takes all of it and the list height becomes 0, not negative.
        const auto strip = juce::jmin (h, buttonStripHeight);
        loadMoreButton.setBounds (14, h - strip + 8, juce::jmax (w - 16, 0), juce::jmax (strip - 4, 0));
        list.setBounds (inset, inset, w, h - strip - juce::jmin (h - strip, inset));
    }
    else
    {
        loadMoreButton.setBounds ({});
        list.setBounds (inset, inset, w, h);
    }
}

void OnlineCatalogListPane::paint (juce::Graphics& g)
{
    drawBrowserCard (g, getLocalBounds().toFloat(), false);
}

// Runs after the children have painted, so the fill dims the list beneath the message.
void OnlineCatalogListPane::paintOverChildren (juce::Graphics& g)
{
    if (status == Loaded)
        return;

    const auto& p = getBrowserPalette();
    g.setColour (withAlphaByte (p.cardFill, 230));
    g.fillRoundedRectangle (4.0f, 4.0f, (float) juce::jmax (getWidth() - 8, 0), (float) juce::jmax (getHeight() - 8, 0), 8.0f);

    const auto overlay = describeStatus (status, statusText);
    g.setColour (overlay.colour);
    g.setFont (makeBrowserFont (15.0f, true, 0.02f));
    g.drawFittedText (overlay.text, 18, 18, juce::jmax (getWidth() - 36, 0), juce::jmax (getHeight() - 36, 0),
                      juce::Justification::centred, 4);
}

int OnlineCatalogListPane::getNumRows()
{
    return (int) items.size();
}

void OnlineCatalogListPane::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected)
{
    // A list box may ask for a row past the end, for which nothing is painted.
    if (! juce::isPositiveAndBelow (row, (int) rowTexts.size()))
        return;

    const auto& p = getBrowserPalette();
    const auto& text = rowTexts[(size_t) row];
    const auto w = (float) width, h = (float) height;

    if (selected)
    {
        const juce::Rectangle<float> card (2.0f, 1.5f, juce::jmax (w - 4.0f, 0.0f), juce::jmax (h - 3.0f, 0.0f));
        g.setGradientFill (juce::ColourGradient (p.highlight.withAlpha (p.isLight ? 0.14f : 0.17f), card.getX(), card.getY(),
                                                 withAlphaByte (p.highlight, 10), card.getRight(), card.getY(), false));
        g.fillRoundedRectangle (card, 5.0f);
        g.setColour (withAlphaByte (p.highlight, 217));
        g.drawRoundedRectangle (card, 5.0f, 1.0f);
    }
    else if (width > 12)
    {
        g.setColour (p.separator);
        g.fillRect (6, height - 1, width - 12, 1);
    }

    // Three columns: title and byline, facts, and the "DETAIL" mark, which takes what the first
    // two leave. At width 400, left is 216 and middle is 120, so the mark starts at 346 and is 44
    // wide. At height 46 the text gets 36 pixels: 19 for the title and 17 for the byline. The jmin
    // and jmax calls keep narrow rows from producing negative sizes.
    const auto left = juce::jmin (width, juce::roundToInt (0.54 * width));
    const auto middle = juce::jmin (width - left, juce::roundToInt (0.30 * width));
    const auto textHeight = juce::jmax (height - 10, 0);
    const auto titleHeight = juce::jmin (textHeight, 19);
    const auto leftWidth = juce::jmax (left - 24, 0);

    g.setColour (p.text);
    g.setFont (makeBrowserFont (15.5f, selected, 0.02f));
    g.drawText (text.title, 12, 5, leftWidth, titleHeight, juce::Justification::centredLeft, true);

    const auto detailFont = makeBrowserFont (12.5f, false, 0.02f);
    g.setColour (p.textMuted);
    g.setFont (detailFont);
    g.drawText (text.byline, 12, 5 + titleHeight, leftWidth, textHeight - titleHeight, juce::Justification::centredLeft, true);

    g.setColour (withAlphaByte (p.textMuted, 217));
    g.drawFittedText (text.facts, left + 4, 5, juce::jmax (middle - 8, 0), textHeight, juce::Justification::centredLeft, 2);

    g.setColour (p.accent.withAlpha (selected ? 0.95f : 0.66f));
    g.setFont (makeBrowserFont (11.0f, true, 0.14f));
    g.drawFittedText ("DETAIL", left + middle + 10, 5, juce::jmax (width - left - middle - 20, 0), textHeight,
                      juce::Justification::centredRight, 1, 0.7f);
}

// The range check also filters the -1 that stands for no selection.
void OnlineCatalogListPane::report (int row) const
{
    // A copy: the owner may replace the rows from inside its callback.
    if (juce::isPositiveAndBelow (row, (int) items.size()) && onItemSelected)
        onItemSelected (online::PresetItem (items[(size_t) row]));
}

void OnlineCatalogListPane::selectedRowsChanged (int lastRowSelected)
{
    report (lastRowSelected);
}

// The click that selects a row has usually reported it already, so the owner must accept the same
// item twice in a row.
void OnlineCatalogListPane::listBoxItemDoubleClicked (int row, const juce::MouseEvent&)
{
    report (row);
}

// Reports the selected row again although the selection hasn't changed, which selectedRowsChanged
// alone would not do.
void OnlineCatalogListPane::returnKeyPressed (int lastRowSelected)
{
    report (lastRowSelected);
}

} // namespace orvane
