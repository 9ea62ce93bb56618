/*
 * Feeds single MIDI messages to the performance state and checks the wheel values and the two
 * 64-bit masks of held keys it keeps.
 */
#include "Processor/Midi/PerformanceMidiState.h"

#include <gtest/gtest.h>

TEST (PerformanceMidiState, TracksWheelsAndHeldKeys)
{
    PerformanceMidiState s;
    // The 14-bit wheel is scaled to 0 to 1, so 16383 gives 1.0. Channels share one value, as
    // channel 2 then sets it to 0.
    s.handle (juce::MidiMessage::pitchWheel (1, 16383));
    EXPECT_EQ (s.pitchBend.load(), 1.0f);
    s.handle (juce::MidiMessage::pitchWheel (2, 0));
    EXPECT_EQ (s.pitchBend.load(), 0.0f);

    s.handle (juce::MidiMessage::controllerEvent (1, 1, 127));
    EXPECT_EQ (s.modWheel.load(), 1.0f);
    EXPECT_EQ (s.modWheelSource.load(), 1.0f);

    // These notes sit at the edges of the masks: 63 is the top bit of the low one, and 64 is bit 0
    // of the high one.
    for (const int note : { 0, 63, 64, 127 })
        s.handle (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100));
    EXPECT_EQ (s.heldNotesLow.load(), (1ull << 0) | (1ull << 63));
    EXPECT_EQ (s.heldNotesHigh.load(), (1ull << 0) | (1ull << 63));

    // The keys went down on channel 1 and are released on channel 3, so held keys are not kept per
    // channel.
    s.handle (juce::MidiMessage::noteOn (3, 63, (juce::uint8) 0));   // velocity 0 is a release
    s.handle (juce::MidiMessage::noteOff (3, 127));
    EXPECT_FALSE (s.isNoteHeld (63));
    EXPECT_FALSE (s.isNoteHeld (127));
    EXPECT_TRUE (s.isNoteHeld (0));
    EXPECT_TRUE (s.isNoteHeld (64));
}

TEST (PerformanceMidiState, ChannelModeMessagesReleaseEveryKey)
{
    // In MIDI these are all sound off, reset all controllers and all notes off.
    for (const int controller : { 120, 121, 123 })
    {
        PerformanceMidiState s;
        s.handle (juce::MidiMessage::noteOn (1, 10, (juce::uint8) 100));
        s.handle (juce::MidiMessage::noteOn (1, 100, (juce::uint8) 100));
        s.handle (juce::MidiMessage::controllerEvent (5, controller, 0));
        EXPECT_EQ (s.heldNotesLow.load() | s.heldNotesHigh.load(), 0u) << controller;
    }

    PerformanceMidiState s;
    s.handle (juce::MidiMessage::noteOn (1, 10, (juce::uint8) 100));
    s.handle (juce::MidiMessage::controllerEvent (1, 64, 127));   // other controllers change nothing
    EXPECT_TRUE (s.isNoteHeld (10));
}
