/*
 * Drives the modulation matrix page outside its editor and checks what it shows, writes and
 * repaints. A test writes slot parameters first; they become nodes either through a direct
 * rebuildSynapses() or through settle(), which delivers the processor's broadcast and waits for
 * the rebuild it posts. Mouse, drag, timer and menu entry points are called by hand, and clocks,
 * menus and alerts go through replaceable hooks, so no test needs a real popup or pointer. The
 * hooks capture test objects, which sets the order in which things are torn down.
 */
#include "UI/Modulation/LivingMatrixPanel.h"

#include "ModulationTestSupport.h"
#include "Support/MessagePump.h"
#include "UI/Editor/MasterMacroOverlay.h"
#include "UI/Editor/MenuWalk.h"
#include "UI/Foundation/MouseEvents.h"
#include "UI/Foundation/RenderProbe.h"
#include "UI/Foundation/RepaintCounter.h"
#include "UI/Modulation/ModSlotState.h"
#include "UI/Modulation/ModulatableKnob.h"

#include <gtest/gtest.h>

using namespace orvane::test;

namespace
{
/** A flat preview for every source, counting how often it is asked. */
struct CountingProvider final : ModSourceProvider
{
    // Mutable because the provider's query is const, yet each query has to be counted.
    mutable int calls = 0;

    bool getSourcePreview (const juce::String& name, juce::AudioBuffer<float>& curve) const override
    {
        ++calls;
        curve.clear();
        // A source with a name other than "Off" has a preview; an empty name and "Off" report
        // none, though they still count as a query.
        return name.isNotEmpty() && name != "Off";
    }
};

/** The page at the editor's page area, on a host that stands in for the editor. */
struct MatrixPage : ProcessorWithEq
{
    // The page is built from these lists, the provider and the host. They are declared before it,
    // so they are destroyed after it.
    PanelBase::SliderAttachments sliders;
    PanelBase::ComboBoxAttachments comboBoxes;
    PanelBase::ButtonAttachments buttons;
    CountingProvider provider;
    DragHost host;
    std::unique_ptr<LivingMatrixPanel> page;
    // Title and message of each alert, kept here instead of being shown.
    std::vector<std::pair<juce::String, juce::String>> alerts;
    bool onScreen = true;

    MatrixPage()
    {
        // The presenter is reached without a knob, so it outlasts a single test. The lambda
        // captures this fixture, which is why the destructor has to clear it.
        ModulatableKnob::alertPresenter() = [this] (const juce::String& t, const juce::String& m) { alerts.emplace_back (t, m); };
        host.setBounds (0, 0, 1170, 832);
        host.setVisible (true);
        page = std::make_unique<LivingMatrixPanel> (parameters, sliders, comboBoxes, buttons, &provider);
        // Being on screen is decided by the flag and the page's own visibility, so setVisible
        // (false) is enough to make the page count as hidden.
        page->isOnScreen = [this] { return onScreen && page->isVisible(); };
        page->setBounds (5, 45, 1060, 670);
        host.addAndMakeVisible (*page);
        // The on-screen test was replaced and the page shown after construction, so the decision
        // to run the timer is taken again here.
        page->updateTimer();
    }

    ~MatrixPage() override
    {
        // The page goes while the members its callbacks refer to still exist; the shared presenter
        // is cleared after that.
        page.reset();
        ModulatableKnob::alertPresenter() = nullptr;
    }

    // Slots count from 0, while 0 as source or destination means none. This writes parameters
    // only: call rebuildSynapses() or settle() before looking at nodes.
    void route (int slot, int source, int destination)
    {
        set (slot, "_SRC", (float) source);
        set (slot, "_DST", (float) destination);
    }

    /** Delivers the processor's broadcasts and the rebuilds they post. */
    void settle()
    {
        processor.sendSynchronousChangeMessage();
        bool done = false;
        // The marker is queued behind whatever the broadcast has just posted, so once it has run,
        // the rebuild has run too. A timeout ends settle() alone, not the calling test.
        juce::MessageManager::callAsync ([&done] { done = true; });
        ASSERT_TRUE (pumpMessagesUntil ([&done] { return done; }));
    }

    // Slot indices in node order, which lets a test check both which slots show and how they are
    // sorted.
    std::vector<int> shownSlots() const
    {
        std::vector<int> slots;
        for (auto* node : page->getSynapses())
            slots.push_back (node->getSlotIndex());
        return slots;
    }

    // There is no source component, so the page can judge a drop by its description and position
    // alone.
    juce::DragAndDropTarget::SourceDetails dropAt (const juce::var& description, juce::Point<int> at) { return { description, nullptr, at }; }
};
} // namespace

TEST_F (MatrixPage, LayoutAtTheEditorsPageArea)
{
    for (int slot = 0; slot < 3; ++slot)
        route (slot, 1 + slot, 8);
    page->rebuildSynapses();

    const auto scrollBar = page->getViewport().getScrollBarThickness();
    // Two columns share what the scroll bar and one 10 px gap leave. With a 10 px bar that would
    // be (1040 - 10 - 10) / 2 = 510.
    const auto column = (1040 - scrollBar - 10) / 2;
    EXPECT_EQ (page->getViewport().getBounds(), juce::Rectangle<int> (10, 10, 1040, 349));
    // The viewport ends at y 359 and the bar starts at 381, leaving a 22 px strip that belongs to
    // neither. The bar ends at 451, exactly where the footer begins.
    EXPECT_EQ (page->getSourceBar().getBounds(), juce::Rectangle<int> (12, 381, 1036, 70));
    EXPECT_EQ (page->getFooter().getBounds(), juce::Rectangle<int> (12, 451, 1036, 207));
    EXPECT_EQ (page->getHelpHotspot().getBounds(), juce::Rectangle<int> (1044, 20, 20, 20));
    EXPECT_EQ (page->getContent().getWidth(), 1040 - scrollBar);
    // Three nodes make two rows of 70 + 10 + 70 = 150 px; the content is stretched to the
    // viewport's 349 so that the field has no dead area below the nodes.
    EXPECT_EQ (page->getContent().getHeight(), 349) << "two rows are shorter than the viewport";

    // Nodes fill row by row: the third wraps to the left column, one row height plus gap (80 px)
    // down.
    const juce::Rectangle<int> expected[] { { 0, 0, column, 70 }, { column + 10, 0, column, 70 }, { 0, 80, column, 70 } };
    ASSERT_EQ (page->getSynapses().size(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (page->getSynapses()[(size_t) i]->getBounds(), expected[i]);

    for (int slot = 3; slot < 32; ++slot)
        route (slot, 1, 8);
    page->rebuildSynapses();
    // 32 nodes in two columns are 16 rows with 15 gaps between them, 1270 px, and no gap after the
    // last row.
    EXPECT_EQ (page->getContent().getHeight(), 16 * 70 + 15 * 10);

    page->setHelpHotspotVisible (true);
    EXPECT_TRUE (page->getHelpHotspot().isVisible());
    // JUCE paints children in order, so the last child lies on top.
    EXPECT_EQ (page->getChildren().getLast(), &page->getHelpHotspot()) << "in front";
}

TEST_F (MatrixPage, AnEmptyFieldSaysWhatToDragOrClickUntilARouteShows)
{
    // Clearing the slots first keeps the test independent of routes the processor may start with.
    for (int slot = 0; slot < 32; ++slot)
        processor.clearModulationSlot (slot);
    settle();
    ASSERT_TRUE (page->getSynapses().empty());

    const auto& hint = page->getEmptyFieldHint();
    EXPECT_TRUE (hint.isVisible());
    EXPECT_EQ (hint.getBounds(), page->getViewport().getBounds());
    EXPECT_TRUE (hint.getText().contains ("+ ROUTE")) << hint.getText();
    EXPECT_GE (hint.getFont().getHeight(), 9.0f);
    // The hint covers the whole viewport, so it has to let the pointer through; otherwise it would
    // sit between a drag and the field.
    EXPECT_NE (page->getComponentAt (hint.getBounds().getCentre()), &hint) << "drops reach the field";

    // A route, or an empty node from "+ ROUTE", takes the note away.
    route (3, 1, 8);
    settle();
    EXPECT_FALSE (hint.isVisible());
    processor.clearModulationSlot (3);
    settle();
    EXPECT_TRUE (hint.isVisible());
    // No settle() here: an empty route must hide the hint at once, without a broadcast, because it
    // writes no parameter.
    page->addEmptyRoute();
    EXPECT_FALSE (hint.isVisible());
}

TEST_F (MatrixPage, DropsAndAddRouteTakeTheFirstFreeSlotAndAFullMatrixSaysSo)
{
    const auto field = juce::Point<int> (200, 100), onFooter = juce::Point<int> (200, 500);
    EXPECT_TRUE (page->isInterestedInDragSource (dropAt (3, field)));
    // The source number must arrive as an integer. The text "3" is refused even though it could be
    // converted to 3.
    EXPECT_FALSE (page->isInterestedInDragSource (dropAt ("3", field)));

    // Slot 0 holds only a lane: it is free, and a drop makes it an incomplete route.
    setProperty (0, "_LANE", 2);
    // The rows run in order on one page, so the expected slots build up. The first three drops are
    // refused: a text description, a point in the footer, and y 370 in the strip between viewport
    // and source bar. The last two take slots 0 and 1.
    const struct
    {
        juce::var description;
        juce::Point<int> at;
        std::vector<int> slots;
    } drops[] {
        { "3", field, {} },
        { 3, onFooter, {} },
        { 3, { 200, 370 }, {} },
        { 3, field, { 0 } },
        { 5, field, { 0, 1 } },
    };

    for (const auto& drop : drops)
    {
        SCOPED_TRACE (drop.description.toString() + " at " + drop.at.toString());
        page->itemDragEnter (dropAt (drop.description, drop.at));
        // Entering marks the page as dragged over even for a drop it will refuse, so the drop has
        // to remove the mark in both cases.
        EXPECT_TRUE (page->isDragOver());
        page->itemDropped (dropAt (drop.description, drop.at));
        EXPECT_FALSE (page->isDragOver());
        EXPECT_EQ (shownSlots(), drop.slots);
    }

    EXPECT_EQ (plain (0, "_SRC"), 3.0f);
    EXPECT_EQ (plain (0, "_DST"), 0.0f);
    EXPECT_EQ (plain (0, "_DEPTH"), 0.0f) << "depth 0: the centre of the range";
    // The stale lane 2 stored above must not carry over into the new route.
    EXPECT_EQ ((int) property (0, "_LANE"), -1);
    EXPECT_EQ (plain (1, "_SRC"), 5.0f);
    // Both slots have a source and no destination yet, so the page lists them as pending.
    EXPECT_EQ (page->getPendingSlots(), (std::set<int> { 0, 1 }));
    settle();
    EXPECT_EQ (shownSlots(), (std::vector<int> { 0, 1 })) << "incomplete slots keep their nodes";

    // "+ ROUTE" twice: two empty nodes for the next two free slots, nothing written.
    const auto before = stateText();
    page->getSourceBar().getAddRouteButton().triggerClick();
    // triggerClick() posts the click instead of running it, so the node appears only once messages
    // are pumped. The direct addEmptyRoute() below acts immediately.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return page->getSynapses().size() == 3; }));
    page->addEmptyRoute();
    EXPECT_EQ (shownSlots(), (std::vector<int> { 0, 1, 2, 3 }));
    EXPECT_EQ (stateText(), before);
    // Slots 2 and 3 still hold nothing in the processor's state. A rebuild that went by that state
    // alone would drop their nodes.
    settle();
    EXPECT_EQ (shownSlots(), (std::vector<int> { 0, 1, 2, 3 })) << "pending nodes survive a rebuild";

    // All 32 in use: both ways say "Matrix Full" and write nothing.
    for (int slot = 0; slot < 32; ++slot)
        route (slot, 1, 8);
    settle();
    const auto full = stateText();
    page->itemDropped (dropAt (2, field));
    page->addEmptyRoute();
    // One alert comes from the refused drop and one from the refused empty route.
    ASSERT_EQ (alerts.size(), 2u);
    for (const auto& alert : alerts)
        EXPECT_EQ (alert, (std::pair<juce::String, juce::String> ("Matrix Full", "All 32 modulation slots are in use.")));
    EXPECT_EQ (stateText(), full);
    EXPECT_EQ (page->getSynapses().size(), 32u);
}

TEST_F (MatrixPage, RebuildsKeepTheNodesOfSlotsThatStillShowAndRemovalClearsTheSlot)
{
    route (0, 1, 8);
    route (4, 2, 9);
    // A source without a destination still gets a node, so incomplete routes stay reachable.
    route (9, 13, 0);
    page->rebuildSynapses();
    ASSERT_EQ (shownSlots(), (std::vector<int> { 0, 4, 9 }));
    // A copy of the node pointers, so identity can be compared after the page's own list has
    // changed.
    const auto nodes = page->getSynapses();

    // Another slot's edit, undo or a load: a broadcast; the unchanged nodes are the same objects.
    route (2, 5, 10);
    settle();
    ASSERT_EQ (shownSlots(), (std::vector<int> { 0, 2, 4, 9 }));
    EXPECT_EQ (page->getSynapses()[0], nodes[0]);
    // Slot 2 slipped in before slot 4, so the node that was at index 1 is now at index 2. It must
    // be the same object, moved rather than rebuilt.
    EXPECT_EQ (page->getSynapses()[2], nodes[1]);
    EXPECT_EQ (page->getSynapses()[3], nodes[2]);

    // A node asks for removal: the slot is cleared (grain target too) and the node goes.
    set (4, "_GRAIN_DST", 3.0f);
    ASSERT_TRUE (nodes[1]->onRemoveRequested != nullptr);
    // Index 1 of the old copy is slot 4's node; the comparisons above have just shown that it
    // survived the rebuild.
    nodes[1]->onRemoveRequested (nodes[1]);
    settle();
    EXPECT_TRUE (readModSlotState (parameters, 4).isFree);
    // The grain target is a parameter of its own. Clearing the destination alone would leave the
    // slot in use.
    EXPECT_EQ (plain (4, "_GRAIN_DST"), 0.0f);
    EXPECT_EQ (shownSlots(), (std::vector<int> { 0, 2, 9 }));

    // A hovered node that goes leaves no dangling pointer behind.
    page->getSynapses()[0]->onHoverStart (page->getSynapses()[0]);
    EXPECT_EQ (page->getHoveredSynapse(), page->getSynapses()[0]);
    processor.clearModulationSlot (0);
    settle();
    EXPECT_EQ (page->getHoveredSynapse(), nullptr);
}

TEST_F (MatrixPage, RouteCountsFoldOntoTheClassicOrbsAndPreviewsFollowSourceNames)
{
    route (0, 1, 134); // FX-chain delay time: counts on "Delay Time" (48)
    route (1, 2, 48);
    route (2, 3, 57); // "LFO1 Rate": no orb
    route (3, 0, 8);  // no source: not counted
    set (4, "_GRAIN_DST", 3.0f);
    set (4, "_SRC", 1.0f);
    page->rebuildSynapses();
    page->timerCallback();

    auto* delay = page->getFooter().findOrb (48);
    auto* cutoff = page->getFooter().findOrb (8);
    ASSERT_NE (delay, nullptr);
    ASSERT_NE (cutoff, nullptr);
    // Slots 0 and 1 meet on one orb, because 134 folds onto 48. The cutoff orb stays at 0: its one
    // route, slot 3, has no source.
    EXPECT_EQ (delay->routeCount, 2);
    EXPECT_EQ (cutoff->routeCount, 0);

    // Previews are handed over once per source name, not on every tick.
    const auto asked = provider.calls;
    for (int i = 0; i < 5; ++i)
        page->timerCallback();
    for (auto* node : page->getSynapses())
        node->timerCallback();
    // The baseline is taken after the page and then each node has ticked, so first-time requests
    // are already counted. After the source change the page ticks before the node, and exactly one
    // more request may follow.
    const auto settled = provider.calls;
    set (1, "_SRC", 5.0f);
    page->timerCallback();
    page->getSynapses()[1]->timerCallback();
    EXPECT_EQ (provider.calls, settled + 1) << "only the node whose source changed asks again";
    EXPECT_GE (settled, asked);
}

TEST_F (MatrixPage, CableEndsForBarOrbsMacroOrbsAndFoldedDestinations)
{
    MasterMacroOverlay overlay (processor);
    overlay.setBounds (1078, 48, 90, 665);
    // Added without being shown, so the first half of the test sees the overlay hidden.
    host.addChildComponent (overlay);
    page->macroOverlay = &overlay;

    route (0, 1, 8);   // LFO1 to "Cutoff 1"
    route (1, 18, 8);  // Macro 3
    route (2, 2, 113); // to "Macro2 Value"
    route (3, 3, 140); // to an FX-chain reverb size: "Reverb Size" (65)
    route (4, 3, 57);  // to "LFO1 Rate": no orb, no cable
    route (5, 3, 0);   // no destination
    page->rebuildSynapses();
    const auto& nodes = page->getSynapses();
    ASSERT_EQ (nodes.size(), 6u);

    // The page is passed to findCableEnds() as the reference component, so expected points are
    // converted to page coordinates as well.
    const auto centreOf = [&] (juce::Component& c) { return page->getLocalPoint (&c, c.getLocalBounds().getCentre()); };
    const auto orbOf = [&] (int id) -> juce::Component& { return *page->getFooter().findOrb (id); };
    LivingMatrixPanel::CableEnds ends;

    ASSERT_TRUE (page->findCableEnds (*nodes[0], *page, ends));
    // Source numbers start at 1 and bar orbs at 0, so source 1 is orb 0.
    EXPECT_EQ (ends.source, centreOf (*page->getSourceBar().getOrbs()[0]));
    EXPECT_EQ (ends.node, centreOf (*nodes[0]));
    EXPECT_EQ (ends.destination, centreOf (orbOf (8)));
    EXPECT_FLOAT_EQ (ends.strength, orbOf (8).getAlpha()) << "the destination orb's alpha";

    // Macro 3 with the overlay hidden: a point along the dock; shown: its orb's port.
    const auto bar = page->getSourceBar().getBounds();
    ASSERT_TRUE (page->findCableEnds (*nodes[1], *page, ends));
    // Source 18 is macro index 2, placed at the middle of the third of eight equal parts between
    // 120 px insets. For the 1036 px bar that is 120 + 796 * 2.5 / 8 = 368 across and 8 + 54 / 2 =
    // 35 down, or (380, 416) on the page.
    EXPECT_EQ (ends.source, bar.getPosition() + juce::Point<int> ((int) (120 + (bar.getWidth() - 240) * 2.5f / 8.0f), 8 + (bar.getHeight() - 16) / 2));

    // "Macro2 Value" with the overlay hidden: the footer's "Macro 2" orb.
    ASSERT_TRUE (page->findCableEnds (*nodes[2], *page, ends));
    EXPECT_EQ (ends.destination, centreOf (orbOf (113)));

    overlay.setVisible (true);
    overlay.setAlpha (0.5f);
    // The port lies right of and below the orb's centre by the radius less 5 px, with the bottom
    // 16 px of the bounds left out. Bounds of 90 by 80 at the origin give d = 64 and r = 22.4, so
    // the port is at (62, 49).
    const auto port = [&] (int k) {
        const auto b = overlay.getOrb (k).getBounds();
        const auto d = (float) std::max (0, b.getHeight() - 16), r = 0.35f * std::min (d, (float) b.getWidth());
        return page->getLocalPoint (&overlay, juce::Point<int> ((int) (b.getX() + b.getWidth() / 2.0f + r - 5.0f), (int) (b.getY() + d / 2.0f + r - 5.0f)));
    };
    ASSERT_TRUE (page->findCableEnds (*nodes[1], *page, ends));
    EXPECT_EQ (ends.source, port (2));
    // Both ends can fade, so their alphas multiply: the overlay at 0.5 halves what the destination
    // orb allows.
    EXPECT_FLOAT_EQ (ends.strength, overlay.getAlpha() * orbOf (8).getAlpha()) << "the overlay's alpha";
    ASSERT_TRUE (page->findCableEnds (*nodes[2], *page, ends));
    EXPECT_EQ (ends.destination, port (1));

    ASSERT_TRUE (page->findCableEnds (*nodes[3], *page, ends));
    EXPECT_EQ (ends.destination, centreOf (orbOf (65)));
    EXPECT_FALSE (page->findCableEnds (*nodes[4], *page, ends)) << "no orb: no cable at all";
    EXPECT_FALSE (page->findCableEnds (*nodes[5], *page, ends));

    // A node scrolled out of sight draws none.
    for (int slot = 6; slot < 32; ++slot)
        route (slot, 1, 8);
    page->rebuildSynapses();
    // At scroll 400 the view covers content from 400 to 749. Slot 0 ends at 70 and is out of
    // sight; node 12 is in row 6, from 480 to 550, and is visible.
    page->getViewport().setViewPosition (0, 400);
    EXPECT_FALSE (page->findCableEnds (*page->getSynapses()[0], *page, ends));
    EXPECT_TRUE (page->findCableEnds (*page->getSynapses()[12], *page, ends));
    // The overlay is a local and dies before the fixture's page, which must not keep a pointer to
    // it.
    page->macroOverlay = nullptr;
}

TEST_F (MatrixPage, CablesSwitchFromTheMenuAndAHiddenPageCostsNothing)
{
    route (0, 1, 8);
    page->rebuildSynapses();

    CapturedMenu captured;
    // The hook receives the finished menu and its answer function, so the test can choose an item
    // later, or after the page has gone.
    page->launchMenu = [&] (juce::PopupMenu m, std::function<void (int)> answer) { captured.take (std::move (m), std::move (answer)); };
    page->mouseDown (mouseEvent (*page, { 500.0f, 200.0f }, juce::ModifierKeys::rightButtonModifier, { 500.0f, 200.0f }));
    EXPECT_EQ (describeMenu (captured.menu), juce::StringArray ({ "Show living cables" }));
    captured.choose (1);
    EXPECT_TRUE (page->showLivingCables);
    page->mouseDown (mouseEvent (*page, { 500.0f, 200.0f }, juce::ModifierKeys::rightButtonModifier, { 500.0f, 200.0f }));
    // The wording turns around with the state, and describeMenu() marks the ticked item with an
    // asterisk.
    EXPECT_EQ (describeMenu (captured.menu), juce::StringArray ({ "Hide living cables *" }));
    page->mouseDown (mouseEvent (*page, { 500.0f, 200.0f }, leftButton, { 500.0f, 200.0f }));
    EXPECT_EQ (captured.opened, 2) << "a left click opens nothing";

    // Shown, the timer runs; hidden, it stops and nothing repaints.
    EXPECT_TRUE (page->isTimerRunning());
    RepaintCounter repaints (host);
    page->repaintCables();
    EXPECT_GT (repaints.take(), 0);
    page->setVisible (false);
    EXPECT_FALSE (page->isTimerRunning());
    // Hiding the page repaints the host by itself; that is discarded so the next count covers the
    // two calls below.
    repaints.take();
    page->repaintCables();
    // Called by hand although the timer has stopped: a tick that still arrives on a hidden page
    // must not repaint.
    page->timerCallback();
    EXPECT_EQ (repaints.take(), 0);
    page->setVisible (true);
    EXPECT_TRUE (page->isTimerRunning());

    // The menu goes with the page.
    page->mouseDown (mouseEvent (*page, { 500.0f, 200.0f }, juce::ModifierKeys::rightButtonModifier, { 500.0f, 200.0f }));
    page.reset();
    // The answer function outlives the page here and has to notice that before it acts.
    captured.choose (1);
}

// The cables' outlines are kept between frames: after a route moves, the page draws what a page
// that never drew before draws.
TEST_F (MatrixPage, KeptCableOutlinesFollowTheirEnds)
{
    route (0, 1, 8);
    route (1, 2, 48);
    page->rebuildSynapses();
    page->showLivingCables = true;

    // Paints nothing but the cables on black, so differences between two images come from cables
    // alone.
    const auto cables = [] (LivingMatrixPanel& p) {
        auto image = makeCanvas (p.getWidth(), p.getHeight(), juce::Colours::black);
        juce::Graphics g (image);
        p.drawLivingCables (g, &p);
        return image;
    };

    const auto before = cables (*page);
    route (0, 1, 65); // the first cable now ends at "Reverb Size"
    page->getSynapses()[1]->onHoverStart (page->getSynapses()[1]);

    // The second page has no outlines from earlier frames. It shares the attachment lists and
    // provider, has the same bounds, and gets the same hover, so a stale outline in the first page
    // is what would set them apart.
    LivingMatrixPanel fresh (parameters, sliders, comboBoxes, buttons, &provider);
    fresh.setBounds (page->getBounds());
    host.addAndMakeVisible (fresh);
    fresh.getSynapses()[1]->onHoverStart (fresh.getSynapses()[1]);

    page->cableClock = fresh.cableClock = [] { return (juce::uint32) 123456; }; // the same pulse in both
    const auto after = cables (*page), drawnAfresh = cables (fresh);
    // The first limit proves that the cable really moved, so the comparison below cannot pass on
    // an unchanged picture. The second leaves room for tiny rounding differences.
    EXPECT_GT (largestDifference (before, after), 40);
    EXPECT_LE (largestDifference (after, drawnAfresh), 2);
    // The second page is a local, so it leaves the host before it is destroyed.
    host.removeChildComponent (&fresh);
}

// The dots breathe slowly: over a second of ticks their colour moves a few alpha steps, and
// without cables the page repaints only for those; shown cables pulse in every other tick.
TEST_F (MatrixPage, TheBreathingPageRepaintsWhenItsDotsOrCablesMove)
{
    route (0, 1, 8);
    page->rebuildSynapses();
    page->timerCallback();
    double nowMs = 0.0;
    // Breathing follows this variable, so a second of animation passes without waiting.
    page->breathClock = [&nowMs] { return nowMs; };

    // Bounds on how many of 64 ticks repaint the whole page. With cables the count is exact: every
    // other tick gives 32.
    struct Case
    {
        bool cables;
        int fewest, most;
    };

    for (const auto& c : { Case { false, 2, 10 }, Case { true, 32, 32 } })
    {
        page->showLivingCables = c.cables;
        // Two ticks with the clock standing still let the switched setting take effect before the
        // counter is attached.
        page->timerCallback();
        page->timerCallback();
        RepaintCounter repaints (*page);
        int repainted = 0;

        for (int tick = 0; tick < 64; ++tick)
        {
            nowMs += LivingMatrixPanel::timerIntervalMs;
            page->timerCallback();
            // A tick counts only if its repaint covers the page completely; smaller areas are
            // ignored.
            repainted += repaints.takeAreas().containsRectangle (page->getLocalBounds()) ? 1 : 0;
        }

        EXPECT_GE (repainted, c.fewest) << "cables " << c.cables;
        EXPECT_LE (repainted, c.most) << "cables " << c.cables;
    }
}
