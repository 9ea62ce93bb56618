#pragma once

#include "Online/CatalogService.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <unordered_set>
#include <vector>

namespace orvane
{

/** The identity that keeps an item from being listed twice across pages: "slug:" and the slug
    trimmed and lower-cased; without a slug, "title:" and the title trimmed and lower-cased when
    the id is 0 or less, else "id:" and the id.
*/
juce::String makeCatalogItemIdentity (const online::PresetItem& item);

/** A catalogue list's trimmed entries that are not empty, joined by the separator. */
juce::String joinCatalogList (const online::StringList& entries, const juce::String& separator);

/** "By " and the creator when there is one, then the source; the parts that are not empty
    joined by "  |  ", display-safe.
*/
juce::String makeCatalogItemByline (const online::PresetItem& item);

/** The Community list of the preset browser: one row per catalogue item, a status overlay for
    the phases before a list exists and a Load More button for further pages. It holds no
    network code: the overlay requests the pages, decides whether more exist, writes hasMore
    and loadingMore and feeds the results in. Message thread only.
*/
class OnlineCatalogListPane : public juce::Component
    , public juce::ListBoxModel
{
public:
    enum Status
    {
        Prompt = 0,
        Loading = 1,
        Loaded = 2,
        Empty = 3,
        Unavailable = 4,
        Failed = 5
    };

    static constexpr int rowHeight = 46;

    OnlineCatalogListPane();
    ~OnlineCatalogListPane() override;

    /** A row was chosen (selection, double click or Return); set by the owner. */
    std::function<void (const online::PresetItem&)> onItemSelected;

    /** The Load More button was clicked; set by the owner. */
    std::function<void()> onLoadMore;

    /** Another page exists; written by the owner, then updateLoadMoreButton. */
    bool hasMore = false;

    /** A further page is on its way; written by the owner, then updateLoadMoreButton. */
    bool loadingMore = false;

    /** Sets the list's and the button's colours from the palette (at construction and when the
        skin changes, after applyBrowserColours).
    */
    void applyPalette();

    /** Stores the status and its failure text, updates the button and repaints. */
    void setStatus (int newStatus, const juce::String& text);

    /** Shows the button only in Loaded with a page to come or coming, enabled only when one can
        be asked for, reading "Loading..." while it comes; lays out and repaints.
    */
    void updateLoadMoreButton();

    /** The first page arrived: the rows replaced, nothing selected, hasMore cleared, status
        Loaded or Empty.
    */
    void replaceItems (std::vector<online::PresetItem> newItems);

    /** A further page arrived: the items not listed yet are added (the selection stays), status
        Loaded or Empty.
    */
    void appendItems (const std::vector<online::PresetItem>& moreItems);

    /** The first page failed: no rows, hasMore cleared, status Unavailable (network) or Failed
        with the service's message.
    */
    void showLoadFailure (const online::CatalogService::ListResult& result);

    /** Before a first-page request: no rows, hasMore cleared, status Loading. */
    void reload();

    int getStatus() const noexcept { return status; }
    const juce::String& getStatusText() const noexcept { return statusText; }
    const std::vector<online::PresetItem>& getItems() const noexcept { return items; }

    /** The overlay's text and colour for a status and the owner's text. */
    struct StatusOverlay
    {
        juce::String text;
        juce::Colour colour;
    };
    static StatusOverlay describeStatus (int status, const juce::String& text);

    /** The texts a row paints: title (else slug), byline and facts, display-safe. */
    struct RowText
    {
        juce::String title, byline, facts;
    };
    static RowText makeRowText (const online::PresetItem& item);

    juce::ListBox& getListBox() noexcept { return list; }
    juce::TextButton& getLoadMoreButton() noexcept { return loadMoreButton; }

    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;

    int getNumRows() override;
    void paintListBoxItem (int row, juce::Graphics&, int width, int height, bool rowIsSelected) override;
    void selectedRowsChanged (int lastRowSelected) override;
    void listBoxItemDoubleClicked (int row, const juce::MouseEvent&) override;
    void returnKeyPressed (int lastRowSelected) override;

private:
    void report (int row) const;
    void clearRows();
    void appendRow (online::PresetItem item, juce::String identity);

    juce::ListBox list;
    juce::TextButton loadMoreButton;
    std::vector<online::PresetItem> items;
    std::vector<RowText> rowTexts; // one per item, made when it arrives
    std::unordered_set<juce::String> identities;
    int status = Prompt;
    juce::String statusText;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OnlineCatalogListPane)
};

} // namespace orvane
