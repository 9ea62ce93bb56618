#include "KeyboardMidiQueue.h"

KeyboardMidiQueue::KeyboardMidiQueue (size_t reserve) : reserveBytes (reserve)
{
    pending.ensureSize (reserveBytes);
}

bool KeyboardMidiQueue::add (const juce::MidiMessage& message)
{
    // The audio thread merges this buffer into its reserved block buffer, so it must never
    // outgrow that reserve; releases always get through so that no note is left sounding.
    const auto isRelease = message.isNoteOff() || message.isAllNotesOff() || message.isAllSoundOff()
                           || message.isResetAllControllers();
    const juce::ScopedLock sl (lock);

    if (! isRelease && (size_t) pending.data.size() + (size_t) message.getRawDataSize() + 6 > reserveBytes / 2)
        return false;

    pending.addEvent (message, 0);
    return true;
}

void KeyboardMidiQueue::prepare()
{
    merged.ensureSize (reserveBytes);
}

juce::MidiBuffer& KeyboardMidiQueue::takeMerged (juce::MidiBuffer& hostMidi, int numSamples) noexcept
{
    const juce::ScopedTryLock sl (lock);

    if (! sl.isLocked() || pending.isEmpty())
        return hostMidi;

    merged.clear();
    merged.addEvents (hostMidi, 0, -1, 0);
    merged.addEvents (pending, 0, numSamples, 0);
    pending.clear();
    return merged;
}
