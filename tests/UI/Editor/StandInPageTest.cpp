#include "UI/Editor/StandInPage.h"

#include "Processor/CopperWrenAudioProcessor.h"
#include "UI/Editor/ControlContextMenu.h"
#include "UI/Foundation/CustomLookAndFeel.h"
#include "UI/Foundation/MouseEvents.h"

#include <gtest/gtest.h>

namespace
{
using Rect = juce::Rectangle<int>;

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

// The list makes its rows as it first shows them, each before it stands in the list: once there,
// a row's value box is the skin's.
TEST (StandInPageSkin, RowsMadeInASkinnedEditorDrawTheirValueBoxesInTheSkin)
{
    CopperWrenAudioProcessor processor;
    CustomLookAndFeel lookAndFeel;
    lookAndFeel.applySkin (*findSkin ("orvane.pro"));
    juce::Component editor;
    editor.setLookAndFeel (&lookAndFeel);
    StandInPage page { processor.getValueTreeState(), "TEST", { "FILTER1_CUTOFF", "FILTER2_CUTOFF" }, {}, &processor };
    editor.addAndMakeVisible (page);
    page.setSize (800, 400);

    const auto sliders = findAll<juce::Slider> (page);
    ASSERT_EQ (sliders.size(), 2u);

    for (auto* slider : sliders)
    {
        const auto boxes = findAll<juce::Label> (*slider);
        ASSERT_EQ (boxes.size(), 1u);
        EXPECT_EQ (boxes[0]->findColour (juce::Label::outlineColourId), lookAndFeel.findColour (juce::Slider::textBoxOutlineColourId));
        EXPECT_EQ (boxes[0]->findColour (juce::Label::backgroundColourId), lookAndFeel.findColour (juce::Slider::textBoxBackgroundColourId));
    }

    editor.setLookAndFeel (nullptr);
}

TEST_F (StandInPageFixture, TheSearchNarrowsTheListByName)
{
    page.setFilterText ("cutoff");
    EXPECT_EQ (page.getShownIds(), juce::StringArray ({ "FILTER1_CUTOFF", "FILTER2_CUTOFF" }));
    EXPECT_EQ (findAll<juce::Slider> (page).size(), 2u);
    EXPECT_TRUE (findAll<juce::ComboBox> (page).empty());

    page.setFilterText ("  ");
    EXPECT_EQ (page.getShownIds().size(), 4);
    EXPECT_TRUE (page.getEmptyMessage().isEmpty());
}

TEST_F (StandInPageFixture, ASearchThatFindsNothingSaysSo)
{
    page.setFilterText ("resonator");
    EXPECT_TRUE (page.getShownIds().isEmpty());
    EXPECT_TRUE (page.getEmptyMessage().contains ("\"resonator\"")) << page.getEmptyMessage();

    page.setFilterText ("");
    EXPECT_TRUE (page.getEmptyMessage().isEmpty());
}

// The values a new user met without units, as the rows' text boxes show them at the defaults.
TEST (StandInPageTexts, EveryRowShowsItsValueWithItsUnitOrName)
{
    struct Case
    {
        const char* id;
        const char* text;
    };
    const Case cases[] = {
        { "FILTER1_CUTOFF", "20 kHz" },
        { "FILTER1_ENV_AMOUNT", "0 Hz" },
        { "DELAY_TIME", "250 ms" },
        { "ATTACK", "5 ms" },
        { "OSC1_UNISON_MODE", "Classic" },
        { "arpStepHTiming_0", "0%" },
    };

    CopperWrenAudioProcessor processor;
    juce::StringArray ids;

    for (const auto& c : cases)
        ids.add (c.id);

    StandInPage page { processor.getValueTreeState(), "TEXTS", ids, {}, &processor };
    page.setSize (800, 400);
    const auto sliders = findAll<juce::Slider> (page);
    ASSERT_EQ (sliders.size(), std::size (cases));

    for (size_t i = 0; i < sliders.size(); ++i)
    {
        SCOPED_TRACE (cases[i].id);
        EXPECT_EQ (sliders[i]->getTextFromValue (sliders[i]->getValue()), cases[i].text);
    }
}

TEST_F (StandInPageFixture, ARightClickOnASliderLeavesItsValue)
{
    auto* slider = findAll<juce::Slider> (page).front();
    slider->setValue (5000.0, juce::sendNotificationSync);
    const auto before = state.getRawParameterValue ("FILTER1_CUTOFF")->load();

    // A press far left of the thumb, dragged further, with the right button.
    const juce::Point<float> press { (float) slider->getWidth() - 5.0f, slider->getHeight() / 2.0f };
    slider->mouseDown (orvane::test::mouseEvent (*slider, press, orvane::test::rightButton, press));
    slider->mouseDrag (orvane::test::mouseEvent (*slider, press.translated (-60.0f, 0.0f), orvane::test::rightButton, press));
    slider->mouseUp (orvane::test::mouseEvent (*slider, press.translated (-60.0f, 0.0f), orvane::test::rightButton, press));

    EXPECT_EQ (state.getRawParameterValue ("FILTER1_CUTOFF")->load(), before);
}

// Forty rows in a page that shows a dozen: the list scrolls.
TEST (StandInPageWheel, TheWheelScrollsTheListUnlessTheSliderWasChosen)
{
    CopperWrenAudioProcessor processor;
    auto& state = processor.getValueTreeState();
    juce::StringArray ids;

    for (int i = 1; i <= 40; ++i)
        ids.add ("MOD" + juce::String (i) + "_DEPTH");

    StandInPage page { state, "MATRIX", ids, {}, &processor };
    page.setSize (800, 400);

    auto* slider = findAll<juce::Slider> (page).front();
    const auto id = ids[0];
    auto& viewport = *slider->findParentComponentOfClass<juce::Viewport>();
    const auto value = [&] { return state.getRawParameterValue (id)->load(); };
    slider->setValue (0.0, juce::sendNotificationSync);
    const auto before = value();
    const auto centre = orvane::test::centreOf (*slider);
    int64_t eventTime = 1000;

    // Each notch at a time of its own: the slider drops a notch that repeats the last one's time.
    const auto notch = [&] (juce::ModifierKeys mods) {
        const juce::Time time (eventTime += 100);
        const juce::MouseEvent event (juce::Desktop::getInstance().getMainMouseSource(), centre, mods,
                                      juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, slider, slider,
                                      time, centre, time, 0, false);
        slider->mouseWheelMove (event, orvane::test::wheelNotch (-0.5f));
    };

    notch ({});
    EXPECT_EQ (value(), before);
    EXPECT_GT (viewport.getViewPositionY(), 0);

    viewport.setViewPosition (0, 0);
    notch (juce::ModifierKeys (juce::ModifierKeys::shiftModifier));
    EXPECT_NE (value(), before) << "a held modifier gives the wheel to the slider";
    EXPECT_EQ (viewport.getViewPositionY(), 0);

    // A click on the slider (the middle, where a click leaves the value), and the pointer stays.
    slider->mouseDown (orvane::test::mouseEvent (*slider, centre, orvane::test::leftButton, centre));
    slider->mouseUp (orvane::test::mouseEvent (*slider, centre, orvane::test::leftButton, centre));
    const auto afterClick = value();
    notch ({});
    EXPECT_NE (value(), afterClick);
    EXPECT_EQ (viewport.getViewPositionY(), 0);

    // Once the pointer has left, the wheel scrolls again.
    slider->mouseExit (orvane::test::mouseEvent (*slider, centre, {}, centre));
    const auto afterExit = value();
    notch ({});
    EXPECT_EQ (value(), afterExit);
    EXPECT_GT (viewport.getViewPositionY(), 0);
}

/*  A strip folded under a page's controls, as the pages lay it out: 80 px at the bottom of a
    1000 x 600 page, opening over the 470 px above it where a sibling added after the strip
    (the page's controls) lies in front of it.
*/
struct FoldedStrip
{
    CopperWrenAudioProcessor processor;
    juce::Component pageArea, controls;
    StandInPage strip;
    const Rect folded { 5, 515, 990, 80 }, open { 5, 125, 990, 470 };

    explicit FoldedStrip (int numParameters) : strip (processor.getValueTreeState(), "STRIP", modDepths (numParameters), {}, &processor)
    {
        pageArea.setBounds (0, 0, 1000, 600);
        pageArea.addAndMakeVisible (strip);
        pageArea.addAndMakeVisible (controls);
        pageArea.setVisible (true);
        controls.setBounds (open.withTrimmedBottom (folded.getHeight()));
        strip.setFoldedAndOpenBounds (folded, open);
    }

    static juce::StringArray modDepths (int count)
    {
        juce::StringArray ids;

        for (int i = 1; i <= count; ++i)
            ids.add ("MOD" + juce::String (i) + "_DEPTH");

        return ids;
    }

    /** Whether a press on the row's slider lands on it rather than on the controls over it. */
    bool pointerReachesRow (int row)
    {
        auto& list = *findAll<juce::ListBox> (strip).front();
        list.scrollToEnsureRowIsOnscreen (row);

        if (auto* rowComponent = list.getComponentForRowNumber (row))
            for (auto* slider : findAll<juce::Slider> (*rowComponent))
                if (auto* hit = pageArea.getComponentAt (pageArea.getLocalPoint (slider, slider->getLocalBounds().getCentre())))
                    return hit == slider || slider->isParentOf (hit);

        return false;
    }
};

// A fold with room for one row shows SHOW ALL once it counts more; SHOW ALL opens the list over
// the page from the fold's bottom, no taller than its rows need, and SHOW LESS folds it back.
TEST (StandInPageFolding, AFoldTooShortForItsRowsOpensOverThePageToShowThem)
{
    struct Case
    {
        int parameters;
        bool opens;
        bool fillsTheOpenArea;
    };

    for (const auto c : { Case { 1, false, false }, Case { 3, true, false }, Case { 32, true, true } })
    {
        SCOPED_TRACE (c.parameters);
        FoldedStrip f (c.parameters);
        auto& button = f.strip.getShowAllButton();
        EXPECT_EQ (f.strip.getBounds(), f.folded);
        EXPECT_EQ (button.isVisible(), c.opens);
        EXPECT_EQ (button.getButtonText(), "SHOW ALL");
        EXPECT_EQ (f.strip.getNumRowsShown() < c.parameters, c.opens) << "a fold that holds every row needs no button";
        EXPECT_EQ (! button.getBounds().isEmpty() && f.strip.getLocalBounds().contains (button.getBounds()), c.opens);

        f.strip.setExpanded (true);
        EXPECT_EQ (f.strip.isExpanded(), c.opens);

        if (! c.opens)
        {
            EXPECT_EQ (f.strip.getBounds(), f.folded);
            continue;
        }

        const auto opened = f.strip.getBounds();
        EXPECT_EQ (button.getButtonText(), "SHOW LESS");
        EXPECT_TRUE (f.open.contains (opened)) << opened.toString();
        EXPECT_EQ (opened.getBottom(), f.folded.getBottom());
        EXPECT_EQ (opened.getX(), f.open.getX());
        EXPECT_EQ (opened.getWidth(), f.open.getWidth());
        EXPECT_EQ (opened == f.open, c.fillsTheOpenArea);
        EXPECT_EQ (f.strip.getNumRowsShown() >= c.parameters, ! c.fillsTheOpenArea);

        for (int row = 0; row < c.parameters; ++row)
            EXPECT_TRUE (f.pointerReachesRow (row)) << "row " << row;

        // The page lays itself out again: the strip stays open.
        f.strip.setFoldedAndOpenBounds (f.folded, f.open);
        EXPECT_EQ (f.strip.getBounds(), opened);

        button.onClick();
        EXPECT_FALSE (f.strip.isExpanded());
        EXPECT_EQ (f.strip.getBounds(), f.folded);
        EXPECT_EQ (button.getButtonText(), "SHOW ALL");
        EXPECT_TRUE (button.isVisible());
    }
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
