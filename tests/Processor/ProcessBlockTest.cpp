/*
 * Runs whole audio blocks through the processor and checks that its steps happen in the right
 * order and at the right sample. A rig owns a processor prepared at 48 kHz with 512-sample blocks;
 * tests set parameters, run blocks with or without MIDI, then read the voices, modulation
 * channels, transport, scopes or output. Most timing here is counted in samples at 120 BPM, where
 * a quarter note lasts 24000. The final test repeats a busy patch under a guard that watches for
 * allocation and locking.
 */
#include "Processor/CopperWrenAudioProcessor.h"

#include "Support/AudioThreadGuard.h"
#include "Voice/SynthVoice.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

/** A prepared processor with helpers to set parameters and run blocks. */
struct ProcessorRig
{
    CopperWrenAudioProcessor processor;
    juce::AudioBuffer<float> buffer { 2, blockSize };

    // Preparing in the constructor means that no test can run a block on an unprepared processor.
    ProcessorRig() { processor.prepareToPlay (sampleRate, blockSize); }

    void set (const char* id, float plainValue)
    {
        auto* p = processor.getValueTreeState().getParameter (id);
        ASSERT_NE (p, nullptr) << id;
        p->setValueNotifyingHost (p->convertTo0to1 (plainValue));
    }

    // The MIDI is taken by value because processBlock receives it by non-const reference and may
    // change it; the caller's buffer stays as it was.
    void block (juce::MidiBuffer midi = {})
    {
        // Emptied each time so that the previous block's output is not passed in as input.
        buffer.clear();
        processor.processBlock (buffer, midi);
    }

    void blocks (int count)
    {
        for (int i = 0; i < count; ++i)
            block();
    }

    SynthVoice& voice (int index) { return *processor.getVoices().getVoice (index); }

    // Gives -1 both when no voice has started yet and when the last started voice has become free,
    // so callers must allow for -1 between notes.
    int lastStartedNote()
    {
        auto* v = processor.getVoices().getSynth().getLastStartedVoice();
        return v != nullptr ? v->getCurrentlyPlayingNote() : -1;
    }

    int activeVoices()
    {
        int n = 0;
        for (int i = 0; i < CopperWrenAudioProcessor::numVoices; ++i)
            n += voice (i).isVoiceActive() ? 1 : 0;
        return n;
    }

    // Macros are numbered from 1 and their channels follow directly on channel 7, so macro 1 is
    // channel 8. Only the first sample of the block is looked at.
    float macroChannel (int macro) { return processor.getModulationSources().getBuffer().getSample (7 + macro, 0); }
};

juce::MidiBuffer notes (std::initializer_list<int> numbers, int position = 0)
{
    juce::MidiBuffer midi;
    for (auto n : numbers)
        midi.addEvent (juce::MidiMessage::noteOn (1, n, (juce::uint8) 100), position);
    return midi;
}

juce::MidiBuffer controller (int number, int value)
{
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::controllerEvent (1, number, value), 0);
    return midi;
}

struct BlockOrderCase
{
    const char* name;
    std::function<void (ProcessorRig&)> run;
};

// Each case depends on the order of two steps in the block and would give another result if they
// were swapped.
const BlockOrderCase blockOrderCases[] = {
    { "the note scan counts host notes, the performance state also the keyboard's",
      [] (ProcessorRig& rig)
      {
          // The keyboard's note 64 joins after the scan: the last note is 60 and the count is 1,
          // yet both keys are held and two voices sound.
          rig.processor.getKeyboardMidi().add (juce::MidiMessage::noteOn (1, 64, (juce::uint8) 90));
          rig.block (notes ({ 60 }));

          const auto& performance = rig.processor.getPerformanceMidiState();
          EXPECT_EQ (performance.lastNoteOn.load(), 60);
          EXPECT_EQ (performance.noteOnCount.load(), 1);
          EXPECT_TRUE (performance.isNoteHeld (60));
          EXPECT_TRUE (performance.isNoteHeld (64));
          EXPECT_EQ (rig.activeVoices(), 2);
      } },

    { "MIDI learn hears the host's controllers before the keyboard is merged",
      [] (ProcessorRig& rig)
      {
          auto& learn = *rig.processor.getMidiLearnManager();
          learn.beginLearn (learn.findParameterIndex ("FILTER1_CUTOFF"));

          // The same controller is sent twice, first through the keyboard and then through the
          // host, so only its source can explain why the second one binds.
          rig.processor.getKeyboardMidi().add (juce::MidiMessage::controllerEvent (1, 74, 10));
          rig.block();
          // Called by hand because a caught controller becomes a binding in this callback, and the
          // test runs no message loop.
          learn.timerCallback();
          EXPECT_FALSE (rig.processor.getMidiLearnBinding ("FILTER1_CUTOFF").bound);

          rig.block (controller (74, 10));
          learn.timerCallback();
          EXPECT_TRUE (rig.processor.getMidiLearnBinding ("FILTER1_CUTOFF").bound);
      } },

    { "the arpeggiator's notes, not the held key alone, reach the voices",
      [] (ProcessorRig& rig)
      {
          rig.set ("ARP_ON", 1.0f);
          // With two octaves the held 60 must also produce 72, a note that only the arpeggiator
          // can have made.
          rig.set ("ARP_OCTAVES", 2.0f);
          rig.set ("ARP_RATE_SYNC", 15.0f);   // 1/32: 3000 samples at 120 BPM
          rig.block (notes ({ 60 }));

          std::set<int> started { rig.lastStartedNote() };
          // With the first block this makes 4608 samples, enough for the second step at 3000 but
          // not for a third at 6000.
          for (int i = 0; i < 8; ++i)
          {
              rig.block();
              if (rig.lastStartedNote() >= 0)   // between notes the voice is free
                  started.insert (rig.lastStartedNote());
          }
          EXPECT_EQ (started, (std::set<int> { 60, 72 }));
      } },

    { "switching the arpeggiator releases every voice in that block",
      [] (ProcessorRig& rig)
      {
          // A short release lets the voices finish within the 20 blocks that follow the switch.
          rig.set ("RELEASE", 0.01f);
          rig.block (notes ({ 60, 67 }));
          rig.blocks (20);
          EXPECT_EQ (rig.activeVoices(), 2);   // held keys keep sounding

          rig.set ("ARP_ON", 1.0f);
          rig.block();
          // The keys are forgotten as well as the voices released, although no note-off was sent.
          EXPECT_FALSE (rig.processor.getPerformanceMidiState().isNoteHeld (60));
          rig.blocks (20);                      // the release tails off
          EXPECT_EQ (rig.activeVoices(), 0);
      } },

    { "envelope LFOs restart on the arpeggiator's notes",
      [] (ProcessorRig& rig)
      {
          rig.set ("LFO1_ENVELOPE", 1.0f);
          rig.set ("LFO1_RATE", 10.0f);        // one cycle in 4800 samples
          rig.set ("ARP_ON", 1.0f);
          rig.set ("ARP_RATE_SYNC", 6.0f);     // 1/4: 24000 samples
          rig.block (notes ({ 60 }));
          // After more than four cycle lengths the phase rests at 1.0, so an envelope LFO runs
          // once and stops instead of wrapping.
          rig.blocks (40);                      // 20992 samples: the cycle has ended
          EXPECT_EQ (rig.processor.getModulationSources().getLfoBank().getPhase (0), 1.0f);

          // These 48 blocks end at sample 24576, which is 576 after the second note. A restarted
          // cycle of 4800 samples is then still under way, so its phase is below 1.
          rig.blocks (7);                       // the arpeggiator's second note, at 24000
          EXPECT_LT (rig.processor.getModulationSources().getLfoBank().getPhase (0), 1.0f);
      } },

    { "parameters reach the block's macro channels, modulation one block later",
      [] (ProcessorRig& rig)
      {
          rig.set ("MACRO1", 0.5f);
          rig.set ("MACRO2", 0.2f);
          rig.set ("MOD1_SRC", 16.0f);          // Macro 1
          rig.set ("MOD1_DST", 113.0f);         // "Macro2 Value"
          rig.set ("MOD1_DEPTH", 1.0f);

          // The first block shows the plain 0.2. The route's result is added only in the second,
          // giving 0.2 + 0.5 * 1.0 = 0.7, as a macro that is itself a destination takes its
          // modulation from the block before.
          rig.block();
          EXPECT_FLOAT_EQ (rig.macroChannel (1), 0.5f);
          EXPECT_FLOAT_EQ (rig.macroChannel (2), 0.2f);
          rig.block();
          EXPECT_FLOAT_EQ (rig.macroChannel (2), 0.7f);
      } },

    { "the preview is mixed, then the master level, then the meter",
      [] (ProcessorRig& rig)
      {
          // A constant 1.0 makes every gain readable straight from an output sample, and 48000
          // samples outlast the blocks run here.
          juce::AudioBuffer<float> preview (2, 48000);

          for (int channel = 0; channel < 2; ++channel)
              juce::FloatVectorOperations::fill (preview.getWritePointer (channel), 1.0f, 48000);

          rig.processor.getPreviewPlayer().publishForTesting (std::move (preview));
          rig.set ("MASTER_LEVEL", -48.0f);

          rig.blocks (2);
          // The preview's factor 0.5011872 is -6 dB. With the master at -48 dB the output is at
          // -54 dB, and the meter must show the same, so it measures after both gains. Mixing the
          // preview after the master level would leave it at -6 dB.
          const float expected = 0.5011872f * juce::Decibels::decibelsToGain (-48.0f);
          EXPECT_NEAR (rig.buffer.getSample (0, 300), expected, 1e-7f);
          EXPECT_NEAR (rig.processor.getOutputMeter().getPeakDecibels (1), juce::Decibels::gainToDecibels (expected), 0.01f);
      } },
};
} // namespace

TEST (ProcessBlock, StepsRunInTheirFixedOrder)
{
    for (const auto& c : blockOrderCases)
    {
        SCOPED_TRACE (c.name);
        // A new rig for each case keeps held notes, routes and clock position from leaking into
        // the next.
        ProcessorRig rig;
        c.run (rig);
    }
}

TEST (ProcessBlock, TransportReachesTheSnapshotAndTheVoices)
{
    ProcessorRig rig;
    rig.set ("ARP_ON", 1.0f);
    rig.blocks (3);

    const auto& t = rig.processor.getParameterSnapshot().transport;
    EXPECT_EQ (t.tempo, 120.0);
    EXPECT_TRUE (t.freeRunning);          // no play head: the internal clock
    // The snapshot holds the position at which the latest block started, so after three blocks it
    // is 1024 and not 1536.
    EXPECT_EQ (t.samplePosition, 2.0 * blockSize);
    // The tempo clock counts as running although the host is not moving, and the voices are told
    // that playback is on.
    EXPECT_TRUE (t.runningWithTempo);
    EXPECT_FALSE (t.hostMoving);
    EXPECT_TRUE (rig.processor.getTransport().getVoiceTransport().position.isPlaying);
    // 1024 samples at 24000 per quarter note come to about 0.0427 quarter notes.
    EXPECT_NEAR (t.ppqPosition, 2.0 * blockSize / 24000.0, 1e-12);
}

TEST (ProcessBlock, DisplayModulationFollowsTheRoutes)
{
    ProcessorRig rig;
    rig.set ("FILTER1_CUTOFF", 1000.0f);
    rig.set ("MACRO1", 1.0f);
    rig.set ("MOD1_SRC", 16.0f);            // Macro 1
    rig.set ("MOD1_DST", 8.0f);             // "Cutoff 1"
    rig.set ("MOD1_DEPTH", 1.0f);
    // One block is enough here, unlike for a macro destination, because the cutoff uses the routes
    // in the same block.
    rig.block();

    DisplayModulationValues values;
    // A failed read would leave nothing to compare, so the test stops here instead of checking
    // default values.
    ASSERT_TRUE (rig.processor.getTelemetry().getDisplayModulationBlock().tryRead (values));
    EXPECT_NEAR (values.cutoff1, 20000.0f, 0.5f);   // full depth takes the cutoff to the top
    EXPECT_NE (values.filterRouteSignature, 0u);
    EXPECT_NEAR (rig.processor.getTelemetry().getModulatedCutoff (0), 20000.0f, 0.5f);
}

TEST (ProcessBlock, ScopesDrawTheOscillatorsTableAtItsModulatedPosition)
{
    ProcessorRig rig;
    rig.set ("OSC2_WT_TABLE", 5.0f);
    rig.set ("OSC2_WT_POSITION", 0.25f);
    rig.set ("MACRO1", 0.5f);
    rig.set ("MOD1_SRC", 16.0f);            // Macro 1
    rig.set ("MOD1_DST", 34.0f);            // "WT Pos 2"
    rig.set ("MOD1_DEPTH", 1.0f);
    // Publishes the chosen table before the block runs, so that the scope has it to draw.
    rig.processor.publishOscillatorWavetables();
    rig.block();

    juce::AudioBuffer<float> expected (1, OscillatorScopes::cycleLength);
    // The table parameter counts from 1 and the slots from 0, so table 5 is slot 4. The position
    // is 0.25 from the parameter plus 0.5 from macro 1.
    rig.processor.getWavetableSetForSlot (4)->renderFrameAt (0.75f, expected);

    juce::AudioBuffer<float> scope;
    rig.processor.copyOscillatorScopeBuffer (2, scope);
    ASSERT_EQ (scope.getNumChannels(), 1);
    ASSERT_EQ (scope.getNumSamples(), OscillatorScopes::cycleLength);
    // Without this check two silent buffers would pass the comparison below.
    EXPECT_GT (scope.getMagnitude (0, 0, scope.getNumSamples()), 0.1f);
    for (int i = 0; i < scope.getNumSamples(); ++i)
        ASSERT_EQ (scope.getSample (0, i), expected.getSample (0, i)) << i;

    rig.set ("OSC2_WT_POSITION", 0.0f);    // a held patch keeps its cycle, a move redraws it
    rig.blocks (2);
    // With the parameter at 0 only the macro's 0.5 remains, so the expected cycle is rendered
    // again at that position.
    rig.processor.getWavetableSetForSlot (4)->renderFrameAt (0.5f, expected);
    rig.processor.copyOscillatorScopeBuffer (2, scope);
    for (int i = 0; i < scope.getNumSamples(); ++i)
        ASSERT_EQ (scope.getSample (0, i), expected.getSample (0, i)) << i;

    // There is no third scope: the request gives silence, and the cycle copied just before must
    // not remain in the buffer.
    rig.processor.copyOscillatorScopeBuffer (3, scope);
    EXPECT_EQ (scope.getMagnitude (0, 0, scope.getNumSamples()), 0.0f);
}

TEST (ProcessBlock, ANoteHoldsTheArpeggiatorStepThatPlayedIt)
{
    ProcessorRig rig;
    rig.set ("ARP_ON", 1.0f);
    rig.set ("ARP_RATE_SYNC", 12.0f);       // 1/16: 6000 samples at 120 BPM
    rig.set ("MOD1_SRC", 15.0f);            // "Arp Pos"
    rig.set ("MOD1_DST", 1.0f);             // "Pitch", unscaled
    rig.set ("MOD1_DEPTH", 1.0f);

    // Steps 0 and 1 start free voices; steps 2 and 3 restart those voices in place, as their
    // notes are still releasing.
    rig.block (notes ({ 60, 64 }));
    for (int step = 0; step < 4; ++step)
    {
        // Runs on until a block has started at least 1024 samples after the step's note. For step
        // 1 the limit is 7024, so the last block starts at 7168, well before step 2 at 12000.
        while (rig.processor.getParameterSnapshot().transport.samplePosition < 6000.0 * step + 1024.0)
            rig.block();

        auto* voice = dynamic_cast<SynthVoice*> (rig.processor.getVoices().getSynth().getLastStartedVoice());
        ASSERT_NE (voice, nullptr);
        EXPECT_EQ (voice->getCurrentlyPlayingNote(), step % 2 == 0 ? 60 : 64);
        // The pitch destination carries the step number divided by 15, so step 3 gives 0.2. A
        // voice restarted in place must take over the new step and not keep the one from its
        // former note.
        EXPECT_FLOAT_EQ (voice->getDestinations()[ModDestinationValues::pitch], (float) step / 15.0f) << step;
    }
}

TEST (ProcessBlock, BlocksLongerThanPreparedArePlayedInPieces)
{
    ProcessorRig rig;
    // Preparing again with 256 makes the 1000-sample buffer longer than the processor expects.
    rig.processor.prepareToPlay (sampleRate, 256);

    juce::AudioBuffer<float> big (2, 1000);
    juce::MidiBuffer midi = notes ({ 62 }, 700);
    rig.processor.processBlock (big, midi);

    EXPECT_EQ (rig.lastStartedNote(), 62);
    // The pieces start at 0, 256, 512 and 768, the last with only 232 samples. The note at 700
    // falls into the third, at offset 188, so its position has to be made relative to that piece.
    EXPECT_EQ (rig.processor.getParameterSnapshot().transport.samplePosition, 768.0);   // the last piece started there
}

TEST (ProcessBlock, SteadyStateWithArpeggiatorRoutesAndMidiNeitherAllocatesNorLocks)
{
    ProcessorRig rig;
    rig.set ("ARP_ON", 1.0f);
    rig.set ("ARP_RATE_SYNC", 15.0f);
    // Fills the 32 slots with sources 1 to 23. Even slots share destination 8, the first cutoff,
    // while odd slots spread over 113, 115, 117 and 119, so both shared and separate destinations
    // are exercised.
    for (int slot = 1; slot <= 32; ++slot)
    {
        const auto prefix = "MOD" + juce::String (slot);
        // The joined string is a temporary that lives until the end of the statement, so the
        // pointer from toRawUTF8 stays valid during the call.
        rig.set ((prefix + "_SRC").toRawUTF8(), (float) (1 + slot % 23));
        rig.set ((prefix + "_DST").toRawUTF8(), (float) (slot % 2 == 0 ? 8 : 112 + slot % 8));
        rig.set ((prefix + "_DEPTH").toRawUTF8(), 0.5f);
    }

    auto& learn = *rig.processor.getMidiLearnManager();
    learn.beginLearn (learn.findParameterIndex ("MACRO3"));

    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    midi.addEvent (juce::MidiMessage::noteOn (1, 64, (juce::uint8) 100), 10);
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 21, 64), 20);
    midi.addEvent (juce::MidiMessage::pitchWheel (1, 9000), 30);
    midi.addEvent (juce::MidiMessage::noteOff (1, 60), 400);

    // These blocks run before the guard exists, so one-time work at the start is not counted as
    // steady state.
    for (int i = 0; i < 8; ++i)
        rig.processor.processBlock (rig.buffer, midi);

    learn.beginLearn (learn.findParameterIndex ("MACRO4"));   // armed while the guarded blocks run
    orvane::test::AudioThreadGuard guard;

    for (int i = 0; i < 32; ++i)
        rig.processor.processBlock (rig.buffer, midi);

    // Disarmed before the checks, as the test framework may itself allocate.
    guard.disarm();
    // Shows that the arpeggiator was really playing during the guarded blocks; an idle one would
    // prove little.
    EXPECT_GT (rig.processor.getArpeggiator().getPlayingStep(), -1);
    ORVANE_EXPECT_AUDIO_THREAD_CLEAN (guard);
}
