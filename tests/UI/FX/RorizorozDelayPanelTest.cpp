/*
 * Tests the delay effect's card and the tap display inside it: which parameters the controls
 * write, where the layouts put them, how tap edits reach the parameters, and what the display
 * paints. The panel tests run against a real editor and processor, moving a control and scanning
 * the parameters, or setting a parameter and reading the control. The lane test adds audio: blocks
 * are processed, the engine's telemetry changes, and the panel's tick() copies the latest record
 * into the display, so those steps must keep that order. The display's own tests need no
 * processor; they write its public fields and judge the rendered pixels, the grid phase and the
 * count of repaints asked for.
 */
#include "UI/FX/RorizorozDelayPanel.h"

#include "FX/Modules/Delay.h"
#include "FX/RorizorozEngine.h"
#include "Parameters/FxParameterIds.h"
#include "Processor/ProcessorFxChain.h"
#include "UI/Editor/EditorTestSupport.h"
#include "UI/FX/DelayVisualizer.h"
#include "UI/FX/FXModuleComponent.h"
#include "UI/Foundation/CustomLookAndFeel.h"
#include "UI/Modulation/ModulatableKnob.h"

#include <cmath>
#include <limits>

#include "FxTestSupport.h"

namespace
{
using Rorizoroz::DelayVisualizer;
using Rorizoroz::RorizorozDelayPanel;

struct DelayPanelFixture : orvane::test::EditorFixture
{
    // open() runs while the fixture is being built, so each test starts with an editor in place.
    // Both references are kept because every panel is built from them, and panels are locals of
    // the tests, so they are gone before the editor is.
    CopperWrenAudioProcessorEditor& shell = open();
    juce::AudioProcessorValueTreeState& state = processor.getValueTreeState();

    // The slot is passed on unchecked, because one test hands over -1 and 8 on purpose.
    std::unique_ptr<RorizorozDelayPanel> make (int slot)
    {
        auto panel = std::make_unique<RorizorozDelayPanel> (shell, &processor, state, slot);
        // No window is shown in a test, so the visibility question is answered here. With an
        // answer of false, tick() copies no telemetry and every check on the display's taps would
        // find nothing.
        panel->isOnScreen = [] { return true; };
        // The compact bounds expected further down are worked out from this 300 by 200 size.
        panel->setSize (300, 200);
        return panel;
    }

    /** The one parameter whose value moving the control changed; empty when none or several. */
    juce::String parameterMovedBy (const std::function<void()>& move)
    {
        // All values are recorded before the move, not just the expected one, so a control that
        // also writes a second parameter is caught.
        const auto& parameters = processor.getParameters();
        std::vector<float> before;

        for (auto* p : parameters)
            before.push_back (p->getValue());

        move();
        juce::StringArray changed;

        // The exact float comparison is intended, since a parameter nobody wrote returns the very
        // same value. A changed parameter that is not a RangedAudioParameter is left out of the
        // result.
        for (size_t i = 0; i < before.size(); ++i)
            if (parameters[(int) i]->getValue() != before[i])
                if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameters[(int) i]))
                    changed.add (ranged->getParameterID());

        // Anything but exactly one change gives the ids in parentheses: "()" for none, "(a,b)" for
        // two. Neither form equals a parameter id, so the comparison fails and its message shows
        // what moved.
        return changed.size() == 1 ? changed[0] : juce::String ("(" + changed.joinIntoString (",") + ")");
    }

    // Jumps to the end of the range farther from the current value, so the value changes wherever
    // the slider stood: on a range of 0 to 1, 0.7 goes to 0, while 0.2 and the exact middle go to
    // 1. The notification is synchronous because parameterMovedBy() reads the parameters as soon
    // as the move returns.
    static void flip (juce::Slider& slider)
    {
        const auto high = slider.getValue() > 0.5 * (slider.getMinimum() + slider.getMaximum());
        slider.setValue (high ? slider.getMinimum() : slider.getMaximum(), juce::sendNotificationSync);
    }
};

// Ids exist for slots 0 to 7; any other slot gives an empty string instead of asking for an id
// that has no lane.
juce::String slotId (int slot, const char* suffix)
{
    return juce::isPositiveAndBelow (slot, 8) ? makeRorizorozSlotParamId (slot, "Delay", suffix) : juce::String();
}
} // namespace

TEST_F (DelayPanelFixture, EveryControlBindsItsLanesOwnParameterAndTargetName)
{
    // One knob's expectations: fixedChainId applies when the slot is outside 0 to 7 and suffix
    // when it is inside, while destination and ending hold for every slot.
    struct KnobCase
    {
        RorizorozDelayPanel::Knob knob;
        const char *fixedChainId, *suffix;
        int destination;
        const char* ending;
    };
    // The destination numbers are not one run, going from 137 to 244 after the tone knob, so they
    // are listed and not computed from the knob's position.
    const KnobCase knobs[] = {
        { RorizorozDelayPanel::timeKnob, "DELAY_TIME", "time", 134, "Time" },
        { RorizorozDelayPanel::feedbackKnob, "DELAY_FEEDBACK", "feedback", 135, "Feedback" },
        { RorizorozDelayPanel::mixKnob, "DELAY_MIX", "mix", 136, "Mix" },
        { RorizorozDelayPanel::toneKnob, "DELAY_TONE", "tone", 137, "Tone" },
        { RorizorozDelayPanel::rhythmKnob, "DELAY_RHYTHM", "rhythm", 244, "Rhythm" },
        { RorizorozDelayPanel::spreadKnob, "DELAY_SPREAD", "spread", 245, "Spread" },
        { RorizorozDelayPanel::characterKnob, "DELAY_CHARACTER", "character", 246, "Character" },
    };

    // Slot 3 is an ordinary lane; -1 and 8 lie just outside the range at either end and must both
    // fall back to the fixed chain's ids.
    for (const int slot : { 3, -1, 8 })
    {
        SCOPED_TRACE (slot);
        auto panel = make (slot);
        panel->setExpanded (true);
        // For the time knob, slot 3 expects the lane's own "time" id, while -1 and 8 expect
        // "DELAY_TIME".
        const auto expected = [slot] (const char* fixedChainId, const char* suffix) {
            return juce::isPositiveAndBelow (slot, 8) ? slotId (slot, suffix) : juce::String (fixedChainId);
        };

        for (const auto& c : knobs)
        {
            auto& knob = panel->getKnob (c.knob);
            EXPECT_EQ (knob.getParameterId(), expected (c.fixedChainId, c.suffix)) << c.ending;
            EXPECT_EQ (knob.getDestinationIndex(), c.destination) << c.ending;
            // The name counts from 1, so slot 3 reads "Delay 4", and the fallback slots follow the
            // same sum with "Delay 0" and "Delay 9". The separator is not ASCII, which is why it
            // goes through fromUTF8.
            EXPECT_EQ (knob.getDisplayName(), "Delay " + juce::String (slot + 1) + juce::String::fromUTF8 (" \xc2\xb7 ") + c.ending);
            EXPECT_EQ (parameterMovedBy ([&] { flip (knob); }), expected (c.fixedChainId, c.suffix)) << c.ending;
        }

        EXPECT_EQ (parameterMovedBy ([&] { flip (panel->getModRateSlider()); }), expected ("DELAY_MOD_RATE", "mod_rate"));
        EXPECT_EQ (parameterMovedBy ([&] { flip (panel->getModDepthSlider()); }), expected ("DELAY_MOD_DEPTH", "mod_depth"));
        // The box is sent to whichever end it is not at, because choosing the id it already shows
        // would notify nobody and no parameter would move.
        EXPECT_EQ (parameterMovedBy ([&] { auto& box = panel->getRateSyncBox(); box.setSelectedId (box.getSelectedId() == 16 ? 1 : 16, juce::sendNotificationSync); }),
                   expected ("DELAY_RATE_SYNC", "rate_sync"));
        EXPECT_EQ (parameterMovedBy ([&] { auto& b = panel->getPingPongButton(); b.setToggleState (! b.getToggleState(), juce::sendNotificationSync); }),
                   expected ("DELAY_PING_PONG", "ping_pong"));
        EXPECT_EQ (parameterMovedBy ([&] { panel->getSyncButton().setToggleState (! panel->getSyncButton().getToggleState(), juce::sendNotificationSync); }),
                   expected ("DELAY_SYNC", "sync"));
    }

    // The division box offers the sixteen divisions, item i + 1 for choice i.
    auto panel = make (2);
    auto& box = panel->getRateSyncBox();
    ASSERT_EQ (box.getNumItems(), 16);
    EXPECT_EQ (box.getItemText (0), "4 Bars");
    EXPECT_EQ (box.getItemText (4), "1/2D");
    EXPECT_EQ (box.getItemText (15), "1/32");
    auto* rateSync = state.getParameter (slotId (2, "rate_sync"));
    // setValueNotifyingHost takes a value from 0 to 1, so choice 6 is converted first. The box
    // must show id 7 straight away, as no message loop runs before the check.
    rateSync->setValueNotifyingHost (rateSync->convertTo0to1 (6.0f));
    EXPECT_EQ (box.getSelectedId(), 7);
}

TEST_F (DelayPanelFixture, WhatTheCardBindsAndWhatOthersListCoverTheLanesParameters)
{
    // The card binds the twelve module-wide controls; the taps wait on another page.
    auto panel = make (5);
    // The lane's full id list is the reference, so a parameter added to the lane but neither bound
    // nor reported as unbound breaks the sum below.
    const auto all = getRorizorozSlotParamIds ("Delay", 5);
    const auto unbound = RorizorozDelayPanel::unboundParameterIds (5);
    EXPECT_EQ (unbound.size(), 32);
    // The 12 are the seven knobs, the two modulation sliders, the division box, the ping-pong
    // button and the sync button.
    EXPECT_EQ ((int) all.size(), 12 + unbound.size());

    for (const auto& id : unbound)
        EXPECT_TRUE (std::find (all.begin(), all.end(), id) != all.end()) << id;

    // Tap numbers in the ids start at 1, so the last tap is 8, whereas the panel's tap methods
    // count from 0.
    EXPECT_TRUE (unbound.contains (slotId (5, "tap_time_mult_3")));
    EXPECT_TRUE (unbound.contains (slotId (5, "tap_feedback_8")));
}

TEST_F (DelayPanelFixture, CompactAndExpandedLayouts)
{
    auto panel = make (1);
    // All nine captions have to exist in both layouts and differ only in visibility, since each
    // lookup result is used directly.
    const auto visibleCaptions = [&] {
        juce::StringArray shown;
        for (const auto* text : { "TIME", "FEEDBACK", "MIX", "RHYTHM", "SPREAD", "CHAR", "TONE", "MOD RT", "MOD DP" })
            if (panel->findCaption (text)->isVisible())
                shown.add (text);
        return shown;
    };

    // The display keeps 20 px free on both sides: 300 - 2 * 20 = 260.
    EXPECT_EQ (panel->getVisualizer().getBounds(), juce::Rectangle<int> (20, 44, 260, 73));
    EXPECT_EQ (panel->getVisualizer().getLayoutMode(), 0);
    // The knob row runs from x = 24 to 276. Two gaps of 8 leave 236 px for three columns, which is
    // 78 each with 2 left over, and the last column takes those to become 80.
    const std::pair<RorizorozDelayPanel::Knob, juce::Rectangle<int>> compact[] = {
        { RorizorozDelayPanel::timeKnob, { 24, 129, 78, 35 } },
        { RorizorozDelayPanel::feedbackKnob, { 110, 129, 78, 35 } },
        { RorizorozDelayPanel::mixKnob, { 196, 129, 80, 35 } },
    };
    const char* compactCaptions[] = { "TIME", "FEEDBACK", "MIX" };

    for (size_t i = 0; i < 3; ++i)
    {
        const auto [knob, bounds] = compact[i];
        EXPECT_EQ (panel->getKnob (knob).getBounds(), bounds);
        EXPECT_TRUE (panel->getKnob (knob).isVisible());
        // Each caption sits directly under its knob with the same x and width, here from y = 164
        // to 178.
        EXPECT_EQ (panel->findCaption (compactCaptions[i])->getBounds(), bounds.withY (bounds.getBottom()).withHeight (14));
    }

    EXPECT_EQ (visibleCaptions(), juce::StringArray ({ "TIME", "FEEDBACK", "MIX" }));

    for (auto knob : { RorizorozDelayPanel::toneKnob, RorizorozDelayPanel::rhythmKnob, RorizorozDelayPanel::spreadKnob,
                       RorizorozDelayPanel::characterKnob })
        EXPECT_FALSE (panel->getKnob (knob).isVisible());

    // The casts give the list a single element type, as the sliders and buttons are different
    // classes.
    for (juce::Component* c : { (juce::Component*) &panel->getModRateSlider(), (juce::Component*) &panel->getModDepthSlider(),
                                (juce::Component*) &panel->getSyncButton(), (juce::Component*) &panel->getPingPongButton() })
        EXPECT_FALSE (c->isVisible());

    // Sync on leaves the compact card without its division box.
    panel->getSyncButton().setToggleState (true, juce::sendNotificationSync);
    EXPECT_FALSE (panel->getRateSyncBox().isVisible());
    panel->getSyncButton().setToggleState (false, juce::sendNotificationSync);

    // Expanded: everything, and the division box exactly while Sync is on, without a layout pass
    // (here Sync moves from the host).
    panel->setSize (520, 400);
    panel->setExpanded (true);
    EXPECT_EQ (panel->getVisualizer().getLayoutMode(), 1);
    EXPECT_EQ (visibleCaptions().size(), 9);
    EXPECT_TRUE (panel->getModRateSlider().isVisible() && panel->getPingPongButton().isVisible());
    EXPECT_FALSE (panel->getRateSyncBox().isVisible());

    auto* sync = state.getParameter (slotId (1, "sync"));
    sync->setValueNotifyingHost (1.0f);
    EXPECT_TRUE (panel->getSyncButton().getToggleState());
    EXPECT_TRUE (panel->getRateSyncBox().isVisible());
    // The box becomes visible without a layout pass, so it must already have been given its bounds
    // while hidden; otherwise it would be shown with an empty area.
    EXPECT_FALSE (panel->getRateSyncBox().getBounds().isEmpty());
    EXPECT_TRUE (panel->getKnob (RorizorozDelayPanel::timeKnob).isVisible());
    sync->setValueNotifyingHost (0.0f);
    EXPECT_FALSE (panel->getRateSyncBox().isVisible());

    // No two controls of the expanded card overlap.
    std::vector<juce::Component*> shown;
    // Hidden children, children with empty bounds and those starting above y = 28 are left out of
    // the overlap check.
    for (auto* child : panel->getChildren())
        if (child->isVisible() && ! child->getBounds().isEmpty() && child->getY() >= 28)
            shown.push_back (child);

    // Starting b at a + 1 compares each pair once and never a control with itself. Controls that
    // merely share an edge do not count as intersecting.
    for (size_t a = 0; a < shown.size(); ++a)
        for (size_t b = a + 1; b < shown.size(); ++b)
            EXPECT_FALSE (shown[a]->getBounds().intersects (shown[b]->getBounds()))
                << shown[a]->getBounds().toString() << " / " << shown[b]->getBounds().toString();

    // Too small a card keeps the bounds it had.
    const auto before = panel->getVisualizer().getBounds();
    panel->setSize (12, 30);
    EXPECT_EQ (panel->getVisualizer().getBounds(), before);
}

TEST_F (DelayPanelFixture, TapEditsWriteTheTapParametersAsPlainValues)
{
    auto panel = make (2);
    auto* time = state.getParameter (slotId (2, "tap_time_mult_3"));
    auto* pan = state.getParameter (slotId (2, "tap_pan_3"));
    auto* level = state.getParameter (slotId (2, "tap_level_3"));
    ASSERT_TRUE (time != nullptr && pan != nullptr && level != nullptr);

    // Tap 2 counts from 0 and so writes the parameters numbered 3. The time of 1.4 is past the end
    // and lands on the top of the range, while the pan of -0.5 is a plain value that still has to
    // be converted for the comparison.
    panel->setTapTimeAndPan (2, 1.4f, -0.5f);
    EXPECT_FLOAT_EQ (time->getValue(), 1.0f);
    EXPECT_NEAR (pan->getValue(), pan->convertTo0to1 (-0.5f), 1.0e-6f);
    panel->setTapTimeAndPan (2, 0.25f, 0.5f);
    // Going from 0.25 to the plain value and back applies the snapping of the parameter's range,
    // so the check also holds if 0.25 falls between two steps.
    EXPECT_NEAR (time->getValue(), time->convertTo0to1 (time->convertFrom0to1 (0.25f)), 1.0e-6f);
    panel->setTapLevel (2, 0.3f);
    EXPECT_NEAR (level->getValue(), level->convertTo0to1 (0.3f), 1.0e-6f);

    // Tap indexes outside 0..7 change nothing; neither does the display.
    for (const int tap : { 8, -1 })
    {
        // "()" is what parameterMovedBy() returns when no parameter changed at all.
        EXPECT_EQ (parameterMovedBy ([&] { panel->setTapTimeAndPan (tap, 0.7f, 0.9f); }), "()");
        EXPECT_EQ (parameterMovedBy ([&] { panel->setTapLevel (tap, 0.9f); }), "()");
    }

    // The display's callbacks reach the same writes.
    panel->getVisualizer().onTapLevelChanged (2, 0.6f);
    EXPECT_NEAR (level->getValue(), level->convertTo0to1 (0.6f), 1.0e-6f);
}

TEST_F (DelayPanelFixture, EachCardShowsTheDelayOnItsOwnLane)
{
    auto& engine = processor.getFxChain().getEngine();
    // The last argument is the lane that the panels and the telemetry are looked up by. It differs
    // from the first argument in both calls (0 and 1, 1 and 4), so a card that mixed the two up
    // would not match its record.
    engine.addModuleAtSlot (0, "Delay", 1);
    const auto second = engine.addModuleAtSlot (1, "Delay", 4);
    // 100 on one lane and 700 on the other keep the tap times apart, which the comparison between
    // the two cards relies on. Sync is switched on for lane 4 only, to tell the tempoSynced flags
    // apart too.
    state.getParameter (slotId (1, "time"))->setValueNotifyingHost (state.getParameter (slotId (1, "time"))->convertTo0to1 (100.0f));
    state.getParameter (slotId (4, "time"))->setValueNotifyingHost (state.getParameter (slotId (4, "time"))->convertTo0to1 (700.0f));
    state.getParameter (slotId (4, "sync"))->setValueNotifyingHost (1.0f);
    processor.prepareToPlay (48000.0, 256);

    // Lane 0 has no module, so its card shows what happens without a record: the tap list stays
    // empty.
    auto first = make (1), fourth = make (4), empty = make (0);
    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    // The note is sent in the first block only. The MIDI buffer is cleared before every block, so
    // that events from the previous one are not processed again.
    const auto play = [&] (int blocks, bool noteOn) {
        for (int block = 0; block < blocks; ++block)
        {
            midi.clear();
            if (noteOn && block == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 120), 0);
            processor.processBlock (buffer, midi);
        }
    };
    // After the note is released, 600 blocks of 256 samples run, which is 3.2 s at 48 kHz. That
    // gives the sound time to die away, so the next note can stand out as an onset.
    const auto silence = [&] {
        midi.clear();
        midi.addEvent (juce::MidiMessage::allNotesOff (1), 0);
        processor.processBlock (buffer, midi);
        play (600, false);
    };

    play (8, true);

    // The panels are ticked by hand, so the test does not wait for a timer.
    for (auto* panel : { first.get(), fourth.get(), empty.get() })
        panel->tick();

    // The record is read again here, independently of the panel. No audio is processed between the
    // tick and this read, so both see the same state and the values can be compared exactly.
    for (const auto& [lane, panel, synced] : { std::tuple { 1, first.get(), false }, std::tuple { 4, fourth.get(), true } })
    {
        SCOPED_TRACE (lane);
        PageTelemetry::LaneDelayTelemetry record;
        ASSERT_TRUE (processor.getTelemetry().readLaneDelayTelemetry (lane, record));
        const auto& display = panel->getVisualizer();
        ASSERT_EQ ((int) display.taps.size(), Delay::numTaps);

        for (size_t i = 0; i < display.taps.size(); ++i)
        {
            EXPECT_EQ (display.taps[i].time, (double) record.delay.taps[i].delaySeconds);
            EXPECT_EQ (display.taps[i].level, record.delay.taps[i].level);
            EXPECT_EQ (display.taps[i].pan, record.delay.taps[i].pan);
        }

        EXPECT_EQ (display.tempoSynced, synced);
        EXPECT_EQ (display.tempoBpm, record.tempo);
        EXPECT_DOUBLE_EQ (display.windowSeconds, record.delay.maximumDelaySeconds);
        EXPECT_EQ (display.pulse, 0.0f) << "the first record seen seeds the card without a flash";
    }

    EXPECT_NE (first->getVisualizer().taps[0].time, fourth->getVisualizer().taps[0].time);
    EXPECT_TRUE (empty->getVisualizer().taps.empty());

    // A new onset on the same module flashes its card; a tick without a new record does nothing.
    PageTelemetry::LaneDelayTelemetry before, after;
    silence();
    // This tick takes in whatever arrived during the silence, and the pulse is then zeroed, so a
    // pulse seen later can only come from the new note.
    first->tick();
    first->getVisualizer().pulse = 0.0f;
    processor.getTelemetry().readLaneDelayTelemetry (1, before);
    play (12, true);
    processor.getTelemetry().readLaneDelayTelemetry (1, after);
    // Checks the premise first: if the engine had counted no onset, the pulse check below would
    // say nothing about the card.
    ASSERT_NE (before.delay.transientCount, after.delay.transientCount) << "the note should count as an onset";
    first->tick();
    EXPECT_EQ (first->getVisualizer().pulse, 1.0f);
    // Both fields are reset by hand, so any write by the next tick would show. No block has been
    // processed since the last tick, so there is nothing new to take in.
    first->getVisualizer().pulse = 0.0f;
    first->getVisualizer().repaintPending = false;
    first->tick();
    EXPECT_FALSE (first->getVisualizer().repaintPending) << "nothing new";

    // The lane-4 Delay goes and another takes its lane: the card follows without a flash.
    processor.removeModule (second);
    // Blocks are processed after the removal and before the tick, so that the card reads telemetry
    // from after the module went.
    play (2, false);
    fourth->tick();
    EXPECT_TRUE (fourth->getVisualizer().taps.empty());
    engine.addModuleAtSlot (1, "Delay", 4);
    // A note is played on purpose: even with an onset possible, the first record of the
    // replacement module must only seed the card, which keeps the pulse at 0.
    play (6, true);
    fourth->tick();
    EXPECT_EQ ((int) fourth->getVisualizer().taps.size(), Delay::numTaps);
    EXPECT_EQ (fourth->getVisualizer().pulse, 0.0f);

    // Off screen the card looks in slowly and takes nothing in.
    first->isOnScreen = [] { return false; };
    play (4, true);
    // The list is emptied by hand although four new blocks have just been played; finding it still
    // empty after the tick proves that nothing was copied.
    first->getVisualizer().taps.clear();
    first->tick();
    EXPECT_EQ (first->getPollInterval(), RorizorozDelayPanel::hiddenIntervalMs);
    EXPECT_TRUE (first->getVisualizer().taps.empty());
    first->isOnScreen = [] { return true; };
    // A single tick back on screen must restore both the short interval and the taps.
    first->tick();
    EXPECT_EQ (first->getPollInterval(), RorizorozDelayPanel::timerIntervalMs);
    EXPECT_FALSE (first->getVisualizer().taps.empty());
}

TEST_F (DelayPanelFixture, TheRackBuildsTheDelayCardForDelayModules)
{
    // Built without a rack around it; the 6 is the lane, as the mix knob's id confirms below.
    Rorizoroz::FXModuleComponent component (nullptr, &shell, &processor, &state, nullptr, 6, 2);
    auto* panel = dynamic_cast<RorizorozDelayPanel*> (component.getPanel());
    ASSERT_NE (panel, nullptr);
    EXPECT_EQ (panel->getTitleLabel().getText(), "Delay");
    EXPECT_EQ (panel->getKnob (RorizorozDelayPanel::mixKnob).getParameterId(), slotId (6, "mix"));
}

//==============================================================================
namespace
{
// The display on its own at 300 by 200. Its drawing area keeps 14 px free at each side, so the
// time window spans 300 - 28 = 272 px, the figure behind the expected positions below.
struct VisualizerCase : ::testing::Test
{
    DelayVisualizer display;

    VisualizerCase() { display.setSize (300, 200); }

    /** A row's count of pixels whose green is above the threshold. */
    static int brightRun (const juce::Image& image, int y, int threshold)
    {
        int count = 0;
        for (int x = 0; x < image.getWidth(); ++x)
            count += image.getPixelAt (x, y).getGreen() > threshold ? 1 : 0;
        return count;
    }
};
} // namespace

TEST_F (VisualizerCase, TheGridFollowsTempoOrTenthsAndItsPhaseStaysFinite)
{
    struct Case
    {
        bool synced;
        double bpm, window;
        int width;
        float spacing;
    };
    // Spacing is the line interval divided by the window, times 272. At 120 BPM a sixteenth is 60
    // / 120 / 4 = 0.125 s, giving 0.125 / 2 * 272 = 17; tenths give 0.1 / 2 * 272 = 13.6. A window
    // that is not a number gives the same 2720 as one of 0.01 s.
    const Case cases[] = {
        { true, 120.0, 2.0, 300, 17.0f },     // a sixteenth at 120 BPM over 272 px for 2 s
        { false, 120.0, 0.01, 300, 2720.0f }, // tenths of a second
        { true, 0.0, 2.0, 300, 13.6f },       // no tempo: tenths
        { true, std::nan (""), 2.0, 300, 13.6f },
        { false, 120.0, std::nan (""), 300, 2720.0f },
    };

    for (const auto& c : cases)
    {
        display.setSize (c.width, 200);
        display.tempoSynced = c.synced;
        display.tempoBpm = c.bpm;
        display.windowSeconds = c.window;
        EXPECT_NEAR (display.getGridSpacing(), c.spacing, 1.0e-3f) << c.bpm << " " << c.window;

        // The display is shared by all cases and keeps its phase between them. When a 13.6 px grid
        // follows the 2720 px one, the phase must be back below the new spacing after the very
        // first tick.
        for (int i = 0; i < 200; ++i)
        {
            display.tick();
            ASSERT_TRUE (std::isfinite (display.getGridPhase()));
            ASSERT_GE (display.getGridPhase(), 0.0f);
            ASSERT_LT (display.getGridPhase(), c.spacing);
        }
    }

    // 34 ticks of half a pixel wrap a 17 px grid back to 0.
    DelayVisualizer fresh;
    fresh.setSize (300, 200);
    fresh.tempoSynced = true;
    fresh.tempoBpm = 120.0;
    fresh.windowSeconds = 2.0;

    for (int i = 0; i < 33; ++i)
        fresh.tick();

    EXPECT_FLOAT_EQ (fresh.getGridPhase(), 16.5f);
    fresh.tick();
    EXPECT_FLOAT_EQ (fresh.getGridPhase(), 0.0f);

    // Narrower than the frame's margin, then widened: the phase stays finite and the grid shows.
    display.setSize (10, 200);
    for (int i = 0; i < 10; ++i)
        display.tick();
    EXPECT_TRUE (std::isfinite (display.getGridPhase()));
    display.setSize (300, 200);
    const auto withGrid = orvane::test::renderComponent (display);
    // A tenth of a second is now 0.1 / 1000 * 272 = 0.027 px, so the grid disappears and the two
    // images have to differ.
    display.windowSeconds = 1000.0; // lines under 4 px apart are not drawn
    EXPECT_FALSE (orvane::test::sameImage (withGrid, orvane::test::renderComponent (display)));
}

TEST_F (VisualizerCase, TapsAreDotsSizedAndLitByLevel)
{
    display.windowSeconds = 2.0;
    const auto bare = orvane::test::renderComponent (display);
    // Replaces the whole list with one tap, given as time, level and pan, so each image differs
    // from the bare one by that tap alone.
    const auto withTap = [&] (DelayVisualizer::DelayTap tap) {
        display.taps = { tap };
        return orvane::test::renderComponent (display);
    };

    // Level 1 at the window's middle, half left: a 20 px core centred at (150, 62.3).
    const auto full = withTap ({ 1.0, 1.0f, 0.5f });
    // At time 1.0 in a 2 s window the dot's centre is at 14 + 272 / 2 = 150. The count covers the
    // whole row, so it also requires the background there to stay at or below 200.
    EXPECT_NEAR (brightRun (full, 62, 200), 20, 1);
    EXPECT_GT (full.getPixelAt (150, 62).getGreen(), 230);

    EXPECT_TRUE (orvane::test::sameImage (bare, withTap ({ 1.0, 0.01f, 0.0f }))) << "level 0.01 is not drawn";
    EXPECT_FALSE (orvane::test::sameImage (bare, withTap ({ 1.0, 0.02f, 0.0f }))) << "level 0.02 is";

    // Levels count as 0..1; taps with a value that is not finite are skipped.
    EXPECT_TRUE (orvane::test::sameImage (full, withTap ({ 1.0, 7.0f, 0.5f })));
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE (orvane::test::sameImage (bare, withTap ({ std::nan (""), 1.0f, 0.5f })));
    EXPECT_TRUE (orvane::test::sameImage (bare, withTap ({ 1.0, nan, 0.5f })));
    EXPECT_TRUE (orvane::test::sameImage (bare, withTap ({ 1.0, 1.0f, nan })));

    // Beyond the window at the right edge; a whole hue turn changes nothing.
    display.taps = { { 1.0, 1.0f, 0.5f } };
    display.hueShift = 5.0f;
    EXPECT_LE (orvane::test::largestDifference (full, orvane::test::renderComponent (display)), 6);
    display.hueShift = 0.0f;
    // A time of 50 s in a 2 s window would be far outside; the dot is held at x = 14 + 272 = 286
    // instead.
    const auto late = withTap ({ 50.0, 1.0f, 0.5f });
    EXPECT_GT (late.getPixelAt (14 + 272, 62).getGreen(), 230);
}

TEST_F (VisualizerCase, APulseFadesOverTwentyFiveTicksEachRepainting)
{
    const auto quiet = orvane::test::renderComponent (display);
    display.pulse = 1.0f;
    const auto flash = orvane::test::renderComponent (display);
    EXPECT_GT (flash.getPixelAt (15, 100).getGreen(), quiet.getPixelAt (15, 100).getGreen() + 40);

    const auto asked = display.getNumRepaintsAsked();

    // A full pulse of 1 gone in 25 ticks means 0.04 a tick. Comparing with 0 leaves next to no
    // tolerance, so the fade has to end on 0 itself and not on a small rounding remainder.
    for (int i = 0; i < 25; ++i)
        display.tick();

    EXPECT_FLOAT_EQ (display.pulse, 0.0f);
    EXPECT_EQ (display.getNumRepaintsAsked(), asked + 25);

    // At rest the timer asks for nothing; an owner's write asks once.
    display.tick();
    EXPECT_EQ (display.getNumRepaintsAsked(), asked + 25);
    display.repaintPending = true;
    // The first tick uses up the pending flag and the second finds it cleared, so two ticks add
    // one repaint.
    display.tick();
    display.tick();
    EXPECT_EQ (display.getNumRepaintsAsked(), asked + 26);

    // A pulse that is not a number is dropped.
    display.pulse = std::numeric_limits<float>::quiet_NaN();
    // Comparisons with such a value are false, so a fade that only tested for reaching 0 would
    // never end; one tick has to reset it.
    display.tick();
    EXPECT_EQ (display.pulse, 0.0f);
}

TEST_F (VisualizerCase, EverySkinPaintsAndAnEmptyComponentPaintsNothing)
{
    for (const auto& skin : getSkinCatalogue())
    {
        CustomLookAndFeel lookAndFeel;
        lookAndFeel.applySkin (skin);
        juce::Component host;
        host.setLookAndFeel (&lookAndFeel);
        host.addAndMakeVisible (display);
        display.taps = { { 0.3, 0.8f, -0.2f } };
        const auto image = orvane::test::renderComponent (display);
        EXPECT_GT (orvane::test::countDifferentPixels (image, image.getBounds(), juce::Colours::black, 8), 1000) << skin.id;
        // The display belongs to the fixture and outlives the host, so it is taken out first. The
        // look and feel is then released, because JUCE asserts when one is destroyed while still
        // in use.
        host.removeChildComponent (&display);
        host.setLookAndFeel (nullptr);
    }

    display.setSize (0, 0);
    juce::Image image (juce::Image::ARGB, 4, 4, true);
    juce::Graphics g (image);
    // paint() is called directly on a separate 4 by 4 image, as a component of size 0 has no
    // picture of its own to compare.
    display.paint (g);
    EXPECT_TRUE (orvane::test::sameImage (image, juce::Image (juce::Image::ARGB, 4, 4, true)));
}
