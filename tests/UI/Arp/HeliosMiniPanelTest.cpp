/*
 * Checks a small arpeggiator control strip, first alone on a bare processor and then inside the
 * open editor, and the effects page that hosts the rack. The standalone fixture finds controls by
 * type and child order, so its tests depend on the order in which the strip adds them. Values are
 * pushed through the parameter tree and read back from the controls, and the other way round.
 * Button clicks are delivered through the message queue, so a test that checks their effect pumps
 * messages until it shows.
 */
#include "UI/Arp/HeliosMiniPanel.h"
#include "UI/Arp/RD_Panel2.h"
#include "UI/Editor/StandInPage.h"

#include "Support/MessagePump.h"
#include "UI/Editor/EditorTestSupport.h"
#include "UI/FX/RorizorozPanel.h"

#include <gtest/gtest.h>

namespace
{
using Rect = juce::Rectangle<int>;

// Searches direct children only and returns the first that has the type and passes the filter, or
// nullptr. An empty filter compares equal to nullptr and lets every child of the type through.
template <typename Type>
Type* childOf (juce::Component& parent, std::function<bool (Type&)> matches = nullptr)
{
    for (auto* child : parent.getChildren())
        if (auto* typed = dynamic_cast<Type*> (child); typed != nullptr && (matches == nullptr || matches (*typed)))
            return typed;

    return nullptr;
}

struct ArpStripFixture : ::testing::Test
{
    // Members are built in this order and destroyed in reverse, so the strip goes before the
    // parameter tree it refers to.
    CopperWrenAudioProcessor processor;
    juce::AudioProcessorValueTreeState& state = processor.getValueTreeState();
    HeliosMiniPanel strip { state };

    // Maps a short name to a control by its position among siblings of the same type. If the strip
    // added its swing slider before its gate slider, both names would return the wrong control; an
    // unknown name gives nullptr.
    juce::Component* find (const char* kind)
    {
        const juce::String k (kind);
        const auto sliders = [&] (int i) -> juce::Component* {
            int n = 0;
            // The counter advances only when the cast succeeds, so other children do not count:
            // for i = 1 the first slider compares 0 and the second compares 1 and is returned.
            for (auto* c : strip.getChildren())
                if (dynamic_cast<juce::Slider*> (c) != nullptr && n++ == i)
                    return c;
            return nullptr;
        };
        const auto boxes = [&] (int i) -> juce::Component* {
            int n = 0;
            for (auto* c : strip.getChildren())
                if (dynamic_cast<juce::ComboBox*> (c) != nullptr && n++ == i)
                    return c;
            return nullptr;
        };

        if (k == "arp")
            return childOf<juce::ToggleButton> (strip);
        if (k == "open")
            return childOf<juce::TextButton> (strip);
        if (k == "label")
            return childOf<juce::Label> (strip);
        if (k == "mode")
            return boxes (0);
        if (k == "rate")
            return boxes (1);
        if (k == "gate")
            return sliders (0);
        if (k == "swing")
            return sliders (1);
        if (k == "octaves")
            return sliders (2);
        return nullptr;
    }
};

TEST_F (ArpStripFixture, TheStripLaysOutItsRowsAndNeverGivesANegativeSize)
{
    strip.setSize (500, 80);

    for (auto [kind, bounds] : { std::pair { "octaves", Rect (9, 7, 32, 21) }, { "label", Rect (44, 8, 40, 19) }, { "open", Rect (434, 7, 56, 21) }, { "arp", Rect (8, 34, 48, 39) }, { "mode", Rect (63, 34, 80, 39) }, { "rate", Rect (151, 34, 80, 39) }, { "gate", Rect (240, 34, 34, 39) }, { "swing", Rect (281, 34, 34, 39) } })
    {
        ASSERT_NE (find (kind), nullptr) << kind;
        EXPECT_EQ (find (kind)->getBounds(), bounds) << kind;
    }

    // Subtracting fixed insets from 10 px would give sizes below zero, so the layout has to clamp
    // them.
    strip.setSize (10, 10);

    for (auto* child : strip.getChildren())
    {
        EXPECT_GE (child->getWidth(), 0);
        EXPECT_GE (child->getHeight(), 0);
    }

    auto image = strip.createComponentSnapshot (strip.getLocalBounds());
    EXPECT_EQ (image.getWidth(), 10) << "a strip smaller than its insets still paints";
}

TEST_F (ArpStripFixture, ScanLinesRunEvery14PxWhileTheyFitThePlate)
{
    // Rows start at 8 and step by 14. A row with just 6 px left below it is dropped: height 28
    // loses row 22, and height 14 loses row 8.
    for (auto [height, rows] : { std::pair { 36, juce::Array<int> { 8, 22 } }, { 28, juce::Array<int> { 8 } }, { 14, juce::Array<int>() }, { 80, juce::Array<int> { 8, 22, 36, 50, 64 } } })
        EXPECT_EQ (HeliosMiniPanel::scanLineRows (height), rows) << height;
}

TEST_F (ArpStripFixture, TheControlsAndTheirParametersFollowEachOther)
{
    auto& mode = *dynamic_cast<juce::ComboBox*> (find ("mode"));
    auto& rate = *dynamic_cast<juce::ComboBox*> (find ("rate"));
    auto* rateParameter = dynamic_cast<juce::AudioParameterChoice*> (state.getParameter ("ARP_RATE_SYNC"));
    ASSERT_NE (rateParameter, nullptr);
    EXPECT_EQ (rate.getNumItems(), rateParameter->choices.size());
    EXPECT_EQ (rate.getItemText (0), "4 Bars");
    EXPECT_EQ (rate.getItemId (0), 1);
    EXPECT_GT (mode.getNumItems(), 1);

    // Item ids are the choice index plus one, because a combo box keeps id 0 for "nothing
    // selected". Index 12 therefore selects id 13, and id 16 below writes index 15.
    rateParameter->setValueNotifyingHost (rateParameter->convertTo0to1 (12.0f));
    EXPECT_EQ (rate.getSelectedId(), 13) << "the parameter moves the box";
    rate.setSelectedId (16, juce::sendNotificationSync);
    EXPECT_EQ (rateParameter->getIndex(), 15) << "the box writes the parameter";

    auto& power = *dynamic_cast<juce::ToggleButton*> (find ("arp"));
    auto* on = state.getParameter ("ARP_ON");
    // Switching on first gives the click a known state to toggle from.
    on->setValueNotifyingHost (1.0f);
    EXPECT_TRUE (power.getToggleState());
    power.triggerClick();
    // triggerClick only posts a message, so the parameter changes once the queue has run.
    EXPECT_TRUE (orvane::test::pumpMessagesUntil ([on] { return on->getValue() == 0.0f; })) << "clicking the switch toggles the power";

    auto& gate = *dynamic_cast<juce::Slider*> (find ("gate"));
    auto* gateParameter = state.getParameter ("ARP_GATE");
    EXPECT_EQ (gate.getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);
    EXPECT_EQ (gate.getTextBoxPosition(), juce::Slider::NoTextBox);
    gate.setValue (gate.getMaximum(), juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (gateParameter->getValue(), 1.0f);
    gateParameter->setValueNotifyingHost (0.0f);
    EXPECT_EQ (gate.getValue(), gate.getMinimum());

    // A missing OPEN callback is no error.
    dynamic_cast<juce::Button*> (find ("open"))->triggerClick();
}

//==============================================================================
using ArpStripInTheEditor = orvane::test::EditorFixture;

TEST_F (ArpStripInTheEditor, OpenShowsTheArpeggiatorPageWithItsTabLitAndTheStripFollowsThePage)
{
    auto& e = open();
    auto* strip = e.getArpStrip();
    ASSERT_NE (strip, nullptr);
    ASSERT_EQ (visiblePage(), 0);

    auto* openButton = childOf<juce::TextButton> (*strip, [] (juce::TextButton& b) { return b.getButtonText() == "OPEN"; });
    ASSERT_NE (openButton, nullptr);
    openButton->triggerClick();
    EXPECT_TRUE (orvane::test::pumpMessagesUntil ([this] { return visiblePage() == CopperWrenAudioProcessorEditor::arpeggiatorPage; }));

    // Gathering every lit tab makes the comparison fail both when none is lit and when a second
    // one stays lit.
    std::vector<int> lit;
    for (const auto& entry : e.getHeader()->getNavEntries())
        if (entry.button->getToggleState())
            lit.push_back (entry.pageIndex);
    EXPECT_EQ (lit, std::vector<int> { CopperWrenAudioProcessorEditor::arpeggiatorPage }) << "the tab of page 2 alone";
}

TEST_F (ArpStripInTheEditor, TheFxTabsPageHostsTheRackOnABlackGround)
{
    auto& e = open();
    auto* page = dynamic_cast<RD_Panel2*> (e.getPage (CopperWrenAudioProcessorEditor::fxPage));
    ASSERT_NE (page, nullptr);
    auto& rack = page->getRackPanel();
    EXPECT_EQ (rack.getParentComponent(), page);
    EXPECT_EQ (page->getNumChildComponents(), 2) << "the rack and the strip of parameters no card edits";

    // The rack covers the page above the strip (80 px, or a fifth of a short page).
    for (auto [size, strip] : { std::pair { Rect (0, 0, 1060, 670), 80 }, std::pair { Rect (0, 0, 333, 210), 42 } })
    {
        // A fifth of 670 is 134, so the 80 px cap applies; a fifth of 210 is 42. The strip keeps 5
        // px free at the left, right and bottom, which makes it 323 by 37 on the short page.
        page->setSize (size.getWidth(), size.getHeight());
        EXPECT_EQ (rack.getBounds(), size.withTrimmedBottom (strip)) << "after any resize";
        EXPECT_EQ (page->getStandInStrip().getBounds(), Rect (5, size.getHeight() - strip, size.getWidth() - 10, strip - 5));
    }

    // The image starts transparent and paint is called directly, without the children, so the
    // black pixel can only come from the page's own background.
    juce::Image ground (juce::Image::ARGB, 40, 30, true);
    {
        juce::Graphics g (ground);
        page->paint (g);
    }
    EXPECT_EQ (ground.getPixelAt (20, 15), juce::Colours::black);

    // A missing child also reads as hidden, so it is the first expectation, with help switched on,
    // that proves the child exists.
    const auto hotspotShown = [&rack] {
        for (auto* child : rack.getChildren())
            if (child->getName() == "Contextual help")
                return child->isVisible();
        return false;
    };
    page->setFeatureHelpVisible (true);
    EXPECT_TRUE (hotspotShown());
    page->setFeatureHelpVisible (false);
    EXPECT_FALSE (hotspotShown());
}
} // namespace
