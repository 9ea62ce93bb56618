/*
 * Drives a preset list pane and two small controls, a star rating and a play button, the way a
 * user or host would, then checks geometry, texts, painted pixels and reported callbacks. The pane
 * tests feed it records and read back column rectangles, row height, selection or an offscreen
 * image of a row. Input goes straight to the list box's row components as mouse events, or to the
 * list box as key presses, and the callbacks append to string lists that are compared in order.
 * Setting up a selection reports too, so those lists are cleared just before the step under test.
 */
#include "UI/Browser/PresetListPane.h"

#include "UI/Browser/BrowserPalette.h"
#include "Support/MessagePump.h"
#include "UI/Foundation/MouseEvents.h"
#include "UI/Foundation/RepaintCounter.h"

#include <gtest/gtest.h>

namespace
{
using namespace orvane;
using Columns = PresetListPane::ColumnLayout;

// With an empty path the record keeps a default file, which makes its row key fall back to pack
// and name. A given path is resolved below /presets, so keys that contain a full path can be
// predicted.
PresetInfo makePreset (const juce::String& name, const juce::String& path = {}, PresetSourceType source = PresetSourceType::User)
{
    PresetInfo p;
    p.name = name;
    p.source = source;

    if (path.isNotEmpty())
        p.file = juce::File ("/presets").getChildFile (path);

    return p;
}

TEST (PresetListPane, ColumnsAppearAsThePaneWidens)
{
    PresetListPane pane;
    struct Case
    {
        int width;
        bool number, category, author, date;
    };
    // The widths come in pairs around each threshold: the last pixel without a column and the
    // first one with it, as in 499 and 500 for the category. Columns join in the order number,
    // category, author, date.
    const Case cases[] {
        { 419, false, false, false, false },
        { 420, true, false, false, false },
        { 499, true, false, false, false },
        { 500, true, true, false, false },
        { 589, true, true, false, false },
        { 590, true, true, true, false },
        { 679, true, true, true, false },
        { 680, true, true, true, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.width);
        const auto layout = pane.computeColumnLayout (c.width, 40);
        EXPECT_EQ (! layout.number.isEmpty(), c.number);
        EXPECT_EQ (! layout.category.isEmpty(), c.category);
        EXPECT_EQ (! layout.author.isEmpty(), c.author);
        EXPECT_EQ (! layout.date.isEmpty(), c.date);
        EXPECT_FALSE (layout.name.isEmpty());
        // The favourite cell is always there and stays 36 wide against the right edge, so it takes
        // its place from the pane width and not from the columns before it.
        EXPECT_EQ (layout.favourite, juce::Rectangle<int> (c.width - 36, 0, 36, 40));
    }

    // The cells tile from both ends and the name takes what is left. From the right: 700 - 36 =
    // 664, then 76 for the date gives 588, 124 for the author 464 and 96 for the category 368. The
    // name runs from 94 to 360, which leaves 8 pixels before the category. The thumbnail is the
    // row height less 3 above and below: 40 - 6 = 34.
    const auto normal = pane.computeColumnLayout (700, 40);
    EXPECT_EQ (normal.number, juce::Rectangle<int> (10, 0, 36, 40));
    EXPECT_EQ (normal.thumbnail, juce::Rectangle<int> (46, 3, 34, 34));
    EXPECT_EQ (normal.name, juce::Rectangle<int> (94, 0, 266, 40));
    EXPECT_EQ (normal.category, juce::Rectangle<int> (368, 0, 96, 40));
    EXPECT_EQ (normal.author, juce::Rectangle<int> (464, 0, 124, 40));
    EXPECT_EQ (normal.date, juce::Rectangle<int> (588, 0, 76, 40));
    EXPECT_EQ (normal.favourite, juce::Rectangle<int> (664, 0, 36, 40));

    pane.setCompact (true);
    // Compact mode narrows the cells but keeps the 36 pixel favourite: the date still ends at 664.
    // The thumbnail shrinks with the row, 32 - 6 = 26, and the name gains the space, 328 instead
    // of 266.
    const auto compact = pane.computeColumnLayout (700, 32);
    EXPECT_EQ (compact.number, juce::Rectangle<int> (8, 0, 30, 32));
    EXPECT_EQ (compact.thumbnail, juce::Rectangle<int> (38, 3, 26, 26));
    EXPECT_EQ (compact.name, juce::Rectangle<int> (74, 0, 328, 32));
    EXPECT_EQ (compact.category, juce::Rectangle<int> (410, 0, 84, 32));
    EXPECT_EQ (compact.author, juce::Rectangle<int> (494, 0, 104, 32));
    EXPECT_EQ (compact.date, juce::Rectangle<int> (598, 0, 66, 32));
}

TEST (PresetListPane, RowHeightsFollowGroupingAndCompact)
{
    PresetListPane pane;
    auto purchased = makePreset ("Bought", "b.orvpreset");
    purchased.purchasedPackRef = "neon";
    const auto installed = makePreset ("Shared", "s.orvpreset", PresetSourceType::Installed);

    struct Case
    {
        std::vector<PresetInfo> rows;
        bool compact;
        int height;
    };
    // One purchased or installed record is enough to add 14 pixels, and to every row, because the
    // list box has a single row height: 40 becomes 54, and in compact mode 32 becomes 46.
    const Case cases[] {
        { { makePreset ("A", "a.orvpreset") }, false, 40 },
        { { makePreset ("A", "a.orvpreset"), purchased }, false, 54 },
        { { installed }, false, 54 },
        { { makePreset ("A", "a.orvpreset") }, true, 32 },
        { { installed }, true, 46 },
    };

    // One pane serves all cases, so the fourth also shows that the height drops back from 54 once
    // no such record is left.
    for (const auto& c : cases)
    {
        pane.setCompact (c.compact);
        pane.setPresets (c.rows);
        EXPECT_EQ (pane.getListBox().getRowHeight(), c.height);
    }
}

TEST (PresetListPane, RowTextsAndDates)
{
    // A record without dates formats as an empty string, not as a date at the epoch.
    PresetInfo plain = makePreset ("Plain", "p.orvpreset");
    EXPECT_EQ (PresetListPane::formatPresetDate (plain), "");

    // Midday on 15 January 2024 UTC, in January in every time zone.
    plain.createdUtc = juce::Time (2024, 0, 15, 12, 0, 0, 0, false).toMilliseconds();
    EXPECT_EQ (PresetListPane::formatPresetDate (plain), "Jan 2024");
    // Months count from zero in juce::Time, so 5 is June.
    plain.modifiedUtc = juce::Time (2025, 5, 15, 12, 0, 0, 0, false).toMilliseconds();
    EXPECT_EQ (PresetListPane::formatPresetDate (plain), "Jun 2025") << "the modification wins";

    auto broken = plain;
    broken.validationStatus = PresetValidationStatus::Invalid;
    EXPECT_EQ (describePresetMeta (broken), "NEEDS REPAIR");
    broken.validationStatus = PresetValidationStatus::Unreadable;
    EXPECT_EQ (describePresetMeta (broken), "INVALID XML - RECOVERABLE");

    // makePreset leaves packId alone, so the "User" expected here is what a fresh PresetInfo
    // carries. It shows only once a purchase reference is set: the plain record below has the same
    // packId and gives an empty text.
    auto bought = plain;
    bought.purchasedPackRef = "neon.pack";
    EXPECT_EQ (describePresetMeta (bought), "User") << "the pack name (packId) before the pack reference";
    bought.packId = "";
    EXPECT_EQ (describePresetMeta (bought), "neon.pack");
    EXPECT_EQ (describePresetMeta (makePreset ("C", {}, PresetSourceType::OnlineCatalog)), "Community");
    EXPECT_EQ (describePresetMeta (plain), "");
}

/** The orange pixels in an area of a painted row (0xffffa500 and its blends). */
int orangePixels (const juce::Image& image, juce::Rectangle<int> area)
{
    int count = 0;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto c = image.getPixelAt (x, y);
            // Full orange is (255, 165, 0) and passes: 165 lies above 70 and below 255 - 40 = 215.
            // Greys and white fail because their green equals their red, so ordinary text is not
            // counted.
            count += (c.getRed() > 150 && c.getGreen() > 70 && c.getGreen() < c.getRed() - 40 && c.getBlue() < 60) ? 1 : 0;
        }

    return count;
}

TEST (PresetListPane, ARecordThatNeedsRepairShowsItInOrange)
{
    // The palette is shared state that painting reads, so it is set to the defaults first; the
    // pixel counts depend on its colours.
    getBrowserPalette() = makeDefaultBrowserPalette();
    PresetListPane pane;
    auto broken = makePreset ("Broken", "x.orvpreset");
    broken.author = "Someone";
    broken.validationStatus = PresetValidationStatus::Invalid;
    auto fine = makePreset ("Fine", "y.orvpreset");
    // Both rows have an author, so the orange in the author column comes from the status and not
    // from a missing name.
    fine.author = "Someone";
    pane.setPresets ({ broken, fine });

    const auto paintRow = [&pane] (int row, int width) {
        // The image starts fully transparent. A pixel the row leaves unpainted keeps alpha 0,
        // which the opacity check on the thumbnail relies on.
        juce::Image image (juce::Image::ARGB, width, 40, true);
        juce::Graphics g (image);
        pane.paintListBoxItem (row, g, width, 40, false);
        return image;
    };

    // At 700 the author column exists; at 560 only number and category do, so the status has to
    // move.
    const auto wide = pane.computeColumnLayout (700, 40);
    EXPECT_GT (orangePixels (paintRow (0, 700), wide.author), 30);
    EXPECT_EQ (orangePixels (paintRow (1, 700), wide.author), 0);

    // Without an author column the status sits at the right end of the name cell.
    const auto narrow = pane.computeColumnLayout (560, 40);
    const auto tail = narrow.name.withTrimmedLeft (narrow.name.getWidth() / 2);
    EXPECT_GT (orangePixels (paintRow (0, 560), tail), 30);

    // The thumbnail draws opaque, whatever faint colour the row set before it.
    const auto tile = pane.computeColumnLayout (400, 40).thumbnail.getCentre();
    EXPECT_EQ (paintRow (1, 400).getPixelAt (tile.x, tile.y).getAlpha(), 255);
}

TEST (PresetListPane, SelectionIsKeptByKeyAcrossRefreshes)
{
    PresetListPane pane;
    pane.setSize (700, 400);
    juce::StringArray selected;
    pane.onPresetSelected = [&selected] (const PresetInfo& p) { selected.add (p.name); };

    // Two records without a file and with the same name, which only packId tells apart.
    auto packA = makePreset ("Same Name");
    packA.source = PresetSourceType::Pack;
    packA.packId = "Alpha";
    auto packB = packA;
    packB.packId = "Beta";

    pane.setPresets ({ makePreset ("One", "1.orvpreset"), makePreset ("Two", "2.orvpreset"), packA, packB });
    pane.getListBox().selectRow (1);
    // selectRow has already reported "Two"; clearing here leaves only what the refresh reports.
    selected.clear();

    // The row moved: it stays selected and is reported once, as itself.
    pane.setPresets ({ makePreset ("Zero", "0.orvpreset"), makePreset ("One", "1.orvpreset"), makePreset ("Two (renamed)", "2.orvpreset"), packA, packB });
    EXPECT_EQ (pane.getListBox().getSelectedRow(), 2);
    EXPECT_EQ (selected, juce::StringArray ({ "Two (renamed)" }));

    // Without a file the key is the pack and the name.
    pane.getListBox().selectRow (4);
    // Row 4 was packB, so the selection must follow it to row 0.
    pane.setPresets ({ packB, packA });
    EXPECT_EQ (pane.getListBox().getSelectedRow(), 0);
    EXPECT_EQ (pane.getPresets()[0].packId, "Beta");

    selected.clear();
    // packA has the same name as the selected packB, so a match on the name alone would wrongly
    // pick row 1.
    pane.setPresets ({ makePreset ("Other", "9.orvpreset"), packA });
    EXPECT_EQ (pane.getListBox().getSelectedRow(), -1) << "gone: nothing selected";
    EXPECT_TRUE (selected.isEmpty()) << "no stranger's row is reported";

    EXPECT_EQ (makePresetRowKey (makePreset ("X", "x.orvpreset")), "1|file|/presets/x.orvpreset");
    EXPECT_EQ (makePresetRowKey (packA), "2|pack|Alpha|name|Same Name");
}

/** A pane with three rows and the reports of its callbacks as "callback:name". */
struct InputFixture : ::testing::Test
{
    // The rows go in before the callbacks are attached, so filling the pane leaves no reports. The
    // size matters as well: the list box creates row components only for rows in view.
    InputFixture()
    {
        pane.setSize (700, 400);
        pane.setPresets ({ makePreset ("A", "a.orvpreset"), makePreset ("B", "b.orvpreset"),
                           makePreset ("C", "c.orvpreset", PresetSourceType::Installed) });
        // The callback keeps the bare pointer, so the argument must outlive the pane; string
        // literals do.
        const auto record = [this] (const char* what) {
            return [this, what] (const PresetInfo& p) { reports.add (juce::String (what) + ":" + p.name); };
        };
        pane.onPresetSelected = record ("selected");
        pane.onPresetClicked = record ("clicked");
        pane.onPresetActivated = record ("activated");
        pane.onFavouriteToggled = record ("favourite");
    }

    /** The list box's own component of a visible row (the list paints rows, it has no custom ones). */
    juce::Component& rowComponent (int row)
    {
        // The content component holds the rows at row * row height, so a row is found by its y
        // position. Rows scrolled out of view may have no component, and the search then fails.
        auto& box = pane.getListBox();
        auto* content = box.getViewport()->getViewedComponent();

        for (auto* child : content->getChildren())
            if (child->isVisible() && child->getY() == row * box.getRowHeight())
                return *child;

        // ADD_FAILURE does not leave the function, so a valid reference still has to be returned.
        ADD_FAILURE() << "no component for row " << row;
        return *content;
    }

    // A double click needs a press with clicks = 1 first, as in real input. The second press then
    // sends down and up with a count of 2, followed by mouseDoubleClick.
    void press (int row, float x, juce::ModifierKeys mods, int clicks = 1)
    {
        auto& c = rowComponent (row);
        const juce::Point<float> at (x, 10.0f);
        c.mouseDown (orvane::test::mouseEvent (c, at, mods, at, clicks));
        c.mouseUp (orvane::test::mouseEvent (c, at, mods, at, clicks));

        if (clicks == 2)
            c.mouseDoubleClick (orvane::test::mouseEvent (c, at, mods, at, 2));
    }

    // The middle of the 36 pixel favourite cell. The visible row width is used because a vertical
    // scroll bar would take space from the pane width.
    float heartX() { return (float) pane.getListBox().getVisibleRowWidth() - 18.0f; }

    PresetListPane pane;
    juce::StringArray reports;
};

TEST_F (InputFixture, ClicksKeysAndTheHeartReportAsTheyShould)
{
    using orvane::test::leftButton;
    using orvane::test::rightButton;

    struct Case
    {
        const char* what;
        std::function<void()> act;
        juce::StringArray expected;
    };
    // A click is selected, then clicked. The second press of a double click adds only "activated",
    // or nothing on the heart, so the favourite toggles once and does not flip back. A right click
    // elsewhere only selects. Plain arrow keys count as clicks, while shift with an arrow just
    // selects, and an arrow that cannot move reports nothing. The key cases select a row
    // themselves and clear the reports before the key press.
    const Case cases[] {
        { "click", [this] { press (0, 100.0f, leftButton); }, { "selected:A", "clicked:A" } },
        { "double click", [this] { press (1, 100.0f, leftButton); press (1, 100.0f, leftButton, 2); }, { "selected:B", "clicked:B", "activated:B" } },
        { "heart", [this] { press (1, heartX(), leftButton); }, { "selected:B", "favourite:B" } },
        { "double click on the heart", [this] { press (0, heartX(), leftButton); press (0, heartX(), leftButton, 2); }, { "selected:A", "favourite:A" } },
        { "right click on the heart", [this] { press (1, heartX(), rightButton); }, { "selected:B", "favourite:B" } },
        { "right click elsewhere", [this] { press (0, 100.0f, rightButton); }, { "selected:A" } },
        { "installed row click", [this] { press (2, 100.0f, leftButton); }, { "selected:C", "selected:C", "clicked:C" } },
        { "return", [this] { pane.getListBox().selectRow (1); reports.clear(); pane.getListBox().keyPressed (juce::KeyPress (juce::KeyPress::returnKey)); }, { "activated:B" } },
        { "down", [this] { pane.getListBox().selectRow (0); reports.clear(); pane.getListBox().keyPressed (juce::KeyPress (juce::KeyPress::downKey)); }, { "selected:B", "clicked:B" } },
        { "up on the first row", [this] { pane.getListBox().selectRow (0); reports.clear(); pane.getListBox().keyPressed (juce::KeyPress (juce::KeyPress::upKey)); }, {} },
        { "shift down", [this] { pane.getListBox().selectRow (0); reports.clear();
                                 pane.getListBox().keyPressed (juce::KeyPress (juce::KeyPress::downKey, juce::ModifierKeys::shiftModifier, 0)); }, { "selected:B" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The pane is shared by all cases. Without this a row left selected by the previous case
        // would not report "selected" again; the reports are cleared afterwards so that the
        // deselection cannot add to them.
        pane.getListBox().deselectAllRows();
        reports.clear();
        c.act();
        // Lets messages posted during the action arrive before the comparison, so late reports are
        // counted for the right case.
        orvane::test::pumpPendingMessages();
        EXPECT_EQ (reports.joinIntoString (", "), c.expected.joinIntoString (", "));
    }
}

TEST (StarRating, SetsWholeStarsAndIgnoresATinyWidth)
{
    StarRating stars;
    juce::Array<int> reported;
    stars.onRatingChanged = [&reported] (int r) { reported.add (r); };
    stars.setSize (100, 20);

    const auto pressAt = [&stars] (float x, bool drag = false) {
        const juce::Point<float> at (x, 10.0f);
        const auto e = orvane::test::mouseEvent (stars, at, orvane::test::leftButton, { 50.0f, 10.0f });
        drag ? stars.mouseDrag (e) : stars.mouseDown (e);
    };

    // On 100 pixels, 3 and 10 both fall in the first star, so the second press is silent. 95 gives
    // the fifth, and dragging past the left edge clears the rating to 0.
    pressAt (3.0f);
    pressAt (10.0f);
    pressAt (95.0f);
    pressAt (-30.0f, true);
    EXPECT_EQ (reported, juce::Array<int> ({ 1, 5, 0 })) << "a press in the same star reports nothing";

    stars.setRating (3);
    EXPECT_EQ (reported.size(), 3) << "setRating does not report";

    // Three pixels are too narrow for five stars, so the press must leave both the rating of 3 and
    // the report count alone.
    stars.setSize (3, 20);
    pressAt (1.0f);
    EXPECT_EQ (stars.getRating(), 3);
    EXPECT_EQ (reported.size(), 3);
}

TEST (StoreMediaPlayButton, RepaintsOnlyWhenBusyChanges)
{
    juce::Component parent;
    StoreMediaPlayButton button;
    parent.setSize (60, 60);
    button.setBounds (0, 0, 40, 40);
    parent.addAndMakeVisible (button);
    // Attached after the button is sized and shown, so that set-up does not enter the first count.
    // Each take() returns the repaints since the one before.
    orvane::test::RepaintCounter counter (button);

    button.setBusy (false);
    EXPECT_EQ (counter.take(), 0);
    button.setBusy (true);
    EXPECT_EQ (counter.take(), 1);
    button.setBusy (true);
    EXPECT_EQ (counter.take(), 0);
}

TEST (PresetListPane, TenThousandRowsKeepOnlyTheVisibleRowComponents)
{
    auto records = std::make_shared<std::vector<PresetInfo>>();

    for (int i = 0; i < 10000; ++i)
        records->push_back (makePreset ("Preset " + juce::String (i), "p" + juce::String (i) + ".orvpreset"));

    std::vector<uint32_t> order (records->size());

    // Reverses the list: order[0] is 9999, so the first row shows the last record.
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = (uint32_t) (order.size() - 1 - i);

    const PresetList list (records, order);
    PresetListPane pane;
    pane.setSize (700, 600);
    pane.setPresets (list);

    // Comparing addresses and not names is what proves it: a copied record would have an equal
    // name at another address.
    EXPECT_EQ (&pane.getPresets()[0], &(*records)[9999]) << "the pane holds the records by reference";

    auto& box = pane.getListBox();
    auto* viewport = box.getViewport();
    // The rows one view can touch at once: the whole rows that fit, and one cut at each end.
    const auto visibleRows = viewport->getViewHeight() / box.getRowHeight() + 2;

    for (int row = 0; row < 10000; row += 350)
    {
        box.scrollToEnsureRowIsOnscreen (row);
        // The extra 2 is slack for the list box itself. With 40 pixel rows in a 600 pixel view the
        // limit is 15 + 2 + 2 = 19 components, however far the list is scrolled.
        EXPECT_LE (viewport->getViewedComponent()->getNumChildComponents(), visibleRows + 2) << row;
    }

    // The loop stops at row 9800, so the very end of the list is checked separately.
    box.scrollToEnsureRowIsOnscreen (9999);
    EXPECT_LE (viewport->getViewedComponent()->getNumChildComponents(), visibleRows + 2);
}

} // namespace
