#include "FX/Modules/Fracture.h"
#include "FX/RorizorozEngine.h"
#include "Parameters/FxParameterIds.h"
#include "Parameters/StoredStateParameters.h"
#include "Processor/CopperWrenAudioProcessor.h"
#include "Support/AudioThreadGuard.h"

#include <gtest/gtest.h>

namespace
{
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

    for (int block = 0; block < 16; ++block)   // past the attack and the mixer's 50 ms ramp
    {
        processor.processBlock (warmUp, midi);
        midi.clear();
    }

    juce::AudioBuffer<float> buffer (2, 4 * prepared);
    processor.processBlock (buffer, midi);

    const auto clipLevel = buffer.getMagnitude (0, 0, buffer.getNumSamples());
    ASSERT_GT (clipLevel, 0.0f);

    for (int chunk = 0; chunk < 4; ++chunk)
    {
        int clipped = 0;
        for (int i = chunk * prepared; i < (chunk + 1) * prepared; ++i)
            clipped += std::abs (buffer.getSample (0, i)) > 0.95f * clipLevel ? 1 : 0;

        EXPECT_GT (clipped, prepared * 8 / 10) << "chunk " << chunk;
    }
}

TEST (ProcessorFxChain, ABlockThroughAFullChainNeitherAllocatesNorLocks)
{
    CopperWrenAudioProcessor processor;
    processor.prepareToPlay (48000.0, 512);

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

    ASSERT_EQ (processor.getFxChain().getEngine().getProcessingCount(), 8);

    // Edits wait in the ring for the guarded blocks to apply.
    processor.setModuleBypassed ("EQ_1", true);
    processor.moveModule (0, 7);
    processor.removeModule ("Distortion_2");

    orvane::test::AudioThreadGuard guard;

    for (int block = 0; block < 16; ++block)
        processor.processBlock (buffer, midi);

    guard.disarm();

    EXPECT_EQ (processor.getFxChain().getEngine().getProcessingCount(), 7);
    EXPECT_GT (buffer.getMagnitude (0, 0, 512), 0.0f);
    ORVANE_EXPECT_AUDIO_THREAD_CLEAN (guard);
}

TEST (ProcessorFxChain, TheDelayDisplayAndTheFractureVisualsReachTheUi)
{
    CopperWrenAudioProcessor processor;
    PageTelemetry::DelayDisplayTelemetry delayRecord;
    FractureVisualState visual;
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
    EXPECT_DOUBLE_EQ (delayRecord.maximumDelaySeconds, 262144.0 / 48000.0);
    EXPECT_EQ (delayRecord.transientCount, delay->getTransientCount());
    EXPECT_GT (delayRecord.transientCount, 0) << "the note's onset is a transient";

    for (int t = 0; t < Delay::numTaps; ++t)
    {
        EXPECT_EQ (delayRecord.taps[(size_t) t].delaySeconds, delay->getTapTelemetry()[(size_t) t].delaySeconds) << t;
        EXPECT_EQ (delayRecord.taps[(size_t) t].pan, delay->getTapTelemetry()[(size_t) t].pan) << t;
    }

    // The Fracture's ring holds at most three unread records; each call takes one.
    int records = 0;
    while (processor.getTelemetry().getFractureVisualState (visual))
        ++records;

    EXPECT_GE (records, 1);
    EXPECT_LE (records, 3);
    EXPECT_GE (visual.stutterCount, 0);
    EXPECT_FALSE (processor.getTelemetry().getFractureVisualState (visual));
}
