/*
 * Checks the synth page as a whole: where its parts lie at several sizes, which parameter each
 * control drives, and how an edit travels from a control to the processor and to the page's
 * callbacks. Each test gets a new page at the editor's page size from the fixture. Tests change
 * parameters through the processor or work the controls, call settle() where the other side has to
 * catch up, and then compare bounds, values or rendered pixels.
 */
#include "OscillatorPanelTestSupport.h"

#include "UI/Editor/EditorPageMap.h"
#include "UI/Foundation/RenderProbe.h"
#include "UI/Oscillator/SynthPanel.h"

#include <gtest/gtest.h>

using namespace orvane::test;

namespace
{
// Puts a page on the host component of the base fixture. The page is held by pointer so that the
// destructor can choose the moment it goes.
struct SynthPageFixture : PanelFixture
{
    std::unique_ptr<SynthPanel> page;

    SynthPageFixture()
    {
        page = std::make_unique<SynthPanel> (*this, parameters, sliders, comboBoxes, buttons);
        host.addAndMakeVisible (*page);
        page->setBounds (0, 0, 1060, 670); // the editor's page area
    }

    ~SynthPageFixture() override
    {
        // The three containers belong to the base fixture and would outlive the page they were
        // handed to. They are emptied first, so that nothing in them still refers to a control
        // when the page is deleted.
        sliders.clear();
        comboBoxes.clear();
        buttons.clear();
        page.reset();
    }
};

TEST_F (SynthPageFixture, AtThePageAreaBothOscillatorsFlankTheCentreColumnOverTheBottomRow)
{
    // W 1050, H 660: T 396, L 630; the oscillators' frame 620 wide caps the centre column at 140.
    EXPECT_EQ (page->oscillatorsFrame.getBounds(), juce::Rectangle<int> (10, 10, 620, 386));
    EXPECT_EQ (page->filterFrame.getBounds(), juce::Rectangle<int> (640, 10, 415, 386));
    EXPECT_EQ (page->mixerFrame.getBounds(), juce::Rectangle<int>());
    EXPECT_FALSE (page->mixerFrame.isVisible());
    // 620 less the centre column of 140 and 4 px of gaps leaves 476, so 238 for each oscillator.
    // The Delta strips are centred in the space between them: 248 to 392 has its middle at 320,
    // and 120 px around that start at 260.
    EXPECT_EQ (page->oscillator1->getBounds(), juce::Rectangle<int> (10, 10, 238, 386));
    EXPECT_EQ (page->oscillator2->getBounds(), juce::Rectangle<int> (392, 10, 238, 386));
    EXPECT_EQ (page->deltaCore->getBounds(), juce::Rectangle<int> (260, 54, 120, 120)) << "a frame under 400 high: 120";
    EXPECT_EQ (page->deltaRouting->getBounds(), juce::Rectangle<int> (260, 268, 120, 120));
    EXPECT_TRUE (page->syncModeCombo.isVisible() && page->mixKnob->isVisible());
    EXPECT_FALSE (page->legacySyncToggle.isVisible() || page->syncCaption.isVisible());

    // Bottom row: envelopes 280 wide, the Prism frame, the LFO hub.
    EXPECT_EQ (page->envelopes1->getBounds(), juce::Rectangle<int> (10, 412, 270, 122));
    EXPECT_EQ (page->envelopes2->getBounds(), juce::Rectangle<int> (10, 536, 270, 123));
    EXPECT_EQ (page->prismFrame.getBounds(), juce::Rectangle<int> (290, 411, 340, 249));
    EXPECT_EQ (page->lfoFrame.getBounds(), juce::Rectangle<int> (640, 411, 415, 249));
    EXPECT_EQ (page->prism1->getWidth() + page->prism2->getWidth(), 328);

    // Hotspots: top right of the frames, the second core's place, beside the envelope buttons.
    EXPECT_EQ (page->hotspots[0]->getBounds(), juce::Rectangle<int> (602, 14, 24, 24));
    EXPECT_EQ (page->hotspots[2]->getBounds(), juce::Rectangle<int> (1027, 14, 24, 24));
    EXPECT_EQ (page->hotspots[1]->getBounds(), page->prismHelpBounds());
    EXPECT_TRUE (page->prism2->getBounds().contains (page->hotspots[1]->getBounds()));
    EXPECT_FALSE (page->hotspots[3]->getBounds().isEmpty());
    // The button's x is relative to its panel, so the panel's own x is added to compare both in
    // page coordinates.
    EXPECT_LT (page->hotspots[3]->getRight(), page->envelopes1->getX() + page->envelopes1->dahdsrButton.getX() + 1);

    // Called twice on purpose: it sets a state and does not toggle it, so the second call must
    // leave the hotspots showing.
    page->setFeatureHelpVisible (true);
    page->setFeatureHelpVisible (true);

    for (auto& hotspot : page->hotspots)
        EXPECT_TRUE (hotspot->isVisible());

    EXPECT_TRUE (page->lfoHub->isFeatureHelpVisible());
    page->setFeatureHelpVisible (false);
    EXPECT_FALSE (page->hotspots[0]->isVisible());
}

// Whatever moves in a panel (here a control of each) shows in the next paint of the page.
TEST_F (SynthPageFixture, WhatMovesInAPanelShowsInTheNextPaint)
{
    struct Case
    {
        const char* parameterId;
        juce::Component* panel;
    };

    const Case cases[] = { { "OSC1_LEVEL", page->oscillator1.get() },    { "DELTA_RATIO", page->deltaCore.get() },
                           { "FM_DEPTH_A_B", page->deltaRouting.get() }, { "FILTER2_RESONANCE", page->filter2.get() },
                           { "AMP_MSEG_RATE_SYNC", page->envelopes1.get() },        { "LFO1_SHAPE", page->lfoHub.get() },
                           { "OSC2_WARP_AMOUNT", page->prism2.get() } };

    // The amp panel's MSEG form shows its rate; the init sound starts it on DAHDSR.
    parameters.getParameter ("AMP_MODE_SWITCH")->setValueNotifyingHost (1.0f);
    settle();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.parameterId);
        const auto area = c.panel->getBoundsInParent();
        // Renders the whole page and cuts the panel out, so that an outdated picture kept at page
        // level would be noticed too. A clipped JUCE image shares the pixels of its source; the
        // copy stands on its own.
        const auto paintPanel = [&] { return renderComponent (*page).getClippedImage (area).createCopy(); };

        const auto before = paintPanel();
        auto* parameter = parameters.getParameter (c.parameterId);
        ASSERT_NE (parameter, nullptr);
        // Moves the value by at least 0.4 and across the middle, whatever it starts from, so that
        // a switch or a list changes as visibly as a knob.
        parameter->setValueNotifyingHost (parameter->getValue() < 0.5f ? 0.9f : 0.1f);
        settle();
        EXPECT_GT (largestDifference (before, paintPanel()), 64);
    }
}

TEST_F (SynthPageFixture, TheLayoutHoldsAtThePartsLimits)
{
    // A frame of 504 or less hides the centre column; its controls with it.
    page->setBounds (0, 0, 855, 670); // L = 510: frame 500
    EXPECT_LE (SynthPanel::centreWidthFor (page->oscillatorsFrame.getWidth()), 50);
    EXPECT_FALSE (page->deltaCore->isVisible() || page->syncModeCombo.isVisible() || page->panKnob->isVisible()
                  || page->deltaLevelCaption.isVisible());
    const int frame = page->oscillatorsFrame.getWidth();
    // The widths still add up with the column hidden: both oscillators, the remaining centre width
    // and 4 px make up the frame.
    EXPECT_EQ (page->oscillator1->getWidth() + page->oscillator2->getWidth(), frame - 4 - SynthPanel::centreWidthFor (frame));

    // A tall frame takes 140 px Delta strips; the second panel takes the odd pixel.
    page->setBounds (0, 0, 1062, 700);
    EXPECT_GE (page->oscillatorsFrame.getHeight(), 400);
    EXPECT_EQ (page->deltaCore->getWidth(), 140);
    // After the 4 px of gaps and the 140 px column, an odd remainder shows as a difference of 1
    // between the panels, an even one as 0.
    EXPECT_EQ (page->oscillator2->getWidth() - page->oscillator1->getWidth(), (page->oscillatorsFrame.getWidth() - 4 - 140) % 2);

    // 476 px or less: no Prism frame, the LFO frame takes the rest right of the envelopes.
    page->setBounds (0, 0, 476, 670);
    EXPECT_EQ (page->prismFrame.getWidth(), 0);
    // The envelopes' column ends at 285, and 5 px of margin follow, as they do at the page's right
    // edge.
    EXPECT_EQ (page->lfoFrame.getX(), 285 + 5);
    EXPECT_EQ (page->lfoFrame.getRight(), 476 - 5);
}

TEST_F (SynthPageFixture, SyncModeDrivesTheOldSyncSwitchAndCallbacksReachTheirOwners)
{
    auto* sync = parameters.getParameter ("OSC_SYNC");
    GestureCounter counter;
    sync->addListener (&counter);

    // Item 0 turns the old switch off and the other four turn it on. The 0 comes second so that
    // both directions are seen, and the list ends on 1, which the check of SYNC_MODE below
    // expects. The synchronous notification lets the value be read straight after the selection.
    for (auto [item, expected] : { std::pair { 2, 1.0f }, { 0, 0.0f }, { 3, 1.0f }, { 4, 1.0f }, { 1, 1.0f } })
    {
        page->syncModeCombo.setSelectedItemIndex (item, juce::sendNotificationSync);
        EXPECT_EQ (plainOf (processor, "OSC_SYNC"), expected) << item;
    }

    EXPECT_EQ (counter.begun[sync->getParameterIndex()], 0) << "no gesture";
    EXPECT_EQ (juce::roundToInt (plainOf (processor, "SYNC_MODE")), 1);

    // A restore or automation of the mode moves the box and leaves the old switch alone.
    setPlain (processor, "OSC_SYNC", 0.0f);
    setPlain (processor, "SYNC_MODE", 3.0f);
    settle();
    EXPECT_EQ (page->syncModeCombo.getSelectedItemIndex(), 3);
    EXPECT_EQ (plainOf (processor, "OSC_SYNC"), 0.0f);
    // The counter is a local object and the parameter outlives it, so it must be taken off the
    // list before the test returns.
    sync->removeListener (&counter);

    std::vector<std::pair<int, juce::String>> shapes;
    page->onAmpMsegShapeChanged = [&] (const juce::String& s) { shapes.emplace_back (0, s); };
    page->onFilterMsegShapeChanged = [&] (const juce::String& s) { shapes.emplace_back (1, s); };
    page->onMod1MsegShapeChanged = [&] (const juce::String& s) { shapes.emplace_back (2, s); };
    page->onMod2MsegShapeChanged = [&] (const juce::String& s) { shapes.emplace_back (3, s); };
    // The first panel serves envelopes 0 and 2, the second 1 and 3. Index 1 coming from the first
    // panel is not its own, so the page drops it and the expected list has no entry for it.
    page->envelopes1->onMsegShapeChanged (0, "a");
    page->envelopes1->onMsegShapeChanged (2, "b");
    page->envelopes1->onMsegShapeChanged (1, "ignored");
    page->envelopes2->onMsegShapeChanged (1, "c");
    page->envelopes2->onMsegShapeChanged (3, "d");
    EXPECT_EQ (shapes, (std::vector<std::pair<int, juce::String>> { { 0, "a" }, { 2, "b" }, { 1, "c" }, { 3, "d" } }));

    int advanced = 0, testPage = 0;
    page->onOpenAdvancedFilter = [&] { ++advanced; };
    page->onOpenEnvelopeTestPage = [&] { ++testPage; };
    page->filter2->display->onDoubleClick(); // a double-click on the filter display
    page->envelopes1->onOpenFullEditor();
    EXPECT_EQ (std::pair (advanced, testPage), std::pair (1, 1));

    // triggerClick() posts a message instead of clicking at once, so the page has to settle before
    // the captions are checked.
    page->captionsToggle.triggerClick();
    settle();
    EXPECT_FALSE (page->areCaptionsVisible());
    EXPECT_FALSE (page->filter1->areCaptionsVisible() || page->balanceCaption.isVisible());
}

// An MSEG edit in either compact envelope panel reaches the voices (the processor publishes the
// stored shape) and the page's callback of that envelope, with the shape drawn.
TEST_F (SynthPageFixture, AnMsegEditOnThePageReachesTheVoicesAndThatEnvelopesCallback)
{
    std::vector<std::pair<int, juce::String>> shapes;
    page->onAmpMsegShapeChanged = [&] (const juce::String& s) { shapes.emplace_back (0, s); };
    page->onFilterMsegShapeChanged = [&] (const juce::String& s) { shapes.emplace_back (1, s); };
    page->onMod1MsegShapeChanged = [&] (const juce::String& s) { shapes.emplace_back (2, s); };
    page->onMod2MsegShapeChanged = [&] (const juce::String& s) { shapes.emplace_back (3, s); };

    struct Case
    {
        AdvancedEnvelopePanel* panel;
        bool secondary;
        int envelope;
        const char* modeSwitch;
    };

    // Each row gives a panel, which of its two envelopes to select, the number that envelope has
    // in the processor and the switch that puts it into MSEG mode.
    const Case cases[] = { { page->envelopes1.get(), false, 0, "AMP_MODE_SWITCH" },
                           { page->envelopes1.get(), true, 2, "MOD1_MODE_SWITCH" },
                           { page->envelopes2.get(), false, 1, "FILTER_MODE_SWITCH" },
                           { page->envelopes2.get(), true, 3, "MOD2_MODE_SWITCH" } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.modeSwitch);
        // The mode goes first: the edit below is made on the MSEG display of the selected
        // envelope.
        setPlain (processor, c.modeSwitch, 1.0f); // MSEG
        settle();
        c.panel->selectEnvelope (c.secondary);
        ASSERT_EQ (c.panel->getActiveEnvelope(), c.envelope);

        const auto publishedBefore = processor.getPublishedMsegJson (c.envelope);
        auto& display = c.panel->getDisplay();
        // One edit that reshapes the whole envelope. The checks follow without settle(), so
        // publishing and the callback must both have happened by the time the call returns.
        display.applyShapeToWholeEnvelope ((int) BrushShape::Triangle);

        EXPECT_NE (processor.getPublishedMsegJson (c.envelope), publishedBefore);
        EXPECT_EQ (juce::JSON::parse (processor.getPublishedMsegJson (c.envelope))["points"].size(), (int) display.points.size());
        // An ASSERT, because reading the last element of an empty list is undefined.
        ASSERT_FALSE (shapes.empty());
        EXPECT_EQ (shapes.back(), std::pair (c.envelope, display.shapeToJson()));
    }

    // One report for each of the four edits: a second callback for the same edit, or one from
    // another envelope, would raise the count.
    EXPECT_EQ (shapes.size(), 4u);
}

TEST_F (SynthPageFixture, EverySynthParameterIsOnAControlOfThePageOrOnThePerformanceList)
{
    const auto bound = SynthPanel::boundParameterIds();

    // Catches a misspelt id in the page's list, which would otherwise count as bound without
    // driving a parameter.
    for (const auto& id : bound)
        EXPECT_NE (parameters.getParameter (id), nullptr) << id;

    const auto unbound = SynthPanel::unboundParameterIds (parameters);

    // Comparing two bools for inequality means that exactly one is true: a synth parameter missing
    // from both lists fails, and so does one that is on both.
    for (const auto& id : parameterIdsOf (EditorPart::Synth, parameters))
        EXPECT_NE (bound.contains (id), unbound.contains (id)) << id;

    for (const auto* id : { "SUB_LEVEL", "NOISE_LEVEL", "FM_ALGO", "FM_AMOUNT" })
        EXPECT_TRUE (unbound.contains (id)) << id;

    // The knobs and lists of the page bind what it says.
    EXPECT_EQ (page->mixKnob->getParameterId(), "MIX");
    EXPECT_EQ (page->mixKnob->getDisplayName(), "Osc Mix");
    EXPECT_EQ (page->balanceKnob->getParameterId(), "FILTER_BALANCE");
    EXPECT_EQ (page->deltaCore->ratioKnob->getParameterId(), "DELTA_RATIO");
    EXPECT_EQ (page->deltaRouting->knobs[3]->getParameterId(), "FM_DEPTH_D_B");
    EXPECT_EQ (page->prism1->warpAmountKnob->getParameterId(), "OSC1_WARP_AMOUNT");
    EXPECT_EQ (page->prism2->warpAmountKnob->getParameterId(), "OSC2_WARP_AMOUNT");
    // Parameter ids count the filters from 1, the display's index from 0. Key tracking has no
    // number because both filter panels use the same parameter.
    for (auto [filter, slot] : { std::pair { page->filter1.get(), 1 }, { page->filter2.get(), 2 } })
    {
        const auto p = "FILTER" + juce::String (slot) + "_";
        EXPECT_EQ (filter->cutoffKnob.getParameterId(), p + "CUTOFF");
        EXPECT_EQ (filter->driveKnob.getParameterId(), p + "DRIVE");
        EXPECT_EQ (filter->display->getFilterIndex(), slot - 1);
        EXPECT_EQ (filter->getParameterIds().keytrack, "KEYTRACK");
    }
}
} // namespace
