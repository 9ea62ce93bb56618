/*
 * Runs the complete processor and checks how its effects chain behaves in blocks: chunking,
 * real-time limits and the telemetry that a display reads. Most tests follow one path: add
 * modules, set parameters, prepare, send one note-on, process blocks, then compare the audio or
 * the telemetry with the module itself. Where real-time behaviour matters, an AudioThreadGuard
 * surrounds the block calls and reports allocations and locks. The last test leaves the processor
 * out and races a writer against a reader on the record type used to share telemetry between
 * threads.
 */
#include "FX/Modules/Fracture.h"
#include "FX/RorizorozEngine.h"
#include "Parameters/FxParameterIds.h"
#include "Parameters/StoredStateParameters.h"
#include "Processor/CopperWrenAudioProcessor.h"
#include "Processor/ProcessorFxChain.h"
#include "Support/AudioThreadGuard.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
// Takes the value in the parameter's own units, such as 36 dB, and not as 0 to 1. A failed ASSERT
// leaves just this helper: the calling test is marked as failed but carries on.
void setPlain (CopperWrenAudioProcessor& processor, const juce::String& id, float value)
{
    auto* parameter = processor.getValueTreeState().getParameter (id);
    ASSERT_NE (parameter, nullptr) << id;
    orvane::params::setParameterPlainValue (parameter, value);
}

} // namespace

TEST (ProcessorFxChain, EveryPreparedSizeChunkOfALongerBlockRunsThroughTheChain)
{
    // A held note through HardClip after 36 dB of drive, fully wet: nearly every sample sits at
    // the clip level. A chunk passed dry would hold the voice's own waveform instead.
    CopperWrenAudioProcessor processor;
    ASSERT_EQ (processor.addModule (0, "Distortion"), "Distortion_0");
    setPlain (processor, makeRorizorozSlotParamId (0, "Distortion", "algo"), 3.0f);
    setPlain (processor, makeRorizorozSlotParamId (0, "Distortion", "drive"), 36.0f);
    setPlain (processor, makeRorizorozSlotParamId (0, "Distortion", "mix"), 1.0f);

    constexpr int prepared = 256;
    processor.prepareToPlay (48000.0, prepared);

    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 57, (juce::uint8) 100), 0);
    juce::AudioBuffer<float> warmUp (2, prepared);

    // 16 blocks of 256 are 4096 samples, about 85 ms at 48 kHz.
    for (int block = 0; block < 16; ++block)   // past the attack and the mixer's 50 ms ramp
    {
        processor.processBlock (warmUp, midi);
        // Sends the note-on once; left in the buffer, it would be passed in again with the next
        // block.
        midi.clear();
    }

    // Four times the prepared size, so the processor has to split it into chunks of 256.
    juce::AudioBuffer<float> buffer (2, 4 * prepared);
    processor.processBlock (buffer, midi);

    // The reference is the buffer's own peak, so gain after the clipper does not affect the test.
    const auto clipLevel = buffer.getMagnitude (0, 0, buffer.getNumSamples());
    ASSERT_GT (clipLevel, 0.0f);

    for (int chunk = 0; chunk < 4; ++chunk)
    {
        int clipped = 0;
        for (int i = chunk * prepared; i < (chunk + 1) * prepared; ++i)
            clipped += std::abs (buffer.getSample (0, i)) > 0.95f * clipLevel ? 1 : 0;

        // More than 204 of the 256 samples must exceed 95% of the peak. Counting per chunk keeps a
        // single dry chunk from being hidden by three clipped ones.
        EXPECT_GT (clipped, prepared * 8 / 10) << "chunk " << chunk;
    }
}

TEST (ProcessorFxChain, ABlockThroughAFullChainNeitherAllocatesNorLocks)
{
    CopperWrenAudioProcessor processor;
    processor.prepareToPlay (48000.0, 512);

    // Even positions get a Distortion and odd ones an EQ, which is how the ids EQ_1 and
    // Distortion_2 used below come about.
    for (int i = 0; i < RorizorozEngine::maxModules; ++i)
        ASSERT_FALSE (processor.addModule (i, i % 2 == 0 ? "Distortion" : "EQ").isEmpty());

    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 90), 0);

    for (int block = 0; block < 4; ++block)
    {
        processor.processBlock (buffer, midi);
        midi.clear();
    }

    // Gives the count before the edits, so that the 7 below can be put down to them.
    ASSERT_EQ (processor.getFxChain().getEngine().getProcessingCount(), 8);

    // Edits wait in the ring for the guarded blocks to apply.
    processor.setModuleBypassed ("EQ_1", true);
    processor.moveModule (0, 7);
    processor.removeModule ("Distortion_2");

    orvane::test::AudioThreadGuard guard;

    // The first of these blocks finds the three edits pending, so applying them must also get by
    // without allocating or locking.
    for (int block = 0; block < 16; ++block)
        processor.processBlock (buffer, midi);

    // Ends the guarded stretch before the checks, which are not audio-thread work.
    guard.disarm();

    // Of the three edits just the removal lowers the count, 8 - 1; a bypassed or moved module is
    // still counted.
    EXPECT_EQ (processor.getFxChain().getEngine().getProcessingCount(), 7);
    EXPECT_GT (buffer.getMagnitude (0, 0, 512), 0.0f);
    ORVANE_EXPECT_AUDIO_THREAD_CLEAN (guard);
}

TEST (ProcessorFxChain, TheDelayDisplayAndTheFractureVisualsReachTheUi)
{
    CopperWrenAudioProcessor processor;
    PageTelemetry::DelayDisplayTelemetry delayRecord;
    FractureVisualState visual;
    // A value no real count can have, which shows whether a refused read wrote to the record.
    visual.stutterCount = -7;

    // No Delay has run and no Fracture exists: no taps, no visual record, out left as it was.
    ASSERT_TRUE (processor.getTelemetry().readDelayTelemetry (delayRecord));
    EXPECT_EQ (delayRecord.numTaps, 0);
    EXPECT_FALSE (processor.getTelemetry().getFractureVisualState (visual));
    EXPECT_EQ (visual.stutterCount, -7);

    ASSERT_EQ (processor.addModule (0, "Fracture"), "Fracture_0");
    ASSERT_EQ (processor.addModule (1, "Delay"), "Delay_1");
    processor.prepareToPlay (48000.0, 256);

    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 110), 0);

    for (int block = 0; block < 8; ++block)
    {
        processor.processBlock (buffer, midi);
        midi.clear();
    }

    ASSERT_TRUE (processor.getTelemetry().readDelayTelemetry (delayRecord));
    auto* delay = dynamic_cast<Delay*> (processor.getFxChain().getEngine().getActiveModuleForType ("Delay"));
    ASSERT_NE (delay, nullptr);
    EXPECT_EQ (delayRecord.numTaps, Delay::numTaps);
    // 262144 samples at 48 kHz are about 5.46 seconds.
    EXPECT_DOUBLE_EQ (delayRecord.maximumDelaySeconds, 262144.0 / 48000.0);
    // No block runs between reading the telemetry and asking the module, so the two must agree
    // exactly.
    EXPECT_EQ (delayRecord.transientCount, delay->getTransientCount());
    EXPECT_GT (delayRecord.transientCount, 0) << "the note's onset is a transient";

    for (int t = 0; t < Delay::numTaps; ++t)
    {
        EXPECT_EQ (delayRecord.taps[(size_t) t].delaySeconds, delay->getTapTelemetry()[(size_t) t].delaySeconds) << t;
        EXPECT_EQ (delayRecord.taps[(size_t) t].pan, delay->getTapTelemetry()[(size_t) t].pan) << t;
    }

    // The Fracture's ring holds at most three unread records; each call takes one.
    int records = 0;
    // Empties the ring. The call that ends the loop returns false, and visual is then expected to
    // hold the last record taken, so its count is no longer -7.
    while (processor.getTelemetry().getFractureVisualState (visual))
        ++records;

    EXPECT_GE (records, 1);
    EXPECT_LE (records, 3);
    EXPECT_GE (visual.stutterCount, 0);
    EXPECT_FALSE (processor.getTelemetry().getFractureVisualState (visual));
}

TEST (ProcessorFxChain, EachLaneWithADelayHasItsOwnDisplayRecord)
{
    CopperWrenAudioProcessor processor;
    auto& engine = processor.getFxChain().getEngine();
    // The last argument is the lane. Lanes 1 and 4 differ from slots 0 and 1, so mixing up the two
    // kinds of index would make the checks fail.
    const auto first = engine.addModuleAtSlot (0, "Delay", 1);
    const auto second = engine.addModuleAtSlot (1, "Delay", 4);
    ASSERT_FALSE (first.isEmpty());
    ASSERT_FALSE (second.isEmpty());
    // The parameter ids are built with the lane and not with the slot. Time, sync and tone differ
    // between the two Delays so that a record taken from the wrong lane is noticed.
    setPlain (processor, makeRorizorozSlotParamId (1, "Delay", "time"), 100.0f);
    setPlain (processor, makeRorizorozSlotParamId (4, "Delay", "time"), 700.0f);
    setPlain (processor, makeRorizorozSlotParamId (4, "Delay", "sync"), 1.0f);
    setPlain (processor, makeRorizorozSlotParamId (1, "Delay", "tone"), 0.2f);
    setPlain (processor, makeRorizorozSlotParamId (4, "Delay", "tone"), 0.9f);
    processor.prepareToPlay (48000.0, 256);

    PageTelemetry::LaneDelayTelemetry record;
    ASSERT_TRUE (processor.getTelemetry().readLaneDelayTelemetry (1, record));
    EXPECT_EQ (record.moduleNumber, -1) << "nothing before a block ran";
    // An index outside the lanes is refused, whereas a lane without a Delay reads successfully
    // with module number -1.
    EXPECT_FALSE (processor.getTelemetry().readLaneDelayTelemetry (8, record));

    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 110), 0);
    processor.processBlock (buffer, midi);
    midi.clear();

    // Each call builds its own guard, so the blocks before and after the removal are judged
    // separately.
    const auto playGuarded = [&] {
        orvane::test::AudioThreadGuard guard;
        for (int block = 0; block < 8; ++block)
            processor.processBlock (buffer, midi);
        guard.disarm();
        ORVANE_EXPECT_AUDIO_THREAD_CLEAN (guard);
    };
    playGuarded();

    struct Expected
    {
        int lane;
        juce::String id;
        bool sync;
        float tone;
    };

    std::array<double, 2> firstTaps {};

    for (const auto& [lane, id, sync, tone] : { Expected { 1, first, false, 0.2f }, Expected { 4, second, true, 0.9f } })
    {
        SCOPED_TRACE (lane);
        ASSERT_TRUE (processor.getTelemetry().readLaneDelayTelemetry (lane, record));
        // Looked up by id, so the comparison does not depend on where the engine keeps the entry.
        const auto& entry = engine.getEntry (engine.findEntryIndexById (id));
        auto* delay = dynamic_cast<Delay*> (entry.module);
        ASSERT_NE (delay, nullptr);
        EXPECT_EQ (record.moduleNumber, entry.moduleNumber);
        EXPECT_EQ (record.sync, sync);
        EXPECT_FLOAT_EQ (record.tone, tone);
        EXPECT_GT (record.tempo, 0.0);
        EXPECT_EQ (record.delay.numTaps, Delay::numTaps);
        EXPECT_EQ (record.delay.transientCount, delay->getTransientCount());
        EXPECT_EQ (record.delay.taps[0].delaySeconds, delay->getTapTelemetry()[0].delaySeconds);
        // Lane 1 goes to index 0 and lane 4 to index 1, for the comparison after the loop.
        firstTaps[lane == 1 ? 0 : 1] = record.delay.taps[0].delaySeconds;
    }

    EXPECT_NE (firstTaps[0], firstTaps[1]) << "each lane shows its own taps";

    ASSERT_TRUE (processor.getTelemetry().readLaneDelayTelemetry (0, record));
    EXPECT_EQ (record.moduleNumber, -1);

    // A Delay that goes leaves its lane holding none.
    processor.removeModule (second);
    // The removal takes effect during these guarded blocks, so clearing the lane's record falls
    // under the same limits. Lane 1 must keep its own record.
    playGuarded();
    ASSERT_TRUE (processor.getTelemetry().readLaneDelayTelemetry (4, record));
    EXPECT_EQ (record.moduleNumber, -1);
    ASSERT_TRUE (processor.getTelemetry().readLaneDelayTelemetry (1, record));
    EXPECT_GE (record.moduleNumber, 0);
}

TEST (ProcessorFxChain, ALaneDelayRecordReadWhileItIsWrittenIsNeverMixed)
{
    // The writer writes in bursts that race the reader and after each burst waits until the
    // reader has taken a copy, so on any machine the reader both races every burst and, in every
    // pause, reads the last record whole.
    SequencedRecord<PageTelemetry::LaneDelayTelemetry> shared;
    // Together 100000 records. Numbers up to that size are exact in a float, so the comparisons
    // below need no tolerance.
    constexpr int bursts = 500, burstLength = 200;
    std::atomic<int> finished { 0 };   // the bursts the writer has written
    std::atomic<int> taken { 0 };      // the pauses in which the reader took its copy

    std::thread writer ([&] {
        // k runs on across bursts, so burst b ends with the value b x 200.
        for (int b = 1, k = 1; b <= bursts; ++b)
        {
            for (int i = 0; i < burstLength; ++i, ++k)
            {
                // Four fields of the record carry the same number. A copy that joins parts of two
                // writes then shows numbers that differ.
                PageTelemetry::LaneDelayTelemetry record;
                record.delay.numTaps = k;
                record.delay.taps.back().level = (float) k;
                record.tone = (float) k;
                record.moduleNumber = k;
                shared.write (record);
            }

            // The release pairs with the reader's acquire: a reader that sees b here also sees the
            // writes of burst b as finished.
            finished.store (b, std::memory_order_release);

            // Holds back the next burst, so no write can be under way while the reader takes its
            // copy in the pause.
            while (taken.load (std::memory_order_acquire) < b)
                std::this_thread::yield();
        }
    });

    int mixed = 0, refusedInPause = 0, stale = 0;

    // b has no step in the loop header. It moves on just once per pause, while reads that race a
    // burst repeat with the same b.
    for (int b = 1; b <= bursts && mixed == 0;)
    {
        // Has to be read before tryRead. Checked afterwards, a read refused during the burst could
        // be counted as refused in the pause if the burst ended in between.
        const bool pause = finished.load (std::memory_order_acquire) == b;
        PageTelemetry::LaneDelayTelemetry copy;

        // A refusal is acceptable while a burst is running; in a pause nothing is being written,
        // so there it counts as an error.
        if (! shared.tryRead (copy))
        {
            refusedInPause += pause ? 1 : 0;
            b += pause ? 1 : 0;
        }
        else
        {
            mixed += copy.delay.numTaps != copy.moduleNumber || copy.delay.taps.back().level != (float) copy.moduleNumber
                     || copy.tone != (float) copy.moduleNumber;
            // In the pause after burst 3, for example, the record must hold 600. Outside a pause
            // any whole record will do.
            stale += pause && copy.moduleNumber != b * burstLength ? 1 : 0;
            b += pause ? 1 : 0;
        }

        // b has already been increased, so b - 1 is the pause just served. Stored after the copy
        // is complete, because it allows the writer to start again.
        if (pause)
            taken.store (b - 1, std::memory_order_release);
    }

    // If the loop ended early on a mixed copy, the writer may still be waiting for later pauses.
    // The final value satisfies those waits, so join() can return.
    taken.store (bursts, std::memory_order_release);
    writer.join();
    EXPECT_EQ (mixed, 0) << "a copy read while it was written was taken as consistent";
    EXPECT_EQ (refusedInPause, 0) << "no write in progress, yet the read was refused";
    EXPECT_EQ (stale, 0) << "a read after a finished write gives that write";
}
