/*
 * Checks how envelope controls are bound to plugin parameters, how their lists are filled and how
 * they are switched off. The fixture owns a bare processor and a parameter tree, and its tests
 * change a parameter or a control and then read the other side. The list and click tests need no
 * parameters and work on a plain combo box.
 */
#include "UI/Envelopes/EnvelopeControlBindings.h"

#include "Parameters/ParameterLayout.h"
#include "Support/BareProcessor.h"

#include <gtest/gtest.h>

using namespace orvane::envelopes;

namespace
{
// The processor is declared before the state, which refers to it, so the state is destroyed first.
struct EnvelopeBindings : ::testing::Test
{
    orvane::test::BareProcessor processor;
    juce::AudioProcessorValueTreeState state { processor, nullptr, "PARAMS_V2", orvane::params::createLayout() };

    // The host side takes values from 0 to 1, so the index is normalised first. The id must exist,
    // since the pointer is used unchecked.
    void setChoice (const juce::String& id, int index)
    {
        auto* parameter = state.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 ((float) index));
    }

    // The raw value is not normalised: a choice parameter at index 6 reads as 6.0f.
    float raw (const juce::String& id) { return state.getRawParameterValue (id)->load(); }
};

TEST (EnvelopeControlLists, PlayModesAndDivisions)
{
    EXPECT_EQ (makePlayModeItems (false, true), juce::StringArray ("Env"));
    EXPECT_EQ (makePlayModeItems (true, false), juce::StringArray ("Env", "LFO Retrig", "LFO Sync"));
    EXPECT_EQ (makePlayModeItems (true, true), juce::StringArray ("Env", "Retrig", "Sync"));

    const auto divisions = makeSyncDivisionItems();
    ASSERT_EQ (divisions.size(), 16);
    EXPECT_EQ (divisions[0], "4 Bars");
    EXPECT_EQ (divisions[6], "1/4");
    EXPECT_EQ (divisions[15], "1/32");

    juce::ComboBox box;
    // The old entry proves that filling clears the box: three items remain, not four.
    box.addItem ("stale", 9);
    fillPlayModeCombo (box, true, true);
    EXPECT_EQ (box.getNumItems(), 3);
    EXPECT_EQ (box.getItemId (0), 1);
}

TEST_F (EnvelopeBindings, ASyncBoxShowsTheChosenDivision)
{
    juce::Component parent;
    juce::ComboBox box;
    // Declared after the box, so the attachments are destroyed while the box still exists.
    PanelBase::ComboBoxAttachments attachments;
    attachComboBoxToParameter (state, attachments, box, parent, "FILTER_MSEG_RATE_SYNC", makeSyncDivisionItems());
    EXPECT_TRUE (box.isVisible());
    EXPECT_EQ (box.getParentComponent(), &parent);

    setChoice ("FILTER_MSEG_RATE_SYNC", 6);
    EXPECT_EQ (box.getText(), "1/4");

    // Item ids start at 1, so id 10 selects index 9. The synchronous notification updates the
    // parameter before the next line reads it.
    box.setSelectedId (10, juce::sendNotificationSync); // "1/8"
    EXPECT_EQ (raw ("FILTER_MSEG_RATE_SYNC"), 9.0f);

    // A missing id leaves the control unbound.
    juce::Slider slider;
    PanelBase::SliderAttachments sliders;
    attachSliderToParameter (state, sliders, slider, parent, "NO_SUCH_PARAMETER");
    EXPECT_TRUE (sliders.empty());
    EXPECT_TRUE (slider.isVisible());
}

TEST_F (EnvelopeBindings, OnlyTheAmplitudeEnvelopeIsForcedOutOfTheLfoModes)
{
    struct Case
    {
        int envelope;
        const char* modeSwitch;
        const char* playMode;
        bool msegOn;
        bool forced;
    };
    // Envelope 1 keeps its mode, envelope 0 is changed only with its switch on, and a missing
    // parameter gives false.
    const Case cases[] { { 1, "FILTER_MODE_SWITCH", "FILTER_MSEG_PLAY_MODE", true, false },
                         { 0, "AMP_MODE_SWITCH", "AMP_MSEG_PLAY_MODE", false, false },
                         { 0, "AMP_MODE_SWITCH", "AMP_MSEG_PLAY_MODE", true, true },
                         { 0, "AMP_MODE_SWITCH", "NO_SUCH_PARAMETER", true, false } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.envelope) + " " + c.playMode + " " + juce::String ((int) c.msegOn));
        state.getParameter (c.modeSwitch)->setValueNotifyingHost (c.msegOn ? 1.0f : 0.0f);

        if (state.getParameter (c.playMode) != nullptr)
            setChoice (c.playMode, 2); // "LFO Sync"

        // For the missing id both the raw value and the parameter are null.
        EXPECT_EQ (forceEnvelopePlayMode (c.envelope, state.getRawParameterValue (c.modeSwitch), state.getRawParameterValue (c.playMode),
                                          state.getParameter (c.playMode)),
                   c.forced);

        if (state.getParameter (c.playMode) != nullptr)
        {
            // A forced mode falls from 2 to 0, "Env"; otherwise 2 stays.
            EXPECT_EQ (raw (c.playMode), c.forced ? 0.0f : 2.0f);
        }
    }
}

TEST (EnvelopeControlLists, InactiveControlsTakeNoClicks)
{
    juce::ComboBox box;
    setControlActive (box, false);
    // Both start as true, so the first check passes only if the call writes false.
    bool self = true, children = true;
    box.getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (box.isEnabled() || self || children);

    setControlActive (box, true);
    box.getInterceptsMouseClicks (self, children);
    EXPECT_TRUE (box.isEnabled() && self && children);
}
} // namespace
