/*
 * Drives the Dynamics card through its parameters and its own handlers, then checks what it shows,
 * paints and writes back. The fixture opens an editor on a real processor and builds panels for
 * chosen chain positions, without a running timer: a test changes a parameter, calls tick() by
 * hand and reads the controls or the display. In the other direction, segment choices, visualiser
 * drags and mouse events go in, and a listener on the processor counts the gestures that come out.
 * The tests with sound process MIDI notes block by block and tick between blocks, so telemetry
 * passes from the audio engine to the display. A change made with setPlain needs a tick before the
 * redirected band and quality choices and the visualiser's values can be checked.
 */
#include "UI/FX/RorizorozDynamicsPanel.h"

#include "FX/RorizorozEngine.h"
#include "Parameters/FxParameterIds.h"
#include "Processor/ProcessorFxChain.h"
#include "UI/Editor/EditorTestSupport.h"
#include "UI/FX/DynamicsVisualizer.h"
#include "UI/FX/FXModuleComponent.h"
#include "UI/Foundation/MouseEvents.h"
#include "UI/Foundation/RenderProbe.h"
#include "UI/Foundation/RepaintCounter.h"
#include "UI/Modulation/ModulatableKnob.h"

#include "FxTestSupport.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

namespace
{
using Rorizoroz::RorizorozDynamicsPanel;
using Phase = Rorizoroz::DynamicsVisualizer::DragPhase;
using R = juce::Rectangle<int>;

// Counts are keyed by parameter index. Reading an index that was never touched through operator[]
// gives 0, so a test can ask about a gesture that has not happened. The processor keeps a bare
// pointer to its listeners, so a counter has to be removed before it goes out of scope.
struct GestureCounter : juce::AudioProcessorListener
{
    std::map<int, int> begins, ends, changes;
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override { ++changes[index]; }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { ++begins[index]; }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { ++ends[index]; }
};

// The members initialise in the order written, so the editor is open before the parameter state is
// fetched. Panels are locals of the tests and hold references to both, which therefore outlive
// them.
struct DynamicsPanelFixture : orvane::test::EditorFixture
{
    CopperWrenAudioProcessorEditor& shell = open();
    juce::AudioProcessorValueTreeState& state = processor.getValueTreeState();

    std::unique_ptr<RorizorozDynamicsPanel> make (int slot, int width = 400, int height = 260)
    {
        auto panel = std::make_unique<RorizorozDynamicsPanel> (shell, &processor, state, slot);
        // make() gives the panel no parent window, so the on-screen question is answered with a
        // fixed yes.
        panel->isOnScreen = [] { return true; };
        // The size triggers the first layout, so bounds can be read as soon as make() returns. The
        // default 400 x 260 is the compact card whose exact bounds the layout test pins.
        panel->setSize (width, height);
        return panel;
    }

    // Slots count from 0, while the card's names count from 1. The slot and suffix must name an
    // existing parameter, because the result is a reference; a test of an empty position has to go
    // through the panel instead.
    juce::RangedAudioParameter& parameter (int slot, const char* suffix)
    {
        auto* p = state.getParameter (makeRorizorozSlotParamId (slot, "Dynamics", suffix));
        jassert (p != nullptr);
        return *p;
    }

    // Takes the value in the parameter's own units, for example -18 for a threshold in dB, and
    // passes it on as 0 to 1. It notifies the host without opening a gesture, so it raises
    // GestureCounter's changes but not its begins or ends, and it bypasses the panel's mode and
    // band rules.
    void setPlain (int slot, const char* suffix, float plain)
    {
        auto& p = parameter (slot, suffix);
        p.setValueNotifyingHost (p.convertTo0to1 (plain));
    }

    // The way back from 0 to 1 can leave a rounding error on continuous parameters, so those are
    // compared with EXPECT_NEAR, while choices and switches are compared exactly.
    float plain (int slot, const char* suffix)
    {
        auto& p = parameter (slot, suffix);
        return p.convertFrom0to1 (p.getValue());
    }

    // Gives the key under which GestureCounter files this parameter's callbacks.
    int index (int slot, const char* suffix) { return parameter (slot, suffix).getParameterIndex(); }
};

// Looks the segment up by its value and not by its place in the row. A value the selector does not
// hold reads as disabled.
bool segmentEnabled (Rorizoroz::ZedazSegmentedControl& selector, int value)
{
    for (const auto& item : selector.getItems())
        if (item.value == value)
            return item.enabled;

    return false;
}
} // namespace

TEST (DynamicsPanelTexts, ReadoutFormatsRoundAsTheCardShowsThem)
{
    struct Time
    {
        float ms;
        const char* text;
    };

    // The unit is chosen before rounding: 999.6 is below 1000, so it stays in milliseconds and
    // rounds to "1000 ms", while 1000.0 becomes "1.00 s". In the same way 9.96 keeps its one
    // decimal and reads "10.0 ms".
    for (const auto& t : { Time { 5.5f, "5.5 ms" }, Time { 9.96f, "10.0 ms" }, Time { 12.34f, "12.34 ms" }, Time { 50.0f, "50 ms" },
                           Time { 120.0f, "120 ms" }, Time { 999.6f, "1000 ms" }, Time { 1000.0f, "1.00 s" }, Time { 1500.0f, "1.50 s" },
                           Time { 0.1f, "0.1 ms" } })
        EXPECT_EQ (Rorizoroz::formatDynamicsTime (t.ms), t.text) << t.ms;

    // The input is a fraction limited to 0..1, so 1.2 shows as 100% and -0.3 as 0%.
    EXPECT_EQ (Rorizoroz::formatPercent (0.5f), "50%");
    EXPECT_EQ (Rorizoroz::formatPercent (1.2f), "100%");
    EXPECT_EQ (Rorizoroz::formatPercent (-0.3f), "0%");

    struct Band
    {
        int mode;
        float value;
        int effective;
    };

    // Mode 3 (Up/Dn MB) turns Full, 0, into 3-Band, 2, but leaves 2-Band alone; mode 4 (Limit)
    // gives Full even for a stored 2. In the other modes the value is held within 0..2, so 7
    // becomes 2 and -3 becomes 0, and NaN falls back to Full.
    for (const auto& b : { Band { 0, 0.0f, 0 }, Band { 3, 0.0f, 2 }, Band { 3, 1.0f, 1 }, Band { 4, 2.0f, 0 }, Band { 1, 7.0f, 2 },
                           Band { 1, -3.0f, 0 }, Band { 2, NAN, 0 } })
        EXPECT_EQ (Rorizoroz::effectiveDynamicsBandMode (b.mode, b.value), b.effective) << b.mode << " " << b.value;

    // Limit has the red accent. A mode number beyond the ones the card offers gets the cyan that
    // mode 0 also paints with.
    EXPECT_EQ (Rorizoroz::modeAccentColour (4).getARGB(), 0xffff4a3au);
    EXPECT_EQ (Rorizoroz::modeAccentColour (7).getARGB(), 0xff35e7ffu);
}

// Checks that controls are tied to the position the panel was made for: parameter id, modulation
// destination and displayed name for five knobs, then the value bindings of a slider and a choice
// box.
TEST_F (DynamicsPanelFixture, ControlsBindTheirChainPosition)
{
    auto panel = make (2);

    struct Case
    {
        RorizorozDynamicsPanel::Knob knob;
        const char* suffix;
        int destination;
        const char* caption;
    };

    // The destination numbers are written out because they do not follow the knobs' order in one
    // run: threshold is 224, while makeup is 243. Renumbering a destination fails here.
    for (const auto& c : { Case { RorizorozDynamicsPanel::thresholdKnob, "threshold", 224, "THRESH" },
                           Case { RorizorozDynamicsPanel::mixKnob, "mix", 231, "MIX" },
                           Case { RorizorozDynamicsPanel::scHpfKnob, "sc_hpf", 233, "SC HPF" },
                           Case { RorizorozDynamicsPanel::upDownBalanceKnob, "updown_balance", 232, "UP/DN" },
                           Case { RorizorozDynamicsPanel::makeupKnob, "makeup", 243, "MAKEUP" } })
    {
        auto& knob = panel->getKnob (c.knob);
        EXPECT_EQ (knob.getParameterId(), makeRorizorozSlotParamId (2, "Dynamics", c.suffix));
        EXPECT_EQ (knob.getDestinationIndex(), c.destination);
        // Slot 2 is the third position, hence "Dynamics 3".
        EXPECT_EQ (knob.getDisplayName(), juce::String ("Dynamics 3 / ") + c.caption);
    }

    // Every parameter of the position has a control: the hidden sliders and boxes are bound too.
    setPlain (2, "low_trim", -6.0f);
    // No tick comes between the write and this check: the bound control follows the parameter
    // directly.
    EXPECT_NEAR (panel->getSlider (RorizorozDynamicsPanel::lowTrimSlider).getValue(), -6.0, 1e-3);
    setPlain (2, "clip", 2.0f);
    // Item ids start at 1 because a juce::ComboBox uses 0 for "nothing selected", so choice 2 has
    // id 3. getItemText on the next line takes a zero-based index instead, where 3 is mode 3.
    EXPECT_EQ (panel->getBox (RorizorozDynamicsPanel::clipChoice).getSelectedId(), 3);
    EXPECT_EQ (panel->getBox (RorizorozDynamicsPanel::modeChoice).getItemText (3), "Up/Dn MB");
}

// Follows one card through a chain of mode and band choices, so each step starts from the values
// the previous one left. Choices made through onSegmentSelected may rewrite the band parameter;
// values set from outside change just what is shown.
TEST_F (DynamicsPanelFixture, ModeAndBandRulesActOnTheParameters)
{
    auto panel = make (1, 1100, 420);
    panel->setExpanded (true);
    auto& modeBox = panel->getBox (RorizorozDynamicsPanel::modeChoice);
    auto& bandBox = panel->getBox (RorizorozDynamicsPanel::bandModeChoice);
    auto& bandSelector = panel->getSelector (RorizorozDynamicsPanel::bandModeChoice);
    GestureCounter gestures;
    processor.addListener (&gestures);

    // Up/Dn MB from Full: 3-Band at once, FULL disabled; Glue brings Full back.
    panel->onSegmentSelected (modeBox, 3);
    // A single segment choice writes two parameters here. Each write has its own begin and end, so
    // the host sees the redirected band mode as a complete edit too.
    EXPECT_EQ (plain (1, "mode"), 3.0f);
    EXPECT_EQ (plain (1, "band_mode"), 2.0f);
    EXPECT_FALSE (segmentEnabled (bandSelector, 0));
    EXPECT_EQ (bandSelector.getTooltip(), "Up/Dn MB uses 2-Band or 3-Band; Full is redirected to 3-Band.");
    EXPECT_EQ (gestures.begins[index (1, "mode")], 1);
    EXPECT_EQ (gestures.begins[index (1, "band_mode")], 1);
    EXPECT_EQ (gestures.ends[index (1, "band_mode")], 1);

    // A FULL choice in Up/Dn MB is redirected to 3-Band.
    panel->onSegmentSelected (bandBox, 0);
    EXPECT_EQ (plain (1, "band_mode"), 2.0f);
    EXPECT_FALSE (panel->isUpDownForcedBand()); // a band choice ends the forced state
    // The band choice above ended the forced state, so leaving Up/Dn MB has nothing to restore and
    // 3-Band stays. Choosing Full in Glue and entering Up/Dn MB again sets the forced state anew,
    // and this time leaving brings back 0.
    panel->onSegmentSelected (modeBox, 2);
    EXPECT_EQ (plain (1, "band_mode"), 2.0f);
    panel->onSegmentSelected (bandBox, 0);
    panel->onSegmentSelected (modeBox, 3);
    EXPECT_TRUE (panel->isUpDownForcedBand());
    panel->onSegmentSelected (modeBox, 2);
    EXPECT_EQ (plain (1, "band_mode"), 0.0f);
    EXPECT_FALSE (panel->isUpDownForcedBand());

    // Up/Dn MB chosen in 2-Band keeps it, and so does leaving it.
    panel->onSegmentSelected (bandBox, 1);
    // 2-Band is legal in Up/Dn MB, so nothing is forced on the way in and nothing is undone on the
    // way out.
    panel->onSegmentSelected (modeBox, 3);
    EXPECT_EQ (plain (1, "band_mode"), 1.0f);
    panel->onSegmentSelected (modeBox, 2);
    EXPECT_EQ (plain (1, "band_mode"), 1.0f);

    // Limit from 3-Band: Full; the split segments disabled; a split choice redirected to Full.
    panel->onSegmentSelected (bandBox, 2);
    panel->onSegmentSelected (modeBox, 4);
    EXPECT_EQ (plain (1, "band_mode"), 0.0f);
    EXPECT_FALSE (segmentEnabled (bandSelector, 1));
    EXPECT_FALSE (segmentEnabled (bandSelector, 2));
    EXPECT_TRUE (segmentEnabled (bandSelector, 0));
    EXPECT_EQ (bandSelector.getTooltip(), "Limit is full-band only.");
    // The parameter is already 0; the check is that a choice of 2-Band does not move it while
    // Limit is on.
    panel->onSegmentSelected (bandBox, 1);
    EXPECT_EQ (plain (1, "band_mode"), 0.0f);
    // The counter was needed for the first mode change. It comes off while it is still alive,
    // before the writes from outside begin.
    processor.removeListener (&gestures);

    // Full stored while in Up/Dn MB (a preset): shown and synchronised as 3-Band, kept as Full.
    setPlain (1, "mode", 3.0f);
    setPlain (1, "band_mode", 0.0f);
    // setPlain does not pass through onSegmentSelected, so the tick is what works out the band
    // layout to show. It must not write that layout back: the stored 0 is checked again after the
    // selector and the display have read 2.
    panel->tick();
    EXPECT_EQ (bandSelector.getSelectedValue(), 2);
    EXPECT_EQ (panel->getVisualizer().params.bandLayout, 2);
    EXPECT_TRUE (panel->getVisualizer().params.multiband);
    EXPECT_EQ (plain (1, "band_mode"), 0.0f);

    // O/S in 2-Band: shown as HIGH with O/S disabled, the setting kept; Full shows it again.
    auto& quality = panel->getSelector (RorizorozDynamicsPanel::qualityChoice);
    setPlain (1, "mode", 0.0f);
    setPlain (1, "band_mode", 1.0f);
    setPlain (1, "quality", 2.0f);
    panel->tick();
    // The selector shows 1 while the parameter still holds 2, so the display and the stored
    // setting differ on purpose. Writing the shown value back would lose the O/S choice when the
    // card returns to Full.
    EXPECT_EQ (quality.getSelectedValue(), 1);
    EXPECT_FALSE (segmentEnabled (quality, 2));
    EXPECT_EQ (quality.getTooltip(), "Eco / High. Oversampled clip is full-band only (disabled in 2-Band / 3-Band).");
    EXPECT_EQ (plain (1, "quality"), 2.0f);
    setPlain (1, "band_mode", 0.0f);
    panel->tick();
    EXPECT_EQ (quality.getSelectedValue(), 2);
    EXPECT_TRUE (segmentEnabled (quality, 2));
    EXPECT_EQ (quality.getTooltip(), "Selects the Zedaz DSP quality path: Eco, High, or 2x Oversampled clip.");
}

// Checks texts against parameter values, for the makeup button in both card sizes and for the
// whole row of readouts.
TEST_F (DynamicsPanelFixture, MakeupButtonAndReadoutsFollowTheParameters)
{
    auto panel = make (0);
    auto& button = panel->getMakeupModeButton();
    EXPECT_EQ (button.getButtonText(), "AUTO");
    setPlain (0, "auto_makeup", 0.0f);
    // The short caption changes with the tick. The switch to the long one below needs none,
    // because setExpanded refreshes the text itself.
    panel->tick();
    EXPECT_EQ (button.getButtonText(), "MAN");
    panel->setSize (1100, 420);
    panel->setExpanded (true);
    EXPECT_EQ (button.getButtonText(), "MANUAL MAKEUP");
    setPlain (0, "auto_makeup", 1.0f);
    panel->tick();
    EXPECT_EQ (button.getButtonText(), "AUTO MAKEUP");

    setPlain (0, "threshold", -18.0f);
    // Values that need rounding are used on purpose: 3.96 must read "4.0 : 1", 9.96 "10.0 ms" and
    // 80.4 "80 Hz".
    setPlain (0, "ratio", 3.96f);
    setPlain (0, "amount", 0.5f);
    setPlain (0, "attack", 9.96f);
    setPlain (0, "release", 1000.0f);
    setPlain (0, "sc_hpf", 80.4f);
    setPlain (0, "ceiling", -1.0f);
    setPlain (0, "makeup", 2.5f);
    panel->tick();

    // The entries stand in readout order, not in the order of the writes above. The third, fourth,
    // eighth and ninth ("100%", "0.0 dB", "0.0 dB", "6.0 dB") belong to parameters this test
    // leaves at their defaults. The last shows the makeup parameter, 2.5 dB, even though auto
    // makeup is on. numReadouts must not exceed these twelve entries.
    const char* expected[] { "-18.0 dB", "50%", "100%", "0.0 dB", "4.0 : 1", "10.0 ms", "1.00 s", "0.0 dB", "6.0 dB", "80 Hz", "-1.0 dB", "2.5 dB" };

    for (int i = 0; i < RorizorozDynamicsPanel::numReadouts; ++i)
        EXPECT_EQ (panel->getReadout (i).getText(), expected[i]) << i;
}

// Holds the tick to two promises at once: idle ticks cost no repaint, and a change is not missed
// because of that saving.
TEST_F (DynamicsPanelFixture, ATickWithNothingNewRepaintsNothingAndEachChangeShowsOnTheNext)
{
    auto panel = make (0, 1100, 420);
    panel->setExpanded (true);
    // JUCE ignores repaint requests on an invisible component, so the card must be visible for the
    // count to mean anything. The tick after it settles the first display before counting starts.
    panel->setVisible (true);
    panel->tick();

    // Everything the card shows as text, and its labels' colours.
    const auto shown = [&panel] {
        juce::StringArray texts { panel->getMakeupModeButton().getButtonText() };

        // The colour is part of the string because a change of skin leaves the texts as they are
        // and would otherwise go unseen.
        for (int i = 0; i < RorizorozDynamicsPanel::numReadouts; ++i)
            texts.add (panel->getReadout (i).getText() + " " + panel->getReadout (i).findColour (juce::Label::textColourId).toString());

        for (auto choice : { RorizorozDynamicsPanel::modeChoice, RorizorozDynamicsPanel::bandModeChoice, RorizorozDynamicsPanel::qualityChoice })
        {
            auto& selector = panel->getSelector (choice);
            texts.add (juce::String (selector.getSelectedValue()) + " " + selector.getTooltip());

            // Disabled segments are marked, so a mode change that only switches segments off still
            // alters the string.
            for (const auto& item : selector.getItems())
                texts.add (item.label + (item.enabled ? "" : " off"));
        }

        return texts.joinIntoString ("|");
    };

    orvane::test::RepaintCounter repaints (*panel);
    const auto before = shown();

    for (int tick = 0; tick < 3; ++tick)
        panel->tick();

    EXPECT_EQ (repaints.take(), 0);
    EXPECT_EQ (shown(), before);

    // Each change the tick stopped recomputing for still reaches the card on the next tick.
    struct Change
    {
        const char* what;
        std::function<void()> apply;
    };

    // The changes build on one another. The band mode case first leaves the Limit set by the case
    // before it, since Limit shows Full whatever band mode is stored.
    for (const auto& c : { Change { "threshold", [this] { setPlain (0, "threshold", -30.0f); } },
                           Change { "mode", [this] { setPlain (0, "mode", 4.0f); } },
                           Change { "band mode", [this] {
                               setPlain (0, "mode", 0.0f);
                               setPlain (0, "band_mode", 1.0f);
                           } },
                           Change { "makeup", [this] { setPlain (0, "auto_makeup", 0.0f); } },
                           Change { "skin", [this] { shell.applyTheme (orvane::test::findLightSkin().id, 1, false); } } })
    {
        // Taken before apply(), because bound controls may react during the write itself. The
        // repaint count below likewise covers the write and the tick together, and taking it
        // starts a new count for the quiet tick that follows.
        const auto last = shown();
        c.apply();
        panel->tick();
        EXPECT_NE (shown(), last) << c.what;
        EXPECT_GT (repaints.take(), 0) << c.what;
        panel->tick();
        EXPECT_EQ (repaints.take(), 0) << c.what << ", the tick after";
    }
}

// Calls the visualiser's drag callbacks directly and compares begins with ends for each parameter.
// The inner scope exists so that the panel is destroyed in the middle of a ceiling drag while the
// counter is still listening.
TEST_F (DynamicsPanelFixture, AVisualiserDragIsOneGestureAndNeverLeftOpen)
{
    GestureCounter gestures;
    processor.addListener (&gestures);
    const auto threshold = index (3, "threshold"), ceiling = index (3, "ceiling");

    {
        auto panel = make (3);
        auto& v = panel->getVisualizer();

        // A handle clicked without moving: two writes inside one gesture.
        v.onThresholdDrag (-24.0f, Phase::Begin);
        v.onThresholdDrag (-24.0f, Phase::End);
        // Both callbacks carry the same value, yet they must make one pair of begin and end, not a
        // pair for each write.
        EXPECT_EQ (gestures.begins[threshold], 1);
        EXPECT_EQ (gestures.ends[threshold], 1);
        EXPECT_NEAR (plain (3, "threshold"), -24.0f, 1e-4f);

        // Values are snapped to the parameter's range.
        v.onThresholdDrag (12.0f, Phase::Begin);
        // This drag gets no End. -7.04 is stored as -7.0, the nearest step of the parameter.
        v.onThresholdDrag (-7.04f, Phase::Drag);
        EXPECT_NEAR (plain (3, "threshold"), -7.0f, 1e-4f);

        // A new Begin closes the open gesture first.
        v.onCeilingDrag (-3.0f, Phase::Begin);
        // The second end belongs to the threshold drag left open above; the first came from the
        // click.
        EXPECT_EQ (gestures.ends[threshold], 2);
        v.onCeilingDrag (-4.0f, Phase::Update);
        // Update writes a value but keeps the gesture open, so the ceiling has no end until the
        // panel goes.
        EXPECT_EQ (gestures.ends[ceiling], 0);
    }

    // The destroyed panel closed the ceiling's gesture.
    EXPECT_EQ (gestures.begins[ceiling], 1);
    EXPECT_EQ (gestures.ends[ceiling], 1);
    EXPECT_NEAR (plain (3, "ceiling"), -4.0f, 1e-4f);

    // A key without a parameter at the position does nothing.
    auto panel = make (3);
    // A copy of the whole map, so a write to any parameter would show up, not just one to the
    // threshold or the ceiling.
    const auto before = gestures.changes;
    panel->setParameterFromDrag ("DYN_NOT_A_KEY", 1.0f, Phase::Begin);
    panel->setParameterFromDrag ("DYN_NOT_A_KEY", 1.0f, Phase::End);
    EXPECT_EQ (gestures.changes, before);
    processor.removeListener (&gestures);
}

// Checks the snapshot on its own first, for an empty position and then for a filled one, and
// afterwards its way to the display through tick().
TEST_F (DynamicsPanelFixture, SnapshotReadsTheStateWithTheDefaultsForMissingParameters)
{
    // Position 9 holds no parameters: every field is its default.
    auto orphan = make (9);
    // Reading the missing parameters must neither fail nor give zeros: ratio falls back to 4,
    // release to 120 ms, and the detector to choice 2.
    const auto d = orphan->makeParameterSnapshot();
    EXPECT_EQ (d.mode, 0);
    EXPECT_EQ (d.detector, 2);
    EXPECT_EQ (d.clipMode, 1);
    EXPECT_EQ (d.quality, 1);
    EXPECT_TRUE (d.autoMakeup);
    EXPECT_EQ (d.thresholdDb, -18.0f);
    EXPECT_EQ (d.ratio, 4.0f);
    EXPECT_EQ (d.attackMs, 10.0f);
    EXPECT_EQ (d.releaseMs, 120.0f);
    EXPECT_EQ (d.kneeDb, 6.0f);
    EXPECT_EQ (d.ceilingDb, -1.0f);
    EXPECT_EQ (d.sidechainHpfHz, 80.0f);
    EXPECT_EQ (d.lowCrossoverHz, 120.0f);
    EXPECT_EQ (d.highCrossoverHz, 2500.0f);
    EXPECT_EQ (d.balance, 0.0f);

    auto panel = make (4);
    setPlain (4, "mode", 4.0f);
    setPlain (4, "band_mode", 2.0f);
    setPlain (4, "auto_makeup", 0.0f);
    setPlain (4, "high_xover", 4000.0f);
    setPlain (4, "mid_trim", 3.0f);
    // Taken without a tick: the snapshot reads the parameters at the moment of the call.
    auto s = panel->makeParameterSnapshot();
    EXPECT_EQ (s.mode, 4);
    EXPECT_EQ (s.bandLayout, 0); // Limit runs in Full
    EXPECT_FALSE (s.multiband);
    EXPECT_FALSE (s.autoMakeup);
    EXPECT_NEAR (s.highCrossoverHz, 4000.0f, 0.5f);
    EXPECT_NEAR (s.midTrimDb, 3.0f, 1e-4f);

    // The display gets it on the tick with the six settings copied into its telemetry, and a
    // switch of the multiband view asks it to lay itself out again.
    setPlain (4, "mode", 1.0f);
    setPlain (4, "threshold", -30.0f);
    auto& v = panel->getVisualizer();
    // Set by hand, so that a false after the tick shows the tick cleared it. Limit ran in Full;
    // mode 1 lets the stored 3-Band take effect, which is the switch of view. The second round
    // changes nothing, so the flag must survive.
    v.layoutValid = true;
    panel->tick();
    EXPECT_EQ (v.params.bandLayout, 2);
    EXPECT_FALSE (v.layoutValid);
    EXPECT_EQ (v.telemetry.mode, 1);
    EXPECT_NEAR (v.telemetry.thresholdDb, -30.0f, 1e-4f);
    v.layoutValid = true;
    panel->tick();
    EXPECT_TRUE (v.layoutValid);
}

// Pins pixel positions for both layouts, so a moved margin or a changed width shows up as a failed
// rectangle. The same panel is resized and expanded, which also checks that compact placement
// leaves nothing behind.
TEST_F (DynamicsPanelFixture, LayoutsExpandedAndCompact)
{
    auto panel = make (0, 400, 260);
    EXPECT_EQ (panel->getBypassButton().getBounds(), R (318, 17, 19, 19));
    EXPECT_EQ (panel->getFocusButton().getBounds(), R (342, 17, 19, 19));
    EXPECT_EQ (panel->getRemoveButton().getBounds(), R (366, 17, 19, 19));
    EXPECT_EQ (panel->getSectionLabel (RorizorozDynamicsPanel::modeChoice).getBounds(), R (13, 56, 39, 19));
    EXPECT_EQ (panel->getSelector (RorizorozDynamicsPanel::modeChoice).getBounds(), R (52, 55, 335, 19));
    EXPECT_EQ (panel->getVisualizer().getBounds(), R (14, 79, 372, 85));
    EXPECT_EQ (panel->getCompactSectionBounds(), R (15, 167, 370, 86));
    // The three knob columns share the 342 px from x 29 to 371 with gaps of 4: 111 + 4 + 111 + 4 +
    // 112. The last column takes the pixel left over by the division, which is why the MIX label
    // is 112 wide.
    EXPECT_EQ (panel->getKnob (RorizorozDynamicsPanel::thresholdKnob).getBounds(), R (61, 202, 46, 46));
    EXPECT_EQ (panel->getKnobLabel (RorizorozDynamicsPanel::thresholdKnob).getBounds(), R (29, 189, 111, 12));
    EXPECT_EQ (panel->getKnobLabel (RorizorozDynamicsPanel::amountKnob).getBounds().getX(), 144);
    EXPECT_EQ (panel->getKnobLabel (RorizorozDynamicsPanel::mixKnob).getBounds(), R (259, 189, 112, 12));
    EXPECT_FALSE (panel->getKnob (RorizorozDynamicsPanel::ratioKnob).isVisible());
    EXPECT_FALSE (panel->getSelector (RorizorozDynamicsPanel::detectorChoice).isVisible());
    EXPECT_TRUE (panel->getSelector (RorizorozDynamicsPanel::modeChoice).isCompact());

    panel->setSize (1100, 420);
    panel->setExpanded (true);
    EXPECT_EQ (panel->getBypassButton().getBounds(), R (987, 22, 25, 25));
    EXPECT_EQ (panel->getFocusButton().getBounds(), R (1019, 22, 25, 25));
    EXPECT_EQ (panel->getRemoveButton().getBounds(), R (1051, 22, 25, 25));
    EXPECT_TRUE (panel->getRemoveButton().isVisible());

    struct Placed
    {
        juce::Component& c;
        R bounds;
    };

    // Each selector starts where its label ends, and the next label follows after a gap: 14 px in
    // the top row (66 + 292 + 14 = 372) and 12 px in the bottom strip (140 + 178 + 12 = 330).
    // Changing one width therefore moves everything to its right.
    for (const auto& p : { Placed { panel->getSectionLabel (RorizorozDynamicsPanel::modeChoice), R (18, 77, 48, 26) },
                           Placed { panel->getSelector (RorizorozDynamicsPanel::modeChoice), R (66, 72, 292, 24) },
                           Placed { panel->getSectionLabel (RorizorozDynamicsPanel::detectorChoice), R (372, 77, 74, 26) },
                           Placed { panel->getSelector (RorizorozDynamicsPanel::detectorChoice), R (446, 72, 218, 24) },
                           Placed { panel->getSectionLabel (RorizorozDynamicsPanel::bandModeChoice), R (678, 77, 88, 26) },
                           Placed { panel->getSelector (RorizorozDynamicsPanel::bandModeChoice), R (766, 72, 214, 24) },
                           Placed { panel->getVisualizer(), R (20, 107, 1060, 154) },
                           Placed { panel->getSectionLabel (RorizorozDynamicsPanel::clipChoice), R (100, 389, 40, 18) },
                           Placed { panel->getSelector (RorizorozDynamicsPanel::clipChoice), R (140, 386, 178, 16) },
                           Placed { panel->getMakeupModeButton(), R (330, 386, 142, 16) },
                           Placed { panel->getSectionLabel (RorizorozDynamicsPanel::qualityChoice), R (484, 389, 56, 18) },
                           Placed { panel->getSelector (RorizorozDynamicsPanel::qualityChoice), R (540, 386, 150, 16) },
                           Placed { panel->getKnobLabel (RorizorozDynamicsPanel::thresholdKnob), R (35, 293, 74, 12) },
                           Placed { panel->getReadout (0), R (35, 355, 74, 11) },
                           Placed { panel->getKnob (RorizorozDynamicsPanel::thresholdKnob), R (48, 306, 48, 48) } })
        EXPECT_EQ (p.c.getBounds(), p.bounds) << p.c.getName() << " " << p.c.getBounds().toString();

    // The plates are 10 px apart, as in 20 + 412 + 10 = 442, and the last ends at 885 + 195 =
    // 1080, the right edge of the visualiser.
    const std::array<R, 4> plates { R (20, 268, 412, 104), R (442, 268, 227, 104), R (679, 268, 196, 104), R (885, 268, 195, 104) };
    EXPECT_EQ (panel->getSectionBounds(), plates);
    EXPECT_EQ (panel->getSystemStripBounds(), R (18, 379, 1064, 30));
    EXPECT_TRUE (panel->getVisualizer().expanded);
    EXPECT_TRUE (panel->getKnob (RorizorozDynamicsPanel::makeupKnob).isVisible());
    EXPECT_FALSE (panel->getKnob (RorizorozDynamicsPanel::upDownBalanceKnob).isVisible());
    EXPECT_FALSE (panel->getSlider (RorizorozDynamicsPanel::lowCrossoverSlider).isVisible());
    // The box stays hidden although its selector is shown: it carries the binding, and the
    // segments stand in for it on screen.
    EXPECT_FALSE (panel->getBox (RorizorozDynamicsPanel::modeChoice).isVisible());

    // A strip too narrow for the quality leaves it in place but without room.
    panel->setSize (560, 420);
    // Visible with empty bounds is the expected pair: lack of room is expressed through the
    // bounds, not by hiding the selector.
    EXPECT_TRUE (panel->getSelector (RorizorozDynamicsPanel::qualityChoice).getBounds().isEmpty());
    EXPECT_TRUE (panel->getSelector (RorizorozDynamicsPanel::qualityChoice).isVisible());
}

// Feeds telemetry records straight into the panel, without audio, so each meter step can be
// calculated exactly.
TEST_F (DynamicsPanelFixture, MetersTakeOneRecordATickWithTheirBallistics)
{
    auto panel = make (0);
    auto& v = panel->getVisualizer();

    DynamicsVisualTelemetry record;
    record.inputPeakDb = -60.0f;
    panel->acceptTelemetry (record);
    // The level is set by hand after a first record, so the next step starts from exactly -60 dB.
    v.inputLevelDb = -60.0f;
    record.inputPeakDb = -20.0f;
    panel->acceptTelemetry (record);
    // Upwards the meter covers 26 of the 40 dB between -60 and -20 in one record, which gives -34.
    // Downwards, below, it covers 4 of the 40 dB, from -20 to -24, so peaks appear quickly and
    // fade slowly.
    EXPECT_NEAR (v.inputLevelDb, -34.0f, 1e-4f);
    v.inputLevelDb = -20.0f;
    record.inputPeakDb = -60.0f;
    panel->acceptTelemetry (record);
    EXPECT_NEAR (v.inputLevelDb, -24.0f, 1e-4f);

    // A non-finite record leaves every meter finite.
    record.inputPeakDb = NAN;
    record.outputPeakDb = INFINITY;
    record.maxGainReductionDb = NAN;
    record.ceilingReductionDb = -INFINITY;
    record.inputSpectrumDb[5] = NAN;
    panel->acceptTelemetry (record);

    // The spectrum bin is read from the stored telemetry, so the record must be cleaned before it
    // is kept, not just when the meters use it.
    for (auto level : { v.inputLevelDb, v.outputLevelDb, v.gainReductionDb, v.ceilingReductionDb, v.telemetry.inputSpectrumDb[5] })
        EXPECT_TRUE (std::isfinite (level));

    EXPECT_TRUE (v.hasTelemetry);
}

// Puts two Dynamics modules in one chain with opposite settings, so a card that read the wrong
// module would show the wrong reduction.
TEST_F (DynamicsPanelFixture, EachCardReadsItsOwnDynamicsAndTheReductionMovesWithinThreeTicks)
{
    auto& engine = processor.getFxChain().getEngine();
    // The last argument is the chain position whose parameters the module uses. The second module
    // is therefore set and shown through slot 3, although it is added at slot 1.
    engine.addModuleAtSlot (0, "Dynamics", 0);
    engine.addModuleAtSlot (1, "Dynamics", 3);
    setPlain (0, "threshold", -40.0f);
    setPlain (0, "ratio", 20.0f);
    setPlain (3, "threshold", 0.0f);
    processor.prepareToPlay (48000.0, 256);

    auto first = make (0), fourth = make (3), none = make (5);
    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    const auto run = [&] (int blocks) {
        for (int block = 0; block < blocks; ++block)
        {
            // The note changes with the block so that fresh attacks keep coming within a run: 48,
            // 49 up to 52, then 48 again. The MIDI buffer is cleared after each block, or the old
            // note-ons would be sent again.
            midi.addEvent (juce::MidiMessage::noteOn (1, 48 + block % 5, (juce::uint8) 127), 0);
            processor.processBlock (buffer, midi);
            midi.clear();
        }
    };

    // Two records queued: one tick takes the older, the next the newer.
    run (2);
    first->tick();
    // The counter's starting value does not matter; the test relies on the step of one between
    // records.
    const auto older = first->getVisualizer().telemetryCounter;
    first->tick();
    EXPECT_EQ (first->getVisualizer().telemetryCounter, older + 1);
    first->tick();
    EXPECT_EQ (first->getVisualizer().telemetryCounter, older + 1); // nothing new: held

    for (int tick = 0; tick < 3; ++tick)
    {
        run (1);
        first->tick();
        fourth->tick();
        none->tick();
    }

    // Reduction is negative dB, so less means deeper. The first module compresses at 20 : 1 from
    // -40 dB, while the fourth position has its threshold at 0 dB and must stay at least 1 dB
    // shallower. The card at position 5 has no module and must never report telemetry.
    EXPECT_LT (first->getVisualizer().gainReductionDb, -1.0f);
    EXPECT_GT (fourth->getVisualizer().gainReductionDb, first->getVisualizer().gainReductionDb + 1.0f);
    EXPECT_TRUE (fourth->getVisualizer().hasTelemetry);
    EXPECT_FALSE (none->getVisualizer().hasTelemetry);
}

// Builds the card the way the rack does, by module type (9 here) and position, instead of through
// make(). The write after the inner scope has no expectation: it passes if the notification
// reaches no destroyed control.
TEST_F (DynamicsPanelFixture, TheRackBuildsTheCardWithItsAttachmentsInTheModuleComponent)
{
    {
        Rorizoroz::FXModuleComponent component (nullptr, &shell, &processor, &state, nullptr, 2, 9);
        auto* panel = dynamic_cast<RorizorozDynamicsPanel*> (component.getPanel());
        // ASSERT ends the test here if the cast fails, since the lines below use the pointer.
        ASSERT_NE (panel, nullptr);
        setPlain (2, "detector", 0.0f);
        EXPECT_EQ (panel->getBox (RorizorozDynamicsPanel::detectorChoice).getSelectedId(), 1);
        // The synchronous notification runs the button's listeners before the call returns, so the
        // parameter can be checked at once.
        panel->getMakeupModeButton().setToggleState (false, juce::sendNotificationSync);
        EXPECT_EQ (plain (2, "auto_makeup"), 0.0f);
    }

    // The attachments went with the component, before the card: a host change reaches nothing.
    setPlain (2, "detector", 1.0f);
}

// Renders the card to an image and counts pixels close to an accent colour in fixed areas, then
// probes one header pixel for the plate.
TEST_F (DynamicsPanelFixture, TheCardPaintsItsModeAccentAndHeaderByWidth)
{
    // The title shortens in two steps as the room for it shrinks, down to the single word at 96.16
    // px.
    for (const auto& [width, title] : { std::pair { 262.5f, "ZEDAZ DYNAMICS" }, std::pair { 176.16f, "ZEDAZ DYN" }, std::pair { 96.16f, "ZEDAZ" } })
        EXPECT_EQ (Rorizoroz::chooseDynamicsTitle (width), title) << width;

    auto panel = make (0);
    const auto countNear = [] (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour) {
        int n = 0;

        // A colour distance below 60 counts as a match, so smoothed edges of thin strokes and
        // letters can count as well as fully covered pixels.
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                n += orvane::test::colourDistance (image.getPixelAt (x, y), colour) < 60 ? 1 : 0;

        return n;
    };
    const juce::Colour red (0xffff4a3a), cyan (0xff35e7ff);
    // These areas belong to the compact 400 x 260 layout that make() gives by default; moving the
    // emblem or the titles means moving them too.
    const R emblem (15, 14, 26, 26), title (50, 12, 150, 30), primaryTitle (24, 170, 80, 14);

    for (const auto mode : { 0, 4 })
    {
        setPlain (0, "mode", (float) mode);
        panel->tick();
        const auto image = orvane::test::renderComponent (*panel);
        const auto accent = mode == 4 ? red : cyan, other = mode == 4 ? cyan : red;

        for (const auto& area : { emblem, title, primaryTitle })
        {
            // A few accent pixels are enough, but not one of the other accent may remain. On the
            // second pass this also proves that the cyan of mode 0 is gone from each area after
            // the change to Limit.
            EXPECT_GT (countNear (image, area, accent), 3) << mode << " " << area.toString();
            EXPECT_EQ (countNear (image, area, other), 0) << mode << " " << area.toString();
        }
    }

    // The header plate stays dark in the light skin, and is left out below 200 px.
    shell.applyTheme (orvane::test::findLightSkin().id, 1, false);
    panel->setSize (200, 260);
    // The limit is inclusive: at 200 px the probed pixel belongs to the dark plate, and at 199 px
    // the light skin shows there.
    EXPECT_LT (orvane::test::renderComponent (*panel).getPixelAt (90, 12).getBrightness(), 0.2f);
    panel->setSize (199, 260);
    EXPECT_GT (orvane::test::renderComponent (*panel).getPixelAt (90, 12).getBrightness(), 0.4f);
}

// Goes the whole way from mouse events through the display and the host parameter to the audio,
// and back as telemetry.
TEST_F (DynamicsPanelFixture, DraggingTheThresholdHandleIsOneHostGestureAndTheSoundFollows)
{
    auto& engine = processor.getFxChain().getEngine();
    engine.addModuleAtSlot (0, "Dynamics", 2);
    setPlain (2, "threshold", -6.0f);
    setPlain (2, "ratio", 20.0f);
    processor.prepareToPlay (48000.0, 256);
    auto panel = make (2);
    auto& v = panel->getVisualizer();
    // levelX and graphBounds depend on the layout, and nothing has been painted yet, so it is
    // computed here before the mouse positions are derived from them.
    v.computeLayout();

    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    // Plays 24 blocks with a tick after each, so records are taken as they are made, and keeps the
    // lowest reduction seen. Starting from 0 means "no reduction" if nothing is compressed.
    const auto reduction = [&] {
        float deepest = 0.0f;

        for (int block = 0; block < 24; ++block)
        {
            midi.addEvent (juce::MidiMessage::noteOn (1, 48 + block % 5, (juce::uint8) 127), 0);
            processor.processBlock (buffer, midi);
            midi.clear();
            panel->tick();
            deepest = juce::jmin (deepest, v.gainReductionDb);
        }

        return deepest;
    };

    const auto before = reduction();
    GestureCounter gestures;
    // Added after the parameters are set and the first measurement is done, so the counts belong
    // to the mouse drag alone.
    processor.addListener (&gestures);
    // The press must land on the handle, which stands at the threshold of -6 dB set above. The
    // target is -45 dB at the same height, so the drag is purely horizontal.
    const auto from = juce::Point<float> (v.levelX (-6.0f), v.graphBounds.getCentreY());
    const auto to = juce::Point<float> (v.levelX (-45.0f), v.graphBounds.getCentreY());
    v.mouseDown (orvane::test::mouseEvent (v, from, orvane::test::leftButton, from));
    v.mouseDrag (orvane::test::mouseEvent (v, to, orvane::test::leftButton, from));
    v.mouseUp (orvane::test::mouseEvent (v, to, {}, from));
    processor.removeListener (&gestures);

    const auto threshold = index (2, "threshold");
    EXPECT_EQ (gestures.begins[threshold], 1);
    EXPECT_EQ (gestures.ends[threshold], 1);
    // The value comes from a pixel position and is then snapped, so it may miss -45 by a little.
    EXPECT_NEAR (plain (2, "threshold"), -45.0f, 0.2f);
    // A threshold 39 dB lower at 20 : 1 must deepen the reduction by more than 3 dB, which shows
    // the engine used the dragged value.
    EXPECT_LT (reduction(), before - 3.0f);
}

// Keeps sound running across a change of mode and checks the view, the spectrum data and the
// painted picture in turn.
TEST_F (DynamicsPanelFixture, WithSoundPlayingTheDisplaySwitchesViewsWithTheBandModeAndItsSpectraMove)
{
    auto& engine = processor.getFxChain().getEngine();
    engine.addModuleAtSlot (0, "Dynamics", 2);
    setPlain (2, "mode", 2.0f); // Glue, full band
    processor.prepareToPlay (48000.0, 256);
    auto panel = make (2, 1100, 420);
    panel->setExpanded (true);
    auto& v = panel->getVisualizer();

    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    int note = 0;
    const auto play = [&] (int blocks) {
        for (int block = 0; block < blocks; ++block)
        {
            // note lives outside the lambda, so the melody continues from one play() to the next.
            // Steps of 7 within 36 semitones spread the pitches: 40, 47, 54 up to 75, then 46.
            // That gives the spectrum something to move with.
            midi.addEvent (juce::MidiMessage::noteOn (1, 40 + (note++ * 7) % 36, (juce::uint8) 120), 0);
            processor.processBlock (buffer, midi);
            midi.clear();
            panel->tick();
        }
    };

    play (12);
    EXPECT_FALSE (v.isMultibandView());
    // Kept as the picture of the full-band view, for comparison with the multiband one at the end.
    const auto transfer = orvane::test::renderComponent (v);

    // Up/Dn MB moves the band mode to three bands: the display turns to its multiband view.
    panel->onSegmentSelected (panel->getBox (RorizorozDynamicsPanel::modeChoice), 3);
    play (12);
    EXPECT_TRUE (v.isMultibandView());
    EXPECT_EQ (v.params.bandLayout, 2);

    // The lambda returns a copy, so before keeps its values while later ticks overwrite the
    // telemetry.
    const auto spectrumAt = [&v] { return v.telemetry.outputSpectrumDb; };
    const auto before = spectrumAt();
    play (24);
    const auto after = spectrumAt();
    EXPECT_NE (before, after) << "the spectra follow the sound";
    // A difference alone could come from changes near silence, so at least one bin must also rise
    // above -60 dB.
    EXPECT_TRUE (std::any_of (after.begin(), after.end(), [] (float db) { return db > -60.0f; }));

    const auto bands = orvane::test::renderComponent (v);
    EXPECT_FALSE (v.multibandStripBounds.isEmpty());
    // Compares the two renders of the same display, so the switch of view has to be visible on
    // screen and not just in its flags.
    EXPECT_GT (orvane::test::largestDifference (transfer, bands), 100);
}
