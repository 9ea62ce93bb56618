#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstddef>

/*  The on-screen keyboard's way into the processing block.

    The message thread queues messages; the next block merges them, at its start, with the
    host's MIDI into a buffer sized beforehand, so the block never allocates. While blocks do
    not run the queue is bounded to half of the block's MIDI reserve: past that, pitch bends,
    controllers and note-ons are refused, note-offs and the all-notes controllers never are, so
    no note is left sounding.
*/
class KeyboardMidiQueue
{
public:
    /** The MIDI storage of the queue and of the merged buffer, in bytes. */
    explicit KeyboardMidiQueue (size_t reserveBytes);

    /** Queues a message for the next block; false when it was refused. Message thread. */
    bool add (const juce::MidiMessage& message);

    /** Sizes the merged buffer. While processing is stopped. */
    void prepare();

    /** The block's MIDI: hostMidi alone, or, when the queue holds messages and its lock is free,
        hostMidi with the queue's messages merged in (the queue is then empty; when the lock is
        busy the messages wait for the next block). Audio thread.
    */
    juce::MidiBuffer& takeMerged (juce::MidiBuffer& hostMidi, int numSamples) noexcept;

private:
    const size_t reserveBytes;
    juce::CriticalSection lock;
    juce::MidiBuffer pending;   // guarded by lock
    juce::MidiBuffer merged;

    JUCE_DECLARE_NON_COPYABLE (KeyboardMidiQueue)
};
