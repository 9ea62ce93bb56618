#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <bitset>

/** The note a voice glides from: the previous note started on the channel it is about to play. */
struct GlideOrigin
{
    bool valid = false;
    float previousNote = 0.0f;
    int channel = 1;
};

/** A voice that can glide: Synth writes its glide origin just before starting it and clears
    it right after. Audio thread, under the synthesiser's lock.
*/
class GlideOriginTarget
{
public:
    virtual ~GlideOriginTarget() = default;
    virtual void setGlideOrigin (const GlideOrigin& origin) noexcept = 0;
};

/*  The processor's synthesiser: the 16 voices and the one sound.

    It keeps JUCE's voice allocation, sustain pedal and MIDI dispatch, and adds two things. A
    note-on for a note that a voice already plays on the same channel restarts that voice in
    place instead of taking a second one, so repeated notes never stack. And every voice it
    starts is told the note its channel played last, so the voice can glide from it.
*/
class Synth final : public juce::Synthesiser
{
public:
    Synth();

    /** Restarts a voice already playing the note on the channel, or allocates one as JUCE does,
        giving the voice the channel's previous note as its glide origin. Channels outside 1..16
        are ignored. Audio thread, inside the render with the lock held.
    */
    void noteOn (int midiChannel, int midiNoteNumber, float velocity) override;

    /** Stops the voices of a channel (all voices for a channel of 0 or less), clears every
        sustain pedal and forgets the channel's previous note.
    */
    void allNotesOff (int midiChannel, bool allowTailOff) override;

    void handleSustainPedal (int midiChannel, bool isDown) override;

    /** Clears the glide origin of every voice. */
    void clearGlideOrigins() noexcept;

    /** The voice the latest successful note-on ended on; null before any. Audio thread. */
    juce::SynthesiserVoice* getLastStartedVoice() const noexcept { return lastStartedVoice; }

private:
    struct LastNote
    {
        bool valid = false;
        float note = 0.0f;
    };

    static constexpr int numChannels = 16;

    juce::SynthesiserVoice* findActiveVoice (int midiChannel, int midiNoteNumber) const noexcept;

    std::array<LastNote, numChannels> lastNotePerChannel {};
    std::bitset<numChannels + 1> sustainDown;   // indexed by MIDI channel 1..16
    juce::SynthesiserVoice* lastStartedVoice = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Synth)
};
