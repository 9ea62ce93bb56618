/*
 * Drives a BrowserTopBar without a window and checks its modes, reports, layout and painted title.
 * A mode decides the chips, the sort items, the search placeholder and the tag list that a chip's
 * value goes to. User actions are simulated on the child controls, and Reports records what the
 * bar's callbacks deliver. Clicks and change notifications arrive through the message queue, so a
 * test must pump pending messages before it reads the reports. The layout tests compare the
 * measured height and the control bounds with fixed pixel sizes.
 */
#include "UI/Browser/BrowserTopBar.h"

#include "UI/Browser/BrowserPalette.h"
#include "Support/MessagePump.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
using namespace orvane;
using Mode = BrowserTopBar::Mode;


// Keeps the bar's own chip order, so a comparison checks the order as well as the labels.
juce::StringArray chipLabels (const BrowserTopBar& bar)
{
    juce::StringArray labels;

    for (const auto* chip : bar.chips)
        labels.add (chip->label);

    return labels;
}

// Joins id and text, as in "3 Newest", because the id is what selects a sort and must stay tied to
// its text.
juce::StringArray sortItems (const juce::ComboBox& box)
{
    juce::StringArray items;

    for (int i = 0; i < box.getNumItems(); ++i)
        items.add (juce::String (box.getItemId (i)) + " " + box.getItemText (i));

    return items;
}

TagChip* findChip (BrowserTopBar& bar, const juce::String& label)
{
    for (auto* chip : bar.chips)
        if (chip->label == label)
            return chip;

    ADD_FAILURE() << "no chip " << label;
    return nullptr;
}

/** Counts the four reports of a bar. */
struct Reports
{
    // The callbacks capture this object's address, so it must stay where it was built while the
    // bar can still report. Sort changes go to their own list only and never show up in the order.
    explicit Reports (BrowserTopBar& bar)
    {
        bar.onSearchChanged = [this] (const juce::String& text) { searches.add (text); order.add ("search"); };
        bar.onTagFilterChanged = [this] (TagSet tags) { tagSets.push_back (tags); order.add ("tags"); };
        bar.onSortChanged = [this] (QuerySort sort) { sorts.push_back (sort); };
        bar.onClear = [this] { order.add ("clear"); };
    }

    juce::StringArray searches, order;
    std::vector<TagSet> tagSets;
    std::vector<QuerySort> sorts;
};

TEST (BrowserTopBar, ANewBarShowsThePresetsMode)
{
    BrowserTopBar bar;
    EXPECT_EQ (bar.getMode(), Mode::presets);
    EXPECT_EQ (bar.chips.size(), 20);

    for (const auto* chip : bar.chips)
        EXPECT_FALSE (chip->getToggleState());

    EXPECT_EQ (bar.sortBox.getText(), "Name A-Z");
    EXPECT_EQ (bar.searchField.getTextToShowWhenEmpty(), "Search Presets...");
}

TEST (BrowserTopBar, EachModeHasItsChipsSortItemsAndPlaceholder)
{
    struct Case
    {
        Mode mode;
        const char* scope;
        juce::StringArray chips;
        juce::StringArray sorts;
        juce::String placeholder;
    };
    // A named expansion ends its placeholder with the single character U+2026, while the fixed
    // placeholders end with three full stops. The comparison is exact, so the two cannot be
    // swapped.
    const juce::String ellipsis = juce::String::charToString ((juce::juce_wchar) 0x2026);
    const Case cases[] {
        { Mode::presets, "", { "Bass", "Lead", "Pad", "Pluck", "FX", "Keys", "Psytrance", "Techno", "DnB", "House", "Ambient", "Aggressive", "Warm", "Bright", "Vintage", "Metallic", "Forge", "Wavetable", "FM", "Hybrid" }, { "1 Name A-Z", "2 Name Z-A", "3 Newest", "4 Most used", "5 Rating" }, "Search Presets..." },
        { Mode::store, "", { "Expansions", "Forge DNA", "Wavetables", "Filters", "FX", "Skins", "System" }, { "1 Name A-Z", "2 Name Z-A" }, "Search Store..." },
        { Mode::community, "", { "Community", "Curated", "Factory", "User", "Synth", "Hybrid", "Sampler", "Psytrance", "Hitech", "Darkpsy", "Ambient", "Has Preview" }, { "1 Name A-Z", "2 Name Z-A", "3 Newest" }, "Search Community..." },
        { Mode::expansion, "Neon Drift", {}, { "1 Name A-Z", "2 Name Z-A", "3 Newest" }, "Search Neon Drift" + ellipsis },
        { Mode::expansion, "", {}, { "1 Name A-Z", "2 Name Z-A", "3 Newest" }, "Search Expansion..." },
    };

    // One bar passes through all the cases, so each step also shows that the previous mode's chips
    // and sort items were replaced, not added to.
    BrowserTopBar bar;
    Reports reports (bar);
    bar.setSize (900, 120);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.placeholder);
        bar.setMode (c.mode, c.scope);
        EXPECT_EQ (chipLabels (bar), c.chips);
        EXPECT_EQ (sortItems (bar.sortBox), c.sorts);
        EXPECT_EQ (bar.sortBox.getSelectedId(), 1);
        EXPECT_EQ (bar.searchField.getTextToShowWhenEmpty(), c.placeholder);
    }

    // The last case left the bar in expansion mode, which has no chips, so the store is set again
    // before its chips are read.
    bar.setMode (Mode::store, {});
    EXPECT_TRUE (bar.chips[0]->featured);
    EXPECT_FALSE (bar.chips[1]->featured);
    EXPECT_TRUE (reports.sorts.empty() && reports.tagSets.empty()) << "a mode change reports nothing";
}

TEST (BrowserTopBar, ChipsReportTheModesTagLists)
{
    BrowserTopBar bar;
    Reports reports (bar);

    // triggerClick only posts a message. The three reports arrive in the pump below, and each
    // carries the whole current selection, so the last one holds all three tags.
    findChip (bar, "FX")->triggerClick();
    findChip (bar, "Techno")->triggerClick();
    findChip (bar, "Forge")->triggerClick();
    orvane::test::pumpPendingMessages();
    ASSERT_EQ (reports.tagSets.size(), 3u);
    EXPECT_EQ (reports.tagSets.back().type, juce::StringArray ({ "FX" }));
    EXPECT_EQ (reports.tagSets.back().genre, juce::StringArray ({ "Techno" }));
    EXPECT_EQ (reports.tagSets.back().engine, juce::StringArray ({ "Forge" }));
    EXPECT_TRUE (reports.tagSets.back().freeform.isEmpty());

    // The same label lands in another list here: "FX" is a type among presets but freeform in the
    // store. The empty type list also shows that the earlier selection did not carry over.
    bar.setMode (Mode::store, {});
    findChip (bar, "FX")->triggerClick();
    orvane::test::pumpPendingMessages();
    EXPECT_TRUE (reports.tagSets.back().type.isEmpty());
    EXPECT_EQ (reports.tagSets.back().freeform, juce::StringArray ({ "FX" }));

    bar.setMode (Mode::community, {});

    // Clicked out of order on purpose: the reported tags follow the chip positions (Curated,
    // Synth, Has Preview), not the clicks.
    for (const auto* label : { "Has Preview", "Curated", "Synth" })
        findChip (bar, label)->triggerClick();

    orvane::test::pumpPendingMessages();
    const auto& tags = reports.tagSets.back();
    EXPECT_EQ (tags.freeform, juce::StringArray ({ "source:curated", "class:pure_synth", "preview:1" })) << "in chip order";
    EXPECT_TRUE (tags.type.isEmpty() && tags.genre.isEmpty() && tags.character.isEmpty() && tags.engine.isEmpty());
}

TEST (BrowserTopBar, ClearReportsEmptyTagsThenClearAndTheEmptyText)
{
    BrowserTopBar bar;
    Reports reports (bar);

    // The search field is already empty, so CLEAR has no text change to report and only "tags" and
    // "clear" arrive.
    bar.clearButton.triggerClick();
    orvane::test::pumpPendingMessages();
    EXPECT_EQ (reports.order, juce::StringArray ({ "tags", "clear" }));
    EXPECT_TRUE (reports.tagSets.back().allTags().isEmpty());

    bar.searchField.setText ("warm pad", true);
    findChip (bar, "Pad")->triggerClick();
    bar.sortBox.setSelectedId (3);
    orvane::test::pumpPendingMessages();
    EXPECT_EQ (reports.searches.joinIntoString ("|"), "warm pad");
    ASSERT_EQ (reports.sorts.size(), 1u);
    EXPECT_EQ (reports.sorts[0], QuerySort::Newest);

    bar.clearButton.triggerClick();
    orvane::test::pumpPendingMessages();
    EXPECT_FALSE (findChip (bar, "Pad")->getToggleState());
    EXPECT_TRUE (reports.tagSets.back().allTags().isEmpty());
    // The trailing bar stands for a second, empty search string: the emptied field was reported
    // once.
    EXPECT_EQ (reports.searches.joinIntoString ("|"), "warm pad|");
    // The first two entries come from the first CLEAR, the next two from typing and the Pad chip,
    // and the last three from the second CLEAR.
    EXPECT_EQ (reports.order.joinIntoString ("|"), "tags|clear|search|tags|tags|clear|search") << "the emptied text last";
    EXPECT_EQ (bar.sortBox.getSelectedId(), 3) << "CLEAR leaves the sort alone";

    bar.searchField.setText ("quiet", false);
    orvane::test::pumpPendingMessages();
    EXPECT_EQ (reports.searches.size(), 2) << "text set without notification is not reported";
}

TEST (BrowserTopBar, SearchFieldRefusesThe257thCharacter)
{
    BrowserTopBar bar;
    bar.setSize (900, 120);
    // Inserted as one block, 300 characters are cut to the first 256 rather than refused as a
    // whole.
    bar.searchField.insertTextAtCaret (juce::String::repeatedString ("a", 300));
    EXPECT_EQ (bar.searchField.getText().length(), 256);
}

TEST (BrowserTopBar, ChipRowsAgreeBetweenLayoutAndPreferredHeight)
{
    BrowserTopBar bar;

    for (const auto compact : { false, true })
    {
        bar.setCompact (compact);

        for (const auto mode : { Mode::presets, Mode::store, Mode::community })
        {
            bar.setMode (mode, {});

            for (const auto width : { 60, 140, 420, 700, 1158, 2400 })
            {
                SCOPED_TRACE (juce::String (width) + (compact ? " compact" : " normal"));
                // The height measured for this width becomes the bar's size, so any difference
                // between the measuring and the placing of chips shows up in the checks below.
                const auto height = bar.getPreferredHeight (width);
                bar.setSize (width, height);

                // Collects distinct y positions; their number is the number of chip rows actually
                // laid out.
                std::set<int> rows;
                const auto left = compact ? 12 : 14;

                for (int i = 0; i < bar.chips.size(); ++i)
                {
                    const auto b = bar.chips[i]->getBounds();
                    rows.insert (b.getY());
                    EXPECT_EQ (b.getHeight(), compact ? 20 : 22);
                    EXPECT_LE (b.getBottom(), height);

                    // A chip starts a row only when it would overflow after the row's first chip.
                    if (i > 0 && b.getX() == left && b.getY() != bar.chips[i - 1]->getY())
                    {
                        EXPECT_GT (bar.chips[i - 1]->getRight() + (compact ? 5 : 6) + b.getWidth(), width - left);
                    }
                    else if (i > 0)
                    {
                        // A chip that follows another on its row must end inside the right margin.
                        // The first chip of a row is exempt, since at a width of 60 a single chip
                        // may be wider than the space.
                        EXPECT_LE (b.getRight(), width - left);
                    }
                }

                // Each row adds chip height plus gap: 22 + 6 = 28 normally, 20 + 5 = 25 in
                // compact. Two rows therefore give 62 + 56 = 118 or 47 + 50 = 97.
                EXPECT_EQ (height, (compact ? 47 : 62) + (compact ? 25 : 28) * (int) rows.size());
            }
        }
    }

    bar.setMode (Mode::expansion, "Pack");
    // Without chips the height is a value of its own, 52 or 66, not the 47 or 62 that the row
    // formula starts from.
    EXPECT_EQ (bar.getPreferredHeight (900), 52);
    bar.setCompact (false);
    EXPECT_EQ (bar.getPreferredHeight (900), 66);
    bar.setMode (Mode::presets, {});
    // The side margins take 2 x 14 = 28 px, so no width is left for chips; at 29 px one pixel
    // remains and the chips are stacked again.
    EXPECT_EQ (bar.getPreferredHeight (28), 66) << "narrower than 29 px reports the height without chips";
    EXPECT_GT (bar.getPreferredHeight (29), 66);
}

TEST (BrowserTopBar, LayoutPlacesTitleControlsAndSearch)
{
    BrowserTopBar bar;
    bar.setSize (1158, 120);

    // CLEAR at the right, the sort box 6 px before it, the search pill centred between title and sort box.
    EXPECT_EQ (bar.clearButton.getBounds(), juce::Rectangle<int> (1158 - 14 - 62, 12, 62, 34));
    EXPECT_EQ (bar.sortBox.getRight(), bar.clearButton.getX() - 6);
    EXPECT_EQ (bar.sortBox.getWidth(), 150);
    EXPECT_EQ (bar.getSearchArea().getWidth(), 470);
    EXPECT_NEAR (bar.getSearchArea().getCentreX(), (bar.getTitleArea().getRight() + bar.sortBox.getX() - 14) / 2, 1);
    EXPECT_EQ (bar.searchField.getX(), bar.getSearchArea().getX() + 36);
    EXPECT_GE (bar.getTitleArea().getWidth(), 252);

    // Only 172 px remain between the margins, less than the 62 + 6 + 150 = 218 that CLEAR and the
    // sort box want. Widths must stop at zero instead of going negative.
    bar.setSize (200, 60);
    for (auto* c : { (juce::Component*) &bar.clearButton, (juce::Component*) &bar.sortBox, (juce::Component*) &bar.searchField })
        EXPECT_GE (c->getWidth(), 0);
    EXPECT_LE (bar.getTitleArea().getRight(), 200 - 14);
}

TEST (BrowserTopBar, TitleShowsTheModeWordInTheSecondAccent)
{
    // The palette is shared state behind a reference, so it is reset first; otherwise colours set
    // by an earlier test could change the pixel count.
    getBrowserPalette() = makeDefaultBrowserPalette();
    BrowserTopBar bar;
    bar.setSize (900, 66);

    // Paints the title area into an image and counts orange pixels. The wide colour ranges let
    // partly blended letter edges count too.
    const auto orangeIn = [&bar] {
        const auto image = bar.createComponentSnapshot (bar.getTitleArea(), false);
        int count = 0;

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const auto c = image.getPixelAt (x, y);
                count += (c.getRed() > 180 && c.getGreen() > 90 && c.getGreen() < 170 && c.getBlue() < 80) ? 1 : 0;
            }

        return count;
    };

    const auto presets = orangeIn();
    bar.setMode (Mode::community, {});
    const auto community = orangeIn();
    // Shows that the word is drawn in orange at all; the comparison below would also hold if
    // PRESETS had no orange pixels.
    EXPECT_GT (presets, 20);
    EXPECT_GT (community, presets) << "COMMUNITY is a longer word than PRESETS";
}

} // namespace
