/*
 * Hovers over, presses and drags strand nodes on the performance page, and checks what reaches the
 * readout overlay, the host and the render engine. Node positions come from pick frames that the
 * tests publish to the engine, so the mouse handlers find a node wherever a test has put it. Time
 * moves by a manual clock, and the strand is changed by switching OSC1_ENGINE_TYPE and ticking the
 * page. A frame must belong to the current strand to be picked from, so tests change the strand
 * first and publish afterwards. The last test arms note writing, which turns the same drag into an
 * edit of the NoteDNA state.
 */
#include "PerformancePageTestSupport.h"

#include "UI/Foundation/NoteDnaInteractionService.h"
#include "UI/Foundation/NoteDnaWriteGesture.h"
#include "UI/Foundation/ReadoutTestSupport.h"
#include "UI/Performance/GenomeNodeTexts.h"
#include "UI/Performance/GenomeSections.h"
#include "UI/Performance/Genome/GenomeValues.h"

#include <functional>

namespace
{
using namespace orvane::performance;

/** The page with the readout clock held still and a recording host. */
struct PickingFixture : orvane::test::GenomePageFixture
{
    orvane::test::ManualReadoutClock clock;
    orvane::test::ReadoutModeScope readoutMode;
    // Built from the base fixture's processor, which exists by then because a base class is
    // constructed before the members.
    orvane::test::GestureRecorder host { processor };

    // The lookup is dereferenced unchecked, so the id must belong to an existing parameter.
    juce::RangedAudioParameter& parameter (const juce::String& id) { return *processor.getValueTreeState().getParameter (id); }

    /** A window node on a plain continuous parameter, which drags by the divisor alone. */
    GenomeId continuousWindowNode()
    {
        // Takes the first match in window order. Discrete parameters are passed over because they
        // snap to steps, and a small drag would then not land on the computed value.
        for (const auto& id : strands().windowIds)
            if (const auto* entry = page.getGenomeModel().findEntry (id); entry != nullptr && entry->controlType == "unipolar")
                if (auto* p = processor.getValueTreeState().getParameter (entry->parameterId); p != nullptr && ! p->isDiscrete())
                    return id;
        // Records the failure and returns an empty id, since a fatal assertion cannot be used in a
        // function with a return value.
        ADD_FAILURE() << "no continuous node in the window";
        return {};
    }

    void setEngineType (float type)
    {
        // The type is given in the parameter's own units and normalised here. The tick matters:
        // that is when the page notices the new engine type and rebuilds its strand.
        auto& engine = parameter ("OSC1_ENGINE_TYPE");
        engine.setValueNotifyingHost (engine.convertTo0to1 (type));
        page.timerCallback();
    }

    /** Presents a hover readout that waits out its delay. */
    void presentReadout()
    {
        // The clock stands still otherwise, so the overlay's timer callback is run by hand after
        // the jump to let it see that the delay is over.
        clock.advance (200.0);
        if (auto* overlay = page.getReadoutOverlay())
            overlay->timerCallback();
    }

    // The index counts along the whole strand and the slot from the start of the window: with a
    // window starting at 10, index 12 is slot 2.
    float windowPosition (int index) { return genomeSlotPosition (index - strands().windowStart, strands().windowSize); }
};
} // namespace

TEST_F (PickingFixture, HoveringANodeShowsItsReadoutBesideItAndOffItTheReadoutGoes)
{
    const auto a = windowNode (3), b = windowNode (4);
    struct Case
    {
        juce::Point<float> node, pointer;
        int side; // where the readout goes: 1 right of the node, 2 left of it
    };
    // In the first row the readout fits to the right of the node. In the second the node sits at x
    // 1300, near the right edge, so the readout has to go left to stay inside the page.
    for (const auto& c : { Case { { 600, 400 }, { 612, 408 }, 1 }, Case { { 1300, 444 }, { 1300, 444 }, 2 } })
    {
        publishFrame ({ { a, c.node }, { b, c.node.translated (-200.0f, 0.0f) } });
        page.mouseMove (mouseAt (c.pointer, 0));
        ASSERT_TRUE (page.isHoverReadoutShown()) << c.node.toString();
        // The hover counts as shown from the mouse move on, but the overlay becomes visible only
        // once its delay has run out.
        presentReadout();
        auto* overlay = page.getReadoutOverlay();
        ASSERT_NE (overlay, nullptr);
        ASSERT_TRUE (overlay->isVisible());
        EXPECT_EQ (overlay->getParentComponent(), &page);

        const auto* entry = page.getGenomeModel().findEntry (a);
        const auto* readout = page.getGenomeModel().findReadout (a);
        // Fatal, because both pointers are dereferenced to work out the expected texts.
        ASSERT_TRUE (entry != nullptr && readout != nullptr);
        const auto* p = processor.getValueTreeState().getParameter (entry->parameterId);
        const auto& content = overlay->getContent();
        // The overlay holds cleaned text, so the expected strings go through the same cleaning
        // before they are compared.
        EXPECT_EQ (content.title, OrvaneNativeReadoutOverlay::cleanReadoutText (entry->display));
        EXPECT_EQ (content.value, OrvaneNativeReadoutOverlay::cleanReadoutText (page.nodeValueText (a)));
        EXPECT_EQ (content.detail, OrvaneNativeReadoutOverlay::cleanReadoutText (genomeNodeRangeText (*entry, *readout, p)));
        // A node without a region shows its control type as the badge instead.
        EXPECT_EQ (content.badge, entry->region.isNotEmpty() ? entry->region : entry->controlType);
        const auto colour = genomeRegionColour (entry->region);
        EXPECT_EQ (content.accent, juce::Colour::fromFloatRGBA (colour.r, colour.g, colour.b, 1.0f));

        // Beside the pointer, never over the node, inside the page.
        const auto bounds = overlay->getBounds().toFloat();
        EXPECT_EQ (overlay->getPlacementSide(), c.side) << c.node.toString();
        // The readout must keep clear of a 44 px square around the pointer, which is 22 px to each
        // side.
        EXPECT_FALSE (bounds.intersects (juce::Rectangle<float> (44.0f, 44.0f).withCentre (c.pointer))) << bounds.toString();
        EXPECT_TRUE (page.getLocalBounds().toFloat().contains (bounds)) << bounds.toString();

        // Between the two rings (beyond 1.45 screen radii of each) nothing is under the pointer.
        page.mouseMove (mouseAt (c.node.translated (-100.0f, 0.0f), 0));
        // The pointer is now 100 px from either node. The clock is not advanced, so hiding has no
        // delay, unlike showing.
        EXPECT_FALSE (page.isHoverReadoutShown());
        EXPECT_FALSE (overlay->isVisible());
    }

    // A frame of an older strand is never picked from.
    auto stale = std::make_shared<GenomePickFrame>();
    // Copies the frame just published and changes nothing but its token. The pointer below is
    // right on a node of that frame, so the token alone is what rules out the pick.
    page.getRenderEngine().readPickFrame (*stale);
    stale->sourceToken += 1;
    page.getRenderEngine().publishPickFrame (stale);
    page.mouseMove (mouseAt ({ 1300, 444 }, 0));
    EXPECT_FALSE (page.isHoverReadoutShown());
}

TEST_F (PickingFixture, APressFocusesAndPinsTheNodeAndOnlyAMovedDragEditsIt)
{
    const auto node = continuousWindowNode();
    const auto* entry = page.getGenomeModel().findEntry (node);
    ASSERT_NE (entry, nullptr);
    auto& edited = parameter (entry->parameterId);
    const juce::Point<float> at (600.0f, 400.0f);
    publishFrame ({ { node, at } });

    // A press without motion focuses and pins the node and nothing else.
    edited.setValueNotifyingHost (0.5f);
    page.mouseDown (mouseAt (at));
    EXPECT_TRUE (page.isNodeEditInProgress());
    const auto& focus = page.getFocus();
    EXPECT_TRUE (isSameGenomeId (focus.pooledId, node));
    // The reason is 3 while the node is merely focused; it turns to 4 during an edit and returns
    // to 3 on release.
    EXPECT_EQ (focus.reason, 3);
    EXPECT_EQ (focus.source, 3);
    EXPECT_TRUE (focus.keep);
    EXPECT_TRUE (focus.hasParameter);
    EXPECT_EQ (focus.parameterId, entry->parameterId);
    const auto& marker = page.getPinnedMarker();
    EXPECT_TRUE (marker.active);
    EXPECT_TRUE (isSameGenomeId (marker.pooledId, node));
    EXPECT_EQ (marker.parameterId, entry->parameterId);
    const auto index = page.getGenomeModel().indexOfStrandId (node);
    const auto settings = page.getRenderEngine().getSettings();
    // Focus and pin are on the same node, so both pairs agree. Each is sent twice, as a position
    // along the window and as a slot number counted from the window's start.
    EXPECT_FLOAT_EQ (settings.focusS01, windowPosition (index));
    EXPECT_FLOAT_EQ (settings.selectedS01, windowPosition (index));
    EXPECT_EQ (settings.semanticFocusSlot, index - strands().windowStart);
    EXPECT_EQ (settings.semanticSelectedSlot, index - strands().windowStart);

    // Two pixels each way is about 2.8 px from the press, which stays below the threshold.
    page.mouseDrag (mouseAt (at.translated (2.0f, -2.0f)));
    page.mouseUp (mouseAt (at.translated (2.0f, -2.0f), 0));
    EXPECT_FALSE (page.isNodeEditInProgress());
    EXPECT_TRUE (host.events.empty()) << "under 4 px no host gesture starts";
    EXPECT_FLOAT_EQ (edited.getValue(), 0.5f);
    EXPECT_TRUE (isSameGenomeId (page.getFocus().pooledId, node));
    EXPECT_TRUE (page.getPinnedMarker().active);

    // Moved: one paired gesture, right and up increase, Ctrl coarse, Shift or Alt fine.
    struct Case
    {
        // The movement in pixels and, as the divisor, how many pixels make up the full range.
        float dx, dy;
        int modifiers;
        float divisor;
    };
    // Rightward and upward movement add up before the division: 40 / 320 = 0.125, (-30 - 10) / 320
    // = -0.125, (30 + 6) / 180 = 0.2 with Ctrl, and 46 / 920 = 0.05 with Shift or Alt.
    for (const auto& c : { Case { 40, 0, 0, 320 }, Case { 0, -40, 0, 320 }, Case { -30, 10, 0, 320 },
                           Case { 30, -6, juce::ModifierKeys::ctrlModifier, 180 }, Case { 46, 0, juce::ModifierKeys::shiftModifier, 920 },
                           Case { 46, 0, juce::ModifierKeys::altModifier, 920 } })
    {
        edited.setValueNotifyingHost (0.5f);
        const auto start = edited.getValue();
        host.events.clear();
        const auto buttons = juce::ModifierKeys::leftButtonModifier | c.modifiers;
        page.mouseDown (mouseAt (at, buttons));
        // Goes halfway first, then the full way. The value must follow the total distance from the
        // press; adding up the distance of each move would give one and a half times the change.
        page.mouseDrag (mouseAt (at.translated (c.dx * 0.5f, c.dy * 0.5f), buttons));
        page.mouseDrag (mouseAt (at.translated (c.dx, c.dy), buttons));
        const auto amount = (c.dx - c.dy) / c.divisor;
        // The expected value comes from the value at the press, not from the one after the first
        // move.
        EXPECT_NEAR (edited.getValue(), genomeDragValue (edited, { entry->controlType, start, 0 }, amount), 1.0e-5f) << c.dx << "," << c.dy;
        EXPECT_EQ (amount > 0.0f, edited.getValue() > start);
        EXPECT_EQ (page.getFocus().reason, 4) << "the edited node";

        // The readout is the drag's own while it runs and fades once it ends.
        auto* overlay = page.getReadoutOverlay();
        ASSERT_NE (overlay, nullptr);
        EXPECT_EQ (overlay->getLastPhase(), ReadoutPhase::drag);
        EXPECT_EQ (OrvaneNativeReadoutOverlay::getReadoutOwner(), &page);
        EXPECT_EQ (overlay->getContent().value, OrvaneNativeReadoutOverlay::cleanReadoutText (page.nodeValueText (node)));

        page.mouseUp (mouseAt (at.translated (c.dx, c.dy), c.modifiers));
        EXPECT_FALSE (page.isNodeEditInProgress());
        // Two moves still make a single pair of begin and end.
        EXPECT_EQ (host.events, (std::vector<juce::String> { "+" + entry->parameterId, "-" + entry->parameterId }));
        // The page owns the shared readout just for the length of the drag and gives it up on
        // release, even though the text lingers.
        EXPECT_EQ (OrvaneNativeReadoutOverlay::getReadoutOwner(), nullptr);
        EXPECT_TRUE (overlay->isInReleaseHold());
        EXPECT_FALSE (page.isHoverReadoutShown());
        EXPECT_EQ (page.getFocus().reason, 3);
        EXPECT_TRUE (isSameGenomeId (page.getFocus().pooledId, node));
    }
}

TEST_F (PickingFixture, ANodeThatLeavesTheStrandMidDragEndsTheDragOnce)
{
    const auto table = poolGenomeId ("OSC1_WT_TABLE");
    const juce::Point<float> at (640.0f, 400.0f);
    const auto buttons = juce::ModifierKeys::leftButtonModifier;

    // The tick notices the change, or the next move of the drag does.
    for (const auto byTheTick : { true, false })
    {
        setEngineType (0.0f);
        // Passing through type 0 first makes this a real change of strand, so the table node is
        // back for the second round too.
        setEngineType (1.0f); // the wavetable engine, with a table to choose
        ASSERT_GE (page.getGenomeModel().indexOfStrandId (table), 0);
        publishFrame ({ { table, at } });
        host.events.clear();
        page.mouseDown (mouseAt (at, buttons));
        ASSERT_TRUE (page.isNodeEditInProgress());
        page.mouseDrag (mouseAt (at.translated (60.0f, 0.0f), buttons));
        // The gesture is open at this point, with a begin and no end, which is what losing the
        // node has to resolve.
        ASSERT_EQ (host.events, std::vector<juce::String> { "+OSC1_WT_TABLE" });

        auto& engine = parameter ("OSC1_ENGINE_TYPE");
        // Set directly and not through setEngineType, because that helper ticks and the second
        // round must reach the drag without a tick.
        engine.setValueNotifyingHost (engine.convertTo0to1 (0.0f));
        if (byTheTick)
            page.timerCallback();
        else
            page.mouseDrag (mouseAt (at.translated (90.0f, 0.0f), buttons));

        EXPECT_FALSE (page.isNodeEditInProgress()) << byTheTick;
        // The end is sent for the parameter the drag began with, although its node is no longer on
        // the strand.
        EXPECT_EQ (host.events, (std::vector<juce::String> { "+OSC1_WT_TABLE", "-OSC1_WT_TABLE" })) << byTheTick;
        EXPECT_FALSE (page.isHoverReadoutShown());
        EXPECT_LT (page.getGenomeModel().indexOfStrandId (table), 0);
        EXPECT_TRUE (page.getFocus().isSet()) << "the focus moves to a node still there";
        EXPECT_FALSE (isSameGenomeId (page.getFocus().pooledId, table));
        // A press gives source 3, so 8 shows that the page chose this focus itself.
        EXPECT_EQ (page.getFocus().source, 8);

        // The rest of the drag does nothing.
        const auto value = parameter ("OSC1_WT_TABLE").getValue();
        // The button is still down from the tester's side. These events must neither change the
        // value nor send a second end.
        page.mouseDrag (mouseAt (at.translated (200.0f, -50.0f), buttons));
        page.mouseUp (mouseAt (at.translated (200.0f, -50.0f), 0));
        EXPECT_EQ (host.events.size(), 2u);
        EXPECT_FLOAT_EQ (parameter ("OSC1_WT_TABLE").getValue(), value);
    }
}

TEST_F (PickingFixture, SectionBandsReachTheEngineOnlyWhenTheyChange)
{
    // Works out the expected bands from the strand's own region spans and compares them with what
    // the engine was sent.
    const auto bandsMatchTheWindow = [this] (const RegionRunHandover& sent)
    {
        const auto windowEnd = strands().windowStart + strands().windowSize;
        std::vector<GenomeSection> sections;
        // Keeps the spans that overlap the window, whose end is exclusive, up to the engine's 24
        // places. An empty span counts as one node wide. With a window from 10 to 20, a span of 3
        // starting at 8 is kept, as 11 > 10, and one starting at 20 is not.
        for (const auto& span : strands().regionSpans)
            if (span.firstIndex < windowEnd && span.firstIndex + juce::jmax (span.count, 1) > strands().windowStart && sections.size() < 24)
                sections.push_back (genomeSectionForRegion (span));
        // Fatal, since the loop indexes sections by the sent count. It leaves just this lambda,
        // and the test goes on.
        ASSERT_EQ (sent.count, (int) sections.size());
        EXPECT_EQ (sent.enabled, sent.count > 0);
        // All 24 places are checked, so bands left over from a longer list would show up as places
        // not back at their defaults.
        for (size_t i = 0; i < 24; ++i)
        {
            const auto& band = sent.runs[i];
            if ((int) i < sent.count)
            {
                EXPECT_TRUE (band.enabled && band.start >= 0.0f && band.start < band.end && band.end <= 1.0f) << i;
                EXPECT_FLOAT_EQ (band.intensity, 1.1f) << i;
                EXPECT_FLOAT_EQ (band.r, sections[i].r) << i;
                EXPECT_FLOAT_EQ (band.b, sections[i].b) << i;
                if (i > 0)
                {
                    EXPECT_GE (band.start, sent.runs[i - 1].start) << "in strand order";
                }
            }
            else
            {
                EXPECT_TRUE (! band.enabled && band.start == 0.0f && band.end == 0.0f && band.intensity == 1.0f) << i;
                EXPECT_FLOAT_EQ (band.g, 0.78f) << i;
            }
        }
    };

    const auto first = page.getRenderEngine().getRegionRuns();
    // An empty list would make the comparisons below pass without testing anything.
    ASSERT_GT (first.count, 0);
    bandsMatchTheWindow (first);

    // Ticks, hovering and pinning inside the window send nothing new.
    publishFrame ({ { windowNode (5), { 500, 400 } } });
    for (int i = 0; i < 3; ++i)
        page.timerCallback();
    page.mouseMove (mouseAt ({ 500, 400 }, 0));
    page.setPinnedMarker (windowNode (5));
    ASSERT_TRUE (page.getPinnedMarker().active);
    // The handover count is compared and not the contents, because sending the same bands again
    // would look identical.
    EXPECT_EQ (page.getRenderEngine().getRegionRuns().handovers, first.handovers);

    // A new strand: once, at the tick that saw it.
    setEngineType (0.0f);
    setEngineType (1.0f);
    const auto table = poolGenomeId ("OSC1_WT_TABLE");
    ASSERT_GE (page.getGenomeModel().indexOfStrandId (table), 0);
    const auto rebuilt = page.getRenderEngine().getRegionRuns();
    // Each of the two setEngineType calls ticks once and produces a new strand, hence two
    // handovers.
    EXPECT_EQ (rebuilt.handovers, first.handovers + 2) << "one for each strand";
    bandsMatchTheWindow (rebuilt);
    page.timerCallback();
    EXPECT_EQ (page.getRenderEngine().getRegionRuns().handovers, rebuilt.handovers);

    // A pinned node that leaves the strand lets its marker go at the next push.
    page.setPinnedMarker (table);
    ASSERT_TRUE (page.getPinnedMarker().active);
    // This switch removes the table node and ticks the page, which is when the marker is dropped.
    setEngineType (0.0f);
    EXPECT_FALSE (page.getPinnedMarker().active);
    EXPECT_EQ (page.getPinnedMarker().index, -1);
    // -1 stands for no selection, in the position as well as in the slot.
    EXPECT_FLOAT_EQ (page.getRenderEngine().getSettings().selectedS01, -1.0f);
    EXPECT_EQ (page.getRenderEngine().getSettings().semanticSelectedSlot, -1);

    // Without the section layer the engine gets an empty list, once.
    const auto before = page.getRenderEngine().getRegionRuns().handovers;
    typeKey ('l');
    ASSERT_FALSE (page.isSemanticSurfaceVisible());
    page.timerCallback();
    const auto hidden = page.getRenderEngine().getRegionRuns();
    EXPECT_EQ (hidden.count, 0);
    EXPECT_FALSE (hidden.enabled);
    // Turning the layer off costs one handover, and the tick after the key does not repeat it.
    EXPECT_EQ (hidden.handovers, before + 1);
    EXPECT_FLOAT_EQ (page.getRenderEngine().getSettings().focusS01, -1.0f);
    // This toggle is stored in the settings file, so it is switched back for the tests that
    // follow.
    typeKey ('l');
}

TEST_F (PickingFixture, AWriteArmedNodeDragKeepsItsLocksOnReleaseAndDropsThemWhenThePageGoes)
{
    NoteDnaInteractionService service (processor, &page);
    // Writing is armed and a note chosen before any drag, so the drags below write that note's
    // lock and leave the parameter alone.
    service.toggleWrite();
    service.setSelectedNote (60);
    const auto node = poolGenomeId ("FILTER1_CUTOFF");
    const juce::Point<float> at (640.0f, 400.0f);
    const auto buttons = juce::ModifierKeys::leftButtonModifier;
    auto& undo = processor.getUndoHistory();
    // Compares the whole NoteDNA subtree as text, so any leftover from a cancelled drag shows, not
    // just the lock's value.
    const auto noteDnaXml = [this] { return processor.getValueTreeState().state.getChildWithName ("NoteDNA").toXmlString(); };

    struct Case
    {
        const char* name;
        // The way the drag ends, run while the button is still held.
        std::function<void()> end;
        bool kept; // the locks written by the drag stay, or the ones before it come back
    };
    const auto to = at.translated (-60.0f, 0.0f); // down, from a cutoff that starts fully open
    // Releasing the mouse commits the locks. The other three end the drag from outside, by hiding,
    // covering or resetting the page, and must restore the earlier state.
    const Case cases[] { { "released", [&] { page.mouseUp (mouseAt (to, 0)); }, true },
                         { "page left", [&] { page.deactivatePage(); }, false },
                         { "page covered", [&] { page.suspendForOverlay(); }, false },
                         { "preset loaded", [&] { page.resetPerformanceView(); }, false } };
    for (const auto& c : cases)
    {
        // The rows share one page, and two of them leave it hidden or covered, so it is brought
        // back before the next drag.
        if (! page.isViewReady() || page.isDimmed())
            page.activatePage();
        // Lets the page settle on its current strand before a frame for that strand is published.
        page.timerCallback();
        publishFrame ({ { node, at } });
        // Taken afresh for each row, because the lock kept by the released row is still there when
        // the later rows start.
        const auto before = noteDnaXml();
        page.mouseDown (mouseAt (at, buttons));
        page.mouseDrag (mouseAt (to, buttons));
        ASSERT_TRUE (service.getGesture().isActive()) << c.name;
        ASSERT_NE (noteDnaXml(), before) << c.name << ": the drag writes the note's lock";
        // The recorder is not cleared between rows, so this covers all the drags so far.
        EXPECT_TRUE (host.events.empty()) << "the parameter itself is not edited";

        c.end();
        EXPECT_FALSE (page.isNodeEditInProgress()) << c.name;
        EXPECT_FALSE (service.getGesture().isActive()) << c.name;
        // Kept or dropped, the drag must close its undo transaction, or later edits would fall
        // into it.
        EXPECT_FALSE (undo.isTransactionOpen()) << c.name;
        EXPECT_EQ (noteDnaXml() != before, c.kept) << c.name;
    }
}
