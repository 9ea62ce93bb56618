/*
 * Checks how a panel page takes in controls: it parents them, styles and captions them, and binds
 * them to parameters. The page works on attachment lists that the caller owns, so the tests can
 * look at the stored bindings and remove them. Bindings are exercised by moving the parameter and
 * reading the control, and for knobs also the other way round. The order of destruction matters
 * throughout, since an attachment has to go before the control it refers to. The last two tests
 * cover the free styling helpers without a page.
 */
#include "UI/Foundation/PanelBase.h"

#include "Support/BareProcessor.h"
#include "UI/Modulation/ModulatableKnobTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using Apvts = juce::AudioProcessorValueTreeState;

// Members are destroyed in reverse order, so the attachment lists go first, then the controls,
// then the state and its processor.
struct PageFixture : ::testing::Test
{
    orvane::test::BareProcessor processor;
    Apvts state { processor, nullptr, "STATE", makeLayout() };
    juce::ComboBox first, oversampling; // outlive the attachment lists
    juce::Slider plain, boxed;
    PanelBase::SliderAttachments sliders;
    PanelBase::ComboBoxAttachments comboBoxes;
    PanelBase::ButtonAttachments buttons;

    // Static because it is called while the fixture's own members are still being initialised.
    static Apvts::ParameterLayout makeLayout()
    {
        Apvts::ParameterLayout layout;
        layout.add (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { "OVERSAMPLING", 1 }, "Oversampling",
                                                                  juce::StringArray { "1x", "2x", "4x" }, 0));
        layout.add (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { "MODE", 1 }, "Mode",
                                                                  juce::StringArray { "A", "B" }, 0));
        return layout;
    }
};

TEST_F (PageFixture, AnAttachedComboBoxNumbersItsItemsFromOneAndFollowsItsParameter)
{
    // The page is local to the test, so it goes before the fixture's controls and lists do.
    PanelBase page (state, sliders, comboBoxes, buttons);
    // A second box is attached ahead of the one under test, so "last entry" and "on top" are not
    // true merely because there is a single box.
    page.addAttachedComboBox (first, { "A", "B" }, "MODE");
    page.addAttachedComboBox (oversampling, { "1x", "2x", "4x" }, "OVERSAMPLING");

    EXPECT_EQ (oversampling.getNumItems(), 3);
    // Ids are the item index plus one, because a JUCE combo box uses id 0 for no selection.
    EXPECT_EQ (oversampling.getItemId (0), 1);
    EXPECT_EQ (oversampling.getItemId (2), 3);
    EXPECT_EQ (oversampling.getItemText (2), "4x");
    EXPECT_TRUE (oversampling.isVisible());
    EXPECT_EQ (oversampling.getParentComponent(), &page);
    EXPECT_EQ (page.getIndexOfChildComponent (&oversampling), page.getNumChildComponents() - 1) << "added on top";

    // The attachment is the list's last entry and binds the box to the parameter.
    ASSERT_EQ (comboBoxes.size(), 2u);
    auto* parameter = state.getParameter ("OVERSAMPLING");
    // Three choices span 0 to 2, so index 2 becomes 1.0 normalised and should select id 3.
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (2.0f));
    EXPECT_EQ (oversampling.getSelectedId(), 3);

    // With its attachment gone the box no longer follows: index 1 would have selected id 2, yet it
    // stays at 3.
    comboBoxes.pop_back();
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (1.0f));
    EXPECT_EQ (oversampling.getSelectedId(), 3) << "the last attachment was this box's";
}

TEST_F (PageFixture, AParameterKnobIsACaptionedPageKnobBoundToItsParameter)
{
    PanelBase page (state, sliders, comboBoxes, buttons);
    juce::Label plainCaption, boxedCaption;
    page.addParameterKnob (plain, plainCaption, "SHAPE", false, "MODE");
    page.addParameterKnob (boxed, boxedCaption, "QUALITY", true, "OVERSAMPLING");

    // Both knobs share these checks; the text box, which depends on the flag, is checked
    // separately below.
    for (auto [slider, caption, text] : { std::tuple { &plain, &plainCaption, "SHAPE" }, { &boxed, &boxedCaption, "QUALITY" } })
    {
        EXPECT_EQ (slider->getParentComponent(), &page);
        EXPECT_EQ (caption->getParentComponent(), &page);
        EXPECT_TRUE (slider->isVisible() && caption->isVisible());
        EXPECT_EQ (caption->getText(), text);
        EXPECT_EQ (caption->findColour (juce::Label::textColourId), juce::Colours::white);
        EXPECT_EQ (slider->getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);
    }

    EXPECT_EQ (plain.getTextBoxPosition(), juce::Slider::NoTextBox);
    EXPECT_EQ (boxed.getTextBoxPosition(), juce::Slider::TextBoxBelow);
    EXPECT_TRUE (boxed.isTextBoxEditable());

    ASSERT_EQ (sliders.size(), 2u);
    auto* parameter = state.getParameter ("OVERSAMPLING");
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (2.0f));
    // The slider works in the parameter's own units, here the choice index, and not in the
    // normalised 0 to 1.
    EXPECT_DOUBLE_EQ (boxed.getValue(), 2.0);
    // The synchronous notification is what carries the value through the attachment to the
    // parameter.
    boxed.setValue (1.0, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (parameter->convertFrom0to1 (parameter->getValue()), 1.0f) << "the knob writes its parameter";
}

using ParameterKnobOnAModulatableKnob = orvane::test::KnobContext;

TEST_F (ParameterKnobOnAModulatableKnob, TheKnobTargetsTheParameterUnderTheCaption)
{
    // The lists live outside the inner block, so they outlast the knob and must be emptied before
    // it ends.
    PanelBase::SliderAttachments sliders;
    PanelBase::ComboBoxAttachments comboBoxes;
    PanelBase::ButtonAttachments buttons;
    {
        auto knob = makeKnob (21);
        juce::Label caption;
        PanelBase page (parameters, sliders, comboBoxes, buttons);
        page.addParameterKnob (*knob, caption, "LEVEL", true, "OSC1_LEVEL");

        EXPECT_EQ (knob->getParentComponent(), &page);
        // The parameter id comes from the call's last argument and the display name from the
        // caption text.
        EXPECT_EQ (knob->getParameterId(), "OSC1_LEVEL");
        EXPECT_EQ (knob->getDisplayName(), "LEVEL");
        EXPECT_EQ (knob->getDestinationIndex(), 21) << "the destination is the knob's own";

        auto* level = parameters.getParameter ("OSC1_LEVEL");
        level->setValueNotifyingHost (0.25f);
        // Compared as a proportion of the slider's length, so the check does not depend on the
        // level's range or skew.
        EXPECT_NEAR (knob->valueToProportionOfLength (knob->getValue()), 0.25, 1.0e-6);
        sliders.clear(); // the attachment goes before its knob, as the editor's lists do
    }
}

TEST_F (ParameterKnobOnAModulatableKnob, AMissingIdLeavesSliderAndKnobUnbound)
{
    PanelBase::SliderAttachments sliders;
    PanelBase::ComboBoxAttachments comboBoxes;
    PanelBase::ButtonAttachments buttons;
    {
        // The knob is made with OSC1_LEVEL, so the empty id checked later has to come from the
        // failed lookup.
        auto knob = makeKnob (21, -1, "OSC1_LEVEL");
        juce::Slider plain;
        juce::Label knobCaption, plainCaption;
        PanelBase page (parameters, sliders, comboBoxes, buttons);
        plain.setRange (0.0, 10.0);
        page.addParameterKnob (*knob, knobCaption, "", false, "NO_SUCH_ID");
        page.addParameterKnob (plain, plainCaption, "GHOST", true, "NO_SUCH_ID");

        // One entry is added per call even when nothing could be bound, so the list's size tells
        // nothing about success.
        EXPECT_EQ (sliders.size(), 2u) << "the empty attachments are still stored";
        EXPECT_EQ (knob->getParameterId(), "") << "no target without the parameter";
        EXPECT_EQ (knobCaption.getText(), "");
        EXPECT_EQ (plain.getMaximum(), 10.0) << "the slider keeps its own range";
        plain.setValue (7.0, juce::sendNotificationSync);
        EXPECT_EQ (plain.getValue(), 7.0) << "and stays movable";
        EXPECT_EQ (plainCaption.getText(), "GHOST");
        // The entries are dropped while the knob and the slider in this block still exist.
        sliders.clear();
    }
}

TEST (PanelHelpers, RotaryKnobsHaveAnEditableBoxBelowOrNoneAtAll)
{
    juce::Slider withBox, bare;
    // Starts with a box on the left, 80 by 30, so the call with false has to remove an existing
    // box and its size rather than just leave a default alone.
    bare.setTextBoxStyle (juce::Slider::TextBoxLeft, false, 80, 30);
    configureRotarySlider (withBox, true);
    configureRotarySlider (bare, false);

    for (auto* s : { &withBox, &bare })
    {
        EXPECT_EQ (s->getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);
        EXPECT_EQ (s->findColour (juce::Slider::textBoxTextColourId), juce::Colours::white);
    }

    EXPECT_EQ (withBox.getTextBoxPosition(), juce::Slider::TextBoxBelow);
    EXPECT_TRUE (withBox.isTextBoxEditable());
    EXPECT_EQ (withBox.getTextBoxWidth(), 50);
    EXPECT_EQ (withBox.getTextBoxHeight(), 20);

    EXPECT_EQ (bare.getTextBoxPosition(), juce::Slider::NoTextBox);
    // Having no box also means not being editable, although the box set up above was.
    EXPECT_FALSE (bare.isTextBoxEditable());
    EXPECT_EQ (bare.getTextBoxWidth(), 0);
    EXPECT_EQ (bare.getTextBoxHeight(), 0);
}

// Pins the look of a caption completely, so a change to any one of these properties in the helper
// shows up here.
TEST (PanelHelpers, PanelLabelsAreCentredWhiteTwelvePixelCaptions)
{
    juce::Label label;
    setupPanelLabel (label, "CUTOFF");

    EXPECT_EQ (label.getText(), "CUTOFF");
    EXPECT_EQ (label.getJustificationType(), juce::Justification (juce::Justification::centred));
    EXPECT_EQ (label.findColour (juce::Label::textColourId), juce::Colours::white);
    EXPECT_FLOAT_EQ (label.getFont().getHeight(), 12.0f);
    EXPECT_FALSE (label.getFont().isBold());
}
} // namespace
