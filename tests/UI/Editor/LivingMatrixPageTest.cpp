/*
 * Opens the whole plugin editor on a processor and checks its modulation matrix page from the
 * outside. The first test fills the page with routes and matches each slot parameter ID to a
 * control or submenu on that slot's node. The second connects one route, then compares snapshots
 * and repaint counts while switching pages, to show that cables and their timer live only as long
 * as the matrix page is shown.
 */
#include "UI/Modulation/LivingMatrixPanel.h"

#include "Processor/CopperWrenAudioProcessor.h"
#include "UI/Editor/EditorPageMap.h"
#include "UI/Editor/EditorTestSupport.h"
#include "UI/Editor/MenuWalk.h"
#include "UI/Foundation/RenderProbe.h"
#include "UI/Foundation/RepaintCounter.h"

#include <gtest/gtest.h>

using namespace orvane::test;

namespace
{
/** The number of pixels that differ between two images inside an area. */
int differingPixels (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    int count = 0;
    // A colour distance of 24 or less counts as equal, so slight rendering differences do not add
    // to the total.
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            count += colourDistance (a.getPixelAt (x, y), b.getPixelAt (x, y)) > 24 ? 1 : 0;
    return count;
}
} // namespace

TEST_F (EditorFixture, TheMatrixTabShowsTheLivingPageAndEverySlotParameterReachesAControl)
{
    // Added before the editor opens, because the "Rorizoroz" destination submenu is later expected
    // to list this module's bands.
    processor.getFxChain().addOrvaneEqModule (0);
    auto& shell = open();
    shell.showPage (CopperWrenAudioProcessorEditor::livingMatrixPage);
    auto& page = shell.getLivingMatrixPanel();
    EXPECT_EQ (shell.getPage (CopperWrenAudioProcessorEditor::livingMatrixPage), &page);
    EXPECT_TRUE (page.isVisible());
    EXPECT_EQ (page.macroOverlay, shell.getMacroOverlay());
    EXPECT_TRUE (page.cablesDrawnByHost);

    // Free slots are reached through "+ ROUTE".
    for (int i = 0; i < 32; ++i)
        page.addEmptyRoute();
    ASSERT_EQ (page.getSynapses().size(), 32u);

    const auto ids = parameterIdsOf (EditorPart::LivingMatrix, processor.getValueTreeState());
    // 32 slots with five parameters each give 160 IDs, one for each suffix handled in the loop.
    EXPECT_EQ (ids.size(), 32 * 5);

    for (const auto& id : ids)
    {
        SCOPED_TRACE (id);
        // The number follows "MOD" and counts from one: "MOD12_SRC" leaves "12_SRC", which reads
        // as 12 and gives slot 11. An ID without a number would give -1, which the range check
        // stops before it is used as an index.
        const auto slot = id.fromFirstOccurrenceOf ("MOD", false, false).getIntValue() - 1;
        ASSERT_TRUE (juce::isPositiveAndBelow (slot, 32));
        auto& node = *page.getSynapses()[(size_t) slot];
        ASSERT_EQ (node.getSlotIndex(), slot);
        const auto suffix = id.fromFirstOccurrenceOf ("_", true, false);
        // The cast yields null for a parameter that is not a choice; the _DEPTH branch does not
        // use it.
        auto* choice = dynamic_cast<juce::AudioParameterChoice*> (processor.getValueTreeState().getParameter (id));

        if (suffix == "_SRC")
            EXPECT_EQ (node.getSourceBox().getNumItems(), choice->choices.size());
        else if (suffix == "_DST")
            EXPECT_EQ (node.getDestinationBox().getNumItems(), choice->choices.size());
        else if (suffix == "_DEPTH")
            EXPECT_FALSE (node.getDepthStripBounds().isEmpty());
        else if (suffix == "_GRAIN_DST")
            EXPECT_EQ (describeMenu (findSubMenu (node.createDestinationMenu(), "Grainfield")).size(), choice->choices.size() - 1);
        else if (suffix == "_OEQ_DST")
            EXPECT_EQ (describeMenu (findSubMenu (node.createDestinationMenu(), "Rorizoroz")).size(), 1) << "the EQ's bands";
        else
            ADD_FAILURE() << "a slot parameter no control shows";
    }
}

TEST_F (EditorFixture, CablesAreDrawnOverTheEditorOnlyWhileTheMatrixPageShows)
{
    auto& state = processor.getValueTreeState();
    // setValueNotifyingHost takes a value from 0 to 1, so the choice numbers 1 and 8 are converted
    // first.
    state.getParameter ("MOD1_SRC")->setValueNotifyingHost (state.getParameter ("MOD1_SRC")->convertTo0to1 (1.0f));
    state.getParameter ("MOD1_DST")->setValueNotifyingHost (state.getParameter ("MOD1_DST")->convertTo0to1 (8.0f));
    auto& shell = open();
    shell.setVisible (true);
    auto& page = shell.getLivingMatrixPanel();
    // Replaces the page's on-screen test with plain visibility, so that showPage alone decides
    // whether the timer may run. updateTimer is called below, after the page is shown, to apply
    // it.
    page.isOnScreen = [&page] { return page.isVisible(); };
    shell.showPage (CopperWrenAudioProcessorEditor::livingMatrixPage);
    page.updateTimer();
    ASSERT_EQ (page.getSynapses().size(), 1u);

    const auto snapshot = [&] { return shell.createComponentSnapshot (shell.getLocalBounds(), true, 1.0f); };
    const auto area = shell.getLocalArea (&page, page.getLocalBounds());
    // Taken before the cables are switched on, so the difference between the two snapshots is
    // mainly the cable.
    const auto off = snapshot();
    page.showLivingCables = true;
    const auto on = snapshot();
    EXPECT_GT (differingPixels (off, on, area), 100) << "the cable from the LFO1 orb to the Cutoff orb";

    // Shown: each tick repaints the page. Another page: no timer, no repaint, no cable.
    RepaintCounter repaints (shell);
    page.timerCallback();
    EXPECT_GT (repaints.take(), 0);
    shell.showPage (CopperWrenAudioProcessorEditor::synthPage);
    EXPECT_FALSE (page.isTimerRunning());
    // Throws away the repaints caused by switching pages, so the zero below speaks only for the
    // two calls after it.
    repaints.take();
    page.timerCallback();
    page.repaintCables();
    EXPECT_EQ (repaints.take(), 0);

    // What the editor draws over its children, alone: the cables while the matrix page shows,
    // nothing on another page. (The pages themselves animate, so whole snapshots taken apart in
    // time may differ.)
    const auto drawnOver = [&] {
        // The image starts fully transparent, so a pixel with alpha above 24 can only have come
        // from paintOverChildren.
        juce::Image over (juce::Image::ARGB, shell.getWidth(), shell.getHeight(), true);
        juce::Graphics g (over);
        shell.paintOverChildren (g);
        int lit = 0;

        for (int y = 0; y < over.getHeight(); ++y)
            for (int x = 0; x < over.getWidth(); ++x)
                lit += over.getPixelAt (x, y).getAlpha() > 24 ? 1 : 0;

        return lit;
    };
    EXPECT_EQ (drawnOver(), 0);
    shell.showPage (CopperWrenAudioProcessorEditor::livingMatrixPage);
    EXPECT_GT (drawnOver(), 100);
}

