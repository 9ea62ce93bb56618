#include "UI/FX/RorizorozEQPanel.h"

#include "Parameters/FxParameterIds.h"
#include "UI/Editor/EditorTestSupport.h"
#include "UI/FX/EQResponseDisplay.h"
#include "UI/FX/FXModuleComponent.h"
#include "UI/Foundation/ParameterValueFormatting.h"
#include "UI/Modulation/ModulatableKnob.h"

#include "FxTestSupport.h"

#include <cmath>
#include <limits>

namespace
{
using Rorizoroz::EQResponseDisplay;
using Rorizoroz::RorizorozEQPanel;

/** How many of the curve's points rise above half the bell's peak. */
int pointsAboveHalfPeak (float midQ)
{
    EQResponseDisplay::Values values;
    values.midGain = 1.0f;
    values.midQ = midQ;
    const auto db = EQResponseDisplay::computeResponseDb (values);
    return (int) std::count_if (db.begin(), db.end(), [] (float d) { return d > 6.0f; });
}
} // namespace

TEST (EQResponseDisplay, TheCurveSumsTheShelvesAndTheBellAtTheQTheModuleUses)
{
    // Defaults: flat on the 0 dB line, markers at 150 Hz, 1 kHz and 4 kHz.
    for (const auto db : EQResponseDisplay::computeResponseDb ({}))
        EXPECT_EQ (db, 0.0f);

    EXPECT_EQ (EQResponseDisplay::bandMarker ({}, 0), juce::Point<float> (150.0f, 0.0f));
    EXPECT_NEAR (EQResponseDisplay::bandMarker ({}, 1).x, 1000.0f, 0.01f);
    EXPECT_EQ (EQResponseDisplay::bandMarker ({}, 2), juce::Point<float> (4000.0f, 0.0f));

    // Low gain 1.0: +11.76 dB at 20 Hz, falling toward 0 above; the marker at +12 dB, 150 Hz.
    EQResponseDisplay::Values low;
    low.lowGain = 1.0f;
    const auto lowDb = EQResponseDisplay::computeResponseDb (low);
    EXPECT_NEAR (lowDb.front(), 11.76f, 0.05f);
    EXPECT_NEAR (lowDb.back(), 0.0f, 1.0e-3f);
    EXPECT_EQ (EQResponseDisplay::bandMarker (low, 0), juce::Point<float> (150.0f, 12.0f));

    // The bell narrows with Q up to the parameter's 18, and stays at 18 beyond it.
    EXPECT_LT (pointsAboveHalfPeak (12.0f), pointsAboveHalfPeak (8.0f));
    EXPECT_LT (pointsAboveHalfPeak (18.0f), pointsAboveHalfPeak (12.0f));
    EXPECT_EQ (EQResponseDisplay::computeResponseDb ({ 0.5f, 0.5f, 1.0f, 0.5f, 40.0f }),
               EQResponseDisplay::computeResponseDb ({ 0.5f, 0.5f, 1.0f, 0.5f, 18.0f }));

    // The readout shows the Q the module uses.
    EXPECT_EQ (formatParameterValue ("rorizoroz_0_eq_mid_q", 12.0f, nullptr, nullptr).text, "Q 12");
}

namespace
{
struct EqPanelFixture : orvane::test::EditorFixture
{
    CopperWrenAudioProcessorEditor& shell = open();
    juce::AudioProcessorValueTreeState& state = processor.getValueTreeState();

    std::unique_ptr<RorizorozEQPanel> make (int slot)
    {
        auto panel = std::make_unique<RorizorozEQPanel> (shell, state, slot);
        panel->setSize (300, 200);
        return panel;
    }

    juce::RangedAudioParameter& parameter (int slot, const char* suffix)
    {
        auto* p = state.getParameter (makeRorizorozSlotParamId (slot, "EQ", suffix));
        jassert (p != nullptr);
        return *p;
    }
};
} // namespace

TEST_F (EqPanelFixture, EachKnobBindsItsOwnChainPositionBothWays)
{
    struct Case
    {
        RorizorozEQPanel::Knob knob;
        const char* suffix;
        int destination;
        const char* ending;
    };
    const Case cases[] = {
        { RorizorozEQPanel::lowGainKnob, "low_gain", 162, "Low Gain" },
        { RorizorozEQPanel::midFreqKnob, "mid_freq", 163, "Mid Freq" },
        { RorizorozEQPanel::midGainKnob, "mid_gain", 164, "Mid Gain" },
        { RorizorozEQPanel::highGainKnob, "high_gain", 165, "High Gain" },
        { RorizorozEQPanel::midQKnob, "mid_q", 234, "Mid Q" },
    };

    // Two EQs at positions 2 and 5 each bind their own parameters.
    auto third = make (2), sixth = make (5);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.suffix);
        auto& knob = third->getKnob (c.knob);
        EXPECT_EQ (knob.getParameterId(), makeRorizorozSlotParamId (2, "EQ", c.suffix));
        EXPECT_EQ (sixth->getKnob (c.knob).getParameterId(), makeRorizorozSlotParamId (5, "EQ", c.suffix));
        EXPECT_EQ (knob.getDestinationIndex(), c.destination);
        EXPECT_EQ (knob.getFxLane(), 2);
        EXPECT_EQ (knob.getDisplayName(), "EQ 3" + juce::String::fromUTF8 (" \xc2\xb7 ") + c.ending);

        // The knob writes its parameter and only that one; the host moves the knob.
        auto& own = parameter (2, c.suffix);
        auto& other = parameter (5, c.suffix);
        const auto otherBefore = other.getValue();
        knob.setValue (knob.getMaximum(), juce::sendNotificationSync);
        EXPECT_FLOAT_EQ (own.getValue(), 1.0f);
        EXPECT_FLOAT_EQ (other.getValue(), otherBefore);

        own.setValueNotifyingHost (0.25f);
        EXPECT_NEAR (knob.getValue(), own.convertFrom0to1 (0.25f), 1.0e-4);
    }
}

TEST_F (EqPanelFixture, CollapsedHidesMidFrequencyAndQWhichStillShapeTheCurve)
{
    auto panel = make (0);
    auto& display = panel->getResponseDisplay();

    for (auto knob : { RorizorozEQPanel::midFreqKnob, RorizorozEQPanel::midQKnob })
    {
        EXPECT_FALSE (panel->getKnob (knob).isVisible());
        EXPECT_FALSE (panel->getCaption (knob).isVisible());
    }

    // 300 x 200: the display over a row of three, captions in 14-px strips below the knobs.
    EXPECT_EQ (display.getBounds(), juce::Rectangle<int> (12, 38, 276, 85));
    EXPECT_EQ (panel->getKnob (RorizorozEQPanel::lowGainKnob).getBounds(), juce::Rectangle<int> (14, 127, 90, 53));
    EXPECT_EQ (panel->getCaption (RorizorozEQPanel::lowGainKnob).getBounds(), juce::Rectangle<int> (14, 180, 90, 14));
    EXPECT_EQ (panel->getKnob (RorizorozEQPanel::highGainKnob).getBounds().getX(), 194);

    // A hidden knob's parameter still reaches the curve at the next tick.
    display.tick();
    parameter (0, "mid_q").setValueNotifyingHost (parameter (0, "mid_q").convertTo0to1 (12.0f));
    display.tick();
    EXPECT_NEAR (display.getDrawnValues().midQ, 12.0f, 1.0e-3f);

    // A value that is not finite reads as the parameter's default.
    state.getRawParameterValue (makeRorizorozSlotParamId (0, "EQ", "mid_gain"))->store (std::numeric_limits<float>::quiet_NaN());
    display.tick();
    EXPECT_EQ (display.getDrawnValues().midGain, 0.5f);

    panel->setSize (560, 400);
    panel->setExpanded (true);

    for (auto knob : { RorizorozEQPanel::midFreqKnob, RorizorozEQPanel::midQKnob })
        EXPECT_TRUE (panel->getKnob (knob).isVisible());

    // Expanded: the display on the left, the five knobs on the right in two rows.
    EXPECT_EQ (display.getBounds(), juce::Rectangle<int> (14, 40, 287, 348));
    const auto& midQ = panel->getKnob (RorizorozEQPanel::midQKnob).getBounds();
    EXPECT_GT (midQ.getX(), display.getRight());
    EXPECT_GT (midQ.getY(), panel->getKnob (RorizorozEQPanel::lowGainKnob).getBottom());
    EXPECT_LE (midQ.getRight(), 560 - 8);
}

TEST_F (EqPanelFixture, TheRackBuildsTheEqAndDistortionCards)
{
    for (const auto& [type, title] : { std::pair { 1, "EQ" }, std::pair { 0, "Distortion" } })
    {
        Rorizoroz::FXModuleComponent component (nullptr, &shell, &processor, &state, nullptr, 3, type);
        ASSERT_NE (component.getPanel(), nullptr);
        EXPECT_EQ (component.getPanel()->getTitleLabel().getText(), title);
        EXPECT_EQ (component.getPanel()->getModuleType(), title);
    }

    Rorizoroz::FXModuleComponent eq (nullptr, &shell, &processor, &state, nullptr, 3, 1);
    EXPECT_NE (dynamic_cast<RorizorozEQPanel*> (eq.getPanel()), nullptr);
}
