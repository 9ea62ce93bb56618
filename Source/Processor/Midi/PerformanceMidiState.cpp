/*
 * Decodes raw MIDI bytes into atomics with the channel bits masked off, so all 16 channels share
 * one state and a note-off on one channel releases a key held on another.
 */
#include "PerformanceMidiState.h"

namespace
{
constexpr int modWheelController = 1;
constexpr int allSoundOff = 120, resetAllControllers = 121, allNotesOff = 123;

std::atomic<uint64_t>& maskFor (PerformanceMidiState& s, int note) noexcept
{
    return note < 64 ? s.heldNotesLow : s.heldNotesHigh;
}

uint64_t bitFor (int note) noexcept { return (uint64_t) 1 << (note & 63); }
} // namespace

void PerformanceMidiState::handle (const juce::uint8* data, int numBytes) noexcept
{
    // Guards the reads of data[1] and data[2]; two-byte messages such as program change end here.
    if (numBytes < 3)
        return;

    const int status = data[0] & 0xF0;
    const int data1 = data[1] & 0x7F;
    const int data2 = data[2] & 0x7F;

    if (status == 0xE0)
    {
        pitchBend.store (juce::jlimit (0.0f, 1.0f, (float) (data2 * 128 + data1) / 16383.0f));
        return;
    }

    if (status == 0xB0 && data1 == modWheelController)
    {
        const auto value = juce::jlimit (0.0f, 1.0f, (float) data2 / 127.0f);
        modWheel.store (value);
        modWheelSource.store (value);
        return;
    }

    if (status == 0x90 && data2 > 0)
    {
        maskFor (*this, data1).fetch_or (bitFor (data1));
        return;
    }

    // A note-on with velocity 0 gets past the branch above and counts as a release here.
    if (status == 0x80 || status == 0x90)
    {
        maskFor (*this, data1).fetch_and (~bitFor (data1));
        return;
    }

    if (status == 0xB0 && (data1 == allNotesOff || data1 == allSoundOff || data1 == resetAllControllers))
        clearHeldNotes();
}

void PerformanceMidiState::noteOnSeen (int noteNumber) noexcept
{
    // Stored before the count, so a reader that sees the new count finds this note or a later one.
    lastNoteOn.store (noteNumber);
    noteOnCount.fetch_add (1);
}

void PerformanceMidiState::clearHeldNotes() noexcept
{
    heldNotesLow.store (0);
    heldNotesHigh.store (0);
}

bool PerformanceMidiState::isNoteHeld (int noteNumber) const noexcept
{
    // Without this check note 128 would wrap to bit 0 and report the state of note 64.
    if (noteNumber < 0 || noteNumber > 127)
        return false;

    const auto& mask = noteNumber < 64 ? heldNotesLow : heldNotesHigh;
    return (mask.load() & bitFor (noteNumber)) != 0;
}
