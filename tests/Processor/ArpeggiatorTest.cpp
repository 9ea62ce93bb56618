/*
 * Plays keys into an arpeggiator and compares the notes it emits, sample by sample, with positions
 * worked out by hand. ArpRig is the shared driver: it sends parameters, MIDI and transport for one
 * block, turns block offsets into absolute times with its clock, and collects the events for the
 * tests to compare. Most tests let the grid follow the sample time; the host-synced ones also
 * supply a beat position for each block, from which the steps are then placed. Since the clock
 * moves by whole blocks, the order and number of block calls decide which grid lines have been
 * reached.
 */
#include "Processor/Midi/Arpeggiator.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
// Values for rateIndex. At 120 BPM and 48 kHz they give steps of 6000, 8000 and 3000 samples.
constexpr int sixteenth = 12, eighthTriplet = 11, thirtySecond = 15;
constexpr int up = 0, down = 1, upDown = 2;

// The time is absolute, counted on the rig's clock, and not an offset into a block.
struct NoteEvent
{
    int64_t time;
    int note;
    bool on;

    bool operator== (const NoteEvent& o) const { return std::tie (time, note, on) == std::tie (o.time, o.note, o.on); }
};

// Lets a failed comparison print readable events such as "on 60 @6000".
std::ostream& operator<< (std::ostream& os, const NoteEvent& e)
{
    return os << (e.on ? "on " : "off ") << e.note << " @" << e.time;
}

/** Drives an arpeggiator block by block on a free-running clock and records what it emits. */
struct ArpRig
{
    Arpeggiator arp;
    ArpParameters params;
    std::vector<NoteEvent> events;
    std::vector<std::pair<int64_t, int>> controllers;   // time, controller number
    // Absolute time of the next block's first sample. A test may set it to imitate a jump of the
    // host.
    int64_t clock = 0;
    double bpm = 120.0;

    // The fixed seed makes random decisions repeat from run to run. The arpeggiator is enabled
    // here, but block() is what hands params over.
    explicit ArpRig (int blockSize = 512)
    {
        arp.prepare (sampleRate, blockSize);
        arp.seedRandom (1234);
        params.enabled = true;
    }

    void setAllSteps (auto&& edit)
    {
        for (auto& s : params.steps)
            edit (s);
    }

    // The transport's tempo, sample time and playing flag are overwritten from the rig, so values
    // a caller puts in those fields have no effect.
    void block (const juce::MidiBuffer& in, int numSamples = 512, BlockTransport transport = {})
    {
        transport.position.tempo = bpm;
        transport.position.timeInSamples = clock;
        transport.position.isPlaying = true;

        // Sent before process(), so an edit to params between two calls applies to the very next
        // block.
        arp.updateParameters (params);
        juce::MidiBuffer out;
        arp.process (in, out, transport, numSamples);

        for (const auto meta : out)
        {
            const auto m = meta.getMessage();
            // JUCE's isNoteOn() is false for a note-on with velocity 0, so such a message is
            // recorded as an off.
            if (m.isNoteOnOrOff())
                events.push_back ({ clock + meta.samplePosition, m.getNoteNumber(), m.isNoteOn() });
            else if (m.isController())
                controllers.emplace_back (clock + meta.samplePosition, m.getControllerNumber());
        }
        // Moves on after the events are stamped; earlier, their times would be one block too late.
        clock += numSamples;
    }

    // Plays a whole block as well as sending the keys, so the clock is numSamples further on when
    // it returns.
    void press (std::initializer_list<int> notes, int offset = 0, int numSamples = 512)
    {
        juce::MidiBuffer in;
        for (auto n : notes)
            in.addEvent (juce::MidiMessage::noteOn (1, n, (juce::uint8) 100), offset);
        block (in, numSamples);
    }

    void release (std::initializer_list<int> notes, int offset = 0)
    {
        juce::MidiBuffer in;
        for (auto n : notes)
            in.addEvent (juce::MidiMessage::noteOff (1, n), offset);
        block (in);
    }

    // Stops at the first block end at or after the given time. From 0, runUntil (19000) plays 38
    // blocks of 512 and ends at 19456, so events past the requested time may have been recorded.
    void runUntil (int64_t end)
    {
        while (clock < end)
            block ({});
    }

    // Drops what the last whole block produced beyond the horizon, so expectations need not depend
    // on the block size.
    std::vector<NoteEvent> eventsBefore (int64_t horizon) const
    {
        std::vector<NoteEvent> result;
        for (const auto& e : events)
            if (e.time < horizon)
                result.push_back (e);
        return result;
    }

    std::vector<int> noteOns() const
    {
        std::vector<int> notes;
        for (const auto& e : events)
            if (e.on)
                notes.push_back (e.note);
        return notes;
    }
};

std::vector<NoteEvent> pairs (std::initializer_list<std::tuple<int64_t, int, int64_t>> notes)
{
    // (start, note, length) -> note-on and note-off, in time order with offs first at equal times
    std::vector<NoteEvent> result;
    for (const auto& [start, note, length] : notes)
    {
        result.push_back ({ start, note, true });
        result.push_back ({ start + length, note, false });
    }
    // With a full gate a note's off and the next note's on share a time, such as 8000. Putting the
    // off first matches the order in which a receiver needs them: the reverse would cut off the
    // new note of the same pitch.
    std::stable_sort (result.begin(), result.end(), [] (const NoteEvent& a, const NoteEvent& b)
                      { return a.time != b.time ? a.time < b.time : (! a.on && b.on); });
    return result;
}

struct ArpCase
{
    std::string name;
    int mode, octaves, rateIndex;
    // Swing is a fraction of a step. The two gates multiply: 0.5 x 0.5 of a 6000-sample step gives
    // the 1500 seen in most cases.
    float swing, gate, stepGate;
    int ratchet;
    std::vector<int> held;
    // Exclusive end of the comparison: events at or after it are ignored on both sides.
    int64_t horizon;
    std::vector<NoteEvent> expected;
};
} // namespace

// At 120 BPM and 48 kHz a beat lasts 24000 samples: a 1/16 step is 6000 samples, a 1/8 triplet
// 8000 and a 1/32 3000. Notes last gate x step gate x step length.
TEST (Arpeggiator, EmitsNotesAtExactSamplePositions)
{
    // Swing 0.5 moves an odd step by half a step, 6000 + 3000 = 9000, and leaves the even ones in
    // place. Ratchet 3 divides 6000 into parts of 2000, and the gates then apply to a part: 2000 x
    // 0.25 = 500. A gate of 0 would give length 0, so one sample is the minimum. An octave above
    // 120 is 132, which is limited to 127.
    const std::vector<ArpCase> cases {
        { "up over two octaves", up, 2, sixteenth, 0.0f, 0.5f, 0.5f, 1, { 48, 52 }, 26000,
          pairs ({ { 0, 48, 1500 }, { 6000, 52, 1500 }, { 12000, 60, 1500 }, { 18000, 64, 1500 }, { 24000, 48, 1500 } }) },
        { "down starts on the lowest note, then continues from the top", down, 1, sixteenth, 0.0f, 0.5f, 0.5f, 1,
          { 48, 52, 55 }, 26000,
          pairs ({ { 0, 48, 1500 }, { 6000, 55, 1500 }, { 12000, 52, 1500 }, { 18000, 48, 1500 }, { 24000, 55, 1500 } }) },
        { "up/down turns at both ends", upDown, 1, sixteenth, 0.0f, 0.5f, 0.5f, 1, { 48, 52, 55 }, 37000,
          pairs ({ { 0, 48, 1500 }, { 6000, 52, 1500 }, { 12000, 55, 1500 }, { 18000, 52, 1500 },
                   { 24000, 48, 1500 }, { 30000, 52, 1500 }, { 36000, 55, 1500 } }) },
        { "swing delays every odd step", up, 1, sixteenth, 0.5f, 0.5f, 0.5f, 1, { 60 }, 26000,
          pairs ({ { 0, 60, 1500 }, { 9000, 60, 1500 }, { 12000, 60, 1500 }, { 21000, 60, 1500 }, { 24000, 60, 1500 } }) },
        { "ratchet 3 splits a step into three", up, 1, sixteenth, 0.0f, 0.5f, 0.5f, 3, { 60 }, 11000,
          pairs ({ { 0, 60, 500 }, { 2000, 60, 500 }, { 4000, 60, 500 }, { 6000, 60, 500 }, { 8000, 60, 500 },
                   { 10000, 60, 500 } }) },
        { "a gate of 0 gives one-sample notes", up, 1, sixteenth, 0.0f, 0.0f, 0.5f, 1, { 60 }, 7000,
          pairs ({ { 0, 60, 1 }, { 6000, 60, 1 } }) },
        { "full gate ends each note where the next begins", up, 1, eighthTriplet, 0.0f, 1.0f, 1.0f, 1, { 60 }, 16001,
          pairs ({ { 0, 60, 8000 }, { 8000, 60, 8000 }, { 16000, 60, 8000 } }) },
        { "three octaves at 1/32", up, 3, thirtySecond, 0.0f, 0.5f, 0.5f, 1, { 60 }, 9500,
          pairs ({ { 0, 60, 750 }, { 3000, 72, 750 }, { 6000, 84, 750 }, { 9000, 60, 750 } }) },
        { "notes above the keyboard play as 127", up, 2, sixteenth, 0.0f, 0.5f, 0.5f, 1, { 120 }, 7000,
          pairs ({ { 0, 120, 1500 }, { 6000, 127, 1500 } }) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ArpRig rig;
        rig.params.mode = c.mode;
        rig.params.octaves = c.octaves;
        rig.params.rateIndex = c.rateIndex;
        rig.params.swing = c.swing;
        rig.params.gate = c.gate;
        rig.setAllSteps ([&] (ArpStep& s) { s.gate = c.stepGate; s.ratchet = c.ratchet; });

        // The keys share one block and offset, so the step at time 0 already finds the whole chord
        // held.
        juce::MidiBuffer in;
        for (auto n : c.held)
            in.addEvent (juce::MidiMessage::noteOn (1, n, (juce::uint8) 100), 0);
        rig.block (in);
        rig.runUntil (c.horizon);

        auto expected = c.expected;
        // The hand-written pairs include note-offs past the horizon: in the triplet case the last
        // one lies at 24000, while the horizon is 16001.
        expected.erase (std::remove_if (expected.begin(), expected.end(), [&] (const NoteEvent& e) { return e.time >= c.horizon; }),
                        expected.end());
        EXPECT_EQ (rig.eventsBefore (c.horizon), expected);
    }
}

TEST (Arpeggiator, StepVelocityAndPitchLanesShapeTheNotes)
{
    ArpRig rig;
    rig.params.steps[0].velocity = 1.0f;
    rig.params.steps[1].velocity = 0.5f;      // 63.5 rounds away from zero
    rig.params.steps[1].pitch = 24.0f;
    rig.params.steps[2].on = false;           // an off step advances the grid, not the note order
    rig.press ({ 60, 64 });
    // Covers the grid lines at 0, 6000, 12000 and 18000. The third belongs to the off step, so
    // three notes are expected.
    rig.runUntil (19000);

    std::vector<int> ons = rig.noteOns();
    ASSERT_EQ (ons.size(), 3u);
    EXPECT_EQ (ons[0], 60);
    EXPECT_EQ (ons[1], 88);                   // 64 + 24
    EXPECT_EQ (ons[2], 60);                   // step 3 was off, step 4 plays the next note

    // Step indices start at 0: index 1 is the second step, and the playing index 3 is the fourth.
    EXPECT_EQ (rig.arp.getLastStepNote (1), 88);
    EXPECT_EQ (rig.arp.getPlayingStep(), 3);
}

TEST (Arpeggiator, PitchOffsetIsClampedToTheKeyboard)
{
    ArpRig rig;
    rig.setAllSteps ([] (ArpStep& s) { s.pitch = 24.0f; });
    // The one block reaches just the step at 0, where 120 + 24 = 144 has to come out as 127.
    rig.press ({ 120 });
    EXPECT_EQ (rig.noteOns(), std::vector<int> { 127 });
}

TEST (Arpeggiator, ProbabilityZeroNeverPlaysAndOneAlwaysPlays)
{
    for (const float probability : { 0.0f, 1.0f })
    {
        SCOPED_TRACE (probability);
        ArpRig rig;
        rig.params.rateIndex = thirtySecond;
        rig.setAllSteps ([&] (ArpStep& s) { s.probability = probability; });
        rig.press ({ 60 });
        // 192000 samples are exactly 375 blocks of 512, so the clock ends right on the 65th grid
        // line without playing it. That makes the count for probability 1 exactly 64.
        rig.runUntil (3000 * 64);
        EXPECT_EQ (rig.noteOns().size(), probability == 0.0f ? 0u : 64u);
    }
}

TEST (Arpeggiator, HeldNotesRestartThePatternOnlyWhenNew)
{
    ArpRig rig;
    rig.press ({ 60, 64, 67 });
    // The clock stops at 11264, between grid lines. Each later press also falls between two lines,
    // so its effect shows on the next step: 67 at 12000 and 60 at 18000.
    rig.runUntil (11000);                      // 60 and 64 played; 67 is next

    rig.press ({ 64 });                        // already held: the order carries on
    rig.runUntil (17000);
    rig.press ({ 62 });                        // new: back to the lowest note
    rig.runUntil (23000);

    // The last 60 shows the restart, since the newly pressed 62 is held by then but does not play
    // first.
    EXPECT_EQ (rig.noteOns(), (std::vector<int> { 60, 64, 67, 60 }));
}

TEST (Arpeggiator, ReleasingEveryKeyRestartsTheGridAtStepOne)
{
    ArpRig rig;
    rig.params.steps[0].velocity = 1.0f;
    rig.press ({ 60 });
    rig.runUntil (12100);                      // three steps played
    rig.release ({ 60 });
    // Counted after the release block, so this index is the first event that the following press
    // produces.
    const auto before = rig.events.size();

    rig.press ({ 62 });                        // starts at once, on step 1
    ASSERT_GT (rig.events.size(), before);
    const auto& first = rig.events[before];
    EXPECT_TRUE (first.on);
    EXPECT_EQ (first.note, 62);
    // The clock has already moved past the press block, so 512 is subtracted to get its start.
    // That is 12800, which is not a line of the old grid, where the next one would be 18000.
    EXPECT_EQ (first.time, rig.clock - 512);
    EXPECT_EQ (rig.arp.getCurrentStep(), 0);
}

TEST (Arpeggiator, PassesNonNoteEventsThroughAtTheirPositions)
{
    ArpRig rig;
    juce::MidiBuffer in;
    in.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    in.addEvent (juce::MidiMessage::controllerEvent (1, 74, 10), 100);
    in.addEvent (juce::MidiMessage::pitchWheel (1, 9000), 200);
    rig.block (in);

    // The pitch wheel message is neither a note nor a controller, so the rig keeps no record of
    // it.
    ASSERT_EQ (rig.controllers.size(), 1u);
    EXPECT_EQ (rig.controllers[0], (std::pair<int64_t, int> { 100, 74 }));
    EXPECT_EQ (rig.noteOns(), std::vector<int> { 60 });   // the held key itself is not passed on
}

TEST (Arpeggiator, ResyncReleasesSoundingNotesAndRealignsTheGrid)
{
    ArpRig rig;
    rig.params.gate = 1.0f;
    // With both gates at 1 the note lasts the full 6000 samples, so it is still sounding when the
    // resync comes.
    rig.setAllSteps ([] (ArpStep& s) { s.gate = 1.0f; });
    rig.press ({ 60 });                        // sounds 0..6000

    rig.arp.resync (7000.0, 120.0);
    // Has to match the time given to resync(), because block() derives the transport's sample
    // position from the clock.
    rig.clock = 7000;                          // the host located to sample 7000
    rig.block ({});

    // The clock jumps from 512 to 7000, so the note's regular end at 6000 is never played, and the
    // second event is the release from the resync.
    ASSERT_EQ (rig.events.size(), 2u);
    EXPECT_EQ (rig.events[1], (NoteEvent { 7000, 60, false }));    // released at the resync time
    rig.runUntil (13000);
    // The note from 12000 would end at 18000, beyond this run, so its note-on is still the last
    // event.
    EXPECT_EQ (rig.events.back(), (NoteEvent { 12000, 60, true })); // the next grid line after 7000
}

//==============================================================================
namespace
{
/** A tempo at which a beat lasts exactly 32768 samples at 48 kHz, so beat positions of
    sample times are exact and a 1/16 step lasts 8192 samples.
*/
constexpr double binaryTempo = 48000.0 * 60.0 / 32768.0;

double beatsAt (int64_t sample) { return (double) sample / 32768.0; }

/** A host-synced block: the transport moves with a beat position. */
void syncedBlock (ArpRig& rig, double beats, const juce::MidiBuffer& in, bool restarted = false)
{
    rig.params.hostMoving = true;
    rig.params.hostRestarted = restarted;
    rig.params.hostBeats = beats;
    rig.block (in);
}

juce::MidiBuffer keyAt (int note, int offset)
{
    juce::MidiBuffer in;
    in.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), offset);
    return in;
}
} // namespace

TEST (Arpeggiator, HostSyncedFirstKeyCatchesAStepWithinOneMillisecond)
{
    // The block starts on a 1/16 boundary (beat 1.0); the tolerance is min(8192 / 32, 48) samples.
    struct Case { int keyOffset; int64_t firstOn; };
    // The limit is min (256, 48) = 48 samples, or 1 ms at 48 kHz. Keys at 20 and at exactly 48
    // still catch the step and sound at their own offset; a key at 100 waits for the next line at
    // 8192.
    for (const auto c : { Case { 20, 20 }, Case { 48, 48 }, Case { 100, 8192 } })
    {
        SCOPED_TRACE (c.keyOffset);
        ArpRig rig;
        rig.bpm = binaryTempo;
        syncedBlock (rig, 1.0, keyAt (60, c.keyOffset));
        // The first block has moved the clock to 512, and adding its beats to the start position
        // keeps the host's motion continuous, with no jump that could be taken for a loop.
        while (rig.clock < 9000)
            syncedBlock (rig, 1.0 + beatsAt (rig.clock), {});

        ASSERT_FALSE (rig.events.empty());
        EXPECT_EQ (rig.events.front(), (NoteEvent { c.firstOn, 60, true }));
    }
}

TEST (Arpeggiator, HostSyncedStepsFallOnTheBeatGridWithSwing)
{
    ArpRig rig;
    rig.bpm = binaryTempo;
    rig.params.swing = 0.5f;
    // Beat 2.0 at sample 0; steps on beats 2.0, 2.375 (swung), 2.5, 2.875.
    syncedBlock (rig, 2.0, keyAt (60, 0));
    while (rig.clock < 29000)
        syncedBlock (rig, 2.0 + beatsAt (rig.clock), {});

    std::vector<int64_t> ons;
    for (const auto& e : rig.events)
        if (e.on)
            ons.push_back (e.time);
    // Half of an 8192-sample step is 4096, so the odd steps move from 8192 to 12288 and from 24576
    // to 28672.
    EXPECT_EQ (ons, (std::vector<int64_t> { 0, 12288, 16384, 28672 }));
}

TEST (Arpeggiator, HostLoopBackReplaysTheStepAtTheLoopStart)
{
    ArpRig rig;
    rig.bpm = binaryTempo;
    syncedBlock (rig, 1.0, keyAt (60, 0));      // fires the step on beat 1.0
    syncedBlock (rig, 1.0 + beatsAt (512), {});
    // The restart flag stays false, so the loop has to be recognised from the beat position going
    // back. The rig's clock runs on meanwhile, which is why the replayed note is stamped 1024.
    syncedBlock (rig, 1.0, {});                 // the host looped back

    ASSERT_EQ (rig.noteOns().size(), 2u);
    EXPECT_EQ (rig.events.back().time, 1024);   // the second pass of beat 1.0
}

TEST (Arpeggiator, NoSampleRateFallsBackToTheSchedulersOwnNotes)
{
    ArpRig rig;
    // Replaces the 48 kHz preparation done by the rig's constructor.
    rig.arp.prepare (0.0, 512);                 // no rate: the lane stage cannot place notes
    rig.params.octaves = 2;
    rig.press ({ 120 }, 0, 8);

    const auto ons = rig.noteOns();
    ASSERT_FALSE (ons.empty());
    // The first octave gives 120 and the second 132. Keeping just the low seven bits of 132 would
    // turn it into 4.
    for (const int note : ons)
        EXPECT_TRUE (note == 120 || note == 127) << note;   // 132 is held at the top, not wrapped to 4
}

TEST (Arpeggiator, OffResetsTheSchedulerEveryBlock)
{
    ArpRig rig;
    rig.press ({ 60, 64 });
    // Comes after one block, in which the step at 0 has already played 60. That is the single
    // note-on counted at the end.
    rig.arp.reset();
    EXPECT_EQ (rig.arp.scheduler.getNumHeld(), 0);
    EXPECT_EQ (rig.arp.getPosition(), 0);

    rig.runUntil (20000);                       // nothing held any more: silence
    EXPECT_EQ (rig.noteOns().size(), 1u);
}
