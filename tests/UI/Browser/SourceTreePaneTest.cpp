/*
 * Checks the source rail of the preset browser: its entries and their order, which one is on, what
 * it reports and how it is laid out. The Rail helper owns a pane, writes down each selection
 * report as text and finds entries by their button text. Reports are compared in order, and tests
 * clear them between steps to see only the latest action. A posted click does nothing until
 * messages are pumped, so each click is followed by a pump.
 */
#include "UI/Browser/SourceTreePane.h"

#include "Support/MessagePump.h"

#include <gtest/gtest.h>

namespace
{
using namespace orvane;
using Type = PresetSourceType;


/** The rail and the reports it made, as "Type:id". */
struct Rail
{
    // The pane switches User on before the callback is attached, so a new rail starts with no
    // reports. The callback captures this, which means a Rail must not be copied or moved.
    Rail()
    {
        pane.onSourceSelected = [this] (Type type, juce::String id) { reports.add (presetSourceToString (type) + ":" + id); };
        pane.setSize (220, 600);
    }

    // Gives null when no entry has that text, and callers use the result unchecked. Changing the
    // pack or expansion entries may delete buttons, so look an entry up again afterwards.
    SourceRailButton* entry (const juce::String& text)
    {
        for (auto* b : pane.getButtons())
            if (b->getButtonText() == text)
                return b;

        return nullptr;
    }

    juce::StringArray texts() const
    {
        juce::StringArray t;

        for (const auto* b : pane.getButtons())
            t.add (b->getButtonText());

        return t;
    }

    // Gives the first entry that is on, or an empty string when none is; it would not reveal a
    // second one.
    juce::String onEntry() const
    {
        for (const auto* b : pane.getButtons())
            if (b->getToggleState())
                return b->getButtonText();

        return {};
    }

    // Only sections with entries have a header, so PACKS is missing until a pack or expansion
    // entry exists.
    juce::StringArray headers() const
    {
        juce::StringArray h;

        for (const auto& header : pane.getSectionHeaders())
            h.add (header.text);

        return h;
    }

    SourceTreePane pane;
    juce::StringArray reports;
};

TEST (SourceTreePane, ANewRailHasTheFixedEntriesWithUserOn)
{
    Rail rail;
    EXPECT_EQ (rail.texts(), juce::StringArray ({ "Factory", "User", "Favorites", "Recents", "Installed", "Community", "Store" }));
    EXPECT_EQ (rail.onEntry(), "User");
    EXPECT_EQ (rail.headers(), juce::StringArray ({ "LIBRARY", "ONLINE" }));
    EXPECT_TRUE (rail.reports.isEmpty());
}

TEST (SourceTreePane, AClickReportsTheEntryGoingOffFirst)
{
    Rail rail;
    rail.entry ("Store")->triggerClick();
    orvane::test::pumpPendingMessages();
    // One click makes two reports: first the entry that goes off, then the one that comes on. A
    // listener that acts on the last report ends up with the right source.
    EXPECT_EQ (rail.reports, juce::StringArray ({ "User:User", "StoreCatalog:" }));
    EXPECT_EQ (rail.onEntry(), "Store");

    rail.reports.clear();
    rail.entry ("Store")->triggerClick();
    orvane::test::pumpPendingMessages();
    EXPECT_EQ (rail.reports, juce::StringArray ({ "StoreCatalog:" })) << "the entry already on reports again";
}

TEST (SourceTreePane, SelectSourceMatchesTypeAndIdExactly)
{
    Rail rail;
    // This entry has the same type as Community, so only the id tells the two apart.
    rail.pane.setExpansionSource ("neon.pack", "Neon Drift");

    struct Case
    {
        Type type;
        const char* id;
        bool found;
        const char* on;
    };
    // The rows build on each other, since one rail serves them all. A row that finds nothing
    // expects the entry of the row before to stay on: Missing leaves Favorites on. Ids are
    // compared with letter case, so Neon.Pack does not match neon.pack.
    const Case cases[] {
        { Type::Factory, "FactoryCore", true, "Factory" },
        { Type::Factory, "", false, "Factory" },
        { Type::OnlineCatalog, "", true, "Community" },
        { Type::OnlineCatalog, "neon.pack", true, "Neon Drift" },
        { Type::OnlineCatalog, "Neon.Pack", false, "Neon Drift" },
        { Type::Favorites, "", true, "Favorites" },
        { Type::Pack, "Missing", false, "Favorites" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (presetSourceToString (c.type) + ":" + c.id);
        rail.reports.clear();
        EXPECT_EQ (rail.pane.selectSource (c.type, c.id), c.found);
        orvane::test::pumpPendingMessages();
        // Unlike a click, selectSource reports just the new entry and not the one going off; a
        // failed search reports nothing.
        EXPECT_EQ (rail.reports, c.found ? juce::StringArray (presetSourceToString (c.type) + ":" + c.id) : juce::StringArray());
        EXPECT_EQ (rail.onEntry(), c.on);
    }
}

TEST (SourceTreePane, PackEntriesFollowTheGivenOrder)
{
    Rail rail;
    rail.pane.setPackSources ({ "Zeta", "Alpha" });
    EXPECT_EQ (rail.texts().joinIntoString ("|"), "Factory|User|Favorites|Recents|Installed|Community|Store|Pack: Zeta|Pack: Alpha");
    EXPECT_EQ (rail.entry ("Pack: Zeta")->label, "Zeta");
    EXPECT_EQ (rail.headers(), juce::StringArray ({ "LIBRARY", "ONLINE", "PACKS" }));

    rail.entry ("Pack: Alpha")->triggerClick();
    orvane::test::pumpPendingMessages();
    EXPECT_EQ (rail.reports.joinIntoString ("|"), "User:User|Pack:Alpha");

    // The new list replaces the old one completely. Alpha was on and is now gone, and the rail
    // does not fall back to User.
    rail.pane.setPackSources ({ "Beta" });
    EXPECT_EQ (rail.texts().joinIntoString ("|"), "Factory|User|Favorites|Recents|Installed|Community|Store|Pack: Beta");
    EXPECT_EQ (rail.onEntry(), "") << "a removed entry that was on leaves none on";

    rail.pane.setPackSources ({});
    EXPECT_EQ (rail.headers(), juce::StringArray ({ "LIBRARY", "ONLINE" }));
}

TEST (SourceTreePane, ExpansionEntryIsAddedReplacedAndRemoved)
{
    Rail rail;
    rail.pane.setExpansionSource ("one", "First");
    // Index 7 is the first place after the seven fixed entries.
    EXPECT_EQ (rail.texts()[7], "First");
    EXPECT_EQ (rail.headers(), juce::StringArray ({ "LIBRARY", "ONLINE", "PACKS" }));

    ASSERT_TRUE (rail.pane.selectSource (Type::OnlineCatalog, "one"));
    auto* first = rail.entry ("First");
    rail.pane.setExpansionSource ("one", "First");
    // Comparing the pointers shows that the button was kept and not rebuilt with the same text.
    EXPECT_EQ (rail.entry ("First"), first) << "the same id and name change nothing";

    rail.pane.setExpansionSource ("two", "Second");
    // There is room for one expansion entry: seven fixed ones plus Second make 8, with First gone.
    EXPECT_EQ (rail.texts().size(), 8);
    EXPECT_EQ (rail.onEntry(), "Second") << "a replaced entry that was on stays on";

    // An empty name removes the entry, even though the id is given.
    rail.pane.setExpansionSource ("two", "");
    EXPECT_EQ (rail.texts().size(), 7);
    EXPECT_EQ (rail.headers(), juce::StringArray ({ "LIBRARY", "ONLINE" }));
}

TEST (SourceTreePane, RowsAndSectionsLayOutNormalAndCompact)
{
    struct Case
    {
        bool compact;
        int height;
        int row;
        int header;
    };
    const Case cases[] {
        { false, 600, 40, 24 }, // rows capped at 40
        { true, 600, 32, 18 },
        { false, 330, 26, 24 }, // (314 - 2 * 28) / 7 = 36
        { true, 200, 24, 18 },  // at least 24: the last entries lose their height
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.height) + (c.compact ? " compact" : ""));
        Rail rail;
        rail.pane.setCompact (c.compact);
        rail.pane.setSize (200, c.height);

        const auto inset = c.compact ? 6 : 8;
        const auto available = c.height - 2 * inset;
        // For the compact rail of height 200: 200 - 12 = 188 is available, two headers with gaps
        // take 2 * 20 = 40, and 148 / 7 = 21 is raised to the smallest row, 24. The seven rows
        // then need more than there is.
        const auto expectedRow = juce::jlimit (c.compact ? 24 : 26, c.compact ? 32 : 40,
                                               (available - 2 * (c.header + (c.compact ? 2 : 4))) / 7);
        const auto& headers = rail.pane.getSectionHeaders();
        ASSERT_EQ (headers.size(), 2u);
        EXPECT_EQ (headers[0].bounds, juce::Rectangle<int> (inset, inset, 200 - 2 * inset, c.header));

        auto* factory = rail.pane.getButtons()[0];
        EXPECT_EQ (factory->getY(), inset + c.header);
        EXPECT_EQ (factory->getHeight(), expectedRow);
        EXPECT_EQ (factory->compact, c.compact);

        const auto* community = rail.pane.getButtons()[5];
        // The second section starts one gap below Installed, the last entry of the first section,
        // but no lower than the bottom inset.
        EXPECT_EQ (headers[1].bounds.getY(), juce::jmin (rail.pane.getButtons()[4]->getBottom() + (c.compact ? 2 : 4), c.height - inset));

        if (c.height > 300)
        {
            EXPECT_EQ (community->getY(), headers[1].bounds.getBottom());
        }

        // Holds at each height, also where the rows do not fit: entries are cut at the bottom
        // inset and do not run past it.
        for (const auto* b : rail.pane.getButtons())
            EXPECT_LE (b->getBottom(), c.height - inset);
    }

    Rail tight;
    tight.pane.setCompact (true);
    tight.pane.setSize (200, 180);
    // The limit is 180 - 6 = 174. The first header ends at 24, five rows of 24 end at 144, and the
    // gap and second header end at 164, which leaves Community 10 and Store nothing.
    EXPECT_EQ (tight.pane.getButtons()[5]->getHeight(), 10) << "the last entry that fits takes what is left";
    EXPECT_EQ (tight.pane.getButtons()[6]->getHeight(), 0) << "entries that do not fit get no height";
}

} // namespace

TEST (SourceTreePane, TheKeptPictureShowsTheEntryJustPicked)
{
    Rail rail;
    const auto paint = [&rail] {
        // Starts out transparent, so two pictures can differ only in what the pane painted.
        juce::Image image (juce::Image::ARGB, rail.pane.getWidth(), rail.pane.getHeight(), true);
        juce::Graphics g (image);
        rail.pane.paintEntireComponent (g, false);
        return image;
    };
    const auto differs = [] (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area) {
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return true;
        return false;
    };

    const auto before = paint();
    EXPECT_FALSE (differs (before, paint(), rail.pane.getLocalBounds())) << "a still rail paints the same";
    rail.entry ("Store")->triggerClick();
    orvane::test::pumpPendingMessages();
    const auto after = paint();
    // Both places have to change, the entry coming on and the one going off. A pane that reused
    // its earlier picture would fail here.
    EXPECT_TRUE (differs (before, after, rail.entry ("Store")->getBounds()));
    EXPECT_TRUE (differs (before, after, rail.entry ("User")->getBounds()));
}
