#include "Synth.h"

namespace
{
bool isMidiChannel (int channel) noexcept { return channel >= 1 && channel <= 16; }

void setOrigin (juce::SynthesiserVoice* voice, const GlideOrigin& origin) noexcept
{
    if (auto* target = dynamic_cast<GlideOriginTarget*> (voice))
        target->setGlideOrigin (origin);
}
} // namespace

Synth::Synth() = default;

juce::SynthesiserVoice* Synth::findActiveVoice (int midiChannel, int midiNoteNumber) const noexcept
{
    for (auto* voice : voices)
        if (voice->isVoiceActive() && voice->getCurrentlyPlayingNote() == midiNoteNumber && voice->isPlayingChannel (midiChannel))
            return voice;

    return nullptr;
}

void Synth::clearGlideOrigins() noexcept
{
    for (auto* voice : voices)
        setOrigin (voice, {});
}

void Synth::noteOn (int midiChannel, int midiNoteNumber, float velocity)
{
    // MIDI input only ever carries channels 1..16; JUCE's voice start reads the channel's
    // pitch-wheel position from a 16-entry table, so any other channel is refused here.
    if (! isMidiChannel (midiChannel))
        return;

    const juce::ScopedLock sl (lock);

    const auto& last = lastNotePerChannel[(size_t) (midiChannel - 1)];
    const GlideOrigin origin { last.valid, last.note, midiChannel };

    juce::SynthesiserVoice* result = nullptr;

    if (auto* playing = findActiveVoice (midiChannel, midiNoteNumber))
    {
        setOrigin (playing, origin);

        // A restart is a new key press: the voice must count as held and follow the channel's
        // pedal, or a later pedal release would cut a note whose key is still down.
        playing->setKeyDown (true);
        playing->setSustainPedalDown (sustainDown[(size_t) midiChannel]);
        playing->startNote (midiNoteNumber, velocity, nullptr, lastPitchWheelValues[midiChannel - 1]);
        setOrigin (playing, {});

        if (! (playing->isVoiceActive() && playing->getCurrentlyPlayingNote() == midiNoteNumber
               && playing->isPlayingChannel (midiChannel)))
            return;

        result = playing;
    }
    else
    {
        for (auto* voice : voices)
            setOrigin (voice, origin);

        juce::Synthesiser::noteOn (midiChannel, midiNoteNumber, velocity);
        clearGlideOrigins();

        result = findActiveVoice (midiChannel, midiNoteNumber);
        if (result == nullptr)
            return;
    }

    lastNotePerChannel[(size_t) (midiChannel - 1)] = { true, (float) midiNoteNumber };
    lastStartedVoice = result;
}

void Synth::allNotesOff (int midiChannel, bool allowTailOff)
{
    {
        const juce::ScopedLock sl (lock);
        juce::Synthesiser::allNotesOff (midiChannel, allowTailOff);
        sustainDown.reset();
    }

    clearGlideOrigins();

    if (midiChannel <= 0)
        for (auto& last : lastNotePerChannel)
            last = {};
    else if (isMidiChannel (midiChannel))
        lastNotePerChannel[(size_t) (midiChannel - 1)] = {};
}

void Synth::handleSustainPedal (int midiChannel, bool isDown)
{
    const juce::ScopedLock sl (lock);

    if (isMidiChannel (midiChannel))
        sustainDown[(size_t) midiChannel] = isDown;

    juce::Synthesiser::handleSustainPedal (midiChannel, isDown);
}
