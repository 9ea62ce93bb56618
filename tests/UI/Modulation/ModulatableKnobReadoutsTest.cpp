/*
 * Drives real modulatable knobs through synthetic mouse, drag, menu and MIDI events and compares
 * the resulting readout texts, badges, colours and states with literal expectations. Time comes
 * from a manual clock: a test advances it and then calls the overlay's or the knob's timerCallback
 * itself, so delays and expiries are reached without sleeping. Modulation routes have to be
 * written and the manager rebuilt before a knob or its readout can show them. The knob holding the
 * readout is shared by all knobs, which is why the tests check who owns it and that it is given up
 * again.
 */
#include "UI/Modulation/ModulatableKnob.h"

#include "ModulatableKnobTestSupport.h"
#include "UI/Editor/ControlContextMenu.h"
#include "UI/Foundation/MouseEvents.h"
#include "UI/Foundation/NoteDnaInteractionService.h"
#include "UI/Foundation/NoteDnaWriteGesture.h"
#include "UI/Foundation/ReadoutTestSupport.h"
#include "Parameters/ModulationDepth.h"
#include "Parameters/ModulationTables.h"

#include <gtest/gtest.h>

using namespace orvane::test;

namespace
{
// Built through CharPointer_UTF8 because juce::String's plain char constructor expects ASCII, and
// these two bytes are one UTF-8 character.
const juce::String dot (juce::CharPointer_UTF8 ("\xc2\xb7"));

// Adds the time control and pointer helpers to the shared knob context. A hover takes two steps:
// hover() makes the knob claim the readout, then settleHover() makes the overlay visible.
struct KnobReadouts : KnobContext
{
    ManualReadoutClock clock;
    ReadoutModeScope mode;

    /** Lets a deferred (hover) readout of an overlay come up. */
    void settleHover (OrvaneNativeReadoutOverlay& o)
    {
        // The clock has to move before the tick, since the callback compares against the current
        // time. Pass the overlay that really shows the readout: the Note DNA service has its own.
        clock.advance (200.0);
        o.timerCallback();
    }

    // Writes the route and rebuilds before the knob is made, so the knob finds its route at
    // construction and needs no later notification. The caller owns the knob and still has to set
    // its range and value.
    std::unique_ptr<ModulatableKnob> knobWithRoute (int destination, const juce::String& id, int source, float depth, int slot = 0)
    {
        route (slot, source, destination, depth);
        manager.rebuildNow();
        auto knob = makeKnob (destination, -1, id);
        return knob;
    }


    // Sends a move with no button held, close to the top left corner. Nothing is visible yet
    // afterwards for a hover readout, because its delay has not run.
    void hover (ModulatableKnob& knob)
    {
        const auto p = juce::Point<float> (2.0f, 2.0f);
        knob.mouseMove (mouseEvent (knob, p, {}, p));
    }
};

// One situation and the overlay content it must produce. The rows are plain data, so a new
// situation needs just another entry.
struct ReadoutRow
{
    const char* situation;
    // Returns the knob with the gesture or hover still in progress; releasing the button inside
    // would end the state that the loop is about to check.
    std::function<std::unique_ptr<ModulatableKnob> (KnobReadouts&)> make;
    int state;
    // The tag is compared with the overlay's badge; an empty detail means that the line must be
    // empty too.
    juce::String title, value, detail, tag;
    juce::uint32 colour;
    bool muted;
};
} // namespace

TEST_F (KnobReadouts, EachSituationShowsItsTextsThroughTheOverlay)
{
    const ReadoutRow rows[] = {
        { "base of a slider drag",
          [] (KnobReadouts& t) {
              auto knob = t.makeKnob (9, -1, "FILTER1_RESONANCE");
              knob->setRange (0.0, 1.0);
              knob->setValue (0.4, juce::dontSendNotification);
              // A press at the centre takes hold of the base value, whereas the route rows press
              // on a route handle. The overlay must be up straight away, without settleHover.
              const auto c = centreOf (*knob);
              knob->mouseDown (mouseEvent (*knob, c, leftButton, c));
              return knob;
          },
          ModulatableKnob::readoutBase, "FILTER1 RESONANCE", "40%", "", "BASE", 0xFFFF9A2E, false },
        { "route of a cutoff knob from an LFO",
          [] (KnobReadouts& t) {
              setPlain (t.processor, "FILTER1_CUTOFF", 1000.0f);
              auto knob = t.knobWithRoute (8, "FILTER1_CUTOFF", 1, 0.25f);
              auto* cutoff = t.parameters.getParameter ("FILTER1_CUTOFF");
              // The slider gets the cutoff's own curve in both directions, so its proportions
              // agree with the parameter's normalised value. The start and end arguments are
              // ignored because the conversion functions take just the value.
              knob->setNormalisableRange ({ 20.0, 20000.0, [] (double, double, double p) { return (double) normalisedToCutoffHz ((float) p); },
                                            [] (double, double, double v) { return (double) cutoffHzToNormalised ((float) v); } });
              knob->setValue (cutoff->convertFrom0to1 (cutoff->getValue()), juce::dontSendNotification);
              // The handle is located after range and value are set, so the press lands where the
              // route is drawn for that value.
              const auto h = knob->getRouteHandlePosition (0);
              knob->mouseDown (mouseEvent (*knob, h, leftButton, h));
              return knob;
          },
          ModulatableKnob::readoutRoute, "LFO1 -> FILTER1 CUTOFF", "+25% / 3.29 kHz", "", "+25%", 0xFFFF4500, false },
        { "route from velocity, which declares no range",
          [] (KnobReadouts& t) {
              // Expected end value: base 0.5 with depth -0.5 gives 25%, which fits a travel of
              // half the range, 0.5 - 0.5 * 0.5 = 0.25. The badge still shows the depth itself,
              // -50%.
              auto knob = t.knobWithRoute (9, "FILTER1_RESONANCE", 13, -0.5f);
              knob->setRange (0.0, 1.0);
              knob->setValue (0.5, juce::dontSendNotification);
              const auto h = knob->getRouteHandlePosition (0);
              knob->mouseDown (mouseEvent (*knob, h, leftButton, h));
              return knob;
          },
          ModulatableKnob::readoutRoute, "Velocity -> FILTER1 RESONANCE", "-50% / 25%", "PREVIEW RANGE", "-50%", 0xFF00FF00, true },
        { "route of a grain knob",
          [] (KnobReadouts& t) {
              auto knob = t.makeKnob (33, -1, "OSC1_GRAIN_SPRAY", 5);
              knob->setRange (0.0, 1.0);
              knob->setValue (0.2, juce::dontSendNotification);
              // Here the knob creates the route itself and reports the slot it took, so the depth
              // is set on that slot rather than on a fixed one.
              const auto slot = knob->writeRouteFromSource (2);
              t.set (slot, "_DEPTH", 0.5f);
              t.manager.rebuildNow();
              // The knob existed before the depth changed, so it must reread its routes before the
              // handle position is asked for. The expected end value is 0.2 + 0.5 = 0.7, shown as
              // 70%.
              knob->refreshRoutes();
              const auto h = knob->getRouteHandlePosition (0);
              knob->mouseDown (mouseEvent (*knob, h, leftButton, h));
              return knob;
          },
          ModulatableKnob::readoutRoute, "LFO2 -> Osc1 GRAIN SPRAY", "+50% / 70%", "", "+50%", 0xFF00BFFF, false },
        { "a source dragged over a knob",
          [] (KnobReadouts& t) {
              auto knob = t.makeKnob (9, -1, "FILTER1_RESONANCE");
              // The drag description carries the source number, and 2 is read out as LFO2. The
              // enter event alone brings the readout up; nothing is dropped and no route is
              // written.
              knob->itemDragEnter ({ juce::var (2), nullptr, { 20, 20 } });
              return knob;
          },
          ModulatableKnob::readoutDrop, "LFO2 -> FILTER1 RESONANCE", "Assign modulation", "+0% initial amount", "DROP", 0xFF00BFFF, true },
        { "a source dragged over a destination without travel",
          [] (KnobReadouts& t) {
              // Made without a parameter ID, so the title falls back to the generic label and the
              // texts tell the user to pick another destination.
              auto knob = t.makeKnob (55);
              knob->itemDragEnter ({ juce::var (13), nullptr, { 20, 20 } });
              return knob;
          },
          ModulatableKnob::readoutDrop, "Velocity -> Mod Target", "No modulation target", "Choose another destination",
          "DROP", 0xFF00FF00, true },
        { "hovering a knob with three routes",
          [] (KnobReadouts& t) {
              // Three equal routes to one destination. The expected range ends at 75%, which is
              // the reach of a single route (0.5 + 0.5 * 0.5), not the sum of three. The accent is
              // the one that source 1 has in the cutoff row.
              t.route (0, 1, 9, 0.5f);
              t.route (1, 13, 9, 0.5f);
              t.route (2, 25, 9, 0.5f);
              t.manager.rebuildNow();
              auto knob = t.makeKnob (9, -1, "FILTER1_RESONANCE");
              knob->setRange (0.0, 1.0);
              knob->setValue (0.5, juce::dontSendNotification);
              t.hover (*knob);
              t.settleHover (t.overlay);
              return knob;
          },
          ModulatableKnob::readoutLiveRoutes, "FILTER1 RESONANCE", "50% -> 50%", "RANGE 50% -> 75%", "3 ROUTES", 0xFFFF4500, false },
        { "hovering a knob with one velocity route",
          [] (KnobReadouts& t) {
              // Full depth gives 0.5 + 1.0 * 0.5 = 1.0, hence a range up to 100%. With a single
              // route the badge names the source instead of counting routes.
              auto knob = t.knobWithRoute (9, "FILTER1_RESONANCE", 13, 1.0f);
              knob->setRange (0.0, 1.0);
              knob->setValue (0.5, juce::dontSendNotification);
              t.hover (*knob);
              t.settleHover (t.overlay);
              return knob;
          },
          ModulatableKnob::readoutLiveRoutes, "FILTER1 RESONANCE", "50% -> 50%", "RANGE 50% -> 100% PREVIEW", "Velocity", 0xFF00FF00, true },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.situation);

        // The rows share one processor, so routes left by the previous row would change the route
        // count and texts of the next one. The rebuild below makes the cleared slots take effect.
        for (int slot = 0; slot < 32; ++slot)
            processor.clearModulationSlot (slot);

        manager.rebuildNow();
        auto knob = row.make (*this);
        EXPECT_EQ (knob->getReadoutState(), row.state);
        EXPECT_EQ (ModulatableKnob::getActiveReadoutKnob(), knob.get());
        // A hidden overlay ends the whole test here, including the remaining rows, since the
        // content checks below would be meaningless.
        ASSERT_TRUE (overlay.isVisible());
        const auto& content = overlay.getContent();
        EXPECT_EQ (content.title, row.title);
        EXPECT_EQ (content.value, row.value);
        EXPECT_EQ (content.detail, row.detail);
        EXPECT_EQ (content.badge, row.tag);
        EXPECT_EQ (content.accent, juce::Colour (row.colour));
        EXPECT_EQ (content.muted, row.muted);

        // Both exits are sent whatever the row did, so one cleanup serves hovers and drags. Rows
        // that pressed a button never get a mouseUp, so destroying the knob must also release a
        // readout held by a gesture.
        knob->mouseExit (mouseEvent (*knob, {}, {}, {}));
        knob->itemDragExit ({ juce::var (2), nullptr, {} });
        knob.reset();
        EXPECT_EQ (ModulatableKnob::getActiveReadoutKnob(), nullptr);
        EXPECT_FALSE (overlay.isVisible()) << "a knob that goes takes its readout with it";
    }
}

// A page holds a few hundred knobs: one without routes keeps a timer only while the pointer
// is over it or its readout shows, and stops it at the first tick after.
TEST_F (KnobReadouts, AKnobWithoutRoutesTicksOnlyWhileThePointerOrItsReadoutIsThere)
{
    auto knob = makeKnob (9, -1, "FILTER1_RESONANCE");
    EXPECT_FALSE (knob->isTimerRunning()) << "nothing to follow";

    hover (*knob);
    settleHover (overlay);
    EXPECT_TRUE (knob->isTimerRunning());
    knob->timerCallback();
    EXPECT_TRUE (knob->isTimerRunning()) << "the pointer is still over it";

    knob->mouseExit (mouseEvent (*knob, {}, {}, {}));
    // The pointer has left, but a readout still on screen would keep the timer going, so both
    // reasons have to be gone before the tick that stops it.
    overlay.hideNow();
    knob->timerCallback();
    EXPECT_FALSE (knob->isTimerRunning());

    // A route gives it something to follow at once.
    route (0, 1, 9, 0.5f);
    manager.rebuildNow();
    // This knob was built before the route existed, so it hears of the change through the
    // manager's pending messages, delivered here by hand.
    manager.dispatchPendingMessages();
    EXPECT_TRUE (knob->isTimerRunning());
}

// Follows ownership of the readout from hover to hover, then into a press that a hover may not
// interrupt, and finally through the release. The routes are in place first so that hovering gives
// the live route readout.
TEST_F (KnobReadouts, OneKnobReadsOutAtATimeAndTextsRefreshTwelveTimesASecond)
{
    route (0, 1, 9, 0.5f);
    route (1, 2, 10, 0.5f);
    manager.rebuildNow();
    auto first = makeKnob (9, -1, "FILTER1_RESONANCE");
    auto second = makeKnob (10, -1, "FILTER1_DRIVE");
    second->setTopLeftPosition (300, 100);

    hover (*first);
    settleHover (overlay);
    EXPECT_EQ (ModulatableKnob::getActiveReadoutKnob(), first.get());
    EXPECT_EQ (first->getReadoutState(), ModulatableKnob::readoutLiveRoutes);

    hover (*second);
    EXPECT_EQ (ModulatableKnob::getActiveReadoutKnob(), second.get());
    EXPECT_EQ (first->getReadoutState(), ModulatableKnob::readoutNone) << "the first knob's hover readout went at once";

    // A knob that holds the readout in a gesture is not taken over by another's hover.
    second->mouseExit (mouseEvent (*second, {}, {}, {}));
    const auto c = centreOf (*first);
    first->mouseDown (mouseEvent (*first, c, leftButton, c));
    EXPECT_EQ (OrvaneNativeReadoutOverlay::getReadoutOwner(), first.get());
    hover (*second);
    EXPECT_EQ (ModulatableKnob::getActiveReadoutKnob(), first.get());
    EXPECT_EQ (overlay.getContent().badge, "BASE");

    // The base payload is cached: a value change shows 83.333 ms later, or at once when forced.
    first->setRange (0.0, 1.0);
    first->setValue (0.1, juce::dontSendNotification);
    first->updateReadout (false);
    // Whatever text is up at this moment is recorded instead of a literal: no time has passed
    // since the press, so the change to 0.1 may still be waiting.
    const auto shown = overlay.getContent().value;
    first->setValue (0.9, juce::dontSendNotification);
    clock.advance (50.0);
    first->updateReadout (false);
    EXPECT_EQ (overlay.getContent().value, shown);
    // 50 ms is below the interval of 1000 / 12 = 83.333 ms and leaves the old text; 50 + 40 = 90
    // ms is past it, so the same unforced call now shows 90%.
    clock.advance (40.0);
    first->updateReadout (false);
    EXPECT_EQ (overlay.getContent().value, "90%");
    first->setValue (0.3, juce::dontSendNotification);
    // No time passes before the release, so 30% can appear only by a forced refresh. The overlay
    // then lingers in its hold although no knob owns the readout any more.
    first->mouseUp (mouseEvent (*first, c, leftButton, c));
    EXPECT_EQ (overlay.getContent().value, "30%") << "the release shows the final value";
    EXPECT_TRUE (overlay.isInReleaseHold());
    EXPECT_EQ (ModulatableKnob::getActiveReadoutKnob(), nullptr);

    // Readouts Off: nothing shows.
    setReadoutMode (ReadoutMode::Off);
    // The release hold from the previous step would still be visible, so it is cleared before
    // checking that neither a press nor a hover shows anything.
    overlay.hideNow();
    first->mouseDown (mouseEvent (*first, c, leftButton, c));
    hover (*second);
    EXPECT_FALSE (overlay.isVisible());
    first->mouseUp (mouseEvent (*first, c, leftButton, c));
}

// Takes one knob through waiting, assignment, expiry and cancellation. The knob learns of progress
// by polling in its timer callback, so each outside change is followed by a tick before the
// checks.
TEST_F (KnobReadouts, MidiLearnWaitsForAControllerThenTellsItForASecondAndAHalf)
{
    auto knob = makeKnob (9, -1, "FILTER1_RESONANCE");
    // An unusual thumb colour proves that the MIDI readout takes its accent from the knob and not
    // from a source colour.
    knob->setColour (juce::Slider::thumbColourId, juce::Colour (0xFF123456));

    knob->handleMenuResult (MidiLearnMenuId::Learn);
    EXPECT_EQ (knob->getReadoutState(), ModulatableKnob::readoutMidiLearn);
    EXPECT_TRUE (knob->isTimerRunning());
    EXPECT_EQ (overlay.getContent().title, "MIDI LEARN");
    EXPECT_EQ (overlay.getContent().value, "FILTER1 RESONANCE");
    EXPECT_EQ (overlay.getContent().detail, juce::String (juce::CharPointer_UTF8 ("MOVE A MIDI CONTROL\xe2\x80\xa6")));
    EXPECT_EQ (overlay.getContent().badge, "WAITING");
    EXPECT_EQ (overlay.getContent().accent, juce::Colour (0xFF123456));

    clock.advance (5000.0);
    knob->timerCallback();
    EXPECT_TRUE (knob->isMidiLearnWaiting());
    EXPECT_EQ (overlay.getContent().title, "MIDI LEARN") << "waiting has no time limit";

    // CC 74 on channel 1 reaches the processor's MIDI learn intake.
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 74, 100), 0);
    // The controller passes through three stages in this order: the MIDI intake, the learn
    // manager's timer, then the knob's timer. Leaving one out would leave the knob waiting.
    processor.getMidiLearnManager()->processMidi (midi);
    processor.getMidiLearnManager()->timerCallback();
    knob->timerCallback();
    EXPECT_FALSE (knob->isMidiLearnWaiting());
    EXPECT_EQ (knob->getLearnedCc(), 74);
    EXPECT_EQ (knob->getLearnedChannel(), 1);
    EXPECT_EQ (overlay.getContent().title, "MIDI ASSIGNED");
    EXPECT_EQ (overlay.getContent().value, "CC 74 " + dot + " CH 1");
    EXPECT_EQ (overlay.getContent().detail, "FILTER1 RESONANCE");
    EXPECT_EQ (overlay.getContent().badge, "MIDI");

    // The confirmation is still up on the tick at 1500 ms and gone on the one at 1620 ms. The
    // clock counts from the assignment, not from the start of learning.
    clock.advance (1500.0);
    knob->timerCallback();
    EXPECT_TRUE (overlay.isVisible());
    clock.advance (120.0);
    knob->timerCallback();
    EXPECT_FALSE (overlay.isVisible());
    EXPECT_EQ (knob->getReadoutState(), ModulatableKnob::readoutNone);

    // Learning cancelled elsewhere: the readout goes at the next tick.
    knob->handleMenuResult (MidiLearnMenuId::ReLearn);
    ASSERT_TRUE (overlay.isVisible());
    // Cancels at the processor, behind the knob's back, so the knob has to notice by itself that
    // nothing is being learnt any more.
    processor.cancelMidiLearn();
    knob->timerCallback();
    EXPECT_FALSE (knob->isMidiLearnWaiting());
    EXPECT_FALSE (overlay.isVisible());
}

// With Write armed and a note selected, hovering shows that note's state instead of the routes:
// ready at first, then locked once a value has been written for it.
TEST_F (KnobReadouts, WriteArmedHoverTellsTheNotesLock)
{
    auto knob = makeKnob (5, -1, "OSC1_FINE");
    knob->setRange (-100.0, 100.0);
    NoteDnaInteractionService service (processor, &host);
    service.toggleWrite();
    service.setSelectedNote (60);
    // The service shows this readout in its own overlay, so the fixture's overlay is not the one
    // to settle or inspect here.
    auto& serviceOverlay = *service.getOverlay();

    hover (*knob);
    EXPECT_EQ (knob->getReadoutState(), ModulatableKnob::readoutNoteDna);
    settleHover (serviceOverlay);
    EXPECT_EQ (serviceOverlay.getContent().title, "OSC1 FINE");
    EXPECT_EQ (serviceOverlay.getContent().detail, "Ready for local Write");
    EXPECT_EQ (serviceOverlay.getContent().badge, "C3 " + dot + " READY");
    EXPECT_EQ (serviceOverlay.getContent().accent, juce::Colour (0xFFF2AC40));

    auto& gesture = service.getGesture();
    // A complete write gesture stores 25 for the selected note. If it does not begin capturing,
    // the lock checks below have nothing to test, hence the assertion.
    ASSERT_EQ (gesture.begin (knob.get(), { "OSC1_FINE" }, {}), NoteDnaWriteGesture::Capturing);
    gesture.writeValue ("OSC1_FINE", 25.0f);
    gesture.end();
    // The service must reread the note's targets after the write. The old readout is hidden as
    // well, so the next hover starts afresh and cannot pass on stale content.
    service.refreshCurrentNoteTargets();
    serviceOverlay.hideNow();

    hover (*knob);
    settleHover (serviceOverlay);
    EXPECT_EQ (serviceOverlay.getContent().detail, "NOTE DNA LOCK");
    EXPECT_EQ (serviceOverlay.getContent().badge, "C3 " + dot + " LOCK");
    // Just the number is checked, so the unit or decimals of the fine tuning text may change
    // without breaking this test.
    EXPECT_TRUE (serviceOverlay.getContent().value.contains ("25")) << serviceOverlay.getContent().value;

    knob->mouseExit (mouseEvent (*knob, {}, {}, {}));
    EXPECT_FALSE (serviceOverlay.isVisible());
    EXPECT_EQ (knob->getReadoutState(), ModulatableKnob::readoutNone);
}

// Covers the order of precedence for value texts: a custom formatter replaces the parameter's own
// text, and a knob with neither goes by its slider range.
TEST_F (KnobReadouts, ValueTextsFollowFormatterParameterTravelAndRange)
{
    auto resonance = makeKnob (9, -1, "FILTER1_RESONANCE");
    resonance->setRange (0.0, 1.0);
    EXPECT_EQ (resonance->getTextFromValue (0.25), "25%");
    resonance->setValueFormatter ([] (float v) { return "v=" + juce::String (v, 1); });
    EXPECT_EQ (resonance->getTextFromValue (0.5), "v=0.5");

    struct Case
    {
        double minimum, maximum, value;
        const char* text;
    };

    // Without a parameter or a travel: the slider range decides.
    const Case cases[] = { { -48.0, 48.0, 7.0, "+7 st" }, { 0.0, 1.0, 0.5, "50%" }, { 0.0, 10.0, 3.0, "3" }, { 0.0, 10.0, 3.25, "3.25" } };
    auto bare = makeKnob (55);

    for (const auto& c : cases)
    {
        bare->setRange (c.minimum, c.maximum);
        EXPECT_EQ (bare->formatKnobValue ((float) c.value), c.text) << c.minimum << ".." << c.maximum;
    }

    // Labels and source names.
    EXPECT_EQ (bare->getKnobLabel(), "Mod Target") << "destination 55 has no name";
    // A component name is used as the label only if it tells something; this one is treated like
    // having no name at all.
    bare->setName ("Parameter");
    EXPECT_EQ (bare->getKnobLabel(), "Mod Target") << "a generic name";
    bare->setName ("Drive");
    EXPECT_EQ (bare->getKnobLabel(), "Drive");
    EXPECT_EQ (bare->getSourceName (0), "Off");
    EXPECT_EQ (bare->getSourceName (13), "Velocity");
    // Numbers outside the known sources still give a text: a negative one yields the bare word,
    // while an unknown positive one is appended to it.
    EXPECT_EQ (bare->getSourceName (-2), "Source");
    EXPECT_EQ (bare->getSourceName (40), "Source 40");
}
