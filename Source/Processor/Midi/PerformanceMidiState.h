#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <cstdint>

/*  What the performance controls show: pitch bend, mod wheel and the held keys.

    The processing block feeds it every message of the block (host MIDI merged with the
    on-screen keyboard's); the on-screen keyboard also feeds it directly on the message
    thread. Every field is an atomic, and the held-key masks change by atomic or/and, so
    both writers can run at once.
*/
class PerformanceMidiState
{
public:
    /** Applies one MIDI message. Any thread; never blocks. */
    void handle (const juce::uint8* data, int numBytes) noexcept;
    void handle (const juce::MidiMessage& message) noexcept { handle (message.getRawData(), message.getRawDataSize()); }

    /** Counts a host note-on for the Note DNA interaction service. Audio thread. */
    void noteOnSeen (int noteNumber) noexcept;

    /** Releases every held key in the masks. */
    void clearHeldNotes() noexcept;

    bool isNoteHeld (int noteNumber) const noexcept;

    std::atomic<float> pitchBend { 0.5f };         // 0..1, the 14-bit wheel / 16383
    std::atomic<float> modWheel { 0.0f };          // 0..1, controller 1 / 127 (display copy)
    std::atomic<float> modWheelSource { 0.0f };    // 0..1, what the modulation matrix reads
    std::atomic<uint64_t> heldNotesLow { 0 };      // bit n: note n held, n = 0..63
    std::atomic<uint64_t> heldNotesHigh { 0 };     // bit n - 64: note n held, n = 64..127
    std::atomic<int32_t> lastNoteOn { -1 };
    std::atomic<int64_t> noteOnCount { 0 };
};
