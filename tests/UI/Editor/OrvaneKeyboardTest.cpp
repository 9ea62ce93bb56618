/*
 * Drives the on-screen keyboard with synthetic mouse events and a hand-set clock, and checks the
 * MIDI it sends, the glow levels of its keys, its repaints and its painted pixels. Most tests
 * share one fixture, in which a gesture runs press, drag, release, and takeSent then turns the
 * captured messages into text and empties the capture. The same gestures also reach a real
 * processor, so tests can check held notes, macro values and rendered audio as well. Glow levels
 * move only when a test calls tick, which makes fades countable. The painting tests put the
 * keyboard in a skinned parent and compare pixel colours.
 */
#include "Processor/CopperWrenAudioProcessor.h"
#include "UI/Editor/OrvaneKeyboard.h"
#include "UI/Foundation/CustomLookAndFeel.h"
#include "UI/Foundation/MouseEvents.h"
#include "UI/Foundation/NoteDnaInteractionService.h"
#include "UI/Foundation/RenderProbe.h"
#include "UI/Foundation/RepaintCounter.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using orvane::test::leftButton;
using orvane::test::mouseEvent;

/** A keyboard 780 x 100: a 60 px control strip and 36 white keys 20 px wide. Key i plays note
    24 + i; white key C1 (index 0) spans x 60..80, its C sharp (index 1) x 73.5..86.5, 58 high.
*/
struct KeyboardFixture : ::testing::Test
{
    CopperWrenAudioProcessor processor;
    std::vector<juce::MidiMessage> sent;
    // Milliseconds, read by the keyboard through its clock callback. Tests move it by hand, so
    // timed effects do not depend on how fast the test runs.
    double now = 5000.0;
    // Held by pointer so that a test can destroy the keyboard in the middle of a gesture. It is
    // declared after the processor, the message list and the time because it uses all three:
    // members die in reverse order, so a note-off sent from its destructor still finds them alive.
    std::unique_ptr<OrvaneKeyboard> keyboard;

    KeyboardFixture()
    {
        keyboard = std::make_unique<OrvaneKeyboard> (processor);
        keyboard->clock = [this] { return now; };
        keyboard->onMidiSent = [this] (const juce::MidiMessage& m) { sent.push_back (m); };
        keyboard->setBounds (0, 0, 780, 100);
        keyboard->setVisible (true);
    }

    void press (juce::Point<float> p, juce::ModifierKeys mods = leftButton)
    {
        // Kept because JUCE mouse events carry the position of the mouse-down. Drags and releases
        // must report the same one, or the distance dragged would be measured from the wrong
        // point.
        pressedAt = p;
        keyboard->mouseDown (mouseEvent (*keyboard, p, mods, p));
    }

    void drag (juce::Point<float> p) { keyboard->mouseDrag (mouseEvent (*keyboard, p, leftButton, pressedAt)); }
    // The modifiers are empty because the button is already up when a release arrives.
    void release (juce::Point<float> p) { keyboard->mouseUp (mouseEvent (*keyboard, p, {}, pressedAt)); }

    /** The sent messages as short text: "on 24 127", "off 24", "bend 8192", "cc1 64". */
    juce::StringArray takeSent()
    {
        juce::StringArray out;

        for (const auto& m : sent)
        {
            // JUCE does not count a note-on of velocity 0 as a note-on, so such a message would be
            // listed as "off". Kinds not named here add no text, yet their channel is still
            // checked below.
            if (m.isNoteOn())
                out.add ("on " + juce::String (m.getNoteNumber()) + " " + juce::String (m.getVelocity()));
            else if (m.isNoteOff())
                out.add ("off " + juce::String (m.getNoteNumber()));
            else if (m.isPitchWheel())
                out.add ("bend " + juce::String (m.getPitchWheelValue()));
            else if (m.isController())
                out.add ("cc" + juce::String (m.getControllerNumber()) + " " + juce::String (m.getControllerValue()));

            EXPECT_EQ (m.getChannel(), 1);
        }

        // Emptying the list makes each call report only what was sent since the call before.
        sent.clear();
        return out;
    }

    juce::Point<float> pressedAt;
};

//==============================================================================
TEST_F (KeyboardFixture, KeysAreLaidOutFromTheControlStripAndBlackKeysWinTheirBoundaries)
{
    // White keys follow the strip at 60 + 20 n. Key 60 is the C five octaves up, with 35 white
    // keys before it: 60 + 35 * 20 = 760.
    EXPECT_EQ (keyboard->getKey (0).bounds, juce::Rectangle<float> (60.0f, 0.0f, 20.0f, 100.0f));
    // Centred on the edge between C and D at x 80: 80 - 13 / 2 = 73.5.
    EXPECT_EQ (keyboard->getKey (1).bounds, juce::Rectangle<float> (73.5f, 0.0f, 13.0f, 58.0f));
    EXPECT_EQ (keyboard->getKey (60).bounds, juce::Rectangle<float> (760.0f, 0.0f, 20.0f, 100.0f));
    EXPECT_TRUE (keyboard->getKey (0).root && keyboard->getKey (12).root && ! keyboard->getKey (1).root);
    EXPECT_EQ (keyboard->getPitchStripArea(), juce::Rectangle<float> (4.0f, 39.0f, 24.0f, 53.0f));
    EXPECT_EQ (keyboard->getModulationStripArea(), juce::Rectangle<float> (32.0f, 39.0f, 24.0f, 53.0f));

    struct Hit { float x, y; int key; };

    // The black key takes hits a little outside its drawn bounds: 71.6 already belongs to C sharp,
    // which is drawn from 73.5, while 71.4 is still C. Below its 58 px height the white keys take
    // over, and x 80, the shared edge, goes to D on the right. The control strip gives -1.
    for (const auto& h : { Hit { 80.0f, 10.0f, 1 }, Hit { 71.6f, 10.0f, 1 }, Hit { 71.4f, 10.0f, 0 }, Hit { 80.0f, 70.0f, 2 },
                           Hit { 70.0f, 70.0f, 0 }, Hit { 30.0f, 70.0f, -1 }, Hit { 779.9f, 99.9f, 60 } })
        EXPECT_EQ (keyboard->keyIndexAt ({ h.x, h.y }), h.key) << h.x << ", " << h.y;

    // The white key outline stands 1 px in and cuts its bottom corners by 3 px.
    const auto& c = keyboard->getKey (0).shape;
    EXPECT_TRUE (c.contains (62.0f, 50.0f));
    EXPECT_FALSE (c.contains (60.5f, 50.0f));
    EXPECT_FALSE (c.contains (61.5f, 99.5f));

    // Narrower than the control strip: no key is laid out on a fresh keyboard.
    OrvaneKeyboard narrow (processor);
    narrow.setBounds (0, 0, 50, 100);
    EXPECT_EQ (narrow.keyIndexAt ({ 10.0f, 50.0f }), -1);
    EXPECT_EQ (narrow.keyIndexAt ({ 45.0f, 90.0f }), -1);
}

TEST_F (KeyboardFixture, PressDragAndReleasePlayVelocity127AndRetriggerOnlyAfterNinePixels)
{
    // x 75 lies within C sharp's width, but y 90 is below its lower end, so C is played.
    press ({ 75.0f, 90.0f });
    EXPECT_EQ (takeSent().joinIntoString ("|"), "on 24 127");
    EXPECT_TRUE (processor.getPerformanceMidiState().isNoteHeld (24));
    EXPECT_EQ (keyboard->getPressedKey(), 0);
    EXPECT_FLOAT_EQ (keyboard->getKey (0).pressGlow, 1.0f);

    // Onto D 6 px from the press: nothing at all; at 9.5 px: D retriggers.
    drag ({ 81.0f, 90.0f });
    EXPECT_EQ (takeSent().size(), 0);
    EXPECT_EQ (keyboard->getPressedKey(), 0);
    drag ({ 84.5f, 90.0f });
    EXPECT_EQ (takeSent().joinIntoString ("|"), "off 24|on 26 127");

    release ({ 84.5f, 90.0f });
    EXPECT_EQ (takeSent().joinIntoString ("|"), "off 26");
    EXPECT_FALSE (processor.getPerformanceMidiState().isNoteHeld (26));
    EXPECT_EQ (keyboard->getPressedKey(), -1);

    // Every position of a key plays at full velocity.
    press ({ 700.0f, 2.0f });
    release ({ 700.0f, 2.0f });
    // Entry 0 is the note-on; the note-off follows it in the same list.
    EXPECT_TRUE (takeSent()[0].endsWith (" 127"));
}

TEST_F (KeyboardFixture, PitchStripSpringsBackOnceAndTheModulationStripStays)
{
    // The top of the strip is 1 and gives 16383. A quarter of the way down is 0.75, and 0.75 *
    // 16383 = 12287.25 gives 12287. The release ignores its own position and returns to the
    // centre, 8192.
    press ({ 10.0f, 39.0f });
    drag ({ 10.0f, 39.0f + 53.0f * 0.25f });
    drag ({ 10.0f, 39.0f + 53.0f * 0.25f });   // the same value is not sent twice
    release ({ 10.0f, 50.0f });
    EXPECT_EQ (takeSent().joinIntoString ("|"), "bend 16383|bend 12287|bend 8192");
    EXPECT_FLOAT_EQ (keyboard->getPitchValue(), 0.5f);

    // So close to the bottom the value is 0.1 / 53, which rounds to controller value 0. That is
    // where the wheel already stands, so the press sends nothing and the only message comes from
    // the drag: 0.5 * 127 = 63.5, sent as 64.
    press ({ 40.0f, 91.9f });
    drag ({ 40.0f, 39.0f + 53.0f * 0.5f });
    release ({ 40.0f, 60.0f });
    EXPECT_EQ (takeSent().joinIntoString ("|"), "cc1 64");
    EXPECT_FLOAT_EQ (keyboard->getModulationValue(), 0.5f);
    // The processor holds the value as rounded for MIDI, 64 / 127, while the keyboard keeps the
    // exact 0.5.
    EXPECT_FLOAT_EQ (processor.getPerformanceMidiState().modWheel.load(), 64.0f / 127.0f);
}

TEST_F (KeyboardFixture, ExpressionDragDrivesTheChosenMacroAndTheTargetLivesInTheState)
{
    auto* macro3 = processor.getValueTreeState().getParameter ("MACRO3");
    macro3->setValueNotifyingHost (0.2f);

    keyboard->applyExpressionTargetChoice (0);     // a dismissed menu changes nothing
    EXPECT_EQ (keyboard->getExpressionTarget(), -1);
    // Choice 1 is "Off", stored as -1, and 102 picks macro index 2, the parameter MACRO3. The
    // index is what the state property holds.
    keyboard->applyExpressionTargetChoice (102);
    EXPECT_EQ (keyboard->getExpressionTarget(), 2);
    EXPECT_EQ ((int) processor.getValueTreeState().state.getProperty ("orvaneKeyboardExpressionTargetMacro"), 2);
    EXPECT_FLOAT_EQ (keyboard->getExpressionValue(), 0.2f);

    // 50 px up is half the range, from the macro's value at the press.
    press ({ 70.0f, 90.0f });
    drag ({ 70.0f, 40.0f });
    EXPECT_NEAR (macro3->getValue(), 0.7f, 1e-6f);
    EXPECT_NEAR (keyboard->getKey (0).expression, 0.7f, 1e-6f);

    // A change of 0.001 or less is not written.
    macro3->setValueNotifyingHost (0.7005f);
    // The pointer has not moved, so the drag asks for 0.7 again. The macro stands only 0.0005 away
    // and keeps its 0.7005.
    drag ({ 70.0f, 40.0f });
    EXPECT_NEAR (macro3->getValue(), 0.7005f, 1e-6f);
    release ({ 70.0f, 40.0f });
    EXPECT_FLOAT_EQ (keyboard->getKey (0).expression, 0.0f);

    // "Off" keeps the value where it was; a stored target comes back with a change broadcast.
    keyboard->applyExpressionTargetChoice (1);
    EXPECT_EQ (keyboard->getExpressionTarget(), -1);
    // The keyboard's own last value remains, not the 0.7005 that was set on the macro directly.
    EXPECT_NEAR (keyboard->getExpressionValue(), 0.7f, 1e-6f);
    EXPECT_EQ ((int) processor.getValueTreeState().state.getProperty ("orvaneKeyboardExpressionTargetMacro"), -1);

    // Stored values are limited to the range from -1, off, to 7, the last macro: 12 loads as 7 and
    // -4 as -1. The order matters, as the last pair leaves the target off and the menu check below
    // expects "Off" to be ticked.
    for (const auto& [stored, loaded] : { std::pair { 5, 5 }, std::pair { 12, 7 }, std::pair { -4, -1 } })
    {
        processor.getValueTreeState().state.setProperty ("orvaneKeyboardExpressionTargetMacro", stored, nullptr);
        keyboard->changeListenerCallback (&processor);
        EXPECT_EQ (keyboard->getExpressionTarget(), loaded) << stored;
    }

    // The menu: one submenu with Off and the eight macros, the target ticked.
    const auto menu = keyboard->buildExpressionTargetMenu();
    juce::StringArray ticked;
    int items = 0;

    // The second argument makes the iterator descend into submenus. The entry that opens the
    // submenu has item ID 0 and is left out of the count, which leaves "Off" and eight macros.
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
    {
        if (it.getItem().itemID != 0)
            ++items;

        if (it.getItem().isTicked)
            ticked.add (it.getItem().text);
    }

    EXPECT_EQ (items, 9);
    EXPECT_EQ (ticked.joinIntoString ("|"), "Off");
}

TEST_F (KeyboardFixture, NoteDnaWriteSelectsThePressedNoteAndAnAltClickOnlySelects)
{
    NoteDnaInteractionService service (processor, keyboard.get());
    keyboard->setNoteDnaService (&service);
    service.toggleWrite();
    ASSERT_NE (service.writeState, NoteDnaInteractionService::Off);

    // x 90 is in the second white key, D, which is key 2 and note 26. With Alt held the note is
    // selected and its key glows faintly, but no MIDI goes out.
    press ({ 90.0f, 90.0f }, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier));
    EXPECT_EQ (service.selectedNote, 26);
    EXPECT_EQ (takeSent().size(), 0);
    EXPECT_FLOAT_EQ (keyboard->getKey (2).pressGlow, 0.15f);

    press ({ 110.0f, 90.0f });
    EXPECT_EQ (service.selectedNote, 28);
    EXPECT_EQ (takeSent().joinIntoString ("|"), "on 28 127");
    release ({ 110.0f, 90.0f });
    service.disarm (true);
    // The service is local to this test and the keyboard outlives it, so the keyboard must drop
    // its pointer before the service is destroyed.
    keyboard->setNoteDnaService (nullptr);
}

TEST_F (KeyboardFixture, HidingOrDestroyingTheKeyboardMidGestureLeavesNoNoteSoundingAndNoBend)
{
    press ({ 70.0f, 90.0f });
    keyboard->setVisible (false);
    EXPECT_EQ (takeSent().joinIntoString ("|"), "on 24 127|off 24");
    EXPECT_FALSE (processor.getPerformanceMidiState().isNoteHeld (24));

    keyboard->setVisible (true);
    press ({ 10.0f, 45.0f });
    keyboard->setVisible (false);
    // The press at y 45 gives 1 - 6 / 53 = 0.8868, and times 16383 that is 14528. Hiding the
    // keyboard then sends the centre value, just as a release would.
    EXPECT_EQ (takeSent().joinIntoString ("|"), "bend 14528|bend 8192");

    keyboard->setVisible (true);
    press ({ 70.0f, 90.0f });
    // Destruction must end the note by itself, since no release will arrive.
    keyboard.reset();
    EXPECT_EQ (takeSent().joinIntoString ("|"), "on 24 127|off 24");
    EXPECT_FALSE (processor.getPerformanceMidiState().isNoteHeld (24));
}

TEST_F (KeyboardFixture, AClickedKeySoundsInTheNextBlockAndItsReleaseEndsTheNote)
{
    constexpr int blockSize = 512;
    processor.prepareToPlay (48000.0, blockSize);
    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;

    // Returns the mean level of the left channel over the given number of blocks. Audio and MIDI
    // buffers are cleared before each block, so a note can only come from the keyboard's own queue
    // and not from the host's MIDI.
    auto renderRms = [&] (int blocks)
    {
        double sum = 0.0;

        for (int i = 0; i < blocks; ++i)
        {
            block.clear();
            midi.clear();
            processor.processBlock (block, midi);
            sum += block.getRMSLevel (0, 0, blockSize);
        }

        return sum / blocks;
    };

    // Silence first, so that the level measured after the press is known to come from the clicked
    // key.
    EXPECT_LT (renderRms (2), 1e-6);
    press ({ 330.0f, 90.0f });   // B2, note 47
    EXPECT_GT (renderRms (8), 1e-3);
    release ({ 330.0f, 90.0f });
    renderRms (200);             // about two seconds for the release to end
    EXPECT_LT (renderRms (2), 1e-4);
    processor.releaseResources();
}

TEST (KeyboardMidiHandOff, AFullQueueRefusesBendsAndNoteOnsButNeverReleases)
{
    CopperWrenAudioProcessor processor;
    int accepted = 0;

    // The remainder keeps the bend within its 14-bit range of 0 to 16383. The cap ends the loop
    // even if the queue never refused a message, and the check below would then fail.
    while (processor.getKeyboardMidi().add (juce::MidiMessage::pitchWheel (1, accepted % 16384)) && accepted < 100000)
        ++accepted;

    EXPECT_GT (accepted, 1000);
    EXPECT_LT (accepted, 100000);
    EXPECT_FALSE (processor.getKeyboardMidi().add (juce::MidiMessage::controllerEvent (1, 1, 3)));
    EXPECT_FALSE (processor.getKeyboardMidi().add (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100)));
    // Releases must get through a full queue, or a note already sounding would hang.
    EXPECT_TRUE (processor.getKeyboardMidi().add (juce::MidiMessage::noteOff (1, 60)));
    EXPECT_TRUE (processor.getKeyboardMidi().add (juce::MidiMessage::allNotesOff (1)));

    // A block drains the queue, and the keyboard plays again.
    processor.prepareToPlay (48000.0, 256);
    juce::AudioBuffer<float> block (2, 256);
    juce::MidiBuffer midi;
    processor.processBlock (block, midi);
    EXPECT_TRUE (processor.getKeyboardMidi().add (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100)));
    processor.releaseResources();
}

//==============================================================================
TEST_F (KeyboardFixture, HeldNotesFromAnySourceGlowAndFadeAndArpeggiatedNotesFlashFor260Milliseconds)
{
    // This note enters through the processor and not through the mouse. Note 60 is key 60 - 24 =
    // 36.
    processor.handlePerformanceMidi (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 90));
    keyboard->tick();
    EXPECT_FLOAT_EQ (keyboard->getKey (36).heldLevel, 1.0f);

    processor.handlePerformanceMidi (juce::MidiMessage::noteOff (1, 60));
    int ticks = 0;

    while (keyboard->getKey (36).heldLevel > 0.0f && ticks < 200)
    {
        keyboard->tick();
        ++ticks;
    }

    // 0.9 to the power 65 is about 0.00106 and to the power 66 about 0.00096, so the level first
    // falls below 0.001 on tick 66.
    EXPECT_EQ (ticks, 67) << "0.9 a tick: 66 ticks to 0.001, the next one clears it";

    // Run the arpeggiator on a held key until steps fire, then read their telemetry.
    processor.getValueTreeState().getParameter ("ARP_ON")->setValueNotifyingHost (1.0f);
    // A block of 480 samples at 48 kHz lasts 10 ms, so the 100 blocks below run for one second.
    processor.prepareToPlay (48000.0, 480);
    press ({ 310.0f, 90.0f });   // A2, note 45
    juce::AudioBuffer<float> block (2, 480);
    juce::MidiBuffer midi;

    for (int i = 0; i < 100; ++i)
        processor.processBlock (block, midi);

    const auto& arp = processor.getArpeggiator();
    int latest = -1;

    // A trigger time of 0 marks a step that has not fired. The newest step is taken because an
    // older one on the same key would already be further past its flash.
    for (int step = 0; step < 16; ++step)
        if (arp.getLastTriggerTime (step) > 0.0 && (latest < 0 || arp.getLastTriggerTime (step) > arp.getLastTriggerTime (latest)))
            latest = step;

    ASSERT_GE (latest, 0) << "the arpeggiator fired no step";
    const auto note = arp.getLastStepNote (latest);
    ASSERT_TRUE (note >= 24 && note <= 84);
    const auto key = note - 24;

    // Trigger times are in seconds and the clock is in milliseconds. 250 ms is inside the 260 ms
    // flash, and the 20 ms added below makes 270, which is past it.
    now = arp.getLastTriggerTime (latest) * 1000.0 + 250.0;
    keyboard->getKey (key).flashGlow = 0.0f;
    keyboard->tick();
    EXPECT_FLOAT_EQ (keyboard->getKey (key).flashGlow, 1.0f);

    now += 20.0;
    // Cleared again so that the fading rest of the first flash cannot be mistaken for a new one.
    keyboard->getKey (key).flashGlow = 0.0f;
    keyboard->tick();
    EXPECT_FLOAT_EQ (keyboard->getKey (key).flashGlow, 0.0f);

    // A held key breathes with the amplitude envelope: never below 0.4.
    EXPECT_GE (keyboard->getKey (keyboard->getPressedKey()).pressGlow, 0.4f);
    release ({ 310.0f, 90.0f });
    processor.releaseResources();
}

TEST_F (KeyboardFixture, DarkKeysRepaintNothingAndLetTheTimerWatchSlowlyUntilANoteOrAPress)
{
    orvane::test::RepaintCounter repaints (*keyboard);

    EXPECT_FALSE (keyboard->tick());
    EXPECT_FALSE (keyboard->tick());
    EXPECT_EQ (repaints.take(), 0);

    processor.handlePerformanceMidi (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 90));
    EXPECT_TRUE (keyboard->tick());
    EXPECT_GT (repaints.take(), 0);
    const auto keyArea = keyboard->getKey (36).bounds.getSmallestIntegerContainer().expanded (1);
    EXPECT_TRUE (keyArea.contains (repaints.takeAreas().getBounds())) << "only the lit key is painted";

    // A note that stays held keeps the fast ticks and paints nothing more.
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE (keyboard->tick());

    EXPECT_EQ (repaints.take(), 0);

    processor.handlePerformanceMidi (juce::MidiMessage::noteOff (1, 60));
    // Starts at 1 because the loop does not count the tick that returns false and ends it.
    int ticks = 1;

    while (keyboard->tick() && ticks < 200)
        ++ticks;

    EXPECT_EQ (ticks, 67) << "66 ticks of the fade, the 67th finds the key dark";
    // Discards the repaints of the fade, so the next count covers a single tick on dark keys.
    repaints.take();
    EXPECT_FALSE (keyboard->tick());
    EXPECT_EQ (repaints.take(), 0);

    press ({ 70.0f, 90.0f });
    EXPECT_TRUE (keyboard->tick()) << "a pressed key glows";
    release ({ 70.0f, 90.0f });
}

//==============================================================================
/** The keyboard inside a skinned parent. */
struct KeyboardPaintingFixture : KeyboardFixture
{
    CustomLookAndFeel lookAndFeel;
    juce::Component host;

    void skin (const char* id)
    {
        // The id must be one that findSkin knows, as the result is dereferenced at once.
        lookAndFeel.applySkin (*findSkin (id));
        host.setLookAndFeel (&lookAndFeel);
        host.setBounds (0, 0, 780, 100);
        host.addAndMakeVisible (*keyboard);
    }

    ~KeyboardPaintingFixture() override
    {
        // The keyboard belongs to the base fixture and outlives the host, so it is taken out
        // first. The host then lets go of the look and feel, which JUCE requires before a look and
        // feel is destroyed.
        host.removeAllChildren();
        host.setLookAndFeel (nullptr);
    }
};

TEST_F (KeyboardPaintingFixture, HeldFlashedAndExpressiveKeysRootMarksAndStripsShowInDarkAndLightSkins)
{
    using orvane::test::colourDistance;

    for (const auto* id : { "orvane.black", "orvane.albino" })
    {
        skin (id);

        // The same keyboard is painted once per skin, so levels left by the previous round are
        // cleared.
        for (int i = 0; i < OrvaneKeyboard::numKeys; ++i)
        {
            auto& key = keyboard->getKey (i);
            key.pressGlow = key.flashGlow = key.heldLevel = key.expression = 0.0f;
        }

        // Levels are set directly and tick is not called before painting, so none of them has
        // faded in the picture.
        keyboard->getKey (2).heldLevel = 1.0f;    // D1, white
        keyboard->getKey (4).flashGlow = 1.0f;    // E1, white
        keyboard->getKey (5).expression = 0.5f;   // F1, white
        keyboard->getKey (10).heldLevel = 1.0f;   // A sharp 1, black
        keyboard->setStripValues (1.0f, 0.0f);
        const auto image = orvane::test::renderComponent (host);

        auto at = [&] (float x, float y) { return image.getPixelAt (juce::roundToInt (x), juce::roundToInt (y)); };
        const auto idleLow = at (270.0f, 85.0f);    // F2, an idle white key
        // x 270 is the middle of F2, clear of the black key that starts at 273.5, so both samples
        // show a bare white key.
        const auto idleHigh = at (270.0f, 30.0f);

        EXPECT_GT (colourDistance (at (90.0f, 85.0f), idleLow), 30) << id << ": held glow";
        EXPECT_GT (colourDistance (at (110.0f, 85.0f), idleLow), 30) << id << ": arpeggiator flash";
        // At 0.5 the bar fills the lower half of the key: y 85 is inside it and y 30 above it.
        EXPECT_GT (colourDistance (at (130.0f, 85.0f), idleLow), 20) << id << ": expression bar";
        EXPECT_LT (colourDistance (at (130.0f, 30.0f), idleHigh), 8) << id << ": nothing above the bar";

        // The held black key's halo spills past its edges onto the white keys.
        const auto blackRight = keyboard->getKey (10).bounds.getRight();
        // An idle black key gives the reference. Both samples lie 2 px right of a black key, on
        // the white key beside it, so only the halo can make them differ.
        const auto idleBlackRight = keyboard->getKey (8).bounds.getRight();   // G sharp 1
        EXPECT_GT (colourDistance (at (blackRight + 2.0f, 30.0f), at (idleBlackRight + 2.0f, 30.0f)), 20) << id;

        // Root marks: the bottom rows of a C differ from those of an idle D; none on a black key.
        EXPECT_GT (colourDistance (at (210.0f, 98.0f), at (230.0f, 98.0f)), 20) << id;

        // A pitch strip at the top lights its upper half only.
        const auto strip = keyboard->getPitchStripArea();
        // The strip has 20 segments, 53 / 20 = 2.65 px apart.
        const auto pitch = strip.getHeight() / 20.0f;
        // Segments count from the bottom, and the sample is taken at the middle of one. Segment 12
        // is above the centre and lit by the upward bend; 2 and 5 are below it and stay alike.
        auto segment = [&] (int i) { return at (strip.getX() + 5.0f, strip.getBottom() - ((float) i + 0.5f) * pitch); };
        EXPECT_GT (colourDistance (segment (12), segment (2)), 15) << id;   // segments under 1 px high here
        EXPECT_LT (colourDistance (segment (2), segment (5)), 8) << id;
        // Detaches the keyboard so that the next skin is applied to an empty host.
        host.removeAllChildren();
    }
}
} // namespace
