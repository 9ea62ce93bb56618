#include "UI/Editor/StandInPage.h"

#include "Processor/CopperWrenAudioProcessor.h"
#include "UI/Editor/ControlContextMenu.h"

#include <gtest/gtest.h>

namespace
{
template <typename Type>
std::vector<Type*> findAll (juce::Component& root)
{
    std::vector<Type*> found;

    for (auto* child : root.getChildren())
    {
        if (auto* typed = dynamic_cast<Type*> (child); typed != nullptr && child->isVisible())
            found.push_back (typed);

        for (auto* deeper : findAll<Type> (*child))
            found.push_back (deeper);
    }

    return found;
}

struct StandInPageFixture : ::testing::Test
{
    CopperWrenAudioProcessor processor;
    juce::AudioProcessorValueTreeState& state = processor.getValueTreeState();
    StandInPage page { state, "TEST", { "FILTER1_CUTOFF", "FILTER1_TYPE", "ARP_ON", "FILTER2_CUTOFF" }, {}, &processor };

    StandInPageFixture() { page.setSize (800, 400); }
};

TEST_F (StandInPageFixture, EachRowControlsItsParameter)
{
    const auto sliders = findAll<juce::Slider> (page);
    const auto choices = findAll<juce::ComboBox> (page);
    const auto toggles = findAll<juce::ToggleButton> (page);
    ASSERT_EQ (sliders.size(), 2u);
    ASSERT_EQ (choices.size(), 1u);
    ASSERT_EQ (toggles.size(), 1u);

    sliders[0]->setValue (1000.0, juce::sendNotificationSync);
    EXPECT_NEAR (state.getRawParameterValue ("FILTER1_CUTOFF")->load(), 1000.0f, 0.01f);

    choices[0]->setSelectedItemIndex (3, juce::sendNotificationSync);
    EXPECT_EQ ((int) state.getRawParameterValue ("FILTER1_TYPE")->load(), 3);

    toggles[0]->setToggleState (true, juce::sendNotificationSync);
    EXPECT_EQ (state.getRawParameterValue ("ARP_ON")->load(), 1.0f);
}

TEST_F (StandInPageFixture, TheSearchNarrowsTheListByName)
{
    page.setFilterText ("cutoff");
    EXPECT_EQ (page.getShownIds(), juce::StringArray ({ "FILTER1_CUTOFF", "FILTER2_CUTOFF" }));
    EXPECT_EQ (findAll<juce::Slider> (page).size(), 2u);
    EXPECT_TRUE (findAll<juce::ComboBox> (page).empty());

    page.setFilterText ("  ");
    EXPECT_EQ (page.getShownIds().size(), 4);
}

TEST_F (StandInPageFixture, ARightClickOffersMidiLearn)
{
    juce::StringArray texts;

    const auto menu = page.buildContextMenu ("FILTER1_CUTOFF");

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (! it.getItem().isSeparator)
            texts.add (it.getItem().text);

    EXPECT_TRUE (texts.contains ("MIDI Learn"));

    page.handleContextMenuResult (MidiLearnMenuId::Learn, "FILTER1_CUTOFF");
    EXPECT_TRUE (processor.getMidiLearnBinding ("FILTER1_CUTOFF").learning);
}
} // namespace
