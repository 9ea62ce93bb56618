/*
 * Tests the distortion effect's card and its scope. The scope's static curve and colour functions
 * are checked alone against worked values; the panel tests open an editor and check that controls
 * and parameters follow each other and that layout and visibility follow the view and algorithm.
 * Settings reach the scope when the panel's tick() copies them over and marks it dirty if
 * something changed. The scope's own tick() then clears that mark and advances the phase, so the
 * tests call the two in that order.
 */
#include "UI/FX/RorizorozDistortionPanel.h"

#include "Parameters/FxParameterIds.h"
#include "UI/Editor/EditorTestSupport.h"
#include "UI/FX/DistortionScope.h"
#include "UI/Modulation/ModulatableKnob.h"

#include "FxTestSupport.h"

#include <cmath>

namespace
{
using Rorizoroz::DistortionScope;
using Rorizoroz::RorizorozDistortionPanel;

// The order must match the choices of the "algo" parameter, because these values are used as
// choice indexes: hardClip is 3, and item 3 of the menu reads "HardClip".
enum Algorithm
{
    tape,
    tube,
    diode,
    hardClip,
    bitCrush,
    rateReduce,
    wavefold
};
} // namespace

TEST (DistortionScope, TransferCurvesFollowTheAlgorithmAndDrive)
{
    struct Case
    {
        int algorithm;
        float drive, x, y;
    };
    // Hard clip goes from gain 1 and ceiling 0.4 at drive 0 to gain 3 and ceiling 0.15 at drive 1,
    // so 0.04 becomes 0.12. Bit crush rounds to steps of 1/16 at drive 0: 0.03 * 16 = 0.48 falls
    // to 0 and 0.05 * 16 = 0.8 rises to one step; at drive 1 the steps are 1/65536. A negative
    // diode input is scaled by 0.35 at both drives. Algorithm 9 does not exist and falls back to a
    // plain tanh.
    const Case cases[] = {
        { tape, 0.5f, 0.3f, std::tanh (2.4f * 0.3f) },
        { tape, 0.5f, -0.8f, std::tanh (2.4f * -0.8f) },
        { hardClip, 0.0f, 0.2f, 0.2f },
        { hardClip, 0.0f, 1.0f, 0.4f },
        { hardClip, 0.0f, -1.0f, -0.4f },
        { hardClip, 1.0f, 0.04f, 0.12f },
        { hardClip, 1.0f, 1.0f, 0.15f },
        { bitCrush, 0.0f, 0.03f, 0.0f },
        { bitCrush, 0.0f, 0.05f, 1.0f / 16.0f },
        { bitCrush, 1.0f, 3.2f / 65536.0f, 3.0f / 65536.0f },
        { diode, 0.0f, -0.5f, -0.175f },
        { diode, 1.0f, -0.5f, -0.175f },
        { wavefold, 0.0f, 0.0f, 0.0f },
        { 9, 0.0f, 0.5f, std::tanh (0.5f) },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (DistortionScope::transferCurve (c.algorithm, c.drive, c.x), c.y, 1.0e-6f)
            << c.algorithm << " drive " << c.drive << " x " << c.x;

    // Tone 0.5 leaves the colour as it is and only mix re-saturates it; tone 1 brightens it.
    float h = 0, s = 0, b = 0, h0 = 0, s0 = 0, b0 = 0;
    // The tape colour serves as reference. Its own saturation is (222 - 68) / 222 = 0.69, so the
    // 1.0 and 0.5 expected below both come from mix.
    juce::Colour (0xffde9744).getHSB (h0, s0, b0);
    DistortionScope::curveColour (tape, 0.5f, 1.0f).getHSB (h, s, b);
    EXPECT_NEAR (h, h0, 1.0e-3f);
    EXPECT_NEAR (b, b0, 1.0e-2f);
    EXPECT_NEAR (s, 1.0f, 1.0e-2f);
    DistortionScope::curveColour (tape, 0.5f, 0.0f).getHSB (h, s, b);
    EXPECT_NEAR (s, 0.5f, 1.0e-2f);
    EXPECT_GT (DistortionScope::curveColour (tape, 1.0f, 0.5f).getBrightness(), b0);
    // An index below the range is treated as tape, not used to look up a colour.
    EXPECT_EQ (DistortionScope::curveColour (-1, 0.5f, 0.5f), DistortionScope::curveColour (tape, 0.5f, 0.5f));
}

namespace
{
struct DistortionPanelFixture : orvane::test::EditorFixture
{
    CopperWrenAudioProcessorEditor& shell = open();
    juce::AudioProcessorValueTreeState& state = processor.getValueTreeState();

    std::unique_ptr<RorizorozDistortionPanel> make (int slot, int width = 300, int height = 200)
    {
        auto panel = std::make_unique<RorizorozDistortionPanel> (shell, state, slot);
        panel->setSize (width, height);
        return panel;
    }

    // The suffix must name an existing parameter of that slot, since a reference is returned; the
    // jassert checks this in debug builds only.
    juce::RangedAudioParameter& parameter (int slot, const char* suffix)
    {
        auto* p = state.getParameter (makeRorizorozSlotParamId (slot, "Distortion", suffix));
        jassert (p != nullptr);
        return *p;
    }

    // Sets the algorithm through the parameter, as a host would, so the panel has to pick the
    // change up itself. The index is converted because the call takes a value from 0 to 1.
    void chooseAlgorithm (int slot, int index)
    {
        auto& algo = parameter (slot, "algo");
        algo.setValueNotifyingHost (algo.convertTo0to1 ((float) index));
    }
};
} // namespace

TEST_F (DistortionPanelFixture, ControlsBindTheChainPositionsOwnParameters)
{
    auto panel = make (4);

    struct Case
    {
        RorizorozDistortionPanel::Knob knob;
        const char* suffix;
        int destination;
        const char* ending;
    };

    // The destination numbers do not follow the knobs' order on the card: tone has 161 and mix
    // 160.
    for (const auto& c : { Case { RorizorozDistortionPanel::driveKnob, "drive", 159, "Drive" },
                           Case { RorizorozDistortionPanel::toneKnob, "tone", 161, "Tone" },
                           Case { RorizorozDistortionPanel::mixKnob, "mix", 160, "Mix" } })
    {
        SCOPED_TRACE (c.suffix);
        auto& knob = panel->getKnob (c.knob);
        EXPECT_EQ (knob.getParameterId(), makeRorizorozSlotParamId (4, "Distortion", c.suffix));
        EXPECT_EQ (knob.getDestinationIndex(), c.destination);
        EXPECT_EQ (knob.getDisplayName(), "Distortion 5" + juce::String::fromUTF8 (" \xc2\xb7 ") + c.ending);

        // Both directions are tested: the knob at its maximum must bring the parameter to 1, and
        // then a parameter set to 0.25 must move the knob to the matching plain value.
        knob.setValue (knob.getMaximum(), juce::sendNotificationSync);
        EXPECT_FLOAT_EQ (parameter (4, c.suffix).getValue(), 1.0f);
        parameter (4, c.suffix).setValueNotifyingHost (0.25f);
        EXPECT_NEAR (knob.getValue(), parameter (4, c.suffix).convertFrom0to1 (0.25f), 1.0e-4);
    }

    // The card is never expanded in this test, so the rotaries must be bound to their parameters
    // whether or not the view shows them.
    for (const auto& [rotary, suffix] : { std::pair { RorizorozDistortionPanel::bitsRotary, "bitdepth" },
                                          std::pair { RorizorozDistortionPanel::rateRotary, "ratereduce" },
                                          std::pair { RorizorozDistortionPanel::downsampleRotary, "downsample" } })
    {
        auto& slider = panel->getRotary (rotary);
        slider.setValue (slider.getMaximum(), juce::sendNotificationSync);
        EXPECT_FLOAT_EQ (parameter (4, suffix).getValue(), 1.0f) << suffix;
    }

    // Menu item k + 1 is choice k, both ways.
    auto& box = panel->getAlgorithmBox();
    ASSERT_EQ (box.getNumItems(), 7);
    EXPECT_EQ (box.getItemText (3), "HardClip");

    for (int k = 0; k < 7; ++k)
    {
        chooseAlgorithm (4, k);
        EXPECT_EQ (box.getSelectedId(), k + 1);
    }

    // Id 5 is choice 4, which is bitCrush.
    box.setSelectedId (5, juce::sendNotificationSync);
    EXPECT_EQ ((int) parameter (4, "algo").convertFrom0to1 (parameter (4, "algo").getValue()), bitCrush);
}

TEST_F (DistortionPanelFixture, LayoutsAndTheExtraRotariesFollowTheViewAndAlgorithm)
{
    auto panel = make (0);
    using R = juce::Rectangle<int>;

    // The menu ends 18 px from the right edge: 152 + 130 = 282 of 300, and later 386 + 156 = 542
    // of 560.
    EXPECT_EQ (panel->getAlgorithmBox().getBounds(), R (152, 40, 130, 22));
    EXPECT_EQ (panel->getScope().getBounds(), R (20, 66, 260, 61));
    // As the columns are whole pixels, 300 - 48 - 16 = 236 splits into 78, 78 and 80, with the
    // last one taking the remainder.
    EXPECT_EQ (panel->getKnob (RorizorozDistortionPanel::driveKnob).getBounds(), R (24, 139, 78, 25));
    EXPECT_EQ (panel->getKnob (RorizorozDistortionPanel::toneKnob).getBounds(), R (110, 139, 78, 25));
    EXPECT_EQ (panel->getKnob (RorizorozDistortionPanel::mixKnob).getBounds(), R (196, 139, 80, 25));
    EXPECT_EQ (panel->getKnobCaption (RorizorozDistortionPanel::mixKnob).getBounds(), R (196, 164, 80, 14));

    struct Case
    {
        int algorithm;
        bool expanded, bits, rate, downsample;
    };
    // Bits belongs to bitCrush, Rate to rateReduce and Downsample to both; the collapsed view
    // hides all three. The last four cases stay expanded, so there the change of algorithm alone
    // must switch the rotaries.
    const Case cases[] = {
        { bitCrush, false, false, false, false },
        { rateReduce, false, false, false, false },
        { bitCrush, true, true, false, true },
        { rateReduce, true, false, true, true },
        { tape, true, false, false, false },
        { wavefold, true, false, false, false },
    };

    panel->setSize (560, 420);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.algorithm) + (c.expanded ? " expanded" : " collapsed"));
        panel->setExpanded (c.expanded);
        chooseAlgorithm (0, c.algorithm);
        EXPECT_EQ (panel->getRotary (RorizorozDistortionPanel::bitsRotary).isVisible(), c.bits);
        EXPECT_EQ (panel->getRotary (RorizorozDistortionPanel::rateRotary).isVisible(), c.rate);
        EXPECT_EQ (panel->getRotary (RorizorozDistortionPanel::downsampleRotary).isVisible(), c.downsample);
        EXPECT_EQ (panel->getRotaryCaption (RorizorozDistortionPanel::downsampleRotary).isVisible(), c.downsample);
        EXPECT_EQ (panel->getScope().expandedView, c.expanded);
    }

    // Expanded 560 x 420: Bits in column 1 and Downsample in column 3 of the second row.
    panel->setExpanded (true);
    chooseAlgorithm (0, bitCrush);
    EXPECT_EQ (panel->getAlgorithmBox().getBounds(), R (386, 40, 156, 22));
    EXPECT_EQ (panel->getScope().getBounds(), R (20, 66, 520, 147));
    // At 560 px the three columns share 560 - 48 - 16 = 496 px, giving 165, 165 and 166. The third
    // starts at 24 + 2 * (165 + 8) = 370, and the second row of rotaries reuses the same columns.
    EXPECT_EQ (panel->getKnob (RorizorozDistortionPanel::driveKnob).getBounds(), R (24, 225, 165, 63));
    EXPECT_EQ (panel->getKnob (RorizorozDistortionPanel::mixKnob).getBounds(), R (370, 225, 166, 63));
    EXPECT_EQ (panel->getRotary (RorizorozDistortionPanel::bitsRotary).getBounds(), R (24, 320, 165, 64));
    EXPECT_EQ (panel->getRotary (RorizorozDistortionPanel::downsampleRotary).getBounds(), R (370, 320, 166, 64));

    // Too small a card keeps its bounds.
    const auto before = panel->getScope().getBounds();
    panel->setSize (16, 300);
    EXPECT_EQ (panel->getScope().getBounds(), before);
}

TEST_F (DistortionPanelFixture, TheScopeTakesTheSettingsAndRepaintsOnlyWhatChanged)
{
    auto panel = make (1);
    auto& scope = panel->getScope();

    parameter (1, "drive").setValueNotifyingHost (1.0f);
    chooseAlgorithm (1, hardClip);
    // The button is switched without a notification, so the scope can learn of the bypass only by
    // the panel reading the button's state in tick().
    panel->getBypassButton().setToggleState (true, juce::dontSendNotification);
    // Cleared by hand, so that a dirty scope afterwards is the work of this tick.
    scope.dirty = false;
    panel->tick();

    EXPECT_TRUE (scope.dirty);
    EXPECT_FLOAT_EQ (scope.drive, 1.0f);
    EXPECT_EQ (scope.algorithm, hardClip);
    EXPECT_TRUE (scope.bypassed);

    // Nothing moved: nothing to repaint.
    scope.tick();
    EXPECT_FALSE (scope.dirty);
    // The settings are compared with those already in the scope, so a second tick with the same
    // values must not mark it again.
    panel->tick();
    EXPECT_FALSE (scope.dirty);

    // The phase advances by 0.015 a tick and wraps at 2 pi.
    scope.phase = 6.28f;
    // 6.28 + 0.015 = 6.295 is past 2 pi, and subtracting a full turn keeps the remainder of about
    // 0.0118 instead of restarting at 0.
    scope.tick();
    EXPECT_NEAR (scope.phase, 6.295f - 6.2831855f, 1.0e-5f);

    // The card under the curves is painted once while the curve breathes.
    panel->setSize (560, 420);
    panel->setExpanded (true);
    const auto first = orvane::test::renderComponent (scope);
    // The count is taken after the first picture, because the new size and view may need the card
    // painted once more.
    const auto renders = scope.getNumCardRenders();
    // One step of the phase is enough to change the curve's width, while the stored card must be
    // reused.
    scope.tick();
    const auto second = orvane::test::renderComponent (scope);
    EXPECT_EQ (scope.getNumCardRenders(), renders);
    EXPECT_FALSE (orvane::test::sameImage (first, second)) << "the curve's width breathes";

    // The bypassed curve is fainter than the live one.
    panel->getBypassButton().setToggleState (false, juce::dontSendNotification);
    panel->tick();
    // No scope tick happens between the two pictures, so the phase is the same in both and the
    // difference comes from the bypass, not from the breathing.
    const auto live = orvane::test::renderComponent (scope);
    EXPECT_GT (orvane::test::largestDifference (second, live), 30);
}
