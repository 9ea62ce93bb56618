/*
 * Drives the whole plug-in editor without a display and checks its layout, scaling, page
 * switching, skins, presets, undo and floating panels. The fixture's open() creates the editor on
 * a shared processor, and editor.reset() destroys it, so a test can write settings or state, open,
 * and check what was restored. Slides are advanced tick by tick, and many callbacks are called
 * directly in place of real input. Work that finishes later, such as preset scans, fades and
 * button clicks through triggerClick, is waited for by pumping messages. Settings and state
 * properties have to be written before open(), since that is when the editor reads them.
 */
#include "EditorTestSupport.h"

#include "Presets/PresetManager.h"
#include "Presets/PresetSidecar.h"
#include "UI/Arp/RD_Panel2.h"
#include "UI/Editor/EnvelopePageSlot.h"
#include "UI/Editor/GlobalPanel.h"
#include "UI/Editor/StandInPage.h"
#include "Support/MessagePump.h"
#include "Online/LoopbackHttpsServer.h"
#include "MenuWalk.h"
#include "UI/Envelopes/AdvancedEnvelopePanel.h"
#include "UI/Foundation/MouseEvents.h"
#include "UI/Oscillator/SynthPanel.h"
#include "UI/Foundation/NoteDnaInteractionService.h"
#include "UI/Foundation/NoteDnaWriteGesture.h"
#include "UI/Modulation/ModulationManager.h"

#include <optional>
#include <utility>

namespace
{
using orvane::test::EditorFixture;
using Editor = CopperWrenAudioProcessorEditor;
using Rect = juce::Rectangle<int>;

// Advances the slide by hand, since no timer is relied on. The limit of 200 ticks keeps a slide
// that never ends from hanging the test run.
void runSlideToItsEnd (Editor& e)
{
    for (int tick = 0; tick < 200 && e.getMacroSlide().isSliding(); ++tick)
        e.advanceMacroSlide();
}

//==============================================================================
TEST_F (EditorFixture, ChildrenAreLaidOutByTheTableAtFullAndClosedMacroWidths)
{
    auto& e = open();
    // The rectangles below hold only for a fully open column, so the test stops here if the editor
    // did not open that way.
    ASSERT_EQ (e.getMacroSlide().getProgress(), 1.0f);

    // Macro panel open: b = 170.
    EXPECT_EQ (e.getBounds().getWidth(), 1340);
    EXPECT_EQ (e.getBounds().getHeight(), 832);
    EXPECT_EQ (e.getContentComponent().getBounds(), Rect (0, 0, 1340, 832));
    // With b = 170 the header is 1065 + 170 = 1235 wide, the master panel starts at 1075 + 170 =
    // 1245, and the overlay is 170 - 16 = 154 wide. With b = 0 the same sums give the 1065 and
    // 1075 checked after closing.
    EXPECT_EQ (e.getHeader()->getBounds(), Rect (0, 0, 1235, 40));
    EXPECT_EQ (e.getMasterPanel()->getBounds(), Rect (1245, 5, 90, 822));
    EXPECT_EQ (e.getMacroOverlay()->getBounds(), Rect (1078, 48, 154, 665));
    EXPECT_EQ (e.getArpStrip()->getBounds(), Rect (1078, 717, 154, 107));
    EXPECT_TRUE (e.getMacroOverlay()->isVisible());
    EXPECT_EQ (e.getKeyboard()->getBounds(), Rect (5, 715, 1060, 112));
    EXPECT_EQ (e.getPage (0)->getBounds(), Rect (5, 45, 1072, 670)) << "the Synth page reaches 12 px under the open column";
    // Page 3 does not reach under the column: its 1060 is the width the Synth page falls back to
    // once the column is closed.
    EXPECT_EQ (e.getPage (3)->getBounds(), Rect (5, 45, 1060, 670));
    EXPECT_EQ (e.getTopLayer().getBounds(), Rect (0, 0, 1340, 832));

    // Closed: b = 0.
    e.toggleMacroPanel();
    // The window keeps its wide size until the closing slide has ended, so the slide has to run
    // out before the narrow layout can be checked.
    runSlideToItsEnd (e);
    EXPECT_EQ (e.getBounds().getWidth(), 1170);
    EXPECT_EQ (e.getContentComponent().getBounds(), Rect (0, 0, 1170, 832));
    EXPECT_EQ (e.getHeader()->getBounds(), Rect (0, 0, 1065, 40));
    EXPECT_EQ (e.getMasterPanel()->getBounds(), Rect (1075, 5, 90, 822));
    EXPECT_FALSE (e.getMacroOverlay()->isVisible());
    EXPECT_FALSE (e.getArpStrip()->isVisible());
    EXPECT_EQ (e.getPage (0)->getBounds(), Rect (5, 45, 1060, 670));
}

// The controls' tooltips need a tooltip window in the editor to be seen at all.
TEST_F (EditorFixture, TheEditorShowsTheTooltipsOfItsControls)
{
    auto& e = open();
    auto* tips = e.getTooltipWindow();
    ASSERT_NE (tips, nullptr) << "an editor just opened is being used";
    // The window has to be a child of the editor, so that it lives and scales with it.
    EXPECT_EQ (tips->getParentComponent(), &e);


    // Headless the window asks no control for its tip (no process is in front); the tips it
    // would show are the controls' own.
    auto& header = *e.getHeader();
    EXPECT_EQ (header.mainMenuButton.getTooltip(), "Main Menu");
    EXPECT_EQ (header.presetNameButton.getTooltip(), "Open Preset Browser");
}

// Checks the layout at a point between open and closed, where every position must follow the part
// of the column currently shown.
TEST_F (EditorFixture, MidSlideTheColumnFadesInWithItsWidth)
{
    // Set before open(), so that the editor starts closed and the toggle below opens it.
    setStateProperty ("uiMacroOpen", false);
    auto& e = open();
    EXPECT_EQ (e.getMacroSlide().getState(), MacroSlide::Closed);
    EXPECT_EQ (e.getBounds().getWidth(), 1170);

    e.toggleMacroPanel();
    EXPECT_EQ (e.getBounds().getWidth(), 1340) << "the window grows at once when opening";

    // The slide moves in whole ticks, so this stops at the first width of 60 or more rather than
    // at 60 exactly.
    while (EditorGeometry::macroColumnShown (e.getMacroSlide().getProgress()) < 60)
        e.advanceMacroSlide();

    // The width reached is read back and used in the expectations, which keeps the test
    // independent of the slide's easing curve.
    const auto b = EditorGeometry::macroColumnShown (e.getMacroSlide().getProgress());
    EXPECT_EQ (e.getHeader()->getWidth(), 1065 + b);
    EXPECT_EQ (e.getMasterPanel()->getX(), 1075 + b);
    EXPECT_EQ (e.getMacroOverlay()->getWidth(), b - 16);
    EXPECT_NEAR (e.getMacroOverlay()->getAlpha(), e.getMacroSlide().getProgress(), 1.0f / 255.0f);   // stored in 8 bits
    EXPECT_EQ (e.getContentComponent().getWidth(), 1170 + b);
}

// The scale changes the window's size and the content's transform, while the bounds of the
// children stay as they were.
TEST_F (EditorFixture, TheScaleIsClampedStoredAndAppliedAsATransform)
{
    auto& e = open();

    // 0.3 is raised to the lower limit of 0.5, which makes the window 1340 * 0.5 = 670 wide. 2.5
    // is later lowered to 2.0 in the same way.
    e.setUiScale (0.3f);
    EXPECT_EQ (e.getUiScale(), 0.5f);
    EXPECT_EQ (e.getBounds().getWidth(), 670);

    e.setUiScale (2.5f);
    EXPECT_EQ (e.getUiScale(), 2.0f);

    e.setUiScale (1.25f);
    // 1340 * 1.25 = 1675 and 832 * 1.25 = 1040.
    EXPECT_EQ (e.getBounds().getWidth(), 1675);
    EXPECT_EQ (e.getBounds().getHeight(), 1040);
    EXPECT_EQ (e.getContentComponent().getBounds(), Rect (0, 0, 1340, 832)) << "children stay in logical coordinates";
    EXPECT_EQ (e.getContentComponent().getTransform(), juce::AffineTransform::scale (1.25f));
    EXPECT_EQ (e.getTopLayer().getBounds(), Rect (0, 0, 1340, 832));

    // The scale is written both to the state of this instance and to the settings shared by all
    // instances.
    EXPECT_DOUBLE_EQ ((double) stateTree()["uiScale"], 1.25);
    EXPECT_DOUBLE_EQ (settings().getDoubleValue ("uiScaleGlobal"), 1.25);
}

// Replaces the editor's display query with fixed work areas, so that the fitted scales can be
// worked out by hand.
TEST_F (EditorFixture, AScaleTooLargeForTheDisplayIsReducedToFitItsWorkArea)
{
    auto& e = open();
    // The second pair is space taken by the window's frame: 2 in width and 28 in height, added to
    // the editor's size in the checks below.
    e.findWindowFit = [] { return CopperWrenAudioProcessorEditor::WindowFit { { 0, 0, 1600, 1000 }, { 2, 28 } }; };

    e.setUiScale (2.0f);
    // The width allows (1600 - 2) / 1340 = 1.192 and the height (1000 - 28) / 832 = 1.168. The
    // smaller one decides, and it is cut down to 1.16 rather than rounded up, which would not fit.
    EXPECT_FLOAT_EQ (e.getUiScale(), 1.16f);
    EXPECT_LE (e.getWidth() + 2, 1600);
    EXPECT_LE (e.getHeight() + 28, 1000);
    EXPECT_DOUBLE_EQ (settings().getDoubleValue ("uiScaleGlobal"), (double) 1.16f) << "the scale shown is the one stored";

    e.setUiScale (0.5f);
    EXPECT_FLOAT_EQ (e.getUiScale(), 0.5f);
    EXPECT_EQ (e.getWidth(), 670);

    // Opening the macro panel widens the window: the scale shrinks with it when needed.
    ASSERT_TRUE (e.isMacroPanelOpen());
    // The column is closed first, so that opening it later is what makes the window too wide.
    e.toggleMacroPanel();

    for (int tick = 0; tick < 20 && e.getMacroSlide().isSliding(); ++tick)
        e.advanceMacroSlide();

    e.findWindowFit = [] { return CopperWrenAudioProcessorEditor::WindowFit { { 0, 0, 1400, 1000 }, { 0, 0 } }; };
    e.setUiScale (1.19f);
    // Closed, the window is 1170 * 1.19 = 1392 wide and 832 * 1.19 = 990 high, so it just fits
    // into 1400 by 1000 and the scale is kept.
    EXPECT_FLOAT_EQ (e.getUiScale(), 1.19f);
    e.toggleMacroPanel();
    // Open, 1400 / 1340 = 1.044, which is cut to 1.04 and gives a width of about 1394.
    EXPECT_FLOAT_EQ (e.getUiScale(), 1.04f);
    EXPECT_LE (e.getWidth(), 1400);

    // The window's frame dragged (or a host resizing it): the editor scales with its height and
    // keeps its aspect ratio.
    e.setSize (900, 624);
    // The height decides: 624 / 832 = 0.75. The requested width of 900 does not match that, so it
    // is replaced by 1340 * 0.75 = 1005.
    EXPECT_FLOAT_EQ (e.getUiScale(), 0.75f);
    EXPECT_EQ (e.getWidth(), 1005);
    EXPECT_EQ (e.getHeight(), 624);
    EXPECT_EQ (e.getContentComponent().getTransform(), juce::AffineTransform::scale (0.75f));
    ASSERT_NE (e.getConstrainer(), nullptr);
    // The ratio is that of the unscaled editor with the column open, so it stays valid at every
    // scale.
    EXPECT_NEAR (e.getConstrainer()->getFixedAspectRatio(), 1340.0 / 832.0, 1.0e-9);
    EXPECT_TRUE (e.isResizable());
}

TEST_F (EditorFixture, TheStoredScaleOfTheSettingsWinsOverTheInstance)
{
    struct Case { const char* global; double instance; float expected; };

    // A usable global value wins. "0" and the unreadable "x" give way to the instance's value, but
    // a missing key gives 1.0 and ignores the instance's 1.5. The "-2" case ends at the lower
    // limit of 0.5.
    for (const auto& c : { Case { "1.5", 0.8, 1.5f }, Case { "0", 1.5, 1.5f }, Case { nullptr, 1.5, 1.0f },
                           Case { "-2", 0.1, 0.5f }, Case { "x", 0.7, 0.7f } })
    {
        SCOPED_TRACE (c.global != nullptr ? c.global : "absent");

        if (c.global != nullptr)
            settings().setValue ("uiScaleGlobal", c.global);
        else
            settings().removeValue ("uiScaleGlobal");

        setStateProperty ("uiScale", c.instance);
        EXPECT_FLOAT_EQ (open().getUiScale(), c.expected);
        // The editor is destroyed so that the next case opens a new one, which reads the changed
        // settings.
        editor.reset();
    }
}

TEST_F (EditorFixture, ClosingKeepsTheWidthUntilTheSlideEndsAndIsRemembered)
{
    auto& e = open();
    e.toggleMacroPanel();
    // The new state is stored when the slide starts, not when it ends, so closing the editor
    // halfway would not lose it.
    EXPECT_FALSE ((bool) stateTree()["uiMacroOpen"]);
    EXPECT_TRUE (e.getMacroSlide().isSliding());

    e.toggleMacroPanel();   // ignored while sliding
    EXPECT_FALSE (e.isMacroPanelOpen());

    // A closing slide takes nine ticks. The wide window is kept through the first eight, so the
    // column is not cut off while it is still partly visible.
    for (int tick = 1; tick < 9; ++tick)
    {
        e.advanceMacroSlide();
        ASSERT_EQ (e.getBounds().getWidth(), 1340) << tick;
    }

    // The ninth tick ends the slide, and only then does the window shrink.
    e.advanceMacroSlide();
    EXPECT_EQ (e.getMacroSlide().getState(), MacroSlide::Closed);
    EXPECT_EQ (e.getBounds().getWidth(), 1170);

    editor.reset();
    auto& reopened = open();
    EXPECT_FALSE (reopened.isMacroPanelOpen());
    // A stored closed column opens as closed straight away, with no slide to play.
    EXPECT_EQ (reopened.getMacroSlide().getProgress(), 0.0f);
    EXPECT_EQ (reopened.getBounds().getWidth(), 1170);
}

//==============================================================================
TEST_F (EditorFixture, TheStoredHeaderPageIsClamped)
{
    struct Case { juce::var stored; int page; const char* tab; };

    // Stored pages are limited to 0 to 5: both 7 and 9 give page 5, and both -3 and -2 give page
    // 0. An empty var stands for a missing property and gives page 0.
    for (const auto& c : { Case { 7, 5, "FORGE" }, Case { 9, 5, "FORGE" }, Case { -3, 0, "SYNTH" }, Case { -2, 0, "SYNTH" },
                           Case { 2, 2, "ARP" }, Case { {}, 0, "SYNTH" } })
    {
        SCOPED_TRACE (c.stored.toString());

        // A void value would still leave a property behind, so the missing case is made by
        // removing it.
        if (c.stored.isVoid())
            stateTree().removeProperty ("uiHeaderPage", nullptr);
        else
            setStateProperty ("uiHeaderPage", c.stored);

        auto& e = open();
        EXPECT_EQ (e.getCurrentPageIndex(), c.page);
        EXPECT_EQ (visiblePage(), c.page);
        EXPECT_EQ (litTab(), c.tab);
        editor.reset();
    }
}

// Checks that the tab targets reach the right pages, and that only pages with a tab are stored.
TEST_F (EditorFixture, TabsShowTheirPagesAndTheHeaderPageIsRemembered)
{
    auto& e = open();
    auto& header = *e.getHeader();

    struct Case { HeaderPanel::NavigationTarget target; int page; };

    // The targets are mapped one by one because tab order and page index need not agree; here
    // Forge is page 5 and Global is page 4.
    for (const auto& c : { Case { HeaderPanel::Matrix, 1 }, Case { HeaderPanel::Arp, 2 }, Case { HeaderPanel::Fx, 3 },
                           Case { HeaderPanel::Forge, 5 }, Case { HeaderPanel::Global, 4 }, Case { HeaderPanel::Synth, 0 } })
    {
        header.onNavigate (c.target);
        EXPECT_EQ (visiblePage(), c.page);
        EXPECT_EQ ((int) stateTree()["uiHeaderPage"], c.page);
    }

    // Page 3 is stored first, so the checks below can tell that later pages leave the stored value
    // alone.
    e.showPage (3);
    e.showPage (Editor::secondToLastPageCode);
    EXPECT_EQ (visiblePage(), 7);
    EXPECT_EQ ((int) stateTree()["uiHeaderPage"], 3) << "pages 6 to 8 are never stored";
    EXPECT_EQ (litTab(), "FX") << "the tabs are left as they were";

    e.showPage (Editor::lastPageCode);
    EXPECT_EQ (visiblePage(), 8);

    e.showPage (6);
    // Page 6 clears the tabs, while the page opened by its code above left FX lit.
    EXPECT_EQ (litTab(), "");
    EXPECT_EQ ((int) stateTree()["uiHeaderPage"], 3);

    e.showPage (12);
    EXPECT_EQ (visiblePage(), 6) << "an index past the table shows nothing new";
}

TEST_F (EditorFixture, TheEnvelopePageOpensFromTheEnvelopePanelsTitlesAndTheHeadersMenu)
{
    auto& e = open();
    auto* synth = dynamic_cast<SynthPanel*> (e.getPage (0));
    ASSERT_NE (synth, nullptr);

    for (auto* panel : { synth->envelopes1.get(), synth->envelopes2.get() })
    {
        // Going back to the Synth page each time makes sure it is this panel's click, not the
        // previous one, that brings up page 8.
        e.showPage (0);
        auto& title = panel->titleLabel;
        EXPECT_TRUE (title.isVisible());
        EXPECT_TRUE (title.getTooltip().startsWith ("Open the envelope page"));
        const auto centre = orvane::test::centreOf (title);
        // The release is handed to the panel, which listens to its title label, with an event that
        // names the label as its source.
        panel->mouseUp (orvane::test::mouseEvent (title, centre, orvane::test::leftButton, centre));
        EXPECT_EQ (visiblePage(), 8);
    }

    e.showPage (0);
    EXPECT_TRUE (orvane::test::chooseMenuItem (e.getHeader()->buildMainMenu(), "Open Envelope Page"));
    EXPECT_EQ (visiblePage(), 8);
}

TEST_F (EditorFixture, PagesAreFoundByTheirExactNames)
{
    auto& e = open();
    // Starting on page 3 makes a wrong match visible: had the lower-case "synth" been accepted,
    // page 0 would be showing.
    e.showPage (3);

    e.showPageByName ("synth");
    EXPECT_EQ (visiblePage(), 3);

    struct Case { const char* name; int page; };

    // Two different names lead to page 7. The names are compared as they stand, so they must not
    // be changed along with the text on the tabs.
    for (const auto& c : { Case { "Synth", 0 }, Case { "Living Matrix", 1 }, Case { "Arpeggiator", 2 }, Case { "Rorizoroz FX", 3 },
                           Case { "Global", 4 }, Case { "Forge", 5 }, Case { "RD", 7 }, Case { "R&D Panel", 7 },
                           Case { "WavetableTestPanel", 8 } })
    {
        e.showPageByName (c.name);
        EXPECT_EQ (visiblePage(), c.page) << c.name;
    }

    // The last name in the list opened page 8, which has no tab to light.
    EXPECT_EQ (litTab(), "");
    EXPECT_NE (dynamic_cast<RD_Panel*> (e.getPage (7)), nullptr) << "the mutate page itself";

    // The oscillators ask for the mutate page (a double-click on their view) through the editor.
    e.showPage (0);
    // The cast is to a reference, so a page of another type throws here instead of giving a null
    // pointer.
    dynamic_cast<SynthPanel&> (*e.getPage (0)).oscillator2->onShowRdPanel();
    EXPECT_EQ (visiblePage(), 7);
}

TEST_F (EditorFixture, TheMutatePageLeavesNoteDnaWriteAndTheNoteDnaPageKeepsIt)
{
    auto& e = open();
    auto& service = e.getNoteDnaService();

    // WRITE is armed before either page is shown, so both pages are tested from the same armed
    // service.
    service.toggleWrite();
    e.showPage (6);
    EXPECT_TRUE (service.isArmed());
    EXPECT_TRUE (service.pageActive);

    e.showPage (7);
    EXPECT_FALSE (service.isArmed());
    EXPECT_FALSE (service.pageActive);
}

TEST_F (EditorFixture, TheFilterPageStandsInForTheSynthPage)
{
    auto& e = open();
    // Starting on page 2 shows that opening the filter page also moves the current index to 0.
    e.showPage (2);

    e.showFilterPage();
    EXPECT_TRUE (e.isFilterPageShown());
    EXPECT_EQ (e.getCurrentPageIndex(), 0);
    EXPECT_EQ (visiblePage(), -1) << "the Synth page is hidden under it";
    EXPECT_TRUE (e.getFilterPage()->isVisible());
    EXPECT_EQ (litTab(), "FILTER");

    e.hideFilterPage();
    EXPECT_EQ (visiblePage(), 0);
    EXPECT_EQ (litTab(), "SYNTH");

    // Opened a second time to check the other way out: choosing any page closes the filter page
    // without a call to hideFilterPage().
    e.showFilterPage();
    e.showPage (4);
    EXPECT_FALSE (e.isFilterPageShown());
    EXPECT_FALSE (e.getFilterPage()->isVisible());
}

// Follows the Synth page through skin changes and suspension, then checks that every parameter no
// page edits turns up in the strip under the FX rack.
TEST_F (EditorFixture, TheSynthTabShowsTheSynthPageWhichFollowsSkinsAndSuspension)
{
    auto& e = open();
    auto* page = dynamic_cast<SynthPanel*> (e.getPage (0));
    ASSERT_NE (page, nullptr);
    EXPECT_EQ (visiblePage(), 0);

    for (const auto& skin : getSkinCatalogue())
    {
        // The last argument is false here, whereas the tests that expect a choice to reach the
        // settings pass true.
        e.applyTheme (skin.id, 1, false);
        const bool light = resolveSkinColourScheme (skin).isLightScheme();
        EXPECT_EQ (page->oscillator1->getSkinScheme().isLightScheme(), light) << skin.id;
        EXPECT_EQ (page->oscillator2->getSkinScheme().isLightScheme(), light) << skin.id;
    }

    // The performance view suspends the panels' animation and its close brings it back.
    for (auto* oscillator : { page->oscillator1.get(), page->oscillator2.get() })
        oscillator->isOnScreen = [oscillator] { return oscillator->isVisible() && oscillator->getParentComponent()->isVisible(); };

    // The isOnScreen hooks set above look only at the visible flags of the oscillator and its
    // parent. That lets the timers run in a test without a real window, so stopping and restarting
    // them can be observed.
    e.openPerformancePage();
    EXPECT_FALSE (page->oscillator1->isTimerRunning() || page->oscillator2->isTimerRunning());
    e.closePerformancePage();
    EXPECT_TRUE (page->oscillator1->isTimerRunning() && page->oscillator2->isTimerRunning());

    // What no synth page control shows, what neither the mutate page nor the Prism cores show,
    // the fixed FX chain's parameters the FX rack does not edit, the Delay cards' taps and the
    // Reverb cards' ducking and bypass wait in the strip under the FX rack.
    auto* fxPage = dynamic_cast<RD_Panel2*> (e.getPage (CopperWrenAudioProcessorEditor::fxPage));
    ASSERT_NE (fxPage, nullptr);
    const auto listed = fxPage->getStandInStrip().getParameterIds();
    const auto unbound = SynthPanel::unboundParameterIds (processor.getValueTreeState());
    const auto mutateUnbound = RD_Panel::unboundParameterIds (processor.getValueTreeState());
    EXPECT_EQ (mutateUnbound, juce::StringArray ({ "OSC1_DNAFLUX_SOURCE_FORGE", "OSC2_DNAFLUX_SOURCE_FORGE" }));
    // Beyond the two lists of unbound parameters there are 105 (520 - 416 + 1) from the fixed
    // chain, 8 * 32 = 256 Delay values and 8 * 2 = 16 Reverb values. A parameter that gains a
    // control on a page has to leave this sum.
    EXPECT_EQ (listed.size(), unbound.size() + mutateUnbound.size() + 105 + 8 * 32 + 8 * 2); // the fixed chain (host positions 416-520), each lane's Delay taps and Reverb ducking and bypass

    // The Synth page's leftovers come first and keep their order, so they can be compared index by
    // index.
    for (int i = 0; i < unbound.size(); ++i)
        EXPECT_EQ (listed[i], unbound[i]);

    for (const auto* id : { "DIST_DRIVE", "DELAY_MIX", "REVERB_SIZE", "PRISM_MIX", "OSC2_DNAFLUX_SOURCE_FORGE" })
        EXPECT_TRUE (listed.contains (id)) << id;

    // The rack has its own controls for these lane parameters, so they must not appear a second
    // time in the strip.
    EXPECT_FALSE (listed.contains ("rorizoroz_0_dist_drive"));
    EXPECT_FALSE (listed.contains ("rorizoroz_0_delay_time"));
    // Lanes are counted from 0, so 7 is the last of the eight.
    EXPECT_TRUE (listed.contains ("rorizoroz_7_delay_tap_level_8"));
    EXPECT_TRUE (listed.contains ("rorizoroz_7_reverb_ducking"));

    // The strip lists what it counts, each parameter once; folded it has room for one row, and
    // SHOW ALL opens it over the rack to show a screenful, SHOW LESS folds it back.
    auto& strip = fxPage->getStandInStrip();
    auto unique = listed;
    // The argument false makes the comparison case-sensitive. If the size is unchanged, no id was
    // listed twice.
    unique.removeDuplicates (false);
    EXPECT_EQ (unique.size(), listed.size());
    EXPECT_TRUE (strip.getSubtitle().startsWith (juce::String (listed.size()) + " parameters")) << strip.getSubtitle();
    EXPECT_EQ (strip.getShownIds(), listed);
    e.showPage (CopperWrenAudioProcessorEditor::fxPage);
    EXPECT_EQ (strip.getShowAllButton().getButtonText(), "SHOW ALL");
    EXPECT_TRUE (strip.getShowAllButton().isVisible());
    // The folded bounds are kept, so that SHOW LESS can be checked to restore exactly these.
    const auto folded = strip.getBounds();
    // onClick is called directly and takes effect at once, so no messages have to be pumped before
    // the checks.
    strip.getShowAllButton().onClick();
    EXPECT_TRUE (strip.isExpanded());
    EXPECT_EQ (strip.getShowAllButton().getButtonText(), "SHOW LESS");
    EXPECT_EQ (strip.getBounds(), fxPage->getLocalBounds().reduced (5));
    EXPECT_GE (strip.getNumRowsShown(), 15);
    strip.getShowAllButton().onClick();
    EXPECT_EQ (strip.getBounds(), folded);
    EXPECT_EQ (strip.getShowAllButton().getButtonText(), "SHOW ALL");

    // The oscillators open the sample editor on their own oscillator.
    page->oscillator2->onShowSampleEditor();
    EXPECT_TRUE (e.getSampleEditor()->isVisible());
    EXPECT_EQ (e.getSampleEditor()->getFocusedOscillator(), 2);
}

// Every page with a strip of parameters lets the pointer reach each parameter the strip counts:
// a fold too short for them all offers SHOW ALL, and the open list scrolls to the rest.
TEST_F (EditorFixture, ThePointerReachesEveryParameterAPagesStripCounts)
{
    auto& e = open();
    // getComponentAt ignores a component that is not visible, so the editor itself has to be shown
    // for the hit tests below.
    e.setVisible (true);
    auto* global = dynamic_cast<GlobalPanel*> (e.getPage (Editor::globalPage));
    auto* fx = dynamic_cast<RD_Panel2*> (e.getPage (Editor::fxPage));
    ASSERT_NE (global, nullptr);
    ASSERT_NE (fx, nullptr);

    // Each page index is paired with its strip, because a strip can only be hit while its own page
    // is showing.
    const std::pair<int, StandInPage*> strips[] {
        { Editor::globalPage, &global->getStandInStrip() },
        { Editor::fxPage, &fx->getStandInStrip() },
        { Editor::envelopePage, e.getEnvelopePage()->getStrip() },
    };

    for (auto [pageIndex, strip] : strips)
    {
        SCOPED_TRACE (pageIndex);
        ASSERT_NE (strip, nullptr);
        e.showPage (pageIndex);
        const auto& ids = strip->getParameterIds();
        auto& showAll = strip->getShowAllButton();
        EXPECT_TRUE (strip->getSubtitle().startsWith (juce::String (ids.size()) + " parameter")) << strip->getSubtitle();
        // SHOW ALL has to be there exactly when the folded strip has room for fewer rows than it
        // has parameters.
        EXPECT_EQ (showAll.isVisible(), strip->getNumRowsShown() < ids.size());

        if (showAll.isVisible())
            showAll.onClick();

        juce::ListBox* list = nullptr;

        // The list is found by its type among the strip's children.
        for (auto* child : strip->getChildren())
            if (auto* found = dynamic_cast<juce::ListBox*> (child))
                list = found;

        ASSERT_NE (list, nullptr);

        for (int row = 0; row < ids.size(); ++row)
        {
            // A list box only has components for rows on screen, so without scrolling first the
            // lookup below would return null for the later rows.
            list->scrollToEnsureRowIsOnscreen (row);
            auto* rowComponent = list->getComponentForRowNumber (row);
            ASSERT_NE (rowComponent, nullptr) << ids[row];
            juce::Component* control = nullptr;
            juce::String name;

            // A row holds a label with the parameter's name and one or more other children. The
            // visible one among those is the control to be reached.
            for (auto* child : rowComponent->getChildren())
            {
                if (auto* label = dynamic_cast<juce::Label*> (child))
                    name = label->getText();
                else if (child->isVisible())
                    control = child;
            }

            ASSERT_NE (control, nullptr) << ids[row];
            EXPECT_EQ (name, processor.getValueTreeState().getParameter (ids[row])->getName (64));
            // The centre of the control is converted to the editor's coordinates, then the editor
            // is asked which component lies on top there. Anything covering the control, on any
            // level, is returned instead of it.
            auto* hit = e.getComponentAt (e.getLocalPoint (control, control->getLocalBounds().getCentre()));
            // A hit on a child of the control counts too, for example a slider's text box. A null
            // hit fails both tests.
            EXPECT_TRUE (hit == control || control->isParentOf (hit)) << ids[row] << " lies under " << (hit != nullptr ? hit->getName() : "nothing");
        }

        // The strip is folded again, so an open list does not stay over its page.
        if (strip->isExpanded())
            showAll.onClick();
    }
}

TEST_F (EditorFixture, TheSampleEditorOpensOverTheSynthPageOnItsLastOscillator)
{
    auto& e = open();
    auto* page = e.getSampleEditor();
    // Starting on page 3 shows that opening the sample editor also switches to the Synth page
    // below it.
    e.showPage (3);

    e.showSampleEditor (2);
    EXPECT_EQ (e.getCurrentPageIndex(), 0);
    EXPECT_TRUE (page->isVisible());
    EXPECT_TRUE (page->isTimerRunning());
    EXPECT_EQ (page->getFocusedOscillator(), 2);
    EXPECT_EQ (litTab(), "SAMPLE");
    EXPECT_EQ (page->getBounds().withWidth (1170), Rect (0, 45, 1170, 670)) << "over the page row, across the master section";
    EXPECT_EQ (page->getBay (1).getBounds().getY(), 68);

    // The header and the keyboard stay usable: nothing covers them.
    for (auto* chrome : { static_cast<juce::Component*> (e.getHeader()), static_cast<juce::Component*> (e.getKeyboard()) })
    {
        EXPECT_TRUE (chrome->isVisible());
        EXPECT_FALSE (page->getBounds().intersects (chrome->getBounds()));
    }

    // Switching to the FX tab closes the page and stops its timer.
    e.getHeader()->onNavigate (HeaderPanel::Fx);
    // Leaving by a tab has to stop the timer as well as hide the page, or it would go on working
    // unseen.
    EXPECT_FALSE (page->isVisible());
    EXPECT_FALSE (page->isTimerRunning());
    EXPECT_EQ (litTab(), "FX");

    e.getHeader()->onNavigate (HeaderPanel::Sample);
    EXPECT_EQ (page->getFocusedOscillator(), 2) << "the SAMPLE tab reopens the oscillator shown last";
    EXPECT_EQ (litTab(), "SAMPLE");

    // X closes through the editor, which lights SYNTH again.
    page->getDock().setCollapsed (false);
    // The dock was opened just before, so that the reopening below has something to collapse.
    page->buttonClicked (&page->getCloseButton());
    EXPECT_FALSE (page->isVisible());
    EXPECT_FALSE (page->isTimerRunning());
    EXPECT_EQ (litTab(), "SYNTH");

    // Each opening collapses the dock; opening and closing leaves nothing running.
    for (int i = 0; i < 100; ++i)
    {
        // The oscillator alternates between 1 and 2. The last pass has i = 99 and opens 1 + 1 = 2,
        // which is the focus expected after the loop.
        e.showSampleEditor (1 + i % 2);
        ASSERT_TRUE (page->getDock().isCollapsed());
        e.closeSampleEditor();
    }

    EXPECT_FALSE (page->isTimerRunning());
    EXPECT_EQ (page->getFocusedOscillator(), 2);

    e.showSampleEditor (0);
    // 0 is no valid oscillator and becomes 1. It does not mean "the last one", which was 2.
    EXPECT_EQ (page->getFocusedOscillator(), 1);

    // Help mode reaches the page's hotspot.
    e.setFeatureHelpVisible (true);
    EXPECT_TRUE (page->getHelpHotspot()->isVisible());
    e.setFeatureHelpVisible (false);
    EXPECT_FALSE (page->getHelpHotspot()->isVisible());
}

TEST_F (EditorFixture, ThePerformancePageCoversAndSuspendsEverythingUntilItCloses)
{
    auto& e = open();
    // A page without a tab of its own is used, to see that it too comes back after the performance
    // page closes.
    e.showPage (7);
    e.toggleMacroPanel();   // a slide in progress jumps to its end

    e.openPerformancePage();
    EXPECT_TRUE (e.isPerformancePageOpen());
    EXPECT_TRUE (e.areBackgroundPagesSuspended());
    EXPECT_FALSE (e.getMacroSlide().isSliding());
    EXPECT_TRUE (e.getPerformancePage()->isVisible());
    // The column was closing, and its slide was finished at once, so the covered area has the
    // narrow width of 1170.
    EXPECT_EQ (e.getPerformancePage()->getBounds(), Rect (0, 0, 1170, 832));

    for (auto* c : { static_cast<juce::Component*> (e.getHeader()), e.getMasterPanel(), e.getKeyboard(), static_cast<juce::Component*> (e.getMacroOverlay()) })
        EXPECT_FALSE (c->isVisible());

    // -1 means that none of the pages is visible.
    EXPECT_EQ (visiblePage(), -1);

    e.resized();   // whatever lays the editor out again keeps the chrome hidden
    EXPECT_FALSE (e.getHeader()->isVisible());

    e.closePerformancePage();
    EXPECT_FALSE (e.isPerformancePageOpen());
    EXPECT_FALSE (e.getPerformancePage()->isVisible());
    EXPECT_TRUE (e.getHeader()->isVisible());
    EXPECT_EQ (visiblePage(), 7) << "the page shown before comes back";
    EXPECT_EQ (litTab(), "SYNTH") << "pages 7 and 8 light the SYNTH tab after a resume";
}

TEST_F (EditorFixture, EscapeCancelsTheWriteThenLeavesWrite)
{
    auto& e = open();
    auto& service = e.getNoteDnaService();
    service.toggleWrite();
    // The write is made for one note, so a note has to be selected before the gesture begins.
    service.setSelectedNote (60);

    // Stands in for the control being dragged. The gesture is given its address, so it has to stay
    // alive while the gesture runs.
    juce::Component control;
    ASSERT_EQ (service.getGesture().begin (&control, { "OSC1_FINE" }, {}), NoteDnaWriteGesture::Capturing);
    ASSERT_TRUE (service.getGesture().writeValue ("OSC1_FINE", 25.0f));

    const juce::KeyPress escape (juce::KeyPress::escapeKey);
    // The first Escape only ends the running gesture: the lock it wrote is taken back, but WRITE
    // stays armed.
    EXPECT_TRUE (e.keyPressed (escape));
    EXPECT_FALSE (service.getGesture().isActive());
    EXPECT_TRUE (processor.getNoteDnaAuthoring().getNoteLocks (60).empty());
    EXPECT_TRUE (service.isArmed());

    // With no gesture running, the same key now switches WRITE off.
    EXPECT_TRUE (e.keyPressed (escape));
    EXPECT_FALSE (service.isArmed());

    EXPECT_FALSE (e.keyPressed (escape)) << "with WRITE off the key is not used";
    EXPECT_FALSE (e.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0)));
}

TEST_F (EditorFixture, RightClicksOnTheHeaderAreaPickHiddenPages)
{
    auto& e = open();

    // Sends a right click at (300, 20), inside the 40 pixel high header row, straight to the
    // editor. The right button is added to the modifiers passed in, so click ({}) is a plain right
    // click.
    const auto click = [&e] (juce::ModifierKeys mods)
    {
        auto source = juce::Desktop::getInstance().getMainMouseSource();
        const juce::Point<float> where (300.0f, 20.0f);
        const juce::MouseEvent event (source, where, mods.withFlags (juce::ModifierKeys::rightButtonModifier), 0.0f, 0.0f, 0.0f,
                                      0.0f, 0.0f, &e, &e, juce::Time(), where, juce::Time(), 1, false);
        e.mouseDown (event);
    };

    click ({});
    EXPECT_EQ (visiblePage(), 7);

    click (juce::ModifierKeys::ctrlModifier);
    EXPECT_EQ (visiblePage(), 8);

    // Back to the Synth page first, so that page 8 from the previous click cannot be mistaken for
    // a result of this one.
    e.showPage (0);
    click (juce::ModifierKeys (juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier));
    EXPECT_EQ (visiblePage(), 3) << "both tests match: page 8, then page 3";
}

TEST_F (EditorFixture, TheWriteButtonArmsWriteAndTheHeaderFollowsTheService)
{
    auto& e = open();
    auto& header = *e.getHeader();

    // The header's hook is called as the button would call it. The header then has to learn the
    // new state from the service.
    header.onToggleNoteDnaWrite();
    EXPECT_TRUE (e.getNoteDnaService().isArmed());
    EXPECT_TRUE (header.isNoteDnaWriteArmed());
    EXPECT_EQ (header.noteDnaButton.getTooltip(), HeaderPanel::noteDnaTooltip (true, false, false));

    e.getNoteDnaService().setSelectedNote (64);
    // Selecting a note changes the second argument of the expected tooltip, so the header has to
    // follow the selection as well as the armed state.
    EXPECT_EQ (header.noteDnaButton.getTooltip(), HeaderPanel::noteDnaTooltip (true, true, false));

    header.onOpenNoteDnaPanel();
    EXPECT_EQ (visiblePage(), 6);
}

TEST_F (EditorFixture, ClosingTheEditorMidWriteRestoresTheLocks)
{
    auto& e = open();
    auto& service = e.getNoteDnaService();
    service.toggleWrite();
    service.setSelectedNote (60);

    juce::Component control;
    ASSERT_EQ (service.getGesture().begin (&control, { "OSC1_FINE" }, {}), NoteDnaWriteGesture::Capturing);
    ASSERT_TRUE (service.getGesture().writeValue ("OSC1_FINE", 25.0f));

    // The editor goes while the gesture is still capturing, so its destruction has to undo the
    // lock that was written.
    editor.reset();
    EXPECT_TRUE (processor.getNoteDnaAuthoring().getNoteLocks (60).empty());
    // The service must also be gone from the lookup by processor, or later callers would be handed
    // a destroyed object.
    EXPECT_EQ (NoteDnaInteractionService::findForProcessor (&processor), nullptr);
    // A transaction left open would swallow the next edits into the same undo step.
    EXPECT_FALSE (processor.getUndoHistory().isTransactionOpen());
}

TEST_F (EditorFixture, UndoAndRedoFollowTheHistory)
{
    auto& e = open();
    auto& header = *e.getHeader();
    EXPECT_FALSE (header.undoButton.isEnabled());

    ASSERT_TRUE (processor.getNoteDnaAuthoring().setLock (60, ORVANE::NoteDNA::toTargetId (0), ORVANE::NoteDNA::LockMode::Absolute, 0.3f));
    // The processor's change message normally arrives through the message loop. Calling the
    // listener directly updates the buttons at once.
    e.changeListenerCallback (&processor);
    EXPECT_TRUE (header.undoButton.isEnabled());

    header.onUndo();
    e.changeListenerCallback (&processor);
    EXPECT_TRUE (processor.getNoteDnaAuthoring().getNoteLocks (60).empty());
    EXPECT_TRUE (header.redoButton.isEnabled());
}

TEST_F (EditorFixture, TheEditingKeysUndoAndRedo)
{
    auto& e = open();
    auto* level = processor.getValueTreeState().getParameter ("OSC1_LEVEL");
    // The change is wrapped in a transaction so that it forms exactly one undo step, and each undo
    // or redo below moves between just two values.
    processor.beginUndoTransaction ("Level");
    level->setValueNotifyingHost (0.25f);
    processor.endUndoTransaction();
    ASSERT_EQ (processor.getUndoHistory().getNumUndoSteps(), 1);

    // Undo: Ctrl+Z; redo: Ctrl+Y or Ctrl+Shift+Z. Alt or a stray Shift leaves a key alone.
    const auto ctrl = juce::ModifierKeys::commandModifier, shift = juce::ModifierKeys::shiftModifier;
    // "used" is whether the editor takes the key, and "edited" is whether the level is at 0.25
    // (true) or back at 1.0 (false) afterwards. The rows build on each other, so their order
    // matters: an ignored key expects the value left by the row before it.
    const struct
    {
        int code, modifiers;
        bool used, edited;
    } keys[] {
        { 'Z', ctrl, true, false },
        { 'Y', ctrl, true, true },
        { 'z', ctrl, true, false },
        { 'Z', ctrl | shift, true, true },
        { 'Y', ctrl | shift, false, true },
        { 'Z', ctrl | juce::ModifierKeys::altModifier, false, true },
        { 'Z', 0, false, true },
        { 'z', ctrl, true, false },
        { 'y', ctrl, true, true },
    };

    for (const auto& k : keys)
    {
        SCOPED_TRACE (juce::String::charToString ((juce::juce_wchar) k.code) + " " + juce::String (k.modifiers));
        EXPECT_EQ (e.keyPressed (juce::KeyPress (k.code, juce::ModifierKeys (k.modifiers), 0)), k.used);
        // The value may change only after the key press has returned, so this waits until the
        // guard is down and the level has arrived. The small tolerance allows for float rounding.
        EXPECT_TRUE (orvane::test::pumpMessagesUntil ([&] {
            return ! processor.isStateLoadGuardRaised() && std::abs (level->getValue() - (k.edited ? 0.25f : 1.0f)) < 1.0e-6f;
        }));
    }
}
} // namespace

namespace
{
//==============================================================================
TEST_F (EditorFixture, TheHeaderSavesAndDeletesUserPresetsThroughThePresetLibrary)
{
    auto& header = *open().getHeader();
    // Holds the last dialog the header asked for. It stays empty as long as no dialog is
    // requested, which is how the test notices that none appeared.
    std::optional<HeaderPanel::DialogRequest> dialog;
    HeaderPanel::DialogCallback answer;
    header.setDialogLauncher ([&] (const HeaderPanel::DialogRequest& request, HeaderPanel::DialogCallback callback)
                              {
                                  dialog = request;
                                  answer = std::move (callback);
                              });
    const auto reply = [&] (int result, const juce::String& text)
    {
        dialog.reset();
        // The stored callback is taken out before it runs, because it may open another dialog and
        // so store a new one. Clearing the request first keeps the old one from being mistaken for
        // it.
        std::exchange (answer, {}) (result, text);
    };

    header.buttonClicked (&header.saveButton);
    ASSERT_TRUE (dialog.has_value());
    // A result of 1 accepts the dialog. The spaces around the name are trimmed, as the button text
    // below shows.
    reply (1, "  Night Drive ");

    auto& presets = processor.getPresetManager();
    // The file is kept in a copy, since the current preset no longer names it after the delete.
    const auto file = presets.getCurrentPreset().file;
    EXPECT_TRUE (file.existsAsFile());
    EXPECT_EQ (file.getParentDirectory(), presets.getUserPresetFolder());
    EXPECT_EQ (header.presetNameButton.getButtonText(), "Night Drive");

    header.buttonClicked (&header.deleteButton);
    ASSERT_TRUE (dialog.has_value());
    EXPECT_EQ (dialog->message, "Delete 'Night Drive'?");
    reply (1, {});
    EXPECT_FALSE (file.existsAsFile());
    EXPECT_FALSE (dialog.has_value()) << "a delete that worked says nothing";
    EXPECT_EQ (header.presetNameButton.getButtonText(), "Init");

    header.buttonClicked (&header.deleteButton);
    ASSERT_TRUE (dialog.has_value());
    EXPECT_EQ (dialog->message, "Only user presets can be deleted.") << "no user preset is loaded any more";
}

TEST_F (EditorFixture, AfterARestartTheRestoredUserPresetIsKnownAgainForDeleteSaveAndStepping)
{
    auto& first = processor.getPresetManager();

    // "Night Drive" is saved last, so it is the current preset when the session is stored.
    for (const auto* name : { "Alpha", "Night Drive" })
        first.saveNewPreset (name, [] (const PresetManager::SaveResult& r) { ASSERT_EQ (r.status, PresetManager::SaveResult::Saved) << r.message; });

    const auto file = first.getCurrentPreset().file;
    ASSERT_TRUE (file.existsAsFile());
    juce::MemoryBlock session;
    processor.getStateInformation (session);

    // A new instance (a restart) restores the session before its index has listed anything.
    CopperWrenAudioProcessor restarted;
    restarted.setStateInformation (session.getData(), (int) session.getSize());
    auto& presets = restarted.getPresetManager();
    EXPECT_EQ (presets.getCurrentPreset().file, file);
    EXPECT_EQ (presets.getCurrentPreset().source, orvane::PresetSourceType::User);

    // Declared after the restarted processor, so it is destroyed before the processor it works on.
    CopperWrenAudioProcessorEditor e (restarted);
    auto& header = *e.getHeader();
    std::optional<HeaderPanel::DialogRequest> dialog;
    HeaderPanel::DialogCallback answer;
    header.setDialogLauncher ([&] (const HeaderPanel::DialogRequest& request, HeaderPanel::DialogCallback callback) {
        dialog = request;
        answer = std::move (callback);
    });
    EXPECT_EQ (header.presetNameButton.getButtonText(), "Night Drive");

    // Stepping starts from the restored preset (an unknown one would start from the list's end).
    ASSERT_TRUE (orvane::test::pumpMessagesUntil ([&] { return presets.getIndex().getPresets().size() >= 2 && ! presets.getIndex().hasScanThread(); }));
    // The index now lists both presets and has no scan running. One step back has to leave "Night
    // Drive" and one step forward has to return to it, which works only if stepping knew where it
    // started.
    header.buttonClicked (&header.previousPresetButton);
    EXPECT_NE (presets.getCurrentPreset().name, "Night Drive");
    header.buttonClicked (&header.nextPresetButton);
    EXPECT_EQ (presets.getCurrentPreset().name, "Night Drive");

    header.buttonClicked (&header.deleteButton);
    ASSERT_TRUE (dialog.has_value());
    EXPECT_EQ (dialog->message, "Delete 'Night Drive'?") << "not \"Only user presets can be deleted.\"";
    std::exchange (answer, {}) (1, {});
    EXPECT_FALSE (file.existsAsFile());
    // Deleting has to remove the sidecar along with the preset, or it would be left without an
    // owner.
    EXPECT_FALSE (orvane::getSidecarFileFor (file).existsAsFile());
    EXPECT_EQ (header.presetNameButton.getButtonText(), "Init");
}

TEST_F (EditorFixture, ARestoredStateNamingAPresetWhoseFileIsGoneOrAnotherLeavesTheRecordUnknown)
{
    auto& first = processor.getPresetManager();
    first.saveNewPreset ("Night Drive", {});
    const auto file = first.getCurrentPreset().file;
    juce::MemoryBlock session;
    processor.getStateInformation (session);

    struct Case
    {
        const char* what;
        std::function<void (juce::ValueTree&)> change;
    };

    // Each case spoils one of the three things that must agree: the file, the name and the source.
    // The first keeps a copy under another extension, because the remaining cases need the file
    // back.
    for (const auto& c : { Case { "the file was deleted meanwhile", [&] (juce::ValueTree&) { file.copyFileTo (file.withFileExtension ("keep")); file.deleteFile(); } },
                           Case { "the name no longer matches", [] (juce::ValueTree& s) { s.setProperty ("uiPresetName", "Other", nullptr); } },
                           Case { "the source no longer matches", [] (juce::ValueTree& s) { s.setProperty ("uiPresetSource", "Factory", nullptr); } } })
    {
        // The stored session is unpacked into a tree, changed and packed again, so each case
        // starts from the same untouched block.
        auto tree = juce::ValueTree::fromXml (*juce::AudioProcessor::getXmlFromBinary (session.getData(), (int) session.getSize()));
        c.change (tree);
        juce::MemoryBlock changed;
        juce::AudioProcessor::copyXmlToBinary (*tree.createXml(), changed);

        CopperWrenAudioProcessor restarted;
        restarted.setStateInformation (changed.getData(), (int) changed.getSize());
        // An empty File means that no preset record was taken over.
        EXPECT_EQ (restarted.getPresetManager().getCurrentPreset().file, juce::File()) << c.what;

        // Without this the later cases would pass merely because the file was missing, whatever
        // their name or source.
        if (file.withFileExtension ("keep").existsAsFile())
            file.withFileExtension ("keep").moveFileTo (file);
    }

    first.deletePreset ("Night Drive");
    EXPECT_FALSE (file.existsAsFile());
}

TEST_F (EditorFixture, PreviousAndNextStepThroughTheUserPresetsAndWrapAround)
{
    auto& presets = processor.getPresetManager();

    for (const auto* name : { "Alpha", "Bravo", "Charlie" })
        presets.saveNewPreset (name, [] (const PresetManager::SaveResult& r) { ASSERT_EQ (r.status, PresetManager::SaveResult::Saved) << r.message; });

    ASSERT_TRUE (orvane::test::pumpMessagesUntil ([&]
    {
        // Only the three names are counted, so other presets in the index do not disturb the wait.
        // It also waits for the scan to end, so the list no longer changes while stepping.
        int listed = 0;

        for (const auto& r : presets.getIndex().getPresets())
            listed += juce::StringArray { "Alpha", "Bravo", "Charlie" }.contains (r.name) ? 1 : 0;

        return listed == 3 && ! presets.getIndex().hasScanThread();
    }));

    auto& header = *open().getHeader();
    ASSERT_TRUE (header.previousPresetButton.isEnabled() && header.nextPresetButton.isEnabled());
    // The preset saved last is the current one, so stepping starts at the end of the three.
    EXPECT_EQ (header.presetNameButton.getButtonText(), "Charlie");

    struct Step
    {
        juce::Button* button;
        const char* expected;
    };

    // From Charlie the first step forward wraps to Alpha, then Bravo. Two steps back give Alpha
    // and then wrap to Charlie.
    for (const auto& step : { Step { &header.nextPresetButton, "Alpha" }, Step { &header.nextPresetButton, "Bravo" },
                              Step { &header.previousPresetButton, "Alpha" }, Step { &header.previousPresetButton, "Charlie" } })
    {
        header.buttonClicked (step.button);
        EXPECT_EQ (presets.getCurrentPreset().name, step.expected);
        EXPECT_EQ (header.presetNameButton.getButtonText(), step.expected);
    }
}

TEST_F (EditorFixture, AStoreSkinProductBecomesTheEditorsSkinAndUnknownOnesChangeNothing)
{
    auto& e = open();
    auto* browser = e.getPresetBrowser();
    ASSERT_NE (browser, nullptr);
    ASSERT_TRUE (browser->onStoreProductRequested != nullptr);

    struct Case { const char* productId; const char* skin; };
    // The rows build on each other: the unknown id and the empty one expect the skin that the
    // second row applied.
    const Case cases[] = { { "orvane.albino", "orvane.albino" },
                           { "orvane.skin.3", "orvane.arctic_ion" }, // by its settings key
                           { "orvane.skin.unknown", "orvane.arctic_ion" },
                           { "", "orvane.arctic_ion" } };
    for (const auto& c : cases)
    {
        orvane::store::ProductMetadata product;
        product.id = c.productId;
        product.type = orvane::store::ProductKind::Skin;
        browser->onStoreProductRequested (product);
        EXPECT_EQ (e.getActiveThemeKey(), c.skin) << c.productId;
        EXPECT_EQ (e.getHeader()->getActiveSkin().id, c.skin) << c.productId;
    }
    // The requests that changed nothing must not have touched the stored key either.
    EXPECT_EQ (settings().getValue ("uiThemeKey"), "orvane.arctic_ion");
}

TEST_F (EditorFixture, TheMainMenusSkinScaleAndCameraChoicesReachTheEditorAndTheSettings)
{
    auto& e = open();
    const auto skins = getThemeMenuSkins();
    const auto& target = skins.back();
    // The chosen skin has to differ from the active one, or the checks below would pass without
    // any change.
    ASSERT_NE (target.id, e.getActiveThemeKey());

    auto menu = e.getHeader()->buildMainMenu();
    ASSERT_TRUE (orvane::test::chooseMenuItem (menu, "Appearance & Interface/Theme/" + target.displayName));
    EXPECT_EQ (e.getActiveThemeKey(), target.id);
    EXPECT_EQ (e.getHeader()->getActiveSkin().id, target.id);
    EXPECT_EQ (settings().getValue ("uiThemeKey"), target.id);
    // The menu is built anew, because the ticks in an existing menu show the state at the time it
    // was built.
    EXPECT_TRUE (orvane::test::findMenuItem (e.getHeader()->buildMainMenu(), "Appearance & Interface/Theme/" + target.displayName)->isTicked);

    // A chosen scale first ends the monitor fit.
    e.setScaleToMonitor (true);
    menu = e.getHeader()->buildMainMenu();
    ASSERT_TRUE (orvane::test::chooseMenuItem (menu, "Appearance & Interface/Interface Scale/125%"));
    EXPECT_FALSE (e.isScaleToMonitorEnabled());
    // The default is true, so a false result proves that the key was really written.
    EXPECT_FALSE (settings().getBoolValue ("uiScaleToMonitor", true));
    EXPECT_FLOAT_EQ (e.getUiScale(), 1.25f);
    EXPECT_DOUBLE_EQ (settings().getDoubleValue ("uiScaleGlobal"), 1.25);
    EXPECT_EQ (e.getWidth(), juce::roundToInt (1340 * 1.25));
    EXPECT_TRUE (orvane::test::findMenuItem (e.getHeader()->buildMainMenu(), "Appearance & Interface/Interface Scale/125%")->isTicked);

    ASSERT_TRUE (orvane::test::chooseMenuItem (menu, "Appearance & Interface/Genome/Startup Camera/Overview"));
    EXPECT_EQ (readGenomeStartupCamera(), "overview");
    ASSERT_TRUE (orvane::test::chooseMenuItem (menu, "Appearance & Interface/Genome/Startup Camera/Free"));
    EXPECT_EQ (readGenomeStartupCamera(), "free");
}

TEST_F (EditorFixture, GenesisOpensDockedOrOverThePerformancePageAndTheChoiceIsRemembered)
{
    // With the medium panel switched off, the first opening has to show the full panel.
    settings().setValue ("genesisMediumPanelEnabled", false);
    auto& e = open();
    auto& header = *e.getHeader();
    auto& dock = e.getGenesisDock();
    auto& full = *e.getGenesisPanel();

    header.buttonClicked (&header.openGenesisButton);
    EXPECT_TRUE (full.isVisible());
    EXPECT_TRUE (full.isOpaque());
    EXPECT_EQ (full.getParentComponent(), &e.getContentComponent());
    EXPECT_EQ (full.getBounds(), juce::Rectangle<int> (616, 168, 700, 292));
    EXPECT_TRUE (header.isGenesisActive());

    // The button swaps the full panel for the medium one and stores that choice for later
    // openings.
    full.mediumButton.onClick();
    EXPECT_TRUE (e.getGenesisMediumPanel()->isVisible());
    EXPECT_FALSE (full.isVisible());
    EXPECT_TRUE (settings().getBoolValue ("genesisMediumPanelEnabled", false));

    EXPECT_TRUE (e.keyPressed (juce::KeyPress ('i', juce::ModifierKeys::ctrlModifier, 0)));
    EXPECT_FALSE (dock.isVisible());
    EXPECT_FALSE (header.isGenesisActive());

    EXPECT_TRUE (e.keyPressed (juce::KeyPress ('I', juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_TRUE (dock.isVisible());
    EXPECT_TRUE (e.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (dock.isVisible());
    // With the panel closed, Escape is not taken, so it remains free for others.
    EXPECT_FALSE (e.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));

    // Over the performance page the panel floats; closing the page puts it away.
    juce::StringArray moves;
    // The two functions record the calls instead of moving anything to the desktop, so floating
    // can be tested without a display.
    dock.setDesktopAccess ({ [&moves] (juce::Component&) { moves.add ("add"); }, [&moves] (juce::Component&) { moves.add ("remove"); } });
    e.openPerformancePage();
    EXPECT_TRUE (e.keyPressed (juce::KeyPress ('i', juce::ModifierKeys::ctrlModifier, 0)));
    EXPECT_TRUE (dock.isFloating());
    EXPECT_TRUE (header.isGenomeActive() && header.isGenesisActive());
    e.closePerformancePage();
    EXPECT_FALSE (dock.isVisible());
    // One "add" and one "remove" show that floating was undone exactly once.
    EXPECT_EQ (moves, juce::StringArray ({ "add", "remove" }));
    // After floating, the panel has to be back inside the content component, or it would miss the
    // editor's scale transform.
    EXPECT_EQ (e.getGenesisMediumPanel()->getParentComponent(), &e.getContentComponent());
}

TEST_F (EditorFixture, AStoredMonitorFitWaitsForTheWindowsPeer)
{
    settings().setValue ("uiScaleToMonitor", true);
    auto& e = open();
    // The fit is not tried while the editor is being opened. It comes later through the message
    // loop, which is pumped next.
    EXPECT_FALSE (e.isMonitorFitWaitingForPeer());
    EXPECT_TRUE (orvane::test::pumpMessagesUntil ([&e] { return e.isMonitorFitWaitingForPeer(); })) << "no window yet: the fit waits";

    juce::Component parent;
    parent.addChildComponent (e);   // still no peer without a display
    EXPECT_TRUE (e.isMonitorFitWaitingForPeer());
    // The fixture owns the editor, so it is taken out before the local parent goes out of scope.
    parent.removeChildComponent (&e);
}

TEST_F (EditorFixture, SavesMadeElsewhereShowInTheHeaderAndOutliveTheEditor)
{
    auto& presets = processor.getPresetManager();
    auto& header = *open().getHeader();

    // No callback is passed. The header has to hear of the save by itself, since it was not
    // started from there.
    presets.saveNewPreset ("Night Drive", {});
    EXPECT_EQ (header.presetNameButton.getButtonText(), "Night Drive");

    // A name of nothing but spaces is refused.
    presets.saveNewPreset ("  ", {});
    EXPECT_EQ (header.presetNameButton.getButtonText(), "Night Drive") << "a refused save leaves the name";

    editor.reset();
    presets.saveNewPreset ("After The Window", {});   // the callback finds no editor and does nothing
    EXPECT_EQ (presets.getCurrentPreset().name, "After The Window");
}

TEST_F (EditorFixture, AFirstRunOpensInTheProSkinAndStoresNothing)
{
    auto& e = open();
    EXPECT_EQ (e.getActiveThemeKey(), "orvane.pro");
    // The default skin is not written to the settings, so a first run can still be told from a
    // deliberate choice.
    EXPECT_FALSE (settings().containsKey ("uiThemeKey"));
    EXPECT_EQ (e.getHeader()->getActiveSkin().id, "orvane.pro");
    EXPECT_EQ (e.getHeader()->getColourScheme(), resolveSkinColourScheme (*findSkin ("orvane.pro")));
}

TEST_F (EditorFixture, TheStoredSkinIsRestoredAndAnUnknownOneFallsBackWithoutBeingOverwritten)
{
    // Spaces around the stored key are ignored.
    settings().setValue ("uiThemeKey", "  orvane.cobalt ");
    EXPECT_EQ (open().getActiveThemeKey(), "orvane.cobalt");
    editor.reset();

    settings().setValue ("uiThemeKey", "no.such.skin");
    // An unknown key falls back to orvane.black, not to the orvane.pro that is used when nothing
    // is stored.
    EXPECT_EQ (open().getActiveThemeKey(), "orvane.black");
    EXPECT_EQ (editor->getSelectedThemeKey(), "orvane.black");
    EXPECT_EQ (settings().getValue ("uiThemeKey"), "no.such.skin");
    editor.reset();

    // The settings key comes first, so it has to be removed before the key of the instance can
    // take effect.
    settings().removeValue ("uiThemeKey");
    setStateProperty ("uiThemeKey", "orvane.albino");
    EXPECT_EQ (open().getActiveThemeKey(), "orvane.albino") << "the instance's key serves when the settings hold none";
}

TEST_F (EditorFixture, ChoosingASkinStoresItButAnOverlaySkinIsNeverApplied)
{
    auto& e = open();

    e.applyTheme ("orvane.cobalt", 1, true);
    EXPECT_EQ (settings().getValue ("uiThemeKey"), "orvane.cobalt");
    // Looks the scheme up from a page, which shows that the skin reaches the children and not just
    // the editor's own record.
    EXPECT_EQ (findSkinColourScheme (*e.getPage (0)), resolveSkinColourScheme (*findSkin ("orvane.cobalt")))
        << "the pages paint with the editor's look-and-feel";

    e.applyTheme ("etched.shield", 1, true);
    EXPECT_EQ (e.getActiveThemeKey(), "orvane.black");
    EXPECT_EQ (e.getSelectedThemeKey(), "orvane.cobalt") << "a user's choice is kept for the next broadcast";
    EXPECT_EQ (settings().getValue ("uiThemeKey"), "orvane.cobalt");

    // The processor's broadcast makes the editor apply the selected skin again, which ends the
    // fallback shown for the overlay skin.
    e.changeListenerCallback (&processor);
    EXPECT_EQ (e.getActiveThemeKey(), "orvane.cobalt");

    // The numeric theme ids are a second way to choose a skin. They end in the same string keys,
    // and this one is stored as well.
    e.setThemeById ((ThemeID) 2, 1);
    EXPECT_EQ (e.getActiveThemeKey(), "orvane.black");
    EXPECT_EQ (settings().getValue ("uiThemeKey"), "orvane.black");

    e.setThemeById (ThemeID::Albino, 1);
    EXPECT_EQ (e.getActiveThemeKey(), "orvane.albino");
}
} // namespace

TEST_F (EditorFixture, ThePresetNameAndTheMenuItemToggleThePresetBrowser)
{
    auto& e = open();
    auto* browser = e.getPresetBrowser();
    ASSERT_NE (browser, nullptr);
    EXPECT_FALSE (browser->isVisible());
    // The browser already has its size while hidden, so it can be shown without being laid out
    // first.
    EXPECT_GT (browser->getWidth(), 0);

    // triggerClick posts a message instead of clicking at once, so the result has to be waited
    // for.
    e.getHeader()->presetNameButton.triggerClick();
    ASSERT_TRUE (orvane::test::pumpMessagesUntil ([browser] { return browser->isVisible(); }));
    EXPECT_EQ (browser->getFadeTarget(), 1.0f);
    EXPECT_FALSE (processor.getPresetManager().browseQueryActive) << "opening alone hands over no query";

    // The menu's "Open Full Browser..." runs the same hook: it closes an open browser.
    e.getHeader()->onOpenPresetBrowser();
    // The fade target changes at once, but the browser stays visible until the fade has finished,
    // hence the wait below.
    EXPECT_EQ (browser->getFadeTarget(), 0.0f);
    ASSERT_TRUE (orvane::test::pumpMessagesUntil ([browser] { return ! browser->isVisible(); }));

    // "Open Community Presets..." selects Community, then shows it (its list asks the loopback
    // server, which knows no catalogue).
    orvane::test::LoopbackHttpsServer server;
    // Declared after the server, so the opener is taken away before the server it leads to is
    // destroyed.
    orvane::test::ScopedHttpsOpener opener { server.makeOpener() };
    e.getHeader()->onOpenCommunityPresets();
    EXPECT_EQ (browser->getQuery().source, orvane::PresetSourceType::OnlineCatalog);
    EXPECT_EQ (browser->getFadeTarget(), 1.0f);
    EXPECT_TRUE (browser->getCatalogueList().isVisible());
    // The request comes from another thread, and front() needs at least one entry, so the test
    // waits for it and stops if none arrives.
    ASSERT_TRUE (server.waitForRequests (1));
    EXPECT_NE (server.getRequests().front().find ("source=community"), std::string::npos);
    // The server has no catalogue to give, so the list has to end in its failed state. Waiting for
    // that also lets the request finish before the server goes.
    ASSERT_TRUE (orvane::test::pumpMessagesUntil ([browser] {
        return browser->getCatalogueList().getStatus() == orvane::OnlineCatalogListPane::Failed;
    }));
}
