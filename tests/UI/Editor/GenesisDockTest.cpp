/*
 * Drives GenesisDock without opening real windows: its static geometry functions run on plain
 * rectangles, and its show, hide, switch and float behaviour runs against a fixture of bare
 * components. The fixture hands the dock callbacks that read its fields or count calls, so a test
 * changes a field such as performanceOpen, calls the dock, then compares component bounds, parents
 * and the recorded calls. A dock shown normally stays a child of the content component; with the
 * performance page open it goes to the desktop instead. The desktop callbacks must be replaced
 * before the first show.
 */
#include "UI/Editor/GenesisDock.h"

#include <gtest/gtest.h>

namespace
{
using Rect = juce::Rectangle<int>;

/** A dock over a plain editor-sized component, with desktop moves recorded instead of made. */
struct DockFixture : ::testing::Test
{
    juce::Component editor, content, full, medium;
    juce::PropertySet settings;
    bool performanceOpen = false;
    bool viewToggleOn = true;
    float scale = 1.0f;
    juce::Array<bool> lights;   // genesis light per call
    int returnsToPerformance = 0, relayouts = 0;
    juce::StringArray desktopMoves;
    // Declared last so that it is destroyed first: the dock holds raw pointers to the components
    // and settings above, and its callbacks capture this fixture.
    std::unique_ptr<GenesisDock> dock;

    DockFixture()
    {
        editor.setSize (1340, 832);
        editor.addAndMakeVisible (content);
        content.setSize (1340, 832);
        // addChildComponent leaves both panels hidden, so a visible panel in a test was made
        // visible by the dock.
        content.addChildComponent (full);
        content.addChildComponent (medium);
        makeDock (false);
    }

    void makeDock (bool mediumEnabled)
    {
        GenesisDock::EditorAccess access;
        access.editor = &editor;
        access.content = &content;
        access.getScale = [this] { return scale; };
        access.isPerformancePageOpen = [this] { return performanceOpen; };
        access.setHeaderLights = [this] (bool, bool genesis) { lights.add (genesis); };
        access.returnToPerformancePage = [this] { ++returnsToPerformance; };
        access.relayout = [this] { ++relayouts; };
        access.isFullPanelViewToggleOn = [this] { return viewToggleOn; };

        dock = std::make_unique<GenesisDock> (std::move (access), &full, &medium, mediumEnabled, &settings);
        // These replacements note which panel was moved and leave the component alone, so any
        // change of parent or always-on-top state seen in a test is the dock's own work.
        dock->setDesktopAccess ({ [this] (juce::Component& c) { desktopMoves.add ("add " + juce::String (&c == &full ? "full" : "medium")); },
                                  [this] (juce::Component& c) { desktopMoves.add ("remove " + juce::String (&c == &full ? "full" : "medium")); } });
    }
};
} // namespace

TEST (GenesisDockGeometry, DefaultPlacesAndConstraintsFollowTheEditorArea)
{
    struct Case
    {
        Rect area;
        bool medium, viewToggleOn, performanceOpen;
        Rect expected;
    };

    // The left edge is an offset from the centre, capped by a right margin. In the first row 670 +
    // 105 = 775 would run too far right, so 1340 - 24 - 700 = 616 wins. In the last row the cap
    // gives 600 - 24 - 600 = -24, and the lower limit raises it to 24.
    const Case cases[] = {
        { { 0, 0, 1340, 832 }, false, true, false, { 616, 168, 700, 292 } },    // min (670 + 105, 1340 - 24 - 700)
        { { 0, 0, 1340, 832 }, true, true, false, { 716, 92, 600, 520 } },      // min (670 + 64, 1340 - 24 - 600)
        { { 0, 0, 1170, 832 }, false, true, false, { 446, 168, 700, 292 } },    // macro panel closed
        { { 0, 0, 1340, 832 }, false, false, false, { 616, 214, 700, 292 } },   // view toggle off drops 46
        { { 0, 0, 1340, 832 }, true, false, false, { 716, 138, 600, 520 } },
        { { 0, 0, 1340, 832 }, false, true, true, { 340, 168, 700, 292 } },     // 1340 - 300 - 700
        { { 0, 0, 1340, 832 }, true, true, true, { 676, 92, 600, 520 } },       // 1340 - 64 - 600
        { { 0, 0, 600, 400 }, true, true, false, { 24, 56, 600, 520 } },        // too small: the low limits win
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.area.toString() + (c.medium ? " medium" : " full"));
        EXPECT_EQ (GenesisDock::getDefaultDockedBounds (c.area, c.medium, c.viewToggleOn, c.performanceOpen), c.expected);
    }

    // Floating: offsets scale, the dock size does not.
    EXPECT_EQ (GenesisDock::getDefaultFloatingBounds ({ 100, 50, 2680, 1664 }, 2.0f, false, true),
               Rect (2780 - 700 - 600, 50 + 336, 700, 292));   // centre + 210 capped at the right margin of 300 x 2
    // At scale 1 the medium panel's right margin stays 64: 1340 - 64 - 600 = 676, then the
    // window's own offset of 100, 50 is added.
    EXPECT_EQ (GenesisDock::getDefaultFloatingBounds ({ 100, 50, 1340, 832 }, 1.0f, true, true), Rect (676 + 100, 142, 600, 520));

    struct ConstrainCase
    {
        Rect r, area, expected;
    };

    // A panel that fits keeps 8 pixels to each edge, so 1300 becomes 1340 - 100 - 8 = 1232. One
    // wider than the area may hang over its sides instead: -900 is pulled to -660, which leaves 40
    // of its 700 pixels in view.
    const ConstrainCase constrained[] = {
        { { -500, 10, 700, 292 }, { 0, 0, 600, 832 }, { -500, 10, 700, 292 } },  // too wide: -660 .. -98
        { { -900, 10, 700, 292 }, { 0, 0, 600, 832 }, { -660, 10, 700, 292 } },
        { { 0, 10, 700, 292 }, { 0, 0, 600, 832 }, { -98, 10, 700, 292 } },
        { { 0, 0, 100, 100 }, { 0, 0, 1340, 832 }, { 8, 8, 100, 100 } },         // fits: 8-pixel margin
        { { 1300, 800, 100, 100 }, { 0, 0, 1340, 832 }, { 1232, 724, 100, 100 } },
        { { 10, 900, 100, 600 }, { 0, 0, 1340, 400 }, { 10, 368, 100, 600 } },   // too tall: top at most 32 above the bottom
        { { 10, 10, 0, 100 }, { 0, 0, 1340, 832 }, { 10, 10, 0, 100 } },         // empty rectangles stay as they are
        { { 10, 10, 100, 100 }, {}, { 10, 10, 100, 100 } },
    };

    for (const auto& c : constrained)
        EXPECT_EQ (GenesisDock::constrainBounds (c.r, c.area), c.expected) << c.r.toString();
}

TEST_F (DockFixture, ShowsHidesAndTogglesTheActivePanelDocked)
{
    dock->toggle();
    EXPECT_TRUE (full.isVisible());
    EXPECT_FALSE (medium.isVisible());
    EXPECT_EQ (full.getBounds(), Rect (616, 168, 700, 292));
    EXPECT_EQ (full.getParentComponent(), &content);
    EXPECT_FALSE (dock->isFloating());

    dock->toggle();
    EXPECT_FALSE (full.isVisible());
    // Showing lights the genesis lamp and hiding puts it out, with one relayout over the pair.
    EXPECT_EQ (lights, juce::Array<bool> ({ true, false }));
    EXPECT_EQ (relayouts, 1);
    EXPECT_TRUE (desktopMoves.isEmpty());
}

TEST_F (DockFixture, SwitchingPanelsKeepsThePlaceAndRemembersTheChoice)
{
    dock->show();
    // Far from the default place and from the edges: 300 + 600 and 200 + 520 both fit, so
    // constraining cannot disguise a lost position.
    full.setTopLeftPosition (300, 200);
    dock->setMediumPanelEnabled (true);

    EXPECT_FALSE (full.isVisible());
    EXPECT_TRUE (medium.isVisible());
    EXPECT_EQ (medium.getBounds(), Rect (300, 200, 600, 520)) << "same place, compact size";
    // The fallback is the opposite of the expected value, here and below, so a setting that was
    // never written fails the check.
    EXPECT_TRUE (settings.getBoolValue ("genesisMediumPanelEnabled", false));
    EXPECT_EQ (dock->getActivePanel(), &medium);

    dock->setMediumPanelEnabled (false);
    EXPECT_FALSE (settings.getBoolValue ("genesisMediumPanelEnabled", true));

    // Hidden: the switch is stored and nothing is shown.
    dock->hide();
    dock->setMediumPanelEnabled (true);
    EXPECT_FALSE (dock->isVisible());
    EXPECT_TRUE (settings.getBoolValue ("genesisMediumPanelEnabled", false));
}

TEST_F (DockFixture, OverThePerformancePageThePanelFloatsAndHidingReturnsIt)
{
    performanceOpen = true;
    dock->show();

    EXPECT_TRUE (dock->isFloating());
    EXPECT_TRUE (dock->isFloatingFromPerformancePage());
    EXPECT_EQ (desktopMoves, juce::StringArray ({ "add full" }));
    // A floating panel must have left the content component, or it would still be laid out and
    // clipped as its child.
    EXPECT_EQ (full.getParentComponent(), nullptr);
    EXPECT_TRUE (full.isAlwaysOnTop());

    // Switching while floating floats the other panel.
    dock->setMediumPanelEnabled (true);
    // The old panel leaves the desktop before the new one joins it, so two panels never float at
    // once.
    EXPECT_EQ (desktopMoves, juce::StringArray ({ "add full", "remove full", "add medium" }));
    EXPECT_EQ (full.getParentComponent(), &content);
    EXPECT_TRUE (dock->isFloating());

    dock->hide();
    EXPECT_EQ (desktopMoves.strings.getLast(), "remove medium");
    EXPECT_EQ (medium.getParentComponent(), &content);
    EXPECT_FALSE (medium.isAlwaysOnTop());
    EXPECT_FALSE (dock->isFloatingFromPerformancePage());
    // One return for the whole session: the switch between panels above must not count as leaving
    // the floating state.
    EXPECT_EQ (returnsToPerformance, 1);
}

TEST_F (DockFixture, APanelMovedOutsideIsKeptInsideWhenPlacedAgain)
{
    dock->show();
    full.setTopLeftPosition (2000, -300);
    // Passing false keeps the current place and only pulls it inside the area: 2000 becomes 632
    // and -300 becomes 8.
    dock->place (false);
    EXPECT_EQ (full.getBounds(), Rect (1340 - 700 - 8, 8, 700, 292));

    scale = 2.0f;   // the logical area stays 1340 x 832 at twice the window size
    editor.setSize (2680, 1664);
    // Passing true drops the current place for the default one. Dividing 2680 x 1664 by the scale
    // of 2 gives the same area, hence the same default as at scale 1.
    dock->place (true);
    EXPECT_EQ (full.getBounds(), Rect (616, 168, 700, 292));
}
