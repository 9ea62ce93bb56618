/*
 * Checks the Fracture card from its text formatting to its link with the running engine. The
 * fixture builds cards directly on a parameter slot, without the rack, and the tests write
 * parameters as a host would, call tick() by hand in place of the timer and read the card's knobs,
 * captions and monitor. A recurring rule is who may write: building, ticking and reopening must
 * leave the rate alone, and only a drag snaps it to a division. The tooltip flag lives in the
 * processor's state, so it is shared by cards and saved with the project.
 */
#include "UI/FX/RorizorozFracturePanel.h"

#include "FX/RorizorozEngine.h"
#include "Parameters/FxParameterIds.h"
#include "Processor/ProcessorFxChain.h"
#include "UI/Editor/EditorTestSupport.h"
#include "UI/FX/FXModuleComponent.h"
#include "UI/FX/FractureVisualizer.h"
#include "UI/Foundation/MouseEvents.h"
#include "UI/Modulation/ModulatableKnob.h"

#include "FxTestSupport.h"

#include <map>

namespace
{
using Rorizoroz::RorizorozFracturePanel;
using R = juce::Rectangle<int>;

// Counts gesture starts and ends by parameter index and ignores plain value changes. Reading a
// missing index with [] adds an entry of 0, so a check that begins is empty has to come before
// such a read.
struct GestureCounter : juce::AudioProcessorListener
{
    std::map<int, int> begins, ends;
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { ++begins[index]; }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { ++ends[index]; }
};
} // namespace

TEST (FracturePanelTexts, DivisionsFreeRatesAndRepeatCounts)
{
    const auto& names = Rorizoroz::getFractureDivisionNames();
    struct Division
    {
        double value;
        const char* name;
    };

    // A division is picked from a value between 0 and 1, and values beyond either end take the
    // end's name: -2 reads as 4 Bars and 3 as 1/32. The steps are 1/15 apart, so 0.4 lies on one
    // (6/15) while 0.31 (4.65/15) falls between two and still has to give a name.
    for (const auto& d : { Division { 0.0, "4 Bars" }, Division { 0.5, "1/4 T" }, Division { 1.0, "1/32" }, Division { 0.31, "1/2 T" },
                           Division { -2.0, "4 Bars" }, Division { 3.0, "1/32" }, Division { 0.4, "1/4" } })
        EXPECT_EQ (names[Rorizoroz::getFractureDivisionIndex (d.value)], d.name) << d.value;

    struct Free
    {
        double value;
        const char* text;
    };

    // The free rate is exponential, 0.5 Hz times 32 to the power of the value, so each 0.2 doubles
    // it: 0.2 gives 1 Hz, 0.8 gives 8 Hz, and the middle is 0.5 x 5.657 = 2.83 Hz.
    for (const auto& f : { Free { 0.0, "0.50 Hz" }, Free { 0.2, "1.00 Hz" }, Free { 0.5, "2.83 Hz" }, Free { 0.8, "8.00 Hz" },
                           Free { 1.0, "16.00 Hz" } })
        EXPECT_EQ (Rorizoroz::formatFractureFreeRate (f.value), f.text) << f.value;
}

namespace
{
struct FracturePanelFixture : orvane::test::EditorFixture
{
    CopperWrenAudioProcessorEditor& shell = open();
    juce::AudioProcessorValueTreeState& state = processor.getValueTreeState();

    // Builds a card for a zero-based slot. It is in no window, so isOnScreen is replaced to make
    // it count as shown before any tick, and the size is set last to lay it out. The card refers
    // to the shell and must go before that editor does.
    std::unique_ptr<RorizorozFracturePanel> make (int slot, int width = 300, int height = 200)
    {
        auto panel = std::make_unique<RorizorozFracturePanel> (shell, &processor, state, slot);
        panel->isOnScreen = [] { return true; };
        panel->setSize (width, height);
        return panel;
    }

    juce::RangedAudioParameter& parameter (int slot, const char* suffix)
    {
        auto* p = state.getParameter (makeRorizorozSlotParamId (slot, "Fracture", suffix));
        jassert (p != nullptr);
        return *p;
    }
};
} // namespace

TEST_F (FracturePanelFixture, KnobsBindTheirLaneAndTheRepeatAndRateTextsAreTheCardsOwn)
{
    auto panel = make (3);

    struct Case
    {
        RorizorozFracturePanel::Knob knob;
        const char* suffix;
        int destination;
        const char* caption;
    };

    // The destinations for slot 3 run from 166 to 174, but not in the order of this table: swing
    // is 167, right after rate, and slice follows at 168. The display name counts from one, so
    // slot 3 reads "Fracture 4".
    for (const auto& c : { Case { RorizorozFracturePanel::rateKnob, "rate", 166, "Rate" }, Case { RorizorozFracturePanel::sliceKnob, "slice", 168, "Slice" },
                           Case { RorizorozFracturePanel::gateKnob, "gate", 169, "Gate" }, Case { RorizorozFracturePanel::chanceKnob, "chance", 170, "Chance" },
                           Case { RorizorozFracturePanel::swingKnob, "swing", 167, "Swing" }, Case { RorizorozFracturePanel::jitterKnob, "jitter", 171, "Jitter" },
                           Case { RorizorozFracturePanel::reverseKnob, "reverse", 172, "Reverse" },
                           Case { RorizorozFracturePanel::spreadKnob, "spread", 173, "Spread" }, Case { RorizorozFracturePanel::mixKnob, "mix", 174, "Mix" } })
    {
        auto& knob = panel->getKnob (c.knob);
        EXPECT_EQ (knob.getParameterId(), makeRorizorozSlotParamId (3, "Fracture", c.suffix));
        EXPECT_EQ (knob.getDestinationIndex(), c.destination);
        EXPECT_EQ (knob.getDisplayName(), "Fracture 4" + juce::String::fromUTF8 (" \xc2\xb7 ") + c.caption);
    }

    // Repeat: 1 cycle to 8 cycles; a double-click goes back to index 2.
    auto& repeat = panel->getRepeatKnob();
    // The knob's value is an index from 0 and the text adds one, with the singular for the first.
    // The parameter keeps the index, so 6 is stored for what reads as 7 cycles.
    EXPECT_EQ (repeat.getTextFromValue (0.0), "1 cycle");
    EXPECT_EQ (repeat.getTextFromValue (2.0), "3 cycles");
    EXPECT_EQ (repeat.getTextFromValue (7.0), "8 cycles");
    EXPECT_EQ (repeat.getDoubleClickReturnValue(), 2.0);
    repeat.setValue (6.0, juce::sendNotificationSync);
    EXPECT_EQ ((int) parameter (3, "repeat").convertFrom0to1 (parameter (3, "repeat").getValue()), 6);

    // The rate reads as Hertz free and as the module's division in sync; CLOCK follows.
    auto& rate = panel->getKnob (RorizorozFracturePanel::rateKnob);
    parameter (3, "sync").setValueNotifyingHost (0.0f);
    panel->tick();
    EXPECT_EQ (rate.getTextFromValue (0.5), "2.83 Hz");
    EXPECT_EQ (panel->getCaption (RorizorozFracturePanel::clockReadout).getText(), "FREE RATE");
    parameter (3, "sync").setValueNotifyingHost (1.0f);
    parameter (3, "rate").setValueNotifyingHost (0.4f);
    panel->tick();
    // The text follows the value passed in, not the parameter: 0.31 gives 1/2 T although the rate
    // stands at 0.4, which is what CLOCK shows as GRID 1/4.
    EXPECT_EQ (rate.getTextFromValue (0.31), "1/2 T");
    EXPECT_EQ (panel->getCaption (RorizorozFracturePanel::clockReadout).getText(), "GRID 1/4");
    EXPECT_EQ (panel->getCaption (RorizorozFracturePanel::rateKnob).getText(), "DIVISION");
}

TEST_F (FracturePanelFixture, OnlyTheMusiciansDragWritesTheRate)
{
    GestureCounter gestures;
    processor.addListener (&gestures);
    auto& rateParameter = parameter (2, "rate");
    parameter (2, "sync").setValueNotifyingHost (1.0f);
    const auto before = rateParameter.getValue();
    // In steps of 1/15 this value is 6.3, so a stray snap would move it to a whole step and be
    // seen.
    ASSERT_NEAR (before, 0.42f, 1.0e-4f) << "off a division, so a snap would show";
    // Taken after the sync write above, so only what follows can raise the count.
    const auto steps = processor.getUndoHistory().getNumUndoSteps();

    // Building the card, a rack rebuild (a new card), the timer and reopening the editor.
    {
        auto panel = make (2);
        panel->tick();
        panel->setExpanded (true);
        panel->tick();
    }
    {
        Rorizoroz::FXModuleComponent component (nullptr, &shell, &processor, &state, nullptr, 2, 7);
        ASSERT_NE (dynamic_cast<RorizorozFracturePanel*> (component.getPanel()), nullptr);
    }
    // Destroys the editor that shell refers to, so shell is not used from here on. The cards built
    // on it ended with their own scopes, and the next one takes the reopened editor.
    editor.reset();
    auto& reopened = open();
    auto panel = std::make_unique<RorizorozFracturePanel> (reopened, &processor, state, 2);
    panel->isOnScreen = [] { return true; };
    panel->setSize (300, 200);
    panel->tick();
    EXPECT_EQ (rateParameter.getValue(), before);

    // The host moves the rate between divisions: it stays where the host put it.
    rateParameter.setValueNotifyingHost (0.31f);
    panel->tick();
    EXPECT_FLOAT_EQ (rateParameter.getValue(), 0.31f);
    // No parameter at all has begun a gesture so far, not just the rate.
    EXPECT_TRUE (gestures.begins.empty());
    EXPECT_EQ (processor.getUndoHistory().getNumUndoSteps(), steps);

    // A drag on the knob writes the snapped division inside one gesture.
    auto& knob = panel->getKnob (RorizorozFracturePanel::rateKnob);
    // Fixed bounds make the mouse positions independent of the card's layout. The drag then goes
    // 23 pixels up, which is a negative y.
    knob.setBounds (0, 0, 60, 60);
    const auto centre = orvane::test::centreOf (knob);
    knob.mouseDown (orvane::test::mouseEvent (knob, centre, orvane::test::leftButton, centre));
    const auto upward = centre.translated (0.0f, -23.0f);
    knob.mouseDrag (orvane::test::mouseEvent (knob, upward, orvane::test::leftButton, centre));
    knob.mouseUp (orvane::test::mouseEvent (knob, upward, orvane::test::leftButton, centre));

    const auto written = rateParameter.getValue();
    EXPECT_NE (written, 0.31f);
    // Times 15 a division is a whole number, so this holds only for a snapped value: 6/15 passes,
    // while 0.31 x 15 = 4.65 would not.
    EXPECT_NEAR (written * 15.0f, std::round (written * 15.0f), 1.0e-3f) << written;
    const auto index = rateParameter.getParameterIndex();
    EXPECT_EQ (gestures.begins[index], 1);
    EXPECT_EQ (gestures.ends[index], 1);
    // The counter is local to the test and the processor outlives it, so it has to be taken off
    // the listener list here.
    processor.removeListener (&gestures);
}

TEST_F (FracturePanelFixture, TooltipsSwitchThroughTheProcessorAndTravelWithTheProject)
{
    auto panel = make (0);
    EXPECT_FALSE (panel->areTooltipsEnabled());

    // The card's own tooltips (the header's B, F and X keep theirs).
    const auto everyTooltip = [] (RorizorozFracturePanel& root) {
        juce::StringArray tips;
        // Walks the component tree depth first and collects the tooltips that are not empty. It is
        // a std::function because the lambda has to call itself. The header's buttons are skipped
        // together with their children.
        std::function<void (juce::Component&)> walk = [&] (juce::Component& c) {
            if (&c == &root.getBypassButton() || &c == &root.getFocusButton() || &c == &root.getRemoveButton())
                return;

            if (auto* client = dynamic_cast<juce::TooltipClient*> (&c))
                if (const auto tip = client->getTooltip(); tip.isNotEmpty())
                    tips.add (tip);

            for (auto* child : c.getChildren())
                walk (*child);
        };
        walk (root);
        return tips;
    };

    // With tooltips off, the switch itself still explains what it does, and nothing else on the
    // card does.
    EXPECT_EQ (everyTooltip (*panel), juce::StringArray ("Toggle contextual FRACTURE tooltips."));

    auto& toggle = panel->getTooltipToggle();
    // The state is set silently and the handler called by hand, so it runs exactly once and
    // without the message loop.
    toggle.setToggleState (true, juce::dontSendNotification);
    toggle.onClick();
    EXPECT_TRUE ((bool) state.state.getProperty ("ui.fractureTooltipsEnabled"));
    EXPECT_GT (everyTooltip (*panel).size(), 20);
    EXPECT_EQ (panel->getKnob (RorizorozFracturePanel::sliceKnob).getTooltip(), "Length of each captured fragment before repeat looping.");

    // A new card starts with tooltips on, and the host's state blob carries the flag.
    EXPECT_TRUE (make (5)->areTooltipsEnabled());
    juce::MemoryBlock blob;
    processor.getStateInformation (blob);
    const auto xml = juce::AudioProcessor::getXmlFromBinary (blob.getData(), (int) blob.getSize());
    ASSERT_NE (xml, nullptr);
    // The parameter tree may be the root of the saved state or a child of it; both forms are
    // accepted.
    const auto* params = xml->hasTagName ("PARAMS_V2") ? xml.get() : xml->getChildByName ("PARAMS_V2");
    ASSERT_NE (params, nullptr);
    EXPECT_EQ (params->getStringAttribute ("ui.fractureTooltipsEnabled"), "1");
}

TEST_F (FracturePanelFixture, LayoutsCompactAndFocused)
{
    auto panel = make (0);
    EXPECT_EQ (panel->getCaption (RorizorozFracturePanel::monitorHeader).getBounds(), R (14, 38, 134, 18));
    EXPECT_EQ (panel->getTooltipToggle().getBounds(), R (261, 39, 24, 16));
    EXPECT_EQ (panel->getMonitor().getBounds(), R (16, 57, 268, 68));
    EXPECT_EQ (panel->getKnob (RorizorozFracturePanel::rateKnob).getBounds(), R (22, 127, 78, 47));
    EXPECT_EQ (panel->getCaption (RorizorozFracturePanel::rateKnob).getBounds(), R (22, 174, 78, 15));
    EXPECT_EQ (panel->getKnob (RorizorozFracturePanel::sliceKnob).getX(), 110);
    // The height is blanked out on both sides, so only the position and width are checked.
    EXPECT_EQ (panel->getKnob (RorizorozFracturePanel::mixKnob).getBounds().withHeight (0), R (198, 127, 80, 0));
    EXPECT_FALSE (panel->getKnob (RorizorozFracturePanel::gateKnob).isVisible());
    EXPECT_FALSE (panel->getSyncButton().isVisible());

    panel->setSize (560, 360);
    panel->setExpanded (true);
    EXPECT_EQ (panel->getCaption (RorizorozFracturePanel::monitorHeader).getBounds(), R (14, 38, 168, 22));
    EXPECT_EQ (panel->getTooltipToggle().getBounds(), R (519, 39, 26, 20));
    EXPECT_EQ (panel->getCaption (RorizorozFracturePanel::clockReadout).getBounds(), R (406, 38, 112, 11));
    EXPECT_EQ (panel->getSyncButton().getBounds(), R (408, 51, 108, 9));
    EXPECT_EQ (panel->getMonitor().getBounds(), R (16, 61, 528, 151));

    // The first row steps by 105: knobs 95 wide with gaps of 10 start at 21, 126, 231 and 336. Mix
    // follows at 441 and is 3 wider.
    const std::pair<RorizorozFracturePanel::Knob, int> row1[] { { RorizorozFracturePanel::rateKnob, 21 }, { RorizorozFracturePanel::sliceKnob, 126 }, { RorizorozFracturePanel::gateKnob, 231 }, { RorizorozFracturePanel::chanceKnob, 336 } };

    for (auto [knob, x] : row1)
        EXPECT_EQ (panel->getKnob (knob).getBounds(), R (x, 215, 95, 51));

    EXPECT_EQ (panel->getKnob (RorizorozFracturePanel::mixKnob).getBounds(), R (441, 215, 98, 51));
    EXPECT_EQ (panel->getKnob (RorizorozFracturePanel::swingKnob).getBounds().getY(), 285);
    EXPECT_TRUE (panel->getRepeatKnob().isVisible());
    EXPECT_EQ (panel->getCaption (RorizorozFracturePanel::monitorHeader).getText(), "STEP / CAPTURE MONITOR");
}

TEST_F (FracturePanelFixture, EachCardsMonitorGetsOnlyItsOwnFracturesRecordsAndTheBypass)
{
    auto& engine = processor.getFxChain().getEngine();
    // The two modules stand at chain positions 0 and 1 but use parameter slots 0 and 3. A card is
    // tied to the parameter slot, so the second module belongs to the card made for slot 3, and
    // slot 5 has no module to report.
    engine.addModuleAtSlot (0, "Fracture", 0);
    engine.addModuleAtSlot (1, "Fracture", 3);
    parameter (0, "mix").setValueNotifyingHost (0.3f);
    parameter (3, "mix").setValueNotifyingHost (0.9f);
    processor.prepareToPlay (48000.0, 256);

    auto first = make (0), fourth = make (3), none = make (5);
    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;

    // 24 blocks of 256 samples are 128 ms at 48 kHz. No audio runs after them, so the later ticks
    // are fed from records that were already waiting.
    for (int block = 0; block < 24; ++block)
    {
        midi.addEvent (juce::MidiMessage::noteOn (1, 50 + block % 7, (juce::uint8) 110), 0);
        processor.processBlock (buffer, midi);
        midi.clear();
    }

    for (auto* panel : { first.get(), fourth.get(), none.get() })
        panel->tick();

    // One record a tick each, from its own module (the mixes glide toward 0.3 and 0.9).
    ASSERT_EQ (first->getMonitor().getNumRecords(), 1);
    ASSERT_EQ (fourth->getMonitor().getNumRecords(), 1);
    EXPECT_EQ (none->getMonitor().getNumRecords(), 0);

    for (int i = 0; i < 4; ++i)
    {
        first->tick();
        fourth->tick();
    }

    EXPECT_GT (first->getMonitor().getNumRecords(), 1);
    EXPECT_LT (first->getMonitor().visualState.mix, 0.31f);
    // The targets 0.9 and 0.3 are a factor of 3 apart, so a factor above 2 shows that each monitor
    // reads its own module even while the mixes still glide.
    EXPECT_GT (fourth->getMonitor().visualState.mix, 2.0f * first->getMonitor().visualState.mix);

    fourth->getBypassButton().setToggleState (true, juce::dontSendNotification);
    fourth->tick();
    EXPECT_TRUE (fourth->getMonitor().bypassed);
}
