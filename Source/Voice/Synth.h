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

    It keeps JUCE's voice allocation, note stealing, sustain and sostenuto pedals and MIDI
    dispatch, and adds two things. A note-on for a note that a voice already plays on the same
    channel restarts that voice in place instead of taking a second one, so repeated notes
    never stack. And every voice it starts is told the note its channel played last, so the
    voice can glide from it.

    The synthesiser is driven only by the audio thread, and by the message thread while audio
    is stopped (preparation, release, destruction), so it takes no lock: rendering, MIDI
    handling and voice stealing neither lock nor allocate.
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

    void noteOff (int midiChannel, int midiNoteNumber, float velocity, bool allowTailOff) override;
    void handlePitchWheel (int midiChannel, int wheelValue) override;
    void handleController (int midiChannel, int controllerNumber, int controllerValue) override;
    void handleAftertouch (int midiChannel, int midiNoteNumber, int aftertouchValue) override;
    void handleChannelPressure (int midiChannel, int channelPressureValue) override;
    void handleSustainPedal (int midiChannel, bool isDown) override;
    void handleSostenutoPedal (int midiChannel, bool isDown) override;

    /** Renders the voices over a range of the buffer, handling the MIDI events at their
        positions (as JUCE's block processing does, without its lock). Messages longer than
        three bytes are ignored. Audio thread.
    */
    void renderNextBlock (juce::AudioBuffer<float>& output, const juce::MidiBuffer& midi, int startSample, int numSamples);

    /** Clears the glide origin of every voice. */
    void clearGlideOrigins() noexcept;

    /** The voice the latest successful note-on ended on; null before any. Audio thread. */
    juce::SynthesiserVoice* getLastStartedVoice() const noexcept { return lastStartedVoice; }

protected:
    /** Renders every voice into the range (SynthVoice::renderVoices). */
    void renderVoices (juce::AudioBuffer<float>& output, int startSample, int numSamples) override;
    using juce::Synthesiser::renderVoices;

    juce::SynthesiserVoice* findFreeVoice (juce::SynthesiserSound* sound, int midiChannel, int midiNoteNumber,
                                           bool stealIfNoneAvailable) const override;
    juce::SynthesiserVoice* findVoiceToSteal (juce::SynthesiserSound* sound, int midiChannel,
                                              int midiNoteNumber) const override;

private:
    struct LastNote
    {
        bool valid = false;
        float note = 0.0f;
    };

    static constexpr int numChannels = 16;

    juce::SynthesiserVoice* findActiveVoice (int midiChannel, int midiNoteNumber) const noexcept;
    void startNewVoice (int midiChannel, int midiNoteNumber, float velocity);
    bool isSustainDown (int midiChannel) const noexcept;

    std::array<LastNote, numChannels> lastNotePerChannel {};
    std::bitset<numChannels + 1> sustainDown;   // indexed by MIDI channel 1..16
    juce::SynthesiserVoice* lastStartedVoice = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Synth)
};
