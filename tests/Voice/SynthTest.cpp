#include "Voice/Synth.h"
#include "Voice/SynthSound.h"

#include <gtest/gtest.h>

namespace
{
/** A voice that remembers how it was started and releases only when told to finish a tail. */
class RecordingVoice final : public juce::SynthesiserVoice,
                             public GlideOriginTarget
{
public:
    bool canPlaySound (juce::SynthesiserSound*) override { return true; }

    void startNote (int, float, juce::SynthesiserSound*, int wheel) override
    {
        ++starts;
        // Copied here because the synth clears the voice's origin again once the start is over.
        startOrigin = origin;
        startWheel = wheel;
        tailing = false;
    }

    void stopNote (float, bool allowTailOff) override
    {
        // An idle voice may be told to stop too; taking the active state keeps it from being
        // marked as tailing.
        if (allowTailOff)
            tailing = isVoiceActive();
        else
            clearCurrentNote();
    }

    void pitchWheelMoved (int) override {}
    void controllerMoved (int, int) override {}
    void renderNextBlock (juce::AudioBuffer<float>&, int, int) override {}
    using juce::SynthesiserVoice::renderNextBlock;

    void setGlideOrigin (const GlideOrigin& o) noexcept override { origin = o; }

    int starts = 0;
    // Below the 14-bit wheel range of 0 to 16383, so it can't pass for a received value.
    int startWheel = -1;
    bool tailing = false;
    GlideOrigin origin, startOrigin;
};

struct SynthRig
{
    Synth synth;
    // Not owned: the synth deletes its voices, and these pointers live as long as it does.
    std::vector<RecordingVoice*> voices;

    SynthRig()
    {
        // No test here holds more than three notes at once, so four voices keep voice stealing out
        // of the results.
        for (int i = 0; i < 4; ++i)
            voices.push_back (static_cast<RecordingVoice*> (synth.addVoice (new RecordingVoice())));
        synth.addSound (new SynthSound());
    }

    int activeVoices() const
    {
        int n = 0;
        for (auto* v : voices)
            n += v->isVoiceActive() ? 1 : 0;
        return n;
    }

    RecordingVoice* last() const { return static_cast<RecordingVoice*> (synth.getLastStartedVoice()); }
};
} // namespace

TEST (Synth, ARepeatedNoteRestartsItsVoiceInPlace)
{
    SynthRig rig;
    rig.synth.noteOn (1, 60, 0.5f);
    auto* first = rig.last();
    rig.synth.noteOn (1, 60, 0.9f);

    EXPECT_EQ (rig.last(), first);
    EXPECT_EQ (first->starts, 2);
    EXPECT_EQ (rig.activeVoices(), 1);

    rig.synth.noteOn (2, 60, 0.9f);   // another channel takes another voice
    EXPECT_NE (rig.last(), first);
    EXPECT_EQ (rig.activeVoices(), 2);
}

TEST (Synth, VoicesGlideFromTheChannelsPreviousNote)
{
    SynthRig rig;
    rig.synth.noteOn (1, 60, 1.0f);
    EXPECT_FALSE (rig.last()->startOrigin.valid);

    rig.synth.noteOn (1, 64, 1.0f);
    const auto origin = rig.last()->startOrigin;
    EXPECT_TRUE (origin.valid);
    EXPECT_EQ (origin.previousNote, 60.0f);
    EXPECT_EQ (origin.channel, 1);

    for (auto* v : rig.voices)
        EXPECT_FALSE (v->origin.valid);   // cleared after every start

    rig.synth.noteOn (2, 48, 1.0f);      // channels keep their own memory
    EXPECT_FALSE (rig.last()->startOrigin.valid);

    // Only channel 1 forgets: its 67 then starts without an origin, while channel 2's 50 still
    // glides from 48.
    rig.synth.allNotesOff (1, false);
    rig.synth.noteOn (1, 67, 1.0f);
    EXPECT_FALSE (rig.last()->startOrigin.valid);
    rig.synth.noteOn (2, 50, 1.0f);
    EXPECT_TRUE (rig.last()->startOrigin.valid);

    // Channel 0 addresses all channels, so channel 2's memory of 50 goes as well.
    rig.synth.allNotesOff (0, false);
    rig.synth.noteOn (2, 52, 1.0f);
    EXPECT_FALSE (rig.last()->startOrigin.valid);
}

TEST (Synth, RestartTakesTheChannelsPitchWheel)
{
    SynthRig rig;
    rig.synth.setCurrentPlaybackSampleRate (48000.0);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (3, 60, 1.0f), 0);
    // Falls between the two note-ons at samples 0 and 2, and lies off the centre of 8192, so the
    // recorded value must come from the restart.
    midi.addEvent (juce::MidiMessage::pitchWheel (3, 12000), 1);
    midi.addEvent (juce::MidiMessage::noteOn (3, 60, 1.0f), 2);
    juce::AudioBuffer<float> audio (2, 64);
    rig.synth.renderNextBlock (audio, midi, 0, 64);

    EXPECT_EQ (rig.last()->starts, 2);
    EXPECT_EQ (rig.last()->startWheel, 12000);
}

TEST (Synth, AllNotesOffHonoursTailOff)
{
    SynthRig rig;
    rig.synth.noteOn (1, 60, 1.0f);
    rig.synth.noteOn (2, 62, 1.0f);

    rig.synth.allNotesOff (0, true);
    EXPECT_EQ (rig.activeVoices(), 2);
    // Covers the two idle voices as well, which must not be tailing.
    for (auto* v : rig.voices)
        EXPECT_EQ (v->tailing, v->isVoiceActive());

    // Without a tail, even voices already in their release end at once.
    rig.synth.allNotesOff (0, false);
    EXPECT_EQ (rig.activeVoices(), 0);
}

TEST (Synth, AllNotesOffOnOneChannelLeavesTheOthers)
{
    SynthRig rig;
    rig.synth.noteOn (1, 60, 1.0f);
    rig.synth.noteOn (2, 62, 1.0f);
    rig.synth.allNotesOff (2, false);
    EXPECT_EQ (rig.activeVoices(), 1);
    EXPECT_TRUE (rig.voices[0]->isPlayingChannel (1));
}

TEST (Synth, ARestartedNoteSurvivesThePedalsRelease)
{
    SynthRig rig;
    rig.synth.handleSustainPedal (1, true);
    rig.synth.noteOn (1, 60, 1.0f);
    rig.synth.noteOff (1, 60, 0.0f, true);   // key up, held by the pedal
    auto* voice = rig.last();
    ASSERT_TRUE (voice->isVoiceActive());

    rig.synth.noteOn (1, 60, 1.0f);          // pressed again: restarted in place
    EXPECT_EQ (rig.activeVoices(), 1);
    // The restart must mark the key as down again, or the pedal's release below would stop the
    // note.
    EXPECT_TRUE (voice->isKeyDown());

    rig.synth.handleSustainPedal (1, false);
    EXPECT_TRUE (voice->isVoiceActive());
    EXPECT_FALSE (voice->tailing);           // the key is still down

    // With the pedal up, this note-off reaches the voice and starts its tail.
    rig.synth.noteOff (1, 60, 0.0f, true);
    EXPECT_TRUE (voice->tailing);
}

TEST (Synth, NoteOnOutsideTheMidiChannelsIsIgnored)
{
    SynthRig rig;
    rig.synth.noteOn (1, 60, 1.0f);
    auto* before = rig.last();

    // 0 and 17 sit just outside the valid channels 1 to 16.
    rig.synth.noteOn (0, 61, 1.0f);
    rig.synth.noteOn (17, 62, 1.0f);
    EXPECT_EQ (rig.activeVoices(), 1);
    EXPECT_EQ (rig.last(), before);

    rig.synth.noteOn (1, 64, 1.0f);          // the channel's memory is untouched
    EXPECT_EQ (rig.last()->startOrigin.previousNote, 60.0f);
}
