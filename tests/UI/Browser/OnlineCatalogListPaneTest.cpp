/*
 * Exercises the online catalogue list pane without a server: the tests feed it pages of items and
 * read back its rows, status, bounds and painted pixels. They play the owner's part: a first page
 * goes in through replaceItems, later ones through appendItems, and the paging flags are written
 * from outside before the button is refreshed. The fixture builds a new pane for each test and
 * records what its two callbacks report. The identity and row text tests need no pane, as they
 * call functions that work on an item alone.
 */
#include "UI/Browser/OnlineCatalogListPane.h"

#include "UI/Browser/BrowserPalette.h"
#include "Support/MessagePump.h"
#include "UI/Foundation/MouseEvents.h"
#include "UI/Foundation/RenderProbe.h"

#include <gtest/gtest.h>

namespace
{
using namespace orvane;
using online::PresetItem;
using Pane = OnlineCatalogListPane;

PresetItem makeItem (const juce::String& title, const juce::String& slug = {}, int id = 0)
{
    PresetItem item;
    item.title = title;
    item.slug = slug;
    item.id = id;
    return item;
}

juce::StringArray titlesOf (const Pane& pane)
{
    juce::StringArray titles;

    for (const auto& item : pane.getItems())
        titles.add (item.title);

    return titles;
}

struct OnlineCatalogList : ::testing::Test
{
    Pane pane;
    juce::StringArray selected;
    int loadMoreClicks = 0;

    OnlineCatalogList()
    {
        // The palette is shared rather than held by the pane, so a fixed scheme is applied for
        // each test; the expected muted colour is later read from this same palette.
        applySchemeToBrowserPalette (getDefaultBrowserScheme());
        pane.setSize (520, 400);
        pane.onItemSelected = [this] (const PresetItem& item) { selected.add (item.title); };
        pane.onLoadMore = [this] { ++loadMoreClicks; };
    }

    /** The owner's bookkeeping after a page: its flags written, then the button updated. */
    void setPaging (bool more, bool loading)
    {
        pane.hasMore = more;
        pane.loadingMore = loading;
        pane.updateLoadMoreButton();
    }
};

TEST (OnlineCatalogListPane, IdentityPrefersSlugThenIdThenTitle)
{
    struct Case
    {
        const char* slug;
        int id;
        const char* title;
        const char* identity;
    };
    // A slug wins even when an id is present, and it is trimmed and lowercased. Only a positive id
    // counts, so 0 and -3 both fall through to the title, which is normalised the same way. The
    // prefix keeps a slug, an id and a title of equal text apart, and an item with nothing at all
    // still gets the bare title prefix.
    const Case cases[] {
        { "  Neon-Pad ", 12, "Neon Pad", "slug:neon-pad" },
        { "", 12, "Neon Pad", "id:12" },
        { "", 0, "  Neon PAD  ", "title:neon pad" },
        { "", -3, "Neon Pad", "title:neon pad" },
        { "", 0, "", "title:" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.identity);
        EXPECT_EQ (makeCatalogItemIdentity (makeItem (c.title, c.slug, c.id)), juce::String (c.identity));
    }
}

TEST_F (OnlineCatalogList, FurtherPagesAddOnlyItemsNotListedYet)
{
    // Each case loads first as a fresh page and then appends more; expected lists the titles that
    // remain, in order. Where two items share an identity, the earlier one stays with its own
    // title and the later one is dropped.
    struct Case
    {
        const char* name;
        std::vector<PresetItem> first, more;
        juce::StringArray expected;
    };
    const Case cases[] {
        { "slugs repeated in another case or with blanks add nothing",
          { makeItem ("A", "neon-pad"), makeItem ("B", "glass") },
          { makeItem ("A again", " NEON-Pad "), makeItem ("B again", "Glass  "), makeItem ("C", "tape") },
          { "A", "B", "C" } },
        { "without slug and with id 0 the titles decide",
          { makeItem ("Warm Keys") },
          { makeItem (" warm keys "), makeItem ("Cold Keys") },
          { "Warm Keys", "Cold Keys" } },
        { "the same positive id without slug is one item",
          { makeItem ("First", {}, 7) },
          { makeItem ("Renamed", {}, 7), makeItem ("First", {}, 8) },
          { "First", "First" } },
        { "earlier items of the same page count",
          { makeItem ("A", "a") },
          { makeItem ("B", "b"), makeItem ("B twice", "B"), makeItem ("no slug"), makeItem ("No Slug ") },
          { "A", "B", "no slug" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        pane.replaceItems (c.first);
        // In the last case the page brings b, B, "no slug" and "No Slug " after a. B matches b and
        // the two titles match each other, so two of the four are added and three rows are listed.
        pane.appendItems (c.more);
        EXPECT_EQ (titlesOf (pane), c.expected);
        EXPECT_EQ (pane.getListBox().getModel()->getNumRows(), c.expected.size());
        EXPECT_EQ (pane.getStatus(), Pane::Loaded);
    }

    // A first page replaces what earlier pages listed, so an item may come back after a reload.
    pane.replaceItems ({ makeItem ("Fresh", "fresh") });
    // The slug a was listed by the last case, so this append succeeds only if replaceItems also
    // forgot the identities of the old page.
    pane.appendItems ({ makeItem ("A", "a") });
    EXPECT_EQ (titlesOf (pane), juce::StringArray ({ "Fresh", "A" }));
}

TEST_F (OnlineCatalogList, StatusOverlayAndLoadMoreButtonFollowThePhases)
{
    const auto orange = juce::Colours::orange.withAlpha ((juce::uint8) 235);
    const auto muted = getBrowserPalette().textMuted;
    const auto failure = [] (bool network, const char* message) {
        online::CatalogService::ListResult result;
        result.status.networkUnavailable = network;
        result.status.message = message;
        return result;
    };

    struct Case
    {
        const char* name;
        std::function<void()> act;
        int status;
        const char* overlay; // empty: no overlay is painted
        juce::Colour colour;
        bool button, enabled;
        const char* buttonText;
    };
    // The cases are steps of one sequence on a single pane, so each starts from the state the one
    // before it left, and reordering them changes what they prove. After the empty page, for
    // example, the button is hidden but still enabled because hasMore is true; the failure that
    // follows must disable it again.
    const Case cases[] {
        { "constructed", [] {}, Pane::Prompt, "Select Community to browse online presets.", muted, false, false, "Load More" },
        { "reloading", [&] { pane.reload(); }, Pane::Loading, "Loading Community presets...", muted, false, false, "Load More" },
        { "a first page with more to come",
          [&] {
              pane.replaceItems ({ makeItem ("A", "a") });
              setPaging (true, false);
          },
          Pane::Loaded, "", {}, true, true, "Load More" },
        { "the next page on its way", [&] { setPaging (true, true); }, Pane::Loaded, "", {}, true, false, "Loading..." },
        { "the last page arrived",
          [&] {
              pane.appendItems ({ makeItem ("B", "b") });
              setPaging (false, false);
          },
          Pane::Loaded, "", {}, false, false, "Load More" },
        { "an empty first page although the server reports more pages",
          [&] {
              pane.replaceItems ({});
              setPaging (true, false);
          },
          Pane::Empty, "No Community presets matched the current search or filters.", muted, false, true, "Load More" },
        { "unreachable network with the service's message",
          [&] { pane.showLoadFailure (failure (true, "Online Library is offline: no network connection.")); }, Pane::Unavailable,
          "Online Library is offline: no network connection.", orange, false, false, "Load More" },
        { "unreachable network without a message", [&] { pane.showLoadFailure (failure (true, "")); }, Pane::Unavailable,
          "Community presets are unavailable. Check your connection and retry.", orange, false, false, "Load More" },
        { "another failure with a message", [&] { pane.showLoadFailure (failure (false, "Online Library answered HTTP 503.")); },
          Pane::Failed, "Online Library answered HTTP 503.", orange, false, false, "Load More" },
        { "another failure without a message", [&] { pane.showLoadFailure (failure (false, "")); }, Pane::Failed,
          "Could not load Community presets.", orange, false, false, "Load More" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        c.act();
        EXPECT_EQ (pane.getStatus(), c.status);

        if (c.status != Pane::Loaded)
        {
            const auto overlay = Pane::describeStatus (pane.getStatus(), pane.getStatusText());
            EXPECT_EQ (overlay.text, juce::String (c.overlay));
            EXPECT_EQ (overlay.colour, c.colour);
        }

        auto& button = pane.getLoadMoreButton();
        EXPECT_EQ (button.isVisible(), c.button);
        EXPECT_EQ (button.isEnabled(), c.enabled);
        EXPECT_EQ (button.getButtonText(), juce::String (c.buttonText));
    }

    EXPECT_TRUE (pane.getItems().empty());
}

TEST_F (OnlineCatalogList, TheListGrowsIntoTheButtonStripWhenNoPageIsLeft)
{
    pane.replaceItems ({ makeItem ("A", "a") });
    setPaging (true, false);
    // In the 520 by 400 pane the list is inset by 6 on each side, leaving 508 by 388. With the
    // strip shown, the list ends at y 354 and the button spans 362 to 392, so the strip costs the
    // list 40 pixels of height.
    EXPECT_EQ (pane.getLoadMoreButton().getBounds(), juce::Rectangle<int> (14, 362, 492, 30));
    EXPECT_EQ (pane.getListBox().getBounds(), juce::Rectangle<int> (6, 6, 508, 348));

    setPaging (false, false);
    EXPECT_TRUE (pane.getLoadMoreButton().getBounds().isEmpty());
    EXPECT_EQ (pane.getListBox().getBounds(), juce::Rectangle<int> (6, 6, 508, 388));

    // A pane too small for the strip gives the button what there is, and nothing goes negative.
    pane.setSize (10, 20);
    setPaging (true, false);
    EXPECT_GE (pane.getListBox().getHeight(), 0);
    // The button's side margins of 14 add up to 28, more than the pane's width of 10, so a plain
    // subtraction would give a negative width.
    EXPECT_GE (pane.getLoadMoreButton().getWidth(), 0);
}

TEST_F (OnlineCatalogList, RowsReportTheirItemOnSelectionDoubleClickAndReturn)
{
    pane.replaceItems ({ makeItem ("A", "a"), makeItem ("B", "b"), makeItem ("C", "c") });
    auto& list = pane.getListBox();

    // selectRow notifies the model before it returns, so the callback has already run when the
    // next line checks it.
    list.selectRow (1);
    EXPECT_EQ (selected, juce::StringArray ({ "B" }));

    const auto doubleClick = test::mouseEvent (list, { 10.0f, 10.0f }, test::leftButton, { 10.0f, 10.0f }, 2);
    pane.listBoxItemDoubleClicked (1, doubleClick);
    pane.returnKeyPressed (1);
    EXPECT_EQ (selected, juce::StringArray ({ "B", "B", "B" }));

    // A further page keeps the selection and reports nothing.
    pane.appendItems ({ makeItem ("D", "d") });
    EXPECT_EQ (list.getSelectedRow(), 1);
    EXPECT_EQ (selected.size(), 3);

    // Clearing the selection, a reload and rows out of range call nothing.
    list.deselectAllRows();
    // Row -1 stands for no row, and 9 lies past the four rows listed; both must be turned away
    // before the items are indexed.
    pane.returnKeyPressed (-1);
    pane.listBoxItemDoubleClicked (9, doubleClick);
    list.selectRow (2);
    pane.reload();
    EXPECT_EQ (selected, juce::StringArray ({ "B", "B", "B", "C" }));

    pane.replaceItems ({ makeItem ("E", "e") });
    setPaging (true, false);
    // triggerClick only posts a message, so the callback has not run until the queue is pumped.
    pane.getLoadMoreButton().triggerClick();
    test::pumpPendingMessages();
    EXPECT_EQ (loadMoreClicks, 1);

    pane.onItemSelected = nullptr;
    pane.onLoadMore = nullptr;
    list.selectRow (0);
    pane.getLoadMoreButton().triggerClick();
    test::pumpPendingMessages();
    EXPECT_EQ (loadMoreClicks, 1);
}

TEST_F (OnlineCatalogList, RowsNarrowerThanThirteenPixelsDrawNoSeparator)
{
    pane.replaceItems ({ makeItem ("A", "a") });
    const auto background = juce::Colours::black;

    // The line is inset by 6 pixels at each end, so its length is the width less 12: nothing at
    // 12, and at 13 a single pixel at x 6 on the bottom row. No text may be drawn at these widths
    // either, because the count covers the whole image.
    for (const auto width : { 12, 13 })
    {
        SCOPED_TRACE (width);
        auto image = test::makeCanvas (width, Pane::rowHeight, background);
        {
            juce::Graphics g (image);
            pane.paintListBoxItem (0, g, width, Pane::rowHeight, false);
        }

        auto changed = 0;

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                changed += image.getPixelAt (x, y) != background ? 1 : 0;

        EXPECT_EQ (changed, width == 13 ? 1 : 0);
        EXPECT_EQ (image.getPixelAt (6, Pane::rowHeight - 1) != background, width == 13);
    }
}

TEST (OnlineCatalogListPane, RowTextsAreBuiltFromTheItemAndMadeSafeToShow)
{
    PresetItem item = makeItem ("", "dark-bass");
    item.creator = juce::String (juce::CharPointer_UTF8 ("Night\xe2\x80\xaeLab")); // a right-to-left override
    item.source = "community";
    item.assetClass = "single_preset";
    // A blank genre is dropped and the others are trimmed, so these three entries give "dnb,
    // neuro".
    item.genres = { "dnb", " ", "neuro " };

    const auto text = Pane::makeRowText (item);
    EXPECT_EQ (text.title, juce::String ("dark-bass"));
    EXPECT_EQ (text.byline, juce::String ("By NightLab  |  community"));
    EXPECT_EQ (text.facts, juce::String ("single preset  |  dnb, neuro"));

    // Without creator, source, class and genres both lines stay empty, with no stray "By" or
    // separator.
    const auto bare = Pane::makeRowText (makeItem ("Title Only"));
    EXPECT_EQ (bare.title, juce::String ("Title Only"));
    EXPECT_TRUE (bare.byline.isEmpty());
    EXPECT_TRUE (bare.facts.isEmpty());
}

} // namespace
