/*
 * Turns a block's MIDI events into voice starts, stops and renders, cutting the block at event
 * positions. Events pass through JUCE's handleMidiEvent, which calls back into the overrides here;
 * a note-on either restarts a matching voice or goes through startNewVoice, findFreeVoice and,
 * when no voice is idle, findVoiceToSteal. The last note and the sustain pedal are remembered per
 * channel for notes still to come, while key and pedal flags live on the voices. Note-off and
 * sustain release update a voice's flag first and then stop it only if no other flag holds it.
 */
#include "Synth.h"

#include "SynthVoice.h"

#include <algorithm>

namespace
{
constexpr int shortestSubBlock = 32;
// Bounds the stack array in findVoiceToSteal; voices past this count are not considered for
// stealing.
constexpr int maxStealCandidates = 64;
constexpr int maxShortMessageBytes = 3;

bool isMidiChannel (int channel) noexcept { return channel >= 1 && channel <= 16; }

// A channel of 0 or less matches every voice, idle ones included.
bool onChannel (const juce::SynthesiserVoice* voice, int midiChannel) noexcept
{
    return midiChannel <= 0 || voice->isPlayingChannel (midiChannel);
}

void setOrigin (juce::SynthesiserVoice* voice, const GlideOrigin& origin) noexcept
{
    // The processor's own voices are told without a cross-cast's walk of the class hierarchy,
    // which a chord's note-ons would otherwise take once each.
    if (auto* synthVoice = asSynthVoice (voice))
        synthVoice->setGlideOrigin (origin);
    else if (auto* target = dynamic_cast<GlideOriginTarget*> (voice))
        target->setGlideOrigin (origin);
}
} // namespace

Synth::Synth() = default;

bool Synth::isSustainDown (int midiChannel) const noexcept
{
    // The range test comes first because the bitset is indexed by the channel itself, with bit 0
    // unused; a channel outside 1..16 reads as pedal up.
    return isMidiChannel (midiChannel) && sustainDown[(size_t) midiChannel];
}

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

//==============================================================================
void Synth::renderNextBlock (juce::AudioBuffer<float>& output, const juce::MidiBuffer& midi, int startSample, int numSamples)
{
    jassert (getSampleRate() != 0);

    // Without output channels the rendering is skipped but the events are still handled, so note
    // and pedal state stay right.
    const bool hasChannels = output.getNumChannels() > 0;
    auto it = midi.findNextSamplePosition (startSample);
    bool firstEvent = true;

    const auto handle = [this] (const juce::MidiMessageMetadata& meta)
    {
        // A MidiMessage puts long data on the heap, so the size is tested before getMessage()
        // builds one.
        if (meta.numBytes <= maxShortMessageBytes)
            handleMidiEvent (meta.getMessage());
    };

    // startSample and numSamples always describe what is left to render. With 512 samples from 0
    // and events at 5, 20 and 100: 5 samples are rendered and the first event handled; the second
    // is only 15 samples on, so it is handled at once, at sample 5; then 95 samples are rendered
    // before the third, and the last 412 after it.
    for (; numSamples > 0; ++it)
    {
        if (it == midi.cend())
        {
            if (hasChannels)
                renderVoices (output, startSample, numSamples);
            return;
        }

        const auto meta = *it;
        const int samplesToNextEvent = meta.samplePosition - startSample;

        if (samplesToNextEvent >= numSamples)
        {
            if (hasChannels)
                renderVoices (output, startSample, numSamples);
            handle (meta);
            break;
        }

        // Events closer than a minimum sub-block are handled together, except that the block's
        // first event may fall on any sample.
        if (samplesToNextEvent < (firstEvent ? 1 : shortestSubBlock))
        {
            handle (meta);
            continue;
        }

        // Cleared only once something has been rendered, so events at the very start of the range
        // do not use up the first event's exemption.
        firstEvent = false;

        if (hasChannels)
            renderVoices (output, startSample, samplesToNextEvent);

        handle (meta);
        startSample += samplesToNextEvent;
        numSamples -= samplesToNextEvent;
    }

    for (; it != midi.cend(); ++it)
        handle (*it);
}

void Synth::renderVoices (juce::AudioBuffer<float>& output, int startSample, int numSamples)
{
    SynthVoice::renderVoices (voices.begin(), (size_t) voices.size(), output, startSample, numSamples);
}

//==============================================================================
void Synth::startNewVoice (int midiChannel, int midiNoteNumber, float velocity)
{
    for (auto* sound : sounds)
    {
        if (! (sound->appliesToNote (midiNoteNumber) && sound->appliesToChannel (midiChannel)))
            continue;

        // A note still ringing (held by a pedal) stops before it starts again.
        for (auto* voice : voices)
            if (voice->getCurrentlyPlayingNote() == midiNoteNumber && voice->isPlayingChannel (midiChannel))
                stopVoice (voice, 1.0f, true);

        // Null when no voice is idle and stealing is off, or when no voice can play the sound; the
        // note is then dropped for this sound.
        if (auto* voice = findFreeVoice (sound, midiChannel, midiNoteNumber, isNoteStealingEnabled()))
        {
            startVoice (voice, sound, midiChannel, midiNoteNumber, velocity);
            // JUCE's startVoice sets this flag from its own private pedal record, which the
            // handleSustainPedal override here does not update, so the flag is set again from
            // sustainDown.
            voice->setSustainPedalDown (isSustainDown (midiChannel));
        }
    }
}

void Synth::noteOn (int midiChannel, int midiNoteNumber, float velocity)
{
    // MIDI input only ever carries channels 1..16; JUCE's voice start reads the channel's
    // pitch-wheel position from a 16-entry table, so any other channel is refused here.
    if (! isMidiChannel (midiChannel))
        return;

    const auto& last = lastNotePerChannel[(size_t) (midiChannel - 1)];
    // Copied before the channel's entry is overwritten below, so the voice gets the previous note
    // and not the one now starting.
    const GlideOrigin origin { last.valid, last.note, midiChannel };

    juce::SynthesiserVoice* result = nullptr;

    if (auto* playing = findActiveVoice (midiChannel, midiNoteNumber))
    {
        setOrigin (playing, origin);

        // A restart is a new key press: the voice must count as held and follow the channel's
        // pedal, or a later pedal release would cut a note whose key is still down.
        playing->setKeyDown (true);
        // Calling startNote directly skips JUCE's startVoice, so the key and pedal flags are set
        // by hand and the voice keeps its old place in the stealing order. The voice must accept a
        // null sound here.
        playing->setSustainPedalDown (isSustainDown (midiChannel));
        playing->startNote (midiNoteNumber, velocity, nullptr, lastPitchWheelValues[midiChannel - 1]);
        setOrigin (playing, {});

        // startNote may leave the voice idle or on another note; the restart then does not count
        // as the channel's last note.
        if (! (playing->isVoiceActive() && playing->getCurrentlyPlayingNote() == midiNoteNumber
               && playing->isPlayingChannel (midiChannel)))
            return;

        result = playing;
    }
    else
    {
        // Which voice will be picked is not known until startNewVoice has searched, so all of them
        // get the origin and all are cleared afterwards.
        for (auto* voice : voices)
            setOrigin (voice, origin);

        startNewVoice (midiChannel, midiNoteNumber, velocity);
        clearGlideOrigins();

        // startNewVoice returns nothing, so the voice is looked up again. Null means that no voice
        // holds the note, and the channel's last note stays as it was.
        result = findActiveVoice (midiChannel, midiNoteNumber);
        if (result == nullptr)
            return;
    }

    lastNotePerChannel[(size_t) (midiChannel - 1)] = { true, (float) midiNoteNumber };
    lastStartedVoice = result;
}

void Synth::noteOff (int midiChannel, int midiNoteNumber, float velocity, bool allowTailOff)
{
    for (auto* voice : voices)
    {
        if (voice->getCurrentlyPlayingNote() != midiNoteNumber || ! voice->isPlayingChannel (midiChannel))
            continue;

        if (auto sound = voice->getCurrentlyPlayingSound())
        {
            if (sound->appliesToNote (midiNoteNumber) && sound->appliesToChannel (midiChannel))
            {
                // The key is marked up even when a pedal keeps the note sounding;
                // handleSustainPedal relies on that to stop it when the pedal rises.
                voice->setKeyDown (false);

                if (! (voice->isSustainPedalDown() || voice->isSostenutoPedalDown()))
                    stopVoice (voice, velocity, allowTailOff);
            }
        }
    }
}

void Synth::allNotesOff (int midiChannel, bool allowTailOff)
{
    for (auto* voice : voices)
        if (onChannel (voice, midiChannel))
            voice->stopNote (1.0f, allowTailOff);

    sustainDown.reset();
    clearGlideOrigins();

    // With its entry reset, a channel's next note gets an invalid origin and so has no previous
    // note to glide from.
    if (midiChannel <= 0)
        for (auto& last : lastNotePerChannel)
            last = {};
    else if (isMidiChannel (midiChannel))
        lastNotePerChannel[(size_t) (midiChannel - 1)] = {};
}

void Synth::handlePitchWheel (int midiChannel, int wheelValue)
{
    for (auto* voice : voices)
        if (onChannel (voice, midiChannel))
            voice->pitchWheelMoved (wheelValue);
}

void Synth::handleController (int midiChannel, int controllerNumber, int controllerValue)
{
    // A pedal counts as down from 64 up, so 63 is up. Pedal controllers also go on to the voices
    // below, after any stops the pedal caused.
    switch (controllerNumber)
    {
        case 0x40: handleSustainPedal (midiChannel, controllerValue >= 64); break;
        case 0x42: handleSostenutoPedal (midiChannel, controllerValue >= 64); break;
        case 0x43: handleSoftPedal (midiChannel, controllerValue >= 64); break;
        default: break;
    }

    for (auto* voice : voices)
        if (onChannel (voice, midiChannel))
            voice->controllerMoved (controllerNumber, controllerValue);
}

void Synth::handleAftertouch (int midiChannel, int midiNoteNumber, int aftertouchValue)
{
    for (auto* voice : voices)
        if (voice->getCurrentlyPlayingNote() == midiNoteNumber && onChannel (voice, midiChannel))
            voice->aftertouchChanged (aftertouchValue);
}

void Synth::handleChannelPressure (int midiChannel, int channelPressureValue)
{
    for (auto* voice : voices)
        if (onChannel (voice, midiChannel))
            voice->channelPressureChanged (channelPressureValue);
}

void Synth::handleSustainPedal (int midiChannel, bool isDown)
{
    if (! isMidiChannel (midiChannel))
        return;

    // Stored even if no voice plays on the channel, because notes started later read it.
    sustainDown[(size_t) midiChannel] = isDown;

    for (auto* voice : voices)
    {
        if (! voice->isPlayingChannel (midiChannel))
            continue;

        if (isDown)
        {
            // A voice whose key is already up is left alone, so pressing the pedal does not catch
            // a note in its release.
            if (voice->isKeyDown())
                voice->setSustainPedalDown (true);
        }
        else
        {
            voice->setSustainPedalDown (false);

            // Of two pedalled notes, one with its key still down and one let go, only the second
            // stops here, unless sostenuto holds it.
            if (! (voice->isKeyDown() || voice->isSostenutoPedalDown()))
                stopVoice (voice, 1.0f, true);
        }
    }
}

void Synth::handleSostenutoPedal (int midiChannel, bool isDown)
{
    for (auto* voice : voices)
    {
        if (! voice->isPlayingChannel (midiChannel))
            continue;

        // No channel state is kept, unlike sustain: only voices on the channel at the moment of
        // the press are marked.
        if (isDown)
            voice->setSostenutoPedalDown (true);
        else if (voice->isSostenutoPedalDown())
            stopVoice (voice, 1.0f, true);
    }
}

//==============================================================================
juce::SynthesiserVoice* Synth::findFreeVoice (juce::SynthesiserSound* sound, int midiChannel, int midiNoteNumber,
                                              bool stealIfNoneAvailable) const
{
    for (auto* voice : voices)
        if (! voice->isVoiceActive() && voice->canPlaySound (sound))
            return voice;

    return stealIfNoneAvailable ? findVoiceToSteal (sound, midiChannel, midiNoteNumber) : nullptr;
}

juce::SynthesiserVoice* Synth::findVoiceToSteal (juce::SynthesiserSound* sound, int, int midiNoteNumber) const
{
    // Oldest notes go first; the lowest and the highest sounding notes (unless released) are
    // protected as long as anything else can go.
    std::array<juce::SynthesiserVoice*, maxStealCandidates> candidates {};
    int numCandidates = 0;
    juce::SynthesiserVoice* low = nullptr;
    juce::SynthesiserVoice* top = nullptr;

    for (auto* voice : voices)
    {
        if (! voice->canPlaySound (sound) || numCandidates == maxStealCandidates)
            continue;

        // Insertion by start order keeps the list oldest first without allocating.
        int at = numCandidates++;
        // With voices started 5th and 9th in the list, one started 7th moves the 9th up a place
        // and lands between them.
        while (at > 0 && voice->wasStartedBefore (*candidates[(size_t) (at - 1)]))
        {
            candidates[(size_t) at] = candidates[(size_t) (at - 1)];
            --at;
        }
        candidates[(size_t) at] = voice;

        if (! voice->isPlayingButReleased())
        {
            const auto note = voice->getCurrentlyPlayingNote();
            if (low == nullptr || note < low->getCurrentlyPlayingNote())
                low = voice;
            if (top == nullptr || note > top->getCurrentlyPlayingNote())
                top = voice;
        }
    }

    // A single unreleased note is both lowest and highest; it is then kept as low alone. Both stay
    // null if every candidate is released.
    if (top == low)
        top = nullptr;

    const auto first = candidates.begin();
    const auto last = candidates.begin() + numCandidates;
    const auto unprotected = [low, top] (juce::SynthesiserVoice* v) { return v != low && v != top; };

    // A voice on the same note goes first, whatever its channel and even if it is protected. After
    // that come released voices, then those held only by a pedal, then those with the key down,
    // each time the oldest. With 40, 52, 60 and 67 held in that order and 72 arriving, 40 and 67
    // are protected and 52 is taken.
    if (auto it = std::find_if (first, last, [=] (auto* v) { return v->getCurrentlyPlayingNote() == midiNoteNumber; }); it != last)
        return *it;
    if (auto it = std::find_if (first, last, [=] (auto* v) { return unprotected (v) && v->isPlayingButReleased(); }); it != last)
        return *it;
    if (auto it = std::find_if (first, last, [=] (auto* v) { return unprotected (v) && ! v->isKeyDown(); }); it != last)
        return *it;
    if (auto it = std::find_if (first, last, unprotected); it != last)
        return *it;

    // Only protected notes are left: the highest is given up before the lowest. The result is null
    // if there were no candidates, which startNewVoice checks for.
    return top != nullptr ? top : low;
}
